#include "scripted_messages.h"

#include <QTest>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace tmr::test {

namespace {

QString kindName(tmr::MessageKind kind)
{
    switch (kind) {
    case tmr::MessageKind::Info: return u"info"_s;
    case tmr::MessageKind::Warning: return u"warning"_s;
    case tmr::MessageKind::Error: return u"error"_s;
    case tmr::MessageKind::Question: return u"question"_s;
    }
    return u"message"_s;
}

// Active while no scripted object is installed: every message is a failure.
class StrictMessages : public tmr::MessageService
{
public:
    bool show(const tmr::Message &message) override
    {
        failRunningTest(u"Unexpected message (no ScriptedMessages active): "_s + describeMessage(message));
        return false;
    }
};

StrictMessages strictMessages;

} // namespace

// Outside of a test function the test binary still ends with the failure
// of the function that follows.
void failRunningTest(const QString &reason)
{
    const QByteArray text = reason.toUtf8();
    if (QTest::runningTest())
        QTest::qFail(text.constData(), __FILE__, __LINE__);
    else
        std::fprintf(stderr, "FAIL (outside a test function): %s\n", text.constData());
}

QString describeMessage(const tmr::Message &message)
{
    QString result = kindName(message.kind);
    if (!message.caption.isEmpty())
        result += u" ["_s + message.caption + u']';
    return result + u" \""_s + message.text + u'"';
}

ScriptedMessages::ScriptedMessages()
    : m_previous(tmr::setMessageService(this))
{
}

ScriptedMessages::~ScriptedMessages()
{
    tmr::setMessageService(m_previous);
    // A test that already failed may have stopped before its messages came.
    if (m_expected.isEmpty() || (QTest::runningTest() && QTest::currentTestFailed()))
        return;
    QString reason = u"Expected message(s) never shown:"_s;
    for (const Expectation &e : std::as_const(m_expected))
        reason += u"\n  "_s + describeMessage(tmr::Message{e.kind, e.text, e.caption, {}, false});
    failRunningTest(reason);
}

ScriptedMessages &ScriptedMessages::expect(tmr::MessageKind kind, const QString &text,
                                           const QString &caption, bool answerYes, bool defaultNo)
{
    m_expected.append(Expectation{kind, text, caption, answerYes, std::nullopt, defaultNo});
    return *this;
}

ScriptedMessages &ScriptedMessages::expectInfo(const QString &text, const QString &caption)
{
    return expect(tmr::MessageKind::Info, text, caption, false);
}

ScriptedMessages &ScriptedMessages::expectWarning(const QString &text, const QString &caption)
{
    return expect(tmr::MessageKind::Warning, text, caption, false);
}

ScriptedMessages &ScriptedMessages::expectError(const QString &text, const QString &caption)
{
    return expect(tmr::MessageKind::Error, text, caption, false);
}

ScriptedMessages &ScriptedMessages::expectAsk(const QString &text, bool answerYes, const QString &caption)
{
    return expect(tmr::MessageKind::Question, text, caption, answerYes);
}

ScriptedMessages &ScriptedMessages::expectAskDefaultNo(const QString &text, bool answerYes,
                                                       const QString &caption)
{
    return expect(tmr::MessageKind::Question, text, caption, answerYes, true);
}

ScriptedMessages &ScriptedMessages::expectAskWithAbort(const QString &text, tmr::Answer answer,
                                                       const QString &caption)
{
    m_expected.append(Expectation{tmr::MessageKind::Question, text, caption, false, answer});
    return *this;
}

std::optional<ScriptedMessages::Expectation> ScriptedMessages::takeMatching(const tmr::Message &message,
                                                                            bool withAbort)
{
    m_shown.append(message);
    if (m_expected.isEmpty()) {
        failRunningTest(u"Unexpected message: "_s + describeMessage(message));
        return std::nullopt;
    }
    const Expectation next = m_expected.takeFirst();
    const bool matches = next.kind == message.kind && next.text == message.text
        && (next.caption.isEmpty() || next.caption == message.caption)
        && next.answer.has_value() == withAbort
        // Which button Enter presses is part of the question.
        && (next.kind != tmr::MessageKind::Question || next.defaultNo == message.defaultNo);
    if (!matches) {
        const auto defaultText = [](tmr::MessageKind kind, bool defaultNo) {
            return kind != tmr::MessageKind::Question ? QString() : defaultNo ? u" (default No)"_s : u" (default Yes)"_s;
        };
        failRunningTest(u"Message differs from the script.\n  expected: "_s
                 + describeMessage(tmr::Message{next.kind, next.text, next.caption, {}, false})
                 + (next.answer ? u" (Yes/No/Abort)"_s : QString()) + defaultText(next.kind, next.defaultNo)
                 + u"\n  shown:    "_s + describeMessage(message) + (withAbort ? u" (Yes/No/Abort)"_s : QString())
                 + defaultText(message.kind, message.defaultNo));
        return std::nullopt;
    }
    return next;
}

bool ScriptedMessages::show(const tmr::Message &message)
{
    const std::optional<Expectation> next = takeMatching(message, false);
    return next && next->answerYes;
}

tmr::Answer ScriptedMessages::askWithAbort(const tmr::Message &message)
{
    const std::optional<Expectation> next = takeMatching(message, true);
    return next ? *next->answer : tmr::Answer::Abort;
}

void ScriptedMessages::installStrictDefault()
{
    tmr::setMessageService(&strictMessages);
}

} // namespace tmr::test
