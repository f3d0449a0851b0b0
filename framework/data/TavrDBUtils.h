#pragma once
// Free routines the data layer, the grid, the input controls and the forms
// share: wrappers of administration-schema procedures, configuration files
// stored as rows of RAVUVIVIV.ZQECFG, the shared bitmap grid cells are drawn
// through, item lists of code and text for fields with a fixed set of
// values, sorting and positioning by one field, and the clean-up of text
// typed into a field.
//
// Item lists: each item is "code==text" (blanks around both parts ignored)
// or a bare text, whose stored value in a numeric field is its position + 1.
// An item starting with "!=" holds the text shown for a number no item matches.
#include "platform/Canvas.h"
#include "platform/dataset/DataSetTypes.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

class TDataSet;
class TField;
class TTavrSQLConnection;

// Tells the server the code of the current document for its listings.
void SetRecIdDocListare(qint64 id, TTavrSQLConnection* conn = nullptr);
// The next value of a sequence; 0 on any error.
qint64 GetSeqNextVal(TTavrSQLConnection* conn, const QString& seqName, const QString& schemaName);
// Link a stored configuration to the current user / to every user; errors ignored.
void SET_CFG_USER(qint64 codCfg, TTavrSQLConnection* conn = nullptr);
void SET_CFG_USER_ALL(qint64 codCfg, TTavrSQLConnection* conn = nullptr);

// Path modes of StoreConfigFile.
enum TConfigPathMode { cpUserConfig = 0, cpExeFolder = 1, cpFullPath = 2, cpNoFile = 3 };
// Stores a file as a new row of RAVUVIVIV.ZQECFG and links it to the
// current user (mode 3: only links configuration 10 to every user). The
// connection defaults to the current one. Errors are swallowed.
void StoreConfigFile(const QString& fileName, int mode, int modul, TTavrSQLConnection* conn = nullptr);

// The shared off-screen bitmap of grid cells: made for the first user,
// freed with the last.
void AcquireCellBitmap();
void ReleaseCellBitmap();
int CellBitmapUsers();
const QImage* CellBitmap();
// Draws one cell's text through the shared bitmap, without flicker.
void DrawCellText(TCanvas& canvas, const QRect& cell, int dx, int dy, const QString& text, TAlignment alignment,
                  bool masked);

QString ItemText(const QString& item);
QString ItemCode(const QString& item);
int IndexOfItemCode(const QString& code, const QStringList& items);
int IndexOfItemText(const QString& text, const QStringList& items);
void SplitText(const QString& text, const QString& separator, QStringList& list);
// The text an item list shows for the field's value; answers the item's index.
int GetFieldItemText(const TField* field, QString& text, const QStringList* items);
// Stores the value of the chosen item (or the value itself) into the field.
void SetFieldFromItem(TField* field, const QString& chosenText, const QVariant& value, const QStringList* items);

// The name of the index that sorts by one field.
QString FieldIndexName(const QString& fieldName, bool descending);
// Makes sure the dataset has the index sorting by the field; False when it
// has none and could not make one.
bool AddFieldIndex(TDataSet* dataSet, const QString& fieldName, bool create, bool descending);
void SortByField(TDataSet* dataSet, const QString& fieldName, bool descending);
// Goes to the first row, in the table's order, whose value in the index's
// first field starts with value in any case; without one, to the nearest.
void FindNearestValue(TDataSet* dataSet, const QString& value);
// A key press's text that a search text takes: one printable character (a
// blank too), a whole surrogate pair for one beyond the first 65,536.
bool IsSearchCharacter(const QString& typed);
// The UTF-16 units of text's last character: 2 for a surrogate pair.
qsizetype LastCharacterSize(QStringView text);
void PostIfEditing(TDataSet* dataSet);
// Cleans text typed into a field before it is assigned: an empty date mask
// becomes empty, thousand separators go; raises when a number does not fit
// the column's precision.
void PrepareFieldText(const TField* field, QString& text);
