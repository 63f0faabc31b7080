#pragma once

// Hand-written floors of the deceased reports, analytic and synthetic: the same rows as the
// screens' statements give (with their default filters), read straight from the tables. The
// period of the orders is bound as days: :de the first, :ate the day after the last.
#include <QString>

namespace exq::bench::falecidos {

// The synthetic list's rows by hand, straight from the tables: each of the period's orders with
// its branch, type, contract and the contract's single plan service (the lowest key of its
// services flagged single, read by the contract's key), its credits and the lines' sum the
// order keeps.
inline QString sinteticoAMao()
{
    return QStringLiteral(
        "SELECT FC.nmFilial, T.nmTipoOS, OS.cdOS, fnFormataData(OS.dtOS, 'dd/MM/yyyy') AS dtOS, CO.cdContrato,\n"
        "       COALESCE(S.dsServico, '') AS dsServico,\n"
        "       COALESCE(OS.vlCredito, 0) + COALESCE(OS.vlCreditoTaxaDoExequorio, 0) AS vlTotalCredito,\n"
        "       OS.vlSomaComponentes AS vlTotalOS,\n"
        "       COALESCE(OS.vlSomaComponentes, 0) - (COALESCE(OS.vlCredito, 0) + COALESCE(OS.vlCreditoTaxaDoExequorio, "
        "0))"
        " AS vlAdicional\n"
        "FROM funOS OS\n"
        "JOIN tbgPessoaFisica PF ON PF.idPessoa = OS.idPessoaFalecida\n"
        "JOIN tbgFilial FC ON FC.idFilial = OS.idFilialCadastro\n"
        "JOIN tbgFilial FD ON FD.idFilial = OS.idFilialDestino\n"
        "JOIN funTipoOS T ON T.idTipoOS = OS.idTipoOS\n"
        "LEFT JOIN cntContrato CO ON CO.idContrato = OS.idContrato\n"
        "LEFT JOIN cntServico S ON S.idServico = (SELECT MIN(SC.idServico) FROM cntServicoContrato SC\n"
        "     JOIN cntServico U ON U.idServico = SC.idServico WHERE SC.idContrato = OS.idContrato AND U.flUnico = 1)\n"
        "WHERE OS.dtOS >= :de AND OS.dtOS < :ate\n");
}

// The analytic list's rows by hand: the period's orders with their deceased, branches, type and
// contract joined by key, the contract's first single administrative service that is no fee read
// from the contract's services by its key.
inline QString analiticoAMao()
{
    return QStringLiteral(
        "SELECT OS.cdOS, T.nmTipoOS AS tipoOs, COALESCE(CO.cdContrato, '') AS cdContrato,\n"
        "       COALESCE((SELECT S.dsServico FROM cntServicoContrato SC JOIN cntServico S ON S.idServico = "
        "SC.idServico\n"
        "                 WHERE SC.idContrato = OS.idContrato AND S.flUnico = 1 AND S.flAdministrativo = 1\n"
        "                   AND S.flTaxaDoExequorio = 0 ORDER BY S.idServico LIMIT 1), '') AS cdServico,\n"
        "       P.nmPessoa AS nmFalecido, FC.nmFilial AS nmFilialCadastro, P.idPessoa, FD.nmFilial AS "
        "nmFilialDestino,\n"
        "       PF.dtNascimento, PF.dtFalecimento, R.idRegional, C.idCoordenador, E.idEmpresa,\n"
        "       'FILIAL PRESTADORA: ' || FC.nmFilial AS filialAgrupa,\n"
        "       CASE OS.flAtendimentoPorTelefone WHEN 0 THEN 'Presencial' WHEN 1 THEN 'Por Telefone' ELSE '' END"
        " AS dsTipoAtendimento,\n"
        "       OS.flAtendimentoPorTelefone\n"
        "FROM funOS OS\n"
        "JOIN tbgPessoa P ON P.idPessoa = OS.idPessoaFalecida\n"
        "JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa\n"
        "JOIN tbgFilial FC ON FC.idFilial = OS.idFilialCadastro\n"
        "JOIN tbgFilial FD ON FD.idFilial = OS.idFilialDestino\n"
        "LEFT JOIN tbgRegional R ON R.idRegional = FC.idRegional\n"
        "LEFT JOIN tbgCoordenador C ON C.idCoordenador = FC.idCoordenador\n"
        "LEFT JOIN tbgEmpresa E ON E.idEmpresa = FC.idEmpresa\n"
        "JOIN funTipoOS T ON T.idTipoOS = OS.idTipoOS\n"
        "LEFT JOIN cntContrato CO ON CO.idContrato = OS.idContrato\n"
        "WHERE OS.dtOS >= :de AND OS.dtOS < :ate\n"
        "ORDER BY FC.nmFilial, PF.dtFalecimento, OS.cdOS");
}

// The analytic summaries by hand: the period's orders with each service of their contract (one
// row an order without), counted once per order in each group. `extra` joins what a grouping
// adds; `colunas`, `grupo` and `ordem` are the grouping's.
inline QString resumoAnaliticoAMao(const QString& colunas, const QString& extra, const QString& grupo,
                                   const QString& ordem)
{
    return QStringLiteral("SELECT %1, COUNT(DISTINCT OS.idOS)\n"
                          "FROM funOS OS\n"
                          "JOIN tbgPessoaFisica PF ON PF.idPessoa = OS.idPessoaFalecida\n"
                          "JOIN tbgFilial FC ON FC.idFilial = OS.idFilialCadastro\n"
                          "JOIN tbgFilial FD ON FD.idFilial = OS.idFilialDestino\n"
                          "JOIN funTipoOS T ON T.idTipoOS = OS.idTipoOS\n"
                          "LEFT JOIN cntServicoContrato SC ON SC.idContrato = OS.idContrato\n"
                          "LEFT JOIN cntServico S ON S.idServico = SC.idServico\n%2"
                          "WHERE OS.dtOS >= :de AND OS.dtOS < :ate\n"
                          "GROUP BY %3\nORDER BY %4CASE WHEN S.dsServico IS NULL THEN 0 ELSE 1 END, S.dsServico")
        .arg(colunas, extra, grupo, ordem.isEmpty() ? QString() : ordem + QStringLiteral(", "));
}

// The synthetic sums by hand: the same rows grouped as the report groups them.
inline QString somasAMao(const QString& chaves)
{
    return QStringLiteral("SELECT %1, COUNT(X.cdOS) AS QTD, CAST(SUM(X.vlTotalCredito) AS BIGINT) AS vlTotalCredito,"
                          " CAST(SUM(X.vlTotalOS) AS BIGINT) AS vlTotalOS, CAST(SUM(X.vlAdicional) AS BIGINT) AS"
                          " vlAdicional\nFROM (")
               .arg(chaves) +
           sinteticoAMao() + QStringLiteral(") X\nGROUP BY %1\nORDER BY %1").arg(chaves);
}

} // namespace exq::bench::falecidos
