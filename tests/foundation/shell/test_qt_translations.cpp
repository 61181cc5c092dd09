/*
 * Builds a message box and a line edit's context menu and compares their texts before and after
 * Qt's translation is installed. Qt Test runs the slots in the order they are declared, and the
 * translation stays installed for the rest of the process, so the English case has to stay first.
 */
#include "test_main.h"

#include "foundation/ui/shell/qt_translations.h"

#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

QStringList buttonTexts()
{
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Abort | QMessageBox::Cancel);
    QStringList texts;
    // Buttons are asked for by role, since their order in the box depends on the platform style.
    // The "&" of the keyboard mnemonic is dropped.
    for (const QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Abort, QMessageBox::Cancel})
        texts.append(box.button(b)->text().remove(u'&'));
    return texts;
}

QStringList editMenuTexts()
{
    QLineEdit edit;
    // The caller owns the menu that createStandardContextMenu returns.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        // A menu text may carry its shortcut after a tab: "&Copy\tCtrl+C" becomes "Copy".
        if (!action->isSeparator())
            texts.append(action->text().remove(u'&').section(u'\t', 0, 0));
    }
    return texts;
}

} // namespace

// Qt's own texts at start-up: Polish with Qt's translation installed,
// English (and no failure) where the translation file is missing.
class QtTranslationsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: nothing is installed yet.
    void missingFileKeepsEnglish()
    {
        QTemporaryDir empty;
        QVERIFY(!InstallQtTranslations(empty.path()));
        QCOMPARE(buttonTexts(), (QStringList{u"Yes"_s, u"No"_s, u"Abort"_s, u"Cancel"_s}));
        QVERIFY(editMenuTexts().contains(u"Copy"_s));
    }

    void standardTextsInPolish()
    {
        QVERIFY(InstallQtTranslations());
        QCOMPARE(buttonTexts(), (QStringList{u"Tak"_s, u"Nie"_s, u"Przerwij"_s, u"Anuluj"_s}));
        const QStringList menu = editMenuTexts();
        QVERIFY2(menu.contains(u"Skopiuj"_s) && menu.contains(u"Wklej"_s) && !menu.contains(u"Copy"_s),
                 qPrintable(menu.join(u", "_s)));
        // Installed once: a second call changes nothing.
        QVERIFY(InstallQtTranslations());
    }
};

TMR_TEST_MAIN(QtTranslationsTest)
#include "test_qt_translations.moc"
