// Translation of a form and its components at the first show, through the
// per-form translation file of the current language; the framework's own
// language leaves every text as it is.
#include "FormsTestSupport.h"

#include "framework/controls/TavrActiveCombo.h"
#include "framework/controls/TavrCheckBox.h"
#include "framework/controls/TavrDBActiveCombo.h"
#include "framework/controls/TavrRadioGroup.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/forms/TavrFormTranslation.h"
#include "framework/forms/TavrTitleForm.h"
#include "framework/forms/TavrWindows.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrTitle.h"
#include "framework/translation/TavrLanguage.h"
#include "framework/translation/TavrPersistenceTrad.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

// A grid as the translation sees it: columns with titles, title buttons and
// pick lists.
class TTestGrid : public QWidget, public ITavrTranslatableGrid {
    Q_OBJECT
public:
    // One column as plain data. The setters write back into it, so a test reads the translated
    // texts straight from Columns. Button tells whether the title holds a button, and the pick
    // list is one string with its entries parted by line breaks.
    struct TColumnCase {
        QString Field, Title, ButtonCaption, ButtonHint, PickList;
        bool Button = false;
    };
    using QWidget::QWidget;
    QList<TColumnCase> Columns;
    // The other methods index Columns without a check, so callers must stay below this count.
    int TranslationColumnCount() const override { return int(Columns.size()); }
    QString ColumnFieldName(int i) const override { return Columns[i].Field; }
    QString ColumnTitle(int i) const override { return Columns[i].Title; }
    void SetColumnTitle(int i, const QString& t) override { Columns[i].Title = t; }
    bool TitleControlActive(int i) const override { return Columns[i].Button; }
    QString TitleControlCaption(int i) const override { return Columns[i].ButtonCaption; }
    void SetTitleControlCaption(int i, const QString& t) override { Columns[i].ButtonCaption = t; }
    QString TitleControlHint(int i) const override { return Columns[i].ButtonHint; }
    void SetTitleControlHint(int i, const QString& t) override { Columns[i].ButtonHint = t; }
    QString ColumnPickList(int i) const override { return Columns[i].PickList; }
    void SetColumnPickList(int i, const QString& t) override { Columns[i].PickList = t; }
};

namespace {
// Gives every test its own folder of translation files and guards the states that hold the
// language, the switch and the open store. A test first writes a store, then sets CurrentLanguage
// and TranslationOn, then builds a form with its original texts and shows it. The first show does
// the translating, so whatever is set after it has no effect on that pass.
struct TranslationTest : ::testing::Test {
    TStateGuard state{CoreState, FormsState, LookState, TranslationState};
    TempExeFolder exe;

    // Through the store's writer, as the translation editors write.
    void WriteStore(const QString& lang, const QString& form, const QList<std::tuple<QString, int, QString>>& rows)
    {
        // A store is found by language and form name, as in Multilang/EN/FrmT.FDS. Each row has a
        // key, a property number and a text; in these tests 1 is a caption, 2 a hint and 3 a list
        // or an edit text.
        TTavrXMLControlWriterT writer;
        writer.SetFileName(
            exe.File(QStringLiteral("Multilang/") + lang + QLatin1Char('/') + form + QStringLiteral(".FDS")));
        for (const auto& [key, prop, text] : rows)
            writer.WriteProperty(key, prop, text);
        // Finishes the writing here, since the form shown next reads the same file.
        writer.Flush();
    }
};

// The form is the first member because the initialisers of the others take its address as parent.
// It also owns them and deletes them with itself, so the raw pointers need no clean-up.
struct TTestForm {
    TTavrTitleForm form;
    QLabel* label = new QLabel(QStringLiteral("Nume"), &form);
    QPushButton* button = new QPushButton(QStringLiteral("Salveaza"), &form);
    QCheckBox* check = new QCheckBox(QStringLiteral("Activ"), &form);
    QComboBox* combo = new QComboBox(&form);
    QComboBox* records = new QComboBox(&form);
    TPanel* panel = new TPanel(&form);
    TTavrTitleBar* second = new TTavrTitleBar(&form);
    TTestForm()
    {
        // The object name has two uses: it names the translation file, and it is the key of the
        // form's own caption.
        form.setObjectName(QStringLiteral("FrmT"));
        form.SetCaption(QStringLiteral("Clienti"));
        label->setObjectName(QStringLiteral("LNume"));
        button->setObjectName(QStringLiteral("BOk"));
        button->setToolTip(QStringLiteral("Salveaza datele"));
        check->setObjectName(QStringLiteral("CActiv"));
        combo->setObjectName(QStringLiteral("CTip"));
        combo->addItems({QStringLiteral("Da"), QStringLiteral("Nu")});
        combo->setEditable(true);
        records->setObjectName(QStringLiteral("CRec"));
        // The first item marks a list of record values, which are data and must not be replaced by
        // a translated list.
        records->addItems({QStringLiteral("[SHOWRECORD]"), QStringLiteral("12")});
        records->setEditable(true);
        panel->setObjectName(QStringLiteral("PSus"));
        panel->SetCaption(QStringLiteral("Sus"));
        second->setObjectName(QStringLiteral("Bara2"));
        // A text different from the form's, so that the bar taking over the form's caption can be
        // seen.
        second->SetCaption(QStringLiteral("Alta"));
    }
};

// The key lnume is in small letters while the label is LNume, so the lookup must ignore case. The
// text X for CRec.PickList must not appear anywhere, because that combo lists records; its edit
// text has a row of its own under CRec.
const QList<std::tuple<QString, int, QString>> kEnglish = {
    {QStringLiteral("FrmT"), 1, QStringLiteral("Customers")},
    {QStringLiteral("lnume"), 1, QStringLiteral("Name")},
    {QStringLiteral("BOk"), 1, QStringLiteral("Save")},
    {QStringLiteral("BOk"), 2, QStringLiteral("Save the data")},
    {QStringLiteral("CActiv"), 1, QStringLiteral("Active")},
    {QStringLiteral("CTip.PickList"), 3, QStringLiteral("Yes\nNo")},
    {QStringLiteral("CRec.PickList"), 3, QStringLiteral("X")},
    {QStringLiteral("CRec"), 3, QStringLiteral("Record")},
    {QStringLiteral("PSus"), 1, QStringLiteral("Top")},
};
} // namespace

TEST_F(TranslationTest, TheFirstShowTranslatesTheFormAndItsComponents)
{
    WriteStore(QStringLiteral("EN"), QStringLiteral("FrmT"), kEnglish);
    CurrentLanguage = QStringLiteral("EN");
    TranslationOn = true;
    TTestForm t;
    // Set after the items, so the edit shows a word of its own and not one of the record values.
    t.records->setEditText(QStringLiteral("Inregistrare"));
    ShowAndWait(&t.form);
    EXPECT_EQ(t.form.Caption(), QStringLiteral("Customers"));
    EXPECT_EQ(t.form.TitleBar()->Caption(), QStringLiteral("Customers"));
    EXPECT_EQ(t.second->Caption(), QStringLiteral("Customers")); // a second bar takes the form's caption
    EXPECT_EQ(t.label->text(), QStringLiteral("Name"));
    EXPECT_EQ(t.button->text(), QStringLiteral("Save"));
    EXPECT_EQ(t.button->toolTip(), QStringLiteral("Save the data"));
    EXPECT_EQ(t.check->text(), QStringLiteral("Active"));
    EXPECT_EQ(t.combo->itemText(0), QStringLiteral("Yes"));
    EXPECT_EQ(t.combo->itemText(1), QStringLiteral("No"));
    // The one-entry list X was not taken, yet the edit text of the same combo was translated.
    EXPECT_EQ(t.records->count(), 2); // record values are not words
    EXPECT_EQ(t.records->currentText(), QStringLiteral("Record"));
    EXPECT_EQ(t.panel->Caption(), QStringLiteral("Top"));
    EXPECT_EQ(TranslationState.StoreReader, nullptr); // released after the pass

    // A second show translates nothing again.
    t.label->setText(QStringLiteral("Nume"));
    t.form.hide();
    ShowAndWait(&t.form);
    EXPECT_EQ(t.label->text(), QStringLiteral("Nume"));
    // An explicit request runs the pass again although the form has been shown before.
    t.form.Retranslate();
    EXPECT_EQ(t.label->text(), QStringLiteral("Name"));
}

TEST_F(TranslationTest, RomanianOrASwitchedOffTranslationChangesNothing)
{
    // The Romanian store gets the English texts on purpose: had it been read, the captions would
    // change.
    WriteStore(QStringLiteral("RO"), QStringLiteral("FrmT"), kEnglish);
    WriteStore(QStringLiteral("EN"), QStringLiteral("FrmT"), kEnglish);
    // The two conditions are tried apart and together; English with the switch on is the one pair
    // left out, as that one translates.
    const struct {
        const char* lang;
        bool on;
    } cases[] = {{"RO", true}, {"RO", false}, {"EN", false}};
    for (const auto& c : cases) {
        CurrentLanguage = QString::fromLatin1(c.lang);
        TranslationOn = c.on;
        TTestForm t;
        ShowAndWait(&t.form);
        EXPECT_EQ(t.form.Caption(), QStringLiteral("Clienti")) << c.lang << c.on;
        EXPECT_EQ(t.label->text(), QStringLiteral("Nume")) << c.lang << c.on;
        EXPECT_EQ(t.combo->itemText(0), QStringLiteral("Da")) << c.lang << c.on;
    }
}

TEST_F(TranslationTest, AMissingOrDamagedStoreLeavesTheTexts)
{
    CurrentLanguage = QStringLiteral("EN");
    TranslationOn = true;
    {
        // First there is no store at all. The block ends this form before the damaged file is
        // written for the second one.
        TTestForm t;
        ShowAndWait(&t.form);
        EXPECT_EQ(t.label->text(), QStringLiteral("Nume"));
    }
    // The file can be opened but does not hold a table, which must count as no translation and not
    // stop the form from showing.
    exe.Write(QStringLiteral("Multilang/EN/FrmT.FDS"), "ZQMEMTAB garbage that is not a table");
    TTestForm t;
    ShowAndWait(&t.form);
    EXPECT_EQ(t.form.Caption(), QStringLiteral("Clienti"));
    EXPECT_EQ(t.label->text(), QStringLiteral("Nume"));
}

TEST_F(TranslationTest, PickListCodesBecomeCharacters)
{
    // A # with a number stands for the character of that code, 44 being the comma. At most three
    // digits are taken, so #1234 is character 123, the brace, followed by a plain 4. A # without
    // digits is dropped, which makes ##35 a dropped # and then code 35. Line breaks written as
    // such become a single LF, while those given as codes 13 and 10 stay as they are.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Da#44Nu", "Da,Nu"},       {"A#", "A"}, {"X#13#10Y", "X\r\nY"}, {"#1234", "{4"}, {"A#44B#44C", "A,B,C"},
        {"Unu\r\nDoi", "Unu\nDoi"}, {"#a", "a"}, {"##35", "#"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodePickListText(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST_F(TranslationTest, GridTitlesButtonsAndPickListsUnderTheGridsKeys)
{
    // A key is made of the grid's name, the part and the column's field name, so a column keeps
    // its texts when it is moved.
    WriteStore(QStringLiteral("EN"), QStringLiteral("FrmT"),
               {{QStringLiteral("Grid1.Title.DENUMIRE"), 1, QStringLiteral("Name")},
                {QStringLiteral("Grid1.Button.SEL"), 1, QStringLiteral("Pick")},
                {QStringLiteral("Grid1.Button.SEL"), 2, QString()},
                {QStringLiteral("Grid1.PickList.STARE"), 3, QStringLiteral("Open#44new\nClosed")}});
    CurrentLanguage = QStringLiteral("EN");
    TranslationOn = true;
    TTestForm t;
    auto* grid = new TTestGrid(&t.form);
    grid->setObjectName(QStringLiteral("Grid1"));
    // Filled before the show, because the pass asks the grid for its columns at that time.
    grid->Columns = {
        {QStringLiteral("DENUMIRE"), QStringLiteral("Denumire"), {}, {}, {}, false},
        {QStringLiteral("SEL"), QStringLiteral("Alege"), QStringLiteral("Alege"), QStringLiteral("Bifeaza"), {}, true},
        {QStringLiteral("STARE"), QStringLiteral("Stare"), {}, {}, QStringLiteral("Deschis\nInchis"), false},
        {QStringLiteral("COD"), QStringLiteral("Cod"), {}, {}, QStringLiteral("[SHOWRECORD]"), false}};
    ShowAndWait(&t.form);
    EXPECT_EQ(grid->Columns[0].Title, QStringLiteral("Name"));
    // There is no title row for SEL in the store; the text of its button serves as the column's
    // title too.
    EXPECT_EQ(grid->Columns[1].Title, QStringLiteral("Pick"));
    EXPECT_EQ(grid->Columns[1].ButtonCaption, QStringLiteral("Pick"));
    EXPECT_EQ(grid->Columns[1].ButtonHint, QStringLiteral("Bifeaza")); // an empty answer keeps the hint
    // The list is split by line breaks and the codes are decoded inside each entry, so the comma
    // belongs to the first of two entries.
    EXPECT_EQ(grid->Columns[2].PickList, QStringLiteral("Open,new\nClosed"));
    EXPECT_EQ(grid->Columns[3].PickList, QStringLiteral("[SHOWRECORD]"));
}

// The main window is translated as a form: at its first show its caption
// and its controls at any depth take the texts of its own file; a combo
// keeps its choice without reporting a change; the controls a window builds
// later are translated when it hands them over; a window it owns keeps its
// own texts.
TEST_F(TranslationTest, TheMainWindowIsTranslatedAsAFormAtItsFirstShow)
{
    // Only an English store is written. In the Romanian round the same window must come out with
    // the texts it was built with.
    WriteStore(QStringLiteral("EN"), QStringLiteral("FrmMain"),
               {{QStringLiteral("FrmMain"), 1, QStringLiteral("Settings")},
                {QStringLiteral("PSus"), 1, QStringLiteral("Top")},
                {QStringLiteral("LNume"), 1, QStringLiteral("Name")},
                {QStringLiteral("BOk"), 1, QStringLiteral("Save")},
                {QStringLiteral("BOk"), 2, QStringLiteral("Save the data")},
                {QStringLiteral("CTip.PickList"), 3, QStringLiteral("Yes\nNo")},
                {QStringLiteral("Grid1.Title.DENUMIRE"), 1, QStringLiteral("Name")},
                {QStringLiteral("LTarziu"), 1, QStringLiteral("Late")}});
    for (const char* lang : {"EN", "RO"}) {
        SCOPED_TRACE(lang);
        CurrentLanguage = QString::fromLatin1(lang);
        TranslationOn = true;
        const bool en = CurrentLanguage == QLatin1String("EN");
        TTavrMainWnd main;
        main.setObjectName(QStringLiteral("FrmMain"));
        main.setWindowTitle(QStringLiteral("Setari"));
        auto* top = new TPanel(&main);
        top->setObjectName(QStringLiteral("PSus"));
        top->SetCaption(QStringLiteral("Sus"));
        // A panel without a name or a translation, placed between the window and the controls so
        // that the pass has to go deeper.
        auto* inner = new TPanel(top);
        auto* label = new QLabel(QStringLiteral("Nume"), inner);
        label->setObjectName(QStringLiteral("LNume"));
        auto* button = new QPushButton(QStringLiteral("Salveaza"), inner);
        button->setObjectName(QStringLiteral("BOk"));
        button->setToolTip(QStringLiteral("Salveaza datele"));
        auto* combo = new QComboBox(inner);
        combo->setObjectName(QStringLiteral("CTip"));
        combo->addItems({QStringLiteral("Da"), QStringLiteral("Nu")});
        // Chosen before the counter is connected, so this change is not counted and changes must
        // stay at 0 through the translation.
        combo->setCurrentIndex(1);
        int changes = 0;
        QObject::connect(combo, &QComboBox::currentIndexChanged, [&changes] { ++changes; });
        auto* grid = new TTestGrid(inner);
        grid->setObjectName(QStringLiteral("Grid1"));
        grid->Columns = {{QStringLiteral("DENUMIRE"), QStringLiteral("Denumire"), {}, {}, {}, false}};
        // A child of the main window but a form of its own. As a local declared after main it is
        // destroyed first and so leaves main's list of children in time.
        TTavrTitleForm owned(&main);
        owned.setObjectName(QStringLiteral("FrmOwned"));
        auto* ownedLabel = new QLabel(QStringLiteral("Nume"), &owned);
        // Has the same name as the label above, for which the main window's file has a text. A
        // pass that entered the owned form would turn it into Name.
        ownedLabel->setObjectName(QStringLiteral("LNume"));

        ShowAndWait(&main);
        EXPECT_EQ(main.Caption(), en ? QStringLiteral("Settings") : QStringLiteral("Setari"));
        EXPECT_EQ(top->Caption(), en ? QStringLiteral("Top") : QStringLiteral("Sus"));
        EXPECT_EQ(label->text(), en ? QStringLiteral("Name") : QStringLiteral("Nume"));
        EXPECT_EQ(button->text(), en ? QStringLiteral("Save") : QStringLiteral("Salveaza"));
        EXPECT_EQ(button->toolTip(), en ? QStringLiteral("Save the data") : QStringLiteral("Salveaza datele"));
        EXPECT_EQ(combo->itemText(1), en ? QStringLiteral("No") : QStringLiteral("Nu"));
        // The item texts changed but the choice did not: the second item is still chosen, and no
        // change was reported to the program.
        EXPECT_EQ(combo->currentIndex(), 1);
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(grid->Columns[0].Title, en ? QStringLiteral("Name") : QStringLiteral("Denumire"));
        EXPECT_EQ(ownedLabel->text(), QStringLiteral("Nume"));
        EXPECT_EQ(TranslationState.StoreReader, nullptr); // released after the scan

        // Made after the first show, so its text stays as built until the window hands over the
        // panel that holds it.
        auto* late = new QLabel(QStringLiteral("Tarziu"), inner);
        late->setObjectName(QStringLiteral("LTarziu"));
        main.SolveAdded(inner);
        EXPECT_EQ(late->text(), en ? QStringLiteral("Late") : QStringLiteral("Tarziu"));
    }
}

// A translated list stands for the items one by one: one of another length
// would leave the choice on another item or on none, so the combo keeps its
// own items.
TEST_F(TranslationTest, APickListOfAnotherLengthLeavesTheItems)
{
    // The combo has two items, Da and Nu, with the second one chosen. A list of two is taken and
    // the choice becomes No; lists of one or three entries are refused as a whole, so not even the
    // first item changes.
    const struct {
        const char* list;
        const char* first;
        const char* chosen;
    } cases[] = {{"Yes\nNo", "Yes", "No"}, {"Yes", "Da", "Nu"}, {"Yes\nNo\nMaybe", "Da", "Nu"}};
    CurrentLanguage = QStringLiteral("EN");
    TranslationOn = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // The same key is written again in each round, and the form made after it reads the list
        // of that round.
        WriteStore(QStringLiteral("EN"), QStringLiteral("FrmT"),
                   {{QStringLiteral("CTip.PickList"), 3, QString::fromLatin1(c.list)}});
        TTestForm t;
        // In a combo that cannot be edited the current text is the chosen item's, so it shows the
        // choice and not a typed word.
        t.combo->setEditable(false);
        t.combo->setCurrentIndex(1);
        ShowAndWait(&t.form);
        EXPECT_EQ(t.combo->count(), 2);
        EXPECT_EQ(t.combo->itemText(0), QString::fromLatin1(c.first));
        EXPECT_EQ(t.combo->currentText(), QString::fromLatin1(c.chosen));
    }
}

// A data-aware combo whose items are "code==text" pairs is translated as
// its pairs: the translated pairs replace every item, the list shows their
// texts and the field's code its translated text, in every session that
// reads the stored translation. A list of record values, or a combo whose
// key the store does not know, keeps its items.
TEST_F(TranslationTest, ADataAwareComboTranslatesItsCodeTextPairsAtTheFirstShow)
{
    WriteStore(QStringLiteral("EN"), QStringLiteral("FrmT"),
               {{QStringLiteral("CBPlata.PickList"), 3, QStringLiteral("D==Yes\nN==No")},
                {QStringLiteral("CBSimplu.PickList"), 3, QStringLiteral("Yes\nNo")},
                {QStringLiteral("CBRec.PickList"), 3, QStringLiteral("X")}});
    CurrentLanguage = QStringLiteral("EN");
    TranslationOn = true;
    // One record with the code N feeds the combos bound to the field, so their display text must
    // be that of the second pair.
    TMemTable table;
    table.FieldDefs().Add(QStringLiteral("PLATA"), ftString, 1);
    table.Open();
    table.AppendRecord({QStringLiteral("N")});
    TDataSource source;
    source.SetDataSet(&table);
    // Shown holds the texts the list displays, Orig the full pairs the combo keeps, and Display
    // the text for the current value.
    struct Case {
        const char* Name;
        QStringList Items;
        bool Pairs;
        QStringList Shown, Orig;
        QString Display;
    };
    // For CBPlata the stored pairs replace both items, and N finds No. CBSimplu has plain items,
    // so no pairs are kept and nothing is chosen after its list is replaced. CBNecunoscut is not
    // in the store and finds Nu in its own pairs. CBRec keeps its record list and stays on its
    // first item.
    const Case cases[] = {
        {"CBPlata", {"D==Da", "N==Nu"}, true, {"Yes", "No"}, {"D==Yes", "N==No"}, "No"},
        {"CBSimplu", {"Da", "Nu"}, false, {"Yes", "No"}, {}, ""},
        {"CBNecunoscut", {"D==Da", "N==Nu"}, true, {"Da", "Nu"}, {"D==Da", "N==Nu"}, "Nu"},
        {"CBRec", {"[SHOWRECORD]", "12"}, false, {"[SHOWRECORD]", "12"}, {}, "[SHOWRECORD]"},
    };
    // Two sessions: each form's first show reads the stored translation.
    for (int session = 0; session < 2; ++session)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Name);
            // The form and the combo on it end with each round, before the source and the table
            // that the combo points to.
            TTestForm t;
            auto* combo = new TTavrDBActiveCombo(&t.form);
            combo->setObjectName(QString::fromLatin1(c.Name));
            combo->SetStyle(csDropDownList);
            combo->addItems(c.Items);
            combo->SetTranslateValue(c.Pairs);
            // Only the combos with pairs are bound to the table; for the others the display text
            // comes from the list alone.
            if (c.Pairs) {
                combo->SetDataSource(&source);
                combo->SetDataField(QStringLiteral("PLATA"));
            }
            ShowAndWait(&t.form);
            QStringList shown;
            for (int i = 0; i < combo->count(); ++i)
                shown << combo->itemText(i);
            EXPECT_EQ(shown, c.Shown);
            EXPECT_EQ(combo->OrigItems(), c.Orig);
            EXPECT_EQ(combo->DisplayText(), c.Display);
        }
}

// The framework's own controls at the first show: the check box takes its
// caption (its hint stays), the radio group its items, a tab page its
// caption, and a combo of record values keeps its items but still gets
// its text translated.
TEST_F(TranslationTest, TheFrameworksControlsTakeTheirTextsAtTheFirstShow)
{
    // Some rows are there to be left unused: the hint of CBActiv and the list of CBRecord. The
    // radio group's items stand under its plain name with property 3, whereas the items of a combo
    // have a key ending in PickList.
    WriteStore(QStringLiteral("EN"), QStringLiteral("FrmT"),
               {{QStringLiteral("CBActiv"), 1, QStringLiteral("Active")},
                {QStringLiteral("CBActiv"), 2, QStringLiteral("Tick it")},
                {QStringLiteral("RGPlata"), 3, QStringLiteral("Cash\nCard")},
                {QStringLiteral("TSGeneral"), 1, QStringLiteral("General")},
                {QStringLiteral("CBRecord.PickList"), 3, QStringLiteral("X")},
                {QStringLiteral("CBRecord"), 3, QStringLiteral("Record")}});
    CurrentLanguage = QStringLiteral("EN");
    TranslationOn = true;
    TTestForm t;
    auto* check = new TTavrCustomCheckBox(&t.form);
    check->setObjectName(QStringLiteral("CBActiv"));
    check->setText(QStringLiteral("Activ"));
    check->setToolTip(QStringLiteral("Bifeaza"));
    auto* group = new TTavrCustomRadioGroup(&t.form);
    group->setObjectName(QStringLiteral("RGPlata"));
    // Card is the same word in both languages, so it is the first item that shows the translation.
    group->SetItems({QStringLiteral("Numerar"), QStringLiteral("Card")});
    auto* pages = new TTavrTabCtrl32(&t.form);
    auto* sheet = new TTavrTabSheet(pages);
    sheet->setObjectName(QStringLiteral("TSGeneral"));
    sheet->SetCaption(QStringLiteral("General RO"));
    // Being a child of the tab control does not yet make the sheet a page, so it is added as one
    // before the form is shown.
    pages->AddPage(sheet);
    auto* records = new TTavrActiveCombo(&t.form);
    records->setObjectName(QStringLiteral("CBRecord"));
    records->addItems({QStringLiteral("[SHOWRECORD]"), QStringLiteral("12")});
    records->setEditable(true);
    // The typed text is not one of the items, so its change to Record can only come from the row
    // under the combo's plain name.
    records->setEditText(QStringLiteral("Inregistrare"));
    ShowAndWait(&t.form);
    EXPECT_EQ(check->text(), QStringLiteral("Active"));
    EXPECT_EQ(check->toolTip(), QStringLiteral("Bifeaza")) << "a check box's hint is not translated";
    EXPECT_EQ(group->Items(), (QStringList{"Cash", "Card"}));
    EXPECT_EQ(sheet->Caption(), QStringLiteral("General"));
    // Both record values are still there, so the stored list X was passed over while the text
    // beside it was translated.
    EXPECT_EQ(records->count(), 2);
    EXPECT_EQ(records->itemText(0), QStringLiteral("[SHOWRECORD]"));
    EXPECT_EQ(records->currentText(), QStringLiteral("Record"));
}

#include "TranslationTest.moc"
