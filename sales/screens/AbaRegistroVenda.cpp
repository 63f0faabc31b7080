/*
 * Builds the sale's header page and keeps two things in step: the keys in the host's EstadoVenda
 * (person, order, contract, street) and the texts that show them. A new sale starts in
 * PreparaInclusao and a stored one in Carrega; afterwards the search buttons write a key first and
 * then refresh the fields that show it. On saving, ChecaGravacao has to pass before
 * ParametrosInsert, which takes the keys from the state and the date, free texts and box from the
 * controls. The control pointers stay null until MontaControles runs, so methods that touch them
 * call Monta() first or rely on a caller that did.
 */
#include "sales/screens/AbaRegistroVenda.h"

#include "contracts/Public.h"
#include "core/Local.h"
#include "core/frames/LookupOpener.h"
#include "core/frames/QueryLista.h"
#include "core/uDM.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "registries/Public.h"
#include "sales/screens/ControlesVenda.h"
#include "service_orders/Public.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace exq::sales::controles;

namespace {

const char* const kDicaSolicitante = "Localizar/cadastrar solicitante";

// Spaces alone count as empty: "   " gives a null QVariant, while " 12 " gives "12".
QVariant nuloSeVazio(const QLineEdit* e)
{
    const QString t = e->text().trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// The state uses 0 for "none chosen". This turns it into a null, so that an absent order, contract
// or street is not sent as a key with the value 0.
QVariant chaveOuNulo(int chave)
{
    return chave > 0 ? QVariant(chave) : QVariant();
}

// A field with a clear button on its left and a search button on its right.
QWidget* comBotoes(QWidget* pai, QLineEdit* campo, QPushButton* esquerda, QPushButton* direita)
{
    auto* caixa = new QWidget(pai);
    auto* h = new QHBoxLayout(caixa);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(esquerda);
    h->addWidget(campo, 1);
    // Only the right button may be left out; the left one and the field are added without a check.
    if (direita)
        h->addWidget(direita);
    return caixa;
}

} // namespace

AbaRegistroVenda::AbaRegistroVenda(QTabWidget* paginas, QWidget* pagina, HostVenda& host)
    : AbaVenda(paginas, pagina, QStringLiteral("tbsRegistroVenda"), QStringLiteral("Registro de Venda"), host)
{
}

// Creates the controls and assigns the public pointers, which are null before this runs. The
// connections come last, when each sender already exists.
void AbaRegistroVenda::MontaControles()
{
    auto* layout = new QVBoxLayout(corpo_);
    auto* dados = new QGroupBox(QStringLiteral("Dados da Venda"), corpo_);
    auto* g = new QGridLayout(dados);
    EdtDtVenda = Mascara(dados, "EdtDtVenda", exq::MaskedEdit::Tipo::Data);
    // The date is shown, not typed: PreparaInclusao or Carrega fills it in.
    EdtDtVenda->setReadOnly(true);
    EdtDtVenda->setEnabled(false);
    EdtCodVenda = Edit(dados, "EdtCodVenda", 0, true);
    EdtCodVenda->setEnabled(false);
    EdtCdOS = Edit(dados, "EdtCdOS", 0, true);
    EdtCdOSLeftButton = Botao(dados, "EdtCdOSLeftButton", QStringLiteral("X"));
    EdtCdOSRightButton = Botao(dados, "EdtCdOSRightButton", QStringLiteral("..."));
    chkUsoFuturo = Caixa(dados, "chkUsoFuturo", QStringLiteral("Venda Para Crédito Futuro"));
    chkUsoFuturo->setToolTip(QStringLiteral("Se marcado ira gerar um crédito para uso futuro pelo cliente"));
    edtCodContrato = Edit(dados, "edtCodContrato", 0, true);
    edtCodContratoLeftButton = Botao(dados, "edtCodContratoLeftButton", QStringLiteral("X"));
    edtCodContratoRightButton = Botao(dados, "edtCodContratoRightButton", QStringLiteral("..."));
    edtFilialVenda = Edit(dados, "edtFilialVenda", 0, true);
    g->addWidget(new QLabel(QStringLiteral("Data da Venda"), dados), 0, 0);
    g->addWidget(EdtDtVenda, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Cód. Venda"), dados), 0, 1);
    g->addWidget(EdtCodVenda, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Número da OS"), dados), 0, 2);
    g->addWidget(comBotoes(dados, EdtCdOS, EdtCdOSLeftButton, EdtCdOSRightButton), 1, 2);
    g->addWidget(chkUsoFuturo, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Número do Contrato"), dados), 0, 4);
    g->addWidget(comBotoes(dados, edtCodContrato, edtCodContratoLeftButton, edtCodContratoRightButton), 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Filial da Venda"), dados), 0, 5);
    g->addWidget(edtFilialVenda, 1, 5);
    layout->addWidget(dados);

    PgcPessoa = nomeado(new QTabWidget(corpo_), "PgcPessoa");
    tbsPessoaFisica = nomeado(new QWidget(PgcPessoa), "tbsPessoaFisica");
    tbsPessoaJuridica = nomeado(new QWidget(PgcPessoa), "tbsPessoaJuridica");
    // The order of these two calls fixes the tab indexes that MostraPaginaDoCliente uses: 0 for
    // the natural person, 1 for the legal one.
    PgcPessoa->addTab(tbsPessoaFisica, QStringLiteral("Pessoa &Física"));
    PgcPessoa->addTab(tbsPessoaJuridica, QStringLiteral("Pessoa &Jurídica"));
    {
        auto* f = new QGridLayout(tbsPessoaFisica);
        edtNmCliente = Edit(tbsPessoaFisica, "edtNmCliente", 0, true);
        btnCliente = Botao(tbsPessoaFisica, "btnCliente", QStringLiteral("..."));
        btnCliente->setToolTip(QString::fromUtf8(kDicaSolicitante));
        edtRGSolicitante = Edit(tbsPessoaFisica, "edtRGSolicitante", 0, true);
        edtCPFSolicitante = Mascara(tbsPessoaFisica, "edtCPFSolicitante", exq::MaskedEdit::Tipo::Cpf);
        edtCPFSolicitante->setReadOnly(true);
        edtTelefone = Edit(tbsPessoaFisica, "edtTelefone", 0, true);
        f->addWidget(new QLabel(QStringLiteral("Nome do Cliente"), tbsPessoaFisica), 0, 0);
        f->addWidget(edtNmCliente, 1, 0);
        f->addWidget(btnCliente, 1, 1);
        f->addWidget(new QLabel(QStringLiteral("RG do Solicitante"), tbsPessoaFisica), 0, 2);
        f->addWidget(edtRGSolicitante, 1, 2);
        f->addWidget(new QLabel(QStringLiteral("CPF do Solicitante"), tbsPessoaFisica), 0, 3);
        f->addWidget(edtCPFSolicitante, 1, 3);
        f->addWidget(new QLabel(QStringLiteral("Telefone"), tbsPessoaFisica), 0, 4);
        f->addWidget(edtTelefone, 1, 4);
    }
    {
        auto* j = new QGridLayout(tbsPessoaJuridica);
        EdtPessoaJuridica = Edit(tbsPessoaJuridica, "EdtPessoaJuridica", 0, true);
        BtnPessoaJuridica = Botao(tbsPessoaJuridica, "BtnPessoaJuridica", QStringLiteral("..."));
        BtnPessoaJuridica->setToolTip(QString::fromUtf8(kDicaSolicitante));
        EdtRazaoSocial = Edit(tbsPessoaJuridica, "EdtRazaoSocial", 0, true);
        EdtCNPJ = Edit(tbsPessoaJuridica, "EdtCNPJ", 0, true);
        j->addWidget(new QLabel(QStringLiteral("Nome"), tbsPessoaJuridica), 0, 0);
        j->addWidget(EdtPessoaJuridica, 1, 0);
        j->addWidget(BtnPessoaJuridica, 1, 1);
        j->addWidget(new QLabel(QStringLiteral("Razão Social"), tbsPessoaJuridica), 0, 2);
        j->addWidget(EdtRazaoSocial, 1, 2);
        j->addWidget(new QLabel(QStringLiteral("CNPJ"), tbsPessoaJuridica), 0, 3);
        j->addWidget(EdtCNPJ, 1, 3);
    }
    layout->addWidget(PgcPessoa);
    layout->addWidget(new QLabel(QStringLiteral("Observação da Venda:"), corpo_));
    EdtObsVenda = Edit(corpo_, "EdtObsVenda", 200);
    layout->addWidget(EdtObsVenda);

    auto* endereco = new QGroupBox(QStringLiteral("Endereço"), corpo_);
    auto* e = new QGridLayout(endereco);
    EdtLogradouroReside = Edit(endereco, "EdtLogradouroReside", 0, true);
    BtnLogradouroReside = Botao(endereco, "BtnLogradouroReside", QStringLiteral("..."));
    EdtNnReside = Edit(endereco, "EdtNnReside", 10);
    EdtDsComplementoReside = Edit(endereco, "EdtDsComplementoReside", 80);
    edtBairro = Edit(endereco, "edtBairro", 0, true);
    edtCidade = Edit(endereco, "edtCidade", 0, true);
    edtEstado = Edit(endereco, "edtEstado", 0, true);
    edtCEP = Edit(endereco, "edtCEP", 0, true);
    // A null title marks a control without a label that still takes a column of its own. Here the
    // street is in column 0, its search button in 1, the number in 2 and the complement in 3.
    const std::pair<const char*, QWidget*> campos[] = {{"Logradouro", EdtLogradouroReside},
                                                       {nullptr, BtnLogradouroReside},
                                                       {"Número", EdtNnReside},
                                                       {"Complemento", EdtDsComplementoReside}};
    int coluna = 0;
    for (const auto& [titulo, w] : campos) {
        if (titulo)
            e->addWidget(new QLabel(QString::fromUtf8(titulo), endereco), 0, coluna);
        // The column advances only here, after the label has used the same value, so a title stays
        // right above its control.
        e->addWidget(w, 1, coluna++);
    }
    // The second group starts again at column 0, in rows 2 and 3, below the first group's rows 0
    // and 1.
    coluna = 0;
    for (const auto& [titulo, w] : {std::pair{"Bairro", edtBairro}, std::pair{"Cidade", edtCidade},
                                    std::pair{"Estado", edtEstado}, std::pair{"CEP", edtCEP}}) {
        e->addWidget(new QLabel(QString::fromUtf8(titulo), endereco), 2, coluna);
        e->addWidget(w, 3, coluna++);
    }
    layout->addWidget(endereco);
    layout->addStretch(1);

    connect(btnCliente, &QPushButton::clicked, this, [this] { btnClienteClick(); });
    connect(BtnPessoaJuridica, &QPushButton::clicked, this, [this] { BtnPessoaJuridicaClick(); });
    connect(BtnLogradouroReside, &QPushButton::clicked, this, [this] { BtnLogradouroResideClick(); });
    connect(EdtCdOSLeftButton, &QPushButton::clicked, this, [this] { EdtCdOSLeftButtonClick(); });
    connect(EdtCdOSRightButton, &QPushButton::clicked, this, [this] { EdtCdOSRightButtonClick(); });
    connect(edtCodContratoLeftButton, &QPushButton::clicked, this, [this] { edtCodContratoLeftButtonClick(); });
    connect(edtCodContratoRightButton, &QPushButton::clicked, this, [this] { edtCodContratoRightButtonClick(); });
    // clicked is raised by the user's click and not by setChecked(). Code that sets the box itself
    // therefore has to call chkUsoFuturoClick() afterwards, as PreparaInclusao and Carrega do.
    connect(chkUsoFuturo, &QCheckBox::clicked, this, [this] { chkUsoFuturoClick(); });
    // The box starts unticked: no contract to choose. The sale's keys are left as they are (the
    // page may be built after they were read).
    edtCodContratoLeftButton->setVisible(false);
    edtCodContratoRightButton->setVisible(false);
}

// With ambas both tabs stay visible and fisica only picks the one in front; without it the other
// kind's tab is hidden. So (true, true) leaves the choice open on a new sale, and (false, false)
// shows the legal person's tab alone.
void AbaRegistroVenda::MostraPaginaDoCliente(bool fisica, bool ambas)
{
    PgcPessoa->setTabVisible(0, ambas || fisica);
    PgcPessoa->setTabVisible(1, ambas || !fisica);
    PgcPessoa->setCurrentWidget(fisica ? tbsPessoaFisica : tbsPessoaJuridica);
}

void AbaRegistroVenda::PreparaInclusao(const QString& nmFilial, const QDate& hoje)
{
    Monta();
    EstadoVenda& E = host_.Estado();
    // E is a reference to the host's own state, so this assignment drops the previous sale's keys
    // for everyone who reads Estado(), not just for this page.
    E = EstadoVenda{};
    MostraPaginaDoCliente(true, true);
    edtFilialVenda->setText(nmFilial);
    EdtDtVenda->setValor(hoje);
    chkUsoFuturo->setChecked(false);
    // Called by hand because setChecked() does not raise clicked. With the box off it hides the
    // contract buttons and clears the contract's key and text.
    chkUsoFuturoClick();
}

// Keys go into the state first, because the client and street lookups at the end take their ids
// from there and not from the row. A NULL key column becomes 0 through toInt(), which the rest of
// the page reads as "none".
void AbaRegistroVenda::Carrega(const TQueryLista& q)
{
    Monta();
    EstadoVenda& E = host_.Estado();
    E.idOS = q.FieldByName(QStringLiteral("idOS")).toInt();
    E.idContrato = q.FieldByName(QStringLiteral("idContrato")).toInt();
    E.idPessoa = q.FieldByName(QStringLiteral("idPessoa")).toInt();
    E.idLogradouroReside = q.FieldByName(QStringLiteral("idLogradouroReside")).toInt();
    E.idEmpresa = q.FieldByName(QStringLiteral("idEmpresa")).toInt();
    E.flPessoaFisica = exq::db::asBool(q.FieldByName(QStringLiteral("flPessoaFisica")));
    EdtDtVenda->setValor(exq::db::asDate(q.FieldByName(QStringLiteral("dtVenda"))));
    EdtCdOS->setText(q.FieldByName(QStringLiteral("cdOS")).toString().trimmed());
    EdtObsVenda->setText(q.FieldByName(QStringLiteral("dsObservacao")).toString());
    edtFilialVenda->setText(q.FieldByName(QStringLiteral("nmFilial")).toString().trimmed());
    EdtCodVenda->setText(q.FieldByName(QStringLiteral("cdVenda")).toString().trimmed());
    EdtNnReside->setText(q.FieldByName(QStringLiteral("nnEnderecoReside")).toString().trimmed());
    EdtDsComplementoReside->setText(q.FieldByName(QStringLiteral("dsComplementoReside")).toString().trimmed());
    chkUsoFuturo->setChecked(exq::db::asBool(q.FieldByName(QStringLiteral("flVendaUsoFuturo"))));
    // With the box off this call sets idContrato to 0 and clears its text, which is why both are
    // filled again right after it. For a row with contract 57 and the box off, the key goes 57, 0,
    // 57. Moving the call below those lines would lose the contract.
    chkUsoFuturoClick();
    // The contract is shown as the sale keeps it, also when the box is not ticked.
    E.idContrato = q.FieldByName(QStringLiteral("idContrato")).toInt();
    edtCodContrato->setText(q.FieldByName(QStringLiteral("cdContrato")).toString().trimmed());
    // A stored sale shows only the tab of its own kind of client, unlike a new one.
    MostraPaginaDoCliente(E.flPessoaFisica, false);
    if (E.flPessoaFisica)
        MontaCliente();
    else
        RetornaPessoaJuridica();
    // The page is built by now, so a sale without a street also gets through and has its address
    // fields blanked.
    RetornaLogradouroReside();
}

// Stops at the first failure, so the user sees one message at a time. Only the date and the client
// are required; the order, contract, street and free texts may be missing and are then sent as
// nulls.
bool AbaRegistroVenda::ChecaGravacao()
{
    Monta();
    // Both tests are needed to refuse a malformed date as well as one left blank.
    if (!EdtDtVenda->Valido() || EdtDtVenda->Vazio()) {
        Local->MSG_OK(QStringLiteral("O Campo 'Data da Venda' é obrigatório!\nVerifique se a data é válida."), true);
        EdtDtVenda->setFocus();
        return false;
    }
    // The key decides, not the name on the screen: a client counts as chosen only when idPessoa is
    // above 0.
    if (host_.Estado().idPessoa <= 0) {
        Local->MSG_OK(QStringLiteral("O Campo 'Nome do Cliente' é obrigatório!"), true);
        (PgcPessoa->currentWidget() == tbsPessoaJuridica ? EdtPessoaJuridica : edtNmCliente)->setFocus();
        return false;
    }
    return true;
}

// Reads the controls without calling Monta(), which this const method leaves to its caller.
// ChecaGravacao builds the page and also guarantees idPessoa, which is sent as it is, without the
// null conversion given to the other keys.
void AbaRegistroVenda::ParametrosInsert(exq::db::StoredProc& sp) const
{
    // Estado() cannot be called on the host as this const method sees it, hence the cast. The
    // state is only read here.
    const EstadoVenda& E = const_cast<HostVenda&>(host_).Estado();
    // The date is sent with the time 00:00. Seller and branch come from the logged-in user in
    // Local, so the text of edtFilialVenda has no part in the insert.
    sp.setParam(QStringLiteral("@dtVenda"), QDateTime(EdtDtVenda->Valor().toDate(), QTime(0, 0)))
        .setParam(QStringLiteral("@idOS"), chaveOuNulo(E.idOS))
        .setParam(QStringLiteral("@idUsuarioVende"), Local->idUsuario)
        .setParam(QStringLiteral("@idFilialVende"), Local->idFilialUsuario)
        .setParam(QStringLiteral("@dsObservacao"), nuloSeVazio(EdtObsVenda))
        .setParam(QStringLiteral("@idPessoa"), E.idPessoa)
        .setParam(QStringLiteral("@idLogradouroReside"), chaveOuNulo(E.idLogradouroReside))
        .setParam(QStringLiteral("@nnEnderecoReside"), nuloSeVazio(EdtNnReside))
        .setParam(QStringLiteral("@dsComplementoReside"), nuloSeVazio(EdtDsComplementoReside))
        .setParam(QStringLiteral("@idContrato"), chaveOuNulo(E.idContrato))
        .setParam(QStringLiteral("@flVendaUsoFuturo"), chkUsoFuturo->isChecked());
}

void AbaRegistroVenda::MostraCodigo(qint64 cdVenda)
{
    Monta();
    EdtCodVenda->setText(QString::number(cdVenda));
}

// Shared by both client buttons; juridica selects the search window and the fields to refresh.
// Closing the search without a choice leaves state and page untouched.
void AbaRegistroVenda::EscolheCliente(bool juridica)
{
    EstadoVenda& E = host_.Estado();
    exq::registries::ConsultaDePessoa consulta;
    consulta.consulta = host_.SomenteConsulta();
    consulta.posicao = exq::frames::PosicaoDaConsulta(host_.TelaDaVenda(), 25, 25);
    // The current client is handed to the search when there is one to start from: during an
    // inclusion only once someone has been chosen, and during operation u in any case. Otherwise
    // the field keeps its default.
    if ((host_.Operacao() == TOperacao::i && E.idPessoa > 0) || host_.Operacao() == TOperacao::u)
        consulta.idPessoa = E.idPessoa;
    const std::optional<int> escolhida =
        juridica ? exq::registries::ConsultaPessoaJuridica(consulta) : exq::registries::ConsultaPessoaFisica(consulta);
    if (!escolhida)
        return;
    // The key has to be stored before the refresh below, since both refresh methods look the
    // person up by the id in the state.
    E.idPessoa = *escolhida;
    E.flPessoaFisica = !juridica;
    if (juridica)
        RetornaPessoaJuridica();
    else
        MontaCliente();
}

void AbaRegistroVenda::btnClienteClick()
{
    EscolheCliente(false);
}

void AbaRegistroVenda::BtnPessoaJuridicaClick()
{
    EscolheCliente(true);
}

// Reads the person again by the key in the state, so it serves both a fresh choice and a loaded
// sale. It also moves the focus to the name, which RetornaPessoaJuridica does not do for its own
// field.
void AbaRegistroVenda::MontaCliente()
{
    Monta();
    MostraPessoaFisica(host_.Estado().idPessoa, edtNmCliente, edtCPFSolicitante, edtRGSolicitante, edtTelefone);
    edtNmCliente->setFocus();
}

void AbaRegistroVenda::RetornaPessoaJuridica()
{
    Monta();
    MostraPessoaJuridica(host_.Estado().idPessoa, EdtPessoaJuridica, EdtRazaoSocial, EdtCNPJ);
}

// A cancelled search changes nothing. After a choice the focus goes to the number, the next thing
// to type, because the street's own data come from the lookup.
void AbaRegistroVenda::BtnLogradouroResideClick()
{
    const QPoint onde = exq::frames::PosicaoDaConsulta(host_.TelaDaVenda());
    if (const auto chave = Local->ConsultaChave(QStringLiteral("TfrmCadLogradouro"), false, onde.x(), onde.y())) {
        host_.Estado().idLogradouroReside = *chave;
        RetornaLogradouroReside();
        EdtNnReside->setFocus();
    }
}

// May be called before the page exists. Without a street it then returns without building the
// page; with one it builds it. On a page already built, key 0 goes through and empties the five
// street fields.
void AbaRegistroVenda::RetornaLogradouroReside()
{
    // No street to show on a page not built yet: its fields start empty.
    if (!Montada() && host_.Estado().idLogradouroReside <= 0)
        return;
    Monta();
    MostraLogradouro(host_.Estado().idLogradouroReside, EdtLogradouroReside, edtCEP, edtBairro, edtCidade, edtEstado);
}

// Key and text are cleared together: the insert sends the key, so clearing the text alone would
// leave the sale tied to the order.
void AbaRegistroVenda::EdtCdOSLeftButtonClick()
{
    Monta();
    host_.Estado().idOS = 0;
    EdtCdOS->clear();
}

// Two different numbers come back: idOS is kept for the insert, and cdOS is only displayed.
void AbaRegistroVenda::EdtCdOSRightButtonClick()
{
    Monta();
    // An order, not a sale, is what a sale belongs to.
    const auto escolhida = exq::service_orders::LocalizaOS(false, host_.TelaDaVenda());
    if (!escolhida || escolhida->venda)
        return;
    host_.Estado().idOS = escolhida->idOS;
    EdtCdOS->setText(QString::number(escolhida->cdOS));
}

// Serves the "X" button and also chkUsoFuturoClick, which uses it to drop the contract when the
// box is cleared.
void AbaRegistroVenda::edtCodContratoLeftButtonClick()
{
    Monta();
    host_.Estado().idContrato = 0;
    edtCodContrato->clear();
}

void AbaRegistroVenda::edtCodContratoRightButtonClick()
{
    Monta();
    TfrmLocalizaContrato busca(host_.TelaDaVenda());
    // Leaving the dialog any other way than with mrOk keeps the contract already chosen.
    if (busca.exec() != mrOk)
        return;
    host_.Estado().idContrato = busca.Campo(QStringLiteral("idContrato")).toInt();
    edtCodContrato->setText(busca.Campo(QStringLiteral("cdContrato")).toString().trimmed());
}

// Ticking only reveals the contract buttons; unticking hides them and also discards the contract.
// A new sale without the box therefore reaches the insert with a null @idContrato.
void AbaRegistroVenda::chkUsoFuturoClick()
{
    Monta();
    const bool futuro = chkUsoFuturo->isChecked();
    edtCodContratoLeftButton->setVisible(futuro);
    edtCodContratoRightButton->setVisible(futuro);
    if (!futuro)
        edtCodContratoLeftButtonClick();
}
