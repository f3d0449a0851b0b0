/*
 * Rethrows the exception being handled to read its message by type, then hands the line to the
 * receiver in PlatformState, or to qInfo when none is set.
 */
#include "platform/Trace.h"

#include "platform/Exceptions.h"
#include "platform/PlatformState.h"

#include <QtDebug>
#include <exception>

void TraceIgnoredError(const QString& Where)
{
    QString text;
    try {
        // Outside a catch block there is nothing to rethrow, and text stays empty.
        if (const std::exception_ptr error = std::current_exception())
            std::rethrow_exception(error);
    } catch (const Exception& e) {
        text = e.Message();
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) { // ignored: an error that is no std::exception has no text to give
        text = QStringLiteral("unknown error");
    }
    const QString prefix = Where + QStringLiteral(": ");
    if (PlatformState.TraceLineReceiver)
        PlatformState.TraceLineReceiver(prefix, text);
    else
        qInfo().noquote() << prefix + text;
}
