/*
 * Registers ceremonials, each tied to a service order or to a sale, with a component and five
 * costs, and keeps the people who work on it on a second tab. The MontaQry and Set* methods supply
 * the query, the columns and the stored-procedure parameters, and the tbt* handlers wrap the
 * inherited button actions with this screen's own locking and checks. Picking an order or sale
 * stores its id, loads its branch, date and number, and then rebuilds the component list from that
 * id, so the id must be set first. ChaveID links the two tabs: the second reads and writes its
 * rows directly under that key, apart from the main save.
 */
#include "ceremonial/screens/ufrmCadCerimonial.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/BuscaTexto.h"
#include "core/frames/CadastroComum.h"
#include "core/frames/LookupOpener.h"
#include "core/services/ListServices.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "core/widgets/MoneyEdit.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmCadCerimonial)

namespace {

// Runs during static initialisation, so the right is registered without a screen being created.
// The returned true is there just to give the variable a value to be initialised with.
const bool direitosUfrmCadCerimonial = [] {
    exq::direitos::RegistraOperacao(TfrmCadCerimonial::kDireitoTodosOsCerimoniais,
                                    QStringLiteral("Cadastro de Cerimonial - Ver os cerimoniais de todas as filiais"));
    return true;
}();

// The values are positions in cmbLocalizaPor, so they must keep the order in which the constructor
// adds the items: 0 branch, 1 order, 2 sale, 3 holder.
enum LocalizarCerimonial { CerimonialPorFilial, CerimonialPorOS, CerimonialPorVenda, CerimonialPorTitular };

// Each name serves both as a column of the query and, with '@' in front, as a procedure parameter.
// The custos arrays in SetInsert, SetUpdate and SetFields pair with it by index, so a change of
// order here must be repeated in all three; index 3, for instance, joins vlDeslocamentoPadre to
// fltdtDeslPadre.
const char* const kCustosDaTela[] = {"vlGrafica", "vlRozorizevuzi", "vlAdornos", "vlDeslocamentoPadre",
                                     "vlOutrosCustos"};

exq::MoneyEdit* custo(QWidget* pai, const char* nome)
{
    auto* edit = new exq::MoneyEdit(pai);
    edit->setObjectName(QLatin1String(nome));
    edit->setEnabled(false);
    return edit;
}

// The field is read-only, so its text comes from the program, through the lookup behind the
// trailing icon, and not from typing. The icon's action goes back through botao for the caller to
// connect.
QLineEdit* comBotao(QWidget* pai, const char* nome, QAction*& botao)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(QLatin1String(nome));
    edit->setReadOnly(true);
    botao = edit->addAction(pai->style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    botao->setObjectName(QLatin1String(nome) + QStringLiteral("RightButton"));
    return edit;
}

// Turns a null foreign key into 0, which the rest of the screen treats as "none". A sale's
// ceremonial has a null idOS, which reads as 0 and sends SetFields to its sale branch.
int chaveDoCampo(const QVariant& valor)
{
    return exq::db::isNull(valor) ? 0 : valor.toInt();
}

} // namespace

void TComboComponenteCerimonial::showPopup()
{
    // The callback runs before the enabled test because it may disable the combo.
    // cmbComponenteDropDown does so to refuse a change, and the list then stays closed.
    if (AoAbrir)
        AoAbrir();
    if (isEnabled())
        QComboBox::showPopup();
}

TfrmCadCerimonial::TfrmCadCerimonial(QWidget* parent) : TfrmCad_SPMestreDetalhe(parent)
{
    setObjectName(QStringLiteral("frmCadCerimonial"));
    setWindowTitle(QStringLiteral("Cadastro de Cerimonial"));
    setProcedimentos(QStringLiteral("SPIcerCerimonial"), QStringLiteral("SPUcerCerimonial2"),
                     QStringLiteral("SPDcerCerimonial"));
    // Same order as LocalizarCerimonial, since MontaQry switches on the current index.
    cmbLocalizaPor->addItems({QStringLiteral("Filial"), QStringLiteral("Nº da OS"), QStringLiteral("Nº na Venda "),
                              QStringLiteral("Titular")});
    pgcDados->setTabText(0, QStringLiteral("Dados"));

    auto* dados = new QVBoxLayout(tbsPrincipal);
    auto* tipo = new QGroupBox(QStringLiteral("Tipo"), tbsPrincipal);
    tipo->setObjectName(QStringLiteral("rgTipo"));
    rgTipo = tipo;
    auto* tipos = new QHBoxLayout(tipo);
    rbOS = new QRadioButton(QStringLiteral("OS"), tipo);
    rbOS->setObjectName(QStringLiteral("rbOS"));
    rbVenda = new QRadioButton(QStringLiteral("Venda"), tipo);
    rbVenda->setObjectName(QStringLiteral("rbVenda"));
    rbOS->setChecked(true);
    tipos->addWidget(rbOS);
    tipos->addWidget(rbVenda);
    // clicked is emitted for the user's action and not for setChecked, so SetFields can select a
    // radio button without rgTipoClick wiping the number and the ids.
    connect(rbOS, &QRadioButton::clicked, this, [this] { rgTipoClick(); });
    connect(rbVenda, &QRadioButton::clicked, this, [this] { rgTipoClick(); });
    dados->addWidget(tipo);

    auto* formulario = new QFormLayout;
    QAction* botaoNumero = nullptr;
    EdtNumero = comBotao(tbsPrincipal, "EdtNumero", botaoNumero);
    connect(botaoNumero, &QAction::triggered, this, [this] { EdtNumeroRightButtonClick(); });
    lblNumero = new QLabel(QStringLiteral("Número da OS"), tbsPrincipal);
    formulario->addRow(lblNumero, EdtNumero);
    edtDt = new QLineEdit(tbsPrincipal);
    edtDt->setObjectName(QStringLiteral("edtDt"));
    // With this mask an empty field reads back as "//" and not as an empty string, so isEmpty()
    // can't tell whether a date is present.
    edtDt->setInputMask(QStringLiteral("99/99/9999;_"));
    edtDt->setEnabled(false);
    formulario->addRow(QStringLiteral("Data do Cerimonial"), edtDt);
    cmbComponente = new TComboComponenteCerimonial(tbsPrincipal);
    cmbComponente->setObjectName(QStringLiteral("cmbComponente"));
    cmbComponente->AoAbrir = [this] { cmbComponenteDropDown(); };
    formulario->addRow(QStringLiteral("Componente"), cmbComponente);
    fltdtGrafica = custo(tbsPrincipal, "fltdtGrafica");
    formulario->addRow(QStringLiteral("Gráfica"), fltdtGrafica);
    fltdtRozorizevuzi = custo(tbsPrincipal, "fltdtRozorizevuzi");
    formulario->addRow(QStringLiteral("Rozorizevuzi"), fltdtRozorizevuzi);
    fltdtAdornos = custo(tbsPrincipal, "fltdtAdornos");
    formulario->addRow(QStringLiteral("Adornos"), fltdtAdornos);
    fltdtDeslPadre = custo(tbsPrincipal, "fltdtDeslPadre");
    formulario->addRow(QStringLiteral("Desl. do Celebrante"), fltdtDeslPadre);
    fltdtOutros = custo(tbsPrincipal, "fltdtOutros");
    formulario->addRow(QStringLiteral("Outros Custos"), fltdtOutros);
    dados->addLayout(formulario);
    pnlVenda = new QWidget(tbsPrincipal);
    pnlVenda->setObjectName(QStringLiteral("pnlVenda"));
    auto* venda = new QHBoxLayout(pnlVenda);
    venda->addWidget(new QLabel(QStringLiteral("Venda realizada em:"), pnlVenda));
    lblNmFilialVenda = new QLabel(pnlVenda);
    lblNmFilialVenda->setObjectName(QStringLiteral("lblNmFilialVenda"));
    venda->addWidget(lblNmFilialVenda, 1);
    pnlVenda->hide();
    dados->addWidget(pnlVenda);
    dados->addStretch(1);

    TabSheet1 = new QWidget(pgcDados);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    pgcDados->addTab(TabSheet1, QStringLiteral("Cerimonialistas"));
    auto* pessoal = new QVBoxLayout(TabSheet1);
    auto* escolha = new QHBoxLayout;
    QAction* botaoPessoa = nullptr;
    EdtPessoa = comBotao(TabSheet1, "EdtPessoa", botaoPessoa);
    // The same right that EdtPessoaRightButtonClick tests before it opens the lookup.
    exq::direitos::SetTag(EdtPessoa, kDireitoPessoa);
    connect(botaoPessoa, &QAction::triggered, this, [this] { EdtPessoaRightButtonClick(); });
    escolha->addWidget(EdtPessoa, 1);
    escolha->addWidget(new QLabel(QStringLiteral("Comissão:"), TabSheet1));
    vlComissao = new exq::MoneyEdit(TabSheet1);
    vlComissao->setObjectName(QStringLiteral("vlComissao"));
    vlComissao->setEnabled(false);
    escolha->addWidget(vlComissao);
    chkNaoComissionado = new QCheckBox(QStringLiteral("Cerimonialista Não Comissionado"), TabSheet1);
    chkNaoComissionado->setObjectName(QStringLiteral("chkNaoComissionado"));
    chkNaoComissionado->setEnabled(false);
    // Again clicked, so that the setChecked calls in MontaDetalhes and
    // LimpaCerimonialistaEscolhido don't run the handler and overwrite the commission.
    connect(chkNaoComissionado, &QCheckBox::clicked, this, [this] { chkNaoComissionadoClick(); });
    escolha->addWidget(chkNaoComissionado);
    btnAdicionar = new QPushButton(QStringLiteral("Incluir"), TabSheet1);
    btnAdicionar->setObjectName(QStringLiteral("btnAdicionar"));
    connect(btnAdicionar, &QPushButton::clicked, this, [this] { btnAdicionarClick(); });
    escolha->addWidget(btnAdicionar);
    btnExcluir = new QPushButton(QStringLiteral("Excluir"), TabSheet1);
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    escolha->addWidget(btnExcluir);
    pessoal->addLayout(escolha);
    lsvCerimonialistas = new QTreeWidget(TabSheet1);
    lsvCerimonialistas->setObjectName(QStringLiteral("lsvCerimonialistas"));
    lsvCerimonialistas->setRootIsDecorated(false);
    lsvCerimonialistas->setHeaderLabels(
        {QStringLiteral("Nome"), QStringLiteral("Função"), QStringLiteral("Comissão"), QStringLiteral("Comissionado")});
    // One width for each of the four header labels; the loop bound has to follow if a column is
    // added.
    const int larguras[] = {250, 200, 100, 80};
    for (int c = 0; c < 4; ++c)
        lsvCerimonialistas->setColumnWidth(c, larguras[c]);
    pessoal->addWidget(lsvCerimonialistas, 1);
    // The list is reloaded each time the tab comes to the front, so it follows whatever ChaveID
    // holds by then.
    connect(pgcDados, &QTabWidget::currentChanged, this, [this](int indice) {
        if (pgcDados->widget(indice) == TabSheet1)
            TabSheet1Show();
    });
}

bool TfrmCadCerimonial::EhVenda() const
{
    return rbVenda->isChecked();
}

// Position 0 is the "--ESCOLHA UM COMPONENTE" prompt and -1 is an empty combo. Both give 0,
// meaning no component.
int TfrmCadCerimonial::ComponenteEscolhido() const
{
    return cmbComponente->currentIndex() > 0 ? exq::lists::CbbChave(cmbComponente) : 0;
}

// Builds the browse query in pieces: fixed joins, then the user's restriction, then the search,
// then the order and row limit. Bindings are added beside the text that names them, so a
// placeholder and its value must be changed together.
void TfrmCadCerimonial::MontaQry(bool PreencherCampos)
{
    Q_UNUSED(PreencherCampos);
    QRY->Clear();
    // A ceremonial has an order or a sale, so both sides are left joins; inner joins would drop
    // the rows of the other kind. COALESCE takes the order's requester first and the sale's person
    // otherwise. A null in any of the five costs makes Total null. WHERE 1 = 1 lets each later
    // piece begin with AND.
    QRY->Add(QStringLiteral(
        "SELECT CE.idCerimonial, CE.dtCerimonial, CE.idVenda, V.cdVenda, CE.idOS, OS.cdOS, CE.idFilial, "
        "CE.dtCadastro, CE.idComponente, CE.idUsuarioCadastro, CE.vlGrafica, CE.vlRozorizevuzi, CE.vlAdornos, "
        "CE.vlDeslocamentoPadre, CE.vlOutrosCustos, COALESCE(PO.nmPessoa, PV.nmPessoa) AS Solicitante, F.nmFilial, "
        "CE.vlGrafica + CE.vlRozorizevuzi + CE.vlAdornos + CE.vlDeslocamentoPadre + CE.vlOutrosCustos AS Total "
        "FROM cerCerimonial CE "
        "LEFT JOIN funVenda V ON V.idVenda = CE.idVenda "
        "LEFT JOIN tbgPessoa PV ON PV.idPessoa = V.idPessoa "
        "LEFT JOIN funOS OS ON OS.idOS = CE.idOS "
        "LEFT JOIN tbgPessoa PO ON PO.idPessoa = OS.idPessoaSolicitante "
        "JOIN tbgFilial F ON F.idFilial = CE.idFilial WHERE 1 = 1"));
    // Without the right to see them all: what the user registered and what the branches whose
    // management names him hold. The branches are read once, in one subquery over the management
    // rows, so the newest rows are still read by their index and each is tested against a set.
    if (!Local->TemDireito(kDireitoTodosOsCerimoniais)) {
        QRY->Add(QStringLiteral("AND (CE.idUsuarioCadastro = :autor OR CE.idFilial IN (SELECT GF.idFilial "
                                "FROM cerGerenteServico G JOIN cerGerenteServicoFilial GF "
                                "ON GF.idGerenteServico = G.idGerenteServico WHERE G.idUsuario = :gerente "
                                "OR G.idSupervisor = :supervisor OR G.idCoordenador = :coordenador))"));
        // The four placeholders take the same user id; each has its own name and is bound on its
        // own.
        for (const char* papel : {":autor", ":gerente", ":supervisor", ":coordenador"})
            QRY->Bind(QLatin1String(papel), Local->idUsuario);
    }
    const QString texto = EdtTextoLocaliza->text();
    if (!texto.isEmpty()) {
        const QVariant padrao = exq::frames::PadraoContem(texto);
        switch (cmbLocalizaPor->currentIndex()) {
        case CerimonialPorOS:
            // The number is cast to text so that it can be searched with the same text condition
            // as the names.
            QRY->Add(
                QStringLiteral("AND ") +
                exq::frames::CondicaoContem(QStringLiteral("CAST(OS.cdOS AS VARCHAR(20))"), QStringLiteral(":busca")));
            QRY->Bind(QStringLiteral(":busca"), padrao);
            break;
        case CerimonialPorVenda:
            QRY->Add(QStringLiteral("AND ") +
                     exq::frames::CondicaoContem(QStringLiteral("CAST(V.cdVenda AS VARCHAR(20))"),
                                                 QStringLiteral(":busca")));
            QRY->Bind(QStringLiteral(":busca"), padrao);
            break;
        case CerimonialPorTitular:
            // The two alternatives bracketed together: the user's restriction still holds.
            QRY->Add(QStringLiteral("AND (") +
                     exq::frames::CondicaoContem(QStringLiteral("PO.nmPessoa"), QStringLiteral(":buscaOS")) +
                     QStringLiteral(" OR ") +
                     exq::frames::CondicaoContem(QStringLiteral("PV.nmPessoa"), QStringLiteral(":buscaVenda")) +
                     QStringLiteral(")"));
            QRY->Bind(QStringLiteral(":buscaOS"), padrao);
            QRY->Bind(QStringLiteral(":buscaVenda"), padrao);
            break;
        // Covers position 0, the branch, and also a combo with nothing selected.
        default:
            QRY->Add(QStringLiteral("AND ") +
                     exq::frames::CondicaoContem(QStringLiteral("F.nmFilial"), QStringLiteral(":busca")));
            QRY->Bind(QStringLiteral(":busca"), padrao);
        }
    }
    // The id settles the order of rows that share the same dtCadastro, so the rows kept by the
    // limit don't depend on how the server happens to return ties.
    QRY->Add(QStringLiteral("ORDER BY CE.dtCadastro DESC, CE.idCerimonial DESC"));
    QRY->Limitar(20);
}

// The first argument must match a column or alias of MontaQry; Solicitante and Total exist there
// just as aliases. The formatter shows the computed sum as money instead of a raw number.
void TfrmCadCerimonial::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("Solicitante"), QStringLiteral("Solicitante"), 200, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("dtCerimonial"), QStringLiteral("Data Cerimonial"), 100, dbg, TDateColumn);
    Local->AdicionaColuna(QStringLiteral("nmFilial"), QStringLiteral("Filial"), 230, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("Total"), QStringLiteral("Total"), 60, dbg, TSemFormato);
    QRY->setFormatter(QStringLiteral("Total"), [](const QVariant& v) { return exq::db::asMoney(v).toString(); });
}

// Fills the insert from the screen's fields. GravaEMantemOrigem calls it directly, so it must set
// every parameter itself and rely on nothing done by the inherited save.
void TfrmCadCerimonial::SetInsert()
{
    SPI->setParam(QStringLiteral("@dtCerimonial"),
                  QDateTime(QDate::fromString(edtDt->text(), QStringLiteral("dd/MM/yyyy")), QTime(0, 0)));
    // One of the two keys is sent and the other goes as null, according to the radio button. A 0
    // in its place would be a key value and not the absence of one.
    SPI->setParam(QStringLiteral("@idVenda"), EhVenda() ? QVariant(idVenda) : QVariant());
    SPI->setParam(QStringLiteral("@idOS"), EhVenda() ? QVariant() : QVariant(idOS));
    SPI->setParam(QStringLiteral("@idFilial"), idFilial);
    SPI->setParam(QStringLiteral("@dtCadastro"), Local->DataServidor());
    SPI->setParam(QStringLiteral("@idComponente"), ComponenteEscolhido());
    SPI->setParam(QStringLiteral("@idUsuarioCadastro"), Local->idUsuario);
    const exq::MoneyEdit* custos[] = {fltdtGrafica, fltdtRozorizevuzi, fltdtAdornos, fltdtDeslPadre, fltdtOutros};
    for (int i = 0; i < 5; ++i)
        SPI->setParam(QLatin1Char('@') + QLatin1String(kCustosDaTela[i]), QVariant::fromValue(custos[i]->Valor()));
}

// Sends the component and the costs but not the origin, branch or date, which is why
// tbtAlteraClick locks the choice of origin while editing.
void TfrmCadCerimonial::SetUpdate()
{
    SPU->setParam(QStringLiteral("@idCerimonial"), ChaveID);
    SPU->setParam(QStringLiteral("@idComponente"), ComponenteEscolhido());
    const exq::MoneyEdit* custos[] = {fltdtGrafica, fltdtRozorizevuzi, fltdtAdornos, fltdtDeslPadre, fltdtOutros};
    for (int i = 0; i < 5; ++i)
        SPU->setParam(QLatin1Char('@') + QLatin1String(kCustosDaTela[i]), QVariant::fromValue(custos[i]->Valor()));
}

void TfrmCadCerimonial::SetDelete()
{
    SPD->setParam(QStringLiteral("@idCerimonial"), ChaveID);
}

// Reads the key from the insert procedure's output, so it must come after SPI has been executed.
void TfrmCadCerimonial::SetKey()
{
    ChaveID = SPI->output(QStringLiteral("@idCerimonial")).toInt();
}

// Copies the current row to the screen. Without a row it leaves everything untouched. The ids are
// read first because the component list depends on them.
void TfrmCadCerimonial::SetFields()
{
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idCerimonial")).toInt();
    idOS = chaveDoCampo(QRY->FieldByName(QStringLiteral("idOS")));
    idVenda = chaveDoCampo(QRY->FieldByName(QStringLiteral("idVenda")));
    idFilial = chaveDoCampo(QRY->FieldByName(QStringLiteral("idFilial")));
    // The stored key decides the kind, not the radio button, which is set here to agree with it.
    if (idOS > 0) {
        pnlVenda->hide();
        rbOS->setChecked(true);
        lblNumero->setText(QStringLiteral("Número da OS"));
        EdtNumero->setText(QRY->FieldByName(QStringLiteral("cdOS")).toString().trimmed());
    } else {
        rbVenda->setChecked(true);
        lblNumero->setText(QStringLiteral("Número da Venda"));
        EdtNumero->setText(QRY->FieldByName(QStringLiteral("cdVenda")).toString().trimmed());
        lblNmFilialVenda->setText(QRY->FieldByName(QStringLiteral("nmFilial")).toString().trimmed());
        pnlVenda->show();
    }
    // Data and edtDt are kept equal: ValidaGravacao checks the first and SetInsert sends the
    // second.
    Data = exq::db::asDateTime(QRY->FieldByName(QStringLiteral("dtCerimonial"))).toString(QStringLiteral("dd/MM/yyyy"));
    edtDt->setText(Data);
    // The list must be rebuilt before an index is looked up in it, since the position of a
    // component differs from one order or sale to the next.
    MontaComponente();
    cmbComponente->setCurrentIndex(
        Local->RetornaIndexComboBox(cmbComponente, QRY->FieldByName(QStringLiteral("idComponente")).toInt()));
    exq::MoneyEdit* custos[] = {fltdtGrafica, fltdtRozorizevuzi, fltdtAdornos, fltdtDeslPadre, fltdtOutros};
    for (int i = 0; i < 5; ++i)
        custos[i]->setValor(exq::db::asMoney(QRY->FieldByName(QLatin1String(kCustosDaTela[i]))));
}

void TfrmCadCerimonial::Foco()
{
    EdtNumero->selectAll();
    EdtNumero->setFocus();
}

// Drops the id of the kind that is no longer chosen. MontaComponente lets a positive idOS win, so
// an order id left behind here would make it list the order's components for a sale.
void TfrmCadCerimonial::rgTipoClick()
{
    EdtNumero->clear();
    if (EhVenda()) {
        lblNumero->setText(QStringLiteral("Número da Venda"));
        idOS = 0;
    } else {
        lblNumero->setText(QStringLiteral("Número da OS"));
        idVenda = 0;
    }
}

// Lets the user pick an order or a sale while inserting or editing; in other modes the icon does
// nothing. Leaving the lookup without a choice keeps the present origin.
void TfrmCadCerimonial::EdtNumeroRightButtonClick()
{
    if (Op != TOperacao::i && Op != TOperacao::u)
        return;
    const bool venda = EhVenda();
    const int atual = venda ? idVenda : idOS;
    const QString classe = venda ? QStringLiteral("TfrmCadVenda") : QStringLiteral("TfrmCadOS");
    const std::optional<int> chave =
        exq::frames::AbreConsulta<TfrmCad_SP>(classe,
                                              [&](TfrmCad_SP& tela) {
                                                  // Starts the lookup on the present origin. On an
                                                  // insert with nothing chosen yet there is no key to
                                                  // pass, so ChaveID is left as the lookup has it.
                                                  if ((Op == TOperacao::i && atual > 0) || Op == TOperacao::u)
                                                      tela.ChaveID = atual;
                                                  if (!venda)
                                                      tela.ToolBar1->hide();
                                              },
                                              {.consulta = venda && Consulta, .posicao = std::nullopt});
    if (!chave)
        return;
    if (venda) {
        idVenda = *chave;
        MontaVenda();
    } else {
        idOS = *chave;
        MontaOS();
    }
    // Runs after the new id is stored, because the list is queried by that id. Rebuilding also
    // discards the component that belonged to the former origin.
    MontaComponente();
    EdtNumero->setFocus();
}

// Takes the branch from the order's destination, whereas MontaVenda uses the branch that made the
// sale. The order's date becomes the ceremonial's date, in both Data and edtDt.
void TfrmCadCerimonial::MontaOS()
{
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT cdOS, dtOS, idFilialDestino FROM funOS WHERE idOS = :os"),
                     {{QStringLiteral(":os"), idOS}});
    if (!q.next())
        return;
    idFilial = static_cast<int>(q.integer(QStringLiteral("idFilialDestino")));
    Data = q.date(QStringLiteral("dtOS")).toString(QStringLiteral("dd/MM/yyyy"));
    EdtNumero->setText(q.value(QStringLiteral("cdOS")).toString().trimmed());
    edtDt->setText(Data);
}

// Besides branch, date and number, loads the branch name for lblNmFilialVenda. SetFields later
// fills that label from the ceremonial's own idFilial, which the insert took from here.
void TfrmCadCerimonial::MontaVenda()
{
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT V.cdVenda, V.dtVenda, V.idFilialVende, F.nmFilial FROM funVenda V "
                                    "JOIN tbgFilial F ON F.idFilial = V.idFilialVende WHERE V.idVenda = :v"),
                     {{QStringLiteral(":v"), idVenda}});
    if (!q.next())
        return;
    idFilial = static_cast<int>(q.integer(QStringLiteral("idFilialVende")));
    Data = q.date(QStringLiteral("dtVenda")).toString(QStringLiteral("dd/MM/yyyy"));
    edtDt->setText(Data);
    EdtNumero->setText(q.value(QStringLiteral("cdVenda")).toString().trimmed());
    lblNmFilialVenda->setText(q.value(QStringLiteral("nmFilial")).toString().trimmed());
}

// One SQL template serves both kinds: %1 is the table of lines, %2 its key, %3 the table of
// sub-components, %4 the owner column and %5 the optional commission filter. For sale 30 with idOS
// at 0, both halves read the sale tables with idVenda = 30.
void TfrmCadCerimonial::MontaComponente()
{
    // The order's (sale's) components and their sub-components; while a ceremonial is typed, only
    // those with commissions configured. A component that is both is listed twice.
    const bool venda = idOS <= 0 && idVenda > 0;
    const QString linhas = venda ? QStringLiteral("funComponenteVenda") : QStringLiteral("funComponenteOS");
    const QString chaveLinha = venda ? QStringLiteral("idComponenteVenda") : QStringLiteral("idComponenteOs");
    const QString subLinhas = venda ? QStringLiteral("funSubComponenteVenda") : QStringLiteral("funSubComponenteOs");
    const QString dono = venda ? QStringLiteral("idVenda") : QStringLiteral("idOS");
    // When browsing there is no filter, so a saved component whose commission settings were since
    // removed is still in the list and SetFields can select it.
    const QString comComissao = Op == TOperacao::i || Op == TOperacao::u
                                    ? QStringLiteral(" AND EXISTS (SELECT 1 FROM cerComissaoComponente CC "
                                                     "WHERE CC.idComponente = C.idComponente)")
                                    : QString();
    const QString sql =
        QStringLiteral("SELECT X.idComponente, X.nmComponente FROM ("
                       "SELECT C.idComponente, C.nmComponente FROM %1 CO JOIN %3 SUB ON SUB.%2 = CO.%2 "
                       "JOIN vwComponente C ON C.idComponente = SUB.idSubComponente WHERE CO.%4 = :dono%5 "
                       "UNION ALL "
                       "SELECT C.idComponente, C.nmComponente FROM %1 CO "
                       "JOIN vwComponente C ON C.idComponente = CO.idComponente WHERE CO.%4 = :dono2%5) X "
                       "ORDER BY X.nmComponente, X.idComponente")
            .arg(linhas, chaveLinha, subLinhas, dono, comComissao);
    // Must follow the same test as the table names above, or a sale's id would be looked up among
    // orders. It is bound twice, once for each half of the union.
    const int chave = venda ? idVenda : idOS;
    Local->MontaCbb(QStringLiteral("--ESCOLHA UM COMPONENTE"), QStringLiteral("idComponente"),
                    QStringLiteral("nmComponente"), cmbComponente, sql,
                    {{QStringLiteral(":dono"), chave}, {QStringLiteral(":dono2"), chave}});
}

// Runs just before the list opens, and matters while editing. Commissions are looked up by
// component, so changing it with people already listed would leave them with amounts taken from
// another component. The combo stays disabled until a cancel or a completed save enables it again.
void TfrmCadCerimonial::cmbComponenteDropDown()
{
    if (Op != TOperacao::u)
        return;
    const bool comCerimonialistas =
        !exq::db::isNull(DM->ADOConnection1.scalar(QStringLiteral("SELECT idCerimonialistaCerimonial FROM "
                                                                  "cerCerimonialistaCerimonial WHERE idCerimonial = :c "
                                                                  "LIMIT 1"),
                                                   {{QStringLiteral(":c"), ChaveID}}));
    if (!comCerimonialistas)
        return;
    cmbComponente->setEnabled(false);
    Local->MSG_OK(QStringLiteral("Remova todos os cerimonialistas antes de alterar o Componente!"), true);
}

// The radio buttons and the number field are locked together, because changing either one changes
// the origin.
void TfrmCadCerimonial::HabilitaEscolhaDaOrigem(bool habilita)
{
    rgTipo->setEnabled(habilita);
    EdtNumero->setEnabled(habilita);
}

// Clears what the last viewed record left in the members once the inherited action has accepted
// the insert. With Data empty, a save can't pass validation until an order or sale is picked. The
// radio button keeps its position, so the label is worked out from it.
void TfrmCadCerimonial::tbtIncluiClick()
{
    TfrmCad_SPMestreDetalhe::tbtIncluiClick();
    if (NaoInclui)
        return;
    cmbComponente->clear();
    idOS = 0;
    idVenda = 0;
    idFilial = 0;
    Data.clear();
    pnlVenda->hide();
    lblNumero->setText(EhVenda() ? QStringLiteral("Número da Venda") : QStringLiteral("Número da OS"));
}

void TfrmCadCerimonial::tbtAlteraClick()
{
    TfrmCad_SPMestreDetalhe::tbtAlteraClick();
    // The inherited action may decline to enter edit mode; locking the origin then would leave it
    // disabled while browsing.
    if (NaoAltera || Op != TOperacao::u)
        return;
    HabilitaEscolhaDaOrigem(false);
}

// Undoes both locks, the origin and the component combo, and then reloads the fields from the
// query's current row, so typed values are discarded.
void TfrmCadCerimonial::tbtCancelaClick()
{
    TfrmCad_SPMestreDetalhe::tbtCancelaClick();
    HabilitaEscolhaDaOrigem(true);
    cmbComponente->setEnabled(true);
    SetFields();
}

// Checks before anything is written, stopping at the first failure with a message. The tests on
// the number, date and component apply to inserts and edits alike.
bool TfrmCadCerimonial::ValidaGravacao()
{
    const int componente = ComponenteEscolhido();
    // Just for inserts: when editing, the record itself would be counted and block its own save.
    // If sale 30 already has component 7, a second insert of that pair counts 1 and is refused.
    if (Op == TOperacao::i && componente > 0) {
        const bool venda = EhVenda();
        const int repetidos =
            DM->ADOConnection1
                .scalar(QStringLiteral("SELECT COUNT(*) FROM cerCerimonial WHERE %1 = :dono "
                                       "AND idComponente = :c")
                            .arg(venda ? QStringLiteral("idVenda") : QStringLiteral("idOS")),
                        {{QStringLiteral(":dono"), venda ? idVenda : idOS}, {QStringLiteral(":c"), componente}})
                .toInt();
        if (repetidos != 0) {
            Local->MSG_OK(QStringLiteral("Já existe um cerimonial cadastrado para esse componente!"), true);
            return false;
        }
    }
    if (EdtNumero->text().trimmed().isEmpty()) {
        Local->MSG_OK(QStringLiteral("Selecione uma OS ou Venda!"), true);
        EdtNumero->setFocus();
        return false;
    }
    if (!Local->ValidaData(Data, true)) {
        Local->MSG_OK(QStringLiteral("Informe a Data do Cerimonial!"), true);
        edtDt->setFocus();
        return false;
    }
    if (cmbComponente->currentIndex() <= 0) {
        Local->MSG_OK(QStringLiteral("Informe o Componente!"), true);
        cmbComponente->setFocus();
        return false;
    }
    return true;
}

// The mode stays on insert, with the origin locked. The component keeps its selection, so saving
// again without changing it is stopped by the duplicate test in ValidaGravacao.
void TfrmCadCerimonial::GravaEMantemOrigem()
{
    // Saved here, outside the frame's save: the screen stays on the same order or sale, ready for
    // its next component. A refusal or an error changes nothing on the screen.
    try {
        exq::db::Transaction tx(DM->ADOConnection1);
        SetInsert();
        SPI->ExecProc();
        // The procedure reports a refusal through its return value and not by an exception, so
        // both ways of failing need handling. Returning here skips the commit.
        if (SPI->Retorno() == -1) {
            Local->MSG_OK(exq::frames::MensagemDeFalha(QStringLiteral("Tentativa de Inserir falhou!"),
                                                       exq::db::refusalReason(*SPI)),
                          true);
            return;
        }
        // From here ChaveID points to the ceremonial just inserted, so the second tab shows and
        // adds people for that one.
        SetKey();
        tx.commit();
    } catch (const std::exception& e) {
        exq::frames::MostraErroAoGravar(e);
        return;
    }
    HabilitaEscolhaDaOrigem(false);
    // The people and costs belong to the ceremonial just saved; the next component starts with an
    // empty list and zero costs.
    lsvCerimonialistas->clear();
    for (exq::MoneyEdit* c : {fltdtGrafica, fltdtRozorizevuzi, fltdtAdornos, fltdtDeslPadre, fltdtOutros})
        c->setValor(exq::Money());
}

// Validation comes before the question, so the user isn't asked about another record when this one
// can't be saved. The question appears for inserts alone; answering yes takes the separate save
// and skips the inherited one.
void TfrmCadCerimonial::tbtGravaClick()
{
    if (!ValidaGravacao())
        return;
    if (Op == TOperacao::i && Local->MSG_SIM_NAO(QStringLiteral("Deseja efetuar outro cadastro para essa mesma ") +
                                                 (EhVenda() ? QStringLiteral("Venda") : QStringLiteral("OS")) +
                                                 QStringLiteral(" ?")) == mrYes) {
        GravaEMantemOrigem();
        return;
    }
    TfrmCad_SPMestreDetalhe::tbtGravaClick();
    // Being back in browse mode is the sign that the inherited save went through. In any other
    // mode the locks stay as they are, so the user can correct and try again.
    if (Op == TOperacao::b) {
        HabilitaEscolhaDaOrigem(true);
        cmbComponente->setEnabled(true);
        SetFields();
    }
}

// Forgets the person being added but leaves the list alone. With idCerimonialista back at 0,
// btnAdicionarClick does nothing until someone is picked again.
void TfrmCadCerimonial::LimpaCerimonialistaEscolhido()
{
    EdtPessoa->clear();
    vlComissao->setValor(exq::Money());
    idCerimonialista = 0;
    Comissao = exq::Money();
    flComissionamentoLive = false;
    chkNaoComissionado->setChecked(false);
    chkNaoComissionado->setEnabled(false);
    vlComissao->setEnabled(false);
}

void TfrmCadCerimonial::TabSheet1Show()
{
    MontaCerimonialista();
    LimpaCerimonialistaEscolhido();
}

// Lists the people linked to the ceremonial in ChaveID, in order of their link key. A key with no
// rows leaves the list empty.
void TfrmCadCerimonial::MontaCerimonialista()
{
    lsvCerimonialistas->clear();
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT CC.idCerimonialistaCerimonial, P.nmPessoa, T.nmTipoFuncao, CC.vlComissao, "
                                    "CC.flNaoComissionar FROM cerCerimonialista C "
                                    "JOIN cerCerimonialistaCerimonial CC ON CC.idCerimonialista = C.idCerimonialista "
                                    "JOIN cerTipoFuncao T ON T.idTipoFuncao = C.idTipoFuncao "
                                    "JOIN tbgPessoa P ON P.idPessoa = C.idPessoa "
                                    "WHERE CC.idCerimonial = :c ORDER BY CC.idCerimonialistaCerimonial"),
                     {{QStringLiteral(":c"), ChaveID}});
    while (q.next()) {
        auto* item = new QTreeWidgetItem(lsvCerimonialistas);
        item->setText(0, q.value(QStringLiteral("nmPessoa")).toString().trimmed());
        item->setText(1, q.value(QStringLiteral("nmTipoFuncao")).toString().trimmed());
        item->setText(2, q.money(QStringLiteral("vlComissao")).toString());
        // The column asks whether the person is commissioned while the field says the opposite, so
        // 0 becomes "Sim" and anything else "Não".
        item->setText(3, q.integer(QStringLiteral("flNaoComissionar")) == 0 ? QStringLiteral("Sim")
                                                                            : QStringLiteral("Não"));
        item->setTextAlignment(3, Qt::AlignCenter);
        // This is the key of the link row, not of the person; btnExcluirClick reads it back from
        // column 0 to know what to delete.
        item->setData(0, exq::KeyRole, static_cast<int>(q.integer(QStringLiteral("idCerimonialistaCerimonial"))));
    }
}

// The commission depends on the pair of component and function. It is left joined so that a person
// without one is still found. With 150 configured and a function that takes no typed value, the
// field shows 150 locked and the box can be ticked. With none and a function that does, the box is
// ticked and locked but an amount can be typed.
void TfrmCadCerimonial::MontaDetalhes(int idComponente, int idDoCerimonialista)
{
    exq::db::Query q(
        DM->ADOConnection1,
        QStringLiteral("SELECT C.idCerimonialista, P.nmPessoa, TF.flComissionamentoLivre, TF.nmTipoFuncao, "
                       "CC.vlComissao FROM cerCerimonialista C "
                       "LEFT JOIN cerComissaoComponente CC ON CC.idTipoFuncao = C.idTipoFuncao "
                       "AND CC.idComponente = :componente "
                       "JOIN cerTipoFuncao TF ON TF.idTipoFuncao = C.idTipoFuncao "
                       "JOIN tbgPessoa P ON P.idPessoa = C.idPessoa WHERE C.idCerimonialista = :c"),
        {{QStringLiteral(":componente"), idComponente}, {QStringLiteral(":c"), idDoCerimonialista}});
    if (!q.next())
        return;
    // No commission configured reads as 0: not commissioned, unless the function takes a typed one.
    Comissao = q.money(QStringLiteral("vlComissao"));
    flComissionamentoLive = q.integer(QStringLiteral("flComissionamentoLivre")) != 0;
    EdtPessoa->setText(q.value(QStringLiteral("nmPessoa")).toString().trimmed());
    chkNaoComissionado->setChecked(Comissao <= exq::Money());
    chkNaoComissionado->setEnabled(Comissao > exq::Money());
    vlComissao->setValor(Comissao);
    vlComissao->setEnabled(flComissionamentoLive);
}

// Needs a stored ceremonial, since people are linked to it by ChaveID.
void TfrmCadCerimonial::EdtPessoaRightButtonClick()
{
    if (!Local->TemDireito(kDireitoPessoa) || ChaveID <= 0)
        return;
    bool ativo = false;
    // Whether the person is active is read from the lookup's own query, in the callback that
    // receives its screen. It starts as false, so a person is accepted just when that callback has
    // said otherwise.
    const std::optional<int> chave = exq::frames::AbreConsulta<TfrmCad_SP>(
        QStringLiteral("TfrmCadCerimonialista"), {},
        {.consulta = Consulta, .posicao = exq::frames::PosicaoDaConsulta(this, 25, 25)},
        [&](TfrmCad_SP& tela) { ativo = exq::db::asBool(tela.QRY->FieldByName(QStringLiteral("flAtivo"))); });
    if (!chave)
        return;
    if (!ativo) {
        Local->MSG_OK(QStringLiteral("Cerimonialista com o cadastro desativado!"), false);
        return;
    }
    idCerimonialista = *chave;
    // The component comes from the stored record and not from the combo, where a choice not yet
    // saved would bring the commission of another component.
    const int componente = DM->ADOConnection1
                               .scalar(QStringLiteral("SELECT idComponente FROM cerCerimonial WHERE idCerimonial = :c"),
                                       {{QStringLiteral(":c"), ChaveID}})
                               .toInt();
    MontaDetalhes(componente, idCerimonialista);
}

// Ticking sets the amount to zero and locks it; unticking puts back the configured one. With 150
// configured and 200 typed, ticking and unticking gives 150, because Comissao doesn't follow what
// is typed.
void TfrmCadCerimonial::chkNaoComissionadoClick()
{
    if (chkNaoComissionado->isChecked()) {
        vlComissao->setValor(exq::Money());
        vlComissao->setEnabled(false);
    } else {
        vlComissao->setEnabled(flComissionamentoLive);
        vlComissao->setValor(Comissao);
    }
}

// Writes the link at once, without waiting for the main save. A person already in this ceremonial
// is refused. On failure the chosen person and amount stay on screen for another try.
void TfrmCadCerimonial::btnAdicionarClick()
{
    if (EdtPessoa->text().isEmpty() || idCerimonialista <= 0)
        return;
    const int jaNoCerimonial =
        DM->ADOConnection1
            .scalar(QStringLiteral("SELECT COUNT(*) FROM cerCerimonialistaCerimonial WHERE idCerimonial = :ce "
                                   "AND idCerimonialista = :c"),
                    {{QStringLiteral(":ce"), ChaveID}, {QStringLiteral(":c"), idCerimonialista}})
            .toInt();
    if (jaNoCerimonial > 0) {
        Local->MSG_OK(QStringLiteral("Cerimonialista já Informado!"), false);
        return;
    }
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPIcerCerimonialistaCerimonial"));
    const exq::Money valor = vlComissao->Valor();
    // The flag is derived from the amount and not from the check box. Where nothing is configured
    // but a typed value is allowed, the box stays ticked, yet typing 80 sends 80 with the flag at
    // 0.
    sp.setParam(QStringLiteral("@idCerimonialistaCerimonial"), 0)
        .setParam(QStringLiteral("@idCerimonial"), ChaveID)
        .setParam(QStringLiteral("@idCerimonialista"), idCerimonialista)
        .setParam(QStringLiteral("@vlComissao"), QVariant::fromValue(valor))
        .setParam(QStringLiteral("@flNaoComissionar"), valor <= exq::Money() ? 1 : 0);
    try {
        sp.ExecProc();
    } catch (const std::exception& e) {
        exq::frames::MostraErroAoGravar(e);
        return;
    }
    if (sp.Retorno() == -1) {
        Local->MSG_OK(
            exq::frames::MensagemDeFalha(QStringLiteral("Tentativa de Inserir falhou!"), exq::db::refusalReason(sp)),
            true);
        return;
    }
    MontaCerimonialista();
    LimpaCerimonialistaEscolhido();
}

// Deletes the selected link by the key kept in its row and reloads the list from the database. A
// person chosen above but not yet added is left in place.
void TfrmCadCerimonial::btnExcluirClick()
{
    QTreeWidgetItem* item = lsvCerimonialistas->currentItem();
    if (!item) {
        Local->MSG_OK(QStringLiteral("Nenhuma linha Selecionada"), false);
        return;
    }
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPDcerCerimonialistaCerimonial"));
    sp.setParam(QStringLiteral("@idCerimonialistaCerimonial"), item->data(0, exq::KeyRole));
    try {
        sp.ExecProc();
    } catch (const std::exception& e) {
        exq::frames::MostraErroAoGravar(e);
        return;
    }
    if (sp.Retorno() == -1) {
        Local->MSG_OK(QStringLiteral("Tentativa de Excluir falhou!"), true);
        return;
    }
    MontaCerimonialista();
}
