#pragma once
// The framework's pick box: an associated label, the on-screen keyboard
// instead of the list in touch-screen mode, no clicks while the run-time
// designer is active, OnCloseUp each time the list closes, WasDroppedDown
// telling whether Escape closed an open list, and a recorder line when the
// focus leaves it.
#include "framework/controls/TavrControlTraits.h"

#include <QComboBox>
#include <functional>

class TTavrActiveLabel;

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

class TTavrActiveCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(int Style READ Style WRITE SetStyle)
    Q_PROPERTY(int ItemIndex READ currentIndex WRITE setCurrentIndex)
    Q_PROPERTY(int LabelColor READ LabelColor WRITE SetLabelColor)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)

public:
    // Style: the style it starts with; a box that is never editable is
    // cheaper made so than made editable and changed.
    explicit TTavrActiveCombo(QWidget* Owner, TComboBoxStyle Style = csDropDown);

    int Style() const { return FStyle; }
    void SetStyle(int Value);
    TTavrActiveLabel* AssocLabel() const { return FLabel.Label(); }
    void SetAssocLabel(TTavrActiveLabel* Value) { FLabel.SetLabel(this, Value); }
    TColor LabelColor() const { return FLabel.LabelColor; }
    void SetLabelColor(TColor Value) { FLabel.LabelColor = Value; }
    TColor Color() const { return FieldColor(this); }
    void SetColor(TColor Value) { SetFieldColor(this, Value); }
    bool ParentColor() const { return FieldParentColor(this); }
    void SetParentColor(bool Value) { SetFieldParentColor(this, Value); }
    QString Hint() const { return toolTip(); }
    void SetHint(const QString& Value) { setToolTip(Value); }
    bool WasDroppedDown() const { return FWasDroppedDown; }

    bool Selectat() const { return Design.Selectat(); }
    void SetSelectat(bool Value) { Design.SetSelectat(this, Value); }
    bool Invisible() const { return Design.Invisible(); }
    void SetInvisible(bool Value) { Design.SetInvisible(this, Value); }
    bool IsBold() const { return Design.IsBold(); }
    void SetIsBold(bool Value) { Design.SetIsBold(this, Value); }

    void AddWiz();
    void Loaded();
    // The on-screen keyboard on the combo's text (touch-screen mode, enabled).
    void DoTouchScreen();
    // OnDropDown, unless SkipDrop.
    void DropDown();

    void showPopup() override;
    void hidePopup() override;

    bool SkipDrop = false;
    TTavrDesignState Design{QStringLiteral("ZQE_Combo")};
    std::function<void()> OnClick, OnCloseUp, OnDropDown;

protected:
    // The recorder line is written when the focus leaves the combo; the
    // data-aware combo writes it at each change instead.
    bool WizOnExit = true;

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Click();

    int FStyle = csDropDown;
    bool FWasDroppedDown = false;
    bool FDropped = false;
    TTavrAssocLabel FLabel;
};
