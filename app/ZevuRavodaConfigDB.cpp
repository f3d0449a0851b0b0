#include "app/ZevuRavodaConfigDB.h"

#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrSQLConnection.h"
#include "platform/dataset/MemTable.h"
#include "platform/db/LocalSql.h"

TDBZevuRavodaConfig::TDBZevuRavodaConfig(QObject* owner)
    : TTavrDBModule(owner)
    , SqlLitConnection(new TTavrSQLConnection(this))
    , FDLocalSQL(new TLocalSQL(this))
    , Lista(new TMemTable(this))
    , VLista(new TTavrDBSQLTable(this))
{
    setObjectName(QStringLiteral("DBZevuRavodaConfig"));
    SqlLitConnection->setObjectName(QStringLiteral("SqlLitConnection"));
    SqlLitConnection->SetDriverName(QStringLiteral("SQLite"));
    SqlLitConnection->SetLoginPrompt(false);
    FDLocalSQL->setObjectName(QStringLiteral("FDLocalSQL"));
    Lista->setObjectName(QStringLiteral("Lista"));
    VLista->setObjectName(QStringLiteral("VLista"));
    VLista->SetSQL(QStringLiteral("SELECT * FROM Lista"));
    VLista->OnCustomizeSqlText = [this](TTavrDBSQLTable*) { VListaCustomizeSqlText(); };
    TavrDBModuleCreate();
}

TDBZevuRavodaConfig::~TDBZevuRavodaConfig()
{
    // The view reads Lista through the local SQL: it goes first.
    VLista->Close();
    FDLocalSQL->ClearDataSets();
}

void TDBZevuRavodaConfig::TavrDBModuleCreate()
{
    if (!Lista->Active()) {
        Lista->FieldDefs().Add(QStringLiteral("NR"), ftInteger);
        Lista->FieldDefs().Add(QStringLiteral("ID"), ftWideString, 50);
        Lista->FieldDefs().Add(QStringLiteral("DENUMIRE"), ftWideString, 200);
        Lista->FieldDefs().Add(QStringLiteral("DETALII"), ftWideString, 200);
        Lista->CreateDataSet();
    }
    if (!SqlLitConnection->Connected())
        SqlLitConnection->Open();
    FDLocalSQL->SetConnection(SqlLitConnection);
    SetSQLConnection(SqlLitConnection);
    VLista->SetConnection(SqlLitConnection);
}

void TDBZevuRavodaConfig::VListaCustomizeSqlText()
{
    if (!FDLocalSQL->Active())
        FDLocalSQL->SetActive(true);
    FDLocalSQL->ClearDataSets();
    FDLocalSQL->AddDataSet(Lista, QStringLiteral("Lista"));
    VLista->SetSQL(QStringLiteral("SELECT NR, ID, DENUMIRE, DETALII FROM Lista ORDER BY NR"));
}

int TDBZevuRavodaConfig::FillList(const TPickRows& Rows, const QString& Value)
{
    const QString wanted = Value.trimmed();
    int preselected = -1;
    Lista->DisableControls();
    try {
        Lista->EmptyDataSet();
        for (int i = 0; i < Rows.size(); ++i) {
            const TPickRow& row = Rows[i];
            const qsizetype tab = row.Text.indexOf(QLatin1Char('\t'));
            const QString name = tab < 0 ? row.Text : row.Text.left(tab);
            const QString detail = tab < 0 ? QString() : row.Text.mid(tab + 1);
            // Texts longer than the fields are cut to their sizes.
            Lista->AppendRecord({i + 1, row.Id.left(50), name.left(200), detail.left(200)});
            if (preselected < 0 && !wanted.isEmpty() && row.Id.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
                preselected = i + 1;
        }
    } catch (...) {
        Lista->EnableControls();
        throw;
    }
    Lista->EnableControls();
    return preselected;
}

void TDBZevuRavodaConfig::OpenView()
{
    VLista->SetConnection(SqlLitConnection);
    if (VLista->Active())
        VLista->Close();
    VLista->Open();
}
