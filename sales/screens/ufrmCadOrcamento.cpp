/*
 * Keeps a funeral budget: the deceased, an optional contract and requester, and the credits that
 * reduce its total. The line edits are read-only displays; the ids and amounts held in the fields
 * are what gets saved. MontaQry builds the query that SetFields copies into those fields, while
 * the locate buttons change them between loads. Saving passes through tbtGravaClick, the procedure
 * parameters, SetKey and then AposGravar, which writes the credits by separate procedures and so
 * needs ChaveID already set. A chosen contract decides how the deceased is picked and where the
 * credits come from.
 */
#include "sales/screens/ufrmCadOrcamento.h"

#include "contracts/Public.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/LookupOpener.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/DbError.h"
#include "platform/db/FoldedSearch.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "registries/Public.h"
#include "sales/Orcamentos.h"
#include "sales/screens/AbaComponentesOrcamento.h"
#include "service_orders/Public.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmCadOrcamento)

namespace {

namespace orcamento = exq::sales::orcamento;

// Shared by the search without a contract and the requester's search; the choice from a contract
// shows its own wording.
constexpr const char* kJaFalecida = "Esta pessoa já está falecida.";

// Read-only because the text merely mirrors a person or contract whose id is held in a field;
// typed text would disagree with the id that is saved.
QLineEdit* somenteLeitura(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    return e;
}

QToolButton* botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    b->setToolTip(dica);
    return b;
}

// A null or invalid date becomes an empty text, so a person without a birth date shows a blank
// box.
QString textoDeData(const QVariant& v)
{
    const QDate d = v.toDate();
    return exq::db::isNull(v) || !d.isValid() ? QString() : exq::formatDate(d);
}

QString valor(exq::Money m)
{
    return m.toString();
}

} // namespace

TfrmCadOrcamento::TfrmCadOrcamento(QWidget* parent) : TfrmCad_SPMestreDetalhe(parent)
{
    setObjectName(QStringLiteral("frmCadOrcamento"));
    setWindowTitle(QStringLiteral("Cadastro de Oçamento"));
    // Insert, update and delete, in that order; SetInsert, SetUpdate and SetDelete fill their
    // parameters through SPI, SPU and SPD.
    setProcedimentos(QStringLiteral("dbo.SPIfunOrcamento3"), QStringLiteral("dbo.SPUfunOrcamento3"),
                     QStringLiteral("dbo.SPDfunOrcamento"));
    // MontaQry tells these two apart by position, not by text: index 0 searches by budget number
    // and the other by the name of the deceased. Changing the order here means changing the test
    // there.
    cmbLocalizaPor->addItem(QStringLiteral("Orcamento"));
    cmbLocalizaPor->addItem(QStringLiteral("Falecido"));

    pgcDados->setTabText(0, QStringLiteral("Orçamento"));
    auto* pagina = new QVBoxLayout(tbsPrincipal);
    grpDados = new QGroupBox(QStringLiteral("Dados do Orçamento"), tbsPrincipal);
    grpDados->setObjectName(QStringLiteral("grpDados"));
    auto* grade = new QGridLayout(grpDados);
    // Lays one record out on row r of the grid: label, display, locate button, clear button, in
    // columns 0 to 3.
    const auto linha = [&](int r, const QString& rotulo, QLineEdit* edit, QToolButton* localiza, QToolButton* limpa) {
        grade->addWidget(new QLabel(rotulo, grpDados), r, 0);
        grade->addWidget(edit, r, 1);
        grade->addWidget(localiza, r, 2);
        grade->addWidget(limpa, r, 3);
    };
    // The CPF and birth date share column 1 in a nested box, which keeps them under the name and
    // leaves the button columns free. Each takes the row after its person: 1 for the deceased, 4
    // for the requester.
    const auto documentos = [&](int r, QLineEdit* cpf, QLineEdit* nascimento) {
        auto* caixa = new QHBoxLayout;
        caixa->addWidget(new QLabel(QStringLiteral("CPF"), grpDados));
        caixa->addWidget(cpf);
        caixa->addWidget(new QLabel(QStringLiteral("Data Nascimento"), grpDados));
        caixa->addWidget(nascimento);
        caixa->addStretch(1);
        grade->addLayout(caixa, r, 1);
    };
    edtNmFalecido = somenteLeitura(grpDados, "edtNmFalecido");
    edtCPFFalecido = somenteLeitura(grpDados, "edtCPFFalecido");
    edtDtNascimentoFalecido = somenteLeitura(grpDados, "edtDtNascimentoFalecido");
    btnLocalizaFalecido =
        botao(grpDados, "btnLocalizaFalecido", QStringLiteral("..."), QStringLiteral("Localizar/cadastrar Avalista"));
    btnLimpaFalecido = botao(grpDados, "btnLimpaFalecido", QStringLiteral("X"),
                             QStringLiteral("Clique aqui para deixar o campo \"Falecido\" em branco"));
    linha(0, QStringLiteral("Nome do Falecido"), edtNmFalecido, btnLocalizaFalecido, btnLimpaFalecido);
    documentos(1, edtCPFFalecido, edtDtNascimentoFalecido);
    edtContrato = somenteLeitura(grpDados, "edtContrato");
    btnLocalizaContrato =
        botao(grpDados, "btnLocalizaContrato", QStringLiteral("..."), QStringLiteral("Localizar Contrato"));
    btnLimpaContrato = botao(grpDados, "btnLimpaContrato", QStringLiteral("X"),
                             QStringLiteral("Clique aqui para deixar o campo \"Contrato\" em branco"));
    linha(2, QStringLiteral("Contrato"), edtContrato, btnLocalizaContrato, btnLimpaContrato);
    edtNmSolicitante = somenteLeitura(grpDados, "edtNmSolicitante");
    edtCPFSolicitante = somenteLeitura(grpDados, "edtCPFSolicitante");
    edtDtNascimentoSolicitante = somenteLeitura(grpDados, "edtDtNascimentoSolicitante");
    btnLocalizaSolicitante =
        botao(grpDados, "btnLocalizaSolicitante", QStringLiteral("..."), QStringLiteral("Localizar Solicitante"));
    btnLimpaSolicitante = botao(grpDados, "btnLimpaSolicitante", QStringLiteral("X"),
                                QStringLiteral("Clique aqui para deixar o campo \"Solicitante\" em branco"));
    linha(3, QStringLiteral("Nome do Solicitante"), edtNmSolicitante, btnLocalizaSolicitante, btnLimpaSolicitante);
    documentos(4, edtCPFSolicitante, edtDtNascimentoSolicitante);
    pagina->addWidget(grpDados);

    pnlTotais = new QGroupBox(QStringLiteral("Totais"), tbsPrincipal);
    pnlTotais->setObjectName(QStringLiteral("pnlTotais"));
    auto* totais = new QFormLayout(pnlTotais);
    // Each amount starts as "0,00" and keeps that text until CalculaTotais writes the real one.
    const auto total = [&](const char* nome, const QString& rotulo) {
        auto* l = new QLabel(QStringLiteral("0,00"), pnlTotais);
        l->setObjectName(QString::fromLatin1(nome));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totais->addRow(rotulo, l);
        return l;
    };
    lblSubTotal = total("lblSubTotal", QStringLiteral("Sub-total:"));
    lblCredito = total("lblCredito", QStringLiteral("- Crédito:"));
    lblCreditoTaxa = total("lblCreditoTaxa", QStringLiteral("- Crédito de taxas:"));
    lblTotal = total("lblTotal", QStringLiteral("= TOTAL:"));
    pagina->addWidget(pnlTotais);
    pagina->addStretch(1);

    // Must exist before a record is loaded or an insertion starts, since SetFields and
    // tbtIncluiClick both call MontaComponentes through this pointer.
    Componentes = new AbaComponentesOrcamento(*this, pgcDados);

    connect(btnLocalizaFalecido, &QToolButton::clicked, this, [this] { btnLocalizaFalecidoClick(); });
    connect(btnLimpaFalecido, &QToolButton::clicked, this, [this] { btnLimpaFalecidoClick(); });
    connect(btnLocalizaContrato, &QToolButton::clicked, this, [this] { btnLocalizaContratoClick(); });
    connect(btnLimpaContrato, &QToolButton::clicked, this, [this] { btnLimpaContratoClick(); });
    connect(btnLocalizaSolicitante, &QToolButton::clicked, this, [this] { btnLocalizaSolicitanteClick(); });
    connect(btnLimpaSolicitante, &QToolButton::clicked, this, [this] { btnLimpaSolicitanteClick(); });
}

void TfrmCadOrcamento::FormShow()
{
    // Zeroed before the base call: done afterwards, it would wipe credits that SetFields had
    // loaded in the meantime.
    vlCreditoTaxaDoExequorio = vlSubTotal = vlDesconto = vlTotal = valorTotalOS = vlCredito = exq::Money();
    TfrmCad_SPMestreDetalhe::FormShow();
}

// Builds one query for three uses. During an insertion or update, or when PreencherCampos is set,
// it is narrowed to the budget in ChaveID; during a search it is filtered by the typed text;
// otherwise it lists budgets up to kLinhasDaLista. The columns are the same in the three cases, so
// SetFields and the grid can rely on them.
void TfrmCadOrcamento::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    // Three people appear here: P and PF are the deceased, PS and PFS the requester, PC the
    // contract's holder. The unprefixed cdCPF and dtNascimento are therefore the deceased's, while
    // nmPessoa is the holder's. Titular joins code and holder, as in "123 - Maria", and is null
    // without a contract; COALESCE keeps a missing holder name from turning the whole text null.
    QRY->Add(QStringLiteral(
        "SELECT O.idOrcamento, O.idContrato, C.cdContrato, O.idFalecido, O.idSolicitante, PC.nmPessoa, U.nmLogin, "
        "F.nmFilial, P.nmPessoa AS nmFalecido, O.dtOrcamento, "
        "CASE WHEN C.idContrato IS NULL THEN NULL "
        "ELSE TRIM(C.cdContrato) || ' - ' || TRIM(COALESCE(PC.nmPessoa, '')) END AS Titular, "
        "PF.dtNascimento, PF.cdCPF, O.vlCredito, O.vlCreditoTaxaDoExequorio, PS.nmPessoa AS nmSolicitante, "
        "PFS.cdCPF AS cdCPFSolicitante, PFS.dtNascimento AS dtNascimentoSolicitante"));
    QRY->Add(QStringLiteral("FROM funOrcamento O"));
    // Contract and requester are optional, hence the left joins. The deceased is joined strictly,
    // so a budget without one would vanish from the list; tbtGravaClick refuses to save such a
    // budget.
    QRY->Add(QStringLiteral("LEFT JOIN cntContrato C ON C.idContrato = O.idContrato"));
    QRY->Add(QStringLiteral("JOIN tbgPessoaFisica PF ON PF.idPessoa = O.idFalecido"));
    QRY->Add(QStringLiteral("JOIN tbgPessoa P ON P.idPessoa = O.idFalecido"));
    QRY->Add(QStringLiteral("LEFT JOIN tbgPessoaFisica PFS ON PFS.idPessoa = O.idSolicitante"));
    QRY->Add(QStringLiteral("LEFT JOIN tbgPessoa PS ON PS.idPessoa = O.idSolicitante"));
    QRY->Add(QStringLiteral("LEFT JOIN tbgPessoa PC ON PC.idPessoa = C.idPessoa"));
    QRY->Add(QStringLiteral("JOIN vwUsuario U ON U.idUsuario = O.idUsuario"));
    QRY->Add(QStringLiteral("JOIN tbgFilial F ON F.idFilial = O.idFilial"));
    // This filter also holds when a single budget is loaded by key. One that is inactive, or in a
    // branch the user has no visibility of, gives an empty result, and SetFields then leaves the
    // screen as it was.
    QRY->Add(QStringLiteral("WHERE O.flAtivo = 1 AND O.idFilial IN "
                            "(SELECT V.idFilial FROM segVisibilidadeFilial V WHERE V.idUsuario = :usuario)"));
    QRY->Bind(QStringLiteral(":usuario"), Local->idUsuario);
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
        QRY->Add(QStringLiteral("AND O.idOrcamento = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    } else if (Op == TOperacao::l) {
        const QString texto = EdtTextoLocaliza->text().trimmed();
        if (cmbLocalizaPor->currentIndex() == 0) {
            // A number; any other text names no budget.
            bool ok = false;
            const qlonglong numero = texto.toLongLong(&ok);
            QRY->Add(QStringLiteral("AND O.idOrcamento = :numero"));
            // Empty text fails the conversion too, so it does not fall back to listing everything:
            // "57" binds 57, while "57a" and "" both bind -1.
            QRY->Bind(QStringLiteral(":numero"), ok ? numero : -1);
        } else {
            // The alias P ties the search to the deceased; the names of the requester and the
            // holder come from the same table under other aliases and are not searched.
            QRY->AddCondition(
                exq::db::FoldedSearch::contains(DM->ADOConnection1, {.table = QStringLiteral("tbgPessoa"),
                                                                     .column = QStringLiteral("nmPessoa"),
                                                                     .text = texto,
                                                                     .alias = QStringLiteral("P"),
                                                                     .parameter = QStringLiteral(":falecido")}));
        }
    }
    QRY->Add(QStringLiteral("ORDER BY O.idOrcamento DESC"));
    // With the highest number first, the rows kept by kLinhasDaLista are the highest numbered
    // budgets. A search passes 0 in place of that limit.
    QRY->Limitar(Op == TOperacao::l ? 0 : kLinhasDaLista);
}

void TfrmCadOrcamento::SetVisible()
{
    // The field names must match the columns and aliases selected in MontaQry; renaming one there
    // means renaming it here.
    Local->AdicionaColuna(QStringLiteral("dtOrcamento"), QStringLiteral("Dt. Orçamento"), 120, dbg, TDateTimeColumn);
    Local->AdicionaColuna(QStringLiteral("Titular"), QStringLiteral("Contrato/Titular"), 250, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmFalecido"), QStringLiteral("Falecido"), 250, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmSolicitante"), QStringLiteral("Solicitante"), 250, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmLogin"), QStringLiteral("Usuário"), 100, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmFilial"), QStringLiteral("Filial"), 150, dbg, TSemFormato);
}

// Shared by insert and update, which add the key themselves. A missing contract or requester is
// sent as 0, not null. An update also sends the connected user and that user's branch, not the
// ones loaded with the budget. The credits are absent because GravaCreditos writes them after the
// save.
void TfrmCadOrcamento::Parametros(exq::db::StoredProc& sp) const
{
    sp.setParam(QStringLiteral("@idContrato"), idContrato)
        .setParam(QStringLiteral("@idFalecido"), idPessoaFalecida)
        .setParam(QStringLiteral("@idUsuario"), Local->idUsuario)
        .setParam(QStringLiteral("@idFilial"), Local->idFilialUsuario)
        .setParam(QStringLiteral("@idSolicitante"), idPessoaSolicitante);
}

void TfrmCadOrcamento::SetInsert()
{
    // A new budget has no key yet; the same parameter brings the generated one back, and SetKey
    // reads it.
    SPI->setParam(QStringLiteral("@idOrcamento"), 0);
    Parametros(*SPI);
}

void TfrmCadOrcamento::SetUpdate()
{
    SPU->setParam(QStringLiteral("@idOrcamento"), ChaveID);
    Parametros(*SPU);
}

void TfrmCadOrcamento::SetDelete()
{
    SPD->setParam(QStringLiteral("@idOrcamento"), ChaveID);
    SPD->setParam(QStringLiteral("@idUsuario"), Local->idUsuario);
}

void TfrmCadOrcamento::SetKey()
{
    // Has a value to read only after the insert has run, and must come before AposGravar, where
    // GravaCreditos uses ChaveID to find the budget.
    ChaveID = SPI->output(QStringLiteral("@idOrcamento")).toInt();
}

void TfrmCadOrcamento::SetFields()
{
    // Without a row nothing is touched: fields, ids and credits keep what they had.
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    const auto campo = [this](const char* nome) { return QRY->FieldByName(QString::fromLatin1(nome)); };
    // Null becomes an empty text, and the padding around stored values is trimmed off.
    const auto texto = [&](const char* nome) {
        const QVariant v = campo(nome);
        return exq::db::isNull(v) ? QString() : v.toString().trimmed();
    };
    ChaveID = campo("idOrcamento").toInt();
    edtNmFalecido->setText(texto("nmFalecido"));
    edtCPFFalecido->setText(texto("cdCPF"));
    edtDtNascimentoFalecido->setText(textoDeData(campo("dtNascimento")));
    edtNmSolicitante->setText(texto("nmSolicitante"));
    edtCPFSolicitante->setText(texto("cdCPFSolicitante"));
    edtDtNascimentoSolicitante->setText(textoDeData(campo("dtNascimentoSolicitante")));
    // A null id converts to 0, which the other methods read as "none chosen"; the same goes for
    // the contract below.
    idPessoaSolicitante = campo("idSolicitante").toInt();
    edtContrato->setText(texto("Titular"));
    idPessoaFalecida = campo("idFalecido").toInt();
    idContrato = campo("idContrato").toInt();
    // The code is kept as text as well as a number because the number loses information: "00123"
    // gives 123, and a code with letters gives 0. The text is what EscolheDoContrato hands on.
    nrContrato = idContrato > 0 ? texto("cdContrato") : QString();
    cdContrato = nrContrato.toInt();
    vlCredito = exq::db::asMoney(campo("vlCredito"));
    vlCreditoTaxaDoExequorio = exq::db::asMoney(campo("vlCreditoTaxaDoExequorio"));
    // A budget saved before a person of the contract was chosen again is the holder's when the
    // holder is its person.
    flAssociado = titularFalecido =
        idContrato > 0 &&
        DM->ADOConnection1
                .scalar(QStringLiteral("SELECT COUNT(*) FROM cntContrato WHERE idContrato = :c "
                                       "AND idPessoa = :p"),
                        {{QStringLiteral(":c"), idContrato}, {QStringLiteral(":p"), idPessoaFalecida}})
                .toInt() > 0;
    // Comes after idContrato is set, since the services are looked up by it.
    CarregaServicosDoContrato();
    Componentes->MontaComponentes();
}

void TfrmCadOrcamento::tbtIncluiClick()
{
    TfrmCad_SPMestreDetalhe::tbtIncluiClick();
    // When the base does not enter insertion, the budget on screen must stay intact, so nothing
    // below may run.
    if (Op != TOperacao::i)
        return;
    // Zero stands for a budget not yet saved; SetKey replaces it after the insert.
    ChaveID = 0;
    edtNmFalecido->clear();
    edtCPFFalecido->clear();
    edtDtNascimentoFalecido->clear();
    edtContrato->clear();
    idPessoaFalecida = 0;
    idContrato = 0;
    cdContrato = 0;
    nrContrato.clear();
    // A new budget starts without the credits, type and services of the one shown before.
    ZeraCreditos();
    // The requester stays.
    PreenchePessoa(idPessoaSolicitante, edtNmSolicitante, edtCPFSolicitante, edtDtNascimentoSolicitante);
    Componentes->MontaComponentes();
}

void TfrmCadOrcamento::tbtGravaClick()
{
    if (Op == TOperacao::i || Op == TOperacao::u) {
        // Only the deceased is required. The contract and requester may stay at 0, and operations
        // other than insert and update go straight to the base.
        if (idPessoaFalecida <= 0) {
            Local->MSG_OK(QStringLiteral("Selecione o falecido."), false);
            edtNmFalecido->setFocus();
            return;
        }
    }
    TfrmCad_SPMestreDetalhe::tbtGravaClick();
}

void TfrmCadOrcamento::AposGravar()
{
    // Runs before the base step, so a credit that fails to be written throws and the base step is
    // not reached.
    GravaCreditos();
    TfrmCad_SPMestreDetalhe::AposGravar();
}

// Writes both credits after every save, even when they are zero. That is what replaces the stored
// amounts when an existing budget has its contract cleared. Both procedures run before their
// return codes are tested, and -1 from either one raises the error.
void TfrmCadOrcamento::GravaCreditos()
{
    exq::db::StoredProc credito(DM->ADOConnection1, QString::fromLatin1(exq::sales::kSPUfunOrcamento_vlCredito));
    credito.setParam(QStringLiteral("@idOrcamento"), ChaveID)
        .setParam(QStringLiteral("@nmUsuarioConectado"), Local->Nome)
        .setParam(QStringLiteral("@vlCredito"), QVariant::fromValue(vlCredito));
    credito.ExecProc();
    exq::db::StoredProc taxa(DM->ADOConnection1,
                             QString::fromLatin1(exq::sales::kSPUfunOrcamento_vlCreditoTaxaDoExequorio));
    taxa.setParam(QStringLiteral("@idOrcamento"), ChaveID)
        .setParam(QStringLiteral("@nmUsuarioConectado"), Local->Nome)
        .setParam(QStringLiteral("@vlCreditoTaxaDoExequorio"), QVariant::fromValue(vlCreditoTaxaDoExequorio));
    taxa.ExecProc();
    // The budget was just saved: a credit that was not written fails the save with it.
    if (credito.Retorno() == -1 || taxa.Retorno() == -1)
        throw exq::db::DbError(QStringLiteral("Os créditos do orçamento não foram gravados."));
}

// Resets what was derived from the contract, in memory only: the stored credits change at the next
// save, and the labels when CalculaTotais runs.
void TfrmCadOrcamento::ZeraCreditos()
{
    idTipoOS = 0;
    idServicos.clear();
    titularFalecido = flAssociado = false;
    vlCredito = vlCreditoTaxaDoExequorio = exq::Money();
}

// --- the person ---

bool TfrmCadOrcamento::JaFalecida(int idPessoa) const
{
    // The presence of a death date is what counts; its value is not examined.
    return !exq::db::isNull(
        DM->ADOConnection1.scalar(QStringLiteral("SELECT dtFalecimento FROM tbgPessoaFisica WHERE idPessoa = :p"),
                                  {{QStringLiteral(":p"), idPessoa}}));
}

void TfrmCadOrcamento::PreenchePessoa(int idPessoa, QLineEdit* nome, QLineEdit* cpf, QLineEdit* nascimento)
{
    // Cleared first, so an id of 0 or a person not found leaves blanks instead of the previous
    // person's data. The id fields are the caller's business.
    nome->clear();
    cpf->clear();
    nascimento->clear();
    if (idPessoa <= 0)
        return;
    // The left join still brings the name of a person who has no row in tbgPessoaFisica.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT P.nmPessoa, PF.cdCPF, PF.dtNascimento FROM tbgPessoa P "
                                    "LEFT JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa WHERE P.idPessoa = :p"),
                     {{QStringLiteral(":p"), idPessoa}});
    if (!q.next())
        return;
    nome->setText(q.text(QStringLiteral("nmPessoa")).trimmed());
    cpf->setText(q.text(QStringLiteral("cdCPF")).trimmed());
    nascimento->setText(textoDeData(q.value(QStringLiteral("dtNascimento"))));
}

void TfrmCadOrcamento::btnLocalizaFalecidoClick()
{
    // With a contract, the deceased is chosen through the contract's own search, which also
    // settles the service order type and credits; without one, through the general person search.
    if (idContrato > 0)
        EscolheDoContrato();
    else
        EscolheSemContrato();
}

void TfrmCadOrcamento::EscolheSemContrato()
{
    exq::registries::ConsultaDePessoa c;
    c.posicao = exq::frames::PosicaoDaConsulta(this, 25, 25);
    // While editing, a deceased already chosen is handed to the search with the identity lock set.
    // Once btnLimpaFalecidoClick has zeroed the id, the search starts with no person. The option
    // to include a person is given only during an insertion.
    if (Op == TOperacao::u && idPessoaFalecida > 0) {
        c.idPessoa = idPessoaFalecida;
        c.bloqueiaIdentidade = true;
    } else {
        c.incluir = Op == TOperacao::i;
    }
    const std::optional<int> chave = exq::registries::ConsultaPessoaFisica(c);
    if (!chave)
        return;
    // A person already dead is refused: the person chosen before stays, with its fields.
    if (JaFalecida(*chave)) {
        Local->MSG_OK(QString::fromUtf8(kJaFalecida), true);
        return;
    }
    idPessoaFalecida = *chave;
    PreenchePessoa(idPessoaFalecida, edtNmFalecido, edtCPFFalecido, edtDtNascimentoFalecido);
    CalculaTotais();
}

void TfrmCadOrcamento::EscolheDoContrato()
{
    TfrmLocalizaCliente localiza(this);
    localiza.cdContrato = nrContrato;
    if (localiza.exec() != mrOk)
        return;
    const TfrmLocalizaCliente::Linha linha = localiza.qry();
    // A person already dead is refused: the person chosen before stays, with its fields.
    if (linha.dtFalecimento.isValid() || JaFalecida(localiza.idPessoa)) {
        Local->MSG_OK(QStringLiteral("Esta Pessoa Já Está Falecida."), true);
        return;
    }
    idPessoaFalecida = localiza.idPessoa;
    titularFalecido = flAssociado = localiza.isAssociado;
    // Besides the person, the determination receives whether this is the holder and the two grace
    // period values of the row chosen in the search.
    const orcamento::Falecido falecido{.idPessoa = localiza.idPessoa,
                                       .titular = localiza.isAssociado,
                                       .dtCarencia = linha.dtCarencia,
                                       .flCarenciaQuelmira = linha.flCarenciaQuelmira};
    const QDateTime agora = Local->DataServidor();
    const std::optional<orcamento::Determinacao> d =
        orcamento::Determina(DM->ADOConnection1, nrContrato, idContrato, falecido,
                             orcamento::EmpresaDaFilial(DM->ADOConnection1, Local->idFilialUsuario), agora,
                             orcamento::ChavesDaImplantacao());
    if (!d) {
        Local->MSG_OK(QStringLiteral("ERRO: Não foi possível carregar as informações do contrato para o falecido"),
                      true);
        return;
    }
    // The type and credit come from the determination, not from the user, so the message below
    // reports what was filled in.
    idTipoOS = d->idTipoOS;
    vlCredito = d->vlCredito;
    Local->MSG_OK(QStringLiteral("Informações definidas automaticamente:\n\n- Tipo de OS:  '") +
                      QString::number(idTipoOS) + QStringLiteral("'\n- Valor do crédito:  ") +
                      exq::formatCurrency(vlCredito),
                  false);
    // A notice only: it appears once however many rows the person has, and changes nothing in the
    // budget.
    if (DM->ADOConnection1
            .scalar(QStringLiteral("SELECT COUNT(*) FROM tbgUltimoDesejo WHERE idPessoa = :p"),
                    {{QStringLiteral(":p"), idPessoaFalecida}})
            .toInt() > 0)
        Local->MSG_OK(QStringLiteral("O falecido registrou os seus Últimos Desejos\n\nPara imprimir, termine de "
                                     "cadastrar a OS e salve-a,\ndepois clique no botão 'Imprimir' e depois em "
                                     "'Últimos Desejos'"),
                      false);
    PreenchePessoa(idPessoaFalecida, edtNmFalecido, edtCPFFalecido, edtDtNascimentoFalecido);
    // Set before CalculaTotais, which subtracts from the fields as they stand. Both credits remain
    // in memory until GravaCreditos stores them.
    vlCreditoTaxaDoExequorio = d->vlCreditoTaxaDoExequorio;
    CalculaTotais();
}

void TfrmCadOrcamento::btnLimpaFalecidoClick()
{
    edtNmFalecido->clear();
    edtCPFFalecido->clear();
    edtDtNascimentoFalecido->clear();
    // At 0, tbtGravaClick refuses the save until another person is chosen.
    idPessoaFalecida = 0;
}

// --- the contract ---

void TfrmCadOrcamento::btnLocalizaContratoClick()
{
    TfrmLocalizaContrato busca(this);
    if (busca.exec() != mrOk)
        return;
    // From here on, the deceased is looked up through the contract. No credit is worked out at
    // this point; that waits for EscolheDoContrato, because it depends on the person too.
    idContrato = busca.Campo(QStringLiteral("idContrato")).toInt();
    nrContrato = busca.Campo(QStringLiteral("cdContrato")).toString().trimmed();
    cdContrato = nrContrato.toInt();
    // Same form as the Titular column of MontaQry, so the box reads alike whether the contract was
    // just chosen or loaded with the budget.
    edtContrato->setText(nrContrato + QStringLiteral(" - ") +
                         busca.Campo(QStringLiteral("Titular")).toString().trimmed());
    CarregaServicosDoContrato();
}

void TfrmCadOrcamento::btnLimpaContratoClick()
{
    edtContrato->clear();
    idContrato = 0;
    cdContrato = 0;
    nrContrato.clear();
    // A private client's budget carries no plan credit.
    ZeraCreditos();
    // The credits have just gone to zero, so the labels must be worked out again.
    CalculaTotais();
}

void TfrmCadOrcamento::CarregaServicosDoContrato()
{
    // Emptied first, so having no contract, or a null answer from the function, never leaves the
    // services of the previous contract behind.
    idServicos.clear();
    if (idContrato <= 0)
        return;
    const QVariant servicos = DM->ADOConnection1.scalar(QStringLiteral("SELECT fnidServicosContrato(:c)"),
                                                        {{QStringLiteral(":c"), idContrato}});
    idServicos = exq::db::isNull(servicos) ? QString() : servicos.toString();
}

// --- the requester ---

void TfrmCadOrcamento::btnLocalizaSolicitanteClick()
{
    exq::registries::ConsultaDePessoa c;
    // A requester already chosen is passed to the search as its starting person; unlike the
    // deceased's search, no identity lock is set.
    if (idPessoaSolicitante > 0)
        c.idPessoa = idPessoaSolicitante;
    const std::optional<int> chave = exq::registries::ConsultaPessoaFisica(c);
    if (!chave)
        return;
    // A person already dead is refused: the requester chosen before stays, with its fields.
    if (JaFalecida(*chave)) {
        Local->MSG_OK(QString::fromUtf8(kJaFalecida), true);
        return;
    }
    idPessoaSolicitante = *chave;
    PreenchePessoa(idPessoaSolicitante, edtNmSolicitante, edtCPFSolicitante, edtDtNascimentoSolicitante);
    // Follows the assignment because it searches by idPessoaSolicitante. It warns without
    // refusing: the requester stays chosen even with open invoices.
    AvisaFaturasAbertas();
    edtNmSolicitante->setFocus();
}

void TfrmCadOrcamento::AvisaFaturasAbertas()
{
    // One message for each service order with open invoices, for example "O Solicitante possui 2
    // Faturas Abertas da OS 123"; with none, nothing is shown.
    for (const orcamento::FaturasAbertasDaOS& f :
         orcamento::FaturasAbertasDoSolicitante(DM->ADOConnection1, idPessoaSolicitante))
        Local->MSG_OK(QStringLiteral("O Solicitante possui ") + QString::number(f.quantidade) +
                          QStringLiteral(" Faturas Abertas da OS ") + f.cdOS + QStringLiteral("\r\n"),
                      false);
}

void TfrmCadOrcamento::btnLimpaSolicitanteClick()
{
    edtNmSolicitante->clear();
    edtCPFSolicitante->clear();
    edtDtNascimentoSolicitante->clear();
    // A budget may be saved without a requester: Parametros then sends 0.
    idPessoaSolicitante = 0;
}

void TfrmCadOrcamento::RecarregaOrcamento()
{
    // The query must be reopened before SetFields, which copies from its current row; the other
    // way round, the screen would show the old values again.
    ReabreLista(true);
    SetVisible();
    SetFields();
}

// --- totals ---

void TfrmCadOrcamento::CalculaTotais()
{
    // The sub-total is read from the database by ChaveID, while the credits come from memory. A
    // credit just determined or cleared therefore shows at once, before it is saved.
    vlSubTotal = orcamento::SubTotal(DM->ADOConnection1, ChaveID);
    const orcamento::Totais t = orcamento::CalculaTotais(vlSubTotal, vlCredito, vlCreditoTaxaDoExequorio);
    vlTotal = t.total;
    // The labels take their amounts from the result, not from the fields, so the four lines shown
    // belong to one calculation.
    lblSubTotal->setText(valor(t.subTotal));
    lblCredito->setText(valor(t.credito));
    lblCreditoTaxa->setText(valor(t.creditoTaxa));
    lblTotal->setText(valor(t.total));
    valorTotalOS = t.total;
}
