/*
 * Finds prepaid sales an order may draw on and moves their credit into and out of the order's
 * discount. ConsultaCandidatos builds the search that CandidatosUsoFuturo runs;
 * AdicionaCreditoUsoFuturo takes a sale with its amount, and RemoveCreditoUsoFuturo undoes that by
 * the key CreditosDaOS lists. Both writers work in one transaction: the credit row changes first,
 * then the stored discount is read, adjusted and written back whole. A row in
 * funVendaOSCreditoFuturo is also what hides a sale from the candidates, so removing it makes the
 * sale available again.
 */
#include "service_orders/CreditosUsoFuturo.h"

#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "service_orders/Procedimento.h"
#include "service_orders/Public.h"

#include <QStringList>

namespace exq::service_orders {

namespace {

// A null vlDesconto counts as 0, so the callers have a number to add to or subtract from. Both
// call it inside their transaction, just before gravaDesconto.
Money descontoGravado(db::Connection& conn, int idOS)
{
    return db::asMoney(
        conn.scalar(QStringLiteral("SELECT COALESCE(vlDesconto, 0) FROM funOS WHERE idOS = :os"), {{":os", idOS}}));
}

// Stores the order's whole discount, not an increment: the caller has already added or subtracted
// the credit.
void gravaDesconto(db::Connection& conn, int idOS, Money desconto, const AutorDoCredito& autor)
{
    db::StoredProc sp(conn, QString::fromLatin1(kSPUfunOs_vlDesconto));
    sp.setParam(QStringLiteral("@idOs"), idOS)
        .setParam(QStringLiteral("@idUsuarioDesconto"), autor.idUsuario)
        .setParam(QStringLiteral("@vlDesconto"), QVariant::fromValue(desconto))
        .setParam(QStringLiteral("@nmUsuarioConectado"), autor.nmLogin);
    ExecutaOuFalha(sp);
}

} // namespace

ConsultaDeCandidatos ConsultaCandidatos(const BuscaUsoFuturo& busca)
{
    // Each way of belonging to the order is one indexed lookup; their union names the sales.
    QStringList buscas{QStringLiteral("SELECT idVenda FROM funVenda WHERE idOS = :os")};
    db::SqlParams params{{":os", busca.idOS}};
    if (!busca.cdContrato.trimmed().isEmpty()) {
        buscas << QStringLiteral("SELECT V.idVenda FROM cntContrato C JOIN funVenda V ON V.idContrato = C.idContrato "
                                 "WHERE C.cdContrato = :contrato");
        params.add(QStringLiteral(":contrato"), busca.cdContrato.trimmed());
    }
    // At most one document lookup is added, which lets both branches use the name :documento. A
    // company without a CNPJ is not searched by its CPF instead.
    if (busca.pessoaJuridica && !busca.cnpj.trimmed().isEmpty()) {
        buscas << QStringLiteral("SELECT V.idVenda FROM tbgPessoaJuridica PJ JOIN funVenda V ON V.idPessoa = "
                                 "PJ.idPessoa WHERE PJ.cdCNPJ = :documento");
        params.add(QStringLiteral(":documento"), busca.cnpj.trimmed());
    } else if (!busca.pessoaJuridica && !busca.cpf.trimmed().isEmpty()) {
        buscas << QStringLiteral("SELECT V.idVenda FROM tbgPessoaFisica PF JOIN funVenda V ON V.idPessoa = "
                                 "PF.idPessoa WHERE PF.cdCPF = :documento");
        params.add(QStringLiteral(":documento"), busca.cpf.trimmed());
    }
    // UNION drops duplicates, so a sale found by its order and again by its contract is one
    // candidate. The paid sum is a subquery because joining the invoices directly would repeat the
    // sale: payments of 100.00 and 50.00 give one row with 150.00, and a sale with nothing paid
    // stays listed with 0. NOT EXISTS looks at the credits of all orders, not just this one's.
    const QString sql =
        QStringLiteral("SELECT V.idVenda, V.cdVenda, V.dtVenda, P.nmPessoa, "
                       "COALESCE((SELECT SUM(F.vlPago) FROM funFaturaVenda FV "
                       "JOIN cntFatura F ON F.idFatura = FV.idFatura "
                       "WHERE FV.idVenda = V.idVenda AND F.flExcluida = 0 AND F.dtPago IS NOT NULL), 0) AS vlCredito "
                       "FROM (") +
        buscas.join(QStringLiteral(" UNION ")) +
        QStringLiteral(") B JOIN funVenda V ON V.idVenda = B.idVenda "
                       "JOIN tbgPessoa P ON P.idPessoa = V.idPessoa "
                       "WHERE V.flVendaUsoFuturo = 1 "
                       "AND NOT EXISTS (SELECT 1 FROM funVendaOSCreditoFuturo CF WHERE CF.idVenda = V.idVenda) "
                       "ORDER BY V.dtVenda, V.idVenda");
    return {sql, params};
}

std::vector<CandidatoUsoFuturo> CandidatosUsoFuturo(db::Connection& conn, const BuscaUsoFuturo& busca)
{
    const ConsultaDeCandidatos consulta = ConsultaCandidatos(busca);
    std::vector<CandidatoUsoFuturo> candidatos;
    db::Query q(conn, consulta.sql, consulta.params);
    while (q.next())
        candidatos.push_back({.idVenda = q.integer(QStringLiteral("idVenda")),
                              .nmCliente = q.text(QStringLiteral("nmPessoa")).trimmed(),
                              .cdVenda = q.text(QStringLiteral("cdVenda")).trimmed(),
                              .dtVenda = q.dateTime(QStringLiteral("dtVenda")),
                              .vlCredito = q.money(QStringLiteral("vlCredito"))});
    return candidatos;
}

db::Connection::Statement LeituraCreditosDaOS(int idOS)
{
    // nmPessoa is the person whose key is in idUsuarioRegistro, who stored the credit, not the
    // sale's client. The LEFT JOIN keeps the credit on the list when that person is not found.
    return {QStringLiteral("SELECT CF.idRegistro, V.cdVenda, V.dtVenda, CF.vlCredito, CF.dtRegistro, P.nmPessoa "
                           "FROM funVendaOSCreditoFuturo CF "
                           "JOIN funVenda V ON V.idVenda = CF.idVenda "
                           "LEFT JOIN tbgPessoa P ON P.idPessoa = CF.idUsuarioRegistro "
                           "WHERE CF.idOS = :os ORDER BY V.dtVenda, CF.idRegistro"),
            {{":os", idOS}}};
}

std::vector<CreditoTomado> CreditosDaOS(db::Connection& conn, int idOS)
{
    std::vector<CreditoTomado> creditos;
    const db::Connection::Statement leitura = LeituraCreditosDaOS(idOS);
    db::Query q(conn, leitura.sql, leitura.params);
    while (q.next())
        creditos.push_back({.idRegistro = static_cast<int>(q.integer(QStringLiteral("idRegistro"))),
                            .cdVenda = q.text(QStringLiteral("cdVenda")).trimmed(),
                            .dtVenda = q.dateTime(QStringLiteral("dtVenda")),
                            .vlCredito = q.money(QStringLiteral("vlCredito")),
                            .dtRegistro = q.dateTime(QStringLiteral("dtRegistro")),
                            .nmPessoa = q.text(QStringLiteral("nmPessoa")).trimmed()});
    return creditos;
}

Money AdicionaCreditoUsoFuturo(db::Connection& conn, int idOS, qint64 idVenda, Money credito,
                               const AutorDoCredito& autor)
{
    db::Transaction tx(conn);
    db::StoredProc sp(conn, QString::fromLatin1(kSPIfunVendaOSCreditoFuturo));
    sp.setParam(QStringLiteral("@idVenda"), idVenda)
        .setParam(QStringLiteral("@idOS"), idOS)
        .setParam(QStringLiteral("@vlCredito"), QVariant::fromValue(credito))
        .setParam(QStringLiteral("@idUsuarioRegistro"), autor.idUsuario);
    ExecutaOuFalha(sp);
    // With 80.00 stored and a credit of 120.00, the order's discount becomes 200.00.
    const Money desconto = descontoGravado(conn, idOS) + credito;
    gravaDesconto(conn, idOS, desconto, autor);
    tx.commit();
    return desconto;
}

Money RemoveCreditoUsoFuturo(db::Connection& conn, int idOS, int idRegistro, const AutorDoCredito& autor)
{
    db::Transaction tx(conn);
    // The amount is read before the delete because it goes away with the row. Matching idOS as
    // well keeps the key of another order's credit from lowering this order's discount; such a key
    // finds nothing and is refused below.
    const QVariant credito = conn.scalar(
        QStringLiteral("SELECT vlCredito FROM funVendaOSCreditoFuturo WHERE idRegistro = :id AND idOS = :os"),
        {{":id", idRegistro}, {":os", idOS}});
    if (credito.isNull())
        throw db::DbError(QStringLiteral("O crédito já não está na OS."));
    db::StoredProc sp(conn, QString::fromLatin1(kSPDfunVendaOSCreditoFuturo));
    sp.setParam(QStringLiteral("@idRegistro"), idRegistro);
    ExecutaOuFalha(sp);
    // Subtracts what the row held, whatever the sale's invoices add up to today: 200.00 less a
    // stored 120.00 leaves 80.00.
    const Money desconto = descontoGravado(conn, idOS) - db::asMoney(credito);
    gravaDesconto(conn, idOS, desconto, autor);
    tx.commit();
    return desconto;
}

} // namespace exq::service_orders
