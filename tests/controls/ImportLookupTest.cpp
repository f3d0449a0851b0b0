// The lookup button as the import of lines meets it on an edit form: the
// header's client column goes through the lookup bound to the client field,
// whose search decides whether the imported code stays.
#include "ControlsTestSupport.h"
#include "framework/controls/TavrDBLookup.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/DataState.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrLineImport.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

namespace {

// A document loaded with client 5, an import source with client 77, and
// the lookup of the client field on the document's edit form.
struct TImportDoc {
    TImportDoc()
    {
        Partners.FieldDefs().Add(QStringLiteral("COD"), ftLargeint);
        Partners.FieldDefs().Add(QStringLiteral("NUME"), ftString, 30);
        Partners.Open();
        for (qint64 code : {5, 77, 88})
            Partners.AppendRecord({code, QStringLiteral("Partener %1").arg(code)});
        PartnerSource.SetDataSet(&Partners);

        Master.FieldDefs().Add(QStringLiteral("CODDOC"), ftInteger);
        Master.FieldDefs().Add(QStringLiteral("CLIENT"), ftLargeint);
        Master.FieldDefs().Add(QStringLiteral("OBS"), ftString, 40);
        Master.Open();
        // The document as it was loaded: client 5.
        Master.AppendRecord({1, qint64(5), QString()});
        Master.Edit();
        Form.MainSource->SetDataSet(&Master);

        Lines.FieldDefs().Add(QStringLiteral("ARTICOL"), ftString, 20);
        Lines.Open();
        Info.FieldDefs().Add(QStringLiteral("ARTICOL"), ftString, 20);
        Info.FieldDefs().Add(QStringLiteral("CLIENT"), ftLargeint);
        Info.FieldDefs().Add(QStringLiteral("OBS"), ftString, 40);
        Info.Open();
        Info.AppendRecord({QStringLiteral("A1"), qint64(77), QStringLiteral("din import")});

        Client = new TTavrDBLookup(&Form);
        Client->SetLookupSource(&PartnerSource);
        Client->SetLookupField(QStringLiteral("COD"));
        Client->SetLookupDisplay(QStringLiteral("NUME"));
        Client->SetDataSource(Form.MainSource);
        Client->SetDataField(QStringLiteral("Client"));
        Client->OnClick = [this](QObject*) { ++HandlerCalls; };
    }

    // The search shows the code it is given and ends with Result.
    void Answer(int Result)
    {
        ControlsState.ShowLookupSearch = [this, Result](QWidget*, TDataSource*, QChar, qint64 Code) {
            Searched << Code;
            HandlerDuringSearch = bool(Client->OnClick);
            Partners.Locate(QStringLiteral("COD"), Code);
            return Result;
        };
    }

    void Import()
    {
        TLineImportTarget target;
        target.Master = &Master;
        target.Lines = &Lines;
        target.LookupFor = [this](const QString& Field) { return Form.ImportLookupFor(Field); };
        ImportLines(&Info, target);
        Master.Post();
    }

    qint64 StoredClient() { return Master.FieldByName(QStringLiteral("CLIENT"))->AsLargeInt(); }

    TMemTable Partners, Master, Lines, Info;
    TDataSource PartnerSource;
    TTavrDBEditForm Form;
    TTavrDBLookup* Client = nullptr;
    int HandlerCalls = 0;
    bool HandlerDuringSearch = true;
    QList<qint64> Searched;
};

class ImportLookupTest : public ::testing::Test, public TImportDoc {
protected:
    TStateGuard State{CoreState, DataState, FormsState, ControlsState};
};

TEST_F(ImportLookupTest, TheFormFindsTheLookupOfItsMainSourceAsAnImportLookup)
{
    EXPECT_EQ(Form.ImportLookupFor(QStringLiteral("CLIENT")), static_cast<ITavrImportLookup*>(Client));
    EXPECT_EQ(Form.ImportLookupFor(QStringLiteral("OBS")), nullptr);
}

// The imported code is searched without the form's click handler (which
// the import calls once before), and stays only when the search ends with
// OK; otherwise the document keeps the client it had.
TEST_F(ImportLookupTest, TheImportedCodeStaysOnlyWhenItsSearchEndsWithOk)
{
    struct Case {
        const char* what;
        int result;
        qint64 client;
    };
    const Case cases[] = {
        {"picked", mrOk, 77},
        {"cancelled", mrCancel, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TImportDoc f;
        f.Answer(c.result);
        f.Import();
        EXPECT_EQ(f.HandlerCalls, 1);
        EXPECT_EQ(f.Searched, QList<qint64>({77}));
        EXPECT_FALSE(f.HandlerDuringSearch);
        EXPECT_TRUE(bool(f.Client->OnClick)) << "the handler is put back";
        EXPECT_EQ(f.Client->KeyValue(), c.client);
        EXPECT_EQ(f.StoredClient(), c.client);
        EXPECT_EQ(f.Master.FieldByName(QStringLiteral("OBS"))->AsString(), QStringLiteral("din import"));
    }
}

// A lookup that searched once before: a cancelled pick still goes back to
// the client the document has now, not to the one before that search.
TEST_F(ImportLookupTest, ACancelledPickKeepsTheDocumentsClientAfterAnEarlierSearch)
{
    Answer(mrOk);
    Client->SetKeyValue(88);
    Client->Search();
    ASSERT_EQ(StoredClient(), 88);
    ASSERT_EQ(Client->OldCode, 88);
    // The document is read again with another client.
    Master.FieldByName(QStringLiteral("CLIENT"))->SetAsLargeInt(5);
    ASSERT_EQ(Client->KeyValue(), 5);
    Answer(mrCancel);
    Import();
    EXPECT_EQ(Client->KeyValue(), 5);
    EXPECT_EQ(StoredClient(), 5);
}

// A search that cannot open (its list is closed) is no OK, even when the
// lookup's last search ended with one.
TEST_F(ImportLookupTest, ASearchThatCannotOpenKeepsTheDocumentsClient)
{
    Answer(mrOk);
    Client->Search();
    ASSERT_EQ(Client->ViewResult, mrOk);
    Partners.Close();
    Import();
    EXPECT_EQ(Searched.size(), 1) << "the closed list was not searched";
    EXPECT_EQ(Client->KeyValue(), 5);
    EXPECT_EQ(StoredClient(), 5);
}

} // namespace
