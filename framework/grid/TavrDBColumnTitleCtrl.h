#pragma once
// The small control a column title may carry: a button or a check box in the
// title cell (the selector's group switch, the autocomplete button, buttons
// a form designer puts on a column). The title keeps its description
// (TTavrDBColumnTitleCtrlProps, the title's ButtonProps); the control itself
// is made on first need by TTavrDBColumnTitleCtrl and placed at each paint
// of the title. A click fires the column's OnTitleButtonClick.
#include "framework/controls/TavrCheckBox.h"
#include "framework/core/ControlRoles.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <functional>

class TTavrDBColumn;
class TTavrDBCustomGrid;
class TTavrDBColumnTitleCtrl;

enum TTavrDBColumnTitleCtrlType { ctctButton, ctctCheckbox };

class TTavrDBColumnTitleCtrlProps : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(int Align READ AlignInt WRITE SetAlignInt)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Kind READ Kind WRITE SetKind)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(int Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(int CtrlType READ CtrlTypeInt WRITE SetCtrlTypeInt)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
public:
    explicit TTavrDBColumnTitleCtrlProps(QObject* parent = nullptr);

    bool Active() const { return FActive; }
    // Never active in test mode.
    void SetActive(bool value);
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign value);
    int Left() const { return FLeft; }
    void SetLeft(int value);
    int Top() const { return FTop; }
    void SetTop(int value);
    int Width() const { return FWidth; }
    void SetWidth(int value);
    int Height() const { return FHeight; }
    void SetHeight(int value);
    TTavrDBColumnTitleCtrlType CtrlType() const { return FCtrlType; }
    void SetCtrlType(TTavrDBColumnTitleCtrlType value);
    // With alClient an empty caption shows the title's caption.
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& value);
    const QImage& Glyph() const { return FGlyph; }
    void SetGlyph(const QImage& value);
    int Kind() const { return FKind; }
    void SetKind(int value);
    const QFont& Font() const { return FFont; }
    void SetFont(const QFont& value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    // Side of the check box's text: taLeftJustify or taRightJustify.
    int Alignment() const { return FAlignment; }
    void SetAlignment(int value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);
    QString Hint() const { return FHint; }
    void SetHint(const QString& value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    TButtonLayout ButtonLayout() const { return FButtonLayout; }
    void SetButtonLayout(TButtonLayout value);

    // Every property, through the setters, in the stored order.
    void Assign(const TTavrDBColumnTitleCtrlProps& source);

    // The owner's control follows a change.
    std::function<void()> OnChanged;
    // Props of a title control: a new check state for the column title's
    // props, and a new control type to rebuild the control.
    std::function<void(bool)> OnCheckedChanged;
    std::function<void()> OnCtrlTypeChanged;

private:
    void Changed();
    int AlignInt() const { return FAlign; }
    void SetAlignInt(int value) { SetAlign(TAlign(value)); }
    int CtrlTypeInt() const { return FCtrlType; }
    void SetCtrlTypeInt(int value) { SetCtrlType(TTavrDBColumnTitleCtrlType(value)); }

    bool FActive = false;
    TAlign FAlign = alRight;
    int FTop = 0, FLeft = 0, FWidth = 10, FHeight = 10;
    TTavrDBColumnTitleCtrlType FCtrlType = ctctButton;
    QString FCaption;
    QImage FGlyph;
    int FKind;
    QFont FFont;
    bool FChecked = false;
    int FAlignment = 1;
    bool FShowHint = false;
    QString FHint;
    bool FEnabled = true;
    TButtonLayout FButtonLayout = blGlyphLeft;
};

// The button of a title: a click while the grid's dataset has its controls
// disabled does nothing.
class TTavrDBColumnTitleButton : public TTavrGlassButton, public ITavrFormRecordedControl {
    Q_OBJECT
public:
    TTavrDBColumnTitleButton(TTavrDBColumnTitleCtrl* owner, QWidget* parent);
    void Click() override;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TTavrDBColumnTitleCtrl* FOwner;
};

class TTavrDBColumnTitleCheckbox : public TTavrCustomCheckBox {
    Q_OBJECT
public:
    TTavrDBColumnTitleCheckbox(TTavrDBColumnTitleCtrl* owner, QWidget* parent);
    void Toggle() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TTavrDBColumnTitleCtrl* FOwner;
};

class TTavrDBColumnTitleCtrl : public QObject {
    Q_OBJECT
public:
    // Owned by the column's title; its control is a child of the grid's viewport.
    TTavrDBColumnTitleCtrl(TTavrDBCustomGrid* grid, TTavrDBColumn* column, TTavrDBColumnTitleCtrlType type);
    ~TTavrDBColumnTitleCtrl() override;

    TTavrDBColumn* ParentColumn() const { return FParentColumn; }
    QRect ParentRect() const { return FParentRect; }
    TTavrDBColumnTitleCtrlProps* CtrlProps() const { return FCtrlProps; }
    void SetCtrlProps(const TTavrDBColumnTitleCtrlProps& value);
    // Its own flag, the column's visibility, and nothing painted over it.
    bool Visible() const;
    void SetVisible(bool value)
    {
        FDirty = FDirty || value != FVisible;
        FVisible = value;
    }
    // The grid paints over the whole title (a search grid's typed text):
    // the control steps aside until the title is its own again.
    void SetCovered(bool value);
    QRect AlignRect() const;
    QWidget* Control() const { return FControl; }
    bool IsUpdating = false;
    bool ShowHint = false;
    QString Hint;

    // The title cell was painted at destRect: the control follows it, and
    // what it shows of its column (caption, font, colour, the note's room).
    void Draw(const QRect& destRect);
    void CreateControl();
    void UpdateControl();

private:
    void UpdateButton(TTavrDBColumnTitleButton* button);
    void UpdateCheckbox(TTavrDBColumnTitleCheckbox* box);
    void UpdateTextAndFont(QWidget* control, QString& text);

    // What the control takes from its column and title, as it was at its
    // last update.
    struct TColumnLook {
        QString Caption;
        QFont Font;
        TColor Color = clNone;
        bool Noted = false;
        bool operator==(const TColumnLook&) const = default;
    };
    TColumnLook ColumnLook() const;

    QPointer<QWidget> FControl;
    QWidget* FParent;
    TTavrDBColumn* FParentColumn;
    QRect FParentRect;
    TTavrDBColumnTitleCtrlProps* FCtrlProps;
    bool FVisible = false;
    bool FCovered = false;
    // Something changed since the control was last placed.
    bool FDirty = true;
    TColumnLook FShownLook;
};
