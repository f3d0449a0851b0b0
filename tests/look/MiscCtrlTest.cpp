#include "framework/look/MdColors.h"
#include "framework/look/MdTokens.h"
#include "framework/look/TavrMiscCtrl.h"
#include "framework/look/TavrTitle.h"
#include "framework/look/ToolTip.h"
#include "MdTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
TEST(PaperPanel, StripIsCentredAndClippedToThePanel)
{
    MdDefaultTokens();
    TTavrPaperPanel panel;
    EXPECT_EQ(panel.size(), QSize(32, 300));
    struct {
        TColor Color;
        TColor Edge;
    } cases[] = {{RGB(40, 40, 60), clWhite}, {RGB(230, 230, 220), MdMix(clWhite, 0x222222, 22)}};
    for (const auto& c : cases) {
        panel.SetColor(c.Color);
        panel.resize(20, 100); // the strip runs from x = -3 to 23
        const QImage img = panel.grab().toImage();
        EXPECT_EQ(At(img, 10, 50), clWhite);     // paper
        EXPECT_EQ(At(img, 0, 50), clWhite);      // the strip's left edge is outside the panel
        EXPECT_EQ(At(img, 10, 0), c.Edge);       // its top edge
        EXPECT_EQ(At(img, 10, 99), c.Edge);
        panel.resize(40, 100); // strip from 7 to 33
        const QImage wide = panel.grab().toImage();
        EXPECT_EQ(At(wide, 3, 50), c.Color);
        EXPECT_EQ(At(wide, 7, 50), c.Edge);
        EXPECT_EQ(At(wide, 32, 50), c.Edge);
        EXPECT_EQ(At(wide, 36, 50), c.Color);
        EXPECT_EQ(At(wide, 7, 0), c.Color);      // outside the rounded corner
    }
    panel.SetColor(RGB(90, 100, 110));
    panel.resize(60, 200);
    panel.grab().save(QDir::temp().filePath(QStringLiteral("look_paper_panel.png")));
}

TEST(ScrollBox, ArrowKeysScrollIt)
{
    TTavrScrollBox box;
    auto* content = new QWidget;
    content->resize(400, 400);
    box.setWidget(content);
    box.resize(100, 100);
    box.show();
    box.setFocus();
    EXPECT_NE(box.focusPolicy() & Qt::TabFocus, 0);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&box, &down);
    EXPECT_GT(box.verticalScrollBar()->value(), 0);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(&box, &right);
    EXPECT_GT(box.horizontalScrollBar()->value(), 0);
}

// Records the key presses it receives.
class KeyLog : public QWidget {
public:
    KeyLog() { setFocusPolicy(Qt::StrongFocus); }
    struct Key {
        int Code;
        QString Text;
    };
    std::vector<Key> Keys;

protected:
    void keyPressEvent(QKeyEvent* e) override { Keys.push_back({e->key(), e->text()}); }
};

TEST(ToolTipFrm, MadeHiddenWithItsParts)
{
    TToolTipFrm tip;
    EXPECT_FALSE(tip.isVisible());
    EXPECT_TRUE(tip.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(tip.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(tip.TavrTitleBar1->isHidden());
    EXPECT_EQ(tip.TavrTitleBar1->Caption(), QStringLiteral("ToolTipFrm"));
    EXPECT_FALSE(tip.TClose->isActive());
    EXPECT_EQ(tip.TClose->interval(), 2000);
    EXPECT_EQ(tip.size(), QSize(336, 44));
    EXPECT_TRUE(tip.MsgLabel->font().bold());
    tip.MsgLabel->setText(QStringLiteral("Meniu principal"));
    const QImage img = tip.grab().toImage();
    EXPECT_EQ(At(img, 300, 30), 4802629);
    img.save(QDir::temp().filePath(QStringLiteral("look_tooltip.png")));
}

TEST(ToolTipFrm, ShowArmsTheTimerThatClosesIt)
{
    TToolTipFrm tip;
    tip.show();
    EXPECT_TRUE(tip.TClose->isActive());
    tip.TCloseTimer();
    EXPECT_FALSE(tip.isVisible());
    EXPECT_FALSE(tip.TClose->isActive());
    tip.show(); // shown again after closing
    EXPECT_TRUE(tip.TClose->isActive());
    tip.close();
}

TEST(ToolTipFrm, KeysGoToTheMaster)
{
    KeyLog master;
    TToolTipFrm tip;
    tip.Master = &master;
    tip.show();
    struct {
        int Key;
        QString Text;
        int SentKey;
        QString SentText;
    } cases[] = {
        {Qt::Key_Down, QString(), Qt::Key_Down, QString()},
        {Qt::Key_A, QStringLiteral("a"), Qt::Key_A, QString()}, // a key press, not a character
        {Qt::Key_Return, QStringLiteral("\r"), Qt::Key_Return, QStringLiteral("\r")},
        {Qt::Key_Enter, QStringLiteral("\r"), Qt::Key_Return, QStringLiteral("\r")},
    };
    for (const auto& c : cases) {
        master.Keys.clear();
        QKeyEvent e(QEvent::KeyPress, c.Key, Qt::NoModifier, c.Text);
        QApplication::sendEvent(&tip, &e);
        ASSERT_EQ(master.Keys.size(), 1u) << c.Key;
        EXPECT_EQ(master.Keys[0].Code, c.SentKey);
        EXPECT_EQ(master.Keys[0].Text, c.SentText);
    }
    tip.Master = nullptr; // no master: keys go nowhere, no crash
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(&tip, &e);
    tip.close();
}

TEST(ToolTipFrm, ClosingGivesTheFocusBackOnlyToAMasterThatCanTakeIt)
{
    QWidget form;
    auto* master = new KeyLog;
    auto* other = new KeyLog;
    master->setParent(&form);
    other->setParent(&form);
    other->move(0, 50);
    form.show();
    form.activateWindow();
    QApplication::processEvents();

    TToolTipFrm tip(&form);
    tip.Master = master;
    for (bool enabled : {false, true}) {
        other->setFocus();
        master->setEnabled(enabled);
        tip.show();
        tip.close();
        QApplication::processEvents();
        EXPECT_EQ(form.focusWidget(), enabled ? static_cast<QWidget*>(master) : static_cast<QWidget*>(other))
            << "enabled " << enabled;
    }
    other->setFocus();
    master->hide();
    tip.show();
    tip.close();
    EXPECT_EQ(form.focusWidget(), other);
}
} // namespace
