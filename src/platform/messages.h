#pragma once

// The one way the program talks to the user in message boxes. Rules code calls
// the free functions below; the program's main installs the widget service,
// tests install a scripted fake. Without an installed service messages go to
// stderr and every question is answered No, so a rules-only tool never blocks.

#include <QString>

#include <functional>

namespace tmr {

enum class MessageKind { Info, Warning, Error, Question };

enum class MessageIcon { None, Information, Warning, Error, Question };

// One message box: what it says and how it looks.
struct Message
{
    MessageKind kind = MessageKind::Info;
    QString text;
    QString caption;                       // empty: the application's title
    MessageIcon icon = MessageIcon::Information;
    bool taskModal = false;                // blocks every window of the program, not only the active one
    bool deliberate = false;               // a question only Yes or No answers: Escape leaves it open
    bool defaultNo = false;                // Enter answers a question No (not Yes)
};

// The answer to a question with a third button.
enum class Answer { Yes, No, Abort };

// Shows message boxes; one instance is installed for the whole process.
class MessageService
{
public:
    virtual ~MessageService();
    // Shows the message; for a question returns true when the answer is Yes.
    // For the other kinds the result has no meaning.
    virtual bool show(const Message &message) = 0;
    // A question answered Yes, No or Abort. A service without the third
    // button asks it as a Yes/No question.
    virtual Answer askWithAbort(const Message &message);
};

// Installs the service every message goes through and returns the one it
// replaces. nullptr restores the stderr fallback. The caller keeps ownership.
MessageService *setMessageService(MessageService *service);
MessageService *messageService();

void info(const QString &text, const QString &caption = {});
void warning(const QString &text, const QString &caption = {});
void error(const QString &text, const QString &caption = {});
// Yes/No question; true when the answer is Yes.
bool ask(const QString &text, const QString &caption = {}, MessageIcon icon = MessageIcon::Warning);
// A question whose Yes deletes, overwrites or stores what the user may not
// mean to keep (a delete, a reset, a save despite wrong fields): its default
// button is No, so Enter pressed to get on never destroys data. True for Yes.
bool askDestructive(const QString &text, const QString &caption = {}, MessageIcon icon = MessageIcon::Warning);
// The full form (a task-modal box): `question` is asked as such a question.
bool askDestructive(Message question);
// "Czy zapisać zmiany ?" before a window drops or saves what was typed: a
// deliberate question, since No loses the typing. True for Yes.
bool askSaveChanges();
// The rule of every window that edits when it is closed (Escape, the close
// button) with unsaved changes: askSaveChanges(); "Tak" saves through
// `save` and lets the window close only when that saved, "Nie" lets it
// close without saving. Unchanged, it closes without a question. True when
// the window may close.
bool mayCloseAfterSaveQuestion(bool changed, const std::function<bool()> &save);
// A Yes/No/Abort question (kind Question). Without a service: No.
Answer askYesNoAbort(const QString &text, const QString &caption = {},
                     MessageIcon icon = MessageIcon::Question);
// The full form (task-modal boxes, a chosen icon); true for Yes to a question.
bool showMessage(const Message &message);

// The icon a kind of message shows unless told otherwise.
MessageIcon defaultIcon(MessageKind kind);

// Shows the exception being handled through the message service: a tmr::Error
// by its Polish message, any other std::exception by its text. Call it only
// inside a catch block; it never throws.
void reportCurrentException() noexcept;

// Runs one step of several that go on after a failure (the steps of a save,
// the calls of a start-up): a failure is shown as reportCurrentException
// shows it, and the caller goes on.
template <typename Step>
void runShowingFailure(Step &&step) noexcept
{
    try {
        step();
    } catch (...) {
        reportCurrentException();
    }
}

// Text shown for an exception that carries no message of its own.
QString unknownErrorText();

} // namespace tmr
