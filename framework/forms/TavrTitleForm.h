#pragma once
// The base of nearly every framework form: a frameless window whose caption
// is the look layer's drawn title bar ("TavrTitleBar1") with an information
// label ("FmtLabelInfo1") and the minimise, maximise and close buttons. The
// bar moves the window (the window system's move where it offers one, by
// hand otherwise), a double click on it maximises and restores, the form
// draws its frame in its colour with a darker outline, greys the bar while
// disabled, keeps a list of customizers and resets the connection's
// common-information values on request.
#include "framework/core/ScreenForms.h"
#include "framework/data/TavrCustomizers.h"
#include "framework/forms/TavrForms.h"

#include <QLabel>

#include "framework/look/TavrTitle.h"
class TTavrTitleButtons;

class TTavrTitleForm : public TTavrPaintedForm, public ITavrCustomized, public ITavrWizardForm {
    Q_OBJECT
    Q_PROPERTY(QObject* TitleBar READ TitleBarObject)
    Q_PROPERTY(bool VisibleTitleBar READ VisibleTitleBar WRITE SetVisibleTitleBar)
    Q_PROPERTY(bool VisibleLabelInfo READ VisibleLabelInfo WRITE SetVisibleLabelInfo)
public:
    // A form without owner belongs to the application's main form when that
    // is shown.
    explicit TTavrTitleForm(QWidget* AOwner = nullptr);
    ~TTavrTitleForm() override;

    TTavrTitleBar* TitleBar() const { return FTitleBar; }
    QLabel* LabelInfo() const { return FLabelInfo; }
    TTavrTitleButtons* TitleButtons() const { return FButtons; }
    bool VisibleTitleBar() const { return FVisibleTitleBar; }
    void SetVisibleTitleBar(bool Value);
    bool VisibleLabelInfo() const { return FVisibleLabelInfo; }
    void SetVisibleLabelInfo(bool Value);

    // The caption lives in the title bar (empty without one).
    QString Caption() const override;
    void SetCaption(const QString& Value) override;
    void SetWindowState(TWindowState Value) override;
    // Which of the title buttons the form shows.
    void SetBorderIcons(bool Minimize, bool Maximize, bool Close);

    // Customizers, in order of addition.
    TTavrCustomizer* GetCustomizer(int Index) const override;
    void AddCustomizer(TTavrCustomizer* Customizer) override;
    // The last customizer takes the place of the one removed.
    void RemoveCustomizer(TTavrCustomizer* Customizer) override;
    void RemoveAll(bool FreeOnRemove) override;
    int CustomizerCount() const { return int(FCustomizers.size()); }
    void ApplyCustomizers();

    // Stops the guided entry running on the form (an error message does).
    void KillWizard() override {}
    // Clears the common-information values of the current connection and
    // makes this form the current edit form.
    virtual void SetCommonInfo();
    // After every mouse press on the form; builders may hook controls to it.
    virtual void DoMouse(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void BlockControls() {}
    // The look changed: frame, hooks and button faces again.
    void LookChanged();

    // A form inside another control (a child of the main window, say) rounds
    // its corners over its parent's background, unless it fills the parent:
    // the radius in pixels, 0 for square corners.
    int RoundRadius() const { return FRoundRgnOn ? FRoundRgnR : 0; }
    void UpdateRoundRegion();

    // A curtain form shown behind this one, released when it hides.
    QPointer<QWidget> ParavanFrm;
    int LoadedCount = 0;
    int BufMaxWidth = 0, BufMaxHeight = 0, BufTop = 0, BufLeft = 0;
    bool FixedPosition = false;
    bool SavePosition = false;
    bool SkipAutoClose = false;

protected:
    void Loaded() override;
    void DoShow() override;
    void DoHide() override;
    void LayoutClient(QRect Client) override;
    void PaintFrame(QPainter& Painter) override;
    // The look-changed message (LookChangedEventType) runs LookChanged.
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    // Drawn frame: not for Tag 1234 nor for the message forms.
    bool HasDrawnFrame() const;
    // A double click on the bar: maximise or restore a sizeable form.
    virtual void TitleDoubleClick();

private:
    QObject* TitleBarObject() const { return FTitleBar; }
    void MakeTitleBar();
    void MakeLabelInfo();
    // The info label and the buttons take the bar's readable colours, as the
    // bar paints now.
    void InkOnTitleBar();
    // The caption ends before the title buttons and before the text the info
    // label shows at the bar's right ("[0]" and the like): a long caption
    // is cut short there, never drawn under them.
    void ReserveCaptionRoom();
    // The title bar may drag the window from this point (bar coordinates).
    bool DragsFrom(const QPoint& Pos) const;
    void TitleButtonClicked(int Button);
    // The parent's background at one of its rows.
    QColor ParentBackAt(int Y) const;
    void PaintRoundCorners(QPainter& Painter);

    TTavrTitleBar* FTitleBar = nullptr;
    QLabel* FLabelInfo = nullptr;
    TTavrTitleButtons* FButtons = nullptr;
    bool FVisibleTitleBar = true;
    bool FVisibleLabelInfo = true;
    bool FRoundRgnOn = false;
    int FRoundRgnR = 0;
    TTavrCustomizers FCustomizers;
};
