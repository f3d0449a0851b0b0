#pragma once
// The run-time side of one live view: every live view owns exactly one.
// It binds the view to its description (connection, master table, choice
// events), opens it when allocated, positions it on a code and brings one
// record up to date after it was saved. The master table reaches the view
// through it (ITavrDBTableView), the search tables through
// ITavrDBDataViewProps.
#include "framework/forms/TavrDBSearchBaseForm.h"
#include "framework/search/TavrDBDataView.h"
#include "platform/Component.h"

#include <QObject>
#include <QPointer>

class TTavrDBSQLTable;

class TTavrDBDataViewProps : public QObject,
                             public ITavrDBDataViewProps,
                             public ITavrDBTableView,
                             public ITavrSearchView {
    Q_OBJECT
public:
    // The view that owns the props; a view made as a child of a description
    // is bound to it at once.
    explicit TTavrDBDataViewProps(TTavrDBSQLTable* view);
    ~TTavrDBDataViewProps() override;

    TTavrDBDataViewInfo* Info() const override { return FInfo; }
    // Binds the view to the description (only a different one).
    void SetInfo(TTavrDBDataViewInfo* value);

    bool MultiSelect = false;
    TOnChooseEvent OnChoose;
    TOnInfoEvent OnInfo;
    TOnEkivEvent OnEkiv;
    TOnObjEvent OnObj;
    TDataSetNotifyEvent OnShowArhivaDoc;
    TNotifyEvent AfterChoose;
    TTavrBeforeShowSearchEvent BeforeShowSearch, AfterShowSearch;
    TOnCustomizeSearchGridProps OnCustomizeSearchGridProps;

    TTavrDBViewMode ViewMode() const;
    TTavrDBTable* Table() const { return FTable; }
    TDataSet* View() const;
    // The props' own Tag; a number past an int is refused (ERangeError),
    // not cut to another form's identifier.
    int FormIdent() const;
    TTavrDBEditMode EditMode() const override;
    void SetEditMode(TTavrDBEditMode value);
    bool Allocated() const { return FAllocated; }
    // True opens the view (unless the description keeps views closed).
    void SetAllocated(bool value);
    // The code of the view's current row: 0 while the master table inserts,
    // for an empty view and on any error.
    int CrtRecCod() const;
    void SetCrtRecCod(int value);
    bool IsBof() const;
    bool IsEof() const;
    bool ForceRefresh = false;
    QString SQLFilterText() const { return FSQLFilterText; }
    // Filtered views read their rows again with the filter, also an unchanged one.
    void SetSQLFilterText(const QString& value);
    bool SQLFilteringEnabled() const { return FSQLFilteringEnabled; }
    void SetSQLFilteringEnabled(bool value);
    bool MustResetCache = false;
    bool MessageDenied_DONE = false;

    // Key #13 moves the view to the row of that code (the first row when
    // there is none); false for any other key or when the row is missing.
    bool SetToPos(QChar key, int code) override;
    // Brings the row of that code up to date after it was saved.
    void RefreshCrtRecord(qint64 code, bool forceAppend) override;

    // --- the search form ---
    // Shows the view's search form beside Control (created on first use and
    // kept): 1 when a row was chosen, 2 when the form was left, 0 when the
    // rights refuse the list. Key #1 opens with an empty filter and acts as
    // Enter; Key is #13 afterwards.
    int ShowSearch(QChar& Key, QWidget* Control, int aHiddenColl, int InitCode, int aHelpContext);
    void CreateSearch();
    // Rights check, then the form when there is none yet.
    virtual void CreateSearchForm();
    // Deletes the record of that code through the search form when it is
    // the master table's current one and the list's delete rule allows it;
    // only the extended search form deletes, so the generic one answers false.
    bool DeleteCode(qint64 Code);
    QWidget* SearchForm() const { return FSearchForm; }
    void SetSearchForm(QWidget* Value) { FSearchForm = Value; }
    QWidget* CurrentAlignControl() const { return FCurrentAlignControl; }
    // The search form's edit form; null without a search base form.
    QObject* EditForm() const;

    // --- what the search form asks ---
    TDataSet* LiveView() const override { return FView_(); }
    TTavrDBTable* ViewTable() const override { return Table(); }
    QObject* ViewInfo() const override { return FInfo; }
    bool ViewDetailed() const override { return FInfo && FInfo->Detailed; }
    bool ViewForceRefresh() const override { return ForceRefresh; }
    void SetViewSQLFilterText(const QString& Value) override { SetSQLFilterText(Value); }
    bool SetViewToPos(QChar Key, int Code) override { return SetToPos(Key, Code); }
    QString ViewEditClass() const override { return EditClassName(); }
    bool ViewPersistanceEnabled() const override { return FInfo && FInfo->PersistanceEnabled && FInfo->Module(); }
    TTavrDBModule* ViewModule() const override { return FInfo ? FInfo->Module() : nullptr; }
    bool ViewIsCustomForm() const override { return FInfo && FInfo->IsCustomForm(); }
    int ViewTag() const override { return FormIdent(); }
    TTavrDBEventStub* ViewEventStub() const override;
    bool ViewSingleDocument() const override { return !FInfo || FInfo->SingleDocument; }
    QList<TTavrSelfTestView> SelfTestViews() const override;
    void CopyViewColumns(TCustomDBGrid* Grid) override;
    void RunBeforeShowSearch() override;
    void RunAfterRecordAdded() override;

    // --- what the search tables ask ---
    int Index() const override;
    bool ViewFromTemp() const override;
    bool TempCreated() const override;
    void SetTempCreated(bool value) override;
    bool SearchFormShown() const override;
    int SearchInitCode() const override;
    QChar SearchStartKey() const override;

    // --- what the master table asks ---
    TDataSet* GetView() const override { return View(); }
    QString Package() const override;
    QString EditClassName() const override;
    qint64 GetCrtRecCod() const override { return CrtRecCod(); }
    int GetFormIdent() const override { return FormIdent(); }
    bool GetIsBof() const override { return IsBof(); }
    bool GetIsEof() const override { return IsEof(); }
    QObject* GetEditForm() const override { return EditForm(); }
    void SetMustResetCache(bool value) override { MustResetCache = value; }

private:
    TDataSet* FView_() const;
    // The search form dropped and freed (not while it is being destroyed).
    void FreeSearchForm();
    // Reads the view again at the record of that code (RefreshCrtRecord).
    void ReloadAt(qint64 code, bool forceAppend, TTavrDBNetState masterState);
    // The line of a record refreshed while its document is saved, at the
    // front of the added or the edited records' list.
    void NoteRefreshedRecord(qint64 code, TTavrDBNetState masterState);

    TTavrDBSQLTable* FView;
    QPointer<QWidget> FSearchForm;
    QPointer<QWidget> FCurrentAlignControl;
    QPointer<TTavrDBDataViewInfo> FInfo;
    QPointer<TTavrDBTable> FTable;
    bool FAllocated = false;
    QString FSQLFilterText;
    bool FSQLFilteringEnabled = false;
};
