/*
 * Edits the applicant of an order: a person or a company, with the mother, the address, two
 * contacts and the kinships. Keys live in Estado and texts in the fields. Carrega takes both from
 * the order's row, and Monta then looks up the names and lists behind the keys, so it has to come
 * second. Choices made by the user write the key to Estado first and then refresh the fields that
 * depend on it. For saving, Retrata and PreencheParametros read the tab back. Two further
 * operations change the applicant, or the applicant's data, of the order under the cursor through
 * a dialog and copy the accepted values here.
 */
#include "service_orders/screens/ordem/AbaSolicitante.h"

#include "service_orders/screens/ordem/ApoioGravacaoOS.h"

#include "core/Local.h"
#include "core/frames/CadastroComum.h"
#include "core/frames/QueryLista.h"
#include "platform/db/Procedures.h"
#include "service_orders/ChecagensOS.h"
#include "service_orders/Public.h"
#include "service_orders/screens/dialogos/ufrmAlteraSolicitanteOS.h"
#include "service_orders/screens/dialogos/ufrmAtualizaDadosSolicitante.h"
#include "service_orders/screens/ordem/CamposSolicitante.h"
#include "service_orders/screens/ordem/CascataEndereco.h"
#include "service_orders/screens/ordem/ControlesOS.h"
#include "service_orders/screens/ordem/HostOS.h"
#include "service_orders/screens/ordem/ListasOS.h"
#include "service_orders/screens/ordem/PessoasOS.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace exq::service_orders {

using namespace controles;

AbaSolicitante::AbaSolicitante(QWidget* pagina, HostOS& host, TEstadoOS& estado)
    : AbaOS(pagina, host, estado), Estado(estado.Solicitante)
{
    auto* principal = new QVBoxLayout(pagina);
    // Assigning to the base part of this object fills its widget pointers in one step. It has to
    // come first, because the lines below use TbsPessoaFisica, gradeFisica and PgcPessoa from it.
    static_cast<PaginasDoSolicitante&>(*this) = MontaPaginasDoSolicitante(pagina);
    edtCelular = Mascara(TbsPessoaFisica, "edtCelular", exq::MaskedEdit::Tipo::Celular);
    gradeFisica->addWidget(new QLabel(QStringLiteral("Celular Contato"), TbsPessoaFisica), 4, 2);
    gradeFisica->addWidget(edtCelular, 5, 2);
    principal->addWidget(PgcPessoa);

    // The same assignment to a base part, here for the address group. The four names are given
    // from the widest to the narrowest: state, city, district, street.
    static_cast<GrupoDeEndereco&>(*this) = MontaGrupoDeEndereco(
        pagina, QStringLiteral("Endereço do Solicitante"),
        {"cmbEstadoSolicitante", "cmbCidadeSolicitante", "cmbBairroSolicitante", "cmbLogradouroSolicitante"},
        CascataEndereco::Prompts());
    principal->addWidget(grupoEndereco);

    auto* contatos = new QGridLayout;
    edtNmContato1 = Edit(pagina, "edtNmContato1", 50);
    edtTelContato1 = Edit(pagina, "edtTelContato1", 200);
    cmbParentescoContato1 = Lista(pagina, "cmbParentescoContato1");
    btnParentescoContato1 = Botao(pagina, "btnParentescoContato1", QStringLiteral("..."));
    edtNmContato2 = Edit(pagina, "edtNmContato2", 50);
    edtTelContato2 = Edit(pagina, "edtTelContato2", 200);
    cmbParentescoContato2 = Lista(pagina, "cmbParentescoContato2");
    contatos->addWidget(new QLabel(QStringLiteral("Nome do Contato 1*"), pagina), 0, 0);
    contatos->addWidget(edtNmContato1, 1, 0);
    contatos->addWidget(new QLabel(QStringLiteral("Telefone*"), pagina), 0, 1);
    contatos->addWidget(edtTelContato1, 1, 1);
    contatos->addWidget(new QLabel(QStringLiteral("Parentesco"), pagina), 0, 2);
    contatos->addWidget(cmbParentescoContato1, 1, 2);
    contatos->addWidget(btnParentescoContato1, 1, 3);
    contatos->addWidget(new QLabel(QStringLiteral("Nome do Contato 2"), pagina), 2, 0);
    contatos->addWidget(edtNmContato2, 3, 0);
    contatos->addWidget(new QLabel(QStringLiteral("Telefone"), pagina), 2, 1);
    contatos->addWidget(edtTelContato2, 3, 1);
    contatos->addWidget(new QLabel(QStringLiteral("Parentesco"), pagina), 2, 2);
    contatos->addWidget(cmbParentescoContato2, 3, 2);
    principal->addLayout(contatos);
    lblSeguradora = Rotulo(pagina, "lblSeguradora", QStringLiteral("O.S de SEGURADORA"));
    lblSeguradora->hide();
    principal->addWidget(lblSeguradora);
    principal->addStretch();

    endereco->Inicia();
    // The signal activated comes only from a choice by the user, not from code that moves the
    // list, so positioning the address from Estado does not run this handler.
    connect(endereco->logradouro, &QComboBox::activated, this, [this] { cmbLogradouroSolicitanteClick(); });
    connect(btnSolicitante, &QPushButton::clicked, this, [this] { btnSolicitanteClick(); });
    connect(btnMaeSolicitante, &QPushButton::clicked, this, [this] { btnMaeSolicitanteClick(); });
    connect(BtnPessoaJuridica, &QPushButton::clicked, this, [this] { BtnPessoaJuridicaClick(); });
    connect(btnParentesco, &QPushButton::clicked, this, [this] { btnParentescoClick(); });
    connect(btnParentescoContato1, &QPushButton::clicked, this, [this] { btnParentescoContato1Click(); });
    connect(btnEnderecoSolicitante, &QPushButton::clicked, this, [this] { btnEnderecoSolicitanteClick(); });
    // One handler serves the three lists. Since activated ignores changes made by code, refilling
    // the lists from Estado does not write half-filled lists back into it.
    for (exq::QueryCombo* parentesco : {cmbParentesco, cmbParentescoContato1, cmbParentescoContato2})
        connect(parentesco, &QComboBox::activated, this, [this] { GuardaParentescos(); });
}

// Takes keys and free texts from the row but looks nothing up: the names, documents and lists
// appear only when Monta runs. The address number, the complement and the contacts are complete
// already here.
void AbaSolicitante::Carrega(const TQueryLista& linha)
{
    // A Null key turns into 0, which the rest of the tab treats as no choice; PreencheParametros
    // turns such a key back into Null for the optional ones.
    const auto chave = [&linha](const char* nome) { return linha.FieldByName(QLatin1String(nome)).toInt(); };
    Estado.idSolicitante = chave("idPessoaSolicitante");
    Estado.idMaeSolicitante = chave("idMaeSolicitante");
    Estado.idLogradouroSolicitante = chave("idLogradouroSolicitante");
    Estado.idParentesco = chave("idParentescoSolicitante");
    Estado.idParentescoContato1 = chave("idParentescoContato1");
    Estado.idParentescoContato2 = chave("idParentescoContato2");
    const auto campo = [&linha](const char* nome) { return linha.FieldByName(QLatin1String(nome)).toString(); };
    EdtNnEndereco->setText(campo("nnEnderecoSolicitante"));
    EdtDsComplemento->setText(campo("dsComplementoEndereco"));
    edtNmContato1->setText(campo("nmContato1"));
    edtTelContato1->setText(campo("cdTelefoneContato1"));
    edtNmContato2->setText(campo("nmContato2"));
    edtTelContato2->setText(campo("cdTelefoneContato2"));
    // The kind of applicant shows its page alone.
    const QVariant fisica = linha.FieldByName(QStringLiteral("flPessoaFisica"));
    // An order that does not say which kind of applicant it has counts as a person's: Null gives
    // true, which shows page 0 and hides page 1.
    Estado.flPessoaFisica = exq::db::isNull(fisica) ? true : exq::db::asBool(fisica);
    PgcPessoa->setTabVisible(0, Estado.flPessoaFisica);
    PgcPessoa->setTabVisible(1, !Estado.flPessoaFisica);
    PgcPessoa->setCurrentIndex(Estado.flPessoaFisica ? 0 : 1);
    // The label doubles as the record that the order was loaded with a company as applicant;
    // DeSeguradora reads it back from here.
    lblSeguradora->setVisible(!Estado.flPessoaFisica);
}

// Fills the person's and the company's page alike, since both look up the same idSolicitante;
// which of them is seen was settled by Carrega.
void AbaSolicitante::Monta()
{
    RetornaSolicitante();
    RetornaMaeSolicitante();
    RetornaPessoaJuridica();
    RetornaEnderecoSolicitante();
    MontaParentescos();
}

void AbaSolicitante::PreparaInclusao()
{
    // A new order has no kind of applicant yet, so both pages are offered and the one in front
    // when saving decides. An earlier order may have left one of them hidden.
    PgcPessoa->setTabVisible(0, true);
    PgcPessoa->setTabVisible(1, true);
    PgcPessoa->setCurrentIndex(0);
    lblSeguradora->hide();
    // The lists as the clearing left them.
    GuardaParentescos();
}

void AbaSolicitante::Retrata(RetratoOS& r) const
{
    r.idSolicitante = Estado.idSolicitante;
    // Taken from the page in front and not from Estado.flPessoaFisica, because in a new order the
    // user changes the kind just by changing pages, which does not touch the flag.
    r.paginaPessoaFisica = PgcPessoa->currentWidget() == TbsPessoaFisica;
    r.idMaeSolicitante = Estado.idMaeSolicitante;
    r.cpf = edtCPFSolicitante->Valor().toString();
    r.rg = edtRGSolicitante->text();
    r.telefone = edtTelefone->text();
    // The street comes from the list as it stands on the screen, as it does in PreencheParametros,
    // so what is checked and what is stored agree.
    r.idLogradouroSolicitante = Chave(endereco->logradouro);
    r.numeroSolicitante = EdtNnEndereco->text();
    r.complementoSolicitante = EdtDsComplemento->text();
    r.nomeContato1 = edtNmContato1->text();
    r.telefoneContato1 = edtTelContato1->text();
}

// Only fills parameters and runs nothing. The bool is unnamed because the same values go out
// whatever it says.
void AbaSolicitante::PreencheParametros(exq::db::StoredProc& p, bool) const
{
    // Zero and below mean no choice: 37 goes out as 37, while 0 goes out as Null and not as a key
    // that refers to nobody.
    const auto chaveOuNulo = [](int chave) { return chave > 0 ? QVariant(chave) : QVariant(); };
    p.setParam(QStringLiteral("@idPessoaSolicitante"), Estado.idSolicitante);
    // No mother is stored as Null, by the insert and the update alike.
    p.setParam(QStringLiteral("@idMaeSolicitante"), chaveOuNulo(Estado.idMaeSolicitante));
    p.setParam(QStringLiteral("@idLogradouroSolicitante"), chaveOuNulo(Chave(endereco->logradouro)));
    p.setParam(QStringLiteral("@nnEnderecoSolicitante"), EdtNnEndereco->text());
    p.setParam(QStringLiteral("@dsComplementoEndereco"), EdtDsComplemento->text());
    p.setParam(QStringLiteral("@idParentescoSolicitante"), Chave(cmbParentesco));
    p.setParam(QStringLiteral("@idParentescoContato1"), Chave(cmbParentescoContato1));
    // The second contact may be left out: no kinship is stored as Null.
    p.setParam(QStringLiteral("@idParentescoContato2"), chaveOuNulo(Chave(cmbParentescoContato2)));
    p.setParam(QStringLiteral("@nmContato1"), edtNmContato1->text());
    p.setParam(QStringLiteral("@nmContato2"), edtNmContato2->text());
    p.setParam(QStringLiteral("@cdTelefoneContato1"), edtTelContato1->text());
    p.setParam(QStringLiteral("@cdTelefoneContato2"), edtTelContato2->text());
    // The personal data are sent from the person's page whichever page is in front.
    p.setParam(QStringLiteral("@cdCPFSolicitante"), edtCPFSolicitante->Valor().toString());
    p.setParam(QStringLiteral("@cdRGSolicitante"), edtRGSolicitante->text());
    p.setParam(QStringLiteral("@cdTelefoneSolicitante"), edtTelefone->text());
    p.setParam(QStringLiteral("@cdFoneSMS"), edtCelular->Valor().toString());
}

void AbaSolicitante::LimpaDestaques()
{
    PintaRotulo(lblNmSolicitante, Qt::black);
    PintaRotulo(lblNmMaeSolicitante, Qt::black);
}

// The page in front is the answer, not Estado.flPessoaFisica. It therefore also holds during an
// insertion, when both pages are visible.
bool AbaSolicitante::PessoaJuridicaAtiva() const
{
    return PgcPessoa->currentWidget() == TbsPessoaJuridica;
}

// The counterpart of MontaParentescos: lists to Estado here, Estado to lists there. It must run
// after each change made by the user, because any refill selects again from Estado and a choice
// not stored would be lost.
void AbaSolicitante::GuardaParentescos()
{
    Estado.idParentesco = Chave(cmbParentesco);
    Estado.idParentescoContato1 = Chave(cmbParentescoContato1);
    Estado.idParentescoContato2 = Chave(cmbParentescoContato2);
}

void AbaSolicitante::RetornaSolicitante()
{
    const PessoaOS p = LePessoa(Estado.idSolicitante);
    edtNmSolicitante->setText(p.nome);
    edtCPFSolicitante->setValor(p.cpf);
    edtRGSolicitante->setText(p.rg);
    edtTelefone->setText(p.telefones);
    // The e-mail has no field on this tab, so it is kept in Estado alone.
    Estado.EmailSolicitante = p.email;
    edtCelular->setValor(p.celular);
}

void AbaSolicitante::RetornaMaeSolicitante()
{
    edtNmMaeSolicitante->setText(LePessoa(Estado.idMaeSolicitante).nome);
}

// A company is looked up by the same key as a person, idSolicitante; only the fields shown differ.
void AbaSolicitante::RetornaPessoaJuridica()
{
    const PessoaOS p = LePessoa(Estado.idSolicitante);
    EdtPessoaJuridica->setText(p.nome);
    EdtRazaoSocial->setText(p.razaoSocial);
    EdtCNPJ->setText(p.cnpj);
}

void AbaSolicitante::RetornaEnderecoSolicitante()
{
    // PosicionaLogradouro sets the address lists to the street and gives back the postal code in
    // the same call, so the field and the lists cannot come from different streets.
    EdtCEPSolicitante->setValor(endereco->PosicionaLogradouro(Estado.idLogradouroSolicitante));
}

void AbaSolicitante::MontaParentescos()
{
    // One reading of the kinships fills the three lists.
    exq::service_orders::MontaParentescos(cmbParentesco, Estado.idParentesco);
    // These two take their entries from cmbParentesco, so it has to be filled before them.
    exq::service_orders::MontaParentescos(cmbParentescoContato1, Estado.idParentescoContato1, false, cmbParentesco);
    exq::service_orders::MontaParentescos(cmbParentescoContato2, Estado.idParentescoContato2, true, cmbParentesco);
}

// The lists already stand on the chosen street, so only the postal code is looked up, without
// positioning them again as RetornaEnderecoSolicitante does.
void AbaSolicitante::cmbLogradouroSolicitanteClick()
{
    Estado.idLogradouroSolicitante = Chave(endereco->logradouro);
    EdtCEPSolicitante->setValor(CascataEndereco::CepDoLogradouro(Estado.idLogradouroSolicitante));
}

void AbaSolicitante::btnSolicitanteClick()
{
    const TOperacao op = Host.Operacao();
    exq::registries::ConsultaDePessoa c;
    // The search opens on the current person when there is one to show: always in an update, and
    // in an insertion only once somebody was chosen. With a key of 0 in an insertion, idPessoa
    // keeps its default.
    if ((op == TOperacao::i && Estado.idSolicitante > 0) || op == TOperacao::u)
        c.idPessoa = Estado.idSolicitante;
    // Two different outcomes must be told apart: no value means that nothing was chosen and ends
    // the method, while a value of 0 or less is the refusal handled below.
    const auto chave = EscolhePessoaViva(c);
    if (!chave)
        return;
    // A person already dead is refused: the order keeps the applicant it had.
    if (*chave > 0) {
        Estado.idSolicitante = *chave;
        RetornaSolicitante();
    }
    Q_EMIT SolicitanteEscolhido();
    edtNmSolicitante->setFocus();
}

void AbaSolicitante::btnMaeSolicitanteClick()
{
    const TOperacao op = Host.Operacao();
    exq::registries::ConsultaDePessoa c;
    if ((op == TOperacao::i && Estado.idMaeSolicitante > 0) || op == TOperacao::u)
        c.idPessoa = Estado.idMaeSolicitante;
    // The mother is searched through Host.ConsultaPessoa and not through EscolhePessoaViva, so the
    // refusal applied to the applicant has no counterpart here. Without a choice the old key, the
    // name and the focus stay.
    if (const auto chave = Host.ConsultaPessoa(c)) {
        Estado.idMaeSolicitante = *chave;
        RetornaMaeSolicitante();
        edtNmMaeSolicitante->setFocus();
    }
}

void AbaSolicitante::BtnPessoaJuridicaClick()
{
    const TOperacao op = Host.Operacao();
    exq::registries::ConsultaDePessoa c;
    if (op == TOperacao::u || (op == TOperacao::i && Estado.idSolicitante > 0))
        c.idPessoa = Estado.idSolicitante;
    // The company's key replaces idSolicitante, the same one a person would use: an order has one
    // applicant, whichever page it was chosen on.
    if (const auto chave = Host.ConsultaPessoa(c, true)) {
        Estado.idSolicitante = *chave;
        RetornaPessoaJuridica();
    }
}

void AbaSolicitante::btnParentescoClick()
{
    // The callback refills all three lists and not just this one, so an entry changed in the
    // register shows up in each. The other two keep their choice because GuardaParentescos has
    // stored it in Estado.
    EscolheNoRegistro(QStringLiteral("TfrmCadParentesco"), Estado.idParentesco, [this] { MontaParentescos(); });
}

void AbaSolicitante::btnParentescoContato1Click()
{
    EscolheNoRegistro(QStringLiteral("TfrmCadParentesco"), Estado.idParentescoContato1, [this] { MontaParentescos(); });
}

void AbaSolicitante::btnEnderecoSolicitanteClick()
{
    // The callback positions the whole address group again, so state, city and district follow the
    // street and not just the postal code.
    EscolheNoRegistro(QStringLiteral("TfrmCadLogradouro"), Estado.idLogradouroSolicitante,
                      [this] { RetornaEnderecoSolicitante(); });
}

// Changes the applicant of the order under the cursor of the search. The right is checked first,
// before any order is opened; the status can be checked only after AbreOrdemDoCursor has brought
// that order in. Each refusal leaves the tab's applicant fields and keys untouched by this method.
void AbaSolicitante::AlterarSolicitantedaOS1Click()
{
    if (!Local->TemDireito(kDireitoAlterarSolicitante)) {
        Local->MSG_OK(QStringLiteral("Usuário Sem Permissão para Alterar Solicitante da OS."), true);
        return;
    }
    if (!Host.AbreOrdemDoCursor())
        return;
    if (E.Ordem.idStatusOS == kOSExecutada || E.Ordem.idStatusOS == kOSConcluida) {
        Local->MSG_OK(QStringLiteral("Não é possível alterar o Solicitante da OS quando esta estiver com o status "
                                     "definido como 'EXECUTADA' ou 'CONCLUÍDA'."),
                      false);
        return;
    }
    TfrmAlterarSolicitanteOS dialogo;
    dialogo.idOS = Host.idOS();
    CentraNaTela(&dialogo, Host.Tela());
    if (dialogo.exec() != mrOk)
        return;
    // The dialog's page in front decides the kind of applicant, and this tab then shows the
    // matching page alone, as Carrega does.
    Estado.flPessoaFisica = dialogo.PgcPessoa->currentWidget() == dialogo.TbsPessoaFisica;
    PgcPessoa->setTabVisible(0, Estado.flPessoaFisica);
    PgcPessoa->setTabVisible(1, !Estado.flPessoaFisica);
    PgcPessoa->setCurrentIndex(Estado.flPessoaFisica ? 0 : 1);
    // The key must be in place before either branch, because the lookups that follow read it from
    // Estado.
    Estado.idSolicitante = dialogo.idSolicitante;
    if (Estado.flPessoaFisica) {
        RetornaSolicitante();
        Estado.idMaeSolicitante = dialogo.idMaeSolicitante;
        RetornaMaeSolicitante();
        Estado.idParentesco = dialogo.idParentesco;
        // Only the selection moves, the entries being loaded already. A kinship of 0 is passed as
        // an empty value, which stands for no selection, and not as key 0.
        cmbParentesco->setChave(Estado.idParentesco > 0 ? QVariant(Estado.idParentesco) : QVariant());
    } else {
        // A company has no mother nor kinship: the order now stores none.
        Estado.idMaeSolicitante = 0;
        Estado.idParentesco = 0;
        RetornaMaeSolicitante();
        RetornaPessoaJuridica();
    }
    Estado.idLogradouroSolicitante = dialogo.idLogradouroSolicitante;
    RetornaEnderecoSolicitante();
    EdtNnEndereco->setText(dialogo.EdtNnEndereco->text());
    EdtDsComplemento->setText(dialogo.EdtDsComplemento->text());
    // Recorded only after an accepted dialog, since every other way out has returned above. The
    // search is then run again because its rows may still show the former applicant.
    Host.InsereHistoricoOS(QStringLiteral("ALTERADO SOLICITANTE DA OS"));
    Host.RefazBusca();
}

void AbaSolicitante::btnDadosSolicitanteClick(const QObject* botao)
{
    // The permission is asked for the button that was clicked, hence the parameter.
    if (!exq::frames::PodeExecutar(botao, QStringLiteral("Atualizar Dados Solicitante")))
        return;
    if (!Host.AbreOrdemDoCursor())
        return;
    TfrmAtualizaDadosSolicitante dialogo(Host.Tela());
    dialogo.idPessoaSolicitante = Estado.idSolicitante;
    dialogo.idOS = Host.idOS();
    if (dialogo.exec() != mrOk)
        return;
    // Only the parts ticked in the dialog are taken over; the others keep what the tab shows. The
    // dialog has closed by now, but it is a local object, so its fields can still be read.
    if (dialogo.chkEndereco->isChecked()) {
        Estado.idLogradouroSolicitante = Chave(dialogo.endereco->logradouro);
        EdtNnEndereco->setText(dialogo.EdtNnEndereco->text());
        EdtDsComplemento->setText(dialogo.EdtDsComplemento->text());
        // Runs after the new key is stored, since it positions the lists and the postal code from
        // Estado.
        RetornaEnderecoSolicitante();
    }
    if (dialogo.chkContatos->isChecked())
        edtTelefone->setText(dialogo.edtTelefone->text());
    Host.InsereHistoricoOS(QStringLiteral("ALTERADO DADOS DO SOLICITANTE."));
}

bool AbaSolicitante::DeSeguradora() const
{
    // isHidden tells whether the label itself was hidden. isVisible would also be false whenever
    // another tab is in front, and the answer would then depend on what the user is looking at.
    return !lblSeguradora->isHidden();
}

QString AbaSolicitante::DocumentoDoSolicitante() const
{
    // Gives the document of the kind in front: the CNPJ for a company, the CPF for a person.
    return PessoaJuridicaAtiva() ? EdtCNPJ->text() : edtCPFSolicitante->Valor().toString();
}

void AbaSolicitante::RegistraEmpresaParceira() const
{
    // For a person nothing is registered. For a company the address shown on this tab goes along
    // with its name and CNPJ.
    if (PessoaJuridicaAtiva())
        SalvaEmpresaParceira(EdtRazaoSocial->text(), EdtCNPJ->text(), E.Solicitante.idLogradouroSolicitante,
                             EdtNnEndereco->text(), EdtDsComplemento->text());
}

} // namespace exq::service_orders
