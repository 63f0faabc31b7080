#pragma once

// What other subsystems use of commissions (the order screen calls its services directly).

namespace exq::commissions {
} // namespace exq::commissions
