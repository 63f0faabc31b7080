/*
 * Supplies the record keys that after-service calls use and the name of a company's mail section.
 * Defaults are seeded into the deployment settings during static initialisation, and each getter
 * reads its setting again when called, falling back to the same default.
 */
#include "ceremonial/ChavesPosServico.h"

#include "core/Local.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/net/Mailer.h"

namespace exq::ceremonial {

namespace {

const QString kAssuntoSemReclamacao = QStringLiteral("PosServico/AssuntoSemReclamacao");
constexpr int kAssuntoSemReclamacaoDoSistema = 9;
const QString kTipoInclusaoElogio = QStringLiteral("PosServico/TipoInclusaoElogio");
constexpr int kTipoInclusaoElogioDoSistema = 1;
const QString kTipoInclusaoReclamacao = QStringLiteral("PosServico/TipoInclusaoReclamacao");
constexpr int kTipoInclusaoReclamacaoDoSistema = 2;

// Seed and fallback share the constants above, so a missing setting and an untouched one give the
// same number.
const bool semeadoChavesPosServico = [] {
    exq::DeploymentSettings::seed(kAssuntoSemReclamacao, kAssuntoSemReclamacaoDoSistema);
    exq::DeploymentSettings::seed(kTipoInclusaoElogio, kTipoInclusaoElogioDoSistema);
    exq::DeploymentSettings::seed(kTipoInclusaoReclamacao, kTipoInclusaoReclamacaoDoSistema);
    exq::net::seedMailAccount(QLatin1String(kContaPosVenda));
    return true;
}();

// A key the deployment setting names, or the system's own when the setting is missing or not a key.
int ChaveDaImplantacao(const QString& chave, int doSistema)
{
    // Covers calls made before the session object or its settings exist.
    if (!Local || !Local->Implantacao)
        return doSistema;
    bool ok = false;
    const int valor = Local->Implantacao->value(chave).toInt(&ok);
    // Text, zero and negative numbers all fall back: "12" gives 12, while "abc", "0" and "-3" give
    // the system's key.
    return ok && valor > 0 ? valor : doSistema;
}

} // namespace

int AssuntoSemReclamacao()
{
    return ChaveDaImplantacao(kAssuntoSemReclamacao, kAssuntoSemReclamacaoDoSistema);
}

int TipoInclusaoElogio()
{
    return ChaveDaImplantacao(kTipoInclusaoElogio, kTipoInclusaoElogioDoSistema);
}

int TipoInclusaoReclamacao()
{
    return ChaveDaImplantacao(kTipoInclusaoReclamacao, kTipoInclusaoReclamacaoDoSistema);
}

QString SecaoContaPosVenda(int idEmpresa)
{
    // Company 7 gives "EmailPosVenda7".
    return QLatin1String(kContaPosVenda) + QString::number(idEmpresa);
}

} // namespace exq::ceremonial
