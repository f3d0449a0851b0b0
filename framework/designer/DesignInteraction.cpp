// What the design surface does with the mouse and the keys: selecting in
// single and multi-select mode, the rubber band, moving and sizing the
// current control by dragging it or by keys, the popup menu, and the values
// the object inspector hands over.
#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrActiveCombo.h"
#include "framework/controls/TavrActiveEdit.h"
#include "framework/controls/TavrActiveMemo.h"
#include "framework/controls/TavrCheckBox.h"
#include "framework/controls/TavrDBButtons.h"
#include "framework/controls/TavrRadioGroup.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/core/TavrDesignMarks.h"
#include "framework/designer/DesignCnst.h"
#include "framework/designer/DesignForm.h"
#include "framework/designer/DesignKinds.h"
#include "framework/designer/DesignerState.h"
#include "framework/forms/TavrFormDesign.h"
#include "framework/forms/TavrFormsReport.h"
#include "framework/look/TavrButton.h"
#include "framework/look/TavrMovePanels.h"
#include "framework/look/TavrNiceButton.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/core/TexteCtrl32.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

namespace {
// Sets a design column of a control through its kind's accessor.
void SetColumn(QWidget* Control, int Column, const QVariant& Value)
{
    for (const TColumnAccess& a : DesignKindColumns(DesignKindOf(Control)))
        if (a.Column == Column)
            a.Set(Control, Value);
}

// Whether the design keeps where a control stands: not for the surface, a
// tab sheet or the collapsible button bar, which no drag or key moves.
bool KeepsPlace(const QWidget* Control) { return DesignColumnKept(DesignKindOf(Control), dcLeft); }

// The rectangle a drag in Zone (a hit-test answer) gives From, moved by D.
QRect Dragged(const QRect& From, int Zone, QPoint D)
{
    QRect r = From;
    if (Zone == HTCAPTION) {
        r.translate(D);
        return r;
    }
    if (Zone == HTLEFT || Zone == HTTOPLEFT || Zone == HTBOTTOMLEFT)
        r.setLeft(std::min(From.left() + D.x(), From.right() - 4));
    if (Zone == HTRIGHT || Zone == HTTOPRIGHT || Zone == HTBOTTOMRIGHT)
        r.setRight(std::max(From.right() + D.x(), From.left() + 4));
    if (Zone == HTTOP || Zone == HTTOPLEFT || Zone == HTTOPRIGHT)
        r.setTop(std::min(From.top() + D.y(), From.bottom() - 4));
    if (Zone == HTBOTTOM || Zone == HTBOTTOMLEFT || Zone == HTBOTTOMRIGHT)
        r.setBottom(std::max(From.bottom() + D.y(), From.top() + 4));
    return r;
}
} // namespace

// --- the events of the surface and its controls ---------------------------------------------

QWidget* TDesignForm::DesignTarget(QObject* Watched) const
{
    auto* w = qobject_cast<QWidget*>(Watched);
    if (!w || w->window() != this)
        return nullptr;
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (p == this)
            return const_cast<TDesignForm*>(this);
        if (p == TitleBar() || DesignKindOf(p) == DesignMarkTag)
            return nullptr;
        const int kind = DesignKindOf(p);
        if (kind > 0 && kind <= 26)
            return p;
    }
    return nullptr;
}

bool TDesignForm::eventFilter(QObject* Watched, QEvent* Event)
{
    const QEvent::Type type = Event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ||
        type == QEvent::MouseButtonDblClick) {
        auto* m = static_cast<QMouseEvent*>(Event);
        QWidget* target = DesignTarget(Watched);
        if (type == QEvent::MouseMove && (FDrag.Control || FResizeCursor))
            return MouseMove(m);
        if (!target)
            return TTavrDBEditForm::eventFilter(Watched, Event);
        if (type == QEvent::MouseButtonPress)
            return MousePress(target, static_cast<QWidget*>(Watched), m) ||
                   TTavrDBEditForm::eventFilter(Watched, Event);
        if (type == QEvent::MouseButtonRelease)
            return MouseRelease(target, m) || TTavrDBEditForm::eventFilter(Watched, Event);
        if (type == QEvent::MouseButtonDblClick) {
            FDblClick = true;
            return target != this;
        }
    }
    return TTavrDBEditForm::eventFilter(Watched, Event);
}

bool TDesignForm::MousePress(QWidget* Target, QWidget* Receiver, QMouseEvent* Event)
{
    const QPoint global = Event->globalPosition().toPoint();
    // A press a tab control let through, and did not take, comes to its
    // parents as well: it is no press of theirs (a panel would take the
    // selection and a drop of the armed kind).
    if (FPassedPress == global && Receiver != FPassedBy) {
        FPassedPress.reset();
        return Receiver != this;
    }
    FPassedPress.reset();
    // The press that comes with a double click is not a new press.
    if (FDblClick && Target != this) {
        FDblClick = false;
        return true;
    }
    const QPoint p = Target->mapFromGlobal(global);
    const int kind = DesignKindOf(Target);
    // A tab control takes its own click (the tab changes) and is selected
    // on the release.
    if (kind == dtTabCtrl32 && Event->button() == Qt::LeftButton) {
        FPassedPress = global;
        FPassedBy = Receiver;
        return false;
    }
    MouseDown(Target, Event->button(), Event->modifiers(), p.x(), p.y());
    if (Target == this)
        return bool(FResizeCursor) || Event->button() == Qt::RightButton;
    const bool ctrl = Event->modifiers() & Qt::ControlModifier;
    if (qobject_cast<TTavrPaintedPanel*>(Target) && Event->button() == Qt::LeftButton && ctrl) {
        // A painted panel starts a rubber band of its own children.
        if (DesignerActive && !DesignerSingleSelect) {
            FResizeCursor = std::make_unique<TTavrResizePanels>(Target, p.x(), p.y());
            FBandOn = Target;
        }
        return true;
    }
    if (Event->button() == Qt::LeftButton && !(Event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) &&
        FSelection->Single() && FSelection->Current() == Target && KeepsPlace(Target)) {
        FDrag.Control = Target;
        FDrag.Zone = DesignNCHitTest(Target, global);
        FDrag.Start = global;
        FDrag.From = Target->geometry();
    }
    return true;
}

bool TDesignForm::MouseMove(QMouseEvent* Event)
{
    if (FResizeCursor && !FDrag.Control) {
        QWidget* on = FBandOn ? FBandOn.data() : this;
        const QPoint p = on->mapFromGlobal(Event->globalPosition().toPoint());
        FResizeCursor->PaintAt(p.x(), p.y());
        return true;
    }
    if (!FDrag.Control || !(Event->buttons() & Qt::LeftButton))
        return false;
    QWidget* c = FDrag.Control;
    SwitchSelected(false, c);
    const QRect r = Dragged(FDrag.From, FDrag.Zone, Event->globalPosition().toPoint() - FDrag.Start);
    FSelection->Placing({c}, [c, r] { c->setGeometry(r); });
    SwitchSelected(true, c);
    return true;
}

bool TDesignForm::MouseRelease(QWidget* Target, QMouseEvent* Event)
{
    if (FDrag.Control) {
        QWidget* c = FDrag.Control;
        FDrag = TDrag();
        FSelection->Moved(c);
        return true;
    }
    if (FResizeCursor) {
        const auto band = std::move(FResizeCursor);
        QWidget* on = FBandOn ? FBandOn.data() : this;
        FBandOn = nullptr;
        InMouseSelect = true;
        SelectItems(on, band->LastLeft, band->LastTop, band->Width, band->Height, false);
        InMouseSelect = false;
        return true;
    }
    InMouseSelect = false;
    const int kind = DesignKindOf(Target);
    if (kind == dtTabCtrl32 && Event->button() == Qt::LeftButton) {
        const QPoint p = Target->mapFromGlobal(Event->globalPosition().toPoint());
        MouseDown(Target, Event->button(), Event->modifiers(), p.x(), p.y());
        return false;
    }
    return Target != this;
}

// --- selection ------------------------------------------------------------------------------

void TDesignForm::MouseDown(QWidget* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (!Sender)
        return;
    if (Button == Qt::RightButton) {
        PopupMenu1->popup(Sender->mapToGlobal(QPoint(X, Y)));
        return;
    }
    if (Shift & (Qt::ControlModifier | Qt::ShiftModifier))
        FSelection->SwitchToMultiSelect();
    if (Sender == this && !FDblClick && Button == Qt::LeftButton && (Shift & Qt::ControlModifier)) {
        if (DesignerActive && !DesignerSingleSelect)
            FResizeCursor = std::make_unique<TTavrResizePanels>(this, X, Y);
        else
            FResizeCursor.reset();
    }
    FDblClick = false;
    if (InMouseSelect)
        return;
    if (auto* tabs = qobject_cast<TTavrTabCtrl32*>(Sender); tabs && tabs->Selectat())
        return;
    if (DesignKindOf(Sender) == dtTabSheet) {
        auto* tabs = qobject_cast<TTavrTabCtrl32*>(Sender->parentWidget());
        if (!tabs || tabs->Selectat())
            return;
        Sender = tabs;
    }
    SetObjSelected(Sender);
    if (DesignerState.DesignDropKind > 0)
        DropNewObject(Sender, X, Y);
}

void TDesignForm::SetObjSelected(QWidget* Item)
{
    if (!Item)
        return;
    TDesignSelection& s = *FSelection;
    QWidget* current = s.Current();
    if (Item == this) {
        if (s.Single()) {
            SwitchSelected(false, current);
        } else {
            s.Clear();
            s.Add(this);
        }
    } else {
        if (DesignKindOf(Item) == 0 || !Item->parentWidget())
            return;
        if (s.Single()) {
            if (Item == current)
                return;
            SwitchSelected(false, current);
        } else if (current == this) {
            s.Clear();
            s.Add(Item);
        } else if (Item->parentWidget() == current->parentWidget()) {
            if (!s.Contains(Item)) {
                s.Add(Item);
            } else {
                SwitchSelected(false, Item);
                s.Remove(Item);
                const QList<QWidget*> left = s.Selected();
                if (!left.isEmpty()) {
                    s.Inspect(left.first());
                    return;
                }
                Item = Item->parentWidget();
                s.Add(Item);
            }
        } else {
            s.Clear();
            s.Add(Item);
        }
    }
    s.Inspect(Item);
    SwitchSelected(true, s.Current());
}

void TDesignForm::RedrawSelected(QWidget* Sender)
{
    SwitchSelected(false, Sender);
    SwitchSelected(true, Sender);
}

void TDesignForm::SelectItems(QWidget* Parinte, int aL, int aT, int aW, int aH, bool Mess)
{
    if (!Parinte)
        return;
    FSelection->Clear();
    if (aW < 0) {
        aL += aW;
        aW = -aW;
    }
    if (aH < 0) {
        aT += aH;
        aH = -aH;
    }
    const QRect band(aL, aT, aW, aH);
    int counted = 0, selected = 0;
    // Showing grips adds children to Parinte: walk a copy.
    QList<QPointer<QWidget>> children;
    for (QObject* child : Parinte->children())
        if (auto* w = qobject_cast<QWidget*>(child))
            children.append(w);
    for (const QPointer<QWidget>& c : children) {
        const int kind = DesignKindOf(c);
        if (!c || c->isWindow() || c == TitleBar() || kind == DesignMarkTag || kind == 0)
            continue;
        ++counted;
        if (!c->geometry().intersects(band))
            continue;
        ++selected;
        FSelection->Add(c);
        FSelection->Inspect(c);
        SwitchSelected(true, c);
    }
    if (Mess)
        ShowFormsMessage(QStringLiteral("<UNICSelDESIGNUNIC>") +
                             FormatText(MLCtrl32()->Text(QStringLiteral("mlSelectateInSSDinS")),
                                        {Parinte->objectName(), QString::number(selected), QString::number(counted)}),
                         QString(), false);
}

void TDesignForm::SelectParent()
{
    QWidget* current = FSelection->Current();
    if (current == this)
        return;
    QWidget* parent = current->parentWidget();
    if (DesignKindOf(parent) == dtTabSheet)
        parent = parent->parentWidget();
    SetObjSelected(parent);
}

void TDesignForm::MoveSelected(int What, int Delta)
{
    for (QWidget* c : FSelection->Targets()) {
        if (!KeepsPlace(c))
            continue;
        SwitchSelected(false, c);
        QRect r = c->geometry();
        switch (What) {
        case 0: r.moveTop(r.top() + Delta); break;
        case 1: r.moveLeft(r.left() + Delta); break;
        case 2: r.setHeight(std::max(r.height() + Delta, 0)); break;
        case 3: r.setWidth(std::max(r.width() + Delta, 0)); break;
        default: break;
        }
        FSelection->Placing({c}, [c, r] { c->setGeometry(r); });
        SwitchSelected(true, c);
    }
    FSelection->Moved(FSelection->Current());
}

void TDesignForm::ResolveInvisible(QWidget* C, bool IsVisible)
{
    if (!C)
        return;
    C->setVisible(IsVisible || FSelection->ShowInvisible);
    SetInvisibleMark(C, !IsVisible && FSelection->ShowInvisible);
}

void TDesignForm::AddNewControl(QWidget* C)
{
    if (!C)
        return;
    C->setFocusPolicy(Qt::NoFocus);
    WithWholeRegistry(ControlsTbl.get(), [&] {
        if (!ControlsTbl->Locate(QStringLiteral("ControlName"), C->objectName(), {loCaseInsensitive})) {
            QWidget* parent = C->parentWidget();
            ControlsTbl->AppendRecord(
                {ControlId(C), C->objectName(), 1, 1, ControlId(parent), parent ? parent->objectName() : QString()});
        }
    });
    Salvat = true;
    SetObjSelected(C);
}

// --- the inspector's values -------------------------------------------------------------------

// The values the inspector hands over reach a control whose kind keeps the
// column. The kinds listed for these notifications left some kept columns
// without effect (the alignment of the data-state touch and plain buttons,
// the colour of the nice buttons and of the data-state plain button, the
// caption visibility of the nice and plain buttons) and changed one that
// is not kept (the collapsible button bar's alignment): the inspector
// offered what the surface then ignored, or what the save then lost.
void TDesignForm::AlignSelected(QWidget* Sender, TAlign Value)
{
    if (!DesignColumnKept(DesignKindOf(Sender), dcAlign))
        return;
    SetControlAlign(Sender, Value);
    FSelection->Touch(Sender, dcAlign);
    // A panel lays out its aligned children itself; the surface does so
    // when asked.
    if (Sender->parentWidget() == this)
        Realign();
}

void TDesignForm::ColorSelected(QWidget* Sender, TColor Value)
{
    const int kind = DesignKindOf(Sender);
    Unthemed([&] {
        if (DesignColumnKept(kind, dcColor)) {
            SetColumn(Sender, dcColor, int(Value));
            FSelection->Touch(Sender, dcColor);
            if (DesignColumnKept(kind, dcParentColor)) {
                SetColumn(Sender, dcParentColor, false);
                FSelection->Touch(Sender, dcParentColor);
            }
        } else if (DesignColumnKept(kind, dcColorSec)) {
            SetColumn(Sender, dcColorSec, int(Value));
            FSelection->Touch(Sender, dcColorSec);
        }
    });
}

void TDesignForm::BooleanSelected(QWidget* Sender, int Column, bool Value)
{
    const int kind = DesignKindOf(Sender);
    if (DesignColumnKept(kind, Column))
        FSelection->Touch(Sender, Column);
    switch (Column) {
    case dcCaptionVisible:
    case dcCentered:
        if (DesignColumnKept(kind, Column))
            SetColumn(Sender, Column, Value);
        break;
    case dcParentColor:
        if (DesignColumnKept(kind, Column))
            Unthemed([&] { SetColumn(Sender, Column, Value); });
        break;
    case dcVisible:
        // Hidden here, a control whose kind does not keep its visibility
        // (the surface, the tab controls and sheets, the navigator, the
        // grid, the collapsible bar) showed so until the next session.
        if (!DesignColumnKept(kind, Column))
            break;
        ResolveInvisible(Sender, Value);
        WithWholeRegistry(ControlsTbl.get(), [&] {
            if (ControlsTbl->Locate(QStringLiteral("ControlName"), Sender->objectName(), {loCaseInsensitive})) {
                ControlsTbl->Edit();
                ControlsTbl->FieldByName(QStringLiteral("Visible"))->SetAsInteger(Value ? 1 : 0);
                ControlsTbl->Post();
            }
        });
        break;
    case dcInvertDSState:
        if (DesignColumnKept(kind, Column))
            if (auto* b = dynamic_cast<TTavrDBButtonState*>(Sender))
                b->SetInvertDSState(Value);
        break;
    default: break;
    }
}

// --- menu and keys --------------------------------------------------------------------------------

namespace {
// The container "Select All" works in: the current control when it is the
// surface, a tab sheet or a painted panel, else its parent.
QWidget* SelectionContainer(QWidget* Surface, QWidget* P)
{
    const auto container = [Surface](QWidget* w) {
        return w == Surface || DesignKindOf(w) == dtTabSheet || qobject_cast<TTavrPaintedPanel*>(w);
    };
    if (!container(P))
        P = P->parentWidget();
    return P && container(P) ? P : nullptr;
}
} // namespace

void TDesignForm::SelectAll1Click()
{
    if (QWidget* p = SelectionContainer(this, FSelection->Current())) {
        FSelection->SwitchToMultiSelect();
        SelectItems(p, 0, 0, 10000, 10000, true);
    }
}

void TDesignForm::Selectoverboard1Click()
{
    if (QWidget* p = SelectionContainer(this, FSelection->Current())) {
        FSelection->SwitchToMultiSelect();
        SelectItems(p, 0, p->height(), 10000, 10000, true);
    }
}

void TDesignForm::CancelBand()
{
    FResizeCursor.reset();
    FBandOn = nullptr;
}

void TDesignForm::Sigleselect1Click() { FSelection->SetSingle(true); }

void TDesignForm::Multiselect1Click() { FSelection->SetSingle(false); }

void TDesignForm::SurfaceKeyDown(QKeyEvent* Event, int& Key)
{
    if (Key == Qt::Key_Escape) {
        Key = 0;
        if (DesignerState.DesignDropKind != 0) {
            DesignerState.DesignDropKind = 0;
            QApplication::restoreOverrideCursor();
            return;
        }
        SelectParent();
        CancelBand();
        return;
    }
    const bool arrow = Key == Qt::Key_Up || Key == Qt::Key_Down || Key == Qt::Key_Left || Key == Qt::Key_Right;
    const Qt::KeyboardModifiers mods = Event->modifiers();
    if (arrow && (mods & (Qt::ControlModifier | Qt::ShiftModifier))) {
        const int step = IncrementStep ? IncrementStep() : 5;
        const int sign = Key == Qt::Key_Up || Key == Qt::Key_Left ? -1 : 1;
        const bool vertical = Key == Qt::Key_Up || Key == Qt::Key_Down;
        // Ctrl moves, Shift sizes; Ctrl wins.
        if (mods & Qt::ControlModifier)
            MoveSelected(vertical ? 0 : 1, sign * step);
        else
            MoveSelected(vertical ? 2 : 3, sign * step);
        Key = 0;
        return;
    }
    if (InspectorKeyDown)
        InspectorKeyDown(Event, Key);
}
