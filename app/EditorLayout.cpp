#include "app/EditorLayout.h"

#include "app/EditorControls.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace {

// The designed columns and rows.
constexpr int LabelX = 10, LabelWidth = 232, ControlX = 250, ExplanationX = 590, RowStep = 36, FirstRowY = 14,
              Gap = 20;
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
                width += 4 + line.Pick->width();
            if (line.Under)
                width = std::max(width, WidthFor(line.Under, 0));
            controls = std::max(controls, width);
        }
    const int controlX = std::max(ControlX, LabelX + labels + 8);
    const int explanationX = std::max(ExplanationX, controlX + controls + Gap);
    for (const TPage& page : FPages)
        ArrangePage(page, controlX, explanationX);
    FArranging = false;
}

void TEditorLayout::ArrangePage(const TPage& Page, int ControlX, int ExplanationX) const
{
    QWidget* panel = Page.Panel;
    const int pageWidth = panel->width();
    // To the page's right edge, as designed (470 pixels in the window as made).
    const int explanationWidth = std::max(LeastExplanationWidth, pageWidth - ExplanationX - LabelX);
    int y = FirstRowY;
    int leastHeight = 0;
    for (const TLine& line : Page.Lines) {
        switch (line.Kind) {
        case lkSetting: {
            line.Main->setGeometry(LabelX, y + 3, ControlX - LabelX - 8, line.Main->sizeHint().height());
            line.Control->setGeometry(ControlX, y, WidthFor(line.Control, line.Width), line.Control->height());
            if (line.Pick)
                line.Pick->move(ControlX + line.Control->width() + 4, y);
            const int height = WrappedHeight(line.Explanation, explanationWidth, line.Height);
            line.Explanation->setGeometry(ExplanationX, y, explanationWidth, height);
            int rowHeight = std::max(RowStep, height + 4);
            if (line.Under) {
                line.Under->setGeometry(ControlX, y + 26, WidthFor(line.Under, 0),
                                        line.Under->height());
                rowHeight = std::max(rowHeight, 26 + line.Under->height() + 1);
            }
            y += rowHeight;
            break;
        }
        case lkHeading: {
            const int headingHeight = line.Main->sizeHint().height();
            line.Main->setGeometry(LabelX, y + 6, NeededWidth(line.Main), headingHeight);
            if (line.Under) {
                const int width = pageWidth - 2 * LabelX;
                const int height = WrappedHeight(line.Under, width, line.Height);
                line.Under->setGeometry(LabelX, y + 6 + headingHeight + 1, width, height);
                y = line.Under->y() + height + 8;
            } else {
                y += std::max(RowStep, headingHeight + 19);
            }
            break;
        }
        case lkButton:
            line.Main->setGeometry(line.Flag ? ControlX : LabelX, y + 6, WidthFor(line.Main, line.Width),
                                   line.Main->height());
            y += 6 + line.Main->height() + 8;
            break;
        case lkFill: {
            int besideY = y;
            for (QWidget* beside : line.Beside) {
                beside->move(LabelX, besideY);
                besideY += beside->height() + 4;
            }
            const int x = line.Beside.isEmpty() ? LabelX : LabelX + 40;
            const int width = line.Flag ? pageWidth - x - LabelX : WidthFor(line.Main, line.Width);
            const int height = std::max(line.Height, panel->height() - y - LabelX);
            line.Main->setGeometry(x, y, width, height);
            leastHeight = line.Height + LabelX;
            break;
        }
        }
    }
    // What does not fit the sheet is scrolled to, never cut.
    panel->setMinimumSize(ExplanationX + LeastExplanationWidth + LabelX, y + leastHeight);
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
