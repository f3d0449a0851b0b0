// What the grid's clicks and keys start beyond its cells: the record behind
// a code, the edit form's calculator strip, the on-screen keyboard, the find
// dialog, the recorder's lines, dates typed by the day and the drag
// auto-scroll.
#include "GridTestSupport.h"
#include "core/ManualClock.h"
#include "support/ProgramFormats.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrAlphaKeys.h"
#include "framework/controls/TavrControlTraits.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrPopupMenu.h"
#include "framework/core/TavrRecorder.h"
#include "framework/data/TavrDBDataModule.h"
#include "framework/forms/TavrForms.h"
#include "framework/data/DataState.h"
#include "framework/grid/GridState.h"
#include "framework/grid/TavrStringGrid.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrNetscapeToolbar.h"
#include "platform/grid/InplaceEdit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The articles grid on a form the recorder can name.
struct TActionsFixture {
    TStateGuard State{CoreState, ControlsState, GridState};
    TProgramFormats Formats;
    QWidget Form;
    std::unique_ptr<TMemTable> Table = Articles(Codes(20));
    TDataSource Source;
    TTavrDBGrid* Grid = new TTavrDBGrid(&Form);
    TActionsFixture()
    {
        Form.setObjectName(QStringLiteral("FrmArt"));
        Form.resize(440, 280);
        Grid->setObjectName(QStringLiteral("GridArticole"));
        Grid->setGeometry(0, 0, 420, 260);
        Source.SetDataSet(Table.get());
        Grid->SetDataSource(&Source);
        Form.show();
    }
    TTavrDBColumn* Col(const char* name) const { return Grid->GetColumnByFieldName(QString::fromLatin1(name)); }
    void Key(QWidget* target, int key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(target, &e);
    }
    void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, at, w->mapToGlobal(at), button, held, mods);
        QApplication::sendEvent(w, &e);
    }
    QPoint Cell(int dataCol, int dataRow) const
    {
        return Grid->CellRect(Grid->DataToRawColumn(dataCol), Grid->TitleOffset() + dataRow).center();
    }
    // The in-place editor open on a column of the current row.
    TInplaceEdit* Edit(const char* field)
    {
        Grid->SetOptions(Grid->Options() | dgEditing);
        Grid->SetSelectedIndex(Col(field)->Index());
        Grid->SetEditorMode(true);
        return Grid->InplaceEditor();
    }
    qint64 CurrentCode() const { return Table->FieldByName(QStringLiteral("COD"))->AsLargeInt(); }
};

// A data module that notes the records it is asked to show.
struct TShowingModule : TTavrDBModule {
    QStringList Shown;
    void ShowRecord(qint64 cod, const QString& fldName) override
    {
        Shown << QStringLiteral("%1:%2").arg(cod).arg(fldName);
    }
};

// The calculator strip as the input controls make it.
struct TStandInCalc : QWidget, ITavrCalculator {
    explicit TStandInCalc(QWidget* form) : QWidget(form), Bar(new TTavrNetscapeToolbar(this)) {}
    void SCAdd(double Tzi) override { Added << Tzi; }
    TTavrNetscapeToolbar* CalcPanel() const override { return Bar; }
    TTavrNetscapeToolbar* Bar;
    QList<double> Added;
};

// A grid over two objects' rows (CodObiect 77 and 78 and their DENOBIECT
// names), the cursor on the first or the last, with a popup menu of its own
// and the objects' module recording what it shows. Made after the test's
// state guard, which gives the module back.
struct TObjectRowsGrid {
    TMemTable Table;
    TDataSource Source;
    TTavrDBGrid Grid;
    QMenu Menu;
    TShowingModule Module;
    explicit TObjectRowsGrid(bool OnTheLast)
    {
        Table.FieldDefs().Add(QStringLiteral("CodObiect"), ftLargeint);
        Table.FieldDefs().Add(QStringLiteral("DENOBIECT"), ftString, 20);
        Table.Open();
        Table.AppendRecord({77, QStringLiteral("Masa rotunda")});
        Table.AppendRecord({78, QStringLiteral("Scaun")});
        if (OnTheLast)
            Table.Last();
        else
            Table.First();
        Source.SetDataSet(&Table);
        Grid.resize(300, 200);
        Grid.SetDataSource(&Source);
        Grid.show();
        Menu.addAction(QStringLiteral("Copiaza"));
        Grid.PopupMenu = &Menu;
        DataState.ObjectModule = &Module;
    }
};

} // namespace

TEST(GridActions, ARightClickOpensTheRecordBehindTheCode)
{
    TActionsFixture f;
    TShowingModule module;
    TDataSource connection;
    GridState.LookupSourceModule = [&](TDataSource* source) { return source == &connection ? &module : nullptr; };
    TTavrDBColumn* cod = f.Col("COD");
    cod->SetButtonStyle(cbsLookupOnly);
    cod->LookupSource = &connection;
    cod->SetLookupField(QStringLiteral("COD"));
    cod->SetLookupDisplay(QStringLiteral("DEN"));
    f.Table->SetRecNo(3);
    f.Mouse(f.Grid->viewport(), QEvent::MouseButtonPress, f.Cell(cod->Index(), 2), Qt::RightButton);
    EXPECT_EQ(module.Shown, QStringList{QStringLiteral("30:COD")});
    // The clicked row's code, not the current row's; the cursor stays.
    f.Mouse(f.Grid->viewport(), QEvent::MouseButtonPress, f.Cell(cod->Index(), 6), Qt::RightButton);
    EXPECT_EQ(module.Shown.last(), QStringLiteral("70:COD"));
    EXPECT_EQ(f.Table->RecNo(), 3);
    // Below the last row nothing is opened.
    f.Table->SetFilter(QStringLiteral("COD < 30"));
    f.Table->SetFiltered(true);
    f.Mouse(f.Grid->viewport(), QEvent::MouseButtonPress, f.Cell(cod->Index(), 5), Qt::RightButton);
    EXPECT_EQ(module.Shown.size(), 2);
    f.Table->SetFiltered(false);

    // Without a lookup field and display the pick list names the fields.
    cod->SetLookupField(QString());
    cod->PickList = {QStringLiteral("[ShowRecord]"), QStringLiteral("CodeField=COD"),
                     QStringLiteral("LookupField=CODART")};
    f.Table->SetRecNo(5);
    f.Mouse(f.Grid->viewport(), QEvent::MouseButtonPress, f.Cell(cod->Index(), 4), Qt::RightButton);
    EXPECT_EQ(module.Shown.last(), QStringLiteral("50:CODART"));
    f.Mouse(f.Grid->viewport(), QEvent::MouseButtonPress, f.Cell(cod->Index(), 0), Qt::RightButton);
    EXPECT_EQ(module.Shown.last(), QStringLiteral("10:CODART"));

    // Another source, a left button or configuration mode open nothing.
    const qsizetype shown = module.Shown.size();
    TDataSource other;
    cod->LookupSource = &other;
    f.Mouse(f.Grid->viewport(), QEvent::MouseButtonPress, f.Cell(cod->Index(), 1), Qt::RightButton);
    cod->LookupSource = &connection;
    f.Mouse(f.Grid->viewport(), QEvent::MouseButtonPress, f.Cell(cod->Index(), 1), Qt::LeftButton);
    EXPECT_EQ(module.Shown.size(), shown);
}

TEST(GridActions, AnObjectColumnOpensTheObjectWithoutThePopupMenu)
{
    TStateGuard state{CoreState, DataState, GridState};
    TObjectRowsGrid rows(false);
    TTavrDBGrid& grid = rows.Grid;
    TMemTable& table = rows.Table;
    QMenu& menu = rows.Menu;
    const TShowingModule& module = rows.Module;
    const int col = grid.GetColumnByFieldName(QStringLiteral("DENOBIECT"))->Index();
    const QPoint at = grid.CellRect(grid.DataToRawColumn(col), grid.TitleOffset() + 1).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, grid.viewport()->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &press);
    QContextMenuEvent context(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.viewport(), &context);
    // The object of the clicked row, while the cursor stays on the first.
    EXPECT_EQ(module.Shown, QStringList{QStringLiteral("78:CodObiect")});
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_FALSE(menu.isVisible());
    // The next right click elsewhere has its menu again.
    QApplication::sendEvent(grid.viewport(), &context);
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
    // Only a click's own menu is left out: after a middle press, which opens
    // the object too and is never followed by a menu event, the menu asked
    // for from the keyboard shows.
    QMouseEvent middle(QEvent::MouseButtonPress, at, grid.viewport()->mapToGlobal(at), Qt::MiddleButton,
                       Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &middle);
    EXPECT_EQ(module.Shown.size(), 2);
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, at, grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.viewport(), &keyboard);
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
}

// The same right click on the in-place editor's lookup button: the object
// of the current row opens, and no menu shows - neither the grid's nor the
// editor's own.
TEST(GridActions, ARightClickOnTheEditorsLookupButtonOpensTheObjectWithoutAMenu)
{
    TStateGuard state{CoreState, DataState, GridState};
    TObjectRowsGrid rows(true);
    TTavrDBGrid& grid = rows.Grid;
    QMenu& menu = rows.Menu;
    const TShowingModule& module = rows.Module;
    TTavrDBColumn* column = grid.GetColumnByFieldName(QStringLiteral("DENOBIECT"));
    column->SetButtonStyle(cbsLookupOnly);
    grid.SetOptions(grid.Options() | dgEditing);
    grid.SetSelectedIndex(column->Index());
    grid.SetEditorMode(true);
    TInplaceEdit* editor = grid.InplaceEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->EditStyle(), esEllipsis);
    const QPoint at = editor->ButtonRect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, editor->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(editor, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, editor->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(editor, &release);
    QContextMenuEvent context(QContextMenuEvent::Mouse, at, editor->mapToGlobal(at));
    QApplication::sendEvent(editor, &context);
    QWidget* popped = QApplication::activePopupWidget();
    if (popped)
        popped->close();
    EXPECT_EQ(module.Shown, QStringList{QStringLiteral("78:CodObiect")});
    EXPECT_EQ(popped, nullptr);
    EXPECT_FALSE(menu.isVisible());
    // Only that click's menu is left out: where no menu event follows the
    // press, the next menu asked for from the keyboard still shows.
    QApplication::sendEvent(editor, &press);
    QApplication::sendEvent(editor, &release);
    const QPoint inside(2, 2);
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, inside, editor->mapToGlobal(inside));
    QApplication::sendEvent(editor, &keyboard);
    popped = QApplication::activePopupWidget();
    EXPECT_NE(popped, nullptr);
    if (popped)
        popped->close();
}

TEST(GridActions, ADoubleClickedNumberGoesToTheFormsCalculator)
{
    TActionsFixture f;
    TTavrForm form;
    auto* calc = new TStandInCalc(&form);
    form.SComp = calc;
    f.Grid->EditForm = &form;
    QList<QString> seen;
    f.Grid->OnDataDblClick = [&](QObject*, int col, int row) { seen << QStringLiteral("%1,%2").arg(col).arg(row); };
    const int pret = f.Col("PRET")->Index();
    f.Table->SetRecNo(2);
    f.Grid->DataDblClick(pret, 1);
    EXPECT_EQ(calc->Added, QList<double>{3.0});
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("3"));
    EXPECT_TRUE(seen.isEmpty());
    // A text column, or a hidden calculator, goes to the grid's event.
    f.Grid->DataDblClick(f.Col("DEN")->Index(), 1);
    calc->Bar->SetHidden(true);
    f.Grid->DataDblClick(pret, 1);
    EXPECT_EQ(seen, (QList<QString>{QStringLiteral("1,1"), QStringLiteral("2,1")}));
    EXPECT_EQ(calc->Added.size(), 1);

    // Without an event the cell's text is copied.
    f.Grid->OnDataDblClick = nullptr;
    f.Grid->DataDblClick(f.Col("DEN")->Index(), 1);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Articol 2"));

    // The editor's double click hands the cell's number over as well.
    calc->Bar->SetHidden(false);
    f.Table->Edit();
    f.Table->FieldByName(QStringLiteral("PRET"))->SetAsFloat(1234.5);
    TInplaceEdit* editor = f.Edit("PRET");
    ASSERT_NE(editor, nullptr);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPoint(5, 5), editor->mapToGlobal(QPoint(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &dbl);
    EXPECT_EQ(calc->Added.last(), 1234.5);
}

TEST(GridActions, DatesTypedByTheDayTakeTheWorkingMonthAndYear)
{
    TActionsFixture f;
    QuietAnswers = true;
    ControlsState.WorkingYear = 2025;
    ControlsState.WorkingMonth = 7;
    TTavrDBColumn* d = f.Col("D");
    d->DefaultMonthYear = true;
    TInplaceEdit* editor = f.Edit("D");
    ASSERT_NE(editor, nullptr);
    editor->clear();
    f.Key(editor, Qt::Key_0, QStringLiteral("0"));
    f.Key(editor, Qt::Key_5, QStringLiteral("5"));
    f.Key(editor, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(f.Table->FieldByName(QStringLiteral("D"))->AsDateTime().date(), QDate(2025, 7, 5));

    // A locked month and year take keys only at the day.
    d->MonthYearReadOnly = true;
    editor = f.Edit("D");
    editor->setText(QStringLiteral("05.07.2025"));
    editor->setCursorPosition(4);
    f.Key(editor, Qt::Key_9, QStringLiteral("9"));
    EXPECT_EQ(editor->text(), QStringLiteral("05.07.2025"));
    editor->setCursorPosition(1);
    f.Key(editor, Qt::Key_9, QStringLiteral("9"));
    EXPECT_EQ(editor->text(), QStringLiteral("095.07.2025"));
    // Moving about stays possible.
    editor->setCursorPosition(4);
    f.Key(editor, Qt::Key_Left);
    EXPECT_EQ(editor->cursorPosition(), 3);
}

TEST(GridActions, KeysAreRecordedAsOneLinePerStep)
{
    TActionsFixture f;
    QPlainTextEdit memo;
    RecorderOn = true;
    WizOutputMemo = &memo;
    f.Grid->setToolTip(QStringLiteral("Lista & articole#"));
    f.Grid->setFocus();
    f.Key(f.Grid, Qt::Key_Down);
    f.Key(f.Grid, Qt::Key_Down);
    f.Key(f.Grid, Qt::Key_End, QString(), Qt::ShiftModifier);
    EXPECT_TRUE(memo.toPlainText().isEmpty());
    f.Grid->AddWiz();
    EXPECT_EQ(
        memo.toPlainText(),
        QStringLiteral("  ExecuteForm(Aliases.ZQE.FrmArt,'GridArticole', '[Down][Down]![End]', 'Lista  articole');"));
    EXPECT_TRUE(f.Grid->KeysBuffer.isEmpty());
    // Nothing typed, nothing written; recording off only empties the buffer.
    f.Grid->AddWiz();
    EXPECT_EQ(memo.toPlainText().count(QLatin1Char('\n')), 0);
    RecorderOn = false;
    f.Key(f.Grid, Qt::Key_Up);
    f.Grid->AddWiz();
    EXPECT_TRUE(f.Grid->KeysBuffer.isEmpty());
    EXPECT_EQ(memo.toPlainText().count(QLatin1Char('\n')), 0);

    // The filter row writes its own line when the focus leaves it.
    RecorderOn = true;
    auto* row = new TTavrStringGrid(&f.Form);
    row->setObjectName(QStringLiteral("FiltruArticole"));
    row->setGeometry(0, 262, 420, 18);
    row->show();
    f.Grid->FilterRow().UseFilter = true;
    f.Grid->FilterRow().SetFilterGrid(row);
    f.Grid->FilterRow().InitFilter();
    QApplication::setActiveWindow(&f.Form);
    row->setFocus();
    row->SetCol(f.Grid->FilterRow().FilterCellOf(f.Col("DEN")->Index()));
    row->SetEditorMode(true);
    f.Key(row->InplaceEditor(), Qt::Key_A, QStringLiteral("a"));
    f.Key(row->InplaceEditor(), Qt::Key_B, QStringLiteral("b"));
    f.Grid->setFocus();
    const QStringList lines = memo.toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], QStringLiteral("  ExecuteForm(Aliases.ZQE.FrmArt,'FiltruArticole', 'ab', 'Lista  articole');"));
}

TEST(GridActions, F4OpensTheFindDialogAndF5MovesToTheNextColumn)
{
    TActionsFixture f;
    QStringList calls;
    ControlsState.FindTextExecuteGrid = [&](QWidget* grid, QWidget* parent, const QString&) {
        calls << QStringLiteral("find %1 %2").arg(grid == f.Grid).arg(parent == &f.Form);
    };
    ControlsState.FindGridNext = [&](QWidget*) { calls << QStringLiteral("next %1").arg(f.Grid->FindedColumn()); };
    f.Key(f.Grid, Qt::Key_F4);
    f.Key(f.Grid, Qt::Key_F5);
    f.Grid->SetFindedColumn(f.Grid->Columns().Count() - 1);
    f.Key(f.Grid, Qt::Key_F5);
    f.Grid->SetFindedColumn(-1);
    // From the editor too.
    TInplaceEdit* editor = f.Edit("DEN");
    ASSERT_NE(editor, nullptr);
    f.Key(editor, Qt::Key_F5);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("find 1 1"), QStringLiteral("next 1"), QStringLiteral("next 0"),
                                  QStringLiteral("next 0")}));
}

TEST(GridActions, ATouchOnACellTypesItThroughTheOnScreenKeyboard)
{
    TActionsFixture f;
    TouchScreenMode = true;
    const TColor color = f.Grid->Color();
    TColor whileOpen = 0, cellWhileOpen = 0;
    QTimer::singleShot(0, [&] {
        auto* keys = qobject_cast<TFrmAlphaKeys*>(QApplication::activeModalWidget());
        ASSERT_NE(keys, nullptr);
        whileOpen = f.Grid->Color();
        cellWhileOpen = FromQColor(f.Grid->InplaceEditor()->palette().color(QPalette::Base));
        // The grid in its touch colour, the keyboard beside it.
        const QImage form = f.Form.grab().toImage(), pad = keys->grab().toImage();
        QImage shot(form.width() + pad.width(), qMax(form.height(), pad.height()), QImage::Format_ARGB32);
        shot.fill(Qt::white);
        QPainter p(&shot);
        p.drawImage(0, 0, form);
        p.drawImage(form.width(), 0, pad);
        p.end();
        shot.save(ArtifactFile(QStringLiteral("grid_touch.png")));
        for (const char* k : {"bx", "by", "benter"})
            if (TTavrGlassButton* key = keys->Key(QString::fromLatin1(k)))
                key->Click();
        if (keys->isVisible())
            keys->SetModalResult(mrCancel);
    });
    TInplaceEdit* editor = f.Edit("DEN");
    ASSERT_NE(editor, nullptr);
    f.Mouse(editor, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    f.Mouse(editor, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton);
    EXPECT_EQ(whileOpen, TouchHighlightColor);
    EXPECT_EQ(cellWhileOpen, TouchHighlightColor);
    EXPECT_NE(FromQColor(editor->palette().color(QPalette::Base)), TouchHighlightColor);
    EXPECT_EQ(f.Grid->Color(), color);
    EXPECT_TRUE(
        f.Table->FieldByName(QStringLiteral("DEN"))->AsString().endsWith(QStringLiteral("xy"), Qt::CaseInsensitive));

    // A column kept from touch entry opens nothing.
    f.Col("PRET")->NotTouchMode = true;
    editor = f.Edit("PRET");
    f.Mouse(editor, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    f.Mouse(editor, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(GridActions, DraggingOutOfARowSelectGridScrollsItOnTheClock)
{
    TActionsFixture f;
    auto clock = std::make_shared<TManualClock>();
    CoreState.TimerClock = clock;
    f.Grid->SetOptions(f.Grid->Options() | dgRowSelect);
    QWidget* view = f.Grid->viewport();
    f.Mouse(view, QEvent::MouseButtonPress, f.Cell(1, 0), Qt::LeftButton);
    EXPECT_EQ(clock->Running(), 1);
    const int page = f.Grid->VisibleRowCount();
    ASSERT_GT(page, 2);
    // Below the grid: a page every 50 ms.
    f.Mouse(view, QEvent::MouseMove, QPoint(50, view->height() + 30), Qt::LeftButton);
    const int afterMove = f.Table->RecNo();
    clock->Advance(49);
    EXPECT_EQ(f.Table->RecNo(), afterMove);
    clock->Advance(1);
    EXPECT_EQ(f.Table->RecNo(), qMin(afterMove + page, 20));
    clock->Advance(200);
    EXPECT_EQ(f.Table->RecNo(), 20);
    // Above the rows, inside the grid: one row at a time.
    f.Mouse(view, QEvent::MouseMove, QPoint(50, 2), Qt::LeftButton);
    const int top = f.Table->RecNo();
    clock->Advance(100);
    EXPECT_EQ(f.Table->RecNo(), top - 2);
    // The release stops it.
    f.Mouse(view, QEvent::MouseButtonRelease, QPoint(50, 2), Qt::LeftButton);
    EXPECT_EQ(clock->Running(), 0);
    clock->Advance(500);
    EXPECT_EQ(f.Table->RecNo(), top - 2);

    // Losing the grid stops it too; a grid not in row-select mode never starts.
    const QPoint middle(50, view->height() / 2);
    f.Mouse(view, QEvent::MouseButtonPress, middle, Qt::LeftButton);
    EXPECT_EQ(clock->Running(), 1);
    f.Grid->hide();
    EXPECT_EQ(clock->Running(), 0);
    f.Grid->show();
    f.Grid->SetOptions(f.Grid->Options() & ~dgRowSelect);
    f.Mouse(view, QEvent::MouseButtonPress, middle, Qt::LeftButton);
    EXPECT_EQ(clock->Running(), 0);
}

TEST(GridActions, ALookupColumnReadsAndPicksThroughItsSource)
{
    TActionsFixture f;
    QuietAnswers = true;
    // The source's view: codes 10.. with their names.
    TMemTable names;
    names.FieldDefs().Add(QStringLiteral("COD"), ftLargeint);
    names.FieldDefs().Add(QStringLiteral("NUME"), ftString, 20);
    names.Open();
    names.AppendRecord({10, QStringLiteral("Masa rotunda")});
    names.AppendRecord({20, QStringLiteral("Scaun")});
    names.First();
    TDataSource connection;
    connection.SetDataSet(&names);
    TTavrDBColumn* cod = f.Col("COD");
    cod->SetButtonStyle(cbsLookupOnly);
    cod->LookupSource = &connection;
    cod->SetLookupField(QStringLiteral("COD"));
    cod->SetLookupDisplay(QStringLiteral("NUME"));
    ASSERT_TRUE(cod->IsLookupBtn());
    f.Table->SetRecNo(2);
    EXPECT_EQ(cod->CellText(), QStringLiteral("Scaun"));
    EXPECT_EQ(names.RecNo(), 1); // painting leaves the shared view where it was
    f.Table->SetRecNo(3);
    EXPECT_EQ(cod->CellText(), CodInexistent + QStringLiteral("30"));

    // The cell button picks a code and writes it to the field.
    qint64 offered = -1;
    GridState.LookupSourceChoose = [&](TTavrDBColumn* column, QWidget* control, qint64& key) {
        EXPECT_EQ(column, cod);
        offered = key;
        key = 10;
        return true;
    };
    f.Grid->SetOptions(f.Grid->Options() | dgEditing);
    f.Grid->SetSelectedIndex(cod->Index());
    f.Grid->EditButtonClick();
    EXPECT_EQ(offered, 30);
    EXPECT_EQ(f.Table->State(), dsEdit);
    EXPECT_EQ(f.CurrentCode(), 10);
    EXPECT_EQ(cod->CellText(), QStringLiteral("Masa rotunda"));

    // Nothing chosen leaves the field as it was.
    GridState.LookupSourceChoose = [](TTavrDBColumn*, QWidget*, qint64&) { return false; };
    f.Grid->EditButtonClick();
    EXPECT_EQ(f.CurrentCode(), 10);
}

TEST(GridActions, APickFromTheListIsRecordedAsItsKeys)
{
    TActionsFixture f;
    QPlainTextEdit memo;
    RecorderOn = true;
    WizOutputMemo = &memo;
    TTavrDBColumn* den = f.Col("DEN");
    den->SetButtonStyle(cbsComboEdit);
    den->PickList = {QStringLiteral("Masa"), QStringLiteral("Scaun"), QStringLiteral("Dulap")};
    TInplaceEdit* editor = f.Edit("DEN");
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->EditStyle(), esPickList);
    editor->DropDown();
    ASSERT_TRUE(editor->ListVisible());
    editor->SetItemIndex(2);
    editor->CloseUp(true);
    EXPECT_EQ(editor->text(), QStringLiteral("Dulap"));
    EXPECT_EQ(f.Grid->KeysBuffer, QStringLiteral("[Home][Down][Down][Enter]"));
}
