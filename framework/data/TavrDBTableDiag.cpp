// Diagnostics of a master table: the test mode that saves a document's
// values before a post and compares them afterwards, asking about every
// difference, and a readable dump of the document's tables.
#include "framework/core/CoreState.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrIniFiles.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/uCustomStrings.h"
#include "framework/data/TavrDBDataViewIntf.h"
#include "framework/data/TavrDBTables.h"
#include "platform/AtomicFile.h"
#include "platform/Component.h"
#include "platform/dataset/Field.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QXmlStreamWriter>

namespace {
// The part of a table name after its first "TMP_" (exact case).
QString ValuesKey(const TTavrDBTable* table)
{
    // The search is case-sensitive and takes the first match: "X.TMP_NPART_2" gives "NPART_2",
    // while a name without the marker gives an empty key. The key names the saved values file and
    // prefixes the entries of the ignore list, so saving and comparing must both get it from here.
    const qsizetype at = table->TableName().indexOf(QLatin1String("TMP_"));
    return at < 0 ? QString() : table->TableName().mid(at + 4);
}

QString NetPostFile(const QString& name) { return QDir(ExeSubFolder(QStringLiteral("NetPOST"))).filePath(name); }

// Turns the error text of a failed write into an exception, so callers need no result check.
void WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    QString error;
    if (!WriteFileAtomic(path, bytes, error))
        throw Exception(error);
}

// The field names whose differences are not asked about again.
class TIgnoreList {
public:
    // A file that is missing or cannot be opened simply leaves the list empty, and then every
    // difference is asked about. Lines are trimmed, blank ones are dropped, and both kinds of line
    // ending are accepted.
    explicit TIgnoreList(QString fileName) : FFileName(std::move(fileName))
    {
        QFile file(FFileName);
        if (file.open(QIODevice::ReadOnly))
            for (const QString& line : QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\r?\n"))))
                if (!line.trimmed().isEmpty())
                    Add(line.trimmed());
        // Taken after loading, so duplicates dropped by Add do not count as a change. Entries are
        // only ever added, which is why comparing sizes is enough for SaveIfChanged.
        FLoaded = FItems.size();
    }
    bool Contains(const QString& entry) const { return FItems.contains(entry, Qt::CaseInsensitive); }
    void Add(const QString& entry)
    {
        if (Contains(entry))
            return;
        FItems.append(entry);
        // Keeps the file in alphabetical order, whatever the order in which the questions were
        // answered.
        std::sort(FItems.begin(), FItems.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    }
    void SaveIfChanged() const
    {
        if (FItems.size() == FLoaded)
            return;
        WriteFileAtomically(FFileName, (FItems.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }

private:
    QString FFileName;
    QStringList FItems;
    qsizetype FLoaded = 0;
};

// One row per field value: FN holds the field name, FV its value as text. With a null owner the
// caller must delete the table.
TMemTable* NewValuesTable(QObject* owner)
{
    auto* table = new TMemTable(owner);
    table->FieldDefs().Add(QStringLiteral("FN"), ftWideString, 50);
    table->FieldDefs().Add(QStringLiteral("FV"), ftWideString, 500);
    table->CreateDataSet();
    return table;
}

// Appends the current record in field order. CompareValues reads the rows back by position, so 3
// lines of 5 fields must give exactly 15 rows.
void AppendRecordValues(TMemTable* values, const TDataSet* dataSet)
{
    for (const TField* f : dataSet->Fields())
        values->AppendRecord({f->FieldName(), f->AsString()});
}

// One dataset against its saved values file.
void CompareValues(TTavrDBTable* dataSet, bool masterMode, TIgnoreList& ignore)
{
    const QString key = ValuesKey(dataSet);
    // An entry "KEY.IGNORE" in the ignore file switches off the comparison of that whole dataset.
    // An empty dataset has no current values to compare.
    if (dataSet->IsEmpty() || ignore.Contains(key + QStringLiteral(".IGNORE")))
        return;
    TMemTable saved;
    saved.LoadFromFile(NetPostFile(key + QStringLiteral(".FDS")));
    saved.First();
    // The first field of a master and the first two of a detail are never compared. In a detail of
    // 4 fields only those at index 2 and 3 are.
    const int firstCompared = masterMode ? 1 : 2;
    auto compareRecord = [&] {
        for (int i = 0; i < dataSet->Fields().Count(); ++i) {
            // Values are paired by position alone; the FN column is not consulted. With 5 fields,
            // field 2 of the second record meets saved row 7, counting from 0. Once the saved rows
            // run out, the old value counts as empty.
            const QString before = saved.Eof() ? QString() : saved.FieldByName(QStringLiteral("FV"))->AsString();
            // Must come before any continue: a skipped field still uses up its saved row,
            // otherwise all later fields would be compared with the wrong values.
            saved.Next();
            const TField* f = dataSet->Fields()[i];
            const QString entry = key + QLatin1Char('.') + f->FieldName();
            if (i < firstCompared || ignore.Contains(entry))
                continue;
            const QString now = f->AsString();
            // Empty equals "0" or "?" in either direction, so a default filled in during the post
            // is not reported. "0" against "?" still differs, as does empty against "0.00",
            // because the texts are compared literally.
            const bool same = before == now ||
                              (before.isEmpty() && (now == QLatin1String("0") || now == QLatin1String("?"))) ||
                              (now.isEmpty() && (before == QLatin1String("0") || before == QLatin1String("?")));
            if (same)
                continue;
            const int answer =
                TavrMessageDlg(FormatText(MLCtrl32()->Text(QStringLiteral("mlSSSIgnoreField")), {entry, before, now}),
                               QString(), mtConfirmation, 0, mbYesNoCancel, mbYes, 0);
            // Only Yes adds the field to the ignore list, which also silences it for the remaining
            // lines of this run. No and Cancel both write the difference to the trace and carry on
            // with the next field.
            if (answer == mrYes)
                ignore.Add(entry);
            else
                TraceAlways(QStringLiteral("ErrValue: ") + entry,
                            QStringLiteral(": [") + before + QStringLiteral("] <> [") + now + QLatin1Char(']'));
        }
    };
    // A master is compared on its current record without moving the cursor; a detail is walked
    // from its first line to its last.
    if (masterMode) {
        compareRecord();
        return;
    }
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
        compareRecord();
}

// The rows of a table as XML, for the dump.
QString RowsXml(TMemTable* rows)
{
    QString xml;
    QXmlStreamWriter w(&xml);
    w.writeStartElement(QStringLiteral("ROWDATA"));
    for (rows->First(); !rows->Eof(); rows->Next()) {
        w.writeStartElement(QStringLiteral("ROW"));
        // Null fields get no attribute at all, which keeps them distinct from fields holding an
        // empty text.
        for (const TField* f : rows->Fields())
            if (!f->IsNull())
                w.writeAttribute(f->FieldName(), f->AsString());
        w.writeEndElement();
    }
    w.writeEndElement();
    return xml;
}

void TableSection(TTavrDBTable* table, const std::function<void(const QString&)>& add)
{
    const QChar q = QLatin1Char('"');
    add(QStringLiteral("<TABLE name=") + q + table->objectName() + q + QStringLiteral(" tablename=") + q +
        table->TableName() + q + QStringLiteral(" class=") + q + QString::fromLatin1(table->metaObject()->className()) +
        q + QStringLiteral(" active=") + q + (table->Active() ? QStringLiteral("True") : QStringLiteral("False")) + q);
    if (table->Active()) {
        const TDataSetState state = table->State();
        // These states have a row buffer whose values may not be among the stored rows yet, so it
        // is written out separately. Any of them other than dsInsert is labelled dsEdit.
        if (state == dsEdit || state == dsInsert || state == dsSetKey) {
            add(QStringLiteral("<ROW IN EDIT state=") + q +
                (state == dsInsert ? QStringLiteral("dsInsert") : QStringLiteral("dsEdit")) + q);
            for (const TField* f : table->Fields())
                add(QStringLiteral("  ") + f->FieldName() +
                    (f->IsNull() ? QStringLiteral("=<NULL>") : QLatin1Char('=') + f->AsString()));
            add(QStringLiteral("END ROW>"));
        }
        // The rows are read through the clone, so the walk does not move the table's own cursor. A
        // failure is written in place of the rows, and the remaining tables are still dumped.
        try {
            add(RowsXml(table->Clone()));
        } catch (const std::exception& e) {
            add(QStringLiteral("(XML indisponibil: ") + QString::fromUtf8(e.what()) + QLatin1Char(')'));
        }
    }
    add(QStringLiteral("END TABLE>"));
}
} // namespace

void TTavrDBMasterTable::SaveTestPostValues()
{
    const std::unique_ptr<TMemTable> values(NewValuesTable(nullptr));
    // A definition without a matching field still gets a row, with an empty value, so that the
    // rows after it keep their positions.
    for (int i = 0; i < FieldDefs().Count(); ++i) {
        const TField* f = FindField(FieldDefs()[i].Name);
        values->AppendRecord({FieldDefs()[i].Name, f ? f->AsString() : QString()});
    }
    values->SaveToFile(NetPostFile(ValuesKey(this) + QStringLiteral(".FDS")));
    for (const QPointer<TTavrDBDetailTable>& d : FDetails) {
        if (!d)
            continue;
        // The same buffer serves every dataset; without emptying it, each file would also contain
        // the rows of the datasets saved before.
        values->EmptyDataSet();
        // The walk below ends past the last line, so the user's position is remembered and
        // restored if the bookmark is still valid.
        const TBookmark mark = d->GetBookmark();
        for (d->First(); !d->Eof(); d->Next())
            AppendRecordValues(values.get(), d);
        if (d->BookmarkValid(mark))
            d->GotoBookmark(mark);
        values->SaveToFile(NetPostFile(ValuesKey(d) + QStringLiteral(".FDS")));
    }
}

void TTavrDBMasterTable::CompareTestPostValues()
{
    // One list serves the whole document and is named after the master. Its entries carry the key
    // of their own table, so equal field names in two details stay apart.
    TIgnoreList ignore(NetPostFile(ValuesKey(this) + QStringLiteral("_IGNORE.TXT")));
    try {
        CompareValues(this, true, ignore);
        for (const QPointer<TTavrDBDetailTable>& d : FDetails) {
            const QString key = d ? ValuesKey(d) : QString();
            // Skips details that were destroyed, have no "TMP_" in their table name, or have
            // "INITIAL" in their key (exact case).
            if (!key.isEmpty() && !key.contains(QLatin1String("INITIAL")))
                CompareValues(d, false, ignore);
        }
    } catch (...) {
        // Answers already given are kept even when a later comparison raises.
        ignore.SaveIfChanged();
        throw;
    }
    ignore.SaveIfChanged();
}

void TTavrDBMasterTable::BuildDebugDump(bool canPost, const QString& moment, QStringList* lines)
{
    // Without a list the dump goes to the trace, so the holder window is opened if needed, and
    // nothing is built if it does not come up. With a list the window is never opened.
    if (!lines) {
        if (!HolderActive)
            ShowMsgHolder();
        if (!HolderActive || !MsgHolder())
            return;
    }
    auto add = [&](const QString& line) {
        if (lines)
            lines->append(line);
        else
            TraceAlways(QString(), line);
    };
    const ITavrDBTableView* view = View();
    add(QStringLiteral("<BEGIN DEBUG"));
    if (!moment.isEmpty())
        add(QStringLiteral("Moment: ") + moment);
    add(QStringLiteral("EditClass: ") + (view ? view->EditClassName() : QString()));
    QObject* owner = parent();
    if (owner)
        add(QStringLiteral("Modul: ") + owner->objectName() + QStringLiteral(" (") +
            QString::fromLatin1(owner->metaObject()->className()) + QStringLiteral(")  Tag: ") +
            QString::number(ComponentTag(owner)));
    else
        add(QStringLiteral("Modul: -  Tag: ") + QString::number(ComponentTag(this)));
    add(QStringLiteral("Master: ") + objectName() + QStringLiteral(" (") + TableName() + QLatin1Char(')'));
    add(QStringLiteral("AnLuna lucru: ") + (WorkPeriodText ? WorkPeriodText() : QStringLiteral("-")));
    add(QStringLiteral("Data: ") + DateTimeToStr(CoreState.HolderClock()) + QStringLiteral("  CanPost: ") +
        (canPost ? QStringLiteral("True") : QStringLiteral("False")));
    add(QStringLiteral("<BEGIN TABLES"));
    // With an owner, all tables that are its direct children are dumped, whether or not they
    // belong to this document. Without one, only the master and its living details are.
    if (owner) {
        for (QObject* child : owner->children())
            if (auto* table = qobject_cast<TTavrDBTable*>(child))
                TableSection(table, add);
    } else {
        TableSection(this, add);
        for (const QPointer<TTavrDBDetailTable>& d : FDetails)
            if (d)
                TableSection(d, add);
    }
    add(QStringLiteral("END TABLES>"));
    add(QStringLiteral("<BEGIN CONST"));
    add(HolderActive && MsgHolder() ? MsgHolder()->KMemo->toPlainText()
                                    : QStringLiteral("(stiva nu e deschisa - constantele citite nu sunt disponibile)"));
    add(QStringLiteral("END CONST>"));
    add(QStringLiteral("END DEBUG>"));
}

void TTavrDBMasterTable::SaveDebugDump(const QString& moment, const QString& fileName)
{
    if (!Active())
        return;
    try {
        QStringList lines;
        BuildDebugDump(true, moment, &lines);
        WriteFileAtomically(QDir(ExeSubFolder(QStringLiteral("Mesaje"))).filePath(fileName),
                            (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    } catch (const std::exception& e) {
        // A failed export is only traced and not raised, so a diagnostic file cannot stop the
        // operation that asked for it.
        TraceMsg(QStringLiteral("Export de depanare in fisier esuat: "), QString::fromUtf8(e.what()));
    }
}
