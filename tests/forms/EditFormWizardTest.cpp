// Wizard record and play on data edit forms: F7 starts and stops recording
// through the template editor, F8 records the focused control or plays the
// stored steps, a right click while recording records the control under
// it, and the banner over the title bar shows the mode.
#include "FormsStandIns.h"
#include "FormsTestSupport.h"
#include "core/DialogDriver.h"
#include "framework/core/CoreState.h"

#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrRecorder.h"
#include "framework/controls/TavrCheckBox.h"
#include "framework/controls/TavrRadioGroup.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/controls/TavrTreeView.h"
#include "framework/data/TavrAccelObj.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrWindows.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrTouchButton.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {
// The edits lie in the left column, which leaves room for the controls some tests add and keeps
// the bottom right corner empty. The object names matter: recorded steps are compared by them, and
// the script's procedure is named after the form.
struct WizardForm : TTavrDBEditForm {
    QLineEdit* Edit1 = new QLineEdit(this);
    QLineEdit* Edit2 = new QLineEdit(this);
    WizardForm()
    {
        setObjectName(QStringLiteral("FrmDoc"));
        SetCaption(QStringLiteral("Document"));
        setGeometry(40, 40, 500, 300);
        Edit1->setObjectName(QStringLiteral("Edit1"));
        Edit1->setGeometry(20, 60, 120, 24);
        Edit2->setObjectName(QStringLiteral("Edit2"));
        Edit2->setGeometry(20, 100, 120, 24);
    }
};

struct EditFormWizardTest : ::testing::Test {
    TStateGuard state{CoreState, DataState, FormsState, LookState};
    TempExeFolder exe;
    // What the template editor answers when starting, resp. ending, a recording.
    int startAnswer = mrOk, endAnswer = mrCancel;
    int editorCalls = 0;
    QList<QString> played;

    EditFormWizardTest()
    {
        // Takes the place of the template editor. The flag is true when a recording starts and
        // false when it is to end. The answers are read at each call, so a test can change them
        // between two key presses. The two strings are left as they come, which is why the
        // template stays "Default".
        TemplateEditorHook = [this](bool before, QString&, QString&) {
            ++editorCalls;
            return before ? startAnswer : endAnswer;
        };
        // Every recorded step is "Editare" (the first choice after cancel).
        DataState.ShowListDlgHook = [](QWidget*, const QString&, const QStringList&, int) { return 1; };
        // Takes the place of carrying out a step: it notes the control's name and touches no
        // control. Returning 1 lets the play go on to the next step.
        AccelPanelExecuteHook = [this](TRecordObj* step) {
            played.append(step->CtrlName);
            return 1;
        };
    }

    // Test mode generating scripts: a form's first show writes its skeleton into Steps.
    void GenerateSkeletons()
    {
        // The memo and the list of forms already written must be set before the form is first
        // shown, since that is when the skeleton is produced. The list starts empty so that each
        // name counts as new.
        TestMode = true;
        GenerateMode = true;
        CoreState.TestScriptForms = std::make_unique<QStringList>();
        WizOutputMemo = &Steps;
    }
    QPlainTextEdit Steps;
    // Calls the form's key handler directly, without an event. The handler may change the key it
    // is given: 0 means the form consumed it, the unchanged code that it was left for others.
    static int Press(TTavrDBEditForm& form, int key, Qt::KeyboardModifiers shift = Qt::NoModifier)
    {
        form.KeyDown(key, shift);
        return key;
    }
    // Records Edit1 and Edit2 and stops: the template is on disk.
    void RecordTwoSteps(WizardForm& form)
    {
        // Relies on the default answers: mrOk starts the recording at the first F7 and mrCancel
        // ends it at the last. With endAnswer set to mrOk the form would still be recording on
        // return. Each F8 takes the control that has the focus, so the focus is moved first.
        EXPECT_EQ(Press(form, Qt::Key_F7), 0);
        form.Edit1->setFocus();
        EXPECT_EQ(Press(form, Qt::Key_F8), 0);
        form.Edit2->setFocus();
        EXPECT_EQ(Press(form, Qt::Key_F8), 0);
        EXPECT_EQ(Press(form, Qt::Key_F7), 0);
    }
};

TEST_F(EditFormWizardTest, F7RecordsThroughTheEditorAndShowsTheBanner)
{
    WizardForm form;
    ShowAndWait(&form);
    ASSERT_TRUE(Activate(&form));

    // A cancelled start must leave no trace: the mode stays off and the banner hidden.
    startAnswer = mrCancel;
    EXPECT_EQ(Press(form, Qt::Key_F7), 0) << "F7 is consumed even when cancelled";
    EXPECT_FALSE(form.ZQ_RecordMODE);
    EXPECT_FALSE(form.RecPanel->isVisible());

    startAnswer = mrOk;
    EXPECT_EQ(Press(form, Qt::Key_F7), 0);
    ASSERT_TRUE(form.ZQ_RecordMODE);
    EXPECT_TRUE(form.RecPanel->isVisible());
    EXPECT_EQ(form.RecPanel->Caption(),
              QStringLiteral("RecordMode: WIZZARD = Default;   Inregistreaza controlul cu < F8 >"));
    EXPECT_EQ(form.RecPanel->Color(), TColor(8158460));
    // The banner is kept 5 pixels narrower than the title bar.
    EXPECT_EQ(form.RecPanel->width(), form.TitleBar()->width() - 5);
    // While recording, the record button is shown in place of the wizard button.
    EXPECT_TRUE(form.BRecord->isVisible());
    EXPECT_FALSE(form.BWizzard->isVisible());

    form.Edit1->setFocus();
    EXPECT_EQ(Press(form, Qt::Key_F8), 0);
    ASSERT_EQ(form.AccelObj()->AccelColl.size(), 1);
    EXPECT_EQ(form.AccelObj()->AccelColl[0]->CtrlName, QStringLiteral("Edit1"));

    // The editor answering 1 keeps recording; anything else ends it.
    endAnswer = mrOk;
    // F7 asks the editor again, and this time the answer keeps the mode on. The steps recorded so
    // far are not ended by the key alone.
    EXPECT_EQ(Press(form, Qt::Key_F7), 0);
    EXPECT_TRUE(form.ZQ_RecordMODE);
    endAnswer = mrCancel;
    // The banner's button ends the recording by the same path as F7, with the editor's answer
    // deciding. The template file must exist once the mode is off.
    form.BRecordClick();
    EXPECT_FALSE(form.ZQ_RecordMODE);
    EXPECT_FALSE(form.RecPanel->isVisible());
    EXPECT_TRUE(QFile::exists(form.AccelObj()->TablePath + QStringLiteral("Default.FDS")));
}

TEST_F(EditFormWizardTest, KeysThatAreNotTheWizardsAreLeftAlone)
{
    WizardForm form;
    // With a modifier the keys are not the wizard's. The form need not be shown for this, as Press
    // goes straight to the handler.
    EXPECT_EQ(Press(form, Qt::Key_F7, Qt::ShiftModifier), int(Qt::Key_F7));
    EXPECT_EQ(Press(form, Qt::Key_F8, Qt::ControlModifier), int(Qt::Key_F8));
    EXPECT_EQ(editorCalls, 0);

    // This tag switches the wizard off for the form: even the plain keys come back unchanged and
    // the editor is not asked.
    form.Tag = -999999;
    EXPECT_EQ(Press(form, Qt::Key_F7), int(Qt::Key_F7));
    EXPECT_EQ(Press(form, Qt::Key_F8), int(Qt::Key_F8));
    EXPECT_FALSE(form.ZQ_RecordMODE);
    EXPECT_EQ(editorCalls, 0);
}

TEST_F(EditFormWizardTest, F8PlaysTheStoredStepsInPlayMode)
{
    WizardForm form;
    ShowAndWait(&form);

    // With nothing recorded the key is still taken, and play mode must not remain on.
    EXPECT_EQ(Press(form, Qt::Key_F8), 0) << "consumed also without steps";
    EXPECT_FALSE(form.ZQ_PlayMODE);
    EXPECT_TRUE(played.isEmpty());

    RecordTwoSteps(form);
    bool bannerDuringPlay = false;
    int keyDuringPlay = 0;
    // Play mode is over by the time Press returns, so the banner and the nested key can only be
    // looked at from within a step. Both variables are overwritten at each step and end up holding
    // what the second one saw.
    AccelPanelExecuteHook = [&](TRecordObj* step) {
        played.append(step->CtrlName);
        bannerDuringPlay = form.ZQ_PlayMODE && form.RecPanel->isVisible() &&
                           form.RecPanel->Caption() == QStringLiteral("PlayMode: WIZZARD = Default") &&
                           form.RecPanel->Color() == TColor(8438396);
        // A second F8 from inside a step must not start another play, which would run the steps
        // again and call this hook recursively.
        keyDuringPlay = Press(form, Qt::Key_F8);
        return 1;
    };
    EXPECT_EQ(Press(form, Qt::Key_F8), 0);
    // The steps run once each, in the order they were recorded.
    EXPECT_EQ(played, (QList<QString>{QStringLiteral("Edit1"), QStringLiteral("Edit2")}));
    EXPECT_TRUE(bannerDuringPlay);
    EXPECT_EQ(keyDuringPlay, int(Qt::Key_F8)) << "F8 in play mode goes to the inherited handling";
    EXPECT_FALSE(form.ZQ_PlayMODE);
    EXPECT_FALSE(form.RecPanel->isVisible());
}

TEST_F(EditFormWizardTest, ClearingPlayModeStopsThePlay)
{
    WizardForm form;
    ShowAndWait(&form);
    RecordTwoSteps(form);
    // The step reports 1, which would normally continue. The play must look at the mode again
    // after each step, so that KillWizard in the first one keeps the second from running.
    AccelPanelExecuteHook = [&](TRecordObj* step) {
        played.append(step->CtrlName);
        form.KillWizard();
        return 1;
    };
    Press(form, Qt::Key_F8);
    EXPECT_EQ(played, QList<QString>{QStringLiteral("Edit1")});
}

// An error message stops the play running on the form that was active; a
// warning or a piece of information lets it go on.
TEST_F(EditFormWizardTest, AnErrorMessageStopsThePlay)
{
    WizardForm form;
    ShowAndWait(&form);
    RecordTwoSteps(form);
    InteractiveMode = true;
    // Played is the number of steps reached out of two: a warning or an information shows its
    // message at both, an error ends the play after the first.
    const struct {
        TMsgDlgType Type;
        int Played;
    } cases[] = {{mtWarning, 2}, {mtInformation, 2}, {mtError, 1}};
    for (const auto& c : cases) {
        // The recorded template is reused for each case, only the list of played names starts
        // again.
        played.clear();
        AccelPanelExecuteHook = [&](TRecordObj* step) {
            played.append(step->CtrlName);
            // The message acts on the play of the form that was active when it appeared, so the
            // form is made active again before each one.
            EXPECT_TRUE(Activate(&form));
            // The driver has to exist before the message opens, because it is what answers the
            // dialog. Without it the call would wait for a user.
            DialogDriver driver([](TMessageForm* f) { f->done(mrOk); });
            TavrMessageDlg(QStringLiteral("Valoare gresita"), QString(), c.Type, 2, {mbOK}, mbOK, 0);
            return 1;
        };
        Press(form, Qt::Key_F8);
        EXPECT_EQ(played.size(), c.Played) << c.Type;
        EXPECT_FALSE(form.ZQ_PlayMODE);
    }
}

TEST_F(EditFormWizardTest, RightClickWhileRecordingRecordsTheControlUnderIt)
{
    WizardForm form;
    auto* group = new TTavrCustomRadioGroup(&form);
    group->setObjectName(QStringLiteral("RGTip"));
    group->setGeometry(200, 60, 150, 60);
    group->setFocusPolicy(Qt::StrongFocus);
    group->SetItems({QStringLiteral("Da"), QStringLiteral("Nu")});
    // One of the group's own buttons, used to check that a click on it is turned into a step on
    // the group.
    QWidget* radio = group->Buttons().front();
    auto* navigator = new TTavrDBDefNavigatorToolbar(&form);
    navigator->setObjectName(QStringLiteral("Navigator"));
    navigator->setGeometry(20, 200, 200, 70);
    navigator->setFocusPolicy(Qt::StrongFocus);
    QWidget* save = navigator->BtnSave();
    ShowAndWait(&form);
    ASSERT_TRUE(Activate(&form));
    // A point of the navigator off its buttons.
    const QPoint offButtons(navigator->width() - 3, navigator->height() - 3);
    // The cases below need a spot that belongs to the navigator alone. With its size of 200 by 70
    // this is (197, 67), and the test stops here if a button has come to lie there.
    ASSERT_EQ(navigator->childAt(offButtons), nullptr);
    // Enabled and over the exit button that shares its place, as while a record is edited.
    save->setEnabled(true);
    save->raise();
    ASSERT_TRUE(save->isVisible());

    // The event carries a global position and is sent to the form, not to the widget, so the form
    // has to work out by itself what lies under the point.
    auto rightClick = [&](QWidget* w, QPoint at) {
        TRightClickEvent e(w->mapToGlobal(at));
        QApplication::sendEvent(&form, &e);
    };
    rightClick(form.Edit1, {5, 5});
    EXPECT_EQ(form.AccelObj()->AccelColl.size(), 0) << "ignored while not recording";

    struct Case {
        QWidget* Where;
        QPoint At;
        QWidget* Target;
    };
    const Case cases[] = {
        {form.Edit2, {3, 3}, form.Edit2},    {radio, {3, 3}, group}, // a radio button records its group
        {save, save->rect().center(), save},                         // a navigator records its button
        {navigator, offButtons, navigator},                          // and itself off its buttons
        {&form, {480, 280}, nullptr},                                // nothing lies there
    };
    // The target lookup is checked before recording starts, as it depends only on the position. A
    // mismatch is reported by object name and the remaining cases still run.
    for (const Case& c : cases)
        if (QWidget* found = form.WizTargetAt(c.Where->mapToGlobal(c.At)); found != c.Target)
            ADD_FAILURE() << c.Where->objectName().toStdString() << " gave "
                          << (found ? found->objectName().toStdString() : std::string("nothing"));

    Press(form, Qt::Key_F7);
    ASSERT_TRUE(form.ZQ_RecordMODE);
    rightClick(form.Edit2, {3, 3});
    rightClick(radio, {3, 3});
    // The point is inside the form, which is 500 by 300, but off all its controls. Three clicks
    // therefore leave two steps.
    rightClick(&form, {480, 280});
    ASSERT_EQ(form.AccelObj()->AccelColl.size(), 2);
    EXPECT_EQ(form.AccelObj()->AccelColl[0]->CtrlName, QStringLiteral("Edit2"));
    EXPECT_EQ(form.AccelObj()->AccelColl[1]->CtrlName, QStringLiteral("RGTip"));
}

// A press the platform delivers: the form acts on it once, also over a
// control the form filters itself, as the notification viewer its link.
TEST_F(EditFormWizardTest, OneRightPressWhileRecordingRecordsOneStep)
{
    WizardForm form;
    // With this filter the form can meet the press on Edit2 twice, once as the filter and once on
    // the ordinary way. Edit1 has no such filter and serves for comparison.
    form.Edit2->installEventFilter(&form);
    ShowAndWait(&form);
    ASSERT_TRUE(Activate(&form));
    Press(form, Qt::Key_F7);
    ASSERT_TRUE(form.ZQ_RecordMODE);
    for (QLineEdit* edit : {form.Edit1, form.Edit2}) {
        // The press goes to the window, so its position must be in the form's coordinates and not
        // in the edit's.
        const QPointF at = edit->mapTo(&form, QPointF(3, 3));
        QMouseEvent press(QEvent::MouseButtonPress, at, form.mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        // Sending to the window handle lets Qt deliver the press itself, through its filters and
        // down to the edit, which a direct call to the form would leave out.
        QApplication::sendEvent(form.windowHandle(), &press);
        QApplication::processEvents();
        // The edit's menu would take what follows.
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
    }
    const QList<TRecordObj*>& steps = form.AccelObj()->AccelColl;
    // One step for each edit. Had the filtered press been counted twice, there would be three.
    ASSERT_EQ(steps.size(), 2);
    EXPECT_EQ(steps[0]->CtrlName, QStringLiteral("Edit1"));
    EXPECT_EQ(steps[1]->CtrlName, QStringLiteral("Edit2"));
}

// F8 records the focused framework check box, tab control and radio
// button (as a step on its group), each as its own kind of step.
TEST_F(EditFormWizardTest, F8RecordsTheFrameworksCheckBoxTabControlAndRadioButton)
{
    WizardForm form;
    auto* box = new TTavrCustomCheckBox(&form);
    box->setObjectName(QStringLiteral("CBAchitat"));
    box->setText(QStringLiteral("Achitat"));
    box->setGeometry(200, 20, 120, 20);
    auto* pages = new TTavrTabCtrl32(&form);
    pages->setObjectName(QStringLiteral("PCDoc"));
    pages->setGeometry(200, 150, 200, 100);
    auto* page = new TTavrTabSheet(pages);
    page->setObjectName(QStringLiteral("TSGeneral"));
    pages->AddPage(page);
    auto* group = new TTavrCustomRadioGroup(&form);
    group->setObjectName(QStringLiteral("RGTip"));
    group->setGeometry(200, 60, 150, 60);
    group->SetItems({QStringLiteral("Da"), QStringLiteral("Nu")});
    ShowAndWait(&form);
    // The focus is moved between controls below, which needs an active window.
    ASSERT_TRUE(Activate(&form));

    QStringList offered;
    // Notes the entry at index 1 of each list, the one that gets chosen. value() gives an empty
    // string if a list is too short, so the comparison at the end fails instead of the access.
    DataState.ShowListDlgHook = [&](QWidget*, const QString&, const QStringList& items, int) {
        offered << items.value(1);
        return 1;
    };
    Press(form, Qt::Key_F7);
    ASSERT_TRUE(form.ZQ_RecordMODE);
    for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(pages),
                       static_cast<QWidget*>(group->Buttons().back())}) {
        w->setFocus();
        // F8 goes by the focus, so the test stops if a control did not take it; otherwise the step
        // would be recorded for another one.
        ASSERT_EQ(form.focusWidget(), w);
        EXPECT_EQ(Press(form, Qt::Key_F8), 0);
    }
    EXPECT_EQ(offered, (QStringList{"Editare", "Pagina curenta", "Editare"}));
    const QList<TRecordObj*>& steps = form.AccelObj()->AccelColl;
    ASSERT_EQ(steps.size(), 3);
    EXPECT_EQ(steps[0]->CtrlName, QStringLiteral("CBAchitat"));
    EXPECT_EQ(steps[0]->CtrlType, recCheckbox);
    EXPECT_EQ(steps[1]->CtrlName, QStringLiteral("PCDoc"));
    EXPECT_EQ(steps[1]->CtrlType, recTab);
    // For a tab control the step stores the current page's object name.
    EXPECT_EQ(steps[1]->Value, QStringLiteral("TSGeneral"));
    // The focus was on the button "Nu", but the step carries the name of its group.
    EXPECT_EQ(steps[2]->CtrlName, QStringLiteral("RGTip"));
    EXPECT_EQ(steps[2]->CtrlType, recRadio);
}

TEST_F(EditFormWizardTest, HidingWhileRecordingKeepsTheSteps)
{
    WizardForm form;
    ShowAndWait(&form);
    Press(form, Qt::Key_F7);
    form.Edit1->setFocus();
    Press(form, Qt::Key_F8);
    // There is no second F7 here: hiding the form alone has to end the recording and write the
    // template.
    form.hide();
    EXPECT_FALSE(form.ZQ_RecordMODE);
    EXPECT_TRUE(QFile::exists(form.AccelObj()->TablePath + QStringLiteral("Default.FDS")));
}

TEST_F(EditFormWizardTest, TheTestScriptSkeletonIsWrittenOncePerForm)
{
    GenerateSkeletons();
    {
        // The first form is destroyed before the second is made. What has been written is
        // remembered by form name in TestScriptForms, outside the form, so a new instance of the
        // same name adds nothing.
        WizardForm form;
        ShowAndWait(&form);
        const QString text = Steps.toPlainText();
        EXPECT_TRUE(text.contains(QStringLiteral("Procedure FrmDoc(ObjName, Valoare, Obs : String);")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("SolveObj(Obj, Obj.ClassName, Valoare, Obs);")));
        EXPECT_LT(text.indexOf(QStringLiteral("Edit1")), text.indexOf(QStringLiteral("Edit2")));
    }
    WizardForm again;
    ShowAndWait(&again);
    EXPECT_EQ(Steps.toPlainText().count(QStringLiteral("Procedure FrmDoc(")), 1);
    EXPECT_EQ(*CoreState.TestScriptForms, QStringList{QStringLiteral("FrmDoc")});
}

// The skeleton names the controls a script drives: the framework's tree and
// radio group among Qt's edits, and no bare widget.
TEST_F(EditFormWizardTest, TheSkeletonNamesTheControlsAScriptDrives)
{
    // The controls are added before the form is shown, because the skeleton is written at its
    // first show and would miss later ones.
    GenerateSkeletons();
    WizardForm form;
    (new TTavrTreeView(&form))->setObjectName(QStringLiteral("TVArbore"));
    (new TTavrCustomRadioGroup(&form))->setObjectName(QStringLiteral("RGPlata"));
    (new QWidget(&form))->setObjectName(QStringLiteral("WGol"));
    ShowAndWait(&form);
    const QString text = Steps.toPlainText();
    // The dot in front and the semicolon behind make the search match a whole reference such as
    // ".Edit1;" and not just part of a longer name.
    for (const char* named : {"Edit1", "TVArbore", "RGPlata"})
        EXPECT_TRUE(text.contains(QLatin1Char('.') + QLatin1String(named) + QLatin1Char(';'))) << named << "\n"
                                                                                                << text.toStdString();
    // Searched without dot or semicolon, so that any mention of the bare widget fails.
    EXPECT_FALSE(text.contains(QStringLiteral("WGol"))) << text.toStdString();
}

TEST_F(EditFormWizardTest, TheMainWindowsFlagFilesTurnGenerationOn)
{
    // The files are empty, so it is their presence that counts. They must be there before the main
    // window is loaded. The modes are not set by hand here, as GenerateSkeletons does.
    exe.Write(QStringLiteral("Testare.dat"), "");
    exe.Write(QStringLiteral("Generare.dat"), "");
    TTavrMainWnd main;
    main.EnsureLoaded();
    QPlainTextEdit steps;
    // The memo is a local and the global keeps a plain pointer to it. It is declared before the
    // form and so outlives it.
    WizOutputMemo = &steps;
    WizardForm form;
    ShowAndWait(&form);
    EXPECT_TRUE(steps.toPlainText().contains(QStringLiteral("Procedure FrmDoc(ObjName, Valoare, Obs : String);")))
        << steps.toPlainText().toStdString();
}
} // namespace
