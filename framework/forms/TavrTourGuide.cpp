/*
 * Shows the steps whose control is on screen and whose Id is not yet recorded as seen, one balloon
 * at a time, each beside its control. RunTour composes a balloon, waits in a local event loop
 * until it is done or destroyed, and then records the step. Composing paints finished pictures for
 * the normal look, the flash look and the button faces, and painting only copies them. While the
 * balloon is up, changes of the form beneath it queue a new composing, and a shield over the form
 * turns clicks into a flash.
 */
#include "framework/forms/TavrTourGuide.h"

#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/TimerClock.h"
#include "framework/look/LookState.h"
#include "framework/look/MdColors.h"
#include "framework/look/MdSurface.h"
#include "framework/look/TavrTheme.h"
#include "framework/forms/FormsState.h"
#include "framework/translation/TavrLanguage.h"
#include "platform/Fonts.h"
#include "platform/FormatSettings.h"
#include "platform/MemIniFile.h"
#include "platform/Trace.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <cmath>

namespace {
// These four belong together: the box runs from 14 to 14 + 444 = 458 and the text from 36 to 36 +
// 400 = 436, which leaves 22 pixels on both sides.
constexpr int kBoxWidth = 444;
constexpr int kSide = 14;
constexpr int kTextLeft = 36;
constexpr int kTextWidth = 400;

QFont TourFont(int Size, bool Bold)
{
    return MakePointFont(QStringLiteral("Segoe UI"), Size, Bold);
}

int TextHeight(const QFont& Font, const QString& Text, int Width)
{
    return QFontMetrics(Font).boundingRect(QRect(0, 0, Width, 100000), Qt::TextWordWrap, Text).height();
}

// A target that is null, without size or without a visible parent fails, so a top-level window
// without a parent is never pointed at.
bool Showable(const QWidget* Target)
{
    return Target && Target->isVisible() && Target->width() > 0 && Target->height() > 0 && Target->parentWidget() &&
           Target->parentWidget()->isVisible();
}

// The balloon on its backdrop: box, pointer (Base, Tip: where the pointer
// leaves the box and its tip, in form coordinates), border of Width in Color.
QImage DrawBalloon(const QImage& Backdrop, const QRect& Box, int BaseX, int TipX, int TipY, bool Below, TColor Back,
                   TColor Color, int Width)
{
    QImage out = Backdrop.copy();
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(Box);
    QPainterPath shape;
    shape.addRoundedRect(box.adjusted(Width / 2.0, Width / 2.0, -Width / 2.0, -Width / 2.0), 12, 12);
    // The middle line of the border on the pointer's side. With Width 2 and the box's top at 18 it
    // is 19, and the fill starts at 22, past the border's inner edge at 20. The outline drawn last
    // stays open there, or it would put the border back across the pointer's base.
    const double baseY = Below ? box.top() + Width / 2.0 : box.bottom() - Width / 2.0;
    const double into = Below ? Width + 1 : -(Width + 1);
    p.setPen(QPen(ToQColor(Color), Width));
    p.setBrush(ToQColor(Back));
    p.drawPath(shape);
    // The pointer erases the border where it joins the box.
    QPolygonF pointer;
    pointer << QPointF(BaseX - 13, baseY + into) << QPointF(BaseX - 13, baseY) << QPointF(TipX, TipY)
            << QPointF(BaseX + 13, baseY) << QPointF(BaseX + 13, baseY + into);
    p.setPen(Qt::NoPen);
    p.drawPolygon(pointer);
    p.setPen(QPen(ToQColor(Color), Width));
    p.drawPolyline(QPolygonF() << QPointF(BaseX - 13, baseY) << QPointF(TipX, TipY) << QPointF(BaseX + 13, baseY));
    return out;
}
} // namespace

// --- the tour's state ---

bool TourTestMode() { return qgetenv("ZQE_TUR") == "1"; }

QString TourFileName()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Tavrion/TavrTur.ini");
}

// Where the state cannot be known (no configuration folder, a read error) the answer is true, so a
// balloon that could not be recorded does not return at each run. A missing file only means that
// nothing was seen yet.
bool TourSeen(const QString& Id)
{
    if (TourTestMode())
        return false;
    const QString file = TourFileName();
    if (file.isEmpty())
        return true;
    if (!QFileInfo::exists(file))
        return false;
    try {
        return !TMemIniFile(file).ReadString(QStringLiteral("Tur"), Id, QString()).isEmpty();
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("Reading the tour's state"));
        return true;
    }
}

void MarkTourSeen(const QString& Id)
{
    const QString file = TourFileName();
    if (TourTestMode() || file.isEmpty())
        return;
    try {
        QDir().mkpath(QFileInfo(file).absolutePath());
        TMemIniFile ini(file);
        ini.WriteString(QStringLiteral("Tur"), Id,
                        FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), FormsState.Now()));
        ini.UpdateFile();
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("Writing the tour's state"));
    }
}

// Bullets go first and keep their "#" for the second replacement, which would otherwise consume
// the mark: "Nou#* unu" becomes "Nou", a line break and an indented bullet before "unu". A "* "
// without "#" before it stays as it is.
QString ExpandBullets(const QString& Text)
{
    QString s = Text;
    s.replace(QStringLiteral("#* "), QStringLiteral("#  \u2022 "));
    s.replace(QLatin1Char('#'), QStringLiteral("\r\n"));
    return s;
}

// Each pixel is darkened by its distance d from the rounded edge, falling off with the square.
// With Blur 12 and OpacityPct 22, d = 6 gives h = 0.5 and k = 1 - 0.22 * 0.25 = 0.945, so a
// channel of 200 becomes 189. Inside the shape the full 22 percent applies, which the balloon then
// covers.
void DrawSoftShadow(QImage& Image, const QRect& R, int Radius, int Blur, int OffsetY, int OpacityPct)
{
    if (Blur <= 0 || Image.isNull())
        return;
    Image = Image.convertToFormat(QImage::Format_RGB32);
    const double cx = R.x() + R.width() / 2.0, cy = R.y() + R.height() / 2.0 + OffsetY;
    const double hw = R.width() / 2.0 - Radius, hh = R.height() / 2.0 - Radius;
    for (int y = 0; y < Image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(Image.scanLine(y));
        for (int x = 0; x < Image.width(); ++x) {
            // Signed distance to the rounded rectangle.
            const double qx = std::abs(x + 0.5 - cx) - hw, qy = std::abs(y + 0.5 - cy) - hh;
            const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
            const double d = outside + std::min(std::max(qx, qy), 0.0) - Radius;
            if (d >= Blur)
                continue;
            const double h = std::min(1.0, 1.0 - d / Blur);
            const double k = 1.0 - OpacityPct / 100.0 * h * h;
            const QRgb c = line[x];
            line[x] =
                qRgb(int(std::lround(qRed(c) * k)), int(std::lround(qGreen(c) * k)), int(std::lround(qBlue(c) * k)));
        }
    }
}

// --- the runner ---

bool RunTour(const std::vector<TTavrTourStep>& Steps)
{
    // A balloon is a dialog: none outside an interactive program, and none
    // while dialogs answer quietly.
    if (!InteractiveMode || QuietAnswers)
        return false;
    // Counted ahead because each balloon shows its number and the total. The second pass tests
    // again, since a target can vanish while an earlier balloon is up; the numbers may then end
    // below total.
    int total = 0;
    for (const TTavrTourStep& s : Steps)
        if (Showable(s.Target) && !TourSeen(s.Id))
            ++total;
    if (total == 0)
        return false;
    bool shown = false;
    int nr = 0;
    for (const TTavrTourStep& s : Steps) {
        if (QCoreApplication::closingDown())
            break;
        if (!Showable(s.Target) || TourSeen(s.Id))
            continue;
        ++nr;
        {
            // The balloon waits for its OK while the window under it goes on:
            // no key the user types is taken from the window. It stays over
            // that window and goes with it.
            QPointer<TTavrTourForm> balloon = new TTavrTourForm(s.Target->window());
            // Composed before it is shown, because composing places the window and takes the
            // picture of the screen while the balloon is not yet on it.
            balloon->ComposeStep(s, nr, total);
            QEventLoop loop;
            QObject::connect(balloon, &QDialog::finished, &loop, &QEventLoop::quit);
            // The form is the balloon's parent, so destroying the form destroys the balloon
            // without finished. The loop has to end then too; the QPointer is null by that time
            // and the delete does nothing.
            QObject::connect(balloon, &QObject::destroyed, &loop, &QEventLoop::quit);
            balloon->show();
            loop.exec();
            delete balloon;
        }
        QCoreApplication::processEvents();
        // Recorded only after the balloon has gone, so a program that ends while it is up shows
        // this step again.
        MarkTourSeen(s.Id);
        shown = true;
    }
    return shown;
}

// --- the shield ---

TTavrTourShield::TTavrTourShield(QWidget* Owner) : QWidget(Owner)
{
    // Drawn by nothing: the form shows through it, with or without a
    // compositor, and the keyboard's focus stays where it was.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ForbiddenCursor);
    setGeometry(Owner->rect());
    Owner->installEventFilter(this);
}

bool TTavrTourShield::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == parent() && Event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(Watched, Event);
}

void TTavrTourShield::mousePressEvent(QMouseEvent* Event)
{
    QWidget::mousePressEvent(Event);
    if (OnShieldClick)
        OnShieldClick();
}

// --- the balloon ---

TTavrTourForm::TTavrTourForm(QWidget* AOwner)
    : QDialog(AOwner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("TavrTourForm"));
    // Never the keyboard's window: what the user types goes on to the form.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // A platform that hands a new window the keyboard anyway (one without a
    // window manager's rules) gives it back to the form at once.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* Focus) {
        if (Focus && Focus == windowHandle() && FOwnerForm)
            FOwnerForm->activateWindow();
    });
}

// The shield is a child of the form, not of the balloon, so it must be deleted here. hideEvent has
// usually done so, but a balloon destroyed while visible no longer reaches this class's hideEvent.
// The timer's callback holds this and must stop as well.
TTavrTourForm::~TTavrTourForm()
{
    if (FFlashTimer)
        TimerClock().Stop(FFlashTimer);
    if (FShield)
        FShield->OnShieldClick = nullptr;
    delete FShield;
}

// Measures, places, takes the backdrop and paints, in that order. Refresh runs it again with the
// stored values, and installing the filter on the same form again adds no second one, because Qt
// only moves it.
void TTavrTourForm::Compose(QWidget* Target, const QString& ATitle, const QString& AText, int Nr, int Total)
{
    FTarget = Target;
    FTitle = ATitle;
    FText = AText;
    FNr = Nr;
    FTotal = Total;
    FOwnerForm = Target ? Target->window() : nullptr;
    // What the form shows under the balloon changes with it (another page,
    // a typed text), and the balloon goes where the form goes.
    if (FOwnerForm)
        FOwnerForm->installEventFilter(this);
    const QString body = ExpandBullets(AText);
    // The catalogue's text takes its two numbers as "%s".
    StepLabel = MLCtrl32()->Text(QStringLiteral("mlTurNoutate"));
    // Each round fills the first "%s" still left, so "%s / %s" with 2 and 5 becomes "2 / 5". A
    // translation has to keep the step's number before the total.
    for (int n : {Nr, Total})
        if (const qsizetype at = StepLabel.indexOf(QStringLiteral("%s")); at >= 0)
            StepLabel.replace(at, 2, QString::number(n));
    const QString caption = MLCtrl32()->Text(QStringLiteral("mlOk")).remove(QLatin1Char('&'));
    const QFont titleFont = TourFont(12, true), bodyFont = TourFont(11, false), btnFont = TourFont(10, true),
                stepFont = TourFont(9, false);
    const int titleH = TextHeight(titleFont, ATitle, kTextWidth);
    const int bodyH = TextHeight(bodyFont, body, kTextWidth);
    const int btnW = std::max(110, QFontMetrics(btnFont).horizontalAdvance(caption) + 56);
    // Margins, gaps, texts and the button's 36: a title of 20 and a body of 40 give 162. btnTop
    // and the text rectangles repeat these parts and must change with them.
    const int bh = 22 + titleH + 6 + bodyH + 16 + 36 + 22;

    // Below the target unless it only fits above; inside the work area.
    const QRect tr = Target ? QRect(Target->mapToGlobal(QPoint(0, 0)), Target->size()) : QRect();
    QScreen* screen = QGuiApplication::screenAt(tr.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect wa = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    // The balloon goes above only if it does not fit below and does fit above; where neither fits
    // it stays below. The 32 added to bh is 18 on the pointer's side and 14 on the other.
    const bool below = !(MdBottom(wa) < MdBottom(tr) + 18 + bh + 14 && tr.top() - bh - 32 >= wa.top());
    const int tipY = below ? MdBottom(tr) + 4 : tr.top() - 4;
    const int boxTop = below ? MdBottom(tr) + 18 : tr.top() - 4 - bh - 14;
    int boxLeft = tr.left() + tr.width() / 2 - kBoxWidth / 2;
    boxLeft = std::min(boxLeft, MdRight(wa) - kSide - kBoxWidth);
    boxLeft = std::max(boxLeft, wa.left() + kSide);
    const int marginAbove = below ? 18 : 14;
    // Read before the move, because Backdrop needs the old place to tell which part of the screen
    // the balloon itself was covering.
    const QRect old = geometry();
    setGeometry(boxLeft - kSide, boxTop - marginAbove, kBoxWidth + 2 * kSide, bh + 32);

    // The target's middle, measured from the box's left edge. The base stays 27 from the sides, so
    // its half width of 13 keeps clear of the rounded corner, while the tip may go out to 12. A
    // middle at 5 gives base 27 and tip 12, a slanted pointer.
    const int centre = tr.left() + tr.width() / 2 - x() - kSide;
    const int baseX = kSide + std::clamp(centre, 27, kBoxWidth - 27);
    const int tipX = kSide + std::clamp(centre, 12, kBoxWidth - 12);
    const QRect box(kSide, marginAbove, kBoxWidth, bh);

    const TColor back = ThemeColor(clWhite, false);
    const TColor fore = ThemeReadable(clBlack, back, 7);
    const TColor stepColor = MdMix(back, fore, 62), btnColor = MdMix(back, fore, 86);
    const int btnTop = marginAbove + 22 + titleH + 6 + bodyH + 16;
    // Needed before the two looks are painted, since the step label is cut to end 8 pixels left of
    // the button.
    FBtnRect = QRect(kSide + kBoxWidth - 22 - btnW, btnTop, btnW, 36);

    // What lies under the balloon, with the box's shadow.
    QImage backdrop = Backdrop(screen, old);
    DrawSoftShadow(backdrop, box, 12, 12, 2, 22);

    const int tipYLocal = tipY - y();
    const auto compose = [&](TColor border, int w) {
        QImage img = DrawBalloon(backdrop, box, baseX, tipX, tipYLocal, below, back, border, w);
        QPainter p(&img);
        p.setPen(ToQColor(fore));
        p.setFont(titleFont);
        p.drawText(QRect(kTextLeft, box.top() + 22, kTextWidth, titleH), Qt::TextWordWrap, ATitle);
        p.setFont(bodyFont);
        p.drawText(QRect(kTextLeft, box.top() + 22 + titleH + 6, kTextWidth, bodyH), Qt::TextWordWrap, body);
        p.setFont(stepFont);
        p.setPen(ToQColor(stepColor));
        const QRect stepRect(kTextLeft, FBtnRect.top(), FBtnRect.left() - 8 - kTextLeft, FBtnRect.height());
        p.drawText(stepRect, Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(StepLabel, Qt::ElideRight, stepRect.width()));
        return img;
    };
    FBase = compose(15576064, 2);
    FFlash = compose(36095, 5);
    // One face for each TTourBtn value, in the order of the enum, because paintEvent uses the
    // state as the index.
    const int pct[3] = {0, 16, 32};
    for (int i = 0; i < 3; ++i) {
        const TColor face = MdMix(btnColor, back, pct[i]);
        TMdSurface s(FBtnRect.width(), FBtnRect.height(), back);
        QImage cell = FBase.copy(FBtnRect);
        {
            QPainter from(&cell);
            s.Grab(from, 0, 0);
        }
        s.Fill(QRect(0, 0, FBtnRect.width(), FBtnRect.height()), 6, MdAllCorners, face);
        QPainter cp(&cell);
        s.Commit(cp, 0, 0);
        cp.setFont(btnFont);
        cp.setPen(ToQColor(back));
        cp.drawText(cell.rect(), Qt::AlignCenter | Qt::TextSingleLine, caption);
        cp.end();
        FBtn[size_t(i)] = cell;
    }
    update();
}

// Call it after setGeometry. With place and size unchanged the stored FScreen serves again, as a
// new grab would show the balloon. After a move from x 100 to 120 the old picture is laid in at
// -20.
QImage TTavrTourForm::Backdrop(QScreen* Screen, const QRect& Old)
{
    const QRect here = geometry();
    if (FScreen.size() != size() || Old != here) {
        QImage shot;
        if (Screen)
            shot = Screen->grabWindow(0, x(), y(), width(), height()).toImage().convertToFormat(QImage::Format_RGB32);
        // A grab can fail or, on a scaled screen, come back in another size; a flat colour then
        // fills a picture of the window's size.
        if (shot.size() != size()) {
            shot = QImage(size(), QImage::Format_RGB32);
            shot.fill(FOwnerForm ? FOwnerForm->palette().window().color() : QColor(Qt::gray));
        }
        // Where the balloon stood the screen shows the balloon itself: what
        // lay under it there is the backdrop taken before.
        if (isVisible() && !FScreen.isNull()) {
            QPainter p(&shot);
            p.drawImage(Old.topLeft() - here.topLeft(), FScreen);
        }
        FScreen = shot;
    }
    QImage out = FScreen.copy();
    // The form's part as the form is now, not as the screen showed it once.
    if (FOwnerForm) {
        const QRect form(FOwnerForm->mapToGlobal(QPoint(0, 0)), FOwnerForm->size());
        const QRect part = form & here;
        if (!part.isEmpty()) {
            QPainter p(&out);
            // Paints the form's own widgets, not the screen, so the balloon lying over them is not
            // in the picture.
            p.drawPixmap(part.topLeft() - here.topLeft(), FOwnerForm->grab(part.translated(-form.topLeft())));
        }
    }
    return out;
}

void TTavrTourForm::Refresh()
{
    if (FTarget && isVisible())
        Compose(FTarget, FTitle, FText, FNr, FTotal);
}

// While the balloon is shown this sees the whole application's events as well as the form's own,
// so one event of the form can pass twice. FRefreshQueued folds such repeats into a single
// Refresh.
bool TTavrTourForm::eventFilter(QObject* Watched, QEvent* Event)
{
    const QEvent::Type type = Event->type();
    // Escape meant for the balloon's form closes the balloon, as its OK
    // does; the other keys go on to the form. An operator's first way to be
    // rid of a balloon is Escape: kept from it, the balloon stayed up, and
    // its shield refused the clicks that followed, "Iesire" among them.
    if (type == QEvent::KeyPress && isVisible() && FOwnerForm &&
        static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent*>(Event)->modifiers() == Qt::NoModifier && !QApplication::activeModalWidget() &&
        !QApplication::activePopupWidget()) {
        const auto* widget = qobject_cast<QWidget*>(Watched);
        if (Watched == FOwnerForm->windowHandle() || (widget && widget->window() == FOwnerForm)) {
            done(1);
            return true;
        }
    }
    if (Watched == FOwnerForm && isVisible() && !FRefreshQueued &&
        (type == QEvent::UpdateRequest || type == QEvent::Move || type == QEvent::Resize)) {
        // Once the form has done what made it repaint.
        FRefreshQueued = true;
        // Bound to this, so a balloon deleted first drops the call. The flag is cleared before
        // Refresh, so a change during the composing can queue another.
        QTimer::singleShot(0, this, [this] {
            FRefreshQueued = false;
            Refresh();
        });
    }
    return QDialog::eventFilter(Watched, Event);
}

void TTavrTourForm::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Escape typed into the form reaches the balloon (eventFilter).
    qApp->installEventFilter(this);
    // The shield goes up once the balloon is on the screen.
    QMetaObject::invokeMethod(
        this, [this] { MakeShield(); }, Qt::QueuedConnection);
}

// Runs from the event queue, so the balloon may already be hidden again by then, and a shield must
// not be left over the form.
void TTavrTourForm::MakeShield()
{
    if (FShield || !FOwnerForm || !isVisible())
        return;
    FShield = new TTavrTourShield(FOwnerForm);
    FShield->OnShieldClick = [this] { ShieldClicked(); };
    FShield->show();
    FShield->raise();
}

void TTavrTourForm::hideEvent(QHideEvent* Event)
{
    qApp->removeEventFilter(this);
    if (FShield) {
        FShield->OnShieldClick = nullptr;
        delete FShield;
        FShield = nullptr;
    }
    QDialog::hideEvent(Event);
}

// Each click starts the count anew. The running timer is stopped first, or two of them would count
// down together.
void TTavrTourForm::ShieldClicked()
{
    QApplication::beep();
    FFlashLeft = 6;
    FFlashOn = true;
    if (FFlashTimer)
        TimerClock().Stop(FFlashTimer);
    FFlashTimer = TimerClock().Start(100, [this] { FlashTick(); });
    update();
}

// After the click has lit the border, the count from 6 goes dark at 5, lit at 4, dark at 3, lit at
// 2 and dark at 1. At 0 the timer stops, about 600 ms after the click.
void TTavrTourForm::FlashTick()
{
    --FFlashLeft;
    if (FFlashLeft > 0) {
        FFlashOn = FFlashLeft % 2 == 0;
    } else {
        FFlashOn = false;
        TimerClock().Stop(FFlashTimer);
        FFlashTimer = 0;
    }
    update();
}

void TTavrTourForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, FFlashOn && !FFlash.isNull() ? FFlash : FBase);
    if (!FBtn[size_t(FBtnState)].isNull())
        p.drawImage(FBtnRect.topLeft(), FBtn[size_t(FBtnState)]);
}

void TTavrTourForm::SetBtnState(TTourBtn Value)
{
    if (Value == FBtnState)
        return;
    FBtnState = Value;
    update();
}

void TTavrTourForm::mouseMoveEvent(QMouseEvent* Event)
{
    if (FBtnRect.contains(Event->position().toPoint())) {
        setCursor(Qt::PointingHandCursor);
        // A left button pressed elsewhere on the balloon and dragged in also gives tbDown, and its
        // release then closes the balloon. Dragging out resets the state, so a release there does
        // nothing.
        SetBtnState(Event->buttons() & Qt::LeftButton ? tbDown : tbHot);
    } else {
        unsetCursor();
        SetBtnState(tbNormal);
    }
}

void TTavrTourForm::ComposeStep(const TTavrTourStep& Step, int Nr, int Total)
{
    FStep = Step;
    Compose(Step.Target, Step.Title, Step.Text, Nr, Total);
}

// The step is copied because ComposeStep assigns to FStep. A step without catalogue items keeps
// its texts. mousePressEvent has tested the hook before it calls this.
void TTavrTourForm::TranslateTexts()
{
    LookState.TitleBar.TranslateModule(MLCtrl32());
    TTavrTourStep step = FStep;
    if (!step.TitleItem.isEmpty())
        step.Title = MLCtrl32()->Text(step.TitleItem);
    if (!step.TextItem.isEmpty())
        step.Text = MLCtrl32()->Text(step.TextItem);
    ComposeStep(step, FNr, FTotal);
    update();
}

void TTavrTourForm::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::RightButton && CollectMode && LookState.TitleBar.TranslateModule) {
        TranslateTexts();
        return;
    }
    if (Event->button() == Qt::LeftButton && FBtnRect.contains(Event->position().toPoint()))
        SetBtnState(tbDown);
}

void TTavrTourForm::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton || FBtnState != tbDown)
        return;
    if (FBtnRect.contains(Event->position().toPoint()))
        done(1);
    else
        SetBtnState(tbNormal);
}

void TTavrTourForm::leaveEvent(QEvent*)
{
    unsetCursor();
    SetBtnState(tbNormal);
}
