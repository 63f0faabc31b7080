#include "sales/ImpressaoParcelasVenda.h"

namespace exq::sales {

exq::boleto::ConsultaBoletos MontaBoletosAImprimir(const QList<exq::boleto::BoletoDaParcela>& boletos)
{
    exq::boleto::ConsultaBoletos c;
    const QString quais = exq::boleto::CondicaoDosBoletos(boletos, c.params);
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

QString SqlReciboVenda()
{
    // The address columns named after the branch carry the client's address, as the receipt
    // has always printed them.
    return QStringLiteral(
        "SELECT V.idVenda, V.cdVenda, O.cdOS AS cdOs, V.dtVenda, p.nmPessoa AS nmCliente, "
        "p.cdTelefones AS dsTelefoneCliente, p.flPessoaFisica, "
        "CASE WHEN p.flPessoaFisica = 1 THEN 'CPF:' ELSE 'CNPJ:' END AS LblCPFCliente, "
        "CASE WHEN p.flPessoaFisica = 1 THEN pf.cdCPF ELSE pj.cdCNPJ END AS cdCPFCliente, "
        "pf.cdRG AS cdRGCliente, pf.dtNascimento AS dtNascimentoSolicitante, "
        "TRIM(en.nmLogradouro) || ' ' || COALESCE(V.nnEnderecoReside, '') || ' - ' || TRIM(en.nmBairro) "
        "AS dsEnderecoCliente, "
        "V.dsComplementoReside AS dsComplementoEndCliente, r.nmReligiao, "
        "TRIM(en.nmLogradouro) || ' ' || COALESCE(V.nnEnderecoReside, '') || ' - ' || TRIM(en.nmBairro) "
        "AS EnderecoFilial, "
        "en.nmCidade || ' - ' || en.sgEstado || ' - CEP: ' || en.cdCEP AS CidadeFilial, "
        "cv.vlComponente, cv.qtComponente, cv.vlDesconto, co.nmComponente, "
        "cv.qtComponente * cv.vlComponente - cv.vlDesconto AS Multi, V.dsObservacao, "
        "fnDataServidor() AS dtAtual, FP.nmFormaPagamento, FT.dtVencimento, FT.cdReferencia, FT.vlFatura, "
        "FT.dtPago, FT.vlPago, "
        "(SELECT SUM(T.vlFatura) FROM cntFatura T WHERE T.idFatura IN (:idFaturas)) AS vlTotal "
        "FROM funVenda V "
        "LEFT JOIN funFaturaVenda FV ON FV.idVenda = V.idVenda "
        "LEFT JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FV.idFormaPagamento "
        "LEFT JOIN cntFatura FT ON FT.idFatura = FV.idFatura "
        "LEFT JOIN tbgPessoa p ON p.idPessoa = V.idPessoa "
        "LEFT JOIN funComponenteVenda cv ON cv.idVenda = V.idVenda "
        "LEFT JOIN vwComponente co ON co.idComponente = cv.idComponente "
        "LEFT JOIN vwEndereco en ON en.idLogradouro = V.idLogradouroReside "
        "LEFT JOIN tbgPessoaFisica pf ON pf.idPessoa = V.idPessoa "
        "LEFT JOIN tbgPessoaJuridica pj ON pj.idPessoa = V.idPessoa "
        "LEFT JOIN TbgReligiao r ON r.idReligiao = pf.idReligiao "
        "LEFT JOIN funOS O ON O.idOS = V.idOS "
        "WHERE V.idVenda = :idVenda AND FV.idFatura IN (:idFaturas) "
        "ORDER BY co.nmComponente, FT.dtVencimento");
}

QString SqlUnidadeDoUsuario()
{
    return QStringLiteral("SELECT U.nmLogin, F.nmFilial, F.cdCNPJ, F.cdTelefones, "
                          "E.nmCidade || ' - ' || E.sgEstado AS nmCidade, "
                          "E.nmLogradouro || ', ' || F.nnEndereco || ' - ' || E.nmBairro AS nmEndereco "
                          "FROM segUsuario U "
                          "LEFT JOIN tbgFilial F ON F.idFilial = U.idFilial "
                          "LEFT JOIN vwEndereco E ON E.idLogradouro = F.idLogradouro "
                          "WHERE U.idPessoa = :idUsuario");
}

} // namespace exq::sales
