#pragma once
// Syntax colours of the SQL editor: keywords, strings, quoted names,
// numbers and comments, read the way the server reads them (a comment or a
// string may run over several lines). The colours follow the editor's
// background, so that they read on light and dark themes alike.
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QPlainTextEdit;

class TSQLHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    enum TToken { Keyword, Literal, QuotedName, Number, Comment };

    // Highlights document; darkBackground picks the colours that read on a
    // dark editor.
    TSQLHighlighter(QTextDocument* document, bool darkBackground);
    // Highlights a memo: its colours follow the theme, and the syntax
    // colours follow its background whenever its palette changes.
    explicit TSQLHighlighter(QPlainTextEdit* memo);

    void SetDarkBackground(bool value);
    bool DarkBackground() const { return FDark; }
    QTextCharFormat Format(TToken token) const;

protected:
    void highlightBlock(const QString& text) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The memo's colours in the theme, once at the start.
    static void ThemeMemo(QPlainTextEdit* memo);
    void FollowBackground(const QPlainTextEdit* memo);

    bool FDark = false;
};
