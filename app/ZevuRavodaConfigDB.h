#pragma once
// The data module of the editor's pick-lists: the rows of one list in the
// memory table Lista, read back through SQL on an in-memory SQLite
// connection by the data view VLista, so the framework's search form shows
// it as it shows any view.
#include "app/PickRows.h"
#include "framework/data/TavrDBDataModule.h"

class TLocalSQL;
class TMemTable;
class TTavrDBDataViewInfo;

class TDBZevuRavodaConfig : public TTavrDBModule {
    Q_OBJECT
public:
    explicit TDBZevuRavodaConfig(QObject* owner = nullptr);
    ~TDBZevuRavodaConfig() override;

    TTavrSQLConnection* SqlLitConnection;
    TLocalSQL* FDLocalSQL;
    // "NR" (1-based position in the source list), "ID", "DENUMIRE", "DETALII".
    TMemTable* Lista;
    // The list's view: "Lista" ordered by "NR", with the columns "Denumire",
    // "Cod" and "Detalii"; its live views are handed out closed.
    TTavrDBDataViewInfo* VLista;

    // Fills Lista from the rows (a tab in a row's text splits the name from
    // the detail) and answers the "NR" of the first row whose id equals
    // Value, trimmed and ignoring case; -1 when none does or Value is empty.
    int FillList(const TPickRows& Rows, const QString& Value);
    // Opens a live view of VLista (again) on the current rows, in their
    // source's order.
    void OpenView(TDataSet* View);

private:
    void TavrDBModuleCreate();
    void VListaCustomizeSqlText();
};
