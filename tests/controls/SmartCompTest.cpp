// The calculator strip: numbers handed over by the form, the live result,
// the decimal key and Enter, which never puts a stale result in place of an
// expression in error.
#include "ControlsTestSupport.h"
#include "framework/controls/ControlsStartup.h"
#include "framework/controls/SmartComp.h"
#include "framework/controls/TavrActiveEdit.h"
#include "framework/core/TavrHolder.h"
#include "framework/data/DataState.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/FormsState.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrNetscapeToolbar.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrSpeedButton.h"
#include "support/ProgramFormats.h"
#include "support/TestSupport.h"

namespace {

// Drives a calculator strip through its expression edit, its operator buttons and its result
// label, then reads back text and colours. A change of the text reworks the result at once; Enter
// or a click on the result then copies the result into the text, unless the text is in error.
// Numbers come in through SCAdd, which takes the operator from the button that is down, so a test
// presses the button first. The last test lets an edit form make its own strip and pass the
// numbers on.
class SmartCompTest : public ::testing::Test {
protected:
    SmartCompTest() { InitControlsUnit(); }

    QString Expr() const { return Calc.SComp->text(); }
    QString Result() const { return Calc.SmartResult->Caption(); }
    void SetExpr(const QString& Text) { Calc.SComp->setText(Text); }

    // Members are destroyed in reverse order, so the strip goes first and the guarded state last.
    // All of them are built before the constructor's body calls InitControlsUnit.
    TStateGuard State{CoreState, DataState, LookState, FormsState, ControlsState};
    TProgramFormats Formats;
    TFrmSmartComp Calc;
};

TEST_F(SmartCompTest, SCAddPutsTheOperatorOnlyAfterAnOperand)
{
    // An operator goes in only when the text ends in an operand, such as "12" or "(2+1)"; after
    // nothing, "12*" or "(" the number stands alone. A negative number brings its own brackets, so
    // "(" and -1 give "((-1)". The decimal sign is a comma and no thousands separator is written.
    const struct {
        const char* Before;
        TTavrNiceSpeedButton* TFrmSmartComp::*Down;
        double Number;
        const char* After;
    } cases[] = {
        {"12", &TFrmSmartComp::BMinus, 5, "12-5"},     {"12", &TFrmSmartComp::BPlus, -3, "12+(-3)"},
        {"(2+1)", &TFrmSmartComp::BOri, 4, "(2+1)*4"}, {"9", &TFrmSmartComp::BPe, 2.5, "9/2,5"},
        {"", &TFrmSmartComp::BMinus, 7, "7"},          {"12*", &TFrmSmartComp::BPlus, 3, "12*3"},
        {"(", &TFrmSmartComp::BPlus, -1, "((-1)"},     {"1", &TFrmSmartComp::BPlus, 1234.5, "1+1234,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Before);
        SetExpr(QString::fromUtf8(c.Before));
        (Calc.*c.Down)->SetDown(true);
        Calc.SCAdd(c.Number);
        EXPECT_EQ(Expr(), QString::fromUtf8(c.After));
        EXPECT_EQ(Calc.SComp->cursorPosition(), Expr().size());
    }
}

TEST_F(SmartCompTest, OneOperatorIsDownAndPlusStartsDown)
{
    EXPECT_TRUE(Calc.BPlus->Down());
    Calc.BPe->SetDown(true);
    // The operator buttons share one group, so pressing one releases the other. The table above
    // relies on this to go from row to row without a reset.
    EXPECT_FALSE(Calc.BPlus->Down());
    EXPECT_EQ(Calc.BPe->GroupIndex(), TFrmSmartComp::OperatorGroup);
}

TEST_F(SmartCompTest, TheFirstNumberReplacesThePlaceholder)
{
    // The placeholder does not count as an operand: plus is down, yet the text becomes "4" and not
    // "+4".
    ASSERT_EQ(Expr(), QStringLiteral("VorizIruredir"));
    Calc.SCAdd(4);
    EXPECT_EQ(Expr(), QStringLiteral("4"));
    EXPECT_TRUE(Calc.SComp->font().bold());
}

TEST_F(SmartCompTest, TheResultFollowsTheExpressionAndKeepsTheLastGoodOne)
{
    // The dot groups thousands and the comma marks decimals: 1000,5 * 2 = 2001.
    SetExpr(QStringLiteral("1.000,5*2"));
    EXPECT_EQ(Result(), QStringLiteral("2001"));
    EXPECT_EQ(Calc.SmartResult->Color(), TFrmSmartComp::ResultColor);
    SetExpr(QStringLiteral("(2001")); // unbalanced
    EXPECT_TRUE(Calc.ExpressionError());
    // The label keeps the number from the expression before, so its colour is what tells the user
    // that the text is in error.
    EXPECT_EQ(Result(), QStringLiteral("2001"));
    EXPECT_EQ(Calc.SmartResult->Color(), TFrmSmartComp::ErrorColor);
    SetExpr(QStringLiteral("1/3"));
    EXPECT_EQ(Result(), QStringLiteral("0,3333333333"));
}

TEST_F(SmartCompTest, EnterTakesTheResultButNeverAStaleOne)
{
    Calc.SComp->setFocus();
    SetExpr(QStringLiteral("12+3*2"));
    Input::Key(Calc.SComp, Qt::Key_Return, {}, QStringLiteral("\r"));
    // Multiplication binds first: 12 + 6 = 18, where working from left to right would give 30.
    EXPECT_EQ(Expr(), QStringLiteral("18"));

    SetExpr(QStringLiteral("18*(2"));
    // Makes sure an old result is on show, so that Enter and the click below have something stale
    // to refuse.
    ASSERT_EQ(Result(), QStringLiteral("18"));
    Input::Key(Calc.SComp, Qt::Key_Return, {}, QStringLiteral("\r"));
    EXPECT_EQ(Expr(), QStringLiteral("18*(2")); // the user's text stays
    Calc.SCSmartResultClick();
    EXPECT_EQ(Expr(), QStringLiteral("18*(2"));
}

TEST_F(SmartCompTest, KeysAndButtonsEditTheExpression)
{
    SetExpr(QStringLiteral("3"));
    Calc.SComp->end(false);
    // Both strokes carry the same key code and differ only in their text; each must come out as a
    // comma. A second comma in a number is not held back while typing.
    for (const char* key : {".", ","})
        Input::Key(Calc.SComp, Qt::Key_Period, {}, QString::fromLatin1(key));
    EXPECT_EQ(Expr(), QStringLiteral("3,,"));
    Calc.BBack->Click();
    EXPECT_EQ(Expr(), QStringLiteral("3,"));
    // A double click writes the operator itself, without waiting for a number, and does so even
    // after a trailing comma.
    Input::Mouse(Calc.BOri, QEvent::MouseButtonDblClick, Qt::LeftButton);
    EXPECT_EQ(Expr(), QStringLiteral("3,*"));
    Calc.BClear->Click();
    EXPECT_EQ(Expr(), QString());
}

TEST_F(SmartCompTest, ASizeableEditFormGetsTheStripAndHandsItNumbers)
{
    TempExeFolder exe;
    ConfigFolderPrefix = exe.Path() + QLatin1Char('/');
    ImageSource = std::make_unique<TTavrImageSource>(); // the buttons' pictures
    TTavrDBEditForm form;
    form.setObjectName(QStringLiteral("FrmPret"));
    form.DynamicWidth = true;
    form.resize(600, 300);
    form.show();
    QApplication::processEvents();
    // The form holds its strip under a more general type. The check for null stops the test before
    // the pointer is used.
    auto* calc = dynamic_cast<TFrmSmartComp*>(form.SComp);
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->CompPanel->parentWidget(), &form);
    calc->BMinus->SetDown(true);
    // The first number replaces the placeholder, so the minus is left out; the second follows an
    // operand and gets it: 100 - (-2,5) = 102,5.
    form.AddOperand(100);
    form.AddOperand(-2.5);
    EXPECT_EQ(calc->SComp->text(), QStringLiteral("100-(-2,5)"));
    EXPECT_EQ(calc->SmartResult->Caption(), QStringLiteral("102,5"));
    calc->CompPanel->SetHidden(false);
    QApplication::processEvents();
    ASSERT_TRUE(form.grab().save(ArtifactFile(QStringLiteral("edit_form_calculator.png"))));
    form.close();
}

} // namespace
