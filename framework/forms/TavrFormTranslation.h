#pragma once
// Translation of a form and its components at the first show: which texts of
// which controls are asked of the translation reader, under which key and
// kind of text (1 caption, 2 hint, 3 list), and how translated list texts
// are decoded. A reader answers the default text for keys it does not know,
// so an untranslated form keeps its texts.
#include <QList>
#include <QString>
#include <QStringList>

class ITavrReader;
class QComboBox;
class QObject;
class QWidget;

// A window whose texts are translated as a form's: the framework's forms and
// the application's main window. The first show, the editors and a right
// click in collect mode ask this of the window a control stands in, so a
// control is translated the same way on either.
class ITavrTranslatableForm {
public:
    virtual ~ITavrTranslatableForm() = default;
    // The window itself.
    virtual QWidget* FormWindow() = 0;
    virtual QString Caption() const = 0;
    virtual void SetCaption(const QString& Value) = 0;
    // Every component of the window, at any depth, in creation order: the
    // windows it owns and the parts of one control aside.
    virtual QList<QObject*> Components() const = 0;
    // The window and its components translated again, after a translator
    // changed their texts.
    virtual void Retranslate() = 0;
};

// Obj as a window translated as a form, or nullptr.
ITavrTranslatableForm* TranslatableForm(QObject* Obj);

// What the translation needs of a data grid (the grid implements it): per
// column the field name, the title caption, the control drawn in the title
// (a button or check box) when there is one, and the pick list.
class ITavrTranslatableGrid {
public:
    virtual ~ITavrTranslatableGrid() = default;
    virtual int TranslationColumnCount() const = 0;
    virtual QString ColumnFieldName(int Index) const = 0;
    virtual QString ColumnTitle(int Index) const = 0;
    virtual void SetColumnTitle(int Index, const QString& Text) = 0;
    virtual bool TitleControlActive(int Index) const = 0;
    virtual QString TitleControlCaption(int Index) const = 0;
    virtual void SetTitleControlCaption(int Index, const QString& Text) = 0;
    virtual QString TitleControlHint(int Index) const = 0;
    virtual void SetTitleControlHint(int Index, const QString& Text) = 0;
    // One item a line.
    virtual QString ColumnPickList(int Index) const = 0;
    virtual void SetColumnPickList(int Index, const QString& Text) = 0;
};

// A combo whose items stand for codes ("code==text" pairs, kept in
// OrigItems while the list shows their texts): its list is translated as
// the pairs, and a translated list replaces every item.
class ITavrPairedCombo {
public:
    virtual const QStringList& OrigItems() const = 0;
    // OrigItems emptied, the items replaced, the field's value shown again.
    virtual void ReplaceItems(const QStringList& Items) = 0;

protected:
    ~ITavrPairedCombo() = default;
};

// The titles, title controls and pick lists of a grid named GridName.
void TranslateGrid(ITavrReader* Reader, const QString& GridName, ITavrTranslatableGrid* Grid);

// Translates one component of Form, or Form itself when Compon has the
// form's Name; nothing without a reader.
void TranslateComponent(ITavrTranslatableForm* Form, ITavrReader* Reader, QObject* Compon);

// The handler of a panel's right click in collect mode (installed on the
// panels of a form at its first show): a right release on the panel itself,
// not on a control it holds, opens the panel's translation.
QObject* PanelTranslateFilter();

// The items of Combo, one a line.
QString ComboItemsText(const QComboBox* Combo);
// Gives the items of Combo the lines of Text, one a line, keeping the chosen
// item (and an editable combo's own text): a translation changes no value,
// so no change is reported. A Text of another number of lines than the
// items is not taken.
void SetComboItemsText(QComboBox* Combo, const QString& Text);

// A translated pick list: "#" followed by up to three digits is the
// character with that code, a "#" without a digit after it is dropped, and
// the lines stay lines.
QString DecodePickListText(const QString& Text);

// Forms are translated: the language is not "RO" and the switch is on.
bool FormTranslationOn();
// The translation reader of the form named FormName, or nullptr when forms
// are not translated or its file cannot be read (said once,
// WindowTextsReader); release it with ReleaseFormTranslation.
ITavrReader* OpenFormTranslation(const QString& FormName);
void ReleaseFormTranslation();
