/*
 * Finds the main window behind a search form, whether the form sits inside it or floats as a
 * window owned by it. The other functions build on that distinction, and the floating switch is
 * cached in FormsState.
 */
#include "framework/forms/TavrSearchHost.h"

#include "framework/core/TavrIniFiles.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrWindows.h"
#include "platform/StrUtils.h"

namespace {

// The window a form of its own belongs to (Qt keeps it as its parent).
TTavrMainWnd* OwnerMainWnd(const QWidget* Form)
{
    return Form->isWindow() ? qobject_cast<TTavrMainWnd*>(Form->parentWidget()) : nullptr;
}

} // namespace

bool IsViewTopLevel()
{
    // Once filled, the cached value is used without reading the file again.
    if (!FormsState.ViewTopLevel)
        FormsState.ViewTopLevel = StrToBoolDef(
            ReadExeIni(QStringLiteral("NewDesign"), QStringLiteral("ViewTopLevel"), QStringLiteral("Defaults.Ini"))
                .trimmed(),
            true);
    return *FormsState.ViewTopLevel;
}

TTavrMainWnd* GetHostMainWnd(const QWidget* Form)
{
    if (!Form)
        return nullptr;
    return Form->isWindow() ? OwnerMainWnd(Form) : qobject_cast<TTavrMainWnd*>(Form->parentWidget());
}

QPoint GetHostOrigin(const QWidget* Form)
{
    // A form placed inside the main window gets (0, 0), since OwnerMainWnd accepts windows only.
    TTavrMainWnd* host = Form ? OwnerMainWnd(Form) : nullptr;
    return host ? host->mapToGlobal(host->contentsRect().topLeft()) : QPoint(0, 0);
}

void LeaveHostMainWnd(QWidget* Form)
{
    TTavrMainWnd* host = GetHostMainWnd(Form);
    if (!host)
        return;
    host->RemoveChild(Form);
    // Counted after the removal, so the last form to leave finds zero.
    if (host->ChildCount() <= 0)
        FormsState.CurrentExtSearchForm = nullptr;
}
