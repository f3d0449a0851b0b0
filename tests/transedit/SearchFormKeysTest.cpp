// A search form's texts live in the file of its view's data module and are
// keyed by its data view: the editors store its caption and its grid's
// texts under the keys the search form reads them by.
#include "TransEditTestSupport.h"

#include "framework/controls/TavrActiveMemo.h"
#include "framework/data/TavrDBDataModule.h"
#include "framework/forms/TavrDBSearchBaseForm.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrTitle.h"
#include "framework/transedit/TavrTradGrid.h"
#include "framework/transedit/TavrTradTextFrm.h"
#include "framework/transedit/TavrTranslateCtrl.h"

namespace {

// A view reduced to two names: the module's, which the tests expect as the file, and the info
// object's, which they expect at the head of the keys. The other methods give null, empty or fixed
// answers. Form and view share the two member objects through pointers, so the view has to outlive
// the form.
class TView : public ITavrSearchView {
public:
    TView()
    {
        Info.setObjectName(QStringLiteral("ViewClienti"));
        Module.setObjectName(QStringLiteral("DMClienti"));
    }
    TDataSet* LiveView() const override { return nullptr; }
    TTavrDBTable* ViewTable() const override { return nullptr; }
    QObject* ViewInfo() const override { return const_cast<QObject*>(&Info); }
    bool ViewDetailed() const override { return false; }
    bool ViewForceRefresh() const override { return false; }
    void SetViewSQLFilterText(const QString&) override {}
    bool SetViewToPos(QChar, int) override { return false; }
    QString ViewEditClass() const override { return QString(); }
    bool ViewPersistanceEnabled() const override { return false; }
    TTavrDBModule* ViewModule() const override { return const_cast<TTavrDBModule*>(&Module); }
    bool ViewIsCustomForm() const override { return false; }
    int ViewTag() const override { return 0; }
    TTavrDBEventStub* ViewEventStub() const override { return nullptr; }
    bool ViewSingleDocument() const override { return true; }
    QList<TTavrSelfTestView> SelfTestViews() const override { return {}; }
    void RunBeforeShowSearch() override {}
    void RunAfterRecordAdded() override {}
    void CopyViewColumns(TCustomDBGrid*) override {}

    QObject Info;
    TTavrDBModule Module;
};

// The form and its grid get names of their own, "FrmCautare" and "GridCautare", which appear in no
// expected file or key: a text stored under either one would fail the tests. Grid is created by
// its member initializer, so it exists when the constructor's body adds the column.
class TSearchForm : public TTavrDBSearchBaseForm {
public:
    explicit TSearchForm(TView* view)
    {
        setObjectName(QStringLiteral("FrmCautare"));
        SetCaption(QStringLiteral("Clienti"));
        SetView(view);
        Grid->setObjectName(QStringLiteral("GridCautare"));
        auto* column = static_cast<TTavrDBColumn*>(Grid->Columns().Add());
        column->SetFieldName(QStringLiteral("STARE"));
        column->Title()->SetCaption(QStringLiteral("Stare"));
        column->TranslateValue = true;
        // Each entry pairs a stored value with its shown text around "==": A is the value, Activ
        // the text.
        column->PickList = QStringList{QStringLiteral("A==Activ"), QStringLiteral("I==Inactiv")};
    }
    void MultiCaption() override {}
    void DisableButtons() override {}
    void EnableButtons() override {}
    void SetEditPos() override {}
    void AddCustomizers() override {}
    int ShowForm(QWidget*, int, int) override { return 0; }
    void BlockControls() override {}
    TTavrDBGrid* Grid = new TTavrDBGrid(this);
};

using SearchFormKeysTest = TransEditTest;

} // namespace

TEST_F(SearchFormKeysTest, TheCaptionIsStoredUnderTheDataViewsName)
{
    TView view;
    TSearchForm form(&view);
    QStringList names;
    // The script is set up before TranslateControl() opens the editor, and acts on the editor
    // while that call is running. names is filled there and checked afterwards.
    TModalScript script({[&names](QWidget* modal) {
        auto* editor = qobject_cast<TTavrTradTextFrm*>(modal);
        ASSERT_NE(editor, nullptr);
        names << editor->FormaName;
        TMemTable* cd = editor->CD();
        // Stops on the first row of type 1, the type the stored caption row carries between its
        // bars. The cursor stays there, so the reading and the edit below use that row.
        for (cd->First(); !cd->Eof(); cd->Next())
            if (cd->FieldByName(S("Type"))->AsInteger() == 1)
                break;
        names << cd->FieldByName(S("Name"))->AsString();
        cd->Edit();
        cd->FieldByName(S("Trad"))->SetAsString(S("Customers"));
        cd->Post();
        // OK is what stores the posted text; the file is read back after TranslateControl()
        // returns.
        editor->BOk->click();
    }});
    TranslateControl(form.TitleBar());
    EXPECT_EQ(names, QStringList({S("DMClienti"), S("ViewClienti")}));
    EXPECT_EQ(FormRows(FormFile("EN", "DMClienti")), QStringList{S("ViewClienti|1|Customers")});

    // A second form starts with the caption "Clienti" again, so "Customers" can come just from the
    // file: the key written is the key read.
    TSearchForm again(&view);
    again.GetTrad();
    EXPECT_EQ(again.Caption(), S("Customers"));
}

TEST_F(SearchFormKeysTest, TheGridsTextsAreKeyedByTheDataView)
{
    TView view;
    TSearchForm form(&view);
    TModalScript script({[](QWidget* modal) {
        auto* editor = qobject_cast<TFrmTradGrid*>(modal);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->FormaName, S("DMClienti"));
        EXPECT_EQ(editor->GridOrigName, S("ViewClienti"));
        TMemTable* cd = editor->CD();
        // Record 2 holds the translations, record 1 the source texts; ColumnName(0) is the grid's
        // first column.
        cd->SetRecNo(2);
        cd->Edit();
        cd->FieldByName(TFrmTradGrid::ColumnName(0))->SetAsString(S("State"));
        cd->Post();
        // Column 0, row 1. The cell is selected before the memo is filled because the memo holds
        // the pick list of the selected cell's column.
        editor->GridSelectCell(0, 1);
        editor->MemoT->SetText(S("A==Active\nI==Inactive"));
        editor->BOk->click();
    }});
    TranslateControl(form.Grid);
    // One grid gives two rows, with the kind of text and the field behind the view's name: type 3
    // for the pick list, whose lines share one text, and type 1 for the title.
    EXPECT_EQ(
        FormRows(FormFile("EN", "DMClienti")),
        QStringList({S("ViewClienti.PickList.STARE|3|A==Active\nI==Inactive"), S("ViewClienti.Title.STARE|1|State")}));

    TSearchForm again(&view);
    again.GetTrad();
    EXPECT_EQ(again.Grid->Column(0)->Title()->Caption(), S("State"));
    // The single stored text comes back as one list entry per line.
    EXPECT_EQ(again.Grid->Column(0)->PickList, QStringList({S("A==Active"), S("I==Inactive")}));
}
