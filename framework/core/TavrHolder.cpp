/*
 * Collects trace text of the running program in a window that stays on top: messages, SQL and
 * stopwatch times in the main memo, constants and refused rights in two side memos. The free trace
 * functions check the gate and the option boxes, then append through the window's AddLine methods,
 * which pass calls from other threads on to the window's thread. Options and geometry live in
 * process-wide Holder values: ShowMsgHolder puts them into a new window and closing copies them
 * back. Closing also saves the memos and the layout, and ReloadMsgHolder relies on this to refill
 * the window that replaces the old one.
 */
#include "framework/core/TavrHolder.h"

#include "framework/core/CoreState.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/ScreenForms.h"
#include "framework/core/TavrListedComponent.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrPersistent.h"
#include "framework/core/TavrRecorder.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/TextLines.h"
#include "framework/core/uCustomStrings.h"
#include "platform/AtomicFile.h"
#include "platform/Component.h"
#include "platform/FileSystem.h"
#include "platform/GuardedConnect.h"
#include "platform/Trace.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QTextBlock>
#include <QThread>
#include <QTextCursor>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The guarded pointer turns null by itself when the window is destroyed, but closeEvent clears it
// earlier, because destruction comes later than the close.
QPointer<TMsgHolder>& Holder = CoreState.HolderWindow;
// Stopwatch and SQL timings: times of day; invalid while not started.
QTime& CronoStart = CoreState.CronoStart;
// Moved on by StepCrono, while CronoStart stays put until the stopwatch is started again.
QTime& CronoLastStep = CoreState.CronoLastStep;
// Set when a statement is traced; TraceSQLTime measures from it.
QTime& LastSqlTime = CoreState.LastSqlTime;

// A row of overline characters, which under a line of text looks like a rule.
QString Rule(int count) { return QString(count, QChar(0x00AF)); }

QTime NowTime() { return CoreState.HolderClock().time(); }

// Time between two times of day as "nn:ss:zzz" (hours are not shown); a
// span across midnight counts forward.
QString Elapsed(const QTime& from, const QTime& to)
{
    // From 23:59:59.500 to 00:00:01.000 the difference is -86398500 ms; adding the 86400000 ms of
    // a day gives 1500 ms, shown as "00:01:500".
    int ms = from.msecsTo(to);
    if (ms < 0)
        ms += 24 * 60 * 60 * 1000;
    // The date is a mere carrier for the formatter. A span of 1 h 1 min 5 s comes out as
    // "01:05:000", since the format has no hours.
    return FormatDateTime(QStringLiteral("nn:ss:zzz"), QDateTime(QDate(2000, 1, 1), QTime::fromMSecsSinceStartOfDay(ms)));
}

// Restarts the stopwatch as well as building the line. Both marks come from one clock reading, so
// at the first step the total and the last step are equal.
QString StartLine(const QString& text)
{
    const QDateTime now = CoreState.HolderClock();
    CronoStart = now.time();
    CronoLastStep = CronoStart;
    return QStringLiteral("Start CRONO: ") + FormatDateTime(QStringLiteral("hh nn:ss:zzz"), now) + QStringLiteral("->") +
           text;
}

// The window accepts trace lines.
TMsgHolder* OpenGate()
{
    // SkipHolder is taken from RecorderOn when the window is opened: a window opened during step
    // recording is on screen but takes no lines through this gate.
    if (Holder && HolderActive && !Holder->SkipHolder)
        return Holder;
    return nullptr;
}

bool IsChecked(QCheckBox* box) { return box && box->isChecked(); }

// A failed write ends in a warning and the caller is not told, so SaveMemos carries on with the
// other memos.
void SaveLines(const QString& path, const QString& text)
{
    QString error;
    if (!WriteFileAtomic(path, LinesToText(TextToLines(text)).toUtf8(), error))
        qWarning("Trace file %s not written: %s", qPrintable(path), qPrintable(error));
}

// False when the file cannot be opened, and the memo then keeps its text. ReloadMsgHolder counts
// on this for the side memos, whose files exist only if there was something to save.
bool LoadLines(const QString& path, QPlainTextEdit* memo)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    memo->setPlainText(TextToLines(QString::fromUtf8(f.readAll())).join(QLatin1Char('\n')));
    return true;
}

// A tool strip button: the framework's glass button of the kind where the
// look layer makes it (its picture says what it does), else a flat push
// button with a short text.
QPushButton* ToolButton(QWidget* parent, const QString& text, const QString& hint, int kind,
                        const QString& glassCaption = QString())
{
    QPushButton* b = CoreState.MakeKindButton ? CoreState.MakeKindButton(parent, kind, true) : nullptr;
    if (b) {
        // On a glass button the picture replaces the short text, so just an explicit glassCaption
        // is shown; such a button is at least 90 pixels wide instead of 32.
        b->setText(glassCaption);
        b->setMinimumSize(glassCaption.isEmpty() ? 32 : 90, 32);
    } else {
        b = new QPushButton(text, parent);
        b->setFlat(true);
        b->setMinimumSize(30, 30);
    }
    b->setToolTip(hint);
    return b;
}

QCheckBox* OptionBox(QWidget* parent, const QString& name, const QString& caption, bool checked)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    c->setChecked(checked);
    return c;
}

QPlainTextEdit* Memo(QWidget* parent, const QString& name, const QString& colour, bool readOnly)
{
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setReadOnly(readOnly);
    // The text colour is fixed together with the background, as a light palette text would be hard
    // to read on these plates.
    if (!colour.isEmpty())
        m->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: black; }").arg(colour));
    return m;
}

// A caption over a memo that does not wrap, filling the panel.
QPlainTextEdit* CaptionedMemo(QWidget* panel, const QString& caption, QLabel*& label, const QString& name,
                              const QString& colour, bool readOnly)
{
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(caption, panel);
    QPlainTextEdit* memo = Memo(panel, name, colour, readOnly);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(label);
    layout->addWidget(memo);
    return memo;
}

// Makes a file name out of the opening time shown in the window: "/" and "." are dropped, ":" and
// blanks become "_". "14:05:09" gives "M14_05_09.txt".
QString AutoSaveName(const QString& openedAt)
{
    QString name = openedAt;
    name.remove(QLatin1Char('/')).remove(QLatin1Char('.'));
    name.replace(QLatin1Char(':'), QLatin1Char('_')).replace(QLatin1Char(' '), QLatin1Char('_'));
    return QStringLiteral("M") + name + QStringLiteral(".txt");
}

} // namespace

// Removes the inline format codes of message texts: "$1" to "$5", the single characters %, & and
// ~, and @ or ^ with one or two digits. "a$2b@15c~d" becomes "abcd". A "$9" or an "@" without a
// digit stays.
QString StripFmtCodes(const QString& Text)
{
    QString s = Text;
    qsizetype i = 0;
    // The last character is never examined.
    while (i < s.size() - 1) {
        const QChar c = s.at(i);
        const QChar next = s.at(i + 1);
        if (c == QLatin1Char('$') && next >= QLatin1Char('1') && next <= QLatin1Char('5')) {
            s.remove(i, 2);
        } else if (c == QLatin1Char('%') || c == QLatin1Char('&') || c == QLatin1Char('~')) {
            // The index stays where it is after a removal, so the character that moves up is
            // examined too: "%%a" loses both signs.
            s.remove(i, 1);
        } else if ((c == QLatin1Char('@') || c == QLatin1Char('^')) && next.isDigit() && next.unicode() < 128) {
            // At most two digits belong to the code: "@123" leaves "3". The limit of 128 keeps to
            // ASCII digits, because isDigit also accepts those of other scripts.
            const bool twoDigits = i + 2 < s.size() && s.at(i + 2).isDigit() && s.at(i + 2).unicode() < 128;
            s.remove(i, twoDigits ? 3 : 2);
        } else {
            ++i;
        }
    }
    return s;
}

TMsgHolder* MsgHolder() { return Holder; }

namespace {
// A trace call from another thread (a procedure on a worker) runs on the
// application's thread, in the order the calls were made: the window, its
// options and the receiver belong to that thread. Answers whether it was
// handed over.
bool HandedToMainThread(std::function<void()> call)
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no thread to hand the call to; the caller then does
    // the work on the spot, as it does on the application's own thread.
    if (!app || QThread::currentThread() == app->thread())
        return false;
    // The call waits in the event queue and the worker does not wait for it, so the callable must
    // own copies of its strings.
    QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
    return true;
}
} // namespace

void TraceMsg(const QString& Prefix, const QString& Text)
{
    // The queued call enters TraceMsg again, this time on the application's thread, where the test
    // is false and the work below is done.
    if (HandedToMainThread([Prefix, Text] { TraceMsg(Prefix, Text); }))
        return;
    // The receiver is served before the window. An exclusive one gets the text without format
    // codes and the window is left out; any other gets the raw text, and the window may show the
    // line as well.
    if (CoreState.TraceReceiver && CoreState.TraceReceiver->OnTraceMsg) {
        if (CoreState.TraceReceiver->Exclusive) {
            CoreState.TraceReceiver->OnTraceMsg(Prefix + StripFmtCodes(Text));
            return;
        }
        CoreState.TraceReceiver->OnTraceMsg(Prefix + Text);
    }
    TMsgHolder* h = OpenGate();
    if (!h || !IsChecked(h->BTrace))
        return;
    const QString line = Prefix + StripFmtCodes(Text);
    h->AddLine(line);
    // Allows TraceCompanyHeader to write its heading again; while the flag is set, a further
    // heading is suppressed.
    h->FirmaLunaDone = false;
    if (h->FOnTraceMessage)
        h->FOnTraceMessage(line);
}

void TraceSQL(const QString& Text)
{
    if (HandedToMainThread([Text] { TraceSQL(Text); }))
        return;
    // The receiver gets the statement once: through OnTraceSQL if it has that, otherwise through
    // OnTraceMsg.
    if (CoreState.TraceReceiver) {
        if (CoreState.TraceReceiver->OnTraceSQL)
            CoreState.TraceReceiver->OnTraceSQL(Text);
        else if (CoreState.TraceReceiver->OnTraceMsg)
            CoreState.TraceReceiver->OnTraceMsg(Text);
        if (CoreState.TraceReceiver->Exclusive) {
            // The mark is also set when the window is skipped, so that it still belongs to the
            // latest statement.
            LastSqlTime = NowTime();
            return;
        }
    }
    TMsgHolder* h = OpenGate();
    if (!h || !IsChecked(h->SQL))
        return;
    // The statement goes in unstripped: StripFmtCodes would take the % out of a condition such as
    // LIKE 'A%'.
    h->AddLine(Text);
    // Read after the line is appended, so the time spent on filling the memo is not counted as
    // time of the statement.
    LastSqlTime = NowTime();
    h->FirmaLunaDone = false;
}

void TraceSQLTime(const QString& Text)
{
    if (HandedToMainThread([Text] { TraceSQLTime(Text); }))
        return;
    TMsgHolder* h = OpenGate();
    // Needs a mark left by an earlier TraceSQL. The mark is not cleared, so a second call measures
    // from the same statement again.
    if (!h || !HolderSQL || !LastSqlTime.isValid())
        return;
    h->AddLine(QStringLiteral("TIME=") + Elapsed(LastSqlTime, NowTime()) + QLatin1Char(' ') + Text);
    h->AddLine(Rule(30));
}

void StartCrono(const QString& Text)
{
    TMsgHolder* h = OpenGate();
    if (!h || !HolderTrace)
        return;
    // A stopwatch that is still running gets its total written first, because StartLine overwrites
    // CronoStart.
    if (CronoStart.isValid())
        h->AddLine(QStringLiteral(" Total=") + Elapsed(CronoStart, NowTime()) + QStringLiteral("->Stop prev CRONO"));
    const QString line = StartLine(Text);
    h->AddLine(line);
    if (h->FOnTraceMessage)
        h->FOnTraceMessage(line);
}

void StepCrono(const QString& Text, const QString& Text2)
{
    TMsgHolder* h = OpenGate();
    if (!h || !HolderTrace)
        return;
    const QString text = Text + QLatin1Char(' ') + Text2;
    // Without a running stopwatch the step starts one, so callers need not call StartCrono first.
    if (CronoStart.isValid()) {
        // One reading serves both spans. Started at 10:00:00, last step at 10:00:02 and now
        // 10:00:05, the line reads "__ Total=00:05:000(Last step=00:03:000)->" and the text.
        const QTime now = NowTime();
        h->AddLine(QStringLiteral("__ Total=") + Elapsed(CronoStart, now) + QStringLiteral("(Last step=") +
                   Elapsed(CronoLastStep, now) + QStringLiteral(")->") + text);
        CronoLastStep = now;
    } else {
        h->AddLine(StartLine(text));
    }
    h->FirmaLunaDone = false;
}

void TraceAlways(const QString& Prefix, const QString& Text)
{
    // Bypasses OpenGate and the Debug box, so the line also appears with tracing switched off or
    // during step recording; an active window is still required.
    if (!Holder || !HolderActive)
        return;
    const QString line = Prefix + StripFmtCodes(Text);
    Holder->AddLine(line);
    Holder->FirmaLunaDone = false;
    if (Holder->FOnTraceMessage)
        Holder->FOnTraceMessage(line);
}

void TraceFlagLine(const QString& Prefix, const QString& Text)
{
    TMsgHolder* h = OpenGate();
    // Goes to the side memo of constants, where AddLineK drops repeats; the main memo and the
    // company heading are not touched.
    if (h && IsChecked(h->BTrace))
        h->AddLineK(Prefix + Text);
}

void TraceRights(const QString& Prefix, const QString& Text)
{
    TMsgHolder* h = OpenGate();
    // Goes to the memo of refused rights; unlike the constants, repeats are kept there.
    if (h && IsChecked(h->BTrace))
        h->AddLineP(Prefix + Text);
}

void TraceCompanyHeader(const QString& Firm, const QString& Month)
{
    TMsgHolder* h = OpenGate();
    // Depends on no option box. The heading is written once and then held back until another trace
    // call has reset the flag, so a block of lines gets one heading.
    if (!h || h->FirmaLunaDone)
        return;
    h->AddLine(Firm.isEmpty() ? QStringLiteral("Administrare ROVaruvadeda")
                              : QStringLiteral("Firma: ") + Firm + QStringLiteral(", ") + Month);
    h->AddLine(Rule(44));
    h->FirmaLunaDone = true;
}

void LogMessageText(const QString& Caption, const QString& Text)
{
    TMsgHolder* h = OpenGate();
    // Messages are logged whether or not Debug is ticked; a message with neither caption nor text
    // leaves no trace, not even the rule.
    if (!h || (Caption.isEmpty() && Text.isEmpty()))
        return;
    h->AddLine(Rule(23));
    h->AddLine(DateTimeToStr(CoreState.HolderClock()));
    if (!Caption.isEmpty())
        h->AddLine(Caption);
    if (!Text.isEmpty()) {
        QString t = Text;
        // Doubled carriage returns are reduced before the single ones are widened, so "A\r\rB"
        // becomes "A\r\nB" with one break. In the other order the doubles would no longer be
        // found.
        t.replace(QStringLiteral("\r\r"), QStringLiteral("\r"));
        t.replace(QStringLiteral("\r"), QStringLiteral("\r\n"));
        h->AddLine(t);
    }
    h->FirmaLunaDone = false;
    h->MakeNoise();
}

// ---------------------------------------------------------------------------

TMsgHolder::TMsgHolder(QWidget* owner) : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("MsgHolder"));
    setWindowTitle(QStringLiteral("Stiva de mesaje"));
    // Closing destroys the window, so whatever must outlive it is saved in closeEvent, while the
    // controls still exist.
    setAttribute(Qt::WA_DeleteOnClose);
    // Must come before Build, which works out the first splitter sizes from this width.
    resize(698, 484);
    Build();
}

TMsgHolder::~TMsgHolder() = default;

void TMsgHolder::Build()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The stored geometry wins over the controls' preferred sizes: a narrow
    // window clips its tool strip.
    root->setSizeConstraint(QLayout::SetNoConstraint);
    if (QWidget* bar = CoreState.MakeTitleBar ? CoreState.MakeTitleBar(this) : nullptr)
        root->addWidget(bar);

    PStart = new QWidget(this);
    PStart->setObjectName(QStringLiteral("PStart"));
    PStart->setFixedHeight(40);
    PStart->setAutoFillBackground(true);
    PStart->setStyleSheet(QStringLiteral("#PStart { background: #98CED1; } QCheckBox { color: black; }"));
    auto* strip = new QHBoxLayout(PStart);
    strip->setContentsMargins(4, 2, 4, 2);
    BPlus = ToolButton(PStart, QStringLiteral("-"), QStringLiteral("Transparent"), 58 /* mkSagDown */);
    BMinus = ToolButton(PStart, QStringLiteral("+"), QStringLiteral("Opac"), 59 /* mkSagUp */);
    BComponents = ToolButton(PStart, QStringLiteral("C"), QStringLiteral("Application active componets"), 135 /* mkHelp1 */);
    strip->addWidget(BPlus);
    strip->addWidget(BMinus);
    strip->addWidget(BComponents);

    Panel1 = new QWidget(PStart);
    // The options stand in two rows in a smaller face, so that the strip
    // keeps their captions whole at the window's usual width.
    auto* options = new QGridLayout(Panel1);
    options->setContentsMargins(0, 0, 0, 0);
    options->setVerticalSpacing(0);
    QFont small = Panel1->font();
    small.setPixelSize(11);
    Panel1->setFont(small);
    BTrace = OptionBox(Panel1, QStringLiteral("BTrace"), QStringLiteral("Debug"), false);
    Beep = OptionBox(Panel1, QStringLiteral("Beep"), QStringLiteral(" Beep"), true);
    NoMsg = OptionBox(Panel1, QStringLiteral("NoMsg"), QStringLiteral("NoMsg"), false);
    AutoSalvare = OptionBox(Panel1, QStringLiteral("AutoSalvare"), QStringLiteral(" AutoSalvare"), true);
    SQL = OptionBox(Panel1, QStringLiteral("SQL"), QStringLiteral("SQL"), false);
    options->addWidget(BTrace, 0, 0);
    options->addWidget(Beep, 0, 1);
    options->addWidget(NoMsg, 0, 2);
    options->addWidget(AutoSalvare, 1, 0, 1, 2);
    options->addWidget(SQL, 1, 2);
    strip->addWidget(Panel1);

    PDate = new QWidget(PStart);
    auto* date = new QHBoxLayout(PDate);
    date->setContentsMargins(0, 0, 0, 0);
    PDateCaption = new QLabel(PDate);
    Search = new QLineEdit(PDate);
    Search->setObjectName(QStringLiteral("Search"));
    Search->setStyleSheet(QStringLiteral("QLineEdit { background: #7BB6D5; color: black; }"));
    Search->setMaximumWidth(140);
    BFind = ToolButton(PDate, QStringLiteral("?"), QStringLiteral("Cauta text"), 63 /* mkLupa */);
    BFindNext = ToolButton(PDate, QStringLiteral(">"), QStringLiteral("Repeta cautarea"), 41 /* mkFindNext */);
    date->addWidget(PDateCaption);
    date->addWidget(Search);
    date->addWidget(BFind);
    date->addWidget(BFindNext);
    strip->addWidget(PDate);
    strip->addStretch();
    BHide = ToolButton(PStart, QStringLiteral("H"), QStringLiteral("Memorare fara afisare\nascunde/arata text"), 7 /* mkView_Blue */);
    oBtCancel = ToolButton(PStart, QStringLiteral("&Renunt"), QString(), 373 /* mkExit_Orange */, QStringLiteral("&Renunt"));
    strip->addWidget(BHide);
    strip->addWidget(oBtCancel);
    root->addWidget(PStart);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    MsgMemo = Memo(Splitter1, QStringLiteral("MsgMemo"), QString(), false);
    MsgMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Splitter1->addWidget(MsgMemo);

    Panel4 = new QWidget(Splitter1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto* side = new QVBoxLayout(Panel4);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(2);
    Label1 = new QLabel(QStringLiteral("Raman liniile care contin:"), Panel4);
    Keep = Memo(Panel4, QStringLiteral("Keep"), QStringLiteral("#5EDFB5"), false);
    Keep->setMaximumHeight(70);
    BClear = ToolButton(Panel4, QStringLiteral("Sterge"), QStringLiteral("Sterge textul"), 46 /* mkDelete_Orange */, QStringLiteral("Sterge"));
    // A glass button takes the colour behind it unless its plate colour is forced.
    BClear->setProperty("ForcedColor", int(0x00B5DF5E));
    // The number holds the colour with blue in the highest byte: 0x00B5DF5E is the #5EDFB5 used
    // for the Keep memo and in the style sheet below.
    BClear->setProperty("Color", int(0x00B5DF5E));
    // The "Kind" property tells a glass button from the plain one; only the plain one takes its
    // colour from a style sheet.
    if (!BClear->property("Kind").isValid())
        BClear->setStyleSheet(QStringLiteral("QPushButton { background: #5EDFB5; color: black; }"));
    side->addWidget(Label1);
    side->addWidget(Keep);
    side->addWidget(BClear);

    SplitterPreview = new QSplitter(Qt::Vertical, Panel4);
    SplitterPreview->setObjectName(QStringLiteral("SplitterPreview"));
    auto* kPanel = new QWidget(SplitterPreview);
    KMemo = CaptionedMemo(kPanel, QStringLiteral("Constante utilizate"), Label2, QStringLiteral("KMemo"),
                          QStringLiteral("#F0D39D"), true);
    Panel3 = new QWidget(SplitterPreview);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    PMemo = CaptionedMemo(Panel3, QStringLiteral("Acces respins"), Label3, QStringLiteral("PMemo"),
                          QStringLiteral("#FFA8A8"), false);
    SplitterPreview->addWidget(kPanel);
    SplitterPreview->addWidget(Panel3);
    side->addWidget(SplitterPreview, 1);
    Splitter1->addWidget(Panel4);
    // Extra width goes to the main memo when the window grows; the side panel keeps its size.
    Splitter1->setStretchFactor(0, 1);
    // Starting sizes only: at a width of 698 the main memo gets 531 and the side panel 167.
    // ApplyPanelSizes replaces them when stored sizes exist.
    Splitter1->setSizes({width() - 167, 167});
    root->addWidget(Splitter1, 1);

    // The names run against the captions: BPlus shows "-" and makes the window more transparent,
    // BMinus shows "+" and makes it more opaque.
    ConnectGuarded(BPlus, &QPushButton::clicked, this, [this] { MoreTransparent(); });
    ConnectGuarded(BMinus, &QPushButton::clicked, this, [this] { MoreOpaque(); });
    ConnectGuarded(BComponents, &QPushButton::clicked, this, [this] { ListComponents(); });
    ConnectGuarded(BFind, &QPushButton::clicked, this, [this] { Find(); });
    ConnectGuarded(BFindNext, &QPushButton::clicked, this, [this] { FindNext(); });
    ConnectGuarded(Search, &QLineEdit::returnPressed, this, [this] { Find(); });
    ConnectGuarded(BHide, &QPushButton::clicked, this, [this] { ToggleMainMemo(); });
    ConnectGuarded(BClear, &QPushButton::clicked, this, [this] { ClearMemos(); });
    ConnectGuarded(oBtCancel, &QPushButton::clicked, this, [this] { close(); });
    // Connected after the boxes got their first ticks, so that building a window does not
    // overwrite the remembered values. Beep and AutoSalvare have no such link: they are read from
    // the box when needed and copied when the window closes.
    ConnectGuarded(BTrace, &QCheckBox::toggled, this, [](bool on) { HolderTrace = on; });
    ConnectGuarded(NoMsg, &QCheckBox::toggled, this, [](bool on) { HolderNoMsg = on; });
    ConnectGuarded(SQL, &QCheckBox::toggled, this, [](bool on) { HolderSQL = on; });
    for (QWidget* w : {PStart, Panel1, PDate})
        w->installEventFilter(this);
    // Mouse events of a text edit arrive at its viewport, so a filter on the memo itself would
    // miss the double clicks.
    for (QPlainTextEdit* m : {MsgMemo, PMemo, KMemo})
        m->viewport()->installEventFilter(this);
}

bool TMsgHolder::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // A click on the bare strip or its panels makes the window more transparent; false lets the
    // event go on to the widget as usual.
    if ((watched == PStart && type == QEvent::MouseButtonDblClick) ||
        ((watched == Panel1 || watched == PDate) && type == QEvent::MouseButtonPress)) {
        MoreTransparent();
        return false;
    }
    if (type == QEvent::MouseButtonDblClick) {
        if (watched == MsgMemo->viewport()) {
            CopyAll(MsgMemo);
            // Swallowed, as the memo would otherwise select the word under the mouse and undo the
            // selection of the whole text.
            return true;
        }
        if (watched == PMemo->viewport()) {
            CopyAll(PMemo);
            return true;
        }
        if (watched == KMemo->viewport()) {
            // Let the caret move to the clicked entry first.
            QMouseEvent* me = static_cast<QMouseEvent*>(event);
            // The filter runs before the memo handles the click, and KMemoDblClick goes by the
            // caret.
            KMemo->setTextCursor(KMemo->cursorForPosition(me->position().toPoint()));
            KMemoDblClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Lines from another thread are handed to the window's thread: the memos
// may only be touched there. The line is dropped if the window closes first.
bool TMsgHolder::FromOtherThread(void (TMsgHolder::*Add)(const QString&), const QString& S)
{
    // False on the window's own thread, and the calling Add method goes on. Otherwise the same
    // method is queued and passes this test when it runs again.
    if (QThread::currentThread() == thread())
        return false;
    QMetaObject::invokeMethod(this, [this, Add, S] { (this->*Add)(S); }, Qt::QueuedConnection);
    return true;
}

void TMsgHolder::AddLine(const QString& S)
{
    if (FromOtherThread(&TMsgHolder::AddLine, S))
        return;
    QString text = S;
    // The pair must be replaced first, or "\r\n" would turn into two breaks. "a\r\nb\rc" arrives
    // as three lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    MsgMemo->appendPlainText(text);
}

void TMsgHolder::AddLineK(const QString& S)
{
    if (FromOtherThread(&TMsgHolder::AddLineK, S))
        return;
    // The search covers the whole text, so an entry is also left out when it is part of an earlier
    // one: after "AB12", "AB1" adds nothing.
    if (KMemo->toPlainText().contains(S))
        return;
    const bool flag = S.contains(QStringLiteral("FLAG:"));
    if (flag)
        KMemo->appendPlainText(QString(24, QLatin1Char('_')));
    // KMemoDblClick finds an entry by these angle brackets, so the two methods must change
    // together.
    KMemo->appendPlainText(QLatin1Char('<') + S + QLatin1Char('>'));
    if (flag)
        KMemo->appendPlainText(Rule(24));
}

void TMsgHolder::AddLineP(const QString& S)
{
    if (FromOtherThread(&TMsgHolder::AddLineP, S))
        return;
    PMemo->appendPlainText(S);
    PMemo->appendPlainText(Rule(13));
}

void TMsgHolder::MakeNoise()
{
    // Beep is a control of the window, and a call from another thread stays silent.
    if (Beep->isChecked() && QThread::currentThread() == thread())
        QApplication::beep();
}

void TMsgHolder::GetPermanentOptions()
{
    // Copies from the window into the Holder values, where the next window finds them;
    // SetPermanentOptions goes the other way.
    HolderTrace = BTrace->isChecked();
    HolderNoMsg = NoMsg->isChecked();
    // While technical details are hidden, SQL tracing is remembered as off, whatever the box says.
    HolderSQL = HideTechDetails ? false : SQL->isChecked();
    HolderBeep = Beep->isChecked();
    HolderAutoSave = AutoSalvare->isChecked();
    // Marks the trace window as gone; ShowMsgHolder would otherwise return without opening a new
    // one.
    HolderActive = false;
    HolderAlpha = FAlpha;
    HolderWidth = width();
    HolderHeight = height();
    HolderTop = y();
    HolderLeft = x();
}

void TMsgHolder::SetPermanentOptions()
{
    // Each change fires toggled, which writes the same value back, so this is harmless to the
    // remembered options. Opacity and geometry are left to ShowMsgHolder.
    BTrace->setChecked(HolderTrace);
    NoMsg->setChecked(HolderNoMsg);
    SQL->setChecked(HolderSQL);
    Beep->setChecked(HolderBeep);
    AutoSalvare->setChecked(HolderAutoSave);
}

void TMsgHolder::HideMsgHolder() { close(); }

void TMsgHolder::ForceTraceMode()
{
    BTrace->setChecked(true);
    // Set directly as well, because a box that is already ticked sends no toggled signal.
    HolderTrace = true;
}

bool TMsgHolder::TraceMode() const { return BTrace->isChecked(); }

bool TMsgHolder::TraceModeSQL() const { return SQL->isChecked(); }

void TMsgHolder::SetAlpha(int Value)
{
    // FAlpha keeps the 0 to 255 value that the two buttons step and GetPermanentOptions remembers;
    // Qt wants a fraction, so 51 becomes an opacity of 0.2.
    FAlpha = qBound(0, Value, 255);
    setWindowOpacity(FAlpha / 255.0);
}

// The steps from 255 are 205, 155, 105, 55 and then 50, where it stays, so the button cannot make
// the window vanish.
void TMsgHolder::MoreTransparent() { SetAlpha(FAlpha < 100 ? 50 : FAlpha - 50); }

void TMsgHolder::MoreOpaque() { SetAlpha(qMin(FAlpha + 50, 255)); }

void TMsgHolder::ClearMemos()
{
    KMemo->clear();
    PMemo->clear();
    QStringList keep;
    for (const QString& k : TextToLines(Keep->toPlainText()))
        keep.append(k);
    // Without filter lines the main memo is emptied outright; otherwise just the lines that
    // contain one of the filters survive, without regard to case.
    if (keep.isEmpty()) {
        MsgMemo->clear();
        return;
    }
    MsgMemo->setVisible(false);
    QStringList kept;
    for (const QString& line : TextToLines(MsgMemo->toPlainText())) {
        for (const QString& k : keep) {
            // An empty filter line matches nothing.
            if (!k.isEmpty() && line.contains(k, Qt::CaseInsensitive)) {
                kept.append(line);
                // One matching filter is enough; going on would keep a line once for each filter
                // it contains.
                break;
            }
        }
    }
    MsgMemo->setPlainText(kept.join(QLatin1Char('\n')));
    MsgMemo->setVisible(true);
}

// Selects the first hit of SearchText from the 0-based position From on;
// the hit's position, or -1.
qsizetype TMsgHolder::SelectHit(qsizetype From)
{
    // A position in the plain text is also a cursor position, because a line break counts as one
    // character in both.
    const qsizetype at = MsgMemo->toPlainText().indexOf(SearchText, From, Qt::CaseInsensitive);
    if (at < 0)
        return -1;
    MsgMemo->setFocus();
    QTextCursor c = MsgMemo->textCursor();
    c.setPosition(int(at));
    // Moving with KeepAnchor leaves the anchor at the start of the hit, so the hit becomes the
    // selection.
    c.setPosition(int(at + SearchText.size()), QTextCursor::KeepAnchor);
    MsgMemo->setTextCursor(c);
    return at;
}

void TMsgHolder::Find()
{
    // FindNext goes on with this copy, so text typed into the box later counts only after the next
    // Find.
    SearchText = Search->text();
    if (SearchText.isEmpty())
        return;
    const qsizetype at = SelectHit(0);
    if (at >= 0)
        SelIndex = int(at + SearchText.size()) + 1;
}

void TMsgHolder::FindNext()
{
    // With no search made yet, F5 or the button acts as a first Find.
    if (SearchText.isEmpty()) {
        Find();
        return;
    }
    // From the character after the last hit to the end of the text.
    const qsizetype at = SelectHit(SelIndex);
    // A miss leaves the position and the selection alone; the search does not wrap round to the
    // top.
    if (at >= 0)
        SelIndex = int(at) + 1;
}

void TMsgHolder::ListComponents()
{
    QList<QObject*> components = qApp->children();
    // A top-level window may already stand among the application's children; the test keeps it
    // from being listed twice.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!components.contains(w))
            components.append(w);
    components += ApplicationComponents();
    // A cursor of its own, so that the user's caret and selection are not used for inserting.
    QTextCursor top(MsgMemo->document());
    for (QObject* o : components) {
        const QString cls = QString::fromLatin1(o->metaObject()->className());
        QString line;
        // Asked before the window test, so an object that describes itself is listed under its own
        // kind even if it is also a window.
        if (const auto* listed = dynamic_cast<const ITavrListedComponent*>(o)) {
            const QString text = listed->ListedText();
            switch (listed->ListedKind()) {
            case ITavrListedComponent::TListedKind::Table:
                // The continue applies to the loop, not to the switch: a table with this tag gets
                // no line at all.
                if (ComponentTag(o) == 999)
                    continue;
                line = QStringLiteral("Active component[Table ") + cls + QLatin1Char('=') + text + QLatin1Char(']');
                break;
            case ITavrListedComponent::TListedKind::StoredProc:
                line =
                    QStringLiteral("Active component[StoredProc ") + cls + QLatin1Char('=') + text + QLatin1Char(']');
                break;
            case ITavrListedComponent::TListedKind::Module:
                line = QStringLiteral("Active component[Module ") + cls + QLatin1Char('=') + o->objectName() +
                       QStringLiteral("] + UseCount=") + text;
                break;
            }
        } else if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) {
            // The trace window itself and the main form are left out.
            if (o == this || dynamic_cast<ITavrMainForm*>(o))
                continue;
            line = QStringLiteral("Active component[Form ") + cls + QLatin1Char('=') +
                   static_cast<QWidget*>(o)->windowTitle() + QLatin1Char(']');
        } else if (qobject_cast<const TmlCatalogue*>(o) || qobject_cast<const TmlText*>(o) ||
                   qobject_cast<QAction*>(o)) {
            // The message catalogues and their texts.
            continue;
        } else {
            line = QStringLiteral("Active component[") + cls + QLatin1Char('=') + o->objectName() + QLatin1Char(']');
        }
        // Each line goes in at the very top, so the list appears above the older text and in
        // reverse order.
        top.movePosition(QTextCursor::Start);
        top.insertText(line + QLatin1Char('\n'));
    }
}

// Hiding affects the display alone: AddLine keeps appending to the hidden memo.
void TMsgHolder::ToggleMainMemo() { MsgMemo->setVisible(!MsgMemo->isVisible()); }

void TMsgHolder::KMemoDblClick()
{
    // Taken anew at each double click, so the handler installed at that moment is the one called.
    FOnDblClickKMemo = CoreState.KMemoDblClickHandler;
    const QString text = KMemo->toPlainText();
    if (!FOnDblClickKMemo || text.isEmpty())
        return;
    qsizetype pos = KMemo->textCursor().position();
    // Behind the last character the caret's position equals the text length, one past the last
    // valid index.
    if (pos >= text.size())
        pos = text.size() - 1;
    // Looks back for "<" and on for ">". In "<AB12>", a line break and "<CD>", a caret at 9 finds
    // the brackets at 7 and 10 and passes on "CD".
    const qsizetype open = text.lastIndexOf(QLatin1Char('<'), pos);
    if (open < 0)
        return;
    const qsizetype close = text.indexOf(QLatin1Char('>'), open + 1);
    // An entry without its closing bracket, or with the brackets more than 255 apart, is ignored.
    if (close < 0 || close - open > 255)
        return;
    FOnDblClickKMemo(text.mid(open + 1, close - open - 1));
}

void TMsgHolder::CopyAll(QPlainTextEdit* Memo)
{
    // The selection stays and shows the user what was copied; the clipboard gets the full text in
    // its place.
    Memo->selectAll();
    QApplication::clipboard()->setText(Memo->toPlainText());
}

void TMsgHolder::keyPressEvent(QKeyEvent* event)
{
    // Tested before plain F4 and swallowed, so that Alt+F4 does not start a search.
    if (event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier))
        return;
    if (event->key() == Qt::Key_F4) {
        Find();
        return;
    }
    if (event->key() == Qt::Key_F5) {
        FindNext();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TMsgHolder::closeEvent(QCloseEvent* event)
{
    // The saving is done once, even if a further close event arrives before the window is
    // destroyed.
    if (!FClosed) {
        FClosed = true;
        // Cleared before anything is saved, so trace calls made meanwhile find no window instead
        // of one that is closing.
        if (Holder == this)
            Holder = nullptr;
        FOnDblClickKMemo = nullptr;
        HolderInUse = false;
        // This shared pointer would otherwise outlive the memo it points to; one that has been set
        // to another memo is left alone.
        if (WizOutputMemo == MsgMemo)
            WizOutputMemo = nullptr;
        // The options and geometry are copied before SaveMemos, which may stop at a message
        // dialog.
        GetPermanentOptions();
        SaveMemos();
        WriteLayout();
    }
    event->accept();
}

void TMsgHolder::ReadLayout()
{
    TTavrPersistenceConfig::SetPersistencePath(ConfigFolderPrefix + SaveName);
    ITavrReader* reader = TTavrPersistenceConfig::GetReader();
    // A missing or damaged value gives -1: the size stays as it is.
    auto read = [&](const char* prop) {
        QString value;
        reader->ReadProperty(KeySaveName, QString::fromLatin1(prop), value);
        bool ok = false;
        const int stored = value.trimmed().toInt(&ok);
        // Text that is no number and a negative number both end as -1, so "abc" and "-5" change
        // nothing.
        return ok && stored >= 0 ? stored : -1;
    };
    const int w = read("MsgHolder_Width"), h = read("MsgHolder_Height");
    const int panel4 = read("Panel4_Width"), panel3 = read("Panel3_Height");
    TTavrPersistenceConfig::ReleaseReader();
    resize(w >= 0 ? w : width(), h >= 0 ? h : height());
    // Only noted here: before the window is shown the splitters cannot use the sizes, so showEvent
    // applies them.
    FPanel4Width = panel4;
    FPanel3Height = panel3;
    if (isVisible())
        ApplyPanelSizes();
}

// The splitters know their room only once the window is laid out.
void TMsgHolder::ApplyPanelSizes()
{
    const QList<int> memos = Splitter1->sizes();
    // The total is kept and the other side takes the change: sizes of 531 and 167 with a stored
    // 200 become 498 and 200. When the stored size exceeds the total, the other side gets 0.
    if (FPanel4Width >= 0 && memos.size() == 2)
        Splitter1->setSizes({qMax(0, memos[0] + memos[1] - FPanel4Width), FPanel4Width});
    const QList<int> side = SplitterPreview->sizes();
    if (FPanel3Height >= 0 && side.size() == 2)
        SplitterPreview->setSizes({qMax(0, side[0] + side[1] - FPanel3Height), FPanel3Height});
    // Used up, so that a later show event does not undo what the user has since set with the
    // splitters.
    FPanel4Width = FPanel3Height = -1;
}

void TMsgHolder::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (HideTechDetails) {
        // Unticking fires toggled and so turns HolderSQL off too; hiding the box alone would leave
        // SQL tracing on.
        SQL->setChecked(false);
        SQL->hide();
    }
    ApplyPanelSizes();
}

void TMsgHolder::WriteLayout()
{
    // The layout is a convenience: a store that cannot be written must not
    // stop the window from closing.
    try {
        TTavrPersistenceConfig::SetPersistencePath(ConfigFolderPrefix + SaveName);
        ITavrWriter* writer = TTavrPersistenceConfig::GetWriter();
        writer->WriteProperty(KeySaveName, QStringLiteral("MsgHolder_Height"), QString::number(height()));
        writer->WriteProperty(KeySaveName, QStringLiteral("MsgHolder_Width"), QString::number(width()));
        writer->WriteProperty(KeySaveName, QStringLiteral("Panel4_Width"), QString::number(Panel4->width()));
        writer->WriteProperty(KeySaveName, QStringLiteral("Panel3_Height"), QString::number(Panel3->height()));
        writer->Flush();
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("Trace window layout"));
    }
    // Stands behind the try block so that the writer is released after a failed write as well.
    TTavrPersistenceConfig::ReleaseWriter();
}

void TMsgHolder::SaveMemos()
{
    // Emptied first: ReloadMsgHolder takes an empty name to mean that there is nothing to load
    // back.
    AutoSaveFileName.clear();
    if (!AutoSalvare->isChecked() || MsgMemo->toPlainText().isEmpty())
        return;
    const QString folder = ExeFile(QStringLiteral("Mesaje"));
    // mkpath also succeeds when the folder is already there, so the message appears just when it
    // cannot be made.
    if (!QDir().mkpath(folder)) {
        QString shown = folder;
        shown.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        TavrMessageDlg(FormatText(MLCtrl32()->Text(QStringLiteral("mlNuPotCreaDirectorulS")), {shown}), QString(),
                       mtInformation, 2, {mbOK}, mbOK, 0);
        return;
    }
    // Named after the opening time in the caption, not the time of closing.
    const QString file = folder + QLatin1Char('/') + AutoSaveName(PDateCaption->text());
    SaveLines(file, MsgMemo->toPlainText());
    // The suffix letter follows the extension, as in "M14_05_09.txtK"; ReloadMsgHolder builds the
    // names the same way.
    if (!KMemo->toPlainText().isEmpty())
        SaveLines(file + QLatin1Char('K'), KMemo->toPlainText());
    if (!PMemo->toPlainText().isEmpty())
        SaveLines(file + QLatin1Char('P'), PMemo->toPlainText());
    // Set last, so a switched-off option, an empty main memo or a missing folder leaves the name
    // empty.
    AutoSaveFileName = file;
}

// ---------------------------------------------------------------------------

void ShowMsgHolder(TOnDblClickKMemo Handler)
{
    if (HolderActive)
        return;
    // Noted before the new window appears, so that the user's form can be made active again at the
    // end.
    QWidget* previous = ActiveForm();
    if (Holder) // shown before, then switched off without closing
        Holder->close();
    Holder = new TMsgHolder();
    // Must follow the close above, because closing an old window sets this to false.
    HolderActive = true;
    Holder->SaveName = QStringLiteral("stiva");
    Holder->KeySaveName = QStringLiteral("Form@") + Holder->SaveName;
    Holder->FOnDblClickKMemo = Handler;
    Holder->SkipHolder = RecorderOn;

    Holder->SetPermanentOptions();
    HolderInUse = true;
    // Serves both as the caption and, on closing, as the source of the file name.
    Holder->PDateCaption->setText(DateTimeToStr(CoreState.HolderClock()));
    Holder->SetAlpha(HolderAlpha);

    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
    const QRect desktop = screen ? screen->virtualGeometry() : area;
    if (TestMode) {
        HolderWidth = 600;
        HolderHeight = 180;
        HolderTop = 825;
        HolderLeft = 55;
    }
    // A negative value stands for no position yet: the window then goes to the bottom edge,
    // centred. With a screen of 1920 x 1080 and a window of 698 x 484, that is top 596 and left
    // 611.
    if (HolderTop < 0)
        HolderTop = area.height() - HolderHeight;
    if (HolderLeft < 0)
        HolderLeft = (area.width() - HolderWidth) / 2;
    int top = HolderTop, left = HolderLeft, width = HolderWidth, height = HolderHeight;
    if (!TestMode) {
        // Without a handler at least 50 pixels stay on the screen: at a height of 1080 the top is
        // at most 1030. The local copies are changed, not the remembered values.
        if (!Handler) {
            if (top > area.height() - 50)
                top = area.height() - 50;
            if (left > desktop.width() - 50 || left < 0)
                left = desktop.width() - 50;
        }
    }
    Holder->setGeometry(left, top, width, height);
    if (!TestMode) {
        // Comes after setGeometry because a stored size wins over the remembered one; the position
        // is not changed. Test mode skips this and keeps its fixed geometry.
        Holder->ReadLayout();
        // A lower limit for tiny stored sizes, so the window can still be seen and gripped.
        Holder->resize(qMax(Holder->width(), 300), qMax(Holder->height(), 100));
    }
    WizOutputMemo = Holder->MsgMemo;
    Holder->show();
    if (auto* main = dynamic_cast<ITavrMainForm*>(MainForm()))
        main->TraceFirmaLuna();
    // Showing the trace window may take the focus from the form in use; it is given back if that
    // form can still accept it.
    if (previous && previous != Holder && previous->isVisible() && previous->isEnabled())
        previous->activateWindow();
}

void ReloadMsgHolder()
{
    if (!HolderActive || !Holder)
        return;
    // ShowMsgHolder returns at once while this is set.
    HolderActive = false;
    // Read before the close, which clears the handler in the old window.
    const TOnDblClickKMemo handler = Holder->FOnDblClickKMemo;
    // Closing writes the memos to files and sets AutoSaveFileName, from which the new window is
    // filled below.
    Holder->close();
    ShowMsgHolder(handler);
    // Nothing was saved, because the option was off, the main memo was empty or the folder failed:
    // the new window then starts without the old text.
    if (AutoSaveFileName.isEmpty() || !Holder)
        return;
    Holder->setGeometry(HolderLeft, HolderTop, HolderWidth, HolderHeight);
    if (LoadLines(AutoSaveFileName, Holder->MsgMemo))
        Holder->MsgMemo->moveCursor(QTextCursor::End);
    // The results are not needed: a side memo that was empty has no file, and its new memo just
    // stays empty.
    LoadLines(AutoSaveFileName + QLatin1Char('K'), Holder->KMemo);
    LoadLines(AutoSaveFileName + QLatin1Char('P'), Holder->PMemo);
    Holder->raise();
}
