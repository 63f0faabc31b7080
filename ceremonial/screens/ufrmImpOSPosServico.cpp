/*
 * Prints the answers given to after-service questionnaires for the orders of a period. Three lists
 * narrow the choice from regional to administrative branch to branch, each refilled when one above
 * it changes. ColetaFiltros copies the chosen keys into members, and MontaRelatorio builds the
 * statement from those and the period, so the keys must be collected before MontaConsultas is
 * called. DefineVariaveis prints the choices in words, read from the controls themselves.
 */
#include "ceremonial/screens/ufrmImpOSPosServico.h"

#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpOSPosServico)

TfrmImpOSPosServico::TfrmImpOSPosServico(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpOSPosServico"));
    setWindowTitle(QStringLiteral("Respostas Pós-Serviços"));

    // The builder creates the controls and stores them in the members, which the header leaves
    // without a value. Nothing may use them before this chain has run, which is why the dates and
    // the connections come after it.
    exq::reports::FormularioDeFiltros(this)
        .periodo(medtDtIni, "medtDtIni", QStringLiteral("OS's Do dia:"), medtDtFim, "medtDtFim",
                 QStringLiteral("Até o dia:"))
        .lista(cbbRegional, "cbbRegional", QStringLiteral("Regional:"), QStringLiteral("-- TODAS AS REGIONAIS --"), 300)
        .lista(cbbFilialAdministrativa, "cbbFilialAdministrativa", QStringLiteral("Filial Administrativa:"),
               QStringLiteral("-- TODAS AS FILIAIS ADM --"), 300)
        .lista(cbbFilial, "cbbFilial", QStringLiteral("Filial:"), QStringLiteral("-- TODAS AS FILIAIS --"), 300)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("&Visualizar"))
        .Monta();

    DefineDatas(medtDtIni, medtDtFim, {exq::reports::LinhaDeDatas::B});
    // A regional rebuilds the administrative branches and the branches, back on their first
    // items; an administrative branch the branches.
    connect(cbbRegional, &QComboBox::currentIndexChanged, this, [this] {
        // The order matters: MontaFilial reads the key chosen in the administrative list, so that
        // list must be refilled first, or the branches would be filtered by a choice from the
        // previous regional. The second call is explicit because a list whose index doesn't change
        // emits no signal.
        MontaFilialAdministrativa();
        MontaFilial();
    });
    connect(cbbFilialAdministrativa, &QComboBox::currentIndexChanged, this, [this] { MontaFilial(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImpOSPosServico::PrimeiraExibicao()
{
    // The server's date, written day/month/year whatever the workstation's format.
    DatasDeHoje();
    // The lists are filled from the top down, since each one reads the keys chosen in those above
    // it.
    MontaRegional();
    MontaFilialAdministrativa();
    MontaFilial();
}

void TfrmImpOSPosServico::MontaRegional()
{
    cbbRegional->Preenche(QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional ORDER BY nmRegional"), {},
                          QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
}

// Lists the administrative branches of the chosen regional. With regional 3 chosen, only rows
// whose idRegional is 3 are wanted; ChaveOuZero gives 0 when the list stands on its "-- TODAS"
// item.
void TfrmImpOSPosServico::MontaFilialAdministrativa()
{
    exq::reports::ReportFilter filtro(QStringLiteral("a"));
    filtro.escolha(QStringLiteral("idRegional"), cbbRegional->ChaveOuZero());
    // The filter's conditions go between the two texts. The second starts with a line break so
    // that ORDER BY never runs into the table name or the last condition.
    const exq::reports::ComandoSql c = filtro.comando(
        QStringLiteral("SELECT idFilialAdministrativa, nmFilialAdministrativa FROM tbgFilialAdministrativa"),
        QStringLiteral("\nORDER BY nmFilialAdministrativa"));
    cbbFilialAdministrativa->Preenche(c.sql, c.params, QStringLiteral("idFilialAdministrativa"),
                                      QStringLiteral("nmFilialAdministrativa"));
}

void TfrmImpOSPosServico::MontaFilial()
{
    exq::reports::ReportFilter filtro(QStringLiteral("b"));
    // Both levels are filtered on the branch's own columns, so an administrative branch can narrow
    // the list even while the regional is left at all.
    filtro.escolha(QStringLiteral("idRegional"), cbbRegional->ChaveOuZero())
        .escolha(QStringLiteral("idFilialAdministrativa"), cbbFilialAdministrativa->ChaveOuZero());
    const exq::reports::ComandoSql c = filtro.comando(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial"),
                                                      QStringLiteral("\nORDER BY nmFilial"));
    cbbFilial->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpOSPosServico::btnVisualizarClick()
{
    Visualizar();
}

// Takes the keys once per run; MontaRelatorio reads these members and not the lists, so a new
// filter needs a member, a line here and a condition there.
void TfrmImpOSPosServico::ColetaFiltros()
{
    regional_ = cbbRegional->ChaveOuZero();
    filialAdministrativa_ = cbbFilialAdministrativa->ChaveOuZero();
    filial_ = cbbFilial->ChaveOuZero();
}

exq::reports::ComandoSql TfrmImpOSPosServico::MontaRelatorio() const
{
    // One row per answer; a run without answers, or whose user is unknown, gives none. The
    // period reads the order's date, not the run's. The user's name comes from his tables, as the
    // observations list reads it: through vwUsuario, whose joins to the branches no row here
    // needs, that list of the same shape was read a slower way on both engines.
    exq::reports::ReportFilter filtro;
    // The three choices are tested on F, the branch where the order was registered, so they select
    // by the order's place and not by that of the user who ran the questionnaire.
    filtro.periodo(QStringLiteral("O.dtOS"), DataInicial(), DataFinal())
        .escolha(QStringLiteral("F.idRegional"), regional_)
        .escolha(QStringLiteral("F.idFilialAdministrativa"), filialAdministrativa_)
        .escolha(QStringLiteral("F.idFilial"), filial_);
    // All joins are inner, so a row missing any link drops out, for instance an answer whose
    // question is gone or an order whose branch has no regional. segUsuario adds no column and
    // only requires the person to be a user. The sort puts the question before the answer's key:
    // if one order has two runs, each answering questions 1 and 2, its rows come as 1, 1, 2, 2.
    return filtro.comando(
        QStringLiteral("SELECT TS.nmResposta, P.nmPergunta, O.cdOS, UP.nmPessoa AS nmUsuario, Q.dtRegistro,"
                       " R.nmRegional, FI.nmFilialAdministrativa, F.nmFilial\n"
                       "FROM funRegistroPosServico Q\n"
                       "JOIN tbgRespostaScript TS ON TS.idRegistroPosServico = Q.idRegistroPosServico\n"
                       "JOIN funOS O ON O.idOS = Q.idOS\n"
                       "JOIN tbgPerguntas P ON P.idPergunta = TS.idPergunta\n"
                       "JOIN segUsuario U ON U.idPessoa = Q.idUsuario\n"
                       "JOIN tbgPessoa UP ON UP.idPessoa = U.idPessoa\n"
                       "JOIN tbgFilial F ON F.idFilial = O.idFilialCadastro\n"
                       "JOIN tbgFilialAdministrativa FI"
                       " ON FI.idFilialAdministrativa = F.idFilialAdministrativa\n"
                       "JOIN tbgRegional R ON R.idRegional = F.idRegional"),
        QStringLiteral("\nORDER BY F.nmFilial, O.cdOS, TS.idPergunta, TS.idRespostaScript"));
}

QList<TfrmImpOSPosServico::Consulta> TfrmImpOSPosServico::MontaConsultas()
{
    // Not dumped.
    return {{QStringLiteral("Relatorio"), QString(), MontaRelatorio()}};
}

void TfrmImpOSPosServico::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // These are the texts shown in the lists, so with nothing chosen the report prints the "--
    // TODAS" caption itself.
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(cbbRegional->currentText()));
    relatorio.setVariable(QStringLiteral("FilialAdm"), Report::quoted(cbbFilialAdministrativa->currentText()));
    relatorio.setVariable(QStringLiteral("Filial"), Report::quoted(cbbFilial->currentText()));
    // The phrase is joined first and quoted once, so it reaches the report as a single text.
    relatorio.setVariable(QStringLiteral("Periodo"), Report::quoted(QStringLiteral("OS de: ") + medtDtIni->Texto() +
                                                                    QStringLiteral(" Até ") + medtDtFim->Texto()));
}
