/*
 * Lists the services rendered to the deceased, taken from two sources with the same columns: the
 * service lines of orders and those of component sales. ColetaFiltros copies the choices other
 * than the dates into members, Filtros turns them into conditions for either source, and Servicos
 * picks one source or joins both. The detail list and the count per service are both built on
 * Servicos, so they cover the same rows. ColetaFiltros must run before the statements are built
 * and before DefineVariaveis, which reads captions it leaves behind.
 */
#include "reports_orders/screens/ufrmImpFalecidosServicoPrestado.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/services/TextServices.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "service_orders/Public.h"

#include <QCheckBox>
#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpFalecidosServicoPrestado)

namespace {

using exq::reports::ComandoSql;
using exq::reports::Condicao;

// "Mostrar OS": "Todas", "De Membro", "Convencional". In the sale part the flag is that of the
// sale's order, so a sale without one drops out under either choice.
const QList<Condicao> kMostrarOSServico = {
    {},
    {QStringLiteral("OS.flOSDeMembro = ?"), {1}},
    {QStringLiteral("OS.flOSDeMembro <> ?"), {1}},
};

// "Tipo": both parts, the orders' or the sales'.
enum TipoDeParte { Todas = 0, SoOS = 1, SoVenda = 2 };

const QSize kTamanhoDasListas(220, 110);

// A text that cannot be read gives an invalid QTime instead of an error. ConfereFiltros checks a
// pair of hours when its box is ticked, and Filtros reads the pair under the same condition, so an
// invalid value from an unticked pair stays unused.
QTime horaServico(const exq::MaskedEdit* campo)
{
    const auto lida = exq::parseDataHora(campo->Texto());
    return lida ? lida->time() : QTime();
}

// Whole years from birth to death (days over 365.25, in integers on both engines), "-" when a
// date is missing.
QString idadeNoFalecimento(const exq::db::Dialect& d)
{
    // Multiplying by 4 and dividing by 1461 is the division by 365.25 without fractions. From 1
    // January 2000 to 1 January 2020 there are 7305 days: 29220 / 1461 = 20; one day less gives
    // 29216 and, cut to an integer, 19. The number is cast to text because the other branch of the
    // CASE is the text "-".
    return QStringLiteral("CASE WHEN PF.dtNascimento IS NULL OR PF.dtFalecimento IS NULL THEN '-' "
                          "ELSE CAST((%1 * 4) / 1461 AS VARCHAR(10)) END")
        .arg(d.daysBetween(QStringLiteral("PF.dtNascimento"), QStringLiteral("PF.dtFalecimento")));
}

} // namespace

TfrmImpFalecidosServicoPrestado::TfrmImpFalecidosServicoPrestado(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpFalecidosServicoPrestado"));
    setWindowTitle(QStringLiteral("Relatório de Falecidos por Serviço Prestado"));

    // The builder receives the member pointers with their object names and creates the widgets, so
    // nothing may use them before this chain has run. The size limits and connections below depend
    // on that order.
    exq::reports::FormularioDeFiltros(this)
        .periodo(EdtDtIni, "EdtDtIni", QStringLiteral("Falecidos do dia:"), EdtDtFim, "EdtDtFim",
                 QStringLiteral("Até o dia:"))
        .marca(chbFiltrarPorHora, "chbFiltrarPorHora", QStringLiteral("Filtrar por Hora (Do dia do Falecimento)"))
        .horas(EdtHrInicio, "EdtHrInicio", QStringLiteral("Hora Inicial"), EdtHrFim, "EdtHrFim",
               QStringLiteral("Hora Final"))
        .marca(chkFiltrarPorHoraFalecimento, "chkFiltrarPorHoraFalecimento",
               QStringLiteral("Filtrar Falecidos durante o Horário"))
        .horas(EdtHrInicioFalecimento, "EdtHrInicioFalecimento", QStringLiteral("Hora Inicial"), EdtHrFimFalecimento,
               "EdtHrFimFalecimento", QStringLiteral("Hora Final"))
        .aoLado()
        .lista(cbbCmbCoordenador, "cbbCmbCoordenador", QStringLiteral("Coordenador:"),
               QStringLiteral("--TODOS OS COORDENADORES"), 240)
        .lista(cbbCmbEmpresa, "cbbCmbEmpresa", QStringLiteral("Empresa:"), QStringLiteral("--TODAS AS EMPRESAS"), 240)
        .lista(CmbCausaDeMorte, "CmbCausaDeMorte", QStringLiteral("Causa de Morte:"),
               QStringLiteral("--TODAS AS CAUSAS"), 240)
        .quadros()
        .marcavel(chklstRegional, "chklstRegional", QStringLiteral("Regional:"), kTamanhoDasListas)
        .marcavel(lstPrestadora, "lstPrestadora", QStringLiteral("Filial Prestadora:"), kTamanhoDasListas)
        .marcavel(lstRecebedora, "lstRecebedora", QStringLiteral("Filial Recebedora:"), kTamanhoDasListas)
        .marcavel(lstServicoPrestado, "lstServicoPrestado", QStringLiteral("Serviço Prestado:"), kTamanhoDasListas)
        .quadros()
        .opcoes(rgMostrarOS, "rgMostrarOS", QStringLiteral("Mostrar OS"),
                {{QStringLiteral("Todas"), 0}, {QStringLiteral("De Membro"), 1}, {QStringLiteral("Convencional"), 2}},
                0)
        .opcoes(rgTipo, "rgTipo", QStringLiteral("Tipo"),
                {{QStringLiteral("Todas"), 0}, {QStringLiteral("OS"), 1}, {QStringLiteral("Venda Componente"), 2}}, 0)
        .botoesAoLado(true)
        .botao(Button1, "Button1", QStringLiteral("Visualizar"))
        .Monta();
    // Caps the height a little above the 110 of the requested size, so a tall window does not
    // stretch the four lists.
    for (exq::CheckList* lista : {chklstRegional, lstPrestadora, lstRecebedora, lstServicoPrestado})
        lista->setMaximumHeight(130);

    // The base class needs these two fields for DatasDeHoje, DataInicial and DataFinal, which are
    // called without arguments.
    DefineDatas(EdtDtIni, EdtDtFim, {exq::reports::LinhaDeDatas::A});
    // Only a change of the box reaches this handler; the state at opening is set by
    // PrimeiraExibicao.
    connect(chbFiltrarPorHora, &QCheckBox::toggled, this,
            [this](bool ligado) { HabilitaHoras(ligado, EdtHrInicio, EdtHrFim); });
    connect(chkFiltrarPorHoraFalecimento, &QCheckBox::toggled, this,
            [this](bool ligado) { HabilitaHoras(ligado, EdtHrInicioFalecimento, EdtHrFimFalecimento); });
    connect(cbbCmbCoordenador, &QComboBox::currentIndexChanged, this, [this] { MontaFilialCadastro(); });
    connect(cbbCmbEmpresa, &QComboBox::currentIndexChanged, this, [this] { MontaFilialCadastro(); });
    // As the screen has always done: a cause of death chosen refills the providing branches,
    // which lose their ticks.
    connect(CmbCausaDeMorte, &QComboBox::currentIndexChanged, this, [this] { MontaFilialCadastro(); });
    // The list emits this for each item whose check state changes, so every tick of a regional
    // refills both branch lists. The receiving branches come back complete, since their query
    // ignores the regional, but branches have to be ticked after the regionals.
    connect(chklstRegional, &QListWidget::itemChanged, this, [this] {
        MontaFilialCadastro();
        MontaFilialDestino();
    });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

// The hour fields are disabled by hand because unticked boxes emit no toggled signal at opening.
// Coordinators, companies and regionals are filled before MontaFilialCadastro, which reads them.
// The combos are not blocked here, so a fill may also trigger that refill; nothing is ticked yet,
// so repeating it loses nothing.
void TfrmImpFalecidosServicoPrestado::PrimeiraExibicao()
{
    DatasDeHoje();
    HabilitaHoras(false, EdtHrInicio, EdtHrFim);
    HabilitaHoras(false, EdtHrInicioFalecimento, EdtHrFimFalecimento);
    MontaCoordenador();
    MontaEmpresa();
    MontaRegional();
    MontaFilialCadastro();
    MontaFilialDestino();
    MontaCausaDeMorte();
    MontaServico();
}

void TfrmImpFalecidosServicoPrestado::MontaCoordenador()
{
    // The coordinator's name lives in the person table. The join is inner, so a coordinator
    // without a person row is not offered.
    cbbCmbCoordenador->Preenche(QStringLiteral("SELECT C.idCoordenador, P.nmPessoa FROM tbgCoordenador C "
                                               "JOIN tbgPessoa P ON C.idPessoaFisica = P.idPessoa ORDER BY P.nmPessoa"),
                                {}, QStringLiteral("idCoordenador"), QStringLiteral("nmPessoa"));
}

void TfrmImpFalecidosServicoPrestado::MontaEmpresa()
{
    // Offers companies whose deactivated flag is 0. An empty flag does not equal 0 in SQL, so such
    // a company is left out as well.
    cbbCmbEmpresa->Preenche(QStringLiteral("SELECT E.idEmpresa, E.nmRazaoSocial FROM tbgEmpresa E "
                                           "WHERE E.flDesativado = :ativa ORDER BY E.nmRazaoSocial"),
                            {{":ativa", 0}}, QStringLiteral("idEmpresa"), QStringLiteral("nmRazaoSocial"));
}

void TfrmImpFalecidosServicoPrestado::MontaRegional()
{
    chklstRegional->Preenche(QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional ORDER BY nmRegional"), {},
                             QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
}

void TfrmImpFalecidosServicoPrestado::MontaFilialCadastro()
{
    // The providing branches under the chosen coordinator and company and the ticked regionals.
    exq::reports::ReportFilter filtro;
    // Only branches flagged as providing services qualify, and the other choices narrow them
    // further. The widgets are read directly instead of the collected members, because this runs
    // while the user is still choosing, before ColetaFiltros.
    filtro.condicao({QStringLiteral("flFilialPrestadoraServico = ?"), {1}})
        .escolha(QStringLiteral("idCoordenador"), cbbCmbCoordenador->ChaveOuZero())
        .escolha(QStringLiteral("idEmpresa"), cbbCmbEmpresa->ChaveOuZero())
        .chaves(QStringLiteral("idRegional"), Local->ChavesClbLista(chklstRegional));
    // The filter returns text and values as one command, and both must go to Preenche together,
    // since the text holds a placeholder for each value.
    const ComandoSql c =
        filtro.comando(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial"), QStringLiteral("ORDER BY nmFilial"));
    lstPrestadora->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpFalecidosServicoPrestado::MontaFilialDestino()
{
    // Unlike the providing branches, there is no test of the service flag here: any branch can
    // receive.
    lstRecebedora->Preenche(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial"), {},
                            QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpFalecidosServicoPrestado::MontaCausaDeMorte()
{
    CmbCausaDeMorte->Preenche(
        QStringLiteral("SELECT idCausaMorte, dsCausaMorte FROM FunCausaMorte ORDER BY dsCausaMorte"), {},
        QStringLiteral("idCausaMorte"), QStringLiteral("dsCausaMorte"));
}

void TfrmImpFalecidosServicoPrestado::MontaServico()
{
    lstServicoPrestado->Preenche(QStringLiteral("SELECT idServicoPrestado, nmServicoPrestado FROM "
                                                "funServicoPrestado ORDER BY nmServicoPrestado"),
                                 {}, QStringLiteral("idServicoPrestado"), QStringLiteral("nmServicoPrestado"));
}

void TfrmImpFalecidosServicoPrestado::Button1Click()
{
    // The run belongs to the base class, which comes back to this screen through the overrides
    // that check, collect, build the statements and set the variables.
    Visualizar();
}

bool TfrmImpFalecidosServicoPrestado::ConfereFiltros()
{
    // A blank or impossible hour would reach the statement as a wrong bound.
    if (chbFiltrarPorHora->isChecked() &&
        !ConfereHoras(EdtHrInicio, EdtHrFim, exq::reports::LinhaDeHoras::Padrao, true))
        return false;
    // The two hour filters are independent and may both be on. The first pair that fails ends the
    // check, and a pair whose box is clear is not looked at.
    if (chkFiltrarPorHoraFalecimento->isChecked() &&
        !ConfereHoras(EdtHrInicioFalecimento, EdtHrFimFalecimento, exq::reports::LinhaDeHoras::Padrao, true))
        return false;
    return true;
}

// Copying the choices once gives the detail list and the count per service the same filters. The
// dates are not copied: Filtros asks the base class for them.
void TfrmImpFalecidosServicoPrestado::ColetaFiltros()
{
    idRegional = Local->ChavesClbLista(chklstRegional);
    const QStringList regionais = Local->RetornaValoresCheckList(chklstRegional, 0);
    // Position 2 of the returned list equal to "1" selects the fixed caption for all regionals;
    // otherwise position 1 supplies the text. QStringList::value gives an empty string for a
    // missing position, where operator[] would be out of range.
    Regional = regionais.value(2) == QLatin1String("1") ? QStringLiteral("TODAS AS REGIONAIS") : regionais.value(1);
    idFilialPrestadora = Local->ChavesClbLista(lstPrestadora);
    const QStringList prestadoras = Local->RetornaValoresCheckList(lstPrestadora, 0);
    Filial = prestadoras.value(2) == QLatin1String("1") ? QStringLiteral("TODAS AS FILIAIS PRESTADORA")
                                                        : prestadoras.value(1);
    idFilialRecebedora = Local->ChavesClbLista(lstRecebedora);
    idServicoOS = Local->ChavesClbLista(lstServicoPrestado);
    idCoordenador = cbbCmbCoordenador->ChaveOuZero();
    idEmpresa = cbbCmbEmpresa->ChaveOuZero();
    idCausaMorte = CmbCausaDeMorte->ChaveOuZero();
    // These are positions, not keys: mostrarOS indexes kMostrarOSServico and tipo is compared with
    // TipoDeParte. The options in the constructor must stay in the same order as both.
    mostrarOS = rgMostrarOS->ItemIndex();
    tipo = rgTipo->ItemIndex();
    porHora = chbFiltrarPorHora->isChecked();
    porHoraFalecimento = chkFiltrarPorHoraFalecimento->isChecked();
    // The hours are read even when their boxes are clear and may then be invalid; porHora and
    // porHoraFalecimento decide whether they count.
    horaInicio = horaServico(EdtHrInicio);
    horaFim = horaServico(EdtHrFim);
    horaInicioFalecimento = horaServico(EdtHrInicioFalecimento);
    horaFimFalecimento = horaServico(EdtHrFimFalecimento);
}

// Serves both parts, so each must declare the aliases OS, FC, FD and SP, although FD is the
// receiving branch in one and the selling branch in the other. dia is the column tested by whole
// days, and instante the one tested with hours. The prefix separates the parameters of the parts
// when they are joined.
exq::reports::ReportFilter TfrmImpFalecidosServicoPrestado::Filtros(const QString& prefixo, const QString& dia,
                                                                    const QString& instante) const
{
    exq::reports::ReportFilter filtro(prefixo);
    // Some of these tables are left-joined, and a condition on them removes the rows without a
    // match: ticking services drops lines with no service record, and choosing a cause of death
    // drops sales without an order.
    filtro.opcao(kMostrarOSServico, mostrarOS)
        .escolha(QStringLiteral("FC.idCoordenador"), idCoordenador)
        .escolha(QStringLiteral("FC.idEmpresa"), idEmpresa)
        .chaves(QStringLiteral("FC.idRegional"), idRegional)
        .chaves(QStringLiteral("FC.idFilial"), idFilialPrestadora)
        .chaves(QStringLiteral("FD.idFilial"), idFilialRecebedora)
        .chaves(QStringLiteral("SP.idServicoPrestado"), idServicoOS)
        .escolha(QStringLiteral("OS.idCausaMorte"), idCausaMorte);
    // The days of the period bound the rows by the day column's index; with hours, the instant
    // runs from the start day's hour up to the end day's hour (the end day not advanced).
    if (dia != instante || !porHora)
        filtro.periodo(dia, DataInicial(), DataFinal());
    // The hours trim the two ends of one continuous stretch, not each day. From 1 May 08:00 to 3
    // May 18:00, an instant at 23:00 on 2 May is in and one at 07:30 on 1 May is out. Orders keep
    // their day bounds as well, since their two columns differ; for sales this replaces them.
    if (porHora)
        filtro.periodo(instante, QDateTime(DataInicial(), horaInicio), QDateTime(DataFinal(), horaFim));
    if (porHoraFalecimento) {
        // Whichever part, the hours of death read the order's instant of death: a sale's own
        // time says nothing of it, and a sale without an order has none (it drops out).
        const QString hora = DM->ADOConnection1.dialect().timeOfDay(QStringLiteral("OS.dtFalecimento"));
        // A start after the end is a window across midnight: the night from 22:00 to 06:00.
        const QString juncao =
            horaInicioFalecimento > horaFimFalecimento ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
        // This window applies to the time of day on any date. From 22:00 to 06:00 the test is an
        // OR: 23:30 passes the first half, 05:00 the second, and noon neither. From 08:00 to 18:00
        // it is an AND, with 18:00 itself left out, and equal hours match nothing. The parentheses
        // keep the OR from escaping into the neighbouring conditions, and the values must stay in
        // the order start, end.
        filtro.condicao(
            {QStringLiteral("(%1 >= ?%2%1 < ?)").arg(hora, juncao), {horaInicioFalecimento, horaFimFalecimento}});
    }
    return filtro;
}

ComandoSql TfrmImpFalecidosServicoPrestado::ParteOS() const
{
    // Only service lines with a providing branch: the branch join keeps the lines alone. The
    // person keeps the day of the death, the order its instant (what the hour filters read).
    const exq::db::Dialect& d = DM->ADOConnection1.dialect();
    // Gives one row per service line, so an order with three lines appears three times and one
    // without lines not at all. The order number is cast to text to match the sale number in the
    // union. A performer's name written on the line wins over the employee found through the
    // career record.
    return Filtros(QStringLiteral("o"), QStringLiteral("PF.dtFalecimento"), QStringLiteral("OS.dtFalecimento"))
        .comando(QStringLiteral("SELECT CAST(OS.cdOS AS VARCHAR(20)) AS cdOS, P.nmPessoa AS nmFalecido,\n"
                                "       FC.nmFilial AS nmFilialCadastro, FD.nmFilial AS nmFilialDestino,\n"
                                "       PF.dtNascimento, PF.dtFalecimento, %1 AS idade,\n"
                                "       SP.nmServicoPrestado, SP.idServicoPrestado, SPO.dtCadastro, V.dsPlaca,\n"
                                "       COALESCE(SPO.nmExecutante, C.nmFuncionario) AS nmExecutante\n"
                                "FROM %2 OS\n"
                                "JOIN funServicoPrestadoOS SPO ON SPO.idOS = OS.idOS\n"
                                "LEFT JOIN dbFolha.vwCarreira C ON SPO.idCarreiraExecutante = C.idCarreira\n"
                                "LEFT JOIN funServicoPrestado SP ON SPO.idServicoPrestado = SP.idServicoPrestado\n"
                                "LEFT JOIN frtVeiculo V ON V.idVeiculo = SPO.idVeiculo\n"
                                "JOIN tbgPessoa P ON OS.idPessoaFalecida = P.idPessoa\n"
                                "JOIN tbgPessoaFisica PF ON P.idPessoa = PF.idPessoa\n"
                                "JOIN tbgFilial FC ON SPO.idFilialPrestadora = FC.idFilial\n"
                                "JOIN tbgFilial FD ON OS.idFilialDestino = FD.idFilial\n")
                     .arg(idadeNoFalecimento(d), QLatin1String(exq::service_orders::kFunOS)));
}

ComandoSql TfrmImpFalecidosServicoPrestado::ParteVenda() const
{
    // The deceased of the sale's order (none without one); the selling branch as the receiving
    // one.
    const exq::db::Dialect& d = DM->ADOConnection1.dialect();
    // The same column goes in as day and instant, so with hours on, the instant bounds alone limit
    // the sale. The order and person joins are left joins: a sale without an order stays, with an
    // empty deceased and "-" as age, unless a filter on the order removes it. The columns must
    // match those of ParteOS in number, order and type, because a union pairs them by position.
    return Filtros(QStringLiteral("v"), QStringLiteral("VE.dtVenda"), QStringLiteral("VE.dtVenda"))
        .comando(QStringLiteral("SELECT CAST(VE.cdVenda AS VARCHAR(20)) AS cdOS, P.nmPessoa AS nmFalecido,\n"
                                "       FC.nmFilial AS nmFilialCadastro, FD.nmFilial AS nmFilialDestino,\n"
                                "       PF.dtNascimento, PF.dtFalecimento, %1 AS idade,\n"
                                "       SP.nmServicoPrestado, SP.idServicoPrestado, SPO.dtCadastro, V.dsPlaca,\n"
                                "       COALESCE(SPO.nmExecutante, C.nmFuncionario) AS nmExecutante\n"
                                "FROM funVenda VE\n"
                                "LEFT JOIN %2 OS ON VE.idOS = OS.idOS\n"
                                "JOIN funServicoPrestadoVenda SPO ON SPO.idVenda = VE.idVenda\n"
                                "LEFT JOIN dbFolha.vwCarreira C ON SPO.idCarreiraExecutante = C.idCarreira\n"
                                "LEFT JOIN funServicoPrestado SP ON SPO.idServicoPrestado = SP.idServicoPrestado\n"
                                "LEFT JOIN frtVeiculo V ON V.idVeiculo = SPO.idVeiculo\n"
                                "LEFT JOIN tbgPessoa P ON OS.idPessoaFalecida = P.idPessoa\n"
                                "LEFT JOIN tbgPessoaFisica PF ON P.idPessoa = PF.idPessoa\n"
                                "JOIN tbgFilial FC ON SPO.idFilialPrestadora = FC.idFilial\n"
                                "JOIN tbgFilial FD ON VE.idFilialVende = FD.idFilial\n")
                     .arg(idadeNoFalecimento(d), QLatin1String(exq::service_orders::kFunOS)));
}

// Builds a new command at each call and keeps nothing, so the detail list and the summary can each
// extend their own copy.
ComandoSql TfrmImpFalecidosServicoPrestado::Servicos() const
{
    switch (tipo) {
    case SoOS:
        return ParteOS();
    case SoVenda:
        return ParteVenda();
    default:
        // The default covers Todas and any index other than the two named. The parts can share one
        // statement because their filters carry different prefixes, "o" and "v".
        return exq::reports::uniaoTotal({ParteOS(), ParteVenda()});
    }
}

ComandoSql TfrmImpFalecidosServicoPrestado::MontaQRY() const
{
    ComandoSql c = Servicos();
    // Added after the union, so it sorts the combined rows and can name only columns of the
    // result. cdOS is text by then: within the same service and date, "10" comes before "9".
    c.sql += QStringLiteral("ORDER BY nmServicoPrestado, dtCadastro, cdOS\n");
    return c;
}

ComandoSql TfrmImpFalecidosServicoPrestado::MontaResumoServico() const
{
    // Wraps the unsorted rows of the detail list, so the counts add up to its number of rows.
    // Grouping is by name and not by key: two services with the same name are counted together,
    // and lines without a service record form one group with an empty name.
    return exq::reports::envolve(Servicos(), {QStringLiteral("SELECT X.nmServicoPrestado, COUNT(*) AS qtd"),
                                              QStringLiteral("X"),
                                              QStringLiteral("GROUP BY X.nmServicoPrestado\n"
                                                             "ORDER BY X.nmServicoPrestado"),
                                              {}});
}

QList<TfrmImpFalecidosServicoPrestado::Consulta> TfrmImpFalecidosServicoPrestado::MontaConsultas()
{
    // Neither statement is dumped.
    return {
        {QStringLiteral("frxDBDataset1"), QString(), MontaQRY()},
        {QStringLiteral("Resumo"), QString(), MontaResumoServico()},
    };
}

void TfrmImpFalecidosServicoPrestado::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // The coordinator and company texts come straight from the combos, while Filial and Regional
    // are the captions ColetaFiltros prepared, since a check list has no single current text.
    relatorio.setVariable(QStringLiteral("Coordenador"), Report::quoted(cbbCmbCoordenador->currentText()));
    relatorio.setVariable(QStringLiteral("Filial"), Report::quoted(Filial));
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(Regional));
    relatorio.setVariable(QStringLiteral("Empresa"), Report::quoted(cbbCmbEmpresa->currentText()));
    // The period shows the dates as they stand in the fields, without passing through the parsed
    // values the statements use.
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(TextoPeriodo(EdtDtIni->Texto(), EdtDtFim->Texto())));
}
