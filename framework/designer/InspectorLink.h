#pragma once
// The object inspector of a design surface: made when the surface is first
// shown, it follows the surface's selection, edits the controls it names
// through the surface's selection and value handlers, shows the surface's
// control registry and associated actions, and offers the surface's
// pickers over the designed form.
#include <QWidget>
#include <memory>

class TDesignForm;

std::unique_ptr<QWidget> MakeObjInspector(TDesignForm& Surface);
