// The navigator toolbars on a document of the fixture: layouts, the
// operations and their events, the record flags, test and shutdown modes,
// a document open beside its list, and the default toolbar's buttons.
#include "ControlsTestSupport.h"
#include "core/ScriptedAnswers.h"
#include "data/ErpTestSupport.h"
#include "framework/controls/TavrDBDefNavigatorToolbar.h"
#include "framework/core/CoreState.h"
#include "framework/core/ScreenForms.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/TavrDBDataViewIntf.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrMultiForms.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrDBSearchBaseForm.h"
#include "framework/forms/TavrForms.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/LookState.h"
#include "platform/FileSystem.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <memory>

// Qt's own route from a typed key to the shortcut map (the one its test
// library takes).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace {

// The documents in code order, with the edit mode of a data view.
class TNavRows : public TTavrDBSQLTable, public ITavrDBGenericDataView, public ITavrDBDataViewProps {
public:
    ITavrDBDataViewProps* GetViewProps() const override { return const_cast<TNavRows*>(this); }
    ITavrDBDataViewInfo* Info() const override { return nullptr; }
    int Index() const override { return 1; }
    bool ViewFromTemp() const override { return false; }
    bool TempCreated() const override { return false; }
    void SetTempCreated(bool) override {}
    bool SearchFormShown() const override { return false; }
    int SearchInitCode() const override { return 0; }
    QChar SearchStartKey() const override { return QChar(13); }
    bool SetToPos(QChar, int) override { return false; }
    TTavrDBEditMode EditMode() const override { return Mode; }

    TTavrDBEditMode Mode = eoAdd | eoView | eoEdit | eoDelete;
};

class TNavView : public QObject, public ITavrDBTableView {
public:
    explicit TNavView(TTavrSQLConnection* conn)
    {
        Rows.SetConnection(conn);
        Rows.SetSQL(QStringLiteral("SELECT coddoc FROM zqdoc ORDER BY coddoc"));
        Rows.Open();
    }
    TDataSet* GetView() const override { return const_cast<TNavRows*>(&Rows); }
    QString Package() const override { return QStringLiteral("PKG_ZQDOC"); }
    QString EditClassName() const override { return QStringLiteral("TFrmDoc"); }
    qint64 GetCrtRecCod() const override { return Rows.IsEmpty() ? 0 : Rows.Fields()[0]->AsLargeInt(); }
    int GetFormIdent() const override { return 3; }
    bool GetIsBof() const override { return Rows.Bof(); }
    bool GetIsEof() const override { return Rows.Eof(); }
    QObject* GetEditForm() const override { return nullptr; }
    void RefreshCrtRecord(qint64 code, bool forceAppend) override
    {
        Refreshed.append({code, forceAppend});
        Rows.Close();
        Rows.Open();
        if (code >= 0)
            Rows.Locate(QStringLiteral("coddoc"), code);
    }
    void SetMustResetCache(bool) override {}

    TNavRows Rows;
    QList<std::pair<qint64, bool>> Refreshed;
};

using TOps = QList<TTavrDBNavigatorOperation>;

class NavigatorTest : public ErpTest {
protected:
    void SetUp() override
    {
        ErpTest::SetUp();
        if (IsSkipped())
            return;
        Conn->SetAdmin(QStringLiteral("DEMO"));
        Conn->Open();
        CurrentSQLConnection = Conn.get();
        Conn->ExecSQL(QStringLiteral("CALL demo.zqtest_documente_initiale()"));
        QuietAnswers = true;
        InteractiveMode = true;
        Master = std::make_unique<TTavrDBMasterTable>();
        Master->setObjectName(QStringLiteral("TblDoc"));
        Master->SetConnection(Conn.get());
        Master->SetTableName(QStringLiteral("TMP_ZQDOC"));
        Master->SetPackageName(QStringLiteral("PKG_ZQDOC"));
        Master->UpdateOptions().KeyFields = QStringLiteral("coddoc");
        Master->TipDocTbl = 200;
        View = std::make_unique<TNavView>(Conn.get());
        Master->SetCurrentView(View.get());
        Form = MakeForm();
        Form->setObjectName(QStringLiteral("FrmDoc"));
        Form->resize(800, 400);
        Source = new TDataSource(Form);
        Nav = new TTavrDBDefNavigatorToolbar(Form);
        Nav->AfterOperation = [this](QObject*, TTavrDBNavigatorOperation op) { After << op; };
        Nav->SetDataSource(Source);
        Source->SetDataSet(Master.get());
        Form->show();
    }
    void TearDown() override
    {
        delete Form.data();
        View.reset();
        Master.reset();
        ErpTest::TearDown();
    }

    virtual TTavrForm* MakeForm() { return new TTavrForm(); }
    void Click(QWidget* button) { Input::Click(button); }
    qint64 Code() const { return Master->Fields()[0]->AsLargeInt(); }

    TStateGuard State{ControlsState, FormsState};
    std::unique_ptr<TTavrDBMasterTable> Master;
    std::unique_ptr<TNavView> View;
    QPointer<TTavrForm> Form;
    TDataSource* Source = nullptr;
    TTavrDBDefNavigatorToolbar* Nav = nullptr;
    TOps After;
};

TEST_F(NavigatorTest, BrowsingAndEditingLayouts)
{
    Master->Open();
    Master->Close();
    EXPECT_FALSE(Nav->isEnabled());
    Master->Open();
    EXPECT_TRUE(Nav->isEnabled());
    EXPECT_TRUE(Nav->BtnIesire()->isVisibleTo(Nav));
    EXPECT_TRUE(Nav->BtnEdit()->isVisibleTo(Nav));
    EXPECT_TRUE(Nav->BtnEdit()->isEnabled());
    EXPECT_FALSE(Nav->BtnSave()->isVisibleTo(Nav));
    EXPECT_FALSE(Nav->BtnRenunt()->isVisibleTo(Nav));
    EXPECT_FALSE(Nav->BtnPrev()->isEnabled()); // the first document

    Click(Nav->BtnEdit());
    EXPECT_EQ(Master->NetState(), dsNetEdit);
    EXPECT_TRUE(Nav->BtnSave()->isVisibleTo(Nav));
    EXPECT_TRUE(Nav->BtnSave()->isEnabled());
    EXPECT_TRUE(Nav->BtnRenunt()->isVisibleTo(Nav));
    EXPECT_FALSE(Nav->BtnIesire()->isVisibleTo(Nav));
    EXPECT_FALSE(Nav->BtnEdit()->isVisibleTo(Nav));

    Master->FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("navigator"));
    Click(Nav->BtnSave());
    EXPECT_EQ(Master->NetState(), dsNetBrowse);
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT obs FROM demo.zqdoc WHERE coddoc = 1")).toString(),
              QStringLiteral("navigator"));
    EXPECT_TRUE(Nav->BtnIesire()->isVisibleTo(Nav));
    EXPECT_EQ(After, (TOps{nopEdit, nopPost}));
    EXPECT_TRUE(Form->isVisible());

    // Without noEdit the edit button is hidden and never enabled.
    Nav->SetNavigateOptions(noNavigate | noInsert);
    Nav->View();
    EXPECT_FALSE(Nav->BtnEdit()->isVisibleTo(Nav));
    EXPECT_FALSE(Nav->BtnEdit()->isEnabled());
    Click(Nav->BtnNext()); // a data change keeps it off
    EXPECT_FALSE(Nav->BtnEdit()->isEnabled());
}

TEST_F(NavigatorTest, TheRecordFlagsAreReadWhenTheLinkOpensNotWhileScrolling)
{
    for (const char* flag : {"anulat", "blocat"}) {
        SCOPED_TRACE(flag);
        // The working table of the session takes the column as well.
        for (const char* table : {"demo.zqdoc", "pg_temp.tmp_zqdoc"})
            Conn->ExecSQL(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 integer DEFAULT 0")
                              .arg(QLatin1String(table), QLatin1String(flag)));
        AtScopeEnd drop([this, flag] {
            for (const char* table : {"demo.zqdoc", "pg_temp.tmp_zqdoc"})
                Conn->ExecSQL(
                    QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(QLatin1String(table), QLatin1String(flag)));
        });
        Conn->ExecSQL(QStringLiteral("UPDATE demo.zqdoc SET %1 = 1 WHERE coddoc IN (1, 3)").arg(QLatin1String(flag)));
        After.clear();
        // A cancelled or blocked document when the link becomes active: Edit is disabled.
        View->Rows.First();
        Master->Open();
        ASSERT_EQ(Code(), 1);
        EXPECT_FALSE(Nav->BtnEdit()->isEnabled());
        // Scrolling enables it by the rules of the data change alone, on a
        // flagged document too.
        Click(Nav->BtnNext());
        ASSERT_EQ(Code(), 2);
        EXPECT_TRUE(Nav->BtnEdit()->isEnabled());
        Click(Nav->BtnNext());
        ASSERT_EQ(Code(), 3);
        EXPECT_TRUE(Nav->BtnEdit()->isEnabled());
        EXPECT_EQ(After, (TOps{nopNext, nopNext}));
        Master->Close();
    }
}

TEST_F(NavigatorTest, AfterOperationIsToldEvenWhenAConfirmationWasRefused)
{
    QuietAnswers = false;
    Master->Open();
    Click(Nav->BtnEdit());
    Master->FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("schimbat"));
    After.clear();
    {
        // The save question answered Cancel: the document stays as it was,
        // and the step is still reported.
        ScriptedAnswers answers({QStringLiteral("BtnRenunt")});
        Click(Nav->BtnNext());
        EXPECT_EQ(answers.Texts.size(), 1);
    }
    EXPECT_EQ(Code(), 1);
    EXPECT_EQ(Master->NetState(), dsNetEdit);
    EXPECT_EQ(After, TOps{nopNext});
    {
        // Refusing to drop the changes: CancelAborted, reported all the same.
        ScriptedAnswers answers({QStringLiteral("BtnNu")});
        Click(Nav->BtnRenunt());
        EXPECT_TRUE(Nav->CancelAborted);
    }
    EXPECT_EQ(Master->NetState(), dsNetEdit);
    EXPECT_EQ(After, (TOps{nopNext, nopCancel}));
    {
        ScriptedAnswers answers({QStringLiteral("BtnDa")});
        Click(Nav->BtnRenunt());
    }
    EXPECT_EQ(After, (TOps{nopNext, nopCancel, nopCancel}));
    EXPECT_EQ(Master->NetState(), dsNetBrowse);
    EXPECT_TRUE(Form->isVisible()); // an existing document stays open
}

// Giving up a new document closes its form once the user confirms; refused,
// the new document stays open for editing.
TEST_F(NavigatorTest, CancellingANewDocumentClosesTheFormOnceConfirmed)
{
    QuietAnswers = false;
    Master->Open();
    Click(Nav->BtnAdd());
    ASSERT_EQ(Master->NetState(), dsNetInsert);
    Master->FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("nou"));
    {
        ScriptedAnswers answers({QStringLiteral("BtnNu")});
        Click(Nav->BtnRenunt());
        EXPECT_EQ(answers.Texts.size(), 1);
    }
    EXPECT_TRUE(Nav->CancelAborted);
    EXPECT_EQ(Master->NetState(), dsNetInsert);
    EXPECT_TRUE(Form->isVisible());
    {
        ScriptedAnswers answers({QStringLiteral("BtnDa")});
        Click(Nav->BtnRenunt());
        EXPECT_EQ(answers.Texts.size(), 1);
    }
    EXPECT_FALSE(Form->isVisible());
    // Both cancels dropped (or would drop) a new record.
    EXPECT_EQ(After, (TOps{nopAppend, nopCancelAppend, nopCancelAppend}));
}

TEST_F(NavigatorTest, DeleteWhileInsertingCancelsAndClosesTheForm)
{
    Master->Open();
    Click(Nav->BtnAdd());
    ASSERT_EQ(Master->NetState(), dsNetInsert);
    EXPECT_EQ(After, TOps{nopAppend});
    Nav->DoOperation(nopDelete);
    EXPECT_EQ(After, (TOps{nopAppend, nopCancelAppend, nopDelete}));
    EXPECT_FALSE(Form->isVisible());
    // A second close in the same operation does nothing.
    Form->show();
    Nav->CloseForm();
    EXPECT_TRUE(Form->isVisible());
}

TEST_F(NavigatorTest, TestModeReportsEveryOperationAndShutdownModeOnlyLetsTheUserLeave)
{
    QuietAnswers = false;
    TestMode = true;
    Master->Open();
    {
        ScriptedAnswers answers({QStringLiteral("BtnOk"), QStringLiteral("BtnOk")});
        Click(Nav->BtnEdit());
        Master->FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("test"));
        Click(Nav->BtnRenunt()); // no question in test mode
        EXPECT_EQ(answers.Texts, (QStringList{QStringLiteral("Gata!"), QStringLiteral("Gata!")}));
    }
    TestMode = false;
    QuietAnswers = true;

    // The flag the idle auto-close sets.
    FormsState.ShutdownMode = true;
    After.clear();
    Nav->SetButtonEnabled(mkUrmator, true);
    Click(Nav->BtnNext());
    Click(Nav->BtnAdd());
    EXPECT_EQ(Code(), 1);
    FormsState.ShutdownMode = false;
    Master->NetNext();
    FormsState.ShutdownMode = true;
    Nav->SetButtonEnabled(mkPrecedent, true);
    Click(Nav->BtnPrev());
    EXPECT_EQ(Code(), 2);
    EXPECT_TRUE(After.isEmpty());
    Click(Nav->BtnEdit());
    EXPECT_FALSE(Nav->BtnEdit()->isEnabled());
    EXPECT_EQ(Master->NetState(), dsNetBrowse);
}

// In shutdown mode Save posts only on a message window: elsewhere the edit
// stays unsaved and Save goes off.
TEST_F(NavigatorTest, InShutdownModeSaveDoesNothingOutsideAMessageWindow)
{
    Master->Open();
    Click(Nav->BtnEdit());
    Master->FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("oprire"));
    FormsState.ShutdownMode = true;
    After.clear();
    ASSERT_TRUE(Nav->BtnSave()->isEnabled());
    Click(Nav->BtnSave());
    EXPECT_EQ(Master->NetState(), dsNetEdit);
    EXPECT_FALSE(Nav->BtnSave()->isEnabled());
    EXPECT_TRUE(After.isEmpty());
    EXPECT_NE(Conn->ExecSQLScalar(QStringLiteral("SELECT obs FROM demo.zqdoc WHERE coddoc = 1")).toString(),
              QStringLiteral("oprire"));
}

// A host's messages window: its role marks it.
class TFrmMesajeNavigator : public TTavrForm, public ITavrMessagesForm {
    Q_OBJECT
};

class NavigatorMessageTest : public NavigatorTest {
protected:
    TTavrForm* MakeForm() override { return new TFrmMesajeNavigator(); }
};

TEST_F(NavigatorMessageTest, InShutdownModeSavePostsOnAMessageWindow)
{
    Master->Open();
    Click(Nav->BtnEdit());
    EXPECT_TRUE(Nav->eMesagerie);
    Master->FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("oprire"));
    FormsState.ShutdownMode = true;
    After.clear();
    Click(Nav->BtnSave());
    EXPECT_EQ(Master->NetState(), dsNetBrowse);
    EXPECT_EQ(After, TOps{nopPost});
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT obs FROM demo.zqdoc WHERE coddoc = 1")).toString(),
              QStringLiteral("oprire"));
}

// A list whose documents open side by side: it notes what they ask of it.
class TDocsSearchForm : public TTavrDBSearchBaseForm {
public:
    void MultiCaption() override {}
    void DisableButtons() override {}
    void EnableButtons() override { ++Enabled; }
    void SetEditPos() override {}
    void AddCustomizers() override {}
    int ShowForm(QWidget*, int, int) override { return 0; }
    void BlockControls() override { ++Blocked; }
    int Enabled = 0, Blocked = 0;
};

// The list's view over the same documents.
class TDocsView : public TNavView, public ITavrSearchView {
public:
    using TNavView::TNavView;
    TDataSet* LiveView() const override { return GetView(); }
    TTavrDBTable* ViewTable() const override { return nullptr; }
    QObject* ViewInfo() const override { return nullptr; }
    bool ViewDetailed() const override { return false; }
    bool ViewForceRefresh() const override { return false; }
    void SetViewSQLFilterText(const QString&) override {}
    bool SetViewToPos(QChar, int) override { return false; }
    QString ViewEditClass() const override { return EditClassName(); }
    bool ViewPersistanceEnabled() const override { return false; }
    TTavrDBModule* ViewModule() const override { return nullptr; }
    bool ViewIsCustomForm() const override { return false; }
    int ViewTag() const override { return 0; }
    TTavrDBEventStub* ViewEventStub() const override { return nullptr; }
    bool ViewSingleDocument() const override { return false; }
    QList<TTavrSelfTestView> SelfTestViews() const override { return {}; }
    void CopyViewColumns(TCustomDBGrid*) override {}
    void RunBeforeShowSearch() override {}
    void RunAfterRecordAdded() override {}
};

// The document in an edit form, in a slot of its list's documents.
class NavigatorDocsTest : public NavigatorTest {
protected:
    void SetUp() override
    {
        NavigatorTest::SetUp();
        if (IsSkipped())
            return;
        Docs = std::make_unique<TDocsView>(Conn.get());
        Search.SetView(Docs.get());
        Slots = std::make_unique<TMultiFormsObj>(nullptr, &Search);
        Slot = std::make_unique<TMultiFormsItem>(Slots.get());
        auto* edit = static_cast<TTavrDBEditForm*>(Form.data());
        edit->MainSource = Source;
        Slot->EditForm = edit;
        edit->MultiFormItem = Slot.get();
    }
    void TearDown() override
    {
        if (Form)
            static_cast<TTavrDBEditForm*>(Form.data())->MultiFormItem = nullptr;
        NavigatorTest::TearDown();
        Slot.reset();
        Slots.reset();
        Docs.reset();
    }
    TTavrForm* MakeForm() override { return new TTavrDBEditForm(); }

    TempExeFolder Exe;
    TDocsSearchForm Search;
    std::unique_ptr<TDocsView> Docs;
    std::unique_ptr<TMultiFormsObj> Slots;
    std::unique_ptr<TMultiFormsItem> Slot;
};

TEST_F(NavigatorDocsTest, ASaveShowsTheListAtTheDocument)
{
    Master->Open();
    Click(Nav->BtnEdit());
    Master->FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("alaturi"));
    Click(Nav->BtnSave());
    ASSERT_EQ(Master->NetState(), dsNetBrowse);
    EXPECT_EQ(Docs->Refreshed, (QList<std::pair<qint64, bool>>{{1, false}}));
    EXPECT_EQ(Docs->GetCrtRecCod(), 1);
    EXPECT_EQ(Search.Enabled, 1);

    // A new document: the list goes to it as a new record.
    Click(Nav->BtnAdd());
    Master->FieldByName(QStringLiteral("nrdoc"))->SetAsString(QStringLiteral("F-ALATURI"));
    Click(Nav->BtnSave());
    ASSERT_EQ(Master->NetState(), dsNetBrowse);
    const qint64 code = Master->LastRecId();
    ASSERT_GT(code, 0);
    EXPECT_EQ(Docs->Refreshed.size(), 2);
    EXPECT_EQ(Docs->Refreshed.value(1), std::make_pair(code, true));
    EXPECT_EQ(Docs->GetCrtRecCod(), code);
    EXPECT_EQ(Search.Enabled, 2);

    // Other operations leave the list alone.
    Click(Nav->BtnEdit());
    Click(Nav->BtnRenunt());
    EXPECT_EQ(Docs->Refreshed.size(), 2);
    EXPECT_EQ(Search.Blocked, 0);
}

TEST_F(NavigatorDocsTest, WhenTheProgramWindsUpTheListIsBlocked)
{
    FormsState.ShutdownMode = true;
    Master->Open();
    EXPECT_EQ(Search.Blocked, 1);
    EXPECT_TRUE(Nav->BtnIesire()->isEnabled());
    EXPECT_FALSE(Nav->BtnEdit()->isEnabled());
    Nav->SetButtonEnabled(mkEdit_Blue, true);
    Click(Nav->BtnEdit());
    EXPECT_EQ(Search.Blocked, 2);
    EXPECT_EQ(Master->NetState(), dsNetBrowse);
    // An operation that still runs blocks it first and shows nothing.
    Nav->DoOperation(nopNext);
    EXPECT_EQ(Search.Blocked, 3);
    Nav->UpdateViewIF_MultiDocument(false);
    EXPECT_TRUE(Docs->Refreshed.isEmpty());
    EXPECT_EQ(Search.Enabled, 0);

    // Out of its slot the form is a single document: nothing to block.
    static_cast<TTavrDBEditForm*>(Form.data())->MultiFormItem = nullptr;
    Nav->BlockViewControls();
    EXPECT_EQ(Search.Blocked, 3);
}

TEST_F(NavigatorTest, ClicksAreRecordedByTheKindsComponentName)
{
    QPlainTextEdit memo;
    WizOutputMemo = &memo;
    RecorderOn = true;
    Master->Open();
    Click(Nav->BtnEdit());
    Click(Nav->BtnRenunt());
    const QStringList lines = memo.toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("'Toolbar', 'BEdit', '');"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("'Toolbar', 'BCancel', '');"))) << lines[1].toStdString();
}

TEST(DefNavigatorToolbar, PlacesItsButtonsFromTheFaceHeight)
{
    QWidget form;
    form.resize(800, 300);
    TTavrDBDefNavigatorToolbar nav(&form);
    form.show();
    EXPECT_EQ(nav.geometry(), QRect(638, 25, 152, 66));
    EXPECT_EQ(nav.BtnIesire()->y(), 3);
    EXPECT_EQ(nav.BtnEdit()->y(), 34);
    EXPECT_EQ(nav.BtnRenunt()->y(), 34);
    EXPECT_EQ(nav.BtnAdd()->y(), 23);
    EXPECT_EQ(nav.BtnNext()->y(), 43);
    EXPECT_EQ(nav.BtnSave()->width(), 90);
    // A high bar: the top is limited to 4/28 of the face height and the
    // block counted 67 high, so the new-record button sits at 24; the bar
    // keeps its height.
    nav.resize(152, 100);
    EXPECT_EQ(nav.BtnIesire()->y(), 4);
    EXPECT_EQ(nav.BtnEdit()->y(), 35);
    EXPECT_EQ(nav.BtnAdd()->y(), 24);
    EXPECT_EQ(nav.height(), 100);
    // The small buttons answer their accelerators without drawing a caption.
    EXPECT_FALSE(nav.BtnAdd()->CaptionVisible());
    EXPECT_EQ(nav.BtnSave()->text(), QStringLiteral("Salve&z"));
    // Alt+A on the form presses it (the click follows as the press animates).
    form.activateWindow();
    QApplication::processEvents();
    ASSERT_FALSE(nav.BtnAdd()->isDown());
    qt_sendShortcutOverrideEvent(&form, 0, Qt::Key_A, Qt::AltModifier, QStringLiteral("a"), false, 1);
    EXPECT_TRUE(nav.BtnAdd()->isDown());
    nav.BtnAdd()->setDown(false);
}

// The limit of the top is 4/28 of the face height rounded, not cut: a
// 32-pixel face (4,57) gives 5, the block is 77 high and the new-record
// button sits at (77 - 19) / 2 = 29.
TEST(DefNavigatorToolbar, TheTopLimitIsTheFaceHeightsShareRounded)
{
    TStateGuard state{LookState};
    ImageSource = std::make_unique<TTavrImageSource>();
    *ImageSource->FacesImg()->EnsureOwnedFace(faceButton) = QImage(60, 32, QImage::Format_RGB32);
    QWidget form;
    form.resize(800, 300);
    TTavrDBDefNavigatorToolbar nav(&form);
    form.show();
    nav.resize(152, 100);
    EXPECT_EQ(nav.BtnIesire()->y(), 5);
    EXPECT_EQ(nav.BtnEdit()->y(), 40);
    EXPECT_EQ(nav.BtnAdd()->y(), 29);
    EXPECT_EQ(nav.height(), 100);
}

// A bar too low for the two rows of buttons (a form's design made it wide
// and low) holds them in one row: no button is cut at the top or bottom,
// none covers another, and a bar high enough has its two rows again.
TEST(DefNavigatorToolbar, ABarTooLowForTwoRowsHoldsItsButtonsInOneRow)
{
    QWidget form;
    form.resize(800, 300);
    TTavrDBDefNavigatorToolbar nav(&form);
    form.show();
    nav.setGeometry(10, 100, 409, 32);
    const QList<QWidget*> shown = {nav.BtnIesire(), nav.BtnEdit(), nav.BtnPrev(), nav.BtnAdd(), nav.BtnNext()};
    for (QWidget* b : {nav.BtnIesire(), nav.BtnEdit(), nav.BtnSave(), nav.BtnRenunt(), nav.BtnPrev(), nav.BtnAdd(),
                       nav.BtnNext()})
        EXPECT_TRUE(nav.rect().contains(b->geometry())) << b->objectName().toStdString();
    for (QWidget* a : shown)
        for (QWidget* b : shown)
            if (a != b) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->objectName().toStdString() << " " << b->objectName().toStdString();
            }
    // Saving and cancelling take the places of closing and editing.
    EXPECT_EQ(nav.BtnSave()->geometry(), nav.BtnIesire()->geometry());
    EXPECT_EQ(nav.BtnRenunt()->geometry(), nav.BtnEdit()->geometry());
    nav.resize(152, 66);
    EXPECT_EQ(nav.BtnIesire()->y(), 3);
    EXPECT_EQ(nav.BtnEdit()->geometry(), QRect(nav.BtnIesire()->x(), 34, 90, 28));
    EXPECT_EQ(nav.BtnAdd()->y(), 23);
}

// A data-aware control on a form that cannot start an edit points the user
// to the edit button of the form's toolbar, however that is named, on every
// kind of toolbar: the default navigator builds its button, a plain
// navigator and a plain form toolbar get the edit-kind button the form puts
// on them.
TEST(DefNavigatorToolbar, ARefusedEditPointsToTheEditButtonOfEveryToolbarKind)
{
    enum TKind { DefNavigator, PlainNavigator, FormToolbar };
    for (const TKind kind : {DefNavigator, PlainNavigator, FormToolbar}) {
        SCOPED_TRACE(kind == DefNavigator     ? "default navigator"
                     : kind == PlainNavigator ? "plain navigator"
                                              : "form toolbar");
        TStateGuard state{CoreState, DataState};
        QWidget form;
        QWidget* editButton = nullptr;
        if (kind == DefNavigator) {
            editButton = (new TTavrDBDefNavigatorToolbar(&form))->BtnEdit();
        } else {
            TTavrBtnToolbar* bar = kind == PlainNavigator ? new TTavrDBNavigatorToolbar(&form)
                                                          : new TTavrBtnToolbar(&form);
            new TTavrGlassButton(bar, mkSave_Green);
            editButton = new TTavrGlassButton(bar, mkEdit_Blue);
        }
        editButton->setObjectName(QStringLiteral("BModific"));
        TMemTable table;
        table.FieldDefs().Add(QStringLiteral("DEN"), ftWideString, 20);
        table.CreateDataSet();
        table.AppendRecord({QStringLiteral("Surub")});
        table.SetReadOnly(true);
        auto* source = new TDataSource(&form);
        source->SetDataSet(&table);
        auto* edit = new QLineEdit(&form);
        TFieldDataLink link;
        link.SetControl(edit);
        link.SetFieldName(QStringLiteral("DEN"));
        link.SetDataSource(source);
        QList<QObject*> pointed;
        ShowTimeMessageHook = [&pointed](int, QObject* button, const QRect&) { pointed.append(button); };
        EXPECT_FALSE(EditDataLink(&link));
        EXPECT_EQ(pointed, QList<QObject*>{editButton});
        link.SetDataSource(nullptr);
    }
}

// The bar at sizes a form's design gives it: every button stands at least
// partly on the bar, so that it can be seen and clicked, and wholly on it
// where the bar has room for the two rows (120 x 59) or for one row
// (263 x 28). Each size leaves a picture to look at.
TEST(DefNavigatorToolbar, EveryButtonStandsOnTheBarAtEverySize)
{
    struct TSize {
        int W, H;
        bool Whole;
    };
    const TSize sizes[] = {{152, 66, true}, {152, 59, true}, {152, 58, false}, {152, 40, false},
                           {200, 40, false}, {263, 40, true}, {263, 28, true}, {409, 32, true},
                           {409, 58, true}, {409, 59, true}, {409, 100, true}, {600, 20, false},
                           {120, 66, true}};
    QWidget form;
    form.resize(800, 300);
    TTavrDBDefNavigatorToolbar nav(&form);
    form.show();
    for (const TSize& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.W << "x" << s.H);
        nav.setGeometry(10, 100, s.W, s.H);
        for (QWidget* b : {nav.BtnIesire(), nav.BtnEdit(), nav.BtnSave(), nav.BtnRenunt(), nav.BtnPrev(),
                           nav.BtnAdd(), nav.BtnNext()}) {
            EXPECT_TRUE(nav.rect().intersects(b->geometry())) << b->objectName().toStdString() << " off the bar";
            if (s.Whole) {
                EXPECT_TRUE(nav.rect().contains(b->geometry())) << b->objectName().toStdString() << " cut";
            }
        }
        EXPECT_TRUE(
            nav.grab().save(ArtifactFile(QStringLiteral("navigator_%1x%2.png").arg(s.W).arg(s.H))));
    }
}

TEST_F(NavigatorTest, WithTheDebugSwitchASaveFirstWritesTheDocumentsDump)
{
    TempExeFolder exe;
    const QString dump = QDir(ExeFolder()).filePath(QStringLiteral("Mesaje/BeforeOperation.txt"));
    Master->Open();
    Click(Nav->BtnEdit());
    Master->FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("fara depanare"));
    Click(Nav->BtnSave());
    EXPECT_FALSE(QFile::exists(dump));
    TablesDebugMode = true;
    Click(Nav->BtnEdit());
    Master->FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("cu depanare"));
    Click(Nav->BtnSave());
    QFile file(dump);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("BeforeOperation nopPost (inainte de salvare)")));
    EXPECT_TRUE(text.contains(QStringLiteral("cu depanare")));
    EXPECT_EQ(Master->NetState(), dsNetBrowse);
}

TEST(DefNavigatorToolbar, ChildrenAlignedRightKeepToTheHeightOfTheButtonBlock)
{
    TStateGuard state{ControlsState};
    QWidget form;
    form.resize(800, 300);
    TTavrDBDefNavigatorToolbar nav(&form);
    auto* extra = new TPanel(&nav);
    extra->resize(30, 10);
    SetControlAlign(extra, alRight);
    form.show();
    // 66 high with a 28-pixel face: the block is the whole toolbar, and the
    // child fills the panel inside its bevel.
    EXPECT_EQ(extra->geometry(), QRect(nav.width() - 31, 1, 30, 64));
    struct {
        int Height, Bottom, Expected;
    } const cases[] = {
        {100, 0, 65},  // the block is 2 x 4 + 3 + 2 x 28 = 67: a margin of 33
        {100, 20, 65}, // a bottom strip takes its share of the margin first
        {80, 20, 58},  // no room beyond the block: no margin
    };
    TPanel* strip = nullptr;
    for (const auto& c : cases) {
        if (c.Bottom && !strip) {
            strip = new TPanel(&nav);
            strip->resize(nav.width(), c.Bottom);
            SetControlAlign(strip, alBottom);
            strip->show();
        }
        nav.resize(152, c.Height);
        EXPECT_EQ(extra->y(), 1) << c.Height;
        EXPECT_EQ(extra->height(), c.Expected) << c.Height << " " << c.Bottom;
    }
    // While the form is designed the children keep the panel's layout.
    ControlsState.DesignerActive = true;
    nav.resize(152, 101);
    EXPECT_EQ(extra->height(), 79);
}

} // namespace

#include "NavigatorTest.moc"
