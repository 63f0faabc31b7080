/*
 * Reports what was sold by branch, taking component lines from two sources, service orders and
 * component sales. Selecao describes three kinds of line in a table of Bloco, builds one SELECT
 * with its own filter for each and unites them. MontaAnalitico lists the rows of that union and
 * MontaSintetico sums them per selling branch, so both rest on one definition of a sold line.
 * ColetaFiltros has to run before them, as Selecao reads the keys it stores. The company,
 * regional, administrative branch and branch choices go through lugares_, which is created with
 * the form and filled at the first showing.
 */
#include "reports_orders/screens/ufrmImpMonitoramentoVendaServico.h"

#include "core/ScreenRegistry.h"
#include "core/frames/CascataDeFiliais.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"
#include "registries/Public.h"
#include "sales/Public.h"
#include "service_orders/Public.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpMonitoramentoVendaServicos)

namespace {

using exq::reports::ComandoSql;
using exq::reports::ReportFilter;

// What one block of the selection reads.
struct Bloco {
    // Ends in a line break, as Selecao appends its JOINs directly; its aliases O and CO are used
    // by the other fields. The table of blocks is filled by position and the first five fields
    // share one type, so a change of their order here has to be made there too.
    QString cabeca;  // the order's or the sale's table with its lines
    QString colunas; // Cod, Tipo, dtVenda
    QString vlVenda; // the value counted for the line
    QString linhas;  // the block's own rows, or empty
    QString data;    // the period's column
    bool venda;      // a component sale: both branch choices filter its selling branch
};

// The net value of a line: quantity times unit value, less its discount.
const QString kLiquido = QStringLiteral("((CO.qtComponente * CO.vlComponente) - CO.vlDesconto)");

} // namespace

TfrmImpMonitoramentoVendaServicos::TfrmImpMonitoramentoVendaServicos(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpMonitoramentoVendaServico"));
    setWindowTitle(QStringLiteral("Monitoramento de Venda de Serviço Exequorio"));

    exq::reports::FormularioDeFiltros(this)
        .periodoEmGrupo(QStringLiteral("Informe o período:"), edtDtIni, "edtDtIni", QStringLiteral("Do Dia"), edtDtFim,
                        "edtDtFim", QStringLiteral("Ao Dia"), false)
        .lista(cbbEmpresa, "cbbEmpresa", QStringLiteral("Empresa Venda:"), QStringLiteral("-- TODAS AS EMPRESAS--"),
               300)
        .lista(cbbRegional, "cbbRegional", QStringLiteral("Regional Venda:"),
               QStringLiteral("-- TODAS AS REGIONAIS --"), 300)
        .lista(cbbFilialAdm, "cbbFilialAdm", QStringLiteral("Filial Administrativa Venda:"),
               QStringLiteral("-- TODAS AS FILIAIS ADM --"), 300)
        .lista(cbbFilial, "cbbFilial", QStringLiteral("Filial Venda:"), QStringLiteral("-- TODAS AS FILIAIS --"), 300)
        .lista(cbbUsuario, "cbbUsuario", QStringLiteral("Usuário Venda:"), QStringLiteral("-- TODOS OS USUÁRIOS --"),
               300)
        .lista(cbbFilialPrestadora, "cbbFilialPrestadora", QStringLiteral("Filial Prestadora:"),
               QStringLiteral("-- TODAS AS FILIAIS PRESTADORA --"), 300)
        .lista(cbbFilialRecebedora, "cbbFilialRecebedora", QStringLiteral("Filial Recebedora:"),
               QStringLiteral("-- TODAS AS FILIAIS RECEBEDORA --"), 300)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();

    // The selling branch's company, regional and administrative branch narrow the branches.
    exq::reports::CascataDeFiliais::Listas cascata;
    // The providing and receiving combos stay out of the cascade: PrimeiraExibicao fills them with
    // lists that the other choices do not narrow.
    cascata.empresas = cbbEmpresa;
    cascata.regionais = cbbRegional;
    cascata.filiaisAdministrativas = cbbFilialAdm;
    cascata.filiais = {cbbFilial};
    lugares_ = new exq::reports::CascataDeFiliais(cascata, this);

    DefineDatas(edtDtIni, edtDtFim, {exq::reports::LinhaDeDatas::D});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImpMonitoramentoVendaServicos::PrimeiraExibicao()
{
    DatasDeHoje();
    lugares_->Monta();
    // Users with a dtInativo are left out of the choice only; Selecao itself has no test on that
    // column.
    cbbUsuario->Preenche(QStringLiteral("SELECT U.idUsuario, U.Usuario FROM vwUsuario U WHERE U.dtInativo IS NULL "
                                        "ORDER BY U.Usuario"),
                         {}, QStringLiteral("idUsuario"), QStringLiteral("Usuario"));
    // Takes the branches not deactivated that are marked as service providers; the receiving list
    // below drops the second test.
    cbbFilialPrestadora->Preenche(QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F WHERE "
                                                 "F.flDesativada = 0 AND F.flFilialPrestadoraServico = 1 "
                                                 "ORDER BY F.nmFilial"),
                                  {}, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    cbbFilialRecebedora->Preenche(QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F WHERE "
                                                 "F.flDesativada = 0 ORDER BY F.nmFilial"),
                                  {}, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpMonitoramentoVendaServicos::btnVisualizarClick()
{
    Visualizar();
}

void TfrmImpMonitoramentoVendaServicos::ColetaFiltros()
{
    idEmpresa = lugares_->Empresa();
    idRegional = lugares_->Regional();
    idFilialAdm = lugares_->FilialAdministrativa();
    idFilial = lugares_->Filial();
    idUsuario = cbbUsuario->Chave().toInt();
    idFilialPrestadora = cbbFilialPrestadora->Chave().toInt();
    idFilialRecebedora = cbbFilialRecebedora->Chave().toInt();
}

// Gives the union that both statements wrap. The SELECTs of a union must agree in the number and
// order of their columns, so the blocks vary only in the expressions behind Cod, Tipo, dtVenda and
// vlVenda.
ComandoSql TfrmImpMonitoramentoVendaServicos::Selecao() const
{
    const QString ordem = QStringLiteral("FROM ") + QLatin1String(exq::service_orders::kFunOS) +
                          QStringLiteral(" O\nJOIN funComponenteOS CO ON CO.idOS = O.idOS\n");
    const QString venda = QStringLiteral("FROM ") + QLatin1String(exq::sales::kFunVenda) + QStringLiteral(" O\nJOIN ") +
                          QLatin1String(exq::sales::kFunComponenteVenda) +
                          QStringLiteral(" CO ON CO.idVenda = O.idVenda\n");
    const QString colunasOS = QStringLiteral("O.cdOS AS Cod, 'OS' AS Tipo, O.dtOS AS dtVenda");
    // The first two blocks split the order lines by flPacote, so a line is in one of them at most,
    // and a package line without commission is in neither. The third takes sale lines whether
    // package or not. A line of 3 units at 50 with a discount of 20 counts 3 * 50 - 20 = 130; a
    // package line of an order with a commission of 15 counts 15.
    const Bloco blocos[] = {
        // A package counts its commission, and only when there is one.
        {ordem, colunasOS, QStringLiteral("CO.vlComissao"), QStringLiteral("C.flPacote = 1 AND CO.vlComissao > 0"),
         QStringLiteral("O.dtOS"), false},
        {ordem, colunasOS, kLiquido, QStringLiteral("C.flPacote = 0"), QStringLiteral("O.dtOS"), false},
        {venda, QStringLiteral("O.cdVenda AS Cod, 'VENDA' AS Tipo, O.dtVenda AS dtVenda"), kLiquido, QString(),
         QStringLiteral("O.dtVenda"), true},
    };
    QList<ComandoSql> partes;
    // Gives the blocks the prefixes m1_, m2_ and m3_, so that their filters stay distinct in the
    // one statement they end up in.
    int prefixo = 0;
    for (const Bloco& b : blocos) {
        // Lines without a seller or a selling branch stay out (inner joins).
        ReportFilter filtro(QStringLiteral("m%1_").arg(++prefixo));
        // The sale block has no rows of its own to pick and would otherwise add an empty
        // condition.
        if (!b.linhas.isEmpty())
            filtro.condicao({b.linhas, {}});
        // F is the branch in the line's idFilialVenda and U the user in its idUsuarioVenda, so
        // these filters follow who sold the line, not the branch that provides the order.
        filtro.periodo(b.data, DataInicial(), DataFinal())
            .escolha(QStringLiteral("F.idEmpresa"), idEmpresa)
            .escolha(QStringLiteral("F.idRegional"), idRegional)
            .escolha(QStringLiteral("F.idFilialAdministrativa"), idFilialAdm)
            .escolha(QStringLiteral("F.idFilial"), idFilial)
            .escolha(QStringLiteral("U.idUsuario"), idUsuario);
        // Where an order has two branch columns to test, a sale is tested on one. Choosing
        // providing branch 4 and receiving branch 7 therefore leaves no sales, while order lines
        // can still match.
        if (b.venda) {
            filtro.escolha(QStringLiteral("O.idFilialVende"), idFilialPrestadora)
                .escolha(QStringLiteral("O.idFilialVende"), idFilialRecebedora);
        } else {
            filtro.escolha(QStringLiteral("O.idFilialCadastro"), idFilialPrestadora)
                .escolha(QStringLiteral("O.idFilialDestino"), idFilialRecebedora);
        }
        partes << filtro.comando(QStringLiteral("SELECT F.nmFilial, ") + b.colunas +
                                 QStringLiteral(", C.nmComponente, U.nmUsuario, CO.qtComponente, ") + b.vlVenda +
                                 QStringLiteral(" AS vlVenda\n") + b.cabeca + QStringLiteral("JOIN ") +
                                 QLatin1String(exq::registries::kVwComponente) +
                                 QStringLiteral(" C ON C.idComponente = CO.idComponente\n"
                                                "JOIN tbgFilial F ON CO.idFilialVenda = F.idFilial\n"
                                                "JOIN vwUsuario U ON CO.idUsuarioVenda = U.idUsuario\n"));
    }
    return exq::reports::uniaoTotal(partes);
}

ComandoSql TfrmImpMonitoramentoVendaServicos::MontaAnalitico() const
{
    // The last member is empty because the outer statement binds no value of its own; the values
    // belong to Selecao.
    return exq::reports::envolve(
        Selecao(),
        {QStringLiteral("SELECT X.nmFilial, X.Cod, X.Tipo, X.nmComponente, X.dtVenda, X.nmUsuario, X.qtComponente, "
                        "X.vlVenda"),
         QStringLiteral("X"),
         QStringLiteral(" ORDER BY X.nmFilial, X.Tipo, X.Cod, X.dtVenda"),
         {}});
}

// Two lines of 130 and 40 at one branch give Qtd 2 and vlVenda 170. The grouping is by name, so
// two branches with the same nmFilial would share a row.
ComandoSql TfrmImpMonitoramentoVendaServicos::MontaSintetico() const
{
    // Qtd counts component lines: an order of three sold components counts 3.
    return exq::reports::envolve(Selecao(),
                                 {QStringLiteral("SELECT X.nmFilial, COUNT(X.Cod) AS Qtd, SUM(X.vlVenda) AS vlVenda"),
                                  QStringLiteral("X"),
                                  QStringLiteral(" GROUP BY X.nmFilial ORDER BY X.nmFilial"),
                                  {}});
}

QList<TfrmImpMonitoramentoVendaServicos::Consulta> TfrmImpMonitoramentoVendaServicos::MontaConsultas()
{
    return {
        {QStringLiteral("Analitico"), QStringLiteral("MonitoramentoVendaServico_Analitico.sql"), MontaAnalitico()},
        {QStringLiteral("Sintetico"), QStringLiteral("MonitoramentoVendaServico_Sintetico.sql"), MontaSintetico()},
    };
}

void TfrmImpMonitoramentoVendaServicos::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // Pairs each variable with its label and the text now shown in the widget; a new caption needs
    // just one more row, as the loop below quotes and sets them.
    const std::pair<const char*, QString> variaveis[] = {
        {"Empresa", QStringLiteral("Empresa Venda: ") + cbbEmpresa->currentText()},
        {"Regional", QStringLiteral("Regional Venda: ") + cbbRegional->currentText()},
        {"FilialAdm", QStringLiteral("Filial ADM Venda: ") + cbbFilialAdm->currentText()},
        {"Filial", QStringLiteral("Filial Venda: ") + cbbFilial->currentText()},
        {"FilialP", QStringLiteral("Filial Prestadora: ") + cbbFilialPrestadora->currentText()},
        {"FilialR", QStringLiteral("Filial Recebedora: ") + cbbFilialRecebedora->currentText()},
        {"UsuarioV", QStringLiteral("Usuario Venda: ") + cbbUsuario->currentText()},
        {"Periodo",
         QStringLiteral("Período De : ") + edtDtIni->Texto() + QStringLiteral(" ao dia ") + edtDtFim->Texto()},
    };
    for (const auto& [nome, valor] : variaveis)
        relatorio.setVariable(QString::fromLatin1(nome), Report::quoted(valor));
}
