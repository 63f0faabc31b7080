/*
 * Inserts the rows that contract tests start from by plain SQL, with no procedure in between, and
 * hands back the key of each new row. A contract comes first, since its key is an argument for
 * dependants and invoices. Contracts made through one object share a branch, and dates that are
 * not valid are stored as null.
 */
#include "tests/contracts/ContractsFixture.h"

#include "platform/db/SqlValue.h"

namespace exq::test {

int ContractRows::filial(const QString& nome)
{
    return c_
        .scalar(QStringLiteral("INSERT INTO tbgFilial (nmFilial) VALUES (:nm) RETURNING idFilial"), {{":nm", nome}})
        .toInt();
}

int ContractRows::contrato(const QDate& adesao, int ddVencimento, const QString& cdContrato)
{
    // The branch is created with the first contract and reused by the next ones; 0 means there is
    // none yet.
    if (filial_ == 0)
        filial_ = filial();
    const int id = c_.scalar(QStringLiteral("INSERT INTO cntContrato (cdContrato, dtAdesao, idFilial, ddVencimento) "
                                            "VALUES (:cd, :adesao, :filial, :dd) RETURNING idContrato"),
                             {{":cd", cdContrato}, {":adesao", adesao}, {":filial", filial_}, {":dd", ddVencimento}})
                       .toInt();
    // An empty code is replaced by the contract's own key, so key 12 gives code '12'. It takes a
    // second statement because the key is known only after the insert.
    if (cdContrato.isEmpty())
        c_.exec(QStringLiteral("UPDATE cntContrato SET cdContrato = :cd WHERE idContrato = :id"),
                {{":cd", QString::number(id)}, {":id", id}});
    return id;
}

// The amounts and flags of the argument vary, while each service is stored as active and
// administrative.
int ContractRows::servico(const Servico& s)
{
    return c_
        .scalar(QStringLiteral("INSERT INTO cntServico (dsServico, vlServico, vlServicoAntigo, vlServicoNovo, "
                               "flPorDependente, vlDependenteAdicional, vlDependenteAdicionalAntigo, "
                               "vlDependenteAdicionalNovo, flTaxaTemporaria, flAtivo, flAdministrativo) VALUES "
                               "('Plano', :v, :va, :vn, :pd, :a, :aa, :an, :t, 1, 1) RETURNING idServico"),
                {{":v", QVariant::fromValue(s.valor)},
                 {":va", QVariant::fromValue(s.valorAntigo)},
                 {":vn", QVariant::fromValue(s.valorNovo)},
                 {":pd", s.porDependente},
                 {":a", QVariant::fromValue(s.adicional)},
                 {":aa", QVariant::fromValue(s.adicionalAntigo)},
                 {":an", QVariant::fromValue(s.adicionalNovo)},
                 {":t", s.temporaria}})
        .toInt();
}

// The person goes in first because the other two rows carry its key. That key is what is returned,
// so callers look the dependant up by idPessoa.
int ContractRows::dependente(int idContrato, bool adicional, const QDate& falecimento)
{
    const int pessoa =
        c_.scalar(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa) VALUES ('Dependente') RETURNING idPessoa")).toInt();
    c_.exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa, dtFalecimento) VALUES (:p, :f)"),
            {{":p", pessoa}, {":f", falecimento.isValid() ? QVariant(falecimento) : QVariant()}});
    c_.exec(QStringLiteral("INSERT INTO cntDependente (idContrato, idPessoa, flAdicional) VALUES (:c, :p, :a)"),
            {{":c", idContrato}, {":p", pessoa}, {":a", adicional}});
    return pessoa;
}

// A valid payment date marks the invoice as paid in full: an invoice of 50.00 gets 50.00 in vlPago
// too. Without one, both dtPago and vlPago are null.
int ContractRows::faturaPlano(int idContrato, const QString& referencia, const QDate& vencimento, Money valor,
                              const QDateTime& pago, bool excluida)
{
    return c_
        .scalar(QStringLiteral("INSERT INTO cntFatura (idContrato, cdReferencia, dtVencimento, dtPago, vlFatura, "
                               "vlPago, flPlano, idTipoFatura, flExcluida) VALUES (:c, :ref, :venc, :pago, :v, "
                               ":vp, 1, 2, :exc) RETURNING idFatura"),
                {{":c", idContrato},
                 {":ref", referencia},
                 {":venc", vencimento},
                 {":pago", pago.isValid() ? QVariant(pago) : QVariant()},
                 {":v", QVariant::fromValue(valor)},
                 {":vp", pago.isValid() ? QVariant::fromValue(valor) : QVariant()},
                 {":exc", excluida}})
        .toInt();
}

} // namespace exq::test
