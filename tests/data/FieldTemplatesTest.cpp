// Field templates: recording steps on a form, the template file, playing it
// back, and the template editor (drawn and saved as a picture).
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/controls/TavrDBActiveCombo.h"
#include "framework/controls/TavrDBActiveEdit.h"
#include "framework/controls/TavrDBActiveMemo.h"
#include "framework/controls/TavrDBDefNavigatorToolbar.h"
#include "framework/controls/TavrDBLookup.h"
#include "framework/controls/TavrDBRadioGroup.h"
#include "framework/data/TavrAccelObj.h"
#include "framework/data/TavrMemoEdit.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// A data edit form with a few controls inside a panel.
struct DocForm : QWidget {
    DocForm()
    {
        setObjectName(QStringLiteral("FrmDoc"));
        setWindowTitle(QStringLiteral("Factura nr. 1"));
        auto* panel = new QWidget(this);
        panel->setObjectName(QStringLiteral("PMain"));
        auto* layout = new QVBoxLayout(panel);
        Save = new QPushButton(QStringLiteral("&Salveaza"), panel);
        Save->setObjectName(QStringLiteral("BSalveaza"));
        Number = new QLineEdit(QStringLiteral("F-9"), panel);
        Number->setObjectName(QStringLiteral("ENrDoc"));
        Partner = new TTavrDBLookup(panel);
        Partner->setObjectName(QStringLiteral("LPartener"));
        Partner->setText(QStringLiteral("&Partener"));
        Partner->SetKeyValue(Q_INT64_C(6000000000));
        Paid = new QCheckBox(QStringLiteral("Achitat"), panel);
        Paid->setObjectName(QStringLiteral("CAchitat"));
        Paid->setChecked(true);
        for (QWidget* w : {static_cast<QWidget*>(Save), static_cast<QWidget*>(Number), static_cast<QWidget*>(Partner),
                           static_cast<QWidget*>(Paid)})
            layout->addWidget(w);
    }
    QPushButton* Save;
    QLineEdit* Number;
    TTavrDBLookup* Partner;
    QCheckBox* Paid;
};

class FieldTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShowListDlgHook = [this](QWidget*, const QString& caption, const QStringList& items, int) {
            Lists << items;
            Captions << caption;
            return Choices.isEmpty() ? -1 : Choices.takeFirst();
        };
        TemplateEditorHook = [this](bool before, QString& path, QString& name) {
            EditorCalls << QStringLiteral("%1 %2").arg(before ? QStringLiteral("before") : QStringLiteral("after"), name);
            EditorPath = path;
            return EditorAnswer;
        };
    }
    TStateGuard State{CoreState, DataState};
    TempExeFolder Folder;
    DocForm Form;
    QList<int> Choices;
    QList<QStringList> Lists;
    QStringList Captions, EditorCalls;
    QString EditorPath;
    int EditorAnswer = mrCancel;
};
} // namespace

TEST_F(FieldTemplatesTest, TheFormsTemplatesLiveInAFolderOfTheirOwn)
{
    TAccellObj accel(&Form);
    EXPECT_EQ(accel.TablePath, QDir(Folder.Path()).filePath(QStringLiteral("Accel/FrmDoc_Facturanr")) + QLatin1Char('/'));
    EXPECT_EQ(accel.TableName, QStringLiteral("Default"));
    Folder.Write(QStringLiteral("Accel/FrmDoc_Facturanr/Wizzard.ini"), "[TEMPLATE]\r\nNAME=Rapid\r\n");
    EXPECT_EQ(TAccellObj(&Form).TableName, QStringLiteral("Rapid"));
}

TEST_F(FieldTemplatesTest, RecordSaveLoadAndPlay)
{
    TAccellObj accel(&Form);
    EditorAnswer = mrOk;
    ASSERT_TRUE(accel.MakeStruct()); // no file yet: an empty template
    EXPECT_EQ(EditorCalls, QStringList{QStringLiteral("before Default")});
    ASSERT_TRUE(accel.Table);

    Choices = {2, 3, 2, 0};
    accel.DoRec(Form.Save);    // Click; Urmeaza alegere
    accel.DoRec(Form.Partner); // Cod implicit; Urmeaza alegere
    accel.DoRec(Form.Number);  // Valoare implicita
    accel.DoRec(Form.Paid);    // cancelled: nothing recorded
    ASSERT_EQ(accel.AccelColl.size(), 3);
    EXPECT_EQ(Lists[0], (QStringList{"...cancel...", "Click", "Click; Urmeaza alegere"}));
    EXPECT_EQ(Lists[1], (QStringList{"...cancel...", "Alegere", "Cod implicit", "Cod implicit; Urmeaza alegere"}));
    EXPECT_EQ(Captions[0], QStringLiteral("Alege actiunea"));
    const TRecordObj* lookup = accel.AccelColl[1];
    EXPECT_EQ(lookup->CtrlType, recLookup);
    EXPECT_EQ(lookup->Value, QStringLiteral("6000000000"));
    EXPECT_TRUE(lookup->IsValueDefault);
    EXPECT_TRUE(lookup->IsValueModify);
    EXPECT_EQ(accel.AccelColl[2]->Value, QStringLiteral("F-9"));
    EXPECT_FALSE(accel.AccelColl[2]->IsValueModify);

    EditorAnswer = mrCancel;
    EXPECT_EQ(accel.Save(), mrCancel);
    TMemTable saved;
    LoadTemplateTable(saved, accel.TablePath + QStringLiteral("Default.FDS"));
    QStringList rows;
    for (saved.First(); !saved.Eof(); saved.Next()) {
        QStringList values;
        for (const TField* f : saved.Fields())
            values << f->AsString();
        rows << values.join(QLatin1Char('|'));
    }
    EXPECT_EQ(rows, (QStringList{"10|BSalveaza|2|Salveaza||0|1", "20|LPartener|3|Partener|6000000000|1|1",
                                 "30|ENrDoc|5||F-9|1|0"}));

    // Played back on a form that lost one control: that step is skipped.
    delete Form.Number;
    TAccellObj player(&Form);
    ASSERT_TRUE(player.Load());
    ASSERT_EQ(player.AccelColl.size(), 3);
    EXPECT_EQ(player.AccelColl[0]->Ctrl, Form.Save);
    EXPECT_EQ(player.AccelColl[2]->CtrlType, recNone);
    // Back from the first step starts over; back from the second returns to the first.
    QList<int> moves = {-1, 1, -1, 1, 1};
    QStringList played;
    AccelPanelExecuteHook = [&](TRecordObj* step) {
        played << step->CtrlName;
        return moves.isEmpty() ? 1 : moves.takeFirst();
    };
    bool playMode = true;
    player.Execute(playMode);
    EXPECT_EQ(played, (QStringList{"BSalveaza", "BSalveaza", "LPartener", "BSalveaza", "LPartener"}));

    // The panel may end play at any step.
    played.clear();
    AccelPanelExecuteHook = [&](TRecordObj* step) {
        played << step->CtrlName;
        playMode = false;
        return 1;
    };
    playMode = true;
    player.Execute(playMode);
    EXPECT_EQ(played, QStringList{"BSalveaza"});
}

// Each of the framework's own controls records as its kind of step, with
// the choices of that kind, the caption of its attached label where it has
// one, and the value a default fills it with; a navigator's button is
// never followed by a choice.
TEST_F(FieldTemplatesTest, TheFrameworksControlsRecordTheirOwnKindOfStep)
{
    auto* edit = new TTavrDBActiveEdit(&Form);
    edit->setText(QStringLiteral("Cluj"));
    auto* memo = new TTavrDBActiveMemo(&Form);
    memo->setPlainText(QStringLiteral("Nota"));
    auto* combo = new TTavrDBActiveCombo(&Form);
    auto* plainCombo = new QComboBox(&Form);
    auto* group = new TTavrCustomRadioGroup(&Form);
    group->SetItems({QStringLiteral("Da"), QStringLiteral("Nu")});
    group->SetItemIndex(1);
    group->SetCaption(QStringLiteral("Plata"));
    auto* dbGroup = new TTavrDBActiveRadioGroup(&Form);
    dbGroup->SetItems({QStringLiteral("Da"), QStringLiteral("Nu")});
    dbGroup->SetItemIndex(1);
    auto* nav = new TTavrDBDefNavigatorToolbar(&Form);
    for (QWidget* labelled : {static_cast<QWidget*>(edit), static_cast<QWidget*>(memo), static_cast<QWidget*>(combo)})
        (new QLabel(labelled->metaObject()->className(), &Form))->setBuddy(labelled);

    const QStringList valueChoices{"...cancel...", "Editare", "Valoare implicita", "Valoare implicita; Urmeaza editare"};
    struct Case {
        QWidget* Control;
        recType Kind;
        QStringList Offered;
        QString Label, Value;
    };
    const Case cases[] = {
        {edit, recEdit, valueChoices, "TTavrDBActiveEdit", "Cluj"},
        {memo, recEdit, valueChoices, "TTavrDBActiveMemo", "Nota"},
        {combo, recCombobox, valueChoices, "TTavrDBActiveCombo", ""}, // no field: no value
        {plainCombo, recCombobox, valueChoices, "", "-1"},
        {group, recRadio, valueChoices, "Plata", "1"},
        {dbGroup, recRadio, valueChoices, "", ""},
        {Form.Partner, recLookup, {"...cancel...", "Alegere", "Cod implicit", "Cod implicit; Urmeaza alegere"},
         "&Partener", "6000000000"},
        {nav->BtnSave(), recButton, {"...cancel...", "Click"},
         nav->BtnSave()->toolTip().isEmpty() ? nav->BtnSave()->text() : nav->BtnSave()->toolTip(), ""},
        {Form.Save, recButton, {"...cancel...", "Click", "Click; Urmeaza alegere"}, "&Salveaza", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Control->metaObject()->className());
        TRecordObj step;
        EXPECT_EQ(step.InitForRec(c.Control), c.Kind);
        Choices = {2};
        Lists.clear();
        EXPECT_EQ(step.ExecuteRec(), int(c.Kind));
        ASSERT_EQ(Lists.size(), 1);
        EXPECT_EQ(Lists[0], c.Offered);
        EXPECT_EQ(step.sLabel, c.Label);
        EXPECT_EQ(step.Value, c.Value);
    }
}

TEST_F(FieldTemplatesTest, ADamagedTemplateIsNoTemplate)
{
    TAccellObj accel(&Form);
    Folder.Write(QStringLiteral("Accel/FrmDoc_Facturanr/Default.FDS"), "nu este un tabel");
    EXPECT_FALSE(accel.Load());
    EXPECT_FALSE(accel.Table);
    EXPECT_EQ(accel.Save(), 2);
    // The editor refusing the choice ends the preparation.
    EditorAnswer = mrCancel;
    EXPECT_FALSE(accel.MakeStruct());
}

TEST_F(FieldTemplatesTest, QuietAnswersOpenNoWindow)
{
    TemplateEditorHook = nullptr;
    ShowListDlgHook = nullptr;
    QuietAnswers = true;
    TAccellObj accel(&Form);
    // The editor answers "Start RECORD"; the pick list its first entry: cancel.
    ASSERT_TRUE(accel.MakeStruct());
    accel.DoRec(Form.Save);
    EXPECT_TRUE(accel.AccelColl.isEmpty());
    // After a recording the editor answers "Salveaza": an empty template leaves no file.
    EXPECT_EQ(accel.Save(), mrCancel);
    EXPECT_FALSE(QFile::exists(accel.TablePath + QStringLiteral("Default.FDS")));
}

class TemplateEditorTest : public FieldTemplatesTest {
protected:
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
    QString Path = QDir(Folder.Path()).filePath(QStringLiteral("Accel/FrmDoc_Facturanr")) + QLatin1Char('/');
};

TEST_F(TemplateEditorTest, ReviewToggleAndSave)
{
    WriteTemplate(QStringLiteral("Default"), 5);
    TTavrMemoEditFrm form(false, Path, QStringLiteral("Default"));
    form.show();
    EXPECT_EQ(form.BOpen->text(), QStringLiteral("Wizzard=Default"));
    EXPECT_TRUE(form.BStart->isHidden());
    ASSERT_EQ(form.Grid->rowCount(), 5);
    EXPECT_EQ(form.Grid->item(0, 2)->text(), QStringLiteral("Action"));
    EXPECT_EQ(form.Grid->item(4, 2)->text(), QStringLiteral("Edit"));
    EXPECT_EQ(form.Grid->item(0, 5)->text(), QStringLiteral("\u2714"));
    EXPECT_EQ(form.Grid->item(1, 5)->text(), QString());

    // The Implicit cell of a line with 1 gives 0, and again 1.
    form.ToggleFlag(0, 5);
    EXPECT_EQ(form.Grid->item(0, 5)->text(), QString());
    form.ToggleFlag(0, 5);
    EXPECT_EQ(form.Grid->item(0, 5)->text(), QStringLiteral("\u2714"));
    form.ToggleFlag(0, 1); // not a flag column
    form.Grid->item(1, 4)->setText(QStringLiteral("Valoare noua"));
    form.Grid->setCurrentCell(2, 0);
    form.BDeleteClick();
    EXPECT_EQ(form.Grid->rowCount(), 4);

    form.resize(760, 260);
    QDir().mkpath(QStringLiteral("artifacts"));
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
    // "Salveaza ca..." under an empty name saves as "Default".
    InputQueryHook = [](const QString&, const QString&, QString& value) {
        value = QStringLiteral("  ");
        return true;
    };
    form.BDeleteAllClick();
    EXPECT_EQ(form.Grid->rowCount(), 0);
    form.BSaveAsClick(); // an empty grid: nothing happens
    EXPECT_TRUE(QFile::exists(Path + QStringLiteral("Default.FDS")));
    // Saving an empty template deletes its file.
    form.BSaveClick();
    EXPECT_FALSE(QFile::exists(Path + QStringLiteral("Default.FDS")));

    WriteTemplate(QStringLiteral("Rapid"), 3);
    TTavrMemoEditFrm chooser(true, Path, QStringLiteral("Default"));
    chooser.show();
    EXPECT_FALSE(chooser.BStart->isHidden());
    EXPECT_EQ(chooser.Grid->rowCount(), 0);
    // The only template of the folder opens without a list.
    chooser.BOpenClick();
    EXPECT_TRUE(Lists.isEmpty());
    EXPECT_EQ(chooser.FNAme, QStringLiteral("Rapid"));
    EXPECT_EQ(chooser.Grid->rowCount(), 3);
    chooser.BSaveAsClick();
    EXPECT_EQ(chooser.FNAme, QStringLiteral("Default"));
    EXPECT_TRUE(QFile::exists(Path + QStringLiteral("Default.FDS")));
    // Two templates: the user chooses.
    Choices = {1};
    chooser.BOpenClick();
    ASSERT_EQ(Lists.size(), 1);
    EXPECT_EQ(Lists[0], (QStringList{"Default", "Rapid"}));
    EXPECT_EQ(chooser.FNAme, QStringLiteral("Rapid"));
    EXPECT_EQ(TAccellObj(&Form).TableName, QStringLiteral("Rapid"));
    // Before a recording nothing asks: Start RECORD closes.
    chooser.BStart->click();
    EXPECT_EQ(chooser.result(), mrOk);
}
