/*
 * Turns a design kind number into a live control through a single switch, so the code that builds
 * a stored design needs no knowledge of the control classes. It keeps no state.
 */
#include "framework/controls/TavrDesignControls.h"

#include "framework/controls/TavrActiveCombo.h"
#include "framework/controls/TavrActiveEdit.h"
#include "framework/controls/TavrActiveLabel.h"
#include "framework/controls/TavrActiveMemo.h"
#include "framework/controls/TavrCheckBox.h"
#include "framework/controls/TavrDBButtons.h"
#include "framework/controls/TavrRadioGroup.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/forms/TavrFormDesign.h"
#include "framework/look/TavrPaintedPanel.h"

// Each control is created with Parent as its Qt parent, which then deletes it; with a null Parent
// the caller owns the result.
QWidget* MakeDesignControl(int Tip, QWidget* Parent)
{
    switch (Tip) {
    case dtPaintedPanel: return new TTavrPaintedPanel(Parent);
    case dtActiveLabel: return new TTavrActiveLabel(Parent);
    case dtActiveEdit: return new TTavrActiveEdit(Parent);
    case dtGlassButton: return new TTavrGlassButton(Parent);
    case dtTouchButton: return new TTavrTouchButton(Parent);
    case dtNiceButton: return new TTavrNiceButton(Parent);
    case dtButton: return new TTavrButton(Parent);
    case dtDBGlassButton: return new TTavrDBGlassButton(Parent);
    case dtDBTouchButton: return new TTavrDBTouchButton(Parent);
    case dtDBNiceButton: return new TTavrDBNiceButton(Parent);
    case dtDBButton: return new TTavrDBButton(Parent);
    case dtRadioGroup: return new TTavrCustomRadioGroup(Parent);
    case dtActiveCheckBox: return new TTavrCustomCheckBox(Parent);
    case dtActiveCombo: return new TTavrActiveCombo(Parent);
    case dtActiveMemo: return new TTavrActiveMemo(Parent);
    case dtTabCtrl32: return new TTavrTabCtrl32(Parent);
    // A sheet for a tab control is created without a parent and handed to AddPage, so it joins as
    // a page and not as a loose child. The cast gives null for another class or a null Parent, and
    // the sheet then becomes an ordinary child.
    case dtTabSheet:
        if (auto* tabs = qobject_cast<TTavrTabCtrl32*>(Parent)) {
            auto* sheet = new TTavrTabSheet;
            tabs->AddPage(sheet);
            return sheet;
        }
        return new TTavrTabSheet(Parent);
    default: return nullptr;
    }
}
