/*
 * Swaps the texts a window shows for those of the current language. A caller opens a reader for
 * the form with OpenFormTranslation, hands it to TranslateComponent once per component, and ends
 * with ReleaseFormTranslation. TranslateComponent picks a route by the component's type, and each
 * route goes through Translated, which notes the shown text before it asks the reader. Keys are
 * built from object names, with a kind number beside them: 1 for captions, 2 for hints, 3 for
 * lists and longer texts. Apart from this, a shared event filter turns right clicks on panels into
 * translation requests while CollectMode is on.
 */
#include "framework/forms/TavrFormTranslation.h"

#include "framework/core/ControlRoles.h"
#include "framework/core/TavrPersistent.h"
#include "framework/core/TextLines.h"
#include "framework/core/uCustomStrings.h"
#include "framework/data/TavrAccelObj.h"
#include "framework/look/LookState.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrTitle.h"
#include "framework/translation/TavrLanguage.h"
#include "framework/translation/TavrPersistenceTrad.h"
#include "framework/translation/TranslatedTexts.h"
#include "platform/ControlColors.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>

namespace {
// Searched for anywhere in a list's text: one item holding it keeps the whole list out of
// translation.
const QString kShowRecord = QStringLiteral("[SHOWRECORD]");

class TPanelTranslateFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // CollectMode is read at each event, so the filter can stay installed while the mode is
        // switched on and off.
        if (event->type() != QEvent::MouseButtonRelease || !CollectMode)
            return QObject::eventFilter(watched, event);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The cast is unchecked, so the filter may be installed on widgets only.
        auto* panel = static_cast<QWidget*>(watched);
        // A release a control on the panel left unhandled is not the panel's.
        if (mouse->button() != Qt::RightButton || panel->childAt(mouse->position().toPoint()))
            return QObject::eventFilter(watched, event);
        // True stops the release here, so the panel doesn't handle it as well; with no handler
        // set, it goes on as usual.
        if (const auto& translate = LookState.TitleBar.TranslateControl) {
            translate(panel);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The translation of what Comp shows under Key and Kind; what it showed
// before is kept for the editors.
QString Translated(ITavrReader* Reader, QObject* Comp, const QString& Key, int Kind, const QString& Shown)
{
    NoteOriginalText(Comp, Key, Kind, Shown);
    return Reader->ReadValue(Key, Kind, Shown);
}

// A published text property, translated under the component's name.
bool TranslateProperty(ITavrReader* reader, QObject* c, const char* prop, int kind)
{
    // A property the class lacks comes back invalid. The false result lets the button route of
    // TranslateComponent fall back on the plain button text.
    const QVariant value = c->property(prop);
    if (!value.isValid() || !value.canConvert<QString>())
        return false;
    c->setProperty(prop, Translated(reader, c, c->objectName(), kind, value.toString()));
    return true;
}
} // namespace

// Turns a stored list into lines: "#" with one to three digits stands for the character of that
// number, and "|" for a line break. "A#66|C" becomes "AB", a line break, "C".
QString DecodePickListText(const QString& Text)
{
    QString v = Text;
    v.replace(QLatin1String("\r\n"), QLatin1String("|"));
    v.replace(QLatin1Char('\n'), QLatin1Char('|'));
    int i = 0;
    while ((i = v.indexOf(QLatin1Char('#'), i)) >= 0) {
        int n = 0;
        // At most three digits are taken, so "#1234" is code 123 followed by "4". isDigit also
        // accepts digits of other scripts, hence the bound of 128.
        while (n < 3 && i + 1 + n < v.size() && v[i + 1 + n].isDigit() && v[i + 1 + n].unicode() < 128)
            ++n;
        // A "#" without digits is dropped; i stays, as the next character has moved into its
        // place.
        if (n == 0) {
            v.remove(i, 1);
            continue;
        }
        const QString code = v.mid(i, 1 + n);
        const QChar ch(ushort(code.mid(1).toInt()));
        // Every occurrence of the same code goes at once.
        v.replace(code, QString(ch));
        // Code 35 gives "#" itself; without this step the next round would read it as the start of
        // another code.
        if (ch == QLatin1Char('#'))
            ++i;
    }
    v.replace(QLatin1Char('|'), QLatin1String("\n"));
    return v;
}

// Keys hold the field name, not the column's place, so moving columns keeps their translations:
// field NAME of Grid1 uses "Grid1.Title.NAME". Two columns on one field share a key.
void TranslateGrid(ITavrReader* Reader, const QString& GridName, ITavrTranslatableGrid* Grid)
{
    // The interface is not a QObject, so this casts across to the object under which the original
    // texts are noted.
    auto* comp = dynamic_cast<QObject*>(Grid);
    for (int i = 0; i < Grid->TranslationColumnCount(); ++i) {
        const QString field = Grid->ColumnFieldName(i);
        if (Grid->TitleControlActive(i)) {
            const QString key = GridName + QStringLiteral(".Button.") + field;
            // An empty answer keeps the old text.
            const QString caption = Translated(Reader, comp, key, 1, Grid->TitleControlCaption(i));
            if (!caption.isEmpty()) {
                Grid->SetTitleControlCaption(i, caption);
                Grid->SetColumnTitle(i, caption);
            }
            const QString hint = Translated(Reader, comp, key, 2, Grid->TitleControlHint(i));
            if (!hint.isEmpty())
                Grid->SetTitleControlHint(i, hint);
        } else {
            // Here an empty answer is set too, unlike the title control's caption above.
            Grid->SetColumnTitle(
                i, Translated(Reader, comp, GridName + QStringLiteral(".Title.") + field, 1, Grid->ColumnTitle(i)));
        }
        const QString pick = Grid->ColumnPickList(i);
        if (!pick.isEmpty() && !pick.contains(kShowRecord))
            Grid->SetColumnPickList(
                i, DecodePickListText(
                       Translated(Reader, comp, GridName + QStringLiteral(".PickList.") + field, 3, pick)));
    }
}

QString ComboItemsText(const QComboBox* Combo)
{
    QStringList items;
    for (int i = 0; i < Combo->count(); ++i)
        items.append(Combo->itemText(i));
    return items.join(QLatin1Char('\n'));
}

void SetComboItemsText(QComboBox* Combo, const QString& Text)
{
    const QStringList items = TextToLines(Text);
    // The items stand for values by their place: a list of another length
    // would leave the choice on another item or on none.
    if (items.size() != Combo->count())
        return;
    const QString shown = Combo->currentText();
    for (int i = 0; i < Combo->count(); ++i)
        Combo->setItemText(i, items[i]);
    // Changing the current item's text also rewrites the edit line of an editable combo, so what
    // stood there is put back.
    if (Combo->isEditable() && Combo->currentText() != shown)
        Combo->setEditText(shown);
}

// Gives null for an object of another kind, which TranslateComponent accepts and ignores.
ITavrTranslatableForm* TranslatableForm(QObject* Obj) { return dynamic_cast<ITavrTranslatableForm*>(Obj); }

QObject* PanelTranslateFilter()
{
    // The application owns the filter. The QPointer turns null when it is deleted, so a later call
    // makes a new one instead of returning a dangling pointer.
    static QPointer<TPanelTranslateFilter> filter;
    if (!filter)
        filter = new TPanelTranslateFilter(qApp);
    return filter;
}

// The first matching branch wins, so the order matters: paired combos come before plain ones, and
// check boxes before other buttons. A component that fits no branch is left as it is.
void TranslateComponent(ITavrTranslatableForm* Form, ITavrReader* Reader, QObject* Compon)
{
    // A null reader is what OpenFormTranslation returns when translation is off, so callers need
    // no test of their own.
    if (!Reader || !Form || !Compon || IsDataText(Compon))
        return;
    QWidget* window = Form->FormWindow();
    const QString formName = window->objectName();
    const QString name = Compon->objectName();
    // A component named like the form, in any letter case, stands for the window. The empty test
    // keeps unnamed components from matching an unnamed form.
    if (Compon == window || (!name.isEmpty() && name.compare(formName, Qt::CaseInsensitive) == 0)) {
        Form->SetCaption(Translated(Reader, window, formName, 1, Form->Caption()));
        return;
    }
    if (auto* text = qobject_cast<TmlText*>(Compon)) {
        text->SetText(Translated(Reader, text, name, 3, text->Text()));
        return;
    }
    if (auto* paired = dynamic_cast<ITavrPairedCombo*>(Compon); paired && qobject_cast<QComboBox*>(Compon)) {
        const QString items = ComboItemsText(qobject_cast<QComboBox*>(Compon));
        if (items.contains(kShowRecord))
            return;
        // A combo that keeps no pairs offers its items: the pairs' text
        // alone, empty then, would leave an untranslated list without items.
        const QString pairs = paired->OrigItems().isEmpty() ? items : paired->OrigItems().join(QLatin1Char('\n'));
        paired->ReplaceItems(TextToLines(Translated(Reader, Compon, name + QStringLiteral(".PickList"), 3, pairs)));
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(Compon)) {
        const QString items = ComboItemsText(combo);
        if (!items.contains(kShowRecord))
            SetComboItemsText(combo, Translated(Reader, combo, name + QStringLiteral(".PickList"), 3, items));
        // The edit line has its own key, the bare name, and is translated even when the list was
        // left alone.
        if (combo->isEditable())
            combo->setEditText(Translated(Reader, combo, name, 3, combo->currentText()));
        return;
    }
    // A check box, Qt's or the framework's, translates its caption only.
    const auto* templ = dynamic_cast<const ITavrTemplateControl*>(Compon);
    if (auto* check = qobject_cast<QAbstractButton*>(Compon);
        check && (qobject_cast<QCheckBox*>(check) || (templ && templ->TemplateKind() == recCheckbox))) {
        check->setText(Translated(Reader, check, name, 1, check->text()));
        return;
    }
    if (auto* grid = dynamic_cast<ITavrTranslatableGrid*>(Compon)) {
        TranslateGrid(Reader, name, grid);
        return;
    }
    if (dynamic_cast<const ITavrRadioGroup*>(Compon)) {
        TranslateProperty(Reader, Compon, "ItemsText", 3);
        return;
    }
    if (auto* action = qobject_cast<QAction*>(Compon)) {
        action->setText(Translated(Reader, action, name, 1, action->text()));
        return;
    }
    if (auto* bar = qobject_cast<TTavrTitleBar*>(Compon)) {
        // The bar shows the window's caption: one set from data stays.
        if (IsDataText(window))
            return;
        const QString v = Translated(Reader, window, formName, 1, Form->Caption());
        // Only the bar registered in the window's "TitleBar" property changes the form's caption;
        // another bar changes just its own.
        if (bar->parentWidget() == window && window->property("TitleBar").value<QObject*>() == bar)
            Form->SetCaption(v);
        else
            bar->SetCaption(v);
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(Compon)) {
        label->setText(Translated(Reader, label, name, 1, label->text()));
        return;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(Compon)) {
        if (qobject_cast<QRadioButton*>(button))
            return;
        // A published "Caption" comes first; the button's plain text is used only where there is
        // none.
        if (!TranslateProperty(Reader, button, "Caption", 1))
            button->setText(Translated(Reader, button, name, 1, button->text()));
        button->setToolTip(Translated(Reader, button, name, 2, button->toolTip()));
        return;
    }
    auto* widget = qobject_cast<QWidget*>(Compon);
    if ((widget && IsPanel(widget)) || dynamic_cast<const ITavrTabSheet*>(Compon))
        TranslateProperty(Reader, Compon, "Caption", 1);
}

bool FormTranslationOn()
{
    // "RO" in any letter case counts as untranslated: windows keep the texts they were built with.
    return TranslationOn && CurrentLanguage.compare(QLatin1String("RO"), Qt::CaseInsensitive) != 0;
}

ITavrReader* OpenFormTranslation(const QString& FormName)
{
    if (!FormTranslationOn())
        return nullptr;
    // The path must be set before the reader is asked for, since it selects the form's texts.
    TTavrPersistenceTrad::SetPersistencePath(FormName);
    // A file that cannot be read leaves the window in its own texts, said once.
    return WindowTextsReader();
}

void ReleaseFormTranslation() { TTavrPersistenceTrad::ReleaseReader(); }
