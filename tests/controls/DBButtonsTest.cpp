/*
 * Checks how the data-bound buttons follow the edit state of a dataset and what a click does to
 * the guided-entry panel. The families are listed in a table of factories, and most checks run
 * over that table, reaching the shared state of a button through StateOf. State changes travel
 * from the memory table through the data source to the button, so the tests drive the table and
 * look at whether the button is enabled.
 */
#include "ControlsTestSupport.h"
#include "framework/controls/TavrAccelPanel.h"
#include "framework/controls/TavrControlTraits.h"
#include "framework/controls/TavrDBButtons.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/look/Panel.h"
#include "platform/ControlColors.h"
#include "framework/look/LookState.h"
#include "platform/dataset/MemTable.h"

#include <functional>
#include <memory>

namespace {

struct Family {
    const char* Name;
    // Returns a new button without a parent; the caller must own it or give it a parent.
    std::function<QPushButton*()> Make;
};

// The name goes into the failure trace, and the playback test also compares it with "plain", so
// renaming that entry would change what is expected there.
const Family Families[] = {
    {"nice", [] { return new TTavrDBNiceButton; }},
    {"touch", [] { return new TTavrDBTouchButton; }},
    {"glass", [] { return new TTavrDBGlassButton; }},
    {"plain", [] { return new TTavrDBButton; }},
};

// The data-button state every family shares.
TTavrDBButtonState* StateOf(QPushButton* Button) { return dynamic_cast<TTavrDBButtonState*>(Button); }

class DBButtonsTest : public ::testing::Test {
protected:
    DBButtonsTest()
    {
        Table.FieldDefs().Add(QStringLiteral("COD"), ftInteger);
        Table.CreateDataSet();
        Table.AppendRecord({1});
    }

    // Members are destroyed in reverse order: the source goes before the table it may still point
    // to, and the guard goes last.
    TStateGuard State{CoreState, LookState, ControlsState};
    TMemTable Table;
    TDataSource Source;
};

TEST_F(DBButtonsTest, EveryFamilyFollowsTheEditStateOfItsDataSource)
{
    for (const Family& f : Families) {
        for (bool inverted : {false, true}) {
            SCOPED_TRACE(std::string(f.Name) + (inverted ? " inverted" : ""));
            std::unique_ptr<QPushButton> button(f.Make());
            // StateOf yields null for a button without the shared state, so this stops the test
            // before the pointer is used.
            ASSERT_NE(StateOf(button.get()), nullptr);
            StateOf(button.get())->SetInvertDSState(inverted);
            StateOf(button.get())->SetDataSource(&Source);
            EXPECT_EQ(StateOf(button.get())->DataSource(), &Source);
            Source.SetDataSet(&Table); // browsing
            // A plain button is enabled while editing, an inverted one while browsing. With
            // inverted false the sequence below reads off, on, off, on, off; with true it is the
            // opposite.
            EXPECT_EQ(button->isEnabled(), inverted);
            Table.Edit();
            EXPECT_EQ(button->isEnabled(), !inverted);
            Table.Post();
            EXPECT_EQ(button->isEnabled(), inverted);
            Table.Insert();
            EXPECT_EQ(button->isEnabled(), !inverted);
            Table.Cancel();
            EXPECT_EQ(button->isEnabled(), inverted);
            // A data source that loses its dataset disables the button.
            Source.SetDataSet(nullptr);
            // Holds for both settings: inversion does not turn a missing dataset into an enabled
            // button. It also leaves the shared source empty for the next pass.
            EXPECT_FALSE(button->isEnabled());
        }
    }
}

TEST_F(DBButtonsTest, WithoutADataSourceTheButtonKeepsItsOwnState)
{
    for (const Family& f : Families) {
        for (const bool own : {true, false}) {
            SCOPED_TRACE(std::string(f.Name) + (own ? " enabled" : " disabled"));
            std::unique_ptr<QPushButton> button(f.Make());
            button->setEnabled(own);
            Table.Edit();
            EXPECT_EQ(button->isEnabled(), own);
            Table.Cancel();
            EXPECT_EQ(button->isEnabled(), own);
            // Inversion alone must not touch the enabled state when there is no source to follow.
            StateOf(button.get())->SetInvertDSState(true);
            EXPECT_EQ(button->isEnabled(), own);
        }
    }
}

TEST_F(DBButtonsTest, InversionChangedWhileEditingWaitsForTheNextStateChange)
{
    TTavrDBNiceButton save;
    save.SetDataSource(&Source);
    Source.SetDataSet(&Table);
    Table.Edit();
    ASSERT_TRUE(save.isEnabled());
    save.SetInvertDSState(true);
    // Inverted and editing would mean disabled, but the setter does not re-evaluate. After the
    // Post the button is enabled under the new rule too, so the next Edit is the first step that
    // shows the inversion.
    EXPECT_TRUE(save.isEnabled());
    Table.Post();
    EXPECT_TRUE(save.isEnabled()); // browsing, inverted
    Table.Edit();
    EXPECT_FALSE(save.isEnabled());
    Table.Cancel();
}

TEST_F(DBButtonsTest, TouchAndGlassButtonsAreColourButtons)
{
    TTavrDBTouchButton touch;
    TTavrDBGlassButton glass;
    TTavrDBNiceButton nice;
    EXPECT_TRUE(touch.IsColorButton);
    EXPECT_TRUE(glass.IsColorButton);
    EXPECT_EQ(touch.Prefix, QStringLiteral("ZQE_DBButt"));
    EXPECT_FALSE(touch.InvertDSState());
    EXPECT_EQ(nice.DataSource(), nullptr);
}

} // namespace

// While its form plays back a guided entry, a click colours the panel's data
// area and the button, and moves the panel on: green and the focus on Next
// for every family but the plain button, which keeps the click's colour.
// Outside playback the click colours nothing.
TEST_F(DBButtonsTest, AClickDuringPlaybackMovesTheGuidedEntryPanelOn)
{
    for (const Family& f : Families) {
        for (bool playing : {true, false}) {
            SCOPED_TRACE(std::string(f.Name) + (playing ? " playing" : " not playing"));
            TTavrDBEditForm form;
            form.ZQ_PlayMODE = playing;
            auto* panel = new TTavrAccelPanelFrm(&form);
            panel->show();
            QPushButton* button = f.Make();
            // The form now owns the button, as it does the panel, and deletes both at the end of
            // the pass.
            button->setParent(&form);
            SetControlColor(button, clBtnFace);
            form.show();
            int clicks = 0;
            // Holds the panel colour as seen from inside the click handler, since it has changed
            // again by the time click returns.
            TColor duringClick = clNone;
            // OnClick is declared in two unrelated places, so the handler is attached through
            // whichever class the button has. The static cast relies on each family that is not a
            // TTavrNiceButton being a TTavrButton.
            if (auto* nice = qobject_cast<TTavrNiceButton*>(button))
                nice->OnClick = [&](QObject*) { ++clicks, duringClick = panel->PData->Color(); };
            else
                static_cast<TTavrButton*>(button)->OnClick = [&](QObject*) { ++clicks, duringClick = panel->PData->Color(); };
            const TColor before = panel->PData->Color();
            // Runs the handlers before it returns, so the checks below need no event loop.
            button->click();
            EXPECT_EQ(clicks, 1);
            if (!playing) {
                EXPECT_EQ(panel->PData->Color(), before);
                EXPECT_EQ(ControlColor(button), clBtnFace);
                continue;
            }
            // The panel passes through two colours: this one while the handler runs, then the
            // highlight once the click is done. The button ends on the highlight too, except the
            // plain one, which stays at this first colour.
            EXPECT_EQ(duringClick, 13230052);
            EXPECT_EQ(panel->PData->Color(), TouchHighlightColor);
            const bool plain = std::string(f.Name) == "plain";
            EXPECT_EQ(ControlColor(button), plain ? TColor(13230052) : TouchHighlightColor);
            if (!plain) {
                EXPECT_EQ(panel->focusWidget(), panel->BNext);
            }
        }
    }
}
