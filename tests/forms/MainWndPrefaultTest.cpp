// The main window's backing store pages brought in ahead of a paint across
// the window: only for a paint into the store, once per store image.
#include "FormsTestSupport.h"
#include "framework/forms/TavrWindows.h"
#include "platform/PagePrefault.h"

#include <QBackingStore>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <functional>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {
// Wider than a screen, so that a row of the store spans several pages and a
// paint of the frame alone leaves the pages in the middle of the rows alone.
class TWideWnd : public TTavrMainWnd {
public:
    TWideWnd() { setGeometry(0, 0, 2400, 300); }
};

// The whole pages inside the window's backing store image.
class TStorePages {
public:
    explicit TStorePages(QWidget& w)
    {
        QPaintDevice* device = w.backingStore() ? w.backingStore()->paintDevice() : nullptr;
        if (!device || device->devType() != QInternal::Image)
            return;
        const auto* image = static_cast<const QImage*>(device);
        const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
        const std::uintptr_t begin = std::uintptr_t(image->constBits());
        const std::uintptr_t end = begin + std::uintptr_t(image->sizeInBytes());
        From = reinterpret_cast<unsigned char*>((begin + page - 1) & ~(page - 1));
        Count = ((end & ~(page - 1)) - std::uintptr_t(From)) / page;
    }
    // Lets the pages go: they read as zero and are backed again when written
    // or brought in. False where they stay (a store in shared memory, as on
    // xcb).
    bool Release()
    {
        ::madvise(From, Count * size_t(::sysconf(_SC_PAGESIZE)), MADV_DONTNEED);
        return Backed() == 0;
    }
    // How many of the pages are backed.
    size_t Backed() const
    {
        std::vector<unsigned char> pages(Count);
        ::mincore(From, Count * size_t(::sysconf(_SC_PAGESIZE)), pages.data());
        size_t backed = 0;
        for (unsigned char p : pages)
            backed += p & 1;
        return backed;
    }
    unsigned char* From = nullptr;
    size_t Count = 0;
};

bool SystemPrefaults()
{
    QImage probe(256, 256, QImage::Format_ARGB32);
    return PrefaultForWriting(probe.constBits(), probe.sizeInBytes());
}

TEST(MainWndPrefault, APaintElsewhereLeavesTheStoreAlone)
{
    if (!SystemPrefaults())
        GTEST_SKIP() << "the system cannot bring pages in ahead";
    const struct {
        const char* Name;
        std::function<void(QWidget&)> Paint;
    } ways[] = {
        {"grab", [](QWidget& w) { (void)w.grab(); }},
        {"render into an image",
         [](QWidget& w) {
             QImage image(w.size(), QImage::Format_ARGB32);
             w.render(&image);
         }},
        {"render into a picture",
         [](QWidget& w) {
             QPicture picture;
             QPainter p(&picture);
             w.render(&p);
         }},
        {"render into a PDF",
         [](QWidget& w) {
             QBuffer buffer;
             buffer.open(QIODevice::WriteOnly);
             QPdfWriter pdf(&buffer);
             QPainter p(&pdf);
             w.render(&p);
         }},
    };
    TWideWnd w;
    ShowAndWait(&w);
    TStorePages store(w);
    ASSERT_GT(store.Count, 0u);
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Name);
        if (!store.Release())
            GTEST_SKIP() << "the store's pages cannot be let go here";
        way.Paint(w);
        EXPECT_EQ(store.Backed(), 0u);
    }
}

TEST(MainWndPrefault, TheStoreIsBroughtInOncePerImage)
{
    if (!SystemPrefaults())
        GTEST_SKIP() << "the system cannot bring pages in ahead";
    TWideWnd w;
    ShowAndWait(&w);
    TStorePages store(w);
    ASSERT_GT(store.Count, 0u);
    // The frame's repaint (each activation) spans the window but writes only
    // the strip and the margins: the store, brought in at the first paint,
    // is not asked for again.
    if (!store.Release())
        GTEST_SKIP() << "the store's pages cannot be let go here";
    w.DrawFrame();
    ASSERT_TRUE(WaitUntil([&] { return store.Backed() > 0; }));
    EXPECT_LT(store.Backed(), store.Count);
    // A new store image (a resize) is brought in at its first paint.
    w.resize(2400, 320);
    QApplication::processEvents();
    TStorePages resized(w);
    ASSERT_GT(resized.Count, 0u);
    EXPECT_EQ(resized.Backed(), resized.Count);
}

} // namespace
