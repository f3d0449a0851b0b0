#pragma once
// Applying a form's stored design at its first show: the rows of DesignTbl
// in (Tree, Tip) order, containers first (painted panels, tab controls, tab
// sheets), then the other controls; rows for controls the form has change
// them, rows of added controls make them. A missing parent or an added
// control that cannot be made is reported once per row; rows for controls
// the form no longer has are skipped.
class TTavrDBEditForm;

void ApplyFormDesign(TTavrDBEditForm& Form);
