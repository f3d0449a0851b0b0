/*
 * The plain toolbar passes its enabled state on to its children and keeps the arrow keys; the
 * button toolbar adds one slot per kind. A button enters through ComponentInserted or SetChildAt,
 * which also registers it in FKnown and listens for its destruction. When it is destroyed, Forget
 * drops it and refills the empty slots from FKnown. The accessors by kind all go through Button,
 * so on an empty slot the getters answer false and the setters do nothing.
 */
#include "framework/look/TavrToolbars.h"

#include "framework/core/TavrButtonList.h"
#include "framework/look/TavrCornerHook.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <algorithm>

TTavrToolbar::TTavrToolbar(QWidget* AOwner) : TPanel(AOwner)
{
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    resize(100, 210);
    // Qt no longer clears the background before a paint, so the panel's painting has to cover
    // every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    InstallModernCorners(this, -2, true, mcAll, true);
}

void TTavrToolbar::ClickMe(int) {}

bool TTavrToolbar::event(QEvent* event)
{
    // The toolbar's state is its children's: disabling it disables every
    // child, enabling it enables every child, also one disabled before.
    if (event->type() == QEvent::EnabledChange) {
        // Windows parented to the toolbar are not set here.
        for (QObject* o : children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
                w->setEnabled(isEnabled());
    }
    return TPanel::event(event);
}

void TTavrToolbar::keyPressEvent(QKeyEvent* event)
{
    // Arrow keys are the toolbar's: they do not move the focus away.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: event->accept(); return;
    default: TPanel::keyPressEvent(event);
    }
}

TTavrBtnToolbar::TTavrBtnToolbar(QWidget* AOwner) : TTavrToolbar(AOwner) {}

TTavrBtnToolbar::~TTavrBtnToolbar()
{
    // The children outlive the slots (Qt frees them after this destructor):
    // they must not report to it.
    for (const auto& k : FKnown)
        if (k)
            disconnect(k, nullptr, this, nullptr);
}

// Reads the kind from the "Kind" property; -1 means no button or no such property.
int TTavrBtnToolbar::KindOf(const QWidget* Button) const
{
    const QVariant v = Button ? Button->property("Kind") : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

// The range check comes before the array access, so an unknown kind gives nullptr.
QWidget* TTavrBtnToolbar::Button(int Kind) const { return IsButtonKind(Kind) ? FButtons[Kind].data() : nullptr; }

bool TTavrBtnToolbar::GetButtonEnabled(int Kind) const
{
    const QWidget* b = Button(Kind);
    return b && b->isEnabled();
}

void TTavrBtnToolbar::SetButtonEnabled(int Kind, bool Value)
{
    if (QWidget* b = Button(Kind))
        b->setEnabled(Value);
}

bool TTavrBtnToolbar::GetButtonVisible(int Kind) const
{
    const QWidget* b = Button(Kind);
    // isHidden, unlike isVisible, does not depend on the parents: a button on a toolbar not shown
    // yet still counts as visible.
    return b && !b->isHidden();
}

void TTavrBtnToolbar::SetButtonVisible(int Kind, bool Value)
{
    if (QWidget* b = Button(Kind))
        b->setVisible(Value);
}

bool TTavrBtnToolbar::ButtonIsCancel(const QWidget* Button) { return Button && Button->property("Cancel").toBool(); }

bool TTavrBtnToolbar::GetButtonIsCancel(int Kind) const { return ButtonIsCancel(Button(Kind)); }

void TTavrBtnToolbar::SetButtonIsCancel(int Kind, bool Value)
{
    if (QWidget* b = Button(Kind))
        b->setProperty("Cancel", Value);
}

void TTavrBtnToolbar::ExportButtons(TTavrButtonList& List) const
{
    // Empty slots and widgets that are not QAbstractButtons are left out.
    for (int k = 0; k < ButtonKindCount; ++k)
        if (auto* b = qobject_cast<QAbstractButton*>(FButtons[k].data()))
            List.Add(b, b->isEnabled());
}

void TTavrBtnToolbar::Track(QWidget* Button)
{
    // Registering once keeps a single destroyed connection per button and leaves its place in the
    // age order when it is inserted again.
    for (const auto& k : FKnown)
        if (k == Button)
            return;
    FKnown.emplace_back(Button);
    connect(Button, &QObject::destroyed, this, [this](QObject* o) { Forget(o); });
}

void TTavrBtnToolbar::SetChildAt(QWidget* Button, int Kind, QWidget* Leaving)
{
    if (!IsButtonKind(Kind))
        return;
    if (Button) {
        Track(Button);
        FButtons[Kind] = Button;
        return;
    }
    if (Leaving && FButtons[Kind] != Leaving)
        return;
    FButtons[Kind] = nullptr;
    // An earlier button of the kind that is still here takes the slot back.
    for (const auto& k : FKnown)
        if (k && k != Leaving && KindOf(k) == Kind) {
            FButtons[Kind] = k.data();
            break;
        }
}

void TTavrBtnToolbar::ComponentInserted(QWidget* Button) { SetChildAt(Button, KindOf(Button)); }

void TTavrBtnToolbar::Forget(QObject* Button)
{
    // The object is half destroyed: compare addresses only.
    for (auto& slot : FButtons)
        if (slot.data() == Button || slot.isNull())
            slot = nullptr;
    // Qt clears a QPointer before it emits destroyed, so the null test is what normally finds the
    // entry.
    std::erase_if(FKnown, [Button](const QPointer<QWidget>& k) { return k.isNull() || k.data() == Button; });
    // The oldest registered button wins: if A, B and C share a kind and C, which held the slot, is
    // destroyed, A takes it.
    for (int kind = 0; kind < ButtonKindCount; ++kind)
        if (!FButtons[kind])
            for (const auto& k : FKnown)
                if (k && KindOf(k) == kind) {
                    FButtons[kind] = k.data();
                    break;
                }
}
