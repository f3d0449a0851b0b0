/*
 * Edits the translations of a grid's column titles, title button captions and pick lists in a copy
 * of that grid. On the first show LoadGrid copies the columns of GridOrig and Fill loads two
 * memory tables: FCD, which the grid shows, holds titles or captions, and FCDP holds pick lists,
 * each with the source in row 1 and the translation in row 2. Selecting a cell brings that
 * column's pick list into the memos, and typing goes straight back to FCDP. SaveTranslations
 * checks the lists, writes the file, then updates the original grid. GridOrig must be set before
 * the form is shown.
 */
#include "framework/transedit/TavrTradGrid.h"

#include "framework/controls/TavrActiveMemo.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrPersistent.h"
#include "framework/core/TextLines.h"
#include "framework/data/TavrDBUtils.h"
#include "framework/forms/TavrDBSearchBaseForm.h"
#include "framework/grid/TavrDBColumnTitleCtrl.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/search/TavrDBDataSource.h"
#include "framework/transedit/TransEditNames.h"
#include "framework/transedit/TransEditParts.h"
#include "framework/translation/MultilangUpdate.h"
#include "framework/translation/TavrLanguage.h"
#include "framework/translation/TavrLexicon.h"
#include "framework/translation/TavrPersistenceTrad.h"
#include "framework/translation/TranslatedTexts.h"
#include "platform/GuardedConnect.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScopeGuard>

namespace {
// One line per entry, so a whole pick list fits in one cell and one memo; TextToLines splits it
// again on saving.
QString Joined(const QStringList& Lines) { return Lines.join(QLatin1Char('\n')); }

// The texts of a translated column.
QString TitleKey(const QString& Grid, const QString& Field) { return Grid + QStringLiteral(".Title.") + Field; }
// A column whose title button is active is loaded from this key instead of its title key.
QString ButtonKey(const QString& Grid, const QString& Field) { return Grid + QStringLiteral(".Button.") + Field; }
QString PickListKey(const QString& Grid, const QString& Field) { return Grid + QStringLiteral(".PickList.") + Field; }
} // namespace

TFrmTradGrid::TFrmTradGrid(QWidget* AOwner) : TTavrDBEditForm(AOwner)
{
    setObjectName(QStringLiteral("FrmTradGrid"));
    resize(800, 340);
    SetCaption(QStringLiteral("Grid translate"));

    AddTransEditStrip(
        this, *this, [this] { return SaveTranslations(); }, [this] { BTradClick(); }, [this] { BGenLexClick(); });

    DSTrad = new TTavrDBDataSource(this);
    DSTrad->setObjectName(QStringLiteral("DSTrad"));

    AddTransEditMemos<TTavrActiveMemo>(this, 130, *this);
    // The translated list follows the typing, so nothing typed is lost
    // whichever way the memo is left.
    ConnectGuarded(MemoT, &QPlainTextEdit::textChanged, this, [this] {
        // LastField is empty while GridSelectCell fills the memos, so a text being loaded is not
        // taken for typing.
        if (!LastField.isEmpty() && FCDP && FCDP->FindField(LastField))
            SetCell(*FCDP, 2, LastField, MemoT->Text());
    });

    Grid = new TTavrDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    // A copy of the translated grid's columns: its titles are that grid's
    // texts, never texts of this window.
    MarkDataText(Grid);
    SetControlAlign(Grid, alClient);
    Grid->SetHasRefreshButton(false);
    Grid->OnSelectCell = [this](QObject*, int col, int row, bool&) { GridSelectCell(col, row); };
    // The loading waits for the show because the constructor is given no grid to translate.
    OnShow = [this] { TavrTitleFormShow(); };
}

// FCD is destroyed with this class's members, but DSTrad, a child object, only later by the base
// class. Without this line the data source would still point to a table already gone.
TFrmTradGrid::~TFrmTradGrid() { DSTrad->SetDataSet(nullptr); }

// Fields are named by position, column 3 being "C3", so original columns that share a field name
// still get fields of their own. One name serves FCD, FCDP and the copied grid's columns, which
// lets a name taken from the grid find its pick list in FCDP.
QString TFrmTradGrid::ColumnName(int Index) { return QStringLiteral("C%1").arg(Index); }

int TFrmTradGrid::Execute(bool, QString&, QString&) { return 0; }

// Index counts the same way in GridOrig's columns and in FFields. Selector and autonumbering
// columns carry no text to translate: they are read-only in the copy and passed over when loading,
// looking up and saving. GridOrig must not be null here.
bool TFrmTradGrid::IsTranslated(int Index) const
{
    const TTavrDBColumn* column = GridOrig->Column(Index);
    return !column->IsSelector && FFields[Index].toUpper() != QLatin1String("AUTONUMBERING");
}

QString TFrmTradGrid::Cell(TMemTable& Table, int Row, const QString& Column) const
{
    // Rows count from 1. The table stays on the row that was read, unlike after SetCell, so a
    // caller that reads from FCD moves the record the grid stands on.
    Table.SetRecNo(Row);
    return Table.FieldByName(Column)->AsString();
}

void TFrmTradGrid::SetCell(TMemTable& Table, int Row, const QString& Column, const QString& Value)
{
    // The record the table stood on is restored after the post, so a write from the memo or from a
    // loop does not move the current row.
    const int at = Table.RecNo();
    Table.SetRecNo(Row);
    Table.Edit();
    Table.FieldByName(Column)->SetAsString(Value);
    Table.Post();
    Table.SetRecNo(at);
}

// Loads one row of both tables in the given language. The row must already exist, and Row decides
// the fallback text: 1 is the source, 2 the translation.
void TFrmTradGrid::Fill(int Row, const QString& Language)
{
    // The language holds until the method returns. Locals go in reverse order, so the reader is
    // released before the former language comes back.
    TLanguageScope language(Language);
    TTavrPersistenceTrad::SetPersistencePath(FormaName);
    // A file that cannot be read gives nothing (said once): the editor opens.
    ITavrReader* reader = WindowTextsReader();
    const auto release = qScopeGuard([] { TTavrPersistenceTrad::ReleaseReader(); });
    // The source row falls back on what the grid showed before it was
    // translated, the translation row on what it shows.
    const auto read = [this, reader, Row](const QString& Key, int Kind, const QString& Shown) {
        const QString shown = Row == 1 ? OriginalText(GridOrig.data(), Key, Kind, Shown) : Shown;
        return reader ? reader->ReadValue(Key, Kind, shown) : shown;
    };
    for (int i = 0; i < FFields.size(); ++i) {
        if (!IsTranslated(i))
            continue;
        const TTavrDBColumn* column = GridOrig->Column(i);
        const QString field = FFields[i];
        const QString name = ColumnName(i);
        const TTavrDBColumnTitleCtrlProps* button = column->Title()->ButtonProps();
        // An active title button takes the place of the title: its caption is read under the
        // button key and goes into the same cell the title would have used.
        const QString title = button->Active() ? read(ButtonKey(GridOrigName, field), 1, button->Caption())
                                               : read(TitleKey(GridOrigName, field), 1, column->Title()->Caption());
        SetCell(*FCD, Row, name, title);
        // Rows 3 and 4 of FCDP keep the title and the pick list as loaded. SaveTranslations
        // compares row 2 with them to tell which texts were changed.
        if (Row == 2)
            SetCell(*FCDP, 3, name, title);
        if (column->TranslateValue) {
            const QString pick = read(PickListKey(GridOrigName, field), 3, Joined(column->PickList));
            SetCell(*FCDP, Row, name, pick);
            if (Row == 2)
                SetCell(*FCDP, 4, name, pick);
        }
    }
}

// Must run only once, since FFields is appended to and a second run would put its indexes out of
// step with the columns. When GridOrig is null it leaves FCD and FCDP null, which the other
// methods test for.
void TFrmTradGrid::LoadGrid()
{
    TTavrDBGrid* orig = GridOrig.data();
    if (!orig)
        return;
    QObject* owner = ComponentOwner(orig);
    if (TranslatableForm(owner)) {
        // A search form's grid is keyed by its data view, in its module's file.
        FormaName = TranslationFileName(owner);
        // This name is the first part of every key: a grid "GridA" with field "COD" gives
        // "GridA.Title.COD".
        GridOrigName = qobject_cast<TTavrDBSearchBaseForm*>(owner) ? CaptionKey(owner) : orig->objectName();
    } else {
        FormaName = owner ? owner->objectName() : QString();
        // Here the keys start with the dot, as in ".Title.COD"; the owner's name in FormaName
        // alone tells such grids apart.
        GridOrigName.clear();
    }
    FCD = std::make_unique<TMemTable>();
    FCDP = std::make_unique<TMemTable>();
    for (int i = 0; i < orig->Columns().Count(); ++i) {
        FFields << orig->Column(i)->FieldName();
        FCD->FieldDefs().Add(ColumnName(i), ftWideString);
        FCDP->FieldDefs().Add(ColumnName(i), ftWideString);
    }
    FCD->CreateDataSet();
    FCDP->CreateDataSet();
    for (int i = 0; i < orig->Columns().Count(); ++i) {
        const TTavrDBColumn* from = orig->Column(i);
        auto* to = static_cast<TTavrDBColumn*>(Grid->Columns().Add());
        to->SetFieldName(ColumnName(i));
        to->Sortable = from->Sortable;
        to->SetHidden(from->Hidden());
        to->IsSelector = from->IsSelector;
        to->SetCanSelect(from->CanSelect());
        to->IsSecondary = from->IsSecondary;
        to->IsTertiary = from->IsTertiary;
        to->DynamicWidth = from->DynamicWidth;
        to->InvisibleWidth = from->InvisibleWidth;
        to->SetWidth(from->Width());
        // A column with color 0 takes the color of the original grid, not that of this window's
        // grid.
        to->SetColor(from->Color() == 0 ? orig->Color() : from->Color());
        to->SetVisible(from->Visible());
        to->OldVisible = from->OldVisible;
        to->Title()->SetCaption(from->Title()->Caption());
        to->Title()->Color = from->Title()->Color;
        to->Title()->SetButtonProps(*from->Title()->ButtonProps());
        // Plain texts: no lookup, no value pairs, no typed filter.
        to->SetButtonStyle(cbsNone);
        to->TranslateValue = false;
        to->DataType = 0;
        to->IsAutonumbering = from->IsAutonumbering;
        to->SetReadOnly(!IsTranslated(i));
    }
    DSTrad->SetDataSet(FCD.get());
    Grid->SetDataSource(DSTrad);
    Grid->InitForLoaded();
    Grid->Groups().ResetVisibleColls();
    // The window takes the width of the original grid plus its own frame before the columns are
    // expanded, so they are fitted to the room they have in the original.
    resize(2 * FrameWidth() + orig->width(), height());
    FitPickLabel(PName, LPick);
    Grid->Groups().ExpandToGridWidth();
    FitColumnsToTitles(Grid);
    // SetCell edits existing records only, so the rows are added before Fill: two in FCD, four in
    // FCDP.
    for (int r = 0; r < 2; ++r)
        FCD->AppendRecord({});
    for (int r = 0; r < 4; ++r)
        FCDP->AppendRecord({});
    Fill(1, QStringLiteral("RO"));
    Fill(2, CurrentLanguage);
    Grid->setFocus();
    FCD->First();
}

void TFrmTradGrid::TavrTitleFormShow()
{
    // The form can be shown more than once. Loading again would replace translations typed but not
    // yet saved.
    if (FLoaded)
        return;
    FLoaded = true;
    LoadGrid();
}

void TFrmTradGrid::resizeEvent(QResizeEvent* Event)
{
    TTavrDBEditForm::resizeEvent(Event);
    ResizeTransEditParts(PName, Memo, PFenta, Grid);
}

void TFrmTradGrid::GridSelectCell(int DataCol, int Row)
{
    // Cleared before the memos change and set again only after both are filled. Filling MemoT
    // fires its textChanged handler, which writes to the column in LastField: going from C1 to C2
    // with "C1" still there would store the pick list of C2 in C1.
    LastField.clear();
    if (!FCD || !FCD->Active() || FCD->RecordCount() == 0 || Row > 2 || DataCol < 0 ||
        DataCol >= Grid->Columns().Count())
        return;
    const QString name = Grid->Column(DataCol)->FieldName();
    if (name.isEmpty() || !FCDP->FindField(name))
        return;
    Memo->SetText(Cell(*FCDP, 1, name));
    MemoT->SetText(Cell(*FCDP, 2, name));
    LastField = name;
}

// Replaces the translations the lexicon knows, even ones already typed, and leaves the others as
// they are. Nothing reaches the file until the texts are saved.
void TFrmTradGrid::BTradClick()
{
    if (!FCD)
        return;
    // A cell still being edited is posted first, because the reads below move FCD to other rows.
    PostIfEditing(FCD.get());
    LoadLexiconFor([this](TMemTable& lexicon) {
        // Each read and write moves the record of the table on screen, so the grid is held still
        // meanwhile. The guard enables it again even when a lookup raises an error.
        FCD->DisableControls();
        const auto enable = qScopeGuard([this] { FCD->EnableControls(); });
        const auto translate = [&lexicon](const QString& text, QString& translation) {
            const QString key = LexiconKey(text);
            if (key.isEmpty() || !lexicon.FindKey({key}))
                return false;
            translation = lexicon.FieldByName(QStringLiteral("Text"))->AsString();
            return true;
        };
        for (int i = 0; i < FFields.size(); ++i) {
            if (!IsTranslated(i))
                continue;
            const QString name = ColumnName(i);
            QString translation;
            if (translate(Cell(*FCD, 1, name), translation))
                SetCell(*FCD, 2, name, translation);
            // The pick list is looked up as one text with all its lines, the same form in which
            // SaveTranslations passes it to CollectLexicon.
            if (translate(Cell(*FCDP, 1, name), translation))
                SetCell(*FCDP, 2, name, translation);
        }
    });
    // FCDP was changed behind the memo. Left with its old text, the memo would write that back
    // over the lexicon's translation at the next key typed.
    if (!LastField.isEmpty())
        MemoT->SetText(Cell(*FCDP, 2, LastField));
    Grid->setFocus();
    FCD->First();
}

void TFrmTradGrid::BGenLexClick() { GenerateLexicon(); }

// Works in three passes: check every pick list, write the file, then change the original grid. A
// refused list returns false before anything is written, and an error while writing leaves the
// grid as it was. With no grid or no tables there is nothing to save, which counts as success.
bool TFrmTradGrid::SaveTranslations()
{
    TTavrDBGrid* orig = GridOrig.data();
    if (!orig || !FCD)
        return true;
    PostIfEditing(FCD.get());
    // A pick list translated into another number of lines is refused whole.
    for (int i = 0; i < FFields.size(); ++i)
        if (IsTranslated(i) && orig->Column(i)->TranslateValue) {
            const QString pick = Cell(*FCDP, 2, ColumnName(i));
            // An empty pick list skips the check: it means no translation, not a list with too few
            // lines.
            if (!pick.isEmpty() && !ListTranslationFits(PickListKey(GridOrigName, FFields[i]),
                                                        Joined(orig->Column(i)->PickList), pick))
                return false;
        }
    {
        TTavrPersistenceTrad::SetPersistencePath(FormaName);
        // The writer is released at the end of this block, also when a write raises an error, and
        // so before the grid is touched.
        const auto release = qScopeGuard([] { TTavrPersistenceTrad::ReleaseWriter(); });
        ITavrWriter* writer = TTavrPersistenceTrad::GetWriter();
        for (int i = 0; i < FFields.size(); ++i) {
            if (!IsTranslated(i))
                continue;
            const QString field = FFields[i];
            const QString name = ColumnName(i);
            // An empty translation is not stored, so the grid keeps its text.
            if (orig->Column(i)->Title()->ButtonProps()->Active())
                writer->WriteProperty(ButtonKey(GridOrigName, field), 1, Cell(*FCD, 2, name));
            // Written for button columns too, from the same cell, so both keys hold one text and
            // loading finds it whether or not the button is active.
            writer->WriteProperty(TitleKey(GridOrigName, field), 1, Cell(*FCD, 2, name));
            if (orig->Column(i)->TranslateValue)
                writer->WriteProperty(PickListKey(GridOrigName, field), 3, Cell(*FCDP, 2, name));
        }
        writer->Flush();
    }
    // Shown and learned once the file holds them.
    for (int i = 0; i < FFields.size(); ++i) {
        if (!IsTranslated(i))
            continue;
        TTavrDBColumn* column = orig->Column(i);
        const QString name = ColumnName(i);
        const QString translation = Cell(*FCD, 2, name);
        if (!translation.isEmpty()) {
            if (column->Title()->ButtonProps()->Active())
                column->Title()->ButtonProps()->SetCaption(translation);
            column->Title()->SetCaption(translation);
        }
        // Only a text that differs from the one loaded is learned. If "Code" was loaded and is
        // still there, nothing is written; if it became "Item code", the source text is written
        // with it. A null CollectLexicon means nothing is collected.
        if (CollectLexicon && translation != Cell(*FCDP, 3, name))
            CollectLexicon->Write(Cell(*FCD, 1, name), translation);
        if (column->TranslateValue) {
            // An empty cell leaves the column's list alone. Any other text passed the line check
            // above before it replaces the list.
            const QString pick = Cell(*FCDP, 2, name);
            if (!pick.isEmpty())
                column->PickList = TextToLines(pick);
            if (CollectLexicon && pick != Cell(*FCDP, 4, name))
                CollectLexicon->Write(Cell(*FCDP, 1, name), pick);
        }
    }
    orig->update();
    // Its titles are part of what it asks of the window's layout: the
    // window gives a longer title its room at once, not at the next start.
    orig->updateGeometry();
    return true;
}
