#pragma once
// Helpers of the form tests: a form shown and exposed on the offscreen
// platform, and the states every form test starts from.
#include "framework/core/CoreState.h"
#include "framework/data/DataState.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrTitleButtons.h"
#include "framework/forms/TavrTitleForm.h"
#include "framework/look/TavrTitle.h"
#include "look/LookTestSupport.h"
#include "framework/look/LookState.h"
#include "support/ReadOnlyFolder.h"
#include "support/StateGuard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <functional>

// Runs the event loop until the condition holds. The bound only keeps a
// broken test from hanging: it is far beyond what any load can delay.
inline bool WaitUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

inline void ShowAndWait(QWidget* form)
{
    form->show();
    QApplication::processEvents();
}

// Makes the window the active one; false when the platform would not.
inline bool Activate(QWidget* form)
{
    form->activateWindow();
    return WaitUntil([form] { return form->isActiveWindow(); });
}

// Counts the right-click events posted to the form it filters.
struct RightClickCounter : QObject {
    int Count = 0;
    bool eventFilter(QObject*, QEvent* Event) override
    {
        Count += Event->type() == RightClickEventType;
        return false;
    }
};

// Mouse and keys sent to a widget as the platform would deliver them.
namespace Input {
inline void Mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint pos, Qt::MouseButtons held,
                  Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, held, mods);
    QApplication::sendEvent(w, &e);
}
inline void Press(QWidget* w, Qt::MouseButton b, QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    Mouse(w, QEvent::MouseButtonPress, b, pos, b, mods);
}
inline void Move(QWidget* w, QPoint pos, Qt::MouseButtons held = Qt::LeftButton)
{
    Mouse(w, QEvent::MouseMove, Qt::NoButton, pos, held);
}
inline void Release(QWidget* w, Qt::MouseButton b, QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    Mouse(w, QEvent::MouseButtonRelease, b, pos, {}, mods);
}
inline void Click(QWidget* w, Qt::MouseButton b, QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    Press(w, b, pos, mods);
    Release(w, b, pos, mods);
}
inline void DoubleClick(QWidget* w, Qt::MouseButton b, QPoint pos)
{
    Click(w, b, pos);
    Mouse(w, QEvent::MouseButtonDblClick, b, pos, b);
    Release(w, b, pos);
}
// A drag: press at From, one move to To, release there.
inline void Drag(QWidget* w, QPoint from, QPoint to)
{
    Press(w, Qt::LeftButton, from);
    Move(w, to);
    Release(w, Qt::LeftButton, to);
}
inline void Key(QWidget* w, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}
inline void Type(QWidget* w, const QString& text)
{
    for (QChar c : text)
        Key(w, Qt::Key_A + (c.toUpper().unicode() - 'A'), QString(c));
}
} // namespace Input

// Messages the form framework showed, instead of dialogs.
struct TShownMessages {
    TShownMessages()
    {
        FormsState.Message = [this](const QString& text, const QString& caption, bool error) {
            Texts.append(text);
            Captions.append(caption);
            Errors.append(error);
        };
    }
    QStringList Texts, Captions;
    QList<bool> Errors;
};

// How well the caption, the info label and the buttons of a title form read
// on its bar, measured on a grab of the form (0: not shown).
struct TTitleInk {
    double Caption = 0, Info = 0, Buttons = 0;
};

inline TTitleInk TitleInk(TTavrTitleForm& form)
{
    const QImage shot = form.grab().toImage();
    TTavrTitleBar* bar = form.TitleBar();
    const auto onForm = [&](const QWidget* w, QRect r) { return r.translated(w->mapTo(&form, QPoint(0, 0))); };
    TTitleInk ink;
    if (QLabel* info = form.LabelInfo(); info && info->isVisible() && !info->text().isEmpty())
        ink.Info = InkContrast(shot, onForm(info, info->rect()));
    if (auto* buttons = bar->findChild<TTavrTitleButtons*>(); buttons && buttons->isVisible())
        ink.Buttons = InkContrast(shot, onForm(buttons, buttons->rect()));
    // The caption's box ends where the first thing on the bar after it begins.
    QRect caption = bar->CaptionRect();
    for (QWidget* w : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const bool emptyInfo = w == form.LabelInfo() && form.LabelInfo()->text().isEmpty();
        if (w->isVisible() && !emptyInfo && w->x() > caption.left())
            caption.setRight(std::min(caption.right(), w->x() - 1));
    }
    ink.Caption = InkContrast(shot, onForm(bar, caption));
    return ink;
}
