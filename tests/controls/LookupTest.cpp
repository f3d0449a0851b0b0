// The lookup button over a memory table of partners: the text it shows,
// the choice written back, refusals, cancels, keys and 64-bit codes.
#include "ControlsTestSupport.h"
#include "support/ImageDiff.h"
#include "support/TestSupport.h"
#include "data/ErpTestSupport.h"
#include "framework/controls/TavrDBLookup.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrDBDataModule.h"
#include "framework/data/TavrDBEventPS.h"
#include "framework/data/TavrDBGlobal.h"
#include "framework/forms/TavrForms.h"
#include "framework/core/TavrColors.h"
#include "framework/look/LookState.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrDesign.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/TavrTheme.h"
#include "framework/look/TavrThemeApply.h"
#include "look/LookTestSupport.h"
#include "platform/Exceptions.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <functional>

namespace {

class LookupTest : public RecorderTest {
protected:
    LookupTest()
    {
        Partners.FieldDefs().Add(QStringLiteral("COD"), ftLargeint);
        Partners.FieldDefs().Add(QStringLiteral("NUME"), ftString, 30);
        Partners.FieldDefs().Add(QStringLiteral("ORAS"), ftString, 30);
        Partners.Open();
        Partners.AppendRecord({qint64(7), QStringLiteral("Alfa"), QStringLiteral("Cluj")});
        Partners.AppendRecord({qint64(8), QStringLiteral("Beta"), QStringLiteral("Arad")});
        Partners.AppendRecord({qint64(5000000000LL), QStringLiteral("Gama"), QStringLiteral("Iasi")});
        PartnerSource.SetDataSet(&Partners);
        Doc.FieldDefs().Add(QStringLiteral("CODPART"), ftLargeint);
        Doc.Open();
        Doc.AppendRecord({qint64(7)});
        DocSource.SetDataSet(&Doc);
        Lookup.setObjectName(QStringLiteral("LkPartener"));
        Lookup.SetCaption(QStringLiteral("&Partener"));
        Lookup.SetLookupSource(&PartnerSource);
        Lookup.SetLookupField(QStringLiteral("cod"));
        Lookup.SetLookupDisplay(QStringLiteral(" nume;oras "));
        Lookup.SetDataSource(&DocSource);
        Lookup.SetDataField(QStringLiteral("CODPART"));
        Lookup.OnChange = [this](QObject*) { Events << QStringLiteral("change"); };
        Lookup.OnComeback = [this](QObject*) { Events << QStringLiteral("comeback"); };
    }
    // The search answers Result after moving the list to Code.
    void Answer(int Result, qint64 Code)
    {
        ControlsState.ShowLookupSearch = [this, Result, Code](QWidget*, TDataSource*, QChar key, qint64) {
            Keys << key;
            Partners.Locate(QStringLiteral("COD"), Code);
            return Result;
        };
    }
    qint64 Stored() { return Doc.FieldByName(QStringLiteral("CODPART"))->AsLargeInt(); }

    TMemTable Partners, Doc;
    TDataSource PartnerSource, DocSource{&Form};
    TTavrDBLookup Lookup{&Form};
    QStringList Events;
    QList<QChar> Keys;
};

TEST_F(LookupTest, TheTextOfTheCode)
{
    EXPECT_EQ(Lookup.LookupDisplay(), QStringLiteral("NUME;ORAS"));
    EXPECT_EQ(Lookup.Text(), QStringLiteral("Alfa;Cluj"));
    Lookup.Separator = QStringLiteral("#");
    Lookup.SetKeyValue(8);
    EXPECT_EQ(Lookup.Text(), QStringLiteral("Beta\nArad"));
    Lookup.SetKeyValue(123);
    EXPECT_EQ(Lookup.Text(), QStringLiteral("Cod inexistent: 123"));
    Lookup.SetKeyValue(0);
    EXPECT_EQ(Lookup.Text(), QStringLiteral("?"));
}

// Forms are built in code, so no stored form leaves a lookup with fewer
// options: each starts with all six.
TEST_F(LookupTest, ANewLookupShowsAllSixOptions)
{
    TTavrDBLookup fresh(&Form);
    EXPECT_EQ(fresh.LookupShowOptions(),
              lsoShowCaption | lsoShowText | lsoUsePicture | lsoTextOnButton | lsoTextRight | lsoDark);
}

TEST_F(LookupTest, AChoiceIsWrittenBackAsA64BitCode)
{
    Answer(mrOk, 5000000000LL);
    Lookup.Search();
    EXPECT_EQ(Stored(), 5000000000LL);
    EXPECT_EQ(Lookup.Text(), QStringLiteral("Gama;Iasi"));
    EXPECT_EQ(Events, (QStringList{"change", "comeback"}));
    EXPECT_EQ(Lookup.OldCode, 7);
}

// Each write of the code tells the event proxy that the field changed, so
// the handlers of the list behind the form hear it.
TEST_F(LookupTest, TheEventProxyHearsEachWriteOfTheCode)
{
    TTavrDBEventProxy proxy;
    TTavrDBEventStub stub;
    proxy.SetStub(&stub);
    QStringList heard;
    stub.OnFieldChanged = [&](QObject* sender, TField* field) {
        heard << sender->objectName() + QLatin1Char('.') + field->FieldName() + QLatin1Char('=') + field->AsString();
    };
    Lookup.SetEventProxy(&proxy);
    Answer(mrOk, 8);
    Lookup.Search();
    EXPECT_EQ(heard, QStringList{"LkPartener.CODPART=8"});
    Answer(mrCancel, 7);
    Lookup.Search();
    EXPECT_EQ(heard.size(), 1) << "a cancelled search writes nothing";
}

// Codes are 64-bit (a mend: the lookup would raise a range error beyond 32
// bits even for a large-integer field): a large-integer field takes the
// whole code, an integer field refuses it with its range and keeps its value.
TEST_F(LookupTest, AnIntegerFieldRefusesACodeBeyondItsRange)
{
    TMemTable doc;
    doc.FieldDefs().Add(QStringLiteral("CODPART"), ftInteger);
    doc.Open();
    doc.AppendRecord({7});
    TDataSource source{&Form};
    source.SetDataSet(&doc);
    TTavrDBLookup lookup(&Form);
    lookup.SetLookupSource(&PartnerSource);
    lookup.SetLookupField(QStringLiteral("COD"));
    lookup.SetDataSource(&source);
    lookup.SetDataField(QStringLiteral("CODPART"));
    Answer(mrOk, 5000000000LL);
    EXPECT_THROW(lookup.Search(), EConvertError);
    EXPECT_EQ(doc.FieldByName(QStringLiteral("CODPART"))->AsLargeInt(), 7);
    Answer(mrOk, 8);
    lookup.Search();
    EXPECT_EQ(doc.FieldByName(QStringLiteral("CODPART"))->AsLargeInt(), 8);
}

// A designed lookup over a custom list (code, "COD", then "CUSTM_" fields)
// compares the chosen row by the "CUSTM_" fields of its display names: a
// row whose text changed during the search counts as a new choice.
TEST_F(LookupTest, ADesignedLookupOverACustomListComparesItsCustomFields)
{
    TMemTable custom;
    custom.FieldDefs().Add(QStringLiteral("CODPART"), ftLargeint);
    custom.FieldDefs().Add(QStringLiteral("COD"), ftString, 10);
    custom.FieldDefs().Add(QStringLiteral("CUSTM_NUME"), ftString, 30);
    custom.Open();
    custom.AppendRecord({qint64(7), QStringLiteral("P7"), QStringLiteral("Alfa")});
    TDataSource customSource;
    customSource.SetDataSet(&custom);
    Lookup.SetLookupSource(&customSource);
    Lookup.SetLookupField(QStringLiteral("CODPART"));
    Lookup.SetLookupDisplay(QStringLiteral("NUME"));
    // The user renames the partner in the list and picks it again.
    int renames = 0;
    ControlsState.ShowLookupSearch = [&](QWidget*, TDataSource*, QChar, qint64) {
        custom.Edit();
        custom.FieldByName(QStringLiteral("CUSTM_NUME"))->SetAsString(QStringLiteral("Alfa %1").arg(++renames));
        custom.Post();
        return int(mrOk);
    };
    Lookup.Search();
    EXPECT_EQ(Events, QStringList{"comeback"}) << "a lookup of the program's own";
    Events.clear();
    Lookup.setProperty(TTavrForm::DesignCustomProperty, QStringLiteral("New"));
    Lookup.Search();
    EXPECT_EQ(Events, (QStringList{"change", "comeback"}));
    Lookup.SetLookupSource(&PartnerSource);
}

// The row already chosen changes nothing, yet the record is still written:
// a code set while editing and not yet written reaches the field.
TEST_F(LookupTest, TheSameRowChangesNothingButStillWritesTheRecordAndComesBack)
{
    Answer(mrOk, 7);
    Lookup.Search();
    EXPECT_EQ(Stored(), 7);
    EXPECT_EQ(Events, QStringList{"comeback"});

    Events.clear();
    Doc.Edit();
    Lookup.SetKeyValue(8);
    ASSERT_EQ(Stored(), 7) << "the code waits for the next write";
    Answer(mrOk, 8);
    Lookup.Search();
    EXPECT_EQ(Stored(), 8);
    EXPECT_EQ(Events, QStringList{"comeback"}) << "no change: the row is the current code";
}

TEST_F(LookupTest, ARefusedRowKeepsTheOldCodeButStillWritesAndComesBack)
{
    Answer(mrOk, 8);
    Lookup.OnValidate = [](QObject*, bool& canPost) { canPost = false; };
    Lookup.Search();
    EXPECT_EQ(Stored(), 7);
    EXPECT_EQ(Lookup.KeyValue(), 7);
    EXPECT_EQ(Events, QStringList{"comeback"});
}

TEST_F(LookupTest, APreparedViewMayStartTheSearchOverAnotherListWithAnotherKey)
{
    TMemTable others;
    others.FieldDefs().Add(QStringLiteral("COD"), ftLargeint);
    others.FieldDefs().Add(QStringLiteral("NUME"), ftString, 30);
    others.Open();
    others.AppendRecord({qint64(42), QStringLiteral("Delta")});
    TDataSource otherSource;
    otherSource.SetDataSet(&others);
    TDataSource* searched = nullptr;
    ControlsState.ShowLookupSearch = [&](QWidget*, TDataSource* source, QChar key, qint64) {
        searched = source;
        Keys << key;
        return int(mrOk);
    };
    Lookup.OnPrepareView = [&](QChar& key, TDataSource*& source) {
        key = QLatin1Char('D');
        source = &otherSource;
    };
    Lookup.Search();
    EXPECT_EQ(searched, &otherSource);
    EXPECT_EQ(Keys, QList<QChar>{QLatin1Char('D')});
    EXPECT_EQ(Stored(), 42);
}

TEST_F(LookupTest, ACancelledSearchKeepsTheOldCode)
{
    Answer(mrCancel, 8);
    Lookup.Search();
    EXPECT_EQ(Lookup.KeyValue(), 7);
    EXPECT_EQ(Stored(), 7);
    EXPECT_EQ(Lookup.ViewResult, mrCancel);
    EXPECT_TRUE(Events.isEmpty());
}

TEST_F(LookupTest, ALetterOpensTheSearchWithItCtrlLetterDoesNot)
{
    Answer(mrCancel, 7);
    Input::Key(&Lookup, Qt::Key_P, {}, QStringLiteral("p"));
    Input::Key(&Lookup, Qt::Key_P, Qt::ControlModifier);
    Input::Key(&Lookup, Qt::Key_Return);
    EXPECT_EQ(Keys, (QList<QChar>{QLatin1Char('P'), QChar(13)}));
}

TEST_F(LookupTest, OnlyTheRoundedEndsAreOutsideTheButton)
{
    Lookup.setGeometry(0, 0, 200, 60);
    const auto over = [this](int x, int y) { return Lookup.IsMouseOver(Lookup.mapToGlobal(QPoint(x, y))); };
    EXPECT_FALSE(over(1, 1));
    EXPECT_TRUE(over(5, 30));
    EXPECT_TRUE(over(100, 1));
    EXPECT_FALSE(over(198, 1));
}

// Read, a lookup stands on the colour of the panel or form it is on (on
// anything else it keeps its own), its pressed colour is a darker shade of
// that; a change of the parent's colour darkens the pressed colour anew.
TEST_F(LookupTest, LoadedTakesThePanelsOrFormsColourAndADarkerPressedColour)
{
    const TColor panelColour = 0x00336699, formColour = 0x0088AACC, own = 0x00406080;
    TPanel panel;
    TTavrForm form;
    QWidget window;
    QWidget plain(&window);
    const struct {
        const char* what;
        QWidget* parent;
        std::function<void()> colour; // set after the button was put there
        TColor back;
    } cases[] = {
        {"panel", &panel, [&] { panel.SetColor(panelColour); }, panelColour},
        {"form", &form, [&] { form.SetColor(formColour); }, formColour},
        {"plain widget", &plain, [] {}, own},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTavrDBLookup lookup(c.parent);
        lookup.SetColor(own);
        c.colour();
        lookup.Loaded();
        EXPECT_EQ(lookup.BackColor, c.back);
        EXPECT_EQ(lookup.LightColor, DarkenColor(c.back, 20));
    }

    TTavrDBLookup onWindow(&window);
    onWindow.Loaded();
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0x11, 0x22, 0x33));
    window.setPalette(palette);
    EXPECT_EQ(onWindow.BackColor, FromQColor(QColor(0x11, 0x22, 0x33)));
    EXPECT_EQ(onWindow.LightColor, DarkenColor(onWindow.BackColor, 20));
}

// A module that notes the records it is asked to show.
class TShowModule : public TTavrDBModule {
public:
    using TTavrDBModule::TTavrDBModule;
    void ShowRecord(qint64 Cod, const QString& FldName) override
    {
        Shown << QStringLiteral("%1 %2 %3").arg(objectName()).arg(Cod).arg(FldName);
    }
    QStringList Shown;
};

TEST_F(LookupTest, TheRightClickShowsTheRecordInTheModuleOfTheList)
{
    TShowModule listModule, objects, docs;
    listModule.setObjectName(QStringLiteral("list"));
    objects.setObjectName(QStringLiteral("objects"));
    docs.setObjectName(QStringLiteral("docs"));
    TStateGuard data{DataState};
    DataState.ObjectModule = &objects;
    bool connection = true;
    ControlsState.LookupViewInfo = [&](TDataSource*, TControlsState::TLookupView& View) {
        View.Module = &listModule;
        return connection;
    };
    const auto rightClick = [this] { Input::Click(&Lookup, Qt::RightButton); };
    rightClick();
    EXPECT_EQ(listModule.Shown, QStringList{"list 7 COD"});
    // Nothing for the button of Tag 999, for code 0, without the text shown
    // or when the list is no data connection.
    Lookup.Tag = 999;
    rightClick();
    Lookup.Tag = 0;
    Lookup.SetKeyValue(0);
    rightClick();
    Lookup.SetKeyValue(7);
    Lookup.SetLookupShowOptions(lsoShowCaption);
    rightClick();
    Lookup.SetLookupShowOptions(63);
    connection = false;
    rightClick();
    EXPECT_EQ(listModule.Shown.size(), 1);
    // An object code of a module's dataset goes to the object module.
    connection = true;
    Doc.setParent(&docs);
    Lookup.SetDataField(QStringLiteral("CodObiect"));
    Lookup.SetKeyValue(12);
    rightClick();
    EXPECT_EQ(objects.Shown, QStringList{"objects 12 CodObiect"});
    Doc.setParent(nullptr);
}

// The lookup over a list whose texts the server decodes (the fixture's
// decode function reads the table by the code, passed as a parameter).
class LookupDecodeTest : public ErpTest {
protected:
    void SetUp() override
    {
        ErpTest::SetUp();
        if (IsSkipped())
            return;
        OpenCompany();
        Persons.FieldDefs().Add(QStringLiteral("CODPERS"), ftInteger);
        Persons.FieldDefs().Add(QStringLiteral("NUME"), ftString, 40);
        Persons.Open();
        Source.SetDataSet(&Persons);
        ControlsState.LookupViewInfo = [this](TDataSource*, TControlsState::TLookupView& View) {
            View.DecodeFromServer = FromServer;
            View.DecodeTable = QStringLiteral("zqtest_pers");
            return true;
        };
        Lookup.SetLookupField(QStringLiteral("codpers"));
        Lookup.SetLookupDisplay(QStringLiteral("nume;prenume"));
        Lookup.SetLookupSource(&Source);
    }

    TStateGuard Controls{ControlsState};
    bool FromServer = true;
    TMemTable Persons;
    TDataSource Source;
    TTavrDBLookup Lookup;
};

TEST_F(LookupDecodeTest, TheServerDecodesTheTextOfTheCode)
{
    struct {
        bool Active, FromServer;
        qint64 Code;
        const char* Separator;
        const char* Text;
    } const cases[] = {
        {true, true, 1, ";", "Popescu;Ion"},
        {true, true, 1, "#", "Popescu\rIon"},       // the server breaks the line
        {true, true, 99, ";", ""},                  // no such person: nothing
        {false, false, 2, ";", "Depozit 10;Ana"},   // a closed list still has its decode table
        {true, false, 2, ";", "Cod inexistent: 2"}, // an open list decoded locally
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        FromServer = c.FromServer;
        Lookup.Separator = QString::fromLatin1(c.Separator);
        if (c.Active)
            Persons.Open();
        else
            Persons.Close();
        Lookup.SetKeyValue(c.Code);
        EXPECT_EQ(Lookup.Text(), QString::fromLatin1(c.Text));
    }
}

// The looked-up text right of the caption stands in a column of
// TextToRightWidth at the right end, level with the caption in the middle
// of the button, never closer to the left than the caption's plain width
// and 18; on the button and below the caption it keeps its own places; in
// each theme it reads on the face. Each row: the text's (or, with no text,
// the caption's) place, as left, top, width, height; an empty place means
// nothing is drawn.
TEST(LookupDrawing, TheTextRightStandsInItsColumnBesideTheCaptionInEachTheme)
{
    TStateGuard state{LookState, ControlsState, CoreState};
    TempExeFolder exe;
    ImageSource = std::make_unique<TTavrImageSource>();
    CreateDesignObjs();
    const QString longCaption = QStringLiteral("Partenerul principal al firmei-mama");
    const int W = 300, H = 41, right = 120;
    const auto plainWidth = [&](const TTavrDBLookup& l, const QString& caption) {
        QFont f = l.font();
        f.setBold(false);
        // As drawn: "&P" shows "P", "&&" shows one "&".
        return QFontMetrics(f).size(Qt::TextShowMnemonic | Qt::TextSingleLine, caption).width();
    };
    const int beside = W - right, middle = H / 2 - 6;
    struct Row {
        const char* what;
        int options;
        QString caption, text;
        int right;
        QRect place; // left from the caption's plain width + 18 when left is -1
        bool captionOnly;
    } const rows[] = {
        {"beside the caption", lsoShowCaption | lsoShowText | lsoTextRight, QStringLiteral("&Partener"),
         QStringLiteral("Alfa SRL"), right, QRect(beside, middle, right - 5, 15), false},
        {"a long caption pushes the column right", lsoShowCaption | lsoShowText | lsoTextRight, longCaption,
         QStringLiteral("Alfa SRL"), right, QRect(-1, middle, right - 5, 15), false},
        // "&&" shows an "&", as wide as the letters beside it: measured
        // as nothing, the column stood over the caption's end.
        {"a caption's \"&&\" is measured as the \"&\" it shows", lsoShowCaption | lsoShowText | lsoTextRight,
         QStringLiteral("Furnizor && client al firmei-mama"), QStringLiteral("Alfa SRL"), right,
         QRect(-1, middle, right - 5, 15), false},
        {"without a text the caption stands in the middle", lsoShowCaption | lsoShowText | lsoTextRight,
         QStringLiteral("&Partener"), QString(), right, QRect(9, H / 2 - 7, W - 9, 14), true},
        {"without a caption the text keeps its column", lsoShowText | lsoTextRight, QString(),
         QStringLiteral("Alfa SRL"), right, QRect(beside, middle, right - 5, 15), false},
        {"a column of no width shows no text", lsoShowCaption | lsoShowText | lsoTextRight,
         QStringLiteral("&Partener"), QStringLiteral("Alfa SRL"), 0, QRect(), false},
        {"on the button the column is not used",
         lsoShowCaption | lsoShowText | lsoTextOnButton | lsoTextRight, QStringLiteral("&Partener"),
         QStringLiteral("Alfa SRL"), right, QRect(9, H / 2 + 2, W - 9, 15), false},
        {"without the column the text goes below the caption", lsoShowCaption | lsoShowText,
         QStringLiteral("&Partener"), QStringLiteral("Alfa SRL"), right, QRect(9, H - 16 + 4, W - 9, 14), false},
    };
    const TTavrThemeMode modes[] = {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark};
    QImage sheet(3 * (W + 10) + 10, int(std::size(rows)) * (H + 10) + 10, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    for (int m = 0; m < 3; ++m) {
        TThemeModeScope theme(modes[m]);
        SCOPED_TRACE(ThemeModeName(modes[m]).toStdString());
        // On a panel of the data edit forms' colour, read as a stored form
        // is, themed as a form's panel is.
        TPanel sheetParent;
        sheetParent.SetColor(0x00F0E0D0);
        ThemeApplyTo(&sheetParent, false);
        int row = 0;
        for (const Row& r : rows) {
            SCOPED_TRACE(r.what);
            TTavrDBLookup lookup(&sheetParent);
            lookup.setGeometry(0, 0, W, H);
            lookup.Loaded();
            lookup.SetLookupShowOptions(r.options);
            lookup.SetTextToRightWidth(r.right);
            lookup.SetCaption(r.captionOnly ? QString() : r.caption);
            lookup.SetText(r.captionOnly ? r.text : QString());
            const QImage without = lookup.grab().toImage();
            if (r.captionOnly)
                lookup.SetCaption(r.caption);
            else
                lookup.SetText(r.text);
            const QImage with = lookup.grab().toImage();
            p.fillRect(10 + m * (W + 10) - 5, 10 + row * (H + 10) - 5, W + 10, H + 10,
                       ToQColor(sheetParent.Color()));
            p.drawImage(10 + m * (W + 10), 10 + row++ * (H + 10), with);
            QRect place = r.place;
            if (place.left() == -1) {
                const int left = plainWidth(lookup, r.caption) + 18;
                ASSERT_GT(left, beside) << "the caption is long enough to push the column";
                place.moveLeft(left);
            }
            const QRect ink = DifferingBox(with, without);
            if (place.isEmpty()) {
                EXPECT_TRUE(ink.isEmpty()) << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                           << ink.height();
                continue;
            }
            if (ink.isEmpty()) {
                ADD_FAILURE() << "nothing drawn";
                continue;
            }
            EXPECT_TRUE(place.contains(ink)) << "drawn at " << ink.x() << "," << ink.y() << " " << ink.width()
                                             << "x" << ink.height();
            // Left-aligned: the first letter starts at the left of its place.
            EXPECT_LE(ink.left() - place.left(), 3);
            EXPECT_GE(InkContrast(with, ink), 3.0) << "it reads on the face";
        }
    }
    p.end();
    ASSERT_TRUE(sheet.save(ArtifactFile(QStringLiteral("lookup_textright.png"))));
}

} // namespace
