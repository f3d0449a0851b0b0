#pragma once
// The data module of the editor's pick dialog: the rows of one list in the
// memory table Lista, read back through SQL on an in-memory SQLite
// connection (the list's view), so the framework's list controls show it
// as they show any query.
#include "app/PickRows.h"
#include "framework/data/TavrDBDataModule.h"

class TDBConnection;
class TLocalSQL;
class TMemTable;
class TTavrDBSQLTable;

class TDBZevuRavodaConfig : public TTavrDBModule {
    Q_OBJECT
public:
    explicit TDBZevuRavodaConfig(QObject* owner = nullptr);
    ~TDBZevuRavodaConfig() override;

    TTavrSQLConnection* SqlLitConnection;
    TLocalSQL* FDLocalSQL;
    // "NR" (1-based position in the source list), "ID", "DENUMIRE", "DETALII".
    TMemTable* Lista;
    // The list's view: "Lista" ordered by "NR"; opened by the pick, closed
    // otherwise.
    TTavrDBSQLTable* VLista;
    // Caption of the search form showing the view.
    QString Caption = QStringLiteral("Alege");

    // Fills Lista from the rows (a tab in a row's text splits the name from
    // the detail) and answers the "NR" of the first row whose id equals
    // Value, trimmed and ignoring case; -1 when none does or Value is empty.
    int FillList(const TPickRows& Rows, const QString& Value);
    // Reopens the view on the current rows.
    void OpenView();

private:
    void TavrDBModuleCreate();
    void VListaCustomizeSqlText();
};
