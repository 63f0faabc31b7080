/*
 * Offers a period, a regional and a branch as filters and prints the ceremonial result per branch.
 * The chosen regional narrows the branch list through MontaFilial, both on first display and after
 * each choice by the user. ColetaFiltros stores the dates and keys in filtro_, and MontaConsultas
 * builds the one statement from it, so the filters must be collected first. DefineVariaveis takes
 * its heading texts from the widgets instead.
 */
#include "commissions/screens/ufrmImpComissaoGestaoCerimonial.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Dataset.h"
#include "platform/report/Report.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpComissaoGestaoCerimonial)

TfrmImpComissaoGestaoCerimonial::TfrmImpComissaoGestaoCerimonial(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpComissaoGestaoCerimonial"));
    setWindowTitle(QStringLiteral("Premiação Cerimonial Gestão"));

    // The builder is a temporary that lives until the end of this statement, so the whole form has
    // to be described in one chain, with Monta as its last call. The members are filled by it and
    // can be used only afterwards.
    exq::reports::FormularioDeFiltros(this)
        .cabecalho(QStringLiteral("Relatório de Premiação Cerimonial Gestão"))
        .periodo(edtDtIni, "edtDtIni", QStringLiteral("Período de:"), edtDtFim, "edtDtFim", QStringLiteral("a"))
        .lista(cbbRegional, "cbbRegional", QStringLiteral("Regional:"), QStringLiteral("-- TODAS AS REGIONAIS --"), 300)
        .lista(cbbFilial, "cbbFilial", QStringLiteral("Filial:"), QStringLiteral("-- TODAS AS FILIAIS --"), 300)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("&Visualizar"))
        .Monta();

    DefineDatas(edtDtIni, edtDtFim, {exq::reports::LinhaDeDatas::C});
    // The activated signal is raised by the user's choice and not by a change made in code, which
    // is why PrimeiraExibicao has to call MontaFilial itself.
    connect(cbbRegional, &QComboBox::activated, this, [this] { MontaFilial(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
}

void TfrmImpComissaoGestaoCerimonial::PrimeiraExibicao()
{
    DatasDeHoje();
    cbbRegional->Preenche(QStringLiteral("SELECT R.idRegional, R.nmRegional FROM tbgRegional R"
                                         " JOIN cerGerenteServico GS ON GS.idRegional = R.idRegional"
                                         " ORDER BY R.nmRegional"),
                          {}, QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
    // Comes after the regionals are filled, since MontaFilial reads the key chosen in that list.
    MontaFilial();
}

void TfrmImpComissaoGestaoCerimonial::MontaFilial()
{
    exq::reports::ReportFilter filtro;
    // The condition is on the service manager's regional, so branches are reached through
    // cerGerenteServicoFilial; one without a link there is not listed.
    filtro.escolha(QStringLiteral("GS.idRegional"), cbbRegional->ChaveOuZero());
    const exq::reports::ComandoSql c =
        filtro.comando(QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F"
                                      " JOIN cerGerenteServicoFilial GSF ON GSF.idFilial = F.idFilial"
                                      " JOIN cerGerenteServico GS ON GS.idGerenteServico = GSF.idGerenteServico"),
                       QStringLiteral("ORDER BY F.nmFilial"));
    cbbFilial->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpComissaoGestaoCerimonial::ColetaFiltros()
{
    filtro_ = {.inicio = DataInicial(),
               .fim = DataFinal(),
               .idRegional = cbbRegional->ChaveOuZero(),
               .idFilial = cbbFilial->ChaveOuZero()};
}

QList<TfrmImpComissaoGestaoCerimonial::Consulta> TfrmImpComissaoGestaoCerimonial::MontaConsultas()
{
    // The result per branch, worked out of its statement's rows off the window's thread.
    return {{QStringLiteral("Relatorio"), QStringLiteral("ComissaoCerimonialGestao.sql"),
             exq::commissions::ComandoResultadoCerimonial(filtro_, DM->ADOConnection1.engine()),
             &exq::commissions::ResultadoComoDataset}};
}

void TfrmImpComissaoGestaoCerimonial::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // The headings repeat the texts the lists show, including the entry for all regionals or all
    // branches, while the statement works with the keys in filtro_. The two match as long as both
    // are read for the same print.
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(cbbRegional->currentText()));
    relatorio.setVariable(QStringLiteral("Filial"), Report::quoted(cbbFilial->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(TextoPeriodo(edtDtIni->Texto(), edtDtFim->Texto())));
}
