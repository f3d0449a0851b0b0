/*
 * Holds the designer's lookup tables and the helpers around them: free component names, handlers
 * of designed lookups, document tables and the host's extension fields. The extension tables are
 * reached through hooks in DataState, and a missing hook or closed table simply yields an empty
 * answer. Because those tables are shared, the helpers switch the catalogue's index only for a
 * scope and put it back. WithWholeRegistry does the same for the registry's filter.
 */
#include "framework/designer/DesignCnst.h"

#include "framework/controls/TavrDBLookup.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/data/DataState.h"
#include "framework/designer/DesignerState.h"
#include "framework/forms/TavrFormDesign.h"
#include "framework/search/TavrDBDataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "platform/Component.h"

#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <limits>

// The position in the array is the kind number, so the order is fixed: inserting a name would
// shift the class of each kind after it.
const std::array<const char*, DesignKindCount> DesignKindClassNames = {
    "TTavrForm",           "TTavrPaintedPanel",       "TTavrActiveLabel",           "TTavrDBLookup",
    "TTavrActiveEdit",     "TTavrDBActiveEdit",       "TTavrGlassButton",           "TTavrTouchButton",
    "TTavrNiceButton",     "TTavrButton",             "TTavrDBGlassButton",         "TTavrDBTouchButton",
    "TTavrDBNiceButton",   "TTavrDBButton",           "TTavrRadioGroup",            "TTavrDBActiveRadioGroup",
    "TTavrActiveCheckBox", "TTavrDBActiveCheckBox",   "TTavrActiveCombo",           "TTavrDBActiveCombo",
    "TTavrActiveMemo",     "TTavrDBActiveMemo",       "TTavrTabCtrl32",             "TTavrDBDefNavigatorToolbar",
    "TTavrDBGrid",         "TTavrTabSheet",           "TTavrNetscapeToolbar",
};

// Position 0 stands for column 3, so a column's name is at its number minus 3: "Caption" at
// position 4 is column 7 and "DataSource" at 18 is column 21.
const std::array<const char*, 28> DesignPropertyNames = {
    "Name",         "?",           "?",          "?",          "Caption",      "CaptionVisible", "Centered",
    "Kind",         "TipBulina",   "Color",      "MiddleColor", "ParentColor", "Visible",        "Align",
    "Left",         "Top",         "Width",      "Height",     "DataSource",   "DataField",      "LookupSource",
    "LookupField",  "LookupDisplay", "IsBold",   "Items",      "Values",       "InvertDSState",  "ActionID",
};

// TColor values (0x00BBGGRR).
const std::array<int, PastelPaletteCount> PastelPalette = {
    0x00C2FAFE, 0x00A3DFFF, 0x00A5BFFC, 0x00DDD9F3, 0x00F6F0FD, 0x00F7ECED, 0x00EAD2DF, 0x00F1DAC7,
    0x00E0E5D6, 0x00FBEDD7, 0x00FEF8E9, 0x00E8EFD5, 0x00BBDFA2, 0x00BFF1E6, 0x00F2FAF9, 0x00C1D8E2,
    0x00A4F5FD, 0x0083C9FE, 0x00E3E5A9, 0x00C7C2E9, 0x00EEE4FB, 0x00EFDDDE, 0x00DAB8C9, 0x00E5C3AB,
    0x00CBD2BD, 0x00F6DFBF, 0x00FDF1D9, 0x00D7E2BC, 0x009DC982, 0x00A1E5D4, 0x00E7F5F3, 0x00A3C0CE,
    0x008CF1FC, 0x0069B8FE, 0x00D9DC92, 0x00B5B0E1, 0x00E8DAF9, 0x00E9D1D2, 0x00CDA4B8, 0x00DCB195,
    0x00BBC3A9, 0x00F2D4AC, 0x00FCECCC, 0x00C9D8A8, 0x0085B868, 0x0089DCC6, 0x00DEF1EF, 0x008BADBE,
};

// The commas at both ends let a code be searched with its commas: ",1," is found in the second
// entry but not in ",12,13,", where a bare 1 would match.
const std::array<const char*, 7> DocTypeGroups = {
    ",1,2,3,4,5,6,7,9,1,2,3,4,5,6,7,9,12,13,14,15,16,19,20,26,21,23,24,18,8,44,43,53,92,94,27,10,89,",
    ",1,2,3,4,5,6,7,9,",
    ",12,13,",
    ",14,15,16,19,20,26,21,23,24,",
    ",18,8,44,43,53,92,94,",
    ",27,10,",
    ",89,",
};

namespace {
// Columns of the host's extension-fields table, by position.
constexpr int ColKey = 0, ColField = 6, ColCaption = 7, ColTypeCode = 8, ColLookup = 14, ColDisplay = 15,
              ColPredefined = 22;
// Callers use this index with the master table as first key and the field as second.
const QString IndexTblFld = QStringLiteral("TBL_FLD");

QVariant Column(TDataSet& table, int index)
{
    // A table with fewer columns gives an invalid QVariant, which reads as 0 or an empty text.
    // With only 20 columns, ColPredefined (22) reads as 0 and the field counts as having no value
    // list.
    return index < table.Fields().Count() ? table.Fields()[index]->Value() : QVariant();
}

// The table's index while the scope lasts, put back after.
class TIndexScope {
public:
    // The old index name is stored before the switch, and an index that differs only in letter
    // case is not set again.
    TIndexScope(TMemTable& table, const QString& index) : FTable(table), FIndex(table.IndexName())
    {
        if (FIndex.compare(index, Qt::CaseInsensitive) != 0)
            FTable.SetIndexName(index);
    }
    ~TIndexScope()
    {
        if (FTable.IndexName() != FIndex)
            FTable.SetIndexName(FIndex);
    }
    // A copy would restore the index a second time, perhaps after someone else had changed it.
    TIndexScope(const TIndexScope&) = delete;
    TIndexScope& operator=(const TIndexScope&) = delete;

private:
    // A reference only: the table must outlive the scope.
    TMemTable& FTable;
    QString FIndex;
};

TMemTable* ActiveTable(const std::function<TMemTable*(bool)>& hook)
{
    // A null result stands for no hook, no table or a closed table alike, so callers need a single
    // test.
    TMemTable* table = hook ? hook(false) : nullptr;
    return table && table->Active() ? table : nullptr;
}
} // namespace

QString DocTypeTableName(int TipDoc)
{
    if (TipDoc <= DocTypeBase)
        return QString();
    // Types above 300 do not follow the offset scheme; just these two have a table.
    if (TipDoc > 300)
        return TipDoc == 503 ? QStringLiteral("Certif") : TipDoc == 998 ? QStringLiteral("Inventar") : QString();
    // Type 112 becomes code 12 and gives "Transf"; a code not listed gives an empty name.
    switch (TipDoc - DocTypeBase) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 9: return QStringLiteral("Intrari");
    case 8: case 18: case 43: case 44: case 53: case 92: case 94: return QStringLiteral("Comanda");
    case 10: case 27: return QStringLiteral("Contract");
    case 12: case 13: return QStringLiteral("Transf");
    case 14: case 15: case 16: case 19: case 20: case 21: case 23: case 24: case 26: return QStringLiteral("Iesiri");
    case 28: return QStringLiteral("Compens");
    case 29: case 30: case 31: return QStringLiteral("Trezor");
    case 35: return QStringLiteral("NC");
    case 36: return QStringLiteral("mifix");
    case 82: return QStringLiteral("Oportunitati");
    case 89: return QStringLiteral("FAZ");
    default: return QString();
    }
}

void WithWholeRegistry(TDataSet* Registry, const std::function<void()>& Work)
{
    // Work runs even without a registry. A nested call finds the filter already off and only runs
    // its Work, leaving the outermost call to put the filter back.
    if (!Registry || !Registry->Filtered()) {
        Work();
        return;
    }
    Registry->SetFiltered(false);
    const auto again = [Registry] {
        // The bookmark is taken before the filter returns, since filtering may move the current
        // row. It is followed only if still valid, as the filter may hide that row.
        const TBookmark at = Registry->GetBookmark();
        Registry->SetFiltered(true);
        if (Registry->BookmarkValid(at))
            Registry->GotoBookmark(at);
    };
    try {
        Work();
    } catch (...) {
        // The filter is put back before the error goes on to the caller.
        again();
        throw;
    }
    again();
}

QString UniqueComponentName(const QObject* Owner, const QString& Base)
{
    if (!Owner) {
        TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlEroareDeVerificareNumeUnicPeForma")), QString(), mtError, 0,
                       {mbOK}, mbOK, 0);
        return Base;
    }
    // findChildren searches all levels, so names inside nested panels count too; Owner's own name
    // does not.
    const QList<QObject*> components = Owner->findChildren<QObject*>();
    bool taken = false;
    for (const QObject* c : components)
        taken = taken || c->objectName().compare(Base, Qt::CaseInsensitive) == 0;
    if (!taken)
        return Base;
    // With Edit, Edit3 and EditBox present, base "Edit" gives Edit4: "Box" is no number and is
    // skipped. With Edit alone, largest stays 0 and the result is Edit1. Gaps are not filled.
    const QString upperBase = Base.toUpper();
    int largest = 0;
    for (const QObject* c : components) {
        const QString name = c->objectName().toUpper();
        if (!name.startsWith(upperBase))
            continue;
        bool ok = false;
        // A suffix too large for an integer (or its successor) is no number here.
        const int n = name.mid(upperBase.size()).toInt(&ok);
        if (ok && n < std::numeric_limits<int>::max() && n > largest)
            largest = n;
    }
    return Base + QString::number(largest + 1);
}

void WireLookupClick(TTavrDBLookup& Lookup)
{
    const auto& click = DesignerState.LookupClickHook;
    const auto& comeback = DesignerState.LookupComebackHook;
    TDataSource* source = Lookup.LookupSource();
    if (!source)
        return;
    const qint64 tag = ComponentTag(source);
    // Tags 101 to 999 settle the matter whatever the lookup field is: they get the click handler
    // only.
    if (tag > 100 && tag < 1000) {
        Lookup.OnClick = click;
        return;
    }
    // For other tags the field decides, in any letter case. Fields not named here keep the
    // handlers they have.
    const QString field = Lookup.LookupField().toUpper();
    if (field == QLatin1String("CODPERS") || field == QLatin1String("CODAGENDA")) {
        Lookup.OnClick = click;
    } else if (field == QLatin1String("CODPART")) {
        Lookup.OnClick = click;
        Lookup.OnComeback = comeback;
    }
}

QList<TExtensionField> ExtensionFieldsOf(const QString& Master)
{
    QList<TExtensionField> rows;
    TMemTable* t = ActiveTable(DataState.GetExtensionFieldsTable);
    if (!t || Master.isEmpty())
        return rows;
    // The index must be current before the range is set, because the range runs on its first key.
    // The range is cancelled before the scope ends and the old index returns.
    TIndexScope index(*t, IndexTblFld);
    t->SetRange({Master}, {Master});
    for (t->First(); !t->Eof(); t->Next())
        rows.append({Column(*t, ColKey).toLongLong(), Column(*t, ColField).toString().toUpper(),
                     Column(*t, ColCaption).toString(), Column(*t, ColTypeCode).toString(),
                     Column(*t, ColDisplay).toString(), Column(*t, ColLookup).toInt(),
                     Column(*t, ColPredefined).toInt()});
    t->CancelRange();
    return rows;
}

QString ExtFieldValueItems(TDataSource* DS, const QString& FieldName, bool& Translate, int& ReadOnly)
{
    // Both answers are set before any return, so each early exit reports no translation and no
    // list.
    Translate = false;
    ReadOnly = -1;
    TMemTable* fields = ActiveTable(DataState.GetExtensionFieldsTable);
    auto* source = qobject_cast<TTavrDBDataSource*>(DS);
    if (!fields || !source)
        return QString();
    QStringList list;
    {
        TIndexScope index(*fields, IndexTblFld);
        const QString master = source->NumeTablaMaster();
        if (master.isEmpty())
            return QString();
        const QString field = FieldName.toUpper();
        // FindKey also leaves the catalogue on the field's row, which the type code is read from
        // further down.
        if (!fields->FindKey({master, field}) || Column(*fields, ColPredefined).toInt() <= 0)
            return QString();
        TMemTable* values = ActiveTable(DataState.GetExtensionValuesTable);
        if (!values)
            return QString();
        // Drops the range an earlier call left behind, as this method does not cancel its own when
        // done.
        values->CancelRange();
        values->SetRange({master, field}, {master, field});
        values->First();
        if (values->Eof())
            return QString();
        Translate = Column(*fields, ColTypeCode).toString() == QLatin1String("N");
        TField* valoare = values->FindField(QStringLiteral("Valoare"));
        for (; valoare && !values->Eof(); values->Next())
            list.append(valoare->AsString());
        // Type "N" alone is not enough: translation stays on only if at least one value holds
        // "==".
        if (Translate && !list.join(QLatin1Char('\n')).contains(QLatin1String("==")))
            Translate = false;
        // Walks backwards so that removing a line does not shift those still to be visited.
        for (qsizetype i = list.size() - 1; i >= 0; --i) {
            if (list[i] == QLatin1String("READONLY=TRUE") || list[i] == QLatin1String("READONLY=FALSE")) {
                // The last such line wins: the first seen from the end.
                if (ReadOnly == -1)
                    ReadOnly = list[i] == QLatin1String("READONLY=TRUE") ? 1 : 0;
                list.removeAt(i);
            }
        }
        // Without a READONLY line the host setting decides: 2 allows typing, anything else or no
        // hook forbids it.
        if (ReadOnly == -1)
            ReadOnly = DataState.GetHostIntSetting && DataState.GetHostIntSetting() == 2 ? 0 : 1;
        // A translated list is pick-only whatever its READONLY line says. Type "N" with 1==Da,
        // 2==Nu and READONLY=FALSE gives the two pairs and ReadOnly 1.
        if (Translate)
            ReadOnly = 1;
    }
    // A non-empty list ends with a line break after its last value; a list made only of READONLY
    // lines comes back empty, with ReadOnly still set.
    return list.isEmpty() ? QString() : list.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString AgendaLookupDisplay(const QString& LookupField, const QString& Display)
{
    if (LookupField.toUpper() != QLatin1String("CODAGENDA"))
        return Display;
    // The names are replaced as parts of the upper-cased text, so "Localitate" becomes IDSEDIU,
    // and both ADRESA and DENSEDIU become OBS. The new names contain none of the old ones, so a
    // display already converted passes through unchanged.
    QString d = Display.toUpper();
    d.replace(QLatin1String("LOCALITATE"), QLatin1String("IDSEDIU"));
    d.replace(QLatin1String("ADRESA"), QLatin1String("OBS"));
    d.replace(QLatin1String("DENSEDIU"), QLatin1String("OBS"));
    return d;
}

namespace {
// The name a lookup keeps, as a child of the lookup (it goes with it).
class TKeptLookupSource : public QObject {
public:
    using QObject::QObject;
    QString Name;
};

// Looks at direct children only. The class has no Q_OBJECT, so dynamic_cast is used, as
// qobject_cast could not tell it apart.
TKeptLookupSource* KeptOn(const QWidget* Lookup)
{
    if (Lookup)
        for (QObject* c : Lookup->children())
            if (auto* kept = dynamic_cast<TKeptLookupSource*>(c))
                return kept;
    return nullptr;
}
} // namespace

QString KeptLookupSource(const QWidget* Lookup)
{
    const TKeptLookupSource* kept = KeptOn(Lookup);
    return kept ? kept->Name : QString();
}

void SetKeptLookupSource(QWidget* Lookup, const QString& Name)
{
    TKeptLookupSource* kept = KeptOn(Lookup);
    if (Name.isEmpty()) {
        // Deleting the child also takes it off the lookup; with nothing kept this deletes null,
        // which does nothing.
        delete kept;
        return;
    }
    // An existing holder is reused, so a lookup has at most one and KeptOn cannot meet a stale
    // name.
    if (!kept && Lookup)
        kept = new TKeptLookupSource(Lookup);
    if (kept)
        kept->Name = Name;
}

bool IsComponentName(const QString& Name)
{
    // The empty test must come first, since Name[0] needs a character. isLetter also takes letters
    // outside ASCII; the check below runs over the first character too and refuses those. So "_b1"
    // passes and "1b" does not.
    if (Name.isEmpty() || Name.size() > MaxComponentName || !(Name[0].isLetter() || Name[0] == QLatin1Char('_')))
        return false;
    return std::all_of(Name.begin(), Name.end(),
                       [](QChar c) { return (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('_'); });
}
