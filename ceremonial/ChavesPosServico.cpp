#include "ceremonial/ChavesPosServico.h"

#include "core/Local.h"
#include "platform/app/DeploymentSettings.h"

namespace exq::ceremonial {

namespace {

const QString kAssuntoSemReclamacao = QStringLiteral("PosServico/AssuntoSemReclamacao");
constexpr int kAssuntoSemReclamacaoDoSistema = 9;

const bool semeadoChavesPosServico = [] {
    exq::DeploymentSettings::seed(kAssuntoSemReclamacao, kAssuntoSemReclamacaoDoSistema);
    return true;
}();

} // namespace

int AssuntoSemReclamacao()
{
    if (!Local || !Local->Implantacao)
        return kAssuntoSemReclamacaoDoSistema;
    bool ok = false;
    const int valor = Local->Implantacao->value(kAssuntoSemReclamacao).toInt(&ok);
    return ok && valor > 0 ? valor : kAssuntoSemReclamacaoDoSistema;
}

} // namespace exq::ceremonial
