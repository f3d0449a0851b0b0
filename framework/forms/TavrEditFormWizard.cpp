// Wizard record and play of the data edit form: the F7/F8 keys, the banner
// over the title bar, the right click that records a control and the
// test-script skeleton.
#include "framework/core/ControlRoles.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrRecorder.h"
#include "framework/data/TavrAccelObj.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/look/LookState.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrTouchButton.h"
#include "framework/translation/TavrLanguage.h"
#include "platform/Trace.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <limits>

namespace {
// A form whose Tag has this value ignores the wizard keys, since KeyDown returns at once.
constexpr int kNoWizardTag = -999999;
constexpr TColor kRecordColor = 8158460;
constexpr TColor kPlayColor = 8438396;

// The control's rectangle on the screen: its place through its parent, or
// through the form when it has none.
QRect ScreenRectOf(const QWidget* Control, const QWidget* Form)
{
    // pos() is relative to the parent, so the parent has to do the mapping; mapping through the
    // control itself would add its offset twice.
    const QWidget* through = Control->parentWidget() ? Control->parentWidget() : Form;
    return QRect(through->mapToGlobal(Control->pos()), Control->size());
}

// Recording works on the focused control, so one that cannot take the focus is no use as a target.
bool TakesFocus(const QWidget* W) { return W->isEnabled() && W->isVisible() && W->focusPolicy() != Qt::NoFocus; }

// The controls whose object lines make up a test-script skeleton: lists,
// trees, edits, combos, buttons (check boxes among them), radio groups,
// grids and the record navigator.
bool InScriptSkeleton(const QObject* C)
{
    // Qt classes are tested with qobject_cast, the framework's role interfaces with dynamic_cast.
    // Spin boxes need their own test because they contain a line edit but do not derive from it.
    return qobject_cast<const QListWidget*>(C) || qobject_cast<const QLineEdit*>(C) ||
           qobject_cast<const QAbstractSpinBox*>(C) || qobject_cast<const QComboBox*>(C) ||
           qobject_cast<const QTableWidget*>(C) || qobject_cast<const QAbstractButton*>(C) ||
           dynamic_cast<const ITavrTreeView*>(C) || dynamic_cast<const ITavrRadioGroup*>(C) ||
           dynamic_cast<const ITavrTranslatableGrid*>(C) || dynamic_cast<const ITavrRecordNavigator*>(C);
}
} // namespace

// Builds the banner hidden; ShowBanner places and shows it later. The panel has to exist before
// the two buttons, because MakeWizButton creates them inside RecPanel.
void TTavrDBEditForm::MakeWizBanner()
{
    RecPanel = new TPanel(this);
    RecPanel->setObjectName(QStringLiteral("RecPanel"));
    RecPanel->hide();
    RecPanel->SetBevelOuter(bvNone);
    RecPanel->SetBevelInner(bvNone);
    RecPanel->SetBorderWidth(3);
    BRecord = MakeWizButton(QStringLiteral("STOP WIZZARD RECORD#< F7 >"), QStringLiteral("STOP RecordMode"));
    BRecord->setObjectName(QStringLiteral("BRecord"));
    BRecord->OnClick = [this](QObject*) { BRecordClick(); };
    BWizzard = MakeWizButton(QStringLiteral("STOP WIZZARD PLAY#< F8 >"), QStringLiteral("STOP PlayMode"));
    BWizzard->setObjectName(QStringLiteral("BWizzard"));
    BWizzard->OnClick = [this](QObject*) { BWizzardClick(); };
}

TTavrTouchButton* TTavrDBEditForm::MakeWizButton(const QString& Hint, const QString& Caption)
{
    auto* b = new TTavrTouchButton(RecPanel, mkCustom);
    b->setFixedWidth(200);
    SetControlAlign(b, alRight);
    b->SetHint(Hint);
    b->SetCaption(Caption);
    b->SetColor(16777215);
    b->SetCaptionVisible(true);
    b->FaraAddWiz = true;
    b->hide();
    return b;
}

// Creates the step recorder on first use. Code that must not create one just to find it empty
// tests FAccelObj directly, as SaveRecordedSteps does.
TAccellObj* TTavrDBEditForm::AccelObj()
{
    if (!FAccelObj)
        FAccelObj = std::make_unique<TAccellObj>(this);
    return FAccelObj.get();
}

void TTavrDBEditForm::HideWizButtons()
{
    HideWiz = true;
    if (BWizzard)
        BWizzard->hide();
    if (BRecord)
        BRecord->hide();
}

// Lays the panel over the title bar, leaving 5 pixels free at the right: a bar 900 wide gets a
// banner 895 wide. Without a title bar the panel keeps its old geometry, and without a panel
// nothing is shown, though the callers' mode flags still hold.
void TTavrDBEditForm::ShowBanner(const QString& Text, TColor Color)
{
    if (!RecPanel)
        return;
    RecPanel->SetCaption(Text);
    RecPanel->SetColor(Color);
    if (TitleBar()) {
        const QRect bar = TitleBar()->geometry();
        RecPanel->setGeometry(bar.left(), bar.top(), bar.width() - 5, bar.height());
    }
    RecPanel->raise();
    RecPanel->show();
}

void TTavrDBEditForm::ShowRecMode()
{
    if (BRecord) {
        BRecord->SetHint(QStringLiteral("STOP WIZZARD RECORD#< F7 >"));
        BRecord->SetCaption(QStringLiteral("STOP RecordMode"));
        BRecord->show();
    }
    ShowBanner(QStringLiteral("RecordMode: WIZZARD = ") + AccelObj()->TableName +
                   QStringLiteral(";   Inregistreaza controlul cu < F8 >"),
               kRecordColor);
}

void TTavrDBEditForm::ShowPlayMode()
{
    // With collecting off, PanelMouseDown ignores right clicks during play.
    CollectMode = false;
    ZQ_PlayMODE = true;
    if (BRecord)
        BRecord->hide();
    ShowBanner(QStringLiteral("PlayMode: WIZZARD = ") + AccelObj()->TableName, kPlayColor);
}

// Ends both modes at once, so a caller that needs to know which mode was on must test the flags
// first.
void TTavrDBEditForm::RestoreCaption()
{
    if (RecPanel)
        RecPanel->hide();
    ZQ_PlayMODE = false;
    ZQ_RecordMODE = false;
}

// Stops play only; a recording in progress keeps its flag and its banner.
void TTavrDBEditForm::KillWizard()
{
    if (ZQ_PlayMODE)
        RestoreCaption();
}

void TTavrDBEditForm::BRecordClick()
{
    // KeyDown takes the key by reference and may set it to 0, so it needs a variable. The click
    // then follows the same path as the key itself.
    int key = Qt::Key_F7;
    KeyDown(key, Qt::NoModifier);
}

void TTavrDBEditForm::BWizzardClick()
{
    int key = Qt::Key_F8;
    KeyDown(key, Qt::NoModifier);
}

void TTavrDBEditForm::PanelMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers, int, int)
{
    auto* control = qobject_cast<QWidget*>(Sender);
    if (CollectMode && Button == Qt::RightButton && control && LookState.TitleBar.TranslateControl)
        LookState.TitleBar.TranslateControl(control);
}

void TTavrDBEditForm::SaveRecordedSteps()
{
    if (!ZQ_RecordMODE)
        return;
    // Leaves record mode before saving, so a failing save cannot leave the form in it. The error
    // is traced and goes no further.
    RestoreCaption();
    if (!FAccelObj)
        return;
    try {
        FAccelObj->Save();
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("Wizard steps of ") + objectName());
    }
}

// Returns false when no steps could be loaded, before any mode or banner has changed. Otherwise it
// plays them and returns true, even if the steps did nothing.
bool TTavrDBEditForm::PlaySteps()
{
    TAccellObj* accel = AccelObj();
    if (!accel->Load())
        return false;
    // The destructor takes the form out of play mode on the way out, also when Execute throws.
    struct EndPlay {
        TTavrDBEditForm* Form;
        ~EndPlay() { Form->RestoreCaption(); }
    } endPlay{this};
    // Sets ZQ_PlayMODE, which the next line passes to Execute, so the two cannot be swapped.
    ShowPlayMode();
    accel->Execute(ZQ_PlayMODE);
    return true;
}

// Handles the wizard keys and sets Key to 0 when it has used one, which is how keyPressEvent knows
// not to pass it on. F7 starts or stops recording but is left alone during play. F8 records the
// focused control while recording, starts play when no mode is on, and is passed on during play.
void TTavrDBEditForm::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (Tag == kNoWizardTag)
        return;
    const bool noShift = (Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    if (Key == Qt::Key_F7 && noShift && !ZQ_PlayMODE) {
        if (!ZQ_RecordMODE) {
            // MakeStruct decides whether recording starts; if it refuses, the code below falls
            // through to RestoreCaption.
            ZQ_RecordMODE = AccelObj()->MakeStruct();
        } else {
            // Cleared before Save, so an exception there finds recording already off. A result of
            // 1 turns it on again and the record banner stays; any other result ends it.
            ZQ_RecordMODE = false;
            if (FAccelObj)
                ZQ_RecordMODE = FAccelObj->Save() == 1;
        }
        if (ZQ_RecordMODE)
            ShowRecMode();
        else
            RestoreCaption();
        Key = 0;
    } else if (Key == Qt::Key_F8 && noShift) {
        if (ZQ_RecordMODE) {
            AccelObj()->DoRec(focusWidget());
            Key = 0;
        } else if (!ZQ_PlayMODE) {
            PlaySteps();
            Key = 0;
        }
    }
}

void TTavrDBEditForm::keyPressEvent(QKeyEvent* Event)
{
    int key = Event->key();
    KeyDown(key, Event->modifiers());
    if (key == 0) {
        Event->accept();
        return;
    }
    TTavrTitleForm::keyPressEvent(Event);
}

// Finds the control to record under a screen point, or nullptr. The form's components are searched
// from last to first, so where two overlap the later one wins. Windows, nested forms and controls
// that cannot take the focus are passed over.
QWidget* TTavrDBEditForm::WizTargetAt(QPoint ScreenPos) const
{
    const QList<QObject*> owned = Components();
    for (auto it = owned.crbegin(); it != owned.crend(); ++it) {
        auto* control = qobject_cast<QWidget*>(*it);
        if (!control || control->isWindow() || qobject_cast<TTavrForm*>(control) || !TakesFocus(control))
            continue;
        if (!ScreenRectOf(control, this).contains(ScreenPos))
            continue;
        // A radio button stands for its group, so the parent is recorded instead of the single
        // button.
        if (dynamic_cast<const ITavrRadioButton*>(control))
            return control->parentWidget() ? control->parentWidget() : control;
        // Inside a navigator the part under the point is wanted; if no part matches, the navigator
        // itself is returned.
        if (dynamic_cast<const ITavrRecordNavigator*>(control)) {
            const QObjectList parts = control->children();
            for (auto part = parts.crbegin(); part != parts.crend(); ++part) {
                auto* w = qobject_cast<QWidget*>(*part);
                if (w && TakesFocus(w) && ScreenRectOf(w, this).contains(ScreenPos))
                    return w;
            }
        }
        return control;
    }
    return nullptr;
}

void TTavrDBEditForm::RecordAt(QPoint ScreenPos)
{
    // The point travels as two machine words: X unsigned, Y signed.
    if (ScreenPos.x() < 0 || ScreenPos.x() > std::numeric_limits<int>::max())
        return;
    QWidget* target = WizTargetAt(ScreenPos);
    if (!target)
        return;
    // The F8 handling records focusWidget(), so the target must have the focus before the key is
    // sent.
    target->setFocus(Qt::OtherFocusReason);
    int key = Qt::Key_F8;
    KeyDown(key, Qt::NoModifier);
}

bool TTavrDBEditForm::event(QEvent* Event)
{
    // The event is consumed even when nothing is being recorded.
    if (Event->type() == RightClickEventType) {
        if (ZQ_RecordMODE)
            RecordAt(static_cast<TRightClickEvent*>(Event)->ScreenPos);
        return true;
    }
    // Activated lets this run once, at the first activation while the form is visible; coming back
    // to the window later does not replay the steps.
    if (Event->type() == QEvent::WindowActivate && isVisible() && !Activated) {
        Activated = true;
        // PlaySteps leaves the mode flags alone when it loads nothing, so play mode has to be
        // ended here in that case.
        if (ZQ_PlayMODE && !PlaySteps())
            RestoreCaption();
    }
    return TTavrTitleForm::event(Event);
}

void TTavrDBEditForm::VomitaControale()
{
    if (!CoreState.TestScriptForms)
        return;
    if (CoreState.TestScriptForms->contains(objectName()))
        return;
    // The name is listed before the memo is checked, so each form is handled once even when there
    // is no memo to write to.
    CoreState.TestScriptForms->append(objectName());
    CoreState.TestScriptForms->sort();
    if (!WizOutputMemo)
        return;
    const QString name = objectName();
    for (const QString& line :
         {QStringLiteral(" "),
          QStringLiteral("Procedure ") + name + QStringLiteral("(ObjName, Valoare, Obs : String);"),
          QStringLiteral("Var Obj: OBjects;"), QStringLiteral("begin "), QStringLiteral("  Case ObjName of ")})
        WizOutputMemo->appendPlainText(line);
    QStringList lines;
    QObject* navigator = nullptr;
    for (QObject* c : Components()) {
        if (!InScriptSkeleton(c))
            continue;
        WizObjectLine(c, &lines, false);
        if (!navigator && dynamic_cast<const ITavrRecordNavigator*>(c))
            navigator = c;
    }
    // Sorted so that the output does not depend on the order in which the controls were created.
    lines.sort();
    for (const QString& line : lines)
        WizOutputMemo->appendPlainText(line);
    for (const QString& line :
         {QStringLiteral("  end;"), QStringLiteral("  SolveObj(Obj, Obj.ClassName, Valoare, Obs);"),
          QStringLiteral("end; ")})
        WizOutputMemo->appendPlainText(line);
    if (!navigator || !CoreState.TestScriptLines)
        return;
    // Builds the path from the navigator outwards, stopping before the form: a navigator Nav
    // inside a panel P1 gives ".P1.Nav;", which ends the line as "Aliases.ZQE.P1.Nav;".
    QString path = QLatin1Char('.') + navigator->objectName() + QLatin1Char(';');
    for (QObject* p = navigator->parent(); p && p != this; p = p->parent())
        path = QLatin1Char('.') + p->objectName() + path;
    const QString line = QStringLiteral("    '") + ScriptKey + QStringLiteral("': MyBtn := Aliases.ZQE") + path;
    if (!CoreState.TestScriptLines->contains(line)) {
        CoreState.TestScriptLines->append(line);
        CoreState.TestScriptLines->sort();
    }
}
