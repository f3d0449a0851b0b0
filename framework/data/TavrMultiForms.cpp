/*
 * Keeps the open documents of a search form in eight slots and switches between them. A new
 * document goes through NewItem, which gives it a slot, and then EngageCurrent, which ties it to
 * the panel and button of that slot and hands it to SelectItem. SelectItem makes the document's
 * connection and module variables the current ones for the whole program. Deleting an item frees
 * its slot and panel, after which SetNextForm picks the document to go on with or returns to the
 * search form's own state.
 */
#include "framework/data/TavrMultiForms.h"
#include "framework/core/uCustomStrings.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/data/TavrDBDataModule.h"
#include "framework/data/TavrDBUtils.h"
#include "framework/data/TavrSQLConnection.h"
#include "platform/Component.h"

#include <QAbstractButton>
#include <QWidget>

const std::array<TColor, 8> MultiDocColors = {0x00D39981, 0x00B89754, 0x00AF9F70, 0x00A4777B,
                                              0x008176BC, 0x0087AF72, 0x009DC1C7, 0x00AEC477};

namespace {
void SetBackground(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // A child widget paints its own background only with auto-fill on; without it the palette
    // colour would not show.
    widget->setAutoFillBackground(true);
}

QAbstractButton* FirstButton(QWidget* panel)
{
    for (QObject* child : panel->children())
        if (auto* button = qobject_cast<QAbstractButton*>(child))
            return button;
    return nullptr;
}
} // namespace

TMultiFormsObj::TMultiFormsObj(TTavrDBModule* aOrigModul, QObject* aSearchForm)
    : MainConnection(CurrentSQLConnection), OrigModul(aOrigModul), SearchForm(aSearchForm)
{
}

int TMultiFormsObj::ItemsCount() const
{
    int n = 0;
    for (int i = 0; i < Cate; ++i)
        n += Items[size_t(i)] != nullptr;
    return n;
}

bool TMultiFormsObj::TooManyForms()
{
    if (ItemsCount() < Cate)
        return false;
    TavrMessageDlg(FormatText(MLCtrl32()->Text(QStringLiteral("mlMaximSDocumente")), {QString::number(Cate)}),
                   MLCtrl32()->Text(QStringLiteral("mlAtentie")), mtWarning, 0, {mbOK}, mbOK, 0);
    return true;
}

// The caller must have asked TooManyForms first, as a full set of slots throws here. The object
// stores the pointer only and never deletes the item.
void TMultiFormsObj::NewItem(TMultiFormsItem* aItem)
{
    for (int i = 0; i < Cate; ++i) {
        if (!Items[size_t(i)]) {
            ItemIndex = i;
            Items[size_t(i)] = aItem;
            aItem->Index = i;
            return;
        }
    }
    throw Exception(FormatText(MLCtrl32()->Text(QStringLiteral("mlMaximSDocumente")), {QString::number(Cate)}));
}

// Must follow NewItem directly: the panel is found by ItemIndex, the slot NewItem chose last, and
// not by the item's own Index. The previous document is released first, so its button is unchecked
// and its form hidden.
void TMultiFormsObj::EngageCurrent(TMultiFormsItem* aItem)
{
    ReleaseCurrent();
    const QColor color = ToQColor(MultiDocColors[size_t(aItem->Index % 8)]);
    if (aItem->EditForm)
        SetBackground(aItem->EditForm, color);
    if (PBtn) {
        for (QObject* child : PBtn->children()) {
            auto* panel = qobject_cast<QWidget*>(child);
            if (!panel || ComponentTag(panel) != ItemIndex)
                continue;
            aItem->Panel = panel;
            SetBackground(panel, color);
            panel->setEnabled(true);
            aItem->Button = FirstButton(panel);
            if (aItem->Button) {
                aItem->Button->setCheckable(true);
                aItem->Button->setChecked(true);
            }
            break;
        }
    }
    // The caption may have been set before there was a button; setting it again puts the text on
    // the button.
    if (!aItem->Caption.isEmpty())
        aItem->SetCaption(aItem->Caption);
    SelectItem(aItem, false);
}

// An item without a button never becomes current, and nothing changes. Otherwise the global
// connection moves first, because the title built further down names it.
void TMultiFormsObj::SelectItem(TMultiFormsItem* aItem, bool withShow)
{
    if (!aItem->Button)
        return;
    CurrentItem = aItem;
    aItem->Button->setChecked(true);
    CurrentSQLConnection = aItem->Connection;
    if (auto* search = dynamic_cast<ITavrMultiFormSearch*>(SearchForm))
        if (TTavrDBModule* module = search->ViewModule())
            module->SetCurrentModuleVar(aItem->Modul);
    auto* edit = dynamic_cast<ITavrMultiFormEdit*>(aItem->EditForm);
    if (edit)
        SetRecIdDocListare(edit->DocumentCode(), aItem->Connection);
    if (!aItem->EditForm)
        return;
    if (edit) {
        // The addition goes after the form's window title, for example "Invoice  ***Module:
        // Conn1.Module1"; a missing connection or module leaves its part empty.
        edit->SetTitleCaption(aItem->EditForm->windowTitle() + QStringLiteral("  ***Module: ") +
                              (CurrentSQLConnection ? CurrentSQLConnection->objectName() : QString()) +
                              QLatin1Char('.') + (aItem->Modul ? aItem->Modul->objectName() : QString()));
        edit->MultiFormCaption();
    }
    if (withShow)
        aItem->EditForm->show();
    aItem->EditForm->setFocus();
}

void TMultiFormsObj::ReleaseCurrent()
{
    if (!CurrentItem)
        return;
    if (CurrentItem->Button)
        CurrentItem->Button->setChecked(false);
    if (CurrentItem->EditForm)
        CurrentItem->EditForm->hide();
    CurrentItem = nullptr;
}

void TMultiFormsObj::SetNextForm()
{
    // A document other than the closed one is still shown: it stays, with its
    // connection and module current again.
    if (CurrentItem) {
        SelectItem(CurrentItem, true);
        return;
    }
    // Slots are searched from 7 down to 0 and the first taken one is selected. If that item has no
    // button, SelectItem leaves CurrentItem null and the search form's own state is reloaded
    // below.
    for (int i = Cate - 1; i >= 0; --i) {
        if (Items[size_t(i)]) {
            SelectItem(Items[size_t(i)], true);
            break;
        }
    }
    if (!CurrentItem)
        if (auto* search = dynamic_cast<ITavrMultiFormSearch*>(SearchForm))
            search->ReloadMulti();
}

// The owner must still exist when an item is deleted, since the slot is freed through it. The slot
// is cleared only if it still holds this very item, so an item that never got one disturbs nobody.
TMultiFormsItem::~TMultiFormsItem()
{
    if (Owner && Index >= 0 && Index < Owner->Cate && Owner->Items[size_t(Index)] == this)
        Owner->Items[size_t(Index)] = nullptr;
    if (Panel) {
        Panel->setEnabled(false);
        // The panel goes back to its parent's colour, so the free slot no longer shows the
        // document's.
        if (QWidget* parent = Panel->parentWidget())
            SetBackground(Panel, parent->palette().color(QPalette::Window));
    }
    if (Button) {
        Button->setText(QStringLiteral("..."));
        Button->setChecked(false);
    }
    // Another document may be the one shown: it stays current.
    if (Owner && Owner->CurrentItem == this)
        Owner->CurrentItem = nullptr;
}

void TMultiFormsItem::SetCaption(const QString& s)
{
    Caption = s;
    if (Button)
        Button->setText(s);
}
