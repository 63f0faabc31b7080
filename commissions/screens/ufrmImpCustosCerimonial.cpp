/*
 * Prints or exports the costs of ceremonials for a period, a regional and a branch. The
 * constructor builds the filter form, the first showing fills the combos, and ColetaFiltros copies
 * the choices into filtro_, from which the commands of both outputs are built. The preview goes
 * through the report hooks, while the workbook button does its own check, read and write in one
 * method. The detail box is not part of filtro_: each step that depends on it asks the control.
 */
#include "commissions/screens/ufrmImpCustosCerimonial.h"

#include "core/Application.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/services/ReportWorkbook.h"
#include "core/uDM.h"
#include "core/widgets/Controles.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/DbError.h"
#include "platform/report/Dataset.h"
#include "platform/report/Report.h"

#include <QPushButton>
#include <QScopeGuard>

EXQ_REGISTER_SCREEN(TfrmImpCustosCerimonial)

TfrmImpCustosCerimonial::TfrmImpCustosCerimonial(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpCustosCerimonial"));
    setWindowTitle(QStringLiteral("Custos com Cerimonial"));

    // The builder sets the pointer members it is given, so the connections further down have to
    // come after these calls.
    exq::reports::FormularioDeFiltros formulario(this);
    formulario
        .lista(cbbRegional, "cbbRegional", QStringLiteral("Regional:"), QStringLiteral("-- TODAS AS REGIONAIS --"), 300)
        .lista(cbbFilial, "cbbFilial", QStringLiteral("Filial:"), QStringLiteral("-- TODAS AS FILIAIS --"), 300)
        .periodo(edtDtIni, "edtDtIni", QStringLiteral("Período de:"), edtDtFim, "edtDtFim", QStringLiteral("a"));
    chkDetalhamento = exq::controles::Caixa(this, "chkDetalhamento", QStringLiteral("Exibir Detalhamento"));
    formulario.campo(QString(), chkDetalhamento)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("&Visualizar"))
        .botao(btnExcell, "btnExcell", QStringLiteral("Excell"))
        .Monta();

    DefineDatas(edtDtIni, edtDtFim, {exq::reports::LinhaDeDatas::C});
    // activated fires on the user's choice and not on changes made by code, which is why
    // PrimeiraExibicao calls MontaFilial itself.
    connect(cbbRegional, &QComboBox::activated, this, [this] { MontaFilial(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
    connect(btnExcell, &QPushButton::clicked, this, [this] { btnExcellClick(); });
}

void TfrmImpCustosCerimonial::PrimeiraExibicao()
{
    // The period starts empty: the user types it.
    cbbRegional->Preenche(QStringLiteral("SELECT R.idRegional, R.nmRegional FROM tbgRegional R"
                                         " JOIN cerGerenteServico GS ON GS.idRegional = R.idRegional"
                                         " ORDER BY R.nmRegional"),
                          {}, QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
    MontaFilial();
}

// Refills the branches from the regional chosen at this moment, so the regionals must be loaded
// first. The ORDER BY is handed over apart from the SELECT because the filter's conditions have to
// stand between them.
void TfrmImpCustosCerimonial::MontaFilial()
{
    exq::reports::ReportFilter filtro;
    filtro.escolha(QStringLiteral("GS.idRegional"), cbbRegional->ChaveOuZero());
    const exq::reports::ComandoSql c =
        filtro.comando(QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F"
                                      " JOIN cerGerenteServicoFilial GSF ON GSF.idFilial = F.idFilial"
                                      " JOIN cerGerenteServico GS ON GS.idGerenteServico = GSF.idGerenteServico"),
                       QStringLiteral("ORDER BY F.nmFilial"));
    cbbFilial->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpCustosCerimonial::ColetaFiltros()
{
    filtro_ = {.inicio = DataInicial(),
               .fim = DataFinal(),
               .idRegional = cbbRegional->ChaveOuZero(),
               .idFilial = cbbFilial->ChaveOuZero()};
}

QList<TfrmImpCustosCerimonial::Consulta> TfrmImpCustosCerimonial::MontaConsultas()
{
    // The summary per branch, worked out of the result's rows off the window's thread.
    QList<Consulta> consultas{{QStringLiteral("Resumo"), QString(),
                               exq::commissions::ComandoResultadoCerimonial(filtro_, DM->ADOConnection1.engine()),
                               &exq::commissions::ResultadoComoDataset}};
    // OcultaPaginas hides Page1 on this same test, so the detail page and its dataset come and go
    // together; change both in step.
    if (chkDetalhamento->isChecked())
        consultas.append({QStringLiteral("Relatorio"), QStringLiteral("CustosCerimonial.sql"),
                          exq::commissions::ComandoCustosCerimonial(filtro_)});
    return consultas;
}

void TfrmImpCustosCerimonial::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // Report variables hold expressions, so a text must be quoted to be taken as a literal.
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(cbbRegional->currentText()));
    relatorio.setVariable(QStringLiteral("Filial"), Report::quoted(cbbFilial->currentText()));
    const QString formato = QStringLiteral("dd/MM/yyyy");
    // The dates come from filtro_, so the heading shows the period that was queried; 5 March 2024
    // is written 05/03/2024.
    relatorio.setVariable(QStringLiteral("Periodo"), Report::quoted(TextoPeriodo(filtro_.inicio.toString(formato),
                                                                                 filtro_.fim.toString(formato))));
}

void TfrmImpCustosCerimonial::OcultaPaginas(exq::report::Report& relatorio)
{
    if (!chkDetalhamento->isChecked())
        relatorio.hidePage(QStringLiteral("Page1"));
}

QString TfrmImpCustosCerimonial::btnExcellClick()
{
    // The dates must pass before ColetaFiltros reads them; the empty path tells the caller that no
    // file was made.
    if (!ConfereDatas())
        return {};
    ColetaFiltros();
    Local->MSG_Carregando(QStringLiteral("Gerando documento...\nAguarde..."));
    // Closes the waiting message on every way out, including the cancelled read and an exception
    // that neither catch takes.
    const auto fecha = qScopeGuard([] { Local->CarregandoFechar(); });
    QString caminho;
    try {
        using namespace exq::commissions;
        // Taken once, so the commands sent, the decoding of the rows and the argument to
        // MontaExcel agree even if the box changes meanwhile.
        const bool detalhe = chkDetalhamento->isChecked();
        // The rows are read first, off the window's thread with "Cancelar"; the file is written after.
        QList<exq::reports::ComandoSql> comandos{ComandoResultadoCerimonial(filtro_, DM->ADOConnection1.engine())};
        // The order matters: the summary is read back with front() and the detail with back().
        // With a single command both give the summary, so back() is used only when detalhe is
        // true.
        if (detalhe)
            comandos.append(ComandoCustosCerimonial(filtro_));
        const auto lidas = LeLinhas(comandos);
        if (!lidas)
            return {}; // cancelled: no file
        const QList<LinhaResumoCustos> resumo = ResumoDeCustos(ResultadoDasLinhas(*lidas->front()));
        const QList<LinhaDetalheCustos> linhas =
            detalhe ? DetalheDasLinhas(*lidas->back()) : QList<LinhaDetalheCustos>{};
        exq::excel::ReportWorkbook livro(QStringLiteral("Custos com Cerimonial"));
        MontaExcel(livro, resumo, detalhe ? &linhas : nullptr, edtDtIni->Texto(), edtDtFim->Texto());
        // Assigned before the workbook is opened, so an error raised while opening it still leaves
        // the saved file's path to return.
        caminho = livro.save();
        exq::excel::openReportWorkbook(caminho);
    } catch (const exq::workbook::WorkbookError& erro) {
        // The guard runs only when the method returns, so the waiting message is closed here first
        // or it would still be up behind the error dialog.
        Local->CarregandoFechar();
        Local->MSG_OK(erro.text(), true);
    } catch (const exq::db::DbError& erro) {
        Local->CarregandoFechar();
        TExequorioApplication::MostraErro(erro.text());
        return {};
    }
    return caminho;
}
