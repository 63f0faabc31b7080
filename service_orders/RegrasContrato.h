#pragma once

// What the order screen reads of a plan contract to check it, to decide the order's type and
// credit and to warn about it. Every contract number is bound as the trimmed text typed: a
// number that names no contract finds nothing. The server's clock is passed in.
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace exq::service_orders::contrato {

struct Contrato {
    bool existe = false;
    int idContrato = 0;
    int idStatus = 0;
    int idFilial = 0;
};
Contrato Le(exq::db::Connection& c, const QString& cdContrato);

// The contract's unpaid, not deleted invoices past their due date.
int QtdVencidas(exq::db::Connection& c, const QString& cdContrato);

// The contract's not deleted invoices of the server's month: by reference "MM/yyyy" or by a due
// date in that month.
int FaturasDoMes(exq::db::Connection& c, int idContrato, const QDate& hoje);

// The newest pending contractual-change request of the contract; 0 when none.
int AlteracaoContratualPendente(exq::db::Connection& c, const QString& cdContrato);

// The credit of one order type summed over the contract's active plan services that are not fee
// services: the current credit or the old one.
exq::Money SomaCredito(exq::db::Connection& c, const QString& cdContrato, int idTipoOS, bool atual);

// The deceased (the holder or a dependant) of a contract flagged in default, whose waiting
// period ended at most 45 days before the server's day or ends later.
bool InadimplenteNaCarencia(exq::db::Connection& c, const QString& cdContrato, int idPessoaFalecida, bool titular,
                            const QDate& hoje);

// The deceased dependant under a concluded waiver (its inclusion not later than the waiver's
// conclusion) with one of the given motives.
bool DispensaComMotivo(exq::db::Connection& c, const QString& cdContrato, int idPessoaFalecida,
                       const QList<int>& motivos);
// The same, and the dependant still within its waiting period at the server's time.
bool DispensaEmCarencia(exq::db::Connection& c, const QString& cdContrato, int idPessoaFalecida,
                        const QList<int>& motivos, const QDateTime& agora);

// The rule by age: of the rules of the contract's kind and of its first active, single,
// administrative plan service, the first covering the age (both ends included); 0 when none.
int CarenciaPorIdade(exq::db::Connection& c, int idContrato, int idade);

// The rule's waiting days (0 when none) and its order type for the days elapsed (0 when none).
int DiasDaCarencia(exq::db::Connection& c, int idCarencia);
int TipoPorCarencia(exq::db::Connection& c, int idCarencia, int decorridos);

// The promotion of the contract's newest sale (0 when none) and whether it reduces the waiting
// period; its days and its order type for the days elapsed (0 when none).
struct Promocao {
    int idPromocao = 0;
    bool flCarenciaReduzida = false;
};
Promocao PromocaoDoContrato(exq::db::Connection& c, const QString& cdContrato);
int DiasDaPromocao(exq::db::Connection& c, int idPromocao);
int TipoPorPromocao(exq::db::Connection& c, int idPromocao, int decorridos);

// Orders with instalments still open: unpaid, not deleted, outside any debt agreement, due
// before yesterday's end and within the last 60 months. Only orders tied to a contract count.
// By the contract, else by the applicant's CPF (natural person) or CNPJ. The contract by its key,
// or by its number when one is given (the one Le finds for it), read by the statement itself.
struct FiltroOSAbertas {
    bool porContrato = false;
    int idContrato = 0;
    bool pessoaFisica = true;
    QString documento = {};
    QString cdContrato = {};
};
QStringList OSAbertas(exq::db::Connection& c, const FiltroOSAbertas& filtro, const QDateTime& agora);
// The same at the server's clock, read by the statement itself.
QStringList OSAbertas(exq::db::Connection& c, const FiltroOSAbertas& filtro);
// Its statement, for a caller that sends it with other reads.
exq::db::Connection::Statement LeituraDasOSAbertas(const exq::db::Connection& c, const FiltroOSAbertas& filtro);

} // namespace exq::service_orders::contrato
