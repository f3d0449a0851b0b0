/*
 * Moves, sizes, aligns and spaces designed controls by plain arithmetic on their geometry. Each
 * change runs between switching a control's grips off and on, and an empty grips function is
 * skipped. Positions are relative to the parent, so aligning and spacing presume controls of one
 * parent.
 */
#include "framework/designer/InspectorLayout.h"

#include <QWidget>

namespace {
// Runs Change on C between hiding and showing its grips.
template <class F>
void Changed(QWidget* C, const TGripsSwitch& Grips, F Change)
{
    if (Grips)
        Grips(C, false);
    Change();
    if (Grips)
        Grips(C, true);
}

int Start(const QWidget* C, bool Horizontal) { return Horizontal ? C->x() : C->y(); }
int Extent(const QWidget* C, bool Horizontal) { return Horizontal ? C->width() : C->height(); }

void SetStart(QWidget* C, bool Horizontal, int Value)
{
    if (Horizontal)
        C->move(Value, C->y());
    else
        C->move(C->x(), Value);
}
} // namespace

int IncrementStep(int ItemIndex)
{
    // Choice 4 gives 20; the bounds check covers -1, a list's usual index for no choice.
    static const int steps[] = {1, 2, 5, 10, 20, 50, 100};
    return ItemIndex >= 0 && ItemIndex < int(std::size(steps)) ? steps[ItemIndex] : 1;
}

void MoveControls(const QList<QWidget*>& Controls, int What, int Delta, const TGripsSwitch& Grips)
{
    for (QWidget* c : Controls)
        Changed(c, Grips, [c, What, Delta] {
            switch (What) {
            case 0: c->move(c->x(), c->y() + Delta); break;
            case 1: c->move(c->x() + Delta, c->y()); break;
            // Sizes stop at 0: height 5 with Delta -10 asks for 0, not -5. Positions have no such
            // limit and may become negative.
            case 2: c->resize(c->width(), std::max(0, c->height() + Delta)); break;
            case 3: c->resize(std::max(0, c->width() + Delta), c->height()); break;
            default: break;
            }
        });
}

void AlignControls(const QList<QWidget*>& Controls, const QWidget* Reference, int Tag, const TGripsSwitch& Grips)
{
    if (Controls.size() < 2 || !Reference)
        return;
    // With the reference at x 100 and 50 wide, a control 20 wide goes to 130 for right sides and
    // 115 for centres. The reference itself, if listed, works out to its own place.
    const QRect r = Reference->geometry();
    for (QWidget* c : Controls)
        Changed(c, Grips, [c, r, Tag] {
            switch (Tag) {
            case 1: c->move(r.x(), c->y()); break;
            case 2: c->move(r.x() + r.width() - c->width(), c->y()); break;
            case 3: c->move(r.x() + r.width() / 2 - c->width() / 2, c->y()); break;
            case 11: c->move(c->x(), r.y()); break;
            case 12: c->move(c->x(), r.y() + r.height() - c->height()); break;
            case 13: c->move(c->x(), r.y() + r.height() / 2 - c->height() / 2); break;
            default: break;
            }
        });
}

void SpaceEqually(const QList<QWidget*>& Controls, bool Horizontal, const TGripsSwitch& Grips)
{
    if (Controls.size() < 3)
        return;
    QWidget* first = Controls.first();
    QWidget* last = Controls.first();
    int sum = 0;
    for (QWidget* c : Controls) {
        if (Start(c, Horizontal) < Start(first, Horizontal))
            first = c;
        if (Start(c, Horizontal) > Start(last, Horizontal))
            last = c;
        sum += Extent(c, Horizontal);
    }
    // Three controls 20 wide at 0, 50 and 100: span 100, less the 40 of the two before the last,
    // leaves 60, a gap of 30. Crowded controls give a negative gap and overlap.
    const int span = Start(last, Horizontal) - Start(first, Horizontal);
    // Integer division truncates towards zero, as the layout asks.
    const int gap = (span - (sum - Extent(last, Horizontal))) / int(Controls.size() - 1);
    first->raise();
    QWidget* previous = first;
    for (QWidget* c : Controls) {
        if (c == first)
            continue;
        // Measured from where the previous control now stands, so each move must be done before
        // the next is worked out.
        const int at = Start(previous, Horizontal) + Extent(previous, Horizontal) + gap;
        Changed(c, Grips, [c, Horizontal, at] { SetStart(c, Horizontal, at); });
        previous = c;
    }
}
