// The two child processes of bench_editor_startup, built from this file.
// With ZQ_EDITOR_CHILD, "editor <file>" starts as the editor does (the
// layers' start-up, formats, preferences, the window on the settings file)
// and ends once the window has painted. Without it, linked with Qt Widgets
// alone, the bare program shows a plain window of the same size with a bold
// title and a line of text, so that it loads the fonts the editor's text
// needs (the regular and the bold face), and ends once it has painted; with
// "plain", the window alone, without text. Both print their peak resident
// memory in KiB on the last line of their output.
#ifdef ZQ_EDITOR_CHILD
#include "app/EditorStartup.h"
#include "app/ZevuRavodaConfigFrm.h"
#include "platform/Application.h"
#endif

#include "bench/StartupChild.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv)
{
    TQuitAfterPaint quit;
#ifdef ZQ_EDITOR_CHILD
    if (argc > 2 && std::strcmp(argv[1], "editor") == 0) {
        TApplication app(argc, argv);
        // As the program starts.
        InitEditorUnits();
        const int result = RunEditor([&] {
            TFrmZevuRavodaConfig form({QString::fromLocal8Bit(argv[2])});
            form.installEventFilter(&quit);
            form.show();
            return app.exec();
        });
        PrintPeakMemory();
        return result;
    }
#endif
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1100, 700);
    if (argc < 2 || std::strcmp(argv[1], "plain") != 0) {
        auto* column = new QVBoxLayout(&window);
        auto* title = new QLabel(QStringLiteral("Configurare interfata"), &window);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        column->addWidget(title);
        column->addWidget(new QLabel(QStringLiteral("Fisier"), &window), 1);
    }
    window.installEventFilter(&quit);
    window.show();
    const int result = app.exec();
    PrintPeakMemory();
    return result;
}
