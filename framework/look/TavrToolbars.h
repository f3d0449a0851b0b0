#pragma once
// Panels that carry buttons and hear their clicks. TTavrToolbar is a rounded
// panel that every framework button on it tells, after its click, which kind
// was clicked. TTavrBtnToolbar also finds its buttons by kind (one per kind),
// so that code can enable, show, hide or mark as cancel "the save button" of
// a toolbar without knowing the component.
//
// A slot never dangles: it is cleared when its button is destroyed, whoever
// owned it, and a slot whose button goes away takes back the earlier button
// of that kind that is still registered.
#include "framework/core/ControlRoles.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrButtonKinds.h"

#include <QPointer>
#include <array>
#include <vector>

class TTavrButtonList;

class TTavrToolbar : public TPanel {
    Q_OBJECT
public:
    explicit TTavrToolbar(QWidget* AOwner = nullptr);
    // Called by every framework button whose parent is this toolbar, after
    // its click has run.
    virtual void ClickMe(int Kind);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

class TTavrBtnToolbar : public TTavrToolbar, public ITavrFormToolbar {
    Q_OBJECT
public:
    explicit TTavrBtnToolbar(QWidget* AOwner = nullptr);
    ~TTavrBtnToolbar() override;

    // The form's edit button ("BEdit"), which a refused edit points the user
    // to: the one the toolbar that builds it (the record navigator) or the
    // form hands over, else the button of the edit kind (whose name is
    // "BEdit") on the bar, on every kind of toolbar. Known by what it is
    // rather than found among the toolbar's components by its name, which
    // a renamed button would silently leave without the hint; a button of
    // another kind merely named "BEdit" is therefore not the target.
    QObject* EditButton() const override { return FEditButton ? FEditButton.data() : Button(mkEdit_Blue); }
    void SetEditButton(QObject* Button) { FEditButton = Button; }

    bool GetButtonEnabled(int Kind) const;
    void SetButtonEnabled(int Kind, bool Value);
    bool GetButtonVisible(int Kind) const;
    void SetButtonVisible(int Kind, bool Value);
    bool GetButtonIsCancel(int Kind) const;
    void SetButtonIsCancel(int Kind, bool Value);
    // The button in the slot of Kind, or nullptr.
    QWidget* Button(int Kind) const;

    // Adds every button with its Enabled, in kind order.
    void ExportButtons(TTavrButtonList& List) const;
    // Puts Button (nullptr: nobody) in the slot of Kind. With Leaving given,
    // the slot is emptied only when it holds Leaving.
    void SetChildAt(QWidget* Button, int Kind, QWidget* Leaving = nullptr);

    // A button this toolbar owns was made with Kind; it goes into that slot.
    void ComponentInserted(QWidget* Button);
    // Whether a cancel flag was set on the button (Escape presses it).
    static bool ButtonIsCancel(const QWidget* Button);

private:
    void Forget(QObject* Button);
    void Track(QWidget* Button);
    int KindOf(const QWidget* Button) const;

    std::array<QPointer<QWidget>, ButtonKindCount> FButtons;
    QPointer<QObject> FEditButton;
    // Every button ever put in a slot, oldest first, to refill a slot.
    std::vector<QPointer<QWidget>> FKnown;
};
