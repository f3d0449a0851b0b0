/*
 * Paints a module's menu bar and drop-down menus through a proxy style, one instance per widget. A
 * bar or menu finds its kind once, in its constructor, by walking up its QObject parents, and
 * hands it to the style it creates; popups made by AddPopup find it on their parent. When Qt
 * paints, the style looks up the design for that kind, draws entries and items itself and passes
 * the elements it doesn't handle to QProxyStyle. Menus also remember whether a key or a mouse move
 * came last, and the item drawing reads that back from the widget.
 */
#include "framework/forms/TavrActionMainMenu.h"

#include "framework/forms/TavrWindows.h"
#include "framework/look/MdColors.h"
#include "framework/look/MdSurface.h"
#include "framework/look/TavrButtonFaces.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrFormsPalette.h"
#include "framework/translation/TavrLanguage.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace {
// The kind of the nearest main window, bar or menu above Owner.
TTavrModuleKind KindAbove(const QObject* Owner)
{
    // The walk starts at Owner itself, so a submenu takes its kind from the menu it is built on
    // before any window further up is looked at.
    for (const QObject* o = Owner; o; o = o->parent()) {
        if (const auto* w = qobject_cast<const TTavrMainWnd*>(o))
            return w->Kind();
        if (const auto* b = qobject_cast<const TTavrActionMainMenuBar*>(o))
            return b->Kind();
        if (const auto* m = qobject_cast<const TTavrCustomActionPopupMenu*>(o))
            return m->Kind();
    }
    // A null Owner skips the loop and ends here too.
    return mDate;
}

QColor Q(TColor c) { return ToQColor(ColorToRGB(c)); }

// A drop-down menu of Parent's kind under a new entry of Parent (a bar or a menu).
template <class TParent>
TTavrCustomActionPopupMenu* AddPopupTo(TParent* Parent, const QString& Title)
{
    // Parent must be given here: KindAbove reads the kind from it, and it frees the menu, since
    // addMenu takes no ownership.
    auto* menu = new TTavrCustomActionPopupMenu(Parent);
    menu->setTitle(Title);
    Parent->addMenu(menu);
    return menu;
}

// A chevron pointing right, centred on (X, Y).
void Chevron(QPainter& P, int X, int Y, TColor Color)
{
    // Save and restore keep the pen and the antialiasing from leaking into whatever the caller
    // draws next.
    P.save();
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(QPen(Q(Color), 1.5));
    P.drawPolyline(QPolygonF() << QPointF(X - 3, Y - 6) << QPointF(X + 3, Y) << QPointF(X - 3, Y + 6));
    P.restore();
}
} // namespace

TTavrMenuStyle::TTavrMenuStyle(TTavrModuleKind AKind) : Kind(AKind) {}

const TDesignObj& TTavrMenuStyle::Design() const
{
    // Must come before the lookup, which dereferences the table entry for Kind without a test.
    CreateDesignObjs();
    return *DesignObjs[size_t(Kind)];
}

TColor TTavrMenuStyle::DisabledTextColor(const TDesignObj& D) { return MdMix(D.SubMenuColor, D.SubMenuFontColor, 55); }

TColor TTavrMenuStyle::SeparatorColor(const TDesignObj& D) { return EmphasizeColor(D.SubMenuColor, 10, 2); }

int TTavrMenuStyle::pixelMetric(PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const
{
    switch (Metric) {
    // The same two pixels that drawPrimitive leaves as the border band; change both together, or
    // items will cover the band or stand off from it.
    case PM_MenuPanelWidth: return 2;
    case PM_MenuBarVMargin: return 0;
    default: return QProxyStyle::pixelMetric(Metric, Option, Widget);
    }
}

int TTavrMenuStyle::styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                              QStyleHintReturn* ReturnData) const
{
    // Disabled items can be selected, so the keyboard walks over them.
    if (Hint == SH_Menu_AllowActiveAndDisabled)
        return 1;
    return QProxyStyle::styleHint(Hint, Option, Widget, ReturnData);
}

void TTavrMenuStyle::drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                                   const QWidget* Widget) const
{
    switch (Element) {
    case PE_PanelMenu:
    case PE_FrameMenu: {
        // The menu in its colour inside a border band of the selection colour.
        const TDesignObj& d = Design();
        // The whole rectangle is filled first and the inside painted over it: a 100 by 60 menu
        // keeps a 96 by 56 inner area.
        Painter->fillRect(Option->rect, Q(d.SubMenuSelColor));
        Painter->fillRect(Option->rect.adjusted(2, 2, -2, -2), Q(d.SubMenuColor));
        return;
    }
    case PE_PanelMenuBar: Painter->fillRect(Option->rect, Q(BarColor)); return;
    default: QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
    }
}

void TTavrMenuStyle::drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                                 const QWidget* Widget) const
{
    switch (Element) {
    case CE_MenuBarEmptyArea: Painter->fillRect(Option->rect, Q(BarColor)); return;
    case CE_MenuBarItem: DrawBarItem(Option, Painter, Widget); return;
    case CE_MenuItem: DrawMenuItem(Option, Painter, Widget); return;
    case CE_MenuEmptyArea: Painter->fillRect(Option->rect, Q(Design().SubMenuColor)); return;
    default: QProxyStyle::drawControl(Element, Option, Painter, Widget);
    }
}

void TTavrMenuStyle::DrawBarItem(const QStyleOption* Option, QPainter* Painter, const QWidget* Widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(Option);
    if (!item)
        return;
    const TDesignObj& d = Design();
    const QRect r = item->rect;
    Painter->fillRect(r, Q(BarColor));
    const bool enabled = item->state & State_Enabled;
    // The entry of a checked action stays lit.
    const auto* bar = qobject_cast<const QMenuBar*>(Widget);
    // The action is found by position, at the entry's centre. With another kind of widget, or no
    // action there, the entry counts as unchecked.
    const QAction* action = bar ? bar->actionAt(r.center()) : nullptr;
    const bool checked = action && action->isChecked();
    // A disabled entry is never hot, so it gets neither the lit box nor the selection's ink.
    const bool hot = enabled && (item->state & (State_Selected | State_Sunken));
    if (hot || (enabled && checked))
        PaintRoundBox(*Painter, r.adjusted(1, 3, -1, -3), BlendColors(BarColor, d.MainMenuFontColor, 16), BarColor, 6,
                      true, 1);
    // Only the entry under the mouse or pressed takes the selection's ink.
    const TColor ink =
        hot ? d.MainMenuSelFontColor : (enabled ? d.MainMenuFontColor : MdMix(BarColor, d.MainMenuFontColor, 55));
    DrawTextColor(*Painter, r, item->text, Qt::AlignCenter | Qt::TextSingleLine, ink);
}

void TTavrMenuStyle::DrawMenuItem(const QStyleOption* Option, QPainter* Painter, const QWidget* Widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(Option);
    if (!item)
        return;
    const TDesignObj& d = Design();
    const QRect r = item->rect;
    const TColor back = d.SubMenuColor;
    // Every item and separator lies on the menu's colour: these menus put no
    // item away as rarely used, so none is drawn in the lighter colour of
    // such items, nor is a separator between two of them.
    Painter->fillRect(r, Q(back));
    // Separators end here, before any state, check mark or caption is considered.
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        Painter->setPen(Q(SeparatorColor(d)));
        Painter->drawLine(r.left() + 1, r.center().y(), MdRight(r) - 1, r.center().y());
        return;
    }
    const bool enabled = item->state & State_Enabled;
    const bool selected = item->state & State_Selected;
    // A disabled item is highlighted only when the keyboard reached it.
    const auto* menu = qobject_cast<const TTavrCustomActionPopupMenu*>(Widget);
    // On a widget of another class the cast gives null, and a disabled item then gets only the
    // grey lines.
    const bool highlighted = selected && (enabled || (menu && menu->KeyboardSelection()));
    if (highlighted) {
        PaintRoundBox(*Painter, r.adjusted(3, 1, -4, -1), d.SubMenuSelColor, back, 6, true, 1);
    } else if (selected) {
        Painter->setPen(QColor(0x80, 0x80, 0x80));
        Painter->drawLine(r.left(), r.top(), r.right(), r.top());
        Painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    }
    const bool checked = item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked;
    if (checked) {
        // A four pixel square centred vertically: in an item 24 high it starts 10 below the top.
        const QRect box(MdRight(r) - 10, r.top() + (r.height() - 4) / 2, 4, 4);
        // The highlight box is painted with SubMenuSelColor, so a mark in that colour would vanish
        // on it.
        Painter->setPen(Q(selected ? back : d.SubMenuSelColor));
        Painter->setBrush(Qt::NoBrush);
        // drawRect with a one pixel pen covers one pixel more than the given width and height,
        // hence the reduction.
        Painter->drawRect(box.adjusted(0, 0, -1, -1));
    }
    if (selected)
        Chevron(*Painter, r.left() + 13, r.center().y(), d.MainMenuSelFontColor);
    // Disabled captions are dimmed, never drawn in the menu's own colour.
    const TColor ink = !enabled ? DisabledTextColor(d) : (selected ? d.SubMenuSelFontColor : d.SubMenuFontColor);
    // The left 28 pixels hold the selection chevron, which spans about 10 to 16; the right 18 hold
    // the check mark or submenu chevron. An item 200 wide leaves 154 for text.
    const QRect text = r.adjusted(28, 0, -18, 0);
    QString caption = item->text, shortcut;
    // Qt puts the shortcut after a tab in the item's text: "Open", tab, "Ctrl+O" is split into its
    // two halves. The shortcut is copied out before the caption is cut; without a tab the whole
    // text is the caption.
    if (const qsizetype tab = caption.indexOf(QLatin1Char('\t')); tab >= 0) {
        shortcut = caption.mid(tab + 1);
        caption.truncate(tab);
    }
    Painter->setFont(item->font);
    DrawTextColor(*Painter, text, caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ink);
    if (!shortcut.isEmpty())
        DrawTextColor(*Painter, text, shortcut, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, ink);
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
        Chevron(*Painter, MdRight(r) - 10, r.center().y(), ink);
}

// --- the bar and its menus ---

TTavrActionMainMenuBar::TTavrActionMainMenuBar(QWidget* AOwner)
    : QMenuBar(AOwner), FStyle(new TTavrMenuStyle(KindAbove(AOwner)))
{
    // setStyle does not take ownership, so the bar becomes the style's parent to have it freed
    // with the bar.
    FStyle->setParent(this);
    setStyle(FStyle);
    // A native bar, as on macOS, would be drawn by the system and bypass the style.
    setNativeMenuBar(false);
}

TTavrActionMainMenuBar::~TTavrActionMainMenuBar() = default;

void TTavrActionMainMenuBar::SetColor(TColor Value)
{
    // The style reads this at each paint, so a repaint is enough. Popups have style instances of
    // their own and are not affected.
    FStyle->BarColor = Value;
    update();
}

TTavrCustomActionPopupMenu* TTavrActionMainMenuBar::AddPopup(const QString& Title) { return AddPopupTo(this, Title); }

void TTavrActionMainMenuBar::mousePressEvent(QMouseEvent* Event)
{
    // The press is swallowed only when a translation handler is set; otherwise it goes on to
    // QMenuBar like any other.
    if (Event->button() == Qt::RightButton && CollectMode) {
        if (const auto& translate = LookState.TitleBar.TranslateControl) {
            translate(this);
            return;
        }
    }
    QMenuBar::mousePressEvent(Event);
}

TTavrCustomActionPopupMenu::TTavrCustomActionPopupMenu(QWidget* AOwner)
    : QMenu(AOwner), FStyle(new TTavrMenuStyle(KindAbove(AOwner)))
{
    // Owned by the menu for the same reason as the bar's style.
    FStyle->setParent(this);
    setStyle(FStyle);
}

TTavrCustomActionPopupMenu::~TTavrCustomActionPopupMenu() = default;

TTavrCustomActionPopupMenu* TTavrCustomActionPopupMenu::AddPopup(const QString& Title)
{
    return AddPopupTo(this, Title);
}

void TTavrCustomActionPopupMenu::keyPressEvent(QKeyEvent* Event)
{
    // Set before QMenu moves the selection, so the newly active item is painted with the right
    // flag. Any key sets it, not just the arrows.
    FKeyboardSelection = true;
    QMenu::keyPressEvent(Event);
}

void TTavrCustomActionPopupMenu::mouseMoveEvent(QMouseEvent* Event)
{
    // Cleared before QMenu picks the item under the pointer; a disabled one reached this way gets
    // lines instead of the box.
    FKeyboardSelection = false;
    QMenu::mouseMoveEvent(Event);
}
