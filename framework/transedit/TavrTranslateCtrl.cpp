#include "framework/transedit/TavrTranslateCtrl.h"

#include "framework/controls/TavrCheckBox.h"
#include "framework/controls/TavrDBActiveCombo.h"
#include "framework/controls/TavrRadioGroup.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/controls/TavrActiveMemo.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/ScreenForms.h"
#include "framework/core/TavrPersistent.h"
#include "framework/core/TextLines.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/uCustomStrings.h"
#include "framework/forms/TavrActionMainMenu.h"
#include "framework/forms/TavrMenuTreeHost.h"
#include "framework/forms/TavrWindows.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrNiceButton.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/look/TavrTitle.h"
#include "framework/search/TavrTreeHolder.h"
#include "framework/transedit/TavrTradDlg.h"
#include "framework/transedit/TavrTradGrid.h"
#include "framework/transedit/TavrTradTextFrm.h"
#include "framework/transedit/TransEditNames.h"
#include "framework/transedit/TransEditParts.h"
#include "framework/translation/MessageModules.h"
#include "framework/translation/TavrLanguage.h"
#include "framework/translation/TavrLexicon.h"
#include "framework/translation/TavrPersistenceTrad.h"
#include "framework/translation/TranslatedTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QScopeGuard>
#include <QTreeWidget>
#include <memory>

namespace {

QString PropertyWord(int Kind)
{
    switch (Kind) {
    case 1: return QStringLiteral("Caption");
    case 2: return QStringLiteral("Hint");
    case 3: return QStringLiteral("Text");
    default: return QString();
    }
}

QString ReadStored(const QString& FileName, const QString& Key, int Kind, const QString& Default)
{
    TTavrPersistenceTrad::SetPersistencePath(FileName);
    // A file that cannot be read gives nothing (said once): the dialog opens.
    ITavrReader* reader = WindowTextsReader();
    const auto release = qScopeGuard([] { TTavrPersistenceTrad::ReleaseReader(); });
    return reader ? reader->ReadValue(Key, Kind, Default) : Default;
}

// The dialog for one text under Key; see TranslateText. ReadCurrent reads
// the translation shown from the file rather than taking Text. ItemList:
// Text is a list whose translation must keep its lines.
QString TranslateUnder(QObject* Comp, const QString& Key, int Kind, const QString& Text, bool Save, bool ReadCurrent,
                       bool ItemList)
{
    ITavrTranslatableForm* form = OwnerForm(Comp);
    const QString word = PropertyWord(Kind);
    if (Text.isEmpty() || !form || word.isEmpty())
        return Text;
    const QString fileName = TranslationFileName(form->FormWindow());
    // The source folder's text, else what the control showed before it was
    // first translated: a translation is never its own source.
    QString source;
    {
        TLanguageScope ro(QStringLiteral("RO"));
        source = ReadStored(fileName, Key, Kind, OriginalText(Comp, Key, Kind, Text));
    }
    const QString current = ReadCurrent ? ReadStored(fileName, Key, Kind, source) : Text;
    auto dialog = std::make_unique<TFrmTavrTrad>(form->FormWindow());
    dialog->PName->SetCaption(Key + QLatin1Char('.') + word);
    dialog->Memo->SetText(source);
    dialog->MemoT->SetText(current);
    // Stored while the dialog is open, so that a text the file cannot take
    // stays typed for another try.
    dialog->OnStore = [&](const QString& result) {
        if (ItemList && !ListTranslationFits(Key, Text, result))
            return false;
        if (!Save)
            return true;
        TTavrPersistenceTrad::SetPersistencePath(fileName);
        const auto release = qScopeGuard([] { TTavrPersistenceTrad::ReleaseWriter(); });
        ITavrWriter* writer = TTavrPersistenceTrad::GetWriter();
        writer->WriteProperty(Key, Kind, result);
        writer->Flush();
        if (CollectLexicon && result != current)
            CollectLexicon->Write(source, result);
        return true;
    };
    if (dialog->ShowModal() != mrOk)
        return Text;
    NoteOriginalText(Comp, Key, Kind, source);
    return dialog->MemoT->Text();
}

QString ItemsText(const QStringList& Items) { return Items.join(QLatin1Char('\n')); }

// A text without its line breaks, as the message dialog may show them
// ("#", CR, LF, doubled or not).
QString WithoutBreaks(QString Text)
{
    Text.remove(QLatin1Char('#'));
    Text.remove(QLatin1Char('\r'));
    Text.remove(QLatin1Char('\n'));
    return Text;
}

// How much of Message the catalogue text Item accounts for: the length of
// its fixed words when they all stand in Message in their order (the "%s"
// parts anything), else 0.
qsizetype MatchedLength(const QString& Item, const QString& Message)
{
    qsizetype from = 0;
    qsizetype matched = 0;
    for (const QString& part : Item.split(QStringLiteral("%s"))) {
        const QString words = WithoutBreaks(part);
        if (words.trimmed().isEmpty())
            continue;
        const qsizetype at = Message.indexOf(words, from);
        if (at < 0)
            return 0;
        from = at + words.size();
        matched += words.size();
    }
    return matched;
}

// The form texts editor over a window, then the window translated again.
void TranslateForm(ITavrTranslatableForm* Form)
{
    {
        auto editor = std::make_unique<TTavrTradTextFrm>(Form->FormWindow());
        editor->FormOwner = Form->FormWindow();
        editor->ShowModal();
    }
    Form->Retranslate();
}

void TranslateButton(QAbstractButton* Button)
{
    if (auto* nice = qobject_cast<TTavrNiceButton*>(Button))
        nice->SetCaption(TranslateText(Button, 1, nice->Caption(), true, QString()));
    else
        Button->setText(TranslateText(Button, 1, Button->text(), true, QString()));
    Button->setToolTip(TranslateText(Button, 2, Button->toolTip(), true, QString()));
}

void TranslateMenuBar(TTavrActionMainMenuBar* Bar)
{
    auto* main = qobject_cast<TTavrMainWnd*>(ComponentOwner(Bar));
    if (!main)
        return;
    main->InitMenuTree();
    if (auto* holder = dynamic_cast<TTreeHolder*>(main->MenuTreeHolder()))
        holder->ShowTreeHolder([main](QObject* tree) { main->MakeMenuTreeLexicon(qobject_cast<QTreeWidget*>(tree)); });
}

} // namespace

QString TranslateText(QObject* Comp, int Kind, const QString& Text, bool Save, const QString& Item)
{
    if (!Comp)
        return Text;
    const bool pickList = qobject_cast<QComboBox*>(Comp) && Kind == 3;
    QString key = Comp->objectName();
    if (pickList)
        key += QStringLiteral(".PickList");
    else if (!Item.isEmpty())
        key = QStringLiteral("Item.") + Item;
    const bool itemList = pickList || (qobject_cast<TTavrCustomRadioGroup*>(Comp) && Kind == 3);
    return TranslateUnder(Comp, key, Kind, Text, Save, pickList, itemList);
}

void TranslateControl(QObject* Control)
{
    // A text built from data is no caption: there is nothing to translate.
    if (!Control || IsDataText(Control))
        return;
    // A message module (the texts of a balloon, say): its texts in the form
    // texts editor, at once in use after OK.
    if (auto* module = qobject_cast<TmlCatalogue*>(Control)) {
        auto editor = std::make_unique<TTavrTradTextFrm>(ActiveForm());
        editor->FormOwner = module;
        editor->ShowModal();
        return;
    }
    QObject* owner = ComponentOwner(Control);
    if (!owner) {
        TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlZqEditFormNil")), QString(), mtError, 0, TMsgDlgButtons{mbOK},
                       mbOK, 0);
        return;
    }
    if (auto* main = qobject_cast<TTavrMainWnd*>(Control)) {
        TranslateForm(main);
        return;
    }
    if (ITavrTranslatableForm* form = TranslatableForm(owner);
        form && !IsDataText(owner) && !Control->objectName().isEmpty() &&
        owner->objectName().compare(Control->objectName(), Qt::CaseInsensitive) == 0) {
        form->SetCaption(TranslateText(Control, 1, form->Caption(), true, QString()));
        return;
    }
    if (auto* combo = qobject_cast<TTavrDBActiveCombo*>(Control)) {
        // A combo showing value pairs by their text translates the pairs.
        const QString items =
            combo->OrigItems().isEmpty() ? ComboItemsText(combo) : ItemsText(combo->OrigItems());
        combo->ReplaceItems(TextToLines(TranslateText(combo, 3, items, true, QString())));
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(Control)) {
        SetComboItemsText(combo, TranslateText(combo, 3, ComboItemsText(combo), true, QString()));
        // The shown text of an editable combo is its own text, read under the
        // combo's name: offered under the item list's key it would replace
        // the list's translation with one line. A list-only combo shows an
        // item, translated with the list.
        if (combo->isEditable())
            combo->setEditText(TranslateUnder(combo, combo->objectName(), 3, combo->currentText(), true, false, false));
        return;
    }
    if (auto* check = qobject_cast<TTavrCustomCheckBox*>(Control)) {
        check->setText(TranslateText(check, 1, check->text(), true, QString()));
        return;
    }
    if (auto* group = qobject_cast<TTavrCustomRadioGroup*>(Control)) {
        group->SetItems(TextToLines(TranslateText(group, 3, ItemsText(group->Items()), true, QString())));
        return;
    }
    if (qobject_cast<TTavrTitleBar*>(Control)) {
        if (ITavrTranslatableForm* form = TranslatableForm(owner))
            TranslateForm(form);
        return;
    }
    if (auto* menu = qobject_cast<TTavrActionMainMenuBar*>(Control)) {
        TranslateMenuBar(menu);
        return;
    }
    if (auto* item = qobject_cast<QAction*>(Control)) {
        item->setText(TranslateText(item, 1, item->text(), true, QString()));
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(Control)) {
        label->setText(TranslateText(label, 1, label->text(), true, QString()));
        return;
    }
    if (auto* panel = qobject_cast<TPanel*>(Control)) {
        panel->SetCaption(TranslateText(panel, 1, panel->Caption(), true, QString()));
        return;
    }
    if (auto* grid = qobject_cast<TTavrDBGrid*>(Control)) {
        auto editor = std::make_unique<TFrmTradGrid>(qobject_cast<QWidget*>(owner));
        editor->GridOrig = grid;
        editor->ShowModal();
        return;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(Control)) {
        TranslateButton(button);
        return;
    }
    if (auto* sheet = qobject_cast<TTavrTabSheet*>(Control))
        sheet->SetCaption(TranslateText(sheet, 1, sheet->Caption(), true, QString()));
}

bool TranslateMessageText(const QString& Text)
{
    if (!CollectMode)
        return false;
    // The item that accounts for most of the text; a few letters in common
    // are no match.
    constexpr qsizetype LeastMatch = 6;
    const QString message = WithoutBreaks(Text);
    TmlCatalogue* module = nullptr;
    QString item;
    qsizetype best = LeastMatch - 1;
    for (TmlCatalogue* catalogue : ListedMessageModules())
        for (const TmlText* text : catalogue->Items())
            if (const qsizetype matched = MatchedLength(text->Text(), message); matched > best) {
                best = matched;
                module = catalogue;
                item = text->objectName();
            }
    // No catalogue holds it (built from data): the translator is told why
    // nothing opens, rather than left wondering at a click that does
    // nothing. The label's own dialog, which a right click on a label opens
    // elsewhere, would store one caption for every message the label shows.
    if (!module) {
        TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlMesajulNuEsteInCataloageNuSePoateTraduce")), QString(),
                       mtInformation, 0, TMsgDlgButtons{mbOK}, mbOK, 0);
        return true;
    }
    auto editor = std::make_unique<TTavrTradTextFrm>(ActiveForm());
    editor->FormOwner = module;
    editor->CurrentName = item;
    editor->ShowModal();
    return true;
}
