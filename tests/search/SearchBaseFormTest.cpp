// The search base form over the documents' view on the ERP server: what a
// custom form tells the server when it is activated, what the program's
// shutdown changes in the form, and what the edit form it makes for a
// record knows of it.
#include "framework/search/TavrDBDataView.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "framework/search/TavrSearchForm.h"
#include "framework/search/SearchStartup.h"
#include "framework/search/SearchState.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"
#include "data/DocTestSupport.h"
#include "framework/controls/ControlsState.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrConnectionPool.h"
#include "framework/data/TavrDBDataModule.h"
#include "framework/data/TavrMultiForms.h"
#include "framework/data/TavrUserRights.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrFormClasses.h"
#include "framework/grid/GridState.h"
#include "framework/grid/TavrDBSearchGrids.h"
#include "framework/look/Panel.h"
#include "platform/Application.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include "DocsViewSupport.h"
#include "platform/PlatformState.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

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
            Info->setProperty("Tag", c.tag);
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
    Info->setProperty("Tag", 5);
    ClearCalls();
    Errors.clear();
    Activate(form);
    EXPECT_TRUE(Calls().isEmpty());
    EXPECT_EQ(Errors, QStringList({S("PKG_CUSTOMFORM.SetCodCustom takes no code")}));
    // A form that is no custom form sends nothing.
    Info->SetIsCustomForm(false);
    Info->setProperty("Tag", 5);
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
    Info->setProperty("Tag", 9);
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

// Placed inside another window (the main window's own area), a form is
// never activated itself: the window's activation neither marks every such
// form focused nor sends a custom form's code; the focus entering one marks
// it alone, and under the shutdown blocks its controls.
TEST_F(SearchBaseFormTest, AFormInsideAnotherWindowFollowsTheFocus)
{
    TestDbAdmin(S("CREATE PROCEDURE demo.pkg_customform_setcodcustom(pcod numeric) LANGUAGE sql AS "
                  "$$ SELECT ravuviviv.zq_apel('SetCodCustom ' || pcod) $$"));
    Info->SetIsCustomForm(true);
    Info->setProperty("Tag", 5);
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
