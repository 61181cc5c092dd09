/*
 * Queues messages with the default icon of their kind and later shows them one by one.
 */
#include "timerecords/rows/held_messages.h"

namespace tmr::timerecords {

void HeldMessages::add(MessageKind kind, const QString &text, const QString &caption)
{
    Message message;
    message.kind = kind;
    message.text = text;
    message.caption = caption;
    message.icon = defaultIcon(kind);
    m_messages.append(message);
}

void HeldMessages::show()
{
    // Emptying the list first keeps a message added during the loop for the next call.
    const QList<Message> messages = std::exchange(m_messages, {});
    for (const Message &message : messages)
        showMessage(message);
}

} // namespace tmr::timerecords
