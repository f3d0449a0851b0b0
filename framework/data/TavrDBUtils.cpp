/*
 * Helpers for data-bound forms: they run administration procedures, store configuration files in
 * the database, paint grid cells, translate field values to and from item lists, sort and position
 * tables, and tidy typed text before it reaches a field. Item lists work in both directions:
 * GetFieldItemText reads a field into a text and index, and SetFieldFromItem writes a chosen text
 * back by the same rules, so the two must change together. StoringConfig and the cell bitmap with
 * its user count are module-wide state without locking. SortByField sets the index that
 * FindNearestValue later reads to decide how typed text is compared. Several database calls trace
 * their exceptions and return quietly, so a normal return from them does not prove success.
 */
#include "framework/data/TavrDBUtils.h"

#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/uCustomStrings.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrDBSearchTable.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/data/TavrUserRights.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/FormatSettings.h"
#include "platform/Trace.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <memory>

namespace {
// A null connection stands for the current one, so callers may pass nullptr through.
TTavrSQLConnection* ConnOrCurrent(TTavrSQLConnection* conn) { return conn ? conn : CurrentSQLConnection; }

// A procedure of the administration schema, prepared on the connection.
std::unique_ptr<TTavrDBStoredProc> AdminProc(TTavrSQLConnection* conn, const QString& name)
{
    auto sp = std::make_unique<TTavrDBStoredProc>(nullptr);
    sp->SetSqlConnection(ConnOrCurrent(conn));
    sp->SetProcName(name);
    // Callers fill Params() by position as soon as they get the object, so it is handed over
    // already prepared.
    if (!sp->Prepared())
        sp->Prepare();
    return sp;
}

bool StoringConfig = false;
} // namespace

// --- administration procedures ---------------------------------------------------------

void SetRecIdDocListare(qint64 id, TTavrSQLConnection* conn)
{
    // There is no try block here, unlike in the procedures below: a database error reaches the
    // caller.
    auto sp = AdminProc(conn, QStringLiteral("PKG_GLOBALS.SET_RECID_DOC_LISTARE"));
    sp->Params()[0].SetAsFMTBCD(id);
    sp->ExecProc();
}

// Parameter 0 carries the result and the inputs start at 1, with the schema before the sequence,
// the reverse of this function's own argument order. A failure is traced and gives 0.
qint64 GetSeqNextVal(TTavrSQLConnection* conn, const QString& seqName, const QString& schemaName)
{
    try {
        // PostgreSQL gets a flat name, with the package joined to the routine by an underscore;
        // otherwise the routine is addressed inside its package.
        auto sp = AdminProc(conn, IsPostgreSQL ? QStringLiteral("RAVUVIVIV.PKG_LIST_UTILS_GET_SEQ_NEXTVAL")
                                               : QStringLiteral("RAVUVIVIV.PKG_LIST_UTILS.GET_SEQ_NEXTVAL"));
        sp->Params()[1].SetAsString(schemaName);
        sp->Params()[2].SetAsString(seqName);
        sp->ExecProc();
        return sp->Params()[0].AsLargeInt();
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("GetSeqNextVal"));
        return 0;
    }
}

// Links a configuration to the user in CurrentUserCode. Errors are traced and swallowed, so the
// caller cannot tell that the link failed.
void SET_CFG_USER(qint64 codCfg, TTavrSQLConnection* conn)
{
    try {
        auto sp = AdminProc(conn, QStringLiteral("RAVUVIVIV.PKG_USERFIRME.SET_CFG_USER"));
        sp->Params()[0].SetAsFMTBCD(CurrentUserCode);
        sp->Params()[1].SetAsFMTBCD(codCfg);
        sp->ExecProc();
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("SET_CFG_USER"));
    }
}

void SET_CFG_USER_ALL(qint64 codCfg, TTavrSQLConnection* conn)
{
    try {
        auto sp = AdminProc(conn, QStringLiteral("RAVUVIVIV.PKG_USERFIRME.SET_CFG_USER_ALL"));
        sp->Params()[0].SetAsFMTBCD(codCfg);
        sp->ExecProc();
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("SET_CFG_USER_ALL"));
    }
}

void StoreConfigFile(const QString& fileName, int mode, int modul, TTavrSQLConnection* conn)
{
    // Without a file there is nothing to read or insert; the call is complete once the procedure
    // has run.
    if (mode == cpNoFile) {
        SET_CFG_USER_ALL(10, conn);
        return;
    }
    // The path to read and the name to store are kept apart: a user or program-folder file keeps
    // the short name it was given, while a full path is stored without its folders, so
    // "/a/b/c.ini" becomes "c.ini".
    QString path = fileName;
    QString storedName = fileName;
    if (mode == cpUserConfig)
        path = ConfigFolderPrefix + fileName;
    else if (mode == cpExeFolder)
        path = QDir(ExeFolder()).filePath(fileName);
    else if (mode == cpFullPath)
        storedName = QFileInfo(fileName).fileName();
    // A missing file and a nested call both end silently. The flag stops a store that is triggered
    // while another one is still running.
    if (!QFileInfo::exists(path) || StoringConfig)
        return;
    StoringConfig = true;
    // The destructor lowers the flag on every way out, early returns and exceptions included; left
    // raised, it would block all later stores.
    struct TClear {
        ~TClear() { StoringConfig = false; }
    } clear;
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = file.readAll();
        const qint64 cod = GetSeqNextVal(conn, QStringLiteral("SEQ_ZQECFG_CODCFG"), QStringLiteral("RAVUVIVIV"));
        TTavrDBSQLTable q;
        q.SetConnection(ConnOrCurrent(conn));
        q.SetCachedUpdates(true);
        q.UpdateOptions().UpdateTableName = QStringLiteral("RAVUVIVIV.ZQECFG");
        q.UpdateOptions().KeyFields = QStringLiteral("CodCfg");
        // Selecting by the new code opens the table with its columns and, normally, no rows.
        q.SetSQL(QStringLiteral("SELECT * FROM RAVUVIVIV.ZQECFG WHERE CodCfg = ") + QString::number(cod));
        q.Open();
        // Any rows already under this code are removed from the end backwards, so the append below
        // leaves a single row for it.
        for (q.Last(); !q.IsEmpty(); q.Last())
            q.Delete();
        q.Append();
        q.FieldByName(QStringLiteral("CodCfg"))->SetValue(cod);
        q.FieldByName(QStringLiteral("Modul"))->SetValue(modul);
        q.FieldByName(QStringLiteral("Tip"))->SetValue(mode);
        q.FieldByName(QStringLiteral("FName"))->SetValue(storedName);
        q.FieldByName(QStringLiteral("DOC"))->SetValue(bytes);
        q.Post();
        // With cached updates, Post only fills the local cache; this call writes to the database
        // and returns the number of errors. After an error the changes are not committed and the
        // user is not linked.
        if (q.ApplyUpdates(0) > 0)
            return;
        q.CommitUpdates();
        // Linking comes last, so the user is never pointed at a row that failed to be written.
        SET_CFG_USER(cod, conn);
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("Saving a configuration"));
    }
}

// --- shared cell bitmap ----------------------------------------------------------------

namespace {
// CellImage exists while this count is above zero; each acquire needs one matching release.
int CellBitmapCount = 0;
std::unique_ptr<QImage> CellImage;
} // namespace

void AcquireCellBitmap()
{
    // The first user creates a one-pixel image, and DrawCellText enlarges it on demand.
    if (CellBitmapCount++ == 0)
        CellImage = std::make_unique<QImage>(1, 1, QImage::Format_ARGB32_Premultiplied);
}

void ReleaseCellBitmap()
{
    // A release without a matching acquire is ignored, so the count cannot go negative.
    if (CellBitmapCount > 0 && --CellBitmapCount == 0)
        CellImage.reset();
}

int CellBitmapUsers() { return CellBitmapCount; }

const QImage* CellBitmap() { return CellImage.get(); }

// Composes the cell in the shared bitmap and copies it to the canvas in one step. dx and dy are
// the text's margins inside the cell. Font, pen and brush come from the canvas, so the caller sets
// them first.
void DrawCellText(TCanvas& canvas, const QRect& cell, int dx, int dy, const QString& text, TAlignment alignment,
                  bool masked)
{
    // Drawing without a user (a grid made before it acquired) gets a bitmap of its own.
    const bool own = !CellImage;
    if (own)
        AcquireCellBitmap();
    QImage& image = *CellImage;
    // The bitmap only grows, each side on its own: 100x20 meeting a 60x30 cell becomes 100x30. Old
    // content is dropped, which is harmless because the cell's area is filled before any text is
    // drawn.
    if (image.width() < cell.width() || image.height() < cell.height()) {
        QImage grown(qMax(image.width(), cell.width()), qMax(image.height(), cell.height()), image.format());
        image = grown;
    }
    // In a right-to-left layout left and right swap, while centred text stays centred.
    const bool rtl = canvas.layoutDirection() == Qt::RightToLeft;
    TAlignment align = alignment;
    if (rtl && align != taCenter)
        align = align == taLeftJustify ? taRightJustify : taLeftJustify;
    {
        // The inner block ends the painter before the image is read by drawImage below.
        QPainter p(&image);
        p.setFont(canvas.font());
        p.setPen(canvas.pen());
        // A solid style is forced so the fill covers what the previous cell left in the shared
        // bitmap.
        QBrush brush = canvas.brush();
        brush.setStyle(Qt::SolidPattern);
        p.fillRect(QRect(0, 0, cell.width(), cell.height()), brush);
        p.setBackgroundMode(Qt::TransparentMode);
        // Masking keeps the length: one asterisk for each UTF-16 unit of the text.
        const QString shown = masked ? QString(text.size(), QLatin1Char('*')) : text;
        const int flags = Qt::TextExpandTabs | Qt::TextSingleLine |
                          (align == taLeftJustify ? Qt::AlignLeft : align == taRightJustify ? Qt::AlignRight : Qt::AlignHCenter);
        // Right-aligned text keeps the same margin from the cell's edge as left-aligned
        // text, so a number never runs into the next column's text.
        const int right = cell.width() - 1 - (align == taRightJustify ? dx : 0);
        // With a width of 100 and dx of 4, left-aligned text gets columns 4 to 99 and
        // right-aligned text 4 to 95.
        p.drawText(QRect(QPoint(dx, dy), QPoint(right, cell.height() - 1)), flags, shown);
    }
    QRect target = cell;
    if (rtl)
        target = QRect(QPoint(cell.right(), cell.top()), QPoint(cell.left(), cell.bottom())).normalized();
    // Only the cell-sized corner is copied, since the bitmap may be larger than this cell.
    canvas.drawImage(target, image, QRect(0, 0, cell.width(), cell.height()));
    if (own)
        ReleaseCellBitmap();
}

// --- item lists ------------------------------------------------------------------------

namespace {
// Splits an item into stored code and shown text: "2==Closed" has code "2" and text "Closed". An
// item without it serves as both.
const QLatin1String ItemSep("==");
// Prefix of the catch-all item, shown for a number that matches no other item.
const QLatin1String OtherItem("!=");

bool IsNumericField(const TField* field)
{
    switch (field->DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftBCD: case ftFMTBcd: case ftLargeint: return true;
    default: return false;
    }
}

bool IsStringField(const TField* field)
{
    return field->DataType() == ftString || field->DataType() == ftWideString || field->DataType() == ftFixedChar;
}
} // namespace

QString ItemText(const QString& item)
{
    const int p = item.indexOf(ItemSep);
    return p < 0 ? item : item.mid(p + 2).trimmed();
}

QString ItemCode(const QString& item)
{
    const int p = item.indexOf(ItemSep);
    return p < 0 ? item : item.left(p).trimmed();
}

// The separator is part of the compared prefix, so code "1" does not match "10==Ten". With
// duplicate codes the first item wins; -1 means none.
int IndexOfItemCode(const QString& code, const QStringList& items)
{
    for (int i = 0; i < items.size(); ++i)
        if (items[i].trimmed().startsWith(code + ItemSep))
            return i;
    return -1;
}

// Appends to the list without clearing it. Empty parts are kept except at the end: "==b" gives ""
// and "b", while "a==" gives just "a".
void SplitText(const QString& text, const QString& separator, QStringList& list)
{
    QString rest = text;
    int p;
    // An empty separator would match at position 0 without end, so it skips the loop and the whole
    // text becomes one part.
    while (!separator.isEmpty() && (p = rest.indexOf(separator)) >= 0) {
        list.append(rest.left(p));
        rest = rest.mid(p + separator.size());
    }
    if (!rest.isEmpty())
        list.append(rest);
}

int IndexOfItemText(const QString& text, const QStringList& items)
{
    const QString wanted = text.trimmed();
    for (int i = 0; i < items.size(); ++i) {
        QStringList parts;
        SplitText(items[i].trimmed(), ItemSep, parts);
        // Two parts mean code and text, and the text is compared. Otherwise the first part is
        // used, which for an item without a separator is the whole item.
        const QString part = parts.size() == 2 ? parts[1] : parts.value(0);
        if (part == wanted)
            return i;
    }
    return -1;
}

// Returns a zero-based index and fills the text. A missing field and a null value also return 0,
// so the result alone does not tell them from the first item.
int GetFieldItemText(const TField* field, QString& text, const QStringList* items)
{
    text.clear();
    if (!field) {
        text = QStringLiteral("?!");
        return 0;
    }
    if (field->IsNull()) {
        text = QStringLiteral(" ");
        return 0;
    }
    const bool numeric = IsNumericField(field);
    if (IsStringField(field) || numeric) {
        // A stored value that is not a whole number matches by code only.
        bool ok = false;
        const int value = field->AsString().trimmed().toInt(&ok);
        // Items without codes are numbered from 1 in the database: a stored 3 means index 2.
        int result = ok ? value - 1 : -1;
        if (!items)
            return result;
        // A code match goes before the position: with "3==A", "B", "C", a stored 3 shows "A", not
        // "C".
        const int byCode = IndexOfItemCode(field->AsString().trimmed(), *items);
        if (byCode >= 0) {
            text = ItemText((*items)[byCode]);
            return byCode;
        }
        if (result >= 0 && result < items->size()) {
            text = (*items)[result].trimmed();
            return result;
        }
        // The catch-all changes only the text. With "1==Open" and "!=Other", a stored 9 shows
        // "Other" but returns 8, so callers must check the result against the list's size.
        if (numeric) {
            for (int i = int(items->size()) - 1; i >= 0; --i) {
                if ((*items)[i].startsWith(OtherItem)) {
                    text = (*items)[i].mid(2);
                    break;
                }
            }
        }
        return result;
    }
    // False takes the first item and true the second, shown as they stand; a list too short leaves
    // the text empty.
    if (field->DataType() == ftBoolean) {
        const int result = field->AsBoolean() ? 1 : 0;
        if (items && result < items->size())
            text = (*items)[result];
        return result;
    }
    return 0;
}

// The reverse of GetFieldItemText. The chosen text is looked up first, and the raw value is used
// if no item matches. Fields of other types are left unchanged.
void SetFieldFromItem(TField* field, const QString& chosenText, const QVariant& value, const QStringList* items)
{
    const int found = items ? IndexOfItemText(chosenText, *items) : -1;
    if (IsStringField(field)) {
        field->SetValue(found >= 0 ? ItemCode((*items)[found]) : value.toString());
    } else if (IsNumericField(field)) {
        if (found < 0) {
            field->SetValue(value.toLongLong());
        } else if ((*items)[found].contains(ItemSep)) {
            field->SetValue(ItemCode((*items)[found]).toLongLong()); // 0 when not a number
        } else {
            // The position is stored counting from 1, matching the "value - 1" on reading: the
            // third item, index 2, is saved as 3.
            field->SetValue(found + 1);
        }
    } else if (field->DataType() == ftBoolean) {
        field->SetValue(value.toBool());
    }
}

// --- sorting and positioning -----------------------------------------------------------

QString FieldIndexName(const QString& fieldName, bool descending)
{
    // Each direction has its own name, so both indexes of a field can exist side by side.
    return fieldName + (descending ? QStringLiteral("__IdxD") : QStringLiteral("__IdxA"));
}

// True means the index is there, whether found or just made. With create false it merely asks.
// Datasets other than memory tables give false.
bool AddFieldIndex(TDataSet* dataSet, const QString& fieldName, bool create, bool descending)
{
    auto* table = qobject_cast<TMemTable*>(dataSet);
    if (!table)
        return false;
    const QString name = FieldIndexName(fieldName, descending);
    if (table->IndexDefs().IndexOf(name) >= 0)
        return true;
    if (!create)
        return false;
    try {
        if (descending)
            table->AddIndex(name, fieldName, ixDescending, fieldName); // nulls go last when descending
        else
            table->AddIndex(name, fieldName);
        return true;
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("AddFieldIndex"));
        return false;
    }
}

void SortByField(TDataSet* dataSet, const QString& fieldName, bool descending)
{
    // This branch comes first because a search table changes order through its own method; the
    // direction is not passed on.
    if (auto* search = qobject_cast<TTavrDBSearchTable*>(dataSet)) {
        search->SwitchToFieldIndex(fieldName);
        return;
    }
    auto* table = qobject_cast<TMemTable*>(dataSet);
    if (!table || !table->FindField(fieldName))
        return;
    // Must be read before the new index is set below, which would make it true in every case.
    const bool hadIndex = !table->IndexName().isEmpty() || !table->IndexFieldNames().isEmpty();
    if (!AddFieldIndex(table, fieldName, true, descending))
        return;
    table->SetIndexName(FieldIndexName(fieldName, descending));
    // Only a table that had no order jumps to its first row; changing an existing order does not
    // move the cursor here.
    if (table->Active() && !hadIndex)
        table->First();
}

// Moves the cursor to the row closest to the typed text, by the first field of the current index.
// Search tables and datasets other than memory tables are left alone.
void FindNearestValue(TDataSet* dataSet, const QString& value)
{
    if (qobject_cast<TTavrDBSearchTable*>(dataSet))
        return;
    auto* table = qobject_cast<TMemTable*>(dataSet);
    if (!table)
        return;
    try {
        // An index that heeds case puts "în" after every "Î…", by its code
        // points: the nearest row there ("Ț…") starts with nothing typed,
        // though "În curs" does. Typing finds a row in any case, as the
        // title's check and the search of an unsorted list compare. The
        // nearest row is weighed where it lies, without going there: one
        // keystroke moves the cursor once (a detail query re-read twice,
        // scroll handlers run twice, when the nearest row was visited first).
        const QList<TField*> fields = table->IndexFields();
        // A text that is no value of a number's or a date's index yet ("-",
        // "1e", "01."): no row is nearer than another, the cursor stays.
        // Looked for, the search failed in the conversion and traced a
        // warning at each such key.
        if (!value.isEmpty() && !fields.isEmpty() && !IsTextFieldType(fields[0]->DataType())) {
            try {
                fields[0]->Convert(value);
            } catch (const EConvertError&) { // ignored: a text typed part way to a value is no fault
                return;
            }
        }
        // Stays true for an empty text, a non-text index or no index fields, which leads straight
        // to FindNearest and keeps fields[0] from being touched when the list is empty.
        bool nearestStarts = true;
        if (!value.isEmpty() && !fields.isEmpty() && IsTextFieldType(fields[0]->DataType())) {
            table->CheckBrowseMode();
            const int nearest = table->NearestPosition({value});
            if (nearest < 0)
                return;
            // Field reads now come from the nearest row while the cursor stays put. The guard
            // restores normal reading at the end of this block, even on an exception, and so
            // before any search below moves the cursor.
            table->SetDisplayRecord(nearest);
            const auto shown = qScopeGuard([table] { table->SetDisplayRecord(-1); });
            nearestStarts = fields[0]->AsString().startsWith(value, Qt::CaseInsensitive);
        }
        // The order of the tests matters: Locate runs only when the nearest row does not start
        // with the text, and FindNearest is the fallback when Locate finds nothing.
        if (nearestStarts ||
            !table->Locate(fields[0]->FieldName(), value, TLocateOptions(loCaseInsensitive | loPartialKey)))
            table->FindNearest({value});
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("FindNearestValue"));
    }
}

// Text is UTF-16, so a character beyond the basic plane, such as an emoji, arrives as two units.
// Empty input and longer strings are refused.
bool IsSearchCharacter(const QString& typed)
{
    if (typed.size() == 1)
        return typed[0].isPrint();
    // A lone half of a pair, or a control character, would leave a text no
    // value can start with.
    return typed.size() == 2 && typed[0].isHighSurrogate() && typed[1].isLowSurrogate() &&
           QChar::isPrint(QChar::surrogateToUcs4(typed[0], typed[1]));
}

// Number of units to remove when deleting the last character: 2 for a surrogate pair, so that no
// half is left behind. An empty text also gives 1.
qsizetype LastCharacterSize(QStringView text)
{
    return text.size() >= 2 && text.back().isLowSurrogate() && text[text.size() - 2].isHighSurrogate() ? 2 : 1;
}

// Other states are left alone. An exception from Post reaches the caller.
void PostIfEditing(TDataSet* dataSet)
{
    const TDataSetState s = dataSet->State();
    if (s == dsEdit || s == dsInsert || s == dsSetKey)
        dataSet->Post();
}

// Cleans the typed text in place before it goes to the field. Types not listed here pass
// unchanged.
void PrepareFieldText(const TField* field, QString& text)
{
    switch (field->DataType()) {
    case ftDate: case ftDateTime: case ftTimeStamp: {
        const QString mask = field->EditMask();
        // An untouched date editor still holds its blanks and separators. The pattern is rebuilt
        // from the mask's third character: "99.99.9999" gives two blanks, a dot, two blanks, a dot
        // and four blanks. That text is turned into an empty one.
        QString empty(8, QLatin1Char(' '));
        if (mask.size() >= 3) {
            const QChar sep = mask[2];
            empty = QStringLiteral("  ") + sep + QStringLiteral("  ") + sep + QStringLiteral("    ");
        }
        if (text == empty)
            text.clear();
        return;
    }
    case ftSmallint: case ftInteger: case ftFloat: case ftBCD: case ftFMTBcd: case ftWord: case ftLargeint: break;
    default: return;
    }
    // Grouping marks go first: with a dot as thousand separator, "1.234,5" becomes "1234,5".
    text.remove(FormatSettings().ThousandSeparator);
    // A BCD field keeps its precision as an FMT-BCD one does: a value beyond
    // it is refused alike, never cut to the field's decimals.
    const bool bcd = field->DataType() == ftFMTBcd || field->DataType() == ftBCD;
    // Without a usable precision, or with no room for integer digits, there is no limit to check.
    if (!bcd || field->Precision() <= 0 || field->Size() >= field->Precision())
        return;
    // Digits count, not signs or separators: 123,45 fits five digits.
    QString integerPart = text.trimmed();
    const int dec = integerPart.indexOf(FormatSettings().DecimalSeparator);
    if (dec >= 0)
        integerPart.truncate(dec);
    int allDigits = 0;
    for (QChar c : text)
        if (c.isDigit())
            ++allDigits;
    // Leading zeros take no integer places: "0,5" counts none and "0123" counts three, while zeros
    // after the first other digit do count.
    int integerDigits = 0;
    bool leading = true;
    for (QChar c : integerPart) {
        if (!c.isDigit() || (leading && c == QLatin1Char('0')))
            continue;
        leading = false;
        ++integerDigits;
    }
    // With precision 5 and size 2, "123,45" passes with five digits, three of them before the
    // separator; "1234,5" also has five but is refused, since only three integer digits fit. The
    // text is emptied before the exception is raised.
    if (allDigits > field->Precision() || integerDigits > field->Precision() - field->Size()) {
        text.clear();
        throw Exception(MLCtrl32()->Text(QStringLiteral("mlValoareaDepasestePreciziaColoanei")));
    }
}
