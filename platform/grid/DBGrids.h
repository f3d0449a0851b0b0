#pragma once
// TCustomDBGrid: the data-aware grid. It shows a dataset through a data
// link whose window (BufferCount) is the rows that fit the grid: painting
// reads each visible row through the link's ActiveRecord, never moving the
// cursor, so its cost follows the window and not the dataset's size. The
// current row is the dataset's current record; the vertical scroll bar
// stands for the cursor's position in the dataset. Columns (TColumn) name
// the fields they show; without columns of its own the grid shows every
// visible field.
#include "platform/dataset/DataSource.h"
#include "platform/grid/DBGridOptions.h"
#include "platform/grid/Grids.h"

#include <QFont>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TCustomDBGrid;
class TField;

class TColumn;

// A column's title: caption, colour, font and alignment.
class TColumnTitle {
public:
    explicit TColumnTitle(TColumn* column) : FColumn(column) {}
    virtual ~TColumnTitle() = default;
    TColumn* Column() const { return FColumn; }
    // The assigned caption, else the field's display label, else the field name.
    QString Caption() const;
    void SetCaption(const QString& value);
    bool CaptionAssigned() const { return FCaptionAssigned; }
    TColor Color = clBtnFace;
    QFont Font;
    TColor FontColor = clBtnText;
    TAlignment Alignment = taLeftJustify;

private:
    TColumn* FColumn;
    QString FCaption;
    bool FCaptionAssigned = false;
};

class TColumn : public QObject {
    Q_OBJECT
public:
    explicit TColumn(TCustomDBGrid* grid);
    ~TColumn() override;

    TCustomDBGrid* Grid() const { return FGrid; }
    int Index() const;
    void SetIndex(int value);
    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString& value);
    // The field of that name in the grid's dataset (nullptr while inactive).
    TField* Field() const;
    int Width() const;
    void SetWidth(int value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    QFont Font;
    TColor FontColor = clWindowText;
    // Right-aligned for numbers unless set.
    TAlignment Alignment() const;
    void SetAlignment(TAlignment value);
    QStringList PickList;
    int DropDownRows = 7;
    TColumnTitle* Title() const { return FTitle.get(); }
    // Width a column gets when none is set: from the field's display width.
    int DefaultWidth() const;
    // Takes Source's settings and title; the grid and position stay.
    void AssignColumn(const TColumn& Source);

protected:
    // A descendant gives its own title class.
    void SetTitle(std::unique_ptr<TColumnTitle> title) { FTitle = std::move(title); }
    void Changed();

private:
    TCustomDBGrid* FGrid;
    QString FFieldName;
    int FWidth = -1;
    bool FVisible = true;
    bool FReadOnly = false;
    TColor FColor = clWindow;
    bool FAlignmentAssigned = false;
    TAlignment FAlignment = taLeftJustify;
    std::unique_ptr<TColumnTitle> FTitle;
};

// The grid's columns in order.
class TDBGridColumns {
public:
    explicit TDBGridColumns(TCustomDBGrid* grid) : FGrid(grid) {}
    ~TDBGridColumns();
    int Count() const { return int(FItems.size()); }
    TColumn* operator[](int i) const { return FItems[size_t(i)]; }
    TColumn* Items(int i) const { return FItems[size_t(i)]; }
    // A new column at the end, made by the grid's CreateColumn.
    TColumn* Add();
    void Clear();
    // Columns the program added (not made from the fields by the grid).
    bool Customized() const { return FCustomized; }
    // Rebuilds the default columns from the dataset's visible fields.
    void RebuildDefault();
    std::vector<TColumn*>::const_iterator begin() const { return FItems.begin(); }
    std::vector<TColumn*>::const_iterator end() const { return FItems.end(); }

private:
    friend class TColumn;
    TCustomDBGrid* FGrid;
    std::vector<TColumn*> FItems;
    bool FCustomized = false;
    bool FBuildingDefault = false;
};

// The grid's data link: the grid hears the dataset through it.
class TGridDataLink : public TDataLink {
public:
    explicit TGridDataLink(TCustomDBGrid* grid) : FGrid(grid) {}
    TCustomDBGrid* Grid() const { return FGrid; }
    // The editor's text was changed and waits for UpdateData.
    bool Modified() const { return FModified; }
    void SetModified(bool value) { FModified = value; }

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void RecordChanged(TField* field) override;
    void EditingChanged() override;
    void UpdateData() override;
    void LayoutChanged() override;

    TCustomDBGrid* FGrid;
    bool FModified = false;
};

class TCustomDBGrid : public TCustomGrid {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;
    using TDBGridClickEvent = std::function<void(TColumn* column)>;
    using TDrawColumnCellEvent = std::function<void(QObject* sender, QPainter& canvas, const QRect& rect,
                                                    int dataCol, TColumn* column, TGridDrawState state)>;
    using TMovedEvent = std::function<void(QObject* sender, int fromIndex, int toIndex)>;

    explicit TCustomDBGrid(QWidget* parent = nullptr);
    ~TCustomDBGrid() override;

    TDataSource* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource* value);
    TGridDataLink* DataLink() const { return FDataLink.get(); }
    TDBGridColumns& Columns() { return *FColumns; }
    const TDBGridColumns& Columns() const { return *FColumns; }
    TDBGridOptions Options() const { return FOptions; }
    void SetOptions(TDBGridOptions value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    QFont TitleFont;
    // The title font's colour that new columns start from.
    TColor TitleFontColor = clBtnText;

    // The current column as an index into Columns.
    int SelectedIndex() const { return RawToDataColumn(Col()); }
    void SetSelectedIndex(int value);
    TField* SelectedField() const;
    TColumn* SelectedColumn() const;

    // Grid column of a data column and back (the indicator takes column 0).
    int DataToRawColumn(int dataCol) const { return dataCol + FIndicatorOffset; }
    int RawToDataColumn(int rawCol) const { return rawCol - FIndicatorOffset; }
    int IndicatorOffset() const { return FIndicatorOffset; }
    int TitleOffset() const { return FTitleOffset; }

    // Draws a cell's text as the grid does when nobody draws it.
    void DefaultDrawColumnCell(QPainter& canvas, const QRect& rect, int dataCol, TColumn* column,
                               TGridDrawState state);

    TNotifyEvent OnColEnter;
    TNotifyEvent OnColExit;
    TDBGridClickEvent OnCellClick;
    TDBGridClickEvent OnTitleClick;
    TDrawColumnCellEvent OnDrawColumnCell;
    TMovedEvent OnColumnMoved;
    TNotifyEvent OnEditButtonClick;

    // Used by the columns and the data link.
    virtual TColumn* CreateColumn() { return new TColumn(this); }
    virtual void LayoutChanged();
    virtual void LinkActive(bool value);
    virtual void DataChanged();
    virtual void Scroll(int distance);
    virtual void RecordChanged(TField* field);
    virtual void EditingChanged();
    // Writes the editor's pending text into the field.
    virtual void UpdateData();
    void InvalidateTitles();
    virtual void EditButtonClick();
    // Where a title's caption starts in its cell: a grid that draws more
    // there (a sort mark) moves it on, and a column's default width follows.
    virtual int TitleIndent(const TColumn* column) const;

protected:
    void DrawCell(QPainter& canvas, int col, int row, const QRect& rect, TGridDrawState state) override;
    virtual void DrawColumnCell(QPainter& canvas, const QRect& rect, int dataCol, TColumn* column,
                                TGridDrawState state);
    // The indicator column's cell of a data row.
    virtual void DrawIndicator(QPainter& canvas, const QRect& rect, int dataRow);
    virtual void DrawTitleCell(QPainter& canvas, const QRect& rect, int dataCol, TColumn* column,
                               TGridDrawState state);
    bool SelectCell(int col, int row) override;
    void TopLeftChanged() override;
    void ColWidthsChanged() override;
    void ColumnMoved(int fromIndex, int toIndex) override;
    void UpdateScrollBars() override;
    void VerticalScrolled(int action) override;
    bool CanEditShow() const override;
    QString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const QString& value) override;
    TEditStyle GetEditStyle(int col, int row) override;
    bool CanEditModify() override;
    void EditChanged() override;
    void EditorShown(TInplaceEdit* editor) override;
    virtual void TitleClick(TColumn* column);
    virtual void CellClick(TColumn* column);
    virtual void ColEnter();
    virtual void ColExit();

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    // The window of rows follows the grid's height.
    void UpdateRowCount();
    // The current cell's row follows the dataset's current record.
    void UpdateActive();
    // Leaves the editor and posts or cancels as the keys ask.
    void CheckBrowse();
    // Data row (0-based in the window) of a grid row, -1 for the titles.
    int DataRowOf(int row) const { return row - FTitleOffset; }

    std::unique_ptr<TGridDataLink> FDataLink;
    std::unique_ptr<TDBGridColumns> FColumns;

private:
    TDBGridOptions FOptions = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines |
                              dgTabs | dgConfirmDelete | dgCancelOnExit | dgTitleClick | dgTitleHotTrack;
    bool FReadOnly = false;
    int FIndicatorOffset = 1;
    int FTitleOffset = 1;
    int FLayoutLock = 0;
    int FLastCol = -1;
    bool FInScroll = false;
};
