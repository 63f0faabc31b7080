#include "service_orders/screens/ordem/AbaComponentes.h"

#include "commissions/Public.h"
#include "core/Local.h"
#include "core/frames/QueryLista.h"
#include "core/services/ListServices.h"
#include "core/services/RightsServices.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "core/ufrmEscolherItens.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "service_orders/CreditosUsoFuturo.h"
#include "service_orders/MontaComponente.h"
#include "service_orders/Procedimento.h"
#include "service_orders/Public.h"
#include "service_orders/screens/dialogos/ufrmCobertura.h"
#include "service_orders/screens/dialogos/ufrmEditaSubComponente.h"
#include "service_orders/screens/ordem/ChavesOS.h"
#include "service_orders/screens/ordem/ControlesOS.h"
#include "service_orders/screens/ordem/HostOS.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace exq::service_orders {

using namespace controles;

namespace {

const QString kSomenteAberta =
    QStringLiteral("Não é possível incluir componentes quando a OS está com o status definido como EXECUTADA ou "
                   "CONCLUÍDA.");

// The line's index in the tab's lines, kept with its list entry.
constexpr int kIndiceDaLinha = Qt::UserRole + 1;

QString dataHora(const QDateTime& momento, const QString& formato)
{
    return momento.isValid() ? momento.toString(formato) : QString();
}

QPushButton* botao(QWidget* pagina, const char* nome, const QString& legenda, qint64 direito)
{
    QPushButton* b = Botao(pagina, nome, legenda);
    exq::direitos::SetTag(b, direito);
    return b;
}

const bool registradoAbaComponentes = [] {
    const QString os = QStringLiteral("Ordens de Serviço: ");
    exq::direitos::RegistraOperacao(AbaComponentes::kDireitoIncluirComponente, os + QStringLiteral("Incluir Comp."));
    exq::direitos::RegistraOperacao(AbaComponentes::kDireitoExcluirComponente, os + QStringLiteral("Excluir Comp."));
    exq::direitos::RegistraOperacao(AbaComponentes::kDireitoDescontoComp, os + QStringLiteral("Desconto Comp."));
    exq::direitos::RegistraOperacao(AbaComponentes::kDireitoAddCredito,
                                    os + QStringLiteral("Adicionar Crédito de Uso Futuro"));
    exq::direitos::RegistraOperacao(AbaComponentes::kDireitoRemoverCredito,
                                    os + QStringLiteral("Remover Crédito de Uso Futuro"));
    exq::direitos::RegistraOperacao(AbaComponentes::kDireitoComponentesExecutada,
                                    os + QStringLiteral("Componentes de OS executada"));
    exq::direitos::RegistraOperacao(AbaComponentes::kDireitoCustoComissao,
                                    os + QStringLiteral("Ajuda de custo de componente de custo/premiação"));
    return true;
}();

// A press on a row selects it when some row is already selected; a press outside the rows
// changes nothing.
class PressaoNaLista final : public QObject {
public:
    explicit PressaoNaLista(QTreeWidget* lista) : QObject(lista), lista_(lista)
    {
        lista->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        if (evento->type() == QEvent::MouseButtonPress) {
            const auto* m = static_cast<QMouseEvent*>(evento);
            QTreeWidgetItem* sob = lista_->itemAt(m->position().toPoint());
            if (!sob)
                return true;
            if (lista_->currentItem())
                lista_->setCurrentItem(sob);
        }
        return QObject::eventFilter(alvo, evento);
    }

private:
    QTreeWidget* lista_;
};

} // namespace

AbaComponentes::AbaComponentes(QWidget* pagina, HostOS& host, TEstadoOS& estado)
    : AbaOS(pagina, host, estado), Estado(estado.Componentes)
{
    auto* grade = new QGridLayout(pagina);
    int linha = 0;
    lblTipoOs = Rotulo(pagina, "lblTipoOs", QString());
    grade->addWidget(lblTipoOs, linha++, 0, 1, 2);
    lblPlano = Rotulo(pagina, "lblPlano", QString());
    grade->addWidget(lblPlano, linha++, 0, 1, 2);
    lsvComponentes = SelecionaPrimeiraAoEntrar(
        ListaDeLinhas(pagina, "lsvComponentes",
                      {QStringLiteral("Componente"), QStringLiteral("Quantidade"), QStringLiteral("Valor"),
                       QStringLiteral("Desconto"), QStringLiteral("Valor Total"), QStringLiteral("Usuário Ajuda Custo"),
                       QStringLiteral("Taxa")}));
    lsvComponentes->setSelectionBehavior(QAbstractItemView::SelectRows);
    new PressaoNaLista(lsvComponentes);
    grade->addWidget(lsvComponentes, linha++, 0, 1, 2);

    auto* botoes = new QHBoxLayout;
    btnIncluirComponente =
        botao(pagina, "btnIncluirComponente", QStringLiteral("Incluir Comp."), kDireitoIncluirComponente);
    btnExcluirComponente =
        botao(pagina, "btnExcluirComponente", QStringLiteral("Excluir Comp."), kDireitoExcluirComponente);
    btnDescontoComp = botao(pagina, "btnDescontoComp", QStringLiteral("Desconto Comp."), kDireitoDescontoComp);
    btnComissionar = botao(pagina, "btnComissionar", QStringLiteral("Ajuda de Custo"), kDireitoAjudaDeCusto);
    btnCobertura = Botao(pagina, "btnCobertura", QStringLiteral("Cobertura"));
    for (QPushButton* b : {btnIncluirComponente, btnExcluirComponente, btnDescontoComp, btnComissionar, btnCobertura})
        botoes->addWidget(b);
    grade->addLayout(botoes, linha++, 0, 1, 2);

    lblTaxasDoExequorio =
        Rotulo(pagina, "lblTaxasDoExequorio", QStringLiteral("Taxas do Exequorio cadastradas no Contrato do cliente"));
    grade->addWidget(lblTaxasDoExequorio, linha++, 0, 1, 2);
    lsvTaxasDoExequorio = ListaDeLinhas(
        pagina, "lsvTaxasDoExequorio",
        {QStringLiteral("Taxa"), QStringLiteral("Crédito"), QStringLiteral("Adesão"), QStringLiteral("Carência")});
    lsvTaxasDoExequorio->setToolTip(QStringLiteral("As Taxas do Exequorio dão direito a serviços ou crédito"));
    grade->addWidget(lsvTaxasDoExequorio, linha++, 0, 1, 2);

    grade->addWidget(Rotulo(pagina, "lblUsoFuturo", QStringLiteral("Crédito de Uso Futuro")), linha++, 0, 1, 2);
    lvUsoFuturo = ListaDeLinhas(pagina, "lvUsoFuturo",
                                {QStringLiteral("Venda"), QStringLiteral("Data"), QStringLiteral("Crédito"),
                                 QStringLiteral("dt. Registro"), QStringLiteral("Usuário")});
    grade->addWidget(lvUsoFuturo, linha++, 0, 1, 2);
    auto* creditos = new QHBoxLayout;
    btnAddcredito = botao(pagina, "btnAddcredito", QStringLiteral("Adicionar"), kDireitoAddCredito);
    btnRemoverCredito = botao(pagina, "btnRemoverCredito", QStringLiteral("Remover"), kDireitoRemoverCredito);
    creditos->addWidget(btnAddcredito);
    creditos->addWidget(btnRemoverCredito);
    grade->addLayout(creditos, linha++, 0, 1, 2);

    const auto total = [&](const char* nome, const QString& legenda) {
        grade->addWidget(new QLabel(legenda, pagina), linha, 0);
        QLabel* valor = Rotulo(pagina, nome, QString());
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grade->addWidget(valor, linha++, 1);
        return valor;
    };
    lblSubTotal = total("lblSubTotal", QStringLiteral("Sub-total:"));
    lblCredito = total("lblCredito", QStringLiteral("Crédito:"));
    lblCreditoTaxa = total("lblCreditoTaxa", QStringLiteral("Crédito de taxas:"));
    lblDesconto = total("lblDesconto", QStringLiteral("Desconto:"));
    LblTotal = total("LblTotal", QStringLiteral("TOTAL:"));
    grade->setRowStretch(linha, 1);

    connect(btnIncluirComponente, &QPushButton::clicked, this, [this] { btnIncluirComponenteClick(); });
    connect(btnExcluirComponente, &QPushButton::clicked, this, [this] { btnExcluirComponenteClick(); });
    connect(btnDescontoComp, &QPushButton::clicked, this, [this] { btnDescontoCompClick(); });
    connect(btnComissionar, &QPushButton::clicked, this, [this] { btnComissionarClick(); });
    connect(btnAddcredito, &QPushButton::clicked, this, [this] { btnAddcreditoClick(); });
    connect(btnRemoverCredito, &QPushButton::clicked, this, [this] { btnRemoverCreditoClick(); });
    connect(btnCobertura, &QPushButton::clicked, this, [this] { btnCoberturaClick(); });
    connect(lsvComponentes, &QTreeWidget::itemDoubleClicked, this, [this] { lsvComponentesDblClick(); });
    connect(lsvComponentes, &QTreeWidget::currentItemChanged, this, [this] { lsvComponentesSelectItem(); });
}

// --- the order's record ---

void AbaComponentes::Carrega(const TQueryLista& linha)
{
    const auto campo = [&linha](const char* nome) { return linha.FieldByName(QLatin1String(nome)); };
    registro_ = Registro{};
    registro_.idServicos = campo("idServicos").toString().trimmed();
    registro_.Servicos = campo("Servicos").toString();
    registro_.flOSTerceirizada = db::asBool(campo("flOSTerceirizada"));
    registro_.flAssociado = db::asBool(campo("flAssociado"));
    registro_.flNatural = db::asBool(campo("flNatural"));
    registro_.idUsuarioCadastro = campo("idUsuarioCadastro").toInt();
    registro_.dtOS = db::asDateTime(campo("dtOS")).date();
    registro_.cdCPFCNPJSolicitante = campo("cdCPFCNPJSolicitante").toString().trimmed();
    registro_.flPessoaFisica = db::isNull(campo("flPessoaFisica")) || db::asBool(campo("flPessoaFisica"));
    registro_.vlCredito = db::asMoney(campo("vlCredito"));
    registro_.vlCreditoTaxaDoExequorio = db::asMoney(campo("vlCreditoTaxaDoExequorio"));
    registro_.vlDesconto = db::asMoney(campo("vlDesconto"));
}

void AbaComponentes::Monta()
{
    tbsComponenteShow();
}

void AbaComponentes::PreparaInclusao()
{
    registro_ = Registro{};
    linhas_.clear();
    lsvComponentes->clear();
    lsvTaxasDoExequorio->clear();
    lvUsoFuturo->clear();
    lblPlano->clear();
    AtualizaTotais();
}

OrdemDosComponentes AbaComponentes::Ordem() const
{
    return {.idOS = Host.idOS(),
            .cdContrato = E.Ordem.cdContrato,
            .flAssociado = registro_.flAssociado,
            .flNatural = registro_.flNatural,
            .flOSTerceirizada = registro_.flOSTerceirizada,
            .dtOS = registro_.dtOS};
}

AutorDaAcao AbaComponentes::Autor() const
{
    return {.idUsuario = Local->idUsuario,
            .idFilialUsuario = Local->idFilialUsuario,
            .nmUsuario = Local->Nome,
            .hoje = Host.Agora().date()};
}

ChavesDosComponentes AbaComponentes::Chaves()
{
    return {.idTipoOSCreditoIntegral = TipoOSCreditoIntegral(), .idComponenteMeioValor = ComponenteMeioValor()};
}

PedidoComponente AbaComponentes::PedidoDaOS() const
{
    PedidoComponente pedido;
    pedido.idOS = Host.idOS();
    pedido.idTipoOS = E.Ordem.idTipoOS;
    pedido.idServicos = registro_.idServicos;
    return pedido;
}

Money AbaComponentes::CreditoDoPlano() const
{
    const QList<int> servicos = ChavesDeServicos(registro_.idServicos);
    if (servicos.isEmpty())
        return Money();
    return db::asMoney(DM->ADOConnection1.scalar(
        QStringLiteral("SELECT COALESCE(MIN(O.vlCredito), 0) FROM funServicoTipoOS O "
                       "JOIN cntServico S ON S.idServico = O.idServico "
                       "WHERE O.idTipoOS = :tipo AND S.flUnico = 1 AND O.idServico IN (:servicos)"),
        {{":tipo", TipoOSCreditoIntegral()}, {":servicos", QVariant::fromValue(db::SqlList::of(servicos))}}));
}

void AbaComponentes::RelerOrdem()
{
    Host.RelerOrdem();
}

bool AbaComponentes::PodeMexerNaExecutada() const
{
    const int status = E.Ordem.idStatusOS;
    return status == kOSAberta || (status == kOSExecutada && Local->TemDireito(kDireitoComponentesExecutada));
}

void AbaComponentes::MostraErro(const QString& texto) const
{
    Local->MSG_OK(QStringLiteral("ACONTECEU UM ERRO: \n") + texto, true);
}

// --- lists and totals ---

void AbaComponentes::tbsComponenteShow()
{
    if (Host.idOS() <= 0)
        return;
    lblPlano->setText(registro_.Servicos);
    MontaComponentes();
    const bool associado = E.Ordem.OSAssociado;
    lblTaxasDoExequorio->setVisible(associado);
    lsvTaxasDoExequorio->setVisible(associado);
    if (associado)
        MontaTaxasDoExequorio();
    btnCobertura->setEnabled(associado);
    MontaCreditosFuturos();
}

void AbaComponentes::MontaComponentes()
{
    lsvComponentes->clear();
    linhas_ = Host.idOS() > 0 ? LinhasDaOS(DM->ADOConnection1, Host.idOS()) : std::vector<LinhaComponenteOS>{};
    for (size_t i = 0; i < linhas_.size(); ++i) {
        const LinhaComponenteOS& l = linhas_[i];
        auto* entrada = new QTreeWidgetItem(
            lsvComponentes,
            {l.nmComponente, QString::number(l.qtComponente), TextoDeValor(l.vlComponente), TextoDeValor(l.vlDesconto),
             TextoDeValor(ValorDaLinha(l.qtComponente, l.vlComponente, l.vlDesconto)),
             l.nmUsuarioComissiona.isEmpty() ? QStringLiteral("Sem ajuda de custo") : l.nmUsuarioComissiona,
             l.nmServicoTaxaDoExequorio});
        entrada->setData(0, kIndiceDaLinha, static_cast<int>(i));
        entrada->setCheckState(0, l.flUnirComponente ? Qt::Checked : Qt::Unchecked);
        entrada->setFlags(entrada->flags() & ~Qt::ItemIsUserCheckable);
    }
    AtualizaTotais();
}

QString AbaComponentes::ComponentesMarcados() const
{
    QStringList chaves;
    for (int i = 0; i < lsvComponentes->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* entrada = lsvComponentes->topLevelItem(i);
        if (entrada->checkState(0) != Qt::Checked)
            continue;
        if (const LinhaComponenteOS* l = Linha(entrada))
            chaves << QString::number(l->idComponenteOs);
    }
    return chaves.join(QStringLiteral(", "));
}

const LinhaComponenteOS* AbaComponentes::Linha(const QTreeWidgetItem* entrada) const
{
    if (!entrada)
        return nullptr;
    bool ok = false;
    const int i = entrada->data(0, kIndiceDaLinha).toInt(&ok);
    return ok && i >= 0 && i < static_cast<int>(linhas_.size()) ? &linhas_[static_cast<size_t>(i)] : nullptr;
}

void AbaComponentes::AtualizaTotais()
{
    EntradaDeTotais entrada;
    for (const LinhaComponenteOS& l : linhas_)
        entrada.linhas.push_back({l.qtComponente, l.vlComponente, l.vlDesconto});
    entrada.vlCredito = registro_.vlCredito;
    entrada.vlCreditoTaxaDoExequorio = registro_.vlCreditoTaxaDoExequorio;
    entrada.vlDesconto = registro_.vlDesconto;
    entrada.doacao = E.Ordem.idTipoOS == TipoOSDoacao();
    totais_ = CalculaTotais(entrada);
    lblSubTotal->setText(TextoDeValor(totais_.vlSubTotal));
    lblCredito->setText(TextoDeValor(totais_.vlCredito));
    lblCreditoTaxa->setText(TextoDeValor(totais_.vlCreditoTaxaDoExequorio));
    lblDesconto->setText(TextoDeValor(totais_.vlDesconto));
    LblTotal->setText(TextoDeValor(totais_.vlTotal));
    Estado.vlSubTotal = totais_.vlSubTotal;
    Estado.vlDesconto = totais_.vlDesconto;
    Estado.vlTotal = totais_.vlTotal;
    Estado.valorTotalOS = totais_.valorTotalOS;
    Q_EMIT TotaisMudaram();
}

void AbaComponentes::MontaTaxasDoExequorio()
{
    lsvTaxasDoExequorio->clear();
    const QString numero = E.Ordem.cdContrato.trimmed();
    if (numero.isEmpty())
        return;
    const auto data = [](const QDate& d) {
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral(" ");
    };
    db::Query q(
        DM->ADOConnection1,
        QStringLiteral("SELECT S.idServico, S.dsServico, S.vlCreditoTaxaDoExequorio, SC.dtAdesao, SC.dtCarencia "
                       "FROM cntContrato C "
                       "JOIN cntServicoContrato SC ON SC.idContrato = C.idContrato "
                       "JOIN cntServico S ON S.idServico = SC.idServico "
                       "WHERE C.cdContrato = :cd AND S.flTaxaDoExequorio = 1 "
                       "ORDER BY S.dsServico, S.vlServico"),
        {{":cd", numero}});
    const bool marcada = registro_.vlCreditoTaxaDoExequorio > Money();
    while (q.next()) {
        auto* entrada = new QTreeWidgetItem(
            lsvTaxasDoExequorio,
            {q.text(QStringLiteral("dsServico")), TextoDeValor(q.money(QStringLiteral("vlCreditoTaxaDoExequorio"))),
             data(q.date(QStringLiteral("dtAdesao"))), data(q.date(QStringLiteral("dtCarencia")))});
        entrada->setData(0, exq::KeyRole, q.integer(QStringLiteral("idServico")));
        entrada->setCheckState(0, marcada ? Qt::Checked : Qt::Unchecked);
    }
}

void AbaComponentes::MontaCreditosFuturos()
{
    lvUsoFuturo->clear();
    if (Host.idOS() <= 0)
        return;
    for (const CreditoTomado& c : CreditosDaOS(DM->ADOConnection1, Host.idOS())) {
        auto* entrada = new QTreeWidgetItem(
            lvUsoFuturo, {c.cdVenda, dataHora(c.dtVenda, QStringLiteral("dd/MM/yyyy")), TextoDeValor(c.vlCredito),
                          dataHora(c.dtRegistro, QStringLiteral("dd/MM/yyyy HH:mm")), c.nmPessoa});
        entrada->setData(0, exq::KeyRole, c.idRegistro);
    }
}

// --- adding and removing lines ---

void AbaComponentes::btnIncluirComponenteClick()
{
    if (E.Ordem.idStatusOS != kOSAberta) {
        Local->MSG_OK(kSomenteAberta, false);
        return;
    }
    PedidoComponente pedido = PedidoDaOS();
    pedido.flTerceirizada = registro_.flOSTerceirizada;
    pedido.vlCredito = CreditoDoPlano();
    const std::optional<ComponenteEscolhido> escolha = EscolheComponente(pedido, Host.Tela());
    if (!escolha) {
        RelerOrdem();
        return;
    }
    InclusaoDeComponente inclusao{.primeiro = *escolha};
    if (escolha->idServico && escolha->flPossuiSegundoComponente) {
        // The second chooser is not told that the order is outsourced.
        PedidoComponente segundo = PedidoDaOS();
        segundo.flSegundoComponente = true;
        segundo.vlCredito = registro_.vlCredito;
        segundo.idComponente = escolha->idComponente;
        inclusao.segundo = EscolheComponente(segundo, Host.Tela());
    }
    try {
        IncluiComponente(DM->ADOConnection1, Ordem(), Autor(), Chaves(), inclusao);
    } catch (const db::DbError& erro) {
        RelerOrdem();
        MostraErro(erro.text());
        return;
    }
    RelerOrdem();
    if (escolha->flNotificaNAFE)
        Local->MSG_OK(QStringLiteral("SERVIÇO ESPECIAL - Favor comunicar ao Departamento de Serviço Exequorio."),
                      false);
}

void AbaComponentes::btnExcluirComponenteClick()
{
    if (!PodeMexerNaExecutada()) {
        Local->MSG_OK(QStringLiteral("Não é possível excluir um componentes quando a OS está com o status definido "
                                     "como EXECUTADA ou CONCLUÍDA."),
                      false);
        return;
    }
    const LinhaComponenteOS* linha = Linha(lsvComponentes->currentItem());
    if (!linha) {
        Local->MSG_OK(QStringLiteral("Selecione um serviço antes de excluir."), false);
        RelerOrdem();
        return;
    }
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja realmente excluir este serviço?")) != mrYes) {
        RelerOrdem();
        return;
    }
    try {
        if (ExcluiComponente(DM->ADOConnection1, Ordem(), Autor(), Chaves(), linha->idComponenteOs) ==
            ResultadoDaExclusao::ComMovimento)
            Local->MSG_OK(QStringLiteral("Não é possível excluir o componente, pois já existe um movimento\n"
                                         "registrada para o mesmo no sistema Roderirudor."),
                          true);
    } catch (const db::DbError& erro) {
        RelerOrdem();
        MostraErro(erro.text());
        return;
    }
    RelerOrdem();
}

void AbaComponentes::lsvComponentesDblClick()
{
    if (!PodeMexerNaExecutada()) {
        Local->MSG_OK(QStringLiteral("Não é possível editar os subcomponentes quando a OS está com o status definido "
                                     "como EXECUTADA ou CONCLUÍDA."),
                      false);
        return;
    }
    const QTreeWidgetItem* entrada = lsvComponentes->currentItem();
    const LinhaComponenteOS* linha = Linha(entrada);
    if (!linha)
        return;
    TfrmEditaSubComponente frm(Host.Tela());
    frm.lblTitulo->setText(QStringLiteral("Escolha abaixo os subcomponentes do componente '") + entrada->text(0) +
                           QStringLiteral("'. E que farão parte da Os:"));
    frm.IdComponente = linha->idComponente;
    frm.idComponenteOs = linha->idComponenteOs;
    frm.IdOs = Host.idOS();
    frm.idStatusOS = E.Ordem.idStatusOS;
    frm.nmComponente = linha->nmComponente;
    if (Host.Tela())
        frm.move(Host.Tela()->mapToGlobal(QPoint(25, 25)));
    frm.MontaQry();
    bool semGravados = true;
    for (const TfrmEditaSubComponente::Linha& l : frm.Linhas())
        semGravados = semGravados && !l.gravado;
    if (semGravados) {
        // The mandatory sub-components outside any group go in at once, with all that is available.
        try {
            db::Transaction tx(DM->ADOConnection1);
            for (const TfrmEditaSubComponente::Linha& l : frm.Linhas()) {
                if (!GravaAoAbrir(l))
                    continue;
                db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(kSPIfunSubComponenteOs));
                sp.setParam(QStringLiteral("@idComponenteOs"), linha->idComponenteOs)
                    .setParam(QStringLiteral("@idSubComponente"), l.idSubComponente)
                    .setParam(QStringLiteral("@idMovimento"), QVariant())
                    .setParam(QStringLiteral("@qtSubComponenteOs"), l.QtDisponivel);
                ExecutaOuFalha(sp);
            }
            tx.commit();
        } catch (const db::DbError& erro) {
            MostraErro(erro.text());
            return;
        }
        frm.MontaQry();
    }
    if (frm.Linhas().empty()) {
        Local->MSG_OK(QStringLiteral("Este Componente não possui SubComponentes."), false);
        return;
    }
    frm.exec();
}

// --- discount and cost allowance of a line ---

void AbaComponentes::btnDescontoCompClick()
{
    const LinhaComponenteOS* linha = Linha(lsvComponentes->currentItem());
    if (!linha)
        return;
    PedidoComponente pedido = PedidoDaOS();
    pedido.flAlteracao = true;
    pedido.flTerceirizada = registro_.flOSTerceirizada;
    pedido.idComponente = linha->idComponente;
    pedido.idUsuarioCadastro = linha->idUsuarioComissiona;
    pedido.Quantidade = linha->qtComponente;
    const int idComponenteOs = linha->idComponenteOs;
    const std::optional<ComponenteEscolhido> escolha = EscolheComponente(pedido, Host.Tela());
    if (!escolha)
        return;
    db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(kSPUfunComponenteOSDesconto));
    sp.setParam(QStringLiteral("@idComponenteOS"), idComponenteOs)
        .setParam(QStringLiteral("@vlDesconto"), QVariant::fromValue(escolha->Desconto));
    sp.ExecProc();
    if (sp.Retorno() == -1) {
        Local->MSG_OK(QStringLiteral("Tentativa de Dar Desconto falhou!"), true);
    } else {
        Local->MSG_OK(QStringLiteral("Desconto Aplicado com Sucesso!"), false);
        Host.InsereHistoricoOS(QStringLiteral("ALTERAÇÃO DE DESCONTO COMPONENTE: ") +
                               escolha->NomeComponente.trimmed());
    }
    MontaComponentes();
}

void AbaComponentes::btnComissionarClick()
{
    const LinhaComponenteOS* linha = Linha(lsvComponentes->currentItem());
    const auto recusa = [this](const QString& texto) {
        Local->MSG_OK(texto, false);
        lsvComponentes->setFocus();
    };
    if (!linha) {
        recusa(QStringLiteral("VOCÊ DEVE SELECIONAR UM COMPONENTE"));
        return;
    }
    if (linha->flNaoComissionar) {
        recusa(QStringLiteral("ESSE COMPONENTE NÃO PODE TER AJUDA DE CUSTO"));
        return;
    }
    if (linha->flCustoComissao && !Local->TemDireito(kDireitoCustoComissao)) {
        recusa(QStringLiteral("SEM PERMISSÃO\nComponente Definido Como Custo/Premiação. Tratar Com a Gerência "
                              "Roderirudor!"));
        return;
    }
    const std::optional<QString> nome =
        exq::commissions::ConfiguraComissionamento({.idComponente = linha->idComponente,
                                                    .idUsuarioCadastro = registro_.idUsuarioCadastro,
                                                    .idComponenteOs = linha->idComponenteOs,
                                                    .valorTotalOS = totais_.valorTotalOS,
                                                    .idTipoOSCreditoIntegral = TipoOSCreditoIntegral()},
                                                   Host.Tela());
    if (nome)
        Host.InsereHistoricoOS(QStringLiteral("ALTERADO AJUDA DE CUSTO COMPONENTE ") + *nome);
}

void AbaComponentes::AplicaDireitoDeComissionar()
{
    Estado.NaoConfigurarComissionamento = !Local->TemDireito(btnComissionar);
    if (Estado.NaoConfigurarComissionamento)
        btnComissionar->setEnabled(false);
}

void AbaComponentes::lsvComponentesSelectItem()
{
    QTreeWidgetItem* entrada = lsvComponentes->currentItem();
    const LinhaComponenteOS* linha = Linha(entrada);
    if (!linha)
        return;
    const bool unida = db::asBool(DM->ADOConnection1.scalar(
        QStringLiteral("SELECT flUnirComponente FROM funComponenteOS WHERE idComponenteOs = :id"),
        {{":id", linha->idComponenteOs}}));
    if (unida)
        entrada->setCheckState(0, Qt::Checked);
}

// --- future-use credits ---

void AbaComponentes::btnAddcreditoClick()
{
    if (E.Ordem.idStatusOS != kOSAberta) {
        Local->MSG_OK(kSomenteAberta, false);
        return;
    }
    BuscaUsoFuturo busca{.idOS = Host.idOS(), .cdContrato = E.Ordem.cdContrato};
    if (registro_.flPessoaFisica)
        busca.cpf = registro_.cdCPFCNPJSolicitante;
    else
        busca.cnpj = registro_.cdCPFCNPJSolicitante;
    busca.pessoaJuridica = !registro_.flPessoaFisica;
    const std::vector<CandidatoUsoFuturo> candidatos = CandidatosUsoFuturo(DM->ADOConnection1, busca);

    TfrmEscolherItens frm(Host.Tela());
    frm.setWindowTitle(QStringLiteral("Vendas Uso Futuro"));
    frm.lblTitulo->setText(QStringLiteral("Selecione os crédito de Uso Futuro"));
    frm.setCheckboxes(false);
    frm.lsvItens->setHeaderLabels(
        {QStringLiteral("Cliente"), QStringLiteral("Venda"), QStringLiteral("Data"), QStringLiteral("Crédito")});
    const int larguras[] = {300, 100, 100, 100};
    for (int i = 0; i < 4; ++i)
        frm.lsvItens->setColumnWidth(i, larguras[i]);
    for (const CandidatoUsoFuturo& c : candidatos) {
        auto* entrada = new QTreeWidgetItem(
            frm.lsvItens,
            {c.nmCliente, c.cdVenda, dataHora(c.dtVenda, QStringLiteral("dd/MM/yyyy")), TextoDeValor(c.vlCredito)});
        entrada->setData(0, exq::KeyRole, QVariant::fromValue(c.idVenda));
        entrada->setData(0, kIndiceDaLinha, QVariant::fromValue(c.vlCredito.cents()));
    }
    CentraNaTela(&frm, Host.Tela());
    if (frm.exec() != mrOk || !frm.lsvItens->currentItem())
        return;
    const QTreeWidgetItem* escolhida = frm.lsvItens->currentItem();
    const Money credito = Money::fromCents(escolhida->data(0, kIndiceDaLinha).toLongLong());
    if (credito <= Money()) {
        Local->MSG_OK(QStringLiteral("Não há Crédito a ser Adicionado no Item Selecionado!"), false);
        return;
    }
    try {
        AdicionaCreditoUsoFuturo(DM->ADOConnection1, Host.idOS(), escolhida->data(0, exq::KeyRole).toLongLong(),
                                 credito, {.idUsuario = Local->idUsuario, .nmLogin = Local->nmLogin});
    } catch (const db::DbError&) {
        Local->MSG_OK(QStringLiteral("Erro Ao Incluir Crédito"), false);
        return;
    }
    Local->MSG_OK(QStringLiteral("Credito Incluido com Sucesso!"), false);
    RelerOrdem();
}

void AbaComponentes::btnRemoverCreditoClick()
{
    if (E.Ordem.idStatusOS != kOSAberta) {
        Local->MSG_OK(kSomenteAberta, false);
        return;
    }
    const QTreeWidgetItem* entrada = lvUsoFuturo->currentItem();
    if (!entrada) {
        Local->MSG_OK(QStringLiteral("Selecione o Crédito que deseja remover!"), true);
        lvUsoFuturo->setFocus();
        return;
    }
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja Realmente remover o crédito de uso Futuro da Venda ") +
                           entrada->text(0) + QStringLiteral(" ?")) != mrYes)
        return;
    try {
        RemoveCreditoUsoFuturo(DM->ADOConnection1, Host.idOS(), entrada->data(0, exq::KeyRole).toInt(),
                               {.idUsuario = Local->idUsuario, .nmLogin = Local->nmLogin});
    } catch (const db::DbError& erro) {
        Local->MSG_OK(QStringLiteral("Erro Ao Remover Crédito: ") + erro.text(), false);
        return;
    }
    Local->MSG_OK(QStringLiteral("Crédito Removido com Sucesso!"), false);
    RelerOrdem();
}

void AbaComponentes::btnCoberturaClick()
{
    TfrmCobertura frm(Host.Tela());
    frm.idOS = Host.idOS();
    frm.exec();
}

void AbaComponentes::AoMudarTipoOS(const QString& nome)
{
    lblTipoOs->setText(nome);
}

} // namespace exq::service_orders
