/*
 * Shows read-only background for analysing a request, on four tabs: the contract, the order with
 * its out-of-area components, the invoice history and the attached files. Nothing is loaded up
 * front: each change of tab goes through MostraAba, which runs the queries of the tab being
 * opened, so returning to a tab reads its data again. The tabs work from idContrato, idOS and
 * idAnalise, which must be set before the dialog is shown because FormShow immediately loads the
 * contract. The methods that fill the tabs replace what was displayed, so values from an earlier
 * record do not linger.
 */
#include "supervision/screens/ufrmInformacoesAdicionaisAnalise.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/uDM.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/Query.h"
#include "supervision/ArquivosOS.h"
#include "supervision/DocumentosOS.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmInformacoesAdicionaisAnalise)

namespace {

// The values are tab positions, compared with the index that QTabWidget reports. They must follow
// the order in which the constructor adds the pages: Contrato 0, OS 1, Faturas 2, Arquivos 3.
enum Aba { AbaContrato, AbaOS, AbaFaturas, AbaArquivos };

// A missing date gives an empty text, so unpaid invoices and absent contract dates appear blank.
QString Data(const QDateTime& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}
QString DataHora(const QDateTime& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}

// Capitals for the letters a to z only, as the request's kind was stored.
QString MaiusculasAZ(QString texto)
{
    // Subtracts 32, the distance between 'a' and 'A', from plain letters only. Accented letters
    // stay as they are: "Remoção" becomes "REMOçãO", which toUpper() would not produce.
    for (QChar& c : texto)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return texto;
}

// Builds a flat list with one selectable row at a time. Sorting and header clicks are off, so the
// rows keep the order in which they were added, which for the invoices is the order of the query.
QTreeWidget* Lista(QWidget* pai, const char* nome, const QStringList& colunas)
{
    auto* lista = new QTreeWidget(pai);
    lista->setObjectName(QString::fromLatin1(nome));
    lista->setRootIsDecorated(false);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setSortingEnabled(false);
    lista->setHeaderLabels(colunas);
    lista->header()->setSectionsClickable(false);
    return lista;
}

} // namespace

// Builds the four pages in the order of the Aba enum and connects the signals last. No data is
// read here, since the record keys are not known yet.
TfrmInformacoesAdicionaisAnalise::TfrmInformacoesAdicionaisAnalise(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmInformacoesAdicionaisAnalise"));
    setWindowTitle(QStringLiteral("Informações Adicionais Para Análise"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::South);
    layout->addWidget(PageControl1);
    // The position of each call decides the tab index, so moving or inserting one requires the
    // same change in Aba.
    const auto aba = [this](const char* nome, const QString& titulo) {
        auto* pagina = new QWidget(PageControl1);
        pagina->setObjectName(QString::fromLatin1(nome));
        PageControl1->addTab(pagina, titulo);
        return pagina;
    };

    // "Contrato": read-only edits.
    tsContrato = aba("tsContrato", QStringLiteral("Contrato"));
    auto* contrato = new QFormLayout(tsContrato);
    // These members are line edits despite their lbl prefix: being read-only, they still let the
    // user select and copy the text.
    const auto campo = [this, contrato](const char* nome, const QString& rotulo) {
        auto* edit = new QLineEdit(tsContrato);
        edit->setObjectName(QString::fromLatin1(nome));
        edit->setReadOnly(true);
        contrato->addRow(rotulo, edit);
        return edit;
    };
    lblContrato = campo("lblContrato", QStringLiteral("Contrato:"));
    lblTitular = campo("lblTitular", QStringLiteral("Titular:"));
    lblServicos = campo("lblServicos", QStringLiteral("Serviços:"));
    lblAdesao = campo("lblAdesao", QStringLiteral("Adesão:"));
    lblNovaAdesao = campo("lblNovaAdesao", QStringLiteral("Nova Adesão:"));
    lblAssinatura = campo("lblAssinatura", QStringLiteral("Assinatura:"));
    lblStatus = campo("lblStatus", QStringLiteral("Status:"));
    lblFilial = campo("lblFilial", QStringLiteral("Filial:"));
    lblGrupo = campo("lblGrupo", QStringLiteral("Grupo:"));

    // "OS": the order and its out-of-area components.
    tsOS = aba("tsOS", QStringLiteral("OS"));
    auto* os = new QVBoxLayout(tsOS);
    // These labels have no separate caption. Where one is needed, MontaOS writes it as part of the
    // text.
    const auto rotulo = [this, os](const char* nome) {
        auto* l = new QLabel(tsOS);
        l->setObjectName(QString::fromLatin1(nome));
        os->addWidget(l);
        return l;
    };
    lblOS = rotulo("lblOS");
    lblFalecido = rotulo("lblFalecido");
    lblQtd = rotulo("lblQtd");
    lblData = rotulo("lblData");
    lblDtFalecido = rotulo("lblDtFalecido");
    lblTipo = rotulo("lblTipo");
    lblIntermediador = rotulo("lblIntermediador");
    lblLocal = rotulo("lblLocal");
    lblTipoSolicitado = rotulo("lblTipoSolicitado");
    lvServicosForaAtuacao = Lista(tsOS, "lvServicosForaAtuacao",
                                  {QStringLiteral("Componente"), QStringLiteral("Quantidade"), QStringLiteral("Valor"),
                                   QStringLiteral("Empresa"), QStringLiteral("Nota Fiscal")});
    os->addWidget(lvServicosForaAtuacao, 1);
    auto* totais = new QGridLayout;
    // Each total takes two grid columns, caption and value: coluna 0 uses columns 0 and 1, coluna
    // 1 uses 2 and 3, and coluna 2 uses 4 and 5.
    const auto total = [this, totais](const char* nome, const QString& titulo, int coluna) {
        totais->addWidget(new QLabel(titulo, tsOS), 0, coluna * 2);
        auto* l = new QLabel(tsOS);
        l->setObjectName(QString::fromLatin1(nome));
        totais->addWidget(l, 0, coluna * 2 + 1);
        return l;
    };
    lblSubTotalForaAtuacao = total("lblSubTotalForaAtuacao", QStringLiteral("Sub-total:"), 0);
    lblPagamentolForaAtuacao = total("lblPagamentolForaAtuacao", QStringLiteral("Liberado:"), 1);
    lblTotalForaAtuacao = total("lblTotalForaAtuacao", QStringLiteral("TOTAL:"), 2);
    os->addLayout(totais);

    // "Histórico Faturas": the contract's invoices and the paid totals.
    tsFaturas = aba("tsFaturas", QStringLiteral("Histórico Faturas"));
    auto* faturas = new QVBoxLayout(tsFaturas);
    LsvParcelas = Lista(tsFaturas, "LsvParcelas",
                        {QStringLiteral("Referência"), QStringLiteral("Vencimento"), QStringLiteral("Vl. Fatura"),
                         QStringLiteral("Pagamento"), QStringLiteral("vl. pago"), QStringLiteral("Usuário")});
    // Needed for eventFilter to see the list gaining focus; lvAnexos is registered in the same
    // way.
    LsvParcelas->installEventFilter(this);
    faturas->addWidget(LsvParcelas, 1);
    auto* pagos = new QGridLayout;
    const auto pago = [this, pagos](const char* nome, const QString& titulo, int linha) {
        pagos->addWidget(new QLabel(titulo, tsFaturas), linha, 0);
        auto* l = new QLabel(tsFaturas);
        l->setObjectName(QString::fromLatin1(nome));
        pagos->addWidget(l, linha, 1);
        return l;
    };
    lblCarteira = pago("lblCarteira", QStringLiteral("Total Pago Carteirinhas:"), 0);
    lblPlano = pago("lblPlano", QStringLiteral("Total Pago Plano:"), 1);
    lblTotal = pago("lblTotal", QStringLiteral("Total Pago Geral:"), 2);
    faturas->addLayout(pagos);

    // "Arquivos": the order's files (the kind and the stored name stay hidden).
    tsArquivos = aba("tsArquivos", QStringLiteral("Arquivos"));
    auto* arquivos = new QVBoxLayout(tsArquivos);
    lvAnexos = Lista(tsArquivos, "lvAnexos",
                     {QStringLiteral("Nome do arquivo"), QStringLiteral("Tamanho"), QStringLiteral("Tipo Arquivo"),
                      QStringLiteral("nmArquivo")});
    // Has to come after Lista has set the headers, because a column can be hidden only once it
    // exists. The hidden cells still hold their text for code that reads the row.
    lvAnexos->setColumnHidden(2, true);
    lvAnexos->setColumnHidden(3, true);
    lvAnexos->installEventFilter(this);
    arquivos->addWidget(lvAnexos, 1);
    btnVisualizarAnexos = new QPushButton(QStringLiteral("Visualizar"), tsArquivos);
    btnVisualizarAnexos->setObjectName(QStringLiteral("btnVisualizarAnexos"));
    // An auto-default button in a dialog can be triggered by Enter pressed in another widget; this
    // one should react only when it is used directly.
    btnVisualizarAnexos->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnVisualizarAnexos);
    arquivos->addLayout(botoes);

    // Connected after the pages were added on purpose: adding the first tab already emits
    // currentChanged, which would run MontaContrato before idContrato was set.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int indice) { MostraAba(indice); });
    connect(btnVisualizarAnexos, &QPushButton::clicked, this, [this] { btnVisualizarAnexosClick(); });
    resize(760, 520);
}

void TfrmInformacoesAdicionaisAnalise::FormShow()
{
    TfrmSimples::FormShow();
    // Setting the index that is already current emits no signal, so on tab 0 the contract has to
    // be loaded by a direct call. From another tab, the change itself reaches MontaContrato
    // through MostraAba, and calling it here too would run the query twice.
    if (PageControl1->currentIndex() != AbaContrato)
        PageControl1->setCurrentIndex(AbaContrato); // fills the tab
    else
        MontaContrato();
}

// Runs each time the current tab changes, so a tab's data is as recent as its last opening. An
// index outside the enum, such as the -1 of an empty tab widget, does nothing.
void TfrmInformacoesAdicionaisAnalise::MostraAba(int indice)
{
    switch (indice) {
    case AbaContrato:
        MontaContrato();
        break;
    case AbaOS:
        MontaOS();
        MontaComponentesOSForaAtuacao();
        break;
    case AbaFaturas:
        MontaFaturas();
        break;
    case AbaArquivos:
        MontaArquivosAnexos();
        break;
    default:
        break;
    }
}

// The base class has the first say here; Escape closes the dialog only when the base did not
// consume the key.
bool TfrmInformacoesAdicionaisAnalise::FormKeyDown(QKeyEvent* event)
{
    if (TfrmSimples::FormKeyDown(event))
        return true;
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return false;
}

bool TfrmInformacoesAdicionaisAnalise::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the invoice or file list with rows and none selected selects the first.
    auto* lista = qobject_cast<QTreeWidget*>(watched);
    // An existing selection is respected, so coming back to the list does not lose the user's row.
    // The cast gives null for watched objects that are not tree widgets, which skips the block.
    if (lista && (lista == LsvParcelas || lista == lvAnexos) && event->type() == QEvent::FocusIn &&
        lista->topLevelItemCount() > 0 && lista->selectedItems().isEmpty()) {
        lista->setCurrentItem(lista->topLevelItem(0));
        lista->topLevelItem(0)->setSelected(true);
    }
    // The event is passed on rather than swallowed, so the list still handles its own focus
    // change.
    return TfrmSimples::eventFilter(watched, event);
}

// Clears the fields first, so a missing key or a contract that is not found leaves them blank
// instead of showing the previous one. The group comes from a subquery: among the contract's
// services flagged flUnico = 1, it takes the one with the lowest idServicoContrato that has a
// registered group. LIMIT 1 is required there, because a subquery used as a column may return only
// one row.
void TfrmInformacoesAdicionaisAnalise::MontaContrato()
{
    const QList<QLineEdit*> campos = {lblContrato,   lblTitular, lblServicos, lblAdesao, lblNovaAdesao,
                                      lblAssinatura, lblStatus,  lblFilial,   lblGrupo};
    for (QLineEdit* campo : campos)
        campo->clear();
    if (idContrato <= 0)
        return;
    // A contract whose holder, status, branch or group is not registered still shows.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT C.cdContrato, P.nmPessoa, C.dtAdesao, CA.dtNovaAdesao, "
                                    "C.dtAssinaturaContrato, fnServicosContrato(C.idContrato) AS dsServicos, "
                                    "S.nmStatus, F.nmFilial, "
                                    "(SELECT G.nmGrupoServico FROM cntServicoContrato SC "
                                    " JOIN cntServico SV ON SV.idServico = SC.idServico AND SV.flUnico = 1 "
                                    " JOIN cntGrupoServico G ON G.idGrupoServico = SV.idGrupoServico "
                                    " WHERE SC.idContrato = C.idContrato "
                                    " ORDER BY SC.idServicoContrato LIMIT 1) AS nmGrupo "
                                    "FROM cntContrato C "
                                    "LEFT JOIN tbgPessoa P ON P.idPessoa = C.idPessoa "
                                    "LEFT JOIN vwContratoNovaAdesao CA ON CA.idContrato = C.idContrato "
                                    "LEFT JOIN cntStatus S ON S.idStatus = C.idStatus "
                                    "LEFT JOIN tbgFilial F ON F.idFilial = C.idFilial "
                                    "WHERE C.idContrato = :contrato"),
                     {{":contrato", idContrato}});
    if (!q.next())
        return;
    // The values are matched to campos by position alone. A field added, removed or moved in one
    // list needs the same change in the other, or texts land in the wrong edit and the loop may
    // read past the end.
    const QStringList valores = {q.text(QStringLiteral("cdContrato")),
                                 q.text(QStringLiteral("nmPessoa")),
                                 q.text(QStringLiteral("dsServicos")),
                                 Data(q.dateTime(QStringLiteral("dtAdesao"))),
                                 Data(q.dateTime(QStringLiteral("dtNovaAdesao"))),
                                 Data(q.dateTime(QStringLiteral("dtAssinaturaContrato"))),
                                 q.text(QStringLiteral("nmStatus")),
                                 q.text(QStringLiteral("nmFilial")),
                                 q.text(QStringLiteral("nmGrupo"))};
    for (qsizetype i = 0; i < campos.size(); ++i)
        campos[i]->setText(valores[i].trimmed());
}

// The inner join on funAnaliseOS makes both keys count: the request idAnalise must belong to the
// order idOS, or no row comes back. The remaining tables are left joined, so an order without a
// registered deceased, type, intermediary or city is still shown. Qtd counts the orders of the
// same contract, this one included.
void TfrmInformacoesAdicionaisAnalise::MontaOS()
{
    // The request shown is the one given: an order may have had several.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT C.cdOS, P.nmPessoa, C.dtOS, PF.dtFalecimento, TP.nmTipoOS, "
                                    "I.nmIntermediador, A.TipoSolicitado, "
                                    "(SELECT COUNT(X.idOS) FROM funOS X WHERE X.idContrato = C.idContrato) AS Qtd, "
                                    "C.dsLocalFalecimento, CC.nmCidade, EC.sgEstado "
                                    "FROM funOS C "
                                    "JOIN funAnaliseOS A ON A.idOS = C.idOS AND A.idAnalise = :analise "
                                    "LEFT JOIN tbgPessoa P ON P.idPessoa = C.idPessoaFalecida "
                                    "LEFT JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa "
                                    "LEFT JOIN funTipoOS TP ON TP.idTipoOS = C.idTipoOS "
                                    "LEFT JOIN funIntermediador I ON I.idIntermediador = C.idIntermediador "
                                    "LEFT JOIN tbgCidade CC ON CC.idCidade = C.idCidadeCorpo "
                                    "LEFT JOIN tbgEstado EC ON EC.idEstado = C.idEstadoCorpo "
                                    "WHERE C.idOS = :os"),
                     {{":analise", idAnalise}, {":os", idOS}});
    // Starts with nine empty texts so that the loop at the end can index them when the query
    // returns nothing. In that case all the labels go blank, captions included.
    QStringList textos(9);
    while (q.next()) {
        QString local = q.text(QStringLiteral("dsLocalFalecimento")).trimmed();
        // City and state are added only when the city is registered: the place "Hospital" with
        // Recife and PE gives "Hospital , Recife - PE", while without a city it stays "Hospital".
        if (!q.isNull(QStringLiteral("nmCidade")))
            local += QStringLiteral(" , ") + q.text(QStringLiteral("nmCidade")).trimmed() + QStringLiteral(" - ") +
                     q.text(QStringLiteral("sgEstado")).trimmed();
        textos = {q.text(QStringLiteral("cdOS")).trimmed(),
                  q.text(QStringLiteral("nmPessoa")).trimmed(),
                  QStringLiteral("Qtd. Serviços Prestado  para o Contrato: ") +
                      QString::number(q.integer(QStringLiteral("Qtd"))),
                  DataHora(q.dateTime(QStringLiteral("dtOS"))),
                  DataHora(q.dateTime(QStringLiteral("dtFalecimento"))),
                  q.text(QStringLiteral("nmTipoOS")).trimmed(),
                  QStringLiteral("Intermediador: ") + q.text(QStringLiteral("nmIntermediador")).trimmed(),
                  QStringLiteral("Local Onde Se Encontra O Corpo: ") + local.trimmed(),
                  QStringLiteral("Tipo Solicitado: ") +
                      MaiusculasAZ(q.text(QStringLiteral("TipoSolicitado")).trimmed())};
    }
    // Must keep the same nine positions as textos, since the texts are assigned by index.
    const QList<QLabel*> rotulos = {lblOS,   lblFalecido,      lblQtd,   lblData,          lblDtFalecido,
                                    lblTipo, lblIntermediador, lblLocal, lblTipoSolicitado};
    for (qsizetype i = 0; i < rotulos.size(); ++i)
        rotulos[i]->setText(textos[i]);
}

// Fills the component list and shows its totals. The component total comes from the helper that
// fills the list, while the released amount is read separately from the order, with COALESCE
// turning an unset amount into 0.
void TfrmInformacoesAdicionaisAnalise::MontaComponentesOSForaAtuacao()
{
    const exq::supervision::TotaisForaAtuacao totais =
        exq::supervision::MontaServicosForaAtuacao(lvServicosForaAtuacao, idOS);
    const exq::Money liberado = exq::db::asMoney(
        Local->Volte(QStringLiteral("SELECT COALESCE(vlLiberadoOS, 0) AS vlLiberado FROM funOS WHERE idOS = :os"),
                     QStringLiteral("vlLiberado"), 0, {{":os", idOS}}));
    exq::supervision::MostraTotaisForaAtuacao(lblSubTotalForaAtuacao, lblPagamentolForaAtuacao, lblTotalForaAtuacao,
                                              totais.vlTotalC, liberado);
}

// Lists the contract's invoices that are not marked as deleted, oldest due date first, and adds up
// what was paid. For example, a paid card invoice of 20,00 and two paid plan invoices of 50,00
// show 20,00, 100,00 and 120,00 in the three totals.
void TfrmInformacoesAdicionaisAnalise::MontaFaturas()
{
    LsvParcelas->clear();
    exq::Money carteira, plano;
    if (idContrato > 0) {
        exq::db::Query q(DM->ADOConnection1,
                         QStringLiteral("SELECT F.idFatura, F.cdReferencia, F.dtVencimento, F.vlFatura, F.vlPago, "
                                        "F.idTipoFatura, F.dtPago, U.nmLogin FROM cntFatura F "
                                        "LEFT JOIN segUsuario U ON U.idPessoa = F.idPessoaBaixa "
                                        "WHERE F.flExcluida = 0 AND F.idContrato = :contrato "
                                        "ORDER BY F.dtVencimento, F.idFatura"),
                         {{":contrato", idContrato}});
        while (q.next()) {
            // An invoice counts as paid when vlPago is not null, whatever dtPago holds. A payment
            // of zero therefore shows as an amount, while an unpaid invoice leaves the cell empty.
            const bool pago = !q.isNull(QStringLiteral("vlPago"));
            const exq::Money vlPago = q.money(QStringLiteral("vlPago"));
            auto* item = new QTreeWidgetItem(
                LsvParcelas,
                {q.text(QStringLiteral("cdReferencia")).trimmed(), Data(q.dateTime(QStringLiteral("dtVencimento"))),
                 q.money(QStringLiteral("vlFatura")).toString(), Data(q.dateTime(QStringLiteral("dtPago"))),
                 pago ? vlPago.toString() : QString(), q.text(QStringLiteral("nmLogin")).trimmed()});
            // Keeps the invoice key on the row, as no visible column shows it.
            item->setData(0, Qt::UserRole, static_cast<int>(q.integer(QStringLiteral("idFatura"))));
            // Unpaid invoices stay in the list but take no part in the totals.
            if (!pago)
                continue;
            // Any type other than the card one is added to the plan total, so a new invoice type
            // would be counted there unless it gets its own case.
            if (q.integer(QStringLiteral("idTipoFatura")) == kTipoFaturaCarteirinha)
                carteira += vlPago;
            else
                plano += vlPago;
        }
    }
    // Written even without a contract, so the totals of an earlier one are replaced together with
    // the cleared list.
    lblCarteira->setText(QStringLiteral("R$ ") + carteira.toString());
    lblPlano->setText(QStringLiteral("R$ ") + plano.toString());
    lblTotal->setText(QStringLiteral("R$ ") + (carteira + plano).toString());
}

// Depends on idOS alone, and is called again each time the tab is opened.
void TfrmInformacoesAdicionaisAnalise::MontaArquivosAnexos()
{
    exq::supervision::MontaArquivosOS(lvAnexos, idOS);
}

// The button sits on the files tab, and opening that tab runs MontaArquivosAnexos, so lvAnexos has
// been loaded by the time it can be clicked.
void TfrmInformacoesAdicionaisAnalise::btnVisualizarAnexosClick()
{
    exq::supervision::VisualizaArquivosDaLista(nullptr, lvAnexos);
}
