/*
 * Edits the extra columns, joins and filter of a view, held in memory tables that the grids and
 * memos show. A design file fills the tables through FillTables; Design reads them back into one
 * value, which is checked and written when OK is pressed. GetColsFromDB collects in tabCols the
 * columns offered by the view and its joins, and both the column tree and the editors' completion
 * aliases come from there. The design has to be loaded before the columns, because the joins to
 * look up are taken from it. Nothing reaches the file before BtnOKClick.
 */
#include "framework/search/TavrViewCols.h"
#include "framework/core/uCustomStrings.h"
#include "framework/core/TexteCtrl32.h"

#include "framework/controls/TavrDBActiveMemo.h"
#include "framework/controls/TavrTreeView.h"
#include "framework/core/TavrSQLWait.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrUiRoutines.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/grid/TavrGridDialogLook.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrTheme.h"
#include "framework/search/TavrDBDataSource.h"
#include "framework/search/TavrSQLEditText.h"
#include "framework/search/TavrSQLHighlighter.h"
#include "framework/search/TavrSearchFilterRow.h"
#include "framework/search/TavrSynCompletion.h"
#include "platform/Exceptions.h"
#include "platform/StrUtils.h"
#include "platform/Trace.h"
#include "platform/db/DbQuery.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "platform/GuardedConnect.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSet>
#include <QTreeWidgetItem>
#include <algorithm>
#include <tuple>

namespace {

// Compared with the alias trimmed and in upper case, so any mix of case is refused.
const QString kReserved = QStringLiteral("UNITAR");
constexpr int kMaxColumnSize = 4000;
// Where a tree node keeps its column's alias, type and length.
constexpr int kAliasRole = Qt::UserRole, kTypeRole = Qt::UserRole + 1, kSizeRole = Qt::UserRole + 2;

// Only the plain letters A to Z pass. QChar's own letter test would also accept accented letters,
// which the alias rule refuses.
bool IsAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}
bool IsAliasChar(QChar c)
{
    return IsAsciiLetter(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}
// Tabs, line breaks and other control characters count as blanks too. An empty text has none, so a
// join without a table passes this test.
bool HasBlank(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c <= QLatin1Char(' '); });
}

// One alias of a column: every rule it breaks, as the designer says it.
void CheckAliasName(const QString& expression, const QString& rawAlias, QStringList& errors)
{
    // The rules add up: "1a-b" gets three messages, for its four characters, for starting with a
    // digit and for the "-". Each bad character gets a message of its own. An empty alias gets one
    // message and returns, which also keeps alias.at(0) within the text.
    const QString alias = Trim(rawAlias);
    if (alias.isEmpty()) {
        errors.append(QStringLiteral("Alege un alias (coloana %1)").arg(expression));
        return;
    }
    if (alias.size() < 5)
        errors.append(QStringLiteral("Aliasul trebuie sa aiba minim 5 caractere##'%1'").arg(alias));
    if (!IsAsciiLetter(alias.at(0)))
        errors.append(QStringLiteral("Aliasul trebuie sa inceapa cu o litera##'%1'").arg(alias));
    // Starts at 1 because the first character has already had the stricter test: a digit or "_" is
    // fine here but not in front.
    for (qsizetype i = 1; i < alias.size(); ++i)
        if (!IsAliasChar(alias.at(i)))
            errors.append(QStringLiteral("Aliasul nu poate contine caracterul special: '%1' ##Alias: %2")
                              .arg(alias.at(i))
                              .arg(alias));
}


// The memos of the designer: a double click copies the whole text.
class TViewColsMemo : public TTavrDBActiveMemo {
public:
    TViewColsMemo(QWidget* owner, TDataSource* source, const QString& field) : TTavrDBActiveMemo(owner)
    {
        SetDataSource(source);
        SetDataField(field);
        QFont sql(QStringLiteral("Segoe UI"));
        sql.setPixelSize(15);
        setFont(sql);
        setLineWrapMode(QPlainTextEdit::NoWrap);
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override
    {
        // The base handler is not called, as its selection of one word would replace the selection
        // of the whole text.
        selectAll();
        QApplication::clipboard()->setText(toPlainText());
    }
};

// A strip with its caption on the left and buttons standing from the right.
TPanel* NewStrip(QWidget* parent, const QString& caption)
{
    TPanel* strip = NewFlatPanel(parent, "", alTop, 34);
    strip->SetCaption(caption);
    strip->SetShowCaption(true);
    strip->SetAlignment(taLeftJustify);
    strip->SetBorderWidth(2);
    return strip;
}

TTavrGlassButton* NewButton(QWidget* parent, const char* name, int kind, const QString& caption, const QString& hint,
                            int width)
{
    auto* b = new TTavrGlassButton(parent, kind);
    b->setObjectName(QString::fromLatin1(name));
    b->SetCaption(caption);
    b->setToolTip(hint);
    b->resize(width, 30);
    SetControlAlign(b, alRight);
    return b;
}

// Right-aligned controls stand in the order given, left to right: the
// layout puts the one whose right edge lies furthest right outermost.
void StandRight(const QList<QWidget*>& leftToRight)
{
    // Only the order of these positions matters, since the layout sets the real ones. The five
    // controls of the header get 10000 to 50000, and BClose, the last, ends up at the right edge.
    // The step is far wider than any control, so widths cannot change the order.
    int x = 0;
    for (QWidget* w : leftToRight) {
        x += 10000;
        w->move(x, w->y());
    }
}

TTavrDBColumn* AddColumn(TTavrDBGrid* grid, const QString& field, const QString& title)
{
    // The cast relies on the grid's collection creating TTavrDBColumn objects.
    auto* column = static_cast<TTavrDBColumn*>(grid->Columns().Add());
    column->SetFieldName(field);
    column->Title()->SetCaption(title);
    column->DynamicWidth = true;
    column->SetWidth(120);
    return column;
}

TTavrDBGrid* NewGrid(QWidget* parent, const char* name, TDataSource* source)
{
    auto* grid = new TTavrDBGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetHasRefreshButton(false);
    grid->SetDataSource(source);
    SetControlAlign(grid, alClient);
    return grid;
}

// A record just appended and not yet posted is in dsInsert, so it counts as being edited.
bool IsEditing(const TDataSet* ds) { return ds->State() == dsEdit || ds->State() == dsInsert; }

QString Str(TDataSet* ds, const char* field) { return ds->FieldByName(QString::fromLatin1(field))->AsString(); }

// The join SQL's list adds the period values of the ERP's globals package.
QStringList JoinSQLWords()
{
    return SqlCompletionWords() + QStringList{QStringLiteral("PKG_GLOBALS.DATASTART"),
                                              QStringLiteral("PKG_GLOBALS.DATASTOP"),
                                              QStringLiteral("PKG_GLOBALS.ANSTART"),
                                              QStringLiteral("PKG_GLOBALS.LUNASTART"),
                                              QStringLiteral("PKG_GLOBALS.ANSTART*12+PKG_GLOBALS.LUNASTART"),
                                              QStringLiteral("PKG_GLOBALS.ANSTOP"),
                                              QStringLiteral("PKG_GLOBALS.LUNASTOP"),
                                              QStringLiteral("PKG_GLOBALS.ANSTOP*12+PKG_GLOBALS.LUNASTOP")};
}

TSynCompletionProposal* NewProposal(QObject* owner, const QStringList& words)
{
    auto* proposal = new TSynCompletionProposal(owner);
    proposal->InsertList = words;
    // Replaces the proposal's default of a single "." as trigger.
    proposal->TriggerChars = QStringLiteral("/?.");
    return proposal;
}

} // namespace

void TSQLEditorX::CheckAliases()
{
    // The form sets this hook in MakeSQLEditors and clears it before deleting the editors. Without
    // it the call does nothing.
    if (OnCheckAliases)
        OnCheckAliases(this);
}

// A reserved or repeated name ends the check at that column, while broken naming rules are
// gathered and the check goes on. With "pret_1 " followed by "PRET_1", the second is reported as a
// repeat and later columns are not looked at. Messages gathered before that are kept.
QStringList ViewColsAliasErrors(const QList<TViewDesignColumn>& columns)
{
    QStringList errors;
    QSet<QString> seen;
    for (const TViewDesignColumn& c : columns) {
        // Trimmed: "PRET_1 " and "PRET_1" are one name in the view's SQL.
        const QString upper = Trim(c.Alias).toUpper();
        if (upper == kReserved) {
            errors.append(QStringLiteral("UNITAR este un nume rezervat. Gaseste alt nume!"));
            break;
        }
        // Empty aliases are not treated as repeats of each other; CheckAliasName reports each of
        // them as missing.
        if (!upper.isEmpty() && seen.contains(upper)) {
            errors.append(QStringLiteral("Aliasurile trebuie sa fie unice (coloana %1)").arg(c.Expression));
            break;
        }
        seen.insert(upper);
        CheckAliasName(c.Expression, c.Alias, errors);
    }
    return errors;
}

QStringList ViewColsJoinErrors(const QList<TViewDesignJoin>& joins)
{
    QStringList errors;
    for (const TViewDesignJoin& j : joins) {
        const QString alias = Trim(j.Alias), table = Trim(j.TableName);
        // A row with nothing but blanks, such as one added and never filled in, is passed over
        // without a message.
        const bool anything =
            !alias.isEmpty() || !table.isEmpty() || !Trim(j.Condition).isEmpty() || !Trim(j.SQLText).isEmpty();
        if (!anything)
            continue;
        // The file keeps only whole joins: an unfinished one would be lost.
        if (alias.isEmpty() || Trim(j.Condition).isEmpty() || (table.isEmpty() && Trim(j.SQLText).isEmpty()))
            errors.append(
                QStringLiteral("JOIN incomplet (%1): completeaza aliasul, tabela sau SQL-ul si conditia de JOIN")
                    .arg(alias.isEmpty() ? table : alias));
        else if (HasBlank(alias) || HasBlank(table))
            errors.append(QStringLiteral("Aliasul si tabela de JOIN nu pot contine spatii##'%1 %2'").arg(table, alias));
    }
    return errors;
}

// The command returns no columns itself. AppendListCols binds the view's name to :V, runs it and
// then reads TMP_LIST_COLS.
QString ViewColumnsCommand()
{
    if (IsPostgreSQL)
        return QStringLiteral("SELECT pkg_list_struct_adunacoloanelexview(:V)");
    return QStringLiteral("BEGIN pkg_list_Struct.adunaColoaneleXView(:V); COMMIT; END;");
}

// :L takes the text made by JoinTablesList, so all the joined tables are handled by one call.
QString JoinTableColumnsCommand()
{
    // One statement: each call takes the row of the one before it, so the
    // three run in order.
    if (IsPostgreSQL)
        return QStringLiteral("WITH r AS (SELECT Pkg_List_Struct_SetTableSpecRezerva(:L) AS x), "
                              "c AS (SELECT pkg_list_struct_AdunaColoanele() AS x FROM r), "
                              "f AS (SELECT pkg_list_struct_SetTableSpecFROMRezerva() AS x FROM c) "
                              "SELECT count(*) FROM f");
    return QStringLiteral("BEGIN Pkg_List_Struct.SetTableSpecRezerva(:L);\r"
                          "      pkg_list_struct.AdunaColoanele();\r"
                          "      pkg_list_struct.SetTableSpecFROMRezerva(); COMMIT;END;");
}

// The order matters to the readers: FillColumnTree starts a new branch when TABLA changes, and
// CheckViewAliases gathers neighbouring rows of one prefix.
QString ListColsQuery()
{
    return QStringLiteral("SELECT TABLA, COLOANA, TIPCOL, LUNGIME FROM TMP_LIST_COLS order by TABLA, COLOANA");
}

// Tables "clienti" with alias "c" and "articole" with alias "a" give "CLIENTI C,ARTICOLE A". Joins
// without a table are left out here; LoadSQLJoinColumns reads those that have their own SQL.
QString JoinTablesList(const QList<TViewDesignJoin>& joins)
{
    QStringList pairs;
    for (const TViewDesignJoin& j : joins)
        if (!Trim(j.TableName).isEmpty())
            pairs.append(Trim(j.TableName).toUpper() + QLatin1Char(' ') + Trim(j.Alias).toUpper());
    return pairs.join(QLatin1Char(','));
}

// With saveName "V1" and company "ABC", "V1_Design_XYZ" is listed and "V1_Design_ABC" is not. The
// whole rest of the name after the prefix is compared, without regard to case. An empty folder
// means the current one. The names come back without their folder.
QStringList ViewDesignImportFiles(const QString& folder, const QString& saveName, const QString& companyShortName)
{
    const QString prefix = saveName + QStringLiteral("_Design_");
    QStringList files;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (!name.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        // The company's own file is the one whose suffix is its short name.
        if (name.mid(prefix.size()).compare(companyShortName, Qt::CaseInsensitive) == 0)
            continue;
        files.append(name);
    }
    return files;
}

// The order counts: the tables and their data sources exist before BuildControls binds controls to
// them, and the memos exist before MakeSQLEditors attaches editors to them.
TFrmViewCols::TFrmViewCols(QWidget* AOwner) : TTavrDBEditForm(AOwner)
{
    setObjectName(QStringLiteral("FrmViewCols"));
    SetCaption(QStringLiteral("Coloane suplimentare VIEW"));
    setWindowTitle(Caption());
    resize(1177, 727);
    QFont bold(QStringLiteral("Segoe UI"));
    bold.setPointSize(8);
    bold.setBold(true);
    setFont(bold);

    // Each table is owned by the form and ready for rows on return. Size 0 is given for the types
    // here that are declared without a length.
    const auto makeTable = [this](const QList<std::tuple<const char*, TFieldType, int>>& fields) {
        auto* t = new TMemTable(this);
        for (const auto& [name, type, size] : fields)
            t->FieldDefs().Add(QString::fromLatin1(name), type, size);
        t->CreateDataSet();
        return t;
    };
    // AppendRecord fills the fields by position, so the order here has to match the lists in
    // FillTables, treeDblClick and AppendListCols.
    FDataSet = makeTable({{"coloana", ftWideString, 3000}, {"Alias", ftWideString, 50}, {"Display", ftWideString, 50}});
    FDataSetJoin = makeTable({{"Cod", ftInteger, 0},
                              {"Alias", ftWideString, 50},
                              {"TableName", ftWideString, 100},
                              {"JoinCond", ftWideString, 1000},
                              {"SQL", ftWideMemo, 0}});
    FDatasetFilter = makeTable({{"Filtru", ftWideString, 3000}});
    tabCols = makeTable({{"TABLA", ftWideString, 200},
                         {"COLOANA", ftWideString, 400},
                         {"TIPCOL", ftWideString, 50},
                         {"LUNGIME", ftInteger, 0}});
    DSCols = new TTavrDBDataSource(this);
    DSCols->SetDataSet(FDataSet);
    DSJoin = new TTavrDBDataSource(this);
    DSJoin->SetDataSet(FDataSetJoin);
    DSFilter = new TTavrDBDataSource(this);
    DSFilter->SetDataSet(FDatasetFilter);
    BuildControls();
    FDataSetJoinClone = new TMemTable(this);
    // A second cursor on the join rows, so that CheckViewAliases can look up an alias without
    // moving the row the user is editing.
    FDataSetJoinClone->CloneCursor(FDataSetJoin, true);
    MakeSQLEditors();
}

TFrmViewCols::~TFrmViewCols()
{
    // The hooks are cleared first so that no editor can call back into a form that is being
    // destroyed.
    for (TSQLEditorX* editor : {SQLEditorE, SQLEditorS})
        if (editor)
            editor->OnCheckAliases = nullptr;
    delete SQLEditorE;
    delete SQLEditorS;
    // Puts back the setting that MakeSQLEditors found, as it turned completion off for the time of
    // this form.
    AutocompleteOff = FAutocompleteWasOff;
    // The controls go before the tables they show.
    for (TDataSource* ds :
         {static_cast<TDataSource*>(DSCols), static_cast<TDataSource*>(DSJoin), static_cast<TDataSource*>(DSFilter)})
        ds->SetDataSet(nullptr);
}

// Builds the panels from the outside in. Controls on one data source move together: choosing a row
// in GJoin changes what MemoS and MSQL show, and choosing one in oGrid changes MExpresie and
// LAlias.
void TFrmViewCols::BuildControls()
{
    PHeader = NewFlatPanel(this, "PHeader", alTop, 46);
    PHeader->SetBorderWidth(6);
    auto* available = new QLabel(QStringLiteral("Coloane disponibile"), PHeader);
    available->setObjectName(QStringLiteral("LAvailable"));
    available->resize(300, 34);
    SetControlAlign(available, alLeft);
    BClose = NewButton(PHeader, "BClose", 15, QStringLiteral("Iesire"), QStringLiteral("Iesire"), 90);
    BtnOK = NewButton(PHeader, "BtnOK", 9, QStringLiteral("OK"), QStringLiteral("Salveaza"), 90);
    bImport = NewButton(PHeader, "bImport", 64, QStringLiteral("Importa"), QStringLiteral("Importa"), 100);
    // Stays off until cboFileChange sees a file chosen.
    bImport->setEnabled(false);
    cboFile = new QComboBox(PHeader);
    cboFile->setObjectName(QStringLiteral("cboFile"));
    cboFile->resize(300, 34);
    SetControlAlign(cboFile, alRight);
    auto* importLabel = new QLabel(QStringLiteral("Fisier import"), PHeader);
    importLabel->resize(100, 34);
    importLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The box stands flush against the label: keep the caption off its edge.
    importLabel->setContentsMargins(0, 0, 8, 0);
    SetControlAlign(importLabel, alRight);
    StandRight({importLabel, cboFile, bImport, BtnOK, BClose});
    ChkProposal = new QCheckBox(QStringLiteral("Autocomplete enabled"), PHeader);
    ChkProposal->setObjectName(QStringLiteral("ChkProposal"));
    ChkProposal->hide();
    ConnectGuarded(BtnOK, &QAbstractButton::clicked, this, [this] { BtnOKClick(); });
    ConnectGuarded(BClose, &QAbstractButton::clicked, this, [this] { BCloseClick(); });
    ConnectGuarded(bImport, &QAbstractButton::clicked, this, [this] { bImportClick(); });
    ConnectGuarded(cboFile, &QComboBox::currentIndexChanged, this, [this] { cboFileChange(); });

    Pall = NewFlatPanel(this, "Pall", alClient, 0);
    PS2 = NewFlatPanel(Pall, "PS2", alLeft, 300);
    PS2->SetBorderWidth(4);
    tree = new TTavrTreeView(PS2);
    tree->setObjectName(QStringLiteral("tree"));
    tree->setHeaderHidden(true);
    // The tree sorts by caption, so the order on screen need not be the order of the rows in
    // tabCols.
    tree->setSortingEnabled(true);
    tree->sortByColumn(0, Qt::AscendingOrder);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetControlAlign(tree, alClient);
    ConnectGuarded(tree, &QTreeWidget::itemDoubleClicked, this, [this] { treeDblClick(); });

    PRight = NewFlatPanel(Pall, "PRight", alClient, 0);
    PTop = NewFlatPanel(PRight, "PTop", alTop, 330);
    PJoinuri = NewFlatPanel(PTop, "PJoinuri", alTop, 200);
    TPanel* joinLeft = NewFlatPanel(PJoinuri, "PJoinTables", alLeft, 380);
    TPanel* joinStrip = NewStrip(joinLeft, QStringLiteral("Descriere tabele pentru JOIN"));
    BDown = NewButton(joinStrip, "BDown", 58, QString(), QStringLiteral("Muta coloana in jos"), 40);
    BUp = NewButton(joinStrip, "BUp", 59, QString(), QStringLiteral("Muta coloana in sus"), 40);
    joinTableDelBtn = NewButton(joinStrip, "joinTableDelBtn", 33, QString(), QStringLiteral("Sterge JOIN"), 40);
    joinTableAddBtn = NewButton(joinStrip, "joinTableAddBtn", 32, QString(), QStringLiteral("Adauga JOIN"), 40);
    StandRight({joinTableAddBtn, joinTableDelBtn, BUp, BDown});
    GJoin = NewGrid(joinLeft, "GJoin", DSJoin);
    AddColumn(GJoin, QStringLiteral("TableName"), QStringLiteral("Tabela de JOIN"));
    AddColumn(GJoin, QStringLiteral("Alias"), QStringLiteral("Alias"));
    TPanel* joinRight = NewFlatPanel(PJoinuri, "PJoinCond", alClient, 0);
    TPanel* condStrip = NewStrip(joinRight, QStringLiteral("Descriere conditii de JOIN"));
    BCols = NewButton(condStrip, "BCols", 52, QString(), QStringLiteral("Reciteste coloanele disponibile"), 40);
    MemoS = new TViewColsMemo(joinRight, DSJoin, QStringLiteral("JoinCond"));
    MemoS->setObjectName(QStringLiteral("MemoS"));
    SetControlAlign(MemoS, alClient);
    ConnectGuarded(joinTableAddBtn, &QAbstractButton::clicked, this, [this] { joinTableAddBtnClick(); });
    ConnectGuarded(joinTableDelBtn, &QAbstractButton::clicked, this, [this] { joinTableDelBtnClick(); });
    // Both arrows share one handler, which tells the direction from the button passed to it.
    ConnectGuarded(BUp, &QAbstractButton::clicked, this, [this] { BUpClick(BUp); });
    ConnectGuarded(BDown, &QAbstractButton::clicked, this, [this] { BUpClick(BDown); });
    ConnectGuarded(BCols, &QAbstractButton::clicked, this, [this] { BColsClick(); });

    PSQL = NewFlatPanel(PTop, "PSQL", alClient, 0);
    NewStrip(PSQL, QStringLiteral("SQL care inlocuieste tabela de JOIN"));
    MSQL = new TViewColsMemo(PSQL, DSJoin, QStringLiteral("SQL"));
    MSQL->setObjectName(QStringLiteral("MSQL"));
    SetControlAlign(MSQL, alClient);

    PFilter = NewFlatPanel(PRight, "PFilter", alBottom, 110);
    NewStrip(PFilter, QStringLiteral("Conditie de filtrare"));
    MFilter = new TViewColsMemo(PFilter, DSFilter, QStringLiteral("Filtru"));
    MFilter->setObjectName(QStringLiteral("MFilter"));
    SetControlAlign(MFilter, alClient);

    PColumns = NewFlatPanel(PRight, "PColumns", alClient, 0);
    PExp = NewFlatPanel(PColumns, "PExp", alRight, 420);
    TPanel* expStrip = NewStrip(PExp, QStringLiteral("Descriere expresie pentru coloana: "));
    LAlias = new QLabel(expStrip);
    LAlias->setObjectName(QStringLiteral("LAlias"));
    // Red that reads on the strip in every theme.
    LAlias->setStyleSheet(ThemeMode() == TTavrThemeMode::Dark ? QStringLiteral("color: #ff8080;")
                                                              : QStringLiteral("color: #d00000;"));
    LAlias->resize(180, 30);
    SetControlAlign(LAlias, alRight);
    MExpresie = new TViewColsMemo(PExp, DSCols, QStringLiteral("coloana"));
    MExpresie->setObjectName(QStringLiteral("MExpresie"));
    SetControlAlign(MExpresie, alClient);
    TPanel* colsLeft = NewFlatPanel(PColumns, "PNewCols", alClient, 0);
    TPanel* colsStrip = NewStrip(colsLeft, QStringLiteral("Coloane noi"));
    bDel = NewButton(colsStrip, "bDel", 33, QString(), QStringLiteral("Sterge coloana"), 40);
    bAdd = NewButton(colsStrip, "bAdd", 32, QString(), QStringLiteral("Adauga coloana"), 40);
    StandRight({bAdd, bDel});
    GFilter = new TTavrSearchFilterRow(colsLeft);
    GFilter->setObjectName(QStringLiteral("GFilter"));
    SetControlAlign(GFilter, alTop);
    oGrid = NewGrid(colsLeft, "oGrid", DSCols);
    AddColumn(oGrid, QStringLiteral("Alias"), QStringLiteral("Alias"));
    AddColumn(oGrid, QStringLiteral("Display"), QStringLiteral("Display"));
    GFilter->SetGrid(oGrid);
    // The filter only hides rows of the grid. Design lifts it while reading, so hidden columns are
    // still checked and saved.
    GFilter->OnChange = [this] { GFilter->FilterLocally(FDataSet); };
    // An empty table has no current alias to read, so the label is cleared instead.
    DSCols->SetOnDataChange(
        [this](QObject*, TField*) { LAlias->setText(FDataSet->IsEmpty() ? QString() : Str(FDataSet, "Alias")); });
    ConnectGuarded(bAdd, &QAbstractButton::clicked, this, [this] { bAddClick(); });
    ConnectGuarded(bDel, &QAbstractButton::clicked, this, [this] { bDelClick(); });
}

void TFrmViewCols::MakeSQLEditors()
{
    // Completion starts off; only the hidden switch turns it on.
    FAutocompleteWasOff = AutocompleteOff;
    AutocompleteOff = true;
    // Set before the signal is connected, so this first value does not call ChkProposalChanging
    // while the editors do not exist yet.
    ChkProposal->setChecked(!AutocompleteOff);
    ConnectGuarded(ChkProposal, &QCheckBox::toggled, this, [this](bool checked) { ChkProposalChanging(checked); });
    ProposalE = NewProposal(this, SqlCompletionWords());
    ProposalS = NewProposal(this, JoinSQLWords());
    try {
        SQLEditorE = new TSQLEditorX(MExpresie, ProposalE, FDataSet, QStringLiteral("?"), this);
        SQLEditorS = new TSQLEditorX(MSQL, ProposalS, FDataSetJoin, QStringLiteral("?"), this);
    } catch (const std::exception&) {
        // Without the schema's tables the memos stay highlighted, without completion.
        TraceIgnoredError(QStringLiteral("SQL editors of the view designer"));
        // The first editor may already exist when the second one fails. It is removed so that both
        // memos end up alike, with a highlighter and no completion.
        delete SQLEditorE;
        SQLEditorE = nullptr;
        for (QPlainTextEdit* memo : {static_cast<QPlainTextEdit*>(MExpresie), static_cast<QPlainTextEdit*>(MSQL)})
            new TSQLHighlighter(memo);
    }
    for (TSQLEditorX* editor : {SQLEditorE, SQLEditorS})
        if (editor)
            editor->OnCheckAliases = [this](TSQLEditor* sender) { CheckViewAliases(sender); };
    // The filter memo has highlighting only, whether or not the other two editors could be made.
    new TSQLHighlighter(MFilter);
}

void TFrmViewCols::ChkProposalChanging(bool checked)
{
    AutocompleteOff = !checked;
    for (TSQLEditorX* editor : {SQLEditorE, SQLEditorS}) {
        if (!editor)
            continue;
        // Attaching the memo comes first and the aliases are rebuilt after it, since
        // CheckViewAliases returns at once while completion is off.
        editor->SynCompletionProposal()->SetEditor(AutocompleteOff ? nullptr : editor->MemoS());
        if (!AutocompleteOff)
            editor->CheckAliases();
    }
}

// Works in two passes: the rows of tabCols are first gathered into sources, then each source
// becomes one "PREFIX=..." line of the editor's aliases. An error is only traced, so typing goes
// on with the aliases gathered so far.
void TFrmViewCols::CheckViewAliases(TSQLEditor* editor)
{
    if (AutocompleteOff || !editor)
        return;
    try {
        // Each table or join of the view, with its columns as the tree lists them.
        struct TSource {
            QString Prefix, Tabla;
            QStringList Columns;
        };
        QList<TSource> sources;
        for (tabCols->First(); !tabCols->Eof(); tabCols->Next()) {
            const QString tabla = Str(tabCols, "TABLA"), coloana = Str(tabCols, "COLOANA");
            // "C.NUME" splits into prefix "C" and column "NUME". Without a dot the whole text is
            // both prefix and column.
            const qsizetype dot = coloana.indexOf(QLatin1Char('.'));
            const QString prefix = coloana.left(dot < 0 ? coloana.size() : dot);
            // Rows whose prefix is not their TABLA are skipped, so from here on Prefix and Tabla
            // hold the same text.
            if (prefix != tabla)
                continue;
            // Only the last source is compared, which is enough for rows that stand next to each
            // other.
            if (sources.isEmpty() || sources.last().Prefix != prefix)
                sources.append({prefix, tabla, {}});
            sources.last().Columns.append(coloana.mid(dot + 1));
        }
        // Cleared so that aliases of joins since renamed or deleted do not remain.
        editor->Alias.clear();
        for (const TSource& source : sources) {
            QString sql;
            if (FDataSetJoinClone->Locate(QStringLiteral("Alias"), source.Prefix, {loCaseInsensitive}))
                sql = Trim(Str(FDataSetJoinClone, "SQL"));
            // A join with its own SQL brings in the aliases used inside that SQL before its own
            // line. Otherwise the line names the schema's table when there is one, and failing
            // that lists the columns read from tabCols.
            if (!sql.isEmpty())
                editor->AddAliasesOf(sql);
            // A table alias names no table of the schema: its columns come
            // from the list the tree shows.
            const QString line = !sql.isEmpty() ? source.Prefix + QLatin1Char('=') + sql
                                 : ContainsName(editor->Tbls, source.Tabla)
                                     ? source.Prefix + QLatin1Char('=') + source.Tabla
                                     : LocalAliasLine(source.Prefix, source.Columns);
            // Drops a line equal to the one just before it.
            if (editor->Alias.isEmpty() || editor->Alias.last() != line)
                editor->Alias.append(line);
        }
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("View aliases of ") + FViewName);
    }
}

// The same company name that is part of this file name is the one FillImportFiles leaves out, so
// the view's own design is not offered for import.
QString TFrmViewCols::DesignFileName() const
{
    return ViewDesignFileName(FViewName, IscustomForm, GetDenFirmaPresc(FConnection));
}

void TFrmViewCols::DoShow()
{
    // Read before the base call, which may mark the form as shown. Later shows keep the rows and
    // edits already there.
    const bool first = !HasBeenShown;
    TTavrDBEditForm::DoShow();
    if (!first)
        return;
    ThemeDialogInputs(this);
    FillImportFiles();
    // Must come before GetColsFromDB, which takes the joins to look up from the tables filled
    // here.
    readDesignFromFile();
    GetColsFromDB();
    GFilter->SyncToGrid();
    oGrid->Groups().ExpandToGridWidth();
    GJoin->Groups().ExpandToGridWidth();
}

void TFrmViewCols::resizeEvent(QResizeEvent* Event)
{
    TTavrDBEditForm::resizeEvent(Event);
    // A resize may arrive before BuildControls has made the grid.
    if (GJoin)
        GJoin->Groups().ExpandToGridWidth();
}

void TFrmViewCols::FillImportFiles()
{
    cboFile->clear();
    cboFile->setCurrentIndex(-1);
    // The added "x" stands for a file name, so that path() yields the folder: "cfg/" becomes
    // "cfg/x" and gives "cfg", and an empty prefix gives ".".
    listaFisierePosibile = ViewDesignImportFiles(QFileInfo(ConfigFolderPrefix + QStringLiteral("x")).path(), FViewName,
                                                 GetDenFirmaPresc(FConnection));
    int number = 0;
    for (const QString& name : listaFisierePosibile)
        cboFile->addItem(name, ++number);
    // Adding the first item to an empty combo box makes it current. Going back to -1 leaves
    // nothing chosen, so an import takes a deliberate choice.
    cboFile->setCurrentIndex(-1);
    bImport->setEnabled(false);
}

void TFrmViewCols::cboFileChange() { bImport->setEnabled(!cboFile->currentText().isEmpty()); }

// Appends to what the tables already hold; bImportClick empties them first. The controls are
// switched off meanwhile, and both cursors go back to the first row before the controls are
// switched on again.
void TFrmViewCols::FillTables(const TViewDesign& design)
{
    FDataSet->DisableControls();
    FDataSetJoin->DisableControls();
    for (const TViewDesignColumn& c : design.Columns)
        FDataSet->AppendRecord({c.Expression, c.Alias, c.Display});
    for (const TViewDesignJoin& j : design.Joins)
        FDataSetJoin->AppendRecord({QVariant(), j.Alias, j.TableName, j.Condition, j.SQLText});
    // An empty table gets its single row even for an empty filter, which gives the memo a record
    // to show. When a row exists it is edited rather than doubled, and an empty filter leaves its
    // text alone.
    if (!design.Filter.isEmpty() || FDatasetFilter->IsEmpty()) {
        if (FDatasetFilter->IsEmpty())
            FDatasetFilter->Append();
        else
            FDatasetFilter->Edit();
        FDatasetFilter->FieldByName(QStringLiteral("Filtru"))->SetAsString(design.Filter);
        FDatasetFilter->Post();
    }
    FDataSet->First();
    FDataSetJoin->First();
    FDataSet->EnableControls();
    FDataSetJoin->EnableControls();
}

// Without a name it reads the view's own design, with one a file from the import list. A file that
// does not exist is no error: the view simply has no design yet.
void TFrmViewCols::readDesignFromFile(const QString& impFileName)
{
    if (FViewName.isEmpty())
        return;
    const QString file = impFileName.isEmpty() ? DesignFileName() : ConfigFolderPrefix + impFileName;
    if (!QFileInfo::exists(file))
        return;
    TViewDesign design;
    const QString refused = design.readDesignFromFile(file);
    // The refusal is shown as a warning and does not stop the load: whatever the design holds
    // after reading still goes into the tables.
    if (!refused.isEmpty())
        TavrMessageDlg(ViewDesignRefusal(file, refused), QString(), mtWarning, 0, {mbOK}, mbOK, 0);
    // Remembered for BtnOKClick, which then lets an emptied design be saved instead of saying
    // there is nothing to save.
    if (design.FileExists)
        existaFisier = true;
    FillTables(design);
}

// Text being typed sits in the current record's edit state until it is posted. This runs before
// rows are read, added or moved, so that nothing typed is left out.
void TFrmViewCols::PostEdits()
{
    for (TDataSet* ds : {static_cast<TDataSet*>(FDataSet), static_cast<TDataSet*>(FDataSetJoin),
                         static_cast<TDataSet*>(FDatasetFilter)})
        if (IsEditing(ds))
            ds->Post();
}

// Not a plain read: it posts pending edits and lifts the filter row for the time of the walk, then
// applies it again. The current rows are kept by bookmarks.
TViewDesign TFrmViewCols::Design()
{
    PostEdits();
    // The design is read whole, whatever the filter row shows.
    GFilter->ClearLocalFilter();
    TViewDesign design;
    const auto walk = [](TDataSet* ds, const std::function<void()>& each) {
        const TBookmark mark = ds->GetBookmark();
        ds->DisableControls();
        for (ds->First(); !ds->Eof(); ds->Next())
            each();
        // The bookmark of an empty table may point at no row, so it is tested before the jump.
        if (ds->BookmarkValid(mark))
            ds->GotoBookmark(mark);
        ds->EnableControls();
    };
    walk(FDataSet, [&] {
        design.Columns.append({Str(FDataSet, "coloana"), Str(FDataSet, "Alias"), Str(FDataSet, "Display")});
    });
    walk(FDataSetJoin, [&] {
        design.Joins.append({Str(FDataSetJoin, "Alias"), Str(FDataSetJoin, "TableName"), Str(FDataSetJoin, "JoinCond"),
                             Str(FDataSetJoin, "SQL")});
    });
    if (!FDatasetFilter->IsEmpty()) {
        FDatasetFilter->First();
        design.Filter = Str(FDatasetFilter, "Filtru");
    }
    GFilter->FilterLocally(FDataSet);
    return design;
}

// Returns false without a message when there is no view name, and after an error box when writing
// fails. BtnOKClick then leaves the dialog open with the edits in it.
bool TFrmViewCols::writeDesignToFile()
{
    if (FViewName.isEmpty())
        return false;
    QString error;
    if (Design().writeDesignToFile(DesignFileName(), error))
        return true;
    ShowErrorBox(FormatText(MLCtrl32()->Text(QStringLiteral("mlNuPotSalvaSS")), {DesignFileName(), error}));
    return false;
}

// Refills tabCols from three sources in turn: the view, the joins on tables and the joins on SQL
// text. Without a connection the list and the tree end up empty. The result is the number of
// columns listed.
int TFrmViewCols::GetColsFromDB()
{
    TSQLWaitCursor wait;
    // The loaders below only append, so a second read would double the rows without this.
    tabCols->EmptyDataSet();
    if (FConnection) {
        try {
            AppendListCols(ViewColumnsCommand(), FViewName);
        } catch (const std::exception&) {
            TraceIgnoredError(QStringLiteral("View columns of ") + FViewName);
        }
        LoadJoinColumns();
        LoadSQLJoinColumns();
    }
    FillColumnTree();
    // The aliases are built from tabCols, so they are rebuilt once it has its new rows.
    if (!AutocompleteOff)
        for (TSQLEditorX* editor : {SQLEditorE, SQLEditorS})
            if (editor)
                editor->CheckAliases();
    return tabCols->RecordCount();
}

void TFrmViewCols::LoadJoinColumns()
{
    const QString list = JoinTablesList(Design().Joins);
    // Without a joined table the server command is not run at all.
    if (list.isEmpty())
        return;
    AppendListCols(JoinTableColumnsCommand(), list);
}

void TFrmViewCols::AppendListCols(const QString& command, const QString& value)
{
    // The command fills TMP_LIST_COLS and the query reads it afterwards, both on the same
    // connection.
    FConnection->ExecSQL(command, {value});
    TDBQuery q;
    q.SetConnection(FConnection);
    q.SetSQL(ListColsQuery());
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        tabCols->AppendRecord({Str(&q, "TABLA"), Str(&q, "COLOANA"), Str(&q, "TIPCOL"),
                               q.FieldByName(QStringLiteral("LUNGIME"))->AsInteger()});
}

void TFrmViewCols::LoadSQLJoinColumns()
{
    for (const TViewDesignJoin& j : Design().Joins) {
        // A join that names a table was already read by LoadJoinColumns, even if it has SQL text
        // too. One with neither has nothing to read.
        if (!Trim(j.TableName).isEmpty() || Trim(j.SQLText).isEmpty())
            continue;
        try {
            TDBQuery q;
            // The line break before the closing bracket ends a "--" comment on the last line of
            // the join's SQL, which would otherwise swallow the bracket.
            q.SetConnection(FConnection);
            // One statement that returns no row: the columns without the rows.
            q.SetSQL(QStringLiteral("select * from (") + j.SQLText + QStringLiteral("\r\n) aPG  where 1 = 0"));
            q.Open();
            // Alias "c" and field "Nume" give TABLA "C" and COLOANA "C.NUME", the form in which
            // CheckViewAliases accepts a row as belonging to its prefix.
            const QString alias = Trim(j.Alias).toUpper();
            for (TField* f : q.Fields()) {
                // Types are given Oracle names whichever server is used. A type with no case below
                // counts as VARCHAR2.
                QString type = QStringLiteral("VARCHAR2");
                switch (f->DataType()) {
                case ftSmallint:
                case ftInteger:
                case ftWord:
                case ftLargeint:
                case ftFloat:
                case ftBCD:
                case ftFMTBcd: type = QStringLiteral("NUMBER"); break;
                case ftDate:
                case ftDateTime:
                case ftTimeStamp: type = QStringLiteral("DATE"); break;
                case ftBlob: type = QStringLiteral("BLOB"); break;
                case ftWideMemo: type = QStringLiteral("NCLOB"); break;
                default: break;
                }
                // The length is capped: a field of size 8000 is listed with 4000, one of size 100
                // keeps 100.
                tabCols->AppendRecord({alias, alias + QLatin1Char('.') + f->FieldName().toUpper(), type,
                                       qMin(f->Size(), kMaxColumnSize)});
            }
        } catch (const std::exception&) {
            // When the user pressed the button the error is passed on and the remaining joins are
            // not read. In the other cases it is traced and the loop goes on with the next join.
            if (FromButon)
                throw;
            TraceIgnoredError(QStringLiteral("Columns of the join ") + j.Alias);
        }
    }
}

void TFrmViewCols::FillColumnTree()
{
    tree->clear();
    QTreeWidgetItem* top = nullptr;
    QString previous;
    for (tabCols->First(); !tabCols->Eof(); tabCols->Next()) {
        const QString tabla = Str(tabCols, "TABLA"), coloana = Str(tabCols, "COLOANA");
        // The test of top covers a first row with an empty TABLA, which would equal the empty
        // previous and leave no branch to hang the column on.
        if (!top || tabla != previous) {
            top = new QTreeWidgetItem(tree, {tabla});
            previous = tabla;
        }
        auto* node = new QTreeWidgetItem(top, {coloana});
        // The alias proposed for a new column: "C.NUME" becomes "C_NUME", since a dot is not
        // allowed in an alias.
        node->setData(0, kAliasRole, QString(coloana).replace(QLatin1Char('.'), QLatin1Char('_')));
        node->setData(0, kTypeRole, Str(tabCols, "TIPCOL").toUpper());
        node->setData(0, kSizeRole, tabCols->FieldByName(QStringLiteral("LUNGIME"))->AsInteger());
    }
}

void TFrmViewCols::treeDblClick()
{
    QTreeWidgetItem* node = tree->currentItem();
    // Only column nodes go on; a table's node has children or no parent.
    if (!node || node->childCount() > 0 || !node->parent())
        return;
    const QString caption = node->text(0);
    const qsizetype dot = caption.indexOf(QLatin1Char('.'));
    PostEdits();
    // A double click on "C.NUME" adds expression "C.NUME", alias "C_NUME" and display "NUME". The
    // proposed alias must still pass the check on OK: "C.ID" gives "C_ID", whose four characters
    // are one too few.
    FDataSet->AppendRecord(
        {caption, node->data(0, kAliasRole).toString(), dot < 0 ? caption : caption.mid(dot + 1).left(255)});
}

void TFrmViewCols::bAddClick()
{
    PostEdits();
    // The row is posted empty at once, so OK reports a missing alias until the row is filled in or
    // deleted.
    FDataSet->AppendRecord({QString(), QString(), QString()});
}

void TFrmViewCols::bDelClick()
{
    if (!FDataSet->IsEmpty())
        FDataSet->Delete();
}

void TFrmViewCols::joinTableAddBtnClick()
{
    PostEdits();
    // The new row stays in insert state, so typing in the grid or the memos fills it. The next
    // PostEdits posts it.
    FDataSetJoin->Append();
}

void TFrmViewCols::joinTableDelBtnClick()
{
    if (IsEditing(FDataSetJoin))
        FDataSetJoin->Cancel();
    if (!FDataSetJoin->IsEmpty())
        FDataSetJoin->Delete();
}

// Moves a join by exchanging its values with those of its neighbour; the records stay where they
// are. Cod is not among the exchanged fields. Pending edits are posted first, so the exchange
// takes the text as typed.
void TFrmViewCols::BUpClick(QObject* Sender)
{
    PostEdits();
    TMemTable* t = FDataSetJoin;
    if (t->IsEmpty())
        return;
    const int step = Sender == BDown ? 1 : -1;
    // RecNo counts from 1. Row 3 moved down goes to 4; row 1 moved up would go to 0 and is left
    // alone, as is the last row moved down.
    const int from = t->RecNo(), to = from + step;
    if (to < 1 || to > t->RecordCount())
        return;
    const QStringList fields = {QStringLiteral("Alias"), QStringLiteral("TableName"), QStringLiteral("JoinCond"),
                                QStringLiteral("SQL")};
    const auto values = [&] {
        QStringList v;
        for (const QString& f : fields)
            v.append(t->FieldByName(f)->AsString());
        return v;
    };
    const auto put = [&](const QStringList& v) {
        t->Edit();
        for (int i = 0; i < fields.size(); ++i)
            t->FieldByName(fields[i])->SetAsString(v[i]);
        t->Post();
    };
    t->DisableControls();
    // Both sets of values are read before either row is written, since the first write replaces
    // the neighbour's.
    const QStringList mine = values();
    t->SetRecNo(to);
    const QStringList theirs = values();
    put(mine);
    t->SetRecNo(from);
    put(theirs);
    // Ends on the new position, so the moved join stays current and can be moved again with the
    // next click.
    t->SetRecNo(to);
    t->EnableControls();
}

void TFrmViewCols::BColsClick()
{
    // Makes LoadSQLJoinColumns pass its errors on for this read only. The flag is reset on failure
    // too; otherwise later reads, such as the one after an import, would also throw.
    FromButon = true;
    try {
        GetColsFromDB();
    } catch (...) {
        FromButon = false;
        throw;
    }
    FromButon = false;
}

void TFrmViewCols::BCloseClick() { SetModalResult(mrCancel); }

void TFrmViewCols::bImportClick()
{
    const QString file = cboFile->currentText();
    if (file.isEmpty())
        return;
    if (TavrMessageDlg(
            FormatText(MLCtrl32()->Text(QStringLiteral("mlSeVorImportaConfigurarileDinFisierulSContinuati")), {file}),
            QString(), mtConfirmation, 0, mbYesNo, mbYes, 0) != mrYes)
        return;
    // The import replaces the whole design: edits in progress are dropped and the rows removed,
    // because FillTables appends. The view's own file keeps its content until OK is pressed.
    for (TMemTable* t : {FDataSet, FDataSetJoin, FDatasetFilter}) {
        if (IsEditing(t))
            t->Cancel();
        t->EmptyDataSet();
    }
    readDesignFromFile(file);
    // The joins have changed with the import, so the columns on offer are read again.
    GetColsFromDB();
}

// Shows each error in a message box of its own and leaves the outcome in Err, which is set anew on
// each call.
void TFrmViewCols::ValidateAliases(const TViewDesign& design)
{
    QStringList errors = design.Columns.isEmpty() ? QStringList() : ViewColsAliasErrors(design.Columns);
    errors += ViewColsJoinErrors(design.Joins);
    for (const QString& e : errors)
        TavrMessageDlg(e, QString(), mtError, 0, TMsgDlgButtons{mbOK}, mbOK, 0);
    Err = !errors.isEmpty();
}

// There are three ways out. With nothing defined and no file loaded, or when the question is not
// answered with yes, the dialog closes as cancelled. A failed check or write keeps it open. Only a
// written file closes it with mrOk.
void TFrmViewCols::BtnOKClick()
{
    const TViewDesign design = Design();
    // A filter of blanks alone counts as none. Once a file has been loaded an empty design goes
    // on, so that deleting all the columns can be saved.
    if (!existaFisier && design.Columns.isEmpty() && design.Joins.isEmpty() && Trim(design.Filter).isEmpty()) {
        TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlNuExistaColoaneSuplimentareDefinite")), QString(),
                       mtInformation, 0, TMsgDlgButtons{mbOK}, mbOK, 0);
        SetModalResult(mrCancel);
        return;
    }
    if (TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlSalvezColoaneleSuplimentareInAcestFormat")), QString(),
                       mtConfirmation, 0, mbYesNo, mbYes, 0) != mrYes) {
        SetModalResult(mrCancel);
        return;
    }
    Err = false;
    ValidateAliases(design);
    if (Err || !writeDesignToFile())
        return;
    SetModalResult(mrOk);
}

void TFrmViewCols::WriteChild()
{
    SaveInteger(QStringLiteral("PTop_Height"), PTop->height(), -1);
    SaveInteger(QStringLiteral("PExp_Height"), PExp->height(), -1);
    SaveInteger(QStringLiteral("PFilter_Height"), PFilter->height(), -1);
    SaveInteger(QStringLiteral("PJoinuri_Height"), PJoinuri->height(), -1);
    SaveInteger(QStringLiteral("PS2_Width"), PS2->width(), -1);
}

// Puts the saved sizes back within limits, each falling back on the present size when none is
// saved. An error is traced and leaves the sizes set up to that point.
void TFrmViewCols::ReadChild()
{
    const auto setHeight = [](QWidget* w, int h) { w->resize(w->width(), h); };
    try {
        setHeight(PTop, LoadInteger(QStringLiteral("PTop_Height"), PTop->height()));
        // The join area is kept at 200 or more, whatever was saved.
        setHeight(PJoinuri, qMax(200, LoadInteger(QStringLiteral("PJoinuri_Height"), PJoinuri->height())));
        setHeight(PExp, LoadInteger(QStringLiteral("PExp_Height"), PExp->height()));
        setHeight(PTop, qMax(100, PTop->height()));
        // Leaves 200 for the panels under PTop: with Pall 680 high, PTop becomes 480.
        if (PColumns->height() < 200)
            setHeight(PTop, Pall->height() - 200);
        if (PExp->height() < 100)
            setHeight(PTop, 100);
        PS2->resize(LoadInteger(QStringLiteral("PS2_Width"), PS2->width()), PS2->height());
        // The filter takes at most half the height of the columns panel: a saved 400 becomes 150
        // when that panel is 300 high.
        setHeight(PFilter,
                  qMin(LoadInteger(QStringLiteral("PFilter_Height"), PFilter->height()), PColumns->height() / 2));
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("Layout of ") + SaveName);
    }
}
