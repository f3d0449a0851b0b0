#include "framework/controls/TavrListDlg.h"

#include "framework/controls/TavrListDialogFrm.h"
#include "framework/core/ScreenForms.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/look/TavrTheme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <iterator>

namespace {
// Only a to z are upper-cased: the list compares as the system did. Every
// other character, accented letters included, compares by its code.
char16_t UpperAZ(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

// Compares the two texts as their copies with a to z upper-cased would
// compare, without making the copies.
int CompareUpperAZ(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    for (qsizetype i = 0; i < n; ++i)
        if (pa[i] != pb[i]) {
            const char16_t ua = UpperAZ(pa[i]), ub = UpperAZ(pb[i]);
            if (ua != ub)
                return ua < ub ? -1 : 1;
        }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// An item with its text in hand, so that sorting reads the characters
// without going through the item first.
struct TSortEntry {
    QStringView Text;
    TTavrListDlgItem* Item;
};

// Sorts the items by text (ordinal, as QString compares), equal texts in
// the order they stand.
void StableSortByText(std::vector<TTavrListDlgItem*>::iterator First, std::vector<TTavrListDlgItem*>::iterator Last)
{
    std::vector<TSortEntry> entries;
    entries.reserve(size_t(Last - First));
    for (auto it = First; it != Last; ++it)
        entries.push_back({(*it)->Display, *it});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TSortEntry& a, const TSortEntry& b) { return a.Text < b.Text; });
    for (const TSortEntry& e : entries)
        *First++ = e.Item;
}

QRect ScreenRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

// The right edge the list must not pass: the main form's, else the screen's.
int RightEdge()
{
    if (const QWidget* main = MainForm(); main && main->isVisible())
        return main->geometry().right() + 1;
    return ScreenRect().right() + 1;
}
} // namespace

TTavrListDlgItem::~TTavrListDlgItem()
{
    if (FreeObjOnDestroy)
        delete FObj;
}

void TTavrListDlgItem::SetObj(QObject* Value)
{
    if (Value == FObj)
        return;
    if (FreeObjOnDestroy)
        delete FObj;
    FObj = Value;
}

TTavrListDlg::TTavrListDlg(QObject* AOwner) : QObject(AOwner), FCaption(MLCtrl32()->Text(QStringLiteral("mlAlege"))) {}

TTavrListDlg::~TTavrListDlg()
{
    delete FDlgForm;
    Clear();
}

void TTavrListDlg::Clear()
{
    for (TTavrListDlgItem* item : FItems)
        delete item;
    FItems.clear();
    FPending = 0;
    FInOrder = true;
}

int TTavrListDlg::Add(const QString& Text, QObject* Obj)
{
    auto* item = new TTavrListDlgItem;
    item->Display = Text;
    item->SetObj(Obj);
    return Add(item);
}

int TTavrListDlg::Add(TTavrListDlgItem* Item)
{
    if (Sorted && FInOrder && !FDlgForm) {
        // Placed with the others at the next look at a row.
        FItems.push_back(Item);
        ++FPending;
        return -1;
    }
    PlacePending();
    if (Sorted) {
        // Before the first item that compares greater or equal: a binary
        // search finds the same place while the items stand in order.
        const auto before = [&Item](const TTavrListDlgItem* a) { return a->Display >= Item->Display; };
        auto at = FInOrder ? std::lower_bound(FItems.begin(), FItems.end(), Item,
                                              [](const TTavrListDlgItem* a, const TTavrListDlgItem* b) {
                                                  return a->Display < b->Display;
                                              })
                           : std::find_if(FItems.begin(), FItems.end(), before);
        FItems.insert(at, Item);
        UpdateDialog();
        return -1;
    }
    if (!FItems.empty() && FItems.back()->Display > Item->Display)
        FInOrder = false;
    FItems.push_back(Item);
    return Count() - 1;
}

void TTavrListDlg::PlacePending() const
{
    if (FPending == 0)
        return;
    const auto tail = FItems.end() - std::ptrdiff_t(FPending);
    FPending = 0;
    // One at a time, each went before the equal texts already there, so the
    // last added of equal texts stands first: reversed, then sorted stably.
    std::reverse(tail, FItems.end());
    StableSortByText(tail, FItems.end());
    if (tail == FItems.begin())
        return;
    // Among equal texts the waiting ones go first, for the same reason.
    std::vector<TTavrListDlgItem*> merged;
    merged.reserve(FItems.size());
    std::merge(tail, FItems.end(), FItems.begin(), tail, std::back_inserter(merged),
               [](const TTavrListDlgItem* a, const TTavrListDlgItem* b) { return a->Display < b->Display; });
    FItems.swap(merged);
}

void TTavrListDlg::Del(const QString& Text)
{
    PlacePending();
    for (int i = 0; i < Count(); ++i)
        if (CompareUpperAZ(FItems[size_t(i)]->Display, Text) == 0) {
            Del(i);
            return;
        }
}

void TTavrListDlg::Del(int Index)
{
    if (Index == -1)
        Index = Count() - 1;
    if (Index < 0 || Index >= Count())
        return;
    PlacePending();
    TTavrListDlgItem* item = FItems[size_t(Index)];
    FItems.erase(FItems.begin() + Index);
    delete item;
    if (FItems.capacity() > FItems.size() + 10)
        FItems.shrink_to_fit();
    if (!FDlgForm)
        return;
    if (FItems.empty() && AutoCloseIfEmpty)
        FDlgForm->SetModalResult(mrCancel);
    else
        UpdateDialog();
}

int TTavrListDlg::Contains(const QString& Text) const
{
    for (const TTavrListDlgItem* item : FItems)
        if (CompareUpperAZ(item->Display, Text) == 0)
            return 1;
    return -1;
}

TTavrListDlgItem* TTavrListDlg::GetItem(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    PlacePending();
    return FItems[size_t(Index)];
}

void TTavrListDlg::SetItem(int Index, TTavrListDlgItem* Item)
{
    if (Index < 0 || Index >= Count())
        return;
    PlacePending();
    FItems[size_t(Index)] = Item;
    FInOrder = false;
}

void TTavrListDlg::SetLeft(int Value)
{
    if (Value != FLeft) {
        FLeft = Value;
        UpdateDialog();
    }
}

void TTavrListDlg::SetTop(int Value)
{
    if (Value != FTop) {
        FTop = Value;
        UpdateDialog();
    }
}

void TTavrListDlg::SetWidth(int Value)
{
    if (Value != FWidth) {
        FWidth = Value;
        UpdateDialog();
    }
}

void TTavrListDlg::SetHeight(int Value)
{
    if (Value != FHeight) {
        FHeight = Value;
        UpdateDialog();
    }
}

void TTavrListDlg::SetCaption(const QString& Value)
{
    if (Value != FCaption) {
        FCaption = Value;
        UpdateDialog();
    }
}

void TTavrListDlg::SetSelectedIndex(int Value)
{
    if (Value != FSelectedIndex) {
        FSelectedIndex = Value;
        UpdateDialog();
    }
}

void TTavrListDlg::SetVisibleItems(int Value)
{
    if (Value != FVisibleItems) {
        FVisibleItems = Value;
        UpdateDialog();
    }
}

void TTavrListDlg::SortItems()
{
    PlacePending();
    // Repeated exchanges of neighbours that compare greater give the order
    // of a stable sort.
    const auto less = [](const TTavrListDlgItem* a, const TTavrListDlgItem* b) { return a->Display < b->Display; };
    if (!std::is_sorted(FItems.begin(), FItems.end(), less))
        StableSortByText(FItems.begin(), FItems.end());
    FItemsSorted = true;
    FInOrder = true;
}

int TTavrListDlg::FindFrom(const QString& Text) const
{
    PlacePending();
    // The rows stand in ordinal order, which the upper-cased comparison does
    // not follow ("B" before "a"): the first row at or after Text is sought
    // from the top.
    for (size_t i = 0; i < FItems.size(); ++i)
        if (CompareUpperAZ(FItems[i]->Display, Text) >= 0)
            return int(i);
    return -1;
}

void TTavrListDlg::UpdateDialog(int aWidth, int aDefaultRowHeight)
{
    TTavrListDialogFrm* form = FDlgForm;
    if (!form)
        return;
    PlacePending();
    if (Sorted && !FItemsSorted)
        SortItems();
    TTavrListGrid* grid = form->Grid;
    int formWidth = aWidth ? aWidth : FWidth;
    if (aDefaultRowHeight)
        grid->SetDefaultRowHeight(aDefaultRowHeight);
    int left = FLeft, top = FTop;

    const QRect screen = ScreenRect();
    const int p = grid->DefaultRowHeight() + 2;
    int formHeight = form->height();
    int h = p * (FVisibleItems + 1) + 38;
    if (h > screen.bottom() + 1 - top - 20)
        h = screen.bottom() + 1 - top - 20;
    h = std::max(h, 2 * p + 38);
    if (FVisibleItems != 0)
        formHeight = h;
    formHeight = std::max(formHeight, 3 * p + 38);

    // Below the control when it fits, above it when there is room there,
    // else in the middle of the screen.
    bool centre = FCentre;
    if (top + formHeight > screen.bottom() + 1) {
        if (top - formHeight - xHeight <= screen.top())
            centre = true;
        else
            top = top - formHeight - xHeight;
    }

    grid->SetItemCount(Count());
    if (Count() > 0)
        grid->SetRow(0);
    if (FSelectedIndex >= grid->RowCount())
        FSelectedIndex = 0;
    if (FSelectedIndex >= 0) {
        grid->SetRow(FSelectedIndex);
        grid->SetTopRow(FSelectedIndex);
    }

    // Each text in the font its row is drawn in: bold rows are wider.
    int widest = 0;
    for (const TTavrListDlgItem* item : FItems)
        widest = std::max(widest, QFontMetrics(form->RowFont(item)).horizontalAdvance(item->Display));
    const int w = std::max(aWidth ? aWidth : FWidth, widest);
    if (w > FWidth)
        formWidth = w + 50;
    // A text just under the width still needs the row's indent and frame.
    formWidth = std::max(formWidth, widest + 50);
    grid->SetColWidths(1, formWidth);

    const int right = RightEdge();
    if (left + formWidth > right) {
        if (left - formWidth - xWidth <= screen.left())
            centre = true;
        else
            left = left - formWidth - xWidth;
    }
    if (centre) {
        left = screen.left() + (screen.width() - formWidth) / 2;
        top = screen.top() + (screen.height() - formHeight) / 2;
    }
    // Whatever the shape of the screen, the list stays on it.
    left = std::clamp(left, screen.left(), std::max(screen.left(), screen.right() + 1 - formWidth));
    top = std::clamp(top, screen.top(), std::max(screen.top(), screen.bottom() + 1 - formHeight));
    form->setGeometry(left, top, formWidth, formHeight);
}

void TTavrListDlg::ItemSelected(int AItem)
{
    if (OnItemSelect)
        OnItemSelect(this, AItem);
    if (AutoRemoveOnSelect)
        Del(AItem);
}

int TTavrListDlg::RunForm(TTavrListDialogFrm* Form)
{
    int result = -1;
    if (Form->ShowModal() == mrOk) {
        result = Form->Selection;
        FSelectedIndex = Form->Selection;
    }
    delete Form;
    FDlgForm = nullptr;
    return result;
}

int TTavrListDlg::Execute(QWidget* AControl, int aWidth, int aDefaultRowHeight)
{
    QWidget* owner = qobject_cast<QWidget*>(parent());
    auto* form = new TTavrListDialogFrm(owner ? owner->window() : nullptr);
    FDlgForm = form;
    xHeight = xWidth = 0;
    FCentre = true;
    if (AControl && AControl->parentWidget()) {
        xHeight = AControl->height();
        xWidth = AControl->width();
        const QPoint at = AControl->mapToGlobal(QPoint(0, AControl->height()));
        FLeft = at.x();
        FTop = at.y();
        FCentre = false;
    }
    // The rows are measured in the grid font: set before the layout.
    form->Dlg = this;
    form->SetGridFont(FGridFont);
    UpdateDialog(aWidth, aDefaultRowHeight);
    form->SetCaption(FCaption);
    if (OnBeforeShowDlg)
        OnBeforeShowDlg(this);
    return RunForm(form);
}

int TTavrListDlg::ExecutePoint(QPoint APoint)
{
    auto* form = new TTavrListDialogFrm(nullptr);
    FDlgForm = form;
    FLeft = APoint.x();
    FTop = APoint.y();
    FCentre = false;
    form->Dlg = this;
    form->SetGridFont(FGridFont);
    UpdateDialog(0, 0);
    return RunForm(form);
}
