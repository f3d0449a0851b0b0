#pragma once
// The on-screen keyboard for touch screens: one form with four pads - the
// full keyboard, the number pad, the date and time picker and the search
// bar that drives a list and its filter row. Execute shows the right pad for
// a control, lifts the control into the keyboard's buffer, types into it as
// a keyboard would and puts it back; a value without a control is typed into
// a temporary edit and handed back when the user presses Enter.
#include "framework/forms/TavrDBEditForm.h"

#include <QMap>
#include <QPointer>

class QCalendarWidget;
class QDateEdit;
class QTimeEdit;
class TDataSource;
class TPanel;
class TTavrActiveEdit;
class TTavrGlassButton;
class TTavrMovePanel;

// Touch-screen mode comes back as it was, however a keyboard call ends.
class TTouchModeScope {
public:
    TTouchModeScope();
    ~TTouchModeScope();
    TTouchModeScope(const TTouchModeScope&) = delete;
    TTouchModeScope& operator=(const TTouchModeScope&) = delete;

private:
    bool FSaved;
};

class TFrmAlphaKeys : public TTavrDBEditForm {
    Q_OBJECT
public:
    // The pads, chosen by Tag.
    enum TPad { padAlpha = 0, padNumeric = 1, padDate = 2, padSearch = 3 };
    // The form's own tag (any tag but 1 to 3 is the alphanumeric pad); it
    // lets a touch screen drag the keyboard by its title bar.
    static constexpr int FormTag = 990;

    explicit TFrmAlphaKeys(QWidget* AOwner = nullptr);
    ~TFrmAlphaKeys() override;

    // Shows the pad for the control (a temporary edit without one) and
    // answers the modal result; aDataText "%SEARCH%" asks for the search bar.
    static int Execute(const QString& Titlu, bool Parola, bool Numeric, QWidget* aAlignControl, QWidget* aFilterControl,
                       QString& aDataText, QWidget* aForm, const QString& aMask, bool isDate);

    // A key by its component name.
    TTavrGlassButton* Key(const QString& Name) const { return FKeys.value(Name); }
    // The click of every character key.
    void b1Click(TTavrGlassButton* Key);
    void CapsClick();
    void ShiftClick();
    void DelClick();
    // The time strip's steps and the nested entries of hour and minute.
    void StepHour(int Delta);
    void StepMinute(int Delta);
    void EnterHour();
    void EnterMinute();
    // Lays the pads out for the form's size.
    void LayoutPads();
    // The temporary edit's Enter is the keyboard's Enter.
    void WatchBuffer(QWidget* Edit);
    // Shows the next time as for the first time: the first-show work runs
    // again, the stored design is skipped.
    void PrepareFirstShow();

    // Search-style hooks, empty here.
    virtual void AfterFilterEnter() {}
    virtual void SelectGrid() {}
    virtual void SelectFilter() {}
    virtual void FindInGrid() {}
    virtual void SortFromFilter() {}

    std::function<void(QWidget* Sender)> OnSelectItem;

    TPanel* PTop = nullptr;
    TPanel* PBuffer = nullptr;
    TPanel* PButt = nullptr;
    QWidget* JALON = nullptr;
    TTavrMovePanel* PAlphaPad = nullptr;
    TTavrMovePanel* PNumPad = nullptr;
    TPanel* PDatePick = nullptr;
    QCalendarWidget* DatePad = nullptr;
    QDateEdit* XD = nullptr;
    QTimeEdit* XT = nullptr;
    TPanel* PTime = nullptr;
    TPanel* POrax = nullptr;
    TPanel* PMinx = nullptr;

    bool FirstTouch = false;
    bool CapsOn = false, ShiftOn = false;
    QPointer<QWidget> ClientForm;
    bool Clona = false, Centrat = false, TimeVisible = false, SearchStyle = false, PasswordStyle = false;
    bool DBStyle = false;
    QPointer<TDataSource> DataSource;
    QString dataString, DataField;
    QPointer<QWidget> AlignControl, FilterControl, OutPutControl, OutPutControlPrim, OutPutControlSec;
    TColor OldAlignColor = clNone, OldFilterColor = clNone;
    int Ora = 0, Minut = 0;
    int CazCuloare = 0;
    bool FIsDate = false;

protected:
    void DoShow() override;
    void DoHide() override;
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

    // The show preparation; the field-bound keyboard adds its own steps.
    virtual void PrepareShow();
    // Enter on the pads: the date pads store their value, then OK.
    virtual void EnterPressed();
    // The field-bound steps of the show preparation.
    virtual void PrepareFieldBound() {}
    // A character key outside the search bar: to the edited control.
    virtual void TypeChar(QChar Ch);
    // Sends a typed character to a control as the keyboard types it.
    static void SendChar(QWidget* Target, QChar Ch);
    static void SendKey(QWidget* Target, int Key);
    // Puts the lifted control back where it came from.
    void PutBack();
    void ShowPad(TPad Pad);
    TPad Pad() const;
    // The keyboard of a cache slot (0-3 here, 4-6 the field-bound ones),
    // made by Make (a plain keyboard without one) at first use.
    static TFrmAlphaKeys* Cached(int Slot, const QString& SaveName, int Tag,
                                 const std::function<TFrmAlphaKeys*()>& Make = {});
    // After a call: the form of the control typed into stops moving with
    // the window in front of it.
    static void EndBackgroundMove(const QWidget* AlignControl);

private:
    TTavrGlassButton* MakeKey(QWidget* Parent, const QString& Name, const QString& Caption, int Tag);
    void MakeAlphaPad();
    void MakeNumPad();
    void MakeSearchBar();
    void MakeDatePad();
    void Place();
    void LiftControl();
    void RewriteCaptions();

    QMap<QString, TTavrGlassButton*> FKeys;
    int LastW = 0, LastH = 0;
    bool SkipCalendar = false;
    QPointer<QWidget> OldParent;
    int OldFontSize = 0;
    QRect OldSize;
    bool FLifted = false;
};
