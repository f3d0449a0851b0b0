// Collect mode: a right click on a control opens the editor that suits it;
// what the translator saves lands in the form's file and the collect
// lexicon, and shows at once and after the form is translated again.
#include "TransEditTestSupport.h"

#include "framework/controls/TavrActiveCombo.h"
#include "framework/controls/TavrActiveLabel.h"
#include "framework/controls/TavrActiveMemo.h"
#include "framework/controls/TavrCheckBox.h"
#include "framework/controls/TavrDBActiveCombo.h"
#include "framework/controls/TavrRadioGroup.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/forms/TavrTitleForm.h"
#include "framework/forms/TavrWindows.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrButton.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/look/TavrTitle.h"
#include "framework/transedit/TavrTradDlg.h"
#include "framework/transedit/TavrTranslateCtrl.h"
#include "platform/dataset/DataSource.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// What the one-text dialog showed, and the translation typed before OK
// (Cancel for a null text).
struct TShown {
    // Name is the component's name or key with the property after it, as in "LClient.Caption".
    // Source and Current are the dialog's two memos as they stood when it opened, before the step
    // typed anything.
    QString Name, Source, Current;
};

// The step keeps a reference to shown, so the list must outlive the script; the text is copied.
// Only a null text cancels: an empty but non-null one would be typed and confirmed with OK.
TModalScript::TStep Type(QList<TShown>& shown, const QString& text)
{
    return [&shown, text](QWidget* modal) {
        auto* dialog = qobject_cast<TFrmTavrTrad*>(modal);
        // A failed assertion returns from this lambda only and leaves the window open;
        // TModalScript then sees the fatal failure and rejects the window, so the call that opened
        // it can return.
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        shown.append({dialog->PName->Caption(), dialog->Memo->Text(), dialog->MemoT->Text()});
        if (text.isNull()) {
            dialog->BCancel->click();
            return;
        }
        dialog->MemoT->SetText(text);
        dialog->BOk->click();
    };
}

class TDocForm : public TTavrTitleForm {
public:
    // Gives every control an object name, since the names make up the keys of the rows, and
    // Romanian texts, which stand for the untranslated form. A new TDocForm therefore starts in
    // the source language, and any English text on it comes from a translation.
    TDocForm()
    {
        // The form's name is also the name of its file: rows for "EN" land in
        // Multilang/EN/FrmDoc.FDS.
        setObjectName(QStringLiteral("FrmDoc"));
        SetCaption(QStringLiteral("Document"));
        resize(400, 300);
        LClient->setObjectName(QStringLiteral("LClient"));
        LClient->setText(QStringLiteral("Client"));
        LClient->setGeometry(10, 40, 120, 20);
        BSave->setObjectName(QStringLiteral("BSave"));
        BSave->setToolTip(QStringLiteral("Salveaza documentul"));
        CTip->setObjectName(QStringLiteral("CTip"));
        CTip->addItems({QStringLiteral("Intrare"), QStringLiteral("Iesire")});
        // Must come before setEditText, which does nothing on a combo without an edit line. "Alt
        // tip" is neither of the two items, so the list and the shown text can be told apart in
        // the tests.
        CTip->setEditable(true);
        CTip->setEditText(QStringLiteral("Alt tip"));
        RStare->setObjectName(QStringLiteral("RStare"));
        RStare->SetItems({QStringLiteral("Deschis"), QStringLiteral("Inchis")});
        PSus->setObjectName(QStringLiteral("PSus"));
        PSus->SetCaption(QStringLiteral("Sus"));
    }
    // The member initialisers run before the constructor's body, so the controls exist by the time
    // they are named there. The form is their parent and deletes them.
    TTavrActiveLabel* LClient = new TTavrActiveLabel(this);
    QPushButton* BSave = new QPushButton(QStringLiteral("Salvare"), this);
    TTavrActiveCombo* CTip = new TTavrActiveCombo(this);
    TTavrRadioGroup* RStare = new TTavrRadioGroup(this);
    TPanel* PSus = new TPanel(this);
};

using TranslateControlTest = TransEditTest;

} // namespace

TEST_F(TranslateControlTest, ARightClickOnALabelStoresItsTranslationAndCollectsIt)
{
    // Kind 1 is the caption. The "RO" file holds the source text of the label, and there is no
    // "EN" file yet, so the dialog starts with "Client" in both memos.
    WriteForm("RO", "FrmDoc", {{S("LClient"), 1, S("Client")}});
    TDocForm form;
    form.show();
    QList<TShown> shown;
    {
        TModalScript script({Type(shown, S("Customer"))});
        RightClick(form.LClient);
        // The script works from a timer, so a count of 1 right after the click shows that the
        // dialog ran its own event loop inside RightClick and had been answered before it
        // returned.
        EXPECT_EQ(script.Ran, 1);
    }
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].Name, S("LClient.Caption"));
    EXPECT_EQ(shown[0].Source, S("Client"));
    EXPECT_EQ(shown[0].Current, S("Client"));
    EXPECT_EQ(form.LClient->text(), S("Customer"));
    EXPECT_EQ(FormRows(FormFile("EN", "FrmDoc")), QStringList{S("LClient|1|Customer")});
    // The lexicon's key is the source text in capitals, "Client" becoming "CLIENT", while the
    // translation keeps its case.
    EXPECT_EQ(LexiconRows(*Lexicon), QStringList{S("CLIENT|Customer")});
    EXPECT_EQ(CurrentLanguage, S("EN"));

    // OK without a change stores it again and collects nothing.
    Lexicon->Write(S("Client"), S("Other"));
    {
        TModalScript script({Type(shown, S("Customer"))});
        TranslateControl(form.LClient);
    }
    EXPECT_EQ(shown[1].Current, S("Customer"));
    EXPECT_EQ(LexiconRows(*Lexicon), QStringList{S("CLIENT|Other")});

    // What was stored is what the form reads when translated again.
    form.LClient->setText(S("Client"));
    // The label was put back to its source text first, so "Customer" can only come from what was
    // stored.
    form.Retranslate();
    EXPECT_EQ(form.LClient->text(), S("Customer"));
}

TEST_F(TranslateControlTest, AButtonOffersItsCaptionThenItsHintAndCancelKeepsTheText)
{
    TDocForm form;
    QList<TShown> shown;
    {
        // Cancel on the caption must not end the round: the second step still has to find the
        // hint's dialog.
        TModalScript script({Type(shown, QString()), Type(shown, S("Save the document"))});
        TranslateControl(form.BSave);
    }
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].Name, S("BSave.Caption"));
    EXPECT_EQ(shown[1].Name, S("BSave.Hint"));
    EXPECT_EQ(form.BSave->text(), S("Salvare"));
    EXPECT_EQ(form.BSave->toolTip(), S("Save the document"));
    // Kind 2 is the hint. The cancelled caption leaves no row of its own, not even one with the
    // old text.
    EXPECT_EQ(FormRows(FormFile("EN", "FrmDoc")), QStringList{S("BSave|2|Save the document")});
    form.BSave->setToolTip(S("Salveaza documentul"));
    form.Retranslate();
    EXPECT_EQ(form.BSave->toolTip(), S("Save the document"));
}

// The item list and the shown text of an editable combo are stored under
// the keys the form reads them by: the list under "<name>.PickList", the
// shown text under the combo's name, so that neither replaces the other.
TEST_F(TranslateControlTest, AComboKeepsItsListAndItsShownTextApart)
{
    // With a stored list in place the dialog must offer "Entry\nExit" as the current translation,
    // although the form itself still shows the Romanian items.
    WriteForm("EN", "FrmDoc", {{S("CTip.PickList"), 3, S("Entry\nExit")}});
    TDocForm form;
    QList<TShown> shown;
    {
        TModalScript script({Type(shown, S("In\nOut")), Type(shown, S("Other kind"))});
        TranslateControl(form.CTip);
    }
    ASSERT_EQ(shown.size(), 2);
    // The dialog's title adds the property to the key: "CTip.PickList" with kind 3 is shown as
    // "CTip.PickList.Text", but stored without the ".Text".
    EXPECT_EQ(shown[0].Name, S("CTip.PickList.Text"));
    EXPECT_EQ(shown[0].Source, S("Intrare\nIesire"));
    EXPECT_EQ(shown[0].Current, S("Entry\nExit"));
    EXPECT_EQ(shown[1].Name, S("CTip.Text"));
    EXPECT_EQ(shown[1].Source, S("Alt tip"));
    EXPECT_EQ(form.CTip->itemText(1), S("Out"));
    EXPECT_EQ(form.CTip->currentText(), S("Other kind"));
    // Both rows have kind 3 and differ only in their key. FormRows sorts them, and "." comes
    // before "|", so the list's row is first.
    EXPECT_EQ(FormRows(FormFile("EN", "FrmDoc")), QStringList({S("CTip.PickList|3|In\nOut"), S("CTip|3|Other kind")}));

    // An untouched form has none of the typed texts, so what it shows after Retranslate was read
    // back from the file.
    TDocForm again;
    again.Retranslate();
    EXPECT_EQ(again.CTip->itemText(0), S("In"));
    EXPECT_EQ(again.CTip->currentText(), S("Other kind"));
}

// A combo that shows value pairs by their texts translates the pairs, so
// that the values stay with their new texts.
TEST_F(TranslateControlTest, ADataComboTranslatesItsValuePairs)
{
    TDocForm form;
    auto* combo = new TTavrDBActiveCombo(&form);
    combo->setObjectName(S("CStare"));
    // Each item is a stored value and its text joined by "==". The combo shows the text alone, so
    // "2==No" appears as "No", while OrigItems still returns the whole pair.
    combo->SetTranslateValue(true);
    combo->addItem(S("1==Da"));
    combo->addItem(S("2==Nu"));
    QList<TShown> shown;
    {
        TModalScript script({Type(shown, S("1==Yes\n2==No"))});
        TranslateControl(combo);
    }
    // One dialog only: unlike the editable CTip, this combo is not asked for a shown text of its
    // own.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].Name, S("CStare.PickList.Text"));
    EXPECT_EQ(shown[0].Source, S("1==Da\n2==Nu"));
    EXPECT_EQ(combo->OrigItems(), QStringList({S("1==Yes"), S("2==No")}));
    EXPECT_EQ(combo->itemText(1), S("No"));
    EXPECT_EQ(FormRows(FormFile("EN", "FrmDoc")), QStringList{S("CStare.PickList|3|1==Yes\n2==No")});
}

TEST_F(TranslateControlTest, RadioGroupsPanelsAndTheFormsOwnCaption)
{
    TDocForm form;
    // A component named as its form stands for the form's caption.
    auto* self = new QLabel(S("Eticheta"), &form);
    self->setObjectName(S("FrmDoc"));
    QList<TShown> shown;
    {
        // One script serves the three calls below. Each call returns once its dialog is closed, so
        // the steps are used up in the order of the calls.
        TModalScript script({Type(shown, S("Open\nClosed")), Type(shown, S("Top")), Type(shown, S("Entry"))});
        TranslateControl(form.RStare);
        TranslateControl(form.PSus);
        TranslateControl(self);
    }
    EXPECT_EQ(form.RStare->Items(), QStringList({S("Open"), S("Closed")}));
    EXPECT_EQ(form.PSus->Caption(), S("Top"));
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[2].Name, S("FrmDoc.Caption"));
    EXPECT_EQ(shown[2].Source, S("Document"));
    EXPECT_EQ(form.Caption(), S("Entry"));
    // The label that only lent its name keeps its text; the translation went to the form's
    // caption, under the key "FrmDoc".
    EXPECT_EQ(self->text(), S("Eticheta"));
    EXPECT_EQ(FormRows(FormFile("EN", "FrmDoc")),
              QStringList({S("FrmDoc|1|Entry"), S("PSus|1|Top"), S("RStare|3|Open\nClosed")}));
    TDocForm again;
    again.Retranslate();
    EXPECT_EQ(again.Caption(), S("Entry"));
    EXPECT_EQ(again.RStare->Items(), QStringList({S("Open"), S("Closed")}));
    EXPECT_EQ(again.PSus->Caption(), S("Top"));
}

// In collect mode a right click opens the translation and nothing else:
// neither the grid's pop-up menu, nor the colour picker of the tab control or
// of a button, nor a second dialog for the panel the control stands on.
TEST_F(TranslateControlTest, ARightClickOpensTheTranslationAndNothingElse)
{
    TMemTable table;
    table.FieldDefs().Add(S("DEN"), ftWideString);
    table.CreateDataSet();
    TDataSource source;
    source.SetDataSet(&table);
    QMenu menu;
    menu.addAction(S("Copiaza"));
    int picked = 0;
    // Both colour hooks add to the same counter and hand the colour back unchanged, so a zero at
    // the end rules out either picker. They refer to a local variable and must not be called once
    // the test has returned.
    LookState.SelectColorGuarded = [&picked](TColor c) {
        ++picked;
        return c;
    };
    LookState.TitleBar.SelectColor = [&picked](TColor c, const QString&) {
        ++picked;
        return c;
    };
    TTavrMainWnd main;
    main.setObjectName(S("FrmMain"));
    main.resize(700, 500);
    auto* panel = new TTavrPaintedPanel(&main);
    panel->setObjectName(S("PSus"));
    panel->SetCaption(S("Sus"));
    panel->setGeometry(10, 60, 680, 80);
    auto* check = new TTavrCustomCheckBox(panel);
    check->setObjectName(S("CActiv"));
    check->setText(S("Activ"));
    check->setGeometry(10, 10, 120, 24);
    auto* button = new TTavrButton(panel);
    button->setObjectName(S("BSave"));
    button->setText(S("Salvare"));
    // Makes the button one of those that could open the colour picker on a right click.
    button->IsColorButton = true;
    button->setGeometry(150, 10, 120, 28);
    auto* pages = new TTavrTabCtrl32(&main);
    pages->setGeometry(10, 150, 680, 300);
    auto* sheet = new TTavrTabSheet;
    sheet->setObjectName(S("TabPag1"));
    sheet->SetCaption(S("Pagina"));
    pages->AddPage(sheet);
    auto* grid = new TTavrDBGrid(sheet);
    grid->setObjectName(S("Grid1"));
    grid->setGeometry(10, 10, 400, 200);
    grid->SetDataSource(&source);
    grid->PopupMenu = &menu;
    // Takes the data source off the grid on every way out, a failed ASSERT included. Declared
    // after main, the guard runs before main deletes the grid.
    const auto guard = qScopeGuard([grid] { grid->SetDataSource(nullptr); });
    main.show();
    QList<TShown> shown;
    {
        // The three texts are cancelled so that nothing is stored before the panel's own check.
        // The grid opens a dialog of another class, which Type would refuse, so its step simply
        // rejects it.
        TModalScript script({Type(shown, QString()), Type(shown, QString()), Type(shown, QString()),
                             [](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); }});
        RightClick(check);
        RightClick(button);
        // The click falls on the tab's header, not on the sheet, and still has to translate the
        // sheet's caption.
        RightClick(pages, pages->TabRect(0).center());
        // A scroll area gets its mouse events on the viewport, so the click is sent there and not
        // to the grid itself.
        RightClick(grid->viewport(), QPoint(40, 40));
        // Classes lists every window the script met, those without a step too, so a second dialog
        // for the panel would show up here as an extra entry.
        EXPECT_EQ(script.Classes,
                  QStringList({S("TFrmTavrTrad"), S("TFrmTavrTrad"), S("TFrmTavrTrad"), S("TFrmTradGrid")}));
    }
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].Name, S("CActiv.Caption"));
    EXPECT_EQ(shown[1].Name, S("BSave.Caption"));
    EXPECT_EQ(shown[2].Name, S("TabPag1.Caption"));
    EXPECT_EQ(picked, 0);
    EXPECT_FALSE(menu.isVisible());

    // The panel's own right click is the panel's.
    {
        TModalScript own({Type(shown, S("Top"))});
        // The point must be clear of the children: the check box covers x from 10 to 130 and the
        // button from 150 to 270, so 400 is bare panel.
        RightClick(panel, QPoint(400, 40));
        EXPECT_EQ(own.Ran, 1);
    }
    EXPECT_EQ(panel->Caption(), S("Top"));
    EXPECT_EQ(FormRows(FormFile("EN", "FrmMain")), QStringList{S("PSus|1|Top")});
}

// A control with no parent leads to no form, hence to no file: the framework's message is shown
// instead of the translation dialog.
TEST_F(TranslateControlTest, AControlWithoutAnOwnerIsNamedAndNothingElse)
{
    TTavrActiveLabel lonely(nullptr);
    lonely.setObjectName(S("LSingur"));
    lonely.setText(S("Singur"));
    QStringList messages;
    {
        TModalScript script({[&messages](QWidget* modal) {
            auto* form = qobject_cast<TMessageForm*>(modal);
            ASSERT_NE(form, nullptr);
            messages << form->CurrentMess;
            form->BtnOk->click();
        }});
        TranslateControl(&lonely);
    }
    EXPECT_EQ(messages, QStringList{S("ZQ_EditForm = nil!")});
    // The folder above all the language files is not even created, so nothing was stored for any
    // language.
    EXPECT_FALSE(QDir(File(S("Multilang"))).exists());
}

TEST_F(TranslateControlTest, NothingIsShownForAnEmptyTextOrAComponentOffAForm)
{
    TDocForm form;
    QLabel loose(S("Liber"));
    loose.setObjectName(S("LLiber"));
    TModalScript script({});
    // Three calls that must hand the text back without a dialog: an empty text, a component that
    // stands on no form, and a kind, 7, that is not one of those translated here (1, 2 and 3).
    EXPECT_EQ(TranslateText(form.LClient, 1, QString(), true, QString()), QString());
    EXPECT_EQ(TranslateText(&loose, 1, S("Liber"), true, QString()), S("Liber"));
    EXPECT_EQ(TranslateText(form.LClient, 7, S("Client"), true, QString()), S("Client"));
    EXPECT_EQ(script.Ran, 0);
    // Ran counts only windows that had a step, and this script has none, so it would stay 0 even
    // if a dialog opened. The empty list of classes is what proves that none did.
    EXPECT_TRUE(script.Classes.isEmpty());
}

TEST_F(TranslateControlTest, AnItemIsStoredUnderItsOwnKey)
{
    TDocForm form;
    // Declared after the form, the item is destroyed first and leaves the form's children; in the
    // other order the form would delete an object on the stack.
    QObject item(&form);
    item.setObjectName(S("TmpItem"));
    QList<TShown> shown;
    TModalScript script({Type(shown, S("Bills"))});
    // The last argument takes the place of the object's name: the key is "Item.Facturi", and
    // "TmpItem" appears nowhere.
    EXPECT_EQ(TranslateText(&item, 1, S("Facturi"), true, S("Facturi")), S("Bills"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].Name, S("Item.Facturi.Caption"));
    EXPECT_EQ(FormRows(FormFile("EN", "FrmDoc")), QStringList{S("Item.Facturi|1|Bills")});
}

namespace {
// A reader that fails on every text.
class TFailingReader : public TTavrFileReader {
    Q_OBJECT
public:
    // Must be invokable, because the reader's class is handed over as a meta-object, and Qt can
    // create an object from one only through an invokable constructor.
    Q_INVOKABLE explicit TFailingReader(QObject* owner = nullptr) : TTavrFileReader(owner) {}
    using TTavrFileReader::ReadProperty;
    // The one override that fails; the two ReadProperty overrides do nothing, so the error can
    // only come from reading a value.
    QString ReadValue(const QString&, int, const QString&) override { throw Exception(S("disc error")); }
    void ReadProperty(const QString&, QObject*, const QString&) override {}
    void ReadProperty(const QString&, const QString&, QString&) override {}
};
} // namespace

// The source texts are read with the language switched to "RO"; an error
// on the way puts the language back all the same.
TEST_F(TranslateControlTest, TheLanguageComesBackWhenReadingTheSourceFails)
{
    TDocForm form;
    TTavrPersistenceTrad::SetReaderClass(&TFailingReader::staticMetaObject);
    // Has no steps: should a dialog open in spite of the error, it is rejected and the test fails
    // on its checks instead of hanging.
    TModalScript script({});
    EXPECT_THROW(TranslateControl(form.LClient), Exception);
    EXPECT_EQ(CurrentLanguage, S("EN"));
    // The reader must not stay behind after the error either.
    EXPECT_EQ(TranslationState.StoreReader, nullptr);
    EXPECT_EQ(script.Ran, 0);
}

#include "TranslateControlTest.moc"

// A list translated into other lines than its items, or with a stored value
// (before "==") changed, is refused on every control that holds a list: the
// translator is told which (the numbers of lines, or the line whose stored
// value changed and what it must begin with), the dialog keeps the text,
// Escape then closes it, and nothing is stored, learned or shown.
TEST_F(TranslateControlTest, AListThatDoesNotFitItsItemsIsRefusedAndEscapeCancels)
{
    // CTip and RStare hold plain items, so only the number of lines can be wrong. CStare holds
    // pairs: "2=No" has a single "=", so its line no longer begins with the stored "2==" and is
    // refused although the count is right.
    const struct {
        const char* Control;
        const char* Typed;
        const char* Said;
        const char* Line; // the line said, and how it must begin
        const char* Begin;
    } cases[] = {
        {"CTip", "Intrare sau iesire", "are 1 linii, iar lista are 2 elemente", "", ""},
        {"CTip", "In\nOut\nOther", "are 3 linii, iar lista are 2 elemente", "", ""},
        {"RStare", "Open", "are 1 linii, iar lista are 2 elemente", "", ""},
        {"CStare", "A==Yes\n2==No", "schimba valoarea salvata din linia 1:", "A==Yes", "cu 1=="},
        {"CStare", "1==Yes\n2=No", "schimba valoarea salvata din linia 2:", "2=No", "cu 2=="},
        {"CStare", "1==Yes", "are 1 linii, iar lista are 2 elemente", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Control) + " " + c.Typed);
        TDocForm form;
        auto* data = new TTavrDBActiveCombo(&form);
        data->setObjectName(S("CStare"));
        data->SetTranslateValue(true);
        data->addItem(S("1==Da"));
        data->addItem(S("2==Nu"));
        QObject* control = form.findChild<QObject*>(S(c.Control));
        ASSERT_NE(control, nullptr);
        // The control is either the radio group or a combo, and each gives its list in its own
        // way; both end up as lines joined by a line break, to be compared with the same reading
        // after the dialog.
        const QString before = qobject_cast<TTavrRadioGroup*>(control)
                                   ? form.RStare->Items().join(QLatin1Char('\n'))
                                   : ComboItemsText(qobject_cast<QComboBox*>(control));
        QStringList said;
        bool kept = false;
        QList<TShown> shown;
        {
            TModalScript script({[&](QWidget* modal) {
                                     auto* dialog = qobject_cast<TFrmTavrTrad*>(modal);
                                     ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
                                     dialog->MemoT->SetText(S(c.Typed));
                                     // OK opens the refusal as a nested window, which the next
                                     // step, Said, answers while this one is still running. The
                                     // click returns after that, so kept tells whether the dialog
                                     // outlived the message with its text intact.
                                     dialog->BOk->click();
                                     kept = dialog->isVisible() && dialog->MemoT->Text() == S(c.Typed);
                                     QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                                     QApplication::sendEvent(dialog->MemoT, &escape);
                                 },
                                 Said(said),
                                 // The editable combo's own text comes next.
                                 Type(shown, QString())});
            // For RStare and CStare the last step is left over, which does no harm, as the number
            // of steps run is not checked.
            TranslateControl(control);
        }
        EXPECT_TRUE(kept);
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said[0].contains(S("Traducerea listei"))) << said[0].toStdString();
        for (const char* part : {c.Said, c.Line, c.Begin})
            EXPECT_TRUE(said[0].contains(S(part))) << said[0].toStdString();
        // Never a count that contradicts itself.
        EXPECT_FALSE(said[0].contains(S("are 2 linii, iar lista are 2"))) << said[0].toStdString();
        // The folder and the lexicon are shared by all the cases, so this also holds for the ones
        // before: a single stored list would fail every later case.
        EXPECT_FALSE(QFile::exists(FormFile("EN", "FrmDoc")));
        EXPECT_TRUE(LexiconRows(*Lexicon).isEmpty());
        const QString after = qobject_cast<TTavrRadioGroup*>(control)
                                  ? form.RStare->Items().join(QLatin1Char('\n'))
                                  : ComboItemsText(qobject_cast<QComboBox*>(control));
        EXPECT_EQ(after, before);
    }
}
