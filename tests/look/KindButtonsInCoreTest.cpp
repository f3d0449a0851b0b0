// The core's message dialog, input boxes, progress window and trace window
// take the look layer's kind buttons once it is started: nice buttons with
// the dialog kinds, glass buttons with pictures on the trace and progress
// windows; the input boxes and progress window follow the theme.
#include "ButtonTestSupport.h"
#include "LookTestSupport.h"
#include "framework/core/CoreState.h"

#include "framework/core/TavrHolder.h"
#include "framework/core/TavrInputBox.h"
#include "framework/core/TavrMessage.h"
#include "framework/core/TavrProgres.h"
#include "framework/look/LookStartup.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"
#include "platform/Colors.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <gtest/gtest.h>
#include <memory>

TEST(KindButtonsInCore, MessageDialogButtonsAreNiceButtonsOfTheirKinds)
{
    // InitLookUnit has to run before the form is built, because the buttons are checked for the
    // look layer's class straight after construction.
    TStateGuard state{CoreState, LookState};
    InitLookUnit();
    TMessageForm form;
    const std::pair<QPushButton*, int> buttons[] = {
        {form.BtnOk, mkOK}, {form.BtnRenunt, mkCancel}, {form.BtnDa, mkYes}, {form.BtnNu, mkNu}};
    for (const auto& [button, kind] : buttons) {
        // The cast gives null for a plain QPushButton, and the assertion then ends the test before
        // Kind() is called through that null pointer.
        auto* nice = qobject_cast<TTavrNiceButton*>(button);
        ASSERT_NE(nice, nullptr) << kind;
        EXPECT_EQ(nice->Kind(), kind);
        EXPECT_EQ(nice->size(), QSize(95, 44));
    }
    struct TCase {
        QPushButton* button;
        int result;
    } cases[] = {{form.BtnOk, 1}, {form.BtnRenunt, 2}, {form.BtnDa, 6}, {form.BtnNu, 7}};
    // Counts the finished signals of one case. Resetting it per button means a click that ended
    // the dialog twice shows up as 2, which the result code alone would not reveal.
    int finished = 0;
    QObject::connect(&form, &QDialog::finished, [&] { ++finished; });
    for (const TCase& c : cases) {
        finished = 0;
        form.CurrentMess = QStringLiteral("Salvezi modificarile?");
        form.Tip = mtConfirmation;
        // Da and Nu stay visible in each case, and the button under test is added when it is
        // neither of them: three buttons for BtnOk, two for BtnDa.
        for (QPushButton* b : {form.BtnOk, form.BtnRenunt, form.BtnDa, form.BtnNu})
            b->setVisible(b == form.BtnDa || b == form.BtnNu || b == c.button);
        form.show();
        c.button->click();
        EXPECT_FALSE(form.isVisible());
        // QDialog's own codes are just Accepted (1) and Rejected (0), so a Renunt button that
        // merely rejected the dialog would give 0 and fail against the expected 2.
        EXPECT_EQ(form.result(), c.result);
        EXPECT_EQ(finished, 1) << "closed once";
    }
    form.BtnDa->setDefault(true);
    form.show();
    // The picture is for a person and is not compared with anything; the check covers the saving
    // alone.
    EXPECT_TRUE(form.grab().save(ArtifactFile(QStringLiteral("message_buttons.png"))));
    form.hide();
}

TEST(KindButtonsInCore, TraceWindowToolsAreGlassButtons)
{
    TStateGuard state{CoreState, LookState};
    InitLookUnit();
    TMsgHolder holder;
    const std::pair<QPushButton*, int> tools[] = {{holder.BFind, mkLupa}, {holder.BFindNext, mkFindNext},
                                                  {holder.oBtCancel, mkExit_Orange}, {holder.BClear, mkDelete_Orange}};
    for (const auto& [button, kind] : tools) {
        auto* glass = qobject_cast<TTavrGlassButton*>(button);
        ASSERT_NE(glass, nullptr) << kind;
        EXPECT_EQ(glass->Kind(), kind);
    }
    EXPECT_EQ(holder.oBtCancel->text(), QStringLiteral("&Renunt"));
    // The search button shows a picture without words, so its tooltip has to carry the name.
    EXPECT_TRUE(holder.BFind->text().isEmpty());
    EXPECT_EQ(holder.BFind->toolTip(), QStringLiteral("Cauta text"));
    holder.resize(698, 484);
    holder.show();
    // The pixel loop below uses widget coordinates directly on this image, which fits as long as
    // one widget unit is one image pixel.
    const QImage shot = holder.grab().toImage();
    EXPECT_TRUE(shot.save(ArtifactFile(QStringLiteral("trace_window_buttons.png"))));
    // "Sterge" keeps its green plate whatever the colour behind it.
    const QRect clear(holder.BClear->mapTo(&holder, QPoint(0, 0)), holder.BClear->size());
    const QColor green = ToQColor(0x00B5DF5E);
    // Just exact matches count, so blended edges, the picture and the caption add nothing. A third
    // of the area is enough: a button of 90 by 30 has 2700 pixels and needs more than 900 green
    // ones.
    int greenPixels = 0;
    for (int y = clear.top(); y <= clear.bottom(); ++y)
        for (int x = clear.left(); x <= clear.right(); ++x)
            greenPixels += shot.pixelColor(x, y) == green;
    EXPECT_GT(greenPixels, clear.width() * clear.height() / 3);
}

TEST(KindButtonsInCore, InputBoxAndProgressWindowTakeKindButtonsAndTheTheme)
{
    TStateGuard state{CoreState, LookState};
    for (const TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Dark}) {
        // The mode is set before InitLookUnit, so the layer starts in it. Being declared first in
        // the pass, the scope is also destroyed last, after both windows are gone.
        TThemeModeScope theme(mode);
        InitLookUnit();
        SCOPED_TRACE(ThemeModeName(mode).toStdString());
        auto* panel = new QWidget;
        panel->resize(200, 40);
        std::unique_ptr<QDialog> form(BuildMsgDialogForm(QStringLiteral("Titlu"), panel, 0));
        // A missing child and a button of another class both end up as null here, so one assertion
        // covers the two cases.
        auto* ok = qobject_cast<TTavrNiceButton*>(form->findChild<QPushButton*>(QStringLiteral("BtnOK")));
        auto* cancel = qobject_cast<TTavrNiceButton*>(form->findChild<QPushButton*>(QStringLiteral("BtnRenunt")));
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(ok->Kind(), mkOK);
        EXPECT_EQ(cancel->Kind(), mkCancel);
        form->show();
        const QImage box = form->grab().toImage();
        const QWidget* bott = form->findChild<QWidget*>(QStringLiteral("BottPanel"));
        ASSERT_NE(bott, nullptr);
        // Samples the panel's second-last row near its left edge: with a top of 100 and a height
        // of 40 that is row 138. The panel's position is relative to its parent, so the point is
        // right for a panel lying directly on the form.
        const int boxLuma = qGray(box.pixel(bott->x() + 2, bott->y() + bott->height() - 2));

        TTavrProgres progress;
        auto* stack = qobject_cast<TTavrGlassButton*>(progress.TavrNiceButton1);
        auto* renunt = qobject_cast<TTavrGlassButton*>(progress.oBtCancel);
        ASSERT_NE(stack, nullptr);
        ASSERT_NE(renunt, nullptr);
        EXPECT_EQ(stack->Kind(), mkBlueDetalii);
        EXPECT_FALSE(stack->CaptionVisible());
        EXPECT_EQ(stack->toolTip(), QStringLiteral("Stiva"));
        EXPECT_EQ(renunt->Kind(), mkXRosu);
        EXPECT_EQ(renunt->text(), QStringLiteral("&Renunt"));
        progress.show();
        const int progressLuma = qGray(progress.grab().toImage().pixel(progress.width() - 3, progress.height() - 3));
        // The limits leave a gap for the box: a luma between 100 and 150 fails in both modes. The
        // progress window gets the lower limit of 100 in Normal mode because its designed surface
        // is a grey.
        if (mode == TTavrThemeMode::Dark) {
            EXPECT_LT(boxLuma, 100) << "the paper turns dark";
            EXPECT_LT(progressLuma, 100);
        } else {
            EXPECT_GT(boxLuma, 150) << "the paper as designed";
            EXPECT_GT(progressLuma, 100) << "grey as designed";
        }
        // Ends the layer so that the next pass starts it anew in the other mode; both windows
        // still exist at this point.
        DoneLookUnit();
    }
}
