// The tip window beside a control: made hidden, closed by its timer after
// each show, keys passed on to its master, which gets the focus back.
#include "FormsTestSupport.h"

#include "framework/forms/ToolTip.h"
#include "framework/look/TavrTitle.h"
#include "platform/Colors.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
// Checks the tip window by calling it directly instead of waiting for its timer. Keys are sent to
// the tip and read at its master, either a widget that records them or a real tree. Showing the
// tip starts the timer, and closing it stops the timer and hands the focus to the master if that
// one is enabled and visible. The master is set before the show, since both the keys and the focus
// depend on it.
struct ToolTipFrmTest : ::testing::Test {
    TStateGuard state{CoreState, FormsState, LookState};
};

TColor At(const QImage& img, int x, int y) { return FromQColor(img.pixelColor(x, y)); }

// Records the key presses it receives.
class KeyLog : public QWidget {
public:
    // A plain widget refuses the focus by default, and the focus test needs one that accepts it.
    KeyLog() { setFocusPolicy(Qt::StrongFocus); }
    struct Key {
        int Code;
        QString Text;
    };
    std::vector<Key> Keys;

protected:
    // The base class is not called, so the press counts as handled here and does not go on to a
    // parent.
    void keyPressEvent(QKeyEvent* e) override { Keys.push_back({e->key(), e->text()}); }
};

TEST_F(ToolTipFrmTest, MadeHiddenWithItsParts)
{
    TToolTipFrm tip;
    EXPECT_FALSE(tip.isVisible());
    EXPECT_TRUE(tip.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(tip.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(tip.TitleBar()->isHidden());
    EXPECT_EQ(tip.TitleBar()->Caption(), QStringLiteral("ToolTipFrm"));
    EXPECT_FALSE(tip.TClose->isActive());
    EXPECT_EQ(tip.TClose->interval(), 2000);
    EXPECT_EQ(tip.size(), QSize(336, 44));
    EXPECT_TRUE(tip.MsgLabel->font().bold());
    tip.MsgLabel->setText(QStringLiteral("Meniu principal"));
    const QImage img = tip.grab().toImage();
    // The point lies right of the short text, so it shows the background: 4802629 is $494845, that
    // is red 69, green 72, blue 73.
    EXPECT_EQ(At(img, 300, 30), 4802629);
    ASSERT_TRUE(img.save(ArtifactFile(QStringLiteral("tooltip.png"))));
}

TEST_F(ToolTipFrmTest, ShowArmsTheTimerThatClosesIt)
{
    TToolTipFrm tip;
    tip.show();
    EXPECT_TRUE(tip.TClose->isActive());
    // Calls the timer's handler itself, which spares the test the two seconds of the interval.
    tip.TCloseTimer();
    EXPECT_FALSE(tip.isVisible());
    EXPECT_FALSE(tip.TClose->isActive());
    tip.show(); // shown again after closing
    EXPECT_TRUE(tip.TClose->isActive());
    tip.close();
}

TEST_F(ToolTipFrmTest, KeysGoToTheMaster)
{
    KeyLog master;
    TToolTipFrm tip;
    tip.Master = &master;
    tip.show();
    // The text is dropped for a letter but kept for Return, and Enter on the keypad reaches the
    // master as Return.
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
        // Cleared in each round, so the size of 1 shows that the key came once.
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

// An arrow key typed into the tip moves the selection of its master tree.
TEST_F(ToolTipFrmTest, AnArrowKeyMovesTheSelectionOfTheMasterTree)
{
    QTreeWidget tree;
    for (const char* text : {"Documente", "Parteneri", "Rapoarte"})
        tree.addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromLatin1(text)}));
    tree.show();
    // The Down key needs a known start: from the first item it must reach the second.
    tree.setCurrentItem(tree.topLevelItem(0));
    TToolTipFrm tip;
    tip.Master = &tree;
    tip.show();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&tip, &down);
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(1));
    tip.close();
}

TEST_F(ToolTipFrmTest, ClosingGivesTheFocusBackOnlyToAMasterThatCanTakeIt)
{
    QWidget form;
    // Both belong to the form, which deletes them; the tip is declared after the form and so goes
    // before it.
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
        // The focus is put on the other widget in each round, so it can be on the master
        // afterwards only if the tip put it there.
        other->setFocus();
        master->setEnabled(enabled);
        tip.show();
        tip.close();
        QApplication::processEvents();
        // focusWidget() names the form's chosen child even when the window system has not made the
        // form active.
        EXPECT_EQ(form.focusWidget(), enabled ? static_cast<QWidget*>(master) : static_cast<QWidget*>(other))
            << "enabled " << enabled;
    }
    other->setFocus();
    // The master is enabled since the last round, so here being hidden is the only thing that
    // keeps the focus away.
    master->hide();
    tip.show();
    tip.close();
    EXPECT_EQ(form.focusWidget(), other);
}
} // namespace
