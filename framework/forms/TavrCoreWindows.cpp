/*
 * Gives a window a drawn title bar and lets a strip drag the window. Both bar makers end by
 * calling MoveWindowByStrip, which hangs an event filter on the bar; MakeCoreTitleBar adds a
 * second filter that keeps the caption and the buttons in step with the window. The filter objects
 * are children of the strip or bar they serve and end with it. InstallCoreWindowHooks stores the
 * three functions in CoreState, so it has to run before anything calls them through there.
 */
#include "framework/forms/TavrCoreWindows.h"

#include "framework/core/CoreState.h"
#include "framework/core/ScreenForms.h"
#include "framework/forms/TavrForms.h"
#include "framework/forms/TavrTitleButtons.h"
#include "framework/forms/TavrWindowMover.h"
#include "framework/forms/TavrWindows.h"
#include "framework/look/TavrDesign.h"
#include "framework/look/TavrTitle.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {
constexpr int kBarHeight = 30;
// A dark bar under the white caption, whatever the window's own colour.
constexpr TColor kBarColor = 0x00504B48;

// Moves the window while the left button drags over the strip; a child of
// the strip, so it goes with it.
class TStripMover : public QObject {
public:
    TStripMover(QWidget* Window, QWidget* Strip) : QObject(Strip), FMover(Window) { Strip->installEventFilter(this); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        switch (Event->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(Event);
            if (m->button() != Qt::LeftButton)
                break;
            // True means the drag is carried out here, by DragTo on each move until the release;
            // with false the later move and release events pass through untouched.
            FByHand = FMover.StartMove(m->globalPosition());
            return true;
        }
        case QEvent::MouseMove:
            if (FByHand) {
                FMover.DragTo(static_cast<QMouseEvent*>(Event)->globalPosition());
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (FByHand) {
                FMover.End();
                FByHand = false;
                return true;
            }
            break;
        default: break;
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    TTavrWindowMover FMover;
    bool FByHand = false;
};

// Keeps the bar's caption on the window's title and its buttons at its
// right end.
class TBarFollower : public QObject {
public:
    TBarFollower(QWidget* Window, TTavrTitleBar* Bar, TTavrTitleButtons* Buttons)
        : QObject(Bar), FWindow(Window), FBar(Bar), FButtons(Buttons)
    {
        Window->installEventFilter(this);
        Bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched == FWindow && Event->type() == QEvent::WindowTitleChange)
            FBar->SetCaption(FWindow->windowTitle());
        if (Watched == FBar && Event->type() == QEvent::Resize) {
            // The buttons take the full height at the right edge: a 400 pixel bar with 30 pixels
            // of buttons puts them at x 370. They get their first place from the first resize
            // after the filter is installed.
            const int bw = FButtons->ButtonsWidth();
            FButtons->setGeometry(FBar->width() - bw, 0, bw, FBar->height());
            FButtons->SetGlyphColor(ToQColor(ColorToRGB(FBar->CaptionColor())));
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    QWidget* FWindow;
    TTavrTitleBar* FBar;
    TTavrTitleButtons* FButtons;
};
} // namespace

// Does nothing when either widget is null. Each call adds another filter, so call it once per
// strip.
void MoveWindowByStrip(QWidget* Window, QWidget* Strip)
{
    if (Window && Strip)
        new TStripMover(Window, Strip);
}

QWidget* MakeCoreTitleBar(QWidget* Window)
{
    if (!Window)
        return nullptr;
    // Changing this flag hides a window that is already visible, so the bar is made before the
    // window is shown.
    Window->setWindowFlag(Qt::FramelessWindowHint, true);
    auto* bar = new TTavrTitleBar(Window);
    bar->setObjectName(QStringLiteral("TavrTitleBar1"));
    // Copied once here, because TBarFollower reacts only to later title changes.
    bar->SetCaption(Window->windowTitle());
    bar->SetTitleColor(clWhite);
    bar->SetIconStyle(TTavrTitleBar::isHoriz);
    bar->SetStartColor(kBarColor);
    bar->SetEndColor(kBarColor);
    bar->AllowGrayed = false;
    bar->setFixedHeight(kBarHeight);
    auto* buttons = new TTavrTitleButtons(bar);
    buttons->SetButtons(false, false, true);
    buttons->OnButton = [Window](TTavrTitleButtons::TButton b) {
        if (b == TTavrTitleButtons::tbClose)
            Window->close();
    };
    new TBarFollower(Window, bar, buttons);
    MoveWindowByStrip(Window, bar);
    return bar;
}

QWidget* MakeDialogTitleBar(QWidget* Window, const QString& Caption)
{
    if (!Window)
        return nullptr;
    // Must come before DesignObjs is indexed below. Without a main form of type TTavrMainWnd the
    // design of mDate is used.
    CreateDesignObjs();
    const auto* main = qobject_cast<const TTavrMainWnd*>(MainForm());
    const TDesignObj& design = *DesignObjs[size_t(main ? main->Kind() : mDate)];
    auto* bar = new TTavrTitleBar(Window);
    bar->setObjectName(QStringLiteral("TitleBar"));
    bar->Tag = 2;
    bar->SetIconStyle(TTavrTitleBar::isVert);
    bar->SetCaption(Caption);
    // An empty font name or a size of 0 leaves the bar's own value; the bold flag is set in every
    // case, and any value but 1 means not bold.
    if (!design.VTitleFontName.isEmpty())
        bar->FontName = design.VTitleFontName;
    if (design.VTitleFontSIZE > 0)
        bar->FontSize = design.VTitleFontSIZE;
    bar->FontBold = design.VTitleFontBold == 1;
    // Over a form of Tag 1234 (a white sheet) the bar is white too.
    const auto* active = qobject_cast<const TTavrForm*>(ActiveForm());
    const bool white = active && active->Tag == 1234;
    bar->SetStartColor(white ? clWhite : design.ViewColor);
    bar->SetEndColor(white ? clWhite : design.ViewColor);
    bar->SetTitleColor(white ? clBlack : design.VTitleFontColor);
    bar->FontColor = white ? clBlack : design.VTitleFontColor;
    bar->AllowGrayed = false;
    MoveWindowByStrip(Window, bar);
    return bar;
}

void InstallCoreWindowHooks()
{
    CoreState.MakeDialogTitleBar = MakeDialogTitleBar;
    CoreState.MoveByStrip = MoveWindowByStrip;
    CoreState.MakeTitleBar = MakeCoreTitleBar;
}
