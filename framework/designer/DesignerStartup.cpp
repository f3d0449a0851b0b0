/*
 * Plugs the designer into the form framework by filling the function slots of FormsState and
 * DesignerState, through which forms get their design tool, design surface, inspector and choice
 * dialog. Until it has run, those slots do not lead here.
 */
#include "framework/designer/DesignerStartup.h"

#include "framework/designer/DesignForm.h"
#include "framework/designer/DesignTool.h"
#include "framework/designer/DesignerState.h"
#include "framework/designer/InspectorLink.h"
#include "framework/designer/TavrChoose.h"
#include "framework/forms/FormsState.h"
#include <QScopeGuard>

void InitDesignerUnit()
{
    FormsState.MakeDesignTool = MakeDesignTool;
    FormsState.ShowDesigner = [](TTavrDBEditForm& Form) { ShowDesignForm(&Form); };
    DesignerState.MakeDesignInspector = MakeObjInspector;
    FormsState.ChooseLines = [](const QString& Caption, const QList<TChooseLine>& Lines,
                                QWidget* AlignControl) -> std::optional<QStringList> {
        InitChoose(Caption);
        // Closes the dialog on every way out, exceptions included; the checked names are copied
        // before that. No value means cancelled, while an empty list means confirmed with nothing
        // checked.
        const auto done = qScopeGuard([] { DoneChoose(); });
        TChooseFrm* form = ChooseForm();
        for (const TChooseLine& line : Lines)
            form->NewLine(line.Text, line.Checked);
        if (!ExecuteChoose(AlignControl, false))
            return std::nullopt;
        QStringList checked;
        for (int i = 0; i < form->Count(); ++i)
            if (form->Selectat(i))
                checked.append(form->Denumirea(i));
        return checked;
    };
}
