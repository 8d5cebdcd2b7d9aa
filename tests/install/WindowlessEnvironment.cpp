// Opens the window framework windowless, as a quiet run opens it, before the first test of the
// program: the main window's tests linked with it run the installation sequence on windows without
// widgets, and at the end no Qt GUI application was ever started.
#include "platform/ui/AfxWin.h"
#include "platform/ui/UiTesting.h"

#include <gtest/gtest.h>

namespace {

class WindowlessEnvironment : public testing::Environment {
public:
    void SetUp() override {
        std::u16string reason;
        ASSERT_TRUE(AfxOpenDisplay(TRUE, reason));
    }
    void TearDown() override { EXPECT_FALSE(platform::testing::windowSystemStarted()); }
};

const testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new WindowlessEnvironment);

} // namespace
