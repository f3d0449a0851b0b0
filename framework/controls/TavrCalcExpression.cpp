/*
 * Turns typed arithmetic into a number by rewriting the text itself. CalcExpression strips blanks
 * and thousand separators and gives the rest to TCalc, which replaces each innermost parenthesis
 * by its value, then each product or quotient, until SumTerms can add what is left. TCalc writes
 * straight into the caller's Error and HadMulDiv; once Error is set the steps return 0 and the
 * loops stop, so the first failure decides the outcome. Because values travel between steps as
 * text, what ExprFloatToStr writes has to be readable by ParseNumber.
 */
#include "framework/controls/TavrCalcExpression.h"

#include "framework/data/TavrGridFilter.h"
#include "platform/FormatSettings.h"

#include <cmath>
#include <vector>

namespace {

class TCalc {
public:
    TCalc(bool& error, bool& hadMulDiv) : FError(error), FHadMulDiv(hadMulDiv) {}

    double Evaluate(QString text)
    {
        ResolveParentheses(text);
        if (FError)
            return 0;
        return EvalProducts(text);
    }

private:
    bool& FError;
    bool& FHadMulDiv;
    const QChar FDecimal = FormatSettings().DecimalSeparator;

    void Fail() { FError = true; }

    // Separators are not counted, so a number with two of them reaches ParseNumber in one piece
    // and TryStrToFloat decides.
    bool IsNumberChar(QChar c) const { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == FDecimal; }

    static bool IsOperator(QChar c)
    {
        return c == QLatin1Char('*') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('/');
    }

    // The text after a resolved part, or a failure when it is too long to
    // carry: dropping what is past the limit, as the evaluator once did,
    // gave a wrong sum without a word.
    bool Tail(const QString& text, qsizetype from, QString& tail)
    {
        // Exactly 255 characters still pass and 256 fail; tail is then left as it was.
        if (text.size() - from > CalcTailLimit) {
            Fail();
            return false;
        }
        tail = text.mid(from);
        return true;
    }

    // The first ")" and the nearest "(" before it enclose a piece without parentheses, so
    // EvalProducts needs to know nothing of them. 2*(3+(4-1)) becomes 2*(3+3), then 2*6. Each
    // round removes one pair, which ends the loop. Empty parentheses count as 0.
    void ResolveParentheses(QString& text)
    {
        for (;;) {
            const qsizetype close = text.indexOf(QLatin1Char(')'));
            if (close < 0) {
                if (text.contains(QLatin1Char('(')))
                    Fail(); // "(" without ")"
                return;
            }
            // A start position of -1 would make lastIndexOf search from the end and find a "("
            // behind the ")", as in )(, hence the test for 0.
            const qsizetype open = close > 0 ? text.lastIndexOf(QLatin1Char('('), close - 1) : -1;
            if (open < 0) {
                Fail(); // ")" without "(" before it
                return;
            }
            const double v = EvalProducts(text.mid(open + 1, close - open - 1));
            QString after;
            if (FError || !Tail(text, close + 1, after))
                return;
            // A negative value brings its own sign into the text: 10-(5-8) becomes 10--3, which
            // SumTerms reads as 13.
            text = text.left(open) + ExprFloatToStr(v) + after;
        }
    }

    // Resolves the leftmost "*" or "/" until none remains, so both rank equally: 2+12/4*3 becomes
    // 2+3*3, then 2+9, and SumTerms gives 11. The operands contain neither of the two, so the
    // calls for them go straight to SumTerms.
    double EvalProducts(QString text)
    {
        for (;;) {
            if (FError)
                return 0;
            const qsizetype mul = text.indexOf(QLatin1Char('*'));
            const qsizetype div = text.indexOf(QLatin1Char('/'));
            if (mul < 0 && div < 0)
                return SumTerms(text);
            FHadMulDiv = true;
            const qsizetype pos = mul < 0 ? div : (div < 0 ? mul : std::min(mul, div));
            QString left, right, prefix, suffix;
            if (!SplitAtOperator(pos, text, left, right, prefix, suffix))
                return 0;
            const double a = EvalProducts(left);
            const double b = EvalProducts(right);
            const double r = ApplyOperator(a, b, text[pos]);
            if (FError)
                return 0;
            text = prefix + ExprFloatToStr(r) + suffix;
        }
    }

    // Cuts text around the operator at pos: for the "/" in 2+12/4*3, left is 12, right is 4,
    // prefix is 2+ and suffix is *3. A sign before the left number stays in prefix, while one
    // after the operator belongs to right, so 2*-3 is read as 2 times -3.
    bool SplitAtOperator(qsizetype pos, const QString& text, QString& left, QString& right, QString& prefix,
                         QString& suffix)
    {
        if (pos == text.size() - 1) {
            Fail(); // operator at the end of a product term
            return false;
        }
        // All four parts stay empty here, so both operands count as 0 and the rewritten text holds
        // nothing but their result.
        if (pos == 0)
            return true;
        if (IsOperator(text[pos - 1])) {
            Fail(); // two operators in a row
            return false;
        }
        qsizetype start = pos;
        while (start > 0 && IsNumberChar(text[start - 1]))
            --start;
        left = text.mid(start, pos - start);
        prefix = text.left(start);
        qsizetype end = pos + 1;
        // Within the text, since an operator in the last place has already failed above.
        const QChar next = text[end];
        if (next == QLatin1Char('*') || next == QLatin1Char('/')) {
            Fail();
            return false;
        }
        if (next == QLatin1Char('+') || next == QLatin1Char('-'))
            ++end;
        while (end < text.size() && IsNumberChar(text[end]))
            ++end;
        right = text.mid(pos + 1, end - pos - 1);
        return Tail(text, end, suffix);
    }

    // Signed numbers one after the other, added from the right: 10-2-3 is
    // 10 + (-2 + -3), as users' totals have always been computed.
    double SumTerms(const QString& whole)
    {
        QStringView text(whole);
        if (text.isEmpty())
            return 0;
        // Only "+" or "-" can stand here, as EvalProducts has used up the other two. A lone sign
        // leaves an empty text, on which the first pass of the loop fails.
        if (IsOperator(text.back()))
            text.chop(1);
        std::vector<double> terms;
        do {
            QString number;
            qsizetype at = 0;
            const auto startsWith = [&](const char* pair) { return text.startsWith(QLatin1String(pair)); };
            if (startsWith("--") || startsWith("++")) {
                at = 2; // the signs cancel; no further sign is read
            } else if (startsWith("-+") || startsWith("+-")) {
                number = QStringLiteral("-");
                at = 2;
            } else if (!text.isEmpty() && (text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+'))) {
                number = text.front();
                at = 1;
            }
            qsizetype end = at;
            while (end < text.size() && IsNumberChar(text[end]))
                ++end;
            number += text.mid(at, end - at);
            // A character that is no digit, sign or separator leaves number empty, so the parse
            // fails and the loop cannot spin on it.
            terms.push_back(ParseNumber(number));
            if (FError)
                return 0;
            text = text.mid(end);
        } while (!text.isEmpty());
        double sum = terms.back();
        for (auto it = terms.rbegin() + 1; it != terms.rend(); ++it)
            sum = ApplyOperator(*it, sum, QLatin1Char('+'));
        return sum;
    }

    double ParseNumber(const QString& text)
    {
        double v = 0;
        if (text.isEmpty() || !TryStrToFloat(text, v)) {
            Fail(); // empty or unreadable number
            return 0;
        }
        return v;
    }

    double ApplyOperator(double a, double b, QChar op)
    {
        // EvalProducts reads both operands before it looks at FError, so a failure in either one
        // stops here.
        if (FError)
            return 0;
        switch (op.unicode()) {
        case '*': return a * b;
        case '+': return a + b;
        case '-': return a - b;
        case '/':
            if (b == 0) {
                Fail(); // division by zero
                return 0;
            }
            return a / b;
        default: Fail(); return 0;
        }
    }
};

} // namespace

double CalcExpression(const QString& Text, bool& Error, bool& HadMulDiv)
{
    HadMulDiv = false;
    if (Error)
        return 0;
    QString text;
    text.reserve(Text.size());
    const QChar thousand = FormatSettings().ThousandSeparator;
    for (QChar c : Text)
        if (c != QLatin1Char(' ') && c != thousand)
            text += c;
    // Nothing typed is the value 0, not an error.
    if (text.isEmpty())
        return 0;
    const double v = TCalc(Error, HadMulDiv).Evaluate(text);
    return Error ? 0 : v;
}

QString ExprFloatToStr(double Value) { return CalcResultText(Value); }

double RoundHalfAway(double Value)
{
    // Works on the magnitude, so -2.4 goes through 2.4 to 2 and back to -2. Comparing the fraction
    // avoids adding 0.5 first, which in doubles would lift 0.49999999999999994 to 1.
    const double s = Value < 0 ? -1 : 1;
    double whole = 0;
    const double fraction = std::modf(s * Value, &whole);
    return s * (fraction >= 0.5 ? whole + 1 : whole);
}
