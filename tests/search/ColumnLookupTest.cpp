// A grid column whose codes come from a data connection: the cell shows the
// view's text of the code, and the cell button picks another row through the
// view's search form.
#include "core/ScriptedAnswers.h"
#include "data/DocTestSupport.h"
#include "support/StateGuard.h"

#include "framework/controls/ControlsState.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrDBDataModule.h"
#include "framework/data/TavrUserRights.h"
#include "framework/grid/GridState.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/grid/TavrDBSearchGrids.h"
#include "framework/search/SearchStartup.h"
#include "framework/search/SearchState.h"
#include "framework/search/TavrDBDataConnection.h"
#include "framework/search/TavrDBDataView.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "framework/search/TavrSearchForm.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include "DocsViewSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Drives a one-row grid whose only column is tied to a data connection over the ERP test
// documents. The fixture feeds Rows to the grid through Source, then tells the column where to
// look a code up and which text to show. Each test queues a zero-delay timer before pressing the
// cell button: the timer's body works the search form while the button call is still running, and
// the checks after the call rely on what it left in locals. The view behind the cell text and the
// one behind the form are the same dataset, so moving one moves the other.
QString S(const char* text) { return QString::fromUtf8(text); }

class ColumnLookupTest : public DocsViewTest {
protected:
    void SetUp() override
    {
        DocsViewTest::SetUp();
        // A skip in the base SetUp leaves only that function, so it is tested again here before
        // Info is touched.
        if (IsSkipped())
            return;
        InitSearchUnit();
        Info->EditMode = {};
        Connection = std::make_unique<TTavrDBDataConnection>();
        Connection->SetDataSet(Info->GetView(11));
        // The grid's rows: a document code each.
        Rows.FieldDefs().Add(S("CODDOC"), ftLargeint);
        Rows.Open();
        Rows.AppendRecord({1});
        Rows.First();
        Source.SetDataSet(&Rows);
        Grid.resize(400, 200);
        Grid.SetDataSource(&Source);
        Grid.show();
        // The test adds no column itself: this one stands for the single field of Rows, so it can
        // be fetched only once the grid has its source.
        Column = Grid.Column(0);
        Column->SetButtonStyle(cbsLookupOnly);
        Column->LookupSource = Connection.get();
        // The cell's code is matched against the view's CODDOC, and OBS of the row found is what
        // CellText gives.
        Column->SetLookupField(S("CODDOC"));
        Column->SetLookupDisplay(S("OBS"));
    }
    // The connection goes before the base fixture does, because its view was built from Info.
    // After a skip it is still null and the reset does nothing.
    void TearDown() override
    {
        Grid.SetDataSource(nullptr);
        Connection.reset();
        DocsViewTest::TearDown();
    }
    // Declared first, hence destroyed last, after the grid, the source and the rows.
    TStateGuard State{CoreState, DataState, SearchState, ControlsState, GridState};
    std::unique_ptr<TTavrDBDataConnection> Connection;
    TMemTable Rows;
    TDataSource Source;
    TTavrDBGrid Grid;
    TTavrDBColumn* Column = nullptr;
};

} // namespace

TEST_F(ColumnLookupTest, TheCellButtonPicksARowOfTheConnectionsView)
{
    TDataSet* view = Connection->DataSet();
    ASSERT_NE(view, nullptr);
    view->Open();
    // With a single row the pick could not be told from the code the cell started with.
    ASSERT_GE(view->RecordCount(), 2);
    view->First();
    const QString firstText = view->FieldByName(S("obs"))->AsString();
    view->Next();
    const qint64 second = view->FieldByName(S("coddoc"))->AsLargeInt();
    const QString secondText = view->FieldByName(S("obs"))->AsString();
    view->First();
    Rows.Edit();
    Rows.FieldByName(S("CODDOC"))->SetAsLargeInt(view->FieldByName(S("coddoc"))->AsLargeInt());
    Rows.Post();
    EXPECT_EQ(Column->CellText(), firstText);

    // The search form opens on the cell's code; Enter on another row chooses it.
    TTavrDBDataViewProps* props = Connection->Props();
    ASSERT_NE(props, nullptr);
    qint64 offered = 0;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TTavrSForm*>(props->SearchForm());
        ASSERT_NE(form, nullptr);
        offered = view->FieldByName(S("coddoc"))->AsLargeInt();
        view->Next();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(form->Grid, &enter);
        // Closes the form if Enter did not, so that EditButtonClick can return.
        if (form->isVisible())
            form->BCloseClick();
    });
    Grid.SetOptions(Grid.Options() | dgEditing);
    Grid.SetSelectedIndex(0);
    Grid.EditButtonClick();
    // The form did not already stand on the second row, so the code found in the cell came from
    // the move and the Enter.
    EXPECT_NE(offered, second);
    EXPECT_EQ(Rows.FieldByName(S("CODDOC"))->AsLargeInt(), second);
    EXPECT_EQ(Column->CellText(), secondText);
}

// While the list is open, AfterChoose holds a handler that writes the cell and then calls the
// view's own one; the test calls it both through Enter and directly.
TEST_F(ColumnLookupTest, AListOfSeveralChoicesWritesEachChosenRowBeforeTheViewsHandler)
{
    TDataSet* view = Connection->DataSet();
    ASSERT_NE(view, nullptr);
    view->Open();
    ASSERT_GE(view->RecordCount(), 3);
    QList<qint64> codes;
    for (view->First(); !view->Eof() && codes.size() < 3; view->Next())
        codes << view->FieldByName(S("coddoc"))->AsLargeInt();
    view->First();
    TField* cell = Rows.FieldByName(S("CODDOC"));
    TTavrDBDataViewProps* props = Connection->Props();
    ASSERT_NE(props, nullptr);
    props->MultiSelect = true;
    // The view's own handler notes each row it is handed and what the cell held then.
    QList<qint64> handed, written;
    props->AfterChoose = [&](QObject*) {
        handed << view->FieldByName(S("coddoc"))->AsLargeInt();
        written << cell->AsLargeInt();
    };
    bool stayedOpen = false, refused = false;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TTavrSForm*>(props->SearchForm());
        ASSERT_NE(form, nullptr);
        // Enter chooses a row and the list stays open for the next.
        view->Locate(S("coddoc"), codes[1]);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(form->Grid, &enter);
        stayedOpen = form->isVisible();
        // A row the cell refuses still reaches the view's handler.
        view->Locate(S("coddoc"), codes[2]);
        cell->OnValidate = [](TField*) { DatabaseError(S("refuzat")); };
        try {
            // Called directly rather than through Enter, so that the refusal is caught here and
            // does not travel through Qt's event delivery.
            props->AfterChoose(view);
        } catch (const EDatabaseError&) {
            refused = true;
        }
        // Lifted before the form closes, so the refusal covers just the one write.
        cell->OnValidate = nullptr;
        form->BCloseClick();
    });
    Grid.SetOptions(Grid.Options() | dgEditing);
    Grid.SetSelectedIndex(0);
    Grid.EditButtonClick();
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(refused);
    EXPECT_EQ(handed, (QList<qint64>{codes[1], codes[2]}));
    // The cell already held codes[1] when the view's handler ran, so the write comes first.
    // value(0) gives 0 instead of failing on an empty list.
    EXPECT_EQ(written.value(0), codes[1]);
    EXPECT_EQ(cell->AsLargeInt(), codes[1]);
    // Afterwards the view has its own handler again.
    ASSERT_TRUE(props->AfterChoose);
    // handed grows from 2 to 3 while the cell keeps codes[1]: this call reaches the view's handler
    // without writing the cell.
    props->AfterChoose(view);
    EXPECT_EQ(handed.size(), 3);
    EXPECT_EQ(cell->AsLargeInt(), codes[1]);
}
