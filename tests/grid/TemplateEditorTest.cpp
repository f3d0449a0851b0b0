// The field template editor: a template of a form's folder in the
// configurable grid (its layout kept under the form's name), its flags
// toggled, lines deleted, saved under its name or under one the text input
// box asks for, the templates of the folder to switch between, and the
// quiet answers of a run without windows.
#include "core/ModalScript.h"
#include "framework/controls/ControlsStartup.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrAccelObj.h"
#include "framework/data/TemplateTable.h"
#include "framework/forms/FormsState.h"
#include "framework/grid/GridStartup.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/grid/TavrMemoEdit.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrGlassButton.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
class TemplateEditorTest : public ::testing::Test {
protected:
    TemplateEditorTest()
    {
        InitGridUnit();
        // The grids' layouts go to the test's own folder.
        ConfigFolderPrefix = Folder.Path() + QLatin1Char('/');
        ShowListDlgHook = [this](QWidget*, const QString&, const QStringList& items, int) {
            Lists << items;
            return Choices.isEmpty() ? -1 : Choices.takeFirst();
        };
    }
    void WriteTemplate(const QString& name, int lines)
    {
        TMemTable t;
        CreateTemplateTable(t);
        for (int i = 1; i <= lines; ++i)
            t.AppendRecord({10 * i, QStringLiteral("Ctrl%1").arg(i), i, QStringLiteral("Pasul %1").arg(i),
                            QStringLiteral("V%1").arg(i), i % 2, 1});
        QDir().mkpath(Path);
        t.SaveToFile(Path + name + QStringLiteral(".FDS"));
    }
    // The text a cell of the current line shows.
    static QString Cell(TTavrMemoEditFrm& form, int column) { return form.Grid->Column(column)->CellText(); }
    // Answers the text input box with Text and OK.
    static ModalScript::Action Type(const QString& Text)
    {
        return [Text](QWidget* box) {
            box->findChild<QLineEdit*>(QStringLiteral("MsgEdit"))->setText(Text);
            box->findChild<QAbstractButton*>(QStringLiteral("BtnOK"))->click();
        };
    }

    TStateGuard State{CoreState, DataState, FormsState, LookState};
    TempExeFolder Folder;
    QString Path = QDir(Folder.Path()).filePath(QStringLiteral("Accel/FrmDoc_Facturanr")) + QLatin1Char('/');
    QList<int> Choices;
    QList<QStringList> Lists;
};
} // namespace

TEST_F(TemplateEditorTest, ReviewToggleAndSave)
{
    WriteTemplate(QStringLiteral("Default"), 5);
    TTavrMemoEditFrm form(false, Path, QStringLiteral("Default"));
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.BOpen->Caption(), QStringLiteral("Wizzard=Default"));
    EXPECT_TRUE(form.BStart->isHidden());
    ASSERT_EQ(form.CD->RecordCount(), 5);
    QStringList titles;
    for (int i = 0; i < form.Grid->Columns().Count(); ++i)
        titles << form.Grid->Column(i)->Title()->Caption();
    EXPECT_EQ(titles, (QStringList{"NrCrt", "Eticheta", "Tip", "Nume obiect", "Valoare", "Implicit", "Modific"}));
    form.CD->First();
    EXPECT_EQ(Cell(form, 2), QStringLiteral("Action"));
    form.CD->SetRecNo(5);
    EXPECT_EQ(Cell(form, 2), QStringLiteral("Edit"));

    // The Implicit cell of a line with 1 gives 0, and again 1; other
    // columns have no edit button.
    form.CD->First();
    form.Grid->SetSelectedIndex(5);
    form.GridEditButtonClick();
    EXPECT_EQ(form.CD->FieldByName(QStringLiteral("IsDefault"))->AsInteger(), 0);
    form.GridEditButtonClick();
    EXPECT_EQ(form.CD->FieldByName(QStringLiteral("IsDefault"))->AsInteger(), 1);
    form.Grid->SetSelectedIndex(1);
    form.GridEditButtonClick();
    EXPECT_EQ(form.CD->FieldByName(QStringLiteral("Label"))->AsString(), QStringLiteral("Pasul 1"));
    form.CD->SetRecNo(2);
    form.CD->Edit();
    form.CD->FieldByName(QStringLiteral("Value"))->SetAsString(QStringLiteral("Valoare noua"));
    form.CD->Post();
    form.CD->SetRecNo(3);
    form.BDeleteClick();
    EXPECT_EQ(form.CD->RecordCount(), 4);

    form.resize(760, 260);
    EXPECT_TRUE(form.grab().save(ArtifactFile(QStringLiteral("field_template_editor.png"))));

    // Leaving after a recording asks first: without a Yes the editor stays.
    form.BClose->click();
    EXPECT_TRUE(form.isVisible());
    form.BSaveClick();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), mrCancel);
    TMemTable saved;
    LoadTemplateTable(saved, Path + QStringLiteral("Default.FDS"));
    EXPECT_EQ(saved.RecordCount(), 4);
    saved.SetRecNo(2);
    EXPECT_EQ(saved.FieldByName(QStringLiteral("Value"))->AsString(), QStringLiteral("Valoare noua"));
}

TEST_F(TemplateEditorTest, EmptyTemplatesAndOtherNames)
{
    WriteTemplate(QStringLiteral("Default"), 2);
    TTavrMemoEditFrm form(false, Path, QStringLiteral("Default"));
    form.show();
    QApplication::processEvents();
    form.BDeleteAllClick();
    EXPECT_EQ(form.CD->RecordCount(), 0);
    {
        ModalScript none({});
        form.BSaveAsClick(); // an empty grid: nothing is asked, nothing happens
        EXPECT_TRUE(none.Seen.isEmpty());
    }
    EXPECT_TRUE(QFile::exists(Path + QStringLiteral("Default.FDS")));
    // Saving an empty template deletes its file.
    form.BSaveClick();
    EXPECT_FALSE(QFile::exists(Path + QStringLiteral("Default.FDS")));

    WriteTemplate(QStringLiteral("Rapid"), 3);
    TTavrMemoEditFrm chooser(true, Path, QStringLiteral("Default"));
    chooser.show();
    QApplication::processEvents();
    EXPECT_FALSE(chooser.BStart->isHidden());
    EXPECT_EQ(chooser.CD->RecordCount(), 0);
    // The only template of the folder opens without a list.
    chooser.BOpenClick();
    EXPECT_TRUE(Lists.isEmpty());
    EXPECT_EQ(chooser.FNAme, QStringLiteral("Rapid"));
    EXPECT_EQ(chooser.CD->RecordCount(), 3);
    // "Salveaza ca..." asks through the framework's text input box; an
    // empty name saves as "Default".
    {
        ModalScript script({Type(QStringLiteral("  "))});
        chooser.BSaveAsClick();
        EXPECT_EQ(script.Seen.size(), 1);
    }
    EXPECT_EQ(chooser.FNAme, QStringLiteral("Default"));
    EXPECT_EQ(chooser.BOpen->Caption(), QStringLiteral("Wizzard=Default"));
    EXPECT_TRUE(QFile::exists(Path + QStringLiteral("Default.FDS")));
    {
        ModalScript script({Type(QStringLiteral("Lung"))});
        chooser.BSaveAsClick();
    }
    EXPECT_EQ(chooser.FNAme, QStringLiteral("Lung"));
    EXPECT_TRUE(QFile::exists(Path + QStringLiteral("Lung.FDS")));
    // Three templates: the user chooses.
    Choices = {2};
    chooser.BOpenClick();
    ASSERT_EQ(Lists.size(), 1);
    EXPECT_EQ(Lists[0], (QStringList{"Default", "Lung", "Rapid"}));
    EXPECT_EQ(chooser.FNAme, QStringLiteral("Rapid"));
    QWidget owner;
    owner.setObjectName(QStringLiteral("FrmDoc"));
    owner.setWindowTitle(QStringLiteral("Factura nr. 1"));
    EXPECT_EQ(TAccellObj(&owner).TableName, QStringLiteral("Rapid"));
    // Before a recording nothing asks: Start RECORD closes.
    chooser.BStart->click();
    EXPECT_EQ(chooser.result(), mrOk);
}

// The grid keeps the user's layout under the form's name: a title changed
// in one editor is the title of the next.
TEST_F(TemplateEditorTest, TheGridKeepsItsLayoutUnderTheFormsName)
{
    WriteTemplate(QStringLiteral("Default"), 2);
    {
        TTavrMemoEditFrm form(false, Path, QStringLiteral("Default"));
        form.show();
        QApplication::processEvents();
        EXPECT_TRUE(form.Grid->Config().SaveName.startsWith(QStringLiteral("TavrMemoEditFrm")))
            << form.Grid->Config().SaveName.toStdString();
        form.Grid->Config().BConfigClick();
        ASSERT_TRUE(form.Grid->Config().ConfigState());
        form.Grid->Column(4)->SetTitlu(QStringLiteral("Valoarea implicita"));
        form.Grid->Config().BConfigClick();
        EXPECT_TRUE(QFile::exists(form.Grid->Config().LayoutFile()));
    }
    TTavrMemoEditFrm again(false, Path, QStringLiteral("Default"));
    again.show();
    QApplication::processEvents();
    EXPECT_EQ(again.Grid->Column(4)->Title()->Caption(), QStringLiteral("Valoarea implicita"));
}

TEST_F(TemplateEditorTest, QuietAnswersOpenNoWindow)
{
    ShowListDlgHook = nullptr;
    QuietAnswers = true;
    QWidget owner;
    owner.setObjectName(QStringLiteral("FrmDoc"));
    owner.setWindowTitle(QStringLiteral("Factura nr. 1"));
    auto* save = new QPushButton(QStringLiteral("Salveaza"), &owner);
    save->setObjectName(QStringLiteral("BSalveaza"));
    TAccellObj accel(&owner);
    // The editor answers "Start RECORD"; the pick list its first entry: cancel.
    ASSERT_TRUE(accel.MakeStruct());
    accel.DoRec(save);
    EXPECT_TRUE(accel.AccelColl.isEmpty());
    // After a recording the editor answers "Salveaza": an empty template leaves no file.
    EXPECT_EQ(accel.Save(), mrCancel);
    EXPECT_FALSE(QFile::exists(accel.TablePath + QStringLiteral("Default.FDS")));
}
