#pragma once
// What applying a stored design asks of the designer layer: the form
// framework keeps the order in which rows are taken (TavrDesignApply.h), the
// designer's tool creates the controls of added rows and applies each row
// to its control. One tool serves one pass over one form.
#include <QString>
#include <functional>
#include <memory>

class QWidget;
class TMemTable;
class TTavrDBEditForm;

class ITavrDesignTool {
public:
    virtual ~ITavrDesignTool() = default;
    // A new control of design kind Tip named Name placed in Parent (its
    // container), marked as added by the design; nullptr for a kind that is
    // never made. Errors of the control classes reach the caller.
    virtual QWidget* NewControl(int Tip, QWidget* Parent, const QString& Name) = 0;
    // Applies the source table's current row to Control, a control of kind
    // Tip, and records its previous values in the destination table. An
    // error ends the handling of that control.
    virtual void InitControl(int Tip, QWidget* Control) = 0;
    // The columns of a grid the design added, from its data source.
    virtual void CreateGridColums(QWidget* Grid) = 0;
};

// Makes the tool for a form over its control registry, the rows to apply
// and the table of previous values (Loading: applying, not capturing).
using TDesignToolMaker = std::function<std::unique_ptr<ITavrDesignTool>(
    TTavrDBEditForm& Form, TMemTable* CTbl, TMemTable* SursaTbl, TMemTable* DestTbl, bool Loading)>;
