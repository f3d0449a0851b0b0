#pragma once
// The plain owner-drawn push button: a kind, a glyph of NumGlyphs cells
// (normal, disabled, pressed) laid out around the caption as the classic
// bitmap button does, a colour of its own that a right click can change, and
// the lit look on focus and hover. The owner is kept apart from the parent,
// as for the nice button.
#include "framework/core/TavrDesignMarks.h"
#include "framework/look/TavrButtonLayout.h"
#include "platform/Colors.h"

#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <functional>

enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };

class TTavrButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(int Kind READ Kind WRITE SetKind)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool LightButton READ LightButton WRITE SetLightButton)
    Q_PROPERTY(bool CaptionVisible READ CaptionVisible WRITE SetCaptionVisible)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(int Tag MEMBER Tag)
public:
    explicit TTavrButton(QWidget* AOwner = nullptr);
    // A button of a kind: its defaults row's caption and modal result where
    // it has one; ERangeError for a value that is no kind.
    TTavrButton(QWidget* AOwner, int AKind);
    ~TTavrButton() override;

    QObject* Owner() const { return FOwner; }
    int Kind() const { return FKind; }
    void SetKind(int Value);
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value);
    TColor Color() const { return FColor; }
    // 0 stands for the parent's colour (a panel's or a form's).
    virtual void SetColor(TColor Value);
    bool LightButton() const { return FLightButton; }
    void SetLightButton(bool Value);
    bool CaptionVisible() const { return FCaption; }
    void SetCaptionVisible(bool Value);
    int Margin() const { return FMargin; }
    void SetMargin(int Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);
    int NumGlyphs() const { return FNumGlyphs; }
    // 0 is ignored.
    void SetNumGlyphs(int Value);
    TButtonLayout ButtonLayout() const { return FButtonLayout; }
    void SetButtonLayout(TButtonLayout Value);
    TButtonStyle Style() const { return FStyle; }
    void SetStyle(TButtonStyle Value);
    const QImage& Glyph() const { return FGlyph; }
    void SetGlyph(const QImage& Value);
    bool Lighted() const { return FDrawFace; }
    bool Selectat() const { return fSelectat; }
    void SetSelectat(bool Value);
    bool Invisible() const { return FInvisible; }
    void SetInvisible(bool Value);
    // The caption in bold.
    bool IsBold() const { return FIsBold; }
    void SetIsBold(bool Value);

    // Virtual: data-state buttons add the guided-entry playback around it.
    virtual void Click();
    virtual void AddWiz();

    std::function<void(QObject*)> OnClick;
    int Tag = 0;
    bool IsColorButton = true;
    TColor FDisableColor = -1;
    bool VoodooButton = false;
    bool FaraAddWiz = false;
    bool CustomAdded = false;
    QObject* Original = nullptr;
    QString Prefix = QStringLiteral("ZQE_MButt");
    bool UseBorderColor = false;
    TColor UsedBorderColor = 0;
    bool ForcedDown = false;
    int Delta = 0;
    // Where the last paint put the glyph and the caption.
    QPoint LastGlyphPos, LastCaptionPos;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Handlers connected to clicked run inside the event: their errors are
    // said before they leave the button (TApplication::GuardEvent).
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Setup(int AKind);
    void SetLit(bool Value);

    QPointer<QObject> FOwner;
    int FKind = 0;
    int FModalResult = 0;
    bool MRAssigned = false;
    TColor FColor = clBtnFace;
    bool FLightButton = true;
    bool FCaption = true;
    int FMargin = -1, FSpacing = 0, FNumGlyphs = 3;
    TButtonLayout FButtonLayout = blGlyphLeft;
    TButtonStyle FStyle = bsAutoDetect;
    QImage FGlyph;
    bool FDrawFace = false;
    bool fSelectat = false, FInvisible = false, FIsBold = false;
    TSelectArray FSelPanels;
    TMarkPanel PInvisible;
};
