// Part of every test program: test programs live beside their sources in the build tree, not in
// its bin folder, so they name the build's module folder before any test runs.
#include "platform/kernel/ProgramModule.h"

namespace {

const bool g_named = [] {
    platform::testing::setProgramModuleFolder(FENNICK_BUILD_MODULE_FOLDER);
    return true;
}();

} // namespace
