/*
 * Moves the current row of a design table onto a control and keeps the control's earlier values in
 * a second table. InitControl reads the row's mask, has Record store the previous values through
 * ValueOf, then hands each selected column that holds a value to Apply. ColumnApplied gates both
 * steps, so the recorded columns cover all those that may change. ValueOf and Apply mirror each
 * other, and a column added to one needs its counterpart in the other. The source table must
 * already stand on the wanted row.
 */
#include "framework/forms/TavrDesignTool.h"

#include "framework/forms/FormsState.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrFormDesign.h"
#include "framework/look/Panel.h"
#include "platform/ControlColors.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMetaProperty>

namespace {
bool HasProperty(const QObject* o, const char* name) { return o->metaObject()->indexOfProperty(name) >= 0; }

// The published property for a column, by the name the controls give it.
const char* PropertyOf(int column)
{
    switch (column) {
    case dcCaptionVisible: return "CaptionVisible";
    case dcCentered: return "Centered";
    case dcKind: return "Kind";
    case dcTipBulina: return "TipBulina";
    case dcColorSec: return "MiddleColor";
    case dcDataSource: return "DataSource";
    case dcDataField: return "DataField";
    case dcLookupSource: return "LookupSource";
    case dcLookupField: return "LookupField";
    case dcLookupDisplay: return "LookupDisplay";
    case dcTranslateValue: return "IsBold";
    case dcValues: return "Values";
    case dcInvertDSState: return "InvertDSState";
    default: return nullptr;
    }
}

QString CaptionOf(const QWidget* w)
{
    // A published Caption wins over Qt's own text, so a control class that has both is read and
    // written through the same property.
    if (HasProperty(w, "Caption"))
        return w->property("Caption").toString();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    return w->isWindow() ? w->windowTitle() : QString();
}

void SetCaptionOf(QWidget* w, const QString& text)
{
    if (HasProperty(w, "Caption"))
        w->setProperty("Caption", text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
}

QString ItemsOf(const QWidget* w)
{
    if (auto* c = qobject_cast<const QComboBox*>(w)) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items.append(c->itemText(i));
        return items.join(QLatin1Char('\n'));
    }
    return w->property("ItemsText").toString();
}

void SetItemsOf(QWidget* w, const QString& text)
{
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        c->clear();
        // Splitting an empty string gives one empty part, which would leave a blank entry in the
        // list instead of no entries.
        if (!text.isEmpty())
            c->addItems(text.split(QLatin1Char('\n')));
    } else if (HasProperty(w, "ItemsText")) {
        w->setProperty("ItemsText", text);
    }
}

// The value a control has for a column, as the column stores it.
QVariant ValueOf(const QWidget* w, int column)
{
    switch (column) {
    case dcCaption: return CaptionOf(w);
    case dcColor: return int(ControlColor(w));
    case dcParentColor: return ControlParentColor(w);
    // isHidden is the control's own flag; isVisible would also be false while a parent is not
    // shown yet, and a wrong previous value would be recorded.
    case dcVisible: return !w->isHidden();
    case dcAlign: return int(ControlAlign(w));
    case dcLeft: return w->x();
    case dcTop: return w->y();
    case dcWidth: return w->width();
    case dcHeight: return w->height();
    case dcItems: return ItemsOf(w);
    default: {
        const char* prop = PropertyOf(column);
        return prop && HasProperty(w, prop) ? w->property(prop) : QVariant();
    }
    }
}

void Apply(QWidget* w, int column, const QVariant& v)
{
    switch (column) {
    case dcCaption: SetCaptionOf(w, v.toString()); break;
    case dcColor: SetControlColor(w, TColor(v.toInt())); break;
    case dcParentColor: SetControlParentColor(w, v.toBool()); break;
    case dcVisible: w->setVisible(v.toBool()); break;
    case dcAlign: SetControlAlign(w, TAlign(v.toInt())); break;
    case dcLeft: w->move(v.toInt(), w->y()); break;
    case dcTop: w->move(w->x(), v.toInt()); break;
    case dcWidth: w->resize(std::max(v.toInt(), 0), w->height()); break;
    case dcHeight: w->resize(w->width(), std::max(v.toInt(), 0)); break;
    case dcItems: SetItemsOf(w, v.toString()); break;
    default:
        // The property must exist: setProperty with an unknown name would quietly create a dynamic
        // property that the control does not act on.
        if (const char* prop = PropertyOf(column); prop && HasProperty(w, prop))
            w->setProperty(prop, v);
        break;
    }
}

// The form's own placement is its own: a design row for the form applies
// nothing, whatever it holds.
bool ColumnApplied(int tip, int column, int mask)
{
    // Bit 0 of the mask belongs to the column right after NULL. Caption is column 7 and NULL
    // column 4, so Caption has bit 7 - 4 - 1 = 2 (mask value 4), and Color, column 12, has bit 7
    // (128).
    return DesignColumnApplies(tip, column) && (mask & (1 << (column - dcNULL - 1))) != 0;
}
} // namespace

TDesignTool::TDesignTool(TTavrDBEditForm* Form, TMemTable* Source, TMemTable* Dest)
    : FForm(Form), FSource(Source), FDest(Dest)
{
}

QWidget* TDesignTool::NewControl(int Tip, QWidget* Parent)
{
    const auto& maker = FormsState.DesignControlMaker;
    QWidget* w = maker ? maker(Tip, Parent) : nullptr;
    if (!w)
        return nullptr;
    w->setProperty("Tag", Tip);
    w->setProperty("HelpKeyword", QStringLiteral("New"));
    return w;
}

void TDesignTool::Record(int Tip, QWidget* Control, int Mask)
{
    QVariantList values;
    for (int c = 0; c < DesignColumnCount; ++c) {
        // The columns before Caption identify the row and are copied from the source, mask
        // included, so the recorded row selects the same columns when it is applied in turn.
        if (c < dcCaption)
            values.append(FSource->Fields()[c]->Value());
        else
            values.append(ColumnApplied(Tip, c, Mask) ? ValueOf(Control, c) : QVariant());
    }
    // Replaces the copied parent name with the parent the control really has now.
    values[dcParentName] = Control->parentWidget() ? Control->parentWidget()->objectName() : QString();
    for (int c = 0; c < DesignColumnCount; ++c)
        if (DesignColumnSize(c) > 0 && values[c].isValid())
            values[c] = values[c].toString().left(DesignColumnSize(c));
    FDest->AppendRecord(values);
}

void TDesignTool::InitControl(int Tip, QWidget* Control)
{
    if (!Control)
        return;
    const int mask = FSource->Fields()[dcNULL]->AsInteger();
    // Must come before the loop below, which overwrites the values being recorded.
    Record(Tip, Control, mask);
    for (int c = dcCaption; c < DesignColumnCount; ++c) {
        if (!ColumnApplied(Tip, c, mask))
            continue;
        TField* f = FSource->Fields()[c];
        // A selected column with a null value leaves the control as it is, though its previous
        // value has been recorded.
        if (!f->IsNull())
            Apply(Control, c, f->Value());
    }
}
