/*
 * Builds the query for a user's unread messages and runs it. The statement is made apart from its
 * execution, so a caller can batch it and still get the same SQL and parameters that
 * MensagensNaoLidas uses.
 */
#include "shell/messages/MensagensNaoLidas.h"

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

exq::db::Connection::Statement LeituraDasMensagensNaoLidas(const exq::db::Connection& db, int idUsuario,
                                                           int idFilialUsuario)
{
    const exq::db::Dialect& d = db.dialect();
    // The same server-side expression closes both ends of the period, and both comparisons are
    // inclusive: a message that starts or ends today is listed.
    const QString hoje = d.dateOf(QStringLiteral("fnDataServidor()"));
    // DISTINCT is needed because the join yields one row per matching recipient: a user reached
    // through a group and also through the branch would otherwise see the message twice. The
    // user's id is bound under three names, one for each place it is used.
    return {
        QStringLiteral("SELECT DISTINCT M.idMensagem, M.dsTitulo, M.dtCadastro, M.nnTipoMensagem "
                       "FROM tbgMensagem M JOIN tbgDestinatarioMensagem D ON D.idMensagem = M.idMensagem "
                       "WHERE %1 <= %3 AND %2 >= %3 AND M.flAtiva = 1 "
                       "AND (D.idGrupo IN (SELECT G.idGrupo FROM segUsuarioGrupo G WHERE G.idPessoa = "
                       ":idGrupoUsuario) "
                       "OR D.idUsuario = :idUsuario OR D.idFilial = :idFilial) "
                       "AND NOT EXISTS (SELECT 1 FROM tbgMensagemLida L WHERE L.idUsuario = :idLeitor "
                       "AND L.idMensagem = M.idMensagem) "
                       "ORDER BY M.dtCadastro, M.idMensagem")
            .arg(d.dateOf(QStringLiteral("M.dtInicioCirculacao")), d.dateOf(QStringLiteral("M.dtFimCirculacao")), hoje),
        {{":idGrupoUsuario", idUsuario},
         {":idUsuario", idUsuario},
         {":idFilial", idFilialUsuario},
         {":idLeitor", idUsuario}}};
}

QList<TMensagemNaoLida> MensagensNaoLidas(exq::db::Connection& db, int idUsuario, int idFilialUsuario)
{
    const exq::db::Connection::Statement leitura = LeituraDasMensagensNaoLidas(db, idUsuario, idFilialUsuario);
    exq::db::Query q(db, leitura.sql, leitura.params);
    QList<TMensagemNaoLida> lista;
    while (q.next())
        lista.append({static_cast<int>(q.integer(QStringLiteral("idMensagem"))), q.text(QStringLiteral("dsTitulo")),
                      q.dateTime(QStringLiteral("dtCadastro")),
                      static_cast<int>(q.integer(QStringLiteral("nnTipoMensagem")))});
    // Empty when no message matches.
    return lista;
}
