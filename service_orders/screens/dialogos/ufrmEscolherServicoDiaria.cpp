/*
 * Lists the services already performed on an order or a sale and lets the user tick the ones to be
 * replaced. MontaServicos has to run before the dialog is shown, since showing it does not load
 * anything. Each row then carries its own data: the key sits in the user role of column 0 and the
 * executor's career is the text of column 1. Marcados reads both back from the widget, so the
 * dialog object must still exist when the caller collects the result.
 */
#include "service_orders/screens/dialogos/ufrmEscolherServicoDiaria.h"

#include "core/Local.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/db/Query.h"
#include "service_orders/screens/ordem/ControlesOS.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace exq::service_orders {

TfrmEscolherServicoDiaria::TfrmEscolherServicoDiaria(QWidget* parent) : TfrmSimples(parent)
{
    using namespace controles;
    setObjectName(QStringLiteral("frmEscolherServicoDiaria"));
    setWindowTitle(QStringLiteral("Substituição de Serviço"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Serviço Prestados"), this));
    lsvServicosPrestado =
        ListaDeLinhas(this, "lsvServicosPrestado", {QStringLiteral("Serviço Prestado"), QStringLiteral("idExecuta")});
    lsvServicosPrestado->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(lsvServicosPrestado);
    btnOK = Botao(this, "btnOK", QStringLiteral("Ok"));
    btnCancelar = Botao(this, "btnCancelar", QStringLiteral("Cancelar"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOK);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    connect(btnOK, &QPushButton::clicked, this, &TfrmEscolherServicoDiaria::btnOKClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmEscolherServicoDiaria::btnCancelarClick);
    resize(420, 300);
}

// Both queries return the same column names (chave, nmServicoPrestado, idCarreiraExecutante) and
// take the same :dono parameter, so one loop fills the list from either table. An order takes
// precedence when both ids are given.
void TfrmEscolherServicoDiaria::MontaServicos(int idOS, qint64 idVenda)
{
    // Cleared before the ids are looked at, so a call with neither id above zero leaves an empty
    // list instead of the previous rows.
    lsvServicosPrestado->clear();
    QString sql;
    exq::db::SqlParams params;
    if (idOS > 0) {
        sql = QStringLiteral("SELECT S.idServicoPrestadoOS AS chave, SP.nmServicoPrestado, S.idCarreiraExecutante "
                             "FROM funServicoPrestadoOS S "
                             "JOIN funServicoPrestado SP ON SP.idServicoPrestado = S.idServicoPrestado "
                             "WHERE S.idOS = :dono ORDER BY SP.nmServicoPrestado, S.idServicoPrestadoOS");
        params = {{":dono", idOS}};
    } else if (idVenda > 0) {
        sql = QStringLiteral("SELECT S.idServicoPrestadoVenda AS chave, SP.nmServicoPrestado, S.idCarreiraExecutante "
                             "FROM funServicoPrestadoVenda S "
                             "JOIN funServicoPrestado SP ON SP.idServicoPrestado = S.idServicoPrestado "
                             "WHERE S.idVenda = :dono ORDER BY SP.nmServicoPrestado, S.idServicoPrestadoVenda");
        params = {{":dono", idVenda}};
    } else {
        return;
    }
    exq::db::Query q(DM->ADOConnection1, sql, params);
    while (q.next()) {
        auto* item = new QTreeWidgetItem(lsvServicosPrestado);
        item->setText(0, q.text(QStringLiteral("nmServicoPrestado")).trimmed());
        // A null career becomes empty text, which Marcados turns into 0 through toInt.
        item->setText(1, q.isNull(QStringLiteral("idCarreiraExecutante"))
                             ? QString()
                             : QString::number(q.integer(QStringLiteral("idCarreiraExecutante"))));
        item->setData(0, Qt::UserRole, int(q.integer(QStringLiteral("chave"))));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a check box only once an item has a check state; the checkable flag alone shows
        // nothing.
        item->setCheckState(0, Qt::Unchecked);
    }
}

// Walks the rows in list order, that is by service name and then by key.
QList<TfrmEscolherServicoDiaria::Marcado> TfrmEscolherServicoDiaria::Marcados() const
{
    QList<Marcado> marcados;
    for (int i = 0; i < lsvServicosPrestado->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lsvServicosPrestado->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            marcados.append({item->data(0, Qt::UserRole).toInt(), item->text(1).toInt()});
    }
    return marcados;
}

void TfrmEscolherServicoDiaria::btnOKClick()
{
    // OK is refused while nothing is ticked, so a caller that gets mrOk can count on at least one
    // entry in Marcados.
    if (Marcados().isEmpty()) {
        Local->MSG_OK(QStringLiteral("Erro: Nenhum serviço foi marcado para substituição."), true);
        lsvServicosPrestado->setFocus();
        return;
    }
    setModalResult(mrOk);
}

void TfrmEscolherServicoDiaria::btnCancelarClick()
{
    setModalResult(mrCancel);
}

bool TfrmEscolherServicoDiaria::FormKeyDown(QKeyEvent* event)
{
    // Escape takes the same path as the cancel button and does not reach the base class.
    if (event->key() == Qt::Key_Escape) {
        btnCancelarClick();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

} // namespace exq::service_orders
