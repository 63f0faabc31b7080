#include "sales/screens/ufrmBaixaParcelasVenda.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/ContagemDaLista.h"
#include "core/frames/ReportScreen.h"
#include "core/uDM.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "sales/ChavesVenda.h"
#include "sales/screens/ControlesVenda.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

EXQ_REGISTER_SCREEN(TfrmBaixaParcelasVenda)

using namespace exq::sales::controles;
using exq::sales::ParcelaDaBaixa;

namespace {

QString dataOuBranco(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral(" ");
}

// "dd/MM/yyyy", written from the day's numbers: QDate::toString reads its format anew for
// every row of a thousand. Empty for an invalid day.
QString textoDoDia(const QDate& d)
{
    if (!d.isValid())
        return {};
    const auto doisDigitos = [](int n) { return QString::number(n).rightJustified(2, u'0'); };
    return doisDigitos(d.day()) + u'/' + doisDigitos(d.month()) + u'/' +
           QString::number(d.year()).rightJustified(4, u'0');
}

} // namespace

TfrmBaixaParcelasVenda::TfrmBaixaParcelasVenda(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Recibo de Parcelas da Venda"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    cmbLocalizaPor = nomeado(new QComboBox(this), "cmbLocalizaPor");
    cmbLocalizaPor->addItems(
        {QStringLiteral("Cód. Venda"), QStringLiteral("Cliente"), QStringLiteral("Data da Venda")});
    EdtTextoLocaliza = Edit(this, "EdtTextoLocaliza");
    BtnLocalizarOS = Botao(this, "BtnLocalizarOS", QStringLiteral("Localizar Venda"));
    lblQtdResultado = Rotulo(this, "lblQtdResultado", QString());
    pgcBaixaParcela = nomeado(new QTabWidget(this), "pgcBaixaParcela");

    tbsDadosVenda = nomeado(new QWidget(pgcBaixaParcela), "tbsDadosVenda");
    lsvOs = ListaDeLinhas(tbsDadosVenda, "lsvOs",
                          {QStringLiteral("Venda"), QStringLiteral("Cliente"), QStringLiteral("Data"),
                           QStringLiteral("OS"), QStringLiteral("Valor Total")});
    // One line of text a row: the list lays out and paints its rows from the first one's height
    // instead of asking each row of up to a thousand for its own.
    lsvOs->setUniformRowHeights(true);
    auto* dados = new QVBoxLayout(tbsDadosVenda);
    dados->addWidget(lsvOs);
    dados->addWidget(lblQtdResultado);
    pgcBaixaParcela->addTab(tbsDadosVenda, QStringLiteral("Dados da Venda"));

    tbsParcelas = nomeado(new QWidget(pgcBaixaParcela), "tbsParcelas");
    lsv = ListaDeLinhas(tbsParcelas, "lsv",
                        {QStringLiteral("Referência"), QStringLiteral("Vencimento"), QStringLiteral("Valor"),
                         QStringLiteral("Pagamento"), QStringLiteral("Valor Pago"),
                         QStringLiteral("Forma de Pagamento")});
    BtnBaixar = Botao(tbsParcelas, "BtnBaixar", QStringLiteral("Baixar"));
    BtnImprimir = Botao(tbsParcelas, "BtnImprimir", QStringLiteral("Imprimir recibo"));
    chbFaturasAbertas = Caixa(tbsParcelas, "chbFaturasAbertas", QStringLiteral("Exibir somente abertas"));
    chbMarcaDesmarca = Caixa(tbsParcelas, "chbMarcaDesmarca", QStringLiteral("Marcar / Desmarcar todos"));
    // Created hidden and disabled; nothing shows it.
    BtnBaixar->setVisible(false);
    BtnBaixar->setEnabled(false);
    auto* parcelas = new QVBoxLayout(tbsParcelas);
    parcelas->addWidget(lsv);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(chbFaturasAbertas);
    rodape->addWidget(chbMarcaDesmarca);
    rodape->addStretch();
    rodape->addWidget(BtnBaixar);
    rodape->addWidget(BtnImprimir);
    parcelas->addLayout(rodape);
    pgcBaixaParcela->addTab(tbsParcelas, QStringLiteral("Parcelas"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(BarraDeBusca(this, cmbLocalizaPor, EdtTextoLocaliza, BtnLocalizarOS));
    layout->addWidget(pgcBaixaParcela, 1);
    for (int c : {4})
        lsvOs->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    for (int c : {2, 4})
        lsv->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    resize(760, 480);

    connect(BtnLocalizarOS, &QPushButton::clicked, this, [this] { BtnLocalizarOSClick(); });
    connect(EdtTextoLocaliza, &QLineEdit::returnPressed, this, [this] { BtnLocalizarOSClick(); });
    connect(lsvOs, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* atual) { IDVENDA = atual ? atual->data(0, Qt::UserRole).toLongLong() : 0; });
    connect(lsvOs, &QTreeWidget::itemDoubleClicked, this, [this] { lsvOsDblClick(); });
    connect(pgcBaixaParcela, &QTabWidget::currentChanged, this, [this](int pagina) { pgcBaixaParcelaChange(pagina); });
    connect(chbFaturasAbertas, &QCheckBox::clicked, this, [this] { MontaParcelas(); });
    connect(chbMarcaDesmarca, &QCheckBox::clicked, this, [this] { chbMarcaDesmarcaClick(); });
    connect(BtnBaixar, &QPushButton::clicked, this, [this] { BtnBaixarClick(); });
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
}

void TfrmBaixaParcelasVenda::FormShow()
{
    pgcBaixaParcela->setCurrentWidget(tbsDadosVenda);
    EdtTextoLocaliza->setFocus();
}

bool TfrmBaixaParcelasVenda::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

void TfrmBaixaParcelasVenda::BtnLocalizarOSClick()
{
    pgcBaixaParcela->setCurrentWidget(tbsDadosVenda);
    const auto por = static_cast<exq::sales::LocalizaBaixaPor>(qMax(0, cmbLocalizaPor->currentIndex()));
    const exq::sales::ListaVendasMontada busca =
        exq::sales::MontaVendasDaBaixa(DM->ADOConnection1, por, EdtTextoLocaliza->text());
    if (!busca.recusa.isEmpty()) {
        Local->MSG_OK(busca.recusa, false);
        EdtTextoLocaliza->setFocus();
        return;
    }
    lsvOs->clear();
    lsv->clear();
    parcelas_.clear();
    IDVENDA = 0;
    // The rows go into the list at once: each item added to the shown list on its own makes
    // the list take note of it, which costs more than reading the row. The columns are found
    // once, not by name for every value of every row.
    QList<QTreeWidgetItem*> itens;
    try {
        exq::db::Query q(DM->ADOConnection1, busca.sql(), busca.params);
        const QSqlRecord colunas = q.record();
        const int venda = colunas.indexOf(QStringLiteral("idVenda"));
        const int codigo = colunas.indexOf(QStringLiteral("cdVenda"));
        const int cliente = colunas.indexOf(QStringLiteral("cliente"));
        const int dia = colunas.indexOf(QStringLiteral("dtVenda"));
        const int os = colunas.indexOf(QStringLiteral("cdOS"));
        const int total = colunas.indexOf(QStringLiteral("vlTotalVenda"));
        const auto texto = [&q](int coluna) {
            const QVariant v = q.value(coluna);
            return exq::db::isNull(v) ? QString() : v.toString().trimmed();
        };
        itens.reserve(exq::sales::kVendasDaBaixa);
        while (q.next()) {
            auto* item = new QTreeWidgetItem;
            item->setText(0, texto(codigo));
            item->setData(0, Qt::UserRole, q.value(venda).toLongLong());
            item->setText(1, texto(cliente));
            item->setText(2, textoDoDia(exq::db::asDate(q.value(dia))));
            const QVariant cdOS = q.value(os);
            item->setText(3, exq::db::isNull(cdOS) ? QStringLiteral("Sem OS") : cdOS.toString().trimmed());
            item->setText(4, exq::db::asMoney(q.value(total)).toString());
            item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
            itens.append(item);
        }
    } catch (...) {
        qDeleteAll(itens);
        throw;
    }
    lsvOs->addTopLevelItems(itens);
    const int linhas = static_cast<int>(itens.size());
    const QString contagem = busca.contagem;
    const exq::db::SqlParams params = busca.params;
    const bool cortada = linhas >= exq::sales::kVendasDaBaixa;
    exq::frames::MostraQuantidade(lblQtdResultado, cortada, [contagem, params, cortada, linhas] {
        return cortada ? DM->ADOConnection1.scalar(contagem, params).toInt() : linhas;
    });
}

void TfrmBaixaParcelasVenda::lsvOsDblClick()
{
    if (IDVENDA > 0)
        pgcBaixaParcela->setCurrentWidget(tbsParcelas);
}

void TfrmBaixaParcelasVenda::pgcBaixaParcelaChange(int pagina)
{
    if (trocandoPagina_ || pgcBaixaParcela->widget(pagina) != tbsParcelas)
        return;
    if (IDVENDA <= 0) {
        trocandoPagina_ = true;
        pgcBaixaParcela->setCurrentWidget(tbsDadosVenda);
        trocandoPagina_ = false;
        Local->MSG_OK(QStringLiteral("Selecione uma OS abaixo."), false);
        return;
    }
    MontaParcelas();
}

void TfrmBaixaParcelasVenda::MontaParcelas()
{
    lsv->clear();
    parcelas_.clear();
    if (IDVENDA <= 0)
        return;
    parcelas_ = exq::sales::LeParcelasDaBaixa(DM->ADOConnection1, IDVENDA, chbFaturasAbertas->isChecked());
    const QDate hoje = Local->DataServidor().date();
    for (const ParcelaDaBaixa& p : parcelas_) {
        auto* item = new QTreeWidgetItem(lsv);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setText(0, p.cdReferencia);
        item->setData(0, Qt::UserRole, p.idFatura);
        item->setCheckState(0, p.Paga() ? Qt::Checked : Qt::Unchecked);
        item->setText(1, dataOuBranco(p.dtVencimento));
        item->setText(2, p.vlFatura.toString());
        item->setText(3, dataOuBranco(p.dtPago));
        item->setText(4, p.vlPago ? p.vlPago->toString() : QStringLiteral(" "));
        item->setText(5, p.nmFormaPagamento);
        for (int c : {2, 4})
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        if (p.Vencida(hoje))
            for (int c = 0; c < lsv->columnCount(); ++c)
                item->setForeground(c, Qt::red);
    }
}

void TfrmBaixaParcelasVenda::chbMarcaDesmarcaClick()
{
    const Qt::CheckState marca = chbMarcaDesmarca->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < lsv->topLevelItemCount(); ++i)
        lsv->topLevelItem(i)->setCheckState(0, marca);
}

void TfrmBaixaParcelasVenda::BtnBaixarClick()
{
    QList<bool> marcadas;
    for (int i = 0; i < lsv->topLevelItemCount(); ++i)
        marcadas << (lsv->topLevelItem(i)->checkState(0) == Qt::Checked);
    if (!exq::sales::MarcadasSemSalto(marcadas)) {
        Local->MSG_OK(QStringLiteral("Não é possível registrar o pagamento porque existem faturas anteriores em "
                                     "aberto!"),
                      false);
        lsv->setFocus();
        return;
    }
    const exq::sales::AutorDaParcela autor{Local->idUsuario, Local->nmLogin, Local->idFilialUsuario};
    const int formaBoleto = exq::sales::FormaPagamentoBoletoGenericoVenda();
    int baixadas = 0;
    for (qsizetype i = 0; i < marcadas.size() && i < qsizetype(parcelas_.size()); ++i) {
        const ParcelaDaBaixa& p = parcelas_[static_cast<size_t>(i)];
        if (!marcadas[i] || p.Paga())
            continue;
        idFatura = p.idFatura;
        try {
            if (exq::sales::BaixaParcela(DM->ADOConnection1, IDVENDA, idFatura, Local->DataServidor(), autor,
                                         formaBoleto))
                ++baixadas;
        } catch (const std::exception& e) {
            Local->MSG_OK(QStringLiteral("Erro: \n\n") + QString::fromUtf8(e.what()), true);
        }
    }
    Local->MSG_OK(QString::number(baixadas) + QStringLiteral(" fatura(s) baixada(s)."), false);
    MontaParcelas();
}

void TfrmBaixaParcelasVenda::BtnImprimirClick()
{
    QList<qint64> faturas;
    for (int i = 0; i < lsv->topLevelItemCount() && i < int(parcelas_.size()); ++i)
        if (lsv->topLevelItem(i)->checkState(0) == Qt::Checked && parcelas_[static_cast<size_t>(i)].Paga())
            faturas << parcelas_[static_cast<size_t>(i)].idFatura;
    if (faturas.isEmpty())
        return;
    try {
        exq::report::Report relatorio;
        relatorio.load(QString::fromLatin1(exq::sales::kModeloReciboBaixa), exq::report::MissingTemplate::Error);
        const exq::db::SqlParams params{
            {QStringLiteral(":idFaturas"), QVariant::fromValue(exq::db::SqlList::of(faturas))},
            {QStringLiteral(":nmAtendente"), Local->Nome}};
        Local->SalvaTextoSQL(exq::sales::SqlReciboDaBaixa(), QStringLiteral("ReciboParcelasVenda.sql"), QString(),
                             params);
        relatorio.bindQuery(QStringLiteral("frxRecibo"), DM->ADOConnection1, exq::sales::SqlReciboDaBaixa(), params);
        exq::reports::ReportScreen::DefineVariaveisComuns(relatorio);
        relatorio.showPreview(this);
    } catch (const std::exception& e) {
        Local->MSG_OK(QStringLiteral("Erro ao imprimir o recibo: \n\n") + QString::fromUtf8(e.what()), true);
    }
}
