/*
 * Parses a marked-up caption into rows of uniformly styled runs and paints them. ParseFmtCaption
 * does the splitting, MeasureRow gives each row its width, ascent and height, and paintEvent uses
 * both to size, place and draw the label. Nothing parsed is kept between paints, so the setters
 * only store a value and ask for a repaint. FAcces guards the one step in which painting changes
 * the label's own geometry.
 */
#include "framework/controls/TavrFmtLabel.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrTextModel.h"
#include "framework/look/TavrTheme.h"
#include "platform/ControlColors.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

// The position in this table is the number written after "@" in a caption, so reordering the
// entries would recolour stored captions.
const TColor BasicColors[16] = {clBlack,  clMaroon, clGreen, clOlive,  clNavy, clPurple,  clTeal, clGray,
                                clSilver, clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};

// Measures of one row.
struct TRowSize {
    int Width = 0, Ascent = 0, Height = 0;
};

// Widths add up along the row, while ascent and height are the largest of its runs. An empty run
// still counts with its font, so a blank row keeps its ascent and the next row starts below it.
TRowSize MeasureRow(const TFmtRow& row)
{
    TRowSize s;
    for (const TFmtRun& run : row) {
        const QFontMetrics fm(run.Font);
        s.Width += fm.horizontalAdvance(run.Text);
        s.Ascent = std::max(s.Ascent, fm.ascent());
        s.Height = std::max(s.Height, fm.height());
    }
    return s;
}

// Clears a flag for the duration of a scope.
class TFlagOff {
public:
    explicit TFlagOff(bool& flag) : FFlag(flag) { FFlag = false; }
    // Sets the flag to true and not to its earlier value, so the scope must be entered with the
    // flag already true.
    ~TFlagOff() { FFlag = true; }

private:
    bool& FFlag;
};

} // namespace

bool FmtLabelColor(int Row, TColor& Color)
{
    if (Row < 0 || Row > 36)
        return false;
    // Rows 0 to 15 come from the table; row 16 is system colour 0 and row 36 is system colour 20.
    // Outside the range Color is left untouched.
    Color = Row < 16 ? BasicColors[Row] : TColor(clSystemColor | TColor(Row - 16));
    return true;
}

// The result has at least one row and every row at least one run, even for an empty caption, so
// back() is valid throughout the parse. Font, colour and shadow carry over into the next row until
// a marker changes them.
std::vector<TFmtRow> ParseFmtCaption(const QString& Caption, const QFont& Font, TColor Color)
{
    std::vector<TFmtRow> rows(1);
    QFont font = Font;
    TColor color = Color;
    bool shadow = false;
    rows.back().push_back({QString(), font, color, shadow});
    // A change goes to the row's last run while it is empty, else to a new one.
    const auto changed = [&] {
        // Reusing an empty run keeps markers in sequence from leaving blanks: "$2%x" gives one
        // bold, shadowed run "x", while "a$2b" gives a plain "a" and a bold "b".
        TFmtRun& last = rows.back().back();
        if (last.Text.isEmpty())
            last = {QString(), font, color, shadow};
        else
            rows.back().push_back({QString(), font, color, shadow});
    };
    const qsizetype n = Caption.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = Caption[i++];
        switch (c.unicode()) {
        case '\r':
            rows.emplace_back();
            rows.back().push_back({QString(), font, color, shadow});
            break;
        case '\\':
            // The bounds test comes first because a backslash may end the caption. For example,
            // "\$5" gives the text "$5" and no style change.
            if (i < n && QStringLiteral("$%&@").contains(Caption[i]))
                rows.back().back().Text += Caption[i++];
            else
                rows.back().back().Text += c;
            break;
        case '$':
        case '&':
        case '@': {
            const qsizetype start = i;
            const int number = ReadNumber(Caption, i);
            // ReadNumber moves i past the digits, so an unmoved i means there was no number. The
            // marker itself is dropped and the text goes on: "$x" shows "x".
            if (i == start) // no digit follows
                break;
            if (c == QLatin1Char('$')) {
                // Each style sets both attributes, so "$1" after "$2" gives italic without bold.
                if (number <= 3) {
                    font.setItalic(number == 1 || number == 3);
                    font.setBold(number == 2 || number == 3);
                }
            } else if (c == QLatin1Char('&')) {
                font.setPointSize(std::clamp(number, MarkupMinFontSize, MarkupMaxFontSize));
            } else {
                // The result can be ignored, since a number outside the table leaves the current
                // colour as it was.
                FmtLabelColor(number, color);
            }
            changed();
            break;
        }
        case '%':
            shadow = !shadow;
            changed();
            break;
        default: rows.back().back().Text += c; break;
        }
    }
    return rows;
}

TTavrFmtLabel::TTavrFmtLabel(QWidget* Owner) : QLabel(Owner) {}

void TTavrFmtLabel::SetAlign(int Value)
{
    if (Value == FAlign)
        return;
    FAlign = std::clamp(Value, int(alMNone), int(alMCenter));
    update();
}

void TTavrFmtLabel::SetShadowColor(TColor Value)
{
    if (Value == FShadowColor)
        return;
    FShadowColor = Value;
    update();
}

void TTavrFmtLabel::SetTransparent(bool Value)
{
    FTransparent = Value;
    update();
}

void TTavrFmtLabel::Loaded()
{
    QFont f = font();
    const int size = f.pointSize();
    // At scale 1.0 a size of 9 or 10 points becomes 8; at another scale 6 or 7 becomes 8. Other
    // sizes stay as they are.
    if (MainWindowScale == 1.0 ? (size == 9 || size == 10) : (size == 6 || size == 7)) {
        f.setPointSize(8);
        setFont(f);
    }
}

void TTavrFmtLabel::paintEvent(QPaintEvent*)
{
    // A paint that arrives while the label is resizing or moving itself ends here, so it cannot
    // start the geometry step again.
    if (!FAcces)
        return;
    QPainter p(this);
    if (!FTransparent)
        p.fillRect(rect(), ToQColor(ControlColor(this)));
    if (text().isEmpty())
        return;
    const std::vector<TFmtRow> rows = ParseFmtCaption(text(), font(), ControlFontColor(this));
    std::vector<TRowSize> sizes;
    int textHeight = 0, widest = 0, sumWidths = 0;
    for (const TFmtRow& row : rows) {
        sizes.push_back(MeasureRow(row));
        textHeight += sizes.back().Height;
        widest = std::max(widest, sizes.back().Width);
        sumWidths += sizes.back().Width;
    }
    const Qt::Alignment h = alignment() & Qt::AlignHorizontal_Mask;
    const int textWidth = (h & Qt::AlignHCenter) ? widest : sumWidths;
    {
        TFlagOff off(FAcces);
        // The label grows but never shrinks here, and it does so before the placing below, because
        // the right, bottom and centre positions depend on its final size.
        if (width() < textWidth || height() < textHeight)
            resize(std::max(width(), textWidth), std::max(height(), textHeight));
        if (const QWidget* parent = parentWidget()) {
            const QRect client = parent->contentsRect();
            switch (FAlign) {
            case alMTop: move(x(), 1); break;
            case alMBottom: move(x(), client.height() - height() - 1); break;
            case alMLeft: move(1, y()); break;
            // Leaves a two-pixel gap: a 50-pixel label in a client area 200 wide goes to x = 148.
            case alMRight: move(client.width() - width() - 2, y()); break;
            case alMCenter: move((parent->width() - width()) / 2, (client.height() - height()) / 2); break;
            default: break;
            }
        }
    }
    // A colour of the markup stays readable on the themed background.
    const QWidget* behind = FTransparent && parentWidget() ? parentWidget() : this;
    // A transparent label is seen against its parent, so the parent's colour is the one the text
    // must stand out from.
    const TColor back = ControlColor(behind);
    int top = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        int x = 0;
        if (h & Qt::AlignRight)
            x = width() - sizes[r].Width;
        else if (h & Qt::AlignHCenter)
            x = (width() - sizes[r].Width) / 2;
        for (const TFmtRun& run : rows[r]) {
            const QFontMetrics fm(run.Font);
            // All runs of the row use its largest ascent: with ascents of 9 and 18, both are drawn
            // 18 below the row's top.
            const int baseline = top + sizes[r].Ascent;
            p.setFont(run.Font);
            // The shadow goes first, one pixel right and down, so that the text is painted over
            // it.
            if (run.Shadow) {
                p.setPen(ToQColor(FShadowColor));
                p.drawText(x + 1, baseline + 1, run.Text);
            }
            p.setPen(ToQColor(ThemeReadable(run.Color, back, 0)));
            p.drawText(x, baseline, run.Text);
            x += fm.horizontalAdvance(run.Text);
        }
        top += sizes[r].Ascent;
    }
}
