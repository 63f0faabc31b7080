#include "reports_finance/screens/ufrmImpAssessoriaRarez.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "platform/report/Report.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmImpAssessoriaRarez)

TfrmImpAssessoriaRarez::TfrmImpAssessoriaRarez(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpAssessoriaRarez"));
    setWindowTitle(QStringLiteral("Relatório de Zozaverezi Zazar"));
    const auto lista = [this](const char* nome) {
        auto* l = new exq::CheckList(this);
        l->setObjectName(QString::fromLatin1(nome));
        l->setMinimumSize(220, 120);
        l->setMaximumHeight(160);
        return l;
    };
    const auto todas = [this](const char* nome) {
        auto* c = new QCheckBox(QStringLiteral("Marcar Todas / Desmarcar"), this);
        c->setObjectName(QString::fromLatin1(nome));
        return c;
    };
    clbRegional = lista("clbRegional");
    chbMarcaTodasRegionais = todas("chbMarcaTodasRegionais");
    clbFilialAdm = lista("clbFilialAdm");
    chbMarcaTodasFiliaisAdm = todas("chbMarcaTodasFiliaisAdm");
    clbFilial = lista("clbFilial");
    chbMarcaTodasFiliais = todas("chbMarcaTodasFiliais");
    edtDtRegistroDe = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtDtRegistroDe->setObjectName(QStringLiteral("edtDtRegistroDe"));
    edtDtRegistroAte = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtDtRegistroAte->setObjectName(QStringLiteral("edtDtRegistroAte"));
    btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnVisualizar->setAutoDefault(false);

    auto* listas = new QGridLayout;
    int coluna = 0;
    for (const auto& [rotulo, l, caixa] :
         {std::tuple<const char*, exq::CheckList*, QCheckBox*>{"Regional", clbRegional, chbMarcaTodasRegionais},
          {"Filial Administrativa", clbFilialAdm, chbMarcaTodasFiliaisAdm},
          {"Filial", clbFilial, chbMarcaTodasFiliais}}) {
        listas->addWidget(new QLabel(QString::fromUtf8(rotulo), this), 0, coluna);
        listas->addWidget(l, 1, coluna);
        listas->addWidget(caixa, 2, coluna);
        exq::CheckList* alvo = l;
        connect(caixa, &QCheckBox::toggled, this, [alvo](bool m) { alvo->MarcaTodos(m); });
        ++coluna;
    }
    auto* datas = new QHBoxLayout;
    datas->addWidget(new QLabel(QStringLiteral("Registsros de:"), this));
    datas->addWidget(edtDtRegistroDe);
    datas->addWidget(new QLabel(QStringLiteral("Até:"), this));
    datas->addWidget(edtDtRegistroAte);
    datas->addStretch();
    datas->addWidget(btnVisualizar);
    auto* tela = new QVBoxLayout(this);
    tela->addLayout(listas);
    tela->addLayout(datas);
    tela->setSizeConstraint(QLayout::SetFixedSize);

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
