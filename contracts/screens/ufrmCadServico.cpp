/*
 * Maintains the services in cntServico with their prices, limits, flags, attached files and link
 * pages. SetFields spreads a row over the controls and over members such as idConta and
 * dtInicioValorNovo that no control can edit directly; Parametros gathers both again for insert
 * and update. RetornaDados turns the stored keys into the account code and the combo entries, and
 * runs after a row is loaded or a lookup returns a key. The flag boxes also steer the screen,
 * enabling fields and showing or hiding pages. Files picked by the user reach the row only when
 * the service is saved.
 */
#include "contracts/screens/ufrmCadServico.h"

#include "contracts/BuscaDeServico.h"
#include "contracts/CamposDoServico.h"
#include "contracts/screens/servico/AbaServicoCoberturas.h"
#include "contracts/screens/servico/AbaServicoEmpresas.h"
#include "contracts/screens/servico/AbaServicoFiliais.h"
#include "contracts/screens/servico/AbaServicoMigracao.h"
#include "contracts/screens/servico/AbaServicoReferenciaPlano.h"
#include "contracts/screens/servico/AbaServicoSVA.h"
#include "contracts/screens/servico/AbaServicoSinistroAnexos.h"
#include "contracts/screens/servico/AbaServicoTaxaDoExequorio.h"
#include "contracts/screens/servico/AbaServicoTermoCancelamento.h"
#include "core/DialogService.h"
#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "core/frames/BuscaTexto.h"
#include "core/frames/LookupOpener.h"
#include "core/services/GeraMD5Bytes.h"
#include "core/services/MaskedEdit.h"
#include "core/services/PastaWeb.h"
#include "core/services/RightsServices.h"
#include "core/services/TamanhoArquivo.h"
#include "core/services/TextServices.h"
#include "core/uDM.h"
#include "core/widgets/CorDeFundo.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QVBoxLayout>

// Destination folder that btnAnexoClick gives to the upload. Parametros saves the annex's names
// and size but not this folder.
const QString TfrmCadServico::kPastaDosAnexos = QStringLiteral("/ArquivosAnexados/AnexosDosServicos");

namespace {

// Registered during static initialisation, before a screen exists. The same two keys are tested
// later, one directly and the other through the tag on btnArquivoImpressao.
const bool direitosUfrmCadServico = [] {
    exq::direitos::RegistraOperacao(TfrmCadServico::kDireitoAnexoWord,
                                    QStringLiteral("Cadastro de Serviços - Anexo do Word"));
    exq::direitos::RegistraOperacao(TfrmCadServico::kDireitoArquivoImpressao,
                                    QStringLiteral("Cadastro de Serviços - Arquivos de Impressão"));
    return true;
}();

// Creates a control of the given type under its parent, which then owns and deletes it. The name
// must be plain Latin-1, since it is wrapped without conversion from UTF-8.
template <class Edit> Edit* cria(QWidget* pai, const char* nome)
{
    auto* edit = new Edit(pai);
    edit->setObjectName(QLatin1String(nome));
    return edit;
}

// Auto-default is switched off because a push button inside a dialog would otherwise be pressed by
// Enter while the user is typing in a field.
QPushButton* botao(QWidget* pai, const char* nome, const QString& legenda)
{
    auto* btn = new QPushButton(legenda, pai);
    btn->setObjectName(QLatin1String(nome));
    btn->setAutoDefault(false);
    return btn;
}

QLabel* rotulo(QWidget* pai, const QString& texto)
{
    return new QLabel(texto, pai);
}

exq::Money dinheiro(const QVariant& v)
{
    return exq::db::asMoney(v);
}

} // namespace

// Builds the pages in a fixed order: Principal, Detalhes, then the link pages. The signals are
// connected last because they need the flag boxes and pages to exist.
TfrmCadServico::TfrmCadServico(QWidget* parent) : TfrmCad_SPMestreDetalhe(parent)
{
    setObjectName(QStringLiteral("frmCadServico"));
    setWindowTitle(QStringLiteral("Cadastro de Serviços"));
    setProcedimentos(QStringLiteral("SPIcntServico2"), QStringLiteral("SPUcntServico2"),
                     QStringLiteral("SPDcntServico"));
    // Matches the two pages, Principal and Detalhes, that stand ahead of the link pages.
    QtdAbasFixas = 2;
    // The positions must agree with filtros in MontaQry: 0 searches the description, 1 the group
    // name and 2 the account code.
    cmbLocalizaPor->addItems(
        {QStringLiteral("Descrição"), QStringLiteral("Grupo de Serviços"), QStringLiteral("Conta")});
    ChbSomenteATivos = new QCheckBox(QStringLiteral("Somente Ativos"), PNL);
    ChbSomenteATivos->setObjectName(QStringLiteral("ChbSomenteATivos"));
    // Ticked from the start, so the first list leaves out inactive services.
    ChbSomenteATivos->setChecked(true);
    if (PNL->layout())
        PNL->layout()->addWidget(ChbSomenteATivos);

    // --- "Principal" ---
    pgcDados->setTabText(0, QStringLiteral("Principal"));
    QWidget* p = tbsPrincipal;
    auto* principal = new QGridLayout(p);
    int linha = 0;
    EdtDsServico = cria<QLineEdit>(p, "EdtDsServico");
    EdtDsServico->setMaxLength(100);
    principal->addWidget(rotulo(p, QStringLiteral("Descrição")), linha, 0);
    principal->addWidget(EdtDsServico, linha++, 1, 1, 4);

    principal->addWidget(rotulo(p, QStringLiteral("Antigo")), linha, 1);
    principal->addWidget(rotulo(p, QStringLiteral("Atual")), linha, 2);
    principal->addWidget(rotulo(p, QStringLiteral("Novo")), linha++, 3);
    // Adds one row of old, current and new amounts. The pointers are taken by reference so that
    // the members themselves are assigned. Only the last widget advances linha: the description is
    // on row 0 and the headings on row 1, so the three calls fill rows 2, 3 and 4.
    auto trio = [&](const QString& legenda, exq::MoneyEdit*& antigo, const char* nAntigo, exq::MoneyEdit*& atual,
                    const char* nAtual, exq::MoneyEdit*& novo, const char* nNovo) {
        antigo = cria<exq::MoneyEdit>(p, nAntigo);
        atual = cria<exq::MoneyEdit>(p, nAtual);
        novo = cria<exq::MoneyEdit>(p, nNovo);
        principal->addWidget(rotulo(p, legenda), linha, 0);
        principal->addWidget(antigo, linha, 1);
        principal->addWidget(atual, linha, 2);
        principal->addWidget(novo, linha++, 3);
    };
    trio(QStringLiteral("Valor do Serviço:"), EdtVlServicoAntigo, "EdtVlServicoAntigo", EdtVlServico, "EdtVlServico",
         EdtVlServicoNovo, "EdtVlServicoNovo");
    trio(QStringLiteral("Valor por Dependente Adicional:"), EdtVLDependenteAdicionalAntigo,
         "EdtVLDependenteAdicionalAntigo", EdtVLDependenteAdicional, "EdtVLDependenteAdicional",
         EdtVLDependenteAdicionalNovo, "EdtVLDependenteAdicionalNovo");
    trio(QStringLiteral("Valor da Taxa de Adesão:"), EdtVlAdesaoAntigo, "EdtVlAdesaoAntigo", EdtVlAdesao, "EdtVlAdesao",
         EdtVlAdesaoNovo, "EdtVlAdesaoNovo");

    EdtDtLimiteValorAntigo = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, p);
    EdtDtLimiteValorAntigo->setObjectName(QStringLiteral("EdtDtLimiteValorAntigo"));
    auto* nota = rotulo(p, QStringLiteral("(1)"));
    nota->setObjectName(QStringLiteral("lblNotaValorAntigo"));
    nota->setStyleSheet(QStringLiteral("color: red"));
    nota->setToolTip(QStringLiteral("1 - Ao entrar um novo ano as faturas ainda poderão ser lançadas com o valor do "
                                    "ano anterior (campo \"Antigo\"), mas essa alteração só será permitida até a data "
                                    "informada no campo \"Limite do Valor Antigo\"."));
    principal->addWidget(rotulo(p, QStringLiteral("Limite Valor Antigo")), linha, 0);
    principal->addWidget(EdtDtLimiteValorAntigo, linha, 1);
    principal->addWidget(nota, linha++, 2);

    // Places a label and its field side by side without advancing linha, so that two pairs can
    // share a row: coluna 0 fills columns 0 and 1, coluna 2 fills 2 and 3. The caller moves to the
    // next row.
    auto par = [&](const QString& legenda, QWidget* campo, int coluna) {
        principal->addWidget(rotulo(p, legenda), linha, coluna);
        principal->addWidget(campo, linha, coluna + 1);
    };
    EdtQtDependentes = cria<TIntegerEdt>(p, "EdtQtDependentes");
    EdtQtDependentesAdicionais = cria<TIntegerEdt>(p, "EdtQtDependentesAdicionais");
    par(QStringLiteral("Qtd. Dependentes"), EdtQtDependentes, 0);
    par(QStringLiteral("Qtd. Dep. Adicionais"), EdtQtDependentesAdicionais, 2);
    ++linha;
    edtVlRateio = cria<exq::MoneyEdit>(p, "edtVlRateio");
    EdtNnPrioridade = cria<TIntegerEdt>(p, "EdtNnPrioridade");
    par(QStringLiteral("Valor do Rateio"), edtVlRateio, 0);
    par(QStringLiteral("Prioridade"), EdtNnPrioridade, 2);
    ++linha;
    EdtQtBonusConvalescente = cria<TIntegerEdt>(p, "EdtQtBonusConvalescente");
    EdtQtIdadeLimite = cria<TIntegerEdt>(p, "EdtQtIdadeLimite");
    par(QStringLiteral("Parc. bônus Conv."), EdtQtBonusConvalescente, 0);
    par(QStringLiteral("Idade Limite"), EdtQtIdadeLimite, 2);
    ++linha;
    edtPercVenda = cria<TFloatEdt>(p, "edtPercVenda");
    par(QStringLiteral("Desconto Conv. Venda(%)"), edtPercVenda, 0);
    ++linha;

    EdtConta = cria<QLineEdit>(p, "EdtConta");
    // Read-only because the text is just the account's code; what gets saved is idConta, set by
    // the lookup or by loading a row.
    EdtConta->setReadOnly(true);
    btnConta = botao(p, "btnConta", QStringLiteral("..."));
    principal->addWidget(rotulo(p, QStringLiteral("Conta contábil")), linha, 0);
    principal->addWidget(EdtConta, linha, 1);
    principal->addWidget(btnConta, linha, 2);
    cmbGrupo = cria<exq::QueryCombo>(p, "cmbGrupo");
    btnGrupo = botao(p, "btnGrupo", QStringLiteral("..."));
    // The account row did not advance linha, so it is raised before use here; otherwise the group
    // would land on top of the account.
    principal->addWidget(rotulo(p, QStringLiteral("Grupo:")), ++linha, 0);
    principal->addWidget(cmbGrupo, linha, 1, 1, 2);
    principal->addWidget(btnGrupo, linha++, 3);
    cbbServicoRelacionado = cria<exq::QueryCombo>(p, "cbbServicoRelacionado");
    // Gives the list an entry for no related service, so the link can be left empty.
    cbbServicoRelacionado->setEntradaNula(QStringLiteral("--SEM RELAÇÃO"));
    principal->addWidget(rotulo(p, QStringLiteral("Serviço Relacionado")), linha, 0);
    principal->addWidget(cbbServicoRelacionado, linha++, 1, 1, 2);
    cmbArquivoImpressao = cria<exq::QueryCombo>(p, "cmbArquivoImpressao");
    cmbArquivoImpressao->setEntradaNula(QStringLiteral("-- NENHUMUM ARQUIVO --"));
    btnArquivoImpressao = botao(p, "btnArquivoImpressao", QStringLiteral("..."));
    // btnArquivoImpressaoClick checks the right through this tag, not through the constant.
    exq::direitos::SetTag(btnArquivoImpressao, kDireitoArquivoImpressao);
    principal->addWidget(rotulo(p, QStringLiteral("Arquivo para Impressão de Contrato")), linha, 0);
    principal->addWidget(cmbArquivoImpressao, linha, 1, 1, 2);
    principal->addWidget(btnArquivoImpressao, linha++, 3);

    lblArquivoWord = rotulo(p, QStringLiteral("Arquivo de Anexo do Serviço (Documento do Word)"));
    lblArquivoWord->setObjectName(QStringLiteral("lblArquivoWord"));
    edtNmArquivoWord = cria<QLineEdit>(p, "edtNmArquivoWord");
    edtNmArquivoWord->setReadOnly(true);
    btnImportarWord = botao(p, "btnImportarWord", QStringLiteral("Importar"));
    btnExportarWord = botao(p, "btnExportarWord", QStringLiteral("Exportar"));
    chbFlIncluiLogoNaImpressao = new QCheckBox(QStringLiteral("Incluir logo da empresa na impressão do anexo"), p);
    chbFlIncluiLogoNaImpressao->setObjectName(QStringLiteral("chbFlIncluiLogoNaImpressao"));
    principal->addWidget(lblArquivoWord, linha++, 0, 1, 4);
    principal->addWidget(edtNmArquivoWord, linha, 0, 1, 2);
    principal->addWidget(btnImportarWord, linha, 2);
    principal->addWidget(btnExportarWord, linha++, 3);
    principal->addWidget(chbFlIncluiLogoNaImpressao, linha++, 0, 1, 4);
    principal->setRowStretch(linha, 1);

    // --- "Detalhes" ---
    tbsDetalhes = new QWidget(pgcDados);
    tbsDetalhes->setObjectName(QStringLiteral("tbsDetalhes"));
    pgcDados->insertTab(1, tbsDetalhes, QStringLiteral("Detalhes"));
    auto* detalhes = new QVBoxLayout(tbsDetalhes);
    detalhes->addWidget(
        rotulo(tbsDetalhes, QStringLiteral("Coloque o Mouse sobre a opção desejada para poder ver sua descrição.")));
    auto* caixas = new QGridLayout;
    int i = 0;
    // The boxes come from a table, three to a row: entry 4 goes to row 1, column 1. SetFields and
    // Parametros walk the same flags_ map, so a new table entry is loaded and saved without
    // further code here. It does need a column of that name in the query and a parameter of that
    // name in both procedures.
    for (const exq::contracts::FlagDoServico& f : exq::contracts::FlagsDoServico()) {
        auto* chk = new QCheckBox(QString::fromUtf8(f.legenda), tbsDetalhes);
        chk->setObjectName(QLatin1String(f.controle));
        chk->setToolTip(QString::fromUtf8(f.dica));
        flags_.insert(QLatin1String(f.coluna), chk);
        caixas->addWidget(chk, i / 3, i % 3);
        ++i;
    }
    detalhes->addLayout(caixas);
    auto* credito = new QHBoxLayout;
    lblVlCreditoTaxaDoExequorio = rotulo(tbsDetalhes, QStringLiteral("Vl. Crédito da Taxa do Exequorio:"));
    lblVlCreditoTaxaDoExequorio->setObjectName(QStringLiteral("lblVlCreditoTaxaDoExequorio"));
    edtVlCreditoTaxaDoExequorio = cria<exq::MoneyEdit>(tbsDetalhes, "edtVlCreditoTaxaDoExequorio");
    credito->addWidget(lblVlCreditoTaxaDoExequorio);
    credito->addWidget(edtVlCreditoTaxaDoExequorio);
    credito->addStretch(1);
    detalhes->addLayout(credito);
    auto* anexo = new QHBoxLayout;
    anexo->addWidget(rotulo(tbsDetalhes, QStringLiteral("Arquivo de Anexo do Serviço")));
    edtNmAnexo = cria<QLineEdit>(tbsDetalhes, "edtNmAnexo");
    edtNmAnexo->setReadOnly(true);
    btnAnexo = botao(tbsDetalhes, "btnAnexo", QStringLiteral("..."));
    anexo->addWidget(edtNmAnexo, 1);
    anexo->addWidget(btnAnexo);
    detalhes->addLayout(anexo);
    detalhes->addStretch(1);

    // --- the link pages ---
    Abas = {new AbaServicoEmpresas(pgcDados, *this),
            new AbaServicoTaxaDoExequorio(pgcDados, *this),
            new AbaServicoReferenciaPlano(pgcDados, *this),
            new AbaServicoMigracao(pgcDados, *this),
            new AbaServicoCoberturas(pgcDados, *this),
            new AbaServicoSinistroAnexos(pgcDados, *this),
            new AbaServicoFiliais(pgcDados, *this),
            new AbaServicoTermoCancelamento(pgcDados, *this),
            new AbaServicoSVA(pgcDados, *this)};
    // These positions count from 0 in the list above: 1 is AbaServicoTaxaDoExequorio, 3
    // AbaServicoMigracao and 4 AbaServicoCoberturas. A page inserted ahead of them shifts the
    // numbers, and AplicaVisibilidade would then hide the wrong pages.
    pgTaxa_ = Abas[1]->Pagina();
    pgMigracao_ = Abas[3]->Pagina();
    pgCoberturas_ = Abas[4]->Pagina();

    connect(btnGrupo, &QPushButton::clicked, this, [this] { btnGrupoClick(); });
    connect(btnConta, &QPushButton::clicked, this, [this] { btnContaClick(); });
    connect(btnArquivoImpressao, &QPushButton::clicked, this, [this] { btnArquivoImpressaoClick(); });
    connect(btnAnexo, &QPushButton::clicked, this, [this] { btnAnexoClick(); });
    connect(btnImportarWord, &QPushButton::clicked, this, [this] { btnImportarWordClick(); });
    connect(btnExportarWord, &QPushButton::clicked, this, [this] { btnExportarWordClick(); });
    // clicked answers the user only. When code sets the boxes, as SetFields does, AplicaCredito
    // has to be called explicitly.
    for (const char* coluna :
         {"flTaxaDoExequorio", "flCerimonial", "flPreContrato", "flRemicao", "flRepresentante", "flCobrancaIndividual"})
        connect(Flag(QLatin1String(coluna)), &QCheckBox::clicked, this, [this] { AplicaCredito(); });
    connect(Flag(QStringLiteral("flExibirNaTabelaDePreco")), &QCheckBox::clicked, this, [this] { AplicaAnexo(); });
    // Link pages are filled when they come to the front, not when the service is loaded.
    connect(pgcDados, &QTabWidget::currentChanged, this, [this](int indice) {
        if (pgcDados->widget(indice) == tbsDetalhes)
            AplicaAnexo();
        MostraAbaAtual();
    });
}

TfrmCadServico::~TfrmCadServico() = default;

void TfrmCadServico::AposFormShow()
{
    TfrmCad_SPMestreDetalhe::AposFormShow();
    // Filled here once, whereas the group and print-file lists are filled again in RetornaDados,
    // because the lookups opened from this screen can add rows to those two.
    cbbServicoRelacionado->Preenche(QStringLiteral("SELECT idServicoRelacionado, nmServicoRelacionado FROM "
                                                   "cntServicoRelacionado ORDER BY nmServicoRelacionado"),
                                    {}, QStringLiteral("idServicoRelacionado"), QStringLiteral("nmServicoRelacionado"));
    // The Word annex is for those granted it (and not denied).
    const bool word = exq::direitos::TemDireito(*Local, kDireitoAnexoWord);
    for (QWidget* w : std::initializer_list<QWidget*>{lblArquivoWord, edtNmArquivoWord, btnImportarWord,
                                                      btnExportarWord, chbFlIncluiLogoNaImpressao})
        w->setVisible(word);
}

// Builds the list query without opening it. The columns come from ColunasDaListaDeServicos, and
// SetFields reads its fields by name, so a column dropped there breaks the loading of a row.
void TfrmCadServico::MontaQry(bool PreencherCampos)
{
    QStringList colunas;
    // The prefix is needed because the joined tables have columns of the same name, such as
    // idGrupoServico.
    for (const QString& c : exq::contracts::ColunasDaListaDeServicos())
        colunas << QStringLiteral("S.") + c;
    QRY->Clear();
    QRY->Add(QStringLiteral("SELECT S.idServico, ") + colunas.join(QStringLiteral(", ")) +
             QStringLiteral(", G.nmGrupoServico"));
    QRY->Add(QStringLiteral("FROM cntServico S"));
    // The outer join keeps services that have no account. The group is an inner join, so a service
    // without a matching group is not listed. C supplies no column; it is there for the search by
    // account code.
    QRY->Add(QStringLiteral("LEFT JOIN finContaContabil C ON C.idConta = S.idConta"));
    QRY->Add(QStringLiteral("INNER JOIN cntGrupoServico G ON G.idGrupoServico = S.idGrupoServico"));
    QRY->Add(QStringLiteral("WHERE 1 = 1"));
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
        QRY->Add(QStringLiteral("AND S.idServico = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    }
    if (ChbSomenteATivos->isChecked())
        QRY->Add(QStringLiteral("AND S.flAtivo = 1"));
    if (Op == TOperacao::l) {
        static const QStringList filtros = {QStringLiteral("S.dsServico"), QStringLiteral("G.nmGrupoServico"),
                                            QStringLiteral("C.cdConta")};
        // A position outside the list, such as -1 for no selection, falls back to the description.
        const QString coluna = filtros.value(cmbLocalizaPor->currentIndex(), filtros.first());
        // The description has its own condition from NomeDoServicoContem, which takes the
        // connection and the table alias; group and account use the plain contains test with a
        // bound text.
        if (coluna == filtros.first()) {
            QRY->AddCondition(
                exq::contracts::NomeDoServicoContem(DM->ADOConnection1, EdtTextoLocaliza->text(), QStringLiteral("S")));
        } else {
            QRY->Add(QStringLiteral("AND ") + exq::frames::CondicaoContem(coluna, QStringLiteral(":busca")));
            QRY->Bind(QStringLiteral(":busca"), exq::frames::PadraoContem(EdtTextoLocaliza->text()));
        }
    }
    // The key comes last so that services with equal name and price keep a fixed order.
    QRY->Add(QStringLiteral("ORDER BY S.dsServico, S.vlServico, S.idServico"));
    QRY->Limitar(Op == TOperacao::l ? 0 : 100);
}

void TfrmCadServico::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("dsServico"), QStringLiteral("Serviço"), 350, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("vlServico"), QStringLiteral("Valor Atual"), 70, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmGrupoServico"), QStringLiteral("Grupo"), 150, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("flAtivo"), QStringLiteral("Ativo"), 50, dbg, TBooleanColumn);
    Local->AdicionaColuna(QStringLiteral("flAdministrativo"), QStringLiteral("Administrativo"), 80, dbg,
                          TBooleanColumn);
    Local->AdicionaColuna(QStringLiteral("flExequorio"), QStringLiteral("Exequorio"), 80, dbg, TBooleanColumn);
    // A NULL price shows as an empty cell and so stays distinct from a price of zero.
    QRY->setFormatter(QStringLiteral("vlServico"),
                      [](const QVariant& v) { return exq::db::isNull(v) ? QString() : dinheiro(v).toString(); });
}

// Refreshes what is shown for idConta, idGrupoServico and idArquivoImpressao. Because both lists
// are filled anew, these members must already hold the wanted keys when it is called. An account
// that is not found leaves its box blank.
void TfrmCadServico::RetornaDados()
{
    const QVariant conta = DM->ADOConnection1.scalar(
        QStringLiteral("SELECT cdConta FROM finContaContabil WHERE idConta = :id"), {{QStringLiteral(":id"), idConta}});
    EdtConta->setText(exq::db::isNull(conta) ? QString() : conta.toString().trimmed());
    cmbGrupo->Preenche(
        QStringLiteral("SELECT idGrupoServico, nmGrupoServico FROM cntGrupoServico ORDER BY nmGrupoServico"), {},
        QStringLiteral("idGrupoServico"), QStringLiteral("nmGrupoServico"));
    // The group is set only for a real key, while the print file below is set in both cases: a key
    // of 0 selects its empty entry.
    if (idGrupoServico > 0)
        cmbGrupo->setChave(idGrupoServico);
    cmbArquivoImpressao->Preenche(QStringLiteral("SELECT idArquivoImpressao, nmArquivoImpressao FROM "
                                                 "cntArquivoImpressao ORDER BY nmArquivoImpressao"),
                                  {}, QStringLiteral("idArquivoImpressao"), QStringLiteral("nmArquivoImpressao"));
    cmbArquivoImpressao->setChave(idArquivoImpressao > 0 ? QVariant(idArquivoImpressao) : QVariant());
    AplicaAnexo();
}

// Fills the parameters that insert and update have in common, so a new column is added in one
// place. inclusao matters for two values that have no control on screen, dtInicioValorNovo and
// urlRelatorio: an insert sends NULL, an update sends back what SetFields loaded. The service's
// own key is left to SetUpdate.
void TfrmCadServico::Parametros(exq::db::StoredProc& sp, bool inclusao)
{
    auto valor = [&](const char* nome, const exq::MoneyEdit* edt) {
        sp.setParam(QLatin1String(nome), QVariant::fromValue(edt->Valor()));
    };
    sp.setParam(QStringLiteral("@dsServico"), EdtDsServico->text());
    valor("@vlServico", EdtVlServico);
    valor("@vlServicoNovo", EdtVlServicoNovo);
    valor("@vlServicoAntigo", EdtVlServicoAntigo);
    // The date is sent with the time 00:00, so a typed 31 January goes out as the first instant of
    // that day. An empty date goes out as NULL.
    const QVariant limite = EdtDtLimiteValorAntigo->Valor();
    sp.setParam(QStringLiteral("@dtLimiteValorAntigo"),
                exq::db::isNull(limite) ? QVariant() : QVariant(QDateTime(limite.toDate(), QTime(0, 0))));
    // An update keeps the start of the new values that the yearly rollover set.
    sp.setParam(QStringLiteral("@dtInicioValorNovo"), inclusao ? QVariant() : dtInicioValorNovo);
    sp.setParam(QStringLiteral("@qtDependentes"), EdtQtDependentes->Valor());
    sp.setParam(QStringLiteral("@qtDependentesAdicionais"), EdtQtDependentesAdicionais->Valor());
    valor("@vlDependenteAdicional", EdtVLDependenteAdicional);
    valor("@vlDependenteAdicionalNovo", EdtVLDependenteAdicionalNovo);
    valor("@vlDependenteAdicionalAntigo", EdtVLDependenteAdicionalAntigo);
    valor("@vlAdesao", EdtVlAdesao);
    valor("@vlAdesaoNovo", EdtVlAdesaoNovo);
    valor("@vlAdesaoAntigo", EdtVlAdesaoAntigo);
    valor("@vlRateio", edtVlRateio);
    sp.setParam(QStringLiteral("@nnPrioridade"), EdtNnPrioridade->Valor());
    // The account is taken from the member, since its box holds only the code. The group on the
    // next line is taken from the combo, so a choice made there counts without going through
    // idGrupoServico.
    sp.setParam(QStringLiteral("@idConta"), idConta);
    sp.setParam(QStringLiteral("@idGrupoServico"), cmbGrupo->Chave());
    sp.setParam(QStringLiteral("@qtBonusConvalescente"), EdtQtBonusConvalescente->Valor());
    // The parameter name is the column name with @ in front: flSeguro becomes @flSeguro.
    for (auto it = flags_.cbegin(); it != flags_.cend(); ++it)
        sp.setParam(QLatin1Char('@') + it.key(), it.value()->isChecked());
    sp.setParam(QStringLiteral("@vlDescontoVendaConvas"), edtPercVenda->Valor());
    sp.setParam(QStringLiteral("@urlRelatorio"), inclusao ? QVariant() : urlRelatorio);
    valor("@vlCreditoTaxaDoExequorio", edtVlCreditoTaxaDoExequorio);
    sp.setParam(QStringLiteral("@qtIdadeLimite"), EdtQtIdadeLimite->Valor());
    // These three describe the uploaded PDF. btnAnexoClick sets them together and only after a
    // successful upload, so they refer to the same file.
    sp.setParam(QStringLiteral("@nmAnexo"), nmAnexo);
    sp.setParam(QStringLiteral("@nmAnexoCompleto"), nmAnexoCompleto);
    sp.setParam(QStringLiteral("@dsTamanhoAnexo"), dsTamanhoAnexo);
    sp.setParam(QStringLiteral("@idServicoRelacionado"), cbbServicoRelacionado->Chave());
    sp.setParam(QStringLiteral("@idArquivoImpressao"), cmbArquivoImpressao->Chave());
    sp.setParam(QStringLiteral("@nmArquivoWord"), edtNmArquivoWord->text());
    // With no document the NULL is given the byte-array type, so that the parameter is still bound
    // as binary and not as an untyped value. Otherwise the MD5 is computed from the very bytes
    // being sent, which keeps the two columns in step.
    if (ConteudoArquivo.isEmpty()) {
        sp.setParam(QStringLiteral("@dsBinarioWord"), QVariant(QMetaType::fromType<QByteArray>()));
        sp.setParam(QStringLiteral("@dsMD5BinarioWord"), QVariant());
    } else {
        sp.setParam(QStringLiteral("@dsBinarioWord"), ConteudoArquivo);
        sp.setParam(QStringLiteral("@dsMD5BinarioWord"), exq::login::GeraMD5(ConteudoArquivo));
    }
    sp.setParam(QStringLiteral("@flIncluiLogoNaImpressao"), chbFlIncluiLogoNaImpressao->isChecked());
}

void TfrmCadServico::SetInsert()
{
    Parametros(*SPI, true);
}

void TfrmCadServico::SetUpdate()
{
    // Only the update names the row; on insert the key comes back through SetKey.
    Parametros(*SPU, false);
    SPU->setParam(QStringLiteral("@idServico"), ChaveID);
}

void TfrmCadServico::SetDelete()
{
    SPD->setParam(QStringLiteral("@idServico"), ChaveID);
}

void TfrmCadServico::SetKey()
{
    const QVariant chave = SPI->output(QStringLiteral("@idServico"));
    // A NULL output becomes key 0, which stands for no service.
    ChaveID = exq::db::isNull(chave) ? 0 : chave.toInt();
}

// Loads the current row into the controls and members. The order counts: the flags are set before
// AplicaCredito and AplicaVisibilidade read them, and the three lookup keys are stored before
// RetornaDados uses them. Without a current row nothing is touched.
void TfrmCadServico::SetFields()
{
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    const auto campo = [this](const char* nome) { return QRY->FieldByName(QLatin1String(nome)); };
    ChaveID = campo("idServico").toInt();
    idServico = ChaveID;
    EdtDsServico->setText(campo("dsServico").toString().trimmed());
    // Column and control are paired here for loading, while Parametros names the same amounts one
    // by one, so an amount added to one needs adding to the other.
    const QList<QPair<const char*, exq::MoneyEdit*>> valores = {
        {"vlServico", EdtVlServico},
        {"vlServicoNovo", EdtVlServicoNovo},
        {"vlServicoAntigo", EdtVlServicoAntigo},
        {"vlDependenteAdicional", EdtVLDependenteAdicional},
        {"vlDependenteAdicionalNovo", EdtVLDependenteAdicionalNovo},
        {"vlDependenteAdicionalAntigo", EdtVLDependenteAdicionalAntigo},
        {"vlAdesao", EdtVlAdesao},
        {"vlAdesaoNovo", EdtVlAdesaoNovo},
        {"vlAdesaoAntigo", EdtVlAdesaoAntigo},
        {"vlRateio", edtVlRateio},
    };
    for (const auto& [coluna, edt] : valores)
        edt->setValor(dinheiro(campo(coluna)));
    const QVariant limite = campo("dtLimiteValorAntigo");
    // The control is given a plain date without time, or an empty value for NULL.
    EdtDtLimiteValorAntigo->setValor(exq::db::isNull(limite) ? QVariant() : QVariant(exq::db::asDate(limite)));
    const QList<QPair<const char*, TIntegerEdt*>> inteiros = {
        {"qtDependentes", EdtQtDependentes}, {"qtDependentesAdicionais", EdtQtDependentesAdicionais},
        {"nnPrioridade", EdtNnPrioridade},   {"qtBonusConvalescente", EdtQtBonusConvalescente},
        {"qtIdadeLimite", EdtQtIdadeLimite},
    };
    // A NULL count shows as 0.
    for (const auto& [coluna, edt] : inteiros)
        edt->setValor(campo(coluna).toInt());
    for (auto it = flags_.cbegin(); it != flags_.cend(); ++it)
        it.value()->setChecked(exq::db::asBool(QRY->FieldByName(it.key())));
    const QVariant desconto = campo("vlDescontoVendaConvas");
    edtPercVenda->setValor(exq::db::isNull(desconto) ? 0.0 : desconto.toDouble());
    cbbServicoRelacionado->setChave(campo("idServicoRelacionado"));
    AplicaCredito();
    edtVlCreditoTaxaDoExequorio->setValor(dinheiro(campo("vlCreditoTaxaDoExequorio")));
    idConta = campo("idConta").toInt();
    idGrupoServico = campo("idGrupoServico").toInt();
    idArquivoImpressao = campo("idArquivoImpressao").toInt();
    urlRelatorio = campo("urlRelatorio");
    dtInicioValorNovo = campo("dtInicioValorNovo");
    // Converted to a date-time at once because Parametros returns this value unchanged on update.
    // NULL stays NULL.
    if (!exq::db::isNull(dtInicioValorNovo))
        dtInicioValorNovo = exq::db::asDateTime(dtInicioValorNovo);
    nmAnexo = campo("nmAnexo").toString();
    nmAnexoCompleto = campo("nmAnexoCompleto").toString();
    dsTamanhoAnexo = campo("dsTamanhoAnexo").toString();
    edtNmAnexo->setText(nmAnexo);
    // Only the row shown reads its annex's bytes.
    ConteudoArquivo = DM->ADOConnection1
                          .scalar(QStringLiteral("SELECT dsBinarioWord FROM cntServico WHERE idServico = :id"),
                                  {{QStringLiteral(":id"), ChaveID}})
                          .toByteArray();
    edtNmArquivoWord->setText(campo("nmArquivoWord").toString().trimmed());
    chbFlIncluiLogoNaImpressao->setChecked(exq::db::asBool(campo("flIncluiLogoNaImpressao")));
    RetornaDados();
    // During an insert or update the pages are left alone; AplicaAbas applies the visibility when
    // editing ends.
    if (Op != TOperacao::i && Op != TOperacao::u) {
        AplicaVisibilidade();
        MostraAbaAtual();
    }
}

// Lets the link page in front show its data. On Principal and Detalhes no entry of Abas matches,
// and nothing happens; a page whose tab is hidden is skipped too.
void TfrmCadServico::MostraAbaAtual()
{
    QWidget* pagina = pgcDados->currentWidget();
    for (AbaServico* aba : Abas)
        if (aba->Pagina() == pagina && pgcDados->isTabVisible(pgcDados->indexOf(pagina)))
            aba->Mostra();
}

// Takes the description from the query row and not from the edit, so text typed but not yet saved
// does not appear. Without a row the result is empty.
QString TfrmCadServico::DescricaoDoServico() const
{
    return ListaTemLinhas() ? QRY->FieldByName(QStringLiteral("dsServico")).toString().trimmed() : QString();
}

bool TfrmCadServico::ListaTemLinhas() const
{
    return QRY->Active() && !QRY->IsEmpty();
}

void TfrmCadServico::Foco()
{
    EdtDsServico->setFocus();
    EdtDsServico->selectAll();
}

void TfrmCadServico::tbtIncluiClick()
{
    TfrmCad_SPMestreDetalhe::tbtIncluiClick();
    // The inherited click may end without entering the insert state. Clearing then would wipe the
    // annex data of the service still on screen.
    if (Op != TOperacao::i)
        return;
    // These members belong to the service shown before, and Parametros would send them with the
    // new one. Setting idConta to 0 also makes tbtGravaClick ask for an account.
    idConta = 0;
    nmAnexo.clear();
    nmAnexoCompleto.clear();
    dsTamanhoAnexo.clear();
    ConteudoArquivo.clear();
    EdtConta->clear();
    // Run after the base has prepared the form, so that the dependent fields follow the flags as
    // they now stand.
    AplicaCredito();
    AplicaAnexo();
}

// Checks the limit date first and the account second, and stops at the first one missing.
// Returning before the inherited call means nothing is saved and the user stays in editing.
void TfrmCadServico::tbtGravaClick()
{
    if (Op == TOperacao::i || Op == TOperacao::u) {
        if (exq::db::isNull(EdtDtLimiteValorAntigo->Valor())) {
            // The page is brought forward first: the field is on Principal, and focus given to it
            // behind another page would not be seen.
            pgcDados->setCurrentWidget(tbsPrincipal);
            Local->MSG_OK(QStringLiteral("Especifique a data até quando o valor do campo 'Valor' será usado."), true);
            EdtDtLimiteValorAntigo->setFocus();
            return;
        }
        if (idConta <= 0) {
            pgcDados->setCurrentWidget(tbsPrincipal);
            Local->MSG_OK(QStringLiteral("Informe a Conta Contábil."), true);
            EdtConta->setFocus();
            return;
        }
    }
    TfrmCad_SPMestreDetalhe::tbtGravaClick();
}

// The base sets the tabs first; the flag rules then apply on top, and only outside editing. In the
// other order the base could show a hidden page again.
void TfrmCadServico::AplicaAbas(bool edicao)
{
    TfrmCad_SPMestreDetalhe::AplicaAbas(edicao);
    if (!edicao)
        AplicaVisibilidade();
}

// Ties three link pages to a flag each: with flSeguro unticked, for example, the coverage page
// disappears. The boxes are read, not the query, so they must hold the current service's values.
void TfrmCadServico::AplicaVisibilidade()
{
    const QList<QPair<QWidget*, const char*>> regras = {
        {pgTaxa_, "flTaxaDoExequorio"}, {pgMigracao_, "flUnico"}, {pgCoberturas_, "flSeguro"}};
    // indexOf is asked each time because a tab's position can differ from the page's position in
    // Abas. A hidden tab stays in the widget, so it is still found later.
    for (const auto& [pagina, coluna] : regras)
        pgcDados->setTabVisible(pgcDados->indexOf(pagina), Flag(QLatin1String(coluna))->isChecked());
}

// Makes the credit amount editable only while flTaxaDoExequorio is ticked, with a background to
// match. The amount is not cleared, and Parametros sends it either way.
void TfrmCadServico::AplicaCredito()
{
    const bool taxa = Flag(QStringLiteral("flTaxaDoExequorio"))->isChecked();
    lblVlCreditoTaxaDoExequorio->setEnabled(taxa);
    edtVlCreditoTaxaDoExequorio->setEnabled(taxa);
    exq::PintaFundo(edtVlCreditoTaxaDoExequorio, taxa ? exq::CorDeFundo::Janela : exq::CorDeFundo::FaceDeBotao);
}

// The PDF annex can be chosen only while flExibirNaTabelaDePreco is ticked. Names already held are
// kept when it is unticked.
void TfrmCadServico::AplicaAnexo()
{
    const bool exibe = Flag(QStringLiteral("flExibirNaTabelaDePreco"))->isChecked();
    edtNmAnexo->setEnabled(exibe);
    btnAnexo->setEnabled(exibe);
}

void TfrmCadServico::btnGrupoClick()
{
    const QPoint onde = exq::frames::PosicaoDaConsulta(this);
    // The lookup is opened by class name as text, so renaming that class means changing this
    // string too. An empty result means no key was chosen, and the screen stays as it is.
    if (const std::optional<int> chave =
            Local->ConsultaChave(QStringLiteral("TfrmCadGrupoServico"), false, onde.x(), onde.y())) {
        idGrupoServico = *chave;
        RetornaDados();
    }
}

void TfrmCadServico::btnContaClick()
{
    const QPoint onde = exq::frames::PosicaoDaConsulta(this);
    if (const std::optional<int> chave =
            Local->ConsultaChave(QStringLiteral("TfrmCadContaContabil"), false, onde.x(), onde.y())) {
        // The new key goes into the member first, because RetornaDados reads the account's code
        // from it.
        idConta = *chave;
        // The group chosen on screen stays chosen while the lists are filled again.
        if (const QVariant grupo = cmbGrupo->Chave(); !exq::db::isNull(grupo))
            idGrupoServico = grupo.toInt();
        RetornaDados();
    }
}

void TfrmCadServico::btnArquivoImpressaoClick()
{
    // The button remains visible to users without the right, so the check is made on the click.
    if (!exq::direitos::TemDireito(*Local, btnArquivoImpressao))
        return;
    const QPoint onde = exq::frames::PosicaoDaConsulta(this);
    if (const std::optional<int> chave =
            Local->ConsultaChave(QStringLiteral("TfrmCadArquivoImpressao"), false, onde.x(), onde.y())) {
        idArquivoImpressao = *chave;
        // Saves the group picked in the combo, since RetornaDados is about to refill that list and
        // select idGrupoServico. With group 5 loaded and 8 picked, 8 would otherwise jump back to
        // 5.
        if (const QVariant grupo = cmbGrupo->Chave(); !exq::db::isNull(grupo))
            idGrupoServico = grupo.toInt();
        RetornaDados();
    }
}

// Uploads a PDF at once and keeps its names and size for the next save. Until the service is
// saved, the row in the database still refers to the earlier annex.
void TfrmCadServico::btnAnexoClick()
{
    // Refuses a second upload while one is running, as both would write the same three members.
    if (FTPEmProcesso) {
        Local->MSG_OK(QStringLiteral("O sistema está processando arquivos em anexo. Por favor aguarde."), false);
        return;
    }
    const QString arquivo = exq::DialogService::current().pickOpenFile(QStringLiteral("Abrir anexo PDF"), QString(),
                                                                       QStringLiteral("Arquivos PDF (*.pdf)"));
    if (arquivo.isEmpty())
        return;
    FTPEmProcesso = true;
    // Resets the flag on every way out, including the error return and an exception. Without it
    // one failed upload would block the button for as long as the screen lives.
    struct Libera {
        bool& flag;
        ~Libera() { flag = false; }
    } libera{FTPEmProcesso};
    QString nome = Local->RemoveAcento(QFileInfo(arquivo).fileName());
    // Spaces are dropped from the name: "tabela de precos.pdf" becomes "tabeladeprecos.pdf". This
    // shorter name is the one shown, and the stored name is built from it.
    nome.remove(u' ');
    const QString armazenado = exq::pastaweb::NomeArmazenado(Local->DataServidor(), nome);
    const exq::pastaweb::Resultado r =
        exq::pastaweb::EnviaArquivo(*Local, arquivo, armazenado, kPastaDosAnexos, {SegundosSemResposta});
    // On failure the members are not yet changed, so the previous annex stays in place.
    if (!r.ok()) {
        Local->MSG_OK(QStringLiteral("ERRO: ") + r.erro, true);
        return;
    }
    nmAnexo = nome;
    nmAnexoCompleto = armazenado;
    dsTamanhoAnexo = exq::text::FormataTamanhoArquivo(exq::text::TamanhoDoArquivo(arquivo));
    edtNmAnexo->setText(nome);
}

void TfrmCadServico::btnImportarWordClick()
{
    // Hiding the buttons in AposFormShow is not relied on alone; the right is tested again here
    // and in the export.
    if (!exq::direitos::TemDireito(*Local, kDireitoAnexoWord))
        return;
    const QString arquivo = exq::DialogService::current().pickOpenFile(
        QStringLiteral("Importar arquivo do Word"), QString(), QStringLiteral("Documento do Word (docx) (*.docx)"));
    if (arquivo.isEmpty())
        return;
    QFile f(arquivo);
    // A file that cannot be read leaves the earlier document and its name as they were.
    if (!f.open(QIODevice::ReadOnly)) {
        Local->MSG_OK(QStringLiteral("Não foi possível ler o arquivo \"%1\".").arg(QFileInfo(arquivo).fileName()),
                      true);
        return;
    }
    // The whole document is held in memory and reaches the database only through Parametros. A
    // file of zero bytes counts there as no document.
    ConteudoArquivo = f.readAll();
    edtNmArquivoWord->setText(QFileInfo(arquivo).fileName());
}

void TfrmCadServico::btnExportarWordClick()
{
    if (!exq::direitos::TemDireito(*Local, kDireitoAnexoWord))
        return;
    // What is stored, not a document imported since.
    const QByteArray guardado =
        edtNmArquivoWord->text().trimmed().isEmpty()
            ? QByteArray()
            : DM->ADOConnection1
                  .scalar(QStringLiteral("SELECT dsBinarioWord FROM cntServico WHERE idServico = :id"),
                          {{QStringLiteral(":id"), ChaveID}})
                  .toByteArray();
    // Covers an empty file name on screen, a NULL column and a service not yet in the table: all
    // three give an empty array.
    if (guardado.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Não há arquivo para ser exportado."), false);
        return;
    }
    const QString destino = exq::DialogService::current().pickSaveFile(
        QStringLiteral("Exportar arquivo do Word"), edtNmArquivoWord->text().trimmed(),
        QStringLiteral("Documento do Word (docx) (*.docx)"));
    if (destino.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // export leaves an existing file untouched. The tests run in this order and stop at the first
    // failure; a short write also counts as one.
    QSaveFile f(destino);
    if (!f.open(QIODevice::WriteOnly) || f.write(guardado) != guardado.size() || !f.commit()) {
        Local->MSG_OK(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(QFileInfo(destino).fileName()),
                      true);
        return;
    }
    Local->MSG_OK(QStringLiteral("Arquivo exportado!"), false);
}

EXQ_REGISTER_SCREEN(TfrmCadServico)
