#pragma once
// The colour picker: a grid of 20 columns of colour cells, each painted in
// its own colour, in which the user double-clicks or confirms a colour. The
// table of colours is the user's own, kept in "Colors.dat" beside the
// executable and edited in place: the standard colour dialog, typed
// hexadecimal or decimal values, pasted colour lists, reset to the built-in
// palette and its undo. The table sits on the framework's data grid, so the
// picker lives in the grid layer.
#include "platform/Colors.h"

#include <QDialog>
#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TDataSource;
class TMemTable;
class TTavrDBGrid;

inline constexpr int SelColorColumns = 20;
inline constexpr int SelColorRows = 12;

// The built-in palette, row i and column j at 20 x i + j: three columns of
// greys from dark to light, then 17 series of colours, dark to light.
const std::array<TColor, SelColorColumns * SelColorRows>& BuiltInColors();

// One line of a pasted colour list: "#RRGGBB" (the digits padded on the left
// with "0" to six), a decimal number or "$" and hexadecimal digits. Nothing
// for a line that does not read as a colour.
std::optional<TColor> PastedColor(const QString& Line);

class TESelColor : public QDialog {
    Q_OBJECT
public:
    explicit TESelColor(QWidget* owner = nullptr);
    ~TESelColor() override;

    // The colour passed in and, after OK, the colour chosen.
    TColor Culoare = clBlack;
    // Put in front of the caption when not empty.
    QString Titlu;

    TMemTable* CDCulori = nullptr;
    TDataSource* DSCulori = nullptr;
    TTavrDBGrid* GCulori = nullptr;
    QWidget* TitleBar = nullptr;
    QLabel* TitleCaption = nullptr;
    QWidget* PButoane = nullptr;
    QPushButton* BColor = nullptr;
    QPushButton* BClose = nullptr;
    QPushButton* BEdit = nullptr;
    // Opens the screen colour picker; no colour comes back from it.
    QPushButton* BPick = nullptr;
    QLineEdit* eCuloare = nullptr;
    QLineEdit* Hex = nullptr;
    QMenu* Menu = nullptr;

    // Set while the hexadecimal entry writes the cell, so that showing the
    // cell does not rewrite the entry under the user's fingers.
    bool SkipDataCh = false;
    // The cell's value before the last change through the colour dialog.
    TColor LastCuloare = clBlack;
    // The column found for the incoming colour (1 to 20).
    int LastX = 1;

    // The current cell: its column (1 to 20) and colour.
    int CellColumn() const;
    TColor CellColor() const;
    // Writes the current cell and posts the row.
    void SetCellColor(TColor Value);
    void GoToCell(int RecNo, int Column);
    // The form's colour, shown by its title and buttons.
    TColor FormColor() const { return FFormColor; }

    // Every change of cell: the form takes the cell's colour, the entries its value.
    void ShowCurrentCell();
    // "Culoare" and a double click: the standard colour dialog for the cell.
    void EditCellColor();
    void CopyCell();
    // "Paste": the colours of the text's lines, down the current column from
    // the current row, then on from the first row of the next column.
    void PasteText(const QString& Text);
    void UndoCell();
    // "Reset paleta" asks first; the table is kept in "LastColors.dat".
    void ResetPaleta();
    void UndoReset();
    // The table as text in "DefaultColors.dat" (a double click on the buttons' panel).
    void WriteDefaultColors();
    // Closing saves the table to "Colors.dat", the previous file kept as
    // "Colors.dat$$"; false with the reason in ErrMessage when it cannot.
    bool SaveColors();
    QString ErrMessage;

    void done(int Result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    bool LoadColors(const QString& File);
    void FillBuiltIn();
    void PrepareTable();
    void LocateCuloare();
    void ApplyFormColor(TColor Color);
    void HexEdited(const QString& Text);
    void DecimalEdited();

    TColor FFormColor = clBlack;
};

// Shows the picker for Color; the colour chosen with OK, else Color. Black
// (0) comes in and goes out as 0.
TColor SelectColor(TColor Color, const QString& Caption = QString());
// The colour chosen with OK; nothing when the user cancelled.
std::optional<TColor> PickColor(TColor Color, const QString& Caption = QString());
// As SelectColor, and then clears the just-closed flag; while the flag is
// set (from start-up on, and again after every data edit form closes) or a
// picker is already open, Color comes back unchanged and no picker opens.
TColor SelectColorGuarded(TColor Color);
// The open picker, or nullptr.
TESelColor* ESelColor();
