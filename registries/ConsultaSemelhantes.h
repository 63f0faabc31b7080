#pragma once

#include "platform/db/SqlValue.h"
#include "registries/CandidatosSemelhantes.h"

#include <QString>
#include <QStringList>

namespace exq::registries {

// Where one level's similar names are looked for: the rows of one parent, read with the
// parent names the dialog lists beside each entry.
struct NivelSemelhante {
    QString tabela;         // the level's table aliased X
    QString origem;         // FROM and joins, the level's table aliased X
    QString chave;          // X's key column
    QString nome;           // X's name column
    QString pai;            // X's parent key column
    QStringList colunasPai; // parent names listed, in order ("E.nmEstado")
    QStringList ignoradas;
};

const NivelSemelhante& NivelCidade();
const NivelSemelhante& NivelBairro();
const NivelSemelhante& NivelLogradouro();

// The one query of the check: the candidates travel as a table of bound values (one round
// trip whatever their number); each existing name of the parent that contains a candidate,
// ignoring case and accents, comes once, with the size of its longest matching candidate,
// ordered by that size (largest first), then by name. The result reads Chave, Nome, the
// parent columns and Tamanho. `vazia` when the typed name gives no candidate: nothing to run.
struct ConsultaSemelhante {
    QString sql;
    exq::db::SqlParams params;
    bool vazia = true;
};
ConsultaSemelhante MontaConsultaSemelhantes(const NivelSemelhante& nivel, const QString& nomeDigitado, int idPai,
                                            int idIgnorado);

// The exact duplicate check: a count of the parent's rows whose trimmed name equals the typed
// one without regard to case and accents, leaving out the record being edited.
ConsultaSemelhante MontaConsultaDuplicados(const NivelSemelhante& nivel, const QString& nomeDigitado, int idPai,
                                           int idIgnorado);

} // namespace exq::registries
