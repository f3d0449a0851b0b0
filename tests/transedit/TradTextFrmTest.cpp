// The form texts editor: every text of a form (or message module) beside
// its translation; OK stores the translations, Cancel nothing; the main
// window lists the message modules, each opening a nested editor.
#include "TransEditTestSupport.h"

#include "framework/controls/TavrActiveCombo.h"
#include "framework/controls/TavrActiveLabel.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/forms/TavrTitleForm.h"
#include "framework/forms/TavrWindows.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/look/TavrTitle.h"
#include "framework/transedit/TavrTradTextFrm.h"
#include "framework/transedit/TavrTranslateCtrl.h"
#include "framework/translation/MessageModuleTranslation.h"
#include "framework/translation/MessageModules.h"
#include "framework/translation/TavrPersistenceTrad.h"
#include "framework/translation/TranslationState.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>

namespace {

class TDocForm : public TTavrTitleForm {
public:
    TDocForm()
    {
        setObjectName(QStringLiteral("FrmDoc"));
        SetCaption(QStringLiteral("Document"));
        resize(400, 300);
        LClient->setObjectName(QStringLiteral("LClient"));
        LClient->setText(QStringLiteral("Client"));
        LDots->setObjectName(QStringLiteral("LDots"));
        LDots->setText(QStringLiteral("..."));
        LNumber->setObjectName(QStringLiteral("LNumber"));
        LNumber->setText(QStringLiteral("12"));
        BSave->setObjectName(QStringLiteral("BSave"));
        BSave->setToolTip(QStringLiteral("Salveaza documentul"));
        Grid1->setObjectName(QStringLiteral("Grid1"));
    }
    TTavrActiveLabel* LClient = new TTavrActiveLabel(this);
    TTavrActiveLabel* LDots = new TTavrActiveLabel(this);
    TTavrActiveLabel* LNumber = new TTavrActiveLabel(this);
    QPushButton* BSave = new QPushButton(QStringLiteral("Salvare"), this);
    TTavrDBGrid* Grid1 = new TTavrDBGrid(this);
};

// "name|type|text|translation" of every row, in the editor's order.
QStringList Rows(TTavrTradTextFrm* editor)
{
    QStringList rows;
    TMemTable* cd = editor->CD();
    for (cd->First(); !cd->Eof(); cd->Next())
        rows << QStringList{cd->FieldByName(S("Name"))->AsString(), cd->FieldByName(S("Type"))->AsString(),
                            cd->FieldByName(S("Text"))->AsString(), cd->FieldByName(S("Trad"))->AsString()}
                    .join(QLatin1Char('|'));
    return rows;
}

void Go(TTavrTradTextFrm* editor, const QString& name, int type)
{
    TMemTable* cd = editor->CD();
    for (cd->First(); !cd->Eof(); cd->Next())
        if (cd->FieldByName(S("Name"))->AsString() == name && cd->FieldByName(S("Type"))->AsInteger() == type)
            return;
    ADD_FAILURE() << "no row " << name.toStdString();
}

void SetTrad(TTavrTradTextFrm* editor, const QString& name, int type, const QString& text)
{
    Go(editor, name, type);
    editor->CD()->Edit();
    editor->CD()->FieldByName(S("Trad"))->SetAsString(text);
    editor->CD()->Post();
}

TTavrTradTextFrm* Editor(QWidget* modal)
{
    auto* editor = qobject_cast<TTavrTradTextFrm*>(modal);
    EXPECT_NE(editor, nullptr) << modal->metaObject()->className();
    return editor;
}

// A script step that closes the form texts editor with Cancel.
void CancelEditor(QWidget* modal)
{
    TTavrTradTextFrm* editor = Editor(modal);
    ASSERT_NE(editor, nullptr);
    editor->BCancel->click();
}

using TradTextFrmTest = TransEditTest;

} // namespace

TEST_F(TradTextFrmTest, OkStoresTheTranslationsAndCollectsTheChangedOnes)
{
    WriteForm("RO", "FrmDoc", {{S("LClient"), 1, S("Client (RO)")}});
    WriteForm("EN", "FrmDoc", {{S("BSave"), 1, S("Save")}});
    TDocForm form;
    form.show();
    QStringList rows;
    TModalScript script({[&rows](QWidget* modal) {
        TTavrTradTextFrm* editor = Editor(modal);
        ASSERT_NE(editor, nullptr);
        rows = Rows(editor);
        SetTrad(editor, S("LClient"), 1, S("Customer"));
        SetTrad(editor, S("BSave"), 2, S("Save the document"));
        editor->BOk->click();
    }});
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 10), form.TitleBar()->mapToGlobal(QPointF(30, 10)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(form.TitleBar(), &press);
    ASSERT_EQ(script.Ran, 1);
    // A source file lacking a row shows the text the component showed
    // before it was translated (the button reads "Save" now, its source
    // stays "Salvare"); placeholders and numbers are no rows; a grid opens
    // its own editor.
    EXPECT_EQ(rows, QStringList({S("BSave|1|Salvare|Save"), S("BSave|2|Salveaza documentul|"), S("FrmDoc|1|Document|"),
                                 S("Grid1|4|Press to translate|"), S("LClient|1|Client (RO)|")}));
    EXPECT_EQ(FormRows(FormFile("EN", "FrmDoc")),
              QStringList({S("BSave|1|Save"), S("BSave|2|Save the document"), S("LClient|1|Customer")}));
    EXPECT_EQ(LexiconRows(*Lexicon), QStringList({S("CLIENTRO|Customer"), S("SALVEAZADOCUMENTUL|Save the document")}));
    // The form is translated again as the editor closes.
    EXPECT_EQ(form.LClient->text(), S("Customer"));
    EXPECT_EQ(form.BSave->text(), S("Save"));
    EXPECT_EQ(CurrentLanguage, S("EN"));
}

TEST_F(TradTextFrmTest, CancelWritesNothing)
{
    WriteForm("EN", "FrmDoc", {{S("BSave"), 1, S("Save")}});
    const QByteArray before = Folder.Read(S("Multilang/EN/FrmDoc.FDS"));
    TDocForm form;
    TModalScript script({[](QWidget* modal) {
        TTavrTradTextFrm* editor = Editor(modal);
        ASSERT_NE(editor, nullptr);
        SetTrad(editor, S("LClient"), 1, S("Customer"));
        editor->BCancel->click();
    }});
    TranslateControl(form.TitleBar());
    EXPECT_EQ(script.Ran, 1);
    EXPECT_EQ(Folder.Read(S("Multilang/EN/FrmDoc.FDS")), before);
    EXPECT_TRUE(LexiconRows(*Lexicon).isEmpty());
    EXPECT_EQ(form.LClient->text(), S("Client"));
}

// The main window is translated as a form: the editor lists its caption and
// every control at any depth (in panels, on a page of a tab control), and
// OK stores them in the window's own file and shows them at once.
TEST_F(TradTextFrmTest, TheMainWindowListsItsCaptionAndEveryControlAtAnyDepth)
{
    TTavrMainWnd main;
    main.setObjectName(S("FrmMain"));
    main.setWindowTitle(S("Fereastra"));
    auto* top = new TTavrPaintedPanel(&main);
    auto* inner = new TTavrPaintedPanel(top);
    auto* label = new TTavrActiveLabel(inner);
    label->setObjectName(S("LClient"));
    label->setText(S("Client"));
    auto* button = new QPushButton(S("Salvare"), inner);
    button->setObjectName(S("BSave"));
    button->setToolTip(S("Salveaza"));
    auto* pages = new TTavrTabCtrl32(&main);
    auto* sheet = new TTavrTabSheet;
    sheet->setObjectName(S("TabPag1"));
    sheet->SetCaption(S("Pagina"));
    pages->AddPage(sheet);
    auto* combo = new TTavrActiveCombo(sheet);
    combo->setObjectName(S("CTip"));
    combo->addItems({S("Intrare"), S("Iesire")});
    auto* grid = new TTavrDBGrid(sheet);
    grid->setObjectName(S("Grid1"));
    main.show();
    QStringList rows;
    TModalScript script({[&rows](QWidget* modal) {
        TTavrTradTextFrm* editor = Editor(modal);
        ASSERT_NE(editor, nullptr);
        for (const QString& row : Rows(editor))
            if (row.section(QLatin1Char('|'), 1, 1) != QLatin1String("6"))
                rows << row;
        SetTrad(editor, S("LClient"), 1, S("Customer"));
        SetTrad(editor, S("FrmMain"), 1, S("Main window"));
        SetTrad(editor, S("TabPag1"), 1, S("Page"));
        editor->BOk->click();
    }});
    TranslateControl(&main);
    ASSERT_EQ(script.Ran, 1);
    EXPECT_EQ(rows, QStringList({S("BSave|1|Salvare|"), S("BSave|2|Salveaza|"), S("CTip.PickList|3|Intrare\nIesire|"),
                                 S("FrmMain|1|Fereastra|"), S("Grid1|4|Press to translate|"), S("LClient|1|Client|"),
                                 // The theme selector the main form makes at its show.
                                 S("RBTemaDark|1|Dark|"), S("RBTemaLight|1|Light|"), S("RBTemaNormal|1|Normal|"),
                                 S("TabPag1|1|Pagina|")}));
    EXPECT_EQ(FormRows(FormFile("EN", "FrmMain")),
              QStringList({S("FrmMain|1|Main window"), S("LClient|1|Customer"), S("TabPag1|1|Page")}));
    EXPECT_EQ(label->text(), S("Customer"));
    EXPECT_EQ(main.Caption(), S("Main window"));
    EXPECT_EQ(sheet->Caption(), S("Page"));
}

// The splitter between the list and the memos shares their height as it is
// dragged, and neither part is squeezed away.
TEST_F(TradTextFrmTest, TheSplitterSharesTheHeightOfTheListAndTheMemos)
{
    TDocForm form;
    form.show();
    QList<int> heights;
    TModalScript script({[&heights](QWidget* modal) {
        TTavrTradTextFrm* editor = Editor(modal);
        ASSERT_NE(editor, nullptr);
        QSplitterHandle* handle = editor->Splitter->handle(1);
        const auto drag = [handle](int dy) {
            const QPointF from(handle->width() / 2.0, handle->height() / 2.0);
            const QPointF to = from + QPointF(0, dy);
            QMouseEvent press(QEvent::MouseButtonPress, from, handle->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(handle, &press);
            QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(handle, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, to, handle->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QApplication::sendEvent(handle, &release);
        };
        heights << editor->Grid->height() << editor->PName->height();
        drag(-60);
        heights << editor->Grid->height() << editor->PName->height();
        drag(2000);
        heights << editor->Grid->height() << editor->PName->height();
        editor->BCancel->click();
    }});
    TranslateControl(form.TitleBar());
    ASSERT_EQ(script.Ran, 1);
    ASSERT_EQ(heights.size(), 6);
    EXPECT_EQ(heights[1], 150);
    EXPECT_EQ(heights[2], heights[0] - 60);
    EXPECT_EQ(heights[3], heights[1] + 60);
    // Dragged past the bottom the memos keep a usable height.
    EXPECT_GT(heights[4], heights[0]);
    EXPECT_GE(heights[5], 60);
}

// The main window lists the message modules; the edit button of a
// module's row opens the editor again for the module, whose OK stores the
// module's file and gives its texts at once, and again when it is loaded.
TEST_F(TradTextFrmTest, TheMainWindowsModuleRowsOpenTheNestedModuleEditor)
{
    TTavrMainWnd main;
    main.setObjectName(S("FrmMain"));
    QStringList modules, nestedFirst;
    QString nestedOwner;
    TModalScript script({[&modules](QWidget* modal) {
                             TTavrTradTextFrm* editor = Editor(modal);
                             ASSERT_NE(editor, nullptr);
                             for (const QString& row : Rows(editor))
                                 if (row.section(QLatin1Char('|'), 1, 1) == QLatin1String("6"))
                                     modules << row;
                             Go(editor, S("Ml2"), 6);
                             editor->GridEditButtonClick();
                         },
                         [&](QWidget* modal) {
                             TTavrTradTextFrm* editor = Editor(modal);
                             ASSERT_NE(editor, nullptr);
                             nestedOwner = editor->FormOwner ? editor->FormOwner->objectName() : QString();
                             nestedFirst = Rows(editor).mid(0, 1);
                             SetTrad(editor, S("mlMesajeS"), 3, S("Messages %s"));
                             editor->BOk->click();
                         },
                         CancelEditor});
    TranslateControl(&main);
    EXPECT_EQ(script.Ran, 3);
    QStringList expected;
    for (const char* module : {"MLCtrl32", "Ml", "Ml0", "Ml1", "Ml2", "Ml3", "Ml4", "Ml5"})
        expected << S(module) + S("|6|Press to translate|");
    EXPECT_EQ(modules, expected);
    EXPECT_EQ(nestedOwner, S("Ml2"));
    EXPECT_EQ(nestedFirst, QStringList{S("ml3incasariFacturiClienti|3|3incasari facturi clienti|")});
    EXPECT_EQ(FormRows(FormFile("EN", "Ml2")), QStringList{S("mlMesajeS|3|Messages %s")});
    EXPECT_EQ(Ml2()->Text(S("mlMesajeS")), S("Messages %s"));
    // Made again at the next start, the module reads the translation.
    TranslationState.Ml2.reset();
    InitTranslationUnit();
    TranslateMessageModules();
    EXPECT_EQ(Ml2()->Text(S("mlMesajeS")), S("Messages %s"));
    EXPECT_EQ(Ml2()->Text(S("mlTaskuriS")), S("Taskuri %s"));
    // The window's own file stays untouched: its editor was cancelled.
    EXPECT_FALSE(QFile::exists(FormFile("EN", "FrmMain")));
}

// Execute shows the editor over the form it is given, for that form's
// texts, and hands the file name and path back; without a form it says so
// and shows no editor.
TEST_F(TradTextFrmTest, ExecuteTranslatesTheGivenFormAndRefusesNone)
{
    TDocForm form;
    form.show();
    QString path = S("C:/Docs"), name = S("Doc.FDS");
    QStringList seen;
    {
        TModalScript script({[&seen](QWidget* modal) {
            TTavrTradTextFrm* editor = Editor(modal);
            ASSERT_NE(editor, nullptr);
            seen << editor->parent()->objectName() << editor->FormOwner->objectName() << editor->FNAme
                 << editor->FPath << (editor->Modificat ? S("modified") : S("unchanged"));
            SetTrad(editor, S("LClient"), 1, S("Customer"));
            editor->FNAme = S("Other.FDS");
            editor->BOk->click();
        }});
        EXPECT_EQ(TTavrTradTextFrm::Execute(&form, false, path, name), mrOk);
        EXPECT_EQ(script.Ran, 1);
    }
    EXPECT_EQ(seen, QStringList({S("FrmDoc"), S("FrmDoc"), S("Doc.FDS"), S("C:/Docs"), S("modified")}));
    EXPECT_EQ(name, S("Other.FDS"));
    EXPECT_EQ(path, S("C:/Docs"));
    EXPECT_EQ(FormRows(FormFile("EN", "FrmDoc")), QStringList{S("LClient|1|Customer")});

    QStringList messages;
    {
        TModalScript script({[&messages](QWidget* modal) {
            auto* message = qobject_cast<TMessageForm*>(modal);
            ASSERT_NE(message, nullptr) << modal->metaObject()->className();
            messages << message->CurrentMess;
            message->BtnOk->click();
        }});
        EXPECT_EQ(TTavrTradTextFrm::Execute(nullptr, true, path, name), mrCancel);
        EXPECT_EQ(script.Classes, QStringList{S("TMessageForm")});
    }
    EXPECT_EQ(messages, QStringList{S("ZQ_EditForm = nil!")});
    EXPECT_EQ(name, S("Other.FDS"));
    EXPECT_EQ(path, S("C:/Docs"));
}

// OK without a change stores every translation again and teaches the
// collect lexicon nothing; a translation cleared in the grid is not
// stored, so the one stored before stays.
TEST_F(TradTextFrmTest, OkWithoutChangesLearnsNothingAndAClearedTranslationStays)
{
    WriteForm("EN", "FrmDoc", {{S("LClient"), 1, S("Customer")}, {S("BSave"), 2, S("Save the document")}});
    const QStringList stored = FormRows(FormFile("EN", "FrmDoc"));
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "cleared" : "unchanged");
        TDocForm form;
        TModalScript script({[clear](QWidget* modal) {
            TTavrTradTextFrm* editor = Editor(modal);
            ASSERT_NE(editor, nullptr);
            if (clear)
                SetTrad(editor, S("LClient"), 1, QString());
            editor->BOk->click();
        }});
        TranslateControl(form.TitleBar());
        ASSERT_EQ(script.Ran, 1);
        EXPECT_EQ(FormRows(FormFile("EN", "FrmDoc")), stored);
        // A cleared translation is one the translator changed: it teaches
        // nothing either, the lexicon skips an empty text.
        EXPECT_TRUE(LexiconRows(*Lexicon).isEmpty());
        EXPECT_EQ(form.LClient->text(), S("Customer"));
    }
}

// Every item the framework catalogue declares (its resource, read here on
// its own) reaches a translator: a row of the form texts editor opened on
// the catalogue from the main window, with the declared Romanian text.
TEST_F(TradTextFrmTest, EveryDeclaredFrameworkCatalogueItemIsARowOfTheFormTextsEditor)
{
    MLCtrl32();
    QFile resource(S(":/catalogues/MLCtrl32.json"));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    const QJsonObject declared = QJsonDocument::fromJson(resource.readAll()).object();
    ASSERT_FALSE(declared.isEmpty());

    TTavrMainWnd main;
    main.setObjectName(S("FrmMain"));
    QHash<QString, QString> inEditor;
    TModalScript script({[](QWidget* modal) {
                             TTavrTradTextFrm* editor = Editor(modal);
                             ASSERT_NE(editor, nullptr);
                             Go(editor, S("MLCtrl32"), 6);
                             editor->GridEditButtonClick();
                         },
                         [&inEditor](QWidget* modal) {
                             TTavrTradTextFrm* editor = Editor(modal);
                             ASSERT_NE(editor, nullptr);
                             for (const QString& row : Rows(editor))
                                 inEditor.insert(row.section(QLatin1Char('|'), 0, 1), row.section(QLatin1Char('|'), 2, 2));
                             editor->BCancel->click();
                         },
                         CancelEditor});
    TranslateControl(&main);
    EXPECT_EQ(script.Ran, 3);

    for (auto item = declared.begin(); item != declared.end(); ++item) {
        const QString key = item.key() + S("|3"), text = item.value().toString();
        SCOPED_TRACE(item.key().toStdString());
        EXPECT_EQ(inEditor.value(key), text);
    }
}

// A catalogue item newer than the language's files (both the source file and
// the translated one were written before it existed): it shows its own text,
// the catalogue's texts editor offers it all the same, and once translated
// there the file holds it and the catalogue says it so.
TEST_F(TradTextFrmTest, ACatalogueItemNewerThanItsFilesIsOfferedAndTakesItsTranslation)
{
    WriteForm("RO", "MLCtrl32", {{S("mlDa"), 3, S("&Da")}});
    WriteForm("EN", "MLCtrl32", {{S("mlDa"), 3, S("&Yes")}});
    ASSERT_TRUE(TranslateMessageModule(MLCtrl32()));
    const QString key = S("mlNumericFieldRequested");
    EXPECT_EQ(MLCtrl32()->Text(S("mlDa")), S("&Yes"));
    EXPECT_EQ(MLCtrl32()->Text(key), S("Numeric field requested!"));

    QStringList rows;
    TModalScript script({[&rows, &key](QWidget* modal) {
        TTavrTradTextFrm* editor = Editor(modal);
        ASSERT_NE(editor, nullptr);
        rows = Rows(editor);
        SetTrad(editor, key, 3, S("A number is needed!"));
        editor->BOk->click();
    }});
    TTavrTradTextFrm editor(nullptr);
    editor.FormOwner = MLCtrl32();
    editor.ShowModal();
    EXPECT_EQ(script.Ran, 1);
    // Offered as any text not yet translated: its own text, no translation.
    EXPECT_TRUE(rows.contains(key + S("|3|Numeric field requested!|")));
    EXPECT_TRUE(rows.contains(S("mlDa|3|&Da|&Yes")));
    EXPECT_EQ(MLCtrl32()->Text(key), S("A number is needed!"));
    TTavrXMLControlReaderT reader;
    reader.SetFileName(FormFile("EN", "MLCtrl32"));
    EXPECT_EQ(reader.ReadValue(key, 3, QString()), S("A number is needed!"));
    EXPECT_EQ(reader.ReadValue(S("mlDa"), 3, QString()), S("&Yes"));
}
