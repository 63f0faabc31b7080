/*
 * Evaluates the variables of a waiver's reason through the shared decision object and shows each
 * with its state. The decision's Variaveis list is the source and the tree is a copy in the same
 * order, so a row's position is also its index there. Approving a manual variable changes both
 * sides in place. A special authorisation goes through a dialog, whose answer is put in the
 * screen's state before everything is evaluated again.
 */
#include "supervision/screens/dispensa/AbaVariaveisDispensa.h"

#include "contracts/Public.h"
#include "core/Local.h"
#include "core/frames/CadastroComum.h"
#include "core/uDM.h"
#include "supervision/DecisaoDaDispensa.h"
#include "supervision/Dispensas.h"
#include "supervision/screens/dispensa/AbaDadosDispensa.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace dispensa = exq::supervision::dispensa;

namespace {

// The state's icon, read once for every screen (each page's legend shows all four).
QIcon icone(dispensa::EstadoVariavel estado)
{
    QStyle* estilo = QApplication::style();
    switch (estado) {
    case dispensa::EstadoVariavel::Aprovada:
        return exq::frames::IconeDoEstilo(estilo, QStyle::SP_DialogApplyButton);
    case dispensa::EstadoVariavel::Reprovada:
        return exq::frames::IconeDoEstilo(estilo, QStyle::SP_DialogCancelButton);
    case dispensa::EstadoVariavel::AprovacaoManual:
        return exq::frames::IconeDoEstilo(estilo, QStyle::SP_MessageBoxQuestion);
    case dispensa::EstadoVariavel::AutorizacaoEspecial:
        return exq::frames::IconeDoEstilo(estilo, QStyle::SP_MessageBoxWarning);
    }
    // Reached just for a value outside the four states, which gets an empty icon.
    return {};
}

} // namespace

AbaVariaveisDispensa::AbaVariaveisDispensa(QTabWidget* paginas, HostDispensa& host)
    : AbaDispensa(paginas, nullptr, QStringLiteral("tsVariaveis"), QStringLiteral("Variáveis"), host)
{
    AdiaControles();
}

void AbaVariaveisDispensa::MontaControles()
{
    auto* layout = new QVBoxLayout(corpo_);
    auto* titulo = new QHBoxLayout;
    titulo->addWidget(new QLabel(QStringLiteral("Variáveis do Motivo da Dispensa"), corpo_));
    lblMotivo = new QLabel(corpo_);
    lblMotivo->setObjectName(QStringLiteral("lblMotivo"));
    titulo->addWidget(lblMotivo, 1);
    layout->addLayout(titulo);
    lvVariaveis = new QTreeWidget(corpo_);
    lvVariaveis->setObjectName(QStringLiteral("lvVariaveis"));
    lvVariaveis->setRootIsDecorated(false);
    lvVariaveis->setHeaderLabels({QStringLiteral("Variável"), QStringLiteral("Valor encontrado"),
                                  QStringLiteral("Operador"), QStringLiteral("Valor esperado")});
    layout->addWidget(lvVariaveis, 1);
    auto* legenda = new QHBoxLayout;
    // Uses the same icone function as the rows, so legend and list cannot show different icons for
    // a state. The texts are UTF-8 bytes with accents, hence fromUtf8 below.
    for (const auto& [estado, texto] :
         {std::pair{dispensa::EstadoVariavel::Aprovada, "Aprovada"},
          std::pair{dispensa::EstadoVariavel::Reprovada, "Reprovada"},
          std::pair{dispensa::EstadoVariavel::AprovacaoManual, "Aprovação Manual"},
          std::pair{dispensa::EstadoVariavel::AutorizacaoEspecial, "Autorização Especial"}}) {
        auto* imagem = new QLabel(corpo_);
        imagem->setPixmap(icone(estado).pixmap(16, 16));
        legenda->addWidget(imagem);
        legenda->addWidget(new QLabel(QString::fromUtf8(texto), corpo_));
    }
    legenda->addStretch(1);
    btnAprovarVariavel = new QPushButton(QStringLiteral("Aprovar Variável"), corpo_);
    btnAprovarVariavel->setObjectName(QStringLiteral("btnAprovarVariavel"));
    btnAutorizarDispensa = new QPushButton(QStringLiteral("Autorização Especial"), corpo_);
    btnAutorizarDispensa->setObjectName(QStringLiteral("btnAutorizarDispensa"));
    legenda->addWidget(btnAprovarVariavel);
    legenda->addWidget(btnAutorizarDispensa);
    layout->addLayout(legenda);
    connect(btnAprovarVariavel, &QPushButton::clicked, this, [this] { btnAprovarVariavelClick(); });
    connect(btnAutorizarDispensa, &QPushButton::clicked, this, [this] { btnAutorizarDispensaClick(); });
}

// Evaluates again at each show, since the contract, the reason or the authorisation may have
// changed on another page.
void AbaVariaveisDispensa::Mostra()
{
    Monta();
    Avalia();
}

// The decision answers with an error text, empty on success. The inputs come from the screen's
// state, not from the stored waiver, so a contract or reason just chosen counts before it is
// saved.
bool AbaVariaveisDispensa::Avalia()
{
    const EstadoDispensa& E = host_.Estado();
    const QString erro =
        host_.Decisao().AvaliaVariaveis({.idDispensa = host_.ChaveDaDispensa(),
                                         .idContrato = E.idContrato,
                                         .idMotivo = E.idMotivo,
                                         .idUsuario = Local->idUsuario,
                                         .AutorizadoEspecialmente = E.AutorizadoEspecialmente,
                                         .idUsuarioAutorizacaoEspecial = E.idUsuarioAutorizacaoEspecial});
    // Listed before the error is told, so that the rows already match what the decision holds when
    // the message appears.
    Lista();
    if (!erro.isEmpty())
        Local->MSG_OK(erro, true);
    return erro.isEmpty();
}

// Rebuilds the rows without evaluating. Keep one row for each variable, in the list's order and
// unsorted: btnAprovarVariavelClick uses the row number as the index into Variaveis.
void AbaVariaveisDispensa::Lista()
{
    Monta();
    const auto& decisao = host_.Decisao();
    lvVariaveis->clear();
    for (const dispensa::ItemVariavel& v : decisao.Variaveis) {
        auto* item = new QTreeWidgetItem(lvVariaveis, {v.nmVariavel, v.encontrado, v.operador, v.esperado});
        item->setData(0, exq::KeyRole, v.idVariavelMotivo);
        item->setData(0, kEstadoRole, static_cast<int>(v.estado));
        item->setIcon(0, icone(v.estado));
    }
    lblMotivo->setText(decisao.Regras.nmMotivo);
}

void AbaVariaveisDispensa::btnAprovarVariavelClick()
{
    Monta();
    if (!Local->TemDireito(AbaDadosDispensa::kDireitoEfetuarDispensa)) {
        Local->MSG_OK(QStringLiteral("Usuário sem permissão para aprovar variável da dispensa."), true);
        return;
    }
    auto& decisao = host_.Decisao();
    // No current row gives -1. The upper bound guards against a decision that now holds fewer
    // variables than the tree shows.
    const int linha = lvVariaveis->currentItem() ? lvVariaveis->indexOfTopLevelItem(lvVariaveis->currentItem()) : -1;
    if (linha < 0 || linha >= decisao.Variaveis.size() ||
        decisao.Variaveis[linha].estado != dispensa::EstadoVariavel::AprovacaoManual) {
        Local->MSG_OK(QStringLiteral("Selecione uma Variável com Aprovação Manual!"), true);
        lvVariaveis->setFocus();
        return;
    }
    // Decision, role and icon change together. Nothing is written to the database here: the
    // approval lives in the decision object, where VariavelManualPendente is asked before the
    // waiver is carried out.
    decisao.Variaveis[linha].estado = dispensa::EstadoVariavel::Aprovada;
    QTreeWidgetItem* item = lvVariaveis->topLevelItem(linha);
    item->setData(0, kEstadoRole, static_cast<int>(dispensa::EstadoVariavel::Aprovada));
    item->setIcon(0, icone(dispensa::EstadoVariavel::Aprovada));
}

void AbaVariaveisDispensa::btnAutorizarDispensaClick()
{
    Monta();
    EstadoDispensa& E = host_.Estado();
    // Null when no role is to authorise. The dialog opens all the same, with its buttons and note
    // disabled, so that an earlier authorisation can be read.
    const dispensa::PapelDeAutorizacao* papel = host_.Decisao().PapelDaAutorizacao();
    TfrmAutorizacaoEspecialDispensa dialogo;
    dialogo.idDispensa = host_.ChaveDaDispensa();
    dialogo.Autorizado = E.AutorizadoEspecialmente;
    const bool podeAgir = papel && Local->TemDireito(papel->direito);
    if (papel)
        dialogo.setWindowTitle(QString::fromUtf8(papel->titulo));
    // The right goes along just when the user holds it; 0 otherwise.
    dialogo.DireitoDoPapel = podeAgir ? papel->direito : 0;
    dialogo.btnAutorizar->setEnabled(podeAgir);
    dialogo.btnNegar->setEnabled(podeAgir);
    dialogo.mmoObservacaoAutorizacaoEspecial->setEnabled(podeAgir);
    // A user key other than 0 means someone has already answered: the dialog then shows that
    // person's name and note.
    if (E.idUsuarioAutorizacaoEspecial != 0) {
        dialogo.LblNmUsuario->setText(
            DM->ADOConnection1
                .scalar(QStringLiteral("SELECT nmUsuario FROM vwUsuario WHERE idUsuario = :id"),
                        {{":id", E.idUsuarioAutorizacaoEspecial}})
                .toString()
                .trimmed());
        dialogo.mmoObservacaoAutorizacaoEspecial->setPlainText(E.txtDsAutorizadoEspecialmente);
    }
    dialogo.exec();
    // Copied back however the dialog was closed. It was seeded with the same value above, so a
    // dialog that changes nothing leaves the state as it was.
    E.AutorizadoEspecialmente = dialogo.Autorizado;
    // The authorisation is one of the evaluation's inputs, so the states on screen are stale until
    // this runs.
    Avalia();
}
