#pragma once
// The controls a stored form design may add: one per design kind whose class
// lives in this layer or below (data-aware inputs, the navigator and the
// grid come from the layers that own them).
class QWidget;

// A new control of design kind Tip (TDesignTip) on Parent, or nullptr for a
// kind this layer does not make. A tab sheet made on a tab control becomes
// one of its pages.
QWidget* MakeDesignControl(int Tip, QWidget* Parent);
