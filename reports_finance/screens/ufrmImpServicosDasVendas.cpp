/*
 * Lists the services provided under the sales of a period and counts them per service name.
 * ColetaFiltros() copies the choices in the four lists into members, and MontaRelatorio() builds
 * the statement from those members and the two dates. MontaResumo() wraps that same statement, so
 * rows and counts follow the same conditions. MontaConsultas() hands both to the report, and
 * DefineVariaveis() adds the filters as readable text.
 */
#include "reports_finance/screens/ufrmImpServicosDasVendas.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpServicosDasVendas)

namespace {

using exq::reports::ComandoSql;
using exq::reports::ReportFilter;

} // namespace

TfrmImpServicosDasVendas::TfrmImpServicosDasVendas(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpServicosDasVendas"));
    setWindowTitle(QStringLiteral("Serviços das Vendas"));

    exq::reports::FormularioDeFiltros(this)
        .periodo(edtDtIni, "edtDtIni", QStringLiteral("Vendas do dia"), edtDtFim, "edtDtFim", QStringLiteral("Ao dia"))
        .lista(CmbEmpresa, "CmbEmpresa", QStringLiteral("Empresa"), QStringLiteral("-- TODAS AS EMPRESAS --"), 300)
        .lista(CmbRegional, "CmbRegional", QStringLiteral("Regional"), QStringLiteral("-- TODAS AS REGIONAIS --"), 300)
        .lista(cbbFilialAdm, "cbbFilialAdm", QStringLiteral("Filial Administrativa"),
               QStringLiteral("-- SEM FILTRO POR FILIAL ADM --"), 300)
        .lista(cmbFilial, "cmbFilial", QStringLiteral("Filial da venda"), QStringLiteral("-- SEM FILTRO POR FILIAL --"),
               300)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();

    // Empty dates are refused as invalid ones: the statement needs both.
    DefineDatas(edtDtIni, edtDtFim, {exq::reports::LinhaDeDatas::B, false, true});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImpServicosDasVendas::PrimeiraExibicao()
{
    DatasDeHoje();
    // Filled once: a choice in one list does not narrow another.
    CmbEmpresa->Preenche(QStringLiteral("SELECT idEmpresa, nmRazaoSocial FROM tbgEmpresa WHERE flDesativado = 0"
                                        " ORDER BY nmRazaoSocial"),
                         {}, QStringLiteral("idEmpresa"), QStringLiteral("nmRazaoSocial"));
    CmbRegional->Preenche(QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional ORDER BY nmRegional"), {},
                          QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
    cbbFilialAdm->Preenche(QStringLiteral("SELECT idFilialAdministrativa, nmFilialAdministrativa"
                                          " FROM tbgFilialAdministrativa ORDER BY nmFilialAdministrativa"),
                           {}, QStringLiteral("idFilialAdministrativa"), QStringLiteral("nmFilialAdministrativa"));
    cmbFilial->Preenche(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial"), {},
                        QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpServicosDasVendas::btnVisualizarClick()
{
    Visualizar();
}

// Has to run before MontaRelatorio(), which reads these members and not the lists. A list without
// a choice gives 0. The dates are not copied here; they come from DataInicial() and DataFinal()
// when the statement is built.
void TfrmImpServicosDasVendas::ColetaFiltros()
{
    empresa_ = CmbEmpresa->ChaveOuZero();
    regional_ = CmbRegional->ChaveOuZero();
    filialAdm_ = cbbFilialAdm->ChaveOuZero();
    filial_ = cmbFilial->ChaveOuZero();
}

ComandoSql TfrmImpServicosDasVendas::MontaRelatorio(bool ordenado) const
{
    // The place filters read the branch that provided the service.
    ReportFilter filtro;
    // All four place conditions test the same joined branch F. Since the lists do not narrow each
    // other, a branch chosen together with a company it does not belong to leaves no rows.
    filtro.periodo(QStringLiteral("VN.dtVenda"), DataInicial(), DataFinal())
        .escolha(QStringLiteral("F.idEmpresa"), empresa_)
        .escolha(QStringLiteral("F.idRegional"), regional_)
        .escolha(QStringLiteral("F.idFilialAdministrativa"), filialAdm_)
        .escolha(QStringLiteral("F.idFilial"), filial_);
    // One row per service provided, so the sale's columns repeat: a sale of 500.00 with three
    // services carries vlTotalVenda three times, and adding up the rows would give 1500.00.
    // Vehicle and staff are left joins, which keep services that have neither; branch, service and
    // sale must exist. Executante is the employee's name reached through the career record, or
    // else the name written on the service itself. The last sort key, the row's own id, fixes the
    // order among equal services of a sale.
    return filtro.comando(
        QStringLiteral("SELECT VN.idVenda, VN.cdVenda, VN.dtVenda, VN.vlTotalVenda, SPV.idServicoPrestadoVenda,\n"
                       "       SPV.idServicoPrestado, SPV.idFilialPrestadora, SPV.idCarreiraExecutante,\n"
                       "       SPV.idCarreiraAjudante, SPV.nmExecutante, SPV.dsDe, SPV.dsPara, SPV.qtServicoPrestado,\n"
                       "       SPV.dtHrInicioVeiculo, SPV.dtHrFimVeiculo, SPV.idVeiculo, SPV.idUsuarioCadastro,\n"
                       "       SPV.dtCadastro, SPV.flComissaoZerada, TRIM(V.nnVeiculo) AS nnVeiculo,\n"
                       "       TRIM(V.dsPlaca) AS dsPlaca, MA.nmMarca, MO.nmModelo, F.nmFilial, SP.nmServicoPrestado,\n"
                       "       COALESCE(FE.nmFuncionario, SPV.nmExecutante) AS Executante, FA.nmFuncionario AS "
                       "Auxiliar,\n"
                       "       SP.vlCusto, SP.vlComissaoExecutante, SP.vlComissaoAjudante\n"
                       "FROM funServicoPrestadoVenda SPV\n"
                       "LEFT JOIN dbFolha.folCarreira CA ON CA.idCarreira = SPV.idCarreiraAjudante\n"
                       "LEFT JOIN dbFolha.folFuncionario FA ON FA.idFuncionario = CA.idFuncionario\n"
                       "LEFT JOIN frtVeiculo V ON V.idVeiculo = SPV.idVeiculo\n"
                       "LEFT JOIN frtMarca MA ON MA.idMarca = V.idMarca\n"
                       "LEFT JOIN frtModelo MO ON MO.idModelo = V.idModelo\n"
                       "LEFT JOIN dbFolha.folCarreira CE ON CE.idCarreira = SPV.idCarreiraExecutante\n"
                       "LEFT JOIN dbFolha.folFuncionario FE ON FE.idFuncionario = CE.idFuncionario\n"
                       "JOIN tbgFilial F ON F.idFilial = SPV.idFilialPrestadora\n"
                       "JOIN funServicoPrestado SP ON SP.idServicoPrestado = SPV.idServicoPrestado\n"
                       "JOIN funVenda VN ON VN.idVenda = SPV.idVenda\n"),
        ordenado ? QStringLiteral("ORDER BY VN.cdVenda, SP.nmServicoPrestado, SPV.idServicoPrestadoVenda\n")
                 : QString());
}

// The inner statement is asked for without its ORDER BY, as the grouping outside sets its own
// order. COUNT(*) counts rows, not quantities: a row with qtServicoPrestado 3 adds 1. Grouping
// goes by name, so two services with the same name share a line. The outer query reaches the inner
// columns through X, so nmServicoPrestado has to stay in the select list of MontaRelatorio().
ComandoSql TfrmImpServicosDasVendas::MontaResumo() const
{
    return exq::reports::envolve(MontaRelatorio(false),
                                 {QStringLiteral("SELECT X.nmServicoPrestado, COUNT(*) AS qtServicos"),
                                  QStringLiteral("X"),
                                  QStringLiteral("GROUP BY X.nmServicoPrestado\nORDER BY X.nmServicoPrestado"),
                                  {}});
}

QList<TfrmImpServicosDasVendas::Consulta> TfrmImpServicosDasVendas::MontaConsultas()
{
    return {
        {QStringLiteral("Relatorio"), QStringLiteral("Serviços das Vendas - Relatório.sql"), MontaRelatorio()},
        {QStringLiteral("Resumo"), QStringLiteral("Serviços das Vendas - Resumo.sql"), MontaResumo()},
    };
}

void TfrmImpServicosDasVendas::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // These texts come from the widgets as they stand at this moment, while the statement's place
    // filters come from the members set by ColetaFiltros().
    relatorio.setVariable(QStringLiteral("Empresa"), Report::quoted(CmbEmpresa->currentText()));
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(CmbRegional->currentText()));
    relatorio.setVariable(QStringLiteral("FilialAdm"), Report::quoted(cbbFilialAdm->currentText()));
    relatorio.setVariable(QStringLiteral("Filial"), Report::quoted(cmbFilial->currentText()));
    // Gives the first date, " ao dia " and the second date, both as written in the fields.
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(edtDtIni->Texto() + QStringLiteral(" ao dia ") + edtDtFim->Texto()));
}
