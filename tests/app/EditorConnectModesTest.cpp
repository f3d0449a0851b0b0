// The connection test of the editor's window ("Testeaza conexiunea") under
// each encryption mode an installation may set (SSLMODE in DBParams.ini)
// against servers that behave in each way a server, or what stands in
// front of one, does at the connect: it takes the connection and hangs up,
// it has no TLS, its TLS is broken, it has TLS with a certificate the
// settings trust, and with one they do not. Only the modes that really ask
// for TLS (prefer, require, verify-ca, verify-full; allow only after a
// refused plain login) meet the server's TLS, and only a failed TLS
// negotiation is said as one.
#include "EditorOpening.h"
#include "SettingsTestSupport.h"
#include "forms/FormsTestSupport.h"
#include "app/EditorControls.h"
#include "support/FindControl.h"
#include "app/ZevuRavodaConfigFrm.h"
#include "framework/core/CoreState.h"
#include "support/PgProxy.h"
#include "support/StateGuard.h"
#include "support/TestHttpServer.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A self-signed certificate of another server: the settings that trust only
// it do not trust the test server's.
QByteArray OtherCertificate()
{
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("key.pem")), crt = dir.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), crt, QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=alt-server"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1")});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        return {};
    QFile file(crt);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class EditorConnectModes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZQ_REQUIRE_TEST_DB();
        if (!QSslSocket::supportsSsl())
            GTEST_SKIP() << "TLS is not available";
        ASSERT_TRUE(TestServerCertificate().Error.isEmpty()) << TestServerCertificate().Error.toStdString();
        Folder.Write(QStringLiteral("trusted.crt"), TestServerCertificate().Certificate.toPem());
        const QByteArray other = OtherCertificate();
        ASSERT_FALSE(other.isEmpty()) << "openssl could not make a second certificate";
        Folder.Write(QStringLiteral("other.crt"), other);
    }

    // The editor's answer to "Testeaza conexiunea" with the database at Port,
    // the encryption mode and the certificates it trusts.
    QString TestButton(int Port, const QString& Mode, const QString& RootCert)
    {
        Folder.Write(QStringLiteral("DBParams.ini"), "[POSTGRESQL]\r\nSSLMODE=" + Mode.toUtf8() + "\r\nSSLROOTCERT=" +
                                                         Folder.File(RootCert).toUtf8() + "\r\n");
        Folder.Write(QStringLiteral("ZQZevuRavodaIntf.ini"), TestDbSettings(Port));
        const auto form = OpenEditor(Folder.File(QStringLiteral("ZQZevuRavodaIntf.ini")),
                                     {.Log = &Log, .AllPages = false});
        ClickControl(FindControl(form.get(), QStringLiteral("BTestBD")));
        EXPECT_EQ(Log.Shown.size(), 1) << Log.Texts().join(QStringLiteral(" | ")).toStdString();
        const QString text = Log.Shown.value(0, {QString(), mtCustom, {}, mbOK}).Text;
        Log.Shown.clear();
        return text;
    }

    TStateGuard State{CoreState};
    TempExeFolder Folder; // no password file: the built-in password
    TMessageLog Log;
};

TEST_F(EditorConnectModes, EachModeAgainstEachServerBehaviour)
{
    enum class Says { Works, Dropped, Tls };
    enum class Server { Drops, NoTls, BrokenTls, TrustedTls, UntrustedTls };
    const QStringList modes = {QStringLiteral("disable"), QStringLiteral("allow"),      QStringLiteral("prefer"),
                               QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    // Whether the mode asks a server for TLS before its plain login.
    const QList<bool> asksTls = {false, false, true, true, true, true};
    const struct {
        const char* What;
        Server Behaviour;
        QList<Says> Expected; // by mode, in the order of modes
    } cases[] = {
        {"takes the connection and hangs up", Server::Drops, {Says::Dropped, Says::Dropped, Says::Dropped,
                                                              Says::Dropped, Says::Dropped, Says::Dropped}},
        {"has no TLS", Server::NoTls, {Says::Works, Says::Works, Says::Works, Says::Tls, Says::Tls, Says::Tls}},
        // prefer tries again without TLS.
        {"its TLS is broken", Server::BrokenTls, {Says::Works, Says::Works, Says::Works, Says::Tls, Says::Tls,
                                                  Says::Tls}},
        {"TLS with a trusted certificate", Server::TrustedTls, {Says::Works, Says::Works, Says::Works, Says::Works,
                                                                Says::Works, Says::Works}},
        // prefer does not check the certificate; require does, as the
        // verify-ca mode, once trusted certificates are given (SSLROOTCERT).
        {"TLS with a certificate not trusted", Server::UntrustedTls, {Says::Works, Says::Works, Says::Works,
                                                                      Says::Tls, Says::Tls, Says::Tls}},
    };
    for (const auto& c : cases) {
        for (qsizetype m = 0; m < modes.size(); ++m) {
            SCOPED_TRACE(std::string(c.What) + ", SSLMODE=" + modes[m].toStdString());
            std::unique_ptr<PgProxy> proxy;
            int port = TestDb().Port.toInt();
            if (c.Behaviour != Server::NoTls) {
                const PgProxy::Mode how = c.Behaviour == Server::Drops      ? PgProxy::Mode::Drop
                                          : c.Behaviour == Server::BrokenTls ? PgProxy::Mode::BrokenTls
                                                                            : PgProxy::Mode::Tls;
                proxy = std::make_unique<PgProxy>(PgProxy::Behaviour{how, QString()});
                ASSERT_NE(proxy->Port(), 0);
                port = proxy->Port();
            }
            const QString text =
                TestButton(port, modes[m],
                           c.Behaviour == Server::UntrustedTls ? QStringLiteral("other.crt") : QStringLiteral("trusted.crt"));
            const QString server = QStringLiteral("127.0.0.1:%1").arg(port);
            const QString failed = QStringLiteral("Nu ma pot conecta la baza de date ZQE:\r\n\r\n");
            switch (c.Expected[m]) {
            case Says::Works:
                EXPECT_EQ(text, QStringLiteral("Conexiunea la baza de date ZQE functioneaza.\r\n\r\nFirma demo : 5 "
                                               "gestiuni."));
                break;
            case Says::Dropped:
                EXPECT_TRUE(text.startsWith(failed + QStringLiteral("Serverul %1 a primit conexiunea, apoi a inchis-o "
                                                                    "inainte sa se deschida sesiunea, fara sa spuna "
                                                                    "de ce.")
                                                         .arg(server)))
                    << text.toStdString();
                EXPECT_FALSE(text.contains(QLatin1String("TLS"))) << text.toStdString();
                break;
            case Says::Tls:
                EXPECT_TRUE(text.startsWith(
                    failed + QStringLiteral("Conexiunea criptata (TLS) cu serverul %1 nu s-a putut stabili").arg(server)))
                    << text.toStdString();
                break;
            }
            if (c.Behaviour == Server::BrokenTls || c.Behaviour == Server::TrustedTls ||
                c.Behaviour == Server::UntrustedTls) {
                EXPECT_EQ(proxy->Triggered(), asksTls[m]) << "whether the mode asked the server for TLS";
            }
        }
    }
}

} // namespace
