#pragma once
// Button kinds: the 895 values of TTavrButtonKind choose a button's picture,
// index the per-kind face cache and the toolbar slots, and kinds 0 to 97 also
// carry a default caption, modal result, width and component name. The
// enumeration and the tables are generated from ButtonKinds.tsv.
#include "framework/look/ButtonKindsData.h"
#include "framework/core/TavrMultiLangDlg.h" // modal results

#include <QString>
#include <vector>

// The defaults row of one kind.
struct TTavrBtnInfo {
    // "&" marks the accelerator letter; the framework catalogue's caption
    // (translated with it) where it holds one for the kind.
    QString Caption;
    int ModalResult = 0;
    int Width = 0;
    QString Name;
};

// A valid ordinal (0..894).
bool IsButtonKind(int Kind);
// Kinds 0 to 97 have a defaults row; every other value has none.
bool HasButtonKindDefaults(int Kind);
// The defaults row of Kind; throws ERangeError for a kind without one.
TTavrBtnInfo ButtonKindDefaults(int Kind);

// The identifier of a kind ("mkCustom"); empty for a value out of range.
QString ButtonKindName(int Kind);
// The kind of an identifier, compared without regard to case; -1 for none.
int ButtonKindFromName(const QString& Name);
// The picture name of a kind ("Delete_Red", "?" for none); "?" out of range.
QString ButtonKindPictureName(int Kind);
// The kinds whose picture name is Name, compared without regard to case, in
// ascending order (empty for none).
std::vector<int> ButtonKindsOfPicture(const QString& Name);
