// The demo ZevuRavoda service: ZevuRavodaDemoServer [--port N] [--token T].
// Listens on 127.0.0.1 (port 0: any free one) and writes its address as the
// first line of its output; runs until it is stopped.
#include "tools/demo/DemoServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free one)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption token(QStringLiteral("token"), QStringLiteral("The API token the service accepts."),
                                   QStringLiteral("token"), QStringLiteral("demo-token"));
    parser.addOptions({port, token});
    parser.process(app);
    bool ok = false;
    const uint portNumber = parser.value(port).toUInt(&ok);
    if (!ok || portNumber > 65535) {
        std::fprintf(stderr, "ZevuRavodaDemoServer: the port must be a number from 0 to 65535\n");
        return 2;
    }
    TDemoServer server(parser.value(token).toUtf8());
    if (!server.listen(QHostAddress::LocalHost, quint16(portNumber))) {
        std::fprintf(stderr, "ZevuRavodaDemoServer: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    std::printf("http://127.0.0.1:%u/\n", unsigned(server.serverPort()));
    std::fflush(stdout);
    return app.exec();
}
