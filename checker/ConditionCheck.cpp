/*
 * Checks package and file conditions for mistakes visible in the description alone, and separately
 * says what a condition reads on this machine. checkSystemCondition looks only at the condition's
 * fields and never at the system. noteConditionHere reads the machine once, has that reading
 * judged, and puts the same reading into words, so the note and the verdict cannot rest on
 * different states. The helpers above them only build text.
 */
#include "checker/ConditionCheck.h"

#include "catalogue/ConditionReading.h"
#include "platform/base/TextFormat.h"

namespace checker {

namespace {

std::u16string quoted(const std::u16string& text) {
    return u"\"" + text + u"\"";
}

// What the condition looks at, in words: registry "path" value "name", package "name", file "path".
std::u16string subjectOf(const CCondition& condition) {
    switch (condition.m_nType) {
    case CCondition::TYPE_REGISTRY:
        // The value part is left out when the condition names none, so the note then speaks of the
        // key alone.
        return u"registry " + quoted(condition.m_strPath) +
               (condition.m_strName.empty() ? u"" : u" value " + quoted(condition.m_strName));
    case CCondition::TYPE_PACKAGE:
        return u"package " + quoted(condition.m_strName);
    case CCondition::TYPE_FILE:
        return u"file " + quoted(condition.m_strPath) +
               (condition.m_strName.empty() ? u"" : u" key " + quoted(condition.m_strName));
    }
    // Reached by types without a case above, so the function returns a text for every type.
    return u"a condition Fennick does not test";
}

// What was read, in words.
std::u16string readingOf(const CCondition& condition, const CONDITION_READING& reading) {
    // Must come first: a package that cannot be tested has a problem text but bOpened still unset,
    // and would otherwise be described as "not installed".
    if (!reading.strProblem.empty())
        return reading.strProblem;
    const bool bPackage = condition.m_nType == CCondition::TYPE_PACKAGE;
    // The order runs from outer to inner: a key or file that does not open says nothing about a
    // value within it. For a package both flags are set together, so only this one matters.
    if (!reading.bOpened)
        return bPackage                                     ? u"not installed"
               : condition.m_nType == CCondition::TYPE_FILE ? u"does not exist"
                                                            : u"the key does not open";
    if (!reading.bFound)
        return condition.m_nType == CCondition::TYPE_FILE ? u"exists, without the key" : u"no such value";
    // A package reading carries either the Rpm or the Debian rules, so two texts are enough.
    if (bPackage)
        return u"installed, version " + quoted(reading.strText) +
               (reading.rules == VERSION_RULES::Rpm ? u" (rpm database)" : u" (dpkg status)");
    return u"reads " + quoted(reading.strText);
}

} // namespace

void checkSystemCondition(const CCondition& condition, const Position& where, CheckReport& report) {
    if (condition.m_nType == CCondition::TYPE_PACKAGE && condition.m_strName.empty())
        report.error(where, u"package condition without name: it never holds");
    // One chain, so an empty path gets this error alone and not also the one about a path that is
    // not absolute. "/etc/os-release" and "~/a.ini" pass, "etc/a.ini" does not.
    if (condition.m_nType == CCondition::TYPE_FILE && condition.m_strPath.empty())
        report.error(where, u"file condition without path: it never holds");
    else if (condition.m_nType == CCondition::TYPE_FILE && !condition.m_strPath.starts_with(u"/") &&
             !condition.m_strPath.starts_with(u"~/"))
        report.error(where, u"file path " + quoted(condition.m_strPath) +
                                u" is neither absolute nor under ~/: the condition never holds");
    // Independent of the type, so a condition can get this warning as well as an error from above.
    if (condition.m_nCompare == CCondition::COMPARE_VERSION && condition.m_nCheck != CCondition::CHECK_VALUE)
        report.warning(where, u"compare=\"version\" on a check that compares nothing (only check=\"value\" "
                              u"compares)");
}

BOOL noteConditionHere(const CCondition& condition, int nNumber, const Position& where, CheckReport& report) {
    const std::u16string strWhich = platform::formatString(u"condition %d", nNumber);
    // Left before the machine is read. TRUE lets the caller go on to the next condition.
    if (!IsTestedCondition(condition)) {
        report.note(where, strWhich + u": not tested, so it holds");
        return TRUE;
    }
    const CONDITION_READING reading = ReadConditionOnMachine(condition);
    // Judged from the reading already taken, which the note below also describes.
    const BOOL bHolds = JudgeCondition(condition, reading);
    report.note(where, strWhich + u", " + subjectOf(condition) + u": " + readingOf(condition, reading) +
                           (bHolds ? u"; it holds" : u"; it does not hold"));
    return bHolds;
}

} // namespace checker
