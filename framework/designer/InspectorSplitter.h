#pragma once
// The bar under the inspector's control list: dragging it gives the list
// more or less of the page's height. Neither the list nor the part below it
// is ever squeezed under its smallest useful height, also when the page
// itself gets smaller or a stored height no longer fits.
#include "framework/look/Panel.h"

class TInspectorSplitter : public TPanel {
    Q_OBJECT
public:
    // Above stands on the same panel as the bar, aligned to the top; Below
    // is the part that takes the rest of the panel's height.
    TInspectorSplitter(QWidget* Parent, QWidget* Above, QWidget* Below, int MinAbove, int MinBelow);

    // Gives Above the height asked for, as far as both parts stay usable.
    void SetAboveHeight(int Height);
    // Shrinks Above when Below has fallen under its smallest height.
    void Fit();

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The height Above and Below share.
    int Room() const;
    QWidget* FAbove;
    QWidget* FBelow;
    int FMinAbove, FMinBelow;
    // Where the press fell inside the bar, kept while it is dragged.
    int FGrip = 0;
    bool FFitQueued = false;
};
