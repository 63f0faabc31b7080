/*
 * Lists the instalments of a sale and carries out what the user asks of them, from generating the
 * whole plan to receipts, boletos and the payment link. MontaParcelas reads them into linhas_ and
 * adds the rows in the same order, so row i of LsvParcelas is linhas_[i]; the handlers turn ticked
 * rows into stored keys that way. The handlers check rights and input, while the exq::sales
 * functions do the writing. Once a write has been tried, the list is read again, after a failure
 * as well, so it follows the database and not the handler's expectation.
 */
#include "sales/screens/AbaParcelasVenda.h"

#include "contracts/Public.h"
#include "core/Local.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "core/widgets/MoneyEdit.h"
#include "platform/report/Report.h"
#include "sales/ImpressaoParcelasVenda.h"
#include "sales/Public.h"
#include "sales/screens/ControlesVenda.h"
#include "sales/screens/ufrmGeracaoFatura.h"
#include "service_orders/Public.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace exq::sales::controles;
using exq::sales::LinhaParcelaVenda;

namespace {

// The rights are registered as a side effect of initialising this constant, so no screen has to be
// opened first. Its value carries nothing. The restricted payment form of the generation dialog is
// registered here along with the page's own four rights.
const bool direitosAbaParcelasVenda = [] {
    using exq::direitos::RegistraOperacao;
    RegistraOperacao(AbaParcelasVenda::kDireitoGeraParcelas, QStringLiteral("Parcelas: Gerar Parcelas"));
    RegistraOperacao(AbaParcelasVenda::kDireitoIncluiParcela, QStringLiteral("Parcelas: Incluir Parcela"));
    RegistraOperacao(AbaParcelasVenda::kDireitoExcluiParcela, QStringLiteral("Parcelas: Excluir Parcela"));
    RegistraOperacao(AbaParcelasVenda::kDireitoFormaPagamento, QStringLiteral("Parcelas: Alterar Forma de Pagamento"));
    RegistraOperacao(TfrmGeracaoFatura::kDireitoFormaRestrita,
                     QStringLiteral("Geração das Faturas: Forma de Pagamento Restrita"));
    return true;
}();

} // namespace

AbaParcelasVenda::AbaParcelasVenda(QTabWidget* paginas, HostVenda& host)
    : AbaVenda(paginas, nullptr, QStringLiteral("tbsParcelas"), QStringLiteral("Parcelas"), host), paginas_(paginas)
{
}

void AbaParcelasVenda::MontaControles()
{
    auto* layout = new QVBoxLayout(corpo_);
    LsvParcelas =
        ListaDeLinhas(corpo_, "LsvParcelas",
                      {QStringLiteral("Referência"), QStringLiteral("Vencimento"), QStringLiteral("Valor"),
                       QStringLiteral("Forma de PGTO"), QStringLiteral("Nº Documento"), QStringLiteral("Nosso Número"),
                       QStringLiteral("Banco"), QStringLiteral("Pagamento"), QStringLiteral("Valor Pago"),
                       QStringLiteral("Usuário"), QStringLiteral("Nome do Usuário")});
    layout->addWidget(LsvParcelas);
    chbMarcarDesmarcarTodas = Caixa(corpo_, "chbMarcarDesmarcarTodas", QStringLiteral("Marcar/Desmarcar todas"));
    layout->addWidget(chbMarcarDesmarcarTodas);
    auto* botoes = new QHBoxLayout;
    btnIncluiParc = Botao(corpo_, "btnIncluiParc", QStringLiteral("Incluir Parcela"));
    btnExcluiParc = Botao(corpo_, "btnExcluiParc", QStringLiteral("Excluir Parcela"));
    btnAlteraFormaPagamento = Botao(corpo_, "btnAlteraFormaPagamento", QStringLiteral("Alterar Forma de Pag."));
    btnLinkPagamentos = Botao(corpo_, "btnLinkPagamentos", QStringLiteral("Gerar Link Pagamentos"));
    // The tag ties each button to the same right its handler tests. btnLinkPagamentos gets none,
    // as its handler asks for no right.
    exq::direitos::SetTag(btnIncluiParc, kDireitoIncluiParcela);
    exq::direitos::SetTag(btnExcluiParc, kDireitoExcluiParcela);
    exq::direitos::SetTag(btnAlteraFormaPagamento, kDireitoFormaPagamento);
    for (QPushButton* b : {btnIncluiParc, btnExcluiParc, btnAlteraFormaPagamento, btnLinkPagamentos})
        botoes->addWidget(b);
    botoes->addStretch();
    layout->addLayout(botoes);

    // clicked comes from the user's click and not from setChecked, so changing the box in code
    // would leave the rows as they are.
    connect(chbMarcarDesmarcarTodas, &QCheckBox::clicked, this, [this] { chbMarcarDesmarcarTodasClick(); });
    connect(btnIncluiParc, &QPushButton::clicked, this, [this] { btnIncluiParcClick(); });
    connect(btnExcluiParc, &QPushButton::clicked, this, [this] { btnExcluiParcClick(); });
    connect(btnAlteraFormaPagamento, &QPushButton::clicked, this, [this] { btnAlteraFormaPagamentoClick(); });
    connect(btnLinkPagamentos, &QPushButton::clicked, this, [this] { btnLinkPagamentosClick(); });
}

// Taken from Local at each call, so a write is signed by whoever is logged in at that moment.
exq::sales::AutorDaParcela AbaParcelasVenda::Autor() const
{
    return {Local->idUsuario, Local->nmLogin, Local->idFilialUsuario};
}

void AbaParcelasVenda::MostraPagina()
{
    // Must come before setFocus: LsvParcelas is null until the controls are built.
    Monta();
    paginas_->setCurrentWidget(pagina_);
    LsvParcelas->setFocus();
}

void AbaParcelasVenda::Limpa()
{
    linhas_.clear();
    // Unlike the handlers, this does not build the page just to empty it; on a page not yet built
    // there are no rows to clear.
    if (Montada())
        LsvParcelas->clear();
}

void AbaParcelasVenda::MontaParcelas()
{
    // Emptying comes before the test of the key, so a sale not yet stored shows an empty list and
    // not the lines of the sale shown before.
    Limpa();
    if (host_.ChaveDaVenda() <= 0)
        return;
    QString sql;
    std::vector<LinhaParcelaVenda> linhas =
        exq::sales::LeParcelasDaVenda(DM->ADOConnection1, host_.ChaveDaVenda(), &sql);
    // The text saved is the one LeParcelasDaVenda handed back through sql, together with the key
    // it ran with.
    Local->SalvaTextoSQL(sql, QStringLiteral("ParcelasDaVenda.sql"), QString(),
                         {{QStringLiteral(":idVenda"), host_.ChaveDaVenda()}});
    linhas_ = std::move(linhas);
    Monta();
    // New rows take the state of the "all" box. Ticks set one by one are therefore lost on a
    // reload, while a ticked box ticks the rows again.
    const Qt::CheckState marca = chbMarcarDesmarcarTodas->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (const LinhaParcelaVenda& l : linhas_)
        LinhaDeParcela(LsvParcelas, l, marca,
                       {l.nnNossoNumero.isEmpty() ? QStringLiteral(" ") : l.nnNossoNumero, l.BancoBoleto});
}

void AbaParcelasVenda::chbMarcarDesmarcarTodasClick()
{
    Monta();
    MarcaTodas(LsvParcelas, chbMarcarDesmarcarTodas->isChecked() ? Qt::Checked : Qt::Unchecked);
}

// Gives row positions in ascending order, not keys; they index linhas_ and hold only until the
// next MontaParcelas. A page not yet built gives an empty list, so a caller need not build it
// first.
QList<int> AbaParcelasVenda::Marcadas() const
{
    QList<int> marcadas;
    if (!Montada())
        return marcadas;
    for (int i = 0; i < LsvParcelas->topLevelItemCount(); ++i)
        if (LsvParcelas->topLevelItem(i)->checkState(0) == Qt::Checked)
            marcadas.append(i);
    return marcadas;
}

// The page has no button of its own for this. The checks run from the right to the sale's data,
// and the dialog opens only when all of them pass.
void AbaParcelasVenda::btnGerarParcelasClick()
{
    if (!Local->TemDireito(kDireitoGeraParcelas)) {
        Local->MSG_OK(QStringLiteral("Usuário sem permissão para gerar parcelas."), true);
        return;
    }
    // The cash form's key is part of the request for the plan, so without it nothing can be
    // generated. Zero or less counts as not found.
    const int especie = exq::sales::IdFormaEspecie(DM->ADOConnection1);
    if (especie <= 0) {
        Local->MSG_OK(QStringLiteral("Não foi encontrado a Forma de Pagamento 'À Vista'. Informar ao setor de "
                                     "informática."),
                      true);
        return;
    }
    // Counted in the database and not in linhas_, which may be older than what another workstation
    // has stored.
    if (exq::sales::QtdParcelasDaVenda(DM->ADOConnection1, host_.ChaveDaVenda()) > 0) {
        Local->MSG_OK(exq::sales::kMsgJaExistemParcelas, false);
        return;
    }
    // Money() is zero, so a total of 0,00 or below is refused, and the user is taken to the
    // components, where the value comes from.
    if (host_.TotalDaVenda() <= exq::Money()) {
        Local->MSG_OK(exq::sales::kMsgVendaSemValor, false);
        host_.MostraComponentes();
        return;
    }
    LancaParcelas(exq::sales::kTipoFaturaVenda, especie);
}

// Asks for the terms, checks them, writes the plan in one call and only then generates the
// boletos. Cancelling the dialog ends it before anything is read or written.
void AbaParcelasVenda::LancaParcelas(int TipoFaturaExequorio, int FormaPagamentoAVista)
{
    Q_UNUSED(TipoFaturaExequorio); // every instalment of a sale is of the sales' type
    TfrmGeracaoFatura dialogo(host_.TelaDaVenda());
    CentraNaTela(&dialogo, host_.TelaDaVenda());
    if (dialogo.exec() != mrOk)
        return;
    const qint64 idVenda = host_.ChaveDaVenda();
    const std::optional<exq::sales::SacadoDaVenda> sacado = exq::sales::LeSacadoDaVenda(DM->ADOConnection1, idVenda);
    if (!sacado)
        return;
    exq::sales::PedidoDeParcelasVenda pedido;
    // The total is taken from the host and not from the dialog, which supplies only the down
    // payment, the number of instalments, the form and the first due date. The sale's date and
    // number come from the payer's record.
    pedido.vlTotal = host_.TotalDaVenda();
    pedido.vlEntrada = dialogo.vlEntrada();
    pedido.qtParcelas = dialogo.QtdParcelas();
    pedido.idFormaPagamento = dialogo.idFormaPagamento();
    pedido.nmFormaPagamento = dialogo.nmFormaPagamento();
    pedido.idEspecie = FormaPagamentoAVista;
    pedido.dtVenda = sacado->dtVenda;
    pedido.dtPrimeiroVencimento = dialogo.PrimeiroVencimento();
    pedido.cdVenda = sacado->cdVenda;
    // The answer is the reason for refusal, and an empty text means the request is accepted.
    // Testing it here spares a write that would be turned down.
    const QString recusa = exq::sales::RecusaDoPedido(pedido);
    if (!recusa.isEmpty()) {
        Local->MSG_OK(recusa, true);
        return;
    }
    // The checks made before the dialog are made again in the write, under the sale's lock: of
    // two workstations generating at once, the second is refused there.
    exq::sales::PlanoLancado plano;
    // Handlers are tried in order, so the refusal stands ahead of the general exception. It also
    // brings the page to the front, where the reloaded list shows what is stored; the general
    // error leaves the user on the current page. Both return, because without a plan there are no
    // boletos to generate.
    try {
        plano = exq::sales::GeraParcelasDaVenda(DM->ADOConnection1, idVenda, pedido, Autor());
    } catch (const exq::sales::ParcelaRecusada& e) {
        Local->MSG_OK(e.text(), false);
        MontaParcelas();
        MostraPagina();
        return;
    } catch (const std::exception& e) {
        Local->MSG_OK(QStringLiteral("Erro ao lançar as parcelas. Nenhuma parcela foi gravada.\n\n") +
                          QString::fromUtf8(e.what()),
                      true);
        MontaParcelas();
        return;
    }
    // The boletos follow the commit, each in its generator's own transaction.
    for (const exq::sales::FalhaDoBoleto& falha : exq::sales::GeraBoletosDasParcelas(
             DM->ADOConnection1, exq::sales::RotaBoleto::Geracao, *sacado, plano.parcelas, plano.faturas, Autor()))
        Local->MSG_OK(QStringLiteral("ERRO: Não foi possível gerar um boleto para esta parcela.\n") + falha.Erro, true);
    // Read after the boletos, so that the rows can show their numbers and banks. A boleto that
    // failed has been reported but does not take its instalment away.
    MontaParcelas();
    MostraPagina();
}

// Adds one instalment for the part of the total that the listed ones leave uncovered. It works
// from linhas_, so the balance offered is the one the user sees.
void AbaParcelasVenda::btnIncluiParcClick()
{
    if (!Local->TemDireito(kDireitoIncluiParcela)) {
        Local->MSG_OK(QStringLiteral("Usuário sem permissão para incluir parcelas."), true);
        return;
    }
    const exq::Money total = host_.TotalDaVenda();
    exq::Money soma;
    QStringList referencias;
    for (const LinhaParcelaVenda& l : linhas_) {
        soma += l.vlFatura;
        referencias << l.cdReferencia;
    }
    // Without a positive balance no dialog opens. Listed instalments of 600,00 and 400,00 on a
    // total of 1.000,00 give a sum equal to the total, which is refused as covered; a total of
    // zero gets its own message.
    if (total <= exq::Money() || soma >= total) {
        Local->MSG_OK(total <= exq::Money() ? exq::sales::kMsgSemSaldoVendaZero : exq::sales::kMsgSemSaldoCoberto,
                      false);
        MostraPagina();
        return;
    }
    const std::optional<exq::sales::SacadoDaVenda> sacado =
        exq::sales::LeSacadoDaVenda(DM->ADOConnection1, host_.ChaveDaVenda());
    if (!sacado)
        return;
    TfrmEditaParcelas dialogo(host_.TelaDaVenda());
    CentraNaTela(&dialogo, host_.TelaDaVenda());
    // The balance is the ceiling: with a total of 1.000,00 and two listed instalments of 300,00,
    // the dialog gets 400,00. The condition above keeps it greater than zero.
    dialogo.vlMaximo = total - soma;
    dialogo.dtVencimentoMinimo = sacado->dtVenda;
    QDate vencimento = Local->DataServidor().date();
    if (!linhas_.empty()) {
        // Proposes one month after the last listed instalment; an empty list keeps the server's
        // date. addMonths falls back to the last day of a shorter month, so 31/01 proposes 28/02
        // in a common year, and the next one proposes 28/03, not 31/03.
        vencimento = linhas_.back().dtVencimento.addMonths(1);
        dialogo.idFormaPagamento = 0;
    }
    dialogo.EdtVencimento->setValor(vencimento);
    const QString referencia = exq::contracts::ProximaReferencia(referencias);
    if (dialogo.exec() == mrOk) {
        try {
            // A missing form is thrown and not just reported, so the write below is skipped.
            const std::optional<TfrmEditaParcelas::FormaDePagamento> forma = dialogo.FormaEscolhida();
            if (!forma)
                throw exq::db::DbError(QStringLiteral("A forma de pagamento é obrigatória."));
            // The balance, the reference and the document number are taken again in the write,
            // under the sale's lock: another workstation may have changed the list meanwhile.
            exq::sales::InclusaoNaVenda inclusao;
            // Sends the sum this balance was worked out from, as it stood before the dialog
            // opened.
            inclusao.vlSomaListada = soma;
            inclusao.cdReferencia = referencia;
            inclusao.dtVencimento = dialogo.Vencimento();
            inclusao.vlParcela = dialogo.EdtValor->Valor();
            inclusao.idFormaPagamento = forma->idFormaPagamento;
            inclusao.flGeraNumeroDocumento = forma->flGeraNumeroDocumento;
            inclusao.flBoleto = exq::contracts::EhFormaDeBoleto(forma->nmFormaPagamento);
            const exq::sales::ParcelaIncluida incluida =
                exq::sales::IncluiParcelaNaVenda(DM->ADOConnection1, host_.ChaveDaVenda(), inclusao, Autor());
            QString erro;
            // The boleto is tried only after the instalment has been written, and only when the
            // stored instalment is marked for one; && keeps the generator from being called
            // otherwise. A failure fills erro and is shown, but the instalment stays.
            if (incluida.parcela.flBoleto &&
                !exq::sales::GeraBoletoDaParcela(DM->ADOConnection1, exq::sales::RotaBoleto::Inclusao, *sacado,
                                                 incluida.idFatura, Autor(), erro))
                Local->MSG_OK(QStringLiteral("ERRO: Não foi possível gerar um boleto para esta parcela.\n") + erro,
                              true);
        } catch (const exq::sales::ParcelaRecusada& e) {
            Local->MSG_OK(e.text(), false);
            // The refusal may come from a list that has gone stale, so it is read again before the
            // user returns to it. The return avoids a second reading at the end.
            MontaParcelas();
            MostraPagina();
            return;
        } catch (const std::exception& e) {
            Local->MSG_OK(
                QStringLiteral("Erro ao lançar a parcela %1.\n\n").arg(referencia) + QString::fromUtf8(e.what()), true);
        }
    }
    // Reached after a cancelled dialog too, which makes this a plain refresh.
    MontaParcelas();
}

void AbaParcelasVenda::btnExcluiParcClick()
{
    Monta();
    if (!Local->TemDireito(kDireitoExcluiParcela)) {
        Local->MSG_OK(QStringLiteral("Usuário sem permissão para excluir parcelas."), true);
        return;
    }
    if (linhas_.empty()) {
        Local->MSG_OK(QStringLiteral("Não há parcelas para excluir!"), false);
        MostraPagina();
        return;
    }
    // The helper knows only rows, so the lambda answers for row i from linhas_[i] whether it is
    // paid. No value back means there is nothing to go on with, and the handler stops before the
    // question.
    const std::optional<QList<int>> marcadas =
        LinhasAExcluirDoFim(LsvParcelas, [this](int i) { return linhas_[static_cast<size_t>(i)].Paga(); });
    if (!marcadas)
        return;
    QList<exq::sales::ParcelaAExcluir> excluir;
    for (const int i : *marcadas) {
        const LinhaParcelaVenda& l = linhas_[static_cast<size_t>(i)];
        // Each instalment goes with its boleto's key and bank, copied before the confirmation, so
        // the write does not depend on the rows.
        excluir.append({l.idFatura, l.idBoleto, l.idBancoBoleto});
    }
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja realmente excluir as parcelas marcadas?")) != mrYes)
        return;
    try {
        // The marked instalments go in a single call, not one by one. After an error the list is
        // still read again below.
        exq::sales::ExcluiParcelas(DM->ADOConnection1, host_.ChaveDaVenda(), excluir, Autor());
    } catch (const std::exception& e) {
        Local->MSG_OK(QStringLiteral("Erro ao excluir a parcela. \n\n") + QString::fromUtf8(e.what()), true);
    }
    MontaParcelas();
}

void AbaParcelasVenda::btnAlteraFormaPagamentoClick()
{
    Monta();
    // The button's state is not the right: a handler reached otherwise tests it again.
    if (!exq::direitos::TemDireito(*Local, kDireitoFormaPagamento)) {
        Local->MSG_OK(QStringLiteral("Usuário sem permissão para alterar a forma de pagamento."), true);
        return;
    }
    if (linhas_.empty()) {
        Local->MSG_OK(QStringLiteral("Não há parcelas para Alterar!"), false);
        LsvParcelas->setFocus();
        return;
    }
    // Marcadas() gives positions, so linhas_ must not be reloaded between here and the loop that
    // turns them into keys.
    const QList<int> marcadas = Marcadas();
    if (marcadas.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Erro: Nenhuma parcela foi marcada para Alterar."), true);
        return;
    }
    const std::optional<int> forma = exq::contracts::EscolheFormaDePagamento(host_.TelaDaVenda());
    if (forma) {
        QList<int> ids;
        // Runs from the last ticked row to the first: rows 0, 2 and 3 send the keys of 3, 2 and 0.
        // The index is signed, which lets i >= 0 end the loop. The key here is idFunFaturaVenda,
        // while deletion, receipts and boletos use idFatura; the two must not be swapped.
        for (qsizetype i = marcadas.size() - 1; i >= 0; --i)
            ids.append(linhas_[static_cast<size_t>(marcadas[i])].idFunFaturaVenda);
        try {
            exq::sales::AlteraFormaPagamento(DM->ADOConnection1, host_.ChaveDaVenda(), ids, *forma, Autor());
        } catch (const std::exception& e) {
            Local->MSG_OK(QStringLiteral("Aconteceu um erro ao tentar Modificar a forma de Pagamento: \n\n") +
                              QString::fromUtf8(e.what()),
                          true);
        }
    }
    MontaParcelas();
}

// Prints one receipt for the ticked instalments together. It does not build the page, since
// Marcadas() gives an empty list when there is none and the message follows.
void AbaParcelasVenda::ImprimirRecibo1Click()
{
    const QList<int> marcadas = Marcadas();
    if (marcadas.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Selecione no mínimo uma parcela para poder imprimir o seu recibo!"), false);
        return;
    }
    QList<int> faturas;
    for (const int i : marcadas) {
        const LinhaParcelaVenda& l = linhas_[static_cast<size_t>(i)];
        // One open instalment among the ticked ones stops the whole receipt; the paid ones are not
        // printed without it.
        if (!l.Paga()) {
            Local->MSG_OK(QStringLiteral("Foi selecionada alguma parcela aberta, por isso não é possível imprimir um "
                                         "recibo para ela."),
                          false);
            return;
        }
        faturas.append(l.idFatura);
    }
    using exq::report::Report;
    // The same parameters serve the SQL text saved below and the report's query, so the saved text
    // matches what is printed. The ticked keys travel as one list parameter.
    const exq::db::SqlParams recibo{{QStringLiteral(":idVenda"), host_.ChaveDaVenda()},
                                    {QStringLiteral(":idFaturas"), QVariant::fromValue(exq::db::SqlList::of(faturas))}};
    const exq::db::SqlParams unidade{{QStringLiteral(":idUsuario"), Local->idUsuario}};
    Local->SalvaTextoSQL(exq::sales::SqlReciboVenda(), QStringLiteral("Venda_Recibo.sql"), QString(), recibo);
    Report relatorio;
    relatorio.load(QString::fromLatin1(exq::sales::kModeloReciboVenda), exq::report::MissingTemplate::Error);
    relatorio.setRecordNumber(exq::sales::NumeroDaVenda(DM->ADOConnection1, host_.ChaveDaVenda()));
    relatorio.bindQuery(QStringLiteral("Recibo"), DM->ADOConnection1, exq::sales::SqlReciboVenda(), recibo);
    relatorio.bindQuery(QStringLiteral("Unidade"), DM->ADOConnection1, exq::sales::SqlUnidadeDoUsuario(), unidade);
    relatorio.setVariable(QStringLiteral("nmAtendente"), Report::quoted(Local->Nome));
    relatorio.setVariable(QStringLiteral("nmFilial"), Report::quoted(Local->nmFilial));
    // The branch's own data reach the template through "Unidade".
    for (const char* vazio : {"cdCNPJ", "dsEndereco", "nmCidade", "dsTelefone"})
        relatorio.setVariable(QLatin1String(vazio), Report::quoted(QLatin1String(vazio)));
    relatorio.showPreview(host_.TelaDaVenda());
}

void AbaParcelasVenda::BoletoBancario1Click()
{
    // Needed even when no row is ticked, because the list widget itself is handed to
    // ImprimeBoletos.
    Monta();
    QList<exq::boleto::ParcelaMarcada> marcadas;
    for (const int i : Marcadas()) {
        const LinhaParcelaVenda& l = linhas_[static_cast<size_t>(i)];
        // Paid instalments are not filtered out here as in the receipt; the paid mark goes along,
        // and ImprimeBoletos receives the ticked rows whatever their state.
        marcadas << exq::boleto::ParcelaMarcada{l.idFatura, l.idBoleto, l.idBancoBoleto, l.Paga()};
    }
    exq::boleto::ImprimeBoletos(marcadas, LsvParcelas, host_.TelaDaVenda(), exq::sales::MontaBoletosAImprimir,
                                QStringLiteral("Venda_BoletoExequorio.sql"));
}

// Works on the whole sale and ignores the ticks. The payer's record supplies the sale number, name
// and document.
void AbaParcelasVenda::btnLinkPagamentosClick()
{
    const std::optional<exq::sales::SacadoDaVenda> sacado =
        exq::sales::LeSacadoDaVenda(DM->ADOConnection1, host_.ChaveDaVenda());
    if (!sacado)
        return;
    const QString cdVenda = QString::number(sacado->cdVenda);
    TfrmEnvioEmailOS frm(host_.TelaDaVenda());
    frm.setWindowTitle(QStringLiteral("Enviar E-mail - Venda de Componentes"));
    // The dialog belongs to the service orders, so these flags and the sale number turn it to a
    // sale's payments, and its order label shows the sale. They are set before exec(), which
    // returns only when the dialog closes.
    frm.flPagamentos = true;
    frm.flVenda = true;
    frm.cdVendaExequorio = cdVenda;
    frm.lblOS->setText(QStringLiteral("Venda: ") + cdVenda);
    frm.lblCliente->setText(QStringLiteral("Cliente: ") + sacado->nmSacado);
    frm.edtEmail->setText(exq::sales::EmailDoCliente(DM->ADOConnection1, host_.ChaveDaVenda()));
    frm.cdCPF = sacado->cdDocumento;
    frm.exec();
}
