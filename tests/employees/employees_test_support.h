#pragma once

// What the employee windows' tests share: line printing into a file and
// the moments of the fixtures.

#include "foundation/print/line_printer.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>

namespace tmr::test {

// Line printing without a desktop: the export save dialog answers the path.
class FileLinePrintServices : public LinePrintServices
{
public:
    explicit FileLinePrintServices(QString path) : m_path(std::move(path)) {}
    std::optional<QString> askExportFileName(const QString &) override { return m_path; }

private:
    QString m_path;
};

// The day at the full hour.
inline QDateTime at(int y, int m, int d, int hour = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hour, 0));
}

} // namespace tmr::test
