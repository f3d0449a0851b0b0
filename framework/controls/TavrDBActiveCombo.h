#pragma once
// The framework's combo bound to a dataset field. With TranslateValue its
// items are pairs "code==text": the list shows the texts and the field holds
// the codes (OrigItems keeps the pairs). A choice is written at once; a
// record that cannot be edited keeps its list closed and its value.
#include "framework/controls/TavrActiveCombo.h"
#include "framework/controls/TavrDBFieldLink.h"
#include "framework/data/TavrAccelObj.h"
#include "framework/forms/TavrFormTranslation.h"

#include <memory>

class TField;

class TTavrDBActiveCombo : public TTavrActiveCombo,
                           public TTavrDBFieldControl,
                           public ITavrTemplateControl,
                           public ITavrPairedCombo {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool TranslateValue READ TranslateValue WRITE SetTranslateValue)
    Q_PROPERTY(QObject* Field READ FieldObject)
public:
    explicit TTavrDBActiveCombo(QWidget* Owner);

    recType TemplateKind() const override { return recCombobox; }
    QString TemplateValue() const override { return FieldText(); }

    void SetReadOnly(bool Value) { FDataLink.SetReadOnly(Value); }

    bool TranslateValue() const { return FTranslateValue; }
    // On: the items become their text parts (OrigItems keeps them); off:
    // the pairs come back.
    void SetTranslateValue(bool Value);
    // Items added or inserted while translating (outside the designer): the
    // pair goes to OrigItems, the list gets its text part.
    const QStringList& OrigItems() const override { return FOrigItems; }
    // Every item replaced (the untranslated pairs too), then the field's
    // value shown again.
    void ReplaceItems(const QStringList& Items) override;
    // Shows the field's value again.
    void DoDataChange();
    // The text shown: the edit text, or the chosen item in list style.
    QString DisplayText() const;

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // In the designer the label keeps the colours of the focus.
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The designer is active or the combo is being designed.
    bool Designed() const;
    // New items of the list, while translating.
    void ItemsInserted(int First, int Last);
    void SetDisplayText(const QString& Text);
    void UpdateData();
    void UserChanged();
    // The recorder line of a change, while the record is edited.
    void RecordChange();

    bool FTranslateValue = false;
    QStringList FOrigItems;
    bool FShowing = false;
};
