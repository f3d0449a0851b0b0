#include "framework/controls/TavrDBDefNavigatorToolbar.h"

#include "framework/controls/ControlsState.h"
#include "framework/core/TavrColors.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/look/LookState.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrImageSource.h"
#include "platform/Trace.h"

#include <QResizeEvent>
#include <algorithm>

namespace {
QString Ml(const char* Key) { return MLCtrl32()->Text(QString::fromLatin1(Key)); }

// Height of the button face picture (28 without the image repository).
int FaceHeight()
{
    if (LookState.ImageSource && LookState.ImageSource->FacesImg())
        if (const QImage* face = LookState.ImageSource->FacesImg()->FacesGetImage(faceButton); face && !face->isNull())
            return face->height();
    return 28;
}

void Place(QWidget* Button, int Left, int Top, int Width, int Height)
{
    const QRect r(Left, Top, Width, Height);
    if (Button->geometry() != r)
        Button->setGeometry(r);
}
} // namespace

TTavrDBDefNavigatorToolbar::TTavrDBDefNavigatorToolbar(QWidget* AOwner) : TTavrDBNavigatorToolbar(AOwner)
{
    setObjectName(QStringLiteral("Toolbar"));
    TColor back = 13619151;
    IdentToColorEx(QStringLiteral("cl3"), back);
    SetColor(back);
    SetBevelOuter(bvLowered);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    SetCaption(QString());
    const int ownerWidth = AOwner ? AOwner->width() : 152 + 10;
    setGeometry(ownerWidth - 152 - 10, 25, 152, 66);

    struct TRow {
        TTavrGlassButton** Field;
        const char* Name;
        int Kind;
        int ModalResult;
        QRect Bounds;
        QString Caption;
    };
    const TRow rows[] = {
        {&FBtnSave, "BSave", mkSave_Green, 0, {4, 4, 116, 28}, Ml("mlSalvez")},
        {&FBtnEdit, "BEdit", mkEdit_Blue, 0, {4, 35, 116, 28}, Ml("mlModific")},
        {&FBtnIesire, "BClose", mkExit, mrCancel, {4, 4, 116, 28}, Ml("mlIesire")},
        {&FBtnRenunt, "BCancel", mkCancel, 0, {4, 35, 116, 28}, Ml("mlRenunt")},
        {&FBtnPrev, "BPrev", mkPrecedent, 0, {123, 4, 21, 19}, QStringLiteral("&p")},
        {&FBtnAdd, "BAdd", mkPlus, 0, {123, 24, 21, 19}, QStringLiteral("&a")},
        {&FBtnNext, "BNext", mkUrmator, 0, {123, 44, 21, 19}, QStringLiteral("&u")},
    };
    for (const TRow& row : rows) {
        auto* b = new TTavrGlassButton(this, row.Kind);
        b->FaraAddWiz = true;
        b->setFont(font());
        b->setObjectName(QString::fromLatin1(row.Name));
        b->SetModalResult(row.ModalResult);
        b->setGeometry(row.Bounds);
        b->SetCaption(row.Caption);
        *row.Field = b;
    }
    // A refused edit points the user to this button.
    SetEditButton(FBtnEdit);
    FBtnSave->lower();
    FBtnRenunt->lower();
    for (TTavrGlassButton* b : {FBtnIesire, FBtnRenunt})
        b->setProperty("Cancel", true);
    for (TTavrGlassButton* b : {FBtnSave, FBtnEdit, FBtnIesire, FBtnRenunt})
        b->IsNavBtn = true;
    const std::pair<TTavrGlassButton*, const char*> small[] = {
        {FBtnPrev, "mlPrecedentaaltP"}, {FBtnAdd, "mlAdaugaaltA"}, {FBtnNext, "mlUrmatoareaaltU"}};
    for (const auto& [b, hint] : small) {
        // The accelerator works although the caption is not drawn.
        b->SetCaptionVisible(false);
        b->IsNavSmall = true;
        b->SetHint(Ml(hint));
    }
    ArrangeButtons();
}

void TTavrDBDefNavigatorToolbar::Loaded()
{
    ArrangeButtons();
    SetParentColor(true);
    if (auto* panel = qobject_cast<TPanel*>(parentWidget()))
        panel->SetParentColor(true);
}

void TTavrDBDefNavigatorToolbar::resizeEvent(QResizeEvent* event)
{
    ArrangeButtons();
    TTavrDBNavigatorToolbar::resizeEvent(event);
}

void TTavrDBDefNavigatorToolbar::AlignControl(QWidget* Control)
{
    // Shrinking a child below moves it, which asks for a layout again.
    if (FAligningRight)
        return;
    FAligningRight = true;
    TTavrDBNavigatorToolbar::AlignControl(Control);
    if (!DesignerActive) {
        const QObjectList kids = children();
        int avail = height();
        for (QObject* o : kids)
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isHidden() && ControlAlign(w) == alBottom)
                avail -= w->height();
        // The bottom margin that keeps the child as high as the button block.
        const int margin = avail > FBlockHeight ? avail - FBlockHeight : 0;
        for (QObject* o : kids)
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isHidden() && ControlAlign(w) == alRight)
                w->setGeometry(w->x(), w->y(), w->width(), std::max(w->height() - margin, 0));
    }
    FAligningRight = false;
}

void TTavrDBDefNavigatorToolbar::ArrangeButtons()
{
    if (!FBtnNext)
        return;
    const int h = FaceHeight();
    int H = height();
    const int x0 = FBtnSave->x();
    const int oneRow = x0 + 190 + FBtnPrev->width() + FBtnAdd->width() + FBtnNext->width() + 4;
    if (H < 2 * h + 3 && oneRow <= width()) {
        // Too low for two rows (a bar the form's design made wide and low):
        // one row, the small buttons side by side. The two-row layout alone
        // put the first row above the bar and cut the second at its bottom.
        // The large buttons of both layouts stand at Save's left, so that a
        // bar made high again has its two rows back. A bar too narrow for
        // the row keeps the two rows: each button then shows at least in
        // part, where the row would put the small ones beyond its edge.
        const int top = std::max((H - h) / 2, 0);
        Place(FBtnIesire, x0, top, 90, h);
        Place(FBtnSave, x0, top, 90, h);
        Place(FBtnEdit, x0 + 95, top, 90, h);
        Place(FBtnRenunt, x0 + 95, top, 90, h);
        int x = x0 + 190;
        for (TTavrGlassButton* b : {FBtnPrev, FBtnAdd, FBtnNext}) {
            Place(b, x, std::max((H - 19) / 2, 0), b->width(), 19);
            x += b->width() + 2;
        }
    } else {
        int top = (H - 3 - 2 * h) / 2;
        const int m = (4 * h + 14) / 28; // 4/28 of the face height, rounded
        if (top > m) {
            top = m;
            H = 2 * m + 3 + 2 * h;
        }
        Place(FBtnIesire, x0, top, 90, h);
        Place(FBtnEdit, x0, FBtnIesire->y() + h + 3, 90, h);
        Place(FBtnSave, x0, FBtnIesire->y(), 90, h);
        Place(FBtnRenunt, x0, FBtnEdit->y(), 90, h);
        const int x = x0 + 95;
        Place(FBtnAdd, x, (H - 19) / 2, FBtnAdd->width(), 19);
        Place(FBtnPrev, x, FBtnIesire->y(), FBtnPrev->width(), 19);
        Place(FBtnNext, x, FBtnRenunt->y() + h - 19, FBtnNext->width(), 19);
    }
    for (TTavrGlassButton* b : {FBtnIesire, FBtnEdit, FBtnSave, FBtnRenunt, FBtnAdd, FBtnPrev, FBtnNext}) {
        b->SetCentered(true);
        b->SkipAutoDisableParent();
    }
    if (H != FBlockHeight) {
        FBlockHeight = H;
        AlignControl(nullptr);
    }
}

void TTavrDBDefNavigatorToolbar::ClickMe(int Kind)
{
    if (Kind == mkSave_Green) {
        if (ZQ_ForceKeepAlive)
            ZQ_ForceKeepAlive();
        // The edited control gives up the focus and writes its value first.
        if (FBtnSave->isEnabled() && FBtnSave->isVisible() && FBtnSave->focusPolicy() != Qt::NoFocus)
            FBtnSave->setFocus();
    }
    TTavrDBNavigatorToolbar::ClickMe(Kind);
    if (Kind == mkEdit_Blue) {
        FBtnEdit->lower();
        FBtnIesire->lower();
    } else if (Kind == mkCancel || Kind == mkSave_Green) {
        FBtnRenunt->lower();
        FBtnSave->lower();
    }
}
