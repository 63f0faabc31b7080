#pragma once

// The statements of the wake's printouts: the wakes found by order, deceased or room (the
// dialog "Localizar Falecido" and the messages screen), the visitors' messages of a wake, and
// the orders and visitors of the attendance list. Every value is bound.
#include "core/frames/ReportFilter.h"

#include <QList>
#include <QString>

namespace exq::db {
class Connection;
}

namespace exq::salas {

// The items of "Localizar por" of "Localizar Falecido".
enum class LocalizaFalecidoPor { NumeroOS = 0, NomeFalecido, Sala };
// The items of "Localizar por" of "Lista de Presença".
enum class LocalizaPresencaPor { NumeroOS = 0, NomeFalecido, NumeroContrato };

// One row per room occupation of an order (orders without a room are not found): idOS, cdOS,
// dtOS, cdContrato, nmSolicitante, nmFalecido, nnSala, nmFilial, idSalaOS, idPessoaFalecida.
// "Nº da OS" is the order's number itself (a text that is no number finds nothing), "Nome do
// Falecido" and "Sala" contain the text, without regard to case and accents.
exq::reports::ComandoSql BuscaFalecidoSalaOS(exq::db::Connection& conexao, LocalizaFalecidoPor por,
                                             const QString& texto);
// The same columns for one occupation of an order's deceased.
exq::reports::ComandoSql OcupacaoDoFalecido(int idOS, int idFalecido, int idSalaOS);

// The visitors' messages of an occupation by visitor (idAutoAtendimento, nmPresente, dsContato,
// dsMsg), names compared without regard to case and accents; only those of the given keys when
// `chaves` is given.
exq::reports::ComandoSql MensagensDaOcupacao(int idSalaOS);
exq::reports::ComandoSql MensagensDaOcupacao(int idSalaOS, const QList<int>& chaves);

// The orders of the attendance list's search, newest first: idOS, cdOS, dtOS, nmPessoa (the
// deceased). Orders without a wake room are found too.
exq::reports::ComandoSql BuscaListaPresenca(exq::db::Connection& conexao, LocalizaPresencaPor por,
                                            const QString& texto);
// The visitors of every room an order occupied, by name: nmPresente, dsContato, dtOS, nmPessoa.
exq::reports::ComandoSql ListaPresenca(int idOS);

} // namespace exq::salas
