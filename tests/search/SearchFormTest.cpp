// The generic search form over the settings editor's pick-list (an
// in-memory list read through SQLite): the show through the view's
// ShowSearch, the choice, leaving, the filter row, and the settings kept
// per user, with a corrupt stored value among them.
#include "framework/search/TavrSearchForm.h"
#include "framework/search/TavrDBDataView.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "framework/search/TavrFindText.h"
#include "framework/search/TavrSearchFilterRow.h"
#include "framework/search/SearchState.h"
#include "platform/Component.h"
#include "support/StateGuard.h"
#include "support/EnvVar.h"
#include "support/TestSupport.h"
#include "search/FilterRowSupport.h"
#include "ListaSupport.h"
#include "core/ManualClock.h"
#include "look/LookTestSupport.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrPersistent.h"
#include "framework/data/DataState.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrForms.h"
#include "framework/controls/TavrActiveLabel.h"
#include "framework/controls/TavrAlphaKeys.h"
#include "framework/core/TavrPopupMenu.h"
#include "framework/core/TavrRecorder.h"
#include "framework/core/TavrTimeMessage.h"
#include "core/ScriptedAnswers.h"
#include "framework/data/TavrMultiForms.h"
#include "framework/look/TavrSpeedButton.h"
#include "framework/grid/TavrDBSearchGrids.h"
#include "framework/grid/GridStartup.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrStringGrid.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/LookStartup.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrTheme.h"
#include "framework/translation/TavrLanguage.h"
#include "framework/translation/TranslationState.h"
#include "platform/Exceptions.h"
#include "platform/db/DbConnection.h"
#include "platform/db/LocalSql.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <cstdio>
#include <memory>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

class SearchFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The questions are answered with their first button.
        InteractiveMode = true;
        QuietAnswers = true;
        // The grids' hooks as the program sets them: a column's kind follows
        // its field's type.
        InitGridUnit();
        List = std::make_unique<TListaPickList>(RowsToMake);
        VLista = List->VLista;
        VLista->Loaded();
        VLista->SetSQLConnection(&List->Conn);
        View.reset(VLista->GetView(0));
        Props = DataViewPropsOf(View.get());
        Props->OnChoose = [this](QChar& key, TDataSet* ds, bool& canChoose) {
            ChosenKey = key;
            Chosen.append(ds->FieldByName(S("NR"))->AsInteger());
            canChoose = AllowChoice;
        };
    }

    TTavrSForm* Form() const { return qobject_cast<TTavrSForm*>(Props->SearchForm()); }

    // Runs the pick while act drives the shown form; the result of ShowSearch.
    int Pick(QChar& key, int initCode, const std::function<void(TTavrSForm*)>& act)
    {
        QTimer::singleShot(0, [this, act] {
            TTavrSForm* form = Form();
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(form->isVisible());
            act(form);
            // A form the step did not end is left.
            if (form->isVisible())
                form->BCloseClick();
        });
        return Props->ShowSearch(key, nullptr, -1, initCode, -1);
    }

    // VLista placed on its data module, with a new live view.
    void ViewOnModule()
    {
        View.reset();
        List->OnModule();
        View.reset(VLista->GetView(0));
        Props = DataViewPropsOf(View.get());
    }

    static void Press(QWidget* w, int key, const QString& text = QString())
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &e);
    }

    int RowsToMake = 5;
    TStateGuard State{CoreState, DataState, SearchState, FormsState};
    std::unique_ptr<TListaPickList> List;
    TTavrDBDataViewInfo* VLista = nullptr;
    std::unique_ptr<TDataSet> View;
    TTavrDBDataViewProps* Props = nullptr;
    QList<int> Chosen;
    QChar ChosenKey;
    bool AllowChoice = true;
};

TEST_F(SearchFormTest, EnterOnTheInitialRowChoosesItAndEndsWithOne)
{
    QChar key(13);
    int shownRow = 0;
    const int result = Pick(key, 3, [&](TTavrSForm* form) {
        shownRow = View->FieldByName(S("NR"))->AsInteger();
        EXPECT_EQ(form->Caption(), S("Alege"));
        EXPECT_EQ(form->HelpContext, 10197);
        // A pick-list without edit rights offers neither add nor details.
        EXPECT_TRUE(form->BAdaug->isHidden());
        EXPECT_TRUE(form->BEdit->isHidden());
        EXPECT_EQ(form->Grid->DataSource()->DataSet(), View.get());
        EXPECT_EQ(SearchState.CurrentGenericSearchForm, form);
        Press(form->Grid, Qt::Key_Return);
    });
    EXPECT_EQ(shownRow, 3);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Chosen, QList<int>({3}));
    EXPECT_EQ(ChosenKey, QChar(13));
    EXPECT_EQ(key, QChar(13));
    EXPECT_EQ(Form()->objectName(), S("V__VLista"));
    EXPECT_EQ(SearchState.CurrentGenericSearchForm, nullptr);
}

const char* const FilterRowDpiChild = "ZQ_FILTER_ROW_DPI";

// Run as a child on an offscreen screen of the resolution the parent asks
// for: reports how much higher the filter row is than its button strip and
// leaves a picture of the form.
TEST_F(SearchFormTest, FilterRowOfTheScreenItRunsOn)
{
    if (qEnvironmentVariableIsEmpty(FilterRowDpiChild))
        GTEST_SKIP() << "runs only as the child of OnlyA96DpiScreenGivesTheFilterRowEighteenPixels";
    QChar key(13);
    int room = -1, cut = -1;
    Pick(key, 1, [&](TTavrSForm* form) {
        room = form->PFilter->height() - form->PSpeedBtn->height();
        cut = FilterRowCut(form);
        form->grab().save(
            ArtifactFile(QStringLiteral("SearchFilterRow_%1dpi.png").arg(qEnvironmentVariable(FilterRowDpiChild))));
    });
    std::printf("@@%d/%d@@\n", room, cut);
}

// The filter row stands 18 pixels below its button strip's height on a
// 96-dpi screen and 20 on any other, by the screen's real resolution (Qt
// lays a scaled screen out at 96 logical pixels per inch). A parent run
// scaled, with a font resolution of its own, still gets the screen it asks
// its child for.
TEST(SearchFormFilterRow, OnlyA96DpiScreenGivesTheFilterRowEighteenPixels)
{
    const struct {
        int Dpi;
        bool ParentScaled;
        const char* Expected;
    } cases[] = {{96, false, "18"}, {120, false, "20"}, {144, false, "20"}, {96, true, "18"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Dpi << (c.ParentScaled ? " under a scaled parent" : ""));
        std::optional<TEnvVar> scale, fontDpi;
        if (c.ParentScaled) {
            scale.emplace("QT_SCALE_FACTOR", QStringLiteral("2"));
            fontDpi.emplace("QT_FONT_DPI", QStringLiteral("144"));
        }
        const QString answer = ChildOnScreen(QStringLiteral("SearchFormTest.FilterRowOfTheScreenItRunsOn"),
                                             QSize(1280, 1024), c.Dpi, FilterRowDpiChild, QString::number(c.Dpi));
        EXPECT_EQ(answer.section(QLatin1Char('/'), 0, 0).toStdString(), c.Expected) << answer.toStdString();
    }
}

// Whatever the screen, the filter cells and the row's buttons show whole in
// the row under the button strip: none runs on past its bottom edge.
TEST(SearchFormFilterRow, TheFilterCellsAndButtonsShowWholeOnEveryScreen)
{
    for (const int dpi : {96, 120, 144}) {
        SCOPED_TRACE(dpi);
        const QString answer = ChildOnScreen(QStringLiteral("SearchFormTest.FilterRowOfTheScreenItRunsOn"),
                                             QSize(1280, 1024), dpi, FilterRowDpiChild, QString::number(dpi));
        EXPECT_EQ(answer.section(QLatin1Char('/'), 1).toStdString(), "0") << answer.toStdString();
    }
}

TEST_F(SearchFormTest, LeavingEndsWithTwoAndARefusedChoiceKeepsTheFormOpen)
{
    QChar key(13);
    AllowChoice = false;
    bool stayed = false;
    EXPECT_EQ(Pick(key, -1,
                   [&](TTavrSForm* form) {
                       Press(form->Grid, Qt::Key_Return);
                       stayed = form->isVisible();
                       Press(form, Qt::Key_Escape);
                   }),
              2);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(Chosen.size(), 1);

    // The same form serves the next show; key #1 lists everything and acts as Enter.
    QPointer<TTavrSForm> first = Form();
    QChar all(1);
    Pick(all, -1, [](TTavrSForm*) {});
    EXPECT_EQ(Form(), first.data());
    EXPECT_EQ(all, QChar(13));
    EXPECT_TRUE(VLista->FiltruVid);
}

// A letter key is the form's search start and comes back as Enter; a help
// context given is the form's; a show that raised leaves no form behind, so
// the next show builds a new one.
TEST_F(SearchFormTest, TheShowsKeyAndHelpContextAndANewFormAfterAFailedShow)
{
    QChar letter(QLatin1Char('C'));
    QChar started;
    int help = 0;
    QTimer::singleShot(0, [&] {
        TTavrSForm* form = Form();
        ASSERT_NE(form, nullptr);
        started = form->SearchStart();
        help = form->HelpContext;
        form->BCloseClick();
    });
    Props->ShowSearch(letter, nullptr, -1, -1, 300);
    EXPECT_EQ(letter, QChar(13));
    EXPECT_EQ(started, QLatin1Char('C'));
    EXPECT_EQ(help, 300);

    QPointer<TTavrSForm> failed = Form();
    ASSERT_FALSE(failed.isNull());
    Props->OnCustomizeSearchGridProps = [](QWidget*, TDataSet*) { throw Exception(S("grila")); };
    QChar key(13);
    EXPECT_THROW(Props->ShowSearch(key, nullptr, -1, -1, -1), Exception);
    EXPECT_EQ(Props->SearchForm(), nullptr);
    EXPECT_TRUE(failed.isNull());
    Props->OnCustomizeSearchGridProps = nullptr;
    QPointer<TTavrSForm> next;
    Pick(key, -1, [&](TTavrSForm* form) { next = form; });
    EXPECT_FALSE(next.isNull());
}

TEST_F(SearchFormTest, TypingInTheFilterRowFiltersTheLoadedRows)
{
    QChar key(13);
    int before = 0, after = 0, cleared = 0, unread = 0;
    QString caption, unreadCaption;
    Pick(key, -1, [&](TTavrSForm* form) {
        before = View->RecordCount();
        EXPECT_TRUE(form->UseFilter());
        const int denumire = 2;
        QLineEdit* cell = form->GFilter->Cell(denumire);
        ASSERT_NE(cell, nullptr);
        cell->setText(S("og 4"));
        Q_EMIT cell->textEdited(cell->text());
        after = View->RecordCount();
        caption = form->LAll->Caption();
        cell->clear();
        Q_EMIT cell->textEdited(QString());
        cleared = View->RecordCount();
        // A cell that does not read filters nothing, and the caption says why.
        QLineEdit* nr = form->GFilter->Cell(0);
        nr->setText(S("10/5"));
        Q_EMIT nr->textEdited(nr->text());
        unread = View->RecordCount();
        unreadCaption = form->LAll->Caption();
        nr->clear();
        Q_EMIT nr->textEdited(QString());
    });
    EXPECT_EQ(unread, 5);
    EXPECT_TRUE(unreadCaption.contains(S("Eroare in conditie!"))) << unreadCaption.toStdString();
    EXPECT_EQ(before, 5);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(caption.startsWith(S("Filtru : o linie"))) << caption.toStdString();
    EXPECT_EQ(cleared, 5);
}

TEST_F(SearchFormTest, SelectAllHandsEveryRowToOnChooseAndEndsAsAChoice)
{
    VLista->UseSelectAll = true;
    QChar key(13);
    EXPECT_EQ(Pick(key, -1, [](TTavrSForm* form) { form->SelectAll(); }), 1);
    EXPECT_EQ(Chosen, QList<int>({1, 2, 3, 4, 5}));
    EXPECT_FALSE(VLista->InSelectAll);
}

// The context menu offers "Selecteaza toate" (with its separator) only on a
// list that selects all, and its add and details items follow the buttons.
TEST_F(SearchFormTest, TheMenuOffersSelectAllOnlyWhenTheListDoesAndFollowsTheButtons)
{
    for (const bool selectAll : {false, true}) {
        SCOPED_TRACE(selectAll ? "selects all" : "does not select all");
        VLista->UseSelectAll = selectAll;
        QChar key(13);
        Pick(key, -1, [&](TTavrSForm* form) {
            const QList<QAction*> items = form->PopupMenu1->actions();
            ASSERT_GE(items.size(), 2);
            QAction* last = items.last();
            EXPECT_EQ(last->text(), S("Selecteaza toate"));
            EXPECT_EQ(last->isVisible(), selectAll);
            EXPECT_TRUE(items[items.size() - 2]->isSeparator());
            EXPECT_EQ(items[items.size() - 2]->isVisible(), selectAll);
            for (QAction* a : items) {
                if (a->text() == S("&Adaug")) {
                    EXPECT_EQ(a->isEnabled(), form->BAdaug->isVisible());
                }
                if (a->text() == S("&Detalii")) {
                    EXPECT_EQ(a->isEnabled(), form->BEdit->isVisible());
                }
            }
        });
    }
}

TEST_F(SearchFormTest, RefusedRightsShowNoForm)
{
    // A description without its right's name is refused.
    VLista->PermissionName.clear();
    QChar key(13);
    EXPECT_EQ(Props->ShowSearch(key, nullptr, -1, -1, -1), 0);
    EXPECT_EQ(Props->SearchForm(), nullptr);
}

// The show binds, positions and formats: a positive code that is missing
// becomes the server filter, a negative one positions nothing.
TEST_F(SearchFormTest, TheShowPositionsOnTheInitialCodeAndFormatsTheColumns)
{
    Props->CreateSearch();
    TTavrSForm* form = Form();
    ASSERT_NE(form, nullptr);
    const struct {
        int Code;
        int Row;
        QString Filter;
    } cases[] = {{4, 4, QString()}, {99, 1, S("NR=99")}, {0, 1, QString()}, {-1, 2, QString()}};
    for (const auto& c : cases) {
        Props->SetSQLFilterText(QString());
        View->Open();
        View->SetRecNo(2);
        form->SetSearchInitCode(c.Code);
        form->show();
        QApplication::processEvents();
        EXPECT_EQ(View->FieldByName(S("NR"))->AsInteger(), c.Row) << c.Code;
        EXPECT_EQ(Props->SQLFilterText(), c.Filter) << c.Code;
        form->hide();
    }
    form->SetSearchInitCode(3);
    form->show();
    EXPECT_EQ(View->FieldByName(S("NR"))->DisplayFormat(), S("###0"));
    EXPECT_EQ(form->Grid->Columns()[0]->Alignment(), taRightJustify);
    EXPECT_EQ(form->Grid->Columns()[2]->Alignment(), taLeftJustify);
    form->SetCaption(S("Articole"));
    EXPECT_EQ(form->GetTextFromGrid(), S("Articole/3, 103, Catalog 3, , "));
    form->hide();
}

TEST_F(SearchFormTest, ASpecialButtonOfKindTwelveKeepsItsKind)
{
    Props->CreateSearch();
    TTavrSForm* form = Form();
    form->BSpecial1->SetKind(4);
    form->BSpecial1->SetNumGlyphs(3);
    int clicks = 0;
    form->MakeSpecialBtn(
        1, S("Special"), [&] { ++clicks; }, 12, 1);
    EXPECT_FALSE(form->BSpecial1->isHidden());
    EXPECT_EQ(form->BSpecial1->toolTip(), S("Special"));
    EXPECT_EQ(form->BSpecial1->Kind(), 4);
    EXPECT_EQ(form->BSpecial1->NumGlyphs(), 3);
    form->BSpecial1->click();
    EXPECT_EQ(clicks, 1);
    form->MakeSpecialBtn(1, S("Alt"), nullptr, 15, 2);
    EXPECT_EQ(form->BSpecial1->Kind(), 15);
    EXPECT_EQ(form->BSpecial1->NumGlyphs(), 2);
    // No button of that number: nothing happens.
    form->MakeSpecialBtn(2, S("Nimic"), nullptr, 15, 2);
}

TEST_F(SearchFormTest, RomanianIsTheFormsOwnLanguage)
{
    TStateGuard translation{TranslationState};
    TranslationOn = true;
    CurrentLanguage = S("RO");
    Props->CreateSearch();
    TTavrSForm* form = Form();
    form->GetTrad();
    EXPECT_EQ(form->Caption(), S("Alege"));
    EXPECT_EQ(form->LAll->Caption(), S("Introdu conditia FILTRU pentru inregistrarile dorite !"));
    EXPECT_EQ(form->CurrentReaderT, nullptr);
}

TEST_F(SearchFormTest, TheFindButtonSearchesTheListAndEkivHandsOverTheRow)
{
    Props->CreateSearch();
    TTavrSForm* form = Form();
    form->show();
    QApplication::processEvents();
    form->BFindText->click();
    TFrmFindText* dlg = TFrmFindText::Instance();
    ASSERT_NE(dlg, nullptr);
    dlg->SetSearchText(S("catalog 4"));
    dlg->bFindClick();
    EXPECT_EQ(View->FieldByName(S("NR"))->AsInteger(), 4);
    int handed = 0;
    Props->OnEkiv = [&](TDataSet* ds) { handed = ds->FieldByName(S("NR"))->AsInteger(); };
    form->EkivB->click();
    EXPECT_EQ(handed, 4);
    EXPECT_TRUE(form->IsEkivView);
    form->hide();
}

// What a person sees: the pick form over 50 rows with the filter row in
// use, in the three themes (tests/artifacts/search_<theme>.png).
class SearchFormShot : public SearchFormTest {
protected:
    SearchFormShot() { RowsToMake = 50; }
};

TEST_F(SearchFormShot, FilteredListInTheThreeThemes)
{
    // The look layer as the program starts it: button pictures and designs.
    TStateGuard look{LookState};
    InitLookUnit();
    for (TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        TThemeModeScope scope(mode);
        Props->CreateSearch();
        TTavrSForm* form = Form();
        ASSERT_NE(form, nullptr);
        form->resize(640, 420);
        form->show();
        QApplication::processEvents();
        QLineEdit* cell = form->GFilter->Cell(2);
        ASSERT_NE(cell, nullptr);
        cell->setText(S("catalog 1"));
        Q_EMIT cell->textEdited(cell->text());
        QApplication::processEvents();
        EXPECT_EQ(View->RecordCount(), 11);
        const QString file = ArtifactFile(QStringLiteral("search_%1.png").arg(ThemeModeName(mode).toLower()));
        ASSERT_TRUE(form->grab().save(file)) << file.toStdString();
        form->hide();
        cell->clear();
        Q_EMIT cell->textEdited(QString());
        Props->SetSearchForm(nullptr);
        delete form;
    }
}

// Typing in the pick form's list: the text stands in the search column's
// title over the title's own look, the grid lines around it as they were
// (tests/artifacts/search_typed_<n>.png).
TEST_F(SearchFormTest, TheTypedTextStandsInTheListsSearchTitle)
{
    struct TCase {
        const char* typed;
        bool rowStartsWithIt;
    } cases[] = {{"4", true}, {"49", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.typed);
        Props->CreateSearch();
        TTavrSForm* form = Form();
        ASSERT_NE(form, nullptr);
        form->resize(640, 420);
        form->show();
        QApplication::processEvents();
        TTavrDBSearchGrid* grid = form->Grid;
        QWidget* port = grid->viewport();
        const QRect title = grid->CellRect(grid->DataToRawColumn(grid->SearchColumn()), 0);
        const QImage before = port->grab().toImage();
        for (QChar ch : QString::fromLatin1(c.typed))
            Press(grid, 0, QString(ch));
        QApplication::processEvents();
        EXPECT_EQ(grid->SearchText(), QString::fromLatin1(c.typed));
        EXPECT_EQ(grid->OkToChoose(), c.rowStartsWithIt);
        const QImage typed = port->grab().toImage();
        const bool lines = (grid->Options() & dgColLines) && (grid->Options() & dgRowLines);
        const QRect box = lines ? title.adjusted(1, 1, -1, -1) : title;
        int ringDiffers = 0;
        for (int y = title.top(); y <= title.bottom(); ++y)
            for (int x = title.left(); x <= title.right(); ++x)
                ringDiffers += !box.contains(x, y) && typed.pixel(x, y) != before.pixel(x, y);
        EXPECT_EQ(ringDiffers, 0);
        // The grid line under and beside the title is untouched.
        for (int x = title.left(); x <= title.right() + 1; ++x)
            EXPECT_EQ(typed.pixel(x, title.bottom() + 1), before.pixel(x, title.bottom() + 1));
        const QString file = ArtifactFile(QStringLiteral("search_typed_%1.png").arg(QLatin1String(c.typed)));
        ASSERT_TRUE(form->grab().save(file)) << file.toStdString();
        form->hide();
        Props->SetSearchForm(nullptr);
        delete form;
    }
}

// Typing in the pick form's list goes to its first shown column: one hidden
// before typing or while a text stands is never typed into, and the row
// found by the shown column's value is the one chosen
// (tests/artifacts/search_typed_hidden_<n>.png).
TEST_F(SearchFormTest, TypingInTheListGoesToItsFirstShownColumn)
{
    struct TCase {
        const char* name;
        QStringList hiddenBefore;
        const char* typedBefore; // typed before the columns below are hidden
        QStringList hiddenWhileTyped;
        const char* typed; // then typed, and Enter
        const char* titleField;
        int chosen;
    };
    const TCase cases[] = {
        {"NR hidden", {S("NR")}, "", {}, "103", "ID", 3},
        {"NR hidden while typed into", {}, "4", {S("NR")}, "102", "ID", 2},
        {"NR and ID hidden", {S("NR"), S("ID")}, "", {}, "catalog 5", "DENUMIRE", 5},
    };
    for (int n = 0; n < int(std::size(cases)); ++n) {
        const TCase& c = cases[n];
        SCOPED_TRACE(c.name);
        Chosen.clear();
        QChar key(13);
        Pick(key, -1, [&](TTavrSForm* form) {
            TTavrDBSearchGrid* grid = form->Grid;
            const auto show = [grid](const QStringList& hidden) {
                for (int i = 0; i < grid->Columns().Count(); ++i)
                    grid->Columns()[i]->SetVisible(!hidden.contains(grid->Columns()[i]->FieldName()));
            };
            // The form is kept from the pick before, with its columns.
            show(c.hiddenBefore);
            for (QChar ch : QString::fromLatin1(c.typedBefore))
                Press(grid, 0, QString(ch));
            EXPECT_EQ(grid->SearchText().size(), qstrlen(c.typedBefore));
            show(c.hiddenBefore + c.hiddenWhileTyped);
            EXPECT_TRUE(grid->SearchText().isEmpty()) << "the text stayed after its column was hidden";
            for (QChar ch : QString::fromLatin1(c.typed))
                Press(grid, 0, QString(ch));
            QApplication::processEvents();
            EXPECT_EQ(grid->SearchText().toUpper(), QString::fromLatin1(c.typed).toUpper());
            ASSERT_GE(grid->SearchColumn(), 0) << "no visible column typed into";
            const TColumn* typedInto = grid->Columns()[grid->SearchColumn()];
            EXPECT_EQ(typedInto->FieldName(), S(c.titleField));
            EXPECT_TRUE(typedInto->Visible());
            const QString file = ArtifactFile(QStringLiteral("search_typed_hidden_%1.png").arg(n));
            EXPECT_TRUE(form->grab().save(file)) << file.toStdString();
            Press(grid, Qt::Key_Return);
        });
        EXPECT_EQ(Chosen, QList<int>({c.chosen}));
    }
}

// A view that is not single-document opens its records as documents side
// by side; the form will not close while one is open.
TEST_F(SearchFormTest, DocumentsSideBySideKeepTheFormOpenUntilTheyClose)
{
    VLista->SingleDocument = false;
    Props->CreateSearch();
    QList<qint64> asked;
    Form()->On_EDIT_MULTI = [&](TMultiFormsObj* docs, qint64& code, qint64) {
        asked.append(code);
        auto* item = new TMultiFormsItem(docs);
        item->Caption = S("Doc 77");
        docs->NewItem(item);
        docs->EngageCurrent(item);
        code = 77;
        return true;
    };
    bool toolbar = false, sideAdd = true, refused = false, closed = false;
    QString first;
    QChar key(13);
    const int result = Pick(key, -1, [&](TTavrSForm* form) {
        toolbar = form->Toolbar->isVisible();
        sideAdd = form->BAdaug->isVisible();
        EXPECT_EQ(form->AddMultiDocument(0), 77);
        first = form->B[0]->text();
        EXPECT_TRUE(form->DocumentsOpen());
        form->BCloseClick();
        refused = form->isVisible();
        form->BDeleteClick();
        delete form->MultiFormsObj->Items[0];
        EXPECT_EQ(form->B[0]->text(), S("..."));
        form->BCloseClick();
        closed = !form->isVisible();
    });
    EXPECT_TRUE(toolbar);
    EXPECT_FALSE(sideAdd);
    EXPECT_EQ(asked, QList<qint64>({0}));
    EXPECT_EQ(first, S("Doc 77"));
    EXPECT_TRUE(refused);
    EXPECT_TRUE(closed);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(Form()->MultiFormsObj, nullptr);
}

// In touch-screen mode the keyboard opens over the list once the form is
// shown: Enter chooses the row, a refused choice opens it again, anything
// else leaves.
TEST_F(SearchFormTest, InTouchModeTheKeyboardChoosesOrLeaves)
{
    TouchScreenMode = true;
    QList<int> answers = {1};
    int keyboards = 0;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* keys = qobject_cast<TFrmAlphaKeys*>(QApplication::activeModalWidget())) {
            ++keyboards;
            keys->SetModalResult(answers.isEmpty() ? 2 : answers.takeFirst());
        }
    });
    answer.start();
    QChar key(13);
    EXPECT_EQ(Props->ShowSearch(key, nullptr, -1, 3, -1), 1);
    EXPECT_EQ(Chosen, QList<int>({3}));
    EXPECT_EQ(keyboards, 1);
    AllowChoice = false;
    answers = {1, 7};
    keyboards = 0;
    EXPECT_EQ(Props->ShowSearch(key, nullptr, -1, 3, -1), 2);
    EXPECT_EQ(Chosen, QList<int>({3, 3}));
    EXPECT_EQ(keyboards, 2);
}

TEST_F(SearchFormTest, ScanningHandsTheFilterRowsEnterToTheViewFirst)
{
    VLista->ScanareCodBare = true;
    int scans = 0;
    VLista->OnProcessCodBare = [&](QObject*) { ++scans; };
    QList<int> seen;
    QChar key(13);
    Pick(key, -1, [&](TTavrSForm* form) {
        EXPECT_TRUE(form->PScanare->isVisible());
        QLineEdit* cell = form->GFilter->Cell(2);
        ASSERT_NE(cell, nullptr);
        Press(cell, Qt::Key_Return);
        seen.append(scans);
        form->CScanare->setChecked(true);
        Press(cell, Qt::Key_Return);
        seen.append(scans);
        form->CScanare->setChecked(false);
        Press(cell, Qt::Key_Return);
        seen.append(scans);
    });
    EXPECT_EQ(seen, QList<int>({0, 1, 1}));
}

namespace {
// Counts the F3 presses that reach a window.
struct TF3Counter : QObject {
    int Presses = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3)
            ++Presses;
        return false;
    }
};
} // namespace

// F3 in a grid's own filter row stays with the row while the search form
// shows its list; with the list hidden the form has it.
TEST_F(SearchFormTest, F3InTheGridsFilterRowStaysWhileTheListIsShown)
{
    QChar key(13);
    QList<int> reached;
    Pick(key, -1, [&](TTavrSForm* form) {
        QApplication::setActiveWindow(form);
        TTavrStringGrid row(form);
        row.resize(420, 24);
        row.show();
        form->Grid->FilterRow().UseFilter = true;
        form->Grid->FilterRow().SetFilterGrid(&row);
        form->Grid->FilterRow().InitFilter();
        TF3Counter counter;
        form->installEventFilter(&counter);
        auto pressF3 = [&] {
            row.SetCol(1);
            row.SetEditorMode(true);
            Press(row.InplaceEditor(), Qt::Key_F3);
            QApplication::processEvents();
            reached.append(counter.Presses);
        };
        EXPECT_TRUE(form->ListShown());
        pressF3();
        form->PTot->hide();
        EXPECT_FALSE(form->ListShown());
        pressF3();
        form->PTot->show();
        form->removeEventFilter(&counter);
        form->Grid->FilterRow().SetFilterGrid(nullptr);
    });
    EXPECT_EQ(reached, QList<int>({0, 1}));
}

// With the info panel open, record changes in quick succession refresh it
// once, a whole timer tick after the last one (never within 250 ms of it).
TEST_F(SearchFormTest, QuickRecordChangesRefreshTheInfoPanelOnceAfterTheLast)
{
    auto clock = std::make_shared<TManualClock>();
    CoreState.TimerClock = clock;
    VLista->UseInfo = true;
    QList<int> refreshed;
    Props->OnInfo = [&](TDataSet* ds, QTextEdit*, const QDateTime&, bool, bool, bool, bool, int, int) {
        refreshed << ds->FieldByName(S("NR"))->AsInteger();
    };
    QChar key(13);
    Pick(key, 1, [&](TTavrSForm* form) {
        form->ShowInfoPanel(true);
        ASSERT_TRUE(form->PInfo->isVisible());
        clock->Advance(1000);
        refreshed.clear();
        View->Next();
        clock->Advance(100);
        View->Next();
        clock->Advance(249);
        EXPECT_TRUE(refreshed.isEmpty());
        clock->Advance(1251);
        EXPECT_EQ(refreshed, QList<int>{3});
        clock->Advance(2000);
        EXPECT_EQ(refreshed.size(), 1);
    });
}

// While steps are recorded a side button writes the grid's row first and
// then itself, and the choice writes the row with Enter.
TEST_F(SearchFormTest, RecordedStepsNameTheRowAndTheButton)
{
    QPlainTextEdit memo;
    WizOutputMemo = &memo;
    RecorderOn = true;
    VLista->UseInfo = true;
    QChar key(13);
    Pick(key, 2, [&](TTavrSForm* form) {
        form->SpeedB->click();
        Press(form->Grid, Qt::Key_Return);
    });
    const QStringList lines = memo.toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << memo.toPlainText().toStdString();
    EXPECT_TRUE(lines[0].contains(S("'Grid', '2', "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(S("'SpeedB', 'Click', 'Informatii<Alt i>');"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(S("'Grid', '2[Enter]', "))) << lines[2].toStdString();
}

// The filter row tests each record before the dataset's own test, and
// gives that test back when it is cleared.
TEST_F(SearchFormTest, TheFilterRowGivesBackTheDatasetsOwnRecordTest)
{
    View->Open();
    View->SetOnFilterRecord([](TDataSet* ds, bool& accept) { accept = ds->FieldByName(S("NR"))->AsInteger() != 2; });
    View->SetFiltered(true);
    int whileFiltering = 0, after = 0;
    QChar key(13);
    Pick(key, -1, [&](TTavrSForm* form) {
        QLineEdit* cell = form->GFilter->Cell(2);
        ASSERT_NE(cell, nullptr);
        cell->setText(S("catalog"));
        Q_EMIT cell->textEdited(cell->text());
        whileFiltering = View->RecordCount();
        form->BCloseClick();
        after = View->RecordCount();
    });
    EXPECT_EQ(whileFiltering, 4);
    EXPECT_EQ(after, 4);
    EXPECT_TRUE(View->Filtered());
    ASSERT_TRUE(bool(View->OnFilterRecord()));
    bool accept = true;
    View->First();
    View->OnFilterRecord()(View.get(), accept);
    EXPECT_TRUE(accept);
}

// What a person sees of documents side by side: the toolbar with two
// documents open, in the three themes (tests/artifacts/search_docs_<theme>.png).
TEST_F(SearchFormShot, DocumentsToolbarInTheThreeThemes)
{
    TStateGuard look{LookState};
    InitLookUnit();
    VLista->SingleDocument = false;
    for (TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        TThemeModeScope scope(mode);
        Props->CreateSearch();
        TTavrSForm* form = Form();
        ASSERT_NE(form, nullptr);
        form->show();
        form->resize(900, 420);
        QApplication::processEvents();
        for (const char* caption : {"Comanda 17", "Factura 4"}) {
            auto* item = new TMultiFormsItem(form->MultiFormsObj.get());
            item->Caption = S(caption);
            form->MultiFormsObj->NewItem(item);
            form->MultiFormsObj->EngageCurrent(item);
        }
        QApplication::processEvents();
        EXPECT_TRUE(form->Toolbar->isVisible());
        const QString file = ArtifactFile(QStringLiteral("search_docs_%1.png").arg(ThemeModeName(mode).toLower()));
        ASSERT_TRUE(form->grab().save(file)) << file.toStdString();
        for (TMultiFormsItem*& item : form->MultiFormsObj->Items)
            delete item;
        form->hide();
        Props->SetSearchForm(nullptr);
        delete form;
    }
}

// A form whose settings cannot be written: every try fails.
class TUnwritableSForm : public TTavrSForm {
public:
    int Writes = 0;
    void WriteChild() override
    {
        ++Writes;
        throw Exception(QStringLiteral("Disc plin"));
    }
};

// A write that fails is tried once more and its error reaches the caller;
// the settings stored before are never deleted for it.
TEST_F(SearchFormTest, AFailedSaveKeepsTheStoredSettings)
{
    TempExeFolder exe;
    ConfigFolderPrefix = exe.Path() + S("/");
    ViewOnModule();
    VLista->PersistanceEnabled = true;
    const QString file = exe.File(S("DMLista_VLista"));
    {
        TTavrSForm form;
        form.SetView(Props);
        form.SaveName = S("DMLista_VLista");
        form.resize(700, 333);
        form.SaveConfig();
    }
    QFile stored(file);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray before = stored.readAll();
    stored.close();
    ASSERT_FALSE(before.isEmpty());
    TUnwritableSForm form;
    form.SetView(Props);
    form.SaveName = S("DMLista_VLista");
    EXPECT_THROW(form.SaveConfig(), Exception);
    EXPECT_EQ(form.Writes, 2);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), before);
}

// Per-user settings through the show: written at close, read at the next
// show; "Reset configurari" drops them once.
TEST_F(SearchFormTest, SettingsFollowTheUserAndAResetAppliesOnce)
{
    TempExeFolder exe;
    ConfigFolderPrefix = exe.Path() + S("/");
    ViewOnModule();
    const QString file = exe.File(S("DMLista_VLista"));
    QChar key(13);
    Pick(key, -1, [](TTavrSForm* form) { form->resize(700, 333); });
    EXPECT_TRUE(QFile::exists(file));
    int height = 0;
    Pick(key, -1, [&](TTavrSForm* form) {
        height = form->height();
        form->ResetConfig();
    });
    EXPECT_EQ(height, 333);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(Form()->DropConfig);
    // The next close keeps what the user set again.
    Pick(key, -1, [](TTavrSForm* form) { form->resize(650, 300); });
    EXPECT_TRUE(QFile::exists(file));
}

// The form's menu carries the configuration items: the grid's column and
// colouring dialogs (tagged 999) open from it, and a layout kept in the
// upgrade folder that "Kesto.ini" names is read into the list, staying the
// user's own after the close.
TEST_F(SearchFormTest, TheMenuConfiguresTheListAndImportsAStoredLayout)
{
    TempExeFolder exe;
    ConfigFolderPrefix = exe.Path() + S("/");
    ViewOnModule();
    const QString file = exe.File(S("DMLista_VLista"));
    QChar key(13);
    // The column hidden as the columns' dialog hides it, kept at the close.
    Pick(key, -1, [](TTavrSForm* form) {
        TTavrDBColumn* detalii = form->Grid->GetColumnByFieldName(S("DETALII"));
        ASSERT_NE(detalii, nullptr);
        detalii->OldVisible = false;
        detalii->SetVisible(false);
    });
    exe.Write(S("upgrade/DMLista_VLista"), exe.Read(S("DMLista_VLista")));
    ASSERT_TRUE(QFile::remove(file));
    // The next shows build their form anew, from what is stored.
    const auto forgetForm = [this] {
        std::unique_ptr<QWidget> form(Props->SearchForm());
        Props->SetSearchForm(nullptr);
    };
    forgetForm();
    exe.Write(S("Kesto.ini"), QStringLiteral("[Upgrade]\r\nPath=%1\r\n").arg(exe.File(S("upgrade"))).toUtf8());

    Props->CreateSearch();
    QStringList items;
    for (QAction* a : Form()->PopupMenu1->actions())
        if (!a->isSeparator())
            items << a->objectName() + S("|") + a->text() + S("|") + QString::number(ComponentTag(a));
    EXPECT_EQ(
        items,
        QStringList({S("Adaug1|&Adaug|0"), S("Detalii1|&Detalii|0"), S("Cautare1|&Cautare|0"),
                     S("Aratacoloane1|Vizibilitate coloane|999"), S("Colorareconditionata1|Colorare conditionata|999"),
                     S("Importconfigurari1|Import configurari|0"), S("Resetconfigurari1|Reset configurari|0"),
                     S("Selecteazatoate1|Selecteaza toate|0")}));

    QStringList opened;
    bool hiddenAfterImport = false, visibleBefore = false;
    Pick(key, -1, [&](TTavrSForm* form) {
        QTimer closer;
        closer.setInterval(5);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<TTavrForm*>(QApplication::activeModalWidget());
            if (dialog && dialog != form) {
                opened << QString::fromLatin1(dialog->metaObject()->className());
                dialog->SetModalResult(2);
            }
        });
        // The menu as the user opens it over the list.
        form->PopupMenu1->popup(form->Grid->mapToGlobal(QPoint(40, 40)));
        EXPECT_TRUE(form->PopupMenu1->grab().save(ArtifactFile(S("searchform_menu.png"))));
        form->PopupMenu1->hide();
        closer.start();
        for (const char* name : {"Aratacoloane1", "Colorareconditionata1"})
            form->PopupMenu1->findChild<QAction*>(S(name))->trigger();
        closer.stop();

        visibleBefore = form->Grid->GetColumnByFieldName(S("DETALII"))->Visible();
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->selectFile(exe.File(S("upgrade/DMLista_VLista")));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        form->PopupMenu1->findChild<QAction*>(S("Importconfigurari1"))->trigger();
        hiddenAfterImport = !form->Grid->GetColumnByFieldName(S("DETALII"))->Visible();
    });
    EXPECT_EQ(opened, QStringList({S("TFrmSelCol"), S("TFrmColorariGrid")}));
    EXPECT_TRUE(visibleBefore);
    EXPECT_TRUE(hiddenAfterImport);

    forgetForm();
    Pick(key, -1, [&](TTavrSForm* form) {
        EXPECT_FALSE(form->Grid->GetColumnByFieldName(S("DETALII"))->Visible()) << "kept at the close";
    });
}

// The settings of one form: written at close and read back at the next
// show; a value that does not read leaves only that value at its default.
TEST(SearchFormSettings, RoundTripAndACorruptValueIsIgnoredAlone)
{
    TStateGuard state{CoreState, DataState, SearchState, FormsState};
    TempExeFolder folder;
    ConfigFolderPrefix = folder.Path() + S("/");
    const QString file = folder.File(S("M_VLista"));
    {
        TTavrSForm form;
        form.SaveName = S("M_VLista");
        form.resize(700, 300);
        form.PInfo->resize(form.PInfo->width(), 90);
        form.AlteSubunitati->setChecked(true);
        TTavrPersistenceConfig::SetPersistencePath(file);
        form.WriteObj(TTavrPersistenceConfig::GetWriter());
        TTavrPersistenceConfig::ReleaseWriter();
    }
    {
        TTavrSForm form;
        form.SaveName = S("M_VLista");
        TTavrPersistenceConfig::SetPersistencePath(file);
        form.ReadObj(TTavrPersistenceConfig::GetReader());
        TTavrPersistenceConfig::ReleaseReader();
        EXPECT_EQ(form.width(), 700);
        EXPECT_EQ(form.height(), 300);
        EXPECT_TRUE(form.AlteSubunitati->isChecked());
        EXPECT_FALSE(form.DetaliatStoc->isChecked());
    }
    {
        TTavrPersistenceConfig::SetPersistencePath(file);
        ITavrWriter* w = TTavrPersistenceConfig::GetWriter();
        w->WriteProperty(S("Form@M_VLista"), S("Width"), S("abc"));
        w->Flush();
        TTavrPersistenceConfig::ReleaseWriter();
        TTavrSForm form;
        form.SaveName = S("M_VLista");
        const int defaultWidth = form.width();
        TTavrPersistenceConfig::SetPersistencePath(file);
        EXPECT_NO_THROW(form.ReadObj(TTavrPersistenceConfig::GetReader()));
        TTavrPersistenceConfig::ReleaseReader();
        EXPECT_EQ(form.width(), defaultWidth);
        EXPECT_EQ(form.height(), 300);
        EXPECT_TRUE(form.AlteSubunitati->isChecked());
    }
}

} // namespace

// A pick-list without edit rights offers neither add nor details nor the
// documents' toolbar (a single document), and the rights trace says what
// was refused.
TEST_F(SearchFormTest, APickListWithoutEditRightsTracesWhatItRefuses)
{
    ShowMsgHolder();
    ASSERT_NE(MsgHolder(), nullptr);
    MsgHolder()->BTrace->setChecked(true);
    MsgHolder()->PMemo->clear();
    bool toolbarHidden = false;
    QChar key(13);
    Pick(key, -1, [&](TTavrSForm* form) { toolbarHidden = form->Toolbar->isHidden(); });
    const QString trace = MsgHolder()->PMemo->toPlainText();
    MsgHolder()->close();
    EXPECT_TRUE(toolbarHidden);
    for (const char* line : {"Add:denied", "View:denied", "Edit:denied"})
        EXPECT_TRUE(trace.contains(S(line))) << line << "\n" << trace.toStdString();
}

// Shown without a control to stand beside, the form is centred on the
// screen, where it was moved to before or not; a form of a fixed position,
// or one shown with the marker of the restored position, stays where its
// stored position puts it.
TEST_F(SearchFormTest, WithoutAControlTheFormIsCentredUnlessItsPositionIsFixed)
{
    Props->CreateSearch();
    TTavrSForm* form = Form();
    ASSERT_NE(form, nullptr);
    QSize size;
    QWidget* control = nullptr;
    const auto placed = [&] {
        QPoint at;
        QTimer::singleShot(0, [&] {
            at = form->pos();
            size = form->size();
            form->BCloseClick();
        });
        form->ShowForm(control, 400, 300);
        return at;
    };
    const QSize screen = (form->screen() ? form->screen() : QGuiApplication::primaryScreen())->geometry().size();
    form->SaveTop = 33;
    form->SaveLeft = 44;
    const QPoint centred = placed();
    EXPECT_EQ(centred, QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2));
    control = TTavrSForm::RestoredPosition();
    form->SaveTop = 33;
    form->SaveLeft = 44;
    EXPECT_EQ(placed(), QPoint(44, 33));
    control = nullptr;
    form->FixedPosition = true;
    form->SaveTop = 55;
    form->SaveLeft = 66;
    EXPECT_EQ(placed(), QPoint(66, 55));
}

// A host that shows the list through the view's ShowSearch with the marker
// of the restored position gets the form where that position puts it; the
// marker is no control: the view keeps none as the control of the show.
TEST_F(SearchFormTest, ShowSearchWithTheRestoredPositionMarkerKeepsThePositionAndNoControl)
{
    Props->CreateSearch();
    TTavrSForm* form = Form();
    ASSERT_NE(form, nullptr);
    form->SaveTop = 33;
    form->SaveLeft = 44;
    QPoint at;
    QWidget stand;
    QWidget* kept = &stand;
    QTimer::singleShot(0, [&] {
        at = form->pos();
        kept = Props->CurrentAlignControl();
        form->BCloseClick();
    });
    QChar key(13);
    EXPECT_EQ(Props->ShowSearch(key, TTavrSForm::RestoredPosition(), -1, -1, -1), 2);
    EXPECT_EQ(at, QPoint(44, 33));
    EXPECT_EQ(kept, nullptr);
    EXPECT_EQ(Props->CurrentAlignControl(), nullptr);
}

// Select all over more than a hundred rows asks twice, over marked rows
// once; every row is handed to OnChoose.
TEST_F(SearchFormTest, SelectAllAsksTwiceOverManyRowsAndOnceOverMarkedOnes)
{
    RowsToMake = 150;
    List = std::make_unique<TListaPickList>(RowsToMake);
    VLista = List->VLista;
    VLista->Loaded();
    VLista->SetSQLConnection(&List->Conn);
    VLista->UseSelectAll = true;
    View.reset(VLista->GetView(0));
    Props = DataViewPropsOf(View.get());
    Props->OnChoose = [this](QChar&, TDataSet* ds, bool&) { Chosen.append(ds->FieldByName(S("NR"))->AsInteger()); };
    QuietAnswers = false;
    {
        ScriptedAnswers answers({S("BtnDa"), S("BtnDa")});
        QChar key(13);
        Pick(key, -1, [](TTavrSForm* form) { form->SelectAll(); });
        EXPECT_EQ(answers.Texts.size(), 2);
        EXPECT_EQ(Chosen.size(), 150);
    }
    Chosen.clear();
    {
        ScriptedAnswers answers({S("BtnDa"), S("BtnDa")});
        QChar key(13);
        Pick(key, -1, [](TTavrSForm* form) {
            form->Grid->SetMultiSelectField(0);
            form->Grid->DataSource()->DataSet()->First();
            for (int i = 0; i < 40; ++i) {
                form->Grid->AddRowSelected();
                form->Grid->DataSource()->DataSet()->Next();
            }
            form->SelectAll();
        });
        EXPECT_EQ(answers.Texts.size(), 1);
        EXPECT_EQ(Chosen.size(), 40);
    }
}

// A double click on the logo disconnects the application as the idle
// auto-close does; the logo takes it, nothing beneath acts on it too.
TEST_F(SearchFormTest, ADoubleClickOnTheLogoDisconnectsAndGoesNoFurther)
{
    VLista->SingleDocument = false;
    Props->CreateSearch();
    struct Counter : QObject {
        QObject* At = nullptr;
        int Count = 0;
        bool eventFilter(QObject* Watched, QEvent* Event) override
        {
            Count += Watched == At && Event->type() == QEvent::MouseButtonDblClick;
            return false;
        }
    } beneath;
    bool shown = false, gridHidden = false, noticeShown = false;
    QChar key(13);
    Pick(key, -1, [&](TTavrSForm* form) {
        shown = form->SiglaBlack100L->isVisible();
        beneath.At = form->Toolbar;
        form->Toolbar->installEventFilter(&beneath);
        const QPointF at(form->SiglaBlack100L->rect().center());
        QMouseEvent click(QEvent::MouseButtonDblClick, at, form->SiglaBlack100L->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form->SiglaBlack100L, &click);
        gridHidden = !form->PGrid->isVisible();
        noticeShown = form->Toolbar->isVisible() && form->Toolbar->ShowCaption();
        form->Toolbar->removeEventFilter(&beneath);
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(FormsState.ForcedShutdown);
    EXPECT_TRUE(gridHidden);
    EXPECT_TRUE(noticeShown);
    EXPECT_EQ(beneath.Count, 0);
}

// A form with a document open is closed by a forced shutdown.
TEST_F(SearchFormTest, AForcedShutdownClosesAFormWithADocumentOpen)
{
    VLista->SingleDocument = false;
    Props->CreateSearch();
    Form()->On_EDIT_MULTI = [&](TMultiFormsObj* docs, qint64& code, qint64) {
        auto* item = new TMultiFormsItem(docs);
        item->Caption = S("Doc 78");
        docs->NewItem(item);
        docs->EngageCurrent(item);
        code = 78;
        return true;
    };
    bool refused = false, closed = false;
    QChar key(13);
    Pick(key, -1, [&](TTavrSForm* form) {
        form->AddMultiDocument(0);
        form->BCloseClick();
        refused = form->isVisible();
        FormsState.ForcedShutdown = true;
        form->BCloseClick();
        closed = !form->isVisible();
    });
    EXPECT_TRUE(refused);
    EXPECT_TRUE(closed);
}

// A server-filtered list with an empty filter row loads nothing and says so
// beside its filter button; one that may be shown whole loads every row.
TEST_F(SearchFormTest, AnEmptyServerFilterLoadsNothingAndShowsItsToast)
{
    VLista->SQLFiltered = true;
    VLista->SetSQLText(S("SELECT * FROM Lista <where_filter>"));
    View.reset(VLista->GetView(0));
    Props = DataViewPropsOf(View.get());
    bool toast = false;
    int empty = -1, whole = -1;
    QChar key(13);
    Pick(key, -1, [&](TTavrSForm* form) {
        VLista->FiltruVid = false;
        form->ApplyFilterRow();
        toast = CurrentTimeMessage() != nullptr;
        empty = View->RecordCount();
        VLista->FiltruVid = true;
        form->ApplyFilterRow();
        whole = View->RecordCount();
    });
    EXPECT_TRUE(toast);
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(whole, RowsToMake);
}
