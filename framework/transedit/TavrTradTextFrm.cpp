/*
 * Modal editor for the texts of one window or message module. The constructor builds an in-memory
 * table with a grid and memos over it; the first show collects rows from FormOwner, so FormOwner
 * must be set before showing, then fills in the RO sources and the current language's
 * translations. OK checks the list translations, writes the texts to the translation file and
 * passes changed ones to the collect lexicon. Loading, lexicon lookup and saving all move the same
 * table cursor, and the Row helpers describe the record it stands on.
 */
#include "framework/transedit/TavrTradTextFrm.h"

#include "framework/controls/TavrCheckBox.h"
#include "framework/controls/TavrDBActiveCombo.h"
#include "framework/controls/TavrDBActiveMemo.h"
#include "framework/controls/TavrRadioGroup.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrPersistent.h"
#include "framework/core/TavrProgres.h"
#include "framework/core/TavrUiRoutines.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/uCustomStrings.h"
#include "framework/data/TavrDBUtils.h"
#include "framework/forms/TavrWindows.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrModernHooks.h"
#include "framework/look/TavrNiceButton.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/search/TavrDBDataSource.h"
#include "framework/transedit/TavrTranslateCtrl.h"
#include "framework/transedit/TransEditParts.h"
#include "framework/transedit/TransEditNames.h"
#include "framework/translation/MessageModuleTranslation.h"
#include "framework/translation/MessageModules.h"
#include "framework/translation/MultilangUpdate.h"
#include "framework/translation/TavrLanguage.h"
#include "framework/translation/TavrLexicon.h"
#include "framework/translation/TavrPersistenceTrad.h"
#include "framework/translation/TranslatedTexts.h"
#include "platform/ControlColors.h"
#include "platform/FormatSettings.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QScopeGuard>
#include <QSplitter>
#include <climits>

namespace {

// Text and Trad are the pair shown for editing. TextOrig holds what the component showed when its
// row was collected, TradOrig the translation as loaded, and Obj an index into FObjects.
const QString FName = QStringLiteral("Name"), FObj = QStringLiteral("Obj"), FText = QStringLiteral("Text"),
              FTrad = QStringLiteral("Trad"), FType = QStringLiteral("Type"), FTextOrig = QStringLiteral("TextOrig"),
              FTradOrig = QStringLiteral("TradOrig");
// Fills the Text column of grid and module rows, which have no text of their own and open another
// editor.
const QString PressToTranslate = QStringLiteral("Press to translate");
// The cast is unchecked: the grid's Columns() must hand out TTavrDBColumn objects. The column is
// returned so that the caller can set what only some columns need.
TTavrDBColumn* AddColumn(TTavrDBGrid* grid, const QString& field, const QString& title, int width)
{
    auto* column = static_cast<TTavrDBColumn*>(grid->Columns().Add());
    column->SetFieldName(field);
    column->Title()->SetCaption(title);
    column->SetWidth(width);
    return column;
}

// Texts that are never rows: placeholders, lone signs and integers.
bool IsSkippedText(const QString& Text)
{
    // Only integers in the 32-bit range are dropped: "12" gives no row, while "3000000000" lies
    // above INT_MAX and stays a text.
    qint64 integer = 0;
    return Text.isEmpty() || Text == QLatin1String("...") || Text == QLatin1String("=") || Text == QLatin1String("%") ||
           Text == QLatin1String("-") || (TryStrToInt64(Text, integer) && integer >= INT_MIN && integer <= INT_MAX);
}

// One item per line, so "Da" and "Nu" become a two-line text. A TTavrDBActiveCombo with a
// non-empty OrigItems gives that list in place of its ComboItemsText.
QString ComboItems(const QComboBox* Combo)
{
    if (auto* db = qobject_cast<const TTavrDBActiveCombo*>(Combo); db && !db->OrigItems().isEmpty())
        return db->OrigItems().join(QLatin1Char('\n'));
    return ComboItemsText(Combo);
}

} // namespace

// Builds only the empty table and the controls. The rows wait for the first show, because
// FormOwner is assigned after construction.
TTavrTradTextFrm::TTavrTradTextFrm(QWidget* AOwner) : TTavrDBEditForm(AOwner)
{
    setObjectName(QStringLiteral("TavrTradTextFrm"));
    resize(900, 560);
    SetCaption(QStringLiteral("Traducere texte"));

    // The order of these fields is the order of the values AddRow passes to AppendRecord; change
    // both together.
    FCD = std::make_unique<TMemTable>();
    FCD->FieldDefs().Add(FName, ftWideString);
    FCD->FieldDefs().Add(FObj, ftInteger);
    FCD->FieldDefs().Add(FText, ftWideString);
    FCD->FieldDefs().Add(FTrad, ftWideString);
    FCD->FieldDefs().Add(FType, ftInteger);
    FCD->FieldDefs().Add(FTextOrig, ftWideString);
    FCD->FieldDefs().Add(FTradOrig, ftWideString);
    // Rows are kept sorted by Name. The loops that edit while walking change only other fields, so
    // a post never moves the record and Next goes on from the same place.
    FCD->AddIndex(FName, FName);
    FCD->CreateDataSet();
    FCD->SetIndexName(FName);

    AddTransEditStrip(
        this, *this, [this] { return SaveTranslations(); }, [this] { BTradClick(); }, [this] { BGenLexClick(); });

    // Stays without a data set until LoadRows has filled the table.
    DS = new TTavrDBDataSource(this);
    DS->setObjectName(QStringLiteral("DS"));

    Splitter = new QSplitter(Qt::Vertical, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setChildrenCollapsible(false);
    SetControlAlign(Splitter, alClient);
    Grid = new TTavrDBGrid(Splitter);
    AddTransEditMemos<TTavrDBActiveMemo>(Splitter, 150, *this);
    // A widget created with the splitter as parent is already in it; adding both again settles the
    // order, grid at index 0 and memo panel at 1, which the stretch factors and sizes below count
    // on.
    Splitter->addWidget(Grid);
    Splitter->addWidget(PName);
    // Neither the list nor the memos are ever dragged out of use.
    Grid->setMinimumHeight(80);
    PName->setMinimumHeight(60);
    // Extra height goes to the grid; the memo panel keeps its own when the form grows.
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 0);
    Splitter->setSizes({Splitter->height(), PName->height()});
    // The memos and the grid's columns follow the splitter's parts as they
    // are resized, by the form or by a drag.
    const auto fit = [this] { ResizeTransEditParts(PName, Memo, PFenta, Grid); };
    OnEvent(PName, QEvent::Resize, fit);
    OnEvent(Grid, QEvent::Resize, fit);
    // The upper text is for reference only; MemoT edits Trad of the same record through the same
    // data source.
    Memo->SetReadOnly(true);
    Memo->SetDataSource(DS);
    Memo->SetDataField(FText);
    MemoT->SetDataSource(DS);
    MemoT->SetDataField(FTrad);

    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetHasRefreshButton(false);
    Grid->SetDataSource(DS);
    // Autonumbering is no field of the table.
    AddColumn(Grid, QStringLiteral("Autonumbering"), QStringLiteral("NrCrt"), 50)->SetReadOnly(true);
    AddColumn(Grid, FName, QStringLiteral("Nume obiect"), 160)->SetReadOnly(true);
    TTavrDBColumn* type = AddColumn(Grid, FType, QStringLiteral("Tip"), 70);
    type->SetReadOnly(true);
    // Shows the kind's name, not its number.
    type->TranslateValue = true;
    type->SetAlignment(taLeftJustify);
    // Each entry pairs a stored Type number with its shown name, so a row of type 4 reads "Grid".
    // The numbers have to stay in step with the rt constants.
    type->PickList =
        QStringList{QStringLiteral("1==Caption"), QStringLiteral("2==Hint"),     QStringLiteral("3==Text"),
                    QStringLiteral("4==Grid"),    QStringLiteral("5==Picklist"), QStringLiteral("6==Mesaje")};
    AddColumn(Grid, FText, FText, 260)->SetButtonStyle(cbsLookupEdit);
    AddColumn(Grid, FTrad, QStringLiteral("Traducere"), 260);
    Grid->OnEditButtonClick = [this](QObject*) { GridEditButtonClick(); };
}

// Runs the editor modally on Owner. Without an owner it shows an error and returns mrCancel,
// leaving both strings as they were; otherwise both are written back whatever the dialog's result.
int TTavrTradTextFrm::Execute(QWidget* Owner, bool Before, QString& aFPath, QString& aFName)
{
    if (!Owner) {
        TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlZqEditFormNil")), QString(), mtError, 0, TMsgDlgButtons{mbOK},
                       mbOK, 0);
        return mrCancel;
    }
    auto editor = std::make_unique<TTavrTradTextFrm>(Owner);
    // These must be in place before ShowModal, since showing the form loads the rows from
    // FormOwner.
    editor->FormOwner = Owner;
    editor->FNAme = aFName;
    editor->FPath = aFPath;
    editor->Modificat = !Before;
    const int result = editor->ShowModal();
    aFName = editor->FNAme;
    aFPath = editor->FPath;
    return result;
}

// The table is a member and is freed before the base class deletes the child controls and the data
// source. Detaching them here keeps them from reaching a table that is gone.
TTavrTradTextFrm::~TTavrTradTextFrm()
{
    Grid->SetDataSource(nullptr);
    Memo->SetDataSource(nullptr);
    MemoT->SetDataSource(nullptr);
    DS->SetDataSet(nullptr);
}

// The component behind the current row. Null for index 0, which stands for the form itself, and
// for an index outside the list.
QObject* TTavrTradTextFrm::RowObject() const
{
    const int index = FCD->FieldByName(FObj)->AsInteger();
    return index > 0 && index < FObjects.size() ? FObjects[index].data() : nullptr;
}

QObject* TTavrTradTextFrm::RowComponent() const
{
    // Unlike RowObject, turns index 0 into the form, so that the caption row, added without an
    // object, still has a component to ask for its original text.
    return FCD->FieldByName(FObj)->AsInteger() == 0 ? FormOwner.data() : RowObject();
}

bool TTavrTradTextFrm::RowIsItemList() const
{
    // Lists are stored as rtText like plain texts; the name's ending or the radio group behind the
    // row tells them apart. SaveTranslations checks the number of lines only for these.
    return FCD->FieldByName(FType)->AsInteger() == rtText &&
           (FCD->FieldByName(FName)->AsString().endsWith(QLatin1String(".PickList"), Qt::CaseInsensitive) ||
            qobject_cast<TTavrCustomRadioGroup*>(RowObject()));
}

// Adds one row, or none when the name is empty, as there would be no key to store it under, or
// when the text is a skipped one.
void TTavrTradTextFrm::AddRow(const QString& Name, int Type, const QString& Text, QObject* Obj)
{
    if (Name.isEmpty() || IsSkippedText(Text))
        return;
    int index = 0;
    if (Obj) {
        FObjects.append(Obj);
        index = int(FObjects.size()) - 1;
    }
    // The text goes to TextOrig, not to Text: Text, Trad and TradOrig stay null until Fill.
    FCD->AppendRecord({Name, index, QVariant(), QVariant(), Type, Text, QVariant()});
}

void TTavrTradTextFrm::AddComponentRows(QObject* Compon)
{
    // A text built from data is no caption.
    if (IsDataText(Compon))
        return;
    // The first cast that succeeds decides the rows, so a class has to be tested ahead of its own
    // base classes.
    const QString name = Compon->objectName();
    if (auto* text = qobject_cast<TmlText*>(Compon))
        AddRow(name, rtText, text->Text(), text);
    else if (auto* combo = qobject_cast<QComboBox*>(Compon))
        AddRow(name + QStringLiteral(".PickList"), rtText, ComboItems(combo), combo);
    else if (auto* check = qobject_cast<TTavrCustomCheckBox*>(Compon))
        AddRow(name, rtCaption, check->text(), check);
    else if (auto* group = qobject_cast<TTavrCustomRadioGroup*>(Compon))
        AddRow(name, rtText, group->Items().join(QLatin1Char('\n')), group);
    else if (auto* action = qobject_cast<QAction*>(Compon))
        AddRow(name, rtCaption, action->text(), action);
    else if (auto* label = qobject_cast<QLabel*>(Compon))
        AddRow(name, rtCaption, label->text(), label);
    else if (auto* grid = qobject_cast<TTavrDBGrid*>(Compon))
        AddRow(name, rtGrid, name, grid);
    else if (auto* button = qobject_cast<QAbstractButton*>(Compon)) {
        // A button can give two rows under one name, told apart by their type. With the text "OK"
        // and no tooltip, only the caption row is added, since AddRow drops the empty hint.
        auto* nice = qobject_cast<TTavrNiceButton*>(button);
        AddRow(name, rtCaption, nice ? nice->Caption() : button->text(), button);
        AddRow(name, rtHint, button->toolTip(), button);
    } else if (auto* sheet = qobject_cast<TTavrTabSheet*>(Compon)) {
        AddRow(name, rtCaption, sheet->Caption(), sheet);
    } else if (auto* panel = qobject_cast<TPanel*>(Compon); panel && panel->ShowCaption()) {
        // A panel's shown caption is translated by a right click on it: the
        // translator reviews it here with the window's other texts.
        AddRow(name, rtCaption, panel->Caption(), panel);
    }
}

// Fills one column for all rows from the translation file in the given language. It leaves the
// cursor past the last row, so the caller has to place it again.
void TTavrTradTextFrm::Fill(const QString& Column, const QString& Language)
{
    TLanguageScope language(Language);
    TTavrPersistenceTrad::SetPersistencePath(FormaName);
    // A file that cannot be read gives nothing (said once): the editor opens.
    ITavrReader* reader = WindowTextsReader();
    // Declared after the language scope, so the reader is released first and the language scope
    // ends after it.
    const auto release = qScopeGuard([] { TTavrPersistenceTrad::ReleaseReader(); });
    const bool source = Column == FText;
    TField* field = FCD->FieldByName(Column);
    for (FCD->First(); !FCD->Eof(); FCD->Next()) {
        const int type = FCD->FieldByName(FType)->AsInteger();
        QString value;
        if (type == rtGrid || type == rtMesaje) {
            value = source ? PressToTranslate : QString();
        } else {
            const QString name = FCD->FieldByName(FName)->AsString();
            // The field's present content is the default for a missing value; on loading it is
            // still empty. Without a reader that content is kept.
            value = reader ? reader->ReadValue(name, type, field->AsString()) : field->AsString();
            // What the component showed before it was translated, else what it shows.
            if (source && value.isEmpty())
                value = OriginalText(RowComponent(), name, type, FCD->FieldByName(FTextOrig)->AsString());
        }
        FCD->Edit();
        field->SetAsString(value);
        // Remembered so that SaveTranslations can tell which translations were changed.
        if (!source)
            FCD->FieldByName(FTradOrig)->SetAsString(value);
        FCD->Post();
    }
}

void TTavrTradTextFrm::LoadRows()
{
    QObject* owner = FormOwner.data();
    if (!owner)
        return;
    // Needed before Fill, which opens the file by this name; SaveTranslations writes to the same
    // one.
    FormaName = TranslationFileName(owner);
    InitProgress(this, nullptr, nullptr, MLCtrl32()->Text(QStringLiteral("mlPregatescFormaPentruTraducereTexte")),
                 true);
    const auto done = qScopeGuard([] { DoneProgress(); });
    QList<QObject*> components;
    if (ITavrTranslatableForm* form = TranslatableForm(owner)) {
        // A search form reads its caption under its data view's name; a
        // caption set from data (one form for many lists) is none.
        if (!IsDataText(owner))
            AddRow(CaptionKey(owner), rtCaption, form->Caption(), nullptr);
        components = form->Components();
    } else if (const auto* catalogue = qobject_cast<const TmlCatalogue*>(owner)) {
        for (TmlText* text : catalogue->Items())
            components.append(text);
    } else {
        // Any other owner offers its direct children only, not those nested deeper.
        components = owner->children();
    }
    StartProgress(MLCtrl32()->Text(QStringLiteral("mlParcurgereComponente")), 0, int(components.size()) - 1, QString());
    for (QObject* c : components)
        AddComponentRows(c);
    // The main window also lists the message modules, one row each; the edit button opens them in
    // an editor of their own.
    if (qobject_cast<TTavrMainWnd*>(owner) && !owner->objectName().toUpper().startsWith(QLatin1String("ML")))
        for (TmlCatalogue* module : ListedMessageModules())
            AddRow(module->objectName(), rtMesaje, QStringLiteral("Mess"), module);
    // Runs after all rows are collected, because it walks the finished table once per language.
    Fill(FText, QStringLiteral("RO"));
    Fill(FTrad, CurrentLanguage);
    StepProgress(QString());
    FCD->First();
    if (!CurrentName.isEmpty())
        FCD->Locate(FName, CurrentName);
    // Attached only now, so the grid and memos do not follow the cursor through the loading.
    DS->SetDataSet(FCD.get());
    Grid->Config().InitConfig(objectName(), QStringLiteral("0"), QStringLiteral("?"));
}

void TTavrTradTextFrm::DoShow()
{
    TTavrDBEditForm::DoShow();
    // The splitter's bar in the form's colour, as the theme made it.
    SetSplitterBack(Splitter, ControlColor(this));
    // LoadRows appends without emptying the table, so a second show would double the rows.
    if (FLoaded)
        return;
    FLoaded = true;
    LoadRows();
    // The texts as the window's translation left them.
    FitPickLabel(PName, LPick);
    Grid->Groups().ExpandToGridWidth();
    FitColumnsToTitles(Grid);
}

void TTavrTradTextFrm::GridEditButtonClick()
{
    const int type = FCD->FieldByName(FType)->AsInteger();
    QObject* object = RowObject();
    if (type == rtGrid && object) {
        TranslateControl(object);
    } else if (type == rtMesaje && object) {
        // The module becomes the nested editor's FormOwner, so its LoadRows takes the catalogue
        // branch and lists the module's texts. The nested form stores its own translations; its
        // result is not needed here.
        auto nested = std::make_unique<TTavrTradTextFrm>(this);
        nested->FormOwner = object;
        nested->ShowModal();
    } else {
        MemoT->setFocus();
    }
}

void TTavrTradTextFrm::BTradClick()
{
    // Posts the value still being typed, so the walk starts from a complete record.
    PostIfEditing(FCD.get());
    LoadLexiconFor([this](TMemTable& lexicon) {
        FCD->DisableControls();
        const auto enable = qScopeGuard([this] { FCD->EnableControls(); });
        const QString text = QStringLiteral("Text");
        for (FCD->First(); !FCD->Eof(); FCD->Next()) {
            // FindKey places the lexicon on the matching entry, whose text then replaces any
            // translation already in the row. Rows with an empty key or no entry keep theirs.
            const QString key = LexiconKey(FCD->FieldByName(FText)->AsString());
            if (key.isEmpty() || !lexicon.FindKey({key}))
                continue;
            FCD->Edit();
            FCD->FieldByName(FTrad)->SetAsString(lexicon.FieldByName(text)->AsString());
            FCD->Post();
        }
    });
}

void TTavrTradTextFrm::BGenLexClick() { GenerateLexicon(); }

// Works in separate passes: check every list, write the file, then feed the lexicon. A refusal in
// the first pass returns before anything is written.
bool TTavrTradTextFrm::SaveTranslations()
{
    PostIfEditing(FCD.get());
    FCD->DisableControls();
    const auto enable = qScopeGuard([this] { FCD->EnableControls(); });
    // A list translated into another number of lines is refused whole: the
    // translator corrects it and nothing is stored meanwhile.
    for (FCD->First(); !FCD->Eof(); FCD->Next()) {
        // An empty translation passes, as the list is simply untranslated. On a refusal the cursor
        // stays on the row at fault.
        const QString trad = FCD->FieldByName(FTrad)->AsString();
        if (RowIsItemList() && !trad.isEmpty() &&
            !ListTranslationFits(FCD->FieldByName(FName)->AsString(), FCD->FieldByName(FTextOrig)->AsString(), trad))
            return false;
    }
    {
        // The inner block releases the writer before the lexicon and the message module are
        // updated.
        TTavrPersistenceTrad::SetPersistencePath(FormaName);
        const auto release = qScopeGuard([] { TTavrPersistenceTrad::ReleaseWriter(); });
        ITavrWriter* writer = TTavrPersistenceTrad::GetWriter();
        for (FCD->First(); !FCD->Eof(); FCD->Next()) {
            // Empty translations are written too, so clearing one reaches the file.
            const int type = FCD->FieldByName(FType)->AsInteger();
            // Rows of grids and modules open their own editors: they hold no text.
            if (type >= rtCaption && type <= rtText)
                writer->WriteProperty(FCD->FieldByName(FName)->AsString(), type, FCD->FieldByName(FTrad)->AsString());
        }
        writer->Flush();
    }
    // Learned once the file holds them.
    if (CollectLexicon)
        for (FCD->First(); !FCD->Eof(); FCD->Next()) {
            // Only changed texts are passed on: a translation loaded as "Save" and left alone is
            // skipped, one altered to "Store" is written with its source text.
            const int type = FCD->FieldByName(FType)->AsInteger();
            const QString trad = FCD->FieldByName(FTrad)->AsString();
            if (type >= rtCaption && type <= rtText && trad != FCD->FieldByName(FTradOrig)->AsString())
                CollectLexicon->Write(FCD->FieldByName(FText)->AsString(), trad);
        }
    // Only an owner that is no widget and whose file name starts with "ML" is translated again
    // here, after its new texts were flushed.
    QObject* owner = FormOwner.data();
    if (owner && !owner->isWidgetType() && FormaName.toUpper().startsWith(QLatin1String("ML")))
        TranslateMessageModule(owner);
    return true;
}
