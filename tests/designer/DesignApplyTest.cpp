// A design file made by hand, with an added control of every kind a design
// can make, applied by a data edit form over a table of the test server at
// its first show: the controls exist where the rows put them, the
// data-aware ones are bound to the form's source and show its record, and
// the action button runs its action. Screenshots in the three themes.
#include "DesignToolSupport.h"
#include "data/ErpTestSupport.h"
#include "forms/FormsTestSupport.h"
#include "look/LookTestSupport.h"

#include "framework/controls/TavrActiveCombo.h"
#include "framework/controls/TavrDBActiveCombo.h"
#include "framework/controls/TavrDBActiveEdit.h"
#include "framework/controls/TavrDBActiveMemo.h"
#include "framework/controls/TavrDBCheckBox.h"
#include "framework/controls/TavrDBLookup.h"
#include "framework/controls/TavrDBRadioGroup.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrPersistent.h"
#include "framework/designer/DesignCreators.h"
#include "framework/designer/DesignerStartup.h"
#include "framework/designer/DesignerState.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrPaintedPanel.h"
#include "platform/Component.h"
#include "platform/db/DbQuery.h"
#include "platform/dataset/DataSource.h"
#include "support/TestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {
// One control of the design, a row of the file to be. The defaults let an entry stop after its
// place, so ENota needs only kind, name, parent and rectangle, and its other texts go into the row
// empty.
struct TAdded {
    int Kind;
    const char* Name;
    const char* Parent;
    // The rectangle is x, y, width, height inside the parent, not on the form. SDesign leaves it
    // empty, and the test does not compare its geometry.
    QRect Place;
    const char* Caption = "";
    const char* Field = "";
    // Each entry of the list ends with "@", the last one too: "Intern@Extern@" is read back as two
    // items, with no empty third.
    const char* Items = "";
    // For RgTip these are the stored values that go with its items, in the same order, so
    // "Factura" stands for 200 and "Comanda" for 1500. For BActiune it is the single number 10000,
    // which comes back as the button's ImageIndex and as the action it runs.
    const char* Values = "";
};

// Containers first by their tree, then the controls on them.
const TAdded kAdded[] = {
    {dtPaintedPanel, "PDesign", "PMaster", {8, 8, 300, 330}, "Adaugate"},
    {dtTabCtrl32, "TDesign", "PMaster", {316, 8, 420, 330}},
    {dtTabSheet, "SDesign", "TDesign", {}, "Lista"},
    {dtActiveLabel, "LTitlu", "PDesign", {8, 8, 200, 17}, "Document proiectat"},
    {dtDBActiveEdit, "ENrDoc", "PDesign", {8, 30, 120, 21}, "", "NRDOC"},
    {dtActiveEdit, "ENota", "PDesign", {136, 30, 150, 21}},
    {dtDBLookup, "LkPartener", "PDesign", {8, 56, 280, 42}, "Partener", "CODPART"},
    {dtDBActiveRadioGroup, "RgTip", "PDesign", {8, 102, 136, 56}, "", "TIPDOC", "Factura@Comanda@", "200@1500@"},
    {dtRadioGroup, "RgFel", "PDesign", {150, 102, 136, 56}, "", "", "Intern@Extern@"},
    {dtDBActiveCheckBox, "CbMare", "PDesign", {8, 162, 136, 18}, "Valoare mare", "MARE"},
    {dtActiveCheckBox, "CbUrgent", "PDesign", {150, 162, 136, 18}, "Urgent"},
    {dtDBActiveCombo, "CoNr", "PDesign", {8, 184, 136, 21}, "", "NRDOC"},
    {dtActiveCombo, "CoFel", "PDesign", {150, 184, 136, 21}, "", "", "Unu@Doi@"},
    {dtDBActiveMemo, "MObs", "PDesign", {8, 209, 136, 40}, "", "OBS"},
    {dtActiveMemo, "MNota", "PDesign", {150, 209, 136, 40}},
    {dtDBGlassButton, "BActiune", "PDesign", {8, 253, 88, 30}, "Actiune", "", "", "10000"},
    {dtDBTouchButton, "BStare", "PDesign", {100, 253, 88, 30}, "Stare"},
    {dtDBNiceButton, "BNice", "PDesign", {192, 253, 96, 30}, "Nice"},
    {dtDBButton, "BSalveaza", "PDesign", {8, 287, 88, 30}, "Salveaza"},
    {dtGlassButton, "BSticla", "PDesign", {100, 287, 60, 30}, "Sticla"},
    {dtTouchButton, "BAtinge", "PDesign", {164, 287, 60, 30}, "Atinge"},
    {dtNiceButton, "BFrumos", "PDesign", {228, 287, 30, 30}, "N"},
    {dtButton, "BSimplu", "PDesign", {260, 287, 30, 30}, "B"},
    {dtDBGrid, "GLista", "SDesign", {4, 4, 400, 280}},
};

// Padding to two digits makes text order equal to number order: 2 gives "02", which sorts before
// "10", while a bare "2" would sort after it. This holds up to row 99.
QString Tree(int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); }

// Fills a table in memory with one row for each entry of kAdded and saves it as the design file.
// Nearly all columns are set in the same way for every kind, even where a kind has no use for
// them, so a plain edit also carries a data source and lookup names.
void WriteHandMadeDesign(const QString& file)
{
    TMemTable t;
    MakeTblDesign(t);
    for (int i = 0; i < int(std::size(kAdded)); ++i) {
        const TAdded& a = kAdded[i];
        QVariantList row = DesignRow(1, a.Kind, QLatin1String(a.Name), DesignAllColumns, QLatin1String(a.Parent));
        // The number follows the array, so PDesign gets "00", TDesign "01" and SDesign "02", ahead
        // of the controls that name them as parent; GLista, on SDesign, comes last with "23". An
        // entry put before its own parent in kAdded would break this order.
        row[dcTree] = Tree(i);
        row[dcCaption] = QString::fromLatin1(a.Caption);
        row[dcCaptionVisible] = true;
        row[dcCentered] = true;
        row[dcKind] = 12;
        row[dcTipBulina] = 1;
        row[dcColor] = a.Kind == dtPaintedPanel ? 0xF0E0D0 : 0xFFFFFF;
        row[dcColorSec] = 0xC0C0C0;
        // The panel, the edits, the memos and the combos, plain and data-aware, get false here and
        // so go with the colour in their own row. The other kinds are marked to take their
        // parent's colour.
        row[dcParentColor] = a.Kind != dtPaintedPanel && a.Kind != dtActiveEdit && a.Kind != dtDBActiveEdit &&
                             a.Kind != dtActiveMemo && a.Kind != dtDBActiveMemo && a.Kind != dtActiveCombo &&
                             a.Kind != dtDBActiveCombo;
        row[dcLeft] = a.Place.x();
        row[dcTop] = a.Place.y();
        row[dcWidth] = a.Place.width();
        row[dcHeight] = a.Place.height();
        row[dcTranslateValue] = a.Kind == dtActiveLabel;
        // Written on plain controls as well as data-aware ones. The test finds ENrDoc, CoNr and
        // GLista bound to the form's MainSource.
        row[dcDataSource] = QStringLiteral("BaseDS");
        row[dcDataField] = QString::fromLatin1(a.Field);
        row[dcLookupSource] = QStringLiteral("DcPart");
        row[dcLookupField] = QStringLiteral("CODPART");
        row[dcLookupDisplay] = QStringLiteral("Den_Part");
        row[dcItems] = QString::fromLatin1(a.Items);
        row[dcValues] = QString::fromLatin1(a.Values);
        // Lets the test click BActiune while its record is only browsed: with the state inverted
        // the button is enabled then.
        row[dcInvertDSState] = true;
        t.AppendRecord(row);
    }
    t.SaveToFile(file);
}

// Each test starts with its own folder, its own design file and an empty list of actions, and
// builds its form only after SetUp has prepared all three.
class DesignApplyTest : public CompanyTest {
protected:
    // The base class comes first, because it may skip the test. A skip in there only returns from
    // the base SetUp, so it has to be asked about here before Conn is used.
    void SetUp() override
    {
        CompanyTest::SetUp();
        if (IsSkipped())
            return;
        // This is a prefix that file names are appended to, hence the slash at its end. It points
        // to the test's own folder, where the design file is written below.
        ConfigFolderPrefix = Exe.Path() + QLatin1Char('/');
        Conn->VS.g_DenFirmaPresc = QStringLiteral("ZQ");
        Conn->ExecSQL(QStringLiteral("CALL demo.zqtest_documente_initiale()"));
        InitDesignerUnit();
        // Records the action instead of opening anything. The lambda holds a pointer to this
        // fixture, so it must not be called after the test is over.
        FormsState.ShowDesignSQL = [this](TDataSet* master, int action) { Actions.append({master, action}); };
        // The name has to agree with what TForm sets up: object name "FrmProiect", Tag 1 and the
        // "ZQ" given above. If one of them changes alone, the form finds no design and the added
        // controls are missing.
        WriteHandMadeDesign(Exe.File(QStringLiteral("FrmProiect_1_ZQ.fds")));
    }
    // Runs after a skipped SetUp too, so it may rely on nothing that SetUp does after its early
    // return.
    void TearDown() override
    {
        TTavrPersistenceConfig::Done();
        CompanyTest::TearDown();
    }

    // The edit form over the documents of the test server, shown.
    struct TForm {
        // The order of the members matters: Master is created with Form as its parent, so Form
        // must come first, and Documents, declared after Form, is destroyed before it.
        TTavrDBEditForm Form;
        TDBQuery Documents;
        TTavrPaintedPanel* Master = new TTavrPaintedPanel(&Form);
        explicit TForm(TDBConnection* conn)
        {
            // The name and the Tag select the design file, and the design is applied at the first
            // show, so both must be set before ShowAndWait.
            Form.setObjectName(QStringLiteral("FrmProiect"));
            Form.Tag = 1;
            Form.SetCaption(QStringLiteral("Document (forma proiectata)"));
            Form.setGeometry(20, 20, 760, 400);
            // PDesign and TDesign name this panel as their parent in the design, so it must exist
            // under this name before the show. Filling the form gives them room: TDesign ends at
            // 316 + 420 = 736 of the form's 760 pixels.
            Master->setObjectName(QStringLiteral("PMaster"));
            Master->SetBevelOuter(bvNone);
            Master->SetParentColor(true);
            SetControlAlign(Master, alClient);
            Documents.SetConnection(conn);
            // Eight columns, a number the test's count of grid columns depends on. The computed
            // "mare" is 1 for a total above 100 and feeds CbMare, and the ORDER BY keeps the same
            // document first, the one whose number and text are checked.
            Documents.SetSQL(QStringLiteral("SELECT coddoc, tipdoc, nrdoc, datadoc, codpart, obs, total, "
                                            "CASE WHEN total > 100 THEN 1 ELSE 0 END AS mare "
                                            "FROM demo.zqdoc ORDER BY coddoc"));
            // The query is opened and attached before the form is shown, so that the controls made
            // during the show already have fields and a current record to bind to.
            Documents.Open();
            Form.MainSource->SetDataSet(&Documents);
            ShowAndWait(&Form);
        }
        template <class T>
        T* Find(const char* name) const
        {
            // Searches all levels below the form and matches both class and name. A control made
            // with the wrong class therefore gives null, which makes each call a check of the kind
            // as well.
            return Form.findChild<T*>(QLatin1String(name));
        }
    };

    TStateGuard Guard{FormsState, LookState, DesignerState};
    TempExeFolder Exe;
    TShownMessages Shown;
    QList<std::pair<TDataSet*, int>> Actions;
};
} // namespace

// Goes from the general to the particular: every row became a control in its parent and place,
// then the bindings and values of single kinds, and finally the click on the action button.
TEST_F(DesignApplyTest, EveryAddedKindIsMadeBoundAndShowsTheRecord)
{
    TForm f(Conn.get());
    EXPECT_TRUE(Shown.Texts.isEmpty()) << Shown.Texts.join(QLatin1Char(';')).toStdString();
    EXPECT_TRUE(f.Form.Customizable);
    for (const TAdded& a : kAdded) {
        SCOPED_TRACE(a.Name);
        auto* w = f.Find<QWidget>(a.Name);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(IsDesigned(w));
        EXPECT_EQ(w->parentWidget()->objectName(), QLatin1String(a.Kind == dtTabSheet ? "TDesign" : a.Parent));
        if (a.Kind != dtTabSheet) {
            EXPECT_EQ(w->geometry(), a.Place);
        }
    }
    TDataSource* base = f.Form.MainSource;
    EXPECT_EQ(f.Find<TTavrDBActiveEdit>("ENrDoc")->DataSource(), base);
    EXPECT_EQ(f.Find<TTavrDBActiveEdit>("ENrDoc")->text(), QStringLiteral("F-001"));
    EXPECT_EQ(f.Find<TTavrDBActiveMemo>("MObs")->Text(), QStringLiteral("Factura de test"));
    EXPECT_EQ(f.Find<TTavrDBActiveCombo>("CoNr")->DataSource(), base);
    EXPECT_TRUE(f.Find<TTavrDBActiveCheckBox>("CbMare")->Checked());
    auto* tip = f.Find<TTavrDBActiveRadioGroup>("RgTip");
    EXPECT_EQ(tip->Values(), (QStringList{"200", "1500"}));
    // The first document has 200 as its type, the first of the values, so index 0 is "Factura".
    EXPECT_EQ(tip->ItemIndex(), 0);
    EXPECT_EQ(f.Find<TTavrDBLookup>("LkPartener")->DataField(), QStringLiteral("CODPART"));
    EXPECT_EQ(f.Find<TTavrDBLookup>("LkPartener")->LookupField(), QStringLiteral("CODPART"));
    EXPECT_EQ(f.Find<TTavrCustomRadioGroup>("RgFel")->Items(), (QStringList{"Intern", "Extern"}));
    EXPECT_TRUE(f.Find<TTavrActiveLabel>("LTitlu")->font().bold());
    auto* grid = f.Find<TTavrDBGrid>("GLista");
    EXPECT_EQ(grid->DataSource(), base);
    // The query has eight fields. The first two, coddoc and tipdoc, get no column, which leaves
    // six, and with the numbering and selection columns the grid has 8.
    EXPECT_EQ(grid->Columns().Count(), 1 + 6 + 1) << "numbering, the fields from the third, selection";
    EXPECT_EQ(f.Find<TTavrNiceButton>("BNice")->Caption(), QStringLiteral("Nice"));

    // The previous state of every control is kept for the designer.
    EXPECT_EQ(f.Form.OrigDesignTbl->RecordCount(), int(std::size(kAdded)));

    auto* action = f.Find<TTavrGlassButton>("BActiune");
    EXPECT_TRUE(action->isEnabled()) << "inverted, and the record is browsed";
    EXPECT_EQ(action->ImageIndex, 10000);
    // Calls the recorder set in SetUp before it returns, so the list can be checked at once. One
    // entry is expected, with the form's own query and the number from the row.
    action->Click();
    ASSERT_EQ(Actions.size(), 1);
    EXPECT_EQ(Actions[0].first, &f.Documents);
    EXPECT_EQ(Actions[0].second, 10000);
}

TEST_F(DesignApplyTest, TheDesignedFormInTheThreeThemes)
{
    for (TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        // Declared before the form, so the form is built, shown and destroyed within the theme,
        // and the theme is given up only after it.
        TThemeModeScope scope(mode);
        TForm f(Conn.get());
        // Brings SDesign to the front, so that the grid on it is in the picture.
        f.Find<TTavrTabCtrl32>("TDesign")->SetActivePageIndex(0);
        const QString file = ArtifactFile(QStringLiteral("designer_applied_%1.png").arg(ThemeModeName(mode).toLower()));
        ASSERT_TRUE(f.Form.grab().save(file)) << file.toStdString();
    }
    // Shown collects over all three forms, so a message from any theme fails here.
    EXPECT_TRUE(Shown.Texts.isEmpty()) << Shown.Texts.join(QLatin1Char(';')).toStdString();
}
