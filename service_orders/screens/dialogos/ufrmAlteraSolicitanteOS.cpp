/*
 * Replaces the applicant of the service order in idOS, who may be a natural person or a company.
 * The lookup buttons store the chosen keys in the form's fields and load the matching data into
 * the two pages, which share the single key idSolicitante. The page in front when Alterar is
 * pressed decides which checks run and which values are sent. btnAlterarClick validates and then
 * calls GravaSolicitante, which runs the stored procedure and closes the form with mrOk if it
 * succeeds. FormShow resets the keys, so a caller cannot preset them before showing the form.
 */
#include "service_orders/screens/dialogos/ufrmAlteraSolicitanteOS.h"

#include "core/Local.h"
#include "core/frames/LookupOpener.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "registries/Public.h"
#include "service_orders/screens/ordem/CamposSolicitante.h"
#include "service_orders/screens/ordem/CascataEndereco.h"
#include "service_orders/screens/ordem/ControlesOS.h"
#include "service_orders/screens/ordem/FaturasAbertas.h"
#include "service_orders/screens/ordem/ListasOS.h"
#include "service_orders/screens/ordem/PessoasOS.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace exq::service_orders;
using namespace exq::service_orders::controles;

namespace {

// The CPF the check digits accept but no person holds.
const QString kCpfDeZeros = QStringLiteral("00000000000");

// Blank text becomes Null instead of an empty string. Trimming serves the test alone: "   " gives
// Null, while " 12 " is passed on with its spaces.
QVariant textoOuNulo(const QString& texto)
{
    return texto.trimmed().isEmpty() ? QVariant() : QVariant(texto);
}

void pintaDeVermelho(QLabel* rotulo)
{
    // Working on a copy of the label's palette changes the text colour and leaves its other
    // colours as they were.
    QPalette vermelho = rotulo->palette();
    vermelho.setColor(QPalette::WindowText, Qt::red);
    rotulo->setPalette(vermelho);
}

} // namespace

TfrmAlterarSolicitanteOS::TfrmAlterarSolicitanteOS(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Alterar Solicitante da OS"));
    auto* principal = new QVBoxLayout(this);
    // The builder returns its controls as a struct, which is assigned to the base part of this
    // form, so PgcPessoa and the others can be used as its own members. It has to run before the
    // layout and the connections below, which use those pointers.
    static_cast<PaginasDoSolicitante&>(*this) = MontaPaginasDoSolicitante(this);
    principal->addWidget(PgcPessoa);

    // Same pattern for the address controls, including the endereco cascade used throughout the
    // form. The names are given from state down to street.
    static_cast<GrupoDeEndereco&>(*this) = MontaGrupoDeEndereco(
        this, QStringLiteral("Endereço do Solicitante"),
        {"cmbEstadoSolicitante", "cmbCidadeSolicitante", "cmbBairroSolicitante", "cmbLogradouroSolicitante"},
        CascataEndereco::Prompts());
    principal->addWidget(grupoEndereco);

    btnAlterar = Botao(this, "btnAlterar", QStringLiteral("Alterar"));
    btnCancelar = Botao(this, "btnCancelar", QStringLiteral("Cancelar"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnAlterar);
    botoes->addWidget(btnCancelar);
    principal->addLayout(botoes);

    connect(btnSolicitante, &QPushButton::clicked, this, [this] { btnSolicitanteClick(); });
    connect(btnMaeSolicitante, &QPushButton::clicked, this, [this] { btnMaeSolicitanteClick(); });
    connect(BtnPessoaJuridica, &QPushButton::clicked, this, [this] { BtnPessoaJuridicaClick(); });
    connect(btnParentesco, &QPushButton::clicked, this, [this] { btnParentescoClick(); });
    connect(btnEnderecoSolicitante, &QPushButton::clicked, this, [this] { btnEnderecoSolicitanteClick(); });
    // activated is emitted when the user picks an item, not when code changes the selection. A
    // street set by btnEnderecoSolicitanteClick therefore does not pass through here, and that
    // handler fills in the CEP itself.
    connect(endereco->logradouro, &QComboBox::activated, this, [this] { cmbLogradouroClick(); });
    connect(btnAlterar, &QPushButton::clicked, this, [this] { btnAlterarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

void TfrmAlterarSolicitanteOS::FormShow()
{
    // Zero stands for "nothing chosen" in these keys. The reset comes before MontaParentescos,
    // which passes idParentesco on when it fills the list.
    idSolicitante = idMaeSolicitante = idLogradouroSolicitante = idParentesco = 0;
    PgcPessoa->setCurrentWidget(TbsPessoaFisica);
    MontaParentescos();
    endereco->Inicia();
}

bool TfrmAlterarSolicitanteOS::PessoaFisica() const
{
    // The visible page decides, not the kind of record behind idSolicitante.
    return PgcPessoa->currentWidget() == TbsPessoaFisica;
}

QPoint TfrmAlterarSolicitanteOS::PosicaoDaConsulta() const
{
    return exq::frames::PosicaoDaConsulta(this, 25, 25);
}

void TfrmAlterarSolicitanteOS::MontaParentescos()
{
    // The full qualification is needed: inside the class, the bare name finds this method, which
    // takes no arguments, and hides the function of the same name.
    exq::service_orders::MontaParentescos(cmbParentesco, idParentesco);
}

void TfrmAlterarSolicitanteOS::CarregaPessoaFisica()
{
    // Empty for a company.
    const bool fisica = !exq::db::isNull(
        DM->ADOConnection1.scalar(QStringLiteral("SELECT idPessoa FROM tbgPessoaFisica WHERE idPessoa = :id"),
                                  {{QStringLiteral(":id"), idSolicitante}}));
    // When the key has no row among natural persons, a default PessoaOS blanks the fields below,
    // so data of the person shown before cannot linger beside the new key.
    const PessoaOS p = fisica ? LePessoa(idSolicitante) : PessoaOS();
    edtNmSolicitante->setText(p.nome);
    edtCPFSolicitante->setValor(p.cpf);
    edtRGSolicitante->setText(p.rg);
    edtTelefone->setText(p.telefones);
}

void TfrmAlterarSolicitanteOS::CarregaPessoaJuridica()
{
    // Empty for a natural person.
    const bool juridica = !exq::db::isNull(
        DM->ADOConnection1.scalar(QStringLiteral("SELECT idPessoa FROM tbgPessoaJuridica WHERE idPessoa = :id"),
                                  {{QStringLiteral(":id"), idSolicitante}}));
    // The mirror of CarregaPessoaFisica: both loaders run after each choice of applicant, so one
    // page fills and the other empties unless the key is in both tables.
    const PessoaOS p = juridica ? LePessoa(idSolicitante) : PessoaOS();
    EdtPessoaJuridica->setText(p.nome);
    EdtRazaoSocial->setText(p.razaoSocial);
    EdtCNPJ->setText(p.cnpj);
}

void TfrmAlterarSolicitanteOS::btnSolicitanteClick()
{
    exq::registries::ConsultaDePessoa c;
    c.posicao = PosicaoDaConsulta();
    const auto chave = exq::registries::ConsultaPessoaFisica(c);
    // Closing the lookup without a choice leaves the present applicant untouched.
    if (!chave)
        return;
    // A person already dead is refused: the applicant chosen before stays.
    if (PessoaJaFalecida(*chave)) {
        Local->MSG_OK(QString::fromUtf8(kJaFalecida), true);
        return;
    }
    // Assigned after the refusal above, so a rejected person never replaces the current key.
    idSolicitante = *chave;
    CarregaPessoaFisica();
    // The notice about open invoices comes once the person is accepted, and its outcome does not
    // affect the choice.
    AvisaFaturasAbertas(idSolicitante);
    edtNmSolicitante->setFocus();
    // Clears the company page, which might still show a company chosen earlier under the same key
    // field.
    CarregaPessoaJuridica();
}

// Only the key and the name of the mother are taken. Unlike the applicant, she is not tested with
// PessoaJaFalecida, so a mother who has died can be chosen.
void TfrmAlterarSolicitanteOS::btnMaeSolicitanteClick()
{
    exq::registries::ConsultaDePessoa c;
    c.posicao = PosicaoDaConsulta();
    if (const auto chave = exq::registries::ConsultaPessoaFisica(c)) {
        idMaeSolicitante = *chave;
        edtNmMaeSolicitante->setText(LePessoa(idMaeSolicitante).nome);
        edtNmMaeSolicitante->setFocus();
    }
}

void TfrmAlterarSolicitanteOS::BtnPessoaJuridicaClick()
{
    exq::registries::ConsultaDePessoa c;
    c.posicao = PosicaoDaConsulta();
    const auto chave = exq::registries::ConsultaPessoaJuridica(c);
    if (!chave)
        return;
    idSolicitante = *chave;
    CarregaPessoaJuridica();
    CarregaPessoaFisica();
    // The mother belongs to the person chosen before. Her key is dropped together with the name
    // shown; a key left behind would still pass the check for a mother in btnAlterarClick.
    idMaeSolicitante = 0;
    idParentesco = 0;
    edtNmMaeSolicitante->clear();
}

void TfrmAlterarSolicitanteOS::btnParentescoClick()
{
    const QPoint onde = PosicaoDaConsulta();
    if (const auto chave = Local->ConsultaChave(QStringLiteral("TfrmCadParentesco"), false, onde.x(), onde.y())) {
        // The key is stored first because MontaParentescos hands it on when it rebuilds the list.
        idParentesco = *chave;
        MontaParentescos();
    }
}

void TfrmAlterarSolicitanteOS::btnEnderecoSolicitanteClick()
{
    const QPoint onde = PosicaoDaConsulta();
    if (const auto chave = Local->ConsultaChave(QStringLiteral("TfrmCadLogradouro"), false, onde.x(), onde.y())) {
        idLogradouroSolicitante = *chave;
        // One call does both jobs: it moves the address lists to the street chosen and returns the
        // value for the CEP field.
        EdtCEPSolicitante->setValor(endereco->PosicionaLogradouro(idLogradouroSolicitante));
    }
}

void TfrmAlterarSolicitanteOS::cmbLogradouroClick()
{
    idLogradouroSolicitante = CascataEndereco::ChaveDe(endereco->logradouro);
    EdtCEPSolicitante->setValor(CascataEndereco::CepDoLogradouro(idLogradouroSolicitante));
}

// The checks run in order and stop at the first failure, so the user sees one message at a time.
// Mother, CPF, RG and telephone are required of a natural person alone; the address is required in
// both cases.
void TfrmAlterarSolicitanteOS::btnAlterarClick()
{
    const auto recusa = [](const QString& texto, bool erro, QWidget* campo) {
        Local->MSG_OK(texto, erro);
        campo->setFocus();
    };
    if (idSolicitante == 0) {
        pintaDeVermelho(lblNmSolicitante);
        // The cast gives both branches of the conditional the common type QWidget*, and the focus
        // goes to the name field of the page in front.
        recusa(QStringLiteral("O Campo 'Nome do Solicitante' é obrigatório!"), false,
               PessoaFisica() ? static_cast<QWidget*>(edtNmSolicitante) : EdtPessoaJuridica);
        return;
    }
    if (PessoaFisica()) {
        if (idMaeSolicitante == 0) {
            pintaDeVermelho(lblNmMaeSolicitante);
            recusa(QStringLiteral("O Campo 'Nome da Mãe do Solicitante' é obrigatório!"), false, edtNmMaeSolicitante);
            return;
        }
        const QString cpf = edtCPFSolicitante->Valor().toString();
        // Eleven zeros need a test of their own: each weighted sum is 0, so both check digits come
        // out as 0 and match.
        if (cpf.isEmpty() || !edtCPFSolicitante->Valido() || cpf == kCpfDeZeros) {
            recusa(QStringLiteral("O CPF do Solicitante é Obrigatório E/OU foi Informado Errado!"), false,
                   edtCPFSolicitante);
            return;
        }
        if (edtRGSolicitante->text().trimmed().isEmpty()) {
            recusa(QStringLiteral("O RG  do Solicitante é Obrigatório!"), false, edtRGSolicitante);
            return;
        }
        if (edtTelefone->text().trimmed().isEmpty()) {
            recusa(QStringLiteral("O Telefone do Solicitante é Obrigatório!"), false, edtTelefone);
            return;
        }
    }
    // The street is read from the list and not from idLogradouroSolicitante, which changes only on
    // a street choice and could be out of date if the list was refilled since. GravaSolicitante
    // reads the same source.
    if (CascataEndereco::ChaveDe(endereco->logradouro) == 0) {
        recusa(QStringLiteral("ERRO: É obrigatório a escolha do Logradouro do endereço do solicitante."), true,
               endereco->logradouro);
        return;
    }
    if (EdtNnEndereco->text().trimmed().isEmpty()) {
        recusa(QStringLiteral("ERRO: É obrigatório o número Logradouro do endereço do solicitante."), true,
               EdtNnEndereco);
        return;
    }
    if (EdtDsComplemento->text().trimmed().isEmpty()) {
        recusa(QStringLiteral("ERRO: É obrigatório o Complemento Logradouro do endereço do solicitante."), true,
               EdtDsComplemento);
        return;
    }
    const QVariant parentesco = cmbParentesco->Chave();
    // No kinship selected is sent as -1, not as Null. This also overwrites whatever the field
    // held, so the list has the last word.
    idParentesco = exq::db::isNull(parentesco) ? -1 : parentesco.toInt();
    GravaSolicitante();
}

void TfrmAlterarSolicitanteOS::GravaSolicitante()
{
    // Read once, so that every parameter below follows the same page.
    const bool fisica = PessoaFisica();
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPUfunOS_Solicitante"));
    // For a company the mother, CPF, RG and telephone go as Null, whatever the other page holds. A
    // mother's key of 0 is turned into Null too, so the "nothing chosen" mark does not reach the
    // procedure as a key.
    sp.setParam(QStringLiteral("@idOS"), idOS)
        .setParam(QStringLiteral("@idUsuario"), Local->idUsuario)
        .setParam(QStringLiteral("@idPessoaSolicitante"), idSolicitante)
        .setParam(QStringLiteral("@idLogradouroSolicitante"), CascataEndereco::ChaveDe(endereco->logradouro))
        .setParam(QStringLiteral("@nnEnderecoSolicitante"), EdtNnEndereco->text())
        .setParam(QStringLiteral("@dsComplementoEndereco"), EdtDsComplemento->text())
        .setParam(QStringLiteral("@idMaeSolicitante"),
                  fisica && idMaeSolicitante != 0 ? QVariant(idMaeSolicitante) : QVariant())
        .setParam(QStringLiteral("@idParentescoSolicitante"), idParentesco)
        .setParam(QStringLiteral("@cdCPFSolicitante"), fisica ? edtCPFSolicitante->Valor() : QVariant())
        .setParam(QStringLiteral("@cdRGSolicitante"), fisica ? textoOuNulo(edtRGSolicitante->text()) : QVariant())
        .setParam(QStringLiteral("@cdTelefoneSolicitante"), fisica ? textoOuNulo(edtTelefone->text()) : QVariant())
        .setParam(QStringLiteral("@nmLogin"), Local->nmLogin)
        .setParam(QStringLiteral("@flPessoaFisica"), fisica);
    bool gravou = false;
    // Two kinds of failure end in the same message: an exception while running and a return value
    // of -1. Any other return value counts as success.
    try {
        sp.ExecProc();
        gravou = sp.Retorno() != -1;
    } catch (const std::exception&) {
        gravou = false;
    }
    if (!gravou) {
        Local->MSG_OK(QStringLiteral("Erro Ao Alterar o Solicitante!"), false);
        // The form stays open with its data, so the user can correct it or try again.
        return;
    }
    // Brings the field into line with the street just saved, which may differ from the last one
    // picked through a handler.
    idLogradouroSolicitante = CascataEndereco::ChaveDe(endereco->logradouro);
    Local->MSG_OK(QStringLiteral("Solicitante Alterado com Sucesso"), false);
    setModalResult(mrOk);
}

bool TfrmAlterarSolicitanteOS::FormKeyDown(QKeyEvent* event)
{
    // Leaves without saving, like the Cancelar button.
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
