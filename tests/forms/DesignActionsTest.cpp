// Designed controls with an action code on data edit forms: a glass button
// runs the SQL view of its code or the document command tagged with it,
// not while the document is edited; the import of lines fills the lines
// (every one posted, the last too) and then the header, through the lookup
// bound to a header field, keeping its code when the pick is cancelled.
#include "FormsTestSupport.h"

#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrImportLookup.h"
#include "framework/forms/TavrLineImport.h"
#include "framework/look/TavrNiceButton.h"
#include "platform/Component.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldDefs.h"
#include "platform/dataset/MemTable.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

// A lookup as the import sees it: it picks the code it is given unless told
// to cancel.
class TPickingLookup : public QWidget, public ITavrImportLookup {
    Q_OBJECT
    Q_INTERFACES(ITavrImportLookup)
public:
    // The parent widget is handed on to QWidget, so a lookup made with new belongs to the form it
    // sits on, while one on the stack must be declared after its parent so that it is destroyed
    // first.
    TPickingLookup(QWidget* Parent, QObject* Source, const QString& Field)
        : QWidget(Parent), Source(Source), Field(Field)
    {
    }
    QObject* LinkDataSource() const override { return Source; }
    QString LinkDataField() const override { return Field; }
    QString DisplayText() const override { return QStringLiteral("Comanda"); }
    bool HasLookupSource() const override { return WithSource; }
    bool HasClickHandler() const override { return true; }
    void CallClickHandler() override { ++HandlerCalls; }
    qint64 CurrentCode() const override { return Code; }
    void SetKeyValue(qint64 Value) override { Code = Value; }
    // Only the answer is set: 1 for a pick, 2 for a cancel. Code is left as SetKeyValue last wrote
    // it, so when a test expects the old code after a cancel, it is the import that has to keep or
    // restore it.
    void OwnClick() override { Result = Cancel ? 2 : 1; }
    int SearchResult() const override { return Result; }

    QObject* Source;
    QString Field;
    bool WithSource = true;
    bool Cancel = false;
    qint64 Code = 0;
    int Result = 0;
    int HandlerCalls = 0;
};

namespace {
// Gives back an open table without rows. The field definitions have to be in place before
// CreateDataSet builds the table from them. Strings get a size of 40, the other types 0.
std::unique_ptr<TMemTable> Table(const QList<std::pair<const char*, TFieldType>>& fields)
{
    auto t = std::make_unique<TMemTable>();
    for (const auto& [name, type] : fields)
        t->FieldDefs().Add(QString::fromLatin1(name), type, type == ftString ? 40 : 0);
    t->CreateDataSet();
    return t;
}

struct DesignActionsTest : ::testing::Test {
    TStateGuard state{CoreState, DataState, FormsState, LookState};
};

TEST_F(DesignActionsTest, GlassButtonsRunTheirSqlOrTheirDocumentCommand)
{
    TTavrDBEditForm form;
    auto master = Table({{"COD", ftLargeint}});
    master->AppendRecord({1});
    TDataSource source;
    source.SetDataSet(master.get());
    form.MainSource = &source;
    QList<int> sql;
    // The hook captures a local list by reference, so it must not be called once this test has
    // returned.
    FormsState.ShowDesignSQL = [&sql](TDataSet*, int code) { sql.append(code); };
    QMenu menu;
    QMenu* sub = menu.addMenu(QStringLiteral("Documente"));
    QStringList ran;
    // Tag 3 is used twice on purpose: "Factura" lies in the submenu, which was added first, and
    // "Aviz" directly in the menu. The expected winner shows the search order.
    for (auto [menuOf, tag, caption] :
         {std::tuple{sub, 3, "Factura"}, std::tuple{&menu, 3, "Aviz"}, std::tuple{&menu, 4, "Chitanta"}}) {
        QAction* a = menuOf->addAction(QString::fromLatin1(caption));
        SetComponentTag(a, tag);
        // The init-capture copies the pointer, because C++17 does not allow a structured binding
        // to be captured directly. It points to a string literal and so stays valid after the
        // loop.
        QObject::connect(a, &QAction::triggered, [&ran, caption = caption] { ran.append(QString::fromLatin1(caption)); });
    }
    // The form rewrites the captions with the tag in front. The handlers above append the caption
    // they captured, not the action's text, so the names expected in ran stay plain.
    form.Design_SetPopupDocs(&menu);
    EXPECT_EQ(sub->actions()[0]->text(), QStringLiteral(" 3 - Factura"));

    TTavrNiceButton button;
    // The action code travels in the button's ImageIndex, which is all this click sets before
    // calling the form.
    auto click = [&](int code) {
        button.ImageIndex = code;
        form.Design_GlassButtonClick(&button);
    };
    click(10000);
    EXPECT_EQ(sql, QList<int>{10000});
    // A code above 10000 leads to the command whose tag is the remainder: 10003 gives tag 3.
    click(10003);
    EXPECT_EQ(ran, QStringList{QStringLiteral("Factura")}) << "depth first, in menu order";
    // Code 10009 would need tag 9, which no action has: nothing runs and the list keeps its one
    // entry.
    click(10009);
    EXPECT_EQ(ran.size(), 1);
    // The same code is clicked during the edit and again after Cancel, so only the dataset's state
    // can account for the different outcome.
    master->Edit();
    click(10004);
    EXPECT_EQ(ran.size(), 1) << "nothing while the document is edited";
    master->Cancel();
    click(10004);
    EXPECT_EQ(ran.last(), QStringLiteral("Chitanta"));
}

struct ImportFixture {
    std::unique_ptr<TMemTable> Master = Table(
        {{"COD", ftLargeint}, {"CLIENT", ftLargeint}, {"OBS", ftString}, {"CANT", ftFloat}, {"AGENT", ftLargeint}});
    std::unique_ptr<TMemTable> MasterExt = Table({{"PROIECT", ftString}});
    std::unique_ptr<TMemTable> Lines = Table({{"ARTICOL", ftString}, {"CANT", ftFloat}});
    std::unique_ptr<TMemTable> LinesExt = Table({{"LOT", ftString}});
    // The columns cover the ways a name can match: CANT is in two targets, "client" differs from
    // the header's field in case only, and NECUNOSCUT is in none of the four tables and has to be
    // passed over.
    std::unique_ptr<TMemTable> Info = Table({{"ARTICOL", ftString},
                                             {"CANT", ftFloat},
                                             {"LOT", ftString},
                                             {"client", ftLargeint},
                                             {"OBS", ftString},
                                             {"PROIECT", ftString},
                                             {"NECUNOSCUT", ftString}});
    ImportFixture()
    {
        // The header is already in edit state when the import starts, as on a form being filled
        // in. The two source rows differ in every column, so a header value taken from the wrong
        // row shows: CLIENT would be 88 instead of 77.
        Master->AppendRecord({1, 0, QString(), 0.0, 0});
        Master->Edit();
        MasterExt->AppendRecord({QString()});
        Info->AppendRecord({QStringLiteral("A1"), 2.0, QStringLiteral("L1"), 77, QStringLiteral("din import"),
                            QStringLiteral("P9"), QStringLiteral("x")});
        Info->AppendRecord({QStringLiteral("A2"), 5.0, QStringLiteral("L2"), 88, QStringLiteral("alt rand"),
                            QStringLiteral("P8"), QStringLiteral("y")});
    }
    // The target holds plain pointers into this fixture, and its callback captures the fixture, so
    // neither may be used after it is gone. The counter is dereferenced for each line and must not
    // be null when lines are imported.
    TLineImportTarget Target(std::function<ITavrImportLookup*(const QString&)> lookups, int* afterLines)
    {
        TLineImportTarget t{Master.get(), MasterExt.get(), Lines.get(), LinesExt.get(), std::move(lookups), nullptr};
        t.AfterLine = [this, afterLines] {
            ++*afterLines;
            EXPECT_EQ(Lines->State(), dsInsert) << "descendants complete the line before it is posted";
        };
        return t;
    }
};

TEST_F(DesignActionsTest, ImportAppendsEveryLineAndFillsTheHeaderFromTheFirstRow)
{
    ImportFixture f;
    int afterLines = 0;
    // A null lookup gives an empty std::function, so the import has to do without a lookup and
    // assign the header fields directly.
    ImportLines(f.Info.get(), f.Target(nullptr, &afterLines));
    EXPECT_EQ(afterLines, 2);
    EXPECT_EQ(f.Lines->State(), dsInsert) << "each append posts the line before it; the last one is the document's";
    EXPECT_EQ(f.Lines->RecordCount(), 1);
    f.Lines->Post();
    ASSERT_EQ(f.Lines->RecordCount(), 2);
    f.Lines->First();
    EXPECT_EQ(f.Lines->FieldByName(QStringLiteral("ARTICOL"))->AsString(), QStringLiteral("A1"));
    f.Lines->Last();
    EXPECT_EQ(f.Lines->FieldByName(QStringLiteral("CANT"))->AsFloat(), 5.0);
    // The test never moves LinesExt: its current row is the one the import left, belonging to the
    // second line.
    EXPECT_EQ(f.LinesExt->FieldByName(QStringLiteral("LOT"))->AsString(), QStringLiteral("L2"));

    // CANT is a field of the lines and of the header: the lines only.
    EXPECT_EQ(f.Master->FieldByName(QStringLiteral("CANT"))->AsFloat(), 0.0);
    // The source column is spelled "client" and still reaches CLIENT, so names are matched without
    // regard to case.
    EXPECT_EQ(f.Master->FieldByName(QStringLiteral("CLIENT"))->AsLargeInt(), 77);
    EXPECT_EQ(f.Master->FieldByName(QStringLiteral("OBS"))->AsString(), QStringLiteral("din import"));
    EXPECT_EQ(f.MasterExt->FieldByName(QStringLiteral("PROIECT"))->AsString(), QStringLiteral("P9"));
}

TEST_F(DesignActionsTest, HeaderFieldsBoundToALookupGoThroughItsPick)
{
    struct Case {
        const char* What;
        bool WithSource, Cancel;
        qint64 Code, Field;
    };
    // Code is what the lookup holds afterwards, Field what the header's CLIENT holds. This lookup
    // never writes to the table, so after a pick Code is 77 and the field keeps its 0: the import
    // leaves writing the field to the lookup. Without a source it is the reverse, 77 in the field
    // and 5 in the lookup.
    const Case cases[] = {
        {"picked", true, false, 77, 0},
        {"cancelled: the previous code stays", true, true, 5, 0},
        {"without a source: straight into the field", false, false, 5, 77},
    };
    for (const Case& c : cases) {
        ImportFixture f;
        QWidget form;
        TDataSource source;
        TPickingLookup client(&form, &source, QStringLiteral("Client"));
        // No column of the source is called AGENT and the function below never returns this
        // lookup, so its handler must not be called.
        TPickingLookup agent(&form, &source, QStringLiteral("AGENT"));
        client.WithSource = c.WithSource;
        client.Cancel = c.Cancel;
        // The starting code is neither the imported 77 nor the default 0, which tells a kept code
        // from a cleared one.
        client.Code = 5;
        int afterLines = 0;
        ImportLines(f.Info.get(), f.Target(
                                      [&](const QString& field) -> ITavrImportLookup* {
                                          // The comparison is case-sensitive, so the import has to
                                          // ask with the header's spelling, CLIENT, and not with
                                          // the source column's "client".
                                          return field == QLatin1String("CLIENT") ? &client : nullptr;
                                      },
                                      &afterLines));
        // The click handler runs once in each case, also when the pick is cancelled or there is no
        // source.
        EXPECT_EQ(client.HandlerCalls, 1) << c.What;
        EXPECT_EQ(client.Code, c.Code) << c.What;
        EXPECT_EQ(f.Master->FieldByName(QStringLiteral("CLIENT"))->AsLargeInt(), c.Field) << c.What;
        EXPECT_EQ(agent.HandlerCalls, 0) << c.What;
        EXPECT_EQ(f.Master->FieldByName(QStringLiteral("OBS"))->AsString(), QStringLiteral("din import"))
            << "a column without a lookup is assigned whatever other lookups the form has";
    }
}

TEST_F(DesignActionsTest, TheFormFindsTheLookupBoundToAHeaderFieldOfItsMainSource)
{
    TTavrDBEditForm form;
    TDataSource main, other;
    form.MainSource = &main;
    // Created first and with the exact field name, but bound to another source. A search that
    // compared only the names would stop here.
    auto* elsewhere = new TPickingLookup(&form, &other, QStringLiteral("CLIENT"));
    // The mixed-case binding must still answer for CLIENT.
    auto* client = new TPickingLookup(&form, &main, QStringLiteral("Client"));
    auto* agent = new TPickingLookup(&form, &main, QStringLiteral("AGENT"));
    (void)elsewhere;
    EXPECT_EQ(form.ImportLookupFor(QStringLiteral("CLIENT")), client);
    EXPECT_EQ(form.ImportLookupFor(QStringLiteral("AGENT")), agent);
    EXPECT_EQ(form.ImportLookupFor(QStringLiteral("OBS")), nullptr);
}

TEST_F(DesignActionsTest, NothingIsImportedFromAnEmptyOrClosedSource)
{
    ImportFixture f;
    int afterLines = 0;
    // Three sources without data: an open table with no rows, a table never created, and a null
    // pointer.
    auto empty = Table({{"ARTICOL", ftString}});
    ImportLines(empty.get(), f.Target(nullptr, &afterLines));
    TMemTable closed;
    ImportLines(&closed, f.Target(nullptr, &afterLines));
    ImportLines(nullptr, f.Target(nullptr, &afterLines));
    EXPECT_EQ(f.Lines->RecordCount(), 0);
    // RecordCount does not include a line still being inserted, so this counter is what shows that
    // no line was even begun.
    EXPECT_EQ(afterLines, 0);
}
} // namespace

#include "DesignActionsTest.moc"
