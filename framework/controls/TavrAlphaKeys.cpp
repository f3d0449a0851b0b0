/*
 * Runs an on-screen keyboard as a modal form with an alphabetic, a numeric, a date and a search
 * pad. Execute takes a cached form, fills in its fields and shows it; PrepareShow picks and lays
 * out the pad, and LiftControl moves the caller's control into the form while it is open. Key
 * clicks become Qt key events sent to that control, and PutBack returns it when the form hides.
 * Without a control, a temporary edit stands in and its text goes back through aDataText. Keys are
 * looked up by object name, which links their making, pictures, actions and layout.
 */
#include "framework/controls/TavrAlphaKeys.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrActiveEdit.h"
#include "framework/controls/TavrDBActiveEdit.h"
#include "framework/core/ScreenForms.h"
#include "framework/core/TavrColors.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrPopupMenu.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrMovePanels.h"
#include "platform/Component.h"
#include "platform/ControlColors.h"
#include "platform/FormatSettings.h"
#include "platform/GuardedConnect.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimeEdit>

namespace {
// Pixels between keys and at the pads' edges. LayoutPads also has them worked into plain numbers,
// such as 45 for fifteen gaps and 20 for two margins, so a change here needs the same change
// there.
constexpr int Gap = 3, Margin = 10;

// The keys' pairs under Caps and Shift, either way.
const std::pair<QChar, QChar> ShiftPairs[] = {{'1', '!'}, {'2', '@'}, {'3', '#'}, {'4', '$'}, {'5', '%'},
                                              {'6', '^'}, {'7', '&'}, {'8', '*'}, {'9', '('}, {'0', ')'},
                                              {'-', '_'}, {'=', '+'}, {'[', '{'}, {']', '}'}, {'\\', '|'},
                                              {';', ':'}, {',', '<'}, {'.', '>'}, {'/', '?'}, {'\'', '"'}};

// The swap is its own inverse: '1' gives '!' and '!' gives '1'. A character outside the table
// comes back unchanged.
QChar Paired(QChar c)
{
    for (const auto& [a, b] : ShiftPairs) {
        if (c == a)
            return b;
        if (c == b)
            return a;
    }
    return c;
}

// A caption shows "&" only written twice.
QString CaptionOf(QChar c) { return c == QLatin1Char('&') ? QStringLiteral("&&") : QString(c); }
// Turns a caption back into the character it stands for: "&&" gives '&'. Only the first character
// counts, and an empty caption gives a null QChar, which callers test for.
QChar CharOf(const QString& caption)
{
    const QString plain = QString(caption).replace(QStringLiteral("&&"), QStringLiteral("&"));
    return plain.isEmpty() ? QChar() : plain[0];
}

QRect Screen()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

// The cursor keys and the Qt keys they send.
const std::pair<const char*, int> CursorKeys[] = {
    {"bup", Qt::Key_Up},          {"bupx", Qt::Key_Up},     {"bdown", Qt::Key_Down},   {"bdownx", Qt::Key_Down},
    {"bleft", Qt::Key_Left},      {"bleftX", Qt::Key_Left}, {"bright", Qt::Key_Right}, {"BRightX", Qt::Key_Right},
    {"bins", Qt::Key_Insert},     {"bhome", Qt::Key_Home},  {"bend", Qt::Key_End},     {"bpgup", Qt::Key_PageUp},
    {"bpgdown", Qt::Key_PageDown}};

// The pictures of the keys that do more than type their caption; the arrow
// keys show their picture alone.
const std::pair<const char*, TTavrButtonKind> KeyGlyphs[] = {
    {"bup", mkSagUp},        {"bupx", mkSagUp},       {"bdown", mkSagDown},   {"bdownx", mkSagDown},
    {"bleft", mkSagLeft},    {"bleftX", mkSagLeft},   {"bright", mkSagRight}, {"BRightX", mkSagRight},
    {"benter", mkOK},        {"bentery", mkOK},       {"benterx", mkOK},      {"BOk", mkOK},
    {"BCancelMic", mkXRosu}, {"bcalcely", mkXRosu},   {"bCancel", mkXRosu},   {"TavrGlassButton6", mkXRosu},
    {"Bdel", mkDelete_Red},  {"bdelx", mkDelete_Red}, {"BFiltru", mkLupa},    {"BGrila", mkDetaliiMic},
    {"BAdaug", mkAdd},       {"BEdit", mkEdit_Blue}};
} // namespace

// The constructor saves TouchScreenMode and the destructor writes it back, so the mode is restored
// on an early return or an exception too.
TTouchModeScope::TTouchModeScope() : FSaved(TouchScreenMode) {}
TTouchModeScope::~TTouchModeScope() { TouchScreenMode = FSaved; }

TFrmAlphaKeys::TFrmAlphaKeys(QWidget* AOwner) : TTavrDBEditForm(AOwner)
{
    setObjectName(QStringLiteral("FrmAlphaKeys"));
    Tag = FormTag;
    SetColor(clGray);
    SetBorderStyle(bsSizeable);
    KeyPreview = true;
    SetCaption(QString());
    // The number pad is narrower than a form's usual minimum.
    setMinimumSize(100, 100);
    // This resize comes before the pads exist; LayoutPads sees that and returns.
    resize(690, 300);

    PTop = new TPanel(this);
    PTop->setObjectName(QStringLiteral("PTop"));
    PTop->resize(width(), 68);
    PTop->SetAlign(alTop);
    PBuffer = new TPanel(PTop);
    PBuffer->setObjectName(QStringLiteral("PBuffer"));
    PBuffer->SetAlign(alClient);
    QFont big = PBuffer->font();
    big.setPixelSize(25);
    PBuffer->setFont(big);
    // An invisible marker: LiftControl gives the lifted control this widget's position and height.
    JALON = new QWidget(PBuffer);
    JALON->setObjectName(QStringLiteral("JALON"));
    JALON->setGeometry(13, 13, 47, 41);
    JALON->hide();
    MakeSearchBar();
    MakeAlphaPad();
    MakeNumPad();
    MakeDatePad();
    // The pads must be made by now, since Key() finds the keys by name.
    for (const auto& [name, kind] : KeyGlyphs)
        if (TTavrGlassButton* key = Key(QLatin1String(name))) {
            const int result = key->ModalResult(); // the kind's default result is not the key's
            key->SetKind(kind);
            key->SetModalResult(result);
            // The test relies on the arrow kinds lying together in the enumeration, from mkSagLeft
            // to mkSagUp.
            if (kind >= mkSagLeft && kind <= mkSagUp)
                key->SetCaptionVisible(false);
        }
    for (TTavrGlassButton* key : std::as_const(FKeys))
        key->SkipAutoDisableParent();
    // No shadows under the program's windows while a keyboard exists; the
    // option comes back when the last keyboard goes.
    if (ControlsState.ShadowKeyboards++ == 0 && ControlsState.PreferencesShadows) {
        // The count is shared by the keyboards. Only the first one saves the option; a second
        // would save the value already switched off.
        ControlsState.ShadowsBeforeKeyboards = *ControlsState.PreferencesShadows;
        *ControlsState.PreferencesShadows = false;
    }
}

TFrmAlphaKeys::~TFrmAlphaKeys()
{
    // A control still lifted is a child of PBuffer and would be deleted with the form, so it goes
    // back to its own parent first.
    PutBack();
    if (--ControlsState.ShadowKeyboards == 0 && ControlsState.PreferencesShadows)
        *ControlsState.PreferencesShadows = ControlsState.ShadowsBeforeKeyboards;
}

void TFrmAlphaKeys::PrepareFirstShow()
{
    SkipDesign = true;
    HasBeenShown = false;
    // The first show puts "[Tag] " before the info label's text: it starts
    // empty each time, so the tags do not pile up call after call.
    if (LabelInfo())
        LabelInfo()->setText(QString());
}

// Tag decides what b1Click makes of the key: 0 to 2 type the caption, 3 is Enter, 4 space, 5 Esc
// and 9 backspace. Tags 1 and 2 also mark the letters and the signs that Caps and Shift rewrite.
// Names must differ across the pads because FKeys holds one key per name, hence "b7" on the
// alphabetic pad and "b7x" on the numeric one.
TTavrGlassButton* TFrmAlphaKeys::MakeKey(QWidget* Parent, const QString& Name, const QString& Caption, int Tag)
{
    auto* key = new TTavrGlassButton(Parent);
    key->setObjectName(Name);
    key->SetCaption(Caption);
    key->Tag = Tag;
    // A key must not take the focus on a click, or the edit being typed into would lose it.
    key->setFocusPolicy(Qt::NoFocus);
    key->FaraAddWiz = true;
    FKeys.insert(Name, key);
    // What the key does is told once, by the name it is made with, not by
    // its objectName read back at each click.
    key->OnClick = [this, key, name = Name](QObject*) {
        for (const auto& [n, k] : CursorKeys)
            if (name == QLatin1String(n)) {
                // Cursor keys go to OutPutControl, which in search style may differ from
                // AlignControl.
                SendKey(OutPutControl, k);
                return;
            }
        // Names not listed here fall through to b1Click. BAdaug and BEdit run no code at all:
        // their modal result is what they carry.
        if (name == QLatin1String("BCaps"))
            CapsClick();
        else if (name == QLatin1String("bTab"))
            ShiftClick();
        else if (name == QLatin1String("Bdel") || name == QLatin1String("bdelx"))
            DelClick();
        else if (name == QLatin1String("BFiltru"))
            SelectFilter();
        else if (name == QLatin1String("BGrila"))
            SelectGrid();
        else if (name == QLatin1String("BSort"))
            SortFromFilter();
        else if (name != QLatin1String("BAdaug") && name != QLatin1String("BEdit"))
            b1Click(key);
    };
    return key;
}

void TFrmAlphaKeys::MakeAlphaPad()
{
    PAlphaPad = new TTavrMovePanel(this);
    PAlphaPad->setObjectName(QStringLiteral("PAlphaPad"));
    PAlphaPad->SetAlign(alClient);
    QWidget* p = PAlphaPad;
    MakeKey(p, QStringLiteral("Bdel"), QStringLiteral("Del"), 8);
    for (const char* d : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"})
        MakeKey(p, QStringLiteral("b") + QLatin1String(d), QLatin1String(d), 2);
    MakeKey(p, QStringLiteral("bminus"), QStringLiteral("-"), 2);
    MakeKey(p, QStringLiteral("begal"), QStringLiteral("="), 2);
    MakeKey(p, QStringLiteral("bbk"), QStringLiteral("Back"), 9);
    MakeKey(p, QStringLiteral("BCancelMic"), QStringLiteral("Esc"), 5)->SetModalResult(mrCancel);
    MakeKey(p, QStringLiteral("bTab"), QStringLiteral("Shift"), 5);
    // Letters get tag 1, so RewriteCaptions changes their case; digits and signs get tag 2 and are
    // swapped with their pair.
    for (const char* l : {"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"})
        MakeKey(p, QStringLiteral("b") + QLatin1String(l), QLatin1String(l), 1);
    MakeKey(p, QStringLiteral("bpps"), QStringLiteral("["), 2);
    MakeKey(p, QStringLiteral("bppd"), QStringLiteral("]"), 2);
    MakeKey(p, QStringLiteral("benter"), QStringLiteral("    Enter"), 3)->SetCaptionVisible(false);
    MakeKey(p, QStringLiteral("BCaps"), QStringLiteral("Caps"), 5);
    for (const char* l : {"a", "s", "d", "f", "g", "h", "j", "k", "l"})
        MakeKey(p, QStringLiteral("b") + QLatin1String(l), QLatin1String(l), 1);
    MakeKey(p, QStringLiteral("bpv"), QStringLiteral(";"), 2);
    MakeKey(p, QStringLiteral("bap"), QStringLiteral("'"), 2);
    MakeKey(p, QStringLiteral("bbsl"), QStringLiteral("\\"), 2);
    MakeKey(p, QStringLiteral("bsl"), QStringLiteral("/"), 2);
    for (const char* l : {"z", "x", "c", "v", "b", "n", "m"})
        MakeKey(p, QStringLiteral("b") + QLatin1String(l), QLatin1String(l), 1);
    MakeKey(p, QStringLiteral("bvirg"), QStringLiteral(","), 2);
    MakeKey(p, QStringLiteral("bpct"), QStringLiteral("."), 2);
    // The captions given below are for show: OnClick finds these names in CursorKeys and sends a
    // Qt key before b1Click could type the text.
    for (const char* n : {"bup", "bins", "bpgup", "bhome", "bleft", "bdown", "bright", "bpgdown", "bend"})
        MakeKey(p, QLatin1String(n), QString(), 0);
    Key(QStringLiteral("bup"))->SetCaption(QStringLiteral("^"));
    Key(QStringLiteral("bins"))->SetCaption(QStringLiteral("Ins"));
    Key(QStringLiteral("bpgup"))->SetCaption(QStringLiteral("PgUp"));
    Key(QStringLiteral("bhome"))->SetCaption(QStringLiteral("Home"));
    Key(QStringLiteral("bleft"))->SetCaption(QStringLiteral("<"));
    Key(QStringLiteral("bdown"))->SetCaption(QStringLiteral("V"));
    Key(QStringLiteral("bright"))->SetCaption(QStringLiteral(">"));
    Key(QStringLiteral("bpgdown"))->SetCaption(QStringLiteral("PgDn"));
    Key(QStringLiteral("bend"))->SetCaption(QStringLiteral("End"));
    MakeKey(p, QStringLiteral("bspace"), QStringLiteral("Space"), 4);
}

void TFrmAlphaKeys::MakeNumPad()
{
    PNumPad = new TTavrMovePanel(this);
    PNumPad->setObjectName(QStringLiteral("PNumPad"));
    PNumPad->SetAlign(alClient);
    PNumPad->hide();
    for (const char* d : {"7", "8", "9", "4", "5", "6", "1", "2", "3", "0"})
        MakeKey(PNumPad, QStringLiteral("b") + QLatin1String(d) + QStringLiteral("x"), QLatin1String(d), 0);
    MakeKey(PNumPad, QStringLiteral("bdelx"), QStringLiteral("Del"), 8);
    MakeKey(PNumPad, QStringLiteral("bcalcely"), QStringLiteral("Esc"), 5)->SetModalResult(mrCancel);
    MakeKey(PNumPad, QStringLiteral("bentery"), QStringLiteral("Enter"), 3);
    // The key shows and types the decimal separator of the format settings. Tag 0 keeps it, like
    // the digits here, out of the Shift rewriting.
    MakeKey(PNumPad, QStringLiteral("bpctx"), FormatSettings().DecimalSeparator, 0);
    MakeKey(PNumPad, QStringLiteral("bminusx"), QStringLiteral("-"), 0);
}

void TFrmAlphaKeys::MakeSearchBar()
{
    PButt = new TPanel(PTop);
    PButt->setObjectName(QStringLiteral("PButt"));
    PButt->SetAlign(alClient);
    PButt->hide();
    // The tags of the filter, grid and sort keys do not reach b1Click, because OnClick handles
    // these three by name.
    MakeKey(PButt, QStringLiteral("BFiltru"), QStringLiteral("  &Filtru"), 9);
    MakeKey(PButt, QStringLiteral("BGrila"), QStringLiteral("  &Grila"), 8);
    MakeKey(PButt, QStringLiteral("BSort"), QStringLiteral("  &Sort"), 8);
    auto* add = MakeKey(PButt, QStringLiteral("BAdaug"), QStringLiteral("&Adaug"), 0);
    add->SetModalResult(mrYes);
    add->SetHint(QStringLiteral("Adaugare#<Alt A>"));
    auto* edit = MakeKey(PButt, QStringLiteral("BEdit"), QStringLiteral("&Detalii"), 0);
    edit->SetModalResult(14);
    edit->SetHint(QStringLiteral("Detalii#<Alt D>"));
    for (const char* n : {"bleftX", "bdownx", "bupx", "BRightX"})
        MakeKey(PButt, QLatin1String(n), QString(), 0);
    Key(QStringLiteral("bleftX"))->SetCaption(QStringLiteral("<"));
    Key(QStringLiteral("bdownx"))->SetCaption(QStringLiteral("V"));
    Key(QStringLiteral("bupx"))->SetCaption(QStringLiteral("^"));
    Key(QStringLiteral("BRightX"))->SetCaption(QStringLiteral(">"));
    MakeKey(PButt, QStringLiteral("benterx"), QStringLiteral("Enter"), 3);
    MakeKey(PButt, QStringLiteral("bCancel"), QStringLiteral("Esc"), 5)->SetModalResult(mrCancel);
}

void TFrmAlphaKeys::MakeDatePad()
{
    PDatePick = new TPanel(this);
    PDatePick->setObjectName(QStringLiteral("PDatePick"));
    PDatePick->SetAlign(alClient);
    PDatePick->hide();
    DatePad = new QCalendarWidget(PDatePick);
    DatePad->setObjectName(QStringLiteral("DatePad"));
    XD = new QDateEdit(PDatePick);
    XD->setObjectName(QStringLiteral("XD"));
    XD->setCalendarPopup(false);
    XT = new QTimeEdit(PDatePick);
    XT->setObjectName(QStringLiteral("XT"));
    PTime = new TPanel(PDatePick);
    PTime->setObjectName(QStringLiteral("PTime"));
    auto* ora = new QLabel(QStringLiteral("Ora"), PTime);
    ora->setGeometry(4, 4, 40, 24);
    POrax = new TPanel(PTime);
    POrax->setObjectName(QStringLiteral("POrax"));
    POrax->SetCaption(QStringLiteral("00"));
    POrax->SetColor(14670536);
    POrax->setGeometry(48, 4, 44, 28);
    auto* minut = new QLabel(QStringLiteral("Minut"), PTime);
    minut->setGeometry(170, 4, 44, 24);
    PMinx = new TPanel(PTime);
    PMinx->setObjectName(QStringLiteral("PMinx"));
    PMinx->SetCaption(QStringLiteral("00"));
    TColor paper = 0xB6B6B6;
    IdentToColorEx(QStringLiteral("clPaper"), paper);
    PMinx->SetColor(paper);
    PMinx->setGeometry(218, 4, 44, 28);
    // One row per step button, with its name, caption, left edge and action. The buttons enter
    // FKeys without MakeKey, so they have no typing action.
    const struct {
        const char* Name;
        const char* Caption;
        int Left;
        std::function<void()> Act;
    } steps[] = {{"BSO", "-", 96, [this] { StepHour(-1); }},
                 {"BCO", "+", 130, [this] { StepHour(1); }},
                 {"BSM", "-", 266, [this] { StepMinute(-1); }},
                 {"BCM", "+", 300, [this] { StepMinute(1); }}};
    for (const auto& s : steps) {
        auto* b = new TTavrGlassButton(PTime);
        b->setObjectName(QLatin1String(s.Name));
        b->SetCaption(QLatin1String(s.Caption));
        b->SetHint(QStringLiteral("PageUp"));
        b->setGeometry(s.Left, 4, 30, 28);
        b->setFocusPolicy(Qt::NoFocus);
        // The action is copied into the handler, since the steps table is gone once this method
        // returns.
        b->OnClick = [act = s.Act](QObject*) { act(); };
        FKeys.insert(QLatin1String(s.Name), b);
    }
    // The two number panels have no click handler here; eventFilter watches for a mouse release on
    // them and opens a number pad.
    POrax->installEventFilter(this);
    PMinx->installEventFilter(this);
    MakeKey(PDatePick, QStringLiteral("BOk"), QStringLiteral("Enter"), 3);
    MakeKey(PDatePick, QStringLiteral("TavrGlassButton6"), QStringLiteral("Esc"), 5)->SetModalResult(mrCancel);
    ConnectGuarded(DatePad, &QCalendarWidget::clicked, this, [this](QDate d) {
        // The calendar and the date field set each other. While one handler is at work,
        // SkipCalendar makes the other ignore the change it causes.
        if (SkipCalendar)
            return;
        SkipCalendar = true;
        XD->setDate(d);
        SkipCalendar = false;
    });
    ConnectGuarded(XD, &QDateEdit::dateChanged, this, [this](QDate d) {
        if (SkipCalendar)
            return;
        SkipCalendar = true;
        DatePad->setSelectedDate(d);
        SkipCalendar = false;
    });
    // Activating a day, by a double click or Enter, both chooses it and accepts the form.
    ConnectGuarded(DatePad, &QCalendarWidget::activated, this, [this] { EnterPressed(); });
}

TFrmAlphaKeys::TPad TFrmAlphaKeys::Pad() const
{
    // The tag alone selects the pad. Any value outside 1 to 3 means the alphabetic one.
    switch (Tag) {
    case 1: return padNumeric;
    case 2: return padDate;
    case 3: return padSearch;
    default: return padAlpha;
    }
}

void TFrmAlphaKeys::SendChar(QWidget* Target, QChar Ch)
{
    if (!Target)
        return;
    // A character without a match below keeps key code 0, but its text still travels in the event,
    // so an edit can insert it.
    int key = 0;
    switch (Ch.unicode()) {
    case 13: key = Qt::Key_Return; break;
    case 27: key = Qt::Key_Escape; break;
    case 8: key = Qt::Key_Backspace; break;
    case 32: key = Qt::Key_Space; break;
    default:
        if (Ch.isLetter() && Ch.unicode() < 128)
            key = Qt::Key_A + (Ch.toUpper().unicode() - 'A');
        else if (Ch.unicode() >= 32 && Ch.unicode() < 128)
            key = Ch.unicode();
        break;
    }
    // The text keeps the case of the letter even though the key code is that of the capital.
    // sendEvent works at once, so an event on the stack is enough.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(Ch));
    QApplication::sendEvent(Target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(Ch));
    QApplication::sendEvent(Target, &release);
}

void TFrmAlphaKeys::SendKey(QWidget* Target, int Key)
{
    if (!Target)
        return;
    // The event has no text, so an edit moves its cursor or changes mode and inserts nothing.
    QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier);
    QApplication::sendEvent(Target, &press);
}

void TFrmAlphaKeys::b1Click(TTavrGlassButton* Key)
{
    QChar c;
    switch (Key->Tag) {
    case 0:
    case 1:
    case 2:
        // What the key shows is what it types, so Caps and Shift need to change the captions and
        // nothing else. A character above 255 is refused.
        c = CharOf(Key->Caption());
        // A key without a caption types nothing.
        if (c.isNull() || c.unicode() > 255)
            return;
        break;
    case 3: c = QChar(13); break;
    case 4: c = QChar(32); break;
    case 5: c = QChar(27); break;
    case 8: c = QChar(6); break;
    case 9: c = QChar(8); break;
    default: return;
    }
    // In search style Enter depends on the target. In the first control it selects the item, or
    // accepts the form when OnSelectItem is not set; in the second it is sent on and
    // AfterFilterEnter follows. Esc cancels, and other characters go to OutPutControl.
    if (SearchStyle) {
        if (c.unicode() == 13 && OutPutControl == OutPutControlPrim) {
            if (OnSelectItem)
                OnSelectItem(OutPutControl);
            else
                SetModalResult(mrOk);
        } else if (c.unicode() == 13 && OutPutControl && OutPutControl == OutPutControlSec) {
            SendChar(OutPutControl, c);
            AfterFilterEnter();
        } else if (c.unicode() == 27) {
            SetModalResult(mrCancel);
        } else {
            SendChar(OutPutControl, c);
        }
    } else if (c.unicode() == 13) {
        EnterPressed();
    } else {
        // Esc passes here too: the control gets the character first, and then the form is
        // cancelled.
        TypeChar(c);
        if (Key->Tag == 5)
            SetModalResult(mrCancel);
    }
    // Cleared after the typing, because TypeChar reads the flag to tell the first key.
    FirstTouch = false;
    // Shift lasts for one typed key. After Shift and "a", CapsOn is true and "A" is typed; then
    // both flags go back to false and the captions return. Cursor keys, Caps and Del do not pass
    // through here, so they leave Shift on.
    if (ShiftOn && Key != this->Key(QStringLiteral("bTab"))) {
        ShiftOn = false;
        CapsClick();
    }
}

void TFrmAlphaKeys::TypeChar(QChar Ch)
{
    // Outside the number pad the keys add to the text: a selection the
    // window's activation made is dropped at the first key.
    if (auto* edit = qobject_cast<QLineEdit*>(AlignControl.data());
        edit && FirstTouch && Pad() != padNumeric && edit->selectedText() == edit->text())
        edit->setCursorPosition(edit->text().size());
    // Typing goes straight to AlignControl; OutPutControl matters to the search style and the
    // cursor keys.
    SendChar(AlignControl, Ch);
}

void TFrmAlphaKeys::EnterPressed()
{
    // The date pad has no edit whose text could be read, so the chosen day is stored in dataString
    // before the form closes; Execute returns it from there.
    if (Pad() == padDate)
        dataString = DateToStr(DatePad->selectedDate());
    SetModalResult(mrOk);
}

void TFrmAlphaKeys::RewriteCaptions()
{
    for (TTavrGlassButton* key : std::as_const(FKeys)) {
        const QChar c = CharOf(key->Caption());
        // Keys of the number pad, the search bar and the date pad keep their captions.
        if (c.isNull() || key->parentWidget() != PAlphaPad)
            continue;
        // Letters are set from CapsOn, but signs are merely swapped with their pair. This method
        // must therefore run once for each flip of CapsOn; an extra call would leave the signs out
        // of step with the letters. The size test lets "&&" through: '7' turns into "&&", and the
        // next call turns it back into '7'.
        if (key->Tag == 1)
            key->SetCaption(CaptionOf(CapsOn ? c.toUpper() : c.toLower()));
        else if (key->Tag == 2 && key->Caption().size() <= 2)
            key->SetCaption(CaptionOf(Paired(c)));
    }
    // Shift sets CapsOn too, so the red that marks a lasting Caps is held back while ShiftOn is
    // true.
    SetControlFontColor(Key(QStringLiteral("BCaps")), CapsOn && !ShiftOn ? clRed : clBlack);
}

void TFrmAlphaKeys::CapsClick()
{
    CapsOn = !CapsOn;
    RewriteCaptions();
}

void TFrmAlphaKeys::ShiftClick()
{
    // Shift is a flip of Caps that remembers it was Shift, so with Caps already on it gives small
    // letters. ShiftOn changes first because RewriteCaptions reads it for the colour of the Caps
    // key.
    ShiftOn = !ShiftOn;
    CapsClick();
}

void TFrmAlphaKeys::DelClick()
{
    // A field-bound edit is emptied through its field, not its text. A plain edit becomes "0" on
    // the number pad and empty elsewhere; a control of another type is left alone.
    if (auto* db = qobject_cast<TTavrDBActiveEdit*>(AlignControl.data())) {
        if (TField* field = db->Field())
            field->Clear();
    } else if (auto* edit = qobject_cast<TTavrActiveEdit*>(AlignControl.data())) {
        edit->setText(Pad() == padNumeric ? QStringLiteral("0") : QString());
    }
}

void TFrmAlphaKeys::StepHour(int Delta)
{
    // Hours run from 0 to 23 (the strip once went to 24, and an hour typed
    // up to 24, a minute up to 60): the field is written as the date plus
    // the time, so 24:00 became the next day and :60 the next hour.
    Ora = std::clamp(Ora + Delta, 0, 23);
    POrax->SetCaption(QString::number(Ora));
}

void TFrmAlphaKeys::StepMinute(int Delta)
{
    // The buttons move to the next quarter hour within 0 to 45. From 20, plus gives (1 + 1) * 15 =
    // 30 and minus gives (34 / 15 - 1) * 15 = 15. Adding 14 makes minus from an exact 30 go to 15.
    Minut = Delta > 0 ? std::min((Minut / 15 + 1) * 15, 45) : std::max(((Minut + 14) / 15 - 1) * 15, 0);
    PMinx->SetCaption(QString::number(Minut));
}

namespace {
// The number typed into a nested pad: 1 when cancelled, 0 for an empty or
// wrong text or one past Max.
int NestedNumber(const QString& Title, int Value, int Max)
{
    QString text = QString::number(Value);
    const bool touch = TouchScreenMode;
    TouchScreenMode = true;
    // No control is passed, so Execute types into a temporary edit and writes the accepted text
    // back to text. The number pad lives in another cache slot than the date pad, so the date form
    // open beneath is not reused.
    const int result = TFrmAlphaKeys::Execute(Title, false, true, nullptr, nullptr, text, nullptr, QString(), false);
    TouchScreenMode = touch;
    if (result != mrOk)
        return 1;
    bool ok = false;
    // An empty or wrong text leaves ok false and gives 0. With a Max of 59, "59" gives 59 and "75"
    // gives 0.
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 0 && n <= Max ? n : 0;
}
} // namespace

void TFrmAlphaKeys::EnterHour()
{
    Ora = NestedNumber(QStringLiteral("Ora"), Ora, 23);
    POrax->SetCaption(QString::number(Ora));
}

void TFrmAlphaKeys::EnterMinute()
{
    // Typing allows any minute from 0 to 59, while the step buttons keep to quarter hours.
    Minut = NestedNumber(QStringLiteral("Minut"), Minut, 59);
    PMinx->SetCaption(QString::number(Minut));
}

bool TFrmAlphaKeys::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::MouseButtonRelease) {
        if (Watched == POrax) {
            EnterHour();
            return true;
        }
        if (Watched == PMinx) {
            EnterMinute();
            return true;
        }
    }
    // This applies to the temporary edit only; a caller's own control receives its Enter
    // undisturbed.
    if (Event->type() == QEvent::KeyPress && Watched == AlignControl && Clona) {
        // The temporary edit's Enter is the keyboard's Enter.
        const int k = static_cast<QKeyEvent*>(Event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            EnterPressed();
            return true;
        }
    }
    return TTavrDBEditForm::eventFilter(Watched, Event);
}

void TFrmAlphaKeys::WatchBuffer(QWidget* Edit) { Edit->installEventFilter(this); }

void TFrmAlphaKeys::resizeEvent(QResizeEvent* Event)
{
    TTavrDBEditForm::resizeEvent(Event);
    LayoutPads();
}

void TFrmAlphaKeys::LayoutPads()
{
    // Resizes can arrive while the constructor is still at work. The date pad is made last, so its
    // panel shows that the keys of the other pads exist.
    if (!PDatePick)
        return;
    // Date pad: the calendar above its strips, each centred.
    if (PDatePick->isVisible()) {
        const int w = PDatePick->width(), h = PDatePick->height();
        // A strip is 36 high: one for the two pickers, one for the buttons and one more for the
        // time panel when it shows. With h at 350 and two strips, the calendar gets 350 - 72 - 20
        // = 258.
        const int strips = 36 * (PTime->isVisible() ? 3 : 2);
        DatePad->setGeometry(Margin, Margin, w - 2 * Margin, std::max(h - strips - 2 * Margin, 60));
        int y = DatePad->geometry().bottom() + Gap;
        // The two pickers and the 10 between them take 250, which is centred in the width.
        XD->setGeometry((w - 250) / 2, y, 120, 28);
        XT->setGeometry((w - 250) / 2 + 130, y, 120, 28);
        y += 36;
        if (PTime->isVisible()) {
            PTime->setGeometry((w - 340) / 2, y, 340, 36);
            y += 36;
        }
        Key(QStringLiteral("BOk"))->setGeometry(w / 2 - 125, y, 120, 32);
        Key(QStringLiteral("TavrGlassButton6"))->setGeometry(w / 2 + 5, y, 120, 32);
    }
    // Number pad: four columns of four rows, Enter two rows high.
    {
        // A width of 350 less four gaps (12) and two margins (20) leaves 318, so a key is 79 wide.
        // The second column then starts at 10 + 6 + 79 = 95.
        const int W = (PNumPad->width() - 12 - 20) / 4, H = (PNumPad->height() - 12 - 10) / 4;
        // The empty last cell lies under Enter, which reaches down into the fourth row.
        const char* rows[4][4] = {{"b7x", "b8x", "b9x", "bdelx"},
                                  {"b4x", "b5x", "b6x", "bcalcely"},
                                  {"b1x", "b2x", "b3x", "bentery"},
                                  {"b0x", "bpctx", "bminusx", nullptr}};
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 4; ++c)
                if (const char* n = rows[r - 1][c - 1])
                    Key(QLatin1String(n))
                        ->setGeometry(10 + Gap * c + (c - 1) * W, Gap * r + (r - 1) * H, W,
                                      QLatin1String(n) == QLatin1String("bentery") ? 2 * H + Gap : H);
    }
    // Search bar, left to right: the search buttons the bar shows (those of
    // the field-bound bar), the cursor keys and Enter; Esc at the right end.
    // The keys share the bar's width, so none lies under another.
    {
        // isVisibleTo asks whether the key itself was hidden, so the result also holds while the
        // bar or the form is not on screen.
        QList<TTavrGlassButton*> bar;
        for (const char* n : {"BFiltru", "BGrila", "BSort", "BAdaug", "BEdit"})
            if (Key(QLatin1String(n))->isVisibleTo(PButt))
                bar << Key(QLatin1String(n));
        for (const char* n : {"bleftX", "BRightX", "bdownx", "bupx", "benterx"})
            bar << Key(QLatin1String(n));
        // The extra share is for Esc. With a width of 620 and five keys, a share is 600 / 6 = 100:
        // the keys fill 10 to 510, and Esc takes the last 100 before the margin.
        const int w = (PButt->width() - 20) / int(bar.size() + 1);
        int x = Margin;
        for (TTavrGlassButton* key : std::as_const(bar)) {
            key->setGeometry(x, 4, w, PButt->height() - 8);
            x += w;
        }
        Key(QStringLiteral("bCancel"))->setGeometry(PButt->width() - Margin - w, 4, w, PButt->height() - 8);
    }
    // The full keyboard, only when its size changed.
    const int pw = PAlphaPad->width(), ph = PAlphaPad->height();
    // This method runs on each resize and again before showing. The sums below depend on the pad's
    // size alone, so an unchanged size needs no new layout.
    if (pw == LastW && ph == LastH)
        return;
    // Fifteen columns and five rows: a pad 690 wide gives (690 - 45 - 20) / 15 = 41 per key.
    const int W = (pw - 45 - 20) / 15, H = (ph - 15 - 10) / 5;
    // Columns and rows count from 1, and X is the left start of the row, by which the rows are
    // shifted against one another.
    const auto place = [&](const char* name, int X, int c, int r) {
        Key(QLatin1String(name))->setGeometry(X + Gap * c + (c - 1) * W, Gap * r + (r - 1) * H, W, H);
    };
    const char* row1[] = {"Bdel", "b1", "b2", "b3",     "b4",    "b5",  "b6",        "b7",
                          "b8",   "b9", "b0", "bminus", "begal", "bbk", "BCancelMic"};
    for (int c = 1; c <= 15; ++c)
        place(row1[c - 1], Margin, c, 1);
    // The second row starts a quarter key further right. With keys 41 wide, "b1" is at 57, x2 is
    // 70 and "bq" is at 73; Shift then fills the space from 13 up to the gap before it.
    const int x2 = Key(QStringLiteral("b1"))->x() + W / 4 + Gap;
    const char* row2[] = {"bq", "bw", "be", "br", "bt", "by", "bu", "bi", "bo", "bp", "bpps", "bppd"};
    for (int c = 1; c <= 12; ++c)
        place(row2[c - 1], x2, c, 2);
    const QRect afterBppd = Key(QStringLiteral("bppd"))->geometry();
    // QRect::right() is the last pixel inside the key, hence the + 1 before the gap. Enter spans
    // the second and third rows and ends level with the Esc key, whose place is set even when it
    // is hidden.
    const int enterLeft = afterBppd.right() + 1 + Gap;
    Key(QStringLiteral("benter"))
        ->setGeometry(enterLeft, afterBppd.top(), Key(QStringLiteral("BCancelMic"))->geometry().right() + 1 - enterLeft,
                      2 * H + Gap);
    const int delLeft = Key(QStringLiteral("Bdel"))->x();
    Key(QStringLiteral("bTab"))
        ->setGeometry(delLeft, afterBppd.top(), Key(QStringLiteral("bq"))->x() - Gap - delLeft, H);
    const int x3 = Key(QStringLiteral("bq"))->x() + W / 4 + Gap;
    const char* row3[] = {"ba", "bs", "bd", "bf", "bg", "bh", "bj", "bk", "bl", "bpv", "bap", "bbsl"};
    for (int c = 1; c <= 12; ++c)
        place(row3[c - 1], x3, c, 3);
    Key(QStringLiteral("BCaps"))
        ->setGeometry(delLeft, Key(QStringLiteral("ba"))->y(), Key(QStringLiteral("ba"))->x() - Gap - delLeft, H);
    // This row begins with "/", so it starts a whole key further left. That leaves "z" about a
    // quarter key to the right of "a".
    const int x4 = Key(QStringLiteral("ba"))->x() + W / 4 - W;
    const char* row4[] = {"bsl", "bz",    "bx",   "bc",  "bv",   "bb",    "bn",
                          "bm",  "bvirg", "bpct", "bup", "bins", "bpgup", "bhome"};
    for (int c = 1; c <= 14; ++c)
        place(row4[c - 1], x4, c, 4);
    // Home is stretched to the right edge of Enter, so the fourth row ends in line with the rows
    // above.
    QRect home = Key(QStringLiteral("bhome"))->geometry();
    home.setRight(Key(QStringLiteral("benter"))->geometry().right());
    Key(QStringLiteral("bhome"))->setGeometry(home);
    // The bottom keys take their left edge from a key in the fourth row, which must be placed
    // before them; the down arrow thus sits right under the up arrow.
    const std::pair<const char*, const char*> row5[] = {
        {"bleft", "bpct"}, {"bdown", "bup"}, {"bright", "bins"}, {"bpgdown", "bpgup"}, {"bend", "bhome"}};
    const int y5 = Gap * 5 + 4 * H;
    for (const auto& [key, above] : row5)
        Key(QLatin1String(key))->setGeometry(Key(QLatin1String(above))->x(), y5, W, H);
    // The space bar reaches from the left edge of "z" to the right edge of the comma key.
    const int spaceLeft = Key(QStringLiteral("bz"))->x();
    Key(QStringLiteral("bspace"))
        ->setGeometry(spaceLeft, y5, Key(QStringLiteral("bvirg"))->geometry().right() + 1 - spaceLeft, H);
    LastW = pw;
    LastH = ph;
}

void TFrmAlphaKeys::ShowPad(TPad ThePad)
{
    // The field-bound search shows the whole keyboard under its bar; the plain search shows the
    // bar alone. The date pad needs neither, so PTop goes, and with it the buffer and the search
    // bar it holds.
    PAlphaPad->setVisible(ThePad == padAlpha || (ThePad == padSearch && DBStyle));
    PNumPad->setVisible(ThePad == padNumeric);
    PDatePick->setVisible(ThePad == padDate);
    PTop->setVisible(ThePad != padDate);
}

void TFrmAlphaKeys::PrepareShow()
{
    FirstTouch = true;
    // The form is used again from call to call, so the parts of the previous mode are hidden
    // before the new one shows its own.
    PDatePick->hide();
    PBuffer->hide();
    PButt->hide();
    if (DBStyle) {
        PrepareFieldBound();
    } else if (SearchStyle) {
        // Execute hands over a search form with the number pad's tag; from here on Pad() reports
        // the search pad.
        Tag = padSearch;
        OutPutControlPrim = AlignControl;
        OutPutControlSec = nullptr;
        // A CazCuloare other than 0 makes the filter control the first target. OutPutControlPrim
        // still remembers AlignControl, which b1Click needs to tell the meaning of Enter.
        OutPutControl = CazCuloare ? FilterControl : AlignControl;
        PButt->show();
    } else {
        OutPutControl = CazCuloare ? FilterControl : AlignControl;
        OutPutControlPrim = AlignControl;
        OutPutControlSec = FilterControl;
        PBuffer->show();
    }
    Key(QStringLiteral("BCancelMic"))->setVisible(PBuffer->isHidden());
    const QRect screen = Screen();
    switch (Pad()) {
    case padNumeric:
        if (width() > 500) {
            // A wide form shrinks around its middle: from 690 to 350 it moves right by 170.
            move(x() + (width() - 350) / 2, y());
            resize(350, height());
        }
        ShowPad(padNumeric);
        // The pad's final width follows its height: 300 high gives 210 wide.
        resize(int(std::lround(height() * 0.7)), height());
        break;
    case padDate:
        ShowPad(padDate);
        // With a time to enter, touch mode offers the panel with the step buttons, and otherwise
        // the XT picker is enabled; without one neither is available.
        PTime->setVisible(TouchScreenMode && TimeVisible);
        XT->setEnabled(TimeVisible && !TouchScreenMode);
        if (TestMode)
            resize(400, 350);
        break;
    case padSearch:
        for (const char* n : {"BFiltru", "BGrila", "BSort", "BAdaug", "BEdit"})
            Key(QLatin1String(n))->setVisible(DBStyle);
        ShowPad(padSearch);
        // The plain search bar holds six keys, five plus Esc, so this width makes them about as
        // wide as Esc is high.
        if (!DBStyle)
            resize(6 * Key(QStringLiteral("bCancel"))->height() + 20, height());
        break;
    case padAlpha:
        ShowPad(padAlpha);
        // The height follows the width: 690 / 2.3 = 300.
        resize(width(), int(std::lround(width() / 2.3)));
        // The search bar has an Esc key of its own, so this one shows only while the bar is
        // hidden.
        Key(QStringLiteral("BCancelMic"))->setVisible(PButt->isHidden());
        break;
    }
    // The order matters. Realign gives the panels the sizes that LayoutPads and LiftControl read,
    // and Place needs the control's position on screen before LiftControl takes the control away.
    Realign();
    Place();
    if (Centrat)
        move(screen.left() + (screen.width() - width()) / 2, y());
    if (y() + height() > screen.bottom() + 1)
        move(x(), screen.top() + (screen.height() - height()) / 2);
    LayoutPads();
    LiftControl();
    if (PBuffer->isVisible())
        if (auto* edit = qobject_cast<QLineEdit*>(AlignControl.data())) {
            edit->setFocus();
            // On the number pad the whole value is selected, so the first digit replaces it.
            // Elsewhere the cursor goes to the end and typing adds to the text.
            if (Pad() == padNumeric)
                edit->selectAll();
            else
                edit->setCursorPosition(edit->text().size());
        }
}

void TFrmAlphaKeys::Place()
{
    const QRect screen = Screen();
    int left = x(), top = y();
    if (ClientForm) {
        QWidget* client = ClientForm;
        const QRect frame = client->frameGeometry();
        // The keyboard goes 5 pixels below the client form. If it would pass the bottom of the
        // visible main form, or else of the screen, it is pushed up to end there.
        top = frame.bottom() + 1 + 5;
        const QWidget* main = MainForm();
        const int bottom = main && main->isVisible() ? main->geometry().bottom() + 1 : screen.bottom() + 1;
        if (top + height() > bottom)
            top = bottom - height();
        if (top < frame.bottom() + 1) {
            // The form goes up so that both stay visible.
            const int clientTop = top - frame.height();
            // A form 600 high ending at 800 on a screen of 900, with a keyboard 300 high, gives
            // top 600 and clientTop 0, so the form just fits. Below 0 the form stays at the top
            // edge and is made shorter instead; the subtraction takes off its title bar and
            // borders, which resize does not count.
            if (clientTop < 0) {
                client->move(frame.x(), 0);
                client->resize(client->width(), std::max(top - (frame.height() - client->height()), 0));
            } else {
                client->move(frame.x(), clientTop);
            }
        }
        left = frame.x() + (frame.width() - width()) / 2;
        // std::clamp needs an upper bound not below the lower one; the max keeps it at 0 when the
        // keyboard is wider than the screen.
        left = std::clamp(left, 0, std::max(0, screen.width() - width()));
    } else if (AlignControl && AlignControl->x() + AlignControl->y() != 0 && !Clona) {
        const QPoint at = AlignControl->mapToGlobal(QPoint(0, 0));
        // The keyboard opens level with the control, which is about to move into it. Without room
        // below, it goes above the filter control or, failing that, above the control itself; if
        // that passes the top of the screen, the first position is taken again.
        top = at.y();
        if (top + height() > screen.bottom() + 1) {
            QWidget* above = FilterControl ? FilterControl.data() : AlignControl.data();
            top = above->mapToGlobal(QPoint(0, 0)).y() - height();
            if (top < 0)
                top = at.y();
        }
        left = std::clamp(at.x() + (AlignControl->width() - width()) / 2, 0, std::max(0, screen.width() - width()));
    } else {
        left = screen.left() + (screen.width() - width()) / 2;
        top = screen.top() + (screen.height() - height()) / 2;
    }
    move(left, top);
}

void TFrmAlphaKeys::LiftControl()
{
    // A search types into the control where it stands, and the date pad has its own widgets, so
    // neither lifts anything.
    if (!AlignControl || SearchStyle || Pad() == padDate)
        return;
    QWidget* c = AlignControl;
    // 0 means the font was left alone, and PutBack then does not set a size.
    OldFontSize = 0;
    if (qobject_cast<QComboBox*>(c) || qobject_cast<TTavrActiveEdit*>(c)) {
        QFont f = c->font();
        OldFontSize = f.pointSize();
        f.setPointSize(19);
        c->setFont(f);
    }
    // The parent and geometry are saved before setParent and setGeometry overwrite them; PutBack
    // has no other source for them.
    OldParent = c->parentWidget();
    OldSize = c->geometry();
    c->setParent(PBuffer);
    c->setGeometry(JALON->x(), JALON->y(), PBuffer->width() - 40, JALON->height());
    TraceMsg(QStringLiteral("PBuffer.Height "), QString::number(PBuffer->height()));
    TraceMsg(QStringLiteral("AlignControl.Height "), QString::number(c->height()));
    // Qt hides a widget whose parent changes, so it has to be shown again.
    c->show();
    FLifted = true;
}

void TFrmAlphaKeys::PutBack()
{
    // Both DoHide and the destructor call this method; clearing FLifted makes the second call do
    // nothing.
    if (!FLifted)
        return;
    FLifted = false;
    // AlignControl reads as null if the control was deleted in the meantime, and then there is
    // nothing to return.
    if (QWidget* c = AlignControl; c && c->parentWidget() != OldParent) {
        // The temporary edit has no parent and would become a window of its own, so it is hidden
        // first and not shown again below.
        if (Clona)
            c->hide();
        c->setParent(OldParent);
        c->setGeometry(OldSize);
        if (OldFontSize > 0) {
            QFont f = c->font();
            f.setPointSize(OldFontSize);
            c->setFont(f);
        }
        if (OldParent && !Clona)
            c->show();
    }
}

void TFrmAlphaKeys::DoShow()
{
    TTavrDBEditForm::DoShow();
    // The calendar and the pickers stay dark on light in every theme: a
    // theme colours their text but not the calendar's cells.
    QList<QWidget*> dated{DatePad, XD, XT};
    // The calendar draws its days and header in child widgets, so they get the palette as well.
    dated += DatePad->findChildren<QWidget*>();
    for (QWidget* w : dated) {
        QPalette pal = w->palette();
        for (const auto role : {QPalette::Base, QPalette::AlternateBase})
            pal.setColor(role, Qt::white);
        for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            pal.setColor(role, Qt::black);
        pal.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
        w->setPalette(pal);
    }
    // This comes after the base class has done its part of the showing, as the pads are sized and
    // placed for the form as it now stands.
    PrepareShow();
}

void TFrmAlphaKeys::DoHide()
{
    // The control goes back before the references are dropped. The form stays in the cache after
    // the call, so it must not hold on to the caller's controls.
    PutBack();
    DataSource = nullptr;
    OutPutControl = OutPutControlPrim = OutPutControlSec = nullptr;
    TTavrDBEditForm::DoHide();
}

TFrmAlphaKeys* TFrmAlphaKeys::Cached(int Slot, const QString& SaveName, int Tag,
                                     const std::function<TFrmAlphaKeys*()>& Make)
{
    // A slot keeps its form for later calls. Make, SaveName and Tag matter when the slot is empty;
    // afterwards the existing form is returned as it is.
    std::unique_ptr<QWidget>& slot = ControlsState.Keyboards[size_t(Slot)];
    if (!slot) {
        slot.reset(Make ? Make() : new TFrmAlphaKeys());
        // The application owns it, not a main form that may be shown now.
        slot->setParent(nullptr, slot->windowFlags());
        auto* form = static_cast<TFrmAlphaKeys*>(slot.get());
        form->SaveName = SaveName;
        form->Tag = Tag;
    }
    return static_cast<TFrmAlphaKeys*>(slot.get());
}

int TFrmAlphaKeys::Execute(const QString& Titlu, bool Parola, bool Numeric, QWidget* aAlignControl,
                           QWidget* aFilterControl, QString& aDataText, QWidget* aForm, const QString& aMask,
                           bool isDate)
{
    // Changes to TouchScreenMode made while the keyboard is open end with this call.
    TTouchModeScope touch;
    std::unique_ptr<TTavrActiveEdit> temp;
    if (!aAlignControl) {
        temp = std::make_unique<TTavrActiveEdit>(nullptr);
        temp->isAlphaKeyEditor = true;
        temp->hide();
        // The temporary edit takes over the place of the filter control. Without one it stays at
        // 0, 0, which the Centrat test below reads as "no position".
        temp->move(aFilterControl ? aFilterControl->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0));
        SetControlColor(temp.get(), 8438396);
        SetControlFontColor(temp.get(), clBlack);
        // The mask is set before the text, so the text is fitted to it.
        temp->SetEditMask(aMask);
        if (!aMask.isEmpty())
            SetComponentTag(temp.get(), 1);
        temp->setText(aDataText);
        if (Parola)
            temp->setEchoMode(QLineEdit::Password);
        aAlignControl = temp.get();
    }
    // This text is a command, not a value: it asks for the search bar and takes precedence over
    // Numeric and isDate. Numeric in turn precedes isDate.
    const bool search = aDataText == QLatin1String("%SEARCH%");
    TFrmAlphaKeys* keys = search    ? Cached(3, QStringLiteral("FrmSearchPad"), padNumeric)
                          : Numeric ? Cached(1, QStringLiteral("FrmNumPad"), padNumeric)
                          : isDate  ? Cached(2, QStringLiteral("FrmDateKeys"), padDate)
                                    : Cached(0, QStringLiteral("FrmAlphaKeys"), FormTag);
    // The alphanumeric pad keeps the form's own tag.
    keys->Tag = search ? padNumeric : Numeric ? padNumeric : isDate ? padDate : FormTag;
    if (isDate && !search && !Numeric) {
        keys->FIsDate = true;
        QDate date;
        // A text that is no date starts the pad at today.
        if (!TryStrToDate(aDataText, date))
            date = QDate::currentDate();
        // The ranges come before the date because the date field limits what it is given to its
        // range. The calendar then copies the limited date from the field, so the two agree.
        keys->DatePad->setDateRange(QDate(1899, 12, 30), QDate::currentDate().addDays(1000));
        keys->XD->setDateRange(QDate(1899, 12, 30), QDate::currentDate().addDays(1000));
        keys->XD->setDate(date);
        keys->DatePad->setSelectedDate(keys->XD->date());
    }
    if (temp)
        keys->WatchBuffer(temp.get());
    // The sum test holds for the untouched position 0, 0, so an edit made without a filter control
    // centres the keyboard.
    keys->Centrat = temp && temp->x() == -temp->y();
    keys->Clona = bool(temp);
    // The cached form still has the values of its last call, so the fields that steer the pad are
    // set again, even to null or false.
    keys->SearchStyle = search;
    keys->SetCaption(Titlu);
    keys->PasswordStyle = Parola;
    keys->DBStyle = false;
    keys->AlignControl = aAlignControl;
    keys->FilterControl = aFilterControl;
    keys->DataSource = nullptr;
    keys->dataString = isDate ? aDataText : QString();
    keys->DataField.clear();
    keys->CazCuloare = 0;
    keys->ClientForm = aForm;
    keys->PrepareFirstShow();
    const int result = keys->ShowModal();
    // A caller's own control already holds what was typed, so aDataText is written for the
    // temporary edit alone: from dataString for a date, otherwise from its text. After a cancel it
    // keeps the value passed in.
    if (temp && result == mrOk)
        aDataText = keys->FIsDate && isDate ? keys->dataString : temp->text();
    // The form outlives the temporary edit, which is deleted when this method returns, so the link
    // made by WatchBuffer is undone here.
    if (temp)
        temp->removeEventFilter(keys);
    EndBackgroundMove(aAlignControl);
    return result;
}

// Switches off BackgroundMoveEnabled on the form that holds the control. A null control, or one
// whose window is not a TTavrForm, is passed over.
void TFrmAlphaKeys::EndBackgroundMove(const QWidget* AlignControl)
{
    // A temporary edit is its own window: it belongs to no form.
    if (auto* form = AlignControl ? qobject_cast<TTavrForm*>(AlignControl->window()) : nullptr)
        form->BackgroundMoveEnabled = false;
}
