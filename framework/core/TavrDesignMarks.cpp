/*
 * Creates, places and removes the small label panels that mark a control at design time, and works
 * out which edge or corner of it a screen point hits. The panels are children of the control's
 * parent, so they must be moved again by another Show call when the control moves. The references
 * are QPointers, which turn null by themselves when a panel is destroyed along with that parent.
 */
#include "framework/core/TavrDesignMarks.h"
#include "platform/Colors.h"
#include "platform/Component.h"

#include <QLabel>
#include <QRect>
#include <QWidget>

namespace {
constexpr TColor InvisibleMarkColor = 0x6FE0FD;
constexpr TColor GripColor = 0x0000FF;
constexpr int InvisibleMarkSize = 18;

// A hidden, disabled, flat panel with a single border, on the control's
// parent and in front of its siblings.
QLabel* NewMarkPanel(QWidget* control, const QString& name, TColor color, const QString& extraStyle)
{
    auto* panel = new QLabel(control->parentWidget());
    panel->hide();
    panel->setObjectName(name);
    SetComponentTag(panel, DesignMarkTag);
    panel->setEnabled(false);
    panel->setStyleSheet(QStringLiteral("QLabel { background-color: %1; border: 1px solid black; %2 }")
                             .arg(ToQColor(color).name(), extraStyle));
    panel->raise();
    return panel;
}

void FreePanel(TMarkPanel& panel)
{
    if (panel) {
        // Taken off the parent before it is deleted, so the parent no longer lists it as a child
        // while it is being destroyed.
        panel->setParent(nullptr);
        delete panel.data();
    }
    panel = nullptr;
}

// A window may have a parent widget too, but its x and y are screen coordinates, so a mark could
// not be placed from them.
bool HasParent(const QWidget* control) { return control && !control->isWindow() && control->parentWidget(); }
} // namespace

void ShowInvisibleMark(QWidget* Control, TMarkPanel& Mark)
{
    if (!HasParent(Control))
        return;
    if (!Mark) {
        Mark = NewMarkPanel(Control, Control->objectName() + QStringLiteral("PInvisible"), InvisibleMarkColor,
                            QStringLiteral("color: black; font-family: 'Segoe UI'; font-weight: bold; font-size: 13px;"));
        Mark->setText(QStringLiteral("!"));
        Mark->setAlignment(Qt::AlignCenter);
        Mark->resize(InvisibleMarkSize, InvisibleMarkSize);
    }
    Mark->move(Control->x() - 2, Control->y() - 2);
    Mark->raise();
    Mark->show();
}

void HideInvisibleMark(TMarkPanel& Mark)
{
    if (Mark)
        Mark->hide();
    FreePanel(Mark);
}

void ClearMarkPanel(TMarkPanel& Mark) { Mark = nullptr; }

void ShowSelectorMarks(QWidget* Control, TSelectArray& Grips, TMarkPanel& Mark)
{
    if (!HasParent(Control))
        return;
    if (!Grips[0]) {
        // Grips left over from an earlier, partly freed set would stay on
        // the parent as strays.
        for (TMarkPanel& g : Grips)
            FreePanel(g);
        for (int i = 0; i < int(Grips.size()); ++i) {
            Grips[i] = NewMarkPanel(Control, Control->objectName() + QStringLiteral("PSelector") + QString::number(i),
                                    GripColor, QString());
            Grips[i]->resize(2 * GripHalfSize, 2 * GripHalfSize);
        }
    }
    // Each grip is centred on its point. For a control at (100, 50) of 80 by 20, the top left grip
    // goes to (96, 46) and the bottom right one to (176, 66), whose centre is the corner (180,
    // 70).
    const int l = Control->x() - GripHalfSize, t = Control->y() - GripHalfSize;
    const int w = Control->width(), h = Control->height(), hw = w / 2, hh = h / 2;
    const QPoint places[8] = {{l, t},          {l + hw, t},     {l + w, t},     {l, t + hh},
                              {l + w, t + hh}, {l, t + h},      {l + hw, t + h}, {l + w, t + h}};
    for (int i = 0; i < int(Grips.size()); ++i) {
        Grips[i]->move(places[i]);
        Grips[i]->raise();
        Grips[i]->show();
    }
    // Raised after the grips, since it overlaps the top left one. It is not shown here, so a
    // hidden mark stays hidden.
    if (Mark) {
        Mark->move(Control->x() - 2, Control->y() - 2);
        Mark->raise();
    }
}

void HideSelectorMarks(TSelectArray& Grips)
{
    for (TMarkPanel& g : Grips)
        if (g)
            g->hide();
    for (TMarkPanel& g : Grips)
        FreePanel(g);
}

void ClearSelectorMarks(TSelectArray& Grips)
{
    for (TMarkPanel& g : Grips)
        g = nullptr;
}

int DesignNCHitTest(QWidget* Control, const QPoint& ScreenPos)
{
    if (!Control)
        return HTCAPTION;
    const QPoint origin = Control->mapToGlobal(QPoint(0, 0));
    const int x = origin.x(), y = origin.y(), w = Control->width(), h = Control->height();
    // A control 24 wide gets side zones of 8 pixels, one of 100 gets 10. Below 3 pixels the zone
    // is 0 wide and matches nothing.
    const int zw = qMin(10, w / 3), zh = qMin(10, h / 3);
    // Corners come first because the first match wins: the right edge zone reaches down over the
    // bottom right corner.
    const struct {
        QRect zone;
        int result;
    } zones[] = {
        {QRect(x, y, zw, zh), HTTOPLEFT},
        {QRect(x + w - zw, y, zw, zh), HTTOPRIGHT},
        {QRect(x, y + h - zh, zw, zh), HTBOTTOMLEFT},
        {QRect(x + w - zw, y + h - zh, zw, zh), HTBOTTOMRIGHT},
        {QRect(x + zw, y + h - zh, w - 2 * zw, zh), HTBOTTOM},
        {QRect(x + w - zw, y + zh, zw, h - zh), HTRIGHT},
        {QRect(x + zw, y, w - 2 * zw, zh), HTTOP},
        {QRect(x, y + zh, zw, h - 2 * zh), HTLEFT},
    };
    for (const auto& z : zones)
        if (z.zone.contains(ScreenPos))
            return z.result;
    return HTCAPTION;
}
