/*
 * Shows a message, a link and, for some kinds of notice, a web page below them in a modal window.
 * ShowViewFrm builds the form, fills its public fields and runs it; the first DoShow turns those
 * fields into label texts and visible panes, so they have to be set before the form is shown. From
 * then on a timer makes two labels blink until the form is destroyed. The search buttons work on
 * the message text and share the last text looked for.
 */
#include "framework/forms/TavrView.h"

#include "framework/core/TavrColors.h"
#include "framework/core/TavrInputBox.h"
#include "framework/core/TimerClock.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/ModalBrowser.h"
#include "framework/forms/TavrFormColors.h"
#include "framework/forms/TavrStripButtons.h"
#include "framework/forms/TavrWebPane.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrMovePanels.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QSplitter>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
constexpr int kBlinkMs = 400;
const QString kDesignedText =
    QStringLiteral("Pentru a vizualiza modificarile din versiunea curenta puteti accesa link-ul de mai sus.");
const QString kPaneHeight = QStringLiteral("PNotificari_Height");

// White is set beforehand, so a name that leaves the colour untouched gives white.
TColor NamedColor(const char* Name)
{
    TColor c = clWhite;
    IdentToColorEx(QString::fromLatin1(Name), c);
    return c;
}

void SetInk(QWidget* W, TColor Color)
{
    QPalette p = W->palette();
    p.setColor(QPalette::WindowText, ToQColor(Color));
    W->setPalette(p);
}
} // namespace

TTavrViewFrm::TTavrViewFrm(QWidget* AOwner) : TTavrDBEditForm(AOwner)
{
    setObjectName(QStringLiteral("TavrViewFrm"));
    SetCaption(QStringLiteral("FrmInfoVer"));
    SetColor(FormClassColor(metaObject()));
    KeyPreview = true;
    resize(640, 520);

    PTitle = new TTavrTitleMovePanel(this);
    PTitle->setObjectName(QStringLiteral("PTitle"));
    PTitle->setFixedHeight(48);
    PTitle->SetBevelOuter(bvNone);
    PTitle->SetParentColor(true);
    PTitle->SetAlign(alTop);
    BClose = StripCloseButton(this, PTitle, mkExit_Orange, QString());
    POk = MakeStripPanel(PTitle, "POk", alRight);
    POk->setFixedWidth(150);
    BOK = new TTavrGlassButton(POk, mkOK);
    BOK->setObjectName(QStringLiteral("BOK"));
    BOK->SetCaption(QStringLiteral("Ignora#atentionarea"));
    BOK->SetHint(QStringLiteral("Ignora atentionarea"));
    BOK->SetModalResult(1);
    SetControlAlign(BOK, alClient);
    Image1 = new QLabel(PTitle);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedWidth(56);
    SetControlAlign(Image1, alLeft);
    LVer = new QLabel(PTitle);
    LVer->setObjectName(QStringLiteral("LVer"));
    SetControlAlign(LVer, alClient);

    Panel1 = MakeStripPanel(this, "Panel1", alTop, 52);
    BFindTextNext = StripButton(Panel1, "BFindTextNext", mkFindNext, QString(), QStringLiteral("Cauta urmatorul"));
    BFindText = StripButton(Panel1, "BFindText", mkLupa, QString(), QStringLiteral("Cauta"));
    auto* texts = new QWidget(Panel1);
    SetControlAlign(texts, alClient);
    LabelURL = new QLabel(texts);
    LabelURL->setObjectName(QStringLiteral("LabelURL"));
    QFont bold = LabelURL->font();
    bold.setBold(true);
    LabelURL->setFont(bold);
    LUrl = new QLabel(texts);
    LUrl->setObjectName(QStringLiteral("LUrl"));
    LUrl->setAlignment(Qt::AlignCenter);
    LUrl->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal of its own, so the release is caught in eventFilter.
    LUrl->installEventFilter(this);
    auto* lines = new QVBoxLayout(texts);
    lines->setContentsMargins(4, 2, 4, 2);
    lines->addWidget(LabelURL);
    lines->addWidget(LUrl);

    Split = new QSplitter(Qt::Vertical, this);
    Split->setObjectName(QStringLiteral("Split"));
    Split->setHandleWidth(4);
    // Neither part can be dragged shut; the lower one keeps at least its minimum height of 41.
    Split->setChildrenCollapsible(false);
    SetControlAlign(Split, alClient);
    InfoText = new QTextEdit(Split);
    InfoText->setObjectName(QStringLiteral("InfoText"));
    InfoText->setReadOnly(true);
    InfoText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    InfoText->setPlainText(kDesignedText);
    QPalette paper = InfoText->palette();
    paper.setColor(QPalette::Base, ToQColor(NamedColor("clPaper")));
    paper.setColor(QPalette::Text, Qt::black);
    InfoText->setPalette(paper);
    PNotificari = new TPanel(Split);
    PNotificari->setObjectName(QStringLiteral("PNotificari"));
    PNotificari->SetBevelOuter(bvNone);
    PNotificari->SetColor(NamedColor("clEdit"));
    PNotificari->setMinimumHeight(41);
    PBlink = MakeStripPanel(PNotificari, "PBlink", alTop, 24);
    LTipFact = new QLabel(QStringLiteral("Starea facturilor electronice"), PBlink);
    LTipFact->setObjectName(QStringLiteral("LTipFact"));
    LTipFact->setFont(bold);
    SetControlAlign(LTipFact, alClient);
    // The web pane comes from a hook that may be unset. The form works without it, and OpenInPane
    // then does nothing.
    if (FormsState.MakeWebPane) {
        WebBrowser = FormsState.MakeWebPane(PNotificari);
        WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
        SetControlAlign(WebBrowser, alClient);
    }
    Split->setSizes({300, 156});

    BFindText->OnClick = [this](QObject*) { FindTextClick(); };
    BFindTextNext->OnClick = [this](QObject*) { FindTextNextClick(); };
    BClose->OnClick = [this](QObject*) { SetModalResult(2); };
    BOK->OnClick = [this](QObject*) { SetModalResult(1); };

    // Creation: not tied to an edit form; ShowViewFrm's values come after.
    if (TitleBar())
        TitleBar()->EditForm = nullptr;
    Versiune = QStringLiteral("Prezentare");
    TipNotificare = 0;
}

// The timer's callback holds this and must not run after it. CurrentViewer is cleared only if it
// still points here, so a viewer registered later keeps its place.
TTavrViewFrm::~TTavrViewFrm()
{
    if (FBlinkTimer)
        TimerClock().Stop(FBlinkTimer);
    if (FormsState.CurrentViewer == this)
        FormsState.CurrentViewer = nullptr;
}

void TTavrViewFrm::Blink()
{
    FBlinkOn = !FBlinkOn;
    SetInk(LabelURL, FBlinkOn ? 255 : clWindowText);
    SetInk(LTipFact, FBlinkOn ? 255 : clWindowText);
}

void TTavrViewFrm::OpenInPane(const QUrl& Url)
{
    if (!WebBrowser)
        return;
    WebBrowser->Navigate(Url);
}

void TTavrViewFrm::DoShow()
{
    // Read before the base class runs, so that the setup below happens on the first show alone;
    // fields changed after that are not taken over.
    const bool first = !HasBeenShown;
    TTavrDBEditForm::DoShow();
    if (!first)
        return;
    // The logo for the background the theme gave the form.
    const bool light = ToQColor(ColorToRGB(Color())).lightness() > 128;
    // Without an image source or with an empty picture the label keeps its width of 56. Otherwise
    // a logo of 400 by 80 is scaled to 200 by 40, and the label becomes 208 wide.
    if (const TGraphicPtr logo =
            ImageSource ? ImageSource->GrafImage(FacePictureName(light ? faceSiglaTavrionL : faceSiglaTavrion))
                        : nullptr;
        logo && !logo->Empty()) {
        Image1->setPixmap(QPixmap::fromImage(logo->Image()).scaledToHeight(40, Qt::SmoothTransformation));
        Image1->setFixedWidth(Image1->pixmap().width() + 8);
    }
    MakeFieldsReadable(this);
    LVer->setText(QCoreApplication::applicationName() + QLatin1Char(' ') + Versiune.section(QLatin1Char(' '), 0, 0));
    // QTextEdit's setText detects rich text, so a message in HTML appears formatted. With an empty
    // message the text set by the constructor stays, and Versiune loses its commas and has slashes
    // turned into underscores: "1,2/3" becomes "12_3".
    if (!Mesaj.isEmpty()) {
        InfoText->setText(Mesaj);
    } else {
        Versiune.remove(QLatin1Char(','));
        Versiune.replace(QLatin1Char('/'), QLatin1Char('_'));
    }
    POk->hide();
    LUrl->setText(URL);
    bool opened = false;
    // Kind 1 opens the status page in the lower pane and kind 3 opens URL there, with the link's
    // text and the blinking strip removed. Kind 2 shows the OK button instead. The pane is hidden
    // for 2, for 0 and for values without a case.
    switch (TipNotificare) {
    case 1:
        OpenInPane(QUrl(FormsState.MakerPortalUrl + QStringLiteral("status_efactura.html")));
        opened = true;
        break;
    case 2: POk->show(); break;
    case 3:
        LUrl->clear();
        PBlink->hide();
        OpenInPane(QUrl::fromUserInput(URL));
        opened = true;
        break;
    default: break;
    }
    if (TipNotificare == 0 || !opened)
        PNotificari->hide();
    // Reached only on the first show, so no second timer is started over this one.
    FBlinkTimer = TimerClock().Start(kBlinkMs, [this] { Blink(); });
}

void TTavrViewFrm::WriteChild() { SaveInteger(kPaneHeight, PNotificari->height(), -1); }

// Takes up the height WriteChild saved; zero or less leaves the sizes alone. With the splitter 460
// high, a saved 156 and a handle of 4, the text gets 300. The text's share never goes below 41,
// and QSplitter scales sizes that do not add up.
void TTavrViewFrm::ReadChild()
{
    const int h = LoadInteger(kPaneHeight, 0);
    if (h > 0)
        Split->setSizes({std::max(Split->height() - h - Split->handleWidth(), 41), h});
}

bool TTavrViewFrm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == LUrl && Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        LUrlClick();
        // Taken here: while the form is shown it filters the whole
        // application too, and a second pass opened the address again.
        return true;
    }
    return TTavrDBEditForm::eventFilter(Watched, Event);
}

// Opens the URL field, not the label's text, and accepts an address typed without its scheme.
void TTavrViewFrm::LUrlClick()
{
    if (!URL.isEmpty())
        QDesktopServices::openUrl(QUrl::fromUserInput(URL));
}

// The question starts with the last text. Cancelling or an empty answer keeps it, so the
// next-match button still works. A new search begins at the top wherever the cursor was.
void TTavrViewFrm::FindTextClick()
{
    QString text = FLastFind;
    if (!AskText(QStringLiteral("Cauta"), QStringLiteral("Text"), text, false, false) || text.isEmpty())
        return;
    FLastFind = text;
    InfoText->moveCursor(QTextCursor::Start);
    InfoText->find(FLastFind);
}

// Searches on from the current match and, when nothing follows, once more from the top. If the
// text does not occur at all, the cursor stays at the start.
void TTavrViewFrm::FindTextNextClick()
{
    if (!FLastFind.isEmpty() && !InfoText->find(FLastFind)) {
        InfoText->moveCursor(QTextCursor::Start);
        InfoText->find(FLastFind);
    }
}

// The form lives only for this call, and its destructor takes it out of CurrentViewer. Returns the
// modal result, which the form's own buttons set to 1 for OK and 2 for close.
int ShowViewFrm(const QString& Mesaj, const QString& URLLabel, const QString& URL, int TipNotificare, int Tag)
{
    TTavrViewFrm form;
    FormsState.CurrentViewer = &form;
    form.Tag = Tag;
    form.Mesaj = Mesaj;
    form.Versiune.clear();
    form.URLLabel = URLLabel;
    form.LabelURL->setText(QStringLiteral("~") + URLLabel);
    form.URL = URL;
    form.TipNotificare = TipNotificare;
    return form.ShowModal();
}
