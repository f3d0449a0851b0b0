#pragma once
// The export of charts in the framework's look: the chart library's export
// form lives hidden, its pages move into the client panel while the host is
// shown, flat, with button-like tabs; glass buttons run its copy, save,
// send and preview actions.
#include "framework/forms/TavrDBEditForm.h"

class TTeeExportForm;
class TTavrGlassButton;

class TFrmChartExport : public TTavrDBEditForm {
    Q_OBJECT
    Q_CLASSINFO("Color", "11650996")
public:
    explicit TFrmChartExport(QWidget* AOwner = nullptr);
    ~TFrmChartExport() override;

    TTeeExportForm* GetExp() const { return FExp; }

    TPanel* PTitlu = nullptr;
    TPanel* PAll = nullptr;
    TTavrGlassButton* BClose = nullptr;
    TTavrGlassButton* BPreview = nullptr;
    TTavrGlassButton* BSend = nullptr;
    TTavrGlassButton* BCopy = nullptr;
    TTavrGlassButton* BSave = nullptr;

protected:
    void DoShow() override;
    void closeEvent(QCloseEvent* Event) override;

private:
    TTeeExportForm* FExp = nullptr;
};
