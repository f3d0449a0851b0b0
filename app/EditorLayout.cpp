#include "app/EditorLayout.h"

#include "app/EditorControls.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace {

// The designed columns and rows.
constexpr int LabelX = 10, LabelWidth = 232, ControlX = 250, ExplanationX = 590, RowStep = 36, FirstRowY = 14,
              Gap = 20;
// Within a row: a label stands lower than its control to share its text's
// line, and keeps a gap to the controls' column; a pick button follows its
// control after a gap; a line under the control starts below the control's
// own height.
constexpr int LabelDrop = 3, LabelGap = 8, PickGap = 4, UnderY = 26;
// Between rows: an explanation under its row keeps a gap above and below it;
// a heading or a button stands lower than the row's top and keeps a gap to
// the line after it, a heading's line follows it after a pixel.
// An explanation beside its row keeps a few pixels below it.
constexpr int UnderRowGap = 2, AfterExplanation = 8, BesideExplanationRoom = 4, LineDrop = 6, AfterLine = 8,
              HeadingRoom = 19;
// Buttons beside a page's last line stand one under the other, the line
// after them indented by their column.
constexpr int BesideGap = 4, BesideColumn = 40;
// The room an explanation keeps at the least when the columns before it grow.
constexpr int LeastExplanationWidth = 200;

int WidthFor(const QWidget* Control, int Designed) { return std::max(Designed, NeededWidth(Control)); }

// A word-wrapped label's height at Width, never below its designed height.
int WrappedHeight(const QWidget* Label, int Width, int Designed)
{
    return std::max(Designed, Label->hasHeightForWidth() ? Label->heightForWidth(Width) : Label->sizeHint().height());
}

} // namespace

TEditorLayout::TEditorLayout(QObject* Owner) : QObject(Owner) {}

TEditorLayout::TPage& TEditorLayout::PageOf(QWidget* Panel)
{
    for (TPage& page : FPages)
        if (page.Panel == Panel)
            return page;
    Panel->installEventFilter(this);
    TPage page;
    page.Panel = Panel;
    FPages.append(page);
    return FPages.last();
}

void TEditorLayout::AddSetting(QWidget* Page, QWidget* Label, QWidget* Control, QWidget* Pick, QWidget* Explanation)
{
    TLine line;
    line.Kind = lkSetting;
    line.Main = Label;
    line.Control = Control;
    line.Pick = Pick;
    line.Explanation = Explanation;
    line.Width = Control->width();
    line.Height = Explanation->height();
    PageOf(Page).Lines.append(line);
}

void TEditorLayout::AddUnder(QWidget* Page, QWidget* Under)
{
    QList<TLine>& lines = PageOf(Page).Lines;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (line->Kind == lkSetting) {
            line->Under = Under;
            return;
        }
}

void TEditorLayout::AddHeading(QWidget* Page, QWidget* Heading, QWidget* Line)
{
    TLine line;
    line.Kind = lkHeading;
    line.Main = Heading;
    line.Under = Line;
    PageOf(Page).Lines.append(line);
}

void TEditorLayout::AddButton(QWidget* Page, QWidget* Button, bool InControlColumn)
{
    TLine line;
    line.Kind = lkButton;
    line.Main = Button;
    line.Width = Button->width();
    line.Flag = InControlColumn;
    PageOf(Page).Lines.append(line);
}

void TEditorLayout::AddFill(QWidget* Page, QWidget* Fill, int MinHeight, bool FullWidth, const QList<QWidget*>& Beside)
{
    TLine line;
    line.Kind = lkFill;
    line.Main = Fill;
    line.Beside = Beside;
    line.Width = Fill->width();
    line.Height = MinHeight;
    line.Flag = FullWidth;
    PageOf(Page).Lines.append(line);
}

void TEditorLayout::Arrange()
{
    if (FArranging)
        return;
    FArranging = true;
    // The columns are the same on every page.
    int labels = LabelWidth;
    int controls = ExplanationX - Gap - ControlX;
    for (const TPage& page : FPages)
        for (const TLine& line : page.Lines) {
            if (line.Kind != lkSetting)
                continue;
            labels = std::max(labels, NeededWidth(line.Main));
            int width = WidthFor(line.Control, line.Width);
            if (line.Pick)
                width += PickGap + line.Pick->width();
            if (line.Under)
                width = std::max(width, WidthFor(line.Under, 0));
            controls = std::max(controls, width);
        }
    const int controlX = std::max(ControlX, LabelX + labels + LabelGap);
    int explanationX = std::max(ExplanationX, controlX + controls + Gap);
    // Where the labels and controls leave the explanations no room beside
    // them in the window, each explanation goes under its row, across the
    // page: read whole without scrolling sideways (ExplanationX 0).
    const QWidget* view = FPages.isEmpty() ? nullptr : FPages.first().Panel->parentWidget();
    if (view && explanationX + LeastExplanationWidth + LabelX > view->width())
        explanationX = 0;
    for (const TPage& page : FPages)
        ArrangePage(page, controlX, explanationX);
    FArranging = false;
}

void TEditorLayout::ArrangePage(const TPage& Page, int ControlX, int ExplanationX) const
{
    QWidget* panel = Page.Panel;
    const int pageWidth = panel->width();
    // The texts that wrap are read without scrolling: as wide as the part
    // of the page the window shows (a wide control may widen the page).
    const QWidget* view = panel->parentWidget();
    const int shownWidth = view ? std::min(pageWidth, view->width()) : pageWidth;
    const bool under = ExplanationX == 0;
    // To the page's right edge, as designed (470 pixels in the window as
    // made); under the row, across the page.
    const int explanationWidth = under ? std::max(LeastExplanationWidth, shownWidth - 3 * LabelX)
                                       : std::max(LeastExplanationWidth, pageWidth - ExplanationX - LabelX);
    int y = FirstRowY;
    int leastHeight = 0;
    // The right edge of what stands beside the labels' column.
    int right = 0;
    const auto extend = [&right](const QWidget* placed) { right = std::max(right, placed->geometry().right()); };
    for (const TLine& line : Page.Lines) {
        switch (line.Kind) {
        case lkSetting: {
            line.Main->setGeometry(LabelX, y + LabelDrop, ControlX - LabelX - LabelGap, line.Main->sizeHint().height());
            line.Control->setGeometry(ControlX, y, WidthFor(line.Control, line.Width), line.Control->height());
            if (line.Pick)
                line.Pick->move(ControlX + line.Control->width() + PickGap, y);
            extend(line.Pick ? line.Pick : line.Control);
            int rowHeight = std::max(line.Main->sizeHint().height() + LabelDrop, line.Control->height());
            if (line.Under) {
                line.Under->setGeometry(ControlX, y + UnderY, WidthFor(line.Under, 0), line.Under->height());
                rowHeight = std::max(rowHeight, UnderY + line.Under->height() + 1);
                extend(line.Under);
            }
            const int height = WrappedHeight(line.Explanation, explanationWidth, under ? 0 : line.Height);
            if (under) {
                line.Explanation->setGeometry(2 * LabelX, y + rowHeight + UnderRowGap, explanationWidth, height);
                rowHeight += UnderRowGap + height + AfterExplanation;
            } else {
                line.Explanation->setGeometry(ExplanationX, y, explanationWidth, height);
                rowHeight = std::max(rowHeight, height + BesideExplanationRoom);
            }
            y += std::max(RowStep, rowHeight);
            break;
        }
        case lkHeading: {
            // Across the page, a long heading on more lines: whole at any length.
            const int headingWidth = std::min(NeededWidth(line.Main), shownWidth - 2 * LabelX);
            const int headingHeight = WrappedHeight(line.Main, headingWidth, 0);
            line.Main->setGeometry(LabelX, y + LineDrop, headingWidth, headingHeight);
            if (line.Under) {
                const int width = shownWidth - 2 * LabelX;
                const int height = WrappedHeight(line.Under, width, line.Height);
                line.Under->setGeometry(LabelX, y + LineDrop + headingHeight + 1, width, height);
                y = line.Under->y() + height + AfterLine;
            } else {
                y += std::max(RowStep, headingHeight + HeadingRoom);
            }
            break;
        }
        case lkButton:
            line.Main->setGeometry(line.Flag ? ControlX : LabelX, y + LineDrop, WidthFor(line.Main, line.Width),
                                   line.Main->height());
            extend(line.Main);
            y += LineDrop + line.Main->height() + AfterLine;
            break;
        case lkFill: {
            int besideY = y;
            for (QWidget* beside : line.Beside) {
                beside->move(LabelX, besideY);
                besideY += beside->height() + BesideGap;
            }
            const int x = line.Beside.isEmpty() ? LabelX : LabelX + BesideColumn;
            const int width = line.Flag ? pageWidth - x - LabelX : WidthFor(line.Main, line.Width);
            const int height = std::max(line.Height, panel->height() - y - LabelX);
            line.Main->setGeometry(x, y, width, height);
            if (!line.Flag)
                extend(line.Main);
            leastHeight = line.Height + LabelX;
            break;
        }
        }
    }
    // What does not fit the sheet is scrolled to, never cut.
    panel->setMinimumSize(under ? right + 1 + LabelX : ExplanationX + LeastExplanationWidth + LabelX,
                          y + leastHeight);
}

bool TEditorLayout::eventFilter(QObject* Watched, QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::LayoutRequest:
        Arrange();
        break;
    default:
        break;
    }
    return QObject::eventFilter(Watched, Event);
}
