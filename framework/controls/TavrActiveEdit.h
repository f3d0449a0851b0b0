#pragma once
// The framework's one-line text input: an edit mask in the system's syntax,
// an associated label, the on-screen keyboard on a click in touch-screen
// mode (an accepted text arrives with one Enter keystroke, a cancelled one
// leaves the text as it was) and a recorder line when the focus leaves it.
#include "framework/controls/TavrControlTraits.h"

#include <QLineEdit>
#include <functional>

class TTavrActiveLabel;

// A mask in the system's syntax ("!99/99/9999;1;_": digits 0 required, 9
// optional, L/l letters, A/a letters or digits, C/c any character, "/" and
// ":" the date and time separators, "\" literal; after ";" whether literals
// are kept and the blank character) as the editor's input mask.
QString EditMaskToInputMask(const QString& EditMask);

class TTavrActiveEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString EditMask READ EditMask WRITE SetEditMask)
    Q_PROPERTY(int LabelColor READ LabelColor WRITE SetLabelColor)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)

public:
    explicit TTavrActiveEdit(QWidget* Owner);

    QString EditMask() const { return FEditMask; }
    void SetEditMask(const QString& Value);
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

    bool Selectat() const { return Design.Selectat(); }
    void SetSelectat(bool Value) { Design.SetSelectat(this, Value); }
    bool Invisible() const { return Design.Invisible(); }
    void SetInvisible(bool Value) { Design.SetInvisible(this, Value); }
    bool IsBold() const { return Design.IsBold(); }
    void SetIsBold(bool Value) { Design.SetIsBold(this, Value); }

    // The recorder line of the edit's text.
    virtual void AddWiz();
    // Normalises the font as a loaded form does.
    void Loaded();
    // A click: the keyboard in touch-screen mode, then OnClick.
    virtual void Click();

    bool Numeric = false;
    bool isAlphaKeyEditor = false;
    TTavrDesignState Design{QStringLiteral("ZQE_Edit")};
    std::function<void()> OnClick;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString FEditMask;
    TTavrAssocLabel FLabel;
};
