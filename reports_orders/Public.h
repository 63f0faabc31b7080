#pragma once

// What other modules use of the service-order reports: nothing yet. The base every report
// screen derives from (ReportScreen, ReportFilter, the date checks) is the kernel's, in
// core/frames.
