/*
 * Checks two small caption languages and the labels that draw them. ParseActiveMarkup turns a
 * caption into a model of rows and words, and ParseFmtCaption turns one into rows of runs; the
 * tests flatten either result into strings and compare these with the expected list. The two
 * languages share their marker characters but not their meanings, so a case for one cannot be
 * copied to the other. The label tests set the properties first and then call grab(), because the
 * labels fit their size and place when they are painted. Pixel sizes are compared with font
 * metrics, not with fixed numbers.
 */
#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrActiveLabel.h"
#include "framework/controls/TavrFmtLabel.h"
#include "framework/controls/TavrTextModel.h"
#include "framework/core/TavrColors.h"
#include "support/StateGuard.h"

#include <QFontMetrics>
#include <QFrame>
#include <gtest/gtest.h>

namespace {

// Only the point size is fixed, at 8, so that a size changed by a marker can be told from the
// starting one. The family is the application's default, and expected widths have to be measured
// with the same font.
QFont BaseFont()
{
    QFont f;
    f.setPointSize(8);
    return f;
}

// Every run of the model as "text|b|i|u|s|colour|shadow|blink".
QStringList Runs(const TTavr_MultiLine& model)
{
    QStringList out;
    for (qsizetype r = 0; r < model.Count(); ++r) {
        const TTavr_Row* row = model.GetRow(r);
        for (qsizetype w = 0; w < row->Count(); ++w) {
            const TTavr_Word* word = row->GetWord(w);
            const QFont& f = word->Font();
            // Styles that are off leave nothing behind, and the letters stand together in one
            // field: black italic underlined text in row 0 reads "0:C|iu|0|". Each arg() fills the
            // lowest place marker left in the whole string, inserted text included, so a caption
            // used here must not hold "%" followed by a digit.
            out << QStringLiteral("%1:%2|%3%4%5%6|%7|%8%9")
                       .arg(r)
                       .arg(word->Word())
                       .arg(f.bold() ? "b" : "")
                       .arg(f.italic() ? "i" : "")
                       .arg(f.underline() ? "u" : "")
                       .arg(f.strikeOut() ? "s" : "")
                       .arg(quint32(word->Color()), 0, 16)
                       .arg(word->IsShadow() ? "S" : "")
                       .arg(word->IsBlinking() ? "B" : "");
        }
    }
    return out;
}

// Parses with black as the starting colour, so a colour field of "0" means that no marker changed
// it. The accelerator's position is thrown away here.
QStringList ParseRuns(const QString& caption)
{
    qsizetype line = 0, column = 0;
    return Runs(*ParseActiveMarkup(caption, BaseFont(), clBlack, line, column));
}

TEST(ActiveMarkup, RunsOfTheMarkers)
{
    // The expected colours are read from the table itself, so the cases check which entry a marker
    // picks and not the shade stored there. "@" without a number picks entry 0.
    TColor row0 = 0, row9 = 0;
    ASSERT_TRUE(ColorIdentAt(0, row0));
    ASSERT_TRUE(ColorIdentAt(9, row9));
    const QString c0 = QString::number(quint32(row0), 16), c9 = QString::number(quint32(row9), 16);
    // The style number replaces the whole style: 1 is bold, 2 italic, 3 italic and underlined, 4
    // adds strike-out, and 0 or no digit is plain. "%" and "~" switch shadow and blinking on and
    // off. A row begun by a line break opens with a run of one space, so "Unu\rDoi" gives three
    // runs, not two.
    struct {
        const char* Caption;
        QStringList Runs;
    } const cases[] = {
        {"$1Total$0", {"0:Total|b|0|"}},
        {"A$2B$3C$4D$xE", {"0:A||0|", "0:B|i|0|", "0:C|iu|0|", "0:D|ius|0|", "0:E||0|"}},
        {"%Umbra%Nu", {"0:Umbra||0|S", "0:Nu||0|"}},
        {"~Clipeste~Nu", {"0:Clipeste||0|B", "0:Nu||0|"}},
        {"@Prima", {"0:Prima||" + c0 + "|"}},
        {"@9Noua", {"0:Noua||" + c9 + "|"}},
        {"@99999Ramane", {"0:Ramane||0|"}}, // past the table: unchanged
        {"@9A@99999B", {"0:A||" + c9 + "|", "0:B||" + c9 + "|"}}, // unchanged from the colour set before
        // A marker at the end is text, whichever it is.
        {"Total$", {"0:Total$||0|"}},
        {"Total%", {"0:Total%||0|"}},
        {"Total~", {"0:Total~||0|"}},
        {"Total@", {"0:Total@||0|"}},
        {"Total^", {"0:Total^||0|"}},
        {"Total&", {"0:Total&||0|"}},
        {"a\\$1b", {"0:a$1b||0|"}},
        {"a^b", {"0:a||0|", "0:b||0|"}}, // "^" without digits ends the run and is dropped
        {"Unu\rDoi", {"0:Unu||0|", "1: ||0|", "1:Doi||0|"}},
        {"\rDoi", {"0: ||0|", "1: ||0|", "1:Doi||0|"}},
        {"Final\\", {"0:Final||0|"}}, // a trailing backslash ends the text
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseRuns(QString::fromUtf8(c.Caption)), c.Runs) << c.Caption;
}

TEST(ActiveMarkup, FontSizesAreClamped)
{
    // The last number has fourteen digits and does not fit in an int. It must end at the upper
    // limit, and not wrap round to a small or negative size.
    struct {
        const char* Caption;
        int Size;
    } const cases[] = {{"^12x", 12}, {"^0x", MarkupMinFontSize}, {"^99999999999999x", MarkupMaxFontSize}};
    for (const auto& c : cases) {
        qsizetype line = 0, column = 0;
        const auto model = ParseActiveMarkup(QString::fromUtf8(c.Caption), BaseFont(), clBlack, line, column);
        ASSERT_EQ(model->Count(), 1) << c.Caption;
        EXPECT_EQ(model->GetRow(0)->GetWord(0)->Font().pointSize(), c.Size) << c.Caption;
    }
}

TEST(ActiveMarkup, AcceleratorIsTheFirstLetterOfTheNextRun)
{
    // Line and Column count rows and words, not characters. "Cod &Art" gives column 1 because "Cod
    // " is word 0, and "Linia1\r&Cuvant" gives column 1 because the second row opens with its
    // space word.
    struct {
        const char* Caption;
        qsizetype Line, Column;
        const char* Word;
    } const cases[] = {
        {"&Total", 0, 0, "Total"}, {"Cod &Art", 0, 1, "Art"},  {"Linia1\r&Cuvant", 1, 1, "Cuvant"},
        {"$1&Gras", 0, 0, "Gras"}, {"Nimic", -1, -1, nullptr},
    };
    for (const auto& c : cases) {
        // Both start at 0, a valid position, so the -1 expected for a caption without "&" must
        // have been written by the parser.
        qsizetype line = 0, column = 0;
        const auto model = ParseActiveMarkup(QString::fromUtf8(c.Caption), BaseFont(), clBlack, line, column);
        EXPECT_EQ(line, c.Line) << c.Caption;
        EXPECT_EQ(column, c.Column) << c.Caption;
        if (c.Word) {
            EXPECT_EQ(model->GetRow(line)->GetWord(column)->Word(), QString::fromUtf8(c.Word)) << c.Caption;
        }
    }
}

TEST(ActiveMarkup, RowsMeasureTheirWords)
{
    qsizetype line = 0, column = 0;
    // The second word is set in 20 points and the first in 8, which makes the row's height that of
    // its tallest word and its width the sum of both.
    const auto model = ParseActiveMarkup(QStringLiteral("ab^20cd\rx"), BaseFont(), clBlack, line, column);
    const TTavr_Row* row = model->GetRow(0);
    ASSERT_EQ(row->Count(), 2);
    EXPECT_EQ(row->GetWord(1)->PozX, row->GetWord(0)->Width());
    EXPECT_EQ(row->Width(), row->GetWord(0)->Width() + row->GetWord(1)->Width());
    EXPECT_EQ(row->Height(), row->GetWord(1)->Height()); // the larger font
    EXPECT_EQ(model->Height(), row->Height() + model->GetRow(1)->Height());
    // The model is as wide as its widest row, here the first, while the heights of its rows add
    // up. Positions outside the model give a null pointer, so callers can ask without checking the
    // count.
    EXPECT_EQ(model->Width(), row->Width());
    EXPECT_EQ(model->GetRow(5), nullptr);
    EXPECT_EQ(row->GetWord(-1), nullptr);
}

class ActiveLabelTest : public ::testing::Test {
protected:
    TStateGuard State{ControlsState};
    // The labels are locals of the test bodies and so are destroyed before this parent. Otherwise
    // the parent would delete objects that live on the stack.
    QWidget Form;
};

TEST_F(ActiveLabelTest, GrowsToThreeLinesAndNeverShrinks)
{
    TTavrActiveLabel label(&Form);
    label.SetCaption(QStringLiteral("Unu\rDoi\rTrei"));
    label.SetIsFormated(true);
    label.setFont(BaseFont());
    label.resize(5, 5);
    // Painting is what measures the caption and lets the label grow; before it the height would
    // still be 5.
    label.grab();
    const int line = QFontMetrics(BaseFont()).height();
    EXPECT_EQ(label.height(), 3 * line);
    EXPECT_EQ(label.calculatedHeight(), 3 * line);
    // Larger than the text needs, so painting again must leave the size as it is.
    label.resize(400, 200);
    label.grab();
    EXPECT_EQ(label.size(), QSize(400, 200));
}

TEST_F(ActiveLabelTest, BlinkingRunsAlternateAndStayWhereStopped)
{
    TTavrActiveLabel label(&Form);
    label.SetCaption(QStringLiteral("~Atentie~"));
    label.SetIsFormated(true);
    EXPECT_EQ(label.BlinkingInterval(), 400);
    label.grab();
    EXPECT_FALSE(label.BlinkHidden());
    // The tick is called by hand, so the test does not wait for the 400 ms interval. Each call
    // flips between shown and hidden.
    label.BlinkTick();
    EXPECT_TRUE(label.BlinkHidden());
    label.BlinkTick();
    EXPECT_FALSE(label.BlinkHidden());
    // This third tick leaves the run hidden. Starting and stopping the blinking must then keep
    // that phase and not bring the text back.
    label.BlinkTick();
    label.SetBlinkingEnabled(true);
    label.SetBlinkingEnabled(false);
    EXPECT_TRUE(label.BlinkHidden());
}

TEST_F(ActiveLabelTest, IsBoldLeavesOnlyBold)
{
    TTavrActiveLabel label(&Form);
    // Italic is set as well, to show that switching bold off sets the style anew and does not
    // merely remove bold.
    QFont f = label.font();
    f.setItalic(true);
    f.setBold(true);
    label.setFont(f);
    label.SetIsBold(false);
    EXPECT_FALSE(label.font().bold());
    EXPECT_FALSE(label.font().italic());
}

TEST_F(ActiveLabelTest, LoadedNormalisesTheFontByTheWindowScale)
{
    // At scale 1.0 sizes above 8 come down to 8 and smaller ones stay, so 9 gives 8 and 7 stays 7.
    // At 1.5 it is the other way round: 6 and 7 rise to 8, and 10 stays.
    struct {
        double Scale;
        int Size, After;
    } const cases[] = {{1.0, 9, 8}, {1.0, 10, 8}, {1.0, 7, 7}, {1.5, 7, 8}, {1.5, 6, 8}, {1.5, 10, 10}};
    for (const auto& c : cases) {
        MainWindowScale = c.Scale;
        TTavrActiveLabel label(&Form);
        QFont f = label.font();
        f.setPointSize(c.Size);
        label.setFont(f);
        label.Loaded();
        EXPECT_EQ(label.font().pointSize(), c.After) << c.Scale << " " << c.Size;
    }
}

// Every run of a formatted-label parse as "row:text|b|i|size|colour|shadow".
QStringList FmtRuns(const QString& caption)
{
    // The fields are "row:text|bi|size|colour|S", with both style letters in one field. Unlike the
    // active label's list, it carries the point size, because here a marker in the middle of a
    // caption changes it.
    QStringList out;
    const auto rows = ParseFmtCaption(caption, BaseFont(), clBlack);
    for (size_t r = 0; r < rows.size(); ++r)
        for (const TFmtRun& run : rows[r])
            out << QStringLiteral("%1:%2|%3%4|%5|%6|%7")
                       .arg(r)
                       .arg(run.Text)
                       .arg(run.Font.bold() ? "b" : "")
                       .arg(run.Font.italic() ? "i" : "")
                       .arg(run.Font.pointSize())
                       .arg(quint32(run.Color), 0, 16)
                       .arg(run.Shadow ? "S" : "");
    return out;
}

TEST(FmtLabel, RunsOfTheMarkers)
{
    // In this language 1 is italic, 2 bold and 3 both, and "&" sets the font size. A marker at the
    // end leaves an empty run behind, as in "$2Total$0". A backslash disappears only before a
    // marker: "\\a" keeps it and "\\$" gives "$". Colours are in blue-green-red order, so blue
    // reads ff0000.
    struct {
        const char* Caption;
        QStringList Runs;
    } const cases[] = {
        {"$2Total$0", {"0:Total|b|8|0|", "0:||8|0|"}},
        {"$9Total", {"0:Total||8|0|"}},
        {"$3a$1b", {"0:a|bi|8|0|", "0:b|i|8|0|"}},
        {"text@12blue", {"0:text||8|0|", "0:blue||8|ff0000|"}},
        {"@12blue", {"0:blue||8|ff0000|"}},
        {"@99same", {"0:same||8|0|"}},
        {"@36x", {"0:x||8|ff000014|"}},
        {"&14mare", {"0:mare||14|0|"}},
        {"&0mic", {"0:mic||" + QString::number(MarkupMinFontSize) + "|0|"}},
        {"%umbra%", {"0:umbra||8|0|S", "0:||8|0|"}},
        {"\\a\\$b", {"0:\\a$b||8|0|"}},
        {"$x&y@z", {"0:xyz||8|0|"}}, // no digits: the marker goes, nothing changes
        {"unu\rdoi", {"0:unu||8|0|", "1:doi||8|0|"}},
        {"final\\", {"0:final\\||8|0|"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FmtRuns(QString::fromUtf8(c.Caption)), c.Runs) << c.Caption;
}

TEST(FmtLabel, ColourTable)
{
    TColor c = 0;
    ASSERT_TRUE(FmtLabelColor(0, c));
    EXPECT_EQ(c, clBlack);
    ASSERT_TRUE(FmtLabelColor(12, c));
    EXPECT_EQ(c, clBlue);
    ASSERT_TRUE(FmtLabelColor(16, c));
    EXPECT_EQ(c, TColor(clSystemColor));
    // The table ends at 36, the last entry the marker cases use. An index outside it is refused
    // with false, which is how "@99" leaves the colour unchanged.
    EXPECT_FALSE(FmtLabelColor(37, c));
    EXPECT_FALSE(FmtLabelColor(-1, c));
}

TEST(FmtLabel, PlacesItselfInItsParent)
{
    QFrame panel;
    panel.resize(200, 100);
    // The label is 50 x 20 at (3, 7) in a parent of 200 x 100. Aligned right it goes to 200 - 50 -
    // 2 = 148, leaving 2 pixels, while left and top leave 1. Only the aligned coordinate changes;
    // the other keeps its 3 or 7.
    struct {
        int Align;
        QPoint Pos;
    } const cases[] = {{alMRight, {148, 7}}, {alMLeft, {1, 7}}, {alMTop, {3, 1}}, {alMNone, {3, 7}}};
    for (const auto& c : cases) {
        TTavrFmtLabel label(&panel);
        label.setText(QStringLiteral("x"));
        label.setGeometry(3, 7, 50, 20);
        label.SetAlign(c.Align);
        // The label moves itself while it is painted, so its position is read only after this.
        label.grab();
        EXPECT_EQ(label.pos(), c.Pos) << c.Align;
    }
    TTavrFmtLabel bottom(&panel);
    bottom.setText(QStringLiteral("x"));
    bottom.setGeometry(3, 7, 50, 20);
    bottom.SetAlign(alMBottom);
    bottom.grab();
    EXPECT_EQ(bottom.y(), 100 - 20 - 1);
}

TEST(FmtLabel, GrowsBySumOfRowsOrWidestWhenCentred)
{
    QWidget parent;
    const QString caption = QStringLiteral("iiii\rMMMMMM");
    const QFontMetrics fm(BaseFont());
    const int a = fm.horizontalAdvance(QStringLiteral("iiii")), b = fm.horizontalAdvance(QStringLiteral("MMMMMM"));
    TTavrFmtLabel left(&parent);
    left.setFont(BaseFont());
    left.setText(caption);
    // Starting at one pixel forces the label to grow, so the final width is the one it worked out.
    left.resize(1, 1);
    left.grab();
    // Without centring, the widths of all rows are added, although the rows are drawn one under
    // the other. With centring only the widest row counts.
    EXPECT_EQ(left.width(), a + b);
    TTavrFmtLabel centred(&parent);
    centred.setFont(BaseFont());
    centred.setText(caption);
    centred.setAlignment(Qt::AlignHCenter);
    centred.resize(1, 1);
    centred.grab();
    EXPECT_EQ(centred.width(), std::max(a, b));
}

TEST(FmtLabel, StoredDefaultShadowColourIsNotTheStartValue)
{
    TTavrFmtLabel label(nullptr);
    EXPECT_EQ(label.ShadowColor(), TColor(clBtnShadow));
    EXPECT_NE(label.ShadowColor(), TTavrFmtLabel::StoredDefaultShadowColor);
}

} // namespace
