// The partner companies: the insert (the registry's and the order screen's for a company
// applicant), the change and the removal. Texts longer than their columns are cut; a CNPJ that
// another partner holds is refused (-1).
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"

namespace {

using exq::db::ProcedureCall;

QVariant texto(ProcedureCall& c, const char* nome, int tamanho)
{
    const QVariant v = c.in(QString::fromLatin1(nome), QVariant());
    return exq::db::isNull(v) ? QVariant() : QVariant(v.toString().left(tamanho));
}

// Another partner than `idProprio` holds the CNPJ passed.
bool cnpjDeOutra(ProcedureCall& c, int idProprio)
{
    const QVariant cnpj = texto(c, "@cdCNPJ", 15);
    return !exq::db::isNull(cnpj) && c.scalar(QStringLiteral("SELECT COUNT(*) FROM funEmpresaParceira "
                                                             "WHERE cdCNPJ = :cnpj AND idParceira <> :id"),
                                              {{":cnpj", cnpj}, {":id", idProprio}})
                                             .toInt() > 0;
}

// The row's values, bound as :nm, :tel, :email, :log, :nn, :comp, :cnpj, :banco, :ag, :op,
// :conta, :dig and :arq.
exq::db::SqlParams valores(ProcedureCall& c)
{
    return {{":nm", texto(c, "@nmEmpresaParceira", 150)}, {":tel", texto(c, "@cdTelefones", 100)},
            {":email", texto(c, "@cdEmail", 100)},        {":log", c.in(QStringLiteral("@idLogradouro"), QVariant())},
            {":nn", texto(c, "@nnEndereco", 10)},         {":comp", texto(c, "@dsComplemento", 255)},
            {":cnpj", texto(c, "@cdCNPJ", 15)},           {":banco", c.in(QStringLiteral("@idBanco"), QVariant())},
            {":ag", texto(c, "@cdAgencia", 50)},          {":op", texto(c, "@cdOP", 5)},
            {":conta", texto(c, "@cdConta", 50)},         {":dig", texto(c, "@cdDigito", 5)},
            {":arq", texto(c, "@nmArquivo", 250)}};
}

void spiEmpresaParceira(ProcedureCall& c)
{
    if (cnpjDeOutra(c, 0)) {
        c.setRetorno(-1);
        return;
    }
    const QVariant id = c.scalar(
        QStringLiteral("INSERT INTO funEmpresaParceira (nmEmpresaParceira, cdTelefones, cdEmail, idLogradouro, "
                       "nnEndereco, dsComplemento, cdCNPJ, idBanco, cdAgencia, cdOP, cdConta, cdDigito, nmArquivo) "
                       "VALUES (:nm, :tel, :email, :log, :nn, :comp, :cnpj, :banco, :ag, :op, :conta, :dig, :arq) "
                       "RETURNING idParceira"),
        valores(c));
    c.out(QStringLiteral("@idParceira"), id);
    c.setRetorno(exq::db::isNull(id) ? -1 : 1);
}

void spuEmpresaParceira(ProcedureCall& c)
{
    const int id = c.in(QStringLiteral("@idParceira")).toInt();
    if (cnpjDeOutra(c, id)) {
        c.setRetorno(-1);
        return;
    }
    const int linhas =
        c.exec(QStringLiteral(
                   "UPDATE funEmpresaParceira SET nmEmpresaParceira = :nm, cdTelefones = :tel, cdEmail = :email, "
                   "idLogradouro = :log, nnEndereco = :nn, dsComplemento = :comp, cdCNPJ = :cnpj, idBanco = :banco, "
                   "cdAgencia = :ag, cdOP = :op, cdConta = :conta, cdDigito = :dig, nmArquivo = :arq "
                   "WHERE idParceira = :id"),
               valores(c).add(QStringLiteral(":id"), id));
    c.setRetorno(linhas > 0 ? 1 : -1);
}

// The partner goes with its component discounts; the components its out-of-area orders bought
// from it keep its key.
void spdEmpresaParceira(ProcedureCall& c)
{
    const QVariant id = c.in(QStringLiteral("@idParceira"));
    c.exec(QStringLiteral("DELETE FROM funComponenteDescontoParceiro WHERE idEmpresaParceiro = :id"), {{":id", id}});
    const int linhas = c.exec(QStringLiteral("DELETE FROM funEmpresaParceira WHERE idParceira = :id"), {{":id", id}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

const bool registeredEmpresaParceira = [] {
    // The complement as long as the registry lets it be typed.
    exq::db::Migrations::add(
        {QStringLiteral("20261213_2250_registries_empresa_parceira_complemento"), QString(),
         QStringLiteral("ALTER TABLE funEmpresaParceira ALTER COLUMN dsComplemento TYPE VARCHAR(255)"), QString()});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPIfunEmpresaParceira"), spiEmpresaParceira});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUfunEmpresaParceira"), spuEmpresaParceira});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPDfunEmpresaParceira"), spdEmpresaParceira, true});
    return true;
}();

} // namespace
