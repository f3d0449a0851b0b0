/*
 * Composes the database lines of a settings file and opens the editor's window on such a file,
 * with the test's substitutes set before the window is shown or handles events.
 */
#include "EditorOpening.h"

#include "support/TestHttpServer.h"
#include "support/TestSupport.h"

#include <QApplication>

QByteArray TestDbSettings(int Port, const QByteArray& Firma)
{
    const TestDbAddress db = TestDb();
    const QString server = Port ? QStringLiteral("127.0.0.1:%1").arg(Port) : db.Host + QLatin1Char(':') + db.Port;
    // The text ends inside [Configurari] with a line break, so a caller can append more keys of
    // that section, as EditorPickFixture does with Token_ZevuRavoda.
    return "[Configurari]\r\nDBTYPE=1\r\nDBNAME=" + server.toUtf8() + "\r\nPG_DBNAME=" + db.Database.toUtf8() +
           "\r\nNumeFirma=" + Firma + "\r\n";
}

std::unique_ptr<TFrmZevuRavodaConfig> OpenEditor(const QString& File, const TEditorOpening& How)
{
    auto form = std::make_unique<TFrmZevuRavodaConfig>(QStringList{File});
    // No person here: the tour would wait for one.
    if (!How.Tour)
        form->StopTourTimer();
    if (How.Log)
        form->SetShowMessageBox(How.Log->Box());
    if (How.Service)
        form->ZevuRavodaLists().BaseUrl = How.Service->BaseUrl();
    if (How.Show)
        form->show();
    if (How.AllPages)
        form->EnsurePagesBuilt();
    // Comes after the pages are built, so events queued by building them are handled too.
    if (How.Show)
        QApplication::processEvents();
    return form;
}
