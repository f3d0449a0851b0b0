// The main window's selectors (firm, month, module) and the child forms a
// host opens over it: their cascade, the free area, and the hosted pop-ups
// that move, show and hide with the window.
#include "framework/core/ScreenForms.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrDBSearchBaseForm.h"
#include "framework/forms/TavrMainTitleBar.h"
#include "framework/forms/TavrTitleForm.h"
#include "framework/forms/TavrWindows.h"
#include "framework/look/MdSurface.h"
#include "platform/Trace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {
// Set on a hosted pop-up the window hid with itself, so that it comes back
// when the window shows again.
constexpr char kHiddenWithHost[] = "ZQHiddenWithHost";

int ScreenWidth()
{
    // Without a screen the width is 0, and the sideways shift in AddChild then moves nothing.
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}
} // namespace

// --- selectors ---

void TTavrMainWnd::SetFirma(const QString& Firma)
{
    FFirmaCB->ActiveLabel = Firma;
    // Set before the trace, which reads FirmaLabel together with LunaLabel.
    FirmaLabel = Firma;
    TraceFirmaLuna();
    FitStripItems();
    MarkPart(ncFirma);
    NCRepaint();
}

void TTavrMainWnd::SetLuna(const QString& Luna)
{
    FLunaCB->ActiveLabel = Luna;
    LunaLabel = Luna;
    MarkPart(ncLuna);
    NCRepaint();
}

void TTavrMainWnd::SwitchModul()
{
    MarkPart(ncModul);
    NCRepaint();
}

void TTavrMainWnd::TraceFirmaLuna() { TraceCompanyHeader(FirmaLabel.toUpper(), LunaLabel); }

void TTavrMainWnd::ResetLang()
{
    const TmlCatalogue* ml = MLCtrl32();
    FFirmaCB->InactiveLabel = ml->Text(QStringLiteral("mlFirma"));
    FLunaCB->InactiveLabel = ml->Text(QStringLiteral("mlLunaLucru"));
    // FLabel names the module the window is in and FLabelSpre the one to go to: in mListe they
    // come from mlListe and mlSpreDate. Kinds not listed keep the labels they had.
    switch (FKind) {
    case mDate:
    case mRetail:
        FModulCB->FLabel = ml->Text(QStringLiteral("mlDate"));
        FModulCB->FLabelSpre = ml->Text(QStringLiteral("mlSpreListe"));
        break;
    case mListe:
        FModulCB->FLabel = ml->Text(QStringLiteral("mlListe"));
        FModulCB->FLabelSpre = ml->Text(QStringLiteral("mlSpreDate"));
        break;
    default: break;
    }
    DrawFrame();
}

void TTavrMainWnd::ClickSelector(const TTavrTitleBarCombo* Selector, TComboType What)
{
    if (OnClickCombo && Selector->Active())
        OnClickCombo(this, What);
}

void TTavrMainWnd::ClickFirma() { ClickSelector(FFirmaCB.get(), ctFirma); }

void TTavrMainWnd::ClickLuna() { ClickSelector(FLunaCB.get(), ctLuna); }

// The previous and next month clicks depend on the month selector being active, not on the state
// of the arrow items.
void TTavrMainWnd::ClickLunaP() { ClickSelector(FLunaCB.get(), ctLunaPrev); }

void TTavrMainWnd::ClickLunaU() { ClickSelector(FLunaCB.get(), ctLunaNext); }

void TTavrMainWnd::ClickModul()
{
    if (OnClickCombo && FModulCB->Active())
        OnClickCombo(this, ctModul);
}

// --- the free area ---

int TTavrMainWnd::GetChildrenTop() { return PSpeedBtns ? PSpeedBtns->y() + PSpeedBtns->height() : 0; }

int TTavrMainWnd::GetChildrenLeft()
{
    // Also updates FMinTopChild as a side effect. A menu tree counts only while this window is its
    // direct parent: at x 0 and 200 wide it gives a left edge of 204. Otherwise the left button
    // bar decides, and with neither the edge is 0.
    FMinLeftChild = 0;
    if (MenuTreePanel && MenuTreePanel->parentWidget() == this) {
        FMinTopChild = MenuTreePanel->y();
        FMinLeftChild = MenuTreePanel->x() + MenuTreePanel->width() + 4;
    } else {
        if (PSpeedBtns)
            FMinTopChild = PSpeedBtns->y() + PSpeedBtns->height() + 1;
        if (PSpeedLeftBtns)
            FMinLeftChild = PSpeedLeftBtns->width() + 1;
    }
    return FMinLeftChild;
}

int TTavrMainWnd::GetChildrenRight() { return width() - 5; }

int TTavrMainWnd::GetChildrenBott() { return PStatusBar ? PStatusBar->y() : 0; }

QRect TTavrMainWnd::GetChildrenRect()
{
    QRect r = ClientRect().translated(-ClientRect().topLeft());
    r.setTop(GetChildrenTop());
    r.setLeft(GetChildrenLeft());
    // QRect keeps its right and bottom edges inclusive, hence the 1 taken off: in a window 800
    // wide GetChildrenRight gives 795 and the stored edge is 794.
    r.setRight(GetChildrenRight() - 1);
    r.setBottom(GetChildrenBott() - 1);
    return r;
}

// --- the child list ---

int TTavrMainWnd::ChildCount() const { return FChilds ? int(FChilds->size()) : -1; }

QWidget* TTavrMainWnd::GetChild(int Index) const
{
    // An entry whose form was destroyed also gives null; it keeps its index until RemoveChild
    // sweeps the list.
    return FChilds && Index >= 0 && Index < FChilds->size() ? FChilds->at(Index).data() : nullptr;
}

void TTavrMainWnd::AddChild(QWidget* AForm)
{
    if (!FChilds || !AForm)
        return;
    const QRect r = GetChildrenRect();
    // A form already in the list keeps its cascade place, but the screen and height checks below
    // run again for it.
    if (!FChilds->contains(AForm)) {
        FChilds->append(AForm);
        // The new form is already counted here and minimised ones are taken off, so with none
        // minimised the first child gets no indent and the third gets two.
        const int n = ChildCount() - GetMinimizedCount();
        AForm->move(K_ChildrenLeft + r.left() + (n - 1) * K_ChildrenIndent,
                    K_ChildrenLeft + r.top() + 5 + (n - 1) * K_ChildrenIndent);
    }
    // A child placed past either side of the screen moves by one screen width.
    const int sw = ScreenWidth();
    if (AForm->x() < 0 || AForm->x() > sw) {
        // With a screen width of 1920 and the window at 100, a child at 2000 goes to 80.
        int left = AForm->x();
        if (x() < 0)
            left -= sw;
        else if (left < 0)
            left += sw;
        else
            left += x() < sw ? -sw : sw;
        AForm->move(left, AForm->y());
    }
    const int bottom = MdBottom(r);
    if (AForm->y() + AForm->height() > bottom) {
        // With the bottom at 700, a child at 500 that is 300 high shrinks to 200. One that starts
        // at 720 gives a negative height, so it is moved up to 600 and made 100 high.
        const int h = bottom - AForm->y();
        if (h < 0)
            AForm->setGeometry(AForm->x(), bottom - 100, AForm->width(), 100);
        else
            AForm->resize(AForm->width(), h);
    }
    if (auto* f = qobject_cast<TTavrTitleForm*>(AForm)) {
        // Recorded after the moves above, so the buffers hold the final position.
        f->BufTop = f->y();
        f->BufLeft = f->x();
    }
    // A search form that fills the area counts as maximised.
    if (auto* list = qobject_cast<TTavrDBSearchBaseForm*>(AForm);
        list && AForm->height() == r.height() && AForm->width() == r.width())
        list->MarkMaximized();
}

void TTavrMainWnd::RemoveChild(QWidget* AForm)
{
    if (!FChilds)
        return;
    FChilds->removeAll(AForm);
    // Drops the entries of forms destroyed meanwhile, so that the empty check and the search for a
    // new focus see only live ones.
    FChilds->removeAll(nullptr);
    if (FChilds->isEmpty())
        return;
    // The focus goes to the child opened last that is still shown.
    for (auto it = FChilds->crbegin(); it != FChilds->crend(); ++it) {
        QWidget* c = it->data();
        if (c && c != AForm && c->isVisible()) {
            c->activateWindow();
            return;
        }
    }
    activateWindow();
}

// The number of passes is fixed at the list's size on entry, so a child that refuses to close
// cannot keep the loop running.
void TTavrMainWnd::CloseAllChildren()
{
    if (!FChilds)
        return;
    // A child that closes others with it empties the list early: stop then.
    for (qsizetype pass = FChilds->size(); pass > 0 && !FChilds->isEmpty(); --pass) {
        QPointer<QWidget> first = FChilds->first();
        if (!first)
            continue;
        // An exception from one child is traced and swallowed so that the remaining passes still
        // run.
        try {
            first->close();
        } catch (const std::exception&) {
            TraceIgnoredError(QStringLiteral("Closing a child window"));
        }
    }
    FChilds->clear();
}

void TTavrMainWnd::InvalidateAllChildren()
{
    if (!FChilds)
        return;
    for (const QPointer<QWidget>& c : *FChilds)
        if (auto* f = qobject_cast<TTavrTitleForm*>(c.data()); f && f->TitleBar())
            f->TitleBar()->update();
}

void TTavrMainWnd::ApplyViewsDesign()
{
    if (!FChilds || !FormsState.ApplyListDesign)
        return;
    // The lists belong to the search layer, which applies their design.
    const QList<QPointer<QWidget>> children = *FChilds;
    // The loop walks a copy, so a hook that adds or removes children does not disturb it; the null
    // check skips forms destroyed on the way.
    for (const QPointer<QWidget>& c : children) {
        if (!c)
            continue;
        try {
            FormsState.ApplyListDesign(c);
            c->update();
        } catch (const std::exception&) {
            TraceIgnoredError(QStringLiteral("Design of a list"));
        }
    }
}

// --- hosted pop-ups ---

namespace {
// True only for a child that is a window of its own and already has a native handle. A child
// embedded in the host moves and hides with it anyway and must not be handled twice.
bool IsHostedPopup(const QWidget* Child, const QWidget* Host)
{
    return Child && Child->isWindow() && Child->parentWidget() == Host && Child->windowHandle();
}
} // namespace

void TTavrMainWnd::MoveHostedChildren()
{
    // FHostOrg stays as it was while the window is minimised, so the first call after restoring
    // measures the whole move.
    if (isMinimized() || !windowHandle())
        return;
    const QPoint p = mapToGlobal(ClientRect().topLeft());
    // The first call only records the origin, since there is nothing to compare with. Later, an
    // origin going from (100, 100) to (130, 90) takes a pop-up at (200, 200) to (230, 190).
    if (FHostOrgSet && FChilds && p != FHostOrg) {
        const QPoint delta = p - FHostOrg;
        for (const QPointer<QWidget>& c : *FChilds)
            if (IsHostedPopup(c, this))
                c->move(c->pos() + delta);
    }
    FHostOrg = p;
    FHostOrgSet = true;
}

void TTavrMainWnd::ShowHostedChildren(bool Show)
{
    if (FDestroying || !FChilds)
        return;
    for (const QPointer<QWidget>& c : *FChilds) {
        if (!IsHostedPopup(c, this))
            continue;
        // Only pop-ups marked by the hiding branch come back; one that was already hidden on its
        // own stays hidden.
        if (Show && c->property(kHiddenWithHost).toBool()) {
            // An invalid QVariant removes the dynamic property, so a later show does not bring
            // back a pop-up hidden by other means.
            c->setProperty(kHiddenWithHost, QVariant());
            // Keeps the returning pop-ups from taking the focus as they appear.
            c->setAttribute(Qt::WA_ShowWithoutActivating);
            c->show();
        } else if (!Show && c->isVisible()) {
            c->setProperty(kHiddenWithHost, true);
            c->hide();
        }
    }
}
