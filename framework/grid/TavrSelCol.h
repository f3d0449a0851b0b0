#pragma once
// TFrmSelCol: "Coloane vizibile in grila", the dialog in which the user of a
// configurable grid orders its columns, shows or hides them, moves them
// between the column groups (dragging between the lists) and sets a
// column's title, format, note, bold texts, alignments and colours. The
// column's properties reach the grid at once; order, visibility and groups
// with OK.
#include "framework/forms/TavrDBEditForm.h"

#include <QListWidget>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TTavrDBColumn;
class TTavrDBCustomGrid;
class TTavrGlassButton;
class TFrmSelCol;

// One of the dialog's column lists: a check per column, several selected,
// items dragged to any list of the dialog.
class TSelColList : public QListWidget {
    Q_OBJECT
public:
    TSelColList(TFrmSelCol* form, QWidget* parent);
    TTavrDBColumn* ColumnAt(int row) const;
    void AddColumn(TTavrDBColumn* column, const QString& text, bool checked, int row = -1);

protected:
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TFrmSelCol* FForm;
};

class TFrmSelCol : public TTavrDBEditForm {
    Q_OBJECT
public:
    explicit TFrmSelCol(TTavrDBCustomGrid* grid, QWidget* owner = nullptr);

    TSelColList* Baza = nullptr;
    TSelColList* Principale = nullptr;
    TSelColList* Secundare = nullptr;
    TSelColList* Tertiare = nullptr;
    QCheckBox* TavrActiveCheckBox[4] = {};
    QWidget* PBaza = nullptr;
    QWidget* PPrincipale = nullptr;
    QWidget* PSecundare = nullptr;
    QWidget* PTertiare = nullptr;
    QWidget* PData = nullptr;
    QLabel* LColoana = nullptr;
    QLineEdit* eTit = nullptr;
    QLineEdit* eFormat = nullptr;
    QPlainTextEdit* MObs = nullptr;
    QCheckBox* CBold = nullptr;
    QCheckBox* TBold = nullptr;
    QButtonGroup* RGTitluAlign = nullptr;
    QButtonGroup* RGTextAlign = nullptr;
    TTavrGlassButton* BResetAlign = nullptr;
    QLabel* CColor = nullptr;
    QLabel* CTitleColor = nullptr;
    TTavrGlassButton* CColorOld = nullptr;
    TTavrGlassButton* CTitleColorOld = nullptr;
    TTavrGlassButton* BReset = nullptr;
    QLabel* LName = nullptr;
    QLineEdit* Cale = nullptr;
    TTavrGlassButton* btOK = nullptr;

    QListWidget* CurList = nullptr;
    TTavrDBColumn* ObsCol = nullptr;
    TTavrDBColumn* DragCol = nullptr;
    int DragIndex = -1;
    int DropIndex = -1;
    bool DragChecked = false;
    bool FIncarcare = false;
    bool Slim = false;
    int WSuplim = 0;
    TTavrDBCustomGrid* Grid;

    // Showing: the grid's columns renumbered and reordered, the lists filled.
    void TavrDBEditFormShow();
    void TavrActiveCheckBoxClick(int tag);
    void BazaClick(QListWidget* list);
    void eTitExit();
    void eFormatExit();
    void MObsExit();
    void CBoldExit();
    void TBoldExit();
    void RGTitluAlignChange();
    void RGTextAlignChange();
    // The colour picker; cancelling it changes no column.
    void CColorClick();
    void CTitleColorClick();
    void CColorOldClick();
    void CTitleColorOldClick();
    void BResetClick();
    void BResetAlignClick();
    void btOKClick();
    // Dragging an item between (or within) the lists.
    void BazaStartDrag(QListWidget* source);
    void BazaDragOver(QListWidget* target, int y);
    void BazaDragDrop(QListWidget* source, QListWidget* target, int y);
    void BazaEndDrag();

protected:
    void DoShow() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void ShowAlignments();
    // The columns a multi change applies to: the selected items of CurList,
    // else ObsCol.
    QList<TTavrDBColumn*> Targets() const;
    void AfterMulti();
    void ApplyList(TSelColList* list, int& n, bool dynamicWidth, bool secondary, bool tertiary);
    int DropRow(QListWidget* list, int y, bool insert) const;
};

// Shows the dialog for the grid and repaints the grid after it.
void ShowGridColumnDialog(TTavrDBCustomGrid* grid);
// The dialog while it is shown, or nullptr.
TFrmSelCol* FrmSelCol();
