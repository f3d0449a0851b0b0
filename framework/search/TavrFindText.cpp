/*
 * Searches text in whatever control the user works in, through one small window shared by grids,
 * grid column names, trees, string grids and text edits. The static entry points all go through
 * Open, which finds or creates the window kept in SearchState and lets Attach bind it to the
 * target. bFindClick then picks the search by FKind, each search continuing from the position
 * stored by the one before or by Attach. While the window is shown, a timer calls FollowFocus,
 * which binds it to the searchable control that has the focus. The end label is the only sign of a
 * search that found nothing more.
 */
#include "framework/search/TavrFindText.h"

#include "framework/controls/TavrActiveCombo.h"
#include "framework/controls/TavrActiveLabel.h"
#include "framework/controls/TavrListDialogFrm.h"
#include "framework/core/TimerClock.h"
#include "framework/data/TavrDBUtils.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/Panel.h"
#include "framework/search/SearchState.h"
#include "platform/Trace.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/grid/StringGrids.h"
#include "platform/GuardedConnect.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// The text typed is in capitals (every letter): folding only a..z of the
// value missed "ș" and "î" for the "Ș" and "Î" typed.
bool Contains(const QString& value, const QString& text) { return value.contains(text, Qt::CaseInsensitive); }

// The text of a grid cell as the user reads it.
QString CellText(TTavrDBColumn* column, TField* field)
{
    QString text = field->AsString();
    if (column->TranslateValue)
        GetFieldItemText(field, text, &column->PickList);
    return text;
}

// The second column of a string grid: the platform's, or a pick-list's
// list, which reads its rows from the pick-list's items.
QString StringCell(TCustomGrid* grid, int row)
{
    if (auto* list = qobject_cast<TTavrListGrid*>(grid))
        return list->Cells(1, row);
    if (auto* strings = dynamic_cast<TStringGrid*>(grid))
        return strings->Cells(1, row);
    // Any other grid gives an empty text, which never matches because ReadText refuses an empty
    // search.
    return QString();
}

bool IsStringGrid(QWidget* control)
{
    return qobject_cast<TTavrListGrid*>(control) || dynamic_cast<TStringGrid*>(control);
}

// Tree items in the order they are shown, expanded or not.
QList<QTreeWidgetItem*> TreeItems(QTreeWidget* tree)
{
    // The iterator visits a parent before its children. An index in this list is what FCurrentCol
    // holds for a tree.
    QList<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        items.append(*it);
    return items;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    return b;
}

} // namespace

TFrmFindText::TFrmFindText(QWidget* AOwner) : TTavrTitleForm(AOwner)
{
    setObjectName(QStringLiteral("FrmFindText"));
    SetCaption(QStringLiteral("Cauta text"));
    // The bare caption is kept because Attach adds the target form's title to it each time; adding
    // to the current caption would pile the titles up.
    FTitluBaza = Caption();
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(420, 130);
    auto* body = new TPanel(this);
    body->setObjectName(QStringLiteral("PAll"));
    body->SetBevelOuter(bvNone);
    body->SetParentColor(true);
    SetControlAlign(body, alClient);
    Combo = new TTavrActiveCombo(body);
    Combo->setObjectName(QStringLiteral("Combo"));
    Combo->setEditable(true);
    Combo->setMaxVisibleItems(10);
    // ReadText alone maintains the list of earlier texts, so Enter in the combo must not insert an
    // item of its own.
    Combo->setInsertPolicy(QComboBox::NoInsert);
    Combo->setGeometry(10, 10, 270, 26);
    // textEdited comes only from the user's typing, so the setText below does not call this again.
    // setText puts the cursor at the end, hence the saved position: a letter typed in the middle
    // of a word would otherwise throw the cursor out of it.
    ConnectGuarded(Combo->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int pos = Combo->lineEdit()->cursorPosition();
            Combo->lineEdit()->setText(upper);
            Combo->lineEdit()->setCursorPosition(pos);
        }
    });
    bHome = NewButton(body, "bHome", QStringLiteral("Home"), QStringLiteral("De la inceput"));
    bHome->setGeometry(290, 10, 56, 26);
    bFind = NewButton(body, "bFind", QStringLiteral("Find"), QStringLiteral("Cauta in jos#Enter"));
    bFind->setGeometry(352, 10, 56, 26);
    bclose = NewButton(body, "bclose", QStringLiteral("Cancel"), QString());
    bclose->setGeometry(352, 46, 56, 26);
    PEOF = new TTavrActiveLabel(body);
    PEOF->setObjectName(QStringLiteral("PEOF"));
    PEOF->SetCaption(QStringLiteral("~Sfarsit !"));
    PEOF->SetBlinkingInterval(400);
    PEOF->setGeometry(10, 46, 270, 22);
    PEOF->hide();
    ConnectGuarded(bHome, &QPushButton::clicked, this, [this] { bHomeClick(); });
    ConnectGuarded(bFind, &QPushButton::clicked, this, [this] { bFindClick(); });
    // Closing only hides the window; the instance stays, with its list of earlier texts, for the
    // next Open.
    ConnectGuarded(bclose, &QPushButton::clicked, this, [this] { hide(); });
}

// The timer's callback holds this, so it must not outlive the form.
TFrmFindText::~TFrmFindText()
{
    if (FTimer)
        TimerClock().Stop(FTimer);
}

TFrmFindText* TFrmFindText::Instance() { return qobject_cast<TFrmFindText*>(SearchState.FindTextForm.data()); }

// --- opening and repeating ------------------------------------------------------------------

void TFrmFindText::Open(QObject* ParentFrm, QWidget* Target, TTarget Kind, const QString& DefText, bool Repeat)
{
    if (!Target)
        return;
    TFrmFindText* f = Instance();
    if (Repeat) {
        // Repeating needs a window that was opened before: its combo supplies the text, and none
        // is created or shown here. A search already running is not entered again.
        if (!f || f->SearchTextMode)
            return;
        // While the flag is set, Open returns early and FollowFocus does not bind the window to
        // another control. It must be cleared on an exception too, or both would stay blocked.
        f->SearchTextMode = true;
        try {
            f->Attach(Target, Kind, ParentFrm);
            f->bFindClick();
        } catch (...) {
            f->SearchTextMode = false;
            throw;
        }
        f->SearchTextMode = false;
        if (Target->isVisible())
            Target->setFocus();
        return;
    }
    if (!f) {
        f = new TFrmFindText(nullptr);
        SearchState.FindTextForm = f;
    }
    if (f->SearchTextMode)
        return;
    f->Attach(Target, Kind, ParentFrm);
    if (!DefText.isEmpty())
        f->FText = Kind == tTree ? DefText.toUpper() : DefText;
    // A tree search that comes with a text runs at once from the first item, without showing the
    // window. The text has to go into the combo because FindNode reads it back from there through
    // ReadText.
    if (Kind == tTree && !DefText.isEmpty()) {
        f->Combo->setEditText(f->FText);
        f->FindNode(true);
        if (Target->isVisible())
            Target->setFocus();
        return;
    }
    // A window already on screen keeps the place the user gave it; only a hidden one is placed
    // beside the target.
    if (f->isVisible()) {
        f->setEnabled(true);
        f->raise();
    } else {
        f->Place();
        f->show();
    }
    f->Combo->setFocus();
}

void TFrmFindText::Execute(QObject* ParentFrm, TTavrDBCustomGrid* aGrid, const QString& DefText)
{
    Open(ParentFrm, aGrid, tGrid, DefText, false);
}

void TFrmFindText::FindNext(QObject* ParentFrm, TTavrDBCustomGrid* aGrid)
{
    // At the end of the dataset there is nothing below to search, so the request is dropped before
    // the window is touched.
    if (!aGrid || !aGrid->DataLink()->DataSet() || aGrid->DataLink()->DataSet()->Eof())
        return;
    Open(ParentFrm, aGrid, tGrid, QString(), true);
}

void TFrmFindText::ExecuteCol(QObject* ParentFrm, TTavrDBCustomGrid* aGrid, const QString& DefText)
{
    Open(ParentFrm, aGrid, tColGrid, DefText, false);
}

void TFrmFindText::FindNextCol(QObject* ParentFrm, TTavrDBCustomGrid* aGrid)
{
    // The search for column names goes to the right only. With 5 columns and index 4 selected, 4
    // >= 4 and nothing is left to look at.
    if (!aGrid || aGrid->SelectedIndex() >= aGrid->Columns().Count() - 1)
        return;
    Open(ParentFrm, aGrid, tColGrid, QString(), true);
}

void TFrmFindText::ExecuteTree(QObject* ParentFrm, QTreeWidget* aTree, const QString& DefText)
{
    Open(ParentFrm, aTree, tTree, DefText, false);
}

void TFrmFindText::FindTreeNext(QObject* ParentFrm, QTreeWidget* aTree)
{
    Open(ParentFrm, aTree, tTree, QString(), true);
}

void TFrmFindText::ExecuteString(QObject* ParentFrm, TCustomGrid* aSGrid, const QString& DefText)
{
    Open(ParentFrm, aSGrid, tString, DefText, false);
}

void TFrmFindText::FindStringNext(QObject* ParentFrm, TCustomGrid* aSGrid)
{
    Open(ParentFrm, aSGrid, tString, QString(), true);
}

void TFrmFindText::ExecuteRich(QObject* ParentFrm, QTextEdit* aREdit, const QString& DefText)
{
    Open(ParentFrm, aREdit, tRich, DefText, false);
}

void TFrmFindText::FindRichNext(QObject* ParentFrm, QTextEdit* aREdit)
{
    Open(ParentFrm, aREdit, tRich, QString(), true);
}

void TFrmFindText::Attach(QWidget* Target, TTarget Kind, QObject* ParentFrm)
{
    // Must be worked out before FTarget and FKind are overwritten. Text edits have no stored
    // position of their own, so the same one continues from FCurrentPos and a different one starts
    // at 0.
    const bool sameRich = Kind == tRich && FKind == tRich && FTarget == Target;
    FTarget = Target;
    FKind = Kind;
    FFormaStart = Target->window();
    switch (Kind) {
    case tGrid:
    case tColGrid: {
        auto* grid = static_cast<TTavrDBCustomGrid*>(Target);
        // Extra fields last only until the next Attach to a grid, so AddSuplimentare has to be
        // called after it.
        Suplimentare.clear();
        // FCurrentCol means something else for each kind: a column for the two grid kinds, an item
        // index for a tree, a row for a string grid.
        FCurrentCol = Kind == tColGrid ? grid->SelectedIndex() : grid->FindedColumn();
        break;
    }
    case tTree: {
        auto* tree = static_cast<QTreeWidget*>(Target);
        // indexOf gives -1 when the tree has no current item; qMax turns that into 0.
        FCurrentCol = qMax(0, int(TreeItems(tree).indexOf(tree->currentItem())));
        break;
    }
    case tString: FCurrentCol = static_cast<TCustomGrid*>(Target)->Row(); break;
    case tRich:
        if (!sameRich)
            FCurrentPos = 0;
        break;
    case tNone: break;
    }
    // FollowFocus passes null, which keeps the parent given by the last caller.
    if (ParentFrm)
        FParentFrm = ParentFrm;
    ShowEnd(false);
    const QString form = FFormaStart ? FFormaStart->windowTitle().trimmed() : QString();
    SetCaption(form.isEmpty() ? FTitluBaza : FTitluBaza + QStringLiteral(" - ") + form);
}

void TFrmFindText::Place()
{
    if (!FTarget)
        return;
    // The window's lower right corner goes to the target's upper right one. With that corner at
    // (900, 500) and a window of 420 by 130, the rectangle starts at (480, 370).
    const QPoint topRight = FTarget->mapToGlobal(QPoint(FTarget->width(), 0));
    QRect r(topRight.x() - width(), topRight.y() - height(), width(), height());
    const QScreen* s = QGuiApplication::screenAt(topRight);
    // screenAt gives null for a point outside every screen, as when the target is partly dragged
    // off.
    if (!s)
        s = QGuiApplication::primaryScreen();
    if (s) {
        const QRect area = s->availableGeometry();
        if (r.right() > area.right())
            r.moveRight(area.right());
        if (r.bottom() > area.bottom())
            r.moveBottom(area.bottom());
        // Left and top are corrected after right and bottom, so in an area smaller than the window
        // the upper left corner is the one that stays visible.
        if (r.left() < area.left())
            r.moveLeft(area.left());
        if (r.top() < area.top())
            r.moveTop(area.top());
    }
    move(r.topLeft());
}

TFrmFindText::TTarget TFrmFindText::KindOf(QWidget* Control) const
{
    // The same grid class serves two kinds of search, so the control alone cannot tell them apart;
    // a search for column names stays one when the focus moves to another grid.
    if (qobject_cast<TTavrDBCustomGrid*>(Control))
        return FKind == tColGrid ? tColGrid : tGrid;
    if (qobject_cast<QTreeWidget*>(Control))
        return tTree;
    // A string grid of a single row is nothing to search.
    if (IsStringGrid(Control) && static_cast<TCustomGrid*>(Control)->RowCount() > 1)
        return tString;
    if (qobject_cast<QTextEdit*>(Control))
        return tRich;
    return tNone;
}

// Runs on each tick of the timer started in DoShow.
void TFrmFindText::FollowFocus()
{
    if (!isVisible()) {
        TimerClock().Stop(FTimer);
        FTimer = 0;
        return;
    }
    if (SearchTextMode)
        return;
    // Without a visible form to search, the window has no purpose and closes itself.
    if (!FFormaStart || !FFormaStart->isVisible()) {
        hide();
        return;
    }
    QWidget* focused = QApplication::focusWidget();
    // Focus inside the search window itself must leave the target alone, or typing the text would
    // lose it. Other windows are not followed either.
    if (!focused || focused->window() == this || focused->window() != FFormaStart)
        return;
    // The focus may sit on an inner child, such as a cell's editor, so the parents are tried up to
    // the form, which is not tested itself.
    for (QWidget* w = focused; w && w != FFormaStart; w = w->parentWidget()) {
        const TTarget kind = KindOf(w);
        if (kind == tNone)
            continue;
        // Attaching again to the same control would reset the position and hide the end label on
        // every tick.
        if (w != FTarget)
            Attach(w, kind, nullptr);
        return;
    }
}

void TFrmFindText::DoShow()
{
    TTavrTitleForm::DoShow();
    Combo->setFocus();
    // A non-zero FTimer means the clock already runs; a second start would lose the first one's
    // number and it could not be stopped.
    if (!FTimer)
        FTimer = TimerClock().Start(250, [this] { FollowFocus(); });
}

void TFrmFindText::DoHide()
{
    if (FTimer) {
        TimerClock().Stop(FTimer);
        FTimer = 0;
    }
    TTavrTitleForm::DoHide();
    // The user goes back to the control that was searched, with the found place selected.
    if (FTarget && FTarget->isVisible())
        FTarget->setFocus();
}

void TFrmFindText::keyPressEvent(QKeyEvent* Event)
{
    // F4 and F5 search only without Shift, Ctrl or Alt, so Alt+F4 still reaches the base form.
    // Enter and Escape work with any modifier.
    const bool plain = !(Event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    const int key = Event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || (plain && (key == Qt::Key_F4 || key == Qt::Key_F5))) {
        bFindClick();
        return;
    }
    if (key == Qt::Key_Escape) {
        hide();
        return;
    }
    TTavrTitleForm::keyPressEvent(Event);
}

// --- searching ----------------------------------------------------------------------------------

void TFrmFindText::AddSuplimentare(const QString& FldName) { Suplimentare.append(FldName); }

void TFrmFindText::SetSearchText(const QString& Text) { Combo->setEditText(Text.toUpper()); }

// isHidden tells whether the label itself was hidden, so the answer is right also when the whole
// window is not on screen, as after a tree search from Open; isVisible would then be false in
// either case.
bool TFrmFindText::EndReached() const { return !PEOF->isHidden(); }

void TFrmFindText::ShowEnd(bool Visible)
{
    PEOF->setVisible(Visible);
    PEOF->SetBlinkingEnabled(Visible);
}

// Takes the text from the combo into FText; false for an empty one, on which the searches return
// without showing the end label.
bool TFrmFindText::ReadText()
{
    FText = Combo->currentText();
    if (FText.isEmpty())
        return false;
    if (FText != FLastText) {
        // Moves the text to the front of the list without leaving a duplicate: searching A in B,
        // A, C gives A, B, C. The loop runs backwards because removing an item shifts those after
        // it.
        for (int i = Combo->count() - 1; i >= 0; --i)
            if (Combo->itemText(i) == FText)
                Combo->removeItem(i);
        Combo->insertItem(0, FText);
        FLastText = FText;
        // Changing the items can change the edit text, so it is written again.
        Combo->setEditText(FText);
    }
    return true;
}

void TFrmFindText::bFindClick()
{
    ShowEnd(false);
    // The mark left by bHomeClick serves one search only: it is read and cleared here, so the next
    // one continues from the place found.
    const bool fromStart = FDeLaInceput;
    FDeLaInceput = false;
    switch (FKind) {
    case tGrid: FindText(fromStart); break;
    case tColGrid: FindCol(fromStart); break;
    case tTree: FindNode(fromStart); break;
    case tString: FindString(fromStart); break;
    case tRich: FindRich(fromStart); break;
    case tNone: break;
    }
}

void TFrmFindText::FindText(bool FromStart)
{
    auto* grid = qobject_cast<TTavrDBCustomGrid*>(FTarget.data());
    if (!grid || !ReadText())
        return;
    TDataSet* ds = grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
    if (!ds || !ds->Active())
        return;
    const int last = grid->Columns().Count() - 1;
    // -1 is a legal value besides the columns: it marks a record found through an extra field.
    // Anything else out of range, as after columns were removed, starts at 0.
    if (FCurrentCol < -1 || FCurrentCol > last)
        FCurrentCol = 0;
    ds->DisableControls();
    FTextFound = false;
    bool hitColumn = false;
    // Goes to the next cell in reading order. With last = 2 the columns run 0, 1, 2, then 0 of the
    // next record; from -1 the rest of the record is skipped.
    const auto stepOnward = [&] {
        if (FCurrentCol == -1 || FCurrentCol >= last) {
            ds->Next();
            FCurrentCol = 0;
        } else
            ++FCurrentCol;
    };
    try {
        if (FromStart) {
            FCurrentCol = 0;
            ds->First();
        } else
            stepOnward();
        while (!FTextFound && !ds->Eof()) {
            if (FCurrentCol >= 0) {
                TTavrDBColumn* column = grid->Column(FCurrentCol);
                // Hidden columns, selector columns and columns without a field in the dataset are
                // passed over.
                TField* field = column->Visible() && !column->IsSelector ? ds->FindField(column->FieldName()) : nullptr;
                if (field && Contains(CellText(column, field), FText)) {
                    FTextFound = true;
                    hitColumn = true;
                    break;
                }
                // The extra fields have no column to stop on, so they are tested once per record,
                // after its last column.
                if (FCurrentCol == last)
                    for (const QString& name : Suplimentare)
                        if (TField* extra = ds->FindField(name); extra && Contains(extra->AsString(), FText)) {
                            FTextFound = true;
                            FCurrentCol = -1;
                            break;
                        }
            }
            if (!FTextFound)
                stepOnward();
        }
    } catch (...) {
        // DisableControls must be matched by one EnableControls on every way out, or the controls
        // bound to the dataset would stop following it.
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
    if (FTextFound) {
        // A hit in an extra field selects the first column, since the field itself has no cell to
        // show.
        const int col = hitColumn ? FCurrentCol : 0;
        grid->SetFindedColumn(col);
        grid->SetSelectedIndex(col);
    } else
        ShowEnd(ds->Eof());
}

void TFrmFindText::FindCol(bool FromStart)
{
    auto* grid = qobject_cast<TTavrDBCustomGrid*>(FTarget.data());
    if (!grid || !grid->DataSource() || !ReadText())
        return;
    QString text = FText;
    // A percent sign at either end is a wildcard: COD asks for the exact name, COD% for names
    // starting with it, %COD% for names containing it.
    const bool anyStart = text.startsWith(QLatin1Char('%'));
    if (anyStart)
        text.remove(0, 1);
    const bool anyEnd = text.endsWith(QLatin1Char('%'));
    if (anyEnd)
        text.chop(1);
    const auto matches = [&](const QString& fieldName) {
        // Only the field name is folded here and the comparison is case-sensitive; the text relies
        // on the combo having put it in capitals.
        const QString name = fieldName.toUpper();
        if (anyStart && anyEnd)
            return name.contains(text);
        if (anyEnd)
            return name.startsWith(text);
        if (anyStart) {
            const qsizetype at = name.indexOf(text);
            return at >= 0 && at == name.size() - text.size();
        }
        return name == text;
    };
    FTextFound = false;
    // Continues to the right of the selected column, not of FCurrentCol, so a column the user
    // chose in between counts.
    for (int i = FromStart ? 0 : grid->SelectedIndex() + 1; i < grid->Columns().Count(); ++i) {
        if (!matches(grid->Column(i)->FieldName()))
            continue;
        FCurrentCol = i;
        grid->SetFindedColumn(i);
        grid->SetSelectedIndex(i);
        FTextFound = true;
        return;
    }
    ShowEnd(true);
}

void TFrmFindText::FindNode(bool FromStart)
{
    auto* tree = qobject_cast<QTreeWidget*>(FTarget.data());
    if (!tree || !ReadText())
        return;
    // The list is built again for each search, since the tree may have changed; FCurrentCol is an
    // index in it. Only the first column's text is compared.
    const QList<QTreeWidgetItem*> items = TreeItems(tree);
    FTextFound = false;
    for (int i = FromStart ? 0 : FCurrentCol + 1; i < items.size(); ++i) {
        if (!Contains(items[i]->text(0), FText))
            continue;
        FCurrentCol = i;
        tree->scrollToItem(items[i]);
        tree->setCurrentItem(items[i]);
        FTextFound = true;
        return;
    }
    ShowEnd(true);
}

void TFrmFindText::FindString(bool FromStart)
{
    auto* grid = qobject_cast<TCustomGrid*>(FTarget.data());
    if (!grid || !ReadText())
        return;
    FTextFound = false;
    // FCurrentCol is a row here, and a search from the start includes row 0.
    for (int row = FromStart ? 0 : FCurrentCol + 1; row < grid->RowCount(); ++row) {
        if (!Contains(StringCell(grid, row), FText))
            continue;
        FCurrentCol = row;
        grid->SetRow(row);
        FTextFound = true;
        return;
    }
    ShowEnd(true);
}

void TFrmFindText::FindRich(bool FromStart)
{
    auto* rich = qobject_cast<QTextEdit*>(FTarget.data());
    if (!rich || !ReadText())
        return;
    if (FromStart)
        FCurrentPos = 0;
    // Folded letter by letter, so a place found is that place in the text.
    const qsizetype at = rich->toPlainText().indexOf(FText, FCurrentPos, Qt::CaseInsensitive);
    FTextFound = at >= 0;
    if (!FTextFound) {
        ShowEnd(true);
        return;
    }
    // The next search starts after the found text: a hit at 12 of 4 letters continues at 16.
    FCurrentPos = int(at + FText.size());
    QTextCursor cursor = rich->textCursor();
    // The first call puts the anchor at the start of the hit and the second drags the cursor to
    // its end, which selects it.
    cursor.setPosition(int(at));
    cursor.setPosition(FCurrentPos, QTextCursor::KeepAnchor);
    rich->setTextCursor(cursor);
    if (rich->isVisible())
        rich->setFocus();
}

void TFrmFindText::bHomeClick()
{
    // Moves the target to its beginning now and lets the next search include the very first place,
    // which a continued search would step over.
    FDeLaInceput = true;
    FCurrentCol = 0;
    switch (FKind) {
    case tGrid: {
        auto* grid = qobject_cast<TTavrDBCustomGrid*>(FTarget.data());
        TDataSet* ds = grid && grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
        if (ds && ds->Active()) {
            ds->First();
            // Right after First, Eof is true only for an empty dataset, so the end label shows
            // just then.
            ShowEnd(ds->Eof());
            grid->SetSelectedIndex(0);
            // -1 means that no column is marked as found.
            grid->SetFindedColumn(-1);
        }
        break;
    }
    case tColGrid:
        if (auto* grid = qobject_cast<TTavrDBCustomGrid*>(FTarget.data())) {
            ShowEnd(false);
            grid->SetSelectedIndex(0);
            grid->SetFindedColumn(-1);
        }
        break;
    case tTree:
        if (auto* tree = qobject_cast<QTreeWidget*>(FTarget.data()); tree && tree->topLevelItemCount() > 0)
            tree->setCurrentItem(tree->topLevelItem(0));
        break;
    case tString:
        if (auto* grid = qobject_cast<TCustomGrid*>(FTarget.data()); grid && grid->RowCount() > 0)
            grid->SetRow(0);
        break;
    case tRich: FCurrentPos = 0; break;
    case tNone: break;
    }
}
