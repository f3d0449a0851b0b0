#include "framework/look/LookState.h"

#include "framework/look/TavrDesign.h"
#include "framework/look/TavrImageSource.h"

TLookState LookState;

TLookState::TLookState() = default;
TLookState::~TLookState() = default;
TLookState& TLookState::operator=(TLookState&&) noexcept = default;

void TLookState::Reset() { *this = TLookState(); }
