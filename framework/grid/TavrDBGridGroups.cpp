// The grid's column groups: principal, secondary and tertiary columns right
// of the selector column, one group shown at a time, and the spreading of
// the grid's free width over the dynamic-width columns.
#include "framework/grid/TavrDBColumnTitleCtrl.h"
#include "framework/grid/TavrDBGrid.h"

#include <QScrollBar>
#include <QStyle>
#include <cmath>

namespace {

constexpr int SelectorWidth = 14;

// Free / count rounded to the nearest whole number, halves to the even one.
int RoundHalfEven(int free, int count)
{
    return int(std::nearbyint(double(free) / count));
}

} // namespace

int TTavrDBCustomGrid::ColLineWidth() const
{
    return (Options() & dgColLines) ? GridLineWidth() : 0;
}

int TTavrDBCustomGrid::FixDim() const
{
    int dim = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4 * ColLineWidth();
    if (Options() & dgIndicator)
        dim += 11;
    if (frameShape() != QFrame::NoFrame)
        dim += 2;
    return dim;
}

bool TTavrDBCustomGrid::InGroup(const TTavrDBColumn* column) const
{
    switch (SeparatorMode) {
    case smsPrincipale: return !column->IsSecondary && !column->IsTertiary;
    case smsSecundare: return column->IsSecondary;
    case smsTertiare: return column->IsTertiary;
    default: return true;
    }
}

void TTavrDBCustomGrid::SetSeparatorColumn(int value)
{
    if (value == FSeparatorColumn)
        return;
    FSeparatorColumn = value;
    if (value >= 0 && value < Columns().Count()) {
        Column(value)->DynamicWidth = false;
        InitSelector();
    }
}

void TTavrDBCustomGrid::InitSelector()
{
    if (SeparatorMode == smsNone || FSeparatorColumn < 0 || FSeparatorColumn >= Columns().Count())
        return;
    TTavrDBColumn* selector = Column(FSeparatorColumn);
    selector->SetCanSelect(true);
    selector->SetVisible(true);
    selector->OldVisible = true;
    selector->SetAlignment(taCenter);
    selector->SetButtonStyle(cbsNone);
    selector->DynamicWidth = false;
    selector->SetReadOnly(true);
    selector->Title()->Alignment = taCenter;
    selector->Title()->SetCaption(QString());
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
    selector->OnTitleButtonClick = [this](QObject*) { ShowHideSecundaryColls(); };
}

QString TTavrDBCustomGrid::SeparatorHint() const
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

void TTavrDBCustomGrid::ResetVisibleColls()
{
    PrincipalCount = SecondaryCount = TertiaryCount = 0;
    FSeparatorColumn = -1;
    if (SeparatorMode == smsNone)
        return;
    for (int i = 0; i < Columns().Count(); ++i) {
        const TTavrDBColumn* c = Column(i);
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
    for (int i = 0; i < Columns().Count(); ++i) {
        TTavrDBColumn* c = Column(i);
        c->DynamicWidth = false;
        c->SetVisible(c->OldVisible);
        if (c->Visible()) {
            c->SetWidth(c->InvisibleWidth > 0 ? c->InvisibleWidth : c->Width());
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
    for (int i = FSeparatorColumn + 1; i < Columns().Count(); ++i) {
        TTavrDBColumn* c = Column(i);
        if (InGroup(c)) {
            c->SetVisible(c->OldVisible);
            if (c->Visible() && c->InvisibleWidth > 0)
                c->SetWidth(c->InvisibleWidth);
        } else
            c->SetVisible(false);
    }
}

void TTavrDBCustomGrid::ShowHideSecundaryColls()
{
    if (SeparatorMode == smsNone)
        return;
    int free = width() - FixDim();
    int count = 0;
    for (int i = 0; i <= FSeparatorColumn && i < Columns().Count(); ++i)
        if (Column(i)->Visible())
            free -= Column(i)->Width() + ColLineWidth();
    SeparatorMode = ShowSecundary ? smsSecundare : ShowTertiary ? smsTertiare : smsPrincipale;
    for (int i = FSeparatorColumn + 1; i < Columns().Count(); ++i) {
        TTavrDBColumn* c = Column(i);
        if (!InGroup(c)) {
            if (c->Visible()) {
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
        if (c->DynamicWidth)
            ++count;
        free -= c->Width() + ColLineWidth();
    }
    SpreadGroupWidth(free, count);
    ShowSecundary = ShowTertiary = false;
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
    if (focusPolicy() != Qt::NoFocus)
        setFocus();
}

void TTavrDBCustomGrid::HideSecondaryColls()
{
    if (SeparatorMode != smsSecundare && SeparatorMode != smsTertiare)
        return;
    SeparatorMode = smsPrincipale;
    ShowSecundary = ShowTertiary = false;
    ShowHideSecundaryColls();
}

void TTavrDBCustomGrid::ShowHideSeparatorCol()
{
    if (FSeparatorColumn <= 0 || FSeparatorColumn >= Columns().Count())
        return;
    int free = width() - FixDim();
    for (int i = 0; i <= FSeparatorColumn; ++i)
        if (Column(i)->Visible())
            free -= Column(i)->Width() + ColLineWidth();
    Column(FSeparatorColumn)->SetVisible(free > 0);
}

// The walk of both spreads: grow each counted column by the share, or
// shrink it while it stays wider than the floor; what is left goes to the
// last column visited.
namespace {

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

void TTavrDBCustomGrid::SpreadGroupWidth(int free, int count)
{
    if (count == 0)
        return;
    QList<TTavrDBColumn*> columns;
    for (int i = 0; i < Columns().Count(); ++i)
        columns << Column(i);
    Spread(
        columns,
        [this](const TTavrDBColumn* c) {
            return c->Index() > FSeparatorColumn && c->DynamicWidth && c->OldVisible && InGroup(c);
        },
        free, count, 4);
}

void TTavrDBCustomGrid::ExpandToGridWidth()
{
    if (CutExpand || (GridWorkingMods & gwmAutoResizeOnColChange))
        return;
    int free = width() - FixDim();
    int count = 0;
    QList<TTavrDBColumn*> visible;
    for (int i = 0; i < Columns().Count(); ++i) {
        TTavrDBColumn* c = Column(i);
        if (!c->Visible())
            continue;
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
    ShowHideSeparatorCol();
}

void TTavrDBCustomGrid::AscundeColoanaIdx(int index)
{
    if (index < 0 || index >= Columns().Count())
        return;
    TTavrDBColumn* c = Column(index);
    c->SetVisible(false);
    c->OldVisible = false;
    c->SetCanSelect(false);
}

void TTavrDBCustomGrid::AscundeColoana(const QString& nume)
{
    if (TTavrDBColumn* c = GetColumnByFieldName(nume))
        AscundeColoanaIdx(c->Index());
}

void TTavrDBCustomGrid::ArataColoanaIdx(int index)
{
    if (index < 0 || index >= Columns().Count())
        return;
    TTavrDBColumn* c = Column(index);
    c->SetVisible(true);
    c->OldVisible = true;
    c->SetCanSelect(true);
}

void TTavrDBCustomGrid::ArataColoana(const QString& nume)
{
    if (TTavrDBColumn* c = GetColumnByFieldName(nume))
        ArataColoanaIdx(c->Index());
}

void TTavrDBCustomGrid::ShowHideColoana(const QString& nume, bool vizibila)
{
    if (vizibila)
        ArataColoana(nume);
    else
        AscundeColoana(nume);
}
