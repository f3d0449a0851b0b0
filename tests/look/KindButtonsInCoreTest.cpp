// The core's message dialog and trace window take the look layer's kind
// buttons once it is started: nice buttons with the dialog kinds, glass
// buttons with pictures on the trace window.
#include "ButtonTestSupport.h"

#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMessage.h"
#include "framework/look/LookStartup.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"
#include "platform/Colors.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(KindButtonsInCore, MessageDialogButtonsAreNiceButtonsOfTheirKinds)
{
    TStateGuard state{CoreState, LookState};
    InitLookUnit();
    TMessageForm form;
    const std::pair<QPushButton*, int> buttons[] = {
        {form.BtnOk, mkOK}, {form.BtnRenunt, mkCancel}, {form.BtnDa, mkYes}, {form.BtnNu, mkNu}};
    for (const auto& [button, kind] : buttons) {
        auto* nice = qobject_cast<TTavrNiceButton*>(button);
        ASSERT_NE(nice, nullptr) << kind;
        EXPECT_EQ(nice->Kind(), kind);
        EXPECT_EQ(nice->size(), QSize(95, 44));
    }
    struct TCase {
        QPushButton* button;
        int result;
    } cases[] = {{form.BtnOk, 1}, {form.BtnRenunt, 2}, {form.BtnDa, 6}, {form.BtnNu, 7}};
    int finished = 0;
    QObject::connect(&form, &QDialog::finished, [&] { ++finished; });
    for (const TCase& c : cases) {
        finished = 0;
        form.CurrentMess = QStringLiteral("Salvezi modificarile?");
        form.Tip = mtConfirmation;
        for (QPushButton* b : {form.BtnOk, form.BtnRenunt, form.BtnDa, form.BtnNu})
            b->setVisible(b == form.BtnDa || b == form.BtnNu || b == c.button);
        form.show();
        c.button->click();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), c.result);
        EXPECT_EQ(finished, 1) << "closed once";
    }
    form.BtnDa->setDefault(true);
    form.show();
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
    EXPECT_TRUE(holder.BFind->text().isEmpty());
    EXPECT_EQ(holder.BFind->toolTip(), QStringLiteral("Cauta text"));
    holder.resize(698, 484);
    holder.show();
    const QImage shot = holder.grab().toImage();
    EXPECT_TRUE(shot.save(ArtifactFile(QStringLiteral("trace_window_buttons.png"))));
    // "Sterge" keeps its green plate whatever the colour behind it.
    const QRect clear(holder.BClear->mapTo(&holder, QPoint(0, 0)), holder.BClear->size());
    const QColor green = ToQColor(0x00B5DF5E);
    int greenPixels = 0;
    for (int y = clear.top(); y <= clear.bottom(); ++y)
        for (int x = clear.left(); x <= clear.right(); ++x)
            greenPixels += shot.pixelColor(x, y) == green;
    EXPECT_GT(greenPixels, clear.width() * clear.height() / 3);
}
