#pragma once
// Tests that read or write dates and numbers as the program does: the
// program's formats while the test runs, the start-up ones afterwards.
#include "platform/FormatSettings.h"
#include "support/StateGuard.h"

#include <QLocale>
#include <clocale>
#include <cstring>
#include <gtest/gtest.h>

class TProgramFormats {
public:
    TProgramFormats() { SetProgramFormats(); }

private:
    TStateGuard FFormats{FormatSettings()};
};

class ProgramFormatsTest : public ::testing::Test {
private:
    TProgramFormats FFormats;
};

// The desktop the users run, LANG=ro_RO.UTF-8: the C library's and Qt's
// locale write a decimal comma. scripts/test.sh runs the tests named
// RomanianDesktop there, and only there; anywhere else they fail here, so a
// run that lost its locale cannot pass for one that has it.
inline ::testing::AssertionResult OnRomanianDesktop()
{
    if (std::strcmp(std::localeconv()->decimal_point, ",") != 0 ||
        QLocale::system().decimalPoint() != QStringLiteral(","))
        return ::testing::AssertionFailure()
               << "not a Romanian desktop: run under LANG=ro_RO.UTF-8 LC_ALL=ro_RO.UTF-8, as scripts/test.sh does";
    return ::testing::AssertionSuccess();
}
