// A data edit form applying a stored design that adds 50, 200 and 800
// controls (labels, edits, check boxes, combo boxes and buttons in turn, on
// a panel of the form), against plain Qt making the same widgets (QLabel,
// QLineEdit, QCheckBox, an editable QComboBox as the added combo box is,
// QPushButton) with the same names, places and texts on a panel of a shown
// window; and a form applying a design that moves as many controls of its
// own, against plain Qt moving the same widgets. Each side times the CPU of
// this thread from the rows (or the list of widgets) to the last widget
// made or moved; the form is made and shown, and its design rows written,
// before the clock starts. Both sides make one untimed round first, so
// neither pays the first touch of what the other then reuses.
#include "BenchSupport.h"

#include "app/EditorStartup.h"
#include "framework/controls/TavrActiveCombo.h"
#include "framework/controls/TavrActiveEdit.h"
#include "framework/controls/TavrActiveLabel.h"
#include "framework/controls/TavrCheckBox.h"
#include "framework/core/TavrGlobals.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrFormDesign.h"
#include "framework/look/TavrButton.h"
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
#include <stdexcept>
#include <string>
#include <vector>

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
    // Moving reads and writes a design row per control where plain Qt only
    // sets a geometry: the ratios show how each side grows, against no goal.
    for (const char* n : {"50", "200", "800"})
        ReportRatio(std::string("apply a design moving ") + n + " own controls / plain Qt",
                    std::string("BM_ApplyDesignMoves/") + n, std::string("BM_PlainQtMoves/") + n);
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

// Where the form's own controls stand before a design moves them to PlaceOf.
QRect OwnPlaceOf(int i, int count) { return PlaceOf(count - 1 - i).translated(2, 1); }

// The form's own control of a kind, as a form's code makes it.
QWidget* OwnControl(int Kind, QWidget* Parent)
{
    switch (Kind) {
    case dtActiveLabel: return new TTavrActiveLabel(Parent);
    case dtActiveEdit: return new TTavrActiveEdit(Parent);
    case dtActiveCheckBox: return new TTavrCustomCheckBox(Parent);
    case dtActiveCombo: return new TTavrActiveCombo(Parent);
    default: return new TTavrButton(Parent);
    }
}

// Rows of a design: Count controls added on the panel PMaster, or Count
// controls of the form's own moved there (their place and size alone).
void WriteRows(TMemTable& Design, int Count, bool Own)
{
    constexpr int geometry = (1 << (dcLeft - dcParentName)) | (1 << (dcTop - dcParentName)) |
                             (1 << (dcWidth - dcParentName)) | (1 << (dcHeight - dcParentName));
    for (int i = 0; i < Count; ++i) {
        QVariantList row;
        for (int c = 0; c < DesignColumnCount; ++c)
            row.append(QVariant());
        const int kind = Kinds[i % KindCount];
        const QRect r = PlaceOf(i);
        row[dcCustom] = Own ? 0 : 1;
        row[dcTip] = kind;
        row[dcTree] = QStringLiteral("0.00.%1").arg(i, 4, 10, QLatin1Char('0'));
        row[dcName] = NameOf(i);
        row[dcNULL] = Own ? geometry : DesignAllColumns;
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
        Design.AppendRecord(row);
    }
}

// A shown edit form with the panel PMaster (with Count controls of its own
// when Own) and the design rows of Count controls, waiting to be applied.
struct TDesignedForm {
    std::unique_ptr<TTavrDBEditForm> Form = std::make_unique<TTavrDBEditForm>(nullptr);
    TDesignedForm(int Count, bool Own)
    {
        Form->setObjectName(QStringLiteral("FrmBench"));
        Form->Tag = 1;
        Form->resize(Columns * (W + 4) + 40, 400);
        Form->SkipDesign = true;
        auto* master = new TTavrPaintedPanel(Form.get());
        master->setObjectName(QStringLiteral("PMaster"));
        master->setGeometry(0, 30, Form->width(), 360);
        for (int i = 0; Own && i < Count; ++i) {
            QWidget* c = OwnControl(Kinds[i % KindCount], master);
            c->setObjectName(NameOf(i));
            c->setGeometry(OwnPlaceOf(i, Count));
        }
        Form->show();
        QCoreApplication::processEvents();
        MakeTblDesign(*Form->DesignTbl);
        MakeTblDesign(*Form->OrigDesignTbl);
        WriteRows(*Form->DesignTbl, Count, Own);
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
        c->setEditable(true);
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

// The design applied to a form made for it (untimed), answering its CPU seconds.
double ApplyRound(int Count, bool Own)
{
    TDesignedForm f(Count, Own);
    const double start = ThreadCpuSeconds();
    f.Form->ExecDesign();
    const double took = ThreadCpuSeconds() - start;
    auto* last = f.Form->findChild<QWidget*>(NameOf(Count - 1));
    if (!last || last->geometry() != PlaceOf(Count - 1))
        throw std::runtime_error("the design was not applied");
    return took;
}


// Plain Qt's widgets on a panel of a shown window: made (Own: made and
// shown before the clock, then moved), answering the CPU seconds.
double PlainRound(int Count, bool Own)
{
    QWidget form;
    form.resize(Columns * (W + 4) + 40, 400);
    auto* panel = new QWidget(&form);
    panel->setGeometry(0, 30, form.width(), 360);
    std::vector<QWidget*> widgets;
    for (int i = 0; Own && i < Count; ++i) {
        widgets.push_back(PlainWidget(Kinds[i % KindCount], i, panel));
        widgets.back()->setGeometry(OwnPlaceOf(i, Count));
    }
    form.show();
    QCoreApplication::processEvents();
    const double start = ThreadCpuSeconds();
    for (int i = 0; i < Count; ++i) {
        if (Own)
            widgets[size_t(i)]->setGeometry(PlaceOf(i));
        else
            PlainWidget(Kinds[i % KindCount], i, panel);
    }
    return ThreadCpuSeconds() - start;
}

// One side's rounds, after one untimed round that warms it.
void TimeRounds(benchmark::State& state, double (*Round)(int Count, bool Own), bool Own)
{
    EnsureUnits();
    const int count = int(BenchSize(state.range(0)));
    Round(count, Own);
    for (auto _ : state)
        state.SetIterationTime(Round(count, Own));
}

void BM_ApplyDesign(benchmark::State& state) { TimeRounds(state, ApplyRound, false); }
void BM_ApplyDesignMoves(benchmark::State& state) { TimeRounds(state, ApplyRound, true); }
void BM_PlainQtWidgets(benchmark::State& state) { TimeRounds(state, PlainRound, false); }
void BM_PlainQtMoves(benchmark::State& state) { TimeRounds(state, PlainRound, true); }
} // namespace

BENCHMARK(BM_ApplyDesign)->Arg(50)->Arg(200)->Arg(800)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainQtWidgets)->Arg(50)->Arg(200)->Arg(800)->Iterations(5)->UseManualTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_ApplyDesignMoves)->Arg(50)->Arg(200)->Arg(800)->Iterations(5)->UseManualTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_PlainQtMoves)->Arg(50)->Arg(200)->Arg(800)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
