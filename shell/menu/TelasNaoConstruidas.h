#pragma once

#include <QString>

namespace exq::menu {

// The screens of the navigation table that the screen table does not hold yet, per
// subsystem, as the Markdown page docs/NOT_BUILT.md: each class with the menu routes and
// toolbar buttons that open it.
QString TelasNaoConstruidas();

} // namespace exq::menu
