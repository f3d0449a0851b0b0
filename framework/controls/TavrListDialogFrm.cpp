/*
 * Shows a pick-list modally and hands the chosen row back through Selection and the modal result.
 * The pick-list creates the form, sets Dlg, calls SetGridFont and lays the form out before showing
 * it, since row widths are measured in the grid font. The grid keeps no texts: painting, keys and
 * double clicks go to the form, which asks Dlg for the item of a row. Typed characters gather in
 * SText, Search moves the current row to match, and GridDrawCell paints the typed text over that
 * row. Enter, a double click and the touch keyboard end in GridDblClick, while Escape, Alt+E and
 * the exit button cancel.
 */
#include "framework/controls/TavrListDialogFrm.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrCheckBox.h"
#include "framework/controls/TavrListDlg.h"
#include "framework/controls/TavrWizLine.h"
#include "framework/core/TavrColors.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrPGActions.h"
#include "framework/core/TavrPopupMenu.h"
#include "framework/core/TavrRecorder.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrButtonPictures.h"
#include "framework/look/TavrCornerHook.h"
#include "framework/look/TavrDesign.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrTheme.h"
#include "framework/look/TavrTitle.h"
#include "framework/look/TavrTouchButton.h"
#include "framework/look/Panel.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrWindows.h"
#include "framework/translation/TranslatedTexts.h"
#include "platform/Fonts.h"
#include "platform/FormatSettings.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

namespace {
// Starting colours, kept when ApplyDesign finds no design. FormColor also paints the tester panel
// and its Mark buttons, which ApplyDesign leaves alone.
constexpr TColor FormColor = 12368018;
constexpr TColor GridColor = 13224639;
constexpr TColor GridFixedColor = 12435121;
// Shared by the title bar, the tester panel and the Mark buttons, so that they line up as one
// strip.
constexpr int TitleHeight = 28;
// The tester panel's designed width, widened to what its captions need.
constexpr int TesterWidth = 151;

void FillCell(QPainter& Canvas, const QRect& Rect, TColor Color) { Canvas.fillRect(Rect, ToQColor(ColorToRGB(Color))); }
} // namespace

TTavrListGrid::TTavrListGrid(TTavrListDialogFrm* AForm) : TCustomGrid(AForm), FForm(AForm)
{
    setObjectName(QStringLiteral("Grid"));
    SetFixedCols(0);
    SetFixedRows(0);
    SetColCount(2);
    // Column 0 stays in the grid at no width; the texts are in column 1, whose width the pick-list
    // sets when it lays out the form.
    SetColWidths(0, 0);
    SetDefaultRowHeight(19);
    SetGridOptions(goVertLine | goDrawFocusSelected | goThumbTracking | goRowSelect);
    SetColor(GridColor);
    SetFixedColor(GridFixedColor);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFont(MakeFont(QStringLiteral("Segoe UI"), -11, true));
    SetItemCount(0);
}

// With no items Row() can still be 0 while the list's Count() is 0, so code that uses the current
// row must check it against the list.
void TTavrListGrid::SetItemCount(int Count) { SetRowCount(std::max(Count, 1)); }

// Dlg is null until the pick-list sets it after construction, and GetItem gives null for a row out
// of range; both cases, like the blank row of an empty list, read as an empty text.
QString TTavrListGrid::Cells(int Col, int Row) const
{
    const TTavrListDlgItem* item = Col == 1 && FForm->Dlg ? FForm->Dlg->GetItem(Row) : nullptr;
    return item ? item->Display : QString();
}

void TTavrListGrid::DrawCell(QPainter& canvas, int col, int row, const QRect& rect, TGridDrawState)
{
    if (col == 1)
        FForm->GridDrawCell(canvas, row, rect);
}

// The form sees the key first; what it does not use up, such as Up and Down, goes on to the base
// grid, which moves the row.
void TTavrListGrid::keyPressEvent(QKeyEvent* event)
{
    if (!FForm->GridKeyDown(event))
        TCustomGrid::keyPressEvent(event);
}

// The pointer's position is not looked at: the current row is the one picked.
void TTavrListGrid::mouseDoubleClickEvent(QMouseEvent*) { FForm->GridDblClick(); }

bool TTavrListDialogFrm::SkipCloseOnRightClick() const { return Dlg && Dlg->SkipCloseOnRightClick; }

// The button handlers read Grid when clicked, so the buttons may be made before it. ApplyDesign
// must come last, because it writes to Grid and the title bar.
TTavrListDialogFrm::TTavrListDialogFrm(QWidget* AOwner) : TTavrTitleForm(AOwner)
{
    setObjectName(QStringLiteral("TavrListDialogFrm"));
    // Its caption is the title each caller gives its list (a catalogue
    // item of the caller's): never one text of this form for every list.
    MarkDataText(this);
    SetBorderStyle(bsSizeable);
    SetBorderIcons(false, false, false);
    SetColor(FormColor);
    setFont(MakeFont(QStringLiteral("Segoe UI"), -11, true));
    KeyPreview = true;
    DynamicWidth = true;
    resize(327 + 10, 166 + 10);
    TitleBar()->resize(width(), TitleHeight);

    // The search itself is a hook in ControlsState, tested at each click; while none is set the
    // button does nothing. F4 in the grid clicks this same button.
    BSearch = new TTavrGlassButton(TitleBar(), mkLupa);
    BSearch->setObjectName(QStringLiteral("BSearch"));
    BSearch->SetHint(QStringLiteral("Cautare#<F4>"));
    BSearch->SetCaptionVisible(false);
    BSearch->OnClick = [this](QObject*) {
        if (ControlsState.FindTextExecuteGrid)
            ControlsState.FindTextExecuteGrid(Grid, this, QString());
    };
    BSearchNext = new TTavrGlassButton(TitleBar(), mkFindNext);
    BSearchNext->setObjectName(QStringLiteral("BSearchNext"));
    BSearchNext->SetHint(QStringLiteral("Repeta cautare#<F5>"));
    BSearchNext->SetCaptionVisible(false);
    BSearchNext->OnClick = [this](QObject*) {
        if (ControlsState.FindGridNext)
            ControlsState.FindGridNext(Grid);
    };
    TavrTouchButton1 = new TTavrTouchButton(TitleBar(), mkXRosu);
    TavrTouchButton1->setObjectName(QStringLiteral("TavrTouchButton1"));
    TavrTouchButton1->SetCaption(QStringLiteral("Iesire"));
    TavrTouchButton1->SetCaptionVisible(false);
    TavrTouchButton1->SetModalResult(mrCancel);
    TavrTouchButton1->setProperty("Cancel", true);
    // Escape reaching the form itself (a right click over any framework
    // window sends one) closes the list as Escape in its grid does.
    CancelButton = TavrTouchButton1;

    MakeTesterPanel();

    Grid = new TTavrListGrid(this);
    SetControlAlign(Grid, alClient);
    InstallModernCorners(Grid, -1, false, mcAll, true);
    OnKeyDown = [this](QKeyEvent* Event, int& Key) { FormKeyDown(Event, Key); };
    ApplyDesign();
}

// Lays the controls out from left to right, with left holding the next free position. The panel
// ends up hidden; DoShow decides whether it appears.
void TTavrListDialogFrm::MakeTesterPanel()
{
    PTester = new TPanel(this);
    PTester->setObjectName(QStringLiteral("PTester"));
    PTester->SetBevelOuter(bvNone);
    PTester->SetColor(FormColor);
    int left = 0;
    const auto mark = [&](const char* Name, TTavrButtonKind Kind, const QString& Caption, bool Mark) {
        auto* b = new TTavrGlassButton(PTester, Kind);
        b->setObjectName(QString::fromLatin1(Name));
        b->SetCaption(Caption);
        b->SetHint(Caption);
        b->FaceColor = FormColor;
        // Wide enough for the picture and the whole caption.
        const int w = std::max(56, b->fontMetrics().horizontalAdvance(Caption) + 36);
        b->setGeometry(left, 0, w, TitleHeight);
        // Mark is captured by value because the handler outlives this call.
        b->OnClick = [this, Mark](QObject*) { MarkClick(Mark); };
        left += w;
        return b;
    };
    BMark = mark("BMark", mkYes, QStringLiteral("Mark TESTED"), true);
    BUnmark = mark("BUnmark", mkCancel1, QStringLiteral("Mark Untested"), false);
    BQA = new TTavrCustomCheckBox(PTester);
    BQA->setObjectName(QStringLiteral("BQA"));
    BQA->setText(QStringLiteral("QA?"));
    BQA->setToolTip(QStringLiteral("QA?"));
    const int qa = BQA->fontMetrics().horizontalAdvance(BQA->text()) + 26;
    BQA->setGeometry(left + 2, (TitleHeight - 18) / 2, qa, 18);
    // With the buttons ending at 240 and a check box 50 wide, the panel is 240 + 2 + 50 + 4 = 296
    // wide.
    PTester->resize(std::max(TesterWidth, left + 2 + qa + 4), TitleHeight);
    // The user's click and a change made by the program alike.
    BQA->OnClick = BQA->AfterChange = [this] { PGTester = BQA->Checked(); };
    PTester->hide();
}

// Without the hook, with a kind out of range or with an empty design slot, the constructor's
// colours stay.
void TTavrListDialogFrm::ApplyDesign()
{
    if (!ControlsState.PreferencesModuleKind)
        return;
    const int kind = ControlsState.PreferencesModuleKind();
    // The range test must come before the indexing: a kind may be negative or past the table.
    const TDesignObj* design = kind >= 0 && kind < ModuleKindCount ? DesignObjs[size_t(kind)].get() : nullptr;
    if (!design)
        return;
    SetColor(design->ViewColor);
    const TColor fixed = LightenColor(design->ViewGColor, 40);
    // Cells and fixed part get the same colour. SetGridFont derives the text colour from it, so it
    // has to run after this.
    Grid->SetFixedColor(fixed);
    Grid->SetColor(fixed);
    TitleBar()->SetTitleColor(design->VTitleFontColor);
    TitleBar()->FontColor = design->VTitleFontColor;
    TitleBar()->FontName = design->VTitleFontName;
}

// Works only when the form's parent is a main window; a list opened at a point has no parent, so
// its buttons would do nothing.
void TTavrListDialogFrm::MarkClick(bool Mark)
{
    auto* owner = qobject_cast<TTavrMainWnd*>(parentWidget());
    if (!IsPostgreSQL || !owner || !Dlg)
        return;
    Selection = Grid->Row();
    const TTavrListDlgItem* item = Dlg->GetItem(Selection);
    if (!item)
        return;
    // A list main window knows its actions by their Tag; a Hint that is no
    // number there is a conversion error, reported as any other.
    const bool list = owner->Kind() == mListe;
    // The item's Hint is the key to the action: in a list window "12" finds the action with Tag
    // 12, elsewhere the Hint is taken as the action's name.
    QAction* action = list ? owner->GetActionByTag(StrToInt(item->Hint)) : owner->GetActionByName(item->Hint);
    const int kind = list ? PGListModuleKind : 0;
    if (Mark)
        MarkPGAction(kind, action, PGTester);
    else
        UnmarkPGAction(kind, action, PGTester);
    owner->RezolvaActiuniPG();
}

// The base form places the title bar first; its strip is then shared out from the geometry it was
// given.
void TTavrListDialogFrm::LayoutClient(QRect Client)
{
    TTavrTitleForm::LayoutClient(Client);
    if (!TavrTouchButton1 || !PTester)
        return; // still being built
    // The tester panel stands left of the title bar, in the same strip.
    const QRect bar = TitleBar()->geometry();
    // isHidden tells whether the panel itself was hidden, even while the form is not yet on
    // screen, when isVisible would still be false. With a strip of 464 and a panel of 296, the
    // title bar keeps 168.
    if (!PTester->isHidden()) {
        const int w = PTester->width();
        PTester->setGeometry(bar.left(), bar.top(), w, TitleHeight);
        TitleBar()->setGeometry(bar.left() + w, bar.top(), bar.width() - w, bar.height());
    }
    // The three buttons stand at the right end of the title strip.
    int right = TitleBar()->width();
    // Placed from the right edge inwards: in a bar 337 wide, exit starts at 309, repeat search at
    // 279 and search at 249. Together they take the 88 pixels that DoShow reserves.
    for (QWidget* b : {static_cast<QWidget*>(TavrTouchButton1), static_cast<QWidget*>(BSearchNext),
                       static_cast<QWidget*>(BSearch)}) {
        const int w = b == TavrTouchButton1 ? 28 : 30;
        right -= w;
        b->setGeometry(right, 0, w, TitleBar()->height());
    }
}

// Call again after a change of the grid's colour, since FontColor is computed from it here.
// RowFont starts from this font, so the layout has to follow.
void TTavrListDialogFrm::SetGridFont(const QFont& Font)
{
    Grid->setFont(Font);
    Grid->FontColor = ThemeReadable(clWindowText, Grid->Color(), 4.5);
    Grid->viewport()->update();
}

void TTavrListDialogFrm::DoShow()
{
    TTavrTitleForm::DoShow();
    TitleBar()->AllowGrayed = false;
    Grid->setFocus();
    // The tester buttons only for a PostgreSQL tester, starting in the
    // programmer's view.
    PGTester = false;
    BQA->SetChecked(false);
    PTester->setVisible(IsPostgreSQL && FormsState.PGTesterMode);
    // Room beside the tester panel for the caption and the three buttons.
    if (!PTester->isHidden() && width() < PTester->width() + 88 + 80) {
        // 88 is the width of the three buttons and 80 is left for the caption: a panel of 296
        // needs a form of at least 464. Column 1 is widened too, so that the rows still fill the
        // list.
        resize(PTester->width() + 88 + 80, height());
        Grid->SetColWidths(1, width());
    }
    // Lays the strip out again, now that the panel may have appeared or gone.
    Realign();
    // Deferred to the event loop so that showing the form finishes before the search runs and sets
    // a modal result.
    if (TouchScreenMode)
        QTimer::singleShot(0, this, [this] { TouchSearch(); });
}

// Keys are noted in KeysBuffer while recording; GridDblClick writes them out when a row is picked.
// Alt+E closes the list only with no other modifier held.
void TTavrListDialogFrm::FormKeyDown(QKeyEvent* Event, int& Key)
{
    if (RecorderOn)
        WizKeyText(Event->key(), Event->modifiers(), KeysBuffer);
    if (Event->key() == Qt::Key_E && Event->modifiers() == Qt::AltModifier) {
        SetModalResult(mrCancel);
        Key = 0;
    }
}

bool TTavrListDialogFrm::GridKeyDown(QKeyEvent* Event)
{
    switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: GridDblClick(); return true;
    case Qt::Key_Escape: SetModalResult(mrCancel); return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Moving by hand ends the incremental search, so the row shows its own text again.
        // Returning false lets the base grid do the move.
        SText.clear();
        Grid->viewport()->update();
        return false;
    case Qt::Key_Delete:
        if (Dlg && Dlg->CanDelete)
            if (TTavrListDlgItem* item = Dlg->GetItem(Grid->Row())) {
                // Only a flag is switched: the item stays in the list, drawn as deleted, and a
                // second Delete restores it.
                item->Deleted = !item->Deleted;
                Grid->viewport()->update();
            }
        // Used up even when deleting is not allowed, so the base grid does not get the key.
        return true;
    case Qt::Key_F4: BSearch->Click(); return true;
    case Qt::Key_F5: BSearchNext->Click(); return true;
    default: return GridKeyPress(Event);
    }
}

// Takes typed characters only in a sorted list, as the search relies on the order of the rows. A
// character that is not added to SText still counts as used up.
bool TTavrListDialogFrm::GridKeyPress(QKeyEvent* Event)
{
    const QString text = Event->text();
    if (!Dlg || !Dlg->Sorted || text.isEmpty() || (Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QChar c = text[0];
    if (RecorderOn)
        WizCharText(c, Event->modifiers(), KeysBuffer);
    if (c.unicode() == 8 || Event->key() == Qt::Key_Backspace) {
        SText.chop(1);
    } else if (c.unicode() >= 32 && c.unicode() <= 127) {
        // Only the first letter is raised to a capital: typing "bon" gives "Bon".
        QChar typed = c;
        if (SText.isEmpty() && typed.unicode() >= 'a' && typed.unicode() <= 'z')
            typed = QChar(typed.unicode() - 32);
        SText += typed;
    }
    Search();
    Grid->viewport()->update();
    return true;
}

// FindFrom gives the first row at or after the typed text, ignoring the case of a to z. Among
// "Banca", "Bonuri" and "Casa", "Bo" goes to "Bonuri" and matches; "Bb" goes there too but does
// not match; "Bz" finds "Casa", whose first letter differs, so the current row stays.
void TTavrListDialogFrm::Search()
{
    ExactMatch = false;
    if (!Dlg || SText.isEmpty())
        return;
    const int row = Dlg->FindFrom(SText);
    if (row < 0)
        return;
    const QString display = Dlg->GetItem(row)->Display;
    const auto upper = [](QChar c) { return c.unicode() >= 'a' && c.unicode() <= 'z' ? QChar(c.unicode() - 32) : c; };
    if (!display.isEmpty() && upper(display[0]) == upper(SText[0])) {
        Grid->SetRow(row);
        // This comparison respects case, unlike the one that found the row. The result only
        // chooses the colours of the typed text.
        ExactMatch = display.startsWith(SText);
    }
}

// The range check refuses the blank row of an empty list. With MultiSelect the list stays open for
// further picks.
void TTavrListDialogFrm::GridDblClick()
{
    if (Dlg && Grid->Row() >= 0 && Grid->Row() < Dlg->Count()) {
        Selection = Grid->Row();
        // The recorder line needs the item's text, so it is written before ItemSelected, which may
        // delete the item.
        if (!KeysBuffer.isEmpty() && WizLineAllowed(Grid, false))
            AddWizLine(Grid, KeysBuffer, Dlg->GetItem(Selection)->Display, false);
        KeysBuffer.clear();
        // Read before ItemSelected, which runs the caller's handler, so that a change made there
        // does not affect this pick.
        const bool multi = Dlg->MultiSelect;
        Dlg->ItemSelected(Selection);
        if (!multi)
            SetModalResult(mrOk);
    }
}

// Without the keyboard hook the result is mrCancel, and the list closes with nothing picked.
void TTavrListDialogFrm::TouchSearch()
{
    QString text = QStringLiteral("%SEARCH%");
    const int result =
        ControlsState.AlphaKeysExecute
            ? ControlsState.AlphaKeysExecute(QString(), false, false, Grid, nullptr, text, this, QString(), false)
            : mrCancel;
    if (result == mrOk)
        GridDblClick();
    else
        SetModalResult(mrCancel);
}

// Used for drawing and also by the pick-list to measure the widest row; a style applied elsewhere
// would make texts wider than the column allows for.
QFont TTavrListDialogFrm::RowFont(const TTavrListDlgItem* Item) const
{
    QFont f = Grid->font();
    if (Item->Deleted) {
        f.setBold(false);
    } else if (Dlg && Dlg->UseColors) {
        // FntStyle is a set of bits: 5, for example, is bold (1) with underline (4).
        f.setBold(Item->FntStyle & 1);
        f.setItalic(Item->FntStyle & 2);
        f.setUnderline(Item->FntStyle & 4);
        f.setStrikeOut(Item->FntStyle & 8);
    }
    return f;
}

// The typed search text comes first and replaces the whole current row. Otherwise the background
// is painted, then the picture if there is one, and the text last.
void TTavrListDialogFrm::GridDrawCell(QPainter& Canvas, int Row, const QRect& Rect)
{
    const TTavrListDlgItem* item = Dlg ? Dlg->GetItem(Row) : nullptr;
    const bool current = Row == Grid->Row();
    if (current && !SText.isEmpty()) {
        QFont f = Grid->font();
        f.setBold(true);
        Canvas.setFont(f);
        FillCell(Canvas, Rect, ExactMatch ? clHighlight : clRed);
        Canvas.setPen(ToQColor(ColorToRGB(ExactMatch ? clHighlightText : clWhite)));
        Canvas.drawText(Rect.adjusted(1, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, SText);
        return;
    }
    QRect textArea = Rect;
    QFont f = Grid->font();
    TColor fore = Grid->FontColor;
    if (item && Dlg->UseColors) {
        TColor back = item->BkColor;
        // Odd rows are darkened to make stripes, except white ones, which stay white. The current
        // row is darkened a little more on top, so it stands out in its own colour.
        if (Row % 2 == 1 && ColorToRGB(back) != 0xFFFFFF)
            back = DarkenColor(back, 15);
        if (current)
            back = DarkenColor(back, 5);
        FillCell(Canvas, Rect, back);
        fore = item->FntColor;
        f = RowFont(item);
        if (Dlg->UseGlife)
            if (TGraphicPtr glyph = KindPicture(item->GlifeKind); glyph && !glyph->Empty()) {
                // The first cell of the kind's picture strip.
                const int w = glyph->Width() / std::max(KindPictureCells(item->GlifeKind), 1);
                TColor line = 10263709;
                IdentToColorEx(QStringLiteral("cl1"), line);
                Canvas.setPen(ToQColor(ColorToRGB(line)));
                Canvas.drawLine(Rect.left() + 2 * w - 1, Rect.top(), Rect.left() + 2 * w - 1, Rect.bottom());
                // For a picture 16 wide, it starts 8 pixels in, the dividing line is at 31 and the
                // text area begins at 32. In a row 19 high, a picture 16 high sits 1 pixel down.
                const QRect at(Rect.left() + w / 2, Rect.top() + (Rect.height() - glyph->Height()) / 2, w,
                               glyph->Height());
                DrawGraphicInto(Canvas, at, QPoint(0, 0), glyph.get());
                textArea.setLeft(Rect.left() + 2 * w);
            }
    } else if (current) {
        FillCell(Canvas, Rect, clHighlight);
        fore = clHighlightText;
    } else {
        FillCell(Canvas, Rect, Grid->Color());
    }
    // The blank row of an empty list has its background painted but no text.
    if (!item)
        return;
    QString text = item->Display;
    if (item->Deleted) {
        text = QStringLiteral("Deteled...");
        // Fills only the text area, so the picture of a deleted item stays visible.
        FillCell(Canvas, textArea, clBlack);
        fore = 8421504;
        f = RowFont(item);
    }
    Canvas.setFont(f);
    Canvas.setPen(ToQColor(ColorToRGB(fore)));
    Canvas.drawText(textArea.adjusted(10, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}
