/*
 * Keeps a multi-line text and a dataset field in step. DataChange shows the field through
 * ShowText, and a real change of text marks the link modified, so the text can be written when the
 * focus leaves. FShowing and FText together separate the user's changes from those made by showing
 * a value. A double click can also save the text as a file in the notice folder.
 */
#include "framework/controls/TavrDBActiveMemo.h"
#include "framework/core/uCustomStrings.h"
#include "framework/core/TexteCtrl32.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrDBAlphaKeys.h"
#include "framework/core/TavrPopupMenu.h"
#include "platform/ControlColors.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "platform/GuardedConnect.h"
#include "platform/Trace.h"
#include "platform/dataset/Field.h"

#include <QDateTime>
#include <QDir>
#include <QKeyEvent>

TTavrDBActiveMemo::TTavrDBActiveMemo(QWidget* Owner) : TTavrActiveMemo(Owner), TTavrDBFieldControl(this)
{
    Design.Prefix = QStringLiteral("ZQE_DBMemo");
    FDataLink.OnDataChange = [this](TFieldDataLink*) { DataChange(); };
    FDataLink.OnUpdateData = [this](TFieldDataLink*) {
        try {
            Field()->SetText(toPlainText());
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            // The refusal is reported here once and then turned into an abort, so the link learns
            // that the write failed.
            ReportRefusedValue(QString::fromUtf8(e.what()));
            Abort();
        }
    };
    ConnectGuarded(this, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText sends textChanged before ShowText has stored the new FText, so the
        // comparison alone would take a shown value for typing; FShowing covers that moment.
        if (FShowing || toPlainText() == FText)
            return;
        FText = toPlainText();
        FDataLink.Modified();
    });
}

void TTavrDBActiveMemo::DataChange() { ShowText(Field() ? Field()->Text() : QString()); }

void TTavrDBActiveMemo::ShowText(const QString& Text)
{
    // Setting the same text again would lose the caret and the undo history.
    if (Text == toPlainText())
        return;
    FShowing = true;
    setPlainText(Text);
    FText = Text;
    FShowing = false;
}

// ShowText returns early once the name is shown, so painting does not keep causing new paints.
void TTavrDBActiveMemo::paintEvent(QPaintEvent* event)
{
    // Only a memo on the design surface: the designer's own editors (the
    // actions page) show and keep what is typed.
    if (FDataLink.Designed())
        ShowText(DataField());
    TTavrActiveMemo::paintEvent(event);
}

void TTavrDBActiveMemo::Click()
{
    if (TouchScreenMode && isEnabled() && !isReadOnly() && FDataLink.DataSetEditing()) {
        const TColor old = ControlColor(this);
        SetControlColor(this, TouchHighlightColor);
        QString typed = toPlainText();
        // ExecuteDB makes a temporary edit for a TTavrDBActiveEdit alone. With a memo the keyboard
        // works on the memo itself, so typed comes back unchanged and the result is not needed.
        TFrmDBAlphaKeys::ExecuteDB(false, -1, this, nullptr, DataSource(), DataField(), typed, nullptr, false,
                                   QString(), {});
        SetControlColor(this, old);
    }
    if (OnClick)
        OnClick();
}

void TTavrDBActiveMemo::AddWiz()
{
    if (FDataLink.DataSetEditing())
        TTavrActiveMemo::AddWiz();
}

void TTavrDBActiveMemo::keyPressEvent(QKeyEvent* event)
{
    // Enter counts as a change here, unlike in the single-line edit, because it adds a line.
    const bool changes =
        event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) || event->key() == Qt::Key_Backspace ||
        event->key() == Qt::Key_Delete || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        (!event->text().isEmpty() && event->text()[0].unicode() >= 32 && !(event->modifiers() & Qt::ControlModifier));
    // Editing must have started before the base class changes the text, since textChanged then
    // calls Modified. Without an active link the keys go straight to the memo.
    if (changes && FDataLink.Active() && !FDataLink.CanStartEdit()) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && FDataLink.Active()) {
        FDataLink.Reset();
        event->accept();
        return;
    }
    TTavrActiveMemo::keyPressEvent(event);
}

void TTavrDBActiveMemo::focusOutEvent(QFocusEvent* event)
{
    if (FDataLink.Designed()) {
        QPlainTextEdit::focusOutEvent(event);
        return;
    }
    // After a refusal the QPlainTextEdit handler alone runs, because the focus comes straight
    // back.
    if (!FDataLink.TryUpdateRecord()) {
        QPlainTextEdit::focusOutEvent(event);
        setFocus();
        return;
    }
    TTavrActiveMemo::focusOutEvent(event);
}

void TTavrDBActiveMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    TTavrActiveMemo::mouseDoubleClickEvent(event);
    if (!ControlsState.NoticeFolder.isEmpty())
        SendToNotice();
}

void TTavrDBActiveMemo::SendToNotice()
{
    try {
        if (TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlSendToZqeGroupNotice")), QString(), mtConfirmation, 0,
                           mbYesNo, mbYes, 0) != mrYes)
            return;
        // Makes the date and time fit for a file name: "05.03.2024 14:30:15" becomes
        // "05032024_14_30_15", and the file "Notice05032024_14_30_15.txt".
        QString stamp = DateTimeToStr(QDateTime::currentDateTime());
        stamp.remove(QLatin1Char('/'));
        stamp.remove(QLatin1Char('.'));
        stamp.replace(QLatin1Char(':'), QLatin1Char('_'));
        stamp.replace(QLatin1Char(' '), QLatin1Char('_'));
        const QString name =
            QDir(ControlsState.NoticeFolder).filePath(QStringLiteral("Notice") + stamp + QStringLiteral(".txt"));
        QString error;
        // A failed write is traced and the memo keeps its text.
        if (!WriteFileAtomic(name, toPlainText().toUtf8(), error))
            TraceIgnoredError(QStringLiteral("TTavrDBActiveMemo.SendToNotice: ") + error);
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("TTavrDBActiveMemo.SendToNotice"));
    }
}
