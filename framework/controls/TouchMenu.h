#pragma once
// A pop-up menu on a touch screen (and in test mode): the menu's commands as
// a column of large touch buttons in a small modal window at the point where
// the menu would have opened. Sub-menu captions become prefixes ("Export -
// PDF"); the chosen command runs once the window has closed.
#include "framework/forms/TavrDBEditForm.h"

#include <QPointer>

class QAction;
class QMenu;
class TPanel;
class TTavrGlassButton;
class TTavrTouchButton;

class TFrmTouchMenu : public TTavrDBEditForm {
    Q_OBJECT
public:
    explicit TFrmTouchMenu(QWidget* AOwner = nullptr);
    ~TFrmTouchMenu() override;

    // Shows aMenu with the window's top-left corner at the screen point and
    // runs the chosen command. One touch menu at a time.
    static void ExecuteMenu(int X, int Y, QMenu* aMenu);
    // The touch menu being shown, or nullptr.
    static TFrmTouchMenu* Current();

    // Adds a button per visible, enabled leaf of the level; a sub-menu adds
    // its own with its caption and " - " in front.
    void MakeButtons(const QMenu* aMenu, const QString& aParentCaption);
    // Shares the panel's height among the buttons.
    void PButResize();
    // Places the window at the requested point, inside the screen and the
    // main form.
    void TavrDBEditFormShow();
    void BCloseClick() { close(); }

    int ButtonCount() const { return TIndex; }
    TTavrTouchButton* Button(int Index) const;

    TPanel* PBut = nullptr;
    TPanel* Psystem = nullptr;
    TTavrGlassButton* BClose = nullptr;
    int xTop = 0, xLeft = 0;
    QString ClickName;
    // The command of the button clicked.
    QPointer<QAction> Chosen;

    static constexpr int ButtonColor = 11637340;
    static constexpr int MinShare = 40;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    int TIndex = 0;
    // The buttons made, in the menu's order ("Touch1", "Touch2", ...).
    QList<QPointer<TTavrTouchButton>> FButtons;
};
