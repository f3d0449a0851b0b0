// INI files come from other programs and from people's editors. Whatever the
// bytes, reading must not crash, writing back an unchanged file must give the
// same bytes, and rewriting every value must read back to the same settings.
#include "FuzzFiles.h"
#include "platform/MemIniFile.h"

#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <vector>

namespace {

using Settings = std::vector<std::pair<QString, std::vector<std::pair<QString, QString>>>>;

Settings Read(const TMemIniFile& ini)
{
    Settings all;
    for (const QString& section : ini.ReadSections()) {
        std::vector<std::pair<QString, QString>> keys;
        for (const QString& key : ini.ReadSection(section))
            keys.emplace_back(key, ini.ReadString(section, key, QStringLiteral("\x01missing")));
        all.emplace_back(section, keys);
    }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Writes are flushed to disk; a memory file system keeps that cheap.
    const QString path = FuzzFolder("ini") + QStringLiteral("/f.ini");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    WriteOrAbort(path, bytes);

    TMemIniFile ini(path);
    const Settings before = Read(ini);
    ini.UpdateFile();
    if (LoadOrMissing(path) != bytes)
        std::abort();

    for (const auto& [section, keys] : before)
        for (const auto& [key, value] : keys)
            ini.WriteString(section, key, value);
    ini.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Added"), QStringLiteral("ă=1"));
    ini.UpdateFile();

    // What the file must hold now: the settings read first, with the added key.
    Settings expected = before;
    const QString fuzz = QStringLiteral("Fuzz"), added = QStringLiteral("Added"), value = QStringLiteral("ă=1");
    auto section = std::find_if(expected.begin(), expected.end(),
                                [&](const auto& s) { return s.first.compare(fuzz, Qt::CaseInsensitive) == 0; });
    if (section == expected.end()) {
        expected.push_back({fuzz, {{added, value}}});
    } else {
        auto key = std::find_if(section->second.begin(), section->second.end(),
                                [&](const auto& k) { return k.first.compare(added, Qt::CaseInsensitive) == 0; });
        if (key == section->second.end())
            section->second.emplace_back(added, value);
        else
            key->second = value;
    }
    if (Read(TMemIniFile(path)) != expected)
        std::abort();
    return 0;
}
