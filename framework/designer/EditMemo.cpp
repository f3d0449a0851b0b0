/*
 * Runs a modal text editor over one dataset field. EditMemoText drives a whole call: it builds the
 * dialog, places it by the anchor, loads the field's text, waits for the modal result and on OK
 * writes the text back. The form itself handles the focus, the memo's colour and the Enter key.
 * DesignerState.EditMemoForm points at the dialog while the call lasts.
 */
#include "framework/designer/EditMemo.h"

#include "framework/core/TavrColors.h"
#include "framework/designer/DesignerState.h"
#include "framework/forms/TavrStripButtons.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrMovePanels.h"
#include "framework/look/TavrNiceButton.h"
#include "platform/ControlColors.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <memory>
#include <QScopeGuard>

TEditMemo::TEditMemo(QWidget* AOwner) : TTavrDBEditForm(AOwner)
{
    setObjectName(QStringLiteral("EditMemo"));
    SetCaption(QString());
    SetBorderIcons(false, false, false);
    SetColor(0x97A9B7);
    KeyPreview = true;
    SkipDesign = true;
    setMinimumSize(250, 300);
    resize(496 + 10, 329 + 25 + 10);
    PInfoSuplim = MakeStripPanel(this, "PInfoSuplim", alTop, 36);
    BCancel = StripButton(PInfoSuplim, "BCancel", mkXRosu, QString(), QStringLiteral("Renunta#<Esc>"));
    // The modal results are the contract with EditMemoText, which stores the text on 1 and treats
    // other results as a cancel.
    BCancel->SetModalResult(2);
    CancelButton = BCancel;
    BOk = StripButton(PInfoSuplim, "BOk", mkOK, QString(), QStringLiteral("OK"));
    BOk->SetModalResult(1);
    InfoSuplim = new QLabel(QStringLiteral("..."), PInfoSuplim);
    InfoSuplim->setObjectName(QStringLiteral("InfoSuplim"));
    InfoSuplim->setAlignment(Qt::AlignCenter);
    SetControlAlign(InfoSuplim, alClient);
    auto* holder = new TTavrMovePanel(this);
    holder->setObjectName(QStringLiteral("PMemo"));
    holder->SetBevelOuter(bvNone);
    holder->SetBorderWidth(5);
    holder->SetParentColor(true);
    SetControlAlign(holder, alClient);
    Memo = new QTextEdit(holder);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setAcceptRichText(false);
    SetControlAlign(Memo, alClient);
    Memo->installEventFilter(this);
}

void TEditMemo::DoShow()
{
    TTavrDBEditForm::DoShow();
    Memo->setFocus();
}

void TEditMemo::resizeEvent(QResizeEvent* Event)
{
    TTavrDBEditForm::resizeEvent(Event);
    // The memo's background is derived from the form colour here, so a colour set later shows from
    // the next resize on.
    QPalette p = Memo->palette();
    p.setColor(QPalette::Base, ToQColor(LightenColor(Color(), 20)));
    Memo->setPalette(p);
}

bool TEditMemo::eventFilter(QObject* Watched, QEvent* Event)
{
    // Returning true keeps the key from the memo, so no break is typed. Breaks that were loaded or
    // pasted stay in the text.
    if (Watched == Memo && Event->type() == QEvent::KeyPress && !AcceptsReturn) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return TTavrDBEditForm::eventFilter(Watched, Event);
}

// With the anchor at y 400 and a height of 364 the dialog starts at y 35 and ends just above the
// anchor.
QPoint EditMemoPlace(QPoint AnchorPos, int Height) { return QPoint(AnchorPos.x(), AnchorPos.y() - Height - 1); }

namespace {
// A null anchor, or a widget of another type, matches no cast and is left alone.
void SetAnchorText(QWidget* Anchor, const QString& Text)
{
    if (auto* nice = qobject_cast<TTavrNiceButton*>(Anchor))
        nice->SetCaption(Text);
    else if (auto* edit = qobject_cast<QLineEdit*>(Anchor))
        edit->setText(Text);
    else if (auto* button = qobject_cast<QAbstractButton*>(Anchor))
        button->setText(Text);
    else if (auto* label = qobject_cast<QLabel*>(Anchor))
        label->setText(Text);
}
} // namespace

int EditMemoText(QWidget* Anchor, const QFont& Font, TField* Field, bool OneLine, const QString& Caption,
                 bool NoWriteBack)
{
    auto dialog = std::make_unique<TEditMemo>(nullptr);
    DesignerState.EditMemoForm = dialog.get();
    // Declared after the dialog, so it runs before the dialog is destroyed and the global pointer
    // does not dangle. It also runs on cancel and on an exception.
    const auto forget = qScopeGuard([Anchor, NoWriteBack] {
        DesignerState.EditMemoForm = nullptr;
        if (!NoWriteBack && Anchor)
            Anchor->setFocus();
    });
    dialog->SetCaption(Caption);
    if (Anchor) {
        const QPoint at = EditMemoPlace(Anchor->pos(), dialog->height());
        // The dialog has no parent, so the point in the anchor's parent has to be turned into
        // screen coordinates.
        dialog->move(Anchor->parentWidget() ? Anchor->parentWidget()->mapToGlobal(at) : at);
        dialog->resize(Anchor->width() + 100, dialog->height());
    }
    dialog->Memo->setFont(Font);
    QString text = Field ? Field->AsString() : QString();
    text.replace(QLatin1Char('|'), QStringLiteral("\n"));
    dialog->Memo->setPlainText(text);
    dialog->AcceptsReturn = !OneLine;
    if (dialog->ShowModal() != 1 || !Field)
        return 0;
    const QString typed = dialog->Memo->toPlainText();
    // "a" and "b" on two lines count 2, and a trailing break counts one more. Empty text accepted
    // with OK gives 0, the same answer as a cancel.
    const int lines = typed.isEmpty() ? 0 : int(typed.split(QLatin1Char('\n')).size());
    TDataSet* data = Field->DataSet();
    if (data && data->State() != dsEdit && data->State() != dsInsert && data->State() != dsSetKey)
        data->Edit();
    QString stored = typed;
    // Loading turns "|" into a break in both modes, so a "|" typed by hand comes back as a line
    // break next time.
    stored.replace(QLatin1Char('\n'), OneLine ? QStringLiteral("|") : QStringLiteral("\r\n"));
    Field->SetAsString(stored);
    if (!NoWriteBack)
        SetAnchorText(Anchor, Field->AsString());
    return lines;
}
