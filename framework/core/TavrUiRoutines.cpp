/*
 * Collects helpers that forms share: message boxes, the wait cursor, menu captions, text drawing,
 * event hooks and buttons. ShowHourGlass and RestoreCursor work as a pair through the flag in
 * CoreState, and KindButton prefers a button made by the hook there. The rest keep no state of
 * their own between calls.
 */
#include "framework/core/TavrUiRoutines.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrColorLightness.h"
#include "framework/core/TavrColors.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "platform/Component.h"
#include "platform/Exceptions.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

bool AskYesNo(const QString& Text)
{
    return TavrMessageDlg(Text, QString(), mtConfirmation, 2, mbYesNo, mbYes, 0) == mrYes;
}

void ShowErrorBox(const QString& Text) { TavrMessageDlg(Text, QString(), mtError, 2, {mbCancel}, mbCancel, 0); }

void ShowMessageAbort(const QString& Text)
{
    if (InteractiveMode)
        QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(), Text);
    Abort();
}

void ShowWaitText(const QString&) {}
void HideWaitText() {}

void ShowHourGlass()
{
    // Qt stacks override cursors; the flag keeps at most one of ours on the stack. Calls are not
    // counted, so after two calls the first RestoreCursor already ends the hour-glass.
    if (CoreState.HourGlassShown)
        return;
    QApplication::setOverrideCursor(CoreState.HourGlassCursor);
    CoreState.HourGlassShown = true;
}

void RestoreCursor()
{
    if (!CoreState.HourGlassShown)
        return;
    QApplication::restoreOverrideCursor();
    CoreState.HourGlassShown = false;
}

void AddMenuShortcutTexts(QAction* Item)
{
    if (!Item)
        return;
    if (Item->menu()) {
        AddMenuShortcutTexts(Item->menu());
        return;
    }
    const qint64 tag = ComponentTag(Item);
    // Tag 5 on "Open" gives " 5 - Open". The caption is changed in place, so a second pass over
    // the same menu would put the number in front again.
    if (tag != 0)
        Item->setText(QString::number(tag).rightJustified(2, QLatin1Char(' ')) + QStringLiteral(" - ") + Item->text());
}

void AddMenuShortcutTexts(QMenu* Menu)
{
    if (!Menu)
        return;
    for (QAction* a : Menu->actions())
        AddMenuShortcutTexts(a);
}

int DrawTextStr(QPainter* DC, const QString& Text, QRect& Rect, int Flags)
{
    if (!DC)
        return 0;
    // DT_CALCRECT is this program's own flag and is taken out before Qt sees the rest.
    const int qtFlags = Flags & ~DT_CALCRECT;
    if (Flags & DT_CALCRECT) {
        Rect = DC->boundingRect(Rect, qtFlags, Text);
        return Rect.height();
    }
    QRect drawn;
    // Rect stays as it was when drawing; the height comes from the bounds Qt reports in drawn.
    DC->drawText(Rect, qtFlags, Text, &drawn);
    return drawn.height();
}

void EmptyProc() {}

namespace {
// Runs an action when its watched object receives one type of event. The watcher is a child of
// that object, so it needs no other owner and is deleted with it; Watched must therefore not be
// null.
class TEventWatcher : public QObject {
public:
    TEventWatcher(QObject* Watched, QEvent::Type Type, std::function<void()> Action)
        : QObject(Watched), FType(Type), FAction(std::move(Action))
    {
        Watched->installEventFilter(this);
    }
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // The action runs before the watched object handles the event itself, and the base class
        // answers false, so the event still gets through.
        if (Event->type() == FType)
            FAction();
        return QObject::eventFilter(Watched, Event);
    }

private:
    QEvent::Type FType;
    std::function<void()> FAction;
};
} // namespace

void OnEvent(QObject* Watched, QEvent::Type Type, std::function<void()> Action)
{
    // Nothing replaces an earlier watcher: two calls for the same object and type run both
    // actions.
    new TEventWatcher(Watched, Type, std::move(Action));
}

QPushButton* KindButton(QWidget* Parent, int Kind, bool Glass, const QString& Caption, TColor Back)
{
    const TColor back = ThemedColor(Back);
    // An unset hook and a hook that answers null both lead to the plain push button below.
    QPushButton* b = CoreState.MakeKindButton ? CoreState.MakeKindButton(Parent, Kind, Glass) : nullptr;
    if (b) {
        b->setText(Caption);
        // The hook's button receives its surface colour as a property, while the plain one has it
        // written into its style sheet.
        b->setProperty("Color", int(back));
        return b;
    }
    b = new QPushButton(Caption, Parent);
    // Text and border colours are derived from the themed colour, not from Back as passed, so they
    // suit the surface actually shown.
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; "
                                    "border-radius: 4px; font: bold 12px 'Segoe UI'; }")
                         .arg(ToQColor(back).name(), ToQColor(ContrastTextColor(back)).name(),
                              ToQColor(DarkenColor(back, 3)).name()));
    return b;
}
