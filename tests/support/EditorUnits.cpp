// The editor's test programs start the framework's units as the program
// does, so that its windows reach the same services behind the layers' hooks
// (the grid's column formats, the search forms, the designer) that a user's
// editor reaches.
#include "app/EditorStartup.h"

#include <gtest/gtest.h>

namespace {
class EditorUnits : public ::testing::Environment {
public:
    void SetUp() override { InitEditorUnits(); }
};

const auto* const Registered = ::testing::AddGlobalTestEnvironment(new EditorUnits);
} // namespace
