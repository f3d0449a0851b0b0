// The splitter and file-list hooks: the flat splitter strip and its grip,
// a fixed splitter background, and the drive and folder items drawn with
// vector icons.
#include "LookTestSupport.h"
#include "MdTestSupport.h"

#include "framework/look/FileListCtrls.h"
#include "framework/look/MdColors.h"
#include "framework/look/MdIcons.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrCornerHook.h"
#include "framework/look/TavrModernHooks.h"
#include "platform/ControlColors.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QSplitter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using ModernHooks = MdTokenDefaults;
const TColor Behind = RGB(200, 210, 220);
} // namespace

TEST_F(ModernHooks, SplitterHandlesBecomeFlatStripsWithAGripLine)
{
    TPanel panel;
    panel.SetColor(Behind);
    panel.resize(300, 200);
    QSplitter splitter(Qt::Horizontal, &panel);
    SetControlColor(&splitter, Behind);
    splitter.setGeometry(0, 0, 300, 200);
    splitter.setHandleWidth(9);
    splitter.addWidget(new QWidget);
    splitter.addWidget(new QWidget);
    InstallModernHooks(&panel);
    InstallModernHooks(&panel); // a second pass adds nothing
    QSplitterHandle* handle = splitter.handle(1);
    ASSERT_EQ(handle->findChildren<TModernSplitterHook*>().size(), 1);

    const QImage strip = handle->grab().toImage();
    const int mid = (handle->width() - 1) / 2;
    EXPECT_EQ(At(strip, 0, 50), Behind);
    EXPECT_EQ(At(strip, mid, 50), MdMix(Behind, MdTextOn(Behind), 16)); // a vertical grip, one pixel
    EXPECT_EQ(At(strip, mid + 1, 50), Behind);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(handle, &enter);
    const QImage hot = handle->grab().toImage();
    EXPECT_EQ(At(hot, (handle->width() - 2) / 2, 50), MdMix(Behind, MdTextOn(Behind), 44));
    EXPECT_EQ(At(hot, (handle->width() - 2) / 2 + 1, 50), MdMix(Behind, MdTextOn(Behind), 44));

    // A fixed background, and back to the colour behind with clNone.
    SetSplitterBack(&splitter, clBlack);
    EXPECT_EQ(At(handle->grab().toImage(), 0, 50), clBlack);
    SetSplitterBack(&splitter, clNone);
    EXPECT_EQ(At(handle->grab().toImage(), 0, 50), Behind);
}

TEST_F(ModernHooks, AStandaloneSplitterWiderThanHighGetsAHorizontalGrip)
{
    TPanel panel;
    panel.SetColor(Behind);
    QWidget bar(&panel);
    bar.setGeometry(0, 0, 100, 7);
    SetSplitterBack(&bar, Behind); // makes the hook
    const QImage img = bar.grab().toImage();
    EXPECT_EQ(At(img, 50, 3), MdMix(Behind, MdTextOn(Behind), 16));
    EXPECT_EQ(At(img, 50, 0), Behind);
}

TEST_F(ModernHooks, DirectoryItemsAreIndentedByLevelWithIconsSizedByTheRow)
{
    QTemporaryDir dir;
    for (const char* sub : {"Work/Reports/a", "Work/Reports/b", "Work/Reports/c"})
        QDir().mkpath(dir.filePath(QString::fromLatin1(sub)));
    TDirectoryListBox list;
    list.SetDirectory(dir.filePath(QStringLiteral("Work/Reports")));
    EnsureFileHook(&list);
    EnsureFileHook(&list);
    EXPECT_EQ(list.findChildren<TModernFileHook*>().size(), 1);
    EXPECT_TRUE(FindModernCornerHook(&list));
    TModernFileHook* hook = list.findChild<TModernFileHook*>();
    const int current = list.count() - 4; // the Reports folder, then a, b, c
    ASSERT_EQ(list.item(current)->data(Qt::UserRole).toInt(), 2);

    // The left edge of the icon in a 40 x 200 row: 4 + level * (size / 2).
    auto iconLeft = [&](int index, int height) {
        const TColor back = ColorToRGB(ControlColor(&list));
        const QImage img = Paint(200, height, back, [&](QPainter& p) { hook->DrawFileItem(p, QRect(0, 0, 200, height), index, false, false); });
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                if (At(img, x, y) != back)
                    return x;
        return -1;
    };
    const int sz = 24; // a 40-pixel row gives 24-pixel icons
    EXPECT_NEAR(iconLeft(current, 40), 4 + current * sz / 2, 2);
    EXPECT_NEAR(iconLeft(current + 1, 40), 4 + (current + 1) * sz / 2, 2); // one level deeper than Reports
    EXPECT_NEAR(iconLeft(current + 3, 40), 4 + (current + 1) * sz / 2, 2);
    EXPECT_NEAR(iconLeft(current + 1, 12), 4 + (current + 1) * 10 / 2, 2); // a 12-pixel row gives 10-pixel icons
}

TEST_F(ModernHooks, TheClosedDriveBoxFieldIsNeverDrawnSelectedAndARowOutOfRangeIsOnlyBackground)
{
    TDriveComboBox drives;
    ASSERT_GT(drives.count(), 0);
    EnsureFileHook(&drives);
    TModernFileHook* hook = drives.findChild<TModernFileHook*>();
    const TColor back = ColorToRGB(ControlColor(&drives));
    const QImage field = Paint(200, 24, back, [&](QPainter& p) { hook->DrawFileItem(p, QRect(0, 0, 200, 24), 0, true, true); });
    EXPECT_EQ(At(field, 1, 1), back); // no selection plate
    const QImage selected = Paint(200, 24, back, [&](QPainter& p) { hook->DrawFileItem(p, QRect(0, 0, 200, 24), 0, true, false); });
    EXPECT_NE(At(selected, 100, 12), back);
    const QImage nothing = Paint(200, 24, clRed, [&](QPainter& p) { hook->DrawFileItem(p, QRect(0, 0, 200, 24), 99, false, false); });
    EXPECT_EQ(At(nothing, 100, 12), back); // an index out of range: the row's background only
}

// A disabled drive box or directory list draws its item texts faded from
// the font colour it was given (not from the disabled palette's grey):
// MdMix(Back, Fore, 45), 0x848484 for black text on the usual grey; and its
// icons in their faded colours.
TEST_F(ModernHooks, ADisabledFileListDrawsItsTextsHalfwayToTheBackgroundAndItsIconsFaded)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("Work")));
    TDriveComboBox drives;
    drives.clear(); // one drive of a known name
    drives.addItem(QStringLiteral("HHH"), 1);
    TDirectoryListBox folders;
    folders.SetDirectory(dir.filePath(QStringLiteral("Work")));
    for (QWidget* ctl : {static_cast<QWidget*>(&drives), static_cast<QWidget*>(&folders)}) {
        SCOPED_TRACE(ctl->metaObject()->className());
        QFont big = ctl->font();
        big.setPixelSize(20);
        big.setBold(true);
        ctl->setFont(big);
        SetControlColor(ctl, RGB(0xEF, 0xEF, 0xEF));
        EnsureFileHook(ctl);
        TModernFileHook* hook = ctl->findChild<TModernFileHook*>();
        ASSERT_TRUE(hook);
        const TColor back = ColorToRGB(ControlColor(ctl));
        const TColor fore = ColorToRGB(ControlFontColor(ctl));
        // The drive, or the deepest folder ("Work").
        const int last = ctl == &drives ? 0 : folders.count() - 1;
        // The darkest pixel of the item's text, right of its icon.
        auto darkest = [&] {
            const QImage img = Paint(300, 30, back, [&](QPainter& p) { hook->DrawFileItem(p, QRect(0, 0, 300, 30), last, false, false); });
            TColor dark = back;
            int darkSum = 3 * 255;
            for (int x = 40 + last * 12; x < img.width(); ++x)
                for (int y = 0; y < img.height(); ++y) {
                    const TColor c = At(img, x, y);
                    const int sum = GetRValue(c) + GetGValue(c) + GetBValue(c);
                    if (sum < darkSum) {
                        darkSum = sum;
                        dark = c;
                    }
                }
            return dark;
        };
        EXPECT_EQ(darkest(), fore);
        ctl->setEnabled(false);
        ASSERT_FALSE(ctl->isEnabled());
        EXPECT_EQ(darkest(), MdMix(back, fore, 45));
        if (fore == clBlack) {
            EXPECT_EQ(MdMix(back, fore, 45), TColor(0x848484));
        }
        // Its icon is the faded one: 60 % toward the plate, a 24-pixel icon
        // in a 30-pixel row, one level (12 pixels) in per folder above it.
        const QRect box(4 + (ctl == &drives ? 0 : last * 12), 3, 24, 24);
        const QImage item = Paint(300, 30, back, [&](QPainter& p) { hook->DrawFileItem(p, QRect(0, 0, 300, 30), last, false, false); });
        const QImage faded = Paint(300, 30, back, [&](QPainter& p) {
            if (ctl == &drives)
                MdDrawDriveIcon(p, box, 1, back, true);
            else
                MdDrawFolderIcon(p, box, folders.item(last)->data(Qt::UserRole).toInt(), back, true);
        });
        EXPECT_EQ(item.copy(box), faded.copy(box));
    }
}

TEST_F(ModernHooks, DateEditorsGetTheCornerHook)
{
    QWidget form;
    QDateTimeEdit date(&form);
    InstallModernHooks(&form);
    ASSERT_TRUE(FindModernCornerHook(&date));
    EXPECT_EQ(FindModernCornerHook(&date)->FRadius, -1);
    InstallModernHooks(nullptr);
}
