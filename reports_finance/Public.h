#pragma once

// What other subsystems use of the financial reports.

namespace exq::reports_finance {
} // namespace exq::reports_finance
