// The insert of a partner company, as the order screen runs it for a company applicant; texts
// longer than their columns are cut.
#include "platform/db/Procedures.h"

namespace {

using exq::db::ProcedureCall;

QVariant texto(ProcedureCall& c, const char* nome, int tamanho)
{
    const QVariant v = c.in(QString::fromLatin1(nome), QVariant());
    return exq::db::isNull(v) ? QVariant() : QVariant(v.toString().left(tamanho));
}

void spiEmpresaParceira(ProcedureCall& c)
{
    const QVariant id = c.scalar(
        QStringLiteral("INSERT INTO funEmpresaParceira (nmEmpresaParceira, cdTelefones, cdEmail, idLogradouro, "
                       "nnEndereco, dsComplemento, cdCNPJ, idBanco, cdAgencia, cdOP, cdConta, cdDigito, nmArquivo) "
                       "VALUES (:nm, :tel, :email, :log, :nn, :comp, :cnpj, :banco, :ag, :op, :conta, :dig, :arq) "
                       "RETURNING idParceira"),
        {{":nm", texto(c, "@nmEmpresaParceira", 150)},
         {":tel", texto(c, "@cdTelefones", 100)},
         {":email", texto(c, "@cdEmail", 100)},
         {":log", c.in(QStringLiteral("@idLogradouro"), QVariant())},
         {":nn", texto(c, "@nnEndereco", 10)},
         {":comp", texto(c, "@dsComplemento", 100)},
         {":cnpj", texto(c, "@cdCNPJ", 15)},
         {":banco", c.in(QStringLiteral("@idBanco"), QVariant())},
         {":ag", texto(c, "@cdAgencia", 50)},
         {":op", texto(c, "@cdOP", 5)},
         {":conta", texto(c, "@cdConta", 50)},
         {":dig", texto(c, "@cdDigito", 5)},
         {":arq", texto(c, "@nmArquivo", 250)}});
    c.out(QStringLiteral("@idParceira"), id);
    c.setRetorno(exq::db::isNull(id) ? -1 : 1);
}

const bool registered = [] {
    exq::db::ProcedureRegistry::add({QStringLiteral("SPIfunEmpresaParceira"), spiEmpresaParceira});
    return true;
}();

} // namespace
