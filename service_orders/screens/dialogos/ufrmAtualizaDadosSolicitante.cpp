/*
 * Lets the user correct the phone of an order's applicant, the applicant's address on the order,
 * or both, and writes the change through one stored procedure. The opener sets idPessoaSolicitante
 * and idOS before showing the dialog, because FormShow reads the present values with them. Two
 * check boxes decide which fields are open for typing and which part the procedure is told to
 * change. Choosing a street in the combo or in the lookup window ends in idLogradouroNovo, which
 * btnAtualizarClick requires for an address change.
 */
#include "service_orders/screens/dialogos/ufrmAtualizaDadosSolicitante.h"

#include "core/Local.h"
#include "core/frames/LookupOpener.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "service_orders/screens/ordem/CamposSolicitante.h"
#include "service_orders/screens/ordem/CascataEndereco.h"
#include "service_orders/screens/ordem/ControlesOS.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace exq::service_orders;
using namespace exq::service_orders::controles;

TfrmAtualizaDadosSolicitante::TfrmAtualizaDadosSolicitante(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Atualiza Dados Solicitante"));
    auto* principal = new QVBoxLayout(this);

    auto* contato = new QGroupBox(this);
    auto* contatoLayout = new QGridLayout(contato);
    chkContatos = Caixa(contato, "chkContatos", QStringLiteral("Atualizar Dados Contrato"));
    edtTelefone = Edit(contato, "edtTelefone", 100);
    contatoLayout->addWidget(chkContatos, 0, 0);
    contatoLayout->addWidget(new QLabel(QStringLiteral("Telefone Solicitante*"), contato), 1, 0);
    contatoLayout->addWidget(edtTelefone, 2, 0);
    principal->addWidget(contato);

    chkEndereco = Caixa(this, "chkEndereco", QStringLiteral("Atualizar Dados do Endereço"));
    principal->addWidget(chkEndereco);
    // The assignment fills only the inherited address part of this object, so endereco,
    // grupoEndereco, EdtCEPSolicitante and the other group members are usable only after this
    // statement.
    static_cast<GrupoDeEndereco&>(*this) =
        MontaGrupoDeEndereco(this, QString(), {"cbbEstado", "cbbCidade", "cbbBairro", "cbbLogradouro"},
                             {QStringLiteral("--UF--"), QStringLiteral("--ESCOLHA UMA CIDADE--"),
                              QStringLiteral("--ESCOLHA UM BAIRRO--"), QStringLiteral("--ESCOLHA UM LOGRADOURO--")});
    // The postal code is derived from the street, so it is shown but cannot be typed.
    EdtCEPSolicitante->setReadOnly(true);
    principal->addWidget(grupoEndereco);

    btnAtualizar = Botao(this, "btnAtualizar", QStringLiteral("Atualizar"));
    btnCancelar = Botao(this, "btnCancelar", QStringLiteral("Cancelar"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnAtualizar);
    botoes->addWidget(btnCancelar);
    principal->addLayout(botoes);

    connect(chkContatos, &QCheckBox::toggled, this, [this] { AplicaCaixas(); });
    connect(chkEndereco, &QCheckBox::toggled, this, [this] { AplicaCaixas(); });
    // QComboBox::activated reports only a choice made by the user. Positioning the combo from
    // code, as FormShow does, therefore leaves idLogradouroNovo at 0.
    connect(endereco->logradouro, &QComboBox::activated, this, [this] { cbbLogradouroClick(); });
    connect(btnEnderecoSolicitante, &QPushButton::clicked, this, [this] { btnEnderecoSolicitanteClick(); });
    connect(btnAtualizar, &QPushButton::clicked, this, [this] { btnAtualizarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

void TfrmAtualizaDadosSolicitante::FormShow()
{
    idLogradouroNovo = 0;
    // The person is joined by the id from the opener and not by a column of the order. With the
    // LEFT JOIN the address still arrives when no person matches, and the phone is then null.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT OS.idLogradouroSolicitante, OS.nnEnderecoSolicitante, "
                                    "OS.dsComplementoEndereco, P.cdTelefones FROM funOS OS "
                                    "LEFT JOIN tbgPessoa P ON P.idPessoa = :p WHERE OS.idOS = :os"),
                     {{QStringLiteral(":p"), idPessoaSolicitante}, {QStringLiteral(":os"), idOS}});
    int logradouro = 0;
    if (q.next()) {
        logradouro = static_cast<int>(q.integer(QStringLiteral("idLogradouroSolicitante")));
        EdtNnEndereco->setText(q.text(QStringLiteral("nnEnderecoSolicitante")).trimmed());
        EdtDsComplemento->setText(q.text(QStringLiteral("dsComplementoEndereco")).trimmed());
        edtTelefone->setText(q.text(QStringLiteral("cdTelefones")).trimmed());
    }
    // The cascade is started before it is positioned, and this also happens when the order was not
    // found; the street is then 0.
    endereco->Inicia();
    EdtCEPSolicitante->setValor(endereco->PosicionaLogradouro(logradouro));
    // Called directly because toggled fires only when a box changes, so a first showing with
    // untouched boxes would not set the enabled state.
    AplicaCaixas();
}

void TfrmAtualizaDadosSolicitante::AplicaCaixas()
{
    edtTelefone->setEnabled(chkContatos->isChecked());
    const bool endereco_ = chkEndereco->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(endereco->estado), static_cast<QWidget*>(endereco->cidade),
                       static_cast<QWidget*>(endereco->bairro), static_cast<QWidget*>(endereco->logradouro),
                       static_cast<QWidget*>(EdtNnEndereco), static_cast<QWidget*>(EdtDsComplemento)})
        w->setEnabled(endereco_);
}

// Keeps the key of the picked street for the save and shows the postal code that belongs to it.
void TfrmAtualizaDadosSolicitante::cbbLogradouroClick()
{
    idLogradouroNovo = CascataEndereco::ChaveDe(endereco->logradouro);
    EdtCEPSolicitante->setValor(CascataEndereco::CepDoLogradouro(idLogradouroNovo));
}

void TfrmAtualizaDadosSolicitante::btnEnderecoSolicitanteClick()
{
    // The lookup gives back an optional key. Without one, the earlier choice and the displayed
    // address stay as they were.
    const QPoint onde = exq::frames::PosicaoDaConsulta(this, 25, 0);
    if (const auto chave = Local->ConsultaChave(QStringLiteral("TfrmCadLogradouro"), false, onde.x(), onde.y())) {
        idLogradouroNovo = *chave;
        // The chosen street may lie in another city, so the whole cascade is moved to it, and that
        // call also yields the postal code.
        EdtCEPSolicitante->setValor(endereco->PosicionaLogradouro(idLogradouroNovo));
    }
}

// Checks the ticked parts first, then stores and closes with mrOk. Each refusal or failure returns
// early and leaves the dialog open with what was typed.
void TfrmAtualizaDadosSolicitante::btnAtualizarClick()
{
    const bool telefone = chkContatos->isChecked();
    const bool endereco_ = chkEndereco->isChecked();
    if (telefone && edtTelefone->text().trimmed().isEmpty()) {
        Local->MSG_OK(QStringLiteral("informe o Número de Contato do Solicitante!"), true);
        edtTelefone->setFocus();
        return;
    }
    // The street loaded from the order does not count as a choice: with the address box ticked,
    // idLogradouroNovo is still 0 until a street is picked here, even if only the number was
    // edited.
    if (endereco_ && idLogradouroNovo <= 0) {
        Local->MSG_OK(QStringLiteral("informe o Endereço de Contato do Solicitante!"), true);
        endereco->logradouro->setFocus();
        return;
    }
    if (!telefone && !endereco_) {
        Local->MSG_OK(QStringLiteral("Não Foi feito Nenhuma Alteração de Dados, clique em Cancelar se deseja Sair!"),
                      false);
        return;
    }
    // Blank text becomes a null parameter. The trim serves only the test, so " 12 " is passed on
    // with its spaces while "   " becomes null.
    const auto nuloSeVazio = [](const QString& texto) {
        return texto.trimmed().isEmpty() ? QVariant() : QVariant(texto);
    };
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPUfunOS_DadosSolicitante"));
    // Both groups of values are sent whatever is ticked; the two flags tell the procedure which of
    // them to apply.
    sp.setParam(QStringLiteral("@idPessoa"), idPessoaSolicitante)
        .setParam(QStringLiteral("@flAlteraTelefone"), telefone)
        .setParam(QStringLiteral("@cdTelefones"), nuloSeVazio(edtTelefone->text()))
        .setParam(QStringLiteral("@idOS"), idOS)
        .setParam(QStringLiteral("@flAlteraEndereco"), endereco_)
        .setParam(QStringLiteral("@idLogradouroSolicitante"), idLogradouroNovo)
        .setParam(QStringLiteral("@nnEnderecoSolicitante"), EdtNnEndereco->text())
        .setParam(QStringLiteral("@dsComplementoEndereco"), nuloSeVazio(EdtDsComplemento->text()))
        .setParam(QStringLiteral("@nmLogin"), Local->nmLogin);
    bool gravou = false;
    try {
        sp.ExecProc();
        // Only a return value of -1 counts as a refusal. An exception is turned into the same
        // result, so both end in the one error message below.
        gravou = sp.Retorno() != -1;
    } catch (const std::exception&) {
        gravou = false;
    }
    if (!gravou) {
        Local->MSG_OK(QStringLiteral("Erro ao Alterar os Dados!"), false);
        return;
    }
    Local->MSG_OK(QStringLiteral("Dados Atualizados com Sucesso!"), false);
    setModalResult(mrOk);
}

bool TfrmAtualizaDadosSolicitante::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
