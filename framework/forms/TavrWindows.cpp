/*
 * Runs the application's main windows: the title strip they draw themselves, their frame, their
 * size limits and the events that tie them to each other and to their hosted children. The
 * constructor places the strip's items using the measures of a system frame; the first show goes
 * through EnsureLoaded to Loaded, which narrows the frame to one pixel and reads the settings.
 * Each resize refits the strip before the controls are aligned in the client area. One keyboard
 * hook, held in FormsState, serves all main windows and goes away with the last.
 */
#include "framework/forms/TavrWindows.h"

#include "framework/core/CoreState.h"
#include "framework/core/ScreenForms.h"
#include "framework/core/TavrButtonList.h"
#include "framework/core/TavrColors.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrIniFiles.h"
#include "framework/core/TavrRecorder.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/TimerClock.h"
#include "framework/forms/ChartExport.h"
#include "framework/forms/ChartPrintPrev.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrMainTitleBar.h"
#include "framework/forms/TavrModifLog.h"
#include "framework/forms/TavrView.h"
#include "framework/look/MdSurface.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrModernLook.h"
#include "framework/translation/TranslationState.h"
#include "platform/Application.h"
#include "platform/FileSystem.h"
#include "platform/MemIniFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <cmath>

namespace {
// The frame height a sizeable window has on the desktop the layout was
// made for; the items are placed from it, the frame drawn one pixel wide.
constexpr int kSystemFrame = 4;
constexpr int kTitleStrip = 46;

// The strip's layout: normal screens and screens narrower than 1025 pixels.
struct TStripLayout {
    // The two widths are only the preferred ones: FitStripItems starts from them at each fit and
    // narrows or widens copies, so a window made wide again gets them back.
    int FirmaWidth, LunaWidth, FirmaLabelSpace, LunaLabelSpace, LogoGap, FirmaLunaGap;
};
constexpr TStripLayout kNormalLayout{285, 240, 35, 65, 5, 15};
constexpr TStripLayout kSmallLayout{150, 250, 5, 5, 10, 10};
constexpr int kArrowGap = 2;
constexpr int kBandHeight = 30;
constexpr int kArrowSize = 28;

TColor Named(const char* Ident)
{
    TColor c = clNone;
    IdentToColorEx(QLatin1String(Ident), c);
    return c;
}

QString Catalogue(const char* Item) { return MLCtrl32()->Text(QLatin1String(Item)); }

bool IsInput(QEvent::Type Type)
{
    switch (Type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin: return true;
    default: return false;
    }
}

// Records every input of the user as the last action (the idle check reads
// it). Control with a letter on a main window without open children picks a
// selector: F firm, L month, P previous month, U next month, M module. It
// acts once per press; a held key's repeats and the release do nothing.
// Acting on the release as well, as a hook that ignores the key's
// transition would, runs the selector twice for one press: the firm or
// month pick opens again as soon as the person closes it, and the month
// arrows move two months instead of one.
class TMainWndKeyboardHook : public QObject {
public:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // The window of the screen gets each input once, before the widgets.
        if (!Watched->isWindowType() || !IsInput(Event->type()))
            return false;
        // Set before the tests below, so input that picks no selector, or arrives under a modal
        // window, still counts as activity.
        FormsState.LastAction = FormsState.Now();
        // While a selector's click is running, further keys go on to their widgets; a click that
        // runs its own event loop cannot start a second selector from here.
        if (Event->type() != QEvent::KeyPress || FGuard)
            return false;
        const auto* key = static_cast<QKeyEvent*>(Event);
        if (key->isAutoRepeat() || !(key->modifiers() & Qt::ControlModifier))
            return false;
        QWidget* active = ActiveForm();
        if (!active || active->isModal())
            return false;
        // When the active window is of another kind, the shortcut goes to the main form instead.
        auto* wnd = qobject_cast<TTavrMainWnd*>(active);
        if (!wnd)
            wnd = qobject_cast<TTavrMainWnd*>(MainForm());
        if (!wnd || wnd->ChildCount() != 0)
            return false;
        FGuard = true;
        bool acted = true;
        switch (key->key()) {
        case Qt::Key_F: wnd->ClickFirma(); break;
        case Qt::Key_L: wnd->ClickLuna(); break;
        case Qt::Key_P: wnd->ClickLunaP(); break;
        case Qt::Key_U: wnd->ClickLunaU(); break;
        case Qt::Key_M: wnd->ClickModul(); break;
        default: acted = false; break;
        }
        FGuard = false;
        // True keeps the key from the focused widget; letters without a selector travel on as
        // usual.
        return acted;
    }

private:
    bool FGuard = false;
};

// Self is left out because the destructor asks this while its own window is still in Qt's list.
bool OtherMainWindowExists(const QWidget* Self)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != Self && qobject_cast<TTavrMainWnd*>(w))
            return true;
    return false;
}
} // namespace

TTavrMainWnd::TTavrMainWnd(QWidget* AOwner) : QWidget(AOwner, Qt::Window | Qt::FramelessWindowHint)
{
    setMouseTracking(true);
    // Qt no longer clears the background before a paint, so the painting code has to cover the
    // whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The filter sits on the application, so one is enough; a second would run each shortcut
    // twice.
    if (!FormsState.MainWndKeyboardHook) {
        FormsState.MainWndKeyboardHook = std::make_unique<TMainWndKeyboardHook>();
        qApp->installEventFilter(FormsState.MainWndKeyboardHook.get());
    }
    FormsState.LastAction = FormsState.Now();
    BckColor = TranslationState.CollectMode ? TColor(8421631) : Design().StartTabInactivColor;
    SysColor = Design().StartTabInactivColor;
    FChilds = std::make_unique<QList<QPointer<QWidget>>>();
    FMarginWidth = kSystemFrame;
    FTitleBarHeight = kTitleStrip;
    InitializareSigla();
    // The frame is still 4 wide here, which gives five entries; ApplyWindowFrame uses the first.
    FMarginColor = QList<TColor>(FMarginWidth + 1, 255);

    const QScreen* screen = QGuiApplication::primaryScreen();
    const bool small = screen && screen->geometry().width() < 1025;
    const TStripLayout& lay = small ? kSmallLayout : kNormalLayout;
    bool ok = false;
    const int bigFont = ReadIniString(QStringLiteral("BigFont"), QStringLiteral("Size"), QStringLiteral("9"),
                                      QStringLiteral("Defaults.Ini"))
                            .trimmed()
                            .toInt(&ok);
    // Only a plain 10 has an effect; another size, or text that is no number, leaves the switch as
    // it was.
    if (ok && bigFont == 10)
        CoreState.Switches.BigFontSize = 10;

    // The items, each placed from the one before it.
    const int m = FMarginWidth;
    const int top = m + (kBandHeight - kArrowSize) / 2;
    FLogoGap = lay.LogoGap;
    FFirmaLunaGap = lay.FirmaLunaGap;
    FFirmaWidth = lay.FirmaWidth;
    FLunaWidth = lay.LunaWidth;
    FFirmaCB = std::make_unique<TTavrTitleBarCombo>(this);
    FFirmaCB->FLabelSpace = lay.FirmaLabelSpace;
    FFirmaCB->ActiveLabel = QStringLiteral("?");
    FFirmaCB->InactiveLabel = small ? QStringLiteral("F:") : Catalogue("mlFirma");
    FLunaCB = std::make_unique<TTavrTitleBarCombo>(this);
    FLunaCB->FLabelSpace = lay.LunaLabelSpace;
    FLunaCB->ActiveLabel = QStringLiteral("?");
    FLunaCB->InactiveLabel = small ? QStringLiteral("LL:") : Catalogue("mlLunaLucru");
    FLunaPrevCB = std::make_unique<TTavrTitleBarComboBtn>(this);
    FLunaPrevCB->Direction = true;
    FLunaNextCB = std::make_unique<TTavrTitleBarComboBtn>(this);
    FLunaNextCB->Direction = false;
    // Reads the gaps and sets the rectangles of all four items, so it has to come after they are
    // made.
    PlaceItems(FFirmaWidth, FLunaWidth);
    FCloseBtn = std::make_unique<TTavrTitleBarSys>(this, 1);
    FCloseBtn->Top = top;
    // RelRight is the distance from the window's right side to the item's right side. Each item
    // adds the width of the one before it, so these items follow a resize without being placed
    // again.
    FCloseBtn->RelRight = m + 1;
    FMaximizeBtn = std::make_unique<TTavrTitleBarSys>(this, 2);
    FMaximizeBtn->Top = top;
    FMaximizeBtn->RelRight = FCloseBtn->RelRight + FCloseBtn->Width;
    FMaximizeBtn->Direction = false;
    FMinimizeBtn = std::make_unique<TTavrTitleBarSys>(this, 3);
    FMinimizeBtn->Top = top;
    FMinimizeBtn->RelRight = FMaximizeBtn->RelRight + FMaximizeBtn->Width;
    FMinimizeBtn->Direction = true;
    FModulCB = std::make_unique<TTavrTitleBarModule>(this);
    FModulCB->Top = top;
    FModulCB->RelRight = FMinimizeBtn->RelRight + FMinimizeBtn->Width + 10;
    FActiveTitleColor = Named("clMenuTracking");
    FInactiveTitleColor = Named("clInactiveTitleBar");

    Botoane = std::make_unique<TTavrButtonList>();
}

TTavrMainWnd::~TTavrMainWnd()
{
    FDestroying = true;
    StopTourTimer();
    if (FIdleTimer)
        TimerClock().Stop(FIdleTimer);
    if (OnDestroy)
        OnDestroy();
    if (LabelUsers && InternalLabelUsersDblClick) {
        InternalLabelUsersDblClick = false;
        LabelUsers->removeEventFilter(this);
    }
    FreeMenuTree(true);
    WriteModifLog(FormsState.ModifLogDataSet);
    // Both forms are made without a parent, so Qt does not free them with the window; each is null
    // if it was never asked for.
    delete FPrevGraf;
    delete FExpGraf;
    // Destroying the hook also takes it off the application. A main window made later finds the
    // pointer empty and installs a new one.
    if (!OtherMainWindowExists(this))
        FormsState.MainWndKeyboardHook.reset();
}

// The constructor already needs the colours, so the objects are asked for on each call before the
// kind is used as the index.
TDesignObj& TTavrMainWnd::Design() const
{
    CreateDesignObjs();
    return *DesignObjs[size_t(FKind)];
}

void TTavrMainWnd::SetKind(TTavrModuleKind Value)
{
    if (Value == FKind)
        return;
    FKind = Value;
    // The kind decides which selectors are drawn and where the right-hand items begin, so the
    // widths must be worked out again.
    FitStripItems();
    SwitchModul();
    update();
}

// Uses the same margins as the layout set in Loaded: with the frame at 1 and the strip at 46, a
// window of 800 by 600 runs from 1, 47 to 799, 599.
QRect TTavrMainWnd::ClientRect() const
{
    return MdRect(FMarginWidth, FMarginWidth + FTitleBarHeight, width() - FMarginWidth, height() - FMarginWidth);
}

void TTavrMainWnd::EnsureLoaded()
{
    if (FLoaded)
        return;
    // Set before the call, so a show that happens during loading does not load a second time.
    FLoaded = true;
    Loaded();
}

void TTavrMainWnd::Loaded()
{
    FMinTopChild = 0;
    FMinLeftChild = 0;
    FMaxRightChild = width();
    FMaxBottomChild = height();
    // From here on the frame is one pixel wide. The strip's items keep their places, since
    // PlaceItems and the RelRight values were based on the wider one.
    FMarginWidth = 1;
    FTitleBarHeight = kTitleStrip;
    setContentsMargins(FMarginWidth, FMarginWidth + FTitleBarHeight, FMarginWidth, FMarginWidth);
    switch (FKind) {
    case mDate:
    case mRetail:
        FModulCB->FLabel = Catalogue("mlDate");
        FModulCB->FLabelSpre = Catalogue("mlSpreListe");
        break;
    case mListe:
        FModulCB->FLabel = Catalogue("mlListe");
        FModulCB->FLabelSpre = Catalogue("mlSpreDate");
        break;
    default: break;
    }
    SetSiglaImage();
    InitVariables();
    if (LabelUsers && !InternalLabelUsersDblClick) {
        LabelUsers->installEventFilter(this);
        InternalLabelUsersDblClick = true;
    }
    if (PSpeedBtns)
        FMinTopChild = PSpeedBtns->y() + PSpeedBtns->height();
    // The panel's x() is relative to its parent, so it gives a usable edge only when the panel
    // lies directly in this window; otherwise the left button panel is tried.
    if (MenuTreePanel && MenuTreePanel->parentWidget() == this)
        FMinLeftChild = MenuTreePanel->x() + MenuTreePanel->width();
    else if (PSpeedLeftBtns)
        FMinLeftChild = PSpeedLeftBtns->width();
    ReadSize();
    // Only this kind looks for the flag files. DeveloperMode goes into the shared state, where the
    // other windows see it too.
    if (FKind == mDate) {
        FormsState.DeveloperMode = FlagFileExists(QStringLiteral("Brisk.dat"), false);
        TestMode = FlagFileExists(QStringLiteral("Testare.dat"), false);
        GenerateMode = FlagFileExists(QStringLiteral("Generare.dat"), false);
        // The test-script writer's alias lines and the forms already written.
        if (TestMode) {
            CoreState.TestScriptLines = std::make_unique<QStringList>();
            CoreState.TestScriptForms = std::make_unique<QStringList>();
        }
    }
    if (PSuplimTest)
        PSuplimTest->setVisible(TestMode);
    // Raises the minimum to what the strip needs; a larger one set earlier stays.
    setMinimumSize(minimumSize().expandedTo(MinTrackSize()));
    if (OnCreate)
        OnCreate();
}

// Leaves the window without panels, so the null tests in Loaded skip the offsets they would add.
void TTavrMainWnd::InitVariables()
{
    FMenuTabCtrl = PQuickBtns = PSpeedBtns = PSpeedLeftBtns = PInfo = PStatusBar = SearchAction = nullptr;
    PSuplimTest = MenuTreePanel = nullptr;
    StatusPanelHeight = 0;
}

void TTavrMainWnd::LUsersDblClick()
{
    if (LabelUsers)
        ShowViewFrm(LabelUsers->text(), QStringLiteral("Utilizatori activi"), QString(), 0, 99);
}

bool TTavrMainWnd::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == LabelUsers && InternalLabelUsersDblClick && Event->type() == QEvent::MouseButtonDblClick) {
        LUsersDblClick();
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

void TTavrMainWnd::PlaceItems(int FirmaWidth, int LunaWidth)
{
    // The items keep the places the system frame gave them.
    const int m = kSystemFrame;
    const int top = m + (kBandHeight - kArrowSize) / 2, bottom = m + kBandHeight - (kBandHeight - kArrowSize) / 2;
    // Each item starts from the right() of the one before, so a change of width shifts all that
    // follow. With a logo 60 wide and the normal layout the firm selector starts at 65 and ends at
    // 350, the month runs from 365 to 605, and the arrows start at 607 and 649.
    const int firmaLeft = FSiglaTavrImgL.width() + FLogoGap;
    FFirmaCB->SetRect(QRect(QPoint(firmaLeft, top), QPoint(firmaLeft + FirmaWidth, bottom)));
    const int lunaLeft = FFirmaCB->Rect().right() + FFirmaLunaGap;
    FLunaCB->SetRect(QRect(QPoint(lunaLeft, top), QPoint(lunaLeft + LunaWidth, bottom)));
    const int prevLeft = FLunaCB->Rect().right() + kArrowGap;
    FLunaPrevCB->SetRect(QRect(QPoint(prevLeft, top), QPoint(prevLeft + 40, bottom)));
    const int nextLeft = FLunaPrevCB->Rect().right() + kArrowGap;
    FLunaNextCB->SetRect(QRect(QPoint(nextLeft, top), QPoint(nextLeft + 40, bottom)));
}

// Shares the strip's width out in a fixed order: when space is short the module badge goes first,
// then the month selector narrows, and the firm selector gives way last.
void TTavrMainWnd::FitStripItems()
{
    const bool drawsLuna = FKind == mDate || FKind == mListe;
    const bool drawsFirma = drawsLuna || FKind == mRetail || FKind == mRestaurant;
    // Where the right-hand items begin, with and without the module badge.
    const int withBadge = width() - FModulCB->RelRight - 2 * FModulCB->Width;
    const int withoutBadge = width() - FModulCB->RelRight - FModulCB->Width;
    const int rightStart = drawsLuna ? withBadge : width() - FMinimizeBtn->RelRight - FMinimizeBtn->Width;
    // This moves the items in order to measure them, so the old rectangle is saved below before
    // its first use, and the final widths are placed once more at the end.
    const auto leftEnd = [&](int firma, int luna) {
        PlaceItems(firma, luna);
        return (drawsLuna ? MdRight(FLunaNextCB->Rect()) : MdRight(FFirmaCB->Rect())) + 10;
    };
    const QRect before = FLunaNextCB->Rect();
    const bool badgeBefore = FModulCB->ShowFix;
    int firma = FFirmaWidth, luna = FLunaWidth;
    // The badge is judged at the preferred widths. Once it is dropped, the space it held counts as
    // room for the selectors.
    FModulCB->ShowFix = !drawsLuna || leftEnd(firma, luna) <= withBadge;
    const int room = FModulCB->ShowFix ? rightStart : withoutBadge;
    int excess = leftEnd(firma, luna) - room;
    // A selector keeps its arrow, its label and a short value.
    const auto least = [](const TTavrTitleBarCombo* c) { return c->NeededWidth(false); };
    if (excess > 0 && drawsLuna) {
        // With 50 pixels too many, a month selector of 240 that needs 200 gives 40, and the
        // remaining 10 are asked of the firm selector. The inner max keeps a selector already
        // under its least width from growing here.
        const int give = std::min(excess, std::max(0, luna - least(FLunaCB.get())));
        luna -= give;
        excess -= give;
    }
    if (excess > 0 && drawsFirma)
        firma -= std::min(excess, std::max(0, firma - least(FFirmaCB.get())));
    // Room to spare widens the firm selector to show its value whole.
    if (excess < 0 && drawsFirma)
        firma += std::clamp(FFirmaCB->NeededWidth(true) - firma, 0, -excess);
    PlaceItems(firma, luna);
    // Items that moved repaint the whole strip.
    if (FLunaNextCB->Rect() != before || FModulCB->ShowFix != badgeBefore)
        FWhatToNCPaint |= 1 << ncWholeFrame;
}

// A maximum below the present minimum is ignored. Loaded calls this before it raises the minimum
// to MinTrackSize; afterwards a 0 would no longer pass the test.
void TTavrMainWnd::ReadSize()
{
    const TMemIniFile ini(ExeFile(QStringLiteral("Defaults.Ini")));
    const int maxWidth = ini.ReadInteger(QStringLiteral("ZQESize"), QStringLiteral("MaxWidth"), 0);
    const int maxHeight = ini.ReadInteger(QStringLiteral("ZQESize"), QStringLiteral("MaxHeight"), 0);
    // 0 is "no maximum".
    if (maxWidth >= minimumWidth())
        setMaximumWidth(maxWidth > 0 ? maxWidth : QWIDGETSIZE_MAX);
    if (maxHeight >= minimumHeight())
        setMaximumHeight(maxHeight > 0 ? maxHeight : QWIDGETSIZE_MAX);
}

void TTavrMainWnd::SynchronizePos(const TTavrMainWnd* Vozive) { setGeometry(Vozive->geometry()); }

// Made on first use and kept for later calls. The window owns the form and deletes it in its
// destructor, so callers must not.
TFrmChartPrintPreview* TTavrMainWnd::PrevGraf()
{
    if (!FPrevGraf)
        FPrevGraf = new TFrmChartPrintPreview();
    return FPrevGraf;
}

TFrmChartExport* TTavrMainWnd::ExpGraf()
{
    if (!FExpGraf)
        FExpGraf = new TFrmChartExport();
    return FExpGraf;
}

void TTavrMainWnd::FollowListWindow()
{
    // A list window that is moved or sized takes the main form along.
    QWidget* main = MainForm();
    // Only the active list window leads, so the main form's own move events do not pull back. The
    // comparison of geometries avoids setting a place the main form already has.
    if (FKind == mListe && isVisible() && isActiveWindow() && main && main != this && main->geometry() != geometry())
        main->setGeometry(geometry());
}

QSize TTavrMainWnd::MinTrackSize() const
{
    // The gap is the normal layout's on small screens as well. After Loaded the height comes to
    // 48: the strip's 46 and two frame lines.
    const int w = 2 * FMarginWidth + MdRight(FModulCB->BoundingRect()) + kNormalLayout.FirmaLunaGap +
                  FMinimizeBtn->RelRight + FMinimizeBtn->Width;
    return QSize(w, 2 * FMarginWidth + FTitleBarHeight);
}

void TTavrMainWnd::ApplyWindowFrame()
{
    const TColor color = FMarginColor.isEmpty() ? TColor(8421504) : FMarginColor.first();
    DwmSetRoundFrame(this, color, !isMaximized());
}

// --- events ---

bool TTavrMainWnd::event(QEvent* Event)
{
    if (Event->type() == LookChangedEventType) {
        LookChanged();
        return true;
    }
    if (Event->type() == QEvent::WindowActivate || Event->type() == QEvent::WindowDeactivate) {
        // A minimised window keeps its last active state, but the frame is drawn again either way.
        if (!isMinimized())
            FActive = Event->type() == QEvent::WindowActivate;
        DrawFrame();
    }
    // A click's hook raises.
    return TApplication::GuardEvent(Event, [&] { return QWidget::event(Event); });
}

void TTavrMainWnd::showEvent(QShowEvent* Event)
{
    // Must come before the base call and DoShow, which work with the margins, labels and size
    // limits that loading sets.
    EnsureLoaded();
    QWidget::showEvent(Event);
    // A spontaneous event comes from the window system, as when a minimised window is restored;
    // the work of a real show is not repeated for it.
    if (!Event->spontaneous())
        DoShow();
}

void TTavrMainWnd::hideEvent(QHideEvent* Event)
{
    if (!Event->spontaneous())
        DoHide();
    QWidget::hideEvent(Event);
}

void TTavrMainWnd::DoShow()
{
    // A window shown is the one the user works in: where no window manager
    // hands the keyboard to a new window, it takes it itself.
    if (isWindow())
        activateWindow();
    // The first show reads the window's translation file.
    GetButtons();
    ShowHostedChildren(true);
    ApplyWindowFrame();
    EnsureThemeSelector();
    StartTourTimer();
    // The idle timer runs on the main form alone, however many windows are open.
    if (MainForm() == this)
        StartIdleTimer();
}

void TTavrMainWnd::DoHide() { ShowHostedChildren(false); }

void TTavrMainWnd::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // Comes first so that the strip already suits the new width when the rest follows.
    FitStripItems();
    FollowListWindow();
    const QRect client = ClientRect();
    FMaxRightChild = client.width();
    FMaxBottomChild = client.height();
    AlignControlsIn(this, client);
    // The frame depends on whether the window is maximised, and that may have changed with the
    // size.
    if (!isMinimized())
        ApplyWindowFrame();
}

void TTavrMainWnd::moveEvent(QMoveEvent* Event)
{
    QWidget::moveEvent(Event);
    MoveHostedChildren();
    FollowListWindow();
    // Dragged above the top of the screen: the window maximises.
    if (y() < 0 && isVisible() && !isMaximized() && !isMinimized())
        showMaximized();
}

// Disabling the window stores each listed button's own state, and enabling it puts that state
// back, so a button that was off beforehand does not come back on.
void TTavrMainWnd::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() != QEvent::EnabledChange || !Botoane || Botoane->GetCount() == 0 || SkipBotoane)
        return;
    const bool enabled = isEnabled();
    for (int i = 0; i < Botoane->GetCount(); ++i) {
        QAbstractButton* b = Botoane->GetButton(i);
        if (!b)
            continue;
        if (enabled) {
            b->setEnabled(Botoane->GetEnabled(i));
        } else {
            // By now the children are disabled along with the window, so isEnabled() would be
            // false for each of them. WA_ForceDisabled marks only those disabled in their own
            // right, and it must be read before the next line sets it.
            Botoane->SetEnabled(i, !b->testAttribute(Qt::WA_ForceDisabled));
            b->setEnabled(false);
        }
    }
}

void TTavrMainWnd::closeEvent(QCloseEvent* Event)
{
    // Without a hook the window may close; a hook answering false keeps it open.
    if (OnCloseQuery && !OnCloseQuery()) {
        Event->ignore();
        return;
    }
    QWidget::closeEvent(Event);
}
