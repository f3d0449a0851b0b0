// The designed grid: its data source as a row names it, its columns built
// from the source's fields, and its detail slot on the form.
#include "DesignToolSupport.h"
#include "forms/FormsTestSupport.h"

#include "framework/data/DataState.h"
#include "framework/designer/DesignCreators.h"
#include "framework/designer/DesignerState.h"
#include "framework/designer/DesignSelection.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/TavrPaintedPanel.h"
#include "platform/dataset/DataSource.h"
#include "platform/FormatSettings.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {
struct DesignGridTest : ::testing::Test {
    TStateGuard state{CoreState, DataState, FormsState, LookState, DesignerState};
    TTavrDBEditForm form;
    TTavrPaintedPanel* master = new TTavrPaintedPanel(&form);
    TDesignCreators make{&form};
    // A designed grid over Source, its columns made from the source's fields.
    TTavrDBGrid* GridOver(TDataSource& Source)
    {
        auto* grid = make.NewTTavrDBGrid(master);
        grid->SetDataSource(&Source);
        make.CreateGridColums(grid);
        return grid;
    }
    DesignGridTest()
    {
        form.setObjectName(QStringLiteral("FrmG"));
        master->setObjectName(QStringLiteral("PMaster"));
    }
};
} // namespace

TEST_F(DesignGridTest, TheSourceNamedDSEXTDETAILDoesNotAppendOnMoving)
{
    TDataSource base;
    form.MainSource = &base;
    TApplied applied;
    QVariantList row;
    // A grid over a source named DSEXTDETAIL does not append on moving.
    for (const char* name : {"dsExtDetail", "BaseDS"}) {
        auto* grid = make.NewTTavrDBGrid(master);
        row = DesignRow(1, dtDBGrid, grid->objectName(), DesignAllColumns);
        row[dcDataSource] = QString::fromLatin1(name);
        applied.Apply(&form, dtDBGrid, grid, row);
        EXPECT_EQ(grid->AutoAppendOnMove, QByteArray(name) == "BaseDS") << name;
        TCaptured captured;
        captured.Capture(&form, dtDBGrid, grid, dcDataSource);
        EXPECT_TRUE(grid->AutoAppendOnMove) << "capturing a grid";
    }
}

TEST_F(DesignGridTest, OnlyTheDetailsOneToThreeGetAPanelAndAGridSlot)
{
    TApplied applied;
    QVariantList row;
    TDataSource details[5];
    for (int i = 0; i < 5; ++i)
        form.DSDesignList.append({&details[i], i < 4 ? 1 : 0});
    auto* panelAddDel = new QWidget(&form);
    form.PanelAddDel[0] = panelAddDel;
    for (int i : {3, 0}) {
        auto* grid = make.NewTTavrDBGrid(master);
        grid->SetDataSource(&details[i]);
        row = DesignRow(1, dtDBGrid, grid->objectName(), BitOf(dcColor));
        EXPECT_NO_THROW(applied.Apply(&form, dtDBGrid, grid, row)) << i;
    }
    EXPECT_EQ(form.CustomGrids[0], nullptr);
    EXPECT_EQ(panelAddDel->parentWidget(), &form);
    // Detail 2 (position 2) takes slot 2 and its panel.
    auto* second = new QWidget(&form);
    form.PanelAddDel[1] = second;
    auto* grid = make.NewTTavrDBGrid(master);
    grid->SetDataSource(&details[2]);
    applied.Apply(&form, dtDBGrid, grid, DesignRow(1, dtDBGrid, grid->objectName(), BitOf(dcColor)));
    EXPECT_EQ(form.CustomGrids[1], grid);
    EXPECT_EQ(second->parentWidget(), master);
    EXPECT_FALSE(second->isHidden());
}

TEST_F(DesignGridTest, ADesignedGridGetsItsColumnsFromItsSource)
{
    TMemTable data;
    const std::pair<const char*, TFieldType> fields[] = {
        {"COD", ftInteger}, {"TIP", ftInteger}, {"NR", ftInteger}, {"PRET", ftFloat}, {"DATA", ftDate}};
    for (const auto& [name, type] : fields)
        data.FieldDefs().Add(QLatin1String(name), type);
    data.CreateDataSet();
    TDataSource source;
    source.SetDataSet(&data);
    auto* grid = GridOver(source);
    ASSERT_EQ(grid->Columns().Count(), 5);
    QStringList names;
    for (int i = 0; i < 5; ++i)
        names.append(grid->Column(i)->FieldName());
    EXPECT_EQ(names, (QStringList{"Autonumbering", "NR", "PRET", "DATA", "Selectie"}));
    EXPECT_TRUE(grid->Column(0)->IsAutonumbering);
    EXPECT_EQ(grid->Column(1)->DataType, 1);
    EXPECT_EQ(data.FieldByName(QStringLiteral("PRET"))->DisplayFormat(), QStringLiteral("#,##0.###"));
    // A price takes signs, digits and the decimal separator, no exponent.
    TField* price = data.FieldByName(QStringLiteral("PRET"));
    for (QChar c : QStringLiteral("+-09") + FormatSettings().DecimalSeparator)
        EXPECT_TRUE(price->IsValidChar(c)) << QString(c).toStdString();
    for (QChar c : QStringLiteral("eEx "))
        EXPECT_FALSE(price->IsValidChar(c)) << QString(c).toStdString();
    EXPECT_EQ(data.FieldByName(QStringLiteral("DATA"))->EditMask(), QStringLiteral("99.99.9999"));
    EXPECT_TRUE(grid->Column(4)->IsSelector);
    EXPECT_EQ(grid->Groups().SeparatorMode, smsPrincipale);
    EXPECT_EQ(grid->Groups().SeparatorColumn(), 4) << "the separator column is the last one";
    EXPECT_FALSE(grid->ReadOnly());

    auto* bare = make.NewTTavrDBGrid(master);
    make.CreateGridColums(bare);
    EXPECT_EQ(bare->Columns().Count(), 1) << "only the numbering column without a source";
}

// A grid the designer makes keeps its kind in its one Tag: the copy keys
// read that Tag and leave it, so the grid is still the designer's grid after
// a copy (a Tag cleared by the copy would drop its row at the next save).
TEST_F(DesignGridTest, ADesignedGridKeepsItsKindThroughTheCopyKeys)
{
    TMemTable data;
    // The first two fields (code and kind) get no column.
    for (const char* name : {"COD", "TIP", "NR"})
        data.FieldDefs().Add(QLatin1String(name), ftInteger);
    data.CreateDataSet();
    data.Append();
    data.FieldByName(QStringLiteral("NR"))->SetAsInteger(17);
    data.Post();
    TDataSource source;
    source.SetDataSet(&data);
    auto* grid = GridOver(source);
    form.show();
    EXPECT_EQ(grid->Tag, int(dtDBGrid));
    ASSERT_EQ(grid->Column(1)->FieldName(), QStringLiteral("NR"));
    for (const int key : {int(Qt::Key_C), int(Qt::Key_Insert)}) {
        QApplication::clipboard()->clear();
        grid->SetSelectedIndex(1);
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(grid, &press);
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("17")) << key;
        EXPECT_EQ(DesignKindOf(grid), int(dtDBGrid)) << key;
    }
}

// Number columns of a designed grid take the decimal separator in force when
// the columns are made, and no other mark: a "," under a Romanian desktop.
TEST_F(DesignGridTest, NumberColumnsTakeTheDecimalSeparatorInForce)
{
    TStateGuard format{FormatSettings()};
    const struct {
        char separator;
        const char* taken;
        const char* refused;
    } cases[] = {
        {',', "+-0159,", ".eEax "},
        {'.', "+-0159.", ",eEax "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.separator);
        FormatSettings().DecimalSeparator = QLatin1Char(c.separator);
        TMemTable data;
        const std::pair<const char*, TFieldType> fields[] = {
            {"COD", ftInteger}, {"TIP", ftInteger}, {"PRET", ftFloat}, {"SUMA", ftFMTBcd}};
        for (const auto& [name, type] : fields)
            data.FieldDefs().Add(QLatin1String(name), type);
        data.CreateDataSet();
        TDataSource source;
        source.SetDataSet(&data);
        auto* grid = make.NewTTavrDBGrid(master);
        grid->SetDataSource(&source);
        make.CreateGridColums(grid);
        for (const char* name : {"PRET", "SUMA"}) {
            SCOPED_TRACE(name);
            TField* field = data.FieldByName(QLatin1String(name));
            for (QChar ch : QString::fromLatin1(c.taken))
                EXPECT_TRUE(field->IsValidChar(ch)) << QString(ch).toStdString();
            for (QChar ch : QString::fromLatin1(c.refused))
                EXPECT_FALSE(field->IsValidChar(ch)) << QString(ch).toStdString();
        }
    }
}
