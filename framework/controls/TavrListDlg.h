#pragma once
// The shared modal pick-list: a caller adds items (a text with an attached
// object), sets a caption, the preselected row and how many rows to show,
// and shows the list below a control or at a screen point. The call answers
// the chosen item's index, or -1. A sorted list searches as the user types;
// a multi-select list stays open and may drop every picked item.
#include "platform/Colors.h"

#include <QFont>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

class QWidget;
class TTavrListDialogFrm;

class TTavrListDlgItem {
public:
    virtual ~TTavrListDlgItem();

    QObject* Obj() const { return FObj; }
    // A different object frees the previous one when the item owns it.
    void SetObj(QObject* Value);

    QString Display;
    QString Hint;
    TColor BkColor = clWhite;
    TColor FntColor = clBlack;
    // Bits of the row text's style: 1 bold, 2 italic, 4 underline, 8 struck out.
    int FntStyle = 0;
    int GlifeKind = 0;
    bool FreeObjOnDestroy = false;
    bool Deleted = false;

private:
    QObject* FObj = nullptr;
};

class TTavrListDlg : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE SetSelectedIndex)
    Q_PROPERTY(int VisibleItems READ VisibleItems WRITE SetVisibleItems)
    Q_PROPERTY(bool Sorted MEMBER Sorted)
    Q_PROPERTY(bool MultiSelect MEMBER MultiSelect)
    Q_PROPERTY(bool AutoRemoveOnSelect MEMBER AutoRemoveOnSelect)
    Q_PROPERTY(bool AutoCloseIfEmpty MEMBER AutoCloseIfEmpty)
    Q_PROPERTY(QString Title MEMBER Title)
public:
    using TItemSelectEvent = std::function<void(TTavrListDlg* Sender, int AItem)>;

    explicit TTavrListDlg(QObject* AOwner = nullptr);
    ~TTavrListDlg() override;

    // Adds an item with that text and object (see Add(Item)).
    int Add(const QString& Text, QObject* Obj);
    // Sorted: inserted in order, answers -1; else appended, answers its index.
    // Sorted items wait at the end until a row is looked at, and are then put
    // in place all at once: n additions cost one sort, not n insertions.
    int Add(TTavrListDlgItem* Item);
    // The first item of that text, compared without regard to case.
    void Del(const QString& Text);
    // The item at Index; -1 is the last one. Other indices do nothing.
    void Del(int Index);
    // 1 when an item has that text (without regard to case), else -1.
    int Contains(const QString& Text) const;
    TTavrListDlgItem* GetItem(int Index) const;
    // Replaces the pointer; the old item is not freed.
    void SetItem(int Index, TTavrListDlgItem* Item);
    int Count() const { return int(FItems.size()); }

    // Shows the list below AControl (centred without one): aWidth 0 is
    // Width, aDefaultRowHeight 0 keeps the row height. Answers the chosen
    // index or -1.
    virtual int Execute(QWidget* AControl, int aWidth = 0, int aDefaultRowHeight = 0);
    // Shows the list with its top-left corner at a screen point.
    virtual int ExecutePoint(QPoint APoint);

    int Left() const { return FLeft; }
    void SetLeft(int Value);
    int Top() const { return FTop; }
    void SetTop(int Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    int SelectedIndex() const { return FSelectedIndex; }
    void SetSelectedIndex(int Value);
    int VisibleItems() const { return FVisibleItems; }
    void SetVisibleItems(int Value);
    const QFont& GridFont() const { return FGridFont; }
    void SetGridFont(const QFont& Value) { FGridFont = Value; }
    TTavrListDialogFrm* DlgForm() const { return FDlgForm; }

    // Lays the open form out again (nothing without one).
    void UpdateDialog(int aWidth = 0, int aDefaultRowHeight = 0);
    // A pick of the open form: OnItemSelect, then the auto-removal.
    void ItemSelected(int AItem);
    // The first row at or after Text, compared with a to z upper-cased; -1
    // for none.
    int FindFrom(const QString& Text) const;

    bool Sorted = true;
    bool MultiSelect = false;
    bool AutoRemoveOnSelect = false;
    bool AutoCloseIfEmpty = true;
    // A right click over the program leaves the open list alone.
    bool SkipCloseOnRightClick = false;
    bool UseColors = false;
    bool UseGlife = false;
    bool CanDelete = false;
    QString Title;
    TItemSelectEvent OnItemSelect;
    std::function<void(TTavrListDlg* Sender)> OnBeforeShowDlg;

protected:
    // Discards every item.
    void Clear();

private:
    void SortItems();
    // Puts the waiting sorted additions in place: each goes where inserting
    // it on its own would have put it, before the first equal or greater text.
    void PlacePending() const;
    // Shows the form modally and frees it; the chosen index or -1.
    int RunForm(TTavrListDialogFrm* Form);

    // Mutable for the waiting additions, which a look at a row places.
    mutable std::vector<TTavrListDlgItem*> FItems;
    // How many items at the end of FItems wait for PlacePending.
    mutable size_t FPending = 0;
    bool FItemsSorted = false;
    // The items stand in sorted order, so a sorted insertion may search.
    bool FInOrder = true;
    int FLeft = 0, FTop = 0, FWidth = 192, FHeight = 192;
    QString FCaption;
    int FSelectedIndex = -1;
    int FVisibleItems = 5;
    QFont FGridFont;
    int xHeight = 0, xWidth = 0;
    bool FCentre = false;
    // Only while Execute or ExecutePoint shows it.
    TTavrListDialogFrm* FDlgForm = nullptr;
};
