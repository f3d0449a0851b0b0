#pragma once
// The fuzz targets linked into the replay program, by name.
#include <cstddef>
#include <cstdint>

struct TFuzzTarget {
    const char* Name;
    int (*Run)(const uint8_t* data, size_t size);
};

extern const TFuzzTarget FuzzTargets[];
extern const int FuzzTargetCount;
