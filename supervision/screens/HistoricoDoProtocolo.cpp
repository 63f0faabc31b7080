/*
 * Reads a protocol's history from the database and writes it into a tree widget, one top-level
 * item per line. The list is emptied first, so calling it again replaces what was shown. DataHora
 * turns the stored moment into the text of the first column.
 */
#include "supervision/screens/HistoricoDoProtocolo.h"

#include "core/uDM.h"
#include "platform/db/Query.h"

#include <QDateTime>
#include <QTreeWidget>

namespace exq::supervision::protocolos {

QString DataHora(const QVariant& valor)
{
    const QDateTime dt = exq::db::asDateTime(valor);
    return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}

void MontaHistorico(QTreeWidget* lista, int idProtocolo)
{
    lista->clear();
    // The equipment is optional, hence the LEFT JOIN and the key 0 for a line without one. The
    // user joins are inner, so a line whose user has no person record is left out. Lines of the
    // same moment follow their idHistorico.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT H.idHistorico, H.dtHistorico, H.dsHistorico, H.idUsuario, "
                                    "P.nmPessoa AS nmUsuario, COALESCE(E.idEquipamento, 0) AS idEquipamento, "
                                    "E.nnTombamentoZPK FROM proHistorico H "
                                    "LEFT JOIN proEquipamento E ON E.idEquipamento = H.idEquipamento "
                                    "JOIN segUsuario U ON U.idPessoa = H.idUsuario "
                                    "JOIN vwPessoa P ON P.idPessoa = U.idPessoa "
                                    "WHERE H.idProtocolo = :id ORDER BY H.dtHistorico, H.idHistorico"),
                     {{":id", idProtocolo}});
    while (q.next()) {
        auto* item = new QTreeWidgetItem(lista);
        item->setText(0, DataHora(q.value(QStringLiteral("dtHistorico"))));
        item->setText(1, q.text(QStringLiteral("dsHistorico")));
        item->setText(2, q.text(QStringLiteral("nmUsuario")).trimmed());
        item->setText(3, q.text(QStringLiteral("nnTombamentoZPK")).trimmed());
        item->setData(0, Qt::UserRole, q.integer(QStringLiteral("idHistorico")));
        item->setData(1, Qt::UserRole, q.integer(QStringLiteral("idUsuario")));
        item->setData(2, Qt::UserRole, q.integer(QStringLiteral("idEquipamento")));
    }
}

} // namespace exq::supervision::protocolos
