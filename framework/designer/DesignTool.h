#pragma once
// TDesignTool: the designer's working object for one pass over one form. In
// applying mode (Loading) it takes the rows of SursaTbl, applies each to its
// control and records in DestTbl the values the control had; in capturing
// mode it records each control's current values as a design row in DestTbl
// and changes nothing. It also creates the controls of added rows
// (TDesignCreators) and resolves the data sources, lookup sources and
// extension fields the rows name.
//
// Use: make one tool per pass. Applying: position SursaTbl on a row, then
// InitControl(kind, control). Capturing: set ParentTree to the control's
// Tree value, then InitControl(kind, control) adds one row to DestTbl.
// A handler posts DestTbl's row before it returns.
#include "framework/designer/DesignCreators.h"
#include "framework/forms/TavrDesignHook.h"
#include "framework/look/Panel.h"

#include <QString>
#include <QVariant>

class TDataSource;
class TMemTable;
class TTavrDBDataConnection;
class TTavrDBEditForm;

// The value of each design column last read or written by a handler.
struct TDesignWorkFields {
    QString XCaption;
    bool XCaptionVisible = false, XCentered = false;
    int XKind = 0, XTipBulina = 0, XColor = 0, XMiddleColor = 0;
    bool XParentColor = false, XVisible = false;
    TAlign XAlign = alNone;
    int XLeft = 0, XTop = 0, XWidth = 0, XHeight = 0;
    TDataSource* XDatasource = nullptr;
    TDataSource* XLookupSource = nullptr;
    QString XDatafield, XLookupField, XLookupDisplay, XItemsText, XValuesText;
    bool XBold = false, XInvertDSState = false;
};

class TDesignTool : public ITavrDesignTool, public TDesignCreators, public TDesignWorkFields {
public:
    TDesignTool(TTavrDBEditForm* aFrm, TMemTable* aCTbl, TMemTable* aSursaTbl, TMemTable* aDestTbl, bool Loading);

    // --- the form framework's hook ---
    QWidget* NewControl(int Tip, QWidget* Parent, const QString& Name) override { return NewOfKind(Tip, Parent, Name); }
    // The handler of the kind (no handler for kind 26 and unknown kinds).
    void InitControl(int Tip, QWidget* Control) override;
    void CreateGridColums(QWidget* Grid) override;

    bool isLoadingFromDisk;
    bool IsCustom = false;
    TMemTable* CTbl;
    TMemTable* SursaTbl;
    TMemTable* DestTbl;
    QString ParentTree;
    // Decimals of the extension field SetUsedField marked last.
    int ZECIMALE = 0;

    // --- readers of the design columns (j: 7 to 29) ---
    // Applying: the stored value (the control's current Value is recorded);
    // capturing: Value is recorded (and returned).
    int XAsInteger(int Value, int j);
    bool XAsBoolean(bool Value, int j);
    int XAsKind(int Value, int j);
    TAlign XAsAlign(TAlign Value, int j);
    // Applying: the stored text, recorded as stored. Capturing: Value,
    // whole (the design table holds texts of any length).
    QString XAsString(const QString& Value, int j);
    // As XAsString, with "@" in the row for each line break of the text.
    QString XAsText(const QString& Value, int j);
    bool XAsInvertDSState(QWidget* X, int i, int j);
    void DestMakeNull(int j);
    bool NotNullFlag(int j) const;

    // Opens DestTbl's row for X (and, applying, updates its registry row);
    // true when the row describes a control the design adds.
    bool PrepareDOrig(QWidget* X, int i);
    // An added, visible, aligned control goes back to its stored Left and Top.
    void RePositionAlignedControl(QWidget* X, int i, bool isCustom);
    // The predefined-values indicator of an extension field (0: none).
    static int GetFieldValPredef(const QString& aFieldName);
    // The position of DX among the form's detail sources (Tag 1 to 3).
    bool IndexOfDSDesign(TDataSource* DX, int& IndexDS) const;

    // --- the host's extension catalogue ---
    void SetUsedGridFields(TDataSource* X);
    // Marks the field as used on a form; true when it must stay read-only.
    bool SetUsedField(TDataSource* X, const QString& Datafield);
    // Display format or edit mask of the field by its type; a field DS's
    // dataset lacks is traced and left alone.
    static void SetDisplayFormat(TDataSource* DS, const QString& Fld, int decimals);
    static void ClearEditMask(TDataSource* DS, const QString& Fld);
    // "BaseDS" (any case): the form's main source; another name: the
    // form's designed source of that name. The resolved name goes into
    // column j of DestTbl's row.
    TDataSource* ExtDatasource(int j, const QString& DSName);
    // One of the designer's data connections by its standard name (written
    // into column j) or by the number after "_" ("DCCUST_12").
    TTavrDBDataConnection* LookupDatasource(int j, const QString& DSName);

private:
    // Reads column j through its reader and, applying, sets the property.
    void HandleColumn(int Kind, QWidget* X, int j);
    // The binding columns (custom rows only) and the finishing steps.
    bool IsBindingColumn(int Kind, int j) const;
    void HandleBinding(int Kind, QWidget* X, int j);
    void HandleGridDataSource(QWidget* X, int j);
    void FinishGrid(QWidget* X);
    void Finish(int Kind, QWidget* X);
    void AfterPost(int Kind, QWidget* X);
    void SetDest(int j, const QVariant& Value);
    // LookupDatasource, as the data source Lookup takes; a name the host
    // resolves to no connection (this program installs none) is kept on
    // Lookup (KeptLookupSource), so that it stays with the design.
    TDataSource* LookupSourceFor(int j, const QString& DSName, QWidget* Lookup);
};

// Makes tools for the form framework (FormsState.MakeDesignTool).
std::unique_ptr<ITavrDesignTool> MakeDesignTool(TTavrDBEditForm& Form, TMemTable* CTbl, TMemTable* SursaTbl,
                                                TMemTable* DestTbl, bool Loading);
