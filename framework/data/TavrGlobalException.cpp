#include "framework/core/CoreState.h"
#include "framework/data/TavrGlobalException.h"
#include "framework/data/TavrDBErrorText.h"
#include "framework/data/TavrDBWait.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrServerWait.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/uCustomStrings.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/db/DbError.h"
#include "platform/Trace.h"

namespace {
const QString kReferences = QStringLiteral("Exista referinte in baza de date la aceasta inregistrare !");

void RemoveFirst(QString& text, const QString& what)
{
    const int at = text.indexOf(what);
    if (at >= 0)
        text.remove(at, what.size());
}

// Strips the driver prefixes, once each, as the drivers put them in front.
QString StripDriverPrefixes(const QString& message)
{
    QString t = message;
    RemoveFirst(t, QStringLiteral("[FireDAC]"));
    RemoveFirst(t, QStringLiteral("[Phys]"));
    RemoveFirst(t, QStringLiteral("[Ora] "));
    return t;
}

// The application text of an ORA-20999: after the first bar and the one
// character that follows it, up to the next bar.
QString BetweenBars20999(const QString& keep)
{
    QString t = keep;
    const int bar = t.indexOf(QLatin1Char('|'));
    if (bar >= 0)
        t.remove(0, qMin(bar + 2, int(t.size())));
    const int next = t.indexOf(QLatin1Char('|'));
    if (next >= 0)
        t.truncate(next);
    return t;
}
} // namespace

QString TTavrGlobalException::CleanDBError(const std::exception& e)
{
    const auto* own = dynamic_cast<const Exception*>(&e);
    const QString message = own ? own->Message() : QString::fromUtf8(e.what());
    TraceMsg(FormatDateTime(QStringLiteral("hh nn:ss:zzz"), CoreState.HolderClock()) + QStringLiteral(" Eroare SERVER  "), message);
    const QString keep = StripDriverPrefixes(message);
    if (own)
        const_cast<Exception*>(own)->SetMessage(keep);
    if (!keep.left(4).toUpper().startsWith(QLatin1String("ORA-")))
        return keep;

    const QString rest = keep.mid(4);
    const int colon = rest.indexOf(QLatin1Char(':'));
    bool numeric = false;
    const int code = colon >= 0 ? rest.left(colon).trimmed().toInt(&numeric) : -1;
    const int shown = colon >= 0 ? (numeric ? code : 0) : -1;
    const QString tail = colon >= 0 ? rest.mid(colon + 1) : rest;
    QString result = QStringLiteral("Oracle Error: ") + QString::number(shown) + QStringLiteral(" - ") + tail;
    if (shown == 54) {
        result = SaveTouchesLockedDocs
                     ? QStringLiteral("Aceasta salvare incearca sa actualizeze unele documente care acum sunt blocate pentru editare")
                     : QStringLiteral("Aceasta inregistrare este blocata si nu poate fi editata ");
        SaveTouchesLockedDocs = false;
    } else if (shown == 20999) {
        result = BetweenBars20999(keep);
    }
    return result;
}

QString TTavrGlobalException::TranslateDBError(const QString& text)
{
    QString result = text;
    const QString upper = text.toUpper();
    if (IsPostgreSQL) {
        if (!upper.contains(QLatin1String("ERROR")))
            return result;
        if (!text.toLower().contains(QLatin1String("update or delete"))) {
            // Found in the text itself: upper-casing may change its length ("ß").
            const int at = text.indexOf(QLatin1String("ERROR:"), 0, Qt::CaseInsensitive);
            if (at < 0)
                return result;
            QString after = text.mid(at + 6);
            while (!after.isEmpty() && after[0].isSpace())
                after.remove(0, 1);
            if (after.startsWith(QLatin1Char('|'))) {
                const int second = after.indexOf(QLatin1Char('|'), 1);
                if (second >= 2) {
                    const QString between = after.mid(1, second - 1).trimmed();
                    if (!between.isEmpty())
                        result = between;
                }
            }
        } else {
            result = kReferences;
            const int fk = text.indexOf(QLatin1String("\"fk_"));
            if (fk >= 0) {
                const int end = text.indexOf(QLatin1String("\" on table"), fk + 1);
                const QString name = end >= 0 ? text.mid(fk + 1, end - fk - 1) : text.mid(fk + 1);
                result += QStringLiteral("\r(") + name.toUpper() + QLatin1Char(')');
            }
        }
        return result;
    }
    if (!upper.startsWith(QLatin1String("ORACLE ERROR:")))
        return result;
    switch (OracleErrorCode(text)) {
    case 2292: {
        result = kReferences;
        const int open = text.indexOf(QLatin1Char('('));
        const int close = text.indexOf(QLatin1Char(')'));
        if (open >= 0 && close > open)
            result += QLatin1Char('\r') + text.mid(open, close - open + 1);
        break;
    }
    case 60:
        result = QStringLiteral("A aparut un conflict cu o alta tranzactie la salvarea documentului.\rIncearca din nou");
        break;
    case 20200:
        result = QStringLiteral("Exista voucher generat! Nu se poate sterge documentul.");
        break;
    default:
        break;
    }
    return result;
}

int TTavrGlobalException::OracleErrorCode(const QString& text)
{
    const QString rest = text.mid(13);
    const int dash = rest.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return 0;
    bool ok = false;
    const int code = rest.left(dash).trimmed().toInt(&ok);
    return ok ? code : 0;
}

QString TTavrGlobalException::MessageFor(const std::exception& e)
{
    QString message = CleanDBError(e);
    // The server's text as the message boxes of the program's own reads
    // show it: without the statement it quotes (the trace keeps it whole).
    if (dynamic_cast<const EDBEngineError*>(&e))
        message = WithoutStatementEcho(message);
    message.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    // A failure the person can act on is first said in their words.
    const QString advice = DBErrorAdvice(e);
    const QString text = TranslateDBError(message);
    return advice.isEmpty() ? text : advice + QStringLiteral("\r\r") + text;
}

void TTavrGlobalException::OnException(const std::exception& e)
{
    // A statement (or a connect on its worker) given up because the wait
    // around it ended for good, by its bound or by the operator's Renunt on
    // its notice: that wait's caller says it, once. A second message would
    // tell of the same event again, and call a time-out a cancel the
    // operator never asked for. This handler thus shows no box for that one
    // exception, where every unhandled exception has its box otherwise; the
    // ZevuRavoda calls given up so stay silent alike (ZevuRavodaLists). Only
    // that give-up goes unsaid: a session's failure of its own in the same
    // wait (its own bound, an answer too large, a lost link) is said.
    // (Should that wait's work come through after all, its caller tells of
    // no give-up, and the box is shown then: LeftToServerWait.)
    const auto say = [text = MessageFor(e)] {
        TavrMessageDlg(text, MLCtrl32()->Text(QStringLiteral("mlEroare")), mtError, 0, TMsgDlgButtons{mbOK}, mbOK, 0);
    };
    if (LeftToGivenUpWait(e, say)) {
        TraceIgnoredError(QStringLiteral("Given up with the wait around it"));
        return;
    }
    // An error raised by a timer or a paint served during a wait for a
    // server (a call refused because the session waits) is shown after the
    // wait: a message box inside it would take no input.
    AfterServerWaits(say);
}

TTavrGlobalException& GlobalExceptionHandler()
{
    static TTavrGlobalException handler;
    return handler;
}

void InstallGlobalExceptionHandler()
{
    TApplication::SetOnException([](const std::exception& e) { GlobalExceptionHandler().OnException(e); });
}
