// The two child processes of bench_mainwnd_startup, built from this file.
// With ZQ_MAINWND_CHILD it starts the layers the main window stands on and
// shows a main window of kind mService with its title strip, a menu bar and
// 20 buttons. Without it, linked with Qt Widgets alone, it shows a plain
// QMainWindow of the same size with the same menu and buttons. Each ends once
// its window has painted and prints its peak resident memory in KiB on the
// last line of its output.
#ifdef ZQ_MAINWND_CHILD
#include "framework/core/CoreStartup.h"
#include "framework/forms/FormsStartup.h"
#include "framework/forms/TavrActionMainMenu.h"
#include "framework/forms/TavrWindows.h"
#include "framework/look/LookStartup.h"
#include "platform/Application.h"
#endif

#include "bench/StartupChild.h"

#include <QApplication>
#include <QGridLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

namespace {
// The same menu on either bar: three menus of five items.
void FillMenu(QMenuBar* Bar)
{
    for (const char* title : {"&Fisier", "&Editare", "&Ajutor"}) {
        QMenu* menu = Bar->addMenu(QLatin1String(title));
        for (int i = 1; i <= 5; ++i)
            menu->addAction(QStringLiteral("Comanda %1").arg(i));
    }
}

void AddButtons(QWidget* Parent)
{
    auto* grid = new QGridLayout(Parent);
    for (int i = 0; i < 20; ++i)
        grid->addWidget(new QPushButton(QStringLiteral("Buton %1").arg(i + 1), Parent), i / 5, i % 5);
}
} // namespace

int main(int argc, char** argv)
{
    TQuitAfterPaint quit;
    int result = 0;
#ifdef ZQ_MAINWND_CHILD
    {
        TApplication app(argc, argv);
        InitCoreUnit();
        InitLookUnit();
        InitFormsUnit();
        TTavrMainWnd window;
        window.SetKind(mService);
        auto* client = new QWidget(&window);
        auto* column = new QVBoxLayout(&window);
        auto* bar = new TTavrActionMainMenuBar(&window);
        FillMenu(bar);
        column->setMenuBar(bar);
        column->addWidget(client);
        AddButtons(client);
        window.resize(1100, 700);
        window.installEventFilter(&quit);
        window.show();
        result = app.exec();
    }
#else
    {
        QApplication app(argc, argv);
        QMainWindow window;
        FillMenu(window.menuBar());
        auto* client = new QWidget(&window);
        AddButtons(client);
        window.setCentralWidget(client);
        window.resize(1100, 700);
        window.installEventFilter(&quit);
        window.show();
        result = app.exec();
    }
#endif
    PrintPeakMemory();
    return result;
}
