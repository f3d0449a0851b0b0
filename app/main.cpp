#include "app/EditorStartup.h"
#include "app/MessageBox.h"
#include "app/ZevuRavodaConfigFrm.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"

#include <memory>

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    InitEditorUnits();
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
