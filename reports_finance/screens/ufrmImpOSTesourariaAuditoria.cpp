#include "reports_finance/screens/ufrmImpOSTesourariaAuditoria.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "platform/report/Report.h"
#include "reports_finance/screens/RegionalEFiliais.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmImpOSTesourariaAuditoria)

TfrmImpOSTesourariaAuditoria::TfrmImpOSTesourariaAuditoria(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpOSTesourariaAuditoria"));
    setWindowTitle(QStringLiteral("Relatório de OS - Tesouraria / Auditoria"));

    edtDtIni = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtDtIni->setObjectName(QStringLiteral("edtDtIni"));
    edtDtFim = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtDtFim->setObjectName(QStringLiteral("edtDtFim"));
    CmbRegional = new QComboBox(this);
    CmbRegional->setObjectName(QStringLiteral("CmbRegional"));
    cmbFilialP = new QComboBox(this);
    cmbFilialP->setObjectName(QStringLiteral("cmbFilialP"));
    cbbFilialR = new QComboBox(this);
    cbbFilialR->setObjectName(QStringLiteral("cbbFilialR"));
    for (QComboBox* lista : {CmbRegional, cmbFilialP, cbbFilialR})
        lista->setMinimumWidth(320);
    btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnVisualizar->setAutoDefault(false);

    auto* grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Período de:"), this), 0, 0);
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(edtDtIni);
    periodo->addWidget(new QLabel(QStringLiteral("a"), this));
    periodo->addWidget(edtDtFim);
    periodo->addStretch();
    grade->addLayout(periodo, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Regional:"), this), 1, 0);
    grade->addWidget(CmbRegional, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Filial Prestadora:"), this), 2, 0);
    grade->addWidget(cmbFilialP, 2, 1);
    grade->addWidget(new QLabel(QStringLiteral("Filial Recebedora:"), this), 3, 0);
    grade->addWidget(cbbFilialR, 3, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnVisualizar);

    auto* tela = new QVBoxLayout(this);
    tela->addLayout(grade);
    tela->addLayout(botoes);
    tela->setSizeConstraint(QLayout::SetFixedSize);

    // Deactivated branches are not offered here.
    lugares = new exq::reports_finance::RegionalEFiliais(CmbRegional, cmbFilialP, cbbFilialR, true, this);
    DefineDatas(edtDtIni, edtDtFim, {exq::reports::LinhaDeDatas::B, false, true});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImpOSTesourariaAuditoria::PrimeiraExibicao()
{
    DatasDeHoje();
    lugares->Monta();
}

void TfrmImpOSTesourariaAuditoria::btnVisualizarClick()
{
    Visualizar();
}

QString TfrmImpOSTesourariaAuditoria::TextoAguarde() const
{
    return QStringLiteral("Gerando relatório...\nAguarde...");
}

QList<exq::report::ExportFormat> TfrmImpOSTesourariaAuditoria::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Xlsx};
}

exq::reports::ComandoSql TfrmImpOSTesourariaAuditoria::MontaRelatorio() const
{
    // Each order's instalments not deleted, its agreements' included, per payment method.
    exq::reports::ReportFilter filtro;
    filtro.condicao({QStringLiteral("FA.flExcluida = ?"), {0}})
        .periodo(QStringLiteral("O.dtOS"), DataInicial(), DataFinal())
        .escolha(QStringLiteral("F.idRegional"), lugares->Regional())
        .escolha(QStringLiteral("O.idFilialCadastro"), lugares->Prestadora())
        .escolha(QStringLiteral("O.idFilialDestino"), lugares->Recebedora());
    return filtro.comando(QStringLiteral("SELECT F.nmFilial, O.cdOS, FP.nmFormaPagamento, CAST(SUM(FA.vlFatura) AS "
                                         "BIGINT) AS vlFatura, U.nmUsuario\n"
                                         "FROM funOS O\n"
                                         "JOIN tbgFilial F ON O.idFilialCadastro = F.idFilial\n"
                                         "JOIN vwFaturaComAcordoOS FA ON FA.idOS = O.idOS\n"
                                         "JOIN tbgFormaPagamento FP ON FA.idFormaPagamento = FP.idFormaPagamento\n"
                                         "JOIN vwUsuario U ON O.idUsuarioCadastro = U.idUsuario\n"),
                          QStringLiteral("GROUP BY F.nmFilial, O.cdOS, FP.nmFormaPagamento, U.nmUsuario\n"
                                         "ORDER BY F.nmFilial, O.cdOS, FP.nmFormaPagamento\n"));
}

QList<TfrmImpOSTesourariaAuditoria::Consulta> TfrmImpOSTesourariaAuditoria::MontaConsultas()
{
    return {{QStringLiteral("Lista"), QStringLiteral("Relatório de OS - Tesouraria - MontaQry.sql"), MontaRelatorio()}};
}

void TfrmImpOSTesourariaAuditoria::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("FilialP"),
                          Report::quoted(QStringLiteral("Filial Prestadora: ") + cmbFilialP->currentText()));
    relatorio.setVariable(QStringLiteral("FilialR"),
                          Report::quoted(QStringLiteral("Filial Recebedora: ") + cbbFilialR->currentText()));
    relatorio.setVariable(QStringLiteral("Regional"),
                          Report::quoted(QStringLiteral("Regional: ") + CmbRegional->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(QStringLiteral("Período De:  ") + edtDtIni->Texto() +
                                         QStringLiteral("   até   ") + edtDtFim->Texto()));
}
