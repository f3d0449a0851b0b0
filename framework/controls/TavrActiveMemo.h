#pragma once
// The framework's multi-line text input: an associated label, the on-screen
// keyboard on a click in touch-screen mode (the memo is highlighted while it
// is open), a vertical scroll bar only when the lines do not fit, and a
// recorder line when the focus leaves it unless FaraAddWiz.
#include "framework/controls/TavrControlTraits.h"
#include "framework/look/MemoScrollStyle.h"

#include <QPlainTextEdit>
#include <functional>

class TTavrActiveLabel;

class TTavrActiveMemo : public QPlainTextEdit, public ITavrScrollStyled {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int LabelColor READ LabelColor WRITE SetLabelColor)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)

public:
    explicit TTavrActiveMemo(QWidget* Owner);

    QString Text() const { return toPlainText(); }
    void SetText(const QString& Value) { setPlainText(Value); }
    // A stored caption; setting it sets the text too.
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    // With a vertical bar (ssVertical, ssBoth) the bar shows only while the
    // lines do not fit; the others leave the bars as they are.
    TScrollStyle ScrollBars() const override { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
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

    virtual void AddWiz();
    void Loaded();
    virtual void Click();

    bool FaraAddWiz = false;
    TTavrDesignState Design{QStringLiteral("ZQE_Memo")};
    std::function<void()> OnClick;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString FCaption;
    TTavrAssocLabel FLabel;
    TScrollStyle FScrollBars = TScrollStyle::ssNone;
};
