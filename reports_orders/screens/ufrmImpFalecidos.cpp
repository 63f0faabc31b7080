/*
 * Builds the filter screen and the SQL for a report on deceased persons with two datasets: a
 * detailed listing of orders and their service lines, and a count of lines per service. Both
 * statements take their conditions from Filtros, so they cover the same selection apart from the
 * rows their own joins drop. Ticked keys, the branch title and the hour switch are copied into
 * members by ColetaFiltros, which has to run before the statements are built. The dates, hours,
 * radio groups and insurer box are read from the controls when Filtros is called.
 */
#include "reports_orders/screens/ufrmImpFalecidos.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/services/TextServices.h"
#include "core/widgets/BoundChoices.h"
#include "platform/report/Report.h"
#include "service_orders/Public.h"

#include <QCheckBox>
#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpFalecidos)

namespace {

using exq::reports::Condicao;

// "Tipo de Atendimento": "Presencial", "Por Telefone", "Ambos".
const QList<Condicao> kTipoAtendimento = {
    {QStringLiteral("OS.flAtendimentoPorTelefone = ?"), {0}},
    {QStringLiteral("OS.flAtendimentoPorTelefone = ?"), {1}},
    {},
};

// "Filtro por OS": "Todas", "OS Convencional", "OS de Membro".
const QList<Condicao> kFiltroPorOS = {
    {},
    {QStringLiteral("OS.flOSDeMembro = ?"), {0}},
    {QStringLiteral("OS.flOSDeMembro = ?"), {1}},
};

// Only orders whose applicant is a company (an insurer).
const Condicao kSeguradora = {QStringLiteral("EXISTS (SELECT 1 FROM tbgPessoaJuridica PJ WHERE "
                                             "PJ.idPessoa = OS.idPessoaSolicitante)"),
                              {}};

// Creates one of the five check lists with a common size; the parent passed in owns it, so it is
// not deleted here.
exq::CheckList* novaLista(const char* nome, QWidget* pai)
{
    auto* lista = new exq::CheckList(pai);
    lista->setObjectName(QString::fromLatin1(nome));
    lista->setMinimumSize(220, 110);
    // Two rows of lists and the button below them fit a maximised window on a 1366x768 monitor.
    lista->setMaximumHeight(130);
    return lista;
}

// Returns a null QTime when the text cannot be read as a time. QDateTime turns a null time on a
// valid date into midnight, so a blank final hour would silently end the period at 00:00 of the
// last day. ConfereFiltros checks the hours to prevent this.
QTime horaDoCampo(const exq::MaskedEdit* campo)
{
    const auto lida = exq::parseDataHora(campo->Texto());
    return lida ? lida->time() : QTime();
}

} // namespace

TfrmImpFalecidos::TfrmImpFalecidos(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpFalecidos"));
    setWindowTitle(QStringLiteral("Relatório de Falecidos"));

    EdtDtIni = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    EdtDtIni->setObjectName(QStringLiteral("EdtDtIni"));
    EdtDtFim = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    EdtDtFim->setObjectName(QStringLiteral("EdtDtFim"));
    chbFiltrarPorHora = new QCheckBox(QStringLiteral("Filtrar por Hora (Do dia do Falecimento)"), this);
    chbFiltrarPorHora->setObjectName(QStringLiteral("chbFiltrarPorHora"));
    EdtHrInicio = new exq::MaskedEdit(QStringLiteral("!90:00;1;_"), this);
    EdtHrInicio->setObjectName(QStringLiteral("EdtHrInicio"));
    EdtHrFim = new exq::MaskedEdit(QStringLiteral("!90:00;1;_"), this);
    EdtHrFim->setObjectName(QStringLiteral("EdtHrFim"));
    // The position of each item matters, not only its text: Filtros uses the selected index to
    // pick an entry of kTipoAtendimento. Items and entries must stay in the same order.
    rdgTipoAtendimento = new exq::RadioGroup(
        QStringLiteral("Tipo de Atendimento"),
        {{QStringLiteral("Presencial"), 0}, {QStringLiteral("Por Telefone"), 1}, {QStringLiteral("Ambos"), 2}}, this);
    rdgTipoAtendimento->setObjectName(QStringLiteral("rdgTipoAtendimento"));
    // Index 2 is "Ambos", whose entry is an empty condition, so the screen starts without a
    // restriction on the type of attendance.
    rdgTipoAtendimento->setItemIndex(2);
    // Tied by position to kFiltroPorOS in the same way, but here the empty condition comes first,
    // so index 0 is the one that restricts nothing.
    rgTipo = new exq::RadioGroup(
        QStringLiteral("Filtro por OS"),
        {{QStringLiteral("Todas"), 0}, {QStringLiteral("OS Convencional"), 1}, {QStringLiteral("OS de Membro"), 2}},
        this);
    rgTipo->setObjectName(QStringLiteral("rgTipo"));
    rgTipo->setItemIndex(0);
    chkSeguradora = new QCheckBox(QStringLiteral("O.S de SEGURADORA"), this);
    chkSeguradora->setObjectName(QStringLiteral("chkSeguradora"));
    lstTipoOS = novaLista("lstTipoOS", this);
    lstReligiao = novaLista("lstReligiao", this);
    lstPrestadora = novaLista("lstPrestadora", this);
    lstRecebedora = novaLista("lstRecebedora", this);
    lstServicoPrestado = novaLista("lstServicoPrestado", this);
    btnImprimir = new QPushButton(QStringLiteral("Visualizar"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnImprimir->setAutoDefault(false);

    exq::reports::FormularioDeFiltros(this)
        .periodo(QStringLiteral("OS's do dia:"), EdtDtIni, QStringLiteral("Até o dia:"), EdtDtFim)
        .inteiro(chbFiltrarPorHora)
        .periodo(QStringLiteral("Hora Inicial"), EdtHrInicio, QStringLiteral("Hora Final"), EdtHrFim)
        .quadros()
        .inteiro(rdgTipoAtendimento)
        .inteiro(rgTipo)
        .inteiro(chkSeguradora)
        .quadros(3)
        .campo(QStringLiteral("Filial Prestadora:"), lstPrestadora)
        .campo(QStringLiteral("Filial Recebedora:"), lstRecebedora)
        .campo(QStringLiteral("Serviço Prestado:"), lstServicoPrestado)
        .campo(QStringLiteral("Tipo de OS:"), lstTipoOS)
        .campo(QStringLiteral("Religião"), lstReligiao)
        .botao(btnImprimir)
        .Monta();

    DefineDatas(EdtDtIni, EdtDtFim, {exq::reports::LinhaDeDatas::A});
    // The signal comes only when the state changes, which is why PrimeiraExibicao also calls the
    // handler directly.
    connect(chbFiltrarPorHora, &QCheckBox::toggled, this, [this] { chbFiltrarPorHoraClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
}

void TfrmImpFalecidos::PrimeiraExibicao()
{
    DatasDeHoje();
    MontaFilialPrestadora();
    MontaFilialRecebedora();
    MontaServicoPrestado();
    MontaReligiao();
    MontaTipoOS();
    // Brings the hour fields into line with the box at the start, since no toggled signal has been
    // sent for its initial state.
    chbFiltrarPorHoraClick();
}

// Only branches flagged as service providers are offered here, while the receiving list below
// offers every branch.
void TfrmImpFalecidos::MontaFilialPrestadora()
{
    lstPrestadora->Preenche(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial"
                                           " WHERE flFilialPrestadoraServico = :prestadora ORDER BY nmFilial"),
                            {{":prestadora", 1}}, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpFalecidos::MontaFilialRecebedora()
{
    lstRecebedora->Preenche(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial"), {},
                            QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpFalecidos::MontaServicoPrestado()
{
    lstServicoPrestado->Preenche(QStringLiteral("SELECT idServicoPrestado, nmServicoPrestado FROM "
                                                "funServicoPrestado ORDER BY nmServicoPrestado"),
                                 {}, QStringLiteral("idServicoPrestado"), QStringLiteral("nmServicoPrestado"));
}

void TfrmImpFalecidos::MontaReligiao()
{
    lstReligiao->Preenche(QStringLiteral("SELECT idReligiao, nmReligiao FROM TbgReligiao ORDER BY nmReligiao"), {},
                          QStringLiteral("idReligiao"), QStringLiteral("nmReligiao"));
}

void TfrmImpFalecidos::MontaTipoOS()
{
    lstTipoOS->Preenche(QStringLiteral("SELECT idTipoOS, nmTipoOS FROM funTipoOS ORDER BY nmTipoOS"), {},
                        QStringLiteral("idTipoOS"), QStringLiteral("nmTipoOS"));
}

// The hour fields can be edited only while the box is ticked, the same condition under which
// ConfereFiltros checks them and Filtros uses them.
void TfrmImpFalecidos::chbFiltrarPorHoraClick()
{
    HabilitaHoras(chbFiltrarPorHora->isChecked(), EdtHrInicio, EdtHrFim);
}

void TfrmImpFalecidos::btnImprimirClick()
{
    Visualizar();
}

// With the box clear the hours are not checked, because Filtros then builds the period from the
// dates alone and whatever is left in the hour fields has no effect.
bool TfrmImpFalecidos::ConfereFiltros()
{
    // An hour that is blank or not a time would reach the statement as a wrong
    // bound.
    if (chbFiltrarPorHora->isChecked())
        return ConfereHoras(EdtHrInicio, EdtHrFim, exq::reports::LinhaDeHoras::Padrao, true);
    return true;
}

// Copies the ticks into members so that both statements of a run, and the title printed with them,
// rest on the same choice.
void TfrmImpFalecidos::ColetaFiltros()
{
    idFilialRecebedora = Local->ChavesClbLista(lstRecebedora);
    idServicoOS = Local->ChavesClbLista(lstServicoPrestado);
    idTipoOS = Local->ChavesClbLista(lstTipoOS);
    idTipoReligiao = Local->ChavesClbLista(lstReligiao);
    idFilialPrestadora = Local->ChavesClbLista(lstPrestadora);
    const QStringList prestadoras = Local->RetornaValoresCheckList(lstPrestadora, 0);
    // The helper's third entry tells whether the whole list counts as chosen and the second holds
    // the text to print. With "1" in third place the title is "TODAS AS FILIAIS"; otherwise it is
    // the second entry. value() returns an empty string past the end, so a short list gives an
    // empty title instead of a failure.
    Filial = prestadoras.value(2) == QLatin1String("1") ? QStringLiteral("TODAS AS FILIAIS") : prestadoras.value(1);
    porHora = chbFiltrarPorHora->isChecked();
}

// The conditions name the aliases OS, FC, FD, SP, T and PF, so each statement that uses this
// filter must define all six. Renaming or removing one in MontaRelatorio or MontaResumoServico
// breaks that statement, and a new condition here needs its table joined in both.
exq::reports::ReportFilter TfrmImpFalecidos::Filtros() const
{
    exq::reports::ReportFilter filtro;
    // The hours bound one continuous span and are not applied to each day. With days 1 to 3 and
    // hours 08:00 to 18:00, the bounds are day 1 at 08:00 and day 3 at 18:00, so an order of day 2
    // at 22:00 is inside.
    if (porHora)
        filtro.periodo(QStringLiteral("OS.dtOS"), QDateTime(DataInicial(), horaDoCampo(EdtHrInicio)),
                       QDateTime(DataFinal(), horaDoCampo(EdtHrFim)));
    else
        filtro.periodo(QStringLiteral("OS.dtOS"), DataInicial(), DataFinal());
    // The selected index picks the condition: for the attendance, 0 asks for flag 0, 1 for flag 1,
    // and 2 adds nothing. The key lists below it come from the members filled by ColetaFiltros.
    filtro.opcao(kTipoAtendimento, rdgTipoAtendimento->ItemIndex())
        .opcao(kFiltroPorOS, rgTipo->ItemIndex())
        .se(chkSeguradora->isChecked(), kSeguradora)
        .chaves(QStringLiteral("FC.idFilial"), idFilialPrestadora)
        .chaves(QStringLiteral("FD.idFilial"), idFilialRecebedora)
        .chaves(QStringLiteral("SP.idServicoPrestado"), idServicoOS)
        .chaves(QStringLiteral("T.idTipoOS"), idTipoOS)
        .chaves(QStringLiteral("PF.idReligiao"), idTipoReligiao);
    return filtro;
}

// LEAD looks at the next row's cdOS: an order 10 with three lines followed by order 11 sees 10,
// 10, 11 and gets Qtd 0, 0, 1. The very last row sees the default 0 and gets 1. The window is
// computed after the filter, so an order with some lines filtered out still counts once. Its
// ordering must stay equal to the final ORDER BY, or the 1 would not fall on the order's last
// listed row. A line without a provider shows the registering branch instead, but ticked providers
// are compared with FC alone, so it does not match them.
exq::reports::ComandoSql TfrmImpFalecidos::MontaRelatorio() const
{
    // One row per service line of each order (one row for an order without
    // lines). Qtd is 1 on the last row of each order, so that its sum counts the
    // orders. A deceased without a religion is listed too.
    return Filtros().comando(QStringLiteral("SELECT OS.cdOS, P.nmPessoa AS nmFalecido,\n"
                                            "       COALESCE(FC.nmFilial, FP.nmFilial) AS nmFilialPrestadora,\n"
                                            "       FD.nmFilial AS nmFilialRecebedora, PF.dtNascimento, "
                                            "PF.dtFalecimento,\n"
                                            "       COALESCE(SP.nmServicoPrestado, 'SEM SERVIÇO INFORMADO') AS "
                                            "nmServicoPrestado,\n"
                                            "       C.cdContrato, T.nmTipoOS, R.nmReligiao, U.nmPessoa AS "
                                            "UsuarioCadastro,\n"
                                            "       CASE WHEN LEAD(OS.cdOS, 1, 0) OVER (ORDER BY OS.cdOS, "
                                            "SP.nmServicoPrestado,"
                                            " SPO.idServicoPrestadoOS) = OS.cdOS\n"
                                            "            THEN 0 ELSE 1 END AS Qtd,\n"
                                            "       CASE OS.flAtendimentoPorTelefone WHEN 0 THEN 'Presencial' "
                                            "WHEN 1 THEN 'Por Telefone'"
                                            " ELSE '' END AS dsTipoAtendimento,\n"
                                            "       OS.flAtendimentoPorTelefone\n"
                                            "FROM ") +
                                 QLatin1String(exq::service_orders::kFunOS) +
                                 QStringLiteral(" OS\n"
                                                "LEFT JOIN funServicoPrestadoOS SPO ON SPO.idOS = OS.idOS\n"
                                                "LEFT JOIN funServicoPrestado SP ON SPO.idServicoPrestado = "
                                                "SP.idServicoPrestado\n"
                                                "LEFT JOIN tbgFilial FC ON SPO.idFilialPrestadora = FC.idFilial\n"
                                                "LEFT JOIN cntContrato C ON OS.idContrato = C.idContrato\n"
                                                "LEFT JOIN tbgPessoa U ON OS.idUsuarioCadastro = U.idPessoa\n"
                                                "JOIN tbgPessoa P ON OS.idPessoaFalecida = P.idPessoa\n"
                                                "JOIN tbgPessoaFisica PF ON P.idPessoa = PF.idPessoa\n"
                                                "JOIN tbgFilial FD ON OS.idFilialDestino = FD.idFilial\n"
                                                "JOIN funTipoOS T ON OS.idTipoOS = T.idTipoOS\n"
                                                "LEFT JOIN TbgReligiao R ON R.idReligiao = PF.idReligiao\n"
                                                "JOIN tbgFilial FP ON OS.idFilialCadastro = FP.idFilial\n"),
                             QStringLiteral("ORDER BY OS.cdOS, SP.nmServicoPrestado, SPO.idServicoPrestadoOS\n"));
}

// COUNT works on lines, not orders: an order with two lines of the same service adds 2 to it.
// Lines whose service is not found are kept by the left join and gathered in one group with a NULL
// name, where the listing prints a fixed text. Because the provider branch is an inner join here,
// the counts can add up to less than the rows of the listing.
exq::reports::ComandoSql TfrmImpFalecidos::MontaResumoServico() const
{
    // Service lines per service; only lines with a provider branch count (so only orders with
    // lines: the lines are joined, not left-joined). The joins that keep or drop rows come
    // first and the service's name last, which lets PostgreSQL order them as it finds best.
    return Filtros().comando(QStringLiteral("SELECT SP.nmServicoPrestado, COUNT(OS.idOS) AS Qtd\n"
                                            "FROM ") +
                                 QLatin1String(exq::service_orders::kFunOS) +
                                 QStringLiteral(" OS\n"
                                                "JOIN funServicoPrestadoOS SPO ON SPO.idOS = OS.idOS\n"
                                                "JOIN tbgFilial FC ON SPO.idFilialPrestadora = FC.idFilial\n"
                                                "JOIN tbgPessoa P ON OS.idPessoaFalecida = P.idPessoa\n"
                                                "JOIN tbgPessoaFisica PF ON P.idPessoa = PF.idPessoa\n"
                                                "JOIN tbgFilial FD ON OS.idFilialDestino = FD.idFilial\n"
                                                "JOIN funTipoOS T ON OS.idTipoOS = T.idTipoOS\n"
                                                "LEFT JOIN funServicoPrestado SP"
                                                " ON SPO.idServicoPrestado = SP.idServicoPrestado\n"),
                             QStringLiteral("GROUP BY SP.nmServicoPrestado\nORDER BY SP.nmServicoPrestado\n"));
}

// Each statement calls Filtros for itself, so both carry the full set of conditions and their own
// parameters. The filters must have been collected by then.
QList<TfrmImpFalecidos::Consulta> TfrmImpFalecidos::MontaConsultas()
{
    return {
        {QStringLiteral("Relatorio"), QStringLiteral("Relatório de Falecidos - MontaQry.sql"), MontaRelatorio()},
        {QStringLiteral("Resumo"), QStringLiteral("Relatório de Falecidos - Monta Resumo Serviço.sql"),
         MontaResumoServico()},
    };
}

void TfrmImpFalecidos::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // Filial was worked out in ColetaFiltros together with the provider keys, so the printed title
    // matches the branches used in the query. quoted() passes it as a text literal and not as a
    // bare expression.
    relatorio.setVariable(QStringLiteral("Filial"), Report::quoted(Filial));
    // The period is printed from the text of the two date fields; the hours, when used, are not
    // passed to it.
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(TextoPeriodo(EdtDtIni->Texto(), EdtDtFim->Texto())));
}
