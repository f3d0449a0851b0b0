#pragma once
// The modal input boxes for an integer or a text, built at run time around a
// panel that holds the prompt and the edit, on the framework's small message
// form with the buttons OK and Renunt (BuildMsgDialogForm).
#include <QDialog>
#include <QObject>
#include <QString>

class QWidget;

// The form of the input boxes; its help context is |HelpCtx| of the build,
// 1 becoming 0.
class TMsgDialogForm : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    int HelpContext = 0;
};

// Asks for a whole number between Min and Max. A text that does not convert
// or lies outside the range gives "Valoare eronata  !" and the box again;
// a number that converts is stored in Value at once, also out of range.
// False when the user gives up (Value keeps what was last stored).
bool InputInteger(const QString& Caption, const QString& Prompt, qint64& Value, qint64 Min, qint64 Max);
bool AskInteger(const QString& Caption, const QString& Prompt, int& Value, int Min, int Max);
// Asks for a text; Password hides it behind "*", Base64 shows Value decoded
// and gives the answer encoded (UTF-8 text).
bool AskText(const QString& Caption, const QString& Prompt, QString& Value, bool Password, bool Base64);

// The small message form around Panel: named "MsgDialog", a title strip with
// Caption, the panel centred over the button bar with "BtnOK" (default) and
// "BtnRenunt" (Escape). The caller owns the form.
TMsgDialogForm* BuildMsgDialogForm(const QString& Caption, QWidget* Panel, int HelpCtx);
// The form's help context: |HelpCtx|, 1 becoming 0.
int MsgDialogHelpContext(int HelpCtx);

// The key filter of the integer box: "," and "." type the decimal separator;
// any other key with text than a digit, Backspace or the separator is dropped.
class TEditIntegerObj : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
