/*
 * Extends a one-line Qt input with a translated mask, an associated label, a recorder line and an
 * on-screen keyboard. Gaining the focus lights the label through FLabel.Enter. Losing it first
 * records the text with AddWiz and then calls FLabel.Exit. A mouse release inside the edit leads
 * to Click, which in touch-screen mode runs the keyboard hook held in ControlsState and afterwards
 * calls OnClick. Moves and resizes are passed on to Design.
 */
#include "framework/controls/TavrActiveEdit.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrActiveLabel.h"
#include "framework/controls/TavrWizLine.h"
#include "framework/core/TavrFonts.h"
#include "framework/core/TavrPopupMenu.h"
#include "framework/look/TavrCornerHook.h"
#include "framework/look/TavrTheme.h"
#include "platform/ControlColors.h"
#include "platform/FormatSettings.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

QString EditMaskToInputMask(const QString& EditMask)
{
    // "!99/99/9999;1;_" gives three sections: the mask, the literal flag, which is not used here,
    // and the blank character. value() returns an empty string for a section that is not there.
    const QStringList sections = EditMask.split(QLatin1Char(';'));
    const QString mask = sections.value(0);
    QString out;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        switch (c.unicode()) {
        case '!': break; // blanks lead instead of trail: no equivalent, the mask reads the same
        // The digit codes swap: Qt reads 9 as a required digit and 0 as an optional one. With "."
        // as the date separator, "!99/99/9999;1;_" comes out as "00.00.0000;_".
        case '0': out += QLatin1Char('9'); break;
        case '9': out += QLatin1Char('0'); break;
        case 'L': out += QLatin1Char('A'); break;
        case 'l': out += QLatin1Char('a'); break;
        case 'A': out += QLatin1Char('N'); break;
        case 'a': out += QLatin1Char('n'); break;
        case 'C': out += QLatin1Char('X'); break;
        case 'c': out += QLatin1Char('x'); break;
        case '#':
        case '>':
        case '<': out += c; break;
        case '_': out += QLatin1Char(' '); break;
        // The separators of the format settings.
        case '/': out += FormatSettings().DateSeparator; break;
        case ':': out += FormatSettings().TimeSeparator; break;
        case '\\':
            // The escaped character is copied with its backslash, and ++i keeps the loop from
            // translating it as a mask code. A lone backslash at the end is dropped.
            if (i + 1 < mask.size())
                out += QLatin1Char('\\') + mask[++i];
            break;
        default:
            // A literal; the editor's own mask characters are escaped.
            if (QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\").contains(c))
                out += QLatin1Char('\\');
            out += c;
            break;
        }
    }
    // Returning before the blank is appended keeps the result truly empty, which is how
    // setInputMask turns masking off.
    if (out.isEmpty())
        return {};
    const QString blank = sections.value(2);
    if (!blank.isEmpty())
        out += QLatin1Char(';') + blank[0];
    return out;
}

TTavrActiveEdit::TTavrActiveEdit(QWidget* Owner) : QLineEdit(Owner)
{
    InstallModernCorners(this, -1, false, mcAll, true);
    ThemeKeepEnabledLook(this);
}

void TTavrActiveEdit::SetEditMask(const QString& Value)
{
    // The mask is kept in its own syntax as well, because EditMask() returns it and AddWiz tests
    // it.
    FEditMask = Value;
    setInputMask(EditMaskToInputMask(Value));
}

void TTavrActiveEdit::AddWiz()
{
    QString value = text();
    QString mask = FEditMask;
    // The change is made on a copy, so masks written with "/" and with "." both pass the test
    // below. A field reading dd.mm.yyyy hh:nn is then recorded as ddmmyyyy hhnn, while the edit
    // keeps its text.
    mask.replace(QLatin1Char('/'), QLatin1Char('.'));
    if (mask.startsWith(QLatin1String("99.99.9999"))) {
        value.remove(QLatin1Char('.'));
        value.remove(QLatin1Char(':'));
    }
    AddWizLine(this, value, WizLabelText(FLabel.Caption(Hint())));
}

void TTavrActiveEdit::Loaded() { ApplyLargeFont(this, BigFontSize); }

void TTavrActiveEdit::Click()
{
    // The keyboard's own temporary edit sets isAlphaKeyEditor, so a click in it does not open a
    // second keyboard.
    if (TouchScreenMode && !isReadOnly() && isEnabled() && !isAlphaKeyEditor) {
        const TColor oldColor = ControlColor(this);
        const QString oldText = text();
        QString typed = oldText;
        const int result = ControlsState.AlphaKeysExecute
                               ? ControlsState.AlphaKeysExecute(QString(), echoMode() == Password, Numeric, this,
                                                                nullptr, typed, nullptr, QString(), false)
                               : 0;
        // On acceptance the text already in the edit stays and a Return press follows, so Enter
        // handling runs as for a real keystroke. Any other result, including the 0 used when no
        // hook is set, puts oldText back.
        if (result == 1) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QCoreApplication::sendEvent(this, &press);
        } else {
            setText(oldText);
        }
        SetControlColor(this, oldColor);
        // The Return press may have run code that disabled or hid the edit, so both are tested
        // again before it takes the focus.
        if (isEnabled() && isVisible())
            setFocus();
    }
    if (OnClick)
        OnClick();
}

void TTavrActiveEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    FLabel.Enter(false);
}

void TTavrActiveEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The edit records before its label looks as before.
    AddWiz();
    FLabel.Exit();
}

void TTavrActiveEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (rect().contains(event->position().toPoint()))
        Click();
}

void TTavrActiveEdit::moveEvent(QMoveEvent* event)
{
    QLineEdit::moveEvent(event);
    Design.Moved(this);
}

void TTavrActiveEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    Design.Moved(this);
}

void TTavrActiveEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        ThemeKeepEnabledLook(this);
}
