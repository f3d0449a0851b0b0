#include "framework/controls/ControlsStartup.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/SmartComp.h"
#include "framework/controls/TavrAccelPanel.h"
#include "framework/controls/TavrActiveEdit.h"
#include "framework/controls/TavrActiveLabel.h"
#include "framework/controls/TavrAlphaKeys.h"
#include "framework/controls/TavrCalcExpression.h"
#include "framework/controls/TavrListDlg.h"
#include "framework/controls/TouchMenu.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrPopupMenu.h"
#include "framework/data/TavrAccelObj.h"
#include "framework/data/TavrGridFilter.h"
#include "framework/data/TemplateTable.h"
#include "framework/forms/FormsState.h"

#include <QCoreApplication>
#include <QWidget>

namespace {
// The data layer's short choices (the step recorder's options, the memo
// templates, the view self-test) in the shared pick-list: the callers' own
// order, bold, every row and an empty one (at most twenty rows).
int ChooseInListDlg(QWidget* Beside, const QString& Caption, const QStringList& Items, int Selected)
{
    // Answered without a window: the preselected item.
    if (QuietAnswers && !RecorderOn)
        return Selected;
    TTavrListDlg dlg;
    dlg.Sorted = false;
    QFont font = dlg.GridFont();
    font.setBold(true);
    dlg.SetGridFont(font);
    dlg.SetCaption(Caption);
    for (const QString& item : Items)
        dlg.Add(item, nullptr);
    dlg.SetSelectedIndex(Selected);
    dlg.SetVisibleItems(Items.size() <= 20 ? int(Items.size()) + 1 : 20);
    return dlg.Execute(Beside);
}
} // namespace

void InitControlsUnit()
{
    CalcExpressionHook = CalcExpression;
    CoreState.TouchMenuExecutor = [](const QPoint& At, QMenu* Menu) { TFrmTouchMenu::ExecuteMenu(At.x(), At.y(), Menu); };
    FormsState.CalculatorMaker = [](QWidget* Form) -> ITavrCalculator* {
        auto* calc = new TFrmSmartComp(Form);
        calc->hide(); // the form shows only its bar
        return calc;
    };
    ControlsState.AlphaKeysExecute = &TFrmAlphaKeys::Execute;
    AccelPanelExecuteHook = &TTavrAccelPanelFrm::Execute;
    ShowListDlgHook = ChooseInListDlg;
    CoreState.MakeInputLabel = [](QWidget* Parent) -> QLabel* {
        // The prompt shows the panel it stands on, so its focus colour is
        // made readable against that panel.
        auto* label = new TTavrActiveLabel(Parent);
        label->SetTransparent(true);
        return label;
    };
    CoreState.MakeInputEdit = [](QWidget* Parent, QLabel* Label, TColor LabelColor) -> QLineEdit* {
        auto* edit = new TTavrActiveEdit(Parent);
        auto* label = qobject_cast<TTavrActiveLabel*>(Label);
        if (LabelColor == clNone) {
            if (label)
                label->SetFocusControl(edit);
        } else {
            edit->SetAssocLabel(label);
            edit->SetLabelColor(LabelColor);
        }
        return edit;
    };
    qAddPostRoutine(&DoneControlsUnit);
}

void DoneControlsUnit()
{
    for (auto& keyboard : ControlsState.Keyboards)
        keyboard.reset();
}
