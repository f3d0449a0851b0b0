#include "framework/look/TavrMiscCtrl.h"
#include "framework/look/MdColors.h"
#include "framework/look/MdPainters.h"
#include "framework/look/TavrCornerHook.h"

#include <QPainter>

TTavrScrollBox::TTavrScrollBox(QWidget* AOwner) : QScrollArea(AOwner)
{
    InstallModernCorners(this, -2, true, mcAll, true);
    // Arrow keys scroll the box rather than move the focus on.
    setFocusPolicy(Qt::StrongFocus);
}

TTavrPaperPanel::TTavrPaperPanel(QWidget* AOwner) : QWidget(AOwner) { resize(32, 300); }

void TTavrPaperPanel::SetColor(TColor value)
{
    if (FColor == value)
        return;
    FColor = value;
    update();
}

void TTavrPaperPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    MdFillRect(p, rect(), FColor);
    const int x = (width() - 26) / 2;
    MdDrawPanel(p, QRect(x, 0, 26, height()), FColor, clWhite, MdMix(clWhite, MdTextOn(FColor), 22), -2, MdAllCorners);
}
