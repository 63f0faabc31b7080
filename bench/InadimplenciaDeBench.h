#pragma once

// Hand-written rows of the order delinquency report: the period's open instalments of the orders
// in default read straight from the tables, as the report, its ranking and the collector's sheet
// give them. The filters are the report's own (FiltrosInadimplencia), taken as a template's
// type: a benchmark's shared header names no module's header.
#include "bench/RelatorioDeBench.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlValue.h"

#include <QString>
#include <QStringList>

namespace exq::bench::inadimplencia {

// What a hand-written part reads of each instalment: the report's columns, only what the
// ranking sums per branch, or the collector's sheet's columns.
enum class Colunas { Relatorio, Resumo, Planilha };

// The report's rows by hand, for the filters the benchmark sets (a user's branches, ticked
// branches, due dates from `de` up to `ate` or, without `ate`, with no upper bound in the report
// and before today in the sheet, no other filter): the period's open instalments with the
// order's, the address's and the persons' columns read by their keys straight from the tables,
// no view, each order in default by its late instalments (own ones past the limit, or an
// agreement's past today) — `aoMesmoTempo`: those orders found once for all, then the
// instalments of those orders; otherwise tested order by order by its key. Each part's values
// under names of its own (`:nome1`, `:nome2`).
template <typename Filtros>
inline QString linhasAMao(const db::Dialect& d, const Filtros& f, Colunas quais, bool aoMesmoTempo)
{
    const bool resumo = quais == Colunas::Resumo;
    const bool planilha = quais == Colunas::Planilha;
    QStringList filiais;
    for (const int filial : f.filiais)
        filiais << QString::number(filial);
    const QString lista = filiais.join(u',');
    const auto parte = [&](bool propria) {
        const QString n = propria ? QStringLiteral("1") : QStringLiteral("2");
        const QString colunas =
            planilha
                ? QStringLiteral(
                      "SELECT P.nmPessoa, COALESCE(formatarCPF(PFS.cdCPF), formatarCNPJ(PJ.cdCNPJ)) AS cdCPF_CNPJ,\n"
                      "       F.vlFatura, F.dtVencimento, F.cdReferencia,\n"
                      "       '%1' || CASE WHEN COALESCE(F.idTipoFatura, 0) < 10 THEN '0' ELSE '' END\n"
                      "         || CAST(COALESCE(F.idTipoFatura, 0) AS VARCHAR(12))"
                      " || CAST(F.idFatura AS VARCHAR(12)) AS cdIdentificado,\n"
                      "       formatarCelular(P.cdFoneSMS) AS TelefoneUm, P.cdTelefones AS TelefoneDois,"
                      " P.dsEmail, '' AS dsEmailDois,\n"
                      "       L.cdCEP, L.nmLogradouro, O.nnEnderecoSolicitante AS nnEndereco,"
                      " O.dsComplementoEndereco AS dsComplemento,\n"
                      "       B.nmBairro, CI.nmCidade, ES.sgEstado, O.cdOS AS cdContrato, FL.nmFilial,"
                      " O.dtOS AS dtAdesao, %2 AS idTipo, F.idFatura AS idFatura\n")
                      .arg(propria ? QStringLiteral("OSV") : QStringLiteral("OSA"),
                           propria ? QStringLiteral("0") : QStringLiteral("1"))
            : resumo
                ? QStringLiteral("SELECT FL.nmFilial, %1 AS vlFatura, O.cdOS\n")
                      .arg(propria ? QStringLiteral("F.vlFatura") : QStringLiteral("AO.vlFaturaAcordo"))
                : QStringLiteral(
                      "SELECT O.idOS, O.cdOS, F.idFatura, F.dtVencimento AS dtVencimento, %1 AS vlFatura,"
                      " F.cdReferencia,\n"
                      "       %2 AS qtdDiasVencidos, FL.nmFilial, L.nmLogradouro, O.nnEnderecoSolicitante,\n"
                      "       O.dsComplementoEndereco, L.cdCEP, B.nmBairro, CI.nmCidade, ES.sgEstado, D.nmDistrito,\n"
                      "       CD.nmCidade AS CidadeDistrito, ED.nmEstado AS EstadoDistrito,"
                      " ED.sgEstado AS SiglaEstadoDistrito, O.idPessoaSolicitante,\n"
                      "       P.nmPessoa, P.cdTelefones, %3 AS nmTipoAtraso, PF.nmPessoa AS nmFalecido,\n"
                      "       C.cdContrato, PC.nmPessoa AS nmTitular\n")
                      .arg(propria ? QStringLiteral("F.vlFatura") : QStringLiteral("AO.vlFaturaAcordo"),
                           d.daysBetween(QStringLiteral("F.dtVencimento"), QStringLiteral(":hoje") + n),
                           propria ? QStringLiteral("CASE WHEN F.dtVencimento <= :cincoAnosF1"
                                                    " THEN 'VENCIDA > 5 ANOS'"
                                                    " WHEN F.dtVencimento >= :hojeF1 THEN 'A VENCER'"
                                                    " WHEN F.dtVencimento < :limiteF1 THEN :faixaMaior"
                                                    " ELSE :faixaMenor END")
                                   : QStringLiteral("'ACORDO VENCIDO'"));
        const QString emAtraso =
            propria ? QStringLiteral("SELECT FA.idOS FROM funFaturaOS FA JOIN cntFatura FV ON FV.idFatura = FA.idFatura"
                                     " WHERE FV.flExcluida = 0 AND FV.dtPago IS NULL AND FV.dtVencimento < :limite1"
                                     " AND NOT EXISTS (SELECT 1 FROM funFaturaAcordoOS AV WHERE AV.idFatura ="
                                     " FV.idFatura)")
                    : QStringLiteral("SELECT FA.idOS FROM funFaturaOS FA JOIN cntFatura FV ON FV.idFatura = FA.idFatura"
                                     " JOIN funFaturaAcordoOS AV ON AV.idFatura = FV.idFatura"
                                     " WHERE FV.flExcluida = 0 AND FV.dtPago IS NULL AND FV.dtVencimento < :hojeA2");
        return colunas +
               QStringLiteral("FROM cntFatura F\n"
                              "JOIN funFaturaOS FO ON FO.idFatura = F.idFatura\n") +
               (propria ? QString() : QStringLiteral("JOIN funFaturaAcordoOS AO ON AO.idFatura = F.idFatura\n")) +
               QStringLiteral("JOIN funOS O ON O.idOS = FO.idOS\n"
                              "JOIN tbgFilial FL ON FL.idFilial = O.idFilialDestino\n"
                              "JOIN tbgLogradouro L ON L.idLogradouro = O.idLogradouroSolicitante\n"
                              "JOIN tbgPessoa P ON P.idPessoa = O.idPessoaSolicitante\n"
                              "JOIN tbgPessoa PF ON PF.idPessoa = O.idPessoaFalecida\n") +
               (resumo ? QString()
                       : QStringLiteral("LEFT JOIN tbgBairro B ON B.idBairro = L.idBairro\n"
                                        "LEFT JOIN tbgCidade CI ON CI.idCidade = B.idCidade\n"
                                        "LEFT JOIN tbgEstado ES ON ES.idEstado = CI.idEstado\n")) +
               (quais != Colunas::Relatorio ? QString()
                                            : QStringLiteral("LEFT JOIN tbgDistrito D ON D.idDistrito = L.idDistrito\n"
                                                             "LEFT JOIN tbgCidade CD ON CD.idCidade = D.idCidade\n"
                                                             "LEFT JOIN tbgEstado ED ON ED.idEstado = CD.idEstado\n"
                                                             "LEFT JOIN cntContrato C ON C.idContrato = O.idContrato\n"
                                                             "LEFT JOIN tbgPessoa PC ON PC.idPessoa = C.idPessoa\n")) +
               (planilha ? QStringLiteral("LEFT JOIN tbgPessoaFisica PFS ON PFS.idPessoa = P.idPessoa\n"
                                          "LEFT JOIN tbgPessoaJuridica PJ ON PJ.idPessoa = P.idPessoa\n")
                         : QString()) +
               QStringLiteral("WHERE F.flExcluida = 0 AND F.dtPago IS NULL\n"
                              "  AND F.dtVencimento >= :de%1\n")
                   .arg(n) +
               (f.ate.isValid() ? QStringLiteral("  AND F.dtVencimento < :ate%1\n").arg(n)
                : planilha      ? QStringLiteral("  AND F.dtVencimento < :hojeV%1\n").arg(n)
                                : QString()) +
               (propria ? QStringLiteral("  AND F.dtVencimento > :cincoAnos1\n"
                                         "  AND NOT EXISTS (SELECT 1 FROM funFaturaAcordoOS AX WHERE AX.idFatura ="
                                         " F.idFatura)\n")
                        : QString()) +
               (aoMesmoTempo ? QStringLiteral("  AND O.idOS IN (%1)\n").arg(emAtraso)
                             : QStringLiteral("  AND EXISTS (%1 AND FA.idOS = O.idOS)\n").arg(emAtraso)) +
               QStringLiteral("  AND EXISTS (SELECT 1 FROM segVisibilidadeFilial VF WHERE VF.idUsuario = :usuario%1"
                              " AND VF.idFilial IN (O.idFilialDestino, O.idFilialCadastro))\n")
                   .arg(n) +
               (lista.isEmpty()
                    ? QString()
                    : QStringLiteral("  AND (O.idFilialDestino IN (%1) OR O.idFilialCadastro IN (%1))\n").arg(lista));
    };
    return parte(true) + QStringLiteral("UNION ALL\n") + parte(false);
}

template <typename Filtros> inline db::SqlParams valoresAMao(const Filtros& f, Colunas quais)
{
    db::SqlParams p;
    for (const char* n : {"1", "2"}) {
        p.add(QStringLiteral(":de") + QLatin1String(n), f.de);
        if (f.ate.isValid())
            p.add(QStringLiteral(":ate") + QLatin1String(n), f.ate.addDays(1));
        else if (quais == Colunas::Planilha)
            p.add(QStringLiteral(":hojeV") + QLatin1String(n), f.hoje);
        p.add(QStringLiteral(":usuario") + QLatin1String(n), f.usuario);
        if (quais == Colunas::Relatorio)
            p.add(QStringLiteral(":hoje") + QLatin1String(n), f.hoje);
    }
    p.add(QStringLiteral(":limite1"), f.hoje.addDays(-f.diasVencidos));
    p.add(QStringLiteral(":cincoAnos1"), f.hoje.addYears(-5));
    p.add(QStringLiteral(":hojeA2"), f.hoje);
    if (quais == Colunas::Relatorio) {
        p.add(QStringLiteral(":cincoAnosF1"), f.hoje.addYears(-5));
        p.add(QStringLiteral(":hojeF1"), f.hoje);
        p.add(QStringLiteral(":limiteF1"), f.hoje.addDays(-f.diasVencidos));
        p.add(QStringLiteral(":faixaMaior"), QStringLiteral("VENCIDA > %1 Dias").arg(f.diasVencidos));
        p.add(QStringLiteral(":faixaMenor"), QStringLiteral("VENCIDA < %1 Dias").arg(f.diasVencidos));
    }
    return p;
}

// A statement's floors: `antes` + the hand-written rows + `depois`, both ways of finding the
// orders in default.
template <typename Filtros>
inline QList<PisoAMao> pisos(const db::Dialect& d, const Filtros& f, Colunas quais, const QString& antes,
                             const QString& depois)
{
    QList<PisoAMao> lista;
    for (const bool aoMesmoTempo : {true, false})
        lista << PisoAMao{aoMesmoTempo ? QStringLiteral("the orders in default found once")
                                       : QStringLiteral("each order's default tested by its key"),
                          antes + linhasAMao(d, f, quais, aoMesmoTempo) + depois};
    return lista;
}

// The report's floors: its rows in its order, each order's last row marked.
template <typename Filtros> inline QList<PisoAMao> relatorioAMao(const db::Dialect& d, const Filtros& f)
{
    return pisos(d, f, Colunas::Relatorio,
                 QStringLiteral("SELECT X.*, CASE WHEN LEAD(X.cdOS, 1, 0) OVER (ORDER BY X.cdOS, X.dtVencimento,"
                                " X.idFatura) = X.cdOS THEN 0 ELSE 1 END AS flUltimaDaOS FROM ("),
                 QStringLiteral(") X ORDER BY X.cdOS, X.dtVencimento, X.idFatura"));
}

// The ranking's floors, by the debt's value (the screen's default order).
template <typename Filtros> inline QList<PisoAMao> rankingAMao(const db::Dialect& d, const Filtros& f)
{
    return pisos(d, f, Colunas::Resumo,
                 QStringLiteral("SELECT X.nmFilial, SUM(X.vlFatura) AS vlTotalFaturas, COUNT(X.cdOS) AS qtdOS FROM ("),
                 QStringLiteral(") X GROUP BY X.nmFilial ORDER BY vlTotalFaturas DESC, X.nmFilial"));
}

// The collector's sheet's floors.
template <typename Filtros> inline QList<PisoAMao> planilhaAMao(const db::Dialect& d, const Filtros& f)
{
    return pisos(d, f, Colunas::Planilha, QStringLiteral("SELECT X.* FROM ("),
                 QStringLiteral(") X ORDER BY X.idTipo, X.cdContrato, X.dtVencimento, X.idFatura"));
}

} // namespace exq::bench::inadimplencia
