/*
 * Turns a caption with inline markup into rows of measured runs. ParseActiveMarkup walks the
 * caption once, gathers plain characters and hands them to the model with the font, colour and
 * flags in force at that point; the model passes them to its last row, which places the run behind
 * its predecessor. Sizes add up on the way: a run measures itself, a row sums widths and keeps the
 * tallest height, and the model sums row heights and keeps the widest row.
 */
#include "framework/controls/TavrTextModel.h"

#include "framework/core/TavrColors.h"

#include <QFontMetrics>
#include <algorithm>

TTavr_Word::TTavr_Word(const QString& Text, const QFont& Font, TColor Color, bool IsShadow, bool IsBlinking)
    : FWord(Text), FColor(Color), FIsShadow(IsShadow), FIsBlinking(IsBlinking)
{
    SetFont(Font);
}

// FWord must be set before this runs, hence the call from the constructor's body. Overhang() is 0
// here, so the width is the plain advance; the test on FAscent prevents a division by zero.
void TTavr_Word::SetFont(const QFont& Font)
{
    FFont = Font;
    const QFontMetrics fm(FFont);
    FAscent = fm.ascent();
    FDescent = fm.descent();
    FWidth = fm.horizontalAdvance(FWord) + (FAscent > 0 ? FDescent * Overhang() / FAscent : 0);
}

// PozX takes the row's width before the new run is added: runs 30 and 20 wide land at 0 and 30 and
// make a row 50 wide. The totals are taken once, so a later SetFont on the run does not reach
// them.
void TTavr_Row::AddWord(const QString& Text, const QFont& Font, TColor Color, bool IsShadow, bool IsBlinking)
{
    auto word = std::make_unique<TTavr_Word>(Text, Font, Color, IsShadow, IsBlinking);
    FMaxAscent = std::max(FMaxAscent, word->Ascent());
    FHeight = std::max(FHeight, word->Height());
    word->PozX = FWidth;
    FWidth += word->Width();
    FWords.push_back(std::move(word));
}

TTavr_Word* TTavr_Row::GetWord(qsizetype Index) const
{
    return Index >= 0 && Index < Count() ? FWords[size_t(Index)].get() : nullptr;
}

void TTavr_MultiLine::Widen(const TTavr_Row& Row)
{
    const TTavr_Word* last = Row.GetWord(Row.Count() - 1);
    FWidth = std::max(FWidth, Row.Width() + (last ? last->Overhang() : 0));
}

// Row must not be null. It is measured before the move empties the pointer.
void TTavr_MultiLine::AddRow(std::unique_ptr<TTavr_Row> Row)
{
    FHeight += Row->Height();
    Widen(*Row);
    FRows.push_back(std::move(Row));
}

TTavr_Row* TTavr_MultiLine::GetRow(qsizetype Index) const
{
    return Index >= 0 && Index < Count() ? FRows[size_t(Index)].get() : nullptr;
}

void TTavr_MultiLine::AddWord(const QString& Text, const QFont& Font, TColor Color, bool IsShadow, bool IsBlinking)
{
    if (FRows.empty())
        FRows.push_back(std::make_unique<TTavr_Row>());
    TTavr_Row& row = *FRows.back();
    const int before = row.Height();
    row.AddWord(Text, Font, Color, IsShadow, IsBlinking);
    // Adds just the growth of the last row: a run 20 high in a row 12 high adds 8, a lower one
    // adds 0.
    FHeight += row.Height() - before;
    Widen(row);
}

void TTavr_MultiLine::NewLine(const QString& Text, const QFont& Font, TColor Color, bool IsShadow, bool IsBlinking)
{
    auto row = std::make_unique<TTavr_Row>();
    row->AddWord(Text, Font, Color, IsShadow, IsBlinking);
    AddRow(std::move(row));
}

namespace {

bool IsMarker(QChar c)
{
    switch (c.unicode()) {
    case '\r':
    case '$':
    case '%':
    case '&':
    case '@':
    case '^':
    case '~': return true;
    default: return false;
    }
}

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

} // namespace

int ReadNumber(const QString& text, qsizetype& i)
{
    int n = 0;
    while (i < text.size() && IsDigit(text[i])) {
        // Capping at every digit keeps n * 10 + 9 near ten million, so a long string of digits
        // cannot overflow.
        n = std::min(n * 10 + text[i].digitValue(), 1000000);
        ++i;
    }
    return n;
}

std::unique_ptr<TTavr_MultiLine> ParseActiveMarkup(const QString& Caption, const QFont& BaseFont, TColor BaseColor,
                                                   qsizetype& ShortcutLine, qsizetype& ShortcutColumn)
{
    auto model = std::make_unique<TTavr_MultiLine>();
    QFont font = BaseFont;
    TColor color = BaseColor;
    bool shadow = false, blink = false;
    qsizetype run = 0, row = 0;
    ShortcutLine = ShortcutColumn = -1;
    QString text;
    // Must run before a marker changes the font, colour or flags, because the gathered text
    // belongs to the old ones. Empty text adds no run, which keeps run equal to the index of the
    // next word in the row.
    const auto flush = [&] {
        if (text.isEmpty())
            return;
        model->AddWord(text, font, color, shadow, blink);
        text.clear();
        ++run;
    };
    const qsizetype n = Caption.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = Caption[i];
        if (c == QLatin1Char('\\')) {
            if (i + 1 >= n)
                break; // a trailing backslash ends the text
            text += Caption[i + 1];
            i += 2;
            continue;
        }
        // Treating a final marker as text also guarantees a character behind every marker handled
        // below, so the '$' case can read one unchecked.
        if (!IsMarker(c) || i == n - 1) {
            text += c;
            ++i;
            continue;
        }
        const bool gathered = !text.isEmpty();
        flush();
        ++i;
        switch (c.unicode()) {
        case '\r':
            // The blank creates the first row when the caption starts with a carriage return;
            // otherwise NewLine would build row 0 while row already says 1.
            if (!gathered)
                model->AddWord(QStringLiteral(" "), font, color, shadow, blink);
            model->NewLine(QStringLiteral(" "), font, color, false, false);
            ++row;
            // The new row already holds its blank as run 0, so the next text becomes run 1.
            run = 1;
            break;
        case '$': {
            const QChar code = Caption[i++];
            if (code == QLatin1Char('1'))
                font.setBold(true);
            else if (code == QLatin1Char('2'))
                font.setItalic(true);
            else if (code == QLatin1Char('3'))
                font.setUnderline(true);
            else if (code == QLatin1Char('4'))
                font.setStrikeOut(true);
            else {
                // Clears the four styles together, as they accumulate: "$1$2" is bold italic. Size
                // and colour stay.
                font.setBold(false);
                font.setItalic(false);
                font.setUnderline(false);
                font.setStrikeOut(false);
            }
            break;
        }
        case '%': shadow = !shadow; break;
        case '~': blink = !blink; break;
        case '&':
            // In "a&b" the flush has stored "a" as run 0, so the accelerator is row 0, run 1. A
            // later "&" replaces an earlier one.
            ShortcutLine = row;
            ShortcutColumn = run;
            break;
        case '@': {
            // A row past the table leaves the colour as it was.
            TColor value = 0;
            if (ColorIdentAt(ReadNumber(Caption, i), value))
                color = value;
            break;
        }
        case '^':
            if (i < n && IsDigit(Caption[i]))
                font.setPointSize(std::clamp(ReadNumber(Caption, i), MarkupMinFontSize, MarkupMaxFontSize));
            break;
        default: break;
        }
    }
    flush();
    return model;
}
