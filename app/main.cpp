#include "app/EditorStartup.h"
#include "app/MessageBox.h"
#include "app/ZevuRavodaConfigFrm.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"

#include <memory>

namespace {
// The run of the program: the application, the layers' start-up, the window
// and its message loop. Restart gets the arguments to start again with.
int RunProgram(int argc, char** argv, QStringList& Restart)
{
    TApplication app(argc, argv);
    InitEditorUnits();
    return RunEditor([&app, &Restart] {
        std::unique_ptr<TFrmZevuRavodaConfig> form;
        try {
            form = std::make_unique<TFrmZevuRavodaConfig>(app.arguments().mid(1));
        } catch (const std::exception& e) {
            // The settings file exists but cannot be read: nothing to edit.
            ShowMessageOk(::ShowMessageBox, QString::fromUtf8(e.what()), mtError);
            return 1;
        }
        form->show();
        const int result = app.exec();
        Restart = EditorRestartArguments(*form);
        return result;
    });
}
} // namespace

int main(int argc, char** argv)
{
    PrepareRuntimeFolder();
    QStringList restart;
    const int result = RunProgram(argc, argv, restart);
    // A theme change: the editor starts again in the new theme, once
    // everything of this run has been released and written.
    if (!restart.isEmpty())
        RestartEditor(argv[0], restart);
    return result;
}
