#include "sales/ChavesVenda.h"

#include "core/Local.h"
#include "core/uDM.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/app/IntegerSetting.h"
#include "platform/db/SqlValue.h"

namespace exq::sales {

namespace {

const QString kGruposAuditoria = QStringLiteral("Vendas/GruposAuditoria");
const QString kGruposAuditoriaDoSistema = QStringLiteral("93,14");
const QString kTipoRepresentante = QStringLiteral("Vendas/TipoRepresentante");
constexpr int kTipoRepresentanteDoSistema = 2;
const QString kComponenteValor = QStringLiteral("OrdemServico/ComponenteValor");
constexpr int kComponenteValorDoSistema = 1405;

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

const bool semeado = [] {
    exq::DeploymentSettings::seed(kGruposAuditoria, kGruposAuditoriaDoSistema);
    exq::DeploymentSettings::seed(kTipoRepresentante, kTipoRepresentanteDoSistema);
    return true;
}();

} // namespace

QList<int> GruposAuditoria()
{
    if (Local && Local->Implantacao) {
        const QList<int> lista = exq::integerList(Local->Implantacao->value(kGruposAuditoria));
        if (!lista.isEmpty())
            return lista;
    }
    return exq::integerList(kGruposAuditoriaDoSistema);
}

bool UsuarioAuditor()
{
    return DM->ADOConnection1
               .scalar(QStringLiteral("SELECT COUNT(*) FROM segUsuarioGrupo WHERE idGrupo IN (:grupos) "
                                      "AND idPessoa = :usuario"),
                       {{":grupos", QVariant::fromValue(exq::db::SqlList::of(GruposAuditoria()))},
                        {":usuario", Local->idUsuario}})
               .toInt() > 0;
}

int TipoRepresentanteVenda()
{
    return chave(kTipoRepresentante, kTipoRepresentanteDoSistema);
}

int ComponenteValor()
{
    return chave(kComponenteValor, kComponenteValorDoSistema);
}

} // namespace exq::sales
