#pragma once
// The one-line calculator strip a sizeable data edit form carries hidden
// under its title: an expression edit evaluated on every change, the live
// result, clear, backspace, equals and the four operators (one of them down:
// the operator SCAdd puts before a number the form hands over). The form
// takes CompPanel onto itself; the rest of this widget is never shown.
#include "framework/forms/TavrForms.h"

#include <QString>
#include <QWidget>

class TPanel;
class TTavrActiveEdit;
class TTavrGlassButton;
class TTavrNiceSpeedButton;

class TFrmSmartComp : public QWidget, public ITavrCalculator {
    Q_OBJECT
public:
    explicit TFrmSmartComp(QWidget* AOwner = nullptr);

    // Appends Tzi to the expression: after a digit or ")" the operator of the
    // button that is down first; a negative number in parentheses.
    void SCAdd(double Tzi) override;
    TTavrNetscapeToolbar* CalcPanel() const override { return CompPanel; }

    // Handlers of the strip's controls.
    void SCSCompChange();
    void SCompEnter();
    // Enter takes the result; a typed "," or "." becomes the decimal
    // separator. Answers whether the key was used.
    bool SCompKeyPress(QChar Key);
    void SCBClearClick();
    void SCBBackClick();
    // The result in place of the expression - never while the expression is
    // in error, whose result panel still shows the last good value.
    void SCSmartResultClick();
    void AppendText(const QString& Text);
    void SCScrollToEnd();

    // Whether the expression as it stands failed to evaluate.
    bool ExpressionError() const { return FError; }

    TTavrNetscapeToolbar* CompPanel = nullptr;
    TTavrGlassButton* BClear = nullptr;
    TPanel* Panel2 = nullptr;
    TTavrActiveEdit* SComp = nullptr;
    TTavrGlassButton* BBack = nullptr;
    TTavrGlassButton* BEgal = nullptr;
    TPanel* SmartResult = nullptr;
    TPanel* Panel1 = nullptr;
    TTavrNiceSpeedButton *BPlus = nullptr, *BMinus = nullptr, *BOri = nullptr, *BPe = nullptr;

    static constexpr int OperatorGroup = 17;
    static constexpr int ResultColor = 11127912;
    static constexpr int ErrorColor = 255;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The operator of the button that is down ("+" when none is).
    QString Operator() const;

    bool FError = false;
};
