#include "startup/RunMode.h"

namespace {

// The text after the first word and its blank, when the first word is word; nothing otherwise.
bool takeWord(std::u16string& strText, const std::u16string& word) {
    if (strText.compare(0, word.size(), word) != 0 ||
        (strText.size() > word.size() && strText[word.size()] != u' '))
        return false;
    strText.erase(0, strText.size() > word.size() ? word.size() + 1 : word.size());
    return true;
}

} // namespace

RunMode takeRunMode(std::u16string& strCmdLine) {
    RunMode mode = RunMode::Ordinary;
    if (takeWord(strCmdLine, u"--quiet"))
        mode = RunMode::Quiet;
    else if (takeWord(strCmdLine, u"--passive"))
        mode = RunMode::Passive;
    else
        return mode;
    takeWord(strCmdLine, u"--");
    return mode;
}

int abortedRunExitCode(const CFennickApp& app) {
    if (app.m_runMode == RunMode::Ordinary)
        return 1;
    return app.m_bRebootRequested ? 3 : 1;
}
