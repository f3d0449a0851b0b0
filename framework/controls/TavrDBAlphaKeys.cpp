/*
 * Runs the on-screen keyboard for a dataset field or for a grid with its filter. ExecuteDB picks a
 * cached pad by the field's type, sets it up, shows it modally and puts the colours back
 * afterwards. PrepareFieldBound then decides which control receives the keys and loads a date pad
 * from the field. Text and numbers return to the caller through a temporary edit, while
 * EnterPressed writes a date straight into the field. In search style OutPutControl moves between
 * the grid side (OutPutControlPrim) and the filter side (OutPutControlSec).
 */
#include "framework/controls/TavrDBAlphaKeys.h"
#include "framework/controls/TavrSortFromFilter.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrControlTraits.h"
#include "framework/controls/TavrDBActiveEdit.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrPopupMenu.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"
#include "platform/ControlColors.h"
#include "platform/Trace.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QTimeEdit>
#include <cmath>

namespace {
bool Editing(const TDataSet* Data)
{
    // No dataset counts as not editing, so ExecuteDB then returns without showing a pad.
    return Data && (Data->State() == dsEdit || Data->State() == dsInsert || Data->State() == dsSetKey);
}

bool IsNumberField(const TField* Field)
{
    switch (Field->DataType()) {
    case ftInteger:
    case ftFloat:
    case ftBCD:
    case ftFMTBcd: return true;
    default: return false;
    }
}

bool IsDateField(const TField* Field)
{
    return Field->DataType() == ftDate || Field->DataType() == ftDateTime || Field->DataType() == ftTimeStamp;
}

// Slots of the field-bound keyboards in the cache.
constexpr int NumSlot = 4, DateSlot = 5, AlphaSlot = 6;
} // namespace

TFrmDBAlphaKeys::TFrmDBAlphaKeys(QWidget* AOwner) : TFrmAlphaKeys(AOwner) {}

TField* TFrmDBAlphaKeys::BoundField() const
{
    // Null when the source, its dataset or the field name is missing, or when the dataset has no
    // such field; callers must test for it.
    TDataSet* data = DataSource ? DataSource->DataSet() : nullptr;
    return data && !DataField.isEmpty() ? data->FindField(DataField) : nullptr;
}

int TFrmDBAlphaKeys::ExecuteDB(bool Parola, int aCazCuloare, QWidget* aAlignControl, QWidget* aFilterControl,
                               TDataSource* aDataSource, const QString& aDataField, QString& aDataText, QWidget* aForm,
                               bool CereOra, const QString& Capt, std::function<void(QWidget*)> OnSelectProc)
{
    TTouchModeScope touch;
    const auto make = [] { return static_cast<TFrmAlphaKeys*>(new TFrmDBAlphaKeys()); };
    TFrmAlphaKeys* keys = nullptr;
    std::unique_ptr<TTavrDBActiveEdit> temp;
    if (!aDataSource) {
        keys = Cached(AlphaSlot, QStringLiteral("FrmAlphaKeys"), padAlpha, make);
        keys->OnSelectItem = OnSelectProc;
        keys->Tag = padAlpha;
    } else {
        TDataSet* data = aDataSource->DataSet();
        // 0 is not mrOk, so the calling edit leaves its field alone.
        if (!Editing(data))
            return 0;
        // The user types into a temporary edit bound to the same field, and the caller's edit is
        // replaced by it as the pad's control. It is destroyed when this function returns.
        if (auto* edit = qobject_cast<TTavrDBActiveEdit*>(aAlignControl)) {
            temp = std::make_unique<TTavrDBActiveEdit>(nullptr);
            temp->isAlphaKeyEditor = true;
            temp->hide();
            temp->SetDataSource(aDataSource);
            temp->SetDataField(aDataField);
            SetControlColor(temp.get(), TouchHighlightColor);
            // DateAllowed reads this flag from AlignControl, which will be the temporary edit and
            // not the caller's.
            temp->MonthYearReadOnly = edit->MonthYearReadOnly;
            if (Parola)
                temp->setEchoMode(QLineEdit::Password);
            aAlignControl = temp.get();
        }
        const TField* field = data->FindField(aDataField);
        if (field && IsNumberField(field)) {
            keys = Cached(NumSlot, QStringLiteral("FrmNumPad"), padNumeric, make);
            keys->Tag = padNumeric;
        } else if (field && IsDateField(field)) {
            keys = Cached(DateSlot, QStringLiteral("FrmDateKeys"), padDate, make);
            keys->Tag = padDate;
            QDate first(1899, 12, 30), last = QDate::currentDate().addDays(1000);
            if (temp && temp->MonthYearReadOnly) {
                // The first to the last day of the working month: for February 2024, 1 March less
                // one day gives 29 February.
                first = QDate(ControlsState.WorkingYear, ControlsState.WorkingMonth, 1);
                last = first.addMonths(1).addDays(-1);
            }
            // The pad is reused, so the range is set on every call; a range left from a fixed
            // month would block other dates.
            keys->DatePad->setDateRange(first, last);
            keys->XD->setDateRange(first, last);
            keys->TimeVisible = CereOra;
            keys->DatePad->setSelectedDate(keys->XD->date());
        } else {
            keys = Cached(AlphaSlot, QStringLiteral("FrmAlphaKeys"), padAlpha, make);
            keys->Tag = padAlpha;
        }
    }
    if (temp)
        keys->WatchBuffer(temp.get());
    QString caption = Capt;
    // The caption falls back from the given text to the control's tooltip and then to the field
    // name.
    if (caption.isEmpty() && aAlignControl)
        caption = aAlignControl->toolTip();
    if (caption.isEmpty())
        caption = aDataField;
    keys->SetCaption(caption);
    keys->DBStyle = true;
    keys->Clona = bool(temp);
    if (temp)
        SetControlFontColor(temp.get(), clWhite);
    keys->SearchStyle = aFilterControl != nullptr;
    // In search style aDataText carries flags: "A" enables BAdaug and "D" enables BEdit, so "AD"
    // enables both. Outside search style both are off.
    keys->Key(QStringLiteral("BAdaug"))->setEnabled(keys->SearchStyle && aDataText.contains(QLatin1Char('A')));
    keys->Key(QStringLiteral("BEdit"))->setEnabled(keys->SearchStyle && aDataText.contains(QLatin1Char('D')));
    keys->PasswordStyle = Parola;
    // A cached pad may have served another field before, so these members are assigned on every
    // call.
    keys->AlignControl = aAlignControl;
    keys->FilterControl = aFilterControl;
    keys->DataSource = aDataSource;
    keys->DataField = aDataField;
    keys->CazCuloare = aCazCuloare;
    keys->ClientForm = aForm;
    keys->Centrat = false;
    if (keys->SearchStyle) {
        // The colours are read before the highlight below changes them; Highlight and the end of
        // this function use them to restore the controls.
        keys->OldAlignColor = aAlignControl ? ControlColor(aAlignControl) : clNone;
        keys->OldFilterColor = ControlColor(aFilterControl);
        if (aCazCuloare == 0 && aAlignControl)
            SetControlColor(aAlignControl, TouchHighlightColor);
        else if (aCazCuloare == 1)
            SetControlColor(aFilterControl, TouchHighlightColor);
    }
    keys->PrepareFirstShow();
    const int result = keys->ShowModal();
    // Any other result leaves aDataText as the caller passed it.
    if (temp && result == mrOk)
        aDataText = temp->text();
    if (keys->SearchStyle) {
        SetControlColor(aFilterControl, keys->OldFilterColor);
        if (aAlignControl)
            SetControlColor(aAlignControl, keys->OldAlignColor);
    }
    // The pad stays in the cache while the temporary edit is about to be destroyed, so the pad
    // must stop watching it first.
    if (temp)
        temp->removeEventFilter(keys);
    EndBackgroundMove(aAlignControl);
    return result;
}

void TFrmDBAlphaKeys::PrepareFieldBound()
{
    if (SearchStyle) {
        OutPutControlPrim = AlignControl;
        OutPutControlSec = FilterControl;
        // Any nonzero CazCuloare starts the typing in the filter, 0 in the grid.
        OutPutControl = CazCuloare ? FilterControl : AlignControl;
        PButt->show();
        return;
    }
    OutPutControl = AlignControl;
    // Text and number pads need just the buffer panel; the rest of the method loads the date and
    // time.
    if (Pad() != padDate) {
        PBuffer->show();
        return;
    }
    if (!TouchScreenMode)
        DatePad->setFont(PDatePick->font());
    try {
        const TField* field = BoundField();
        if (!field || field->IsNull()) {
            Ora = Minut = 0;
            const QDate today = QDate::currentDate();
            // Today can lie outside the range when the month is fixed; the calendar then keeps the
            // selection it has.
            if (today >= DatePad->minimumDate() && today <= DatePad->maximumDate())
                DatePad->setSelectedDate(today);
            if (TimeVisible) {
                XD->setDate(today);
                XT->setTime(QTime::currentTime());
            }
        } else {
            const QDateTime value = field->AsDateTime();
            DatePad->setSelectedDate(value.date());
            XD->setDate(value.date());
            if (TimeVisible) {
                // Rounds to the nearest minute: 14:29:45 is 869.75 minutes, which gives 870, so
                // Ora is 14 and Minut is 30.
                const int minutes = int(std::lround(value.time().msecsSinceStartOfDay() / 60000.0));
                Ora = minutes / 60;
                Minut = minutes % 60;
                XT->setTime(value.time());
            }
        }
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("TFrmDBAlphaKeys.PrepareFieldBound"));
    }
    POrax->SetCaption(QString::number(Ora));
    PMinx->SetCaption(QString::number(Minut));
}

void TFrmDBAlphaKeys::TypeChar(QChar Ch)
{
    // Editing starts before the character is passed on, so it does not reach a record that is
    // merely being browsed.
    if (TDataSet* data = DataSource ? DataSource->DataSet() : nullptr;
        data && data->State() != dsEdit && data->State() != dsInsert)
        data->Edit();
    TFrmAlphaKeys::TypeChar(Ch);
}

bool TFrmDBAlphaKeys::DateAllowed(const QDate& Date) const
{
    const auto* edit = qobject_cast<const TTavrDBActiveEdit*>(AlignControl.data());
    // A control of another class, or an edit without a fixed month, accepts any date.
    if (!edit || !edit->MonthYearReadOnly)
        return true;
    // Year and month are joined into one number, so both must agree: December 2024 gives 24300 and
    // January 2025 gives 24301.
    return Date.year() * 12 + Date.month() == ControlsState.WorkingYear * 12 + ControlsState.WorkingMonth;
}

void TFrmDBAlphaKeys::EnterPressed()
{
    TField* field = BoundField();
    // For other fields there is nothing to write here; ExecuteDB hands the typed text back to the
    // caller.
    if (!DBStyle || !field || !IsDateField(field)) {
        SetModalResult(mrOk);
        return;
    }
    // While a time is wanted but PTime is hidden, the date comes from XD and the time below from
    // XT; otherwise the calendar holds the date.
    const QDate date = TimeVisible && !PTime->isVisible() ? XD->date() : DatePad->selectedDate();
    if (!DateAllowed(date)) {
        // The field keeps its value; the keyboard closes as after any Enter,
        // and the caller writes back the text of the unchanged field.
        TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlNuPotiSetaODataCeNuApartineLuniiDeLucru")), QString(),
                       mtError, 0, {mbOK}, mbOK, 0);
        SetModalResult(mrOk);
        return;
    }
    // Starts at midnight, which remains the time when none is asked for. With PTime shown, 14 and
    // 30 add 870 minutes, or 52200 seconds, giving 14:30.
    QDateTime value(date, QTime(0, 0));
    if (TimeVisible && PTime->isVisible())
        value = value.addSecs(qint64(Ora * 60 + Minut) * 60);
    else if (TimeVisible)
        value.setTime(XT->time());
    field->SetAsDateTime(value);
    SetModalResult(mrOk);
}

void TFrmDBAlphaKeys::Highlight(bool OnGrid)
{
    // The second control is set in search style alone; without it there is nothing to switch
    // between.
    if (!OutPutControlSec)
        return;
    // The side that receives the keys gets the highlight and the other its colour saved in
    // ExecuteDB.
    SetControlColor(OutPutControlPrim, OnGrid ? TouchHighlightColor : OldAlignColor);
    SetControlColor(OutPutControlSec, OnGrid ? OldFilterColor : TouchHighlightColor);
    OutPutControlPrim->update();
    OutPutControlSec->update();
}

void TFrmDBAlphaKeys::AfterFilterEnter()
{
    // Typing returns to the grid side without moving the focus, unlike SelectGrid.
    OutPutControl = OutPutControlPrim;
    Highlight(true);
}

void TFrmDBAlphaKeys::SelectGrid()
{
    Highlight(true);
    OutPutControl = OutPutControlPrim;
    if (OutPutControl)
        OutPutControl->setFocus();
}

void TFrmDBAlphaKeys::SelectFilter()
{
    Highlight(false);
    OutPutControl = OutPutControlSec;
    if (OutPutControl)
        OutPutControl->setFocus();
}

void TFrmDBAlphaKeys::FindInGrid()
{
    // The search function is optional. The focus is given back below whether or not it ran, so
    // that typing can continue.
    if (OutPutControlSec && ControlsState.FindTextExecuteGrid)
        ControlsState.FindTextExecuteGrid(OutPutControlPrim, this, QString());
    if (OutPutControl)
        OutPutControl->setFocus();
}

void TFrmDBAlphaKeys::SortFromFilter()
{
    if (OutPutControlSec) {
        SendKey(OutPutControl, Qt::Key_Up);
        // A control that does not offer ITavrSortFromFilter is simply not sorted.
        if (auto* grid = dynamic_cast<ITavrSortFromFilter*>(OutPutControlPrim.data()))
            grid->MakeSortColumnFromFilter();
    }
    if (OutPutControl)
        OutPutControl->setFocus();
}
