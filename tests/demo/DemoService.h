#pragma once
// The demo ZevuRavoda service in a thread of its own, so that it answers
// while the client blocks the test's thread.
#include "tools/demo/DemoServer.h"

#include <QHostAddress>
#include <QThread>

class DemoService {
public:
    explicit DemoService(const QByteArray& Token = "demo-token")
    {
        FServer = new TDemoServer(Token);
        FServer->moveToThread(&FThread);
        QObject::connect(&FThread, &QThread::finished, FServer, &QObject::deleteLater);
        FThread.start();
        QMetaObject::invokeMethod(
            FServer, [this] { FPort = FServer->listen(QHostAddress::LocalHost, 0) ? FServer->serverPort() : 0; },
            Qt::BlockingQueuedConnection);
    }
    ~DemoService()
    {
        FThread.quit();
        FThread.wait();
    }
    DemoService(const DemoService&) = delete;
    DemoService& operator=(const DemoService&) = delete;

    QString BaseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(FPort); }
    quint16 Port() const { return FPort; }

private:
    QThread FThread;
    TDemoServer* FServer = nullptr;
    quint16 FPort = 0;
};
