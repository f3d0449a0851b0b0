#pragma once
// The selection of the design surface: the current control (the surface
// itself while nothing else is) and, in multi-select mode, the selected
// controls, all children of one container. A selected control shows its
// grips through its own design state. The object inspector reads the
// selection and follows its signals; the surface changes it.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

// The design kind of a control (its Tag; 0 for none).
int DesignKindOf(const QWidget* Control);
// Shows or hides the grips of Control by its design kind; true when the
// control has a design kind.
bool SwitchSelected(bool On, QWidget* Control);
// Shows or hides the mark of a control hidden for the end user (the kinds
// that have one; the surface's labels have none).
void SetInvisibleMark(QWidget* Control, bool On);

class TDesignSelection : public QObject {
    Q_OBJECT
public:
    explicit TDesignSelection(QWidget* Surface);

    // The control being inspected; the surface when none (or it died).
    QWidget* Current() const { return FCurrent ? FCurrent.data() : FSurface.data(); }
    // The controls selected in multi-select mode, in selection order.
    QList<QWidget*> Selected() const;
    // What an edit changes: the current control in single-select mode,
    // else every selected control.
    QList<QWidget*> Targets() const;
    bool Contains(const QWidget* Control) const;
    bool Single() const;

    // The control becomes the current one and the inspector shows it.
    void Inspect(QWidget* Control);
    // The inspector rebuilds its rows for the current control.
    void Refresh() { Q_EMIT SelectionChanged(); }
    // The current control moved or was resized.
    void Moved(QWidget* Control) { Q_EMIT GeometryChanged(Control); }

    void Add(QWidget* Control);
    void Remove(QWidget* Control);
    // Every selected control's grips off, and the list emptied.
    void Clear();

    // Single-select mode on or off: on, the grips of the selected controls
    // go, the first of them (or the surface) becomes current and shows its
    // grips; off, the current control starts the list.
    void SetSingle(bool Value);
    // Multi-select mode, when single-select is on.
    void SwitchToMultiSelect();

    // Hidden controls are shown with their mark (the inspector's switch).
    bool ShowInvisible = false;

    // What the operator edited in this session, by control and design
    // column: the save keeps the control's value of an edited column
    // whatever it is, even where it equals the value the surface opened
    // with (the form's code may set that value after the stored design).
    void Touch(const QWidget* Control, int Column);
    // Runs Change, a move or resize the operator asked for on Controls:
    // the edges that changed count as edited.
    void Placing(const QList<QWidget*>& Controls, const std::function<void()>& Change);
    // The edited columns of Control, bit (column - ParentName) each.
    int Touched(const QWidget* Control) const { return FTouched.value(Control); }

Q_SIGNALS:
    void SelectionChanged();
    void GeometryChanged(QWidget* Control);
    void ModeChanged(bool Single);

private:
    QPointer<QWidget> FSurface;
    QPointer<QWidget> FCurrent;
    QList<QPointer<QWidget>> FList;
    QHash<const QWidget*, int> FTouched;
};
