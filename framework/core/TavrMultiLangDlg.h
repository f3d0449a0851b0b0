#pragma once
// The framework's one message dialog. Every subsystem reports errors,
// warnings, information and questions through TavrMessageDlg and gets back a
// modal result. The dialog cleans the text, logs it to the trace window and
// can answer by itself (quiet answers, remembered answers, "Integer
// overflow") before it shows the window (TMessageForm, TavrMessage.h).
#include "framework/core/CoreSwitches.h"

#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <initializer_list>

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose
};
inline constexpr int MsgDlgBtnCount = 12;

// The 16-bit set of buttons: bit 0 mbYes ... bit 11 mbClose.
class TMsgDlgButtons {
public:
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons)
    {
        for (TMsgDlgBtn b : buttons)
            FBits = std::uint16_t(FBits | (1u << b));
    }
    static constexpr TMsgDlgButtons FromBits(std::uint16_t bits)
    {
        TMsgDlgButtons s;
        s.FBits = bits;
        return s;
    }
    constexpr bool Contains(TMsgDlgBtn b) const { return (FBits >> b) & 1u; }
    constexpr std::uint16_t Bits() const { return FBits; }

private:
    std::uint16_t FBits = 0;
};

inline constexpr TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};

// Modal results.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrRetry = 4;
inline constexpr int mrIgnore = 5;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;
inline constexpr int mrClose = 8;
inline constexpr int mrHelp = 9;
inline constexpr int mrAll = 12;
inline constexpr int mrNoToAll = 13;
inline constexpr int mrYesToAll = 14;

// User name greeted in the dialog's top strip.
inline QString& DlgUserName = CoreSwitches.DlgUserName;
// Auto-close interval in tenths of a second (0 means 300) and its switch.
inline int& AutoCloseSec = CoreSwitches.AutoCloseSec;
inline bool& AutoCloseOn = CoreSwitches.AutoCloseOn;
// Set by a host program (never by this one): answer from the button set
// without showing anything, unless step recording is on.
inline bool& QuietAnswers = CoreSwitches.QuietAnswers;
// Cut driver prefixes from database error texts; hides the trace window's
// SQL option. Set by a host program, never by this one.
inline bool& HideTechDetails = CoreSwitches.HideTechDetails;
// Text margin of the dialogs, and the minimum message width of the built ones.
inline int& DlgMargin = CoreSwitches.DlgMargin;
inline int& DlgMinWidth = CoreSwitches.DlgMinWidth;
// The default title per dialog type (CoreState.DlgTitles, filled from the
// framework catalogue), the button kind per button of the set
// (CoreState.DlgButtonKinds: the picture and caption of the button), and the
// answers the user asked not to be asked again until the program ends
// (CoreState.RememberedAnswers) live in CoreState.h.

// Questions whose answer is never remembered: a remembered "Cancel" or "No"
// to a save or close question would leave a window that cannot be closed or
// settings that can never be saved. A question is never remembered when its
// buttons include Cancel, or when its key contains one of the texts of
// CoreState.NeverRememberedTexts (without regard to case). Host programs may
// add their own.
bool MayRememberAnswer(const QString& Key, TMsgDlgButtons Buttons);

// Shows the message and returns the modal result, or 0 when nothing was shown
// and nothing answered. HelpCtx below 0 hides the "do not show again" box.
// UseActiveLabel shows the text in the formatted label. A TargetRect (screen
// coordinates) shows the dialog as a balloon beside that rectangle.
int TavrMessageDlg(const QString& Text, const QString& Caption, TMsgDlgType DlgType, int Reserved,
                   TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton, int HelpCtx, bool UseActiveLabel = false,
                   const QRect* TargetRect = nullptr);

// As TavrMessageDlg, closing itself after two intervals of half a second.
int AutoCloseMessageDlg(const QString& Text, const QString& Caption, TMsgDlgType DlgType, int Reserved,
                        TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton, int HelpCtx);

// The steps before any window: the text as shown (display) and the key under
// which its answer is remembered.
struct TDlgText {
    QString Display;
    QString Key;
};
// Cuts database driver prefixes (only while HideTechDetails is set).
QString CutTechDetails(const QString& Text);
// Trims the text, turns "#" and CR LF into line breaks (a blank line written
// with CR LF stays one blank line) and drops the grave accents, as the
// dialog shows it.
QString NormalizeDlgText(const QString& Text);
// Splits a normalised text into display text and key ("<UNIC" key "UNIC>").
TDlgText SplitDlgKey(const QString& Text);
// The answer given without showing anything while QuietAnswers is set.
int QuietAnswer(TMsgDlgButtons Buttons);
