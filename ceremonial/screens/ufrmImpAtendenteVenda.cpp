/*
 * Builds the report of sales by attendant, as a detailed list and as a summary per component and
 * attendant. Cascading lists choose the filters, ColetaFiltros copies the choices into members,
 * and MontaLinhas turns those copies into up to three SELECTs joined in one union. MontaRelatorio
 * and MontaResumo wrap that same union, so both show the same lines and their values agree.
 * ColetaFiltros must therefore run before MontaConsultas, or the queries would use older choices.
 */
#include "ceremonial/screens/ufrmImpAtendenteVenda.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpAtendenteVenda)

TfrmImpAtendenteVenda::TfrmImpAtendenteVenda(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpAtendenteVenda"));
    setWindowTitle(QStringLiteral("Relatório de Atendente da Venda"));

    const QString todas = QStringLiteral("-- TODAS AS FILIAIS --");
    // The form has to be assembled first, since the date setup and the connections below use the
    // widgets it creates. The values given to rgTipo are the enum constants that MontaLinhas and
    // MontaResumo test.
    exq::reports::FormularioDeFiltros(this)
        .lista(cbbEmpresa, "cbbEmpresa", QStringLiteral("Empresa:"), QStringLiteral("-- TODAS AS EMPRESAS --"), 280)
        .lista(cbbRegional, "cbbRegional", QStringLiteral("Regional:"), QStringLiteral("-- TODAS AS REGIONAIS --"), 280)
        .lista(cbbFilialAdm, "cbbFilialAdm", QStringLiteral("Filial Administrativa:"),
               QStringLiteral("-- TODAS AS FILIAIS ADM. --"), 280)
        .lista(cbbFilial, "cbbFilial", QStringLiteral("Filial:"), todas, 280)
        .lista(cbbCoordenador, "cbbCoordenador", QStringLiteral("Coordenador:"),
               QStringLiteral("-- TODAS OS COORDENADORES --"), 280)
        .lista(cbbAtendente, "cbbAtendente", QStringLiteral("Atendente:"), QStringLiteral("-- TODOS OS ATENDENTES --"),
               280)
        .lista(cbbComponente, "cbbComponente", QStringLiteral("Componente:"),
               QStringLiteral("-- TODOS OS COMPONENTES --"), 280)
        .lista(cbbFilialVenda, "cbbFilialVenda", QStringLiteral("Filial da Venda:"), todas, 280)
        .periodo(edtDtIni, "edtDtIni", QStringLiteral("Do Dia"), edtDtFim, "edtDtFim", QStringLiteral("Ao Dia"))
        .marcavel(clbTipoOS, "clbTipoOS", QStringLiteral("Tipo de OS:"), QSize(220, 100))
        .opcoes(rgTipo, "rgTipo", QStringLiteral("Filtrar Por"),
                {{QStringLiteral("Todas"), Todas},
                 {QStringLiteral("OS "), OS},
                 {QStringLiteral("Venda de Componente"), VendaComponente}},
                Todas)
        .aoFimDaLinha()
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();

    DefineDatas(edtDtIni, edtDtFim, {exq::reports::LinhaDeDatas::B, false, true});
    // The company, regional and coordinator narrow the administrative branches, both branch
    // lists and the attendants; an administrative branch the branches and the attendants; a
    // branch the attendants.
    for (exq::QueryCombo* acima : {cbbEmpresa, cbbRegional, cbbCoordenador})
        connect(acima, &QComboBox::currentIndexChanged, this, [this] {
            // The refills go from the top down: MontaFilial reads the key of the administrative
            // branch list and MontaAtendente reads that one and the branch list. In another order
            // a list would be narrowed by a choice about to be replaced.
            MontaFilialAdm();
            MontaFilial();
            MontaAtendente();
        });
    connect(cbbFilialAdm, &QComboBox::currentIndexChanged, this, [this] {
        MontaFilial();
        MontaAtendente();
    });
    connect(cbbFilial, &QComboBox::currentIndexChanged, this, [this] { MontaAtendente(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

// The independent lists are filled first, then the administrative branches, the branches and the
// attendants, because each of these three is filtered by the keys chosen in the lists before it.
void TfrmImpAtendenteVenda::PrimeiraExibicao()
{
    DatasDeHoje();
    MontaTipoOS();
    MontaCoordenador();
    MontaEmpresa();
    MontaRegional();
    MontaFilialAdm();
    MontaFilial();
    MontaAtendente();
    MontaComponente();
    cbbCoordenador->setFocus();
}

void TfrmImpAtendenteVenda::MontaCoordenador()
{
    cbbCoordenador->Preenche(QStringLiteral("SELECT CO.idCoordenador, PE.nmPessoa FROM tbgCoordenador CO"
                                            " JOIN tbgPessoa PE ON PE.idPessoa = CO.idPessoaFisica"
                                            " WHERE CO.flAtivo = 1 ORDER BY PE.nmPessoa"),
                             {}, QStringLiteral("idCoordenador"), QStringLiteral("nmPessoa"));
}

void TfrmImpAtendenteVenda::MontaEmpresa()
{
    cbbEmpresa->Preenche(QStringLiteral("SELECT idEmpresa, nmRazaoSocial FROM tbgEmpresa WHERE flDesativado = 0"
                                        " ORDER BY nmRazaoSocial"),
                         {}, QStringLiteral("idEmpresa"), QStringLiteral("nmRazaoSocial"));
}

void TfrmImpAtendenteVenda::MontaRegional()
{
    cbbRegional->Preenche(QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional ORDER BY nmRegional"), {},
                          QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
}

// Builds the filter shared by the dependent lists from the current choices in the widgets. The two
// flags let a caller leave out its own level and those below it, so that a list is not narrowed by
// its own previous choice. The column names carry no alias, so the table or view queried must have
// them under these names.
exq::reports::ReportFilter TfrmImpAtendenteVenda::Organizacao(const QString& prefixo, bool comFilialAdm,
                                                              bool comFilial) const
{
    exq::reports::ReportFilter filtro(prefixo);
    filtro.escolha(QStringLiteral("idEmpresa"), cbbEmpresa->ChaveOuZero())
        .escolha(QStringLiteral("idCoordenador"), cbbCoordenador->ChaveOuZero())
        .escolha(QStringLiteral("idRegional"), cbbRegional->ChaveOuZero());
    if (comFilialAdm)
        filtro.escolha(QStringLiteral("idFilialAdministrativa"), cbbFilialAdm->ChaveOuZero());
    if (comFilial)
        filtro.escolha(QStringLiteral("idFilial"), cbbFilial->ChaveOuZero());
    return filtro;
}

void TfrmImpAtendenteVenda::MontaFilialAdm()
{
    // Neither flag is set: this list is filtered by company, coordinator and regional, not by
    // itself or by the branch below it.
    const exq::reports::ComandoSql c =
        Organizacao(QStringLiteral("a"), false, false)
            .comando(QStringLiteral("SELECT idFilialAdministrativa, "
                                    "nmFilialAdministrativa FROM tbgFilialAdministrativa"),
                     QStringLiteral("\nORDER BY nmFilialAdministrativa"));
    cbbFilialAdm->Preenche(c.sql, c.params, QStringLiteral("idFilialAdministrativa"),
                           QStringLiteral("nmFilialAdministrativa"));
}

void TfrmImpAtendenteVenda::MontaFilial()
{
    exq::reports::ReportFilter filtro = Organizacao(QStringLiteral("b"), true, false);
    // COALESCE makes a branch with a NULL flag count as active; a plain comparison with 0 would
    // drop it.
    filtro.condicao({QStringLiteral("COALESCE(flDesativada, 0) = ?"), {0}});
    const exq::reports::ComandoSql c = filtro.comando(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial"),
                                                      QStringLiteral("\nORDER BY nmFilial"));
    cbbFilial->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    // The sale's branch list offers the same branches as the list above, but its key is used
    // differently: Filtros compares it with the attendant's branch, not with the branch that sold.
    cbbFilialVenda->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpAtendenteVenda::MontaAtendente()
{
    // Both flags are set, as the attendants are the last level of the cascade: a chosen branch or
    // administrative branch narrows them too.
    exq::reports::ReportFilter filtro = Organizacao(QStringLiteral("u"), true, true);
    filtro.condicao({QStringLiteral("dtInativo IS NULL"), {}});
    const exq::reports::ComandoSql c = filtro.comando(
        QStringLiteral("SELECT idUsuario, Usuario, nmLogin FROM vwUsuario"), QStringLiteral("\nORDER BY nmLogin"));
    // The list shows the Usuario column, while its order comes from nmLogin.
    cbbAtendente->Preenche(c.sql, c.params, QStringLiteral("idUsuario"), QStringLiteral("Usuario"));
}

void TfrmImpAtendenteVenda::MontaComponente()
{
    // The view has two deactivation flags, and a component is offered when both are 0.
    cbbComponente->Preenche(
        QStringLiteral("SELECT idComponente, nmComponente FROM vwComponente"
                       " WHERE flDesativado = 0 AND ComponenteDesativado = 0 ORDER BY nmComponente"),
        {}, QStringLiteral("idComponente"), QStringLiteral("nmComponente"));
}

void TfrmImpAtendenteVenda::MontaTipoOS()
{
    clbTipoOS->Preenche(QStringLiteral("SELECT idTipoOS, nmTipoOS FROM funTipoOS ORDER BY nmTipoOS"), {},
                        QStringLiteral("idTipoOS"), QStringLiteral("nmTipoOS"));
}

void TfrmImpAtendenteVenda::btnVisualizarClick()
{
    Visualizar();
}

// Takes one copy of the choices for the queries. MontaLinhas runs once for each of the two result
// sets, and reading these members keeps both on the same filters. The dates are not copied here;
// MontaLinhas gets them from DataInicial and DataFinal.
void TfrmImpAtendenteVenda::ColetaFiltros()
{
    filtrarPor_ = rgTipo->ItemIndex();
    empresa_ = cbbEmpresa->ChaveOuZero();
    regional_ = cbbRegional->ChaveOuZero();
    filialAdm_ = cbbFilialAdm->ChaveOuZero();
    filial_ = cbbFilial->ChaveOuZero();
    coordenador_ = cbbCoordenador->ChaveOuZero();
    atendente_ = cbbAtendente->ChaveOuZero();
    componente_ = cbbComponente->ChaveOuZero();
    filialVenda_ = cbbFilialVenda->ChaveOuZero();
    idTipoOS = Local->ChavesClbLista(clbTipoOS);
}

// The parts of the union share these conditions, so each SELECT must give the aliases F, C and U
// the same roles: selling branch, component and attendant. The order type column is a parameter
// because the order is O in parts A and B but OS in part C.
exq::reports::ReportFilter TfrmImpAtendenteVenda::Filtros(const QString& prefixo, const QString& colunaTipoOS) const
{
    // The selling branch's organisation, the component, the attendant, the attendant's own
    // branch ("Filial da Venda") and the ticked order types.
    exq::reports::ReportFilter filtro(prefixo);
    filtro.escolha(QStringLiteral("F.idEmpresa"), empresa_)
        .escolha(QStringLiteral("F.idCoordenador"), coordenador_)
        .escolha(QStringLiteral("F.idRegional"), regional_)
        .escolha(QStringLiteral("F.idFilialAdministrativa"), filialAdm_)
        .escolha(QStringLiteral("F.idFilial"), filial_)
        .escolha(QStringLiteral("C.idComponente"), componente_)
        .escolha(QStringLiteral("U.idUsuario"), atendente_)
        .escolha(QStringLiteral("U.idFilial"), filialVenda_)
        .chaves(colunaTipoOS, idTipoOS);
    return filtro;
}

// Returns one row per sold line, with the columns in the same order in each part, as a union
// needs. "Todas" joins A, B and C, "OS " takes A and B, and "Venda de Componente" takes C alone,
// so at least one part is present. Each part has its own filter prefix because the three end up in
// a single statement.
exq::reports::ComandoSql TfrmImpAtendenteVenda::MontaLinhas() const
{
    // Orders of this type keep their lines in parts A and B, and so still count in the summary,
    // but with a value of 0.
    const QString semValor = QString::number(kTipoOSSemValor);
    QList<exq::reports::ComandoSql> partes;
    if (filtrarPor_ != VendaComponente) {
        // A: the commissioned components of orders; a package's line less the order's credit,
        // never below 0.
        exq::reports::ReportFilter a = Filtros(QStringLiteral("a"), QStringLiteral("O.idTipoOS"));
        // The commission decides which lines enter, but the sale is credited to CO.idUsuarioVenda,
        // the user joined as U, not to the user who receives the commission.
        a.periodo(QStringLiteral("O.dtOS"), DataInicial(), DataFinal())
            .condicao({QStringLiteral("CO.idUsuarioComissiona IS NOT NULL AND CO.vlComissao > 0"), {}});
        // The CASE tests run in order: the valueless type first, then the package floor. A package
        // of 1 x 5000 with a discount of 200 and a credit of 1000 gives 3800; with a credit of
        // 6000 it would be negative and gives 0. Another component ignores the credit: 2 x 300
        // less 50 is 550. A NULL credit counts as 0.
        partes << a.comando(QStringLiteral("SELECT 'A' AS Parte, F.nmFilial, C.nmComponente, U.idUsuario, U.nmUsuario,"
                                           " 'OS : ' || CAST(O.cdOS AS VARCHAR(20)) AS Codigo, T.nmTipoOS,\n"
                                           "       CASE WHEN O.idTipoOS = %1 THEN 0"
                                           " WHEN C.flPacote = 1 AND CO.qtComponente * CO.vlComponente - CO.vlDesconto"
                                           " - COALESCE(O.vlCredito, 0) < 0 THEN 0"
                                           " WHEN C.flPacote = 1 THEN CO.qtComponente * CO.vlComponente - CO.vlDesconto"
                                           " - COALESCE(O.vlCredito, 0)"
                                           " ELSE CO.qtComponente * CO.vlComponente - CO.vlDesconto END AS vlVenda\n"
                                           "FROM funOS O\n"
                                           "JOIN funComponenteOS CO ON CO.idOS = O.idOS\n"
                                           "JOIN vwComponente C ON C.idComponente = CO.idComponente\n"
                                           "JOIN tbgFilial F ON F.idFilial = CO.idFilialVenda\n"
                                           "JOIN vwUsuario U ON U.idUsuario = CO.idUsuarioVenda\n"
                                           "JOIN funTipoOS T ON T.idTipoOS = O.idTipoOS")
                                .arg(semValor));
        // B: the ceremonial sub-components of the order lines, at the catalogue's value, with
        // or without a commission.
        exq::reports::ReportFilter b = Filtros(QStringLiteral("b"), QStringLiteral("O.idTipoOS"));
        b.periodo(QStringLiteral("O.dtOS"), DataInicial(), DataFinal())
            .condicao({QStringLiteral("C.flCerimonial = 1"), {}});
        // C is the sub-component here, not the component of the order line, so the component
        // filter and the name shown refer to the sub-component. Three units of a sub-component
        // worth 40 give 120; the line's discount and the order's credit do not enter. Branch and
        // attendant still come from the order line.
        partes << b.comando(QStringLiteral("SELECT 'B' AS Parte, F.nmFilial, C.nmComponente, U.idUsuario, U.nmUsuario,"
                                           " 'OS : ' || CAST(O.cdOS AS VARCHAR(20)) AS Codigo, T.nmTipoOS,\n"
                                           "       CASE WHEN O.idTipoOS = %1 THEN 0"
                                           " ELSE SCO.qtSubComponenteOS * C.vlComponente END AS vlVenda\n"
                                           "FROM funOS O\n"
                                           "JOIN funComponenteOS CO ON CO.idOS = O.idOS\n"
                                           "JOIN funSubComponenteOs SCO ON SCO.idComponenteOS = CO.idComponenteOS\n"
                                           "JOIN vwComponente C ON C.idComponente = SCO.idSubComponente\n"
                                           "JOIN tbgFilial F ON F.idFilial = CO.idFilialVenda\n"
                                           "JOIN vwUsuario U ON U.idUsuario = CO.idUsuarioVenda\n"
                                           "JOIN funTipoOS T ON T.idTipoOS = O.idTipoOS")
                                .arg(semValor));
    }
    if (filtrarPor_ != OS) {
        // C: the components of sales; a sale without an order is "Particular".
        exq::reports::ReportFilter c = Filtros(QStringLiteral("c"), QStringLiteral("OS.idTipoOS"));
        c.periodo(QStringLiteral("O.dtVenda"), DataInicial(), DataFinal());
        // The aliases change meaning: O is the sale and CO its component line. Branch and
        // attendant come from the sale itself, not from each line. The LEFT JOINs keep sales
        // without an order, whose OS.idTipoOS, the column the type filter reads, is NULL. Four
        // units at 25 less a discount of 10 give 90.
        partes << c.comando(QStringLiteral("SELECT 'C' AS Parte, F.nmFilial, C.nmComponente, U.idUsuario, U.nmUsuario,"
                                           " 'Venda : ' || CAST(O.cdVenda AS VARCHAR(20)) AS Codigo,"
                                           " COALESCE(T.nmTipoOS, 'Particular') AS nmTipoOS,\n"
                                           "       CO.qtComponente * CO.vlComponente - CO.vlDesconto AS vlVenda\n"
                                           "FROM funVenda O\n"
                                           "LEFT JOIN funOS OS ON OS.idOS = O.idOS\n"
                                           "LEFT JOIN funTipoOS T ON T.idTipoOS = OS.idTipoOS\n"
                                           "JOIN funComponenteVenda CO ON CO.idVenda = O.idVenda\n"
                                           "JOIN vwComponente C ON C.idComponente = CO.idComponente\n"
                                           "JOIN tbgFilial F ON F.idFilial = O.idFilialVende\n"
                                           "JOIN vwUsuario U ON U.idUsuario = O.idUsuarioVende"));
    }
    // filtrarPor_ cannot equal both VendaComponente and OS, so the list handed over here is not
    // empty.
    return exq::reports::uniaoTotal(partes);
}

exq::reports::ComandoSql TfrmImpAtendenteVenda::MontaRelatorio() const
{
    // The union is wrapped as X so that one ORDER BY covers the rows of all its parts. Parte and
    // idUsuario stay inside; they serve the summary.
    return exq::reports::envolve(MontaLinhas(),
                                 {QStringLiteral("SELECT X.nmFilial, X.nmComponente, X.nmUsuario, X.Codigo, X.nmTipoOS,"
                                                 " X.vlVenda"),
                                  QStringLiteral("X"),
                                  QStringLiteral("\nORDER BY X.nmFilial, X.nmComponente, X.Codigo, X.vlVenda DESC"),
                                  {}});
}

// Parte separates A from B, whose codes have the same "OS : " form. If one attendant sold a
// component in two lines of one order and in two sale lines, "Todas" gives 1 + 2 = 3, whereas "OS
// " gives 2 for the order alone. The CASEs have no ELSE, so lines of the other kind become NULL
// and COUNT skips them. Only the quantity is reduced this way: SUM still adds the value of both
// order lines.
exq::reports::ComandoSql TfrmImpAtendenteVenda::MontaResumo() const
{
    // With "Todas" an order counts once per component and attendant for its components; with
    // "OS " each component line counts; sub-component and sale lines always count one each.
    const QString qtd = filtrarPor_ == Todas
                            ? QStringLiteral("COUNT(DISTINCT CASE WHEN X.Parte = 'A' THEN X.Codigo END)"
                                             " + COUNT(CASE WHEN X.Parte <> 'A' THEN 1 END)")
                            : QStringLiteral("COUNT(*)");
    // Grouping by idUsuario as well as the name keeps two attendants with the same name on
    // separate rows, although the key is not selected.
    return exq::reports::envolve(
        MontaLinhas(),
        {QStringLiteral("SELECT X.nmComponente, X.nmUsuario, %1 AS Qtd, SUM(X.vlVenda) AS vlVenda").arg(qtd),
         QStringLiteral("X"),
         QStringLiteral("\nGROUP BY X.nmComponente, X.idUsuario, X.nmUsuario\n"
                        "ORDER BY X.nmComponente, SUM(X.vlVenda) DESC, X.nmUsuario"),
         {}});
}

QList<TfrmImpAtendenteVenda::Consulta> TfrmImpAtendenteVenda::MontaConsultas()
{
    // Not dumped.
    return {{QStringLiteral("Analitico"), QString(), MontaRelatorio()},
            {QStringLiteral("Resumo"), QString(), MontaResumo()}};
}

// The header texts are read from the widgets, not from the copies made by ColetaFiltros. A list
// left on its first entry prints that entry, for example "Empresa: -- TODAS AS EMPRESAS --".
void TfrmImpAtendenteVenda::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("Empresa"),
                          Report::quoted(QStringLiteral("Empresa: ") + cbbEmpresa->currentText()));
    relatorio.setVariable(QStringLiteral("Regional"),
                          Report::quoted(QStringLiteral("Regional: ") + cbbRegional->currentText()));
    relatorio.setVariable(QStringLiteral("FilialADM"),
                          Report::quoted(QStringLiteral("Filial ADM: ") + cbbFilialAdm->currentText()));
    relatorio.setVariable(QStringLiteral("Filial"),
                          Report::quoted(QStringLiteral("Filial: ") + cbbFilial->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"), Report::quoted(QStringLiteral("Período De ") + edtDtIni->Texto() +
                                                                    QStringLiteral(" ao dia ") + edtDtFim->Texto()));
}

QList<exq::report::ExportFormat> TfrmImpAtendenteVenda::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Xlsx};
}
