/*
 * Lists the branches linked to a service and lets a user who holds the right add or remove them.
 * Rows are keyed by branch and not by link, so a removal has to send service and branch together.
 * Both handlers check the right first, collect branch keys from a picker or from the ticks, write
 * them through GravaTodos and end in Mostra, which rereads the list. The right itself is
 * registered during static initialization, before any page is built.
 */
#include "contracts/screens/servico/AbaServicoFiliais.h"

#include "contracts/screens/servico/ListaDeVinculos.h"
#include "core/Local.h"
#include "core/services/EscolherItens.h"
#include "core/services/RightsServices.h"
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

namespace {

// The constant exists only so that its initializer runs the registration once at program start.
// That happens before main, so this code cannot count on a QApplication or a database connection.
const bool direitosAbaServicoFiliais = [] {
    exq::direitos::RegistraOperacao(AbaServicoFiliais::kDireitoFiliais,
                                    QStringLiteral("Cadastro de Serviços - Filiais do Serviço"));
    return true;
}();

} // namespace

AbaServicoFiliais::AbaServicoFiliais(QTabWidget* paginas, HostServico& host)
    : AbaServico(paginas, QStringLiteral("tbsFiliais"), QStringLiteral("Filiais"), host)
{
    auto* layout = new QVBoxLayout(pagina_);
    layout->addWidget(new QLabel(QStringLiteral("Filiais do Serviço:"), pagina_));
    lsvFiliais =
        v::CriaLista(pagina_, "lsvFiliais", {QStringLiteral("Filial"), QStringLiteral("Filial Administrativa")}, true);
    layout->addWidget(lsvFiliais, 1);
    auto* botoes = new QHBoxLayout;
    chkMarcarTodasFiliais = new QCheckBox(QStringLiteral("Marcar / Desmarcar todos"), pagina_);
    chkMarcarTodasFiliais->setObjectName(QStringLiteral("chkMarcarTodasFiliais"));
    btnAdicionarFilial = new QPushButton(QStringLiteral("Adicionar"), pagina_);
    btnAdicionarFilial->setObjectName(QStringLiteral("btnAdicionarFilial"));
    btnRemoverFilial = new QPushButton(QStringLiteral("Remover"), pagina_);
    btnRemoverFilial->setObjectName(QStringLiteral("btnRemoverFilial"));
    // The handlers ask TemDireito about the button, not about the constant, so these tags are what
    // ties each click to the right.
    exq::direitos::SetTag(btnAdicionarFilial, kDireitoFiliais);
    exq::direitos::SetTag(btnRemoverFilial, kDireitoFiliais);
    botoes->addWidget(chkMarcarTodasFiliais);
    botoes->addStretch(1);
    botoes->addWidget(btnAdicionarFilial);
    botoes->addWidget(btnRemoverFilial);
    layout->addLayout(botoes);
    // The signal clicked fires on user action only; a setChecked from code would not change the
    // ticks in the list.
    connect(chkMarcarTodasFiliais, &QCheckBox::clicked, this,
            [this](bool marcado) { v::MarcaTodos(lsvFiliais, marcado); });
    connect(btnAdicionarFilial, &QPushButton::clicked, this, [this] { btnAdicionarFilialClick(); });
    connect(btnRemoverFilial, &QPushButton::clicked, this, [this] { btnRemoverFilialClick(); });
}

void AbaServicoFiliais::Mostra()
{
    // The LEFT JOIN keeps branches that have no administrative branch; an inner join would hide
    // them, and they could no longer be ticked for removal. The state of the mark-all box is
    // passed along, so that refilled rows agree with it.
    v::Preenche(
        lsvFiliais,
        QStringLiteral("SELECT F.idFilial, F.nmFilial, FA.nmFilialAdministrativa FROM cntServicoFilial SF "
                       "INNER JOIN tbgFilial F ON F.idFilial = SF.idFilial "
                       "LEFT JOIN tbgFilialAdministrativa FA "
                       "ON FA.idFilialAdministrativa = F.idFilialAdministrativa "
                       "WHERE SF.idServico = :servico ORDER BY F.nmFilial, F.idFilial"),
        {{QStringLiteral(":servico"), host_.ChaveDoServico()}}, QStringLiteral("idFilial"),
        [](const exq::db::Query& q) {
            return QStringList{q.text(QStringLiteral("nmFilial")).trimmed(),
                               q.text(QStringLiteral("nmFilialAdministrativa")).trimmed()};
        },
        chkMarcarTodasFiliais->isChecked());
}

void AbaServicoFiliais::btnAdicionarFilialClick()
{
    // The check sits in the handler, so it also holds when this public method is called from code
    // instead of by a click.
    if (!exq::direitos::TemDireito(*Local, btnAdicionarFilial))
        return;
    // Read once before the picker opens, so the filter of the query and the inserts refer to the
    // same service.
    const int servico = host_.ChaveDoServico();
    QList<exq::lists::ItemEscolhido> escolhidas;
    // The branches not linked yet.
    if (!exq::lists::EscolherItensDoListView(
            QStringLiteral("Filiais do Serviço"), QStringLiteral("Selecione as filiais para incluir"),
            {QStringLiteral("Filial"), QStringLiteral("Filial Administrativa")}, {250, 250},
            QStringLiteral(
                "SELECT F.idFilial, F.nmFilial, FA.nmFilialAdministrativa FROM tbgFilial F "
                "LEFT JOIN tbgFilialAdministrativa FA ON FA.idFilialAdministrativa = F.idFilialAdministrativa "
                "WHERE F.idFilial NOT IN (SELECT idFilial FROM cntServicoFilial WHERE idServico = :servico) "
                "ORDER BY F.nmFilial, FA.nmFilialAdministrativa, F.idFilial"),
            escolhidas, true, {{QStringLiteral(":servico"), servico}}))
        return;
    QList<int> filiais;
    for (const exq::lists::ItemEscolhido& e : escolhidas)
        filiais << e.chave;
    v::GravaTodos(QStringLiteral("SPIcntServicoFilial"), filiais, [servico](exq::db::StoredProc& sp, int filial) {
        // A new link has no key of its own yet, so this parameter goes in as null.
        sp.setParam(QStringLiteral("@idServicoFilial"), QVariant());
        sp.setParam(QStringLiteral("@idServico"), servico);
        sp.setParam(QStringLiteral("@idFilial"), filial);
    });
    Mostra();
}

void AbaServicoFiliais::btnRemoverFilialClick()
{
    if (!exq::direitos::TemDireito(*Local, btnRemoverFilial))
        return;
    // These are idFilial values, since Mostra fills the list with that column as the key.
    const QList<int> marcadas = v::Marcados(lsvFiliais);
    if (marcadas.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Marque na lista as filiais a serem removidas."), true);
        return;
    }
    // Any answer other than yes leaves the links and the ticks untouched.
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja realmente remover as filiais selecionadas?")) != mrYes)
        return;
    const int servico = host_.ChaveDoServico();
    // The pair identifies the link: with service 7 open and branch 12 ticked, the call sends 7 and
    // 12.
    v::GravaTodos(QStringLiteral("SPDcntServicoFilial"), marcadas, [servico](exq::db::StoredProc& sp, int filial) {
        sp.setParam(QStringLiteral("@idServico"), servico);
        sp.setParam(QStringLiteral("@idFilial"), filial);
    });
    Mostra();
}
