#pragma once
// TTavrDBColumn: the column of the configurable grid. Beyond the platform
// column it carries what the user may change and keep in the per-user layout
// (title, note, format, bold and aligned text, colours, visibility apart from
// the column groups, group, width while hidden, sort way), and a lookup that
// shows an integer code as the text of a row of a memory table.
//
// User settings ColBold, TitluBold and TitluLeft start at -100: no layout
// read yet, so their setters do nothing; reading a layout makes them -1 (no
// user choice) and applies stored values of 0 or more.
#include "framework/core/TavrPersistent.h"
#include "platform/grid/DBGrids.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

class TDataSet;
class TField;
class TMemTable;
class TTavrDBColumnTitleCtrl;
class TTavrDBColumnTitleCtrlProps;
class TTavrDBCustomGrid;

enum TTavrDBColumnButtonStyle { cbsNone, cbsComboOnly, cbsComboEdit, cbsLookupOnly, cbsLookupEdit };
enum TTavrDBLookupColumnStyle { lcsView, lcsDialog };

// The text a lookup shows for a code that no row has.
inline const QString CodInexistent = QStringLiteral("Cod inexistent: ");

class TTavrDBColumnTitle : public TColumnTitle {
public:
    explicit TTavrDBColumnTitle(TColumn* column);
    ~TTavrDBColumnTitle() override;
    // The description of the title's control; setting copies it.
    TTavrDBColumnTitleCtrlProps* ButtonProps() const { return FCtrlProps.get(); }
    void SetButtonProps(const TTavrDBColumnTitleCtrlProps& value);
    TTavrDBColumnTitleCtrl* Ctrl() const { return FCtrl.get(); }
    // The title's control, made on first use; the grid's title painting places it.
    TTavrDBColumnTitleCtrl* GetCtrl();
    // The title cell was painted at rect: the control (made on first use)
    // takes up the column's read-only rule again and follows the cell.
    void DrawCtrl(const QRect& rect);
    // The assigned caption; otherwise the field's display label, in the
    // letter case of the field name the grid found when they are the same
    // name; without a field, the field name.
    QString PatchCaption() const;

private:
    void UpdateTitleCtrl();
    // The control is enabled on the selector, on a column whose button is
    // allowed while read-only, and on any column that is not read-only.
    bool CtrlEnabled() const;
    std::unique_ptr<TTavrDBColumnTitleCtrlProps> FCtrlProps;
    std::unique_ptr<TTavrDBColumnTitleCtrl> FCtrl;
};

class TTavrDBColumn : public TColumn, public ITavrPersistent {
    Q_OBJECT
public:
    using TLockCheck = std::function<void(QObject* sender, int col, int row, bool& lock)>;

    explicit TTavrDBColumn(TCustomDBGrid* grid);
    ~TTavrDBColumn() override;

    TTavrDBColumnTitle* Title() const { return static_cast<TTavrDBColumnTitle*>(TColumn::Title()); }
    TTavrDBCustomGrid* TavrGrid() const;

    TTavrDBColumnButtonStyle ButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(TTavrDBColumnButtonStyle value);
    bool TranslateValue = false;
    // The cell shows one "*" per character.
    bool Hidden() const;
    void SetHidden(bool value) { FHidden = value; }
    bool UseZebraColor = true;
    bool IsSelector = false;
    bool IsFiltered = true;
    // Kind of the values for the filter row: 0 text, 1 number, 2 date, 3 yes/no.
    int DataType = 0;
    bool IsAutonumbering = false;
    bool IsAutoComplete = false;
    // A tree column: a node or leaf picture, indented by its level, before the text.
    bool TreeColumn = false;
    QImage TreeIconNode, TreeIconLeaf;
    // The pixel whose colour is transparent in each picture.
    QPoint TreeIconNodeTransp, TreeIconLeafTransp;
    bool IsSecondary = false;
    bool IsTertiary = false;
    bool DynamicWidth = false;
    int InvisibleWidth = 0;
    bool Sortable = false;
    bool OldVisible = true;
    bool CanSelect() const { return FCanSelect; }
    // Refused for the grid's selected column.
    void SetCanSelect(bool value);
    int InternalIndex = 0;
    QString OriginalFieldName;
    bool WithDrawFocusRect = true;
    bool ButtonNotReadOnly = false;
    bool NotTouchMode = false;
    bool DefaultMonthYear = false;
    bool MonthYearReadOnly = false;
    // Cached alternate-row colour, 0 until first painted.
    TColor FZebraColor = 0;
    TColor FOddColor = -1;
    bool UserColor = false;
    bool UserTitleColor = false;

    // 0 none, 1 ascending, 2 descending; setting orders the dataset.
    int SortedWay() const { return FSortedWay; }
    void SetSortedWay(int value);

    QString Observatii() const { return FObservatii; }
    // A client-aligned title control steps aside for the note's mark.
    void SetObservatii(const QString& value);
    QString Titlu() const { return FTitlu; }
    // Also the title caption (the designed caption when empty).
    void SetTitlu(const QString& value);
    QString DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString& value);
    int ColBold() const { return FColBold; }
    void SetColBold(int value);
    int TitluBold() const { return FTitluBold; }
    void SetTitluBold(int value);
    int TitluLeft() const { return FTitluLeft; }
    void SetTitluLeft(int value);
    int ColAlign() const { return FColAlign; }
    void SetColAlign(int value);
    // The form's default cell alignment, in force while the user chose none.
    void SetAliniereImplicita(TAlignment Value);
    // Both alignments back to the form's.
    void ResetAliniere();
    TColor OldColColor() const { return FOldColColor; }
    void SetOldColColor(TColor value);
    TColor OldTitleColor() const { return FOldTitleColor; }
    void SetOldTitleColor(TColor value);

    // The field of the row whose integer value colours the cell's editor.
    QPointer<TField> FieldForColor;

    // Lookup: the code in this column's field is shown as the display
    // fields of the row of ExternalMemTable whose LookupField holds it.
    TMemTable* ExternalMemTable = nullptr;
    // With a detail table the text is that of the detail row whose
    // LookupFieldDetail equals the master row's LookupFieldDetail value.
    TMemTable* ExternalMemDetail = nullptr;
    QString LookupFieldDetail;
    QString LookupDisplayDetail;
    // The source the codes come from (its view's rows give the texts, as
    // ExternalMemTable's do; a data connection whose view is closed or
    // decoded by the server has its texts from the server's decode function);
    // a data connection's search form picks a code and its module opens the
    // record behind one (a right click).
    QPointer<TDataSource> LookupSource;
    // Where the lookup opens; the grid's editor when unset.
    QPointer<QWidget> LookupControl;
    // The cell's lookup: a code chosen through the source is written to the
    // field. A plain lookup-only column only puts its field into editing.
    void Edit();
    // A code chosen through the lookup: the cell's text follows it and the
    // field (already being edited) gets it.
    void ApplyLookupKey(qint64 key);
    TTavrDBLookupColumnStyle LookupStyle = lcsView;
    QString LookupField() const { return FLookupField; }
    void SetLookupField(const QString& value);
    QString LookupDisplay() const { return FLookupDisplay; }
    void SetLookupDisplay(const QString& value);
    // Joins several display fields; "#" means a line break.
    QString Separator = QStringLiteral(";");
    bool IsLookupBtn() const;
    qint64 KeyValue() const { return FKeyValue; }
    void SetKeyValue(qint64 value);
    QString LookupText() const { return FLookupText; }
    QString GetLookupText(qint64 keyValue);
    // The lookup text of a field's code, kept per code.
    QString GetCachedLookupText(const TField* field);
    void ClearLookupCache() { FLookupCache.clear(); }

    bool Lockable = false;
    bool LockableCheck = false;
    TLockCheck LockCheck;
    bool IsLocked(int col, int row);

    // Copies the current cell's value into the marked rows, or into every
    // row from the current one to the last, after the user agrees.
    void AutoCompleteColls();
    // The title's control becomes the small button that runs AutoCompleteColls.
    void InitAutoComplete();
    // Takes Source's designed settings, its title and the user's choices
    // (not the lookup's run-time texts and key).
    void Assign(const TTavrDBColumn& Source);

    // The text a cell shows: lookup text, display text, display format,
    // pick-list text, masked when Hidden.
    QString CellText();

    // Layout rows (ParentKey already ends with "@" + grid name).
    void WriteObj(ITavrWriter*) override {}
    void ReadObj(ITavrReader*) override {}
    void WriteChildObj(const QString& ParentKey, ITavrWriter* Writer) override;
    void ReadChildObj(const QString& ParentKey, ITavrReader* Reader) override;

    std::function<void(QObject* sender)> OnTitleButtonClick;

private:
    // Records the settings before the user's choices are applied.
    void SaveOldSettings();
    // The text of the detail row that the master row of the key names.
    QString DetailText(TDataSet* master, qint64 keyValue);
    void SetBold(QFont& font, int value);

    TTavrDBColumnButtonStyle FButtonStyle = cbsNone;
    bool FHidden = false;
    bool FCanSelect = true;
    int FSortedWay = 0;
    QString FObservatii, FTitlu, FDisplayFormat;
    int FColBold = -100, FTitluBold = -100, FTitluLeft = -100, FColAlign = -1;
    QString FOldObservatii, FOldTitlu;
    int FOldColBold = 0, FOldTitluBold = 0, FOldTitluLeft = 1;
    TColor FOldColColor = clWindow, FOldTitleColor = clBtnFace;
    bool FOldColorsSaved = false;
    TAlignment FOldAlignment = taLeftJustify;
    bool FOldAlignSaved = false;
    QString FLookupField, FLookupDisplay;
    qint64 FKeyValue = 0;
    QString FLookupText;
    bool FKeyNotFound = false;
    QHash<qint64, QString> FLookupCache;
};

// Target's columns become copies of Source's (columns of framework grids).
void AssignTavrColumns(TDBGridColumns& Target, const TDBGridColumns& Source);
