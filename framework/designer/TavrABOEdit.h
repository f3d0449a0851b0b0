#pragma once
// TTavrABOEditFrm: a whole action board as a table, one row per tile, where
// values are typed, colours picked, flags switched and rows deleted. The
// board saves itself to its scratch file, the editor works on that file and,
// on OK, writes it back for the board to load.
#include "framework/forms/TavrDBEditForm.h"

#include <QString>

class QPainter;
class TABO_Obj;
class TColumn;
class TDataSource;
class TMemTable;
class TTavrDBGrid;
class TTavrGlassButton;
class TTavrStringGrid;

class TTavrABOEditFrm : public TTavrDBEditForm {
    Q_OBJECT
public:
    explicit TTavrABOEditFrm(QWidget* AOwner = nullptr);
    ~TTavrABOEditFrm() override;

    // Edits the board file aFName of aABO in a modal editor: OK (1) writes the
    // table back to the file. 0 when the file does not exist.
    static int Execute(TABO_Obj* aABO, const QString& aFName);

    // The colour fields pick a colour, the flag fields switch between 0 and 1.
    void GridEditButtonClick();
    // The board's tile of the current row becomes the selected one.
    void SelectRowTile();
    void BOkClick();
    void BApplyClick();
    void BDelClick();

    TMemTable* CD = nullptr;
    TDataSource* DataSource1 = nullptr;
    TTavrDBGrid* Grid = nullptr;
    // The grid's filter row (filtering off: it shows, it takes no text).
    TTavrStringGrid* GFilter = nullptr;
    TTavrGlassButton *BOk = nullptr, *BApply = nullptr, *BDel = nullptr, *BClose = nullptr;
    TABO_Obj* ABO = nullptr;
    QString FNAme;
    // The collection was changed (a row posted or deleted).
    bool Modificat = false;

protected:
    void DoShow() override;
    void resizeEvent(QResizeEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    bool FLoaded = false;
};
