// The search base form over the documents' view on the ERP server: what a
// custom form tells the server when it is activated, what the program's
// shutdown changes in the form, and what the edit form it makes for a
// record knows of it.
#include "framework/search/TavrDBDataConnection.h"
#include "framework/search/TavrDBDataView.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "framework/search/TavrSearchForm.h"
#include "framework/search/SearchStartup.h"
#include "framework/search/SearchState.h"
#include "platform/Component.h"
#include "platform/RangeError.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"
#include "data/DocTestSupport.h"
#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrDBLookup.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/uCustomStrings.h"
#include "core/ScriptedAnswers.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrConnectionPool.h"
#include "framework/data/TavrDBDataModule.h"
#include "framework/data/TavrDBEventPS.h"
#include "framework/data/TavrMultiForms.h"
#include "framework/data/TavrUserRights.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrFormColors.h"
#include "framework/forms/TavrFormClasses.h"
#include "framework/grid/GridStartup.h"
#include "framework/grid/GridState.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBColumnTitleCtrl.h"
#include "framework/grid/TavrDBSearchGrids.h"
#include "framework/look/Panel.h"
#include "platform/Application.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"

#include "DocsViewSupport.h"
#include "platform/PlatformState.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

class SearchBaseFormTest : public DocsViewTest {
protected:
    TStateGuard Platform{PlatformState};

    void SetUp() override
    {
        DocsViewTest::SetUp();
        if (IsSkipped())
            return;
        Info->EditMode = eoView;
        Grant(1);
        TApplication::SetOnException([this](const std::exception& e) { Errors << QString::fromUtf8(e.what()); });
    }
    void TearDown() override
    {
        View_.reset();
        // The tests declare the custom form's routine each their own way.
        if (!IsSkipped())
            TestDbAdmin(S("DROP ROUTINE IF EXISTS demo.pkg_customform_setcodcustom"));
        DocsViewTest::TearDown();
    }

    // The search form of a new view of the documents, shown.
    TTavrSForm* ShowForm(int tag)
    {
        View_.reset(Info->GetView(tag));
        Props = DataViewPropsOf(View_.get());
        Props->CreateSearch();
        auto* form = qobject_cast<TTavrSForm*>(Props->SearchForm());
        if (form) {
            form->show();
            QApplication::processEvents();
        }
        return form;
    }

    // The form becomes the active window (after no window was).
    static void Activate(QWidget* form)
    {
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(form);
    }

    // The edit form class "TFrmZQDoc"; Shown runs while it is shown, then it
    // leaves.
    void RegisterEditForm(std::function<void(TTavrDBEditForm*)> Shown)
    {
        RegisterFormClass(S("TFrmZQDoc"), [Shown](QWidget* owner) -> QWidget* {
            auto* form = new TTavrDBEditForm(owner);
            form->OnShow = [form, Shown] {
                Shown(form);
                QTimer::singleShot(0, form, [form] { form->SetModalResult(2); });
            };
            return form;
        });
        Info->EditClass = S("TFrmZQDoc");
    }

    TStateGuard Guard{SearchState, FormsState, ControlsState, GridState};
    std::unique_ptr<TDataSet> View_;
    TTavrDBDataViewProps* Props = nullptr;
    QStringList Errors;
};

// A custom form tells the server its code through PKG_CUSTOMFORM.SetCodCustom
// each time it is activated, whether the server declares it a procedure or a
// function; a code beyond 32 bits is refused before anything is sent.
TEST_F(SearchBaseFormTest, ACustomFormTellsTheServerItsCodeOnActivation)
{
    struct Kind {
        const char* what;
        const char* sql;
    };
    const Kind kinds[] = {
        {"procedure", "CREATE PROCEDURE demo.pkg_customform_setcodcustom(pcod numeric) LANGUAGE sql AS "
                      "$$ SELECT ravuviviv.zq_apel('SetCodCustom ' || pcod) $$"},
        {"function", "CREATE FUNCTION demo.pkg_customform_setcodcustom(pcod numeric) RETURNS void LANGUAGE sql AS "
                     "$$ SELECT ravuviviv.zq_apel('SetCodCustom ' || pcod) $$"},
        {"function with a result",
         "CREATE FUNCTION demo.pkg_customform_setcodcustom(pcod numeric) RETURNS integer LANGUAGE sql AS "
         "$$ SELECT ravuviviv.zq_apel('SetCodCustom ' || pcod); SELECT 0 $$"},
    };
    struct Case {
        qint64 tag;
        const char* call;
    };
    const Case cases[] = {
        {5, "SetCodCustom 5"},
        {std::numeric_limits<qint32>::min(), "SetCodCustom -2147483648"},
        {qint64(std::numeric_limits<qint32>::max()) + 1, nullptr},
        {qint64(1) << 40, nullptr},
    };
    Info->SetIsCustomForm(true);
    TTavrSForm* form = ShowForm(1);
    ASSERT_NE(form, nullptr);
    for (const Kind& kind : kinds) {
        TestDbAdmin(S("DROP ROUTINE IF EXISTS demo.pkg_customform_setcodcustom(numeric)"));
        TestDbAdmin(S(kind.sql));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.what) + " " + std::to_string(c.tag));
            SetComponentTag(Info, c.tag);
            ClearCalls();
            Errors.clear();
            Activate(form);
            EXPECT_TRUE(form->HasFocus());
            if (c.call) {
                EXPECT_EQ(Calls(), QStringList({S(c.call)}));
                EXPECT_TRUE(Errors.isEmpty()) << Errors.join(S("; ")).toStdString();
            } else {
                EXPECT_TRUE(Calls().isEmpty());
                EXPECT_EQ(Errors, QStringList({S("Range check error")}));
            }
        }
    }
    // A routine without an argument for the code is reported, not called.
    TestDbAdmin(S("DROP ROUTINE demo.pkg_customform_setcodcustom(numeric);"
                  "CREATE PROCEDURE demo.pkg_customform_setcodcustom() LANGUAGE sql AS "
                  "$$ SELECT ravuviviv.zq_apel('fara cod') $$"));
    SetComponentTag(Info, 5);
    ClearCalls();
    Errors.clear();
    Activate(form);
    EXPECT_TRUE(Calls().isEmpty());
    EXPECT_EQ(Errors, QStringList({S("PKG_CUSTOMFORM.SetCodCustom takes no code")}));
    // A form that is no custom form sends nothing.
    Info->SetIsCustomForm(false);
    SetComponentTag(Info, 5);
    ClearCalls();
    Activate(form);
    EXPECT_TRUE(Calls().isEmpty());
    form->BCloseClick();
}

// The module's connection carries the call; without one the global current
// connection does.
TEST_F(SearchBaseFormTest, TheCustomFormsCodeGoesOverTheModulesConnection)
{
    TestDbAdmin(S("CREATE PROCEDURE demo.pkg_customform_setcodcustom(pcod numeric) LANGUAGE sql AS "
                  "$$ SELECT ravuviviv.zq_apel(current_setting('application_name') || ' ' || pcod) $$"));
    Conn->ExecSQL(S("SET application_name = 'modul'"));
    auto other = OpenDocConnection();
    other->ExecSQL(S("SET application_name = 'curent'"));
    Info->SetIsCustomForm(true);
    SetComponentTag(Info, 9);
    TTavrSForm* form = ShowForm(1);
    ASSERT_NE(form, nullptr);
    CurrentSQLConnection = other.get();
    ClearCalls();
    Activate(form);
    EXPECT_EQ(Calls(), QStringList({S("modul 9")}));

    Module->SetSQLConnection(nullptr);
    ClearCalls();
    Activate(form);
    EXPECT_EQ(Calls(), QStringList({S("curent 9")}));
    form->BCloseClick();
    CurrentSQLConnection = Conn.get();
}

// The program winds up (shutdown mode): an activated form blocks its
// controls, a show skips the view's BeforeShowSearch, and the list closes
// once the record it opened is left. The window system's notice of a click
// on a child window has no counterpart here: a form placed in another
// window is brought forward by Qt itself.
TEST_F(SearchBaseFormTest, ShutdownModeBlocksTheFormSkipsBeforeShowSearchAndClosesAfterAnEdit)
{
    int beforeShow = 0;
    Info->BeforeShowSearch = [&](QObject*, TDataSet*) { ++beforeShow; };
    bool shutdownWhileEditing = false;
    RegisterEditForm([&](TTavrDBEditForm*) { FormsState.ShutdownMode = shutdownWhileEditing; });

    // Not winding up: every show runs BeforeShowSearch, an edit leaves the
    // list open and its controls are usable.
    TTavrSForm* form = ShowForm(1);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(beforeShow, 1);
    Activate(form);
    EXPECT_FALSE(form->PFilter->isHidden());
    form->EditRecord(0);
    EXPECT_TRUE(form->isVisible());

    struct Case {
        const char* step;
        std::function<void()> run;
        std::function<bool()> done;
    };
    const Case cases[] = {
        {"activation", [&] { Activate(form); }, [&] { return form->PFilter->isHidden() && form->HasFocus(); }},
        {"show",
         [&] {
             form->hide();
             beforeShow = 0;
             form->show();
             QApplication::processEvents();
         },
         [&] { return beforeShow == 0; }},
    };
    FormsState.ShutdownMode = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        c.run();
        EXPECT_TRUE(c.done());
    }

    // The shutdown starts while a record is open: the list goes with it.
    FormsState.ShutdownMode = false;
    shutdownWhileEditing = true;
    ASSERT_TRUE(form->isVisible());
    form->EditRecord(0);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(Master->Active());
}

// An edit form that fails to open is reported with the catalogue's texts
// (a translated catalogue is followed): kept back under SkipRaise, the edit
// goes on; otherwise the error reaches the caller.
TEST_F(SearchBaseFormTest, AnEditFormThatFailsIsReportedWithTheCataloguesTexts)
{
    MLCtrl32()->Item(S("mlNuPotAfisaFormaDeEditare"))->SetText(S("Cannot show the edit form!"));
    RegisterFormClass(S("TFrmBroken"), [](QWidget*) -> QWidget* { throw Exception(S("the form broke")); });
    Info->EditClass = S("TFrmBroken");
    TTavrSForm* form = ShowForm(1);
    ASSERT_NE(form, nullptr);
    Activate(form);
    const struct {
        bool skipRaise;
        const char* shown;
        bool raised;
    } cases[] = {{false, "Cannot show the edit form!", true}, {true, "Inregistrarea inca nu este salvata !", false}};
    // The error box shows, for the script to read.
    InteractiveMode = true;
    QuietAnswers = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skipRaise);
        form->SkipRaise = c.skipRaise;
        ScriptedAnswers answers({S("BtnRenunt")});
        bool raised = false;
        try {
            form->EditRecord(0);
        } catch (const Exception& e) {
            raised = e.Message() == S("the form broke");
        }
        EXPECT_EQ(raised, c.raised);
        ASSERT_FALSE(answers.Texts.isEmpty());
        EXPECT_EQ(answers.Texts.last(), S(c.shown));
    }
}

// The columns the description is designed with reach the search grid: the
// secondary one hidden but keeping its width for when it is shown, the
// autocomplete one with its title button, the selector column named; a
// description assigned from it carries the same columns.
TEST_F(SearchBaseFormTest, TheDescriptionsColumnsAreTheGridsColumns)
{
    const struct {
        const char* field;
        const char* title;
        int width;
        bool secondary, autoComplete, selector;
    } designed[] = {{"coddoc", "Cod", 60, false, false, false},
                    {"obs", "Observatii", 200, false, true, false},
                    {"obs", "Detaliu", 77, true, false, false},
                    {"coddoc", "", 20, false, false, true}};
    for (const auto& d : designed) {
        auto* column = qobject_cast<TTavrDBColumn*>(Info->Columns().Add());
        ASSERT_NE(column, nullptr);
        column->SetFieldName(S(d.field));
        column->Title()->SetCaption(S(d.title));
        column->SetWidth(d.width);
        column->IsSecondary = d.secondary;
        column->IsAutoComplete = d.autoComplete;
        column->IsSelector = d.selector;
    }
    ASSERT_TRUE(Info->HasColumns());
    TTavrDBDataViewInfo copy;
    copy.Assign(*Info);
    ASSERT_EQ(copy.Columns().Count(), 4);
    EXPECT_EQ(copy.Columns()[1]->Title()->Caption(), S("Observatii"));
    EXPECT_TRUE(qobject_cast<TTavrDBColumn*>(copy.Columns()[2])->IsSecondary);

    TTavrSForm* form = ShowForm(1);
    ASSERT_NE(form, nullptr);
    TTavrDBSearchGrid* grid = form->Grid;
    ASSERT_EQ(grid->Columns().Count(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto& d = designed[i];
        TTavrDBColumn* column = grid->Column(i);
        EXPECT_EQ(column->FieldName(), S(d.field));
        if (!d.selector) {
            EXPECT_EQ(column->Title()->Caption(), S(d.title));
            EXPECT_EQ(column->InvisibleWidth, d.width);
        }
        // The selector column is the grid's to show or not.
        if (!d.selector) {
            EXPECT_EQ(column->Visible(), !d.secondary);
            EXPECT_EQ(column->OldVisible, !d.secondary);
        }
        EXPECT_EQ(column->Title()->ButtonProps()->Active(), d.autoComplete || (d.selector && grid->Groups().SeparatorMode != smsNone));
        EXPECT_EQ(bool(column->OnTitleButtonClick), d.autoComplete || (d.selector && grid->Groups().SeparatorMode != smsNone));
    }
    EXPECT_EQ(grid->Groups().SeparatorColumn(), 3);
    // The grid holds copies: the description's own columns stay as designed.
    EXPECT_TRUE(Info->Columns()[2]->Visible());
}

// The list grid's tree and cell-drawing events reach the form's events of
// the same names with their arguments unchanged; without a handler on the
// form the grid paints as before.
TEST_F(SearchBaseFormTest, TheGridsDrawingEventsReachTheForm)
{
    InitGridUnit();
    TTavrSForm* form = ShowForm(1);
    ASSERT_NE(form, nullptr);
    TTavrDBSearchGrid* grid = form->Grid;
    ASSERT_TRUE(grid->OnDrawACell && grid->OnCheckNodeType && grid->OnDrawTreeIcon);
    TTavrDBColumn* column = grid->Column(0);

    bool painted = false, isLeaf = true;
    int level = 0;
    QImage icon;
    QImage sheet(10, 10, QImage::Format_ARGB32);
    QPainter canvas(&sheet);
    // No handler on the form: nothing changes.
    grid->OnDrawACell(grid, canvas, QRect(1, 2, 3, 4), 0, column, TGridDrawState(), painted);
    grid->OnCheckNodeType(grid, column, 0, 1, isLeaf, level);
    EXPECT_FALSE(painted);
    EXPECT_TRUE(isLeaf);

    QStringList heard;
    form->OnDrawACell = [&](QObject* sender, QPainter&, const QRect& rect, int dataCol, TColumn* c, TGridDrawState,
                            bool& done) {
        heard << QStringLiteral("cell %1 %2 %3").arg(sender == grid).arg(rect.width()).arg(c == column) +
                     QString::number(dataCol);
        done = true;
    };
    form->OnCheckNodeType = [&](QObject* sender, TColumn* c, int dataCol, int dataRow, bool& leaf, int& depth) {
        heard << QStringLiteral("node %1 %2 %3 %4").arg(sender == grid).arg(c == column).arg(dataCol).arg(dataRow);
        leaf = false;
        depth = 2;
    };
    form->OnDrawTreeIcon = [&](QObject*, QImage&, TColumn* c, int, int dataRow, bool leaf, int depth, bool& done) {
        heard << QStringLiteral("icon %1 %2 %3 %4").arg(c == column).arg(dataRow).arg(leaf).arg(depth);
        done = true;
    };
    grid->OnDrawACell(grid, canvas, QRect(1, 2, 3, 4), 5, column, TGridDrawState(), painted);
    grid->OnCheckNodeType(grid, column, 6, 7, isLeaf, level);
    bool iconPainted = false;
    grid->OnDrawTreeIcon(grid, icon, column, 6, 7, isLeaf, level, iconPainted);
    EXPECT_EQ(heard, QStringList({S("cell 1 3 15"), S("node 1 1 6 7"), S("icon 1 7 0 2")}));
    EXPECT_TRUE(painted);
    EXPECT_FALSE(isLeaf);
    EXPECT_EQ(level, 2);
    EXPECT_TRUE(iconPainted);
}

// Placed inside another window (the main window's own area), a form is
// never activated itself: the window's activation neither marks every such
// form focused nor sends a custom form's code; the focus entering one marks
// it alone, and under the shutdown blocks its controls.
TEST_F(SearchBaseFormTest, AFormInsideAnotherWindowFollowsTheFocus)
{
    TestDbAdmin(S("CREATE PROCEDURE demo.pkg_customform_setcodcustom(pcod numeric) LANGUAGE sql AS "
                  "$$ SELECT ravuviviv.zq_apel('SetCodCustom ' || pcod) $$"));
    Info->SetIsCustomForm(true);
    SetComponentTag(Info, 5);
    QWidget host;
    host.resize(800, 500);
    std::unique_ptr<TDataSet> views[2] = {std::unique_ptr<TDataSet>(Info->GetView(1)),
                                          std::unique_ptr<TDataSet>(Info->GetView(2))};
    TTavrSForm* forms[2] = {};
    for (int i = 0; i < 2; ++i) {
        TTavrDBDataViewProps* props = DataViewPropsOf(views[i].get());
        props->CreateSearch();
        forms[i] = qobject_cast<TTavrSForm*>(props->SearchForm());
        ASSERT_NE(forms[i], nullptr);
        forms[i]->setParent(&host, Qt::Widget);
        forms[i]->setGeometry(i * 400, 0, 400, 500);
    }
    host.show();
    for (TTavrSForm* form : forms)
        form->show();
    QApplication::processEvents();
    ClearCalls();
    Activate(&host);
    const QWidget* focus = QApplication::focusWidget();
    for (TTavrSForm* form : forms)
        EXPECT_EQ(form->HasFocus(), focus && form->isAncestorOf(focus));
    EXPECT_TRUE(Calls().isEmpty());

    forms[1]->Grid->setFocus();
    EXPECT_FALSE(forms[0]->HasFocus());
    EXPECT_TRUE(forms[1]->HasFocus());

    FormsState.ShutdownMode = true;
    forms[0]->Grid->setFocus();
    EXPECT_TRUE(forms[0]->HasFocus());
    EXPECT_FALSE(forms[1]->HasFocus());
    EXPECT_TRUE(forms[0]->PFilter->isHidden());
    EXPECT_FALSE(forms[1]->PFilter->isHidden());
    EXPECT_TRUE(Calls().isEmpty());
    for (TTavrSForm* form : forms)
        delete form;
}

// The edit form of a record knows the search form, the view it showed and
// the view's module, and its main data source reads the view's table on the
// record of the current row.
TEST_F(SearchBaseFormTest, TheEditFormKnowsItsSearchFormViewAndModuleAndReadsTheViewsTable)
{
    InitSearchUnit();
    QPointer<TTavrDBEditForm> shown;
    QWidget* searchForm = nullptr;
    QObject* view = nullptr;
    TTavrDBModule* module = nullptr;
    TDataSet* mainData = nullptr;
    qint64 code = -1;
    int tag = -1, help = -1;
    bool slot = true;
    RegisterEditForm([&](TTavrDBEditForm* form) {
        shown = form;
        searchForm = form->SearchForm;
        view = form->FOriginalCurrentView;
        module = form->Module;
        mainData = form->MainSource ? form->MainSource->DataSet() : nullptr;
        code = form->DocumentCode();
        tag = form->Tag;
        help = form->HelpContext;
        slot = form->MultiFormItem != nullptr;
    });
    TTavrSForm* form = ShowForm(6);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(Props->SetToPos(QLatin1Char('\r'), 2));
    form->EditRecord(31);
    EXPECT_EQ(searchForm, form);
    EXPECT_EQ(view, Props);
    EXPECT_EQ(module, Module);
    EXPECT_EQ(mainData, Master.get());
    EXPECT_EQ(code, 2);
    EXPECT_EQ(tag, 6);
    EXPECT_EQ(help, 31);
    EXPECT_FALSE(slot) << "a single-document view has no document slots";
    // The edit form lives for its record only.
    EXPECT_TRUE(shown.isNull());
    EXPECT_FALSE(Master->Active());

    // Another row, another record.
    ASSERT_TRUE(Props->SetToPos(QLatin1Char('\r'), 3));
    form->EditRecord(0);
    EXPECT_EQ(code, 3);
    form->BCloseClick();
}

// An edit form keeps an int Tag: a view, or the view's props, that a host
// tagged past an int is refused with the error box (the record's form is not
// opened under another view's number, 6 here) and the list stays usable.
TEST_F(SearchBaseFormTest, ATagPastAnIntIsRefusedNotCutOnTheEditForm)
{
    InitSearchUnit();
    MLCtrl32()->Item(S("mlNuPotAfisaFormaDeEditare"))->SetText(S("Cannot show the edit form!"));
    int shown = 0, tag = 0;
    RegisterEditForm([&](TTavrDBEditForm* form) {
        ++shown;
        tag = form->Tag;
    });
    TTavrSForm* form = ShowForm(6);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(Props->SetToPos(QLatin1Char('\r'), 2));
    InteractiveMode = true;
    QuietAnswers = false;
    const qint64 wide = (qint64(1) << 32) + 6;
    for (QObject* tagged : {static_cast<QObject*>(View_.get()), static_cast<QObject*>(Props)}) {
        const qint64 before = ComponentTag(tagged);
        SetComponentTag(tagged, wide);
        ScriptedAnswers answers({S("BtnRenunt")});
        EXPECT_THROW(form->EditRecord(0), ERangeError);
        EXPECT_EQ(shown, 0);
        ASSERT_FALSE(answers.Texts.isEmpty());
        EXPECT_EQ(answers.Texts.last(), S("Cannot show the edit form!"));
        EXPECT_FALSE(Master->Active());
        SetComponentTag(tagged, before);
    }
    // With the tags back the record opens, under its view's number.
    form->EditRecord(0);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(tag, 6);
    form->BCloseClick();
}

// A record added from the list is chosen at once: the edit form leaves a
// new record with its code, and the list hands its row to OnChoose; an add
// left without a code (the form cancelled) chooses nothing.
TEST_F(SearchBaseFormTest, ARecordAddedFromTheListIsChosenAtOnce)
{
    InitSearchUnit();
    Info->EditMode = eoView | eoAdd;
    Grant(1 | 4);
    qint64 code = 0;
    RegisterEditForm([&](TTavrDBEditForm* form) {
        TDataSet* record = form->MainSource ? form->MainSource->DataSet() : nullptr;
        ASSERT_NE(record, nullptr);
        // As the form's save leaves it: the new record's code.
        if (code > 0)
            record->Fields()[0]->SetAsLargeInt(code);
    });
    TTavrSForm* form = ShowForm(6);
    ASSERT_NE(form, nullptr);
    QList<int> chosen;
    Props->OnChoose = [&](QChar& key, TDataSet*, bool&) { chosen << key.unicode(); };
    form->BAdaugClick();
    EXPECT_TRUE(chosen.isEmpty());
    code = 77;
    form->BAdaugClick();
    EXPECT_EQ(chosen, QList<int>{13});
    form->hide();
}

// A record edited from the list reports its field changes to the handlers
// of the view that listed it, through the edit form's event proxy.
TEST_F(SearchBaseFormTest, AnEditedRecordsFieldChangesReachTheViewsHandlers)
{
    InitSearchUnit();
    QStringList heard;
    Info->EventStub()->OnFieldChanged = [&](QObject*, TField* field) { heard << field->FieldName(); };
    RegisterEditForm([&](TTavrDBEditForm* form) {
        TDataSet* record = form->MainSource ? form->MainSource->DataSet() : nullptr;
        ASSERT_NE(record, nullptr);
        form->EventProxy()->FieldChanged(form, record->FieldByName(S("obs")));
    });
    TTavrSForm* form = ShowForm(6);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(Props->SetToPos(QLatin1Char('\r'), 2));
    form->EditRecord(0);
    EXPECT_EQ(heard, QStringList{S("obs")});
    form->BCloseClick();
}

// At every show a column takes the default alignment of its field's type
// and the filter's kind of values; a bigint keeps its format and its left
// alignment but reads its filter cells as numbers; a yes/no column is
// centred; an alignment the user chose stays until the user resets it.
TEST_F(SearchBaseFormTest, ColumnsTakeTheirTypesDefaultsAndKeepTheUsersAlignment)
{
    InitGridUnit();
    Info->SetSQLText(S("SELECT coddoc, tipdoc, total, datadoc, nrdoc, obs FROM zqdoc ORDER BY coddoc"));
    TTavrSForm* form = ShowForm(1);
    ASSERT_NE(form, nullptr);
    TTavrDBSearchGrid* grid = form->Grid;
    const auto column = [grid](const char* name) -> TTavrDBColumn* {
        for (int i = 0; i < grid->Columns().Count(); ++i)
            if (grid->Column(i)->FieldName().compare(S(name), Qt::CaseInsensitive) == 0)
                return grid->Column(i);
        return nullptr;
    };
    const struct {
        const char* field;
        TAlignment alignment;
        int dataType;
    } defaults[] = {{"coddoc", taLeftJustify, 1},
                    {"tipdoc", taRightJustify, 1},
                    {"total", taRightJustify, 1},
                    {"datadoc", taLeftJustify, 2},
                    {"nrdoc", taLeftJustify, 0}};
    for (const auto& d : defaults) {
        SCOPED_TRACE(d.field);
        ASSERT_NE(column(d.field), nullptr);
        EXPECT_EQ(column(d.field)->Alignment(), d.alignment);
        EXPECT_EQ(column(d.field)->DataType, d.dataType);
    }
    EXPECT_EQ(column("tipdoc")->Field()->DisplayFormat(), S("###0"));
    EXPECT_EQ(column("total")->Field()->DisplayFormat(), S("#,##0.###"));
    EXPECT_EQ(column("coddoc")->Field()->DisplayFormat(), QString());

    column("tipdoc")->SetColAlign(0);
    column("obs")->DataType = 3;
    form->hide();
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(column("tipdoc")->Alignment(), taLeftJustify) << "the user's choice";
    EXPECT_EQ(column("obs")->Alignment(), taCenter);
    column("tipdoc")->ResetAliniere();
    EXPECT_EQ(column("tipdoc")->Alignment(), taRightJustify);
    form->BCloseClick();
}

// A new form colour reaches every panel of the search form, plain or
// painted, that still had the old one; a panel of its own colour or one
// that follows its parent keeps it.
TEST_F(SearchBaseFormTest, ANewFormColourReachesThePanelsThatHadTheOldOne)
{
    TTavrSForm* form = ShowForm(1);
    ASSERT_NE(form, nullptr);
    const TColor old = form->Color();
    auto* plain = new TPanel(form->PSys);
    plain->SetColor(old);
    auto* own = new TPanel(form);
    own->SetColor(0x00123456);
    auto* follows = new TPanel(plain);
    follows->SetParentColor(true);
    const TColor colour = old == 0x00C0FFEE ? 0x00BEEFED : 0x00C0FFEE;
    form->SetEditFormColor(colour);
    EXPECT_EQ(form->Color(), colour);
    EXPECT_EQ(plain->Color(), colour);
    EXPECT_EQ(own->Color(), TColor(0x00123456));
    EXPECT_TRUE(follows->ParentColor());
    EXPECT_EQ(follows->Color(), colour);
    form->BCloseClick();
}

// The colour of an edit form class reaches the search forms whose records
// it edits, not those of another class nor a form that shows no view.
TEST_F(SearchBaseFormTest, AnEditClassesColourReachesTheSearchFormsOfItsRecords)
{
    Info->EditClass = S("TTavrDBEditForm");
    TTavrSForm* form = ShowForm(1);
    ASSERT_NE(form, nullptr);
    TTavrSForm bare;
    bare.show();
    const TColor before = form->Color(), bareBefore = bare.Color();
    const TColor colour = before == 0x00C0FFEE ? 0x00BEEFED : 0x00C0FFEE;
    SetEditClassColor(&TTavrSForm::staticMetaObject, colour);
    EXPECT_EQ(form->Color(), before);
    SetEditClassColor(&TTavrDBEditForm::staticMetaObject, colour);
    EXPECT_EQ(form->Color(), colour);
    EXPECT_EQ(bare.Color(), bareBefore);
    form->BCloseClick();
}

// A search form being destroyed is left alone by a class colour spread while
// it goes (here as its edit form is freed); while it lived it took it.
TEST_F(SearchBaseFormTest, AnEditClassesColourLeavesASearchFormBeingDestroyedAlone)
{
    RegisterFormClass(S("TTavrDBEditForm"), [](QWidget* owner) -> QWidget* { return new TTavrDBEditForm(owner); });
    Info->EditClass = S("TTavrDBEditForm");
    TTavrSForm* form = ShowForm(1);
    ASSERT_NE(form, nullptr);
    const TColor lived = form->Color() == 0x00C0FFEE ? 0x00BEEFED : 0x00C0FFEE;
    SetEditClassColor(&TTavrDBEditForm::staticMetaObject, lived);
    ASSERT_EQ(form->Color(), lived);
    TTavrDBEditForm* edit = form->EditForm();
    ASSERT_NE(edit, nullptr);
    std::optional<TColor> whileGoing;
    QObject::connect(edit, &QObject::destroyed, [&] {
        SetEditClassColor(&TTavrDBEditForm::staticMetaObject, 0x00123456);
        whileGoing = form->Color();
    });
    delete form;
    ASSERT_TRUE(whileGoing.has_value()) << "the edit form goes with its search form";
    EXPECT_EQ(*whileGoing, lived);
}

// A lookup on a document open side by side searches over the current
// connection (the company the document is shown for), not over the one its
// list last had; on a document of its own the list keeps its connection.
TEST_F(SearchBaseFormTest, ALookupOnADocumentSideBySideSearchesOverTheCurrentConnection)
{
    InitSearchUnit();
    auto other = OpenDocConnection();
    TTavrDBDataConnection partners;
    partners.SetDataSet(Info->GetView(11));
    auto* list = qobject_cast<TDBQuery*>(partners.DataSet());
    ASSERT_NE(list, nullptr);
    list->Open();
    ASSERT_EQ(list->Connection(), Conn.get());
    TTavrDBEditForm document;
    auto* lookup = new TTavrDBLookup(&document);
    lookup->SetLookupSource(&partners);
    lookup->SetLookupField(S("coddoc"));
    lookup->SetLookupDisplay(S("obs"));
    TDBConnection* searchedOver = nullptr;
    ControlsState.ShowLookupSearch = [&](QWidget*, TDataSource* Source, QChar, qint64) {
        searchedOver = qobject_cast<TDBQuery*>(Source->DataSet())->Connection();
        return int(mrCancel);
    };
    CurrentSQLConnection = other.get();
    lookup->Search();
    EXPECT_EQ(searchedOver, Conn.get()) << "a document of its own";

    TMultiFormsItem slot(nullptr);
    slot.Connection = other.get();
    document.MultiFormItem = &slot;
    lookup->Search();
    EXPECT_EQ(searchedOver, other.get());
    EXPECT_TRUE(list->Active()) << "the list is read again over the document's connection";
    document.MultiFormItem = nullptr;
    partners.ReleaseDataConnection();
}

// A document side by side knows its slot: activated it becomes the current
// document, and once it has closed its search form takes the slot back,
// gives the document's module back, frees the form and returns to its own
// connection.
TEST_F(SearchBaseFormTest, AClosingDocumentGivesItsSlotBackToTheSearchForm)
{
    Info->SingleDocument = false;
    TTavrSForm* form = ShowForm(1);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->MultiFormsObj, nullptr);
    auto other = OpenDocConnection();
    QPointer<TTavrDBModule> documentModule = new TTavrDBModule(nullptr, other.get());
    QPointer<TTavrDBEditForm> edit;
    TMultiFormsItem* slot = nullptr;
    form->On_EDIT_MULTI = [&](TMultiFormsObj* documents, qint64& code, qint64) {
        slot = new TMultiFormsItem(documents);
        slot->Connection = other.get();
        slot->Modul = documentModule;
        edit = new TTavrDBEditForm;
        edit->MultiFormItem = slot;
        edit->SearchForm = form;
        slot->EditForm = edit;
        documents->NewItem(slot);
        documents->EngageCurrent(slot);
        code = 12;
        return true;
    };
    EXPECT_EQ(form->AddMultiDocument(0), 12);
    ASSERT_NE(edit, nullptr);
    TMultiFormsObj* documents = form->MultiFormsObj.get();
    documents->CurrentItem = nullptr;
    CurrentSQLConnection = Conn.get();

    edit->show();
    Activate(edit);
    EXPECT_EQ(documents->CurrentItem, slot);
    EXPECT_EQ(CurrentSQLConnection, other.get());

    edit->close();
    EXPECT_FALSE(edit.isNull()) << "the slot is given back once the close is over";
    QApplication::processEvents();
    EXPECT_TRUE(edit.isNull());
    EXPECT_EQ(documents->ItemsCount(), 0);
    EXPECT_TRUE(documentModule.isNull()) << "the document's module is released";
    EXPECT_EQ(CurrentSQLConnection, Conn.get()) << "back to the list's own connection";
    form->BCloseClick();
}

} // namespace
