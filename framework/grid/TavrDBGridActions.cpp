// What the grid's clicks and keys start beyond its cells: the record behind
// a code, the edit form's calculator strip, the on-screen keyboard, the find
// dialog and the step recorder's lines.
#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrControlTraits.h"
#include "framework/controls/TavrDBAlphaKeys.h"
#include "framework/controls/TavrWizLine.h"
#include "framework/core/FormatSettings.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrDBDataModule.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrDBUtils.h"
#include "framework/forms/TavrForms.h"
#include "framework/grid/GridState.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/grid/TavrDBGridPrivate.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrNetscapeToolbar.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/grid/InplaceEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QPalette>

namespace {

// Accepts the integer and exact decimal types. A null pointer gives false, so the result of a
// field search can be passed in unchecked.
bool IsCodeField(const TField* field)
{
    if (!field)
        return false;
    switch (field->DataType()) {
    case ftBCD:
    case ftFMTBcd:
    case ftSmallint:
    case ftInteger:
    case ftLargeint: return true;
    default: return false;
    }
}

// Missing, null and non-code fields all collapse to 0, which ShowLookupRecord takes as "no record
// to open" for a lookup column.
qint64 CodeOf(const TField* field) { return IsCodeField(field) && !field->IsNull() ? field->AsLargeInt() : 0; }

// The value of Key in [Section] of settings text kept as lines.
QString IniTextValue(const QStringList& lines, const QString& section, const QString& key)
{
    // Starts false, so keys standing before the first section header are ignored.
    bool inSection = false;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The first "=" splits the line, so a value may contain more of them: "CodeField = A=B"
        // gives "A=B". A line that starts with "=" has no key and is skipped. The first match in
        // the section wins.
        if (inSection && eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

// A module opens records of a dataset it owns only while its master table browses.
bool ModuleMayShow(TTavrDBModule* module, const TDataSet* dataSet)
{
    if (!module)
        return false;
    // Ownership is read from the dataset's parent object. A grid over a dataset that belongs
    // elsewhere is not held back by the state of the module's master table.
    if (dataSet->parent() != module)
        return true;
    const TTavrDBTable* master = module->MasterTable();
    return !master || master->State() == dsBrowse;
}

bool IsObjectColumn(const QString& fieldName)
{
    const QString name = fieldName.toUpper();
    return name == QLatin1String("DENOBIECT") || name == QLatin1String("DEN_OBIECT") ||
           name == QLatin1String("ARTICOL");
}

} // namespace

// --- the record behind a code ---

namespace {

// Reads the fields of one row of the data link's window without moving the
// dataset's cursor; the current row comes back at the end of the scope.
class TRowValues {
public:
    // The old row is saved in the initialiser list, before the body moves the link, so the
    // destructor has the right row to return to.
    TRowValues(TDataLink* link, int row) : FLink(link), FOld(link->ActiveRecord()) { link->SetActiveRecord(row); }
    ~TRowValues() { FLink->SetActiveRecord(FOld); }
    TRowValues(const TRowValues&) = delete;
    TRowValues& operator=(const TRowValues&) = delete;

private:
    TDataLink* FLink;
    int FOld;
};

} // namespace

// The result tells whether the press ends here, not whether a record was opened. A lookup column
// returns false even after its module showed the record, while an object column that has its code
// field returns true even when the module may not show it.
bool TTavrDBCustomGrid::ShowLookupRecord(int dataCol, int dataRow)
{
    TDataSet* ds = DataLink()->DataSet();
    if (FConfig.ConfigState() || !DataLink()->Active() || dataCol < 0 || dataCol >= Columns().Count())
        return false;
    if (dataRow < 0)
        dataRow = DataLink()->ActiveRecord();
    // Rows are positions in the link's window, not record numbers of the dataset, so RecordCount
    // of the link is the upper limit.
    if (dataRow >= DataLink()->RecordCount())
        return false;
    TTavrDBColumn* column = Column(dataCol);
    const TField* field = column->Field();
    if (!field)
        return false;
    // The codes are those of the clicked row, which need not be the current one.
    TTavrDBModule* module = nullptr;
    qint64 code = 0;
    QString keyField;
    bool endsPress = false;
    {
        // The block ends before ShowRecord is called, so the link is back on the current row when
        // the module runs. The early returns inside restore it as well.
        const TRowValues row(DataLink(), dataRow);
        if (IsObjectColumn(field->FieldName())) {
            const TField* object = ds->FindField(QStringLiteral("CodObiect"));
            if (!object)
                return false;
            endsPress = true;
            module = DataState.ObjectModule;
            keyField = QStringLiteral("CodObiect");
            code = object->AsLargeInt();
        } else {
            if (column->ButtonStyle() != cbsLookupOnly || !column->LookupSource || !GridState.LookupSourceModule)
                return false;
            module = GridState.LookupSourceModule(column->LookupSource);
            // Two ways to find the code. With both lookup names set, the clicked column holds the
            // code itself; otherwise an untranslated pick list may name another field of the same
            // row under [ShowRecord].
            if (!column->LookupField().isEmpty() && !column->LookupDisplay().isEmpty()) {
                code = CodeOf(field);
                keyField = column->LookupField();
            } else if (!column->TranslateValue && !column->PickList.isEmpty()) {
                // The pick list names the code field and the key the module looks for.
                const QString codeField =
                    IniTextValue(column->PickList, QStringLiteral("ShowRecord"), QStringLiteral("CodeField"));
                keyField = IniTextValue(column->PickList, QStringLiteral("ShowRecord"), QStringLiteral("LookupField"));
                // Without a LookupField entry the module searches by the same name the code was
                // read from.
                if (keyField.isEmpty())
                    keyField = codeField;
                code = codeField.isEmpty() ? 0 : CodeOf(ds->FindField(codeField));
            }
            if (code == 0)
                return false;
        }
    }
    // The module may still be null here, when the hook or the shared state gave none;
    // ModuleMayShow refuses it.
    if (ModuleMayShow(module, ds))
        module->ShowRecord(code, keyField);
    return endsPress;
}

void TTavrDBCustomGrid::EditButtonClick()
{
    const int index = SelectedIndex();
    // A grid with no data source still lets its column edit; one whose source has AutoEdit off
    // skips the column's editor but goes on with the steps below.
    if (index >= 0 && index < Columns().Count() && (!DataSource() || DataSource()->AutoEdit()))
        Column(index)->Edit();
    FMessages.Hide(0, 0);
    AddWiz();
    TCustomDBGrid::EditButtonClick();
}

// --- step recording ---

void TTavrDBCustomGrid::AddWiz()
{
    if (KeysBuffer.isEmpty())
        return;
    AddWizLine(this, KeysBuffer, WizLabelText(toolTip()), false);
    KeysBuffer.clear();
}

// Works like AddWiz on a buffer of its own, so keys typed in the filter row and keys typed in the
// cells become separate steps. The buffer is kept while there is no filter grid.
void TTavrDBCustomGrid::AddWizFilter()
{
    if (!FFilter.FilterGrid() || fKeysBuffer.isEmpty())
        return;
    AddWizLine(FFilter.FilterGrid(), fKeysBuffer, WizLabelText(toolTip()), false);
    fKeysBuffer.clear();
}

// --- the find dialog ---

void TTavrDBCustomGrid::FindText()
{
    SetFindedColumn(0);
    if (ControlsState.FindTextExecuteGrid)
        ControlsState.FindTextExecuteGrid(this, parentWidget(), QString());
}

void TTavrDBCustomGrid::FindNext()
{
    // Moves one column on and wraps round. With 5 columns, 3 becomes 4, 4 becomes 0, and -1
    // (nothing found yet) becomes 0.
    SetFindedColumn(d->FFindedColumn < 0 || d->FFindedColumn >= Columns().Count() - 1 ? 0 : d->FFindedColumn + 1);
    if (ControlsState.FindGridNext)
        ControlsState.FindGridNext(this);
}

// --- double click and the calculator strip ---

bool TTavrDBCustomGrid::PassToCalculator(const QString& text)
{
    auto* form = qobject_cast<TTavrForm*>(EditForm.data());
    if (!form || !form->SComp || !form->SComp->CalcPanel() || form->SComp->CalcPanel()->Hidden())
        return false;
    // Copied before the text is parsed, so a text that is no number still reaches the clipboard
    // although the result is false. With no visible strip the clipboard stays untouched.
    QApplication::clipboard()->setText(text);
    const TFormatSettings& fs = FormatSettings();
    QString number = text.trimmed();
    // Thousand separators must go first, or the next step would turn them into decimal ones. With
    // "." for thousands and "," for decimals, "1.234,50" becomes "1234,50".
    number.remove(fs.ThousandSeparator);
    number.replace(QLatin1Char(','), fs.DecimalSeparator).replace(QLatin1Char('.'), fs.DecimalSeparator);
    double value = 0;
    if (number.isEmpty() || !TryStrToFloat(number, value))
        return false;
    form->AddOperand(value);
    return true;
}

void TTavrDBCustomGrid::DataDblClick(int aCol, int aRow)
{
    // With this Tag a double click on column 3 reads column 2 for the calculator, and one on
    // column 0 gives -1, which the range check below rejects.
    const int dataCol = Tag == -10000 ? aCol - 1 : aCol;
    if (DataLink()->Active() && dataCol >= 0 && dataCol < Columns().Count()) {
        TTavrDBColumn* column = Column(dataCol);
        const TField* field = column->Field();
        if (field && (field->DataType() == ftFloat || field->DataType() == ftBCD || field->DataType() == ftFMTBcd)) {
            QString text = field->Text();
            if (column->TranslateValue)
                GetFieldItemText(field, text, &column->PickList);
            // A number taken by the strip ends the double click: neither OnDataDblClick nor the
            // copy below runs.
            if (PassToCalculator(text))
                return;
        }
    }
    // The -10000 Tag moves only the calculator's column: without a handler
    // the data column double-clicked is copied, whatever the Tag.
    if (OnDataDblClick)
        OnDataDblClick(this, aCol, aRow);
    else if (aCol >= 0 && !OnDblClickInPoint)
        CopyColumnText(aCol);
}

// --- touch entry ---

void TTavrDBCustomGrid::DoLikeTouchScreen()
{
    TDataSet* ds = DataLink()->DataSet();
    TTavrDBColumn* column =
        SelectedIndex() >= 0 && SelectedIndex() < Columns().Count() ? Column(SelectedIndex()) : nullptr;
    if (!ds || !DataLink()->Active() || !column || !column->Field())
        return;
    // Edit is called only from other states, so an insert or a key search already under way goes
    // on undisturbed.
    if (ds->State() != dsEdit && ds->State() != dsInsert && ds->State() != dsSetKey)
        ds->Edit();
    const TColor old = Color();
    SetColor(TouchHighlightColor);
    // The cell typed into takes the colour too: the columns paint their own.
    QWidget* editor = InplaceEditor();
    // The palette is copied before the highlight, because the same editor gets it back in restore.
    const QPalette oldPalette = editor ? editor->palette() : QPalette();
    if (editor) {
        QPalette touch = oldPalette;
        touch.setColor(QPalette::Base, ToQColor(TouchHighlightColor));
        editor->setPalette(touch);
    }
    // Called on both the normal and the exception path, so an error in the keyboard does not leave
    // the highlight behind.
    const auto restore = [&] {
        if (editor)
            editor->setPalette(oldPalette);
        SetColor(old);
    };
    // The keyboard types into the cell's editor, or gives a text of its own.
    const QString before = InplaceEditor() ? InplaceEditor()->text() : QString();
    QString text = before;
    try {
        // Only a result of 1 writes anything; after any other result the field is left as it was.
        if (TFrmDBAlphaKeys::ExecuteDB(column->Hidden(), -1, InplaceEditor(), nullptr, DataSource(),
                                       column->FieldName(), text, nullptr, false, QString(), {}) == 1) {
            // A changed text came from the keyboard itself and goes straight to the field. An
            // unchanged one means the typing went into the cell's editor, so the link is asked to
            // commit it.
            if (text != before)
                column->Field()->SetAsString(text);
            else
                DataLink()->UpdateRecord();
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    InvalidateGrid();
}

void TTavrDBCustomGrid::GetTouchScreen_DateTime(const QString& dataField, const QString& originalDataField,
                                                bool cereOra)
{
    TDataSet* ds = DataLink()->DataSet();
    if (ReadOnly() || !isEnabled() || !ds || !DataLink()->Active())
        return;
    if (ds->State() != dsEdit && ds->State() != dsInsert && ds->State() != dsSetKey)
        ds->Edit();
    TField* target = ds->FindField(dataField);
    TField* original = ds->FindField(originalDataField);
    if (!target || !original)
        return;
    const TColor old = Color();
    SetColor(TouchHighlightColor);
    // The keyboard starts from the value of dataField although it edits originalDataField.
    QString text = target->AsString();
    try {
        TFrmDBAlphaKeys::ExecuteDB(false, -1, InplaceEditor(), nullptr, DataSource(), originalDataField, text, nullptr,
                                   cereOra, QString(), {});
    } catch (...) {
        SetColor(old);
        throw;
    }
    SetColor(old);
    // Equal names find the same field object, and then there is nothing to copy. Otherwise the
    // value is carried over as text.
    if (target != original)
        target->SetAsString(original->AsString());
}
