#pragma once

// Display formats of grid columns besides those of TFormatoColunaDbGrid, passed to
// AdicionaColuna as its format number.
namespace exq::lists {

constexpr int kColunaCpf = 6;  // "999.999.999-99"
constexpr int kColunaCnpj = 7; // "99.999.999/9999-99"

} // namespace exq::lists
