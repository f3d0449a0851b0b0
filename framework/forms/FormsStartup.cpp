/*
 * Fills the function hooks through which other layers reach the forms: the title bar services, the
 * picture viewer and the message view. InitFormsUnit() has to run before one of these hooks is
 * needed.
 */
#include "framework/forms/FormsStartup.h"

#include "framework/core/TavrDocuments.h"
#include "framework/data/DataState.h"
#include "framework/forms/PozaFrm.h"
#include "framework/forms/TavrClock.h"
#include "framework/forms/TavrCoreWindows.h"
#include "framework/forms/TavrFormColors.h"
#include "framework/forms/TavrForms.h"
#include "framework/forms/TavrView.h"
#include "framework/look/LookState.h"

void InitFormsUnit()
{
    TTitleBarServices& bar = LookState.TitleBar;
    bar.IsFrameworkForm = [](const QWidget* form) { return qobject_cast<const TTavrForm*>(form) != nullptr; };
    // A window that is not a TTavrForm answers clNone.
    bar.DesignColor = [](const QWidget* form) {
        const auto* f = qobject_cast<const TTavrForm*>(form);
        return f ? f->DesignColor() : clNone;
    };
    // A colour picked on a framework form's title bar is its class's colour
    // from now on, also on the search forms whose records it edits.
    bar.FormClassColorChanged = [](QWidget* form, TColor color) {
        // metaObject() is virtual, so the colour goes to the form's actual class and not to this
        // one window.
        WriteFormClassColor(form->metaObject(), color);
        SetEditClassColor(form->metaObject(), color);
    };
    InitClockCursors();
    InstallCoreWindowHooks();
    ShowPictureViewer = [](const QString& FileName, const QString& Caption, const TBlobField* Blob) {
        ShowPoza(FileName, QString(), Caption, Blob, nullptr);
    };
    // The two arguments the hook does not carry are fixed here: an empty text and 0.
    DataState.ShowViewFrmHook = [](const QString& Mesaj, const QString& Heading, int Kind) {
        return ShowViewFrm(Mesaj, Heading, QString(), Kind, 0);
    };
}
