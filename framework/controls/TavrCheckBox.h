#pragma once
// The framework's check box, drawn by itself: a rounded glyph, the caption's
// accelerator letter in its own colour and a readable disabled colour.
// OnChanging may veto every change the user makes; AfterChange follows every
// user toggle (also a vetoed one) and each toggle leaves a recorder line.
// A change made by program fires OnClick but never AfterChange.
#include "framework/controls/TavrControlTraits.h"
#include "framework/data/TavrAccelObj.h"

#include <QAbstractButton>
#include <functional>

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// The disabled caption colour: in the Dark theme 55 % of the way from the
// back colour to the font colour, else Fallback.
TColor DisabledTextColor(TColor Back, TColor Font, TColor Fallback);

class TTavrCustomCheckBox : public QAbstractButton, public ITavrTemplateControl {
    Q_OBJECT
    Q_PROPERTY(int State READ State WRITE SetState)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(bool AllowGrayed MEMBER AllowGrayed)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(int Alignment READ Alignment WRITE SetAlignment)

public:
    using TChanging = std::function<void(TCheckBoxState OldState, TCheckBoxState NewState, bool& AllowChange)>;

    explicit TTavrCustomCheckBox(QWidget* Owner);

    int State() const { return FState; }
    void SetState(int Value);
    bool Checked() const { return FState == cbChecked; }
    void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    // Qt::AlignRight: caption right of the box (the default); Qt::AlignLeft: left of it.
    int Alignment() const { return FAlignment; }
    void SetAlignment(int Value);

    bool Selectat() const { return Design.Selectat(); }
    void SetSelectat(bool Value) { Design.SetSelectat(this, Value); }
    bool Invisible() const { return Design.Invisible(); }
    void SetInvisible(bool Value) { Design.SetInvisible(this, Value); }
    bool IsBold() const { return Design.IsBold(); }
    void SetIsBold(bool Value) { Design.SetIsBold(this, Value); }

    // A field template's step: "1" ticked, "0" otherwise.
    recType TemplateKind() const override { return recCheckbox; }
    QString TemplateValue() const override { return Checked() ? QStringLiteral("1") : QStringLiteral("0"); }

    // One step of the cycle unchecked, (grayed,) checked, unchecked.
    virtual void Toggle();
    void AddWiz();
    void Loaded();

    bool AllowGrayed = false;
    TTavrDesignState Design{QStringLiteral("ZQE_CheckBox")};
    TChanging OnChanging;
    std::function<void()> OnClick, AfterChange;

    QSize sizeHint() const override { return {97, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UserClicked();

    TCheckBoxState FState = cbUnchecked;
    bool FDoNotGenerateOnClick = false;
    bool FTransparent = false;
    int FAlignment = Qt::AlignRight;
    TColor FDisableColor = -1;
};

using TTavrActiveCheckBox = TTavrCustomCheckBox;
