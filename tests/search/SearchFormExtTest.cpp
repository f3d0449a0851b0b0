// The working list of a Detailed view over the ERP server: shown modally
// without a control or as a window of the main window, its buttons by
// rights and record rules, Enter and double click, the log and navigator
// hooks, the host buttons, the document service (configured or not), the
// PostgreSQL marks and the settings kept under "Form@" + the save name.
#include "framework/search/SearchStartup.h"
#include "platform/Application.h"
#include "framework/data/TavrGlobalException.h"
#include "framework/search/TavrSearchFormExt.h"
#include "framework/search/TavrDBDataView.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "framework/search/TavrDocService.h"
#include "framework/search/TavrSearchFilterRow.h"
#include "framework/data/TavrGridFilter.h"
#include "framework/grid/GridStartup.h"
#include "support/ProgramFormats.h"
#include "framework/search/SearchState.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"
#include "search/FilterRowSupport.h"
#include "platform/ScreenDpi.h"
#include "core/ScriptedAnswers.h"
#include "data/DocTestSupport.h"
#include "forms/FormsTestSupport.h"
#include "look/LookTestSupport.h"
#include "framework/controls/TavrActiveLabel.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrLockFiles.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrPGActions.h"
#include "framework/core/TavrPersistent.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrDBDataModule.h"
#include "framework/data/TavrUserRights.h"
#include "framework/controls/ControlsState.h"
#include "framework/forms/FormsState.h"
#include "framework/grid/GridState.h"
#include "framework/forms/ModalBrowser.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrFormClasses.h"
#include "framework/forms/TavrWebPane.h"
#include "framework/forms/TavrWindows.h"
#include "framework/grid/TavrDBSearchGrids.h"
#include "framework/look/LookStartup.h"
#include "framework/look/LookState.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrTheme.h"
#include "framework/look/TavrTouchButton.h"
#include "framework/controls/TavrAlphaKeys.h"
#include "framework/core/TavrPopupMenu.h"
#include "framework/core/TavrRecorder.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/look/TavrDesign.h"
#include "platform/Exceptions.h"
#include "platform/dataset/Field.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// A web pane whose engine runs at once; the addresses it opens outlive it.
class TRecordingPane : public TTavrWebPane {
public:
    TRecordingPane(QWidget* Parent, QList<QUrl>* Opened) : TTavrWebPane(Parent), FOpened(Opened) {}
    void Start() override {}
    bool EngineStarted() const override { return true; }
    void Navigate(const QUrl& Url) override { FOpened->append(Url); }
    QUrl Url() const override { return FOpened->isEmpty() ? QUrl() : FOpened->last(); }

private:
    QList<QUrl>* FOpened;
};

class TRecordingMainWnd : public TTavrMainWnd {
public:
    void DoSomething(int Flag) override { Asked.append(Flag); }
    QList<int> Asked;
};

// The item of the list's context menu with that caption, as the user sees it.
QAction* MenuItem(const TTavrSForm* form, const char* caption)
{
    for (QAction* a : form->PopupMenu1->actions())
        if (a->text() == QLatin1String(caption))
            return a;
    return nullptr;
}

class SearchFormExtTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        if (IsSkipped())
            return;
        InteractiveMode = true;
        QuietAnswers = true;
        ConfigFolderPrefix = Exe.Path() + S("/");
        // The main window's status bar closes the free area of its lists.
        HostStatus = new QWidget(&Host);
        Host.PStatusBar = HostStatus;
        // Documents the record rule lets go (above 100), one it keeps, one
        // the list marks as not deletable.
        Conn->ExecSQL(S("INSERT INTO demo.zqdoc (coddoc, nrdoc, codpart, obs) VALUES "
                        "(57, 'F-057', 3, 'mic'), (157, 'F-157', 4, 'de sters'), (158, 'F-158', 5, 'blocat')"));
        Module = new TTavrDBModule(nullptr, Conn.get());
        Module->setObjectName(S("DMDocs"));
        Info = new TTavrDBDataViewInfo(Module);
        Info->setObjectName(S("VDocs"));
        Info->SetCaption(S("Documente"));
        Info->Detailed = true;
        Info->Width = 300;
        Info->Height = 320;
        Info->ViewMode = vmTable;
        Info->SetSQLText(S("SELECT coddoc, obs, codpart, CASE WHEN coddoc = 158 THEN 1 ELSE 0 END AS "
                           "\"CannotBeDeleted\" FROM zqdoc ORDER BY coddoc"));
        Info->SetTable(Master.get());
        Info->Package = S("PKG_ZQDOC");
        Info->EditMode = eoView | eoAdd | eoDelete;
        Info->PermissionName = S("ZQ_DOCS");
        Info->Loaded();
    }
    void TearDown() override
    {
        delete Module;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DocTest::TearDown();
    }

    TTavrDBDataViewProps* PropsOf(int ident) { return DataViewPropsOf(Info->GetView(ident)); }
    static TTavrSFormExt* FormOf(TTavrDBDataViewProps* props)
    {
        return qobject_cast<TTavrSFormExt*>(props->SearchForm());
    }
    // Runs act on the modal list once it shows; the result of ShowSearch.
    int ShowModalList(TTavrDBDataViewProps* props, const std::function<void(TTavrSFormExt*)>& act)
    {
        QTimer::singleShot(0, [props, act] {
            TTavrSFormExt* form = FormOf(props);
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(form->isVisible());
            form->SetHasFocus(true);
            act(form);
            if (form->isVisible())
                form->CloseForm();
        });
        QChar key(13);
        return props->ShowSearch(key, nullptr, -1, -1, -1);
    }
    // The list shown as a window of the main window.
    TTavrSFormExt* ShowInHost(TTavrDBDataViewProps* props)
    {
        HostStatus->setGeometry(0, Host.height() - 20, Host.width(), 20);
        QChar key(13);
        EXPECT_EQ(props->ShowSearch(key, &Host, -1, -1, -1), 0);
        QApplication::processEvents();
        TTavrSFormExt* form = FormOf(props);
        if (form)
            form->SetHasFocus(true);
        return form;
    }
    // Closes a window list and lets the freeing happen, as the event loop does.
    static void Close(TTavrSFormExt* form)
    {
        form->CloseForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void Press(QWidget* w, int key)
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // The view's edit form notes whether it opened on a new record or on
    // the current one, and closes at once.
    void UseSelfClosingEditForm()
    {
        RegisterFormClass(S("TFrmZQDoc"), [this](QWidget* owner) -> QWidget* {
            auto* edit = new TTavrDBEditForm(owner);
            edit->OnShow = [edit, this] {
                Opened.append(Master->NetState() == dsNetInsert ? S("add") : S("edit"));
                QTimer::singleShot(0, edit, [edit] { edit->SetModalResult(2); });
            };
            return edit;
        });
        Info->EditClass = S("TFrmZQDoc");
    }
    QStringList Opened;

    TStateGuard ListState{SearchState, FormsState, LookState};
    TempExeFolder Exe;
    TRecordingMainWnd Host;
    QWidget* HostStatus = nullptr;
    TTavrDBModule* Module = nullptr;
    TTavrDBDataViewInfo* Info = nullptr;
};

} // namespace

TEST_F(SearchFormExtTest, ADetailedViewGetsTheWorkingListAndAPlainOneThePickList)
{
    TTavrDBDataViewProps* props = PropsOf(1);
    props->CreateSearch();
    TTavrSFormExt* form = FormOf(props);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), S("Documente"));
    EXPECT_EQ(form->Tag, 990);
    EXPECT_EQ(form->Grid->property("Tag").toInt(), 101);
    EXPECT_EQ(form->BaseGrid(), form->Grid);

    TTavrDBDataViewInfo plain(Module);
    plain.setObjectName(S("VPlain"));
    plain.ViewMode = vmTable;
    plain.SetSQLText(S("SELECT coddoc FROM zqdoc"));
    plain.PermissionName = S("ZQ_DOCS");
    plain.Loaded();
    std::unique_ptr<TDataSet> view(plain.GetView(2));
    TTavrDBDataViewProps* plainProps = DataViewPropsOf(view.get());
    plainProps->CreateSearch();
    EXPECT_NE(qobject_cast<TTavrSForm*>(plainProps->SearchForm()), nullptr);
    EXPECT_EQ(qobject_cast<TTavrSFormExt*>(plainProps->SearchForm()), nullptr);
}

// Without a control the list covers the screen's width modally; "Log"
// hands the row's code to the host's log and ends the list with 4.
TEST_F(SearchFormExtTest, TheModalListLogsTheRowAndEndsWithFour)
{
    TTavrDBDataViewProps* props = PropsOf(1);
    struct {
        TTavrDBModule* Module = nullptr;
        QString Table;
        qint64 Code = -1;
        int Option = -1;
    } logged;
    SearchState.DocumentLogHook = [&](TTavrDBModule* module, const QString& table, qint64 code, int option) {
        logged = {module, table, code, option};
    };
    QRect shown;
    bool modal = false;
    const int result = ShowModalList(props, [&](TTavrSFormExt* form) {
        shown = form->geometry();
        modal = form->FModalShow;
        // The host points the log at the third field of the row.
        form->BeforeLog = [](int& col) { col = 2; };
        props->SetToPos(QLatin1Char('\r'), 1);
        form->BLog->click();
    });
    EXPECT_EQ(result, 4);
    EXPECT_TRUE(modal);
    EXPECT_EQ(shown.topLeft(), QPoint(0, 0));
    EXPECT_EQ(shown.width(), QGuiApplication::primaryScreen()->geometry().width());
    EXPECT_EQ(logged.Module, Module);
    EXPECT_EQ(logged.Table, S("TMP_ZQDOC"));
    EXPECT_EQ(logged.Code, 7) << "codpart of document 1";
    EXPECT_EQ(logged.Option, 0);

    // Without a hook the click only ends the list.
    SearchState.DocumentLogHook = nullptr;
    EXPECT_EQ(ShowModalList(props, [](TTavrSFormExt* form) { form->BLog->click(); }), 4);
}

// The extended list's filter row is the button strip's height plus 18 on a
// 96-dpi screen (the test screen), and its cells and buttons show whole in it.
TEST_F(SearchFormExtTest, TheFilterRowIsEighteenPixelsAndItsCellsShowWhole)
{
    int room = -1, cut = -1, dpi = -1;
    ShowModalList(PropsOf(1), [&](TTavrSFormExt* form) {
        dpi = ScreenDpi(form);
        room = form->PFilter->height() - form->PSpeedBtn->height();
        cut = FilterRowCut(form);
    });
    ASSERT_EQ(dpi, 96);
    EXPECT_EQ(room, 18);
    EXPECT_EQ(cut, 0);
}

// The marker of the restored position is no control: the working list
// shown with it is the modal list, as without a control.
TEST_F(SearchFormExtTest, TheRestoredPositionMarkerShowsTheModalList)
{
    TTavrDBDataViewProps* props = PropsOf(1);
    bool modal = false;
    QTimer::singleShot(0, [&] {
        TTavrSFormExt* form = FormOf(props);
        ASSERT_NE(form, nullptr);
        modal = form->FModalShow;
        form->BLog->click();
    });
    QChar key(13);
    EXPECT_EQ(props->ShowSearch(key, TTavrSFormExt::RestoredPosition(), -1, -1, -1), 4);
    EXPECT_TRUE(modal);
    EXPECT_EQ(props->CurrentAlignControl(), nullptr);
}

// A window list's "Log" only logs: the window stays (the modal result
// belongs to the modal list); a list shown again before the closed one is
// freed is a new one, and the old one's going takes nothing of it.
TEST_F(SearchFormExtTest, AWindowListStaysOnLogAndAQuickReopenIsANewList)
{
    Host.resize(1000, 700);
    int logged = 0;
    SearchState.DocumentLogHook = [&](TTavrDBModule*, const QString&, qint64, int) { ++logged; };
    TTavrSFormExt* form = ShowInHost(PropsOf(1));
    ASSERT_NE(form, nullptr);
    form->BLog->click();
    EXPECT_EQ(logged, 1);
    EXPECT_TRUE(form->isVisible());

    QPointer<TTavrSFormExt> closed = form;
    closed->CloseForm();
    QChar key(13);
    TTavrDBDataViewProps* props = PropsOf(1);
    EXPECT_EQ(props->ShowSearch(key, &Host, -1, -1, -1), 0);
    QPointer<TTavrSFormExt> reopened = FormOf(props);
    ASSERT_NE(reopened, nullptr);
    EXPECT_NE(reopened, closed);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(closed, nullptr);
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->isVisible());
    EXPECT_EQ(Info->ViewCount(), 1);
    EXPECT_EQ(reopened->View_(), props->View());
    Close(reopened);
}

// In the main window the list is a window of it: at least 450 wide, in the
// host's list of children; closed, it is freed and takes its shared view
// along, so the next show builds both again.
TEST_F(SearchFormExtTest, AWindowListLivesInTheHostAndGoesWithItsView)
{
    Host.resize(1000, 700);
    TTavrDBDataViewProps* props = PropsOf(1);
    QPointer<TTavrSFormExt> form = ShowInHost(props);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->FModalShow);
    EXPECT_EQ(form->width(), 450);
    EXPECT_EQ(Host.ChildCount(), 1);
    EXPECT_EQ(Host.GetChild(0), form.data());
    EXPECT_EQ(FormsState.CurrentExtSearchForm, form.data());
    EXPECT_EQ(Info->ViewCount(), 1);

    Close(form);
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(Host.ChildCount(), 0);
    EXPECT_EQ(FormsState.CurrentExtSearchForm, nullptr);
    EXPECT_EQ(Info->ViewCount(), 0) << "the shared view went with the window";

    QPointer<TTavrSFormExt> again = ShowInHost(PropsOf(1));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
    Close(again);
}

// The delete button follows the record rule: a code above 100 (or the
// expenses package, any case), never a row marked CannotBeDeleted, always
// with the delete right; the Delete key asks the same.
TEST_F(SearchFormExtTest, TheDeleteRuleGuardsTheButtonAndTheDeleteKey)
{
    TTavrDBDataViewProps* props = PropsOf(1);
    TTavrSFormExt* form = ShowInHost(props);
    ASSERT_NE(form, nullptr);
    const struct {
        int Code;
        const char* Package;
        TTavrDBEditMode Mode;
        bool Enabled;
    } cases[] = {
        {57, "PKG_X", eoView | eoDelete, false},           {57, "pkg_cheltavans", eoView | eoDelete, true},
        {157, "PKG_X", eoView | eoDelete, true},           {157, "PKG_X", eoView, false},
        {158, "PKG_CHELTAVANS", eoView | eoDelete, false},
    };
    for (const char* item : {"&Sterg", "&Detalii", "&Adaug"})
        ASSERT_NE(MenuItem(form, item), nullptr) << item;
    for (const auto& c : cases) {
        Info->Package = S(c.Package);
        Info->EditMode = c.Mode;
        ASSERT_TRUE(props->SetToPos(QLatin1Char('\r'), c.Code)) << c.Code;
        form->EnableButtons();
        EXPECT_EQ(form->BDelete->isEnabled(), c.Enabled) << c.Code << " " << c.Package;
        // The menu's items follow their buttons.
        EXPECT_EQ(MenuItem(form, "&Sterg")->isEnabled(), c.Enabled) << c.Code << " " << c.Package;
        EXPECT_EQ(MenuItem(form, "&Detalii")->isEnabled(), form->BEdit->isEnabled());
        EXPECT_EQ(MenuItem(form, "&Adaug")->isEnabled(), form->BAdaug->isEnabled());
    }
    // Moving to another row applies the rule again, to the menu's item too.
    Info->Package = S("PKG_ZQDOC");
    Info->EditMode = eoView | eoDelete;
    props->SetToPos(QLatin1Char('\r'), 157);
    EXPECT_TRUE(form->BDelete->isEnabled());
    EXPECT_TRUE(MenuItem(form, "&Sterg")->isEnabled());
    props->SetToPos(QLatin1Char('\r'), 2);
    EXPECT_FALSE(form->BDelete->isEnabled());
    EXPECT_FALSE(MenuItem(form, "&Sterg")->isEnabled());

    // The Delete key on a row the rule keeps deletes nothing.
    const QVariant before = Scalar(S("SELECT count(*) FROM demo.zqdoc"));
    form->Grid->OnDeleteSelected();
    EXPECT_EQ(Scalar(S("SELECT count(*) FROM demo.zqdoc")), before);

    // A delete the server refuses is said and passed on; the row stays.
    props->SetToPos(QLatin1Char('\r'), 157);
    {
        Conn->ExecSQL(S("CREATE TABLE demo.zq_refs (coddoc bigint REFERENCES demo.zqdoc);"
                        "INSERT INTO demo.zq_refs VALUES (157)"));
        const auto drop = qScopeGuard([this] { Conn->ExecSQL(S("DROP TABLE demo.zq_refs")); });
        QuietAnswers = false;
        ScriptedAnswers answers({S("BtnDa"), S("BtnRenunt")});
        EXPECT_ANY_THROW(form->BDeleteClick());
        QuietAnswers = true;
        ASSERT_EQ(answers.Texts.size(), 2);
        EXPECT_TRUE(answers.Texts[1].contains(S("Inregistrarea nu poate fi stearsa !")));
        EXPECT_EQ(Scalar(S("SELECT count(*) FROM demo.zqdoc WHERE coddoc = 157")).toInt(), 1);
        EXPECT_FALSE(Master->Active());
    }

    // On a row it lets go, the button deletes after the question.
    props->SetToPos(QLatin1Char('\r'), 157);
    form->SetHasFocus(true);
    form->BDelete->click();
    EXPECT_EQ(Scalar(S("SELECT count(*) FROM demo.zqdoc WHERE coddoc = 157")).toInt(), 0);
    EXPECT_EQ(Scalar(S("SELECT count(*) FROM demo.zqdoc")).toInt(), before.toInt() - 1);
    Close(form);
}

// "Sterg" pressed with the mouse over a row the server refuses to delete:
// the refusal and the server's error are each said once where the form's
// handler runs, so the error never enters Qt's button code: the click
// finishes there (a handler connected after the form's still runs), the
// form is usable again, and the next press on the same row, now free,
// deletes it.
TEST_F(SearchFormExtTest, ARefusedDeletePressedWithTheMouseIsSaidOnceAndTheFormGoesOn)
{
    TTavrDBDataViewProps* props = PropsOf(1);
    TTavrSFormExt* form = ShowInHost(props);
    ASSERT_NE(form, nullptr);
    Info->Package = S("PKG_ZQDOC");
    Info->EditMode = eoView | eoDelete;
    ASSERT_TRUE(props->SetToPos(QLatin1Char('\r'), 157));
    form->EnableButtons();
    form->SetHasFocus(true);
    ASSERT_TRUE(form->BDelete->isEnabled());
    const QPoint centre = form->BDelete->rect().center();
    // The program's handler, which shows an error in a message box.
    InstallGlobalExceptionHandler();
    const auto unhandled = qScopeGuard([] { TApplication::SetOnException({}); });
    {
        Conn->ExecSQL(S("CREATE TABLE demo.zq_refs (coddoc bigint REFERENCES demo.zqdoc);"
                        "INSERT INTO demo.zq_refs VALUES (157)"));
        const auto drop = qScopeGuard([this] { Conn->ExecSQL(S("DROP TABLE demo.zq_refs")); });
        QuietAnswers = false;
        ScriptedAnswers answers({S("BtnDa"), S("BtnRenunt"), S("BtnOk")});
        int clickFinished = 0;
        const auto probe = QObject::connect(form->BDelete, &QAbstractButton::clicked, form,
                                            [&clickFinished] { ++clickFinished; });
        Input::Click(form->BDelete, Qt::LeftButton, centre);
        QApplication::processEvents();
        QObject::disconnect(probe);
        EXPECT_EQ(clickFinished, 1);
        QuietAnswers = true;
        // The question, the refusal, the server's error in the program's
        // words: nothing twice.
        ASSERT_EQ(answers.Texts.size(), 3) << answers.Texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(answers.Texts[1].contains(S("Inregistrarea nu poate fi stearsa !")));
        EXPECT_TRUE(answers.Texts[2].contains(S("Exista referinte in baza de date la aceasta inregistrare")))
            << answers.Texts[2].toStdString();
        EXPECT_EQ(Scalar(S("SELECT count(*) FROM demo.zqdoc WHERE coddoc = 157")).toInt(), 1);
    }
    EXPECT_FALSE(form->BDelete->isDown());
    EXPECT_TRUE(form->isEnabled());
    ASSERT_TRUE(props->SetToPos(QLatin1Char('\r'), 157));
    form->EnableButtons();
    form->SetHasFocus(true);
    Input::Click(form->BDelete, Qt::LeftButton, centre);
    QApplication::processEvents();
    EXPECT_EQ(Scalar(S("SELECT count(*) FROM demo.zqdoc WHERE coddoc = 157")).toInt(), 0);
    Close(form);
}

// The view props delete by code through the working list: only the master
// table's current record, and only when the list's rule lets it go.
TEST_F(SearchFormExtTest, DeleteCodeGoesThroughTheListsRule)
{
    TTavrDBDataViewProps* props = PropsOf(1);
    props->SetToPos(QLatin1Char('\r'), 157);
    Master->SetCurrentView(props);
    Master->Open();
    EXPECT_FALSE(props->DeleteCode(158)) << "not the current record";
    EXPECT_EQ(Scalar(S("SELECT count(*) FROM demo.zqdoc WHERE coddoc = 157")).toInt(), 1);
    EXPECT_TRUE(props->DeleteCode(157));
    EXPECT_EQ(Scalar(S("SELECT count(*) FROM demo.zqdoc WHERE coddoc = 157")).toInt(), 0);

    props->SetToPos(QLatin1Char('\r'), 57);
    Master->Open();
    EXPECT_FALSE(props->DeleteCode(57)) << "a code the rule keeps";
    EXPECT_EQ(Scalar(S("SELECT count(*) FROM demo.zqdoc WHERE coddoc = 57")).toInt(), 1);
}

// Enter and a double click open the record; on an empty list, or below
// the rows, they add one.
TEST_F(SearchFormExtTest, EnterAndDoubleClickOpenOrAdd)
{
    UseSelfClosingEditForm();
    const QStringList& shown = Opened;
    TTavrDBDataViewProps* props = PropsOf(1);
    TTavrSFormExt* form = ShowInHost(props);
    ASSERT_NE(form, nullptr);
    // A modal edit form takes the activation: each step starts on the list.
    Press(form->Grid, Qt::Key_Return);
    form->SetHasFocus(true);
    form->GridDblClickAt(1);
    form->SetHasFocus(true);
    form->GridDblClickAt(-1);
    EXPECT_EQ(shown, QStringList({S("edit"), S("edit"), S("add")}));

    // Without the focus the buttons do nothing.
    form->SetHasFocus(false);
    form->BEditClick();
    EXPECT_EQ(shown.size(), 3);
    form->SetHasFocus(true);

    // An empty list adds on Enter.
    Info->SetSQLText(S("SELECT coddoc, obs FROM zqdoc WHERE coddoc < 0"));
    props->View()->Close();
    props->View()->Open();
    ASSERT_TRUE(props->View()->IsEmpty());
    form->EnableButtons();
    form->SetHasFocus(true);
    Press(form->Grid, Qt::Key_Return);
    EXPECT_EQ(shown.last(), S("add"));
    Close(form);
}

// A list filtered on the server: Enter in the filter row sends its
// condition; an empty row lists nothing; the buttons follow the new rows.
TEST_F(SearchFormExtTest, TheServerFilterSendsTheRowsCondition)
{
    Info->SQLFiltered = true;
    Info->SetSQLText(S("SELECT coddoc, obs, 0 AS \"CannotBeDeleted\" FROM zqdoc <where_filter> ORDER BY coddoc"));
    TTavrDBDataViewProps* props = PropsOf(1);
    TTavrSFormExt* form = ShowInHost(props);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->UseFilter());
    EXPECT_FALSE(form->BFilter->isHidden());
    // Without the right to list everything, an empty row lists nothing.
    Info->FiltruVid = false;
    form->GFilter->OnApply();
    EXPECT_EQ(props->SQLFilterText(), S("1=0"));
    EXPECT_EQ(props->View()->RecordCount(), 0);
    EXPECT_FALSE(form->BEdit->isEnabled());

    QLineEdit* cell = form->GFilter->Cell(0);
    ASSERT_NE(cell, nullptr);
    cell->setText(S("157"));
    form->GFilter->OnApply();
    ASSERT_EQ(props->View()->RecordCount(), 1);
    EXPECT_EQ(props->View()->Fields()[0]->AsInteger(), 157);
    EXPECT_TRUE(form->LAll->Caption().startsWith(S("Filtru : o linie"))) << form->LAll->Caption().toStdString();
    EXPECT_TRUE(form->BEdit->isEnabled());
    EXPECT_TRUE(form->BDelete->isEnabled());
    Close(form);
}

// The view design's extra columns join the working list as they join the
// pick-list: once each, read-only, sortable, with centred titles, and each reads its filter cells by what its field
// holds (a bigint and a decimal numbers, a time stamp dates, a boolean yes and no; as texts, ">100" found nothing and
// "DA" nothing), in the server's filter mode and over the loaded rows alike. Their look stays the list's own: default
// alignment, no display format or edit mask.
TEST_F(SearchFormExtTest, ExtraColumnsOfTheViewDesignReadTheirCellsByTheirFieldsType)
{
    // The grids' hooks and the number formats as the program sets them.
    InitGridUnit();
    TProgramFormats formats;
    qobject_cast<TTavrDBColumn*>(Info->Columns().Add())->SetFieldName(S("coddoc"));
    qobject_cast<TTavrDBColumn*>(Info->Columns().Add())->SetFieldName(S("obs"));
    Info->SuplimCols = S(", coddoc + 0 as big /*lc*/, total as tot /*lc*/, datadoc as zi /*lc*/, coddoc > 100 as "
                         "mare /*lc*/, nrdoc as nr /*lc*/, obs as OBS");
    Info->SuplimColsDisplay = S("<big COD MARE big>");
    Info->ConfigLoaded = true;
    Conn->ExecSQL(S("UPDATE zqdoc SET total = coddoc / 2.0, datadoc = timestamp '2024-03-01' + coddoc * interval '1 "
                    "day' WHERE coddoc IN (57, 157, 158)"));
    struct TCellCase {
        const char* Field;
        const char* Cell;
        const char* Where; // the server's condition for the same rows
        int Kind;
    };
    const TCellCase cases[] = {
        {"big", ">100", "coddoc > 100", fvNumber},
        {"big", "57/157", "coddoc BETWEEN 57 AND 157", fvNumber},
        {"tot", ">=78,5", "total >= 78.5", fvNumber},
        {"zi", "6.8.2024", "datadoc::date = date '2024-08-06'", fvDate},
        {"mare", "DA", "coddoc > 100", fvYesNo},
        {"mare", "NU", "coddoc <= 100", fvYesNo},
        {"nr", "F-15", "upper(nrdoc) LIKE '%F-15%'", fvText},
    };
    for (const bool sqlFiltered : {true, false}) {
        SCOPED_TRACE(sqlFiltered ? "server" : "loaded rows");
        Info->SQLFiltered = sqlFiltered;
        Info->FiltruVid = true;
        Info->SetSQLText(
            S("SELECT * FROM (SELECT coddoc, obs, 0 AS \"CannotBeDeleted\", coddoc + 0 AS big, total AS tot, "
              "datadoc AS zi, coddoc > 100 AS mare, nrdoc AS nr FROM zqdoc) x <where_filter> ORDER BY "
              "coddoc"));
        TTavrDBDataViewProps* props = PropsOf(1);
        TTavrSFormExt* form = ShowInHost(props);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->UseFilter(), !sqlFiltered);
        if (!sqlFiltered)
            form->GFilter->OnApply(); // the rows loaded
        // OBS is the list's own (any case); the rest joins it once each.
        ASSERT_EQ(form->Grid->Columns().Count(), 7);
        // The list's own bigint reads numbers too.
        EXPECT_EQ(form->Grid->GetColumnByFieldName(S("coddoc"))->DataType, fvNumber);
        TTavrDBColumn* big = form->Grid->GetColumnByFieldName(S("big"));
        ASSERT_NE(big, nullptr);
        EXPECT_EQ(big->Title()->Caption(), S("Cod mare"));
        EXPECT_EQ(big->Title()->Alignment, taCenter);
        EXPECT_TRUE(big->ReadOnly());
        EXPECT_TRUE(big->Sortable);
        EXPECT_EQ(big->Alignment(), taLeftJustify);
        EXPECT_TRUE(big->DisplayFormat().isEmpty());
        EXPECT_TRUE(form->Grid->GetColumnByFieldName(S("zi"))->Field()->EditMask().isEmpty());
        for (const TCellCase& c : cases) {
            TTavrDBColumn* column = form->Grid->GetColumnByFieldName(S(c.Field));
            ASSERT_NE(column, nullptr) << c.Field;
            EXPECT_EQ(column->DataType, c.Kind) << c.Field;
            form->GFilter->ClearCells();
            form->GFilter->SetCellText(column->Index(), S(c.Cell));
            form->GFilter->OnApply();
            int shown = 0;
            TDataSet* view = props->View();
            for (view->First(); !view->Eof(); view->Next())
                ++shown;
            EXPECT_EQ(shown, Scalar(S("SELECT count(*) FROM zqdoc WHERE ") + S(c.Where)).toInt())
                << c.Field << " " << c.Cell;
        }
        Close(form);
    }
}

// A list of orders shows the navigator, which hands the list to the host.
TEST_F(SearchFormExtTest, AnOrderListShowsTheNavigator)
{
    TDataSet* handed = nullptr;
    SearchState.NavigatorHook = [&](TDataSet* ds) { handed = ds; };
    Info->SetSQLText(S("SELECT coddoc AS codcomanda, obs FROM zqdoc ORDER BY coddoc"));
    TTavrDBDataViewProps* props = PropsOf(1);
    TTavrSFormExt* form = ShowInHost(props);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->FldZero, S("CODCOMANDA"));
    EXPECT_FALSE(form->BNav->isHidden());
    EXPECT_TRUE(form->BNav->isEnabled());
    // The menu offers the navigator with its button.
    ASSERT_NE(MenuItem(form, "Navigator"), nullptr);
    EXPECT_TRUE(MenuItem(form, "Navigator")->isVisible());
    EXPECT_TRUE(MenuItem(form, "Navigator")->isEnabled());
    form->BNav->click();
    EXPECT_EQ(handed, props->View());
    Close(form);

    Info->SetSQLText(S("SELECT coddoc, obs FROM zqdoc ORDER BY coddoc"));
    form = ShowInHost(PropsOf(2));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->BNav->isHidden());
    ASSERT_NE(MenuItem(form, "Navigator"), nullptr);
    EXPECT_FALSE(MenuItem(form, "Navigator")->isVisible());
    Close(form);
}

// Host buttons: a hint with blanks names the menu item without them, and
// the same hint twice adds one item, first in the menu.
TEST_F(SearchFormExtTest, SpecialButtonsAddOneMenuItemEach)
{
    TTavrDBDataViewProps* props = PropsOf(1);
    props->CreateSearch();
    TTavrSFormExt* form = FormOf(props);
    int clicks = 0;
    form->MakeSpecialBtn(
        2, S("Fisa client"), [&] { ++clicks; }, true, 12, 1);
    form->MakeSpecialBtn(
        2, S("Fisa client"), [&] { ++clicks; }, true, 12, 1);
    EXPECT_FALSE(form->BSpecial2->isHidden());
    const QList<QAction*> items = form->PopupMenu1->actions();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.first()->objectName(), S("Fisaclient"));
    EXPECT_EQ(items.first()->text(), S("Fisa client"));
    int named = 0;
    for (QAction* a : items)
        named += a->objectName() == S("Fisaclient");
    EXPECT_EQ(named, 1);
    items.first()->trigger();
    form->BSpecial2->click();
    EXPECT_EQ(clicks, 2);

    // Every prepared button answers to its number, and no other does.
    const std::pair<int, TTavrTouchButton*> buttons[] = {{1, form->BSpecial1}, {3, form->BSpecial3}};
    for (const auto& [ind, button] : buttons) {
        SCOPED_TRACE(ind);
        ASSERT_TRUE(button->isHidden());
        form->MakeSpecialBtn(ind, S("Buton"), [&] { clicks += 10; }, false, 12, 1);
        EXPECT_FALSE(button->isHidden());
        EXPECT_EQ(button->toolTip(), S("Buton"));
        button->click();
    }
    EXPECT_EQ(clicks, 22);
    const auto shown = [form] {
        int n = 0;
        for (const TTavrTouchButton* b : form->findChildren<TTavrTouchButton*>())
            n += !b->isHidden();
        return n;
    };
    const int before = shown();
    form->MakeSpecialBtn(4, S("Nimic"), nullptr, false, 12, 1);
    EXPECT_EQ(shown(), before);

    // A host form's own prepared button is found once handed over by its
    // number; one only named like the prepared buttons is not.
    auto* own = new TTavrTouchButton(form->Toolbar, 12);
    own->setObjectName(S("BSpecial4"));
    own->hide();
    auto* onlyNamed = new TTavrTouchButton(form->Toolbar, 12);
    onlyNamed->setObjectName(S("BSpecial5"));
    onlyNamed->hide();
    form->RegisterSpecialBtn(4, own);
    form->MakeSpecialBtn(4, S("Al gazdei"), [&] { clicks += 100; }, false, 7, 2);
    form->MakeSpecialBtn(5, S("Doar numit"), nullptr, false, 7, 2);
    EXPECT_FALSE(own->isHidden());
    EXPECT_EQ(own->toolTip(), S("Al gazdei"));
    EXPECT_EQ(own->Kind(), 7);
    EXPECT_EQ(own->NumGlyphs(), 2);
    own->click();
    EXPECT_EQ(clicks, 122);
    EXPECT_TRUE(onlyNamed->isHidden());
}

// A host's menu item whose procedure raises, chosen with the mouse: the
// error is said once, the menu's own handling finishes (it closes, a slot
// connected after the item's procedure still runs) and the next choice runs
// the procedure again.
TEST_F(SearchFormExtTest, AMenuItemWhoseProcedureRaisesIsSaidOnceAndTheMenuGoesOn)
{
    TTavrDBDataViewProps* props = PropsOf(1);
    props->CreateSearch();
    TTavrSFormExt* form = FormOf(props);
    QStringList said;
    TApplication::SetOnException([&](const std::exception& e) { said << QString::fromUtf8(e.what()); });
    const auto unhandled = qScopeGuard([] { TApplication::SetOnException({}); });
    int runs = 0;
    form->MakeSpecialBtn(
        2, S("Fisa client"), [&] {
            ++runs;
            throw Exception(S("Clientul nu are fisa"));
        },
        true, 12, 1);
    QAction* item = form->PopupMenu1->findChild<QAction*>(S("Fisaclient"));
    ASSERT_NE(item, nullptr);
    int later = 0;
    QObject::connect(item, &QAction::triggered, form, [&] { ++later; });
    const auto choose = [&] {
        QMenu* menu = form->PopupMenu1;
        menu->popup(QPoint(40, 40));
        const QPointF at = menu->actionGeometry(item).center();
        for (const QEvent::Type type :
             {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent e(type, at, menu->mapToGlobal(at), button, held, Qt::NoModifier);
            QApplication::sendEvent(menu, &e);
        }
    };
    choose();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(said, QStringList{S("Clientul nu are fisa")});
    EXPECT_EQ(later, 1);
    EXPECT_FALSE(form->PopupMenu1->isVisible());
    choose();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(said.size(), 2);
    EXPECT_EQ(later, 2);
}

// The document service: without an address and key it says it is not
// configured; a key that is not 40 small hexadecimal characters is
// refused; configured, the files page opens in the browser.
TEST_F(SearchFormExtTest, TheDocumentServiceOpensOnlyWhenConfigured)
{
    TEnvVar noUrl("ZQE_ZERIVOZOZ_URL", std::nullopt), noKey("ZQE_ZERIVOZOZ_KEY", std::nullopt);
    TTavrDBDataViewProps* other = PropsOf(1);
    TTavrSFormExt* plain = ShowInHost(other);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->BZerivOzoz->isHidden()) << "only lists of views with Tag 19";
    Close(plain);

    TTavrSFormExt* form = ShowInHost(PropsOf(19));
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->BZerivOzoz->isHidden());

    // The browser form and its pane go when it closes: what they did is kept here.
    int panes = 0;
    QList<QUrl> opened;
    FormsState.MakeWebPane = [&](QWidget* parent) -> TTavrWebPane* {
        ++panes;
        return new TRecordingPane(parent, &opened);
    };
    const QString key = S("0123456789abcdef0123456789abcdef01234567");
    const struct {
        const char* Ini;
        std::optional<QString> EnvUrl, EnvKey;
        const char* Message;
    } refused[] = {
        {"", std::nullopt, std::nullopt, "nu este configurat"},
        {"[ZerivOzoz]\r\nUrl=https://docs.example.invalid\r\n", std::nullopt, std::nullopt, "nu este configurat"},
        {"", S("https://docs.example.invalid"), S("0123456789ABCDEF0123456789ABCDEF01234567"), "nu este valida"},
        {"", S("ftp://docs.example.invalid"), key, "Adresa ZerivOzoz nu este valida"},
    };
    for (const auto& c : refused) {
        Exe.Write(S("Defaults.Ini"), c.Ini);
        TEnvVar url("ZQE_ZERIVOZOZ_URL", c.EnvUrl), k("ZQE_ZERIVOZOZ_KEY", c.EnvKey);
        QuietAnswers = false;
        ScriptedAnswers answers({S("BtnOk")});
        form->BZerivOzoz->click();
        QuietAnswers = true;
        ASSERT_EQ(answers.Texts.size(), 1) << c.Message;
        EXPECT_TRUE(answers.Texts[0].contains(S(c.Message))) << answers.Texts[0].toStdString();
        EXPECT_EQ(panes, 0);
    }

    // Configured in the settings file; the environment wins over it.
    Exe.Write(S("Defaults.Ini"), QStringLiteral("[ZerivOzoz]\r\nUrl=https://ini.example.invalid/arhiva/\r\n"
                                                "AccessKey=%1\r\n")
                                     .arg(key)
                                     .toUtf8());
    for (const auto& [envUrl, host] :
         {std::pair<std::optional<QString>, QString>{std::nullopt, S("ini.example.invalid")},
          {S("https://env.example.invalid"), S("env.example.invalid")}}) {
        TEnvVar url("ZQE_ZERIVOZOZ_URL", envUrl);
        QString caption;
        QTimer::singleShot(0, [&] {
            if (auto* browser = qobject_cast<TBrowserFrm*>(QApplication::activeModalWidget())) {
                caption = browser->Caption();
                browser->TavrDBEditFormActivate();
                if (browser->WebBrowser)
                    Q_EMIT browser->WebBrowser->Started();
                browser->close();
            }
        });
        opened.clear();
        form->BZerivOzoz->click();
        EXPECT_EQ(caption, S("ZerivOzoz"));
        ASSERT_EQ(opened.size(), 1);
        const QUrl page = opened.first();
        EXPECT_EQ(page.host(), host);
        EXPECT_TRUE(page.path().endsWith(S("/files"))) << page.toString().toStdString();
        const QUrlQuery query(page);
        EXPECT_EQ(query.queryItemValue(S("filters"), QUrl::FullyDecoded), S("{}"));
        EXPECT_EQ(query.queryItemValue(S("accessKey")), key);
    }
    EXPECT_EQ(DocServiceFilesPage().Url, S("https://ini.example.invalid/arhiva/files?filters=%7B%7D&accessKey=") + key);

    // Without a browser in the program it says so instead of waiting.
    FormsState.MakeWebPane = nullptr;
    QuietAnswers = false;
    ScriptedAnswers answers({S("BtnOk")});
    form->BZerivOzoz->click();
    QuietAnswers = true;
    ASSERT_EQ(answers.Texts.size(), 1);
    EXPECT_TRUE(answers.Texts[0].contains(S("Browserul integrat nu este disponibil")));
    Close(form);
}

// The developers' marks: on PostgreSQL, in a list owned by the main
// window, the action the host ran is marked in its module's work list, in
// the tester's view when QA is checked.
TEST_F(SearchFormExtTest, MarksGoToTheWorkListOfTheHostsModule)
{
    QTemporaryDir marks;
    PGActionsFolder = marks.path();
    LockUserIdent = S("ION");
    FormsState.PGTesterMode = true;
    QAction action;
    action.setObjectName(S("actFacturi"));
    action.setText(S("Facturi"));
    SearchState.CurrentAction = &action;
    const auto list = [] {
        QFile f(PGActionsFile(0));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : S("<none>");
    };

    Host.resize(1000, 700);
    Info->Width = 900;
    TTavrSFormExt* form = ShowInHost(PropsOf(1));
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->BTestViews->isHidden());
    EXPECT_FALSE(form->PTester->isHidden());
    // The tester's tools on the toolbar (tests/artifacts/searchext_tester.png).
    const QString shot = ArtifactFile(S("searchext_tester.png"));
    EXPECT_TRUE(form->grab().save(shot)) << shot.toStdString();
    EXPECT_FALSE(form->BQA->isChecked());
    form->BMark->click();
    EXPECT_EQ(list(), S("ION.[actFacturi]"));
    form->BMark->click();
    EXPECT_EQ(list(), S("[actFacturi]")) << "programmed, ready for testing";
    form->BQA->click();
    EXPECT_TRUE(form->PGTester);
    form->BMark->click();
    EXPECT_EQ(list(), S("[actFacturi]...ION"));
    form->BUnmark->click();
    EXPECT_EQ(list(), S("[actFacturi]"));
    // The view test asks the host first.
    form->BTestViews->click();
    EXPECT_EQ(Host.Asked, QList<int>({1}));

    // Off PostgreSQL nothing is marked.
    IsPostgreSQL = false;
    form->BQA->click();
    form->BMark->click();
    EXPECT_EQ(list(), S("[actFacturi]"));
    IsPostgreSQL = true;
    Close(form);

    // Outside the tester mode the tools stay hidden.
    FormsState.PGTesterMode = false;
    form = ShowInHost(PropsOf(1));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->BTestViews->isHidden());
    EXPECT_TRUE(form->PTester->isHidden());
    Close(form);
}

// The settings: size and grid layout under "Form@" + the save name, none
// of the pick form's info values; a damaged value is skipped alone; "Reset
// configurari" deletes the file at the close.
TEST_F(SearchFormExtTest, SettingsRoundTripUnderTheFormKeyAndAResetDropsThem)
{
    const QString file = Exe.File(S("DMDocs_VDocs"));
    Host.resize(1200, 800);

    TTavrSFormExt* form = ShowInHost(PropsOf(1));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->SaveName, S("DMDocs_VDocs"));
    form->resize(620, 333);
    Close(form);
    ASSERT_TRUE(QFile::exists(file));
    {
        TTavrPersistenceConfig::SetPersistencePath(file);
        ITavrReader* r = TTavrPersistenceConfig::GetReader();
        QString width, info;
        r->ReadProperty(S("Form@DMDocs_VDocs"), S("Width"), width);
        r->ReadProperty(S("Form@DMDocs_VDocs"), S("InfoHeight"), info);
        TTavrPersistenceConfig::ReleaseReader();
        EXPECT_EQ(width, S("620"));
        EXPECT_TRUE(info.isEmpty());
    }

    form = ShowInHost(PropsOf(1));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->height(), 333);
    EXPECT_EQ(form->width(), 620);
    Close(form);

    // A width that does not read leaves the default width and the rest.
    {
        TTavrPersistenceConfig::SetPersistencePath(file);
        ITavrWriter* w = TTavrPersistenceConfig::GetWriter();
        w->WriteProperty(S("Form@DMDocs_VDocs"), S("Width"), S("lat"));
        w->Flush();
        TTavrPersistenceConfig::ReleaseWriter();
    }
    form = ShowInHost(PropsOf(1));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->height(), 333);
    EXPECT_EQ(form->width(), 450);
    const QPointer<TTavrSFormExt> reset = form;
    form->ResetConfig();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(reset.isNull()) << "the window list goes at its close";
}

// Maximise fills the host's free area; a restore to the same size gives
// up 100 pixels in each direction that matches, so it always changes
// something.
TEST_F(SearchFormExtTest, MaximiseAndRestoreTwice)
{
    Host.resize(1000, 700);
    TTavrSFormExt* form = ShowInHost(PropsOf(1));
    ASSERT_NE(form, nullptr);
    const QSize first = form->size();
    form->BMAx->click();
    EXPECT_TRUE(form->FMaximized);
    EXPECT_TRUE(form->BMAx->isHidden());
    EXPECT_FALSE(form->BMin->isHidden());
    const QSize maxed = form->size();
    form->BMin->click();
    EXPECT_EQ(form->size(), first);
    form->BMAx->click();
    EXPECT_EQ(form->size(), maxed);
    // Restored to exactly the maximised size, it shrinks instead.
    form->BufMaxWidth = maxed.width();
    form->BufMaxHeight = maxed.height();
    form->BMin->click();
    EXPECT_EQ(form->size(), QSize(maxed.width() - 100, maxed.height() - 100));
    // A list as wide as the free area, but lower: only its width gives way.
    form->resize(maxed.width(), first.height());
    form->BMAx->click();
    ASSERT_EQ(form->size(), maxed);
    form->BMin->click();
    EXPECT_EQ(form->size(), QSize(maxed.width() - 100, first.height()));
    Close(form);
}

// Every part of the list has a name of its own: names find the parts for
// the recorder's playback, the translation and the form's registries.
TEST_F(SearchFormExtTest, EveryPartHasANameOfItsOwn)
{
    TTavrDBDataViewProps* props = PropsOf(1);
    props->CreateSearch();
    TTavrSFormExt* form = FormOf(props);
    ASSERT_NE(form, nullptr);
    QHash<QString, int> names;
    for (QObject* c : form->Components())
        if (!c->objectName().isEmpty())
            ++names[c->objectName().toLower()];
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    EXPECT_EQ(form->findChild<QWidget*>(S("Toolbar")), form->Toolbar);
    EXPECT_EQ(form->BDelete->parentWidget(), form->Toolbar);
    EXPECT_EQ(form->BTestViews->parentWidget(), form->Toolbar);
    EXPECT_EQ(form->PDocs, nullptr) << "no document slots";
}

// While steps are recorded, the list's buttons and their menu items write
// the row first and then themselves, once; Details without the Enter.
TEST_F(SearchFormExtTest, RecordedStepsNameTheRowAndTheButtonOnce)
{
    QPlainTextEdit memo;
    WizOutputMemo = &memo;
    RecorderOn = true;
    UseSelfClosingEditForm();
    int logged = 0, navigated = 0;
    SearchState.DocumentLogHook = [&](TTavrDBModule*, const QString&, qint64, int) { ++logged; };
    SearchState.NavigatorHook = [&](TDataSet*) { ++navigated; };
    TTavrDBDataViewProps* props = PropsOf(1);
    TTavrSFormExt* form = ShowInHost(props);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(props->SetToPos(QLatin1Char('\r'), 157));
    form->BEdit->click();
    form->SetHasFocus(true);
    form->BLog->click();
    form->BNavClick();
    form->SetHasFocus(true);
    {
        QuietAnswers = false;
        ScriptedAnswers answers({S("BtnDa")});
        form->BDelete->click();
        QuietAnswers = true;
    }
    form->SetHasFocus(true);
    form->BAdaug->click();
    EXPECT_EQ(Opened, QStringList({S("edit"), S("add")}));
    EXPECT_EQ(logged, 1);
    EXPECT_EQ(navigated, 1);
    EXPECT_EQ(Scalar(S("SELECT count(*) FROM demo.zqdoc WHERE coddoc = 157")).toInt(), 0);

    const QStringList lines = memo.toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList expected = {S("'Grid', '157', "), S("'BEdit', 'Click', 'Detalii<Alt D>');"),
                                  S("'Grid', '157', "), S("'BLog', 'Click', 'Istoric modificaredocument');"),
                                  S("'Grid', '157', "), S("'BNav', 'Click', 'Navigator');"),
                                  S("'Grid', '157', "), S("'BDelete', 'Click', 'Stergere<Alt S>');"),
                                  S("'Grid', "),        S("'BAdaug', 'Click', 'Adaugare<Alt A>');")};
    ASSERT_EQ(lines.size(), expected.size()) << memo.toPlainText().toStdString();
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].contains(expected[i])) << i << ": " << lines[i].toStdString();
    Close(form);
}

// In touch-screen mode a click on the list or its filter row opens the
// keyboard: Enter opens the record (adds on an empty list), "A" adds and
// "D" opens, each only when its button is enabled; leaving the keyboard
// leaves a window list open.
TEST_F(SearchFormExtTest, InTouchModeTheKeyboardOpensAddsOrLeaves)
{
    TouchScreenMode = true;
    UseSelfClosingEditForm();
    QList<int> answers;
    QStringList offered;
    QString shot;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* keys = qobject_cast<TFrmAlphaKeys*>(QApplication::activeModalWidget());
        if (!keys)
            return;
        offered.append(QString(keys->Key(S("BAdaug"))->isEnabled() ? S("A") : QString()) +
                       (keys->Key(S("BEdit"))->isEnabled() ? S("D") : QString()));
        if (shot.isEmpty()) {
            shot = ArtifactFile(S("searchext_touch.png"));
            EXPECT_TRUE(keys->grab().save(shot)) << shot.toStdString();
        }
        keys->SetModalResult(answers.isEmpty() ? 2 : answers.takeFirst());
    });
    answer.start();
    Host.resize(1000, 700);
    TTavrDBDataViewProps* props = PropsOf(1);
    TTavrSFormExt* form = ShowInHost(props);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(props->SetToPos(QLatin1Char('\r'), 157));

    const struct {
        int Answer;
        bool OnFilterRow;
        const char* Opens;
    } steps[] = {{1, false, "edit"}, {6, true, "add"}, {14, false, "edit"}};
    for (const auto& step : steps) {
        answers = {step.Answer};
        if (step.OnFilterRow)
            form->GFilter->OnClick();
        else
            form->Grid->OnCellClick(nullptr);
        ASSERT_FALSE(Opened.isEmpty()) << step.Answer;
        EXPECT_EQ(Opened.takeLast(), S(step.Opens)) << step.Answer;
    }
    EXPECT_EQ(offered, QStringList({S("AD"), S("AD"), S("AD")}));

    // Without the right to add, "A" is neither offered nor run.
    Info->EditMode = eoView;
    form->EnableButtons();
    answers = {6};
    form->Grid->OnCellClick(nullptr);
    EXPECT_EQ(offered.last(), S("D"));
    EXPECT_TRUE(Opened.isEmpty());
    EXPECT_TRUE(form->isVisible()) << "a window list stays when the keyboard is left";

    // On an empty list Enter adds.
    Info->EditMode = eoView | eoAdd;
    Info->SetSQLText(S("SELECT coddoc, obs FROM zqdoc WHERE coddoc < 0"));
    props->View()->Close();
    props->View()->Open();
    form->EnableButtons();
    answers = {1};
    form->Grid->OnCellClick(nullptr);
    EXPECT_EQ(offered.last(), S("A"));
    EXPECT_EQ(Opened, QStringList({S("add")}));
    answer.stop();
    Close(form);
}

// A view that is not single-document still opens its records in the
// list's own edit form: the working list keeps no documents side by side,
// so nothing holds its close.
TEST_F(SearchFormExtTest, AViewOfDocumentsOpensItsRecordsInTheEditForm)
{
    UseSelfClosingEditForm();
    Info->SingleDocument = false;
    TTavrDBDataViewProps* props = PropsOf(1);
    props->CreateSearch();
    QPointer<TTavrSFormExt> form = FormOf(props);
    ASSERT_NE(form, nullptr);
    int multi = 0;
    form->On_EDIT_MULTI = [&](TMultiFormsObj*, qint64&, qint64) {
        ++multi;
        return true;
    };
    ASSERT_EQ(ShowInHost(props), form.data());
    ASSERT_TRUE(props->SetToPos(QLatin1Char('\r'), 157));
    form->BEdit->click();
    form->SetHasFocus(true);
    form->BAdaug->click();
    EXPECT_EQ(Opened, QStringList({S("edit"), S("add")}));
    EXPECT_EQ(multi, 0);
    EXPECT_EQ(form->MultiFormsObj, nullptr);
    EXPECT_TRUE(form->Toolbar->isVisible());
    Close(form);
    EXPECT_EQ(form, nullptr);
}

// A layout kept in the upgrade folder that "Kesto.ini" names comes into the
// list from its menu, and stays as the user's own after the close.
TEST_F(SearchFormExtTest, ImportConfigurariReadsAStoredLayoutIntoTheList)
{
    Host.resize(1000, 700);
    const QString file = Exe.File(S("DMDocs_VDocs"));
    TTavrSFormExt* form = ShowInHost(PropsOf(1));
    ASSERT_NE(form, nullptr);
    TTavrDBColumn* obs = form->Grid->GetColumnByFieldName(S("obs"));
    ASSERT_NE(obs, nullptr);
    // As the columns' dialog hides a column.
    obs->OldVisible = false;
    obs->SetVisible(false);
    Close(form);
    Exe.Write(S("upgrade/DMDocs_VDocs"), Exe.Read(S("DMDocs_VDocs")));
    ASSERT_TRUE(QFile::remove(file));
    Exe.Write(S("Kesto.ini"), QStringLiteral("[Upgrade]\r\nPath=%1\r\n").arg(Exe.File(S("upgrade"))).toUtf8());

    form = ShowInHost(PropsOf(1));
    ASSERT_NE(form, nullptr);
    obs = form->Grid->GetColumnByFieldName(S("obs"));
    ASSERT_TRUE(obs->Visible());
    QAction* item = form->PopupMenu1->findChild<QAction*>(S("Importconfigurari1"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), S("Import configurari"));
    QString offered;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        offered = dialog->directory().absolutePath();
        dialog->selectFile(Exe.File(S("upgrade/DMDocs_VDocs")));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    item->trigger();
    EXPECT_EQ(offered, QDir(Exe.File(S("upgrade"))).absolutePath());
    EXPECT_FALSE(obs->Visible());
    EXPECT_FALSE(QFile::exists(file)) << "written at the close";
    Close(form);

    form = ShowInHost(PropsOf(1));
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->Grid->GetColumnByFieldName(S("obs"))->Visible());
    Close(form);
}

// The main window gives a new visual design to its working lists; one
// that fails does not keep it from the next. A list that fills the free
// area counts as maximised.
TEST_F(SearchFormExtTest, TheMainWindowAppliesTheDesignToItsLists)
{
    class TFailingList : public TTavrSFormExt {
    public:
        void SetBaseColors(TColor Value) override
        {
            if (Fail)
                throw Exception(S("design"));
            TTavrSFormExt::SetBaseColors(Value);
        }
        bool Fail = false;
    };
    TStateGuard look{LookState, FormsState, ControlsState, GridState};
    InitLookUnit();
    // The search layer gives the main window its lists' design.
    InitSearchUnit();
    Host.resize(1000, 700);
    TFailingList failing;
    failing.Fail = true;
    Host.AddChild(&failing);
    TTavrSFormExt* form = ShowInHost(PropsOf(1));
    ASSERT_NE(form, nullptr);
    TTavrForm other;
    Host.AddChild(&other);
    const TColor otherColor = other.Color();

    TDesignObj& design = *DesignObjs[0];
    design.ViewColor = 0x204060;
    design.ViewGColor = 0xE0F0E0;
    design.VTitleFontName = S("DejaVu Serif");
    design.VTitleFontBold = 0;
    Host.ApplyViewsDesign();
    EXPECT_EQ(form->Toolbar->Color(), TColor(0x204060));
    EXPECT_EQ(form->Grid->Color(), TColor(0xE0F0E0));
    EXPECT_EQ(form->TitleBar()->FontName, S("DejaVu Serif"));
    EXPECT_FALSE(form->TitleBar()->FontBold);
    EXPECT_EQ(other.Color(), otherColor);
    Host.RemoveChild(&failing);
    Host.RemoveChild(&other);

    form->setGeometry(Host.ChildrenRect());
    form->FMaximized = false;
    Host.AddChild(form);
    EXPECT_TRUE(form->FMaximized);
    Close(form);
}

// What a person sees: the working list of orders in the main window, with
// the navigator, a host button and the document service, in the three
// themes (tests/artifacts/searchext_<theme>.png).
TEST_F(SearchFormExtTest, ShotOfTheOrderListInTheThreeThemes)
{
    TStateGuard look{LookState};
    InitLookUnit();
    TEnvVar url("ZQE_ZERIVOZOZ_URL", std::nullopt);
    Info->SetSQLText(S("SELECT coddoc AS codcomanda, nrdoc, datadoc, obs, total FROM zqdoc ORDER BY coddoc"));
    Info->Width = 760;
    Info->Height = 330;
    Host.resize(790, 560);
    for (TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        TThemeModeScope scope(mode);
        TTavrDBDataViewProps* props = PropsOf(19);
        props->CreateSearch();
        TTavrSFormExt* form = FormOf(props);
        ASSERT_NE(form, nullptr);
        form->MakeSpecialBtn(1, S("Fisa client"), nullptr, true, mkDetaliiMic, 3);
        form = ShowInHost(props);
        ASSERT_NE(form, nullptr);
        props->SetToPos(QLatin1Char('\r'), 2);
        QLineEdit* cell = form->GFilter->Cell(1);
        ASSERT_NE(cell, nullptr);
        cell->setText(S("F-0"));
        Q_EMIT cell->textEdited(cell->text());
        QApplication::processEvents();
        // Each default width holds its title beside the sort mark, and the
        // date column holds a whole date and time.
        for (int i = 0; i < form->Grid->Columns().Count(); ++i) {
            TTavrDBColumn* column = form->Grid->Column(i);
            const int title = QFontMetrics(column->Title()->Font).horizontalAdvance(column->Title()->Caption());
            EXPECT_GE(column->Width(), title + form->Grid->TitleIndent(column)) << column->FieldName().toStdString();
        }
        TTavrDBColumn* date = form->Grid->GetColumnByFieldName(S("datadoc"));
        ASSERT_NE(date, nullptr);
        ASSERT_NE(date->Field(), nullptr);
        ASSERT_FALSE(date->Field()->DisplayText().isEmpty());
        EXPECT_GE(date->Width(), QFontMetrics(date->Font).horizontalAdvance(date->Field()->DisplayText()) + 4);
        const QString file = ArtifactFile(QStringLiteral("searchext_%1.png").arg(ThemeModeName(mode).toLower()));
        ASSERT_TRUE(form->grab().save(file)) << file.toStdString();
        // The grid's refresh "R" reads on its corner, each sort mark on its title.
        {
            const QImage shot = form->grab().toImage();
            TTavrDBGrid* grid = form->Grid;
            const QPoint at = grid->viewport()->mapTo(form, QPoint(0, 0));
            EXPECT_GE(InkContrast(shot, grid->GetCellRect(0, 0).translated(at).adjusted(1, 2, -1, -2)), 4.5);
            for (int i = 0; i < grid->Columns().Count(); ++i) {
                const QRect title = grid->GetCellRect(grid->IndicatorOffset() + i, 0).translated(at);
                const QRect mark(title.left() + 2, title.top() + (title.height() - 12) / 2, 12, 12);
                EXPECT_GE(InkContrast(shot, mark), 3.0) << grid->Column(i)->FieldName().toStdString();
            }
        }
        // The title and its buttons read on the bar, active and inactive.
        for (bool active : {true, false}) {
            if (!active) {
                form->DisableButtons();
                const QString inactive =
                    ArtifactFile(QStringLiteral("searchext_inactive_%1.png").arg(ThemeModeName(mode).toLower()));
                ASSERT_TRUE(form->grab().save(inactive)) << inactive.toStdString();
            }
            const TTitleInk ink = TitleInk(*form);
            EXPECT_GE(ink.Caption, 4.5) << active;
            EXPECT_TRUE(ink.Buttons == 0 || ink.Buttons >= 3.0) << active << " " << ink.Buttons;
        }
        form->EnableButtons();
        Close(form);
    }
}

// The focus entering the extended list form, inside another window, makes
// it the current extended list; a form of a class derived from it does not
// become the current one.
TEST(SearchFormExtFocus, TheFocusMakesTheExtendedListCurrentButNotAClassDerivedFromIt)
{
    TStateGuard state{CoreState, FormsState, LookState};
    struct TDerivedExt : TTavrSFormExt {
        using TTavrSFormExt::TTavrSFormExt;
    };
    QWidget host;
    host.resize(800, 500);
    TTavrSFormExt ext;
    TDerivedExt derived;
    int left = 0;
    for (TTavrSFormExt* form : {&ext, static_cast<TTavrSFormExt*>(&derived)}) {
        form->setParent(&host, Qt::Widget);
        form->setGeometry(left, 0, 400, 500);
        left += 400;
    }
    host.show();
    ext.show();
    derived.show();
    QApplication::processEvents();
    if (!Activate(&host))
        GTEST_SKIP() << "the platform does not activate windows";
    FormsState.CurrentExtSearchForm = nullptr;
    derived.Grid->setFocus();
    EXPECT_TRUE(derived.HasFocus());
    EXPECT_EQ(FormsState.CurrentExtSearchForm, nullptr);
    ext.Grid->setFocus();
    EXPECT_TRUE(ext.HasFocus());
    EXPECT_EQ(FormsState.CurrentExtSearchForm, &ext);
}
