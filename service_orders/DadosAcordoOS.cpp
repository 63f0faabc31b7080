/*
 * Reads the debt of one order that an agreement can replace, and the settings that go with it.
 * MontaDadosAcordo gives the total with the applicant and MontaFaturasAcordo the instalments
 * behind it; both filter the same view through abertas, so the list adds up to the total as long
 * as nothing changes between the two reads. LeFaixasDescontoAcordo and DiasVencidosAcordo do not
 * depend on the order. Nothing here writes to the database.
 */
#include "service_orders/DadosAcordoOS.h"

#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "service_orders/Public.h"

namespace exq::service_orders {

namespace {

// The open instalments of one order: live and unpaid.
QString abertas(const QString& alias)
{
    // The text carries :os, so each statement built with it must bind the order's key. The alias
    // is filled in here, which leaves no %1 for the later arg of the whole select to replace.
    return QStringLiteral("%1.idOS = :os AND %1.dtPago IS NULL AND %1.flExcluida = 0").arg(alias);
}

// One select per kind of applicant: the natural persons' CPF, the legal persons' CNPJ.
QString dadosDoSolicitante(const QString& tabela, const QString& documento, int flPessoaFisica)
{
    // GROUP BY makes an order without open instalments give no row at all; a bare SUM would give
    // one row with a null total.
    const QString sql =
        QStringLiteral("SELECT O.idOS, O.dtOS, P.idPessoa, P.nmPessoa, D.%2 AS cdCPFCNPJ, %3 AS flPessoaFisica, "
                       "P.cdTelefones, P.dsEmail, O.idLogradouroSolicitante, E.nmLogradouro, O.nnEnderecoSolicitante, "
                       "E.cdCEP, E.nmBairro, E.nmCidade, E.sgEstado, O.idFilialDestino, F.idFilialAdministrativa, "
                       "COALESCE(O.idContrato, 0) AS QtdContrato, T.vlTotalAberto "
                       "FROM (SELECT AO.idOS, SUM(AO.vlFatura) AS vlTotalAberto FROM vwFaturaComAcordoOS AO WHERE ") +
        abertas(QStringLiteral("AO")) +
        QStringLiteral(" GROUP BY AO.idOS) T "
                       "JOIN funOS O ON O.idOS = T.idOS "
                       "JOIN tbgPessoa P ON P.idPessoa = O.idPessoaSolicitante "
                       "JOIN %1 D ON D.idPessoa = P.idPessoa "
                       "JOIN vwEndereco E ON E.idLogradouro = O.idLogradouroSolicitante "
                       "JOIN tbgFilial F ON F.idFilial = O.idFilialDestino "
                       "WHERE NOT EXISTS (SELECT 1 FROM funAcordoOS A WHERE A.idOS = O.idOS "
                       "AND A.idStatusAcordo = :ativo)");
    // One call fills the three markers together: for companies the select reads D.cdCNPJ AS
    // cdCPFCNPJ and 0 AS flPessoaFisica.
    return sql.arg(tabela, documento, QString::number(flPessoaFisica));
}

} // namespace

QString SqlDadosAcordo()
{
    // Both halves use :os and :ativo, which MontaDadosAcordo binds once by name. An applicant with
    // both records gives two rows; the descending flag puts the natural person's 1 before the
    // company's 0, and LIMIT 1 keeps that one.
    return dadosDoSolicitante(QStringLiteral("tbgPessoaFisica"), QStringLiteral("cdCPF"), 1) +
           QStringLiteral(" UNION ALL ") +
           dadosDoSolicitante(QStringLiteral("tbgPessoaJuridica"), QStringLiteral("cdCNPJ"), 0) +
           QStringLiteral(" ORDER BY flPessoaFisica DESC LIMIT 1");
}

std::optional<DebitoDaOS> MontaDadosAcordo(db::Connection& conexao, int idOS)
{
    db::Query q(conexao, SqlDadosAcordo(),
                {{QStringLiteral(":os"), idOS}, {QStringLiteral(":ativo"), kStatusAcordoAtivo}});
    if (!q.next())
        return std::nullopt;
    DebitoDaOS d;
    // Holds q by reference and reads its current row, so it is of use only after next() has
    // succeeded.
    const auto texto = [&q](const char* coluna) { return q.text(QLatin1String(coluna)).trimmed(); };
    d.idOS = static_cast<int>(q.integer(QStringLiteral("idOS")));
    d.dtOS = q.dateTime(QStringLiteral("dtOS"));
    d.idPessoa = static_cast<int>(q.integer(QStringLiteral("idPessoa")));
    d.nmPessoa = texto("nmPessoa");
    d.cdCPFCNPJ = texto("cdCPFCNPJ");
    d.flPessoaFisica = q.integer(QStringLiteral("flPessoaFisica")) == 1;
    d.cdTelefones = texto("cdTelefones");
    d.dsEmail = texto("dsEmail");
    d.idLogradouroSolicitante = static_cast<int>(q.integer(QStringLiteral("idLogradouroSolicitante")));
    d.nmLogradouro = texto("nmLogradouro");
    d.nnEnderecoSolicitante = texto("nnEnderecoSolicitante");
    d.cdCEP = texto("cdCEP");
    d.nmBairro = texto("nmBairro");
    d.nmCidade = texto("nmCidade");
    d.sgEstado = texto("sgEstado");
    d.idFilialDestino = static_cast<int>(q.integer(QStringLiteral("idFilialDestino")));
    d.idFilialAdministrativa = static_cast<int>(q.integer(QStringLiteral("idFilialAdministrativa")));
    d.QtdContrato = static_cast<int>(q.integer(QStringLiteral("QtdContrato")));
    d.vlTotalAberto = q.money(QStringLiteral("vlTotalAberto"));
    return d;
}

QList<FaixaDescontoAcordo> LeFaixasDescontoAcordo(db::Connection& conexao)
{
    QList<FaixaDescontoAcordo> faixas;
    db::Query q(conexao, QStringLiteral("SELECT qtdDiasMinimo, nnPeriodoDivida, prDesconto FROM funDescontoAcordoOS "
                                        "ORDER BY nnPeriodoDivida"));
    // The values fill FaixaDescontoAcordo by position: a change in the order of its fields has to
    // be followed here.
    while (q.next())
        faixas.append({static_cast<int>(q.integer(QStringLiteral("qtdDiasMinimo"))),
                       static_cast<int>(q.integer(QStringLiteral("nnPeriodoDivida"))),
                       q.money(QStringLiteral("prDesconto"))});
    return faixas;
}

std::optional<int> DiasVencidosAcordo(db::Connection& conexao)
{
    const QVariant dias = conexao.scalar(QStringLiteral("SELECT vlInteger FROM cntParametro WHERE idParametro = :p"),
                                         {{QStringLiteral(":p"), kParametroDiasVencidosAcordo}});
    // A stored 0 is a real setting and is returned as 0, distinct from nothing.
    if (db::isNull(dias))
        return std::nullopt;
    return dias.toInt();
}

QString SqlFaturasAcordo()
{
    // idFatura comes last in the sort so that instalments with equal due date and reference keep
    // the same order from one read to the next.
    return QStringLiteral("SELECT AO.idFatura, AO.cdReferencia, AO.dtVencimento, AO.vlFatura "
                          "FROM vwFaturaComAcordoOS AO WHERE ") +
           abertas(QStringLiteral("AO")) + QStringLiteral(" ORDER BY AO.dtVencimento, AO.cdReferencia, AO.idFatura");
}

QList<FaturaAbertaAcordo> MontaFaturasAcordo(db::Connection& conexao, int idOS)
{
    QList<FaturaAbertaAcordo> faturas;
    db::Query q(conexao, SqlFaturasAcordo(), {{QStringLiteral(":os"), idOS}});
    while (q.next())
        faturas.append({static_cast<int>(q.integer(QStringLiteral("idFatura"))),
                        q.text(QStringLiteral("cdReferencia")).trimmed(), q.date(QStringLiteral("dtVencimento")),
                        q.money(QStringLiteral("vlFatura"))});
    return faturas;
}

} // namespace exq::service_orders
