#pragma once
// The print preview of charts in the framework's look: the chart library's
// preview form lives hidden, its printer list moves into the title strip and
// its page options and pages into the client panel while the host is shown;
// glass buttons run its print and printer-setup actions.
#include "framework/forms/TavrDBEditForm.h"

class TChartPreview;
class TTavrGlassButton;

class TFrmChartPrintPreview : public TTavrDBEditForm {
    Q_OBJECT
    Q_CLASSINFO("Color", "clOther")
public:
    explicit TFrmChartPrintPreview(QWidget* AOwner = nullptr);
    ~TFrmChartPrintPreview() override;

    TChartPreview* GetPrev() const { return FPrev; }

    TPanel* PTitlu = nullptr;
    TPanel* PAll = nullptr;
    TTavrGlassButton* BClose = nullptr;
    TTavrGlassButton* BPrint = nullptr;
    TTavrGlassButton* BPrintSetup = nullptr;
    TTavrGlassButton* bRoteste = nullptr;

protected:
    void DoShow() override;
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void FitPrinterList();
    TChartPreview* FPrev = nullptr;
};
