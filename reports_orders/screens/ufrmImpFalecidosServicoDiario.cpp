/*
 * Turns a period, places, order types and a cause of death into two SQL statements for one report:
 * a row per day and a row per month. The first display fills the choices, and a change of
 * coordinator, company or regional refills the providing branches. ColetaFiltros copies the ticked
 * keys and the kind of order into members, while the combos, dates and grouping are read from the
 * widgets as the statements are built, so it has to run before MontaConsultas. Filtros writes the
 * conditions under a given alias suffix and prefix, which lets three sets of them sit in one
 * statement.
 */
#include "reports_orders/screens/ufrmImpFalecidosServicoDiario.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Dialect.h"
#include "platform/report/Report.h"
#include "reports_orders/screens/FiltrosDeFalecidos.h"
#include "service_orders/Public.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

EXQ_REGISTER_SCREEN(TfrmImpServicoDiario)

namespace {

using exq::reports::ComandoSql;
using exq::reports::ReportFilter;
namespace falecidos = exq::reports_orders::falecidos;

// The month's abbreviation of a month number.
QString abreviaturaDoMes(const QString& mes)
{
    // The CASE has no ELSE, so a number outside 1 to 12 gives NULL. The argument is pasted in as
    // SQL text, not bound, so it must be an expression built in the code, such as the CAST of a
    // SUBSTR that both callers pass.
    return QStringLiteral("CASE %1 WHEN 1 THEN 'Jan' WHEN 2 THEN 'Fev' WHEN 3 THEN 'Mar' WHEN 4 THEN 'Abr' WHEN 5 THEN "
                          "'Mai' WHEN 6 THEN 'Jun' WHEN 7 THEN 'Jul' WHEN 8 THEN 'Ago' WHEN 9 THEN 'Set' WHEN 10 THEN "
                          "'Out' WHEN 11 THEN 'Nov' WHEN 12 THEN 'Dez' END")
        .arg(mes);
}

// The values of `de` added to `para`.
void junta(exq::db::SqlParams& para, const exq::db::SqlParams& de)
{
    // A statement assembled by hand takes a filter's text and its values separately, and this
    // brings the values over. Several filters end up in one list, so their parameter names must
    // not clash; MontaRelatorio gives each of its filters a prefix of its own (d, a, s).
    for (const auto& [nome, valor] : de.items())
        para.add(nome, valor);
}

} // namespace

TfrmImpServicoDiario::TfrmImpServicoDiario(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpServicoDiario"));
    setWindowTitle(QStringLiteral("Serviços por Dia"));

    // The widgets are created here first because the form builder below takes ready pointers and
    // only arranges them. A new filter therefore needs both its creation and a place in the
    // builder's chain.
    EdtDtIni = falecidos::novaData("EdtDtIni", this);
    EdtDtFim = falecidos::novaData("EdtDtFim", this);
    cbbCmbCoordenador = falecidos::novoCombo("cbbCmbCoordenador", "TODOS OS COORDENADORES", this);
    cbbCmbEmpresa = falecidos::novoCombo("cbbCmbEmpresa", "TODAS AS EMPRESAS", this);
    cbbCmbRegional = falecidos::novoCombo("cbbCmbRegional", "TODAS AS REGIONAIS", this);
    clbPrestadora = falecidos::novaLista("clbPrestadora", this);
    clbRecebedora = falecidos::novaLista("clbRecebedora", this);
    chkPrestadora = new QCheckBox(QStringLiteral("Marcar / Desmarcar todos"), this);
    chkPrestadora->setObjectName(QStringLiteral("chkPrestadora"));
    chkRecebedora = new QCheckBox(QStringLiteral("Marcar / Desmarcar todos"), this);
    chkRecebedora->setObjectName(QStringLiteral("chkRecebedora"));
    lstTipoOS = falecidos::novaLista("lstTipoOS", this);
    CmbCausaDeMorte = falecidos::novoCombo("CmbCausaDeMorte", "TODAS AS CAUSAS", this);
    chkMembrosOS = new QCheckBox(QStringLiteral("Mostrar OS de Membro"), this);
    chkMembrosOS->setObjectName(QStringLiteral("chkMembrosOS"));
    chkOSConvencional = new QCheckBox(QStringLiteral("Mostrar OS Convencional"), this);
    chkOSConvencional->setObjectName(QStringLiteral("chkOSConvencional"));
    rbPrestadora = new QRadioButton(QStringLiteral("Agrupar por Prestadora"), this);
    rbPrestadora->setObjectName(QStringLiteral("rbPrestadora"));
    // One of the two grouping buttons is checked from the start. Sharing a parent, they exclude
    // each other, so MontaRelatorio needs to test rbRecebedora alone and takes anything else as
    // the providing branch.
    rbPrestadora->setChecked(true);
    rbRecebedora = new QRadioButton(QStringLiteral("Agrupar por Recebedora"), this);
    rbRecebedora->setObjectName(QStringLiteral("rbRecebedora"));
    Button1 = new QPushButton(QStringLiteral("Visualizar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // In a dialog an auto-default button can be pressed by Enter; turning that off keeps Enter in
    // a filter field from starting the report.
    Button1->setAutoDefault(false);

    exq::reports::FormularioDeFiltros(this)
        .periodo(QStringLiteral("OS do Dia"), EdtDtIni, QStringLiteral("Até o dia:"), EdtDtFim)
        .campo(QStringLiteral("Coordenador:"), cbbCmbCoordenador)
        .campo(QStringLiteral("Empresa:"), cbbCmbEmpresa)
        .campo(QStringLiteral("Regional:"), cbbCmbRegional)
        .campo(QStringLiteral("Causa de Morte:"), CmbCausaDeMorte)
        .quadros()
        .campo(QStringLiteral("Filial Prestadora:"), clbPrestadora)
        .abaixo(chkPrestadora, clbPrestadora)
        .campo(QStringLiteral("Filial Recebedora:"), clbRecebedora)
        .abaixo(chkRecebedora, clbRecebedora)
        .campo(QStringLiteral("Tipo de OS:"), lstTipoOS)
        .quadros(2)
        .inteiro(chkMembrosOS)
        .inteiro(rbPrestadora)
        .inteiro(chkOSConvencional)
        .inteiro(rbRecebedora)
        .botao(Button1)
        .Monta();

    // Hands the two date fields to the base class, whose DatasDeHoje, DataInicial and DataFinal
    // take no arguments and are used further down.
    DefineDatas(EdtDtIni, EdtDtFim, {exq::reports::LinhaDeDatas::A});
    // The signal also fires when code changes the index, not just the user, which is why
    // PrimeiraExibicao blocks it while it fills these combos.
    for (exq::QueryCombo* acima : {cbbCmbCoordenador, cbbCmbEmpresa, cbbCmbRegional})
        connect(acima, &QComboBox::currentIndexChanged, this, [this] { MontaFilialCadastro(); });
    // The link runs one way: the box ticks or unticks the whole list, but ticking single branches
    // leaves the box as it is. The filters read the list, never the box.
    connect(chkPrestadora, &QCheckBox::toggled, this, [this](bool ligado) { clbPrestadora->MarcaTodos(ligado); });
    connect(chkRecebedora, &QCheckBox::toggled, this, [this](bool ligado) { clbRecebedora->MarcaTodos(ligado); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

// The order matters: the three combos come first because MontaFilialCadastro reads their chosen
// keys to select the providing branches.
void TfrmImpServicoDiario::PrimeiraExibicao()
{
    DatasDeHoje();
    for (exq::QueryCombo* combo : {cbbCmbCoordenador, cbbCmbEmpresa, cbbCmbRegional}) {
        // Filling a combo can move its index and so run the branch query once per combo. The
        // blocker lives for one turn of the loop, so the signals work again before the single
        // explicit refill after it.
        const QSignalBlocker quieto(combo);
        if (combo == cbbCmbCoordenador)
            falecidos::MontaCoordenador(combo);
        else if (combo == cbbCmbEmpresa)
            falecidos::MontaEmpresa(combo, true);
        else
            falecidos::MontaRegional(combo);
    }
    MontaFilialCadastro();
    // The receiving branches do not depend on the combos above them, so they are filled once here
    // and keep their ticks when a coordinator, company or regional is chosen.
    clbRecebedora->Preenche(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial"), {},
                            QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    falecidos::MontaCausaDeMorte(CmbCausaDeMorte);
    lstTipoOS->Preenche(QStringLiteral("SELECT idTipoOS, nmTipoOS FROM funTipoOS ORDER BY nmTipoOS"), {},
                        QStringLiteral("idTipoOS"), QStringLiteral("nmTipoOS"));
}

void TfrmImpServicoDiario::MontaFilialCadastro()
{
    // The three keys are passed together at each change, so the list reflects the combination of
    // the choices and not just the combo that was touched.
    falecidos::MontaPrestadoras(clbPrestadora, falecidos::chave(cbbCmbCoordenador), falecidos::chave(cbbCmbEmpresa),
                                {falecidos::chave(cbbCmbRegional)});
}

void TfrmImpServicoDiario::Button1Click()
{
    Visualizar();
}

bool TfrmImpServicoDiario::ConfereFiltros()
{
    // With both boxes clear, ColetaFiltros would fall through to 3 and quietly report conventional
    // orders alone, so that state is refused here.
    if (!chkMembrosOS->isChecked() && !chkOSConvencional->isChecked()) {
        Recusa(chkMembrosOS,
               QStringLiteral("Você deve Selecionar pelo Menos uma das opções: MOSTRAR OS Membros ou OS Convenional"),
               true);
        return false;
    }
    return true;
}

void TfrmImpServicoDiario::ColetaFiltros()
{
    // Both boxes ticked give 1, which adds no condition on the member flag; members' alone gives
    // 2; what is left gives 3.
    idMembro = chkMembrosOS->isChecked() && chkOSConvencional->isChecked() ? 1 : chkMembrosOS->isChecked() ? 2 : 3;
    idFilialPrestadora = Local->ChavesClbLista(clbPrestadora);
    idFilialRecebedora = Local->ChavesClbLista(clbRecebedora);
    idTipoOS = Local->ChavesClbLista(lstTipoOS);
}

ReportFilter TfrmImpServicoDiario::Filtros(const QString& prefixo, const QString& sufixo, const QString& agrupa,
                                           bool comTipos) const
{
    // The suffix picks the set of aliases: empty gives OS, FC and FD, while "2" gives OS2, FC2 and
    // FD2. With agrupa "FD" and suffix "2" the place combos test FD2.idCoordenador, FD2.idEmpresa
    // and FD2.idRegional. The statement that receives the text must declare these aliases.
    const QString os = QStringLiteral("OS") + sufixo;
    const QString fc = QStringLiteral("FC") + sufixo;
    const QString fd = QStringLiteral("FD") + sufixo;
    const QString lugar = agrupa + sufixo;
    ReportFilter filtro(prefixo);
    // The count of orders opened or buried leaves out an empty member flag for conventional
    // orders too ("<> 1" holds for 0 alone).
    if (idMembro == 2)
        filtro.condicao({os + QStringLiteral(".flOSDeMembro = ?"), {1}});
    else if (idMembro == 3)
        filtro.condicao(
            {sufixo.isEmpty() ? os + QStringLiteral(".flOSDeMembro = ?") : os + QStringLiteral(".flOSDeMembro <> ?"),
             {sufixo.isEmpty() ? 0 : 1}});
    // Only the three combos follow agrupa. The ticked receiving branches are tested on FD and the
    // ticked providing branches on FC, whichever grouping is chosen.
    filtro.escolha(lugar + QStringLiteral(".idCoordenador"), falecidos::chave(cbbCmbCoordenador))
        .escolha(lugar + QStringLiteral(".idEmpresa"), falecidos::chave(cbbCmbEmpresa))
        .escolha(lugar + QStringLiteral(".idRegional"), falecidos::chave(cbbCmbRegional))
        .chaves(fd + QStringLiteral(".idFilial"), idFilialRecebedora);
    // The daily and monthly sets ask for the type condition; the count of orders opened or buried
    // passes false, so ticked types do not narrow it.
    if (comTipos)
        filtro.chaves(os + QStringLiteral(".idTipoOS"), idTipoOS);
    filtro.chaves(fc + QStringLiteral(".idFilial"), idFilialPrestadora)
        .escolha(os + QStringLiteral(".idCausaMorte"), falecidos::chave(CmbCausaDeMorte));
    return filtro;
}

// The list of days is the base, and two counts are left-joined to it by the day as text; COALESCE
// turns a day without a match into 0. Despite its name, qtdServicoAcumulado is not a running
// total: it holds the orders opened or buried on that day.
ComandoSql TfrmImpServicoDiario::MontaRelatorio() const
{
    const exq::db::Dialect& d = DM->ADOConnection1.dialect();
    // The grouping changes which branch the place combos are tested against. It adds no branch to
    // the GROUP BY, so the result stays at one row per day.
    const QString agrupa = rbRecebedora->isChecked() ? QStringLiteral("FD") : QStringLiteral("FC");
    const QDate inicio = DataInicial();
    const QDate fim = DataFinal();

    // The orders of each day, with their deceased.
    ReportFilter doDia = Filtros(QStringLiteral("d"), {}, agrupa, true);
    doDia.periodo(QStringLiteral("OS.dtOS"), inicio, fim);
    // The orders opened or buried each day, with neither their deceased nor their type.
    ReportFilter abertas = Filtros(QStringLiteral("a"), QStringLiteral("2"), agrupa, false);
    abertas.periodo(QStringLiteral("OS2.dtOS"), inicio, fim);
    ReportFilter sepultadas = Filtros(QStringLiteral("s"), QStringLiteral("2"), agrupa, false);
    // This half works on the burial date, so an order opened before the period but buried within
    // it still counts. One opened on the 3rd and buried on the 5th counts on both days.
    sepultadas.periodo(QStringLiteral("OS2.dtSepultamento"), inicio, fim);
    // Both halves of the union share this source. WHERE 1 = 1 gives the filter text a clause to
    // extend. The joins are inner, so an order lacking either branch is not counted.
    const QString origem2 = QStringLiteral(" FROM ") + QLatin1String(exq::service_orders::kFunOS) +
                            QStringLiteral(" OS2\n"
                                           "  JOIN tbgFilial FC2 ON FC2.idFilial = OS2.idFilialCadastro\n"
                                           "  JOIN tbgFilial FD2 ON FD2.idFilial = OS2.idFilialDestino\n"
                                           "  WHERE 1 = 1\n");

    // From 1 to 3 March the difference is 2, so n runs 0, 1, 2 and gives three days; a single day
    // has difference 0 and gives one. The day text is cut by position: 2024-03-09 yields year
    // 2024, month 3 and day 9, so dayText must keep that layout.
    ComandoSql c;
    // The days of the period, from the first (day 0) to the last; none when the end comes first.
    c.sql =
        QStringLiteral("WITH RECURSIVE Dias (n) AS (SELECT 0 WHERE 0 <= :dias1\n"
                       "  UNION ALL SELECT n + 1 FROM Dias WHERE n < :dias2),\n"
                       "Datas AS (SELECT %1 AS dia FROM Dias)\n"
                       "SELECT COALESCE(Q.qtd, 0) AS qtdServico, CAST(SUBSTR(D.dia, 6, 2) AS INTEGER) AS mes,\n"
                       "       %2 AS cdMes, CAST(SUBSTR(D.dia, 9, 2) AS INTEGER) AS dia,\n"
                       "       COALESCE(A.qtd, 0) AS qtdServicoAcumulado, CAST(SUBSTR(D.dia, 1, 4) AS INTEGER) AS ano\n"
                       "FROM Datas D\n")
            .arg(d.dayText(d.addDays(QStringLiteral(":inicio"), QStringLiteral("n"))),
                 abreviaturaDoMes(QStringLiteral("CAST(SUBSTR(D.dia, 6, 2) AS INTEGER)")));
    // The inner joins to the person tables drop orders without a registered deceased, which the
    // second count may still include. The filter text is joined on after arg has run, so only the
    // fixed pieces go through placeholder replacement. GROUP BY repeats the day expression of the
    // SELECT, and the two must stay the same.
    c.sql += QStringLiteral("LEFT JOIN (SELECT %1 AS dia, COUNT(OS.idOS) AS qtd\n"
                            "  FROM %2 OS\n"
                            "  JOIN tbgPessoa P ON OS.idPessoaFalecida = P.idPessoa\n"
                            "  JOIN tbgPessoaFisica PF ON P.idPessoa = PF.idPessoa\n"
                            "  JOIN tbgFilial FC ON OS.idFilialCadastro = FC.idFilial\n"
                            "  JOIN tbgFilial FD ON OS.idFilialDestino = FD.idFilial\n"
                            "  WHERE 1 = 1\n")
                 .arg(d.dayText(QStringLiteral("OS.dtOS")), QLatin1String(exq::service_orders::kFunOS)) +
             doDia.texto() +
             QStringLiteral("  GROUP BY %1) Q ON Q.dia = D.dia\n").arg(d.dayText(QStringLiteral("OS.dtOS")));
    // An order counts once a day, opened and buried the same day or not.
    c.sql +=
        QStringLiteral("LEFT JOIN (SELECT U.dia, COUNT(*) AS qtd FROM (\n"
                       "  SELECT OS2.idOS, %1 AS dia")
            .arg(d.dayText(QStringLiteral("OS2.dtOS"))) +
        origem2 + abertas.texto() +
        QStringLiteral("  UNION\n  SELECT OS2.idOS, %1 AS dia").arg(d.dayText(QStringLiteral("OS2.dtSepultamento"))) +
        origem2 + sepultadas.texto() + QStringLiteral("  ) U GROUP BY U.dia) A ON A.dia = D.dia\n");
    // The day is text with year, month and day in that order and zero-padded, so sorting it as
    // text gives calendar order.
    c.sql += QStringLiteral("ORDER BY D.dia\n");
    // The same length is bound twice: dias1 decides whether the first day exists at all, dias2
    // where the recursion stops. A change to the length must reach both.
    c.params.add(QStringLiteral(":dias1"), static_cast<int>(inicio.daysTo(fim)));
    c.params.add(QStringLiteral(":dias2"), static_cast<int>(inicio.daysTo(fim)));
    c.params.add(QStringLiteral(":inicio"), inicio);
    // The values are added in the order their filters appear in the text: the day's orders, then
    // those opened, then those buried.
    junta(c.params, doDia.parametros());
    junta(c.params, abertas.parametros());
    junta(c.params, sepultadas.parametros());
    return c;
}

// The inner statement gives one row per order with its year and month, and the outer one counts
// them. No list of months stands behind it, so a month without orders has no row, unlike the days
// of MontaRelatorio.
ComandoSql TfrmImpServicoDiario::MontaRelatorioGrafico() const
{
    const exq::db::Dialect& d = DM->ADOConnection1.dialect();
    // The place combos on the providing branch, whatever the grouping.
    ReportFilter filtro = Filtros(QStringLiteral("g"), {}, QStringLiteral("FC"), true);
    filtro.periodo(QStringLiteral("OS.dtOS"), DataInicial(), DataFinal());
    // The first seven characters of the day text are the year and month, as 2023-12 and 2024-01;
    // grouping by the month number alone would merge the Januaries of two years. The text has no
    // WHERE of its own because comando adds the conditions.
    const ComandoSql meses =
        filtro.comando(QStringLiteral("SELECT SUBSTR(%1, 1, 7) AS anoMes, OS.idOS\n"
                                      "FROM %2 OS\n"
                                      "JOIN tbgPessoa P ON OS.idPessoaFalecida = P.idPessoa\n"
                                      "JOIN tbgPessoaFisica PF ON P.idPessoa = PF.idPessoa\n"
                                      "JOIN tbgFilial FC ON OS.idFilialCadastro = FC.idFilial\n"
                                      "JOIN tbgFilial FD ON OS.idFilialDestino = FD.idFilial\n")
                           .arg(d.dayText(QStringLiteral("OS.dtOS")), QLatin1String(exq::service_orders::kFunOS)));
    // A period across a year's end keeps each year's month apart, in calendar order.
    return exq::reports::envolve(
        meses,
        {QStringLiteral("SELECT COUNT(X.idOS) AS qtdServico, %1 AS cdMes, CAST(SUBSTR(X.anoMes, 6, 2) AS INTEGER)"
                        " AS mes, CAST(SUBSTR(X.anoMes, 1, 4) AS INTEGER) AS ano")
             .arg(abreviaturaDoMes(QStringLiteral("CAST(SUBSTR(X.anoMes, 6, 2) AS INTEGER)"))),
         QStringLiteral("X"),
         QStringLiteral("GROUP BY X.anoMes\nORDER BY X.anoMes"),
         {}});
}

QList<TfrmImpServicoDiario::Consulta> TfrmImpServicoDiario::MontaConsultas()
{
    // Both statements are built on the spot from the members and the widgets, so keys not yet
    // collected would leave them with the previous run's ticks.
    return {
        {QStringLiteral("Servicos"), QStringLiteral("Falecimentos - Serviços por Dia - MontaQry.sql"),
         MontaRelatorio()},
        {QStringLiteral("ServicosGrafico"), QStringLiteral("Falecimentos - Serviços por Dia - Monta Grafico.sql"),
         MontaRelatorioGrafico()},
    };
}

void TfrmImpServicoDiario::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // The label is part of the value, so the report receives the caption and the combo's current
    // text as one string.
    relatorio.setVariable(QStringLiteral("Coordenador"),
                          Report::quoted(QStringLiteral("Coordenador: ") + cbbCmbCoordenador->currentText()));
    relatorio.setVariable(QStringLiteral("Empresa"),
                          Report::quoted(QStringLiteral("Empresa: ") + cbbCmbEmpresa->currentText()));
    relatorio.setVariable(QStringLiteral("Regional"),
                          Report::quoted(QStringLiteral("Regional: ") + cbbCmbRegional->currentText()));
    // The period is written from the parsed dates, not the typed text, so 9 March 2024 comes out
    // as 09/03/2024, the same days the statements were bound with.
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(TextoPeriodo(DataInicial().toString(QStringLiteral("dd/MM/yyyy")),
                                                      DataFinal().toString(QStringLiteral("dd/MM/yyyy")))));
}
