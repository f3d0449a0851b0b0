/*
 * Builds the address of the document service's files page out of two settings, checking each
 * before it is used. The first check that fails returns an empty Url with a message for the user;
 * success returns the Url with an empty Error.
 */
#include "framework/search/TavrDocService.h"

#include "framework/core/TavrIniFiles.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace {

// The environment first, then the settings beside the executable.
QString Setting(const char* Variable, const char* Key)
{
    const QString env = qEnvironmentVariable(Variable).trimmed();
    // A variable holding only blanks counts as not set, so the ini value is read instead.
    if (!env.isEmpty())
        return env;
    return ReadExeIni(QStringLiteral("ZerivOzoz"), QString::fromLatin1(Key), QStringLiteral("Defaults.Ini")).trimmed();
}

} // namespace

TDocServicePage DocServiceFilesPage()
{
    const QString address = Setting("ZQE_ZERIVOZOZ_URL", "Url");
    const QString key = Setting("ZQE_ZERIVOZOZ_KEY", "AccessKey");
    if (address.isEmpty() || key.isEmpty())
        return {QString(),
                QStringLiteral("Serviciul de documente ZerivOzoz nu este configurat.##Adresa si cheia de acces se dau "
                               "in Defaults.Ini, sectiunea [ZerivOzoz], cheile Url si AccessKey#(sau in variabilele "
                               "ZQE_ZERIVOZOZ_URL si ZQE_ZERIVOZOZ_KEY).")};
    static const QRegularExpression keyPattern(QStringLiteral("^[0-9a-f]{40}$"));
    if (!keyPattern.match(key).hasMatch())
        return {QString(), QStringLiteral("Cheia de acces ZerivOzoz nu este valida:#se asteapta 40 de caractere "
                                          "hexazecimale mici.")};
    // Strict parsing refuses a malformed address instead of repairing it. An address without a
    // scheme fails the checks below.
    QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return {QString(), QStringLiteral("Adresa ZerivOzoz nu este valida:# %1").arg(address)};
    QString path = url.path();
    // Trailing slashes go first, so "/docs/" gives "/docs/files" and an empty path gives "/files".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/files"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("filters"), QStringLiteral("{}"));
    query.addQueryItem(QStringLiteral("accessKey"), key);
    // Replaces whatever query the configured address had.
    url.setQuery(query);
    url.setFragment(QString());
    return {url.toString(QUrl::FullyEncoded), QString()};
}
