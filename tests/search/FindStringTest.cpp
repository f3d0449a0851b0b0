// The find dialog over texts in rows, reached from a pick-list through the
// hooks the search layer's start-up installs: the second column searched
// row by row, the repeat, the end mark and the way back to the first row.
#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrListDialogFrm.h"
#include "framework/controls/TavrListDlg.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/search/SearchStartup.h"
#include "framework/search/SearchState.h"
#include "framework/search/TavrFindText.h"
#include "platform/grid/StringGrids.h"
#include "support/StateGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

void Key(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

} // namespace

TEST(FindString, APickListSearchesItsTextsThroughF4AndF5)
{
    TStateGuard state{SearchState, ControlsState};
    InitSearchUnit();
    TTavrListDlg dlg;
    for (const char* t : {"Arad", "Brasov", "Bistrita", "Cluj"})
        dlg.Add(QString::fromLatin1(t), nullptr);
    QList<int> rows;
    bool end = false;
    dlg.OnBeforeShowDlg = [&](TTavrListDlg* d) {
        QTimer::singleShot(0, d, [&, d] {
            TTavrListDialogFrm* form = d->DlgForm();
            Key(form->Grid, Qt::Key_F4);
            TFrmFindText* find = TFrmFindText::Instance();
            ASSERT_NE(find, nullptr);
            EXPECT_TRUE(find->isVisible());
            find->SetSearchText(QStringLiteral("b"));
            find->bFindClick(); // from the current row 0: Brasov
            rows << form->Grid->Row();
            Key(form->Grid, Qt::Key_F5); // the repeat: Bistrita
            rows << form->Grid->Row();
            Key(form->Grid, Qt::Key_F5); // none after it
            rows << form->Grid->Row();
            end = find->EndReached();
            find->bHomeClick();
            rows << form->Grid->Row();
            find->hide();
            form->SetModalResult(mrCancel);
        });
    };
    dlg.Execute(nullptr);
    EXPECT_EQ(rows, (QList<int>{1, 2, 2, 0}));
    EXPECT_TRUE(end);
}

TEST(FindString, ThePlatformsStringGridIsSearchedInItsSecondColumn)
{
    TStateGuard state{SearchState};
    TStringGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(3);
    grid.SetCells(0, 1, QStringLiteral("ZZZ"));
    grid.SetCells(1, 1, QStringLiteral("unu"));
    grid.SetCells(1, 2, QStringLiteral("zzz doi"));
    TFrmFindText::ExecuteString(nullptr, &grid, QString());
    TFrmFindText* find = TFrmFindText::Instance();
    ASSERT_NE(find, nullptr);
    find->SetSearchText(QStringLiteral("zz"));
    find->bFindClick(); // the first column's ZZZ does not count
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_FALSE(find->EndReached());
    find->hide();
}
