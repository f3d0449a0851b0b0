// Multi-document mode: slots, colours, the current document's connection
// and module variables, and what happens when documents close. The search
// form and the edit forms stand in as small widgets that answer the two
// interfaces; the strip of document panels is drawn and saved as a picture.
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "core/ScriptedAnswers.h"
#include "framework/data/TavrDBDataModule.h"
#include "framework/data/TavrMultiForms.h"
#include "framework/data/TavrSQLConnection.h"
#include "platform/Component.h"
#include "platform/DbTestSupport.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {
class DocModule : public TTavrDBModule {
public:
    using TTavrDBModule::TTavrDBModule;
    void SetCurrentModuleVar(TTavrDBModule* aModuleVar) override { Current = aModuleVar; }
    TTavrDBModule* Current = nullptr;
};

class SearchForm : public QObject, public ITavrMultiFormSearch {
public:
    TTavrDBModule* ViewModule() const override { return Module; }
    void ReloadMulti() override { ++Reloads; }
    TTavrDBModule* Module = nullptr;
    int Reloads = 0;
};

class EditForm : public QWidget, public ITavrMultiFormEdit {
public:
    EditForm(const QString& caption, qint64 code) : Code(code) { setWindowTitle(caption); }
    qint64 DocumentCode() const override { return Code; }
    qint64 Code;
    void SetTitleCaption(const QString& caption) override { Title = caption; }
    void MultiFormCaption() override { ++Captions; }
    QString Title;
    int Captions = 0;
};

QColor Background(const QWidget* w) { return w->palette().color(QPalette::Window); }
} // namespace

class MultiFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZQ_REQUIRE_TEST_DB();
        IsPostgreSQL = true;
        Main.setObjectName(QStringLiteral("CnxMain"));
        CurrentSQLConnection = &Main;
        ViewModule = std::make_unique<DocModule>(nullptr, &Main);
        Search.Module = ViewModule.get();
        Obj = std::make_unique<TMultiFormsObj>(ViewModule.get(), &Search);
        Strip.resize(8 * 90, 30);
        auto* layout = new QHBoxLayout(&Strip);
        layout->setContentsMargins(2, 2, 2, 2);
        for (int slot = 0; slot < 8; ++slot) {
            auto* panel = new QWidget(&Strip);
            SetComponentTag(panel, slot);
            panel->setEnabled(false);
            auto* button = new QPushButton(QStringLiteral("..."), panel);
            button->setGeometry(4, 2, 78, 22);
            layout->addWidget(panel);
        }
        Obj->PBtn = &Strip;
    }

    // Opens a document as the host does: a slot, then engaged.
    TMultiFormsItem* Open(const QString& caption)
    {
        // Each document on a session of its own, as the connection pool gives them.
        auto conn = std::make_unique<TTavrSQLConnection>();
        conn->setObjectName(QStringLiteral("Cnx") + caption);
        SetTestDbParams(*conn);
        conn->SetAdmin(QStringLiteral("DEMO"));
        conn->SkipCreateTemps = true;
        conn->Open();
        auto module = std::make_unique<DocModule>(nullptr, conn.get());
        module->setObjectName(QStringLiteral("DM") + caption);
        auto form = std::make_unique<EditForm>(caption, 100 + qint64(Forms.size()));
        auto* item = new TMultiFormsItem(Obj.get());
        item->Connection = conn.get();
        item->Modul = module.get();
        item->EditForm = form.get();
        item->Caption = caption;
        Connections.push_back(std::move(conn));
        Modules.push_back(std::move(module));
        Forms.push_back(std::move(form));
        Obj->NewItem(item);
        Obj->EngageCurrent(item);
        return item;
    }

    TStateGuard State{CoreState, DataState};
    TTavrSQLConnection Main;
    std::unique_ptr<DocModule> ViewModule;
    SearchForm Search;
    std::unique_ptr<TMultiFormsObj> Obj;
    QWidget Strip;
    std::vector<std::unique_ptr<TTavrSQLConnection>> Connections;
    std::vector<std::unique_ptr<DocModule>> Modules;
    std::vector<std::unique_ptr<EditForm>> Forms;
};

TEST_F(MultiFormsTest, DocumentsTakeTheLowestFreeSlotAndItsColour)
{
    EXPECT_EQ(Obj->MainConnection, &Main);
    EXPECT_EQ(Obj->ItemIndex, -1);
    TMultiFormsItem* a = Open(QStringLiteral("Factura 1"));
    TMultiFormsItem* b = Open(QStringLiteral("Factura 2"));
    TMultiFormsItem* c = Open(QStringLiteral("Factura 3"));
    TMultiFormsItem* d = Open(QStringLiteral("Factura 4"));
    EXPECT_EQ(d->Index, 3);
    delete c;
    EXPECT_EQ(Obj->ItemsCount(), 3);
    TMultiFormsItem* e = Open(QStringLiteral("Aviz 5"));
    EXPECT_EQ(e->Index, 2);
    EXPECT_EQ(Background(e->Panel), ToQColor(0x00AF9F70));
    EXPECT_EQ(Background(e->EditForm), ToQColor(0x00AF9F70));
    EXPECT_TRUE(e->Panel->isEnabled());
    EXPECT_EQ(e->Button->text(), QStringLiteral("Aviz 5"));
    EXPECT_TRUE(e->Button->isChecked());
    EXPECT_FALSE(a->Button->isChecked());
    EXPECT_FALSE(b->Button->isChecked());

    // The current document's connection, module variables and caption.
    EXPECT_EQ(Obj->CurrentItem, e);
    EXPECT_EQ(CurrentSQLConnection, e->Connection);
    EXPECT_EQ(ViewModule->Current, e->Modul);
    auto* form = static_cast<EditForm*>(e->EditForm);
    EXPECT_EQ(form->Title, QStringLiteral("Aviz 5  ***Module: CnxAviz 5.DMAviz 5"));
    EXPECT_EQ(form->Captions, 1);
    // The server was told which document the listings print.
    EXPECT_EQ(e->Connection->ExecSQLScalar(QStringLiteral("SELECT current_setting('zq.recid_doc_listare')")).toString(),
              QStringLiteral("104"));

    // Picking another document's button hides this one.
    Obj->ReleaseCurrent();
    EXPECT_FALSE(e->Button->isChecked());
    EXPECT_TRUE(e->EditForm->isHidden());
    Obj->SelectItem(a, true);
    EXPECT_EQ(CurrentSQLConnection, a->Connection);
    EXPECT_FALSE(a->EditForm->isHidden());

    Strip.show();
    // Below the test's working folder (the build folder's tests/).
    QDir().mkpath(QStringLiteral("artifacts"));
    EXPECT_TRUE(Strip.grab().save(ArtifactFile(QStringLiteral("multidoc_strip.png"))));
    delete a;
    delete b;
    delete d;
    delete e;
}

TEST_F(MultiFormsTest, EightDocumentsAtMost)
{
    InteractiveMode = true;
    QuietAnswers = false;
    ScriptedAnswers answers({QStringLiteral("BtnOk")});
    std::vector<std::unique_ptr<TMultiFormsItem>> items;
    for (int i = 0; i < 7; ++i)
        items.emplace_back(Open(QString::number(i)));
    EXPECT_FALSE(Obj->TooManyForms());
    EXPECT_TRUE(answers.Texts.isEmpty()); // seven: nothing said
    items.emplace_back(Open(QStringLiteral("7")));
    EXPECT_TRUE(Obj->TooManyForms());
    EXPECT_EQ(answers.Texts, QStringList{QStringLiteral("Maxim 8 documente!")});
    QuietAnswers = true;
    // A ninth slot is refused; the item stays its maker's.
    const auto ninth = std::make_unique<TMultiFormsItem>(Obj.get());
    EXPECT_THROW(Obj->NewItem(ninth.get()), Exception);
}

TEST_F(MultiFormsTest, ClosingSelectsTheHighestOpenDocument)
{
    TMultiFormsItem* a = Open(QStringLiteral("A"));
    TMultiFormsItem* b = Open(QStringLiteral("B"));
    TMultiFormsItem* c = Open(QStringLiteral("C"));
    QWidget* bPanel = b->Panel;
    Obj->SelectItem(b, true);
    delete b;
    EXPECT_EQ(Obj->CurrentItem, nullptr);
    EXPECT_FALSE(bPanel->isEnabled());
    EXPECT_EQ(bPanel->findChild<QPushButton*>()->text(), QStringLiteral("..."));
    Obj->SetNextForm();
    EXPECT_EQ(Obj->CurrentItem, c);
    EXPECT_EQ(CurrentSQLConnection, c->Connection);
    delete c;
    Obj->SetNextForm();
    EXPECT_EQ(Obj->CurrentItem, a);
    delete a;
    Obj->SetNextForm();
    EXPECT_EQ(Obj->CurrentItem, nullptr);
    EXPECT_EQ(Search.Reloads, 1);
}

// Closing a document in the background leaves the one shown current: its
// button stays down, its form shown, and its connection and module come back
// after the closing document's.
TEST_F(MultiFormsTest, ClosingAnotherDocumentKeepsTheCurrentOne)
{
    TMultiFormsItem* a = Open(QStringLiteral("A"));
    TMultiFormsItem* b = Open(QStringLiteral("B"));
    TMultiFormsItem* c = Open(QStringLiteral("C"));
    Obj->ReleaseCurrent();
    Obj->SelectItem(a, true);
    // The closing document's session is current while it closes.
    CurrentSQLConnection = c->Connection;
    delete c;
    EXPECT_EQ(Obj->CurrentItem, a);
    Obj->SetNextForm();
    EXPECT_EQ(Obj->CurrentItem, a);
    EXPECT_EQ(CurrentSQLConnection, a->Connection);
    EXPECT_EQ(ViewModule->Current, a->Modul);
    EXPECT_TRUE(a->Button->isChecked());
    EXPECT_FALSE(a->EditForm->isHidden());
    EXPECT_FALSE(b->Button->isChecked());
    EXPECT_TRUE(b->EditForm->isHidden());
    EXPECT_EQ(Search.Reloads, 0);
    // Closing the shown one moves on to the highest slot left.
    delete a;
    EXPECT_EQ(Obj->CurrentItem, nullptr);
    Obj->SetNextForm();
    EXPECT_EQ(Obj->CurrentItem, b);
    delete b;
}
