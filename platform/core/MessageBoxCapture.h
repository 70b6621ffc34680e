#pragma once
// For tests: records every message box shown while it lives and answers
// each one, with the next queued answer or else the box's default button.
// It restores the handler that was installed before it.

#include "MessageBox.h"

#include <deque>
#include <mutex>
#include <vector>

namespace platform {

class MessageBoxCapture {
public:
    MessageBoxCapture();
    ~MessageBoxCapture();
    MessageBoxCapture(const MessageBoxCapture&) = delete;
    MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;

    // Queues the answer for the next box that is shown.
    void answerNext(int answer);

    std::vector<MessageBoxRequest> shown() const;

private:
    int answer(const MessageBoxRequest& request);

    mutable std::mutex m_mutex;
    std::vector<MessageBoxRequest> m_shown;
    std::deque<int> m_answers;
    bool m_previousStandard;
    MessageBoxHandler m_previous;
};

} // namespace platform
