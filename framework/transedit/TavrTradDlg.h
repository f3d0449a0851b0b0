#pragma once
// TFrmTavrTrad ("Object translation"): the dialog of one text of one
// control. The name panel shows the key and the kind of the text, the
// read-only memo on the left the source text ("RO") and the memo beside it
// the translation being typed. The magnifier fills the translation from the
// generated lexicon when it knows the source text. OK stores the text while
// the dialog is still open: a text refused or not stored stays to be
// corrected or tried again; Cancel and Escape close without storing.
#include "framework/forms/TavrDBEditForm.h"

#include <functional>

class TTavrActiveMemo;
class TTavrGlassButton;
class TTavrPaintedPanel;

class TFrmTavrTrad : public TTavrDBEditForm {
    Q_OBJECT
public:
    explicit TFrmTavrTrad(QWidget* AOwner);

    // The lexicon's translation of the source text, when it has one.
    void BTradClick();
    // Stores the typed translation (OnStore), then closes with OK.
    void BOkClick();

    // Stores the typed text: false when it refused it (and said why); an
    // error it raises is shown. Either keeps the dialog open.
    std::function<bool(const QString& Text)> OnStore;

    TTavrPaintedPanel* PName = nullptr;
    TTavrGlassButton* BOk = nullptr;
    TTavrGlassButton* BCancel = nullptr;
    TTavrGlassButton* BTrad = nullptr;
    TTavrActiveMemo* Memo = nullptr;
    TTavrActiveMemo* MemoT = nullptr;

protected:
    void DoShow() override;
};
