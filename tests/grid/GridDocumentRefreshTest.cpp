// The refresh button of a document's grids when the read fails: the header
// grid's button reads the documents' list again, the lines grid's button the
// lines. After a failure neither grid shows a row of another document, and
// the next press that reads everything shows the document again.
#include "data/DocTestSupport.h"

#include "framework/grid/TavrDBSearchGrids.h"
#include "platform/dataset/DataSource.h"
#include "support/ErrorOf.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The document's header read through a view of its working table whose rows
// fail by a division by zero once a partner is zero; many documents in the
// working table make the read fail part way, after its first rows came.
class GridDocumentRefresh : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        if (IsSkipped())
            return;
        Conn->ExecSQL(QStringLiteral("CREATE TEMP VIEW tmp_zqdoc_g AS SELECT t.*, 10 / coalesce(t.codpart, 1) AS q "
                                     "FROM pg_temp.tmp_zqdoc t"));
        Master->SetTableName(QStringLiteral("TMP_ZQDOC_G"));
    }
};

} // namespace

TEST_F(GridDocumentRefresh, AFailedRefreshFromAGridShowsNoOtherDocument)
{
    View->GoTo(1);
    Master->Open();
    TDataSource headerSource, linesSource;
    headerSource.SetDataSet(Master.get());
    linesSource.SetDataSet(Lines.get());
    QWidget window;
    window.resize(520, 300);
    auto* layout = new QVBoxLayout(&window);
    auto* header = new TTavrDBSearchGrid(&window);
    auto* lines = new TTavrDBSearchGrid(&window);
    header->SetHasRefreshButton(true);
    lines->SetHasRefreshButton(true);
    header->SetDataSource(&headerSource);
    lines->SetDataSource(&linesSource);
    layout->addWidget(header, 1);
    layout->addWidget(lines, 2);
    window.show();
    ASSERT_EQ(lines->DataLink()->RecordCount(), 2);

    // The lines' button on a session that lost its working tables: the
    // lines stay the document's, under its header.
    EXPECT_TRUE(ErrorOf([&] {
                    Conn->ExecSQL(QStringLiteral("ALTER TABLE pg_temp.tmp_zqdoc_linii RENAME TO tmp_zqdoc_linii_x"));
                    lines->RefreshRecords();
                }).contains(QStringLiteral("tmp_zqdoc_linii")));
    Conn->ExecSQL(QStringLiteral("ALTER TABLE pg_temp.tmp_zqdoc_linii_x RENAME TO tmp_zqdoc_linii"));
    EXPECT_EQ(header->DataLink()->RecordCount(), 1);
    EXPECT_EQ(lines->DataLink()->RecordCount(), 2);

    // The header's button, its long list failing part way: no header, so
    // no lines.
    Conn->ExecSQL(QStringLiteral("INSERT INTO pg_temp.tmp_zqdoc (coddoc, tipdoc, codpart) "
                                 "SELECT g, 200, 5 FROM generate_series(1000, 6000) g"));
    header->RefreshRecords();
    ASSERT_EQ(Master->RecordCount(), 5002);
    Conn->ExecSQL(QStringLiteral("UPDATE pg_temp.tmp_zqdoc SET codpart = 0 WHERE coddoc = 6000"));
    EXPECT_TRUE(ErrorOf([&] { header->RefreshRecords(); }).contains(QStringLiteral("division by zero")));
    EXPECT_EQ(header->DataLink()->RecordCount(), 0);
    EXPECT_EQ(lines->DataLink()->RecordCount(), 0);
    EXPECT_EQ(Lines->Clone()->RecordCount(), 0);
    QImage image(window.size(), QImage::Format_ARGB32);
    window.render(&image);
    QDir().mkpath(QStringLiteral("artifacts"));
    EXPECT_TRUE(image.save(ArtifactFile(QStringLiteral("grid_document_failed_refresh.png"))));

    // Read whole again, the document and its lines are back.
    Conn->ExecSQL(QStringLiteral("DELETE FROM pg_temp.tmp_zqdoc WHERE coddoc >= 1000"));
    header->RefreshRecords();
    EXPECT_EQ(header->DataLink()->RecordCount(), 1);
    EXPECT_EQ(Master->FieldByName(QStringLiteral("coddoc"))->AsInteger(), 1);
    EXPECT_EQ(lines->DataLink()->RecordCount(), 2);
    EXPECT_EQ(Lines->Clone()->RecordCount(), 2);
}
