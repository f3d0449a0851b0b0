// The settings editor as a translator has it in front of them: in collect
// mode a right click on a label, a button, a tab, a combo or the price grid
// stores its translation under the key the window reads it by, and shows it
// at once; started again in "EN" the editor opens translated, in "RO" as
// written; the form texts editor lists the window's caption and every
// control on every page. The translated editor and the form texts editor
// over it are saved as pictures in each theme.
#include "EditorTranslationSupport.h"
#include "app/AppState.h"
#include "app/EditorControls.h"
#include "app/OptiuniVizualizare.h"
#include "app/ZevuRavodaConfigFrm.h"
#include "framework/controls/TavrActiveCombo.h"
#include "framework/controls/TavrActiveLabel.h"
#include "framework/controls/TavrActiveMemo.h"
#include "framework/controls/TavrCheckBox.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/forms/TavrTourGuide.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/LookStartup.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/look/TavrTheme.h"
#include "framework/transedit/TavrTradDlg.h"
#include "framework/transedit/TavrTradGrid.h"
#include "framework/transedit/TavrTradTextFrm.h"
#include "framework/transedit/TavrTranslateCtrl.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/translation/MessageModuleTranslation.h"
#include "framework/translation/TranslatedTexts.h"
#include "support/StateGuard.h"

#include <QDir>
#include <QPainter>
#include <QScopeGuard>
#include <climits>

namespace {

// What the translator types, row by row of the window's file.
const QStringList Translated = {
    S("BTestBD|1|Test the connection"),
    S("BTestBD|2|Connect to the ZQE database with the settings above"),
    S("CDBTYPE.PickList|3|Oracle DB\nPostgreSQL DB"),
    S("GPreturi.Title.GRUPA|1|ZevuRavoda price group"),
    S("GPreturi.Title.SIMBOL|1|Categorie de pret ZQE"),
    S("LDBNAME|1|Database"),
    S("TabPag1|1|&1 ZQE connection"),
};

const QStringList Originals = {
    S("LDBNAME|Baza de date"), S("BTestBD|Testeaza conexiunea|Conectare la baza de date ZQE cu setarile de mai sus"),
    S("TabPag1|&1 Conexiune ZQE"), S("CDBTYPE|Oracle|PostgreSQL"), S("GPreturi|Grupa de pret ZevuRavoda")};
const QStringList English = {
    S("LDBNAME|Database"), S("BTestBD|Test the connection|Connect to the ZQE database with the settings above"),
    S("TabPag1|&1 ZQE connection"), S("CDBTYPE|Oracle DB|PostgreSQL DB"), S("GPreturi|ZevuRavoda price group")};

} // namespace

TEST_F(EditorTranslation, ARightClickStoresEachTextAndARestartShowsIt)
{
    {
        auto form = Start("EN", true);
        EXPECT_EQ(Texts(*form), Originals);
        QStringList shown;
        TModalScript script({Answer(shown, S("Database")), Answer(shown, S("Test the connection")),
                             Answer(shown, S("Connect to the ZQE database with the settings above")),
                             Answer(shown, S("&1 ZQE connection")), Answer(shown, S("Oracle DB\nPostgreSQL DB")),
                             [](QWidget* modal) {
                                 auto* editor = qobject_cast<TFrmTradGrid*>(modal);
                                 ASSERT_NE(editor, nullptr) << modal->metaObject()->className();
                                 TMemTable* cd = editor->CD();
                                 cd->SetRecNo(2);
                                 cd->Edit();
                                 cd->FieldByName(TFrmTradGrid::ColumnName(0))->SetAsString(S("ZevuRavoda price group"));
                                 cd->Post();
                                 editor->BOk->click();
                             }});
        RightClick(C<QWidget>(*form, "LDBNAME"));
        RightClick(C<QWidget>(*form, "BTestBD"));
        auto* pages = C<TTavrTabCtrl32>(*form, "Pagini");
        RightClick(pages, pages->TabRect(0).center());
        RightClick(C<QWidget>(*form, "CDBTYPE"));
        SetActivePage(pages, 2);
        RightClick(C<TTavrDBGrid>(*form, "GPreturi")->viewport(), QPoint(60, 10));
        EXPECT_EQ(script.Ran, 6);
        EXPECT_EQ(script.Classes.size(), 6) << script.Classes.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(shown,
                  QStringList({S("LDBNAME.Caption|Baza de date"), S("BTestBD.Caption|Testeaza conexiunea"),
                               S("BTestBD.Hint|Conectare la baza de date ZQE cu setarile de mai sus"),
                               S("TabPag1.Caption|&1 Conexiune ZQE"), S("CDBTYPE.PickList.Text|Oracle\nPostgreSQL")}));
        EXPECT_EQ(FormRows(FormFile("EN", "FrmZevuRavodaConfig")), Translated);
        // Shown at once; the translation changed no setting.
        EXPECT_EQ(Texts(*form), English);
        EXPECT_EQ(ControlItemIndex(C<QWidget>(*form, "CDBTYPE")), 1);
        EXPECT_FALSE(form->FModificat());
        EXPECT_TRUE(LexiconRows(*Lexicon).contains(S("BAZADEDATE|Database")));
        EXPECT_TRUE(form->close());
    }
    for (const bool english : {true, false}) {
        SCOPED_TRACE(english ? "EN" : "RO");
        auto form = Start(english ? "EN" : "RO", false);
        EXPECT_EQ(Texts(*form), english ? English : Originals);
        EXPECT_EQ(ControlItemIndex(C<QWidget>(*form, "CDBTYPE")), 1);
        EXPECT_FALSE(form->FModificat());
    }
    EXPECT_TRUE(Log.Shown.isEmpty()) << Log.Texts().join(QLatin1Char('|')).toStdString();
}

// The logo's right click opens the form texts editor for the whole window:
// its caption and every control of a translatable kind on every page (built
// or not yet), each stored in the window's file on OK and shown at once.
TEST_F(EditorTranslation, TheFormTextsEditorListsEveryControlOfTheWindow)
{
    // Also before the later pages were first shown: listing builds them.
    for (const bool built : {true, false}) {
        SCOPED_TRACE(built ? "every page built" : "the first page only");
        auto form = Start("EN", true, built);
        QStringList names;
        TModalScript script({[&names](QWidget* modal) {
            auto* editor = qobject_cast<TTavrTradTextFrm*>(modal);
            ASSERT_NE(editor, nullptr) << modal->metaObject()->className();
            TMemTable* cd = editor->CD();
            for (cd->First(); !cd->Eof(); cd->Next()) {
                names << cd->FieldByName(S("Name"))->AsString();
                const QString name = names.last();
                QString trad;
                if (name == QLatin1String("FrmZevuRavodaConfig"))
                    trad = S("ZQE - ZevuRavoda interface settings");
                else if (name == QLatin1String("LTPreturi"))
                    trad = S("ZevuRavoda price groups [PRETURI]");
                if (!trad.isEmpty()) {
                    EXPECT_EQ(cd->FieldByName(S("Type"))->AsInteger(), 1);
                    cd->Edit();
                    cd->FieldByName(S("Trad"))->SetAsString(trad);
                    cd->Post();
                }
            }
            editor->BOk->click();
        }});
        TranslateControl(form.get());
        ASSERT_EQ(script.Ran, 1);
        // Every control of the kinds the window is made of, at whatever depth.
        int controls = 0;
        for (QWidget* w : form->findChildren<QWidget*>()) {
            QString text;
            QString key = w->objectName();
            if (auto* label = qobject_cast<TTavrActiveLabel*>(w))
                text = label->text();
            else if (auto* button = qobject_cast<TTavrGlassButton*>(w))
                text = NoRow(button->Caption()) ? button->toolTip() : button->Caption();
            else if (auto* box = qobject_cast<TTavrCustomCheckBox*>(w))
                text = box->text();
            else if (auto* sheet = qobject_cast<TTavrTabSheet*>(w))
                text = sheet->Caption();
            else if (auto* combo = qobject_cast<TTavrActiveCombo*>(w)) {
                text = combo->itemText(0);
                key += S(".PickList");
            } else if (qobject_cast<TTavrDBGrid*>(w))
                text = key;
            else
                continue;
            if (NoRow(text))
                continue;
            // A text built from data (a state, a path) is no row.
            if (IsDataText(w)) {
                EXPECT_FALSE(names.contains(key)) << key.toStdString();
                continue;
            }
            ++controls;
            EXPECT_TRUE(names.contains(key)) << key.toStdString();
        }
        EXPECT_GT(controls, 100);
        for (const char* name : {"FrmZevuRavodaConfig", "PSus", "TabPag5", "LTCOMPLETAT", "GPreturi", "BSalveaza",
                                 "mlFisier", "mlFisierNouNuExistaInca"})
            EXPECT_TRUE(names.contains(S(name))) << name;
        for (const char* name : {"LFisier", "KUpdateStoc"})
            EXPECT_FALSE(names.contains(S(name))) << name;
        EXPECT_EQ(names.count(S("FrmZevuRavodaConfig")), 1);
        EXPECT_TRUE(names.contains(S("Ml2")));
        EXPECT_EQ(FormRows(FormFile("EN", "FrmZevuRavodaConfig")),
                  QStringList({S("FrmZevuRavodaConfig|1|ZQE - ZevuRavoda interface settings"),
                               S("LTPreturi|1|ZevuRavoda price groups [PRETURI]")}));
        EXPECT_EQ(form->Caption(), S("ZQE - ZevuRavoda interface settings"));
        EXPECT_EQ(ControlText(C<QWidget>(*form, "LTPreturi")), S("ZevuRavoda price groups [PRETURI]"));
        EXPECT_FALSE(form->FModificat());
    }
}

// What the translator and the user see, in each theme: the editor started in
// "EN" with the translations above, and the form texts editor over it.
TEST_F(EditorTranslation, TheTranslatedEditorAndItsFormTextsInEachTheme)
{
    WriteForm("EN", "FrmZevuRavodaConfig",
              {{S("LDBNAME"), 1, S("Database")},
               {S("LPG_DBNAME"), 1, S("PostgreSQL database")},
               {S("LNumeFirma"), 1, S("Company (schema)")},
               {S("BTestBD"), 1, S("Test the connection")},
               {S("TabPag1"), 1, S("&1 ZQE connection")},
               {S("TabPag2"), 1, S("&2 ZevuRavoda")},
               {S("TabPag3"), 1, S("&3 Stock and prices")},
               {S("TabPag4"), 1, S("&4 Orders")},
               {S("TabPag5"), 1, S("&5 Cancellations and returns")},
               {S("CDBTYPE.PickList"), 3, S("Oracle DB\nPostgreSQL DB")},
               {S("BSalveaza"), 1, S("&Save")}});
    InEachTheme([&](const QString& theme) {
        {
            auto form = Start("EN", false);
            QApplication::processEvents();
            EXPECT_EQ(ControlText(C<QWidget>(*form, "LDBNAME")), S("Database"));
            const QString file = ArtifactFile(S("editor_translated_en_") + theme + S(".png"));
            EXPECT_TRUE(form->grab().save(file)) << file.toStdString();
        }
        auto form = Start("EN", true);
        QApplication::processEvents();
        const QImage window = form->grab().toImage();
        TModalScript script({[&window, &form, &theme](QWidget* modal) {
            QApplication::processEvents();
            QImage shot = window;
            QPainter painter(&shot);
            painter.drawImage(modal->pos() - form->pos(), modal->grab().toImage());
            painter.end();
            const QString file = ArtifactFile(S("editor_form_texts_") + theme + S(".png"));
            EXPECT_TRUE(shot.save(file)) << file.toStdString();
            qobject_cast<QDialog*>(modal)->reject();
        }});
        TranslateControl(form.get());
        EXPECT_EQ(script.Ran, 1);
    });
}

// A right click on a label in collect mode opens "Object translation" for
// it in every theme the editor starts in, the label's key and source shown.
TEST_F(EditorTranslation, ARightClickOnALabelOpensItsTranslationInEachTheme)
{
    InEachTheme([&](const QString&) {
        auto form = Start("EN", true);
        QApplication::processEvents();
        QStringList shown;
        TModalScript script({[&shown](QWidget* modal) {
            auto* dialog = qobject_cast<TFrmTavrTrad*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            shown << dialog->Caption() + QLatin1Char('|') + dialog->PName->Caption() + QLatin1Char('|') +
                         dialog->Memo->Text();
            dialog->BCancel->click();
        }});
        RightClick(C<QWidget>(*form, "LDBNAME"));
        EXPECT_EQ(shown, QStringList{S("Object translation|LDBNAME.Caption|Baza de date")});
        form->SetShowMessageBox([](const QString&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) { return int(mrNo); });
    });
}

// A data edit form's information label shows the form's tag, put in front
// at the first show: shown again it reads "[0] " once, in Romanian and in a
// language whose file holds a row for the label (left by an earlier run);
// the form texts editor offers the label no row.
TEST_F(EditorTranslation, TheFormsTagStandsOnceAtEveryShowInEveryLanguage)
{
    WriteForm("EN", "FrmTavrTrad", {{S("FmtLabelInfo1"), 1, S("[0] ")}, {S("FrmTavrTrad"), 1, S("Text")}});
    for (const char* language : {"RO", "EN"}) {
        SCOPED_TRACE(language);
        auto form = Start(language, true);
        TFrmTavrTrad dialog(form.get());
        QStringList shown;
        for (int show = 0; show < 3; ++show) {
            dialog.show();
            QApplication::processEvents();
            shown << dialog.LabelInfo()->text();
            dialog.hide();
        }
        EXPECT_EQ(shown, QStringList(3, S("[0] ")));
        if (S(language) == QLatin1String("EN")) {
            EXPECT_EQ(dialog.Caption(), S("Text")) << "the form was translated";
        }
        QStringList rows;
        TModalScript script({[&rows](QWidget* modal) {
            auto* editor = qobject_cast<TTavrTradTextFrm*>(modal);
            ASSERT_NE(editor, nullptr) << modal->metaObject()->className();
            TMemTable* cd = editor->CD();
            for (cd->First(); !cd->Eof(); cd->Next())
                rows << cd->FieldByName(S("Name"))->AsString();
            editor->reject();
        }});
        dialog.show();
        TranslateControl(dialog.TitleBar());
        dialog.hide();
        EXPECT_EQ(script.Ran, 1);
        EXPECT_FALSE(rows.isEmpty());
        EXPECT_FALSE(rows.contains(S("FmtLabelInfo1"))) << rows.join(QLatin1Char(',')).toStdString();
        form->SetShowMessageBox([](const QString&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) { return int(mrNo); });
    }
}

// The file label is built from the file's name: only its fixed words are
// translated (the window's own texts), so a later start on another file, a
// new file and a save all name the file shown.
TEST_F(EditorTranslation, TheFileLabelTranslatesItsWordsAndNamesTheFileShown)
{
    Folder.Write(S("Alt.ini"), SettingsFile);
    {
        auto form = Start("EN", true);
        {
            // Its text is no caption: a right click on it offers nothing.
            TModalScript none({});
            RightClick(C<QWidget>(*form, "LFisier"));
            EXPECT_TRUE(none.Classes.isEmpty()) << none.Classes.join(QLatin1Char(',')).toStdString();
        }
        TModalScript script(
            {TypeRows({{S("mlFisier"), S("File : ")}, {S("mlFisierNouNuExistaInca"), S("New file (not made yet) : ")}})});
        TranslateControl(form.get());
        ASSERT_EQ(script.Ran, 1);
        EXPECT_EQ(ControlText(C<QWidget>(*form, "LFisier")), S("File : ") + Native(File(S("ZQZevuRavodaIntf.ini"))));
        EXPECT_EQ(FormRows(FormFile("EN", "FrmZevuRavodaConfig")),
                  QStringList({S("mlFisierNouNuExistaInca|3|New file (not made yet) : "), S("mlFisier|3|File : ")}));
        EXPECT_TRUE(form->close());
    }
    const struct {
        const char* Language;
        const char* Settings;
        const char* Shown;
        const char* Saved;
    } cases[] = {
        {"EN", "Alt.ini", "File : ", "File : "},
        {"EN", "Nou.ini", "New file (not made yet) : ", "File : "},
        {"RO", "Alt.ini", "Fisier : ", "Fisier : "},
        {"RO", "Nou2.ini", "Fisier nou (nu exista inca) : ", "Fisier : "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Language) + " " + c.Settings);
        auto form = Start(c.Language, false, true, c.Settings);
        QWidget* label = C<QWidget>(*form, "LFisier");
        EXPECT_EQ(ControlText(label), S(c.Shown) + Native(File(S(c.Settings))));
        form->BSalveazaClick();
        EXPECT_EQ(ControlText(label), S(c.Saved) + Native(File(S(c.Settings))));
        EXPECT_TRUE(form->close());
    }
}

// A yes/no box's caption says its state with the framework catalogue's two
// words in the language of the day; a translation an older editor stored
// for one box is not read, and a click keeps the language.
TEST_F(EditorTranslation, AYesNoBoxSaysItsStateInTheLanguageOfTheDay)
{
    WriteForm("EN", "MLCtrl32", {{S("mlDa"), 3, S("&Yes")}, {S("mlNu"), 3, S("&No")}});
    WriteForm("EN", "FrmZevuRavodaConfig", {{S("KUpdateStoc"), 1, S("Yes")}, {S("KSimulareStoc"), 1, S("No")}});
    Folder.Write(S("ZQZevuRavodaIntf.ini"), "[Configurari]\r\nUpdateStoc=N\r\nSimulareStoc=D\r\n");
    // Romanian first: the catalogue is translated once, as at a start in "EN".
    for (const char* language : {"RO", "EN"}) {
        SCOPED_TRACE(language);
        const bool english = QLatin1String(language) == QLatin1String("EN");
        if (english) {
            CurrentLanguage = S("EN");
            TranslateMessageModule(MLCtrl32());
        }
        auto form = Start(language, english);
        const struct {
            const char* Box;
            bool Checked;
        } boxes[] = {{"KUpdateStoc", false}, {"KSimulareStoc", true}, {"KGenerareRetur", true}};
        for (const auto& b : boxes) {
            SCOPED_TRACE(b.Box);
            QWidget* box = C<QWidget>(*form, b.Box);
            EXPECT_EQ(ControlChecked(box), b.Checked);
            const QString yes = english ? S("Yes") : S("Da"), no = english ? S("No") : S("Nu");
            EXPECT_EQ(ControlText(box), b.Checked ? yes : no);
            ClickControl(box);
            EXPECT_EQ(ControlText(box), b.Checked ? no : yes);
            if (english) {
                // No translation of its own to offer.
                TModalScript none({});
                RightClick(box);
                EXPECT_TRUE(none.Classes.isEmpty()) << none.Classes.join(QLatin1Char(',')).toStdString();
            }
        }
        form->SetShowMessageBox([](const QString&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) { return int(mrNo); });
        EXPECT_TRUE(form->close());
    }
}

// A pick list translated into another number of lines than its items is
// refused, by the one-text dialog and by the form texts editor alike: the
// translator is told, the dialog stays open with the text, and nothing is
// stored, learned or shown.
TEST_F(EditorTranslation, AListTranslatedIntoOtherLinesIsRefusedAndSaid)
{
    const QStringList wrong = {S("Oracle or PostgreSQL"), S("Oracle\nPostgreSQL\nSQLite"), S("Oracle\n\nPostgreSQL")};
    for (const QString& translation : wrong) {
        SCOPED_TRACE(translation.toStdString());
        auto form = Start("EN", true);
        QStringList said;
        bool stayed = false;
        TModalScript script({[&](QWidget* modal) {
                                 auto* dialog = qobject_cast<TFrmTavrTrad*>(modal);
                                 ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
                                 dialog->MemoT->SetText(translation);
                                 dialog->BOk->click();
                                 stayed = dialog->isVisible() && dialog->MemoT->Text() == translation;
                                 dialog->BCancel->click();
                             },
                             Said(said),
                             [&](QWidget* modal) {
                                 auto* editor = qobject_cast<TTavrTradTextFrm*>(modal);
                                 ASSERT_NE(editor, nullptr) << modal->metaObject()->className();
                                 SetRow(editor, S("CDBTYPE.PickList"), translation);
                                 SetRow(editor, S("LDBNAME"), S("Database"));
                                 editor->BOk->click();
                                 stayed = stayed && editor->isVisible();
                                 editor->BCancel->click();
                             },
                             Said(said)});
        RightClick(C<QWidget>(*form, "CDBTYPE"));
        TranslateControl(form.get());
        EXPECT_EQ(script.Ran, 4) << script.Classes.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(stayed);
        ASSERT_EQ(said.size(), 2);
        for (const QString& text : said)
            EXPECT_TRUE(text.contains(S("CDBTYPE.PickList")) && text.contains(S("2 elemente"))) << text.toStdString();
        EXPECT_FALSE(QFile::exists(FormFile("EN", "FrmZevuRavodaConfig")));
        EXPECT_TRUE(LexiconRows(*Lexicon).isEmpty());
        EXPECT_EQ(ComboItemsText(C<QComboBox>(*form, "CDBTYPE")), S("Oracle\nPostgreSQL"));
        EXPECT_EQ(ControlText(C<QWidget>(*form, "LDBNAME")), S("Baza de date"));
    }
}

// A translation typed for a window whose file cannot be written is kept in
// its dialog to try again; a window file that cannot be read is said at the
// start, before anything is typed for it.
TEST_F(EditorTranslation, ATranslationTheFileCannotTakeStaysTypedAndADamagedFileIsSaidAtTheStart)
{
    // A file where the language's folder should be: the file cannot be made.
    Folder.Write(S("Multilang/EN"), "not a folder");
    {
        auto form = Start("EN", true);
        QString kept;
        TModalScript script({[&](QWidget* modal) {
            auto* dialog = qobject_cast<TFrmTavrTrad*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            dialog->MemoT->SetText(S("Database"));
            dialog->BOk->click();
            ASSERT_TRUE(dialog->isVisible());
            kept = dialog->MemoT->Text();
            // The folder made, the same OK stores it.
            QFile::remove(File(S("Multilang/EN")));
            dialog->BOk->click();
        }});
        RightClick(C<QWidget>(*form, "LDBNAME"));
        EXPECT_EQ(script.Ran, 1);
        EXPECT_EQ(kept, S("Database"));
        EXPECT_EQ(FormRows(FormFile("EN", "FrmZevuRavodaConfig")), QStringList{S("LDBNAME|1|Database")});
        EXPECT_EQ(ControlText(C<QWidget>(*form, "LDBNAME")), S("Database"));
        EXPECT_TRUE(form->close());
    }
    // Damaged, or far larger than any form's texts: said once at the start,
    // the window in its own texts, the file never replaced.
    const QByteArray damaged[] = {QByteArray("ZQMEMTAB damaged"),
                                  QByteArray("ZQMEMTAB") + QByteArray(5 << 20, '\0')};
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        TranslationState.DamagedFilesSaid.clear();
        Folder.Write(S("Multilang/EN/FrmZevuRavodaConfig.FDS"), bytes);
        const QStringList learned = LexiconRows(*Lexicon);
        QStringList said;
        std::unique_ptr<TFrmZevuRavodaConfig> form;
        {
            TModalScript script({Said(said)});
            form = Start("EN", true);
        }
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said[0].contains(Native(FormFile("EN", "FrmZevuRavodaConfig")))) << said[0].toStdString();
        EXPECT_EQ(ControlText(C<QWidget>(*form, "LDBNAME")), S("Baza de date"));
        QString kept;
        TModalScript script({[&](QWidget* modal) {
                                 auto* dialog = qobject_cast<TFrmTavrTrad*>(modal);
                                 ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
                                 dialog->MemoT->SetText(S("Database"));
                                 dialog->BOk->click();
                                 kept = dialog->isVisible() ? dialog->MemoT->Text() : QString();
                                 dialog->BCancel->click();
                             },
                             Said(said)});
        RightClick(C<QWidget>(*form, "LDBNAME"));
        EXPECT_EQ(kept, S("Database"));
        EXPECT_EQ(Folder.Read(S("Multilang/EN/FrmZevuRavodaConfig.FDS")), bytes);
        EXPECT_EQ(LexiconRows(*Lexicon), learned) << "nothing learned of a text not stored";
        EXPECT_TRUE(form->close());
    }
}

// A translated control's source stays its Romanian text, in the dialog and
// in the form texts editor, also after a restart: a new translation teaches
// the lexicon the Romanian text, never the old translation.
TEST_F(EditorTranslation, ARetranslationLearnsFromTheRomanianText)
{
    WriteForm("EN", "FrmZevuRavodaConfig", {{S("LDBNAME"), 1, S("Database")}, {S("BTestBD"), 1, S("Test it")}});
    auto form = Start("EN", true);
    ASSERT_EQ(ControlText(C<QWidget>(*form, "LDBNAME")), S("Database"));
    QStringList shown;
    TModalScript script({Answer(shown, S("Database name")),
                         [&shown](QWidget* modal) {
                             auto* editor = qobject_cast<TTavrTradTextFrm*>(modal);
                             ASSERT_NE(editor, nullptr) << modal->metaObject()->className();
                             TMemTable* cd = editor->CD();
                             for (cd->First(); !cd->Eof(); cd->Next())
                                 if (cd->FieldByName(S("Name"))->AsString() == S("BTestBD") &&
                                     cd->FieldByName(S("Type"))->AsInteger() == 1)
                                     shown << cd->FieldByName(S("Text"))->AsString();
                             SetRow(editor, S("BTestBD"), S("Test the connection"));
                             editor->BOk->click();
                         }});
    RightClick(C<QWidget>(*form, "LDBNAME"));
    TranslateControl(form.get());
    EXPECT_EQ(shown, QStringList({S("LDBNAME.Caption|Baza de date"), S("Testeaza conexiunea")}));
    EXPECT_EQ(LexiconRows(*Lexicon),
              QStringList({S("BAZADEDATE|Database name"), S("TESTEAZACONEXIUNEA|Test the connection")}));
}

// A collect lexicon that cannot be read turns collect mode off at the
// start, before any window could say so: the editor says it, with the file
// and what to do, once it is up, and only once; the file is left as it was.
TEST_F(EditorTranslation, ADamagedCollectLexiconIsSaidOverTheWindow)
{
    Folder.Write(S("Defaults.Ini"), "[ZQE]\r\nLANG=EN\r\n");
    Folder.Write(S("Traducere.dat"), "");
    Folder.Write(S("Multilang/LexiconLocal_EN.FDS"), "damaged");
    TStateGuard app{AppState};
    OptObj = std::make_unique<TOptObj>();
    EXPECT_FALSE(CollectMode) << "right clicks would store nowhere";
    auto form = Start("EN", false);
    ASSERT_TRUE(WaitUntil([&] { return !Log.Shown.isEmpty(); }));
    EXPECT_EQ(Log.Shown[0].Type, mtWarning);
    const QString said = Log.Shown[0].Text;
    EXPECT_TRUE(said.contains(Native(File(S("Multilang/LexiconLocal_EN.FDS"))))) << said.toStdString();
    EXPECT_TRUE(said.contains(S("Colectarea traducerilor este oprita"))) << said.toStdString();
    form->hide();
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(Log.Shown.size(), 1) << "said once";
    EXPECT_EQ(Folder.Read(S("Multilang/LexiconLocal_EN.FDS")), QByteArray("damaged"));
}

// In collect mode a right click on the what's-new balloon opens the
// framework catalogue its texts come from; once stored, the balloon shows
// them translated, and so does every later one.
TEST_F(EditorTranslation, TheWhatsNewBalloonIsTranslatedWhereItStands)
{
    auto form = Start("EN", true);
    QWidget* group = C<QWidget>(*form, "pGroupTheme");
    const TmlCatalogue* ml = MLCtrl32();
    TTavrTourForm balloon(form.get());
    balloon.ComposeStep({S("Tema"), group, ml->Text(S("mlTurTemaTitlu")), ml->Text(S("mlTurTemaText")),
                         S("mlTurTemaTitlu"), S("mlTurTemaText")},
                        1, 2);
    balloon.show();
    TModalScript script({TypeRows(
        {{S("mlTurTemaTitlu"), S("Choose the look of the program")}, {S("mlTurNoutate"), S("New thing %s of %s")}})});
    RightClick(&balloon, QPoint(40, 40));
    ASSERT_EQ(script.Ran, 1);
    EXPECT_EQ(balloon.Step().Title, S("Choose the look of the program"));
    EXPECT_EQ(balloon.StepLabel, S("New thing 1 of 2"));
    EXPECT_EQ(FormRows(FormFile("EN", "MLCtrl32")),
              QStringList({S("mlTurNoutate|3|New thing %s of %s"), S("mlTurTemaTitlu|3|Choose the look of the program")}));
    EXPECT_EQ(ml->Text(S("mlTurTemaTitlu")), S("Choose the look of the program"));
}

// A right click anywhere on the window's title strip, its caption as its
// logo, opens the form texts editor over the window, as any form's strip
// does; the top panel's caption, translatable by its own right click, is
// among the rows there.
TEST_F(EditorTranslation, ARightClickOnTheWindowsStripOpensItsTexts)
{
    auto form = Start("EN", true);
    QStringList names;
    TModalScript script({[&names](QWidget* modal) {
                             auto* editor = qobject_cast<TTavrTradTextFrm*>(modal);
                             ASSERT_NE(editor, nullptr) << modal->metaObject()->className();
                             ASSERT_TRUE(editor->CD()->Locate(S("Name"), S("PSus")));
                             names << editor->CD()->FieldByName(S("Text"))->AsString();
                             editor->BCancel->click();
                         },
                         [](QWidget* modal) {
                             ASSERT_NE(qobject_cast<TTavrTradTextFrm*>(modal), nullptr)
                                 << modal->metaObject()->className();
                             qobject_cast<QDialog*>(modal)->reject();
                         }});
    RightClickStripOf(*form);
    RightClickStripOf(*form, true);
    EXPECT_EQ(script.Classes, QStringList({S("TTavrTradTextFrm"), S("TTavrTradTextFrm")}));
    EXPECT_EQ(names, QStringList{S("Configurare interfata ZQE - ZevuRavoda")});
}

// A grid title translated while the window is open gets its room at once,
// as a translated heading or button does, not at the next start.
TEST_F(EditorTranslation, ATranslatedGridTitleGrowsAtOnce)
{
    auto form = Start("EN", true);
    auto* grid = C<TTavrDBGrid>(*form, "GPreturi");
    SetActivePage(C<QWidget>(*form, "Pagini"), 2);
    QApplication::processEvents();
    const QString title = S("The ZevuRavoda price group, as the ZevuRavoda account names it");
    TModalScript script({[&title](QWidget* modal) {
        auto* editor = qobject_cast<TFrmTradGrid*>(modal);
        ASSERT_NE(editor, nullptr) << modal->metaObject()->className();
        TMemTable* cd = editor->CD();
        cd->SetRecNo(2);
        cd->Edit();
        cd->FieldByName(TFrmTradGrid::ColumnName(0))->SetAsString(title);
        cd->Post();
        editor->BOk->click();
    }});
    RightClick(grid->viewport(), QPoint(60, 10));
    ASSERT_EQ(script.Ran, 1);
    QApplication::processEvents();
    QFont bold = grid->TitleFont;
    bold.setBold(true);
    EXPECT_EQ(grid->Column(0)->Title()->Caption(), title);
    EXPECT_GE(grid->Column(0)->Width(), QFontMetrics(bold).horizontalAdvance(title));
    EXPECT_GE(grid->width(), grid->Column(0)->Width() + grid->Column(1)->Width());
}
