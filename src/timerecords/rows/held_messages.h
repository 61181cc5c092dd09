#pragma once

#include "platform/messages.h"

#include <QList>
#include <QString>

namespace tmr::timerecords {

// Messages raised while a posting writes the database, held back and shown
// once its transaction has ended, so no open write lock waits on the user.
class HeldMessages
{
public:
    void add(MessageKind kind, const QString &text, const QString &caption = {});
    void error(const QString &text, const QString &caption = {}) { add(MessageKind::Error, text, caption); }

    bool isEmpty() const { return m_messages.isEmpty(); }
    const QList<Message> &messages() const { return m_messages; }
    // Shows the held messages in the order they were raised and forgets them.
    void show();

private:
    QList<Message> m_messages;
};

} // namespace tmr::timerecords
