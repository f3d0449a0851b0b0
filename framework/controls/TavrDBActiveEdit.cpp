/*
 * Carries text between a line edit and the dataset field it is bound to. The link calls DataChange
 * to show the field's text and Commit to write the typed text back. A key that changes the text
 * passes through keyPressEvent, which asks EditCanModify first, lets the base class do the typing
 * and then marks the link modified. Leaving the edit asks the link to update the record, and a
 * refusal brings the focus back. In touch-screen mode the typing happens in a separate keyboard,
 * whose text is then stored in the field.
 */
#include "framework/controls/TavrDBActiveEdit.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrDBAlphaKeys.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrPopupMenu.h"
#include "platform/ControlColors.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/TavrDateTexts.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/data/TavrDBUtils.h"
#include "framework/data/TavrGridFilter.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/GuardedConnect.h"

#include <QKeyEvent>

namespace {
// A leading minus counts as well, so "-5" in an ftFMTBcd field also goes through Calculate in
// PrepareText.
bool IsCalcOperator(QChar c)
{
    return c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*') || c == QLatin1Char('/');
}

// Keys that change the text: what they type, erasing, cutting and pasting.
bool ChangesText(const QKeyEvent* event)
{
    // Shortcuts such as Ctrl+V type no printable character, so the last test would miss them.
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut))
        return true;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return true;
    const QString text = event->text();
    // Codes below 32 are control characters such as Enter, Tab and Escape, which leave the text of
    // a line edit alone.
    return !text.isEmpty() && text[0].unicode() >= 32 && !(event->modifiers() & Qt::ControlModifier);
}
} // namespace

TTavrDBActiveEdit::TTavrDBActiveEdit(QWidget* Owner) : TTavrActiveEdit(Owner), TTavrDBFieldControl(this)
{
    Design.Prefix = QStringLiteral("ZQE_DBEdit");
    FDataLink.OnDataChange = [this](TFieldDataLink*) { DataChange(); };
    FDataLink.OnUpdateData = [this](TFieldDataLink*) { Commit(); };
    // textEdited comes from the user's typing and not from setText, so showing a field's value
    // does not mark the record modified. Code that calls setText on the user's behalf must call
    // Modified itself.
    ConnectGuarded(this, &QLineEdit::textEdited, this, [this] { FDataLink.Modified(); });
}

void TTavrDBActiveEdit::SetReadOnly(bool Value)
{
    FDataLink.SetReadOnly(Value);
    setReadOnly(Value);
}

bool TTavrDBActiveEdit::DateLike() const
{
    const TField* field = Field();
    return field &&
           (field->DataType() == ftDate || field->DataType() == ftDateTime || field->DataType() == ftTimeStamp);
}

// ftInteger is left out, so Enter and "=" do not calculate in an integer field.
bool TTavrDBActiveEdit::NumericField() const
{
    const TField* field = Field();
    return field && (field->DataType() == ftFloat || field->DataType() == ftBCD || field->DataType() == ftFMTBcd);
}

void TTavrDBActiveEdit::DataChange()
{
    const TField* field = Field();
    // A field that cannot change makes the edit read-only.
    setReadOnly(FDataLink.ReadOnly() || (field && !FDataLink.CanModify()));
    // The mask has to be in place before the comparison below, because HeldText works with the
    // current input mask.
    if (field && field->EditMask() != EditMask())
        SetEditMask(field->EditMask());
    // The same text again would drop the selection or the caret the user is
    // typing at (the key that starts editing the record lands here).
    if (const QString shown = field ? field->Text() : QString(); HeldText(shown) != text())
        setText(shown);
}

QString TTavrDBActiveEdit::HeldText(const QString& Text) const
{
    if (inputMask().isEmpty())
        return Text;
    // The mask adds its literals and drops its blanks ("" reads ".." under a
    // date mask): only the mask itself tells what it makes of a text.
    QLineEdit probe;
    // A separate edit does the masking, so this one keeps its text and caret and sends no signals.
    probe.setInputMask(inputMask());
    probe.setText(Text);
    return probe.text();
}

bool TTavrDBActiveEdit::EditCanModify() { return FDataLink.CanStartEdit(); }

void TTavrDBActiveEdit::DoTouchScreen()
{
    // isAlphaKeyEditor marks the temporary edit that ExecuteDB creates; without this test that
    // edit could open a keyboard of its own.
    if (!TouchScreenMode || !isEnabled() || isReadOnly() || !FDataLink.DataSetEditing() || isAlphaKeyEditor)
        return;
    const TColor old = ControlColor(this);
    SetControlColor(this, TouchHighlightColor);
    QString typed = text();
    // The text is handed over and comes back changed only on mrOk. More than 10 characters asks a
    // date pad for the time too: "05.03.2024" has 10 and gets a plain date, "05.03.2024 14:30" has
    // 16 and gets both.
    if (TFrmDBAlphaKeys::ExecuteDB(echoMode() == QLineEdit::Password, -1, this, nullptr, DataSource(), DataField(),
                                   typed, nullptr, typed.size() > 10, QString(), {}) == mrOk)
        try {
            if (Field())
                Field()->SetAsString(typed);
        } catch (const std::exception&) {
            TraceIgnoredError(QStringLiteral("TTavrDBActiveEdit.DoTouchScreen"));
        }
    // Reached after a refused value as well, since the handler above swallows the exception.
    SetControlColor(this, old);
}

void TTavrDBActiveEdit::Click()
{
    if (!DesignerActive)
        DoTouchScreen();
    if (OnClick)
        OnClick();
}

void TTavrDBActiveEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    TTavrActiveEdit::mouseDoubleClickEvent(event);
    // A date opens its pad on a double click even without touch-screen mode.
    if (!TouchScreenMode && DateLike()) {
        // DoTouchScreen returns at once while this shared switch is off, so it is raised for the
        // one call. It was false on entry, so false is the right value to put back.
        TouchScreenMode = true;
        DoTouchScreen();
        TouchScreenMode = false;
    }
}

void TTavrDBActiveEdit::AddWiz()
{
    if (FDataLink.DataSetEditing())
        TTavrActiveEdit::AddWiz();
}

bool TTavrDBActiveEdit::Calculate(const QString& Text, QString& Result) const
{
    bool error = false, hadMulDiv = false;
    double value = EvaluateExpression(Text, error, hadMulDiv);
    if (error)
        return false;
    // A plain sum keeps its decimals, while a quotient such as 10/3 has to be cut to CalcDecimals
    // places.
    if (hadMulDiv)
        value = RoundToDecimals(value, CalcDecimals);
    Result = CalcResultText(value);
    return true;
}

void TTavrDBActiveEdit::PrepareText(QString& Text) const
{
    const TField* field = Field();
    if (!field)
        return;
    if (DateLike()) {
        if (DefaultMonthYear)
            CompleteDateText(Text, ControlsState.WorkingYear, ControlsState.WorkingMonth);
        if (text().startsWith(QLatin1String("  ")))
            Text.clear();
    }
    // Catches an expression left without Enter or "=", such as "12*3". When it does not evaluate,
    // the text stays as typed for the field to judge.
    if (field->DataType() == ftFMTBcd && std::any_of(Text.begin(), Text.end(), IsCalcOperator)) {
        QString result;
        if (Calculate(Text, result))
            Text = result;
    }
    // The handler runs before PrepareFieldText, so whatever text it puts in still gets the field's
    // own preparation.
    if (OnBeforeUpdateData)
        OnBeforeUpdateData(const_cast<TTavrDBActiveEdit*>(this), Text);
    PrepareFieldText(field, Text);
}

void TTavrDBActiveEdit::Commit()
{
    TField* field = Field();
    // Kept as typed for the error path, because PrepareText and setText may already have changed
    // what the edit shows.
    const QString typed = text();
    try {
        TraceMsg(QStringLiteral("--") + field->FieldName() + QStringLiteral(":"), typed);
        QString value = typed;
        PrepareText(value);
        if (value != text())
            setText(value);
        field->SetText(value);
        if (OnAfterUpdateData) {
            QString shown = text();
            OnAfterUpdateData(this, shown);
        }
    } catch (const EAbort&) {
        // An abort passes on as it is, with no message and no error event.
        throw;
    } catch (const std::exception& e) {
        // An empty date that does not convert is no error.
        if (DateLike() && typed.trimmed().remove(FormatSettings().DateSeparator).isEmpty())
            return;
        if (!DesignerActive) {
            const QString message =
                DateLike() ? MLCtrl32()->Text(QStringLiteral("mlDataEsteEronata")) : QString::fromUtf8(e.what());
            ReportRefusedValue(message);
        }
        if (OnErrorUpdateData) {
            QString shown = typed;
            OnErrorUpdateData(this, shown);
        }
        // The user's text stays for correcting; the write stops here.
        setText(typed);
        // A normal return would look like a successful write to the link.
        Abort();
    }
}

void TTavrDBActiveEdit::keyPressEvent(QKeyEvent* event)
{
    if (DesignerActive) {
        event->accept();
        return;
    }
    const int key = event->key();
    // Escape is handled before the code that could start an edit.
    if (key == Qt::Key_Escape && FDataLink.Active()) {
        FDataLink.Reset();
        selectAll();
        event->accept();
        return;
    }
    const bool dateLike = DateLike();
    if (dateLike && (key == Qt::Key_Delete || key == Qt::Key_Backspace)) {
        event->accept();
        // Caret positions 0 and 1 belong to the day; from 2 on, the key would touch the fixed
        // month and year.
        if (MonthYearReadOnly && cursorPosition() > 1)
            return;
        // The whole date goes at once, and only from a record being edited;
        // a browsed record keeps its date, and the key then starts its edit
        // and changes the text as any other key that changes it.
        if (FDataLink.DataSetEditing())
            try {
                Field()->Clear();
            } catch (const std::exception&) {
                TraceIgnoredError("TTavrDBActiveEdit.keyPressEvent");
            }
        if (!EditCanModify())
            return;
        TTavrActiveEdit::keyPressEvent(event);
        FDataLink.Modified();
        return;
    }
    QString typed = event->text();
    const QChar c = typed.isEmpty() ? QChar() : typed[0];
    const bool calculate = NumericField() && (key == Qt::Key_Return || key == Qt::Key_Enter || c == QLatin1Char('='));
    if (!calculate && !ChangesText(event)) {
        TTavrActiveEdit::keyPressEvent(event);
        return;
    }
    // Accepted even if the edit is then refused, so the key does not travel on to the parent
    // widget.
    event->accept();
    if (!EditCanModify())
        return;
    if (calculate) {
        QString result;
        // "12*3" becomes its result; a text that does not evaluate stays, and the key has no other
        // effect.
        if (Calculate(text(), result)) {
            setText(result);
            FDataLink.Modified();
        }
        return;
    }
    // In "dd.mm.yyyy" positions 2 to 10 span the month and year with their separators. The day
    // before them and a time after them stay open to typing.
    if (dateLike && MonthYearReadOnly && cursorPosition() > 1 && cursorPosition() <= 10)
        return;
    // Done before the validity test, which looks at typed[0] and so sees the separator in use
    // instead of the dot.
    if (NumericField() && c == QLatin1Char('.'))
        typed = FormatSettings().DecimalSeparator;
    // The calculator needs "*" and "/", so they pass even where the field would refuse them.
    if (Field() && !c.isNull() && c.unicode() >= 32 && !Field()->IsValidChar(typed[0]) &&
        !(NumericField() && (c == QLatin1Char('*') || c == QLatin1Char('/'))))
        return;
    // The two texts are equal when everything is selected or the edit is empty, so the letter
    // becomes the first one. Inside a longer text it keeps its case.
    if (!c.isNull() && c.unicode() >= 'a' && c.unicode() <= 'z' && !SkipCapitalFirst && (selectedText() == text()))
        typed = c.toUpper();
    // The text of a key event cannot be replaced, so a new event carries the changed character.
    if (typed != event->text()) {
        QKeyEvent changed(event->type(), event->key(), event->modifiers(), typed);
        TTavrActiveEdit::keyPressEvent(&changed);
    } else {
        TTavrActiveEdit::keyPressEvent(event);
    }
    // The first day digit of an empty date brings the working month and
    // year (the mask's blanks are in the shown text only).
    QString shown = displayText();
    if (dateLike && DefaultMonthYear && echoMode() == Normal &&
        CompleteTypedMonthYear(shown, ControlsState.WorkingYear, ControlsState.WorkingMonth)) {
        // setText moves the caret to the end; putting it back lets the second day digit follow the
        // first.
        const int caret = cursorPosition();
        setText(shown);
        setCursorPosition(caret);
    }
    FDataLink.Modified();
}

void TTavrDBActiveEdit::focusOutEvent(QFocusEvent* event)
{
    if (!DesignerActive && Field()) {
        // An emptied number is stored as null before the update, so the link need not convert an
        // empty text.
        if (Field()->DataType() == ftFMTBcd && text().isEmpty() && FDataLink.DataSetEditing())
            Field()->Clear();
        // On a refusal the QLineEdit handler is called directly, which skips what TTavrActiveEdit
        // does when the focus really leaves.
        if (!FDataLink.TryUpdateRecord()) {
            // The refused text stays in the edit, which keeps the focus.
            QLineEdit::focusOutEvent(event);
            setFocus();
            selectAll();
            return;
        }
    }
    TTavrActiveEdit::focusOutEvent(event);
}
