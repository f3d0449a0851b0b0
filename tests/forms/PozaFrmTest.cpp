// The picture viewer and the screen colour picker: browsing a list, a
// missing file, the JPEG scale search and Ctrl+wheel zoom, the printed
// size, picking colours and the colour list, the capture of the screen.
#include "FormsTestSupport.h"

#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/forms/FormsStartup.h"
#include "framework/forms/PozaFrm.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/TavrTheme.h"
#include "look/LookTestSupport.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// Drives the picture viewer through its public members and reads back the picture, scale, colours
// and messages it ends with. Pictures are made in memory or written to a temporary folder, and
// their widths follow from the primary screen where the fitting matters. The scale and the open
// viewer live in FormsState, so a form's result is partly read there and not from the form. Tests
// that meet a modal window or a blocking call queue a zero timer first and let it answer. The
// state guard is declared first and so is destroyed last, after the folder and the message record.
struct PozaFrmTest : ::testing::Test {
    TStateGuard state{CoreState, DataState, FormsState, LookState};
    TempExeFolder exe;
    TShownMessages shown;

    // A picture in colour bands, written as a file of the format.
    QString Picture(const QString& name, QSize size, const char* format)
    {
        QImage image(size, QImage::Format_RGB32);
        QPainter p(&image);
        p.fillRect(image.rect(), QColor(40, 120, 200));
        p.fillRect(QRect(0, 0, size.width() / 2, size.height()), QColor(230, 180, 40));
        // Ends the painting before the image is saved, so that both bands are finished when the
        // file is written.
        p.end();
        const QString file = exe.File(name);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(image.save(file, format));
        return file;
    }
    // The tests derive picture widths from this size, so their expected scales hold on whatever
    // screen they run.
    static QSize Screen() { return QGuiApplication::primaryScreen()->geometry().size(); }
};

TEST_F(PozaFrmTest, BrowsingAListShowsAndDisablesTheButtons)
{
    // The list is declared before the form because the form keeps only its address.
    const TPozaList one{{QStringLiteral("a"), QImage(10, 10, QImage::Format_RGB32)}};
    TFrmPoza single;
    single.imgList = &one;
    single.currentImgIndex = 0;
    // With an empty file name the picture comes from imgList at currentImgIndex.
    ASSERT_TRUE(single.LoadPicture(QString(), nullptr));
    // The form is not shown here, so isVisible() would be false in any case; isHidden() tells
    // whether the button itself was hidden.
    EXPECT_TRUE(single.prevPict->isHidden());
    EXPECT_TRUE(single.nextPict->isHidden());

    TPozaList three;
    for (int i = 0; i < 3; ++i) {
        // The widths 20, 21 and 22 tell the pictures apart: at index 2 the viewer must hold the
        // one 22 wide.
        QImage image(20 + i, 10, QImage::Format_RGB32);
        image.fill(Qt::white);
        three.append({QStringLiteral("poza%1").arg(i), image});
    }
    TFrmPoza form;
    form.imgList = &three;
    form.currentImgIndex = 0;
    ASSERT_TRUE(form.LoadPicture(QString(), nullptr));
    EXPECT_FALSE(form.prevPict->isHidden());
    EXPECT_FALSE(form.nextPict->isHidden());
    EXPECT_FALSE(form.prevPict->isEnabled());
    // Goes from index 0 to 1, where both directions are open; the next click reaches 2, the end of
    // the list.
    form.nextPict->click();
    EXPECT_TRUE(form.prevPict->isEnabled());
    EXPECT_TRUE(form.nextPict->isEnabled());
    form.nextPict->click();
    EXPECT_EQ(form.currentImgIndex, 2);
    EXPECT_FALSE(form.nextPict->isEnabled());
    EXPECT_EQ(form.Picture().width(), 22);
    form.prevPict->click();
    form.prevPict->click();
    EXPECT_EQ(form.currentImgIndex, 0);
    EXPECT_FALSE(form.prevPict->isEnabled());
    EXPECT_TRUE(form.nextPict->isEnabled());
}

TEST_F(PozaFrmTest, AMissingFileIsReportedWithDoubledBackslashes)
{
    TFrmPoza form;
    // A good picture is opened first, so the empty picture at the end shows that the failed load
    // cleared it.
    form.OpenFile(Picture(QStringLiteral("a.png"), {30, 20}, "PNG"));
    EXPECT_FALSE(form.LoadPicture(QStringLiteral("C:\\poze\\lipsa.jpg"), nullptr));
    // The argument's escaped pair is one backslash in memory, while the four in the expected text
    // are two.
    EXPECT_EQ(shown.Texts, QStringList{QStringLiteral("Nu gasesc fisierul#C:\\\\poze\\\\lipsa.jpg")});
    EXPECT_TRUE(form.Picture().isNull()) << "the image is left empty";
}

TEST_F(PozaFrmTest, AWideJpegOpensAtTheFirstScaleThatFitsAndZoomStopsAtBothEnds)
{
    // Three screens wide: scale 1 still gives one and a half screens, scale 2 gives three quarters
    // and fits. On a screen of 800 the widths are 2400, 1200 and 600.
    const int w = Screen().width() * 3;
    TFrmPoza form;
    ASSERT_TRUE(form.LoadPicture(Picture(QStringLiteral("lata.jpg"), {w, 64}, "JPEG"), nullptr));
    EXPECT_TRUE(form.IsJpeg());
    EXPECT_EQ(form.PanelMsg->Caption(), QStringLiteral("CTRL+Scroll mouse pentru redimensionare"));
    EXPECT_EQ(FormsState.PozaScale, 2) << "half is still wider than the screen";
    // The scaled width is rounded up: a screen of 1366 gives w = 4098, and 4098 / 4 = 1024.5
    // becomes 1025.
    EXPECT_EQ(form.Picture().width(), (w + 3) / 4);
    EXPECT_EQ(form.width(), form.Picture().width() + 30);

    // Zooming up lowers the scale, since each step halves the divisor. From 2 it goes to 1 and 0
    // and stays at 0, then down to 3 and stays there.
    const struct {
        bool Up;
        int Scale;
    } steps[] = {{true, 1}, {true, 0}, {true, 0}, {false, 1}, {false, 2}, {false, 3}, {false, 3}};
    for (const auto& s : steps) {
        form.Zoom(s.Up);
        EXPECT_EQ(FormsState.PozaScale, s.Scale);
        // Scales 0 to 3 divide by 1, 2, 4 and 8; adding d - 1 rounds up, so 4098 at scale 3 is
        // 513.
        const int d = 1 << s.Scale;
        EXPECT_EQ(form.Picture().width(), (w + d - 1) / d);
    }
    EXPECT_EQ(form.width(),
              Screen().width() > form.Picture().width() + 30 ? form.Picture().width() + 30 : Screen().width());
}

TEST_F(PozaFrmTest, AWidePictureOfAnotherFormatStaysAtFullSize)
{
    TFrmPoza form;
    const int w = Screen().width() * 3;
    ASSERT_TRUE(form.LoadPicture(Picture(QStringLiteral("lata.png"), {w, 40}, "PNG"), nullptr));
    EXPECT_FALSE(form.IsJpeg());
    EXPECT_EQ(FormsState.PozaScale, 0);
    EXPECT_EQ(form.Picture().width(), w);
    // The picture keeps its three screens of width, but the window is held to one.
    EXPECT_EQ(form.width(), Screen().width());
    EXPECT_EQ(form.PanelMsg->Caption(), QStringLiteral("Click Ctrl & Mouse to color..."));
    form.Zoom(false);
    EXPECT_EQ(form.Picture().width(), w) << "no zoom for other formats";
}

TEST(PozaPrintRect, EnlargesSmallPicturesAndShrinksLargeOnesKeepingProportions)
{
    // The picture is fitted to the page width or height with the other side in proportion: 50 x
    // 100 on 1000 x 1400 gives 1400 high and 50 * 1400 / 100 = 700 wide. For 60 x 100 on a page
    // 500 wide the height would ask for 840, so the width rules and 100 * 500 / 60 is cut to 833.
    // A picture without width gives an empty rectangle.
    const struct {
        QSize Picture, Page;
        QRect Printed;
    } cases[] = {
        {{100, 50}, {1000, 1400}, {0, 0, 1000, 500}},    // wide: page width
        {{50, 100}, {1000, 1400}, {0, 0, 700, 1400}},    // tall: page height
        {{60, 100}, {500, 1400}, {0, 0, 500, 833}},      // tall, then too wide
        {{3000, 1000}, {1000, 1400}, {0, 0, 1000, 333}}, // larger: shrunk
        {{0, 10}, {100, 100}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PozaPrintRect(c.Picture, c.Page), c.Printed) << c.Picture.width() << "x" << c.Picture.height();
}

TEST_F(PozaFrmTest, PickedColoursAreListedAndTheListGivesThemBack)
{
    TFrmPoza form;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    // The listed number has blue first and red last, so red 12, green 34, blue 56 is written
    // $563412, and pure red $0000FF.
    image.setPixelColor(3, 3, QColor(0x12, 0x34, 0x56));
    const QString file = exe.File(QStringLiteral("p.png"));
    ASSERT_TRUE(image.save(file));
    ASSERT_TRUE(form.OpenFile(file));
    form.PickAt({0, 0});
    form.PickAt({3, 3});
    form.PickAt({9, 9}); // outside: nothing
    EXPECT_EQ(form.MsgMemo->toPlainText(), QStringLiteral("$0000FF\n$563412"));
    EXPECT_EQ(form.Color(), TColor(0x563412));

    // The caret's line, wherever the text has CR LF breaks or bad lines.
    form.MsgMemo->setPlainText(QStringLiteral("$0000FF\r\n$00FF00\r\nnu e culoare\r\n8421504"));
    const struct {
        int Line;
        TColor Color;
    } lines[] = {{1, 0x00FF00}, {0, 0x0000FF}, {2, 0x0000FF}, {3, 8421504}};
    for (const auto& l : lines) {
        QTextCursor c(form.MsgMemo->document()->findBlockByNumber(l.Line));
        // The caret has to be moved first, as ListClick reads the line it stands on.
        form.MsgMemo->setTextCursor(c);
        form.ListClick();
        EXPECT_EQ(form.Color(), l.Color) << "line " << l.Line;
    }
}

// A Ctrl+click on the picture of the shown viewer lists the colour under
// the mouse once: the shown form also filters the whole application, and
// the click used to reach its filter twice, listing the colour again.
TEST_F(PozaFrmTest, ACtrlClickOnThePictureListsItsColourOnce)
{
    TFrmPoza form;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(0x12, 0x34, 0x56));
    const QString file = exe.File(QStringLiteral("p.png"));
    ASSERT_TRUE(image.save(file));
    ASSERT_TRUE(form.OpenFile(file));
    ShowAndWait(&form);
    // Starts from an empty list, so a colour added twice would show as two lines.
    form.MsgMemo->clear();
    Input::Click(form.Poza, Qt::LeftButton, {3, 3}, Qt::ControlModifier);
    EXPECT_EQ(form.MsgMemo->toPlainText(), QStringLiteral("$563412"));
    EXPECT_EQ(form.Color(), TColor(0x563412));
}

TEST_F(PozaFrmTest, ClosingAsksToCopyTheColoursUnlessTheClipboardHasThem)
{
    // The question must come up as a modal window for the timer below to find and answer it.
    InteractiveMode = true;
    TFrmPoza form;
    form.MsgMemo->setPlainText(QStringLiteral("$0000FF\n$00FF00"));
    int asked = 0;
    // Must be called before close(), which does not return while the question is open; the timer
    // then fires inside the question's own event loop. Without a modal window it counts nothing.
    auto answerYes = [&asked] {
        QTimer::singleShot(0, [&asked] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                ++asked;
                // text() returns a copy, so taking out the shortcut mark leaves the button's own
                // text alone.
                for (QPushButton* b : m->findChildren<QPushButton*>())
                    if (b->text().remove(QLatin1Char('&')) == QStringLiteral("Da"))
                        b->click();
            }
        });
    };
    // A text other than the list, so that the first close has a reason to ask.
    QApplication::clipboard()->setText(QStringLiteral("altceva"));
    ShowAndWait(&form);
    answerYes();
    form.close();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(QApplication::clipboard()->text(), form.MsgMemo->toPlainText());

    ShowAndWait(&form);
    answerYes();
    form.close();
    // No question runs the second timer, so it is fired here, while the counter it refers to still
    // exists.
    QApplication::processEvents();
    EXPECT_EQ(asked, 1) << "the clipboard holds the list already";
}

TEST_F(PozaFrmTest, TheScreenIsCapturedOrTheUserIsToldWhy)
{
    TFrmPoza form;
    // Whether the screen can be captured depends on the platform, so either result is accepted if
    // the rest agrees: a picture of the whole virtual desktop without a message, or no picture and
    // exactly one message.
    if (form.BPickClick()) {
        EXPECT_EQ(form.Picture().size(), QGuiApplication::primaryScreen()->virtualGeometry().size());
        EXPECT_TRUE(shown.Texts.isEmpty());
    } else {
        EXPECT_TRUE(form.Picture().isNull());
        ASSERT_EQ(shown.Texts.size(), 1);
        EXPECT_TRUE(shown.Texts[0].contains(QStringLiteral("captura ecranului")));
    }
}

TEST_F(PozaFrmTest, ShowPozaBrowsesTheListAndTheHookOpensFiles)
{
    TPozaList list{{QStringLiteral("x"), QImage(33, 21, QImage::Format_RGB32)}};
    QSize seen;
    // Queued beforehand because ShowPoza returns only after the viewer is closed; the timer notes
    // the picture's size and closes it.
    QTimer::singleShot(0, [&seen] {
        if (auto* viewer = qobject_cast<TFrmPoza*>(FormsState.PozaViewer.data())) {
            seen = viewer->Picture().size();
            viewer->close();
        }
    });
    ShowPoza(QString(), QString(), QStringLiteral("Poze"), nullptr, &list);
    EXPECT_EQ(seen, QSize(33, 21));
    EXPECT_FALSE(FormsState.PozaViewer);

    // Sets the hook through which the core opens the viewer, hence the check before it is called.
    InitFormsUnit();
    ASSERT_TRUE(CoreState.ShowPictureViewer);
    const QString file = Picture(QStringLiteral("doc.png"), {44, 30}, "PNG");
    // A single-shot timer is spent after one viewer, so the second needs its own. The new size
    // differs from 33 x 21, so an old value in seen would fail.
    QTimer::singleShot(0, [&seen] {
        if (auto* viewer = qobject_cast<TFrmPoza*>(FormsState.PozaViewer.data())) {
            seen = viewer->Picture().size();
            viewer->close();
        }
    });
    CoreState.ShowPictureViewer(file, QStringLiteral("Document"), nullptr);
    EXPECT_EQ(seen, QSize(44, 30));
}

TEST_F(PozaFrmTest, ScreenshotsOfThePictureViewerAndColourPicker)
{
    ImageSource = std::make_unique<TTavrImageSource>();
    ImageSource->Loaded();
    const QString file = Picture(QStringLiteral("vedere.jpg"), {560, 260}, "JPEG");
    for (TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        // The scope is opened before the form is made and outlives it, so the form is built and
        // drawn in one mode.
        TThemeModeScope scope(mode);
        TFrmPoza form;
        form.SetCaption(QStringLiteral("vedere.jpg"));
        ASSERT_TRUE(form.LoadPicture(file, nullptr));
        for (QWidget* w : std::initializer_list<QWidget*>{form.BPick, form.BOpen, form.BCopy, form.MsgMemo})
            w->show();
        // One pick from each band: the bands meet at x = 280, half of 560.
        form.PickAt({10, 10});
        form.PickAt({300, 100});
        form.resize(form.width() + 100, form.height());
        ShowAndWait(&form);
        const QString name = ThemeModeName(mode).toLower();
        ASSERT_TRUE(form.grab().save(ArtifactFile(QStringLiteral("periphery_picture_viewer_%1.png").arg(name))));
        form.MsgMemo->clear();
    }
}
} // namespace
