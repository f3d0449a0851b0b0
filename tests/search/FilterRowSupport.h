#pragma once
// How far a search form's filter cells or its row's buttons run past the
// bottom of the line that holds them: the part a user cannot see.
#include "framework/look/TavrGlassButton.h"
#include "framework/search/TavrSearchForm.h"

#include <QWidget>
#include <algorithm>

inline int FilterRowCut(const TTavrSForm* form)
{
    int cut = 0;
    for (QWidget* w : {static_cast<QWidget*>(form->GFilter), static_cast<QWidget*>(form->BSearch),
                       static_cast<QWidget*>(form->BFilter)})
        if (w->isVisible())
            cut = std::max(cut, w->geometry().bottom() + 1 - w->parentWidget()->height());
    return cut;
}
