#pragma once
// Which scroll bars a memo has, as the memo tells the theme's scroll-bar care
// (UpdateMemoScrollBar).
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// A memo that says which scroll bars it has (its ScrollBars property).
class ITavrScrollStyled {
public:
    virtual ~ITavrScrollStyled() = default;
    virtual TScrollStyle ScrollBars() const = 0;
};
