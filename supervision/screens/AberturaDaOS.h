#pragma once

// Opens "Cadastro de Ordens de Serviço" on one order, as the monitors' double click does: the
// order screen already open among the main window's children is reused (the last one, when
// there are several), else a new one opens through the screen table; its list then shows
// only that order. With a search text, the screen's search bar takes its first field and the
// text, as though the user had typed it.
#include <QString>

namespace exq::supervision {

// The order screen's class in the screen table.
inline constexpr const char* kTelaDaOS = "TfrmCadOS";

void AbreOSNaLista(int idOS, const QString& textoBusca = {});

// The same for any registry screen on the frame whose list, built with its key, shows that
// one record: the open one of the class (the last, when there are several) or a new one.
void AbreRegistroNaLista(const QString& classe, int chave, const QString& textoBusca = {});

} // namespace exq::supervision
