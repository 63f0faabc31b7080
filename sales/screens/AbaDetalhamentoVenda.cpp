/*
 * Shows the services and the notes of one sale on a tab of the sale screen. The services belong to
 * ServicosPrestadosVendaAba; the notes are read, added and deleted here. Both lists are read again
 * whenever the tab becomes the current one. A note is written or deleted through a stored
 * procedure, and MontaObsDetalhamento then reads the list back, so the user sees what was stored
 * and not what was typed. Each row keeps its note's key as user data in column 0, and deletion
 * works from that key.
 */
#include "sales/screens/AbaDetalhamentoVenda.h"

#include "core/DialogService.h"
#include "core/Local.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "sales/Public.h"
#include "sales/screens/ControlesVenda.h"
#include "sales/screens/ServicosPrestadosVendaAba.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace exq::sales::controles;

AbaDetalhamentoVenda::AbaDetalhamentoVenda(QTabWidget* paginas, HostVenda& host)
    : AbaVenda(paginas, nullptr, QStringLiteral("tbsDetalhamento"), QStringLiteral("Detalhamento"), host)
{
    // currentChanged fires for every tab of the shared widget, so the index is turned into its
    // page and compared with this one. Comparing pages and not a fixed index keeps this right when
    // tabs are added or moved.
    connect(paginas, &QTabWidget::currentChanged, this, [this, paginas](int indice) {
        if (paginas->widget(indice) == pagina_)
            tbsDetalhamentoShow();
    });
}

void AbaDetalhamentoVenda::MontaControles()
{
    auto* layout = new QVBoxLayout(corpo_);
    Servicos = new ServicosPrestadosVendaAba(corpo_, host_);
    layout->addWidget(Servicos->grpServicos);

    auto* notas = new QGroupBox(QStringLiteral("Observações"), corpo_);
    auto* n = new QVBoxLayout(notas);
    lsvObs = ListaDeLinhas(notas, "lsvObs",
                           {QStringLiteral("Data"), QStringLiteral("Observação"), QStringLiteral("Usuário")});
    lsvObs->setColumnWidth(1, 420);
    n->addWidget(lsvObs);
    auto* bn = new QHBoxLayout;
    btnObservacaoIncluir = Botao(notas, "btnObservacaoIncluir", QStringLiteral("Incluir Observação"));
    btnObsservacaoExcluir = Botao(notas, "btnObsservacaoExcluir", QStringLiteral("Excluir Observação"));
    bn->addWidget(btnObservacaoIncluir);
    bn->addWidget(btnObsservacaoExcluir);
    bn->addStretch();
    n->addLayout(bn);
    layout->addWidget(notas);

    connect(btnObservacaoIncluir, &QPushButton::clicked, this, [this] { btnObservacaoIncluirClick(); });
    connect(btnObsservacaoExcluir, &QPushButton::clicked, this, [this] { btnObsservacaoExcluirClick(); });
}

void AbaDetalhamentoVenda::tbsDetalhamentoShow()
{
    // The controls are built first, because Servicos and lsvObs are null until MontaControles has
    // run.
    Monta();
    Servicos->MontaServicos();
    MontaObsDetalhamento();
}

void AbaDetalhamentoVenda::MontaObsDetalhamento()
{
    Monta();
    lsvObs->clear();
    // The inner join drops a note whose author has no row in segUsuario. The order is that of the
    // keys, not of the dates shown.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT O.idObsDetalhamentoVenda, O.dsObsDetalhamentoVenda, O.dtCadastroObs, "
                                    "U.nmLogin FROM funObsDetalhamentoVenda O "
                                    "JOIN segUsuario U ON U.idPessoa = O.idUsuarioCadastro "
                                    "WHERE O.idVenda = :v ORDER BY O.idObsDetalhamentoVenda"),
                     {{QStringLiteral(":v"), host_.ChaveDaVenda()}});
    while (q.next()) {
        auto* item = new QTreeWidgetItem(lsvObs);
        // Qt draws the tick box only once a check state is set, so the state is given even though
        // it starts unticked. The ticks do not survive a reload.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        item->setText(0, q.date(QStringLiteral("dtCadastroObs")).toString(QStringLiteral("dd/MM/yyyy")));
        item->setText(1, q.text(QStringLiteral("dsObsDetalhamentoVenda")).trimmed());
        item->setText(2, q.text(QStringLiteral("nmLogin")).trimmed());
        item->setData(0, Qt::UserRole, q.value(QStringLiteral("idObsDetalhamentoVenda")));
    }
}

void AbaDetalhamentoVenda::btnObservacaoIncluirClick()
{
    if (host_.ChaveDaVenda() <= 0)
        return;
    const std::optional<QString> texto = exq::DialogService::current().input(
        QStringLiteral("Incluir observação"), QStringLiteral("Digite a sua observação:"), QString(), QString());
    if (!texto)
        return;
    // A text of 250 characters passes and one of 251 is refused whole, not cut, so the user has to
    // type it again.
    if (texto->size() > 250) {
        Local->MSG_OK(QStringLiteral("A observação deve ter no máximo 250 caracteres."), true);
        return;
    }
    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(exq::sales::kSPIfunObsDetalhamentoVenda));
    sp.setParam(QStringLiteral("@idObsDetalhamentoVenda"), 0)
        .setParam(QStringLiteral("@dsObsDetalhamentoVenda"), *texto)
        .setParam(QStringLiteral("@dtCadastroObs"), Local->DataServidor())
        .setParam(QStringLiteral("@idUsuarioCadastro"), Local->idUsuario)
        .setParam(QStringLiteral("@idVenda"), host_.ChaveDaVenda());
    sp.ExecProc();
    // A return of -1 is the procedure's failure; the list is read again after the message too.
    if (sp.Retorno() == -1)
        Local->MSG_OK(QStringLiteral("Tentativa de Inserir falhou!"), true);
    MontaObsDetalhamento();
}

void AbaDetalhamentoVenda::btnObsservacaoExcluirClick()
{
    Monta();
    // The keys are copied out of the rows before the question, so the deletion below no longer
    // depends on the list.
    QList<QVariant> marcadas;
    for (int i = 0; i < lsvObs->topLevelItemCount(); ++i)
        if (lsvObs->topLevelItem(i)->checkState(0) == Qt::Checked)
            marcadas << lsvObs->topLevelItem(i)->data(0, Qt::UserRole);
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja realmente excluir as observações selecionadas?")) != mrYes)
        return;
    {
        // The ticked notes go together or not at all.
        exq::db::Transaction tx(DM->ADOConnection1);
        for (const QVariant& id : marcadas) {
            exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(exq::sales::kSPDfunObsDetalhamentoVenda));
            sp.setParam(QStringLiteral("@idObsDetalhamentoVenda"), id);
            sp.ExecProc();
        }
        // An exception in the loop leaves the block before this line, so the deletions already
        // made are not committed.
        tx.commit();
    }
    MontaObsDetalhamento();
}
