#pragma once

// Printing from report templates (PrintReportTemplate): the template of the
// caller's name is loaded, its declared variables are filled from the
// call's arguments, the shared records, the print language and its texts,
// amounts in words and the company's footer lines, and the rendered report
// is previewed, printed or saved as PDF. Combined reports are built by
// calls in assembly modes 1, 2, ..., 3 in a row.

#include "foundation/print/report_template_call.h"
#include "foundation/ui/dialogs/choice_menu.h"

#include <functional>

namespace tmr {

class ReportPreview;

// 0 when there is no template (nothing happens); 1 when it exists: it was
// processed, or it could not be read or rendered and its message was shown.
int PrintReportTemplate(const ReportTemplateCall &call);

} // namespace tmr
