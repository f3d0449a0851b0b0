#pragma once
// A title form built in code for short dialogs, without registries or
// control tables: the code that builds it lays out its panels and buttons
// and may hook their mouse presses to DoMouse. It carries a panel colour and
// three line fonts per message type, read from and saved to "Design.ini"
// beside the executable (section ZQE_DESIGN), which a double click on a
// panel lets the user change; a right click copies the message, a third
// click on a label closes a one-button dialog or presses the default button.
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/forms/TavrTitleForm.h"

#include <array>

class TTavrMessageForm : public TTavrTitleForm {
    Q_OBJECT
public:
    explicit TTavrMessageForm(QWidget* AOwner = nullptr);

    // The type's colour and fonts from "Design.ini"; missing keys keep the
    // current values.
    void InitMsgColors(TMsgDlgType aTip);
    // A double click on the top panel picks its colour, on the caption,
    // message or bottom panel the font of that line; confirmed changes are
    // saved.
    void DblClick(QObject* Sender);
    void DoMouse(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;

    int Clickuri = 0;
    std::array<TColor, 5> DlgColor;
    // [type][line 0..2] for lines 1..3: caption, message and bottom panel.
    std::array<std::array<QString, 3>, 5> DlgFName;
    std::array<std::array<TColor, 3>, 5> DlgFColor;
    std::array<std::array<int, 3>, 5> DlgFSize;
    std::array<std::array<int, 3>, 5> DlgFStyle;
    QPointer<QWidget> MsgPanel, BtnPanel, BottPanel, TopPanel, CaptPanel;
    QString CurrentMess;
    TMsgDlgType Tip = mtWarning;

protected:
    bool event(QEvent* Event) override;

private:
    void SaveMsgColors();
    void ApplyLineFont(QWidget* Panel, int Line);
};
