/*
 * Saves and restores a data grid's layout and switches its configuration mode on and off. Opening
 * runs in a fixed order: BeginConfig settles SaveName and the corner button, ReadLayoutFile
 * applies the stored rows, EndConfig fits the widths and the filter row. BConfigClick flips
 * FConfigState; on the way out it restores what it replaced on entry, then writes the layout and
 * reads it back. The layout file is neither read nor written in test mode or with an empty
 * SaveName, and FLayoutDeleted holds back writes after a deletion.
 */
#include "framework/grid/TavrDBGridConfig.h"

#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrIniFiles.h"
#include "framework/core/WinOpenDlg.h"
#include "framework/core/TavrPersistent.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/data/TavrUserRights.h"
#include "framework/grid/SelColor.h"
#include "framework/grid/TavrColorare.h"
#include "framework/grid/TavrColorariGrid.h"
#include "framework/grid/TavrDBColumnTitleCtrl.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/grid/TavrDBGridPrivate.h"
#include "framework/grid/TavrSelCol.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrTouchButton.h"
#include "platform/Trace.h"
#include "platform/GuardedConnect.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QMenu>

namespace {

// The designer knows the button by this caption: both read the catalogue.
QString ConfigCaption() { return MLCtrl32()->Text(QStringLiteral("mlConfigurareGrila")); }

} // namespace

// The button may already have gone with the grid's parent widget; the QPointer is then null, and
// deleting null does nothing.
TTavrDBGridConfig::~TTavrDBGridConfig() { delete FBConfig.data(); }

TTavrTouchButton* TTavrDBGridConfig::BConfig() const { return FBConfig.data(); }

QString TTavrDBGridConfig::LayoutFile() const { return ConfigFolderPrefix + SaveName; }

void TTavrDBGridConfig::ReadLayoutFile(const QString& fileName, const QString& ParentKey)
{
    if (TestMode || SaveName.isEmpty())
        return;
    try {
        // The path is set on the class, not on the reader, so it has to be in place before
        // GetReader; WriteLayoutFile keeps the same order for its writer.
        TTavrPersistenceConfig::SetPersistencePath(fileName.isEmpty() ? LayoutFile() : fileName);
        ITavrReader* reader = TTavrPersistenceConfig::GetReader();
        // Releases the reader on both ways out, also when ReadChildObj throws halfway through the
        // rows.
        const auto release = qScopeGuard([] { TTavrPersistenceConfig::ReleaseReader(); });
        ReadChildObj(ParentKey, reader);
    } catch (const std::exception&) {
        // A layout that cannot be read leaves the grid as its form built it.
        TraceIgnoredError(QStringLiteral("grid layout read"));
    }
}

void TTavrDBGridConfig::WriteLayoutFile()
{
    // FLayoutDeleted is set by DelconfigurariClick and lifted when BConfigClick enters the mode or
    // BeginConfig runs again.
    if (TestMode || SaveName.isEmpty() || FLayoutDeleted)
        return;
    try {
        TTavrPersistenceConfig::SetPersistencePath(LayoutFile());
        // WriteObj catches its own failures, so ReleaseWriter follows even a failed write. The
        // handler below is left with the path, the making of the writer and its release.
        WriteObj(TTavrPersistenceConfig::GetWriter());
        TTavrPersistenceConfig::ReleaseWriter();
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("grid layout write"));
    }
}

void TTavrDBGridConfig::InitConfig(const QString& FrmName, const QString& DocName, const QString& MasterName)
{
    // Has to come first: it sets SaveName, which ReadLayoutFile tests and builds the file name
    // from.
    BeginConfig(FrmName, DocName, MasterName);
    ReadLayoutFile();
    EndConfig();
}

void TTavrDBGridConfig::InitRunTimeConfig(const QString& FrmName, const QString& DocName, const QString& MasterName)
{
    BeginConfig(FrmName, DocName, MasterName);
    // Before the read, or colours from the user's layout would be remembered as the form's and
    // AllColorsClick would bring those back.
    RecordDesignedColours();
    ReadLayoutFile();
    FGrid.Groups().Recount(true);
    EndConfig();
}

void TTavrDBGridConfig::RecordDesignedColours()
{
    OldGridColor = FGrid.Color();
    OldFixedColor = FGrid.FixedColor();
    for (int i = 0; i < FGrid.Columns().Count(); ++i) {
        TTavrDBColumn* column = FGrid.Column(i);
        // A column colour of 0 counts as no colour of its own, so the grid's is remembered
        // instead: in a white grid a column at 0 is later reset to white, a yellow one to yellow.
        column->SetOldColColor(column->Color() == 0 ? FGrid.Color() : column->Color());
        column->SetOldTitleColor(column->Title()->Color);
    }
}

void TTavrDBGridConfig::BeginConfig(const QString& FrmName, const QString& DocName, const QString& MasterName)
{
    // Only "?" asks for a built name: FrmStock, Grid1 and Main give FrmStock_Grid1_Main. Another
    // MasterName is used as it stands, so grids given the same one share a file, and an empty one
    // turns reading and writing off.
    SaveName = MasterName != QLatin1String("?")
                   ? MasterName
                   : FrmName + QLatin1Char('_') + FGrid.objectName() + QLatin1Char('_') + DocName;
    FLayoutDeleted = false;
    // Made once: a second call finds FBConfig set and keeps the button. The grid's parent has to
    // exist by now, since the button is its child and not the grid's.
    if (!FGrid.HasRefreshButton() && !FBConfig && FGrid.parentWidget()) {
        auto* button = new TTavrTouchButton(FGrid.parentWidget());
        button->SetKind(mkSagRight);
        button->SetModalResult(0);
        // A click on the button must not take the focus away from the grid or the filter row.
        button->setFocusPolicy(Qt::NoFocus);
        button->SetColor(0xFFFFFF);
        button->SetCaptionVisible(false);
        button->setText(ConfigCaption());
        button->setToolTip(QStringLiteral("START#") + ConfigCaption());
        button->SetNumGlyphs(3);
        button->FlatChevron = true;
        button->FlatBack = FGrid.FixedColor();
        button->OnClick = [this](QObject*) { BConfigClick(); };
        FBConfig = button;
        PlaceConfigButton();
        button->show();
    }
    // Set on each call, with or without a button, and replaces a handler put there earlier.
    FGrid.OnColumnMoved = [this](QObject*, int from, int to) { CfgColumnMoved(from, to); };
}

void TTavrDBGridConfig::EndConfig()
{
    FGrid.Groups().ExpandToGridWidth();
    TTavrDBGridFilterRow& filter = FGrid.FilterRow();
    if (filter.FilterGrid()) {
        filter.SyncFilterIndicator();
        // The first column cell is selected only if there is one: with one fixed cell and a
        // ColCount of 1 the current cell stays.
        if (filter.FilterGrid()->ColCount() > filter.FilterGrid()->FixedCols())
            filter.FilterGrid()->SetCol(filter.FilterGrid()->FixedCols());
        filter.InitFilter();
        // InitFilter enables the row only when UseFilter is on; from here the row is enabled and
        // its editor opened in either case.
        filter.FilterGrid()->setEnabled(true);
        filter.FilterGrid()->SetEditorMode(true);
    }
}

void TTavrDBGridConfig::PlaceConfigButton()
{
    // One pixel inside the grid's corner, 10 wide and 2 lower than the title row, but at least 4
    // high: a row of 20 gives 18, a row of 5 gives 4.
    if (FBConfig)
        FBConfig->setGeometry(FGrid.x() + 1, FGrid.y() + 1, 10, std::max(FGrid.RowHeights(0) - 2, 4));
}

void TTavrDBGridConfig::StopConfig()
{
    if (!FConfigState || TestMode)
        return;
    // FConfigState is left on, so a later BConfigClick still leaves the mode in full and calls
    // OnStopConfig again.
    if (OnStopConfig)
        OnStopConfig(&FGrid);
    WriteLayoutFile();
}

// Expects the move to be done already: the moved column is looked up at toIndex. Keeps the
// separator index on the same column and gives a column that crosses it the role of the side it
// lands on. Moves that stay on one side leave the separator alone.
void TTavrDBGridConfig::CfgColumnMoved(int fromIndex, int toIndex)
{
    TTavrDBGridGroups& groups = FGrid.Groups();
    if (groups.SeparatorMode != smsNone && groups.SeparatorColumn() >= 0) {
        const int s = groups.SeparatorColumn();
        int separator = s;
        if (fromIndex == s)
            separator = toIndex;
        else if (fromIndex < s && toIndex >= s) {
            // From left to right: with the separator at 3, a move from 1 to 5, or to 3 itself,
            // shifts the separator down to 2. The column turns secondary or tertiary by the mode
            // and takes a dynamic width.
            TTavrDBColumn* moved = FGrid.Column(toIndex);
            moved->IsSecondary = groups.SeparatorMode == smsSecundare;
            moved->IsTertiary = groups.SeparatorMode == smsTertiare;
            moved->DynamicWidth = true;
            separator = s - 1;
        } else if (fromIndex > s && toIndex <= s) {
            // From right to left: with the separator at 3, a move from 5 to 2 pushes the separator
            // up to 4. The column loses both roles and its dynamic width.
            TTavrDBColumn* moved = FGrid.Column(toIndex);
            moved->IsSecondary = moved->IsTertiary = false;
            moved->DynamicWidth = false;
            separator = s + 1;
        }
        groups.SetSeparatorColumn(separator);
        // The separator column itself does not take part in the dynamic widths, wherever it now
        // stands.
        if (separator >= 0 && separator < FGrid.Columns().Count())
            FGrid.Column(separator)->DynamicWidth = false;
    }
    if (FGrid.FilterRow().FilterGrid()) {
        // Filter texts belong to cell positions and not to columns, so after a move they could
        // stand over the wrong ones. They are all cleared and the cells sized to the new order.
        FGrid.FilterRow().ClearFilterCells(0);
        FGrid.FilterRow().ResizeFilterColumns();
    }
}

void TTavrDBGridConfig::BuildPopupConfig()
{
    // The grid is the parent and deletes the menu. BConfigClick builds it on the first entry into
    // the mode and reuses it afterwards.
    FPopupConfig = new QMenu(&FGrid);
    const auto item = [this](const QString& text, auto run) {
        ConnectGuarded(FPopupConfig->addAction(text), &QAction::triggered, &FGrid, std::move(run));
    };
    item(MLCtrl32()->Text(QStringLiteral("mlConfigurareColoane")), [this] { AratacoloaneClick(); });
    item(QStringLiteral("Colorare conditionata"), [this] { ColorareConditionataClick(); });
    FPopupConfig->addSeparator();
    item(QStringLiteral("Bold title"), [this] { BoldTileClick(); });
    item(QStringLiteral("Unbold title"), [this] { UnboldTileClick(); });
    item(QStringLiteral("Left title"), [this] { LeftTileClick(); });
    item(QStringLiteral("Center title"), [this] { CenterTileClick(); });
}

void TTavrDBGridConfig::BConfigClick()
{
    FConfigState = !FConfigState;
    if (FConfigState) {
        if (TTavrTouchButton* button = BConfig()) {
            button->setToolTip(QStringLiteral("STOP#") + ConfigCaption());
            button->SetColor(7721603);
            button->FlatInk = 3947744;
            button->update();
        }
        if (!FPopupConfig)
            BuildPopupConfig();
        // Kept so that leaving the mode can put it back. Where HasAccess answers false the grid
        // has no popup menu at all during the mode, not the old one.
        FOldPopup = FGrid.PopupMenu;
        FGrid.PopupMenu =
            HasAccess(QStringLiteral("CONFIGGRILE"), QStringLiteral("@"), 1) ? FPopupConfig.data() : nullptr;
        FGrid.SetOptions(FGrid.Options() | dgColumnResize);
        // Entering the mode counts as configuring again, so a layout deleted earlier may be
        // written once more.
        FLayoutDeleted = false;
        // Title controls step aside while columns are sized and moved.
        FTitleCtrlsActive.clear();
        // Starts at the separator, or at column 0 when there is none and the index is negative.
        // Title controls left of the separator are not touched.
        for (int i = std::max(FGrid.Groups().SeparatorColumn(), 0); i < FGrid.Columns().Count(); ++i) {
            TTavrDBColumnTitleCtrlProps* props = FGrid.Column(i)->Title()->ButtonProps();
            FTitleCtrlsActive.append({FGrid.Column(i), props->Active()});
            props->SetActive(false);
        }
        if (OnStartConfig)
            OnStartConfig(&FGrid);
        return;
    }
    // The handler runs with FConfigState already off, but with the popup menu, the options and the
    // title controls still those of the mode.
    if (OnStopConfig)
        OnStopConfig(&FGrid);
    if (TTavrTouchButton* button = BConfig()) {
        button->setToolTip(QStringLiteral("START#") + ConfigCaption());
        button->SetColor(0xFFFFFF);
        button->FlatInk = clNone;
        button->update();
    }
    FGrid.PopupMenu = FOldPopup;
    FGrid.SetOptions(FGrid.Options() & ~dgColumnResize);
    // Each title control comes back as it was (the selector's switch too,
    // though it has no caption).
    for (const auto& [column, active] : FTitleCtrlsActive)
        if (column)
            column->Title()->ButtonProps()->SetActive(active);
    FTitleCtrlsActive.clear();
    // Written only after the title controls are back, so the columns are saved in their usual
    // state. The read then repeats what opening the form does and makes the widths dynamic again,
    // which is why ExpandToGridWidth follows.
    WriteLayoutFile();
    ReadLayoutFile();
    if (FGrid.isEnabled() && FGrid.isVisible())
        FGrid.setFocus();
    FGrid.Groups().ExpandToGridWidth();
}

// --- the menu ---

void TTavrDBGridConfig::AratacoloaneClick()
{
    ShowGridColumnDialog(&FGrid);
    FGrid.Groups().ResetVisibleColls();
    FGrid.InvalidateGrid();
}

void TTavrDBGridConfig::ColorareConditionataClick()
{
    if (TFrmColorariGrid::Executa(&FGrid))
        FGrid.InvalidateGrid();
}

// A negative argument leaves that attribute alone: (1, -1) makes the titles bold and keeps their
// alignment, (-1, 0) centres them and keeps their weight.
void TTavrDBGridConfig::SetAllTitles(int bold, int left)
{
    for (int i = 0; i < FGrid.Columns().Count(); ++i) {
        if (bold >= 0)
            FGrid.Column(i)->SetTitluBold(bold);
        if (left >= 0)
            FGrid.Column(i)->SetTitluLeft(left);
    }
    FGrid.InvalidateGrid();
}

void TTavrDBGridConfig::BoldTileClick() { SetAllTitles(1, -1); }
void TTavrDBGridConfig::UnboldTileClick() { SetAllTitles(0, -1); }
void TTavrDBGridConfig::LeftTileClick() { SetAllTitles(-1, 1); }
void TTavrDBGridConfig::CenterTileClick() { SetAllTitles(-1, 0); }

// --- colours ---

void TTavrDBGridConfig::ColorClick()
{
    if (const std::optional<TColor> chosen = PickColor(FGrid.Color()); chosen && *chosen != FGrid.Color())
        FGrid.SetColor(*chosen);
}

void TTavrDBGridConfig::FixedColorClick()
{
    const TColor old = FGrid.FixedColor();
    const std::optional<TColor> chosen = PickColor(old);
    if (!chosen || *chosen == old)
        return;
    // Only titles that still wear the old fixed colour follow the change. With grey replaced by
    // blue, a grey title turns blue and a red one stays red.
    for (int i = 0; i < FGrid.Columns().Count(); ++i)
        if (FGrid.Column(i)->Title()->Color == old)
            FGrid.Column(i)->Title()->Color = *chosen;
    FGrid.SetFixedColor(*chosen);
    FGrid.InvalidateGrid();
}

void TTavrDBGridConfig::AllColorsClick()
{
    // The remembered colours stay as they are instead of being lowered by
    // one each: lowered, a system colour became its neighbour (another
    // system colour) and a second reset no longer gave the form's colours
    // back. A colour equal to the one the form built is not stored in the
    // layout, so the reset reaches the file by the rows it removes rather
    // than by explicit colours.
    for (int i = 0; i < FGrid.Columns().Count(); ++i) {
        TTavrDBColumn* c = FGrid.Column(i);
        c->SetColor(c->OldColColor());
        c->FZebraColor = 0;
        c->Title()->Color = c->OldTitleColor();
        c->UserColor = c->UserTitleColor = false;
    }
    // Until RecordDesignedColours has run, these two hold their declared defaults, clWindow and
    // clBtnFace.
    FGrid.SetColor(OldGridColor);
    FGrid.SetFixedColor(OldFixedColor);
    FGrid.InvalidateGrid();
}

void TTavrDBGridConfig::DelconfigurariClick()
{
    if (SaveName.isEmpty())
        return;
    // The deleted layout stays deleted: leaving the mode and closing the
    // form write nothing until the user configures the grid again.
    FLayoutDeleted = true;
    // Leaving the mode ends in WriteLayoutFile, so the flag has to be set before this call.
    if (FConfigState)
        BConfigClick();
    if (TestMode)
        return;
    QFile::remove(LayoutFile());
}

void TTavrDBGridConfig::ImportconfigurariClick(const QString& ParentKey)
{
    if (SaveName.isEmpty())
        return;
    // The ini path wins over the configuration folder. The name offered and the dialog's filter
    // are both SaveName, so the user is shown files meant for this grid.
    QString folder = ReadExeIni(QStringLiteral("Upgrade"), QStringLiteral("Path"), QStringLiteral("Kesto.ini"));
    if (folder.isEmpty())
        folder = ConfigFolderPrefix;
    QString fileName = QDir(folder).filePath(SaveName);
    if (!OpenFileDlg(QStringLiteral("View (") + SaveName + QStringLiteral(")|") + SaveName, fileName))
        return;
    // The grid's own file is written again only when the mode is left.
    ReadLayoutFile(fileName, ParentKey);
    FGrid.Groups().ExpandToGridWidth();
    FGrid.InvalidateGrid();
}

// --- the layout rows ---

void TTavrDBGridConfig::WriteObj(ITavrWriter* Writer)
{
    if (TestMode)
        return;
    try {
        WriteChildObj(QStringLiteral("Grid"), Writer);
        // Flushed inside the try, so an error that shows up only here is traced like the others.
        Writer->Flush();
    } catch (...) {
        // The user's layout is a convenience: a failed write is not shown.
        TraceIgnoredError(QStringLiteral("Grid layout ") + SaveName);
    }
}

void TTavrDBGridConfig::ReadObj(ITavrReader* Reader)
{
    if (TestMode)
        return;
    try {
        ReadChildObj(QStringLiteral("Grid"), Reader);
    } catch (...) {
        // A layout that cannot be read leaves the designed one.
        TraceIgnoredError(QStringLiteral("Grid layout ") + SaveName);
    }
}

void TTavrDBGridConfig::WriteChildObj(const QString& ParentKey, ITavrWriter* Writer)
{
    // For a grid named DBGrid1 the columns go under Grid@DBGrid1 and the colour rules under
    // Grid@DBGrid1@COLORARE. ReadChildObj builds the same keys, so renaming the grid object cuts
    // it off from its saved rows.
    const QString key = ParentKey + QLatin1Char('@') + FGrid.objectName();
    for (int i = 0; i < FGrid.Columns().Count(); ++i)
        FGrid.Column(i)->WriteChildObj(key, Writer);
    FGrid.ColorRules()->Scrie(key + QStringLiteral("@COLORARE"), Writer);
}

void TTavrDBGridConfig::ReadChildObj(const QString& ParentKey, ITavrReader* Reader)
{
    const QString key = ParentKey + QLatin1Char('@') + FGrid.objectName();
    const bool view = ParentKey == QLatin1String("View");
    TTavrDBCustomGrid::TPrivate& d = *FGrid.d;
    d.FSortedColumn = nullptr;
    // The loop runs over a copy of the list, so it holds even if reading a column changes the
    // collection.
    const QList<TColumn*> columns(FGrid.Columns().begin(), FGrid.Columns().end());
    for (TColumn* c : columns) {
        auto* column = static_cast<TTavrDBColumn*>(c);
        if (view)
            column->Sortable = true;
        column->ReadChildObj(key, Reader);
    }
    FGrid.ColorRules()->Citeste(key + QStringLiteral("@COLORARE"), Reader);
    // Needs the stored positions, so it waits until the columns have been read.
    ReorderColumns();
    TTavrDBColumn* sorted = nullptr;
    int way = 0;
    for (int i = 0; i < FGrid.Columns().Count(); ++i) {
        TTavrDBColumn* column = FGrid.Column(i);
        column->DynamicWidth = true;
        // One sorted column is kept. If several come back sorted the last in the new order wins:
        // with column 1 at way 1 and column 4 at way 2, column 4 keeps 2 and column 1 goes to 0.
        if (column->SortedWay() != 0) {
            sorted = column;
            way = column->SortedWay();
            column->SetSortedWay(0);
        }
    }
    d.FSortedColumn = nullptr;
    if (sorted) {
        // The grid's sorted column is named before its direction is set again.
        d.FSortedColumn = sorted;
        sorted->SetSortedWay(way);
        FGrid.InvalidateTitles();
    }
}

void TTavrDBGridConfig::ReorderColumns()
{
    // Fills the places from left to right, so those before i are settled. Stored positions A=2,
    // B=0, C=1 go from A B C to B A C, then to B C A. A place no column claims is passed over.
    for (int i = 0; i < FGrid.Columns().Count(); ++i)
        for (int j = 0; j < FGrid.Columns().Count(); ++j)
            if (FGrid.Column(j)->InternalIndex == i) {
                FGrid.Column(j)->SetIndex(i);
                // SetIndex has just changed the order being searched, so the search stops; of two
                // columns with the same stored position the first found is taken.
                break;
            }
}
