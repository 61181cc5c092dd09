#pragma once

#include "scripted_messages.h"

#include "foundation/ui/modal/file_dialogs.h"

#include <QList>
#include <QString>

#include <optional>

namespace tmr::test {

// Scripted file dialogs: each request takes the next answer (nullopt =
// cancel); a request without an answer fails the test, and so does an answer
// left unused. Installed while the object lives; without one, a file dialog
// goes to the modal runner (answerModal<QFileDialog>, else the test fails).
class ScriptedFileDialogs : public tmr::FileDialogs
{
public:
    ScriptedFileDialogs() { m_previous = tmr::setFileDialogs(this); }
    ~ScriptedFileDialogs() override
    {
        tmr::setFileDialogs(m_previous);
        if (!m_answers.isEmpty())
            failRunningTest(QStringLiteral("a scripted file dialog answer was not used"));
    }

    ScriptedFileDialogs &answer(std::optional<QString> fileName)
    {
        m_answers << fileName;
        return *this;
    }

    QList<tmr::FileDialogRequest> requests;

    std::optional<QString> saveFileName(QWidget *, const tmr::FileDialogRequest &request) override
    {
        return next(request);
    }
    std::optional<QString> openFileName(QWidget *, const tmr::FileDialogRequest &request) override
    {
        return next(request);
    }

private:
    std::optional<QString> next(const tmr::FileDialogRequest &request)
    {
        requests << request;
        if (m_answers.isEmpty()) {
            failRunningTest(QStringLiteral("unexpected file dialog ") + request.title);
            return std::nullopt;
        }
        return m_answers.takeFirst();
    }

    QList<std::optional<QString>> m_answers;
    tmr::FileDialogs *m_previous = nullptr;
};

} // namespace tmr::test
