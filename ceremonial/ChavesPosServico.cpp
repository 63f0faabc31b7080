#include "ceremonial/ChavesPosServico.h"

#include "core/Local.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/net/Mailer.h"

namespace exq::ceremonial {

namespace {

const QString kAssuntoSemReclamacao = QStringLiteral("PosServico/AssuntoSemReclamacao");
constexpr int kAssuntoSemReclamacaoDoSistema = 9;

const bool semeadoChavesPosServico = [] {
    exq::DeploymentSettings::seed(kAssuntoSemReclamacao, kAssuntoSemReclamacaoDoSistema);
    exq::net::seedMailAccount(QLatin1String(kContaPosVenda));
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

QString SecaoContaPosVenda(int idEmpresa)
{
    return QLatin1String(kContaPosVenda) + QString::number(idEmpresa);
}

} // namespace exq::ceremonial
