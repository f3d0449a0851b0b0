#pragma once
// Everything the data layer keeps for the whole process, in one place (see
// CoreState.h for the pattern): the units keep their names for these values
// as references into DataState. Reset() puts every value back as it is
// before InitDataUnit runs and frees what the state owns.
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QObject;
class QRect;
class QWidget;
class TDataSet;
class TMemTable;
class TRecordObj;
class TTavrDBModule;
class TTavrDBSQLTable;
class TTavrGlobalCustomizersManager;

// The display texts of codes already read: table -> key -> field
// expression -> text (TavrDBGlobal.h).
using TLookupTextCache = QHash<QString, QHash<qint64, QHash<QString, QString>>>;

struct TDataState {
    // The customizers registry (TavrCustomizers.h), made by InitDataUnit.
    std::unique_ptr<TTavrGlobalCustomizersManager> GlobalCustomizersManager;
    // Connections (TavrSQLConnection.h).
    QString DBParamsIni = QStringLiteral("DBParams.ini");
    QString DBCharacterSet = QStringLiteral("utf8");
    int RolesSecurity = -1;
    QString SessionValueKey;
    // Tables and views (TavrDBGlobal.h, TavrDBSearchTable.h, TavrGlobalException.h).
    QString OraToPGServerFolder = QStringLiteral("c:\\OraToPGServer");
    TDataSet* ChangeLogTable = nullptr;
    bool ViewOpening = false;
    bool SaveTouchesLockedDocs = false;
    // The current user and its rights (TavrUserRights.h): the table read
    // for the user, none until asked.
    int CurrentUserCode = 0;
    std::unique_ptr<TMemTable> RightsTable;
    bool RightsLogOn = true;
    QPointer<QLabel> RightsModuleLabel;
    QPointer<QLabel> RightsOptionLabel;
    QString SavedModuleCaption;
    int CurrentUserGroup = 0;

    // Framework tables (TavrDBTables.h). The first three are read from
    // marker files at start-up: "SkipFastApplyUpdates.dat" absent, and
    // "OldCommitUpdate.dat", "TestNetPost.dat" present.
    bool TablesStarted = false;
    bool FastApplyUpdates = true;
    bool OldCommitUpdate = false;
    bool TestNetPost = false;
    bool SuppressNetEvents = false;
    bool ReloadTableProcs = false;
    bool TablesDebugMode = false;
    std::function<QString()> WorkPeriodText;
    QStringList* EditedTables = nullptr;
    std::function<void(int ticks, QObject* button, const QRect& area)> ShowTimeMessageHook;
    // Set by a search form (TavrDBDataViewIntf.h).
    bool SearchTestMode = false;
    // Records refreshed in their list while their document was added or
    // edited, newest first, at most 11 each (TavrDBDataViewIntf.h).
    QStringList RecentAddedRecords, RecentEditedRecords;

    // Document validation's providers and viewer (TavrDBValidation.h).
    std::function<int()> GetHostIntSetting;
    std::function<TMemTable*(bool reload)> GetExtensionFieldsTable;
    std::function<TMemTable*(bool reload)> GetExtensionValuesTable;
    std::function<TMemTable*(bool reload)> GetCustomDocTable;
    std::function<TTavrDBSQLTable*(bool reload)> GetValidationSQLTable;
    std::function<TMemTable*(bool reload)> GetValidationDocTypesTable;
    std::function<int(const QString& mesaj, const QString& heading, int kind)> ShowViewFrmHook;

    // Upper layers' services: the arithmetic evaluator (TavrGridFilter.h),
    // the pick list (TemplateTable.h), the guided-entry panel and the
    // template editor (TavrAccelObj.h).
    std::function<double(const QString& text, bool& error, bool& hadMulDiv)> CalcExpressionHook;
    std::function<int(QWidget* beside, const QString& caption, const QStringList& items, int selected)> ShowListDlgHook;
    std::function<int(TRecordObj* step)> AccelPanelExecuteHook;
    // The framework's object module, a host's: it shows the records of
    // object codes ("CodObiect": a lookup's code, a right click on a grid's
    // object column); none by default.
    QPointer<TTavrDBModule> ObjectModule;
    std::function<int(bool before, QString& path, QString& name)> TemplateEditorHook;
    TLookupTextCache LookupTexts;

    // Every value as before start-up; objects the state owns are freed.
    void Reset();
};

extern TDataState DataState;
