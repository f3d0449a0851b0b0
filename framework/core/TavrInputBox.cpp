/*
 * Builds and runs the modal boxes that ask for a number or a text. MakePanel makes the prompt and
 * its edit, BuildMsgDialogForm places that panel in a frameless form with a title and two buttons,
 * and InputInteger or AskText runs the form and reads the edit back. The panel belongs to a
 * unique_ptr until the form takes it as a child, so the edit may be used only while the form
 * lives. Factories set in CoreState can supply the label, the edit and the title bar in place of
 * the plain widgets.
 */
#include "framework/core/TavrInputBox.h"

#include "framework/core/CoreState.h"
#include "framework/core/TavrColors.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrUiRoutines.h"
#include "framework/core/TexteCtrl32.h"
#include "platform/ControlColors.h"
#include "platform/FormatSettings.h"
#include "platform/GuardedConnect.h"
#include "platform/ScreenDpi.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <limits>
#include <memory>

namespace {

constexpr int TitleHeight = 30;
constexpr int FadeHeight = 40;
constexpr int ButtonWidth = 120;
constexpr int ButtonHeight = 35;

QString Css(TColor c) { return ToQColor(c).name(); }

// Starts from black, so a lookup that leaves the colour unset gives black.
TColor Named(const char* name)
{
    TColor c = clBlack;
    IdentToColorEx(QLatin1String(name), c);
    return c;
}

// Surfaces take their colour in the theme; the buttons on them read it.
void Paint(QWidget* w, TColor colour)
{
    const TColor themed = ThemedColor(colour);
    // A plain QWidget draws a style sheet background only with this attribute.
    w->setAttribute(Qt::WA_StyledBackground);
    // The rule selects by object name, which keeps the colour from spreading to child widgets. The
    // name must therefore be set before Paint is called, and Paint called again after a rename.
    w->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(w->objectName(), Css(themed)));
    SetControlColor(w, themed);
}

QWidget* NamedPanel(QWidget* parent, const QString& name, TColor colour)
{
    auto* p = new QWidget(parent);
    p->setObjectName(name);
    Paint(p, colour);
    return p;
}

QPushButton* Button(QWidget* parent, const QString& caption, TMsgDlgBtn kind)
{
    // The name drops the shortcut mark and spaces, so a caption "&Ok" gives "BtnOk".
    QString name = caption;
    name.remove(QLatin1Char('&')).remove(QLatin1Char(' '));
    QPushButton* b = KindButton(parent, CoreState.DlgButtonKinds[kind], false, caption, Named("clPaper"));
    b->setObjectName(QStringLiteral("Btn") + name);
    // Without this a focused button would become the dialog's default and take Enter away from the
    // one marked with setDefault.
    b->setAutoDefault(false);
    b->setFixedSize(ButtonWidth, ButtonHeight);
    return b;
}

// The panel of an input box: the prompt and, right of it, the edit.
struct TInputPanel {
    std::unique_ptr<QWidget> Panel;
    QLabel* Label = nullptr;
    QLineEdit* Edit = nullptr;
};

// LabelColor: the prompt's colour while the edit has the focus (the text
// box); clNone: the prompt only gives the edit the focus (the number box).
TInputPanel MakePanel(const QString& Prompt, int EditTopOffset, int EditWidth, int EditHeight, TColor LabelColor)
{
    TInputPanel r;
    // The panel has no parent yet, so the unique_ptr frees it if anything fails before it is
    // handed to a form.
    r.Panel = std::make_unique<QWidget>();
    r.Panel->setObjectName(QStringLiteral("InputPanel"));
    QFont bold = r.Panel->font();
    bold.setBold(true);
    r.Panel->setFont(bold);
    Paint(r.Panel.get(), Named("clPaper"));
    QWidget* parent = r.Panel.get();
    r.Label = CoreState.MakeInputLabel ? CoreState.MakeInputLabel(parent) : new QLabel(parent);
    r.Label->setObjectName(QStringLiteral("MsgLabel"));
    r.Label->setText(Prompt);
    r.Label->move(DlgMargin, DlgMargin);
    // The label must have its final size here, because the edit's position and the panel's size
    // are computed from it. The bold font is set earlier for the same reason.
    r.Label->adjustSize();
    const TColor labelBack = ThemedColor(Named("clGrid"));
    SetControlFontColor(r.Label, ThemedTextColor(clBlack, labelBack));
    // clNone is passed on as it is: turned into a readable theme colour, it could no longer be
    // told from a real one.
    if (CoreState.MakeInputEdit) {
        // The prompt's focus colour, readable on the theme's panel.
        r.Edit = CoreState.MakeInputEdit(parent, r.Label,
                                         LabelColor == clNone ? clNone : ThemedTextColor(LabelColor, labelBack));
    } else {
        r.Edit = new QLineEdit(parent);
        // As buddy, the edit gets the focus when the prompt's shortcut letter is pressed.
        r.Label->setBuddy(r.Edit);
        // Without the active edit's focus colour, the prompt wears it throughout.
        if (LabelColor != clNone)
            SetControlFontColor(r.Label, ThemedTextColor(LabelColor, labelBack));
    }
    r.Edit->setObjectName(QStringLiteral("MsgEdit"));
    r.Edit->setFrame(false);
    const TColor editBack = ThemedColor(Named("clEdit"));
    // Character 42 is the asterisk, shown for each typed character when the edit is in password
    // mode.
    r.Edit->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; lineedit-password-character: 42; }")
                              .arg(Css(editBack), Css(ThemedTextColor(clBlack, editBack))));
    // The label starts at DlgMargin, so the extra 5 is the gap between prompt and edit. The panel
    // width below adds the same terms plus one more margin at the right.
    r.Edit->move(r.Label->width() + DlgMargin + 5, r.Label->y() + EditTopOffset);
    // An EditHeight of 0 means the edit's own preferred height.
    r.Edit->resize(EditWidth, EditHeight > 0 ? EditHeight : r.Edit->sizeHint().height());
    r.Panel->resize(r.Label->width() + EditWidth + 2 * DlgMargin + 5, 2 * DlgMargin + r.Label->height());
    return r;
}

} // namespace

// Filters typing in the number box: returning true swallows the key, returning false lets the edit
// handle it.
bool TEditIntegerObj::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Keys of the form (Enter presses OK, Escape Renunt, Tab moves) pass.
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return false;
    default: break;
    }
    // Keys without a text of one character, such as the arrows, go through untouched.
    if (text.size() != 1)
        return false;
    const QChar c = text.at(0);
    const QChar separator = FormatSettings().DecimalSeparator;
    // Either mark types the locale's separator. With a comma as separator, a point is swallowed
    // and a comma inserted instead, while a typed comma goes through as an ordinary key.
    if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
        if (c != separator) {
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                edit->insert(QString(separator));
            return true;
        }
        return false;
    }
    // isDigit also accepts digits of other scripts, so the code is limited to below 128.
    return !(c.isDigit() && c.unicode() < 128) && c != separator;
}

int MsgDialogHelpContext(int HelpCtx)
{
    // The sign is dropped and 1 counts as no help: -5 gives 5, while 1 and -1 both give 0.
    const int help = qAbs(HelpCtx);
    return help == 1 ? 0 : help;
}

// The caller owns the returned form, and the form owns Panel from then on. Panel must already have
// its final size, because the layout is computed from it and not adjusted later.
TMsgDialogForm* BuildMsgDialogForm(const QString& Caption, QWidget* Panel, int HelpCtx)
{
    auto* form = new TMsgDialogForm(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
    form->setObjectName(QStringLiteral("MsgDialog"));
    form->setWindowTitle(Caption);
    form->HelpContext = MsgDialogHelpContext(HelpCtx);
    form->setMinimumWidth(600);
    Paint(form, clBlack);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(ScreenDpi(form) == 120 ? 15 : 11);
    font.setBold(true);
    form->setFont(font);

    // A factory may also return null, in which case the plain title bar below is built.
    QWidget* title = CoreState.MakeDialogTitleBar ? CoreState.MakeDialogTitleBar(form, Caption) : nullptr;
    if (!title) {
        constexpr TColor titleBack = 0x002B2B2B;
        title = NamedPanel(form, QStringLiteral("TitleBar"), titleBack);
        auto* caption = new QLabel(Caption, title);
        caption->setObjectName(QStringLiteral("Caption"));
        caption->setStyleSheet(
            QStringLiteral("color: %1; font-size: 15px;").arg(Css(ThemedTextColor(clWhite, ThemedColor(titleBack)))));
        caption->move(10, 6);
        caption->adjustSize();
    }

    auto* bott = NamedPanel(form, QStringLiteral("BottPanel"), Named("clPaper"));
    auto* msg = NamedPanel(bott, QStringLiteral("Panel"), Named("cl3"));
    // The message panel fades into the button bar below it.
    auto* fade = new QWidget(msg);
    fade->setObjectName(QStringLiteral("Fade"));
    fade->setAttribute(Qt::WA_StyledBackground);
    fade->setStyleSheet(QStringLiteral("#Fade { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2); }")
                            .arg(Css(ThemedColor(Named("cl3"))), Css(ThemedColor(Named("clPaper")))));
    auto* bar = NamedPanel(bott, QStringLiteral("BtnPanel"), Named("clPaper"));
    QPushButton* ok = Button(bar, MLCtrl32()->Text(QStringLiteral("mlOk")), mbOK);
    QPushButton* cancel = Button(bar, MLCtrl32()->Text(QStringLiteral("mlRenunt")), mbCancel);
    ok->setDefault(true);
    // done ends exec with this value, which the callers compare with mrOk.
    ConnectGuarded(ok, &QPushButton::clicked, form, [form] { form->done(mrOk); });
    ConnectGuarded(cancel, &QPushButton::clicked, form, [form] { form->done(mrCancel); });

    const int w0 = Panel->width() + 2 * DlgMargin;
    const int h0 = Panel->height() + 2 * DlgMargin;
    // 120 pixels a button, side by side between the margins.
    bar->resize(2 * ButtonWidth + 2 * DlgMargin, 2 * DlgMargin + 30);
    ok->move(DlgMargin, DlgMargin / 2);
    cancel->move(DlgMargin + ButtonWidth, DlgMargin / 2);
    // The widest of the minimum, the padded panel and the button bar decides, and the form is
    // never narrower than 600.
    const int msgW = qMax(DlgMinWidth, qMax(w0, bar->width()));
    const int msgH = qMax(2 * DlgMargin, h0);
    const int formW = qMax(600, msgW + 2 * DlgMargin);
    // The two margins added here are the free room around the bar, so the bar's top ends up one
    // DlgMargin below msgH.
    const int bodyH = msgH + bar->height() + 2 * DlgMargin;
    form->resize(formW, bodyH + TitleHeight);
    title->setGeometry(0, 0, formW, TitleHeight);
    bott->setGeometry(0, TitleHeight, formW, bodyH);
    msg->setGeometry(0, 0, formW, msgH);
    // The button bar in the middle of the room below the message panel,
    // which reaches down to the bar.
    bar->move((formW - bar->width()) / 2, msgH + (bodyH - msgH - bar->height()) / 2);
    // Only now is the bar's position known, so the message panel is stretched down to it; Panel is
    // still centred within the shorter msgH.
    msg->resize(formW, bar->y());
    fade->setGeometry(0, msg->height() - FadeHeight, formW, FadeHeight);

    // Parented after the fade, so it is stacked above it where the two overlap.
    Panel->setParent(msg);
    Panel->setObjectName(QStringLiteral("InputPanel"));
    Paint(Panel, Named("clGrid"));
    Panel->move((formW - Panel->width()) / 2, (msgH - Panel->height()) / 2);
    // setParent hides a widget, so it has to be shown again to appear with the form.
    Panel->show();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The available area leaves out the taskbar and may not start at 0, hence the added
        // origin. On an area 1920 wide starting at 0, a form of 600 is placed at x = 660.
        const QRect area = screen->availableGeometry();
        form->move(area.x() + (area.width() - formW) / 2, area.y() + (area.height() - form->height()) / 2);
    }
    return form;
}

bool InputInteger(const QString& Caption, const QString& Prompt, qint64& Value, qint64 Min, qint64 Max)
{
    TInputPanel panel = MakePanel(Prompt, -3, 120, 0, clNone);
    panel.Edit->setText(QString::number(Value));
    // Declared before the form, so it is destroyed after the edit it watches.
    TEditIntegerObj filter;
    panel.Edit->installEventFilter(&filter);
    QLineEdit* edit = panel.Edit;
    // Ownership passes from the panel's unique_ptr to the form, which deletes the edit with it.
    std::unique_ptr<QDialog> form(BuildMsgDialogForm(Caption, panel.Panel.release(), 0));
    bool result = false;
    // The same form is shown again after a refused entry, so the typed text stays there to be
    // corrected.
    for (;;) {
        edit->setFocus();
        if (form->exec() != mrOk)
            break;
        qint64 v = 0;
        const bool converts = TryStrToInt64(edit->text(), v);
        // Stored before the range test: with limits 1 and 10, entering 50 and then cancelling
        // returns false but leaves Value at 50.
        if (converts)
            Value = v;
        if (converts && Min <= v && v <= Max) {
            result = true;
            break;
        }
        TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlValoareEronata")), QString(), mtError, 2, {mbOK}, mbOK, 0);
    }
    edit->removeEventFilter(&filter);
    return result;
}

bool AskInteger(const QString& Caption, const QString& Prompt, int& Value, int Min, int Max)
{
    // Works in 64 bits so that a large entry is recognised as out of range instead of being cut to
    // an int. If 3000000000 is entered and the box then cancelled, Value keeps its old number.
    qint64 v = Value;
    const bool result = InputInteger(Caption, Prompt, v, Min, Max);
    // A number out of range is stored too; only one that fits an int can be.
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
        Value = int(v);
    return result;
}

bool AskText(const QString& Caption, const QString& Prompt, QString& Value, bool Password, bool Base64)
{
    TInputPanel panel = MakePanel(Prompt, -1, 200, 18, clRed);
    // With Base64 set, Value holds the encoded UTF-8 text, so "QQ==" is shown as "A".
    panel.Edit->setText(Base64 ? QString::fromUtf8(QByteArray::fromBase64(Value.toLatin1())) : Value);
    if (Password)
        panel.Edit->setEchoMode(QLineEdit::Password);
    QLineEdit* edit = panel.Edit;
    std::unique_ptr<QDialog> form(BuildMsgDialogForm(Caption, panel.Panel.release(), 0));
    // Changing a window flag hides a visible window, so it is done before exec shows the form.
    form->setWindowFlag(Qt::WindowStaysOnTopHint);
    edit->setFocus();
    // Cancelling leaves Value as it was.
    if (form->exec() != mrOk)
        return false;
    // Encodes the reverse way, "A" back to "QQ==", and reads the edit before the form is destroyed
    // on return.
    Value = Base64 ? QString::fromLatin1(edit->text().toUtf8().toBase64()) : edit->text();
    return true;
}
