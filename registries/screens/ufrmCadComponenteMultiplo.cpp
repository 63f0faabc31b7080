/*
 * Registers many components in one go: the type chosen in rdgTipo decides whether the check list
 * holds services or items, and the check boxes below it apply to every ticked row. MontaLista
 * loads the list when the window shows and again at each change of type. btnGravarClick then walks
 * the ticked rows and calls the insert procedure once for each. The outcome reaches the caller
 * twice, through ConcluidoExito and through the modal result, and the two have to agree on every
 * way out.
 */
#include "registries/screens/ufrmCadComponenteMultiplo.h"

#include "core/Local.h"
#include "core/frames/CadastroComum.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "registries/screens/ListaDetalhe.h"
#include "registries/screens/ListasDoCatalogo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCadComponenteMultiplo::TfrmCadComponenteMultiplo(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmCadComponenteMultiplo"));
    setWindowTitle(QStringLiteral("Cadastro Múltiplo de Componentes"));
    auto* layout = new QVBoxLayout(this);
    rdgTipo = new exq::RadioGroup(QStringLiteral("Tipo"),
                                  {{QStringLiteral("Serviços"), 0}, {QStringLiteral("Itens"), 1}}, this);
    rdgTipo->setObjectName(QStringLiteral("rdgTipo"));
    // Selected before Alterado is connected below, so building the window does not run MontaLista;
    // the first load belongs to FormShow.
    rdgTipo->setItemIndex(0);
    layout->addWidget(rdgTipo);
    layout->addWidget(new QLabel(QStringLiteral("Nome"), this));
    clbNome = new exq::CheckList(this);
    clbNome->setObjectName(QStringLiteral("clbNome"));
    layout->addWidget(clbNome, 1);
    auto* caixas = new QGridLayout;
    chbNaoUtilizarEmParticular =
        exq::registries::CriaCaixa(this, "chbNaoUtilizarEmParticular", QStringLiteral("Não Utilizar em OS Particular"));
    chbNaoComissionar = exq::registries::CriaCaixa(this, "chbNaoComissionar", QStringLiteral("Não Comissionar"));
    chkDesconto = exq::registries::CriaCaixa(this, "chkDesconto", QStringLiteral("Desconto Liberado"));
    chkNotifica = exq::registries::CriaCaixa(this, "chkNotifica", QStringLiteral("Notifica NAFE"));
    chkPacote = exq::registries::CriaCaixa(this, "chkPacote", QStringLiteral("Pacote"));
    chkItemOs = exq::registries::CriaCaixa(this, "chkItemOs", QStringLiteral("Deve Aparecer na OS"));
    caixas->addWidget(chbNaoUtilizarEmParticular, 0, 0);
    caixas->addWidget(chbNaoComissionar, 1, 0);
    caixas->addWidget(chkDesconto, 2, 0);
    caixas->addWidget(chkNotifica, 3, 0);
    caixas->addWidget(new QLabel(QStringLiteral("--> Indica se ao Incluir o Componente na OS deve se mostrar a "
                                                "Mensagem ao Usuário que está Cadastrando."),
                                 this),
                      3, 1);
    caixas->addWidget(chkPacote, 4, 0);
    caixas->addWidget(new QLabel(QStringLiteral("--> Indica se será um pacote de serviço Principal"), this), 4, 1);
    caixas->addWidget(chkItemOs, 5, 0);
    layout->addLayout(caixas);
    const auto botoes =
        exq::registries::AdicionaBotoesOkCancelar(this, layout, QStringLiteral("Gravar"), QStringLiteral("btnGravar"));
    btnGravar = botoes.ok;
    btnCancelar = botoes.cancelar;
    resize(620, 560);

    connect(rdgTipo, &exq::RadioGroup::Alterado, this, [this] { MontaLista(); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] {
        ConcluidoExito = false;
        setModalResult(mrCancel);
    });
}

void TfrmCadComponenteMultiplo::FormShow()
{
    MontaLista();
}

// Both sources deliver their key and text under the same two column names, so one call fills the
// list for either type and btnGravarClick can read the keys without knowing the query.
void TfrmCadComponenteMultiplo::MontaLista()
{
    const bool itens = rdgTipo->ItemIndex() == 1;
    const exq::registries::ListaDoCatalogo lista =
        itens ? exq::registries::ItensDoUsuario(Local->idUsuario) : exq::registries::ServicosExequorio();
    clbNome->Preenche(lista.sql, lista.params, QStringLiteral("idItemServico"), QStringLiteral("ItemServico"));
    // Cleared as well as hidden: a tick made under "Itens" does not come back after a visit to
    // "Serviços".
    chkItemOs->setChecked(false);
    chkItemOs->setVisible(itens);
}

void TfrmCadComponenteMultiplo::btnGravarClick()
{
    // Set first and taken back only in the catch below, so every failure inside the try ends with
    // the flag false.
    ConcluidoExito = true;
    const bool itens = rdgTipo->ItemIndex() == 1;
    try {
        // Declared inside the try: on an exception it is destroyed before the catch runs, so the
        // error message does not wait for the user with the transaction still open.
        exq::db::Transaction tx(DM->ADOConnection1);
        for (int i = 0; i < clbNome->count(); ++i) {
            const QListWidgetItem* linha = clbNome->item(i);
            if (linha->checkState() != Qt::Checked)
                continue;
            // The number alone does not tell an item from a service; the type read above decides
            // which parameter receives it.
            const int chave = linha->data(exq::KeyRole).toInt();
            // Only these rules: the procedure stores the others unticked.
            exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPIfunComponente"));
            sp.setParam(QStringLiteral("@flNaoComissionar"), chbNaoComissionar->isChecked());
            sp.setParam(QStringLiteral("@flPlano"), chbNaoUtilizarEmParticular->isChecked());
            sp.setParam(QStringLiteral("@flDesativado"), false);
            sp.setParam(QStringLiteral("@flNotificaNAFE"), chkNotifica->isChecked());
            sp.setParam(QStringLiteral("@flPossuiSegundoComponente"), false);
            sp.setParam(QStringLiteral("@flDescontoLiberado"), chkDesconto->isChecked());
            sp.setParam(QStringLiteral("@flPacote"), chkPacote->isChecked());
            // Exactly one of the two keys is filled and the other goes as null. With key 42,
            // "Itens" sends @idItem = 42 and a null @idServico, and "Serviços" sends the reverse.
            sp.setParam(QStringLiteral("@idItem"), itens ? QVariant(chave) : QVariant());
            sp.setParam(QStringLiteral("@idServico"), itens ? QVariant() : QVariant(chave));
            // Both stay null to agree with @flPossuiSegundoComponente, sent as false above.
            sp.setParam(QStringLiteral("@idItemSegundo"), QVariant());
            sp.setParam(QStringLiteral("@idServicoSegundo"), QVariant());
            // Tied to the type too, so a service sends false whatever the hidden box holds.
            sp.setParam(QStringLiteral("@flItemOS"), itens && chkItemOs->isChecked());
            // Prepared before the call because both failure paths below name the row with it.
            const QString falha =
                QStringLiteral("O componente %1 não pôde ser cadastrado.").arg(linha->text().trimmed());
            // A database error does not say which row caused it. This inner catch puts the row's
            // name in front of the original text and throws again, which leaves the loop for the
            // outer catch.
            try {
                sp.ExecProc();
            } catch (const std::exception& erro) {
                throw exq::db::DbError(falha + u' ' + QString::fromStdString(erro.what()));
            }
            // The procedure can also refuse by returning -1 without raising an error; throwing
            // here gives that case the same way out.
            if (sp.Retorno() == -1)
                throw exq::db::DbError(falha);
        }
        tx.commit();
    } catch (const std::exception& erro) {
        ConcluidoExito = false;
        Local->MSG_OK(QStringLiteral("ERRO: ") + QString::fromStdString(erro.what()), true);
        // No modal result is set, so the dialog stays open with its ticks and the user can correct
        // and save again.
        return;
    }
    Local->MSG_OK(QStringLiteral("Cadastros Finalizados com Sucesso!"), false);
    setModalResult(mrOk);
}

// Esc counts as a cancel, so the flag is cleared before FechaComEsc gets the key; what that does
// not handle goes on to the base form.
bool TfrmCadComponenteMultiplo::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        ConcluidoExito = false;
    return exq::frames::FechaComEsc(this, event) || TfrmSimples::FormKeyDown(event);
}
