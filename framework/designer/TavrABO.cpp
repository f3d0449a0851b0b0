/*
 * Runs a board of clickable action tiles on an owner window, together with the design mode in
 * which those tiles are created, selected, moved, bound to actions and deleted. The constructor
 * settles the owner's name, the design menu, the way actions are looked up and the file names, in
 * that order, and then loads the tiles. FEditLevel gates the design commands: -1 means locked and
 * 0 means editing. FLastIcon, the current tile, is what the action popup, the inspector and single
 * deletion work on, so it must be set before they are used. A click runs a tile unless the
 * inspector is visible, in which case it refreshes the inspector.
 */
#include "framework/designer/TavrABO.h"

#include "framework/core/TavrDocuments.h"
#include "framework/designer/ActiveBrd.h"
#include "framework/core/TavrIniFiles.h"
#include "framework/core/TavrPopupMenu.h"
#include "framework/designer/DesignerState.h"
#include "framework/designer/TavrABOEdit.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrWindows.h"
#include "platform/Component.h"
#include "platform/FileSystem.h"
#include "platform/GuardedConnect.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QMenu>
#include <QScopeGuard>

namespace {
TTavrMainWnd* MainWndOf(QWidget* W) { return qobject_cast<TTavrMainWnd*>(W); }
} // namespace

TABO_Obj::TABO_Obj(QWidget* aOwner, QMenu* aDesignMenu, bool WithLoad, bool aABOLocalStored)
{
    FEnabled = true;
    const auto edition = DesignerState.EditionMainForms.constFind(DesignerState.HostEditionCode);
    // The rename must come before SetCfgName and LocalName below, because the settings key and
    // both default file names are built from the owner's object name.
    if (aOwner && edition != DesignerState.EditionMainForms.constEnd() &&
        !edition->Keep.contains(aOwner->objectName(), Qt::CaseInsensitive))
        aOwner->setObjectName(edition->Name);
    Owner = aOwner;
    ABOLocalStored = aABOLocalStored;
    LastFont = std::make_unique<QFont>();
    Popup = std::make_unique<QMenu>();
    if (aDesignMenu) {
        // MenuItem inserts at the top, so these calls read from bottom to top: the last one,
        // "Editare RozodeVuzov", becomes the first entry of the menu.
        MenuItem(aDesignMenu, QStringLiteral("-"), nullptr, 0);
        MenuItem(aDesignMenu, QStringLiteral("Sterge obiecte selectate"), &TABO_Obj::DelNodExecute, 1);
        MenuItem(aDesignMenu, QStringLiteral("-"), nullptr, 2);
        MenuItem(aDesignMenu, QStringLiteral("Salveaza RozodeVuzov"), &TABO_Obj::SaveCurrentPlan, 3);
        MenuItem(aDesignMenu, QStringLiteral("Colectia RozodeVuzov"), &TABO_Obj::ShowCollExecute, 4);
        MenuItem(aDesignMenu, QStringLiteral("-"), nullptr, 5);
        MenuItem(aDesignMenu, QStringLiteral("Selecteaza toate obiectele"), &TABO_Obj::Selecteazatoate, 6);
        SelectItem = MyMenuItem[6];
        MenuItem(aDesignMenu, QStringLiteral("-"), nullptr, 7);
        MenuItem(aDesignMenu, QStringLiteral("Obiect nou"), &TABO_Obj::ADDNODEXECUTE, 8);
        MenuItem(aDesignMenu, QStringLiteral("Inspector RozodeVuzov"), &TABO_Obj::ConfigurarenoduriRozodeVuzovselectate,
                 9);
        // Slot -1 keeps this separator and the edit toggle out of MyMenuItem, so ShowDesignItems
        // never hides them and edit mode can still be entered from a locked board.
        MenuItem(aDesignMenu, QStringLiteral("-"), nullptr, -1);
        MenuItem(aDesignMenu, QStringLiteral("Editare RozodeVuzov"), &TABO_Obj::EditLevelDEXECUTE, -1);
        EditItem = aDesignMenu->actions().value(0);
    }
    ShowDesignItems(false);
    TTavrMainWnd* host = MainWndOf(aOwner);
    // Decides for the whole board how actions are identified: by numeric tag in an mListe main
    // window, by name everywhere else.
    ActionByTag = host && host->Kind() == mListe;
    // The entries are rebuilt at each opening, so the popup follows the recent actions and the
    // current lookup mode.
    ConnectGuarded(Popup.get(), &QMenu::aboutToShow, this, [this] { PopupActionPlanPopup(); });
    SetCfgName(ReadIniString(QStringLiteral("ZQE_ACTION"), aOwner ? aOwner->objectName() : QString(),
                             QStringLiteral("?"), QStringLiteral("Design.ini")));
    if (WithLoad)
        LoadIcons(ABOLocalStored ? aboLocal : aboOracle, FCfgName, true);
    LocalName = QDir(ExeFolder()).filePath((aOwner ? aOwner->objectName() : QString()) + QStringLiteral(".ABO_"));
}

TABO_Obj::~TABO_Obj()
{
    // The host's back pointer is cleared only while it still names this board; another board may
    // have taken the place.
    if (TTavrMainWnd* host = MainWndOf(Owner); host && host->ABO_Obj == this)
        host->ABO_Obj = nullptr;
    // The inspector goes before the tiles because RunInspector handed it the current tile and the
    // address of IconsColl.
    delete FrmActiveBrd.data();
    ClearIcons();
}

// Inserts an item at the top of Menu; Slot numbers the board's own items
// (-1: not kept).
void TABO_Obj::MenuItem(QMenu* Menu, const QString& Caption, void (TABO_Obj::*Handler)(), int Slot)
{
    // The board is the action's parent, so deleting the board also takes the item out of the menu.
    auto* item = new QAction(Caption, this);
    if (Caption == QLatin1String("-"))
        item->setSeparator(true);
    if (Handler)
        ConnectGuarded(item, &QAction::triggered, this, [this, Handler] { (this->*Handler)(); });
    // In an empty menu value(0) is null, and insertAction then appends.
    Menu->insertAction(Menu->actions().value(0), item);
    if (Slot >= 0)
        MyMenuItem[size_t(Slot)] = item;
}

void TABO_Obj::ShowDesignItems(bool Visible)
{
    for (const QPointer<QAction>& item : MyMenuItem)
        if (item)
            item->setVisible(Visible);
}

// --- properties ---

void TABO_Obj::SetLastIcon(TTavrGraph* T)
{
    // Both the tile that loses the mark and the one that gains it are repainted; setting the same
    // tile again costs nothing.
    if (FLastIcon == T)
        return;
    if (FLastIcon)
        FLastIcon->update();
    FLastIcon = T;
    if (T)
        T->update();
}

// Any count other than zero puts a visible inspector in multi mode. A hidden one is left alone,
// and RunInspector sets its mode when it opens.
void TABO_Obj::SetSelectedCount(int Value)
{
    if (FSelectedCount == Value)
        return;
    FSelectedCount = Value;
    if (TFrmActiveBrd* inspector = VisibleInspector()) {
        inspector->SetMultiMode(Value != 0);
        inspector->SetPCountCaption(Value);
    }
}

// A change of level deselects every tile and lets only tiles whose Level equals L be resized.
// Setting the present level again returns early and so keeps the selection.
void TABO_Obj::SetEditLevel(int L)
{
    if (FEditLevel == L)
        return;
    FEditLevel = L;
    for (TTavrGraph* tile : IconsColl) {
        tile->SetSelectat(false);
        tile->SetAllowResize(tile->Level == L);
        tile->update();
    }
}

void TABO_Obj::SetCfgName(const QString& V)
{
    FCfgName = V;
    // "?" stands for no configured name. An owner named Plan then gets ZQE_Plan.ABO in the
    // program's folder.
    if (V == QLatin1String("?"))
        FCfgName =
            QDir(ExeFolder())
                .filePath(QStringLiteral("ZQE_") + (Owner ? Owner->objectName() : QString()) + QStringLiteral(".ABO"));
}

// --- actions ---

QAction* TABO_Obj::GetActionByText(int& aTag, const QString& aName)
{
    // Without a main window the method returns before touching aTag, so callers initialise their
    // variable first.
    TTavrMainWnd* host = MainWndOf(Owner);
    if (!host)
        return nullptr;
    aTag = 0;
    if (!ActionByTag)
        return host->GetActionByName(aName);
    // Text that is no number ends up as tag 0: "57" gives 57, while "", "?" and "abc" all give 0.
    const QString name = aName.isEmpty() || aName == QLatin1String("?") ? QStringLiteral("0") : aName;
    bool ok = false;
    aTag = name.toInt(&ok);
    if (!ok)
        aTag = 0;
    return host->GetActionByTag(aTag);
}

QString TABO_Obj::Optiune(int i) const
{
    const std::optional<TRecentActions> recent =
        DesignerState.RecentActions ? DesignerState.RecentActions() : std::nullopt;
    if (!recent || i < 0 || i > 10)
        return QStringLiteral("?");
    QString result = recent->Names[size_t(i)];
    const int tag = recent->Tags[size_t(i)];
    // In tag mode the number replaces the name, so tag 42 gives "42"; tags 0 and 179 leave the
    // recorded name in place. An empty outcome becomes "?", which the popup skips.
    if (ActionByTag && tag != 0 && tag != 179)
        result = QString::number(tag);
    return result.isEmpty() ? QStringLiteral("?") : result;
}

// While the inspector is visible, Sender is ignored and the inspector is loaded with FLastIcon, so
// callers make the wanted tile current first.
void TABO_Obj::OnClickItem(QObject* Sender)
{
    if (TFrmActiveBrd* inspector = VisibleInspector()) {
        inspector->Init(FLastIcon, &IconsColl);
        return;
    }
    auto* tile = qobject_cast<TTavrGraph*>(Sender);
    if (FormsState.ShutdownMode || !tile)
        return;
    // A tile without an action may still carry a command, which is opened as a document.
    if (!tile->Action()) {
        if (!tile->Command().isEmpty())
            OpenDocument(Owner, QString(), tile->Command(), nullptr, QString(), 1);
        return;
    }
    if (!FEnabled)
        return;
    // The action's tag is lent to the tile for the run and given back
    // however the run ends.
    QAction* action = tile->Action();
    // The tag is copied here, before the lines below overwrite it. The guarded pointer covers an
    // action that is destroyed during its own run.
    const auto back = qScopeGuard([action = QPointer<QAction>(action), tag = ComponentTag(action)] {
        if (action)
            SetComponentTag(action, tag);
    });
    if (ActionByTag) {
        SetComponentTag(action, tile->Tag());
        // The lookup may give the tile a different action from the one held above; the guard still
        // restores the tag of the original.
        if (TTavrMainWnd* host = MainWndOf(Owner))
            tile->SetAction(host->GetActionByTag(tile->Tag()));
    }
    if (QAction* run = tile->Action())
        run->trigger();
}

void TABO_Obj::DoOnSetAction(QObject* Sender)
{
    // The control only positions the popup. The choice made there is applied to FLastIcon by
    // SetActionToPlan.
    if (auto* control = qobject_cast<QWidget*>(Sender))
        PopupMenuBelow(control, Popup.get());
}

void TABO_Obj::PopupActionPlanPopup()
{
    // Clearing comes before the test for recent actions, so no entries of an earlier opening
    // survive when there are none.
    Popup->clear();
    const std::optional<TRecentActions> recent =
        DesignerState.RecentActions ? DesignerState.RecentActions() : std::nullopt;
    if (!recent)
        return;
    const auto add = [this](const QString& caption, int tag) {
        QAction* item = Popup->addAction(caption);
        SetComponentTag(item, tag);
        ConnectGuarded(item, &QAction::triggered, this, [this, item] { SetActionToPlan(item); });
    };
    // Tag -1 is the mark by which SetActionToPlan recognises the request to unbind the tile.
    add(QStringLiteral("...nedefinit..."), -1);
    TTavrMainWnd* host = MainWndOf(Owner);
    for (int i = 0; i < 10; ++i) {
        if (!ActionByTag) {
            const QString name = Optiune(i);
            // In name mode the caption itself carries the action's name and the tag stays 0;
            // SetActionToPlan reads the caption back.
            if (name != QLatin1String("?"))
                add(name, 0);
            continue;
        }
        const int C = recent->Tags[size_t(i)];
        if (C == 0 || C == 179 || !host)
            continue;
        QAction* A = host->GetActionByTag(C);
        if (A == host->NullAction)
            continue;
        // Negative tags take their caption from the action, positive ones from the host's list
        // names. Entries without a caption are dropped.
        if (C < 0) {
            if (A && !A->text().isEmpty())
                add(A->text(), C);
        } else if (const QString name = host->GetListNameByTag(C); !name.isEmpty()) {
            add(name, C);
        }
    }
}

void TABO_Obj::SetActionToPlan(QObject* Sender)
{
    if (!FLastIcon || !Sender)
        return;
    FLastIcon->IncABOObjChanges();
    const int tag = ComponentTag(Sender);
    if (tag == -1) {
        FLastIcon->SetAction(nullptr);
        FLastIcon->SetText(QString());
        FLastIcon->SetCommand(QString());
        return;
    }
    QString name = QString::number(tag);
    // In name mode the name comes from the caption, less the ampersands that mark menu mnemonics:
    // "&Stocuri" becomes "Stocuri".
    if (!ActionByTag)
        if (auto* item = qobject_cast<QAction*>(Sender))
            name = item->text().remove(QLatin1Char('&'));
    int found = 0;
    QAction* A = GetActionByText(found, name);
    // In name mode GetActionByText leaves found at 0, so the tile keeps no tag and is identified
    // by its action alone.
    FLastIcon->SetTag(found);
    FLastIcon->SetAction(A);
}

void TABO_Obj::ReloadActions()
{
    TTavrMainWnd* host = MainWndOf(Owner);
    if (!host)
        return;
    for (TTavrGraph* tile : IconsColl) {
        SetLastIcon(tile);
        // Only tiles with a positive tag that still hold the host's NullAction are looked up
        // again; actions already resolved stay as they are.
        if (tile->Tag() > 0 && tile->Action() == host->NullAction) {
            int found = 0;
            tile->SetAction(GetActionByText(found, QString::number(tile->Tag())));
        }
    }
}

// --- edit mode and selection ---

void TABO_Obj::EditLevelDEXECUTE()
{
    // Toggles between locked and editing. Locking also closes the inspector, since clicks would
    // otherwise go on feeding it instead of running tiles.
    if (FEditLevel == -1) {
        SetEditLevel(0);
        if (EditItem)
            EditItem->setText(QStringLiteral("Blocare RozodeVuzov"));
    } else {
        SetEditLevel(-1);
        if (EditItem)
            EditItem->setText(QStringLiteral("Editare RozodeVuzov"));
        CloseInspector();
    }
    // The host's status controls and the design menu items take turns: the former are hidden
    // exactly while level 0 is being edited.
    for (const QPointer<QWidget>& control : DesignerState.HostStatusControls)
        if (control)
            control->setVisible(FEditLevel != 0);
    ShowDesignItems(FEditLevel == 0);
}

void TABO_Obj::SelectItems(int aL, int aT, int aW, int aH)
{
    if (FEditLevel == -1)
        return;
    // A rectangle dragged leftwards or upwards arrives with a negative size and is turned round:
    // left 100 with width -30 becomes left 70 with width 30.
    if (aW < 0) {
        aL += aW;
        aW = -aW;
    }
    if (aH < 0) {
        aT += aH;
        aH = -aH;
    }
    const QRect R(aL, aT, aW, aH);
    for (qsizetype i = IconsColl.size() - 1; i >= 0; --i) {
        TTavrGraph* tile = IconsColl[i];
        const QRect bounds = tile->geometry();
        // A tile must lie wholly inside the rectangle; those partly covered or outside are
        // deselected. The empty test keeps a tile of no size from matching an empty intersection.
        tile->SetSelectat(!bounds.isEmpty() && R.intersected(bounds) == bounds);
    }
}

// Makes the rubber band as a one-pixel frame at the starting point, which OldPoint remembers. It
// is not added to IconsColl, so loops over the tiles pass it by.
QWidget* TABO_Obj::NewSelectionFrame(QWidget* Parent, QPoint At)
{
    auto* frame = new TTavrResizeCursor(Parent);
    frame->ABOObj = this;
    frame->FIsShadow = false;
    frame->is3D = false;
    frame->SetColor(0);
    frame->Shape = tsFrame;
    frame->SetAllowResize(true);
    frame->SetDown(true);
    frame->setGeometry(At.x(), At.y(), 1, 1);
    frame->OldPoint = At;
    // The window that started the selection keeps the mouse.
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->show();
    frame->raise();
    frame->update();
    return frame;
}

void TABO_Obj::Selecteazatoate()
{
    if (FEditLevel == -1)
        return;
    // The toggle follows its own flag, not the tiles' real state. Walking from last to first
    // leaves the first tile current.
    ToateSelectate = !ToateSelectate;
    if (SelectItem)
        SelectItem->setText(ToateSelectate ? QStringLiteral("Deselecteaza toate obiectele")
                                           : QStringLiteral("Selecteaza toate obiectele"));
    for (qsizetype i = IconsColl.size() - 1; i >= 0; --i) {
        SetLastIcon(IconsColl[i]);
        IconsColl[i]->SetSelectat(ToateSelectate);
    }
}

// Adds the same offsets to every selected tile's position and size, so the group keeps its
// arrangement. inResize stays set on them until ResetResize clears it.
void TABO_Obj::ReflectDims(int Dx, int Dy, int Dw, int Dh)
{
    for (qsizetype i = IconsColl.size() - 1; i >= 0; --i) {
        TTavrGraph* tile = IconsColl[i];
        if (!tile->Selectat())
            continue;
        tile->setGeometry(tile->x() + Dx, tile->y() + Dy, tile->width() + Dw, tile->height() + Dh);
        tile->inResize = true;
        tile->update();
    }
}

void TABO_Obj::ResetResize()
{
    for (TTavrGraph* tile : IconsColl)
        if (tile->Selectat()) {
            tile->inResize = false;
            tile->update();
        }
}

void TABO_Obj::ReflectState()
{
    // The visibility test is essential: with the inspector hidden, OnClickItem would run the
    // tile's action instead of refreshing the inspector.
    if (FLastIcon && VisibleInspector())
        OnClickItem(FLastIcon);
}

void TABO_Obj::ModifyValue(TValueMode What, int Value)
{
    if (FEditLevel == -1)
        return;
    QList<TTavrGraph*> tiles;
    for (TTavrGraph* tile : IconsColl)
        if (tile->Selectat())
            tiles.append(tile);
    // With nothing selected the change goes to the current tile.
    if (tiles.isEmpty() && FLastIcon)
        tiles.append(FLastIcon);
    for (TTavrGraph* tile : tiles) {
        QRect r = tile->geometry();
        switch (What) {
        // Value is a difference, not a position: a top of 40 with Value -5 becomes 35. Moving
        // keeps the size, while the height and width cases keep the top left corner.
        case tvTop: r.moveTop(r.top() + Value); break;
        case tvLeft: r.moveLeft(r.left() + Value); break;
        case tvHeight: r.setHeight(r.height() + Value); break;
        case tvWidth: r.setWidth(r.width() + Value); break;
        }
        tile->setGeometry(r);
    }
}

// --- tiles ---

TTavrGraph* TABO_Obj::NewTile()
{
    // The owner window is the parent, but the caller has to append the tile to IconsColl; until
    // then selection, saving and ClearIcons do not reach it.
    auto* tile = new TTavrGraph(Owner);
    tile->ABOObj = this;
    tile->OnClick = [this](QObject* Sender) { OnClickItem(Sender); };
    tile->OnSetAction = [this](QObject* Sender) { DoOnSetAction(Sender); };
    tile->show();
    return tile;
}

void TABO_Obj::ADDNODEXECUTE()
{
    if (FEditLevel == -1 || !Owner)
        return;
    const QPoint P = Owner->mapFromGlobal(QCursor::pos());
    TTavrGraph* tile = NewTile();
    SetLastIcon(tile);
    tile->FIsShadow = TxtShadow;
    tile->EnabledColor = LastColor;
    tile->SetColor(LastColor);
    tile->is3D = LastIS3D;
    tile->Shape = LastShape;
    tile->SetAllowResize(true);
    if (!LastFont)
        LastFont = std::make_unique<QFont>();
    tile->Font = *LastFont;
    tile->FontColor = LastFontColor;
    tile->FontChanged();
    // The new tile appears at the mouse, snapped to a grid of 10 by integer division: 237 becomes
    // 230.
    tile->setGeometry(P.x() / 10 * 10, P.y() / 10 * 10, Width, Height);
    tile->IndexLocal = ++MaxActionIndex;
    tile->update();
    tile->IncABOObjChanges();
    // The tile joins the list before the inspector is refreshed, because Init receives that list.
    IconsColl.append(tile);
    if (VisibleInspector())
        OnClickItem(tile);
}

void TABO_Obj::DelNodExecute()
{
    if (FEditLevel == -1)
        return;
    if (FSelectedCount != 0) {
        // The inspector is closed first, as it may be showing a tile about to be deleted.
        CloseInspector();
        for (qsizetype i = 0; i < IconsColl.size();) {
            TTavrGraph* tile = IconsColl[i];
            SetLastIcon(tile);
            if (!tile->Selectat()) {
                ++i;
                continue;
            }
            // Cleared before the delete so that FLastIcon never points to a destroyed tile.
            FLastIcon = nullptr;
            delete tile; // leaves the list: the index stays
        }
        if (!IconsColl.isEmpty())
            ++Changes;
        return;
    }
    if (!FLastIcon)
        return;
    CloseInspector();
    // The current tile is deleted only if it belongs to the board's list.
    if (IconsColl.contains(FLastIcon)) {
        TTavrGraph* tile = FLastIcon;
        FLastIcon = nullptr;
        delete tile;
        ++Changes;
    }
}

void TABO_Obj::TileGone(TTavrGraph* Tile)
{
    IconsColl.removeAll(Tile);
    // Assigned directly, because SetLastIcon would ask the vanishing tile to repaint.
    if (FLastIcon == Tile)
        FLastIcon = nullptr;
    // Copy, paste and the inspector's mode count on the selection count
    // matching the selected tiles that are left.
    if (Tile->Selectat())
        SetSelectedCount(FSelectedCount - 1);
}

void TABO_Obj::ClearIcons()
{
    // The list is emptied before the tiles are deleted, so that TileGone cannot alter the list
    // qDeleteAll is walking.
    const QList<TTavrGraph*> tiles = std::exchange(IconsColl, {});
    FLastIcon = nullptr;
    qDeleteAll(tiles);
}

// --- inspector and collection editor ---

TFrmActiveBrd* TABO_Obj::Inspector() const { return FrmActiveBrd; }

// Visibility, not mere existence, decides whether clicks and selection changes go to the
// inspector, since a closed one may be kept for reuse.
TFrmActiveBrd* TABO_Obj::VisibleInspector() const
{
    TFrmActiveBrd* inspector = Inspector();
    return inspector && inspector->isVisible() ? inspector : nullptr;
}

void TABO_Obj::CloseInspector()
{
    if (TFrmActiveBrd* inspector = Inspector())
        inspector->close();
}

void TABO_Obj::RunInspector()
{
    if (IconsColl.isEmpty())
        return;
    if (!FLastIcon)
        SetLastIcon(IconsColl.first());
    // The inspector is created at the first request and used again while it exists.
    if (!FrmActiveBrd)
        FrmActiveBrd = new TFrmActiveBrd(Owner);
    FrmActiveBrd->show();
    FrmActiveBrd->raise();
    FrmActiveBrd->SetMultiMode(FSelectedCount != 0);
    FrmActiveBrd->Init(FLastIcon, &IconsColl);
}

void TABO_Obj::ConfigurarenoduriRozodeVuzovselectate()
{
    if (FEditLevel != -1)
        RunInspector();
}

void TABO_Obj::ShowCollExecute()
{
    if (FEditLevel == -1)
        return;
    // The editor works on a file, not on the live tiles: they are written to LocalName first and
    // read back only when it returns 1.
    SaveIcons(aboLocal, LocalName, true);
    if (TTavrABOEditFrm::Execute(this, LocalName) == 1)
        LoadIcons(aboLocal, LocalName, true);
}

void TABO_Obj::CopyIcons()
{
    if (FEditLevel != -1 && FSelectedCount > 0)
        SaveIcons(aboLocal, LocalName, false);
}

void TABO_Obj::PasteIcons()
{
    if (FEditLevel == -1)
        return;
    // With no tile selected, pasting creates a new tile at the mouse instead of reading the file.
    if (FSelectedCount != 0)
        LoadIcons(aboLocal, LocalName, false);
    else
        ADDNODEXECUTE();
}
