#include "service_orders/screens/ordem/AbaParcelas.h"

#include "bank_collection/Public.h"
#include "contracts/Public.h"
#include "core/DialogService.h"
#include "core/Local.h"
#include "core/frames/QueryLista.h"
#include "core/services/MaskedEdit.h"
#include "core/services/RightsServices.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "core/widgets/MoneyEdit.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "registries/Public.h"
#include "service_orders/GravaParcelasOS.h"
#include "service_orders/Public.h"
#include "service_orders/screens/dialogos/ufrmEditaParcelas.h"
#include "service_orders/screens/ordem/ChavesOS.h"
#include "service_orders/screens/ordem/ControlesOS.h"
#include "service_orders/screens/ordem/FaturasAbertas.h"
#include "service_orders/screens/ordem/HostOS.h"

#include <QEvent>
#include <QGridLayout>
#include <QHash>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QSet>
#include <QSqlRecord>
#include <QTabWidget>
#include <algorithm>
#include <optional>

namespace exq::service_orders {

using namespace controles;

namespace {

// The row's index in parcelas_, kept with its list entry.
constexpr int kIndiceDaParcela = Qt::UserRole + 1;

const bool registradoAbaParcelas = [] {
    const QString os = QStringLiteral("Ordens de Serviço: ");
    exq::direitos::RegistraOperacao(AbaParcelas::kDireitoGerarParcelas, os + QStringLiteral("Gerar Parcelas"));
    exq::direitos::RegistraOperacao(AbaParcelas::kDireitoIncluirParcela, os + QStringLiteral("Incluir Parcela"));
    exq::direitos::RegistraOperacao(AbaParcelas::kDireitoExcluirParcela, os + QStringLiteral("Excluir Parcela"));
    exq::direitos::RegistraOperacao(AbaParcelas::kDireitoAlterarFormaPagamento,
                                    os + QStringLiteral("Alterar Forma de Pag."));
    return true;
}();

QPushButton* botao(QWidget* pagina, const char* nome, const QString& legenda, qint64 direito)
{
    QPushButton* b = Botao(pagina, nome, legenda);
    exq::direitos::SetTag(b, direito);
    return b;
}

// The position of a column a list reads on every row, found once; an error naming the column
// when the result has none of that name.
int posicao(const QSqlRecord& campos, const QString& coluna)
{
    const int i = campos.indexOf(coluna);
    if (i < 0)
        throw exq::db::DbError(QStringLiteral("A consulta não tem a coluna %1.").arg(coluna));
    return i;
}

// An amount as the list shows it: the program's money format, 1.234,50.
QString valorDaLista(exq::Money valor)
{
    return valor.toString();
}

// Empty values show as one blank.
QString ouBranco(const QString& texto)
{
    return texto.isEmpty() ? QStringLiteral(" ") : texto;
}

// The instalments of one order: its links to invoices not removed, with the payment method and
// the user and branch that settled each one. The user is read from the users and persons by
// key: the users' view, on the right of a LEFT JOIN, is built whole by SQLite for each reading.
const QString kSqlParcelas = QStringLiteral(
    "SELECT FO.idFaturaOS, FO.idFatura, FO.idOS, FO.idFormaPagamento, FO.nnDocumento, FP.nmFormaPagamento, "
    "FP.flGeraNumeroDocumento, F.cdReferencia, F.dtVencimento, F.vlFatura, F.dtPago, F.vlPago, F.idFilialBaixa, "
    "F.idAcordo, FB.nmFilial, U.nmLogin, PU.nmPessoa AS nmUsuario "
    "FROM funFaturaOS FO "
    "JOIN cntFatura F ON F.idFatura = FO.idFatura AND F.flExcluida = 0 "
    "JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FO.idFormaPagamento "
    "LEFT JOIN segUsuario U ON U.idPessoa = F.idPessoaBaixa "
    "LEFT JOIN tbgPessoa PU ON PU.idPessoa = U.idPessoa "
    "LEFT JOIN tbgFilial FB ON FB.idFilial = F.idFilialBaixa "
    "WHERE FO.idOS = :idOS "
    "ORDER BY F.dtVencimento, F.cdReferencia, FO.idFatura");
// The latest boleto of one invoice. The view of every bank's boletos reaches each bank's index
// on idFatura only for a key given as a value compared by equality: joined to the invoices, or
// with a list of keys, SQLite sorts every boleto of the bank tables.
const QString kSqlBoleto = QStringLiteral("SELECT idFatura, idBoleto, idBancoBoleto, nnNossoNumero, BancoBoleto "
                                          "FROM vwUltimoBoletoUnificado WHERE idFatura = %1");

exq::db::Connection::Statement LeituraDaLista(int idOS)
{
    return {kSqlParcelas, {{QStringLiteral(":idOS"), idOS}}};
}

// The latest boleto of each invoice, in one statement: a lookup by equality for each, in the
// order of their keys.
exq::db::Connection::Statement LeituraDosBoletos(QList<int> faturas)
{
    std::sort(faturas.begin(), faturas.end());
    QStringList consultas;
    exq::db::SqlParams chaves;
    for (const int idFatura : std::as_const(faturas)) {
        const QString nome = QStringLiteral(":f%1").arg(consultas.size(), 4, 10, QLatin1Char('0'));
        consultas << kSqlBoleto.arg(nome);
        chaves.add(nome, idFatura);
    }
    return {consultas.join(QStringLiteral(" UNION ALL ")), chaves};
}

exq::db::Connection::Statement LeituraDaOrdem(int idOS)
{
    return {QStringLiteral("SELECT O.cdOS, O.dtOS, O.idStatusOS, O.idFilialDestino, O.idLogradouroSolicitante, "
                           "O.nnEnderecoSolicitante, COALESCE(T.flAssociado, 0) AS flAssociado, "
                           "P.flPessoaFisica, P.nmPessoa, CASE WHEN P.flPessoaFisica = 1 THEN PF.cdCPF ELSE PJ.cdCNPJ "
                           "END AS cdCPFCNPJ "
                           "FROM funOS O LEFT JOIN funTipoOS T ON T.idTipoOS = O.idTipoOS "
                           "LEFT JOIN tbgPessoa P ON P.idPessoa = O.idPessoaSolicitante "
                           "LEFT JOIN tbgPessoaFisica PF ON PF.idPessoa = O.idPessoaSolicitante "
                           "LEFT JOIN tbgPessoaJuridica PJ ON PJ.idPessoa = O.idPessoaSolicitante "
                           "WHERE O.idOS = :id"),
            {{QStringLiteral(":id"), idOS}}};
}

// How many instalments the order has (its invoices not removed).
exq::db::Connection::Statement LeituraDasLancadas(int idOS)
{
    return {QStringLiteral("SELECT COUNT(*) FROM funFaturaOS FO JOIN cntFatura F ON "
                           "F.idFatura = FO.idFatura WHERE FO.idOS = :id AND F.flExcluida = 0"),
            {{QStringLiteral(":id"), idOS}}};
}

} // namespace

AbaParcelas::AbaParcelas(QWidget* pagina, HostOS& host, const TEstadoOS& estado) : AbaOS(pagina, host, estado)
{
    auto* grade = new QGridLayout(pagina);
    int linha = 0;
    LsvParcelas = SelecionaPrimeiraAoEntrar(ListaDeLinhas(
        pagina, "LsvParcelas",
        {QStringLiteral("Referência"), QStringLiteral("Vencimento"), QStringLiteral("Valor"),
         QStringLiteral("Forma de PGTO"), QStringLiteral("Nº Documento"), QStringLiteral("Nosso Número"),
         QStringLiteral("Banco"), QStringLiteral("Pagamento"), QStringLiteral("Valor Pago"), QStringLiteral("Usuário"),
         QStringLiteral("Nome do Usuário"), QStringLiteral("Filial da Baixa"), QStringLiteral("Acordo")}));
    LsvParcelas->setSelectionBehavior(QAbstractItemView::SelectRows);
    LsvParcelas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->addWidget(LsvParcelas, linha++, 0, 1, 2);
    chbMarcarDesmarcarTodas = Caixa(pagina, "chbMarcarDesmarcarTodas", QStringLiteral("Marcar/Desmarcar todas"));
    grade->addWidget(chbMarcarDesmarcarTodas, linha++, 0, 1, 2);
    btnGerarParcelas = botao(pagina, "btnGerarParcelas", QStringLiteral("Gerar Parcelas"), kDireitoGerarParcelas);
    grade->addWidget(btnGerarParcelas, linha++, 0, 1, 2);
    btnIncluirParcela = botao(pagina, "btnIncluirParcela", QStringLiteral("Incluir Parcela"), kDireitoIncluirParcela);
    grade->addWidget(btnIncluirParcela, linha++, 0, 1, 2);
    btnExcluirParcela = botao(pagina, "btnExcluirParcela", QStringLiteral("Excluir Parcela"), kDireitoExcluirParcela);
    grade->addWidget(btnExcluirParcela, linha++, 0, 1, 2);
    btnAlteraFormaPagamento = botao(pagina, "btnAlteraFormaPagamento", QStringLiteral("Alterar Forma de Pag."),
                                    kDireitoAlterarFormaPagamento);
    grade->addWidget(btnAlteraFormaPagamento, linha++, 0, 1, 2);
    btnLink = Botao(pagina, "btnLink", QStringLiteral("Gerar Link Boletos"));
    grade->addWidget(btnLink, linha++, 0, 1, 2);
    btnLinkPagamentos = Botao(pagina, "btnLinkPagamentos", QStringLiteral("Gerar Link Pagamentos"));
    grade->addWidget(btnLinkPagamentos, linha++, 0, 1, 2);
    grade->setRowStretch(linha, 1);
    LsvParcelas->headerItem()->setTextAlignment(colValor, Qt::AlignRight | Qt::AlignVCenter);
    LsvParcelas->headerItem()->setTextAlignment(colValorPago, Qt::AlignRight | Qt::AlignVCenter);
    connect(chbMarcarDesmarcarTodas, &QCheckBox::clicked, this, [this] { chbMarcarDesmarcarTodasClick(); });
    connect(btnGerarParcelas, &QPushButton::clicked, this, [this] { btnGerarParcelasClick(); });
    connect(btnIncluirParcela, &QPushButton::clicked, this, [this] { btnIncluirParcelaClick(); });
    connect(btnExcluirParcela, &QPushButton::clicked, this, [this] { btnExcluirParcelaClick(); });
    connect(btnAlteraFormaPagamento, &QPushButton::clicked, this, [this] { btnAlteraFormaPagamentoClick(); });
    connect(btnLink, &QPushButton::clicked, this, [this] { btnLinkClick(); });
    connect(btnLinkPagamentos, &QPushButton::clicked, this, [this] { btnLinkPagamentosClick(); });
    pagina->installEventFilter(this);
}

bool AbaParcelas::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == Pagina() && evento->type() == QEvent::Show) {
        tbsParcelasShow();
        // Coming back to the screen from another of the main window shows nothing again: the
        // frame's activation reads the list as well.
        if (!janela_)
            for (QWidget* w = Pagina()->parentWidget(); w && !janela_; w = w->parentWidget())
                if (auto* janela = qobject_cast<QMdiSubWindow*>(w)) {
                    janela_ = janela;
                    connect(janela, &QMdiSubWindow::aboutToActivate, this, [this] {
                        if (Pagina()->isVisible())
                            tbsParcelasShow();
                    });
                }
    }
    return AbaOS::eventFilter(objeto, evento);
}

void AbaParcelas::tbsParcelasShow()
{
    if (!Host.Linha().Active())
        return;
    QSet<int> marcadas;
    for (const TParcelaOS& p : ParcelasMarcadas())
        marcadas.insert(p.idFatura);
    MontaParcelas();
    if (marcadas.isEmpty())
        return;
    for (int i = 0; i < LsvParcelas->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = LsvParcelas->topLevelItem(i);
        if (marcadas.contains(Parcela(item).idFatura))
            item->setCheckState(colReferencia, Qt::Checked);
    }
}

void AbaParcelas::Monta()
{
    // Another order in the data tab: its instalments, when the tab is on view; else the list
    // is emptied and read again when the tab is shown.
    if (Pagina()->isVisible())
        MontaParcelas();
    else {
        LsvParcelas->clear();
        parcelas_.clear();
    }
}

void AbaParcelas::PreparaInclusao()
{
    LsvParcelas->clear();
    parcelas_.clear();
}

QString AbaParcelas::SqlParcelas()
{
    return kSqlParcelas;
}

void AbaParcelas::MontaParcelas()
{
    const exq::db::Connection::Statement lista = LeituraDaLista(Host.idOS());
    Local->SalvaTextoSQL(lista.sql, QStringLiteral("Parcelas da OS.sql"), QString(), lista.params);
    LsvParcelas->clear();
    parcelas_.clear();
    exq::db::Query q(DM->ADOConnection1, lista.sql, lista.params);
    // The columns' positions, found once for every row; each row keeps what its list entry
    // shows besides the instalment itself.
    const QSqlRecord campos = q.record();
    const int cIdFaturaOS = posicao(campos, QStringLiteral("idFaturaOS"));
    const int cIdFatura = posicao(campos, QStringLiteral("idFatura"));
    const int cIdOS = posicao(campos, QStringLiteral("idOS"));
    const int cIdAcordo = posicao(campos, QStringLiteral("idAcordo"));
    const int cDtPago = posicao(campos, QStringLiteral("dtPago"));
    const int cDtVencimento = posicao(campos, QStringLiteral("dtVencimento"));
    const int cCdReferencia = posicao(campos, QStringLiteral("cdReferencia"));
    const int cVlFatura = posicao(campos, QStringLiteral("vlFatura"));
    const int cVlPago = posicao(campos, QStringLiteral("vlPago"));
    const int cIdFormaPagamento = posicao(campos, QStringLiteral("idFormaPagamento"));
    const int cNmFormaPagamento = posicao(campos, QStringLiteral("nmFormaPagamento"));
    const int cNnDocumento = posicao(campos, QStringLiteral("nnDocumento"));
    const int cNmLogin = posicao(campos, QStringLiteral("nmLogin"));
    const int cNmUsuario = posicao(campos, QStringLiteral("nmUsuario"));
    const int cIdFilialBaixa = posicao(campos, QStringLiteral("idFilialBaixa"));
    const int cNmFilial = posicao(campos, QStringLiteral("nmFilial"));
    const auto texto = [&q](int coluna) {
        const QVariant v = q.value(coluna);
        return exq::db::isNull(v) ? QString() : v.toString().trimmed();
    };
    const auto inteiro = [&q](int coluna) {
        const QVariant v = q.value(coluna);
        return exq::db::isNull(v) ? 0 : static_cast<int>(v.toLongLong());
    };
    struct Exibicao {
        QString nmLogin;
        QString nmUsuario;
        QString nmFilialBaixa;
        bool semValorPago = false;
        bool comAcordo = false;
    };
    QList<Exibicao> exibicoes;
    QHash<int, int> linhaDaFatura;
    while (q.next()) {
        TParcelaOS p;
        p.idFaturaOS = inteiro(cIdFaturaOS);
        p.idFatura = inteiro(cIdFatura);
        p.idOS = inteiro(cIdOS);
        const QVariant acordo = q.value(cIdAcordo);
        p.idAcordo = exq::db::isNull(acordo) ? 0 : static_cast<int>(acordo.toLongLong());
        p.dtPago = exq::db::asDateTime(q.value(cDtPago));
        p.dtVencimento = exq::db::asDate(q.value(cDtVencimento));
        p.cdReferencia = texto(cCdReferencia);
        p.vlFatura = exq::db::asMoney(q.value(cVlFatura));
        const QVariant vlPago = q.value(cVlPago);
        p.vlPago = exq::db::asMoney(vlPago);
        p.idFormaPagamento = inteiro(cIdFormaPagamento);
        p.nmFormaPagamento = texto(cNmFormaPagamento);
        p.nnDocumento = texto(cNnDocumento);
        Exibicao e;
        e.nmLogin = texto(cNmLogin);
        e.nmUsuario = texto(cNmUsuario);
        if (!exq::db::isNull(q.value(cIdFilialBaixa)))
            e.nmFilialBaixa = texto(cNmFilial);
        e.semValorPago = exq::db::isNull(vlPago);
        e.comAcordo = !exq::db::isNull(acordo);
        linhaDaFatura.insert(p.idFatura, static_cast<int>(parcelas_.size()));
        parcelas_.append(p);
        exibicoes.append(e);
    }
    if (!parcelas_.isEmpty()) {
        QList<int> faturas;
        for (const TParcelaOS& p : std::as_const(parcelas_))
            faturas << p.idFatura;
        const exq::db::Connection::Statement boletos = LeituraDosBoletos(faturas);
        exq::db::Query b(DM->ADOConnection1, boletos.sql, boletos.params);
        const QSqlRecord camposDoBoleto = b.record();
        const int bIdFatura = posicao(camposDoBoleto, QStringLiteral("idFatura"));
        const int bIdBoleto = posicao(camposDoBoleto, QStringLiteral("idBoleto"));
        const int bIdBancoBoleto = posicao(camposDoBoleto, QStringLiteral("idBancoBoleto"));
        const int bNnNossoNumero = posicao(camposDoBoleto, QStringLiteral("nnNossoNumero"));
        const int bBancoBoleto = posicao(camposDoBoleto, QStringLiteral("BancoBoleto"));
        while (b.next()) {
            const int i = linhaDaFatura.value(b.value(bIdFatura).toInt(), -1);
            if (i < 0)
                continue;
            TParcelaOS& p = parcelas_[i];
            p.idBoleto = b.value(bIdBoleto).toInt();
            p.idBancoBoleto = b.value(bIdBancoBoleto).toInt();
            p.nnNossoNumero = b.value(bNnNossoNumero).toString().trimmed();
            p.BancoBoleto = b.value(bBancoBoleto).toString().trimmed();
        }
    }
    // Each entry made whole once the boletos are known.
    const Qt::CheckState marca = chbMarcarDesmarcarTodas->isChecked() ? Qt::Checked : Qt::Unchecked;
    QList<QTreeWidgetItem*> itens;
    itens.reserve(parcelas_.size());
    for (qsizetype i = 0; i < parcelas_.size(); ++i) {
        const TParcelaOS& p = parcelas_[i];
        const Exibicao& e = exibicoes[i];
        QStringList textos;
        textos.reserve(colAcordo + 1);
        textos << p.cdReferencia << exq::formatDate(p.dtVencimento) << valorDaLista(p.vlFatura) << p.nmFormaPagamento
               << ouBranco(p.nnDocumento) << ouBranco(p.nnNossoNumero) << p.BancoBoleto
               << ouBranco(p.Pago() ? exq::formatDate(p.dtPago.date()) : QString())
               << ouBranco(e.semValorPago ? QString() : valorDaLista(p.vlPago)) << e.nmLogin << e.nmUsuario
               << ouBranco(e.nmFilialBaixa) << (e.comAcordo ? QStringLiteral("Sim") : QStringLiteral("Não"));
        auto* item = new QTreeWidgetItem(textos);
        item->setData(colNossoNumero, Qt::UserRole, p.idBoleto);
        item->setTextAlignment(colValor, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(colValorPago, Qt::AlignRight | Qt::AlignVCenter);
        item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        item->setCheckState(colReferencia, marca);
        item->setData(colReferencia, kIndiceDaParcela, static_cast<int>(i));
        itens.append(item);
    }
    LsvParcelas->addTopLevelItems(itens);
}

QList<bool> AbaParcelas::Marcadas() const
{
    QList<bool> marcadas;
    for (int i = 0; i < LsvParcelas->topLevelItemCount(); ++i)
        marcadas.append(LsvParcelas->topLevelItem(i)->checkState(colReferencia) == Qt::Checked);
    return marcadas;
}

QList<TParcelaOS> AbaParcelas::ParcelasMarcadas() const
{
    QList<TParcelaOS> marcadas;
    for (int i = 0; i < LsvParcelas->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = LsvParcelas->topLevelItem(i);
        if (item->checkState(colReferencia) == Qt::Checked)
            marcadas.append(Parcela(item));
    }
    return marcadas;
}

const TParcelaOS& AbaParcelas::Parcela(const QTreeWidgetItem* item) const
{
    return parcelas_.at(item->data(colReferencia, kIndiceDaParcela).toInt());
}

void AbaParcelas::chbMarcarDesmarcarTodasClick()
{
    const Qt::CheckState estado = chbMarcarDesmarcarTodas->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < LsvParcelas->topLevelItemCount(); ++i)
        LsvParcelas->topLevelItem(i)->setCheckState(colReferencia, estado);
}

// --- the actions ---

struct AbaParcelas::OrdemDasParcelas {
    int idOS = 0;
    QString cdOS;
    QDate dtOS;
    int idStatusOS = 0;
    bool flAssociado = false;
    exq::boleto::BoletoArguments pagador;
};

namespace {

const QString kSemPermissao = QStringLiteral("Usuário sem permissão para %1.");
const QString kStatus =
    QStringLiteral("Não é possível %1 parcelas quando a OS está com o status definido como EXECUTADA ou CONCLUÍDA.");

QString erroDe(const std::exception& e)
{
    return QString::fromStdString(e.what());
}

} // namespace

AbaParcelas::OrdemDasParcelas AbaParcelas::LeOrdem() const
{
    OrdemDasParcelas o;
    o.idOS = Host.idOS();
    const exq::db::Connection::Statement leitura = LeituraDaOrdem(o.idOS);
    exq::db::Query q(DM->ADOConnection1, leitura.sql, leitura.params);
    if (!q.next())
        return o;
    o.cdOS = q.text(QStringLiteral("cdOS")).trimmed();
    o.dtOS = q.dateTime(QStringLiteral("dtOS")).date();
    o.idStatusOS = static_cast<int>(q.integer(QStringLiteral("idStatusOS")));
    o.flAssociado = q.flag(QStringLiteral("flAssociado"));
    o.pagador.idFatura = 0;
    o.pagador.idLogradouro = static_cast<int>(q.integer(QStringLiteral("idLogradouroSolicitante")));
    o.pagador.flPessoaFisica = q.flag(QStringLiteral("flPessoaFisica"));
    o.pagador.nmSacado = q.text(QStringLiteral("nmPessoa")).trimmed();
    o.pagador.cdCPFSacado = q.text(QStringLiteral("cdCPFCNPJ")).trimmed();
    o.pagador.nnEnderecoSacado = q.text(QStringLiteral("nnEnderecoSolicitante")).trimmed();
    o.pagador.idFilialEmite = static_cast<int>(q.integer(QStringLiteral("idFilialDestino")));
    o.pagador.Prefixo = QStringLiteral("BOLETO ADM");
    return o;
}

bool AbaParcelas::PodeAlterar(qint64 direito, const QString& acao, const OrdemDasParcelas& ordem)
{
    if (!Local->TemDireito(direito)) {
        Local->MSG_OK(kSemPermissao.arg(acao + QStringLiteral(" parcelas")), true);
        return false;
    }
    if (ordem.idStatusOS != kOSAberta) {
        Local->MSG_OK(kStatus.arg(acao), true);
        return false;
    }
    return true;
}

void AbaParcelas::FocaLista()
{
    Host.MostraPagina(Pagina());
    LsvParcelas->setFocus();
}

bool AbaParcelas::VencidaHaMaisDe90Dias(const TParcelaOS& parcela) const
{
    return parcela.dtVencimento.isValid() && parcela.dtVencimento.daysTo(Host.Agora().date()) > 90;
}

int AbaParcelas::InsereParcela(const QString& cdReferencia, const QString& nnDocumento, int idFormaPagamento,
                               int idTipoFatura, exq::Money vlFatura, const QDate& dtVencimento)
{
    return InsereParcelaDaOS(DM->ADOConnection1, Host.idOS(), cdReferencia, nnDocumento, idFormaPagamento, idTipoFatura,
                             vlFatura, dtVencimento, Local->nmLogin);
}

bool AbaParcelas::ValidaDadosCobranca()
{
    QWidget* solicitante = Host.Tela()->findChild<QWidget*>(QStringLiteral("tbsSolicitante"));
    QWidget* raiz = solicitante ? solicitante : Host.Tela();
    auto* cep = raiz->findChild<exq::MaskedEdit*>(QStringLiteral("EdtCEPSolicitante"));
    auto* cpf = raiz->findChild<exq::MaskedEdit*>(QStringLiteral("edtCPFSolicitante"));
    auto* cnpj = raiz->findChild<QLineEdit*>(QStringLiteral("EdtCNPJ"));
    int digitos = 0;
    for (QChar c : cep ? cep->Texto() : QString())
        digitos += c.isDigit() ? 1 : 0;
    if (digitos != 8) {
        Local->MSG_OK(QStringLiteral("Para efeitos de cobrança, é obrigatório o fornecimento do CEP do endereço do "
                                     "solicitante."),
                      false);
        const std::optional<QString> novo = exq::registries::CadastraCep(E.Solicitante.idLogradouroSolicitante);
        if (!novo)
            return false;
        if (cep)
            cep->setTexto(*novo);
    }
    auto* paginas = Host.Tela()->findChild<QTabWidget*>(QStringLiteral("pgcDados"));
    const QString aba = paginas ? paginas->tabText(0) : QString();
    const bool fisica = E.Solicitante.flPessoaFisica;
    const bool valido =
        fisica ? Local->ValidaCPF(cpf ? cpf->Texto() : QString()) : Local->ValidaCNPJ(cnpj ? cnpj->text() : QString());
    if (!valido) {
        const QString documento = fisica ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
        Local->MSG_OK(QStringLiteral("Para efeitos de cobrança, é obrigatório o fornecimento do %1 do solicitante."
                                     "\r\n\r\nVá até a aba '%2' e cadastre o %1. Depois continue com o lançamento "
                                     "das parcelas.")
                          .arg(documento, aba),
                      false);
        return false;
    }
    return true;
}

QList<FalhaBoletoDaOS> AbaParcelas::GeraBoletos(const OrdemDasParcelas& ordem,
                                                const QList<ParcelaDaOSGravada>& parcelas,
                                                const std::optional<RotaDeBoletos>& rota)
{
    return GeraBoletosDasParcelasOS(DM->ADOConnection1, parcelas, ordem.pagador.idFilialEmite, ordem.pagador, rota);
}

void AbaParcelas::btnGerarParcelasClick()
{
    // The order, the count of its instalments and where its boletos go (its destination branch's
    // account or bank), sent to the server together. On PostgreSQL the plan dialog's read goes
    // with them, for a plan member's order and for a private one (which it is comes in the same
    // round trip), and the reads ahead stay while the dialog opens, which takes its own. SQLite
    // has no round trip to save, and a read left unread there would hold the database's read
    // lock while the dialog is open.
    const bool comOPlano = DM->ADOConnection1.engine() == exq::db::Engine::Postgres;
    QList<exq::db::Connection::Statement> leituras{LeituraDaOrdem(Host.idOS()), LeituraDasLancadas(Host.idOS()),
                                                   LeituraDaRotaDaOS(Host.idOS())};
    if (comOPlano)
        leituras << exq::contracts::LeituraDoPlanoDePagamento(false) << exq::contracts::LeituraDoPlanoDePagamento(true);
    std::optional<exq::db::ReadsAhead> antes;
    antes.emplace(DM->ADOConnection1, leituras);
    const OrdemDasParcelas ordem = LeOrdem();
    if (!PodeAlterar(kDireitoGerarParcelas, QStringLiteral("gerar"), ordem))
        return;
    const exq::db::Connection::Statement contagem = LeituraDasLancadas(ordem.idOS);
    const int lancadas = DM->ADOConnection1.scalar(contagem.sql, contagem.params).toInt();
    const exq::db::Connection::Statement leituraDaRota = LeituraDaRotaDaOS(ordem.idOS);
    const RotaDeBoletos rota = RotaLida(exq::db::Query(DM->ADOConnection1, leituraDaRota.sql, leituraDaRota.params));
    if (lancadas >= 1) {
        Local->MSG_OK(QStringLiteral("Já existe(m) parcela(s) lançada(s) para esta Ordem de Serviço.\r\n"
                                     "Faça o lançamento manualmente."),
                      true);
        return;
    }
    const exq::Money vlTotal = E.Componentes.vlTotal;
    if (vlTotal <= exq::Money() && E.Ordem.idTipoOS != TipoOSDoacao()) {
        Local->MSG_OK(QStringLiteral("Não há saldo a ser pago. O valor total é Zero!"), true);
        return;
    }
    if (!comOPlano)
        antes.reset();
    const exq::contracts::PlanoEscolhido plano = exq::contracts::EscolhePlanoDePagamento(
        {.idOS = ordem.idOS, .dtOS = ordem.dtOS, .vlTotalOS = vlTotal, .flAssociado = ordem.flAssociado}, Host.Tela());
    antes.reset();
    if (!plano.confirmado || plano.Parcelas.isEmpty())
        return;
    if (plano.flExigeCPF && !ValidaDadosCobranca())
        return;

    // The plan's instalments all or none, the order taken and its instalments counted again: a
    // plan another workstation launched while this one was on screen refuses this one. Their
    // boletos after the commit (a bank's set in one transaction where its generator allows).
    QList<ParcelaDaOSGravada> lancadasAgora;
    try {
        // The order's history gets its line for each instalment with them.
        lancadasAgora = LancaPlanoDaOS(
            DM->ADOConnection1, ordem.idOS, vlTotal, plano.Parcelas, Local->nmLogin,
            HistoricoDaOS{QStringLiteral("INCLUSÃO DE PARCELA(S) NA OS: %1").arg(ordem.idOS), Local->idUsuario});
    } catch (const ParcelasRecusadas& e) {
        Local->MSG_OK(e.text(), true);
        MontaParcelas();
        return;
    } catch (const std::exception& e) {
        Local->MSG_OK(QStringLiteral("Erro ao lançar parcelas.\r\n\r\n") + erroDe(e), true);
        MontaParcelas();
        return;
    }
    // One message for the batch, naming the instalments left without a boleto and why.
    const QString semBoleto = MensagemBoletosNaoGerados(GeraBoletos(ordem, lancadasAgora, rota));
    if (!semBoleto.isEmpty())
        Local->MSG_OK(semBoleto, true);
    // The list as it stands now (the order had no instalments before these) and their boletos,
    // sent together; a list another desk changed meanwhile has its boletos read after it.
    QList<int> faturas;
    for (const ParcelaDaOSGravada& p : std::as_const(lancadasAgora))
        faturas << p.idFatura;
    const exq::db::ReadsAhead depois(DM->ADOConnection1, QList<exq::db::Connection::Statement>{
                                                             LeituraDaLista(ordem.idOS), LeituraDosBoletos(faturas)});
    MontaParcelas();
}

void AbaParcelas::btnIncluirParcelaClick()
{
    // The order and where its boletos go (its destination branch's account or bank), taken at
    // once, sent to the server together. On PostgreSQL the boleto limits (for a plan member's
    // order and for a private one: which it is comes in the same round trip) go with them,
    // taken at once, and the list of instalments, read ahead until the balance is checked.
    // So do the dialog's payment methods and the server's date (its first due date), both
    // taken before the balance is checked.
    // SQLite has no round trip to save, and a read left unread there would hold the database's
    // read lock while a message is shown.
    const bool juntas = DM->ADOConnection1.engine() == exq::db::Engine::Postgres;
    QList<exq::db::Connection::Statement> leituras{LeituraDaOrdem(Host.idOS()), LeituraDaRotaDaOS(Host.idOS())};
    if (juntas)
        leituras << exq::contracts::LeituraDosLimitesDeBoleto(false) << exq::contracts::LeituraDosLimitesDeBoleto(true)
                 << LeituraDaLista(Host.idOS())
                 << TfrmEditaParcelas::LeituraDasFormas()
                 // The server's clock as the order screen reads it (Connection::serverNow).
                 << exq::db::Connection::Statement{QStringLiteral("SELECT fnDataServidor()"), {}};
    std::optional<exq::db::ReadsAhead> antes;
    antes.emplace(DM->ADOConnection1, leituras);
    const OrdemDasParcelas ordem = LeOrdem();
    const exq::db::Connection::Statement leituraDaRota = LeituraDaRotaDaOS(Host.idOS());
    const RotaDeBoletos rota = RotaLida(exq::db::Query(DM->ADOConnection1, leituraDaRota.sql, leituraDaRota.params));
    std::optional<exq::contracts::LimitesDeBoleto> limites;
    if (juntas)
        limites = exq::contracts::LeLimitesDeBoleto(DM->ADOConnection1, ordem.flAssociado);
    if (!PodeAlterar(kDireitoIncluirParcela, QStringLiteral("incluir"), ordem))
        return;
    const exq::Money vlTotal = E.Componentes.vlTotal;
    if (vlTotal <= exq::Money()) {
        Local->MSG_OK(QStringLiteral("Não há saldo a ser parcelado! O valor total da OS é zero."), false);
        FocaLista();
        return;
    }
    // The balance and the boletos as stored now: other users may have launched instalments.
    MontaParcelas();
    const QDate hoje = Host.Agora().date();
    TfrmEditaParcelas dialogo(Host.Tela());
    dialogo.MontaFormasDePagamento();
    antes.reset();
    exq::Money soma;
    int boletos = 0;
    QStringList referencias;
    for (const TParcelaOS& p : parcelas_) {
        soma += p.vlFatura;
        boletos += exq::contracts::EhFormaDeBoleto(p.nmFormaPagamento) ? 1 : 0;
        referencias << p.cdReferencia;
    }
    if (vlTotal <= soma) {
        Local->MSG_OK(QStringLiteral("Não há saldo a ser parcelado! A soma das parcelas já cobre o valor total da OS."),
                      false);
        FocaLista();
        return;
    }

    dialogo.vlMaximo = vlTotal - soma;
    dialogo.dtVencimentoMinimo = ordem.dtOS;
    QDate vencimento = hoje;
    if (!parcelas_.isEmpty())
        vencimento = parcelas_.last().dtVencimento.addMonths(1);
    const QString referencia = exq::contracts::ProximaReferencia(referencias);
    dialogo.EdtVencimento->setTexto(vencimento.toString(QStringLiteral("dd/MM/yyyy")));
    if (dialogo.exec() != QDialog::Accepted)
        return;
    const std::optional<TfrmEditaParcelas::FormaDePagamento> forma = dialogo.FormaEscolhida();
    if (!forma)
        return;
    const exq::Money valor = dialogo.EdtValor->Valor();

    if (exq::contracts::EhFormaDeBoleto(forma->nmFormaPagamento)) {
        // Limits read before the dialog refuse only as they stand now: another desk may have
        // changed them meanwhile (what they allow is checked again under the order's lock).
        QString recusa = limites ? RecusaDosLimitesDeBoleto(*limites, boletos, valor) : QString();
        if (!limites || !recusa.isEmpty())
            recusa = RecusaDosLimitesDeBoleto(exq::contracts::LeLimitesDeBoleto(DM->ADOConnection1, ordem.flAssociado),
                                              boletos, valor);
        if (!recusa.isEmpty()) {
            Local->MSG_OK(recusa, true);
            return;
        }
    }
    if (forma->flExigeCPF && !ValidaDadosCobranca())
        return;

    // Written under the order's lock, the balance, the boleto limits, the reference and the
    // document number read again: another workstation may have launched instalments while the
    // dialog was open.
    ParcelaAIncluirNaOS nova;
    nova.idOS = ordem.idOS;
    nova.cdOS = ordem.cdOS;
    nova.flAssociado = ordem.flAssociado;
    nova.vlTotal = vlTotal;
    nova.dtVencimento = dialogo.Vencimento();
    nova.vlFatura = valor;
    nova.idFormaPagamento = forma->idFormaPagamento;
    nova.nmFormaPagamento = forma->nmFormaPagamento;
    nova.flGeraNumeroDocumento = forma->flGeraNumeroDocumento;
    ParcelaDaOSGravada gravada;
    try {
        // The order's history gets its line with the instalment.
        gravada = IncluiParcelaNaOS(
            DM->ADOConnection1, nova, Local->nmLogin,
            HistoricoDaOS{QStringLiteral("INCLUSÃO DE PARCELA NA OS: %1").arg(ordem.idOS), Local->idUsuario});
    } catch (const ParcelasRecusadas& e) {
        Local->MSG_OK(e.text(), true);
        MontaParcelas();
        return;
    } catch (const std::exception& e) {
        Local->MSG_OK(QStringLiteral("Erro ao lançar a parcela %1.\r\n\r\n").arg(referencia) + erroDe(e), true);
        MontaParcelas();
        return;
    }
    const QList<FalhaBoletoDaOS> falhas = GeraBoletos(ordem, {gravada}, rota);
    if (!falhas.isEmpty())
        Local->MSG_OK(QStringLiteral("ERRO: Não foi possível gerar um boleto para esta parcela.\r\n") +
                          falhas.first().erro,
                      true);
    // The list as it stands now and its boletos, sent together (those of the instalments read
    // before the dialog and of this one); a list another desk changed meanwhile has its boletos
    // read after it.
    QList<int> faturas{gravada.idFatura};
    for (const TParcelaOS& p : std::as_const(parcelas_))
        faturas << p.idFatura;
    const exq::db::ReadsAhead depois(DM->ADOConnection1, QList<exq::db::Connection::Statement>{
                                                             LeituraDaLista(ordem.idOS), LeituraDosBoletos(faturas)});
    MontaParcelas();
}

void AbaParcelas::btnExcluirParcelaClick()
{
    if (!Local->TemDireito(kDireitoExcluirParcela)) {
        Local->MSG_OK(kSemPermissao.arg(QStringLiteral("excluir parcelas")), true);
        return;
    }
    if (parcelas_.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Não há parcelas para excluir!"), false);
        FocaLista();
        return;
    }
    const OrdemDasParcelas ordem = LeOrdem();
    if (ordem.idStatusOS != kOSAberta) {
        Local->MSG_OK(kStatus.arg(QStringLiteral("excluir")), true);
        return;
    }
    const QList<bool> marcadas = Marcadas();
    const exq::contracts::BlocoMarcado bloco = exq::contracts::BlocoFinalMarcado(marcadas);
    bool paga = false, comAcordo = false, vencida = false;
    for (int i = 0; i < marcadas.size(); ++i) {
        if (!marcadas[i])
            continue;
        const TParcelaOS& p = Parcela(LsvParcelas->topLevelItem(i));
        paga = paga || p.Pago();
        comAcordo = comAcordo || p.idAcordo > 0;
        vencida = vencida || VencidaHaMaisDe90Dias(p);
    }
    QString recusa;
    if (bloco.inicio < 0)
        recusa = QStringLiteral("Erro: Nenhuma parcela foi marcada para exclusão.");
    else if (bloco.salto)
        recusa = QStringLiteral("Erro: As parcelas foram marcadas de forma incorreta!\r\nA exclusão deve ser feita "
                                "começando da última, sem saltar nenhuma parcela.");
    else if (paga)
        recusa = QStringLiteral("Erro: Não é possível efetuar a exclusão porque há parcelas pagas marcadas. Não é "
                                "permitido excluir parcelas pagas.");
    else if (comAcordo)
        recusa = QStringLiteral("Erro: Não é possível efetuar a exclusão porque há parcelas com Acordo. Não é "
                                "permitido excluir parcelas com Acordo.");
    else if (vencida)
        recusa = QStringLiteral("Erro: Não é possível efetuar a exclusão porque há parcela(s) vencida(s) com mais de "
                                "90 dias.");
    if (!recusa.isEmpty()) {
        Local->MSG_OK(recusa, true);
        return;
    }
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja realmente excluir as parcelas marcadas?")) != mrYes)
        return;
    const std::optional<QString> motivo = exq::DialogService::current().input(
        QStringLiteral("Exclusão de Parcela"), QStringLiteral("Digite o Motivo da Exclusão: (20 caracteres)"),
        QString(), QString());
    if (!motivo)
        return;
    if (motivo->size() < 20) {
        Local->MSG_OK(QStringLiteral("O motivo da Exclusão é Obrigatória e deve Conter no Mínimo 20 Caracteres"), true);
        return;
    }

    // The run's boletos and invoices, all or none, under the order's lock and looked at again (a
    // settlement, an agreement or another workstation's deletion or inclusion meanwhile
    // refuses it); the history after.
    QList<int> faturas;
    for (int i = static_cast<int>(marcadas.size()) - 1; i >= bloco.inicio; --i)
        faturas << Parcela(LsvParcelas->topLevelItem(i)).idFatura;
    try {
        ExcluiParcelasDaOS(DM->ADOConnection1, ordem.idOS, faturas, Local->nmLogin);
    } catch (const std::exception& e) {
        Local->MSG_OK(QStringLiteral("Erro ao excluir parcelas.\r\n\r\n") + erroDe(e), true);
        MontaParcelas();
        return;
    }
    Host.InsereHistoricoOS(QStringLiteral("EXCLUSÃO DE PARCELA(S) NA OS: %1 MOTIVO: %2").arg(ordem.idOS).arg(*motivo));
    MontaParcelas();
}

void AbaParcelas::btnAlteraFormaPagamentoClick()
{
    if (!Local->TemDireito(kDireitoAlterarFormaPagamento)) {
        Local->MSG_OK(kSemPermissao.arg(QStringLiteral("alterar a forma de pagamento das parcelas")), true);
        return;
    }
    if (parcelas_.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Não há parcelas para Alterar!"), false);
        FocaLista();
        return;
    }
    const QList<TParcelaOS> marcadas = ParcelasMarcadas();
    if (marcadas.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Erro: Nenhuma parcela foi marcada para Alterar."), true);
        return;
    }
    for (auto p = marcadas.crbegin(); p != marcadas.crend(); ++p) {
        QString recusa;
        if (VencidaHaMaisDe90Dias(*p))
            recusa = QStringLiteral("Erro: Não é possível alterar forma de pagamento. Existe(m) parcela(s) vencida(s) "
                                    "com mais de 90 dias.");
        else if (p->Pago())
            recusa = QStringLiteral("Erro: Não é possível alterar forma de pagamento. Existe(m) parcela(s) paga(s).");
        if (!recusa.isEmpty()) {
            Local->MSG_OK(recusa, true);
            return;
        }
    }
    const std::optional<int> forma = exq::contracts::EscolheFormaDePagamento(Host.Tela());
    if (forma) {
        // Looked at again when written: an instalment settled or removed meanwhile refuses all.
        QList<int> links;
        for (auto p = marcadas.crbegin(); p != marcadas.crend(); ++p)
            links << p->idFaturaOS;
        try {
            AlteraFormaPagamentoDasParcelasOS(DM->ADOConnection1, Host.idOS(), links, *forma);
            Host.InsereHistoricoOS(
                QStringLiteral("ALTERAÇÃO DE FORMA DE PAGAMENTO PARCELA(S) NA OS: %1").arg(Host.idOS()));
        } catch (const std::exception& e) {
            Local->MSG_OK(QStringLiteral("Aconteceu um erro ao tentar Modificar a forma de Pagamento: \r\n\r\n") +
                              erroDe(e),
                          true);
        }
    }
    MontaParcelas();
}

void AbaParcelas::VerificaFaturasAbertasSolicitante()
{
    AvisaFaturasAbertas(E.Solicitante.idSolicitante);
}

} // namespace exq::service_orders
