#pragma once
// A trace file of the test's own: TMPDIR names a fresh folder for the scope, and the lines
// written there can be read back without their time stamps.

#include "ScopedEnv.h"

#include <string>
#include <vector>

namespace testsupport {

class ScopedTrace {
public:
    ScopedTrace();

    // Every line written so far as "method<TAB>step<TAB>text", in order.
    std::vector<std::string> lines() const;

    // The whole file as written.
    std::string bytes() const;

private:
    TempFolder m_folder;
    ScopedEnv m_tmp;
};

} // namespace testsupport
