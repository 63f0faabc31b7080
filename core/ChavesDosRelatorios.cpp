/*
 * Seeds three deployment settings while the program loads and reads them back on demand, so a
 * changed setting counts from the next call. With no session open, each reader answers with the
 * system's own number or list.
 */
#include "core/ChavesDosRelatorios.h"

#include "core/ChavesDaImplantacao.h"
#include "core/Local.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/app/IntegerSetting.h"

#include <limits>

namespace exq::reports {

namespace {

constexpr int kServicoForaDasOrdensDoSistema = 1393;
const QString kFormasSemCorteDeAtrasoDoSistema = QStringLiteral("18,22");
constexpr int kTipoOSDoacaoDoSistema = 7;

// Must stay below the constants: the list is a QString, and initialisation within a file follows
// the order of definition.
const bool semeadoChavesDosRelatorios = [] {
    exq::DeploymentSettings::seed(QLatin1String(kChaveServicoForaDasOrdens), kServicoForaDasOrdensDoSistema);
    exq::DeploymentSettings::seed(QLatin1String(kChaveFormasSemCorteDeAtraso), kFormasSemCorteDeAtrasoDoSistema);
    exq::DeploymentSettings::seed(QLatin1String(kChaveTipoOSDoacao), kTipoOSDoacaoDoSistema);
    return true;
}();

} // namespace

int ServicoForaDasOrdens()
{
    if (!Local || !Local->Implantacao)
        return kServicoForaDasOrdensDoSistema;
    return exq::integerSetting(*Local->Implantacao, QLatin1String(kChaveServicoForaDasOrdens), 1,
                               std::numeric_limits<int>::max());
}

QList<int> FormasPagamentoSemCorteDeAtraso()
{
    return exq::chavesDaImplantacao(QLatin1String(kChaveFormasSemCorteDeAtraso), kFormasSemCorteDeAtrasoDoSistema);
}

int TipoOSDoacao()
{
    if (!Local || !Local->Implantacao)
        return kTipoOSDoacaoDoSistema;
    bool ok = false;
    // Text that is no number gives 7; zero or a negative number is accepted as it stands.
    const int valor = Local->Implantacao->value(QLatin1String(kChaveTipoOSDoacao)).toInt(&ok);
    return ok ? valor : kTipoOSDoacaoDoSistema;
}

} // namespace exq::reports
