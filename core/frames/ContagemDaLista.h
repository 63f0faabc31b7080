#pragma once

#include "platform/db/SqlValue.h"

#include <QString>

#include <functional>

class QLabel;

namespace exq::frames {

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
