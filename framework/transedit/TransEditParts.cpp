#include "framework/transedit/TransEditParts.h"

#include "framework/controls/TavrActiveMemo.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/TextLines.h"
#include "framework/core/uCustomStrings.h"
#include "framework/forms/TavrForms.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/translation/TranslatedTexts.h"
#include "platform/Application.h"

#include <QAbstractButton>
#include <QLabel>

namespace {
constexpr int KindOk = 9, KindCancel = 10, KindFoaie = 47, KindLupa = 63;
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
    if (lines.size() != items.size()) {
        said = FormatText(MLCtrl32()->Text(QStringLiteral("mlTraducereaListeiSAreSLiniiIarListaAreSElemente")),
                          {Key, QString::number(lines.size()), QString::number(items.size())});
    } else {
        // As many lines as items: the fault is a stored value, named by its line.
        const qsizetype line = PickListChangedLine(List, Translation);
        const QString& item = items[line];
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
    QObject::connect(strip.BOk, &QAbstractButton::clicked, Form, [Form, Save] {
        if (StoredOrSaid(Save))
            Form->SetModalResult(mrOk);
    });
    QObject::connect(strip.BCancel, &QAbstractButton::clicked, Form, [Form] { Form->SetModalResult(mrCancel); });
    Form->CancelButton = strip.BCancel;
    QObject::connect(strip.BTrad, &QAbstractButton::clicked, Form, Lookup);
    QObject::connect(strip.BGenLex, &QAbstractButton::clicked, Form, Generate);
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
    LPick->resize(LPick->width(), 20);
    SetControlAlign(LPick, alTop);
    return panel;
}

void PlaceSourceMemo(TTavrActiveMemo* Memo)
{
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    SetControlAlign(Memo, alLeft);
}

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

void PlaceTranslationMemo(TTavrActiveMemo* MemoT)
{
    MemoT->setObjectName(QStringLiteral("MemoT"));
    SetControlAlign(MemoT, alClient);
}

void ResizeTransEditParts(TPanel* PName, TTavrActiveMemo* Memo, TPanel* PFenta, TTavrDBGrid* Grid)
{
    if (!PName || !Memo || !PFenta)
        return;
    Memo->resize((PName->width() - PFenta->width()) / 2, Memo->height());
    if (Grid)
        Grid->Groups().ExpandToGridWidth();
}

