// The binding columns of designed data-aware controls (data source, field,
// lookup source and fields, action number, inverted state), applied and
// captured for the controls the design adds only, and the finishing steps
// of the data-aware kinds (the grid's are in DesignGrid.cpp).
#include "framework/controls/TavrDBActiveCombo.h"
#include "framework/controls/TavrDBActiveEdit.h"
#include "framework/controls/TavrDBActiveMemo.h"
#include "framework/controls/TavrDBButtons.h"
#include "framework/controls/TavrDBCheckBox.h"
#include "framework/controls/TavrDBLookup.h"
#include "framework/controls/TavrDBRadioGroup.h"
#include "framework/designer/DesignCnst.h"
#include "framework/designer/DesignKinds.h"
#include "framework/designer/DesignTool.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrFormDesign.h"
#include "platform/dataset/DataSet.h"

namespace {
// A missing source or a source without a dataset counts as inactive and gives false. Key search
// (dsSetKey) counts as editing.
bool Editing(TDataSource* Source)
{
    const TDataSet* d = Source ? Source->DataSet() : nullptr;
    const TDataSetState s = d ? d->State() : dsInactive;
    return s == dsEdit || s == dsInsert || s == dsSetKey;
}

// The action number kept in a designed button's or lookup's picture index;
// a text that is no number is no action.
int ActionNumber(const QString& Text)
{
    // " 12 " gives 12, while "abc" and an empty text give 0. Finish attaches action handlers only
    // for numbers above 0, so 0 attaches none.
    bool ok = false;
    const int n = Text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Lookups lower than this height get the compact show options in Finish.
constexpr int kShortLookup = 30;
} // namespace

// i is the design kind and j the column. Each button class is asked through its own type; a kind
// outside the four, or a control of another class, passes false on to XAsBoolean.
bool TDesignTool::XAsInvertDSState(QWidget* X, int i, int j)
{
    bool value = false;
    switch (i) {
    case dtDBGlassButton:
        if (auto* b = qobject_cast<TTavrDBGlassButton*>(X))
            value = b->InvertDSState();
        break;
    case dtDBTouchButton:
        if (auto* b = qobject_cast<TTavrDBTouchButton*>(X))
            value = b->InvertDSState();
        break;
    case dtDBNiceButton:
        if (auto* b = qobject_cast<TTavrDBNiceButton*>(X))
            value = b->InvertDSState();
        break;
    case dtDBButton:
        if (auto* b = qobject_cast<TTavrDBButton*>(X))
            value = b->InvertDSState();
        break;
    default: break;
    }
    return XAsBoolean(value, j);
}

bool TDesignTool::IsBindingColumn(int Kind, int j) const
{
    // The range test needs the data source, data field and lookup columns to stay consecutive in
    // the enum; a column inserted between them would become a binding column too.
    if (j >= dcDataSource && j <= dcLookupDisplay)
        return true;
    // For a lookup or a glass button the values column carries the action number, hence a binding;
    // for other kinds it is not treated as one here.
    return j == dcInvertDSState || (j == dcValues && (Kind == dtDBLookup || Kind == dtDBGlassButton));
}

// One method serves both directions. While isLoadingFromDisk is set, the stored text is applied to
// the control; otherwise the control's value is handed on for capture and no setter is called on
// it here, the grid's data source going to its own handler. The data source column must be applied
// before the data field and the inverted state, which both read the control's source.
void TDesignTool::HandleBinding(int Kind, QWidget* X, int j)
{
    TTavrDBFieldControl* field = DesignFieldControl(Kind, X);
    switch (j) {
    case dcDataSource: {
        if (Kind == dtDBGrid) {
            HandleGridDataSource(X, j);
            return;
        }
        // Of the button kinds only the glass button is looked up here; when neither a field
        // control nor a button state is found, the column is left alone.
        TTavrDBButtonState* glass = Kind == dtDBGlassButton ? DesignButtonState(Kind, X) : nullptr;
        if (!field && !glass)
            return;
        TDataSource* current = field ? field->DataSource() : glass->DataSource();
        // Loading passes "?" in place of a name and does not consult the present source. When
        // capturing, a control without a source hands on nothing for this column.
        if (isLoadingFromDisk) {
            XDatasource = ExtDatasource(j, XAsString(QStringLiteral("?"), j));
            if (field)
                field->SetDataSource(XDatasource);
            else
                glass->SetDataSource(XDatasource);
        } else if (current) {
            XDatasource = ExtDatasource(j, XAsString(current->objectName(), j));
        }
        return;
    }
    case dcDataField:
        if (!field)
            return;
        XDatafield = XAsString(field->DataField(), j);
        if (!isLoadingFromDisk)
            return;
        // A combo with a source gets its items from the extension field's value list, so the
        // source must already be set. The field is attached only after the items are in.
        if (auto* combo = Kind == dtDBActiveCombo ? qobject_cast<TTavrDBActiveCombo*>(X) : nullptr;
            combo && combo->DataSource()) {
            bool translate = false;
            int readOnly = -1;
            const QString items = ExtFieldValueItems(combo->DataSource(), XDatafield, translate, readOnly);
            // Translation stays off while the items are replaced and takes its final value once
            // the list is complete.
            combo->SetTranslateValue(false);
            combo->clear();
            for (const QString& item : TextLines(items))
                combo->addItem(item);
            combo->SetTranslateValue(translate);
            // Only 1 forbids typing; both 0 and -1 (no value list) give an editable combo.
            combo->SetStyle(readOnly == 1 ? csDropDownList : csDropDown);
        }
        field->SetDataField(XDatafield);
        return;
    case dcLookupSource:
    case dcLookupField:
    case dcLookupDisplay: {
        auto* lookup = Kind == dtDBLookup ? qobject_cast<TTavrDBLookup*>(X) : nullptr;
        if (!lookup)
            return;
        // On capture a live source wins; only without one is the kept name handed on, so a name
        // that found no connection survives the next save.
        if (j == dcLookupSource) {
            if (isLoadingFromDisk) {
                TDataSource* c = LookupSourceFor(j, XAsString(QStringLiteral("?"), j), lookup);
                XLookupSource = c;
                lookup->SetLookupSource(c);
            } else if (TDataSource* c = lookup->LookupSource()) {
                XLookupSource = c;
                LookupDatasource(j, XAsString(c->objectName(), j));
            } else if (const QString kept = KeptLookupSource(lookup); !kept.isEmpty()) {
                XAsString(kept, j);
            }
        } else if (j == dcLookupField) {
            XLookupField = XAsString(lookup->LookupField(), j);
            if (isLoadingFromDisk)
                lookup->SetLookupField(XLookupField);
        } else {
            XLookupDisplay = XAsString(lookup->LookupDisplay(), j);
            if (isLoadingFromDisk)
                lookup->SetLookupDisplay(XLookupDisplay);
        }
        return;
    }
    case dcValues:
        if (auto* button = qobject_cast<TTavrNiceButton*>(X)) {
            // The picture index travels as text, and on loading a text that is no number becomes
            // 0.
            XValuesText = XAsString(QString::number(button->ImageIndex), j);
            if (isLoadingFromDisk)
                button->ImageIndex = ActionNumber(XValuesText);
        }
        return;
    case dcInvertDSState:
        if (TTavrDBButtonState* state = DesignButtonState(Kind, X)) {
            XInvertDSState = XAsInvertDSState(X, Kind, j);
            if (!isLoadingFromDisk)
                return;
            // Set before the enabled state is worked out. Uninverted, a source in dsEdit enables
            // the button and one that is only browsing disables it; inverted, the two swap.
            // Without a source the enabled state is left as it is.
            state->SetInvertDSState(XInvertDSState);
            // The glass button starts in the state its source is in now.
            if (Kind == dtDBGlassButton && state->DataSource())
                X->setEnabled(XInvertDSState ? !Editing(state->DataSource()) : Editing(state->DataSource()));
        }
        return;
    default: return;
    }
}

// Does the work that needs several columns at once, so it must run after the bindings, texts and
// sizes of X are applied. Where SetUsedField answers true, the control ends up disabled or, for
// edits and memos, read-only.
void TDesignTool::Finish(int Kind, QWidget* X)
{
    TTavrDBFieldControl* field = DesignFieldControl(Kind, X);
    switch (Kind) {
    case dtDBLookup: {
        auto* lookup = qobject_cast<TTavrDBLookup*>(X);
        if (!lookup || !isLoadingFromDisk)
            return;
        const int shortOptions = lsoShowCaption | lsoShowText | lsoTextRight;
        // This short form applies whether or not IsCustom is set; the steps after the next check
        // are for custom designs only.
        if (SourceFrm && SourceFrm->IsTECfgEditor && lookup->height() < kShortLookup) {
            lookup->SetLookupShowOptions(shortOptions);
            lookup->SetTextToRightWidth(10);
        }
        if (!IsCustom)
            return;
        // The handler holds the form through a QPointer, which turns null when the form is
        // destroyed, so a late call does nothing.
        if (lookup->ImageIndex > 0 && SourceFrm)
            lookup->OnComeback = [form = QPointer<TTavrDBEditForm>(SourceFrm)](QObject* Sender) {
                if (form)
                    form->Design_LookupComeback(Sender);
            };
        lookup->setEnabled(!SetUsedField(lookup->DataSource(), lookup->DataField()));
        // Comes after the handler above on purpose of order: for a CODPART field whose source tag
        // is not between 101 and 999, WireLookupClick replaces OnComeback with the host's hook.
        WireLookupClick(*lookup);
        lookup->SetLookupDisplay(AgendaLookupDisplay(lookup->LookupField(), lookup->LookupDisplay()));
        // Overrides the text width of 10 set earlier: a custom lookup 200 wide and under the
        // height limit gets 190.
        if (lookup->height() < kShortLookup) {
            lookup->SetLookupShowOptions(shortOptions);
            lookup->SetTextToRightWidth(lookup->width() - 10);
        }
        return;
    }
    case dtDBActiveEdit: {
        auto* edit = qobject_cast<TTavrDBActiveEdit*>(X);
        if (!edit || !IsCustom)
            return;
        // Loading sets the read-only state and the display format; outside loading the field's
        // edit mask is cleared instead.
        if (isLoadingFromDisk) {
            edit->SetReadOnly(SetUsedField(edit->DataSource(), edit->DataField()));
            SetDisplayFormat(edit->DataSource(), edit->DataField(), ZECIMALE);
        } else {
            ClearEditMask(edit->DataSource(), edit->DataField());
        }
        return;
    }
    case dtDBGlassButton:
        // Unlike most cases here this does not ask for IsCustom; a positive action number and a
        // source form are enough.
        if (auto* button = qobject_cast<TTavrDBGlassButton*>(X);
            button && isLoadingFromDisk && button->ImageIndex > 0 && SourceFrm)
            button->OnClick = [form = QPointer<TTavrDBEditForm>(SourceFrm)](QObject* Sender) {
                if (form)
                    form->Design_GlassButtonClick(Sender);
            };
        return;
    case dtDBActiveRadioGroup: {
        auto* group = qobject_cast<TTavrDBActiveRadioGroup*>(X);
        if (!group || !IsCustom)
            return;
        // A group without values gets its item positions counted from 1, so three items store "1",
        // "2" and "3". Values already given are kept.
        if (group->Values().isEmpty()) {
            QStringList values;
            for (int i = 1; i <= group->Items().size(); ++i)
                values.append(QString::number(i));
            group->SetValues(values);
        }
        // Set again, so the group reads its field with its values.
        TDataSource* source = group->DataSource();
        group->SetDataSource(nullptr);
        group->SetDataSource(source);
        group->update();
        if (isLoadingFromDisk)
            group->setEnabled(!SetUsedField(source, group->DataField()));
        return;
    }
    case dtDBActiveCheckBox:
    case dtDBActiveCombo:
        // These two kinds share the field interface and are disabled as a whole, while the memo
        // below is made read-only.
        if (field && IsCustom && isLoadingFromDisk)
            X->setEnabled(!SetUsedField(field->DataSource(), field->DataField()));
        return;
    case dtDBActiveMemo:
        if (auto* memo = qobject_cast<TTavrDBActiveMemo*>(X); memo && IsCustom && isLoadingFromDisk)
            memo->SetReadOnly(SetUsedField(memo->DataSource(), memo->DataField()));
        return;
    case dtDBGrid:
        // Called in both directions and without the IsCustom test; any such condition is up to
        // FinishGrid.
        FinishGrid(X);
        return;
    default: return;
    }
}
