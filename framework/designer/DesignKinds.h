#pragma once
// The property each design column reaches on the control of each design
// kind, as typed accessors: one table per kind, listing exactly the columns
// its handler applies (the binding columns are the tool's, DesignTool.h).
// A column flagged for a kind but missing from its table changes nothing.
#include <QVariant>
#include <functional>
#include <vector>

class QWidget;
class TDataSource;
class TTavrDBButtonState;
class TTavrDBFieldControl;

struct TColumnAccess {
    int Column = 0;
    // The control's current value, as the column stores it (invalid when
    // the control is not of the kind's class).
    std::function<QVariant(const QWidget*)> Get;
    // Sets the property from the column's value (nothing for another class).
    std::function<void(QWidget*, const QVariant&)> Set;
};

// The columns the handler of Kind maps, ascending; empty for kinds without
// a handler (26 and unknown kinds) and for the form.
const std::vector<TColumnAccess>& DesignKindColumns(int Kind);
// Kinds 0 to 25 have a handler.
bool HasDesignHandler(int Kind);
// The binding columns a data-aware kind applies to the controls the design
// adds (its data source, field, lookup columns, action number, inverted
// state), as its handler binds them.
bool DesignKindBinds(int Kind, int Column);
// A column a design keeps for a kind: the applicability table flags it and
// the kind's handler maps it (its table, or its bindings). Only such a
// column is applied, captured, offered by the inspector and changed on the
// design surface; a column flagged but not mapped (the grid's visibility,
// the tab control's caption, ...) would be offered and then lost.
bool DesignColumnKept(int Kind, int Column);

// The field link of a data-aware kind that binds a field (3, 5, 15, 17,
// 19, 21), and the data-state link of a data-state button (10 to 13);
// nullptr for other kinds and for a control not of the kind's class.
TTavrDBFieldControl* DesignFieldControl(int Kind, QWidget* X);
TTavrDBButtonState* DesignButtonState(int Kind, QWidget* X);
// A data-state button's data source and inverted state, for callers that
// also use the data grid (whose header cannot stand beside the buttons').
TDataSource* ButtonStateSource(int Kind, QWidget* X);
void SetButtonStateSource(int Kind, QWidget* X, TDataSource* Source);
bool ButtonInvertDSState(int Kind, QWidget* X);

// An item list as a text of lines, each followed by a line break, and back.
QString LinesText(const QStringList& Lines);
QStringList TextLines(const QString& Text);
