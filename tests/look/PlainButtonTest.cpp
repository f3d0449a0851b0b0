// The plain owner-drawn button: its size and caption by kind, a kind that
// keeps a caption given before, the parent's colour for 0, the flat look of
// a light button until it is lit, and a glyph count of 0 refused.
#include "MdTestSupport.h"

#include "framework/look/Panel.h"
#include "framework/look/TavrButton.h"
#include "framework/look/TavrButtonKinds.h"
#include "platform/ControlColors.h"
#include "support/StateGuard.h"

#include <QApplication>
#include <QEnterEvent>
#include <gtest/gtest.h>

using PlainButton = MdTokenDefaults;

TEST_F(PlainButton, SizeAndCaptionByKind)
{
    TTavrButton plain;
    EXPECT_EQ(plain.size(), QSize(90, 40));
    EXPECT_EQ(plain.text(), QString());
    TTavrButton ok(nullptr, mkOK);
    EXPECT_EQ(ok.size(), QSize(70, 40));
    EXPECT_EQ(ok.text(), QStringLiteral("O&K"));
    EXPECT_EQ(ok.ModalResult(), 1);

    // A caption given before the kind stays; an empty one takes the kind's.
    TTavrButton captioned;
    captioned.setText(QStringLiteral("Accept"));
    captioned.SetKind(mkYes);
    EXPECT_EQ(captioned.text(), QStringLiteral("Accept"));
    TTavrButton bare;
    bare.SetKind(mkYes);
    EXPECT_EQ(bare.text(), QStringLiteral("&Da"));

    bare.SetNumGlyphs(0);
    EXPECT_EQ(bare.NumGlyphs(), 3);
    bare.SetNumGlyphs(1);
    EXPECT_EQ(bare.NumGlyphs(), 1);
}

// 0 stands for the colour of the panel or the window the button stands on;
// on any other parent the button keeps its colour.
TEST_F(PlainButton, ColourZeroTakesThePanelsColour)
{
    TPanel panel;
    panel.SetColor(RGB(10, 120, 200));
    auto* onPanel = new TTavrButton(&panel);
    onPanel->SetColor(0);
    EXPECT_EQ(onPanel->Color(), RGB(10, 120, 200));
    QWidget window;
    auto* box = new QWidget(&window);
    auto* elsewhere = new TTavrButton(box);
    elsewhere->SetColor(0);
    EXPECT_EQ(elsewhere->Color(), TColor(clBtnFace));
    auto* onWindow = new TTavrButton(&window);
    onWindow->SetColor(0);
    EXPECT_EQ(onWindow->Color(), ControlColor(&window));
}

// A light button in the colour behind it is a flat area of its colour until
// the mouse lights it.
TEST_F(PlainButton, ALightButtonInItsBackgroundsColourIsFlatUntilLit)
{
    const TColor back = RGB(200, 210, 220);
    TPanel panel;
    panel.SetColor(back);
    panel.resize(200, 100);
    auto* b = new TTavrButton(&panel);
    b->SetColor(back);
    b->move(10, 10);
    ASSERT_TRUE(b->LightButton());
    const auto flat = [&] {
        const QImage img = b->grab().toImage();
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                if (At(img, x, y) != back)
                    return false;
        return true;
    };
    EXPECT_TRUE(flat());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(b, &enter);
    ASSERT_TRUE(b->Lighted());
    EXPECT_FALSE(flat());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(b, &leave);
    EXPECT_FALSE(b->Lighted());
    EXPECT_TRUE(flat());
}
