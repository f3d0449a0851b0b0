// The settings editor as a translator has it in front of them: in collect
// mode a right click on a label, a button, a tab, a combo or the price grid
// stores its translation under the key the window reads it by, and shows it
// at once; started again in "EN" the editor opens translated, in "RO" as
// written; the form texts editor lists the window's caption and every
// control on every page. The translated editor and the form texts editor
// over it are saved as pictures in each theme.
#include "SettingsTestSupport.h"
#include "forms/FormsTestSupport.h"
#include "transedit/TransEditTestSupport.h"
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

const QByteArray SettingsFile = "[Configurari]\r\nDBTYPE=1\r\nDBNAME=srv\r\nNumeFirma=demo\r\n[PRETURI]\r\n105=DET\r\n";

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

// The one-text dialog: what it showed, then the text typed and OK.
TModalScript::TStep Answer(QStringList& shown, const QString& text)
{
    return [&shown, text](QWidget* modal) {
        auto* dialog = qobject_cast<TFrmTavrTrad*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        shown << dialog->PName->Caption() + QLatin1Char('|') + dialog->Memo->Text();
        dialog->MemoT->SetText(text);
        dialog->BOk->click();
    };
}

// Texts the form texts editor gives no row: placeholders, lone signs, integers.
bool NoRow(const QString& Text)
{
    bool integer = false;
    Text.toLongLong(&integer);
    return Text.isEmpty() || Text == QLatin1String("...") || Text == QLatin1String("=") || Text == QLatin1String("%") ||
           Text == QLatin1String("-") || integer;
}

// Sets the translation of the form texts editor's row of that key.
void SetRow(TTavrTradTextFrm* Editor, const QString& Name, const QString& Trad)
{
    TMemTable* cd = Editor->CD();
    for (cd->First(); !cd->Eof(); cd->Next())
        if (cd->FieldByName(S("Name"))->AsString() == Name) {
            cd->Edit();
            cd->FieldByName(S("Trad"))->SetAsString(Trad);
            cd->Post();
            return;
        }
    ADD_FAILURE() << "no row " << Name.toStdString();
}

// A step of a modal script: the form texts editor takes these
// translations (key, text) and OK.
TModalScript::TStep TypeRows(const QList<QPair<QString, QString>>& Rows)
{
    return [Rows](QWidget* modal) {
        auto* editor = qobject_cast<TTavrTradTextFrm*>(modal);
        ASSERT_NE(editor, nullptr) << modal->metaObject()->className();
        for (const auto& row : Rows)
            SetRow(editor, row.first, row.second);
        editor->BOk->click();
    };
}

QString Native(const QString& Path) { return QDir::toNativeSeparators(Path); }

class EditorTranslation : public TransEditTest {
protected:
    EditorTranslation() { Folder.Write(S("ZQZevuRavodaIntf.ini"), SettingsFile); }

    // The editor as the program starts it in Language, every page built
    // unless AllPages is false.
    std::unique_ptr<TFrmZevuRavodaConfig> Start(const char* Language, bool Collect, bool AllPages = true,
                                                const char* SettingsName = "ZQZevuRavodaIntf.ini")
    {
        CurrentLanguage = S(Language);
        CollectMode = Collect;
        auto form = std::make_unique<TFrmZevuRavodaConfig>(QStringList{File(S(SettingsName))});
        // No person here: the guided tour would wait for one.
        form->StopTourTimer();
        form->SetShowMessageBox(Log.Box());
        form->show();
        if (AllPages)
            form->EnsurePagesBuilt();
        return form;
    }
    // Runs Body in each theme, as after a start in it.
    static void InEachTheme(const std::function<void(const QString& Theme)>& Body)
    {
        for (const TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
            const QString theme = ThemeModeName(mode).toLower();
            SCOPED_TRACE(theme.toStdString());
            qputenv("ZQE_THEME", ThemeModeName(mode).toUtf8());
            InitLookUnit();
            const auto done = qScopeGuard([] {
                DoneLookUnit();
                qunsetenv("ZQE_THEME");
            });
            Body(theme);
        }
    }
    template <class T>
    static T* C(const TFrmZevuRavodaConfig& Form, const char* Name)
    {
        T* control = FindControlAs<T>(&Form, S(Name));
        EXPECT_NE(control, nullptr) << Name;
        return control;
    }
    // The texts of the controls the translator works on, as "name|text".
    static QStringList Texts(const TFrmZevuRavodaConfig& Form)
    {
        const auto* button = C<TTavrGlassButton>(Form, "BTestBD");
        const auto* combo = C<QComboBox>(Form, "CDBTYPE");
        return {S("LDBNAME|") + C<QLabel>(Form, "LDBNAME")->text(),
                S("BTestBD|") + button->Caption() + QLatin1Char('|') + button->toolTip(),
                S("TabPag1|") + C<TTavrTabSheet>(Form, "TabPag1")->Caption(),
                S("CDBTYPE|") + combo->itemText(0) + QLatin1Char('|') + combo->currentText(),
                S("GPreturi|") + C<TTavrDBGrid>(Form, "GPreturi")->Column(0)->Title()->Caption()};
    }

    TMessageLog Log;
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
        for (const char* name : {"FrmZevuRavodaConfig", "TabPag5", "LTCOMPLETAT", "GPreturi", "BSalveaza", "mlFisier",
                                 "mlFisierNouNuExistaInca"})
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

namespace {

// A text half as long again, as translations into longer languages come.
QString Longer(const QString& Text) { return Text + QLatin1Char(' ') + Text.left((Text.size() + 1) / 2); }

// Every text of the window half as long again, under the key the window
// reads it by.
TRows LongerTexts(TFrmZevuRavodaConfig& Form)
{
    TRows rows{{Form.objectName(), 1, Longer(Form.Caption())}};
    for (QObject* c : Form.Components()) {
        const QString name = c->objectName();
        if (IsDataText(c) || name.isEmpty())
            continue;
        const auto add = [&rows, &name](int Kind, const QString& Text, const QString& Key = QString()) {
            if (!NoRow(Text))
                rows.append({Key.isEmpty() ? name : Key, Kind, Longer(Text)});
        };
        if (auto* label = qobject_cast<QLabel*>(c)) {
            add(1, label->text());
        } else if (auto* button = qobject_cast<TTavrGlassButton*>(c)) {
            add(1, button->Caption());
            add(2, button->toolTip());
        } else if (auto* box = qobject_cast<QAbstractButton*>(c)) {
            add(1, box->text());
        } else if (auto* sheet = qobject_cast<TTavrTabSheet*>(c)) {
            add(1, sheet->Caption());
        } else if (auto* panel = qobject_cast<TPanel*>(c); panel && panel->ShowCaption()) {
            add(1, panel->Caption());
        } else if (auto* text = qobject_cast<TmlText*>(c)) {
            add(3, text->Text());
        } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << Longer(combo->itemText(i));
            rows.append({name + S(".PickList"), 3, items.join(QLatin1Char('\n'))});
        } else if (auto* grid = qobject_cast<TTavrDBGrid*>(c)) {
            for (int i = 0; i < grid->Columns().Count(); ++i)
                add(1, grid->Column(i)->Title()->Caption(), name + S(".Title.") + grid->Column(i)->FieldName());
        }
    }
    return rows;
}

// What a person would find cut or covered among the controls of Parent: a
// text wider than its control or a wrapped one taller, two controls over
// one another, a control past Parent's edge.
QStringList CutOrCovered(const QWidget* Parent)
{
    QStringList faults;
    QList<QWidget*> shown;
    for (QWidget* w : Parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(Parent))
            shown << w;
    for (QWidget* w : shown) {
        const QString name = w->objectName();
        const QRect box = w->geometry();
        if (!Parent->rect().contains(box))
            faults << name + S(" past the edge");
        int needed = 0;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->wordWrap() && label->heightForWidth(box.width()) > box.height())
                faults << name + S(" cut below");
            if (!label->wordWrap())
                needed = label->fontMetrics().horizontalAdvance(label->text());
        } else if (auto* button = qobject_cast<TTavrGlassButton*>(w)) {
            QFont bold = button->font();
            bold.setBold(true);
            if (button->CaptionVisible())
                needed = QFontMetrics(bold).horizontalAdvance(QString(button->Caption()).remove(QLatin1Char('&')));
        } else if (auto* box = qobject_cast<QAbstractButton*>(w)) {
            // The check or radio mark before the text.
            needed = box->fontMetrics().horizontalAdvance(QString(box->text()).remove(QLatin1Char('&'))) + 18;
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                needed = std::max(needed, combo->fontMetrics().horizontalAdvance(combo->itemText(i)) + 24);
        }
        if (needed > box.width())
            faults << name + S(" cut: needs %1, has %2").arg(needed).arg(box.width());
        for (QWidget* other : shown)
            if (other != w && name < other->objectName() && box.intersects(other->geometry()))
                faults << name + S(" over ") + other->objectName();
    }
    return faults;
}

} // namespace

// Translations half as long again as the Romanian texts, in each theme:
// every control grows with its text or the layout gives it room, on every
// page, in the top and bottom rows and in the yes/no boxes' words.
TEST_F(EditorTranslation, LongerTranslationsAreNeverCut)
{
    TRows rows;
    {
        auto form = Start("RO", false);
        rows = LongerTexts(*form);
        form->SetShowMessageBox([](const QString&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) { return int(mrNo); });
    }
    WriteForm("EN", "FrmZevuRavodaConfig", rows);
    WriteForm("EN", "MLCtrl32", {{S("mlDa"), 3, S("&Yes, it is")}, {S("mlNu"), 3, S("&No, it is not")}});
    CurrentLanguage = S("EN");
    TranslateMessageModule(MLCtrl32());
    InEachTheme([&](const QString& theme) {
        auto form = Start("EN", false);
        auto* pages = C<TTavrTabCtrl32>(*form, "Pagini");
        EXPECT_EQ(ControlText(C<QWidget>(*form, "LDBNAME")), Longer(S("Baza de date")));
        EXPECT_EQ(ControlText(C<QWidget>(*form, "KUpdateStoc")), S("Yes, it is"));
        QApplication::processEvents();
        for (const char* row : {"PSus", "pGroupTheme", "PJos"}) {
            const QStringList faults = CutOrCovered(C<QWidget>(*form, row));
            EXPECT_TRUE(faults.isEmpty()) << row << ": " << faults.join(S("; ")).toStdString();
        }
        for (int i = 0; i < PageCount(pages); ++i) {
            const QString caption = QString(pages->PageCaption(i)).remove(QLatin1Char('&'));
            QFont bold = pages->font();
            bold.setBold(true);
            EXPECT_GE(pages->TabRect(i).width(), QFontMetrics(bold).horizontalAdvance(caption)) << i;
            EXPECT_LE(pages->TabRect(i).right(), pages->width()) << i;
        }
        auto* grid = C<TTavrDBGrid>(*form, "GPreturi");
        for (int i = 0; i < grid->Columns().Count(); ++i) {
            QFont bold = grid->TitleFont;
            bold.setBold(true);
            EXPECT_GE(grid->Column(i)->Width(), QFontMetrics(bold).horizontalAdvance(grid->Column(i)->Title()->Caption()))
                << i;
        }
        for (int i = 0; i < PageCount(pages); ++i) {
            SCOPED_TRACE(i + 1);
            SetActivePage(pages, i);
            QApplication::processEvents();
            const QWidget* page = C<QWidget>(*form, QStringLiteral("PPag%1").arg(i + 1).toUtf8().constData());
            const QStringList faults = CutOrCovered(page);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(S("; ")).toStdString();
            const QString file = ArtifactFile(S("editor_long_texts_") + theme + QStringLiteral("_%1.png").arg(i + 1));
            EXPECT_TRUE(form->grab().save(file)) << file.toStdString();
        }
        form->SetShowMessageBox([](const QString&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) { return int(mrNo); });
    });
}
