#pragma once
// The settings editor's pick-list as the search tests build it: an
// in-memory list "Lista" (NR, ID, DENUMIRE, DETALII; NR 1.. with ID 100 + NR
// and DENUMIRE "Catalog " + NR) read through SQLite, and its description
// VLista over a direct view ("Alege", 640 x 420, right "ZEVURAVODA").
#include "framework/data/TavrDBDataModule.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/search/TavrDBDataView.h"
#include "platform/db/DbConnection.h"
#include "platform/db/LocalSql.h"
#include "platform/dataset/MemTable.h"

#include <QObject>

struct TListaPickList {
    TTavrSQLConnection Conn;
    TLocalSQL Local;
    TMemTable Lista;
    QObject Owner;
    TTavrDBDataViewInfo* VLista = nullptr;

    explicit TListaPickList(int rows)
    {
        Conn.SetDriverName(QStringLiteral("SQLite"));
        Local.SetConnection(&Conn);
        Lista.setObjectName(QStringLiteral("Lista"));
        Lista.FieldDefs().Add(QStringLiteral("NR"), ftInteger);
        Lista.FieldDefs().Add(QStringLiteral("ID"), ftWideString, 40);
        Lista.FieldDefs().Add(QStringLiteral("DENUMIRE"), ftWideString, 80);
        Lista.FieldDefs().Add(QStringLiteral("DETALII"), ftWideString, 80);
        Lista.CreateDataSet();
        for (int nr = 1; nr <= rows; ++nr)
            Lista.AppendRecord({nr, QString::number(100 + nr), QStringLiteral("Catalog %1").arg(nr), QString()});
        Local.AddDataSet(&Lista);
        Local.SetActive(true);

        VLista = new TTavrDBDataViewInfo(&Owner);
        VLista->setObjectName(QStringLiteral("VLista"));
        VLista->SetCaption(QStringLiteral("Alege"));
        VLista->Width = 640;
        VLista->Height = 420;
        VLista->ViewMode = vmTable;
        VLista->SetSQLText(QStringLiteral("SELECT * FROM Lista"));
        VLista->PermissionName = QStringLiteral("ZEVURAVODA");
    }

    // VLista placed on a data module "DMLista" over the same connection, as
    // the settings editor's data module holds it.
    void OnModule()
    {
        auto* module = new TTavrDBModule(&Owner, &Conn);
        module->setObjectName(QStringLiteral("DMLista"));
        VLista->setParent(module);
    }
};
