/*
 * Lists the recorded events of one sale in a read-only dialog. The caller sets idVenda and cdVenda
 * before showing it: the first selects the rows, the second only appears in the heading. FormShow
 * runs the query again, so a reused dialog shows the current events.
 */
#include "sales/screens/ufrmHistoricoVenda.h"

#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/db/Query.h"
#include "sales/screens/ControlesVenda.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmHistoricoVenda::TfrmHistoricoVenda(QWidget* parent) : TfrmSimples(parent)
{
    using namespace exq::sales::controles;
    setWindowTitle(QStringLiteral("Histórico"));
    lblOs = Rotulo(this, "lblOs", QString());
    lsvHistorico = ListaDeLinhas(this, "lsvHistorico",
                                 {QStringLiteral("Data"), QStringLiteral("Descrição"), QStringLiteral("Usuário"),
                                  QStringLiteral("Filial Usuário")});
    lsvHistorico->setColumnWidth(0, 110);
    lsvHistorico->setColumnWidth(1, 420);
    lsvHistorico->setColumnWidth(2, 160);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblOs);
    layout->addWidget(lsvHistorico);
    resize(820, 420);
}

void TfrmHistoricoVenda::FormShow()
{
    MontaHistorico();
}

void TfrmHistoricoVenda::MontaHistorico()
{
    // Removes the lines of an earlier showing, which would otherwise be repeated below the new
    // ones.
    lsvHistorico->clear();
    // The inner join leaves out an event whose user is not in vwUsuario. Events with the same
    // dtHistorico are ordered by id, highest first, so their order is stable between readings.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT H.idHistoricoVenda, H.dtHistorico, H.dsHistorico, "
                                    "TRIM(U.nmLogin) || ' - ' || TRIM(U.nmUsuario) AS nmLoginPessoa, U.nmFilial "
                                    "FROM funHistoricoVenda H JOIN vwUsuario U ON U.idUsuario = H.idUsuario "
                                    "WHERE H.idVenda = :v ORDER BY H.dtHistorico DESC, H.idHistoricoVenda DESC"),
                     {{QStringLiteral(":v"), idVenda}});
    while (q.next()) {
        auto* item = new QTreeWidgetItem(lsvHistorico);
        // Case matters in this format: MM is the month and mm the minutes.
        item->setText(0, q.dateTime(QStringLiteral("dtHistorico")).toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        // The event's id is kept behind the date column and is not displayed.
        item->setData(0, Qt::UserRole, q.value(QStringLiteral("idHistoricoVenda")));
        item->setText(1, q.text(QStringLiteral("dsHistorico")).trimmed());
        item->setText(2, q.text(QStringLiteral("nmLoginPessoa")).trimmed());
        item->setText(3, q.text(QStringLiteral("nmFilial")).trimmed());
    }
    lblOs->setText(QStringLiteral("Histórico da Venda Nº ") + QString::number(cdVenda));
}

bool TfrmHistoricoVenda::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
