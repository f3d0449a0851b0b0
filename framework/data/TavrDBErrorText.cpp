/*
 * Turns a database exception into text for the operator: advice in Romanian on what to do,
 * followed by the technical detail. DBErrorText is the entry that joins the two; DBErrorAdvice
 * picks the advice from the failure kind or SQL state stored in the exception, and
 * WithoutStatementEcho trims the detail. An empty advice string means that none fits, and the
 * detail is then shown alone. DBWaitGivenUpError answers separately whether the operator stopped
 * the wait.
 */
#include "framework/data/TavrDBErrorText.h"

#include "platform/Exceptions.h"
#include "platform/db/DbError.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The fallback completes the noun "Serverul" in the messages, so without a server name they read
// "Serverul de baze de date ...".
QString Where(const TDBConnectTarget& t) { return t.Server.isEmpty() ? QStringLiteral("de baze de date") : t.Server; }

// A name after its noun, when the connection gave one (the client library
// may take it from its environment).
QString Named(const QString& Name) { return Name.isEmpty() ? QString() : QLatin1Char(' ') + Name; }

QString ConnectAdvice(TDBConnectFailure failure, const TDBConnectTarget& t)
{
    switch (failure) {
    case TDBConnectFailure::Unreachable:
        return QStringLiteral("Serverul %1 nu poate fi contactat: la aceasta adresa nu raspunde niciun server "
                              "PostgreSQL. Verifica adresa si portul serverului in setari, daca serverul este "
                              "pornit si daca reteaua acestui calculator ajunge la el.")
            .arg(Where(t));
    case TDBConnectFailure::NoAnswer:
        return QStringLiteral("Serverul %1 a primit conexiunea, dar nu a raspuns in %2 secunde. Serverul sau "
                              "reteaua pot fi blocate ori supraincarcate: incearca din nou mai tarziu sau cere "
                              "administratorului sa verifice serverul.")
            .arg(Where(t))
            .arg(t.WaitSeconds);
    case TDBConnectFailure::Dropped:
        return QStringLiteral("Serverul %1 a primit conexiunea, apoi a inchis-o inainte sa se deschida sesiunea, "
                              "fara sa spuna de ce. La aceasta adresa poate asculta alt program decat un server "
                              "PostgreSQL, sau serverul ori un firewall nu primeste conexiuni de la acest calculator. "
                              "Verifica adresa si portul serverului in setari, sau cere administratorului sa verifice "
                              "serverul si jurnalul lui.")
            .arg(Where(t));
    case TDBConnectFailure::Login:
        // No space stands before %2 because Named brings its own: user "ana" gives "utilizatorul
        // ana sau parola lui", and an empty name gives "utilizatorul sau parola lui" without a
        // double space.
        return QStringLiteral("Serverul %1 nu accepta utilizatorul%2 sau parola lui. Verifica utilizatorul si "
                              "parola, sau cere administratorului bazei de date acces pentru acest utilizator "
                              "de pe acest calculator.")
            .arg(Where(t), Named(t.User));
    case TDBConnectFailure::NoDatabase:
        return QStringLiteral("Baza de date%1 nu exista pe serverul %2. Verifica numele bazei de date in setari.")
            .arg(Named(t.Database), Where(t));
    case TDBConnectFailure::NoRights:
        return QStringLiteral("Utilizatorul%1 nu are dreptul sa se conecteze la baza de date%2. Cere "
                              "administratorului bazei de date acest drept.")
            .arg(Named(t.User), Named(t.Database));
    case TDBConnectFailure::Tls:
        return QStringLiteral("Conexiunea criptata (TLS) cu serverul %1 nu s-a putut stabili: setarile cer "
                              "criptare, iar serverul nu o ofera sau certificatul lui nu poate fi verificat. Cere "
                              "administratorului sa activeze TLS pe server, sau verifica modul cerut (SSLMODE) si "
                              "certificatul de incredere (SSLROOTCERT).")
            .arg(Where(t));
    case TDBConnectFailure::Cancelled:
        return QStringLiteral("Ai oprit conectarea la serverul %1 inainte sa raspunda.").arg(Where(t));
    // These two kinds give no advice: the empty result makes DBErrorText show the server's message
    // by itself. They are listed instead of covered by a default, so a compiler that checks enum
    // switches can report a kind added later.
    case TDBConnectFailure::None:
    case TDBConnectFailure::Other: break;
    }
    return {};
}

QString WaitAdvice(TDBWaitFailure failure, const TDBConnectTarget& t, qint64 maxAnswerBytes)
{
    switch (failure) {
    case TDBWaitFailure::NoAnswer:
        return QStringLiteral("Serverul %1 nu a raspuns in %2 secunde la cererea trimisa. Serverul sau reteaua pot "
                              "fi blocate ori supraincarcate: incearca din nou mai tarziu sau cere administratorului "
                              "sa verifice serverul. O cerere care are nevoie de mai mult timp il primeste prin "
                              "COMMANDTIMEOUT (secunde) in DBParams.ini, sectiunea [POSTGRESQL].")
            .arg(Where(t))
            .arg(t.WaitSeconds);
    case TDBWaitFailure::Cancelled:
        return QStringLiteral("Ai oprit asteptarea raspunsului de la serverul %1.").arg(Where(t));
    case TDBWaitFailure::TooLarge:
        // The limit comes in bytes and is shown in whole megabytes, rounded down: 67108864 bytes
        // give 64, and anything under 1048576 would show as 0.
        return QStringLiteral("Serverul %1 a trimis un raspuns mai mare de %2 MB: citirea s-a oprit la aceasta "
                              "limita. Cererea citeste mai mult decat poate primi programul, sau adresa nu este a "
                              "serverului bazei de date. O limita mai mare se da prin MAXANSWERMB (megaocteti) in "
                              "DBParams.ini, sectiunea [POSTGRESQL].")
            .arg(Where(t))
            .arg(maxAnswerBytes / (1024 * 1024));
    case TDBWaitFailure::None: break;
    }
    return {};
}

} // namespace

// The server's message without the program's own statement: PostgreSQL
// quotes the statement it stopped at ("LINE 1: ...") and marks the place
// with a caret on the next line. Those are the program's text, not the
// operator's, and cut to the server's line width the caret points at
// nothing the dialog shows. The quote is known by the caret under it: a
// line of the server's own that merely starts with "LINE 1: " (a value
// written in its message) stays, and the quote goes whatever language the
// client library writes "LINE" in.
QString WithoutStatementEcho(const QString& Text)
{
    const QStringList lines = Text.split(QLatin1Char('\n'));
    // Matches a line holding a single caret and otherwise only white space. The optional carriage
    // return admits text with Windows line ends, because the split above cuts at the line feed
    // alone.
    static const QRegularExpression caretLine(QStringLiteral("^\\s*\\^\\s*\\r?$"));
    QStringList kept;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0 && i + 1 < lines.size() && caretLine.match(lines[i + 1]).hasMatch()) {
            ++i;
            continue;
        }
        kept << lines[i];
    }
    return kept.join(QLatin1Char('\n'));
}

QString DBErrorAdvice(const std::exception& e)
{
    // Exceptions of other types carry no failure kind or SQL state, so they get no advice.
    const auto* db = dynamic_cast<const EDBEngineError*>(&e);
    if (!db)
        return {};
    // The order sets the priority: a failed connection is explained before a failed wait, and the
    // SQL state is looked at only when neither is recorded. Both messages take the server's name
    // from the same connect target.
    if (db->ConnectFailure() != TDBConnectFailure::None)
        return ConnectAdvice(db->ConnectFailure(), db->ConnectTarget());
    if (db->WaitFailure() != TDBWaitFailure::None)
        return WaitAdvice(db->WaitFailure(), db->ConnectTarget(), db->MaxAnswerBytes());
    // 42501 is PostgreSQL's state for insufficient privilege. The object concerned is named only
    // in the server's text, which is why the advice points to the details under it.
    if (db->SQLState() == QLatin1String("42501"))
        return QStringLiteral("Utilizatorul cu care programul este conectat nu are drept asupra unei scheme sau a "
                              "unei tabele din baza de date (detaliile de mai jos o numesc). Cere administratorului "
                              "bazei de date dreptul de care are nevoie operatia.");
    return {};
}

bool DBWaitGivenUpError(const std::exception& e)
{
    const auto* db = dynamic_cast<const EDBEngineError*>(&e);
    // The operator can stop either the connecting or the wait for an answer, and the two are
    // recorded in separate fields, so both are tested. Any other exception type gives false.
    return db && (db->WaitFailure() == TDBWaitFailure::Cancelled ||
                  db->ConnectFailure() == TDBConnectFailure::Cancelled);
}

QString DBErrorText(const std::exception& e, const QString& LineBreak)
{
    // The application's own exceptions hold their text as a QString, taken as it is; for all
    // others what() is read as UTF-8.
    const auto* own = dynamic_cast<const Exception*>(&e);
    QString detail = own ? own->Message() : QString::fromUtf8(e.what());
    // Only engine errors are trimmed. In another exception's text a line with a caret may be part
    // of the message and has to stay.
    if (dynamic_cast<const EDBEngineError*>(&e))
        detail = WithoutStatementEcho(detail);
    const QString advice = DBErrorAdvice(e);
    if (advice.isEmpty())
        return detail;
    // The carriage returns go before the lines are joined, or "a\r\nb" would keep one in front of
    // the caller's LineBreak. This is done only when there is advice; without it the detail was
    // returned above with its own line ends.
    QStringList lines = detail.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // Two breaks leave an empty line between the advice and the detail. LineBreak is the caller's
    // choice, so the same text can suit different kinds of display.
    return advice + LineBreak + LineBreak + lines.join(LineBreak);
}
