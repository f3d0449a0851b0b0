#pragma once
// The saved layout and configuration mode of a data grid: the per-user
// layout file named by SaveName and the rows the grid keeps in it, the small
// button in the grid's corner that switches the mode, the configuration menu
// and the colour commands of the owning forms. The grid owns one
// (TTavrDBCustomGrid::Config()).
#include "platform/Colors.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <functional>

class ITavrReader;
class ITavrWriter;
class QMenu;
class QObject;
class QWidget;
class TTavrDBColumn;
class TTavrDBCustomGrid;
class TTavrTouchButton;

class TTavrDBGridConfig {
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;

    explicit TTavrDBGridConfig(TTavrDBCustomGrid& Grid) : FGrid(Grid) {}
    // The corner button sits on the grid's parent: it goes with the grid.
    ~TTavrDBGridConfig();
    TTavrDBGridConfig(const TTavrDBGridConfig&) = delete;
    TTavrDBGridConfig& operator=(const TTavrDBGridConfig&) = delete;

    QString SaveName;
    TNotifyEvent OnStartConfig;
    TNotifyEvent OnStopConfig;
    // The grid's colours as the form built them.
    TColor OldGridColor = clWindow;
    TColor OldFixedColor = clBtnFace;
    bool ConfigState() const { return FConfigState; }
    TTavrTouchButton* BConfig() const;
    // The layout file: the configuration folder and SaveName.
    QString LayoutFile() const;
    // SaveName is MasterName, or FrmName_GridName_DocName for "?"; the
    // layout is read and the corner button made (none with a refresh button).
    void InitConfig(const QString& FrmName, const QString& DocName, const QString& MasterName);
    // InitConfig for columns the form built at run time: their colours and
    // groups are recorded first.
    void InitRunTimeConfig(const QString& FrmName, const QString& DocName, const QString& MasterName);
    // Records the grid's and the columns' colours as the form built them.
    void RecordDesignedColours();
    // Writes the layout while the mode is on; the mode stays.
    void StopConfig();
    void CfgColumnMoved(int fromIndex, int toIndex);
    // The corner button: the mode on, or off with the layout written and read back.
    void BConfigClick();
    // The corner button follows the grid when it moves.
    void PlaceConfigButton();

    // --- the menu and the colour commands ---
    void AratacoloaneClick();
    void ColorareConditionataClick();
    void BoldTileClick();
    void UnboldTileClick();
    void LeftTileClick();
    void CenterTileClick();
    void ColorClick();
    void FixedColorClick();
    // Every colour back to the form's.
    void AllColorsClick();
    // Deletes the layout file; leaving the mode and closing the form do not
    // write it again. Test mode deletes nothing.
    void DelconfigurariClick();
    // Reads a layout file the user picks (from the Upgrade Path of
    // "Kesto.ini", else the configuration folder) into the grid. ParentKey
    // is the key the layout is stored under: a search form keeps its
    // grid's layout under "View".
    void ImportconfigurariClick(const QString& ParentKey = QStringLiteral("Grid"));

    // --- the layout rows, under "Grid" (or ParentKey) "@" the grid's name ---
    // Whole-grid writes and reads: nothing in test mode; a failure is traced.
    void WriteObj(ITavrWriter* Writer);
    void ReadObj(ITavrReader* Reader);
    void WriteChildObj(const QString& ParentKey, ITavrWriter* Writer);
    void ReadChildObj(const QString& ParentKey, ITavrReader* Reader);
    // Columns back in the order of their stored positions.
    void ReorderColumns();

private:
    // InitConfig's steps before and after the layout is read.
    void BeginConfig(const QString& FrmName, const QString& DocName, const QString& MasterName);
    void EndConfig();
    // The layout from fileName (the grid's own file when empty).
    void ReadLayoutFile(const QString& fileName = QString(), const QString& ParentKey = QStringLiteral("Grid"));
    void WriteLayoutFile();
    void BuildPopupConfig();
    void SetAllTitles(int bold, int left);

    TTavrDBCustomGrid& FGrid;
    bool FConfigState = false;
    bool FLayoutDeleted = false;
    QPointer<TTavrTouchButton> FBConfig;
    QPointer<QMenu> FPopupConfig;
    QPointer<QMenu> FOldPopup;
    // The title controls' Active before configuration mode switched them off.
    QList<QPair<QPointer<TTavrDBColumn>, bool>> FTitleCtrlsActive;
};
