/*
 * Builds a title strip with its buttons for chart windows, and corrects unreadable text colours in
 * their input fields. A strip is made first, and its buttons are then added one by one in the
 * order they should line up.
 */
#include "framework/forms/ChartHostButtons.h"

#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <algorithm>

TPanel* MakeChartHostStrip(QWidget* Form)
{
    auto* strip = new TPanel(Form);
    strip->setObjectName(QStringLiteral("PTitlu"));
    strip->setFixedHeight(44);
    strip->SetBevelOuter(bvNone);
    strip->SetParentColor(true);
    strip->SetAlign(alTop);
    return strip;
}

TTavrGlassButton* MakeChartHostButton(TPanel* Strip, const char* Name, int Kind, const QString& Caption,
                                      const QString& Hint, bool Left)
{
    auto* b = new TTavrGlassButton(Strip, Kind);
    b->setObjectName(QString::fromLatin1(Name));
    if (!Caption.isEmpty())
        b->SetCaption(Caption);
    b->SetHint(Hint);
    // Leaves 44 pixels beside the caption and never goes below 90: a caption of 30 pixels gives
    // 90, one of 60 gives 104.
    b->setFixedWidth(std::max(90, b->fontMetrics().horizontalAdvance(Caption) + 44));
    // Right-aligned buttons line up from the right in the order they are
    // made: each new one starts left of those placed.
    int leftmost = Strip->width();
    for (QObject* c : Strip->children())
        if (auto* w = qobject_cast<QWidget*>(c); w && w != b && ControlAlign(w) == alRight)
            leftmost = std::min(leftmost, w->x());
    // With the leftmost right-aligned button at 600, a new one 90 wide goes to 509. The position
    // is set before the alignment so that it can decide the order.
    b->move(Left ? 0 : leftmost - b->width() - 1, 0);
    SetControlAlign(b, Left ? alLeft : alRight);
    return b;
}

void MakeFieldsReadable(QWidget* Root)
{
    for (QWidget* w : Root->findChildren<QWidget*>()) {
        if (!qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractSpinBox*>(w))
            continue;
        // Text turns white on a background of lightness below 128, and black otherwise.
        QPalette p = w->palette();
        for (auto [back, ink] :
             {std::pair{QPalette::Base, QPalette::Text}, std::pair{QPalette::Button, QPalette::ButtonText}})
            p.setColor(ink, p.color(back).lightness() < 128 ? Qt::white : Qt::black);
        w->setPalette(p);
    }
}
