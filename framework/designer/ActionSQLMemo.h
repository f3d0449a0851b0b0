#pragma once
// The SQL editor of the inspector's actions page: the data-aware memo with a
// gutter of a mark column (13 pixels), line numbers, change marks, fold
// markers and a 3-pixel margin.
//
// Typing: a line break trims the blanks ending the line left and starts the
// new line under the first character of that line. Tab puts blanks up to the
// next word of the line above, else up to the next tab stop; over a
// selection of several lines Tab and Shift+Tab indent and unindent them.
//
// Change marks: a line typed since the text was loaded (a record shown, a
// template) carries a bar, one colour while the change is only in the
// editor and another once it was written to the record.
//
// Folding: a click on a line's fold marker hides the lines inside its
// region and shows them again; the closing line stays in view. Hidden lines
// stay in the text: what the editor writes to the record is the whole text.
// A caret that comes into hidden lines (a search, a move) opens their fold.
#include "framework/controls/TavrDBActiveMemo.h"
#include "platform/Colors.h"

#include <QList>
#include <QStringList>

// A foldable region: its first and its last line (counted from 0).
struct TSqlFold {
    int First, Last;
    bool operator==(const TSqlFold&) const = default;
};

// The foldable regions of an SQL text, in order of their first lines. A
// region is one of:
// - a comment "/* */" over several lines;
// - a parenthesis closed on a later line;
// - BEGIN or CASE closed by its END on a later line (END IF and END LOOP
//   close none; the word after END opens none);
// and it folds only when it has a line inside (its last line at least two
// below its first). Of the regions starting on one line, the one reaching
// furthest is kept. Strings, quoted names and comments hide the words and
// parentheses in them; an END or a ")" without its opener closes nothing.
QList<TSqlFold> SqlFoldRegions(const QStringList& Lines);

class TActionSQLMemo : public TTavrDBActiveMemo {
public:
    explicit TActionSQLMemo(QWidget* Owner);

    QWidget* Gutter() const { return FGutter; }
    TColor GutterColor = 0x00F0F0F0;
    TColor GutterFontColor = 0x00808080;
    TColor GutterBorderColor = 0x00C0C0C0;
    // The change bars: typed, and typed then written to the record.
    TColor ChangedColor = 0x000090E0;
    TColor StoredColor = 0x0030A030;
    static constexpr int TabWidth = 4;

    enum TLineChange { lcNone, lcChanged, lcStored };
    TLineChange LineChange(int Line) const;

    // The regions of the text as it stands.
    QList<TSqlFold> Folds() const;
    // Folds or unfolds the region starting on Line; false when none does.
    bool ToggleFold(int Line);
    bool IsFolded(int Line) const;
    // The gutter's fold markers: their left edge and width.
    int FoldColumnLeft() const;
    static constexpr int FoldColumnWidth = 11;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BrokeLine();
    void TabToBlanks();
    bool SpansLines() const;
    // The lines of the selection move one tab stop right, or left as far
    // as their blanks allow.
    void Indent(bool Right);
    int NumbersRight() const;
    int GutterWidth() const;
    void UpdateMargin();
    void PaintGutter();
    void GutterClick(int Y);
    // Hides exactly the lines inside folded regions; a fold whose region
    // is gone opens.
    void ApplyFolds();
    // Opens every fold that hides the caret's line.
    void RevealCaret();

    QWidget* FGutter;
    // Document revisions: the text as loaded, and as last written to the
    // record. A line edited after a revision carries a later one.
    int FLoadRevision = 0;
    int FStoreRevision = 0;
    // The regions, read again after every change of the text.
    mutable QList<TSqlFold> FFolds;
    mutable bool FFoldsRead = false;
};
