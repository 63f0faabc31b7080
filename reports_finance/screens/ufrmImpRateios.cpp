#include "reports_finance/screens/ufrmImpRateios.h"

#include "core/ChavesDaImplantacao.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "service_orders/Public.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpRateios)

namespace {

using exq::reports::ComandoSql;
using exq::reports::Condicao;

// "Grupo do Item": "Todos", "Exequorio" (every group but the flower shop's), "Flores".
enum GrupoDoItem { Todos = 0, Exequorio = 1, Flores = 2 };

// The flower shop's item groups are rows of the deployment's own group registry.
const QString kGruposFlores = QStringLiteral("Rateios/GruposFlores");
const QString kGruposFloresDoSistema = QStringLiteral("12,45");

const bool semeadoGruposFlores = [] {
    exq::DeploymentSettings::seed(kGruposFlores, kGruposFloresDoSistema);
    return true;
}();

QList<Condicao> gruposDoItem()
{
    const QVariant flores =
        QVariant::fromValue(exq::db::SqlList::of(exq::chavesDaImplantacao(kGruposFlores, kGruposFloresDoSistema)));
    return {
        {},
        {QStringLiteral("COALESCE(IL.idGrupo, 0) NOT IN (?)"), {flores}},
        {QStringLiteral("IL.idGrupo IN (?)"), {flores}},
    };
}

// PostgreSQL reads the period's orders once, each with its contract services worked out once
// (OP, kept for the three kinds of line, with only the columns the lines read), where the
// services' function ran for every line, ten or more an order: a month's lines 332 ms against
// 112 ms. SQLite joins kept rows without an index, so there each line reads its order as before,
// and its contract services by a subquery of the line (the function's own statement, which as a
// function was prepared and run anew for every line: a month's lines 164 ms against 45 ms).
bool ordensGuardadas()
{
    return DM->ADOConnection1.engine() == exq::db::Engine::Postgres;
}

// What the parts read the orders from: the summary shows no order's own columns, so it reads the
// orders where they are, as the lines join them, on both engines.
QString ordens(bool resumo)
{
    return ordensGuardadas() && !resumo ? QStringLiteral("OP") : QString::fromLatin1(exq::service_orders::kFunOS);
}

// The columns every part gives, after its own name and values. `idLinha` keeps two identical
// lines of one order apart, so that both count in the rows and in their sums. The summary's lines
// give the branches only: no contract services (a text worked out per order) nor order type.
QString cabecaDaLinha(bool resumo)
{
    if (resumo)
        return QStringLiteral("SELECT FP.idFilial AS idFilialPrestadora, FP.nmFilial AS nmFilialPrestadora,\n"
                              "       FR.idFilial AS idFilialRecebedora, FR.nmFilial AS nmFilialRecebedora,\n");
    return QStringLiteral("SELECT OS.idOS, OS.cdOS, OS.dtOS, ") +
           (ordensGuardadas() ? QStringLiteral("OS.dsServicosContrato")
                              : QStringLiteral("(SELECT group_concat(S.ds, ', ') FROM (SELECT TRIM(CS.dsServico) AS ds"
                                               " FROM cntServicoContrato SC JOIN cntServico CS ON CS.idServico ="
                                               " SC.idServico WHERE SC.idContrato = OS.idContrato ORDER BY"
                                               " SC.idServicoContrato) S) AS dsServicosContrato")) +
           QStringLiteral(",\n"
                          "       T.nmTipoOS, FP.idFilial AS idFilialPrestadora, FP.nmFilial AS nmFilialPrestadora,\n"
                          "       FR.idFilial AS idFilialRecebedora, FR.nmFilial AS nmFilialRecebedora,\n");
}

// The lines are read in parts by receiving branch name, in the lines' order: the period's lines
// sorted by branch names across the three kinds of line come from no index, so the first page
// waited for the whole period read and sorted; a part reads its names' orders by the index of
// receiving branch and date and sorts only its lines. The first part is the first name alone,
// later ones runs of names growing (a statement per name cost more than the sort it saved on a
// small period). A part takes names, not branches: the lines of two branches of one name mix in
// the order (by providing branch, then order).
const QString kNomeDaParte = QStringLiteral(":nmFilialRecebedoraParte");
const QString kUltimoNomeDaParte = QStringLiteral(":nmFilialRecebedoraUltima");

QString condicaoDaParte()
{
    return QStringLiteral("OS.idFilialDestino IN (SELECT FX.idFilial FROM tbgFilial FX"
                          " WHERE FX.nmFilial BETWEEN %1 AND %2)")
        .arg(kNomeDaParte, kUltimoNomeDaParte);
}

// How a kind of line reaches its rows from the period's orders ("OS"): each table with the
// condition that joins it.
struct Juncao {
    QString tabela;
    QString condicao;
};

// The joins of a kind of line after its orders. SQLite planned the summary's lines (which have no
// order of their own) from the stock places: for each place and receiving branch it walked that
// branch's orders of the period and all their lines, so every line was read once per place: a
// month at a million orders took 10 s, where the same lines read from the orders take 0.3 s. A
// part of the detail kept its plan only through its sort: the same part unsorted took the stock
// places' plan (a year's first name 2.6 s against 0.17 s), so other statistics (after ANALYZE or
// PRAGMA optimize) could bring it back. On SQLite every kind of line therefore joins in the order
// written (CROSS JOIN, the conditions among the statement's): the period's orders first (a part's
// found by its receiving branch's names), then their lines, whatever the statistics say; a
// month's or a year's lines read at once go from the orders by date. PostgreSQL joins them as its
// statistics find best.
QString junta(exq::reports::ReportFilter& filtro, const QList<Juncao>& juncoes)
{
    const bool naOrdemEscrita = DM->ADOConnection1.engine() == exq::db::Engine::Sqlite;
    QString sql;
    for (const Juncao& j : juncoes) {
        if (naOrdemEscrita) {
            sql += QStringLiteral("CROSS JOIN ") + j.tabela + u'\n';
            filtro.condicao({j.condicao, {}});
        } else {
            sql += QStringLiteral("JOIN ") + j.tabela + QStringLiteral(" ON ") + j.condicao + u'\n';
        }
    }
    return sql;
}

// The order type, which only the lines show.
QString tipoDaOrdem(bool resumo)
{
    return resumo ? QString() : QStringLiteral("LEFT JOIN funTipoOS T ON T.idTipoOS = OS.idTipoOS\n");
}

} // namespace

TfrmImpRateios::TfrmImpRateios(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpRateios"));
    setWindowTitle(QStringLiteral("Rateios"));

    const QString todas = QStringLiteral("-- TODAS AS FILIAIS --");
    exq::reports::FormularioDeFiltros(this)
        .quadros(0, true)
        .marcavel(clbServicoPrestado, "clbServicoPrestado", QStringLiteral("SERVIÇO PRESTADO"), QSize(260, 160))
        .marcaTodos(chkTodos, "chkTodos", QStringLiteral("Marcar / Desmarcar Todos"), clbServicoPrestado)
        .aoLado()
        .colunas(1)
        .lista(CmbFilialPrestadora, "CmbFilialPrestadora", QStringLiteral("Filial Prestadora"), todas, 260)
        .lista(CmbFilialRecebedora, "CmbFilialRecebedora", QStringLiteral("Filial Recebedora"), todas, 260)
        .periodoEmGrupo(QStringLiteral("Data da OS"), edtDtInicial, "edtDtInicial", QStringLiteral("Do dia:"),
                        edtDtFinal, "edtDtFinal", QStringLiteral("Até o dia:"), false)
        .opcoes(rgGrupo, "rgGrupo", QStringLiteral("Grupo do Item"),
                {{QStringLiteral("Todos"), 0}, {QStringLiteral("Exequorio"), 1}, {QStringLiteral("Flores"), 2}}, 0)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();
    // The services' frame, which the flowers turn off.
    pnlServicoPrestado = qobject_cast<QGroupBox*>(clbServicoPrestado->parentWidget());

    DefineDatas(edtDtInicial, edtDtFinal, {exq::reports::LinhaDeDatas::D});
    connect(chkTodos, &QCheckBox::toggled, this, [this](bool ligado) { clbServicoPrestado->MarcaTodos(ligado); });
    connect(rgGrupo, &exq::RadioGroup::Alterado, this, [this] { rgGrupoClick(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
}

void TfrmImpRateios::PrimeiraExibicao()
{
    CmbFilialPrestadora->Preenche(QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F "
                                                 "WHERE F.flFilialPrestadoraServico = :p ORDER BY F.nmFilial"),
                                  {{":p", 1}}, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    CmbFilialRecebedora->Preenche(QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F ORDER BY F.nmFilial"),
                                  {}, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    clbServicoPrestado->Preenche(QStringLiteral("SELECT idServicoPrestado, nmServicoPrestado FROM funServicoPrestado "
                                                "ORDER BY nmServicoPrestado"),
                                 {}, QStringLiteral("idServicoPrestado"), QStringLiteral("nmServicoPrestado"));
    DatasDeHoje();
}

void TfrmImpRateios::rgGrupoClick()
{
    // The flowers are items only: no service is listed with them.
    const bool flores = rgGrupo->ItemIndex() == Flores;
    if (flores) {
        chkTodos->setChecked(false);
        clbServicoPrestado->MarcaTodos(false);
    }
    pnlServicoPrestado->setEnabled(!flores);
}

void TfrmImpRateios::ColetaFiltros()
{
    idServicoPrestado = Local->ChavesClbLista(clbServicoPrestado);
    filialPrestadora = CmbFilialPrestadora->ChaveOuZero();
    filialRecebedora = CmbFilialRecebedora->ChaveOuZero();
    grupo = rgGrupo->ItemIndex();
}

exq::reports::ReportFilter TfrmImpRateios::Filtros(const QString& prefixo, bool parte) const
{
    exq::reports::ReportFilter filtro(prefixo);
    filtro.periodo(QStringLiteral("OS.dtOS"), DataInicial(), DataFinal())
        .escolha(QStringLiteral("FP.idFilial"), filialPrestadora)
        .escolha(QStringLiteral("FR.idFilial"), filialRecebedora)
        .se(parte, {condicaoDaParte(), {}});
    return filtro;
}

ComandoSql TfrmImpRateios::Componentes(bool resumo, bool parte) const
{
    // A component line counts once its own stock movement exists; the branch of the place the
    // item left provides it.
    exq::reports::ReportFilter filtro = Filtros(QStringLiteral("c"), parte);
    filtro.opcao(gruposDoItem(), grupo);
    const QString juncoes =
        junta(filtro, {{QStringLiteral("funComponenteOS CO"), QStringLiteral("CO.idOS = OS.idOS")},
                       {QStringLiteral("vwComponente C"), QStringLiteral("C.idComponente = CO.idComponente")},
                       {QStringLiteral("estMovimento M"), QStringLiteral("M.idMovimento = CO.idMovimento")},
                       {QStringLiteral("vwItemLocal IL"), QStringLiteral("IL.idItemLocal = M.idItemLocal")},
                       {QStringLiteral("tbgFilial FP"), QStringLiteral("FP.idFilial = IL.idFilial")},
                       {QStringLiteral("tbgFilial FR"), QStringLiteral("FR.idFilial = OS.idFilialDestino")}});
    return filtro.comando(cabecaDaLinha(resumo) +
                          QStringLiteral("       C.nmComponente AS Nome, CO.qtComponente * COALESCE(C.vlRateio, 0) "
                                         "AS Valor1,\n"
                                         "       0 AS Valor2, 0 AS Valor3, 1 AS Ordem, 'Item (componente)' AS "
                                         "nmTitulo1,\n"
                                         "       'Vl. Rateio' AS nmTitulo2, '' AS nmTitulo3, '' AS nmTitulo4,\n"
                                         "       'C' || CAST(CO.idComponenteOs AS VARCHAR(20)) AS idLinha\n"
                                         "FROM %1 OS\n")
                              .arg(ordens(resumo)) +
                          juncoes + tipoDaOrdem(resumo));
}

ComandoSql TfrmImpRateios::SubComponentes(bool resumo, bool parte) const
{
    exq::reports::ReportFilter filtro = Filtros(QStringLiteral("s"), parte);
    filtro.opcao(gruposDoItem(), grupo);
    const QString juncoes = junta(
        filtro, {{QStringLiteral("funComponenteOS CO"), QStringLiteral("CO.idOS = OS.idOS")},
                 {QStringLiteral("funSubComponenteOs SC"), QStringLiteral("SC.idComponenteOs = CO.idComponenteOs")},
                 {QStringLiteral("vwComponente C"), QStringLiteral("C.idComponente = SC.idSubComponente")},
                 {QStringLiteral("estMovimento M"), QStringLiteral("M.idMovimento = SC.idMovimento")},
                 {QStringLiteral("vwItemLocal IL"), QStringLiteral("IL.idItemLocal = M.idItemLocal")},
                 {QStringLiteral("tbgFilial FP"), QStringLiteral("FP.idFilial = IL.idFilial")},
                 {QStringLiteral("tbgFilial FR"), QStringLiteral("FR.idFilial = OS.idFilialDestino")}});
    return filtro.comando(
        cabecaDaLinha(resumo) +
        QStringLiteral("       C.nmComponente AS Nome, SC.qtSubComponenteOs * COALESCE(C.vlRateio, 0) "
                       "AS Valor1,\n"
                       "       0 AS Valor2, 0 AS Valor3, 1 AS Ordem, 'Item (componente)' AS "
                       "nmTitulo1,\n"
                       "       'Vl. Rateio' AS nmTitulo2, '' AS nmTitulo3, '' AS nmTitulo4,\n"
                       "       'S' || CAST(SC.idSubComponenteOs AS VARCHAR(20)) AS idLinha\n"
                       "FROM %1 OS\n")
            .arg(ordens(resumo)) +
        juncoes + tipoDaOrdem(resumo));
}

ComandoSql TfrmImpRateios::Servicos(bool resumo, bool parte) const
{
    // A service without a quantity is costed once.
    exq::reports::ReportFilter filtro = Filtros(QStringLiteral("p"), parte);
    filtro.chaves(QStringLiteral("SP.idServicoPrestado"), idServicoPrestado);
    const QString juncoes = junta(
        filtro,
        {{QStringLiteral("funServicoPrestadoOS SPOS"), QStringLiteral("SPOS.idOS = OS.idOS")},
         {QStringLiteral("funServicoPrestado SP"), QStringLiteral("SP.idServicoPrestado = SPOS.idServicoPrestado")},
         {QStringLiteral("tbgFilial FP"), QStringLiteral("FP.idFilial = SPOS.idFilialPrestadora")},
         {QStringLiteral("tbgFilial FR"), QStringLiteral("FR.idFilial = OS.idFilialDestino")}});
    return filtro.comando(cabecaDaLinha(resumo) +
                          QStringLiteral("       SP.nmServicoPrestado AS Nome, COALESCE(SPOS.vlComissaoExecutante, 0) "
                                         "AS Valor1,\n"
                                         "       COALESCE(SPOS.vlComissaoAjudante, 0) AS Valor2,\n"
                                         "       COALESCE(SPOS.vlCusto, 0) * COALESCE(SPOS.qtServicoPrestado, 1) AS "
                                         "Valor3,\n"
                                         "       2 AS Ordem, 'Serviço Prestado' AS nmTitulo1, 'Com. Exec.' AS "
                                         "nmTitulo2,\n"
                                         "       'Com. Ajud.' AS nmTitulo3, 'Vl. Custo' AS nmTitulo4,\n"
                                         "       'P' || CAST(SPOS.idServicoPrestadoOS AS VARCHAR(20)) AS idLinha\n"
                                         "FROM %1 OS\n")
                              .arg(ordens(resumo)) +
                          juncoes + tipoDaOrdem(resumo));
}

ComandoSql TfrmImpRateios::Linhas(bool resumo, bool parte) const
{
    QList<ComandoSql> partes;
    // Ticked services leave the items out; the flowers leave the services out.
    if (idServicoPrestado.isEmpty())
        partes << Componentes(resumo, parte) << SubComponentes(resumo, parte);
    if (grupo != Flores)
        partes << Servicos(resumo, parte);
    ComandoSql linhas = exq::reports::uniaoTotal(partes);
    if (ordensGuardadas() && !resumo) {
        exq::reports::ReportFilter periodo(QStringLiteral("o"));
        periodo.periodo(QStringLiteral("OS.dtOS"), DataInicial(), DataFinal()).se(parte, {condicaoDaParte(), {}});
        const ComandoSql op =
            periodo.comando(QStringLiteral("SELECT OS.idOS, OS.cdOS, OS.dtOS, OS.idFilialDestino, OS.idTipoOS,\n"
                                           "       fnServicosContrato(OS.idContrato) AS dsServicosContrato\n"
                                           "FROM %1 OS")
                                .arg(QLatin1String(exq::service_orders::kFunOS)));
        linhas.sql = QStringLiteral("WITH OP AS MATERIALIZED (") + op.sql + QStringLiteral(")\n") + linhas.sql;
        for (const auto& [nome, valor] : op.params.items())
            linhas.params.add(nome, valor);
    }
    return linhas;
}

ComandoSql TfrmImpRateios::MontaPrincipal(bool porRecebedora) const
{
    ComandoSql c = Linhas(false, porRecebedora);
    c.sql += QStringLiteral("ORDER BY nmFilialRecebedora, nmFilialPrestadora, cdOS, Ordem, idLinha\n");
    return c;
}

exq::reports::ReportScreen::Partes TfrmImpRateios::PartesDoPrincipal() const
{
    // The receiving branches' names in the lines' order; the one chosen, when one is.
    exq::reports::ReportFilter filtro(QStringLiteral("r"));
    filtro.escolha(QStringLiteral("F.idFilial"), filialRecebedora);
    return {filtro.comando(QStringLiteral("SELECT DISTINCT F.nmFilial FROM tbgFilial F"),
                           QStringLiteral("ORDER BY F.nmFilial")),
            kNomeDaParte, kUltimoNomeDaParte};
}

ComandoSql TfrmImpRateios::MontaResumo() const
{
    // The rows of "Principal", summed per pair of branches and the receiving branch's company;
    // a company out of use is left out.
    return exq::reports::envolve(
        Linhas(true, false),
        {QStringLiteral("SELECT X.idFilialPrestadora, X.nmFilialPrestadora, X.idFilialRecebedora, "
                        "X.nmFilialRecebedora,\n"
                        "       EM.idEmpresa, EM.nmRazaoSocial, SUM(X.Valor1) AS Valor1, SUM(X.Valor2) AS "
                        "Valor2,\n"
                        "       SUM(X.Valor3) AS Valor3"),
         QStringLiteral("X"),
         QStringLiteral("JOIN tbgFilial FE ON FE.idFilial = X.idFilialRecebedora\n"
                        "JOIN tbgEmpresa EM ON EM.idEmpresa = FE.idEmpresa\n"
                        "WHERE EM.flDesativado = ?\n"
                        "GROUP BY X.idFilialPrestadora, X.nmFilialPrestadora, X.idFilialRecebedora, "
                        "X.nmFilialRecebedora,\n"
                        "         EM.idEmpresa, EM.nmRazaoSocial\n"
                        "ORDER BY X.nmFilialPrestadora, X.nmFilialRecebedora, EM.nmRazaoSocial"),
         {0}});
}

QList<TfrmImpRateios::Consulta> TfrmImpRateios::MontaConsultas()
{
    return {
        {QStringLiteral("Principal"), QString(), MontaPrincipal(true), {}, PartesDoPrincipal()},
        {QStringLiteral("Resumo"), QString(), MontaResumo()},
    };
}

void TfrmImpRateios::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("FilialPrestadora"),
                          Report::quoted(QStringLiteral("Filial Prestadora: ") + CmbFilialPrestadora->currentText()));
    relatorio.setVariable(QStringLiteral("FilialRecebedora"),
                          Report::quoted(QStringLiteral("Filial Recebedora: ") + CmbFilialRecebedora->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(QStringLiteral("Período: De ") + edtDtInicial->Texto() +
                                         QStringLiteral(" Até ") + edtDtFinal->Texto()));
}

// The PDF keeps the system's own author and creator: no product name goes into an exported file.
QList<exq::report::ExportFormat> TfrmImpRateios::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Xlsx};
}
