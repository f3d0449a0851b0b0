/*
 * Runs a button's own click between two colour changes while its form plays back a guided entry,
 * and ties each button family to a data link. The four Click overrides hand their base class's
 * click as a callback to ClickInPlayback, which looks up the panel and either wraps the callback
 * or calls it directly. The shared state base owns the link, which is created with the button it
 * serves.
 */
#include "framework/controls/TavrDBButtons.h"

#include "framework/controls/TavrAccelPanel.h"
#include "framework/controls/TavrControlTraits.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/look/Panel.h"
#include "platform/ControlColors.h"

namespace {
// The colour of the panel's data area and the button while the click runs.
constexpr TColor PlaybackClickColor = 13230052;

// The guided-entry panel shown on the button's form while that form plays
// back a recorded entry; null otherwise.
TTavrAccelPanelFrm* PlaybackPanel(QWidget* Button)
{
    auto* form = qobject_cast<TTavrDBEditForm*>(Button->window());
    if (!form || !form->ZQ_PlayMODE)
        return nullptr;
    // Just a direct child of the form counts, and a hidden panel is treated as none, so the click
    // then runs plain.
    auto* panel = form->findChild<TTavrAccelPanelFrm*>(QString(), Qt::FindDirectChildrenOnly);
    return panel && panel->isVisible() ? panel : nullptr;
}
} // namespace

void ClickInPlayback(QWidget* Button, bool EndsGreen, const std::function<void()>& FamilyClick)
{
    TTavrAccelPanelFrm* panel = PlaybackPanel(Button);
    if (!panel) {
        FamilyClick();
        return;
    }
    panel->PData->SetColor(PlaybackClickColor);
    SetControlColor(Button, PlaybackClickColor);
    // The panel moves on also when the click raises.
    struct TAfter {
        // The click may destroy the form with its panel and button; these guarded pointers then
        // turn null and the destructor skips what is gone.
        QPointer<TTavrAccelPanelFrm> Panel;
        QPointer<QWidget> Button;
        bool EndsGreen;
        ~TAfter()
        {
            if (!Panel)
                return;
            Panel->PData->SetColor(TouchHighlightColor);
            // When false, the button keeps the click colour and the focus stays where the click
            // left it; the panel still changes.
            if (EndsGreen && Button) {
                SetControlColor(Button, TouchHighlightColor);
                Panel->BNext->setFocus();
            }
        }
    } after{panel, Button, EndsGreen};
    FamilyClick();
}

TTavrDBButtonState::TTavrDBButtonState(QWidget* Button)
    : FDataLink(std::make_unique<TTavrDBButtonStateDataLink>(Button))
{
}

void TTavrDBButtonState::SetInvertDSState(bool Value)
{
    FInvertDSState = Value;
    FDataLink->SetInverted(Value);
}

TTavrDBNiceButton::TTavrDBNiceButton(QWidget* AOwner) : TTavrNiceButton(AOwner), TTavrDBButtonState(this) {}

TTavrDBTouchButton::TTavrDBTouchButton(QWidget* AOwner) : TTavrTouchButton(AOwner), TTavrDBButtonState(this)
{
    Prefix = QStringLiteral("ZQE_DBButt");
    IsColorButton = true;
}

TTavrDBGlassButton::TTavrDBGlassButton(QWidget* AOwner) : TTavrGlassButton(AOwner), TTavrDBButtonState(this)
{
    IsColorButton = true;
}

TTavrDBButton::TTavrDBButton(QWidget* AOwner) : TTavrButton(AOwner), TTavrDBButtonState(this) {}

// The qualified call runs the base version; a plain Click() would dispatch back to this override
// and recurse without end.
void TTavrDBNiceButton::Click() { ClickInPlayback(this, true, [this] { TTavrNiceButton::Click(); }); }

void TTavrDBTouchButton::Click() { ClickInPlayback(this, true, [this] { TTavrTouchButton::Click(); }); }

void TTavrDBGlassButton::Click() { ClickInPlayback(this, true, [this] { TTavrGlassButton::Click(); }); }

void TTavrDBButton::Click() { ClickInPlayback(this, false, [this] { TTavrButton::Click(); }); }
