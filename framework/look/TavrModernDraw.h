#pragma once
// The modern look's drawing layer in one include: design tokens, colour
// helpers, the 4x drawing surface, the soft renderer and the painters.
#include "framework/look/MdColors.h"
#include "framework/look/MdIcons.h"
#include "framework/look/MdPainters.h"
#include "framework/look/MdSoft.h"
#include "framework/look/MdSurface.h"
#include "framework/look/MdTokens.h"
