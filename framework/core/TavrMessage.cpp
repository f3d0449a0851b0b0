/*
 * A frameless message dialog that can also stand as a balloon beside a target rectangle, with an
 * arrow drawn in a window of its own. The constructor builds all the widgets once; the message,
 * type and user name must be set before the show, because showEvent has Arrange turn them into
 * colours, size and position and then tries the balloon place. The arrow follows through a posted
 * event and goes when the form hides or moves. Buttons, keys, clicks on the text and the
 * auto-close timer all end the dialog through done with a modal result.
 */
#include "framework/core/TavrMessage.h"

#include "framework/core/CoreState.h"
#include "framework/core/ScreenForms.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TexteCtrl32.h"
#include "platform/Colors.h"
#include "platform/GuardedConnect.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Build lays the form out with these sizes and Arrange adds the same ones up to the form's size,
// so both follow a change made here.
constexpr int IconWidth = 180;
constexpr int BarHeight = 50;
constexpr int TitleHeight = 30;
constexpr int FormBorder = 1;
constexpr int LabelRightMargin = 25;
constexpr TColor FormColour = 0x00FFFEFF;
// Distance of a balloon from its target and from the work area's sides.
constexpr int BalloonGap = 8;
// Half the width of the arrow's base, and the arrow window's height.
constexpr int ArrowHalfBase = 13;
// Draw's polygons and Present's offsets are written out for this height; changing it alone would
// break the arrow.
constexpr int ArrowHeight = 16;

// The title colour of each dialog type.
TColor TypeColor(TMsgDlgType type)
{
    // The lowest byte is the red one, so 0x002020FF is a red. mtCustom and any unlisted value take
    // the colour after the switch.
    switch (type) {
    case mtWarning: return 0x0041C7F6;
    case mtError: return 0x002020FF;
    case mtInformation: return 0x002AC62A;
    case mtConfirmation: return 0x00FFB119;
    case mtCustom: break;
    }
    return 0x008686FF;
}

QString Css(TColor c) { return ToQColor(c).name(); }

void SetPanelColour(QWidget* p, TColor colour)
{
    // The rule selects by object name, so the colour does not spread to the children; the name
    // must be set before this call.
    p->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(p->objectName(), Css(colour)));
}

QWidget* Panel(QWidget* parent, const QString& name, TColor colour)
{
    auto* p = new QWidget(parent);
    p->setObjectName(name);
    p->setAttribute(Qt::WA_StyledBackground);
    SetPanelColour(p, colour);
    return p;
}

QLabel* TextLabel(QWidget* parent, const QString& name, int pixelSize, TColor colour)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    // Plain text keeps a message or a user name that contains tags from being rendered as rich
    // text.
    l->setTextFormat(Qt::PlainText);
    QFont f(QStringLiteral("Segoe UI"));
    f.setBold(true);
    f.setPixelSize(pixelSize);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(Css(colour)));
    return l;
}

QLabel* Picture(QWidget* parent, const QString& name, QStyle::StandardPixmap kind)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setPixmap(parent->style()->standardIcon(kind).pixmap(64, 64));
    l->hide();
    return l;
}

// The bar's buttons are the framework's kind buttons where the look layer
// makes them; a styled push button stands in otherwise.
QPushButton* DialogButton(QWidget* parent, const QString& name, const QString& caption, int kind)
{
    QPushButton* b = nullptr;
    // A factory that gives null leads to the plain button as well. The kind numbers are the ones
    // KindButton maps back.
    if (CoreState.MakeKindButton && (b = CoreState.MakeKindButton(parent, kind, false))) {
        b->setText(caption);
        b->setProperty("Color", int(0x00202020));
    } else {
        b = new QPushButton(caption, parent);
        b->setStyleSheet(QStringLiteral("QPushButton { background: #3A3A3A; color: #F6F6F6; border: 1px solid #555555; "
                                        "border-radius: 4px; font: bold 13px 'Segoe UI'; }"
                                        "QPushButton:default { border: 2px solid #19B1FF; }"
                                        "QPushButton:pressed { background: #505050; }"));
    }
    b->setObjectName(name);
    b->setFixedSize(95, 44);
    // With autoDefault on, QDialog would move the default mark to the focused button, and
    // ClickDefault would press another one than was chosen.
    b->setAutoDefault(false);
    // Hidden means not offered: ClickDefault and keyPressEvent skip a button by this flag, so it
    // must be shown explicitly to take part.
    b->hide();
    return b;
}

// The text as a label shows it: the dialog breaks lines with CR.
QString ShownText(const QString& text)
{
    QString t = text;
    // CR LF goes first; replacing the single CR first would turn each pair into two line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QRect ScreenArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The work area of the monitor that holds the rectangle.
QRect WorkAreaOf(const QRect& r)
{
    // A centre that lies on no monitor gives null, and the primary screen's area serves instead.
    const QScreen* screen = QGuiApplication::screenAt(r.center());
    return screen ? screen->availableGeometry() : ScreenArea();
}

QEvent::Type ArrowEvent()
{
    // Registered once and kept, since a new number on each call would never match the event
    // already posted.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// Even-odd crossing test of a point against a polygon.
bool Inside(const QPointF* poly, int count, double x, double y)
{
    bool in = false;
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const QPointF& a = poly[i];
        const QPointF& b = poly[j];
        // Counts the edges crossed by a ray running right from the point; an odd count means
        // inside. The y test comes first, so a horizontal edge never reaches the division by its
        // zero height.
        if ((a.y() > y) != (b.y() > y) && x < (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()) + a.x())
            in = !in;
    }
    return in;
}

} // namespace

// Tries below the target with the arrow up, then above it with the arrow down, and gives nullopt
// when neither fits. For a target at 100,100 of 50 x 20, a box of 600 x 300 and an area of 1920 x
// 1080 from 0,0, Top is 120 + 8 = 128, the centre is 125, and Left moves from -175 to 8.
std::optional<TBalloonPlace> PlaceBalloon(const QRect& Target, const QSize& Size, const QRect& WorkArea)
{
    const int w = Size.width();
    const int h = Size.height();
    // Right and bottom edges are exclusive, as the system's rectangles have them.
    const int targetRight = Target.x() + Target.width();
    const int targetBottom = Target.y() + Target.height();
    const int areaRight = WorkArea.x() + WorkArea.width();
    const int areaBottom = WorkArea.y() + WorkArea.height();
    if (WorkArea.height() < h || WorkArea.width() < w)
        return std::nullopt;
    TBalloonPlace p;
    p.ArrowUp = true;
    p.Top = targetBottom + BalloonGap;
    if (p.Top + h > areaBottom) {
        p.ArrowUp = false;
        p.Top = Target.y() - h - BalloonGap;
        if (p.Top < WorkArea.y())
            return std::nullopt;
    }
    const int cx = (Target.x() + targetRight) / 2;
    p.Left = cx - w / 2;
    if (p.Left + w + BalloonGap > areaRight)
        p.Left = areaRight - w - BalloonGap;
    // The left side is corrected last, so it wins when the area is too narrow for a gap on both
    // sides.
    if (p.Left - BalloonGap < WorkArea.x())
        p.Left = WorkArea.x() + BalloonGap;
    // The base keeps clear of the rounded corners, the tip a little less.
    p.BaseX = qMin(qMax(cx, p.Left + 27), p.Left + w - 27);
    // With Left 8 and a target centred at 10 the base stays at 35 while the tip goes to 20, so the
    // arrow leans towards its target.
    p.TipX = qMin(qMax(cx, p.Left + 12), p.Left + w - 12);
    return p;
}

// The arrow lies outside the form's rectangle and so needs its own window. It takes no focus or
// input: the dialog stays active and clicks pass through.
TMsgArrow::TMsgArrow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("MsgArrow"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

// Tip and Base are x positions inside the image, not on the screen. Each pixel is tested at 16
// points, which smooths the slanted edges without a painter.
QImage TMsgArrow::Draw(int Width, bool Up, double Tip, double Base, TColor Clr)
{
    QImage image(qMax(Width, 1), ArrowHeight, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    const double half = ArrowHalfBase;
    // The two-pixel strip at the base lies over the form's edge.
    const QPointF up[] = {{Tip, 0}, {Base + half, 14}, {Base + half, 16}, {Base - half, 16}, {Base - half, 14}};
    const QPointF down[] = {{Base - half, 0}, {Base + half, 0}, {Base + half, 2}, {Tip, 16}, {Base - half, 2}};
    const QPointF* poly = Up ? up : down;
    const QColor c = ToQColor(Clr);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            int k = 0;
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    k += Inside(poly, 5, x + (i + 0.5) / 4, y + (j + 0.5) / 4);
            // The share of points hit becomes the alpha, and the channels are scaled by it because
            // the format is premultiplied: 8 hits of 16 give 127, and a full channel of 255
            // becomes 127 too.
            const int a = k * 255 / 16;
            line[x] = qRgba(c.red() * a / 255, c.green() * a / 255, c.blue() * a / 255, a);
        }
    }
    return image;
}

void TMsgArrow::Present(QWidget* Dlg, bool Up, int TipX, int BaseX, TColor Clr)
{
    // The flags are passed along because setParent without them would make the arrow a child
    // widget, clipped to the dialog.
    setParent(Dlg, windowFlags());
    // Spans base and tip with a small margin. BaseX 35 and TipX 20 give left 18, right 48 and
    // width 33; inside the picture the tip is then at 2.5 and the base at 17.5, the centres of
    // their pixels.
    const int left = qMin(BaseX - ArrowHalfBase, TipX) - 2;
    const int right = qMax(BaseX + ArrowHalfBase, TipX);
    const int width = right - left + 3;
    // Both ways the arrow overlaps the form by two pixels, the width of the balloon's border, so
    // that arrow and border join without a seam.
    const int top = Up ? Dlg->y() - 14 : Dlg->y() + Dlg->height() - 2;
    FPicture = Draw(width, Up, TipX - left + 0.5, BaseX - left + 0.5, Clr);
    setGeometry(left, top, width, ArrowHeight);
    // Without memory for the picture the dialog goes on without its arrow.
    if (!FPicture.isNull())
        show();
}

void TMsgArrow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Source mode replaces the pixels with their alpha instead of blending them over what was
    // there.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, FPicture);
}

TMessageForm::TMessageForm(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("MessageForm"));
    Build();
}

TMessageForm::~TMessageForm() { FreeArrow(); }

void TMessageForm::SetTarget(const QRect& R)
{
    FTarget = R;
    // An empty rectangle switches the balloon off, and the form stays where Arrange centres it.
    FHasTarget = !R.isEmpty();
}

void TMessageForm::SetBorder(int Width, TColor Colour)
{
    // The border is the form's own background showing through the layout's margins, so width and
    // colour are set together.
    layout()->setContentsMargins(Width, Width, Width, Width);
    setStyleSheet(QStringLiteral("#MessageForm { background: %1; }").arg(Css(Colour)));
}

bool TMessageForm::Place()
{
    // Reads the current size, so Arrange must have run before. On failure nothing has been moved
    // yet.
    const std::optional<TBalloonPlace> p = PlaceBalloon(FTarget, size(), WorkAreaOf(FTarget));
    if (!p)
        return false;
    FArrowUp = p->ArrowUp;
    FTipX = p->TipX;
    FBaseX = p->BaseX;
    move(p->Left, p->Top);
    // Read back from the window, because ShowArrow and moveEvent compare these with pos() to tell
    // whether the form has been moved since.
    FPlaceL = x();
    FPlaceT = y();
    return true;
}

void TMessageForm::ShowArrow()
{
    // The event arrives later than the show, so the form may be hidden or moved by now; an arrow
    // would then point at the wrong spot.
    if (FArrow || !FHasTarget || !isVisible() || pos() != QPoint(FPlaceL, FPlaceT))
        return;
    FArrow = new TMsgArrow;
    FArrow->Present(this, FArrowUp, FTipX, FBaseX, FArrowColor);
}

// Deleting null does nothing, so hiding, moving and destroying may call this whether or not an
// arrow was shown.
void TMessageForm::FreeArrow() { delete FArrow.data(); }

// Posting an event of this type to the form presses its default button; event() turns it into a
// Return key.
QEvent::Type TMessageForm::PressDefaultEvent()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// Creates the fixed structure from top to bottom: title strip, icon and text, hairline, button
// bar. Colours by type, translated captions and the final size are left to Arrange.
void TMessageForm::Build()
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#MessageForm { background: %1; }").arg(Css(0x00FFFEFF)));
    resize(608, 337);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(FormBorder, FormBorder, FormBorder, FormBorder);
    root->setSpacing(0);

    Ptitlu = Panel(this, QStringLiteral("Ptitlu"), 0x002B2B2B);
    Ptitlu->setFixedHeight(TitleHeight);
    // The strip is dragged either by the look layer or by this form's eventFilter, not by both.
    if (CoreState.MoveByStrip)
        CoreState.MoveByStrip(this, Ptitlu);
    else
        Ptitlu->installEventFilter(this);
    auto* title = new QHBoxLayout(Ptitlu);
    title->setContentsMargins(10, 0, 10, 0);
    User = TextLabel(Ptitlu, QStringLiteral("User"), 17, clWhite);
    Titlu = TextLabel(Ptitlu, QStringLiteral("Titlu"), 17, 0x008686FF);
    title->addWidget(User);
    title->addWidget(Titlu);
    title->addStretch();
    root->addWidget(Ptitlu);

    PBaza = Panel(this, QStringLiteral("PBaza"), 0x002B2B2B);
    auto* body = new QHBoxLayout(PBaza);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    pIcon = new QWidget(PBaza);
    pIcon->setFixedWidth(IconWidth);
    auto* icons = new QVBoxLayout(pIcon);
    iAtentie = Picture(pIcon, QStringLiteral("iAtentie"), QStyle::SP_MessageBoxWarning);
    iInfo = Picture(pIcon, QStringLiteral("iInfo"), QStyle::SP_MessageBoxInformation);
    iConf = Picture(pIcon, QStringLiteral("iConf"), QStyle::SP_MessageBoxQuestion);
    iErr = Picture(pIcon, QStringLiteral("iErr"), QStyle::SP_MessageBoxCritical);
    for (QLabel* i : {iAtentie, iInfo, iConf, iErr})
        icons->addWidget(i);
    PMess = new QWidget(PBaza);
    auto* mess = new QHBoxLayout(PMess);
    mess->setContentsMargins(0, 0, LabelRightMargin, 0);
    MsgLAbel = TextLabel(PMess, QStringLiteral("MsgLAbel"), 13, 0x00BDBDBD);
    ActiveMsgLabel = TextLabel(PMess, QStringLiteral("ActiveMsgLabel"), 11, 0x00BDBDBD);
    // Lines start under each other, as text is read; the block keeps its
    // place at the right of the icon column.
    for (QLabel* l : {MsgLAbel, ActiveMsgLabel}) {
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->setWordWrap(true);
        // Clicks on the text reach DoMouse through eventFilter, which tells them from clicks
        // elsewhere on the form.
        l->installEventFilter(this);
        mess->addWidget(l, 1);
    }
    body->addWidget(pIcon);
    body->addWidget(PMess, 1);
    root->addWidget(PBaza, 1);

    pHairline = new QWidget(this);
    pHairline->setObjectName(QStringLiteral("pHairline"));
    pHairline->setFixedHeight(2);
    pHairline->setAttribute(Qt::WA_StyledBackground);
    root->addWidget(pHairline);

    pBottomBorder = Panel(this, QStringLiteral("pBottomBorder"), 0x00202020);
    pBottomBorder->setFixedHeight(BarHeight);
    auto* bar = new QHBoxLayout(pBottomBorder);
    bar->setContentsMargins(15, 0, 0, 0);
    bar->setSpacing(0);
    CheckNuMaiAfisa = new QCheckBox(QStringLiteral(" Nu mai afisa acest mesaj"), pBottomBorder);
    CheckNuMaiAfisa->setObjectName(QStringLiteral("CheckNuMaiAfisa"));
    CheckNuMaiAfisa->setStyleSheet(QStringLiteral("color: %1;").arg(Css(0x00F6F6F6)));
    bar->addWidget(CheckNuMaiAfisa, 0, Qt::AlignVCenter);
    bar->addStretch();
    PButt = Panel(pBottomBorder, QStringLiteral("PButt"), 0x00202020);
    auto* buttons = new QHBoxLayout(PButt);
    buttons->setContentsMargins(0, 3, 0, 3);
    buttons->setSpacing(6);
    BtnDa = DialogButton(PButt, QStringLiteral("BtnDa"), QStringLiteral("Da"), 13);
    BtnNu = DialogButton(PButt, QStringLiteral("BtnNu"), QStringLiteral("Nu"), 14);
    BtnOk = DialogButton(PButt, QStringLiteral("BtnOk"), QStringLiteral("OK"), 9);
    BtnRenunt = DialogButton(PButt, QStringLiteral("BtnRenunt"), QStringLiteral("Renunt"), 10);
    const std::pair<QPushButton*, int> results[] = {{BtnDa, mrYes}, {BtnNu, mrNo}, {BtnOk, mrOk}, {BtnRenunt, mrCancel}};
    // Each button closes the form with its answer, whatever kind of button
    // the look layer made.
    for (const auto& [button, result] : results) {
        buttons->addWidget(button);
        // The answer is captured by value, because the local table is gone by the time of a click.
        ConnectGuarded(button, &QPushButton::clicked, this, [this, r = result] { done(r); });
    }
    bar->addWidget(PButt);
    Margine = Panel(pBottomBorder, QStringLiteral("Margine"), 0x00202020);
    Margine->setFixedWidth(15);
    bar->addWidget(Margine);
    root->addWidget(pBottomBorder);
}

// The numbers must match the kinds that Build passes to DialogButton. An unknown one gives null,
// which the caller has to expect.
QPushButton* TMessageForm::KindButton(int Kind) const
{
    switch (Kind) {
    case 9: return BtnOk;
    case 10: return BtnRenunt;
    case 13: return BtnDa;
    case 14: return BtnNu;
    default: return nullptr;
    }
}

void TMessageForm::StartAutoClose(int IntervalMs)
{
    // One tick is let pass before the form closes: with an interval of 5000 the first tick brings
    // Tag to 0 and the second, after about ten seconds, closes it. Calling again replaces the
    // running timer and starts the wait anew.
    Tag = 1;
    if (FTimerId)
        killTimer(FTimerId);
    FTimerId = startTimer(IntervalMs, Qt::PreciseTimer);
    FAutoCloseInterval = IntervalMs;
}

void TMessageForm::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != FTimerId) {
        QDialog::timerEvent(event);
        return;
    }
    AutoCloseTick();
}

void TMessageForm::AutoCloseTick()
{
    // An id of 0 stands for no timer running, and a tick is then ignored.
    if (!FTimerId)
        return;
    if (Tag > 0) {
        --Tag;
        return;
    }
    // Stopped before done, so that no later tick closes the form a second time.
    killTimer(FTimerId);
    FTimerId = 0;
    done(mrCancel);
}

// The formatted label shows its text without the formatting codes for now.
QString TMessageForm::Shown() const
{
    // Measuring and display both take the text from here, so the size worked out fits what the
    // label shows.
    return ShownText(useActiveLabel ? StripFmtCodes(CurrentMess) : CurrentMess);
}

void TMessageForm::MeasureText()
{
    const QRect area = ScreenArea();
    // Never wider than the form may grow.
    const int maxText = qMin(area.width() / 2, 1000 - IconWidth - 2 * FormBorder - LabelRightMargin);
    QLabel* label = useActiveLabel ? ActiveMsgLabel : MsgLAbel;
    // The very tall rectangle leaves the height free, so only the width makes the text wrap.
    const QRect r = label->fontMetrics().boundingRect(QRect(0, 0, qMax(maxText, 50), 100000),
                                                      Qt::TextWordWrap, Shown());
    InfoSize = QPoint(r.width() + 2 * DlgMargin, r.height() + 2 * DlgMargin);
}

// Turns the fields into colours, texts, size and position. It runs at each show, and before the
// balloon is placed, which needs the final size.
void TMessageForm::Arrange()
{
    QLabel* label = useActiveLabel ? ActiveMsgLabel : MsgLAbel;
    MsgLAbel->setVisible(!useActiveLabel);
    ActiveMsgLabel->setVisible(useActiveLabel);

    TColor colour = TypeColor(Tip);
    // The Light theme's colours; the other themes keep the designed dark look.
    const bool light = CoreState.ThemeColors.Light && CoreState.ThemeColors.Light();
    if (light) {
        setStyleSheet(QStringLiteral("#MessageForm { background: %1; }").arg(Css(0x00C8C8C8)));
        for (QWidget* p : {PBaza, Ptitlu})
            SetPanelColour(p, 0x00F3F3F3);
        for (QWidget* p : {pBottomBorder, PButt, Margine})
            SetPanelColour(p, 0x00E5E5E5);
        for (QPushButton* b : {BtnDa, BtnNu, BtnOk, BtnRenunt})
            b->setProperty("Color", int(0x00E5E5E5));
        CheckNuMaiAfisa->setStyleSheet(
            QStringLiteral("color: %1; background: %2;").arg(Css(0x00282828), Css(0x00E5E5E5)));
        for (QLabel* l : {User, MsgLAbel, ActiveMsgLabel})
            l->setStyleSheet(QStringLiteral("color: %1;").arg(Css(0x00282828)));
    }
    // The title reads at 4.5:1 on its strip in every theme: the designed
    // error red on the dark strip gave 3.7:1, and the Light theme's ratio
    // of 3 is under what a text of this size needs. The icons and the
    // hairline keep the designed colour.
    const TColor titleColour =
        CoreState.ThemeColors.Text ? CoreState.ThemeColors.Text(colour, light ? 0x00F3F3F3 : 0x002B2B2B) : colour;
    Titlu->setStyleSheet(QStringLiteral("color: %1;").arg(Css(titleColour)));
    // The error picture also serves mtCustom and any type not listed below.
    QLabel* picture = iErr;
    switch (Tip) {
    case mtWarning: picture = iAtentie; break;
    case mtInformation: picture = iInfo; break;
    case mtConfirmation: picture = iConf; break;
    case mtError:
    case mtCustom: break;
    }
    for (QLabel* i : {iAtentie, iInfo, iConf, iErr})
        i->setVisible(i == picture);
    setMinimumSize(500, 300);
    setMaximumWidth(1000);
    MeasureText();
    label->setText(Shown());
    const int textWidth = InfoSize.x() - 2 * DlgMargin;
    // Keeps the layout from making the label narrower than measured, which would wrap the text
    // into more lines than the height allows for.
    label->setMinimumWidth(textWidth);
    int w = IconWidth + textWidth + 2 * FormBorder + LabelRightMargin;
    // With an InfoSize height of 200 this gives 30 + 200 + 100 + 0 + 8 = 338.
    const int h = TitleHeight + InfoSize.y() + 2 * BarHeight + (2 * FormBorder - 2) + 8;
    // MinBaza is the least width of the part beside the icons. A text 400 wide gives w = 180 + 400
    // + 2 + 25 = 607, which leaves 427; a MinBaza of 500 raises w to 680. The bounds below still
    // apply.
    if (MinBaza > w - IconWidth)
        w = IconWidth + MinBaza;
    resize(qBound(500, w, 1000), qMax(300, h));
    // The hairline under the text takes the type's colour from the icon column on.
    pHairline->setStyleSheet(QStringLiteral("#pHairline { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                            "stop:0 %1, stop:%2 %1, stop:%3 %4, stop:1 %4); }")
                                 .arg(Css(light ? 0x00E5E5E5 : 0x002B2B2B))
                                 .arg(double(IconWidth - 1) / qMax(width(), IconWidth + 1))
                                 .arg(double(IconWidth) / qMax(width(), IconWidth + 1))
                                 .arg(Css(colour)));

    const QString box = QLatin1Char(' ') + MLCtrl32()->Text(QStringLiteral("mlNuMaiAfisaAcestMesaj"));
    CheckNuMaiAfisa->setText(box);
    // The width follows the translated text, so a longer translation is not cut off.
    CheckNuMaiAfisa->setFixedWidth(CheckNuMaiAfisa->fontMetrics().horizontalAdvance(box) + 22);
    BtnDa->setText(MLCtrl32()->Text(QStringLiteral("mlDa")));
    BtnNu->setText(MLCtrl32()->Text(QStringLiteral("mlNu")));
    BtnOk->setText(MLCtrl32()->Text(QStringLiteral("mlOk")));
    BtnRenunt->setText(MLCtrl32()->Text(QStringLiteral("mlRenunt")));

    // The size the show will give it, then at the main form's centre (the
    // screen's without one), kept on the screen.
    layout()->activate();
    const QWidget* main = MainForm();
    // A hidden main form gives no useful place, and the dialog may itself be the main form; the
    // screen is used in both cases.
    const bool overMain = main && main->isVisible() && main != this;
    const QRect area = overMain ? ScreenWorkArea(main) : ScreenArea();
    move(CentredIn(overMain ? main->frameGeometry() : area, size(), area).topLeft());

    // A user name of "ana" is shown as "Ana!"; an empty one hides the label.
    User->setText(UserName.isEmpty() ? QString() : UserName.left(1).toUpper() + UserName.mid(1) + QLatin1Char('!'));
    User->setVisible(!UserName.isEmpty());
}

void TMessageForm::showEvent(QShowEvent* event)
{
    // Must come first: it sets the size that Place works with and the centred position that stays
    // when there is no room for a balloon.
    Arrange();
    if (FHasTarget) {
        FSavedColor = FormColour;
        FArrowColor = TypeColor(Tip);
        SetBorder(2, FArrowColor);
        // Without room above or below the target the form becomes an ordinary dialog, and clearing
        // the flag also stops the arrow.
        if (!Place()) {
            FHasTarget = false;
            SetBorder(FormBorder, FSavedColor);
        }
    }
    QDialog::showEvent(event);
    // Posted rather than called, because ShowArrow needs the form already visible at its place.
    if (FHasTarget)
        QCoreApplication::postEvent(this, new QEvent(ArrowEvent()));
}

void TMessageForm::hideEvent(QHideEvent* event)
{
    FreeArrow();
    QDialog::hideEvent(event);
}

void TMessageForm::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // Only a real change of position drops the arrow; a move event to the same place leaves it.
    if (FArrow && pos() != QPoint(FPlaceL, FPlaceT))
        FreeArrow();
}

// Copies the message as it was given, with its formatting codes and CR breaks, not the text that
// the label shows.
void TMessageForm::CopyMessage() { QApplication::clipboard()->setText(CurrentMess); }

void TMessageForm::ClickDefault()
{
    // isHidden looks at the button's own flag, whatever the state of its parents. Without a
    // visible default button nothing happens.
    for (QPushButton* b : {BtnOk, BtnRenunt, BtnDa, BtnNu})
        if (!b->isHidden() && b->isDefault()) {
            b->click();
            return;
        }
}

// The right button copies the message and presses the default button anywhere on the form; the
// left one acts only on the text.
void TMessageForm::DoMouse(Qt::MouseButton Button, bool OnLabel)
{
    if (Button == Qt::RightButton) {
        // In collect mode the right button is the translation's: the
        // message stays open for the translator to read on.
        if (CoreState.TranslateMessage && CoreState.TranslateMessage(CurrentMess))
            return;
        CopyMessage();
        ClickDefault();
    } else if (Button == Qt::LeftButton && OnLabel) {
        CopyMessage();
        // Each left click copies, and the third also answers with the default button. The clicks
        // add up without a time limit.
        if (++Clickuri >= 3)
            ClickDefault();
    }
}

void TMessageForm::mousePressEvent(QMouseEvent* event)
{
    DoMouse(event->button(), false);
    QDialog::mousePressEvent(event);
}

bool TMessageForm::eventFilter(QObject* watched, QEvent* event)
{
    // The title strip drags the form.
    // (Only a mouse event is read as one: the strip also gets child events.)
    if (watched == Ptitlu) {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // FDragFrom is the cursor's offset from the form's corner: a press at 510,310 on a
            // form at 500,300 stores 10,10. Subtracting it on every move keeps the grabbed point
            // under the cursor.
            if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
                FDragFrom = mouse->globalPosition().toPoint() - pos();
            else if (type == QEvent::MouseMove && FDragFrom && (mouse->buttons() & Qt::LeftButton))
                move(mouse->globalPosition().toPoint() - *FDragFrom);
        } else if (type == QEvent::MouseButtonRelease) {
            FDragFrom.reset();
        }
    }
    if (watched == MsgLAbel || watched == ActiveMsgLabel) {
        if (event->type() == QEvent::MouseButtonPress) {
            DoMouse(static_cast<QMouseEvent*>(event)->button(), true);
            // Consumed here, otherwise the press would travel on to the form's mousePressEvent and
            // a right click would be handled twice.
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick && watched == MsgLAbel) {
            CopyMessage();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TMessageForm::event(QEvent* event)
{
    if (event->type() == ArrowEvent()) {
        ShowArrow();
        return true;
    }
    if (event->type() == PressDefaultEvent()) {
        // Sent to the form itself, so keyPressEvent gets it whichever widget has the focus.
        QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        return true;
    }
    return QDialog::event(event);
}

void TMessageForm::keyPressEvent(QKeyEvent* event)
{
    // Escape is consumed in every case, so QDialog does not reject by itself: with buttons shown
    // but no cancel button set, the key does nothing and the user has to choose.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (FCancelButton) {
            FCancelButton->click();
        } else if (BtnOk->isHidden() && BtnRenunt->isHidden() && BtnDa->isHidden() && BtnNu->isHidden()) {
            // A dialog without buttons must still be closeable.
            done(mrCancel);
        }
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        ClickDefault();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Closing the window also arrives here, and the caller gets mrCancel, as from the Renunt button,
// instead of QDialog::Rejected.
void TMessageForm::reject() { done(mrCancel); }
