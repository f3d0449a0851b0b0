// The main window's theme selector and its restart, the look-changed event,
// the guided tour's timer, the idle check and the connection-expired state.
#include "framework/core/ControlRoles.h"
#include "framework/core/ScreenForms.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrServerWait.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/TimerClock.h"
#include "framework/forms/AutoClose.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrTitleForm.h"
#include "framework/forms/TavrTourGuide.h"
#include "framework/forms/TavrWindows.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrButtonFaces.h"
#include "framework/look/TavrCornerHook.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/look/TavrTheme.h"
#include "framework/look/TavrTransparentPanel.h"
#include "platform/Component.h"
#include "platform/ControlColors.h"
#include "platform/Fonts.h"
#include "platform/GuardedConnect.h"
#include "platform/Trace.h"

#include <QApplication>
#include <QRadioButton>

namespace {
constexpr int kRadioLeft[3] = {20, 84, 136};
constexpr int kRadioWidth[3] = {58, 46, 45};
constexpr int kTourTickMs = 2000;
// The user's input must have paused this long before a balloon shows.
constexpr int kTourQuietMs = kTourTickMs;

void SetRadioChecked(QAbstractButton* Radio, bool Value)
{
    // The framework's radio keeps its own state.
    if (auto* own = dynamic_cast<ITavrRadioButton*>(Radio))
        own->SetChecked(Value);
    else
        Radio->setChecked(Value);
}
} // namespace

QAbstractButton* TTavrMainWnd::ThemeRadio(int Mode) const
{
    return Mode >= 0 && Mode < int(ThemeSelector.Radios.size()) ? ThemeSelector.Radios[size_t(Mode)].data() : nullptr;
}

QWidget* TTavrMainWnd::ThemeSelectorHost() const
{
    // The menu strip the host hands over (FMenuTabCtrl), not a control
    // looked up under the name hosts gave theirs ("TavrMenuTabCtrl321"): a
    // strip renamed or made under another name would silently leave the
    // selector on the bare window, while the strip held here is the one the
    // window already blocks, fonts and asks for its pages.
    return FMenuTabCtrl.data();
}

void TTavrMainWnd::EnsureThemeSelector()
{
    if (!ThemeRadio(0)) {
        // The host's menu strip carries the selector.
        QWidget* tabs = ThemeSelectorHost();
        if (!tabs && MainForm() != this)
            return;
        QWidget* host = tabs ? tabs : this;
        auto* panel = new TTavrPaintedPanel(host);
        panel->setObjectName(QStringLiteral("pGroupTheme"));
        ThemeSelector.Panel = panel;
        panel->SetBevelOuter(bvNone);
        panel->SetCaption(QString());
        panel->SetParentColor(false);
        panel->resize(185, 28);
        for (int i = 0; i < 3; ++i) {
            QAbstractButton* radio =
                FormsState.MakeRadioButton ? FormsState.MakeRadioButton(panel) : new QRadioButton(panel);
            radio->setParent(panel);
            radio->setObjectName(QStringLiteral("RBTema") + ThemeModeName(TTavrThemeMode(i)));
            radio->setText(ThemeModeName(TTavrThemeMode(i)));
            radio->setFont(MakeFont(QStringLiteral("Segoe UI"), -11));
            SetControlParentColor(radio, true);
            radio->setGeometry(kRadioLeft[i], 5, kRadioWidth[i], 17);
            ThemeSelector.Radios[size_t(i)] = radio;
        }
        panel->move(host->width() - panel->width() - 8, tabs ? 16 : ClientRect().top() + 4);
        panel->show();
    }
    BindThemeRadios();
}

void TTavrMainWnd::BindThemeRadios()
{
    QAbstractButton* first = ThemeRadio(0);
    if (!first)
        return;
    auto* panel = qobject_cast<TPanel*>(ThemeSelector.Panel.data());
    const TDesignObj& d = Design();
    if (panel) {
        panel->setVisible(true);
        panel->SetColor(d.StartTabInactivColor);
        InstallModernCorners(panel, 0, true, 15, true);
        QWidget* tabs = ThemeSelectorHost();
        if (tabs && (panel->parentWidget() == tabs || panel->parentWidget() == tabs->parentWidget())) {
            const QPoint offset = panel->parentWidget() == tabs ? QPoint() : tabs->pos();
            panel->move(offset.x() + tabs->width() - panel->width() - 8, offset.y() + 16);
        }
    }
    for (int i = 0; i < 3; ++i) {
        QAbstractButton* radio = ThemeRadio(i);
        if (!radio)
            continue;
        if (!panel)
            radio->setVisible(true);
        if (!panel || !ControlParentColor(radio)) {
            SetControlParentColor(radio, false);
            SetControlColor(radio, d.StartTabInactivColor);
        }
        // The design's colour, darker or lighter where it would not read on
        // the selector's colour.
        SetControlFontColor(radio, EnsureContrast(d.TabInactivFontColor, d.StartTabInactivColor, 4.5));
        SetComponentTag(radio, i);
        disconnect(radio, &QAbstractButton::clicked, this, nullptr);
        ConnectGuarded(radio, &QAbstractButton::clicked, this, [this, radio] { ThemeSelectorClick(radio); });
    }
    SyncThemeSelector();
    (panel ? static_cast<QWidget*>(panel) : first)->raise();
}

void TTavrMainWnd::SyncThemeSelector()
{
    for (int i = 0; i < 3; ++i)
        if (QAbstractButton* radio = ThemeRadio(i))
            SetRadioChecked(radio, int(ThemeMode()) == i);
}

void TTavrMainWnd::ThemeSelectorClick(QAbstractButton* Sender)
{
    const qint64 mode = Sender ? ComponentTag(Sender) : -1;
    if (mode < 0 || mode > 2 || mode == int(ThemeMode()))
        return;
    const int answer = TavrMessageDlg(
        MLCtrl32()->Text(QStringLiteral("mlTrebuieRestartataAplicatiaPentruAplicareaTemeiVreiSaORestarteziAcum")),
        QString(), mtConfirmation, 2, mbYesNo, mbYes, 0);
    if (answer == mrYes && RestartForTheme(TTavrThemeMode(mode)))
        return;
    // After the click is done, the radio of the mode in force again.
    QMetaObject::invokeMethod(
        this, [this] { SyncThemeSelector(); }, Qt::QueuedConnection);
}

bool TTavrMainWnd::RestartForTheme(TTavrThemeMode Mode)
{
    if (auto* main = qobject_cast<TTavrMainWnd*>(MainForm()); main && main != this)
        return main->RestartForTheme(Mode);
    FormsState.RestartRequested = FormsState.ThemeRestart = true;
    CloseAllChildren();
    // Stored only once the window really closes: a close that was refused
    // keeps the theme and the program as they were.
    if (!close()) {
        FormsState.RestartRequested = FormsState.ThemeRestart = false;
        return false;
    }
    SaveThemeMode(Mode);
    return true;
}

// --- the look changed ---

void TTavrMainWnd::LookChanged()
{
    ApplyWindowFrame();
    FWhatToNCPaint = 1 << ncWholeFrame;
    if (auto* left = qobject_cast<TTavrTransparentPanel*>(PSpeedLeftBtns.data()))
        left->ClearBackground();
    InvalidateButtonCaches(this);
    update();
}

// --- the tour ---

void TTavrMainWnd::StartTourTimer()
{
    if (FTourTimer)
        return;
    QWidget* main = MainForm();
    if (main && main != this)
        return;
    FTourTimer = TimerClock().Start(kTourTickMs, [this] { TourTimerTick(); });
}

void TTavrMainWnd::StopTourTimer()
{
    if (FTourTimer > 0)
        TimerClock().Stop(FTourTimer);
    // Stays stopped: the tour runs at most once per window.
    FTourTimer = -1;
}

void TTavrMainWnd::TourTimerTick()
{
    if (MainForm() != this || TestMode || FormsState.RestartRequested || FormsState.ShutdownMode ||
        QCoreApplication::closingDown()) {
        StopTourTimer();
        return;
    }
    // The balloons are about this window: the tour waits for an open dialog
    // to close, even where the window system left this window active, and
    // for the answer of a server the window waits for.
    if (!isVisible() || QApplication::applicationState() != Qt::ApplicationActive || isMinimized() || !isEnabled() ||
        ActiveForm() != this || QApplication::activeModalWidget() || ServerWaiting())
        return;
    // Not in the middle of the user's typing: it waits for a pause.
    if (FormsState.LastAction.isValid() && FormsState.LastAction.msecsTo(FormsState.Now()) < kTourQuietMs)
        return;
    StopTourTimer();
    const TmlCatalogue* ml = MLCtrl32();
    std::vector<TTavrTourStep> steps(2);
    const auto step = [ml](const char* Id, QWidget* Target, const char* Title, const char* Text) {
        return TTavrTourStep{QLatin1String(Id), Target, ml->Text(QLatin1String(Title)), ml->Text(QLatin1String(Text)),
                             QLatin1String(Title), QLatin1String(Text)};
    };
    steps[0] = step("Meniu_2026_10", FBMenu, "mlTurMeniuTitlu", "mlTurMeniuText");
    steps[1] = step("Tema_2026_10", ThemeSelector.Panel, "mlTurTemaTitlu", "mlTurTemaText");
    try {
        RunTour(steps);
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("The guided tour"));
    }
}

// --- idle ---

void TTavrMainWnd::CheckIdle()
{
    if (!FormsState.ShutdownMode)
        ShowAutoCloseIfIdle();
}

void TTavrMainWnd::StartIdleTimer()
{
    if (!FIdleTimer)
        FIdleTimer = TimerClock().Start(5000, [this] { CheckIdle(); });
}

// --- the connection expired ---

void TTavrMainWnd::KillInterface()
{
    for (QWidget* w : {FMenuTabCtrl.data(), PQuickBtns.data(), PSpeedBtns.data(), PSpeedLeftBtns.data(),
                       SearchAction.data(), PInfo.data(), PStatusBar.data()})
        if (w)
            w->hide();
    SetKind(mService);
    DrawFrame();
    if (FChilds)
        for (const QPointer<QWidget>& c : *FChilds)
            if (auto* f = qobject_cast<TTavrTitleForm*>(c.data()))
                f->BlockControls();
    auto* banner = new TPanel(this);
    banner->setGeometry(0, 137, 1381, 39);
    banner->SetBevelOuter(bvNone);
    banner->SetCaption(QStringLiteral(
        "Conexiunea a expirat... Ai fost deconectat automat...Programul este inactiv...Reporneste ZQE... "));
    banner->SetColor(255);
    banner->setFont(MakeFont(QStringLiteral("Segoe UI"), -19, true));
    SetControlFontColor(banner, clWhite);
    SetControlAlign(banner, alTop);
    banner->show();
    // Aligned now, not at the window's next resize: under the strip, across it.
    AlignControlsIn(this, ClientRect());
}
