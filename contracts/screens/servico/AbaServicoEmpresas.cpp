/*
 * Links companies to the current service and keeps a combo of candidates in step with a list of
 * links. The combo offers enabled companies without a link, and the list shows enabled companies
 * that have one, so adding or removing moves a company from one side to the other. Both click
 * handlers write through stored procedures and then call Preenche, which rereads both sides. The
 * service key is asked of the host each time it is needed and is not kept here.
 */
#include "contracts/screens/servico/AbaServicoEmpresas.h"

#include "contracts/screens/servico/ListaDeVinculos.h"
#include "core/Local.h"
#include "core/services/ListServices.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace v = exq::contracts::vinculos;

AbaServicoEmpresas::AbaServicoEmpresas(QTabWidget* paginas, HostServico& host)
    : AbaServico(paginas, QStringLiteral("tbsEmpresas"), QStringLiteral("Empresas"), host)
{
    auto* grade = new QGridLayout(pagina_);
    grade->addWidget(new QLabel(QStringLiteral("Selecione as empresas que utilizarão o serviço abaixo:"), pagina_), 0,
                     0, 1, 3);
    lblServico = new QLabel(pagina_);
    lblServico->setObjectName(QStringLiteral("lblServico"));
    grade->addWidget(lblServico, 1, 0, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Selecione uma empresa para adicionar"), pagina_), 2, 0, 1, 3);
    cmbEmpresa = new QComboBox(pagina_);
    cmbEmpresa->setObjectName(QStringLiteral("cmbEmpresa"));
    btnAdicionarEmpresa = new QPushButton(QStringLiteral("Adicionar"), pagina_);
    btnAdicionarEmpresa->setObjectName(QStringLiteral("btnAdicionarEmpresa"));
    btnRemoverEmpresa = new QPushButton(QStringLiteral("Remover"), pagina_);
    btnRemoverEmpresa->setObjectName(QStringLiteral("btnRemoverEmpresa"));
    grade->addWidget(cmbEmpresa, 3, 0);
    grade->addWidget(btnAdicionarEmpresa, 3, 1);
    grade->addWidget(btnRemoverEmpresa, 3, 2);
    grade->addWidget(new QLabel(QStringLiteral("Lista de empresas que utilizam o serviço:"), pagina_), 4, 0, 1, 3);
    lsvEmpresas = v::CriaLista(pagina_, "lsvEmpresas", {QStringLiteral("Empresa")}, false, true);
    grade->addWidget(lsvEmpresas, 5, 0, 1, 3);
    grade->setRowStretch(5, 1);
    connect(btnAdicionarEmpresa, &QPushButton::clicked, this, [this] { btnAdicionarEmpresaClick(); });
    connect(btnRemoverEmpresa, &QPushButton::clicked, this, [this] { btnRemoverEmpresaClick(); });
}

void AbaServicoEmpresas::Mostra()
{
    // When the host reports no rows, the label, combo and list all stay as they were.
    if (!host_.ListaTemLinhas())
        return;
    lblServico->setText(host_.DescricaoDoServico());
    cmbEmpresa->setFocus();
    Preenche();
}

void AbaServicoEmpresas::Preenche()
{
    // Both queries below share this parameter, so the two sides describe the same service.
    const exq::db::SqlParams servico{{QStringLiteral(":servico"), host_.ChaveDoServico()}};
    // NOT IN takes out the companies already linked, so the same company is not offered twice. A
    // linked company that has been disabled appears neither here nor in the list below.
    exq::lists::MontaCbb(QString(), QStringLiteral("idEmpresa"), QStringLiteral("nmRazaoSocial"), cmbEmpresa,
                         QStringLiteral("SELECT idEmpresa, nmRazaoSocial FROM tbgEmpresa WHERE flDesativado = 0 "
                                        "AND idEmpresa NOT IN (SELECT idEmpresa FROM cntServicoEmpresa "
                                        "WHERE idServico = :servico) ORDER BY nmRazaoSocial"),
                         servico);
    v::Preenche(lsvEmpresas,
                QStringLiteral("SELECT SE.idServicoEmpresa, E.nmRazaoSocial FROM cntServicoEmpresa SE "
                               "INNER JOIN tbgEmpresa E ON E.idEmpresa = SE.idEmpresa "
                               "WHERE SE.idServico = :servico AND E.flDesativado = 0 ORDER BY E.nmRazaoSocial"),
                servico, QStringLiteral("idServicoEmpresa"),
                [](const exq::db::Query& q) { return QStringList{q.text(QStringLiteral("nmRazaoSocial")).trimmed()}; });
}

void AbaServicoEmpresas::btnAdicionarEmpresaClick()
{
    // The position is taken before Preenche rebuilds the combo. For example, if index 4 of five
    // entries is added and the refill leaves four, qMin(4, 3) selects index 3. If the combo ends
    // up empty, the result is -1, which means no selection.
    const int posicao = cmbEmpresa->currentIndex();
    // Index 0 is accepted as a company here; only -1, no current entry, stops the insert.
    if (posicao < 0)
        return;
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPIcntServicoEmpresa"));
    sp.setParam(QStringLiteral("@idServico"), host_.ChaveDoServico());
    sp.setParam(QStringLiteral("@idEmpresa"), exq::lists::CbbChave(cmbEmpresa));
    v::ExigeSucesso(sp);
    Preenche();
    // The entry at the same place, or the one before it when the list got shorter.
    cmbEmpresa->setCurrentIndex(qMin(posicao, cmbEmpresa->count() - 1));
}

void AbaServicoEmpresas::btnRemoverEmpresaClick()
{
    // These are idServicoEmpresa values, the keys of the link rows, because Preenche names that
    // column as the key.
    const QList<int> escolhidas = v::Selecionados(lsvEmpresas);
    if (escolhidas.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Selecione uma empresa para remover."), true);
        return;
    }
    // The link key alone identifies what to delete, so neither the service nor the company is
    // passed.
    v::GravaTodos(QStringLiteral("SPDcntServicoEmpresa"), escolhidas,
                  [](exq::db::StoredProc& sp, int chave) { sp.setParam(QStringLiteral("@idServicoEmpresa"), chave); });
    Preenche();
}
