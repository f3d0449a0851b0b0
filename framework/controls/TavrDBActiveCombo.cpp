/*
 * Binds a combo box to a dataset field through FDataLink. A change of the data reaches
 * DoDataChange, which hands the field's text to SetDisplayText; a pick or typing marks the link
 * modified, and UpdateData carries the box's text back to the field. With FTranslateValue the list
 * shows what ItemText makes of each item, while FOrigItems keeps the items as they were given, for
 * conversion in both directions. Where FShowing is raised, the signals that follow are not taken
 * for the user's.
 */
#include "framework/controls/TavrDBActiveCombo.h"

#include "framework/controls/ControlsState.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrPopupMenu.h"
#include "framework/data/TavrDBUtils.h"
#include "platform/Theming.h"
#include "platform/dataset/Field.h"
#include "platform/GuardedConnect.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

TTavrDBActiveCombo::TTavrDBActiveCombo(QWidget* Owner) : TTavrActiveCombo(Owner), TTavrDBFieldControl(this)
{
    Design.Prefix = QStringLiteral("ZQE_DBCombo");
    WizOnExit = false;
    // On a touch screen the value is picked from the list, never typed.
    if (TouchScreenMode)
        SetStyle(csDropDownList);
    FDataLink.OnDataChange = [this](TFieldDataLink*) { DoDataChange(); };
    FDataLink.OnUpdateData = [this](TFieldDataLink*) { UpdateData(); };
    ConnectGuarded(this, &QComboBox::activated, this, [this] { UserChanged(); });
    // Bound to the model the box has now; one set later would not be heard. Rows with a valid
    // parent are not entries of the list.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& Parent, int First, int Last) {
        if (!Parent.isValid())
            ItemsInserted(First, Last);
    });
    // Typing only marks the link modified, whereas UserChanged also asks for the record to be
    // updated at once.
    ConnectGuarded(this, &QComboBox::editTextChanged, this, [this] {
        if (!FShowing && Style() != csDropDownList && FDataLink.CanStartEdit()) {
            FDataLink.Modified();
            RecordChange();
        }
    });
}

void TTavrDBActiveCombo::RecordChange()
{
    if (FDataLink.DataSetEditing())
        AddWiz();
}

void TTavrDBActiveCombo::SetTranslateValue(bool Value)
{
    if (Value == FTranslateValue)
        return;
    FTranslateValue = Value;
    if (Designed())
        return;
    // Changing the text of the current item also rewrites the edit line, which would otherwise
    // count as typing.
    FShowing = true;
    if (Value && count() > 0 && FOrigItems.isEmpty()) {
        for (int i = 0; i < count(); ++i) {
            FOrigItems << itemText(i);
            if (!itemText(i).isEmpty())
                setItemText(i, ItemText(itemText(i)));
        }
    } else if (!Value && !FOrigItems.isEmpty()) {
        // Items are matched by the text they show, not by position; where two pairs show the same
        // text, the first is taken.
        for (int i = 0; i < count(); ++i)
            for (const QString& pair : FOrigItems)
                if (ItemText(pair) == itemText(i)) {
                    setItemText(i, pair);
                    break;
                }
    }
    FShowing = false;
    DoDataChange();
}

bool TTavrDBActiveCombo::Designed() const { return DesignerActive || IsDesigning(this); }

void TTavrDBActiveCombo::ItemsInserted(int First, int Last)
{
    if (FShowing || !FTranslateValue || Designed())
        return;
    FShowing = true;
    for (int i = First; i <= Last; ++i) {
        const QString pair = itemText(i);
        // FOrigItems can be shorter than the list when earlier items came in untranslated, and
        // insert must not go past its end. The setItemText that follows raises no rowsInserted, so
        // this method does not set itself off again.
        FOrigItems.insert(std::min<qsizetype>(i, FOrigItems.size()), pair);
        setItemText(i, ItemText(pair));
    }
    FShowing = false;
}

void TTavrDBActiveCombo::ReplaceItems(const QStringList& Items)
{
    // Nothing here listens for removed rows, so the old pairs have to go before addItems brings
    // the new ones in through ItemsInserted.
    FOrigItems.clear();
    clear();
    addItems(Items);
    DoDataChange();
}

QString TTavrDBActiveCombo::DisplayText() const
{
    if (Style() == csDropDown || Style() == csSimple)
        return currentText();
    return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
}

void TTavrDBActiveCombo::SetDisplayText(const QString& Text)
{
    if (Text == DisplayText() && (Text.isEmpty() || currentIndex() >= 0 || Style() != csDropDownList))
        return;
    FShowing = true;
    const int at = Text.isEmpty() ? -1 : findText(Text, Qt::MatchExactly);
    if (Style() != csDropDown)
        setCurrentIndex(at);
    if (at < 0 && Style() != csDropDownList && lineEdit())
        lineEdit()->setText(Text);
    FShowing = false;
}

void TTavrDBActiveCombo::DoDataChange()
{
    const TField* field = Field();
    if (FTranslateValue && field) {
        // An open list is left alone, so a data change does not disturb the choice being made;
        // csSimple is updated either way.
        if (Style() == csSimple || !view()->isVisible()) {
            QString text;
            GetFieldItemText(field, text, &FOrigItems);
            SetDisplayText(text);
        }
        return;
    }
    SetDisplayText(field ? field->Text() : QString());
}

void TTavrDBActiveCombo::UpdateData()
{
    TField* field = Field();
    if (FTranslateValue) {
        TraceMsg(QStringLiteral("--combo-") + field->FieldName() + QStringLiteral(":"), DisplayText());
        // The position is passed counting from 1, so 0 means that no item is selected.
        SetFieldFromItem(field, DisplayText(), currentIndex() + 1, &FOrigItems);
        return;
    }
    TraceMsg(QStringLiteral("--combo-") + field->FieldName() + QStringLiteral(":"), field->Text());
    field->SetText(DisplayText());
}

void TTavrDBActiveCombo::UserChanged()
{
    if (FShowing)
        return;
    // The box has already changed when activated comes; on a refused edit the field is not written
    // and no recorder line is made.
    if (!FDataLink.CanStartEdit()) {
        DoDataChange();
        return;
    }
    FDataLink.Modified();
    FDataLink.UpdateRecord();
    RecordChange();
}

void TTavrDBActiveCombo::showPopup()
{
    // Without an active link there is no record to guard, so the list may open.
    if (DesignerActive || SkipDrop || (FDataLink.Active() && !FDataLink.CanStartEdit()))
        return;
    TTavrActiveCombo::showPopup();
}

void TTavrDBActiveCombo::focusOutEvent(QFocusEvent* event)
{
    // In the designer the handling in TTavrActiveCombo is passed over and only Qt's own runs.
    if (DesignerActive) {
        QComboBox::focusOutEvent(event);
        return;
    }
    TTavrActiveCombo::focusOutEvent(event);
}

void TTavrDBActiveCombo::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const QString text = event->text();
    // Enter, Tab and other control characters below 32 do not count as typing.
    const bool character = !text.isEmpty() && text[0].unicode() >= 32;
    // Pasting and cutting change the text as typing does.
    const bool clipboard = event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut);
    const bool typing = key == Qt::Key_Backspace || character || clipboard;
    // Up and Down change the selection, so they need an editable record just as typing does.
    // CanStartEdit stands last and is therefore not asked for keys that change nothing.
    if (FDataLink.Active() && (typing || key == Qt::Key_Up || key == Qt::Key_Down) && !FDataLink.CanStartEdit()) {
        event->accept();
        return;
    }
    // A translated pick list ignores typed characters, with which Qt would jump to a matching
    // item; Up and Down still work. In the other cases the field judges the character before it
    // gets into the box.
    if ((typing && FTranslateValue && Style() == csDropDownList) ||
        (character && Field() && !Field()->IsValidChar(text[0]))) {
        event->accept();
        return;
    }
    // With the list open, Escape is left to the base class alone; with it closed, the link is
    // reset before the base class sees the key.
    if (key == Qt::Key_Escape && FDataLink.Active() && !view()->isVisible())
        FDataLink.Reset();
    TTavrActiveCombo::keyPressEvent(event);
}
