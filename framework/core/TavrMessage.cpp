#include "framework/core/TavrMessage.h"

#include "framework/core/TavrHolder.h"
#include "framework/core/TexteCtrl32.h"
#include "platform/Colors.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int IconWidth = 180;
constexpr int BarHeight = 50;
constexpr int TitleHeight = 30;
constexpr int FormBorder = 1;
constexpr int LabelRightMargin = 25;

// The title colour of each dialog type.
TColor TypeColor(TMsgDlgType type)
{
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

QWidget* Panel(QWidget* parent, const QString& name, TColor colour)
{
    auto* p = new QWidget(parent);
    p->setObjectName(name);
    p->setAttribute(Qt::WA_StyledBackground);
    p->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(name, Css(colour)));
    return p;
}

QLabel* TextLabel(QWidget* parent, const QString& name, int pixelSize, TColor colour)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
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

QPushButton* DialogButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFixedSize(95, 44);
    b->setAutoDefault(false);
    b->setStyleSheet(QStringLiteral("QPushButton { background: #3A3A3A; color: #F6F6F6; border: 1px solid #555555; "
                                    "border-radius: 4px; font: bold 13px 'Segoe UI'; }"
                                    "QPushButton:default { border: 2px solid #19B1FF; }"
                                    "QPushButton:pressed { background: #505050; }"));
    b->hide();
    return b;
}

// The text as a label shows it: the dialog breaks lines with CR.
QString ShownText(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QRect ScreenArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

TMessageForm::TMessageForm(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("MessageForm"));
    Build();
}

QEvent::Type TMessageForm::PressDefaultEvent()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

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
    for (QLabel* l : {MsgLAbel, ActiveMsgLabel}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setWordWrap(true);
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
    BtnDa = DialogButton(PButt, QStringLiteral("BtnDa"), QStringLiteral("Da"));
    BtnNu = DialogButton(PButt, QStringLiteral("BtnNu"), QStringLiteral("Nu"));
    BtnOk = DialogButton(PButt, QStringLiteral("BtnOk"), QStringLiteral("OK"));
    BtnRenunt = DialogButton(PButt, QStringLiteral("BtnRenunt"), QStringLiteral("Renunt"));
    const std::pair<QPushButton*, int> results[] = {{BtnDa, mrYes}, {BtnNu, mrNo}, {BtnOk, mrOk}, {BtnRenunt, mrCancel}};
    for (const auto& [button, result] : results) {
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, r = result] { done(r); });
    }
    bar->addWidget(PButt);
    Margine = Panel(pBottomBorder, QStringLiteral("Margine"), 0x00202020);
    Margine->setFixedWidth(15);
    bar->addWidget(Margine);
    root->addWidget(pBottomBorder);
}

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
    if (!FTimerId)
        return;
    if (Tag > 0) {
        --Tag;
        return;
    }
    killTimer(FTimerId);
    FTimerId = 0;
    done(mrCancel);
}

// The formatted label shows its text without the formatting codes for now.
QString TMessageForm::Shown() const
{
    return ShownText(useActiveLabel ? StripFmtCodes(CurrentMess) : CurrentMess);
}

void TMessageForm::MeasureText()
{
    const QRect area = ScreenArea();
    // Never wider than the form may grow.
    const int maxText = qMin(area.width() / 2, 1000 - IconWidth - 2 * FormBorder - LabelRightMargin);
    QLabel* label = useActiveLabel ? ActiveMsgLabel : MsgLAbel;
    const QRect r = label->fontMetrics().boundingRect(QRect(0, 0, qMax(maxText, 50), 100000),
                                                      Qt::TextWordWrap, Shown());
    InfoSize = QPoint(r.width() + 2 * DlgMargin, r.height() + 2 * DlgMargin);
}

void TMessageForm::Arrange()
{
    QLabel* label = useActiveLabel ? ActiveMsgLabel : MsgLAbel;
    MsgLAbel->setVisible(!useActiveLabel);
    ActiveMsgLabel->setVisible(useActiveLabel);

    const TColor colour = TypeColor(Tip);
    Titlu->setStyleSheet(QStringLiteral("color: %1;").arg(Css(colour)));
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
    label->setMinimumWidth(textWidth);
    int w = IconWidth + textWidth + 2 * FormBorder + LabelRightMargin;
    const int h = TitleHeight + InfoSize.y() + 2 * BarHeight + (2 * FormBorder - 2) + 8;
    if (MinBaza > w - IconWidth)
        w = IconWidth + MinBaza;
    resize(qBound(500, w, 1000), qMax(300, h));
    // The hairline under the text takes the type's colour from the icon column on.
    pHairline->setStyleSheet(QStringLiteral("#pHairline { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                            "stop:0 %1, stop:%2 %1, stop:%3 %4, stop:1 %4); }")
                                 .arg(Css(0x002B2B2B))
                                 .arg(double(IconWidth - 1) / qMax(width(), IconWidth + 1))
                                 .arg(double(IconWidth) / qMax(width(), IconWidth + 1))
                                 .arg(Css(colour)));

    const QString box = QLatin1Char(' ') + MLCtrl32()->Text(QStringLiteral("mlNuMaiAfisaAcestMesaj"));
    CheckNuMaiAfisa->setText(box);
    CheckNuMaiAfisa->setFixedWidth(CheckNuMaiAfisa->fontMetrics().horizontalAdvance(box) + 22);
    BtnDa->setText(MLCtrl32()->Text(QStringLiteral("mlDa")));
    BtnNu->setText(MLCtrl32()->Text(QStringLiteral("mlNu")));
    BtnOk->setText(MLCtrl32()->Text(QStringLiteral("mlOk")));
    BtnRenunt->setText(MLCtrl32()->Text(QStringLiteral("mlRenunt")));

    const QRect area = ScreenArea();
    move(area.x() + area.width() / 2 - width() / 2, area.y() + area.height() / 2 - height() / 2);

    User->setText(UserName.isEmpty() ? QString() : UserName.left(1).toUpper() + UserName.mid(1) + QLatin1Char('!'));
    User->setVisible(!UserName.isEmpty());
}

void TMessageForm::showEvent(QShowEvent* event)
{
    Arrange();
    QDialog::showEvent(event);
}

void TMessageForm::CopyMessage() { QApplication::clipboard()->setText(CurrentMess); }

void TMessageForm::ClickDefault()
{
    for (QPushButton* b : {BtnOk, BtnRenunt, BtnDa, BtnNu})
        if (!b->isHidden() && b->isDefault()) {
            b->click();
            return;
        }
}

void TMessageForm::DoMouse(Qt::MouseButton Button, bool OnLabel)
{
    if (Button == Qt::RightButton) {
        CopyMessage();
        ClickDefault();
    } else if (Button == Qt::LeftButton && OnLabel) {
        CopyMessage();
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
    if (watched == MsgLAbel || watched == ActiveMsgLabel) {
        if (event->type() == QEvent::MouseButtonPress) {
            DoMouse(static_cast<QMouseEvent*>(event)->button(), true);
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
    if (event->type() == PressDefaultEvent()) {
        QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        return true;
    }
    return QDialog::event(event);
}

void TMessageForm::keyPressEvent(QKeyEvent* event)
{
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

void TMessageForm::reject() { done(mrCancel); }
