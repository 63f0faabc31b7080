#pragma once

// What other subsystems use of sales.

namespace exq::sales {
} // namespace exq::sales
