#pragma once
// The colours of the actions page's SQL editor, in the Oracle dialect: data
// types maroon, identifiers navy bold, keywords blue, numbers red bold,
// strings red, symbols red bold; comments italic. Under a theme each
// coloured attribute is made readable on the editor's background.
#include "platform/Colors.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <array>

class TActionSQLHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    enum TToken { DataType, Identifier, Keyword, Number, String, Symbol, Comment };

    explicit TActionSQLHighlighter(QTextDocument* Document);

    QTextCharFormat Format(TToken Token) const;
    // Every attribute with a colour is made readable on Background.
    void ThemeAgainst(TColor Background);
    static bool IsDataType(const QString& Word);

protected:
    void highlightBlock(const QString& Text) override;

private:
    // The foreground of each token; clNone: the editor's own text colour.
    std::array<TColor, 7> FColors{clMaroon, clNavy, clBlue, clRed, clRed, clRed, clNone};
};
