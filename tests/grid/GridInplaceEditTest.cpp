// The cell editor by the column's button style: lookup-only and combo-only
// cells take no typing and choose through their keys, a plain cell hands
// the caret keys to the grid while its whole text is selected, and hosts
// may paint over the editor.
#include "GridTestSupport.h"
#include "data/DocTestSupport.h"
#include "support/ItemClicks.h"
#include "support/ProgramFormats.h"
#include "support/StateGuard.h"

#include "framework/controls/ControlsState.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrColors.h"
#include "framework/grid/GridState.h"
#include "framework/grid/TavrDBGridInplaceEdit.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/PlatformState.h"
#include "platform/dataset/DataSource.h"
#include "platform/grid/InplaceEdit.h"

#include <QClipboard>
#include <QListWidget>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

struct TEditFixture : TGridFixture {
    TStateGuard State{CoreState, ControlsState, GridState};
    TProgramFormats Formats;
    TEditFixture() : TGridFixture(Codes(5), {520, 240}) { Grid.SetOptions(Grid.Options() | dgEditing); }
    TTavrDBGridInplaceEdit* Edit(const char* field)
    {
        Grid.SetSelectedIndex(Col(field)->Index());
        Grid.SetEditorMode(true);
        return qobject_cast<TTavrDBGridInplaceEdit*>(Grid.InplaceEditor());
    }
    void Press(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
    {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(w, &e);
    }
    QString Den() const { return Table->FieldByName(QStringLiteral("DEN"))->AsString(); }
    // The editor of DEN as a combo-only cell of three items.
    TTavrDBGridInplaceEdit* ComboOnlyDen()
    {
        TTavrDBColumn* den = Col("DEN");
        den->SetButtonStyle(cbsComboOnly);
        den->PickList = {QStringLiteral("Masa"), QStringLiteral("Scaun"), QStringLiteral("Dulap")};
        return Edit("DEN");
    }
};

} // namespace

TEST(GridInplaceEdit, LookupOnlyAndComboOnlyCellsTakeNoTyping)
{
    for (const TTavrDBColumnButtonStyle style : {cbsLookupOnly, cbsComboOnly}) {
        TEditFixture f;
        f.Col("DEN")->SetButtonStyle(style);
        f.Col("DEN")->PickList = {QStringLiteral("Masa"), QStringLiteral("Scaun")};
        TTavrDBGridInplaceEdit* editor = f.Edit("DEN");
        ASSERT_NE(editor, nullptr) << style;
        EXPECT_TRUE(editor->isReadOnly()) << style;
        f.Type(editor, QStringLiteral("123"));
        f.Press(editor, Qt::Key_Backspace);
        // Nothing typed reaches the field, whatever the grid commits.
        f.Grid.UpdateText();
        f.Grid.DataLink()->UpdateRecord();
        EXPECT_EQ(f.Den(), QStringLiteral("Articol 1")) << style;
        EXPECT_NE(f.Table->State(), dsEdit) << style;
    }
    // A plain cell still takes typing.
    TEditFixture f;
    TTavrDBGridInplaceEdit* editor = f.Edit("DEN");
    EXPECT_FALSE(editor->isReadOnly());
    // The lookup-only cell is all button.
    f.Col("COD")->SetButtonStyle(cbsLookupOnly);
    editor = f.Edit("COD");
    EXPECT_EQ(editor->ButtonRect(), editor->rect());
}

TEST(GridInplaceEdit, AComboOnlyCellChoosesThroughItsKeys)
{
    TEditFixture f;
    TTavrDBGridInplaceEdit* editor = f.ComboOnlyDen();
    ASSERT_EQ(editor->EditStyle(), esPickList);
    // Enter drops the list; Home goes to the first item, Down stops at the last.
    f.Press(editor, Qt::Key_Return);
    ASSERT_TRUE(editor->ListVisible());
    f.Press(editor, Qt::Key_Home);
    EXPECT_EQ(editor->ItemIndex(), 0);
    for (int i = 0; i < 5; ++i)
        f.Press(editor, Qt::Key_Down);
    EXPECT_EQ(editor->ItemIndex(), 2);
    // The pick goes to the field even though the cell takes no typing.
    editor->CloseUp(true);
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(f.Den(), QStringLiteral("Dulap"));
    EXPECT_EQ(editor->text(), QStringLiteral("Dulap"));

    // Ctrl+C copies the cell's text; Tab, Left, Right, End and Delete leave for the grid.
    QApplication::clipboard()->clear();
    f.Press(editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Dulap"));
    const int col = f.Grid.Col();
    f.Press(editor, Qt::Key_Right);
    EXPECT_EQ(f.Grid.Col(), col + 1);
    f.Edit("DEN");
    f.Press(f.Grid.InplaceEditor(), Qt::Key_Left);
    EXPECT_EQ(f.Grid.Col(), col - 1);
}

// Home and Down choose in a combo-only cell's list without dropping it down.
TEST(GridInplaceEdit, HomeAndDownChooseWithoutDroppingTheList)
{
    TEditFixture f;
    TTavrDBGridInplaceEdit* editor = f.ComboOnlyDen();
    ASSERT_EQ(editor->EditStyle(), esPickList);
    f.Press(editor, Qt::Key_Home);
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(editor->ItemIndex(), 0);
    for (int i = 0; i < 5; ++i)
        f.Press(editor, Qt::Key_Down);
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(editor->ItemIndex(), 2);
    // Another cell's list starts from that cell's own value.
    f.Table->Next();
    f.Edit("DEN");
    f.Press(editor, Qt::Key_Down);
    EXPECT_EQ(editor->ItemIndex(), 0);
    EXPECT_EQ(editor->PickList()->count(), 3);
}

// A click on an item of the dropped list whose edit the record refuses: the
// error is said once, the click finishes inside the list (a slot connected
// after the editor's still runs), the list closes and the next click picks.
TEST(GridInplaceEdit, APickTheRecordRefusesIsSaidOnceAndTheListGoesOn)
{
    TEditFixture f;
    TStateGuard platform{PlatformState};
    QStringList said;
    TApplication::SetOnException([&](const std::exception& e) { said << QString::fromUtf8(e.what()); });
    bool refuse = true;
    f.Table->BeforeEdit = [&](TDataSet*) {
        if (refuse)
            throw Exception(QStringLiteral("Inregistrarea este blocata"));
    };
    TTavrDBGridInplaceEdit* editor = f.ComboOnlyDen();
    ASSERT_EQ(editor->EditStyle(), esPickList);
    editor->DropDown();
    QListWidget* list = editor->PickList();
    int later = 0;
    QObject::connect(list, &QListWidget::itemClicked, list, [&] { ++later; });
    ClickItem(list, list->model()->index(1, 0));
    EXPECT_EQ(said, QStringList{QStringLiteral("Inregistrarea este blocata")});
    EXPECT_EQ(later, 1);
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(f.Den(), QStringLiteral("Articol 1"));

    refuse = false;
    editor->DropDown();
    ClickItem(list, list->model()->index(2, 0));
    EXPECT_EQ(later, 2);
    EXPECT_EQ(said.size(), 1);
    EXPECT_EQ(f.Den(), QStringLiteral("Dulap"));
}

TEST(GridInplaceEdit, ATranslatedComboOnlyCellStoresTheItemsCode)
{
    TEditFixture f;
    TTavrDBColumn* cod = f.Col("COD");
    cod->SetButtonStyle(cbsComboOnly);
    cod->TranslateValue = true;
    cod->PickList = {QStringLiteral("10==Mic"), QStringLiteral("70==Mare")};
    TTavrDBGridInplaceEdit* editor = f.Edit("COD");
    ASSERT_EQ(editor->EditStyle(), esPickList);
    editor->DropDown();
    editor->SetItemIndex(1);
    editor->CloseUp(true);
    EXPECT_EQ(f.Table->FieldByName(QStringLiteral("COD"))->AsLargeInt(), 70);
    EXPECT_EQ(editor->ShownText(), QStringLiteral("Mare"));
}

TEST(GridInplaceEdit, ALookupOnlyCellRunsItsButtonOnEnter)
{
    TEditFixture f;
    TMemTable names;
    names.FieldDefs().Add(QStringLiteral("COD"), ftLargeint);
    names.FieldDefs().Add(QStringLiteral("NUME"), ftString, 20);
    names.Open();
    names.AppendRecord({10, QStringLiteral("Masa rotunda")});
    names.AppendRecord({20, QStringLiteral("Scaun")});
    TDataSource lookup;
    lookup.SetDataSet(&names);
    TTavrDBColumn* cod = f.Col("COD");
    cod->SetButtonStyle(cbsLookupOnly);
    cod->LookupSource = &lookup;
    cod->SetLookupField(QStringLiteral("COD"));
    cod->SetLookupDisplay(QStringLiteral("NUME"));
    int asked = 0;
    GridState.LookupSourceChoose = [&](TTavrDBColumn*, QWidget*, qint64& key) {
        ++asked;
        key = 20;
        return true;
    };
    TTavrDBGridInplaceEdit* editor = f.Edit("COD");
    EXPECT_EQ(editor->ShownText(), QStringLiteral("Masa rotunda"));
    f.Press(editor, Qt::Key_Return);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(f.Table->FieldByName(QStringLiteral("COD"))->AsLargeInt(), 20);
    // Ctrl+C and Ctrl+Insert copy the field's text, translated through the
    // column's pick list when the column translates its values.
    for (const bool translated : {false, true}) {
        cod->TranslateValue = translated;
        cod->PickList = {QStringLiteral("10==Masa"), QStringLiteral("20==Scaun tapitat")};
        for (const int key : {int(Qt::Key_C), int(Qt::Key_Insert)}) {
            QApplication::clipboard()->clear();
            f.Press(editor, key, Qt::ControlModifier);
            EXPECT_EQ(QApplication::clipboard()->text(), translated ? QStringLiteral("Scaun tapitat") : QStringLiteral("20"))
                << key;
        }
    }
    cod->TranslateValue = false;
    // Home on a lookup-only cell leaves for the grid.
    f.Press(editor, Qt::Key_Home);
    EXPECT_EQ(f.Grid.Col(), f.Grid.DataToRawColumn(0));
}

TEST(GridInplaceEdit, APlainCellHandsTheCaretKeysToTheGridWhileItsTextIsSelected)
{
    TEditFixture f;
    TTavrDBGridInplaceEdit* editor = f.Edit("DEN");
    const int col = f.Grid.Col();
    // Part of the text selected: the caret moves.
    editor->setSelection(0, 3);
    f.Press(editor, Qt::Key_Right);
    EXPECT_EQ(f.Grid.Col(), col);
    EXPECT_TRUE(f.Grid.EditorMode());
    // The whole text selected: the neighbouring cell.
    editor->selectAll();
    f.Press(editor, Qt::Key_Right);
    EXPECT_EQ(f.Grid.Col(), col + 1);
}

TEST(GridInplaceEdit, CtrlEnterOnAnEllipsisCellRunsItsButton)
{
    TEditFixture f;
    int clicks = 0;
    f.Grid.OnEditButtonClick = [&](QObject*) { ++clicks; };
    f.Col("DEN")->SetButtonStyle(cbsLookupEdit);
    TTavrDBGridInplaceEdit* editor = f.Edit("DEN");
    ASSERT_EQ(editor->EditStyle(), esEllipsis);
    f.Press(editor, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(editor->isReadOnly());
}

TEST(GridInplaceEdit, HostsPaintOverTheEditorAndAColourFieldTintsIt)
{
    TEditFixture f;
    QList<QRect> painted;
    auto paint = [&](QObject* sender, QPainter& canvas, const QRect& rect) {
        EXPECT_EQ(sender, f.Grid.InplaceEditor());
        painted << rect;
        canvas.fillRect(QRect(0, 0, 3, 3), Qt::magenta);
    };
    f.Grid.SetOnPaintInplaceEdit(paint);
    TTavrDBGridInplaceEdit* editor = f.Edit("DEN");
    QImage shot = editor->grab().toImage();
    ASSERT_FALSE(painted.isEmpty());
    EXPECT_EQ(painted.last(), editor->rect());
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(Qt::magenta));
    // Set after the editor exists, the event reaches it too.
    int later = 0;
    f.Grid.SetOnPaintInplaceEdit([&](QObject*, QPainter&, const QRect&) { ++later; });
    editor->grab();
    EXPECT_GT(later, 0);
    f.Grid.SetOnPaintInplaceEdit(nullptr);

    // A lookup-only cell with a colour field takes that field's colour, lightened.
    f.Col("COD")->SetButtonStyle(cbsLookupOnly);
    f.Col("COD")->FieldForColor = f.Table->FieldByName(QStringLiteral("COD"));
    f.Table->Edit();
    f.Table->FieldByName(QStringLiteral("COD"))->SetValue(qint64(RGB(200, 0, 0)));
    f.Table->Post();
    editor = f.Edit("COD");
    shot = editor->grab().toImage();
    const QColor tint = ToQColor(LightenColor(RGB(200, 0, 0), 20));
    EXPECT_EQ(shot.pixelColor(editor->width() - 5, editor->height() / 2), tint);
}

// A document's lines take no typing while the document only browses (the
// lines would refuse the edit), and take it again once it is edited.
using DetailGridEditing = DocTest;

TEST_F(DetailGridEditing, LinesOfABrowsingDocumentTakeNoTyping)
{
    Master->Open();
    ASSERT_GT(Lines->RecordCount(), 0);
    TDataSource source;
    source.SetDataSet(Lines.get());
    TTavrDBGrid grid;
    grid.resize(520, 240);
    grid.SetDataSource(&source);
    grid.show();
    grid.SetOptions(grid.Options() | dgEditing);
    grid.SetSelectedIndex(grid.GetColumnByFieldName(QStringLiteral("coddoc"))->Index());
    grid.SetEditorMode(true);
    ASSERT_NE(grid.InplaceEditor(), nullptr);
    EXPECT_TRUE(grid.InplaceEditor()->isReadOnly());
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    EXPECT_NO_THROW(QApplication::sendEvent(grid.InplaceEditor(), &typed));
    EXPECT_EQ(Lines->State(), dsBrowse);

    Master->NetEdit();
    grid.SetEditorMode(false);
    grid.SetEditorMode(true);
    EXPECT_FALSE(grid.InplaceEditor()->isReadOnly());
    Master->NetCancel();
}
