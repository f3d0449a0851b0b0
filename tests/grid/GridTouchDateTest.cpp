// Touch entry of a date through the on-screen keyboard: the date chosen on
// the pad goes to its field and from there to the field the grid shows.
#include "GridTestSupport.h"
#include "support/ProgramFormats.h"
#include "support/StateGuard.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrAlphaKeys.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/look/TavrGlassButton.h"

#include <QTimer>
#include <gtest/gtest.h>

// Runs one touch entry on a live grid over a one-row in-memory table, first with the grid
// read-only and then writable. The keyboard is modal, so its answer is queued on a timer before
// the call that opens it, and a counter shared with that answer records each opening.
TEST(GridActions, ATouchedDateIsCopiedToItsShownField)
{
    TStateGuard state{CoreState, ControlsState};
    TProgramFormats formats;
    TMemTable table;
    table.FieldDefs().Add(QStringLiteral("D_AFIS"), ftDate);
    table.FieldDefs().Add(QStringLiteral("D"), ftDate);
    table.Open();
    // D_AFIS starts null and D filled, so the two can match at the end only if the entry wrote to
    // a field.
    table.AppendRecord({QVariant(), QDate(2024, 3, 5)});
    table.First();
    TDataSource source;
    source.SetDataSet(&table);
    // Declared after the table and source it reads, so it is destroyed before them.
    TTavrDBGrid grid;
    grid.resize(300, 120);
    grid.SetDataSource(&source);
    grid.show();
    int opened = 0;
    const auto answer = [&] {
        QTimer::singleShot(0, [&] {
            auto* keys = qobject_cast<TFrmAlphaKeys*>(QApplication::activeModalWidget());
            ASSERT_NE(keys, nullptr);
            ++opened;
            keys->Key(QStringLiteral("benter"))->Click();
            // If Enter left the keyboard open, cancelling ends its modal loop and lets the test go
            // on.
            if (keys->isVisible())
                keys->SetModalResult(mrCancel);
        });
    };
    // A read-only grid opens nothing.
    grid.SetReadOnly(true);
    grid.GetTouchScreen_DateTime(QStringLiteral("D_AFIS"), QStringLiteral("D"), false);
    EXPECT_EQ(opened, 0);
    grid.SetReadOnly(false);
    answer();
    grid.GetTouchScreen_DateTime(QStringLiteral("D_AFIS"), QStringLiteral("D"), false);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(table.State(), dsEdit);
    // Two null fields could also compare equal, so D must hold a value first.
    EXPECT_FALSE(table.FieldByName(QStringLiteral("D"))->IsNull());
    EXPECT_EQ(table.FieldByName(QStringLiteral("D_AFIS"))->AsDateTime(),
              table.FieldByName(QStringLiteral("D"))->AsDateTime());
}
