/*
 * Shows the open order's detail observations as checkable rows and handles the two buttons that
 * add and remove them through stored procedures. The order comes from the host and its status from
 * the shared state, both read at the moment of use. Each row carries its key, which is how a tick
 * turns into a deletion. Whether a write succeeds or fails, the list is then read again, so what
 * is shown comes from the database.
 */
#include "service_orders/screens/ordem/ObsDetalhamentoOS.h"

#include "core/DialogService.h"
#include "core/Local.h"
#include "core/uDM.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "service_orders/EstadoOS.h"
#include "service_orders/Public.h"
#include "service_orders/screens/ordem/ControlesOS.h"
#include "service_orders/screens/ordem/HostOS.h"

#include <QGridLayout>

namespace exq::service_orders {

using namespace controles;

namespace {

// Role under which column 0 of a row keeps its idObsDetalhamento.
constexpr int kChave = Qt::UserRole;

} // namespace

// The page is the Qt parent of this object and of the panel, so both go with it. The host and the
// state are held by reference and must outlive them.
ObsDetalhamentoOS::ObsDetalhamentoOS(QWidget* pagina, HostOS& host, const TEstadoOS& estado)
    : QObject(pagina), Host(host), E(estado)
{
    painel_ = nomeado(new QWidget(pagina), "pnlObsDetalhamento");
    auto* grade = new QGridLayout(painel_);
    grade->setContentsMargins(0, 0, 0, 0);
    lsvObsDetalhamento = SelecionaPrimeiraAoEntrar(
        ListaDeLinhas(painel_, "lsvObsDetalhamento",
                      {QStringLiteral("Data"), QStringLiteral("Observação"), QStringLiteral("Usuário")}));
    grade->addWidget(lsvObsDetalhamento, 0, 0, 1, 2);
    btnObservacaoIncluir = Botao(painel_, "btnObservacaoIncluir", QStringLiteral("Incluir Observação"));
    grade->addWidget(btnObservacaoIncluir, 1, 0);
    btnObsservacaoExcluir = Botao(painel_, "btnObsservacaoExcluir", QStringLiteral("Excluir Observação"));
    grade->addWidget(btnObsservacaoExcluir, 1, 1);
    connect(btnObservacaoIncluir, &QPushButton::clicked, this, [this] { btnObservacaoIncluirClick(); });
    connect(btnObsservacaoExcluir, &QPushButton::clicked, this, [this] { btnObsservacaoExcluirClick(); });
}

void ObsDetalhamentoOS::MontaObsDetalhamento()
{
    lsvObsDetalhamento->clear();
    // The inner join leaves out an observation whose user has no segUsuario row. The key gives the
    // order of the rows.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT O.idObsDetalhamento, O.dtCadastroObs, O.dsObsDetalhamento, U.nmLogin "
                                    "FROM funObsDetalhamento O JOIN segUsuario U ON U.idPessoa = O.idUsuarioCadastro "
                                    "WHERE O.idOS = :os ORDER BY O.idObsDetalhamento"),
                     {{QStringLiteral(":os"), Host.idOS()}});
    while (q.next()) {
        auto* item = new QTreeWidgetItem(lsvObsDetalhamento);
        item->setText(0, q.dateTime(QStringLiteral("dtCadastroObs")).toString(QStringLiteral("dd/MM/yyyy")));
        item->setText(1, q.text(QStringLiteral("dsObsDetalhamento")).trimmed());
        item->setText(2, q.text(QStringLiteral("nmLogin")).trimmed());
        item->setData(0, kChave, q.integer(QStringLiteral("idObsDetalhamento")));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A rebuild starts with nothing ticked, so ticks made before an inclusion or a refused
        // exclusion are lost.
        item->setCheckState(0, Qt::Unchecked);
    }
}

void ObsDetalhamentoOS::btnObservacaoIncluirClick()
{
    const std::optional<QString> texto = exq::DialogService::current().input(
        QStringLiteral("Incluir observação"), QStringLiteral("Digite a sua observação:"), QString(), QString());
    // No value ends here without a write or a new reading; an empty string is a value and goes on.
    if (!texto)
        return;
    try {
        exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(kSPIfunObsDetalhamento));
        sp.setParam(QStringLiteral("@idOS"), Host.idOS())
            .setParam(QStringLiteral("@dsObsDetalhamento"), *texto)
            .setParam(QStringLiteral("@dtCadastroObs"), Host.Agora())
            .setParam(QStringLiteral("@idUsuarioCadastro"), Local->idUsuario);
        sp.ExecProc();
        // The procedure reports a refusal by returning -1 instead of raising, so both ways of
        // failing need their own message.
        if (sp.Retorno() == -1)
            Local->MSG_OK(QStringLiteral("Tentativa de inserir falhou!"), true);
    } catch (const exq::db::DbError& erro) {
        Local->MSG_OK(QStringLiteral("Tentativa de inserir falhou!\n\n") + erro.text(), true);
    }
    MontaObsDetalhamento();
}

void ObsDetalhamentoOS::btnObsservacaoExcluirClick()
{
    const int status = E.Ordem.idStatusOS;
    // An empty list skips this message: the other branch then finds nothing ticked and does
    // nothing.
    if (lsvObsDetalhamento->topLevelItemCount() > 0 && (status == kOSExecutada || status == kOSConcluida)) {
        Local->MSG_OK(QStringLiteral(" Não é possível Excluir Observações quando a OS estiver definida como "
                                     "'EXECUTADA' ou 'CONCLUÍDA'. "),
                      false);
    } else {
        // The keys are gathered before the transaction starts, so it is not opened when nothing is
        // ticked.
        QList<QVariant> marcadas;
        for (int i = 0; i < lsvObsDetalhamento->topLevelItemCount(); ++i)
            if (lsvObsDetalhamento->topLevelItem(i)->checkState(0) == Qt::Checked)
                marcadas << lsvObsDetalhamento->topLevelItem(i)->data(0, kChave);
        if (!marcadas.isEmpty()) {
            try {
                // The message below says that nothing was removed; that holds because a failure
                // leaves this block before the commit.
                exq::db::Transaction tx(DM->ADOConnection1);
                for (const QVariant& chave : marcadas) {
                    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(kSPDfunObsDetalhamento));
                    sp.setParam(QStringLiteral("@idObsDetalhamento"), chave);
                    sp.ExecProc();
                    // Turning -1 into an exception sends it down the same path as a database
                    // error. With three ticked and the second refused, the third is not tried and
                    // the commit is not reached.
                    if (sp.Retorno() == -1)
                        throw exq::db::DbError(QStringLiteral("Uma das observações não foi encontrada."));
                }
                tx.commit();
            } catch (const exq::db::DbError& erro) {
                Local->MSG_OK(QStringLiteral("Tentativa de Excluir falhou! Nenhuma observação foi excluída.\n\n") +
                                  erro.text(),
                              true);
            }
        }
    }
    MontaObsDetalhamento();
}

} // namespace exq::service_orders
