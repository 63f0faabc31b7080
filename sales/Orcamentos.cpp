/*
 * Works out what a contract's plan gives the person a budget is for, then the figures shown with
 * the budget. The days from the waiting period pick an order type, that type leads to the plan
 * credit, and the fee services add a second credit; Determina runs these steps in that order. The
 * sub-total comes from the budget's stored lines and meets the two credits in CalculaTotais. No
 * state is kept between calls: connection, clock and keys come in as arguments.
 */
#include "sales/Orcamentos.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "service_orders/Public.h"

namespace exq::sales::orcamento {

namespace carencia = exq::service_orders::carencia;
namespace contrato = exq::service_orders::contrato;

// Replaces all three defaults of Chaves. A caller that leaves `chaves` out of the functions below
// gets those defaults, not these settings.
Chaves ChavesDaImplantacao()
{
    Chaves c;
    c.idTipoOSCreditoIntegral = exq::service_orders::TipoOSCreditoIntegral();
    c.motivosReduzida = exq::service_orders::MotivosDispensaReduzida();
    c.motivosIntegral = exq::service_orders::MotivosDispensaIntegral();
    return c;
}

std::optional<int> DiasDaCarencia(const Falecido& falecido, const QDate& hoje)
{
    // No days here becomes type 0 in TipoOS and an empty result in Determina.
    if (!falecido.dtCarencia.isValid() || !hoje.isValid())
        return std::nullopt;
    // A waiting period ending 10/07/2024 gives the reference 10/04/2024, so on 15/05/2024 the
    // result is 35. addMonths falls back to the month's last day when the day does not exist
    // there.
    const QDate referencia = falecido.dtCarencia.addMonths(falecido.flCarenciaQuelmira ? -6 : -3);
    const qint64 dias = referencia.daysTo(hoje);
    // Five days before the reference and five days after it both give 5, and so fall in the same
    // band.
    return static_cast<int>(dias < 0 ? -dias : dias);
}

int TipoOS(exq::db::Connection& conn, const QString& cdContrato, const Falecido& falecido, int idEmpresa,
           const QDateTime& agora, const Chaves& chaves)
{
    const std::optional<int> dias = DiasDaCarencia(falecido, agora.date());
    if (!dias)
        return 0;
    // Tested before the bands, so the waiver wins over whatever type they would give. Exactly 30
    // days still goes to the bands, as does everyone under the 180-day rule; the waiver is looked
    // up only once the cheaper tests pass.
    if (!falecido.flCarenciaQuelmira && *dias > 30 &&
        contrato::DispensaComMotivo(conn, cdContrato, falecido.idPessoa, chaves.motivosIntegral))
        return chaves.idTipoOSCreditoIntegral;
    const QString de =
        falecido.flCarenciaQuelmira ? QStringLiteral("qtDiasCarencia180De") : QStringLiteral("qtDiasCarenciaDe");
    const QString ate =
        falecido.flCarenciaQuelmira ? QStringLiteral("qtDiasCarencia180Ate") : QStringLiteral("qtDiasCarenciaAte");
    exq::db::Query q(conn,
                     QStringLiteral("SELECT T.idTipoOS, T.qtDiasCarenciaDe, T.qtDiasCarenciaAte, "
                                    "T.qtDiasCarencia180De, T.qtDiasCarencia180Ate FROM funTipoOS T "
                                    "JOIN funTipoOSEmpresa E ON E.idTipoOS = T.idTipoOS "
                                    "WHERE E.idEmpresa = :empresa ORDER BY T.idTipoOS"),
                     {{QStringLiteral(":empresa"), idEmpresa}});
    // Where bands overlap, the first match in key order wins, so the ORDER BY decides the type.
    while (q.next())
        if (carencia::NaFaixa(*dias, q.value(de), q.value(ate)))
            return static_cast<int>(q.integer(QStringLiteral("idTipoOS")));
    return 0;
}

exq::Money CreditoDoTipo(exq::db::Connection& conn, const QString& cdContrato, const Falecido& falecido, int idTipoOS,
                         const QDateTime& agora, const Chaves& chaves)
{
    const bool metade =
        contrato::InadimplenteNaCarencia(conn, cdContrato, falecido.idPessoa, falecido.titular, agora.date()) ||
        contrato::DispensaEmCarencia(conn, cdContrato, falecido.idPessoa, chaves.motivosReduzida, agora);
    // The type found by the days is ignored here: with the default keys, a person of type 2 gets
    // half of type 6's sum.
    if (metade)
        return carencia::Metade(contrato::SomaCredito(conn, cdContrato, chaves.idTipoOSCreditoIntegral, true));
    return contrato::SomaCredito(conn, cdContrato, idTipoOS, true);
}

exq::Money CreditoDeTaxas(exq::db::Connection& conn, int idContrato, const QDate& hoje)
{
    // The limit is strict: on 31/05 it is 01/05, so a service joined on 30/04 counts and one
    // joined on 01/05 does not.
    return exq::db::asMoney(
        conn.scalar(QStringLiteral("SELECT COALESCE(SUM(S.vlCreditoTaxaDoExequorio), 0) FROM cntServicoContrato SC "
                                   "JOIN cntServico S ON S.idServico = SC.idServico "
                                   "WHERE SC.idContrato = :contrato AND S.flAtivo = 1 AND S.flTaxaDoExequorio = 1 "
                                   "AND SC.dtAdesao < :limite"),
                    {{QStringLiteral(":contrato"), idContrato}, {QStringLiteral(":limite"), hoje.addDays(-30)}}));
}

std::optional<Determinacao> Determina(exq::db::Connection& conn, const QString& cdContrato, int idContrato,
                                      const Falecido& falecido, int idEmpresa, const QDateTime& agora,
                                      const Chaves& chaves)
{
    Determinacao d;
    d.idTipoOS = TipoOS(conn, cdContrato, falecido, idEmpresa, agora, chaves);
    // Without a type no credit is read, and the caller can tell "no type" from a credit of zero.
    if (d.idTipoOS <= 0)
        return std::nullopt;
    d.vlCredito = CreditoDoTipo(conn, cdContrato, falecido, d.idTipoOS, agora, chaves);
    d.vlCreditoTaxaDoExequorio = CreditoDeTaxas(conn, idContrato, agora.date());
    return d;
}

int EmpresaDaFilial(exq::db::Connection& conn, int idFilial)
{
    const QVariant v = conn.scalar(QStringLiteral("SELECT idEmpresa FROM tbgFilial WHERE idFilial = :f"),
                                   {{QStringLiteral(":f"), idFilial}});
    return exq::db::isNull(v) ? 0 : v.toInt();
}

Totais CalculaTotais(exq::Money subTotal, exq::Money credito, exq::Money creditoTaxa)
{
    // Drops the credits as well, so a budget without lines does not show a negative total.
    if (subTotal <= exq::Money())
        return {};
    return {subTotal, credito, creditoTaxa, subTotal - credito - creditoTaxa};
}

exq::Money SubTotal(exq::db::Connection& conn, int idOrcamento)
{
    // The discount is taken once per line, not per unit: 3 at 100.00 less 20.00 gives 280.00. A
    // budget without lines sums to 0.
    return exq::db::asMoney(
        conn.scalar(QStringLiteral("SELECT COALESCE(SUM(qtComponente * vlComponente - vlDesconto), 0) "
                                   "FROM funComponenteOrcamento WHERE idOrcamento = :orc"),
                    {{QStringLiteral(":orc"), idOrcamento}}));
}

std::vector<FaturasAbertasDaOS> FaturasAbertasDoSolicitante(exq::db::Connection& conn, int idPessoa)
{
    std::vector<FaturasAbertasDaOS> lista;
    if (idPessoa <= 0)
        return lista;
    // The inner joins leave out orders without an open invoice, so `quantidade` is at least 1.
    exq::db::Query q(conn,
                     QStringLiteral("SELECT O.cdOS, COUNT(*) AS quantidade FROM funOS O "
                                    "JOIN funFaturaOS FO ON FO.idOS = O.idOS "
                                    "JOIN cntFatura F ON F.idFatura = FO.idFatura "
                                    "WHERE O.idPessoaSolicitante = :p AND F.dtPago IS NULL AND F.flExcluida = 0 "
                                    "GROUP BY O.cdOS ORDER BY O.cdOS"),
                     {{QStringLiteral(":p"), idPessoa}});
    while (q.next())
        lista.push_back(
            {q.text(QStringLiteral("cdOS")).trimmed(), static_cast<int>(q.integer(QStringLiteral("quantidade")))});
    return lista;
}

} // namespace exq::sales::orcamento
