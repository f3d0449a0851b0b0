#pragma once
// The editor's window opened as the app tests open it: on a settings file
// the test wrote, shown as the program shows it, with what no test wants
// of a person's start left out (the guided tour waiting for a reader, the
// message boxes on the screen, the real ZevuRavoda service).
#include "SettingsTestSupport.h"
#include "app/ZevuRavodaConfigFrm.h"

#include <QByteArray>
#include <QString>
#include <memory>

class TestHttpServer;

// The first lines of a settings file that points the editor at the test
// database (through Port when given: a proxy's, or one nobody listens on),
// for the company Firma.
QByteArray TestDbSettings(int Port = 0, const QByteArray& Firma = "demo");

struct TEditorOpening {
    // Where the window's messages go; null: the real message dialog.
    TMessageLog* Log = nullptr;
    // The guided tour stays armed, as at a person's start: for the tests of
    // the tour, of what it covers and of the waits it may fall into.
    bool Tour = false;
    // Pages 2 to 5 built once the window is shown, as choosing another page
    // builds them (the program never builds them before the show, and pages
    // built before it are painted otherwise); false: left for the window to
    // build when needed.
    bool AllPages = true;
    bool Show = true;
    // The service's lists asked of this server, with the program's own
    // time-out; null: the address the program finds (ZQ_ZEVURAVODA_URL).
    const TestHttpServer* Service = nullptr;
};

// The window on File; shown, it has had its first events.
std::unique_ptr<TFrmZevuRavodaConfig> OpenEditor(const QString& File, const TEditorOpening& How);
