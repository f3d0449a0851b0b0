#include "platform/dataset/FilterExpression.h"

#include "platform/FormatSettings.h"
#include "platform/StrUtils.h"
#include "platform/dataset/Values.h"

#include <QDateTime>
#include <cmath>
#include <limits>
#include <vector>

// --- syntax tree ---------------------------------------------------------------------

enum class TOp {
    Literal, Field, Function,
    Or, And, Not,
    Eq, Ne, Lt, Le, Gt, Ge,
    Like, NotLike, Between, NotBetween, IsNull, IsNotNull, In, NotIn,
    Concat, Add, Sub, Mul, Div, Neg
};

struct TFilterExpression::TNode {
    TOp Op = TOp::Literal;
    QVariant Value;     // literal
    QString Name;       // field or function name (upper case for functions); a number as written
    int FieldIndex = -1;
    std::vector<std::unique_ptr<TNode>> Args;
};

using TNode = TFilterExpression::TNode;

namespace {

constexpr int kMaxDepth = 200;
// Bounds the tree so evaluating (and freeing) it never runs out of stack.
constexpr int kMaxNodes = 2000;

std::unique_ptr<TNode> MakeNode(TOp op)
{
    auto node = std::make_unique<TNode>();
    node->Op = op;
    return node;
}

// --- tokens ----------------------------------------------------------------------------

enum class TTok { End, Number, String, Name, Symbol };

struct TToken {
    TTok Kind = TTok::End;
    QString Text;   // symbol text, name, string contents
    QVariant Value; // number
    int Pos = 0;
};

class TParser {
public:
    explicit TParser(const QString& text) : FText(text) { Advance(); }

    std::unique_ptr<TNode> ParseAll()
    {
        auto node = ParseOr(0);
        if (FTok.Kind != TTok::End)
            Fail(QStringLiteral("unexpected '%1'").arg(FTok.Text));
        return node;
    }

private:
    [[noreturn]] void Fail(const QString& what) const
    {
        throw EDatabaseError(QStringLiteral("Filter expression error at position %1: %2").arg(FTok.Pos + 1).arg(what));
    }

    bool IsKeyword(const char* word) const
    {
        return FTok.Kind == TTok::Name && !FTok.Value.isValid() && FTok.Text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool IsSymbol(const char* symbol) const { return FTok.Kind == TTok::Symbol && FTok.Text == QLatin1String(symbol); }
    bool Accept(const char* symbol)
    {
        if (!IsSymbol(symbol))
            return false;
        Advance();
        return true;
    }
    bool AcceptKeyword(const char* word)
    {
        if (!IsKeyword(word))
            return false;
        Advance();
        return true;
    }
    void Expect(const char* symbol)
    {
        if (!Accept(symbol))
            Fail(QStringLiteral("'%1' expected").arg(QLatin1String(symbol)));
    }
    void Enter(int depth) const
    {
        if (depth > kMaxDepth)
            Fail(QStringLiteral("the expression is nested too deeply"));
    }

    void Advance()
    {
        const int n = int(FText.size());
        while (FPos < n && FText[FPos].isSpace())
            ++FPos;
        FTok = TToken();
        FTok.Pos = FPos;
        if (FPos >= n)
            return;
        const QChar c = FText[FPos];
        if (c == QLatin1Char('\'')) {
            QString s;
            ++FPos;
            for (;;) {
                if (FPos >= n)
                    Fail(QStringLiteral("unterminated text"));
                if (FText[FPos] == QLatin1Char('\'')) {
                    if (FPos + 1 < n && FText[FPos + 1] == QLatin1Char('\'')) {
                        s += QLatin1Char('\'');
                        FPos += 2;
                        continue;
                    }
                    ++FPos;
                    break;
                }
                s += FText[FPos++];
            }
            FTok.Kind = TTok::String;
            FTok.Text = s;
            return;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('"') ? QLatin1Char('"') : QLatin1Char(']');
            const int end = int(FText.indexOf(close, FPos + 1));
            if (end < 0)
                Fail(QStringLiteral("unterminated field name"));
            FTok.Kind = TTok::Name;
            FTok.Text = FText.mid(FPos + 1, end - FPos - 1);
            FTok.Value = true; // quoted: never a keyword or function
            FPos = end + 1;
            return;
        }
        if (c.isDigit() || (c == QLatin1Char('.') && FPos + 1 < n && FText[FPos + 1].isDigit())) {
            const int start = FPos;
            while (FPos < n && FText[FPos].isDigit())
                ++FPos;
            bool real = false;
            if (FPos < n && FText[FPos] == QLatin1Char('.')) {
                real = true;
                ++FPos;
                while (FPos < n && FText[FPos].isDigit())
                    ++FPos;
            }
            if (FPos < n && (FText[FPos] == QLatin1Char('e') || FText[FPos] == QLatin1Char('E'))) {
                int p = FPos + 1;
                if (p < n && (FText[p] == QLatin1Char('+') || FText[p] == QLatin1Char('-')))
                    ++p;
                if (p < n && FText[p].isDigit()) {
                    real = true;
                    FPos = p;
                    while (FPos < n && FText[FPos].isDigit())
                        ++FPos;
                }
            }
            const QString digits = FText.mid(start, FPos - start);
            bool ok = false;
            FTok.Kind = TTok::Number;
            FTok.Text = digits;
            if (!real) {
                const qint64 v = digits.toLongLong(&ok);
                if (ok)
                    FTok.Value = v;
            }
            if (!ok) {
                const double d = digits.toDouble(&ok);
                if (!ok || !std::isfinite(d))
                    Fail(QStringLiteral("bad number '%1'").arg(digits));
                FTok.Value = d;
            }
            return;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            const int start = FPos;
            while (FPos < n && (FText[FPos].isLetterOrNumber() || FText[FPos] == QLatin1Char('_') ||
                                FText[FPos] == QLatin1Char('$') || FText[FPos] == QLatin1Char('#') ||
                                FText[FPos] == QLatin1Char('.')))
                ++FPos;
            FTok.Kind = TTok::Name;
            FTok.Text = FText.mid(start, FPos - start);
            return;
        }
        static const char* const twoChar[] = {"<>", "<=", ">=", "!=", "||"};
        for (const char* s : twoChar) {
            if (FText.mid(FPos, 2) == QLatin1String(s)) {
                FTok.Kind = TTok::Symbol;
                FTok.Text = QLatin1String(s);
                FPos += 2;
                return;
            }
        }
        if (QStringLiteral("=<>()+-*/,").contains(c)) {
            FTok.Kind = TTok::Symbol;
            FTok.Text = QString(c);
            ++FPos;
            return;
        }
        Fail(QStringLiteral("unexpected character '%1'").arg(c));
    }

    std::unique_ptr<TNode> New(TOp op)
    {
        if (++FNodes > kMaxNodes)
            Fail(QStringLiteral("the expression is too long"));
        return MakeNode(op);
    }

    std::unique_ptr<TNode> Binary(TOp op, std::unique_ptr<TNode> a, std::unique_ptr<TNode> b)
    {
        auto node = New(op);
        node->Args.push_back(std::move(a));
        node->Args.push_back(std::move(b));
        return node;
    }

    std::unique_ptr<TNode> ParseOr(int depth)
    {
        Enter(depth);
        auto left = ParseAnd(depth + 1);
        while (AcceptKeyword("OR"))
            left = Binary(TOp::Or, std::move(left), ParseAnd(depth + 1));
        return left;
    }

    std::unique_ptr<TNode> ParseAnd(int depth)
    {
        auto left = ParseNot(depth + 1);
        while (AcceptKeyword("AND"))
            left = Binary(TOp::And, std::move(left), ParseNot(depth + 1));
        return left;
    }

    std::unique_ptr<TNode> ParseNot(int depth)
    {
        Enter(depth);
        if (AcceptKeyword("NOT")) {
            auto node = New(TOp::Not);
            node->Args.push_back(ParseNot(depth + 1));
            return node;
        }
        return ParsePredicate(depth + 1);
    }

    std::unique_ptr<TNode> ParsePredicate(int depth)
    {
        auto left = ParseConcat(depth + 1);
        static const struct { const char* symbol; TOp op; } comparisons[] = {
            {"=", TOp::Eq}, {"<>", TOp::Ne}, {"!=", TOp::Ne}, {"<", TOp::Lt},
            {"<=", TOp::Le}, {">", TOp::Gt}, {">=", TOp::Ge}};
        for (const auto& cmp : comparisons)
            if (Accept(cmp.symbol))
                return Binary(cmp.op, std::move(left), ParseConcat(depth + 1));
        if (AcceptKeyword("IS")) {
            const bool negated = AcceptKeyword("NOT");
            if (!AcceptKeyword("NULL"))
                Fail(QStringLiteral("NULL expected after IS"));
            auto node = New(negated ? TOp::IsNotNull : TOp::IsNull);
            node->Args.push_back(std::move(left));
            return node;
        }
        const bool negated = AcceptKeyword("NOT");
        if (AcceptKeyword("LIKE")) {
            auto node = Binary(negated ? TOp::NotLike : TOp::Like, std::move(left), ParseConcat(depth + 1));
            if (AcceptKeyword("ESCAPE"))
                node->Args.push_back(ParseConcat(depth + 1));
            return node;
        }
        if (AcceptKeyword("BETWEEN")) {
            auto node = Binary(negated ? TOp::NotBetween : TOp::Between, std::move(left), ParseConcat(depth + 1));
            if (!AcceptKeyword("AND"))
                Fail(QStringLiteral("AND expected in BETWEEN"));
            node->Args.push_back(ParseConcat(depth + 1));
            return node;
        }
        if (AcceptKeyword("IN")) {
            auto node = New(negated ? TOp::NotIn : TOp::In);
            node->Args.push_back(std::move(left));
            Expect("(");
            do
                node->Args.push_back(ParseConcat(depth + 1));
            while (Accept(","));
            Expect(")");
            return node;
        }
        if (negated)
            Fail(QStringLiteral("LIKE, BETWEEN or IN expected after NOT"));
        return left;
    }

    std::unique_ptr<TNode> ParseConcat(int depth)
    {
        Enter(depth);
        auto left = ParseAdditive(depth + 1);
        while (Accept("||"))
            left = Binary(TOp::Concat, std::move(left), ParseAdditive(depth + 1));
        return left;
    }

    std::unique_ptr<TNode> ParseAdditive(int depth)
    {
        auto left = ParseTerm(depth + 1);
        for (;;) {
            if (Accept("+"))
                left = Binary(TOp::Add, std::move(left), ParseTerm(depth + 1));
            else if (Accept("-"))
                left = Binary(TOp::Sub, std::move(left), ParseTerm(depth + 1));
            else
                return left;
        }
    }

    std::unique_ptr<TNode> ParseTerm(int depth)
    {
        auto left = ParseUnary(depth + 1);
        for (;;) {
            if (Accept("*"))
                left = Binary(TOp::Mul, std::move(left), ParseUnary(depth + 1));
            else if (Accept("/"))
                left = Binary(TOp::Div, std::move(left), ParseUnary(depth + 1));
            else
                return left;
        }
    }

    std::unique_ptr<TNode> ParseUnary(int depth)
    {
        Enter(depth);
        if (Accept("-")) {
            auto node = New(TOp::Neg);
            node->Args.push_back(ParseUnary(depth + 1));
            return node;
        }
        if (Accept("+"))
            return ParseUnary(depth + 1);
        return ParsePrimary(depth + 1);
    }

    std::unique_ptr<TNode> ParsePrimary(int depth)
    {
        Enter(depth);
        if (Accept("(")) {
            auto node = ParseOr(depth + 1);
            Expect(")");
            return node;
        }
        if (FTok.Kind == TTok::Number || FTok.Kind == TTok::String) {
            auto node = New(TOp::Literal);
            node->Value = FTok.Kind == TTok::Number ? FTok.Value : QVariant(FTok.Text);
            if (FTok.Kind == TTok::Number)
                node->Name = FTok.Text;
            Advance();
            return node;
        }
        if (FTok.Kind != TTok::Name)
            Fail(FTok.Kind == TTok::End ? QStringLiteral("the expression ends too soon")
                                        : QStringLiteral("unexpected '%1'").arg(FTok.Text));
        const bool quoted = FTok.Value.isValid();
        const QString name = FTok.Text;
        if (!quoted) {
            static const char* const reserved[] = {"AND", "OR", "NOT", "LIKE", "BETWEEN", "IS", "IN", "ESCAPE"};
            for (const char* word : reserved)
                if (IsKeyword(word))
                    Fail(QStringLiteral("unexpected '%1'").arg(name));
            if (AcceptKeyword("NULL"))
                return New(TOp::Literal);
            if (IsKeyword("TRUE") || IsKeyword("FALSE")) {
                auto node = New(TOp::Literal);
                node->Value = IsKeyword("TRUE");
                Advance();
                return node;
            }
        }
        Advance();
        if (!quoted && Accept("(")) {
            auto node = New(TOp::Function);
            node->Name = name.toUpper();
            if (!Accept(")")) {
                do
                    node->Args.push_back(ParseConcat(depth + 1));
                while (Accept(","));
                Expect(")");
            }
            CheckFunction(*node);
            return node;
        }
        if (!quoted && (name.compare(QLatin1String("SYSDATE"), Qt::CaseInsensitive) == 0 ||
                        name.compare(QLatin1String("CURRENT_DATE"), Qt::CaseInsensitive) == 0)) {
            auto node = New(TOp::Function);
            node->Name = QStringLiteral("SYSDATE");
            return node;
        }
        auto node = New(TOp::Field);
        node->Name = name;
        return node;
    }

    void CheckFunction(const TNode& node) const
    {
        static const struct { const char* name; int min, max; } functions[] = {
            {"UPPER", 1, 1}, {"LOWER", 1, 1}, {"TRIM", 1, 1}, {"LTRIM", 1, 1}, {"RTRIM", 1, 1},
            {"LENGTH", 1, 1}, {"SUBSTR", 2, 3}, {"SUBSTRING", 2, 3}, {"NVL", 2, 2}, {"COALESCE", 1, 64},
            {"CHR", 1, 1}, {"TO_CHAR", 1, 2}, {"TO_DATE", 1, 2}, {"TO_TIMESTAMP", 1, 2}, {"TRUNC", 1, 1},
            {"YEAR", 1, 1}, {"MONTH", 1, 1}, {"DAY", 1, 1}, {"SYSDATE", 0, 0}, {"CURRENT_DATE", 0, 0}};
        for (const auto& f : functions) {
            if (node.Name != QLatin1String(f.name))
                continue;
            const int n = int(node.Args.size());
            if (n < f.min || n > f.max)
                Fail(QStringLiteral("wrong number of arguments to %1").arg(node.Name));
            return;
        }
        Fail(QStringLiteral("unknown function %1").arg(node.Name));
    }

    QString FText;
    int FPos = 0;
    int FNodes = 0;
    TToken FTok;
};

// --- values ----------------------------------------------------------------------------

// A null QDate, QTime or QDateTime is no value too, and so is a null date
// made a wall clock (Normalize: its time is midnight): compared or moved by
// days it gives null, not a false day.
bool IsNull(const QVariant& v)
{
    if (!v.isValid() || v.isNull() || IsNullDateOrTime(v))
        return true;
    return v.typeId() == QMetaType::QDateTime && !v.toDateTime().date().isValid();
}

bool IsNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool IsWhole(const QVariant& v)
{
    return v.typeId() != QMetaType::Double;
}

bool IsDate(const QVariant& v)
{
    return v.typeId() == QMetaType::QDateTime;
}

// Field values in the few kinds the evaluator works with: dates become
// date-times at midnight, times stay times; date-times are wall clocks.
QVariant Normalize(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate: return WallClock(v.toDate());
    case QMetaType::QDateTime: return AsWallClock(v.toDateTime());
    case QMetaType::Int: case QMetaType::UInt: return v.toLongLong();
    default: return v;
    }
}

QString Text(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
        // Numbers read as SQL writes them, with a decimal point.
        return FloatToStr(v.toDouble()).replace(FormatSettings().DecimalSeparator, QLatin1Char('.'));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? DateToStr(dt.date()) : DateTimeToStr(dt);
    }
    case QMetaType::QTime: return TimeToStr(v.toTime());
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

bool ToNumber(const QVariant& v, QVariant& result)
{
    if (IsNumber(v)) {
        result = v;
        return true;
    }
    if (v.typeId() == QMetaType::Bool) {
        result = qint64(v.toBool() ? 1 : 0);
        return true;
    }
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        qint64 i = 0;
        double d = 0;
        if (TryStrToInt64(t, i)) { result = i; return true; }
        if (TryStrToFloat(t, d) && std::isfinite(d)) { result = d; return true; }
        // The filter language writes numbers with a decimal point.
        bool ok = false;
        d = t.toDouble(&ok);
        if (ok && std::isfinite(d)) { result = d; return true; }
    }
    return false;
}

// A text read as a date as the program writes dates, or in the ISO form
// that SQL servers read whatever their date style ("2024-06-01 10:30").
bool ToDate(const QVariant& v, QDateTime& result)
{
    if (IsDate(v)) {
        result = AsWallClock(v.toDateTime());
        return true;
    }
    if (v.typeId() != QMetaType::QString)
        return false;
    const QString t = v.toString().trimmed();
    QDateTime read;
    if (!TryStrToDateTime(t, read))
        read = QDateTime::fromString(t, Qt::ISODate);
    if (!read.date().isValid() || !read.time().isValid())
        return false;
    result = AsWallClock(read);
    return true;
}

template <typename T>
int Order(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Orders two non-null values; false when they cannot be compared.
bool CompareAny(const QVariant& a, const QVariant& b, bool caseInsensitive, int& result)
{
    QVariant na, nb;
    QDateTime da, db;
    if (IsDate(a) || IsDate(b)) {
        if (!ToDate(a, da) || !ToDate(b, db))
            return false;
        // By day, then time of day: milliseconds overflow for a far day.
        result = Order(da.date(), db.date());
        if (result == 0)
            result = Order(da.time(), db.time());
        return true;
    }
    if (a.typeId() == QMetaType::QTime && b.typeId() == QMetaType::QTime) {
        result = Order(a.toTime(), b.toTime());
        return true;
    }
    if ((IsNumber(a) || a.typeId() == QMetaType::Bool || IsNumber(b) || b.typeId() == QMetaType::Bool) &&
        ToNumber(a, na) && ToNumber(b, nb)) {
        if (IsWhole(na) && IsWhole(nb)) {
            result = Order(na.toLongLong(), nb.toLongLong());
            return true;
        }
        result = CompareDoubles(na.toDouble(), nb.toDouble());
        return true;
    }
    const int c = Text(a).compare(Text(b), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    result = c < 0 ? -1 : (c > 0 ? 1 : 0);
    return true;
}

// SQL LIKE: % any run, _ one character, escape makes the next one literal.
bool LikeMatch(const QString& text, const QString& pattern, QChar escape, bool caseInsensitive)
{
    auto same = [caseInsensitive](QChar a, QChar b) {
        return caseInsensitive ? a.toCaseFolded() == b.toCaseFolded() : a == b;
    };
    int t = 0, p = 0, starP = -1, starT = -1;
    const int tn = int(text.size()), pn = int(pattern.size());
    while (t < tn) {
        if (p < pn && !escape.isNull() && pattern[p] == escape && p + 1 < pn) {
            if (same(pattern[p + 1], text[t])) {
                p += 2;
                ++t;
                continue;
            }
        } else if (p < pn && pattern[p] == QLatin1Char('%')) {
            starP = ++p;
            starT = t;
            continue;
        } else if (p < pn && (pattern[p] == QLatin1Char('_') || same(pattern[p], text[t]))) {
            ++p;
            ++t;
            continue;
        }
        if (starP < 0)
            return false;
        p = starP;
        t = ++starT;
    }
    while (p < pn && pattern[p] == QLatin1Char('%'))
        ++p;
    return p == pn;
}

// Oracle-style date masks: dd mm yyyy yy hh24 hh mi ss; other characters
// separate the parts.
QDateTime ParseWithMask(const QString& text, const QString& mask)
{
    static const char* const tokens[] = {"YYYY", "HH24", "YY", "MM", "DD", "HH", "MI", "SS"};
    QStringList order;
    const QString m = mask.toUpper();
    for (int i = 0; i < m.size();) {
        bool found = false;
        for (const char* tok : tokens) {
            if (m.mid(i, int(qstrlen(tok))) == QLatin1String(tok)) {
                order << QLatin1String(tok);
                i += int(qstrlen(tok));
                found = true;
                break;
            }
        }
        if (!found)
            ++i;
    }
    QList<int> numbers;
    for (int i = 0; i < text.size();) {
        if (!text[i].isDigit()) {
            ++i;
            continue;
        }
        int j = i;
        while (j < text.size() && text[j].isDigit() && j - i < 9)
            ++j;
        numbers << text.mid(i, j - i).toInt();
        i = j;
    }
    if (numbers.size() > order.size())
        return QDateTime();
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
    for (int k = 0; k < numbers.size(); ++k) {
        const QString& tok = order[k];
        const int v = numbers[k];
        if (tok == QLatin1String("YYYY")) year = v;
        else if (tok == QLatin1String("YY")) year = 2000 + v;
        else if (tok == QLatin1String("MM")) month = v;
        else if (tok == QLatin1String("DD")) day = v;
        else if (tok == QLatin1String("HH24") || tok == QLatin1String("HH")) hour = v;
        else if (tok == QLatin1String("MI")) minute = v;
        else if (tok == QLatin1String("SS")) second = v;
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return WallClock(date, time);
}

QString FormatWithMask(const QDateTime& value, const QString& mask)
{
    QString out;
    const QString m = mask.toUpper();
    auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    for (int i = 0; i < m.size();) {
        if (m.mid(i, 4) == QLatin1String("YYYY")) { out += QString::number(value.date().year()).rightJustified(4, QLatin1Char('0')); i += 4; }
        else if (m.mid(i, 4) == QLatin1String("HH24")) { out += two(value.time().hour()); i += 4; }
        else if (m.mid(i, 2) == QLatin1String("YY")) { out += two(value.date().year() % 100); i += 2; }
        else if (m.mid(i, 2) == QLatin1String("MM")) { out += two(value.date().month()); i += 2; }
        else if (m.mid(i, 2) == QLatin1String("DD")) { out += two(value.date().day()); i += 2; }
        else if (m.mid(i, 2) == QLatin1String("HH")) { out += two(value.time().hour()); i += 2; }
        else if (m.mid(i, 2) == QLatin1String("MI")) { out += two(value.time().minute()); i += 2; }
        else if (m.mid(i, 2) == QLatin1String("SS")) { out += two(value.time().second()); i += 2; }
        else out += mask[i++];
    }
    return out;
}

// Three-valued logic: an invalid QVariant is unknown.
QVariant Logic(bool value)
{
    return QVariant(value);
}

bool Truth(const QVariant& v, bool& known)
{
    known = !IsNull(v);
    if (!known)
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    QVariant n;
    if (ToNumber(v, n))
        return n.toDouble() != 0;
    return !v.toString().isEmpty();
}

class TEvaluator {
public:
    TEvaluator(const std::function<QVariant(int)>& reader, TFilterOptions options)
        : FReader(reader), FCaseInsensitive(options.testFlag(foCaseInsensitive)),
          FPartial(!options.testFlag(foNoPartialCompare))
    {
    }

    QVariant Eval(const TNode& n) const
    {
        switch (n.Op) {
        case TOp::Literal: return n.Value;
        case TOp::Field: return Normalize(FReader(n.FieldIndex));
        case TOp::Function: return Function(n);
        case TOp::Or: case TOp::And: return Connective(n);
        case TOp::Not: {
            bool known = false;
            const bool v = Truth(Eval(*n.Args[0]), known);
            return known ? Logic(!v) : QVariant();
        }
        case TOp::Eq: case TOp::Ne: case TOp::Lt: case TOp::Le: case TOp::Gt: case TOp::Ge:
            return Comparison(n);
        case TOp::Like: case TOp::NotLike: {
            const QVariant text = Eval(*n.Args[0]), pattern = Eval(*n.Args[1]);
            if (IsNull(text) || IsNull(pattern))
                return QVariant();
            QChar escape;
            if (n.Args.size() > 2) {
                const QString e = Text(Eval(*n.Args[2]));
                if (!e.isEmpty())
                    escape = e[0];
            }
            const bool match = LikeMatch(Text(text), Text(pattern), escape, FCaseInsensitive);
            return Logic(n.Op == TOp::Like ? match : !match);
        }
        case TOp::Between: case TOp::NotBetween: {
            const QVariant v = Eval(*n.Args[0]), low = Eval(*n.Args[1]), high = Eval(*n.Args[2]);
            int a = 0, b = 0;
            if (IsNull(v) || IsNull(low) || IsNull(high) || !CompareAny(v, low, FCaseInsensitive, a) ||
                !CompareAny(v, high, FCaseInsensitive, b))
                return QVariant();
            const bool inside = a >= 0 && b <= 0;
            return Logic(n.Op == TOp::Between ? inside : !inside);
        }
        case TOp::IsNull: return Logic(IsNull(Eval(*n.Args[0])));
        case TOp::IsNotNull: return Logic(!IsNull(Eval(*n.Args[0])));
        case TOp::In: case TOp::NotIn: {
            const QVariant v = Eval(*n.Args[0]);
            if (IsNull(v))
                return QVariant();
            bool sawNull = false;
            for (size_t i = 1; i < n.Args.size(); ++i) {
                const QVariant item = Eval(*n.Args[i]);
                int c = 0;
                if (IsNull(item))
                    sawNull = true;
                else if (CompareAny(v, item, FCaseInsensitive, c) && c == 0)
                    return Logic(n.Op == TOp::In);
            }
            return sawNull ? QVariant() : Logic(n.Op == TOp::NotIn);
        }
        case TOp::Concat: {
            const QVariant a = Eval(*n.Args[0]), b = Eval(*n.Args[1]);
            if (IsNull(a) && IsNull(b))
                return QVariant();
            return QVariant(Text(a) + Text(b));
        }
        case TOp::Add: case TOp::Sub: case TOp::Mul: case TOp::Div: return Arithmetic(n);
        case TOp::Neg: {
            QVariant v;
            if (!ToNumber(Eval(*n.Args[0]), v))
                return QVariant();
            if (IsWhole(v) && v.toLongLong() != std::numeric_limits<qint64>::min())
                return QVariant(-v.toLongLong());
            return QVariant(-v.toDouble());
        }
        }
        return QVariant();
    }

private:
    QVariant Connective(const TNode& n) const
    {
        bool knownA = false, knownB = false;
        const bool a = Truth(Eval(*n.Args[0]), knownA);
        if (n.Op == TOp::And && knownA && !a)
            return Logic(false);
        if (n.Op == TOp::Or && knownA && a)
            return Logic(true);
        const bool b = Truth(Eval(*n.Args[1]), knownB);
        if (n.Op == TOp::And) {
            if (knownB && !b)
                return Logic(false);
            return knownA && knownB ? Logic(true) : QVariant();
        }
        if (knownB && b)
            return Logic(true);
        return knownA && knownB ? Logic(false) : QVariant();
    }

    QVariant Comparison(const TNode& n) const
    {
        const QVariant a = Eval(*n.Args[0]), b = Eval(*n.Args[1]);
        if (IsNull(a) || IsNull(b))
            return QVariant();
        // 'ABC*' compared with = matches texts that begin with ABC.
        if (FPartial && (n.Op == TOp::Eq || n.Op == TOp::Ne) && n.Args[1]->Op == TOp::Literal &&
            b.typeId() == QMetaType::QString && b.toString().endsWith(QLatin1Char('*'))) {
            const QString prefix = b.toString().chopped(1);
            const bool match = Text(a).startsWith(prefix, FCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
            return Logic(n.Op == TOp::Eq ? match : !match);
        }
        int c = 0;
        if (!CompareAny(a, b, FCaseInsensitive, c))
            return QVariant();
        switch (n.Op) {
        case TOp::Eq: return Logic(c == 0);
        case TOp::Ne: return Logic(c != 0);
        case TOp::Lt: return Logic(c < 0);
        case TOp::Le: return Logic(c <= 0);
        case TOp::Gt: return Logic(c > 0);
        default: return Logic(c >= 0);
        }
    }

    QVariant Arithmetic(const TNode& n) const
    {
        const QVariant a = Eval(*n.Args[0]), b = Eval(*n.Args[1]);
        if (IsNull(a) || IsNull(b))
            return QVariant();
        QVariant na, nb;
        // Dates move by days; two dates differ by a number of days.
        if (IsDate(a) && (n.Op == TOp::Add || n.Op == TOp::Sub) && ToNumber(b, nb) && !IsDate(b)) {
            const double days = n.Op == TOp::Add ? nb.toDouble() : -nb.toDouble();
            const std::optional<qint64> from = WallClockMs(a.toDateTime());
            qint64 to = 0;
            if (!std::isfinite(days) || std::fabs(days) > 3.0e6 || !from ||
                __builtin_add_overflow(*from, qint64(std::llround(days * 86400000.0)), &to))
                return QVariant();
            return WallClockFromMs(to);
        }
        if (IsDate(a) && IsDate(b) && n.Op == TOp::Sub) {
            // Days between days no 64-bit count of milliseconds holds: null,
            // as a step of more than millions of days is.
            const std::optional<qint64> ma = WallClockMs(a.toDateTime()), mb = WallClockMs(b.toDateTime());
            qint64 between = 0;
            if (!ma || !mb || __builtin_sub_overflow(*ma, *mb, &between))
                return QVariant();
            return double(between) / 86400000.0;
        }
        if (n.Op == TOp::Add && a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
            return QVariant(a.toString() + b.toString());
        if (!ToNumber(a, na) || !ToNumber(b, nb))
            return QVariant();
        if (IsWhole(na) && IsWhole(nb) && n.Op != TOp::Div) {
            const qint64 x = na.toLongLong(), y = nb.toLongLong();
            qint64 r = 0;
            const bool overflow = n.Op == TOp::Add   ? __builtin_add_overflow(x, y, &r)
                                  : n.Op == TOp::Sub ? __builtin_sub_overflow(x, y, &r)
                                                     : __builtin_mul_overflow(x, y, &r);
            if (!overflow)
                return QVariant(r);
        }
        const double x = na.toDouble(), y = nb.toDouble();
        double r = 0;
        switch (n.Op) {
        case TOp::Add: r = x + y; break;
        case TOp::Sub: r = x - y; break;
        case TOp::Mul: r = x * y; break;
        default:
            if (y == 0)
                return QVariant();
            r = x / y;
        }
        return std::isfinite(r) ? QVariant(r) : QVariant();
    }

    QVariant Function(const TNode& n) const
    {
        const QString& f = n.Name;
        if (f == QLatin1String("SYSDATE") || f == QLatin1String("CURRENT_DATE"))
            return AsWallClock(QDateTime::currentDateTime());
        if (f == QLatin1String("NVL") || f == QLatin1String("COALESCE")) {
            for (const auto& arg : n.Args) {
                const QVariant v = Eval(*arg);
                if (!IsNull(v))
                    return v;
            }
            return QVariant();
        }
        std::vector<QVariant> a;
        for (const auto& arg : n.Args)
            a.push_back(Eval(*arg));
        if (!a.empty() && IsNull(a[0]))
            return QVariant();
        if (f == QLatin1String("UPPER")) return UpperCaseByLetter(Text(a[0]));
        if (f == QLatin1String("LOWER")) return LowerCaseByLetter(Text(a[0]));
        if (f == QLatin1String("TRIM")) return Text(a[0]).trimmed();
        if (f == QLatin1String("LTRIM")) {
            const QString s = Text(a[0]);
            int i = 0;
            while (i < s.size() && s[i].isSpace())
                ++i;
            return s.mid(i);
        }
        if (f == QLatin1String("RTRIM")) {
            QString s = Text(a[0]);
            while (!s.isEmpty() && s.back().isSpace())
                s.chop(1);
            return s;
        }
        if (f == QLatin1String("LENGTH")) return qint64(Text(a[0]).size());
        if (f == QLatin1String("SUBSTR") || f == QLatin1String("SUBSTRING")) {
            QVariant from, count;
            if (!ToNumber(a[1], from) || (a.size() > 2 && !ToNumber(a[2], count)))
                return QVariant();
            const QString s = Text(a[0]);
            const double start = std::max(1.0, from.toDouble());
            if (start > double(s.size()))
                return QString();
            const double len = a.size() > 2 ? count.toDouble() : double(s.size());
            if (!(len > 0))
                return QString();
            return s.mid(qsizetype(start) - 1, qsizetype(std::min(len, double(s.size()))));
        }
        if (f == QLatin1String("CHR")) {
            QVariant code;
            if (!ToNumber(a[0], code) || code.toDouble() < 0 || code.toDouble() > 0x10FFFF)
                return QVariant();
            const char32_t c = char32_t(code.toLongLong());
            return QString::fromUcs4(&c, 1);
        }
        if (f == QLatin1String("TO_CHAR")) {
            if (a.size() > 1 && IsDate(a[0]) && !IsNull(a[1]))
                return FormatWithMask(a[0].toDateTime(), Text(a[1]));
            return Text(a[0]);
        }
        if (f == QLatin1String("TO_DATE") || f == QLatin1String("TO_TIMESTAMP")) {
            if (IsDate(a[0]))
                return a[0];
            QDateTime dt;
            if (a.size() > 1 && !IsNull(a[1]))
                dt = ParseWithMask(Text(a[0]), Text(a[1]));
            else if (!ToDate(a[0], dt))
                return QVariant();
            return dt.isValid() ? QVariant(dt) : QVariant();
        }
        if (f == QLatin1String("TRUNC")) {
            if (IsDate(a[0]))
                return WallClock(a[0].toDateTime().date());
            QVariant v;
            if (!ToNumber(a[0], v))
                return QVariant();
            return IsWhole(v) ? v : QVariant(std::trunc(v.toDouble()));
        }
        QDateTime dt;
        if (!ToDate(a[0], dt))
            return QVariant();
        if (f == QLatin1String("YEAR")) return qint64(dt.date().year());
        if (f == QLatin1String("MONTH")) return qint64(dt.date().month());
        return qint64(dt.date().day());
    }

    const std::function<QVariant(int)>& FReader;
    bool FCaseInsensitive;
    bool FPartial;
};

void BindNode(TNode& node, const std::function<int(const QString&)>& resolver)
{
    if (node.Op == TOp::Field) {
        node.FieldIndex = resolver(node.Name);
        if (node.FieldIndex < 0)
            throw EDatabaseError(QStringLiteral("Filter expression error: field '%1' not found").arg(node.Name));
    }
    for (auto& arg : node.Args)
        BindNode(*arg, resolver);
}

} // namespace

TFilterExpression::TFilterExpression(const QString& text, TFilterOptions options)
    : FRoot(TParser(text).ParseAll()), FOptions(options)
{
}

TFilterExpression::~TFilterExpression() = default;

void TFilterExpression::Bind(const std::function<int(const QString&)>& resolver)
{
    BindNode(*FRoot, resolver);
    FBound = true;
}

namespace {

bool IsConditionNode(const TNode& n, const std::function<bool(int)>& booleanField)
{
    switch (n.Op) {
    case TOp::Or: case TOp::And:
        return IsConditionNode(*n.Args[0], booleanField) && IsConditionNode(*n.Args[1], booleanField);
    case TOp::Not: return IsConditionNode(*n.Args[0], booleanField);
    case TOp::Eq: case TOp::Ne: case TOp::Lt: case TOp::Le: case TOp::Gt: case TOp::Ge: case TOp::Like:
    case TOp::NotLike: case TOp::Between: case TOp::NotBetween: case TOp::IsNull: case TOp::IsNotNull: case TOp::In:
    case TOp::NotIn:
        return true;
    case TOp::Literal: return !n.Value.isValid() || n.Value.typeId() == QMetaType::Bool;
    case TOp::Field: return booleanField(n.FieldIndex);
    default: return false;
    }
}

void VisitComparedConstants(const TNode& n, const std::function<void(int, const QVariant&, const QString&)>& visit)
{
    switch (n.Op) {
    case TOp::Eq: case TOp::Ne: case TOp::Lt: case TOp::Le: case TOp::Gt: case TOp::Ge: case TOp::Between:
    case TOp::NotBetween: case TOp::In: case TOp::NotIn:
        // The field stands first, or, in a comparison, on either side.
        for (size_t i = 0; i < n.Args.size(); ++i) {
            const TNode& field = *n.Args[i];
            if (field.Op != TOp::Field || (i > 0 && n.Args.size() != 2))
                continue;
            for (size_t j = 0; j < n.Args.size(); ++j) {
                // A signed number is a constant too.
                const TNode& arg = *n.Args[j];
                const bool negated =
                    arg.Op == TOp::Neg && arg.Args[0]->Op == TOp::Literal && IsNumber(arg.Args[0]->Value);
                const TNode& constant = negated ? *arg.Args[0] : arg;
                if (j == i || constant.Op != TOp::Literal || !constant.Value.isValid())
                    continue;
                if (!negated)
                    visit(field.FieldIndex, constant.Value, constant.Name);
                else if (IsWhole(constant.Value) && constant.Value.toLongLong() != std::numeric_limits<qint64>::min())
                    visit(field.FieldIndex, QVariant(-constant.Value.toLongLong()), QLatin1Char('-') + constant.Name);
                else
                    visit(field.FieldIndex, QVariant(-constant.Value.toDouble()), QLatin1Char('-') + constant.Name);
            }
        }
        break;
    default: break;
    }
    for (const auto& arg : n.Args)
        VisitComparedConstants(*arg, visit);
}

void VisitFieldsComparedWithFields(const TNode& n, const std::function<void(int, int)>& visit)
{
    switch (n.Op) {
    case TOp::Eq:
    case TOp::Ne:
    case TOp::Lt:
    case TOp::Le:
    case TOp::Gt:
    case TOp::Ge:
    case TOp::Between:
    case TOp::NotBetween:
    case TOp::In:
    case TOp::NotIn:
        for (size_t i = 0; i < n.Args.size(); ++i)
            for (size_t j = i + 1; j < n.Args.size(); ++j)
                // The tested value stands first: the others are compared with it alone.
                if ((i == 0 || n.Args.size() == 2) && n.Args[i]->Op == TOp::Field && n.Args[j]->Op == TOp::Field)
                    visit(n.Args[i]->FieldIndex, n.Args[j]->FieldIndex);
        break;
    default: break;
    }
    for (const auto& arg : n.Args)
        VisitFieldsComparedWithFields(*arg, visit);
}

void VisitLikes(const TNode& n, const std::function<void(const TFilterExpression::TLike&)>& visit)
{
    if (n.Op == TOp::Like || n.Op == TOp::NotLike) {
        TFilterExpression::TLike like;
        const auto constant = [](const TNode& arg) { return arg.Op == TOp::Literal ? arg.Value : QVariant(); };
        like.FieldIndex = n.Args[0]->Op == TOp::Field ? n.Args[0]->FieldIndex : -1;
        like.Pattern = constant(*n.Args[1]);
        like.HasEscape = n.Args.size() > 2;
        if (like.HasEscape)
            like.Escape = constant(*n.Args[2]);
        visit(like);
    }
    for (const auto& arg : n.Args)
        VisitLikes(*arg, visit);
}

} // namespace

bool TFilterExpression::IsCondition(const std::function<bool(int)>& booleanField) const
{
    return IsConditionNode(*FRoot, booleanField);
}

void TFilterExpression::ForEachConstantComparedWithField(
    const std::function<void(int, const QVariant&, const QString&)>& visit) const
{
    VisitComparedConstants(*FRoot, visit);
}

void TFilterExpression::ForEachFieldComparedWithField(const std::function<void(int, int)>& visit) const
{
    VisitFieldsComparedWithFields(*FRoot, visit);
}

void TFilterExpression::ForEachLike(const std::function<void(const TLike&)>& visit) const { VisitLikes(*FRoot, visit); }

bool TFilterExpression::Evaluate(const std::function<QVariant(int)>& reader) const
{
    if (!FBound)
        throw EDatabaseError(QStringLiteral("Filter expression error: fields not bound"));
    bool known = false;
    const bool result = Truth(TEvaluator(reader, FOptions).Eval(*FRoot), known);
    return known && result;
}
