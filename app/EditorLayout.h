#pragma once
// The editor's pages laid out from what their texts need, so that a longer
// text (a translation, a caption that follows a state) is never cut: the
// settings' labels in a column as wide as the widest of them, the controls
// and pick buttons after it, the explanations word-wrapped after those, each
// row as high as its explanation (where the window has no room for them
// beside the rows, under each row across the page); headings word-wrapped
// across the page and buttons as wide as their texts. A page is as high as
// its lines need (its scroll area shows what the window does not); the memo
// or the grid at a page's end takes the height left down to its bottom. With
// the designed texts the columns stand at x 10, 250 and 590 and the rows 36
// pixels apart. The pages are laid out again whenever one is resized or
// shown, or one of its controls asks for another size.
#include <QList>
#include <QObject>

class QWidget;

class TEditorLayout : public QObject {
public:
    explicit TEditorLayout(QObject* Owner);

    // The lines of Page, added from top to bottom. A setting's row: its
    // label, its control, the pick button after it and the explanation.
    void AddSetting(QWidget* Page, QWidget* Label, QWidget* Control, QWidget* Pick, QWidget* Explanation);
    // Under stands below the control of Page's last setting, in its row.
    void AddUnder(QWidget* Page, QWidget* Under);
    // A heading, and the line that explains it below it, across the page.
    void AddHeading(QWidget* Page, QWidget* Heading, QWidget* Line = nullptr);
    // A button in the controls' column, or in the labels' one.
    void AddButton(QWidget* Page, QWidget* Button, bool InControlColumn);
    // The page's last line: Fill, at least MinHeight high, down to the
    // page's bottom, as wide as the page or as it was made; Beside (buttons)
    // one under the other at its left.
    void AddFill(QWidget* Page, QWidget* Fill, int MinHeight, bool FullWidth, const QList<QWidget*>& Beside = {});

    // Lays every page out now.
    void Arrange();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    enum TLineKind { lkSetting, lkHeading, lkButton, lkFill };
    struct TLine {
        TLineKind Kind = lkSetting;
        QWidget* Main = nullptr; // label, heading, button or fill
        QWidget* Control = nullptr;
        QWidget* Pick = nullptr;
        QWidget* Explanation = nullptr;
        QWidget* Under = nullptr; // also the heading's line
        QList<QWidget*> Beside;
        int Width = 0; // of Main (a button or a fill) or of Control as made
        int Height = 0; // of the explanation as made, the fill's least
        bool Flag = false; // in the controls' column; of the full width
    };
    struct TPage {
        QWidget* Panel = nullptr;
        QList<TLine> Lines;
    };
    TPage& PageOf(QWidget* Panel);
    void ArrangePage(const TPage& Page, int ControlX, int ExplanationX) const;

    QList<TPage> FPages;
    bool FArranging = false;
};
