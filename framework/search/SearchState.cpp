/*
 * Holds the search layer's process-wide state; resetting deletes the find dialog before its
 * pointer is cleared.
 */
#include "framework/search/SearchState.h"

TSearchState SearchState;

void TSearchState::Reset()
{
    delete FindTextForm.data();
    *this = TSearchState();
}
