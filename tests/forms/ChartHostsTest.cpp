// The chart hosts: the library's print preview and export forms shown in
// the framework's look (their panels moved in and back), printing fitted
// pages, exporting pictures, PDF and data; and the end of the wait
// indicator with the program's busy cursors.
#include "FormsTestSupport.h"
#include "framework/core/CoreState.h"

#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrPersistent.h"
#include "framework/core/TavrUiRoutines.h"
#include "framework/forms/ChartExport.h"
#include "framework/forms/ChartExportForm.h"
#include "framework/forms/ChartPreviewForm.h"
#include "framework/forms/ChartPrintPrev.h"
#include "framework/forms/FormsStartup.h"
#include "framework/forms/TavrClock.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/TavrTheme.h"
#include "platform/FormatSettings.h"
#include "look/LookTestSupport.h"
#include "support/TestSupport.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {
struct ChartHostsTest : ::testing::Test {
    TStateGuard state{CoreState, DataState, FormsState, LookState};
    TempExeFolder exe;
    ChartHostsTest() { ConfigFolderPrefix = exe.Path() + QLatin1Char('/'); }
};

// The second series has no point at 3, so the two differ in length. The default axes are made
// after both series are added, because they are built from the series the chart holds at that
// moment. The view owns the chart and the chart its series; without a parent the caller owns the
// view. Its width of 400 is what the export test reads back.
QChartView* SalesChart(QWidget* parent = nullptr)
{
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Vanzari pe luni"));
    auto* a = new QLineSeries;
    a->setName(QStringLiteral("2025"));
    a->append({{1, 10}, {2, 12.5}, {3, 9}});
    auto* b = new QLineSeries;
    b->setName(QStringLiteral("2026"));
    b->append({{1, 11}, {2, 14}});
    chart->addSeries(a);
    chart->addSeries(b);
    chart->createDefaultAxes();
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->resize(400, 300);
    return view;
}

// The character after "/Type /Page" has to be a line break or a space, so that "/Type /Pages", the
// node of the page tree, is not counted as a page.
int PdfPages(const QByteArray& pdf) { return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page ")); }

TEST(ChartPrintRect, KeepsProportionsAndFillsOneSideOfThePage)
{
    struct Case {
        QSizeF Chart;
        QRectF Page, Expected;
    };
    // The scale is the smaller of the two side ratios. For 400 by 300 on 800 by 1000 these are 2
    // and 3.33, so the chart becomes 800 by 600 and starts at (1000 - 600) / 2 = 200. In the third
    // case the page's own offset is added: 50 + (400 - 200) / 2 = 150.
    const Case cases[] = {
        {{400, 300}, {0, 0, 800, 1000}, {0, 200, 800, 600}},   // wide on portrait: page width
        {{300, 600}, {0, 0, 1000, 800}, {300, 0, 400, 800}},   // tall on landscape: page height
        {{100, 100}, {50, 50, 200, 400}, {50, 150, 200, 200}}, // small: enlarged, centred
        {{0, 100}, {0, 0, 100, 100}, {}},                      // nothing to draw
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChartPrintRect(c.Chart, c.Page), c.Expected) << c.Chart.width() << "x" << c.Chart.height();
}

TEST_F(ChartHostsTest, PreviewHostKeepsThePrinterListInItsStripAndGivesThePanelsBack)
{
    auto host = std::make_unique<TFrmChartPrintPreview>();
    TChartPreview* prev = host->GetPrev();
    // Guarded pointers turn null when their object is destroyed, which lets the end of the test
    // see that the library's form and its printer list went with the host.
    QPointer<QComboBox> printers = prev->CBPrinters;
    QPointer<QWidget> library = prev;
    // The second round repeats the checks on a host that was already shown and closed, so closing
    // must leave the panels in a state from which they can be moved in again.
    for (int show = 0; show < 2; ++show) {
        ShowAndWait(host.get());
        EXPECT_EQ(printers->parentWidget(), host->PTitlu) << "show " << show;
        EXPECT_EQ(printers->width(), host->PTitlu->width() / 3);
        EXPECT_EQ(prev->TeePreviewPanel1->parentWidget(), host->PAll);
        EXPECT_EQ(prev->Panel2->parentWidget(), host->PAll);
        EXPECT_GE(printers->findText(QStringLiteral("PDF")), 0);
        host->close();
    }
    // The host is resized while closed, and the list must still take a third of the strip, rounded
    // down by the integer division; a strip 900 wide would give 300.
    host->resize(900, 600);
    EXPECT_EQ(printers->width(), host->PTitlu->width() / 3);
    // The chart is a child of the host, so it is still owned after closing has emptied the list.
    prev->Panels.append(SalesChart(host.get()));
    ShowAndWait(host.get());
    host->close();
    EXPECT_TRUE(prev->Panels.isEmpty()) << "closing empties the preview's chart list";
    EXPECT_TRUE(library);
    host.reset();
    EXPECT_FALSE(library) << "the library form goes with its host";
    EXPECT_FALSE(printers);
}

TEST_F(ChartHostsTest, PrintWritesOneFittedPagePerChart)
{
    TFrmChartPrintPreview host;
    TChartPreview* prev = host.GetPrev();
    auto* a = SalesChart(&host);
    auto* b = SalesChart(&host);
    // Children of a form appear with it unless they were hidden explicitly beforehand, so the
    // charts are hidden before the host is shown. They must still print while hidden.
    a->hide();
    b->hide();
    prev->Panels = {a, b};
    ShowAndWait(&host);
    prev->CBPrinters->setCurrentIndex(prev->CBPrinters->findText(QStringLiteral("PDF")));
    const QString file = exe.File(QStringLiteral("grafic.pdf"));
    // With a file name set, the printer writes to the temporary folder. The file is read right
    // after the click, so the whole job has to be finished when click returns.
    prev->Printer()->setOutputFileName(file);
    host.BPrint->click();
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(PdfPages(bytes), 2);
}

TEST_F(ChartHostsTest, ExportHostSavesPicturesPdfAndData)
{
    TFrmChartExport host;
    TTeeExportForm* exp = host.GetExp();
    exp->Chart = SalesChart(&host);
    exp->Chart->hide();
    ShowAndWait(&host);
    EXPECT_EQ(exp->PageControl1->parentWidget(), host.PAll);
    // The width field is filled from the chart, which SalesChart made 400 wide; the chart
    // therefore has to be assigned before the host is shown.
    EXPECT_EQ(exp->EWidth->value(), 400);

    struct Case {
        int Row;
        const char* File;
        const char* Magic;
    };
    // Each file is judged by its first bytes, so a picture saved in the wrong format under the
    // right extension would fail. The row numbers fix the order of the format list.
    const Case cases[] = {{0, "g.png", "\x89PNG"}, {1, "g.jpg", "\xFF\xD8"}, {2, "g.bmp", "BM"}, {3, "g.pdf", "%PDF"}};
    for (const Case& c : cases) {
        exp->LBFormat->setCurrentRow(c.Row);
        const QString file = exe.File(QString::fromLatin1(c.File));
        ASSERT_TRUE(exp->SaveTo(file)) << exp->ErrMessage.toStdString();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().startsWith(c.Magic)) << c.File;
    }
    // The loop left the list on the PDF row, so PNG is chosen again. The picture must take the
    // size from the fields and not from the chart, which is still 400 by 300.
    exp->LBFormat->setCurrentRow(0);
    exp->EWidth->setValue(200);
    exp->EHeight->setValue(120);
    ASSERT_TRUE(exp->SaveTo(exe.File(QStringLiteral("mic.png"))));
    EXPECT_EQ(QImageReader(exe.File(QStringLiteral("mic.png"))).size(), QSize(200, 120));

    // The second tab exports data, and the extension now follows the tab, not the picture format
    // chosen on the first. The first data row holds X = 1 with 10 from one series and 11 from the
    // other.
    exp->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(exp->Extension(), QStringLiteral(".txt"));
    ASSERT_TRUE(exp->SaveTo(exe.File(QStringLiteral("date.txt"))));
    QFile data(exe.File(QStringLiteral("date.txt")));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    EXPECT_TRUE(data.readAll().startsWith("X;2025;2026\n1;10;11\n"));

    QString attached;
    // The mail step is replaced by a function that notes the file's path and reports success, so
    // nothing is sent. The file is still there after the click, and the test removes it itself.
    exp->SendMail = [&](const QString& file) {
        attached = file;
        return true;
    };
    host.BSend->click();
    EXPECT_TRUE(attached.endsWith(QStringLiteral("Grafic.txt"))) << attached.toStdString();
    EXPECT_TRUE(QFile::exists(attached));
    QFile::remove(attached);

    // Back on the picture tab the fields still hold 200 and 120 from above, which is the size
    // expected on the clipboard.
    exp->PageControl1->setCurrentIndex(0);
    host.BCopy->click();
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(200, 120));

    // Without a chart, saving must return false, give a message and leave no empty file behind.
    exp->Chart = nullptr;
    EXPECT_FALSE(exp->SaveTo(exe.File(QStringLiteral("nimic.png"))));
    EXPECT_FALSE(exp->ErrMessage.isEmpty());
    EXPECT_FALSE(QFile::exists(exe.File(QStringLiteral("nimic.png"))));
}

// The chart library's part runs in a module loaded on first use; the numbers
// are written here, with the process's separators.
TEST(ChartDataText, WritesEverySeriesKind)
{
    auto* lines = new QChart;
    auto* a = new QLineSeries;
    a->setName(QStringLiteral("A"));
    a->append({{1, 2.5}, {2, 3}});
    auto* b = new QLineSeries;
    b->setName(QStringLiteral("B"));
    b->append(1, 7);
    lines->addSeries(a);
    lines->addSeries(b);
    const QChartView linesView(lines);
    // Rows are joined by X. Series B has no point at 2, so its cell stays empty while the
    // separator before it remains: "2;3;". The 2.5 goes through FloatToStr because the decimal
    // sign depends on the process's settings.
    EXPECT_EQ(ChartDataText(&linesView, QLatin1Char(';')),
              QStringLiteral("X;A;B\n1;%1;7\n2;3;\n").arg(FloatToStr(2.5)));

    auto* bars = new QChart;
    auto* series = new QBarSeries;
    auto* set = new QBarSet(QStringLiteral("Cantitate"));
    *set << 4 << 5;
    series->append(set);
    bars->addSeries(series);
    // The row names come from the category axis, matched by position: Ian with 4, Feb with 5. The
    // axis has to be added to the chart and attached to the series as well.
    auto* axis = new QBarCategoryAxis;
    axis->append({QStringLiteral("Ian"), QStringLiteral("Feb")});
    bars->addAxis(axis, Qt::AlignBottom);
    series->attachAxis(axis);
    const QChartView barsView(bars);
    EXPECT_EQ(ChartDataText(&barsView, QLatin1Char('\t')), QStringLiteral("Categorie\tCantitate\nIan\t4\nFeb\t5\n"));

    auto* pie = new QChart;
    auto* slices = new QPieSeries;
    slices->append(QStringLiteral("Nord"), 3);
    pie->addSeries(slices);
    const QChartView pieView(pie);
    EXPECT_EQ(ChartDataText(&pieView, QLatin1Char(';')), QStringLiteral("Eticheta;Valoare\nNord;3\n"));

    // A view made without a chart has an empty one of its own. That, a widget that is no chart
    // view and a null pointer each give an empty text, not a header line.
    const QChartView empty;
    EXPECT_EQ(ChartDataText(&empty, QLatin1Char(';')), QString());
    const QWidget plain;
    EXPECT_EQ(ChartDataText(&plain, QLatin1Char(';')), QString());
    EXPECT_EQ(ChartDataText(nullptr, QLatin1Char(';')), QString());
}

TEST_F(ChartHostsTest, ScreenshotsOfThePrintPreviewAndExportHosts)
{
    ImageSource = std::make_unique<TTavrImageSource>();
    ImageSource->Loaded();
    for (TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        TThemeModeScope scope(mode);
        TFrmChartPrintPreview preview;
        auto* chart = SalesChart(&preview);
        chart->hide();
        preview.GetPrev()->Panels = {chart};
        preview.resize(820, 560);
        ShowAndWait(&preview);
        // The preview is drawn anew and waiting events are processed before the picture is taken,
        // so that the grab shows the page and not a stale or blank panel.
        preview.GetPrev()->TeePreviewPanel1->updatePreview();
        QApplication::processEvents();
        const QString name = ThemeModeName(mode).toLower();
        const QImage shot = preview.grab().toImage();
        ASSERT_TRUE(shot.save(ArtifactFile(QStringLiteral("periphery_chart_preview_%1.png").arg(name))));
        // The margins' arrows (the style draws them half transparent in the
        // spin box's WindowText) show on their buttons; the digits read.
        QSpinBox* margins = preview.GetPrev()->Margins;
        const QPalette colours = margins->palette();
        EXPECT_GE(
            ContrastRatio(FromQColor(colours.color(QPalette::WindowText)), FromQColor(colours.color(QPalette::Button))),
            3.0)
            << name.toStdString();
        // The editor's rectangle is relative to the spin box, so it is moved by the box's place in
        // the form to fall on the digits in the picture. Their contrast is measured from the drawn
        // pixels, unlike the arrows' above, which comes from the palette.
        const QRect digits = margins->findChild<QLineEdit*>()->geometry();
        EXPECT_GE(InkContrast(shot, digits.translated(margins->mapTo(&preview, QPoint(0, 0)))), 4.5)
            << name.toStdString();

        TFrmChartExport exporter;
        exporter.GetExp()->Chart = SalesChart(&exporter);
        exporter.GetExp()->Chart->hide();
        exporter.resize(720, 480);
        ShowAndWait(&exporter);
        ASSERT_TRUE(exporter.grab().save(ArtifactFile(QStringLiteral("periphery_chart_export_%1.png").arg(name))));
    }
}

// --- the wait indicator ---------------------------------------------------------------------

struct Probe : QObject {
    int Events = 0;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            ++Events;
        return QObject::event(e);
    }
};

TEST(HideClock, WithNothingShownChangesNothingAndProcessesNoMessages)
{
    TStateGuard state{CoreState, FormsState};
    Probe probe;
    for (int mode : {0, 1}) {
        FormsState.Wait.Mode = mode;
        // The posted event waits in the queue as a probe: if HideClock ran the event loop, it
        // would be delivered and counted before the check below.
        QCoreApplication::postEvent(&probe, new QEvent(QEvent::User));
        HideClock();
        EXPECT_EQ(probe.Events, 0) << "mode " << mode;
        // The event is delivered by hand and the count reset, so the next mode starts with an
        // empty queue and a zero.
        QCoreApplication::sendPostedEvents(&probe);
        probe.Events = 0;
    }
    // Suspended: nothing even with an indicator shown.
    FormsState.Wait.Suspended = true;
    CoreState.HourGlassShown = true;
    HideClock();
    EXPECT_TRUE(CoreState.HourGlassShown);
}

TEST(HideClock, HourGlassGivesTheCursorAndTheControlsBack)
{
    TStateGuard state{CoreState, FormsState};
    QWidget a, b;
    a.setEnabled(false);
    b.setEnabled(true);
    // One control is disabled and one enabled, both saved as enabled, so both must end enabled.
    // The last entry names no control and has to be passed over.
    FormsState.Wait.SavedControls = {TClockSavedControl{&a, true}, TClockSavedControl{&b, true}, {}};
    // The hour-glass the core's routine shows is the one the indicator takes away.
    ShowHourGlass();
    HideClock();
    EXPECT_FALSE(CoreState.HourGlassShown);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(a.isEnabled());
    EXPECT_TRUE(b.isEnabled());
}

TEST(HideClock, ClockFormIsFreedWithATraceLineOfItsTime)
{
    TStateGuard state{CoreState, FormsState};
    QStringList traced;
    CoreState.TraceReceiver = std::make_unique<TTraceReceiver>();
    CoreState.TraceReceiver->OnTraceMsg = [&traced](const QString& line) { traced.append(line); };
    CoreState.TraceReceiver->Exclusive = true;
    QWidget control;
    auto* clock = new TTavrClockForm;
    clock->StartTimer(1000);
    // The control is enabled now but saved as disabled. Ending up disabled shows that the saved
    // state is restored and that controls are not simply switched on.
    clock->SavedControls[0] = {&control, false};
    QPointer<TTavrClockForm> alive = clock;
    FormsState.Wait.Mode = 0;
    FormsState.Wait.ClockForm = clock;
    HideClock();
    // No events are processed between the call and this check, so the form must be deleted at once
    // and not left to a deferred delete.
    EXPECT_FALSE(alive);
    EXPECT_FALSE(control.isEnabled());
    ASSERT_EQ(traced.size(), 1);
    // Minutes and seconds must read 00, so just the milliseconds may vary from run to run. The
    // next check traces the format: 61234 ms is 1 minute, 1 second and 234 ms, written 01:01:234.
    EXPECT_TRUE(traced[0].startsWith(QStringLiteral("HideClock - Elapsed time=00:00:"))) << traced[0].toStdString();
    EXPECT_EQ(ClockElapsedText(61234), QStringLiteral("01:01:234"));
}

TEST(ClockCursors, StartUpMakesEveryBusyCursorTheBackgroundWorkArrow)
{
    TStateGuard state{CoreState, FormsState, LookState};
    // The cursor is checked before start-up too, so the change to the arrow can be put down to
    // InitFormsUnit.
    EXPECT_EQ(CoreState.HourGlassCursor, Qt::WaitCursor);
    InitFormsUnit();
    EXPECT_EQ(CoreState.HourGlassCursor, Qt::BusyCursor);
    EXPECT_EQ(CoreState.SQLWaitCursor, Qt::BusyCursor);
}
} // namespace
