#include "framework/core/TavrMultiLangDlg.h"

#include "framework/core/CoreState.h"
#include "framework/core/ScreenForms.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMessage.h"
#include "framework/core/TexteCtrl32.h"
#include "platform/StrUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <memory>

namespace {

const QChar CR = QLatin1Char('\r');
const QLatin1String KeyStart("<UNIC");
const QLatin1String KeyEnd("UNIC>");

// The arrow cursor while the dialog runs; the previous cursor comes back
// however the call ends.
class ArrowCursor {
public:
    ArrowCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowCursor() { QApplication::restoreOverrideCursor(); }
    ArrowCursor(const ArrowCursor&) = delete;
    ArrowCursor& operator=(const ArrowCursor&) = delete;
};

// The button Escape presses.
QPushButton* EscapeButton(const TMessageForm& form, TMsgDlgButtons buttons)
{
    if (buttons.Contains(mbCancel))
        return form.BtnRenunt;
    if (buttons.Contains(mbNo))
        return form.BtnNu;
    if (buttons.Contains(mbOK))
        return form.BtnOk;
    return nullptr;
}

} // namespace

bool TRememberedAnswers::Find(const QString& key, int& result) const
{
    const auto it = FItems.constFind(key.toLower());
    if (it == FItems.constEnd())
        return false;
    result = it.value();
    return true;
}

void TRememberedAnswers::Add(const QString& key, int result)
{
    // The first answer stays, as in a sorted list that ignores duplicates.
    if (!FItems.contains(key.toLower()))
        FItems.insert(key.toLower(), result);
}

bool MayRememberAnswer(const QString& Key, TMsgDlgButtons Buttons)
{
    if (Buttons.Contains(mbCancel))
        return false;
    for (const QString& text : CoreState.NeverRememberedTexts)
        if (!text.isEmpty() && Key.contains(text, Qt::CaseInsensitive))
            return false;
    return true;
}

QString CutTechDetails(const QString& Text)
{
    if (!HideTechDetails)
        return Text;
    QString text = Text;
    if (!IsPostgreSQL) {
        const qsizetype oracle = text.indexOf(QLatin1String("Oracle Error:"));
        if (oracle >= 0)
            text.truncate(oracle + 12);
        const qsizetype ora = text.indexOf(QLatin1String("ORA-"));
        if (ora >= 0)
            text.truncate(ora);
    } else if (text.contains(QLatin1String("[PG][libpq] ERROR:"))) {
        text = QStringLiteral("PG Error");
    }
    return text;
}

QString NormalizeDlgText(const QString& Text)
{
    QString text = Trim(Text);
    // A blank line the caller wrote (two or more CR LF in a row) stays one
    // blank line: it parts what happened from what to do and from the
    // technical detail, which would otherwise read as one block. Folding it
    // into one break with "##", as a catalogue's "##" still is, lost that.
    // Held as a noncharacter no text carries until the breaks are made.
    const QChar blankMark(0xFDD0);
    while (text.contains(QLatin1String("\r\n\r\n\r\n")))
        text.replace(QLatin1String("\r\n\r\n\r\n"), QLatin1String("\r\n\r\n"));
    text.replace(QLatin1String("\r\n\r\n"), QString(blankMark));
    text.replace(QLatin1String("\r\n"), QLatin1String("#"));
    text.replace(QLatin1String("##"), QLatin1String("#"));
    text.remove(QLatin1Char('`'));
    if (!text.contains(CR))
        text.replace(QLatin1Char('#'), CR);
    text.replace(blankMark, QString(2, CR));
    while (text.startsWith(CR))
        text.remove(0, 1);
    // A single line break at the very end goes; an emptied text stops here.
    while (!text.isEmpty() && text.indexOf(CR) == text.size() - 1)
        text.chop(1);
    return text;
}

TDlgText SplitDlgKey(const QString& Text)
{
    // The end marker counts only after the start marker ("<UNIC>" is both).
    const qsizetype start = Text.indexOf(KeyStart);
    const qsizetype end = start < 0 ? -1 : Text.indexOf(KeyEnd, start + 1);
    if (start < 0 || end < 0)
        return {Text, Text};
    const qsizetype keyFrom = start + KeyStart.size();
    TDlgText result;
    result.Key = end > keyFrom ? Text.mid(keyFrom, end - keyFrom) : QString();
    result.Display = Text.left(start) + Text.mid(end + KeyEnd.size(), 255);
    return result;
}

int QuietAnswer(TMsgDlgButtons Buttons)
{
    if (Buttons.Contains(mbOK))
        return mrOk;
    if (Buttons.Contains(mbYes))
        return mrYes;
    if (Buttons.Contains(mbRetry))
        return mrRetry;
    return mrCancel;
}

int TavrMessageDlg(const QString& Text, const QString& Caption, TMsgDlgType DlgType, int /*Reserved*/,
                   TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton, int HelpCtx, bool UseActiveLabel,
                   const QRect* TargetRect)
{
    if (!InteractiveMode)
        return mrNone;
    const QString raw = CutTechDetails(Text);
    if (Trim(raw).isEmpty())
        return mrNone;

    const QPointer<QWidget> previous = ActiveForm();
    const QString text = NormalizeDlgText(raw);
    const TDlgText parts = SplitDlgKey(text);
    if (HolderActive && MsgHolder())
        LogMessageText(Caption, parts.Display);
    if (!RecorderOn && QuietAnswers)
        return QuietAnswer(Buttons);
    if (text == QLatin1String("Integer overflow"))
        return mrCancel;

    ArrowCursor cursor;
    QWidget* main = MainForm();
    auto form = std::make_unique<TMessageForm>(main && main->isVisible() ? main : nullptr);
    form->UserName = DlgUserName;
    form->CurrentMess = parts.Display;
    form->useActiveLabel = UseActiveLabel;
    form->Tip = DlgType;
    if (TargetRect)
        form->SetTarget(*TargetRect);
    const bool mayRemember = MayRememberAnswer(parts.Key, Buttons) && MayRememberAnswer(parts.Display, Buttons);
    form->CheckNuMaiAfisa->setVisible(HelpCtx >= 0 && mayRemember);
    form->CheckNuMaiAfisa->setEnabled(!RecorderOn);

    int result = mrNone;
    if (mayRemember && CoreState.RememberedAnswers.Find(parts.Key, result))
        return result;

    form->MeasureText();
    int count = 0;
    for (int b = 0; b < MsgDlgBtnCount; ++b) {
        if (!Buttons.Contains(TMsgDlgBtn(b)))
            continue;
        ++count;
        QPushButton* button = form->KindButton(CoreState.DlgButtonKinds[b]);
        if (!button)
            continue;
        button->setVisible(true);
        button->setFixedWidth(95);
        const bool isDefault = b == DefaultButton;
        button->setDefault(isDefault);
        if (isDefault)
            button->setFocus();
    }
    if (count == 3)
        form->MinBaza = 320;
    form->SetCancelButton(EscapeButton(*form, Buttons));

    QString title = Caption;
    title.remove(QLatin1Char('`'));
    if (title.isEmpty()) {
        MLCtrl32(); // fills the titles when first loaded
        title = CoreState.DlgTitles[DlgType];
    }
    form->Titlu->setText(title);
    form->HelpContext = HelpCtx == 1 || HelpCtx == -1 ? 0 : qAbs(HelpCtx);

    if (!(count <= 1 && HolderActive && HolderNoMsg && TestMode)) {
        if (!TestMode && AutoCloseOn && (count == 1 || QuietAnswers))
            form->StartAutoClose(int(qMin<qint64>(AutoCloseSec <= 0 ? 300 : AutoCloseSec, 21474836) * 100));
        result = form->exec();
    }
    if (!form->CheckNuMaiAfisa->isHidden() && form->CheckNuMaiAfisa->isChecked() && mayRemember)
        CoreState.RememberedAnswers.Add(parts.Key, result);
    form.reset();
    // The window the dialog came over takes the keyboard back, also where no
    // window manager gives it back: its shortcuts work at once.
    if (previous && previous->isVisible())
        previous->activateWindow();

    auto* wizard = dynamic_cast<ITavrWizardForm*>(previous.data());
    if (DlgType == mtError && wizard)
        wizard->KillWizard();
    return result;
}

int AutoCloseMessageDlg(const QString& Text, const QString& Caption, TMsgDlgType DlgType, int Reserved,
                        TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton, int HelpCtx)
{
    struct Restore {
        int sec = AutoCloseSec;
        bool on = AutoCloseOn;
        ~Restore()
        {
            AutoCloseSec = sec;
            AutoCloseOn = on;
        }
    } restore;
    AutoCloseSec = 5;
    AutoCloseOn = true;
    return TavrMessageDlg(Text, Caption, DlgType, Reserved, Buttons, DefaultButton, HelpCtx, false);
}
