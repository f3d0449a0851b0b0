/*
 * Checks the life of a grid's stored layout: how its file is named, when it is written, read,
 * deleted or imported, and what a user's changes leave behind. The tests share a fixture that
 * builds a shown grid over a small table, and drive it through the grid's Config object.
 * InitConfig comes first, since it fixes the file name and reads a stored layout; BConfigClick
 * then enters configuration mode and, called again, leaves it and writes the file. Tests with two
 * fixtures let one grid write and the other read, which works when the global ConfigFolderPrefix
 * names the right folder.
 */
#include "GridTestSupport.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrPersistent.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrUserRights.h"
#include "framework/controls/ControlsState.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/grid/GridStartup.h"
#include "framework/look/LookState.h"
#include "framework/grid/TavrStringGrid.h"
#include "framework/look/TavrTouchButton.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A grid inside a form-like parent, its layout files in a folder of its own.
struct TConfigFixture {
    // The first member is destroyed last, after the grid and its table. With two fixtures in a
    // test the second goes first, so the guards unwind in the reverse order of their making.
    TStateGuard State{CoreState};
    TempExeFolder Folder;
    QWidget Parent;
    std::unique_ptr<TMemTable> Table = Articles(Codes(10));
    TDataSource Source;
    // The parent deletes the grid. A test may also delete it earlier, as a widget takes itself out
    // of its parent's children.
    TTavrDBGrid* Grid = new TTavrDBGrid(&Parent);
    TConfigFixture()
    {
        // The prefix is global: a second fixture points it at its own folder, so a test that wants
        // the first one's files has to set it back afterwards.
        ConfigFolderPrefix = Folder.Path() + QLatin1Char('/');
        Grid->setObjectName(QStringLiteral("GridArticole"));
        Grid->setGeometry(10, 10, 420, 260);
        Source.SetDataSet(Table.get());
        Grid->SetDataSource(&Source);
        // A grid with a refresh button gets no configuration button, and most tests here are about
        // that button's work.
        Grid->SetHasRefreshButton(false);
        Grid->InitForLoaded();
        Parent.resize(450, 300);
        Parent.show();
    }
    TTavrDBColumn* Col(const char* name) const { return Grid->GetColumnByFieldName(QString::fromLatin1(name)); }
    // Put together anew at each call from the current prefix and name. Once a second fixture
    // exists, the first one's File() gives a path in the second folder, unless the prefix is set
    // back.
    QString File() const { return ConfigFolderPrefix + Grid->Config().SaveName; }
};

} // namespace

TEST(GridConfig, SaveNameFromTheFormGridAndDocument)
{
    TConfigFixture f;
    // Three forms of the last argument: "?" builds the name from form, grid and document, an empty
    // one gives no name, and other text is taken as it stands.
    f.Grid->Config().InitConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("?"));
    EXPECT_EQ(f.Grid->Config().SaveName, QStringLiteral("F_GridArticole_D"));
    f.Grid->Config().InitConfig(QStringLiteral("F"), QStringLiteral("D"), QString());
    EXPECT_EQ(f.Grid->Config().SaveName, QString());
    f.Grid->Config().InitConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("Lista.cfg"));
    EXPECT_EQ(f.Grid->Config().SaveName, QStringLiteral("Lista.cfg"));
    ASSERT_NE(f.Grid->Config().BConfig(), nullptr);
    // The button is a child of the grid's parent, not of the grid, and is still there after three
    // calls of InitConfig.
    EXPECT_EQ(f.Grid->Config().BConfig()->parentWidget(), &f.Parent);
}

TEST(GridConfig, TheCornerButtonGoesWithItsGrid)
{
    // The button sits on the grid's parent; a grid removed before its form
    // leaves no button whose click reaches the removed grid.
    TConfigFixture f;
    f.Grid->Config().InitConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("?"));
    // A QPointer turns null when its object is deleted, so the test can ask about the button
    // without touching freed memory.
    const QPointer<TTavrTouchButton> button = f.Grid->Config().BConfig();
    ASSERT_NE(button, nullptr);
    delete f.Grid;
    EXPECT_EQ(button, nullptr);
    EXPECT_TRUE(f.Parent.findChildren<TTavrTouchButton*>().isEmpty());
}

TEST(GridConfig, LeavingTheModeWritesTheLayoutAndReadsItBack)
{
    TConfigFixture f;
    f.Grid->Config().InitConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("?"));
    f.Grid->Config().BConfigClick();
    EXPECT_TRUE(f.Grid->Config().ConfigState());
    ASSERT_NE(f.Grid->PopupMenu, nullptr);
    // Separators are listed as "-", so the comparison checks their place as well as the order of
    // the commands.
    const QStringList captions = [&] {
        QStringList c;
        for (const QAction* a : f.Grid->PopupMenu->actions())
            c << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return c;
    }();
    EXPECT_EQ(captions, QStringList({QStringLiteral("Configurare coloane"), QStringLiteral("Colorare conditionata"), QStringLiteral("-"),
                                     QStringLiteral("Bold title"), QStringLiteral("Unbold title"), QStringLiteral("Left title"),
                                     QStringLiteral("Center title")}));
    EXPECT_TRUE(f.Grid->Options() & dgColumnResize);
    // The changes are made between the two clicks; the second click is what writes them to the
    // file.
    f.Col("DEN")->SetWidth(150);
    f.Grid->Config().BoldTileClick();
    f.Grid->Config().BConfigClick();
    EXPECT_FALSE(f.Grid->Config().ConfigState());
    EXPECT_EQ(f.Grid->PopupMenu, nullptr);
    ASSERT_TRUE(QFile::exists(f.File()));

    // Another grid of the same form finds the layout; so does one with a
    // refresh button, which has no configuration button.
    TConfigFixture g;
    // Set back before InitConfig, because that call reads the layout and g's constructor has just
    // pointed the prefix at an empty folder.
    ConfigFolderPrefix = f.Folder.Path() + QLatin1Char('/');
    g.Grid->SetHasRefreshButton(true);
    g.Grid->Config().InitConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("?"));
    EXPECT_EQ(g.Grid->Config().BConfig(), nullptr);
    // The stored width; the free width of the grid is spread afterwards.
    EXPECT_EQ(g.Col("DEN")->InvisibleWidth, 150);
    EXPECT_GE(g.Col("DEN")->Width(), 150);
    // Comes from BoldTileClick on the first grid; nothing in this test makes the second grid's
    // titles bold directly.
    EXPECT_EQ(g.Col("DEN")->TitluBold(), 1);
}

// The columns command is the catalogue's, so a translation reaches it.
TEST(GridConfig, TheColumnsCommandFollowsTheCatalogue)
{
    TConfigFixture f;
    // The text is changed before the mode is entered, so the menu already finds the new caption
    // when the test looks at it.
    MLCtrl32()->Item(QStringLiteral("mlConfigurareColoane"))->SetText(QStringLiteral("Configure columns"));
    f.Grid->Config().InitConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("?"));
    f.Grid->Config().BConfigClick();
    ASSERT_NE(f.Grid->PopupMenu, nullptr);
    EXPECT_EQ(f.Grid->PopupMenu->actions().value(0)->text(), QStringLiteral("Configure columns"));
}

TEST(GridConfig, ADeletedLayoutStaysDeleted)
{
    TConfigFixture f;
    f.Grid->Config().InitConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("?"));
    f.Grid->Config().BConfigClick();
    f.Col("DEN")->SetWidth(150);
    f.Grid->Config().BConfigClick();
    ASSERT_TRUE(QFile::exists(f.File()));
    // The mode is entered a third time because the delete command is given from inside it. The
    // command also ends the mode, without the write that a normal leaving does.
    f.Grid->Config().BConfigClick();
    f.Grid->Config().DelconfigurariClick();
    EXPECT_FALSE(f.Grid->Config().ConfigState());
    EXPECT_FALSE(QFile::exists(f.File()));
    // Closing the form writes nothing back.
    f.Grid->Config().StopConfig();
    EXPECT_FALSE(QFile::exists(f.File()));
    // A new configuration writes again.
    f.Grid->Config().BConfigClick();
    f.Grid->Config().BConfigClick();
    EXPECT_TRUE(QFile::exists(f.File()));
    // Test mode deletes nothing.
    TestMode = true;
    f.Grid->Config().DelconfigurariClick();
    EXPECT_TRUE(QFile::exists(f.File()));
}

TEST(GridConfig, ResettingColoursGivesTheFormsColoursBack)
{
    TConfigFixture f;
    f.Col("DEN")->SetColor(clWindow);
    f.Col("DEN")->Title()->Color = clBtnFace;
    // Run again after the two colours are set, so that they count as the form's own. The fixture's
    // first run came before them.
    f.Grid->InitForLoaded();
    f.Grid->Config().InitConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("?"));
    f.Grid->Config().BConfigClick();
    f.Col("DEN")->SetColor(RGB(10, 200, 30));
    f.Col("DEN")->UserColor = true;
    f.Grid->Config().BConfigClick();
    // Leaving the mode keeps the user's colour. The reset that follows is therefore undoing a
    // colour that has also been stored.
    EXPECT_EQ(f.Col("DEN")->Color(), RGB(10, 200, 30));
    f.Grid->Config().BConfigClick();
    f.Grid->Config().AllColorsClick();
    // System colours stay the system colours they were, not their neighbours.
    EXPECT_EQ(f.Col("DEN")->Color(), clWindow);
    EXPECT_EQ(f.Col("DEN")->Title()->Color, clBtnFace);
    // The remembered colour is the form's, not the green that was stored in between.
    EXPECT_EQ(f.Col("DEN")->OldColColor(), clWindow);
    f.Grid->Config().BConfigClick();
    EXPECT_EQ(f.Col("DEN")->Color(), clWindow);
    // A later choice and a later reset still work.
    f.Grid->Config().BConfigClick();
    // A second change after a finished reset: clWindow must come back again, so neither the reset
    // nor the stored layout has replaced the remembered colour.
    f.Col("DEN")->SetColor(RGB(1, 2, 3));
    f.Grid->Config().AllColorsClick();
    EXPECT_EQ(f.Col("DEN")->Color(), clWindow);
}

TEST(GridConfig, MovingAColumnAcrossTheSelectorChangesItsGroup)
{
    TConfigFixture f;
    // COD at index 0 is the selector, which is why the separator column is 0 at the start. DEN
    // stands at 1, to its right.
    f.Col("COD")->IsSelector = true;
    f.Col("D")->IsSecondary = true;
    f.Grid->InitForLoaded();
    f.Grid->Config().InitConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("?"));
    f.Grid->Groups().SeparatorMode = smsSecundare;
    ASSERT_EQ(f.Grid->Groups().SeparatorColumn(), 0);
    // DEN moved to the left of the selector: a column of no group.
    f.Col("DEN")->SetIndex(0);
    f.Grid->Config().CfgColumnMoved(1, 0);
    EXPECT_FALSE(f.Col("DEN")->IsSecondary);
    EXPECT_FALSE(f.Col("DEN")->DynamicWidth);
    EXPECT_EQ(f.Grid->Groups().SeparatorColumn(), 1);
    // Back to its right while the secondary group shows: secondary.
    f.Col("DEN")->SetIndex(2);
    f.Grid->Config().CfgColumnMoved(0, 2);
    EXPECT_TRUE(f.Col("DEN")->IsSecondary);
    EXPECT_TRUE(f.Col("DEN")->DynamicWidth);
    EXPECT_EQ(f.Grid->Groups().SeparatorColumn(), 0);
}

TEST(GridConfig, InitConfigEnablesTheFilterRow)
{
    TConfigFixture f;
    TTavrStringGrid row(&f.Parent);
    // Switched off first, so the enabled row below is InitConfig's doing.
    f.Grid->FilterRow().UseFilter = false;
    f.Grid->FilterRow().SetFilterGrid(&row);
    f.Grid->Config().InitConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("?"));
    EXPECT_TRUE(row.isEnabled());
    EXPECT_EQ(row.Col(), 1);
}

TEST(GridConfig, RunTimeColumnsGetTheirColoursGroupsAndLayout)
{
    // A layout with bold titles, written by a grid of the same form.
    TConfigFixture f;
    f.Grid->Config().InitConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("?"));
    f.Grid->Config().BConfigClick();
    f.Grid->Config().BoldTileClick();
    f.Grid->Config().BConfigClick();

    // Columns the form made at run time, after the grid was loaded.
    TConfigFixture g;
    ConfigFolderPrefix = f.Folder.Path() + QLatin1Char('/');
    // The grid has a colour of its own and DEN is set to 0, while COD keeps a different one. The
    // checks below expect DEN to remember the grid's 0xE0F0F0 and COD its own 0xC0FFC0.
    g.Grid->SetColor(0xE0F0F0);
    g.Col("DEN")->SetColor(0);
    g.Col("COD")->SetColor(0xC0FFC0);
    g.Col("PRET")->IsSelector = true;
    g.Col("D")->IsSecondary = true;
    // Takes the place of InitConfig for columns changed after InitForLoaded: besides the name and
    // the stored layout it records the colours and sets up the groups, with no second
    // InitForLoaded.
    g.Grid->Config().InitRunTimeConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("?"));
    EXPECT_EQ(g.Grid->Config().SaveName, QStringLiteral("F_GridArticole_D"));
    EXPECT_EQ(g.Grid->Config().OldGridColor, TColor(0xE0F0F0));
    EXPECT_EQ(g.Col("DEN")->OldColColor(), TColor(0xE0F0F0));
    EXPECT_EQ(g.Col("COD")->OldColColor(), TColor(0xC0FFC0));
    EXPECT_EQ(g.Col("DEN")->TitluBold(), 1);
    EXPECT_EQ(g.Grid->Groups().SeparatorMode, smsPrincipale);
    EXPECT_EQ(g.Grid->Groups().SeparatorColumn(), g.Col("PRET")->Index());
    // D is in the secondary group while the separator starts in the principal mode, so it is
    // hidden.
    EXPECT_FALSE(g.Col("D")->Visible());
    EXPECT_TRUE(g.Col("D")->DynamicWidth);
    ASSERT_NE(g.Grid->Config().BConfig(), nullptr);
}

TEST(GridConfig, ImportReadsALayoutTheUserPicks)
{
    TConfigFixture f;
    f.Grid->Config().InitConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("?"));
    f.Grid->Config().BConfigClick();
    f.Col("DEN")->SetWidth(150);
    f.Grid->Config().BoldTileClick();
    f.Grid->Config().BConfigClick();
    // Kept in a variable before the second fixture is built, since File() would follow the new
    // prefix.
    const QString stored = f.File();
    // Kept in the upgrade folder that "Kesto.ini" names.
    TConfigFixture g;
    QDir(g.Folder.Path()).mkdir(QStringLiteral("upgrade"));
    const QString upgrade = g.Folder.Path() + QStringLiteral("/upgrade");
    // The copy goes to the upgrade folder and not beside g's own layouts, so InitConfig below
    // finds nothing to read.
    ASSERT_TRUE(QFile::copy(stored, upgrade + QStringLiteral("/F_GridArticole_D")));
    g.Folder.Write(QStringLiteral("Kesto.ini"), QStringLiteral("[Upgrade]\r\nPath=%1\r\n").arg(upgrade).toUtf8());
    g.Grid->Config().InitConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("?"));
    // Without this check the bold title after the import could have been there from the start.
    ASSERT_NE(g.Col("DEN")->TitluBold(), 1);
    QString offered;
    // The import command blocks in a modal dialog. The timer is set beforehand and fires inside
    // the dialog's event loop, where the lambda plays the user. A failed ASSERT in it leaves the
    // lambda, not the test.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        offered = dialog->directory().absolutePath();
        dialog->selectFile(upgrade + QStringLiteral("/F_GridArticole_D"));
        // accept is protected in QFileDialog, so it is invoked by name.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    g.Grid->Config().ImportconfigurariClick();
    // Both sides are absolute paths from QDir, so they compare in the same form.
    EXPECT_EQ(offered, QDir(upgrade).absolutePath());
    EXPECT_EQ(g.Col("DEN")->TitluBold(), 1);
    EXPECT_EQ(g.Col("DEN")->InvisibleWidth, 150);
    // The grid's own file is not written by the import.
    EXPECT_FALSE(QFile::exists(g.File()));
}

TEST(GridConfig, ClosingTheEditFormWritesTheLayoutOfAGridInConfigurationMode)
{
    TStateGuard state{CoreState, FormsState, LookState, ControlsState};
    TempExeFolder folder;
    ConfigFolderPrefix = folder.Path() + QLatin1Char('/');
    InitGridUnit();
    std::unique_ptr<TMemTable> table = Articles(Codes(5));
    TDataSource source;
    source.SetDataSet(table.get());
    {
        // The form and its grid live in a block of their own, so they are gone before the
        // persistence is closed below and before the data source and table are destroyed.
        TTavrDBEditForm form;
        form.setObjectName(QStringLiteral("FrmArticole"));
        auto* grid = new TTavrDBGrid(&form);
        grid->setObjectName(QStringLiteral("GridArticole"));
        grid->setGeometry(10, 10, 420, 200);
        grid->SetDataSource(&source);
        grid->SetHasRefreshButton(false);
        grid->InitForLoaded();
        form.show();
        QApplication::processEvents();
        grid->Config().InitConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("?"));
        grid->Config().BConfigClick();
        ASSERT_TRUE(grid->Config().ConfigState());
        const QString file = ConfigFolderPrefix + grid->Config().SaveName;
        // Entering the mode writes nothing, so a file found after the close was written by the
        // close.
        ASSERT_FALSE(QFile::exists(file));
        // The mode is left on: there is no second BConfigClick, and closing the form has to write
        // the layout instead.
        form.close();
        EXPECT_TRUE(QFile::exists(file)) << "the layout is written when the form closes";
    }
    TTavrPersistenceConfig::Done();
}

// Without the right "CONFIGGRILE" the mode leaves the grid without a pop-up
// menu until it ends, when the grid's own menu comes back; with the right,
// the configuration menu.
TEST(GridConfig, WithoutTheRightTheModeLeavesTheGridWithoutAPopupMenu)
{
    // Made before the fixture, so the rights table and the other data state are put back after the
    // grid is gone.
    TStateGuard data{DataState};
    TConfigFixture f;
    QMenu own;
    f.Grid->PopupMenu = &own;
    CurrentUserCode = 7;
    {
        auto rights = std::make_unique<TMemTable>();
        // The table starts with no rows, so the first entry into the mode finds no right for the
        // user.
        rights->FieldDefs().Add(QStringLiteral("CODEXTERNFUNCTIE"), ftString, 40);
        rights->FieldDefs().Add(QStringLiteral("ACCES"), ftInteger);
        rights->FieldDefs().Add(QStringLiteral("PROT"), ftString, 40);
        rights->CreateDataSet();
        rights->AddIndex(QStringLiteral("CodExternFunctie"), QStringLiteral("CodExternFunctie"));
        rights->SetIndexName(QStringLiteral("CodExternFunctie"));
        // Ownership moves to the global state; the row further down is therefore added through
        // DataState.
        DataState.RightsTable = std::move(rights);
    }
    f.Grid->Config().InitConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("?"));
    f.Grid->Config().BConfigClick();
    ASSERT_TRUE(f.Grid->Config().ConfigState());
    EXPECT_EQ(f.Grid->PopupMenu, nullptr);
    f.Grid->Config().BConfigClick();
    EXPECT_EQ(f.Grid->PopupMenu, &own);

    // The right is added without a new InitConfig, so the next entry into the mode must look it up
    // afresh.
    DataState.RightsTable->AppendRecord({QStringLiteral("CONFIGGRILE"), 1, QString()});
    f.Grid->Config().BConfigClick();
    EXPECT_NE(f.Grid->PopupMenu, nullptr);
    // Not null is not enough here: the grid's own menu would pass that check too.
    EXPECT_NE(f.Grid->PopupMenu, &own);
    f.Grid->Config().BConfigClick();
    EXPECT_EQ(f.Grid->PopupMenu, &own);
}

// The colour reset gives every column the colour the form built it with;
// the layout then stores no colour for any of them (a colour equal to the
// built one is not stored), so the next read leaves the form's colours.
TEST(GridConfig, AfterTheColourResetTheLayoutStoresNoColours)
{
    TConfigFixture f;
    f.Grid->Config().InitConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("?"));
    // Read before any change, to compare with a fresh grid at the end.
    const TColor built = f.Col("DEN")->Color();
    f.Grid->Config().BConfigClick();
    f.Col("DEN")->SetColor(RGB(10, 200, 30));
    f.Col("DEN")->Title()->Color = RGB(200, 10, 30);
    f.Grid->Config().BConfigClick();
    // Reads one property of the DEN column from the file. The reader is released and the
    // persistence closed each time, so the next call does not see what an earlier one had loaded.
    // A property that is not stored leaves the text empty. It goes through f.File(), so it is used
    // before the second fixture moves the prefix.
    const auto stored = [&](const char* prop) {
        TTavrPersistenceConfig::SetPersistencePath(f.File());
        QString value;
        TTavrPersistenceConfig::GetReader()->ReadProperty(QStringLiteral("Grid@GridArticole@DEN"),
                                                          QString::fromLatin1(prop), value);
        TTavrPersistenceConfig::ReleaseReader();
        TTavrPersistenceConfig::Done();
        return value;
    };
    // Proves that the colour was stored, as a decimal number, so the empty result after the reset
    // means something.
    ASSERT_EQ(stored("Color"), QString::number(RGB(10, 200, 30)));
    f.Grid->Config().BConfigClick();
    // The reset is given inside the mode, and the click after it writes the layout over the one
    // holding the two colours.
    f.Grid->Config().AllColorsClick();
    f.Grid->Config().BConfigClick();
    for (const char* prop : {"Color", "TitleColor"})
        EXPECT_TRUE(stored(prop).isEmpty()) << prop;
    TConfigFixture g;
    // g is built exactly as f was, so its own colour equals the one kept in built. A colour left
    // in f's layout would replace it here.
    ConfigFolderPrefix = f.Folder.Path() + QLatin1Char('/');
    g.Grid->Config().InitConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("?"));
    EXPECT_EQ(g.Col("DEN")->Color(), built);
}
