/*
 * Keeps which controls of a design surface are selected and which design columns were edited on
 * them, and turns the controls' grips and hidden marks on or off. The current control and the
 * multi-select list are held apart, and the single-select flag decides which of them Targets
 * answers. Both hold guarded pointers, so a deleted control reads as null and is skipped. Edits
 * gather in a bit mask per control, set directly through Touch or by comparing geometry in
 * Placing.
 */
#include "framework/designer/DesignSelection.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrActiveCombo.h"
#include "framework/controls/TavrActiveEdit.h"
#include "framework/controls/TavrActiveMemo.h"
#include "framework/controls/TavrCheckBox.h"
#include "framework/controls/TavrRadioGroup.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/forms/TavrFormDesign.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/TavrButton.h"
#include "framework/look/TavrNiceButton.h"
#include "framework/look/TavrPaintedPanel.h"
#include "platform/Component.h"

namespace {
template <class T>
void SetGrips(QWidget* Control, bool On)
{
    if (auto* c = qobject_cast<T*>(Control))
        c->SetSelectat(On);
}

// Answers whether the control is a T, whatever On is, so that a chain of calls can stop at the
// first class that fits.
template <class T>
bool SetMark(QWidget* Control, bool On)
{
    auto* c = qobject_cast<T*>(Control);
    if (c)
        c->SetInvisible(On);
    return c;
}
} // namespace

void SetInvisibleMark(QWidget* C, bool On)
{
    // The || chain ends at the first matching class. A label needs the kind test because it is a
    // TTavrActiveMemo too and would otherwise get the mark.
    SetMark<TTavrPaintedPanel>(C, On) || SetMark<TTavrNiceButton>(C, On) || SetMark<TTavrActiveEdit>(C, On) ||
        SetMark<TTavrButton>(C, On) || SetMark<TTavrCustomRadioGroup>(C, On) || SetMark<TTavrCustomCheckBox>(C, On) ||
        SetMark<TTavrActiveCombo>(C, On) || (DesignKindOf(C) != dtActiveLabel && SetMark<TTavrActiveMemo>(C, On)) ||
        SetMark<TTavrTabCtrl32>(C, On) || SetMark<TTavrDBGrid>(C, On);
}

void TDesignSelection::Touch(const QWidget* Control, int Column)
{
    if (!Control)
        return;
    // A control made later at a dead one's address starts clean.
    if (!FTouched.contains(Control))
        connect(Control, &QObject::destroyed, this, [this, Control] { FTouched.remove(Control); });
    // Bits add up over the session: a column two past dcParentName sets 1 << 2 = 4, leaving
    // earlier bits in place.
    FTouched[Control] |= 1 << (Column - dcParentName);
}

void TDesignSelection::Placing(const QList<QWidget*>& Controls, const std::function<void()>& Change)
{
    // Guarded pointers, since Change may delete a control; its entry is then skipped.
    QList<QPair<QPointer<QWidget>, QRect>> before;
    for (QWidget* c : Controls)
        before.append({c, c->geometry()});
    Change();
    for (const auto& [c, r] : before) {
        if (!c)
            continue;
        // Going from x 10, width 100 to x 15, width 95 marks dcLeft and dcWidth, but neither dcTop
        // nor dcHeight.
        const QRect now = c->geometry();
        if (now.x() != r.x())
            Touch(c, dcLeft);
        if (now.y() != r.y())
            Touch(c, dcTop);
        if (now.width() != r.width())
            Touch(c, dcWidth);
        if (now.height() != r.height())
            Touch(c, dcHeight);
    }
}

int DesignKindOf(const QWidget* Control) { return ComponentTag(Control); }

bool SwitchSelected(bool On, QWidget* Control)
{
    if (!Control)
        return false;
    const int kind = DesignKindOf(Control);
    switch (kind) {
    case dtPaintedPanel:
    case dtDBDefNavigatorToolbar:
    case 26: SetGrips<TTavrPaintedPanel>(Control, On); break;
    case dtActiveLabel:
    case dtActiveMemo:
    case dtDBActiveMemo: SetGrips<TTavrActiveMemo>(Control, On); break;
    case dtDBLookup:
    case dtGlassButton:
    case dtTouchButton:
    case dtNiceButton:
    case dtDBGlassButton: SetGrips<TTavrNiceButton>(Control, On); break;
    case dtActiveEdit:
    case dtDBActiveEdit: SetGrips<TTavrActiveEdit>(Control, On); break;
    case dtButton: SetGrips<TTavrButton>(Control, On); break;
    case dtRadioGroup:
    case dtDBActiveRadioGroup: SetGrips<TTavrCustomRadioGroup>(Control, On); break;
    case dtActiveCheckBox:
    case dtDBActiveCheckBox: SetGrips<TTavrCustomCheckBox>(Control, On); break;
    case dtActiveCombo:
    case dtDBActiveCombo: SetGrips<TTavrActiveCombo>(Control, On); break;
    case dtTabCtrl32: SetGrips<TTavrTabCtrl32>(Control, On); break;
    case dtDBGrid: SetGrips<TTavrDBGrid>(Control, On); break;
    default: break;
    }
    // A kind without a case above still answers true, though no grips change.
    return kind != 0;
}

TDesignSelection::TDesignSelection(QWidget* Surface) : QObject(Surface), FSurface(Surface) {}

QList<QWidget*> TDesignSelection::Selected() const
{
    QList<QWidget*> out;
    for (const QPointer<QWidget>& c : FList)
        if (c)
            out.append(c);
    return out;
}

QList<QWidget*> TDesignSelection::Targets() const { return Single() ? QList<QWidget*>{Current()} : Selected(); }

bool TDesignSelection::Contains(const QWidget* Control) const
{
    for (const QPointer<QWidget>& c : FList)
        if (c && c == Control)
            return true;
    return false;
}

bool TDesignSelection::Single() const { return DesignerSingleSelect; }

void TDesignSelection::Inspect(QWidget* Control)
{
    FCurrent = Control;
    Q_EMIT SelectionChanged();
}

void TDesignSelection::Add(QWidget* Control)
{
    if (Control && !Contains(Control))
        FList.append(Control);
}

void TDesignSelection::Remove(QWidget* Control)
{
    // Drops entries of deleted controls as well; the grips are left as they are.
    FList.removeIf([Control](const QPointer<QWidget>& c) { return !c || c == Control; });
}

void TDesignSelection::Clear()
{
    // Must run before the list is emptied, as Selected reads it. The current control stays and no
    // signal is sent.
    for (QWidget* c : Selected())
        SwitchSelected(false, c);
    FList.clear();
}

void TDesignSelection::SetSingle(bool Value)
{
    DesignerSingleSelect = Value;
    if (Value) {
        // Copied before Clear empties the list. With A then B selected, A becomes current; with
        // none, the null makes Current answer the surface.
        const QList<QWidget*> selected = Selected();
        Clear();
        FCurrent = selected.isEmpty() ? nullptr : selected.first();
        SwitchSelected(true, Current());
    } else {
        Add(Current());
    }
    // Sent last, so that receivers find the mode, list and current control already settled.
    Q_EMIT ModeChanged(Value);
    Q_EMIT SelectionChanged();
}

void TDesignSelection::SwitchToMultiSelect()
{
    if (Single())
        SetSingle(false);
}
