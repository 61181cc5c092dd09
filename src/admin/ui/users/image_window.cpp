/*
 * Shows, stores and deletes the single picture that belongs to the owner given by TYP, IDN and
 * NICK. The caller sets those three before ShowModal, because FormShow reads the picture with them
 * and Dodaj and Kasuj write with them. The raw file bytes are held in m_bytes, and Dopasuj decodes
 * and places them after each load, change or resize. The database is written first and m_bytes
 * after it, so a failed write leaves the shown picture as it was.
 */
#include "admin/ui/users/image_window.h"

#include "admin/users/record_images.h"
#include "foundation/data/data_module.h"
#include "foundation/data/server_now.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/modal/file_dialogs.h"
#include "platform/messages.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/kept_window.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

} // namespace

TGrafikaF1::TGrafikaF1(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TGrafikaF1"_s);
    setWindowTitle(u"Grafika"_s);
    BDodaj = new QPushButton(u"Dodaj"_s, this);
    BDodaj->setObjectName(u"BDodaj"_s);
    BKasuj = new QPushButton(u"Kasuj"_s, this);
    BKasuj->setObjectName(u"BKasuj"_s);
    connect(BDodaj, &QPushButton::clicked, this, &TGrafikaF1::Dodaj);
    connect(BKasuj, &QPushButton::clicked, this, &TGrafikaF1::Kasuj);

    PanelObraz = new QWidget(this);
    PanelObraz->setObjectName(u"PanelObraz"_s);
    PanelObraz->setMinimumSize(200, 150);
    // The label sits in the panel without a layout, so its position and size come only from
    // Dopasuj.
    Obraz = new QLabel(PanelObraz);
    Obraz->setObjectName(u"Obraz"_s);
    // The label stretches the pixmap to its own size, so Dopasuj can hand over the full picture
    // and set just the geometry.
    Obraz->setScaledContents(true);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(BDodaj);
    buttons->addWidget(BKasuj);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(PanelObraz, 1);
    resize(480, 320);
}

QString TGrafikaF1::notBitmapMessage(const QString &fileName)
{
    return u"Plik "_s + fileName + u" nie zawiera obrazu w formacie BMP. Obrazu nie zapisano."_s;
}

int TGrafikaF1::ShowModal()
{
    FormShow();
    return showModal(*this);
}

void TGrafikaF1::FormShow()
{
    setWindowTitle(ServiceCaption(u"Grafika"_s, objectName()));
    // The window is reused for other owners, so the last picture is dropped first. When nothing is
    // stored or the reading fails, the panel stays empty.
    m_bytes.clear();
    try {
        if (const std::optional<QByteArray> stored =
                admin::StoredImage(dataModule().POLACZENIE(), {TYP, IDN, NICK}))
            m_bytes = *stored;
    } catch (...) {
        reportCurrentException();
    }
    Dopasuj();
}

void TGrafikaF1::Dopasuj()
{
    // No bytes and bytes that cannot be decoded both leave a null pixmap, which empties the label
    // and shrinks it to nothing.
    QPixmap picture;
    if (!m_bytes.isEmpty())
        picture.loadFromData(m_bytes);
    if (picture.isNull()) {
        Obraz->clear();
        Obraz->resize(0, 0);
        return;
    }
    // The size is worked out from the full picture each time, so repeated resizing does not lose
    // quality.
    const QSize size = FitSize(picture.size(), PanelObraz->size());
    Obraz->setPixmap(picture);
    Obraz->setGeometry(QRect(QPoint(0, 0), size));
}

void TGrafikaF1::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Dopasuj();
}

void TGrafikaF1::Dodaj()
{
    // An empty optional means that no file was chosen, and the stored picture is left alone.
    const std::optional<QString> fileName = askOpenFileName(this, {QString(), QString(), u"Bitmaps (*.bmp)"_s, QString()});
    if (!fileName)
        return;
    QFile file(*fileName);
    QByteArray bytes;
    // A file that cannot be opened leaves the bytes empty and so gets the same refusal as a file
    // that is no bitmap.
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // The suite's other programs read the stored bytes as a bitmap file.
    if (bytes.isEmpty() || QImage::fromData(bytes, "BMP").isNull()) {
        error(notBitmapMessage(QFileInfo(*fileName).fileName()));
        return;
    }
    try {
        // The file's bytes are stored as read, not encoded again from the decoded image, together
        // with the current user's nick and the server's time.
        admin::StoreImage(dataModule().POLACZENIE(), {TYP, IDN, NICK}, bytes, wSYSTEM[SystemSlot::Nick], ServerNow());
        m_bytes = bytes;
    } catch (...) {
        reportCurrentException();
    }
    Dopasuj();
}

void TGrafikaF1::Kasuj()
{
    try {
        admin::DeleteImage(dataModule().POLACZENIE(), {TYP, IDN, NICK});
        // Reached only when the deletion did not throw, so after an error the old picture is still
        // shown.
        m_bytes.clear();
    } catch (...) {
        reportCurrentException();
    }
    Dopasuj();
}

TGrafikaF1 &imageWindow()
{
    return keptWindow<TGrafikaF1>();
}

} // namespace tmr
