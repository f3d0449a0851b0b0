#pragma once
// A pane that shows web pages, as the browser forms use it: it starts its
// engine when asked, says when the engine runs, and opens addresses. The
// web layer installs the maker (FormsState.MakeWebPane); without one, or
// when the engine cannot start, the forms show their start failure.
#include <QUrl>
#include <QWidget>

class TTavrWebPane : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Starts the engine (an empty page); Started follows once it runs.
    virtual void Start() = 0;
    virtual bool EngineStarted() const = 0;
    virtual void Navigate(const QUrl& Url) = 0;
    // The address shown, empty before the first page.
    virtual QUrl Url() const = 0;

Q_SIGNALS:
    void Started();
};
