/*
 * Shows a recorded template as a grid of steps and lets the user switch, thin out, edit and save
 * it. The memory table FCD holds the data and the grid is a picture of it: ShowTable redraws it
 * after a load, a deletion or a toggled flag, and CellEdited writes typed text back. Grid row r
 * stands for record r + 1, so the handlers find a record by its position. Execute runs the form
 * modally, or without a window when answers are quiet and no recorder is on. Modificat decides
 * whether done asks before the form closes.
 */
#include "framework/data/TavrMemoEdit.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrIniFiles.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The step kinds as the grid names them, for the stored values 1 to 9.
const QStringList TypeNames = {QStringLiteral("Action"),   QStringLiteral("Button"),     QStringLiteral("LookupBtn"),
                               QStringLiteral("Grid"),     QStringLiteral("Edit"),       QStringLiteral("CheckBox"),
                               QStringLiteral("RadioButton"), QStringLiteral("ComboBox"), QStringLiteral("TabControl")};

// Grid columns: title, template field.
struct TColumn {
    const char* Title;
    const char* Field;
};
// The order counts: ShowTable treats positions 0 and 2 specially, and ColImplicit and ColModific
// are positions in this array. Moving an entry means changing those numbers too. The field names
// must match the ones CreateTemplateTable defines.
const TColumn Columns[] = {{"NrCrt", "Order"},      {"Eticheta", "Label"},   {"Tip", "Type"},   {"Nume obiect", "Name"},
                           {"Valoare", "Value"},    {"Implicit", "IsDefault"}, {"Modific", "IsModify"}};
constexpr int ColImplicit = 5;
constexpr int ColModific = 6;

QString Ml(const char* key) { return MLCtrl32()->Text(QString::fromLatin1(key)); }
} // namespace

// Answers an index into items, or -1 when cancelled. The hook goes first, even when answers are
// quiet. The quiet path hands back the preselected index unchanged, so a caller that passes -1 for
// "none" gets -1 and has to treat it as a cancel.
int ChooseFromList(QWidget* beside, const QString& caption, const QStringList& items, int selected)
{
    if (ShowListDlgHook)
        return ShowListDlgHook(beside, caption, items, selected);
    // Answered without a window: the preselected item.
    if (QuietAnswers && !RecorderOn)
        return selected;
    bool ok = false;
    // The Qt list needs a valid start index, so -1 (nothing preselected) starts at the first item.
    const QString chosen = QInputDialog::getItem(beside, caption, caption, items, qMax(0, selected), false, &ok);
    // The text is looked up again, so of two equal items the first one's index is answered.
    return ok ? int(items.indexOf(chosen)) : -1;
}

// The value is both the proposal and the answer. The quiet path accepts the proposal as it stands,
// and a cancelled Qt box leaves it untouched.
bool AskText(const QString& caption, const QString& prompt, QString& value)
{
    if (InputQueryHook)
        return InputQueryHook(caption, prompt, value);
    if (QuietAnswers && !RecorderOn)
        return true;
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok)
        value = text;
    return ok;
}

void CreateTemplateTable(TMemTable& table)
{
    // The table is closed and its old definitions dropped first, so one that was used before
    // starts from these seven fields alone.
    table.Close();
    table.FieldDefs().Clear();
    table.FieldDefs().Add(QStringLiteral("Order"), ftInteger);
    table.FieldDefs().Add(QStringLiteral("Name"), ftString, 100);
    table.FieldDefs().Add(QStringLiteral("Type"), ftInteger);
    table.FieldDefs().Add(QStringLiteral("Label"), ftWideString, 50);
    table.FieldDefs().Add(QStringLiteral("Value"), ftWideString, 100);
    table.FieldDefs().Add(QStringLiteral("IsDefault"), ftInteger);
    table.FieldDefs().Add(QStringLiteral("IsModify"), ftInteger);
    table.IndexDefs().Clear();
    table.CreateDataSet();
    table.AddIndex(QStringLiteral("Order"), QStringLiteral("Order"));
    table.SetIndexName(QStringLiteral("Order"));
}

void LoadTemplateTable(TMemTable& table, const QString& fileName)
{
    table.Close();
    // The current index is let go before its definition is cleared, so the table does not name a
    // missing index while the file is read; it is built again once the records are in.
    table.SetIndexName(QString());
    table.IndexDefs().Clear();
    table.LoadFromFile(fileName);
    table.AddIndex(QStringLiteral("Order"), QStringLiteral("Order"));
    table.SetIndexName(QStringLiteral("Order"));
}

int TTavrMemoEditFrm::Execute(bool before, QString& aFPath, QString& aFName)
{
    TTavrMemoEditFrm form(before, aFPath, aFName, QApplication::activeWindow());
    int result;
    // Without a window there is no showEvent to load the template, so LoadCurrent has to be called
    // by hand before BSaveClick reads the table.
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
        result = form.exec();
    }
    // Both are copied back whatever the result, so a template switched to or renamed before
    // cancelling still reaches the caller.
    aFName = form.FNAme;
    aFPath = form.FPath;
    return result;
}

TTavrMemoEditFrm::TTavrMemoEditFrm(bool before, const QString& path, const QString& name, QWidget* owner)
    : QDialog(owner), FPath(path), FNAme(name), FCD(std::make_unique<TMemTable>())
{
    setObjectName(QStringLiteral("TavrMemoEditFrm"));
    setWindowTitle(QStringLiteral("Wizzard records"));
    // When the flag is found, showEvent leaves the fade-in out and the window appears at full
    // opacity.
    FaraBlend = FlagFileExists(QStringLiteral("AlphaBlend.dat"), false);
    FBlendTimer = new QTimer(this);
    FBlendTimer->setInterval(30);
    connect(FBlendTimer, &QTimer::timeout, this, [this] { BlendTick(); });

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    BOpen = new QPushButton(this);
    BSaveAs = new QPushButton(QStringLiteral("Salveaza ca..."), this);
    BStart = new QPushButton(QStringLiteral("Start\nRECORD"), this);
    BClose = new QPushButton(QStringLiteral("Renunt"), this);
    BSave = new QPushButton(QStringLiteral("Salveaza"), this);
    top->addWidget(BOpen);
    top->addStretch();
    for (QPushButton* b : {BSaveAs, BStart, BClose, BSave})
        top->addWidget(b);
    layout->addLayout(top);
    auto* lines = new QHBoxLayout;
    BDeleteAll = new QPushButton(QStringLiteral("&Sterge toate"), this);
    BDeleteAll->setToolTip(QStringLiteral("Sterge\ntoate liniile"));
    BDelete = new QPushButton(QStringLiteral("&-"), this);
    lines->addWidget(BDeleteAll);
    lines->addWidget(BDelete);
    lines->addStretch();
    layout->addLayout(lines);
    Grid = new QTableWidget(0, int(std::size(Columns)), this);
    QStringList titles;
    for (const TColumn& c : Columns)
        titles << QString::fromLatin1(c.Title);
    Grid->setHorizontalHeaderLabels(titles);
    Grid->verticalHeader()->hide();
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(Grid);
    resize(760, 380);

    BStart->setVisible(before);
    BSave->setVisible(!before);
    BSaveAs->setVisible(!before);
    // A recording under review counts as unsaved from the start, so leaving it without saving asks
    // first.
    Modificat = !before;
    connect(BStart, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BClose, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(BSave, &QPushButton::clicked, this, [this] { BSaveClick(); });
    connect(BSaveAs, &QPushButton::clicked, this, [this] { BSaveAsClick(); });
    connect(BOpen, &QPushButton::clicked, this, [this] { BOpenClick(); });
    connect(BDelete, &QPushButton::clicked, this, [this] { BDeleteClick(); });
    connect(BDeleteAll, &QPushButton::clicked, this, [this] { BDeleteAllClick(); });
    connect(Grid, &QTableWidget::cellClicked, this, [this](int row, int column) { ToggleFlag(row, column); });
    // Qt sends cellChanged for items set by code as well as for typing; FFilling tells CellEdited
    // which of the two it is.
    connect(Grid, &QTableWidget::cellChanged, this, [this](int row, int column) { CellEdited(row, column); });
}

// Defined here because the header only declares TMemTable, and the unique_ptr needs the complete
// type to delete it.
TTavrMemoEditFrm::~TTavrMemoEditFrm() = default;

// Folder and name are simply joined, so FPath must end with a separator: "C:/forms/" and "Default"
// give "C:/forms/Default.FDS".
QString TTavrMemoEditFrm::TemplateFile(const QString& name) const { return FPath + name + QStringLiteral(".FDS"); }

void TTavrMemoEditFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (FShownOnce)
        return;
    // Only the first show loads the template; a window shown again must not read the file over
    // records edited since.
    FShownOnce = true;
    if (!FaraBlend) {
        setWindowOpacity(0);
        FBlendTimer->start();
    }
    LoadCurrent();
}

// Each tick adds 50 of 255 until the value reaches 206, from where another step would pass 255.
// Starting at 0, the ticks give 50, 100, 150, 200 and 250, and the sixth sets full opacity and
// stops the timer, about 180 ms at 30 ms a tick.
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

void TTavrMemoEditFrm::LoadCurrent()
{
    const QString file = TemplateFile(FNAme);
    // A name without a file is a new template: it starts as an empty table, and nothing is written
    // until a save.
    if (QFile::exists(file))
        LoadTemplateTable(*FCD, file);
    else
        CreateTemplateTable(*FCD);
    BOpen->setText(QStringLiteral("Wizzard=") + FNAme);
    ShowTable();
}

void TTavrMemoEditFrm::ShowTable()
{
    // While this is set, CellEdited ignores the change signals that setItem causes; without it
    // each drawn cell would be written back to the table as if typed.
    FFilling = true;
    Grid->setRowCount(FCD->RecordCount());
    int row = 0;
    for (FCD->First(); !FCD->Eof(); FCD->Next(), ++row) {
        for (int c = 0; c < int(std::size(Columns)); ++c) {
            const TField* f = FCD->FieldByName(QString::fromLatin1(Columns[c].Field));
            QString text = f->AsString();
            // Stored kinds count from 1 and the list from 0, so 1 reads "Action" and 9
            // "TabControl". A value outside 1 to 9 gives an empty text.
            if (c == 2)
                text = TypeNames.value(f->AsInteger() - 1);
            if (c == ColImplicit || c == ColModific)
                text = f->AsInteger() == 1 ? QStringLiteral("\u2714") : QString();
            auto* item = new QTableWidgetItem(text);
            if (c == 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == ColImplicit || c == ColModific) {
                item->setForeground(Qt::red);
                item->setTextAlignment(Qt::AlignCenter);
            }
            // These cells show a translated value or a mark, or the step's order, and must not be
            // typed over; the two flags change through ToggleFlag instead.
            if (c == 0 || c == 2 || c == ColImplicit || c == ColModific)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // The grid takes ownership of the item and deletes the one it replaces.
            Grid->setItem(row, c, item);
        }
    }
    FFilling = false;
}

void TTavrMemoEditFrm::CellEdited(int row, int column)
{
    if (FFilling || row < 0 || row >= FCD->RecordCount())
        return;
    // Records count from 1 and grid rows from 0.
    FCD->SetRecNo(row + 1);
    FCD->Edit();
    FCD->FieldByName(QString::fromLatin1(Columns[column].Field))->SetAsString(Grid->item(row, column)->text());
    FCD->Post();
}

void TTavrMemoEditFrm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The grid's width is spread over its columns.
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

// The event is ignored first so that the window stays when the user declines the question; when
// the answer is yes, done closes the dialog itself.
void TTavrMemoEditFrm::closeEvent(QCloseEvent* event)
{
    // The title bar's close asks as "Renunt" does.
    event->ignore();
    done(mrCancel);
}

// Esc comes through here too, since QDialog::reject calls done. Any result but mrOk asks while
// Modificat is set, and an answer other than yes returns before the base class is reached, so the
// dialog stays open.
void TTavrMemoEditFrm::done(int result)
{
    if (Modificat && result != mrOk &&
        TavrMessageDlg(Ml("mlObiectulAFostModificatRenuntiLaModificarileFacute"), QString(), mtConfirmation, 0, mbYesNo,
                       mbYes, 0) != mrYes)
        return;
    FBlendTimer->stop();
    QDialog::done(result);
}

void TTavrMemoEditFrm::BSaveClick()
{
    const QString file = TemplateFile(FNAme);
    // An emptied template is not kept as an empty file: its file is removed.
    if (FCD->RecordCount() == 0) {
        if (QFile::exists(file))
            QFile::remove(file);
    } else {
        QDir().mkpath(FPath);
        FCD->SaveToFile(file);
    }
    // Cleared before done, which would otherwise ask about changes just saved. The form ends with
    // mrCancel here as well, so the result does not tell a saved review from an abandoned one.
    Modificat = false;
    done(mrCancel);
}

// Saves under a name the user gives and leaves the form open under it. An empty table is not
// saved, and a blank name becomes "Default".
void TTavrMemoEditFrm::BSaveAsClick()
{
    if (FCD->RecordCount() == 0)
        return;
    QString name = FNAme;
    if (!AskText(Ml("mlDenumirePentruIdentificare"), Ml("mlNumeSablon"), name))
        return;
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Default");
    FNAme = name;
    BOpen->setText(QStringLiteral("Wizzard=") + FNAme);
    QDir().mkpath(FPath);
    FCD->SaveToFile(TemplateFile(FNAme));
    WriteIniString(QStringLiteral("TEMPLATE"), QStringLiteral("NAME"), FNAme, FPath + QStringLiteral("Wizzard.ini"));
    Modificat = false;
}

void TTavrMemoEditFrm::BOpenClick()
{
    QStringList names;
    // The extension is matched in any case and the name is cut at its first dot, so "a.b.FDS" is
    // listed as "a".
    for (const QFileInfo& info : QDir(FPath).entryInfoList(QDir::Files, QDir::Name))
        if (info.fileName().toUpper().endsWith(QLatin1String(".FDS")))
            names << info.fileName().section(QLatin1Char('.'), 0, 0);
    if (names.isEmpty())
        return;
    int chosen = 0;
    if (names.size() > 1) {
        // A current name that has no file yet is not in the list, and indexOf then passes -1 for
        // "none".
        chosen = ChooseFromList(BOpen, QStringLiteral("Wizzard"), names, int(names.indexOf(FNAme)));
        if (chosen < 0)
            return;
    }
    const QString name = names[chosen];
    // The listed name may not lead back to a file: "a" from "a.b.FDS" needs an "a.FDS". The
    // current template stays until this check has passed.
    if (!QFile::exists(TemplateFile(name)))
        return;
    FNAme = name;
    LoadTemplateTable(*FCD, TemplateFile(name));
    WriteIniString(QStringLiteral("TEMPLATE"), QStringLiteral("NAME"), FNAme, FPath + QStringLiteral("Wizzard.ini"));
    BOpen->setText(QStringLiteral("Wizzard=") + FNAme);
    ShowTable();
}

void TTavrMemoEditFrm::BDeleteClick()
{
    const int row = Grid->currentRow();
    if (row < 0 || row >= FCD->RecordCount())
        return;
    FCD->SetRecNo(row + 1);
    FCD->Delete();
    ShowTable();
}

void TTavrMemoEditFrm::BDeleteAllClick()
{
    // Only the table is emptied; the template's file stays until BSaveClick removes it.
    while (FCD->RecordCount() > 0) {
        FCD->Last();
        FCD->Delete();
    }
    ShowTable();
}

void TTavrMemoEditFrm::ToggleFlag(int row, int column)
{
    if ((column != ColImplicit && column != ColModific) || row < 0 || row >= FCD->RecordCount())
        return;
    FCD->SetRecNo(row + 1);
    TField* flag = FCD->FieldByName(QString::fromLatin1(Columns[column].Field));
    FCD->Edit();
    // The flag flips between 0 and 1: (0 + 1) % 2 is 1, and (1 + 1) % 2 is 0.
    flag->SetAsInteger((flag->AsInteger() + 1) % 2);
    FCD->Post();
    ShowTable();
}
