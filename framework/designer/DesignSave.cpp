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

// The stored rows by (Name, Tip): a company row is read after the rows for
// all companies and wins.
QHash<QString, QVariantList> StoredRows(TMemTable& Design)
{
    QHash<QString, QVariantList> rows;
    if (Design.Active())
        for (const QVariantList& row : DesignRowValues(Design))
            rows.insert(RowKey(row[dcName].toString(), row[dcTip].toInt()), row);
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
    const QHash<QString, QVariantList> stored = StoredRows(*SourceFrm->DesignTbl);
    for (before.First(); !before.Eof(); before.Next()) {
        const auto& from = before.Fields();
        const QString name = from[dcName]->AsString();
        const int tip = from[dcTip]->AsInteger();
        // Designs saved before the data-state buttons kept their kinds name
        // them by their base kinds (touch, nice, plain).
        const bool legacy = tip >= dtTouchButton && tip <= dtButton;
        if (!LocateRow(base, name, tip) && !(legacy && LocateRow(base, name, tip + dtDBTouchButton - dtTouchButton)))
            continue;
        const auto& to = base.Fields();
        const QVariantList opened = CurrentRow(base);
        base.Edit();
        to[dcCustom]->SetValue(from[dcCustom]->Value());
        if (from[dcCustom]->AsInteger() == 0) {
            const int mask = from[dcNULL]->AsInteger();
            if (const auto row = stored.constFind(RowKey(name, tip)); row != stored.cend())
                FOpened.insert(RowKey(name, to[dcTip]->AsInteger()), {opened, *row, mask});
            to[dcNULL]->SetAsInteger(mask);
            for (int c = dcCaption; c < DesignColumnCount; ++c)
                if (mask & Bit(c))
                    to[c]->SetValue(from[c]->Value());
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
    TMemTable& rows = *DesignTbl;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const auto& f = rows.Fields();
        if (f[dcCustom]->AsInteger() == 1)
            continue;
        const auto it = FOpened.constFind(RowKey(f[dcName]->AsString(), f[dcTip]->AsInteger()));
        if (it == FOpened.cend())
            continue;
        bool editing = false;
        for (int c = dcCaption; c < DesignColumnCount; ++c) {
            if (!(it->Mask & Bit(c)) || !SameValue(f[c]->Value(), it->Opened[c]))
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
            ShowFormsMessage(QStringLiteral("[") + f[dcName]->AsString() +
                                 QStringLiteral("]##Original record not found!"),
                             QString(), true);
            rows.Next();
            continue;
        }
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
        throw Exception(QStringLiteral("Macheta a fost salvata, dar actiunile configurate nu au fost salvate:##") +
                        e.Message());
    }
}
