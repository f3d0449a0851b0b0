#include "framework/forms/FormsStartup.h"

#include "framework/core/TavrDocuments.h"
#include "framework/data/DataState.h"
#include "framework/forms/PozaFrm.h"
#include "framework/forms/TavrClock.h"
#include "framework/forms/TavrCoreWindows.h"
#include "framework/forms/TavrForms.h"
#include "framework/forms/TavrView.h"
#include "framework/look/LookState.h"

void InitFormsUnit()
{
    TTitleBarServices& bar = LookState.TitleBar;
    bar.IsFrameworkForm = [](const QWidget* form) { return qobject_cast<const TTavrForm*>(form) != nullptr; };
    bar.DesignColor = [](const QWidget* form) {
        const auto* f = qobject_cast<const TTavrForm*>(form);
        return f ? f->DesignColor() : clNone;
    };
    InitClockCursors();
    InstallCoreWindowHooks();
    ShowPictureViewer = [](const QString& FileName, const QString& Caption, const TBlobField* Blob) {
        ShowPoza(FileName, QString(), Caption, Blob, nullptr);
    };
    DataState.ShowViewFrmHook = [](const QString& Mesaj, const QString& Heading, int Kind) {
        return ShowViewFrm(Mesaj, Heading, QString(), Kind, 0);
    };
}
