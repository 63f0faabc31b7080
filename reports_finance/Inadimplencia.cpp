#include "reports_finance/Inadimplencia.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlValue.h"

namespace exq::reports_finance {

namespace {

using exq::reports::ComandoSql;
using exq::reports::Condicao;
using exq::reports::ReportFilter;

// Which instalments a part reads: the order's own or those of its debt agreements.
enum class Parte { Propria, Acordo };
// Which statement the part belongs to: the report (and its notes), its ranking, or the sheet.
enum class Destino { Relatorio, Ranking, Planilha };

// An instalment still owed: not deleted, not paid.
const QString kAberta = QStringLiteral("F.flExcluida = 0 AND F.dtPago IS NULL");

// The order has an open own instalment more than N days late (due before today - N), or an
// open agreement instalment past its due day (due before today): what puts it in default.
// `chave`: tested for the row's order (`coluna`) by its key; otherwise the orders in default are
// found once for the whole statement, and each row's order is looked up among them: only if
// `se` holds (otherwise the late invoices' range of due dates ends on Null, and is empty).
QString emAtraso(Parte parte, bool chave = true, const QString& se = {},
                 const QString& coluna = QStringLiteral("O.idOS"))
{
    const QString ordem = chave ? QStringLiteral("FA.idOS = %1 AND ").arg(coluna) : QString();
    const auto limite = [&](const QString& dia) {
        return se.isEmpty() ? dia : QStringLiteral("CASE WHEN %1 THEN %2 END").arg(se, dia);
    };
    const QString faturas =
        parte == Parte::Propria
            ? QStringLiteral("FROM funFaturaOS FA JOIN cntFatura FV ON FV.idFatura = FA.idFatura"
                             " WHERE %1FV.flExcluida = 0 AND FV.dtPago IS NULL AND FV.dtVencimento < %2"
                             " AND NOT EXISTS (SELECT 1 FROM funFaturaAcordoOS AV WHERE AV.idFatura = FV.idFatura)")
                  .arg(ordem, limite(QStringLiteral(":limiteAtraso")))
            : QStringLiteral("FROM funFaturaOS FA JOIN cntFatura FV ON FV.idFatura = FA.idFatura"
                             " JOIN funFaturaAcordoOS AV ON AV.idFatura = FV.idFatura"
                             " WHERE %1FV.flExcluida = 0 AND FV.dtPago IS NULL AND FV.dtVencimento < %2")
                  .arg(ordem, limite(QStringLiteral(":hoje")));
    return chave ? QStringLiteral("EXISTS (SELECT 1 ") + faturas + u')'
                 : coluna + QStringLiteral(" IN (SELECT FA.idOS ") + faturas + u')';
}

// The filters every part of every statement shares: places, address, attendant, phones.
ReportFilter filtrosComuns(const FiltrosInadimplencia& f)
{
    ReportFilter r;
    r.escolha(QStringLiteral("FL.idEmpresa"), f.empresa)
        .escolha(QStringLiteral("FL.idCoordenador"), f.coordenador)
        .chaves(QStringLiteral("FL.idRegional"), f.regionais)
        .chaves(QStringLiteral("FL.idFilialAdministrativa"), f.filiaisAdministrativas);
    // The user's branches scope every run, closed or merged ones included: a debt outlives its
    // branch. Ticked branches narrow them.
    r.condicao({QStringLiteral("EXISTS (SELECT 1 FROM segVisibilidadeFilial VF WHERE VF.idUsuario = ?"
                               " AND VF.idFilial IN (O.idFilialDestino, O.idFilialCadastro))"),
                {f.usuario}});
    if (!f.filiais.isEmpty()) {
        const QVariant lista = QVariant::fromValue(exq::db::SqlList::of(f.filiais));
        r.condicao({QStringLiteral("(O.idFilialDestino IN (?) OR O.idFilialCadastro IN (?))"), {lista, lista}});
    }
    r.escolha(QStringLiteral("E.idCidade"), f.cidade)
        .escolha(QStringLiteral("E.idBairro"), f.bairro)
        .escolha(QStringLiteral("E.idDistrito"), f.distrito)
        .escolha(QStringLiteral("O.idUsuarioCadastro"), f.atendente)
        .se(f.comFoneSMS, {QStringLiteral("LENGTH(P.cdFoneSMS) = 11"), {}})
        .se(f.semFoneSMS, {QStringLiteral("P.cdFoneSMS IS NULL"), {}})
        .se(f.comTelefone, {QStringLiteral("P.cdTelefones IS NOT NULL"), {}});
    return r;
}

// The days every rule compares with, bound once.
exq::db::SqlParams diasDaRegra(const FiltrosInadimplencia& f)
{
    exq::db::SqlParams p;
    p.add(QStringLiteral(":hoje"), f.hoje);
    p.add(QStringLiteral(":limiteAtraso"), f.hoje.addDays(-f.diasVencidos));
    p.add(QStringLiteral(":cincoAnos"), f.hoje.addYears(-5));
    p.add(QStringLiteral(":faixaMaior"), QStringLiteral("VENCIDA > %1 Dias").arg(f.diasVencidos));
    p.add(QStringLiteral(":faixaMenor"), QStringLiteral("VENCIDA < %1 Dias").arg(f.diasVencidos));
    p.add(QStringLiteral(":de"), f.de);
    if (f.ate.isValid())
        p.add(QStringLiteral(":ateExclusivo"), f.ate.addDays(1));
    return p;
}

// The due-date conditions of a part: from `de`, up to `ate`; without `ate`, no bound in the
// report and before today in the sheet; own instalments of five years ago or earlier only
// when asked for. An agreement's instalment has one date, its invoice's: the one that puts its
// order in default is the one it is listed, bounded and counted late by.
// `tabela`: the invoices' alias. `indice`: for SQLite, which reads one range of the due-date
// index however many bounds it is given: only the later of the two first days (`de`, the day
// after five years) bounds the range, the other is tested on each invoice read (`+`), and
// `nulaSe`, when given, empties the range (its first day is Null while it holds).
QString vencimentos(const FiltrosInadimplencia& f, Parte parte, Destino destino,
                    const QString& tabela = QStringLiteral("F"), bool indice = false, const QString& nulaSe = {})
{
    const QString coluna = tabela + QStringLiteral(".dtVencimento");
    const bool cincoAnos = parte == Parte::Propria && !f.incluir5Anos;
    // The five years bound the range when they begin after `de`.
    const bool peloCincoAnos = indice && cincoAnos && f.hoje.addYears(-5) >= f.de;
    const auto termo = [&](bool limita, const QString& operador, const QString& valor) {
        if (!indice)
            return QStringLiteral(" AND %1 %2 %3\n").arg(coluna, operador, valor);
        if (!limita)
            return QStringLiteral(" AND +%1 %2 %3\n").arg(coluna, operador, valor);
        return QStringLiteral(" AND %1 %2 %3\n")
            .arg(coluna, operador,
                 nulaSe.isEmpty() ? valor : QStringLiteral("CASE WHEN %1 THEN NULL ELSE %2 END").arg(nulaSe, valor));
    };
    QString s = termo(!peloCincoAnos, QStringLiteral(">="), QStringLiteral(":de"));
    if (f.ate.isValid())
        s += QStringLiteral(" AND %1 < :ateExclusivo\n").arg(coluna);
    else if (destino == Destino::Planilha)
        s += QStringLiteral(" AND %1 < :hoje\n").arg(coluna);
    if (cincoAnos)
        s += termo(peloCincoAnos, QStringLiteral(">"), QStringLiteral(":cincoAnos"));
    return s;
}

// `contrato`: the order's contract and its holder (optional, by key: they never add or drop a
// row, so the ranking leaves them out).
// `chaves`: a statement giving the rows' instalments and orders (idFatura, idOS), which the
// rest is then read by; otherwise the orders are joined to their instalments.
QString origens(Parte parte, bool pessoaCompleta, bool contrato = true, const QString& chaves = {})
{
    QString s = chaves.isEmpty() ? QStringLiteral("FROM vwOS O\n"
                                                  "JOIN tbgFilial FL ON FL.idFilial = O.idFilialDestino\n"
                                                  "JOIN funFaturaOS FO ON FO.idOS = O.idOS\n"
                                                  "JOIN cntFatura F ON F.idFatura = FO.idFatura\n")
                                 : QStringLiteral("FROM (\n") + chaves +
                                       QStringLiteral(") K\n"
                                                      "CROSS JOIN vwOS O ON O.idOS = K.idOS\n"
                                                      "JOIN tbgFilial FL ON FL.idFilial = O.idFilialDestino\n"
                                                      "JOIN cntFatura F ON F.idFatura = K.idFatura\n");
    if (parte == Parte::Acordo)
        s += QStringLiteral("JOIN funFaturaAcordoOS AO ON AO.idFatura = F.idFatura\n");
    s += QStringLiteral("JOIN vwEndereco E ON E.idLogradouro = O.idLogradouroSolicitante\n");
    s += pessoaCompleta ? QStringLiteral("JOIN vwPessoa P ON P.idPessoa = O.idPessoaSolicitante\n")
                        : QStringLiteral("JOIN tbgPessoa P ON P.idPessoa = O.idPessoaSolicitante\n");
    s += QStringLiteral("JOIN tbgPessoa PF ON PF.idPessoa = O.idPessoaFalecida\n");
    if (!pessoaCompleta && contrato)
        s += QStringLiteral("LEFT JOIN cntContrato C ON C.idContrato = O.idContrato\n"
                            "LEFT JOIN tbgPessoa PC ON PC.idPessoa = C.idPessoa\n");
    return s;
}

// How a part finds the orders in default. PostgreSQL tests each row's order by its key and
// plans the rest from its statistics. SQLite cannot weigh a range of due dates, so its
// statement carries both ways, and counts made first (`kBusca`, once per statement) pick the
// one that reads: the orders in default found once, when fewer invoices are late than open in
// the period (a deployment's recent months, where the period is most of what is open), or each
// order tested by its key otherwise (a period of a few days, or one year among many late
// ones). The way not taken reads nothing: its set of orders is left empty, or the first day of
// its range of due dates is Null. The counts read indexes alone, and the late invoices only up
// to the period's count.
enum class Busca { PorChave, DeUmaVez };

const QString kBusca = QStringLiteral("exqBuscaInadimplencia");

QString nomeDaParte(Parte parte)
{
    return parte == Parte::Propria ? QStringLiteral("propria") : QStringLiteral("acordo");
}

// The counts, as the statement's first common table: `periodo`, the open invoices of each
// part's due dates; then whether each part finds its orders in default at once.
QString contagens(const FiltrosInadimplencia& f, Destino destino)
{
    const auto periodo = [&](Parte parte) {
        return QStringLiteral("(SELECT COUNT(*) FROM cntFatura P WHERE P.flExcluida = 0 AND P.dtPago IS NULL") +
               vencimentos(f, parte, destino, QStringLiteral("P"), true).replace(u'\n', u' ') +
               QStringLiteral(") AS ") + nomeDaParte(parte);
    };
    // An own invoice is late past the N days; an agreement's, past its day.
    const auto atrasadas = [&](Parte parte) {
        const QString limite = QStringLiteral("LIMIT (SELECT %1 FROM %2Periodo)").arg(nomeDaParte(parte), kBusca);
        return QStringLiteral("(SELECT COUNT(*) FROM (SELECT 1 ") +
               (parte == Parte::Propria
                    ? QStringLiteral("FROM cntFatura G WHERE G.flExcluida = 0 AND G.dtPago IS NULL"
                                     " AND G.dtVencimento < :limiteAtraso ")
                    : QStringLiteral("FROM funFaturaAcordoOS GA JOIN cntFatura G ON G.idFatura = GA.idFatura"
                                     " WHERE G.flExcluida = 0 AND G.dtPago IS NULL AND G.dtVencimento < :hoje ")) +
               limite + QStringLiteral(")) < %1 AS %1").arg(nomeDaParte(parte));
    };
    return QStringLiteral("WITH %1Periodo AS MATERIALIZED (SELECT %2, %3),\n"
                          "%1 AS MATERIALIZED (SELECT %4, %5 FROM %1Periodo)\n")
        .arg(kBusca, periodo(Parte::Propria), periodo(Parte::Acordo), atrasadas(Parte::Propria),
             atrasadas(Parte::Acordo));
}

QString deUmaVez(Parte parte)
{
    return QStringLiteral("(SELECT %1 FROM %2) = 1").arg(nomeDaParte(parte), kBusca);
}

QString condicoesDaParte(const FiltrosInadimplencia& f, Parte parte, Destino destino, const ReportFilter& comuns)
{
    QString s = QStringLiteral("WHERE ") + kAberta + u'\n';
    if (parte == Parte::Propria)
        s += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM funFaturaAcordoOS AX WHERE AX.idFatura = F.idFatura)\n");
    s += QStringLiteral(" AND ") + emAtraso(parte) + u'\n';
    s += vencimentos(f, parte, destino);
    return s + comuns.texto();
}

// On SQLite, a part's instalments and their orders, found both ways (see Busca; the way not
// taken gives no row), which the order's, the address's and the persons' columns are then read
// by.
QString chavesDaParte(const FiltrosInadimplencia& f, Parte parte, Destino destino)
{
    const auto como = [&](Busca busca) {
        QString s = QStringLiteral("SELECT F.idFatura, FO.idOS FROM cntFatura F"
                                   " JOIN funFaturaOS FO ON FO.idFatura = F.idFatura\n");
        if (parte == Parte::Acordo)
            s += QStringLiteral("JOIN funFaturaAcordoOS AO ON AO.idFatura = F.idFatura\n");
        s += QStringLiteral("WHERE ") + kAberta + u'\n';
        if (parte == Parte::Propria)
            s +=
                QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM funFaturaAcordoOS AX WHERE AX.idFatura = F.idFatura)\n");
        const QString coluna = QStringLiteral("FO.idOS");
        if (busca == Busca::DeUmaVez)
            return s + QStringLiteral(" AND ") + emAtraso(parte, false, deUmaVez(parte), coluna) + u'\n' +
                   vencimentos(f, parte, destino);
        return s + QStringLiteral(" AND ") + emAtraso(parte, true, {}, coluna) + u'\n' +
               vencimentos(f, parte, destino, QStringLiteral("F"), true, deUmaVez(parte));
    };
    return como(Busca::PorChave) + QStringLiteral("UNION ALL\n") + como(Busca::DeUmaVez);
}

// What every statement reads of a part, from its first table to its conditions.
QString corpoDaParte(const exq::db::Dialect& d, const FiltrosInadimplencia& f, Parte parte, Destino destino,
                     const ReportFilter& comuns, bool pessoaCompleta, bool contrato = true)
{
    if (d.engine() != exq::db::Engine::Sqlite)
        return origens(parte, pessoaCompleta, contrato) + condicoesDaParte(f, parte, destino, comuns);
    return origens(parte, pessoaCompleta, contrato, chavesDaParte(f, parte, destino)) +
           QStringLiteral("WHERE 1 = 1\n") + comuns.texto();
}

QString parteDoRelatorio(const exq::db::Dialect& d, const FiltrosInadimplencia& f, Parte parte,
                         const ReportFilter& comuns)
{
    const bool propria = parte == Parte::Propria;
    const QString vencimento = QStringLiteral("F.dtVencimento");
    const QString faixa = propria ? QStringLiteral("CASE WHEN F.dtVencimento <= :cincoAnos THEN 'VENCIDA > 5 ANOS'"
                                                   " WHEN F.dtVencimento >= :hoje THEN 'A VENCER'"
                                                   " WHEN F.dtVencimento < :limiteAtraso THEN :faixaMaior"
                                                   " ELSE :faixaMenor END")
                                  : QStringLiteral("'ACORDO VENCIDO'");
    return QStringLiteral("SELECT O.idOS, O.cdOS, F.idFatura, %1 AS dtVencimento, %2 AS vlFatura, F.cdReferencia,\n"
                          "       %3 AS qtdDiasVencidos, FL.nmFilial, E.nmLogradouro, O.nnEnderecoSolicitante,\n"
                          "       O.dsComplementoEndereco, E.cdCEP, E.nmBairro, E.nmCidade, E.sgEstado, E.nmDistrito,\n"
                          "       E.CidadeDistrito, E.EstadoDistrito, E.SiglaEstadoDistrito, O.idPessoaSolicitante,\n"
                          "       P.nmPessoa, P.cdTelefones, %4 AS nmTipoAtraso, PF.nmPessoa AS nmFalecido,\n"
                          "       C.cdContrato, PC.nmPessoa AS nmTitular\n")
               .arg(vencimento, propria ? QStringLiteral("F.vlFatura") : QStringLiteral("AO.vlFaturaAcordo"),
                    d.daysBetween(vencimento, QStringLiteral(":hoje")), faixa) +
           corpoDaParte(d, f, parte, Destino::Relatorio, comuns, false);
}

// What the ranking reads of a part's rows: the branch, the value and the order, the same rows
// as the report's (the same joins and conditions) without the columns it does not show.
QString parteDoRanking(const exq::db::Dialect& d, const FiltrosInadimplencia& f, Parte parte,
                       const ReportFilter& comuns)
{
    return QStringLiteral("SELECT FL.nmFilial, %1 AS vlFatura, O.cdOS\n")
               .arg(parte == Parte::Propria ? QStringLiteral("F.vlFatura") : QStringLiteral("AO.vlFaturaAcordo")) +
           corpoDaParte(d, f, parte, Destino::Relatorio, comuns, false, false);
}

QString parteDaPlanilha(const exq::db::Dialect& d, const FiltrosInadimplencia& f, Parte parte,
                        const ReportFilter& comuns)
{
    const bool propria = parte == Parte::Propria;
    return QStringLiteral("SELECT P.nmPessoa, COALESCE(formatarCPF(P.cdCPF), formatarCNPJ(P.cdCNPJ)) AS cdCPF_CNPJ,\n"
                          "       F.vlFatura, F.dtVencimento, F.cdReferencia,\n"
                          "       '%1' || CASE WHEN COALESCE(F.idTipoFatura, 0) < 10 THEN '0' ELSE '' END\n"
                          "         || CAST(COALESCE(F.idTipoFatura, 0) AS VARCHAR(12))"
                          " || CAST(F.idFatura AS VARCHAR(12)) AS cdIdentificado,\n"
                          "       formatarCelular(P.cdFoneSMS) AS TelefoneUm, P.cdTelefones AS TelefoneDois,"
                          " P.dsEmail, '' AS dsEmailDois,\n"
                          "       E.cdCEP, E.nmLogradouro, O.nnEnderecoSolicitante AS nnEndereco,"
                          " O.dsComplementoEndereco AS dsComplemento,\n"
                          "       E.nmBairro, E.nmCidade, E.sgEstado, O.cdOS AS cdContrato, FL.nmFilial,"
                          " O.dtOS AS dtAdesao, %2 AS idTipo, F.idFatura AS idFatura\n")
               .arg(propria ? QStringLiteral("OSV") : QStringLiteral("OSA"),
                    propria ? QStringLiteral("0") : QStringLiteral("1")) +
           corpoDaParte(d, f, parte, Destino::Planilha, comuns, true);
}

// Both parts, each row an instalment with its key: UNION ALL keeps two equal instalments of
// one order, which a UNION would merge into one and so understate the debt.
ComandoSql uniao(const exq::db::Dialect& d, const FiltrosInadimplencia& f, Destino destino, const QString& fim)
{
    const ReportFilter comuns = filtrosComuns(f);
    const auto parte = [&](Parte p) {
        if (destino == Destino::Relatorio)
            return parteDoRelatorio(d, f, p, comuns);
        if (destino == Destino::Ranking)
            return parteDoRanking(d, f, p, comuns);
        return parteDaPlanilha(d, f, p, comuns);
    };
    ComandoSql c;
    c.sql = (d.engine() == exq::db::Engine::Sqlite ? contagens(f, destino) : QString()) + parte(Parte::Propria) +
            QStringLiteral("UNION ALL\n") + parte(Parte::Acordo);
    c.sql += fim;
    c.params = diasDaRegra(f);
    for (const auto& [nome, valor] : comuns.parametros().items())
        c.params.add(nome, valor);
    return c;
}

} // namespace

std::optional<int> DiasVencidos(exq::db::Connection& conn)
{
    const QVariant v = conn.scalar(QStringLiteral("SELECT vlInteger FROM cntParametro WHERE idParametro = :p"),
                                   {{QStringLiteral(":p"), kParametroDiasVencidos}});
    if (exq::db::isNull(v))
        return std::nullopt;
    return v.toInt();
}

ComandoSql ConsultaDetalhe(const exq::db::Dialect& d, const FiltrosInadimplencia& f)
{
    return uniao(d, f, Destino::Relatorio, {});
}

ComandoSql ConsultaRelatorio(const exq::db::Dialect& d, const FiltrosInadimplencia& f)
{
    return exq::reports::envolve(
        ConsultaDetalhe(d, f),
        {QStringLiteral("SELECT X.*, CASE WHEN LEAD(X.cdOS, 1, 0) OVER (ORDER BY X.cdOS, X.dtVencimento, X.idFatura)"
                        " = X.cdOS THEN 0 ELSE 1 END AS flUltimaDaOS"),
         QStringLiteral("X"),
         QStringLiteral("ORDER BY X.cdOS, X.dtVencimento, X.idFatura"),
         {}});
}

ComandoSql ConsultaRanking(const exq::db::Dialect& d, const FiltrosInadimplencia& f)
{
    const QString ordem = f.rankingAlfabetico ? QStringLiteral("ORDER BY X.nmFilial")
                                              : QStringLiteral("ORDER BY vlTotalFaturas DESC, X.nmFilial");
    // The report's rows with only what the ranking sums: the columns it does not show cost a
    // join or a function per row.
    return exq::reports::envolve(uniao(d, f, Destino::Ranking, {}),
                                 {QStringLiteral("SELECT X.nmFilial, SUM(X.vlFatura) AS vlTotalFaturas,"
                                                 " COUNT(X.cdOS) AS qtdOS"),
                                  QStringLiteral("X"),
                                  QStringLiteral("GROUP BY X.nmFilial\n") + ordem,
                                  {}});
}

ComandoSql ConsultaNotasDaOS()
{
    // Run again under each row of the report with that row's order and mark: only under an
    // order's last row does it read the order's notes, by the index on the order's key.
    return {QStringLiteral("SELECT O.cdOS, CO.idHistoricoCobranca, CO.idOS, CO.dsHistoricoCobranca,"
                           " CO.dtHistoricoCobranca, CO.idUsuario\n"
                           "FROM funHistoricoCobrancaOS CO JOIN funOS O ON O.idOS = CO.idOS\n"
                           "WHERE CO.idOS = :idOS AND :flUltimaDaOS = 1\n"
                           "ORDER BY CO.dtHistoricoCobranca, CO.idHistoricoCobranca\n"),
            {{QStringLiteral(":idOS"), 0}, {QStringLiteral(":flUltimaDaOS"), 0}},
            exq::db::Connection::Plan::Generic};
}

ComandoSql ConsultaPlanilha(const exq::db::Dialect& d, const FiltrosInadimplencia& f)
{
    return uniao(d, f, Destino::Planilha, QStringLiteral("ORDER BY idTipo, cdContrato, dtVencimento, idFatura\n"));
}

ComandoSql ConsultaHistoricoCobranca(const QDate& de, const QDate& ate, int filialRecebedora, int filialAdministrativa,
                                     int usuario)
{
    ReportFilter filtro;
    filtro.periodo(QStringLiteral("CO.dtHistoricoCobranca"), de, ate)
        .escolha(QStringLiteral("O.idFilialDestino"), filialRecebedora)
        .escolha(QStringLiteral("FL.idFilialAdministrativa"), filialAdministrativa)
        .escolha(QStringLiteral("CO.idUsuario"), usuario);
    // The requester's street, neighbourhood, city and state, and the district's own city and
    // state, by their keys as vwEndereco gives them: SQLite materialises that view on the right
    // of a LEFT JOIN and scanned the whole of it for every note (a month took three times as
    // long).
    return filtro.comando(
        QStringLiteral("SELECT O.cdOS, CO.idHistoricoCobranca, CO.idOS, CO.dsHistoricoCobranca,"
                       " CO.dtHistoricoCobranca, CO.idUsuario,\n"
                       "       FL.nmFilial, L.nmLogradouro, O.nnEnderecoSolicitante, O.dsComplementoEndereco,"
                       " L.cdCEP, B.nmBairro,\n"
                       "       CI.nmCidade, ES.sgEstado, D.nmDistrito, CD.nmCidade AS CidadeDistrito,"
                       " ED.nmEstado AS EstadoDistrito, ED.sgEstado AS SiglaEstadoDistrito,\n"
                       "       O.idPessoaSolicitante, P.nmPessoa, P.cdTelefones, U.nmLogin\n"
                       "FROM funHistoricoCobrancaOS CO\n"
                       "JOIN vwOS O ON O.idOS = CO.idOS\n"
                       "LEFT JOIN tbgFilial FL ON FL.idFilial = O.idFilialDestino\n"
                       "LEFT JOIN tbgLogradouro L ON L.idLogradouro = O.idLogradouroSolicitante\n"
                       "LEFT JOIN tbgBairro B ON B.idBairro = L.idBairro\n"
                       "LEFT JOIN tbgCidade CI ON CI.idCidade = B.idCidade\n"
                       "LEFT JOIN tbgEstado ES ON ES.idEstado = CI.idEstado\n"
                       "LEFT JOIN tbgDistrito D ON D.idDistrito = L.idDistrito\n"
                       "LEFT JOIN tbgCidade CD ON CD.idCidade = D.idCidade\n"
                       "LEFT JOIN tbgEstado ED ON ED.idEstado = CD.idEstado\n"
                       "LEFT JOIN tbgPessoa P ON P.idPessoa = O.idPessoaSolicitante\n"
                       "LEFT JOIN segUsuario U ON U.idPessoa = CO.idUsuario\n"),
        QStringLiteral("ORDER BY O.cdOS, CO.dtHistoricoCobranca, CO.idHistoricoCobranca\n"));
}

} // namespace exq::reports_finance
