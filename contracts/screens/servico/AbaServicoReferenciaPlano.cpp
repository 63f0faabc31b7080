/*
 * Edits the set of plans a service refers to, as a whole and not link by link. The list has two
 * views: only the linked plans, all ticked, or every eligible plan with the linked ones ticked.
 * Ticks exist only in the list widget until the save handler replaces the stored set with them in
 * one transaction. Mostra always refills from the database, so switching views starts again from
 * what is stored.
 */
#include "contracts/screens/servico/AbaServicoReferenciaPlano.h"

#include "contracts/screens/servico/ListaDeVinculos.h"
#include "core/services/ListServices.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace v = exq::contracts::vinculos;

AbaServicoReferenciaPlano::AbaServicoReferenciaPlano(QTabWidget* paginas, HostServico& host)
    : AbaServico(paginas, QStringLiteral("tbsReferenciaServicoPlano"), QStringLiteral(" Referência - Serviço / Plano"),
                 host)
{
    auto* layout = new QVBoxLayout(pagina_);
    layout->addWidget(new QLabel(QStringLiteral("Planos Relativos a este Serviço"), pagina_));
    auto* opcoes = new QHBoxLayout;
    chkExibirTodosPlanos = new QCheckBox(QStringLiteral("Exibir todos os Planos"), pagina_);
    chkExibirTodosPlanos->setObjectName(QStringLiteral("chkExibirTodosPlanos"));
    chkMarcarTodosPlanos = new QCheckBox(QStringLiteral("Marcar / Desmarcar todas"), pagina_);
    chkMarcarTodosPlanos->setObjectName(QStringLiteral("chkMarcarTodosPlanos"));
    opcoes->addWidget(chkExibirTodosPlanos);
    opcoes->addWidget(chkMarcarTodosPlanos);
    opcoes->addStretch(1);
    layout->addLayout(opcoes);
    lsvPlanos = v::CriaLista(pagina_, "lsvPlanos", {QStringLiteral("Serviço")}, true);
    layout->addWidget(lsvPlanos, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(
        QStringLiteral("OBS: As alterações feitas nesta janela só tem efeito após clicar no botão Gravar."), pagina_));
    rodape->addStretch(1);
    btnGravarReferencia = new QPushButton(QStringLiteral("Gravar"), pagina_);
    btnGravarReferencia->setObjectName(QStringLiteral("btnGravarReferencia"));
    rodape->addWidget(btnGravarReferencia);
    layout->addLayout(rodape);
    // As clicked is not emitted by setChecked, the save handler can reset this box without
    // triggering a refill and has to call Mostra itself.
    connect(chkExibirTodosPlanos, &QCheckBox::clicked, this, [this] { Mostra(); });
    connect(chkMarcarTodosPlanos, &QCheckBox::clicked, this,
            [this](bool marcado) { v::MarcaTodos(lsvPlanos, marcado); });
    connect(btnGravarReferencia, &QPushButton::clicked, this, [this] { btnGravarReferenciaClick(); });
}

void AbaServicoReferenciaPlano::Mostra()
{
    const exq::db::SqlParams servico{{QStringLiteral(":servico"), host_.ChaveDoServico()}};
    // Both views show the same single column, so they share this conversion; the Presente count in
    // the second query is never displayed.
    const auto texto = [](const exq::db::Query& q) {
        return QStringList{q.text(QStringLiteral("dsServico")).trimmed()};
    };
    if (!chkExibirTodosPlanos->isChecked()) {
        // This query does not look at the plan's flags, so a linked plan that is no longer active
        // still shows up here.
        v::Preenche(lsvPlanos,
                    QStringLiteral("SELECT S.idServico, S.dsServico FROM cntServicoReferenciaPlano R "
                                   "INNER JOIN cntServico S ON S.idServico = R.idServicoPlano "
                                   "WHERE R.idReferenciaPlano = :servico ORDER BY S.dsServico, S.idServico"),
                    servico, QStringLiteral("idServico"), texto, true);
        return;
    }
    // The subquery counts the links between this service and each plan. A plan without a link
    // gives 0 and stays unticked, and a linked one gives 1 or more and is ticked.
    v::Preenche(lsvPlanos,
                QStringLiteral("SELECT S.idServico, S.dsServico, "
                               "(SELECT COUNT(*) FROM cntServicoReferenciaPlano R WHERE R.idReferenciaPlano = :servico "
                               "AND R.idServicoPlano = S.idServico) AS Presente FROM cntServico S "
                               "WHERE S.flAtivo = 1 AND S.flAdministrativo = 1 AND S.flUnico = 1 "
                               "ORDER BY S.dsServico, S.idServico"),
                servico, QStringLiteral("idServico"), texto, false, QStringLiteral("Presente"));
}

void AbaServicoReferenciaPlano::btnGravarReferenciaClick()
{
    const int servico = host_.ChaveDoServico();
    // The ticks are collected before the transaction starts, so no widget has to be read while it
    // is open.
    const QList<int> marcados = v::Marcados(lsvPlanos);
    // All or nothing: the references before stay when any insert fails.
    v::EmTransacao([&] {
        // The delete takes the service key alone and so clears its whole set; a plan is dropped by
        // not being inserted again. With 3, 5 and 8 stored and 3 and 9 ticked, the result is 3 and
        // 9. With nothing ticked, only the delete runs.
        exq::db::StoredProc apaga(DM->ADOConnection1, QStringLiteral("SPDcntServicoReferenciaPlano"));
        apaga.setParam(QStringLiteral("@idReferenciaPlano"), servico);
        v::ExigeSucesso(apaga);
        exq::db::StoredProc insere(DM->ADOConnection1, QStringLiteral("SPIcntServicoReferenciaPlano"));
        for (const int plano : marcados) {
            // One procedure object serves all the inserts, so the parameters of the previous plan
            // are cleared before the next ones are set.
            insere.clearParams();
            insere.setParam(QStringLiteral("@idServicoReferencia"), QVariant());
            insere.setParam(QStringLiteral("@idReferenciaPlano"), servico);
            insere.setParam(QStringLiteral("@idServicoPlano"), plano);
            v::ExigeSucesso(insere);
        }
    });
    // This must come before Mostra, which reads the box to choose the view. The user then sees
    // exactly the set that was saved.
    chkExibirTodosPlanos->setChecked(false);
    Mostra();
}
