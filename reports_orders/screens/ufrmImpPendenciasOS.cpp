/*
 * Lists the orders of a period that still have stock items to write off, shows the pending items
 * of one order, and prints the list. Ticks in the regional and administrative lists refill the
 * lists below them, and btnVisualizarClick() takes the ticked keys before MontaRelatorio() turns
 * them into a statement. A successful reading fills LSV and stores the statement, period and row
 * count together, and printing works from that stored set instead of the current filters. A double
 * click reads the order's key from its row and opens the second tab, while MudaDeAba() and a flag
 * control who may change tabs.
 */
#include "reports_orders/screens/ufrmImpPendenciasOS.h"

#include "core/Application.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/frames/LinhasLidas.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "registries/Public.h"
#include "service_orders/Public.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmImpPendenciasOS)

namespace {

using exq::reports::ComandoSql;
using exq::reports::ReportFilter;

// A ball of the status's colour.
QIcon bola(const QColor& cor)
{
    // The circle is 12 pixels wide with a margin of 2 on each side, which leaves room for its
    // outline and smoothed edge within the 16-pixel image.
    QPixmap imagem(16, 16);
    imagem.fill(Qt::transparent);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(cor.darker(150));
    pintor.setBrush(cor);
    pintor.drawEllipse(QRectF(2, 2, 12, 12));
    return QIcon(imagem);
}

// The status's image: open, executed, concluded; any other status has none.
QIcon imagemDoStatus(int idStatusOS)
{
    // The colours must agree with the legend in the tooltip of LSV: 1 is green, 2 yellow and 3
    // red. Another key gives a null icon, and the row then shows text alone.
    switch (idStatusOS) {
    case 1:
        return bola(QColor(0x2e, 0xb8, 0x2e));
    case 2:
        return bola(QColor(0xf2, 0xc8, 0x1f));
    case 3:
        return bola(QColor(0xd9, 0x2b, 0x2b));
    default:
        return {};
    }
}

// A component line of a stock item still to be written off.
QString componentePendente(const QString& os)
{
    // The argument is pasted into the SQL, so it must be a parameter name such as ":os1", with the
    // order's key bound separately. A line is pending when its component is linked to a stock item
    // and the line has no stock movement yet.
    return QStringLiteral("SELECT C.nmComponente AS nmComponente, CO.qtComponente\n"
                          "FROM funComponenteOS CO\n"
                          "JOIN ") +
           QLatin1String(exq::registries::kVwComponente) +
           QStringLiteral(" C ON C.idComponente = CO.idComponente\n"
                          "WHERE CO.idOS = ") +
           os + QStringLiteral(" AND C.idItem IS NOT NULL AND CO.idMovimento IS NULL\n");
}

// A sub-component of a stock item still to be written off, named after its line's component;
// the quantity is the line's.
QString subComponentePendente(const QString& os)
{
    // The movement tested is the sub-component's own, so it can still be pending after its line
    // was written off. A line component "Kit" with a sub-component "Alça" is listed as "Kit -
    // Alça".
    return QStringLiteral("SELECT CCO.nmComponente || ' - ' || CSC.nmComponente AS nmComponente, CO.qtComponente\n"
                          "FROM funSubComponenteOs SCOS\n"
                          "JOIN funComponenteOS CO ON CO.idComponenteOs = SCOS.idComponenteOs\n"
                          "JOIN ") +
           QLatin1String(exq::registries::kVwComponente) +
           QStringLiteral(" CCO ON CCO.idComponente = CO.idComponente\n"
                          "JOIN ") +
           QLatin1String(exq::registries::kVwComponente) +
           QStringLiteral(" CSC ON CSC.idComponente = SCOS.idSubComponente\n"
                          "WHERE CO.idOS = ") +
           os + QStringLiteral(" AND CSC.idItem IS NOT NULL AND SCOS.idMovimento IS NULL\n");
}

// The orders of `periodo` (a set of order keys, as a table) holding a stock item's line or
// sub-component still to be written off: the same lines as the two above, found once for the
// period by joins, their components read by key from the table (the names are not needed to
// know it). Each order tested through vwComponente took SQLite a year of orders to nearly
// three times as long.
QString ordensComPendencia(const QString& periodo)
{
    // UNION, unlike UNION ALL, removes repeats, so an order with three pending lines and two
    // pending sub-components gives one key. In the second half K is joined without a condition on
    // it: it keeps the rule of the item list that the line's own component must exist. A change to
    // what counts as pending has to be made here and in both functions above, or the list and its
    // detail will disagree.
    return QStringLiteral("SELECT CO.idOS FROM %1 P\n"
                          "  JOIN funComponenteOS CO ON CO.idOS = P.idOS\n"
                          "  JOIN funComponente K ON K.idComponente = CO.idComponente\n"
                          "  WHERE K.idItem IS NOT NULL AND CO.idMovimento IS NULL\n"
                          "UNION\n"
                          "SELECT CO.idOS FROM funSubComponenteOs SCOS\n"
                          "  JOIN funComponenteOS CO ON CO.idComponenteOs = SCOS.idComponenteOs\n"
                          "  JOIN %1 P ON P.idOS = CO.idOS\n"
                          "  JOIN funComponente K ON K.idComponente = CO.idComponente\n"
                          "  JOIN funComponente KS ON KS.idComponente = SCOS.idSubComponente\n"
                          "  WHERE KS.idItem IS NOT NULL AND SCOS.idMovimento IS NULL")
        .arg(periodo);
}

QTreeWidget* novaLista(const char* nome, const QStringList& colunas, QWidget* pai)
{
    auto* lista = new QTreeWidget(pai);
    lista->setObjectName(QString::fromLatin1(nome));
    // The rows have no children, so the space for expanding arrows is dropped and the tree looks
    // like a plain table.
    lista->setRootIsDecorated(false);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setHeaderLabels(colunas);
    return lista;
}

} // namespace

TfrmImpPendenciasOS::TfrmImpPendenciasOS(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpPendenciasOS"));
    setWindowTitle(QStringLiteral("Pendências de OS"));

    // The form builder is local, so its layout must be taken with Separado() before the
    // constructor ends.
    exq::reports::FormularioDeFiltros filtros(this);
    const QSize lista(220, 110);
    filtros
        .periodoEmGrupo(QStringLiteral("Filtro Obrigatório (Data da OS)"), edtInicial, "edtInicial",
                        QStringLiteral("Dt. Inicio"), edtFinal, "edtFinal", QStringLiteral("Dt. Final"), false)
        .emGrupo(QStringLiteral("Filtros Opcionais"))
        .colunas(1)
        .marcavel(clbRegional, "clbRegional", QStringLiteral("REGIONAL"), lista)
        .marcavel(clbFilialAdm, "clbFilialAdm", QStringLiteral("FILIAIS ADM"), lista)
        .marcavel(clbFilial, "clbFilial", QStringLiteral("FILIAIS"), lista);
    btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    // There is nothing to print until a list is requested, so the button appears at the first
    // "Visualizar" with accepted dates.
    btnImprimir->hide();
    btnVoltar = new QPushButton(QStringLiteral("Voltar"), this);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    for (QPushButton* b : {btnVisualizar, btnImprimir, btnVoltar})
        b->setAutoDefault(false);

    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    LSV = novaLista(
        "LSV",
        {QStringLiteral("Filial"), QStringLiteral("Cód. OS"), QStringLiteral("Dt. OS"), QStringLiteral("Status")}, PC);
    LSV->setToolTip(QStringLiteral("Bola Verde      : OS Aberta\r\nBola Amarela   : OS Executada\r\nBola Vermelha : OS "
                                   "Concluída\r\n\r\n\r\nDuplo Clique Na OS para visualizar os Itens Pendentes"));
    LSV->setMinimumSize(560, 360);
    PC->addTab(LSV, QStringLiteral("Listagem das OS"));
    auto* itens = new QWidget(PC);
    lblOS = new QLabel(itens);
    lblOS->setObjectName(QStringLiteral("lblOS"));
    LSVItens = novaLista("LSVItens", {QStringLiteral("Componente"), QStringLiteral("Qtd")}, itens);
    auto* abaItens = new QVBoxLayout(itens);
    abaItens->addWidget(lblOS);
    abaItens->addWidget(LSVItens);
    PC->addTab(itens, QStringLiteral("Componentes Pendentes"));

    // Each button sits in a panel that sinks under the mouse.
    const auto painel = [this](QPushButton* botao) {
        // Adding the button to the panel's layout makes it a child of the panel, and eventFilter()
        // relies on that to find which panel to redraw. The panel must fill its own background, or
        // the palette colour set there would not show.
        auto* moldura = new QFrame(this);
        moldura->setAutoFillBackground(true);
        auto* dentro = new QHBoxLayout(moldura);
        dentro->setContentsMargins(3, 3, 3, 3);
        dentro->addWidget(botao);
        botao->installEventFilter(this);
        paineis_ << moldura;
        return moldura;
    };
    // The form and its buttons' panels in a column, the lists of results at its right.
    filtros.quadros(1).inteiro(painel(btnVisualizar)).inteiro(painel(btnImprimir));
    auto* tela = new QHBoxLayout(this);
    tela->addLayout(filtros.Separado());
    tela->addWidget(PC, 1);
    // The third panel holds "Voltar" on its tab.
    abaItens->addWidget(painel(btnVoltar), 0, Qt::AlignRight);

    // Empty dates are refused as invalid ones: the statement needs both.
    DefineDatas(edtInicial, edtFinal, {exq::reports::LinhaDeDatas::F, false, true});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnVoltar, &QPushButton::clicked, this, [this] { btnVoltarClick(); });
    connect(LSV, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* linha) { LSVDblClick(linha); });
    // Connected once the tabs exist, so the index change that Qt signals when the first tab is
    // added does not reach MudaDeAba().
    connect(PC, &QTabWidget::currentChanged, this, [this](int aba) { MudaDeAba(aba); });
    // The order matters: MontaFilialAdm() reads the new regional keys and empties the
    // administrative ones, and MontaFilial() then filters by both. In the reverse order the
    // branches would still be narrowed by administrative keys that are no longer ticked. The
    // branch list needs no handler because nothing depends on it until a run.
    connect(clbRegional, &QListWidget::itemChanged, this, [this] {
        idRegionais = Local->ChavesClbLista(clbRegional);
        MontaFilialAdm();
        MontaFilial();
    });
    connect(clbFilialAdm, &QListWidget::itemChanged, this, [this] {
        idFiliaisAdm = Local->ChavesClbLista(clbFilialAdm);
        MontaFilial();
    });
}

void TfrmImpPendenciasOS::PrimeiraExibicao()
{
    // The period starts as the whole month of the server's date. For 15 February 2024, the first
    // day is 1 February; one month later less one day gives 29 February, so month lengths and leap
    // years need no special case.
    const QDate hoje = Local->dtServidor.date();
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    edtInicial->setTexto(primeiro.toString(QStringLiteral("dd/MM/yyyy")));
    edtFinal->setTexto(primeiro.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    QPalette cores = palette();
    cores.setColor(QPalette::Window, Local->CorSistema);
    setPalette(cores);
    // A child widget does not paint its palette's window colour by default, so the fill is
    // switched on for the colour to show.
    setAutoFillBackground(true);
    MontaRegional();
    MontaFilialAdm();
    MontaFilial();
}

void TfrmImpPendenciasOS::MontaRegional()
{
    // Filling a list can signal itemChanged, whose handler would read the ticks and refill the
    // dependent lists halfway through. PrimeiraExibicao() therefore calls the three fills itself,
    // from the widest list to the narrowest.
    const QSignalBlocker bloqueio(clbRegional);
    clbRegional->Preenche(QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional ORDER BY nmRegional"), {},
                          QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
}

void TfrmImpPendenciasOS::MontaFilialAdm()
{
    // Refilled, nothing is ticked: the administrative branches no longer narrow the branches.
    const QSignalBlocker bloqueio(clbFilialAdm);
    ReportFilter filtro;
    filtro.chaves(QStringLiteral("R.idRegional"), idRegionais);
    const ComandoSql c = filtro.comando(
        QStringLiteral("SELECT R.idFilialAdministrativa, R.nmFilialAdministrativa FROM tbgFilialAdministrativa R"),
        QStringLiteral("ORDER BY R.nmFilialAdministrativa"));
    clbFilialAdm->Preenche(c.sql, c.params, QStringLiteral("idFilialAdministrativa"),
                           QStringLiteral("nmFilialAdministrativa"));
    // With its signals blocked the list cannot report that its ticks are gone, so the keys are
    // emptied by hand to match it.
    idFiliaisAdm.clear();
}

void TfrmImpPendenciasOS::MontaFilial()
{
    const QSignalBlocker bloqueio(clbFilial);
    ReportFilter filtro;
    // COALESCE turns a null flag into 0, so a branch whose flag was never filled in counts as
    // being in use.
    filtro.condicao({QStringLiteral("COALESCE(R.flDesativada, 0) = ?"), {0}})
        .chaves(QStringLiteral("R.idRegional"), idRegionais)
        .chaves(QStringLiteral("R.idFilialAdministrativa"), idFiliaisAdm);
    const ComandoSql c = filtro.comando(QStringLiteral("SELECT R.idFilial, R.nmFilial FROM tbgFilial R"),
                                        QStringLiteral("ORDER BY R.nmFilial"));
    // The refill leaves idFiliais untouched; btnVisualizarClick() reads it again from the list
    // before a statement uses it.
    clbFilial->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

ComandoSql TfrmImpPendenciasOS::MontaRelatorio() const
{
    // Each order once, whether it holds a pending component, a pending sub-component or both:
    // the period's orders first, their pending lines found once, then those orders.
    ReportFilter doPeriodo(QStringLiteral("p"));
    doPeriodo.periodo(QStringLiteral("OS.dtOS"), DataInicial(), DataFinal());
    // The period bounds the pending orders only: bounding the list's orders again let SQLite
    // read them by day and look each up in the pending ones.
    ReportFilter filtro;
    filtro.chaves(QStringLiteral("F.idRegional"), idRegionais)
        .chaves(QStringLiteral("F.idFilialAdministrativa"), idFiliaisAdm)
        .chaves(QStringLiteral("F.idFilial"), idFiliais);
    const QString funOS = QLatin1String(exq::service_orders::kFunOS);
    // The condition 1 = 1 gives the period's text a WHERE to follow. The three values go into a
    // single arg() call, which replaces the markers in one pass: a percent sign inside an inserted
    // text is not mistaken for another marker. The name PERIODO given to ordensComPendencia() must
    // match the first table of the WITH, since the pending orders are read from it. The branch
    // conditions fall on the outer SELECT, after the joins.
    ComandoSql comando =
        filtro.comando(QStringLiteral("WITH PERIODO AS (SELECT OS.idOS FROM %1 OS WHERE 1 = 1%2),\n"
                                      "PENDENTES AS (%3)\n"
                                      "SELECT OS.idOS, OS.cdOS, fnFormataData(OS.dtOS, 'dd/MM/yyyy') AS dtOS,"
                                      " F.nmFilial, S.nmStatusOS, OS.idStatusOS\n"
                                      "FROM PENDENTES PE\n"
                                      "JOIN %1 OS ON OS.idOS = PE.idOS\n"
                                      "JOIN tbgFilial F ON F.idFilial = OS.idFilialCadastro\n"
                                      "JOIN funStatusOS S ON S.idStatusOS = OS.idStatusOS\n")
                           .arg(funOS, doPeriodo.texto(), ordensComPendencia(QStringLiteral("PERIODO"))),
                       QStringLiteral("ORDER BY F.nmFilial, OS.cdOS\n"));
    // The period's values first, as they come in the text.
    exq::db::SqlParams params = doPeriodo.parametros();
    // The period entered the statement as plain text, so comando.params holds just the branch
    // filters' values until the two sets are joined here.
    for (const auto& [nome, valor] : comando.params.items())
        params.add(nome, valor);
    comando.params = params;
    return comando;
}

ComandoSql TfrmImpPendenciasOS::MontaItens(int idOS) const
{
    // Every pending line, also two alike.
    return {componentePendente(QStringLiteral(":os1")) + QStringLiteral("UNION ALL\n") +
                subComponentePendente(QStringLiteral(":os2")) + QStringLiteral("ORDER BY nmComponente\n"),
            {{QStringLiteral(":os1"), idOS}, {QStringLiteral(":os2"), idOS}}};
}

void TfrmImpPendenciasOS::btnVisualizarClick()
{
    // Refused dates end the run before anything changes, so the list and what would be printed
    // stay as they were.
    if (!ConfereDatas())
        return;
    btnImprimir->show();
    // The keys are read again here because MontaRelatorio() looks at the members, and ticks in the
    // branch list are not followed by a handler.
    idRegionais = Local->ChavesClbLista(clbRegional);
    idFiliaisAdm = Local->ChavesClbLista(clbFilialAdm);
    idFiliais = Local->ChavesClbLista(clbFilial);
    try {
        const ComandoSql comando = MontaRelatorio();
        // Read off the window's thread, with the progress line and "Cancelar" of a report's
        // reading: a cancelled reading leaves the list as it was.
        const auto lidas = LeLinhas({comando});
        if (!lidas)
            return;
        // One statement was sent, so the first result is the one to read.
        exq::reports::LinhasLidas q(*lidas->front());
        // Clearing waits until the reading has succeeded, so a database error raised by it also
        // keeps the previous list.
        LSV->clear();
        // The rows are gathered first and added in one call, which spares the view an update for
        // each row.
        QList<QTreeWidgetItem*> linhas;
        while (q.next()) {
            auto* linha = new QTreeWidgetItem;
            linha->setText(Filial, q.text(QStringLiteral("nmFilial")).trimmed());
            // The row keeps the order's key out of sight because the code shown in the second
            // column is a different field. LSVDblClick() needs the key to find the items.
            linha->setData(Filial, Qt::UserRole, q.integer(QStringLiteral("idOS")));
            linha->setIcon(Filial, imagemDoStatus(q.integer(QStringLiteral("idStatusOS"))));
            linha->setText(CodOS, QString::number(q.integer(QStringLiteral("cdOS"))));
            linha->setText(DtOS, q.text(QStringLiteral("dtOS")));
            linha->setText(Status, q.text(QStringLiteral("nmStatusOS")).trimmed());
            linhas << linha;
        }
        LSV->addTopLevelItems(linhas);
        // What "Imprimir" prints: this list, under the period it was built for.
        relatorio_ = comando;
        ordens_ = static_cast<int>(linhas.size());
        periodo_ = TextoPeriodo(edtInicial->Texto(), edtFinal->Texto());
    } catch (const exq::db::DbError& erro) {
        TExequorioApplication::MostraErro(erro.text());
    }
}

void TfrmImpPendenciasOS::btnImprimirClick()
{
    // The count is zero before the first successful run and after a run that found no orders; both
    // leave nothing to print.
    if (ordens_ == 0)
        return;
    Apresenta([this] { return MontaConsultas(); });
}

QList<TfrmImpPendenciasOS::Consulta> TfrmImpPendenciasOS::MontaConsultas()
{
    // The stored statement is used instead of a new call to MontaRelatorio(), so filters ticked
    // since the last run do not change what is printed.
    return {{QStringLiteral("PendentesOS"), QStringLiteral("Pendências de OS - Relatório.sql"), relatorio_}};
}

void TfrmImpPendenciasOS::DefineVariaveis(exq::report::Report& relatorio)
{
    // This is the period text saved with the list; the date fields may have been edited since.
    relatorio.setVariable(QStringLiteral("Periodo"), exq::report::Report::quoted(periodo_));
}

QList<exq::report::ExportFormat> TfrmImpPendenciasOS::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Xlsx};
}

void TfrmImpPendenciasOS::LSVDblClick(QTreeWidgetItem* linha)
{
    if (!linha)
        return;
    const int idOS = linha->data(Filial, Qt::UserRole).toInt();
    lblOS->setText(QStringLiteral("OS ") + QString::number(idOS));
    try {
        const ComandoSql comando = MontaItens(idOS);
        // This small reading runs directly on the shared connection in the window's thread, unlike
        // the one for the list. The query is created before the old items are cleared, so a
        // statement that fails at this point leaves them in place.
        exq::db::Query q(DM->ADOConnection1, comando.sql, comando.params);
        LSVItens->clear();
        while (q.next()) {
            auto* item = new QTreeWidgetItem(LSVItens);
            item->setText(0, q.text(QStringLiteral("nmComponente")).trimmed());
            item->setText(1, QString::number(q.integer(QStringLiteral("qtComponente"))));
        }
    } catch (const exq::db::DbError& erro) {
        TExequorioApplication::MostraErro(erro.text());
        // After an error the tab is not changed, and the user stays on the list of orders.
        return;
    }
    MostraAba(1);
}

void TfrmImpPendenciasOS::btnVoltarClick()
{
    MostraAba(0);
}

void TfrmImpPendenciasOS::MostraAba(int aba)
{
    // setCurrentIndex() signals currentChanged before it returns, so the flag has to be raised
    // around the call. MudaDeAba() then accepts the change without asking for a selected row,
    // which the "Voltar" button and the double click rely on.
    trocandoAba_ = true;
    PC->setCurrentIndex(aba);
    trocandoAba_ = false;
}

void TfrmImpPendenciasOS::MudaDeAba(int aba)
{
    // The user changes tabs only with an order chosen in the list.
    if (!trocandoAba_ && LSV->selectedItems().isEmpty()) {
        // The tab has already changed when the signal arrives, so a refusal means going back to
        // the last accepted index. If aba_ is 0 and the user clicks tab 1 with no row selected,
        // the index returns to 0. Blocking the signals of PC keeps that return from calling this
        // method again.
        const QSignalBlocker bloqueio(PC);
        PC->setCurrentIndex(aba_);
        return;
    }
    // An accepted change is remembered, whether it came from the user or from MostraAba(), as the
    // place to return to after a refusal.
    aba_ = aba;
}

bool TfrmImpPendenciasOS::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::Enter || evento->type() == QEvent::Leave) {
        for (QFrame* moldura : paineis_) {
            // The event comes from a button, and the panel to redraw is the one that contains it;
            // the other panels are skipped.
            if (!moldura->isAncestorOf(qobject_cast<QWidget*>(objeto)))
                continue;
            const bool sobre = evento->type() == QEvent::Enter;
            moldura->setFrameStyle(sobre ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
            QPalette cores = moldura->palette();
            // On leaving, the colour is taken from the application's palette, because the window's
            // own was tinted in PrimeiraExibicao() and the panel would otherwise keep that tint.
            cores.setColor(QPalette::Window,
                           sobre ? Local->CorSistema : QApplication::palette().color(QPalette::Button));
            moldura->setPalette(cores);
        }
    }
    // The event is passed on and not consumed, so the button still gets its own hover behaviour.
    return ReportScreen::eventFilter(objeto, evento);
}
