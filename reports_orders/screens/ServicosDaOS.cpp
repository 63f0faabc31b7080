/*
 * Drives three service-order reports with one screen class: a static description per report holds
 * its captions, list rules and SQL builder, and TelaServicosDaOS reads it wherever the reports
 * differ. The constructor creates and connects the widgets, and PrimeiraExibicao sets the dates
 * and fills the lists from regional down to branch, because a lower list may depend on the keys
 * chosen above it. ColetaFiltros then copies the choices into filtro_, which must happen before
 * MontaConsultas has the description's builder turn them into SQL. The headings do not come from
 * filtro_: DefineVariaveis reads them from the widgets.
 */
#include "reports_orders/screens/ServicosDaOS.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "registries/Public.h"
#include "service_orders/Public.h"

#include <QLabel>
#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpClienteSolicitante)
EXQ_REGISTER_SCREEN(TfrmImpAssistenciasTerceirizadas)
EXQ_REGISTER_SCREEN(TfrmImpSubComponenteOS)

namespace exq::reports_orders {

namespace {

using exq::reports::ComandoSql;
using exq::reports::LinhaDeDatas;
using exq::reports::ReportFilter;

// The period on the order's date and the providing branch (alias `filial`) with its regional
// and administrative branch.
ReportFilter lugarEPeriodo(const FiltroServicosDaOS& f, const QString& filial)
{
    // Every statement that uses this filter must call the orders O and join the branch under the
    // alias given in `filial`. The three place filters test that same branch, so they narrow one
    // another, and `f.fim` is the last day included.
    ReportFilter filtro;
    filtro.periodo(QStringLiteral("O.dtOS"), f.inicio, f.fim)
        .escolha(filial + QStringLiteral(".idRegional"), f.regional)
        .escolha(filial + QStringLiteral(".idFilialAdministrativa"), f.filialAdm)
        .escolha(filial + QStringLiteral(".idFilial"), f.filial);
    return filtro;
}

// Cemetery, vehicle and career are outer joins, so a service without them is still listed; the
// deceased, the applicant and the registering branch are inner joins and must exist. Veiculo joins
// model and plate with ||, which gives NULL when either is missing, so a service without a vehicle
// gets an empty value and not a lone dash. The service line's key closes the ordering and keeps an
// order's services in a fixed sequence.
ComandoSql clienteSolicitante(const FiltroServicosDaOS& f)
{
    // One row per service rendered (an order without services is not listed); the executor's
    // name from any career he has had, else the name typed on the line.
    return lugarEPeriodo(f, QStringLiteral("F"))
        .comando(QStringLiteral("SELECT O.idOS, O.cdOS, O.dtOS, PS.nmPessoa AS nmSolicitante, PF.nmPessoa AS "
                                "nmFalecido,\n"
                                "       SP.nmServicoPrestado, E.nmCemiterio, M.nmModelo || ' - ' || V.dsPlaca AS "
                                "Veiculo,\n"
                                "       COALESCE(CA.nmFuncionario, SPO.nmExecutante) AS nmExecutante\n"
                                "FROM %1 O\n"
                                "LEFT JOIN %2 E ON O.idCemiterio = E.idCemiterio\n"
                                "JOIN funServicoPrestadoOS SPO ON O.idOS = SPO.idOS\n"
                                "LEFT JOIN frtVeiculo V ON SPO.idVeiculo = V.idVeiculo\n"
                                "LEFT JOIN frtModelo M ON V.idModelo = M.idModelo\n"
                                "LEFT JOIN dbFolha.vwCarreiraFuncionarioTodos CA ON SPO.idCarreiraExecutante = "
                                "CA.idCarreira\n"
                                "JOIN funServicoPrestado SP ON SPO.idServicoPrestado = SP.idServicoPrestado\n"
                                "JOIN tbgPessoa PF ON O.idPessoaFalecida = PF.idPessoa\n"
                                "JOIN tbgPessoa PS ON O.idPessoaSolicitante = PS.idPessoa\n"
                                "JOIN tbgFilial F ON O.idFilialCadastro = F.idFilial\n")
                     .arg(QLatin1String(exq::service_orders::kFunOS), QLatin1String(exq::registries::kFunCemiterio)),
                 QStringLiteral("ORDER BY O.idOS, SPO.idServicoPrestadoOS\n"));
}

// The aliases differ from clienteSolicitante: here SP is the service line of the order and S the
// catalogue entry, while there SPO is the line and SP the catalogue. A condition copied from one
// to the other would test the wrong table.
ComandoSql assistenciasTerceirizadas(const FiltroServicosDaOS& f)
{
    // Only the services whose catalog entry is paid by the hour.
    ReportFilter filtro = lugarEPeriodo(f, QStringLiteral("F"));
    filtro.condicao({QStringLiteral("S.flComissaoPorHora = ?"), {1}});
    // The vehicle's start and end times are selected as stored; no duration is worked out in the
    // statement. Rows are ordered by branch name first, which keeps each branch's services
    // together.
    return filtro.comando(
        QStringLiteral("SELECT SP.idOS, O.dtOS, SP.vlComissaoExecutante, SP.dtHrInicioVeiculo, SP.dtHrFimVeiculo,\n"
                       "       S.nmServicoPrestado, F.nmFilial\n"
                       "FROM funServicoPrestadoOS SP\n"
                       "JOIN funServicoPrestado S ON SP.idServicoPrestado = S.idServicoPrestado\n"
                       "JOIN %1 O ON SP.idOS = O.idOS\n"
                       "JOIN tbgFilial F ON O.idFilialCadastro = F.idFilial\n")
            .arg(QLatin1String(exq::service_orders::kFunOS)),
        QStringLiteral("ORDER BY F.nmFilial, O.idOS, SP.idServicoPrestadoOS\n"));
}

// C is the component sold on the line and CS the sub-component inside it, both read from
// vwComponente. A quantity of 2 at 5000 less a discount of 500 gives a vlVenda of 9500, and a line
// with three sub-components repeats that 9500 on three rows, so adding the column up row by row
// would count it three times. A component line without sub-components gives no row. ItemBaixado is
// 'SIM' as soon as the sub-component line has an idMovimento.
ComandoSql subComponenteOS(const FiltroServicosDaOS& f)
{
    // One row per sub-component line of a component line; the component line's value is its
    // quantity times its unit value less the line's discount.
    return lugarEPeriodo(f, QStringLiteral("FP"))
        .comando(
            QStringLiteral("SELECT O.cdOS, O.dtOS, FP.nmFilial, C.nmComponente, SC.qtSubComponenteOs AS "
                           "qtSubComponenteOS,\n"
                           "       CS.nmComponente AS nmSubComponente,\n"
                           "       CO.qtComponente * CO.vlComponente - CO.vlDesconto AS vlVenda,\n"
                           "       CASE WHEN SC.idMovimento IS NULL THEN 'NAO' ELSE 'SIM' END AS ItemBaixado\n"
                           "FROM %1 O\n"
                           "JOIN tbgFilial FP ON O.idFilialCadastro = FP.idFilial\n"
                           "JOIN funComponenteOS CO ON CO.idOS = O.idOS\n"
                           "JOIN vwComponente C ON CO.idComponente = C.idComponente\n"
                           "JOIN funSubComponenteOs SC ON CO.idComponenteOs = SC.idComponenteOs\n"
                           "JOIN vwComponente CS ON SC.idSubComponente = CS.idComponente\n")
                .arg(QLatin1String(exq::service_orders::kFunOS)),
            QStringLiteral("ORDER BY FP.nmFilial, O.cdOS, C.nmComponente, CS.nmComponente, SC.idSubComponenteOs\n"));
}

} // namespace

// Opens on today's date, unlike the other two reports, and offers only service-providing branches,
// narrowed by regional and administrative branch. Its template variable is spelled FilialADM where
// the others use FilialAdm; the name goes to setVariable as it stands, so it has to match the
// template.
const DescricaoServicosDaOS& ClienteSolicitante()
{
    // Built on the first call and kept until the program ends, so the reference returned stays
    // valid for every screen opened later. The designated initializers must follow the order in
    // which the fields are declared.
    static const DescricaoServicosDaOS d{
        .objeto = QStringLiteral("frmImpClienteSolicitante"),
        .titulo = QStringLiteral("Relatório de Cliente Solicitante"),
        .modelo = QStringLiteral("ClienteSolicitante.fr3"),
        .dataset = QStringLiteral("Relatorio"),
        .campoDataInicial = QStringLiteral("medtDtIni"),
        .campoDataFinal = QStringLiteral("medtDtFim"),
        .rotuloDataInicial = QStringLiteral("OS's do dia:"),
        .rotuloDataFinal = QStringLiteral("Até o dia:"),
        .mesCorrente = false,
        .admPorRegional = true,
        .filiais = DescricaoServicosDaOS::Filiais::PrestadorasPorLugar,
        .rotuloFilial = QStringLiteral("Filial Prestadora:"),
        .cascatas = true,
        // The statement needs both dates: an empty one is refused like a wrong one.
        .checagem = {LinhaDeDatas::B, false, true},
        .aguarde = QString(),
        .variavelAdm = QStringLiteral("FilialADM"),
        .prefixoRegional = QStringLiteral("Regional: "),
        .prefixoAdm = QStringLiteral("Filial ADM: "),
        .prefixoFilial = QStringLiteral("Filial: "),
        .periodo = [](const QString& i,
                      const QString& f) { return QStringLiteral("Período: de ") + i + QStringLiteral(" a ") + f; },
        .comando = clienteSolicitante,
        .criadorPdf = QStringLiteral("Exequorio"),
    };
    return d;
}

// Lists the branches that are not deactivated, whether or not they provide services, and opens on
// the current month.
const DescricaoServicosDaOS& AssistenciasTerceirizadas()
{
    static const DescricaoServicosDaOS d{
        .objeto = QStringLiteral("frmImpAssistenciasTerceirizadas"),
        .titulo = QStringLiteral("Assistências Terceirizadas"),
        .modelo = QStringLiteral("AssistenciasTerceirizadas.fr3"),
        .dataset = QStringLiteral("ListaOS"),
        .campoDataInicial = QStringLiteral("edtDtIni"),
        .campoDataFinal = QStringLiteral("edtDtFim"),
        .rotuloDataInicial = QStringLiteral("Período de:"),
        .rotuloDataFinal = QStringLiteral("a"),
        .mesCorrente = true,
        .admPorRegional = true,
        .filiais = DescricaoServicosDaOS::Filiais::AtivasPorLugar,
        .rotuloFilial = QStringLiteral("Filial"),
        .cascatas = true,
        .checagem = {LinhaDeDatas::G, false, true},
        .aguarde = QString(),
        .variavelAdm = QStringLiteral("FilialAdm"),
        .prefixoRegional = QStringLiteral("Regional: "),
        .prefixoAdm = QStringLiteral("Filial ADM: "),
        .prefixoFilial = QStringLiteral("Filial : "),
        .periodo = [](const QString& i,
                      const QString& f) { return QStringLiteral("Período De  ") + i + QStringLiteral(" Até ") + f; },
        .comando = assistenciasTerceirizadas,
        .criadorPdf = QStringLiteral("Exequorio"),
        .atalhoVisualizar = true,
    };
    return d;
}

// No list here depends on another: administrative branches ignore the regional, and branches
// follow the Prestadoras rule, which ignores both. That is why cascatas is false; if
// admPorRegional or the branch rule were changed to follow the place, cascatas would have to be
// turned on too, or the lists would keep their old entries after a new choice.
const DescricaoServicosDaOS& SubComponenteOS()
{
    static const DescricaoServicosDaOS d{
        .objeto = QStringLiteral("frmImpSubComponenteOS"),
        .titulo = QStringLiteral("Sub-Componente da OS"),
        .modelo = QStringLiteral("OS_subComponentes.fr3"),
        .dataset = QStringLiteral("Lista"),
        .campoDataInicial = QStringLiteral("edtDtIni"),
        .campoDataFinal = QStringLiteral("edtDtFim"),
        .rotuloDataInicial = QStringLiteral("OS Período de:"),
        .rotuloDataFinal = QStringLiteral("a"),
        .mesCorrente = true,
        .admPorRegional = false,
        .filiais = DescricaoServicosDaOS::Filiais::Prestadoras,
        .rotuloFilial = QStringLiteral("Filial Prestadora"),
        .cascatas = false,
        .checagem = {LinhaDeDatas::B, false, true},
        .aguarde = QStringLiteral("Gerando relatório...\nAguarde..."),
        .variavelAdm = QStringLiteral("FilialAdm"),
        .prefixoRegional = QStringLiteral("Regional: "),
        .prefixoAdm = QStringLiteral("Filial Adm: "),
        .prefixoFilial = QStringLiteral("Filial: "),
        .periodo = [](const QString& i,
                      const QString& f) { return QStringLiteral("OS De:  ") + i + QStringLiteral("   até   ") + f; },
        .comando = subComponenteOS,
        .criadorPdf = QStringLiteral("Administrativo"),
    };
    return d;
}

TelaServicosDaOS::TelaServicosDaOS(const DescricaoServicosDaOS& descricao, QWidget* parent)
    : ReportScreen(parent), d_(descricao)
{
    setObjectName(d_.objeto);
    setWindowTitle(d_.titulo);

    // The date fields take their object names from the description because they differ between the
    // screens, while the combos' names are the same in all three.
    edtDtIni = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtDtIni->setObjectName(d_.campoDataInicial);
    edtDtFim = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtDtFim->setObjectName(d_.campoDataFinal);
    cbbRegional = exq::QueryCombo::DeFiltro("cbbRegional", "-- TODAS AS REGIONAIS --", 280, this);
    cbbFilialAdm = exq::QueryCombo::DeFiltro("cbbFilialAdm", "-- TODAS AS FILIAIS ADM --", 280, this);
    cbbFilial = exq::QueryCombo::DeFiltro("cbbFilial", "-- TODAS AS FILIAIS --", 280, this);
    lblFilial = new QLabel(d_.rotuloFilial, this);
    // The ampersand makes Alt+V press the button, and only the description that sets
    // atalhoVisualizar gets it.
    btnVisualizar =
        new QPushButton(d_.atalhoVisualizar ? QStringLiteral("&Visualizar") : QStringLiteral("Visualizar"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    // In a dialog, Qt lets Enter press an auto-default button; without this line, Enter in a date
    // field could start the report.
    btnVisualizar->setAutoDefault(false);

    exq::reports::FormularioDeFiltros(this)
        .periodoJunto(d_.rotuloDataInicial, edtDtIni, d_.rotuloDataFinal, edtDtFim)
        .campo(QStringLiteral("Regional:"), cbbRegional)
        .campo(QStringLiteral("Filial ADM:"), cbbFilialAdm)
        .campo(lblFilial, cbbFilial)
        .botao(btnVisualizar)
        .Monta();

    // Gives the base the two fields and the checking rule. DatasDeHoje, DataInicial and DataFinal
    // are called without naming a field, so this has to come before any of them.
    DefineDatas(edtDtIni, edtDtFim, d_.checagem);
    if (d_.cascatas) {
        // Administrative branches are refilled first because MontaFilial reads the key selected in
        // that combo. MontaFilial is also called outright, since QComboBox signals only a change
        // of index: if the refill leaves the index where it was, the connection below stays silent
        // and the branches would still be those of the previous regional.
        connect(cbbRegional, &QComboBox::currentIndexChanged, this, [this] {
            MontaFilialAdm();
            MontaFilial();
        });
        connect(cbbFilialAdm, &QComboBox::currentIndexChanged, this, [this] { MontaFilial(); });
    }
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
}

void TelaServicosDaOS::PrimeiraExibicao()
{
    // The last day is found by going to the first of the next month and one day back, which suits
    // months of any length: 1 February, 1 March, then 28 or 29 February. The day comes from
    // Local->dtServidor and not from the workstation's clock.
    if (d_.mesCorrente) {
        const QDate hoje = Local->dtServidor.date();
        const QDate primeiro(hoje.year(), hoje.month(), 1);
        edtDtIni->setTexto(primeiro.toString(QStringLiteral("dd/MM/yyyy")));
        edtDtFim->setTexto(primeiro.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    } else {
        DatasDeHoje();
    }
    // From the top down: MontaFilialAdm may read the regional's key, and MontaFilial the keys of
    // both.
    MontaRegional();
    MontaFilialAdm();
    MontaFilial();
}

// Depends on no other choice, so it is filled when the screen is first shown and not again by the
// cascades.
void TelaServicosDaOS::MontaRegional()
{
    cbbRegional->Preenche(QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional ORDER BY nmRegional"), {},
                          QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
}

void TelaServicosDaOS::MontaFilialAdm()
{
    ReportFilter filtro;
    // When the report asks for it, only the chosen regional's administrative branches are listed;
    // ChaveOuZero gives 0 for the "all" entry, which leaves the list whole.
    if (d_.admPorRegional)
        filtro.escolha(QStringLiteral("idRegional"), cbbRegional->ChaveOuZero());
    const ComandoSql c = filtro.comando(
        QStringLiteral("SELECT idFilialAdministrativa, nmFilialAdministrativa FROM tbgFilialAdministrativa"),
        QStringLiteral("ORDER BY nmFilialAdministrativa"));
    cbbFilialAdm->Preenche(c.sql, c.params, QStringLiteral("idFilialAdministrativa"),
                           QStringLiteral("nmFilialAdministrativa"));
}

void TelaServicosDaOS::MontaFilial()
{
    using Filiais = DescricaoServicosDaOS::Filiais;
    ReportFilter filtro;
    // Two separate decisions make the three rules. AtivasPorLugar asks for branches not
    // deactivated, and the other two for service providers.
    if (d_.filiais == Filiais::AtivasPorLugar)
        filtro.condicao({QStringLiteral("flDesativada = ?"), {0}});
    else
        filtro.condicao({QStringLiteral("flFilialPrestadoraServico = ?"), {1}});
    // Prestadoras alone skips the place. With PrestadorasPorLugar, regional 3 and no
    // administrative branch chosen, the list holds the providers of regional 3.
    if (d_.filiais != Filiais::Prestadoras)
        filtro.escolha(QStringLiteral("idRegional"), cbbRegional->ChaveOuZero())
            .escolha(QStringLiteral("idFilialAdministrativa"), cbbFilialAdm->ChaveOuZero());
    const ComandoSql c =
        filtro.comando(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial"), QStringLiteral("ORDER BY nmFilial"));
    cbbFilial->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TelaServicosDaOS::ColetaFiltros()
{
    // The values go in by position as period start, period end, regional, administrative branch
    // and branch. The last three are all plain keys, so swapping two would still compile and would
    // filter by the wrong column.
    filtro_ = {DataInicial(), DataFinal(), cbbRegional->ChaveOuZero(), cbbFilialAdm->ChaveOuZero(),
               cbbFilial->ChaveOuZero()};
}

// Reads only filtro_ and no widget, so a choice changed after ColetaFiltros does not reach the
// statement until the choices are collected again.
ComandoSql TelaServicosDaOS::MontaRelatorio() const
{
    return d_.comando(filtro_);
}

QList<TelaServicosDaOS::Consulta> TelaServicosDaOS::MontaConsultas()
{
    // The dataset's name comes from the description because each template has its own: Relatorio,
    // ListaOS or Lista.
    return {{d_.dataset, QString(), MontaRelatorio()}};
}

// An unrestricted filter prints the combo's own entry, as in "Regional: -- TODAS AS REGIONAIS --".
// The period is the text of the date fields, put into each report's wording by the description's
// function. Report::quoted is applied to the whole heading, prefix included.
void TelaServicosDaOS::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(d_.prefixoRegional + cbbRegional->currentText()));
    relatorio.setVariable(d_.variavelAdm, Report::quoted(d_.prefixoAdm + cbbFilialAdm->currentText()));
    relatorio.setVariable(QStringLiteral("Filial"), Report::quoted(d_.prefixoFilial + cbbFilial->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"), Report::quoted(d_.periodo(edtDtIni->Texto(), edtDtFim->Texto())));
}

QList<exq::report::ExportFormat> TelaServicosDaOS::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Xlsx};
}

// One creator name from the description serves both PDF and RTF; the spreadsheet export keeps the
// default settings.
exq::report::ExportSettings TelaServicosDaOS::ConfiguracaoDeExportacao() const
{
    exq::report::ExportSettings s;
    s.pdfCreator = d_.criadorPdf;
    s.rtfCreator = d_.criadorPdf;
    return s;
}

} // namespace exq::reports_orders

// This class and the two below add only the choice of description; whatever sets one report apart
// belongs in its description, and a change to TelaServicosDaOS reaches all three.
TfrmImpClienteSolicitante::TfrmImpClienteSolicitante(QWidget* parent)
    : TelaServicosDaOS(exq::reports_orders::ClienteSolicitante(), parent)
{
}

TfrmImpAssistenciasTerceirizadas::TfrmImpAssistenciasTerceirizadas(QWidget* parent)
    : TelaServicosDaOS(exq::reports_orders::AssistenciasTerceirizadas(), parent)
{
}

TfrmImpSubComponenteOS::TfrmImpSubComponenteOS(QWidget* parent)
    : TelaServicosDaOS(exq::reports_orders::SubComponenteOS(), parent)
{
}
