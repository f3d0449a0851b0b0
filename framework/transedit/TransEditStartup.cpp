#include "framework/transedit/TransEditStartup.h"

#include "framework/core/CoreState.h"
#include "framework/look/LookState.h"
#include "framework/transedit/TavrTranslateCtrl.h"
#include "framework/translation/TavrLanguage.h"

#include <QWidget>

void InitTransEditUnit()
{
    // The title bars and drawn buttons ask whether translations are being
    // collected before they hand a right click on.
    LookState.TitleBar.TranslationMode = [] { return CollectMode; };
    LookState.TitleBar.TranslateControl = [](QWidget* Control) { TranslateControl(Control); };
    LookState.TitleBar.TranslateModule = [](QObject* Module) { TranslateControl(Module); };
    CoreState.TranslateMessage = [](const QString& Text) { return TranslateMessageText(Text); };
}
