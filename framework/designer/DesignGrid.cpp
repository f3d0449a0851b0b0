// The designed grid: its creator, its columns built from its data source,
// and its data source, finishing steps and detail slot as a design row
// gives them.
#include "framework/designer/DesignTool.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrFormDesign.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBColumnTitleCtrl.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/search/TavrDBDataConnection.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "platform/ControlColors.h"
#include "platform/FormatSettings.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace {
// Only these two integer types match. Other integer types fall through to the left-aligned text
// branch in CreateGridColums.
bool IsNumberField(TFieldType t) { return t == ftSmallint || t == ftInteger; }
bool IsFloatField(TFieldType t) { return t == ftFloat || t == ftFMTBcd; }
bool IsDateField(TFieldType t) { return t == ftDate || t == ftTime || t == ftDateTime; }
} // namespace

TTavrDBGrid* TDesignCreators::NewTTavrDBGrid(QWidget* D2, const QString& Name)
{
    auto* g = new TTavrDBGrid(SourceFrm);
    Place(g, GetParentCtrl(D2), 100);
    g->resize(400, 100);
    WireMouse(g);
    // An empty Name gets a unique one built from the grid's own design prefix, so the name can
    // only be chosen once the grid exists.
    g->setObjectName(!Name.isEmpty() ? Name : UniqueName(g->Design.Prefix));
    SetControlParentColor(g, true);
    SetControlParentFont(g, true);
    g->FilterRow().UseFilter = false;
    g->SetHasRefreshButton(false);
    g->GridWorkingMods = TTavrDBGridWorkingModifiers();
    // The grid stays read-only until CreateGridColums turns this off again.
    g->SetReadOnly(true);
    // Announced last, when the grid is already placed, named and set up.
    Announce(g, dtDBGrid);
    return g;
}

QWidget* TDesignCreators::NewGridWidget(QWidget* D2, const QString& Name) { return NewTTavrDBGrid(D2, Name); }

bool IsDesignGrid(const QWidget* Control) { return qobject_cast<const TTavrDBGrid*>(Control); }

// Builds a second grid that shares the source grid's data source but gets no columns, name or
// mouse wiring here. Returns null when Source is null or not a TTavrDBGrid.
QWidget* NewGridMirror(QWidget* Source, QWidget* Owner)
{
    auto* s = qobject_cast<TTavrDBGrid*>(Source);
    if (!s)
        return nullptr;
    auto* g = new TTavrDBGrid(Owner);
    g->FilterRow().UseFilter = false;
    g->SetHasRefreshButton(false);
    g->SetDataSource(s->DataSource());
    g->SetReadOnly(true);
    return g;
}

// Adds the columns in a fixed order: the row number, one per field definition from the third on,
// then the selector. Existing columns are not cleared here, so a second call adds another set.
void TDesignCreators::CreateGridColums(TTavrDBGrid* FGrid)
{
    // Runs before this method adds a column or sets an option, so what it sets for the options or
    // read-only state is overwritten below.
    CallGridColumnsHook(FGrid);
    FGrid->SetReadOnly(false);
    FGrid->SetOptions(dgTitles | dgIndicator | dgColLines | dgRowLines | dgTabs | dgRowSelect | dgAlwaysShowSelection |
                      dgConfirmDelete);
    auto* number = static_cast<TTavrDBColumn*>(FGrid->Columns().Add());
    number->SetFieldName(QStringLiteral("Autonumbering"));
    number->Title()->SetCaption(QStringLiteral("#"));
    number->Title()->Alignment = taCenter;
    number->SetAlignment(taCenter);
    number->IsAutonumbering = true;
    number->SetReadOnly(true);
    number->SetWidth(14);
    number->InvisibleWidth = 14;
    number->SetVisible(true);
    number->OldVisible = true;
    number->DynamicWidth = false;
    number->DataType = 0;

    TDataSource* source = FGrid->DataSource();
    TDataSet* data = source ? source->DataSet() : nullptr;
    // Without a data set the grid gets just the number column, but the configuration and state
    // source at the end are still set.
    if (data) {
        const TFieldDefs& defs = data->FieldDefs();
        // The first two field definitions get no column: with five definitions, indexes 2, 3 and 4
        // do. With two or fewer the loop adds nothing.
        for (int i = 2; i < defs.Count(); ++i) {
            auto* c = static_cast<TTavrDBColumn*>(FGrid->Columns().Add());
            const QString name = defs[i].Name;
            c->SetFieldName(name);
            c->Title()->SetCaption(name);
            c->Title()->Alignment = taCenter;
            c->SetReadOnly(false);
            c->SetWidth(50);
            c->InvisibleWidth = 50;
            c->OldVisible = true;
            // May be null when the data set has a definition but no such field. Alignment and
            // DataType come from the definition and are set anyway; only the display format, valid
            // characters or mask are skipped.
            TField* field = data->FindField(name);
            const TFieldType type = defs[i].DataType;
            if (IsNumberField(type)) {
                c->SetAlignment(taRightJustify);
                c->DataType = 1;
                if (field)
                    field->SetDisplayFormat(QStringLiteral("###0"));
            } else if (IsFloatField(type)) {
                c->SetAlignment(taRightJustify);
                c->DataType = 1;
                if (field) {
                    // Groups thousands and shows up to three decimals, without trailing zeros:
                    // 1234.5 keeps one decimal and 2 shows none.
                    field->SetDisplayFormat(QStringLiteral("#,##0.###"));
                    // No exponent: signs, digits and the decimal separator.
                    field->ValidChars = QStringLiteral("+-0123456789") + FormatSettings().DecimalSeparator;
                }
            } else if (IsDateField(type)) {
                c->SetAlignment(taCenter);
                c->DataType = 2;
                if (field)
                    field->SetEditMask(QStringLiteral("99.99.9999"));
            } else {
                c->SetAlignment(taLeftJustify);
            }
            TTavrDBColumn* created = c;
            // Called after the column's defaults are set, so the hook sees them and can replace
            // them.
            CallColumnCreatedHook(source, created);
        }
        auto* sel = static_cast<TTavrDBColumn*>(FGrid->Columns().Add());
        sel->SetFieldName(QStringLiteral("Selectie"));
        sel->SetAlignment(taCenter);
        sel->SetReadOnly(true);
        sel->SetWidth(14);
        sel->InvisibleWidth = 14;
        sel->SetVisible(true);
        sel->IsSelector = true;
        sel->SetColBold(0);
        sel->SetTitluBold(0);
        sel->TranslateValue = false;
        sel->SetHidden(false);
        sel->UseZebraColor = false;
        sel->IsSecondary = false;
        sel->IsTertiary = false;
        sel->DynamicWidth = false;
        sel->Lockable = false;
        sel->LockableCheck = false;
        sel->LookupStyle = lcsView;
        sel->Separator = QStringLiteral(";");
        sel->DataType = 0;
        sel->OldVisible = true;
        sel->SetCanSelect(true);
        // Filled as a local value and handed to the title in one call, after the last property is
        // set.
        TTavrDBColumnTitleCtrlProps button;
        button.SetAlign(alRight);
        button.SetAlignment(taRightJustify);
        button.SetLeft(0);
        button.SetTop(0);
        button.SetWidth(14);
        button.SetHeight(10);
        button.SetCtrlType(ctctButton);
        button.SetEnabled(true);
        button.SetShowHint(true);
        button.SetHint(QStringLiteral("Coloane#SECUNDARE#<F3>"));
        button.SetActive(true);
        sel->Title()->SetButtonProps(button);
        // Searches for the selector instead of assuming the last index, since the hooks can touch
        // the columns too. With five definitions and no other changes, the number is column 0, the
        // fields are 1 to 3 and the separator becomes column 4. The first match wins.
        for (int i = 0; i < FGrid->Columns().Count(); ++i)
            if (FGrid->Column(i)->IsSelector) {
                FGrid->Groups().SeparatorMode = smsPrincipale;
                FGrid->Groups().SetSeparatorColumn(i);
                break;
            }
    }
    // Without a source form the configuration starts with an empty save name, and no state source
    // is set.
    FGrid->Config().InitRunTimeConfig(SourceFrm ? SourceFrm->SaveName : QString(), QStringLiteral("?"),
                                      QStringLiteral("?"));
    if (SourceFrm)
        FGrid->SetStateDataSource(SourceFrm->MainSource);
}

void TDesignTool::CreateGridColums(QWidget* Grid)
{
    if (auto* g = qobject_cast<TTavrDBGrid*>(Grid))
        TDesignCreators::CreateGridColums(g);
}

// Works in two directions. Loading turns the stored name of row j into a data source and gives it
// to the grid; capturing starts from the grid's current source and passes its object name on. Both
// leave the result in XDatasource.
void TDesignTool::HandleGridDataSource(QWidget* X, int j)
{
    auto* grid = qobject_cast<TTavrDBGrid*>(X);
    if (!grid)
        return;
    // Read in both modes: capturing writes "?" and so appends on moving.
    const QString stored = XAsString(QStringLiteral("?"), j);
    // The comparison ignores case, so only this one source name, however it is written, turns
    // appending off.
    grid->AutoAppendOnMove = stored.toUpper() != QLatin1String("DSEXTDETAIL");
    if (isLoadingFromDisk) {
        XDatasource = ExtDatasource(j, stored);
        grid->SetDataSource(XDatasource);
    } else if (TDataSource* current = grid->DataSource()) {
        XDatasource = ExtDatasource(j, XAsString(current->objectName(), j));
    }
}

void TDesignTool::FinishGrid(QWidget* X)
{
    // Reads the source from the grid itself, so it must already be assigned, as
    // HandleGridDataSource does when loading.
    if (auto* grid = qobject_cast<TTavrDBGrid*>(X); grid && IsCustom && isLoadingFromDisk)
        SetUsedGridFields(grid->DataSource());
}

// Ties a custom grid to its detail slot on the source form and moves that detail's panel beside
// it. Other kinds, or a missing form, change nothing.
void TDesignTool::AfterPost(int Kind, QWidget* X)
{
    auto* grid = Kind == dtDBGrid && IsCustom ? qobject_cast<TTavrDBGrid*>(X) : nullptr;
    if (!grid || !SourceFrm)
        return;
    // One panel anywhere among the slots is enough to go on; if there is none, the grid is not
    // registered either.
    bool panels = false;
    for (const auto& p : SourceFrm->PanelAddDel)
        panels = panels || p;
    int n = -1;
    // Only the three details have a panel and a grid slot.
    if (!panels || !IndexOfDSDesign(grid->DataSource(), n) || n < 1 || n > 3)
        return;
    // Details count from 1 and slots from 0, so n = 2 fills slot 1. The grid is stored even when
    // its own slot has no panel.
    SourceFrm->CustomGrids[size_t(n - 1)] = grid;
    if (QWidget* panel = SourceFrm->PanelAddDel[size_t(n - 1)]) {
        panel->setParent(grid->parentWidget());
        // Needed after setParent, because Qt hides a widget when its parent changes.
        panel->setVisible(true);
    }
}
