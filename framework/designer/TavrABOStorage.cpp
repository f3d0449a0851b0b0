// The storage of an action board: one row per tile in the board file, the
// scratch file of copy and paste, and the user group's board in the
// database.
#include "framework/core/ScreenForms.h"
#include "framework/core/TavrFonts.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrIniFiles.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/WinOpenDlg.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/data/TavrUserRights.h"
#include "framework/designer/ActiveBrd.h"
#include "framework/designer/DesignerState.h"
#include "framework/designer/TavrABO.h"
#include "framework/forms/TavrWindows.h"
#include "platform/Trace.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {
// The board record, in its stored order.
struct TBoardField {
    // Name serves as the column name in the file and, in lower case, in the database. Text selects
    // a string of 150 characters over an integer.
    const char* Name;
    bool Text;
};
// The order is part of the format: CopyByPosition fills rows by position, and the table editor
// addresses Color as 5, FONTCOLOR as 12, Is3D as 13 and TxtShadow as 15. A new field belongs at
// the end, since sources with fewer columns are accepted.
constexpr TBoardField BoardFields[] = {
    {"IndexLocal", false}, {"ActionName", true},   {"Text", true},       {"Command", true}, {"Left", false},
    {"Color", false},      {"Top", false},         {"Width", false},     {"Height", false}, {"FONTNAME", true},
    {"FONTSTYLE", false},  {"FONTSIZE", false},    {"FONTCOLOR", false}, {"Is3D", false},   {"Shape", false},
    {"TxtShadow", false},  {"IsTxtBottom", false}, {"IsTxtTop", false}};
constexpr int BoardFieldCount = int(std::size(BoardFields));
const QString BoardFilter = QStringLiteral("ZQE RozodeVuzov |*.ABO");

int IntOf(const TMemTable& T, const char* Name) { return T.FieldByName(QLatin1String(Name))->AsInteger(); }
QString TextOf(const TMemTable& T, const char* Name) { return T.FieldByName(QLatin1String(Name))->AsString(); }
// Exactly 1 means set; any other value reads as false. SaveIcons relies on this and writes only
// the flags that are true.
bool FlagOf(const TMemTable& T, const char* Name) { return IntOf(T, Name) == 1; }

// Rounds to the nearest integer, halves to even.
int RoundEven(double V) { return int(std::nearbyint(V)); }

int StyleBits(const QFont& F)
{
    // Bold and underlined gives 1 | 4 = 5. BuildTiles takes the same bits apart, so both places
    // must change together.
    return (F.bold() ? 1 : 0) | (F.italic() ? 2 : 0) | (F.underline() ? 4 : 0) | (F.strikeOut() ? 8 : 0);
}

// Copies the rows of Source into the board table by column position.
void CopyByPosition(TDataSet& Source, TMemTable& Board)
{
    const int columns = Source.Fields().Count();
    // A source wider than the record is refused before any row is copied. Both callers copy before
    // they build tiles, so the board on screen is still untouched when this throws.
    if (columns > BoardFieldCount)
        throw Exception(FormatText(MLCtrl32()->Text(QStringLiteral("mlTheBoardHasSColumnsARecordHasS")),
                                   {QString::number(columns), QString::number(BoardFieldCount)}));
    for (Source.First(); !Source.Eof(); Source.Next()) {
        QVariantList values;
        for (int i = 0; i < columns; ++i)
            values.append(Source.Fields()[i]->Value());
        Board.AppendRecord(values);
    }
}
} // namespace

std::unique_ptr<TMemTable> TABO_Obj::CreateAboStruct()
{
    auto table = std::make_unique<TMemTable>();
    for (const TBoardField& f : BoardFields)
        table->FieldDefs().Add(QLatin1String(f.Name), f.Text ? ftString : ftInteger, f.Text ? 150 : 0);
    table->CreateDataSet();
    return table;
}

double TABO_Obj::Scale() const
{
    // A positive BoardScale overrides the screen's resolution.
    if (DesignerState.BoardScale > 0)
        return DesignerState.BoardScale;
    const QScreen* screen = Owner && Owner->screen() ? Owner->screen() : QGuiApplication::primaryScreen();
    // A 120-dpi screen gives 1.25, and without any screen the factor is 1. SaveIcons divides by
    // the result, so it must never be zero.
    return screen ? screen->logicalDotsPerInch() / 96.0 : 1.0;
}

int TABO_Obj::BoardKey() const
{
    const TTavrMainWnd* host = qobject_cast<TTavrMainWnd*>(Owner);
    const int variant = DesignerState.HostVariantNumber;
    // Kind 3 with variant 2 gives 3 + 16 = 19; variants 0 and 1 add nothing. A kind of 8 or more
    // would run into the keys of the next variant.
    return (host ? int(host->Kind()) : 0) + (variant > 1 ? 8 * variant : 0);
}

void TABO_Obj::RememberCfgName()
{
    // The entry is named after the owner form, so forms with different object names each keep
    // their own board file.
    WriteIniString(QStringLiteral("ZQE_ACTION"), Owner ? Owner->objectName() : QString(), FCfgName,
                   QStringLiteral("Design.ini"));
}

// --- loading ---

void TABO_Obj::LoadIcons(TABOType Tip, const QString& IName, bool AllIcons)
{
    QSize area = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(1920, 1080);
    // A main window whose child area is empty (no status bar) leaves the
    // screen as the limit: tiles are not pushed off the top.
    if (auto* main = qobject_cast<TTavrMainWnd*>(MainForm())) {
        // The limit is the right and bottom edge of the child area, hence x + width and y + height
        // and not its size alone.
        if (const QRect r = main->GetChildrenRect(); !r.isEmpty())
            area = QSize(r.x() + r.width(), r.y() + r.height());
    }
    int shiftX = 0, shiftY = 0;
    if (FEditLevel != -1)
        EditLevelDEXECUTE();
    // The database is tried only for aboOracle with a connection. When it has no board or fails,
    // loaded stays false and the file named by IName is tried next.
    bool loaded = Tip == aboOracle && CurrentSQLConnection && LoadFromDatabase(AllIcons, area, shiftX, shiftY);
    if (!loaded && IName != QLatin1String("?") && QFileInfo::exists(IName)) {
        // The whole file is read before any tile changes: a file that
        // cannot be read leaves the board as it was.
        try {
            TMemTable file;
            file.LoadFromFile(IName);
            // Copying into a fresh board table gives BuildTiles every field name it looks up, even
            // when the file has fewer columns or names them differently.
            std::unique_ptr<TMemTable> board = CreateAboStruct();
            CopyByPosition(file, *board);
            BuildTiles(*board, AllIcons, area, shiftX, shiftY);
            loaded = true;
        } catch (const std::exception&) {
            TraceIgnoredError(QStringLiteral("LoadIcons ") + IName);
        }
    }
    // The shift applies to the whole list, including tiles that were there before a group was
    // added, so the tiles keep their positions relative to each other.
    for (TTavrGraph* tile : IconsColl) {
        if (shiftX != 0)
            tile->move(tile->x() - shiftX, tile->y());
        if (shiftY != 0)
            tile->move(tile->x(), tile->y() - shiftY);
    }
    // An added group leaves the board differing from its file and counts as a change; a full load
    // does not.
    Changes = AllIcons ? 0 : 1;
}

bool TABO_Obj::LoadFromDatabase(bool AllIcons, QSize Area, int& ShiftX, int& ShiftY)
{
    try {
        std::unique_ptr<TMemTable> board = CreateAboStruct();
        TTavrDBStoredProc sp;
        sp.SetSqlConnection(CurrentSQLConnection);
        sp.SetProcName(QStringLiteral("RAVUVIVIV.PKG_USERFIRME.GET_ABO_USER"));
        if (!sp.Prepared())
            sp.Prepare();
        // The user and the board key are the last two input arguments (a
        // cursor or the returned columns may stand around them).
        QList<int> inputs;
        // With parameters cursor (output), user and key, inputs becomes {1, 2}: the user goes to
        // parameter 1 and the key to parameter 2.
        for (int i = 0; i < sp.Params().Count(); ++i)
            if (sp.Params()[i].ParamType() == ptInput || sp.Params()[i].ParamType() == ptInputOutput)
                inputs.append(i);
        if (inputs.size() < 2)
            return false;
        sp.Params()[inputs[inputs.size() - 2]].SetAsFMTBCD(CurrentUserCode);
        sp.Params()[inputs.last()].SetAsFMTBCD(BoardKey());
        sp.Open();
        CopyByPosition(sp, *board);
        // Returning before BuildTiles keeps the present tiles and lets LoadIcons turn to the file.
        if (board->RecordCount() == 0)
            return false;
        BuildTiles(*board, AllIcons, Area, ShiftX, ShiftY);
        return true;
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("GET_ABO_USER"));
        return false;
    }
}

void TABO_Obj::BuildTiles(TMemTable& Table, bool AllIcons, QSize Area, int& ShiftX, int& ShiftY)
{
    // Added tiles are moved 10 pixels right and down so that a copy does not hide the tile it came
    // from.
    const int offset = AllIcons ? 0 : 10;
    // Clearing comes before the test for rows, so loading a whole board without rows leaves an
    // empty board.
    if (AllIcons) {
        MinActionIndex = 0;
        MaxActionIndex = 0;
        ClearIcons();
    } else {
        ToateSelectate = true;
    }
    if (Table.RecordCount() == 0)
        return;
    // Rows are taken in IndexLocal order. As each new tile is raised, a higher index lies above a
    // lower one where they overlap, and an added group is renumbered in its former order.
    Table.AddIndex(QStringLiteral("IndexLocal"), QStringLiteral("IndexLocal"));
    Table.SetIndexName(QStringLiteral("IndexLocal"));
    const double scale = Scale();
    for (Table.First(); !Table.Eof(); Table.Next()) {
        TTavrGraph* tile = NewTile();
        SetLastIcon(tile);
        // At scale 1.25 a stored Left of 101 becomes 126.25, rounded to 126, or 136 in an added
        // group. The offset is added after scaling, so it is always 10 screen pixels.
        const int L = RoundEven(scale * IntOf(Table, "Left")) + offset;
        const int T = RoundEven(scale * IntOf(Table, "Top")) + offset;
        const int W = RoundEven(scale * IntOf(Table, "Width"));
        const int H = RoundEven(scale * IntOf(Table, "Height"));
        tile->setGeometry(L, T, W, H);
        // The largest overhang wins, so that one shift serves all tiles. A right edge at 1100 in
        // an area 1000 wide asks for 95; an overhang of up to 5 pixels asks for none.
        if (L + W > Area.width())
            ShiftX = std::max(ShiftX, L + W - Area.width() - 5);
        if (T + H > Area.height())
            ShiftY = std::max(ShiftY, T + H - Area.height() - 5);
        tile->EnabledColor = TColor(IntOf(Table, "Color"));
        const int shape = IntOf(Table, "Shape");
        // A shape number outside the known range falls back to a rectangle.
        tile->Shape = shape >= 0 && shape <= GrShapeNoFace ? shape : tsRectangle;
        tile->SetStare(stEnabled);
        QString family = NormalizeFontName(TextOf(Table, "FONTNAME"));
        if (family == QLatin1String("MS Sans Serif"))
            family = QStringLiteral("Segoe UI");
        QFont font(family);
        // The mask keeps the four bits that StyleBits writes and drops anything else stored there.
        const int style = IntOf(Table, "FONTSTYLE") & 15;
        font.setBold(style & 1);
        font.setItalic(style & 2);
        font.setUnderline(style & 4);
        font.setStrikeOut(style & 8);
        // QFont accepts only positive point sizes and reports -1 for a font sized in pixels, a
        // value SaveIcons may have stored. Such a row keeps the default size.
        if (const int size = IntOf(Table, "FONTSIZE"); size > 0)
            font.setPointSize(size);
        tile->Font = font;
        tile->FontColor = TColor(IntOf(Table, "FONTCOLOR"));
        tile->is3D = FlagOf(Table, "Is3D");
        tile->FIsShadow = FlagOf(Table, "TxtShadow");
        tile->FIsTxtBottom = FlagOf(Table, "IsTxtBottom");
        tile->FIsTxtTop = FlagOf(Table, "IsTxtTop");
        tile->SetText(TextOf(Table, "Text"));
        tile->SetCommand(TextOf(Table, "Command"));
        if (const QString action = TextOf(Table, "ActionName"); !action.isEmpty()) {
            int tag = 0;
            // The text is a tag or an object name depending on ActionByTag, so a board has to be
            // loaded in the mode it was saved in. The tag stays 0 unless GetActionByText fills it.
            tile->SetAction(GetActionByText(tag, action));
            tile->SetTag(tag);
        }
        if (AllIcons) {
            tile->SetAllowResize(false);
            tile->IndexLocal = IntOf(Table, "IndexLocal");
            // Both limits start at 0, so indexes 3 and 7 leave a minimum of 0 and a maximum of 7.
            MaxActionIndex = std::max(MaxActionIndex, tile->IndexLocal);
            MinActionIndex = std::min(MinActionIndex, tile->IndexLocal);
        } else {
            // Stored indexes could clash with tiles already on the board, so added ones are
            // numbered on from the highest: after 7 come 8 and 9.
            tile->IndexLocal = ++MaxActionIndex;
            tile->SetSelectat(true);
            tile->SetAllowResize(true);
        }
        IconsColl.append(tile);
        tile->raise();
        tile->update();
    }
    // The caller's table is closed from here on, so its rows must not be read after this call.
    Table.Close();
}

void TABO_Obj::LoadFile(const QString& aName)
{
    FCfgName = aName;
    // The inspector goes before the tiles it may be showing are replaced. The QPointer then clears
    // itself, and deleting a null pointer does nothing.
    delete FrmActiveBrd.data();
    LoadIcons(aboLocal, FCfgName, true);
    Changes = 0;
    RememberCfgName();
}

void TABO_Obj::LoadRozodeVuzovExecute()
{
    QString name = FCfgName;
    // Cancelling the dialog leaves the file name and the tiles as they are, since the dialog works
    // on a copy of the name.
    if (!OpenFileDlg(BoardFilter, name))
        return;
    SetCfgName(name);
    LoadFile(FCfgName);
}

// --- saving ---

void TABO_Obj::SaveIcons(TABOType Tip, const QString& IName, bool AllIcons)
{
    // A usable file name is required for aboOracle too: without an existing folder nothing is
    // saved, not even to the database.
    if (IName.isEmpty() || IName == QLatin1String("?") || !QFileInfo(IName).absoluteDir().exists())
        return;
    // Any answer but yes returns before Changes is reset, so the board still counts as changed.
    if (TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlExportRozodeVuzovCurentLaGrupulTauContinui")), QString(),
                       mtConfirmation, 0, mbYesNo, mbNo, 0) != mrYes)
        return;
    std::unique_ptr<TMemTable> table = CreateAboStruct();
    const double scale = Scale();
    const auto setInt = [&](const char* name, int value) {
        table->FieldByName(QLatin1String(name))->SetAsInteger(value);
    };
    // A false flag is left unset in the new row, which FlagOf reads back as false.
    const auto setFlag = [&](const char* name, bool value) {
        if (value)
            setInt(name, 1);
    };
    const auto setText = [&](const char* name, const QString& value) {
        table->FieldByName(QLatin1String(name))->SetAsString(value);
    };
    // The loop runs over a copy of the list, so a change to IconsColl on the way cannot upset it.
    for (TTavrGraph* tile : QList<TTavrGraph*>(IconsColl)) {
        SetLastIcon(tile);
        if (!AllIcons && !tile->Selectat())
            continue;
        table->Append();
        // A tile without an action leaves ActionName unset, and BuildTiles then skips the lookup.
        if (QAction* action = tile->Action())
            setText("ActionName", ActionByTag ? QString::number(tile->Tag()) : action->objectName());
        setText("Text", tile->Text());
        setText("Command", tile->Command());
        setInt("Color", int(tile->EnabledColor));
        // Positions go back to 96-dpi pixels: 126 at scale 1.25 is 100.8, stored as 101, which
        // loads as 126 again.
        setInt("Left", RoundEven(tile->x() / scale));
        setInt("Top", RoundEven(tile->y() / scale));
        setInt("Width", RoundEven(tile->width() / scale));
        setInt("Height", RoundEven(tile->height() / scale));
        // This changes the tile's own font as well as the stored name, matching the replacement
        // made on loading.
        if (tile->Font.family() == QLatin1String("MS Sans Serif"))
            tile->Font.setFamily(QStringLiteral("Segoe UI"));
        setText("FONTNAME", tile->Font.family());
        setInt("FONTSTYLE", StyleBits(tile->Font));
        setInt("FONTSIZE", tile->Font.pointSize());
        setInt("FONTCOLOR", int(tile->FontColor));
        setInt("Shape", tile->Shape);
        setInt("IndexLocal", tile->IndexLocal);
        setFlag("Is3D", tile->is3D);
        setFlag("TxtShadow", tile->FIsShadow);
        setFlag("IsTxtBottom", tile->FIsTxtBottom);
        setFlag("IsTxtTop", tile->FIsTxtTop);
        table->Post();
    }
    // The file is written after the database as well. If the database save throws, the file stays
    // as it was and Changes is not reset.
    if (Tip == aboOracle && CurrentSQLConnection)
        SaveToDatabase(*table);
    // A save without rows removes the file, and a later LoadIcons of that name then finds nothing
    // to load.
    if (table->RecordCount() == 0)
        QFile::remove(IName);
    else
        table->SaveToFile(IName);
    Changes = 0;
}

// Replaces the user group's board for this key, whole or not at all.
void TABO_Obj::SaveToDatabase(TMemTable& Table)
{
    // The caller must have checked that a connection exists.
    TTavrSQLConnection& conn = *CurrentSQLConnection;
    const int group = CurrentUserGroup, key = BoardKey();
    conn.StartTransaction();
    try {
        // The old rows go first, inside the transaction, so tiles deleted from the board do not
        // linger in the table.
        conn.ExecSQL(QStringLiteral("DELETE FROM RAVUVIVIV.RozodeVuzov WHERE CodGrup = :grup AND Modul = :modul"),
                     {group, key});
        QString columns = QStringLiteral("CodGrup, Modul"), markers = QStringLiteral(":grup, :modul");
        for (const TBoardField& f : BoardFields) {
            // The field Left yields the column "left" and the marker :Left. Quoted names are
            // case-sensitive in Oracle, so the table's columns must be lower case.
            columns += QStringLiteral(", \"%1\"").arg(QString::fromLatin1(f.Name).toLower());
            markers += QStringLiteral(", :%1").arg(QLatin1String(f.Name));
        }
        const QString insert =
            QStringLiteral("INSERT INTO RAVUVIVIV.RozodeVuzov (%1) VALUES (%2)").arg(columns, markers);
        for (Table.First(); !Table.Eof(); Table.Next()) {
            // Values are bound by order: group and key first, then the fields as BoardFields lists
            // them, just as the columns and markers were built.
            QVariantList values{group, key};
            for (const TBoardField& f : BoardFields) {
                const TField* field = Table.FieldByName(QLatin1String(f.Name));
                values.append(f.Text ? QVariant(field->AsString()) : QVariant(field->AsInteger()));
            }
            conn.ExecSQL(insert, values);
        }
        conn.Commit();
    } catch (...) {
        // The rollback brings back the rows deleted above. Throwing on stops SaveIcons before it
        // touches the file.
        conn.Rollback();
        throw;
    }
}

void TABO_Obj::SaveRozodeVuzovExecute()
{
    QString name = FCfgName;
    // The current name is offered first; cancelling changes neither the name nor the file.
    if (!SaveFileDlg(BoardFilter, name))
        return;
    SetCfgName(name);
    SaveIcons(aboLocal, FCfgName, true);
    Changes = 0;
    RememberCfgName();
}

void TABO_Obj::SaveCurrentPlan()
{
    // Level -1 is the locked state, in which this call saves nothing.
    if (FEditLevel == -1)
        return;
    SaveIcons(aboLocal, FCfgName, true);
    RememberCfgName();
}
