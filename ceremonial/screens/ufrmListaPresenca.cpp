/*
 * Searches for an order by its number, the deceased's name or the contract, and prints the
 * attendance list of the one chosen in the grid. Localiza loads the results into qry, the grid's
 * model. For a preview, ConfereFiltros both checks that there is a result and stores the chosen
 * order in idOSDoRelatorio_, which MontaConsultas then reads, so the check must come first. The
 * keyboard is enough for the whole path: Enter searches from the text box and previews from the
 * grid.
 */
#include "ceremonial/screens/ufrmListaPresenca.h"

#include "ceremonial/BuscaSalaOS.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/frames/QueryLista.h"
#include "core/uDM.h"
#include "core/widgets/Controles.h"
#include "platform/report/Report.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace exq::controles;

EXQ_REGISTER_SCREEN(TfrmListaPresenca)

TfrmListaPresenca::TfrmListaPresenca(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmListaPresenca"));
    setWindowTitle(QStringLiteral("Lista de Presença"));
    exq::reports::FormularioDeFiltros filtros(this);
    filtros.colunas(4).escolha(cmbLocalizaPor, "cmbLocalizaPor", QStringLiteral("Localizar por:"));
    // The position is the meaning: Localiza casts the current index to LocalizaPresencaPor, so
    // these items must stay in the order of that enumeration.
    cmbLocalizaPor->addItems(
        {QStringLiteral("Nº da OS"), QStringLiteral("Nome do Falecido"), QStringLiteral("Nº do Contrato")});
    EdtTextoLocaliza = Edit(this, "EdtTextoLocaliza");
    BtnLocaliza = Botao(this, "BtnLocaliza", QStringLiteral("Localiza"));
    BtnOK = Botao(this, "BtnOK", QStringLiteral("Visualizar"));
    // The search row: what to search by, the text (taking the width left) and its buttons.
    filtros.campo(QStringLiteral("Informação a ser pesquisada:"), EdtTextoLocaliza)
        .estica()
        .campo(QString(), BtnLocaliza)
        .campo(QString(), BtnOK);
    // One model serves all searches. The grid is bound to it once, and Localiza replaces its
    // statement and reopens it.
    qry = new TQueryLista(this);
    dbg = nomeado(new QTableView(this), "dbg");
    dbg->setModel(qry);
    dbg->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbg->setSelectionMode(QAbstractItemView::SingleSelection);
    dbg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbg->verticalHeader()->hide();

    // The orders found, under the search, growing with the window.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filtros.Separado());
    layout->addWidget(dbg, 1);
    resize(640, 420);

    connect(BtnLocaliza, &QPushButton::clicked, this, [this] { BtnLocalizaClick(); });
    connect(EdtTextoLocaliza, &QLineEdit::returnPressed, this, [this] { BtnLocalizaClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(dbg, &QTableView::doubleClicked, this, [this] { dbgDblClick(); });
}

void TfrmListaPresenca::PrimeiraExibicao()
{
    EdtTextoLocaliza->setFocus();
}

void TfrmListaPresenca::Localiza()
{
    const exq::reports::ComandoSql busca = exq::salas::BuscaListaPresenca(
        DM->ADOConnection1, static_cast<exq::salas::LocalizaPresencaPor>(cmbLocalizaPor->currentIndex()),
        EdtTextoLocaliza->text());
    // The previous statement is dropped before the new one is added, and the parameters are bound
    // before Open runs it.
    qry->Clear();
    qry->Add(busca.sql);
    for (const auto& [nome, valor] : busca.params.items())
        qry->Bind(nome, valor);
    qry->Limitar(0);
    qry->Open();
}

void TfrmListaPresenca::BtnLocalizaClick()
{
    Localiza();
    // Hiding and titling come after Localiza because the columns arrive with the query. They go by
    // position, so a change in the search's column order must be matched here.
    dbg->setColumnHidden(0, true);
    qry->DefineTitulo(1, QStringLiteral("Nº da OS"));
    qry->DefineTitulo(2, QStringLiteral("Data da OS"));
    qry->DefineTitulo(3, QStringLiteral("Nome do Falecido"));
    dbg->setColumnWidth(3, 250);
    if (qry->IsEmpty()) {
        Local->MSG_OK(QStringLiteral("Não foi localizada nenhuma OS."), false);
        EdtTextoLocaliza->setFocus();
        return;
    }
    // The first order found becomes current, on column 1 because column 0 is hidden. With the
    // focus on the grid, a second Enter previews it through FormKeyDown.
    dbg->setCurrentIndex(qry->index(0, 1));
    dbg->setFocus();
}

void TfrmListaPresenca::BtnOKClick()
{
    Visualizar();
}

void TfrmListaPresenca::dbgDblClick()
{
    // Without an open search or any rows a double click does nothing, not even show the refusal
    // that the button would give.
    if (qry->Active() && !qry->IsEmpty())
        BtnOKClick();
}

// More than a check: on success it also fixes which order is printed, so skipping it would leave
// MontaConsultas with the order of an earlier preview.
bool TfrmListaPresenca::ConfereFiltros()
{
    // Only an order the search found is printed.
    if (!qry->Active() || qry->IsEmpty()) {
        Recusa(EdtTextoLocaliza, QStringLiteral("Não foi localizada nenhuma OS."), false);
        return false;
    }
    const QModelIndex atual = dbg->currentIndex();
    // With no current cell the first row is taken; it exists, since an empty result was refused
    // above.
    const int linha = atual.isValid() ? atual.row() : 0;
    // The key is read by column name from the model, so it doesn't matter which columns the grid
    // shows.
    montaRelatorio(qry->value(linha, QStringLiteral("idOS")).toInt());
    return true;
}

// Only records the order; the statement is built later, in MontaConsultas.
void TfrmListaPresenca::montaRelatorio(int idOS)
{
    idOSDoRelatorio_ = idOS;
}

QString TfrmListaPresenca::Modelo() const
{
    return QStringLiteral("ListaPresenca.fr3");
}

QList<exq::reports::ReportScreen::Consulta> TfrmListaPresenca::MontaConsultas()
{
    return {
        {QStringLiteral("Principal"), QStringLiteral("ListaPresenca"), exq::salas::ListaPresenca(idOSDoRelatorio_)}};
}

void TfrmListaPresenca::DefineVariaveis(exq::report::Report& relatorio)
{
    // The list names no user.
    relatorio.setVariable(QStringLiteral("Usuario"), exq::report::Report::quoted(QString()));
}

QList<exq::report::ExportFormat> TfrmListaPresenca::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Xlsx};
}

bool TfrmListaPresenca::FormKeyDown(QKeyEvent* event)
{
    // Enter acts on the grid when the grid holds the window's focus.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() == dbg) {
        BtnOKClick();
        return true;
    }
    return ReportScreen::FormKeyDown(event);
}
