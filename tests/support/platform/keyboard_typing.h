#pragma once

// Typing into a window's edit as a user does at the keyboard.

#include <QLineEdit>
#include <QString>
#include <QTest>

namespace tmr::test {

// Focuses the edit, selects what it holds and types the text over it, key by key.
inline void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace tmr::test
