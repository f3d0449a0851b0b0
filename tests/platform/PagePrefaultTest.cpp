/*
 * Checks bringing memory pages in ahead of writing, using the kernel's own account of which pages
 * are resident. The range test maps fresh pages for each case, calls PrefaultForWriting on part of
 * them and compares residency before and after. A second test checks that bytes already written
 * survive the call, and a third runs one TImagePrefault through a sequence of images. Where the
 * system refuses the request, the range and image tests skip.
 */
#include "platform/PagePrefault.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// Four fresh pages of their own, none backed yet; released at the end.
class FreshPages {
public:
    FreshPages()
    {
        void* at = ::mmap(nullptr, 4 * Page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        Data = at == MAP_FAILED ? nullptr : static_cast<unsigned char*>(at);
    }
    ~FreshPages()
    {
        if (Data)
            ::munmap(Data, 4 * Page);
    }
    FreshPages(const FreshPages&) = delete;
    FreshPages& operator=(const FreshPages&) = delete;

    // Which of the four pages are backed now.
    std::vector<bool> Backed() const
    {
        // mincore fills one byte per page and only its lowest bit means resident. On failure the
        // empty result differs from any four-page expectation, so the comparison fails.
        std::vector<unsigned char> pages(4);
        if (::mincore(Data, 4 * Page, pages.data()) != 0)
            return {};
        std::vector<bool> backed;
        for (unsigned char p : pages)
            backed.push_back(p & 1);
        return backed;
    }

    static inline const size_t Page = size_t(::sysconf(_SC_PAGESIZE));
    unsigned char* Data = nullptr;
};

TEST(PagePrefault, BacksTheWholePagesOfTheRangeOnly)
{
    {
        FreshPages probe;
        ASSERT_NE(probe.Data, nullptr);
        if (!PrefaultForWriting(probe.Data, qsizetype(FreshPages::Page)))
            GTEST_SKIP() << "the system cannot bring pages in ahead";
    }
    const size_t page = FreshPages::Page;
    // Range within the four pages (offset, length) and the pages then backed:
    // a page the range only partly covers stays as it was.
    const struct {
        // With 4096-byte pages, offset 2048 and length 12288 end at 14336, so only pages 1 and 2
        // are whole. Offset 4097 and length 8190 end at 12287, one byte short of page 2's end, so
        // no page is whole and the call answers false.
        size_t Offset, Length;
        std::vector<bool> Backed;
        bool Done;
    } cases[] = {
        {0, 4 * page, {true, true, true, true}, true},
        {page, 2 * page, {false, true, true, false}, true},
        {page / 2, 3 * page, {false, true, true, false}, true},
        {page + 1, 2 * page - 2, {false, false, false, false}, false},
        {page, 0, {false, false, false, false}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.Offset << ", length " << c.Length);
        FreshPages pages;
        ASSERT_NE(pages.Data, nullptr);
        ASSERT_EQ(pages.Backed(), std::vector<bool>(4, false));
        EXPECT_EQ(PrefaultForWriting(pages.Data + c.Offset, qsizetype(c.Length)), c.Done);
        EXPECT_EQ(pages.Backed(), c.Backed);
    }
}

TEST(PagePrefault, LeavesWhatIsWrittenAsItIs)
{
    FreshPages pages;
    ASSERT_NE(pages.Data, nullptr);
    // The step is smaller than a page, so every page is touched, and values run from 1 to 251,
    // never the zero of untouched bytes.
    for (size_t i = 0; i < 4 * FreshPages::Page; i += 97)
        pages.Data[i] = static_cast<unsigned char>(i % 251 + 1);
    PrefaultForWriting(pages.Data, qsizetype(4 * FreshPages::Page));
    for (size_t i = 0; i < 4 * FreshPages::Page; ++i)
        ASSERT_EQ(pages.Data[i], i % 97 == 0 ? static_cast<unsigned char>(i % 251 + 1) : 0) << "byte " << i;
}

} // namespace

namespace {

TEST(PagePrefault, AnImageIsAskedForOnceWhileItIsTheLast)
{
    QImage a(512, 512, QImage::Format_ARGB32), b(512, 512, QImage::Format_ARGB32);
    if (!PrefaultForWriting(b.constBits(), b.sizeInBytes()))
        GTEST_SKIP() << "the system cannot bring pages in ahead";
    // Copying a QImage shares its pixels until one side is modified.
    const QImage shared = a;
    // Images in turn to one prefault, and whether each was asked for.
    const struct {
        const char* Name;
        const QImage* Image;
        bool Asked;
    } steps[] = {
        {"a null image", nullptr, false}, {"a", &a, true},     {"a again", &a, false},
        {"a copy sharing a", &shared, false}, {"b", &b, true}, {"a after b", &a, true},
    };
    // One object serves all steps, so their order matters: a is asked for again only because b
    // came between.
    TImagePrefault prefault;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Name);
        EXPECT_EQ(prefault.Prefault(s.Image ? *s.Image : QImage()), s.Asked);
    }
}

} // namespace
