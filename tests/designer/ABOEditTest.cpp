// The board's collection editor: nothing without a file, OK writes the
// table back, a cancel keeps file and board, the flag and colour fields'
// edit button, and the rows leading the board's selection.
#include "designer/ActionBoardSupport.h"

#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/designer/TavrABOEdit.h"
#include "framework/designer/TavrGraphTools.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/grid/TavrDBGridFilter.h"
#include "framework/look/TavrGlassButton.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "platform/grid/InplaceEdit.h"

#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
struct ABOEditTest : BoardTest {
    ABOEditTest()
    {
        InteractiveMode = true;
        QuietAnswers = true;
        for (int i = 0; i < 3; ++i) {
            TTavrGraph* t = AddTile({20 + 150 * i, 100, 120, 60});
            t->IndexLocal = i + 1;
            t->is3D = i > 0; // the first row's flag is stored empty
            t->SetText(QStringLiteral("Tile %1").arg(i + 1));
        }
        Board->SaveIcons(aboLocal, Board->LocalName, true);
    }
    // Runs the editor on the scratch file; Act works on the shown form.
    int Run(const std::function<void(TTavrABOEditFrm&)>& Act)
    {
        QTimer::singleShot(0, [Act] {
            auto* form = qobject_cast<TTavrABOEditFrm*>(QApplication::activeModalWidget());
            if (!form)
                return;
            Act(*form);
            // A failed assertion in Act leaves the editor open: closed, the
            // test ends with the failure instead of waiting on the editor.
            if (::testing::Test::HasFatalFailure())
                form->close();
        });
        return TTavrABOEditFrm::Execute(Board.get(), Board->LocalName);
    }
    int Rows()
    {
        TMemTable t;
        t.LoadFromFile(Board->LocalName);
        return t.RecordCount();
    }
};
} // namespace

TEST_F(ABOEditTest, NoFileNoEditor)
{
    EXPECT_EQ(TTavrABOEditFrm::Execute(Board.get(), QStringLiteral("/nonexistent/none.ABO_")), 0);
}

TEST_F(ABOEditTest, OkWritesTheTableBackACancelKeepsTheFile)
{
    const QByteArray before = [&] {
        QFile f(Board->LocalName);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_EQ(Run([](TTavrABOEditFrm& f) {
                  f.BDelClick();
                  EXPECT_TRUE(f.Modificat);
                  f.BClose->click(); // asked, and "Da" leaves the changes
              }),
              2);
    QFile f(Board->LocalName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(Board->IconsColl.size(), 3);

    EXPECT_EQ(Run([](TTavrABOEditFrm& f) {
                  f.BDelClick();
                  f.BOkClick();
              }),
              1);
    EXPECT_EQ(Rows(), 2);
}

TEST_F(ABOEditTest, TheFlagButtonSwitchesAndTheRowsSelectTheirTiles)
{
    Run([this](TTavrABOEditFrm& f) {
        f.grab().save(ArtifactFile(QStringLiteral("actionboard_collection.png")));
        // Every column title whole.
        const QFontMetrics titles(f.Grid->TitleFont);
        for (int i = 0; i < f.Grid->Columns().Count(); ++i) {
            TColumn* c = f.Grid->Column(i);
            EXPECT_GE(c->Width(), titles.horizontalAdvance(c->Title()->Caption()))
                << c->Title()->Caption().toStdString();
        }
        f.Grid->SetSelectedIndex(13); // Is3D
        ASSERT_EQ(f.Grid->SelectedField()->FieldName(), "Is3D");
        f.CD->First();
        EXPECT_TRUE(f.Grid->SelectedField()->IsNull());
        // The cell's own button, clicked as a user does.
        const auto pressButton = [&f] {
            f.Grid->ShowEditor();
            TInplaceEdit* editor = f.Grid->InplaceEditor();
            ASSERT_NE(editor, nullptr);
            ASSERT_FALSE(editor->ButtonRect().isEmpty());
            Input::Click(editor, Qt::LeftButton, editor->ButtonRect().center());
        };
        pressButton();
        EXPECT_EQ(f.CD->FieldByName("Is3D")->AsInteger(), 1);
        pressButton();
        EXPECT_EQ(f.CD->FieldByName("Is3D")->AsInteger(), 0);
        f.CD->Next();
        EXPECT_TRUE(Board->IconsColl[1]->Selectat());
        f.CD->Next();
        EXPECT_FALSE(Board->IconsColl[1]->Selectat());
        EXPECT_TRUE(Board->IconsColl[2]->Selectat());
        f.BOkClick();
    });
}

TEST_F(ABOEditTest, ApplyReloadsTheBoardAndKeepsTheEditorOpen)
{
    Run([this](TTavrABOEditFrm& f) {
        f.CD->First();
        f.BDelClick();
        f.BApplyClick();
        EXPECT_EQ(Board->IconsColl.size(), 2);
        EXPECT_TRUE(f.isVisible());
        f.BOkClick();
    });
}

// OK while a filter of the grid hides rows still writes every row back.
TEST_F(ABOEditTest, OkWithAFilterHidingRowsWritesEveryRow)
{
    EXPECT_EQ(Run([](TTavrABOEditFrm& f) {
                  ASSERT_NE(f.GFilter, nullptr);
                  f.Grid->FilterRow().SetFilterByFieldName(QStringLiteral("Text"), QStringLiteral("Tile 2"), false);
                  int shown = 0;
                  for (f.CD->First(); !f.CD->Eof(); f.CD->Next())
                      ++shown;
                  EXPECT_EQ(shown, 1) << "the filter hides two rows";
                  f.BOkClick();
              }),
              1);
    EXPECT_EQ(Rows(), 3);
}
