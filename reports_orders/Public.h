#pragma once

// What the report screens of other modules use: the base of report screens, the statement
// builder of their filters and the wordings of their date checks.
#include "reports_orders/DateChecks.h"
#include "reports_orders/ReportFilter.h"
#include "reports_orders/ReportScreen.h"
