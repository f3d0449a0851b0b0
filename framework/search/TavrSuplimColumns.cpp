#include "framework/search/TavrSuplimColumns.h"

#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/search/TavrViewDesign.h"
#include "platform/dataset/Field.h"

void AddSuplimColumns(TTavrDBCustomGrid* grid, const QString& suplimCols, const QString& suplimColsDisplay,
                      bool ByFieldType)
{
    for (const TViewDesignGridColumn& extra : SplitSuplimColumns(suplimCols, suplimColsDisplay)) {
        if (grid->GetColumnByFieldName(extra.Alias))
            continue;
        auto* column = static_cast<TTavrDBColumn*>(grid->Columns().Add());
        column->SetReadOnly(true);
        const QString lower = extra.Title.toLower();
        column->Title()->SetCaption(lower.left(1).toUpper() + lower.mid(1));
        column->Title()->Alignment = taCenter;
        column->SetFieldName(extra.Alias);
        column->SetWidth(50);
        column->Sortable = true;
        TField* field = ByFieldType ? column->Field() : nullptr;
        if (!field) {
            column->SetAlignment(taLeftJustify);
            continue;
        }
        switch (field->DataType()) {
        case ftSmallint: case ftInteger:
            column->SetAlignment(taRightJustify);
            column->SetDisplayFormat(QStringLiteral("###0"));
            break;
        case ftFloat: case ftFMTBcd:
            column->SetAlignment(taRightJustify);
            column->SetDisplayFormat(QStringLiteral("#,##0.###"));
            break;
        default: column->SetAlignment(taLeftJustify); break;
        }
    }
}
