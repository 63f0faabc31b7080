/*
 * Inserts the database rows that tests start from, over the connection given to the constructor,
 * and returns the new ids except for dependants. Those ids tie the calls together: street, branch
 * and person come before the contract that names them, and the contract before its dependants,
 * waivers and invoices. Nothing is looked up or reused, so a repeated call inserts again. No
 * transaction is opened here, so the rows share whatever transaction the caller has on that
 * connection.
 */
#include "tests/contracts/DispensaRows.h"

namespace exq::test {

// Builds the address from the top down, state, city, district, street, because the id each insert
// returns is bound into the next. The caller gets the street's id alone.
int DispensaRows::logradouro(const QString& rua, const QString& cidade, const QString& uf)
{
    // MIN without GROUP BY yields exactly one row, so one state results however many regions
    // exist; with none, the region is null.
    const int estado = c_.scalar(QStringLiteral("INSERT INTO tbgEstado (sgEstado, nmEstado, idRegiao) "
                                                "SELECT :uf, :uf2, MIN(idRegiao) FROM tbgRegiao RETURNING idEstado"),
                                 {{":uf", uf}, {":uf2", uf}})
                           .toInt();
    const int idCidade = c_.scalar(QStringLiteral("INSERT INTO tbgCidade (nmCidade, idEstado) VALUES (:n, :e) "
                                                  "RETURNING idCidade"),
                                   {{":n", cidade}, {":e", estado}})
                             .toInt();
    const int bairro = c_.scalar(QStringLiteral("INSERT INTO tbgBairro (nmBairro, idCidade) VALUES ('Centro', :c) "
                                                "RETURNING idBairro"),
                                 {{":c", idCidade}})
                           .toInt();
    return c_
        .scalar(
            QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, idBairro) VALUES (:n, :b) RETURNING idLogradouro"),
            {{":n", rua}, {":b", bairro}})
        .toInt();
}

int DispensaRows::regional(const QString& nome)
{
    return c_
        .scalar(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES (:n) RETURNING idRegional"), {{":n", nome}})
        .toInt();
}

// A regional of 0, the default, or below is stored as NULL; 7 is stored as 7.
int DispensaRows::filial(const QString& nome, int idRegional)
{
    return c_
        .scalar(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idRegional) VALUES (:n, :r) RETURNING idFilial"),
                {{":n", nome}, {":r", idRegional > 0 ? QVariant(idRegional) : QVariant()}})
        .toInt();
}

// The common row goes first because its id keys the detail row. An empty CPF or social name
// becomes NULL, not empty text.
int DispensaRows::pessoaFisica(const QString& nome, const QString& cpf, const QString& nomeSocial)
{
    const int id = c_.scalar(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES (:n, 1) "
                                            "RETURNING idPessoa"),
                             {{":n", nome}})
                       .toInt();
    c_.exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa, cdCPF, dsNomeSocial, dtNascimento) "
                           "VALUES (:p, :cpf, :social, :nasc)"),
            {{":p", id},
             {":cpf", cpf.isEmpty() ? QVariant() : QVariant(cpf)},
             {":social", nomeSocial.isEmpty() ? QVariant() : QVariant(nomeSocial)},
             {":nasc", QDate(1960, 5, 4)}});
    return id;
}

// Takes the same two steps as pessoaFisica with the flag at 0. The CNPJ is bound as given, with no
// turning of empty into NULL.
int DispensaRows::pessoaJuridica(const QString& nome, const QString& cnpj)
{
    const int id = c_.scalar(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES (:n, 0) "
                                            "RETURNING idPessoa"),
                             {{":n", nome}})
                       .toInt();
    c_.exec(QStringLiteral("INSERT INTO tbgPessoaJuridica (idPessoa, cdCNPJ, nmRazaoSocial) VALUES (:p, :c, :n)"),
            {{":p", id}, {":c", cnpj}, {":n", nome}});
    return id;
}

// Ids left at 0 in the struct are bound as 0, not NULL; an unset idCliente, being a QVariant, does
// give NULL.
int DispensaRows::contrato(const Contrato& c)
{
    return c_
        .scalar(QStringLiteral("INSERT INTO cntContrato (cdContrato, idPessoa, idFilial, idLogradouroReside,"
                               " nnEnderecoReside, dsComplementoReside, idCliente, dtAdesao)"
                               " VALUES (:cd, :p, :f, :l, '10', 'casa', :cli, :ad) RETURNING idContrato"),
                {{":cd", c.cd},
                 {":p", c.titular},
                 {":f", c.filial},
                 {":l", c.logradouro},
                 {":cli", c.idCliente},
                 {":ad", c.adesao}})
        .toInt();
}

void DispensaRows::dependente(int idContrato, int idPessoa)
{
    c_.exec(QStringLiteral("INSERT INTO cntDependente (idContrato, idPessoa) VALUES (:c, :p)"),
            {{":c", idContrato}, {":p", idPessoa}});
}

// The validity runs from 2020 to the start of 2030, which covers the default request date of a
// Dispensa.
int DispensaRows::motivo(const QString& nome, bool comissiona)
{
    return c_
        .scalar(QStringLiteral("INSERT INTO audMotivo (nmMotivo, flComissiona, dtInicioVigencia, dtFimVigencia)"
                               " VALUES (:n, :c, :ini, :fim) RETURNING idMotivo"),
                {{":n", nome},
                 {":c", comissiona ? 1 : 0},
                 {":ini", QDateTime(QDate(2020, 1, 1), QTime(0, 0))},
                 {":fim", QDateTime(QDate(2030, 1, 1), QTime(0, 0))}})
        .toInt();
}

// A motivo or usuario of 0 and an invalid concluida are stored as NULL; contrato and status go in
// as they are.
int DispensaRows::dispensa(const Dispensa& d)
{
    return c_
        .scalar(QStringLiteral("INSERT INTO audDispensa (idContrato, idStatusDispensa, idMotivo, idUsuario,"
                               " dtDispensa, dtConcluida, dsObservacao)"
                               " VALUES (:c, :s, :m, :u, :p, :f, :o) RETURNING idDispensa"),
                {{":c", d.contrato},
                 {":s", d.status},
                 {":m", d.motivo > 0 ? QVariant(d.motivo) : QVariant()},
                 {":u", d.usuario > 0 ? QVariant(d.usuario) : QVariant()},
                 {":p", d.pedido},
                 {":f", d.concluida.isValid() ? QVariant(d.concluida) : QVariant()},
                 {":o", d.observacao}})
        .toInt();
}

// The amount is fixed at 5000 cents, 50.00, and the row is a plan invoice that is not removed.
int DispensaRows::fatura(int idContrato, const QString& referencia, const QDate& vencimento, int tipo)
{
    return c_
        .scalar(QStringLiteral("INSERT INTO cntFatura (idContrato, cdReferencia, dtVencimento, vlFatura, flPlano,"
                               " idTipoFatura, flExcluida) VALUES (:c, :r, :v, 5000, 1, :t, 0) RETURNING idFatura"),
                {{":c", idContrato}, {":r", referencia}, {":v", vencimento}, {":t", tipo}})
        .toInt();
}

} // namespace exq::test
