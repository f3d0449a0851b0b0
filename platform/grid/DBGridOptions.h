#pragma once
// The options of a data grid, apart from the grid, so that what only
// switches them (the grid-state data link) needs not the whole grid.
#include <QFlags>

enum TDBGridOption {
    dgEditing = 0x1, dgAlwaysShowEditor = 0x2, dgTitles = 0x4, dgIndicator = 0x8,
    dgColumnResize = 0x10, dgColLines = 0x20, dgRowLines = 0x40, dgTabs = 0x80, dgRowSelect = 0x100,
    dgAlwaysShowSelection = 0x200, dgConfirmDelete = 0x400, dgCancelOnExit = 0x800,
    dgMultiSelect = 0x1000, dgTitleClick = 0x2000, dgTitleHotTrack = 0x4000
};
Q_DECLARE_FLAGS(TDBGridOptions, TDBGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDBGridOptions)
