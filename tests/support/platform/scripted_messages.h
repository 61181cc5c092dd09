#pragma once

// Scripted message service for tests: every message box a test expects is
// listed beforehand with its exact text (and the answer to a question).
// A message that was not expected, or differs from the next expectation, fails
// the running test; so does an expectation left unused when the object goes.

#include "platform/messages.h"

#include <QList>
#include <QString>

#include <optional>

namespace tmr::test {

// Installs itself as the message service for its lifetime.
class ScriptedMessages : public tmr::MessageService
{
public:
    ScriptedMessages();
    ~ScriptedMessages() override;
    ScriptedMessages(const ScriptedMessages &) = delete;
    ScriptedMessages &operator=(const ScriptedMessages &) = delete;

    // Expectations, met in the order given. A non-empty caption must match too.
    ScriptedMessages &expectInfo(const QString &text, const QString &caption = {});
    ScriptedMessages &expectWarning(const QString &text, const QString &caption = {});
    ScriptedMessages &expectError(const QString &text, const QString &caption = {});
    // A question whose default button is Yes.
    ScriptedMessages &expectAsk(const QString &text, bool answerYes, const QString &caption = {});
    // A question whose default button is No (askDestructive): Enter answers No.
    ScriptedMessages &expectAskDefaultNo(const QString &text, bool answerYes, const QString &caption = {});
    // A Yes/No/Abort question and its answer.
    ScriptedMessages &expectAskWithAbort(const QString &text, tmr::Answer answer, const QString &caption = {});

    // Expectations not met yet, and every message shown so far.
    qsizetype pending() const { return m_expected.size(); }
    const QList<tmr::Message> &shown() const { return m_shown; }

    bool show(const tmr::Message &message) override;
    tmr::Answer askWithAbort(const tmr::Message &message) override;

    // Installs the service used while no ScriptedMessages object lives: it
    // fails the running test on any message (and answers No).
    static void installStrictDefault();

private:
    struct Expectation
    {
        tmr::MessageKind kind;
        QString text;
        QString caption;
        bool answerYes;
        std::optional<tmr::Answer> answer;   // set for a Yes/No/Abort question
        bool defaultNo = false;              // a question's default button is No
    };
    // The next expectation, checked against the message; nothing when it differs.
    std::optional<Expectation> takeMatching(const tmr::Message &message, bool withAbort);
    ScriptedMessages &expect(tmr::MessageKind kind, const QString &text, const QString &caption, bool answerYes,
                             bool defaultNo = false);

    QList<Expectation> m_expected;
    QList<tmr::Message> m_shown;
    tmr::MessageService *m_previous = nullptr;
};

// Text of a message for failure reports: kind, caption and text.
QString describeMessage(const tmr::Message &message);

// Fails the running test function at once (the function goes on to its
// end); outside of one, says so on stderr.
void failRunningTest(const QString &reason);

} // namespace tmr::test
