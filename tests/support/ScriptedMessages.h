#pragma once
// Scripted answers for task dialogs and message boxes: while an object lives, no message window
// appears; each message takes the next scripted answer and is recorded with what it was asked to show.

#include "platform/ui/UiTesting.h"

#include <deque>
#include <vector>

namespace testsupport {

class ScriptedMessages {
public:
    ScriptedMessages();
    ~ScriptedMessages();
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    // The next message returns result (a button identifier; 0 makes a task dialog fail).
    ScriptedMessages& answer(int result);

    // Every message asked for so far, in order.
    const std::vector<platform::testing::ShownMessage>& shown() const { return m_shown; }

private:
    std::deque<int> m_answers;
    std::vector<platform::testing::ShownMessage> m_shown;
};

} // namespace testsupport
