/*
 * Builds the report of debts overdue after the service, for users who hold a specific right. The
 * constructor lays out the filters and links the three place lists through lugares_; the first
 * display loads those lists and proposes a whole month. Visualizar then relies on the overrides
 * here: ConfereFiltros refuses a missing right or a bad end date, Filtros gathers the criteria for
 * the one statement, and DefineVariaveis prints the chosen filters in the report's heading.
 */
#include "reports_finance/screens/ufrmImpInadimplenciaPosServico.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/CascataDeFiliais.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/services/RightsServices.h"
#include "core/services/TextServices.h"
#include "core/uDM.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpInadimplenciaPosServico)

namespace {

// Also registered by the menu's item; the screen tests it itself, so it declares it too.
const bool registeredPosServico = [] {
    // Runs during static initialisation, before any screen is built. The lambda returns true only
    // to give the constant a value; the registration is the effect wanted.
    exq::direitos::RegistraOperacao(exq::reports_finance::kDireitoInadimplenciaPosServico,
                                    QStringLiteral("Inadimplência - Pós Serviço"));
    return true;
}();

} // namespace

TfrmImpInadimplenciaPosServico::TfrmImpInadimplenciaPosServico(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpInadimplenciaPosServico"));
    setWindowTitle(QStringLiteral("Inadimplência - Pós-Serviço"));

    // The builder fills the member pointers passed to it, which the header leaves uninitialised.
    // The cascade, DefineDatas and the connect below use them, so this chain has to come first.
    exq::reports::FormularioDeFiltros(this)
        .periodoEmGrupo(QStringLiteral("Data da OS"), edtDtInicio, "edtDtInicio", QStringLiteral("Início"), edtDtFim,
                        "edtDtFim", QStringLiteral("Fim"), true)
        .lista(cbbRegional, "cbbRegional", QStringLiteral("Regional"), QStringLiteral("-- TODAS AS REGIONAIS --"), 320)
        .lista(cbbFilialAdm, "cbbFilialAdm", QStringLiteral("Filial Administrativa"),
               QStringLiteral("-- TODAS AS FILIAIS ADM --"), 320)
        .lista(cbbFilial, "cbbFilial", QStringLiteral("Filial"), QStringLiteral("-- TODAS AS FILIAIS --"), 320)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();

    // The contract's branch: the regional narrows the administrative branches and the branches.
    exq::reports::CascataDeFiliais::Listas cascata;
    cascata.regionais = cbbRegional;
    cascata.filiaisAdministrativas = cbbFilialAdm;
    cascata.filiais = {cbbFilial};
    // Only created here: the lists get their content when PrimeiraExibicao calls Monta. Filtros
    // later asks this object, not the combos, for the selected places.
    lugares_ = new exq::reports::CascataDeFiliais(cascata, this);

    // The start date is required; the end date, checked in ConfereFiltros, may stay empty.
    DefineDatas(edtDtInicio, nullptr, {exq::reports::LinhaDeDatas::D, false, false});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
}

void TfrmImpInadimplenciaPosServico::PrimeiraExibicao()
{
    // The month of the server's date.
    const QDate hoje = Local->dtServidor.date();
    // The last day is found by going to the first of the next month and back one day, which copes
    // with month lengths and leap years. With a server date of 15/02/2024, primeiro is 01/02/2024,
    // addMonths gives 01/03/2024 and the end becomes 29/02/2024.
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    edtDtInicio->setTexto(primeiro.toString(QStringLiteral("dd/MM/yyyy")));
    edtDtFim->setTexto(primeiro.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    lugares_->Monta();
    edtDtInicio->setFocus();
}

bool TfrmImpInadimplenciaPosServico::ConfereFiltros()
{
    // The menu item is not enough: the right is tested again where the debts are read.
    if (!Local->TemDireito(exq::reports_finance::kDireitoInadimplenciaPosServico)) {
        Local->MSG_OK(QStringLiteral("Usuário sem permissão para listar a inadimplência pós-serviço."), true);
        return false;
    }
    // An empty end date sets no upper bound.
    if (!exq::reports::DataValida(*edtDtFim, true)) {
        // DefineDatas was given no end field, so this refusal is made here, with the end-date
        // message of the same row style as the start date.
        Recusa(edtDtFim, exq::reports::mensagensDeData(exq::reports::LinhaDeDatas::D).final_, true);
        return false;
    }
    return true;
}

exq::reports_finance::FiltrosPosServico TfrmImpInadimplenciaPosServico::Filtros() const
{
    exq::reports_finance::FiltrosPosServico f;
    f.usuario = Local->idUsuario;
    f.de = DataInicial();
    // A text that does not parse, such as an empty one, leaves f.ate at its default, which stands
    // for no upper bound. Any time part is dropped.
    if (const auto fim = exq::parseDataHora(edtDtFim->Texto()))
        f.ate = fim->date();
    f.regional = lugares_->Regional();
    f.filialAdministrativa = lugares_->FilialAdministrativa();
    f.filial = lugares_->Filial();
    return f;
}

QList<TfrmImpInadimplenciaPosServico::Consulta> TfrmImpInadimplenciaPosServico::MontaConsultas()
{
    // The statement is built for the dialect of the open connection, so it has to be asked for
    // when the query is assembled.
    return {{QStringLiteral("Inadimplencias"), QString(),
             exq::reports_finance::ConsultaInadimplenciaPosServico(DM->ADOConnection1.dialect(), Filtros())}};
}

void TfrmImpInadimplenciaPosServico::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // These variables take the texts shown on the screen, not the values in Filtros, so a list
    // left on its "-- TODAS" entry prints that caption. Report::quoted turns each text into a
    // literal for the report.
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(QStringLiteral("Período De ") + edtDtInicio->Texto() +
                                         QStringLiteral(" Até ") + edtDtFim->Texto()));
    relatorio.setVariable(QStringLiteral("Regional"),
                          Report::quoted(QStringLiteral("Regional: ") + cbbRegional->currentText()));
    relatorio.setVariable(QStringLiteral("FilialAdm"),
                          Report::quoted(QStringLiteral("Filial Adm: ") + cbbFilialAdm->currentText()));
    relatorio.setVariable(QStringLiteral("Filial"),
                          Report::quoted(QStringLiteral("Filial: ") + cbbFilial->currentText()));
}

QList<exq::report::ExportFormat> TfrmImpInadimplenciaPosServico::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Xlsx};
}

exq::report::ExportSettings TfrmImpInadimplenciaPosServico::ConfiguracaoDeExportacao() const
{
    exq::report::ExportSettings s;
    s.pdfAuthor = QStringLiteral("Exequorio");
    s.rtfCreator = QStringLiteral("Exequorio");
    return s;
}
