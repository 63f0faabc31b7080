/*
 * Keeps the kinds of pending acceptance in one map and builds the SQL pieces and texts they share.
 * Registra() fills the map, Tipos() lists its keys in ascending order and Membro() looks one up.
 */
#include "core/PendenciasDeAceite.h"

#include <map>

namespace exq::pendencias {

namespace {

// Ordered by kind: the order the screens are shown in. Nodes keep their addresses.
std::map<int, MembroPendencia>& registrados()
{
    // Built at first use, so static registrations in other modules can run in whatever order.
    static std::map<int, MembroPendencia> membros;
    return membros;
}

} // namespace

void Registra(const MembroPendencia& membro)
{
    // Assigning over an existing entry keeps its node, so a pointer from Membro() stays valid but
    // shows the new contents.
    registrados()[membro.idTipoAviso] = membro;
}

QList<int> Tipos()
{
    QList<int> tipos;
    for (const auto& [tipo, membro] : registrados())
        tipos << tipo;
    return tipos;
}

const MembroPendencia* Membro(int idTipoAviso)
{
    // find() adds nothing; operator[] would create an empty kind that Tipos() then lists.
    const auto it = registrados().find(idTipoAviso);
    return it == registrados().end() ? nullptr : &it->second;
}

QString ColunasDoAviso()
{
    // The leading comma continues a column list, B is the alias from JuncaoDoAviso(), and a
    // missing parameter row counts as 0.
    return QStringLiteral(", B.idBloqueio, B.qtVisto, B.qtBloqueia, "
                          "COALESCE((SELECT vlInteger FROM cntParametro WHERE idParametro = 9044), 0) AS "
                          "qtBloqueiaParametro ");
}

QString JuncaoDoAviso(const QString& colunaUsuario, int idTipoAviso)
{
    return QStringLiteral("JOIN segUsuarioBloqueioAvisos B ON B.idUsuario = %1 AND B.idTipoAviso = %2 ")
        .arg(colunaUsuario)
        .arg(idTipoAviso);
}

QString TextoUmItem(const QString& sistema)
{
    return QStringLiteral("Existem 1 pendência de aceite. Acesse o sistema %1 para aceitar.").arg(sistema);
}

QString CaudaVariosItens(const QString& sistema)
{
    return QStringLiteral(" pendências de aceite. Acesse o sistema %1 para aceitar.").arg(sistema);
}

QString TextoFechamento(const QString& sistema)
{
    return QStringLiteral("O Sistema será fechado!\nVá ao sistema %1 e faça o aceite das transferências pendentes.\n"
                          "Caso seja urgente, entre em contato com o Roderirudor e peça a liberação de acesso.")
        .arg(sistema);
}

} // namespace exq::pendencias
