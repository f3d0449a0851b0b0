/*
 * Holds the look layer's one state object; Reset moves a fresh one over it, destroying what the
 * old one owned, which needs the owned classes complete here.
 */
#include "framework/look/LookState.h"

#include "framework/look/TavrButtonFaces.h"
#include "framework/look/TavrDesign.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/TavrNiceButton.h"
#include "platform/Theming.h"

#include <QSvgRenderer>

TLookState LookState;

TLookState::TLookState() = default;
TLookState::~TLookState() = default;
TLookState& TLookState::operator=(TLookState&&) noexcept = default;

void TLookState::Reset() { *this = TLookState(); }
