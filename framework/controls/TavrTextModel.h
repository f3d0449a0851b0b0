#pragma once
// The text model of a formatted label: rows of runs, each run one stretch of
// text in one font with its measured width and its place in the row, and
// the parser of the label's inline markup that builds it:
//     $1 bold, $2 italic, $3 underline, $4 strike-out, $ and any other
//        character: plain
//     %  shadow on/off        ~  blinking on/off
//     &  the next run's first letter is the accelerator
//     @n colour row n of the named colours (@ alone: row 0)
//     ^n font size n points (clamped to MarkupMinFontSize..MarkupMaxFontSize)
//     carriage return: a new row;  \x: x taken literally
// A marker that is the caption's last character is text; a trailing "\"
// ends the text.
#include "platform/Colors.h"

#include <QFont>
#include <QString>
#include <memory>
#include <vector>

class TTavr_Word {
public:
    TTavr_Word(const QString& Text, const QFont& Font, TColor Color, bool IsShadow, bool IsBlinking);

    const QString& Word() const { return FWord; }
    const QFont& Font() const { return FFont; }
    // The font's colour.
    TColor Color() const { return FColor; }
    // Copies the font and measures the text in it.
    void SetFont(const QFont& Font);
    int Height() const { return FAscent + FDescent; }
    int Ascent() const { return FAscent; }
    int Descent() const { return FDescent; }
    int Overhang() const { return 0; }
    int Width() const { return FWidth; }
    int PozX = 0;
    int PozY = 0;
    int XBase = 0;
    bool IsShadow() const { return FIsShadow; }
    bool IsBlinking() const { return FIsBlinking; }

private:
    QString FWord;
    QFont FFont;
    TColor FColor;
    int FAscent = 0, FDescent = 0, FWidth = 0;
    bool FIsShadow, FIsBlinking;
};

class TTavr_Row {
public:
    void AddWord(const QString& Text, const QFont& Font, TColor Color, bool IsShadow, bool IsBlinking);
    // nullptr outside 0..Count()-1.
    TTavr_Word* GetWord(qsizetype Index) const;
    qsizetype Count() const { return qsizetype(FWords.size()); }
    int MaxAscent() const { return FMaxAscent; }
    int Height() const { return FHeight; }
    int Width() const { return FWidth; }

private:
    std::vector<std::unique_ptr<TTavr_Word>> FWords;
    int FMaxAscent = 0, FHeight = 0, FWidth = 0;
};

class TTavr_MultiLine {
public:
    void AddRow(std::unique_ptr<TTavr_Row> Row);
    TTavr_Row* GetRow(qsizetype Index) const;
    // Appends to the last row (the first one when there is none).
    void AddWord(const QString& Text, const QFont& Font, TColor Color, bool IsShadow, bool IsBlinking);
    // A new row holding the word.
    void NewLine(const QString& Text, const QFont& Font, TColor Color, bool IsShadow, bool IsBlinking);
    qsizetype Count() const { return qsizetype(FRows.size()); }
    int Height() const { return FHeight; }
    int Width() const { return FWidth; }

private:
    void Widen(const TTavr_Row& Row);
    std::vector<std::unique_ptr<TTavr_Row>> FRows;
    int FHeight = 0, FWidth = 0;
};

inline constexpr int MarkupMinFontSize = 1;
inline constexpr int MarkupMaxFontSize = 144;

// The decimal number of a markup at i (i moves past it), saturated far above
// any table row or font size.
int ReadNumber(const QString& text, qsizetype& i);

// The model of Caption drawn from BaseFont in BaseColor; ShortcutLine and ShortcutColumn
// are the row and run of the accelerator letter, -1 when there is none.
std::unique_ptr<TTavr_MultiLine> ParseActiveMarkup(const QString& Caption, const QFont& BaseFont, TColor BaseColor,
                                                   qsizetype& ShortcutLine, qsizetype& ShortcutColumn);
