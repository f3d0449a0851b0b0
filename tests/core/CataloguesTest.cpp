/*
 * Checks the texts the framework shows: single items, the catalogues that hold them, the dialog
 * titles and button captions taken from them, and placeholder filling. An item stores its text as
 * CR LF lines, and a line may be split into cells between single quotes. A catalogue is loaded
 * from a JSON object whose names become items and whose strings become their texts. The catalogue
 * returned by MLCtrl32() is shared, so tests that change one of its items put the old text back.
 */
#include "framework/core/CoreState.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/uCustomStrings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <functional>

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
} // namespace

TEST(TmlTextTest, SettingTextDropsOneFinalLineBreak)
{
    struct Case { const char* value; const char* stored; };
    const Case cases[] = {
        {"word\r\n", "word"},
        {"\r\n", ""},
        {"word\r\n\r\n", "word\r\n"},
        {"word\n", "word\n"},          // only a CR LF pair is dropped
        {"a", "a"},
        {"", ""},
    };
    for (const Case& c : cases) {
        TmlText t;
        t.SetText(S(c.value));
        EXPECT_EQ(t.Text(), S(c.stored)) << c.value;
    }
}

TEST(TmlTextTest, RowsCountTheTrimmedTextButLinesIndexTheWholeText)
{
    TmlText t;
    // Once the final break is dropped the lines are two empty ones, "first", "second", an empty
    // one and a single space, so Linie accepts 0 to 5. RowCount trims both ends and finds 2, so it
    // is no bound for Linie: counting up to it here would visit only the two empty lines.
    t.SetText(S("\r\n\r\nfirst\r\nsecond\r\n\r\n \r\n"));
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.Linie(0), S(""));
    EXPECT_EQ(t.Linie(2), S("first"));
    EXPECT_THROW(t.Linie(6), EStringListError);
    EXPECT_THROW(t.Linie(-1), EStringListError);

    TmlText empty;
    EXPECT_EQ(empty.RowCount(), 0);
    // An empty text has no lines at all, not one empty line.
    EXPECT_THROW(empty.Linie(0), EStringListError);
}

TEST(TmlTextTest, ColumnsAndCells)
{
    struct Case { const char* text; int cols; int row; int col; const char* cell; };
    // Reading is lenient: a column past the last cell gives an empty string, not an exception. In
    // the fifth row ColCount is 1, yet cell (1, 1) is found, because a cell is looked up in its
    // own line.
    const Case cases[] = {
        {"'a','b'", 2, 0, 1, "b"},
        {"'x','y'", 2, 0, 0, "x"},
        {"'x','y'", 2, 0, 5, ""},
        {"'a','b','c", 2, 0, 2, ""},     // an unclosed cell reads as empty
        {"'a'\r\n'b','c'", 1, 1, 1, "c"},   // columns count on the first line only
        {"no quotes", 0, 0, 0, ""},
        {"''", 1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        TmlText t;
        t.SetText(S(c.text));
        EXPECT_EQ(t.ColCount(), c.cols) << c.text;
        EXPECT_EQ(t.Celula(c.row, c.col), S(c.cell)) << c.text;
    }
}

TEST(TmlTextTest, WritingALineOrACellKeepsTheOtherLines)
{
    TmlText t;
    t.SetText(S("'a','b'\r\n'c','d'"));
    t.SetCelula(1, 0, S("long value"));
    // Writing a cell rebuilds the text with a break after each line, so one appears at the end
    // that the text set above did not have. Later writes do not add another.
    EXPECT_EQ(t.Text(), S("'a','b'\r\n'long value','d'\r\n"));
    // Emptying a cell keeps its quotes, so the neighbouring cells keep their column numbers.
    t.SetCelula(0, 1, S(""));
    EXPECT_EQ(t.Celula(0, 1), S(""));
    EXPECT_EQ(t.Celula(0, 0), S("a"));
    t.SetLinie(0, S("x"));
    EXPECT_EQ(t.Text(), S("x\r\n'long value','d'\r\n"));
    // A cell the line does not have cannot be written, and nothing changes.
    EXPECT_THROW(t.SetCelula(0, 3, S("v")), EStringListError);
    EXPECT_THROW(t.SetLinie(2, S("v")), EStringListError);
    EXPECT_EQ(t.Text(), S("x\r\n'long value','d'\r\n"));
}

TEST(MessageCatalogueTest, FrameworkCatalogueHoldsTheTextsTheFrameworkShows)
{
    TmlCatalogue* ml = MLCtrl32();
    ASSERT_NE(ml, nullptr);
    EXPECT_EQ(ml->objectName(), S("MLCtrl32"));
    struct Case { const char* item; const char* text; };
    // The # marks and the & of the shortcuts come back as stored; Text() does not convert them.
    const Case cases[] = {
        {"mlDa", "&Da"},
        {"mlOk", "O&K"},
        {"mlToateda", "Toate=DA"},
        {"mlNuMaiAfisaAcestMesaj", "nu mai afisa acest mesaj"},
        {"mlValoareEronata", "Valoare eronata  !"},
        {"mlNuPotCreaDirectorulS", "Nu pot crea directorul # %s"},
        {"mlEroareLaSalvareNotifymodifPentruTabelaS", "Eroare la salvare NotifyModif pentru tabela \"%s\"!#"},
        {"mlAccesInterzis________________________nuAiDreptulLaAceastaOptiune",
         "ACCES INTERZIS !#________________________##Nu ai dreptul la aceasta optiune."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ml->Text(S(c.item)), S(c.text)) << c.item;
    // Items are components: found by name without regard to case, and their
    // texts can be replaced (as a translation does).
    TmlText* item = ml->Item(S("MLDA"));
    ASSERT_NE(item, nullptr);
    // This item belongs to the shared catalogue, so its text is kept here and restored below;
    // other tests expect "&Da".
    const QString saved = item->Text();
    item->SetText(S("&Yes"));
    EXPECT_EQ(ml->Text(S("mlDa")), S("&Yes"));
    item->SetText(saved);
    // A missing item shows its name rather than nothing.
    EXPECT_EQ(ml->Item(S("mlNoSuchItem")), nullptr);
    EXPECT_EQ(ml->Text(S("mlNoSuchItem")), S("mlNoSuchItem"));
}

TEST(MessageCatalogueTest, TitlesAndButtonCaptionsComeFromTheCatalogue)
{
    MLCtrl32();
    EXPECT_EQ(CoreState.DlgTitles[mtWarning], S("Atentie !"));
    EXPECT_EQ(CoreState.DlgTitles[mtError], S("Eroare !"));
    EXPECT_EQ(CoreState.DlgTitles[mtInformation], S("Informatie :"));
    EXPECT_EQ(CoreState.DlgTitles[mtConfirmation], S("Confirma :"));
    EXPECT_EQ(CoreState.DlgTitles[mtCustom], S(""));

    // A translated title reaches the dialog once the titles are applied again.
    TmlText* item = MLCtrl32()->Item(S("mlEroare1"));
    item->SetText(S("Error !"));
    // DlgTitles holds its own copies of the titles, so changing the item alone is not enough. The
    // same pair of steps afterwards restores both the item and the copy.
    ApplyDlgTitles();
    EXPECT_EQ(CoreState.DlgTitles[mtError], S("Error !"));
    item->SetText(S("Eroare !"));
    ApplyDlgTitles();

    struct Case { int kind; const char* caption; };
    // Kinds without a caption, here 12 and 0, give an empty string and no error.
    const Case cases[] = {{13, "&Da"}, {14, "&Nu"}, {9, "O&K"}, {10, "&Renunt"}, {16, "&Abandon"},
                          {17, "&Retry"}, {18, "&Ignora"}, {19, "&Toate"}, {54, "Toate=DA"},
                          {55, "Toate=NU"}, {11, "S&faturi"}, {12, ""}, {0, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(ButtonKindCaption(c.kind), S(c.caption)) << c.kind;
}

TEST(MessageCatalogueTest, CataloguesFromDataFiles)
{
    TempExeFolder dir;
    dir.Write(S("good.json"), "{\"mlUnu\": \"Unu#doi\", \"mlGol\": \"\", \"mlAltul\": \"a\\r\\nb\\r\\n\"}");
    TmlCatalogue good(S("Test"), dir.File(S("good.json")));
    // The names keep the order of the file and are not sorted.
    EXPECT_EQ(good.ItemNames(), QStringList({S("mlUnu"), S("mlGol"), S("mlAltul")}));
    // Loaded texts lose one final CR LF just as SetText does: "a\r\nb\r\n" becomes "a\r\nb".
    EXPECT_EQ(good.Text(S("mlAltul")), S("a\r\nb"));
    // An item with an empty text exists and shows nothing; the fallback to the name is for missing
    // items only.
    EXPECT_EQ(good.Text(S("mlGol")), S(""));
    // A repeated name keeps its first place and takes its last text.
    dir.Write(S("twice.json"), "{\"mlA\": \"1\", \"mlB\": \"2\", \"mlA\": \"3\"}");
    TmlCatalogue twice(S("Test"), dir.File(S("twice.json")));
    EXPECT_EQ(twice.ItemNames(), QStringList({S("mlA"), S("mlB")}));
    EXPECT_EQ(twice.Text(S("mlA")), S("3"));

    // Every escape, white space of each kind, a text in Romanian, escaped UTF-16.
    dir.Write(S("escapes.json"), "\t{\r\n\"mlE\" :\"q\\\"b\\\\s\\/f\\b\\f\\n\\r\\tz\" ,\n\"mlRo\": \"\xc8\x98ters\",\"mlU\":"
                                  "\"\\u0103\\ud83d\\ude00\"}\n ");
    TmlCatalogue escapes(S("Test"), dir.File(S("escapes.json")));
    EXPECT_EQ(escapes.ItemNames(), QStringList({S("mlE"), S("mlRo"), S("mlU")}));
    EXPECT_EQ(escapes.Text(S("mlE")), S("q\"b\\s/f\b\f\n\r\tz"));
    EXPECT_EQ(escapes.Text(S("mlRo")), S("\xc8\x98ters"));
    EXPECT_EQ(escapes.Text(S("mlU")), S("\xc4\x83\xf0\x9f\x98\x80"));
    dir.Write(S("empty.json"), " {} ");
    // An object without members is a valid catalogue, not an error.
    EXPECT_TRUE(TmlCatalogue(S("Test"), dir.File(S("empty.json"))).ItemNames().isEmpty());

    // One fault rejects the whole file, even after a good item, as in unnamed.json, trailing.json
    // and comma.json. The stray \x is no JSON escape, a raw line break may not stand inside a
    // string, and \xc3 starts a two-byte UTF-8 character that never ends.
    const struct {
        const char* Name;
        const char* Text;
    } bad[] = {
        {"list.json", "[\"a\"]"},
        {"number.json", "{\"mlX\": 5}"},
        {"broken.json", "{\"mlX\": "},
        {"unnamed.json", "{\"mlX\": \"x\", \"\": \"Eroare\"}"},
        {"nested.json", "{\"mlX\": {\"a\": \"b\"}}"},
        {"trailing.json", "{\"mlX\": \"x\"} x"},
        {"comma.json", "{\"mlX\": \"x\",}"},
        {"colon.json", "{\"mlX\" \"x\"}"},
        {"open.json", "{\"mlX\": \"x"},
        {"escape.json", "{\"mlX\": \"a\\x\"}"},
        {"linebreak.json", "{\"mlX\": \"a\nb\"}"},
        {"badutf8.json", "{\"mlX\": \"\xc3\"}"},
    };
    for (const auto& b : bad) {
        dir.Write(S(b.Name), b.Text);
        // The constructor itself must throw: although items are made later, the file is checked
        // completely when it is loaded.
        EXPECT_THROW(TmlCatalogue(S("Bad"), dir.File(S(b.Name))), Exception) << b.Name;
    }
    EXPECT_THROW(TmlCatalogue(S("Bad"), dir.File(S("missing.json"))), Exception);
}

// A catalogue read at start costs no components until something reads it;
// whichever call comes first finds every item, in the file's order.
TEST(MessageCatalogueTest, ItemsAreMadeWhenFirstAskedFor)
{
    TempExeFolder dir;
    dir.Write(S("c.json"), "{\"mlB\": \"b\", \"mlA\": \"a\\r\\n\"}");
    // Each function is a different way to touch a catalogue first. All take it as const, so making
    // the items has to work behind a const interface.
    const std::function<QString(const TmlCatalogue&)> firsts[] = {
        [](const TmlCatalogue& c) { return c.Text(S("MLA")); },
        [](const TmlCatalogue& c) { return c.Item(S("mlB"))->Text(); },
        [](const TmlCatalogue& c) { return c.ItemNames().join(QLatin1Char(',')); },
        [](const TmlCatalogue& c) { return c.Items().constLast()->objectName(); },
    };
    const QStringList answers = {S("a"), S("b"), S("mlB,mlA"), S("mlA")};
    for (size_t i = 0; i < std::size(firsts); ++i) {
        // A fresh catalogue in each round makes the function under test really the first call on
        // it.
        const TmlCatalogue catalogue(S("Test"), dir.File(S("c.json")));
        EXPECT_TRUE(catalogue.children().isEmpty());
        EXPECT_EQ(firsts[i](catalogue), answers[qsizetype(i)]) << i;
        const QList<TmlText*> items = catalogue.Items();
        ASSERT_EQ(items.size(), 2) << i;
        // Still two children after the first call and Items(): the items are made once, not again
        // on each access.
        EXPECT_EQ(catalogue.children().size(), 2) << i;
        EXPECT_EQ(items[0]->objectName(), S("mlB"));
        EXPECT_EQ(items[1]->Text(), S("a"));
    }
}

TEST(MessageCatalogueTest, FormatFillsPlaceholdersInTurn)
{
    struct Case { const char* text; std::initializer_list<QString> args; const char* expected; };
    // %% yields one percent sign and uses up no argument, so in "100%% din %s" the x goes to %s.
    // Surplus arguments are ignored, and a lone % stays as it is.
    const Case cases[] = {
        {"Nu gasesc %s", {S("a.txt")}, "Nu gasesc a.txt"},
        {"%s luata de %s.# Preiei tu?", {S("T1"), S("ion")}, "T1 luata de ion.# Preiei tu?"},
        {"100%% din %s", {S("x")}, "100% din x"},
        {"%s si %s", {S("unu")}, "unu si %s"},   // a missing argument leaves the placeholder
        {"%S", {S("mare")}, "mare"},
        {"fara", {S("x")}, "fara"},
        {"%", {}, "%"},
        {"%s", {S("%s")}, "%s"},                   // arguments are not scanned again
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatText(S(c.text), c.args), S(c.expected)) << c.text;
}
