#pragma once
// Tests that read or write dates and numbers as the program does: the
// program's formats while the test runs, the start-up ones afterwards.
#include "platform/FormatSettings.h"
#include "support/StateGuard.h"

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
