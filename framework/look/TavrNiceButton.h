#pragma once
// The owner-drawn push button the touch and glass buttons derive from: a
// button kind gives it a picture, a default caption and a modal result; it
// is lit while it has the focus or the mouse (one lit button in the whole
// program), shows a short pressed flash after a keyboard or program click,
// can disable its form while its click handler runs, draws the kind's cached
// face when there is one, and writes a recorder line for every click.
//
// The owner (the component that frees the button on the original platform)
// is kept apart from the Qt parent: a button may be owned by a form and sit
// on a toolbar. A button frees with its Qt parent; Owner() is only asked.
#include "framework/core/TavrDesignMarks.h"
#include "framework/look/TavrGraphic.h"
#include "platform/Colors.h"

#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <functional>

class QTimer;

using TNotifyEvent = std::function<void(QObject* Sender)>;

class TTavrNiceButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(int Kind READ Kind WRITE SetKind)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
    Q_PROPERTY(bool CaptionVisible READ CaptionVisible WRITE SetCaptionVisible)
    Q_PROPERTY(bool ForcedDown READ ForcedDown WRITE SetForcedDown)
    Q_PROPERTY(bool Lighted READ Lighted WRITE SetLighted)
    Q_PROPERTY(bool LightButton MEMBER FLightButton)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int FaceStatus MEMBER FaceStatus)
    // Asked by name by lower layers that place a glass button of a colour.
    Q_PROPERTY(int ForcedColor MEMBER ForcedColor)
    Q_PROPERTY(bool UseCache MEMBER FUseCache)
    Q_PROPERTY(int Tag MEMBER Tag)
    Q_PROPERTY(bool IsBold READ IsBold WRITE SetIsBold)
    Q_PROPERTY(bool Selectat READ Selectat WRITE SetSelectat)
    Q_PROPERTY(bool Invisible READ Invisible WRITE SetInvisible)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
public:
    explicit TTavrNiceButton(QWidget* AOwner = nullptr);
    // A button of a kind: the caption and modal result of its defaults row
    // where it has one (kinds 0 to 97); other kinds start without caption.
    // ERangeError for a value that is no kind.
    TTavrNiceButton(QWidget* AOwner, int AKind);
    ~TTavrNiceButton() override;

    QObject* Owner() const { return FOwner; }

    int Kind() const { return FKind; }
    void SetKind(int Value);
    QString Caption() const { return text(); }
    void SetCaption(const QString& Value);
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value);
    bool CaptionVisible() const { return FCaptionV; }
    void SetCaptionVisible(bool Value);
    bool ForcedDown() const { return FForcedDown; }
    void SetForcedDown(bool Value);
    bool Lighted() const { return FDrawFace; }
    void SetLighted(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool IsBold() const { return FIsBold; }
    void SetIsBold(bool Value);
    bool Selectat() const { return fSelectat; }
    void SetSelectat(bool Value);
    bool Invisible() const { return FInvisible; }
    void SetInvisible(bool Value);
    QString Hint() const { return toolTip(); }
    void SetHint(const QString& Value) { setToolTip(Value); }

    // Three cells side by side: normal, disabled, lit.
    const QImage& Glyph() const { return FGlyph; }
    void SetGlyph(const QImage& Value);
    const TPicture& Glyph_Pict() const { return fPict; }
    void SetGlyph_Pict(const TPicture& Value);
    const TPicture& Glyph_BtnFace() const { return fButtonFace; }
    void SetGlyph_BtnFace(const TPicture& Value);
    bool Glyph_UseColor() const { return FUseColor; }
    void SetGlyph_UseColor(bool Value);
    TColor Glyph_MaskColor() const { return fMaskColor; }
    void SetGlyph_MaskColor(TColor Value);
    bool Glyph_Corner() const { return fCorner; }
    void SetGlyph_Corner(bool Value);

    void EnableCache(int CornerSize);
    void SkipAutoDisableParent() { ParentForm = nullptr; }
    void SetAutoDisableParent();
    QWidget* AutoDisabledForm() const { return ParentForm; }

    // The click: recorder line, stopwatch, the form disabled while OnClick
    // runs (enabled again also when it throws), the modal result, the
    // pressed flash and the toolbar's notice. A click while one runs is
    // dropped.
    // Virtual: data-state buttons add the guided-entry playback around it.
    virtual void Click();
    // Whether a screen point lies over the part of the button that reacts.
    virtual bool IsMouseOver(const QPoint& ScreenPos) const;
    // Appends the recorder line of a click.
    virtual void AddWiz();
    // The pressed flash's timer tick (tests call it in place of the timer).
    void ForcedDownTick();
    bool ForcedDownTimerActive() const;
    // The stored form was read: the kind's face cache.
    virtual void Loaded();

    TNotifyEvent OnClick;
    int Tag = 0;
    // The picture of an image list; designed buttons and lookups keep their
    // action code in it.
    int ImageIndex = -1;
    int GlyphWidth = 0, GlyphHeight = 0;
    bool SkipOverButton = false;
    bool IsColorButton = false;
    TColor FDisableColor = -1;
    TColor ForcedColor = 0;
    TColor BackColor = 1;
    bool VoodooButton = false;
    TColor LightColor = 0, LightColor1 = 0, LightColor2 = 0, LightColor3 = 0, LightColor4 = 0;
    bool FaraAddWiz = false;
    int FaceStatus = 0;
    bool CustomAdded = false;
    QObject* Original = nullptr;
    QString Prefix = QStringLiteral("ZQE_NButt");
    // Where the last paint put the caption (empty: none drawn); tests read
    // how it reads on the face.
    QRect LastCaptionRect;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Handlers connected to clicked run inside the event: their errors are
    // said before they leave the button (TApplication::GuardEvent).
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

    // Paints the whole button (the touch and glass looks replace it).
    virtual void DrawItem(QPainter& Canvas);
    // The new parent's colour becomes the button's.
    virtual void ParentChanged();
    void HoverOn();
    void HoverOff();
    // The item's selected state: held down by the mouse or the space key.
    bool ItemSelected() const { return isDown(); }
    QString FCaptionNoShortcut;
    QImage FGlyph;
    TPicture fPict, fButtonFace;
    TColor fMaskColor = 0;
    bool fCorner = false, FUseColor = false;
    int fCornerPoints = 0, MaskLeft = 0, MaskRight = 0, MaskTop = 0, MaskBott = 0;
    bool FMouseDown = false;
    bool FUseCache = true;
    int FCornerSizeCache = 8;
    bool FLightButton = true;
    TColor FColor = clBtnFace;

private:
    void Setup(int AKind);
    void SetSelectorMarks();

    QPointer<QObject> FOwner;
    QPointer<QWidget> ParentForm;
    QTimer* FTimer = nullptr;
    bool FCaptionV = true;
    bool MRAssigned = false, CpAssigned = false;
    int FKind = 0;
    int FModalResult = 0;
    bool FClickInProcess = false;
    bool FDrawFace = false;
    bool FForcedDown = false;
    bool FIsBold = false, fSelectat = false, FInvisible = false;
    TSelectArray FSelPanels;
    TMarkPanel PInvisible;
};

// The one nice button (of any class of the family) lit now, or nullptr.
TTavrNiceButton* LitNiceButton();
// The form a control belongs to: its owner when that is a form, else its
// window.
QWidget* OwnerFormOf(QWidget* Control, QObject* Owner);
