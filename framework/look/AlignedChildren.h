#pragma once
// Lays out the aligned children of a container that is not a panel (a tab
// page) as a panel lays out its own (AlignControlsIn, over the whole
// container): when the container changes size, and when an aligned child
// moves, changes size, shows, hides or takes another Align
// (SetControlAlign). Made by the container, which owns it.
#include <QObject>

class QEvent;
class QWidget;

// An aligned child of Container moved, changed size, showed or hid: its
// container lays its aligned children out again (a panel as a tab page).
bool AlignedChildChanged(const QWidget* Container, QObject* Watched, const QEvent* Event);

class TAlignedChildren : public QObject {
    Q_OBJECT
public:
    explicit TAlignedChildren(QWidget* Container);
    void Align();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* FContainer;
    bool FAligning = false;
};
