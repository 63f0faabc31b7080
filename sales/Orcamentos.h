#pragma once

// Budgets: the tables and procedures, and what a budget works out for the person it is for. For
// a plan member (the holder or a dependant of a contract): the order type the contract would
// give by the days since the waiting period, the plan credit of that type, and the credit of the
// contract's fee services; then the totals. The server's clock is passed in; money is exact.
#include "platform/db/Money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace exq::db {
class Connection;
}

namespace exq::sales {

// The budgets (idOrcamento, idContrato (Null for a private client), idFalecido, idSolicitante,
// idUsuario, idFilial, dtOrcamento (the server's time), vlCredito, vlCreditoTaxaDoExequorio in
// cents, flAtivo) and their component lines (idComponenteOrcamento, idOrcamento, idComponente,
// qtComponente, vlComponente and vlDesconto in cents, vlComissao, idUsuarioComissiona,
// idServicoTaxaDoExequerio, flUnirComponente, idUsuarioVenda, idFilialVenda, idMovimento, vlRateio).
inline constexpr const char* kFunOrcamento = "funOrcamento";
inline constexpr const char* kFunComponenteOrcamento = "funComponenteOrcamento";
// @idContrato, @idFalecido, @idUsuario, @idFilial, @idSolicitante; out @idOrcamento. A budget
// without deceased is refused.
inline constexpr const char* kSPIfunOrcamento3 = "SPIfunOrcamento3";
// @idOrcamento and the same five values.
inline constexpr const char* kSPUfunOrcamento3 = "SPUfunOrcamento3";
// @idOrcamento, @idUsuario: the budget and its lines.
inline constexpr const char* kSPDfunOrcamento = "SPDfunOrcamento";
// @idOrcamento, @nmUsuarioConectado and the credit of the same name, in cents.
inline constexpr const char* kSPUfunOrcamento_vlCredito = "SPUfunOrcamento_vlCredito";
inline constexpr const char* kSPUfunOrcamento_vlCreditoTaxaDoExequorio = "SPUfunOrcamento_vlCreditoTaxaDoExequorio";
// A line: @idOrcamento, @idComponente, @qtComponente, @vlComponente, @vlDesconto, @idMovimento,
// @vlComissao, @idUsuarioComissiona, @vlRateio, @idServicoTaxaDoExequerio, @flUnirComponente,
// @idUsuarioVenda, @idFilialVenda; out @idComponenteOrcamento.
inline constexpr const char* kSPIfunComponenteOrcamento = "SPIfunComponenteOrcamento";
// @idComponenteOrcamento.
inline constexpr const char* kSPDfunComponenteOrcamento = "SPDfunComponenteOrcamento";
// @idComponenteOrcamento, @vlDesconto.
inline constexpr const char* kSPUfunComponenteOrcamentoDesconto = "SPUfunComponenteOrcamentoDesconto";
// @idComponente (the first component), @flAtualizaValor, @idOrcamento, @flUnir.
inline constexpr const char* kSPUfunComponenteOrcamentoUnir = "SPUfunComponenteOrcamentoUnir";

namespace orcamento {

// The deployment's keys the rules test: the order type whose credit is halved, the waiver
// motives that halve it and the one that gives type `idTipoOSCreditoIntegral` past 30 days.
struct Chaves {
    int idTipoOSCreditoIntegral = 6;
    QList<int> motivosReduzida{27, 28, 30};
    QList<int> motivosIntegral{37};
};
// The keys as this deployment numbers them (the service orders' settings).
Chaves ChavesDaImplantacao();

// The person of the contract the budget is for, as the client lookup gives it.
struct Falecido {
    int idPessoa = 0;
    bool titular = false;
    QDate dtCarencia{};
    bool flCarenciaQuelmira = false; // the 180-day waiting rule
};

// Whole days, without sign, from the end of the waiting period less three months (six under the
// 180-day rule) to the server's day; none without a waiting period.
std::optional<int> DiasDaCarencia(const Falecido& falecido, const QDate& hoje);

// The order type of the company's types whose band of days holds those days (the 180-day bands
// under that rule); past 30 days a dependant under a concluded waiver of the full-credit motive
// gets the full-credit type. 0 when none.
int TipoOS(exq::db::Connection& conn, const QString& cdContrato, const Falecido& falecido, int idEmpresa,
           const QDateTime& agora, const Chaves& chaves = {});

// The plan credit: half the full-credit type's for a contract in default within 45 days of the
// person's waiting period or a dependant under a waiver of a halving motive; else the type's.
exq::Money CreditoDoTipo(exq::db::Connection& conn, const QString& cdContrato, const Falecido& falecido, int idTipoOS,
                         const QDateTime& agora, const Chaves& chaves = {});

// The contract's active fee services joined more than 30 days before the server's day.
exq::Money CreditoDeTaxas(exq::db::Connection& conn, int idContrato, const QDate& hoje);

struct Determinacao {
    int idTipoOS = 0;
    exq::Money vlCredito{};
    exq::Money vlCreditoTaxaDoExequorio{};
};
// The three together; none when no order type results.
std::optional<Determinacao> Determina(exq::db::Connection& conn, const QString& cdContrato, int idContrato,
                                      const Falecido& falecido, int idEmpresa, const QDateTime& agora,
                                      const Chaves& chaves = {});

// The company of a branch (0 when none).
int EmpresaDaFilial(exq::db::Connection& conn, int idFilial);

// What the totals panel shows: with a sub-total above 0 the four values (the total may fall
// below zero), otherwise all four 0.
struct Totais {
    exq::Money subTotal{};
    exq::Money credito{};
    exq::Money creditoTaxa{};
    exq::Money total{};
};
Totais CalculaTotais(exq::Money subTotal, exq::Money credito, exq::Money creditoTaxa);

// The sum over the budget's lines of quantity times value less discount.
exq::Money SubTotal(exq::db::Connection& conn, int idOrcamento);

// The orders of which the person is the requester with unpaid invoices (deleted ones are not
// open), by order number.
struct FaturasAbertasDaOS {
    QString cdOS{};
    int quantidade = 0;
};
std::vector<FaturasAbertasDaOS> FaturasAbertasDoSolicitante(exq::db::Connection& conn, int idPessoa);

} // namespace orcamento

} // namespace exq::sales
