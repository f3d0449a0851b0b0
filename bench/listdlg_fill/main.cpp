// The child process of bench_listdlg that times the first fill of a list in
// a fresh process: "ours <rows>" adds the texts to a pick-list until it
// stands in order, "qlistview <rows>" makes the reference's sorted
// QStringListModel of them. The texts are made before the clock starts;
// the allocator keeps its usual settings. Prints the fill's CPU seconds
// (this thread's) on its last line.
#include "bench/PickListNames.h"
#include "framework/controls/TavrListDlg.h"
#include "platform/Application.h"

#include <QByteArray>
#include <QStringListModel>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    TApplication app(argc, argv);
    const QStringList names = PickListNames(std::atol(argv[2]));
    double seconds = 0;
    if (std::strcmp(argv[1], "ours") == 0) {
        TTavrListDlg dlg;
        const double start = ThreadCpuNow();
        for (const QString& name : names)
            dlg.Add(name, nullptr);
        const bool placed = dlg.GetItem(0) != nullptr;
        seconds = ThreadCpuNow() - start;
        if (!placed)
            return 1;
    } else {
        const double start = ThreadCpuNow();
        QStringList list;
        for (const QString& name : names)
            list.append(name);
        auto model = std::make_unique<QStringListModel>(list);
        model->sort(0);
        seconds = ThreadCpuNow() - start;
    }
    std::printf("%s\n", QByteArray::number(seconds, 'g', 9).constData());
    return 0;
}
