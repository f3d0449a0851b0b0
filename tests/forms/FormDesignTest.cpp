// Stored form designs: the two design files of a data edit form, the order
// their rows are applied in, the controls a design adds, what is reported,
// and the files that cannot be read or written.
#include "FormsStandIns.h"
#include "FormsTestSupport.h"
#include "PendingDesignSave.h"
#include "platform/Component.h"

#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrPersistent.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrFormDesign.h"
#include "framework/look/Panel.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

// The class whose general design moves to the company file.
class TECfgEditor : public TTavrDBEditForm {
    Q_OBJECT
public:
    using TTavrDBEditForm::TTavrDBEditForm;
};

namespace {
// One row of a design file. The defaults describe a visible label placed on the form FrmD, with no
// mask bit set.
struct TRow {
    int Custom = 0, Tip = dtActiveLabel;
    QString Tree, Name, ParentName = QStringLiteral("FrmD");
    // Bit n stands for column n + 5, and a set bit means the row carries a value for that column.
    // A value whose bit is clear is stored but leaves the control as it was: a Left of 0 without
    // bLeft does not move a label at x 5.
    int Mask = 0;
    QString Caption;
    int Color = 0, Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = true;
};

// Bits of the NULL mask.
constexpr int bCaption = 1 << (dcCaption - 5), bColor = 1 << (dcColor - 5), bLeft = 1 << (dcLeft - 5),
              bWidth = 1 << (dcWidth - 5), bHeight = 1 << (dcHeight - 5),
              bTop = 1 << (dcTop - 5);

TRow Row(int custom, int tip, const QString& tree, const QString& name, const QString& parent, int mask = 0,
         const QString& caption = QString(), int color = 0, int left = 0, int top = 0, int width = 0, int height = 0)
{
    TRow r;
    r.Custom = custom;
    r.Tip = tip;
    r.Tree = tree;
    r.Name = name;
    r.ParentName = parent;
    r.Mask = mask;
    r.Caption = caption;
    r.Color = color;
    r.Left = left;
    r.Top = top;
    r.Width = width;
    r.Height = height;
    return r;
}

// Builds the table with MakeTblDesign, the same call the layout test checks, so the file has the
// full set of columns the loader asks for.
void WriteDesign(const QString& file, const QList<TRow>& rows)
{
    TMemTable t;
    MakeTblDesign(t);
    for (const TRow& r : rows) {
        // One entry for each column, null at first. Columns that TRow has no member for stay null
        // in the file.
        QVariantList v;
        for (int c = 0; c < DesignColumnCount; ++c)
            v.append(QVariant());
        v[dcCustom] = r.Custom;
        v[dcTip] = r.Tip;
        v[dcTree] = r.Tree;
        v[dcName] = r.Name;
        v[dcNULL] = r.Mask;
        v[dcParentName] = r.ParentName;
        v[dcCaption] = r.Caption;
        v[dcColor] = r.Color;
        v[dcVisible] = r.Visible;
        v[dcLeft] = r.Left;
        v[dcTop] = r.Top;
        v[dcWidth] = r.Width;
        v[dcHeight] = r.Height;
        t.AppendRecord(v);
    }
    t.SaveToFile(file);
}

QStringList Names(TMemTable& t)
{
    QStringList out;
    // With no index chosen the rows come in the order they were added, not in tree order. The
    // table stays that way after the call.
    t.SetIndexName(QString());
    for (t.First(); !t.Eof(); t.Next())
        out.append(t.Fields()[dcName]->AsString() + QLatin1Char('/') + t.Fields()[dcCaption]->AsString());
    return out;
}

struct FormDesignTest : ::testing::Test {
    TStateGuard state{CoreState, DataState, FormsState, LookState};
    TempExeFolder exe;
    TTavrSQLConnection conn;
    TShownMessages shown;
    FormDesignTest()
    {
        ConfigFolderPrefix = exe.Path() + QLatin1Char('/');
        conn.VS.g_DenFirmaPresc = QStringLiteral("ZQ");
        CurrentSQLConnection = &conn;
        // Without a factory the tool makes no controls; a test that needs added controls calls
        // this again with one.
        UseStandInDesignTool();
    }
    // The name is put together from the form's object name, its Tag and "All": FrmD, 1 and All
    // give FrmD_1_All.fds.
    QString General() const { return exe.File(QStringLiteral("FrmD_1_All.fds")); }
    QString Company() const { return exe.File(QStringLiteral("FrmD_1_ZQ.fds")); }
};

// An edit form with a panel, two labels (one hidden) and buttons.
template <class TForm = TTavrDBEditForm>
struct TDesigned {
    // Must stay the first member: the controls below are built with it as parent or grandparent,
    // and it deletes them when it is destroyed.
    TForm form;
    TTavrPaintedPanel* master = new TTavrPaintedPanel(&form);
    QLabel* name = new QLabel(QStringLiteral("Nume"), master);
    QLabel* hidden = new QLabel(QStringLiteral("Ascuns"), master);
    TTavrGlassButton* glass = GlassButton(QStringLiteral("Sticla"), master);
    TTavrDBGlassButton* dbGlass = Captioned(new TTavrDBGlassButton(master), QStringLiteral("Stare"));
    TTavrDBLookup* lookup = Captioned(new TTavrDBLookup(master), QStringLiteral("..."));
    TDesigned()
    {
        // The object name and the Tag choose the design files, so both have to be set before the
        // form is shown.
        form.setObjectName(QStringLiteral("FrmD"));
        form.Tag = 1;
        form.resize(400, 300);
        form.SetCaption(QStringLiteral("Proiectata"));
        master->setObjectName(QStringLiteral("PMaster"));
        master->setGeometry(10, 40, 380, 240);
        name->setObjectName(QStringLiteral("LNume"));
        name->setGeometry(5, 5, 100, 20);
        hidden->setObjectName(QStringLiteral("LAscuns"));
        // Hidden explicitly, so showing the form does not bring it back.
        hidden->hide();
        glass->setObjectName(QStringLiteral("BSticla"));
        dbGlass->setObjectName(QStringLiteral("BStare"));
        lookup->setObjectName(QStringLiteral("BLookup"));
    }
};
} // namespace

TEST_F(FormDesignTest, TheDesignTableHasItsThirtyColumnsAndIndexes)
{
    TMemTable t;
    MakeTblDesign(t);
    ASSERT_EQ(t.FieldDefs().Count(), 30);
    EXPECT_EQ(t.FieldDefs()[dcName].Name, QStringLiteral("Name"));
    // Texts are held whole; the standard sizes are what a file declares
    // where its texts fit them.
    EXPECT_EQ(t.FieldDefs()[dcName].Size, 0);
    EXPECT_EQ(DesignColumnSize(dcName), 100);
    EXPECT_EQ(DesignColumnSize(dcTree), 30);
    EXPECT_EQ(t.FieldDefs()[dcInvertDSState].Name, QStringLiteral("InvertDSState"));
    // The index left active after creation is the one that gives the order of applying rows;
    // NameTip merely has to exist.
    EXPECT_EQ(t.IndexName(), QStringLiteral("TreeTip"));
    EXPECT_GE(t.IndexDefs().IndexOf(QStringLiteral("NameTip")), 0);
    // Which columns a kind carries.
    EXPECT_FALSE(DesignColumnApplies(dtForm, dcCaption));
    EXPECT_TRUE(DesignColumnApplies(dtActiveLabel, dcCaption));
    EXPECT_TRUE(DesignColumnApplies(dtActiveLabel, dcTranslateValue));
    EXPECT_FALSE(DesignColumnApplies(dtActiveEdit, dcCaption));
    EXPECT_TRUE(DesignColumnApplies(dtDBGlassButton, dcInvertDSState));
    EXPECT_TRUE(DesignColumnApplies(dtTabSheet, dcCaption));
    EXPECT_FALSE(DesignColumnApplies(dtTabSheet, dcLeft));
    EXPECT_FALSE(DesignColumnApplies(dtActiveLabel, dcTip));
}

TEST_F(FormDesignTest, GeneralRowsComeFirstAndTheTreeOrderDecides)
{
    // The trees run against the file order: the general row is loaded first but has tree B, the
    // company row is loaded second with tree A. That way loading order and applying order cannot
    // be confused.
    WriteDesign(General(), {Row(0, dtActiveLabel, QStringLiteral("B"), QStringLiteral("LNume"),
                                QStringLiteral("PMaster"), bCaption | bLeft, QStringLiteral("General"), 0, 50)});
    WriteDesign(Company(), {Row(0, dtActiveLabel, QStringLiteral("A"), QStringLiteral("LNume"),
                                QStringLiteral("PMaster"), bCaption, QStringLiteral("Firma"))});
    TDesigned d;
    ShowAndWait(&d.form);
    EXPECT_EQ(Names(*d.form.DesignTbl), QStringList({QStringLiteral("LNume/General"), QStringLiteral("LNume/Firma")}));
    // DesignTblAll holds the company rows, while DesignTbl holds both files joined.
    EXPECT_EQ(Names(*d.form.DesignTblAll), QStringList({QStringLiteral("LNume/Firma")}));
    // Applied in (Tree, Tip) order: the company row (A), then the general one (B).
    EXPECT_EQ(d.name->text(), QStringLiteral("General"));
    EXPECT_EQ(d.name->x(), 50);
    EXPECT_TRUE(shown.Texts.isEmpty());
}

TEST_F(FormDesignTest, OnlyAGeneralFileLeavesAnEmptyCompanyTable)
{
    WriteDesign(General(), {Row(0, dtActiveLabel, QStringLiteral("A"), QStringLiteral("LNume"),
                                QStringLiteral("PMaster"), bCaption, QStringLiteral("Nou"))});
    TDesigned d;
    ShowAndWait(&d.form);
    EXPECT_EQ(d.form.DesignTbl->RecordCount(), 1);
    EXPECT_EQ(d.form.DesignTblAll->RecordCount(), 0);
    // A missing company file still gives a table with the full layout, just without rows.
    EXPECT_EQ(d.form.DesignTblAll->FieldDefs().Count(), 30);
}

TEST_F(FormDesignTest, OwnControlsChangeHiddenOnesAndTheFormDoNot)
{
    // Four rows, four outcomes: LNume is changed, LAscuns is skipped because it is hidden, the
    // form's own row leaves caption and size alone, and LDisparut has no control to go with.
    WriteDesign(General(),
                {
                    Row(0, dtActiveLabel, QStringLiteral("A"), QStringLiteral("LNume"), QStringLiteral("PMaster"),
                        bCaption | bColor | bWidth | bHeight | bTop, QStringLiteral("Numele"), 0xFF, 0, 30, 150, 24),
                    Row(0, dtActiveLabel, QStringLiteral("A"), QStringLiteral("LAscuns"), QStringLiteral("PMaster"),
                        bCaption, QStringLiteral("Vazut")),
                    Row(0, dtForm, QStringLiteral("0"), QStringLiteral("FrmD"), QString(), DesignAllColumns,
                        QStringLiteral("Alt titlu"), 0, 0, 0, 900, 700),
                    Row(0, dtActiveLabel, QStringLiteral("A"), QStringLiteral("LDisparut"), QStringLiteral("PMaster"),
                        bCaption, QStringLiteral("X")),
                });
    TDesigned d;
    ShowAndWait(&d.form);
    EXPECT_EQ(d.name->text(), QStringLiteral("Numele"));
    // Top, width and height come from the row. The 5 is the label's own x, kept because the mask
    // has no bLeft.
    EXPECT_EQ(d.name->geometry(), QRect(5, 30, 150, 24));
    EXPECT_EQ(d.hidden->text(), QStringLiteral("Ascuns"));
    EXPECT_EQ(d.form.Caption(), QStringLiteral("Proiectata"));
    EXPECT_EQ(d.form.size(), QSize(400, 300));
    EXPECT_TRUE(shown.Texts.isEmpty()); // a control the form no longer has is skipped silently
    // Every handled control reached the tool, the form's own row too.
    TMemTable& orig = *d.form.OrigDesignTbl;
    EXPECT_TRUE(orig.Locate(QStringLiteral("Name"), QStringLiteral("LNume")));
    EXPECT_TRUE(orig.Locate(QStringLiteral("Name"), QStringLiteral("FrmD")));
    // The hidden label was passed over before it reached the tool, so no original values are
    // recorded for it.
    EXPECT_FALSE(orig.Locate(QStringLiteral("Name"), QStringLiteral("LAscuns")));
}

TEST_F(FormDesignTest, ButtonKindsAreSetRightForTheirClass)
{
    // The masks are clear, so the kind is the thing under test: a row's kind is corrected in the
    // loaded table to fit the class of the control it names.
    WriteDesign(General(),
                {
                    Row(0, dtNiceButton, QStringLiteral("A"), QStringLiteral("BSticla"), QStringLiteral("PMaster")),
                    Row(0, dtDBNiceButton, QStringLiteral("A"), QStringLiteral("BStare"), QStringLiteral("PMaster")),
                    Row(0, dtNiceButton, QStringLiteral("A"), QStringLiteral("BLookup"), QStringLiteral("PMaster")),
                });
    TDesigned d;
    ShowAndWait(&d.form);
    QMap<QString, int> tips;
    TMemTable& t = *d.form.DesignTbl;
    for (t.First(); !t.Eof(); t.Next())
        tips.insert(t.Fields()[dcName]->AsString(), t.Fields()[dcTip]->AsInteger());
    EXPECT_EQ(tips.value(QStringLiteral("BSticla")), int(dtGlassButton));
    EXPECT_EQ(tips.value(QStringLiteral("BStare")), int(dtDBGlassButton));
    EXPECT_EQ(tips.value(QStringLiteral("BLookup")), int(dtNiceButton));
}

TEST_F(FormDesignTest, MissingParentsAndControlsThatCannotBeMadeAreReportedOncePerRow)
{
    // Two panels share the missing parent X and are reported separately. LAdaugat has its parent,
    // but the tool makes no control. EFara lacks its parent as well, yet it is reported as a
    // missing control, unlike the panels.
    WriteDesign(Company(),
                {
                    Row(1, dtPaintedPanel, QStringLiteral("A"), QStringLiteral("PNou"), QStringLiteral("X")),
                    Row(1, dtPaintedPanel, QStringLiteral("B"), QStringLiteral("PNou2"), QStringLiteral("X")),
                    Row(1, dtActiveLabel, QStringLiteral("C"), QStringLiteral("LAdaugat"), QStringLiteral("PMaster"),
                        DesignAllColumns, QStringLiteral("Adaugat")),
                    Row(1, dtActiveEdit, QStringLiteral("D"), QStringLiteral("EFara"), QStringLiteral("Lipsa")),
                });
    TDesigned d;
    ShowAndWait(&d.form);
    EXPECT_EQ(
        shown.Texts,
        QStringList({QStringLiteral("Parent not found!#[X]"), QStringLiteral("Parent not found!#[X]"),
                     QStringLiteral("Control not found!#[LAdaugat]"), QStringLiteral("Control not found!#[EFara]")}));
    EXPECT_EQ(shown.Captions.value(0), QStringLiteral("Interface design"));
    EXPECT_TRUE(shown.Errors.value(0));
}

TEST_F(FormDesignTest, AddedControlsAreMadeOnTheirParentAndMayBeShownDisabled)
{
    // Makes labels and nothing else, and replaces the tool the fixture set up.
    UseStandInDesignTool(
        [](int tip, QWidget* parent) -> QWidget* { return tip == dtActiveLabel ? new QLabel(parent) : nullptr; });
    WriteDesign(Company(),
                {Row(1, dtActiveLabel, QStringLiteral("C"), QStringLiteral("ZQE_Label1"), QStringLiteral("PMaster"),
                     DesignAllColumns, QStringLiteral("Adaugat"), 0x00FF00, 200, 100, 80, 20)});
    TDesigned d;
    // Set before showing, because the design is applied when the form is shown.
    d.form.DisableExtControls = true;
    ShowAndWait(&d.form);
    // Searching below master, not the form, also proves that ParentName was followed.
    auto* added = d.master->findChild<QLabel*>(QStringLiteral("ZQE_Label1"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->text(), QStringLiteral("Adaugat"));
    EXPECT_EQ(added->geometry(), QRect(200, 100, 80, 20));
    EXPECT_EQ(ComponentTag(added), int(dtActiveLabel));
    // DisableExtControls affects what the design added; the form's own label stays enabled.
    EXPECT_FALSE(added->isEnabled());
    EXPECT_TRUE(d.name->isEnabled());
    EXPECT_TRUE(d.form.Customizable);
}

TEST_F(FormDesignTest, TestModeAndAFormWithoutConnectionReadNoDesign)
{
    WriteDesign(General(), {Row(0, dtActiveLabel, QStringLiteral("A"), QStringLiteral("LNume"),
                                QStringLiteral("PMaster"), bCaption, QStringLiteral("Nou"))});
    {
        // The file exists and is readable in both halves of the test, so an unchanged label means
        // it was not used.
        TestMode = true;
        TDesigned d;
        ShowAndWait(&d.form);
        EXPECT_EQ(d.name->text(), QStringLiteral("Nume"));
        // Not even the columns were made: in test mode the design step is left out as a whole.
        EXPECT_EQ(d.form.OrigDesignTbl->FieldDefs().Count(), 0);
        // Back to normal, so that the second half depends on the missing connection alone.
        TestMode = false;
    }
    CurrentSQLConnection = nullptr;
    TDesigned d;
    ShowAndWait(&d.form);
    EXPECT_EQ(d.name->text(), QStringLiteral("Nume"));
}

TEST_F(FormDesignTest, ADamagedFileIsSetAsideReportedOnceAndTheFormOpensAsDesigned)
{
    // The second case has its length given because the bytes contain zeros, which would end a
    // plain C string: 8 letters and 4 bytes make 12.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"not a table", QByteArray("this is not a design file")},
        {"cut short", QByteArray("ZQMEMTAB\x01\x00\x00\x00", 12)},
    };
    for (const auto& c : cases) {
        exe.Write(QStringLiteral("FrmD_1_All.fds"), c.bytes);
        WriteDesign(Company(), {Row(0, dtActiveLabel, QStringLiteral("A"), QStringLiteral("LNume"),
                                    QStringLiteral("PMaster"), bCaption, QStringLiteral("Firma"))});
        shown.Texts.clear();
        // Both cases use the same path, and a path already in this list would not be reported
        // again.
        FormsState.ReportedFiles.clear();
        TDesigned d;
        ShowAndWait(&d.form);
        EXPECT_EQ(d.name->text(), QStringLiteral("Firma")) << c.what; // the readable file still applies
        EXPECT_EQ(shown.Texts.size(), 1) << c.what;
        EXPECT_FALSE(QFileInfo::exists(General())) << c.what;
        EXPECT_TRUE(QFileInfo::exists(General() + QStringLiteral(".bad"))) << c.what;
        // Otherwise the next case could find this file and pass without setting its own aside.
        QFile::remove(General() + QStringLiteral(".bad"));
    }
}

TEST_F(FormDesignTest, AFileOfAnotherLayoutIsDamagedToo)
{
    TMemTable other;
    // A proper table file, but with 2 columns where a design has 30.
    other.FieldDefs().Add(QStringLiteral("Name"), ftString, 20);
    other.FieldDefs().Add(QStringLiteral("Caption"), ftString, 20);
    other.CreateDataSet();
    other.AppendRecord({QStringLiteral("LNume"), QStringLiteral("X")});
    other.SaveToFile(General());
    TMemTable t;
    EXPECT_EQ(LoadDesignFile(General(), t), TDesignLoad::Damaged);
    // After a refusal the table is still usable: empty, with the standard layout.
    EXPECT_EQ(t.RecordCount(), 0);
    EXPECT_EQ(t.FieldDefs().Count(), 30);
    EXPECT_EQ(shown.Texts.size(), 1);
    // The first load moved the file aside, so the second finds nothing and reports nothing new.
    EXPECT_EQ(LoadDesignFile(General(), t), TDesignLoad::Missing);

    // Refused for its fields before its records are read.
    const QString foreignPath = General() + QStringLiteral("2");
    QFile foreign(foreignPath);
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write(ForeignMemTableFile());
    foreign.close();
    EXPECT_EQ(LoadDesignFile(foreignPath, t), TDesignLoad::Damaged);
    ASSERT_EQ(shown.Texts.size(), 2);
    // The text means 1 column in place of 30, so the refusal came from comparing the fields and
    // not from an unreadable row.
    EXPECT_TRUE(shown.Texts.last().contains(QLatin1String("1 coloane in loc de 30"))) << qPrintable(shown.Texts.last());
}

// The pending save of the pair was decoded whole before its layout was
// checked: a large file of another layout given as one cost minutes and
// gigabytes at the first show of a form. It is refused for its fields,
// before its rows, like the design files themselves.
TEST_F(FormDesignTest, APendingSaveOfAnotherLayoutIsRefusedBeforeItsRows)
{
    TMemTable design;
    MakeTblDesign(design);
    // A pending save has 32 columns: 2 in front, the first of them File, and then the 30 of a
    // design file. That is why a plain design file fails with 30 in place of 32.
    struct TCase {
        const char* Form;
        const char* What;
        QByteArray Bytes;
        const char* Reason;
    } const cases[] = {
        {"FrmA", "another table, its rows undecodable", ForeignMemTableFile(), "1 coloane in loc de 32"},
        {"FrmB", "a design file, not a pending save", design.SaveToBytes(), "30 coloane in loc de 32"},
        {"FrmC", "the leading column misnamed", PendingSaveBytes(QStringLiteral("Fisier")), "coloana 0 nu este File"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        shown.Texts.clear();
        // Each case has a form name of its own, so no file or report of one case can affect the
        // next.
        const QString general = exe.File(QLatin1String(c.Form) + QStringLiteral("_1_All.fds"));
        const QString pending = general + QStringLiteral(".pending");
        QFile file(pending);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.Bytes);
        file.close();
        // Refusing the file counts as finished: the result is true, the pending file is gone from
        // its place and no design file has been written.
        EXPECT_TRUE(FinishDesignSave(general));
        EXPECT_FALSE(QFileInfo::exists(pending));
        EXPECT_FALSE(QFileInfo::exists(general));
        ASSERT_EQ(shown.Texts.size(), 1);
        EXPECT_TRUE(shown.Texts[0].contains(QLatin1String(c.Reason))) << qPrintable(shown.Texts[0]);
        EXPECT_TRUE(shown.Texts[0].contains(pending)) << "the file is named";
    }
}

// A pending save names the pair: the general file and one company file.
// A crafted one naming 10,000 files of the form made the next show write
// every one of them (minutes). One naming more than the pair is kept
// aside before any file is written; the pair itself is still finished,
// whatever the order of its names and however often one is repeated.
TEST_F(FormDesignTest, APendingSaveNamingMoreThanThePairWritesNoFile)
{
    // A row is a file name followed by a flag; true marks it as the header of that file. The
    // remaining columns are left to PendingSaveBytes.
    const auto header = [](const QString& name) { return QVariantList{name, true}; };
    const struct TCase {
        const char* Form;
        const char* What;
        int Generals;     // headers naming the general file
        int Companies;    // company files named by a header
        bool CompanyFirst;
        int Repeats;      // headers naming the first company file once more
        bool ByRowsOnly;  // a further company file named only by its rows
        bool Refused;
        // Design files of the form found in the folder afterwards. A name repeated in the headers
        // counts once, so FrmJ with four headers still ends with 2.
        int Written;
    } cases[] = {
        {"FrmA", "10,000 files", 1, 10000, false, 0, false, true, 0},
        {"FrmB", "two company files", 1, 2, false, 0, false, true, 0},
        {"FrmC", "a company file named only by its rows", 1, 1, false, 0, true, true, 0},
        {"FrmD", "the pair", 1, 1, false, 0, false, false, 2},
        {"FrmE", "the general file alone", 1, 0, false, 0, false, false, 1},
        {"FrmF", "no file", 0, 0, false, 0, false, false, 0},
        {"FrmG", "the company file alone", 0, 1, false, 0, false, false, 1},
        {"FrmH", "the pair, the company file first", 1, 1, true, 0, false, false, 2},
        {"FrmI", "the pair, the general file twice", 2, 1, false, 0, false, false, 2},
        {"FrmJ", "the pair, the company file three times", 1, 1, false, 2, false, false, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        shown.Texts.clear();
        const QString form = QLatin1String(c.Form);
        const QString general = exe.File(form + QStringLiteral("_1_All.fds"));
        QList<QVariantList> generals, companies;
        for (int i = 0; i < c.Generals; ++i)
            generals.append(header(QFileInfo(general).fileName()));
        for (int i = 0; i < c.Companies; ++i)
            companies.append(header(form + QStringLiteral("_1_F%1.fds").arg(i)));
        // Needs at least one company file; the one case with repeats, FrmJ, has it.
        for (int i = 0; i < c.Repeats; ++i)
            companies.append(companies.first());
        QList<QVariantList> rows = c.CompanyFirst ? companies + generals : generals + companies;
        // Not a header, since its flag is null. FrmC then names three files: the general one, F0
        // and XY.
        if (c.ByRowsOnly)
            rows.append(QVariantList{form + QStringLiteral("_1_XY.fds"), QVariant()});
        const QString pending = general + QStringLiteral(".pending");
        QFile file(pending);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PendingSaveBytes(QStringLiteral("File"), rows));
        file.close();
        // True in both outcomes, so the return value does not tell a refused save from a finished
        // one; the files and messages do.
        EXPECT_TRUE(FinishDesignSave(general));
        EXPECT_FALSE(QFileInfo::exists(pending));
        const QStringList written = QDir(exe.Path()).entryList({form + QStringLiteral("_*.fds")}, QDir::Files);
        EXPECT_EQ(written.size(), c.Written) << qPrintable(written.join(QLatin1Char(' ')));
        if (c.Refused) {
            ASSERT_EQ(shown.Texts.size(), 1);
            EXPECT_TRUE(shown.Texts[0].contains(QLatin1String("mai mult de doua fisiere"))) << qPrintable(shown.Texts[0]);
            // A refused save is kept under another name, exactly once.
            EXPECT_EQ(QDir(exe.Path()).entryList({form + QStringLiteral("*.pending.bad*")}, QDir::Files).size(), 1);
        } else {
            EXPECT_TRUE(shown.Texts.isEmpty()) << qPrintable(shown.Texts.join(QLatin1Char(';')));
        }
    }
}

TEST_F(FormDesignTest, TheConfigurationEditorMovesGeneralRowsWithoutReplacingCompanyRows)
{
    // LNume is in both files and BSticla in the general one alone, so one row must give way and
    // the other must move.
    WriteDesign(General(), {Row(0, dtActiveLabel, QStringLiteral("A"), QStringLiteral("LNume"),
                                QStringLiteral("PMaster"), bCaption, QStringLiteral("General")),
                            Row(0, dtGlassButton, QStringLiteral("A"), QStringLiteral("BSticla"),
                                QStringLiteral("PMaster"), bCaption, QStringLiteral("Buton"))});
    WriteDesign(Company(),
                {Row(0, dtActiveLabel, QStringLiteral("A"), QStringLiteral("LNume"), QStringLiteral("PMaster"),
                     bCaption, QStringLiteral("Firma")),
                 Row(1, dtActiveEdit, QStringLiteral("B"), QStringLiteral("EAdaugat"), QStringLiteral("PMaster"))});
    // Makes a label for any kind, so that the added row EAdaugat gets a control.
    UseStandInDesignTool([](int, QWidget* parent) -> QWidget* { return new QLabel(parent); });
    // The class decides that rows are moved; the object name is still FrmD, so the same two files
    // are used.
    TDesigned<TECfgEditor> d;
    ShowAndWait(&d.form);
    TMemTable general, company;
    ASSERT_EQ(LoadDesignFile(General(), general), TDesignLoad::Loaded);
    EXPECT_EQ(general.RecordCount(), 0);
    ASSERT_EQ(LoadDesignFile(Company(), company), TDesignLoad::Loaded);
    // Company rows keep their order and BSticla is appended. The general LNume is dropped, because
    // the company already has a row of that name.
    EXPECT_EQ(Names(company), QStringList({QStringLiteral("LNume/Firma"), QStringLiteral("EAdaugat/"),
                                           QStringLiteral("BSticla/Buton")}));
    EXPECT_EQ(d.name->text(), QStringLiteral("Firma"));
    EXPECT_EQ(d.glass->text(), QStringLiteral("Buton"));
}

TEST_F(FormDesignTest, TheConfigurationEditorMovesNothingWhenAControlIsMissing)
{
    // LLipsa has no control on the form. That one row holds back the whole move, including LNume,
    // which could have been moved.
    WriteDesign(General(), {Row(0, dtActiveLabel, QStringLiteral("A"), QStringLiteral("LNume"),
                                QStringLiteral("PMaster"), bCaption, QStringLiteral("General")),
                            Row(0, dtActiveLabel, QStringLiteral("A"), QStringLiteral("LLipsa"),
                                QStringLiteral("PMaster"), bCaption, QStringLiteral("Lipsa"))});
    TDesigned<TECfgEditor> d;
    ShowAndWait(&d.form);
    TMemTable general;
    ASSERT_EQ(LoadDesignFile(General(), general), TDesignLoad::Loaded);
    EXPECT_EQ(general.RecordCount(), 2);
    EXPECT_FALSE(QFileInfo::exists(Company()));
}

TEST_F(FormDesignTest, TheReaderTakesTheFilesOfTheFormatAndRefusesTheOthers)
{
    const struct {
        const char* seed;
        TDesignLoad result;
        int rows;
    } cases[] = {
        {"two_rows.fds", TDesignLoad::Loaded, 2},      {"empty.fds", TDesignLoad::Loaded, 0},
        {"other_layout.fds", TDesignLoad::Damaged, 0}, {"not_a_table.fds", TDesignLoad::Damaged, 0},
        {"bad_checksum.fds", TDesignLoad::Damaged, 0},
    };
    for (const auto& c : cases) {
        // QFile::copy does not overwrite, so the file of the previous case has to go first; the
        // one set aside goes too.
        QFile::remove(General());
        QFile::remove(General() + QStringLiteral(".bad"));
        ASSERT_TRUE(
            QFile::copy(TestSourceFile(QStringLiteral("fuzz/corpus/formdesign/") + QLatin1String(c.seed)), General()));
        TMemTable t;
        EXPECT_EQ(LoadDesignFile(General(), t), c.result) << c.seed;
        // A refused file must not leave rows behind, hence 0 for each damaged case.
        EXPECT_EQ(t.RecordCount(), c.rows) << c.seed;
    }
}

TEST_F(FormDesignTest, CompanyNamesCannotLeaveTheConfigurationFolder)
{
    // The text holds separators and parent folders, which would lead elsewhere if pasted into a
    // path unchanged.
    conn.VS.g_DenFirmaPresc = QStringLiteral("../x/..");
    const QString file = CompanyDesignFile(QStringLiteral("FrmD_1"));
    // The slash makes absolutePath return the folder itself and not its parent.
    EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(exe.Path() + QStringLiteral("/")).absolutePath());
}

#include "FormDesignTest.moc"
