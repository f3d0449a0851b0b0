/*
 * Builds the button strip and the memo panel of the translation editors and runs what their
 * buttons start. OK and the lookup go through StoredOrSaid, which hands an exception to the
 * application's handler and answers false, so OK closes the form only after Save returned true.
 * The memo panel is made in a fixed order, since the spacer is placed by the source memo and the
 * translation memo fills what is left. ListTranslationFits is the check to make before a list is
 * stored.
 */
#include "framework/transedit/TransEditParts.h"

#include "framework/controls/TavrActiveMemo.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/TavrUiRoutines.h"
#include "framework/core/TextLines.h"
#include "framework/core/uCustomStrings.h"
#include "framework/forms/TavrForms.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/translation/TranslatedTexts.h"
#include "platform/Application.h"
#include "platform/GuardedConnect.h"

#include <QAbstractButton>
#include <QLabel>

namespace {
// The list label's height on one line.
constexpr int LabelHeight = 20;
}

TTavrGlassButton* AddStripButton(QWidget* Parent, int Kind, const char* Name)
{
    auto* button = new TTavrGlassButton(Parent, Kind);
    button->setObjectName(QString::fromLatin1(Name));
    button->SetCaption(QString());
    button->resize(56, 40);
    SetControlAlign(button, alRight);
    return button;
}

bool ListTranslationFits(const QString& Key, const QString& List, const QString& Translation)
{
    if (PickListFits(List, Translation))
        return true;
    const QStringList items = TextToLines(List);
    const QStringList lines = TextToLines(Translation);
    QString said;
    // A wrong count is reported first, because lines can be compared in pairs only when the counts
    // agree: 2 lines for 3 items stop here.
    if (lines.size() != items.size()) {
        said = FormatText(MLCtrl32()->Text(QStringLiteral("mlTraducereaListeiSAreSLiniiIarListaAreSElemente")),
                          {Key, QString::number(lines.size()), QString::number(items.size())});
    } else {
        // As many lines as items: the fault is a stored value, named by its line.
        const qsizetype line = PickListChangedLine(List, Translation);
        const QString& item = items[line];
        // The line index counts from 0, so the translator is shown line + 1. Of the item only the
        // stored value and its separator are quoted: in "1==Da" the separator stands at 1, and
        // left(3) gives "1==".
        said = FormatText(MLCtrl32()->Text(QStringLiteral("mlTraducereaListeiSSchimbaValoareaDinLiniaS")),
                          {Key, QString::number(line + 1), lines[line],
                           item.left(item.indexOf(QLatin1String("==")) + 2)});
    }
    TavrMessageDlg(said, QString(), mtWarning, 0, TMsgDlgButtons{mbOK}, mbOK, 0);
    return false;
}

bool StoredOrSaid(const std::function<bool()>& Store)
{
    try {
        return Store();
    } catch (const std::exception& e) {
        TApplication::HandleException(e);
        return false;
    }
}

void LookedUpOrSaid(const std::function<void()>& Lookup)
{
    // The constant true only satisfies StoredOrSaid's signature; the result is dropped, since a
    // lookup closes nothing.
    StoredOrSaid([&Lookup] {
        Lookup();
        return true;
    });
}

void AddTransEditStrip(TTavrForm* Form, TTransEditStrip& Strip, const std::function<bool()>& Save,
                       const std::function<void()>& Lookup, const std::function<void()>& Generate)
{
    TTransEditStrip& strip = Strip;
    strip.PButtons = new TTavrPaintedPanel(Form);
    strip.PButtons->setObjectName(QStringLiteral("PButtons"));
    strip.PButtons->resize(strip.PButtons->width(), 44);
    SetControlAlign(strip.PButtons, alTop);
    strip.BGenLex = AddStripButton(strip.PButtons, KindFoaie, "BGenLex");
    strip.BGenLex->hide();
    strip.BTrad = AddStripButton(strip.PButtons, KindLupa, "BTrad");
    strip.BTrad->setToolTip(QStringLiteral("Lexicon"));
    strip.BCancel = AddStripButton(strip.PButtons, KindCancel, "BCancel");
    strip.BOk = AddStripButton(strip.PButtons, KindOk, "BOk");
    // Save is captured by copy, because the handler runs long after the reference passed to this
    // function has ended.
    ConnectGuarded(strip.BOk, &QAbstractButton::clicked, Form, [Form, Save] {
        if (StoredOrSaid(Save))
            Form->SetModalResult(mrOk);
    });
    ConnectGuarded(strip.BCancel, &QAbstractButton::clicked, Form, [Form] { Form->SetModalResult(mrCancel); });
    Form->CancelButton = strip.BCancel;
    ConnectGuarded(strip.BTrad, &QAbstractButton::clicked, Form, [Lookup] { LookedUpOrSaid(Lookup); });
    ConnectGuarded(strip.BGenLex, &QAbstractButton::clicked, Form, Generate);
}

void FitPickLabel(QWidget* PName, QLabel* LPick)
{
    // LabelHeight is the floor: text needing 36 pixels at this width gets 36, an empty or short
    // one still gets 20.
    const int needed = std::max(LPick->heightForWidth(PName->width()), LabelHeight);
    // Resizing the label can bring the panel another layout event and so another call; leaving a
    // fitting height alone ends that round.
    if (needed != LPick->height())
        LPick->resize(LPick->width(), needed);
}

TPanel* AddMemoPanel(QWidget* Form, int Height, QLabel*& LPick)
{
    auto* panel = new TPanel(Form);
    panel->setObjectName(QStringLiteral("PName"));
    // Flat: a raised edge is a white line in the dark theme.
    panel->SetBevelOuter(bvNone);
    panel->resize(panel->width(), Height);
    SetControlAlign(panel, alBottom);
    LPick = new QLabel(QStringLiteral("Lista de alegere valori din coloana curenta"), panel);
    LPick->setObjectName(QStringLiteral("LPick"));
    LPick->resize(LPick->width(), LabelHeight);
    SetControlAlign(LPick, alTop);
    // Read whole at any length a translator types: the label wraps at the
    // panel's width and takes the lines it needs, the memos keep the rest.
    LPick->setWordWrap(true);
    // LPick refers to the caller's pointer variable. The handlers outlive this call, so they
    // capture a copy of the pointer.
    QLabel* label = LPick;
    const auto fit = [panel, label] { FitPickLabel(panel, label); };
    OnEvent(panel, QEvent::Resize, fit);
    // Its text changed (translated at the first show or by a right click).
    OnEvent(panel, QEvent::LayoutRequest, fit);
    return panel;
}

void PlaceSourceMemo(TTavrActiveMemo* Memo)
{
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    SetControlAlign(Memo, alLeft);
}

// Call it after PlaceSourceMemo, as the spacer takes its position and height from the memo.
TPanel* AddMemoSpacer(TTavrActiveMemo* Memo)
{
    auto* spacer = new TPanel(Memo->parentWidget());
    spacer->setObjectName(QStringLiteral("PFenta"));
    spacer->SetBevelOuter(bvNone);
    spacer->SetParentColor(true);
    // Left-aligned controls line up by position: after the memo, not before.
    spacer->setGeometry(Memo->x() + Memo->width(), Memo->y(), 10, Memo->height());
    SetControlAlign(spacer, alLeft);
    return spacer;
}

// Filling the remainder, this memo needs no width of its own: resizing the source memo is enough
// to share the panel between them.
void PlaceTranslationMemo(TTavrActiveMemo* MemoT)
{
    MemoT->setObjectName(QStringLiteral("MemoT"));
    SetControlAlign(MemoT, alClient);
}

void FitColumnsToTitles(TTavrDBGrid* Grid)
{
    // A copy, so that measuring in bold leaves the grid's own title font as it was.
    QFont bold = Grid->TitleFont;
    bold.setBold(true);
    const QFontMetrics titles(bold);
    for (int i = 0; i < Grid->Columns().Count(); ++i) {
        TTavrDBColumn* column = Grid->Column(i);
        if (column->IsSelector || !column->Visible())
            continue;
        // The 12 pixels are room around the text: a title 90 wide needs 102, so a column of 80
        // grows to 102 and one of 150 stays.
        const int needed = titles.horizontalAdvance(column->Title()->Caption()) + 12;
        if (column->Width() < needed)
            column->SetWidth(needed);
    }
}

void ResizeTransEditParts(TPanel* PName, TTavrActiveMemo* Memo, TPanel* PFenta, TTavrDBGrid* Grid)
{
    if (!PName || !Memo || !PFenta)
        return;
    // With a panel 610 wide and a spacer of 10, the source memo gets 300 and the other 300 remain
    // for the translation.
    Memo->resize((PName->width() - PFenta->width()) / 2, Memo->height());
    if (Grid) {
        Grid->Groups().ExpandToGridWidth();
        // Spread over a narrow grid, a column may not shrink below its title.
        FitColumnsToTitles(Grid);
    }
}

