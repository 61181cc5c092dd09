#pragma once

// Pictures kept for records in table sbmp, one per owner (a user's
// signature is owner kind "UZY", id 0 and the user's nick). The bitmap
// file's bytes are stored unchanged: the suite's other programs read them.

#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace tmr::admin {

// Whose picture: the owner kind, the owning record's id and the nick. A
// non-zero id finds the row by id, otherwise the nick finds it.
struct ImageOwner
{
    QString typ;
    int idn = 0;
    QString nick;
};

// The owner's stored picture; nothing when the owner has none. Throws DbError.
std::optional<QByteArray> StoredImage(const QSqlDatabase &db, const ImageOwner &owner);

// Stores the bytes as the owner's picture: the owner's row is edited, or
// inserted when there is none, so an owner never gets a second row.
// BMP_NICK is the owner's nick, or `userNick` (the logged-in user) when
// that is empty; BMP_DATA is `storedAt`. Throws DbError.
void StoreImage(const QSqlDatabase &db, const ImageOwner &owner, const QByteArray &bytes,
                const QString &userNick, const QDateTime &storedAt);

// Deletes the owner's picture. Throws DbError.
void DeleteImage(const QSqlDatabase &db, const ImageOwner &owner);

} // namespace tmr::admin
