#pragma once
// TFrmViewCols: the designer of a data view's extra columns, extra left joins
// and extra filter ("Coloane suplimentare VIEW"). It lists the columns the
// view and its joins offer (asked of the ERP's list-structure package), lets
// the user import another company's design of the same view, checks the
// aliases and writes the view design file on OK. The opener drops its search
// form when the designer ends with 1, so the next search shows the columns.
#include "framework/forms/TavrDBEditForm.h"
#include "framework/search/TavrSQLEdit.h"
#include "framework/search/TavrViewDesign.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class TMemTable;
class TPanel;
class TTavrDBActiveMemo;
class TTavrDBDataSource;
class TTavrDBGrid;
class TTavrGlassButton;
class TTavrSearchFilterRow;
class TTavrSQLConnection;
class TTavrTreeView;
class TSynCompletionProposal;

// The designer's SQL editor: its aliases come from the designer (the view's
// tables and joins), not from its own text.
class TSQLEditorX : public TSQLEditor {
    Q_OBJECT
public:
    using TSQLEditor::TSQLEditor;
    void CheckAliases() override;
};

// The alias check of the extra columns, in list order: each message as the
// designer shows it; empty when the aliases may be saved. A reserved or
// repeated alias ends the walk.
QStringList ViewColsAliasErrors(const QList<TViewDesignColumn>& columns);
// The check of the joins: a join the file would drop (no alias, condition or
// source) or one whose alias or table name holds a blank.
QStringList ViewColsJoinErrors(const QList<TViewDesignJoin>& joins);

// The commands that fill TMP_LIST_COLS, in the dialect of IsPostgreSQL: the
// view's own columns (value :V, the view's name) and the columns of the join
// tables (value :L, "TABLE ALIAS" pairs joined by ","), and the read of it.
QString ViewColumnsCommand();
QString JoinTableColumnsCommand();
QString ListColsQuery();
// The "TABLE ALIAS" list of the joins on a table, upper case.
QString JoinTablesList(const QList<TViewDesignJoin>& joins);

// The design files of other companies for the same view, by name: save name
// + "_Design_" + a company's short name, never the given company's own.
QStringList ViewDesignImportFiles(const QString& folder, const QString& saveName, const QString& companyShortName);

class TFrmViewCols : public TTavrDBEditForm {
    Q_OBJECT
public:
    explicit TFrmViewCols(QWidget* AOwner = nullptr);
    ~TFrmViewCols() override;

    // Set by the opener.
    TTavrSQLConnection* FConnection = nullptr;
    QString FViewName;
    bool IscustomForm = false;

    // The view's design file (configuration folder, company suffix).
    QString DesignFileName() const;
    // The lists as the grids and memos hold them (edits posted first).
    TViewDesign Design();
    // Fills the tables from a file of the configuration folder (empty: the
    // view's own file); a file with text marks the design as existing.
    void readDesignFromFile(const QString& impFileName = QString());
    // Writes the tables' design to the view's file; false (after the
    // message) when it cannot be written.
    bool writeDesignToFile();
    // The available columns of the view and its joins, into tabCols and the tree.
    int GetColsFromDB();
    void FillImportFiles();

    void treeDblClick();
    void bAddClick();
    void bDelClick();
    void joinTableAddBtnClick();
    void joinTableDelBtnClick();
    void BUpClick(QObject* Sender);
    void BColsClick();
    void BtnOKClick();
    void BCloseClick();
    void cboFileChange();
    void bImportClick();
    // The hidden switch of the completion lists (on: attached).
    void ChkProposalChanging(bool checked);
    // The aliases both SQL editors offer columns of: the view's tables and
    // the joins, with the sub-query aliases of the joins' SQL.
    void CheckViewAliases(TSQLEditor* editor);

    void ReadChild() override;
    void WriteChild() override;

    // The available columns: TABLA, COLOANA, TIPCOL, LUNGIME.
    TMemTable* tabCols = nullptr;
    TMemTable *FDataSet = nullptr, *FDataSetJoin = nullptr, *FDatasetFilter = nullptr;
    TTavrDBDataSource *DSCols = nullptr, *DSJoin = nullptr, *DSFilter = nullptr;

    TPanel *PHeader = nullptr, *Pall = nullptr, *PS2 = nullptr, *PRight = nullptr, *PTop = nullptr, *PJoinuri = nullptr,
           *PSQL = nullptr, *PColumns = nullptr, *PExp = nullptr, *PFilter = nullptr;
    TTavrTreeView* tree = nullptr;
    QComboBox* cboFile = nullptr;
    QCheckBox* ChkProposal = nullptr;
    QLabel* LAlias = nullptr;
    TTavrGlassButton *bImport = nullptr, *BtnOK = nullptr, *BClose = nullptr, *joinTableAddBtn = nullptr,
                     *joinTableDelBtn = nullptr, *BUp = nullptr, *BDown = nullptr, *BCols = nullptr, *bAdd = nullptr,
                     *bDel = nullptr;
    TTavrDBGrid *oGrid = nullptr, *GJoin = nullptr;
    TTavrSearchFilterRow* GFilter = nullptr;
    TTavrDBActiveMemo *MExpresie = nullptr, *MemoS = nullptr, *MSQL = nullptr, *MFilter = nullptr;
    // The completion lists of MExpresie (E) and MSQL (S).
    TSynCompletionProposal *ProposalE = nullptr, *ProposalS = nullptr;
    // None when the schema's tables could not be read.
    TSQLEditorX *SQLEditorE = nullptr, *SQLEditorS = nullptr;

    bool FromButon = false;
    bool Err = false;
    bool existaFisier = false;
    QStringList listaFisierePosibile;
    // A second cursor on the joins: lookups that leave the grid's row alone.
    TMemTable* FDataSetJoinClone = nullptr;

protected:
    void DoShow() override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void BuildControls();
    void MakeSQLEditors();
    void FillTables(const TViewDesign& design);
    void LoadJoinColumns();
    // Runs a command that fills TMP_LIST_COLS (its one value: value) and
    // appends the table's rows to tabCols.
    void AppendListCols(const QString& command, const QString& value);
    void LoadSQLJoinColumns();
    void FillColumnTree();
    void PostEdits();
    // Checks the aliases and joins; every message shown, Err set on one.
    void ValidateAliases(const TViewDesign& design);

    // The switch as it was before the designer set it.
    bool FAutocompleteWasOff = false;
};
