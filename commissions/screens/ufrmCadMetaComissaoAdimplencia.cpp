/*
 * Generates the overdue debts of a month, shows them by band and spreads a goal over the bands. A
 * month reaches the screen through SetFields, or through tbtGravaClick when it has just been
 * generated; both set ChaveID and dtCompetencia and then call MontaPeriodos. That method fills
 * vlTotal and dividas, which the two calculation buttons take as input, so it has to run before
 * them. Their result goes through aplicaCalculo, which saves it and lists the regionals again, and
 * abreEditor changes the bands of a single regional or branch.
 */
#include "commissions/screens/ufrmCadMetaComissaoAdimplencia.h"

#include "commissions/MetasInadimplencia.h"
#include "commissions/screens/ufrmEditaIntervalos.h"
#include "contracts/Public.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "core/widgets/MoneyEdit.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

EXQ_REGISTER_SCREEN(TfrmCadMetaComissaoAdimplencia)

using exq::Money;
using namespace exq::commissions;

namespace {

const QString kReferenciaInvalida = QStringLiteral("A Referência Informada é inválida!");

QLabel* titulo(const QString& texto, QWidget* pai)
{
    auto* rotulo = new QLabel(texto, pai);
    QFont fonte = rotulo->font();
    // The label hands out its font as a const reference and the code works on a copy, so the
    // larger bold font takes effect only once it is set back.
    fonte.setBold(true);
    fonte.setPointSize(fonte.pointSize() + 3);
    rotulo->setFont(fonte);
    return rotulo;
}

QTreeWidget* lista(const QString& nome, const QStringList& colunas, const QList<int>& larguras, QWidget* pai)
{
    auto* l = new QTreeWidget(pai);
    l->setObjectName(nome);
    l->setRootIsDecorated(false);
    l->setHeaderLabels(colunas);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cells change only through code. A double click is left free to open the band editor on
    // the lists that connect it.
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < larguras.size(); ++c)
        l->setColumnWidth(c, larguras.at(c));
    return l;
}

// "Regional" (or "Filial") and the six bands, from "> 5 Anos" down to "60 Dias".
QStringList colunasDeFaixas(const QString& primeira)
{
    QStringList colunas{primeira};
    for (int faixa = kFaixasInadimplencia - 1; faixa >= 0; --faixa)
        colunas << rotuloDaFaixa(faixa);
    return colunas;
}

// The goal rows of the month of `tabela` joined with their names, one item each: the trimmed
// name, the key as the item's data, the bands 5 to 0. The sum of every band.
Money listaMetas(QTreeWidget* lista, const QString& sql, int idCompetencia, const QString& chave)
{
    // The select must take :c and return `nome`, the column named by `chave` and one column per
    // band. Clearing first also drops the selection and frees the old items, so no item pointer
    // may be kept across a call.
    lista->clear();
    Money soma;
    exq::db::Query q(DM->ADOConnection1, sql, {{QStringLiteral(":c"), idCompetencia}});
    while (q.next()) {
        auto* item = new QTreeWidgetItem(lista);
        item->setText(0, q.text(QStringLiteral("nome")).trimmed());
        // abreEditor reads this key back to tell the editor which row it changes.
        item->setData(0, Qt::UserRole, static_cast<int>(q.integer(chave)));
        for (int faixa = kFaixasInadimplencia - 1; faixa >= 0; --faixa) {
            const Money valor = q.money(colunaDaFaixa(faixa));
            // Column 0 holds the name, so a band goes to column 6 - faixa: band 5 lands in column
            // 1 and band 0 in column 6. colunasDeFaixas builds the headings in the same order, and
            // abreEditor uses the same formula to read the cells.
            item->setText(kFaixasInadimplencia - faixa, textoDoValor(valor));
            soma += valor;
        }
    }
    return soma;
}

} // namespace

TfrmCadMetaComissaoAdimplencia::TfrmCadMetaComissaoAdimplencia(QWidget* parent) : TfrmCad_SPMestreDetalhe(parent)
{
    setObjectName(QStringLiteral("frmCadMetaComissaoAdimplencia"));
    setWindowTitle(QStringLiteral("Cadastro de Metas"));
    setProcedimentos(QStringLiteral("dbo.SPIfunCompetenciaComissaoInadimplencia"),
                     QStringLiteral("dbo.SPUfunCompetenciaComissaoInadimplencia"),
                     QStringLiteral("dbo.SPDfunCompetenciaComissaoInadimplencia"));
    // A toolbar shows a widget through the QAction that wraps it, so the action has to be hidden;
    // hiding the button itself would not take it off the bar. The loop finds that action by its
    // widget.
    for (QAction* acao : ToolBar1->actions())
        if (ToolBar1->widgetForAction(acao) == tbtAltera)
            acao->setVisible(false);
    cmbLocalizaPor->addItem(QStringLiteral("Competência"));

    // "Cadastro"
    pgcDados->setTabText(0, QStringLiteral("Cadastro"));
    auto* cadastro = new QGridLayout(tbsPrincipal);
    cadastro->addWidget(titulo(QStringLiteral("Inadimplência - Ordem de Serviço"), tbsPrincipal), 0, 0, 1, 2);
    cadastro->addWidget(new QLabel(QStringLiteral("Competência"), tbsPrincipal), 1, 0);
    edtCompetencia = new exq::MaskedEdit(QStringLiteral("!99/9999;1;_"), tbsPrincipal);
    edtCompetencia->setObjectName(QStringLiteral("edtCompetencia"));
    edtCompetencia->setMaximumWidth(100);
    cadastro->addWidget(edtCompetencia, 2, 0);
    cadastro->addWidget(new QLabel(QStringLiteral("Regionais"), tbsPrincipal), 3, 0);
    clbRegionais = new QListWidget(tbsPrincipal);
    clbRegionais->setObjectName(QStringLiteral("clbRegionais"));
    cadastro->addWidget(clbRegionais, 4, 0);
    chkTodos = new QCheckBox(QStringLiteral("Marcar / Desmarcar Todos"), tbsPrincipal);
    chkTodos->setObjectName(QStringLiteral("chkTodos"));
    cadastro->addWidget(chkTodos, 5, 0);
    lsv = lista(QStringLiteral("lsv"),
                {QStringLiteral("Dt. Inicio"), QStringLiteral("Dt. Final"), QStringLiteral("Período"),
                 QStringLiteral("Qtd. OS"), QStringLiteral("Valor Total")},
                {100, 100, 200, 100, 100}, tbsPrincipal);
    // Stays hidden until MontaPeriodos has debts to show, and tbtIncluiClick hides it again for a
    // new month.
    lsv->hide();
    cadastro->addWidget(lsv, 1, 1, 5, 1);
    cadastro->setColumnStretch(1, 1);

    // "Meta"
    tsMeta = new QWidget(pgcDados);
    tsMeta->setObjectName(QStringLiteral("tsMeta"));
    pgcDados->addTab(tsMeta, QStringLiteral("Meta"));
    auto* meta = new QVBoxLayout(tsMeta);
    meta->addWidget(titulo(QStringLiteral("Inadimplência - Ordem de Serviço - Meta"), tsMeta));
    auto* valores = new QGridLayout;
    valores->addWidget(new QLabel(QStringLiteral("Inadimplência"), tsMeta), 0, 0);
    edtTotal = new QLineEdit(tsMeta);
    edtTotal->setObjectName(QStringLiteral("edtTotal"));
    edtTotal->setReadOnly(true);
    valores->addWidget(edtTotal, 1, 0);
    valores->addWidget(new QLabel(QStringLiteral("Meta (%)"), tsMeta), 0, 1);
    edtMetaPR = new QLineEdit(tsMeta);
    edtMetaPR->setObjectName(QStringLiteral("edtMetaPR"));
    valores->addWidget(edtMetaPR, 1, 1);
    btnCalculoVLPR = new QPushButton(QStringLiteral("="), tsMeta);
    btnCalculoVLPR->setObjectName(QStringLiteral("btnCalculoVLPR"));
    btnCalculoVLPR->setToolTip(QStringLiteral("Clique Aqui pra calcular o Valor Baseado na Porcentagem"));
    // In a dialog, Enter presses an auto-default button. This one saves as well as calculates, so
    // it must be pressed on purpose; the same goes for the button beside the amount.
    btnCalculoVLPR->setAutoDefault(false);
    valores->addWidget(btnCalculoVLPR, 1, 2);
    valores->addWidget(new QLabel(QStringLiteral("Meta (R$)"), tsMeta), 0, 3);
    edtMetaVl = new exq::MoneyEdit(tsMeta);
    edtMetaVl->setObjectName(QStringLiteral("edtMetaVl"));
    valores->addWidget(edtMetaVl, 1, 3);
    edtCalculoPRVL = new QPushButton(QStringLiteral("="), tsMeta);
    edtCalculoPRVL->setObjectName(QStringLiteral("edtCalculoPRVL"));
    edtCalculoPRVL->setToolTip(QStringLiteral("Clique Aqui pra calcular a Porcentagem Baseado no Valor"));
    edtCalculoPRVL->setAutoDefault(false);
    valores->addWidget(edtCalculoPRVL, 1, 4);
    valores->setColumnStretch(5, 1);
    meta->addLayout(valores);
    auto* intervalos = new QGroupBox(QStringLiteral("Intervalos"), tsMeta);
    auto* faixas = new QGridLayout(intervalos);
    for (int faixa = kFaixasInadimplencia - 1; faixa >= 0; --faixa) {
        // Oldest band on the left: band 5 goes to column 6 - 1 - 5 = 0 and band 0 to column 5.
        // Only the layout is reversed, since edtFaixas stays indexed by band.
        const int coluna = kFaixasInadimplencia - 1 - faixa;
        faixas->addWidget(new QLabel(rotuloDaFaixa(faixa), intervalos), 0, coluna);
        auto* campo = new QLineEdit(intervalos);
        campo->setObjectName(QStringLiteral("edt%1").arg(colunaDaFaixa(faixa)));
        campo->setReadOnly(true);
        faixas->addWidget(campo, 1, coluna);
        edtFaixas[faixa] = campo;
    }
    meta->addWidget(intervalos);
    lvPeriodoRegionais = lista(QStringLiteral("lvPeriodoRegionais"), colunasDeFaixas(QStringLiteral("Regional")),
                               {300, 100, 100, 100, 100, 100, 100}, tsMeta);
    lvPeriodoRegionais->setToolTip(QStringLiteral("Duplo Clique na Regional pra Alterar os Dados da Mesma."));
    meta->addWidget(lvPeriodoRegionais, 1);
    lblTotalRegional = new QLabel(QStringLiteral("Total Regionais: R$ 0,00"), tsMeta);
    lblTotalRegional->setObjectName(QStringLiteral("lblTotalRegional"));
    meta->addWidget(lblTotalRegional);

    // "Regionais / Filiais"
    tsFiliais = new QWidget(pgcDados);
    tsFiliais->setObjectName(QStringLiteral("tsFiliais"));
    pgcDados->addTab(tsFiliais, QStringLiteral("Regionais / Filiais"));
    auto* filiais = new QVBoxLayout(tsFiliais);
    filiais->addWidget(titulo(QStringLiteral("Inadimplência - Ordem de Serviço -  Regionais / Filiais"), tsFiliais));
    lsvPeriodoFiliais = lista(QStringLiteral("lsvPeriodoFiliais"), colunasDeFaixas(QStringLiteral("Filial")),
                              {300, 100, 100, 100, 100, 100, 100}, tsFiliais);
    lsvPeriodoFiliais->setToolTip(QStringLiteral("Duplo Clique na Filial pra Alterar os Dados da Mesma."));
    filiais->addWidget(lsvPeriodoFiliais, 1);

    // `clicked` answers the user only, so code that changes the box does not tick or untick the
    // regionals.
    connect(chkTodos, &QCheckBox::clicked, this, [this] { chkTodosClick(); });
    connect(btnCalculoVLPR, &QPushButton::clicked, this, [this] { btnCalculoVLPRClick(); });
    connect(edtCalculoPRVL, &QPushButton::clicked, this, [this] { edtCalculoPRVLClick(); });
    connect(lvPeriodoRegionais, &QTreeWidget::itemDoubleClicked, this, [this] { lvPeriodoRegionaisDblClick(); });
    connect(lsvPeriodoFiliais, &QTreeWidget::itemDoubleClicked, this, [this] { lsvPeriodoFiliaisDblClick(); });
    // Each page is loaded when the user enters it. The signal does not come while the page stays
    // the same, so code that changes the goals from the "Meta" page has to refresh its list
    // itself, as aplicaCalculo does.
    connect(pgcDados, &QTabWidget::currentChanged, this, [this](int indice) {
        if (pgcDados->widget(indice) == tsMeta)
            tsMetaShow();
        else if (pgcDados->widget(indice) == tsFiliais)
            tsFiliaisShow();
    });
}

void TfrmCadMetaComissaoAdimplencia::FormShow()
{
    TfrmCad_SPMestreDetalhe::FormShow();
    // Builds the list anew at each show, so earlier ticks are lost and newly added regionals
    // appear.
    MontaListaRegionais();
}

void TfrmCadMetaComissaoAdimplencia::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    // The latest months, shown oldest first.
    QRY->Add(QStringLiteral("SELECT * FROM (SELECT C.idCompetencia, C.idUsuario, U.nmUsuario, C.dtCompetencia,"
                            " fnFormataData(C.dtRegistro, 'dd/MM/yyyy') AS dtRegistro,"
                            " fnFormataData(C.dtCompetencia, 'MM/yyyy') AS dtCompentencia,"
                            " C.prMeta, C.vlMeta, C.vlnn5Anos, C.vlnn4Anos, C.vlnn3Anos, C.vlnn2Anos, C.vlnn1Anos,"
                            " C.vlnn0Anos"
                            " FROM funCompetenciaComissaoInadimplencia C"
                            " LEFT JOIN vwUsuario U ON C.idUsuario = U.idUsuario"
                            " WHERE 1 = 1"));
    // The key wins over the search: with PreencherCampos set, the searched month is not applied.
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
        QRY->Add(QStringLiteral(" AND C.idCompetencia = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    } else if (Op == TOperacao::l) {
        QRY->Add(QStringLiteral(" AND C.dtCompetencia = :mes"));
        // A text that gives no month binds a null date instead of stopping here. BtnLocalizaClick
        // has already refused such a text unless it was empty.
        QRY->Bind(QStringLiteral(":mes"), exq::contracts::mesDaReferencia(EdtTextoLocaliza->text()).value_or(QDate()));
    }
    // Closes the bracket opened by the first text, so it must be added last. The limit has to act
    // on the descending order to keep the newest months, and the outer order then turns them
    // round: of 40 months, the 10 oldest drop out and the other 30 are listed from the oldest on.
    QRY->Add(QStringLiteral("ORDER BY C.dtCompetencia DESC LIMIT %1) M ORDER BY M.dtCompetencia").arg(kMesesNaLista));
    // The LIMIT inside the text already bounds the rows, so the query's own limit is put at 0.
    QRY->Limitar(0);
}

void TfrmCadMetaComissaoAdimplencia::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("dtCompentencia"), QStringLiteral("Competência"), 100, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmUsuario"), QStringLiteral("Usuário Registro"), 400, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("dtRegistro"), QStringLiteral("Dt. Geração"), 100, dbg, TSemFormato);
}

void TfrmCadMetaComissaoAdimplencia::SetDelete()
{
    SPD->setParam(QStringLiteral("@idCompetencia"), ChaveID);
}

void TfrmCadMetaComissaoAdimplencia::SetFields()
{
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idCompetencia")).toInt();
    edtCompetencia->setTexto(QRY->FieldByName(QStringLiteral("dtCompentencia")).toString().trimmed());
    // The date comes from the text just shown, and an unreadable one leaves it null. It must be
    // set before MontaPeriodos, as must ChaveID, because that method takes the debts by key and
    // works out the periods from the date.
    dtCompetencia = exq::contracts::mesDaReferencia(edtCompetencia->text()).value_or(QDate());
    MontaPeriodos();
}

void TfrmCadMetaComissaoAdimplencia::Foco()
{
    edtCompetencia->setFocus();
}

void TfrmCadMetaComissaoAdimplencia::BtnLocalizaClick()
{
    // A month that is no date finds nothing: it is refused before any query.
    const QString texto = EdtTextoLocaliza->text().trimmed();
    // An empty text is let through to the base search; only a filled one has to be a month.
    if (!texto.isEmpty() && !exq::contracts::mesDaReferencia(texto)) {
        Local->MSG_OK(kReferenciaInvalida, true);
        EdtTextoLocaliza->setFocus();
        return;
    }
    TfrmCad_SPMestreDetalhe::BtnLocalizaClick();
}

void TfrmCadMetaComissaoAdimplencia::tbtIncluiClick()
{
    TfrmCad_SPMestreDetalhe::tbtIncluiClick();
    // The base class decides first whether an insert may start. When NaoInclui is set, the month
    // on screen keeps its list and totals.
    if (NaoInclui)
        return;
    lsv->clear();
    lsv->hide();
    // The totals of the month shown before must not remain as the input of a goal calculation.
    vlTotal = Money();
    dividas = {};
    edtCompetencia->setFocus();
}

// Does the whole saving itself, without the base method: a month is generated from the debts and
// not written from edits, and outside an insert the button does nothing.
void TfrmCadMetaComissaoAdimplencia::tbtGravaClick()
{
    if (Op != TOperacao::i)
        return;
    QStringList chaves;
    QList<int> regionais;
    for (int i = 0; i < clbRegionais->count(); ++i)
        if (clbRegionais->item(i)->checkState() == Qt::Checked) {
            regionais.append(clbRegionais->item(i)->data(Qt::UserRole).toInt());
            chaves << QString::number(regionais.last());
        }
    // The text is rebuilt before the checks, so it follows the ticks even when the month is
    // refused: keys 3 and 7 give "3, 7", no tick gives an empty text. GeraCompetencia receives the
    // list of numbers, not this text.
    idRegional = chaves.join(QStringLiteral(", "));
    if (regionais.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Marque Pelo Menos uma Regional!"), false);
        clbRegionais->setFocus();
        return;
    }
    const std::optional<QDate> mes = exq::contracts::mesDaReferencia(edtCompetencia->text());
    if (!mes) {
        Local->MSG_OK(kReferenciaInvalida, true);
        edtCompetencia->setFocus();
        return;
    }
    int id = 0;
    try {
        id = GeraCompetencia(DM->ADOConnection1, *mes, Local->idUsuario, regionais);
    } catch (const std::exception&) {
        // Leaves before ChaveID and dtCompetencia are touched, with the month and the ticks still
        // in place for another try.
        Local->MSG_OK(QStringLiteral("Erro Ao Gerar os Dados!"), false);
        return;
    }
    Local->MSG_OK(QStringLiteral("Dados Gerados Com Sucesso!"), false);
    // Set only after the month was generated, and before MontaPeriodos below, which reads both
    // fields.
    ChaveID = id;
    dtCompetencia = *mes;
    ReabreLista(true);
    SetVisible();
    Operacao(TOperacao::b);
    PGC->setCurrentWidget(tbsDados);
    pgcDados->setCurrentIndex(0);
    AplicaAbas(false);
    MontaPeriodos();
}

void TfrmCadMetaComissaoAdimplencia::chkTodosClick()
{
    // The box drives the items but not the other way round: unticking one regional afterwards
    // leaves the box as it was.
    for (int i = 0; i < clbRegionais->count(); ++i)
        clbRegionais->item(i)->setCheckState(chkTodos->isChecked() ? Qt::Checked : Qt::Unchecked);
}

void TfrmCadMetaComissaoAdimplencia::MontaPeriodos()
{
    lsv->clear();
    // Totals start again from zero, so calling this twice for a month does not add its debts
    // twice. With an invalid dtCompetencia no debts are read, and the list is shown empty.
    dividas = {};
    vlTotal = Money();
    if (dtCompetencia.isValid())
        for (const DividaDaFaixa& d : DividasDaCompetencia(DM->ADOConnection1, ChaveID)) {
            // The debts are stored by band; the dates of each band are worked out here from the
            // month.
            const PeriodoDaFaixa periodo = periodoDaFaixa(dtCompetencia, d.faixa);
            auto* item = new QTreeWidgetItem(lsv);
            item->setText(0, periodo.inicio.toString(QStringLiteral("dd/MM/yyyy")));
            item->setData(0, Qt::UserRole, d.faixa);
            item->setText(1, periodo.fim.toString(QStringLiteral("dd/MM/yyyy")));
            item->setText(2, rotuloDoPeriodo(d.faixa));
            item->setText(3, QString::number(d.qtdOS));
            item->setText(4, textoDoValor(d.total));
            // The band is assigned while the total is added up, so the two agree as long as each
            // band comes once: 100 in band 0 and 250 in band 2 give those two entries in dividas
            // and 350 in vlTotal. The band is used as an index and must lie from 0 to 5.
            dividas[d.faixa] = d.total;
            vlTotal += d.total;
        }
    lsv->show();
}

void TfrmCadMetaComissaoAdimplencia::tsMetaShow()
{
    edtTotal->setText(textoDoValor(vlTotal));
    // Percentage, amount and bands come from the current row of QRY, so they are only as fresh as
    // the last time it was opened. Without a row they keep their earlier texts, while the total
    // above is always set from vlTotal.
    if (QRY->Active() && !QRY->IsEmpty()) {
        edtMetaPR->setText(textoDoPercentual(QRY->FieldByName(QStringLiteral("prMeta")).toLongLong()));
        edtMetaVl->setValor(exq::db::asMoney(QRY->FieldByName(QStringLiteral("vlMeta"))));
        for (int faixa = 0; faixa < kFaixasInadimplencia; ++faixa)
            edtFaixas[faixa]->setText(textoDoValor(exq::db::asMoney(QRY->FieldByName(colunaDaFaixa(faixa)))));
    }
    MontaRegionais();
}

void TfrmCadMetaComissaoAdimplencia::tsFiliaisShow()
{
    MontaFiliais();
}

void TfrmCadMetaComissaoAdimplencia::MontaRegionais()
{
    // The inner join leaves out a goal whose regional has no row in tbgRegional, from the list and
    // from the sum alike. The sum is kept because abreEditor passes it to the editor as the
    // regionals' total.
    vlTotalRegionais =
        listaMetas(lvPeriodoRegionais,
                   QStringLiteral("SELECT C.*, R.nmRegional AS nome FROM funComissaoInadimplenciaRegional C "
                                  "JOIN tbgRegional R ON C.idRegional = R.idRegional "
                                  "WHERE C.idCompetencia = :c ORDER BY R.nmRegional"),
                   ChaveID, QStringLiteral("idCompetenciaRegional"));
    lblTotalRegional->setText(QStringLiteral("Total das Regionais: R$ ") + textoDoValor(vlTotalRegionais));
}

void TfrmCadMetaComissaoAdimplencia::MontaFiliais()
{
    // The sum is dropped here, since the editor of a branch gets its limits from LimitesDeFilial.
    listaMetas(lsvPeriodoFiliais,
               QStringLiteral("SELECT C.*, F.nmFilial AS nome FROM funComissaoInadimplenciaFilial C "
                              "JOIN tbgFilial F ON C.idFilial = F.idFilial "
                              "WHERE C.idCompetencia = :c ORDER BY F.nmFilial"),
               ChaveID, QStringLiteral("idCompetenciaFilial"));
}

void TfrmCadMetaComissaoAdimplencia::MontaListaRegionais()
{
    clbRegionais->clear();
    exq::db::Query q(DM->ADOConnection1, QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional "
                                                        "ORDER BY nmRegional, idRegional"));
    while (q.next()) {
        auto* item = new QListWidgetItem(q.text(QStringLiteral("nmRegional")).trimmed(), clbRegionais);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // tbtGravaClick reads this key back from the ticked items, so the order or the text of the
        // list has no effect on what is generated.
        item->setData(Qt::UserRole, static_cast<int>(q.integer(QStringLiteral("idRegional"))));
    }
}

void TfrmCadMetaComissaoAdimplencia::aplicaCalculo(const CalculoDaMeta& calculo)
{
    // An empty `recusa` means the calculation was accepted. A refused one shows its reason, moves
    // the focus to the field to correct and leaves the bands and the database as they were.
    if (!calculo.recusa.isEmpty()) {
        Local->MSG_OK(calculo.recusa, false);
        if (calculo.foco == CalculoDaMeta::Campo::Percentual)
            edtMetaPR->setFocus();
        else
            edtMetaVl->setFocus();
        return;
    }
    // The bands are shown before they are saved, so after a failed save the calculated values
    // remain on screen.
    for (int faixa = 0; faixa < kFaixasInadimplencia; ++faixa)
        edtFaixas[faixa]->setText(textoDoValor(calculo.faixas[faixa]));
    try {
        GravaMetas(DM->ADOConnection1, ChaveID, calculo.percentual, calculo.valor, calculo.faixas);
    } catch (const std::exception&) {
        Local->MSG_OK(QStringLiteral("Erro Ao Salvar os Dados!"), false);
        return;
    }
    // Reopened so that QRY holds the goal just saved, which tsMetaShow reads the next time the
    // page is entered.
    ReabreLista(true);
    Local->MSG_OK(QStringLiteral("Dados Atualizados com sucesso!"), false);
    // The page is already open and will not be entered again, so its list is refreshed by hand.
    // The branches need no such call, because tsFiliaisShow reads them when their page opens.
    MontaRegionais();
}

void TfrmCadMetaComissaoAdimplencia::btnCalculoVLPRClick()
{
    // A percentage that cannot be read counts as 0. The amount is replaced only for a percentage
    // above 0, so otherwise the user's amount stays; aplicaCalculo then decides whether to save or
    // refuse.
    const CalculoDaMeta calculo = MetaPeloPercentual(lePercentual(edtMetaPR->text()).value_or(0), vlTotal, dividas);
    if (calculo.percentual > 0)
        edtMetaVl->setValor(calculo.valor);
    aplicaCalculo(calculo);
}

void TfrmCadMetaComissaoAdimplencia::edtCalculoPRVLClick()
{
    const CalculoDaMeta calculo = MetaPeloValor(edtMetaVl->Valor(), vlTotal, dividas);
    // The percentage is replaced only when the calculation is accepted, so a refused amount leaves
    // the earlier percentage in its field.
    if (calculo.recusa.isEmpty())
        edtMetaPR->setText(textoDoPercentual(calculo.percentual));
    aplicaCalculo(calculo);
}

void TfrmCadMetaComissaoAdimplencia::abreEditor(QTreeWidget* lista, bool regional)
{
    QTreeWidgetItem* item = lista->currentItem();
    if (item == nullptr) {
        Local->MSG_OK(regional ? QStringLiteral("Selecione uma Regional pra Alterar!")
                               : QStringLiteral("Selecione uma Filial pra Alterar!"),
                      false);
        return;
    }
    // Created without a parent, so the pointer alone owns the editor and frees it on return, after
    // the modal exec is over.
    auto editor = std::make_unique<TfrmEditaIntervalos>();
    editor->flRegional = regional;
    editor->idChave = item->data(0, Qt::UserRole).toInt();
    editor->lblNome->setText((regional ? QStringLiteral("Regional: ") : QStringLiteral("Filial: ")) + item->text(0));
    // The two kinds take their limits from different places. A regional is measured against the
    // amount now in edtMetaVl and the sum of the listed regionals; a branch gets both figures from
    // LimitesDeFilial, by its own key. idCompetencia is set for a regional only.
    if (regional) {
        editor->idCompetencia = ChaveID;
        editor->Meta = edtMetaVl->Valor();
        editor->VlTotal = vlTotalRegionais;
    } else {
        const LimitesDaFilial limites = LimitesDeFilial(DM->ADOConnection1, editor->idChave);
        editor->Meta = limites.meta;
        editor->VlTotal = limites.total;
    }
    // The values are read back from the cells, so the text written by textoDoValor must stay in a
    // form lerTexto understands; one it cannot read opens as zero. Band 5 comes from column 1 and
    // band 0 from column 6.
    for (int faixa = 0; faixa < kFaixasInadimplencia; ++faixa)
        editor->edtFaixas[faixa]->setValor(
            exq::MoneyEdit::lerTexto(item->text(kFaixasInadimplencia - faixa)).value_or(Money()));
    // Only a confirmed edit reads the rows again. That clears the tree, so `item` must not be used
    // from here on.
    if (editor->exec() == mrOk) {
        if (regional)
            MontaRegionais();
        else
            MontaFiliais();
    }
}

void TfrmCadMetaComissaoAdimplencia::lvPeriodoRegionaisDblClick()
{
    abreEditor(lvPeriodoRegionais, true);
}

void TfrmCadMetaComissaoAdimplencia::lsvPeriodoFiliaisDblClick()
{
    abreEditor(lsvPeriodoFiliais, false);
}
