#pragma once

// The program's application object.

#include <QApplication>

namespace tmr {

// QApplication whose event dispatch is the one exception boundary of the
// program: an exception thrown by any slot or event handler is shown through
// the message service and the program goes on with the next event.
class Application : public QApplication
{
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace tmr
