/*
 * Builds the dialog for one text and connects its three buttons. Whoever opens it fills the memos
 * and sets OnStore. The lexicon button only replaces what MemoT shows; the text leaves the dialog
 * on OK, which hands it to OnStore and sets the modal result only when that succeeds.
 */
#include "framework/transedit/TavrTradDlg.h"

#include "framework/controls/TavrActiveMemo.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/transedit/TransEditParts.h"
#include "framework/translation/TavrLexicon.h"
#include "framework/translation/TranslatedTexts.h"
#include "platform/GuardedConnect.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QAbstractButton>

TFrmTavrTrad::TFrmTavrTrad(QWidget* AOwner) : TTavrDBEditForm(AOwner)
{
    setObjectName(QStringLiteral("FrmTavrTrad"));
    resize(620, 260);
    SetCaption(QStringLiteral("Object translation"));

    PName = new TTavrPaintedPanel(this);
    PName->setObjectName(QStringLiteral("PName"));
    PName->resize(PName->width(), 44);
    SetControlAlign(PName, alTop);
    QFont bold = PName->font();
    bold.setBold(true);
    PName->setFont(bold);
    PName->SetAlignment(taLeftJustify);
    // Its caption names the text being translated (key and kind): built from
    // data, never a text of its own to translate.
    MarkDataText(PName);
    BTrad = AddStripButton(PName, KindLupa, "BTrad");
    BTrad->setToolTip(QStringLiteral("Lexicon"));
    BCancel = AddStripButton(PName, KindCancel, "BCancel");
    BOk = AddStripButton(PName, KindOk, "BOk");
    ConnectGuarded(BOk, &QAbstractButton::clicked, this, [this] { BOkClick(); });
    ConnectGuarded(BCancel, &QAbstractButton::clicked, this, [this] { SetModalResult(mrCancel); });
    CancelButton = BCancel;
    ConnectGuarded(BTrad, &QAbstractButton::clicked, this, [this] { LookedUpOrSaid([this] { BTradClick(); }); });

    Memo = new TTavrActiveMemo(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->resize(300, Memo->height());
    // Memo keeps its own width at the left edge, and MemoT, aligned as client, takes whatever
    // width remains.
    SetControlAlign(Memo, alLeft);
    MemoT = new TTavrActiveMemo(this);
    MemoT->setObjectName(QStringLiteral("MemoT"));
    SetControlAlign(MemoT, alClient);
}

void TFrmTavrTrad::BTradClick()
{
    LoadLexiconFor([this](TMemTable& lexicon) {
        // The lookup goes by LexiconKey of the source text, not by the raw text. With an empty key
        // or no entry MemoT is left alone, so a translation already typed stays.
        const QString key = LexiconKey(Memo->Text());
        if (!key.isEmpty() && lexicon.FindKey({key}))
            MemoT->SetText(lexicon.FieldByName(QStringLiteral("Text"))->AsString());
    });
}

void TFrmTavrTrad::BOkClick()
{
    // Without OnStore the test ends at its first half and the dialog closes with mrOk. Otherwise a
    // false answer sets no modal result.
    if (!OnStore || StoredOrSaid([this] { return OnStore(MemoT->Text()); }))
        SetModalResult(mrOk);
}

void TFrmTavrTrad::DoShow()
{
    TTavrDBEditForm::DoShow();
    MemoT->setFocus();
}
