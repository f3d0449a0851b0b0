// The nice button: kinds and their defaults, the one lit button, the
// pressed flash, the click with its disabled form, modal results and the
// recorder line, the cached face under the caption and the faces buttons
// share.
#include "ButtonTestSupport.h"
#include "framework/core/CoreState.h"

#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrRecorder.h"
#include "framework/look/MdPainters.h"
#include "framework/look/MdTokens.h"
#include "framework/look/TavrButtonFaces.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGraphic.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/TavrNiceButton.h"
#include "platform/Exceptions.h"
#include "platform/RangeError.h"
#include "support/StateGuard.h"

#include <QDialog>
#include <QPainter>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {
class NiceButton : public ::testing::Test {
protected:
    NiceButton()
    {
        ImageSource = std::make_unique<TTavrImageSource>();
        ImageSource->Loaded();
    }
    TStateGuard FState{LookState, CoreState};
};

int CountColour(const QImage& img, QRgb colour, QRect in)
{
    int n = 0;
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            n += img.pixel(x, y) == colour;
    return n;
}
} // namespace

TEST_F(NiceButton, KindGivesCaptionAndModalResultUnlessAssigned)
{
    struct TCase {
        bool assignCaption, assignResult;
        QString caption;
        int result;
    } cases[] = {
        {false, false, QStringLiteral("O&K"), 1},
        {true, false, QStringLiteral("Mine"), 1},
        {false, true, QStringLiteral("O&K"), 7},
        {true, true, QStringLiteral("Mine"), 7},
    };
    for (const TCase& c : cases) {
        TTavrNiceButton b;
        if (c.assignCaption)
            b.SetCaption(QStringLiteral("Mine"));
        if (c.assignResult)
            b.SetModalResult(7);
        b.SetKind(mkOK);
        EXPECT_EQ(b.Caption(), c.caption) << c.assignCaption << c.assignResult;
        EXPECT_EQ(b.ModalResult(), c.result) << c.assignCaption << c.assignResult;
        EXPECT_EQ(b.Kind(), mkOK);
    }
}

// A mend: a kind past the defaults table (98 to 894, the picture kinds the
// framework's own strips and dialogs are made with) used to fail the
// construction with a range error although it is a kind; the button is made,
// without caption. Only a value that is no kind is refused.
TEST_F(NiceButton, ConstructionWithAKindPastTheDefaultsTable)
{
    TTavrNiceButton lupa(nullptr, mkExit_Orange);
    EXPECT_EQ(lupa.Kind(), mkExit_Orange);
    EXPECT_TRUE(lupa.Caption().isEmpty());
    EXPECT_EQ(lupa.ModalResult(), 0);
    // Made with a kind, a button takes its caption only: the modal result is
    // the form's to give (SetKind later gives the kind's, as a kind change does).
    TTavrNiceButton yes(nullptr, mkYes);
    EXPECT_EQ(yes.Caption(), QStringLiteral("&Da"));
    EXPECT_EQ(yes.ModalResult(), 0);
    EXPECT_THROW(TTavrNiceButton(nullptr, ButtonKindCount), ERangeError);
    EXPECT_THROW(TTavrNiceButton(nullptr, -1), ERangeError);
    TTavrNiceButton plain;
    EXPECT_EQ(plain.Kind(), mkCustom);
    EXPECT_EQ(plain.size(), QSize(120, 30));
}

TEST_F(NiceButton, OnlyOneButtonIsLitAndFocusFollowsTheMouse)
{
    QWidget form;
    auto* a = new TTavrNiceButton(&form);
    auto* b = new TTavrNiceButton(&form);
    b->move(0, 40);
    form.show();
    form.activateWindow();
    a->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(a->hasFocus());
    EXPECT_TRUE(a->Lighted());
    EXPECT_EQ(LitNiceButton(), a);
    Hover(b);
    EXPECT_TRUE(b->Lighted());
    EXPECT_FALSE(a->Lighted());
    EXPECT_TRUE(b->hasFocus());
    EXPECT_EQ(LitNiceButton(), b);
    // Leaving the focused button keeps it lit.
    Leave(b);
    EXPECT_TRUE(b->Lighted());
    // A disabled lit button is no longer the lit one.
    b->setEnabled(false);
    EXPECT_NE(LitNiceButton(), b);
    b->setEnabled(true);
    b->SetLighted(true);
    delete b;
    EXPECT_NE(LitNiceButton(), b) << "nor a freed one";
}

TEST_F(NiceButton, KeyboardClickFlashesPressedMouseClickDoesNot)
{
    QWidget form;
    auto* b = new TTavrNiceButton(&form);
    int clicks = 0;
    b->OnClick = [&](QObject*) { ++clicks; };
    form.show();
    b->setFocus();
    SendKey(b, QEvent::KeyPress, Qt::Key_Space);
    EXPECT_TRUE(b->isDown());
    SendKey(b, QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(b->ForcedDown());
    EXPECT_TRUE(b->ForcedDownTimerActive());
    b->ForcedDownTick();
    EXPECT_FALSE(b->ForcedDown());
    EXPECT_FALSE(b->ForcedDownTimerActive());

    SendKey(b, QEvent::KeyPress, Qt::Key_Return);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(b->ForcedDown());
    b->ForcedDownTick();

    MouseClick(b, QPoint(60, 15));
    EXPECT_EQ(clicks, 3);
    EXPECT_FALSE(b->ForcedDown());
    EXPECT_FALSE(b->ForcedDownTimerActive());
}

TEST_F(NiceButton, FormDisabledWhileTheClickRunsAndEnabledAfterAThrow)
{
    struct TCase {
        int kind;
        bool throws;
        bool disabledDuring;
    } cases[] = {
        {mkCustom, false, true},
        {mkCustom, true, true},
        {mkOK, true, true},
        {mkAdd, false, false},
        {mkPlusAdd, true, false},
    };
    for (const TCase& c : cases) {
        QWidget form;
        auto* b = new TTavrNiceButton(&form, c.kind);
        b->SetAutoDisableParent();
        ASSERT_EQ(b->AutoDisabledForm(), &form);
        bool enabledDuring = true;
        b->OnClick = [&](QObject*) {
            enabledDuring = form.isEnabled();
            if (c.throws)
                throw Exception(QStringLiteral("fails"));
        };
        if (c.throws)
            EXPECT_THROW(b->Click(), Exception) << c.kind;
        else
            b->Click();
        EXPECT_EQ(!enabledDuring, c.disabledDuring) << c.kind;
        EXPECT_TRUE(form.isEnabled()) << c.kind;
        // The next click runs again: the click in process was cleared.
        int again = 0;
        b->OnClick = [&](QObject*) { ++again; };
        b->Click();
        EXPECT_EQ(again, 1) << c.kind;
    }
}

TEST_F(NiceButton, ClickWhileTheHandlerRunsIsDropped)
{
    TTavrNiceButton b;
    int runs = 0;
    b.OnClick = [&](QObject*) {
        ++runs;
        b.Click();
    };
    b.Click();
    EXPECT_EQ(runs, 1);
}

TEST_F(NiceButton, ModalResultClosesTheDialog)
{
    QDialog dialog;
    auto* ok = new TTavrNiceButton(&dialog, mkOK);
    auto* cancel = new TTavrNiceButton(&dialog, mkCancel);
    auto* custom = new TTavrNiceButton(&dialog);
    ok->SetModalResult(1);
    cancel->SetModalResult(2);
    dialog.show();
    custom->Click();
    EXPECT_TRUE(dialog.isVisible());
    ok->Click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 1);
    dialog.show();
    cancel->Click();
    EXPECT_EQ(dialog.result(), 2);
}

TEST_F(NiceButton, RecorderLineNamesTheButtonAndItsText)
{
    QWidget form;
    form.setObjectName(QStringLiteral("FEdit"));
    auto* b = new TTavrNiceButton(&form);
    b->setObjectName(QStringLiteral("BSalveaza"));
    b->SetCaption(QStringLiteral("&Salveaza#acum"));
    QPlainTextEdit memo;
    WizOutputMemo = &memo;
    RecorderOn = true;
    b->Click();
    b->SetHint(QStringLiteral("Salveaza & iesi"));
    b->Click();
    b->FaraAddWiz = true;
    b->Click();
    const QStringList lines = memo.toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("BSalveaza', 'Click', 'Salveazaacum');"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].startsWith(WizExecuteFormPrefix(b)));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("'Click', 'Salveaza  iesi');"))) << lines[1].toStdString();
}

TEST_F(NiceButton, CachedFaceOfTheKindStillGetsTheCaption)
{
    // One button of the kind caches the face; another, without a face
    // picture of its own, draws that face and its caption over it.
    QImage face(90, 30, QImage::Format_ARGB32_Premultiplied);
    face.fill(QColor(0, 0, 255));
    TPicture picture;
    picture.Assign(GraphicFromImage(face));
    TTavrNiceButton first(nullptr, mkYes);
    first.SetGlyph_BtnFace(picture);
    first.EnableCache(8);
    ASSERT_TRUE(FaceSlicesBuilt(mkYes));

    TTavrNiceButton second(nullptr, mkYes);
    second.resize(120, 30);
    QFont f = second.font();
    f.setPixelSize(16);
    second.setFont(f);
    const QRect middle(20, 4, 80, 22);
    second.SetCaptionVisible(false);
    const QImage bare = Shot(&second);
    EXPECT_GT(CountColour(bare, qRgb(0, 0, 255), middle), middle.width() * middle.height() - 10)
        << "the cached blue face";
    second.SetCaptionVisible(true);
    const QImage img = Shot(&second);
    EXPECT_LT(CountColour(img, qRgb(0, 0, 255), middle), CountColour(bare, qRgb(0, 0, 255), middle) - 50)
        << "the caption is drawn over the face";
}

TEST_F(NiceButton, FaceBandStartsAfterTheGlyph)
{
    QWidget back;
    auto* b = new TTavrNiceButton(&back);
    b->SetCaption(QStringLiteral("Text"));
    b->resize(140, 40);
    back.resize(200, 60);
    back.show();
    QApplication::processEvents();
    Shot(b);
    // Without a glyph the whole face band reacts.
    EXPECT_TRUE(b->IsMouseOver(b->mapToGlobal(QPoint(2, 20))));
    QImage glyph(60, 20, QImage::Format_RGB32);
    glyph.fill(Qt::red);
    for (int cell = 0; cell < 3; ++cell)
        glyph.setPixel(cell * 20, 0, qRgb(255, 255, 255));
    b->SetGlyph(glyph);
    Shot(b);
    EXPECT_EQ(b->GlyphWidth, 20);
    // The glyph's box ends at x = 34 and the face band starts at x = 35.
    EXPECT_TRUE(b->IsMouseOver(b->mapToGlobal(QPoint(15, 20))));
    EXPECT_FALSE(b->IsMouseOver(b->mapToGlobal(QPoint(5, 20))));
    EXPECT_TRUE(b->IsMouseOver(b->mapToGlobal(QPoint(36, 20))));
    const QImage img = Shot(b);
    EXPECT_EQ(img.pixel(14, 20), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(33, 20), qRgb(255, 0, 0));
    EXPECT_NE(img.pixel(35, 20), qRgb(255, 0, 0));
}

TEST_F(NiceButton, ButtonsOfOneLookSizeAndStateShareOnePaintedFace)
{
    QWidget form;
    form.resize(400, 200);
    auto make = [&](int kind, int w) {
        auto* b = new TTavrNiceButton(&form, kind);
        b->SetCaption(QStringLiteral("Buton"));
        b->resize(w, 34);
        return b;
    };
    TTavrNiceButton* a = make(mkOK, 110);
    TTavrNiceButton* twin = make(mkOK, 110);
    TTavrNiceButton* wider = make(mkOK, 120);
    TTavrNiceButton* plain = make(mkCustom, 110);
    const QImage shotA = Shot(a);
    EXPECT_EQ(Shot(twin), shotA);
    EXPECT_EQ(SharedFaceCount(), 1) << "the twin copied the first button's face";
    Shot(wider);
    Shot(plain);
    EXPECT_EQ(SharedFaceCount(), 3) << "another size and another painter are faces of their own";
    twin->setDown(true);
    EXPECT_NE(Shot(twin), shotA) << "pressed is a state of its own";
    EXPECT_EQ(SharedFaceCount(), 4);

    // Faces painted under other tokens are not shown again.
    BTN_STYLE = mstPill;
    const QImage pill = Shot(a);
    EXPECT_NE(pill, shotA);
    EXPECT_EQ(SharedFaceCount(), 1);
    BTN_STYLE = 0;
    EXPECT_EQ(Shot(a), shotA);
    ResetFaceSliceCache();
    EXPECT_EQ(SharedFaceCount(), 0);
}
