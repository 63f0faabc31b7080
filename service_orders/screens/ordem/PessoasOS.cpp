#include "service_orders/screens/ordem/PessoasOS.h"

#include "core/uDM.h"
#include "platform/db/Query.h"
#include "registries/Public.h"

namespace exq::service_orders {

PessoaOS LePessoa(int idPessoa)
{
    PessoaOS p;
    if (idPessoa <= 0)
        return p;
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT nmPessoa, dsApelido, cdCPF, cdRG, cdTelefones, dsEmail, cdFoneSMS, "
                                    "nmRazaoSocial, cdCNPJ, dtNascimento, dtFalecimento FROM %1 WHERE idPessoa = :id")
                         .arg(QLatin1String(exq::registries::kVwPessoa)),
                     {{QStringLiteral(":id"), idPessoa}});
    if (!q.next())
        return p;
    p.achou = true;
    p.nome = q.text(QStringLiteral("nmPessoa")).trimmed();
    p.apelido = q.text(QStringLiteral("dsApelido")).trimmed();
    p.cpf = q.text(QStringLiteral("cdCPF")).trimmed();
    p.rg = q.text(QStringLiteral("cdRG")).trimmed();
    p.telefones = q.text(QStringLiteral("cdTelefones")).trimmed();
    p.email = q.text(QStringLiteral("dsEmail")).trimmed();
    p.celular = q.text(QStringLiteral("cdFoneSMS")).trimmed();
    p.razaoSocial = q.text(QStringLiteral("nmRazaoSocial")).trimmed();
    p.cnpj = q.text(QStringLiteral("cdCNPJ")).trimmed();
    p.nascimento = q.date(QStringLiteral("dtNascimento"));
    p.falecimento = q.date(QStringLiteral("dtFalecimento"));
    return p;
}

bool PessoaJaFalecida(int idPessoa)
{
    return !DM->ADOConnection1
                .scalar(QStringLiteral("SELECT dtFalecimento FROM tbgPessoaFisica WHERE idPessoa = :id"),
                        {{QStringLiteral(":id"), idPessoa}})
                .isNull();
}

QString NomeComApelido(const QString& nome, const QString& apelido)
{
    return apelido.trimmed().isEmpty() ? nome : nome + QStringLiteral(" - ") + apelido.trimmed();
}

} // namespace exq::service_orders
