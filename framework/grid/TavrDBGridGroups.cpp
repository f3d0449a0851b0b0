/*
 * Switches the columns right of the selector between three groups and fits their widths to the
 * grid. Visible says what shows now, OldVisible whether a column may show when its group's turn
 * comes, and InvisibleWidth keeps the width it returns with. Recount finds the selector;
 * ResetVisibleColls counts the groups, and ShowHideSecundaryColls uses those counts to set
 * ShowSecundary and ShowTertiary, the flags that choose the group on the next press. Free width is
 * the grid's width less FixDim and the visible columns with their lines; Spread shares it out,
 * also when it is negative.
 */
#include "framework/grid/TavrDBGridGroups.h"

#include "framework/grid/TavrDBColumnTitleCtrl.h"
#include "framework/grid/TavrDBGrid.h"
#include "platform/Theming.h"

#include <QScrollBar>
#include <QStyle>
#include <cmath>

namespace {

// InitSelector and ExpandToGridWidth both set this width, so the selector does not take part in
// the spreading.
constexpr int SelectorWidth = 14;

// Free / count rounded to the nearest whole number, halves to the even one.
int RoundHalfEven(int free, int count)
{
    // nearbyint follows the current rounding mode, by default halves to even: 5 / 2 gives 2 and 7
    // / 2 gives 4. The caller must not pass a zero count.
    return int(std::nearbyint(double(free) / count));
}

} // namespace

int TTavrDBGridGroups::ColLineWidth() const
{
    return (FGrid.Options() & dgColLines) ? FGrid.GridLineWidth() : 0;
}

// The scroll bar's width is taken off whether or not the bar shows, so widths do not depend on the
// number of rows. With a bar of 17, lines of 1, an indicator and a frame the result is 17 + 4 + 11
// + 2 = 34.
int TTavrDBGridGroups::FixDim() const
{
    int dim = FGrid.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4 * ColLineWidth();
    if (FGrid.Options() & dgIndicator)
        dim += 11;
    if (FGrid.frameShape() != QFrame::NoFrame)
        dim += 2;
    return dim;
}

bool TTavrDBGridGroups::InGroup(const TTavrDBColumn* column) const
{
    switch (SeparatorMode) {
    case smsPrincipale: return !column->IsSecondary && !column->IsTertiary;
    case smsSecundare: return column->IsSecondary;
    case smsTertiare: return column->IsTertiary;
    // Without a selector each column counts as in the group, which lets ExpandToGridWidth work on
    // grids that have no groups.
    default: return true;
    }
}

void TTavrDBGridGroups::SetSeparatorColumn(int value)
{
    if (value == FSeparatorColumn)
        return;
    // On the designer's surface the old selector becomes a plain column
    // again, with what it had before it was set up.
    if (IsDesigning(&FGrid) && FSeparatorColumn >= 0 && FSeparatorColumn < FGrid.Columns().Count()) {
        TTavrDBColumn* old = FGrid.Column(FSeparatorColumn);
        old->SetReadOnly(false);
        old->OnTitleButtonClick = nullptr;
        // The Old* values go back only if they were taken from this very column; otherwise another
        // column's colour and width would land on it.
        if (FOldSelectorOf == FSeparatorColumn) {
            old->SetColor(OldSelectorColor);
            old->SetWidth(OldSelectorWidth);
            old->InvisibleWidth = OldSelectorWidth;
            old->Title()->ButtonProps()->SetActive(OldSelectorBtnActive);
        }
        // Forgetting the column lets InitSelector remember it afresh if it is picked as the
        // selector again.
        FOldSelectorOf = -1;
    }
    // Set before InitSelector, which reads the index from this field and not from a parameter.
    FSeparatorColumn = value;
    if (value >= 0 && value < FGrid.Columns().Count()) {
        FGrid.Column(value)->DynamicWidth = false;
        InitSelector();
    }
}

void TTavrDBGridGroups::InitSelector()
{
    if (SeparatorMode == smsNone || FSeparatorColumn < 0 || FSeparatorColumn >= FGrid.Columns().Count())
        return;
    TTavrDBColumn* selector = FGrid.Column(FSeparatorColumn);
    // Remembered once per column: a second set-up would remember its own
    // selector width.
    if (FOldSelectorOf != FSeparatorColumn) {
        FOldSelectorOf = FSeparatorColumn;
        OldSelectorColor = selector->Color();
        OldSelectorWidth = selector->Width();
        OldSelectorBtnActive = selector->Title()->ButtonProps()->Active();
    }
    selector->SetCanSelect(true);
    selector->SetVisible(true);
    // OldVisible is set along with Visible because ResetVisibleColls copies it back into Visible
    // and would otherwise hide the selector.
    selector->OldVisible = true;
    selector->SetAlignment(taCenter);
    selector->SetButtonStyle(cbsNone);
    selector->DynamicWidth = false;
    selector->SetReadOnly(true);
    selector->Title()->Alignment = taCenter;
    selector->Title()->SetCaption(QString());
    // Both widths are set, since ResetVisibleColls restores a visible column's width from
    // InvisibleWidth.
    selector->InvisibleWidth = SelectorWidth;
    selector->SetWidth(SelectorWidth);
    TTavrDBColumnTitleCtrlProps* button = selector->Title()->ButtonProps();
    button->SetAlign(alRight);
    QFont bold = button->Font();
    bold.setBold(true);
    button->SetFont(bold);
    button->SetAlignment(taRightJustify);
    button->SetCtrlType(ctctButton);
    button->SetCaption(QString());
    button->SetLeft(0);
    button->SetTop(0);
    button->SetWidth(SelectorWidth);
    button->SetHeight(10);
    button->SetShowHint(true);
    button->SetActive(true);
    // The handler holds a bare pointer to this object, so it may be called only while the object
    // lives. SetSeparatorColumn clears it from the old selector in the designer.
    selector->OnTitleButtonClick = [this](QObject*) { ShowHideSecundaryColls(); };
}

QString TTavrDBGridGroups::SeparatorHint() const
{
    if (SeparatorMode == smsNone || FSeparatorColumn < 0)
        return {};
    if (ShowSecundary && SeparatorMode != smsSecundare)
        return QStringLiteral("Coloane#SECUNDARE#<F3>");
    if (ShowTertiary && SeparatorMode != smsTertiare)
        return QStringLiteral("Coloane#TERTIARE#<F3>");
    if (SeparatorMode == smsPrincipale)
        return {};
    return QStringLiteral("Coloane#PRINCIPALE#<F3>");
}

void TTavrDBGridGroups::ResetVisibleColls()
{
    // The counts use OldVisible, as the columns of the groups not shown have Visible off at this
    // point. A column hidden through AscundeColoana is left out, so a group made up of such
    // columns counts as empty.
    PrincipalCount = SecondaryCount = TertiaryCount = 0;
    FSeparatorColumn = -1;
    if (SeparatorMode == smsNone)
        return;
    for (int i = 0; i < FGrid.Columns().Count(); ++i) {
        const TTavrDBColumn* c = FGrid.Column(i);
        if (!c->OldVisible)
            continue;
        if (c->IsSecondary)
            ++SecondaryCount;
        else if (c->IsTertiary)
            ++TertiaryCount;
        else
            ++PrincipalCount;
    }
    // Columns up to the selector do not belong to the switched groups.
    for (int i = 0; i < FGrid.Columns().Count(); ++i) {
        TTavrDBColumn* c = FGrid.Column(i);
        c->DynamicWidth = false;
        c->SetVisible(c->OldVisible);
        if (c->Visible()) {
            c->SetWidth(c->InvisibleWidth > 0 ? c->InvisibleWidth : c->Width());
            // Leaves in PrincipalCount just the principal columns right of the selector. With two
            // of them before it and three after, the first loop counts 6, selector included, and
            // three steps down leave 3.
            if (!c->IsSecondary && !c->IsTertiary)
                --PrincipalCount;
        }
        if (c->IsSelector) {
            FSeparatorColumn = i;
            break;
        }
    }
    InitSelector();
    ShowSecundary = ShowTertiary = false;
    // The first non-empty group is shown, and the flags are set for the press after it. If just
    // one of the other groups has columns, its own flag stays set, so a press shows it again and
    // not an empty principal group.
    if (PrincipalCount > 0) {
        SeparatorMode = smsPrincipale;
        ShowSecundary = SecondaryCount > 0;
        ShowTertiary = !ShowSecundary && TertiaryCount > 0;
    } else if (SecondaryCount > 0) {
        SeparatorMode = smsSecundare;
        ShowTertiary = TertiaryCount > 0;
        ShowSecundary = !ShowTertiary;
    } else if (TertiaryCount > 0) {
        SeparatorMode = smsTertiare;
        ShowTertiary = true;
    } else
        SeparatorMode = smsPrincipale;
    for (int i = FSeparatorColumn + 1; i < FGrid.Columns().Count(); ++i) {
        TTavrDBColumn* c = FGrid.Column(i);
        if (InGroup(c)) {
            c->SetVisible(c->OldVisible);
            if (c->Visible() && c->InvisibleWidth > 0)
                c->SetWidth(c->InvisibleWidth);
        } else
            c->SetVisible(false);
    }
}

void TTavrDBGridGroups::ShowHideSecundaryColls()
{
    // A grid on the designer's surface keeps every column shown.
    if (SeparatorMode == smsNone || IsDesigning(&FGrid))
        return;
    // Room left for the group: the columns up to the selector stay as they are and are taken off
    // first, each with its line.
    int free = FGrid.width() - FixDim();
    int count = 0;
    for (int i = 0; i <= FSeparatorColumn && i < FGrid.Columns().Count(); ++i)
        if (FGrid.Column(i)->Visible())
            free -= FGrid.Column(i)->Width() + ColLineWidth();
    // The flags set by the previous press decide the group; with neither set the turn goes back to
    // the principal one.
    SeparatorMode = ShowSecundary ? smsSecundare : ShowTertiary ? smsTertiare : smsPrincipale;
    for (int i = FSeparatorColumn + 1; i < FGrid.Columns().Count(); ++i) {
        TTavrDBColumn* c = FGrid.Column(i);
        if (!InGroup(c)) {
            if (c->Visible()) {
                // The width is saved before hiding and only from a visible column, so a second
                // pass does not overwrite the saved value of one already hidden.
                c->InvisibleWidth = c->Width();
                c->SetVisible(false);
            }
            continue;
        }
        c->SetVisible(c->OldVisible);
        if (!c->Visible())
            continue;
        if (c->InvisibleWidth > 0)
            c->SetWidth(c->InvisibleWidth);
        // Counts the same columns that SpreadGroupWidth's test accepts; the two must stay in step,
        // or the shares would not add up to the free width.
        if (c->DynamicWidth)
            ++count;
        free -= c->Width() + ColLineWidth();
    }
    SpreadGroupWidth(free, count);
    ShowSecundary = ShowTertiary = false;
    // Sets up the next press: principal leads to secondary, secondary to tertiary, tertiary back
    // to principal, with empty groups passed over. With no tertiary columns, secondary leads
    // straight back to principal if that has any.
    if (SeparatorMode == smsSecundare) {
        ShowTertiary = TertiaryCount > 0;
        ShowSecundary = !ShowTertiary && PrincipalCount <= 0;
    } else if (SeparatorMode == smsTertiare) {
        if (PrincipalCount <= 0) {
            ShowSecundary = SecondaryCount > 0;
            ShowTertiary = !ShowSecundary;
        }
    } else {
        ShowSecundary = SecondaryCount > 0;
        ShowTertiary = !ShowSecundary && TertiaryCount > 0;
    }
    if (FGrid.focusPolicy() != Qt::NoFocus)
        FGrid.setFocus();
}

void TTavrDBGridGroups::HideSecondaryColls()
{
    if (SeparatorMode != smsSecundare && SeparatorMode != smsTertiare)
        return;
    SeparatorMode = smsPrincipale;
    // With both flags down the switch below picks the principal group, whatever the next press
    // would have shown.
    ShowSecundary = ShowTertiary = false;
    ShowHideSecundaryColls();
}

void TTavrDBGridGroups::ShowHideSeparatorCol()
{
    // A selector at index 0 is left alone as well as a missing one. Otherwise it shows only while
    // the columns up to it leave some of the grid's width free.
    if (FSeparatorColumn <= 0 || FSeparatorColumn >= FGrid.Columns().Count())
        return;
    int free = FGrid.width() - FixDim();
    for (int i = 0; i <= FSeparatorColumn; ++i)
        if (FGrid.Column(i)->Visible())
            free -= FGrid.Column(i)->Width() + ColLineWidth();
    FGrid.Column(FSeparatorColumn)->SetVisible(free > 0);
}

// The walk of both spreads: grow each counted column by the share, or
// shrink it while it stays wider than the floor; what is left goes to the
// last column visited.
namespace {

// The width changes add up to free. Growing by 7 over two columns: per is 4 and rest -1, so they
// get 3 and 4. Shrinking by 7 with widths 30 and 22 and floor 20: per is -4 and rest 1; the first
// becomes 26, the second cannot shrink and rest becomes -3. Single pixels then give 25 and 21, and
// the last column takes the final -1, ending at 20.
template <class TCounted>
void Spread(const QList<TTavrDBColumn*>& columns, TCounted counted, int free, int count, int floor)
{
    const int per = RoundHalfEven(free, count);
    int rest = free - count * per;
    TTavrDBColumn* last = nullptr;
    if (per > 0) {
        for (TTavrDBColumn* c : columns) {
            if (!counted(c))
                continue;
            const int d = rest > 0 ? 1 : rest < 0 ? -1 : 0;
            rest -= d;
            c->SetWidth(c->Width() + per + d);
        }
        last = columns.isEmpty() ? nullptr : columns.last();
    } else {
        for (TTavrDBColumn* c : columns) {
            if (!counted(c))
                continue;
            if (c->Width() + per > floor)
                c->SetWidth(c->Width() + per);
            else
                rest += per;
        }
        bool ranToEnd = true;
        for (TTavrDBColumn* c : columns) {
            if (rest == 0) {
                ranToEnd = false;
                break;
            }
            last = c;
            if (!counted(c) || c->Width() <= floor)
                continue;
            const int d = rest > 0 ? 1 : -1;
            rest -= d;
            c->SetWidth(c->Width() + d);
        }
        if (ranToEnd && !columns.isEmpty())
            last = columns.last();
    }
    if (rest != 0 && last)
        last->SetWidth(last->Width() + rest);
}

} // namespace

void TTavrDBGridGroups::SpreadGroupWidth(int free, int count)
{
    // No column to widen; going on would divide by zero.
    if (count == 0)
        return;
    QList<TTavrDBColumn*> columns;
    for (int i = 0; i < FGrid.Columns().Count(); ++i)
        columns << FGrid.Column(i);
    // Columns outside the test stay in the list, because Spread picks its last column from the
    // whole list. The floor is 4 here, against 20 in ExpandToGridWidth.
    Spread(
        columns,
        [this](const TTavrDBColumn* c) {
            return c->Index() > FSeparatorColumn && c->DynamicWidth && c->OldVisible && InGroup(c);
        },
        free, count, 4);
}

void TTavrDBGridGroups::ExpandToGridWidth()
{
    if (CutExpand || (FGrid.GridWorkingMods & gwmAutoResizeOnColChange))
        return;
    int free = FGrid.width() - FixDim();
    int count = 0;
    QList<TTavrDBColumn*> visible;
    for (int i = 0; i < FGrid.Columns().Count(); ++i) {
        TTavrDBColumn* c = FGrid.Column(i);
        if (!c->Visible())
            continue;
        // Widths are corrected before they are subtracted, so the free width already allows for
        // columns raised to 20.
        if (c->IsSelector)
            c->SetWidth(SelectorWidth);
        else if (c->Width() < 20)
            c->SetWidth(20);
        free -= c->Width() + ColLineWidth();
        if (c->DynamicWidth && InGroup(c))
            ++count;
        visible << c;
    }
    if (count > 0)
        Spread(
            visible, [this](const TTavrDBColumn* c) { return c->DynamicWidth && InGroup(c); }, free, count, 20);
    // Runs after the spread, as it judges the room by the final widths.
    ShowHideSeparatorCol();
}

void TTavrDBGridGroups::AscundeColoanaIdx(int index)
{
    if (index < 0 || index >= FGrid.Columns().Count())
        return;
    TTavrDBColumn* c = FGrid.Column(index);
    c->SetVisible(false);
    // Clearing OldVisible keeps the next group switch from bringing the column back.
    c->OldVisible = false;
    c->SetCanSelect(false);
}

void TTavrDBGridGroups::AscundeColoana(const QString& nume)
{
    if (TTavrDBColumn* c = FGrid.GetColumnByFieldName(nume))
        AscundeColoanaIdx(c->Index());
}

void TTavrDBGridGroups::ArataColoanaIdx(int index)
{
    if (index < 0 || index >= FGrid.Columns().Count())
        return;
    TTavrDBColumn* c = FGrid.Column(index);
    c->SetVisible(true);
    c->OldVisible = true;
    c->SetCanSelect(true);
}

void TTavrDBGridGroups::ArataColoana(const QString& nume)
{
    if (TTavrDBColumn* c = FGrid.GetColumnByFieldName(nume))
        ArataColoanaIdx(c->Index());
}

void TTavrDBGridGroups::ShowHideColoana(const QString& nume, bool vizibila)
{
    if (vizibila)
        ArataColoana(nume);
    else
        AscundeColoana(nume);
}

void TTavrDBGridGroups::Recount(bool dynamicAfterSelector)
{
    FSeparatorColumn = -1;
    SeparatorMode = smsNone;
    FGrid.SetOptions(FGrid.Options() & ~dgCancelOnExit);
    bool selectorMet = false;
    const bool designing = IsDesigning(&FGrid);
    for (int i = 0; i < FGrid.Columns().Count(); ++i) {
        TTavrDBColumn* column = FGrid.Column(i);
        column->OriginalFieldName = column->FieldName();
        // A grid on the designer's surface shows every column it has.
        if (!designing) {
            // Saved before the column is hidden below; a zero width is not taken, so an earlier
            // saved one survives.
            if (column->Width() > 0)
                column->InvisibleWidth = column->Width();
            if (column->IsSecondary || column->IsTertiary)
                column->SetVisible(false);
        }
        // Tested before selectorMet is set for this column, so spreading starts with the column
        // after the selector.
        if (dynamicAfterSelector && selectorMet)
            column->DynamicWidth = true;
        if (column->IsSelector) {
            selectorMet = true;
            // Mode and index must be set before InitSelector, which does nothing while either says
            // there is no selector.
            SeparatorMode = smsPrincipale;
            FSeparatorColumn = i;
            InitSelector();
        }
    }
}
