#pragma once
// What the lower layers ask of the framework's controls, whose classes live
// in the layers above or beside them. Each role is an interface the control
// implements, asked for with dynamic_cast: a class name in a string would
// fail silently when the class is renamed.

#include <QString>

class QObject;

// A control the step recorder names through its form rather than through
// its own parents: a grid's column title buttons, which the grid makes and
// remakes as its columns change.
class ITavrFormRecordedControl {
protected:
    ~ITavrFormRecordedControl() = default;
};

// A toolbar of a form's own buttons; its edit button is the one a refused
// edit points the user to.
class ITavrFormToolbar {
public:
    // The form's edit button ("BEdit") on it, or nullptr.
    virtual QObject* EditButton() const = 0;

protected:
    ~ITavrFormToolbar() = default;
};

// The record navigator of a data edit form: its buttons act on the record
// at once (add, edit, save, leave), so they are never followed by a choice,
// and they are the form's own rather than the buttons it lists and enables.
class ITavrRecordNavigator {
protected:
    ~ITavrRecordNavigator() = default;
};

// A radio button that keeps its own checked state rather than the one of
// QAbstractButton; a step on it is a step on its group.
class ITavrRadioButton {
public:
    virtual void SetChecked(bool Value) = 0;

protected:
    ~ITavrRadioButton() = default;
};

// A group of radio buttons drawn as one control: its items are translated
// with it, and a test script names the group, not its buttons.
class ITavrRadioGroup {
protected:
    ~ITavrRadioGroup() = default;
};

// A tab control and its pages: a form keeps both among the parents of its
// controls, and a page's caption is its tab's text.
class ITavrTabControl {
protected:
    ~ITavrTabControl() = default;
};

class ITavrTabSheet {
public:
    virtual QString Caption() const = 0;

protected:
    ~ITavrTabSheet() = default;
};

// A tree of the framework's own, which a form lists among its trees.
class ITavrTreeView {
protected:
    ~ITavrTreeView() = default;
};

// A button bound to a dataset's state (a data-aware glass, touch, nice or
// plain button): its design kind is of the data-aware family.
class ITavrDataButton {
protected:
    ~ITavrDataButton() = default;
};
