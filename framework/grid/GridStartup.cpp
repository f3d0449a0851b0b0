/*
 * Connects the grid layer to the other layers by filling their hooks: colour picking for the title
 * bars and the look state, and the grid services reached through FormsState. Most of those
 * services take a plain QWidget and cast it here, so a caller needs no grid class. A widget of
 * another class is ignored, or answered with an empty name.
 */
#include "framework/grid/GridStartup.h"

#include "framework/forms/FormsState.h"
#include "framework/forms/TavrDBSearchBaseForm.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/SelColor.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/grid/TavrMemoEdit.h"
#include "framework/data/TavrAccelObj.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrTitle.h"

void InitGridUnit()
{
    TitleBarServices().SelectColor = [](TColor Color, const QString& Caption) { return SelectColor(Color, Caption); };
    LookState.SelectColorGuarded = &SelectColorGuarded;
    FormsState.Grids.StopConfig = [](QWidget* Grid) {
        if (auto* grid = qobject_cast<TTavrDBCustomGrid*>(Grid))
            grid->Config().StopConfig();
    };
    FormsState.Grids.SaveName = [](const QWidget* Grid) {
        const auto* grid = qobject_cast<const TTavrDBCustomGrid*>(Grid);
        return grid ? grid->Config().SaveName : QString();
    };
    FormsState.Grids.ForwardEvents = [](QWidget* Grid, TTavrDBSearchBaseForm* Form) {
        auto* grid = qobject_cast<TTavrDBCustomGrid*>(Grid);
        if (!grid)
            return;
        // The handlers below belong to the grid and may outlast Form; the QPointer turns null when
        // the form dies, and they then do nothing. The form's own handlers are looked up at each
        // event, so one assigned later still runs.
        QPointer<TTavrDBSearchBaseForm> form(Form);
        grid->OnDrawTreeIcon = [form](QObject* Sender, QImage& Icon, TTavrDBColumn* Column, int DataCol, int DataRow,
                                      bool IsLeaf, int Level, bool& Painted) {
            if (form && form->OnDrawTreeIcon)
                form->OnDrawTreeIcon(Sender, Icon, Column, DataCol, DataRow, IsLeaf, Level, Painted);
        };
        grid->OnCheckNodeType = [form](QObject* Sender, TTavrDBColumn* Column, int DataCol, int DataRow, bool& IsLeaf,
                                       int& Level) {
            if (form && form->OnCheckNodeType)
                form->OnCheckNodeType(Sender, Column, DataCol, DataRow, IsLeaf, Level);
        };
        grid->OnDrawACell = [form](QObject* Sender, QPainter& Canvas, const QRect& Rect, int DataCol, TColumn* Column,
                                   TGridDrawState State, bool& Painted) {
            if (form && form->OnDrawACell)
                form->OnDrawACell(Sender, Canvas, Rect, DataCol, Column, State, Painted);
        };
    };
    FormsState.Grids.DefaultColumnFormat = [](TColumn* Column, int DataType, TAlignment Alignment, bool FillsIn) {
        auto* column = qobject_cast<TTavrDBColumn*>(Column);
        if (!column) {
            Column->SetAlignment(Alignment);
            return;
        }
        // A DataType of 0 changes nothing, and with FillsIn a column that already has a type keeps
        // it: 3 offered to a column of type 1 is stored without FillsIn and dropped with it.
        if (DataType != 0 && (!FillsIn || column->DataType == 0))
            column->DataType = DataType;
        // Uses the type as the step above left it: a column that ends with type 3 is centred
        // whatever Alignment says.
        column->SetAliniereImplicita(column->DataType == 3 ? taCenter : Alignment);
    };
    FormsState.Grids.ClearSearchText = [](QWidget* Grid) {
        if (auto* grid = qobject_cast<TTavrDBCustomGrid*>(Grid))
            grid->SetSearchText(QString());
    };
    // The data edit forms' field templates are reviewed in the grid layer's editor.
    TemplateEditorHook = &TTavrMemoEditFrm::Execute;
}
