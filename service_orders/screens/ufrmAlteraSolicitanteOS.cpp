/*
 * Runs the dialog that gives a service order another applicant, a natural person on the first tab
 * or a company on the second. The lookups put the chosen keys in members such as idSolicitante,
 * which both tabs share, and the load methods fill the fields from them. FormShow clears those
 * keys each time the dialog shows. btnAlterarClick checks the visible tab and the address, takes
 * the kinship from its list and only then calls GravaSolicitante, which sends everything to one
 * stored procedure. That save reads idOS, which nothing here assigns, so it must be set before the
 * user confirms.
 */
#include "service_orders/screens/ufrmAlteraSolicitanteOS.h"

#include "core/Local.h"
#include "core/frames/LookupOpener.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "registries/Public.h"
#include "service_orders/screens/CascataEndereco.h"
#include "service_orders/screens/ControlesOS.h"
#include "service_orders/screens/FaturasAbertas.h"
#include "service_orders/screens/ListasOS.h"
#include "service_orders/screens/PessoasOS.h"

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

// Blank input becomes a null parameter. Only the test trims: "   " gives null, while " 12 " goes
// on with its spaces.
QVariant textoOuNulo(const QString& texto)
{
    return texto.trimmed().isEmpty() ? QVariant() : QVariant(texto);
}

// Works on a copy of the label's own palette, so its other colours stay and no other label is
// affected.
void pintaDeVermelho(QLabel* rotulo)
{
    QPalette vermelho = rotulo->palette();
    vermelho.setColor(QPalette::WindowText, Qt::red);
    rotulo->setPalette(vermelho);
}

} // namespace

// Builds the controls, lays them out and connects the buttons; no data is read for an order here.
// The kinship and address lists are started in FormShow.
TfrmAlterarSolicitanteOS::TfrmAlterarSolicitanteOS(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Alterar Solicitante da OS"));
    auto* principal = new QVBoxLayout(this);
    PgcPessoa = nomeado(new QTabWidget(this), "PgcPessoa");
    TbsPessoaFisica = nomeado(new QWidget(PgcPessoa), "TbsPessoaFisica");
    TbsPessoaJuridica = nomeado(new QWidget(PgcPessoa), "TbsPessoaJuridica");
    PgcPessoa->addTab(TbsPessoaFisica, QStringLiteral("Pessoa &Física"));
    PgcPessoa->addTab(TbsPessoaJuridica, QStringLiteral("Pessoa &Jurídica"));
    principal->addWidget(PgcPessoa);

    auto* fisica = new QGridLayout(TbsPessoaFisica);
    lblNmSolicitante = Rotulo(TbsPessoaFisica, "lblNmSolicitante", QStringLiteral("Nome do Solicitante*"));
    edtNmSolicitante = Edit(TbsPessoaFisica, "edtNmSolicitante", 0, true);
    btnSolicitante = BotaoBusca(edtNmSolicitante, "btnSolicitante");
    edtCPFSolicitante = Mascara(TbsPessoaFisica, "edtCPFSolicitante", exq::MaskedEdit::Tipo::Cpf);
    edtRGSolicitante = Edit(TbsPessoaFisica, "edtRGSolicitante", 20);
    cmbParentesco = Lista(TbsPessoaFisica, "cmbParentesco");
    btnParentesco = Botao(TbsPessoaFisica, "btnParentesco", QStringLiteral("..."));
    lblNmMaeSolicitante = Rotulo(TbsPessoaFisica, "lblNmMaeSolicitante", QStringLiteral("Nome da Mãe do Solicitante"));
    edtNmMaeSolicitante = Edit(TbsPessoaFisica, "edtNmMaeSolicitante", 0, true);
    btnMaeSolicitante = BotaoBusca(edtNmMaeSolicitante, "btnMaeSolicitante");
    edtTelefone = Edit(TbsPessoaFisica, "edtTelefone", 100);
    fisica->addWidget(lblNmSolicitante, 0, 0);
    fisica->addWidget(edtNmSolicitante, 1, 0);
    fisica->addWidget(btnSolicitante, 1, 1);
    fisica->addWidget(new QLabel(QStringLiteral("CPF do Solicitante*"), TbsPessoaFisica), 0, 2);
    fisica->addWidget(edtCPFSolicitante, 1, 2);
    fisica->addWidget(new QLabel(QStringLiteral("RG do Solicitante*"), TbsPessoaFisica), 0, 3);
    fisica->addWidget(edtRGSolicitante, 1, 3);
    fisica->addWidget(new QLabel(QStringLiteral("Parentesco (em relação ao falecido)*"), TbsPessoaFisica), 2, 0);
    fisica->addWidget(cmbParentesco, 3, 0);
    fisica->addWidget(btnParentesco, 3, 1);
    fisica->addWidget(lblNmMaeSolicitante, 2, 2);
    fisica->addWidget(edtNmMaeSolicitante, 3, 2);
    fisica->addWidget(btnMaeSolicitante, 3, 3);
    fisica->addWidget(new QLabel(QStringLiteral("Telefone Solicitante*"), TbsPessoaFisica), 4, 0);
    fisica->addWidget(edtTelefone, 5, 0);

    auto* juridica = new QGridLayout(TbsPessoaJuridica);
    EdtPessoaJuridica = Edit(TbsPessoaJuridica, "EdtPessoaJuridica", 0, true);
    BtnPessoaJuridica = BotaoBusca(EdtPessoaJuridica, "BtnPessoaJuridica");
    EdtRazaoSocial = Edit(TbsPessoaJuridica, "EdtRazaoSocial", 0, true);
    EdtCNPJ = Edit(TbsPessoaJuridica, "EdtCNPJ", 0, true);
    juridica->addWidget(new QLabel(QStringLiteral("Nome"), TbsPessoaJuridica), 0, 0);
    juridica->addWidget(EdtPessoaJuridica, 1, 0);
    juridica->addWidget(BtnPessoaJuridica, 1, 1);
    juridica->addWidget(new QLabel(QStringLiteral("Razão Social"), TbsPessoaJuridica), 2, 0);
    juridica->addWidget(EdtRazaoSocial, 3, 0);
    juridica->addWidget(new QLabel(QStringLiteral("CNPJ"), TbsPessoaJuridica), 2, 2);
    juridica->addWidget(EdtCNPJ, 3, 2);
    // Row 4 holds nothing and takes the spare height, which keeps the three company fields
    // together at the top of a tab page as tall as the other one.
    juridica->setRowStretch(4, 1);

    auto* grupo = new QGroupBox(QStringLiteral("Endereço do Solicitante"), this);
    auto* enderecoLayout = new QGridLayout(grupo);
    endereco = new CascataEndereco(
        grupo, {"cmbEstadoSolicitante", "cmbCidadeSolicitante", "cmbBairroSolicitante", "cmbLogradouroSolicitante"});
    btnEnderecoSolicitante = Botao(grupo, "btnEnderecoSolicitante", QStringLiteral("..."));
    EdtCEPSolicitante = Mascara(grupo, "EdtCEPSolicitante", exq::MaskedEdit::Tipo::Cep);
    EdtDsComplemento = Edit(grupo, "EdtDsComplemento", 50);
    EdtNnEndereco = Edit(grupo, "EdtNnEndereco", 50);
    enderecoLayout->addWidget(new QLabel(QStringLiteral("Estado"), grupo), 0, 0);
    enderecoLayout->addWidget(endereco->estado, 1, 0);
    enderecoLayout->addWidget(new QLabel(QStringLiteral("Cidade"), grupo), 0, 1);
    enderecoLayout->addWidget(endereco->cidade, 1, 1);
    enderecoLayout->addWidget(new QLabel(QStringLiteral("Bairro"), grupo), 0, 2);
    enderecoLayout->addWidget(endereco->bairro, 1, 2);
    enderecoLayout->addWidget(new QLabel(QStringLiteral("Logradouro*"), grupo), 2, 0);
    enderecoLayout->addWidget(endereco->logradouro, 3, 0, 1, 2);
    enderecoLayout->addWidget(btnEnderecoSolicitante, 3, 2);
    enderecoLayout->addWidget(new QLabel(QStringLiteral("CEP"), grupo), 4, 0);
    enderecoLayout->addWidget(EdtCEPSolicitante, 5, 0);
    enderecoLayout->addWidget(new QLabel(QStringLiteral("Complemento*"), grupo), 4, 1);
    enderecoLayout->addWidget(EdtDsComplemento, 5, 1);
    enderecoLayout->addWidget(new QLabel(QStringLiteral("Número*"), grupo), 4, 2);
    enderecoLayout->addWidget(EdtNnEndereco, 5, 2);
    principal->addWidget(grupo);

    btnAlterar = Botao(this, "btnAlterar", QStringLiteral("Alterar"));
    btnCancelar = Botao(this, "btnCancelar", QStringLiteral("Cancelar"));
    // Created without a parent because addLayout below hands it to the main layout, which then
    // owns it.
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
    // activated fires only when the user picks an item, not when code moves the list. So placing
    // the street from the lookup does not come through here, and btnEnderecoSolicitanteClick fills
    // the CEP itself.
    connect(endereco->logradouro, &QComboBox::activated, this, [this] { cmbLogradouroClick(); });
    connect(btnAlterar, &QPushButton::clicked, this, [this] { btnAlterarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

void TfrmAlterarSolicitanteOS::FormShow()
{
    // Zero means "not chosen" for these keys. They are cleared before the lists are built because
    // MontaParentescos passes idParentesco on.
    idSolicitante = idMaeSolicitante = idLogradouroSolicitante = idParentesco = 0;
    PgcPessoa->setCurrentWidget(TbsPessoaFisica);
    MontaParentescos();
    endereco->Inicia();
}

// The visible tab alone decides which kind of applicant is checked and saved; the registration of
// the person chosen is not consulted here.
bool TfrmAlterarSolicitanteOS::PessoaFisica() const
{
    return PgcPessoa->currentWidget() == TbsPessoaFisica;
}

QPoint TfrmAlterarSolicitanteOS::PosicaoDaConsulta() const
{
    return exq::frames::PosicaoDaConsulta(this, 25, 25);
}

void TfrmAlterarSolicitanteOS::MontaParentescos()
{
    // The qualified name is required: the method has the same name as the free function and would
    // hide it, so an unqualified call would look for the method with two arguments and not
    // compile.
    exq::service_orders::MontaParentescos(cmbParentesco, idParentesco);
}

// Shows idSolicitante on the natural person's tab. The key is looked up in that table first; with
// no row there, a default PessoaOS goes through the same assignments, so what an earlier choice
// left in the fields is replaced.
void TfrmAlterarSolicitanteOS::CarregaPessoaFisica()
{
    // Empty for a company.
    const bool fisica = !exq::db::isNull(
        DM->ADOConnection1.scalar(QStringLiteral("SELECT idPessoa FROM tbgPessoaFisica WHERE idPessoa = :id"),
                                  {{QStringLiteral(":id"), idSolicitante}}));
    const PessoaOS p = fisica ? LePessoa(idSolicitante) : PessoaOS();
    edtNmSolicitante->setText(p.nome);
    edtCPFSolicitante->setValor(p.cpf);
    edtRGSolicitante->setText(p.rg);
    edtTelefone->setText(p.telefones);
}

// The counterpart of CarregaPessoaFisica for the company tab. Both lookups call the two methods
// after changing idSolicitante, so that both tabs speak of the same key.
void TfrmAlterarSolicitanteOS::CarregaPessoaJuridica()
{
    // Empty for a natural person.
    const bool juridica = !exq::db::isNull(
        DM->ADOConnection1.scalar(QStringLiteral("SELECT idPessoa FROM tbgPessoaJuridica WHERE idPessoa = :id"),
                                  {{QStringLiteral(":id"), idSolicitante}}));
    const PessoaOS p = juridica ? LePessoa(idSolicitante) : PessoaOS();
    EdtPessoaJuridica->setText(p.nome);
    EdtRazaoSocial->setText(p.razaoSocial);
    EdtCNPJ->setText(p.cnpj);
}

// The new key is stored only after the lookup returned one and the death check passed. Leaving
// earlier keeps the key and the fields of the previous choice in step.
void TfrmAlterarSolicitanteOS::btnSolicitanteClick()
{
    exq::registries::ConsultaDePessoa c;
    c.posicao = PosicaoDaConsulta();
    const auto chave = exq::registries::ConsultaPessoaFisica(c);
    if (!chave)
        return;
    // A person already dead is refused: the applicant chosen before stays.
    if (PessoaJaFalecida(*chave)) {
        Local->MSG_OK(QString::fromUtf8(kJaFalecida), true);
        return;
    }
    idSolicitante = *chave;
    CarregaPessoaFisica();
    // Comes after the key and the fields are set, so the notice concerns the person already on
    // screen, and before the focus is moved to the name.
    AvisaFaturasAbertas(idSolicitante);
    edtNmSolicitante->setFocus();
    CarregaPessoaJuridica();
}

// The mother is a registered person, not free text: the save sends idMaeSolicitante, and the name
// in the field is only its display.
void TfrmAlterarSolicitanteOS::btnMaeSolicitanteClick()
{
    exq::registries::ConsultaDePessoa c;
    c.posicao = PosicaoDaConsulta();
    c.sempreVisivel = true;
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
    c.sempreVisivel = true;
    const auto chave = exq::registries::ConsultaPessoaJuridica(c);
    if (!chave)
        return;
    idSolicitante = *chave;
    CarregaPessoaJuridica();
    CarregaPessoaFisica();
    // Mother and kinship belong to a natural applicant. With the mother's key back at 0, returning
    // to the first tab and confirming is refused until a mother is chosen again.
    idMaeSolicitante = 0;
    idParentesco = 0;
    edtNmMaeSolicitante->clear();
}

void TfrmAlterarSolicitanteOS::btnParentescoClick()
{
    const QPoint onde = PosicaoDaConsulta();
    if (const auto chave = Local->ConsultaChave(QStringLiteral("TfrmCadParentesco"), false, onde.x(), onde.y())) {
        // The key is set before the list is rebuilt, since MontaParentescos reads it from the
        // member. A lookup closed without a choice leaves the list as it was.
        idParentesco = *chave;
        MontaParentescos();
    }
}

void TfrmAlterarSolicitanteOS::btnEnderecoSolicitanteClick()
{
    const QPoint onde = PosicaoDaConsulta();
    if (const auto chave = Local->ConsultaChave(QStringLiteral("TfrmCadLogradouro"), false, onde.x(), onde.y())) {
        idLogradouroSolicitante = *chave;
        // PosicionaLogradouro does two jobs: it moves the address lists to the street and returns
        // the CEP shown beside them.
        EdtCEPSolicitante->setValor(endereco->PosicionaLogradouro(idLogradouroSolicitante));
    }
}

void TfrmAlterarSolicitanteOS::cmbLogradouroClick()
{
    // The CEP follows the street picked. It is display only as far as the save goes:
    // GravaSolicitante sends the street's key, number and complement, but no CEP.
    idLogradouroSolicitante = CascataEndereco::ChaveDe(endereco->logradouro);
    EdtCEPSolicitante->setValor(CascataEndereco::CepDoLogradouro(idLogradouroSolicitante));
}

// Checks run in a fixed order and the first failure ends the attempt, with a message and the focus
// on the field concerned. A company skips the mother, CPF, RG and telephone checks and goes
// straight from the applicant to the address. Nothing reaches the database until all of them pass.
void TfrmAlterarSolicitanteOS::btnAlterarClick()
{
    const auto recusa = [](const QString& texto, bool erro, QWidget* campo) {
        Local->MSG_OK(texto, erro);
        campo->setFocus();
    };
    // The key is tested, not the name on screen, because the key is what gets saved.
    if (idSolicitante == 0) {
        pintaDeVermelho(lblNmSolicitante);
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
        // The zeros need their own test: their weighted sums are 0, so both check digits come out
        // as 0 and match. The comparison relies on Valor() giving the eleven digits without
        // punctuation.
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
    // The list's current choice overrides whatever the lookups left in idParentesco. No choice is
    // sent as -1, not as null or 0.
    idParentesco = exq::db::isNull(parentesco) ? -1 : parentesco.toInt();
    GravaSolicitante();
}

// Expects the checks of btnAlterarClick to have run, as number and complement are passed without a
// blank test. For a company, the mother, CPF, RG and telephone go as null whatever their fields
// hold, and flPessoaFisica tells the procedure which kind it is.
void TfrmAlterarSolicitanteOS::GravaSolicitante()
{
    const bool fisica = PessoaFisica();
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPUfunOS_Solicitante"));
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
    try {
        sp.ExecProc();
        // Failure has two forms, a return value of -1 and an exception. Both end in the same
        // message, and the dialog stays open with its fields intact for another attempt.
        gravou = sp.Retorno() != -1;
    } catch (const std::exception&) {
        gravou = false;
    }
    if (!gravou) {
        Local->MSG_OK(QStringLiteral("Erro Ao Alterar o Solicitante!"), false);
        return;
    }
    // The procedure received the list's key, so the member is brought in line with it once the
    // save went through.
    idLogradouroSolicitante = CascataEndereco::ChaveDe(endereco->logradouro);
    Local->MSG_OK(QStringLiteral("Solicitante Alterado com Sucesso"), false);
    // mrOk is set only after a successful save, which lets the caller tell a changed applicant
    // from a cancelled dialog.
    setModalResult(mrOk);
}

bool TfrmAlterarSolicitanteOS::FormKeyDown(QKeyEvent* event)
{
    // Escape acts like "Cancelar", without asking. Returning true marks the key as handled, and
    // the base class does not see it.
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
