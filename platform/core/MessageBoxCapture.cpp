/*
 * Installs itself as the message box handler for its lifetime and records each request under its
 * own mutex. It remembers the previous handler and whether that was the standard dialog, so the
 * destructor can reinstall both.
 */
#include "MessageBoxCapture.h"

namespace platform {

// m_previousStandard is declared before m_previous, so it is read before the swap replaces the
// handler.
MessageBoxCapture::MessageBoxCapture()
    : m_previousStandard(!messageBoxHandlerReplaced()),
      m_previous(setMessageBoxHandler([this](const MessageBoxRequest& r) { return answer(r); })) {}

MessageBoxCapture::~MessageBoxCapture() { setMessageBoxHandler(std::move(m_previous), m_previousStandard); }

void MessageBoxCapture::answerNext(int answer) {
    std::lock_guard lock(m_mutex);
    m_answers.push_back(answer);
}

std::vector<MessageBoxRequest> MessageBoxCapture::shown() const {
    std::lock_guard lock(m_mutex);
    return m_shown;
}

int MessageBoxCapture::answer(const MessageBoxRequest& request) {
    std::lock_guard lock(m_mutex);
    m_shown.push_back(request);
    if (m_answers.empty())
        return defaultMessageBoxAnswer(request);
    const int next = m_answers.front();
    m_answers.pop_front();
    return next;
}

} // namespace platform
