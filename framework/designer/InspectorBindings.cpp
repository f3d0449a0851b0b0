/*
 * Carries data bindings between designed controls and the rows of the object inspector.
 * ReadBindings copies a control's sources and fields into the x strings; EditRow goes the other
 * way, opening the picker for a row and passing the choice to the selected controls. A cancelled
 * picker leaves controls and rows alone. Binding a control can make the inspector rebuild its
 * rows, so rows are reached through FInsp and not kept in local pointers across a set. LookupTag
 * holds the number of the lookup source, shared by the lookup rows.
 */
#include "framework/designer/InspectorBindings.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrDBCheckBox.h"
#include "framework/controls/TavrDBLookup.h"
#include "framework/controls/TavrDBRadioGroup.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrDBGlobal.h"
#include "framework/designer/DesignCnst.h"
#include "framework/designer/DesignKinds.h"
#include "framework/designer/DesignPickers.h"
#include "framework/designer/InspectorGrid.h"
#include "framework/designer/InspectorRows.h"
#include "framework/designer/ObjInspector.h"
#include "framework/look/TavrNiceButton.h"
#include "framework/forms/TavrFormDesign.h"
#include "framework/grid/TavrDBGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QPushButton>
#include <functional>

namespace {
QString SourceName(const TDataSource* S) { return S ? S->objectName() : QString(); }

QString RowValue(const TInspectorItem* Row) { return Row ? Row->Value() : QString(); }

void SetRow(TInspectorItem* Row, const QString& Value)
{
    if (Row)
        Row->SetValue(Value);
}

// The kinds with a field of their own. Grids and glass buttons take a data source but no field, so
// SetControlDataField passes them by.
bool BindsField(int Kind)
{
    return Kind == dtDBLookup || Kind == dtDBActiveEdit || Kind == dtDBActiveRadioGroup || Kind == dtDBActiveCheckBox ||
           Kind == dtDBActiveCombo || Kind == dtDBActiveMemo;
}

bool IsNumericType(TFieldType Type)
{
    // A bigint or numeric key is as numeric as an integer one.
    return Type == ftSmallint || Type == ftInteger || Type == ftWord || Type == ftLargeint || Type == ftAutoInc ||
           Type == ftFloat || Type == ftCurrency || Type == ftBCD || Type == ftFMTBcd;
}

// The whole rest of the text must be a number: "DCDOC_12" from 6 gives 12, while "DCDOC_12A" gives
// 0, which callers take as no number.
int NumberAfter(const QString& Text, int From)
{
    bool ok = false;
    const int n = Text.mid(From).toInt(&ok);
    return ok ? n : 0;
}
} // namespace

void TInspectorBindings::ReadBindings(const QWidget* R)
{
    // Cleared up front, because each kind fills just some of the strings and the rest would keep
    // the previous control's values.
    XValuesText.clear(), XItemsText.clear(), xDataField.clear(), xDatasource.clear();
    xLookupDisplay.clear(), xLookupField.clear(), xLookupSource.clear();
    // The helpers take a non-const widget; the control is only read here.
    auto* w = const_cast<QWidget*>(R);
    const int kind = ControlKind(R);
    if (TTavrDBFieldControl* f = DesignFieldControl(kind, w)) {
        xDataField = f->DataField();
        xDatasource = SourceName(f->DataSource());
    }
    switch (kind) {
    case dtDBLookup:
        if (auto* l = qobject_cast<TTavrDBLookup*>(w)) {
            xLookupDisplay = l->LookupDisplay();
            xLookupField = l->LookupField();
            // Without a live source the kept name is shown, so the row still tells what the
            // control was bound to.
            xLookupSource = l->LookupSource() ? SourceName(l->LookupSource()) : KeptLookupSource(l);
            XValuesText = QString::number(l->ImageIndex);
        }
        break;
    case dtDBGlassButton:
        if (auto* b = qobject_cast<TTavrNiceButton*>(w)) {
            XValuesText = QString::number(b->ImageIndex);
            // A button has no data field; its source is the one its state follows.
            xDatasource = SourceName(ButtonStateSource(kind, w));
        }
        break;
    case dtDBActiveRadioGroup:
        if (auto* g = qobject_cast<TTavrDBActiveRadioGroup*>(w)) {
            XItemsText = AtText(g->Items().join(QLatin1Char('\n')));
            XValuesText = AtText(g->Values().join(QLatin1Char('\n')));
        }
        break;
    case dtDBGrid:
        if (auto* g = qobject_cast<TTavrDBGrid*>(w))
            xDatasource = SourceName(g->DataSource());
        break;
    default: break;
    }
}

// Answers whether the caption is one of the five binding rows. It stays true without pickers, so
// the caller still counts the row as handled.
bool TInspectorBindings::EditRow(const QString& Caption)
{
    const std::pair<const char*, std::function<void()>> rows[] = {
        {"DataSource", [this] { DataSourceRow(); }},        {"DataField", [this] { DataFieldRow(); }},
        {"LookupSource", [this] { LookupSourceRow(); }},    {"LookupField", [this] { LookupListRow(false); }},
        {"LookupDisplay", [this] { LookupListRow(true); }},
    };
    for (const auto& row : rows)
        if (Caption == QLatin1String(row.first)) {
            // Without the design surface's pickers the row opens nothing.
            if (Pickers)
                row.second();
            return true;
        }
    return false;
}

void TInspectorBindings::DataSourceRow()
{
    QWidget* current = FInsp.CurrentControl;
    const int kind = ControlKind(current);
    // Read before anything is set, to tell a new source from the same one chosen again.
    TDataSource* old = ControlDataSource(current);
    TDataSource* chosen = Pickers->SetDatasource(old, RowValue(FInsp.iDataSource), FInsp.BVozive, kind);
    // A cancel changes no target: in multi-select mode the current
    // control's value would otherwise go to every selected one.
    if (!Pickers->Chosen)
        return;
    // A glass button takes this path even in multi-select mode, so its source goes to the current
    // control alone.
    if (DesignerSingleSelect || kind == dtDBGlassButton) {
        SetControlDataSource(current, chosen);
    } else {
        for (QWidget* c : FInsp.Selected())
            SetControlDataSource(c, chosen);
    }
    // Setting may have rebuilt the rows: they are reached through the
    // references of the last rebuild.
    if (chosen) {
        SetRow(FInsp.iDataSource, SourceName(chosen));
        // SetControlDataSource drops the field when the source changes, and the row has to follow.
        // Choosing the same source again keeps the field.
        if (chosen != old)
            SetRow(FInsp.IField, QString());
    } else {
        SetRow(FInsp.iDataSource, QString());
        SetRow(FInsp.IField, QString());
    }
}

void TInspectorBindings::DataFieldRow()
{
    QString f = Pickers->SetField(RowValue(FInsp.iDataSource), RowValue(FInsp.IField), FInsp.BVozive);
    // An empty name counts as a cancel, so this row cannot clear a field.
    if (!Pickers->Chosen || f.isEmpty())
        return;
    // The list is taken once, since binding a target can refresh the inspector halfway through the
    // loop.
    const QList<QWidget*> targets = FInsp.Targets();
    // The targets are checked before the first one is set. The check may show a message but hands
    // the name back, so the binding goes ahead.
    for (QWidget* t : targets)
        f = CheckDataField(t, f);
    for (QWidget* t : targets)
        SetControlDataField(t, f);
    SetRow(FInsp.IField, f);
}

void TInspectorBindings::LookupSourceRow()
{
    auto* lookup = qobject_cast<TTavrDBLookup*>(FInsp.CurrentControl.data());
    TDataSource* old = lookup ? lookup->LookupSource() : nullptr;
    TDataSource* chosen = Pickers->SetLookupSource(old, RowValue(FInsp.iLookupSource), FInsp.BVozive, LookupTag);
    // Unlike the data source row, an empty choice changes nothing here.
    if (!Pickers->Chosen || !chosen)
        return;
    SetRow(FInsp.iLookupSource, SourceName(chosen));
    if (chosen != old) {
        SetRow(FInsp.ILookupField, QString());
        SetRow(FInsp.ILookupDisplay, QString());
    }
    // The number picks the origin of the default fields. From 1 to the size of the connection list
    // it is a one-based entry, so 3 reads element 2. Beyond that, 100 to 999 asks the pickers and
    // 1000 or more looks up the custom documents table. Other numbers fill in no defaults.
    const int n = LookupTag;
    if (!RowValue(FInsp.iLookupSource).isEmpty() && n > 0) {
        if (n <= int(DesignerDataConnections.size())) {
            SetRow(FInsp.ILookupField, QLatin1String(DesignerDataConnections[size_t(n - 1)].KeyField));
            SetRow(FInsp.ILookupDisplay, QLatin1String(DesignerDataConnections[size_t(n - 1)].DisplayFields));
        } else if (n >= 100 && n <= 999) {
            SetRow(FInsp.ILookupField, Pickers->GetLookupField(n));
        } else if (n >= 1000) {
            TMemTable* docs = DataState.GetCustomDocTable ? DataState.GetCustomDocTable(false) : nullptr;
            // The document is sought by its number in the table's first field. A TBLMASTER of "X"
            // makes the lookup field "CodX".
            if (docs && docs->Active() && docs->Fields().Count() > 0 && docs->Locate(docs->Fields()[0]->FieldName(), n))
                if (TField* master = docs->FindField(QStringLiteral("TBLMASTER")))
                    SetRow(FInsp.ILookupField, QStringLiteral("Cod") + master->AsString());
        }
    }
    // This has to come last: SetControlLookupSource takes the field and display names from the
    // rows filled above.
    for (QWidget* t : FInsp.Targets())
        SetControlLookupSource(t, chosen);
}

void TInspectorBindings::LookupListRow(bool Display)
{
    const QString source = RowValue(FInsp.iLookupSource);
    // LookupTag may stem from another control, so it is worked out again from the source name in
    // the row before the picker uses it.
    LookupSourceNumber(source);
    TInspectorItem* row = Display ? FInsp.ILookupDisplay : FInsp.ILookupField;
    QString v = Display ? Pickers->SetLookupDisplay(source, RowValue(row), FInsp.BVozive, LookupTag)
                        : Pickers->SetLookupField(source, RowValue(row), FInsp.BVozive, LookupTag);
    if (!Pickers->Chosen || v.isEmpty())
        return;
    const QList<QWidget*> targets = FInsp.Targets();
    // The lookup field is checked for a numeric type; the display choice is passed on as it is.
    if (!Display)
        for (QWidget* t : targets)
            v = CheckLookupField(t, v);
    for (QWidget* t : targets)
        if (auto* l = qobject_cast<TTavrDBLookup*>(t)) {
            if (Display)
                l->SetLookupDisplay(v);
            else
                l->SetLookupField(v);
        }
    // The row is fetched again and not taken from the pointer above, which a rebuild may have
    // outdated.
    SetRow(Display ? FInsp.ILookupDisplay : FInsp.ILookupField, v);
}

// "dcCust_1005" gives 1005 and "DCDOC_12" gives 12, whatever the case of the letters. A name with
// neither prefix, or without a clean number after it, gives 0.
void TInspectorBindings::LookupSourceNumber(const QString& Name)
{
    LookupTag = 0;
    const QString upper = Name.toUpper();
    if (upper.startsWith(QLatin1String("DCCUST_")))
        LookupTag = NumberAfter(upper, 7);
    else if (upper.startsWith(QLatin1String("DCDOC_")))
        LookupTag = NumberAfter(upper, 6);
}

// Finds the source by kind: field controls through their shared interface, buttons through the
// state source, grids directly. Other kinds, and none, answer null.
TDataSource* TInspectorBindings::ControlDataSource(const QWidget* C)
{
    auto* w = const_cast<QWidget*>(C);
    const int kind = ControlKind(C);
    if (TTavrDBFieldControl* f = DesignFieldControl(kind, w))
        return f->DataSource();
    if (kind == dtDBGlassButton)
        return ButtonStateSource(kind, w);
    if (kind == dtDBGrid)
        if (auto* g = qobject_cast<TTavrDBGrid*>(w))
            return g->DataSource();
    return nullptr;
}

void TInspectorBindings::SetControlDataSource(QWidget* C, TDataSource* Source)
{
    const int kind = ControlKind(C);
    if (TTavrDBFieldControl* f = DesignFieldControl(kind, C)) {
        // A field of the old source means nothing on the new one.
        if (f->DataSource() != Source)
            f->SetDataField(QString());
        f->SetDataSource(Source);
    } else if (kind == dtDBGlassButton) {
        SetButtonStateSource(kind, C, Source);
    } else if (auto* g = kind == dtDBGrid ? qobject_cast<TTavrDBGrid*>(C) : nullptr) {
        g->SetDataSource(Source);
    } else {
        // Kinds without a data source leave here and skip the value list as well.
        return;
    }
    ApplyFieldValueList(C);
}

void TInspectorBindings::SetControlDataField(QWidget* C, const QString& Field)
{
    const int kind = ControlKind(C);
    if (!BindsField(kind))
        return;
    if (TTavrDBFieldControl* f = DesignFieldControl(kind, C))
        f->SetDataField(Field);
    ApplyFieldValueList(C);
}

// Empties both names before the source changes, so that old names do not meet the new source, then
// sets them from the inspector rows. The rows must therefore be up to date before the call.
void TInspectorBindings::SetControlLookupSource(QWidget* C, TDataSource* Source)
{
    auto* l = ControlKind(C) == dtDBLookup ? qobject_cast<TTavrDBLookup*>(C) : nullptr;
    if (!l)
        return;
    l->SetLookupField(QString());
    l->SetLookupDisplay(QString());
    l->SetLookupSource(Source);
    // The live source replaces the kept name, which ReadBindings would otherwise fall back on when
    // no source is set.
    SetKeptLookupSource(l, QString());
    l->SetLookupField(RowValue(FInsp.ILookupField));
    l->SetLookupDisplay(RowValue(FInsp.ILookupDisplay));
}

// Fills a bound radio group or check box from the value list of its field and refreshes the
// inspector. A combo just gets the refresh, bound or not. DoInspect may rebuild the rows, so
// callers must not hold row pointers across this call.
void TInspectorBindings::ApplyFieldValueList(QWidget* C)
{
    const int kind = ControlKind(C);
    TTavrDBFieldControl* f = DesignFieldControl(kind, C);
    const bool bound = f && f->DataSource() && !f->DataField().isEmpty();
    if (kind == dtDBActiveRadioGroup && bound) {
        auto* g = qobject_cast<TTavrDBActiveRadioGroup*>(C);
        bool translate = false;
        int readOnly = -1;
        QStringList items = TextLines(ExtFieldValueItems(f->DataSource(), f->DataField(), translate, readOnly));
        QStringList values = g->Values();
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (values.size() <= i)
                values.append(QString());
            // A line "2==Validare" is split into the value "2" and the item "Validare", the text
            // cut at 255 characters. A line without "==" stays whole as the item and takes its
            // zero-based index as the value.
            const qsizetype at = items[i].indexOf(QLatin1String("=="));
            if (at >= 0) {
                values[i] = items[i].left(at);
                items[i] = items[i].mid(at + 2).left(255);
            } else {
                values[i] = QString::number(i);
            }
        }
        g->SetItems(items);
        g->SetValues(values);
        FInsp.DoInspect();
    } else if (kind == dtDBActiveCheckBox && bound) {
        bool translate = false;
        int readOnly = -1;
        const QStringList lines = TextLines(ExtFieldValueItems(f->DataSource(), f->DataField(), translate, readOnly));
        // The first line is the unchecked value and the second the checked one. With fewer than
        // two lines the check box keeps its values.
        if (lines.size() > 1)
            if (auto* b = qobject_cast<TTavrDBActiveCheckBox*>(C)) {
                b->SetValueUnchecked(lines[0]);
                b->SetValueChecked(lines[1]);
            }
        FInsp.DoInspect();
    } else if (kind == dtDBActiveCombo) {
        FInsp.DoInspect();
    }
}

// Warns about a field that is not numeric but does not refuse it: the name comes back unchanged.
// With no source, a closed data set or an unknown field there is no type to test and no message.
QString TInspectorBindings::CheckNumericField(TDataSource* Source, const QString& Name)
{
    TDataSet* d = Source ? Source->DataSet() : nullptr;
    TField* field = d && d->Active() ? d->FindField(Name) : nullptr;
    if (field && !IsNumericType(field->DataType()))
        TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlNumericFieldRequested")), QString(), mtError, 0, {mbOK}, mbOK, 0);
    return Name;
}

QString TInspectorBindings::CheckDataField(QWidget* C, const QString& Name)
{
    const int kind = ControlKind(C);
    // Lookups and check boxes are the kinds expected to be bound to a numeric field; for others
    // the name passes unchecked.
    if (kind != dtDBLookup && kind != dtDBActiveCheckBox)
        return Name;
    return CheckNumericField(ControlDataSource(C), Name);
}

QString TInspectorBindings::CheckLookupField(QWidget* C, const QString& Name)
{
    // Tested against the lookup source and not the control's data source, since the lookup field
    // belongs to the former.
    auto* l = ControlKind(C) == dtDBLookup ? qobject_cast<TTavrDBLookup*>(C) : nullptr;
    return l ? CheckNumericField(l->LookupSource(), Name) : Name;
}
