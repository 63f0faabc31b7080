#include "reports_finance/screens/ufrmImpAssessoriaRarez.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "platform/report/Report.h"

#include <QCheckBox>
#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpAssessoriaRarez)

TfrmImpAssessoriaRarez::TfrmImpAssessoriaRarez(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpAssessoriaRarez"));
    setWindowTitle(QStringLiteral("Relatório de Zozaverezi Zazar"));
    const QSize lista(220, 120);
    const QString todas = QStringLiteral("Marcar Todas / Desmarcar");
    exq::reports::FormularioDeFiltros(this)
        .quadros()
        .marcavel(clbRegional, "clbRegional", QStringLiteral("Regional"), lista)
        .marcaTodos(chbMarcaTodasRegionais, "chbMarcaTodasRegionais", todas, clbRegional)
        .marcavel(clbFilialAdm, "clbFilialAdm", QStringLiteral("Filial Administrativa"), lista)
        .marcaTodos(chbMarcaTodasFiliaisAdm, "chbMarcaTodasFiliaisAdm", todas, clbFilialAdm)
        .marcavel(clbFilial, "clbFilial", QStringLiteral("Filial"), lista)
        .marcaTodos(chbMarcaTodasFiliais, "chbMarcaTodasFiliais", todas, clbFilial)
        .quadros()
        .periodo(edtDtRegistroDe, "edtDtRegistroDe", QStringLiteral("Registsros de:"), edtDtRegistroAte,
                 "edtDtRegistroAte", QStringLiteral("Até:"))
        .botoesAoLado()
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();
    const std::pair<QCheckBox*, exq::CheckList*> todasAsListas[] = {{chbMarcaTodasRegionais, clbRegional},
                                                                    {chbMarcaTodasFiliaisAdm, clbFilialAdm},
                                                                    {chbMarcaTodasFiliais, clbFilial}};
    for (const auto& [caixa, alvo] : todasAsListas) {
        alvo->setMaximumHeight(160);
        connect(caixa, &QCheckBox::toggled, this, [alvo = alvo](bool m) { alvo->MarcaTodos(m); });
    }

    DefineDatas(edtDtRegistroDe, edtDtRegistroAte, {exq::reports::LinhaDeDatas::D});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImpAssessoriaRarez::PrimeiraExibicao()
{
    clbRegional->Preenche(
        QStringLiteral("SELECT R.idRegional, R.nmRegional FROM tbgRegional R WHERE R.flDesativada = 0 "
                       "ORDER BY R.nmRegional"),
        {}, QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
    clbFilialAdm->Preenche(QStringLiteral("SELECT F.idFilialAdministrativa, F.nmFilialAdministrativa FROM "
                                          "tbgFilialAdministrativa F WHERE F.flDesativada = 0 ORDER BY "
                                          "F.nmFilialAdministrativa"),
                           {}, QStringLiteral("idFilialAdministrativa"), QStringLiteral("nmFilialAdministrativa"));
    // The branches the user may see.
    clbFilial->Preenche(QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F JOIN segVisibilidadeFilial UF "
                                       "ON F.idFilial = UF.idFilial WHERE COALESCE(F.flDesativada, 0) = 0 AND "
                                       "UF.idUsuario = :u ORDER BY F.nmFilial"),
                        {{":u", Local->idUsuario}}, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    edtDtRegistroDe->setFocus();
}

void TfrmImpAssessoriaRarez::btnVisualizarClick()
{
    Visualizar();
}

void TfrmImpAssessoriaRarez::ColetaFiltros()
{
    idRegional = Local->ChavesClbLista(clbRegional);
    idFilialAdm = Local->ChavesClbLista(clbFilialAdm);
    idFilial = Local->ChavesClbLista(clbFilial);
}

exq::reports::ComandoSql TfrmImpAssessoriaRarez::MontaRelatorio() const
{
    exq::reports::ReportFilter filtro;
    // The branches the user may see, whatever is ticked; the ticks narrow them together.
    filtro
        .condicao({QStringLiteral("A.idFilial IN (SELECT UF.idFilial FROM segVisibilidadeFilial UF WHERE "
                                  "UF.idUsuario = ?)"),
                   {Local->idUsuario}})
        .chaves(QStringLiteral("F.idRegional"), idRegional)
        .chaves(QStringLiteral("F.idFilialAdministrativa"), idFilialAdm)
        .chaves(QStringLiteral("F.idFilial"), idFilial)
        .periodo(QStringLiteral("A.dtRegistro"), DataInicial(), DataFinal());
    return filtro.comando(
        QStringLiteral("SELECT A.idAssessoriaRarez, A.idUsuario, fnFormataData(A.dtRegistro, 'dd/MM/yyyy') AS "
                       "dtRegistro,\n"
                       "       A.idTipoAssessoriaRarez, A.nmPessoa, fnFormataData(A.dtNascimento, 'dd/MM/yyyy') AS "
                       "dtNascimento,\n"
                       "       A.cdCPF, A.cdTelefone, A.idFilial, TA.nmTipoAssessiaRarez, F.nmFilial, "
                       "FA.nmFilialAdministrativa, R.nmRegional\n"
                       "FROM comAssessoriaRarez A\n"
                       "JOIN comTipoAssessoriaRarez TA ON TA.idTipoAssessoriaRarez = A.idTipoAssessoriaRarez\n"
                       "JOIN segUsuario U ON U.idPessoa = A.idUsuario\n"
                       "JOIN tbgFilial F ON F.idFilial = A.idFilial\n"
                       "JOIN tbgFilialAdministrativa FA ON FA.idFilialAdministrativa = F.idFilialAdministrativa\n"
                       "JOIN tbgRegional R ON R.idRegional = F.idRegional\n"),
        QStringLiteral("ORDER BY A.dtRegistro, A.idAssessoriaRarez\n"));
}

QList<TfrmImpAssessoriaRarez::Consulta> TfrmImpAssessoriaRarez::MontaConsultas()
{
    return {{QStringLiteral("Relatorio"), QString(), MontaRelatorio()}};
}

QList<exq::report::ExportFormat> TfrmImpAssessoriaRarez::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf};
}

exq::report::ExportSettings TfrmImpAssessoriaRarez::ConfiguracaoDeExportacao() const
{
    exq::report::ExportSettings s;
    s.pdfCreator = QStringLiteral("Comercial");
    s.openAfterExport = true;
    return s;
}
