/*
 * Turns widgets, keys and characters into pieces of recorder script text. Paths rest on two walks:
 * ParentOf climbs the visual parents and ends at the window, while OwnerForm follows QObject
 * parents to the nearest window. Key and character text is gated by RecorderOn, object lines and
 * form names by WizOutputMemo.
 */
#include "framework/core/TavrRecorder.h"
#include "framework/core/ControlRoles.h"
#include "framework/core/TavrGlobals.h"

#include <QPlainTextEdit>
#include <QWidget>

namespace {
bool IsForm(const QObject* o)
{
    return o && o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow();
}

// The visual parent: a window has none, non-visual components have none.
QWidget* ParentOf(const QObject* o)
{
    if (!o || !o->isWidgetType())
        return nullptr;
    // A dialog may have a parent widget and still be a window; returning nullptr for it ends every
    // climb at the form itself.
    const QWidget* w = static_cast<const QWidget*>(o);
    return w->isWindow() ? nullptr : w->parentWidget();
}

// The form that owns a component: the nearest form among its owners.
QObject* OwnerForm(const QObject* o)
{
    // The search starts above the object, so a form is never its own owner.
    for (QObject* p = o ? o->parent() : nullptr; p; p = p->parent())
        if (IsForm(p))
            return p;
    return nullptr;
}

// Each test prepends, so the last one stands first: Ctrl, Shift and Alt together give "~!^".
QString ModifierPrefixes(Qt::KeyboardModifiers shift)
{
    QString prefix;
    if (shift & Qt::ControlModifier)
        prefix.prepend(QLatin1Char('^'));
    if (shift & Qt::ShiftModifier)
        prefix.prepend(QLatin1Char('!'));
    if (shift & Qt::AltModifier)
        prefix.prepend(QLatin1Char('~'));
    return prefix;
}

QString KeyScriptText(int key)
{
    switch (key) {
    case Qt::Key_Backspace: return QStringLiteral("[BS]");
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return QStringLiteral("[Tab]");
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("[Enter]");
    case Qt::Key_CapsLock: return QStringLiteral("[Caps]");
    case Qt::Key_Escape: return QStringLiteral("[Esc]");
    case Qt::Key_PageUp: return QStringLiteral("[PageUp]");
    case Qt::Key_PageDown: return QStringLiteral("[PageDown]");
    case Qt::Key_End: return QStringLiteral("[End]");
    case Qt::Key_Home: return QStringLiteral("[Home]");
    case Qt::Key_Left: return QStringLiteral("[Left]");
    case Qt::Key_Up: return QStringLiteral("[Up]");
    case Qt::Key_Right: return QStringLiteral("[Right]");
    case Qt::Key_Down: return QStringLiteral("[Down]");
    case Qt::Key_Insert: return QStringLiteral("[Ins]");
    case Qt::Key_Delete: return QStringLiteral("[Del]");
    default: break;
    }
    // Qt numbers the function keys consecutively: F5 lies 4 above F1, and adding 1 gives "[F5]". A
    // key past F10 falls through to the empty text.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F10)
        return QStringLiteral("[F%1]").arg(key - Qt::Key_F1 + 1);
    return {};
}
} // namespace

QWidget* ParentFormOf(QWidget* Control)
{
    if (!Control)
        return nullptr;
    // The direct owner is asked first, so a dialog owned by another window yields that window, not
    // itself.
    QObject* owner = Control->parent();
    if (IsForm(owner))
        return static_cast<QWidget*>(owner);
    QWidget* top = ParentOf(Control);
    if (!top)
        return nullptr;
    while (QWidget* p = ParentOf(top))
        top = p;
    return IsForm(top) ? top : nullptr;
}

QString WizObjectPath(QObject* Component)
{
    if (!Component)
        return QStringLiteral("?");
    QString chain;
    // The loop stops at the first parent that is not a form. A button directly on form Main gives
    // "Aliases.ZQE.Main", but one on a panel there gives the bare "Aliases.ZQE".
    for (QWidget* p = ParentOf(Component); p && IsForm(p); p = ParentOf(p))
        chain.prepend(QLatin1Char('.') + p->objectName());
    if (chain.toUpper() == QLatin1Char('.') + ServiceMainFormName.toUpper())
        return QStringLiteral("Aliases.TavrService") + chain;
    return QStringLiteral("Aliases.ZQE") + chain;
}

QString WizExecuteFormPrefix(QWidget* Control)
{
    QString path;
    if (dynamic_cast<const ITavrFormRecordedControl*>(Control)) {
        // A grid's column title button is named through its grid's form.
        QObject* form = OwnerForm(Control);
        // The form's own path carries no form name, so it is added here: "Aliases.ZQE" plus
        // ".Main".
        path = form ? WizObjectPath(form) + QLatin1Char('.') + form->objectName() : QStringLiteral("?");
    } else {
        QWidget* c = Control;
        // Climbs to the widget directly below the form, since WizObjectPath names a form only when
        // it is the immediate parent. A null Control stays null and ends as "?".
        while (c && ParentOf(c) && !IsForm(ParentOf(c)))
            c = ParentOf(c);
        path = WizObjectPath(c);
    }
    return QStringLiteral("  ExecuteForm(") + path + QStringLiteral(",'");
}

void WizKeyText(int Key, Qt::KeyboardModifiers Shift, QString& Line)
{
    if (!RecorderOn)
        return;
    const QString text = KeyScriptText(Key);
    // Modifiers are added only together with a key text, so a key without one leaves no stray
    // prefix in Line.
    if (!text.isEmpty())
        Line += ModifierPrefixes(Shift) + text;
}

void WizCharText(QChar Ch, Qt::KeyboardModifiers Shift, QString& Line)
{
    if (RecorderOn)
        Line += ModifierPrefixes(Shift) + Ch;
}

void WizObjectLine(QObject* Component, QStringList* List, bool LogStyle)
{
    if (!WizOutputMemo || !Component || Component->objectName().isEmpty())
        return;
    const QString name = Component->objectName();
    QString chain = QLatin1Char('.') + name + QStringLiteral(";   // ")
                  + QString::fromLatin1(Component->metaObject()->className());
    // The climb includes the window, so the form's name comes from here and not from ownerPath:
    // button Ok on panel P in an unowned form Main gives "Aliases.ZQE" and ".Main.P.Ok".
    for (QWidget* p = ParentOf(Component); p; p = ParentOf(p))
        chain.prepend(QLatin1Char('.') + p->objectName());
    // A component without an owning form is owned by the application, whose
    // path is the bare alias.
    QObject* owner = OwnerForm(Component);
    const QString ownerPath = owner ? WizObjectPath(owner) : QStringLiteral("Aliases.ZQE");
    const QString line = LogStyle
        ? QStringLiteral("Log.Message('***  ") + name + QStringLiteral(" Obj := ") + ownerPath + chain
              + QStringLiteral("***  ');")
        : QStringLiteral("      '") + name.toUpper() + QStringLiteral("' :\t Obj := ") + ownerPath + chain;
    if (List)
        List->append(line);
    else
        WizOutputMemo->appendPlainText(line);
}

QString WizFormName(QWidget* Control)
{
    if (!WizOutputMemo)
        return {};
    QWidget* form = ParentFormOf(Control);
    return form ? form->objectName() : QString();
}
