#pragma once
// The rows of a document's configured SQL action, shown read-only in a
// grid with a filter row ("Detaliere informatii"). The grid's layout is
// kept per document type and action ("SQLOnGrid_" + type + "_" + action).
#include "framework/forms/TavrDBEditForm.h"

#include <memory>

class TMemTable;
class TPanel;
class TTavrDBDataSource;
class TTavrDBGrid;
class TTavrDBMasterTable;
class TTavrGlassButton;
class TTavrPaintedPanel;
class TTavrSearchFilterRow;

class TFrmSQLOnGrid : public TTavrDBEditForm {
    Q_OBJECT
public:
    explicit TFrmSQLOnGrid(QWidget* AOwner = nullptr);
    ~TFrmSQLOnGrid() override;

    // The rows of the action aActionID of the table's document.
    void DoSQL(TTavrDBMasterTable* aMasterTbl, int aActionID);
    // Shows rows the caller has; the form frees aTbl.
    void SetInfoTbl(const QString& aTitlu, TMemTable* aTbl, int aId, int aIndex, bool NoFilterGrid);
    TMemTable* Info() const { return FInfo.get(); }
    QString Titlu() const { return FTitlu; }

    TTavrDBDataSource* DSBaza = nullptr;
    TTavrPaintedPanel *PTitlu = nullptr, *pnl2 = nullptr, *PLeft = nullptr;
    TTavrGlassButton *BClose = nullptr, *BPrint = nullptr;
    TTavrDBGrid* Grid = nullptr;
    TTavrSearchFilterRow* GFilter = nullptr;

protected:
    void DoShow() override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    std::unique_ptr<TMemTable> FInfo;
    QString FTitlu;
};

// Runs the action and shows its rows modally; "Nu sunt date de afisat.."
// instead when there are none.
void ShowSQLOnGrid(TTavrDBMasterTable* aMasterTbl, int aActionID);
