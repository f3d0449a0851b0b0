// The shared pick-list and its dataset-filled form: items, order, layout,
// picks by key, incremental search, multi-select and the dataset's record.
#include "ControlsTestSupport.h"
#include "core/ScriptedAnswers.h"
#include "framework/controls/TavrCheckBox.h"
#include "framework/controls/TavrDBListDlg.h"
#include "framework/controls/TavrListDialogFrm.h"
#include "framework/controls/TavrListDlg.h"
#include "framework/core/TavrColors.h"
#include "framework/core/TavrLockFiles.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrPGActions.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrWindows.h"
#include "framework/look/LookState.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrDesign.h"
#include "framework/look/TavrTitle.h"
#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

namespace {

using ListDlgTest = RecorderTest;

QStringList Texts(const TTavrListDlg& dlg)
{
    QStringList out;
    for (int i = 0; i < dlg.Count(); ++i)
        out << dlg.GetItem(i)->Display;
    return out;
}

// Runs Drive on the open form as soon as the modal loop starts.
void OnOpen(TTavrListDlg& dlg, std::function<void(TTavrListDialogFrm&)> Drive)
{
    dlg.OnBeforeShowDlg = [Drive](TTavrListDlg* d) {
        QTimer::singleShot(0, d, [d, Drive] {
            TTavrListDialogFrm* form = d->DlgForm();
            Drive(*form);
            if (form->isVisible() && form->result() == 0)
                form->SetModalResult(mrCancel);
        });
    };
}

void Keys(TTavrListDialogFrm& form, const QString& text) { Input::Type(form.Grid, text); }

TEST_F(ListDlgTest, SortedInsertionIsOrdinalAndAnswersMinusOne)
{
    TTavrListDlg dlg;
    for (const char* t : {"b", "B", "a"})
        EXPECT_EQ(dlg.Add(QString::fromLatin1(t), nullptr), -1);
    EXPECT_EQ(Texts(dlg), (QStringList{"B", "a", "b"}));
    // Equal texts: the new one goes before the first equal one.
    auto* second = new TTavrListDlgItem;
    second->Display = QStringLiteral("a");
    second->Hint = QStringLiteral("new");
    dlg.Add(second);
    EXPECT_EQ(dlg.GetItem(1)->Hint, QStringLiteral("new"));

    TTavrListDlg plain;
    plain.Sorted = false;
    EXPECT_EQ(plain.Add(QStringLiteral("z"), nullptr), 0);
    EXPECT_EQ(plain.Add(QStringLiteral("c"), nullptr), 1);
    // Switched to sorted afterwards: the walk finds the first greater item
    // of the unsorted list, as it always did.
    plain.Sorted = true;
    plain.Add(QStringLiteral("m"), nullptr);
    EXPECT_EQ(Texts(plain), (QStringList{"m", "z", "c"}));
}

// Items added one after the other are placed all at once at the first look
// at a row: the order must be the one inserting each on its own gave. Code
// units order the texts: capitals before small letters, accented letters
// after z, a character past U+FFFF (a surrogate pair) before U+FF21.
TEST_F(ListDlgTest, AddedItemsStandInCodeUnitOrderWithTheLastOfEqualTextsFirst)
{
    const auto add = [](TTavrListDlg& dlg, const QString& text, const QString& hint) {
        auto* item = new TTavrListDlgItem;
        item->Display = text;
        item->Hint = hint;
        dlg.Add(item);
    };
    const auto hints = [](const TTavrListDlg& dlg) {
        QStringList out;
        for (int i = 0; i < dlg.Count(); ++i)
            out << dlg.GetItem(i)->Hint;
        return out;
    };
    TTavrListDlg dlg;
    const QString script = QString::fromUtf16(u"\U0001D49C");
    const QString fullA = QString::fromUtf16(u"\uFF21");
    const struct {
        const char16_t* Text;
        const char* Hint;
    } adds[] = {{u"ăsta", "1"},  {u"Zalău", "2"}, {u"ala", "3"}, {u"Ăla", "4"}, {u"", "5"},
                {u"ala", "6"},   {u"Ala", "7"},   {u"șir", "8"}, {u"Şcoală", "9"}, {u"ala", "10"}};
    for (const auto& a : adds)
        add(dlg, QString::fromUtf16(a.Text), QString::fromLatin1(a.Hint));
    add(dlg, fullA, QStringLiteral("11"));
    add(dlg, script, QStringLiteral("12"));
    EXPECT_EQ(Texts(dlg), (QStringList{"", "Ala", "Zalău", "ala", "ala", "ala", "Ăla", "ăsta", "Şcoală", "șir", script,
                                       fullA}));
    EXPECT_EQ(hints(dlg), (QStringList{"5", "7", "2", "10", "6", "3", "4", "1", "9", "8", "12", "11"}));

    // Added after the list was looked at: still before the equal ones there.
    add(dlg, QStringLiteral("ala"), QStringLiteral("13"));
    add(dlg, QStringLiteral("Ala"), QStringLiteral("14"));
    add(dlg, QStringLiteral("ala"), QStringLiteral("15"));
    EXPECT_EQ(hints(dlg).mid(0, 8), (QStringList{"5", "14", "7", "2", "15", "13", "10", "6"}));
    // Deleting and counting see the waiting items too.
    add(dlg, QStringLiteral("zz"), QStringLiteral("16"));
    EXPECT_EQ(dlg.Count(), 16);
    dlg.Del(QStringLiteral("ZZ"));
    EXPECT_EQ(dlg.Contains(QStringLiteral("zz")), -1);
    add(dlg, QString(), QStringLiteral("17"));
    dlg.Del(0);
    EXPECT_EQ(dlg.GetItem(0)->Hint, QStringLiteral("5"));
}

// The search and the look-ups by text upper-case a to z only: an accented
// letter matches only itself, as it always did.
TEST_F(ListDlgTest, CaseBlindMatchingUpperCasesOnlyAToZ)
{
    TTavrListDlg dlg;
    for (const char16_t* t : {u"Bacău", u"ăsta", u"Zalău", u"Ăla", u"albă"})
        dlg.Add(QString::fromUtf16(t), nullptr);
    ASSERT_EQ(Texts(dlg), (QStringList{"Bacău", "Zalău", "albă", "Ăla", "ăsta"}));
    struct {
        const char16_t* Key;
        int Row;
    } const finds[] = {
        {u"Ă", 3},     // Ăla, the first at or after it
        {u"ă", 4},     // ăsta: ă is no capital Ă
        {u"zalău", 1}, // upper-cased ZALăU: equal
        {u"zalăv", 3}, // past ZALăU and ALBă: Ăla
        {u"ZALĂU", 1}, // ZALăU is after it: ă comes after Ă
        {u"b", 0},
        {u"ăz", -1},   // past ăSTA, the last
    };
    for (const auto& f : finds)
        EXPECT_EQ(dlg.FindFrom(QString::fromUtf16(f.Key)), f.Row) << QString::fromUtf16(f.Key).toStdString();
    EXPECT_EQ(dlg.Contains(QString::fromUtf16(u"BACăU")), 1);
    EXPECT_EQ(dlg.Contains(QString::fromUtf16(u"BACĂU")), -1);
    EXPECT_EQ(dlg.Contains(QString::fromUtf16(u"ăla")), -1);
    dlg.Del(QString::fromUtf16(u"ALBĂ"));
    EXPECT_EQ(dlg.Count(), 5);
    dlg.Del(QString::fromUtf16(u"ALBă"));
    EXPECT_EQ(Texts(dlg), (QStringList{"Bacău", "Zalău", "Ăla", "ăsta"}));
}

TEST_F(ListDlgTest, DelContainsAndIndicesOutOfRange)
{
    TTavrListDlg dlg;
    dlg.Sorted = false;
    for (const char* t : {"x", "Y", "z"})
        dlg.Add(QString::fromLatin1(t), nullptr);
    EXPECT_EQ(dlg.Contains(QStringLiteral("y")), 1);
    EXPECT_EQ(dlg.Contains(QStringLiteral("Z")), 1); // 1, not its index 2
    EXPECT_EQ(dlg.Contains(QStringLiteral("w")), -1);
    dlg.Del(QStringLiteral("X"));
    EXPECT_EQ(Texts(dlg), (QStringList{"Y", "z"}));
    dlg.Del(-1);
    EXPECT_EQ(Texts(dlg), QStringList{"Y"});
    dlg.Del(5);
    EXPECT_EQ(dlg.GetItem(5), nullptr);
    EXPECT_EQ(dlg.GetItem(-1), nullptr);
    dlg.SetItem(3, nullptr);
    EXPECT_EQ(dlg.Count(), 1);

    // An owning item frees its object, also when a new one replaces it.
    QPointer<QObject> first = new QObject, second = new QObject;
    auto* item = new TTavrListDlgItem;
    item->FreeObjOnDestroy = true;
    item->SetObj(first);
    item->SetObj(second);
    EXPECT_TRUE(first.isNull());
    dlg.Add(item);
    dlg.Del(-1);
    EXPECT_TRUE(second.isNull());
}

TEST_F(ListDlgTest, HeightFollowsVisibleItemsAndWidthTheWidestText)
{
    struct {
        int Visible;
        int Height;
    } const cases[] = {{5, 21 * 6 + 38}, {1, 21 * 3 + 38}, {2, 21 * 3 + 38}};
    for (const auto& c : cases) {
        TTavrListDlg dlg;
        dlg.Add(QStringLiteral("a"), nullptr);
        dlg.SetVisibleItems(c.Visible);
        int height = 0;
        OnOpen(dlg, [&](TTavrListDialogFrm& form) { height = form.height(); });
        dlg.Execute(nullptr);
        EXPECT_EQ(height, c.Height) << c.Visible;
    }
    TTavrListDlg wide;
    const QString text(60, QLatin1Char('W'));
    wide.Add(text, nullptr);
    int width = 0, textWidth = 0;
    OnOpen(wide, [&](TTavrListDialogFrm& form) {
        width = form.width();
        textWidth = QFontMetrics(form.Grid->font()).horizontalAdvance(text);
    });
    wide.Execute(nullptr);
    EXPECT_EQ(width, textWidth + 50);
    TTavrListDlg given;
    given.Add(QStringLiteral("a"), nullptr);
    OnOpen(given, [&](TTavrListDialogFrm& form) { width = form.width(); });
    given.Execute(nullptr, 300);
    EXPECT_EQ(width, 350);
}

// The width follows the widest text in the font its row is drawn in: a bold
// grid font, or a bold style of the row itself, makes the row wider than the
// window's own font would measure it.
TEST_F(ListDlgTest, WidthFollowsTheFontEachRowIsDrawnIn)
{
    QFont plain;
    plain.setPointSize(14);
    // Set outright: the grid would take the window's bold otherwise.
    plain.setBold(false);
    QFont bold = plain;
    bold.setBold(true);
    struct {
        const char* Name;
        bool GridBold;
        bool UseColors;
        int Style;
        QFont Drawn;
        QString Text = QStringLiteral("....Toate din lista cu erori... si inca ceva mai lung");
    } const cases[] = {
        {"plain", false, false, 0, plain},
        {"bold grid", true, false, 0, bold},
        {"bold row", false, true, 1, bold},
        {"row style without colours", false, false, 1, plain},
        // Just under the default width of 192: the row's indent still counts.
        {"bold row near the width", false, true, 1, bold, QStringLiteral("Toate din lista")},
    };
    for (const auto& c : cases) {
        TTavrListDlg dlg;
        dlg.Sorted = false;
        dlg.UseColors = c.UseColors;
        dlg.SetGridFont(c.GridBold ? bold : plain);
        dlg.Add(QStringLiteral("scurt"), nullptr);
        dlg.Add(c.Text, nullptr);
        dlg.GetItem(1)->FntStyle = c.Style;
        int width = 0;
        bool shot = true;
        OnOpen(dlg, [&](TTavrListDialogFrm& form) {
            width = form.width();
            if (c.UseColors)
                shot = form.grab().save(ArtifactFile(QStringLiteral("listdlg_bold_row.png")));
        });
        dlg.Execute(nullptr);
        EXPECT_EQ(width, std::max(192, QFontMetrics(c.Drawn).horizontalAdvance(c.Text) + 50)) << c.Name;
        EXPECT_TRUE(shot) << c.Name;
    }
}

TEST_F(ListDlgTest, PlacedBelowTheControlAboveItWhenNoRoomAndAlwaysOnScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget host;
    host.setGeometry(screen.left() + 20, screen.top() + 20, screen.width() - 40, screen.height() - 40);
    auto* near = new QWidget(&host);
    near->setGeometry(10, 10, 80, 20);
    auto* low = new QWidget(&host);
    low->setGeometry(10, host.height() - 40, 80, 20);
    auto* right = new QWidget(&host);
    right->setGeometry(host.width() - 30, 10, 20, 20);
    host.show();

    TTavrListDlg dlg;
    dlg.Add(QStringLiteral("a"), nullptr);
    QRect placed;
    OnOpen(dlg, [&](TTavrListDialogFrm& form) { placed = form.geometry(); });
    dlg.Execute(near);
    EXPECT_EQ(placed.topLeft(), near->mapToGlobal(QPoint(0, near->height())));

    dlg.Execute(low);
    // Not below the screen's edge: above the control.
    EXPECT_EQ(placed.bottom() + 1, low->mapToGlobal(QPoint(0, 0)).y());

    dlg.Execute(right);
    EXPECT_LE(placed.right(), screen.right());
    EXPECT_GE(placed.left(), screen.left());
}

TEST_F(ListDlgTest, EnterPicksEscapeCancelsAnEmptyListPicksNothing)
{
    TTavrListDlg dlg;
    for (const char* t : {"Cluj", "Arad", "Brasov"})
        dlg.Add(QString::fromLatin1(t), nullptr);
    dlg.SetSelectedIndex(1);
    OnOpen(dlg, [](TTavrListDialogFrm& form) {
        EXPECT_EQ(form.Grid->Row(), 1);
        Input::Key(form.Grid, Qt::Key_Down);
        Input::Key(form.Grid, Qt::Key_Return);
    });
    EXPECT_EQ(dlg.Execute(nullptr), 2);
    EXPECT_EQ(dlg.SelectedIndex(), 2);
    EXPECT_EQ(dlg.GetItem(2)->Display, QStringLiteral("Cluj"));

    OnOpen(dlg, [](TTavrListDialogFrm& form) { Input::Key(form.Grid, Qt::Key_Escape); });
    EXPECT_EQ(dlg.Execute(nullptr), -1);
    EXPECT_EQ(dlg.SelectedIndex(), 2);

    TTavrListDlg empty;
    empty.CanDelete = true;
    int rows = 0;
    QString blank = QStringLiteral("?");
    QList<int> picked;
    empty.OnItemSelect = [&](TTavrListDlg*, int item) { picked << item; };
    OnOpen(empty, [&](TTavrListDialogFrm& form) {
        rows = form.Grid->RowCount();
        blank = form.Grid->Cells(1, 0);
        Input::Key(form.Grid, Qt::Key_Delete);
        Input::Key(form.Grid, Qt::Key_Return);
        Input::Mouse(form.Grid->viewport(), QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(20, 5));
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.result(), 0);
    });
    EXPECT_EQ(empty.Execute(nullptr), -1);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(blank, QString());
    EXPECT_TRUE(picked.isEmpty());
    EXPECT_EQ(empty.Count(), 0);
}

// The typed text stands in the selected cell in bold: on the highlight
// colours when the row begins with it, on red when the row only shares its
// first letter.
TEST_F(ListDlgTest, TheTypedTextIsDrawnBoldOnHighlightOrOnRed)
{
    // Sorted by code units: Abator, Abcde, Bacau; ACME, Abator, Bacau.
    struct {
        const char* Name;
        QStringList Items;
        int Row;
        TColor Back, Fore;
    } const cases[] = {
        {"prefix", {"Abator", "Abcde", "Bacau"}, 1, clHighlight, clHighlightText},
        {"first letter only", {"Abator", "ACME", "Bacau"}, 0, clRed, clWhite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTavrListDlg dlg;
        for (const QString& t : c.Items)
            dlg.Add(t, nullptr);
        QImage cell(160, 19, QImage::Format_RGB32);
        bool bold = false;
        QString stext;
        OnOpen(dlg, [&](TTavrListDialogFrm& form) {
            Keys(form, QStringLiteral("abc"));
            EXPECT_EQ(form.Grid->Row(), c.Row);
            stext = form.SText;
            QPainter p(&cell);
            form.GridDrawCell(p, form.Grid->Row(), cell.rect());
            bold = p.font().bold();
            form.grab().save(ArtifactFile(QStringLiteral("listdlg_typed_%1.png").arg(c.Name).replace(' ', '_')));
        });
        dlg.Execute(nullptr);
        EXPECT_EQ(stext, QStringLiteral("Abc"));
        EXPECT_TRUE(bold);
        const QRgb back = ToQColor(ColorToRGB(c.Back)).rgb(), fore = ToQColor(ColorToRGB(c.Fore)).rgb();
        EXPECT_EQ(cell.pixel(cell.width() - 2, cell.height() / 2), back);
        bool foreSeen = false;
        for (int y = 0; y < cell.height() && !foreSeen; ++y)
            for (int x = 0; x < 40 && !foreSeen; ++x)
                foreSeen = cell.pixel(x, y) == fore;
        EXPECT_TRUE(foreSeen);
    }
}

// A right click anywhere over a framework window sends Escape to an open
// pick-list form, which closes it as Escape in its grid does, unless the
// list keeps itself open on a right click.
TEST_F(ListDlgTest, ARightClickOverAFrameworkWindowCancelsTheListUnlessItSkipsIt)
{
    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "SkipCloseOnRightClick" : "closes on a right click");
        TTavrListDlg dlg;
        for (const char* t : {"Arad", "Brasov", "Cluj"})
            dlg.Add(QString::fromLatin1(t), nullptr);
        dlg.SkipCloseOnRightClick = skip;
        bool active = false;
        bool openAfter = false;
        OnOpen(dlg, [&](TTavrListDialogFrm& form) {
            form.activateWindow();
            QApplication::processEvents();
            active = form.isActiveWindow();
            Input::Press(form.Grid->viewport(), Qt::RightButton, QPoint(20, 5));
            Input::Release(form.Grid->viewport(), Qt::RightButton, QPoint(20, 5));
            QApplication::processEvents();
            openAfter = form.isVisible() && form.result() == 0;
        });
        const int chosen = dlg.Execute(nullptr);
        if (!active)
            GTEST_SKIP() << "the platform does not activate windows";
        EXPECT_EQ(chosen, -1);
        EXPECT_EQ(openAfter, skip);
    }
}

TEST_F(ListDlgTest, TypingSearchesFromTheFirstLetter)
{
    TTavrListDlg dlg;
    for (const char* t : {"Abator", "Abcde", "abd", "Bacau", "Zalau"})
        dlg.Add(QString::fromLatin1(t), nullptr);
    struct {
        const char* Typed;
        int Row;
        const char* SText;
        bool Exact;
    } const cases[] = {
        {"abc", 1, "Abc", true},  // typed upper-cased first, a prefix of Abcde
        {"abd", 0, "Abd", false}, // Bacau is the first at or after ABD: the row stays
        {"ba", 2, "Ba", true},    //
        {"x", 0, "X", false},     // the first row at or after X is Zalau: other letter
        {"abc\b", 0, "Ab", true}, // backspace shortens the search
    };
    for (const auto& c : cases) {
        int row = -1;
        QString stext;
        bool exact = false;
        OnOpen(dlg, [&](TTavrListDialogFrm& form) {
            Keys(form, QString::fromLatin1(c.Typed).replace(QLatin1Char('\b'), QString()));
            if (QByteArray(c.Typed).endsWith('\b'))
                Input::Key(form.Grid, Qt::Key_Backspace, {}, QStringLiteral("\b"));
            row = form.Grid->Row();
            stext = form.SText;
            exact = form.ExactMatch;
        });
        dlg.Execute(nullptr);
        EXPECT_EQ(row, c.Row) << c.Typed;
        EXPECT_EQ(stext, QString::fromLatin1(c.SText)) << c.Typed;
        EXPECT_EQ(exact, c.Exact) << c.Typed;
    }
    // Up or Down drops the search text.
    OnOpen(dlg, [](TTavrListDialogFrm& form) {
        Keys(form, QStringLiteral("b"));
        Input::Key(form.Grid, Qt::Key_Down);
        EXPECT_TRUE(form.SText.isEmpty());
    });
    dlg.Execute(nullptr);
}

TEST_F(ListDlgTest, MultiSelectStaysOpenAndAutoRemoveClosesTheEmptiedList)
{
    TTavrListDlg dlg;
    dlg.MultiSelect = true;
    for (const char* t : {"a", "b"})
        dlg.Add(QString::fromLatin1(t), nullptr);
    QList<int> picked;
    dlg.OnItemSelect = [&](TTavrListDlg*, int item) { picked << item; };
    bool open = false;
    OnOpen(dlg, [&](TTavrListDialogFrm& form) {
        Input::Key(form.Grid, Qt::Key_Return);
        open = form.result() == 0;
    });
    EXPECT_EQ(dlg.Execute(nullptr), -1);
    EXPECT_TRUE(open);
    EXPECT_EQ(picked, QList<int>{0});

    dlg.AutoRemoveOnSelect = true;
    int closedWith = 0;
    OnOpen(dlg, [&](TTavrListDialogFrm& form) {
        Input::Key(form.Grid, Qt::Key_Return);
        Input::Key(form.Grid, Qt::Key_Return);
        closedWith = form.result();
    });
    EXPECT_EQ(dlg.Execute(nullptr), -1);
    EXPECT_EQ(closedWith, mrCancel);
    EXPECT_EQ(dlg.Count(), 0);

    // Without AutoCloseIfEmpty the emptied list stays open.
    TTavrListDlg keep;
    keep.MultiSelect = true;
    keep.AutoRemoveOnSelect = true;
    keep.AutoCloseIfEmpty = false;
    keep.Add(QStringLiteral("a"), nullptr);
    int keptWith = -1;
    OnOpen(keep, [&](TTavrListDialogFrm& form) {
        Input::Key(form.Grid, Qt::Key_Return);
        keptWith = form.result();
    });
    EXPECT_EQ(keep.Execute(nullptr), -1);
    EXPECT_EQ(keptWith, 0);
    EXPECT_EQ(keep.Count(), 0);
}

TEST_F(ListDlgTest, APickWithTypedKeysLeavesOneRecorderLine)
{
    TTavrListDlg dlg(&Form);
    for (const char* t : {"Arad", "Cluj"})
        dlg.Add(QString::fromLatin1(t), nullptr);
    // The list's form is the pick-list's own window, named for the recorder.
    OnOpen(dlg, [](TTavrListDialogFrm& form) {
        Input::Type(form.Grid, QStringLiteral("c"));
        Input::Key(form.Grid, Qt::Key_Return);
    });
    EXPECT_EQ(dlg.Execute(nullptr), 1);
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("'Grid', 'c")) && lines[0].endsWith(QStringLiteral("', 'Cluj');")))
        << lines[0].toStdString();
    // The keys are recorded once per pick: the next pick has none of them.
    OnOpen(dlg, [](TTavrListDialogFrm& form) { Input::Key(form.Grid, Qt::Key_Return); });
    dlg.Execute(nullptr);
    EXPECT_EQ(Lines().size(), 2);
}

std::unique_ptr<TMemTable> Cities(const std::vector<std::pair<int, const char*>>& rows)
{
    auto t = std::make_unique<TMemTable>();
    t->FieldDefs().Add(QStringLiteral("COD"), ftLargeint);
    t->FieldDefs().Add(QStringLiteral("NUME"), ftString, 30);
    t->Open();
    for (const auto& [code, name] : rows)
        t->AppendRecord({qint64(code), QString::fromLatin1(name)});
    t->First();
    return t;
}

TEST_F(ListDlgTest, DataBoundListKeepsCodesAndTheDatasetStaysOnItsRecord)
{
    auto table = Cities({{3, "Cluj"}, {1, "Arad"}, {7, "Cluj"}, {5, "Bacau"}});
    table->Last();
    table->Prior(); // on the second "Cluj"
    TDataSource source;
    source.SetDataSet(table.get());
    TTavrDBListDlg dlg;
    dlg.SetLookupSource(&source);
    dlg.LookupField = QStringLiteral("COD");
    dlg.LookupDisplay = QStringLiteral("NUME");
    // Bound controls hear no scrolling: at most one notice, on the record
    // they were showing.
    QList<qint64> seen;
    source.OnDataChange = [&](QObject*, TField*) { seen << table->FieldByName(QStringLiteral("COD"))->AsLargeInt(); };
    OnOpen(dlg, [](TTavrListDialogFrm& form) {
        Input::Key(form.Grid, Qt::Key_Down);
        Input::Key(form.Grid, Qt::Key_Down);
        Input::Key(form.Grid, Qt::Key_Return);
    });
    const int chosen = dlg.Execute(nullptr);
    EXPECT_EQ(Texts(dlg), (QStringList{"Arad", "Bacau", "Cluj", "Cluj"}));
    ASSERT_EQ(chosen, 2);
    // Equal texts: the later record went before the earlier one.
    EXPECT_EQ(static_cast<TTavrDBListDlgItem*>(dlg.GetItem(chosen))->Cod, 7);
    EXPECT_EQ(table->FieldByName(QStringLiteral("COD"))->AsInteger(), 7);
    EXPECT_LE(seen.size(), 1);
    for (qint64 code : seen)
        EXPECT_EQ(code, 7);

    // A freed source is let go; the items stay as they were.
    {
        TDataSource gone;
        dlg.SetLookupSource(&gone);
    }
    EXPECT_EQ(dlg.LookupSource(), nullptr);
    OnOpen(dlg, [](TTavrListDialogFrm&) {});
    EXPECT_EQ(dlg.Execute(nullptr), -1);
    EXPECT_EQ(dlg.Count(), 4);
}

TEST_F(ListDlgTest, DataBoundListOfAnEmptyDatasetAndTheActivityReset)
{
    auto table = Cities({});
    TDataSource source;
    source.SetDataSet(table.get());
    TTavrDBListDlg dlg;
    dlg.Add(QStringLiteral("left over"), nullptr);
    dlg.SetLookupSource(&source);
    dlg.LookupDisplay = QStringLiteral("NUME");
    // Without a code field the hand-made items stay.
    OnOpen(dlg, [](TTavrListDialogFrm&) {});
    dlg.Execute(nullptr);
    EXPECT_EQ(dlg.Count(), 1);
    dlg.LookupField = QStringLiteral("COD");
    int rows = 0;
    OnOpen(dlg, [&](TTavrListDialogFrm& form) {
        rows = form.Grid->RowCount();
        Input::Key(form.Grid, Qt::Key_Return);
    });
    EXPECT_EQ(dlg.Execute(nullptr), -1);
    EXPECT_EQ(dlg.Count(), 0);
    EXPECT_EQ(rows, 1); // one blank row

    for (const bool open : {false, true}) {
        dlg.SetSelectedIndex(4);
        table->SetActive(open);
        EXPECT_EQ(dlg.SelectedIndex(), 0) << open;
    }
}

// A main window whose actions are found by name, or by Tag for a list window.
class TTesterWnd : public TTavrMainWnd {
public:
    explicit TTesterWnd(TTavrModuleKind Kind)
    {
        SetKind(Kind);
        Facturi.setObjectName(QStringLiteral("actFacturi"));
        Facturi.setText(QStringLiteral("Facturi"));
        SetComponentTag(&Facturi, 1207);
    }
    QAction* GetActionByName(const QString& Name) override { return Name == Facturi.objectName() ? &Facturi : nullptr; }
    QAction* GetActionByTag(int Tag) override { return Tag == 1207 ? &Facturi : nullptr; }
    QAction Facturi;
};

TEST_F(ListDlgTest, TesterButtonsMarkTheRowsActionInTheWorkList)
{
    TStateGuard state{FormsState, LookState};
    TempExeFolder exe;
    QTemporaryDir dir;
    PGActionsFolder = dir.path();
    LockUserIdent = QStringLiteral("ION");
    QuietAnswers = false;
    InteractiveMode = true;
    const auto workList = [&](int kind) {
        QFile f(PGActionsFile(kind));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QStringLiteral("<none>");
    };
    struct {
        const char* Name;
        bool Postgres, Tester;
        TTavrModuleKind Kind;
        const char* Hint;
        bool PanelShown;
        const char* WorkList; // after Mark, answered Da
    } const cases[] = {
        {"programmer", true, true, mDate, "actFacturi", true, "ION.[actFacturi]"},
        {"list window by tag", true, true, mListe, "1207", true, "ION.[1207]"},
        {"not a tester", true, false, mDate, "actFacturi", false, "<none>"},
        {"not PostgreSQL", false, true, mDate, "actFacturi", false, "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(PGActionsFile(0));
        QFile::remove(PGActionsFile(PGListModuleKind));
        IsPostgreSQL = c.Postgres;
        FormsState.PGTesterMode = c.Tester;
        TTesterWnd wnd(c.Kind);
        TTavrListDlg dlg(&wnd);
        auto* item = new TTavrListDlgItem;
        item->Display = QStringLiteral("Facturi");
        item->Hint = QString::fromLatin1(c.Hint);
        dlg.Add(item);
        ScriptedAnswers answers({QStringLiteral("BtnDa")});
        bool shown = false, qa = true;
        OnOpen(dlg, [&](TTavrListDialogFrm& form) {
            shown = form.PTester->isVisible();
            qa = form.PGTester;
            // The title bar gives the tester panel its room.
            if (shown) {
                EXPECT_GE(form.TitleBar()->x(), form.PTester->width());
                form.BMark->Click();
            } else if (!c.Postgres) {
                form.MarkClick(true); // refused off PostgreSQL even when asked directly
            }
        });
        dlg.Execute(nullptr);
        EXPECT_EQ(shown, c.PanelShown);
        EXPECT_FALSE(qa);
        EXPECT_EQ(workList(c.Kind == mListe ? PGListModuleKind : 0), QString::fromLatin1(c.WorkList));
    }
    // The QA box switches to the tester's view: a ready action is taken for testing.
    IsPostgreSQL = true;
    FormsState.PGTesterMode = true;
    {
        QFile f(PGActionsFile(0));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[actFacturi]\r\n");
    }
    TTesterWnd wnd(mDate);
    TTavrListDlg dlg(&wnd);
    dlg.Add(QStringLiteral("Facturi"), nullptr);
    dlg.GetItem(0)->Hint = QStringLiteral("actFacturi");
    ScriptedAnswers answers({QStringLiteral("BtnDa")});
    OnOpen(dlg, [](TTavrListDialogFrm& form) {
        Input::Click(form.BQA);
        EXPECT_TRUE(form.PGTester);
        form.BMark->Click();
    });
    dlg.Execute(nullptr);
    EXPECT_EQ(workList(0), QStringLiteral("[actFacturi]...ION"));
    // A list window's row whose key is no number: the conversion error is reported as any other.
    TTesterWnd list(mListe);
    TTavrListDlg bad(&list);
    bad.Add(QStringLiteral("Facturi"), nullptr);
    bad.GetItem(0)->Hint = QStringLiteral("actFacturi");
    bool thrown = false;
    OnOpen(bad, [&](TTavrListDialogFrm& form) {
        try {
            form.MarkClick(true);
        } catch (const EConvertError&) {
            thrown = true;
        }
    });
    bad.Execute(nullptr);
    EXPECT_TRUE(thrown);
}

TEST_F(ListDlgTest, ThePreferencesModuleKindColoursTheList)
{
    TStateGuard state{LookState};
    CreateDesignObjs();
    TDesignObj* design = DesignObjs[mService].get();
    design->ViewColor = 0x203040;
    design->ViewGColor = 0x808080;
    design->VTitleFontColor = 0x00FFFF;
    design->VTitleFontName = QStringLiteral("DejaVu Sans");
    TTavrListDialogFrm plain;
    EXPECT_EQ(plain.Color(), 12368018);
    EXPECT_EQ(plain.Grid->Color(), 13224639);
    ControlsState.PreferencesModuleKind = [] { return int(mService); };
    TTavrListDialogFrm form;
    EXPECT_EQ(form.Color(), 0x203040);
    EXPECT_EQ(form.Grid->FixedColor(), LightenColor(0x808080, 40));
    EXPECT_EQ(form.Grid->Color(), form.Grid->FixedColor());
    EXPECT_EQ(form.TitleBar()->TitleColor(), 0x00FFFF);
    EXPECT_EQ(form.TitleBar()->FontColor, 0x00FFFF);
    EXPECT_EQ(form.TitleBar()->FontName, QStringLiteral("DejaVu Sans"));
}

TEST_F(ListDlgTest, F4AndF5AskTheFindDialogOverTheListsTexts)
{
    TTavrListDlg dlg;
    for (const char* t : {"Arad", "Brasov", "Cluj"})
        dlg.Add(QString::fromLatin1(t), nullptr);
    QStringList calls;
    ControlsState.FindTextExecuteGrid = [&](QWidget* grid, QWidget* parent, const QString& text) {
        auto* list = qobject_cast<TTavrListGrid*>(grid);
        ASSERT_TRUE(list);
        calls << QStringLiteral("find %1 %2 '%3'").arg(list->Cells(1, 1), parent->objectName(), text);
    };
    ControlsState.FindGridNext = [&](QWidget* grid) { calls << QStringLiteral("next ") + grid->objectName(); };
    OnOpen(dlg, [](TTavrListDialogFrm& form) {
        EXPECT_EQ(form.Grid->Cells(0, 1), QString());
        EXPECT_EQ(form.Grid->Cells(1, 5), QString());
        Input::Key(form.Grid, Qt::Key_F4);
        Input::Key(form.Grid, Qt::Key_F5);
        form.BSearch->Click();
    });
    dlg.Execute(nullptr);
    EXPECT_EQ(calls,
              (QStringList{"find Brasov TavrListDialogFrm ''", "next Grid", "find Brasov TavrListDialogFrm ''"}));
}

} // namespace
