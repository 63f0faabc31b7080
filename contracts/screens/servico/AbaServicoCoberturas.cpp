/*
 * Links insurance coverages to the plan service on screen and removes them, saving each change at
 * once. Mostra() refills the combo with the whole catalog and the list with the linked coverages;
 * the two buttons call the cntServicoCobertura procedures and then read the list again, so that it
 * shows what the database holds. The service's key is asked of the host whenever it is needed and
 * never kept, so the page must be shown again after the screen moves to another service.
 */
#include "contracts/screens/servico/AbaServicoCoberturas.h"

#include "contracts/screens/servico/ListaDeVinculos.h"
#include "core/Local.h"
#include "core/services/ListServices.h"
#include "core/uDM.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace v = exq::contracts::vinculos;

AbaServicoCoberturas::AbaServicoCoberturas(QTabWidget* paginas, HostServico& host)
    : AbaServico(paginas, QStringLiteral("tbsCoberturas"), QStringLiteral("Coberturas"), host)
{
    auto* grade = new QGridLayout(pagina_);
    grade->addWidget(new QLabel(QStringLiteral("Coberturas do Serviço"), pagina_), 0, 0, 1, 4);
    cmbCobertura = new QComboBox(pagina_);
    cmbCobertura->setObjectName(QStringLiteral("cmbCobertura"));
    btnAdicionarCobertura = new QPushButton(QStringLiteral("Adicionar"), pagina_);
    btnAdicionarCobertura->setObjectName(QStringLiteral("btnAdicionarCobertura"));
    btnRemoverCobertura = new QPushButton(QStringLiteral("Remover"), pagina_);
    btnRemoverCobertura->setObjectName(QStringLiteral("btnRemoverCobertura"));
    grade->addWidget(new QLabel(QStringLiteral("Cobertura:"), pagina_), 1, 0);
    grade->addWidget(cmbCobertura, 1, 1);
    grade->addWidget(btnAdicionarCobertura, 1, 2);
    grade->addWidget(btnRemoverCobertura, 1, 3);
    lsvCoberturas =
        v::CriaLista(pagina_, "lsvCoberturas",
                     {QStringLiteral("Cobertura"), QStringLiteral("Valor do Capital"), QStringLiteral("Qt. Parcelas"),
                      QStringLiteral("Qt. Beneficiário"), QStringLiteral("Tipo")},
                     true);
    grade->addWidget(lsvCoberturas, 2, 0, 1, 4);
    grade->setRowStretch(2, 1);
    connect(btnAdicionarCobertura, &QPushButton::clicked, this, [this] { btnAdicionarCoberturaClick(); });
    connect(btnRemoverCobertura, &QPushButton::clicked, this, [this] { btnRemoverCoberturaClick(); });
}

void AbaServicoCoberturas::Mostra()
{
    // Refilling on each showing picks up coverages added since the last time.
    exq::lists::MontaCbb(QStringLiteral("-- ESCOLHA UMA COBERTURA"), QStringLiteral("idCobertura"),
                         QStringLiteral("nmCobertura"), cmbCobertura,
                         QStringLiteral("SELECT idCobertura, nmCobertura FROM cntCobertura ORDER BY nmCobertura, "
                                        "idCobertura"));
    PreencheLista();
}

void AbaServicoCoberturas::PreencheLista()
{
    // The LEFT JOIN keeps a coverage without a type in the list, with that column blank. The key
    // named after the parameters is the link's, which the removal needs.
    v::Preenche(lsvCoberturas,
                QStringLiteral("SELECT SC.idServicoCobertura, C.nmCobertura, C.vlCapital, C.qtdParcelas, "
                               "C.qtdBeneficiario, T.nmTipoCobertura FROM cntServicoCobertura SC "
                               "INNER JOIN cntCobertura C ON C.idCobertura = SC.idCobertura "
                               "LEFT JOIN cntTipoCobertura T ON T.idTipoCobertura = C.idTipoCobertura "
                               "WHERE SC.idServico = :servico ORDER BY C.nmCobertura, SC.idServicoCobertura"),
                {{QStringLiteral(":servico"), host_.ChaveDoServico()}}, QStringLiteral("idServicoCobertura"),
                [](const exq::db::Query& q) {
                    // These five texts must follow the order of the headers given to CriaLista in
                    // the constructor.
                    return QStringList{q.text(QStringLiteral("nmCobertura")).trimmed(),
                                       exq::formatCurrency(q.money(QStringLiteral("vlCapital"))),
                                       q.text(QStringLiteral("qtdParcelas")), q.text(QStringLiteral("qtdBeneficiario")),
                                       q.text(QStringLiteral("nmTipoCobertura")).trimmed()};
                });
}

void AbaServicoCoberturas::btnAdicionarCoberturaClick()
{
    // Index 0 is the prompt line and -1 means that nothing is selected; neither has a coverage to
    // insert.
    if (cmbCobertura->currentIndex() <= 0) {
        Local->MSG_OK(QStringLiteral("Escolha uma Cobertura!"), false);
        cmbCobertura->setFocus();
        return;
    }
    try {
        exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPIcntServicoCobertura"));
        // The key goes in null because the INSERT creates it.
        sp.setParam(QStringLiteral("@idServicoCobertura"), QVariant());
        sp.setParam(QStringLiteral("@idServico"), host_.ChaveDoServico());
        sp.setParam(QStringLiteral("@idCobertura"), exq::lists::CbbChave(cmbCobertura));
        sp.ExecProc();
        // A coverage already linked ends here with -1. Leaving now keeps the choice in the combo
        // and the list as it was.
        if (sp.Retorno() != 1) {
            Local->MSG_OK(QStringLiteral("Erro ao incluir a Cobertura!"), true);
            return;
        }
    } catch (const std::exception&) {
        Local->MSG_OK(QStringLiteral("Erro geral ao inserir a Cobertura"), true);
        return;
    }
    Local->MSG_OK(QStringLiteral("Cobertura incluída com sucesso!"), false);
    PreencheLista();
    // Back to the prompt, so a second click asks for a choice instead of sending the same pair
    // again.
    cmbCobertura->setCurrentIndex(0);
}

void AbaServicoCoberturas::btnRemoverCoberturaClick()
{
    // The marked rows give link keys, so only the link goes and the coverage stays in the catalog
    // for other services.
    v::GravaTodos(
        QStringLiteral("SPDcntServicoCobertura"), v::Marcados(lsvCoberturas),
        [](exq::db::StoredProc& sp, int chave) { sp.setParam(QStringLiteral("@idServicoCobertura"), chave); });
    // The list is read again without looking at the outcome, so rows that were not deleted show up
    // again.
    PreencheLista();
}
