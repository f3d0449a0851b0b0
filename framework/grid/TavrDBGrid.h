#pragma once
// TTavrDBCustomGrid / TTavrDBGrid: the framework's list control. The
// platform's data-aware grid with the framework's painting (indicator
// pictures, the refresh button cell, zebra rows, the bar of the current row,
// marked rows, sort marks in the titles, the found cell), sorting by title
// clicks, row marking by a 64-bit key field, record operations over the
// marked rows, and the commit of typed text with its error messages. Its
// filter row, column groups, message panel and saved layout are parts it
// owns (FilterRow(), Groups(), Messages(), Config()); the rest of its state
// sits behind its private implementation pointer (TavrDBGridPrivate.h).
#include "framework/controls/TavrControlTraits.h"
#include "framework/controls/TavrSortFromFilter.h"
#include "framework/core/TavrPersistent.h"
#include "framework/data/TavrAccelObj.h"
#include "framework/forms/TavrFormTranslation.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBGridConfig.h"
#include "framework/grid/TavrDBGridFilter.h"
#include "framework/grid/TavrDBGridGroups.h"
#include "framework/grid/TavrDBGridMessage.h"
#include "framework/look/TavrThemeApply.h"
#include "platform/grid/DBGrids.h"

#include <QPointer>
#include <functional>
#include <memory>

class QMenu;
class TTavrColorareReguli;
class TTavrDBSQLTable;
class TDataSet;

enum TTavrDBGridWorkingModifier { gwmROOnEmptyDS = 0x1, gwmAutoResizeOnColChange = 0x2, gwmFocusOnTitleClick = 0x4 };
Q_DECLARE_FLAGS(TTavrDBGridWorkingModifiers, TTavrDBGridWorkingModifier)
Q_DECLARE_OPERATORS_FOR_FLAGS(TTavrDBGridWorkingModifiers)

enum TTavrDBAllowedOp { aoInsert = 0x1, aoDelete = 0x2, aoSearch = 0x4 };
Q_DECLARE_FLAGS(TTavrDBAllowedOps, TTavrDBAllowedOp)
Q_DECLARE_OPERATORS_FOR_FLAGS(TTavrDBAllowedOps)

enum TRefreshButtonState { rbsUp, rbsDown };

// What a column editor attached to the grid is told.
enum TColumnEditorMsg { cemHide, cemFree };

// Indexes of the indicator pictures.
enum TTavrIndicator { indArrow, indEdit, indInsert, indMultiDot, indMultiArrow };

// The grid's data link: typed text is committed through the grid's three
// hooks, and a failed commit keeps the link modified.
class TTavrDBGridDataLink : public TGridDataLink {
public:
    using TGridDataLink::TGridDataLink;

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void EditingChanged() override;
    void UpdateData() override;

private:
    bool FInUpdateData_ = false;
};

class TTavrDBCustomGrid : public TCustomDBGrid,
                          public ITavrPersistent,
                          public ITavrTranslatableGrid,
                          public ITavrThemedGrid,
                          public ITavrSortFromFilter,
                          public ITavrTemplateControl {
    Q_OBJECT
    // The one Tag: what a designed form, the designer and ComponentTag set is
    // what the grid's own copy keys and cell hints read.
    Q_PROPERTY(int Tag MEMBER Tag)
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;
    using TDataDblClickEvent = std::function<void(QObject* sender, int x, int y)>;
    using TOnDeleteSelected = std::function<void()>;
    using TCheckColumnIsHidden = std::function<void(TTavrDBColumn* column, bool& isHidden)>;
    using TTavrDBUpdateDataEvent = std::function<void(QObject* sender, QString& text)>;
    using TTavrDBDrawACellEvent = std::function<void(QObject* sender, QPainter& canvas, const QRect& rect, int dataCol,
                                                     TColumn* column, TGridDrawState state, bool& painted)>;
    using TTavrDBOnSelectCellEvent = std::function<void(QObject* sender, int col, int row, bool& canSelect)>;

    explicit TTavrDBCustomGrid(QWidget* parent = nullptr);
    ~TTavrDBCustomGrid() override;

    // A template step on a grid opens it for editing; it fills no value.
    recType TemplateKind() const override { return recGrid; }
    QString TemplateValue() const override { return QString(); }

    TTavrDBColumn* Column(int i) const { return static_cast<TTavrDBColumn*>(Columns()[i]); }

    // What the theme changes: the title font and each column's colours.
    TColor GridTitleFontColor() const override { return TitleFontColor; }
    void SetGridTitleFontColor(TColor color) override;
    int ThemeColumnCount() const override { return Columns().Count(); }
    QString ThemeColumnField(int index) const override;
    TColor ThemeColumnColor(int index, TThemeKind kind) const override;
    void SetThemeColumnColor(int index, TThemeKind kind, TColor color) override;
    // Set-up after the form built the grid and its columns.
    void InitForLoaded();

    // The current grid column; setting moves there (a refused move is traced).
    int CurCol() const { return Col(); }
    void SetCurCol(int value);
    // The platform's cell rectangle and column move, for hosts.
    QRect GetCellRect(int aCol, int aRow) const { return CellRect(aCol, aRow); }
    void MoveColumnTo(int fromIndex, int toIndex) { MoveColumn(fromIndex, toIndex); }

    // A column editor attached by a host; told cemFree when the grid goes.
    using TColumnEditorCallback = std::function<void(QObject* sender, TColumnEditorMsg msg)>;
    TColumnEditorCallback ColumnEditorCallBack;
    // The host's journal table for the cells it edits.
    using TGetExpertEvent = std::function<void(TTavrDBSQLTable*& journal)>;
    TGetExpertEvent GetExpertTable;
    // Extra field names the find dialog searches besides the columns.
    virtual void AddSuplimentare(QStringList& suplim);

    // Painted over the in-place editor after it painted itself.
    using TPaintInplaceEvent = std::function<void(QObject* sender, QPainter& canvas, const QRect& rect)>;
    const TPaintInplaceEvent& OnPaintInplaceEdit() const;
    // Also hands the event to the editor when it exists.
    void SetOnPaintInplaceEdit(TPaintInplaceEvent value);

    // The logo below the last row: "<SiglaName>.png" beside the executable,
    // on a band 20 pixels taller in the grid's colour.
    QString SiglaName() const;
    void SetSiglaName(const QString& value);
    const QImage& BMPSiglaFirma() const;

    // --- published settings ---
    TColor ZebraColor() const;
    void SetZebraColor(TColor value);
    int HeightFactor() const;
    void SetHeightFactor(int value);
    bool HasRefreshButton() const;
    void SetHasRefreshButton(bool value);
    // The data source whose dataset's state switches the grid between row
    // selection (browsing) and cell editing (editing or inserting); a
    // closed dataset disables the grid.
    TDataSource* StateDataSource() const;
    void SetStateDataSource(TDataSource* value);
    bool AutoAppendOnMove = true;
    TTavrDBAllowedOps AllowedOps = aoInsert | aoDelete;
    TTavrDBGridWorkingModifiers GridWorkingMods;

    // --- painting ---
    bool BarSelect = true;
    // Data columns frozen at the left (they do not scroll).
    int NewFixedCols() const;
    virtual void SetNewFixedCols(int value);
    TColor SelColor = 10474072;
    TColor LinesColor = 11184810;
    // The grid's font colour equals its colour: texts are painted invisible.
    bool ForceSameColor = false;
    TRefreshButtonState RefreshButtonState() const;
    int CurrentDrawingRow = 0;
    int TitleHeight = 0;

    // --- sorting and type-ahead ---
    TTavrDBColumn* SortedColumn() const;
    void SetSortedColumn(TTavrDBColumn* value);
    bool SkipSortedWay = false;
    // The column typed into and its text. A search grid keeps its own: the
    // three are virtual so that a form, or any caller holding the grid as a
    // TTavrDBGrid, reads and clears the text the grid shows and searches
    // (hidden twins cleared this grid's unused copy and left the search
    // grid's text standing in its title).
    virtual int SearchColumn() const;
    void SetSearchColumn(int value);
    virtual QString SearchText() const;
    virtual void SetSearchText(const QString& value);
    int FindedColumn() const;
    void SetFindedColumn(int value);
    void CancelSearch();
    bool SearchMode() const;
    // Type-ahead on and off: the editor stays closed while it is on.
    void SetSearchMode(bool value);
    // The first typed letter is upper-cased.
    bool ChangeCase = true;
    // Where the search text stands in text (both upper-cased), from 1; 0 not in it.
    virtual int MatchSearchText(const QString& text) const;

    // --- column groups (the selector column) and the free width ---
    TTavrDBGridGroups& Groups() { return FGroups; }
    const TTavrDBGridGroups& Groups() const { return FGroups; }

    // --- marked rows ---
    // Index of the field whose integer value keys a marked row; -1 = off.
    // Read while -1, an active grid whose first field is a numeric code
    // switches marking on with field 0.
    int MultiSelectField();
    void SetMultiSelectField(int value);
    const QList<qint64>* MultiSelectColl() const;
    int MultiSelectCount() const;
    void AddRowSelected();
    void DelRowSelected();
    void InvertRowSelected(TDataSource* source);
    bool FindRowSelected() const;
    bool SelectieValida() const;
    void ClearSelection();
    // The marked rows as "Clona.dat" in the configuration folder, and back.
    void SaveSelectedToDataset();
    void LoadSelectedFromDataset();

    // --- record operations ---
    // Deletes the marked rows (or the current one); nothing while the state
    // data source's dataset browses.
    void DeleteSelectedRecords();
    void TryDeleteSelected();
    TOnDeleteSelected OnDeleteSelected;
    TTavrDBColumn* GetColumnByFieldName(const QString& fieldName) const;
    void CopyColumnText(int index);
    // The record behind the code of data column dataCol in the data link's
    // row dataRow (-1: the current row), opened by its data module (a right
    // click). True when the press ends there (the object columns: no pop-up
    // menu).
    bool ShowLookupRecord(int dataCol, int dataRow = -1);

    // --- step recording: one recorder line of the keys typed since the last ---
    // Keys typed into the filter row since its last recorded step.
    QString fKeysBuffer;
    void AddWiz();
    void AddWizFilter();

    // --- the find dialog (F4) and its repeated search (F5) ---
    void FindText();
    void FindNext();

    // --- double click, the form's calculator, touch entry ---
    // A double click with its point in the grid's viewport.
    using TDblClickInPoint = std::function<void(QObject* sender, QPoint point)>;
    TDblClickInPoint OnDblClickInPoint;
    // Hooks of a double click on a title and on a data cell.
    virtual void DoTitleDblClick(TTavrDBColumn* column);
    virtual void DoCellDblClick(TTavrDBColumn* column);
    // The form that edits the current record; its calculator strip takes the
    // numbers double-clicked in the grid.
    QPointer<QWidget> EditForm;
    // A double click on a data cell (data column and row), or (-1, -1) below
    // the last row.
    virtual void DataDblClick(int aCol, int aRow);
    // The text's number to EditForm's calculator strip when it shows one;
    // the text also goes to the clipboard. False when nothing was passed.
    bool PassToCalculator(const QString& text);
    // The current cell through the on-screen keyboard (touch screens).
    void DoLikeTouchScreen();
    // A date (and time with cereOra) through the on-screen keyboard into
    // originalDataField, copied to dataField when they differ.
    void GetTouchScreen_DateTime(const QString& dataField, const QString& originalDataField, bool cereOra);

    // --- the filter row ---
    TTavrDBGridFilterRow& FilterRow() { return FFilter; }
    const TTavrDBGridFilterRow& FilterRow() const { return FFilter; }
    // The column under the filter row's current cell sorts the rows, one
    // step further in its direction than a title click takes it (a column
    // not sorted yet sorts descending).
    void MakeSortColumnFromFilter() override;

    // --- configuration mode and the saved layout ---
    TTavrDBGridConfig& Config() { return FConfig; }
    const TTavrDBGridConfig& Config() const { return FConfig; }
    // The grid's pop-up menu (the configuration menu while the mode is on).
    QPointer<QMenu> PopupMenu;

    // --- translation of titles, title controls and pick lists ---
    int TranslationColumnCount() const override { return Columns().Count(); }
    QString ColumnFieldName(int Index) const override;
    QString ColumnTitle(int Index) const override;
    void SetColumnTitle(int Index, const QString& Text) override;
    bool TitleControlActive(int Index) const override;
    QString TitleControlCaption(int Index) const override;
    void SetTitleControlCaption(int Index, const QString& Text) override;
    QString TitleControlHint(int Index) const override;
    void SetTitleControlHint(int Index, const QString& Text) override;
    QString ColumnPickList(int Index) const override;
    void SetColumnPickList(int Index, const QString& Text) override;

    // --- the message panel: long cell texts and column notes ---
    TTavrDBGridMessages& Messages() { return FMessages; }
    const TTavrDBGridMessages& Messages() const { return FMessages; }
    int Tag = 0;

    // --- colouring rules: the first that holds colours the row or the cell ---
    TTavrColorareReguli* ColorRules() const;

    // --- layout rows: kept by Config() ---
    void WriteObj(ITavrWriter* Writer) override;
    void ReadObj(ITavrReader* Reader) override;
    void WriteChildObj(const QString& ParentKey, ITavrWriter* Writer) override;
    void ReadChildObj(const QString& ParentKey, ITavrReader* Reader) override;

    // --- the empty-dataset rule and the width bookkeeping ---
    void ApplyReadOnlyOnEmpty();
    void UpdateGridWidth();
    // The indicator picture of a window row (-1: none): the arrow of the
    // current row, its edit or insert picture, the marked arrow or dot.
    int IndicatorOf(int dataRow);

    // --- events ---
    TDataDblClickEvent OnDataDblClick;
    TNotifyEvent OnRefreshButtonClick;
    TNotifyEvent OnSortedOrderChanged;
    TCheckColumnIsHidden OnCheckColumnIsHidden;
    TTavrDBDrawACellEvent OnDrawACell;
    TTavrDBOnSelectCellEvent OnSelectCell;
    // Tree columns: whether the row is a leaf and its level; a picture of its own.
    using TCheckNodeTypeEvent =
        std::function<void(QObject* sender, TTavrDBColumn* column, int dataCol, int dataRow, bool& isLeaf, int& level)>;
    using TDrawTreeIconEvent = std::function<void(QObject* sender, QImage& icon, TTavrDBColumn* column, int dataCol,
                                                  int dataRow, bool isLeaf, int level, bool& painted)>;
    TCheckNodeTypeEvent OnCheckNodeType;
    TDrawTreeIconEvent OnDrawTreeIcon;
    TTavrDBUpdateDataEvent OnBeforeUpdateData;
    TTavrDBUpdateDataEvent OnAfterUpdateData;
    TTavrDBUpdateDataEvent OnErrorUpdateData;
    // Autocomplete: may it start, may this row take the value, a row was given it.
    using TModifyEvent = std::function<void(QObject* sender, bool& canModify)>;
    TModifyEvent CanStartAutocomplete;
    TModifyEvent OnCheckAutoCompleteCol;
    TNotifyEvent AfterLineCompleted;

    // The run-time designer's state: the selection grips and the mark of a
    // grid hidden for the end user.
    bool Selectat() const { return Design.Selectat(); }
    void SetSelectat(bool Value) { Design.SetSelectat(this, Value); }
    bool Invisible() const { return Design.Invisible(); }
    void SetInvisible(bool Value) { Design.SetInvisible(this, Value); }
    TTavrDesignState Design{QStringLiteral("ZQE_DBGrid")};
    // Keys typed since the last recorded step.
    QString KeysBuffer;

    // Commit hooks of typed text, called by the data link around UpdateData
    // (which writes the text to the selected field).
    virtual void DoBeforeUpdateData();
    virtual void DoAfterUpdateData();
    // A rejected text: the message of a date or an exact decimal, the stored
    // value back in the editor, and a silent abort.
    virtual void DoErrorUpdateData();
    // The indicator cell of the current row repainted (its editing state changed).
    virtual void InvalidateIndicator();

    TColumn* CreateColumn() override { return new TTavrDBColumn(this); }
    // The cell button: the selected column's lookup.
    void EditButtonClick() override;
    void UpdateData() override;
    int TitleIndent(const TColumn* column) const override;

protected:
    friend class TTavrDBColumn;
    friend class TTavrDBGridConfig;
    friend class TTavrDBGridDataLink;
    friend class TTavrDBGridFilterRow;
    friend class TTavrDBGridGroups;
    friend class TTavrDBGridInplaceEdit;
    friend class TTavrDBGridMessages;
    void DrawCell(QPainter& canvas, int col, int row, const QRect& rect, TGridDrawState state) override;
    void DrawTitleCell(QPainter& canvas, const QRect& rect, int dataCol, TColumn* column,
                       TGridDrawState state) override;
    void DrawIndicator(QPainter& canvas, const QRect& rect, int dataRow) override;
    bool SelectCell(int col, int row) override;
    bool CanEditShow() const override;
    bool CanEditModify() override;
    QString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const QString& value) override;
    TEditStyle GetEditStyle(int col, int row) override;
    TInplaceEdit* CreateEditor() override;
    void LayoutChanged() override;
    void TitleClick(TColumn* column) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void Paint(QPainter& canvas) override;
    virtual void DoRefreshButtonClick();
    // A typed text stands in the column's title (the type-ahead's here, a
    // search grid's own search): the title's control steps aside for it.
    virtual bool TitleTyped(const TTavrDBColumn* column) const;

private:
    void DrawDataCell(QPainter& canvas, const QRect& rect, int dataCol, TTavrDBColumn* column, TGridDrawState state,
                      int dataRow, bool marked);
    void DrawTreeCell(QPainter& canvas, const QRect& rect, int dataCol, TTavrDBColumn* column, int dataRow,
                      bool highlighted, const QString& value);
    void DrawSortMark(QPainter& canvas, const QRect& rect, TTavrDBColumn* column, TColor back);
    bool IsRowMarked(int dataRow);
    qint64 CurrentKey(TDataSet* dataSet) const;
    // Inverts the marks of the rows walked by step until count rows or an end.
    void InvertRange(bool forward);
    // A typed character on a sortable column: sorts by it and searches.
    bool TypeAhead(const QString& key);
    // Ctrl+Right: the search text takes the current value's next word;
    // Ctrl+Left: it loses its last word.
    void SearchTextByWord(bool forward);
    // The keys the grid handles itself, a table per mode; true when the key
    // needs nothing more. Up from the first record and the keys that end a
    // type-ahead search; the keys of every mode; the keys that mark rows.
    bool LeaveOrSearchKey(int key, Qt::KeyboardModifiers mods);
    bool CommandKey(int key, Qt::KeyboardModifiers mods);
    bool MarkingKey(int key, Qt::KeyboardModifiers mods);
    void HideEditorIfShown();
    void MarkOnPress(QMouseEvent* event, TGridCoord cell, int oldRecNo);
    // Drag auto-scroll of a row-select grid: a 50 ms timer on the framework's
    // clock while the left button is down.
    void StartAutoScroll(QPoint at);
    void StopAutoScroll();
    void AutoScrollTick();
    // One column left (-1) or right (+1), past zero-width columns.
    void StepColumn(int step);
    // The bottom of the last row shown, in viewport pixels.
    int RowsBottom() const;

    // The grid's own state (TavrDBGridPrivate.h), made before the parts below.
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
    TTavrDBGridGroups FGroups{*this};
    TTavrDBGridFilterRow FFilter{*this};
    TTavrDBGridMessages FMessages{*this};
    TTavrDBGridConfig FConfig{*this};
};

// The published grid every form places.
class TTavrDBGrid : public TTavrDBCustomGrid {
    Q_OBJECT
public:
    using TTavrDBCustomGrid::TTavrDBCustomGrid;
};
