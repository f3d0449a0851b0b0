// A data edit form applying a stored design that adds 50, 200 and 800
// controls (labels, edits, check boxes, combo boxes and buttons in turn, on
// a panel of the form), against plain Qt making the same widgets (QLabel,
// QLineEdit, QCheckBox, QComboBox, QPushButton) with the same names, places
// and texts on a panel of a shown window. Each side times the CPU of this
// thread from the rows (or the list of widgets) to the last widget made;
// the form is made and shown, and its design rows written, before the
// clock starts. Both sides make one untimed round first, so neither pays
// the first touch of what the other then reuses.
#include "BenchSupport.h"

#include "app/EditorStartup.h"
#include "framework/core/TavrGlobals.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrFormDesign.h"
#include "framework/look/TavrPaintedPanel.h"
#include "platform/dataset/MemTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {
constexpr int Kinds[] = {dtActiveLabel, dtActiveEdit, dtActiveCheckBox, dtActiveCombo, dtButton};
constexpr int KindCount = int(std::size(Kinds));
constexpr int Columns = 8, W = 110, H = 21;

const bool Ready = [] {
    KeepFreedMemory();
    for (const char* n : {"50", "200", "800"})
        ReportRatio(std::string("apply a design of ") + n + " added controls / plain Qt",
                    std::string("BM_ApplyDesign/") + n, std::string("BM_PlainQtWidgets/") + n,
                    std::string(n) == "800" ? 3.0 : 0.0);
    return true;
}();

void EnsureUnits()
{
    static const bool done = [] {
        InitEditorUnits();
        return true;
    }();
    (void)done;
}

QString NameOf(int i) { return QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')); }
QRect PlaceOf(int i) { return {4 + (i % Columns) * (W + 4), 4 + (i / Columns) * (H + 4), W, H}; }

// A shown edit form with the panel PMaster and the design rows of Count
// added controls, waiting to be applied.
struct TDesignedForm {
    std::unique_ptr<TTavrDBEditForm> Form = std::make_unique<TTavrDBEditForm>(nullptr);
    explicit TDesignedForm(int Count)
    {
        Form->setObjectName(QStringLiteral("FrmBench"));
        Form->Tag = 1;
        Form->resize(Columns * (W + 4) + 40, 400);
        Form->SkipDesign = true;
        auto* master = new TTavrPaintedPanel(Form.get());
        master->setObjectName(QStringLiteral("PMaster"));
        master->setGeometry(0, 30, Form->width(), 360);
        Form->show();
        QCoreApplication::processEvents();
        MakeTblDesign(*Form->DesignTbl);
        MakeTblDesign(*Form->OrigDesignTbl);
        for (int i = 0; i < Count; ++i) {
            QVariantList row;
            for (int c = 0; c < DesignColumnCount; ++c)
                row.append(QVariant());
            const int kind = Kinds[i % KindCount];
            const QRect r = PlaceOf(i);
            row[dcCustom] = 1;
            row[dcTip] = kind;
            row[dcTree] = QStringLiteral("0.00.%1").arg(i, 4, 10, QLatin1Char('0'));
            row[dcName] = NameOf(i);
            row[dcNULL] = DesignAllColumns;
            row[dcParentName] = QStringLiteral("PMaster");
            row[dcCaption] = QStringLiteral("Text %1").arg(i);
            row[dcCaptionVisible] = true;
            row[dcColor] = 0xE0E0E0;
            row[dcParentColor] = true;
            row[dcVisible] = true;
            row[dcAlign] = 0;
            row[dcLeft] = r.left();
            row[dcTop] = r.top();
            row[dcWidth] = r.width();
            row[dcHeight] = r.height();
            row[dcTranslateValue] = false;
            row[dcItems] = QStringLiteral("Unu@Doi@Trei@");
            Form->DesignTbl->AppendRecord(row);
        }
    }
};

QWidget* PlainWidget(int Kind, int i, QWidget* Parent)
{
    const QString text = QStringLiteral("Text %1").arg(i);
    QWidget* w = nullptr;
    switch (Kind) {
    case dtActiveLabel: w = new QLabel(text, Parent); break;
    case dtActiveEdit: w = new QLineEdit(text, Parent); break;
    case dtActiveCheckBox: w = new QCheckBox(text, Parent); break;
    case dtActiveCombo: {
        auto* c = new QComboBox(Parent);
        c->addItems({QStringLiteral("Unu"), QStringLiteral("Doi"), QStringLiteral("Trei")});
        w = c;
        break;
    }
    default: w = new QPushButton(text, Parent); break;
    }
    w->setObjectName(NameOf(i));
    w->setGeometry(PlaceOf(i));
    w->show();
    return w;
}

void BM_ApplyDesign(benchmark::State& state)
{
    EnsureUnits();
    const int count = int(BenchSize(state.range(0)));
    const auto round = [count] {
        TDesignedForm f(count);
        const double start = ThreadCpuSeconds();
        f.Form->ExecDesign();
        const double took = ThreadCpuSeconds() - start;
        if (!f.Form->findChild<QWidget*>(NameOf(count - 1)))
            throw std::runtime_error("the design was not applied");
        return took;
    };
    round();
    for (auto _ : state)
        state.SetIterationTime(round());
}

void BM_PlainQtWidgets(benchmark::State& state)
{
    EnsureUnits();
    const int count = int(BenchSize(state.range(0)));
    const auto round = [count] {
        QWidget form;
        form.resize(Columns * (W + 4) + 40, 400);
        auto* panel = new QWidget(&form);
        panel->setGeometry(0, 30, form.width(), 360);
        form.show();
        QCoreApplication::processEvents();
        const double start = ThreadCpuSeconds();
        for (int i = 0; i < count; ++i)
            PlainWidget(Kinds[i % KindCount], i, panel);
        return ThreadCpuSeconds() - start;
    };
    round();
    for (auto _ : state)
        state.SetIterationTime(round());
}
} // namespace

BENCHMARK(BM_ApplyDesign)->Arg(50)->Arg(200)->Arg(800)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainQtWidgets)->Arg(50)->Arg(200)->Arg(800)->Iterations(5)->UseManualTime()->Unit(
    benchmark::kMillisecond);
