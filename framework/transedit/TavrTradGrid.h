#pragma once
// TFrmTradGrid ("Grid translate"): the column texts of one data grid, in a
// copy of its columns with two rows, the source texts ("RO") above and the
// translations below; the memos under it show the pick lists of the
// selected column. OK stores the translations in the grid's form file and
// shows them in the grid at once.
//
// The copy's columns are named by their position (C0, C1, ...) and keep
// the grid's field name beside: two columns on one field, a column without
// a field and a field called like a column of the copy stay apart.
#include "framework/forms/TavrDBEditForm.h"
#include "framework/transedit/TransEditParts.h"

#include <QPointer>
#include <QStringList>
#include <memory>

class TMemTable;
class TTavrActiveMemo;
class TTavrDBDataSource;
class TTavrDBGrid;

// The strip's buttons (PButtons, BOk, BCancel, BTrad, BGenLex) and the
// memo panel (PName, LPick, Memo, PFenta, MemoT) are those of the bases.
class TFrmTradGrid : public TTavrDBEditForm,
                     public TTransEditStrip,
                     public TTransEditMemos<TTavrActiveMemo> {
    Q_OBJECT
public:
    explicit TFrmTradGrid(QWidget* AOwner);
    ~TFrmTradGrid() override;

    // The grid to translate; set before showing.
    QPointer<TTavrDBGrid> GridOrig;
    // The translation file's name and the prefix of every key.
    QString FormaName;
    QString GridOrigName;

    // Row 1 the source texts, row 2 the translations, one column per column
    // of GridOrig (ColumnName).
    TMemTable* CD() const { return FCD.get(); }
    // Rows 1 and 2 the source and translated pick lists, 3 the translated
    // titles as loaded, 4 the translated pick lists as loaded.
    TMemTable* CDP() const { return FCDP.get(); }
    // The copy's column of GridOrig's column Index.
    static QString ColumnName(int Index);
    // Answers 0 and does nothing else: the grid editor is opened for a grid
    // (TranslateControl), never through a file's path and name.
    static int Execute(bool Before, QString& aFPath, QString& aFName);
    // The column (ColumnName) whose pick lists the memos show; empty for none.
    QString LastField;

    // The memos follow the cell: the pick lists of its column (rows 1 and 2).
    void GridSelectCell(int DataCol, int Row);
    // Translations from the generated lexicon for every source text it knows.
    void BTradClick();
    void BGenLexClick();
    // Stores the translations, then shows them in GridOrig and adds the
    // changed ones to the collect lexicon (what OK does). False, storing
    // nothing, when a pick list's translation does not fit its lines.
    bool SaveTranslations();

    TTavrDBDataSource* DSTrad = nullptr;
    TTavrDBGrid* Grid = nullptr;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    // The first show builds the copy of GridOrig's columns, before the
    // form's theme is applied, so the copy is themed with the rest.
    void TavrTitleFormShow();
    void LoadGrid();
    void Fill(int Row, const QString& Language);
    // Columns of GridOrig whose texts are translated: not the selector, not
    // the row numbers.
    bool IsTranslated(int Index) const;
    QString Cell(TMemTable& Table, int Row, const QString& Column) const;
    void SetCell(TMemTable& Table, int Row, const QString& Column, const QString& Value);

    std::unique_ptr<TMemTable> FCD;
    std::unique_ptr<TMemTable> FCDP;
    // GridOrig's field name of each column, by position.
    QStringList FFields;
    bool FLoaded = false;
};
