/*
 * Builds a read-only grid form in code, gives it one in-memory table and shows it modally. DoSQL
 * or SetInfoTbl has to run first: each stores the table, the title and the name the grid layout is
 * kept under. DoShow then attaches the table to the data source, sets up the columns and reads the
 * stored layout. The form owns the table while the data source only points to it, so the source is
 * detached before a table is freed.
 */
#include "framework/search/TavrSQLOnGrid.h"
#include "framework/core/uCustomStrings.h"
#include "framework/core/TexteCtrl32.h"

#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrPersistent.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrGridFilter.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/search/TavrDBDataSource.h"
#include "framework/search/TavrSearchFilterRow.h"
#include "platform/Trace.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "platform/GuardedConnect.h"

#include <QAbstractButton>

namespace {
constexpr TColor kColumnColor = 13882323;
constexpr TColor kTitleColor = 16777215;
} // namespace

TFrmSQLOnGrid::TFrmSQLOnGrid(QWidget* AOwner) : TTavrDBEditForm(AOwner)
{
    setObjectName(QStringLiteral("FrmSQLOnGrid"));
    resize(1046, 531);
    KeyPreview = true;
    SetCaption(QStringLiteral("Informatii"));
    setWindowTitle(QStringLiteral("Detaliere informatii"));
    DSBaza = new TTavrDBDataSource(this);
    DSBaza->setObjectName(QStringLiteral("DSBaza"));

    PTitlu = new TTavrPaintedPanel(this);
    PTitlu->setObjectName(QStringLiteral("PTitlu"));
    PTitlu->resize(PTitlu->width(), 47);
    SetControlAlign(PTitlu, alTop);
    QFont bold = PTitlu->font();
    bold.setBold(true);
    PTitlu->setFont(bold);
    PTitlu->SetAlignment(taLeftJustify);
    pnl2 = new TTavrPaintedPanel(PTitlu);
    pnl2->setObjectName(QStringLiteral("pnl2"));
    pnl2->resize(10, 47);
    SetControlAlign(pnl2, alLeft);
    BClose = new TTavrGlassButton(PTitlu, 15);
    BClose->setObjectName(QStringLiteral("BClose"));
    BClose->SetCaption(QString());
    BClose->resize(71, 47);
    SetControlAlign(BClose, alRight);
    ConnectGuarded(BClose, &QAbstractButton::clicked, this, [this] { SetModalResult(2); });
    BPrint = new TTavrGlassButton(PTitlu, 0);
    BPrint->setObjectName(QStringLiteral("BPrint"));
    BPrint->SetCaption(QStringLiteral("Print"));
    BPrint->setToolTip(QStringLiteral("Listare"));
    BPrint->resize(72, 47);
    SetControlAlign(BPrint, alRight);
    BPrint->hide();

    PLeft = new TTavrPaintedPanel(this);
    PLeft->setObjectName(QStringLiteral("PLeft"));
    PLeft->SetBorderWidth(10);
    SetControlAlign(PLeft, alClient);
    GFilter = new TTavrSearchFilterRow(PLeft);
    GFilter->setObjectName(QStringLiteral("GFilter"));
    SetControlAlign(GFilter, alTop);
    Grid = new TTavrDBGrid(PLeft);
    Grid->setObjectName(QStringLiteral("Grid"));
    SetControlAlign(Grid, alClient);
    Grid->SetReadOnly(true);
    Grid->SetHeightFactor(1);
    Grid->SetHasRefreshButton(false);
    Grid->AllowedOps = {};
    Grid->GridWorkingMods |= gwmROOnEmptyDS;
    Grid->SetDataSource(DSBaza);
    GFilter->SetGrid(Grid);
    // The table is looked up when the filter changes, not when the handler is set, so a table put
    // in later by DoSQL or SetInfoTbl is the one filtered.
    GFilter->OnChange = [this] { GFilter->FilterLocally(FInfo.get()); };
}

// FInfo is freed before the base class deletes the child DSBaza, so the source must let go of the
// table here or it would briefly point to a freed one.
TFrmSQLOnGrid::~TFrmSQLOnGrid() { DSBaza->SetDataSet(nullptr); }

void TFrmSQLOnGrid::DoSQL(TTavrDBMasterTable* aMasterTbl, int aActionID)
{
    DSBaza->SetDataSet(nullptr);
    // The old table goes before the new cursor is asked for, so if that call throws the form holds
    // no table rather than the rows of an earlier action.
    FInfo.reset();
    // Type 12 with action 3 gives "SQLOnGrid_12_3".
    SaveName = QStringLiteral("SQLOnGrid_%1_%2").arg(aMasterTbl->TipDocTbl).arg(aActionID);
    FInfo.reset(aMasterTbl->CursorFromDesignSQL(aActionID, FTitlu));
}

void TFrmSQLOnGrid::SetInfoTbl(const QString& aTitlu, TMemTable* aTbl, int aId, int aIndex, bool NoFilterGrid)
{
    DSBaza->SetDataSet(nullptr);
    // The form takes aTbl over and frees the table it held, so aTbl must not be the one Info()
    // already returns.
    FInfo.reset(aTbl);
    FTitlu = aTitlu;
    SaveName = QStringLiteral("SQLOnGrid_%1_%2").arg(aId).arg(aIndex);
    GFilter->setVisible(!NoFilterGrid);
}

void TFrmSQLOnGrid::DoShow()
{
    TTavrDBEditForm::DoShow();
    PTitlu->SetCaption(FTitlu);
    // Attached before the loop, which sets up the columns the grid has for this dataset.
    DSBaza->SetDataSet(FInfo.get());
    for (int i = 0; i < Grid->Columns().Count(); ++i) {
        TTavrDBColumn* column = Grid->Column(i);
        column->DynamicWidth = true;
        column->Sortable = true;
        column->SetWidth(10);
        column->InvisibleWidth = 10;
        column->Title()->SetCaption(column->FieldName().toUpper());
        // The kind of each column, by what its field holds, is how its
        // filter cell reads (a bigint a number, a boolean yes and no).
        if (TField* field = column->Field()) {
            column->DataType = FilterKindOf(field->DataType());
            // With these formats 1234567 shows as 1,234,567, and a fractional field shows one to
            // three decimals: 2 as 2.0 and 1234.5678 as 1,234.568. A type not listed keeps the
            // format its field came with.
            switch (field->DataType()) {
            case ftSmallint:
            case ftInteger:
            case ftWord: field->SetDisplayFormat(QStringLiteral("#,##0")); break;
            case ftFloat:
            case ftBCD:
            case ftFMTBcd: field->SetDisplayFormat(QStringLiteral("#,##0.0##")); break;
            case ftDate:
            case ftDateTime:
            case ftTimeStamp: field->SetDisplayFormat(QStringLiteral("dd.MM.yyyy,ora hh:mm")); break;
            default: break;
            }
        }
        column->SetColor(kColumnColor);
        column->Title()->FontColor = kTitleColor;
    }
    // Has to follow the loop, since the filter cells depend on the DataType set there.
    GFilter->SyncToGrid();
    // The stored layout is read after the defaults above, so what it restores replaces them. An
    // empty SaveName leaves the defaults.
    if (!SaveName.isEmpty()) {
        Grid->Config().SaveName = SaveName;
        try {
            TTavrPersistenceConfig::SetPersistencePath(StoreFile());
            Grid->ReadObj(TTavrPersistenceConfig::GetReader());
        } catch (const std::exception&) {
            // A layout that can't be read is only traced: the form still opens, and the reader is
            // released below in either case.
            TraceIgnoredError(QStringLiteral("Grid layout of ") + SaveName);
        }
        TTavrPersistenceConfig::ReleaseReader();
    }
    Grid->Groups().ExpandToGridWidth();
}

void TFrmSQLOnGrid::resizeEvent(QResizeEvent* Event)
{
    TTavrDBEditForm::resizeEvent(Event);
    // Grid is null until the constructor creates it, so a resize that arrives earlier is passed
    // over.
    if (Grid)
        Grid->Groups().ExpandToGridWidth();
}

void ShowSQLOnGrid(TTavrDBMasterTable* aMasterTbl, int aActionID)
{
    // The action runs before anything is shown, so a missing, closed or empty result leads to the
    // message and never to an empty grid. The form and its rows are freed on return.
    auto form = std::make_unique<TFrmSQLOnGrid>();
    form->DoSQL(aMasterTbl, aActionID);
    if (form->Info() && form->Info()->Active() && !form->Info()->IsEmpty())
        form->ShowModal();
    else
        AutoCloseMessageDlg(MLCtrl32()->Text(QStringLiteral("mlNuSuntDateDeAfisat")),
                            MLCtrl32()->Text(QStringLiteral("mlCustomSQLTitlu")), mtInformation, 0,
                            TMsgDlgButtons{mbOK}, mbOK, 0);
}
