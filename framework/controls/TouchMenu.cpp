/*
 * Shows a menu as a modal window with a column of large buttons and runs the chosen action.
 * ExecuteMenu creates the window, MakeButtons flattens the menu and its submenus into buttons, and
 * the show handler fits the window to the screen. A click just stores the action in Chosen; it is
 * triggered after the window has been deleted. Shown holds the one open window and becomes null
 * again when that is destroyed.
 */
#include "framework/controls/TouchMenu.h"

#include "framework/core/ScreenForms.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrTouchButton.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

namespace {
// The window while it is shown.
QPointer<TFrmTouchMenu> Shown;

// Falls back to 1024 by 768 when Qt reports no primary screen.
QRect ScreenArea()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}
} // namespace

TFrmTouchMenu::TFrmTouchMenu(QWidget* AOwner) : TTavrDBEditForm(AOwner)
{
    setObjectName(QStringLiteral("FrmTouchMenu"));
    SetCaption(QStringLiteral("Alege:"));
    QFont f = font();
    f.setPointSize(8);
    f.setBold(true);
    setFont(f);
    DynamicWidth = true;
    setMinimumSize(163, 163);
    resize(345 + 2 * 5, 292 + ClientRect().top() + 5);

    PBut = new TPanel(this);
    PBut->setObjectName(QStringLiteral("PBut"));
    PBut->SetBevelOuter(bvNone);
    PBut->SetBorderWidth(10);
    SetControlAlign(PBut, alClient);
    // The filter reports size changes of the panel to PButResize, which shares the height out
    // anew.
    PBut->installEventFilter(this);

    Psystem = new TPanel(this);
    Psystem->setObjectName(QStringLiteral("Psystem"));
    Psystem->SetBevelOuter(bvNone);
    BClose = new TTavrGlassButton(Psystem, mkClose1);
    BClose->setObjectName(QStringLiteral("BClose"));
    BClose->SetCaptionVisible(false);
    BClose->setGeometry(0, 0, 24, 24);
    BClose->OnClick = [this](QObject*) { BCloseClick(); };
    // The close picture stands in for the title bar's buttons.
    SetBorderIcons(false, false, false);
    // This panel is not aligned, so the show handler places it again once the width is final.
    Psystem->setGeometry(width() - 30, 2, 26, 26);
    OnShow = [this] { TavrDBEditFormShow(); };
    Realign();
}

TFrmTouchMenu::~TFrmTouchMenu() = default;

TFrmTouchMenu* TFrmTouchMenu::Current() { return Shown; }

// Index counts from 0, while the object names start at Touch1. Null outside the list.
TTavrTouchButton* TFrmTouchMenu::Button(int Index) const
{
    return Index >= 0 && Index < FButtons.size() ? FButtons[Index].data() : nullptr;
}

// Calls itself for submenus; TIndex and FButtons run on through these calls, so numbering is
// continuous. A disabled or hidden submenu drops out with its contents. The prefix names the
// nearest submenu only: an entry two levels down does not show the outer one.
void TFrmTouchMenu::MakeButtons(const QMenu* aMenu, const QString& aParentCaption)
{
    for (QAction* item : aMenu->actions()) {
        if (!item->isVisible() || !item->isEnabled() || item->isSeparator() || item->text() == QLatin1String("-"))
            continue;
        if (item->menu()) {
            MakeButtons(item->menu(), item->text() + QStringLiteral(" - "));
            continue;
        }
        auto* b = new TTavrTouchButton(PBut);
        b->setObjectName(QStringLiteral("Touch") + QString::number(++TIndex));
        FButtons.append(b);
        // Below the buttons before it, so that the column keeps the menu's order.
        b->setGeometry(0, PBut->height() + TIndex * 50, PBut->width(), 50);
        b->setFixedHeight(50);
        SetControlAlign(b, alTop);
        b->SetCaption(QString(aParentCaption + item->text()).remove(QLatin1Char('&')));
        b->SetIsBold(true);
        b->SetModalResult(mrOk);
        b->SetColor(ButtonColor);
        b->SetForcedDown(false);
        b->SetButtonLayout(blGlyphRight);
        b->SetMargin(15);
        b->setToolTip(QString());
        b->SetUseBorderColor(true);
        b->SetUsedBorderColor(PBut->Color());
        // Guarded pointer: if the action is destroyed while the window is open, Chosen becomes
        // null and nothing is triggered.
        QPointer<QAction> action(item);
        b->OnClick = [this, action](QObject*) {
            Chosen = action;
            ClickName = action ? action->objectName() : QString();
        };
        b->show();
    }
    if (TIndex == 0)
        return;
    Realign();
    const int border = PBut->BorderWidth();
    // With a height of 300, a border of 10 and 4 buttons the share is 70. For 10 buttons it would
    // be 28; if MinShare were 40, needed becomes 420 and the window grows by 120.
    const int share = std::max((PBut->height() - 2 * border) / TIndex, MinShare);
    // Grown so that each button gets its share inside the border.
    const int needed = share * TIndex + 2 * border;
    if (PBut->height() < needed) {
        resize(width(), height() + needed - PBut->height());
        Realign(); // a hidden window hears of its new size only when shown
    }
    PButResize();
}

void TFrmTouchMenu::PButResize()
{
    if (TIndex == 0)
        return;
    // Integer division: 285 pixels for 4 buttons give 71 each and leave 1 unused. The test above
    // keeps out a division by zero.
    const int h = (PBut->height() - 2 * PBut->BorderWidth()) / TIndex;
    for (int i = 0; i < TIndex; ++i)
        if (TTavrTouchButton* b = Button(i))
            b->setFixedHeight(h);
}

bool TFrmTouchMenu::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == PBut && Event->type() == QEvent::Resize)
        PButResize();
    return TTavrDBEditForm::eventFilter(Watched, Event);
}

void TFrmTouchMenu::TavrDBEditFormShow()
{
    const QRect screen = ScreenArea();
    int top = std::max(xTop, 0);
    // A window that would reach past the bottom moves to the top instead of just up: 400 high at
    // 500 on a screen of 768 goes to 0. The + 1 is there because QRect::bottom() is the last row
    // inside.
    if (top + height() > screen.bottom() + 1)
        top = 0;
    if (height() > screen.height())
        resize(width(), screen.height());
    int left = xLeft;
    if (QWidget* main = MainForm()) {
        const int mainRight = main->geometry().right();
        // Keeps the right edge within the main window: with mainRight 999 and a width of 355, a
        // left of 800 becomes 645.
        if (left + width() - 1 > mainRight)
            left = mainRight - width() + 1;
    }
    move(left, top);
    Psystem->move(width() - Psystem->width() - 4, Psystem->y());
}

// Does nothing without a menu or while another touch menu is open.
void TFrmTouchMenu::ExecuteMenu(int X, int Y, QMenu* aMenu)
{
    if (!aMenu || Shown)
        return;
    auto* form = new TFrmTouchMenu;
    Shown = form;
    form->xTop = Y;
    form->xLeft = X;
    form->MakeButtons(aMenu, QString());
    form->SaveName = aMenu->objectName();
    const int result = form->ShowModal();
    // Copied before the delete, since Chosen goes with the form. Triggering afterwards lets the
    // action open a touch menu itself, as Shown is null by then.
    const QPointer<QAction> chosen = form->Chosen;
    delete form;
    if (result == mrOk && chosen)
        chosen->trigger();
}
