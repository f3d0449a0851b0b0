/*
 * Replaces the process-wide C++ locale, which streams constructed later take over.
 */
#pragma once
#include <locale>

inline void Global() { std::locale::global(std::locale("")); }
