#pragma once
// The grid columns a view design adds to a search form's list: one per
// extra column of the view's SQL, titled from the design's display list.
#include <QString>

class TTavrDBCustomGrid;

// Adds a read-only, sortable column 50 pixels wide with a centred title for
// every extra column the grid does not show yet (field names compared
// without regard to case). Each column reads its filter cells by its
// field's type; with ByFieldType numbers are also right-aligned with their
// display format and dates typed through the date mask, else every column
// keeps the default look.
void AddSuplimColumns(TTavrDBCustomGrid* grid, const QString& suplimCols, const QString& suplimColsDisplay,
                      bool ByFieldType = true);
