#pragma once

#include "platform/db/Connection.h"
#include "platform/db/SqlValue.h"

#include <QString>

#include <functional>
#include <optional>

class QLabel;

namespace exq::frames {

// The settings of a further connection to the program's database, off the window's thread,
// with the password of its account from the deployment's settings (the program's connection
// keeps none). None within a transaction (its rows are seen by the program's connection alone),
// nor for a database no other connection reaches (SQLite in memory).
std::optional<exq::db::ConnectionSettings> ConexaoEmSegundoPlano();

// "Qtd.: n" on a list's count label, for a list whose rows read are its whole result.
void MostraQuantidade(QLabel* rotulo, int linhas);

// "Qtd.: n" on a list's count label, for a list whose page may not hold its whole result:
// `contagem` (with `params`) counts it on a connection of its own, off the window's thread, and
// the number shows when it comes (`aoContar` gets it too). The label stays empty meanwhile; a
// newer list on the label, or the label's end, drops a count still running, and a count that
// fails leaves it empty. A database no other connection reaches (SQLite in memory), or a list
// read within a transaction, is counted once the page is on screen, on the window's thread.
void MostraQuantidade(QLabel* rotulo, const QString& contagem, const exq::db::SqlParams& params,
                      std::function<void(int)> aoContar = {});

} // namespace exq::frames
