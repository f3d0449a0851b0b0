#pragma once
// TEInputAlign: the alignment dialog of the object inspector. Five panels
// laid out like the alignments they stand for (top, left, client, right,
// bottom) and "None" below them; the chosen one turns white, OK hands it
// out. ChooseAlign shows it beside an anchor control for one call.
#include "framework/forms/TavrTitleForm.h"
#include "framework/look/Panel.h"

#include <QRect>

class TTavrGlassButton;

class TEInputAlign : public TTavrTitleForm {
    Q_OBJECT
public:
    explicit TEInputAlign(QWidget* AOwner = nullptr);

    // The panel standing for an alignment (PNone for none).
    TPanel* PanelOf(TAlign Value) const;
    // A click on an alignment panel or on "None": it alone turns white.
    void Panel1Click(TPanel* Sender);
    void BOkClick();

    // The alignment handed in and, after OK, handed out.
    TAlign Al = alNone;
    TPanel* PAlign = nullptr;
    TPanel* PNone = nullptr;
    // A gap among the panels: no alignment of its own, never painted white.
    TPanel* PSpacer = nullptr;
    TTavrGlassButton* BOk = nullptr;
    TTavrGlassButton* BCancel = nullptr;

protected:
    void DoShow() override;

private:
    TPanel* AlignPanel(const char* Name, const char* Caption, TAlign Value, int Size);
    TAlign LocalAl = alNone;
};

// Where the dialog of Size goes beside an anchor whose client origin on the
// screen is Origin: below it, above when below would leave the screen (just
// below when above would too), centred on it and kept on the screen.
QPoint AlignDialogPlace(QPoint Origin, QSize Anchor, QSize Size, QSize Screen);
// The dialog beside Anchor (centred on the screen without one), starting
// from Al; true and the chosen alignment in Al after OK, false otherwise.
bool ChooseAlign(QWidget* Anchor, TAlign& Al);
