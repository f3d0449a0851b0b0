#pragma once
// The completion list of a text editor: opened by its shortcut (Ctrl+Space)
// or by typing one of its trigger characters, it shows its items under the
// caret, narrows them to the word being typed and puts the chosen one in
// place of that word. The editor keeps the focus all along: arrows, page
// keys, Enter, Tab and Escape go to the list only while it is open. Before
// it opens, OnExecute may refill the items or refuse.
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QListWidget;
class QPlainTextEdit;

// The words the framework's SQL editors offer, in their order: clauses,
// joins and the year and month of the server's date.
const QStringList& SqlCompletionWords();

class TSynCompletionProposal : public QObject {
    Q_OBJECT
public:
    explicit TSynCompletionProposal(QObject* owner = nullptr);
    ~TSynCompletionProposal() override;

    // What the list shows, and the proposal's own word list.
    QStringList ItemList;
    QStringList InsertList;
    // Typing one of these opens the list once the character is in.
    QString TriggerChars = QStringLiteral(".");
    // Characters that end the word being completed.
    QString EndOfTokenChr = QStringLiteral("()[]. ");
    QKeySequence ShortCut{Qt::CTRL | Qt::Key_Space};
    // Raised before the list opens; currentInput is the word being typed.
    std::function<void(TSynCompletionProposal* sender, QString& currentInput, bool& canExecute)> OnExecute;

    QPlainTextEdit* Editor() const;
    // nullptr detaches the proposal: no completion.
    void SetEditor(QPlainTextEdit* editor);

    // Opens the list at the caret (when it has an item for the word typed).
    void Execute();
    void Close();
    bool IsOpen() const;
    // The word in front of the caret, back to an end-of-token character.
    QString CurrentInput() const;
    // The list as it shows (for its owner's look and for tests).
    QListWidget* List() const;
    // Puts the selected item in place of the word typed, and closes.
    void Accept();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qsizetype TokenStart() const;
    // Shows the items that start with the word typed; closes when none does.
    void Filter();
    void Place();

    QPointer<QPlainTextEdit> FEditor;
    QPointer<QListWidget> FList;
};
