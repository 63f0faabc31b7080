/*
 * Reports the values of the services rendered, for one service or for all of them. The first
 * showing loads the combo with each service's key, ColetaFiltros copies the chosen key into
 * servico_, and MontaConsultas wraps the command that MontaRelatorio builds from it. ColetaFiltros
 * therefore has to run before either of those two, or they use the previous choice.
 */
#include "commissions/screens/ufrmImpServicosPrestados.h"

#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/frames/ReportFilter.h"
#include "core/uDM.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpServicosPrestados)

namespace {

using exq::reports::ComandoSql;

// Writes a select column that turns a flag of P into text. Only 0 reads 'NÃO'; any other value
// reads 'SIM', Null included, because Null never matches the WHEN. Both names go into the SQL as
// they are, so they must be fixed names from the code.
QString simNao(const QString& coluna, const QString& alias)
{
    return QStringLiteral("CASE P.%1 WHEN 0 THEN 'NÃO' ELSE 'SIM' END AS %2").arg(coluna, alias);
}

} // namespace

TfrmImpServicosPrestados::TfrmImpServicosPrestados(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpServicosPrestados"));
    setWindowTitle(QStringLiteral("Serviços Prestados"));
    cbbServico = new QComboBox(this);
    cbbServico->setObjectName(QStringLiteral("cbbServico"));
    cbbServico->setMinimumWidth(300);
    // The combo is created beforehand because the form only places it; the button is created by
    // the form, so it can be connected only afterwards.
    exq::reports::FormularioDeFiltros(this)
        .titulo(QStringLiteral("Serviços Prestados"))
        .inteiro(cbbServico)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
}

void TfrmImpServicosPrestados::PrimeiraExibicao()
{
    cbbServico->clear();
    // Key 0 stands for no chosen service and is what servico_ starts with, so no real service may
    // use it.
    cbbServico->addItem(QStringLiteral("-- SEM FILTRO POR SERVIÇO --"), 0);
    exq::db::Query q(
        DM->ADOConnection1,
        QStringLiteral(
            "SELECT idServicoPrestado, nmServicoPrestado FROM funServicoPrestado ORDER BY nmServicoPrestado"));
    while (q.next())
        cbbServico->addItem(q.value(1).toString(), q.value(0).toInt());
    cbbServico->setCurrentIndex(0);
    cbbServico->setFocus();
}

void TfrmImpServicosPrestados::ColetaFiltros()
{
    // With no current item the data is an invalid QVariant, which toInt turns into 0, the same as
    // the first entry.
    servico_ = cbbServico->currentData().toInt();
}

ComandoSql TfrmImpServicosPrestados::MontaRelatorio() const
{
    exq::reports::ReportFilter filtro;
    filtro.escolha(QStringLiteral("P.idServicoPrestado"), servico_);
    // COALESCE picks each value by itself: with 50 on the service and 80 on the band the line
    // shows 80, and with Null on the band it shows 50. Ordering by key after the name keeps the
    // bands of two services with equal names apart, and qtDe then sorts the bands.
    return filtro.comando(
        QStringLiteral("SELECT P.idServicoPrestado, P.nmServicoPrestado,\n"
                       "       COALESCE(SP.vlComissaoExecutante, P.vlComissaoExecutante) AS vlComissaoExecutante,\n"
                       "       COALESCE(SP.vlComissaoAjudante, P.vlComissaoAjudante) AS vlComissaoAjudante,\n"
                       "       P.vlCusto, SP.qtDe, SP.qtAte,\n       ") +
            QStringList{simNao(QStringLiteral("flAlteraStatusOS"), QStringLiteral("flAlteraStatus")),
                        simNao(QStringLiteral("flComissaoPorFaixas"), QStringLiteral("flComissaoPorFaixas")),
                        simNao(QStringLiteral("flDiaria"), QStringLiteral("flDiaria")),
                        simNao(QStringLiteral("flTanato"), QStringLiteral("flTanato")),
                        simNao(QStringLiteral("flTraslado"), QStringLiteral("flTraslado"))}
                .join(QStringLiteral(",\n       ")) +
            QStringLiteral("\nFROM funServicoPrestado P\n"
                           "LEFT JOIN funComissaoServicoPrestado SP ON P.idServicoPrestado = SP.idServicoPrestado\n"),
        QStringLiteral("ORDER BY P.nmServicoPrestado, P.idServicoPrestado, SP.qtDe\n"));
}

QList<TfrmImpServicosPrestados::Consulta> TfrmImpServicosPrestados::MontaConsultas()
{
    return {{QStringLiteral("Relatorio"), QString(), MontaRelatorio()}};
}
