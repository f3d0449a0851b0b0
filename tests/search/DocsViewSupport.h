#pragma once
// The documents' view of the ERP fixture as the search tests declare it: "VDocs"
// on the module, over zqdoc, edited through Master, under the ZQ_DOCS right.
#include "data/DocTestSupport.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/TavrDBDataModule.h"
#include "framework/data/TavrUserRights.h"
#include "framework/search/TavrDBDataView.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QFileInfo>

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

// The documents' view on the module "DMDocs" over the document's
// connection, questions answered quietly, the forms' settings kept in the
// test's own folder; Grant gives user 7 the ZQ_DOCS right with that access.
class DocsViewTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        if (IsSkipped())
            return;
        QuietAnswers = true;
        ConfigFolderPrefix = Folder.Path() + QLatin1Char('/');
        CwdStoreTime = QFileInfo(QStringLiteral("DMDocs_VDocs")).lastModified();
        Module = new TTavrDBModule(nullptr, Conn.get());
        Module->setObjectName(QStringLiteral("DMDocs"));
        Info = NewDocsView(Module, Master.get());
    }
    void TearDown() override
    {
        delete Module;
        EXPECT_EQ(QFileInfo(QStringLiteral("DMDocs_VDocs")).lastModified(), CwdStoreTime)
            << "the view's settings were written in the working folder";
        if (Granted)
            TestDbAdmin(QStringLiteral("DELETE FROM ravuviviv.grupfunctie WHERE codfunctie = 48;"
                                       "DELETE FROM ravuviviv.functie WHERE codfunctie = 48"));
        DocTest::TearDown();
    }
    void Grant(int access)
    {
        TestDbAdmin(QStringLiteral(
                        "DELETE FROM ravuviviv.grupfunctie WHERE codfunctie = 48;"
                        "DELETE FROM ravuviviv.functie WHERE codfunctie = 48;"
                        "INSERT INTO ravuviviv.functie VALUES (48, 'Documente', 'Documente', 48, 'CFG', 1, NULL, NULL);"
                        "INSERT INTO ravuviviv.grupfunctie VALUES (1, 48, 'ZQ_DOCS', %1)")
                        .arg(access));
        Granted = true;
        ForgetUserRights();
        CurrentUserCode = 7;
    }

    TempExeFolder Folder;
    QDateTime CwdStoreTime;
    TTavrDBModule* Module = nullptr;
    TTavrDBDataViewInfo* Info = nullptr;
    bool Granted = false;
};
