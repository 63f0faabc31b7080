#include "reports_finance/screens/ufrmImpAposentadoria.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "service_orders/Public.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmImpAposentadoria)

TfrmImpAposentadoria::TfrmImpAposentadoria(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpAposentadoria"));
    setWindowTitle(QStringLiteral("Relatório por Tipo de Aposentadoria"));
    EdtDtIni = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    EdtDtIni->setObjectName(QStringLiteral("EdtDtIni"));
    EdtDtFim = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    EdtDtFim->setObjectName(QStringLiteral("EdtDtFim"));
    cbbFilial = new exq::QueryCombo(this);
    cbbFilial->setObjectName(QStringLiteral("cbbFilial"));
    cbbFilial->setEntradaNula(QStringLiteral("-- TODAS AS FILIAIS --"));
    cbbFilial->setMinimumWidth(300);
    cbbAposentadoria = new exq::QueryCombo(this);
    cbbAposentadoria->setObjectName(QStringLiteral("cbbAposentadoria"));
    cbbAposentadoria->setEntradaNula(QStringLiteral("-- TODOS OS TIPOS --"));
    chkFiltroTelefone = new QCheckBox(QStringLiteral("Somente Com Telefone Cadastrados"), this);
    chkFiltroTelefone->setObjectName(QStringLiteral("chkFiltroTelefone"));
    btnVisualizar = new QPushButton(QStringLiteral("&Visualizar"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnVisualizar->setAutoDefault(false);

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("OS do dia:"), this), 0, 0);
    campos->addWidget(EdtDtIni, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Até o dia:"), this), 0, 2);
    campos->addWidget(EdtDtFim, 0, 3);
    campos->addWidget(new QLabel(QStringLiteral("Filial:"), this), 1, 0);
    campos->addWidget(cbbFilial, 1, 1, 1, 3);
    campos->addWidget(new QLabel(QStringLiteral("Tipo de Aposentadoria:"), this), 2, 0);
    campos->addWidget(cbbAposentadoria, 2, 1, 1, 3);
    campos->addWidget(chkFiltroTelefone, 3, 0, 1, 4);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnVisualizar);
    auto* tela = new QVBoxLayout(this);
    tela->addLayout(campos);
    tela->addLayout(botoes);
    tela->setSizeConstraint(QLayout::SetFixedSize);

    // Both dates demanded, refused with the information icon.
    DefineDatas(EdtDtIni, EdtDtFim, {exq::reports::LinhaDeDatas::B, false, true});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImpAposentadoria::PrimeiraExibicao()
{
    // The server's month.
    const QDate hoje = Local->dtServidor.date();
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    EdtDtIni->setTexto(primeiro.toString(QStringLiteral("dd/MM/yyyy")));
    EdtDtFim->setTexto(primeiro.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    EdtDtIni->setFocus();
    cbbFilial->Preenche(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial"), {},
                        QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    cbbAposentadoria->Preenche(
        QStringLiteral("SELECT idTipoAposentadoria, nmTipoAposentadoria FROM "
                       "tbgTipoAposentadoria WHERE flDesativado = 0 ORDER BY nmTipoAposentadoria"),
        {}, QStringLiteral("idTipoAposentadoria"), QStringLiteral("nmTipoAposentadoria"));
}

void TfrmImpAposentadoria::btnVisualizarClick()
{
    Visualizar();
}

exq::reports::ComandoSql TfrmImpAposentadoria::MontaRelatorio() const
{
    exq::reports::ReportFilter filtro;
    filtro
        .periodo(QStringLiteral("O.dtOS"), DataInicial(), DataFinal())
        // The requester's phones: the deceased's own do not matter.
        .se(chkFiltroTelefone->isChecked(),
            {QStringLiteral("(COALESCE(PS.cdTelefones, '') <> '' OR COALESCE(PS.cdFoneSMS, '') <> '')"), {}})
        .escolha(QStringLiteral("F.idFilial"), cbbFilial->ChaveOuZero())
        .escolha(QStringLiteral("P.idTipoAposentadoria"), cbbAposentadoria->ChaveOuZero());
    // A deceased without a retirement type is never listed; an order without contract is.
    return filtro.comando(
        QStringLiteral("SELECT F.nmFilial, O.cdOS, fnFormataData(O.dtOS, 'dd/MM/yyyy') AS dtOS, C.cdContrato, "
                       "PP.nmPessoa,\n"
                       "       COALESCE(PP.cdTelefones, '') || '   ' || COALESCE(PP.cdFoneSMS, '') AS Contato,\n"
                       "       TA.nmTipoAposentadoria, PS.nmPessoa AS solicitante,\n"
                       "       COALESCE(PS.cdTelefones, '') || '   ' || COALESCE(PS.cdFoneSMS, '') AS ContatoSolic\n"
                       "FROM ") +
            QLatin1String(exq::service_orders::kFunOS) +
            QStringLiteral(" O\n"
                           "JOIN tbgPessoaFisica P ON O.idPessoaFalecida = P.idPessoa\n"
                           "JOIN tbgPessoa PP ON P.idPessoa = PP.idPessoa\n"
                           "JOIN tbgTipoAposentadoria TA ON P.idTipoAposentadoria = TA.idTipoAposentadoria\n"
                           "LEFT JOIN cntContrato C ON O.idContrato = C.idContrato\n"
                           "JOIN tbgPessoa PS ON O.idPessoaSolicitante = PS.idPessoa\n"
                           "JOIN tbgFilial F ON O.idFilialDestino = F.idFilial\n"),
        QStringLiteral("ORDER BY F.nmFilial, O.dtOS, O.cdOS\n"));
}

QList<TfrmImpAposentadoria::Consulta> TfrmImpAposentadoria::MontaConsultas()
{
    return {{QStringLiteral("Relatorio"), QStringLiteral("DPVAT_AposentadoriaPorMorte.sql"), MontaRelatorio()}};
}

void TfrmImpAposentadoria::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("Filial"),
                          Report::quoted(QStringLiteral("Filial: ") + cbbFilial->currentText()));
    relatorio.setVariable(QStringLiteral("Tipo"),
                          Report::quoted(QStringLiteral("Aposentadoria: ") + cbbAposentadoria->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(TextoPeriodo(EdtDtIni->Texto(), EdtDtFim->Texto())));
}

QList<exq::report::ExportFormat> TfrmImpAposentadoria::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Xlsx};
}
