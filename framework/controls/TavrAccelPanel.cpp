/*
 * Walks the user through recorded steps by moving the step's real control into a modal panel and
 * moving it back afterwards. Execute handles one step: tab steps and plain button steps act at
 * once, the others go through LiftControl, LabelOf, an optional ApplyValue, PlacePanel and
 * BorrowComeback before ShowModal, then PutBack and ReturnComeback undo the loan. DoShow starts
 * the fade and queues Activated, which starts the step's own action. ExecuteSingle takes a similar
 * path with a temporary panel and no recorded value. RecObj and FCtrl carry the step between these
 * methods, so both are set before the panel is shown.
 */
#include "framework/controls/TavrAccelPanel.h"

#include "framework/controls/TavrDBActiveCombo.h"
#include "framework/controls/TavrDBActiveEdit.h"
#include "framework/controls/TavrDBActiveMemo.h"
#include "framework/controls/TavrDBCheckBox.h"
#include "framework/controls/TavrDBDefNavigatorToolbar.h"
#include "framework/controls/TavrDBLookup.h"
#include "framework/controls/TavrDBRadioGroup.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/core/ScreenForms.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/TavrAccelObj.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrMovePanels.h"
#include "framework/look/TavrTheme.h"
#include "platform/ControlColors.h"
#include "platform/Fonts.h"
#include "platform/GuardedConnect.h"
#include "platform/Trace.h"
#include "platform/dataset/Field.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

namespace {
constexpr int FormBorder = 4, DataBorder = 8;
// PData's background while a step waits for an answer; AppliedColor replaces it once ApplyValue
// reports that a recorded default went in.
constexpr TColor StepColor = 13230052;
constexpr TColor AppliedColor = 8438396;

// Colour A blended P percent toward B, each channel divided toward zero.
TColor Blend(TColor A, TColor B, int P)
{
    // Both colours are resolved to plain RGB first, because the loop below cuts them into 8-bit
    // channels. A channel of 200 going to 101 at 50 percent gives 200 + (-99 * 50 / 100) = 200 -
    // 49 = 151.
    A = ColorToRGB(A);
    B = ColorToRGB(B);
    TColor out = 0;
    for (int shift : {0, 8, 16}) {
        const int a = (A >> shift) & 0xFF, b = (B >> shift) & 0xFF;
        out |= TColor(a + (b - a) * P / 100) << shift;
    }
    return out;
}

// The hairline above the buttons, painted column by column.
class THairline : public QWidget {
public:
    explicit THairline(TTavrAccelPanelFrm* Panel) : QWidget(Panel), FPanel(Panel) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        for (int x = 0; x < width(); ++x) {
            p.setPen(ToQColor(FPanel->HairlineColor(x)));
            p.drawLine(x, 0, x, height() - 1);
        }
    }

private:
    TTavrAccelPanelFrm* FPanel;
};

// The modal result given here is what ends ShowModal when the button is clicked, so a button needs
// an OnClick only for extra work, as BStop has. The height of 40 is what the 56 pixel button bar
// leaves inside its border of 8 on both sides.
TTavrNiceButton* MakeButton(QWidget* Parent, const char* Name, const QString& Caption, int Width, int Result)
{
    auto* b = new TTavrNiceButton(Parent);
    b->setObjectName(QLatin1String(Name));
    b->SetCaption(Caption);
    b->SetModalResult(Result);
    b->resize(Width, 40);
    SetControlAlign(b, alRight);
    return b;
}
} // namespace

TTavrAccelPanelFrm::TTavrAccelPanelFrm(QWidget* AOwner) : TTavrTitleForm(AOwner)
{
    setObjectName(QStringLiteral("TavrAccelPanelFrm"));
    Tag = -999999;
    SetBorderStyle(bsDialog);
    SetCaption(QStringLiteral("Wizzard"));
    setFont(MakeFont(QStringLiteral("Segoe UI"), -11));
    KeyPreview = true;
    TitleBar()->resize(width(), 0);
    SetVisibleTitleBar(false);
    resize(520 + 2 * FormBorder, 190 + 2 * FormBorder);

    const bool light = ThemeMode() == TTavrThemeMode::Light;
    // In the light theme the accent is adjusted against 15987699, the same value the panels get
    // below; change the two together. The dark theme takes the accent as it is.
    FAccent = light ? EnsureContrast(16757017, 15987699, 3) : 16757017;
    const TColor back = light ? 15066597 : 2105376;
    const TColor panels = light ? 15987699 : 2829099;
    SetColor(back);
    FFrameColor = light ? FAccent : Blend(panels, FAccent, 70);

    BLabel = new TTavrMovePanel(this);
    BLabel->setObjectName(QStringLiteral("BLabel"));
    BLabel->resize(width(), 44);
    BLabel->SetAlign(alTop);
    BLabel->SetBorderWidth(8);
    BLabel->SetColor(panels);
    BLabel->SetCaption(QStringLiteral("Rezolva pasul curent:"));
    BLabel->setFont(MakeFont(QStringLiteral("Segoe UI"), -17, true));
    SetControlFontColor(BLabel, FAccent);
    BClose = new TTavrGlassButton(BLabel, mkXRosu);
    BClose->setObjectName(QStringLiteral("BClose"));
    BClose->SetCaption(QStringLiteral("Esc"));
    BClose->SetCaptionVisible(false);
    BClose->SetModalResult(mrCancel);
    BClose->setProperty("Cancel", true);
    BClose->SetHint(QStringLiteral("Iesire#<Esc>"));
    BClose->resize(36, 28);
    SetControlAlign(BClose, alRight);

    Pbuttons = new TPanel(this);
    Pbuttons->setObjectName(QStringLiteral("Pbuttons"));
    Pbuttons->resize(width(), 56);
    Pbuttons->SetAlign(alBottom);
    Pbuttons->SetBorderWidth(8);
    Pbuttons->SetColor(back);
    Pbuttons->SetCaption(QStringLiteral("Wizzard"));
    Pbuttons->SetAlignment(taLeftJustify);
    SetControlFontColor(Pbuttons, light ? 7368816 : 10066329);
    BNext = MakeButton(Pbuttons, "BNext", QStringLiteral("Continua"), 120, mrOk);
    BStop = MakeButton(Pbuttons, "BStop", QStringLiteral("Stop"), 90, mrCancel);
    BStop->SetHint(QStringLiteral("Stop"));
    BBack = MakeButton(Pbuttons, "BBack", QStringLiteral("Inapoi"), 90, mrRetry);
    // The modal result only closes the panel, and Execute answers 1 for it as it does for
    // Continua. Leaving the replay depends on KillWizard, which is why F8 below also calls both.
    BStop->OnClick = [this](QObject*) { KillWizard(); };

    pHairline = new THairline(this);
    pHairline->setObjectName(QStringLiteral("pHairline"));
    pHairline->resize(width(), 2);
    SetControlAlign(pHairline, alBottom);

    PData = new TPanel(this);
    PData->setObjectName(QStringLiteral("PData"));
    PData->SetAlign(alClient);
    PData->SetBorderWidth(DataBorder);
    PData->SetBevelOuter(bvNone);
    PData->SetColor(panels);
    // Lets eventFilter see double clicks on the free area around the lifted control.
    PData->installEventFilter(this);
    // A one pixel edit kept beneath its siblings. It exists to take the focus away from the lifted
    // control, so that the control's focus-out handling runs before the panel is confirmed or
    // closed.
    Fenta = new QLineEdit(QStringLiteral("Fenta"), this);
    Fenta->setObjectName(QStringLiteral("Fenta"));
    Fenta->setGeometry(0, 0, 1, 1);
    Fenta->lower();

    MsgTimer = new QTimer(this);
    MsgTimer->setInterval(30);
    ConnectGuarded(MsgTimer, &QTimer::timeout, this, [this] { MsgTimerTick(); });
    // Enter and Escape move the focus to Fenta before they act, so the lifted control has lost the
    // focus by then. Enter's click is queued while Escape's is immediate; setting Key to 0 marks
    // the key as used.
    OnKeyDown = [this](QKeyEvent* Event, int& Key) {
        if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
            Fenta->setFocus();
            PostClick(BNext);
            Key = 0;
        } else if (Event->key() == Qt::Key_Escape) {
            Fenta->setFocus();
            BClose->Click();
            Key = 0;
        } else if (Event->key() == Qt::Key_F8 &&
                   !(Event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            KillWizard();
            SetModalResult(mrCancel);
            Key = 0;
        }
    };
}

// A control still lifted is a child of PData and would be deleted along with the panel, so it goes
// back to its form first. After a normal run FCtrl is already null and this does nothing.
TTavrAccelPanelFrm::~TTavrAccelPanelFrm() { PutBack(); }

TColor TTavrAccelPanelFrm::HairlineColor(int X) const
{
    // The line fades in over its first fifth and out over its last. With a width of 500, e is 100:
    // column 0 has 0 percent accent, column 50 has 50, columns 100 to 399 have 100 and column 499
    // has 0 again. The minimum of 1 keeps the divisions valid for widths below 5.
    const int w = pHairline->width();
    const int e = std::max(w / 5, 1);
    int p = 100;
    if (X < e)
        p = X * 100 / e;
    else if (X >= w - e)
        p = (w - 1 - X) * 100 / e;
    return Blend(Color(), FAccent, p);
}

// The click waits for the event loop, so the key, mouse or show event that asked for it finishes
// first. Button is also the timer's context, so a button destroyed meanwhile is not clicked.
void TTavrAccelPanelFrm::PostClick(TTavrNiceButton* Button)
{
    QTimer::singleShot(0, Button, [Button] { Button->Click(); });
}

// Must run after LiftControl and with RecObj set, since it reads both. FBorrowed keeps its own
// pointer to the lookup because PutBack clears FCtrl before ReturnComeback runs.
void TTavrAccelPanelFrm::BorrowComeback()
{
    if (auto* lookup = qobject_cast<TTavrDBLookup*>(FCtrl.data()); lookup && RecObj->CtrlType == recLookup) {
        OldComeBack = lookup->OnComeback;
        lookup->OnComeback = [this](QObject* Sender) { LocalComeback(Sender); };
        FBorrowed = lookup;
    }
}

void TTavrAccelPanelFrm::ReturnComeback()
{
    // A lookup destroyed during the step has emptied the guarded pointer, and then only the
    // panel's own state is cleared.
    if (auto* lookup = qobject_cast<TTavrDBLookup*>(FBorrowed.data()))
        lookup->OnComeback = OldComeBack;
    FBorrowed = nullptr;
    OldComeBack = nullptr;
}

void TTavrAccelPanelFrm::LocalComeback(QObject* Sender)
{
    if (OldComeBack)
        OldComeBack(Sender);
    // Closing is queued so that the lookup can return from its own callback before the panel ends
    // and the control changes parent again.
    QTimer::singleShot(0, this, [this] { SetModalResult(mrOk); });
}

void TTavrAccelPanelFrm::KillWizard()
{
    // The form leaves its wizard mode (and with it the replay).
    if (auto* form = qobject_cast<TTavrDBEditForm*>(parentWidget()))
        form->RestoreCaption();
}

void TTavrAccelPanelFrm::ShowLabel(const QString& Caption)
{
    // An empty caption is ignored, which lets LabelOf offer two texts in turn without the second
    // one blanking the first.
    if (!Caption.isEmpty())
        BLabel->SetCaption(Caption);
}

// Remembers the control's parent, position and alignment for PutBack, then sizes the panel around
// it, corrects unreadable text, and centres and focuses it. PData must have its step colour before
// the call, since the contrast is measured against it.
void TTavrAccelPanelFrm::LiftControl(QWidget* Control, bool Margins)
{
    FCtrl = Control;
    FOldParent = Control->parentWidget();
    FOldPos = Control->pos();
    FOldAlign = ControlAlign(Control);
    Control->hide();
    Control->setParent(PData);
    const int mx = Margins ? 16 : 0, my = Margins ? 22 : 0;
    // With margins a control 600 wide asks for 600 + 2 * (4 + 8 + 16) = 656, while one 400 wide
    // asks for 456 and gets the minimum of 520. The height also counts the label, the hairline and
    // the button bar: 25 + 68 + 44 + 2 + 56 = 195, raised to 200.
    const int clientW = std::max(520, Control->width() + 2 * (FormBorder + DataBorder + mx));
    const int clientH = std::max(200, Control->height() + 2 * (FormBorder + DataBorder + my) + BLabel->height() +
                                          pHairline->height() + Pbuttons->height());
    resize(clientW + 2 * FrameWidth(), clientH + 2 * FrameWidth());
    // A font that does not read on its background gets one that does.
    const TColor back = ControlParentColor(Control) ? PData->Color() : ControlColor(Control);
    const TColor ink = ControlFontColor(Control);
    // The original colour and parent-font flag are kept only when the ink is really changed; a set
    // FInkCtrl is what tells PutBack that there is something to restore.
    if (ContrastRatio(ink, back) < 4.5) {
        FInkCtrl = Control;
        FInkColor = ink;
        FInkParentFont = ControlParentFont(Control);
        SetControlFontColor(Control, ThemeReadable(ink, back, 4.5));
    }
    if (Margins) {
        // Made at the first lift with margins and reused by later steps; PutBack only hides it.
        if (!FFrame) {
            FFrame = new QFrame(PData);
            FFrame->setFrameShape(QFrame::Box);
            FFrame->setEnabled(false);
        }
        QPalette pal = FFrame->palette();
        pal.setColor(QPalette::WindowText, ToQColor(FFrameColor));
        FFrame->setPalette(pal);
    }
    // PData needs its new size before the control can be centred in it, and the control's old
    // alignment is dropped so that it does not override the position set next.
    Realign();
    SetControlAlign(Control, alNone);
    const QRect area = PData->contentsRect();
    Control->move(std::max(5, (PData->width() - Control->width()) / 2), (PData->height() - Control->height()) / 2);
    Q_UNUSED(area);
    if (FFrame && Margins) {
        // The frame stands 3 pixels outside the control on every side and is lowered so that it
        // never covers it.
        FFrame->setGeometry(Control->geometry().adjusted(-3, -3, 3, 3));
        FFrame->show();
        FFrame->lower();
    }
    Control->show();
    // A failure while taking the focus is traced and dropped, so the step is still shown.
    try {
        Control->setFocus();
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("TTavrAccelPanelFrm.LiftControl"));
    }
}

// Undoes LiftControl in the old parent: alignment, then position, then the font colour if it was
// changed. Calling it with nothing lifted is harmless.
void TTavrAccelPanelFrm::PutBack()
{
    QWidget* c = FCtrl;
    if (!c)
        return;
    // Cleared before the control moves, so a repeated call, such as the destructor's, finds
    // nothing left to do.
    FCtrl = nullptr;
    c->hide();
    c->setParent(FOldParent);
    SetControlAlign(c, TAlign(FOldAlign));
    c->move(FOldPos);
    c->show();
    if (FFrame)
        FFrame->hide();
    if (FInkCtrl) {
        SetControlFontColor(FInkCtrl, FInkColor);
        if (FInkParentFont)
            SetControlParentFont(FInkCtrl, true);
        FInkCtrl = nullptr;
    }
}

// Writes the recorded value to the bound data field when there is one, otherwise to the widget
// itself. The answer only decides PData's colour in Execute: a lookup answers true for a non-zero
// code, the other handled kinds for a non-empty value. An empty value is still written.
bool TTavrAccelPanelFrm::ApplyValue()
{
    QObject* ctrl = RecObj->Ctrl;
    const QString value = RecObj->Value;
    try {
        switch (RecObj->CtrlType) {
        case recLookup: {
            // A code that is not a number is 0.
            bool ok = false;
            // "12" is stored as 12 and answers true; "abc" is stored as 0 and answers false.
            qint64 code = value.toLongLong(&ok);
            if (!ok)
                code = 0;
            if (auto* lookup = qobject_cast<TTavrDBLookup*>(ctrl)) {
                if (TField* field = lookup->Field())
                    field->SetAsLargeInt(code);
                else
                    lookup->SetKeyValue(code);
            }
            return code != 0;
        }
        case recEdit:
            if (auto* db = qobject_cast<TTavrDBActiveEdit*>(ctrl); db && db->Field())
                db->Field()->SetText(value);
            else if (auto* memo = qobject_cast<TTavrDBActiveMemo*>(ctrl); memo && memo->Field())
                memo->Field()->SetText(value);
            else if (auto* edit = qobject_cast<QLineEdit*>(ctrl))
                edit->setText(value);
            break;
        // Without a field only the exact text "1" checks the box; any other value clears it.
        case recCheckbox:
            if (auto* db = qobject_cast<TTavrDBActiveCheckBox*>(ctrl); db && db->Field())
                db->Field()->SetText(value);
            else if (auto* box = qobject_cast<TTavrCustomCheckBox*>(ctrl))
                box->SetChecked(value == QLatin1String("1"));
            else if (auto* check = qobject_cast<QCheckBox*>(ctrl))
                check->setChecked(value == QLatin1String("1"));
            break;
        // Without a field the value is an item index, as it is for a combo box below; text that is
        // not a number converts to 0, the first item.
        case recRadio:
            if (auto* db = qobject_cast<TTavrDBActiveRadioGroup*>(ctrl); db && db->Field())
                db->Field()->SetText(value);
            else if (auto* group = qobject_cast<TTavrCustomRadioGroup*>(ctrl))
                group->SetItemIndex(value.toInt());
            break;
        case recCombobox:
            if (auto* db = qobject_cast<TTavrDBActiveCombo*>(ctrl); db && db->Field())
                db->Field()->SetText(value);
            else if (auto* combo = qobject_cast<QComboBox*>(ctrl))
                combo->setCurrentIndex(value.toInt());
            break;
        default: return false;
        }
    } catch (const std::exception&) {
        // An error raised while the value is written leaves the step to the user: it is traced and
        // the panel keeps its step colour.
        TraceIgnoredError(QStringLiteral("TTavrAccelPanelFrm.ApplyValue"));
        return false;
    }
    return !value.isEmpty();
}

void TTavrAccelPanelFrm::DoShow()
{
    TTavrTitleForm::DoShow();
    // FaraBlend skips the fade. Otherwise each showing starts again from transparent, which a
    // panel kept between steps needs, and Arata stays true until the last tick.
    if (!FaraBlend) {
        setWindowOpacity(0);
        FAlpha = 0;
        Arata = true;
        OkToClose = false;
        MsgTimer->start();
    }
    // Queued so that it runs from the event loop after the show code has returned, since it may
    // click a button or open a pick list.
    QTimer::singleShot(0, this, [this] { Activated(); });
}

void TTavrAccelPanelFrm::MsgTimerTick()
{
    // The ticks give 50, 100, 150 and 200; the fifth reaches 250, passes 206 and is set to 255, so
    // the fade takes about 150 ms at the 30 ms interval.
    FAlpha += 50;
    if (FAlpha >= 206) {
        FAlpha = 255;
        MsgTimer->stop();
        Arata = false;
    }
    setWindowOpacity(FAlpha / 255.0);
}

void TTavrAccelPanelFrm::Activated()
{
    // The call was queued, so the panel may have been closed or the step ended before it arrives.
    if (!RecObj || !isVisible())
        return;
    auto* w = qobject_cast<QWidget*>(RecObj->Ctrl.data());
    switch (RecObj->CtrlType) {
    case recButton:
        if (w) {
            w->setEnabled(OldEnabled);
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                b->click();
        }
        break;
    case recLookup:
        if (w)
            w->setEnabled(OldEnabled);
        // A step whose value is not to be modified confirms itself through BNext. Otherwise the
        // pick list opens at once, and coming back from it closes the panel through LocalComeback.
        if (!RecObj->IsValueModify)
            PostClick(BNext);
        else if (auto* lookup = qobject_cast<TTavrDBLookup*>(w))
            lookup->Search(); // its pick list
        break;
    case recEdit:
        if (w)
            w->setEnabled(OldEnabled);
        if (!RecObj->IsValueModify)
            PostClick(BNext);
        break;
    default: break;
    }
}

bool TTavrAccelPanelFrm::eventFilter(QObject* Watched, QEvent* Event)
{
    // A double click beside the control confirms the step as Enter does, with the focus moved off
    // the control first.
    if (Watched == PData && Event->type() == QEvent::MouseButtonDblClick) {
        Fenta->setFocus();
        PostClick(BNext);
        return true;
    }
    return TTavrTitleForm::eventFilter(Watched, Event);
}

namespace {
// Where the panel stands: centred on the main form across, on the screen down.
void PlacePanel(QWidget* Panel)
{
    const QScreen* s = QGuiApplication::primaryScreen();
    const QRect screen = s ? s->geometry() : QRect(0, 0, 1024, 768);
    const QWidget* main = MainForm();
    // The panel must already have its final size here, so this follows LiftControl. A main form at
    // 100 and 1000 wide with a panel 528 wide gives 100 + 472 / 2 = 336.
    const int left = main ? main->x() + (main->width() - Panel->width()) / 2 : (screen.width() - Panel->width()) / 2;
    Panel->move(left, (screen.height() - Panel->height()) / 2);
}

// Shows the control's own caption first and then the recorded label, so the recorded one wins
// unless it is empty. It also notes the enabled state that Activated sets again for button, lookup
// and edit steps.
void LabelOf(TTavrAccelPanelFrm* Panel, TRecordObj* Step, std::function<void(const QString&)> Show)
{
    QObject* c = Step->Ctrl;
    if (Step->CtrlType == recLookup || Step->CtrlType == recCheckbox || Step->CtrlType == recRadio) {
        const QString caption =
            c->property("Caption").isValid() ? c->property("Caption").toString() : c->property("text").toString();
        Show(caption);
    }
    Show(Step->sLabel);
    if (auto* w = qobject_cast<QWidget*>(c))
        Panel->OldEnabled = w->isEnabled();
}
} // namespace

int TTavrAccelPanelFrm::Execute(TRecordObj* aRecObj)
{
    // Nothing is replayed while the recorder is on; the step counts as done.
    if (RecorderOn)
        return 1;
    QObject* ctrl = aRecObj->Ctrl;
    if (!ctrl)
        return 1;
    // These buttons are clicked in place on their form. A button marked for modification outside a
    // navigator toolbar is lifted instead and clicked by Activated.
    if (aRecObj->CtrlType == recButton &&
        (!aRecObj->IsValueModify || qobject_cast<TTavrDBDefNavigatorToolbar*>(ctrl->parent()))) {
        if (auto* b = qobject_cast<QAbstractButton*>(ctrl))
            b->click();
        return 1;
    }
    if (aRecObj->CtrlType == recTab) {
        auto* tabs = qobject_cast<TTavrTabCtrl32*>(ctrl);
        // The recorded value is the page's object name, looked up beneath the tab control's
        // parent. If no page is found the loop does not run and the replay goes on.
        QWidget* page =
            tabs && tabs->parentWidget() ? tabs->parentWidget()->findChild<QWidget*>(aRecObj->Value) : nullptr;
        for (int i = 0; tabs && page && i < tabs->PageCount(); ++i)
            if (tabs->Page(i) == page)
                tabs->SetActivePageIndex(i);
        return 1;
    }
    auto* control = qobject_cast<QWidget*>(ctrl);
    if (!control)
        return 1;
    // Each form keeps one panel for all its steps.
    QWidget* form = control->window();
    auto* panel = form->findChild<TTavrAccelPanelFrm*>(QString(), Qt::FindDirectChildrenOnly);
    if (!panel)
        panel = new TTavrAccelPanelFrm(form);
    panel->PData->SetColor(StepColor);
    panel->RecObj = aRecObj;
    panel->LiftControl(control, true);
    LabelOf(panel, aRecObj, [panel](const QString& c) { panel->ShowLabel(c); });
    if (aRecObj->CtrlType == recEdit)
        SetControlAlign(control, alNone);
    // Done before ShowModal, so the user sees the default already in place and can still change
    // it.
    if (aRecObj->IsValueDefault && panel->ApplyValue())
        panel->PData->SetColor(AppliedColor);
    PlacePanel(panel);
    panel->BorrowComeback();
    const int result = panel->ShowModal();
    // Lets calls still queued by the step run while the control is in the panel and RecObj is set.
    QCoreApplication::processEvents();
    panel->PutBack();
    panel->ReturnComeback();
    panel->RecObj = nullptr;
    // Only Inapoi steps back; closing, stopping and confirming all answer 1.
    return result == mrRetry ? -1 : 1;
}

int TTavrAccelPanelFrm::ExecuteSingle(TRecordObj* aRecObj, std::function<void(QObject*)> OnBeforeShow)
{
    if (RecorderOn)
        return 1;
    auto* control = qobject_cast<QWidget*>(aRecObj->Ctrl.data());
    if (!control)
        return 1;
    // The panel lives for this call only and has no owner form, so KillWizard finds no form to act
    // on here.
    TTavrAccelPanelFrm panel(nullptr);
    panel.RecObj = aRecObj;
    const bool grid = aRecObj->CtrlType == recGrid;
    panel.LiftControl(control, !grid);
    // A grid fills a resizable panel. The alignment is set after LiftControl, which leaves the
    // control unaligned.
    if (grid) {
        panel.SetBorderStyle(bsSizeable);
        SetControlAlign(control, alClient);
    }
    LabelOf(&panel, aRecObj, [&panel](const QString& c) { panel.ShowLabel(c); });
    PlacePanel(&panel);
    panel.BBack->hide();
    panel.BStop->hide();
    // Called when the control is already in the panel, labelled and placed, so the caller can
    // still adjust it before it appears.
    if (OnBeforeShow)
        OnBeforeShow(control);
    panel.BorrowComeback();
    panel.ShowModal();
    QCoreApplication::processEvents();
    panel.PutBack();
    panel.ReturnComeback();
    return 1;
}
