#include "framework/search/TavrSearchLayout.h"

#include <QtGlobal>
#include <cmath>

QRect PlaceBesideControl(QPoint origin, QSize control, QSize form, QSize screen, int ppi)
{
    const int bottom = origin.y() + control.height();
    const int usableHeight = screen.height() - int(std::lround(28.0 * ppi / 96));
    const int usableWidth = screen.width() - int(std::lround(5.0 * ppi / 96));
    int top = bottom, height = form.height();
    if (bottom + height > usableHeight) {
        if (origin.y() - height >= 1)
            top = origin.y() - height;
        else {
            height = qMax(origin.y(), usableHeight - bottom);
            top = usableHeight - bottom > origin.y() ? bottom : 0;
        }
    }
    int left = origin.x(), width = form.width();
    if (origin.x() + width > usableWidth) {
        const int right = origin.x() + control.width();
        if (right - width >= 1)
            left = right - width;
        else {
            width = qMax(right, usableWidth - origin.x());
            left = right >= usableWidth - origin.x() ? 0 : origin.x();
        }
    }
    return QRect(left, top, width, height);
}

int InfoPanelHeight(int stored, int current, int bodyHeight, int filterHeight)
{
    if (stored <= 0)
        return current;
    // A stored height from a larger form never pushes the list out of sight,
    // and the panel keeps its minimum on a form too small for the rule.
    return qMax(70, qMin(stored, bodyHeight - filterHeight - 100));
}
