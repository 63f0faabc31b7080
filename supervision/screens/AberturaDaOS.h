#pragma once

// Opens "Cadastro de Ordens de Serviço" on one order, as the monitors' double click does: the
// order screen already open among the main window's children is reused (the last one, when
// there are several), else a new one opens through the screen table; its list then shows
// only that order.
namespace exq::supervision {

// The order screen's class in the screen table.
inline constexpr const char* kTelaDaOS = "TfrmCadOS";

void AbreOSNaLista(int idOS);

} // namespace exq::supervision
