#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "core/ScriptedAnswers.h"
#include "framework/data/TavrDBDataModule.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrSQLConnection.h"
#include "platform/Component.h"
#include "platform/DbTestSupport.h"
#include "platform/Exceptions.h"
#include "platform/dataset/Field.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <gtest/gtest.h>

namespace {
QString S(const char* text) { return QString::fromUtf8(text); }

// A component with the published connection properties a module fills.
class ConnUser : public QObject {
    Q_OBJECT
    Q_PROPERTY(TTavrSQLConnection* SQLConnection MEMBER Conn)
    Q_PROPERTY(TDBConnection* DBConnection MEMBER DbConn)
public:
    using QObject::QObject;
    TTavrSQLConnection* Conn = nullptr;
    TDBConnection* DbConn = nullptr;
};

// A component whose "DBConnection" takes another class of object.
class OtherUser : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* DBConnection MEMBER Other)
public:
    using QObject::QObject;
    QObject* Other = nullptr;
};

class TestModule : public TTavrDBModule {
    Q_OBJECT
    Q_CLASSINFO("VarIndex1", "CodDoc")
    Q_CLASSINFO("VarIndex2", "Serie")
    Q_PROPERTY(qint64 CodDoc READ CodDoc WRITE SetCodDoc)
    Q_PROPERTY(QString Serie READ Serie WRITE SetSerie)
public:
    Q_INVOKABLE TestModule(QObject* owner, TTavrSQLConnection* conn) : TTavrDBModule(owner, conn)
    {
        setObjectName(S("DMTest"));
        User = new ConnUser(this);
        Query = new TTavrDBSQLTable(this);
        Query->SetSQL(S("SELECT codgest FROM ngest ORDER BY codgest"));
        ++Made;
    }
    ~TestModule() override { ++Freed; }
    qint64 CodDoc() const { return GetIntVar(1); }
    void SetCodDoc(qint64 v) { SetIntVar(1, v); }
    QString Serie() const { return GetStrVar(2); }
    void SetSerie(const QString& v) { SetStrVar(2, v); }

    ConnUser* User;
    TTavrDBSQLTable* Query;
    static inline int Made = 0;
    static inline int Freed = 0;
};

class DataModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QuietAnswers = true;
        TestModule::Made = TestModule::Freed = 0;
        A.setObjectName(S("A"));
        A.SetAdmin(S("DEMO"));
        B.setObjectName(S("B"));
        B.SetAdmin(S("DEMO"));
    }
    void TearDown() override { delete Module; }
    TStateGuard state{CoreState};
    TTavrSQLConnection A, B;
    TTavrDBModule* Module = nullptr;
};
} // namespace

// The trace window's list of live components tells what each data
// component runs: a table its SQL, a procedure its name, a module how many
// hold it. Tables and procedures are the application's as the program makes
// them, with the application as owner (which leaves them without a parent);
// one freed is no longer listed.
TEST_F(DataModuleTest, TheTraceWindowsComponentListShowsWhatEachRuns)
{
    TempExeFolder exe;
    InteractiveMode = true;
    HolderAutoSave = false;
    ConfigFolderPrefix = exe.Path() + QLatin1Char('/');
    TTavrDBSQLTable table(qApp), hidden(qApp);
    EXPECT_EQ(table.parent(), nullptr);
    table.SetSQL(S("SELECT codgest FROM ngest"));
    SetComponentTag(&hidden, 999);
    hidden.SetSQL(S("SELECT 2"));
    TTavrDBStoredProc proc(qApp);
    proc.SetStoredProcName(S("PKG_STOC.CALCUL"));
    auto* freed = new TTavrDBSQLTable(qApp);
    freed->SetSQL(S("SELECT 3"));
    delete freed;
    // A table of no one's is no component of the application.
    TTavrDBSQLTable own(nullptr);
    own.SetSQL(S("SELECT 4"));
    TTavrDBModule module(qApp);
    module.setObjectName(S("ModulTest"));
    ShowMsgHolder();
    ASSERT_NE(MsgHolder(), nullptr);
    MsgHolder()->ListComponents();
    const QString text = MsgHolder()->MsgMemo->toPlainText();
    MsgHolder()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QStringList lines = text.split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(S("Active component[Table TTavrDBSQLTable=SELECT codgest FROM ngest]")))
        << qPrintable(text);
    EXPECT_TRUE(lines.contains(S("Active component[StoredProc TTavrDBStoredProc=PKG_STOC.CALCUL]")));
    EXPECT_TRUE(lines.contains(S("Active component[Module TTavrDBModule=ModulTest] + UseCount=0")));
    EXPECT_FALSE(text.contains(S("SELECT 2"))) << "a table tagged 999 is left out";
    EXPECT_FALSE(text.contains(S("SELECT 3")));
    EXPECT_FALSE(text.contains(S("SELECT 4")));
}

TEST_F(DataModuleTest, ConnectionIsPushedIntoOwnedComponents)
{
    auto* m = new TestModule(nullptr, &A);
    Module = m;
    auto* other = new OtherUser(m);
    auto* plain = new QObject(m);
    m->SetSQLConnection(&B);
    EXPECT_EQ(m->SQLConnection(), &B);
    EXPECT_EQ(m->User->Conn, &B);
    EXPECT_EQ(m->User->DbConn, &B);
    // Any object-typed DBConnection property takes it; other objects are passed over.
    EXPECT_EQ(other->Other, &B);
    EXPECT_EQ(plain->property("SQLConnection"), QVariant());
    // The module publishes the connection under the name the query looks for.
    EXPECT_EQ(m->property("SQLConnection").value<TTavrSQLConnection*>(), &B);
}

TEST_F(DataModuleTest, QueriesOfTheModuleUseItsConnection)
{
    ZQ_REQUIRE_TEST_DB();
    IsPostgreSQL = true;
    SetTestDbParams(A);
    A.SkipCreateTemps = true;
    A.Open();
    auto* m = new TestModule(nullptr, &A);
    Module = m;
    m->Query->Open();
    EXPECT_EQ(m->Query->Connection(), &A);
    EXPECT_EQ(m->Query->RecordCount(), 5);
}

TEST_F(DataModuleTest, AllocateAndReleaseShareOneCountedModule)
{
    TTavrDBModule::ReleaseModule(Module); // nothing on a null variable
    EXPECT_EQ(Module, nullptr);

    int allocs = 0;
    TTavrDBModule::AllocModule(Module, &TestModule::staticMetaObject, &A);
    ASSERT_NE(Module, nullptr);
    TTavrDBModule* first = Module;
    EXPECT_EQ(Module->parent(), QCoreApplication::instance());
    EXPECT_EQ(Module->UseCount(), 1);
    EXPECT_EQ(Module->Addr(), &Module);
    Module->OnAlloc = [&](QObject* sender) {
        EXPECT_EQ(sender, first);
        ++allocs;
    };

    // Same schema name: counted once more, the same instance.
    TTavrDBModule::AllocModule(Module, &TestModule::staticMetaObject, &B);
    EXPECT_EQ(Module, first);
    EXPECT_EQ(Module->UseCount(), 2);
    EXPECT_EQ(Module->SQLConnection(), &B);
    EXPECT_EQ(allocs, 1);

    TTavrDBModule::ReleaseModule(Module);
    EXPECT_EQ(Module, first);
    EXPECT_EQ(TestModule::Freed, 0);
    TTavrDBModule::ReleaseModule(Module);
    EXPECT_EQ(Module, nullptr);
    EXPECT_EQ(TestModule::Freed, 1);
}

TEST_F(DataModuleTest, FreeingAnAllocatedModuleClearsTheHolder)
{
    TTavrDBModule::AllocModule(Module, &TestModule::staticMetaObject, &A);
    delete Module;
    EXPECT_EQ(Module, nullptr);

    // A module never counted goes with the first release.
    Module = new TestModule(nullptr, &A);
    TTavrDBModule::ReleaseModule(Module);
    EXPECT_EQ(Module, nullptr);
    EXPECT_EQ(TestModule::Freed, 2);
}

TEST_F(DataModuleTest, AnotherSchemaRebuildsTheModule)
{
    TTavrDBModule::AllocModule(Module, &TestModule::staticMetaObject, &A);
    TTavrDBModule* first = Module;
    static_cast<TestModule*>(first)->SetCodDoc(9);
    int allocs = 0;
    Module->OnAlloc = [&](QObject*) { ++allocs; };
    B.SetAdmin(S("FIRMA2"));
    // The person is warned of the reconnection, then told it worked.
    QuietAnswers = false;
    InteractiveMode = true;
    ScriptedAnswers answers({S("BtnOk"), S("BtnOk")});
    TTavrDBModule::AllocModule(Module, &TestModule::staticMetaObject, &B);
    ASSERT_NE(Module, nullptr);
    EXPECT_NE(Module, first);
    ASSERT_EQ(answers.Titles.size(), 2);
    EXPECT_EQ(answers.Titles[0], S("ATENTIE !"));
    EXPECT_TRUE(answers.Texts[0].startsWith(S("Eroare de conexiune la modulul"))) << answers.Texts[0].toStdString();
    EXPECT_TRUE(answers.Texts[0].contains(first->Name())) << answers.Texts[0].toStdString();
    EXPECT_TRUE(answers.Texts[1].startsWith(S("Reconectare reusita"))) << answers.Texts[1].toStdString();
    EXPECT_EQ(answers.Titles[1], Module->Name());
    EXPECT_EQ(TestModule::Made, 2);
    EXPECT_EQ(Module->UseCount(), 1);
    EXPECT_EQ(Module->SQLConnection(), &B);
    EXPECT_EQ(allocs, 0);
    EXPECT_EQ(static_cast<TestModule*>(Module)->CodDoc(), 0);
    // The first holder still counts on the old module: it stays, as it was.
    EXPECT_EQ(TestModule::Freed, 0);
    EXPECT_EQ(first->UseCount(), 1);
    EXPECT_EQ(first->SQLConnection(), &A);
    EXPECT_EQ(first->Addr(), nullptr);
    delete first;
    EXPECT_NE(Module, nullptr);
    // The new instance is tied to the variable.
    delete Module;
    EXPECT_EQ(Module, nullptr);
}

TEST_F(DataModuleTest, ARebuiltModuleIsNeverFreedUnderItsHolders)
{
    TTavrDBModule* shared = nullptr;
    {
        TTavrDBModuleRef form1, form2, form3;
        form1.Alloc(shared, &TestModule::staticMetaObject, &A);
        form2.Alloc(shared, &TestModule::staticMetaObject, &A);
        QPointer<TTavrDBModule> old = form1.Module();
        EXPECT_EQ(old->UseCount(), 2);
        // A third holder on another company gets a module of its own.
        B.SetAdmin(S("FIRMA2"));
        form3.Alloc(shared, &TestModule::staticMetaObject, &B);
        EXPECT_NE(form3.Module(), old.data());
        EXPECT_EQ(shared, form3.Module());
        EXPECT_EQ(form2.Module(), old.data());
        form1.Release();
        ASSERT_FALSE(old.isNull());
        EXPECT_EQ(static_cast<TestModule*>(old.data())->Query->parent(), old.data());
        form2.Release();
        EXPECT_TRUE(old.isNull());
        EXPECT_EQ(TestModule::Freed, 1);
        EXPECT_EQ(shared, form3.Module());
    }
    // The last holder of the new module freed it and cleared the variable.
    EXPECT_EQ(shared, nullptr);
    EXPECT_EQ(TestModule::Freed, 2);
}

TEST_F(DataModuleTest, FailedRebuildLeavesTheHolderEmpty)
{
    TTavrDBModule::AllocModule(Module, &TestModule::staticMetaObject, &A);
    TTavrDBModule* first = Module;
    B.SetAdmin(S("FIRMA2"));
    // A class that cannot make a module: the rebuild fails and ends silently.
    EXPECT_THROW(TTavrDBModule::AllocModule(Module, &QObject::staticMetaObject, &B), EAbort);
    EXPECT_EQ(Module, nullptr);
    EXPECT_EQ(TestModule::Freed, 0); // its holder still has the old one
    delete first;
    EXPECT_THROW(TTavrDBModule::AllocModule(Module, &QObject::staticMetaObject, &B), Exception);
    EXPECT_EQ(Module, nullptr);
}

TEST_F(DataModuleTest, ModuleVariablesAreKeptPerConnection)
{
    auto* m = new TestModule(nullptr, &A);
    Module = m;
    EXPECT_EQ(m->GetPropNameByIndex(1), S("CodDoc"));
    EXPECT_EQ(m->GetPropNameByIndex(3), QString());
    m->SetCodDoc(5);
    m->SetSerie(S("ABC"));
    m->SetBoolVar(4, true);
    EXPECT_EQ(m->CodDoc(), 5);
    m->SetSQLConnection(&B);
    EXPECT_EQ(m->CodDoc(), 0);
    EXPECT_EQ(m->Serie(), QString());
    EXPECT_FALSE(m->GetBoolVar(4));
    EXPECT_FALSE(m->GetDateVar(1).isValid());
    m->SetCodDoc(6);
    m->SetSQLConnection(&A);
    EXPECT_EQ(m->CodDoc(), 5);
    EXPECT_EQ(m->Serie(), S("ABC"));
    EXPECT_TRUE(m->GetBoolVar(4));
    m->SetSQLConnection(&B);
    EXPECT_EQ(m->CodDoc(), 6);
}

#include "DataModuleTest.moc"
