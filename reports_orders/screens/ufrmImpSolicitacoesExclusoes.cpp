#include "reports_orders/screens/ufrmImpSolicitacoesExclusoes.h"

#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "supervision/Public.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmImpSolicitacaoExclusoes)

TfrmImpSolicitacaoExclusoes::TfrmImpSolicitacaoExclusoes(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpSolicitacaoExclusoes"));
    setWindowTitle(QStringLiteral("Solicitações de Exclusões"));

    edtDtIni = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtDtIni->setObjectName(QStringLiteral("edtDtIni"));
    edtDtFim = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtDtFim->setObjectName(QStringLiteral("edtDtFim"));
    cbbStatus = new exq::QueryCombo(this);
    cbbStatus->setObjectName(QStringLiteral("cbbStatus"));
    cbbStatus->setEntradaNula(QStringLiteral("-- TODOS OS STATUS --"));
    cbbStatus->setMinimumWidth(220);
    btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnVisualizar->setAutoDefault(false);

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Solicitações Feita no Período:"), this), 0, 0, 1, 4);
    campos->addWidget(new QLabel(QStringLiteral("Do Dia"), this), 1, 0);
    campos->addWidget(edtDtIni, 1, 1);
    campos->addWidget(new QLabel(QStringLiteral("Ao Dia"), this), 1, 2);
    campos->addWidget(edtDtFim, 1, 3);
    campos->addWidget(new QLabel(QStringLiteral("Status:"), this), 2, 0);
    campos->addWidget(cbbStatus, 2, 1, 1, 3);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnVisualizar);

    auto* tela = new QVBoxLayout(this);
    tela->addLayout(campos);
    tela->addLayout(botoes);
    tela->setSizeConstraint(QLayout::SetFixedSize);

    DefineDatas(edtDtIni, edtDtFim, {exq::reports::LinhaDeDatas::C});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImpSolicitacaoExclusoes::PrimeiraExibicao()
{
    // The dates start empty.
    cbbStatus->Preenche(QStringLiteral("SELECT idStatus, nmStatus FROM funStatusSolicitacao ORDER BY nmStatus"), {},
                        QStringLiteral("idStatus"), QStringLiteral("nmStatus"));
    edtDtIni->setFocus();
}

void TfrmImpSolicitacaoExclusoes::btnVisualizarClick()
{
    Visualizar();
}

void TfrmImpSolicitacaoExclusoes::ColetaFiltros()
{
    const QVariant chave = cbbStatus->Chave();
    status_ = exq::db::isNull(chave) ? 0 : chave.toInt();
}

exq::reports::ComandoSql TfrmImpSolicitacaoExclusoes::MontaRelatorio() const
{
    // A request not answered yet shows its answer's date, text and author empty. The request
    // stays when the order it asked to delete is gone: nothing of the order is read.
    exq::reports::ReportFilter filtro;
    filtro.periodo(QStringLiteral("S.dtSolicitacao"), DataInicial(), DataFinal())
        .escolha(QStringLiteral("S.idStatus"), status_);
    return filtro.comando(
        QStringLiteral("SELECT S.idSolicitacao, S.idOS, S.dtSolicitacao, S.dsMotivo,"
                       " PS.nmPessoa AS Solicitante,\n"
                       "       COALESCE(fnFormataData(S.dtAtendida, 'dd/MM/yyyy'), '') AS dtAtendida,\n"
                       "       COALESCE(S.dsAtendimento, '') AS dsAtendimento,"
                       " COALESCE(PA.nmPessoa, '') AS Atendente, SS.nmStatus\n"
                       "FROM ") +
            QLatin1String(exq::supervision::kFunSolicitacao) +
            QStringLiteral(" S\n"
                           "LEFT JOIN tbgPessoa PA ON S.idUsuarioAtende = PA.idPessoa\n"
                           "JOIN tbgPessoa PS ON S.idUsuarioSolicitacao = PS.idPessoa\n"
                           "JOIN funStatusSolicitacao SS ON S.idStatus = SS.idStatus\n"),
        QStringLiteral("ORDER BY S.idOS, S.dtSolicitacao, S.idSolicitacao\n"));
}

QList<TfrmImpSolicitacaoExclusoes::Consulta> TfrmImpSolicitacaoExclusoes::MontaConsultas()
{
    return {{QStringLiteral("Solicitacao"), QStringLiteral("Solicitações de Exclusões - MontaRelatorio.sql"),
             MontaRelatorio()}};
}

void TfrmImpSolicitacaoExclusoes::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    const QString formato = QStringLiteral("dd/MM/yyyy");
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(TextoPeriodo(DataInicial().toString(formato), DataFinal().toString(formato))));
    relatorio.setVariable(QStringLiteral("Status"),
                          Report::quoted(QStringLiteral("Status: ") + cbbStatus->currentText()));
}

QList<exq::report::ExportFormat> TfrmImpSolicitacaoExclusoes::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Xlsx};
}
