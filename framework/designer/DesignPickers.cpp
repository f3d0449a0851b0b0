/*
 * Offers lists from which the data source, field, lookup source, lookup key field and lookup
 * display columns of a designed control are picked. Each Set method clears Chosen first, fills a
 * list, runs it and returns either the pick or the value it was given; Chosen tells the two apart,
 * as a pick may equal the old value. SetLookupSource also yields a number, LookupTag, which
 * GetLookupField, SetLookupField and SetLookupDisplay take to find the columns of that source, so
 * the lookup source is picked before its fields. Columns come from a data set's field definitions
 * or from describing a statement on CurrentSQLConnection.
 */
#include "framework/designer/DesignPickers.h"

#include "framework/controls/TavrListDlg.h"
#include "framework/core/TavrGlobals.h"
#include "framework/data/TavrDBGlobal.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/designer/CSelAndMove.h"
#include "framework/designer/DesignCnst.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/search/TavrDBDataConnection.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldDefs.h"

#include <QSet>

namespace {
constexpr int ListWidth = 200;

// A pick list with the grid font in bold, as every picker shows it.
void Prepare(TTavrListDlg& List, const QString& Caption, int Visible, bool Sorted)
{
    List.SetCaption(Caption);
    List.SetVisibleItems(Visible);
    List.Sorted = Sorted;
    QFont f = List.GridFont();
    f.setBold(true);
    List.SetGridFont(f);
}

// An item's attached number.
class TNumber : public QObject {
public:
    // The owner is the list the item is added to, so the number is deleted with that list and must
    // be read before the list goes out of scope.
    TNumber(int Value, QObject* Owner) : QObject(Owner), Value(Value) {}
    int Value;
};

// Gives 0 for a row that does not exist and for an item added without a number, since the cast of
// a null object yields null.
int NumberOf(const TTavrListDlg& List, int Index)
{
    const TTavrListDlgItem* item = List.GetItem(Index);
    const auto* n = item ? dynamic_cast<const TNumber*>(item->Obj()) : nullptr;
    return n ? n->Value : 0;
}

// Numbers count from 1 so that 0 can mean no match: the connection at index 0 gives 1.
// SetLookupSource attaches the same index plus one to its items, and the two must stay in step.
int StandardLookupNumber(const QString& Name)
{
    for (size_t i = 0; i < DesignerDataConnections.size(); ++i)
        if (Name.compare(QLatin1String(DesignerDataConnections[i].Connection), Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    return 0;
}

// Without a connection the result is empty, which the callers treat as having no columns to offer.
QStringList DescribedColumns(const QString& Sql)
{
    QStringList names;
    if (!CurrentSQLConnection)
        return names;
    for (const TDBColumn& c : CurrentSQLConnection->DescribeStatement(Sql))
        names.append(c.Name);
    return names;
}

// Keeps the order of the definitions, on which SetField relies when it skips the first name.
QStringList FieldNames(TDataSet* D)
{
    QStringList names;
    if (!D)
        return names;
    const TFieldDefs& defs = D->FieldDefs();
    for (int i = 0; i < defs.Count(); ++i)
        names.append(defs[i].Name);
    return names;
}

// The index of the item of that text (any case) in the order the list
// shows them, or -1.
int IndexOfText(const TTavrListDlg& List, const QString& Text)
{
    for (int i = 0; i < List.Count(); ++i)
        if (List.GetItem(i)->Display.compare(Text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
} // namespace

// Ticked items come first, in the order Value names them, then the remaining source fields
// unticked in their own order. With Value "name;code;name;old" and fields Code, Name, City the
// result is NAME and CODE ticked, then CITY unticked: the repeat is dropped by the shown set, and
// OLD because the source lacks it.
QList<QPair<QString, bool>> LookupDisplayCandidates(const QString& Value, const QStringList& SourceFields)
{
    QList<QPair<QString, bool>> items;
    QSet<QString> available;
    for (const QString& f : SourceFields)
        available.insert(f.toUpper());
    const QStringList current = Value.toUpper().split(QLatin1Char(';'));
    QSet<QString> shown;
    for (const QString& c : current)
        if (!c.isEmpty() && available.contains(c) && !shown.contains(c)) {
            items.append({c, true});
            shown.insert(c);
        }
    const QSet<QString> currentSet(current.begin(), current.end());
    for (const QString& f : SourceFields)
        if (!currentSet.contains(f.toUpper()))
            items.append({f.toUpper(), false});
    return items;
}

// Reads the digits after the prefix, wherever the prefix stands and in any case: "dccust_42" gives
// 42. No prefix, or anything after it that is not wholly a number, as in "DCCUST_42A", gives 0.
int CustomLookupNumber(const QString& Value)
{
    const QString upper = Value.toUpper();
    const qsizetype at = upper.indexOf(QLatin1String("DCCUST_"));
    if (at < 0)
        return 0;
    bool ok = false;
    const int n = upper.mid(at + 7).toInt(&ok);
    return ok ? n : 0;
}

// RunList, when set, takes the place of the dialog and must answer in the same way: the index of
// the chosen row, or a negative number for no choice.
int TDesignPickers::Run(TTavrListDlg& List, QWidget* Anchor) const
{
    return RunList ? RunList(List, Anchor) : List.Execute(Anchor, ListWidth);
}

// Matches the object name in any case; null when there is no form or no listed source has that
// name.
TDataSource* TDesignPickers::DesignSource(const QString& Name) const
{
    if (!SourceFrm)
        return nullptr;
    for (const TTavrDBEditForm::TDSDesign& d : SourceFrm->DSDesignList)
        if (d.Source && d.Source->objectName().compare(Name, Qt::CaseInsensitive) == 0)
            return d.Source;
    return nullptr;
}

// Tag 10 offers a fixed pair, no source or the form's main source; other tags offer the form's
// design sources. A null result with Chosen set therefore means the source was cleared, while a
// cancelled list returns OldDS with Chosen false.
TDataSource* TDesignPickers::SetDatasource(TDataSource* OldDS, const QString& Value, QWidget* B, int Tag)
{
    Chosen = false;
    TTavrListDlg list;
    Prepare(list, QStringLiteral("DS"), 5, false);
    if (Tag == 10) {
        list.Add(QStringLiteral("..."), nullptr);
        list.Add(QStringLiteral("BaseDS"), nullptr);
        list.SetSelectedIndex(Value.compare(QLatin1String("BASEDS"), Qt::CaseInsensitive) == 0 ? 1 : 0);
        const int chosen = Run(list, B);
        Chosen = chosen == 0 || chosen == 1;
        if (chosen == 0)
            return nullptr;
        if (chosen == 1)
            return SourceFrm ? SourceFrm->MainSource.data() : nullptr;
        return OldDS;
    }
    if (!SourceFrm || SourceFrm->DSDesignList.isEmpty())
        return OldDS;
    // A single design source leaves nothing to choose, so it is taken without showing the list.
    if (SourceFrm->DSDesignList.size() == 1) {
        Chosen = true;
        return SourceFrm->DSDesignList.first().Source;
    }
    for (const TTavrDBEditForm::TDSDesign& d : SourceFrm->DSDesignList)
        if (d.Source)
            list.Add(d.Source->objectName(), nullptr);
    list.SetSelectedIndex(IndexOfText(list, Value));
    const int chosen = Run(list, B);
    if (chosen < 0)
        return OldDS;
    // Entries without a source are not listed, so a row number is not an index into DSDesignList;
    // the source is found again by its name.
    TDataSource* picked = DesignSource(list.GetItem(chosen)->Display);
    Chosen = picked != nullptr;
    return picked ? picked : OldDS;
}

// Source is the name of a design source; if it is not found or has no data set, Value comes back
// and no list is shown.
QString TDesignPickers::SetField(const QString& Source, const QString& Value, QWidget* B)
{
    Chosen = false;
    TDataSource* source = DesignSource(Source);
    TDataSet* data = source ? source->DataSet() : nullptr;
    if (!data)
        return Value;
    TTavrListDlg list;
    Prepare(list, QStringLiteral("Fields"), 15, false);
    // The first field is the record's key, never bound.
    const QStringList names = FieldNames(data);
    for (qsizetype i = 1; i < names.size(); ++i)
        list.Add(names[i], nullptr);
    list.SetSelectedIndex(IndexOfText(list, Value));
    const int chosen = Run(list, B);
    Chosen = chosen >= 0;
    return chosen < 0 ? Value : list.GetItem(chosen)->Display;
}

// Joins three groups in one list: the standard connections, the current firm's own documents and
// the document types. LookupTag is written only when a row is chosen, so cancelling leaves the
// caller's number as it was.
TDataSource* TDesignPickers::SetLookupSource(TDataSource* OldLS, const QString& Value, QWidget* B, int& LookupTag)
{
    Chosen = false;
    TTavrListDlg list;
    Prepare(list, QStringLiteral("DC"), 5, true);
    const int custom = CustomLookupNumber(Value);
    QString preselect;
    for (size_t i = 0; i < DesignerDataConnections.size(); ++i) {
        const QString name = QLatin1String(DesignerDataConnections[i].Connection);
        // The list is sorted, so a row's position says nothing about its origin; the attached
        // number identifies it.
        list.Add(name, new TNumber(int(i) + 1, &list));
        if (name.compare(Value, Qt::CaseInsensitive) == 0)
            preselect = name;
    }
    if (CurrentSQLConnection) {
        TTavrDBSQLTable docs;
        docs.SetConnection(CurrentSQLConnection);
        docs.SetSQL(
            QStringLiteral("SELECT DISTINCT Caption, IDDocument FROM RAVUVIVIV.MaketeProprii WHERE CodFirma = :f"));
        docs.FindParam(QStringLiteral("f"))->SetValue(GetFirmaCurenta());
        docs.Open();
        for (docs.First(); !docs.Eof(); docs.Next()) {
            const QString caption = docs.Fields()[0]->AsString();
            const int id = docs.Fields()[1]->AsInteger();
            // The zero test matters because 0 is what CustomLookupNumber gives for a value that
            // names no custom document.
            list.Add(caption, new TNumber(id, &list));
            if (custom != 0 && id == custom)
                preselect = caption;
        }
        TTavrDBSQLTable forms;
        forms.SetConnection(CurrentSQLConnection);
        forms.SetSQL(QStringLiteral("SELECT CodMacheta, NumeExt from <OWNER>.TMP_MACHETE"));
        forms.Open();
        const QString all = QLatin1String(DocTypeGroups[0]);
        for (forms.First(); !forms.Eof(); forms.Next()) {
            const int code = forms.Fields()[0]->AsInteger();
            // The commas on both sides make the match whole: code 5 looks for ",5," and so is not
            // found inside ",15,".
            if (all.contains(QLatin1Char(',') + QString::number(code) + QLatin1Char(',')))
                list.Add(forms.Fields()[1]->AsString(), new TNumber(code + DocTypeBase, &list));
        }
    }
    // The list sorts as items come; the preselection is found in the sorted order.
    if (!preselect.isEmpty())
        list.SetSelectedIndex(IndexOfText(list, preselect));
    const int chosen = Run(list, B);
    if (chosen < 0)
        return OldLS;
    Chosen = true;
    LookupTag = NumberOf(list, chosen);
    return GetDataConnection(LookupTag);
}

// Takes the first column of the document type's table as the key field. Only tags 101 to 999
// qualify; others give an empty name.
QString TDesignPickers::GetLookupField(int LookupTag) const
{
    if (LookupTag <= 100 || LookupTag >= 1000)
        return QString();
    const QString table = DocTypeTableName(LookupTag);
    if (table.isEmpty())
        return QString();
    // The condition matches no row; the statement serves only to learn the column names.
    const QStringList columns =
        DescribedColumns(QStringLiteral(" SELECT * FROM ") + table + QStringLiteral(" WHERE 1=0"));
    return columns.isEmpty() ? QString() : columns.first();
}

// A Source naming a standard connection wins over LookupTag. Otherwise the tag decides: 1000 and
// above is a custom document, 101 to 999 a document type, and anything lower gives no columns.
QStringList TDesignPickers::LookupColumns(const QString& Source, int LookupTag) const
{
    if (const int n = StandardLookupNumber(Source)) {
        TTavrDBDataConnection* connection = GetDataConnection(n);
        TDataSet* data = connection ? connection->DataSet() : nullptr;
        if (!data)
            return {};
        // The data set is opened if needed and stays open afterwards.
        if (!data->Active())
            data->Open();
        return FieldNames(data);
    }
    // Tested before the check for more than 100, which these tags would pass too.
    if (LookupTag >= 1000) {
        if (!CurrentSQLConnection)
            return {};
        TTavrDBSQLTable doc;
        doc.SetConnection(CurrentSQLConnection);
        doc.SetSQL(QStringLiteral(" SELECT * FROM RAVUVIVIV.MaketeProprii WHERE IDDocument = :d"));
        doc.FindParam(QStringLiteral("d"))->SetValue(LookupTag);
        doc.Open();
        // The table name is read from the ninth column; a missing document or a shorter row leaves
        // it empty, and so gives no columns.
        const QString table = doc.Eof() || doc.Fields().Count() < 9 ? QString() : doc.Fields()[8]->AsString().trimmed();
        // The custom document's table is only described, never read.
        return table.isEmpty()
                   ? QStringList()
                   : DescribedColumns(QStringLiteral(" SELECT * FROM ") + table + QStringLiteral(" WHERE 1=0"));
    }
    if (LookupTag > 100) {
        const QString table = DocTypeTableName(LookupTag);
        return table.isEmpty()
                   ? QStringList()
                   : DescribedColumns(QStringLiteral(" SELECT * FROM ") + table + QStringLiteral(" WHERE 1=0"));
    }
    return {};
}

QString TDesignPickers::SetLookupField(const QString& Source, const QString& Value, QWidget* B, int LookupTag)
{
    Chosen = false;
    const QStringList columns = LookupColumns(Source, LookupTag);
    if (columns.isEmpty())
        return Value;
    TTavrListDlg list;
    Prepare(list, QStringLiteral("Fields"), 15, false);
    for (const QString& c : columns)
        list.Add(c, nullptr);
    list.SetSelectedIndex(IndexOfText(list, Value));
    const int chosen = Run(list, B);
    Chosen = chosen >= 0;
    return chosen < 0 ? Value : list.GetItem(chosen)->Display;
}

// The value is a list of columns joined by semicolons, the form LookupDisplayCandidates splits
// again next time. SelectAndOrder, when set, replaces the dialog; accepting it with nothing ticked
// gives an empty value with Chosen true.
QString TDesignPickers::SetLookupDisplay(const QString& Source, const QString& Value, QWidget*, int LookupTag)
{
    Chosen = false;
    const QStringList columns = LookupColumns(Source, LookupTag);
    if (columns.isEmpty())
        return Value;
    const QString caption = QStringLiteral("Selecteaza coloane ");
    const auto candidates = LookupDisplayCandidates(Value, columns);
    QStringList ticked;
    if (SelectAndOrder) {
        if (!SelectAndOrder(caption, candidates, ticked))
            return Value;
        Chosen = true;
        return ticked.join(QLatin1Char(';'));
    }
    QList<TSelItem> items;
    for (const auto& c : candidates)
        items.append({c.first, c.second});
    // The dialog writes here rather than into Value, so a cancelled dialog returns the old
    // columns.
    QString value;
    Chosen = ExecuteSelAndMove(items, caption, value);
    return Chosen ? value : Value;
}
