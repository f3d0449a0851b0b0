/*
 * Delivers made-up mouse and key events to widgets and provides a fixture for tests that read what
 * the step recorder writes. The input functions send each event synchronously, so its effects can
 * be checked as soon as the call returns. The fixture points the recorder at its own memo; a test
 * then acts on controls placed on the form and compares Lines with the text built by Line.
 */
#pragma once
// Controls under test stand on a named form while the step recorder is on;
// the lines they record are read back from the recorder's list.
#include "framework/controls/ControlsState.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrRecorder.h"
#include "platform/ControlColors.h"
#include "platform/FormatSettings.h"
#include "support/StateGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

// User input delivered to a widget as the window system would.
namespace Input {
// The default position of -1,-1 stands for the centre of the widget, so that exact point cannot be
// sent.
inline void Mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint pos = {-1, -1},
                  Qt::KeyboardModifiers mods = {})
{
    if (pos == QPoint(-1, -1))
        pos = w->rect().center();
    // A release reports no button as still held, while a press counts its own button among those
    // held.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, type == QEvent::MouseMove ? Qt::MouseButtons(button) : held,
                  mods);
    QApplication::sendEvent(w, &e);
}
inline void Press(QWidget* w, Qt::MouseButton b, QPoint pos = {-1, -1}) { Mouse(w, QEvent::MouseButtonPress, b, pos); }
inline void Release(QWidget* w, Qt::MouseButton b, QPoint pos = {-1, -1})
{
    Mouse(w, QEvent::MouseButtonRelease, b, pos);
}
// A move with Held down (Qt::NoButton: none).
inline void Move(QWidget* w, QPoint pos, Qt::MouseButton Held = Qt::NoButton)
{
    QMouseEvent e(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
inline void Click(QWidget* w, Qt::MouseButton b = Qt::LeftButton, QPoint pos = {-1, -1})
{
    Press(w, b, pos);
    Release(w, b, pos);
}
inline void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = {}, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    // Sent to the same pointer, so the widget must survive its own key press.
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}
inline void Type(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        // Works for the letters A to Z: b gives Key_A + 1, which is Key_B. Other characters use
        // their own code, which Qt shares for digits, space and ASCII punctuation.
        const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
        Key(w, key, {}, QString(c));
    }
}
} // namespace Input

class RecorderTest : public ::testing::Test {
protected:
    RecorderTest()
    {
        Form.setObjectName(QStringLiteral("FrmArt"));
        Form.resize(400, 300);
        RecorderOn = true;
        WizOutputMemo = &Memo;
    }

    QStringList Lines() const
    {
        const QString text = Memo.toPlainText();
        // Splitting an empty text would give one empty line, not an empty list.
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }

    // The line a control named Name on FrmArt records.
    static QString Line(const QString& Name, const QString& Value, const QString& Label,
                        const QString& End = QStringLiteral("');"))
    {
        return QStringLiteral("  ExecuteForm(Aliases.ZQE.FrmArt,'") + Name + QStringLiteral("', '") + Value +
               QStringLiteral("', '") + Label + End;
    }

    // Declared first: it is in place before the constructor body changes the globals, and it goes
    // last, after the form and the memo.
    TStateGuard State{CoreState, ControlsState, FormatSettings()};
    QPlainTextEdit Memo;
    QWidget Form;
};
