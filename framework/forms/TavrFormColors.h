#pragma once
// The colour of a form class: the one the user chose for it in "DESIGN.INI"
// beside the executable (section ZQE_FORMS_COLOR, key = class name, value a
// decimal colour or "D" for the class's own), else the colour the class
// declares (Q_CLASSINFO "Color": a number, "$" and hexadecimal digits, or a
// colour name), looked up along its ancestors. The designed colours are
// worked out once per class, except those given by one of the framework's
// own colour names, which are looked up every time.
#include "platform/Colors.h"

struct QMetaObject;

// Means: no colour given.
inline constexpr TColor kNoFormColor = clNone;

// The colour the class declares; kNoFormColor when FormClass is not a form
// class; 8421504 when no class of the chain declares one.
TColor StoredFormColor(const QMetaObject* FormClass);
// The user's colour: kNoFormColor when none (or not a number) is stored.
TColor ReadFormClassColor(const QMetaObject* FormClass);
// The user's colour, else the stored one.
TColor FormClassColor(const QMetaObject* FormClass);
// Stores the user's colour ("D" when it is the class's own); a file that
// cannot be written keeps the colour for this run and is reported once.
void WriteFormClassColor(const QMetaObject* FormClass, TColor Color);
// Recolours every open search form whose view edits its records in a form
// of EditClass; a form that is being destroyed or shows no view is left
// alone.
void SetEditClassColor(const QMetaObject* EditClass, TColor Color);
