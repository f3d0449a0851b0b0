#include "app/EditorStartup.h"
#include "app/MessageBox.h"
#include "app/ZevuRavodaConfigFrm.h"
#include "framework/controls/ControlsStartup.h"
#include "framework/core/CoreStartup.h"
#include "framework/data/DataStartup.h"
#include "framework/designer/DesignerStartup.h"
#include "framework/forms/FormsStartup.h"
#include "framework/grid/GridStartup.h"
#include "framework/look/LookStartup.h"
#include "framework/search/SearchStartup.h"
#include "framework/transedit/TransEditStartup.h"
#include "framework/translation/TranslationStartup.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "tools/orapg/OraToPGStartup.h"

#include <memory>

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    // The framework's unit start-up, in the order the layers depend on.
    InitCoreUnit();
    InitLookUnit();
    InitDataUnit();
    InitTranslationUnit();
    InitFormsUnit();
    InitControlsUnit();
    InitGridUnit();
    InitSearchUnit();
    InitTransEditUnit();
    InitDesignerUnit();
    InitOraToPGUnit();
    return RunEditor([&app] {
        std::unique_ptr<TFrmZevuRavodaConfig> form;
        try {
            form = std::make_unique<TFrmZevuRavodaConfig>(app.arguments().mid(1));
        } catch (const std::exception& e) {
            // The settings file exists but cannot be read: nothing to edit.
            ShowMessageOk(::ShowMessageBox, QString::fromUtf8(e.what()), mtError);
            return 1;
        }
        form->show();
        return app.exec();
    });
}
