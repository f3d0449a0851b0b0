// Field templates: recording steps on a form, the template file, playing it
// back (the template editor has tests of its own in the grid layer).
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/controls/TavrCheckBox.h"
#include "framework/controls/TavrDBActiveCombo.h"
#include "framework/controls/TavrDBActiveEdit.h"
#include "framework/controls/TavrDBActiveMemo.h"
#include "framework/controls/TavrDBDefNavigatorToolbar.h"
#include "framework/controls/TavrDBLookup.h"
#include "framework/controls/TavrDBRadioGroup.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/data/TavrAccelObj.h"
#include "framework/data/TemplateTable.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// A data edit form with a few controls inside a panel.
struct DocForm : QWidget {
    // The controls are built with known captions and values, because the tests compare recorded
    // labels and values with them literally. Save, Number, Partner and Paid stay reachable as
    // members; the panel owns them, so none is deleted by the form itself.
    DocForm()
    {
        // The object name and the window title together name the template folder. "FrmDoc" and
        // "Factura nr. 1" give FrmDoc_Facturanr, without the title's spaces, dot and digit, so
        // changing either text here moves the paths the tests expect.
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
        // The key is larger than 32 bits can hold (4294967295 at most), so a step that passed it
        // through an int would record another number.
        Partner->SetKeyValue(Q_INT64_C(6000000000));
        Paid = new TTavrCustomCheckBox(panel);
        Paid->setText(QStringLiteral("Achitat"));
        Paid->setObjectName(QStringLiteral("CAchitat"));
        Paid->SetChecked(true);
        // The casts give the braced list a single element type, which the loop needs to deduce it.
        for (QWidget* w : {static_cast<QWidget*>(Save), static_cast<QWidget*>(Number), static_cast<QWidget*>(Partner),
                           static_cast<QWidget*>(Paid)})
            layout->addWidget(w);
    }
    QPushButton* Save;
    QLineEdit* Number;
    TTavrDBLookup* Partner;
    TTavrCustomCheckBox* Paid;
};

// No dialog opens in these tests: the two hooks answer for the choice list and the template editor
// and note what they were asked. A test sets Choices and EditorAnswer before the call that will
// ask.
class FieldTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each answer is an index into the offered items and is used up once, in order. With no
        // answers left the hook returns -1.
        ShowListDlgHook = [this](QWidget*, const QString& caption, const QStringList& items, int) {
            Lists << items;
            Captions << caption;
            return Choices.isEmpty() ? -1 : Choices.takeFirst();
        };
        // Path and name arrive by reference, but the hook leaves both as they are, so the template
        // keeps the name its owner chose.
        TemplateEditorHook = [this](bool before, QString& path, QString& name) {
            EditorCalls << QStringLiteral("%1 %2").arg(before ? QStringLiteral("before") : QStringLiteral("after"), name);
            EditorPath = path;
            return EditorAnswer;
        };
    }
    // Declared first, the guard is built before the other members and destroyed after them, once
    // the form and the folder are gone.
    TStateGuard State{CoreState, DataState};
    TempExeFolder Folder;
    DocForm Form;
    QList<int> Choices;
    QList<QStringList> Lists;
    QStringList Captions, EditorCalls;
    QString EditorPath;
    // The editor refuses unless a test says otherwise; one that needs MakeStruct to succeed sets
    // mrOk first.
    int EditorAnswer = mrCancel;
};
} // namespace

TEST_F(FieldTemplatesTest, TheFormsTemplatesLiveInAFolderOfTheirOwn)
{
    TAccellObj accel(&Form);
    EXPECT_EQ(accel.TablePath, QDir(Folder.Path()).filePath(QStringLiteral("Accel/FrmDoc_Facturanr")) + QLatin1Char('/'));
    EXPECT_EQ(accel.TableName, QStringLiteral("Default"));
    Folder.Write(QStringLiteral("Accel/FrmDoc_Facturanr/Wizzard.ini"), "[TEMPLATE]\r\nNAME=Rapid\r\n");
    // A new object is built after the file is written, since the first one already holds the name
    // "Default".
    EXPECT_EQ(TAccellObj(&Form).TableName, QStringLiteral("Rapid"));
}

TEST_F(FieldTemplatesTest, RecordSaveLoadAndPlay)
{
    TAccellObj accel(&Form);
    EditorAnswer = mrOk;
    ASSERT_TRUE(accel.MakeStruct()); // no file yet: an empty template
    EXPECT_EQ(EditorCalls, QStringList{QStringLiteral("before Default")});
    ASSERT_TRUE(accel.Table);

    // The same number means different things by control: 2 is "Click; Urmeaza alegere" for the
    // button but "Valoare implicita" for the edit. Index 0 is the cancel entry.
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
    // Entry 3 sets both flags: the step fills in a default and then lets the user choose. The edit
    // below took entry 2, a default alone, so its IsValueModify stays false.
    EXPECT_TRUE(lookup->IsValueDefault);
    EXPECT_TRUE(lookup->IsValueModify);
    EXPECT_EQ(accel.AccelColl[2]->Value, QStringLiteral("F-9"));
    EXPECT_FALSE(accel.AccelColl[2]->IsValueModify);

    EditorAnswer = mrCancel;
    // The result is mrCancel, yet the template is on disk afterwards, as the read that follows
    // shows.
    EXPECT_EQ(accel.Save(), mrCancel);
    TMemTable saved;
    // The file is read into a table of its own, so the check sees what was written and not the
    // steps still in memory. TablePath already ends in a slash.
    LoadTemplateTable(saved, accel.TablePath + QStringLiteral("Default.FDS"));
    QStringList rows;
    for (saved.First(); !saved.Eof(); saved.Next()) {
        QStringList values;
        for (const TField* f : saved.Fields())
            values << f->AsString();
        rows << values.join(QLatin1Char('|'));
    }
    // Steps are numbered by tens in recording order. The labels lose their ampersand, and the last
    // two columns are the default and modify flags: 0 and 1 for the button, 1 and 0 for the edit.
    EXPECT_EQ(rows, (QStringList{"10|BSalveaza|2|Salveaza||0|1", "20|LPartener|3|Partener|6000000000|1|1",
                                 "30|ENrDoc|5||F-9|1|0"}));

    // Played back on a form that lost one control: that step is skipped.
    delete Form.Number;
    // A second object takes its steps from the file and looks their controls up on the form as it
    // is now.
    TAccellObj player(&Form);
    ASSERT_TRUE(player.Load());
    ASSERT_EQ(player.AccelColl.size(), 3);
    EXPECT_EQ(player.AccelColl[0]->Ctrl, Form.Save);
    // The step whose control is gone keeps its place in the collection, so the size is still 3;
    // its kind becomes recNone.
    EXPECT_EQ(player.AccelColl[2]->CtrlType, recNone);
    // Back from the first step starts over; back from the second returns to the first.
    QList<int> moves = {-1, 1, -1, 1, 1};
    QStringList played;
    AccelPanelExecuteHook = [&](TRecordObj* step) {
        played << step->CtrlName;
        // Once the moves run out the answer is forward, so extra steps would fail the comparison
        // instead of looping.
        return moves.isEmpty() ? 1 : moves.takeFirst();
    };
    bool playMode = true;
    player.Execute(playMode);
    // Traced: -1 on the first step repeats it, 1 goes to LPartener, -1 returns to BSalveaza, 1
    // goes to LPartener again, and the last 1 meets only the skipped step and ends.
    EXPECT_EQ(played, (QStringList{"BSalveaza", "BSalveaza", "LPartener", "BSalveaza", "LPartener"}));

    // The panel may end play at any step.
    played.clear();
    AccelPanelExecuteHook = [&](TRecordObj* step) {
        played << step->CtrlName;
        // Execute takes playMode by reference and sees this change. The answer 1 would otherwise
        // lead on to LPartener.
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
    // A group's value is its selected index as text, here "1", not the item's caption "Nu".
    group->SetItemIndex(1);
    group->SetCaption(QStringLiteral("Plata"));
    auto* dbGroup = new TTavrDBActiveRadioGroup(&Form);
    dbGroup->SetItems({QStringLiteral("Da"), QStringLiteral("Nu")});
    // The same items and index as the plain group, but with no field bound the expected value is
    // empty; with no caption set, so is the label.
    dbGroup->SetItemIndex(1);
    auto* nav = new TTavrDBDefNavigatorToolbar(&Form);
    auto* pages = new TTavrTabCtrl32(&Form);
    pages->setObjectName(QStringLiteral("PCDoc"));
    for (const char* name : {"TSGeneral", "TSDetalii"}) {
        auto* page = new TTavrTabSheet(pages);
        page->setObjectName(QString::fromLatin1(name));
        pages->AddPage(page);
    }
    // A tab step records the object name of the active page, so index 1 gives "TSDetalii".
    pages->SetActivePageIndex(1);
    auto* unticked = new TTavrCustomCheckBox(&Form);
    unticked->setText(QStringLiteral("Storno"));
    // Each label carries its control's class name, so the expected caption shows that it came from
    // the attached label. The plain combo gets none and records an empty one.
    for (QWidget* labelled : {static_cast<QWidget*>(edit), static_cast<QWidget*>(memo), static_cast<QWidget*>(combo)})
        (new QLabel(labelled->metaObject()->className(), &Form))->setBuddy(labelled);

    const QStringList valueChoices{"...cancel...", "Editare", "Valoare implicita", "Valoare implicita; Urmeaza editare"};
    struct Case {
        QWidget* Control;
        recType Kind;
        QStringList Offered;
        QString Label, Value;
        int Choice = 2;
        QObject* Recorded = nullptr; // the control itself unless given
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
        {Form.Paid, recCheckbox, valueChoices, "Achitat", "1"},
        {unticked, recCheckbox, valueChoices, "Storno", "0", 3},
        {pages, recTab, {"...cancel...", "Pagina curenta"}, "PCDoc", "TSDetalii", 1},
        // A radio button is a step on its group.
        {group->Buttons()[0], recRadio, valueChoices, "Plata", "1", 2, group},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Control->metaObject()->className());
        // A fresh step for each case, so no label or value carries over from the one before.
        TRecordObj step;
        // InitForRec settles the kind and the control before anything is asked; ExecuteRec then
        // offers the choices for that kind and fills the value.
        EXPECT_EQ(step.InitForRec(c.Control), c.Kind);
        EXPECT_EQ(step.Ctrl, c.Recorded ? c.Recorded : c.Control);
        Choices = {c.Choice};
        // Emptied for each case, so the size check below proves that one step asks exactly once.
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
    // This is the path the default name leads to, so Load does find a file, only not one it can
    // read as a table.
    Folder.Write(QStringLiteral("Accel/FrmDoc_Facturanr/Default.FDS"), "nu este un tabel");
    // Bad content is reported by the result, not by an exception, and no half-loaded table is left
    // behind.
    EXPECT_FALSE(accel.Load());
    EXPECT_FALSE(accel.Table);
    EXPECT_EQ(accel.Save(), 2);
    // The editor refusing the choice ends the preparation.
    EditorAnswer = mrCancel;
    EXPECT_FALSE(accel.MakeStruct());
}
