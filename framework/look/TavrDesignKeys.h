#pragma once
// The style keys of a design file: the fields a custom design stores key by
// key, in the order a custom read takes them, with the default each one reads
// as when its key is missing. Reader, writer and the presets share the table.
#include "framework/look/TavrDesign.h"

#include <QString>
#include <vector>

struct TDesignKey {
    // The key with "%K" standing for the kind word ("DATE" or "LISTE").
    const char* Pattern;
    int TDesignObj::* Number = nullptr; // Integer and colour fields
    QString TDesignObj::* Text = nullptr; // font names
    // The default of a missing key; may use fields read before it.
    int (*Default)(const TDesignObj& obj, TTavrModuleKind kind) = nullptr;
};

const std::vector<TDesignKey>& DesignStyleKeys();
// The style keys' names, in table order, for the kind word "DATE" or "LISTE"
// (the only two a design file has), made once per word.
const std::vector<QString>& DesignKeyNames(const QString& kindWord);
