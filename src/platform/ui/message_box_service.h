#pragma once

// The message service of the running program: QMessageBox with Polish buttons.

#include "platform/messages.h"

class QMessageBox;
class QString;
class QWidget;

namespace tmr {

// Shows each message as a modal QMessageBox ("OK", or "Tak"/"Nie").
class MessageBoxService : public MessageService
{
public:
    bool show(const Message &message) override;
    // "Tak" (default), "Nie" and "Przerwij" (also Escape).
    Answer askWithAbort(const Message &message) override;

    // The box for a message, not yet shown; the caller owns it. A question
    // has "Tak" (default) and "Nie" (also Escape), anything else "OK".
    static QMessageBox *createBox(const Message &message, QWidget *parent = nullptr);
    // The title of a box whose message has no caption (the program's name;
    // the application's display name when none is set). Window titles do not
    // carry the program's name: only the main window's names it.
    static void setDefaultCaption(const QString &caption);
};

} // namespace tmr
