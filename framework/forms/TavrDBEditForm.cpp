/*
 * Carries an edit form from its first show to its close: it is named, its stored state is read, it
 * is placed on the screen, designed and themed, and on closing the state is written back.
 * ReadState and WriteState open the store and call ReadObj or WriteObj, which set CurrentReader or
 * CurrentWriter for the Load and Save helpers used by the master and child steps. SaveName and
 * KeySaveName must be set before that, which DoShow does. Values from a failed write go to
 * FormsState.UnsavedFormStates, where later loads look first.
 */
#include "framework/forms/TavrDBEditForm.h"

#include "framework/core/ControlRoles.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/ScreenForms.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrPersistent.h"
#include "framework/core/TavrRecorder.h"
#include "framework/data/TavrAccelObj.h"
#include "framework/data/TavrDBEventPS.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrDBSearchBaseForm.h"
#include "framework/forms/TavrDesignApply.h"
#include "framework/forms/TavrFormColors.h"
#include "framework/forms/TavrFormDesign.h"
#include "framework/forms/TavrFormsReport.h"
#include "framework/forms/TavrWindows.h"
#include "framework/look/Panel.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrNetscapeToolbar.h"
#include "framework/look/TavrThemeApply.h"
#include "framework/look/TavrTitle.h"
#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/Fonts.h"
#include "platform/Trace.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {
// Default for a Top or Left that is not stored; ReadMasterObj tests for it when it sets
// FixedPosition.
constexpr int kNoPosition = -1000;

// The run-time designer is open: the forms it shows keep no state of theirs.
bool DesignerOpen()
{
    const auto& running = LookState.Designer.Running;
    return running && running();
}

// x rounded to the nearest integer, ties to even.
int RoundEven(double x) { return int(std::nearbyint(x)); }

QRect ScreenRect()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}
} // namespace

TTavrDBEditForm::TTavrDBEditForm(QWidget* AOwner) : TTavrTitleForm(AOwner)
{
    IsColorForm = true;
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    if (TitleBar()) {
        if (TitleBar()->IconStyle() == TTavrTitleBar::isMain)
            TitleBar()->setFixedHeight(46);
        TitleBar()->EditForm = this;
    }
    MakeWizBanner();
    MakeMainSource();
    FEventProxy = new TNotPersistentEventProxy(this);
    FEventProxy->setObjectName(QStringLiteral("TMP_EventProxy"));
}

void TTavrDBEditForm::MakeMainSource()
{
    TDataSource* source = FormsState.MakeMainSource ? FormsState.MakeMainSource(this) : nullptr;
    if (!source) {
        // Without the search layer's data source the events come from the
        // platform's (the whole-record report needs the search layer).
        source = new TDataSource(this);
        // The three handlers look up the form's own event at the moment it fires, so one assigned
        // after construction is still called.
        source->OnStateChange = [this](QObject* Sender) {
            if (OnStateChange)
                OnStateChange(Sender);
        };
        source->OnDataChange = [this](QObject* Sender, TField* Field) {
            if (OnDataChange)
                OnDataChange(Sender, Field);
        };
        source->OnUpdateData = [this](QObject* Sender) {
            if (OnUpdateData)
                OnUpdateData(Sender);
        };
    }
    source->setObjectName(QStringLiteral("BaseDS"));
    source->SetAutoEdit(false);
    MainSource = source;
}

TTavrDBEditForm::~TTavrDBEditForm()
{
    SaveRecordedSteps();
    // Another form may have become the current one meanwhile, so the pointer is cleared only when
    // it still names this form.
    if (FormsState.CurrentEditForm == this)
        FormsState.CurrentEditForm = nullptr;
}

// "Client_2" gives "Client". With a leading underscore the first part is empty and the rest is
// kept whole, so "_A_1" gives "A_1".
QString TTavrDBEditForm::EditSelfName(const QString& Name)
{
    const QString head = Name.section(QLatin1Char('_'), 0, 0);
    if (!head.isEmpty())
        return head;
    return Name.startsWith(QLatin1Char('_')) ? Name.mid(1) : Name;
}

QRect TTavrDBEditForm::MainArea()
{
    QWidget* main = MainForm();
    return main ? main->geometry() : ScreenRect();
}

QString TTavrDBEditForm::StoreFile() const { return ConfigFolderPrefix + SaveName; }

// --- persisted values ------------------------------------------------------------------

void TTavrDBEditForm::SaveString(const QString& Name, const QString& Value)
{
    if (!CurrentWriter)
        return;
    CurrentWriter->WriteProperty(KeySaveName, Name, Value);
    // Remembered next to the write, so that WriteObj can keep the values if the store fails later,
    // for instance at Flush.
    FWritten.insert(Name, Value);
}

void TTavrDBEditForm::SaveInteger(const QString& Name, int Value, int DefValue)
{
    // A DefValue of -1 forces the write: width 800 with -1 is stored, while a colour equal to its
    // default is left out.
    if (Value != DefValue || DefValue == -1)
        SaveString(Name, QString::number(Value));
}

void TTavrDBEditForm::SaveBoolean(const QString& Name, bool Value)
{
    SaveString(Name, Value ? QStringLiteral("-1") : QStringLiteral("0"));
}

void TTavrDBEditForm::SaveDate(const QString& Name, const QDate& Value) { SaveString(Name, DateToStr(Value)); }

QString TTavrDBEditForm::Stored(const QString& Name) const
{
    // Values this run could not write come first: they are the newer.
    const auto file = FormsState.UnsavedFormStates.constFind(StoreFile());
    if (file != FormsState.UnsavedFormStates.constEnd()) {
        const auto key = file->constFind(KeySaveName);
        // Tests for the key and not for an empty text, so a value kept as empty still hides the
        // one in the file.
        if (key != file->constEnd() && key->contains(Name))
            return key->value(Name);
    }
    QString value;
    if (CurrentReader)
        CurrentReader->ReadProperty(KeySaveName, Name, value);
    return value;
}

QString TTavrDBEditForm::LoadString(const QString& Name, const QString& DefVal)
{
    const QString v = Stored(Name);
    // A stored empty text and a missing value look the same here: both give DefVal.
    return v.isEmpty() ? DefVal : v;
}

int TTavrDBEditForm::LoadInteger(const QString& Name, int DefVal)
{
    const QString v = Stored(Name).trimmed();
    if (v.isEmpty())
        return DefVal;
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(v));
    // Counts only values that were found and converted; a default returned above does not count.
    ++LoadedCount;
    return n;
}

bool TTavrDBEditForm::LoadBoolean(const QString& Name, bool DefVal)
{
    // The default goes through the same text as SaveBoolean writes. Any non-zero number reads as
    // true, and a text such as "true" raises EConvertError.
    const QString v = LoadString(Name, DefVal ? QStringLiteral("-1") : QStringLiteral("0")).trimmed();
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(v));
    return n != 0;
}

QDate TTavrDBEditForm::LoadDate(const QString& Name, const QDate& DefVal)
{
    // The default also travels through text, so one that TryStrToDate cannot read back raises
    // EConvertError instead of being returned.
    const QString v = LoadString(Name, DateToStr(DefVal));
    QDate d;
    if (!TryStrToDate(v, d))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(v));
    return d;
}

void TTavrDBEditForm::ReadObj(ITavrReader* Reader)
{
    // An empty SaveName gives no key to read under, so such a form keeps its built state.
    if (TestMode || DesignerOpen() || SaveName.isEmpty())
        return;
    CurrentReader = Reader;
    try {
        ReadMasterObj();
        ReadChild();
    } catch (const Exception&) {
        // A value that does not convert stops the reading; what was applied stays.
        TraceIgnoredError(QStringLiteral("Form state of ") + SaveName);
    }
    CurrentReader = nullptr;
}

void TTavrDBEditForm::WriteObj(ITavrWriter* Writer)
{
    if (TestMode || DesignerOpen() || SaveName.isEmpty())
        return;
    CurrentWriter = Writer;
    FWritten.clear();
    const QString file = StoreFile();
    try {
        WriteMasterObj();
        WriteChild();
        Writer->Flush();
        // Older kept values are dropped only after Flush has succeeded; doing it earlier would
        // lose them when the write fails. The index operator creates an entry for a file that had
        // none, which the next step removes again.
        FormsState.UnsavedFormStates[file].remove(KeySaveName);
        if (FormsState.UnsavedFormStates[file].isEmpty())
            FormsState.UnsavedFormStates.remove(file);
    } catch (const Exception& e) {
        // Kept for the rest of the run; the user hears of the file once.
        TUnsavedRows& rows = FormsState.UnsavedFormStates[file];
        // Merged into the rows kept before, so a value from an earlier failed write that was not
        // written this time stays.
        for (auto it = FWritten.constBegin(); it != FWritten.constEnd(); ++it)
            rows[KeySaveName].insert(it.key(), it.value());
        ReportFileOnce(file, QStringLiteral("Nu pot salva dimensiunile si culoarea ferestrei in fisierul# %1#%2")
                                 .arg(file, e.Message()));
    }
    CurrentWriter = nullptr;
}

void TTavrDBEditForm::ReadMasterObj()
{
    BufMaxWidth = width();
    BufMaxHeight = height();
    BufTop = y();
    BufLeft = x();
    if (minimumWidth() <= 30 && minimumHeight() <= 10)
        setMinimumSize(400, 200);
    if (TestMode || Tag == 991)
        return;
    // Taken before any stored colour is applied, because WriteMasterObj compares with it: taken
    // later, it would equal the stored colour, and that colour would not be written again at
    // close.
    SetOldFrmColor(Color());
    SavedWidth = LoadInteger(QStringLiteral("Width"), width());
    SavedHeight = LoadInteger(QStringLiteral("Height"), height());
    int left = x(), top = y();
    if (DynamicWidth) {
        resize(SavedWidth, SavedHeight);
        // While the recorder is on, the stored position is neither read here nor overwritten in
        // WriteMasterObj.
        if (RecorderOn) {
            top = 200;
            left = 0;
        } else {
            top = LoadInteger(QStringLiteral("Top"), kNoPosition);
            left = LoadInteger(QStringLiteral("Left"), kNoPosition);
        }
        const QRect main = MainArea();
        const int screenW = ScreenRect().width();
        // Brings a left edge outside the main form over to its screen. With a 1920 pixel screen
        // and the main form at 0, a left of 2000 becomes 80; with the main form at 1920, a left of
        // 100 becomes 2020.
        if (left < main.left() || left >= main.left() + main.width()) {
            if (main.left() < 0)
                left += main.left();
            else if (left < 0)
                left += screenW;
            else if (main.left() < screenW)
                left -= screenW;
            else
                left += screenW;
        }
        move(left, top);
    }
    if (SComp) {
        // A damaged value keeps the strip as it is and the reading goes on.
        TTavrNetscapeToolbar* panel = SComp->CalcPanel();
        try {
            panel->SetHidden(LoadBoolean(QStringLiteral("SComp_Hidden"), panel->Hidden()));
        } catch (const EConvertError&) {
            TraceIgnoredError(QStringLiteral("SComp_Hidden of ") + SaveName);
        }
    }
    // A missing Left may have been shifted above, from -1000 to 920 on a 1920 pixel screen, but
    // Top is never shifted and still shows that no position was stored. Without DynamicWidth the
    // form's present position normally counts as fixed.
    FixedPosition = top != kNoPosition && left != kNoPosition;
    SetColor(LoadInteger(QStringLiteral("Color"), Color()));
    // The colour kept for the form's class wins over the one stored for this form. Where the class
    // has none yet, a stored colour that differs from the built one becomes the class's colour.
    const TColor user = ReadFormClassColor(metaObject());
    if (user != kNoFormColor)
        SetColor(user);
    else if (Color() != OldFrmColor())
        WriteFormClassColor(metaObject(), Color());
    if (x() < 0)
        move(MainArea().left(), y());
}

void TTavrDBEditForm::WriteMasterObj()
{
    if (TestMode)
        return;
    if (BorderStyle() == bsSizeable) {
        SaveInteger(QStringLiteral("Width"), width(), -1);
        SaveInteger(QStringLiteral("Height"), height(), -1);
        // A sizeable form shown without waiting for it keeps only its size: a
        // colour picked on its title bar lives on as its class's colour.
        if (!Modal())
            return;
        if (!RecorderOn) {
            SaveInteger(QStringLiteral("Top"), y(), -1);
            SaveInteger(QStringLiteral("Left"), x(), -1);
        }
    }
    // Reached by forms that are not sizeable and by modal ones; the colour is written only when it
    // differs from the built one.
    SaveInteger(QStringLiteral("Color"), ThemeFormBaseColor(this), OldFrmColor());
    if (SComp)
        SaveBoolean(QStringLiteral("SComp_Hidden"), SComp->CalcPanel()->Hidden());
}

void TTavrDBEditForm::MakeCalculator()
{
    const bool wanted = DynamicWidth && BorderStyle() == bsSizeable && !(windowFlags() & Qt::WindowStaysOnTopHint) &&
                        Tag != 990 && Tag != 991 && Tag >= 0;
    // Made at most once, and not at all when no maker is installed.
    if (SComp || !wanted || !FormsState.CalculatorMaker)
        return;
    SComp = FormsState.CalculatorMaker(this);
    if (!SComp)
        return;
    // Under the title bar, collapsed to its strip until the user opens it.
    TTavrNetscapeToolbar* panel = SComp->CalcPanel();
    panel->setParent(this);
    panel->move(panel->x(), ClientRect().top());
    SetControlAlign(panel, alTop);
    panel->SetHidden(true);
    panel->show();
    Realign();
}

void TTavrDBEditForm::ReadState()
{
    try {
        TTavrPersistenceConfig::SetPersistencePath(StoreFile());
        ReadObj(TTavrPersistenceConfig::GetReader());
    } catch (const Exception&) {
        TraceIgnoredError(QStringLiteral("Form state of ") + SaveName);
    }
    // Reached after a failure too, since the errors caught above do not leave the method; the
    // reader obtained for this path is given back either way.
    TTavrPersistenceConfig::ReleaseReader();
}

void TTavrDBEditForm::WriteState()
{
    try {
        TTavrPersistenceConfig::SetPersistencePath(StoreFile());
        WriteObj(TTavrPersistenceConfig::GetWriter());
    } catch (const Exception&) {
        TraceIgnoredError(QStringLiteral("Form state of ") + SaveName);
    }
    TTavrPersistenceConfig::ReleaseWriter();
}

// --- design -----------------------------------------------------------------------------

QStringList TTavrDBEditForm::getDesignFileList() const
{
    QStringList files = {SaveName, CompanyDesignFile(SaveName), GeneralDesignFile(SaveName)};
    const QList<QObject*> components = Components();
    // Grid files come after the three form files, in the reverse order of the components.
    for (auto it = components.crbegin(); it != components.crend(); ++it)
        if (FormsState.Grids.SaveName && dynamic_cast<const ITavrTranslatableGrid*>(*it))
            files.append(FormsState.Grids.SaveName(qobject_cast<const QWidget*>(*it)));
    return files;
}

void TTavrDBEditForm::LoadDesign() { LoadFormDesign(*this); }

void TTavrDBEditForm::ExecDesign() { ApplyFormDesign(*this); }

// --- showing, closing, activating ------------------------------------------------------

void TTavrDBEditForm::DoShow()
{
    // Everything below belongs to the first show; repeating it would read the stored state over
    // the user's changes.
    if (HasBeenShown)
        return;
    SelfName = EditSelfName(objectName());
    if (SaveName.isEmpty()) {
        // Tags 500 to 506 share one stored state: with SelfName "Doc", Tag 503 gives "Doc_0" and
        // Tag 12 gives "Doc_12".
        const QString code = Tag >= 500 && Tag <= 506 ? QStringLiteral("0") : QString::number(Tag);
        SaveName = SelfName + QLatin1Char('_') + code;
    }
    KeySaveName = QStringLiteral("Form@") + SaveName;
    // Before ReadState, because ReadMasterObj restores the strip's hidden flag only when SComp
    // already exists.
    MakeCalculator();
    ReadState();
    const QRect main = MainArea();
    // Centred across the main form, 120 pixels down at 96 dpi and 150 at 120 dpi.
    if (!FixedPosition)
        move((main.left() + main.width() - width()) / 2, RoundEven(logicalDpiY() * 120 / 96.0));
    const QRect screen = ScreenRect();
    // Pulls the bottom edge back onto the screen: at height 1080, a form 900 high at y 300 moves
    // to 180. One taller than the screen starts at 0.
    if (y() + height() > screen.height())
        move(x(), std::max(screen.height() - height(), 0));
    if (MainForm() && x() + width() > main.left() + main.width())
        move(std::max(main.left() + main.width() - width(), 0), y());
    FormsState.CurrentEditForm = this;
    if (TestMode)
        TransparentColorValue = 999;
    TTavrTitleForm::DoShow();
    if (LabelInfo())
        LabelInfo()->setText(QStringLiteral("[") + QString::number(Tag) + QStringLiteral("] ") + LabelInfo()->text());
    if (!CurrentSQLConnection)
        SkipDesign = true;
    if (!SkipDesign) {
        LoadDesign();
        SkipDesign = true;
    }
    // After LoadDesign, so that controls added by the design are present when the theme is
    // applied.
    ThemeApplyTo(this, false);
    update();
    if (TestMode && GenerateMode && WizOutputMemo && !HasNavigatorToolbar())
        VomitaControale();
    if (TestMode)
        SetCaption(Caption() + QStringLiteral("**ReadyToGo"));
    HasBeenShown = true;
}

bool TTavrDBEditForm::HasNavigatorToolbar() const
{
    const QList<QObject*> owned = Components();
    return std::any_of(owned.begin(), owned.end(),
                       [](const QObject* c) { return dynamic_cast<const ITavrRecordNavigator*>(c); });
}

QWidget* TTavrDBEditForm::NavigatorButton(const char* Name) const
{
    // The first navigator found decides: if it lacks the button the result is null, even when a
    // second one has it.
    for (QObject* c : Components())
        if (dynamic_cast<const ITavrRecordNavigator*>(c))
            return qobject_cast<QWidget*>(FindComponent(c, QString::fromLatin1(Name)));
    return nullptr;
}

bool TTavrDBEditForm::HasBtnAdd() const
{
    const QWidget* add = NavigatorButton("BAdd");
    return !add || add->isEnabled();
}

void TTavrDBEditForm::EnableBtnIesire()
{
    if (!FormsState.ShutdownMode)
        return;
    if (QWidget* exit = NavigatorButton("BClose"))
        exit->setEnabled(true);
}

void TTavrDBEditForm::DoHide()
{
    // A form that goes away leaves wizard mode, keeping what was recorded.
    SaveRecordedSteps();
    if (ZQ_PlayMODE)
        RestoreCaption();
    TTavrTitleForm::DoHide();
}

void TTavrDBEditForm::closeEvent(QCloseEvent* Event)
{
    if (!SkipDesignSaveOnClose) {
        // Grids leave their configuration mode before the state is written and the base class
        // handles the close.
        if (FormsState.Grids.StopConfig)
            for (const TRegisteredControl& grid : Griduri)
                if (grid.Control)
                    FormsState.Grids.StopConfig(grid.Control);
        WriteState();
    }
    // The flag covers a single close; the next one saves again unless it is set anew.
    SkipDesignSaveOnClose = false;
    TTavrTitleForm::closeEvent(Event);
    FormsState.FormJustClosed = true;
    // A refused close keeps its document slot, although the state has been written by then.
    if (Event->isAccepted() && MultiFormItem)
        PostDocumentRelease(this);
}

void TTavrDBEditForm::changeEvent(QEvent* Event)
{
    TTavrTitleForm::changeEvent(Event);
    // Qt sends this event on losing activation as well; the second test keeps only the gain.
    if (Event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    FormsState.CurrentEditForm = this;
    // The trace window shows the lines saved so far, once per form.
    if (InteractiveMode && Tag != -555 && Tag != -556 && !MsgHolderActivated && MsgHolder() &&
        MsgHolder()->isVisible()) {
        // Set before the reload, so an activation change during it does not start another.
        MsgHolderActivated = true;
        ReloadMsgHolder();
    }
    // A record of a search form: the search form's table follows its view
    // again; a document side by side becomes the current one.
    auto* search = qobject_cast<TTavrDBSearchBaseForm*>(SearchForm.data());
    // A modal record refreshes its search form's view, while a modeless one selects its own slot
    // unless SkipActivate is set.
    if (isModal() && FOriginalCurrentView && search)
        search->ReloadModule();
    else if (!SkipActivate && !isModal() && MultiFormItem && MultiFormItem->Owner)
        MultiFormItem->Owner->SelectItem(MultiFormItem, false);
}

// The first field of the main dataset is taken as the document's code, so its field order matters;
// 0 stands for no dataset, a closed one or one without fields.
qint64 TTavrDBEditForm::DocumentCode() const
{
    TDataSet* data = MainSource ? MainSource->DataSet() : nullptr;
    return data && data->Active() && data->Fields().Count() > 0 ? data->Fields()[0]->AsLargeInt() : 0;
}

void TTavrDBEditForm::SetTitleCaption(const QString& caption)
{
    if (TitleBar())
        TitleBar()->SetCaption(caption);
}

void TTavrDBEditForm::SetColor(TColor Value)
{
    // Compared before the base class stores the new colour, since afterwards the two would be
    // equal and OnColorChanged would never fire.
    const bool changed = Value != Color();
    TTavrTitleForm::SetColor(Value);
    if (changed && OnColorChanged)
        OnColorChanged(this);
}

void TTavrDBEditForm::TitleDoubleClick()
{
    if (!DynamicWidth)
        return;
    // The second double click returns to the bounds saved by the first one, which replaced those
    // noted in ReadMasterObj.
    if (FMaximized) {
        setGeometry(BufLeft, BufTop, BufMaxWidth, BufMaxHeight);
        FMaximized = false;
        return;
    }
    // Over a main window the form spans its work area: below the title and
    // menu strip, above the status bar.
    QRect area = ScreenRect();
    // A main window at y 0 and 1000 high gives a top of 45 and a height of 933. The width stays
    // that of the screen, and any other parent leaves the whole screen.
    if (const QWidget* main = qobject_cast<const TTavrMainWnd*>(parentWidget()))
        area = QRect(0, main->y() + 45, area.width(), main->height() - 45 - 22);
    BufMaxWidth = width();
    BufMaxHeight = height();
    BufTop = y();
    BufLeft = x();
    setGeometry(0, area.top(), area.width(), area.height());
    FMaximized = true;
}
