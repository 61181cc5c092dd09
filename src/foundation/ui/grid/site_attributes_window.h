#pragma once

// The site attributes window TKALMOF38 ("KALMOF38"): one attribute grid for
// the attributes of the company, object type 10000 ("Firma") and record
// 10000, the same whichever own company the user works in.

#include <QDialog>

namespace tmr {

class TAttributeGrid;

// TKALMOF38: the grid works on the data module's second connection and
// loads the values each time the window is shown. Created for one use and
// freed after it (RunKALMOF38).
class TKALMOF38 : public QDialog
{
    Q_OBJECT

public:
    // The object type and record of the company's attributes.
    static constexpr int CompanyObjectType = 10000;
    static constexpr int CompanyDocumentId = 10000;

    explicit TKALMOF38(QWidget *parent = nullptr);

    TAttributeGrid *AttributeGrid = nullptr;

public slots:
    // Closing hands over what was typed and not handed over yet.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
};

// "Atrybuty zakładu": a new TKALMOF38 owned by `owner`, shown modally and freed.
void RunKALMOF38(QWidget *owner);

} // namespace tmr
