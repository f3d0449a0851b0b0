/*
 * Carries a form design between table rows and live controls, one control at a time. InitControl
 * opens the target row through PrepareDOrig, walks the design columns that the kind has and the
 * source row sets, and then posts. A plain column goes through an XAs reader, which records into
 * DestTbl and returns the value the control gets when a design is applied. Column dcNULL is a bit
 * mask naming the columns a row sets; it decides what is read while applying and is built up as
 * values are recorded. The remaining functions resolve the data sources a row names and mark or
 * format extension fields.
 */
#include "framework/designer/DesignTool.h"

#include "framework/core/TavrHolder.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrDBGlobal.h"
#include "framework/data/TavrDBTables.h"
#include "framework/designer/DesignCnst.h"
#include "framework/designer/DesignKinds.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrFormDesign.h"
#include "framework/forms/TavrForms.h"
#include "framework/search/TavrDBDataConnection.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <algorithm>
#include <limits>

namespace {
// Columns of the host's extension-fields table, by position.
constexpr int ColNumeCamp = 6;
constexpr int ColDecimals = 10;
constexpr int ColReadOnly1 = 18;
constexpr int ColUsed = 19;
constexpr int ColReadOnly2 = 20;
constexpr int ColPredefined = 22;

// The bit of column j in the dcNULL mask. The column dcParentName has bit 1, the next one bit 2,
// the one after it bit 4. A column below dcParentName must not be passed, since a shift by a
// negative count is undefined.
int Bit(int j) { return 1 << (j - dcParentName); }

// The host may install no catalogue function, or hand back a closed table; both cases come out as
// nullptr, so callers need one check only.
TMemTable* ExtensionFields()
{
    TMemTable* t = DataState.GetExtensionFieldsTable ? DataState.GetExtensionFieldsTable(false) : nullptr;
    return t && t->Active() ? t : nullptr;
}

// A catalogue with fewer columns than expected yields an invalid QVariant, which the callers'
// toInt reads as 0 and toString as empty text.
QVariant Column(TDataSet& t, int index)
{
    return index < t.Fields().Count() ? t.Fields()[index]->Value() : QVariant();
}

// The extension catalogue's key of a data source: the part after "TMP_" of
// its framework table's name.
QString TableKey(TDataSource* X)
{
    auto* table = X ? qobject_cast<TTavrDBTable*>(X->DataSet()) : nullptr;
    if (!table)
        return QString();
    const QString name = table->TableName().toUpper();
    // The first "TMP_" counts, wherever it stands: "X_TMP_ORDERS" gives "ORDERS". A name without
    // it gives an empty key, which ExtensionField turns into nullptr.
    const qsizetype at = name.indexOf(QLatin1String("TMP_"));
    return at < 0 ? QString() : name.mid(at + 4);
}

// The catalogue positioned on (table key, field), or nullptr.
TMemTable* ExtensionField(const QString& Key, const QString& Field)
{
    TMemTable* t = ExtensionFields();
    if (!t || Key.isEmpty() || Field.isEmpty())
        return nullptr;
    // FindKey searches by the current index, so the table must be ordered by table key and field
    // first. The index stays switched, and the table stays on the row found, which is the row
    // callers then edit.
    if (t->IndexName().compare(QLatin1String("TBL_FLD"), Qt::CaseInsensitive) != 0)
        t->SetIndexName(QStringLiteral("TBL_FLD"));
    return t->FindKey({Key, Field.toUpper()}) ? t : nullptr;
}

bool IsIntegerField(TFieldType t) { return t == ftSmallint || t == ftInteger; }
bool IsFloatField(TFieldType t) { return t == ftFloat || t == ftFMTBcd; }
bool IsDateField(TFieldType t) { return t == ftDate || t == ftTime || t == ftDateTime; }

// The field, or nullptr when there is no source, dataset, field name or field of that name. Only
// the last case is traced, as the others mean that nothing was bound.
TField* DesignField(TDataSource* DS, const QString& Fld)
{
    if (!DS || Fld.isEmpty() || !DS->DataSet())
        return nullptr;
    TField* f = DS->DataSet()->FindField(Fld);
    if (!f)
        TraceMsg(QStringLiteral("Design: "), QStringLiteral("%1 has no field %2").arg(DS->objectName(), Fld));
    return f;
}
} // namespace

// Keeps plain pointers to the tables, so they must outlive the tool. CTbl may be null; SursaTbl is
// needed only when applying; without DestTbl, InitControl does nothing.
TDesignTool::TDesignTool(TTavrDBEditForm* aFrm, TMemTable* aCTbl, TMemTable* aSursaTbl, TMemTable* aDestTbl,
                         bool Loading)
    : TDesignCreators(aFrm), isLoadingFromDisk(Loading), CTbl(aCTbl), SursaTbl(aSursaTbl), DestTbl(aDestTbl)
{
}

std::unique_ptr<ITavrDesignTool> MakeDesignTool(TTavrDBEditForm& Form, TMemTable* CTbl, TMemTable* SursaTbl,
                                                TMemTable* DestTbl, bool Loading)
{
    return std::make_unique<TDesignTool>(&Form, CTbl, SursaTbl, DestTbl, Loading);
}

// --- readers ---------------------------------------------------------------------------

void TDesignTool::SetDest(int j, const QVariant& Value)
{
    TField* f = DestTbl->Fields()[j];
    if (f->DataType() == ftSmallint && Value.isValid()) {
        // Geometry past the 16-bit column is kept at its nearest end.
        const qint64 v = Value.toLongLong();
        f->SetAsInteger(int(std::clamp<qint64>(v, std::numeric_limits<qint16>::min(),
                                               std::numeric_limits<qint16>::max())));
        return;
    }
    f->SetValue(Value);
}

// Applying swaps two values: with a stored 50 and a control standing at 10, the call returns 50
// and DestTbl receives 10. Capturing returns Value itself, even where SetDest had to clamp what it
// stored.
int TDesignTool::XAsInteger(int Value, int j)
{
    const int r = isLoadingFromDisk ? SursaTbl->Fields()[j]->AsInteger() : Value;
    SetDest(j, Value);
    DestMakeNull(j);
    return r;
}

bool TDesignTool::XAsBoolean(bool Value, int j)
{
    const bool r = isLoadingFromDisk ? SursaTbl->Fields()[j]->AsBoolean() : Value;
    SetDest(j, Value);
    DestMakeNull(j);
    return r;
}

int TDesignTool::XAsKind(int Value, int j) { return XAsInteger(Value, j); }

TAlign TDesignTool::XAsAlign(TAlign Value, int j)
{
    // A stored number outside the enumeration becomes alNone instead of being cast to an undefined
    // alignment. DestTbl still receives the control's own alignment.
    const int r = XAsInteger(int(Value), j);
    return r >= alNone && r <= alCustom ? TAlign(r) : alNone;
}

QString TDesignTool::XAsString(const QString& Value, int j)
{
    const QString r = isLoadingFromDisk ? SursaTbl->Fields()[j]->AsString() : Value;
    // Unlike the number and boolean readers, this records the returned text, so when applying,
    // DestTbl gets the stored text and not the one the control had.
    SetDest(j, r);
    DestMakeNull(j);
    return r;
}

QString TDesignTool::XAsText(const QString& Value, int j)
{
    if (isLoadingFromDisk) {
        const QString stored = SursaTbl->Fields()[j]->AsString();
        SetDest(j, stored);
        DestMakeNull(j);
        // The replacement works on a copy, because DestTbl must keep the "@" form while the
        // control gets real line breaks.
        QString r = stored;
        return r.replace(QLatin1Char('@'), QLatin1Char('\n'));
    }
    QString s = Value;
    // The two-character break goes first: "a\r\nb" becomes "a@b". Replacing "\n" first would leave
    // a stray "\r" before the "@".
    s.replace(QLatin1String("\r\n"), QLatin1String("@"));
    s.replace(QLatin1Char('\n'), QLatin1Char('@'));
    XAsString(s, j);
    return Value;
}

// Adds column j to the mask of the open DestTbl row, so the row ends up naming exactly the columns
// read into it on top of its starting mask. While capturing, the mask stays as PrepareDOrig set
// it.
void TDesignTool::DestMakeNull(int j)
{
    if (!isLoadingFromDisk)
        return;
    TField* mask = DestTbl->Fields()[dcNULL];
    mask->SetAsInteger(mask->AsInteger() | Bit(j));
}

bool TDesignTool::NotNullFlag(int j) const
{
    // While capturing there is no source row to ask, so every column counts as set.
    return !isLoadingFromDisk || (SursaTbl->Fields()[dcNULL]->AsInteger() & Bit(j)) != 0;
}

// --- the row of a control ----------------------------------------------------------------

bool TDesignTool::PrepareDOrig(QWidget* X, int i)
{
    if (isLoadingFromDisk && CTbl) {
        const qint64 id = ControlId(X);
        // By name first: while a design is applied the registry is ordered
        // by name, so the row is found at once. A control this tool made has
        // no row yet; another one may be registered under another name (the
        // form under its own), so it is looked for by itself.
        if (CTbl->Locate(QStringLiteral("ControlName;Control"), QVariantList{X->objectName().left(100), id},
                         {loCaseInsensitive}) ||
            (!Made(X) && CTbl->Locate(QStringLiteral("Control"), id))) {
            CTbl->Edit();
        } else {
            CTbl->Append();
            CTbl->FieldByName(QStringLiteral("Control"))->SetAsLargeInt(id);
            CTbl->FieldByName(QStringLiteral("Custom"))->SetAsInteger(SursaTbl->Fields()[dcCustom]->AsInteger());
            CTbl->FieldByName(QStringLiteral("ControlName"))->SetAsString(SursaTbl->Fields()[dcName]->AsString());
        }
        // The row's Visible is taken only where the row sets it and the
        // kind keeps it; otherwise the control keeps its own visibility.
        // Taken always, as the stored value, an empty or stale Visible (a
        // grid's row, which the grid's handler never fills, or a row that
        // changed only a position) marked a shown control hidden: the
        // design surface left it out and the next save lost its design.
        const bool visible = DesignColumnKept(i, dcVisible) && NotNullFlag(dcVisible)
                                 ? SursaTbl->Fields()[dcVisible]->AsBoolean()
                                 : !X->isHidden();
        CTbl->FieldByName(QStringLiteral("Visible"))->SetAsInteger(visible ? 1 : 0);
        CTbl->Post();
    }
    // Only a table ordered by name can find the control's row; the tables
    // the framework and the designer pass are ordered by tree, so every
    // control gets a row of its own.
    const QString name = isLoadingFromDisk ? SursaTbl->Fields()[dcName]->AsString() : X->objectName();
    if (DestTbl->IndexName().compare(QLatin1String("NameTip"), Qt::CaseInsensitive) == 0 &&
        DestTbl->Locate(QStringLiteral("Name"), name, {loCaseInsensitive})) {
        // A row found again keeps its identity columns and its mask; the readers overwrite values
        // and add their bits to those already there.
        DestTbl->Edit();
    } else {
        DestTbl->Append();
        const auto& f = DestTbl->Fields();
        int custom = 0;
        if (isLoadingFromDisk) {
            // When applying, the identity columns come from the source row, so the recorded row
            // refers to the same control, place in the tree and parent. When capturing, they are
            // taken from the live control and ParentTree, which the caller must have set.
            for (int c : {int(dcCustom), int(dcTip), int(dcTree), int(dcName), int(dcParentName)})
                f[c]->SetValue(SursaTbl->Fields()[c]->Value());
            custom = SursaTbl->Fields()[dcCustom]->AsInteger();
        } else {
            custom = IsDesigned(X) ? 1 : 0;
            f[dcCustom]->SetAsInteger(custom);
            f[dcTip]->SetAsInteger(i);
            f[dcTree]->SetAsString(ParentTree);
            f[dcName]->SetAsString(name);
            if (i != dtForm && X->parentWidget())
                f[dcParentName]->SetAsString(X->parentWidget()->objectName());
        }
        // An added control must be rebuilt from its row alone, so its mask starts with all
        // columns. Any other row starts at 0 and, when applying, gathers only the columns actually
        // changed.
        f[dcNULL]->SetAsInteger(custom == 1 ? DesignAllColumns : 0);
    }
    return DestTbl->Fields()[dcCustom]->AsInteger() == 1;
}

void TDesignTool::RePositionAlignedControl(QWidget* X, int i, bool isCustom)
{
    // Applies only to an added control whose source row sets an alignment. XLeft and XTop are
    // filled by the column loop of InitControl, so this has to come after that loop.
    if (!isCustom || X->isHidden() || !isLoadingFromDisk || !DesignColumnApplies(i, dcAlign) || !NotNullFlag(dcAlign))
        return;
    // Shown again, the control is aligned once more by its container: an
    // aligned control ends where its alignment puts it, not at the stored
    // Left and Top when they differ (only a row made by hand has them
    // differ: a design captures an aligned control where it stands).
    X->hide();
    X->move(XLeft, XTop);
    X->show();
}

// Looks up the accessor of column j for the kind, reads the current value and passes it through
// the reader that fits the column's type. The result also stays in the matching work field, where
// later steps of the same control can use it. A column without an accessor or without a case below
// is skipped.
void TDesignTool::HandleColumn(int Kind, QWidget* X, int j)
{
    for (const TColumnAccess& a : DesignKindColumns(Kind)) {
        if (a.Column != j)
            continue;
        // Read before the setter runs, because this is the value DestTbl records when a design is
        // applied.
        const QVariant current = a.Get(X);
        QVariant v;
        switch (j) {
        case dcCaption: v = XCaption = XAsString(current.toString(), j); break;
        case dcCaptionVisible: v = XCaptionVisible = XAsBoolean(current.toBool(), j); break;
        case dcCentered: v = XCentered = XAsBoolean(current.toBool(), j); break;
        case dcKind: v = XKind = XAsKind(current.toInt(), j); break;
        case dcTipBulina: v = XTipBulina = XAsInteger(current.toInt(), j); break;
        case dcColor: v = XColor = XAsInteger(current.toInt(), j); break;
        case dcColorSec: v = XMiddleColor = XAsInteger(current.toInt(), j); break;
        case dcParentColor: v = XParentColor = XAsBoolean(current.toBool(), j); break;
        case dcVisible: v = XVisible = XAsBoolean(current.toBool(), j); break;
        case dcAlign: XAlign = XAsAlign(TAlign(current.toInt()), j); v = int(XAlign); break;
        case dcLeft: v = XLeft = XAsInteger(current.toInt(), j); break;
        case dcTop: v = XTop = XAsInteger(current.toInt(), j); break;
        case dcWidth: v = XWidth = XAsInteger(current.toInt(), j); break;
        case dcHeight: v = XHeight = XAsInteger(current.toInt(), j); break;
        case dcTranslateValue: v = XBold = XAsBoolean(current.toBool(), j); break;
        case dcItems: v = XItemsText = XAsText(current.toString(), j); break;
        case dcValues: v = XValuesText = XAsText(current.toString(), j); break;
        default: return;
        }
        // Capturing must not touch the control, so the setter runs only when applying.
        if (isLoadingFromDisk)
            a.Set(X, v);
        return;
    }
}

void TDesignTool::InitControl(int Tip, QWidget* Control)
{
    // Checked before any row is opened: a kind without a handler leaves both tables untouched.
    if (!Control || !HasDesignHandler(Tip) || !DestTbl || (isLoadingFromDisk && !SursaTbl))
        return;
    IsCustom = PrepareDOrig(Control, Tip);
    try {
        for (int j = dcCaption; j < DesignColumnCount; ++j) {
            if (!DesignColumnApplies(Tip, j) || !NotNullFlag(j))
                continue;
            // Data bindings are handled only for controls the design added; on the form's own
            // controls a binding column is passed over, even when the row sets it.
            if (IsBindingColumn(Tip, j)) {
                if (IsCustom)
                    HandleBinding(Tip, Control, j);
            } else {
                HandleColumn(Tip, Control, j);
            }
        }
        // Finishing steps and repositioning run while the row is still open, so an exception in
        // them cancels the row too.
        Finish(Tip, Control);
        if (Tip != dtForm && Tip != dtTabSheet)
            RePositionAlignedControl(Control, Tip, IsCustom);
        DestTbl->Post();
    } catch (...) {
        // The control's row goes with the control.
        DestTbl->Cancel();
        throw;
    }
    // Runs with the row already posted; an exception from here no longer takes the row back.
    AfterPost(Tip, Control);
}

// --- lookups of the form and the host -------------------------------------------------------

int TDesignTool::GetFieldValPredef(const QString& aFieldName)
{
    if (aFieldName.isEmpty())
        return 0;
    const QString name = aFieldName.toUpper();
    TMemTable* t = ExtensionFields();
    if (!t)
        return 0;
    // Tries the current row first, which spares a search when the table already stands on the
    // field. Only the field name is compared, not the table key, so the row may belong to another
    // table with a field of the same name.
    if (Column(*t, ColNumeCamp).toString() != name &&
        !t->Locate(QStringLiteral("NumeCamp"), name, {loCaseInsensitive}))
        return 0;
    return Column(*t, ColPredefined).toInt();
}

// The position counts all entries of the list, not just the detail ones: with tags 0 and 2, the
// second source gets index 1. On failure IndexDS is -1.
bool TDesignTool::IndexOfDSDesign(TDataSource* DX, int& IndexDS) const
{
    IndexDS = -1;
    if (!SourceFrm || !DX)
        return false;
    for (int i = 0; i < SourceFrm->DSDesignList.size(); ++i) {
        const auto& entry = SourceFrm->DSDesignList[i];
        if (entry.Source == DX && entry.Tag >= 1 && entry.Tag <= 3) {
            IndexDS = i;
            return true;
        }
    }
    return false;
}

void TDesignTool::SetUsedGridFields(TDataSource* X)
{
    if (!X || !X->DataSet())
        return;
    const QString key = TableKey(X);
    const TFieldDefs& defs = X->DataSet()->FieldDefs();
    // The dataset's first two fields are left out of the marking. Fields the catalogue does not
    // know are passed over, so one missing entry does not stop the rest.
    for (int i = 2; i < defs.Count(); ++i) {
        if (defs[i].Name.isEmpty())
            continue;
        if (TMemTable* t = ExtensionField(key, defs[i].Name)) {
            t->Edit();
            t->Fields()[ColUsed]->SetAsInteger(1);
            t->Post();
        }
    }
}

// When the field is not in the catalogue, the result is false and ZECIMALE keeps its earlier
// value. Either of the two read-only columns holding 1 makes the result true.
bool TDesignTool::SetUsedField(TDataSource* X, const QString& Datafield)
{
    if (!X || Datafield.isEmpty())
        return false;
    TMemTable* t = ExtensionField(TableKey(X), Datafield);
    if (!t)
        return false;
    t->Edit();
    t->Fields()[ColUsed]->SetAsInteger(1);
    ZECIMALE = Column(*t, ColDecimals).toInt();
    t->Post();
    return Column(*t, ColReadOnly2).toInt() == 1 || Column(*t, ColReadOnly1).toInt() == 1;
}

void TDesignTool::SetDisplayFormat(TDataSource* DS, const QString& Fld, int decimals)
{
    TField* f = DesignField(DS, Fld);
    if (!f)
        return;
    try {
        const TFieldType type = f->DataType();
        if (IsIntegerField(type)) {
            f->SetDisplayFormat(QStringLiteral("###0"));
        } else if (IsFloatField(type)) {
            // With decimals 2 the format is "#,##0.##", with 0 or less it stays "#,##0"; at most
            // 30 places are written.
            QString format = QStringLiteral("#,##0");
            if (decimals > 0)
                format += QLatin1Char('.') + QString(std::min(decimals, 30), QLatin1Char('#'));
            f->SetDisplayFormat(format);
        } else if (IsDateField(type)) {
            f->SetEditMask(QStringLiteral("99.99.9999"));
        }
    } catch (const Exception&) {
        TraceIgnoredError(QStringLiteral("Design: the format of ") + Fld);
    }
}

// Undoes SetDisplayFormat, using the same split by type: number fields lose their display format,
// date and time fields their edit mask.
void TDesignTool::ClearEditMask(TDataSource* DS, const QString& Fld)
{
    TField* f = DesignField(DS, Fld);
    if (!f)
        return;
    try {
        const TFieldType type = f->DataType();
        if (IsIntegerField(type) || IsFloatField(type))
            f->SetDisplayFormat(QString());
        else if (IsDateField(type))
            f->SetEditMask(QString());
    } catch (const Exception&) {
        TraceIgnoredError(QStringLiteral("Design: the format of ") + Fld);
    }
}

TDataSource* TDesignTool::ExtDatasource(int j, const QString& DSName)
{
    const QString name = DSName.toUpper();
    if (!SourceFrm)
        return nullptr;
    if (name == QLatin1String("BASEDS")) {
        // The column gets the fixed spelling, whatever case the row used. A name that matches
        // nothing leaves the column as it was and returns nullptr.
        SetDest(j, QStringLiteral("BaseDS"));
        return SourceFrm->MainSource;
    }
    for (const auto& entry : SourceFrm->DSDesignList) {
        if (entry.Source && entry.Source->objectName().toUpper() == name) {
            SetDest(j, entry.Source->objectName());
            return entry.Source;
        }
    }
    return nullptr;
}

TTavrDBDataConnection* TDesignTool::LookupDatasource(int j, const QString& DSName)
{
    const QString name = DSName.toUpper();
    // Connections are numbered from 1 while the array starts at 0, hence n - 1 for the name and n
    // for the connection.
    for (int n = 1; n <= int(DesignerDataConnections.size()); ++n) {
        const QString standard = QLatin1String(DesignerDataConnections[size_t(n - 1)].Connection);
        if (standard.toUpper() == name) {
            SetDest(j, standard);
            return GetDataConnection(n);
        }
    }
    // Otherwise the number is what follows the first "_", or the whole name when there is none:
    // "12" gives 12, while "A_B_3" leaves "B_3", which is no number, and gives nullptr. Column j
    // is not written on this path.
    const qsizetype bar = name.indexOf(QLatin1Char('_'));
    bool ok = false;
    const int n = (bar < 0 ? name : name.mid(bar + 1)).toInt(&ok);
    return ok ? GetDataConnection(n) : nullptr;
}

TDataSource* TDesignTool::LookupSourceFor(int j, const QString& DSName, QWidget* Lookup)
{
    TDataSource* c = LookupDatasource(j, DSName);
    // Without the host's connection the lookup keeps the name, so that a
    // save of the design keeps it in the row.
    SetKeptLookupSource(Lookup, c ? QString() : DSName.trimmed());
    return c;
}
