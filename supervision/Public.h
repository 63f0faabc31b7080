#pragma once

// What other subsystems use of supervision (the order screen calls its services directly).

namespace exq::supervision {
} // namespace exq::supervision
