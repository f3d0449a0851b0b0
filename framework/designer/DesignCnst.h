#pragma once
// The designer's constant tables (design kinds, the properties of the
// design columns, document types) and the shared procedures the design
// tool and the design surface call: unique component names, the click
// handlers of designed lookups, the value lists of extension fields.
#include <QList>
#include <QString>
#include <array>
#include <functional>

class QObject;
class TDataSet;
class TDataSource;
class TTavrDBLookup;

// The 48 pastel colours of the inspector's new-object palette and of the
// kinds of associated actions.
inline constexpr int PastelPaletteCount = 48;
extern const std::array<int, PastelPaletteCount> PastelPalette;

// The collapsible button bar: known to the designer, applied by no handler.
inline constexpr int dtNetscapeToolbar = 26;
inline constexpr int DesignKindCount = 27;

// The control class of each design kind 0 to 26.
extern const std::array<const char*, DesignKindCount> DesignKindClassNames;
// The property shown for each design column from column 3 ("Name") on;
// "?" for the columns that are no property.
extern const std::array<const char*, 28> DesignPropertyNames;
// A panel whose kind is one of these (the default navigator toolbar, the
// collapsible button bar) never receives new controls.
constexpr bool IsNonContainerKind(int Kind) { return Kind == 23 || Kind == dtNetscapeToolbar; }

// Offset between a document type and its document code.
inline constexpr int DocTypeBase = 100;
// Comma-framed document codes: all types, then six families.
extern const std::array<const char*, 7> DocTypeGroups;
// The ERP table of a document type's family, or empty.
QString DocTypeTableName(int TipDoc);

// A component name free on Owner: Base itself while no component has it,
// else Base followed by one more than the largest number that follows Base
// in a component's name (names compare without regard to case; a number
// too large for an integer is ignored). Without Owner the user is told and
// Base is returned.
QString UniqueComponentName(const QObject* Owner, const QString& Base);

// Runs Work on the whole control registry: the control list may filter
// the registry for the operator, and a lookup, a write or a walk that
// missed the rows it hides would leave them stale. The filter is lifted
// for Work and put back after (also after an error), on the row Work left
// current when the filter shows it.
void WithWholeRegistry(TDataSet* Registry, const std::function<void()>& Work);

// The lookup source a design names for a lookup when no data connection
// answers to the name (the host makes them; this program makes none): kept
// on the lookup, shown and captured for it, so that saves keep the name.
// Empty: none kept (the lookup has its connection, or no source at all).
QString KeptLookupSource(const QWidget* Lookup);
void SetKeptLookupSource(QWidget* Lookup, const QString& Name);

// Gives a designed lookup the host's click and come-back handlers its
// lookup source and field call for (DesignerState's lookup hooks).
void WireLookupClick(TTavrDBLookup& Lookup);

// One field of a master table in the host's extension catalogue.
struct TExtensionField {
    qint64 Key = 0; // CodCfgTable1
    QString Field;  // upper case
    QString Caption, Type, Display;
    int Lookup = 0, Predefined = 0;
};
// The fields of Master in the host's extension catalogue, in its order;
// none without a catalogue.
QList<TExtensionField> ExtensionFieldsOf(const QString& Master);

// The value list (one value a line) of an extension field of DS's master
// table in the host's extension-values table; Translate: the list holds
// "code==text" pairs; ReadOnly: 1 when the control must only pick from the
// list, 0 when it may be typed into, -1 when the field has no list.
QString ExtFieldValueItems(TDataSource* DS, const QString& FieldName, bool& Translate, int& ReadOnly);

// The display list of a lookup on agenda codes, in the agenda view's names.
QString AgendaLookupDisplay(const QString& LookupField, const QString& Display);

// A component name as the stored designs and the control registry take it:
// a letter or "_" first, then ASCII letters, digits and "_", at most
// MaxComponentName characters.
inline constexpr int MaxComponentName = 100;
bool IsComponentName(const QString& Name);
