// The design surface's rows and files: the baseline captured at the first
// show and corrected from the designed form's previous values, the capture
// of every mirror control, the reduction to the columns that changed, and
// the two design files.
#include "framework/controls/TavrTabCtrl.h"
#include "framework/core/TavrDesignMarks.h"
#include "framework/designer/DesignForm.h"
#include "framework/designer/DesignTool.h"
#include "framework/forms/TavrFormDesign.h"
#include "framework/forms/TavrFormsReport.h"
#include "framework/core/TexteCtrl32.h"
#include "platform/Exceptions.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QSet>

namespace {
int Bit(int Column) { return 1 << (Column - dcParentName); }

QString RowKey(const QString& Name, int Tip) { return Name.toLower() + QLatin1Char('\n') + QString::number(Tip); }

// The values of the current row of Tbl.
QVariantList CurrentRow(TMemTable& Tbl)
{
    QVariantList values;
    for (int c = 0; c < DesignColumnCount; ++c)
        values.append(Tbl.Fields()[c]->Value());
    return values;
}

// One control's rows of a table of design rows, taken together: the union
// of their masks, and for each column the value of the first or of the last
// row that sets it.
struct TCombinedRow {
    int Custom = 0, Mask = 0;
    QVariantList Values;
};

// Rows are taken in the order the form applied them: the same control's
// rows (one from each design file) are applied one after the other, each
// over what the one before left. Taken by key alone, the second row's mask
// and values replaced the first's: a column only the first set was then
// neither marked as designed nor put back as it was, and the next save
// dropped its design.
QHash<QString, TCombinedRow> CombinedRows(const QList<QVariantList>& Rows, bool First)
{
    QHash<QString, TCombinedRow> rows;
    for (const QVariantList& row : Rows) {
        TCombinedRow& r = rows[RowKey(row[dcName].toString(), row[dcTip].toInt())];
        const int mask = row[dcNULL].toInt();
        if (r.Values.isEmpty())
            r.Values = row;
        for (int c = dcCaption; c < DesignColumnCount; ++c)
            if ((mask & Bit(c)) && !(First && (r.Mask & Bit(c))))
                r.Values[c] = row[c];
        r.Custom = row[dcCustom].toInt();
        r.Mask |= mask;
    }
    return rows;
}

// The rows of a stored design in the order the form applies them.
QList<QVariantList> InAppliedOrder(TMemTable& Design)
{
    if (!Design.Active())
        return {};
    const QString index = Design.IndexName();
    Design.SetIndexName(QStringLiteral("TreeTip"));
    QList<QVariantList> rows;
    for (Design.First(); !Design.Eof(); Design.Next())
        rows.append(CurrentRow(Design));
    Design.SetIndexName(index);
    return rows;
}

QString TwoDigits(int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); }

// The row of Tbl for (Name, Tip), without regard to the case of the name.
bool LocateRow(TMemTable& Tbl, const QString& Name, int Tip)
{
    return Tbl.Locate(QStringLiteral("Name;Tip"), QVariantList{Name, Tip}, {loCaseInsensitive});
}

// Stored values compare as the column holds them: a Boolean as a Boolean,
// a number as a number, a text as a text; a null equals only a null.
bool SameValue(const QVariant& A, const QVariant& B)
{
    if (A.isNull() || B.isNull())
        return A.isNull() == B.isNull();
    return A == B;
}

// The columns the operator edited on each control of the surface, by the
// key of its row.
QHash<QString, int> TouchedRows(QWidget* Surface, const TDesignSelection& Selection)
{
    QHash<QString, int> touched;
    for (QWidget* c : Surface->findChildren<QWidget*>())
        if (const int mask = Selection.Touched(c))
            touched.insert(RowKey(c->objectName(), DesignKindOf(c)), mask);
    return touched;
}

// The names (lower case) Tbl has rows for.
QSet<QString> RowNames(TMemTable& Tbl)
{
    QSet<QString> names;
    for (const QVariantList& row : DesignRowValues(Tbl))
        names.insert(row[dcName].toString().toLower());
    return names;
}

// The stored rows of the form's controls that the surface neither showed
// when it opened nor holds now (the controls on a tab page the form hides,
// the page itself) are kept as stored: the save captures the surface only,
// and a save made while the form hid the page dropped their designs. A
// control the surface showed, deleted there since, is in OnSurface: its rows
// go with it.
void KeepRowsOffSurface(TTavrDBEditForm& Form, const QSet<QString>& OnSurface, TMemTable& Rows)
{
    if (!Form.DesignTbl->Active())
        return;
    QSet<QString> onForm;
    for (const QWidget* c : Form.findChildren<QWidget*>())
        onForm.insert(c->objectName().toLower());
    for (const QVariantList& row : DesignRowValues(*Form.DesignTbl)) {
        const QString name = row[dcName].toString().toLower();
        if (onForm.contains(name) && !OnSurface.contains(name))
            Rows.AppendRecord(row);
    }
}
} // namespace

void TDesignForm::CaptureChildren(TDesignTool& Tool, QWidget* Container, const QString& Path)
{
    int i = -1;
    for (QObject* child : Container->children()) {
        auto* c = qobject_cast<QWidget*>(child);
        if (!c || c->isWindow())
            continue;
        ++i;
        if (c == TitleBar() || c == LabelInfo() || DesignKindOf(c) == DesignMarkTag)
            continue;
        const int kind = DesignKindOf(c);
        if (kind < dtPaintedPanel || kind > dtDBGrid)
            continue;
        const QString path = Path + QLatin1Char('.') + TwoDigits(i);
        Tool.ParentTree = path;
        Tool.InitControl(kind, c);
        if (kind == dtPaintedPanel)
            CaptureChildren(Tool, c, path);
        if (auto* tabs = qobject_cast<TTavrTabCtrl32*>(c); tabs && kind == dtTabCtrl32) {
            for (int j = 0; j < tabs->PageCount(); ++j) {
                QWidget* page = tabs->Page(j);
                const QString pagePath = path + QLatin1Char('.') + TwoDigits(j);
                Tool.ParentTree = pagePath;
                Tool.InitControl(dtTabSheet, page);
                CaptureChildren(Tool, page, pagePath);
            }
        }
    }
}

void TDesignForm::CaptureDesignRows(bool Baseline)
{
    // The rows hold the designed colours, not the theme's.
    Unthemed([&] {
        TDesignTool tool(this, ControlsTbl.get(), Baseline && SourceFrm ? SourceFrm->OrigDesignTbl.get() : nullptr,
                         Baseline ? OrigDesignTbl.get() : DesignTbl.get(), false);
        tool.ParentTree = QStringLiteral("0");
        tool.InitControl(dtForm, this);
        CaptureChildren(tool, this, QStringLiteral("0"));
    });
    if (!Baseline || !SourceFrm)
        return;
    // What the stored design changed is put back as it was before.
    TMemTable& before = *SourceFrm->OrigDesignTbl;
    TMemTable& base = *OrigDesignTbl;
    if (!before.Active())
        return;
    const QString index = base.IndexName();
    base.SetIndexName(QStringLiteral("NameTip"));
    FOpened.clear();
    // Before the design, a column was what the first row that set it found;
    // the design holds what the last row that set it stored.
    const QHash<QString, TCombinedRow> previous = CombinedRows(DesignRowValues(before), true);
    const QHash<QString, TCombinedRow> stored = CombinedRows(InAppliedOrder(*SourceFrm->DesignTbl), false);
    for (auto from = previous.cbegin(); from != previous.cend(); ++from) {
        const QString name = from->Values[dcName].toString();
        const int tip = from->Values[dcTip].toInt();
        // Designs saved before the data-state buttons kept their kinds name
        // them by their base kinds (touch, nice, plain).
        const bool legacy = tip >= dtTouchButton && tip <= dtButton;
        if (!LocateRow(base, name, tip) && !(legacy && LocateRow(base, name, tip + dtDBTouchButton - dtTouchButton)))
            continue;
        const auto& to = base.Fields();
        const QVariantList opened = CurrentRow(base);
        base.Edit();
        to[dcCustom]->SetAsInteger(from->Custom);
        if (from->Custom == 0) {
            const int mask = from->Mask;
            if (const auto row = stored.constFind(from.key()); row != stored.cend())
                FOpened.insert(RowKey(name, to[dcTip]->AsInteger()), {opened, row->Values, mask});
            to[dcNULL]->SetAsInteger(mask);
            for (int c = dcCaption; c < DesignColumnCount; ++c)
                if (mask & Bit(c))
                    to[c]->SetValue(from->Values[c]);
        }
        base.Post();
    }
    base.SetIndexName(index);
}

// The surface shows the form as its own code left it for the record in
// hand (an edit it hides, a caption it sets): a save that takes those
// values where the operator changed nothing would store them as a design.
void TDesignForm::KeepStoredWhereUntouched()
{
    const QHash<QString, int> touched = TouchedRows(this, *FSelection);
    TMemTable& rows = *DesignTbl;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const auto& f = rows.Fields();
        if (f[dcCustom]->AsInteger() == 1)
            continue;
        const auto it = FOpened.constFind(RowKey(f[dcName]->AsString(), f[dcTip]->AsInteger()));
        if (it == FOpened.cend())
            continue;
        // An edited column keeps its value, even one equal to the value the
        // surface opened with: judged by value alone, the operator could not
        // set a control back to what the form's code gives it.
        const int edited = touched.value(it.key());
        bool editing = false;
        for (int c = dcCaption; c < DesignColumnCount; ++c) {
            if (!(it->Mask & Bit(c)) || (edited & Bit(c)) || !SameValue(f[c]->Value(), it->Opened[c]))
                continue;
            if (!editing)
                rows.Edit();
            editing = true;
            f[c]->SetValue(it->Stored[c]);
        }
        if (editing)
            rows.Post();
    }
}

void TDesignForm::ReduceToChanges()
{
    TMemTable& rows = *DesignTbl;
    TMemTable& base = *OrigDesignTbl;
    const QString index = base.IndexName();
    base.SetIndexName(QStringLiteral("NameTip"));
    rows.First();
    while (!rows.Eof()) {
        const auto& f = rows.Fields();
        if (f[dcCustom]->AsInteger() == 1) {
            rows.Next();
            continue;
        }
        if (!LocateRow(base, f[dcName]->AsString(), f[dcTip]->AsInteger())) {
            ShowFormsMessage(FormatText(MLCtrl32()->Text(QStringLiteral("mlSOriginalRecordNotFound")), {f[dcName]->AsString()}), QString(),
                             true);
            rows.Next();
            continue;
        }
        // The baseline's mask holds every column either design file set, so
        // an edited column that a design set is kept through it whatever its
        // value. A column no design set and that stands as the form puts it
        // stores nothing, edited or not: kept for being edited, a control
        // moved and moved back got a row that pinned it where the program
        // puts it today.
        int mask = base.Fields()[dcNULL]->AsInteger();
        for (int c = dcCaption; c < DesignColumnCount; ++c)
            if (!SameValue(f[c]->Value(), base.Fields()[c]->Value()))
                mask |= Bit(c);
        if (mask == 0) {
            rows.Delete();
            continue;
        }
        rows.Edit();
        f[dcNULL]->SetAsInteger(mask);
        rows.Post();
        rows.Next();
    }
    base.SetIndexName(index);
}

bool TDesignForm::WriteDesignFiles()
{
    TMemTable company;
    MakeTblDesign(company);
    MakeTblDesign(*DesignTblAll);
    const QList<QVariantList> rows = DesignRowValues(*DesignTbl);
    for (const QVariantList& row : rows)
        (IsEditorExtensii || row[dcCustom].toInt() != 0 ? company : *DesignTblAll).AppendRecord(row);
    // Without rows the company file goes; the two files are one save.
    return SaveDesignPair(SourceFrm->DesignTblName, rows.isEmpty() ? nullptr : &company, SourceFrm->DesignTblNameAll,
                          *DesignTblAll);
}

void TDesignForm::BSaveClick()
{
    if (!SourceFrm)
        return;
    DesignTbl->EmptyDataSet();
    CaptureDesignRows(false);
    const QSet<QString> captured = RowNames(*DesignTbl);
    KeepStoredWhereUntouched();
    ReduceToChanges();
    KeepRowsOffSurface(*SourceFrm, RowNames(*OrigDesignTbl) + captured, *DesignTbl);
    // The layout is written before the actions go to the server, so that a
    // server error never costs the operator the layout.
    if (!WriteDesignFiles())
        return;
    Salvat = true;
    try {
        StoreActions();
    } catch (const Exception& e) {
        throw Exception(FormatText(MLCtrl32()->Text(QStringLiteral("mlMachetaSalvataFaraActiuniS")), {e.Message()}));
    }
}
