#pragma once
// The framework's own catalogue MLCtrl32: its messages, button captions and
// dialog titles. Its texts are the data file catalogues/MLCtrl32.json.
#include "framework/core/uCustomStrings.h"

// The one instance, created on first use; creating it also fills the dialog
// titles (CoreState.DlgTitles) from it.
TmlCatalogue* MLCtrl32();
// Frees the instance (the next MLCtrl32() loads it again).
void DoneTexteCtrl32();
// Fills the dialog titles from the catalogue again (after a translation).
void ApplyDlgTitles();
// The catalogue caption of a button kind (13 "&Da", 14 "&Nu", 9 "O&K", ...),
// or an empty text for a kind whose caption is not in the catalogue; the
// button-kind table takes its captions from here.
QString ButtonKindCaption(int Kind);
