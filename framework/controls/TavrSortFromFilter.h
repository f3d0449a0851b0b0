#pragma once
// A list grid that orders its rows by the column of its filter row's current
// cell. The on-screen keyboard's "sort from filter" finds the grid by this
// type; the grid lives in a layer above the keyboard.
class ITavrSortFromFilter {
public:
    virtual void MakeSortColumnFromFilter() = 0;

protected:
    ~ITavrSortFromFilter() = default;
};
