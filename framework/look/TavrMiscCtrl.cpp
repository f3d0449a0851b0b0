/*
 * Sets up two small controls in their constructors; the paper panel also paints itself, laying its
 * own colour down first and the strip over it.
 */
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

TTavrPaperPanel::TTavrPaperPanel(QWidget* AOwner) : TTavrMovePanel(AOwner) { resize(32, 300); }

void TTavrPaperPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const TColor color = Color();
    MdFillRect(p, rect(), color);
    // A panel 32 pixels wide leaves 3 pixels on each side of the strip.
    const int x = (width() - 26) / 2;
    MdDrawPanel(p, QRect(x, 0, 26, height()), color, clWhite, MdMix(clWhite, MdTextOn(color), 22), -2, MdAllCorners);
}
