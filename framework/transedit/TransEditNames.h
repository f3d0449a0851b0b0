#pragma once
// What the translation editors share: the form a component belongs to, the
// translation file of a form and the key its caption is read under, and the
// language switched for a moment while texts of another language are read.
#include <QString>

class ITavrTranslatableForm;
class QObject;

// The component's owner: the window a control stands in (for a window, the
// window of its parent). The application owns its main window. nullptr for
// a component without one.
QObject* ComponentOwner(const QObject* Comp);
// The owner when it is translated as a form (a framework form or the main
// window), else nullptr.
ITavrTranslatableForm* OwnerForm(const QObject* Comp);
// The name of the translation file of a form or module: a search form's is
// the data module of its view, whose file its texts are read from.
QString TranslationFileName(const QObject* FormOrModule);
// The key a form's caption is read under: a search form reads its caption
// under its data view's name, every other form under its own name.
QString CaptionKey(const QObject* FormOrModule);

// CurrentLanguage is Language for the life of the scope and what it was
// before afterwards, however the scope ends (an error included).
class TLanguageScope {
public:
    explicit TLanguageScope(const QString& Language);
    ~TLanguageScope();
    TLanguageScope(const TLanguageScope&) = delete;
    TLanguageScope& operator=(const TLanguageScope&) = delete;

private:
    QString FSaved;
};
