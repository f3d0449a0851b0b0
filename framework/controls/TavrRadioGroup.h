#pragma once
// The framework's radio button, drawn by itself, and the radio group: a
// container, frameless unless asked (Framed), that makes one button per
// item, lays them out in columns (top to bottom, then left to right) and
// lets OnModify veto a choice. A chosen item leaves a recorder line.
#include "framework/controls/TavrControlTraits.h"
#include "framework/core/ControlRoles.h"
#include "framework/data/TavrAccelObj.h"

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class TTavrRadioButton : public QAbstractButton, public ITavrRadioButton {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)

public:
    explicit TTavrRadioButton(QWidget* Owner);

    bool Checked() const { return FChecked; }
    // Checking unchecks every other radio button of the same parent.
    void SetChecked(bool Value) override;
    int Alignment() const { return FAlignment; }
    void SetAlignment(int Value);

    std::function<void()> OnClick, OnDblClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The clicked notification; a group button asks its group first.
    virtual void Clicked();

private:
    bool FChecked = false;
    int FAlignment = Qt::AlignRight;
    TColor FDisableColor = -1;
};

class TTavrCustomRadioGroup;

class TTavrGroupButton : public TTavrRadioButton {
    Q_OBJECT

public:
    explicit TTavrGroupButton(TTavrCustomRadioGroup* Group);
    ~TTavrGroupButton() override;

protected:
    void Clicked() override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TTavrCustomRadioGroup* FGroup;
};

class TTavrCustomRadioGroup : public QWidget, public ITavrRadioGroup, public ITavrTemplateControl {
    Q_OBJECT
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    // The items one a line: what the form's translation reads and sets.
    Q_PROPERTY(QString ItemsText READ ItemsText WRITE SetItemsText)

public:
    explicit TTavrCustomRadioGroup(QWidget* Owner);
    ~TTavrCustomRadioGroup() override;

    recType TemplateKind() const override { return recRadio; }
    QString TemplateValue() const override { return QString::number(ItemIndex()); }

    const std::vector<TTavrGroupButton*>& Buttons() const { return FButtons; }
    const QStringList& Items() const { return FItems; }
    // Every change of the items goes through here.
    void SetItems(const QStringList& Value);
    QString ItemsText() const { return FItems.join(QLatin1Char('\n')); }
    void SetItemsText(const QString& Value)
    {
        SetItems(Value.isEmpty() ? QStringList() : Value.split(QLatin1Char('\n')));
    }
    int ItemIndex() const { return FItemIndex; }
    // Clamped to the buttons there are (-1: none). No reading state keeps an
    // index set before the items: groups are built in code and the designer
    // sets no index, so nothing reads a group from a stored form; a builder
    // sets the items first.
    void SetItemIndex(int Value);
    int Columns() const { return FColumns; }
    void SetColumns(int Value);
    // A frame around the buttons, in the colour of the edits' frames: the
    // groups the designer adds have one, so that a group shows also before
    // it has items.
    bool Framed() const { return FFramed; }
    void SetFramed(bool Value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value) { FCaption = Value; }
    QString Hint() const { return toolTip(); }
    void SetHint(const QString& Value) { setToolTip(Value); }

    bool Selectat() const { return Design.Selectat(); }
    void SetSelectat(bool Value) { Design.SetSelectat(this, Value); }
    bool Invisible() const { return Design.Invisible(); }
    void SetInvisible(bool Value) { Design.SetInvisible(this, Value); }
    bool IsBold() const { return Design.IsBold(); }
    void SetIsBold(bool Value) { Design.SetIsBold(this, Value); }

    // Whether the user may change the choice (OnModify decides).
    virtual bool CanModify();
    void AddWiz();
    void Loaded();

    TTavrDesignState Design{QStringLiteral("ZQE_RadioGroup")};
    std::function<void(bool& CanModify)> OnModify;
    std::function<void()> OnClick, AfterChange;

protected:
    // A button was clicked and checked: OnClick.
    virtual void Click();
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    friend class TTavrGroupButton;
    void ButtonClick(TTavrGroupButton* Button);
    void UpdateButtons();
    void SetButtonCount(int Value);
    void ArrangeButtons();

    std::vector<TTavrGroupButton*> FButtons;
    QStringList FItems;
    QString FCaption;
    int FItemIndex = -1;
    int FColumns = 1;
    bool FUpdating = false;
    bool FFramed = false;
};

using TTavrRadioGroup = TTavrCustomRadioGroup;
