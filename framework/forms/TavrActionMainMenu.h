#pragma once
// Menus in the colours of a module's design: the main menu bar a host puts
// on the pages of its main window's menu tab control, and the drop-down
// menus it opens. The colours are read from the design of the bar's kind at
// every paint, so a design change shows at the next repaint. The bar keeps
// Qt's layout, keyboard handling and actions; a style draws the entries
// (a rounded lit box under the pointer or on a checked action), the items
// (a rounded box on the highlighted one, grey lines along a selected one
// that is not, a chevron on a selected one, a small square on a checked
// one), the separators and the menus' border band.
#include "framework/look/TavrDesign.h"
#include "platform/Colors.h"

#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>

class TTavrMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit TTavrMenuStyle(TTavrModuleKind AKind);
    TTavrModuleKind Kind;
    // The background of the bar's entries (the bar's colour).
    TColor BarColor = 7500402;

    // The colour disabled captions take: between the menu's colour and its
    // text, so that they read as dimmed but stay readable.
    static TColor DisabledTextColor(const TDesignObj& D);
    // The separators' colour.
    static TColor SeparatorColor(const TDesignObj& D);

    void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                       const QWidget* Widget = nullptr) const override;
    int pixelMetric(PixelMetric Metric, const QStyleOption* Option = nullptr,
                    const QWidget* Widget = nullptr) const override;
    int styleHint(StyleHint Hint, const QStyleOption* Option = nullptr, const QWidget* Widget = nullptr,
                  QStyleHintReturn* ReturnData = nullptr) const override;

private:
    const TDesignObj& Design() const;
    void DrawMenuItem(const QStyleOption* Option, QPainter* Painter, const QWidget* Widget) const;
    void DrawBarItem(const QStyleOption* Option, QPainter* Painter, const QWidget* Widget) const;
};

class TTavrCustomActionPopupMenu;

class TTavrActionMainMenuBar : public QMenuBar {
    Q_OBJECT
public:
    // Takes the kind of the main window it is built on (mDate otherwise).
    explicit TTavrActionMainMenuBar(QWidget* AOwner = nullptr);
    ~TTavrActionMainMenuBar() override;

    TTavrModuleKind Kind() const { return FStyle->Kind; }
    TColor Color() const { return FStyle->BarColor; }
    void SetColor(TColor Value);
    // A drop-down menu of the bar's kind under a new entry.
    TTavrCustomActionPopupMenu* AddPopup(const QString& Title);
    TColor OldColor = 7500402;

protected:
    // While translations are collected a right press opens the translation
    // editor for the bar.
    void mousePressEvent(QMouseEvent* Event) override;

private:
    TTavrMenuStyle* FStyle;
};

class TTavrCustomActionPopupMenu : public QMenu {
    Q_OBJECT
public:
    // Takes the kind of the bar or menu it opens from (mDate otherwise).
    explicit TTavrCustomActionPopupMenu(QWidget* AOwner = nullptr);
    ~TTavrCustomActionPopupMenu() override;
    TTavrModuleKind Kind() const { return FStyle->Kind; }
    TTavrCustomActionPopupMenu* AddPopup(const QString& Title);
    // The active item was reached with the keyboard, not the mouse: a
    // disabled one is then highlighted too.
    bool KeyboardSelection() const { return FKeyboardSelection; }

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;

private:
    TTavrMenuStyle* FStyle;
    bool FKeyboardSelection = false;
};
