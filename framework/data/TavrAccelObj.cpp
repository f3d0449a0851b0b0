/*
 * Records a walk through the controls of a form as a list of steps, stores it in a file and plays
 * it back. Recording identifies the control, asks the user what the step should do and appends it
 * to AccelColl; saving rewrites Table from that list. MakeStruct has to succeed before Save,
 * because Save needs the table that MakeStruct or Load leaves behind. Loading finds the controls
 * again by name, and play hands the steps to AccelPanelExecuteHook, whose answer moves the
 * position forward or back.
 */
#include "framework/data/TavrAccelObj.h"
#include "framework/core/ControlRoles.h"
#include "framework/core/TavrIniFiles.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/data/TemplateTable.h"
#include "platform/FileSystem.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "platform/Trace.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
QString Ml(const char* key) { return MLCtrl32()->Text(QString::fromLatin1(key)); }

// A form's controls sit inside panels and layouts: the component of a name
// is any descendant of that name (names compare without regard to case).
QObject* FindDescendant(const QObject* owner, const QString& name)
{
    // Unnamed objects have an empty objectName, so an empty name would match the first of them.
    if (!owner || name.isEmpty())
        return nullptr;
    for (QObject* o : owner->findChildren<QObject*>())
        if (o->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return o;
    return nullptr;
}

// The caption of the label attached to a control (the label whose buddy it is).
QString AttachedLabel(const QObject* control)
{
    const auto* widget = qobject_cast<const QWidget*>(control);
    if (!widget)
        return QString();
    // The whole window is searched, since the label need not share the control's parent.
    for (const QLabel* label : widget->window()->findChildren<QLabel*>())
        if (label->buddy() == widget)
            return label->text();
    return QString();
}

QString ControlText(const QObject* control)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control))
        return memo->toPlainText();
    // Other controls are read through a property; one without it yields an empty string.
    return control->property("Text").toString();
}

// Without the template editor (a program without the grid layer) nothing
// is chosen: no recording starts and a recording is left as it was saved.
int RunTemplateEditor(bool before, QString& path, QString& name)
{
    return TemplateEditorHook ? TemplateEditorHook(before, path, name) : mrCancel;
}
} // namespace

// --- one step ---------------------------------------------------------------------------------

recType TRecordObj::InitForRec(QObject* aCtrl)
{
    CtrlType = recNone;
    if (!aCtrl)
        return CtrlType;
    // A radio button stands for its group: the parent becomes the step's control, so whichever
    // button is used, the step records the group's name.
    if (dynamic_cast<const ITavrRadioButton*>(aCtrl) && aCtrl->parent()) {
        Ctrl = aCtrl->parent();
        CtrlName = Ctrl->objectName();
        CtrlType = recRadio;
        return CtrlType;
    }
    Ctrl = aCtrl;
    CtrlName = aCtrl->objectName();
    // The declared kind is asked before the Qt button, edit and combo classes, so a framework
    // control derived from QPushButton can still record as recLookup. Check boxes, grids and tabs
    // have no Qt test here; without ITavrTemplateControl they stay recNone and ExecuteRec turns
    // them down.
    if (qobject_cast<QAction*>(aCtrl))
        CtrlType = recAction;
    else if (const auto* templ = dynamic_cast<const ITavrTemplateControl*>(aCtrl))
        CtrlType = templ->TemplateKind();
    else if (qobject_cast<QPushButton*>(aCtrl) || qobject_cast<QToolButton*>(aCtrl))
        CtrlType = recButton;
    else if (qobject_cast<QLineEdit*>(aCtrl))
        CtrlType = recEdit;
    else if (qobject_cast<QComboBox*>(aCtrl))
        CtrlType = recCombobox;
    return CtrlType;
}

int TRecordObj::ExecuteRec()
{
    // Ctrl is a QPointer, so it also reads null once the control has been destroyed.
    if (CtrlType == recNone || !Ctrl)
        return 0;
    AbortRec = false;
    // Cancel holds index 0, so the real choices count from 1, and the tests on n below depend on
    // the order in which the items are added.
    QStringList items{QStringLiteral("...cancel...")};
    switch (CtrlType) {
    case recButton:
        items << QStringLiteral("Click");
        if (!dynamic_cast<const ITavrRecordNavigator*>(Ctrl->parent()))
            items << QStringLiteral("Click; Urmeaza alegere");
        break;
    case recLookup:
        items << QStringLiteral("Alegere") << QStringLiteral("Cod implicit") << QStringLiteral("Cod implicit; Urmeaza alegere");
        break;
    case recGrid:
        items << QStringLiteral("Editare");
        break;
    case recTab:
        items << QStringLiteral("Pagina curenta");
        break;
    default:
        items << QStringLiteral("Editare") << QStringLiteral("Valoare implicita")
              << QStringLiteral("Valoare implicita; Urmeaza editare");
        break;
    }
    const int n = ChooseFromList(qobject_cast<QWidget*>(Ctrl.data()), Ml("mlAlegeActiunea"), items, 0);
    // A negative answer counts as cancel too; the 0 returned makes DoRec drop the step.
    if (n <= 0) {
        Value.clear();
        IsValueDefault = false;
        IsValueModify = false;
        AbortRec = true;
        return 0;
    }
    // Edits, check boxes, radio groups and combos: 1 the user edits, 2 a
    // default value, 3 a default value the user then edits.
    auto valueRules = [&](const QString& value) {
        // Choice 1 gives modify without default and an empty Value, 2 gives default alone, 3 gives
        // both; 2 and 3 keep the value passed in.
        IsValueModify = n != 2;
        IsValueDefault = n != 1;
        Value = n == 1 ? QString() : value;
    };
    QObject* c = Ctrl.data();
    const auto* templ = dynamic_cast<const ITavrTemplateControl*>(c);
    switch (CtrlType) {
    case recButton:
        sLabel = qobject_cast<QAbstractButton*>(c) ? qobject_cast<QAbstractButton*>(c)->text() : QString();
        // Choice 2 is the click after which the user still has to choose; IsValueModify alone
        // tells it from a plain click.
        IsValueModify = n == 2;
        break;
    case recLookup:
        // The lookup's caption, and its current code (64-bit, kept whole).
        sLabel = qobject_cast<QAbstractButton*>(c) ? qobject_cast<QAbstractButton*>(c)->text() : QString();
        // The flags follow the same pattern as valueRules: choice 1 keeps no code, 2 and 3 store
        // the present one.
        IsValueModify = n != 2;
        IsValueDefault = n != 1;
        Value = n == 1 || !templ ? QString() : templ->TemplateValue();
        break;
    case recGrid:
        sLabel = c->objectName();
        break;
    case recEdit:
        if (templ)
            sLabel = AttachedLabel(c);
        valueRules(templ ? templ->TemplateValue() : ControlText(c));
        break;
    case recCheckbox:
        sLabel = qobject_cast<QAbstractButton*>(c) ? qobject_cast<QAbstractButton*>(c)->text() : QString();
        valueRules(templ ? templ->TemplateValue() : QString());
        break;
    case recRadio: {
        const auto* group = qobject_cast<QGroupBox*>(c);
        sLabel = group ? group->title() : c->property("Caption").toString();
        valueRules(templ ? templ->TemplateValue() : QString::number(c->property("ItemIndex").toInt()));
        break;
    }
    case recCombobox:
        if (templ)
            sLabel = AttachedLabel(c);
        // For a plain combo box the index is stored as text: the third entry becomes "2", and "-1"
        // means that none is selected.
        valueRules(templ ? templ->TemplateValue() : QString::number(qobject_cast<QComboBox*>(c)->currentIndex()));
        break;
    case recTab:
        sLabel = c->objectName();
        if (n == 1 && templ)
            Value = templ->TemplateValue();
        break;
    default:
        break;
    }
    // A tooltip or Hint replaces the caption found above, except for a lookup, which keeps its own
    // text.
    if (CtrlType != recLookup) {
        const auto* widget = qobject_cast<QWidget*>(c);
        const QString hint = widget ? widget->toolTip() : c->property("Hint").toString();
        if (!hint.isEmpty())
            sLabel = hint;
    }
    // The value 5 holds for this one message and the former one is put back after it, so other
    // dialogs keep their setting.
    const int saved = AutoCloseSec;
    AutoCloseSec = 5;
    TavrMessageDlg(Ml("mlInregistrat"), QString(), mtInformation, 0, {mbOK}, mbOK, 0);
    AutoCloseSec = saved;
    return int(CtrlType);
}

recType TRecordObj::InitForPlay(QWidget* owner, const QString& aCtrlName, const QString& aLabel, const QString& aValue,
                                recType aCtrlType, bool xIsValueDefault, bool xIsValueModify)
{
    CtrlName = aCtrlName;
    Ctrl = FindDescendant(owner, aCtrlName);
    // A control missing from the form turns the step into recNone, which PlayRec passes over.
    if (!Ctrl) {
        CtrlType = recNone;
        return CtrlType;
    }
    sLabel = aLabel;
    Value = aValue;
    IsValueDefault = xIsValueDefault;
    IsValueModify = xIsValueModify;
    CtrlType = aCtrlType;
    return CtrlType;
}

int TRecordObj::PlayRec()
{
    // Without the panel the answer is 1 as well, so Execute runs on to the end of the list instead
    // of stopping at a step.
    if (CtrlType == recNone || !AccelPanelExecuteHook)
        return 1;
    return AccelPanelExecuteHook(this);
}

// --- the template of a form -------------------------------------------------------------------

QString TAccellObj::TemplateFolder(const QWidget* form)
{
    // Only A to Z in either case survive: a form frmDoc titled "Note 12 (new)" gives
    // Accel/frmDoc_Notenew/. Digits are dropped, so titles that differ only in a number share one
    // folder.
    QString letters;
    for (QChar c : form->windowTitle())
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            letters += c;
    // The closing slash matters, because file names are appended to TablePath by plain
    // concatenation.
    return QDir(ExeFolder()).filePath(QStringLiteral("Accel/") + form->objectName() + QLatin1Char('_') + letters) +
           QLatin1Char('/');
}

TAccellObj::TAccellObj(QWidget* aOwner) : Form(aOwner)
{
    TablePath = TemplateFolder(aOwner);
    TableName = ReadIniString(QStringLiteral("TEMPLATE"), QStringLiteral("NAME"), QStringLiteral("Default"),
                              TablePath + QStringLiteral("Wizzard.ini"));
    if (DlgUserName.isEmpty())
        DlgUserName = QStringLiteral("USER");
}

TAccellObj::~TAccellObj() { EmptyColl(); }

void TAccellObj::EmptyColl()
{
    // The list owns its steps. RecObj points at one of them, so it must be cleared together with
    // them.
    qDeleteAll(AccelColl);
    AccelColl.clear();
    RecObj = nullptr;
}

void TAccellObj::DoRec(QObject* aCtrl)
{
    auto step = std::make_unique<TRecordObj>();
    step->InitForRec(aCtrl);
    // Ownership passes to AccelColl only for a completed step; a cancelled one is freed with the
    // unique_ptr.
    if (step->ExecuteRec() > 0)
        AccelColl.append(step.release());
}

bool TAccellObj::MakeStruct()
{
    // The editor receives both strings by reference, so Load below uses the folder and name it
    // leaves in them.
    if (RunTemplateEditor(true, TablePath, TableName) != mrOk)
        return false;
    if (Load())
        return true;
    // No readable file means a new recording: an empty template table, and no steps left from an
    // earlier template.
    Table = std::make_unique<TMemTable>();
    CreateTemplateTable(*Table);
    EmptyColl();
    return true;
}

bool TAccellObj::Load()
{
    // The old table goes first, so a failed load leaves Table null until MakeStruct creates one.
    Table.reset();
    const QString file = TablePath + TableName + QStringLiteral(".FDS");
    if (!QFile::exists(file))
        return false;
    auto table = std::make_unique<TMemTable>();
    // Steps are dropped only once the file is known to exist; a missing file leaves them in place
    // for the caller to clear.
    EmptyColl();
    try {
        LoadTemplateTable(*table, file);
    } catch (const std::exception&) {
        // A template that cannot be read is as good as none.
        TraceIgnoredError(QStringLiteral("Field template ") + file);
        return false;
    }
    for (table->First(); !table->Eof(); table->Next()) {
        auto field = [&](const char* name) { return table->FieldByName(QString::fromLatin1(name)); };
        // A stored kind outside 0 (recNone) to 9 (recTab) becomes recNone: a 12, for example,
        // loads as a step that play passes over.
        const int type = field("Type")->AsInteger();
        auto* step = new TRecordObj;
        step->InitForPlay(Form, field("Name")->AsString(), field("Label")->AsString(), field("Value")->AsString(),
                          type >= recNone && type <= recTab ? recType(type) : recNone,
                          field("IsDefault")->AsInteger() == 1, field("IsModify")->AsInteger() == 1);
        AccelColl.append(step);
    }
    // Table is set only after all rows have become steps.
    Table = std::move(table);
    return true;
}

void TAccellObj::Execute(bool& playMode)
{
    int i = 0;
    // playMode belongs to the caller and is read again before each step, so clearing it during a
    // step ends play after that step.
    while (i < AccelColl.size() && playMode) {
        int move = 1;
        if (TRecordObj* step = AccelColl[i]) {
            RecObj = step;
            // Play moves one step at a time; "stay" would never end.
            move = step->PlayRec() < 0 ? -1 : 1;
        }
        // Going back from the first step gives max(0, 0 - 1) = 0, so the first step is presented
        // again.
        i = qMax(0, i + move);
    }
}

int TAccellObj::Save()
{
    if (!Table)
        return 2;
    // The rows are rebuilt from the steps, so rows loaded earlier do not appear twice.
    Table->EmptyDataSet();
    for (int i = 0; i < AccelColl.size(); ++i) {
        const TRecordObj* step = AccelColl[i];
        if (!step)
            continue;
        QString label = step->sLabel;
        // Only the first ampersand, the shortcut mark of a caption, is taken out: "&Save" is
        // stored as "Save".
        const qsizetype amp = label.indexOf(QLatin1Char('&'));
        if (amp >= 0)
            label.remove(amp, 1);
        // Rows are numbered in tens by list position: the first step gets 10, the third 30. The
        // values are positional and must keep the column order of the template table.
        Table->AppendRecord({10 * (i + 1), step->CtrlName, int(step->CtrlType), label, step->Value,
                             step->IsValueDefault ? 1 : 0, step->IsValueModify ? 1 : 0});
    }
    // The file is written only when the folder is there or could be made and at least one row
    // exists; the editor is called either way.
    if (QDir().mkpath(TablePath) && Table->RecordCount() > 0)
        Table->SaveToFile(TablePath + TableName + QStringLiteral(".FDS"));
    return RunTemplateEditor(false, TablePath, TableName);
}
