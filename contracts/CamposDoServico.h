#pragma once

// The columns of a plan service (cntServico) as its registry writes them, and its rule flags
// with the check box, caption and hint of each: one table serves the "Detalhes" page, the save
// procedures' parameters and their tests.

#include <QString>
#include <QStringList>
#include <span>

namespace exq::contracts {

struct FlagDoServico {
    const char* coluna;
    const char* controle;
    const char* legenda;
    const char* dica;
};

// The flags in the order the "Detalhes" page shows them.
std::span<const FlagDoServico> FlagsDoServico();

// Every column the insert and update procedures write, in their parameters' order (the key
// apart): values, dates, keys, flags, texts and the Word annex.
const QStringList& ColunasDoServico();
// The columns of the list: every column above but the Word annex's bytes, which only the row
// shown reads.
const QStringList& ColunasDaListaDeServicos();

// Columns of cntServico that hold money (BIGINT cents).
bool ColunaDeValor(const QString& coluna);

} // namespace exq::contracts
