#pragma once
// The state of TTavrDBCustomGrid behind its private implementation pointer;
// only the grid's own source files include it.
#include "framework/data/TavrDBDataLink.h"
#include "framework/grid/TavrColorare.h"
#include "framework/grid/TavrDBGrid.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <memory>

struct TTavrDBCustomGrid::TPrivate {
    TColor FZebraColor = clBtnFace;
    int FHeightFactor = 0;
    bool FHasRefreshButton = true;
    TRefreshButtonState FRefreshButtonState = rbsUp;
    // Switches the grid between row selection and cell editing with the
    // state of StateDataSource's dataset.
    std::unique_ptr<TTavrDBGridStateDataLink> FStateDataLink;
    QPixmap FIndicators[5];
    TColor FIndicatorInk = clNone;

    // Sorting and type-ahead. The sorted column goes with its column when a
    // form builds its columns again.
    QPointer<TTavrDBColumn> FSortedColumn;
    int FSearchColumn = -1;
    QString FSearchText;
    bool FSearchMode = false;
    int FFindedColumn = -1;

    // Marked rows.
    int FMultiSelectField = -1;
    bool FMultiSelectFieldTested = false;
    std::unique_ptr<QList<qint64>> FMultiSelectColl;

    // The editor and the mouse.
    bool FgoEditingExcluded = false;
    bool FOriginalROSet = false;
    bool FOriginalRO = false;
    bool FBlockShowEditor = false;
    QString FEditText_;
    TTavrDBColumn* FLastMouseDownColumn = nullptr;
    bool FLastMouseDownColumnIsObs = false;
    int FPressedRow = -1;
    int FLastMouseDownX = 0;
    // Drag auto-scroll of a row-select grid.
    bool FStartScrolling = false;
    int FScrollTimer = 0;
    QPoint FDragPos;
    // A right click opened an object's record: no pop-up menu for it.
    bool FSkipContextMenu = false;
    int FFixedCols = 0;
    QString FSiglaName;
    QImage FBMPSiglaFirma;
    TPaintInplaceEvent FOnPaintInplaceEdit;
    // The tree picture being drawn.
    QImage FTmpTreeIcon;
    // A cell is being painted: its column and field are in use, so a new
    // layout (the dataset closed by a calculation the cell read) waits
    // for the end of the painting.
    bool FDrawingCell = false;
    bool FLayoutWaits = false;
    std::unique_ptr<TTavrColorareReguli> FColorRules = std::make_unique<TTavrColorareReguli>();
};
