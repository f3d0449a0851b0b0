#pragma once
// Helpers of the form tests: a form shown and exposed on the offscreen
// platform, and the states every form test starts from.
#include "framework/core/CoreState.h"
#include "framework/data/DataState.h"
#include "framework/forms/FormsState.h"
#include "framework/look/LookState.h"
#include "support/StateGuard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <functional>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Runs the event loop until the condition holds or two seconds passed.
inline bool WaitUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 2000)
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

// Mouse and keys sent to a widget as the platform would deliver them.
namespace Input {
inline void Mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint pos, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
inline void Press(QWidget* w, Qt::MouseButton b, QPoint pos) { Mouse(w, QEvent::MouseButtonPress, b, pos, b); }
inline void Move(QWidget* w, QPoint pos, Qt::MouseButtons held = Qt::LeftButton)
{
    Mouse(w, QEvent::MouseMove, Qt::NoButton, pos, held);
}
inline void Release(QWidget* w, Qt::MouseButton b, QPoint pos) { Mouse(w, QEvent::MouseButtonRelease, b, pos, {}); }
inline void Click(QWidget* w, Qt::MouseButton b, QPoint pos)
{
    Press(w, b, pos);
    Release(w, b, pos);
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

// A folder the program may read but not write while this lives: its write
// permission is taken away and, for a process running as root, the
// capability that overrides permissions is lowered for the time.
class TReadOnlyFolder {
public:
    explicit TReadOnlyFolder(const QString& path) : FPath(path)
    {
        QFile::setPermissions(FPath, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::ExeOther);
        SetOverride(false);
    }
    ~TReadOnlyFolder()
    {
        SetOverride(true);
        QFile::setPermissions(FPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                         QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }

private:
    static void SetOverride(bool on)
    {
        if (::geteuid() != 0)
            return;
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0)
            return;
        const unsigned bit = 1u << CAP_DAC_OVERRIDE;
        if (on)
            data[0].effective |= bit & data[0].permitted;
        else
            data[0].effective &= ~bit;
        ::syscall(SYS_capset, &header, data);
    }
    QString FPath;
};
