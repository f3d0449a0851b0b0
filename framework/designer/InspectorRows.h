#pragma once
// What the object inspector shows and changes of a designed control, by its
// design kind (the control's Tag): which property rows apply, in which order
// and style, and the typed reading and writing of caption, bold flag, item
// and value lists. Every row the inspector offers reads and writes the
// control it names; lists travel with "@" for each line break.
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

class QWidget;

// The design kind of a control: its Tag.
int ControlKind(const QWidget* C);
// The class name the inspector shows: the kind's class, or the control's
// own class for a tag outside 0 to 26.
QString InspectedClassName(const QWidget* C);

// Single select: Current's kind keeps the column (DesignColumnKept).
// Multi select: the kind of every selected control keeps it (true for none).
bool RowApplies(const QWidget* Current, const QList<QWidget*>& Selected, bool Single, int Column);

// The value of a design column on a control through its kind's accessor;
// invalid when the kind does not map the column.
QVariant ControlColumnValue(const QWidget* C, int Column);

// The caption of kinds 1, 2, 3, 6 to 13, 16, 17, 22 and 25; empty for others.
QString ControlCaption(const QWidget* C);
void SetControlCaption(QWidget* C, const QString& Value);
// The bold flag of every kind that has one.
bool ControlIsBold(const QWidget* C);
void SetControlIsBold(QWidget* C, bool Value);
// Kinds 14, 15 (then the group's buttons are disabled; a DB group without
// values gets "1", "2", ...) and 18.
void SetControlItems(QWidget* C, const QString& AtText);
// Kinds 3 and 10: the action number (a text that is no number is 0); 15: the values.
void SetControlValues(QWidget* C, const QString& AtText);
// Kinds 6, 7, 10, 11: the badge type.
void SetControlTipBulina(QWidget* C, int Value);

// An enumeration name as the Kind row shows it: "mkPlusVerde" is "Plus Verde".
QString KindDisplayName(const QString& Name);
// The alignment names of the Align row (0 "None" ... 5 "Client") and back
// (any other text is 0).
QString AlignName(int Align);
int AlignFromName(const QString& Name);

// The property rows after "Name", in order: column, caption, whether the
// row exists only for controls the design made.
struct TInspectorRowSpec {
    int Column;
    const char* Caption;
    bool DesignedOnly;
};
const std::vector<TInspectorRowSpec>& InspectorRowSpecs();

// "@" for every line break, and back (carriage return and line feed).
QString AtText(const QString& Lines);
QString LinesFromAt(const QString& At);
