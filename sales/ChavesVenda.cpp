/*
 * Gives the sale screens their row keys from the deployment settings, falling back on the system's
 * own numbers. The settings are seeded while the program loads and looked up again on each call.
 */
#include "sales/ChavesVenda.h"

#include "core/Local.h"
#include "platform/app/DeploymentSettings.h"

namespace exq::sales {

namespace {

const QString kTipoRepresentante = QStringLiteral("Vendas/TipoRepresentante");
constexpr int kTipoRepresentanteDoSistema = 2;
const QString kFormaRestrita = QStringLiteral("Vendas/FormaPagamentoRestrita");
constexpr int kFormaRestritaDoSistema = 4;
const QString kFormaBoletoGenerico = QStringLiteral("Vendas/FormaPagamentoBoletoGenerico");
constexpr int kFormaBoletoGenericoDoSistema = 4;

// Initialised for its side effect. It must stay below the constants it uses, since a file's
// globals are initialised in order.
const bool semeadoChavesVenda = [] {
    exq::DeploymentSettings::seed(kTipoRepresentante, kTipoRepresentanteDoSistema);
    exq::DeploymentSettings::seed(kFormaRestrita, kFormaRestritaDoSistema);
    exq::DeploymentSettings::seed(kFormaBoletoGenerico, kFormaBoletoGenericoDoSistema);
    return true;
}();

// A value that does not convert to an integer gives way to doSistema; a stored 0 converts and is
// returned.
int chave(const QString& nome, int doSistema)
{
    if (Local && Local->Implantacao) {
        bool ok = false;
        const int valor = Local->Implantacao->value(nome).toInt(&ok);
        if (ok)
            return valor;
    }
    return doSistema;
}

} // namespace

int TipoRepresentanteVenda()
{
    return chave(kTipoRepresentante, kTipoRepresentanteDoSistema);
}

int FormaPagamentoRestritaVenda()
{
    return chave(kFormaRestrita, kFormaRestritaDoSistema);
}

} // namespace exq::sales

namespace exq::sales {

int FormaPagamentoBoletoGenericoVenda()
{
    return chave(kFormaBoletoGenerico, kFormaBoletoGenericoDoSistema);
}

} // namespace exq::sales
