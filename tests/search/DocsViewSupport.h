#pragma once
// The documents' view of the ERP fixture as the search tests declare it: "VDocs"
// on the module, over zqdoc, edited through Master, under the ZQ_DOCS right.
#include "framework/search/TavrDBDataView.h"

inline TTavrDBDataViewInfo* NewDocsView(TTavrDBModule* Module, TTavrDBTable* Master)
{
    auto* info = new TTavrDBDataViewInfo(Module);
    info->setObjectName(QStringLiteral("VDocs"));
    info->ViewMode = vmTable;
    info->SetSQLText(QStringLiteral("SELECT coddoc, obs FROM zqdoc ORDER BY coddoc"));
    info->SetTable(Master);
    info->Package = QStringLiteral("PKG_ZQDOC");
    info->PermissionName = QStringLiteral("ZQ_DOCS");
    info->ProtectName = QStringLiteral("Documente");
    return info;
}
