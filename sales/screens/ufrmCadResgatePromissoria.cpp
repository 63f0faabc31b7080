/*
 * Edits the redemption of promissory notes in two tabs, one for the redemption with its client,
 * branch and address, the other for its instalments. The base frame drives the list and the save,
 * calling back here for the query, the procedure parameters and the filling of the fields. Ids
 * held in members (client, street, branch, ChaveID) are the real state, and most of the visible
 * texts are looked up from them. Instalments are written directly by functions of exq::sales
 * rather than by the save, so the redemption needs its key first.
 */
#include "sales/screens/ufrmCadResgatePromissoria.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/LookupOpener.h"
#include "core/services/ListServices.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "core/widgets/MoneyEdit.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "registries/Public.h"
#include "sales/ListaVendas.h"
#include "sales/screens/ControlesVenda.h"
#include "service_orders/Public.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmCadResgatePromissoria)

using namespace exq::sales::controles;
using exq::sales::LinhaParcelaResgate;

namespace {

const char* const kDicaSolicitante = "Localizar/cadastrar solicitante";

// Sends a field left blank, or holding only spaces, as a database null instead of an empty string.
// A value such as " 12 " goes out as "12".
QVariant nuloSeVazio(const QLineEdit* e)
{
    const QString t = e->text().trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// A label over its control, in the grid's row pair starting at `linha`.
void rotulado(QGridLayout* g, QWidget* pai, int linha, int coluna, const QString& rotulo, QWidget* controle,
              int colunas = 1)
{
    // Each labelled control takes two grid rows, so a second line of controls must start at
    // `linha` 2, as the address group does. With `colunas` 2 the next control must skip a column:
    // the street starts at 0 and the number at 2.
    g->addWidget(new QLabel(rotulo, pai), linha, coluna, 1, colunas);
    g->addWidget(controle, linha + 1, coluna, 1, colunas);
}

} // namespace

// Builds both tabs by hand and wires the buttons. The object names, rights tags and tab positions
// set here are relied on by the handlers below, so a control moved to another tab or index needs
// those handlers checked too.
TfrmCadResgatePromissoria::TfrmCadResgatePromissoria(QWidget* parent) : TfrmCad_SPMestreDetalhe(parent)
{
    setObjectName(QStringLiteral("frmCadResgatePromissoria"));
    setWindowTitle(QStringLiteral("Resgate de Promissórias"));
    // The order is insert, update, delete. SetInsert, SetUpdate and SetDelete fill the parameters
    // of these procedures through SPI, SPU and SPD.
    setProcedimentos(QString::fromLatin1(exq::sales::kSPIfunResgatePromissoria),
                     QString::fromLatin1(exq::sales::kSPUfunResgatePromissoria),
                     QString::fromLatin1(exq::sales::kSPDfunResgatePromissoria));
    exq::direitos::SetTag(tbtInclui, kDireitoInclui);
    exq::direitos::SetTag(tbtAltera, kDireitoAltera);
    exq::direitos::SetTag(tbtExclui, kDireitoExclui);
    // The position of each item is cast straight to LocalizaResgatePor in MontaQry and
    // BtnLocalizaClick, so the items must stay in the order of that enumeration.
    cmbLocalizaPor->addItems({QStringLiteral("Cód. do Resgate"), QStringLiteral("Cliente"), QStringLiteral("Filial"),
                              QStringLiteral("Data")});
    // `activated` fires on the user's choice only, so selecting an item from code neither clears
    // the search text nor changes its mask.
    connect(cmbLocalizaPor, &QComboBox::activated, this, [this] { cmbLocalizaPorClick(); });

    // --- "Promissória" ---
    pgcDados->setTabText(0, QStringLiteral("Promissória"));
    auto* pagina = new QVBoxLayout(tbsPrincipal);
    auto* dados = new QGridLayout;
    EdtDtResgate = Mascara(tbsPrincipal, "EdtDtResgate", exq::MaskedEdit::Tipo::Data);
    CmbFiliais = nomeado(new QComboBox(tbsPrincipal), "CmbFiliais");
    rotulado(dados, tbsPrincipal, 0, 0, QStringLiteral("Data do Resgate"), EdtDtResgate);
    rotulado(dados, tbsPrincipal, 0, 1, QStringLiteral("Filial do Resgate"), CmbFiliais);
    dados->setColumnStretch(2, 1);
    pagina->addLayout(dados);

    PgcPessoa = nomeado(new QTabWidget(tbsPrincipal), "PgcPessoa");
    tbsPessoaFisica = nomeado(new QWidget(PgcPessoa), "tbsPessoaFisica");
    tbsPessoaJuridica = nomeado(new QWidget(PgcPessoa), "tbsPessoaJuridica");
    // MostraPaginaDoCliente shows and hides these pages by index: the natural person must stay at
    // 0 and the company at 1.
    PgcPessoa->addTab(tbsPessoaFisica, QStringLiteral("Pessoa &Física"));
    PgcPessoa->addTab(tbsPessoaJuridica, QStringLiteral("Pessoa &Jurídica"));
    {
        auto* f = new QGridLayout(tbsPessoaFisica);
        edtNmCliente = Edit(tbsPessoaFisica, "edtNmCliente", 0, true);
        btnCliente = Botao(tbsPessoaFisica, "btnCliente", QStringLiteral("..."));
        btnCliente->setToolTip(QString::fromUtf8(kDicaSolicitante));
        Local->BtnEdit(edtNmCliente, btnCliente);
        edtCPFSolicitante = Mascara(tbsPessoaFisica, "edtCPFSolicitante", exq::MaskedEdit::Tipo::Cpf);
        edtCPFSolicitante->setReadOnly(true);
        edtRGSolicitante = Edit(tbsPessoaFisica, "edtRGSolicitante", 0, true);
        edtTelefone = Edit(tbsPessoaFisica, "edtTelefone", 0, true);
        rotulado(f, tbsPessoaFisica, 0, 0, QStringLiteral("Nome do Cliente"), edtNmCliente);
        rotulado(f, tbsPessoaFisica, 0, 1, QStringLiteral("CPF do Solicitante"), edtCPFSolicitante);
        rotulado(f, tbsPessoaFisica, 0, 2, QStringLiteral("RG do Solicitante"), edtRGSolicitante);
        rotulado(f, tbsPessoaFisica, 0, 3, QStringLiteral("Telefone"), edtTelefone);
        f->setColumnStretch(0, 1);
    }
    {
        auto* j = new QGridLayout(tbsPessoaJuridica);
        EdtPessoaJuridica = Edit(tbsPessoaJuridica, "EdtPessoaJuridica", 0, true);
        BtnPessoaJuridica = Botao(tbsPessoaJuridica, "BtnPessoaJuridica", QStringLiteral("..."));
        BtnPessoaJuridica->setToolTip(QString::fromUtf8(kDicaSolicitante));
        Local->BtnEdit(EdtPessoaJuridica, BtnPessoaJuridica);
        EdtRazaoSocial = Edit(tbsPessoaJuridica, "EdtRazaoSocial", 0, true);
        EdtCNPJ = Edit(tbsPessoaJuridica, "EdtCNPJ", 0, true);
        rotulado(j, tbsPessoaJuridica, 0, 0, QStringLiteral("Nome"), EdtPessoaJuridica);
        rotulado(j, tbsPessoaJuridica, 0, 1, QStringLiteral("Razão Social"), EdtRazaoSocial);
        rotulado(j, tbsPessoaJuridica, 0, 2, QStringLiteral("CNPJ"), EdtCNPJ);
        j->setColumnStretch(0, 1);
        j->setColumnStretch(1, 1);
    }
    pagina->addWidget(PgcPessoa);

    auto* endereco = nomeado(new QGroupBox(QStringLiteral("Endereço"), tbsPrincipal), "grpEndereco");
    auto* e = new QGridLayout(endereco);
    // Of the whole address, the save sends just the street's id, the number and the complement.
    // District, city, state and CEP are display values that MostraLogradouro fills from the
    // street.
    EdtLogradouroReside = Edit(endereco, "EdtLogradouroReside", 0, true);
    BtnLogradouroReside = Botao(endereco, "BtnLogradouroReside", QStringLiteral("..."));
    Local->BtnEdit(EdtLogradouroReside, BtnLogradouroReside);
    EdtNnReside = Edit(endereco, "EdtNnReside", 50);
    EdtDsComplementoReside = Edit(endereco, "EdtDsComplementoReside", 50);
    edtBairro = Edit(endereco, "edtBairro", 0, true);
    edtCidade = Edit(endereco, "edtCidade", 0, true);
    edtEstado = Edit(endereco, "edtEstado", 0, true);
    edtCEP = Edit(endereco, "edtCEP", 0, true);
    rotulado(e, endereco, 0, 0, QStringLiteral("Logradouro"), EdtLogradouroReside, 2);
    rotulado(e, endereco, 0, 2, QStringLiteral("Número"), EdtNnReside);
    rotulado(e, endereco, 0, 3, QStringLiteral("Complemento"), EdtDsComplementoReside);
    rotulado(e, endereco, 2, 0, QStringLiteral("Bairro"), edtBairro);
    rotulado(e, endereco, 2, 1, QStringLiteral("Cidade"), edtCidade);
    rotulado(e, endereco, 2, 2, QStringLiteral("Estado"), edtEstado);
    rotulado(e, endereco, 2, 3, QStringLiteral("CEP"), edtCEP);
    pagina->addWidget(endereco);
    pagina->addWidget(new QLabel(QStringLiteral("Observação:"), tbsPrincipal));
    EdtObs = Edit(tbsPrincipal, "EdtObs", 250);
    pagina->addWidget(EdtObs);
    pagina->addStretch(1);

    // --- "Parcelas" ---
    tbsParcelas = nomeado(new QWidget, "tbsParcelas");
    // The page was created without a parent; addTab hands it to the tab widget, which owns it from
    // here on.
    pgcDados->addTab(tbsParcelas, QStringLiteral("Parcelas"));
    auto* parcelas = new QVBoxLayout(tbsParcelas);
    parcelas->addWidget(new QLabel(QStringLiteral("Parcelas do Resgate"), tbsParcelas));
    auto* botoes = new QHBoxLayout;
    BtnIncluirParcela = Botao(tbsParcelas, "BtnIncluirParcela", QStringLiteral("Incluir Parcela"));
    BtnExcluirParcela = Botao(tbsParcelas, "BtnExcluirParcela", QStringLiteral("Excluir Parcela"));
    // The same two rights are tested again in the click handlers before anything is written.
    exq::direitos::SetTag(BtnIncluirParcela, kDireitoIncluiParcela);
    exq::direitos::SetTag(BtnExcluirParcela, kDireitoExcluiParcela);
    botoes->addWidget(BtnIncluirParcela);
    botoes->addWidget(BtnExcluirParcela);
    botoes->addStretch(1);
    parcelas->addLayout(botoes);
    LsvParcelas =
        ListaDeLinhas(tbsParcelas, "LsvParcelas",
                      {QStringLiteral("Referência"), QStringLiteral("Vencimento"), QStringLiteral("Valor"),
                       QStringLiteral("Forma de PGTO"), QStringLiteral("Nº Documento"), QStringLiteral("Pagamento"),
                       QStringLiteral("Valor Pago"), QStringLiteral("Usuário"), QStringLiteral("Nome do Usuário")});
    parcelas->addWidget(LsvParcelas);
    chbMarcarDesmarcarTodas = Caixa(tbsParcelas, "chbMarcarDesmarcarTodas", QStringLiteral("Marcar/Desmarcar todas"));
    parcelas->addWidget(chbMarcarDesmarcarTodas);
    QtdAbasFixas = 1;

    connect(btnCliente, &QPushButton::clicked, this, [this] { btnClienteClick(); });
    connect(BtnPessoaJuridica, &QPushButton::clicked, this, [this] { BtnPessoaJuridicaClick(); });
    connect(BtnLogradouroReside, &QPushButton::clicked, this, [this] { BtnLogradouroResideClick(); });
    connect(BtnIncluirParcela, &QPushButton::clicked, this, [this] { BtnIncluirParcelaClick(); });
    connect(BtnExcluirParcela, &QPushButton::clicked, this, [this] { BtnExcluirParcelaClick(); });
    // `clicked` answers the user and not setChecked. Rows loaded later take their mark from the
    // box's state, which MontaParcelas reads itself.
    connect(chbMarcarDesmarcarTodas, &QCheckBox::clicked, this, [this] { chbMarcarDesmarcarTodasClick(); });
}

// --- the list ---

void TfrmCadResgatePromissoria::MontaQry(bool PreencherCampos)
{
    // Turns the frame's state into list criteria. The key narrows the list while inserting,
    // updating or when the fields are to be filled, and the search text counts as a search only
    // when Op is `l`. The SQL itself comes from MontaListaResgates, whose lines and parameters are
    // copied into QRY.
    exq::sales::CriteriosListaResgates c;
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos)
        c.idResgate = ChaveID;
    c.buscando = Op == TOperacao::l;
    // A combo with nothing selected reports -1, which qMax turns into 0, the search by code.
    c.localizaPor = static_cast<exq::sales::LocalizaResgatePor>(qMax(0, cmbLocalizaPor->currentIndex()));
    c.texto = EdtTextoLocaliza->text();
    const exq::sales::ListaResgatesMontada lista = exq::sales::MontaListaResgates(DM->ADOConnection1, c);
    QRY->Clear();
    // The first line of the built list is kept when there is one, so the empty result still has
    // the list's columns; the false condition then guarantees no rows.
    if (!lista.recusa.isEmpty()) {
        // A text that cannot be searched lists nothing (the search button refuses it first).
        QRY->Add(lista.linhas.isEmpty() ? QStringLiteral("SELECT R.idResgate") : lista.linhas.first());
        QRY->Add(QStringLiteral("FROM funResgatePromissoria R WHERE 1 = 0"));
        return;
    }
    for (const QString& linha : lista.linhas)
        QRY->Add(linha);
    // The values are bound as parameters and never joined into the SQL text.
    for (const auto& [nome, valor] : lista.params.items())
        QRY->Bind(nome, valor);
    // The kResgatesDaLista limit belongs to the ordinary listing; a search passes 0 in its place.
    QRY->Limitar(Op == TOperacao::l ? 0 : exq::sales::kResgatesDaLista);
    QRY->ContarCom(lista.contagem);
}

// Builds the list once just to learn whether the text would be refused, and discards the SQL. The
// base's search, which comes last, runs only when there is no refusal; otherwise the reason is
// shown and the focus goes back to the text.
void TfrmCadResgatePromissoria::BtnLocalizaClick()
{
    exq::sales::CriteriosListaResgates c;
    c.buscando = true;
    c.localizaPor = static_cast<exq::sales::LocalizaResgatePor>(qMax(0, cmbLocalizaPor->currentIndex()));
    c.texto = EdtTextoLocaliza->text();
    // A blank text goes to the base unchecked. Under the date mask an untouched field reads as
    // "//", which is not blank, so it does pass through the check.
    if (!c.texto.trimmed().isEmpty()) {
        const QString recusa = exq::sales::MontaListaResgates(DM->ADOConnection1, c).recusa;
        if (!recusa.isEmpty()) {
            Local->MSG_OK(recusa, false);
            EdtTextoLocaliza->setFocus();
            return;
        }
    }
    TfrmCad_SPMestreDetalhe::BtnLocalizaClick();
}

void TfrmCadResgatePromissoria::cmbLocalizaPorClick()
{
    // Cleared before the mask changes, so that a client's name is not squeezed into the date mask,
    // nor a date left behind for another criterion.
    EdtTextoLocaliza->clear();
    const bool porData = cmbLocalizaPor->currentIndex() == static_cast<int>(exq::sales::LocalizaResgatePor::Data);
    // The mask takes digits only, in the form 31/12/2000, and the empty mask given for the other
    // criteria removes it.
    EdtTextoLocaliza->setInputMask(porData ? QStringLiteral("99/99/9999;_") : QString());
}

void TfrmCadResgatePromissoria::SetVisible()
{
    // The first argument names a field of the list's query, so renaming a column in that query
    // requires the same change here.
    Local->AdicionaColuna(QStringLiteral("cdResgate"), QStringLiteral("Código"), 60, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("dtResgate"), QStringLiteral("Data"), 100, dbg, TDateColumn);
    Local->AdicionaColuna(QStringLiteral("Cliente"), QStringLiteral("Cliente"), 300, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("Filial"), QStringLiteral("Filial"), 200, dbg, TSemFormato);
}

// --- the record ---

void TfrmCadResgatePromissoria::MostraPaginaDoCliente(bool fisica, bool ambas)
{
    // With `ambas` both pages are offered, as for a new redemption whose kind of client is still
    // open; otherwise only the page of the stored client's kind stays. For example, (false, false)
    // hides page 0 and leaves the company page alone.
    PgcPessoa->setTabVisible(0, ambas || fisica);
    PgcPessoa->setTabVisible(1, ambas || !fisica);
    // Selected last because hiding the current tab makes Qt move to another one. The current page
    // is more than a display matter: RetornaDados and VerificaCamposObrigatorios read the kind of
    // client from it.
    PgcPessoa->setCurrentWidget(fisica ? tbsPessoaFisica : tbsPessoaJuridica);
}

// Copies the current row into the fields and the id members, then lets RetornaDados look up what
// depends on them. The ids and the client's page must be in place before that last call, and a
// closed or empty query changes nothing.
void TfrmCadResgatePromissoria::SetFields()
{
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    const auto campo = [this](const char* nome) { return QRY->FieldByName(QLatin1String(nome)); };
    // A null column is shown as an empty text, which nuloSeVazio turns back into null at the save.
    const auto texto = [&](const char* nome) {
        const QVariant v = campo(nome);
        return exq::db::isNull(v) ? QString() : v.toString().trimmed();
    };
    ChaveID = campo("idResgate").toInt();
    EdtDtResgate->setValor(exq::db::asDate(campo("dtResgate")));
    EdtObs->setText(texto("dsObservacao"));
    EdtNnReside->setText(texto("nnEnderecoReside"));
    EdtDsComplementoReside->setText(texto("dsComplementoReside"));
    idLogradouroReside = campo("idLogradouroReside").toInt();
    idPessoa = campo("idPessoa").toInt();
    idFilialResgate = campo("idFilialResgate").toInt();
    MostraPaginaDoCliente(exq::db::asBool(campo("flPessoaFisica")), false);
    RetornaDados();
}

void TfrmCadResgatePromissoria::RetornaDados()
{
    // The page in front decides which lookup receives idPessoa, since one id serves both kinds of
    // client.
    if (PgcPessoa->currentWidget() == tbsPessoaJuridica)
        RetornaPessoaJuridica();
    else
        MontaCliente();
    MontaFilial();
    MontaParcelas();
    RetornaLogradouroReside();
}

// The parameters common to insert and update, so that both write the same fields. The branch is
// read from the combo's selected key, not from idFilialResgate, which only tells MontaFilial what
// to select. The date must have passed VerificaCamposObrigatorios before this runs.
void TfrmCadResgatePromissoria::Parametros(exq::db::StoredProc& sp) const
{
    // The time is fixed at midnight: a redemption of 10/03 is sent as 10/03 00:00.
    sp.setParam(QStringLiteral("@dtResgate"), QDateTime(EdtDtResgate->Valor().toDate(), QTime(0, 0)))
        .setParam(QStringLiteral("@idPessoa"), idPessoa)
        .setParam(QStringLiteral("@idLogradouroReside"),
                  idLogradouroReside > 0 ? QVariant(idLogradouroReside) : QVariant())
        .setParam(QStringLiteral("@nnEnderecoReside"), nuloSeVazio(EdtNnReside))
        .setParam(QStringLiteral("@dsComplementoReside"), nuloSeVazio(EdtDsComplementoReside))
        .setParam(QStringLiteral("@dsObservacao"), nuloSeVazio(EdtObs))
        .setParam(QStringLiteral("@idFilialResgate"), exq::lists::CbbChave(CmbFiliais))
        .setParam(QStringLiteral("@idUsuarioResgate"), Local->idUsuario);
}

void TfrmCadResgatePromissoria::SetInsert()
{
    // Both go out null on an insert; SetKey later reads the new id from the procedure's output.
    SPI->setParam(QStringLiteral("@idResgate"), QVariant()).setParam(QStringLiteral("@cdResgate"), QVariant());
    Parametros(*SPI);
}

void TfrmCadResgatePromissoria::SetUpdate()
{
    // The code is not editable on this screen, so the update sends back the one in the current
    // row.
    SPU->setParam(QStringLiteral("@idResgate"), ChaveID)
        .setParam(QStringLiteral("@cdResgate"), QRY->FieldByName(QStringLiteral("cdResgate")));
    Parametros(*SPU);
}

void TfrmCadResgatePromissoria::SetDelete()
{
    SPD->setParam(QStringLiteral("@idResgate"), ChaveID);
}

void TfrmCadResgatePromissoria::SetKey()
{
    // Valid only after the insert procedure has run. From then on ChaveID is above zero, which is
    // what lets MontaParcelas and BtnIncluirParcelaClick work.
    ChaveID = SPI->output(QStringLiteral("@idResgate")).toInt();
}

void TfrmCadResgatePromissoria::tbtIncluiClick()
{
    // Opens both client pages, with the natural person in front, since the kind of client is not
    // known yet.
    MostraPaginaDoCliente(true, true);
    LsvParcelas->clear();
    linhas_.clear();
    // The base decides whether the insert begins. The ids are reset only when it did, which the
    // test on NaoInclui and Op below tells.
    TfrmCad_SPMestreDetalhe::tbtIncluiClick();
    if (NaoInclui || Op != TOperacao::i)
        return;
    // A new redemption starts without the client and street of the one shown before.
    ChaveID = 0;
    // VerificaCamposObrigatorios only compares this id with 0, so an id left from the previous
    // record would let the new redemption be saved for that client.
    idPessoa = 0;
    idLogradouroReside = 0;
    // The user's own branch is proposed; MontaFilial then selects it in the combo.
    idFilialResgate = Local->idFilialUsuario;
    MontaFilial();
}

void TfrmCadResgatePromissoria::tbtCancelaClick()
{
    TfrmCad_SPMestreDetalhe::tbtCancelaClick();
    // SetFields returns at once on an empty list and would leave the abandoned ids in place, so
    // they are cleared here together with the instalments.
    if (QRY->IsEmpty()) {
        idPessoa = idLogradouroReside = idFilialResgate = 0;
        MostraPaginaDoCliente(true, true);
        LsvParcelas->clear();
        linhas_.clear();
    }
}

// Stops at the first missing field, explains it and returns false. The first tab is brought
// forward before the focus is set, because the save can be pressed while the instalments tab is
// showing.
bool TfrmCadResgatePromissoria::VerificaCamposObrigatorios()
{
    if (!EdtDtResgate->Valido() || EdtDtResgate->Vazio()) {
        Local->MSG_OK(QStringLiteral("O Campo 'Data do Resgate' é obrigatório!\nVerifique se a data é válida."), false);
        pgcDados->setCurrentIndex(0);
        EdtDtResgate->setFocus();
        return false;
    }
    // The id is tested rather than the name shown, as the id is what the save sends.
    if (idPessoa == 0) {
        Local->MSG_OK(QStringLiteral("O Campo 'Cliente' é obrigatório!"), false);
        pgcDados->setCurrentIndex(0);
        (PgcPessoa->currentWidget() == tbsPessoaJuridica ? EdtPessoaJuridica : edtNmCliente)->setFocus();
        return false;
    }
    return true;
}

void TfrmCadResgatePromissoria::tbtGravaClick()
{
    if ((Op == TOperacao::i || Op == TOperacao::u) && !VerificaCamposObrigatorios())
        return;
    // Kept beforehand because the base's save changes Op. Going from insert or update to `b` is
    // taken as a finished save, and only then does the screen move on to the instalments.
    const TOperacao antes = Op;
    TfrmCad_SPMestreDetalhe::tbtGravaClick();
    if ((antes == TOperacao::i || antes == TOperacao::u) && Op == TOperacao::b)
        pgcDados->setCurrentWidget(tbsParcelas);
}

// A redemption with live instalments is refused before the question, saying why.
void TfrmCadResgatePromissoria::tbtExcluiClick()
{
    // An empty list or a user without the delete right skips the count and goes to the base's own
    // handling. The count is made on the id of the current row.
    if (!QRY->IsEmpty() && Local->TemDireito(tbtExclui) &&
        exq::sales::ParcelasVivasDoResgate(DM->ADOConnection1, QRY->FieldByName(QStringLiteral("idResgate")).toInt()) >
            0) {
        Local->MSG_OK(QString::fromUtf8(exq::sales::kResgateComParcelas), false);
        return;
    }
    TfrmCad_SPMestreDetalhe::tbtExcluiClick();
}

// --- the client, the branch and the street ---

void TfrmCadResgatePromissoria::EscolheCliente(bool juridica)
{
    // Serves both client buttons. The person chosen replaces idPessoa whichever page was used, and
    // closing the lookup without a choice leaves the client as it was.
    exq::registries::ConsultaDePessoa consulta;
    consulta.consulta = Consulta;
    consulta.posicao = exq::frames::PosicaoDaConsulta(this, 25, 25);
    // The current client is handed to the lookup on an update, and on an insert only once one has
    // been chosen, so an id of 0 is not passed on a new record.
    if ((Op == TOperacao::i && idPessoa > 0) || Op == TOperacao::u)
        consulta.idPessoa = idPessoa;
    const std::optional<int> escolhida =
        juridica ? exq::registries::ConsultaPessoaJuridica(consulta) : exq::registries::ConsultaPessoaFisica(consulta);
    if (!escolhida)
        return;
    idPessoa = *escolhida;
    if (juridica) {
        RetornaPessoaJuridica();
        EdtPessoaJuridica->setFocus();
    } else {
        MontaCliente();
        edtNmCliente->setFocus();
    }
}

void TfrmCadResgatePromissoria::btnClienteClick()
{
    EscolheCliente(false);
}

void TfrmCadResgatePromissoria::BtnPessoaJuridicaClick()
{
    EscolheCliente(true);
}

void TfrmCadResgatePromissoria::MontaCliente()
{
    MostraPessoaFisica(idPessoa, edtNmCliente, edtCPFSolicitante, edtRGSolicitante, edtTelefone);
}

void TfrmCadResgatePromissoria::RetornaPessoaJuridica()
{
    MostraPessoaJuridica(idPessoa, EdtPessoaJuridica, EdtRazaoSocial, EdtCNPJ);
}

void TfrmCadResgatePromissoria::MontaFilial()
{
    // The active branches, and the redemption's own should it be deactivated since.
    Local->MontaCbb(QString(), QStringLiteral("idFilial"), QStringLiteral("nmFilial"), CmbFiliais,
                    QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial WHERE flDesativada = 0 OR idFilial = :f "
                                   "ORDER BY nmFilial"),
                    {{QStringLiteral(":f"), idFilialResgate}});
    // The selection must follow the filling of the combo, since the index depends on the entries
    // just loaded. With no branch (0) the first entry is taken.
    CmbFiliais->setCurrentIndex(idFilialResgate < 1 ? 0
                                                    : exq::lists::RetornaIndexComboBox(CmbFiliais, idFilialResgate));
}

void TfrmCadResgatePromissoria::BtnLogradouroResideClick()
{
    const QPoint onde = exq::frames::PosicaoDaConsulta(this);
    // No choice gives an empty result and keeps the present street. After a choice the focus goes
    // to the number, the next thing to type.
    if (const auto chave = Local->ConsultaChave(QStringLiteral("TfrmCadLogradouro"), false, onde.x(), onde.y())) {
        idLogradouroReside = *chave;
        RetornaLogradouroReside();
        EdtNnReside->setFocus();
    }
}

void TfrmCadResgatePromissoria::RetornaLogradouroReside()
{
    MostraLogradouro(idLogradouroReside, EdtLogradouroReside, edtCEP, edtBairro, edtCidade, edtEstado);
}

// --- the instalments ---

void TfrmCadResgatePromissoria::MontaParcelas()
{
    // Rebuilds the rows on screen and linhas_ together from the database. Row i of the list must
    // stay linhas_[i], because the deletion finds an invoice by its row position.
    LsvParcelas->clear();
    linhas_.clear();
    // A redemption not yet saved has no key, so its list simply stays empty.
    if (ChaveID <= 0)
        return;
    linhas_ = exq::sales::LeParcelasDoResgate(DM->ADOConnection1, ChaveID);
    const Qt::CheckState marca = chbMarcarDesmarcarTodas->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (const LinhaParcelaResgate& l : linhas_)
        LinhaDeParcela(LsvParcelas, l, marca);
}

void TfrmCadResgatePromissoria::chbMarcarDesmarcarTodasClick()
{
    MarcaTodas(LsvParcelas, chbMarcarDesmarcarTodas->isChecked() ? Qt::Checked : Qt::Unchecked);
}

// Writes one instalment and turns failures into messages and a false result. A refusal under the
// instalment rules shows its own text, while any other error is prefixed with the reference that
// was being written.
bool TfrmCadResgatePromissoria::InsereParcela(const QString& Referencia, bool GeraNumeroDocumento, int idFormaPagamento,
                                              int idTipoFatura, exq::Money Valor, const QDate& Vencimento)
{
    Q_UNUSED(idTipoFatura); // every instalment of a redemption is of the redemptions' type
    try {
        exq::sales::ParcelaDoResgate p;
        p.cdReferencia = Referencia;
        p.dtVencimento = Vencimento;
        p.vlParcela = Valor;
        p.idFormaPagamento = idFormaPagamento;
        exq::sales::IncluiParcelaNoResgate(DM->ADOConnection1, ChaveID, p, GeraNumeroDocumento, Local->nmLogin);
        return true;
    } catch (const exq::sales::ParcelaRecusada& e) {
        Local->MSG_OK(e.text(), false);
        return false;
    } catch (const std::exception& e) {
        Local->MSG_OK(QStringLiteral("Erro ao lançar a parcela %1.\n\n").arg(Referencia) + QString::fromUtf8(e.what()),
                      true);
        return false;
    }
}

// Proposes the next instalment, lets the user complete it in the dialog and writes it to the saved
// redemption. With ChaveID at zero there is nothing to attach it to, and the click does nothing.
void TfrmCadResgatePromissoria::BtnIncluirParcelaClick()
{
    if (!Local->TemDireito(kDireitoIncluiParcela)) {
        Local->MSG_OK(QStringLiteral("Usuário sem permissão para incluir parcelas."), true);
        return;
    }
    if (ChaveID <= 0)
        return;
    TfrmEditaParcelas dialogo(this);
    CentraNaTela(&dialogo, this);
    dialogo.vlMaximo = exq::Money::fromCents(kValorMaximoCentavos);
    // The cash form's ten days count from the redemption's date.
    dialogo.dtVencimentoMinimo = EdtDtResgate->Valor().toDate();
    // Worked out from the rows now loaded and the server's date, so a wrong clock on the
    // workstation does not shift the proposed due date.
    const exq::sales::PropostaDeParcela proposta =
        exq::sales::ProximaParcela(linhas_, DM->ADOConnection1.serverNow().date());
    dialogo.EdtVencimento->setValor(proposta.dtVencimento);
    dialogo.idFormaPagamento = 0;
    if (dialogo.exec() == mrOk) {
        // The dialog can be confirmed with no payment form chosen; in that case nothing is written
        // and the message names the reference.
        const std::optional<TfrmEditaParcelas::FormaDePagamento> forma = dialogo.FormaEscolhida();
        if (!forma)
            Local->MSG_OK(QStringLiteral("Erro ao lançar a parcela %1.\n\nA forma de pagamento é obrigatória.")
                              .arg(proposta.cdReferencia),
                          true);
        else
            // The reference proposed before the dialog and the document number are checked and
            // taken again in the write, under the redemption's lock.
            InsereParcela(proposta.cdReferencia, forma->flGeraNumeroDocumento, forma->idFormaPagamento,
                          exq::sales::kTipoFaturaResgate, dialogo.EdtValor->Valor(), dialogo.Vencimento());
    }
    // Runs after a cancel, a refusal or a success alike, so the list also picks up instalments
    // changed elsewhere meanwhile.
    MontaParcelas();
}

void TfrmCadResgatePromissoria::BtnExcluirParcelaClick()
{
    if (!Local->TemDireito(kDireitoExcluiParcela)) {
        Local->MSG_OK(QStringLiteral("Usuário sem permissão para excluir parcelas."), true);
        return;
    }
    if (linhas_.empty()) {
        Local->MSG_OK(QStringLiteral("Não há parcelas para excluir!"), false);
        LsvParcelas->setFocus();
        return;
    }
    // The callback tells the helper which rows are already paid. An empty result ends the
    // operation before the question is asked.
    const std::optional<QList<int>> marcadas =
        LinhasAExcluirDoFim(LsvParcelas, [this](int i) { return linhas_[static_cast<size_t>(i)].Paga(); });
    if (!marcadas)
        return;
    // Row positions become invoice ids before anything is deleted. If rows 4 and 3 are marked, the
    // ids of linhas_[4] and linhas_[3] are sent, in that order.
    QList<int> excluir;
    for (const int i : *marcadas)
        excluir.append(linhas_[static_cast<size_t>(i)].idFatura);
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja realmente excluir as parcelas marcadas?")) != mrYes)
        return;
    ExcluiParcela(excluir);
    // Reloaded whether or not the deletion succeeded, so that rows and linhas_ match what is
    // stored.
    MontaParcelas();
}

// All the ids go in a single call, so an error gives one message for the whole group and not one
// per instalment.
bool TfrmCadResgatePromissoria::ExcluiParcela(const QList<int>& idFaturas)
{
    try {
        exq::sales::ExcluiParcelas(DM->ADOConnection1, ChaveID, idFaturas, Local->nmLogin);
        return true;
    } catch (const std::exception& e) {
        Local->MSG_OK(QStringLiteral("Erro ao excluir a parcela. \n\n") + QString::fromUtf8(e.what()), true);
        return false;
    }
}
