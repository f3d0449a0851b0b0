#pragma once
// A data view's description: a searchable list over a table or an SQL text,
// placed on a data module. It says what the list shows, how it is searched,
// which right guards it and which table its records are edited in; it hands
// out live views (GetView), keeps the shared ones of a Detailed description
// in a registry by caller, checks the user's rights and reads the view's
// design file once.
#include "framework/data/TavrDBDataViewIntf.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrDBTypes.h"
#include "platform/db/DbConnection.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QTextEdit;
class QWidget;
class TDataSet;
class TDBConnection;
class TDBGridColumns;
class TDBParams;
class TTavrDBDataViewCfg;
class TTavrDBDataViewProps;
class TTavrDBEditForm;
class TTavrDBEventStub;
class TTavrDBGrid;
class TTavrDBModule;
class TTavrDBPatternSQLProperty;
class TTavrDBSQLProperty;
class TTavrDBTable;

using TNotifyEvent = std::function<void(QObject* sender)>;
using TDataSetNotifyEvent = std::function<void(TDataSet* dataSet)>;
using TOnChooseEvent = std::function<void(QChar& key, TDataSet* dataSet, bool& canChoose)>;
using TOnInfoEvent = std::function<void(TDataSet* dataSet, QTextEdit* infoText, const QDateTime& refDate,
                                        bool detaliatStoc, bool detaliatRezervari, bool detaliuPrevizionat,
                                        bool alteSubunitati, int doarGestiunea, int doarContul)>;
using TOnEkivEvent = std::function<void(TDataSet* dataSet)>;
using TOnObjEvent = std::function<void(TDataSet* dataSet)>;
using TTavrBeforeShowSearchEvent = std::function<void(QObject* sender, TDataSet* dataSet)>;
using TOnCustomizeSearchGridProps = std::function<void(QWidget* grid, TDataSet* dataSet)>;
using TTavrDBBindParams = std::function<void(QObject* sender, TDBParams& params)>;

class TTavrDBDataViewInfo : public QObject, public ITavrDBDataViewInfo {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Detailed MEMBER Detailed)
    Q_PROPERTY(bool GetViewClosed MEMBER GetViewClosed)
    Q_PROPERTY(QString PermissionName MEMBER PermissionName)
    Q_PROPERTY(QString ProtectName MEMBER ProtectName)
    Q_PROPERTY(TDBConnection* SQLConnection READ SQLConnection WRITE SetSQLConnection)
public:
    explicit TTavrDBDataViewInfo(QObject* owner = nullptr);
    ~TTavrDBDataViewInfo() override;

    // --- what the list shows ---
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& value);
    bool NoTitle = false;
    int Width = 0, Height = 0;
    QString IndexName;
    // Class name of a search form without its leading "T"; empty: a generic form.
    QString SearchFormName;
    bool EditOnDblClick = false;
    // Shared views, one per caller, and the extended search form.
    bool Detailed = false;
    TTavrDBEditMode EditMode;
    bool FiltruVid = false;
    // Class name of the edit form that opens one record.
    QString EditClass;
    QString Package;
    TTavrDBTable* Table() const { return FTable; }
    void SetTable(TTavrDBTable* value) { FTable = value; }
    TTavrDBViewMode ViewMode = vmSQL;
    TTavrDBDataViewCfg* ViewConfig() const { return FViewConfig; }
    // The search grid's columns the list is designed with, made on first
    // use (in a grid of their own that is never shown); the search form's
    // grid takes a copy when the form is given the view.
    TDBGridColumns& Columns();
    bool HasColumns() const;
    TTavrDBSQLProperty* SQL() const override { return FSQL.get(); }
    // Copies the text.
    void SetSQLText(const QString& text);
    bool SQLFiltered = false;
    TTavrDBPatternSQLProperty* SQLFilteredByPK() const { return FSQLFilteredByPK.get(); }
    bool GetViewClosed = false;
    QString InfoDecodeTable, InfoDecodePackage;
    QString PermissionName, ProtectName;
    bool UseDate = false, UseInfo = false, UseEkiv = false, UseSelectAll = false, UseObj = false,
         UseArhivaDoc = false;
    TTavrDBEventStub* EventStub() const { return FEventStub; }
    bool PersistanceEnabled = false;
    bool DecodeFromServerObj = false;

    // --- events ---
    TNotifyEvent OnGetHints;
    TOnInfoEvent OnInfo;
    TOnEkivEvent OnEkiv;
    TOnObjEvent OnObj;
    TDataSetNotifyEvent OnShowArhivaDoc;
    TOnChooseEvent OnChoose;
    TNotifyEvent AfterChoose;
    TTavrBeforeShowSearchEvent BeforeShowSearch, AfterShowSearch;
    TOnCustomizeSearchGridProps OnCustomizeSearchGridProps;
    // Rewrites SQL() before a view opens or refreshes (sender: the description).
    TNotifyEvent OnCustomizeSqlText;
    // After a server-side filter reloaded a filtered view.
    TDataSetNotifyEvent AfterFilterAppliedHandler;
    TNotifyEvent AfterRecordAdded;
    // Binds the parameters of a direct view's SQL (sender: the view).
    TTavrDBBindParams OnBindParams;
    TNotifyEvent OnProcessCodBare, OnResizeInfo, BeforeShowInfo, OnAddConfigColumns, BeforeRefreshView;

    // --- public state ---
    bool IsMultiLuna() const { return FIsMultiLuna; }
    void SetIsMultiLuna(bool value) { FIsMultiLuna = value; }
    bool IsCustomForm() const override { return FIsCustomForm; }
    void SetIsCustomForm(bool value) { FIsCustomForm = value; }
    // The owner as a data module; null without one.
    TTavrDBModule* Module() const;
    // The owning module's connection while there is one, else the one set.
    TDBConnection* SQLConnection() const;
    // For a Detailed description the listed views follow at once.
    void SetSQLConnection(TDBConnection* value);

    QString SaveName, LookupCols;
    QString SuplimCols, SuplimColsDisplay, SuplimColsAlias, SuplimFilter, SuplimFilterCFGTABLES1, SuplimJoins;
    // Process-wide sequence number (1 for the first description); also
    // numbers the view's temporary table.
    int Index = 0;
    bool StopAccesAlteLuni = false, SingleDocument = true, ForteazaToate = false, InSelectAll = false,
         ForceAddRecord = false, ViewFromTemp = false, TempCreated = false, ConfigLoaded = false,
         AreColoaneSuplimentare = false, ScanareCodBare = false;

    // --- operations ---
    // After the description was set up: one that is not Detailed hands out
    // closed views; InfoDecodeTable in capitals.
    void Loaded();
    void Assign(const TTavrDBDataViewInfo& source);
    // A live view for the caller Ident: the listed one of a Detailed
    // description (built once), else a new one the caller owns.
    TDataSet* GetView(int ident);
    // A view is found by its whole Tag: a host may retag a view past an int.
    TDataSet* FindView(qint64 ident) const;
    void RemoveView(qint64 ident);
    void ReleaseView(int ident);
    int ViewCount() const { return int(FViewList.size()); }
    // Builds a new live view of the kind ViewMode names; null for vmUnknown.
    virtual TDataSet* CreateView(int ident);
    // The user's rights on the list: false (after telling the user) without
    // the basic right; EditMode narrowed to the operations allowed.
    bool InitDrepturi();
    // Deletes the record with that code in the master table, when the
    // rights allow deleting.
    void DeleteOneRecord(int locateIndex, qint64 code);
    // Opens the record whose field at locateIndex holds code in the view's
    // edit form (modal, or shown and left open); "Nu gasesc codul pentru
    // editare..." when the view lacks it. Needs the view right.
    void EditOneRecord(int ident, QWidget* allignForm, int locateIndex, qint64 code, bool autoEdit, bool nonModal);
    // A new record in the edit form: its code, 0 for a form left open, -1
    // when nothing was added. Needs the add right.
    qint64 AddOneRecord(int ident, QWidget* allignForm, bool nonModal);
    // Reads the view design file once (see TavrViewDesign.h).
    void LoadSQLConfig() override;
    bool Destroying() const { return FDestroying; }

    // --- what the data layer asks of a description ---
    QString ViewName() const override { return objectName(); }
    QString ModuleName() const override;
    void SetSaveName(const QString& value) override { SaveName = value; }
    bool ModifyNestedLoop() const override { return FModifyNestedLoop; }
    void SetModifyNestedLoop(bool value) { FModifyNestedLoop = value; }
    bool HasCustomizeSqlText() const override { return bool(OnCustomizeSqlText); }
    void CustomizeSqlText() override;
    void AfterFilterApplied(TDataSet* dataSet) override;

private:
    // The master table's current view opened and on the row whose field
    // at locateIndex holds code; false (after telling the user) without it.
    bool LocateInCurrentView(int locateIndex, qint64 code);
    // A new form of EditClass for the caller Ident.
    TTavrDBEditForm* NewEditForm(int ident);

    QString FCaption;
    QPointer<TTavrDBTable> FTable;
    TTavrDBDataViewCfg* FViewConfig;
    std::unique_ptr<TTavrDBGrid> FColumnsHolder;
    TTavrDBEventStub* FEventStub;
    std::unique_ptr<TTavrDBSQLProperty> FSQL;
    std::unique_ptr<TTavrDBPatternSQLProperty> FSQLFilteredByPK;
    QPointer<TDBConnection> FSQLConnection;
    bool FIsMultiLuna = false, FIsCustomForm = false, FDestroying = false, FModifyNestedLoop = false;
    QList<TDataSet*> FViewList;
};

// The props of a live view; null for null and for any other dataset.
TTavrDBDataViewProps* DataViewPropsOf(const TDataSet* dataSet);
