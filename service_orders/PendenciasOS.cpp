// The two kinds of pending acceptance that wait on service orders, registered with the main
// window's blockers: item write-offs of executed orders (kind 5) and orders still open (kind 6),
// both more than five days old, of a branch the user sees.
#include "service_orders/Public.h"

#include "core/PendenciasDeAceite.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

namespace {

using exq::db::Connection;
using exq::db::Query;
using exq::pendencias::MembroPendencia;

// Each order appears once, also when the user sees both of its branches (registering and
// destination).
QString sqlOrdens(const Connection& db, int tipo)
{
    const QString atraso =
        tipo == 5 ? db.dialect().addDays(QStringLiteral("O.dtExecutada"), QStringLiteral("5")) +
                        QStringLiteral(" < fnDataServidor()")
                  : db.dialect().addDays(QStringLiteral("O.dtOS"), QStringLiteral("5")) + QStringLiteral(" < :hoje");
    return QStringLiteral("SELECT DISTINCT O.idOS, O.cdOS, O.dtOS, PS.nmPessoa AS nmSolicitante, "
                          "PF.nmPessoa AS nmFalecido, F.nmFilial") +
           exq::pendencias::ColunasDoAviso() +
           QStringLiteral("FROM funOS O "
                          "JOIN tbgPessoa PS ON PS.idPessoa = O.idPessoaSolicitante "
                          "JOIN tbgPessoa PF ON PF.idPessoa = O.idPessoaFalecida "
                          "JOIN tbgFilial F ON F.idFilial = O.idFilialCadastro "
                          "JOIN segVisibilidadeFilial VF ON (VF.idFilial = O.idFilialCadastro "
                          "OR VF.idFilial = O.idFilialDestino) AND VF.idUsuario = :idUsuario ") +
           exq::pendencias::JuncaoDoAviso(QStringLiteral("VF.idUsuario"), tipo) +
           // Write-offs wait on executed orders, the open-orders screen on open ones.
           QStringLiteral("WHERE O.idStatusOS = %1 AND ")
               .arg(tipo == 5 ? exq::service_orders::kOSExecutada : exq::service_orders::kOSAberta) +
           atraso + QStringLiteral(" ORDER BY O.cdOS");
}

QStringList linhaOrdem(const Query& q)
{
    const QDateTime dtOS = q.dateTime(QStringLiteral("dtOS"));
    return {q.isNull(QStringLiteral("cdOS")) ? QString() : QString::number(q.integer(QStringLiteral("cdOS"))),
            dtOS.isValid() ? dtOS.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
            q.text(QStringLiteral("nmSolicitante")).trimmed(), q.text(QStringLiteral("nmFalecido")).trimmed(),
            q.text(QStringLiteral("nmFilial")).trimmed()};
}

const bool registeredPendenciasOS = [] {
    const QStringList colunas = {QStringLiteral("OS"), QStringLiteral("Dt. da OS"), QStringLiteral("Solicitante"),
                                 QStringLiteral("Falecido"), QStringLiteral("Filial")};
    const QString sistema = QStringLiteral("RODERIRUDOR");
    exq::pendencias::Registra(
        {5, QStringLiteral("Baixa de Itens de OS pendentes"), QStringLiteral("BAIXA DE ITENS DE OS PENDENTES"), colunas,
         exq::pendencias::TextoUmItem(sistema), exq::pendencias::CaudaVariosItens(sistema),
         exq::pendencias::TextoFechamento(sistema), [](const Connection& db) { return sqlOrdens(db, 5); }, linhaOrdem});
    exq::pendencias::Registra(
        {6, QStringLiteral("Baixa de Itens de OS pendentes"), QStringLiteral("OS ABERTAS PENDENTES"), colunas,
         QStringLiteral("Existem 1 OS com status ABERTA há mais de 5 dias. Acesse o EXEQUORIO para alterar."),
         QStringLiteral(" OS com status ABERTA há mais de 5 dias. Acesse o EXEQUORIO para alterar."), QString(),
         [](const Connection& db) { return sqlOrdens(db, 6); }, linhaOrdem});
    return true;
}();

} // namespace
