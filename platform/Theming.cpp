/*
 * Keeps a theme name on a widget as a dynamic property and turns it into palettes for the scroll
 * bars that widget owns. Queued calls and the creation hook go through the application object and
 * do nothing if there is none at that moment. The hook's callback gets a widget during its polish,
 * when SetWindowTheme can already be called on it.
 */
#include "platform/Theming.h"

#include "platform/PlatformState.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

namespace {
const char* const kThemeProperty = "WindowTheme";

QPalette DarkScrollBarPalette()
{
    QPalette p = QApplication::palette();
    const QColor track(0x2B, 0x2B, 0x2B), thumb(0x6E, 0x6E, 0x6E), arrow(0xC8, 0xC8, 0xC8);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Window, track);
        p.setColor(g, QPalette::Base, track);
        p.setColor(g, QPalette::Button, thumb);
        // lighter(120) multiplies the brightness by 1.2: the thumb's grey goes from 110 to 132.
        p.setColor(g, QPalette::Light, thumb.lighter(120));
        p.setColor(g, QPalette::Midlight, thumb);
        p.setColor(g, QPalette::Mid, track.lighter(130));
        p.setColor(g, QPalette::Dark, track.darker(130));
        p.setColor(g, QPalette::Shadow, Qt::black);
        p.setColor(g, QPalette::WindowText, arrow);
        p.setColor(g, QPalette::ButtonText, arrow);
    }
    return p;
}

QList<QScrollBar*> OwnScrollBars(QWidget* widget)
{
    if (auto* bar = qobject_cast<QScrollBar*>(widget))
        return {bar};
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        return {area->verticalScrollBar(), area->horizontalScrollBar()};
    return {};
}
} // namespace

void SetWindowTheme(QWidget* widget, const QString& themeName)
{
    if (!widget)
        return;
    widget->setProperty(kThemeProperty, themeName);
    const bool dark = themeName.compare(QLatin1String("DarkMode_Explorer"), Qt::CaseInsensitive) == 0;
    for (QScrollBar* bar : OwnScrollBars(widget)) {
        // A default QPalette sets no roles, so the bar inherits its colours again.
        if (bar)
            bar->setPalette(dark ? DarkScrollBarPalette() : QPalette());
    }
}

QString WindowThemeName(const QWidget* widget)
{
    return widget ? widget->property(kThemeProperty).toString() : QString();
}

void QueueOnMainThread(std::function<void()> fn)
{
    // The zero timer fires from the event loop of app's thread, so fn never runs inside this call;
    // with app as context, it is dropped if app goes first.
    if (QCoreApplication* app = QCoreApplication::instance())
        QTimer::singleShot(0, app, std::move(fn));
}

TWidgetCreationHook::TWidgetCreationHook(std::function<void(QWidget*)> onCreate)
    : FOnCreate(std::move(onCreate))
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TWidgetCreationHook::~TWidgetCreationHook()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool TWidgetCreationHook::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Polish && watched->isWidgetType() && FOnCreate
        && QThread::currentThread() == thread())
        FOnCreate(static_cast<QWidget*>(watched));
    // False lets the polish go on to the widget, which has not handled it yet.
    return false;
}

bool IsDesigning(const QObject* object)
{
    return object && PlatformState.IsDesigning && PlatformState.IsDesigning(object);
}
