#pragma once

// Message service for tests that look at the messages afterwards instead of
// scripting them: every message is kept in order and every question gets
// the same answer.

#include "platform/messages.h"

#include <QList>

namespace tmr::test {

// Installs itself as the message service for its lifetime.
class RecordingMessages : public tmr::MessageService
{
public:
    explicit RecordingMessages(bool answer = false)
        : m_answer(answer), m_previous(tmr::setMessageService(this)) {}
    ~RecordingMessages() override { tmr::setMessageService(m_previous); }
    RecordingMessages(const RecordingMessages &) = delete;
    RecordingMessages &operator=(const RecordingMessages &) = delete;

    bool show(const tmr::Message &message) override
    {
        shown.append(message);
        return m_answer;
    }

    QList<tmr::Message> shown;

private:
    bool m_answer;
    tmr::MessageService *m_previous;
};

} // namespace tmr::test
