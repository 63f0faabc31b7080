/*
 * Composes the SQL text, and where needed the bound parameters, of the catalog's choice lists;
 * running it is left to the caller. The current record is added through a UNION, so a choice that
 * has since been retired can still be shown. Ties in the text are broken by the id, which keeps
 * the order stable.
 */
#include "registries/screens/ListasDoCatalogo.h"

namespace exq::registries {

ListaDoCatalogo ServicosExequorio(int idServicoAtual)
{
    const QString linha = QStringLiteral("SELECT idServico AS idItemServico, dsServico || ' - ' || "
                                         "COALESCE(fnFormataValor(vlServico), '') AS ItemServico FROM cntServico");
    // COALESCE keeps a service with no formatted value in readable form, as its name and " - ",
    // since joining a NULL would make the whole text NULL.
    ListaDoCatalogo lista{linha + QStringLiteral(" WHERE flExequorio = 1 AND flAtivo = 1"), {}};
    // The parameter is added only along with the text that names it. If the current service also
    // meets the rule, UNION merges the two equal rows into one.
    if (idServicoAtual > 0) {
        lista.sql += QStringLiteral(" UNION ") + linha + QStringLiteral(" WHERE idServico = :atual");
        lista.params.add(QStringLiteral(":atual"), idServicoAtual);
    }
    lista.sql += QStringLiteral(" ORDER BY ItemServico, idItemServico");
    return lista;
}

// GROUP BY leaves one row for an item reached through several of the user's groups. The added
// SELECT needs no aliases, because a UNION takes its column names from the first one.
ListaDoCatalogo ItensDoUsuario(int idUsuario, int idItemAtual)
{
    ListaDoCatalogo lista{QStringLiteral("SELECT I.idItem AS idItemServico, I.nmItem AS ItemServico FROM estItem I "
                                         "JOIN estGrupoTipoItem GTI ON GTI.idTipoItem = I.idTipoItem "
                                         "JOIN segUsuarioGrupo UG ON UG.idGrupo = GTI.idGrupo "
                                         "WHERE UG.idPessoa = :usuario AND COALESCE(I.flDesativado, 0) = 0 "
                                         "GROUP BY I.idItem, I.nmItem"),
                          {{QStringLiteral(":usuario"), idUsuario}}};
    if (idItemAtual > 0) {
        lista.sql += QStringLiteral(" UNION SELECT I.idItem, I.nmItem FROM estItem I WHERE I.idItem = :atual");
        lista.params.add(QStringLiteral(":atual"), idItemAtual);
    }
    lista.sql += QStringLiteral(" ORDER BY ItemServico, idItemServico");
    return lista;
}

} // namespace exq::registries

namespace exq::registries {

QString GruposDeUsuarios()
{
    return QStringLiteral("SELECT idGrupo, nmGrupo FROM segGrupo ORDER BY nmGrupo, idGrupo");
}

QString ComponentesDaOS()
{
    return QStringLiteral("SELECT C.idComponente, C.nmComponente FROM vwComponente C WHERE C.flDesativado <> 1 "
                          "AND C.ComponenteDesativado = 0 AND (C.idServico IS NOT NULL OR C.flItemOS = 1) "
                          "ORDER BY C.nmComponente, C.idComponente");
}

} // namespace exq::registries
