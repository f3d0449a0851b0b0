#pragma once
// Tests that read or write dates and numbers as the program does: the
// program's formats while the test runs, the previous ones afterwards.
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

class ProgramFormatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSaved = FormatSettings();
        SetProgramFormats();
    }
    void TearDown() override { FormatSettings() = FSaved; }

private:
    TFormatSettings FSaved;
};
