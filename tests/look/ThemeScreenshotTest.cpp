// Paints a test form with title bars, a painted panel and every painter in
// the normal, light and dark themes, and saves the three side by side as
// artifacts/look_themes.png (below the test's working folder) for a person
// to look at.
#include "LookTestSupport.h"

#include "framework/look/TavrModernDraw.h"
#include "framework/look/MdIcons.h"
#include "framework/look/MdPainters.h"
#include "framework/look/TavrThemeApply.h"
#include "framework/look/TavrTitle.h"
#include "platform/ControlColors.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPainter>

#include <gtest/gtest.h>

namespace {
// A panel that paints its rounded box in its own colour.
class TTestPaintedPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Color MEMBER Color)
    Q_PROPERTY(int FaceColor MEMBER FaceColor)
public:
    using QWidget::QWidget;
    // A MEMBER property lets code that holds just a QWidget read and set the colour by name.
    // Setting it that way calls no update(), so a new value shows at the next paint.
    int Color = RGB(236, 236, 236);
    int FaceColor = RGB(210, 210, 210);

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        MdDrawPanel(p, rect(), clNone, Color, FaceColor, -2, MdAllCorners);
    }
};

// Every painter of the look over the widget's own colour.
class TPainterStrip : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Color MEMBER Color)
    Q_PROPERTY(int FaceColor MEMBER FaceColor)
    Q_PROPERTY(int MiddleColor MEMBER MiddleColor)
public:
    using QWidget::QWidget;
    int Color = RGB(240, 240, 240);
    int FaceColor = RGB(220, 220, 220);  // grey buttons and the tab strip
    int MiddleColor = RGB(255, 255, 255); // tab page

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), ToQColor(Color));
        // Seven buttons, 56 wide and 62 apart: the last starts at 8 + 6 * 62 = 380 and ends at
        // 436, inside the 440 the form gives the strip.
        for (int style = 0; style <= 6; ++style)
            MdDrawButton(p, QRect(8 + style * 62, 6, 56, 26), Color, RGB(46, 125, 200), 0, false, style, -3, false);
        // Four states of one grey button, with the flag after the state set for state 1 alone. The
        // fifth place, 8 + 4 * 62 = 256, goes to the button drawn after the loop.
        for (int state = 0; state < 4; ++state)
            MdDrawButton(p, QRect(8 + state * 62, 38, 56, 26), Color, FaceColor, state, state == 1, 0, -3, false);
        MdDrawButton(p, QRect(256, 38, 56, 26), Color, FaceColor, 2, false, 0, -4, true);
        const TColor edge = MdDarken(FaceColor, 30);
        p.fillRect(QRect(8, 72, 420, 40), ToQColor(FaceColor));
        MdDrawTab(p, QRect(8, 76, 100, 0), 96, FaceColor, MiddleColor, edge, true, false, true, true, -5, 3);
        MdDrawTab(p, QRect(100, 76, 192, 0), 96, FaceColor, MiddleColor, edge, false, true, true, true, -5, 3);
        MdDrawTab(p, QRect(192, 76, 284, 0), 96, FaceColor, MiddleColor, edge, false, false, false, true, -5, 3);
        // Covers rows 97 to 111, the lower end of the FaceColor band that fills rows 72 to 111, so
        // it has to be painted after that band.
        p.fillRect(QRect(8, 97, 420, 15), ToQColor(MiddleColor));
        MdDrawPanel(p, QRect(8, 120, 120, 40), Color, MiddleColor, edge, -2, MdAllCorners);
        // The arrow colour is taken from Color at each paint, so it follows a change of theme.
        // Chevrons end at 232, drive icons fill 240 to 348 and folders 356 to 420, so the row does
        // not overlap.
        for (int dir = 0; dir < 4; ++dir)
            MdDrawChevron(p, QRect(140 + dir * 24, 126, 20, 20), MdTextOn(Color), Color, dir, 1.6);
        for (int kind = 0; kind < 5; ++kind)
            MdDrawDriveIcon(p, QRect(240 + kind * 22, 124, 20, 20), kind, Color, false);
        for (int kind = 0; kind < 3; ++kind)
            MdDrawFolderIcon(p, QRect(356 + kind * 22, 124, 20, 20), kind, Color, kind == 2);
    }
};

// The test form: a palette bar, the other bar looks, a painted panel with a
// label, the painters and a list.
struct TTestForm {
    // Form owns every child made with new below, so these pointers hold as long as the struct does
    // and nothing is deleted by hand.
    QWidget Form;
    TTavrTitleBar* Bar;
    TTestPaintedPanel* Panel;
    TPainterStrip* Strip;

    TTestForm()
    {
        Form.resize(460, 470);
        SetControlColor(&Form, RGB(236, 236, 236));
        Bar = new TTavrTitleBar(&Form);
        Bar->EditForm = &Form;
        Bar->SetCaption(QStringLiteral("Comenzi clienti"));
        Bar->SetTitleColor(clBlack);
        int y = 30;
        for (auto style : {TTavrTitleBar::isHoriz, TTavrTitleBar::isVert, TTavrTitleBar::isDetail, TTavrTitleBar::isMain}) {
            auto* bar = new TTavrTitleBar(&Form);
            bar->SetAlignTop(false);
            bar->setGeometry(10, y, 440, style == TTavrTitleBar::isMain ? 44 : 25);
            bar->SetIconStyle(style);
            bar->Tag = 2;
            bar->SetCaption(QStringLiteral("Bara %1").arg(int(style)));
            if (style == TTavrTitleBar::isVert) {
                bar->SetStartColor(RGB(200, 200, 200));
                bar->SetEndColor(RGB(120, 120, 120));
            }
            // With the heights kept as set, y goes from 30 to 59, 88, 117 and 165, and the panel,
            // strip and list are all placed from it.
            y += bar->height() + 4;
        }
        Panel = new TTestPaintedPanel(&Form);
        Panel->setGeometry(10, y + 4, 440, 60);
        // A child of the panel, so it is painted after the panel's own paintEvent and the text
        // lies on the painted box.
        auto* label = new QLabel(QStringLiteral("Panou pictat: text pe fundalul panoului"), Panel);
        label->setGeometry(14, 20, 400, 20);
        Strip = new TPainterStrip(&Form);
        Strip->setGeometry(10, y + 72, 440, 170);
        auto* list = new QListWidget(&Form);
        // The top y + 246 plus this height is 466 whatever y is, which leaves 4 pixels free at the
        // bottom of the form.
        list->setGeometry(10, y + 246, 440, 470 - (y + 250));
        for (int i = 0; i < 12; ++i)
            list->addItem(QStringLiteral("Articol %1").arg(i + 1));
    }
};

int ImageLuma(const QImage& img, QPoint at) { return MdLuma(FromQColor(img.pixelColor(at))); }
} // namespace

TEST(ThemeScreenshot, TestFormInNormalLightAndDarkThemes)
{
    QList<QImage> shots;
    for (TTavrThemeMode m : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        // Declared before the form, so the form is destroyed first, while this mode object still
        // exists.
        TThemeModeScope mode(m);
        TTestForm form;
        form.Form.show();
        ThemeApplyTo(&form.Form, true);
        // Taken between applying and reverting, and turned into a QImage that outlives the form.
        shots << form.Form.grab().toImage();
        ThemeRevert(&form.Form);
    }
    // The form's background: 236 in Normal, lifted in Light, dark in Dark.
    const QPoint background(455, 465);
    // The indexes follow the order of the loop above. The children end at x = 449, so x = 455 lies
    // in the bare right margin.
    EXPECT_EQ(ImageLuma(shots[0], background), 236);
    EXPECT_EQ(ImageLuma(shots[1], background), 246);
    EXPECT_LT(ImageLuma(shots[2], background), 100);

    // Room for three shots with gaps of 10: shots 460 wide start at 0, 470 and 940 on a sheet of
    // 1400.
    QImage sheet(shots[0].width() * 3 + 20, shots[0].height(), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    for (int i = 0; i < shots.size(); ++i)
        p.drawImage(i * (shots[0].width() + 10), 0, shots[i]);
    p.end();
    QDir().mkpath(QStringLiteral("artifacts"));
    const QString file = QDir(QStringLiteral("artifacts")).absoluteFilePath(QStringLiteral("look_themes.png"));
    // The result of mkpath is not looked at, so a folder that could not be made shows up here as a
    // failed save.
    ASSERT_TRUE(sheet.save(file));
    std::cout << "theme screenshot: " << file.toStdString() << std::endl;
}

#include "ThemeScreenshotTest.moc"
