// Starting an edit from a control: what starts, what refuses, and when the
// user gets the hint that points to the form's edit button.
#include "framework/core/CoreState.h"
#include "framework/data/TavrDBTables.h"
#include "framework/look/TavrToolbars.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QRect>
#include <gtest/gtest.h>

namespace {
struct Hint {
    QObject* Button;
    QRect Area;
};

class EditStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Table.FieldDefs().Add(QStringLiteral("DEN"), ftWideString, 20);
        Table.CreateDataSet();
        Table.AppendRecord({QStringLiteral("Surub")});
        Source = new TDataSource(&Form);
        Source->SetDataSet(&Table);
        auto* toolbar = new TTavrBtnToolbar(&Form);
        Button = new QObject(toolbar);
        Button->setObjectName(QStringLiteral("BEdit"));
        toolbar->SetEditButton(Button);
        Edit = new QLineEdit(&Form);
        Link.SetControl(Edit);
        Link.SetFieldName(QStringLiteral("DEN"));
        Link.SetDataSource(Source);
        ShowTimeMessageHook = [this](int ticks, QObject* button, const QRect& area) {
            EXPECT_EQ(ticks, 1);
            Hints.append({button, area});
        };
    }
    void TearDown() override { Link.SetDataSource(nullptr); }

    TStateGuard State{CoreState, DataState};
    QWidget Form;
    TMemTable Table;
    TDataSource* Source;
    QObject* Button;
    QLineEdit* Edit;
    TFieldDataLink Link;
    QList<Hint> Hints;
};
} // namespace

TEST_F(EditStartTest, ThroughADataLink)
{
    EXPECT_FALSE(EditDataLink(nullptr));
    EXPECT_TRUE(EditDataLink(&Link));
    EXPECT_EQ(Table.State(), dsEdit);
    EXPECT_TRUE(Hints.isEmpty());
    Table.Cancel();

    // A dataset that refuses: the hint points to the toolbar's edit button.
    Table.SetReadOnly(true);
    EXPECT_FALSE(EditDataLink(&Link));
    ASSERT_EQ(Hints.size(), 1);
    EXPECT_EQ(Hints[0].Button, Button);
    EXPECT_EQ(Hints[0].Area.size(), Edit->size());
    // A read-only control says nothing.
    Edit->setReadOnly(true);
    EXPECT_FALSE(EditDataLink(&Link));
    EXPECT_EQ(Hints.size(), 1);
}

TEST_F(EditStartTest, ADetailRefusesWhileItsMasterBrowses)
{
    TTavrDBMasterTable master;
    TTavrDBDetailTable detail;
    detail.SetMasterTable(&master);
    master.SetNetState(dsNetBrowse);
    EXPECT_EQ(detail.MasterTable(), &master);
    // Closed, the detail cannot edit either: no exception reaches the control.
    Source->SetDataSet(&detail);
    EXPECT_FALSE(EditDataLink(&Link));
    EXPECT_EQ(Hints.size(), 1);
}

TEST_F(EditStartTest, ThroughAField)
{
    TField* field = Table.Fields()[0];
    EXPECT_FALSE(EditField(nullptr, Edit));
    EXPECT_TRUE(EditField(field, Edit));
    Table.Cancel();
    Table.SetReadOnly(true);
    EXPECT_FALSE(EditField(field, Edit)); // no toolbar among the table's components: no hint
    EXPECT_TRUE(Hints.isEmpty());
    // With the toolbar among the dataset's components the user is told.
    Table.setParent(&Form);
    EXPECT_FALSE(EditField(field, Edit));
    EXPECT_EQ(Hints.size(), 1);
    Table.setParent(nullptr);
}
