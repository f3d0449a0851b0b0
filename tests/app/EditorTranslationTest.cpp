// The settings editor as a translator has it in front of them: in collect
// mode a right click on a label, a button, a tab, a combo or the price grid
// stores its translation under the key the window reads it by, and shows it
// at once; started again in "EN" the editor opens translated, in "RO" as
// written; the form texts editor lists the window's caption and every
// control on every page. The translated editor and the form texts editor
// over it are saved as pictures in each theme.
#include "SettingsTestSupport.h"
#include "transedit/TransEditTestSupport.h"
#include "app/EditorControls.h"
#include "app/ZevuRavodaConfigFrm.h"
#include "framework/controls/TavrActiveCombo.h"
#include "framework/controls/TavrActiveLabel.h"
#include "framework/controls/TavrActiveMemo.h"
#include "framework/controls/TavrCheckBox.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/LookStartup.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/look/TavrTheme.h"
#include "framework/transedit/TavrTradDlg.h"
#include "framework/transedit/TavrTradGrid.h"
#include "framework/transedit/TavrTradTextFrm.h"
#include "framework/transedit/TavrTranslateCtrl.h"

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

class EditorTranslation : public TransEditTest {
protected:
    EditorTranslation() { Folder.Write(S("ZQZevuRavodaIntf.ini"), SettingsFile); }

    // The editor as the program starts it in Language, every page built
    // unless AllPages is false.
    std::unique_ptr<TFrmZevuRavodaConfig> Start(const char* Language, bool Collect, bool AllPages = true)
    {
        CurrentLanguage = S(Language);
        CollectMode = Collect;
        auto form = std::make_unique<TFrmZevuRavodaConfig>(QStringList{File(S("ZQZevuRavodaIntf.ini"))});
        // No person here: the guided tour would wait for one.
        form->StopTourTimer();
        form->SetShowMessageBox(Log.Box());
        form->show();
        if (AllPages)
            form->EnsurePagesBuilt();
        return form;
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
            ++controls;
            EXPECT_TRUE(names.contains(key)) << key.toStdString();
        }
        EXPECT_GT(controls, 100);
        for (const char* name : {"FrmZevuRavodaConfig", "TabPag5", "LTCOMPLETAT", "GPreturi", "BSalveaza", "LFisier"})
            EXPECT_TRUE(names.contains(S(name))) << name;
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
    for (const TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        const QString theme = ThemeModeName(mode).toLower();
        SCOPED_TRACE(theme.toStdString());
        qputenv("ZQE_THEME", ThemeModeName(mode).toUtf8());
        InitLookUnit();
        const auto done = qScopeGuard([] {
            DoneLookUnit();
            qunsetenv("ZQE_THEME");
        });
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
    }
}
