/*
 * Watches a container and its child widgets through one event filter and lays the aligned children
 * out again when either changes. The filter returns false throughout, so the watched widgets still
 * receive their events.
 */
#include "framework/look/AlignedChildren.h"

#include "framework/look/Panel.h"

#include <QChildEvent>
#include <QWidget>

bool AlignedChildChanged(const QWidget* Container, QObject* Watched, const QEvent* Event)
{
    const QEvent::Type t = Event->type();
    if (t != QEvent::Resize && t != QEvent::Move && t != QEvent::Show && t != QEvent::Hide)
        return false;
    const auto* w = qobject_cast<QWidget*>(Watched);
    // The parent is checked at each event because a child moved to another parent keeps the filter
    // installed here.
    return w && w->parentWidget() == Container && ControlAlign(w) != alNone;
}

TAlignedChildren::TAlignedChildren(QWidget* Container) : QObject(Container), FContainer(Container)
{
    Container->installEventFilter(this);
    for (QObject* o : Container->children())
        if (o->isWidgetType())
            o->installEventFilter(this);
}

void TAlignedChildren::Align()
{
    // Laying out moves and resizes the children, whose events come back through eventFilter; the
    // flag stops that recursion.
    if (FAligning)
        return;
    FAligning = true;
    AlignControlsIn(FContainer, FContainer->rect());
    FAligning = false;
}

bool TAlignedChildren::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FContainer) {
        if (event->type() == QEvent::ChildAdded) {
            if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
                child->installEventFilter(this);
        } else if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) {
            Align();
        }
        return false;
    }
    if (AlignedChildChanged(FContainer, watched, event))
        Align();
    return false;
}

