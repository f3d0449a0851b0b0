/*
 * Builds and runs a modal editor over one template file, held in memory in CD and shown in the
 * grid through DataSource1. Execute makes the form and either shows it or answers at once without
 * a window, then hands folder and name back. FPath and FNAme decide which file loading and saving
 * use, so each switch of template changes FNAme and the caption of BOpen together. Line edits stay
 * in CD until one of the two save actions writes them. Closing passes through done, which consults
 * Modificat, so an action that has saved must clear that flag before it closes the form.
 */
#include "framework/grid/TavrMemoEdit.h"

#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrIniFiles.h"
#include "framework/core/TavrInputBox.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/data/TemplateTable.h"
#include "framework/forms/TavrStripButtons.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"
#include "platform/FileSystem.h"
#include "platform/GuardedConnect.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTimer>

namespace {
// The grid's columns in their order: field, title, width.
struct TColumnDef {
    const char* Field;
    const char* Title;
    int Width;
};
// MakeColumns adds these in sequence and then addresses columns 0, 2, 5 and 6 by position, so
// moving an entry here means changing those numbers too.
const TColumnDef ColumnDefs[] = {{"Order", "NrCrt", 50},        {"Label", "Eticheta", 150},
                                 {"Type", "Tip", 90},           {"Name", "Nume obiect", 150},
                                 {"Value", "Valoare", 150},     {"IsDefault", "Implicit", 60},
                                 {"IsModify", "Modific", 60}};

// A null field answers false, so callers can pass a column's field or the selected field without
// testing it first.
bool IsFlagField(const TField* Field)
{
    return Field && (Field->FieldName() == QLatin1String("IsDefault") || Field->FieldName() == QLatin1String("IsModify"));
}

QString Ml(const char* key) { return MLCtrl32()->Text(QString::fromLatin1(key)); }
} // namespace

int TTavrMemoEditFrm::Execute(bool before, QString& aFPath, QString& aFName)
{
    TTavrMemoEditFrm form(before, aFPath, aFName, QApplication::activeWindow());
    int result;
    // DoShow does not run on this path, so the table is loaded here by hand. Without that,
    // BSaveClick would find no lines and take its branch that removes the template file.
    if (QuietAnswers && !RecorderOn) {
        // Answered without a window: its default button, "Start RECORD"
        // before a recording, "Salveaza" after one.
        form.LoadCurrent();
        if (before)
            form.done(mrOk);
        else
            form.BSaveClick();
        result = form.result();
    } else {
        result = form.ShowModal();
    }
    // Written back whatever the result was: a template opened or saved under another name stays
    // the caller's current one even after Renunt.
    aFName = form.FNAme;
    aFPath = form.FPath;
    return result;
}

// Builds the controls but reads no file; the table gets its content from LoadCurrent, called by
// DoShow or by Execute.
TTavrMemoEditFrm::TTavrMemoEditFrm(bool before, const QString& path, const QString& name, QWidget* owner)
    : TTavrDBEditForm(owner), FPath(path), FNAme(name)
{
    setObjectName(QStringLiteral("TavrMemoEditFrm"));
    SetCaption(QStringLiteral("Wizzard records"));
    resize(760, 380);
    FaraBlend = FlagFileExists(QStringLiteral("AlphaBlend.dat"), false);
    FBlendTimer = new QTimer(this);
    FBlendTimer->setInterval(30);
    ConnectGuarded(FBlendTimer, &QTimer::timeout, this, [this] { BlendTick(); });
    CD = new TMemTable(this);
    CD->setObjectName(QStringLiteral("CD"));
    DataSource1 = new TDataSource(this);
    DataSource1->SetDataSet(CD);

    TPanel* top = MakeStripPanel(this, "PTop", alTop, 44);
    BOpen = StripButton(top, "BOpen", mkFolder_Yellow, QStringLiteral("Wizzard=") + FNAme, QString(), alLeft, 200);
    BSave = StripButton(top, "BSave", mkSave_Green, QStringLiteral("Salveaza"), QStringLiteral("Salveaza"));
    BClose = StripButton(top, "BClose", mkXRosu, QStringLiteral("Renunt"), QStringLiteral("Renunt"));
    BStart = StripButton(top, "BStart", mkBulina_Red, QStringLiteral("Start\nRECORD"), QStringLiteral("Start RECORD"));
    BSaveAs = StripButton(top, "BSaveAs", mkSaveAs1, QStringLiteral("Salveaza ca..."), QStringLiteral("Salveaza ca..."));
    // This button has no click handler: its modal result alone closes the form, and done lets mrOk
    // pass without a question.
    BStart->SetModalResult(mrOk);
    BClose->SetModalResult(mrCancel);
    CancelButton = BClose;
    TPanel* lines = MakeStripPanel(this, "PLines", alTop, 34);
    BDeleteAll = StripButton(lines, "BDeleteAll", mkDelete_Red, QStringLiteral("&Sterge toate"),
                             QStringLiteral("Sterge\ntoate liniile"), alLeft);
    BDelete = StripButton(lines, "BDelete", mkMinusDel, QStringLiteral("&-"), QStringLiteral("&-"), alLeft, 60);

    Grid = new TTavrDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetHasRefreshButton(false);
    Grid->AutoAppendOnMove = false;
    Grid->SetOptions(Grid->Options() | dgEditing | dgAlwaysShowEditor | dgConfirmDelete);
    SetControlAlign(Grid, alClient);
    MakeColumns();
    Grid->OnEditButtonClick = [this](QObject*) { GridEditButtonClick(); };
    // The flags show as a red check mark.
    Grid->OnDrawACell = [](QObject*, QPainter& canvas, const QRect& rect, int, TColumn* column, TGridDrawState,
                           bool& painted) {
        TField* f = column ? column->Field() : nullptr;
        if (!IsFlagField(f))
            return;
        // The background is filled for a cleared flag as well, so both values count as painted and
        // a former tick disappears.
        canvas.fillRect(rect, Qt::white);
        if (f->AsInteger() == 1) {
            canvas.setPen(Qt::red);
            canvas.drawText(rect, Qt::AlignCenter, QStringLiteral("\u2714"));
        }
        painted = true;
    };

    BStart->setVisible(before);
    BSave->setVisible(!before);
    BSaveAs->setVisible(!before);
    // A finished recording counts as unsaved from the start, so Renunt asks even when no line was
    // touched here.
    Modificat = !before;
    ConnectGuarded(BSave, &QAbstractButton::clicked, this, [this] { BSaveClick(); });
    ConnectGuarded(BSaveAs, &QAbstractButton::clicked, this, [this] { BSaveAsClick(); });
    ConnectGuarded(BOpen, &QAbstractButton::clicked, this, [this] { BOpenClick(); });
    ConnectGuarded(BDelete, &QAbstractButton::clicked, this, [this] { BDeleteClick(); });
    ConnectGuarded(BDeleteAll, &QAbstractButton::clicked, this, [this] { BDeleteAllClick(); });
}

// The table, the data source and the grid are all children of the form and are deleted after this
// body. Detaching first means the grid is no longer bound to data that may go before it.
TTavrMemoEditFrm::~TTavrMemoEditFrm() { Grid->SetDataSource(nullptr); }

void TTavrMemoEditFrm::MakeColumns()
{
    for (const TColumnDef& d : ColumnDefs) {
        auto* column = static_cast<TTavrDBColumn*>(Grid->Columns().Add());
        column->SetFieldName(QString::fromLatin1(d.Field));
        column->Title()->SetCaption(QString::fromLatin1(d.Title));
        column->SetWidth(d.Width);
    }
    TTavrDBColumn* order = Grid->Column(0);
    order->SetAlignment(taRightJustify);
    order->SetReadOnly(true);
    // The step's kind shows by its name.
    TTavrDBColumn* type = Grid->Column(2);
    type->TranslateValue = true;
    type->SetReadOnly(true);
    type->SetAlignment(taLeftJustify);
    // Each entry pairs the stored number with the text to show: a Type of 4 reads "Grid".
    type->PickList = {QStringLiteral("1==Action"),   QStringLiteral("2==Button"),      QStringLiteral("3==LookupBtn"),
                      QStringLiteral("4==Grid"),     QStringLiteral("5==Edit"),        QStringLiteral("6==CheckBox"),
                      QStringLiteral("7==RadioButton"), QStringLiteral("8==ComboBox"), QStringLiteral("9==TabControl")};
    // The two flag columns, IsDefault and IsModify. Their cell button arrives in
    // GridEditButtonClick, which flips the value instead of opening a list.
    for (int i : {5, 6}) {
        Grid->Column(i)->SetButtonStyle(cbsLookupEdit);
        Grid->Column(i)->SetAlignment(taCenter);
    }
}

// Folder and name are joined as they are, so FPath must already end with a separator.
QString TTavrMemoEditFrm::TemplateFile(const QString& name) const { return FPath + name + QStringLiteral(".FDS"); }

void TTavrMemoEditFrm::DoShow()
{
    TTavrDBEditForm::DoShow();
    // A second show must not load the file again, as that would replace the lines edited since the
    // first one.
    if (FShownOnce)
        return;
    FShownOnce = true;
    if (!FaraBlend) {
        setWindowOpacity(0);
        FBlendTimer->start();
    }
    // The table is loaded or created before the grid is bound to it, so the grid starts from a
    // table that already has its structure.
    LoadCurrent();
    Grid->SetDataSource(DataSource1);
    // The user's layout of the grid, kept under the form's name.
    Grid->Config().InitConfig(objectName(), QStringLiteral("0"), QStringLiteral("?"));
}

// Works in steps of 50 on a 0 to 255 scale: about 50, 100, 150, 200, 250, then fully opaque on the
// sixth tick. The limit of 206 keeps a step from passing 255, since 205 + 50 is the largest sum.
bool TTavrMemoEditFrm::BlendTick()
{
    const int value = qRound(windowOpacity() * 255);
    if (value < 206) {
        setWindowOpacity((value + 50) / 255.0);
        return true;
    }
    setWindowOpacity(1);
    FBlendTimer->stop();
    return false;
}

// A missing file is no error: a new template simply starts as an empty table.
void TTavrMemoEditFrm::LoadCurrent()
{
    const QString file = TemplateFile(FNAme);
    if (QFile::exists(file))
        LoadTemplateTable(*CD, file);
    else
        CreateTemplateTable(*CD);
    BOpen->SetCaption(QStringLiteral("Wizzard=") + FNAme);
}

void TTavrMemoEditFrm::resizeEvent(QResizeEvent* event)
{
    TTavrDBEditForm::resizeEvent(event);
    // The grid's width is spread over its columns.
    if (Grid->Columns().Count() > 0)
        Grid->Groups().ExpandToGridWidth();
}

void TTavrMemoEditFrm::done(int result)
{
    // Any answer but mrYes returns before the inherited done, which leaves the form open with its
    // lines intact.
    if (Modificat && result != mrOk &&
        TavrMessageDlg(Ml("mlObiectulAFostModificatRenuntiLaModificarileFacute"), QString(), mtConfirmation, 0, mbYesNo,
                       mbYes, 0) != mrYes)
        return;
    // The form can be closed in the middle of the fade-in, while the timer is still running.
    FBlendTimer->stop();
    TTavrDBEditForm::done(result);
}

void TTavrMemoEditFrm::BSaveClick()
{
    // A line still being edited is posted first, so that both the count below and the saved file
    // include it.
    if (CD->State() == dsEdit || CD->State() == dsInsert)
        CD->Post();
    const QString file = TemplateFile(FNAme);
    // A template without lines has no file: saving an emptied table deletes the old one.
    if (CD->RecordCount() == 0) {
        if (QFile::exists(file))
            QFile::remove(file);
    } else {
        QDir().mkpath(FPath);
        CD->SaveToFile(file);
    }
    // Cleared before done, which would otherwise ask about losing changes, because the result
    // passed is mrCancel. Renunt gives that same result, so a caller cannot tell the two apart by
    // it.
    Modificat = false;
    done(mrCancel);
}

void TTavrMemoEditFrm::BSaveAsClick()
{
    if (CD->RecordCount() == 0)
        return;
    // The dialog edits a copy; cancelling it leaves the current name as it was.
    QString name = FNAme;
    if (!AskText(Ml("mlDenumirePentruIdentificare"), Ml("mlNumeSablon"), name, false, false))
        return;
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Default");
    FNAme = name;
    BOpen->SetCaption(QStringLiteral("Wizzard=") + FNAme);
    if (CD->State() == dsEdit || CD->State() == dsInsert)
        CD->Post();
    QDir().mkpath(FPath);
    CD->SaveToFile(TemplateFile(FNAme));
    WriteIniString(QStringLiteral("TEMPLATE"), QStringLiteral("NAME"), FNAme, FPath + QStringLiteral("Wizzard.ini"));
    // The form stays open after this save, unlike after Salveaza, and can now be closed without
    // the question.
    Modificat = false;
}

void TTavrMemoEditFrm::BOpenClick()
{
    QStringList names;
    for (const QFileInfo& info : QDir(FPath).entryInfoList(QDir::Files, QDir::Name))
        if (info.fileName().toUpper().endsWith(QLatin1String(".FDS")))
            names << info.fileName().section(QLatin1Char('.'), 0, 0);
    if (names.isEmpty())
        return;
    int chosen = 0;
    // A single template is opened at once, without a list to choose from.
    if (names.size() > 1) {
        chosen = ChooseFromList(BOpen, QStringLiteral("Wizzard"), names, int(names.indexOf(FNAme)));
        if (chosen < 0)
            return;
    }
    const QString name = names[chosen];
    // The folder was read before the choice was made, so the file is checked again before the
    // current name and lines are replaced.
    if (!QFile::exists(TemplateFile(name)))
        return;
    FNAme = name;
    LoadTemplateTable(*CD, TemplateFile(name));
    WriteIniString(QStringLiteral("TEMPLATE"), QStringLiteral("NAME"), FNAme, FPath + QStringLiteral("Wizzard.ini"));
    BOpen->SetCaption(QStringLiteral("Wizzard=") + FNAme);
}

void TTavrMemoEditFrm::BDeleteClick()
{
    if (CD->RecordCount() > 0)
        CD->Delete();
}

void TTavrMemoEditFrm::BDeleteAllClick()
{
    // Empties the table alone. The file remains until Salveaza finds no lines and removes it.
    while (CD->RecordCount() > 0) {
        CD->Last();
        CD->Delete();
    }
}

void TTavrMemoEditFrm::GridEditButtonClick()
{
    TField* flag = Grid->SelectedField();
    if (!IsFlagField(flag) || CD->RecordCount() == 0)
        return;
    // A field can be written only while its record is in edit or insert state.
    if (CD->State() != dsEdit && CD->State() != dsInsert)
        CD->Edit();
    // 0 becomes 1 and 1 becomes 0. The post that follows stores the flip at once, so the line is
    // not left in edit state.
    flag->SetAsInteger((flag->AsInteger() + 1) % 2);
    CD->Post();
}
