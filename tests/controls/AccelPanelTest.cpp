// The guided-entry panel: steps that act at once, lifted controls with
// their defaults, going back, the size for a wide control, the colours and
// the fade-in.
#include "ControlsTestSupport.h"
#include "framework/controls/ControlsStartup.h"
#include "framework/controls/TavrAccelPanel.h"
#include "framework/controls/TavrActiveEdit.h"
#include "framework/controls/TavrDBDefNavigatorToolbar.h"
#include "framework/controls/TavrDBLookup.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrAccelObj.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrMovePanels.h"
#include "framework/look/TavrNiceButton.h"
#include "support/TestSupport.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// Fixture for steps built by hand. Execute blocks while its panel is open, so whatever a test does
// to the panel has to be queued with WhenShown before the call.
class AccelPanelTest : public RecorderTest {
protected:
    AccelPanelTest()
    {
        // With recording on, Execute returns 1 without touching the control, so the other tests
        // need it off.
        RecorderOn = false;
        Form.show();
    }
    // The two flags choose the path: modify makes the panel wait for the user, a default without
    // modify goes on by itself, and a button without modify is clicked directly. Fields not set
    // here, such as sLabel, are left to the test.
    TRecordObj Step(QObject* control, recType kind, const QString& value, bool isDefault, bool modify)
    {
        TRecordObj step;
        step.Ctrl = control;
        step.CtrlType = kind;
        step.Value = value;
        step.IsValueDefault = isDefault;
        step.IsValueModify = modify;
        return step;
    }
    // Acts on the panel as soon as it is shown.
    static void WhenShown(std::function<void(TTavrAccelPanelFrm&)> Act)
    {
        // The timer fires when an event loop next runs, which is the panel's modal loop inside
        // Execute. Act is copied because WhenShown has returned by then.
        QTimer::singleShot(0, [Act] {
            auto* panel = qobject_cast<TTavrAccelPanelFrm*>(QApplication::activeModalWidget());
            // A failed ASSERT leaves just this lambda: Act is not called on a null panel, but the
            // test function itself goes on.
            ASSERT_NE(panel, nullptr);
            Act(*panel);
        });
    }
    TStateGuard Data{DataState};
};

TEST_F(AccelPanelTest, ButtonsWithoutTheModifyFlagAndNavigatorButtonsAreClickedDirectly)
{
    QPushButton plain(&Form);
    int clicks = 0;
    QObject::connect(&plain, &QPushButton::clicked, [&] { ++clicks; });
    TRecordObj step = Step(&plain, recButton, QString(), false, false);
    EXPECT_EQ(TTavrAccelPanelFrm::Execute(&step), 1);
    EXPECT_EQ(clicks, 1);

    TTavrDBDefNavigatorToolbar nav(&Form);
    int saves = 0;
    nav.OnClick = [&](QObject*) { ++saves; };
    // The modify flag is set here, yet a navigator button is still clicked directly; for the plain
    // button above it was the missing flag that did it.
    TRecordObj save = Step(nav.BtnSave(), recButton, QString(), false, true);
    EXPECT_EQ(TTavrAccelPanelFrm::Execute(&save), 1);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(Form.findChild<TTavrAccelPanelFrm*>(), nullptr); // no panel was needed
}

// The queued action just reads the panel and closes nothing, so Execute returning 1 shows that the
// step ended by itself.
TEST_F(AccelPanelTest, ADefaultValueWithoutTheModifyFlagShowsGreenAndGoesOnByItself)
{
    TTavrActiveEdit edit(&Form);
    edit.setGeometry(20, 30, 150, 22);
    TRecordObj step = Step(&edit, recEdit, QStringLiteral("Cluj"), true, false);
    step.sLabel = QStringLiteral("Oras");
    // These start with values that fail the checks below if no panel appears.
    TColor data = 0;
    QString caption;
    bool lifted = false;
    WhenShown([&](TTavrAccelPanelFrm& panel) {
        data = panel.PData->Color();
        caption = panel.BLabel->Caption();
        // The panel takes the real control, not a copy, and has to give it back to its old parent
        // and position afterwards.
        lifted = edit.parentWidget() == panel.PData;
    });
    EXPECT_EQ(TTavrAccelPanelFrm::Execute(&step), 1);
    EXPECT_EQ(data, 8438396);
    EXPECT_EQ(caption, QStringLiteral("Oras"));
    EXPECT_TRUE(lifted);
    EXPECT_EQ(edit.text(), QStringLiteral("Cluj"));
    EXPECT_EQ(edit.parentWidget(), &Form);
    EXPECT_EQ(edit.pos(), QPoint(20, 30));
}

// Back gives -1 and Escape gives 1, like going on. The same step runs twice, so the first run must
// leave the step and its control usable.
TEST_F(AccelPanelTest, BackAnswersMinusOneAndEscapeGoesOn)
{
    TTavrActiveEdit edit(&Form);
    TRecordObj step = Step(&edit, recEdit, QString(), false, true);
    WhenShown([](TTavrAccelPanelFrm& panel) { panel.BBack->Click(); });
    EXPECT_EQ(TTavrAccelPanelFrm::Execute(&step), -1);
    WhenShown([](TTavrAccelPanelFrm& panel) { Input::Key(&panel, Qt::Key_Escape); });
    EXPECT_EQ(TTavrAccelPanelFrm::Execute(&step), 1);
    EXPECT_EQ(edit.parentWidget(), &Form);
}

TEST_F(AccelPanelTest, F8StopAndAnErrorEndTheFormsPlayMode)
{
    TTavrDBEditForm form;
    form.show();
    // The play and record flags belong to this form, so the control must sit on it. It is declared
    // after the form to be destroyed first; otherwise the form would delete a stack object as its
    // child.
    TTavrActiveEdit edit(&form);
    TRecordObj step = Step(&edit, recEdit, QString(), false, true);
    const std::function<void(TTavrAccelPanelFrm&)> ends[] = {
        [](TTavrAccelPanelFrm& panel) { Input::Key(&panel, Qt::Key_F8); },
        [](TTavrAccelPanelFrm& panel) { panel.BStop->Click(); },
        // The message dialog asks the active form to end its wizard after an error.
        [](TTavrAccelPanelFrm& panel) {
            // KillWizard is what should clear the flags; the modal result then closes the panel so
            // that Execute can return.
            panel.KillWizard();
            panel.SetModalResult(mrCancel);
        },
    };
    for (const auto& end : ends) {
        // Set again each round, because the ending before has cleared both.
        form.ZQ_PlayMODE = true;
        form.ZQ_RecordMODE = true;
        WhenShown(end);
        // A stop also answers 1, so the result alone does not tell it from going on; the form's
        // flags do.
        EXPECT_EQ(TTavrAccelPanelFrm::Execute(&step), 1);
        EXPECT_FALSE(form.ZQ_PlayMODE);
        EXPECT_FALSE(form.ZQ_RecordMODE);
        EXPECT_EQ(edit.parentWidget(), &form);
    }
    // Shift+F8 is no stop.
    form.ZQ_PlayMODE = true;
    WhenShown([](TTavrAccelPanelFrm& panel) {
        // This key must leave the panel open, so the next line closes it; without that Execute
        // would keep waiting.
        Input::Key(&panel, Qt::Key_F8, Qt::ShiftModifier);
        panel.SetModalResult(mrOk);
    });
    TTavrAccelPanelFrm::Execute(&step);
    EXPECT_TRUE(form.ZQ_PlayMODE);
}

TEST_F(AccelPanelTest, WhileRecordingNothingHappens)
{
    RecorderOn = true;
    TTavrActiveEdit edit(&Form);
    // Value, default and modify are all given, so recording alone keeps the text out of the edit.
    TRecordObj step = Step(&edit, recEdit, QStringLiteral("x"), true, true);
    EXPECT_EQ(TTavrAccelPanelFrm::Execute(&step), 1);
    EXPECT_TRUE(edit.text().isEmpty());
}

TEST_F(AccelPanelTest, AWideControlWidensThePanelAndTheFadeInTakesSixTicks)
{
    TTavrActiveEdit edit(&Form);
    edit.resize(600, 22);
    TRecordObj step = Step(&edit, recEdit, QString(), false, true);
    int clientWidth = 0;
    QList<double> opacity;
    WhenShown([&](TTavrAccelPanelFrm& panel) {
        clientWidth = panel.ClientRect().width();
        // Read before the first tick made by hand: this is the 0 that starts the expected list.
        opacity << panel.windowOpacity();
        for (int i = 0; i < 5; ++i) {
            // Ticks are called directly, so the test does not wait for real time. Five of them and
            // the reading above give six values.
            panel.MsgTimerTick();
            opacity << panel.windowOpacity();
        }
        // The timer must stop itself once the panel is fully opaque.
        EXPECT_FALSE(panel.MsgTimer->isActive());
        panel.SetModalResult(mrOk);
    });
    TTavrAccelPanelFrm::Execute(&step);
    // The 600 wide control plus 56 around it.
    EXPECT_EQ(clientWidth, 656);
    // Fatal, because the loop below indexes six entries.
    ASSERT_EQ(opacity.size(), 6);
    // Opacity in steps of 255: 50 stands for about 0.196. The tolerance of 0.01 is about two and a
    // half such steps.
    const int expected[] = {0, 50, 100, 150, 200, 255};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(opacity[i], expected[i] / 255.0, 0.01) << i;
}

TEST_F(AccelPanelTest, TheHairlineFadesIntoTheAccentAtBothEnds)
{
    TTavrAccelPanelFrm panel;
    // At a width of 100, pixel 0 and pixel 99 are the two ends and must have the panel's own
    // colour; pixel 50 is the middle and has the full accent.
    panel.pHairline->resize(100, 2);
    EXPECT_EQ(panel.HairlineColor(0), ColorToRGB(panel.Color()));
    EXPECT_EQ(panel.HairlineColor(50), ColorToRGB(panel.Accent()));
    EXPECT_EQ(panel.HairlineColor(99), ColorToRGB(panel.Color()));
}

// The step brings 7, the search picks 8, and the document, which starts at 0, must end with 8.
// Nothing presses a panel button: the lookup's comeback after the choice closes the panel.
TEST_F(AccelPanelTest, ALookupStepOpensItsListAndTheChoiceClosesThePanel)
{
    TMemTable partners, doc;
    partners.FieldDefs().Add(QStringLiteral("COD"), ftLargeint);
    partners.FieldDefs().Add(QStringLiteral("NUME"), ftString, 20);
    partners.Open();
    partners.AppendRecord({qint64(7), QStringLiteral("Alfa")});
    partners.AppendRecord({qint64(8), QStringLiteral("Beta")});
    doc.FieldDefs().Add(QStringLiteral("CODPART"), ftLargeint);
    doc.Open();
    doc.AppendRecord({qint64(0)});
    TDataSource partnerSource, docSource(&Form);
    partnerSource.SetDataSet(&partners);
    docSource.SetDataSet(&doc);
    TTavrDBLookup lookup(&Form);
    lookup.SetCaption(QStringLiteral("Partener"));
    lookup.SetLookupSource(&partnerSource);
    lookup.SetLookupField(QStringLiteral("COD"));
    lookup.SetLookupDisplay(QStringLiteral("NUME"));
    lookup.SetDataSource(&docSource);
    lookup.SetDataField(QStringLiteral("CODPART"));
    int own = 0;
    // The panel puts its own handler here while it holds the lookup. The count of 1 after the step
    // shows that this one is still called.
    lookup.OnComeback = [&](QObject*) { ++own; };
    TColor during = 0;
    // Takes the place of the search window: it notes the panel's colour, moves partners to the
    // chosen row and answers mrOk.
    ControlsState.ShowLookupSearch = [&](QWidget* button, TDataSource*, QChar, qint64) {
        // The button's window is the panel, as the lookup has been moved into it; a null cast here
        // would crash.
        during = qobject_cast<TTavrAccelPanelFrm*>(button->window())->PData->Color();
        partners.Locate(QStringLiteral("COD"), 8);
        return mrOk;
    };
    TRecordObj step = Step(&lookup, recLookup, QStringLiteral("7"), true, true);
    QString caption;
    // The step has no sLabel, so the panel must show the lookup's own caption.
    WhenShown([&](TTavrAccelPanelFrm& panel) { caption = panel.BLabel->Caption(); });
    EXPECT_EQ(TTavrAccelPanelFrm::Execute(&step), 1);
    EXPECT_EQ(caption, QStringLiteral("Partener"));
    EXPECT_EQ(during, 13230052);
    EXPECT_EQ(doc.FieldByName(QStringLiteral("CODPART"))->AsLargeInt(), 8);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(lookup.parentWidget(), &Form);
    // Its own handler is back.
    lookup.OnComeback(&lookup);
    EXPECT_EQ(own, 2);
}

TEST_F(AccelPanelTest, TheReplayReachesThePanelThroughTheDataLayersHook)
{
    InitControlsUnit();
    // The hook is filled by InitControlsUnit; calling it empty would throw, hence the fatal check.
    ASSERT_TRUE(AccelPanelExecuteHook);
    TTavrActiveEdit edit(&Form);
    TRecordObj step = Step(&edit, recEdit, QString(), false, true);
    WhenShown([](TTavrAccelPanelFrm& panel) { panel.BBack->Click(); });
    EXPECT_EQ(AccelPanelExecuteHook(&step), -1);
}

// Back on the first step of a replay shows that same step again; the replay
// then goes on to the next one.
TEST_F(AccelPanelTest, BackOnTheFirstStepOfAReplayShowsTheFirstStepAgain)
{
    InitControlsUnit();
    TTavrActiveEdit first(&Form), second(&Form);
    first.setObjectName(QStringLiteral("EdtUnu"));
    second.setObjectName(QStringLiteral("EdtDoi"));
    TAccellObj player(&Form);
    for (TTavrActiveEdit* edit : {&first, &second}) {
        auto* step = new TRecordObj;
        step->Ctrl = edit;
        // The name matches the control's object name, so pointer and name lead to the same edit.
        step->CtrlName = edit->objectName();
        step->CtrlType = recEdit;
        step->IsValueModify = true;
        player.AccelColl.append(step);
    }
    // Each panel shown: the control it holds; Back on the first, Continue after.
    QStringList shown;
    QPointer<TTavrAccelPanelFrm> seen;
    // A replay shows several panels within one Execute call, so a repeating timer looks for them
    // where WhenShown would act once.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* panel = qobject_cast<TTavrAccelPanelFrm*>(QApplication::activeModalWidget());
        if (!panel || panel == seen || !panel->isVisible())
            return;
        // Set before the click, so a tick that arrives while the click still runs skips this
        // panel. The QPointer turns null if the panel is destroyed.
        seen = panel;
        for (TTavrActiveEdit* edit : {&first, &second})
            if (edit->parentWidget() == panel->PData)
                shown << edit->objectName();
        (shown.size() == 1 ? panel->BBack : panel->BNext)->Click();
        // Cleared so that the next step is handled even if the same panel object is shown again.
        seen = nullptr;
    });
    poll.start(5);
    bool playMode = true;
    player.Execute(playMode);
    // The first panel adds EdtUnu, making the count 1, so Back is clicked. With no earlier step
    // the same one returns; the count is then 2 and Continue leads to EdtDoi.
    EXPECT_EQ(shown, (QStringList{"EdtUnu", "EdtUnu", "EdtDoi"}));
    EXPECT_EQ(first.parentWidget(), &Form);
    EXPECT_EQ(second.parentWidget(), &Form);
}

} // namespace
