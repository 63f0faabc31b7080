/*
 * Reports the coffins placed inside order components in a period, as a detailed list and as a
 * summary with totals. Three check lists narrow the place: the ticks on regionals decide which
 * administrative branches are offered, and the ticks on both decide which branches are.
 * ColetaFiltros copies the ticked keys into members, and Urnas builds the shared joins and
 * conditions from those members, so it must run before MontaConsultas. Both queries go through
 * Urnas and so cover the same rows.
 */
#include "reports_orders/screens/ufrmImpUrnasOS.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "platform/report/Report.h"
#include "registries/Public.h"
#include "service_orders/Public.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalBlocker>

EXQ_REGISTER_SCREEN(TfrmImpUrnasOS)

namespace {

using exq::reports::ComandoSql;
using exq::reports::ReportFilter;

const QSize kTamanhoDasListas(240, 160);
const QString kMarcaTodos = QStringLiteral("Marcar / Desmarcar Todos");

} // namespace

TfrmImpUrnasOS::TfrmImpUrnasOS(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpUrnasOS"));
    setWindowTitle(QStringLiteral("Relatório de Urnas Usadas nas OS's"));

    // The builder fills the member pointers, which nothing else here assigns. Every use of the
    // lists, boxes and date fields, such as DefineDatas and the connections, therefore has to come
    // after Monta().
    exq::reports::FormularioDeFiltros(this)
        .quadros()
        .marcavel(lstRegional, "lstRegional", QStringLiteral("Regional:"), kTamanhoDasListas)
        .marcavel(clbFilialAdm, "clbFilialAdm", QStringLiteral("Filial Administrativa:"), kTamanhoDasListas)
        .marcavel(lstFilial, "lstFilial", QStringLiteral("Filial:"), kTamanhoDasListas)
        .marcaTodos(chkMarcarRegional, "chkMarcarRegional", kMarcaTodos, lstRegional)
        .marcaTodos(chkTodasFilialAdm, "chkTodasFilialAdm", kMarcaTodos, clbFilialAdm)
        .marcaTodos(chkMarcarFilial, "chkMarcarFilial", kMarcaTodos, lstFilial)
        .quadros()
        .periodo(EdtDtIni, "EdtDtIni", QStringLiteral("OS's do dia:"), EdtDtFim, "EdtDtFim",
                 QStringLiteral("Até o dia:"))
        .botoesAoLado()
        .botao(btnImprimir, "btnImprimir", QStringLiteral("Visualizar"))
        .Monta();

    DefineDatas(EdtDtIni, EdtDtFim, {exq::reports::LinhaDeDatas::H});
    // A tick on a regional refills the administrative branches and the branches; one on an
    // administrative branch, the branches. A box ticks its whole list, refilling once.
    connect(lstRegional, &QListWidget::itemChanged, this, [this] {
        // MontaFilial reads the ticks of clbFilialAdm, so the administrative branches are refilled
        // first. In the opposite order the branches would be filtered by the list that is about to
        // be replaced.
        MontaFilialAdm();
        MontaFilial();
    });
    // MontaFilialAdm blocks this signal while it refills the list, which is why its callers call
    // MontaFilial themselves.
    connect(clbFilialAdm, &QListWidget::itemChanged, this, [this] { MontaFilial(); });
    // Listens to clicked, which a setChecked() from code does not emit, so just the user's own
    // click ticks the list. The inner lambda copies its captures because the parameters are gone
    // by the time of the click.
    const auto marcaTodos = [this](QCheckBox* marca, exq::CheckList* lista, const std::function<void()>& depois) {
        connect(marca, &QCheckBox::clicked, this, [marca, lista, depois] {
            {
                // Each item changed would otherwise emit itemChanged and run the refills: ticking
                // 8 regionals would query both dependent lists 8 times. The inner block ends
                // before depois runs, so one refill follows with all the ticks in place.
                const QSignalBlocker bloqueio(lista);
                lista->MarcaTodos(marca->isChecked());
            }
            // Calling an empty std::function throws, hence the test.
            if (depois)
                depois();
        });
    };
    marcaTodos(chkMarcarRegional, lstRegional, [this] {
        MontaFilialAdm();
        MontaFilial();
    });
    marcaTodos(chkTodasFilialAdm, clbFilialAdm, [this] { MontaFilial(); });
    // No other list depends on the branches, so there is nothing to refill.
    marcaTodos(chkMarcarFilial, lstFilial, {});
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
}

void TfrmImpUrnasOS::PrimeiraExibicao()
{
    // The lists are filled from the top down, because the query of each lower list reads the ticks
    // of the lists above it.
    DatasDeHoje();
    MontaRegional();
    MontaFilialAdm();
    MontaFilial();
}

void TfrmImpUrnasOS::MontaRegional()
{
    // Keeps an itemChanged raised during the fill from starting the dependent refills;
    // PrimeiraExibicao runs those next anyway.
    const QSignalBlocker bloqueio(lstRegional);
    lstRegional->Preenche(QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional ORDER BY nmRegional"), {},
                          QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
}

void TfrmImpUrnasOS::MontaFilialAdm()
{
    ReportFilter f(QStringLiteral("l"));
    f.chaves(QStringLiteral("idRegional"), Local->ChavesClbLista(lstRegional));
    const ComandoSql c =
        f.comando(QStringLiteral("SELECT idFilialAdministrativa, nmFilialAdministrativa FROM tbgFilialAdministrativa"),
                  QStringLiteral(" ORDER BY nmFilialAdministrativa"));
    const QSignalBlocker bloqueio(clbFilialAdm);
    clbFilialAdm->Preenche(c.sql, c.params, QStringLiteral("idFilialAdministrativa"),
                           QStringLiteral("nmFilialAdministrativa"));
}

// Narrows the branches by the regional and by the administrative branch, both read from the ticks
// of the moment rather than from the members set by ColetaFiltros.
void TfrmImpUrnasOS::MontaFilial()
{
    ReportFilter f(QStringLiteral("l"));
    f.chaves(QStringLiteral("idRegional"), Local->ChavesClbLista(lstRegional))
        .chaves(QStringLiteral("idFilialAdministrativa"), Local->ChavesClbLista(clbFilialAdm));
    const ComandoSql c =
        f.comando(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial"), QStringLiteral(" ORDER BY nmFilial"));
    const QSignalBlocker bloqueio(lstFilial);
    lstFilial->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpUrnasOS::btnImprimirClick()
{
    Visualizar();
}

// Only the list ticks are copied; Urnas takes the period from DataInicial() and DataFinal() when
// it builds each query.
void TfrmImpUrnasOS::ColetaFiltros()
{
    idFilial = Local->ChavesClbLista(lstFilial);
    idRegional = Local->ChavesClbLista(lstRegional);
    idFilialAdm = Local->ChavesClbLista(clbFilialAdm);
}

// `selecao` is everything before FROM and `fim` the tail after the conditions. Both may use the
// aliases O, CO, SO, CCO, CSO, F and TOS, so renaming one here means changing the callers. The
// same component source is joined twice: CCO is the containing component, CSO the coffin.
ComandoSql TfrmImpUrnasOS::Urnas(const QString& selecao, const QString& fim) const
{
    // The coffin's link is looked up, not joined: a catalogue that links the same coffin twice
    // to one component does not list it twice.
    ReportFilter f;
    // EXISTS keeps one row per order line. If the catalogue linked coffin 25 twice to component
    // 10, a join would return a line of quantity 2 twice and the summary would add up 4. The place
    // filters all test F, the branch that registered the order.
    f.periodo(QStringLiteral("O.dtOS"), DataInicial(), DataFinal())
        .condicao({QStringLiteral("EXISTS (SELECT 1 FROM funSubComponente SC WHERE SC.idComponente = CO.idComponente"
                                  " AND SC.idSubComponente = SO.idSubComponente AND SC.idGrupoComponente = ?)"),
                   {kGrupoUrna}})
        .chaves(QStringLiteral("F.idRegional"), idRegional)
        .chaves(QStringLiteral("F.idFilial"), idFilial)
        .chaves(QStringLiteral("F.idFilialAdministrativa"), idFilialAdm);
    const QString componente = QLatin1String(exq::registries::kVwComponente);
    return f.comando(selecao + QStringLiteral("\nFROM ") + QLatin1String(exq::service_orders::kFunOS) +
                         QStringLiteral(" O\n"
                                        "JOIN funComponenteOS CO ON CO.idOS = O.idOS\n"
                                        "JOIN funSubComponenteOs SO ON SO.idComponenteOs = CO.idComponenteOs\n"
                                        "JOIN ") +
                         componente +
                         QStringLiteral(" CCO ON CCO.idComponente = CO.idComponente\n"
                                        "JOIN ") +
                         componente +
                         QStringLiteral(" CSO ON CSO.idComponente = SO.idSubComponente\n"
                                        "JOIN tbgFilial F ON F.idFilial = O.idFilialCadastro\n"
                                        "JOIN funTipoOS TOS ON TOS.idTipoOS = O.idTipoOS\n"),
                     fim);
}

ComandoSql TfrmImpUrnasOS::MontaRelatorio() const
{
    // vlCompraUrna: the coffin's unit purchase value, whatever the quantity.
    return Urnas(QStringLiteral("SELECT F.nmFilial, O.cdOS, TOS.nmTipoOS, CCO.nmComponente AS Componente,\n"
                                "       CSO.nmComponente AS Urna, CSO.vlCompra AS vlCompraUrna, O.dtOS,\n"
                                "       SO.qtSubComponenteOs AS Qtd"),
                 QStringLiteral("\nORDER BY F.nmFilial, O.cdOS, SO.idSubComponenteOs\n"));
}

// Two lines of quantities 2 and 1 for a coffin worth 500 give Qtd 3 and vlCompraTotal 1500.
// Grouping is by name, so different coffins with equal names share a row, each line still
// multiplied by its own value.
ComandoSql TfrmImpUrnasOS::MontaResumo() const
{
    // What the coffins cost: each line's quantity times its unit purchase value.
    return Urnas(QStringLiteral("SELECT TOS.nmTipoOS, CCO.nmComponente AS Componente, CSO.nmComponente AS Urna,\n"
                                "       SUM(SO.qtSubComponenteOs) AS Qtd,\n"
                                "       SUM(SO.qtSubComponenteOs * CSO.vlCompra) AS vlCompraTotal"),
                 QStringLiteral("\nGROUP BY TOS.nmTipoOS, CCO.nmComponente, CSO.nmComponente\n"
                                "ORDER BY TOS.nmTipoOS, CCO.nmComponente, CSO.nmComponente\n"));
}

QList<TfrmImpUrnasOS::Consulta> TfrmImpUrnasOS::MontaConsultas()
{
    return {
        {QStringLiteral("Relatorio"), QString(), MontaRelatorio()},
        {QStringLiteral("Resumo"), QString(), MontaResumo()},
    };
}

void TfrmImpUrnasOS::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // Shows the dates as they stand in the fields, while the queries use DataInicial() and
    // DataFinal().
    relatorio.setVariable(QStringLiteral("Periodo"), Report::quoted(QStringLiteral("Período: ") + EdtDtIni->Texto() +
                                                                    QStringLiteral(" a ") + EdtDtFim->Texto()));
}
