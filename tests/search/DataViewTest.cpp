// Data view descriptions and their live views: the views they hand out, the
// registry of shared views with the data module uses they hold, the rights
// check, and positioning by code, over an in-memory list through SQLite (the
// settings editor's pick-lists) and over the ERP server.
#include "framework/search/TavrDBDataView.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "framework/search/TavrDBLiveViews.h"
#include "framework/search/TavrSearchForm.h"
#include "framework/search/TavrSearchFilterRow.h"
#include "framework/controls/TavrActiveLabel.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBSearchGrids.h"
#include "framework/search/SearchState.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"
#include "ListaSupport.h"
#include "core/ScriptedAnswers.h"
#include "data/DocTestSupport.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/uCustomStrings.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrDBDataModule.h"
#include "framework/data/TavrUserRights.h"
#include "framework/data/TavrDBEventPS.h"
#include "framework/data/TavrDBSQLProperty.h"
#include "framework/core/TavrHolder.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrFormClasses.h"
#include "platform/db/DbConnection.h"
#include <QScopeGuard>
#include "platform/db/DbParams.h"
#include "platform/db/LocalSql.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "platform/dataset/DataSource.h"
#include "framework/grid/TavrDBGrid.h"

#include "DocsViewSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// The settings editor's pick-list: an in-memory list "Lista" read through
// local SQL, and its description VLista.
class ListaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QuietAnswers = true;
        VLista->GetViewClosed = true;
        VLista->DecodeFromServerObj = true;
        VLista->Loaded();
        VLista->SetSQLConnection(&Pick.Conn);
    }

    TStateGuard State{CoreState, DataState, SearchState};
    TListaPickList Pick{5};
    TDBConnection& Conn = Pick.Conn;
    TMemTable& Lista = Pick.Lista;
    TTavrDBDataViewInfo* VLista = Pick.VLista;
};

int CurrentNr(TDataSet* view) { return view->FieldByName(S("NR"))->AsInteger(); }

} // namespace

TEST_F(ListaTest, GetViewGivesAClosedDirectViewThatFindsRowsByCode)
{
    std::unique_ptr<TDataSet> view(VLista->GetView(0));
    ASSERT_NE(view, nullptr);
    EXPECT_NE(qobject_cast<TTavrDBDirectDataView*>(view.get()), nullptr);
    EXPECT_FALSE(view->Active());
    EXPECT_EQ(view->property("Tag").toInt(), 0);
    TTavrDBDataViewProps* props = DataViewPropsOf(view.get());
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(props, LiveViewOf(view.get())->Props());
    EXPECT_EQ(GetDataViewProps(view.get()), props);
    EXPECT_EQ(props->Info(), VLista);
    EXPECT_TRUE(props->Allocated());
    EXPECT_EQ(props->ViewMode(), vmTable);

    view->Open();
    EXPECT_EQ(view->RecordCount(), 5);
    EXPECT_TRUE(props->SetToPos(QLatin1Char('\r'), 3));
    EXPECT_EQ(CurrentNr(view.get()), 3);
    EXPECT_EQ(props->CrtRecCod(), 3);
    // Any other key does not move.
    EXPECT_FALSE(props->SetToPos(QChar(27), 5));
    EXPECT_EQ(CurrentNr(view.get()), 3);
    // A missing code leaves the view on its first row.
    EXPECT_FALSE(props->SetToPos(QLatin1Char('\r'), 99));
    EXPECT_EQ(CurrentNr(view.get()), 1);
    props->SetCrtRecCod(3);
    EXPECT_FALSE(LiveViewOf(view.get())->MoveToPK(99));
    EXPECT_EQ(CurrentNr(view.get()), 1);
    props->SetCrtRecCod(4);
    EXPECT_EQ(CurrentNr(view.get()), 4);

    // A plain query is no view.
    TDBQuery plain;
    EXPECT_EQ(DataViewPropsOf(&plain), nullptr);
    EXPECT_EQ(GetDataViewProps(&plain), nullptr);
}

// Asking a view for its data-view interface any number of times leaves the
// view alone: only its owner frees it.
TEST_F(ListaTest, AskingAViewForItsInterfaceNeverFreesIt)
{
    QPointer<TDataSet> view = VLista->GetView(0);
    ASSERT_FALSE(view.isNull());
    for (int i = 0; i < 100; ++i) {
        const auto* generic = dynamic_cast<const ITavrDBGenericDataView*>(view.data());
        ASSERT_NE(generic, nullptr);
        EXPECT_EQ(generic->GetViewProps(), GetDataViewProps(view.data()));
    }
    EXPECT_FALSE(view.isNull());
    delete view.data();
}

TEST_F(ListaTest, ViewKindsFollowTheViewMode)
{
    VLista->SetSQLText(S("Lista"));
    std::unique_ptr<TDataSet> direct(VLista->GetView(2));
    EXPECT_EQ(VLista->SQL()->Text(), S("SELECT * FROM Lista"));
    direct->Open();
    EXPECT_EQ(direct->RecordCount(), 5);

    VLista->SetSQLText(S("select NR from lista where NR > 3"));
    std::unique_ptr<TDataSet> kept(VLista->GetView(2));
    EXPECT_EQ(VLista->SQL()->Text(), S("select NR from lista where NR > 3"));

    VLista->SQLFiltered = true;
    std::unique_ptr<TDataSet> filtered(VLista->GetView(2));
    EXPECT_NE(qobject_cast<TTavrDBFilteredDirectDataView*>(filtered.get()), nullptr);

    VLista->ViewMode = vmSQL;
    VLista->SetSQLText(S("SELECT NR, ID FROM Lista ORDER BY NR DESC"));
    std::unique_ptr<TDataSet> search(VLista->GetView(2));
    EXPECT_NE(qobject_cast<TTavrDBDataView*>(search.get()), nullptr);
    search->Open();
    EXPECT_EQ(CurrentNr(search.get()), 5);
    EXPECT_TRUE(LiveViewOf(search.get())->MoveToPK(2));
    EXPECT_EQ(CurrentNr(search.get()), 2);

    VLista->ViewMode = vmUnknown;
    EXPECT_EQ(VLista->GetView(2), nullptr);
}

TEST_F(ListaTest, AnOpenViewIsAllocatedOpenAndAFailedOpenFreesTheView)
{
    VLista->GetViewClosed = false;
    std::unique_ptr<TDataSet> view(VLista->GetView(1));
    EXPECT_TRUE(view->Active());
    EXPECT_EQ(view->RecordCount(), 5);

    VLista->SetSQLText(S("SELECT * FROM NuExista"));
    EXPECT_ANY_THROW(delete VLista->GetView(1));
}

TEST_F(ListaTest, TheDescriptionsHandlerBindsTheViewsParametersOnce)
{
    VLista->SetSQLText(S("SELECT * FROM Lista WHERE NR >= :DELA"));
    int calls = 0;
    VLista->OnBindParams = [&](QObject* sender, TDBParams& params) {
        ++calls;
        EXPECT_NE(qobject_cast<TTavrDBDirectDataView*>(sender), nullptr);
        params.ParamByName(S("DELA")).SetValue(4);
    };
    std::unique_ptr<TDataSet> view(VLista->GetView(0));
    view->Open();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(view->RecordCount(), 2);

    // Without a handler the view opens all the same.
    VLista->OnBindParams = nullptr;
    VLista->SetSQLText(S("SELECT * FROM Lista"));
    std::unique_ptr<TDataSet> other(VLista->GetView(0));
    other->Open();
    EXPECT_EQ(other->RecordCount(), 5);
}

TEST_F(ListaTest, MasterTableMissingRaisesBeforeAnythingIsBuilt)
{
    VLista->EditMode = eoView;
    const int before = VLista->ViewCount();
    try {
        VLista->GetView(0);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), S("Master table not set!"));
    }
    EXPECT_EQ(VLista->ViewCount(), before);
}

TEST_F(ListaTest, RegistryOfSharedViews)
{
    // Not Detailed: every request builds a view the caller owns.
    std::unique_ptr<TDataSet> a(VLista->GetView(5)), b(VLista->GetView(5));
    EXPECT_NE(a, b);
    EXPECT_EQ(a->property("Tag").toInt(), 5);
    EXPECT_EQ(b->property("Tag").toInt(), 5);
    EXPECT_EQ(VLista->ViewCount(), 0);
    VLista->ReleaseView(5);
    VLista->RemoveView(5);
    EXPECT_EQ(VLista->ViewCount(), 0);

    VLista->Detailed = true;
    TDataSet* shared = VLista->GetView(5);
    EXPECT_EQ(VLista->GetView(5), shared);
    EXPECT_EQ(VLista->FindView(5), shared);
    EXPECT_EQ(VLista->FindView(6), nullptr);
    TDataSet* other = VLista->GetView(6);
    EXPECT_NE(other, shared);
    EXPECT_EQ(VLista->ViewCount(), 2);

    // Freed by its holder, the view leaves the registry.
    delete shared;
    EXPECT_EQ(VLista->ViewCount(), 1);
    EXPECT_EQ(VLista->FindView(5), nullptr);
    QPointer<TDataSet> fresh = VLista->GetView(5);
    EXPECT_NE(fresh, nullptr);
    VLista->ReleaseView(5);
    EXPECT_TRUE(fresh.isNull());
    EXPECT_EQ(VLista->ViewCount(), 1);

    // Setting the connection re-targets the listed views.
    TDBConnection second;
    VLista->SetSQLConnection(&second);
    EXPECT_EQ(static_cast<TDBQuery*>(VLista->FindView(6))->Connection(), &second);
    VLista->SetSQLConnection(&Conn);

    // The description frees what it still lists.
    QPointer<TDataSet> left = VLista->FindView(6);
    delete VLista;
    VLista = nullptr;
    EXPECT_TRUE(left.isNull());
}

TEST_F(ListaTest, SharedViewsTakeAndGiveBackOneModuleUseEach)
{
    TTavrDBModule* module = nullptr;
    TTavrDBModule::AllocModule(module, &TTavrDBModule::staticMetaObject, nullptr);
    ASSERT_NE(module, nullptr);
    QPointer<TTavrDBModule> alive(module);
    module->setObjectName(S("DMLista"));
    auto* info = new TTavrDBDataViewInfo(module);
    info->setObjectName(S("VShared"));
    info->Detailed = true;
    info->ViewMode = vmTable;
    info->SetSQLText(S("Lista"));
    info->GetViewClosed = true;
    EXPECT_EQ(info->Module(), module);
    EXPECT_EQ(info->ModuleName(), S("DMLista"));

    TDataSet* v1 = info->GetView(1);
    EXPECT_EQ(module->property("Tag").toInt(), 1);
    EXPECT_EQ(module->UseCount(), 2);
    EXPECT_EQ(info->GetView(1), v1);
    EXPECT_EQ(module->UseCount(), 2);
    TDataSet* v2 = info->GetView(2);
    EXPECT_EQ(module->UseCount(), 3);
    delete v1;
    EXPECT_EQ(module->UseCount(), 2);

    // The host lets go; the module lives while its last view holds it.
    TTavrDBModule* holder = module;
    TTavrDBModule::ReleaseModule(holder);
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(module->UseCount(), 1);
    delete v2;
    // The last view's use frees the module once control is back in the loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());

    // A module freed with views still listed frees them once, without a
    // second release.
    TTavrDBModule* again = nullptr;
    TTavrDBModule::AllocModule(again, &TTavrDBModule::staticMetaObject, nullptr);
    auto* info2 = new TTavrDBDataViewInfo(again);
    info2->Detailed = true;
    info2->ViewMode = vmTable;
    info2->SetSQLText(S("Lista"));
    info2->GetViewClosed = true;
    QPointer<TDataSet> w1 = info2->GetView(1), w2 = info2->GetView(2);
    EXPECT_EQ(again->UseCount(), 3);
    delete again;
    EXPECT_TRUE(w1.isNull());
    EXPECT_TRUE(w2.isNull());

    // Views of a description that is not Detailed hold no use.
    TTavrDBModule* plain = nullptr;
    TTavrDBModule::AllocModule(plain, &TTavrDBModule::staticMetaObject, nullptr);
    auto* info3 = new TTavrDBDataViewInfo(plain);
    info3->ViewMode = vmTable;
    info3->SetSQLText(S("Lista"));
    info3->GetViewClosed = true;
    delete info3->GetView(1);
    EXPECT_EQ(plain->UseCount(), 1);
    TTavrDBModule::ReleaseModule(plain);
}

// Freed on its own, a shared description's views give back the module uses
// they took, so the host's last release frees the module; a module going away
// with its description releases nothing twice.
TEST_F(ListaTest, ADescriptionFreedBeforeItsModuleGivesBackItsViewsUses)
{
    for (const int views : {1, 2}) {
        SCOPED_TRACE(views);
        TTavrDBModule* module = nullptr;
        TTavrDBModule::AllocModule(module, &TTavrDBModule::staticMetaObject, nullptr);
        ASSERT_NE(module, nullptr);
        QPointer<TTavrDBModule> alive(module);
        auto* info = new TTavrDBDataViewInfo(module);
        info->Detailed = true;
        info->ViewMode = vmTable;
        info->SetSQLText(S("Lista"));
        info->GetViewClosed = true;
        QList<QPointer<TDataSet>> listed;
        for (int ident = 1; ident <= views; ++ident)
            listed.append(info->GetView(ident));
        EXPECT_EQ(module->UseCount(), 1 + views);

        delete info;
        for (const QPointer<TDataSet>& view : listed)
            EXPECT_TRUE(view.isNull());
        ASSERT_FALSE(alive.isNull());
        EXPECT_EQ(module->UseCount(), 1);
        TTavrDBModule* holder = module;
        TTavrDBModule::ReleaseModule(holder);
        EXPECT_TRUE(alive.isNull());
    }
}

TEST_F(ListaTest, DescriptionsAreNumberedAndLoadedAsDesigned)
{
    // The fixture's own description took the first number.
    EXPECT_EQ(VLista->Index, 1);
    TTavrDBDataViewInfo first, second;
    EXPECT_EQ(first.Index, 2);
    EXPECT_EQ(second.Index, 3);
    EXPECT_EQ(first.ViewConfig()->objectName(), S("SearchTableConfiguration"));
    EXPECT_EQ(first.EventStub()->objectName(), S("EventStub"));
    EXPECT_EQ(first.ViewMode, vmSQL);
    EXPECT_TRUE(first.SingleDocument);

    first.InfoDecodeTable = S("ngest");
    first.Loaded();
    EXPECT_TRUE(first.GetViewClosed);
    EXPECT_EQ(first.InfoDecodeTable, S("NGEST"));
    second.Detailed = true;
    second.Loaded();
    EXPECT_FALSE(second.GetViewClosed);

    second.Assign(*VLista);
    EXPECT_EQ(second.Caption(), S("Alege"));
    EXPECT_EQ(second.Width, 640);
    EXPECT_EQ(second.SQL()->Text(), S("SELECT * FROM Lista"));
    EXPECT_EQ(second.SQLConnection(), &Conn);
    EXPECT_EQ(second.PermissionName, S("ZEVURAVODA"));
}

TEST_F(ListaTest, DesignTextsAreReadOncePerDescription)
{
    TempExeFolder folder;
    ConfigFolderPrefix = folder.Path() + QLatin1Char('/');
    VLista->SaveName = S("DMEditor_VLista");
    VLista->SetIsCustomForm(true);
    VLista->SuplimFilterCFGTABLES1 = S("NR > 0");
    VLista->LoadSQLConfig();
    EXPECT_FALSE(VLista->ConfigLoaded);
    EXPECT_EQ(VLista->SuplimFilter, S("NR > 0"));

    folder.Write(S("DMEditor_VLista_Design"),
                 "<SuplimJoins\r SuplimJoins>\r\n<SuplimCols\rx.PRET*1.19 as PRETTVA /*lc*/, y.DENUMIRE as DENGEST "
                 "SuplimCols>\r\n<SuplimColsDisplay\r<PRETTVA Pret cu TVA PRETTVA> SuplimColsDisplay>\r\n"
                 "<SuplimColsAlias\rPRETTVA, DENGEST SuplimColsAlias>\r\n<SuplimFilter\rNR < 9 SuplimFilter>\r\n");
    VLista->LoadSQLConfig();
    EXPECT_TRUE(VLista->ConfigLoaded);
    EXPECT_EQ(VLista->SuplimCols, S(", x.PRET*1.19 as PRETTVA /*lc*/, y.DENUMIRE as DENGEST"));
    EXPECT_EQ(VLista->SuplimColsAlias, S(", PRETTVA, DENGEST"));
    // The host's filter wins over the file's.
    EXPECT_EQ(VLista->SuplimFilter, S("NR > 0"));

    // Read once: a changed file is not read again.
    folder.Write(S("DMEditor_VLista_Design"), "<SuplimCols\rz as Z SuplimCols>\r\n");
    VLista->LoadSQLConfig();
    EXPECT_EQ(VLista->SuplimColsAlias, S(", PRETTVA, DENGEST"));

    // A file cut off is refused whole: the description goes on without
    // additions, and does not read it again.
    TTavrDBDataViewInfo cut;
    cut.SaveName = S("DMEditor_VCut");
    cut.SetIsCustomForm(true);
    folder.Write(S("DMEditor_VCut_Design"),
                 "<SuplimJoins\r SuplimJoins>\r\n<SuplimCols\rx.PRET*1.19 as PRETTVA /*lc*/, y.");
    cut.LoadSQLConfig();
    EXPECT_TRUE(cut.ConfigLoaded);
    EXPECT_TRUE(cut.SuplimCols.isEmpty());
    EXPECT_TRUE(cut.SuplimJoins.isEmpty());

    // Safe mode: the file is found but not read, once.
    TTavrDBDataViewInfo safe;
    safe.SaveName = S("DMEditor_VLista");
    safe.SetIsCustomForm(true);
    SearchState.ViewSafeMode = true;
    safe.LoadSQLConfig();
    EXPECT_TRUE(safe.ConfigLoaded);
    EXPECT_TRUE(safe.SuplimCols.isEmpty());
    EXPECT_FALSE(SearchState.ViewSafeMode);
}

// --- rights ---------------------------------------------------------------------------

namespace {

class DataViewRightsTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        if (IsSkipped())
            return;
        QuietAnswers = true;
        // Group 1 (user 7) gets one function per access word.
        TestDbAdmin(S("INSERT INTO ravuviviv.functie VALUES "
                      "(40, 'Lista', 'Lista', 40, 'CFG', 1, NULL, NULL), (41, 'Lista', 'Lista', 41, 'CFG', 1, NULL, NULL), "
                      "(42, 'Lista', 'Lista', 42, 'CFG', 1, NULL, NULL), (43, 'Lista', 'Lista', 43, 'CFG', 1, NULL, NULL), "
                      "(44, 'Lista', 'Lista', 44, 'CFG', 1, NULL, NULL), (45, 'Lista', 'Lista', 45, 'CFG', 1, NULL, NULL), "
                      "(46, 'Lista', 'Lista', 46, 'CFG', 1, NULL, NULL), (47, 'Lista', 'Lista', 47, 'CFG', 1, NULL, NULL);"
                      "INSERT INTO ravuviviv.grupfunctie VALUES (1, 40, 'ZQ_A0', 0), (1, 41, 'ZQ_A1', 1), "
                      "(1, 42, 'ZQ_A3', 3), (1, 43, 'ZQ_A5', 5), (1, 44, 'ZQ_A9', 9), (1, 45, 'ZQ_A17', 17), "
                      "(1, 46, 'ZQ_A63', 63), (1, 47, 'ZQ_A33', 33)"));
    }
    void TearDown() override
    {
        TestDbAdmin(S("DELETE FROM ravuviviv.grupfunctie WHERE codfunctie BETWEEN 40 AND 47;"
                      "DELETE FROM ravuviviv.functie WHERE codfunctie BETWEEN 40 AND 47"));
        qApp->setProperty("Tag", 0);
        CompanyTest::TearDown();
    }
    TStateGuard SearchGuard{SearchState};
};

} // namespace

TEST_F(DataViewRightsTest, RightsNarrowTheOperationsOffered)
{
    CurrentUserCode = 7;
    const TTavrDBEditMode all = eoAdd | eoAddChild | eoView | eoEdit | eoDelete;
    struct Case {
        const char* permission;
        TTavrDBEditMode start;
        bool allowed;
        TTavrDBEditMode mode;
        bool filtruVid;
    };
    const std::vector<Case> cases = {
        {"ZQ_A0", all, false, all, false},
        {"ZQ_A1", all, true, {}, false},
        {"ZQ_A3", all, true, eoView, false},
        {"ZQ_A5", all, true, eoAdd | eoAddChild, false},
        {"ZQ_A9", all, true, eoEdit, false},
        {"ZQ_A17", all, true, eoDelete, false},
        {"ZQ_A63", all, true, all, true},
        {"ZQ_A33", all, true, {}, true},
        {"ZQ_A63", {}, true, {}, true},
        {"ZQ_NUEXISTA", all, false, all, false},
        {"", all, false, all, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.permission);
        TTavrDBDataViewInfo info;
        info.PermissionName = S(c.permission);
        info.ProtectName = S("Lista");
        info.EditMode = c.start;
        EXPECT_EQ(info.InitDrepturi(), c.allowed);
        EXPECT_EQ(info.EditMode, c.mode);
        EXPECT_EQ(info.FiltruVid, c.filtruVid);
    }
}

TEST_F(DataViewRightsTest, ApplicationTag999PassesWithoutReadingRights)
{
    CurrentUserCode = 7;
    CurrentSQLConnection = nullptr; // any read of the rights would fail
    qApp->setProperty("Tag", 999);
    TTavrDBDataViewInfo info;
    info.EditMode = eoView;
    EXPECT_TRUE(info.InitDrepturi());
    EXPECT_TRUE(info.FiltruVid);
    EXPECT_EQ(info.EditMode, TTavrDBEditMode(eoView));
    EXPECT_EQ(UserRightsTable(), nullptr);
}

// --- over the ERP server --------------------------------------------------------------------

namespace {

class ErpDataViewTest : public DocsViewTest {
protected:
    void SetUp() override
    {
        DocsViewTest::SetUp();
        if (!IsSkipped())
            Info->EditMode = eoView | eoDelete;
    }
    int Documents() { return Scalar(S("SELECT count(*) FROM demo.zqdoc")).toInt(); }

    TStateGuard SearchGuard{SearchState};
};

} // namespace

TEST_F(ErpDataViewTest, ViewOverTheServerFollowedByTheMasterTable)
{
    std::unique_ptr<TDataSet> view(Info->GetView(3));
    ASSERT_NE(view, nullptr);
    TTavrDBDataViewProps* props = DataViewPropsOf(view.get());
    EXPECT_EQ(Master->CurrentView(), props);
    EXPECT_EQ(Master->CurrentViewDataset(), view.get());
    EXPECT_EQ(props->Table(), Master.get());
    EXPECT_EQ(static_cast<TDBQuery*>(view.get())->Connection(), Conn.get());
    EXPECT_EQ(Module->property("Tag").toInt(), 3);
    EXPECT_EQ(props->Package(), S("PKG_ZQDOC"));

    view->Open();
    ASSERT_GE(view->RecordCount(), 3);
    EXPECT_TRUE(props->SetToPos(QLatin1Char('\r'), 3));
    EXPECT_EQ(props->CrtRecCod(), 3);
    EXPECT_EQ(props->GetCrtRecCod(), 3);
    EXPECT_FALSE(props->SetToPos(QLatin1Char('\r'), 999));
    EXPECT_EQ(view->RecNo(), 1);
    EXPECT_TRUE(props->IsBof());

    // Brought up to date after a save: the row keeps its place and shows the new text.
    props->SetToPos(QLatin1Char('\r'), 2);
    Conn->ExecSQL(S("UPDATE demo.zqdoc SET obs = 'schimbat' WHERE coddoc = 2"));
    props->RefreshCrtRecord(2, false);
    EXPECT_EQ(props->CrtRecCod(), 2);
    EXPECT_EQ(view->FieldByName(S("obs"))->AsString(), S("schimbat"));

    // Freed, the view lets go of the master table.
    view.reset();
    EXPECT_EQ(Master->CurrentView(), nullptr);

    // A description of no known kind gives no view and binds nothing.
    Info->ViewMode = vmUnknown;
    EXPECT_EQ(Info->GetView(3), nullptr);
    EXPECT_EQ(Master->CurrentView(), nullptr);
    EXPECT_EQ(Master->CurrentViewDataset(), nullptr);
}

TEST_F(ErpDataViewTest, DeletingOneRecordNeedsTheDeleteRight)
{
    std::unique_ptr<TDataSet> view(Info->GetView(1));
    view->Open();
    const int before = Documents();

    // Nothing for a code of 0 or below.
    Info->DeleteOneRecord(0, 0);
    Info->DeleteOneRecord(0, -2);
    EXPECT_EQ(Documents(), before);

    // The right to view is not the right to delete.
    Grant(1 | 2);
    Info->EditMode = eoView | eoDelete;
    Info->DeleteOneRecord(0, 2);
    EXPECT_EQ(Documents(), before);

    // A missing code is reported and nothing goes.
    Grant(1 | 16);
    Info->EditMode = eoDelete;
    {
        QuietAnswers = false;
        InteractiveMode = true;
        ScriptedAnswers answers({S("BtnOk")});
        Info->DeleteOneRecord(0, 999);
        QuietAnswers = true;
        InteractiveMode = false;
        ASSERT_EQ(answers.Texts.size(), 1);
        EXPECT_TRUE(answers.Texts[0].contains(S("Nu gasesc codul pentru editare")));
        EXPECT_TRUE(answers.Texts[0].contains(S("999")));
    }
    EXPECT_EQ(Documents(), before);

    // The delete right alone deletes.
    Info->DeleteOneRecord(0, 2);
    EXPECT_EQ(Documents(), before - 1);
    EXPECT_EQ(Scalar(S("SELECT count(*) FROM demo.zqdoc WHERE coddoc = 2")).toInt(), 0);
    EXPECT_FALSE(Master->Active());
}

// In test mode a delete ends with "Gata!", the framework catalogue's item:
// as it stands in Romanian, translated once the catalogue is (the item's text
// is what reading the catalogue's translation file sets).
TEST_F(ErpDataViewTest, TheDeletesDoneMessageReadsInTheCataloguesLanguage)
{
    std::unique_ptr<TDataSet> view(Info->GetView(1));
    view->Open();
    Grant(1 | 16);
    Info->EditMode = eoDelete;
    TmlText* item = MLCtrl32()->Item(S("mlGata"));
    ASSERT_NE(item, nullptr);
    const QString romanian = item->Text();
    const auto restore = qScopeGuard([&] {
        item->SetText(romanian);
        TestMode = false;
    });
    TestMode = true;
    const struct {
        const char* Language;
        QString Translation; // empty: the catalogue as it stands
        qint64 Code;
        QString Said;
    } cases[] = {
        {"RO", QString(), 2, S("Gata!")},
        {"EN", S("Done!"), 3, S("Done!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Language);
        if (!c.Translation.isEmpty())
            item->SetText(c.Translation);
        QuietAnswers = false;
        InteractiveMode = true;
        ScriptedAnswers answers({S("BtnOk")});
        Info->DeleteOneRecord(0, c.Code);
        QuietAnswers = true;
        InteractiveMode = false;
        EXPECT_EQ(answers.Texts, QStringList{c.Said});
        EXPECT_EQ(Scalar(S("SELECT count(*) FROM demo.zqdoc WHERE coddoc = %1").arg(c.Code)).toInt(), 0);
    }
}

// The record operations open the description's edit form by its class
// name, each behind its own right.
TEST_F(ErpDataViewTest, EditAndAddOneRecordOpenTheEditFormBehindTheirRights)
{
    TStateGuard forms{FormsState};
    QList<int> shownTags;
    RegisterFormClass(S("TFrmZQDoc"), [&](QWidget* owner) -> QWidget* {
        auto* form = new TTavrDBEditForm(owner);
        form->OnShow = [form, &shownTags] {
            shownTags.append(form->Tag);
            QTimer::singleShot(0, form, [form] { form->SetModalResult(2); });
        };
        return form;
    });
    Info->EditClass = S("TFrmZQDoc");
    std::unique_ptr<TDataSet> view(Info->GetView(1));
    view->Open();

    Grant(1 | 2);
    Info->EditMode = eoView;
    // Code 0 opens nothing at all.
    Info->EditOneRecord(4, nullptr, 0, 0, false, false);
    EXPECT_TRUE(shownTags.isEmpty());
    EXPECT_NE(Module->property("Tag").toInt(), 4);
    Info->EditOneRecord(4, nullptr, 0, 2, false, false);
    EXPECT_EQ(shownTags, QList<int>({4}));
    EXPECT_FALSE(Master->Active());
    EXPECT_EQ(Module->property("Tag").toInt(), 4);

    // Without the add right nothing is added and no form shows.
    EXPECT_EQ(Info->AddOneRecord(5, nullptr, false), -1);
    EXPECT_EQ(shownTags.size(), 1);

    // Without the view right no record opens.
    Grant(1 | 4);
    Info->EditMode = eoView | eoAdd;
    Info->EditOneRecord(4, nullptr, 0, 2, false, false);
    EXPECT_EQ(shownTags.size(), 1);
    EXPECT_GE(Info->AddOneRecord(6, nullptr, false), 0);
    EXPECT_EQ(shownTags, QList<int>({4, 6}));
    EXPECT_FALSE(Master->Active());
}

// The pick-list road over the server: the form opens on the initial code
// and Enter hands that row to OnChoose.
TEST_F(ErpDataViewTest, APickOverTheServerChoosesTheRowOfTheInitialCode)
{
    Info->EditMode = {};
    std::unique_ptr<TDataSet> view(Info->GetView(7));
    TTavrDBDataViewProps* props = DataViewPropsOf(view.get());
    QList<int> chosen;
    props->OnChoose = [&](QChar&, TDataSet* ds, bool&) { chosen.append(ds->Fields()[0]->AsInteger()); };
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TTavrSForm*>(props->SearchForm());
        ASSERT_NE(form, nullptr);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(form->Grid, &enter);
        if (form->isVisible())
            form->BCloseClick();
    });
    QChar key(13);
    EXPECT_EQ(props->ShowSearch(key, nullptr, -1, 3, -1), 1);
    EXPECT_EQ(chosen, QList<int>({3}));
}

// Filtering on the server: Enter sends the filter row's condition; an empty
// row loads nothing unless the list may be shown whole.
TEST_F(ErpDataViewTest, TheServerFilterModeSendsTheRowsCondition)
{
    Grant(1);
    Info->EditMode = {};
    Info->SQLFiltered = true;
    Info->SetSQLText(S("SELECT coddoc, obs FROM zqdoc <where_filter> ORDER BY coddoc"));
    std::unique_ptr<TDataSet> view(Info->GetView(8));
    TTavrDBDataViewProps* props = DataViewPropsOf(view.get());
    props->CreateSearch();
    auto* form = qobject_cast<TTavrSForm*>(props->SearchForm());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(Info->FiltruVid);
    form->show();
    QApplication::processEvents();
    EXPECT_FALSE(form->UseFilter());
    EXPECT_FALSE(form->BFilter->isHidden());

    form->ApplyFilterRow();
    EXPECT_EQ(props->SQLFilterText(), S("1=0"));
    EXPECT_EQ(view->RecordCount(), 0);

    QLineEdit* cell = form->GFilter->Cell(0);
    ASSERT_NE(cell, nullptr);
    cell->setText(S("2"));
    form->ApplyFilterRow();
    ASSERT_EQ(view->RecordCount(), 1);
    EXPECT_EQ(view->Fields()[0]->AsInteger(), 2);
    EXPECT_TRUE(form->LAll->Caption().startsWith(S("Filtru : o linie")));

    // A list that may be shown whole loads every row for an empty row.
    cell->clear();
    Info->FiltruVid = true;
    form->ApplyFilterRow();
    EXPECT_EQ(props->SQLFilterText(), QString());
    EXPECT_EQ(view->RecordCount(), Documents());
    form->hide();
}

// On the server too, a yes/no column over a boolean field takes "D" and "N";
// a filter the server refuses is told and leaves the rows shown before, and
// the next filter applies.
TEST_F(ErpDataViewTest, AYesNoBooleanColumnAndARefusedFilterLeaveTheFormUsable)
{
    Grant(1);
    Info->EditMode = {};
    Info->SQLFiltered = true;
    Conn->ExecSQL(S("CREATE TEMP TABLE zq_flagged AS SELECT coddoc, coddoc % 2 = 0 AS par FROM demo.zqdoc"));
    Info->SetSQLText(S("SELECT coddoc, par FROM zq_flagged <where_filter> ORDER BY coddoc"));
    std::unique_ptr<TDataSet> view(Info->GetView(8));
    TTavrDBDataViewProps* props = DataViewPropsOf(view.get());
    props->CreateSearch();
    auto* form = qobject_cast<TTavrSForm*>(props->SearchForm());
    ASSERT_NE(form, nullptr);
    form->show();
    QApplication::processEvents();
    TTavrDBColumn* par = form->Grid->GetColumnByFieldName(S("par"));
    ASSERT_NE(par, nullptr);
    par->DataType = 3;
    QLineEdit* codes = form->GFilter->Cell(form->Grid->GetColumnByFieldName(S("coddoc"))->Index());
    QLineEdit* flags = form->GFilter->Cell(par->Index());
    ASSERT_TRUE(codes && flags);
    auto shown = [&] {
        QStringList rows;
        for (view->First(); !view->Eof(); view->Next())
            rows << view->FieldByName(S("coddoc"))->AsString() + (view->FieldByName(S("par"))->AsBoolean() ? S("D") : S("N"));
        return rows.join(QLatin1Char(','));
    };
    const auto onServer = [&](const char* where) {
        return Scalar(S("SELECT string_agg(coddoc || CASE WHEN par THEN 'D' ELSE 'N' END, ',' ORDER BY coddoc) "
                        "FROM zq_flagged WHERE ") + S(where)).toString();
    };
    flags->setText(S("D"));
    form->ApplyFilterRow();
    EXPECT_EQ(shown(), onServer("par"));
    flags->setText(S("n"));
    form->ApplyFilterRow();
    EXPECT_EQ(shown(), onServer("NOT par"));
    const QString before = shown();

    flags->clear();
    codes->setText(S("@coddoc > 'x'"));
    EXPECT_ANY_THROW(form->ApplyFilterRow());
    EXPECT_TRUE(view->Active());
    EXPECT_EQ(shown(), before);

    codes->setText(S("2"));
    form->ApplyFilterRow();
    EXPECT_EQ(shown(), onServer("coddoc::text LIKE '%2%'"));
    EXPECT_TRUE(form->LAll->Caption().startsWith(S("Filtru : "))) << form->LAll->Caption().toStdString();
    EXPECT_FALSE(form->LAll->Caption().startsWith(S("Filtru : 0 linii")));
    form->hide();
}

// The code of the current row: 0 while the master table inserts, 0 for an
// empty view.
TEST_F(ErpDataViewTest, TheCurrentCodeIsZeroWhileInsertingAndForAnEmptyView)
{
    std::unique_ptr<TDataSet> view(Info->GetView(3));
    TTavrDBDataViewProps* props = DataViewPropsOf(view.get());
    view->Open();
    ASSERT_TRUE(props->SetToPos(QLatin1Char('\r'), 2));
    EXPECT_EQ(props->CrtRecCod(), 2);
    Master->SetNetState(dsNetInsert);
    EXPECT_EQ(props->CrtRecCod(), 0);
    Master->SetNetState(dsNetInactive);
    EXPECT_EQ(props->CrtRecCod(), 2);
    view.reset();
    Info->SetSQLText(S("SELECT coddoc, obs FROM zqdoc WHERE coddoc < 0 ORDER BY coddoc"));
    std::unique_ptr<TDataSet> empty(Info->GetView(4));
    EXPECT_EQ(DataViewPropsOf(empty.get())->CrtRecCod(), 0);
}

// A record refreshed while its document is saved is noted at the front of
// the added or the edited records' list: the list's text, the code and the
// view's tag; the twelfth notice of a kind leaves eleven lines, newest first.
TEST_F(ErpDataViewTest, RefreshNoticesKeepTheElevenNewestFirst)
{
    Info->EditMode = {};
    std::unique_ptr<TDataSet> view(Info->GetView(3));
    TTavrDBDataViewProps* props = DataViewPropsOf(view.get());
    view->Open();
    props->CreateSearch();
    ASSERT_NE(props->SearchForm(), nullptr);
    const QString separator = QString::fromUtf16(u"\u00EF\u00BF\u00BD");
    // Browsing: no notice.
    props->RefreshCrtRecord(2, false);
    EXPECT_TRUE(RecentEditedRecords.isEmpty());
    EXPECT_TRUE(RecentAddedRecords.isEmpty());
    Master->SetNetState(dsNetEdit);
    for (int i = 0; i < 12; ++i)
        props->RefreshCrtRecord(1 + i % 3, false);
    ASSERT_EQ(RecentEditedRecords.size(), 11);
    EXPECT_TRUE(RecentEditedRecords[0].endsWith(separator + S("3/3") + separator))
        << RecentEditedRecords[0].toStdString();
    EXPECT_TRUE(RecentEditedRecords[1].endsWith(separator + S("2/3") + separator));
    EXPECT_TRUE(RecentEditedRecords[10].endsWith(separator + S("2/3") + separator));
    EXPECT_TRUE(RecentEditedRecords[0].startsWith(
        qobject_cast<TTavrDBSearchBaseForm*>(props->SearchForm())->GetTextFromGrid()));
    EXPECT_TRUE(RecentAddedRecords.isEmpty());
    Master->SetNetState(dsNetInsert);
    props->RefreshCrtRecord(2, false);
    EXPECT_EQ(RecentAddedRecords.size(), 1);
    // A code not on the view's row after the refresh: no notice.
    props->RefreshCrtRecord(999, false);
    EXPECT_EQ(RecentAddedRecords.size(), 1);
    Master->SetNetState(dsNetInactive);
}

// The server filter set again to the text it holds reads the rows again.
TEST_F(ErpDataViewTest, TheSameServerFilterSetAgainReadsTheRowsAgain)
{
    Info->EditMode = {};
    Info->SQLFiltered = true;
    Info->SetSQLText(S("SELECT coddoc, obs FROM zqdoc <where_filter> ORDER BY coddoc"));
    std::unique_ptr<TDataSet> view(Info->GetView(8));
    TTavrDBDataViewProps* props = DataViewPropsOf(view.get());
    props->SetSQLFilterText(S("obs = 'refiltrat'"));
    if (!view->Active())
        view->Open();
    EXPECT_EQ(view->RecordCount(), 0);
    Conn->ExecSQL(S("UPDATE demo.zqdoc SET obs = 'refiltrat' WHERE coddoc = 2"));
    props->SetSQLFilterText(S("obs = 'refiltrat'"));
    ASSERT_EQ(view->RecordCount(), 1);
    EXPECT_EQ(view->Fields()[0]->AsInteger(), 2);
}

namespace {

// A data module whose own destructor frees its shared description, or one of
// that description's views, before the module's children go.
class TSelfCleaningModule : public TTavrDBModule {
    Q_OBJECT
public:
    Q_INVOKABLE TSelfCleaningModule(QObject* owner, TTavrSQLConnection* connection)
        : TTavrDBModule(owner, connection)
    {
        Info = new TTavrDBDataViewInfo(this);
        Info->Detailed = true;
        Info->ViewMode = vmTable;
        Info->SetSQLText(QStringLiteral("Lista"));
        Info->GetViewClosed = true;
    }
    ~TSelfCleaningModule() override
    {
        ++Destructions;
        if (!Info)
            return;
        if (FreeView)
            Info->ReleaseView(1);
        else
            delete Info.data();
    }
    QPointer<TTavrDBDataViewInfo> Info;
    static inline bool FreeView = false;
    static inline int Destructions = 0;
};

} // namespace

// However a shared view's module goes while the view holds it, it goes once
// and takes the view with it, and a grid showing the view is left empty: freed at shutdown by the application while only
// the view holds it, with a destructor that frees its description or that
// view; freed by its host's last release after the view; or left by a
// description freed on its own after the host let go.
TEST_F(ListaTest, AModuleHeldByASharedViewIsFreedOnceWhicheverGoesFirst)
{
    enum TWay { Shutdown, ViewFirst, DescriptionAlone };
    for (const TWay way : {Shutdown, ViewFirst, DescriptionAlone})
        for (const bool freeView : {false, true}) {
            SCOPED_TRACE(testing::Message() << "way " << way << " freeView " << freeView);
            TSelfCleaningModule::Destructions = 0;
            TSelfCleaningModule::FreeView = freeView;
            TTavrDBModule* shared = nullptr;
            TTavrDBModule::AllocModule(shared, &TSelfCleaningModule::staticMetaObject, nullptr);
            auto* module = qobject_cast<TSelfCleaningModule*>(shared);
            ASSERT_NE(module, nullptr);
            QPointer<TTavrDBModule> alive(module);
            QPointer<TDataSet> view = module->Info->GetView(1);
            EXPECT_EQ(module->UseCount(), 2);
            // A grid shows the view: it is left showing nothing.
            TDataSource source;
            source.SetDataSet(view.data());
            TTavrDBGrid grid;
            grid.SetDataSource(&source);
            grid.resize(200, 80);
            switch (way) {
            case Shutdown:
                TTavrDBModule::ReleaseModule(shared);
                ASSERT_FALSE(alive.isNull());
                delete module;
                break;
            case ViewFirst:
                delete view.data();
                EXPECT_EQ(module->UseCount(), 1);
                TTavrDBModule::ReleaseModule(shared);
                break;
            case DescriptionAlone:
                TTavrDBModule::ReleaseModule(shared);
                delete module->Info.data();
                break;
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(alive.isNull());
            EXPECT_TRUE(view.isNull());
            EXPECT_EQ(TSelfCleaningModule::Destructions, 1);
            EXPECT_EQ(source.DataSet(), nullptr);
            EXPECT_FALSE(grid.grab().isNull());
        }
}

#include "DataViewTest.moc"
