// The pick-lists as the operator types into them: letters of the Romanian
// alphabet, digits, a text that finds nothing and Backspace, typed over the
// list (the row it moves to is chosen with Enter) and into the filter row
// (the rows it leaves); lists with names missing and far longer than their
// column; an ERP list read again after its table's column changed type; a
// choice saved and shown by the next session.
#include "EditorPickFixture.h"
#include "PickDriver.h"
#include "SettingsTestSupport.h"
#include "app/EditorControls.h"
#include "app/ZevuRavodaConfigFrm.h"
#include "framework/core/CoreState.h"
#include "framework/core/CurrentFolder.h"
#include "framework/grid/GridStartup.h"
#include "support/FindControl.h"
#include "support/StateGuard.h"
#include "support/TestHttpServer.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

// Order statuses with Romanian names: one without a name, one far longer
// than the list's name column.
const QString LongName = QStringLiteral("Comandă ") + QString(QStringLiteral("foarte lungă, ")).repeated(20);
QByteArray RomanianStatuses()
{
    return QStringLiteral(R"({"status":"SUCCESS","statuses":[)"
                          R"({"id":1,"name":"Așteaptă plata"},)"
                          R"({"id":2,"name":"În curs de livrare"},)"
                          R"({"id":3,"name":"Țară străină"},)"
                          R"({"id":4,"name":"Anulată de client"},)"
                          R"({"id":5,"name":"Livrată"},)"
                          R"({"id":6,"name":"%1"},)"
                          R"({"id":7,"name":null},)"
                          R"({"id":8,"name":"Întârziată"},)"
                          R"({"id":105,"name":"Stare 105"}]})")
        .arg(LongName)
        .toUtf8();
}

class EditorPickTyping : public EditorPickFixture {
protected:
    // Each character of Typed as the keyboard sends it to Target; "\b" is Backspace.
    static void Type(QWidget* Target, const QString& Typed)
    {
        for (const QChar c : Typed) {
            const bool back = c == QLatin1Char('\b');
            const int key = back ? int(Qt::Key_Backspace) : int(c.toUpper().unicode());
            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent e(type, key, Qt::NoModifier, back ? QString(QChar(8)) : QString(c));
                QApplication::sendEvent(Target, &e);
            }
            QApplication::processEvents();
        }
    }
    // What is typed over the list of order statuses and what it gives.
    struct TTyped {
        // The list is sorted by the name's title first.
        bool Sorted;
        const char* Typed;
        // The title's text; null: not looked at.
        const char* Search;
        const char* Chosen;
        // The title shows the text in red: no name starts with it.
        bool Red;
    };
    // Opens the order statuses on status 4, types over the list and chooses
    // with Enter.
    void ExpectTypedOverTheList(const TTyped& Case)
    {
        const QString typed = QString::fromUtf8(Case.Typed);
        SCOPED_TRACE(typed.toStdString() + (Case.Sorted ? " sorted" : ""));
        SetControlText(C(QStringLiteral("ENOUA")), QStringLiteral("4"));
        Server.Enqueue({200, {}, RomanianStatuses()});
        QString search;
        bool red = false;
        PickDriver driver(PickDriver::CurrentRow);
        driver.OnShown = [&](TTavrSForm* form) {
            TTavrDBSearchGrid* grid = form->Grid;
            if (Case.Sorted)
                PickDriver::ClickTitle(grid, QStringLiteral("DENUMIRE"));
            grid->setFocus();
            Type(grid, typed);
            search = grid->SearchText();
            // Most of the name's title cell pure red.
            const QImage shot = grid->viewport()->grab().toImage();
            for (TColumn* column : grid->Columns())
                if (column->FieldName() == QLatin1String("DENUMIRE")) {
                    const QRect cell = grid->CellRect(grid->DataToRawColumn(column->Index()), 0);
                    int reds = 0;
                    for (int y = cell.top(); y <= cell.bottom(); ++y)
                        for (int x = cell.left(); x <= cell.right(); ++x)
                            reds += shot.pixelColor(x, y) == QColor(Qt::red);
                    red = reds * 2 > cell.width() * cell.height();
                }
            form->grab().save(ArtifactFile(QStringLiteral("%1_%2.png").arg(ShotName).arg(++Shots)));
        };
        Pick("NOUA");
        ASSERT_EQ(driver.Shown, 1) << Log.Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(driver.Current, QStringLiteral("4"));
        if (Case.Search) {
            EXPECT_EQ(search, QString::fromUtf8(Case.Search));
        }
        EXPECT_EQ(red, Case.Red);
        EXPECT_EQ(Text("NOUA"), QLatin1String(Case.Chosen));
    }
    // The ids of the rows the list shows, in its order.
    static QStringList Ids(TDataSet* ds)
    {
        QStringList ids;
        const TBookmark mark = ds->GetBookmark();
        for (ds->First(); !ds->Eof(); ds->Next())
            ids << ds->FieldByName(QStringLiteral("ID"))->AsString();
        if (ds->BookmarkValid(mark))
            ds->GotoBookmark(mark);
        return ids;
    }

    // The shots of the list as typed into: <ShotName>_<n>.png.
    QString ShotName = QStringLiteral("editor_pick_typed");
    int Shots = 0;
};

// Typed over the list, the text goes to the name column's title and the
// list moves to the first name that starts with it, in any case, in the
// service's order and sorted by the name's title; Enter chooses that row. A
// text no name starts with leaves the row where it was and shows in red;
// Backspace takes back the last letter and the list moves to that text's
// first name.
TEST_F(EditorPickTyping, TypingOverTheListMovesToTheNameAndEnterChoosesIt)
{
    const TTyped cases[] = {
        {false, "liv", "Liv", "5", false},
        {false, "an", "An", "4", false},
        {false, "ÎN", "ÎN", "2", false},
        {false, "În", "În", "2", false},
        {false, "ÎnTâ", "ÎnTâ", "8", false},
        {false, "stare 1", "Stare 1", "105", false},
        {false, "lix\b", "Li", "5", false},
        {false, "xyz", "Xyz", "4", true}, // nothing: the row it opened on
        {false, "123", "123", "4", true}, // digits, no name starts with them
        {false, "an\b\b", "", "1", false},
        {true, "liv", "Liv", "5", false},
        {true, "ÎN", "ÎN", "2", false},
        {true, "stare 1", "Stare 1", "105", false},
    };
    for (const TTyped& c : cases)
        ExpectTypedOverTheList(c);
}

// The letters ș ț ă (beyond Latin-1) typed over the list go into the search
// ("ța" searched "A" once, "comandă f" "Comand f"); a lower-case î finds
// "În curs de livrare" and the title says so, not in red; over the list
// sorted by name, "în" finds that row too, not the last one, "Țară străină".
TEST_F(EditorPickTyping, RomanianLettersTypedOverTheListAreSearchedFor)
{
    ShotName = QStringLiteral("editor_pick_typed_ro");
    const TTyped cases[] = {
        {false, "aș", "Aș", "1", false},
        // Only a first letter a to z is made a capital.
        {false, "ța", "ța", "3", false},
        {false, "Ța", "Ța", "3", false},
        {false, "comandă f", "Comandă f", "6", false},
        {false, "în", nullptr, "2", false},
        {true, "în", nullptr, "2", false},
    };
    for (const TTyped& c : cases)
        ExpectTypedOverTheList(c);
}

// Typed into the filter row's cells, the text leaves the rows whose name (or
// id) holds it, in any case, also with the Romanian letters; a text found
// nowhere leaves none; Backspace gives back the rows it took away.
TEST_F(EditorPickTyping, TypingIntoTheFilterRowLeavesTheRowsThatHoldIt)
{
    const struct {
        const char* Field;
        const char* Typed;
        QStringList Rows;
    } cases[] = {
        {"DENUMIRE", "ă", {"1", "3", "4", "5", "6", "8"}},
        {"DENUMIRE", "ș", {"1"}},
        {"DENUMIRE", "ț", {"3"}}, // only as the capital Ț: in any case
        {"DENUMIRE", "ÎN", {"2", "8"}},
        {"DENUMIRE", "lungă", {"6"}},
        {"DENUMIRE", "zzz", {}},
        {"DENUMIRE", "zzz\b\b\b", {"1", "2", "3", "4", "5", "6", "7", "8", "105"}},
        {"ID", "105", {"105"}},
        {"ID", "9", {}},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.Typed);
        SCOPED_TRACE(std::string(c.Field) + " " + typed.toStdString());
        Server.Enqueue({200, {}, RomanianStatuses()});
        QStringList rows;
        PickDriver driver;
        driver.OnShown = [&](TTavrSForm* form) {
            for (TColumn* column : form->Grid->Columns())
                if (column->FieldName() == QLatin1String(c.Field))
                    if (QLineEdit* cell = form->GFilter->Cell(column->Index())) {
                        cell->setFocus();
                        Type(cell, typed);
                    }
            rows = Ids(form->Grid->DataSource()->DataSet());
            form->grab().save(ArtifactFile(QStringLiteral("editor_pick_filter_%1.png").arg(++Shots)));
        };
        Pick("NOUA");
        ASSERT_EQ(driver.Shown, 1);
        EXPECT_EQ(rows, c.Rows);
    }
}

// A company whose warehouses have Romanian names, one without a name, one
// far longer than the column, one without a symbol: the pick lists them,
// typing finds them, the connection test counts them; after the id column
// changed type between picks (to text, then to a decimal) the list reads the
// same; a warehouse chosen and saved is shown by the next session.
TEST_F(EditorPickTyping, AnErpListWithRomanianNamesAcrossAColumnTypeChangeAndTheNextSession)
{
    const QString longName = QStringLiteral("Depozitul ") + QStringLiteral("ăîâșț ").repeated(50);
    TestDbAdmin(QStringLiteral("CREATE SCHEMA zq_pick_ro; "
                               "CREATE TABLE zq_pick_ro.ngest (codgest integer, den_gest text, simbol varchar(10), "
                               "inactiv smallint); "
                               "INSERT INTO zq_pick_ro.ngest VALUES (1, 'Magazin Brașov', 'BV', 0), "
                               "(2, 'Țesătoria Iași', 'IS', NULL), (3, NULL, 'NN', 0), (4, '%1', NULL, 0), "
                               "(12, 'Întâi depozit', 'ÎD', 0); "
                               "GRANT USAGE ON SCHEMA zq_pick_ro TO PUBLIC; "
                               "GRANT SELECT ON ALL TABLES IN SCHEMA zq_pick_ro TO PUBLIC")
                    .arg(longName));
    const AtScopeEnd drop([] { TestDbAdmin(QStringLiteral("DROP SCHEMA zq_pick_ro CASCADE")); });
    WriteSettings("zq_pick_ro");
    Open();

    ClickControl(C(QStringLiteral("BTestBD")));
    EXPECT_EQ(Log.Texts(), QStringList{QStringLiteral(
                               "Conexiunea la baza de date ZQE functioneaza.\r\n\r\nFirma zq_pick_ro : 5 gestiuni.")});
    Log.Shown.clear();

    // Name order, as the server sorts: the nameless last.
    const QStringList rows{QStringLiteral("4=") + longName.left(200) + QStringLiteral("|FARA SIMBOL, nu se poate folosi"),
                           QStringLiteral("1=Magazin Brașov|Simbol BV"), QStringLiteral("12=Întâi depozit|Simbol ÎD"),
                           QStringLiteral("2=Țesătoria Iași|Simbol IS"), QStringLiteral("3=|Simbol NN")};
    const struct {
        const char* Alter;
        const char* Typed;
        const char* Chosen;
    } cases[] = {
        {nullptr, "magazin b", "1"},
        {"ALTER TABLE zq_pick_ro.ngest ALTER COLUMN codgest TYPE varchar(10) USING codgest::text", "întâi", "12"},
        {"ALTER TABLE zq_pick_ro.ngest ALTER COLUMN codgest TYPE numeric(6,0) USING codgest::numeric", "întâi d",
         "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Alter ? c.Alter : c.Typed);
        if (c.Alter)
            TestDbAdmin(QLatin1String(c.Alter));
        SetControlText(C(QStringLiteral("EGestiune")), QString());
        PickDriver driver(PickDriver::CurrentRow);
        driver.OnShown = [&](TTavrSForm* form) {
            form->Grid->setFocus();
            Type(form->Grid, QString::fromUtf8(c.Typed));
            form->grab().save(ArtifactFile(QStringLiteral("editor_pick_erp_typed_%1.png").arg(++Shots)));
        };
        Pick("Gestiune");
        ASSERT_EQ(driver.Shown, 1) << Log.Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(driver.Rows, rows);
        EXPECT_EQ(Text("Gestiune"), QLatin1String(c.Chosen));
    }
    EXPECT_EQ(Log.Texts(), QStringList());

    // Saved, then read by the next session.
    ClickControl(C(QStringLiteral("BSalveaza")));
    EXPECT_FALSE(Form->FModificat());
    Form.reset();
    Open();
    EXPECT_EQ(Text("Gestiune"), QStringLiteral("12"));
    EXPECT_FALSE(Form->FModificat());
}

} // namespace
