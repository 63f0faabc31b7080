/*
 * Builds the filter form of the order and sale delinquency reports and turns the user's choices
 * into a filter record and report variables. The constructor lays out the fields and hands the
 * combos to a cascade object, which fills them at the first showing and is the source of the
 * chosen keys. The button starts the inherited Visualizar. Filtros takes keys for the query, while
 * DefineVariaveis takes the combos' visible texts for the report.
 */
#include "reports_finance/screens/TelaInadimplenciaOSVenda.h"

#include "core/frames/CascataDeFiliais.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"

#include <QPushButton>

TelaInadimplenciaOSVenda::TelaInadimplenciaOSVenda(const Textos& textos, QWidget* parent) : ReportScreen(parent)
{
    // The period's fields are named by each screen.
    exq::reports::FormularioDeFiltros(this)
        .lista(CmbCoordenador, "CmbCoordenador", QStringLiteral("Coordenador:"),
               QString::fromUtf8(textos.coordenadores), 320)
        .lista(CmbEmpresa, "CmbEmpresa", QStringLiteral("Empresa:"), QStringLiteral("TODAS AS EMPRESAS"), 320)
        .lista(CmbRegional, "CmbRegional", QStringLiteral("Regional:"), QStringLiteral("-- SEM FILTRO POR REGIONAL --"),
               320)
        .lista(cbbFilialAdm, "cbbFilialAdm", QString::fromUtf8(textos.rotuloFilialAdm),
               QStringLiteral("-- SEM FILTRO POR FILIAL ADM--"), 320)
        .lista(CmbFilialDestino, "CmbFilialDestino", QString::fromUtf8(textos.rotuloFilialDestino),
               QString::fromUtf8(textos.filiaisDestino), 320)
        .periodoEmGrupo(QStringLiteral("Data da OS:"), dataInicial_, "", QStringLiteral("Do Dia"), dataFinal_, "",
                        QStringLiteral("Ao Dia"), true)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("&Visualizar"))
        .Monta();

    // Each choice above narrows the administrative branches and the branches; the branch
    // columns are those of the order's receiving or the sale's selling branch.
    exq::reports::CascataDeFiliais::Listas cascata;
    // The form above has to be built first: it creates the combos, and these pointers have no
    // value until then.
    cascata.empresas = CmbEmpresa;
    cascata.coordenadores = CmbCoordenador;
    cascata.regionais = CmbRegional;
    cascata.filiaisAdministrativas = cbbFilialAdm;
    cascata.filiais = {CmbFilialDestino};
    lugares_ = new exq::reports::CascataDeFiliais(cascata, this);
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
}

void TelaInadimplenciaOSVenda::PrimeiraExibicao()
{
    // The lists are filled here and not in the constructor, so the cascade has choices to report
    // only after the first showing.
    lugares_->Monta();
}

exq::reports_finance::FiltrosOSVendaInadimplentes TelaInadimplenciaOSVenda::Filtros() const
{
    exq::reports_finance::FiltrosOSVendaInadimplentes f;
    f.de = DataInicial();
    f.ate = DataFinal();
    // Taken from the database server and not from the workstation, so a wrong local clock does not
    // shift the report's present moment.
    f.agora = DM->ADOConnection1.serverNow();
    f.coordenador = lugares_->Coordenador();
    f.empresa = lugares_->Empresa();
    f.regional = lugares_->Regional();
    f.filialAdministrativa = lugares_->FilialAdministrativa();
    // The cascade was given a single branch combo, so this is the key chosen in CmbFilialDestino.
    f.filialRecebedora = lugares_->Filial();
    return f;
}

void TelaInadimplenciaOSVenda::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // The texts go in quoted, as string values; with nothing chosen, a variable carries the
    // combo's null entry, such as "TODAS AS EMPRESAS".
    relatorio.setVariable(QStringLiteral("Coordenador"), Report::quoted(CmbCoordenador->currentText()));
    relatorio.setVariable(QStringLiteral("Filial"), Report::quoted(CmbFilialDestino->currentText()));
    relatorio.setVariable(QStringLiteral("Empresa"), Report::quoted(CmbEmpresa->currentText()));
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(CmbRegional->currentText()));
}

QList<exq::report::ExportFormat> TelaInadimplenciaOSVenda::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Xlsx};
}
