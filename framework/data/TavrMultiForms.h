#pragma once
// Multi-document mode of a search form: up to eight documents open side by
// side, each with its own connection, data module and edit form, and a
// coloured button on the search form's strip of document panels (each panel
// carries its slot number in its "Tag" property and holds its button first).
// The search form and the edit forms are classes of the forms layer: they
// answer through the two interfaces below.
#include "platform/Colors.h"

#include <QString>
#include <array>

class QAbstractButton;
class QObject;
class QWidget;
class TMultiFormsItem;
class TTavrDBModule;
class TTavrSQLConnection;

// What a search form in multi-document mode gives its documents.
class ITavrMultiFormSearch {
public:
    virtual ~ITavrMultiFormSearch() = default;
    // The data module of the search form's data view.
    virtual TTavrDBModule* ViewModule() const = 0;
    // Makes the main connection current again and restores the variables of
    // the module the search form started with.
    virtual void ReloadMulti() = 0;
};

// What a document's edit form gives.
class ITavrMultiFormEdit {
public:
    virtual ~ITavrMultiFormEdit() = default;
    // The document's code: the first field of the form's main data source.
    virtual qint64 DocumentCode() const = 0;
    virtual void SetTitleCaption(const QString& caption) = 0;
    // Lets the form adjust its caption once it is the current document.
    virtual void MultiFormCaption() = 0;
};

// The colour of a document slot (slot modulo 8).
extern const std::array<TColor, 8> MultiDocColors;

class TMultiFormsObj {
public:
    TMultiFormsObj(TTavrDBModule* aOrigModul, QObject* aSearchForm);

    // The current connection when the object was made.
    TTavrSQLConnection* MainConnection = nullptr;
    TTavrDBModule* OrigModul = nullptr;
    QObject* SearchForm = nullptr;
    const int Cate = 8;
    std::array<TMultiFormsItem*, 8> Items{};
    // The slot chosen by the last NewItem.
    int ItemIndex = -1;
    // The search form's strip of document panels.
    QWidget* PBtn = nullptr;
    TMultiFormsItem* CurrentItem = nullptr;
    // The search form ignores clicks on the document buttons while set.
    bool SkipDownEvent = false;

    int ItemsCount() const;
    // True, after a warning, when every slot is taken.
    bool TooManyForms();
    // Puts the item into the lowest free slot.
    void NewItem(TMultiFormsItem* aItem);
    // Gives the item its colour, panel and button and makes it current.
    void EngageCurrent(TMultiFormsItem* aItem);
    void ReleaseCurrent();
    // Makes the item's connection, module variables and document current.
    void SelectItem(TMultiFormsItem* aItem, bool withShow);
    // After a document closed: the one still current, else the open one in
    // the highest slot, or back to the search form's own connection and
    // module when none is left.
    void SetNextForm();
};

class TMultiFormsItem {
public:
    explicit TMultiFormsItem(TMultiFormsObj* aOwner) : Owner(aOwner) {}
    // Frees the slot and the panel, and the owner's current marker when it
    // was this one; connection, module, edit form and view belong to
    // whoever made them.
    ~TMultiFormsItem();
    TMultiFormsItem(const TMultiFormsItem&) = delete;
    TMultiFormsItem& operator=(const TMultiFormsItem&) = delete;

    TTavrSQLConnection* Connection = nullptr;
    TTavrDBModule* Modul = nullptr;
    QWidget* EditForm = nullptr;
    QObject* View = nullptr;
    TMultiFormsObj* Owner;
    QWidget* Panel = nullptr;
    QAbstractButton* Button = nullptr;
    int Index = -1;
    QString Caption;

    void SetCaption(const QString& s);
};
