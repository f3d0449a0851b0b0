#pragma once
// The desktop platform's window theming on Qt. The system gives native
// controls a dark visual style by window-theme name and catches every window
// as it is created; on Qt the style is a palette on the scroll bars that a
// widget owns, and window creation is the first polish of a widget, seen by
// an application-wide event filter.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

// Gives a widget the named window theme: "DarkMode_Explorer" turns the scroll
// bars it owns dark, any other name gives them the application's palette
// back. The name is kept on the widget (WindowThemeName reads it).
void SetWindowTheme(QWidget* widget, const QString& themeName);
QString WindowThemeName(const QWidget* widget);

// Runs fn on the user interface thread once the current event has been
// handled (after the creating code has finished).
void QueueOnMainThread(std::function<void()> fn);

// Calls OnCreate for every widget of the user interface thread when it is
// polished for the first time, until the hook is destroyed.
class TWidgetCreationHook : public QObject {
public:
    explicit TWidgetCreationHook(std::function<void(QWidget*)> onCreate);
    ~TWidgetCreationHook() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(QWidget*)> FOnCreate;
};

// True while a widget is edited by the run-time designer (the component
// state csDesigning), as the designer tells through PlatformState.
bool IsDesigning(const QObject* object);
