// The controls a stored design may add, as the start-up hands them to the
// form framework.
#include "ControlsTestSupport.h"
#include "framework/controls/ControlsStartup.h"
#include "framework/controls/TavrDesignControls.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/data/DataState.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrFormDesign.h"
#include "framework/look/LookState.h"

#include <memory>

namespace {

// Checks the factory that turns a design's kind number into a widget, first through the hook that
// the start-up installs in FormsState, then by calling MakeDesignControl directly. The first test
// walks a table of kinds and expects either a null result or a widget of the named class on the
// given parent. The second shows that a tab sheet also registers itself as a page.
TEST(DesignControls, EveryKindOfThisLayerIsMadeOnItsParent)
{
    TStateGuard state{CoreState, DataState, LookState, FormsState, ControlsState};
    InitControlsUnit();
    ASSERT_TRUE(FormsState.DesignControlMaker);
    // Kinds with nullptr must be refused with a null result, as must the numbers -1 and
    // DesignTipCount.
    const struct {
        int Tip;
        const char* Class; // nullptr: not made here
    } cases[] = {
        {dtForm, nullptr},
        {dtPaintedPanel, "TTavrPaintedPanel"},
        {dtActiveLabel, "TTavrActiveLabel"},
        {dtDBLookup, nullptr},
        {dtActiveEdit, "TTavrActiveEdit"},
        {dtDBActiveEdit, nullptr},
        {dtGlassButton, "TTavrGlassButton"},
        {dtTouchButton, "TTavrTouchButton"},
        {dtNiceButton, "TTavrNiceButton"},
        {dtButton, "TTavrButton"},
        {dtDBGlassButton, "TTavrDBGlassButton"},
        {dtDBTouchButton, "TTavrDBTouchButton"},
        {dtDBNiceButton, "TTavrDBNiceButton"},
        {dtDBButton, "TTavrDBButton"},
        {dtRadioGroup, "TTavrCustomRadioGroup"},
        {dtActiveCheckBox, "TTavrCustomCheckBox"},
        {dtActiveCombo, "TTavrActiveCombo"},
        {dtActiveMemo, "TTavrActiveMemo"},
        {dtTabCtrl32, "TTavrTabCtrl32"},
        {dtDBGrid, nullptr},
        {dtTabSheet, "TTavrTabSheet"},
        {DesignTipCount, nullptr},
        {-1, nullptr},
    };
    QWidget parent;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Tip);
        // The widget dies at the end of each pass, before its parent, and Qt then drops it from
        // the parent's children, so nothing is deleted twice.
        std::unique_ptr<QWidget> w(FormsState.DesignControlMaker(c.Tip, &parent));
        if (!c.Class) {
            EXPECT_EQ(w, nullptr);
            continue;
        }
        ASSERT_NE(w, nullptr);
        // The match is exact: a widget of a base class would fail.
        EXPECT_STREQ(w->metaObject()->className(), c.Class);
        EXPECT_EQ(w->parentWidget(), &parent);
    }
}

TEST(DesignControls, ASheetMadeOnATabControlIsOneOfItsPages)
{
    // Declared before tabs so that it is destroyed after it; otherwise it would delete a child
    // living on the stack.
    QWidget form;
    TTavrTabCtrl32 tabs(&form);
    QWidget* sheet = MakeDesignControl(dtTabSheet, &tabs);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(tabs.PageCount(), 1);
    EXPECT_EQ(tabs.Page(0), sheet);
}

} // namespace
