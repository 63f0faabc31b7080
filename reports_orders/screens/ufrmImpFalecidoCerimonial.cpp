/*
 * Builds the filter screen and the SQL for a list of deceased persons taken from service orders.
 * Ticks in four check lists are turned into key lists held in members, and MontaRelatorio reads
 * those members rather than the lists, so ColetaFiltros has to run before it. The regional list
 * also drives the branch list: a change of its ticks refreshes idRegional and then refills the
 * branches through MontaFilial. That member is thus shared by the live screen and by the run.
 */
#include "reports_orders/screens/ufrmImpFalecidoCerimonial.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "service_orders/Public.h"

#include <QCheckBox>
#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpFalecidoCerimonial)

namespace {

const QSize kTamanhoDasListas(220, 130);
const QString kMarcaTodos = QStringLiteral("Marcar / Desmacar Todos");

} // namespace

TfrmImpFalecidoCerimonial::TfrmImpFalecidoCerimonial(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpFalecidoCerimonial"));
    setWindowTitle(QStringLiteral("Lista Falecido"));

    exq::reports::FormularioDeFiltros(this)
        .quadros()
        .periodoJunto(EdtDtIni, "EdtDtIni", QStringLiteral("Falecidos do dia:"), EdtDtFim, "EdtDtFim",
                      QStringLiteral("Até o dia:"))
        .quadros()
        .marcavel(clbTipo, "clbTipo", QStringLiteral("Tipo de OS:"), kTamanhoDasListas)
        .marcavel(clbReligiao, "clbReligiao", QStringLiteral("Religião"), kTamanhoDasListas)
        .marcavel(clbRegional, "clbRegional", QStringLiteral("Regional"), kTamanhoDasListas)
        .marcavel(clbFilial, "clbFilial", QStringLiteral("Filial"), kTamanhoDasListas)
        .marcaTodos(chkTipo, "chkTipo", kMarcaTodos, clbTipo)
        .marcaTodos(chkReligiao, "chkReligiao", kMarcaTodos, clbReligiao)
        .marcaTodos(chkRegional, "chkRegional", kMarcaTodos, clbRegional)
        .marcaTodos(chkFilial, "chkFilial", kMarcaTodos, clbFilial)
        .botao(btnImprimir, "btnImprimir", QStringLiteral("Visualizar"))
        .Monta();

    DefineDatas(EdtDtIni, EdtDtFim, {exq::reports::LinhaDeDatas::I});
    connect(chkTipo, &QCheckBox::toggled, this, [this](bool ligado) { clbTipo->MarcaTodos(ligado); });
    connect(chkReligiao, &QCheckBox::toggled, this, [this](bool ligado) { clbReligiao->MarcaTodos(ligado); });
    connect(chkFilial, &QCheckBox::toggled, this, [this](bool ligado) { clbFilial->MarcaTodos(ligado); });
    // Unlike the other three boxes, this one has a dependent list to refill.
    connect(chkRegional, &QCheckBox::toggled, this, [this](bool ligado) {
        // MarcaTodos changes the rows one at a time, and each change would fire itemChanged and
        // run the branch query again. With ten regionals that could mean ten queries; with the
        // signals blocked there is one, made below.
        const QSignalBlocker bloqueio(clbRegional);
        clbRegional->MarcaTodos(ligado);
        // Must come before MontaFilial, which reads idRegional and not the list.
        idRegional = Local->ChavesClbLista(clbRegional);
        MontaFilial();
    });
    // Covers regionals ticked one by one; the box that ticks them all blocks this signal and does
    // the same work itself.
    connect(clbRegional, &QListWidget::itemChanged, this, [this] {
        idRegional = Local->ChavesClbLista(clbRegional);
        MontaFilial();
    });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
}

void TfrmImpFalecidoCerimonial::PrimeiraExibicao()
{
    MontaTipoOS();
    MontaReligiao();
    MontaRegional();
    MontaFilial();
    // The month of the server's date.
    const QDate hoje = Local->dtServidor.date();
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    EdtDtIni->setTexto(primeiro.toString(QStringLiteral("dd/MM/yyyy")));
    // The last day is found by going to the first of the next month and back one day, which copes
    // with months of any length. From 15 February of a leap year, the first is 01/02, a month
    // later is 01/03, and a day less gives 29/02. In December the step passes through January of
    // the next year and returns to 31/12.
    EdtDtFim->setTexto(primeiro.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
}

void TfrmImpFalecidoCerimonial::MontaTipoOS()
{
    clbTipo->Preenche(QStringLiteral("SELECT idTipoOS, nmTipoOS FROM funTipoOS ORDER BY nmTipoOS"), {},
                      QStringLiteral("idTipoOS"), QStringLiteral("nmTipoOS"));
}

void TfrmImpFalecidoCerimonial::MontaReligiao()
{
    clbReligiao->Preenche(QStringLiteral("SELECT idReligiao, nmReligiao FROM TbgReligiao ORDER BY nmReligiao"), {},
                          QStringLiteral("idReligiao"), QStringLiteral("nmReligiao"));
}

void TfrmImpFalecidoCerimonial::MontaRegional()
{
    clbRegional->Preenche(QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional ORDER BY nmRegional"), {},
                          QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
}

void TfrmImpFalecidoCerimonial::MontaFilial()
{
    // The branches in use, of the ticked regionals.
    exq::reports::ReportFilter filtro;
    filtro.condicao({QStringLiteral("flDesativada = ?"), {0}}).chaves(QStringLiteral("idRegional"), idRegional);
    const exq::reports::ComandoSql c =
        filtro.comando(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial"), QStringLiteral("ORDER BY nmFilial"));
    clbFilial->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpFalecidoCerimonial::btnImprimirClick()
{
    Visualizar();
}

// Takes a snapshot of the ticks for the run. Without it MontaRelatorio would use the keys of the
// previous run, or none at all on the first.
void TfrmImpFalecidoCerimonial::ColetaFiltros()
{
    idTipo = Local->ChavesClbLista(clbTipo);
    idReligiao = Local->ChavesClbLista(clbReligiao);
    idRegional = Local->ChavesClbLista(clbRegional);
    idFilial = Local->ChavesClbLista(clbFilial);
}

// The branch tested is the order's destination, and the regional is read from that same branch, so
// ticks in both lists must hold together. The religion is left-joined, which keeps a deceased
// without one, but only while no religion is ticked: a NULL idReligiao matches no key. The inner
// joins drop an order that lacks the deceased's person records or a destination branch.
exq::reports::ComandoSql TfrmImpFalecidoCerimonial::MontaRelatorio() const
{
    // Conventional orders only; a deceased without a religion is listed.
    exq::reports::ReportFilter filtro;
    filtro.condicao({QStringLiteral("O.flOSDeMembro = ?"), {0}})
        .periodo(QStringLiteral("PF.dtFalecimento"), DataInicial(), DataFinal())
        .chaves(QStringLiteral("O.idTipoOS"), idTipo)
        .chaves(QStringLiteral("PF.idReligiao"), idReligiao)
        .chaves(QStringLiteral("F.idRegional"), idRegional)
        .chaves(QStringLiteral("F.idFilial"), idFilial);
    return filtro.comando(QStringLiteral("SELECT P.nmPessoa, PF.dtFalecimento, F.nmFilial, R.nmReligiao, O.cdOS\n"
                                         "FROM ") +
                              QLatin1String(exq::service_orders::kFunOS) +
                              QStringLiteral(" O\n"
                                             "JOIN tbgPessoa P ON O.idPessoaFalecida = P.idPessoa\n"
                                             "JOIN tbgPessoaFisica PF ON P.idPessoa = PF.idPessoa\n"
                                             "LEFT JOIN TbgReligiao R ON PF.idReligiao = R.idReligiao\n"
                                             "JOIN tbgFilial F ON O.idFilialDestino = F.idFilial\n"),
                          QStringLiteral("ORDER BY PF.dtFalecimento, O.cdOS\n"));
}

QList<TfrmImpFalecidoCerimonial::Consulta> TfrmImpFalecidoCerimonial::MontaConsultas()
{
    // Not dumped.
    return {{QStringLiteral("Listagem"), QString(), MontaRelatorio()}};
}
