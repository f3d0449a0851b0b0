/*
 * Lets a control paint itself and then draws over the result: rounded corners, a frame, and new
 * arrow and text parts for combo boxes and date editors. The event filter drives it all: a paint
 * event leads to Patch, which builds the frame, calls the part painters and ends with the corners.
 * Hover, focus and enabling only ask for a repaint, while the popup's show and hide set the
 * dropped state and style its window. Patch works in control coordinates but takes its region in
 * client coordinates, with the offset between them passed along. InstallModernCorners reuses a
 * control's hook, so repeated calls do not stack filters.
 */
#include "framework/look/TavrCornerHook.h"

#include "framework/core/TavrPerf.h"
#include "framework/look/FileListCtrls.h"
#include "framework/look/MdColors.h"
#include "framework/look/MdPainters.h"
#include "framework/look/MdSurface.h"
#include "framework/look/MdTokens.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrModernLook.h"
#include "platform/Canvas.h"
#include "platform/ControlColors.h"
#include "platform/Trace.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QChildEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <optional>

namespace {
// Posted to a date editor to style its calendar once more after it showed.
QEvent::Type RestyleCalendarEvent()
{
    // The static registers the number once, so the event posted and the event compared in
    // eventFilter carry the same type.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// The style option a combo box paints with, for the places of its parts.
QStyleOptionComboBox ComboOption(const QWidget* w)
{
    QStyleOptionComboBox opt;
    opt.initFrom(w);
    opt.subControls = QStyle::SC_All;
    // A date editor is described as an editable combo box, which lets the style report where its
    // drop-down arrow belongs.
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        opt.editable = combo->isEditable();
        opt.frame = combo->hasFrame();
        opt.currentText = combo->currentText();
    } else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) {
        opt.editable = true;
        opt.frame = spin->hasFrame();
    }
    return opt;
}

// The three-point chevron of a combo box's button on a 4x surface.
void ComboArrow(QPainter& DC, const QRect& B, TColor Face, TColor Ink, bool Up)
{
    TMdSurface s(B.width(), B.height(), Face);
    QPainter& p = s.Canvas();
    p.setPen(QPen(Rgb(Ink), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Coordinates are four times the pixel size: in a 20 pixel wide box the centre is 40, the arms
    // reach 16 units or 4 pixels to each side, and the pen of 6 is 1.5 pixels thick.
    const int cx = 4 * B.width() / 2, cy = 4 * B.height() / 2;
    const int d = Up ? -1 : 1;
    const QPoint pts[3] = {{cx - 16, cy - 6 * d}, {cx, cy + 6 * d}, {cx + 16, cy - 6 * d}};
    p.drawPolyline(pts, 3);
    s.Commit(DC, B.x(), B.y());
}

void DrawLine(QPainter& DC, const QRect& R, const QString& Text, const QFont& Font, TColor Color, int Flags)
{
    // Text beyond 255 characters is dropped before measuring. Left-aligned text then gets an
    // ellipsis when it is too wide; centred text does not and may be cut by the clip.
    const QString text = Text.left(255);
    DC.setFont(Font);
    DC.setPen(Rgb(Color));
    DC.setBackgroundMode(Qt::TransparentMode);
    const QString shown = (Flags & Qt::AlignHCenter) ? text : QFontMetrics(Font).elidedText(text, Qt::ElideRight, R.width());
    DC.drawText(R, Flags | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}
} // namespace

int ControlFrameWidth(const QWidget* Control)
{
    if (!Control)
        return 0;
    // QLineEdit, QComboBox and QAbstractSpinBox do not derive from QFrame, so each needs its own
    // branch and its width comes from the style. Other widgets count as frameless.
    if (const auto* f = qobject_cast<const QFrame*>(Control))
        return f->frameWidth();
    if (const auto* e = qobject_cast<const QLineEdit*>(Control))
        return e->hasFrame() ? Control->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, Control) : 0;
    if (const auto* c = qobject_cast<const QComboBox*>(Control))
        return c->hasFrame() ? Control->style()->pixelMetric(QStyle::PM_ComboBoxFrameWidth, nullptr, Control) : 0;
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(Control))
        return s->hasFrame() ? Control->style()->pixelMetric(QStyle::PM_SpinBoxFrameWidth, nullptr, Control) : 0;
    return 0;
}

TModernCornerHook::TModernCornerHook(QWidget* C, int ARadius, bool AAlNoneOnly, TModernCorners ACorners, bool AFrame)
    : QObject(C), FCtrl(C), FRadius(ARadius), FAlNoneOnly(AAlNoneOnly), FCorners(ACorners), FFrame(AFrame)
{
    // A scroll area shows its content in a viewport, a widget with paint events of its own, so
    // that is the client there. For other controls client and control are the same object.
    FClient = C;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(C))
        FClient = area->viewport();
    C->installEventFilter(this);
    // Tested so that a viewport gets its own filter while a plain control is watched through one
    // installation.
    if (FClient != C)
        FClient->installEventFilter(this);
    WatchPopup();
    // The frame's colour follows the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Either pointer is null when focus enters from or leaves to nowhere. A focus change that
        // does not touch this control or its children costs no repaint.
        if (FCtrl && ((old && (old == FCtrl || FCtrl->isAncestorOf(old))) || (now && (now == FCtrl || FCtrl->isAncestorOf(now)))))
            Reframe();
    });
}

TModernCornerHook* TModernCornerHook::CreateFor(QWidget* C, int ARadius, bool AAlNoneOnly, TModernCorners ACorners,
                                                bool AFrame)
{
    // The control becomes the hook's QObject parent and deletes it, so callers do not own the
    // returned pointer.
    return C ? new TModernCornerHook(C, ARadius, AAlNoneOnly, ACorners, AFrame) : nullptr;
}

TModernCornerHook::~TModernCornerHook()
{
    if (FCtrl)
        FCtrl->removeEventFilter(this);
    if (FClient)
        FClient->removeEventFilter(this);
    if (FPopup)
        FPopup->removeEventFilter(this);
}

void TModernCornerHook::WatchPopup()
{
    QWidget* popup = nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(FCtrl.data())) {
        // Its list's window, when it has one yet: a combo box makes it when
        // it first needs it, and then it is watched as it comes (ChildAdded).
        // Asking for the list would make it for every combo box at start.
        for (QWidget* child : combo->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isWindow())
                popup = child;
    } else if (auto* date = qobject_cast<QDateTimeEdit*>(FCtrl.data()); date && date->calendarPopup())
        popup = date->calendarWidget() ? date->calendarWidget()->window() : nullptr;
    // A calendar that reports the control's own window is not in a popup; watching that window
    // would mistake its show and hide for the list dropping down.
    if (popup && popup != FCtrl->window()) {
        FPopup = popup;
        popup->installEventFilter(this);
    }
}

bool TModernCornerHook::Active() const
{
    // FFailed is set when a patch throws and is not cleared in this code, so such a control goes
    // on with its own painting only.
    return !FFailed && FCtrl && IsModernLook();
}

// With FAlNoneOnly set, an aligned control keeps square corners but may still get a frame.
bool TModernCornerHook::SkipRounding() const { return FAlNoneOnly && ControlAlign(FCtrl) != alNone; }

int TModernCornerHook::FramePercent() const
{
    if (IsPanel(FCtrl)) {
        // A frame that is not the platform's panel has no bevels.
        const auto* panel = qobject_cast<const TPanel*>(FCtrl);
        return panel && panel->BevelOuter() == bvLowered ? FRAME_PANEL_LOWERED : FRAME_PANEL;
    }
    // The order sets the precedence: disabled beats focus, and focus beats hover. Focus in a
    // child, such as a combo box's line edit, counts as focus of the control.
    if (!FCtrl->isEnabled())
        return FRAME_DISABLED;
    const QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == FCtrl || FCtrl->isAncestorOf(focus)))
        return FRAME_FOCUS;
    return FHot ? FRAME_HOVER : FRAME_NEUTRAL;
}

TColor TModernCornerHook::FrameColor(TColor Back, TColor Fore) const { return MdMix(Back, Fore, FramePercent()); }

TModernFrameSpec TModernCornerHook::BuildFrameSpec(const QRegion* Region, QPoint Offset) const
{
    TModernFrameSpec f;
    // A frame needs all four corners; with a partial set the returned spec stays off.
    if (!FFrame || FCorners != mcAll)
        return f;
    const TColor back = ControlColor(FCtrl), fore = ControlFontColor(FCtrl);
    int width = 0;
    if (IsPanel(FCtrl)) {
        // Patch may run twice per repaint, without a region for the border and with one for the
        // client. A panel with a border gets its frame in the first pass and one without in the
        // second, so it is not drawn twice.
        if (Offset != QPoint(0, 0)) {
            if (Region)
                return f;
            width = std::min(Offset.x(), Offset.y());
        } else {
            if (!Region)
                return f;
            if (const auto* panel = qobject_cast<const TPanel*>(FCtrl)) {
                const int bevel = panel->BevelWidth();
                // An outer and an inner bevel of width 1 with a BorderWidth of 2 give 1 + 2 + 1 =
                // 4.
                width = panel->BevelOuter() != bvNone ? bevel : 0;
                if (panel->BevelInner() != bvNone)
                    width += panel->BorderWidth() + bevel;
            }
            f.HasClip = true;
            f.Clip = *Region;
        }
        f.DrawEdges = true;
    } else {
        // Unlike a panel's, this frame is on in both passes, but its edges are drawn only in the
        // border pass. Without a border the width is 0 and the frame stays off.
        width = std::min(Offset.x(), Offset.y());
        f.DrawEdges = !Region;
    }
    // Returns a fresh spec, so the clip and edge flags set above do not leak out with a frame that
    // is off.
    if (width <= 0)
        return {};
    f.On = true;
    f.Width = width;
    f.Fill = back;
    f.Edge1 = f.Edge2 = FrameColor(back, fore);
    // The soft theme replaces the single edge colour by two. Panels mix theirs from white and
    // black; other controls use the state's percentage and a third of it, so 30 would give 30 and
    // 10.
    if (MdIsSoftTheme()) {
        f.TwoTone = true;
        if (IsPanel(FCtrl)) {
            f.Edge1 = MdMix(back, 0xFFFFFF, 62);
            f.Edge2 = MdMix(back, 0x000000, 16);
        } else {
            f.Edge1 = MdMix(back, fore, FramePercent());
            f.Edge2 = MdMix(back, fore, FramePercent() / 3);
            f.InnerShade = true;
        }
    }
    return f;
}

void TModernCornerHook::Patch(QPainter& DC, const QRegion* Region)
{
    const int W = FCtrl->width(), H = FCtrl->height();
    if (W <= 0 || H <= 0)
        return;
    int r = MdRadius(FRadius);
    if (SkipRounding()) {
        r = 0;
    } else if (MdIsSoftTheme()) {
        // The soft theme doubles the radius and shrinks it until the control has room: 6 becomes
        // 12, which needs a height of 28, so at a height of 24 it drops to 10. It does not go
        // below the theme's own radius, even if that does not fit either.
        const int token = r;
        r = 2 * token;
        while (r > token && !(W >= 4 * r && H >= 2 * r + 4))
            --r;
    }
    // The offset is where the client starts inside the control. A plain control 100 wide with a
    // frame of 2 has offset 2 and a client width of 96.
    const QPoint offset = FClient != FCtrl ? FClient->pos() : QPoint(ControlFrameWidth(FCtrl), ControlFrameWidth(FCtrl));
    const int CW = FClient != FCtrl ? FClient->width() : W - 2 * offset.x();
    const int CH = FClient != FCtrl ? FClient->height() : H - 2 * offset.y();
    const TModernFrameSpec frame = BuildFrameSpec(Region, offset);
    // This also leaves the parts of an aligned combo box or date editor as the control painted
    // them.
    if (SkipRounding() && !frame.On)
        return;
    const bool combo = qobject_cast<QComboBox*>(FCtrl.data()) != nullptr;
    const bool date = qobject_cast<QDateTimeEdit*>(FCtrl.data()) != nullptr;
    // In the client pass these controls go on even if no corner is exposed, because their arrow
    // and text have just been painted by the control and must be redone.
    const bool special = Region && (combo || date);
    if (!special && !frame.On) {
        // A radius of 6 needs at least 24 by 16 pixels; smaller controls stay square.
        if (r < 2 || W < 4 * r || H < 2 * r + 4)
            return;
        if (Region) {
            const QRect squares[4] = {QRect(0, 0, r, r), QRect(W - r, 0, r, r), QRect(0, H - r, r, r),
                                      QRect(W - r, H - r, r, r)};
            const TModernCorners bits[4] = {mcTopLeft, mcTopRight, mcBottomLeft, mcBottomRight};
            bool touches = false;
            // The squares are in control coordinates and Region is in client coordinates, hence
            // the shift. A repaint away from the rounded corners, such as one in the middle, ends
            // here.
            for (int i = 0; i < 4; ++i)
                if ((FCorners & bits[i]) && Region->intersects(squares[i].translated(-offset)))
                    touches = true;
            if (!touches)
                return;
        } else if (offset == QPoint(0, 0) && W == CW && H == CH) {
            // The client fills the control, so the border pass would have no pixel of its own.
            return;
        }
    }
    if (Region && combo) {
        const QVariant style = FCtrl->property("Style");
        // A badge combo box with another Style value is painted like an ordinary combo box.
        if (FBadge && (!style.isValid() || style.toInt() == 1 /* csSimple */))
            PaintBadgeCombo(DC, *Region, offset);
        else
            PaintComboParts(DC, *Region, offset);
    } else if (Region && date) {
        PaintDatePickerParts(DC, *Region, offset);
    }
    const QRect client(0, 0, CW, CH);
    // Comes after the parts so that corners and frame lie over them. The predicate splits the
    // pixels between the passes: with offset 2, pixel (1, 5) maps to (-1, 3), which is outside the
    // client and belongs to the border pass. The client pass accepts only pixels inside the
    // exposed region.
    PaintModernCorners(DC, W, H, r, ParentBackColor(FCtrl), FCorners,
                       [&](int x, int y) {
                           const QPoint c(x - offset.x(), y - offset.y());
                           return Region ? client.contains(c) && Region->contains(c) : !client.contains(c);
                       },
                       frame);
}

void TModernCornerHook::PaintComboParts(QPainter& DC, const QRegion& Region, QPoint Offset)
{
    auto* combo = qobject_cast<QComboBox*>(FCtrl.data());
    const QStyleOptionComboBox opt = ComboOption(combo);
    // The style answers in control coordinates, so the box is shifted by the offset only when
    // compared with Region.
    const QRect B = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, combo);
    if (B.width() < 6 || B.height() < 6)
        return;
    const TColor back = ControlColor(combo), fore = ControlFontColor(combo);
    const int CW = combo->width() - 2 * Offset.x(), CH = combo->height() - 2 * Offset.y();
    const QRect C(0, 0, CW, CH);
    // A drive combo box draws its own item (the file hook).
    const bool drive = qobject_cast<const TDriveComboBox*>(combo) != nullptr;
    // A box that is not editable is repainted whole. An editable one keeps its line edit and gets
    // a new arrow, and a drive box keeps its item but gets arrow and frame.
    const bool fullItem = !combo->isEditable() && !drive && Region.intersects(C);
    const bool driveFrame = drive && Region.intersects(C);
    if (!fullItem && !driveFrame && !Region.intersects(B.translated(-Offset)))
        return;
    DC.save();
    // IntersectClip narrows the clip already in force instead of replacing it, and the save above
    // lets the caller's state come back.
    DC.setClipRegion(Region.translated(Offset), Qt::IntersectClip);
    if (fullItem || driveFrame) {
        if (fullItem)
            MdFillRect(DC, C.translated(Offset), back);
        if (fullItem) {
            const QRect item = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
            DrawLine(DC, item.translated(2, 0), combo->currentText(), combo->font(),
                     combo->isEnabled() ? fore : MdMix(back, fore, 45), Qt::AlignLeft);
        }
    }
    const TColor arrow = combo->isEnabled() ? MdMix(back, fore, 70) : MdMix(back, fore, 30);
    // The button lights up under the mouse and while the list is open, but not on a disabled
    // control.
    const TColor face = combo->isEnabled() && (FHot || FDropped) ? MdMix(back, fore, 9) : back;
    // The arrow box sits inside the frame, which then runs round the whole
    // control, the box included.
    const QRect box = (fullItem || driveFrame) ? B.intersected(C.translated(Offset).adjusted(1, 1, -1, -1)) : B;
    // The size is tested again because fitting the box inside the frame may have shrunk it below
    // the first test.
    if (box.width() >= 6 && box.height() >= 6)
        ComboArrow(DC, box, face, arrow, FDropped);
    if (fullItem || driveFrame)
        MdFrameRect(DC, C.translated(Offset), FrameColor(back, fore));
    DC.restore();
}

void TModernCornerHook::PaintBadgeCombo(QPainter& DC, const QRegion& Region, QPoint Offset)
{
    auto* combo = qobject_cast<QComboBox*>(FCtrl.data());
    const int CW = combo->width() - 2 * Offset.x(), CH = combo->height() - 2 * Offset.y();
    const QRect C(0, 0, CW, CH);
    // With a border or a bigger client the rest works on the client rectangle alone; tiny or
    // unexposed clients are left as painted.
    if (CW <= 7 || CH <= 7 || !Region.intersects(C))
        return;
    // The line edit is a child widget that paints over its parent, so its text would cover the
    // badge. The isHidden test keeps later paints from hiding it again.
    if (QLineEdit* edit = combo->lineEdit(); edit && !edit->isHidden())
        edit->hide();
    const TColor back = ControlColor(combo), fore = ControlFontColor(combo);
    DC.save();
    DC.setClipRegion(Region.translated(Offset), Qt::IntersectClip);
    MdFillRect(DC, C.translated(Offset), back);
    // With a border the frame comes from BuildFrameSpec; at offset zero that gives a width of 0,
    // so the line is drawn here.
    if (Offset == QPoint(0, 0))
        MdFrameRect(DC, C, FrameColor(back, fore));
    DrawLine(DC, C.translated(Offset), combo->currentText().trimmed(), combo->font(),
             combo->isEnabled() ? fore : MdMix(back, fore, 45), Qt::AlignHCenter);
    DC.restore();
}

void TModernCornerHook::PaintDatePickerParts(QPainter& DC, const QRegion& Region, QPoint Offset)
{
    auto* date = qobject_cast<QDateTimeEdit*>(FCtrl.data());
    const int CW = date->width() - 2 * Offset.x(), CH = date->height() - 2 * Offset.y();
    const QRect C(0, 0, CW, CH);
    if (CW <= 11 || CH <= 7 || !Region.intersects(C))
        return;
    // Takes the background from what the control has just painted, in the middle column two rows
    // below the client's top, so the new parts match it. The control's set colour serves when no
    // pixel can be read.
    const std::optional<QRgb> px = CanvasPixel(DC, Offset.x() + CW / 2, Offset.y() + 2);
    const TColor back = px ? FromQColor(QColor(*px)) : ControlColor(date);
    // The ink is chosen from that background and not from the control's font colour, as the combo
    // box does.
    const TColor fore = MdTextOn(back);
    DC.save();
    DC.setClipRegion(Region.translated(Offset), Qt::IntersectClip);
    if (date->calendarPopup()) {
        const QStyleOptionComboBox opt = ComboOption(date);
        const QRect B = date->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, date);
        // The arrow is redone only when its box is exposed; otherwise the one from an earlier
        // patch is still on screen.
        if (B.width() > 7 && B.height() > 7 && Region.intersects(B.translated(-Offset))) {
            const bool pressed = FDropped;
            const TColor face = date->isEnabled() && (FHot || pressed) ? MdMix(back, fore, 9) : back;
            const TColor arrow = date->isEnabled() ? MdMix(back, fore, 70) : MdMix(back, fore, 30);
            MdFillRect(DC, B, face);
            MdDrawChevron(DC, B, arrow, face, 0, 1.5);
        }
    }
    if (Offset == QPoint(0, 0))
        MdFrameRect(DC, C, FrameColor(back, fore));
    DC.restore();
}

void TModernCornerHook::StyleDropList()
{
    // Does nothing until a popup has been found by WatchPopup or through a ChildAdded event.
    if (FPopup)
        DwmSetRoundFrame(FPopup, MdMix(ControlColor(FCtrl), ControlFontColor(FCtrl), 34), true);
}

void TModernCornerHook::StyleCalendar()
{
    if (FPopup) {
        const TColor c = ControlColor(FCtrl);
        // The edge is mixed from the text colour that suits the background, matching the way the
        // date editor's own parts are coloured.
        DwmSetRoundFrame(FPopup, MdMix(c, MdTextOn(c), 34), true);
    }
}

void TModernCornerHook::Reframe()
{
    // Only requests a repaint; the new colour is worked out in the paint that follows. Panels are
    // left out because their frame does not depend on focus or hover.
    if (FFrame && FCtrl && !IsPanel(FCtrl) && FCorners == mcAll && Active())
        FCtrl->update();
}

bool TModernCornerHook::eventFilter(QObject* watched, QEvent* event)
{
    if (!FCtrl)
        return false;
    if (watched == FPopup && FPopup) {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            // The state is kept even while the look is inactive, so the arrow is right if it
            // becomes active. The event itself goes on to the popup.
            FDropped = event->type() == QEvent::Show;
            if (FDropped && Active()) {
                if (qobject_cast<QDateTimeEdit*>(FCtrl.data())) {
                    StyleCalendar();
                    // A posted event is handled after the current show has been dealt with, so the
                    // second styling comes on top of anything the show did to the window.
                    QApplication::postEvent(FCtrl, new QEvent(RestyleCalendarEvent()));
                } else {
                    StyleDropList();
                }
            }
            FCtrl->update(); // the arrow turns
        }
        return false;
    }
    if (watched != FCtrl && watched != FClient)
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::ChildAdded && !FPopup && watched == FCtrl) {
        // A combo box's list window, made as it opens for the first time.
        QObject* child = static_cast<QChildEvent*>(event)->child();
        // When ChildAdded arrives the child may not be fully constructed, so it is tested for
        // being a widget and a window but not for its own class.
        if (child->isWidgetType() && static_cast<QWidget*>(child)->isWindow() && qobject_cast<QComboBox*>(FCtrl.data())) {
            FPopup = static_cast<QWidget*>(child);
            FPopup->installEventFilter(this);
        }
        return false;
    }
    if (type == QEvent::Paint) {
        // Sending the event below brings it back through this filter; the counter lets that inner
        // round pass straight to the control instead of recursing.
        if (FPainting || !Active())
            return false;
        const qint64 stamp = PerfStart();
        ++FPainting;
        QCoreApplication::sendEvent(watched, event); // the control paints first
        --FPainting;
        PerfStopClass(QStringLiteral("ctl.paint."), FCtrl, stamp);
        // The control has already painted, so the event counts as handled even if the look was
        // switched off meanwhile.
        if (!Active())
            return true;
        const qint64 patch = PerfStart();
        try {
            auto* target = static_cast<QWidget*>(watched);
            // Opened only after the control's own painting is over, since a widget can have just
            // one active painter at a time.
            QPainter dc(target);
            const QRegion region = static_cast<QPaintEvent*>(event)->region();
            // A scroll area gets separate paint events for itself and its viewport, and each runs
            // one pass. A plain control gets a single event, so both passes run from it in the
            // last branch.
            if (FClient != FCtrl) {
                if (watched == FCtrl) {
                    Patch(dc, nullptr);
                } else {
                    // The viewport's region is in client coordinates; the
                    // patch draws in the control's.
                    dc.translate(-FClient->pos());
                    Patch(dc, &region);
                }
            } else {
                // The event's region is in control coordinates; shifting it by the frame width
                // gives the client coordinates Patch expects.
                const int fw = ControlFrameWidth(FCtrl);
                const QRegion client = region.translated(-fw, -fw);
                Patch(dc, nullptr);
                Patch(dc, &client);
            }
        } catch (...) {
            // An exception must not travel through Qt's event delivery, so it is logged and
            // patching stops for this control.
            TraceIgnoredError(QStringLiteral("Corner patch"));
            FFailed = true;
        }
        PerfStopClass(QStringLiteral("ctl.patch."), FCtrl, patch);
        // Returning false would let the control paint a second time and wipe out the patch.
        return true;
    }
    if (type == RestyleCalendarEvent() && watched == FCtrl) {
        if (Active())
            StyleCalendar();
        return true;
    }
    switch (type) {
    case QEvent::Enter:
        // Recorded even when Reframe decides against a repaint, so later paints see the right
        // hover state.
        FHot = true;
        Reframe();
        break;
    case QEvent::Leave:
        FHot = false;
        Reframe();
        break;
    case QEvent::EnabledChange:
        Reframe();
        break;
    default: break;
    }
    return false;
}

TModernCornerHook* FindModernCornerHook(const QWidget* Control)
{
    // A hook is a direct child of its control, so limiting the search keeps it from finding the
    // hook of a nested control.
    return Control ? Control->findChild<TModernCornerHook*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void InstallModernCorners(QWidget* Control, int ARadius, bool AAlNoneOnly, TModernCorners ACorners, bool AFrame)
{
    if (!Control)
        return;
    // A second call only changes the settings: it requests no repaint and leaves FBadge as it was.
    if (TModernCornerHook* h = FindModernCornerHook(Control)) {
        h->FRadius = ARadius;
        h->FAlNoneOnly = AAlNoneOnly;
        h->FCorners = ACorners;
        h->FFrame = AFrame;
        return;
    }
    TModernCornerHook::CreateFor(Control, ARadius, AAlNoneOnly, ACorners, AFrame);
}

void InstallModernBadgeCorners(QComboBox* Combo)
{
    if (!Combo)
        return;
    InstallModernCorners(Combo, -1, false, mcAll, true);
    // The badge flag is not a constructor argument, so it is set on the hook afterwards, whether
    // new or reused, and the update below makes it show.
    if (TModernCornerHook* h = FindModernCornerHook(Combo))
        h->FBadge = true;
    Combo->update();
}
