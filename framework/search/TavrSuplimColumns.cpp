#include "framework/search/TavrSuplimColumns.h"

#include "framework/data/TavrGridFilter.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/search/TavrViewDesign.h"
#include "platform/dataset/Field.h"

#include <QSet>

void AddSuplimColumns(TTavrDBCustomGrid* grid, const QString& suplimCols, const QString& suplimColsDisplay,
                      bool ByFieldType)
{
    // The field names the grid has, asked once: a column each would read
    // every column before it.
    QSet<QString> present;
    for (int i = 0; i < grid->Columns().Count(); ++i)
        present.insert(grid->Column(i)->FieldName().toCaseFolded());
    for (const TViewDesignGridColumn& extra : SplitSuplimColumns(suplimCols, suplimColsDisplay)) {
        const QString key = extra.Alias.toCaseFolded();
        if (present.contains(key))
            continue;
        present.insert(key);
        auto* column = static_cast<TTavrDBColumn*>(grid->Columns().Add());
        column->SetReadOnly(true);
        const QString lower = extra.Title.toLower();
        column->Title()->SetCaption(lower.left(1).toUpper() + lower.mid(1));
        column->Title()->Alignment = taCenter;
        column->SetFieldName(extra.Alias);
        column->SetWidth(50);
        column->Sortable = true;
        // The column joins the grid after the show gave the form's own
        // columns their kinds: it takes its own here, by what its field
        // holds, as those do (a bigint, a BCD number, a boolean and a time
        // stamp as well; a time of day reads texts, its cells being the
        // text the server writes of it). The working list too, whose extra
        // columns were to stay texts: a number or a date typed there found
        // nothing, and yes and no on a boolean nothing.
        TField* field = column->Field();
        if (field)
            column->DataType = FilterKindOf(field->DataType());
        if (!ByFieldType || !field) {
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
        case ftDate: case ftTime: case ftDateTime:
            column->SetAlignment(taLeftJustify);
            field->SetEditMask(QStringLiteral("99.99.9999"));
            break;
        default: column->SetAlignment(taLeftJustify); break;
        }
    }
}
