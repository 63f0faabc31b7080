/*
 * Prints the ceremonial premiums for a period and, for users holding the right who ask for it, a
 * further page for the managers. The lists narrow one another from regional to administrative
 * branch to branch, each refill passing on to the next. On a run, ColetaFiltros fixes the filter
 * and the gestao_ flag; MontaConsultas sends out one grouped statement and attaches the
 * calculation that turns its totals into report rows. The flag then decides in three places
 * whether the managers' query, dataset and page are present, so those places must agree.
 */
#include "commissions/screens/ufrmImpComissaoCerimonial.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "core/widgets/Controles.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Dataset.h"
#include "platform/report/Report.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpComissaoCerimonial)

namespace {

using exq::reports::ComandoSql;
using exq::reports::ReportFilter;

// Registers the right during static initialisation, so it is known before any window of this class
// exists. The returned value has no use beyond initialising the variable.
const bool registered = [] {
    exq::direitos::RegistraOperacao(TfrmImpComissaoCerimonial::kDireitoPremiacaoGestao,
                                    QStringLiteral("Premiação Cerimonial: Premiação da Gestão"));
    return true;
}();

// The branches a service-management row covers, with their rows.
const QString kFiliaisDaGerencia =
    QStringLiteral(" FROM tbgFilial F JOIN cerGerenteServicoFilial GSF ON GSF.idFilial = F.idFilial"
                   " JOIN cerGerenteServico GS ON GS.idGerenteServico = GSF.idGerenteServico");

} // namespace

TfrmImpComissaoCerimonial::TfrmImpComissaoCerimonial(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpComissaoCerimonial"));
    setWindowTitle(QStringLiteral("Premiação Cerimonial"));

    using exq::controles::Caixa;
    exq::reports::FormularioDeFiltros formulario(this);
    // The form's calls set the member pointers passed to them, so the lists, the dates and the
    // button are usable only after this chain and the one that adds the button.
    formulario.cabecalho(QStringLiteral("Relatório de Premiação Cerimonial"))
        .lista(cmbRegional, "cmbRegional", QStringLiteral("Regional:"), QStringLiteral("-- TODAS AS REGIONAIS--"), 300)
        .lista(cbbFilialAdm, "cbbFilialAdm", QStringLiteral("Filial Administrativa:"),
               QStringLiteral("-- TODAS AS FILIAIS ADM--"), 300)
        .lista(cmbFilial, "cmbFilial", QStringLiteral("Filial:"), QStringLiteral("-- TODAS AS FILIAIS --"), 300)
        .periodo(edtDtIni, "edtDtIni", QStringLiteral("Período de:"), edtDtFim, "edtDtFim", QStringLiteral("a"));
    // The boxes are created by hand and added afterwards, because campo takes a widget that
    // already exists.
    chkComissao = Caixa(this, "chkComissao", QStringLiteral("Premiação da Gestão"));
    chkFilialAdm = Caixa(this, "chkFilialAdm", QStringLiteral("Agrupar Por Filial Administrativa"));
    formulario.campo(QString(), chkComissao)
        .campo(QString(), chkFilialAdm)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("&Visualizar"))
        .Monta();

    DefineDatas(edtDtIni, edtDtFim, {exq::reports::LinhaDeDatas::C});
    // Each list refills just the next one down, and MontaFilialAdm itself goes on to MontaFilial.
    // A new regional therefore renews both lower lists, and a new administrative branch renews
    // only the branches.
    connect(cmbRegional, &QComboBox::activated, this, [this] { MontaFilialAdm(); });
    connect(cbbFilialAdm, &QComboBox::activated, this, [this] { MontaFilial(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
}

void TfrmImpComissaoCerimonial::PrimeiraExibicao()
{
    DatasDeHoje();
    // One item per service-management row, as the regionals that have one.
    cmbRegional->Preenche(QStringLiteral("SELECT R.idRegional, R.nmRegional FROM tbgRegional R"
                                         " JOIN cerGerenteServico GS ON GS.idRegional = R.idRegional"
                                         " ORDER BY R.nmRegional"),
                          {}, QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
    // Must follow the filling of the regionals, whose key it reads. It is called directly because
    // activated answers only to the user's own choice.
    MontaFilialAdm();
    // Only the box's availability is set here; whether the page is printed is decided again at
    // each run, in ColetaFiltros.
    chkComissao->setEnabled(exq::direitos::TemDireito(*Local, kDireitoPremiacaoGestao));
}

// Offers the administrative branches that have at least one branch under service management in the
// chosen regional. DISTINCT is needed because the rows are branches: three branches under one
// administrative branch would otherwise give the same item three times.
void TfrmImpComissaoCerimonial::MontaFilialAdm()
{
    ReportFilter filtro;
    filtro.escolha(QStringLiteral("GS.idRegional"), cmbRegional->ChaveOuZero());
    const ComandoSql c = filtro.comando(
        QStringLiteral("SELECT DISTINCT FA.idFilialAdministrativa, FA.nmFilialAdministrativa") + kFiliaisDaGerencia +
            QStringLiteral(" JOIN tbgFilialAdministrativa FA ON FA.idFilialAdministrativa = F.idFilialAdministrativa"),
        QStringLiteral("ORDER BY FA.nmFilialAdministrativa"));
    cbbFilialAdm->Preenche(c.sql, c.params, QStringLiteral("idFilialAdministrativa"),
                           QStringLiteral("nmFilialAdministrativa"));
    // Comes last because MontaFilial reads the key of the list that has just been refilled.
    MontaFilial();
}

// Applies both keys above it: the regional is matched on the service-management row, the
// administrative branch on the branch itself.
void TfrmImpComissaoCerimonial::MontaFilial()
{
    ReportFilter filtro;
    filtro.escolha(QStringLiteral("GS.idRegional"), cmbRegional->ChaveOuZero())
        .escolha(QStringLiteral("F.idFilialAdministrativa"), cbbFilialAdm->ChaveOuZero());
    const ComandoSql c = filtro.comando(QStringLiteral("SELECT F.idFilial, F.nmFilial") + kFiliaisDaGerencia,
                                        QStringLiteral("ORDER BY F.nmFilial"));
    cmbFilial->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpComissaoCerimonial::ColetaFiltros()
{
    // The grouping choice travels inside the filter, so the statement's builder receives it
    // together with the dates and keys.
    filtro_ = {.inicio = DataInicial(),
               .fim = DataFinal(),
               .idRegional = cmbRegional->ChaveOuZero(),
               .idFilialAdministrativa = cbbFilialAdm->ChaveOuZero(),
               .idFilial = cmbFilial->ChaveOuZero(),
               .porFilialAdministrativa = chkFilialAdm->isChecked()};
    // The right is asked again here: the box may have been ticked before a change of rights.
    gestao_ = chkComissao->isChecked() && exq::direitos::TemDireito(*Local, kDireitoPremiacaoGestao);
}

QList<TfrmImpComissaoCerimonial::Consulta> TfrmImpComissaoCerimonial::MontaConsultas()
{
    // The grouped statement is read off the window's thread as the frame reads every report's;
    // the premiums are worked out of its rows there too, with the bands, the regional floors and
    // the functions' keys read here (a few rows). The managers' page, only for those granted it,
    // works its dataset out of the same rows, read once.
    using exq::commissions::PremiacaoCerimonial;
    // The tables are held by a shared pointer because the calculations run after this method has
    // returned. Being const, they can serve both calculations without either changing them for the
    // other.
    const auto tabelas = std::make_shared<const exq::commissions::TabelasPremiacaoCerimonial>(
        exq::commissions::LeTabelasPremiacaoCerimonial(DM->ADOConnection1));
    // The connection's engine is passed along because the statement's text is made for it.
    const ComandoSql comando = exq::commissions::ComandoTotaisCerimonial(filtro_, DM->ADOConnection1.engine());
    // Makes the calculation for one dataset. The argument is a pointer to the member of
    // PremiacaoCerimonial whose rows are wanted: with relatorio the function returns the report's
    // rows, with gestao the managers'. Each function works out the whole premium from the totals,
    // moves the chosen rows into a new dataset and lets the rest go.
    const auto premiacao = [tabelas](std::vector<exq::report::Row> PremiacaoCerimonial::*linhas) {
        return [tabelas, linhas](exq::report::Dataset& totais) -> std::shared_ptr<exq::report::Dataset> {
            PremiacaoCerimonial dados = exq::commissions::CalculaPremiacaoCerimonial(*tabelas, totais);
            return std::make_shared<exq::report::MemoryDataset>(PremiacaoCerimonial::campos(),
                                                                std::move(dados.*linhas));
        };
    };
    QList<Consulta> consultas{{QStringLiteral("Relatorio"), QStringLiteral("ComissaoCerimonial.sql"), comando,
                               premiacao(&PremiacaoCerimonial::relatorio)}};
    // Uses the same command object as the report's query. Changing it for one of them alone would
    // end the sharing of the rows.
    if (gestao_)
        consultas.append({QStringLiteral("Gestao"), QString(), comando, premiacao(&PremiacaoCerimonial::gestao)});
    return consultas;
}

void TfrmImpComissaoCerimonial::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // Without the managers' page its dataset is there, empty.
    if (!gestao_)
        relatorio.bindDataset(QStringLiteral("Gestao"),
                              std::make_shared<exq::report::MemoryDataset>(
                                  exq::commissions::PremiacaoCerimonial::campos(), std::vector<exq::report::Row>{}));
    // These headings show the text of the lists, not their keys, and are read when the variables
    // are defined.
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(cmbRegional->currentText()));
    relatorio.setVariable(QStringLiteral("Filial"), Report::quoted(cmbFilial->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(TextoPeriodo(edtDtIni->Texto(), edtDtFim->Texto())));
}

// Follows the same gestao_ flag as the query and the dataset, so the page is hidden exactly when
// MontaConsultas left its query out. The page is found by its name, which must stay the same in
// the template.
void TfrmImpComissaoCerimonial::OcultaPaginas(exq::report::Report& relatorio)
{
    if (!gestao_)
        relatorio.hidePage(QStringLiteral("Page3"));
}
