#include "framework/controls/TavrWizLine.h"

#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrRecorder.h"
#include "framework/forms/TavrTitleForm.h"
#include "framework/forms/TavrWindows.h"

#include <QPlainTextEdit>
#include <QWidget>

namespace {

// Whether the control's form is a framework form still being read: its
// Loaded has not run, so what its builder sets is no user input.
bool FormBeingRead(QWidget* Control)
{
    QWidget* form = ParentFormOf(Control);
    if (const auto* f = qobject_cast<const TTavrForm*>(form))
        return !f->IsLoaded();
    if (const auto* w = qobject_cast<const TTavrMainWnd*>(form))
        return !w->IsLoaded();
    return false;
}

} // namespace

bool WizLineAllowed(QWidget* Control, bool CheckForm)
{
    if (!Control || FormBeingRead(Control))
        return false;
    if (CheckForm) {
        // A title form records nothing before its first activation.
        const auto* form = qobject_cast<const TTavrTitleForm*>(ParentFormOf(Control));
        if (form && (!form->isVisible() || !form->Activated))
            return false;
    }
    return RecorderOn && !WizFormName(Control).isEmpty();
}

// Every value and label is quoted, not only a memo's text: an apostrophe
// left single (in an edit, a combo, a label) ended the script's string early
// and let typed text add commands of its own to the recorded script, and a
// line break split the step in two. Apostrophes are doubled and control
// characters written as #codes between the quotes.
QString WizQuoted(const QString& Text)
{
    QString out;
    out.reserve(Text.size() + 2);
    bool outside = false; // between #codes, outside the quotes
    for (QChar c : Text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            if (!outside)
                out += QLatin1Char('\'');
            out += QLatin1Char('#') + QString::number(c.unicode());
            outside = true;
            continue;
        }
        if (outside) {
            out += QLatin1Char('\'');
            outside = false;
        }
        out += c;
        if (c == QLatin1Char('\''))
            out += c;
    }
    if (outside)
        out += QLatin1Char('\'');
    return out;
}

QString WizLabelText(const QString& Text)
{
    QString out = Text;
    out.remove(QLatin1Char('&'));
    out.remove(QLatin1Char('#'));
    return out;
}

QString WizControlLine(QWidget* Control, const QString& Value, const QString& Label, const QString& End)
{
    return WizExecuteFormPrefix(Control) + Control->objectName() + QStringLiteral("', '") + WizQuoted(Value) +
           QStringLiteral("', '") + WizQuoted(Label) + End;
}

bool AddWizLine(QWidget* Control, const QString& Value, const QString& Label, bool CheckForm, const QString& End)
{
    if (!WizLineAllowed(Control, CheckForm))
        return false;
    WizOutputMemo->appendPlainText(WizControlLine(Control, Value, Label, End));
    return true;
}
