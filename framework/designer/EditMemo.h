#pragma once
// TEditMemo: the text dialog of the object inspector. It edits the text of
// a dataset field in a rich-text editor, placed just above an anchor
// control; in one-line mode the field keeps its lines joined by "|".
// EditMemoText shows it for one call.
#include "framework/forms/TavrDBEditForm.h"

class QFont;
class QLabel;
class QTextEdit;
class TField;
class TPanel;
class TTavrGlassButton;

class TEditMemo : public TTavrDBEditForm {
    Q_OBJECT
public:
    explicit TEditMemo(QWidget* AOwner = nullptr);

    TPanel* PInfoSuplim = nullptr;
    QLabel* InfoSuplim = nullptr;
    TTavrGlassButton* BOk = nullptr;
    TTavrGlassButton* BCancel = nullptr;
    QTextEdit* Memo = nullptr;
    // Enter is a line break (else it is left to the dialog).
    bool AcceptsReturn = true;

protected:
    void DoShow() override;
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

// Where the dialog of that height goes above an anchor at AnchorPos in
// its parent: the point in the parent one pixel above the anchor.
QPoint EditMemoPlace(QPoint AnchorPos, int Height);
// Edits Field's text above Anchor, in Font, with Caption; "|" in the field
// is a line break. After OK the field takes the text (lines joined by "|"
// when OneLine) and, unless NoWriteBack, the anchor shows it and takes the
// focus; answers the number of lines, 0 when cancelled (the field is then
// left alone).
int EditMemoText(QWidget* Anchor, const QFont& Font, TField* Field, bool OneLine, const QString& Caption,
                 bool NoWriteBack);
