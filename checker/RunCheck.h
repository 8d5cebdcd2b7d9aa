#pragma once
// One run of the checker: the catalogue, then each description and its files on the site.

#include "checker/CheckOptions.h"

#include <ostream>

namespace checker {

// The exit statuses of fennick-check.
constexpr int CHECK_CLEAN = 0;
constexpr int CHECK_PROBLEMS = 1;
constexpr int CHECK_CANNOT_RUN = 2;

// Checks as the options say, findings and the summary to out, why it cannot run to err; returns
// the exit status.
int runCheck(const CheckOptions& options, std::ostream& out, std::ostream& err);

} // namespace checker
