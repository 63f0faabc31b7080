/*
 * Collects a period and up to three place choices and turns them into three goal-tracking datasets
 * for one report. The place lists are filled from the top down, each refill passing on to the list
 * below it. For the report, ConfereFiltros has to run first because it works out the goal month;
 * ColetaFiltros then freezes month, dates and keys in filtro_, from which MontaConsultas builds
 * its commands.
 */
#include "commissions/screens/ufrmImpAcompanhamentoMeta.h"

#include "commissions/screens/TelaDePremiacao.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpAcompanhamentoMeta)

namespace {

using exq::commissions::ChaveDaLista;
using exq::reports::ComandoSql;
using exq::reports::ReportFilter;

} // namespace

TfrmImpAcompanhamentoMeta::TfrmImpAcompanhamentoMeta(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpAcompanhamentoMeta"));
    setWindowTitle(QStringLiteral("Impressão de Acompanhmento de Metas"));

    using exq::commissions::NovaListaDePremiacao;
    cbbRegional = NovaListaDePremiacao(this, "cbbRegional", "-- TODAS AS REGIONAIS --");
    cbbFilialAdm = NovaListaDePremiacao(this, "cbbFilialAdm", "-- TODAS AS FILIAIS ADM --");
    cbbFilial = NovaListaDePremiacao(this, "cbbFilial", "-- TODAS AS FILIAIS --");
    exq::reports::FormularioDeFiltros formulario(this);
    const exq::commissions::CamposDePremiacao campos = exq::commissions::FormularioDePremiacao(
        formulario, QStringLiteral("Dt. Inicio"),
        {{"Regional:", cbbRegional}, {"Filial Administrativa:", cbbFilialAdm}, {"Filial:", cbbFilial}});
    edtInicial = campos.inicio;
    edtInicial->setObjectName(QStringLiteral("edtInicial"));
    edtFinal = campos.fim;
    edtFinal->setObjectName(QStringLiteral("edtFinal"));
    btnVisualizar = campos.visualizar;
    formulario.Monta();

    DefineDatas(edtInicial, edtFinal, {.linha = exq::reports::LinhaDeDatas::F, .iconeInformacao = true});
    // A regional narrows the administrative branches and the branches; an administrative branch
    // narrows the branches.
    connect(cbbRegional, &QComboBox::activated, this, [this] { MontaFilialAdm(); });
    // QComboBox emits activated on a user's choice, not when code changes the list. Refilling a
    // list therefore does not start these handlers, which is why MontaFilialAdm calls MontaFilial
    // itself.
    connect(cbbFilialAdm, &QComboBox::activated, this, [this] { MontaFilial(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
}

void TfrmImpAcompanhamentoMeta::PrimeiraExibicao()
{
    cbbRegional->Preenche(QStringLiteral("SELECT R.idRegional, R.nmRegional FROM tbgRegional R ORDER BY R.nmRegional"),
                          {}, QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
    // Has to follow the filling of the regionals, since it reads that list's key; it also loads
    // the branches through MontaFilial.
    MontaFilialAdm();
    DatasDeHoje();
}

void TfrmImpAcompanhamentoMeta::MontaFilialAdm()
{
    ReportFilter filtro;
    filtro.escolha(QStringLiteral("R.idRegional"), ChaveDaLista(cbbRegional));
    const ComandoSql c = filtro.comando(
        QStringLiteral("SELECT R.idFilialAdministrativa, R.nmFilialAdministrativa FROM tbgFilialAdministrativa R"),
        QStringLiteral("ORDER BY R.nmFilialAdministrativa"));
    cbbFilialAdm->Preenche(c.sql, c.params, QStringLiteral("idFilialAdministrativa"),
                           QStringLiteral("nmFilialAdministrativa"));
    // The administrative branches were just replaced, so the branches must be read again, or they
    // would still reflect the earlier choice.
    MontaFilial();
}

void TfrmImpAcompanhamentoMeta::MontaFilial()
{
    ReportFilter filtro;
    // The regional is applied here too, because the administrative list may stand at its entry for
    // all branches and would not by itself keep the branches within the regional.
    filtro.escolha(QStringLiteral("R.idRegional"), ChaveDaLista(cbbRegional))
        .escolha(QStringLiteral("R.idFilialAdministrativa"), ChaveDaLista(cbbFilialAdm));
    const ComandoSql c = filtro.comando(QStringLiteral("SELECT R.idFilial, R.nmFilial FROM tbgFilial R"),
                                        QStringLiteral("ORDER BY R.nmFilial"));
    cbbFilial->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

bool TfrmImpAcompanhamentoMeta::ConfereFiltros()
{
    // The result is kept in a member because ColetaFiltros needs its month and DefineVariaveis its
    // text. When no month comes out of the two dates, data is empty and recusa holds the message
    // shown at the start date.
    competencia_ = exq::commissions::CompetenciaDoPeriodo(DataInicial(), DataFinal());
    if (!competencia_.data) {
        Recusa(edtInicial, competencia_.recusa, false);
        return false;
    }
    return true;
}

void TfrmImpAcompanhamentoMeta::ColetaFiltros()
{
    // Dereferences the optional month without testing it, so this may run only after
    // ConfereFiltros has returned true for the same dates.
    filtro_ = {.inicio = DataInicial(),
               .fim = DataFinal(),
               .competencia = *competencia_.data,
               .idRegional = ChaveDaLista(cbbRegional),
               .idFilialAdministrativa = ChaveDaLista(cbbFilialAdm),
               .idFilial = ChaveDaLista(cbbFilial)};
}

QList<TfrmImpAcompanhamentoMeta::Consulta> TfrmImpAcompanhamentoMeta::MontaConsultas()
{
    // The statements' rows as the frame reads them (off the window's thread), each band labelled
    // as the report reads it.
    using exq::commissions::VisaoDaMeta;
    QList<Consulta> consultas;
    // The three views share one filter and differ in their command and name. The name serves
    // twice: for Analitico the dataset is "Analitico" and the file
    // "AcompanhamentoMetaAnalitico.sql".
    for (const auto& [visao, nome] :
         {std::pair{VisaoDaMeta::Analitico, "Analitico"}, std::pair{VisaoDaMeta::Estrategico, "Estrategico"},
          std::pair{VisaoDaMeta::EstrategicoGeral, "EstrategicoGeral"}}) {
        const exq::commissions::ComandoPremiacao comando = exq::commissions::ComandoAcompanhamentoMeta(visao, filtro_);
        // The calcula function captures nothing, so it works on the rows alone and reaches no
        // widget or member from another thread. Keep it that way when changing it.
        consultas.append(
            {.dataset = QString::fromLatin1(nome),
             .arquivo = QStringLiteral("AcompanhamentoMeta%1.sql").arg(QLatin1String(nome)),
             .comando = {comando.sql, comando.params},
             .calcula = [](exq::report::Dataset& linhas) { return exq::commissions::MetasDasLinhas(linhas); }});
    }
    return consultas;
}

void TfrmImpAcompanhamentoMeta::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // The regional and the period are read from the controls at this moment, while the month comes
    // from the value stored by ConfereFiltros. Texts pass through quoted, so the report receives
    // them as literals.
    relatorio.setVariable(QStringLiteral("Regional"),
                          Report::quoted(QStringLiteral("Regional: ") + cbbRegional->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(QStringLiteral("Período De: ") + edtInicial->Texto() +
                                         QStringLiteral(" Até ") + edtFinal->Texto()));
    relatorio.setVariable(QStringLiteral("Competencia"), Report::quoted(competencia_.texto()));
}
