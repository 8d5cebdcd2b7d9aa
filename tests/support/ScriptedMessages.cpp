/*
 * Installs a process-wide answerer that records each message and takes answers first in, first
 * out; answers left over at destruction fail the test.
 */
#include "ScriptedMessages.h"

#include <gtest/gtest.h>

namespace testsupport {

ScriptedMessages::ScriptedMessages() {
    // The callback holds this, so the destructor must unregister it before the members go.
    platform::testing::setMessageAnswerer([this](const platform::testing::ShownMessage& message) {
        m_shown.push_back(message);
        if (m_answers.empty()) {
            ADD_FAILURE() << "a message was shown that the test did not script an answer for";
            return 0;
        }
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    });
}

ScriptedMessages::~ScriptedMessages() {
    platform::testing::setMessageAnswerer(nullptr);
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " scripted answer(s) were not used";
}

ScriptedMessages& ScriptedMessages::answer(int result) {
    m_answers.push_back(result);
    return *this;
}

} // namespace testsupport
