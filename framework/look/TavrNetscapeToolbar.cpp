/*
 * Folds a toolbar into a strip 15 pixels high and opens it again, driven by the small button it
 * carries. Collapse stores the height and hides the other child controls; Expand puts the height
 * back and shows them. FHidden makes the two alternate, which Expand needs, since it relies on the
 * height stored by Collapse.
 */
#include "framework/look/TavrNetscapeToolbar.h"

#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrCornerHook.h"
#include "framework/look/TavrGlassButton.h"

TTavrNetscapeToolbar::TTavrNetscapeToolbar(QWidget* AOwner) : TPanel(AOwner)
{
    SetAlign(alTop);
    resize(width(), 38);
    SetCaption(QString());
    auto* b = new TTavrGlassButton(nullptr);
    b->Tag = -999;
    b->setParent(this);
    SetControlAlign(b, alLeft);
    b->resize(8, b->height());
    b->OnClick = [this](QObject*) { ButtonClick(); };
    b->SetCaption(QString());
    b->SetModalResult(0);
    b->SetKind(mkToolbVert);
    b->SetCaptionVisible(false);
    b->setFocusPolicy(Qt::NoFocus);
    b->SetHint(QStringLiteral("Ascunde#bara de butoane"));
    b->show();
    FButton = b;
    InstallModernCorners(this, -2, true, mcAll, true);
}

TTavrNetscapeToolbar::~TTavrNetscapeToolbar() { delete FButton.data(); }

void TTavrNetscapeToolbar::Collapse()
{
    // A second run would store the strip's 15 pixels as the full height.
    if (FHidden)
        return;
    FButton->SetHint(QStringLiteral("Arata#bara de butoane"));
    FHidden = true;
    FButton->SetKind(mkToolbOriz);
    FFullHeight = height();
    // Keeps the bottom edge in place: a bar 38 high moves down by 23 as it shrinks. Expand moves
    // it up by the same amount.
    if (Align() == alBottom)
        move(x(), y() + FFullHeight - 15);
    resize(width(), 15);
    FButton->resize(40, FButton->height());
    // Children that are windows of their own are left as they are.
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o); w && w != FButton && !w->isWindow())
            w->hide();
    AlignControl(nullptr);
}

void TTavrNetscapeToolbar::Expand()
{
    if (!FHidden)
        return;
    FButton->SetHint(QStringLiteral("Ascunde#bara de butoane"));
    FHidden = false;
    FButton->Tag = -999;
    FButton->SetKind(mkToolbVert);
    FButton->SetColor(Color());
    if (Align() == alBottom)
        move(x(), y() - (FFullHeight - 15));
    resize(width(), FFullHeight);
    FButton->resize(8, FButton->height());
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o); w && w != FButton && !w->isWindow())
            w->show();
    AlignControl(nullptr);
}

void TTavrNetscapeToolbar::SetHidden(bool Value)
{
    if (Value != FHidden) {
        if (Value)
            Collapse();
        else
            Expand();
    }
    // Raised even when the value has not changed.
    if (OnShowHide)
        OnShowHide(this);
}

void TTavrNetscapeToolbar::ButtonClick()
{
    SetHidden(!FHidden);
    if (OnShowHide)
        OnShowHide(this);
}
