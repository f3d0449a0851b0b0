#include "framework/designer/InspectorSplitter.h"

#include <QEvent>
#include <QMouseEvent>
#include <algorithm>

TInspectorSplitter::TInspectorSplitter(QWidget* Parent, QWidget* Above, QWidget* Below, int MinAbove, int MinBelow)
    : TPanel(Parent), FAbove(Above), FBelow(Below), FMinAbove(MinAbove), FMinBelow(MinBelow)
{
    setObjectName(QStringLiteral("SplitterObiecte"));
    SetShowCaption(false);
    SetParentColor(true);
    setCursor(Qt::SizeVerCursor);
    // It stands right under Above.
    setGeometry(0, Above->y() + Above->height(), Parent->width(), 4);
    SetControlAlign(this, alTop);
    // The alignment gives Below what is left: when that is too little, Above yields.
    Below->installEventFilter(this);
}

int TInspectorSplitter::Room() const
{
    // The panel's height less every other part stacked along it.
    QWidget* parent = parentWidget();
    const auto* panel = qobject_cast<const TPanel*>(parent);
    int room = (panel ? panel->AdjustClientRect(panel->rect()) : parent->rect()).height();
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w == FAbove || w == FBelow || w->isWindow() || w->isHidden())
            continue;
        const TAlign a = ControlAlign(w);
        if (a == alTop || a == alBottom)
            room -= w->height();
    }
    return room;
}

void TInspectorSplitter::SetAboveHeight(int Height)
{
    // Below keeps its least height first; where even that does not fit, the
    // list keeps its own.
    const int height = std::max(std::min(Height, Room() - FMinBelow), FMinAbove);
    if (height == FAbove->height())
        return;
    FAbove->resize(FAbove->width(), height);
    if (auto* panel = qobject_cast<TPanel*>(parentWidget()))
        panel->AlignControl(nullptr);
}

void TInspectorSplitter::Fit()
{
    if (FAbove->height() > Room() - FMinBelow)
        SetAboveHeight(FAbove->height());
}

void TInspectorSplitter::mousePressEvent(QMouseEvent* Event)
{
    FGrip = Event->position().toPoint().y();
    TPanel::mousePressEvent(Event);
}

void TInspectorSplitter::mouseMoveEvent(QMouseEvent* Event)
{
    if (Event->buttons() & Qt::LeftButton)
        SetAboveHeight(mapToParent(Event->position().toPoint()).y() - FGrip - FAbove->y());
    TPanel::mouseMoveEvent(Event);
}

bool TInspectorSplitter::eventFilter(QObject* Watched, QEvent* Event)
{
    // The alignment that made Below too small is still running: Above
    // yields once it is done.
    if (Watched == FBelow && Event->type() == QEvent::Resize && FBelow->height() < FMinBelow && !FFitQueued) {
        FFitQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                FFitQueued = false;
                Fit();
            },
            Qt::QueuedConnection);
    }
    return TPanel::eventFilter(Watched, Event);
}
