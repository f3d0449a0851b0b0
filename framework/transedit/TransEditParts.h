#pragma once
// The parts the translation editors share: their picture buttons, the strip
// over a grid editor (OK, Cancel, the lexicon lookup and the hidden lexicon
// generation) and the panel under it with a text's source list beside its
// translation.
#include <QString>
#include <functional>

class QLabel;
class QWidget;
class TPanel;
class TTavrActiveMemo;
class TTavrDBGrid;
class TTavrForm;
class TTavrGlassButton;
class TTavrPaintedPanel;

// The picture kinds of the editors' buttons.
inline constexpr int KindOk = 9, KindCancel = 10, KindFoaie = 47, KindLupa = 63;

// A picture button of Kind without caption, on the right of Parent.
TTavrGlassButton* AddStripButton(QWidget* Parent, int Kind, const char* Name);

struct TTransEditStrip {
    TTavrPaintedPanel* PButtons = nullptr;
    TTavrGlassButton* BOk = nullptr;
    TTavrGlassButton* BCancel = nullptr;
    TTavrGlassButton* BTrad = nullptr;
    TTavrGlassButton* BGenLex = nullptr;
};

// Whether Translation fits the item list List stored under Key (one line
// an item, stored values kept); when not, says so to the translator.
bool ListTranslationFits(const QString& Key, const QString& List, const QString& Translation);

// Runs an editor's Store on OK: true when it stored; false when it refused
// (and said why) or failed, the error then handed to the application's
// handler. The editor stays open either way, with what was typed.
bool StoredOrSaid(const std::function<bool()>& Store);

// Runs an editor's lexicon lookup from its button. A lexicon missing or
// damaged is handed to the application's handler here, before the error
// would cross the button's own event handling (which Qt builds without
// exception support: the button and the nested loop of a modal editor
// would be left half way); the lookup is given up and the editor stays.
void LookedUpOrSaid(const std::function<void()>& Lookup);

// Makes Strip on top of Form: OK runs Save and closes Form with OK unless
// Save refused or failed (StoredOrSaid), Cancel and Escape close it with
// Cancel, the magnifier runs Lookup (LookedUpOrSaid), the sheet (hidden) runs Generate.
void AddTransEditStrip(TTavrForm* Form, TTransEditStrip& Strip, const std::function<bool()>& Save,
                       const std::function<void()>& Lookup, const std::function<void()>& Generate);

template <class TMemo>
struct TTransEditMemos {
    TPanel* PName = nullptr;
    QLabel* LPick = nullptr;
    TMemo* Memo = nullptr;
    TPanel* PFenta = nullptr;
    TMemo* MemoT = nullptr;
};

// The steps of AddTransEditMemos: the panel at the bottom of Form, Height
// high, with its label; the source memo (read-only) on the left; the
// spacer after it, in the panel's colour; the translation memo filling the
// rest.
TPanel* AddMemoPanel(QWidget* Form, int Height, QLabel*& LPick);
// The label over the memos, wrapped at PName's width, as high as its lines
// (done at each resize of PName and when its text changes while shown; a
// window calls it once its texts are translated at its first show).
void FitPickLabel(QWidget* PName, QLabel* LPick);
void PlaceSourceMemo(TTavrActiveMemo* Memo);
TPanel* AddMemoSpacer(TTavrActiveMemo* Memo);
void PlaceTranslationMemo(TTavrActiveMemo* MemoT);

// Makes Parts, the panel at the bottom of Form with the source list in Memo
// (read-only) beside the translated list in MemoT.
template <class TMemo>
void AddTransEditMemos(QWidget* Form, int Height, TTransEditMemos<TMemo>& Parts)
{
    TTransEditMemos<TMemo>& parts = Parts;
    parts.PName = AddMemoPanel(Form, Height, parts.LPick);
    parts.Memo = new TMemo(parts.PName);
    PlaceSourceMemo(parts.Memo);
    parts.PFenta = AddMemoSpacer(parts.Memo);
    parts.MemoT = new TMemo(parts.PName);
    PlaceTranslationMemo(parts.MemoT);
}

// Widens each shown column of Grid to its title, as the title is drawn: a
// title translated longer is read whole (the grid scrolls sideways when
// its columns are wider than it).
void FitColumnsToTitles(TTavrDBGrid* Grid);

// After a resize: the source memo takes half of what the spacer leaves of
// PName, and Grid's columns spread over its width, none narrower than its
// title. Nothing while the parts are still being made.
void ResizeTransEditParts(TPanel* PName, TTavrActiveMemo* Memo, TPanel* PFenta, TTavrDBGrid* Grid);
