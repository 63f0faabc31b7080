/*
 * Lists the services performed for a sale, counts a vehicle's bookings in a period and writes
 * service rows through stored procedures. The list is one query that joins each stored row to the
 * names shown beside it. Each write opens a transaction on the caller's connection, sends the row,
 * adds history to the sale and commits as its last step. The helpers for history and replaced
 * services open no transaction themselves, so they belong inside the one their caller holds.
 */
#include "sales/ServicosPrestadosVenda.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "sales/Public.h"

namespace exq::sales {

namespace {

using exq::service_orders::ExecutaOuFalha;

// The sale's row: a vehicle only for a transfer.
void parametros(db::StoredProc& sp, qint64 idVenda, const ServicoPrestado& s)
{
    // The parameters shared with service orders go in first; the Null vehicle of a service that is
    // not a transfer has to come after them.
    exq::service_orders::ParametrosDoServicoPrestado(sp, s);
    if (!s.flTraslado)
        sp.setParam(QStringLiteral("@idVeiculo"), QVariant());
    sp.setParam(QStringLiteral("@idVenda"), idVenda);
}

// Uses the caller's connection, so the line belongs to the transaction already open there. No date
// is passed: the procedure stamps the line with the server's clock, and it answers -1 when the
// sale does not exist.
void historico(db::Connection& conn, qint64 idVenda, const Autor& autor, const QString& texto)
{
    db::StoredProc sp(conn, QString::fromLatin1(kSPIfunHistoricoVenda));
    sp.setParam(QStringLiteral("@idUsuario"), autor.idUsuario)
        .setParam(QStringLiteral("@idVenda"), idVenda)
        .setParam(QStringLiteral("@dsHistorico"), texto);
    ExecutaOuFalha(sp);
}

// The premium of each replaced service counts as zero.
void marcaSubstituidos(db::Connection& conn, const QList<int>& substituidos)
{
    for (const int id : substituidos) {
        db::StoredProc sp(conn, QString::fromLatin1(kSPUfunServicoPrestadoVendaValorComisao));
        sp.setParam(QStringLiteral("@idServicoPrestadoVenda"), id);
        ExecutaOuFalha(sp);
    }
}

} // namespace

std::vector<TServicoPrestadoVenda> ServicosPrestadosDaVenda(db::Connection& conn, qint64 idVenda)
{
    std::vector<TServicoPrestadoVenda> linhas;
    // Branch, service and registering user are inner joins, so a row lacking one of them is left
    // out; executor, helper and vehicle may be missing. The typed executor name is used only when
    // the career leads to no employee. With no vehicle the last expression still yields ' - ',
    // which is why Veiculo is emptied below.
    db::Query q(
        conn,
        QStringLiteral("SELECT SPV.*, SP.nmServicoPrestado, SP.flGerarLinkAcompanhamento, F.nmFilial, U.nmLogin, "
                       "COALESCE(FE.nmFuncionario, SPV.nmExecutante) AS Executante, FA.nmFuncionario AS Auxiliar, "
                       "TRIM(COALESCE(V.nnVeiculo, '')) || ' - ' || TRIM(COALESCE(V.dsPlaca, '')) AS Veiculo "
                       "FROM funServicoPrestadoVenda SPV "
                       "JOIN funVenda VN ON VN.idVenda = SPV.idVenda "
                       "JOIN tbgFilial F ON F.idFilial = SPV.idFilialPrestadora "
                       "JOIN funServicoPrestado SP ON SP.idServicoPrestado = SPV.idServicoPrestado "
                       "JOIN segUsuario U ON U.idPessoa = SPV.idUsuarioCadastro "
                       "LEFT JOIN dbFolha.folCarreira CE ON CE.idCarreira = SPV.idCarreiraExecutante "
                       "LEFT JOIN dbFolha.folFuncionario FE ON FE.idFuncionario = CE.idFuncionario "
                       "LEFT JOIN dbFolha.folCarreira CA ON CA.idCarreira = SPV.idCarreiraAjudante "
                       "LEFT JOIN dbFolha.folFuncionario FA ON FA.idFuncionario = CA.idFuncionario "
                       "LEFT JOIN frtVeiculo V ON V.idVeiculo = SPV.idVeiculo "
                       "WHERE VN.idVenda = :v ORDER BY SPV.idServicoPrestadoVenda"),
        {{":v", idVenda}});
    const QDateTime semData(QDate(1900, 1, 1), QTime(0, 0));
    while (q.next()) {
        TServicoPrestadoVenda l;
        l.idServicoPrestadoVenda = int(q.integer(QStringLiteral("idServicoPrestadoVenda")));
        l.idServicoPrestado = int(q.integer(QStringLiteral("idServicoPrestado")));
        l.idVenda = q.integer(QStringLiteral("idVenda"));
        l.idFilialPrestadora = int(q.integer(QStringLiteral("idFilialPrestadora")));
        // An int cannot tell a Null quantity from a stored 0, so the flag records which it was.
        l.kmInformado = !q.isNull(QStringLiteral("qtServicoPrestado"));
        l.qtServicoPrestado = int(q.integer(QStringLiteral("qtServicoPrestado")));
        l.vlCusto = q.money(QStringLiteral("vlCusto"));
        l.vlComissaoExecutante = q.money(QStringLiteral("vlComissaoExecutante"));
        l.vlComissaoAjudante = q.money(QStringLiteral("vlComissaoAjudante"));
        l.idCarreiraExecutante = int(q.integer(QStringLiteral("idCarreiraExecutante")));
        l.idCarreiraAjudante = int(q.integer(QStringLiteral("idCarreiraAjudante")));
        l.dsDe = q.text(QStringLiteral("dsDe")).trimmed();
        l.dsPara = q.text(QStringLiteral("dsPara")).trimmed();
        l.idUsuarioCadastro = int(q.integer(QStringLiteral("idUsuarioCadastro")));
        l.dtCadastro = q.dateTime(QStringLiteral("dtCadastro"));
        // The flag looks at the start alone: a row with a start but no end has periodoInformado
        // true and an end of 01/01/1900.
        l.periodoInformado = !q.isNull(QStringLiteral("dtHrInicioVeiculo"));
        l.dtHrInicioVeiculo = l.periodoInformado ? q.dateTime(QStringLiteral("dtHrInicioVeiculo")) : semData;
        l.dtHrFimVeiculo =
            q.isNull(QStringLiteral("dtHrFimVeiculo")) ? semData : q.dateTime(QStringLiteral("dtHrFimVeiculo"));
        l.idVeiculo = int(q.integer(QStringLiteral("idVeiculo")));
        l.flComissaoZerada = q.flag(QStringLiteral("flComissaoZerada"));
        // Read from the alias Executante: nmExecutante, which SPV.* also brings, holds only the
        // typed name.
        l.nmExecutante = q.text(QStringLiteral("Executante")).trimmed();
        l.flGeraLink = q.flag(QStringLiteral("flGerarLinkAcompanhamento"));
        l.nmServicoPrestado = q.text(QStringLiteral("nmServicoPrestado")).trimmed();
        l.nmFilial = q.text(QStringLiteral("nmFilial")).trimmed();
        l.nmAuxiliar = q.text(QStringLiteral("Auxiliar")).trimmed();
        l.Veiculo = l.idVeiculo > 0 ? q.text(QStringLiteral("Veiculo")) : QString();
        l.nmLogin = q.text(QStringLiteral("nmLogin")).trimmed();
        linhas.push_back(std::move(l));
    }
    return linhas;
}

// Two periods overlap when each starts before the other ends. For 10:00 to 12:00, a booking from
// 08:00 to 10:00 fails dtHrFimVeiculo > :inicio and is not counted, while one from 09:00 to 11:00
// is. A sale's row with a Null start or end does not match, because a comparison with Null is not
// true.
int ReservasDoVeiculo(db::Connection& conn, int idVeiculo, const QDateTime& inicio, const QDateTime& fim, int excluido)
{
    const int vendas = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM funServicoPrestadoVenda WHERE idVeiculo = :v "
                                                  "AND dtHrInicioVeiculo < :fim AND dtHrFimVeiculo > :inicio "
                                                  "AND idServicoPrestadoVenda <> :excluido"),
                                   {{":v", idVeiculo}, {":inicio", inicio}, {":fim", fim}, {":excluido", excluido}})
                           .toInt();
    // excluido is a key of funServicoPrestadoVenda, not of an order's service, so the orders'
    // count gets 0 instead.
    return vendas + exq::service_orders::ServicosDoVeiculoNoPeriodo(conn, idVeiculo, inicio, fim, 0);
}

QList<int> InsereServicosPrestadosVenda(db::Connection& conn, qint64 idVenda, const QList<ServicoPrestado>& servicos,
                                        const QStringList& historicos, const QList<int>& substituidos,
                                        const Autor& autor)
{
    QList<int> chaves;
    db::Transaction tx(conn);
    for (qsizetype i = 0; i < servicos.size(); ++i) {
        db::StoredProc sp(conn, QString::fromLatin1(kSPIfunServicoPrestadoVenda));
        parametros(sp, idVenda, servicos[i]);
        // The key is passed as Null and read back from the output once the call has run. The rows
        // of one batch share autor.agora as their date.
        sp.setParam(QStringLiteral("@idUsuarioCadastro"), autor.idUsuario)
            .setParam(QStringLiteral("@dtCadastro"), autor.agora)
            .setParam(QStringLiteral("@idServicoPrestadoVenda"), QVariant());
        ExecutaOuFalha(sp);
        chaves << sp.output(QStringLiteral("@idServicoPrestadoVenda")).toInt();
        // Services and histories are paired by index; value(i) gives an empty text when historicos
        // is the shorter list, so the history call is still made.
        historico(conn, idVenda, autor, historicos.value(i));
    }
    marcaSubstituidos(conn, substituidos);
    tx.commit();
    return chaves;
}

void AlteraServicoPrestadoVenda(db::Connection& conn, qint64 idVenda, const ServicoPrestado& servico,
                                const QString& texto, const QList<int>& substituidos, const Autor& autor)
{
    db::Transaction tx(conn);
    db::StoredProc sp(conn, QString::fromLatin1(kSPUfunServicoPrestadoVenda));
    parametros(sp, idVenda, servico);
    sp.setParam(QStringLiteral("@idServicoPrestadoVenda"), servico.idServicoPrestadoOS);
    ExecutaOuFalha(sp);
    marcaSubstituidos(conn, substituidos);
    historico(conn, idVenda, autor, texto);
    tx.commit();
}

// The procedure gets only the row's key; idVenda serves the history line alone, so it must be the
// sale the row belongs to.
void ExcluiServicoPrestadoVenda(db::Connection& conn, qint64 idVenda, int idServicoPrestadoVenda, const QString& texto,
                                const Autor& autor)
{
    db::Transaction tx(conn);
    db::StoredProc sp(conn, QString::fromLatin1(kSPDfunServicoPrestadoVenda));
    sp.setParam(QStringLiteral("@idServicoPrestadoVenda"), idServicoPrestadoVenda);
    ExecutaOuFalha(sp);
    historico(conn, idVenda, autor, texto);
    tx.commit();
}

} // namespace exq::sales
