#pragma once
// TTavrTradTextFrm ("Traducere texte"): every translatable text of one form
// or message module in a grid, its source text ("RO") beside its
// translation in the current language; OK stores the translations in the
// form's translation file. A row of a grid opens the grid editor, a row of a
// message module (listed for the main window) opens this editor again for
// the module.
#include "framework/forms/TavrDBEditForm.h"
#include "framework/transedit/TransEditParts.h"

#include <QList>
#include <QPointer>
#include <memory>

class QSplitter;
class TMemTable;
class TTavrDBActiveMemo;
class TTavrDBDataSource;
class TTavrDBGrid;

// The strip's buttons (PButtons, BOk, BCancel, BTrad, BGenLex) and the
// memo panel (PName, LPick, Memo, PFenta, MemoT) are those of the bases.
class TTavrTradTextFrm : public TTavrDBEditForm,
                         public TTransEditStrip,
                         public TTransEditMemos<TTavrDBActiveMemo> {
    Q_OBJECT
public:
    // Kinds of rows: 1 to 3 are also the kinds the texts are stored under.
    enum TRowType { rtCaption = 1, rtHint = 2, rtText = 3, rtGrid = 4, rtPicklist = 5, rtMesaje = 6 };

    explicit TTavrTradTextFrm(QWidget* AOwner);
    ~TTavrTradTextFrm() override;

    // The form or message module to translate; set before showing.
    QPointer<QObject> FormOwner;
    // Its translation file's name.
    QString FormaName;
    // The key of the row made current when the rows are loaded (the item a
    // message was made from); none: the first row.
    QString CurrentName;

    // Shows the editor over Owner for Owner's texts, modally: aFName and
    // aFPath go in through FNAme and FPath and come back from them,
    // Modificat starts as the negation of Before. Returns the modal result.
    // Without an owner nothing is shown (the editor would have no texts and
    // no window to stay over): the error is said and the result is Cancel.
    static int Execute(QWidget* Owner, bool Before, QString& aFPath, QString& aFName);
    QString FNAme;
    QString FPath;
    bool Modificat = false;

    // The rows: Name (the key), Obj (the row's component, see RowObject),
    // Text (source), Trad (translation), Type, TextOrig (the component's text
    // when the editor opened), TradOrig (the translation as loaded).
    TMemTable* CD() const { return FCD.get(); }
    // The component of the current row (nullptr for the caption's row, or
    // when the component is gone).
    QObject* RowObject() const;

    // The edit button of the source text: the grid editor for a grid's row,
    // this editor for a message module's row, the translation memo else.
    void GridEditButtonClick();
    // Translations from the generated lexicon for every source text it knows.
    void BTradClick();
    void BGenLexClick();
    // Stores every translation in the form's file (what OK does before
    // closing), then adds the changed ones to the collect lexicon. False,
    // storing nothing, when a list's translation does not fit its lines.
    bool SaveTranslations();

    TTavrDBGrid* Grid = nullptr;
    TTavrDBDataSource* DS = nullptr;
    // Between the list and the memos: dragged, it shares their height.
    QSplitter* Splitter = nullptr;

protected:
    void DoShow() override;

private:
    // The current row's component, the form or module itself for its caption.
    QObject* RowComponent() const;
    // The current row holds an item list (a combo's or a radio group's).
    bool RowIsItemList() const;
    void LoadRows();
    void AddRow(const QString& Name, int Type, const QString& Text, QObject* Obj);
    void AddComponentRows(QObject* Compon);
    void Fill(const QString& Column, const QString& Language);

    std::unique_ptr<TMemTable> FCD;
    // Row objects by the number in the Obj column; 0 is none.
    QList<QPointer<QObject>> FObjects{nullptr};
    bool FLoaded = false;
};
