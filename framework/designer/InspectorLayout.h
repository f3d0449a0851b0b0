#pragma once
// The inspector's layout arithmetic over designed controls: the step of
// the move and size buttons, lining several controls up on a reference
// control, spacing them equally, and moving or sizing them by a step. Each
// change of a control is bracketed by Grips(control, false) and
// Grips(control, true), so the design surface hides the control's
// selection grips while it moves.
#include <QList>
#include <functional>

class QWidget;

using TGripsSwitch = std::function<void(QWidget* C, bool On)>;

// The step in pixels of the "Increment" choice 0 to 6; 1 for any other.
int IncrementStep(int ItemIndex);

// What MoveControls changes: 0 Top, 1 Left, 2 Height, 3 Width.
void MoveControls(const QList<QWidget*>& Controls, int What, int Delta, const TGripsSwitch& Grips);

// Lines every control up on Reference (whose place does not change): 1 left
// sides, 2 right sides, 3 centres across, 11 tops, 12 bottoms, 13 centres
// down. Nothing with fewer than two controls.
void AlignControls(const QList<QWidget*>& Controls, const QWidget* Reference, int Tag, const TGripsSwitch& Grips);

// Spaces the controls equally across (Horizontal) or down: the one nearest
// the start stays, the others follow it in selection order with one gap.
// Nothing with fewer than three controls.
void SpaceEqually(const QList<QWidget*>& Controls, bool Horizontal, const TGripsSwitch& Grips);
