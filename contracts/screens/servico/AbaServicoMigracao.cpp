/*
 * Maintains the prices for moving from the current service to another one. Mostra loads the
 * possible targets into a combo and the stored prices into a list. Adding checks the two inputs,
 * calls one insert procedure, reports the outcome and clears the inputs; removing deletes the
 * ticked prices. After a change only the list is reread, because the combo's query does not depend
 * on the stored prices.
 */
#include "contracts/screens/servico/AbaServicoMigracao.h"

#include "contracts/screens/servico/ListaDeVinculos.h"
#include "core/Local.h"
#include "core/services/ListServices.h"
#include "core/uDM.h"
#include "core/widgets/MoneyEdit.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace v = exq::contracts::vinculos;

AbaServicoMigracao::AbaServicoMigracao(QTabWidget* paginas, HostServico& host)
    : AbaServico(paginas, QStringLiteral("tbsValoresMigracao"), QStringLiteral("Valores de Migração de Planos"), host)
{
    auto* grade = new QGridLayout(pagina_);
    grade->addWidget(new QLabel(QStringLiteral("Serviços Para Migração de Planos"), pagina_), 0, 0, 1, 4);
    cmbServicoMigracao = new QComboBox(pagina_);
    cmbServicoMigracao->setObjectName(QStringLiteral("cmbServicoMigracao"));
    edtVlMigracao = new exq::MoneyEdit(pagina_);
    edtVlMigracao->setObjectName(QStringLiteral("edtVlMigracao"));
    grade->addWidget(new QLabel(QStringLiteral("Serviço:"), pagina_), 1, 0);
    grade->addWidget(cmbServicoMigracao, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Valor Migração"), pagina_), 1, 2);
    grade->addWidget(edtVlMigracao, 1, 3);
    btnAdicionarMigracao = new QPushButton(QStringLiteral("Adicionar"), pagina_);
    btnAdicionarMigracao->setObjectName(QStringLiteral("btnAdicionarMigracao"));
    btnRemoverMigracao = new QPushButton(QStringLiteral("Remover"), pagina_);
    btnRemoverMigracao->setObjectName(QStringLiteral("btnRemoverMigracao"));
    grade->addWidget(btnAdicionarMigracao, 1, 4);
    grade->addWidget(btnRemoverMigracao, 1, 5);
    lsvMigracao = v::CriaLista(pagina_, "lsvMigracao", {QStringLiteral("Serviço"), QStringLiteral("Valor")}, true);
    grade->addWidget(lsvMigracao, 2, 0, 1, 6);
    grade->setRowStretch(2, 1);
    connect(btnAdicionarMigracao, &QPushButton::clicked, this, [this] { btnAdicionarMigracaoClick(); });
    connect(btnRemoverMigracao, &QPushButton::clicked, this, [this] { btnRemoverMigracaoClick(); });
}

void AbaServicoMigracao::Mostra()
{
    // The prompt takes index 0, so the first real service is at index 1. The current service is
    // left out, as a plan cannot be its own target. Targets that already have a price stay in the
    // combo.
    exq::lists::MontaCbb(QStringLiteral("-- ESCOLHA UM SERVIÇO"), QStringLiteral("idServico"),
                         QStringLiteral("dsServico"), cmbServicoMigracao,
                         QStringLiteral("SELECT idServico, dsServico FROM cntServico WHERE flUnico = 1 AND "
                                        "flAdministrativo = 1 AND flAtivo = 1 AND idServico <> :servico "
                                        "ORDER BY dsServico, idServico"),
                         {{QStringLiteral(":servico"), host_.ChaveDoServico()}});
    PreencheLista();
}

void AbaServicoMigracao::PreencheLista()
{
    // The join goes through idServicoNovo, so the name shown is that of the target. Only prices
    // with this service as the old one appear, not those for migrating into it. There is no filter
    // on flAtivo, so a price for a target that was deactivated later can still be seen and
    // removed.
    v::Preenche(lsvMigracao,
                QStringLiteral("SELECT M.idServicoMigracao, S.dsServico, M.vlMigracao FROM cntServicoMigracao M "
                               "INNER JOIN cntServico S ON S.idServico = M.idServicoNovo "
                               "WHERE M.idServicoAntigo = :servico ORDER BY S.dsServico, M.idServicoMigracao"),
                {{QStringLiteral(":servico"), host_.ChaveDoServico()}}, QStringLiteral("idServicoMigracao"),
                [](const exq::db::Query& q) {
                    return QStringList{q.text(QStringLiteral("dsServico")).trimmed(),
                                       exq::formatCurrency(q.money(QStringLiteral("vlMigracao")))};
                });
}

void AbaServicoMigracao::btnAdicionarMigracaoClick()
{
    // Covers both the prompt at index 0 and -1, a combo with no current entry.
    if (cmbServicoMigracao->currentIndex() <= 0) {
        Local->MSG_OK(QStringLiteral("Escolha um Serviço!"), false);
        cmbServicoMigracao->setFocus();
        return;
    }
    // A default Money stands for zero, so 0,00 and negative values are refused and 0,01 is the
    // smallest that passes.
    if (edtVlMigracao->Valor() <= exq::Money()) {
        Local->MSG_OK(QStringLiteral("Informe o Valor para Migração!"), false);
        edtVlMigracao->setFocus();
        return;
    }
    // Failure can arrive in two ways, as a return value other than 1 or as an exception, and each
    // has its own message. Both paths return before the inputs are cleared, so the user can try
    // again without retyping.
    try {
        exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPIcntServicoMigracao"));
        sp.setParam(QStringLiteral("@idServicoAntigo"), host_.ChaveDoServico());
        sp.setParam(QStringLiteral("@idServicoNovo"), exq::lists::CbbChave(cmbServicoMigracao));
        // The Money value is wrapped as it is, without a detour through a floating-point number.
        sp.setParam(QStringLiteral("@vlMigracao"), QVariant::fromValue(edtVlMigracao->Valor()));
        sp.ExecProc();
        if (sp.Retorno() != 1) {
            Local->MSG_OK(QStringLiteral("Erro ao Incluir Serviço!"), true);
            return;
        }
    } catch (const std::exception&) {
        Local->MSG_OK(QStringLiteral("Erro Geral ao Inserir Serviço"), true);
        return;
    }
    Local->MSG_OK(QStringLiteral("Serviço Incluído com Sucesso!"), false);
    PreencheLista();
    // Going back to the prompt also means that a second click on the add button stops at the first
    // check instead of sending the same price again.
    cmbServicoMigracao->setCurrentIndex(0);
    edtVlMigracao->setValor(exq::Money());
}

void AbaServicoMigracao::btnRemoverMigracaoClick()
{
    // The ticked keys are idServicoMigracao values, each naming one price row, so neither the old
    // nor the new service has to be sent.
    v::GravaTodos(QStringLiteral("SPDcntServicoMigracao"), v::Marcados(lsvMigracao),
                  [](exq::db::StoredProc& sp, int chave) { sp.setParam(QStringLiteral("@idServicoMigracao"), chave); });
    PreencheLista();
}
