#pragma once
// A document of the fixture (demo.zqdoc with its lines and extension
// values) edited through a master table and its details on an ERP session
// with its working tables, and a view over the documents that the master
// follows. The procedures of the fixture log their calls in order.
#include "ErpTestSupport.h"
#include "framework/data/TavrDBDataViewIntf.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrDBTables.h"
#include "platform/dataset/Field.h"

#include <QObject>
#include <memory>
#include <ostream>

// Readable texts in the failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// The documents in code order; its current record is the one the table edits.
class TestView : public QObject, public ITavrDBTableView {
public:
    TestView(TTavrSQLConnection* conn, TTavrDBTable* table) : Table(table)
    {
        Rows.SetConnection(conn);
        Rows.SetSQL(QStringLiteral("SELECT coddoc FROM zqdoc ORDER BY coddoc"));
        Rows.Open();
    }
    TDataSet* GetView() const override { return const_cast<TTavrDBSQLTable*>(&Rows); }
    QString Package() const override { return QStringLiteral("PKG_ZQDOC"); }
    QString EditClassName() const override { return QStringLiteral("TFrmDoc"); }
    qint64 GetCrtRecCod() const override
    {
        if (ForcedCode >= 0 || (Table && Table->NetState() == dsNetInsert))
            return qMax<qint64>(ForcedCode, 0);
        return Rows.IsEmpty() ? 0 : Rows.Fields()[0]->AsLargeInt();
    }
    int GetFormIdent() const override { return FormIdent; }
    bool GetIsBof() const override { return Rows.Bof(); }
    bool GetIsEof() const override { return Rows.Eof(); }
    QObject* GetEditForm() const override { return nullptr; }
    void RefreshCrtRecord(qint64 code, bool) override
    {
        Refreshed.append(code);
        if (!NextSql.isEmpty())
            Rows.SetSQL(NextSql);
        Rows.Close();
        Rows.Open();
        if (code >= 0)
            Rows.Locate(QStringLiteral("coddoc"), code);
    }
    void SetMustResetCache(bool value) override { MustResetCache = value; }
    // Moves the view to a document, as the user's choice in a list does.
    void GoTo(qint64 code) { Rows.Locate(QStringLiteral("coddoc"), code); }

    TTavrDBSQLTable Rows;
    TTavrDBTable* Table;
    QList<qint64> Refreshed;
    bool MustResetCache = false;
    int FormIdent = 3;
    // Set: the view answers this code (0: no current record).
    qint64 ForcedCode = -1;
    // Set: the list the view reads at its next refresh.
    QString NextSql;
};

// A connection on the demo company with its working tables, current.
inline std::unique_ptr<TTavrSQLConnection> OpenDocConnection()
{
    auto conn = std::make_unique<TTavrSQLConnection>();
    SetTestDbParams(*conn, TestLogin::Erp);
    conn->SetAdmin(QStringLiteral("DEMO"));
    conn->Open();
    return conn;
}

class DocTest : public ErpTest {
protected:
    void SetUp() override
    {
        ErpTest::SetUp();
        if (IsSkipped())
            return;
        Conn = OpenDocConnection();
        Conn->ExecSQL(QStringLiteral("CALL demo.zqtest_documente_initiale()"));
        CurrentSQLConnection = Conn.get();
        Master = MakeMaster(Conn.get());
        Lines = MakeLines(Master.get(), QStringLiteral("TblLinii"));
        View = std::make_unique<TestView>(Conn.get(), Master.get());
        Master->SetCurrentView(View.get());
    }
    void TearDown() override
    {
        View.reset();
        Lines.reset();
        Master.reset();
        ErpTest::TearDown();
    }

    static std::unique_ptr<TTavrDBMasterTable> MakeMaster(TTavrSQLConnection* conn)
    {
        auto master = std::make_unique<TTavrDBMasterTable>();
        master->setObjectName(QStringLiteral("TblDoc"));
        master->SetConnection(conn);
        master->SetTableName(QStringLiteral("TMP_ZQDOC"));
        master->SetPackageName(QStringLiteral("PKG_ZQDOC"));
        master->UpdateOptions().KeyFields = QStringLiteral("coddoc");
        master->TipDocTbl = 200;
        return master;
    }
    static std::unique_ptr<TTavrDBDetailTable> MakeLines(TTavrDBMasterTable* master, const QString& name,
                                                         const QString& table = QStringLiteral("TMP_ZQDOC_LINII"))
    {
        auto lines = std::make_unique<TTavrDBDetailTable>();
        lines->setObjectName(name);
        lines->SetTableName(table);
        lines->UpdateOptions().KeyFields = QStringLiteral("codlinie");
        lines->SetMasterTable(master);
        return lines;
    }

    // The procedure calls logged since the last ClearCalls, in order.
    QStringList Calls()
    {
        TTavrDBSQLTable q;
        q.SetConnection(Conn.get());
        q.SetSQL(QStringLiteral("SELECT apel FROM ravuviviv.zq_apeluri ORDER BY nr"));
        q.Open();
        QStringList calls;
        for (q.First(); !q.Eof(); q.Next())
            calls << q.Fields()[0]->AsString();
        return calls;
    }
    void ClearCalls() { Conn->ExecSQL(QStringLiteral("DELETE FROM ravuviviv.zq_apeluri")); }
    QVariant Scalar(const QString& sql) { return Conn->ExecSQLScalar(sql); }

    std::unique_ptr<TTavrDBMasterTable> Master;
    std::unique_ptr<TTavrDBDetailTable> Lines;
    std::unique_ptr<TestView> View;
};
