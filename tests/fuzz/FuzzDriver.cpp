// Replays every file of the seed folders given after a target's name through
// that target's entry point; used where libFuzzer is not linked in.
#include "FuzzApp.h"
#include "FuzzTargets.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const TFuzzTarget* target = nullptr;
    for (int i = 0; argc > 1 && i < FuzzTargetCount; ++i)
        if (std::strcmp(FuzzTargets[i].Name, argv[1]) == 0)
            target = &FuzzTargets[i];
    if (!target) {
        std::fprintf(stderr, "usage: %s <target> <seed folder>...\ntargets:", argv[0]);
        for (int i = 0; i < FuzzTargetCount; ++i)
            std::fprintf(stderr, " %s", FuzzTargets[i].Name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    EnsureGuiApplication();
    int count = 0;
    for (int i = 2; i < argc; ++i) {
        QDir dir(QString::fromLocal8Bit(argv[i]));
        for (const QString& name : dir.entryList(QDir::Files)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = f.readAll();
            target->Run(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
            ++count;
        }
    }
    std::printf("replayed %d seed files\n", count);
    return 0;
}
