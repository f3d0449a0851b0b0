/*
 * Gives a form a title bar drawn in its own client area, with buttons, caption and an info label,
 * and rounds its corners when it is a child form in the modern look. LayoutClient takes the bar
 * off the top and passes the rest to the base class. The bar's events come through eventFilter,
 * which turns them into drags, double clicks and fresh ink colours. UpdateRoundRegion decides
 * whether corners are rounded and PaintFrame draws them, so it has to run after whatever changes
 * size, place, visibility or look.
 */
#include "framework/forms/TavrTitleForm.h"

#include "framework/core/ScreenForms.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMessage.h"
#include "framework/core/TavrPopupMenu.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrMessageForm.h"
#include "framework/forms/TavrTitleButtons.h"
#include "framework/forms/TavrWindows.h"
#include "framework/look/MdColors.h"
#include "framework/look/MdTokens.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrButtonFaces.h"
#include "framework/look/TavrModernHooks.h"
#include "framework/look/TavrModernLook.h"
#include "framework/look/TavrTitle.h"
#include "platform/ControlColors.h"
#include "platform/Fonts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {
// The first pixels of the bar hold its icon or palette and do not drag.
constexpr int kNoDragStrip = 32;

// A form made without an owner gets the main window, but only while that is visible; otherwise it
// stays without a parent.
QWidget* DefaultOwner(QWidget* owner)
{
    if (owner)
        return owner;
    QWidget* main = MainForm();
    return main && main->isVisible() ? main : nullptr;
}
} // namespace

TTavrTitleForm::TTavrTitleForm(QWidget* AOwner) : TTavrPaintedForm(DefaultOwner(AOwner))
{
    KeyPreview = true;
    // The bar and its buttons come first: the label is a child of the bar, and colouring it also
    // reads FButtons.
    MakeTitleBar();
    MakeLabelInfo();
}

TTavrTitleForm::~TTavrTitleForm() = default;

void TTavrTitleForm::MakeTitleBar()
{
    FTitleBar = new TTavrTitleBar(this);
    FTitleBar->setObjectName(QStringLiteral("TavrTitleBar1"));
    FTitleBar->SetAlignTop(false);
    FTitleBar->SetGrayed(false);
    FTitleBar->SetTitleColor(clWhite);
    // The bar is a widget of its own, so this filter is how the form sees presses, paints and
    // layout requests on it.
    FTitleBar->installEventFilter(this);
    FButtons = new TTavrTitleButtons(FTitleBar);
    FButtons->OnButton = [this](TTavrTitleButtons::TButton b) { TitleButtonClicked(b); };
}

void TTavrTitleForm::MakeLabelInfo()
{
    FLabelInfo = new QLabel(FTitleBar);
    FLabelInfo->setObjectName(QStringLiteral("FmtLabelInfo1"));
    FLabelInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Presses on the label fall through to the bar, so the form can be dragged by it too.
    FLabelInfo->setAttribute(Qt::WA_TransparentForMouseEvents);
    FLabelInfo->setFont(MakeFont(QStringLiteral("Segoe UI"), -11));
    InkOnTitleBar();
}

void TTavrTitleForm::InkOnTitleBar()
{
    const QColor glyph = ToQColor(ColorToRGB(FTitleBar->ReadableOnBar(FTitleBar->CaptionColor())));
    // This also runs on each paint of the bar. SetGlyphColor repaints whenever it is called, so
    // setting an unchanged colour here would keep the bar painting without end.
    if (FButtons->GlyphColor() != glyph)
        FButtons->SetGlyphColor(glyph);
    if (!FLabelInfo)
        return;
    // White by design, wherever white reads.
    const TColor info = ColorToRGB(FTitleBar->ReadableOnBar(clWhite));
    if (ControlFontColor(FLabelInfo) != info)
        SetControlFontColor(FLabelInfo, info);
}

void TTavrTitleForm::SetVisibleTitleBar(bool Value)
{
    if (Value == FVisibleTitleBar)
        return;
    FVisibleTitleBar = Value;
    if (FTitleBar)
        FTitleBar->setVisible(Value);
    // A hidden bar takes no height in LayoutClient, so the client area has to be laid out anew.
    Realign();
}

void TTavrTitleForm::SetVisibleLabelInfo(bool Value)
{
    if (Value == FVisibleLabelInfo)
        return;
    FVisibleLabelInfo = Value;
    if (FLabelInfo)
        FLabelInfo->setVisible(Value);
    // A hidden label no longer holds room, and the caption may then run up to the buttons.
    ReserveCaptionRoom();
}

QString TTavrTitleForm::Caption() const { return FTitleBar ? FTitleBar->Caption() : QString(); }

void TTavrTitleForm::SetCaption(const QString& Value)
{
    // The bar is set directly below, since Qt reports no change for a title the window already
    // has. Titles set without this method reach the bar through changeEvent.
    setWindowTitle(Value);
    if (FTitleBar)
        FTitleBar->SetCaption(Value);
}

void TTavrTitleForm::SetWindowState(TWindowState Value)
{
    TTavrPaintedForm::SetWindowState(Value);
    // The glyph follows the state in force after the base call, not the one asked for.
    if (FButtons)
        FButtons->SetMaximized(WindowState() == wsMaximized);
}

void TTavrTitleForm::SetBorderIcons(bool Minimize, bool Maximize, bool Close)
{
    FButtons->SetButtons(Minimize, Maximize, Close);
    // The number of buttons changes the width of their strip, which LayoutClient works out.
    Realign();
}

void TTavrTitleForm::Loaded()
{
    TTavrPaintedForm::Loaded();
    // Only a form still in one of these two standard colours is recoloured; a colour of its own is
    // kept.
    if (Color() == clDefault || Color() == clBtnFace)
        SetColor(9474192);
    BufMaxWidth = width();
    BufMaxHeight = height();
    BufTop = y();
    BufLeft = x();
    InstallModernHooks(this);
}

// With a client area 400 wide, a bar 24 high, three buttons and 96 dpi, the buttons take 90 and
// start at x = 310. The margin is 6, so the label gets the right half of the remaining 304: x =
// 152, width 152. The base class then lays out what lies below the first 24 rows.
void TTavrTitleForm::LayoutClient(QRect Client)
{
    if (FTitleBar && FVisibleTitleBar) {
        // A bar that has no height yet is given the one it asks for.
        const int h = FTitleBar->height() > 0 ? FTitleBar->height() : FTitleBar->sizeHint().height();
        FTitleBar->setGeometry(Client.left(), Client.top(), Client.width(), h);
        Client.setTop(Client.top() + h);
        const int bw = FButtons->ButtonsWidth();
        FButtons->setGeometry(FTitleBar->width() - bw, 0, bw, h);
        FButtons->setVisible(bw > 0);
        InkOnTitleBar();
        if (FLabelInfo) {
            const int margin = int(std::lround(logicalDpiX() * 6 / 96.0));
            const int right = FTitleBar->width() - bw - margin;
            FLabelInfo->setGeometry(right / 2, 1, std::max(right - right / 2, 0), h - 2);
        }
        // Comes after the label is placed, because the room is measured from its geometry.
        ReserveCaptionRoom();
    }
    TTavrPaintedForm::LayoutClient(Client);
}

// The caption must end before the buttons and before the label's text, not before its whole box.
// With the bar 400 wide, the label at 152 to 304 and text 60 wide, the text starts at 244 and 400
// - 244 + 6 = 162 is kept free. Text too long for the box counts from the box's left edge, giving
// 254.
void TTavrTitleForm::ReserveCaptionRoom()
{
    int reserve = FButtons->ButtonsWidth();
    if (FLabelInfo && FVisibleLabelInfo && !FLabelInfo->text().trimmed().isEmpty()) {
        const int margin = int(std::lround(logicalDpiX() * 6 / 96.0));
        const QRect box = FLabelInfo->geometry();
        const int textLeft =
            std::max(box.left(), box.right() + 1 - FLabelInfo->fontMetrics().horizontalAdvance(FLabelInfo->text()));
        reserve = std::max(reserve, FTitleBar->width() - textLeft + margin);
    }
    FTitleBar->SetRightReserve(reserve);
}

bool TTavrTitleForm::HasDrawnFrame() const
{
    // The cast also matches classes derived from TTavrMessageForm, while the metaobject test
    // matches TMessageForm itself and not a derived class with its own metaobject.
    return Tag != 1234 && !qobject_cast<const TTavrMessageForm*>(this) &&
           metaObject() != &TMessageForm::staticMetaObject;
}

void TTavrTitleForm::PaintFrame(QPainter& Painter)
{
    if (HasDrawnFrame() && FrameWidth() > 0) {
        const TColor back = ColorToRGB(Color());
        Painter.setPen(ToQColor(MdMix(back, clBlack, 38)));
        Painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel beyond the rectangle's width and height, so both are
        // reduced to keep the line inside the form. The round corners come next and cover its
        // square ones.
        Painter.drawRect(rect().adjusted(0, 0, -1, -1));
        if (FRoundRgnOn)
            PaintRoundCorners(Painter);
    }
    TTavrPaintedForm::PaintFrame(Painter);
}

// --- rounded corners of child forms ---

void TTavrTitleForm::UpdateRoundRegion()
{
    if (Tag == 1234)
        return;
    QWidget* parent = parentWidget();
    bool on = parent && !isWindow() && IsModernLook();
    if (on) {
        auto* main = qobject_cast<TTavrMainWnd*>(parent);
        const QRect area = main ? main->GetChildrenRect() : parent->contentsRect();
        // A form that fills its parent's area stays square, whether maximised, client aligned or
        // simply as large.
        const bool fills = WindowState() == wsMaximized || ControlAlign(this) == alClient ||
                           (width() >= area.width() && height() >= area.height());
        on = !fills;
    }
    int r = 0;
    if (on) {
        // The radius is held to the frame width, so the painted corners stay out of the client
        // area. A frame of 4 allows at most 4; a frame of 1 leaves the form square.
        r = std::min(int(std::lround(MdRadius(-6) * logicalDpiX() / 96.0)), FrameWidth());
        on = r >= 2;
    }
    if (!on)
        r = 0;
    if (on != FRoundRgnOn || r != FRoundRgnR) {
        FRoundRgnOn = on;
        FRoundRgnR = r;
        update();
    }
}

// Y is in the parent's coordinates. A parent is required; PaintRoundCorners runs only while
// FRoundRgnOn is set, and that needs one.
QColor TTavrTitleForm::ParentBackAt(int Y) const
{
    const QWidget* parent = parentWidget();
    if (const auto* main = qobject_cast<const TTavrMainWnd*>(parent)) {
        // The main window's gradient, as it painted it last.
        const QImage& slice = main->MainSlice;
        // The slice starts at the top of the client area, and rows outside it take the nearest
        // end: with the top at 30, Y = 20 gives -10 and so row 0.
        const int row = Y - main->ClientRect().top();
        if (!slice.isNull())
            return slice.pixelColor(0, std::clamp(row, 0, slice.height() - 1));
        // Used until the main window has a painted slice.
        return ToQColor(ColorToRGB(main->Design().StartBkColor));
    }
    if (const QVariant c = parent->property("Color"); c.isValid() && c.canConvert<int>())
        return ToQColor(ColorToRGB(TColor(c.toInt())));
    return parent->palette().color(parent->backgroundRole());
}

void TTavrTitleForm::PaintRoundCorners(QPainter& Painter)
{
    const int r = FRoundRgnR, w = width(), h = height();
    const QColor outline = ToQColor(MdMix(ColorToRGB(Color()), clBlack, 38));
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    // Each corner: its square less the quarter circle is the parent's, the
    // arc between them a darker line.
    const struct {
        int X, Y, StartAngle;
    } corners[] = {{0, 0, 90}, {w - r, 0, 0}, {0, h - r, 180}, {w - r, h - r, 270}};
    for (const auto& c : corners) {
        // For a form of 200 by 100 with radius 6, the top left circle is centred at (6, 6) and the
        // bottom right one at (194, 94).
        const QPointF centre(c.X == 0 ? r : w - r, c.Y == 0 ? r : h - r);
        QPainterPath circle;
        circle.addEllipse(centre, r, r);
        QPainterPath square;
        square.addRect(c.X, c.Y, r, r);
        const QPainterPath outside = square.subtracted(circle);
        // Filled row by row, because the parent's colour can change with the height.
        for (int row = 0; row < r; ++row) {
            QPainterPath band;
            band.addRect(c.X, c.Y + row, r, 1);
            Painter.fillPath(outside.intersected(band), ParentBackAt(y() + c.Y + row));
        }
        Painter.setPen(QPen(outline, 1));
        Painter.setBrush(Qt::NoBrush);
        // Half a pixel less keeps the one-pixel arc inside the form's edge.
        const double a = r - 0.5;
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock, so the top
        // left arc runs from 90 to 180 degrees.
        Painter.drawArc(QRectF(centre.x() - a, centre.y() - a, 2 * a, 2 * a), c.StartAngle * 16, 90 * 16);
    }
    Painter.restore();
}

void TTavrTitleForm::resizeEvent(QResizeEvent* Event)
{
    TTavrPaintedForm::resizeEvent(Event);
    UpdateRoundRegion();
}

void TTavrTitleForm::moveEvent(QMoveEvent* Event)
{
    TTavrPaintedForm::moveEvent(Event);
    UpdateRoundRegion();
    // The parent's gradient behind the corners changes with the place.
    if (FRoundRgnOn)
        update();
}

bool TTavrTitleForm::DragsFrom(const QPoint& Pos) const
{
    // In touch mode the bar does not drag, except on a form with Tag 990.
    if (TouchScreenMode && Tag != 990)
        return false;
    return Pos.x() >= kNoDragStrip && !(FButtons->isVisible() && FButtons->geometry().contains(Pos));
}

// Returning true ends an event here; paints and layout requests go on to the base class, so the
// bar still handles them.
bool TTavrTitleForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FTitleBar) {
        switch (Event->type()) {
        case QEvent::Paint: InkOnTitleBar(); break;
        // The info label's text changed (a child's new size hint asks its
        // parent for a layout): the caption's room follows.
        case QEvent::LayoutRequest: ReserveCaptionRoom(); break;
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(Event);
            if (m->button() == Qt::LeftButton && WindowState() == wsNormal && DragsFrom(m->position().toPoint())) {
                // Screen positions are used because the bar moves along with the form, which would
                // shift positions relative to it during a drag.
                StartMove(m->globalPosition());
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            if (Dragging()) {
                DragTo(static_cast<QMouseEvent*>(Event)->globalPosition());
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (Dragging()) {
                EndDrag();
                return true;
            }
            break;
        case QEvent::MouseButtonDblClick: {
            auto* m = static_cast<QMouseEvent*>(Event);
            // DragsFrom is not used here: it refuses touch mode, where a double click still
            // counts. A double click works in any window state, a drag only in the normal one.
            if (m->button() == Qt::LeftButton && m->position().x() >= kNoDragStrip &&
                !(FButtons->isVisible() && FButtons->geometry().contains(m->position().toPoint()))) {
                TitleDoubleClick();
                return true;
            }
            break;
        }
        default: break;
        }
    }
    return TTavrPaintedForm::eventFilter(Watched, Event);
}

void TTavrTitleForm::TitleDoubleClick()
{
    // A form of fixed size ignores the double click. Any state other than normal goes back to
    // normal.
    if (BorderStyle() == bsSizeable || BorderStyle() == bsSizeToolWin)
        SetWindowState(WindowState() == wsNormal ? wsMaximized : wsNormal);
}

void TTavrTitleForm::TitleButtonClicked(int Button)
{
    switch (Button) {
    case TTavrTitleButtons::tbMinimize: SetWindowState(wsMinimized); break;
    case TTavrTitleButtons::tbMaximize: SetWindowState(WindowState() == wsMaximized ? wsNormal : wsMaximized); break;
    // Goes through close(), so the form's close handling can still refuse.
    case TTavrTitleButtons::tbClose: close(); break;
    default: break;
    }
}

void TTavrTitleForm::changeEvent(QEvent* Event)
{
    TTavrPaintedForm::changeEvent(Event);
    if (Event->type() == QEvent::WindowTitleChange && FTitleBar && FTitleBar->Caption() != windowTitle())
        FTitleBar->SetCaption(windowTitle());
    if (Event->type() == QEvent::EnabledChange) {
        if (FTitleBar)
            FTitleBar->SetGrayed(!isEnabled());
        if (FLabelInfo)
            FLabelInfo->update();
        // Customizers run again on both enabling and disabling, so they must bear being applied
        // repeatedly.
        ApplyCustomizers();
    }
}

void TTavrTitleForm::mousePressEvent(QMouseEvent* Event)
{
    TTavrPaintedForm::mousePressEvent(Event);
    DoMouse(this, Event->button(), Event->modifiers(), int(Event->position().x()), int(Event->position().y()));
}

// Empty on purpose as a hook: mousePressEvent calls it after the base class, and TTavrMessageForm
// overrides it.
void TTavrTitleForm::DoMouse(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

void TTavrTitleForm::DoShow()
{
    TTavrPaintedForm::DoShow();
    UpdateRoundRegion();
    update();
    // The hooks are also installed at loading and on a change of look, so installing them must
    // tolerate a form that already has them.
    InstallModernHooks(this);
    StepCrono(Caption());
}

void TTavrTitleForm::DoHide()
{
    TTavrPaintedForm::DoHide();
    // Hiding any title form also ends ParavanFrm when there is one.
    if (ParavanFrm) {
        ParavanFrm->setWindowOpacity(0);
        ParavanFrm->hide();
        delete ParavanFrm.data();
    }
}

bool TTavrTitleForm::event(QEvent* Event)
{
    if (Event->type() == LookChangedEventType) {
        // The event is used up here and does not reach the base class.
        LookChanged();
        return true;
    }
    return TTavrPaintedForm::event(Event);
}

void TTavrTitleForm::LookChanged()
{
    UpdateRoundRegion();
    update();
    // A form with Tag 1234 is only repainted; UpdateRoundRegion leaves it alone as well.
    if (Tag == 1234)
        return;
    InstallModernHooks(this);
    InvalidateButtonCaches(this);
}

void TTavrTitleForm::SetCommonInfo()
{
    // No form is current while the session values of the previous one are cleared. This form
    // becomes current at the end, even without a connection.
    FormsState.CurrentEditForm = nullptr;
    if (TTavrSQLConnection* conn = CurrentSQLConnection) {
        TVariabileSesiune& vs = conn->VS;
        vs.ZQ_Proiect.clear();
        vs.ZQ_Beneficiar.clear();
        vs.ZQ_Domeniu.clear();
        vs.ZQ_Tip.clear();
        vs.ZQ_Executant.clear();
        vs.ZQ_Problema.clear();
        vs.ZQ_Termen = 0;
        vs.ZQ_CodDoc = vs.ZQ_TipDoc = vs.ZQ_AGENDA = vs.ZQ_Part = 0;
        vs.ZQ_Subunit = vs.ZQ_Gest = vs.ZQ_Contact = vs.ZQ_Pers = 0;
    }
    FormsState.CurrentEditForm = this;
}

TTavrCustomizer* TTavrTitleForm::GetCustomizer(int Index) const
{
    return Index >= 0 && Index < FCustomizers.size() ? FCustomizers[Index] : nullptr;
}

void TTavrTitleForm::AddCustomizer(TTavrCustomizer* Customizer)
{
    if (Customizer && !FCustomizers.contains(Customizer))
        FCustomizers.append(Customizer);
}

void TTavrTitleForm::RemoveCustomizer(TTavrCustomizer* Customizer)
{
    const int i = Customizer ? int(FCustomizers.indexOf(Customizer)) : -1;
    if (i < 0)
        return;
    // The last entry fills the gap, so order and indexes can change: removing A from A, B, C
    // leaves C, B.
    FCustomizers[i] = FCustomizers.last();
    FCustomizers.removeLast();
}

void TTavrTitleForm::RemoveAll(bool FreeOnRemove)
{
    // Without FreeOnRemove the customizers are only forgotten, and freeing them is left to the
    // caller.
    if (FreeOnRemove)
        qDeleteAll(FCustomizers);
    FCustomizers.clear();
}

void TTavrTitleForm::ApplyCustomizers()
{
    // The loop walks the list itself, so Customize must not add or remove customizers of this
    // form.
    for (TTavrCustomizer* c : FCustomizers)
        c->Customize(this);
}
