#include "admin/ui/queries/saved_queries_window.h"

#include "admin/queries/saved_queries.h"
#include "admin/ui/queries/foreign_update_window.h"
#include "db/user_statement.h"
#include "foundation/data/data_module.h"
#include "foundation/data/query_errors.h"
#include "foundation/data/rights.h"
#include "foundation/grid/grid_print.h"
#include "foundation/login/maker_service.h"
#include "foundation/print/print_table.h"
#include "foundation/records/records.h"
#include "foundation/text/polish_letters.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/modal/file_dialogs.h"
#include "foundation/ui/widgets/form_widgets.h"
#include "foundation/ui/grid/grid_export_view.h"
#include "db/db_error.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/kept_window.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

constexpr int AuthorRole = Qt::UserRole + 1;

QString currentNick()
{
    return wSYSTEM[SystemSlot::Nick];
}

} // namespace

TSYSF14::TSYSF14(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TSYSF14"_s);
    setWindowTitle(u"Zapytania SQL"_s);
    resize(776, 442);

    CBRaport = new QComboBox(this);
    CBRaport->setObjectName(u"CBRaport"_s);
    CBRaport->setEditable(true);
    CBRaport->setCompleter(nullptr);
    CBRaport->setInsertPolicy(QComboBox::NoInsert);
    CBRaport->setMinimumWidth(300);
    LAutor = new QLabel(this);
    LAutor->setObjectName(u"LAutor"_s);
    // None is the default button: Enter in the name or a parameter would
    // otherwise press "Nowy" and put the template over the typed statement.
    BNowy = NamedButton(this, u"BNowy"_s, u"Nowy"_s);
    BZapisz = NamedButton(this, u"BZapisz"_s, u"Zapisz"_s);
    BKasuj = NamedButton(this, u"BKasuj"_s, u"Kasuj"_s);
    BKasuj->setStyleSheet(u"background-color: red;"_s);
    BWczytaj = NamedButton(this, u"BWczytaj"_s, u"Wczytaj"_s);
    BWczytaj->setStyleSheet(u"background-color: lime;"_s);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(u"Memo"_s);
    Memo->setFixedWidth(464);
    Memo->installEventFilter(this);
    // Tab moves on, as in every other field; a statement needs no tabs.
    Memo->setTabChangesFocus(true);
    BWykonaj = NamedButton(this, u"BWykonaj"_s, u"Wykonaj"_s);
    BWykonaj->setStyleSheet(u"background-color: yellow;"_s);
    BDrukuj = NamedButton(this, u"BDrukuj"_s, u"Drukuj"_s);
    BExport = NamedButton(this, u"BExport"_s, u"Export"_s);
    auto *parameters = new QGridLayout;
    for (int i = 0; i < admin::SavedQueryParameterCount; ++i) {
        auto *label = new QLabel(this);
        auto *entry = new QLineEdit(this);
        entry->setObjectName(u"EParametr"_s + QString::number(i + 1));
        label->setVisible(false);
        entry->setVisible(false);
        LParametr.append(label);
        EParametr.append(entry);
        parameters->addWidget(label, i, 0);
        parameters->addWidget(entry, i, 1);
    }
    Wynik = new QStandardItemModel(this);
    Grid = new QTableView(this);
    Grid->setObjectName(u"Grid"_s);
    Grid->setModel(Wynik);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid->setSortingEnabled(true);
    Grid->horizontalHeader()->setSortIndicatorShown(true);
    Grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);

    connect(BNowy, &QPushButton::clicked, this, &TSYSF14::Nowy);
    connect(BZapisz, &QPushButton::clicked, this, &TSYSF14::Zapisz);
    connect(BKasuj, &QPushButton::clicked, this, &TSYSF14::Kasuj);
    connect(BWczytaj, &QPushButton::clicked, this, &TSYSF14::Wczytaj);
    connect(BWykonaj, &QPushButton::clicked, this, &TSYSF14::Wykonaj);
    connect(BDrukuj, &QPushButton::clicked, this, &TSYSF14::Drukuj);
    connect(BExport, &QPushButton::clicked, this, &TSYSF14::Export);
    connect(CBRaport, &QComboBox::activated, this, &TSYSF14::chooseItem);
    connect(CBRaport->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) { m_shownName = text; });
    connect(Grid->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this] { narrowColumns(); });

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(u"Raport :"_s, this));
    top->addWidget(CBRaport, 1);
    top->addWidget(LAutor);
    for (QPushButton *b : {BNowy, BZapisz, BKasuj, BWczytaj})
        top->addWidget(b);
    auto *actions = new QVBoxLayout;
    for (QPushButton *b : {BWykonaj, BDrukuj, BExport})
        actions->addWidget(b);
    actions->addStretch();
    auto *middle = new QHBoxLayout;
    middle->addWidget(Memo);
    middle->addLayout(actions);
    middle->addLayout(parameters, 1);
    auto *panel = new QWidget(this);
    panel->setFixedHeight(105);
    panel->setLayout(middle);
    middle->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(panel);
    layout->addWidget(Grid, 1);
}

int TSYSF14::ShowModal()
{
    FormShow();
    return showModal(*this);
}

void TSYSF14::FormShow()
{
    setWindowTitle(ServiceCaption(u"Zapytania SQL"_s, objectName()));
    loadList(0);
    // Every opening starts on "Raport :", not on the button last pressed.
    CBRaport->setFocus();
}

void TSYSF14::hideEvent(QHideEvent *event)
{
    Wynik->clear();
    QDialog::hideEvent(event);
}

bool TSYSF14::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Memo && event->type() == QEvent::FocusOut)
        OdswiezParametry();
    return QDialog::eventFilter(watched, event);
}

int TSYSF14::selectedId() const
{
    const int index = CBRaport->currentIndex();
    // A typed name that differs from the item's leaves no item selected.
    if (index < 0 || CBRaport->itemText(index) != CBRaport->currentText())
        return 0;
    return CBRaport->itemData(index).toInt();
}

void TSYSF14::loadList(int id)
{
    CBRaport->clear();
    int found = -1;
    try {
        const QList<admin::SavedQuery> list = admin::SavedQueries(dataModule().POLACZENIE());
        for (const admin::SavedQuery &query : list) {
            if (query.id == id && id != 0)
                found = CBRaport->count();
            CBRaport->addItem(query.name, query.id);
            CBRaport->setItemData(CBRaport->count() - 1, query.author, AuthorRole);
        }
    } catch (...) {
        reportCurrentException();
    }
    if (found >= 0) {
        CBRaport->setCurrentIndex(found);
        setLoadedAuthor(authorAt(found), true);
    } else {
        CBRaport->setCurrentIndex(-1);
        CBRaport->setEditText(QString());
        Memo->setPlainText(admin::SavedQueryTemplate());
        setLoadedAuthor({}, false);
    }
    m_savedText = Memo->toPlainText();
    rememberShown();
    OdswiezParametry();
}

void TSYSF14::rememberShown()
{
    m_shownIndex = CBRaport->currentIndex();
    m_shownName = CBRaport->currentText();
}

void TSYSF14::showShownName()
{
    const QSignalBlocker block(CBRaport);
    CBRaport->setCurrentIndex(m_shownIndex);
    CBRaport->setEditText(m_shownName);
}

void TSYSF14::chooseItem(int index)
{
    if (index < 0)
        return;
    if (Memo->toPlainText() != m_savedText) {
        // Another statement chosen (Up, Down, the list) over an edited one:
        // the edit is saved under its own name or dropped only when the user
        // says so; a refused save keeps it.
        const int chosen = CBRaport->itemData(index).toInt();
        showShownName();
        if (askSaveChanges()) {
            Zapisz();
            if (Memo->toPlainText() != m_savedText)
                return;
        }
        index = CBRaport->findData(chosen);
        if (index < 0)
            return;
        const QSignalBlocker block(CBRaport);
        CBRaport->setCurrentIndex(index);
    }
    try {
        Memo->setPlainText(admin::SavedQueryText(dataModule().POLACZENIE(), CBRaport->itemData(index).toInt()));
        m_savedText = Memo->toPlainText();
        setLoadedAuthor(authorAt(index), true);
    } catch (...) {
        reportCurrentException();
    }
    rememberShown();
    OdswiezParametry();
}

QString TSYSF14::authorAt(int index) const
{
    return CBRaport->itemData(index, AuthorRole).toString();
}

void TSYSF14::setLoadedAuthor(const QString &author, bool fromSaved)
{
    m_fromSaved = fromSaved;
    m_loadedAuthor = author;
    LAutor->setText(!fromSaved ? QString()
                    : author.isEmpty() ? u"Zapisał : (nieznany)"_s
                                       : u"Zapisał : "_s + author);
}

void TSYSF14::OdswiezParametry()
{
    const QStringList names = admin::QueryParameters(Memo->toPlainText(), db::engineOf(dataModule().POLACZENIE()));
    for (int i = 0; i < admin::SavedQueryParameterCount; ++i) {
        const bool used = i < names.size();
        LParametr[i]->setVisible(used);
        EParametr[i]->setVisible(used);
        LParametr[i]->setText(used ? names[i] : QString());
        EParametr[i]->clear();
    }
}

void TSYSF14::Nowy()
{
    CBRaport->setCurrentIndex(-1);
    CBRaport->setEditText(u"Nowy"_s);
    Memo->setPlainText(admin::SavedQueryTemplate());
    m_savedText = Memo->toPlainText();
    setLoadedAuthor({}, false);
    rememberShown();
}

namespace {

QString savedBy(const QString &author)
{
    return author.isEmpty() ? u"inny użytkownik"_s : u"użytkownik "_s + author;
}

} // namespace

void TSYSF14::done(int result)
{
    // A save that went through leaves the memo as stored; a refused one
    // keeps the window open on the statement.
    const auto save = [this] {
        Zapisz();
        return Memo->toPlainText() == m_savedText;
    };
    if (!mayCloseAfterSaveQuestion(Memo->toPlainText() != m_savedText, save))
        return;
    QDialog::done(result);
}

void TSYSF14::Zapisz()
{
    const int selected = selectedId();
    const QString text = Memo->toPlainText();
    // A statement without a name could never be chosen again.
    if (CBRaport->currentText().trimmed().isEmpty()) {
        warning(admin::QueryNameMissingText());
        CBRaport->setFocus();
        return;
    }
    // Nothing is stored that would not read back whole.
    if (const QString tooLong = admin::SavedTextTooLongText(text); !tooLong.isEmpty()) {
        warning(tooLong);
        return;
    }
    if (text.contains(QChar(0))) {
        warning(db::NulCharacterText());
        return;
    }
    if (selected != 0) {
        const QString author = authorAt(CBRaport->currentIndex());
        if (!admin::MayOverwriteQuery(author, currentNick(), IsAdministrator())) {
            warning(u"Zapytanie „"_s + CBRaport->currentText() + u"” zapisał "_s + savedBy(author)
                    + u": zmienić je może tylko on lub administrator.\rZapisz swoją wersję pod inną nazwą."_s);
            return;
        }
        if (!admin::IsOwnQuery(author, currentNick())
            && !askDestructive(u"Zapytanie „"_s + CBRaport->currentText() + u"” zapisał "_s + savedBy(author)
                               + u". Po zapisaniu stanie się Twoim zapytaniem i będzie wykonywane bez pytania, "
                                 "z Twoimi uprawnieniami.\rCzy zapisać ?"_s))
            return;
    }
    try {
        const int id =
            admin::SaveQuery(dataModule().POLACZENIE(), selected, CBRaport->currentText(), text, currentNick());
        loadList(id);
    } catch (...) {
        ReportWriteError(WriteAction::Save, u"zapytania"_s);
    }
}

void TSYSF14::Kasuj()
{
    const int id = selectedId();
    if (id == 0)
        return;
    const QString author = authorAt(CBRaport->currentIndex());
    if (!admin::MayOverwriteQuery(author, currentNick(), IsAdministrator())) {
        warning(u"Zapytanie „"_s + CBRaport->currentText() + u"” zapisał "_s + savedBy(author)
                + u": skasować je może tylko on lub administrator."_s);
        return;
    }
    if (!askDestructive(u"Czy skasować zapytanie ?"_s))
        return;
    admin::DeleteQuery(dataModule().POLACZENIE(), id);
    loadList(0);
}

void TSYSF14::Wczytaj()
{
    const std::optional<QString> path =
        askOpenFileName(this, {u"Wczytanie pliku raportu"_s, QString(), u"SQL (*.sql)"_s, u"sql"_s});
    if (!path)
        return;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QString text = decodeUtf8OrWindows1250(file.readAll());
    text.replace(u"\r\n"_s, u"\n"_s);
    Nowy();
    CBRaport->setEditText(admin::SavedQueryNameFromPath(*path));
    Memo->setPlainText(text);
    Zapisz();
    OdswiezParametry();
}

void TSYSF14::Wykonaj()
{
    const QString text = Memo->toPlainText();
    QStringList entries;
    for (const QLineEdit *entry : std::as_const(EParametr))
        entries.append(entry->text());
    const TDANE &data = dataModule();
    const admin::BoundStatement statement = admin::BindQueryParameters(text, entries, db::engineOf(data.POLACZENIE()));
    // A statement somebody else saved runs with no more rights than he had,
    // even for an administrator: it may hide what its name does not say.
    const bool foreign = m_fromSaved && !admin::IsOwnQuery(m_loadedAuthor, currentNick());
    try {
        if (admin::IsReadingStatement(text)) {
            const admin::QueryResult result = admin::RunReadingStatement(data.POLACZENIE(), data.settings(), statement,
                                                                         !IsAdministrator() || foreign);
            Wynik->clear();
            Grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
            Wynik->setHorizontalHeaderLabels(result.columns);
            for (const QList<QVariant> &row : result.rows) {
                QList<QStandardItem *> items;
                for (const QVariant &value : row) {
                    auto *item = new QStandardItem;
                    item->setData(value, Qt::DisplayRole);
                    items.append(item);
                }
                Wynik->appendRow(items);
            }
            Grid->resizeColumnsToContents();
            narrowColumns();
            return;
        }
        if (!IsAdministrator()) {
            info(u"Wykryto zapytanie typu aktualizacji.\rBrak uprawnień do jego wykonania."_s);
            return;
        }
        if (foreign && !AskRunForeignUpdate(m_loadedAuthor, text, this))
            return;
        info(u"Wykryto zapytanie typu aktualizacji.\rJeśli nie wystapi błąd zapytanie zostało zrealizowane poprawnie."_s);
        admin::RunUpdateStatement(data.POLACZENIE(), statement);
    } catch (const db::DbError &e) {
        // The user wrote the statement: a column the engine did not find is named.
        if (const std::optional<QString> column = db::MissingColumnName(e.engineMessage()))
            error(u"W bazie danych nie ma kolumny „"_s + *column + u"” użytej w zapytaniu."_s);
        else
            reportCurrentException();
    } catch (...) {
        reportCurrentException();
    }
}

void TSYSF14::narrowColumns()
{
    for (int c = 0; c < Wynik->columnCount(); ++c)
        if (Grid->columnWidth(c) > MaxColumnWidth)
            Grid->setColumnWidth(c, MaxColumnWidth);
}

ReportDocument TSYSF14::buildPrint() const
{
    PrintTable table;
    QHeaderView *header = Grid->horizontalHeader();
    QList<int> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        if (header->isSectionHidden(c))
            continue;
        columns.append(c);
        PrintTableColumn column;
        column.caption = Wynik->headerData(c, Qt::Horizontal).toString();
        column.field = column.caption;
        column.pixelWidth = Grid->columnWidth(c);
        table.columns.append(column);
    }
    for (int r = 0; r < Wynik->rowCount(); ++r) {
        QStringList texts;
        QVariantList values;
        for (const int c : std::as_const(columns)) {
            const QModelIndex index = Wynik->index(r, c);
            texts.append(index.data(Qt::DisplayRole).toString());
            values.append(index.data(Qt::DisplayRole));
        }
        table.rows.append(texts);
        table.values.append(values);
    }
    GridPrintOptions options;
    options.title = CBRaport->currentText();
    options.headerTexts = {u"Program : "_s + wSYSTEM[SystemSlot::ApplicationTitle], u"Data : "_s + workstationToday().toString(u"yyyy-MM-dd"_s)};
    const QString web = makerService().webAddress;
    if (!web.isEmpty())
        options.footerText = u"ORB - "_s + web.toUpper();
    ReportDocument document = buildGridPrint(table, options, QtTextMeasure());
    document.title = u"ORB"_s;
    return document;
}

void TSYSF14::Drukuj()
{
    previewReport(buildPrint(), this);
}

void TSYSF14::Export()
{
    ExportGridToExcel(Grid, false);
}

TSYSF14 &savedQueriesWindow()
{
    return keptWindow<TSYSF14>();
}

} // namespace tmr
