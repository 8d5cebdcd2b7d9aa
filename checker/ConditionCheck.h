#pragma once
// The checks of the conditions that read the Linux system (package, file) and of compare, and
// what a condition reads on this machine.

#include "catalogue/CCondition.h"
#include "checker/CheckReport.h"

#include <string>

namespace checker {

// Reports a package condition without a name, a file condition without an absolute path, and a
// compare="version" on a check that compares nothing.
void checkSystemCondition(const CCondition& condition, const Position& where, CheckReport& report);

// A note of what the condition reads on this machine (the registry value, the installed version,
// the file's value) and whether it holds, decided as Fennick decides it (a comparison writes its
// trace lines); returns whether it holds.
BOOL noteConditionHere(const CCondition& condition, int nNumber, const Position& where, CheckReport& report);

} // namespace checker
