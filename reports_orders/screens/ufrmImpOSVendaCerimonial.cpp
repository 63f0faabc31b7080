/*
 * Builds a monthly report of ceremonial components sold, from filter widgets to SQL statements to
 * report variables. The constructor lays out the filters, PrimeiraExibicao fills them from the
 * widest to the narrowest, and each choice refills the lists below it. ColetaFiltros must run
 * before any statement is built: it stores the month and the ticked branches, which Filtro joins
 * with the live state of the other widgets. The list and its summary wrap the same selection,
 * while the two statistics share PorFilial. The statistics box decides together which statements
 * are built, what the template is told and whether its page stays.
 */
#include "reports_orders/screens/ufrmImpOSVendaCerimonial.h"

#include "core/ChavesDosRelatorios.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"

#include <QCheckBox>
#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpOSVendaCerimonial)

namespace {

using exq::reports::ComandoSql;
using exq::reports_orders::FiltroCerimonial;

// A branch under a service manager, of the manager's regional when one is chosen.
const QString kDeGerente =
    QStringLiteral("EXISTS (SELECT 1 FROM cerGerenteServicoFilial GSF JOIN cerGerenteServico GS "
                   "ON GS.idGerenteServico = GSF.idGerenteServico WHERE GSF.idFilial = F.idFilial "
                   "AND (:regional = 0 OR GS.idRegional = :regionalEscolhida))");

// A share of a floor in percent; none when the floor is 0 or missing.
QString percentual(const QString& valor, const QString& piso)
{
    // The factor 100.0 keeps the division out of integer arithmetic, and the brackets around the
    // floor matter because callers pass products. With sales of 2400 and a floor of "1000 * 3" the
    // result is 2400 * 100.0 / (1000 * 3) = 80.00; without the brackets it would be 720. A missing
    // floor times 3 is still NULL, so the COALESCE catches it as well. Both texts go into one arg
    // call, which fills the places in a single pass.
    return QStringLiteral("CASE WHEN COALESCE(%2, 0) = 0 THEN NULL ELSE ROUND(%1 * 100.0 / (%2), 2) END")
        .arg(valor, piso);
}

// Adds the named values of one statement to those of another, for when the SQL of the first has
// been embedded in the second.
void junta(exq::db::SqlParams& destino, const exq::db::SqlParams& origem)
{
    for (const auto& [nome, valor] : origem.items())
        destino.add(nome, valor);
}

} // namespace

TfrmImpOSVendaCerimonial::TfrmImpOSVendaCerimonial(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpOSVendaCerimonial"));
    setWindowTitle(QStringLiteral("OS e Venda de Serviço Cerimonial"));

    // The month field is created by hand because campo receives a finished widget. The pointers of
    // the lists, options and button are set by the chain below, so the connections that use them
    // must stay after it.
    medtDtIni = new exq::MaskedEdit(QStringLiteral("!99/9999;1;_"), this);
    medtDtIni->setObjectName(QStringLiteral("medtDtIni"));
    exq::reports::FormularioDeFiltros(this)
        .campo(QStringLiteral("Competência:"), medtDtIni)
        .lista(cbbRegional, "cbbRegional", QStringLiteral("Regional"), QStringLiteral("--SEM FILTRO POR REGIONAL --"),
               0)
        .lista(cbbFilialAdm, "cbbFilialAdm", QStringLiteral("Filial Administrativa"),
               QStringLiteral("--SEM FILTRO POR FILIAL ADM --"), 0)
        .marcavel(lstFilial, "lstFilial", QStringLiteral("Filial:"), QSize(300, 150))
        .marcaTodos(chkTodas, "chkTodas", QStringLiteral("Selecionar Todas"), lstFilial)
        .quadros()
        .opcoes(rgCerimonial, "rgCerimonial", QStringLiteral("Cerimonial Cadastrado  "),
                {{QStringLiteral("Todos"), 0}, {QStringLiteral("Sim"), 1}, {QStringLiteral("Não"), 2}}, 0)
        .opcoes(rgOrdenacao, "rgOrdenacao", QStringLiteral("Ordenar Por  "),
                {{QStringLiteral("Data"), 0}, {QStringLiteral("Filial"), 1}, {QStringLiteral("Serviço"), 2}}, 0)
        .marca(chkestatistica, "chkestatistica", QStringLiteral("Exibir Estatistica"))
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();

    // The signal activated comes from a choice by the user and not from filling the list in code,
    // which is why PrimeiraExibicao calls the same two methods itself. The administrative branches
    // go first, since the branch list is filtered by the one selected there.
    connect(cbbRegional, &QComboBox::activated, this, [this] {
        MontaFilialAdm();
        MontaFilialPrestadora();
    });
    connect(cbbFilialAdm, &QComboBox::activated, this, [this] { MontaFilialPrestadora(); });
    // Uses clicked, not toggled: MontaFilialPrestadora clears this box in code, and that must not
    // run through the list's ticks.
    connect(chkTodas, &QCheckBox::clicked, this, [this](bool marcado) { lstFilial->MarcaTodos(marcado); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImpOSVendaCerimonial::PrimeiraExibicao()
{
    // Starts at the month of Local->dtServidor, so 15 March 2024 shows as 03/2024, the format that
    // ConfereFiltros and ColetaFiltros later complete with a day.
    medtDtIni->setTexto(Local->dtServidor.date().toString(QStringLiteral("MM/yyyy")));
    medtDtIni->setFocus();
    // Each regional of a manager once.
    cbbRegional->Preenche(QStringLiteral("SELECT R.idRegional, R.nmRegional FROM tbgRegional R WHERE EXISTS "
                                         "(SELECT 1 FROM cerGerenteServico GS WHERE GS.idRegional = R.idRegional) "
                                         "ORDER BY R.nmRegional"),
                          {}, QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
    // The order matters: this list needs the regional loaded above, and the branches below need
    // both selections.
    MontaFilialAdm();
    MontaFilialPrestadora();
}

void TfrmImpOSVendaCerimonial::MontaFilialAdm()
{
    // Offers an administrative branch when at least one of its branches is under a service
    // manager. The EXISTS keeps it to one row however many branches qualify. The regional is bound
    // under two names because the condition uses it twice: 0 switches the test off, another value
    // must equal the manager's regional.
    cbbFilialAdm->Preenche(
        QStringLiteral("SELECT FA.idFilialAdministrativa, FA.nmFilialAdministrativa "
                       "FROM tbgFilialAdministrativa FA WHERE EXISTS (SELECT 1 FROM tbgFilial F "
                       "WHERE F.idFilialAdministrativa = FA.idFilialAdministrativa AND ") +
            kDeGerente + QStringLiteral(") ORDER BY FA.nmFilialAdministrativa"),
        {{":regional", cbbRegional->Chave().toInt()}, {":regionalEscolhida", cbbRegional->Chave().toInt()}},
        QStringLiteral("idFilialAdministrativa"), QStringLiteral("nmFilialAdministrativa"));
}

void TfrmImpOSVendaCerimonial::MontaFilialPrestadora()
{
    // Each branch once, however many managers it has.
    lstFilial->Preenche(QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F WHERE F.flDesativada = 0 "
                                       "AND (:adm = 0 OR F.idFilialAdministrativa = :admEscolhida) AND ") +
                            kDeGerente + QStringLiteral(" ORDER BY F.nmFilial"),
                        {{":adm", cbbFilialAdm->Chave().toInt()},
                         {":admEscolhida", cbbFilialAdm->Chave().toInt()},
                         {":regional", cbbRegional->Chave().toInt()},
                         {":regionalEscolhida", cbbRegional->Chave().toInt()}},
                        QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    // The list has just been refilled, so an old "select all" tick would no longer describe it.
    // Changing the box in code emits no clicked signal, so the list is left as it is.
    chkTodas->setChecked(false);
}

void TfrmImpOSVendaCerimonial::btnVisualizarClick()
{
    Visualizar();
}

bool TfrmImpOSVendaCerimonial::ConfereFiltros()
{
    // The field holds a month and a year, so a first day is put in front to get a full date:
    // 02/2024 is read as 01/02/2024, while 13/2024 or a half-filled field gives an invalid date
    // and is refused.
    const QDate dia = QDate::fromString(QStringLiteral("01/") + medtDtIni->Texto(), QStringLiteral("dd/MM/yyyy"));
    if (!dia.isValid()) {
        Recusa(medtDtIni, QStringLiteral("Data inicial inválida."), true);
        return false;
    }
    return true;
}

void TfrmImpOSVendaCerimonial::ColetaFiltros()
{
    // Repeats the parsing of ConfereFiltros, which keeps no date. The last day is found by going
    // one month forward and one day back, so leap years come out right: 01/02/2024 becomes
    // 01/03/2024 and then 29/02/2024. An invalid month leaves both dates invalid.
    dtIni = QDate::fromString(QStringLiteral("01/") + medtDtIni->Texto(), QStringLiteral("dd/MM/yyyy"));
    dtFim = dtIni.isValid() ? dtIni.addMonths(1).addDays(-1) : QDate();
    idFilial = Local->ChavesClbLista(lstFilial);
    // The names come from the same ticks as the keys above and serve the report's heading; with
    // nothing ticked the text stays empty, which DefineVariaveis relies on.
    QStringList nomes;
    for (int i = 0; i < lstFilial->count(); ++i)
        if (lstFilial->item(i)->checkState() == Qt::Checked)
            nomes << lstFilial->item(i)->text();
    nmFilial = nomes.join(QStringLiteral(", "));
}

// Every statement gets its filter here, so a new criterion added in this place reaches the list,
// the summary and the statistics alike. The dates and the branches are those of the last
// ColetaFiltros, whereas the regional, the administrative branch and the registration option are
// read from the widgets at the moment of the call.
FiltroCerimonial TfrmImpOSVendaCerimonial::Filtro() const
{
    FiltroCerimonial f;
    f.inicio = dtIni;
    // Turns the inclusive last day into an exclusive limit: for February 2024 the limit is
    // 01/03/2024, so a sale at 18:00 on the 29th is still below it.
    f.fimExclusivo = dtFim.addDays(1);
    f.regional = cbbRegional->Chave().toInt();
    f.filialAdministrativa = cbbFilialAdm->Chave().toInt();
    f.filiais = idFilial;
    f.cadastrado = static_cast<FiltroCerimonial::Cadastrado>(rgCerimonial->ItemIndex());
    f.servicoForaDasOrdens = exq::reports::ServicoForaDasOrdens();
    return f;
}

ComandoSql TfrmImpOSVendaCerimonial::MontaQRY() const
{
    // Indexed by the position in rgOrdenacao, so both must keep the same order. Date and code
    // follow the branch or component name as tie-breakers, which keeps rows of one group in date
    // order.
    static const QString ordens[] = {QStringLiteral(" ORDER BY X.dt, X.cd"),
                                     QStringLiteral(" ORDER BY X.nmFilial, X.dt, X.cd"),
                                     QStringLiteral(" ORDER BY X.nmComponente, X.dt, X.cd")};
    // Keeps the index inside the array: -1, a group without a choice, becomes 0 and sorts by date.
    const int ordem = qBound(0, rgOrdenacao->ItemIndex(), 2);
    return exq::reports::envolve(exq::reports_orders::SelecaoCerimonial(Filtro()),
                                 {QStringLiteral("SELECT X.cd, X.dt, X.nmComponente, X.vlComponente, X.qtComponente, "
                                                 "X.idFilial, X.nmFilial, X.flCerimonial"),
                                  QStringLiteral("X"),
                                  ordens[ordem],
                                  {}});
}

ComandoSql TfrmImpOSVendaCerimonial::MontaQRYResumo() const
{
    // Wraps the same selection as MontaQRY, so the quantities add up to the rows listed. Grouping
    // is by name: two rows of one component with quantities 2 and 3 give a single row with 5, and
    // different components that share a name are merged.
    return exq::reports::envolve(exq::reports_orders::SelecaoCerimonial(Filtro()),
                                 {QStringLiteral("SELECT X.nmComponente, SUM(X.qtComponente) AS Qtd"),
                                  QStringLiteral("X"),
                                  QStringLiteral(" GROUP BY X.nmComponente ORDER BY X.nmComponente"),
                                  {}});
}

ComandoSql TfrmImpOSVendaCerimonial::PorFilial() const
{
    // A branch without sales in the month has no row. The year's figures are each branch's whole
    // year, whatever the month's filters.
    const FiltroCerimonial filtro = Filtro();
    // Gives one row per branch with the month's sales, the year's total and the four quarters,
    // before the branch filters.
    const ComandoSql t = exq::reports_orders::TabelaVendidoCerimonialMesEAnoFilial(filtro);
    exq::reports::ReportFilter filiais(QStringLiteral("e"));
    // Drops branches whose sales all fall in other months. The condition looks at the quantity of
    // the month, so the quarters of the branches that remain are not cut down by it.
    filiais.condicao({QStringLiteral("T.qtNoMes > 0"), {}})
        .escolha(QStringLiteral("FI.idRegional"), filtro.regional)
        .escolha(QStringLiteral("FI.idFilialAdministrativa"), filtro.filialAdministrativa)
        .chaves(QStringLiteral("FI.idFilial"), filtro.filiais);
    ComandoSql c = filiais.comando(QStringLiteral("SELECT FI.idFilial, FI.nmFilial, FI.idFilialAdministrativa, "
                                                  "FI.vlPisoCerimonial, T.TotalVendido, T.vlTotal, "
                                                  "T.PrimeiroTrimestre, T.SegundoTrimestre, T.TerceiroTrimestre, "
                                                  "T.QuartoTrimestre FROM (") +
                                   t.sql + QStringLiteral(") T JOIN tbgFilial FI ON FI.idFilial = T.idFilial"));
    // The derived table's placeholders are now inside c.sql, so its values must travel with the
    // filter's own or they would stay unbound.
    junta(c.params, t.params);
    return c;
}

ComandoSql TfrmImpOSVendaCerimonial::MontaEstatistica() const
{
    // A floor of 0 or none gives no percentages.
    const ComandoSql z = PorFilial();
    ComandoSql c;
    // Compares sales with the floor at three scales: the month with one floor, a quarter with
    // three, the year with twelve. With a floor of 10000, sales of 12500 in the month give 125.00
    // and 90000 in the year give 90000 * 100.0 / 120000 = 75.00. MediaMensalAnual is an amount,
    // not a percentage, and divides by 12 even when the year is still running: 90000 gives 7500.
    c.sql = QStringLiteral(
                "SELECT Z.idFilial, Z.nmFilial, CAST(:ano AS INTEGER) AS Ano, Z.vlPisoCerimonial, Z.TotalVendido, ") +
            percentual(QStringLiteral("Z.TotalVendido"), QStringLiteral("Z.vlPisoCerimonial")) +
            QStringLiteral(" AS MediaMes, CAST(ROUND(Z.vlTotal / 12.0, 0) AS BIGINT) AS MediaMensalAnual, ") +
            percentual(QStringLiteral("Z.PrimeiroTrimestre"), QStringLiteral("Z.vlPisoCerimonial * 3")) +
            QStringLiteral(" AS \"1Trimestre\", ") +
            percentual(QStringLiteral("Z.SegundoTrimestre"), QStringLiteral("Z.vlPisoCerimonial * 3")) +
            QStringLiteral(" AS \"2Trimestre\", ") +
            percentual(QStringLiteral("Z.TerceiroTrimestre"), QStringLiteral("Z.vlPisoCerimonial * 3")) +
            QStringLiteral(" AS \"3Trimestre\", ") +
            percentual(QStringLiteral("Z.QuartoTrimestre"), QStringLiteral("Z.vlPisoCerimonial * 3")) +
            QStringLiteral(" AS \"4Trimestre\", ") +
            percentual(QStringLiteral("Z.vlTotal"), QStringLiteral("Z.vlPisoCerimonial * 12")) +
            QStringLiteral(" AS Anual FROM (") + z.sql + QStringLiteral(") Z ORDER BY Z.idFilial");
    c.params = z.params;
    // The year is a value of this outer statement, added to those inherited from PorFilial. It
    // comes from dtIni, so ColetaFiltros must have read a valid month.
    c.params.add(QStringLiteral(":ano"), dtIni.year());
    return c;
}

ComandoSql TfrmImpOSVendaCerimonial::MontaEstatisticaFilialAdm() const
{
    const ComandoSql z = PorFilial();
    // The administrative branch's floor is the sum of its branches' floors, a missing one counting
    // as 0 while its sales still count. Floors of 1000 and none with sales of 800 and 400 give
    // 1200 * 100.0 / 1000 = 120.00. Branches without sales in the month have no row in PorFilial,
    // so they add neither floor nor sales.
    const QString piso = QStringLiteral("SUM(COALESCE(Z.vlPisoCerimonial, 0))");
    ComandoSql c;
    // The name is looked up by a subquery on the grouped key, so the GROUP BY needs nothing but
    // the key.
    c.sql = QStringLiteral("SELECT Z.idFilialAdministrativa, (SELECT FA.nmFilialAdministrativa FROM "
                           "tbgFilialAdministrativa FA WHERE FA.idFilialAdministrativa = Z.idFilialAdministrativa) "
                           "AS nmFilialAdministrativa, CAST(:ano AS INTEGER) AS Ano, ") +
            piso + QStringLiteral(" AS vlPisoCerimonial, SUM(Z.TotalVendido) AS TotalVendido, ") +
            percentual(QStringLiteral("SUM(Z.TotalVendido)"), piso) +
            QStringLiteral(" AS MediaMes, CAST(ROUND(SUM(Z.vlTotal) / 12.0, 0) AS BIGINT) AS MediaMensalAnual, ") +
            percentual(QStringLiteral("SUM(Z.PrimeiroTrimestre)"), piso + QStringLiteral(" * 3")) +
            QStringLiteral(" AS \"1Trimestre\", ") +
            percentual(QStringLiteral("SUM(Z.SegundoTrimestre)"), piso + QStringLiteral(" * 3")) +
            QStringLiteral(" AS \"2Trimestre\", ") +
            percentual(QStringLiteral("SUM(Z.TerceiroTrimestre)"), piso + QStringLiteral(" * 3")) +
            QStringLiteral(" AS \"3Trimestre\", ") +
            percentual(QStringLiteral("SUM(Z.QuartoTrimestre)"), piso + QStringLiteral(" * 3")) +
            QStringLiteral(" AS \"4Trimestre\", ") +
            percentual(QStringLiteral("SUM(Z.vlTotal)"), piso + QStringLiteral(" * 12")) +
            QStringLiteral(" AS Anual FROM (") + z.sql +
            QStringLiteral(") Z GROUP BY Z.idFilialAdministrativa ORDER BY Z.idFilialAdministrativa");
    c.params = z.params;
    c.params.add(QStringLiteral(":ano"), dtIni.year());
    return c;
}

QList<TfrmImpOSVendaCerimonial::Consulta> TfrmImpOSVendaCerimonial::MontaConsultas()
{
    QList<Consulta> consultas = {
        {QStringLiteral("Principal"), QStringLiteral("Exequorio_OSeVendaCerimonial_MontaQry.SQL"), MontaQRY()},
        {QStringLiteral("Resumo"), QStringLiteral("Exequorio_OSeVendaCerimonial_MontaResumo.SQL"), MontaQRYResumo()},
    };
    // The statistics are built on request; DefineVariaveis and OcultaPaginas test the same box,
    // and the three must agree or the template would show a page without its data.
    if (chkestatistica->isChecked()) {
        consultas << Consulta{QStringLiteral("EstatisticaFilial"),
                              QStringLiteral("Exequorio_OSeVendaCerimonial_MontaResumoEstatistica.SQL"),
                              MontaEstatistica()}
                  << Consulta{QStringLiteral("EstatisticaFilialADM"),
                              QStringLiteral("Exequorio_OSeVendaCerimonial_MontaResumoEstatisticaFilialADM.SQL"),
                              MontaEstatisticaFilialAdm()};
    }
    return consultas;
}

void TfrmImpOSVendaCerimonial::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(QStringLiteral("Competência: ") + medtDtIni->Texto()));
    relatorio.setVariable(QStringLiteral("FilialAdm"),
                          Report::quoted(QStringLiteral("Filial ADM: ") + cbbFilialAdm->currentText()));
    // Without ticked branches the heading says that all are included instead of printing an empty
    // list.
    relatorio.setVariable(QStringLiteral("Filial"),
                          Report::quoted(QStringLiteral("Filial: ") +
                                         (nmFilial.isEmpty() ? QStringLiteral("Todas as Filiais") : nmFilial)));
    // The flag is inverted: "0" goes with the statistics and "1" without them.
    relatorio.setVariable(QStringLiteral("SubReport"),
                          Report::quoted(chkestatistica->isChecked() ? QStringLiteral("0") : QStringLiteral("1")));
}

void TfrmImpOSVendaCerimonial::OcultaPaginas(exq::report::Report& relatorio)
{
    if (!chkestatistica->isChecked())
        relatorio.hidePage(kPaginaEstatistica);
}
