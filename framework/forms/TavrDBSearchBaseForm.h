#pragma once
// The base of the framework's search and list forms. A search form shows
// one data view in its list grid (the owned grid whose Tag is 101), keeps
// its size per user (key "Form@" + SaveName), creates the view's data edit
// form on demand to add or edit a record, and keeps its title bar grey while
// it has no focus. List layout, buttons and the modal ShowForm belong to the
// descendants.
//
// The views live in a layer above the forms; the form reaches its view
// through ITavrSearchView, which the view's run-time side implements.
//
// A view that is not single-document opens its records side by side, up to
// eight, through the host's On_EDIT_MULTI; a closing document's edit form
// posts the release of its slot to the search form (PostDocumentRelease).
#include "framework/data/TavrDBTypes.h"
#include "framework/data/TavrMultiForms.h"
#include "framework/forms/TavrTitleForm.h"
#include "framework/look/TavrTouchButton.h"
#include "platform/grid/DBGrids.h"
#include "platform/grid/StringGrids.h"

#include <QMap>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class ITavrReader;
class QImage;
class QPainter;
class ITavrWriter;
class TDataSet;
class TDataSource;
class TTavrDBEditForm;
class TTavrDBEventStub;
class TTavrDBModule;
class TTavrDBTable;

// One view of the module as the view self-test opens it.
struct TTavrSelfTestView {
    QString Name;
    bool DecodeFromServerObj = false;
    QString InfoDecodeTable;
    // Shows the view's search form with its caption after CaptionPrefix + " = ".
    std::function<void(const QString& CaptionPrefix)> Show;
    // The last direct view that began to open did not finish.
    std::function<bool()> OpenUnfinished;
};

// What a search form needs of the view it shows.
class ITavrSearchView {
public:
    virtual ~ITavrSearchView() = default;
    // The live view dataset.
    virtual TDataSet* LiveView() const = 0;
    // The description's master table; null without one.
    virtual TTavrDBTable* ViewTable() const = 0;
    // The view's description (null without one) and its name.
    virtual QObject* ViewInfo() const = 0;
    virtual bool ViewDetailed() const = 0;
    virtual bool ViewForceRefresh() const = 0;
    virtual void SetViewSQLFilterText(const QString& Value) = 0;
    virtual bool SetViewToPos(QChar Key, int Code) = 0;
    // Registered class name of the view's edit form (empty: none).
    virtual QString ViewEditClass() const = 0;
    // The description keeps per-user state and has a data module.
    virtual bool ViewPersistanceEnabled() const = 0;
    virtual TTavrDBModule* ViewModule() const = 0;
    virtual bool ViewIsCustomForm() const = 0;
    virtual int ViewTag() const = 0;
    // The description's handlers of the edit form's field changes.
    virtual TTavrDBEventStub* ViewEventStub() const = 0;
    // One document at a time; else documents open side by side.
    virtual bool ViewSingleDocument() const = 0;
    // The module's other descriptions that are not Detailed, in order.
    virtual QList<TTavrSelfTestView> SelfTestViews() const = 0;
    // The description's own grid columns copied into Grid, which takes
    // them for the list (nothing when the description has none).
    virtual void CopyViewColumns(TCustomDBGrid* Grid) = 0;
    // The view's BeforeShowSearch and AfterRecordAdded events, when set.
    virtual void RunBeforeShowSearch() = 0;
    virtual void RunAfterRecordAdded() = 0;
};

// The host's opening of a document in a multi-document slot: CodDoc is the
// record's code (0 for a new one, which the handler may set).
using TGet_EDIT_MULTI = std::function<bool(TMultiFormsObj* aMultiForm, qint64& CodDoc, qint64 TipDoc)>;

class TTavrDBSearchBaseForm : public TTavrTitleForm, public ITavrMultiFormSearch {
    Q_OBJECT
    Q_PROPERTY(QObject* BaseDS READ BaseDSObject)
public:
    explicit TTavrDBSearchBaseForm(QWidget* AOwner = nullptr);
    ~TTavrDBSearchBaseForm() override;

    TDataSource* BaseDS() const { return FBaseDS; }
    TCustomDBGrid* BaseGrid() const { return FBaseGrid; }
    // The view's description; null without a view.
    QObject* Info() const;
    // The live view; null without a view.
    TDataSet* View_() const;
    ITavrSearchView* View() const { return FView; }
    // The form's destruction has begun.
    bool Destroying() const { return FDestroying; }
    virtual void SetView(ITavrSearchView* Value);
    QChar SearchStart() const { return FSearchStart; }
    void SetSearchStart(QChar Value) { FSearchStart = Value; }
    int SearchInitCode() const { return FSearchInitCode; }
    void SetSearchInitCode(int Value) { FSearchInitCode = Value; }
    int HiddenColl() const { return FHiddenColl; }
    void SetHiddenColl(int Value) { FHiddenColl = Value; }
    bool HasFocus() const { return FHasFocus; }
    void SetHasFocus(bool Value);
    // The master table's network state; dsNetInactive without one.
    TTavrDBNetState NetState() const;

    // The view's edit form, created on first use ("Nu pot crea editorul !"
    // and a silent abort without an edit class).
    TTavrDBEditForm* EditForm();
    void FreeEditForm();

    // Form colour and the colour of every nested panel that still had the
    // form's previous colour.
    virtual void ApplyFormColor(TColor C);
    // Nothing for "no colour" or the current colour.
    void SetEditFormColor(TColor C);
    virtual void EditRecord(int HelpContext);
    // The new record's code.
    qint64 AddRecord(int HelpContext);
    // Text of the current row: caption, "/", the column values each followed
    // by ", ", at most 70 characters; "?" on any error.
    virtual QString GetTextFromGrid();

    // Shows the prepared button "BSpecial" + Ind (kind 12 keeps its kind).
    virtual void MakeSpecialBtn(int Ind, const QString& aHint, const std::function<void()>& aClickProcedure,
                                int BtnKind, int Glyphs);
    // The prepared button "BSpecial" + Ind, or null. A form hands each of
    // its prepared buttons over by its number, a host form its own as well.
    TTavrTouchButton* SpecialBtn(int Ind) const { return FSpecialBtns.value(Ind); }
    void RegisterSpecialBtn(int Ind, TTavrTouchButton* Button) { FSpecialBtns.insert(Ind, Button); }

    // Per-user state: "Width" and "Height" under "Form@" + SaveName.
    void ReadObj(ITavrReader* Reader);
    void WriteObj(ITavrWriter* Writer);
    virtual void ReadChild();
    virtual void WriteChild();
    // Writes the state file when the view keeps per-user state; a failed
    // write is tried once more and the second error reaches the caller.
    // The stored file is only ever replaced whole.
    void SaveConfig();
    // Writes the state file and stores it in the database for the user.
    void ExportConfig();
    QString StoreFile() const;
    QStringList getDesignFileList() const;

    void SaveInteger(const QString& Name, int Value);
    void SaveBoolean(const QString& Name, bool Value);
    QString LoadString(const QString& Name, const QString& DefVal);
    // A stored text that is not a number raises EConvertError.
    int LoadInteger(const QString& Name, int DefVal);
    bool LoadBoolean(const QString& Name, bool DefVal);

    // The view's table pointed at the current view again.
    void ReloadModule();
    // Multi-document views: the main connection current again and the
    // module's variables those of the module the form started with.
    void ReloadMulti() override;
    TTavrDBModule* ViewModule() const override;
    bool SingleDocument() const { return !FView || FView->ViewSingleDocument(); }
    // The document of edit form E leaves its slot: its connection and
    // module are given back and the next document is shown.
    void ReleaseDocument(TTavrDBEditForm* E);
    // Opens every view of the module's list (or those that failed last
    // time, or one) in its search form, and writes the views that did not
    // open to the tester's error list. The choice is offered below Sender.
    void TestViews(QWidget* Sender);
    // The tester's error list of the view's module.
    QString TestViewsLogFile() const;
    // Translates title, labels, buttons, menu items and grid titles when
    // the interface language is not Romanian.
    void GetTrad();

    // The descendants' part.
    virtual void MultiCaption() = 0;
    virtual void DisableButtons() = 0;
    virtual void EnableButtons() = 0;
    virtual void SetEditPos() = 0;
    virtual void AddCustomizers() = 0;
    // Shows the form beside Control; the modal result.
    virtual int ShowForm(QWidget* Control, int Width, int Height) = 0;
    // The control a host passes to show a list where its restored position
    // puts it: a marker, never a widget, so never kept in a guarded pointer
    // nor used as one.
    // A function, not a constant: the marker is no state of the program.
    static QWidget* RestoredPosition() { return reinterpret_cast<QWidget*>(quintptr(1)); }
    // The main window marks a list that fills its free area as maximised;
    // only the extended list form keeps the mark.
    virtual void MarkMaximized() {}
    // Whether the focus entering the form makes it the current extended
    // list: only the extended list form itself says so.
    virtual bool CurrentOnFocus() const { return false; }

    // The list grid's tree and cell-drawing events, passed on with every
    // argument unchanged (the grid's column arrives as its TColumn base).
    using TCheckNodeTypeEvent =
        std::function<void(QObject* Sender, TColumn* Column, int DataCol, int DataRow, bool& IsLeaf, int& Level)>;
    using TDrawTreeIconEvent = std::function<void(QObject* Sender, QImage& Icon, TColumn* Column, int DataCol,
                                                  int DataRow, bool IsLeaf, int Level, bool& Painted)>;
    using TDrawACellEvent = std::function<void(QObject* Sender, QPainter& Canvas, const QRect& Rect, int DataCol,
                                               TColumn* Column, TGridDrawState State, bool& Painted)>;
    TDrawTreeIconEvent OnDrawTreeIcon;
    TCheckNodeTypeEvent OnCheckNodeType;
    TDrawACellEvent OnDrawACell;
    // The filter grid of descendants.
    QPointer<TStringGrid> BaseFilter;

    // Help topic of the form; the view sets it before each show.
    int HelpContext = 0;
    QString SaveName, KeySaveName;
    ITavrReader* CurrentReader = nullptr;
    ITavrWriter* CurrentWriter = nullptr;
    bool SkipRaise = false;
    bool Checking = false;
    QString FilterBufInf, FilterBufSup, FilterFld, FilterTxt;
    QPointer<QWidget> AlignControl;
    TGet_EDIT_MULTI On_EDIT_MULTI;
    // The document slots of a multi-document form, from its show to its close.
    std::unique_ptr<TMultiFormsObj> MultiFormsObj;

protected:
    void Loaded() override;
    void DoShow() override;
    // The descendant's own show steps, after the view is bound and placed.
    virtual void FormShow() {}
    void DoHide() override;
    void changeEvent(QEvent* Event) override;
    bool event(QEvent* Event) override;
    // The title bar after activation: the module's connection and name in
    // multi-document mode; a custom form tells the server its code.
    void Activation();
    // A form placed inside another window is never activated itself: the
    // focus entering it (the table follows its view again, the module's
    // caption) and leaving it stand for that.
    void FocusEntered();
    // Column alignment and formats of the grid's columns by field type.
    virtual void FormatColumns();
    // The view's master table, as the props set it.
    TTavrDBTable* FTable = nullptr;

private:
    QObject* BaseDSObject() const;
    // A stored whole number; EConvertError names What for any other text.
    int LoadNumber(const QString& Name, int DefVal, const char* What);
    // The state file written through the store (replaced whole).
    void WriteStateFile();
    qint64 RunEditForm(int HelpContext, bool Append);
    // The server learns the custom form's code (PKG_CUSTOMFORM.SetCodCustom).
    void SetCodCustom();
    // Multi-document mode: the title bar names the current connection and
    // the view's module.
    void ModuleCaption();

    QPointer<TTavrDBEditForm> FEditForm;
    QPointer<TCustomDBGrid> FBaseGrid;
    QMap<int, QPointer<TTavrTouchButton>> FSpecialBtns;
    TDataSource* FBaseDS = nullptr;
    QChar FSearchStart = QChar(13);
    int FHiddenColl = -1;
    int FSearchInitCode = -1;
    ITavrSearchView* FView = nullptr;
    bool FDestroying = false;
    bool FHasFocus = false;
    QMetaObject::Connection FFocusLink;
};

// Posted by a closing document's edit form: its search form releases the
// document's slot once the close is over.
void PostDocumentRelease(TTavrDBEditForm* E);
