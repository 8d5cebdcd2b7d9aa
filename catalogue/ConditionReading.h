#pragma once
// What a condition finds on this machine, and how its check decides on that: the registry, the
// system's installed packages and its files each answer in the same shape.

#include "catalogue/CCondition.h"
#include "catalogue/CompareVersions.h"

#include <string>

struct CONDITION_READING {
    BOOL bOpened = FALSE;   // the registry key opens, the package is installed, the path exists
    BOOL bFound = FALSE;    // there is a value to compare
    std::u16string strText; // its text: the registry value, the installed version, the file's value
    VERSION_RULES rules = VERSION_RULES::Text; // how strText compares with the expected value
    std::u16string strProblem; // why the machine could not be asked at all, a diagnostic; else empty
};

// TRUE for the types that are read: registry, package and file. Any other condition holds untested.
BOOL IsTestedCondition(const CCondition& condition);

// What the condition's type reads on this machine; writes no trace lines.
CONDITION_READING ReadConditionOnMachine(const CCondition& condition);

// The check mode decided on what was read: nothing holds where nothing opened; a comparison
// writes its trace lines.
BOOL JudgeCondition(const CCondition& condition, const CONDITION_READING& reading);

// The readers of the single types.
CONDITION_READING ReadRegistryCondition(const CCondition& condition);
CONDITION_READING ReadPackageCondition(const CCondition& condition);
CONDITION_READING ReadFileCondition(const CCondition& condition);

// The rules the value of a registry or file condition compares by: versions with
// compare="version", else text.
VERSION_RULES RulesOf(const CCondition& condition);
