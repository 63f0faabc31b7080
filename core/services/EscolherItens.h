#pragma once

#include "platform/db/SqlValue.h"

#include <QList>
#include <QString>
#include <QStringList>

// The generic chooser of rows (TfrmEscolherItens) filled from a query.
namespace exq::lists {

// A chosen row: the key of its first column and the trimmed text of its second.
struct ItemEscolhido {
    int chave = 0;
    QString texto;
    bool operator==(const ItemEscolhido&) const = default;
};

// Shows the rows of `Select` (run with `params` bound; first column the key, an integer, the
// second the caption, any further ones as more columns, all trimmed) in a modal chooser titled
// `Caption`, `Mensagem` above the list, one column per caption with the width of the same
// position. With check boxes the user ticks rows; without, the list only selects. After "OK"
// every ticked row is appended to `IDsSelecionados` and the result is true (also when nothing
// was ticked, as without check boxes); any other close gives false and adds nothing.
// Captions and widths of different counts are a programming error: std::invalid_argument.
bool EscolherItensDoListView(const QString& Caption, const QString& Mensagem, const QStringList& Colunas,
                             const QList<int>& LarguraColunas, const QString& Select,
                             QList<ItemEscolhido>& IDsSelecionados, bool ExibirCheckboxes,
                             const exq::db::SqlParams& params = {});

} // namespace exq::lists
