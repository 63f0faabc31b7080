/*
 * Builds the page that links spendable services to a fee service, and adds or removes those links.
 * Mostra and both button handlers go through Preenche, which reads the links from the database
 * again, so the list follows what was saved. A handler first gets the user's choice, then runs one
 * stored procedure, and refills the list only if the procedure succeeded. The service in question
 * comes from the host at each use and is not kept here.
 */
#include "contracts/screens/servico/AbaServicoTaxaDoExequorio.h"

#include "contracts/screens/servico/ListaDeVinculos.h"
#include "core/Local.h"
#include "core/frames/LookupOpener.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace v = exq::contracts::vinculos;

AbaServicoTaxaDoExequorio::AbaServicoTaxaDoExequorio(QTabWidget* paginas, HostServico& host)
    : AbaServico(paginas, QStringLiteral("tbsServicosTaxaDoExequorio"), QStringLiteral("Serviços da Taxa do Exequorio"),
                 host)
{
    auto* layout = new QVBoxLayout(pagina_);
    lsvServicosTaxa =
        v::CriaLista(pagina_, "lsvServicosTaxa", {QStringLiteral("Serviço"), QStringLiteral("Valor")}, false);
    layout->addWidget(lsvServicosTaxa, 1);
    auto* botoes = new QHBoxLayout;
    btnAdicionarServicoTaxa = new QPushButton(QStringLiteral("Adicionar"), pagina_);
    btnAdicionarServicoTaxa->setObjectName(QStringLiteral("btnAdicionarServicoTaxa"));
    btnRemoverServicoTaxa = new QPushButton(QStringLiteral("Remover"), pagina_);
    btnRemoverServicoTaxa->setObjectName(QStringLiteral("btnRemoverServicoTaxa"));
    botoes->addWidget(btnAdicionarServicoTaxa);
    botoes->addWidget(btnRemoverServicoTaxa);
    botoes->addStretch(1);
    layout->addLayout(botoes);
    connect(btnAdicionarServicoTaxa, &QPushButton::clicked, this, [this] { btnAdicionarServicoTaxaClick(); });
    connect(btnRemoverServicoTaxa, &QPushButton::clicked, this, [this] { btnRemoverServicoTaxaClick(); });
}

// Does nothing while the registry's own list has no rows, because there is then no current service
// whose key could be bound to the query.
void AbaServicoTaxaDoExequorio::Mostra()
{
    if (host_.ListaTemLinhas())
        Preenche();
}

// Expects the host to have a current service, which Mostra checks before calling it. In the query
// TX is the fee service itself and S the service its credit may be spent on. Each item keeps the
// key of the link row, not that of S, and the removal depends on this.
void AbaServicoTaxaDoExequorio::Preenche()
{
    // The links stay when the fee flag is cleared, but only a fee service shows them.
    v::Preenche(lsvServicosTaxa,
                QStringLiteral("SELECT T.idServicoTaxaDoExequorio, S.dsServico, S.vlServico "
                               "FROM cntServicoTaxaDoExequorio T "
                               "INNER JOIN cntServico TX ON TX.idServico = T.idServicoTaxa "
                               "INNER JOIN cntServico S ON S.idServico = T.idServico "
                               "WHERE T.idServicoTaxa = :servico AND TX.flTaxaDoExequorio = 1 "
                               "ORDER BY S.dsServico, S.vlServico, T.idServicoTaxaDoExequorio"),
                {{QStringLiteral(":servico"), host_.ChaveDoServico()}}, QStringLiteral("idServicoTaxaDoExequorio"),
                [](const exq::db::Query& q) {
                    // DuasCasas takes ten-thousandths while the value is read in cents, hence the
                    // factor of 100: 12,50 is 1250 cents, passed as 125000 and shown as "12,50".
                    return QStringList{q.text(QStringLiteral("dsServico")).trimmed(),
                                       v::DuasCasas(q.money(QStringLiteral("vlServico")).cents() * 100)};
                });
}

void AbaServicoTaxaDoExequorio::btnAdicionarServicoTaxaClick()
{
    const QPoint onde = exq::frames::PosicaoDaConsulta(host_.TelaDoServico(), 25, 25);
    const std::optional<int> escolhido =
        Local->ConsultaChave(QStringLiteral("TfrmCadServico"), true, onde.x(), onde.y());
    // An empty optional means no service was chosen, so nothing is written.
    if (!escolhido)
        return;
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPIcntServicoTaxaDoExequorio"));
    // The two keys are both service keys and must not be swapped: @idServicoTaxa is the service
    // open in the registry, @idServico the one just chosen.
    sp.setParam(QStringLiteral("@idServicoTaxa"), host_.ChaveDoServico());
    sp.setParam(QStringLiteral("@idServico"), *escolhido);
    // Throws when the procedure refuses, so the refill below is skipped and the list stays as it
    // was.
    v::ExigeSucesso(sp);
    Preenche();
}

void AbaServicoTaxaDoExequorio::btnRemoverServicoTaxaClick()
{
    // The list allows a single selected row, so this holds at most one key. The check for an empty
    // result must come before first(), which needs at least one element.
    const QList<int> escolhido = v::Selecionados(lsvServicosTaxa);
    if (escolhido.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Selecione um serviço para remover."), true);
        lsvServicosTaxa->setFocus();
        return;
    }
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja remover o serviço selecionado?")) != mrYes)
        return;
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPDcntServicoTaxaDoExequorio"));
    sp.setParam(QStringLiteral("@idServicoTaxaDoExequorio"), escolhido.first());
    v::ExigeSucesso(sp);
    Preenche();
}
