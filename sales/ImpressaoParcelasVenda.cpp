/*
 * Holds the SQL of the sale's boletos, receipt and branch footer, plus the column and join
 * fragments the sale form also uses. Each column fragment works only with its matching join
 * fragment, and both expect funVenda to stand earlier in the FROM clause as V. Only the sale
 * number is read from the database here; the rest is text, or text with its parameters, for the
 * caller to run.
 */
#include "sales/ImpressaoParcelasVenda.h"

#include "core/services/LinhaDeEndereco.h"
#include "platform/db/Connection.h"

namespace exq::sales {

QString NumeroDaVenda(exq::db::Connection& db, qint64 idVenda)
{
    return db
        .scalar(QStringLiteral("SELECT cdVenda FROM funVenda WHERE idVenda = :v"), {{QStringLiteral(":v"), idVenda}})
        .toString();
}

exq::boleto::ConsultaBoletos MontaBoletosAImprimir(const QList<exq::boleto::BoletoDaParcela>& boletos)
{
    exq::boleto::ConsultaBoletos c;
    c.colunaDoNumero = QStringLiteral("cdVenda");
    // Receives c.params as well as the boletos, so the condition and the values it binds stay
    // together in the one result.
    const QString quais = exq::boleto::CondicaoDosBoletos(boletos, c.params);
    // The sale stands in for contract and services: for sale 512, cdContrato is ' Venda: 512' and
    // dsServicos 'Venda: 512'. The inner joins leave out a boleto whose invoice belongs to no
    // sale.
    c.sql = QStringLiteral("SELECT B.*, ") + exq::boleto::ColunasDaFilial() +
            // The template's date of the order's boletos is the sale's.
            QStringLiteral(", V.cdVenda, V.dtVenda, V.dtVenda AS dtOS, FT.cdReferencia, "
                           "' Venda: ' || CAST(V.cdVenda AS VARCHAR(20)) AS cdContrato, "
                           "'Venda: ' || CAST(V.cdVenda AS VARCHAR(20)) AS dsServicos "
                           "FROM vwBoletoUnificado B "
                           "JOIN cntFatura FT ON FT.idFatura = B.idFatura "
                           "JOIN funFaturaVenda FV ON FV.idFatura = FT.idFatura "
                           "JOIN funVenda V ON V.idVenda = FV.idVenda") +
            exq::boleto::JuncoesDaFilial(QStringLiteral("V.idFilialVende")) + QStringLiteral("WHERE ") + quais +
            QStringLiteral(" ORDER BY FT.dtVencimento, B.idBancoBoleto, B.idBoleto");
    return c;
}

QString ColunasDoCliente()
{
    // Only the number is guarded by COALESCE, since || with a NULL gives NULL: a sale without a
    // number keeps its address, but one without a street row has none. 'Rua A', '10' and 'Centro'
    // give 'Rua A 10 - Centro'.
    const QString endereco = QStringLiteral(
        "TRIM(EN.nmLogradouro) || ' ' || COALESCE(V.nnEnderecoReside, '') || ' - ' || TRIM(EN.nmBairro)");
    // The single arg call fills both places of %1. A sale without a client has a NULL
    // flPessoaFisica and so takes the CNPJ branch.
    return QStringLiteral("P.nmPessoa AS nmCliente, P.cdTelefones AS dsTelefoneCliente, P.flPessoaFisica, "
                          "CASE WHEN P.flPessoaFisica = 1 THEN 'CPF:' ELSE 'CNPJ:' END AS LblCPFCliente, "
                          "CASE WHEN P.flPessoaFisica = 1 THEN PF.cdCPF ELSE PJ.cdCNPJ END AS cdCPFCliente, "
                          "PF.cdRG AS cdRGCliente, PF.dtNascimento AS dtNascimentoSolicitante, "
                          "%1 AS dsEnderecoCliente, V.dsComplementoReside AS dsComplementoEndCliente, R.nmReligiao, "
                          "%1 AS EnderecoFilial, "
                          "EN.nmCidade || ' - ' || EN.sgEstado || ' - CEP: ' || EN.cdCEP AS CidadeFilial")
        .arg(endereco);
}

QString JuncoesDoCliente()
{
    // The address comes from the street stored on the sale, not from the person. The leading and
    // trailing blanks let callers append further SQL directly.
    return QStringLiteral(" LEFT JOIN tbgPessoa P ON P.idPessoa = V.idPessoa "
                          "LEFT JOIN tbgPessoaFisica PF ON PF.idPessoa = V.idPessoa "
                          "LEFT JOIN tbgPessoaJuridica PJ ON PJ.idPessoa = V.idPessoa "
                          "LEFT JOIN TbgReligiao R ON R.idReligiao = PF.idReligiao "
                          "LEFT JOIN vwEndereco EN ON EN.idLogradouro = V.idLogradouroReside ");
}

QString ColunasDosComponentes()
{
    // The discount is taken once from the whole line, not per unit: 3 at 50.00 less 10.00 gives
    // 140.00.
    return QStringLiteral("CV.vlComponente, CV.qtComponente, CV.vlDesconto, CO.nmComponente, "
                          "CV.qtComponente * CV.vlComponente - CV.vlDesconto AS Multi");
}

QString JuncoesDosComponentes()
{
    // This join multiplies the rows, one per component line of the sale. CV must come before CO,
    // which is looked up through it.
    return QStringLiteral(" LEFT JOIN funComponenteVenda CV ON CV.idVenda = V.idVenda "
                          "LEFT JOIN vwComponente CO ON CO.idComponente = CV.idComponente ");
}

QString SqlReciboVenda()
{
    // Rows are instalments times components, so vlTotal is summed in a subquery: two invoices of
    // 100.00 and three components give six rows, each with 200.00, where adding up vlFatura over
    // the rows would give 600.00. The filter on FV.idFatura undoes the left join to FV, so a sale
    // with none of the listed invoices gives no row.
    return QStringLiteral("SELECT V.idVenda, V.cdVenda, O.cdOS AS cdOs, V.dtVenda, ") + ColunasDoCliente() +
           QStringLiteral(", ") + ColunasDosComponentes() +
           QStringLiteral(", V.dsObservacao, fnDataServidor() AS dtAtual, FP.nmFormaPagamento, FT.dtVencimento, "
                          "FT.cdReferencia, FT.vlFatura, FT.dtPago, FT.vlPago, "
                          "(SELECT SUM(T.vlFatura) FROM cntFatura T WHERE T.idFatura IN (:idFaturas)) AS vlTotal "
                          "FROM funVenda V "
                          "LEFT JOIN funFaturaVenda FV ON FV.idVenda = V.idVenda "
                          "LEFT JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FV.idFormaPagamento "
                          "LEFT JOIN cntFatura FT ON FT.idFatura = FV.idFatura") +
           JuncoesDoCliente() + JuncoesDosComponentes() +
           QStringLiteral("LEFT JOIN funOS O ON O.idOS = V.idOS "
                          "WHERE V.idVenda = :idVenda AND FV.idFatura IN (:idFaturas) "
                          "ORDER BY CO.nmComponente, FT.dtVencimento");
}

QString SqlUnidadeDoUsuario()
{
    // The left joins keep the login even when the user has no branch or the branch no address.
    // :idUsuario is matched with the user's idPessoa.
    return QStringLiteral("SELECT U.nmLogin, F.nmFilial, formatarCNPJ(F.cdCNPJ) AS cdCNPJ, F.cdTelefones, ") +
           exq::sql::CidadeUF(QStringLiteral("E.nmCidade"), QStringLiteral("E.sgEstado")) +
           QStringLiteral(" AS nmCidade, ") +
           exq::sql::LinhaDeEndereco(QStringLiteral("E.nmLogradouro"), QStringLiteral("F.nnEndereco"),
                                     QStringLiteral("E.nmBairro")) +
           QStringLiteral(" AS nmEndereco "
                          "FROM segUsuario U "
                          "LEFT JOIN tbgFilial F ON F.idFilial = U.idFilial "
                          "LEFT JOIN vwEndereco E ON E.idLogradouro = F.idLogradouro "
                          "WHERE U.idPessoa = :idUsuario");
}

} // namespace exq::sales
