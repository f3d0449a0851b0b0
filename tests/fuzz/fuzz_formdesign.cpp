// A form's design files lie in the user's configuration folder, are written
// by the run-time designer and copied between installations: any bytes at all.
// A file that reads is also applied to a form with a control of every kind:
// no crash, and at most one report per row.
#include "FuzzApp.h"
#include "FuzzFormDesign.h"
#include "framework/controls/TavrDBDefNavigatorToolbar.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/designer/DesignCreators.h"
#include "framework/designer/DesignerStartup.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/look/TavrPaintedPanel.h"
#include "platform/dataset/DataSource.h"

#include <cstdint>

namespace {
// Applies the rows to a fresh form holding a control of every kind, named
// K1 ... K25 on the panel PMaster, and a designed data source "DSDet".
void ApplyToForm(TMemTable& rows)
{
    TMemTable data;
    data.FieldDefs().Add(QStringLiteral("COD"), ftInteger);
    data.FieldDefs().Add(QStringLiteral("TIP"), ftInteger);
    data.FieldDefs().Add(QStringLiteral("DEN"), ftString, 20);
    data.FieldDefs().Add(QStringLiteral("DATA"), ftDate);
    data.CreateDataSet();
    data.AppendRecord({1, 2, QStringLiteral("x"), QVariant()});
    TDataSource detail;
    detail.setObjectName(QStringLiteral("DSDet"));
    detail.SetDataSet(&data);
    TTavrDBEditForm form;
    form.setObjectName(QStringLiteral("Frm"));
    auto* master = new TTavrPaintedPanel(&form);
    master->setObjectName(QStringLiteral("PMaster"));
    form.MainSource->SetDataSet(&data);
    form.DSDesignList.append({&detail, 2});
    form.PanelAddDel[1] = new QWidget(&form);
    TDesignCreators make(&form);
    for (int kind = dtPaintedPanel; kind < DesignTipCount; ++kind) {
        QWidget* w = kind == dtDBDefNavigatorToolbar ? new TTavrDBDefNavigatorToolbar(master)
                     : kind == dtTabSheet            ? make.NewTTavrTabSheet(form.findChild<TTavrTabCtrl32*>())
                                                     : make.NewOfKind(kind, master);
        w->setObjectName(QStringLiteral("K%1").arg(kind));
    }
    form.ControlToTables(&form);
    for (QWidget* w : form.findChildren<QWidget*>())
        form.ControlToTables(w);
    MakeTblDesign(*form.DesignTbl);
    AppendDesignRows(rows, *form.DesignTbl);
    MakeTblDesign(*form.OrigDesignTbl);
    form.ExecDesign();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureGuiApplication();
    static const bool designer = (InitDesignerUnit(), true);
    (void)designer;
    const QString folder = FuzzFolder("formdesign");
    CheckDesignFile(folder, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    // A file that could not be read was set aside.
    TMemTable rows;
    if (LoadDesignFile(folder + QStringLiteral("/Frm_1_All.fds"), rows) != TDesignLoad::Loaded)
        return 0;
    static int reports = 0;
    reports = 0;
    FormsState.Message = [](const QString&, const QString&, bool) { ++reports; };
    ApplyToForm(rows);
    if (reports > rows.RecordCount())
        std::abort();
    return 0;
}
