#pragma once
// Everything the data layer keeps for the whole process, in one place (see
// CoreState.h for the pattern): the units keep their names for these values
// as references into DataState. Reset() puts every value back as it is
// before InitDataUnit runs and frees what the state owns.
#include <QPointer>
#include <QString>
#include <memory>

class QLabel;
class TDataSet;
class TTavrGlobalCustomizersManager;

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
    // The current user and its rights (TavrUserRights.h).
    int CurrentUserCode = 0;
    bool RightsLogOn = true;
    QPointer<QLabel> RightsModuleLabel;
    QPointer<QLabel> RightsOptionLabel;
    QString SavedModuleCaption;

    // Every value as before start-up; objects the state owns are freed.
    void Reset();
};

extern TDataState DataState;
