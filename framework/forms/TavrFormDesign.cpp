#include "framework/forms/TavrFormDesign.h"

#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/uCustomStrings.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/forms/TavrClassNames.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrFormsReport.h"
#include "framework/look/LookState.h"
#include "platform/AtomicFile.h"
#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {
struct TColumnDef {
    const char* Name;
    TFieldType Type;
    int Size;
};

const TColumnDef kColumns[DesignColumnCount] = {
    {"Custom", ftInteger, 0},      {"Tip", ftInteger, 0},           {"Tree", ftString, 30},
    {"Name", ftString, 100},       {"NULL", ftInteger, 0},          {"ParentName", ftString, 100},
    {"ParentOrig", ftString, 100}, {"Caption", ftString, 100},      {"CaptionVisible", ftBoolean, 0},
    {"Centered", ftBoolean, 0},    {"Kind", ftSmallint, 0},         {"TipBulina", ftSmallint, 0},
    {"Color", ftInteger, 0},       {"ColorSec", ftInteger, 0},      {"ParentColor", ftBoolean, 0},
    {"Visible", ftBoolean, 0},     {"Align", ftSmallint, 0},        {"Left", ftSmallint, 0},
    {"Top", ftSmallint, 0},        {"Width", ftSmallint, 0},        {"Height", ftSmallint, 0},
    {"DataSource", ftString, 30},  {"DataField", ftString, 30},     {"LookupSource", ftString, 30},
    {"LookupField", ftString, 30}, {"LookupDisplay", ftString, 30}, {"TranslateValue", ftBoolean, 0},
    {"Items", ftString, 100},      {"Values", ftString, 100},       {"InvertDSState", ftBoolean, 0},
};

// Per kind, columns 7 to 29: "1" where the column is applied.
const char* const kApplies[DesignTipCount + 1] = {
    "00000000000000000000000", // 0 the form
    "10000101111111000000000", // 1
    "10000101111111000001000", // 2
    "10000000111111111110010", // 3
    "00000101111111000001000", // 4
    "00000101111111110001000", // 5
    "11111000111111000001000", // 6
    "11111000111111000001000", // 7
    "11010100111111000001000", // 8
    "11000101111111000001000", // 9
    "11111000111111100001011", // 10
    "11111000111111110001001", // 11
    "11010100111111110001001", // 12
    "11000101111111110001001", // 13
    "00000101111111000001100", // 14
    "00000101111111110001110", // 15
    "10000101101111000001000", // 16
    "10000101101111110001000", // 17
    "00000101111111000001100", // 18
    "00000101111111110001000", // 19
    "00000101111111000001000", // 20
    "00000101111111110001000", // 21
    "10000010011111000000000", // 22
    "00000101011111000000000", // 23
    "00000101111111100000000", // 24
    "10000000000000000000000", // 25
    "00000000011111000000000", // 26
};

bool IsIntegerType(TFieldType t)
{
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftLargeint || t == ftAutoInc;
}

bool IsStringType(TFieldType t) { return t == ftString || t == ftWideString || t == ftFixedChar; }

// Why a file's fields are not a design table's (its columns from First on),
// or empty. A text column may be wider than its standard size: a file holds
// whatever a text needed, and a reader that knows only the standard sizes
// refuses such a file rather than cut it.
QString LayoutFault(const TFieldDefs& defs, int First = 0)
{
    if (defs.Count() != First + DesignColumnCount)
        return QStringLiteral("%1 coloane in loc de %2").arg(defs.Count()).arg(First + int(DesignColumnCount));
    for (int c = 0; c < DesignColumnCount; ++c) {
        const TFieldDef& d = defs[First + c];
        const TColumnDef& want = kColumns[c];
        const bool sameKind = IsStringType(want.Type)    ? IsStringType(d.DataType)
                              : IsIntegerType(want.Type) ? IsIntegerType(d.DataType)
                                                         : d.DataType == want.Type;
        if (d.Name.compare(QLatin1String(want.Name), Qt::CaseInsensitive) != 0 || !sameKind)
            return QStringLiteral("coloana %1 nu este %2").arg(First + c).arg(QLatin1String(want.Name));
    }
    return QString();
}

// Rows (the Leading columns' values, then the design columns') as a file:
// each text column as wide as its standard size, or as its longest text.
QByteArray FileBytes(const QList<TColumnDef>& Leading, const QList<QVariantList>& Rows)
{
    QList<TColumnDef> columns = Leading;
    for (const TColumnDef& c : kColumns)
        columns.append(c);
    TMemTable t;
    for (int c = 0; c < columns.size(); ++c) {
        int size = columns[c].Size;
        if (IsStringType(columns[c].Type))
            for (const QVariantList& row : Rows)
                size = std::max(size, int(row[c].toString().size()));
        t.FieldDefs().Add(QLatin1String(columns[c].Name), columns[c].Type, size);
    }
    t.CreateDataSet();
    for (const QVariantList& row : Rows)
        t.AppendRecord(row);
    return t.SaveToBytes();
}

bool WriteDesignBytes(const QString& File, const QByteArray& Bytes)
{
    QString error;
    if (WriteFileAtomic(File, Bytes, error))
        return true;
    ReportFileOnce(File, QStringLiteral("Nu pot scrie fisierul de design# %1#%2").arg(File, error));
    return false;
}

// A save of a form's two design files goes first, whole, into this file
// beside the general one: a header row per file (File, Write: written with
// the rows that name it, or deleted), then the rows.
QList<TColumnDef> PendingColumns() { return {{"File", ftString, 0}, {"Write", ftBoolean, 0}}; }
constexpr int PendingLeading = 2;

QString PendingFile(const QString& GeneralFile) { return GeneralFile + QStringLiteral(".pending"); }

// Why a file's fields are not a pending save's, or empty.
QString PendingLayoutFault(const TFieldDefs& defs)
{
    const QList<TColumnDef> leading = PendingColumns();
    for (int c = 0; c < PendingLeading && defs.Count() == PendingLeading + DesignColumnCount; ++c) {
        const bool sameKind = IsStringType(leading[c].Type) ? IsStringType(defs[c].DataType)
                                                            : defs[c].DataType == leading[c].Type;
        if (defs[c].Name.compare(QLatin1String(leading[c].Name), Qt::CaseInsensitive) != 0 || !sameKind)
            return QStringLiteral("coloana %1 nu este %2").arg(c).arg(QLatin1String(leading[c].Name));
    }
    return LayoutFault(defs, PendingLeading);
}

// A file a pending save may name: a design file of the same form, in the
// general file's folder.
bool IsPairFile(const QString& Name, const QString& GeneralFile)
{
    const QString general = QFileInfo(GeneralFile).fileName();
    const QString stem = general.left(general.size() - int(qstrlen("All.fds")));
    return !Name.contains(QLatin1Char('/')) && !Name.contains(QLatin1Char('\\')) &&
           (Name == general || (Name.size() > stem.size() + 4 && Name.startsWith(stem) &&
                                Name.endsWith(QLatin1String(".fds"), Qt::CaseInsensitive)));
}

// A damaged file goes aside (".bad", ".bad1", ... never replacing an older
// one) and the user is told once.
void SetDamagedDesignAside(const QString& path, const QString& reason)
{
    QString aside;
    for (int n = 0; n < 1000 && aside.isEmpty(); ++n) {
        const QString name = path + QStringLiteral(".bad") + (n ? QString::number(n) : QString());
        if (!QFileInfo(name).exists() && !QFileInfo(name).isSymLink() && QFile::rename(path, name))
            aside = name;
    }
    TraceMsg(QStringLiteral("Design: "), QStringLiteral("%1 unreadable (%2)").arg(path, reason));
    ReportFileOnce(path,
                   aside.isEmpty()
                       ? QStringLiteral("Fisierul de design %1 nu poate fi citit (%2).#Forma se deschide asa cum "
                                        "a fost proiectata.")
                             .arg(path, reason)
                       : QStringLiteral("Fisierul de design %1 nu poate fi citit (%2).#A fost pastrat ca %3; forma "
                                        "se deschide asa cum a fost proiectata.")
                             .arg(path, reason, aside));
}

// A company name as part of a file name: no folders, no parent folder.
QString FileNamePart(QString text)
{
    for (QChar& c : text)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32)
            c = QLatin1Char('_');
    if (text == QLatin1String("..") || text == QLatin1String("."))
        text = QStringLiteral("_");
    return text;
}

QString NameTipKey(TMemTable& t)
{
    return t.Fields()[dcName]->AsString().toUpper() + QLatin1Char('|') + t.Fields()[dcTip]->AsString();
}

// The class "TECfgEditor": its general rows move to the company file when
// every row it holds for "PMaster" names a control PMaster has. Existing
// company rows are never replaced: the general rows join them, a general row
// for a control and kind the company file already has is dropped, and the
// general file is emptied only once the company file holds them.
void MoveGeneralRowsToCompany(TTavrDBEditForm& form)
{
    TMemTable& general = *form.DesignTblAll;
    if (general.RecordCount() == 0)
        return;
    QWidget* master = FindComponentAs<QWidget>(&form, QStringLiteral("PMaster"));
    if (!master) {
        for (QWidget* w : form.findChildren<QWidget*>())
            if (w->objectName().compare(QLatin1String("PMaster"), Qt::CaseInsensitive) == 0)
                master = w;
    }
    bool seen = false, missing = false;
    for (general.First(); !general.Eof() && !missing; general.Next()) {
        if (general.Fields()[dcParentName]->AsString().compare(QLatin1String("PMaster"), Qt::CaseInsensitive) != 0)
            continue;
        seen = true;
        const QString name = general.Fields()[dcName]->AsString();
        bool found = false;
        if (master)
            for (QObject* child : master->children())
                if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
                    found = true;
        missing = !found;
    }
    if (!seen || missing)
        return;
    TMemTable company;
    if (LoadDesignFile(form.DesignTblName, company) == TDesignLoad::Damaged)
        return; // the company rows are kept aside; nothing moves onto them
    QSet<QString> present;
    for (company.First(); !company.Eof(); company.Next())
        present.insert(NameTipKey(company));
    TMemTable moved;
    MakeTblDesign(moved);
    general.SetIndexName(QString());
    for (general.First(); !general.Eof(); general.Next())
        if (!present.contains(NameTipKey(general))) {
            QVariantList values;
            for (int c = 0; c < DesignColumnCount; ++c)
                values.append(general.Fields()[c]->Value());
            moved.AppendRecord(values);
        }
    AppendDesignRows(moved, company);
    TMemTable emptied;
    MakeTblDesign(emptied);
    if (SaveDesignPair(form.DesignTblName, &company, form.DesignTblNameAll, emptied))
        general.EmptyDataSet();
}
} // namespace

QString DesignColumnName(int Column)
{
    return Column >= 0 && Column < DesignColumnCount ? QLatin1String(kColumns[Column].Name) : QString();
}

int DesignColumnSize(int Column)
{
    return Column >= 0 && Column < DesignColumnCount && IsStringType(kColumns[Column].Type) ? kColumns[Column].Size : 0;
}

bool DesignColumnApplies(int Tip, int Column)
{
    if (Tip < 0 || Tip > DesignTipCount || Column < dcCaption || Column >= DesignColumnCount)
        return false;
    return kApplies[Tip][Column - dcCaption] == '1';
}

void MakeTblDesign(TMemTable& Tbl)
{
    if (Tbl.Active()) {
        Tbl.SetIndexName(QString());
        Tbl.Close();
    }
    Tbl.FieldDefs().Clear();
    // Texts are held whole: a form's own caption or item list may be longer
    // than a column's standard size, and it is never cut.
    for (const TColumnDef& c : kColumns)
        Tbl.FieldDefs().Add(QLatin1String(c.Name), c.Type, IsStringType(c.Type) ? 0 : c.Size);
    while (Tbl.IndexDefs().Count() > 0)
        Tbl.DeleteIndex(Tbl.IndexDefs()[0].Name);
    Tbl.CreateDataSet();
    Tbl.AddIndex(QStringLiteral("NameTip"), QStringLiteral("Name;Tip"), {}, QString(), QStringLiteral("Name"));
    Tbl.AddIndex(QStringLiteral("TreeTip"), QStringLiteral("Tree;Tip"));
    Tbl.SetIndexName(QStringLiteral("TreeTip"));
}

QList<QVariantList> DesignRowValues(TMemTable& Tbl)
{
    QList<QVariantList> rows;
    const QString index = Tbl.IndexName();
    Tbl.SetIndexName(QString());
    for (Tbl.First(); !Tbl.Eof(); Tbl.Next()) {
        QVariantList values;
        for (int c = 0; c < DesignColumnCount; ++c)
            values.append(Tbl.Fields()[c]->Value());
        rows.append(values);
    }
    Tbl.SetIndexName(index);
    return rows;
}

void AppendDesignRows(TMemTable& From, TMemTable& To)
{
    for (const QVariantList& row : DesignRowValues(From))
        To.AppendRecord(row);
}

TDesignLoad LoadDesignFile(const QString& File, TMemTable& Tbl)
{
    MakeTblDesign(Tbl);
    if (!QFileInfo(File).isFile())
        return TDesignLoad::Missing;
    QString fault;
    try {
        TMemTable loaded;
        // The layout is checked before any row is read.
        loaded.LoadFromFile(File, [](const TFieldDefs& defs) { return LayoutFault(defs); });
        TMemTable rows;
        MakeTblDesign(rows);
        AppendDesignRows(loaded, rows);
        AppendDesignRows(rows, Tbl);
        return TDesignLoad::Loaded;
    } catch (const Exception& e) {
        fault = e.Message();
    }
    MakeTblDesign(Tbl);
    SetDamagedDesignAside(File, fault);
    return TDesignLoad::Damaged;
}

bool SaveDesignFile(const QString& File, TMemTable& Tbl)
{
    return WriteDesignBytes(File, FileBytes({}, DesignRowValues(Tbl)));
}

bool SaveDesignPair(const QString& CompanyFile, TMemTable* Company, const QString& GeneralFile, TMemTable& General)
{
    const QString folder = QFileInfo(GeneralFile).absolutePath();
    QList<QVariantList> rows;
    const auto add = [&](const QString& File, TMemTable* Tbl) {
        const QString name = QFileInfo(File).fileName();
        QVariantList header{name, Tbl != nullptr};
        for (int c = 0; c < DesignColumnCount; ++c)
            header.append(QVariant());
        rows.append(header);
        if (Tbl)
            for (const QVariantList& row : DesignRowValues(*Tbl))
                rows.append(QVariantList{name, QVariant()} + row);
    };
    if (QFileInfo(CompanyFile).absolutePath() != folder)
        throw Exception(FormatText(MLCtrl32()->Text(QStringLiteral("mlFisiereleDeDesignSSiSNuSuntInAcelasiFolder")),
                                   {CompanyFile, GeneralFile}));
    add(CompanyFile, Company);
    add(GeneralFile, &General);
    if (!WriteDesignBytes(PendingFile(GeneralFile), FileBytes(PendingColumns(), rows)))
        return false;
    return FinishDesignSave(GeneralFile);
}

bool FinishDesignSave(const QString& GeneralFile)
{
    const QString pending = PendingFile(GeneralFile);
    if (!QFileInfo(pending).isFile())
        return true;
    TMemTable saved;
    QString fault;
    try {
        // The layout is checked before any row is read.
        saved.LoadFromFile(pending, PendingLayoutFault);
    } catch (const Exception& e) {
        fault = e.Message();
    }
    // A save that was never written whole touched neither file.
    if (!fault.isEmpty()) {
        SetDamagedDesignAside(pending, fault);
        return true;
    }
    // The files in the order of their headers, each with its rows.
    QStringList files;
    QHash<QString, bool> write;
    QHash<QString, QList<QVariantList>> rows;
    const QString general = QFileInfo(GeneralFile).fileName();
    QString company;
    for (saved.First(); !saved.Eof(); saved.Next()) {
        const QString name = saved.Fields()[0]->AsString();
        if (!IsPairFile(name, GeneralFile)) {
            SetDamagedDesignAside(pending, QStringLiteral("fisierul %1 nu este al acestei forme").arg(name));
            return true;
        }
        // A save of the pair names the general file and one company file:
        // a pending file naming more was not written by a save, and would
        // have every load of the form write each file it names.
        if (name != general && company.isEmpty())
            company = name;
        if (name != general && name != company) {
            SetDamagedDesignAside(pending, QStringLiteral("numeste mai mult de doua fisiere"));
            return true;
        }
        if (saved.Fields()[1]->IsNull()) {
            QVariantList row;
            for (int c = 0; c < DesignColumnCount; ++c)
                row.append(saved.Fields()[PendingLeading + c]->Value());
            rows[name].append(row);
        } else if (!write.contains(name)) {
            files.append(name);
            write.insert(name, saved.Fields()[1]->AsBoolean());
        }
    }
    const QString folder = QFileInfo(GeneralFile).absolutePath() + QLatin1Char('/');
    bool done = true;
    for (const QString& name : files) {
        const QString file = folder + name;
        if (write.value(name))
            done = WriteDesignBytes(file, FileBytes({}, rows.value(name))) && done;
        else if (QFileInfo::exists(file) && !QFile::remove(file)) {
            ReportFileOnce(file, QStringLiteral("Nu pot sterge fisierul de design# %1").arg(file));
            done = false;
        }
    }
    if (done && !QFile::remove(pending)) {
        ReportFileOnce(pending, QStringLiteral("Nu pot sterge fisierul %1").arg(pending));
        return false;
    }
    return done;
}

QString GeneralDesignFile(const QString& SaveName)
{
    return ConfigFolderPrefix + SaveName + QStringLiteral("_All.fds");
}

QString CompanyDesignFile(const QString& SaveName)
{
    return ConfigFolderPrefix + SaveName + QLatin1Char('_') + FileNamePart(GetDenFirmaPresc()) + QStringLiteral(".fds");
}

void LoadFormDesign(TTavrDBEditForm& Form)
{
    const QString s =
        Form.SaveName.isEmpty() ? Form.SelfName + QStringLiteral("_") + QString::number(Form.Tag) : Form.SaveName;
    Form.DesignTblName = CompanyDesignFile(s);
    Form.DesignTblNameAll = GeneralDesignFile(s);
    // Nothing is applied while the run-time designer is open: the forms it
    // shows are its own.
    const auto& designer = LookState.Designer.Running;
    if (TestMode || (designer && designer()))
        return;
    // A save a crash cut short is finished first; one that cannot be
    // finished leaves a pair that is half old, half new: neither is taken.
    if (!FinishDesignSave(Form.DesignTblNameAll)) {
        MakeTblDesign(*Form.DesignTbl);
        MakeTblDesign(*Form.OrigDesignTbl);
        Form.ExecDesign();
        return;
    }
    if (ClassName(&Form) != QLatin1String("TECfgEditor")) {
        LoadDesignFile(Form.DesignTblNameAll, *Form.DesignTbl);
        if (LoadDesignFile(Form.DesignTblName, *Form.DesignTblAll) == TDesignLoad::Loaded)
            AppendDesignRows(*Form.DesignTblAll, *Form.DesignTbl);
    } else {
        if (LoadDesignFile(Form.DesignTblNameAll, *Form.DesignTblAll) == TDesignLoad::Loaded)
            MoveGeneralRowsToCompany(Form);
        LoadDesignFile(Form.DesignTblName, *Form.DesignTbl);
    }
    MakeTblDesign(*Form.OrigDesignTbl);
    Form.ExecDesign();
}
