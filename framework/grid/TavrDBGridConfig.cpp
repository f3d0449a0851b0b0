// Configuration mode of TTavrDBCustomGrid: the per-user layout file named by
// SaveName, the small button in the grid's corner that switches the mode,
// the configuration menu and the colour commands of the owning forms.
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrIniFiles.h"
#include "framework/core/WinOpenDlg.h"
#include "framework/core/TavrPersistent.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/data/TavrUserRights.h"
#include "framework/grid/SelColor.h"
#include "framework/grid/TavrColorariGrid.h"
#include "framework/grid/TavrDBColumnTitleCtrl.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/grid/TavrDBGridPrivate.h"
#include "framework/grid/TavrSelCol.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrTouchButton.h"
#include "platform/Trace.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QMenu>

namespace {

// The designer knows the button by this caption: both read the catalogue.
QString ConfigCaption() { return MLCtrl32()->Text(QStringLiteral("mlConfigurareGrila")); }

} // namespace

TTavrTouchButton* TTavrDBCustomGrid::BConfig() const { return static_cast<TTavrTouchButton*>(d->FBConfig.data()); }

QString TTavrDBCustomGrid::LayoutFile() const { return ConfigFolderPrefix + SaveName; }

void TTavrDBCustomGrid::ReadLayoutFile(const QString& fileName, const QString& ParentKey)
{
    if (TestMode || SaveName.isEmpty())
        return;
    try {
        TTavrPersistenceConfig::SetPersistencePath(fileName.isEmpty() ? LayoutFile() : fileName);
        ITavrReader* reader = TTavrPersistenceConfig::GetReader();
        const auto release = qScopeGuard([] { TTavrPersistenceConfig::ReleaseReader(); });
        ReadChildObj(ParentKey, reader);
    } catch (const std::exception&) {
        // A layout that cannot be read leaves the grid as its form built it.
        TraceIgnoredError(QStringLiteral("grid layout read"));
    }
}

void TTavrDBCustomGrid::WriteLayoutFile()
{
    if (TestMode || SaveName.isEmpty() || d->FLayoutDeleted)
        return;
    try {
        TTavrPersistenceConfig::SetPersistencePath(LayoutFile());
        WriteObj(TTavrPersistenceConfig::GetWriter());
        TTavrPersistenceConfig::ReleaseWriter();
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("grid layout write"));
    }
}

void TTavrDBCustomGrid::InitConfig(const QString& FrmName, const QString& DocName, const QString& MasterName)
{
    BeginConfig(FrmName, DocName, MasterName);
    ReadLayoutFile();
    EndConfig();
}

void TTavrDBCustomGrid::InitRunTimeConfig(const QString& FrmName, const QString& DocName, const QString& MasterName)
{
    BeginConfig(FrmName, DocName, MasterName);
    RecordDesignedColours();
    ReadLayoutFile();
    FGroups.Recount(true);
    EndConfig();
}

void TTavrDBCustomGrid::BeginConfig(const QString& FrmName, const QString& DocName, const QString& MasterName)
{
    SaveName = MasterName != QLatin1String("?")
                   ? MasterName
                   : FrmName + QLatin1Char('_') + objectName() + QLatin1Char('_') + DocName;
    d->FLayoutDeleted = false;
    if (!d->FHasRefreshButton && !d->FBConfig && parentWidget()) {
        auto* button = new TTavrTouchButton(parentWidget());
        button->SetKind(mkSagRight);
        button->SetModalResult(0);
        button->setFocusPolicy(Qt::NoFocus);
        button->SetColor(0xFFFFFF);
        button->SetCaptionVisible(false);
        button->setText(ConfigCaption());
        button->setToolTip(QStringLiteral("START#") + ConfigCaption());
        button->SetNumGlyphs(3);
        button->FlatChevron = true;
        button->FlatBack = FixedColor();
        button->OnClick = [this](QObject*) { BConfigClick(); };
        d->FBConfig = button;
        PlaceConfigButton();
        button->show();
    }
    OnColumnMoved = [this](QObject*, int from, int to) { CfgColumnMoved(from, to); };
}

void TTavrDBCustomGrid::EndConfig()
{
    FGroups.ExpandToGridWidth();
    if (FFilter.FilterGrid()) {
        FFilter.SyncFilterIndicator();
        if (FFilter.FilterGrid()->ColCount() > FFilter.FilterGrid()->FixedCols())
            FFilter.FilterGrid()->SetCol(FFilter.FilterGrid()->FixedCols());
        FFilter.InitFilter();
        FFilter.FilterGrid()->setEnabled(true);
        FFilter.FilterGrid()->SetEditorMode(true);
    }
}

void TTavrDBCustomGrid::PlaceConfigButton()
{
    if (d->FBConfig)
        d->FBConfig->setGeometry(x() + 1, y() + 1, 10, std::max(RowHeights(0) - 2, 4));
}

void TTavrDBCustomGrid::StopConfig()
{
    if (!d->FConfigState || TestMode)
        return;
    if (OnStopConfig)
        OnStopConfig(this);
    WriteLayoutFile();
}

void TTavrDBCustomGrid::CfgColumnMoved(int fromIndex, int toIndex)
{
    if (FGroups.SeparatorMode != smsNone && FGroups.SeparatorColumn() >= 0) {
        const int s = FGroups.SeparatorColumn();
        int separator = s;
        if (fromIndex == s)
            separator = toIndex;
        else if (fromIndex < s && toIndex >= s) {
            TTavrDBColumn* moved = Column(toIndex);
            moved->IsSecondary = FGroups.SeparatorMode == smsSecundare;
            moved->IsTertiary = FGroups.SeparatorMode == smsTertiare;
            moved->DynamicWidth = true;
            separator = s - 1;
        } else if (fromIndex > s && toIndex <= s) {
            TTavrDBColumn* moved = Column(toIndex);
            moved->IsSecondary = moved->IsTertiary = false;
            moved->DynamicWidth = false;
            separator = s + 1;
        }
        FGroups.SetSeparatorColumn(separator);
        if (separator >= 0 && separator < Columns().Count())
            Column(separator)->DynamicWidth = false;
    }
    if (FFilter.FilterGrid()) {
        FFilter.ClearFilterCells(0);
        FFilter.ResizeFilterColumns();
    }
}

void TTavrDBCustomGrid::BuildPopupConfig()
{
    d->FPopupConfig = new QMenu(this);
    d->FPopupConfig->addAction(QStringLiteral("Configurare coloane"), this, [this] { AratacoloaneClick(); });
    d->FPopupConfig->addAction(QStringLiteral("Colorare conditionata"), this, [this] { ColorareConditionataClick(); });
    d->FPopupConfig->addSeparator();
    d->FPopupConfig->addAction(QStringLiteral("Bold title"), this, [this] { BoldTileClick(); });
    d->FPopupConfig->addAction(QStringLiteral("Unbold title"), this, [this] { UnboldTileClick(); });
    d->FPopupConfig->addAction(QStringLiteral("Left title"), this, [this] { LeftTileClick(); });
    d->FPopupConfig->addAction(QStringLiteral("Center title"), this, [this] { CenterTileClick(); });
}

void TTavrDBCustomGrid::BConfigClick()
{
    d->FConfigState = !d->FConfigState;
    if (d->FConfigState) {
        if (TTavrTouchButton* button = BConfig()) {
            button->setToolTip(QStringLiteral("STOP#") + ConfigCaption());
            button->SetColor(7721603);
            button->FlatInk = 3947744;
            button->update();
        }
        if (!d->FPopupConfig)
            BuildPopupConfig();
        d->FOldPopup = PopupMenu;
        PopupMenu = HasAccess(QStringLiteral("CONFIGGRILE"), QStringLiteral("@"), 1) ? d->FPopupConfig.data() : nullptr;
        SetOptions(Options() | dgColumnResize);
        d->FLayoutDeleted = false;
        // Title controls step aside while columns are sized and moved.
        d->FTitleCtrlsActive.clear();
        for (int i = std::max(FGroups.SeparatorColumn(), 0); i < Columns().Count(); ++i) {
            TTavrDBColumnTitleCtrlProps* props = Column(i)->Title()->ButtonProps();
            d->FTitleCtrlsActive.append({Column(i), props->Active()});
            props->SetActive(false);
        }
        if (OnStartConfig)
            OnStartConfig(this);
        return;
    }
    if (OnStopConfig)
        OnStopConfig(this);
    if (TTavrTouchButton* button = BConfig()) {
        button->setToolTip(QStringLiteral("START#") + ConfigCaption());
        button->SetColor(0xFFFFFF);
        button->FlatInk = clNone;
        button->update();
    }
    PopupMenu = d->FOldPopup;
    SetOptions(Options() & ~dgColumnResize);
    // Each title control comes back as it was (the selector's switch too,
    // though it has no caption).
    for (const auto& [column, active] : d->FTitleCtrlsActive)
        if (column)
            column->Title()->ButtonProps()->SetActive(active);
    d->FTitleCtrlsActive.clear();
    WriteLayoutFile();
    ReadLayoutFile();
    if (isEnabled() && isVisible())
        setFocus();
    FGroups.ExpandToGridWidth();
}

void TTavrDBCustomGrid::moveEvent(QMoveEvent* event)
{
    TCustomDBGrid::moveEvent(event);
    PlaceConfigButton();
    FFilter.PostFilterSync();
    Design.Moved(this);
}

void TTavrDBCustomGrid::resizeEvent(QResizeEvent* event)
{
    TCustomDBGrid::resizeEvent(event);
    Design.Moved(this);
}

void TTavrDBCustomGrid::contextMenuEvent(QContextMenuEvent* event)
{
    // The press opened an object's record instead.
    if (std::exchange(d->FSkipContextMenu, false))
        return;
    if (PopupMenu)
        PopupMenu->popup(event->globalPos());
}

// --- the menu ---

void TTavrDBCustomGrid::AratacoloaneClick()
{
    ShowGridColumnDialog(this);
    FGroups.ResetVisibleColls();
    InvalidateGrid();
}

void TTavrDBCustomGrid::ColorareConditionataClick()
{
    if (TFrmColorariGrid::Executa(this))
        InvalidateGrid();
}

void TTavrDBCustomGrid::SetAllTitles(int bold, int left)
{
    for (int i = 0; i < Columns().Count(); ++i) {
        if (bold >= 0)
            Column(i)->SetTitluBold(bold);
        if (left >= 0)
            Column(i)->SetTitluLeft(left);
    }
    InvalidateGrid();
}

void TTavrDBCustomGrid::BoldTileClick() { SetAllTitles(1, -1); }
void TTavrDBCustomGrid::UnboldTileClick() { SetAllTitles(0, -1); }
void TTavrDBCustomGrid::LeftTileClick() { SetAllTitles(-1, 1); }
void TTavrDBCustomGrid::CenterTileClick() { SetAllTitles(-1, 0); }

// --- colours ---

void TTavrDBCustomGrid::ColorClick()
{
    if (const std::optional<TColor> chosen = PickColor(Color()); chosen && *chosen != Color())
        SetColor(*chosen);
}

void TTavrDBCustomGrid::FixedColorClick()
{
    const TColor old = FixedColor();
    const std::optional<TColor> chosen = PickColor(old);
    if (!chosen || *chosen == old)
        return;
    for (int i = 0; i < Columns().Count(); ++i)
        if (Column(i)->Title()->Color == old)
            Column(i)->Title()->Color = *chosen;
    SetFixedColor(*chosen);
    InvalidateGrid();
}

void TTavrDBCustomGrid::AllColorsClick()
{
    // The remembered colours stay as they are: a colour equal to the one the
    // form built is not stored in the layout, so the reset reaches the file
    // by the rows it removes.
    for (int i = 0; i < Columns().Count(); ++i) {
        TTavrDBColumn* c = Column(i);
        c->SetColor(c->OldColColor());
        c->FZebraColor = 0;
        c->Title()->Color = c->OldTitleColor();
        c->UserColor = c->UserTitleColor = false;
    }
    SetColor(OldGridColor);
    SetFixedColor(OldFixedColor);
    InvalidateGrid();
}

void TTavrDBCustomGrid::DelconfigurariClick()
{
    if (SaveName.isEmpty())
        return;
    // The deleted layout stays deleted: leaving the mode and closing the
    // form write nothing until the user configures the grid again.
    d->FLayoutDeleted = true;
    if (d->FConfigState)
        BConfigClick();
    if (TestMode)
        return;
    QFile::remove(LayoutFile());
}

void TTavrDBCustomGrid::ImportconfigurariClick(const QString& ParentKey)
{
    if (SaveName.isEmpty())
        return;
    QString folder = ReadExeIni(QStringLiteral("Upgrade"), QStringLiteral("Path"), QStringLiteral("Kesto.ini"));
    if (folder.isEmpty())
        folder = ConfigFolderPrefix;
    QString fileName = QDir(folder).filePath(SaveName);
    if (!OpenFileDlg(QStringLiteral("View (") + SaveName + QStringLiteral(")|") + SaveName, fileName))
        return;
    // The grid's own file is written again only when the mode is left.
    ReadLayoutFile(fileName, ParentKey);
    FGroups.ExpandToGridWidth();
    InvalidateGrid();
}
