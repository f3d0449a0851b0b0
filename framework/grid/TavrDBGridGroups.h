#pragma once
// The column groups of a data grid: principal, secondary and tertiary
// columns right of the selector column, one group shown at a time (the
// selector's button and F3 switch to the next), and the spreading of the
// grid's free width over its dynamic-width columns. The grid owns one
// (TTavrDBCustomGrid::Groups()).
#include "platform/Colors.h"

#include <QString>

class TTavrDBColumn;
class TTavrDBCustomGrid;

enum TSeparatorModeStyle { smsNone, smsPrincipale, smsSecundare, smsTertiare };

class TTavrDBGridGroups {
public:
    explicit TTavrDBGridGroups(TTavrDBCustomGrid& Grid) : FGrid(Grid) {}

    // The group shown; smsNone: the grid has no selector column.
    TSeparatorModeStyle SeparatorMode = smsNone;
    int SeparatorColumn() const { return FSeparatorColumn; }
    void SetSeparatorColumn(int value);
    // The groups the next press shows.
    bool ShowSecundary = true;
    bool ShowTertiary = false;
    int PrincipalCount = 0, SecondaryCount = 0, TertiaryCount = 0;
    // ExpandToGridWidth does nothing.
    bool CutExpand = false;

    // Width of one column line, and the width columns cannot have.
    int ColLineWidth() const;
    int FixDim() const;
    bool InGroup(const TTavrDBColumn* column) const;
    void InitSelector();
    // The selector button's hint: the group the next press shows.
    QString SeparatorHint() const;
    void ResetVisibleColls();
    // The selector's press (and F3): the next non-empty group.
    void ShowHideSecundaryColls();
    void HideSecondaryColls();
    void ShowHideSeparatorCol();
    // Spreads free width over the dynamic-width columns of the shown group
    // right of the selector.
    void SpreadGroupWidth(int free, int count);
    // Spreads the grid's free width over its dynamic-width columns.
    void ExpandToGridWidth();
    void AscundeColoana(const QString& nume);
    void AscundeColoanaIdx(int index);
    void ArataColoana(const QString& nume);
    void ArataColoanaIdx(int index);
    void ShowHideColoana(const QString& nume, bool vizibila);
    // The groups and the selector counted again from the columns; with
    // dynamicAfterSelector every column after the selector spreads.
    void Recount(bool dynamicAfterSelector);

    // What the selector column had before it was set up as the selector:
    // put back on it when the designer picks another selector.
    TColor OldSelectorColor = 0;
    int OldSelectorWidth = 0;
    bool OldSelectorBtnActive = false;

private:
    TTavrDBCustomGrid& FGrid;
    int FSeparatorColumn = -1;
    // The column whose values the Old* fields hold; -1: none.
    int FOldSelectorOf = -1;
};
