#include "service_orders/screens/ordem/AbaItensAuxiliares.h"

#include "core/Local.h"
#include "core/frames/QueryLista.h"
#include "core/uDM.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "service_orders/Public.h"
#include "service_orders/screens/ordem/ControlesOS.h"
#include "service_orders/screens/ordem/HostOS.h"

#include <QEvent>
#include <QGridLayout>

namespace exq::service_orders {

using namespace controles;

namespace {

// Role on column 0 that holds idItemAuxiliarOS, the key of the order's own row and not of the
// catalog item. The delete needs that one.
constexpr int kChave = Qt::UserRole;

} // namespace

AbaItensAuxiliares::AbaItensAuxiliares(QWidget* pagina, HostOS& host, const TEstadoOS& estado)
    : AbaOS(pagina, host, estado)
{
    auto* grade = new QGridLayout(pagina);
    int linha = 0;
    cbbItemAux = Lista(pagina, "cbbItemAux");
    grade->addWidget(new QLabel(QStringLiteral("Item"), pagina), linha, 0);
    grade->addWidget(cbbItemAux, linha++, 1);
    edtqtdItemAux = Edit(pagina, "edtqtdItemAux", 10);
    grade->addWidget(new QLabel(QStringLiteral("Quantidade"), pagina), linha, 0);
    grade->addWidget(edtqtdItemAux, linha++, 1);
    btn1 = Botao(pagina, "btn1", QStringLiteral("Adicionar Item"));
    grade->addWidget(btn1, linha++, 0, 1, 2);
    lvItensAux = SelecionaPrimeiraAoEntrar(
        ListaDeLinhas(pagina, "lvItensAux", {QStringLiteral("Item"), QStringLiteral("Quantidade")}));
    grade->addWidget(lvItensAux, linha++, 0, 1, 2);
    chkTodosItens = Caixa(pagina, "chkTodosItens", QStringLiteral("Marcar/Desmarcar todos"));
    grade->addWidget(chkTodosItens, linha++, 0, 1, 2);
    btn3 = Botao(pagina, "btn3", QStringLiteral("Excluir Item"));
    grade->addWidget(btn3, linha++, 0, 1, 2);
    grade->setRowStretch(linha, 1);
    connect(btn1, &QPushButton::clicked, this, [this] { btn1Click(); });
    connect(btn3, &QPushButton::clicked, this, [this] { btn3Click(); });
    // Qt emits clicked for the user's action and not for setChecked, so code that sets the box
    // does not re-mark the rows.
    connect(chkTodosItens, &QCheckBox::clicked, this, [this] { chkTodosItensClick(); });
    pagina->installEventFilter(this);
}

bool AbaItensAuxiliares::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == Pagina() && evento->type() == QEvent::Show)
        tsItemAuxiliarShow();
    return AbaOS::eventFilter(objeto, evento);
}

void AbaItensAuxiliares::tsItemAuxiliarShow()
{
    // With the list query closed there is no order to read, so the list and the combo stay as they
    // are.
    if (!Host.Linha().Active())
        return;
    MontaItensAuxiliares();
    MontaCbbItemAuxiliar();
}

void AbaItensAuxiliares::MontaItensAuxiliares()
{
    lvItensAux->clear();
    // Rows start from the box's state, so ticks set one by one are lost at each rebuild. With the
    // box ticked, an item just added comes back ticked too.
    const Qt::CheckState marca = chkTodosItens->isChecked() ? Qt::Checked : Qt::Unchecked;
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT IAO.idItemAuxiliarOS, IAO.qtdItem, IA.nmItemAuxiliar "
                                    "FROM funItemAuxiliarOS IAO "
                                    "JOIN funItemAuxiliar IA ON IA.idItemAuxiliar = IAO.idItemAuxiliar "
                                    "WHERE IAO.idOS = :os ORDER BY IAO.idItemAuxiliarOS"),
                     {{QStringLiteral(":os"), Host.idOS()}});
    while (q.next()) {
        auto* item = new QTreeWidgetItem(lvItensAux);
        item->setText(0, q.text(QStringLiteral("nmItemAuxiliar")).trimmed());
        item->setText(1, q.text(QStringLiteral("qtdItem")));
        item->setData(0, kChave, q.integer(QStringLiteral("idItemAuxiliarOS")));
        // The flag lets the user change the tick; combining it with the existing flags keeps the
        // row selectable and enabled.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, marca);
    }
}

void AbaItensAuxiliares::MontaCbbItemAuxiliar()
{
    cbbItemAux->Preenche(
        QStringLiteral("SELECT idItemAuxiliar, nmItemAuxiliar FROM funItemAuxiliar ORDER BY nmItemAuxiliar"), {},
        QStringLiteral("idItemAuxiliar"), QStringLiteral("nmItemAuxiliar"));
}

void AbaItensAuxiliares::btn1Click()
{
    const int idItem = Chave(cbbItemAux);
    if (idItem <= 0) {
        Local->MSG_OK(QStringLiteral("Selecione o item auxiliar."), true);
        cbbItemAux->setFocus();
        return;
    }
    bool numero = false;
    // toInt reports failure through numero, so an empty field, "2,5" and "9999999999" (too large
    // for an int) are refused. "-1" parses but fails the range test, and "0" is accepted.
    const int quantidade = edtqtdItemAux->text().trimmed().toInt(&numero);
    if (!numero || quantidade < 0) {
        Local->MSG_OK(QStringLiteral("Informe a quantidade do item auxiliar (um número inteiro)."), true);
        edtqtdItemAux->setFocus();
        return;
    }
    const QString nome = cbbItemAux->currentText().trimmed();
    try {
        exq::db::Transaction tx(DM->ADOConnection1);
        exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(kSPIfunItemAuxiliarOS));
        sp.setParam(QStringLiteral("@idItemAuxiliar"), idItem)
            .setParam(QStringLiteral("@idOS"), Host.idOS())
            .setParam(QStringLiteral("@qtdItem"), quantidade);
        sp.ExecProc();
        // Throwing sends a refusal down the same path as a database error: the history line and
        // the commit are skipped and the handler below shows the text.
        if (sp.Retorno() == -1)
            throw exq::db::DbError(QStringLiteral("O item auxiliar não foi incluído."));
        Host.GravaHistorico(QStringLiteral("INCLUIDO ITEM AUXILIAR ") + nome);
        tx.commit();
    } catch (const exq::db::DbError& erro) {
        // tx belongs to the try block and is already destroyed when this runs, so the message box
        // does not hold a transaction open.
        Local->MSG_OK(QStringLiteral("Tentativa de Inserir falhou!\n\n") + erro.text(), true);
    }
    MontaItensAuxiliares();
}

void AbaItensAuxiliares::btn3Click()
{
    // The ticked rows are gathered before anything is deleted. The pointers stay valid through the
    // loop because the list is rebuilt only at the end of the method.
    QList<QTreeWidgetItem*> marcados;
    for (int i = 0; i < lvItensAux->topLevelItemCount(); ++i)
        if (lvItensAux->topLevelItem(i)->checkState(0) == Qt::Checked)
            marcados << lvItensAux->topLevelItem(i);
    if (!marcados.isEmpty()) {
        try {
            // One transaction covers all the ticked rows. If the second of three is refused, the
            // throw skips the third and the commit, so the first is not committed either.
            exq::db::Transaction tx(DM->ADOConnection1);
            for (const QTreeWidgetItem* item : marcados) {
                exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(kSPDfunItemAuxiliarOS));
                sp.setParam(QStringLiteral("@idItemAuxiliarOS"), item->data(0, kChave));
                sp.ExecProc();
                if (sp.Retorno() == -1)
                    throw exq::db::DbError(QStringLiteral("O item auxiliar '%1' não foi excluído.").arg(item->text(0)));
                // The history line takes the item's name from the row, not from the database, so
                // it must be written before the list is cleared.
                Host.GravaHistorico(QStringLiteral("EXCLUÍDO ITEM AUXILIAR ") + item->text(0));
            }
            tx.commit();
        } catch (const exq::db::DbError& erro) {
            Local->MSG_OK(QStringLiteral("Tentativa de Excluir falhou! Nenhum item foi excluído.\n\n") + erro.text(),
                          true);
        }
    }
    // Also reached with nothing ticked, when the click amounts to a refresh.
    MontaItensAuxiliares();
}

void AbaItensAuxiliares::chkTodosItensClick()
{
    const Qt::CheckState marca = chkTodosItens->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < lvItensAux->topLevelItemCount(); ++i)
        lvItensAux->topLevelItem(i)->setCheckState(0, marca);
}

} // namespace exq::service_orders
