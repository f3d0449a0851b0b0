/*
 * Feeds expression texts to the calculator's evaluator and compares the value and the two flags it
 * hands back. Most cases go through Check, which presets the flags so that a stale one shows. The
 * texts use the program's number formats, with a dot between thousands and a decimal comma, so 1.5
 * reads as 15 while 1,25 is a fraction. The last two tests have no fixture and create those
 * formats themselves before they need them.
 */
#include "framework/controls/ControlsStartup.h"
#include "framework/controls/TavrCalcExpression.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrGridFilter.h"
#include "framework/core/CoreState.h"
#include "framework/forms/FormsState.h"
#include "support/ProgramFormats.h"

#include <gtest/gtest.h>

namespace {

// One text and what it must give. Value is 0 for an error, and MulDiv is then not compared;
// otherwise it tells whether a multiplication or division took part.
struct TCalcCase {
    const char* Text;
    double Value;
    bool Error;
    bool MulDiv;
};

class CalcExpressionTest : public ProgramFormatsTest {
protected:
    static void Check(const TCalcCase& c)
    {
        // mulDiv starts true so that a plain sum proves it is cleared. error must start false,
        // since a flag already set gives 0 at once.
        bool error = false, mulDiv = true;
        const double v = CalcExpression(QString::fromUtf8(c.Text), error, mulDiv);
        EXPECT_EQ(error, c.Error) << c.Text;
        EXPECT_DOUBLE_EQ(v, c.Value) << c.Text;
        if (!c.Error) {
            EXPECT_EQ(mulDiv, c.MulDiv) << c.Text;
        }
    }
};

TEST_F(CalcExpressionTest, OperatorsSignsAndParentheses)
{
    // Some results are less obvious. A bracket's result goes back into the text, so 2(3) becomes
    // 23. Two signs in a row are accepted, three are not. A trailing plus or minus is ignored,
    // while a trailing * or / is an error.
    const TCalcCase cases[] = {
        {"2+3*4", 14, false, true},
        {"2*3+4*5", 26, false, true},
        {"8/2/2", 2, false, true},
        {"2*3*4", 24, false, true},
        {"-2*-3", 6, false, true},
        {"2*-3+1", -5, false, true},
        {"1-2*-3", 7, false, true},
        {"2--3", 5, false, false},
        {"2-+3", -1, false, false},
        {"2+-3", -1, false, false},
        {"2---3", 0, true, false},
        {"(1+2)*3", 9, false, true},
        {"((2))", 2, false, false},
        {"2(3)", 23, false, false},
        {"()", 0, false, false},
        {"1/3", 0.3333333333, false, true},
        {"2+3", 5, false, false},
        {"10/0", 0, true, true},
        {"/2", 0, true, true},
        {"*2", 0, false, true},
        {"2+", 2, false, false},
        {"2-", 2, false, false},
        {"2*", 0, true, true},
        {"2**3", 0, true, true},
        {"2+*3", 0, true, true},
        {"2*+3", 6, false, true},
        {"(", 0, true, false},
        {")", 0, true, false},
        {"(1+2", 0, true, false},
        {"1+2)", 0, true, false},
        {"1.000,5", 1000.5, false, false},
        {"1.5", 15, false, false},
        {"1,5,5", 0, true, false},
        {"2 * 3", 6, false, true},
        {"", 0, false, false},
        {"   ", 0, false, false},
        {"a", 0, true, false},
        {"2a", 0, true, false},
        {"10-2-3", 5, false, false},
        {"(100-15)/4", 21.25, false, true},
        {"-(2+3)", -5, false, false},
        {"+", 0, true, false},
        {"2*(3+(4-1))", 12, false, true},
        {"1,25*4", 5, false, true},
    };
    for (const TCalcCase& c : cases)
        Check(c);
}

TEST_F(CalcExpressionTest, IntermediateValuesKeepTenDecimals)
{
    // 1/3 goes back into the text as 0,3333333333 before it is multiplied.
    Check({"1/3*3", 0.9999999999, false, true});
    // Brackets do not save the lost digits: 0,3333333333 times 3 is still 0,9999999999.
    Check({"(1/3)*3", 0.9999999999, false, true});
}

TEST_F(CalcExpressionTest, AnErrorAlreadySetGivesZero)
{
    bool error = true, mulDiv = true;
    // The text is valid and would give 6, so the 0 comes from the flag alone; mulDiv is reset as
    // well.
    EXPECT_EQ(CalcExpression(QStringLiteral("2*3"), error, mulDiv), 0);
    EXPECT_TRUE(error);
    EXPECT_FALSE(mulDiv);
}

TEST_F(CalcExpressionTest, TextPastTheLimitIsAnErrorNotDropped)
{
    // 255 characters after the resolved product are carried; one more is refused
    // rather than cut off (which used to give a wrong sum without a word).
    const QString tail = QStringLiteral("+1").repeated(127) + QStringLiteral("+");
    // 127 pairs of two characters and one more plus make exactly the limit.
    ASSERT_EQ(tail.size(), 255);
    // 6 plus 127 ones is 133; the last plus has no operand and is ignored. The qPrintable buffer
    // lives until the end of this statement, long enough for Check.
    Check({qPrintable(QStringLiteral("2*3") + tail), 6 + 127, false, true});
    // One more digit makes the tail 256 characters.
    Check({qPrintable(QStringLiteral("2*3") + tail + QLatin1Char('1')), 0, true, true});
    // The limit also holds for the text after a resolved bracket.
    Check({qPrintable(QStringLiteral("(2)") + tail + QLatin1Char('1')), 0, true, false});
    // Sums alone have no tail to carry, whatever their length.
    Check({qPrintable(QStringLiteral("1") + QStringLiteral("+1").repeated(5000)), 5001, false, false});
}

TEST_F(CalcExpressionTest, DeepNestingAndLongProductsDoNotExhaustTheStack)
{
    Check({qPrintable(QStringLiteral("(").repeated(100) + QLatin1Char('7') + QStringLiteral(")").repeated(100)), 7,
           false, false});
    // Each product by 1 leaves 5 at the end. The whole text is 241 characters, so the tail limit
    // is not what is tested here.
    Check({qPrintable(QStringLiteral("1*").repeated(120) + QLatin1Char('5')), 5, false, true});
}

TEST_F(CalcExpressionTest, OverflowIsAnError)
{
    const QString big = QStringLiteral("9").repeated(300);
    // The factors are near 1e300 and fit a double, but their product near 1e600 is above its
    // maximum of about 1.8e308.
    Check({qPrintable(big + QLatin1Char('*') + big), 0, true, true});
}

TEST(CalcExpression, RoundHalfAwayAndResultText)
{
    // Halves move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, while 2.4999 stays
    // below the half and gives 2.
    struct {
        double Value, Rounded;
    } const cases[] = {{2.5, 3}, {-2.5, -3}, {2.4999, 2}, {-0.5, -1}, {0, 0}, {7, 7}, {-7.6, -8}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfAway(c.Value), c.Rounded) << c.Value;
    TProgramFormats formats;
    EXPECT_EQ(ExprFloatToStr(3), QStringLiteral("3"));
    EXPECT_EQ(ExprFloatToStr(-1.0 / 3), QStringLiteral("-0,3333333333"));
}

TEST(CalcExpression, StartUpMakesItTheDataLayersEvaluator)
{
    TStateGuard state{DataState, CoreState, FormsState};
    TProgramFormats formats;
    bool error = false, mulDiv = false;
    EvaluateExpression(QStringLiteral("2*3"), error, mulDiv);
    EXPECT_TRUE(error); // nothing installed yet
    InitControlsUnit();
    // error is still true from the call above. Getting 6 shows that EvaluateExpression does not
    // pass the old flag on, as CalcExpression would answer 0 for it.
    EXPECT_EQ(EvaluateExpression(QStringLiteral("2*3"), error, mulDiv), 6);
    EXPECT_FALSE(error);
    EXPECT_TRUE(mulDiv);
}

} // namespace
