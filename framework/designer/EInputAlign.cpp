/*
 * Lets the user pick an alignment by clicking a panel placed where that alignment would put a
 * control. ChooseAlign builds the dialog, preselects the caller's value, places it near the anchor
 * and shows it modally. A click reaches Panel1Click through an event filter and changes only
 * LocalAl and the colours; OK copies LocalAl to Al, which ChooseAlign then hands back.
 */
#include "framework/designer/EInputAlign.h"

#include "framework/designer/DesignerState.h"
#include "framework/forms/TavrStripButtons.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"
#include "platform/GuardedConnect.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <memory>
#include <QScopeGuard>

namespace {
constexpr TColor kSilver = 0xC0C0C0;
constexpr TColor kWhite = 0xFFFFFF;

// A release over a panel is its click.
class TPanelClick : public QObject {
public:
    // The panel is the parent of its filter, so the filter is freed with it and callers need not
    // keep the pointer.
    TPanelClick(TPanel* Panel, TEInputAlign* Dialog) : QObject(Panel), FDialog(Dialog)
    {
        Panel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
            FDialog->Panel1Click(static_cast<TPanel*>(Watched));
            return true;
        }
        return false;
    }

private:
    TEInputAlign* FDialog;
};

QRect ScreenArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}
} // namespace

TEInputAlign::TEInputAlign(QWidget* AOwner) : TTavrTitleForm(AOwner)
{
    setObjectName(QStringLiteral("EInputAlign"));
    SetCaption(QStringLiteral("Align"));
    SetBorderStyle(bsSingle);
    SetBorderIcons(false, false, true);
    SetColor(0x808080);
    KeyPreview = true;
    resize(372, 273 + 25);
    TPanel* bar = MakeStripPanel(this, "PBottom", alBottom, 48);
    PNone = new TPanel(bar);
    PNone->setObjectName(QStringLiteral("PNone"));
    PNone->SetCaption(QStringLiteral("None"));
    PNone->SetColor(kSilver);
    PNone->SetBevelOuter(bvRaised);
    PNone->setGeometry(3, 3, 105, 42);
    PNone->Tag = alNone;
    new TPanelClick(PNone, this);
    BCancel = StripButton(bar, "BCancel", mkXRosu, QString(), QStringLiteral("Renunta#<Esc>"));
    // Any result but 1 makes ChooseAlign return false, so cancelling drops the pending choice.
    BCancel->SetModalResult(2);
    CancelButton = BCancel;
    BOk = StripButton(bar, "BOk", mkOK, QString(), QStringLiteral("OK"));
    ConnectGuarded(BOk, &QAbstractButton::clicked, this, [this] { BOkClick(); });
    PAlign = new TPanel(this);
    PAlign->setObjectName(QStringLiteral("PAlign"));
    PAlign->SetBevelOuter(bvNone);
    PAlign->SetParentColor(true);
    SetControlAlign(PAlign, alClient);
    AlignPanel("PTop", "Top", alTop, 41);
    AlignPanel("PBottomAl", "Bottom", alBottom, 41);
    AlignPanel("PLeft", "Left", alLeft, 50);
    AlignPanel("PRight", "Right", alRight, 50);
    // Only a gap at the right side, with no click filter. It is a child of PAlign like the choice
    // panels, so loops over those children have to leave it out.
    PSpacer = new TPanel(PAlign);
    PSpacer->setObjectName(QStringLiteral("PSpacer"));
    PSpacer->SetBevelOuter(bvNone);
    PSpacer->SetParentColor(true);
    PSpacer->resize(4, 4);
    PSpacer->Tag = 0;
    SetControlAlign(PSpacer, alRight);
    AlignPanel("PClient", "Client", alClient, 0);
}

// Tag carries the alignment that a click on the panel selects; PanelOf searches by the same
// number.
TPanel* TEInputAlign::AlignPanel(const char* Name, const char* Caption, TAlign Value, int Size)
{
    auto* p = new TPanel(PAlign);
    p->setObjectName(QLatin1String(Name));
    p->SetCaption(QLatin1String(Caption));
    p->SetColor(kSilver);
    p->SetBevelOuter(bvRaised);
    p->Tag = Value;
    p->resize(Size, Size);
    SetControlAlign(p, Value);
    new TPanelClick(p, this);
    return p;
}

TPanel* TEInputAlign::PanelOf(TAlign Value) const
{
    // PNone sits on the button bar, not in PAlign, so the search below would not find it. An
    // alignment without a panel gives nullptr.
    if (Value == alNone)
        return PNone;
    for (TPanel* p : PAlign->findChildren<TPanel*>(Qt::FindDirectChildrenOnly))
        if (p->Tag == Value && p != PSpacer)
            return p;
    return nullptr;
}

void TEInputAlign::DoShow()
{
    TTavrTitleForm::DoShow();
    if (TPanel* p = PanelOf(Al))
        p->SetColor(kWhite);
}

void TEInputAlign::Panel1Click(TPanel* Sender)
{
    // Clears every panel before marking the sender, so just one is white at a time.
    PNone->SetColor(kSilver);
    for (TPanel* p : PAlign->findChildren<TPanel*>(Qt::FindDirectChildrenOnly))
        if (p != PSpacer)
            p->SetColor(kSilver);
    Sender->SetColor(kWhite);
    LocalAl = TAlign(Sender->Tag);
}

void TEInputAlign::BOkClick()
{
    Al = LocalAl;
    SetModalResult(1);
}

// Prefers 5 pixels below the anchor, then directly above it, and directly below if neither fits.
// For an 80x20 anchor at (100, 700), a 372x298 dialog and a 1024x768 screen, top 725 would end at
// 1023, so it becomes 402; left is 100 - 146 = -46, raised to 0.
QPoint AlignDialogPlace(QPoint Origin, QSize Anchor, QSize Size, QSize Screen)
{
    int top = Origin.y() + Anchor.height() + 5;
    if (top + Size.height() > Screen.height()) {
        top = Origin.y() - Size.height();
        if (top < 0)
            top = Origin.y() + Anchor.height();
    }
    int left = Origin.x() + (Anchor.width() - Size.width()) / 2;
    if (left < 0)
        left = 0;
    if (left + Size.width() > Screen.width())
        left = Screen.width() - Size.width();
    return QPoint(left, top);
}

bool ChooseAlign(QWidget* Anchor, TAlign& Al)
{
    auto dialog = std::make_unique<TEInputAlign>(nullptr);
    DesignerState.InputAlignForm = dialog.get();
    // Declared after the dialog, so it runs first on leaving and the shared pointer is cleared
    // before the dialog is destroyed.
    const auto forget = qScopeGuard([] { DesignerState.InputAlignForm = nullptr; });
    dialog->Al = Al;
    // Sets LocalAl too, so OK without a click returns the preselected value. An alignment that has
    // no panel starts as None.
    dialog->Panel1Click(dialog->PanelOf(Al) ? dialog->PanelOf(Al) : dialog->PNone);
    const QRect screen = ScreenArea();
    if (Anchor)
        dialog->move(AlignDialogPlace(Anchor->mapToGlobal(QPoint(0, 0)), Anchor->size(), dialog->size(), screen.size()));
    else
        dialog->move((screen.width() - dialog->width()) / 2, (screen.height() - dialog->height()) / 2);
    if (dialog->ShowModal() != 1)
        return false;
    Al = dialog->Al;
    return true;
}
