// Each test of the editor's programs keeps the layouts its windows save (a
// search form's column widths, a list's sort) in a folder of its own, so that
// no test reads what another one, or an earlier run, left behind.
#include "framework/core/TavrHolder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {
class PrivateConfigFolder : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        Folder = std::make_unique<QTemporaryDir>();
        ConfigFolderPrefix = Folder->path() + QLatin1Char('/');
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        ConfigFolderPrefix.clear();
        Folder.reset();
    }
    std::unique_ptr<QTemporaryDir> Folder;
};

const bool ConfigFolderListenerAdded = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new PrivateConfigFolder);
    return true;
}();
} // namespace
