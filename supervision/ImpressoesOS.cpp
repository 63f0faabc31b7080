/*
 * Builds the SELECT statements behind the order screen's printouts as text; nothing here runs
 * them, and the caller binds the order's key as :os. The two contracts share their applicant
 * columns, date line and joins through helpers tied together by fixed aliases (O, P, PF, PJ, E and
 * others), so a column may only name an alias that the joins or the calling statement bring in.
 * Totals are worked out in subqueries with one row per order or agreement, so that the outer joins
 * cannot multiply them.
 */
#include "supervision/ImpressoesOS.h"

#include <QStringList>

namespace exq::supervision {

namespace {

// A text followed by ", ", or empty when there is none.
QString comVirgula(const QString& coluna, const QString& prefixo = {})
{
    // NULL, empty and all-space values give '', so the contract's sentence gets no stray comma; '
    // 123 ' with the prefix "RG " gives 'RG 123, '. The prefix lands inside an SQL literal as it
    // is, so it must hold no apostrophe.
    return QStringLiteral("CASE WHEN COALESCE(TRIM(%1), '') = '' THEN '' ELSE '%2' || TRIM(%1) || ', ' END")
        .arg(coluna, prefixo);
}

// The applicant's identity and address, as the two contracts print them.
QString colunasDoSolicitante()
{
    // Needs O from the calling statement and the other aliases from juncoesDoSolicitante. The CPF
    // wins whenever one is recorded, whatever the kind of person; otherwise the CNPJ is used, and
    // with neither the text is 'CNPJ - , '. The state after SSP/ is that of the city of birth,
    // reached through ES.
    return QStringList{
        QStringLiteral("O.idOS"),
        QStringLiteral("O.cdOS"),
        QStringLiteral("fnFormataData(O.dtOS, 'dd/MM/yyyy') AS dtOS"),
        QStringLiteral("TRIM(P.nmPessoa) AS nmPessoa"),
        comVirgula(QStringLiteral("EC.dsEstadoCivil")) + QStringLiteral(" AS dsEstadoCivil"),
        comVirgula(QStringLiteral("PP.nmProfissao")) + QStringLiteral(" AS nmProfissao"),
        comVirgula(QStringLiteral("PF.cdRG"), QStringLiteral("RG ")) + QStringLiteral(" AS cdRG"),
        comVirgula(QStringLiteral("EES.sgEstado"), QStringLiteral("SSP/")) + QStringLiteral(" AS SSP"),
        QStringLiteral("CASE WHEN COALESCE(TRIM(PF.cdCPF), '') <> '' THEN 'CPF - ' || formatarCPF(PF.cdCPF)"
                       " ELSE 'CNPJ - ' || COALESCE(formatarCNPJ(PJ.cdCNPJ), '') END || ', ' AS cdCPF"),
        QStringLiteral("E.nmLogradouro"),
        QStringLiteral("O.nnEnderecoSolicitante"),
        QStringLiteral("E.nmBairro"),
        QStringLiteral("E.nmCidade"),
        QStringLiteral("E.sgEstado"),
    }
        .join(QStringLiteral(", "));
}

QString colunasDaData()
{
    // City and state fall back separately, since E is an outer join and either may be NULL: the
    // city Santos without a state gives 'Santos/___'.
    return QStringLiteral("fnRetornaDataComNomeDoMes(fnDataServidor()) AS dtAtual, "
                          "COALESCE(E.nmCidade, '____________________') || '/' || COALESCE(E.sgEstado, '___') "
                          "AS CidadeEstado");
}

// The applicant (P) of the order O with the detail of a natural or legal person and the
// street E. The street is optional: an applicant whose street is not recorded still gets the
// contract, its address empty and its city and state left as blanks to fill in.
QString juncoesDoSolicitante()
{
    // The text ends in a space because the callers put WHERE or LEFT JOIN right after its
    // placeholder. Only tbgPessoa is an inner join: an order without an applicant gives no row,
    // whereas a missing profession, marital status or document just leaves its columns NULL.
    return QStringLiteral("JOIN tbgPessoa P ON P.idPessoa = O.idPessoaSolicitante "
                          "LEFT JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa "
                          "LEFT JOIN tbgProfissao PP ON PP.idProfissao = PF.idProfissao "
                          "LEFT JOIN tbgEstadoCivil EC ON EC.idEstadoCivil = PF.idEstadoCivil "
                          "LEFT JOIN tbgCidade ES ON ES.idCidade = PF.idCidadeNascimento "
                          "LEFT JOIN tbgEstado EES ON EES.idEstado = ES.idEstado "
                          "LEFT JOIN tbgPessoaJuridica PJ ON PJ.idPessoa = P.idPessoa "
                          "LEFT JOIN vwEndereco E ON E.idLogradouro = O.idLogradouroSolicitante ");
}

} // namespace

QString MontaReciboServicoTerceirizado()
{
    // Grouping is by name, not by key, so two services with the same name share one row and one
    // sum. Lines of 15000 and 5000 cents become 20000, which feeds both the figure and the words.
    // An order without hourly services gives no row.
    return QStringLiteral("SELECT SP.idOS, fnFormataMoeda(SUM(SP.vlComissaoExecutante)) AS vlComissao, "
                          "fnRetornaDataComNomeDoMes(fnDataServidor()) AS dtAtual, "
                          "NExtenso(SUM(SP.vlComissaoExecutante)) AS Extenso, S.nmServicoPrestado "
                          "FROM funServicoPrestadoOS SP "
                          "JOIN funServicoPrestado S ON S.idServicoPrestado = SP.idServicoPrestado "
                          "WHERE S.flComissaoPorHora = 1 AND SP.idOS = :os "
                          "GROUP BY SP.idOS, S.nmServicoPrestado "
                          "ORDER BY S.nmServicoPrestado");
}

// The status is tested inside the MAX, so a later agreement in another status does not hide an
// earlier one in status 1. When no agreement qualifies, MAX is NULL and no row comes back.
QString MontaNovacaoDivida()
{
    // T totals each agreement before the join with its instalments, so every row repeats the same
    // count and debt. The discount belongs to the agreement but appears on each joined row, hence
    // MAX: three instalments of 10000 with a discount of 1500 give 31500, where SUM would give
    // 34500. The key settles the order of instalments due on the same day.
    return QStringLiteral("SELECT %1, FA.vlFaturaAcordo, fnFormataData(FA.dtVencimento, 'dd/MM/yyyy') AS dtVencimento, "
                          "T.QtdParcela, fnFormataMoeda(T.vlDivida) AS vlDivida, NExtenso(T.vlDivida) AS VlExtenso, %2 "
                          "FROM funAcordoOS A "
                          "JOIN funFaturaAcordoOS FA ON FA.idAcordo = A.idAcordo "
                          "JOIN (SELECT X.idAcordo, COUNT(*) AS QtdParcela, "
                          "SUM(COALESCE(X.vlFaturaAcordo, 0)) + COALESCE(MAX(XA.vlDesconto), 0) AS vlDivida "
                          "FROM funFaturaAcordoOS X JOIN funAcordoOS XA ON XA.idAcordo = X.idAcordo "
                          "GROUP BY X.idAcordo) T ON T.idAcordo = A.idAcordo "
                          "JOIN funOS O ON O.idOS = A.idOS %3"
                          "WHERE A.idOS = :os AND A.idAcordo = (SELECT MAX(M.idAcordo) FROM funAcordoOS M "
                          "WHERE M.idOS = :os AND M.idStatusAcordo = 1) "
                          "ORDER BY A.idAcordo DESC, FA.dtVencimento, FA.idFaturaAcordo")
        .arg(colunasDoSolicitante(), colunasDaData(), juncoesDoSolicitante());
}

// The guarantor is optional: without one the key is 0 and the texts are empty. Unlike
// MontaDuplicata, this total does not take off the order's own vlDesconto, so the two subqueries
// are not interchangeable.
QString MontaPrestacaoServico()
{
    // V sums the components in a scalar subquery, so an order without any keeps its row, with 0
    // less the credits. A line's discount is taken once, not per unit: 2 x 10000 - 500 = 19500,
    // and a credit of 3000 leaves 16500. Without its COALESCE, a NULL discount would drop the
    // whole line from the SUM.
    return QStringLiteral(
               "SELECT %1, %2, COALESCE(O.idPessoaAvalista, 0) AS idPessoaAvalista, "
               "COALESCE(TRIM(PA.nmPessoa), '') AS nmPessoaAvalista, %3 AS cdRGAvalista, "
               "CASE WHEN COALESCE(TRIM(PFA.cdCPF), '') = '' THEN '' ELSE 'CPF - ' || formatarCPF(PFA.cdCPF) END "
               "AS cdCPFAvalista, fnFormataMoeda(V.vlServico) AS VlServico, NExtenso(V.vlServico) AS vlExtenso, "
               "fnPagamentosOS(O.idOS) AS VlPagamento "
               "FROM funOS O %4"
               "LEFT JOIN tbgPessoa PA ON PA.idPessoa = O.idPessoaAvalista "
               "LEFT JOIN tbgPessoaFisica PFA ON PFA.idPessoa = O.idPessoaAvalista "
               "JOIN (SELECT OV.idOS, COALESCE((SELECT SUM(CO.qtComponente * CO.vlComponente - "
               "COALESCE(CO.vlDesconto, 0)) FROM funComponenteOS CO WHERE CO.idOS = OV.idOS), 0) "
               "- COALESCE(OV.vlCredito, 0) - COALESCE(OV.vlCreditoTaxaDoExequorio, 0) AS vlServico "
               "FROM funOS OV WHERE OV.idOS = :os) V ON V.idOS = O.idOS "
               "WHERE O.idOS = :os")
        .arg(colunasDoSolicitante(), colunasDaData(), comVirgula(QStringLiteral("PFA.cdRG")), juncoesDoSolicitante());
}

QString MontaDuplicata()
{
    // The logo and the latest due date are scalar subqueries: a missing one gives NULL instead of
    // losing the row, and several instalments do not repeat it. Branch, company and applicant are
    // inner joins and must exist. Label and number test the same flPessoaFisica, so they agree;
    // the contracts go by the recorded CPF instead. In T, components of 19500, a credit of 3000
    // and a discount of 1000 leave 15500.
    return QStringLiteral(
        "SELECT OS.idOS, OS.cdOS, "
        "(SELECT IM.Imagem FROM tbgImagem IM WHERE IM.idImagem = E.idImagemLogomarca) AS ImagemEmpresa, "
        "E.nmFantasia, formatarCNPJ(F.cdCNPJ) AS cdCNPJEmpresa, EF.nmLogradouro AS nmLogradouroEmpresa, "
        "F.nnEndereco AS nnEnderecoEmpresa, EF.nmBairro AS nmBairroEmpresa, EF.nmCidade AS nmCidadeEmpresa, "
        "EF.sgEstado AS sgEstadoEmpresa, fnDataServidor() AS dtEmissao, T.vlTotalOS, "
        "LTRIM(Extenso(T.vlTotalOS)) AS vlTotalOSPorExtenso, "
        "(SELECT MAX(FT.dtVencimento) FROM funFaturaOS FO JOIN cntFatura FT ON FT.idFatura = FO.idFatura "
        "WHERE FO.idOS = OS.idOS AND FT.flExcluida = 0) AS dtUltimoVencimento, "
        "TRIM(P.nmPessoa) AS nmSolicitante, TRIM(P.cdTelefones) AS dsTelefoneSolicitante, "
        "TRIM(P.dsEmail) AS dsEmailSolicitante, P.flPessoaFisica, "
        "CASE WHEN P.flPessoaFisica = 1 THEN 'CPF:' ELSE 'CNPJ:' END AS LblCPFSolicitante, "
        "CASE WHEN P.flPessoaFisica = 1 THEN formatarCPF(PF.cdCPF) ELSE formatarCNPJ(PJ.cdCNPJ) END "
        "AS cdCPFSolicitante, PF.cdRG AS cdRGSolicitante, TRIM(ES.nmLogradouro) AS nmLogradouroSolicitante, "
        "TRIM(OS.nnEnderecoSolicitante) AS nnEnderecoSolicitante, TRIM(ES.nmBairro) AS nmBairroSolicitante, "
        "TRIM(ES.nmCidade) AS nmCidadeSolicitante, TRIM(ES.sgEstado) AS sgEstadoSolicitante, "
        "TRIM(ES.cdCEP) AS cdCEPSolicitante "
        "FROM funOS OS "
        "JOIN tbgFilial F ON F.idFilial = OS.idFilialDestino "
        "JOIN tbgEmpresa E ON E.idEmpresa = F.idEmpresa "
        "LEFT JOIN vwEndereco EF ON EF.idLogradouro = F.idLogradouro "
        "JOIN tbgPessoa P ON P.idPessoa = OS.idPessoaSolicitante "
        "LEFT JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa "
        "LEFT JOIN tbgPessoaJuridica PJ ON PJ.idPessoa = P.idPessoa "
        "LEFT JOIN vwEndereco ES ON ES.idLogradouro = OS.idLogradouroSolicitante "
        // Integer cents throughout: the total is exact.
        "JOIN (SELECT OV.idOS, COALESCE((SELECT SUM(CO.qtComponente * CO.vlComponente - COALESCE(CO.vlDesconto, 0)) "
        "FROM funComponenteOS CO WHERE CO.idOS = OV.idOS), 0) - COALESCE(OV.vlCredito, 0) "
        "- COALESCE(OV.vlCreditoTaxaDoExequorio, 0) - COALESCE(OV.vlDesconto, 0) AS vlTotalOS "
        "FROM funOS OV WHERE OV.idOS = :os) T ON T.idOS = OS.idOS "
        "WHERE OS.idOS = :os");
}

QString MontaMensagensVelorio()
{
    // M.* also brings in columns added to funMensagemVelorio later; one named like cdOS or
    // dsCelular would then appear twice. The joins are inner, so messages of an order without a
    // deceased person recorded do not come back.
    return QStringLiteral(
        "SELECT M.*, O.cdOS, P.nmPessoa, fnFormataData(P.dtNascimento, 'dd/MM/yyyy') AS dtNascimento, "
        "fnFormataData(P.dtFalecimento, 'dd/MM/yyyy') AS dtFalecimento, "
        "COALESCE(formatarCelular(M.dsContato), '') AS dsCelular "
        "FROM funMensagemVelorio M "
        "JOIN funOS O ON O.idOS = M.idOS "
        "JOIN vwPessoa P ON P.idPessoa = O.idPessoaFalecida "
        "WHERE M.idOS = :os "
        "ORDER BY M.idMensagem");
}

} // namespace exq::supervision
