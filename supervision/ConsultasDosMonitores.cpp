/*
 * Builds the SQL text and bound values for the monitors of orders, launches, vehicles and
 * contingency; nothing is executed here. The order and vehicle queries share one visibility
 * condition, which expects the caller to bind the user's key. Optional filters are appended to the
 * text together with their parameter, and the ordering comes last because a condition added after
 * it would not be valid SQL. Values travel as parameters, and only fixed table aliases are put
 * into the text.
 */
#include "supervision/ConsultasDosMonitores.h"

#include "core/ChavesDosRelatorios.h"

namespace exq::supervision::monitores {

namespace {

// The order `alias` is seen when the user sees its registering or its receiving branch. The
// user's branches are read once per query (a correlated look-up per order cost SQLite a second
// over a million orders).
QString visivel(const QString& alias)
{
    // The outer parentheses keep the OR inside the caller's AND chain; without them an order of a
    // visible receiving branch would pass whatever the other conditions say. Both occurrences of
    // %1 take the alias, and both subqueries use the same :idUsuario, so the caller binds it once.
    return QStringLiteral("(%1.idFilialCadastro IN (SELECT VF.idFilial FROM segVisibilidadeFilial VF "
                          "WHERE VF.idUsuario = :idUsuario) OR %1.idFilialDestino IN (SELECT VF.idFilial "
                          "FROM segVisibilidadeFilial VF WHERE VF.idUsuario = :idUsuario))")
        .arg(alias);
}

} // namespace

// The inner joins drop an order that lacks either branch or a known status. The key breaks ties
// between orders of the same date, so the list keeps its order from one refresh to the next.
Consulta OSAbertas(int idUsuario)
{
    // Status 1 open, 2 executed: the term is written as the index of these orders has it. The
    // names are not read per order: thousands of rows would carry a few dozen names, each one
    // converted and kept again.
    return {
        QStringLiteral("SELECT OS.idOS, OS.dtOS, OS.cdOS, FR.idFilial AS idRecebedora, FP.idFilial AS idPrestadora, "
                       "S.idStatusOS, COALESCE(OS.flOSForaAtuacao, 0) AS flOSForaAtuacao "
                       "FROM funOS OS "
                       "JOIN tbgFilial FR ON OS.idFilialDestino = FR.idFilial "
                       "JOIN tbgFilial FP ON OS.idFilialCadastro = FP.idFilial "
                       "JOIN funStatusOS S ON S.idStatusOS = OS.idStatusOS "
                       "WHERE OS.idStatusOS IN (1, 2) AND ") +
            visivel(QStringLiteral("OS")) + QStringLiteral(" ORDER BY OS.dtOS DESC, OS.idOS DESC"),
        {{QStringLiteral(":idUsuario"), idUsuario}}};
}

QString NomesDasFiliais()
{
    return QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial");
}

QString NomesDosStatusDaOS()
{
    return QStringLiteral("SELECT idStatusOS, nmStatusOS FROM funStatusOS");
}

QDate InicioDosLancamentos()
{
    return QDate(2016, 1, 1);
}

// The order number only narrows the list: an order that is not visible, is too old or is of the
// donation type stays out even when asked for by number.
Consulta Lancamentos(int idUsuario, std::optional<qint64> cdOS)
{
    // The view holds only the orders launched short, from the partial index that keeps them by
    // date; the deployment's donation type is never listed.
    Consulta c;
    // The LEFT JOIN keeps an order whose receiving branch is not found, with a null idFilial. The
    // text ends in "AND " and needs the visibility condition right after it.
    c.sql = QStringLiteral("SELECT O.vlTotal, O.vlLancado, O.cdOS, FI.idFilial, O.dtOS, O.idOS "
                           "FROM vwLancamentoAbaixoOS O "
                           "LEFT JOIN tbgFilial FI ON O.idFilialDestino = FI.idFilial "
                           "WHERE O.dtOS >= :desde AND O.idTipoOS <> :doacao AND ");
    c.sql += visivel(QStringLiteral("O"));
    c.params.add(QStringLiteral(":idUsuario"), idUsuario);
    c.params.add(QStringLiteral(":doacao"), exq::reports::TipoOSDoacao());
    // Midnight of the first day, compared with >=, so that whole day is included.
    c.params.add(QStringLiteral(":desde"), QDateTime(InicioDosLancamentos(), QTime(0, 0)));
    if (cdOS) {
        c.sql += QStringLiteral(" AND O.cdOS = :cdOS");
        c.params.add(QStringLiteral(":cdOS"), *cdOS);
    }
    c.sql += QStringLiteral(" ORDER BY FI.nmFilial, O.dtOS, O.idOS");
    return c;
}

Consulta Veiculos(int idUsuario, const FiltroDeVeiculos& filtro)
{
    Consulta c;
    // A use has to lie wholly inside the window, both bounds included: for 08:00 to 12:00, one
    // from 11:30 to 12:30 is left out. A use with no end recorded is left out too, since a
    // comparison with null is not true. The remaining inner joins require a vehicle, an executor
    // and both branches.
    c.sql =
        QStringLiteral("SELECT TRIM(V.nnVeiculo) AS nnVeiculo, TRIM(V.dsPlaca) AS dsPlaca, FP.nmFilial AS Prestadora, "
                       "FR.nmFilial AS Recebedora, FV.nmFilial AS nmFilialVeiculo, SP.nmServicoPrestado, "
                       "FE.nmFuncionario AS Executa, O.cdOS, O.idOS, SPO.dtHrInicioVeiculo, SPO.dtHrFimVeiculo "
                       "FROM funServicoPrestadoOS SPO "
                       "JOIN frtVeiculo V ON SPO.idVeiculo = V.idVeiculo "
                       "JOIN tbgFilial FP ON SPO.idFilialPrestadora = FP.idFilial "
                       "JOIN tbgFilial FV ON V.idFilial = FV.idFilial "
                       "JOIN funOS O ON SPO.idOS = O.idOS "
                       "JOIN tbgFilial FR ON O.idFilialDestino = FR.idFilial "
                       "JOIN funServicoPrestado SP ON SP.idServicoPrestado = SPO.idServicoPrestado "
                       "JOIN dbFolha.folCarreira CE ON CE.idCarreira = SPO.idCarreiraExecutante "
                       "JOIN dbFolha.folFuncionario FE ON FE.idFuncionario = CE.idFuncionario "
                       "WHERE SPO.dtHrInicioVeiculo >= :inicio AND SPO.dtHrFimVeiculo <= :fim AND ");
    c.sql += visivel(QStringLiteral("O"));
    c.params.add(QStringLiteral(":inicio"), filtro.inicio);
    c.params.add(QStringLiteral(":fim"), filtro.fim);
    c.params.add(QStringLiteral(":idUsuario"), idUsuario);
    // The region and this branch filter look at the branch that receives the order, not at the one
    // rendering the service. All filters given apply together.
    if (filtro.idRegional > 0) {
        c.sql += QStringLiteral(" AND FR.idRegional = :idRegional");
        c.params.add(QStringLiteral(":idRegional"), filtro.idRegional);
    }
    if (filtro.idFilial > 0) {
        c.sql += QStringLiteral(" AND FR.idFilial = :idFilial");
        c.params.add(QStringLiteral(":idFilial"), filtro.idFilial);
    }
    // This one looks at the branch the vehicle belongs to, which may differ from both branches of
    // the order.
    if (filtro.idFilialVeiculo > 0) {
        c.sql += QStringLiteral(" AND V.idFilial = :idFilialVeiculo");
        c.params.add(QStringLiteral(":idFilialVeiculo"), filtro.idFilialVeiculo);
    }
    c.sql += QStringLiteral(" ORDER BY SPO.dtHrInicioVeiculo, SPO.idServicoPrestadoOS");
    return c;
}

// Only the presence of a row matters, so the query selects a constant and stops at the first
// match. The groups are bound as one list value for the IN.
Consulta AcessaTodasAsFiliais(int idUsuario, const QList<int>& grupos)
{
    return {
        QStringLiteral("SELECT 1 FROM segUsuarioGrupo WHERE idPessoa = :idUsuario AND idGrupo IN (:grupos) LIMIT 1"),
        {{QStringLiteral(":idUsuario"), idUsuario},
         {QStringLiteral(":grupos"), QVariant::fromValue(db::SqlList::of(grupos))}}};
}

Consulta FiliaisDaContingencia(int idUsuario, bool todas, bool porChave)
{
    Consulta c;
    // Inner joins: a branch without a contingency row or a coordinator is missing even when all
    // branches are asked for.
    c.sql = QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F "
                           "JOIN funContingencia C ON F.idFilial = C.idFilial "
                           "JOIN tbgCoordenador CC ON F.idCoordenador = CC.idCoordenador");
    // The parameter is bound only along with the condition that uses it, so text and values keep
    // matching.
    if (!todas) {
        c.sql += QStringLiteral(" WHERE CC.idPessoaFisica = :idUsuario");
        c.params.add(QStringLiteral(":idUsuario"), idUsuario);
    }
    // The key after the name gives branches with equal names a fixed order.
    c.sql += porChave ? QStringLiteral(" ORDER BY F.idFilial") : QStringLiteral(" ORDER BY F.nmFilial, F.idFilial");
    return c;
}

// A branch with no matching order yields no row at all, not a row with zero, so the caller has to
// handle its absence. With just one of the two days given, the window is dropped altogether.
Consulta Contingencia(const QList<int>& filiais, std::optional<QDate> inicio, std::optional<QDate> fim)
{
    // The window compares the stored dates with the bounds as they are (the first day's start,
    // the day after the last), so that the indexes by branch and date serve both sides of it.
    Consulta c;
    c.sql = QStringLiteral("SELECT COUNT(*) AS qtAberta, OS.idFilialCadastro, C.idContingencia, C.qtSuportada, "
                           "C.qtAlerta, F.nmFilial "
                           "FROM funOS OS "
                           "JOIN funContingencia C ON OS.idFilialCadastro = C.idFilial "
                           "JOIN tbgFilial F ON OS.idFilialCadastro = F.idFilial "
                           "WHERE OS.dtSepultamento IS NOT NULL AND OS.idFilialCadastro IN (:filiais)");
    c.params.add(QStringLiteral(":filiais"), QVariant::fromValue(db::SqlList::of(filiais)));
    if (inicio && fim) {
        // An order with both dates inside the window is still one row and counts once. The
        // parentheses around the OR keep the branch and burial conditions in force for either
        // date.
        c.sql += QStringLiteral(" AND ((OS.dtOS >= :inicioOS AND OS.dtOS < :depoisOS) "
                                "OR (OS.dtSepultamento >= :inicioSep AND OS.dtSepultamento < :depoisSep))");
        const QDateTime primeiro(*inicio, QTime(0, 0));
        // For 1 to 31 March the upper bound is 1 April 00:00 with <, so a burial on the 31st at
        // 23:59 still counts.
        const QDateTime depois(fim->addDays(1), QTime(0, 0));
        c.params.add(QStringLiteral(":inicioOS"), primeiro);
        c.params.add(QStringLiteral(":depoisOS"), depois);
        c.params.add(QStringLiteral(":inicioSep"), primeiro);
        c.params.add(QStringLiteral(":depoisSep"), depois);
    }
    // The selected columns that are not counted are all grouped, so each row carries its capacity
    // and alert numbers beside the count.
    c.sql += QStringLiteral(" GROUP BY OS.idFilialCadastro, C.idContingencia, C.qtSuportada, C.qtAlerta, F.nmFilial "
                            "ORDER BY OS.idFilialCadastro");
    return c;
}

} // namespace exq::supervision::monitores
