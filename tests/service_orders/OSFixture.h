/*
 * Inserts the rows a test needs through one shared connection and returns each new key, so the
 * caller can pass it on to the next insert. The rows an order refers to come first, since its own
 * insert takes their keys. Where a reference is optional, a key of 0 stands for none and is stored
 * as NULL. Apart from the state of an address, nothing is looked up before it is inserted, so
 * asking twice for the same city adds a second one.
 */
#pragma once

// Rows an order names, written straight: persons, branches, contracts, cemeteries and the
// order itself. Keys come from the database.
#include "platform/db/Connection.h"
#include "platform/db/SqlValue.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace exq::test {

class OSRows {
public:
    explicit OSRows(db::Connection& c) : c_(c) {}

    // Writes two rows under one key: the person, then its row in the table of natural or legal
    // persons. The flag and the second table come from the same argument, so they cannot disagree.
    int pessoa(const QString& nome, bool fisica = true)
    {
        const int id = c_.scalar(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES (:n, :f) "
                                                "RETURNING idPessoa"),
                                 {{":n", nome}, {":f", fisica ? 1 : 0}})
                           .toInt();
        if (fisica)
            c_.exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa) VALUES (:id)"), {{":id", id}});
        else
            c_.exec(QStringLiteral("INSERT INTO tbgPessoaJuridica (idPessoa) VALUES (:id)"), {{":id", id}});
        return id;
    }
    int filial(const QString& nome)
    {
        return c_
            .scalar(QStringLiteral("INSERT INTO tbgFilial (nmFilial) VALUES (:n) RETURNING idFilial"), {{":n", nome}})
            .toInt();
    }
    // Without a branch, or with a key of 0 or less, idFilial is stored as NULL.
    int contrato(const QString& codigo, int idFilial = 0)
    {
        return c_
            .scalar(QStringLiteral("INSERT INTO cntContrato (cdContrato, idFilial) VALUES (:c, :f) "
                                   "RETURNING idContrato"),
                    {{":c", codigo}, {":f", idFilial > 0 ? QVariant(idFilial) : QVariant()}})
            .toInt();
    }
    int cemiterio(const QString& nome)
    {
        return c_
            .scalar(QStringLiteral("INSERT INTO FunCemiterio (nmCemiterio) VALUES (:n) RETURNING idCemiterio"),
                    {{":n", nome}})
            .toInt();
    }

    // A street with its neighbourhood, city and state (new rows each; the state is the one a
    // new database starts with under that abbreviation, when there is one).
    struct Endereco {
        int idEstado = 0, idCidade = 0, idBairro = 0, idLogradouro = 0;
    };
    // Goes from the widest place to the narrowest, because each insert needs the key the one
    // before it returned.
    Endereco endereco(const QString& uf, const QString& cidade, const QString& bairro, const QString& rua,
                      const QString& cep)
    {
        Endereco e;
        // MIN gives a single row even when no state matches. Its value is then NULL, which toInt
        // turns into 0, the sign for the insert below. If several states share the abbreviation,
        // the smallest key is taken.
        e.idEstado =
            c_.scalar(QStringLiteral("SELECT MIN(idEstado) FROM tbgEstado WHERE sgEstado = :s"), {{":s", uf}}).toInt();
        if (e.idEstado == 0) {
            const int regiao = c_.scalar(QStringLiteral("SELECT MIN(idRegiao) FROM tbgRegiao")).toInt();
            // The abbreviation serves as the name too: :s is bound once and used for both columns.
            e.idEstado =
                c_.scalar(QStringLiteral("INSERT INTO tbgEstado (sgEstado, nmEstado, idRegiao) VALUES (:s, :s, :r) "
                                         "RETURNING idEstado"),
                          {{":s", uf}, {":r", regiao}})
                    .toInt();
        }
        e.idCidade = c_.scalar(QStringLiteral("INSERT INTO tbgCidade (nmCidade, idEstado) VALUES (:n, :e) "
                                              "RETURNING idCidade"),
                               {{":n", cidade}, {":e", e.idEstado}})
                         .toInt();
        e.idBairro = c_.scalar(QStringLiteral("INSERT INTO tbgBairro (nmBairro, idCidade) VALUES (:n, :c) "
                                              "RETURNING idBairro"),
                               {{":n", bairro}, {":c", e.idCidade}})
                         .toInt();
        e.idLogradouro = c_.scalar(QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, cdCEP, idBairro) VALUES "
                                                  "(:n, :cep, :b) RETURNING idLogradouro"),
                                   {{":n", rua}, {":cep", cep}, {":b", e.idBairro}})
                             .toInt();
        return e;
    }

    // An aggregate that callers also fill by position, as OrdemEmOutrosLugares does, so a field
    // added in the middle or moved would silently shift the integer keys after it. Fields left out
    // keep their defaults: no reference, and status 1.
    struct Ordem {
        int cdOS = 0;
        QDateTime dtOS;
        int idSolicitante = 0;
        int idFalecido = 0;
        int idContrato = 0;
        int idFilialDestino = 0;
        int idCemiterio = 0;
        int idStatusOS = 1;
    };
    int ordem(const Ordem& o)
    {
        // Only the references pass through here: a contract key of 5 is stored as 5, and 0 as
        // NULL. The number cdOS and the status are stored as given, zero included.
        const auto chave = [](int id) { return id > 0 ? QVariant(id) : QVariant(); };
        return c_
            .scalar(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idStatusOS, idPessoaSolicitante, "
                                   "idPessoaFalecida, idContrato, idFilialDestino, idCemiterio) VALUES "
                                   "(:cd, :dt, :st, :s, :f, :c, :fd, :ce) RETURNING idOS"),
                    {{":cd", o.cdOS},
                     {":dt", o.dtOS},
                     {":st", o.idStatusOS},
                     {":s", chave(o.idSolicitante)},
                     {":f", chave(o.idFalecido)},
                     {":c", chave(o.idContrato)},
                     {":fd", chave(o.idFilialDestino)},
                     {":ce", chave(o.idCemiterio)}})
            .toInt();
    }

private:
    // Held by reference, so the connection must outlive this object.
    db::Connection& c_;
};

} // namespace exq::test
