/*
 * Answers F1 in a window with a small menu, from which the user opens the window's help page or
 * writes a problem report that goes out by mail. Each request first stores the help address and
 * the window's description in one shared state. The report takes its description from there, so
 * ShowFormHelpMenu has to run before a report is shown. The rest of the report's context comes
 * from the system record when the report opens.
 */
#include "foundation/ui/shell/help_menu.h"

#include "foundation/data/user_settings.h"
#include "foundation/login/maker_service.h"
#include "foundation/mail/send_mail.h"
#include "foundation/records/records.h"
#include "platform/desktop_services.h"
#include "foundation/ui/modal/menu_runner.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

struct HelpState
{
    QString address;
    QString description;
};

HelpState &helpState()
{
    static HelpState state;
    return state;
}

// A new report window for each report, freed when it closes.
void showProblemReport()
{
    THELPF report;
    report.ShowModal();
}

} // namespace

QString FormHelpAddress()
{
    return helpState().address;
}

QString FormHelpDescription()
{
    return helpState().description;
}

// The shortcut is a child of the window and goes with it. The window should have no second active
// F1 shortcut, because Qt then reports the key as ambiguous and does not emit activated.
void InstallFormHelpKey(QWidget *window)
{
    auto *key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window, [window] { ShowFormHelpMenu(window); });
}

void ShowFormHelpMenu(QWidget *window)
{
    const QString page = window->property(FormHelpFileProperty).toString();
    // Base and page are joined with nothing between them, so one of them has to bring the slash:
    // page "a\b.html" becomes base + "a/b.html".
    const QString base = makerService().helpBase;
    // Without a base a bare page path is no address. Page paths are written
    // with "\" between folders; a web address needs "/".
    helpState().address = page.isEmpty() || base.isEmpty() ? QString() : base + QString(page).replace(u'\\', u'/');
    // Stored even when there is no help page, because the report needs it either way.
    helpState().description = window->objectName() + u' ' + window->windowTitle();

    QMenu menu;
    if (!helpState().address.isEmpty())
        menu.addAction(u"Wyświetl pomocnik"_s)->setData(1);
    // The numbers in the data identify the choice, so the switch below works whether or not the
    // first entry was added.
    menu.addAction(u"Zgłoś problem, uwagę, rozszerzenie."_s)->setData(2);
    const QAction *chosen = showMenuAtCursor(menu);
    // A null result, with nothing chosen, counts as 0 and ends in the default branch.
    switch (chosen ? chosen->data().toInt() : 0) {
    case 1:
        // The scheme is added here, so helpBase has to come without one.
        openUrl(QUrl(u"http://"_s + helpState().address, QUrl::TolerantMode));
        break;
    case 2:
        showProblemReport();
        break;
    default:
        break;
    }
}

THELPF::THELPF(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"THELPF"_s);
    setWindowTitle(u"Zgloszenie problemu"_s);
    QFont tahoma(u"Tahoma"_s);
    tahoma.setPointSize(8);
    setFont(tahoma);

    auto *top = new QLabel(u"Treść problemu, wniosku : "_s, this);
    top->setFixedHeight(35);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(u"Memo"_s);

    auto *bottom = new QWidget(this);
    bottom->setFixedHeight(126);
    auto *lines = new QVBoxLayout;
    for (int i = 0; i < 6; ++i) {
        auto *label = new QLabel(bottom);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Linie.append(label);
        lines->addWidget(label);
    }
    BWyslij = new QPushButton(u"Wyślij"_s, bottom);
    BWyslij->setObjectName(u"BWyslij"_s);
    BWyslij->setFixedSize(75, 115);
    connect(BWyslij, &QPushButton::clicked, this, &THELPF::Wyslij);
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->addLayout(lines, 1);
    bottomLayout->addWidget(BWyslij, 0, Qt::AlignTop | Qt::AlignRight);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(Memo, 1);
    layout->addWidget(bottom);
    resize(397, 390);
}

QStringList THELPF::contextLines() const
{
    QStringList texts;
    for (const QLabel *label : Linie)
        texts.append(label->text());
    return texts;
}

int THELPF::ShowModal()
{
    const QStringList texts = {
        u"Formularz: "_s + FormHelpDescription(),
        u"Firma: "_s + wSYSTEM[SystemSlot::CompanyShortName],
        u"Baza danych: "_s + wSYSTEM[SystemSlot::Server] + u" / "_s + wSYSTEM[SystemSlot::Database],
        u"Użytkownik: "_s + wSYSTEM[SystemSlot::UserFullName] + u" ("_s + wSYSTEM[SystemSlot::Nick] + u')',
        u"Uprawnienia: UPS "_s + wSYSTEM[SystemSlot::Administrator] + u" / UP "_s + wSYSTEM[SystemSlot::AccessLevel],
        u"Program: "_s + wSYSTEM[SystemSlot::ModuleCode],
    };
    // The labels are matched to the texts by position. A seventh label in the constructor needs a
    // seventh text, or the index runs past the list.
    for (int i = 0; i < Linie.size(); ++i)
        Linie[i]->setText(texts[i]);
    BWyslij->setVisible(!makerService().supportMail.isEmpty());
    return showModal(*this);
}

void THELPF::Wyslij()
{
    const QString address = makerService().supportMail;
    if (address.isEmpty())
        return;
    // The context is taken from the labels, so the mail carries what the user saw, after a blank
    // line.
    const QString text = Memo->toPlainText() + u"\n\n"_s + contextLines().join(u'\n');
    QString body = text;
    // The program's own SMTP sends the body as HTML.
    if (mailWayFromSetting(UserSetting(UserMailMethod)) == MailWay::Smtp)
        body = u"<pre>"_s + text.toHtmlEscaped() + u"</pre>"_s;
    const QStringList request{u"to="_s + address, u"subject=Zgłoszenie problemu: "_s + FormHelpDescription(),
                              u"body="_s + body};
    // After a failed send the window stays open with its text, so the user can try again.
    if (SendMail(request))
        accept();
}

} // namespace tmr
