#include "framework/controls/TavrDBButtons.h"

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
