#include "framework/search/SearchState.h"

TSearchState SearchState;

void TSearchState::Reset() { *this = TSearchState(); }
