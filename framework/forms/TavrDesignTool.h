#pragma once
// The control factory of stored designs: makes the control of a design row
// that adds one (through the maker the layers owning the control classes
// install), and applies a row to a control: each column its kind carries
// and whose NULL bit is set, through the control's published properties,
// after recording the values the control had in the destination table.
#include <QString>

class QWidget;
class TMemTable;
class TTavrDBEditForm;

class TDesignTool {
public:
    // Source: the design rows (its current row is the one applied); Dest:
    // a design table that receives the previous values.
    TDesignTool(TTavrDBEditForm* Form, TMemTable* Source, TMemTable* Dest);

    // A control of kind Tip on Parent, tagged with its kind and marked as
    // added; nullptr when no maker can make that kind.
    QWidget* NewControl(int Tip, QWidget* Parent);
    // Applies the current source row to Control, a control of kind Tip.
    void InitControl(int Tip, QWidget* Control);

private:
    void Record(int Tip, QWidget* Control, int Mask);

    TTavrDBEditForm* FForm;
    TMemTable* FSource;
    TMemTable* FDest;
};
