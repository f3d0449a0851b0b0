/*
 * Keeps a calculator strip in which the text of one edit is the whole state: typing, the buttons
 * and numbers handed in through SCAdd all change that text, and its change signal evaluates it and
 * refreshes the result panel. Taking the result writes it back into the edit, so a calculation can
 * continue from it. The edit starts with a filler text that must go before real input, which
 * happens on focus or in SCAdd. An error flag set by the last evaluation decides whether the
 * result may be taken.
 */
#include "framework/controls/SmartComp.h"

#include "framework/controls/TavrActiveEdit.h"
#include "framework/data/TavrGridFilter.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrNetscapeToolbar.h"
#include "framework/look/TavrSpeedButton.h"
#include "platform/ControlColors.h"
#include "platform/FormatSettings.h"
#include "platform/GuardedConnect.h"

#include <QKeyEvent>

namespace {
const QString Placeholder = QStringLiteral("VorizIruredir");

TTavrGlassButton* KindButton(QWidget* Parent, const char* Name, int Kind, TAlign Align)
{
    auto* b = new TTavrGlassButton(Parent, Kind);
    b->setObjectName(QLatin1String(Name));
    b->SetCaptionVisible(false);
    b->setFixedWidth(29);
    SetControlAlign(b, Align);
    return b;
}
} // namespace

TFrmSmartComp::TFrmSmartComp(QWidget* AOwner) : QWidget(AOwner)
{
    setObjectName(QStringLiteral("FrmSmartComp"));
    setWindowTitle(Placeholder);
    resize(1029, 58);
    QFont f = font();
    f.setPointSize(8);
    f.setBold(true);
    setFont(f);

    CompPanel = new TTavrNetscapeToolbar(this);
    CompPanel->setObjectName(QStringLiteral("CompPanel"));
    CompPanel->setGeometry(0, 0, width(), 29);
    BClear = KindButton(CompPanel, "BClear", mkCalcClear, alLeft);

    Panel1 = new TPanel(CompPanel);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(93);
    Panel1->SetBevelOuter(bvNone);
    SetControlAlign(Panel1, alRight);
    // Each row gives the member to fill and the operator text. That text is stored as a property
    // on the button, where both the double click and Operator() read it back.
    const struct {
        TTavrNiceSpeedButton** Button;
        const char* Name;
        int Kind;
        const char* Operator;
    } operators[] = {{&BPlus, "BPlus", mkCalcPlus, "+"},
                     {&BMinus, "BMinus", mkCalcMinus, "-"},
                     {&BOri, "BOri", mkCalcInmultire, "*"},
                     {&BPe, "BPe", mkCalcImpartire, "/"}};
    // Four buttons of 23 pixels start at 0, 23, 46 and 69 and end at 92, inside the panel's 93.
    int left = 0;
    for (const auto& op : operators) {
        auto* b = new TTavrNiceSpeedButton(Panel1);
        b->setObjectName(QLatin1String(op.Name));
        b->SetKind(op.Kind);
        b->SetGroupIndex(OperatorGroup);
        b->setGeometry(left, 0, 23, 29);
        b->setProperty("Operator", QLatin1String(op.Operator));
        // A double click appends the operator.
        b->installEventFilter(this);
        *op.Button = b;
        left += 23;
    }
    BPlus->SetDown(true);

    Panel2 = new TPanel(CompPanel);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->SetBevelOuter(bvNone);
    SetControlAlign(Panel2, alClient);
    SmartResult = new TPanel(Panel2);
    SmartResult->setObjectName(QStringLiteral("SmartResult"));
    SmartResult->setFixedWidth(158);
    SmartResult->SetCaption(QStringLiteral("0"));
    SetControlAlign(SmartResult, alRight);
    BEgal = KindButton(Panel2, "BEgal", mkCalcEgal, alRight);
    BBack = KindButton(Panel2, "BBack", mkCalcBackspace, alRight);
    SComp = new TTavrActiveEdit(Panel2);
    SComp->setObjectName(QStringLiteral("SComp"));
    SComp->setFrame(false);
    SComp->SetColor(clDkGray);
    SetControlFontColor(SComp, clWhite);
    SComp->setText(Placeholder);
    SetControlAlign(SComp, alClient);
    SComp->installEventFilter(this);

    // Connected only after the filler text is set, so that text is not evaluated and the panel
    // keeps its initial 0.
    ConnectGuarded(SComp, &QLineEdit::textChanged, this, [this] { SCSCompChange(); });
    BClear->OnClick = [this](QObject*) { SCBClearClick(); };
    BBack->OnClick = [this](QObject*) { SCBBackClick(); };
    BEgal->OnClick = [this](QObject*) { SCSmartResultClick(); };
    SmartResult->installEventFilter(this);
}

// Besides the edit, the filter sits on the result panel and the four operator buttons, so a double
// click not on the panel comes from a button that carries the Operator property. Returning true
// keeps a handled key from also reaching the edit.
bool TFrmSmartComp::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == SComp) {
        if (Event->type() == QEvent::FocusIn)
            SCompEnter();
        else if (Event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(Event)->text();
            if (text.size() == 1 && SCompKeyPress(text[0]))
                return true;
        }
    } else if (Event->type() == QEvent::MouseButtonDblClick) {
        if (Watched == SmartResult)
            SCSmartResultClick();
        else
            AppendText(Watched->property("Operator").toString());
    }
    return QWidget::eventFilter(Watched, Event);
}

void TFrmSmartComp::SCSCompChange()
{
    bool hadMulDiv = false;
    // Cleared before each evaluation, which reports failure through this reference. On failure the
    // caption keeps the last good value and only the colour changes.
    FError = false;
    const double value = EvaluateExpression(SComp->text(), FError, hadMulDiv);
    if (!FError)
        SmartResult->SetCaption(CalcResultText(value));
    SmartResult->SetColor(FError ? ErrorColor : ResultColor);
}

void TFrmSmartComp::SCompEnter()
{
    if (SComp->text() != Placeholder)
        return;
    SComp->clear();
    // Bold in the edit's own light text: black would not read on its grey.
    QFont f = SComp->font();
    f.setBold(true);
    SComp->setFont(f);
}

bool TFrmSmartComp::SCompKeyPress(QChar Key)
{
    if (Key == QLatin1Char('\r') || Key == QLatin1Char('\n')) {
        BEgal->Click();
        SCScrollToEnd();
        return true;
    }
    // Either key gives the decimal separator in force, so with a comma set, typing 2.5 enters 2,5.
    if (Key == QLatin1Char(',') || Key == QLatin1Char('.')) {
        SComp->insert(FormatSettings().DecimalSeparator);
        return true;
    }
    return false;
}

void TFrmSmartComp::SCBClearClick() { SComp->clear(); }

void TFrmSmartComp::SCBBackClick()
{
    QString text = SComp->text();
    // Drops the last character wherever the cursor stands: 12+3 becomes 12+. An empty text stays
    // empty.
    text.chop(1);
    SComp->setText(text);
    SCScrollToEnd();
}

void TFrmSmartComp::SCSmartResultClick()
{
    // Taking the result puts the shown result in place of the expression;
    // while the expression holds an error the shown result is the last good
    // one, of an expression the operator has since changed, so it would
    // replace what was typed by a value it no longer means: nothing is taken
    // until the expression reads again.
    if (FError)
        return;
    // Grouping marks are taken out so the edit gets a plain number: with a comma as the thousand
    // separator, 1,234.5 goes in as 1234.5.
    SComp->setText(SmartResult->Caption().remove(FormatSettings().ThousandSeparator));
}

void TFrmSmartComp::AppendText(const QString& Text)
{
    SComp->setText(SComp->text() + Text);
    SCScrollToEnd();
}

void TFrmSmartComp::SCScrollToEnd() { SComp->setCursorPosition(int(SComp->text().size())); }

QString TFrmSmartComp::Operator() const
{
    for (const TTavrNiceSpeedButton* b : {BPlus, BMinus, BOri, BPe})
        if (b->Down())
            return b->property("Operator").toString();
    return QStringLiteral("+");
}

// Appends a number from outside to the expression. The filler text is removed first, as the edit
// may never have had the focus.
void TFrmSmartComp::SCAdd(double Tzi)
{
    SCompEnter();
    QString number = FloatToStr(Tzi);
    // Brackets keep the sign apart from the operator before it: 5 followed by -3 under
    // multiplication gives 5*(-3).
    if (Tzi < 0)
        number = QLatin1Char('(') + number + QLatin1Char(')');
    const QString text = SComp->text();
    // An operator is put in only after a finished operand. With plus down, adding 5 turns 12 into
    // 12+5, but 12* into 12*5 and an empty text into 5.
    const bool afterOperand = !text.isEmpty() && (text.back().isDigit() || text.back() == QLatin1Char(')'));
    SComp->setText(text + (afterOperand ? Operator() + number : number));
    SCScrollToEnd();
}
