/*
 * Lets a user edit a stored action board as a grid and writes the result back to the same file.
 * Execute hands the form the file name and the board before showing it, and DoShow then fills CD
 * from the file. Edits stay in CD until OK, whose modal result 1 makes Execute save, or until the
 * apply button saves and has the board reload at once. Posts and deletes raise Modificat, which
 * closeEvent reads to decide whether to ask, and moving between rows selects the matching tile on
 * the board.
 */
#include "framework/designer/TavrABOEdit.h"

#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/designer/TavrABO.h"
#include "framework/forms/TavrStripButtons.h"
#include "framework/grid/SelColor.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/grid/TavrDBGridFilter.h"
#include "framework/grid/TavrStringGrid.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"
#include "platform/GuardedConnect.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <memory>

namespace {
// Positions of the fields the edit button acts on, in the board record.
constexpr int ColorField = 5, FontColorField = 12, Is3DField = 13, TxtShadowField = 15;
} // namespace

TTavrABOEditFrm::TTavrABOEditFrm(QWidget* AOwner) : TTavrDBEditForm(AOwner)
{
    setObjectName(QStringLiteral("TavrABOEditFrm"));
    SetCaption(QStringLiteral("Colectia de obiecte RozodeVuzov"));
    Tag = -999999;
    KeyPreview = true;
    setFont(QFont(QStringLiteral("Segoe UI")));
    resize(900, 480);
    CD = new TMemTable(this);
    CD->setObjectName(QStringLiteral("CD"));
    DataSource1 = new TDataSource(this);
    DataSource1->SetDataSet(CD);
    TPanel* strip = MakeStripPanel(this, "PButoane", alTop, 44);
    BClose = StripButton(strip, "BClose", mkXRosu, QStringLiteral("Renunt"), QStringLiteral("Renunt"), alRight, 90);
    // Result 2 differs from the 1 that Execute saves on, so leaving this way writes nothing.
    BClose->SetModalResult(2);
    CancelButton = BClose;
    BOk = StripButton(strip, "BOk", mkOK, QStringLiteral("OK"), QStringLiteral("OK"), alRight, 80);
    ConnectGuarded(BOk, &QAbstractButton::clicked, this, [this] { BOkClick(); });
    BApply = StripButton(strip, "BApply", mkSave_Green, QStringLiteral("Salveaza"), QStringLiteral("Aplica modificari"),
                         alRight, 100);
    ConnectGuarded(BApply, &QAbstractButton::clicked, this, [this] { BApplyClick(); });
    BDel = StripButton(strip, "BDel", mkDelete_Red, QStringLiteral("Del"), QStringLiteral("Del"), alLeft, 70);
    ConnectGuarded(BDel, &QAbstractButton::clicked, this, [this] { BDelClick(); });
    GFilter = new TTavrStringGrid(this);
    GFilter->setObjectName(QStringLiteral("GFilter"));
    GFilter->SetFixedCols(1);
    SetControlAlign(GFilter, alTop);
    Grid = new TTavrDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->AutoAppendOnMove = true;
    SetControlAlign(Grid, alClient);
    GFilter->SetDefaultRowHeight(Grid->DefaultRowHeight());
    GFilter->setFixedHeight(Grid->DefaultRowHeight() + 2 * GFilter->frameWidth());
    Grid->FilterRow().SetFilterGrid(GFilter);
    Grid->OnEditButtonClick = [this](QObject*) { GridEditButtonClick(); };
    // Colour fields show their colour as a plain swatch.
    Grid->OnDrawACell = [](QObject*, QPainter& canvas, const QRect& rect, int, TColumn* column, TGridDrawState,
                           bool& painted) {
        TField* f = column ? column->Field() : nullptr;
        // Matching on the name covers both Color and FONTCOLOR. Other fields return with painted
        // untouched, and a null colour shows as white.
        if (!f || !f->FieldName().toUpper().contains(QLatin1String("COLOR")))
            return;
        canvas.fillRect(rect, ToQColor(f->IsNull() ? clWhite : TColor(f->AsInteger())));
        painted = true;
    };
    // Both handlers are in place before any data is loaded, which is why DoShow clears Modificat
    // after loading.
    CD->AfterPost = [this](TDataSet*) { Modificat = true; };
    CD->AfterDelete = [this](TDataSet*) { Modificat = true; };
}

TTavrABOEditFrm::~TTavrABOEditFrm() = default;

int TTavrABOEditFrm::Execute(TABO_Obj* aABO, const QString& aFName)
{
    if (!QFileInfo::exists(aFName))
        return 0;
    const auto owned = std::make_unique<TTavrABOEditFrm>(nullptr);
    TTavrABOEditFrm* form = owned.get();
    form->FNAme = aFName;
    form->ABO = aABO;
    const int result = form->ShowModal();
    // CD belongs to the form, so the save has to come before owned goes out of scope. Only result
    // 1 writes here; what the apply button wrote earlier stays in the file whatever the result.
    if (result == 1)
        form->CD->SaveToFile(aFName);
    return result;
}

void TTavrABOEditFrm::DoShow()
{
    TTavrDBEditForm::DoShow();
    // A second show must not read the file again, as that would replace the edits held in CD.
    if (FLoaded)
        return;
    FLoaded = true;
    CD->LoadFromFile(FNAme);
    Grid->SetDataSource(DataSource1);
    Grid->Config().InitConfig(objectName(), QStringLiteral("0"), QStringLiteral("?"));
    // Texts of 150 characters would take the whole width each; every title
    // stays whole, measured in the font titles are drawn in.
    const QFontMetrics titles(Grid->TitleFont);
    for (int i = 0; i < Grid->Columns().Count(); ++i) {
        // A 60-pixel title over a 900-pixel column gives max(74, 130) = 130, while a 150-pixel
        // title gives 164. The 14 is room beside the text.
        const int title = titles.horizontalAdvance(Grid->Column(i)->Title()->Caption()) + 14;
        Grid->Column(i)->SetWidth(std::max(title, std::min(Grid->Column(i)->Width(), 130)));
        // The column number is compared with field positions, so this relies on column i showing
        // field i of the board record.
        if (i == ColorField || i == FontColorField || i == Is3DField || i == TxtShadowField)
            Grid->Column(i)->SetButtonStyle(cbsLookupEdit);
    }
    Grid->FilterRow().ResizeFilterColumns();
    Grid->SetMultiSelectField(0);
    Modificat = false;
    // Hooked up last, so that loading and laying out the grid do not change the selection on the
    // board.
    CD->AfterScroll = [this](TDataSet*) { SelectRowTile(); };
}

void TTavrABOEditFrm::resizeEvent(QResizeEvent* Event)
{
    TTavrDBEditForm::resizeEvent(Event);
    // Columns spread over a wider grid; they are never squeezed below their
    // titles (the grid scrolls instead).
    int total = 0;
    for (int i = 0; i < Grid->Columns().Count(); ++i)
        total += Grid->Column(i)->Width();
    if (total < Grid->viewport()->width())
        Grid->Groups().ExpandToGridWidth();
    // The filter row follows the columns' widths.
    Grid->FilterRow().ResizeFilterColumns();
}

void TTavrABOEditFrm::GridEditButtonClick()
{
    TField* field = Grid->SelectedField();
    if (!field)
        return;
    // The position in the record decides the action, so the constants above must follow the field
    // order of the board table. Fields other than these four are left alone.
    const int at = CD->Fields().IndexOf(field);
    int value = 0;
    // Flags are flipped by (value + 1) % 2: 0 becomes 1 and 1 becomes 0.
    if (at == ColorField || at == FontColorField)
        value = int(SelectColor(TColor(field->AsInteger())));
    else if (at == Is3DField || at == TxtShadowField)
        value = (field->AsInteger() + 1) % 2;
    else
        return;
    // A row already being edited or inserted keeps its pending values, and they are posted
    // together with the new one.
    if (CD->State() != dsEdit && CD->State() != dsInsert)
        CD->Edit();
    field->SetAsInteger(value);
    CD->Post();
}

void TTavrABOEditFrm::SelectRowTile()
{
    if (!ABO || CD->RecordCount() == 0)
        return;
    if (TTavrGraph* current = ABO->LastIcon())
        current->SetSelectat(false);
    // Field 0 is IndexLocal, the number that links a row to its tile; the position in the grid or
    // in IconsColl plays no part.
    const int index = CD->Fields()[0]->AsInteger();
    for (TTavrGraph* tile : ABO->IconsColl) {
        ABO->SetLastIcon(tile);
        if (tile->IndexLocal == index) {
            tile->SetSelectat(true);
            tile->update();
            break;
        }
    }
}

void TTavrABOEditFrm::BOkClick()
{
    // No row stays hidden by a filter when the table is saved.
    Grid->FilterRow().CalcelAllFilters();
    // Result 1 also lets closeEvent pass without its question.
    SetModalResult(1);
}

void TTavrABOEditFrm::BApplyClick()
{
    // The file must be written first because LoadIcons rebuilds the tiles from it. The form stays
    // open for further edits.
    CD->SaveToFile(FNAme);
    if (ABO)
        ABO->LoadIcons(aboLocal, FNAme, true);
}

void TTavrABOEditFrm::BDelClick()
{
    if (CD->RecordCount() > 0)
        CD->Delete();
}

void TTavrABOEditFrm::closeEvent(QCloseEvent* Event)
{
    // Asked only when something was posted or deleted and the form is not closing through OK. Any
    // answer but yes keeps the form open with its edits.
    if (Modificat && ModalResult() != 1 &&
        TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlObiectulAFostModificatRenuntiLaModificari")), QString(),
                       mtConfirmation, 0, mbYesNo, mbNo, 0) != mrYes) {
        Event->ignore();
        return;
    }
    TTavrDBEditForm::closeEvent(Event);
}
