// The data edit form's stored configurations and its main data source: the
// files offered in the choice dialog (only those that exist), the answer read
// back, the reset that deletes the chosen files and gives back the built
// colour, and the data events that live on the form.
#include "FormsTestSupport.h"

#include "framework/core/TavrHolder.h"
#include "framework/core/TavrPersistent.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/look/TavrTitle.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemTable.h"
#include "support/TestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
struct DesignConfigTest : ::testing::Test {
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    // What the choice dialog was offered, and how it answers.
    QList<TChooseLine> offered;
    QString caption;
    std::optional<QStringList> answer;
    QStringList messages;
    DesignConfigTest()
    {
        ConfigFolderPrefix = exe.Path() + QLatin1Char('/');
        FormsState.ChooseLines = [this](const QString& c, const QList<TChooseLine>& lines, QWidget*) {
            caption = c;
            offered = lines;
            return answer;
        };
        FormsState.Message = [this](const QString& text, const QString& cap, bool) { messages.append(cap + text); };
    }
    void Touch(const QString& path) { exe.Write(QFileInfo(path).fileName(), "x"); }
};

struct TEditForm : TTavrDBEditForm {
    TEditForm()
    {
        setObjectName(QStringLiteral("FrmCfg"));
        Tag = 7;
        SaveName = QStringLiteral("FrmCfg_7");
        SetColor(12632256);
        EnsureLoaded();
        resize(420, 260);
    }
};

QStringList Texts(const QList<TChooseLine>& lines)
{
    QStringList out;
    for (const TChooseLine& l : lines)
        out.append(l.Text + (l.Checked ? QStringLiteral(" [x]") : QString()));
    return out;
}
} // namespace

TEST_F(DesignConfigTest, OnlyStoredFilesAreOfferedAndTheTickedNamesComeBack)
{
    TEditForm form;
    const QStringList files = form.getDesignFileList();
    const QString general = QFileInfo(files[2]).fileName();
    Touch(files[0]);
    Touch(files[2]);
    answer = QStringList{QStringLiteral("Design general ( ") + general + QStringLiteral(" )")};
    EXPECT_EQ(form.ChooseConfig(), QStringList{general});
    EXPECT_EQ(caption, QStringLiteral("Configurari macheta"));
    // The company file does not exist: it is not offered.
    EXPECT_EQ(Texts(offered), (QStringList{QStringLiteral("Info General ( FrmCfg_7 ) [x]"),
                                           QStringLiteral("Design general ( ") + general + QStringLiteral(" ) [x]")}));

    // Cancelled, or no designer to ask: nothing is chosen.
    answer = std::nullopt;
    EXPECT_TRUE(form.ChooseConfig().isEmpty());
    FormsState.ChooseLines = nullptr;
    EXPECT_TRUE(form.ChooseConfig().isEmpty());
}

TEST_F(DesignConfigTest, NoStoredFileShowsAnEmptyChoice)
{
    TEditForm form;
    answer = QStringList();
    EXPECT_TRUE(form.ChooseConfig().isEmpty());
    EXPECT_EQ(caption, QStringLiteral("Configurari macheta"));
    EXPECT_TRUE(offered.isEmpty());
}

TEST_F(DesignConfigTest, ResetDeletesTheChosenFilesAndGivesBackTheBuiltColour)
{
    TEditForm form;
    const QStringList files = form.getDesignFileList();
    Touch(files[0]);
    Touch(files[1]);
    const QString company = QFileInfo(files[1]).fileName();
    FormsPaletteCell(1, 1) = 255;
    form.SetColor(65280);
    answer = QStringList{QStringLiteral("Design firma ( ") + company + QStringLiteral(" )")};
    form.ResetColors();

    EXPECT_FALSE(QFileInfo::exists(files[1]));
    EXPECT_TRUE(QFileInfo::exists(ConfigFolderPrefix + QStringLiteral("FrmCfg_7")));
    EXPECT_EQ(LookState.FormsPalette, InitialFormsPalette);
    const QByteArray ini = exe.Read(QStringLiteral("DESIGN.INI"));
    for (const char* line : {"1.1=8437480", "1.2=11056031", "1.3=6844400", "2.1=8421504", "2.2=9082263", "2.3=9807016",
                             "3.1=11111256", "3.2=11644033", "3.3=12371089"})
        EXPECT_TRUE(ini.contains(line)) << line << "\n" << ini.toStdString();
    EXPECT_EQ(form.Color(), TColor(12632256));
    // The remembered colour and the width move off: the close writes them.
    EXPECT_EQ(form.OldFrmColor(), TColor(12632255));
    EXPECT_EQ(form.width(), 421);
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("Interface design``##Reincarca macheta pentru a vedea modificarile!##")});
}

TEST_F(DesignConfigTest, ResetWithNothingTickedChangesNothing)
{
    TEditForm form;
    Touch(form.getDesignFileList()[0]);
    form.SetColor(65280);
    FormsPaletteCell(1, 1) = 255;
    answer = QStringList();
    form.ResetColors();
    EXPECT_TRUE(QFileInfo::exists(ConfigFolderPrefix + QStringLiteral("FrmCfg_7")));
    EXPECT_EQ(form.Color(), TColor(65280));
    EXPECT_EQ(FormsPaletteCell(1, 1), TColor(255));
    EXPECT_FALSE(QFileInfo::exists(exe.File(QStringLiteral("DESIGN.INI"))));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DesignConfigTest, ExportWritesTheFormStateFirst)
{
    TEditForm form;
    // A fixed-size form writes its colour shown without waiting for it too.
    form.SetBorderStyle(bsSingle);
    ShowAndWait(&form);
    form.hide();
    QFile::remove(exe.File(QStringLiteral("FrmCfg_7")));
    form.SetColor(65280);
    // No database here: the store is skipped, the state file is written.
    form.ExportConfig({QStringLiteral("FrmCfg_7")});
    const QByteArray stored = exe.Read(QStringLiteral("FrmCfg_7"));
    EXPECT_TRUE(stored.contains("FORM@FRMCFG_7") && stored.contains("65280"));
}

TEST_F(DesignConfigTest, TheMainSourceIsMadeWithTheFormAndRunsTheFormsEvents)
{
    QWidget* made = nullptr;
    {
        // Without the search layer: the platform's data source, its events
        // the form's.
        TTavrDBEditForm form;
        ASSERT_TRUE(form.MainSource);
        EXPECT_EQ(form.MainSource->objectName(), QStringLiteral("BaseDS"));
        EXPECT_FALSE(form.MainSource->AutoEdit());
        EXPECT_EQ(form.MainSource->parent(), &form);
        QStringList events;
        TMemTable table;
        table.FieldDefs().Add(QStringLiteral("COD"), ftInteger, 0);
        form.OnStateChange = [&](QObject*) { events.append(QStringLiteral("state")); };
        form.OnDataChange = [&](QObject*, TField*) { events.append(QStringLiteral("data")); };
        form.MainSource->SetDataSet(&table);
        table.CreateDataSet();
        EXPECT_TRUE(events.contains(QStringLiteral("state")));
        EXPECT_TRUE(events.contains(QStringLiteral("data")));
    }
    // A layer above makes it.
    FormsState.MakeMainSource = [&made](QWidget* form) {
        made = form;
        return new TDataSource(form);
    };
    TTavrDBEditForm form;
    EXPECT_EQ(made, &form);
    EXPECT_EQ(form.MainSource->objectName(), QStringLiteral("BaseDS"));
}
