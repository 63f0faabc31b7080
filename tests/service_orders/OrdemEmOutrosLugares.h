#pragma once

// A second order whose applicant lives, and whose wake is held, in places no order of CargaDaOS
// names: a city of another state with two neighbourhoods, the applicant's with a second street.
// A session that showed only the first order has read none of their cascades' lists.
#include "tests/service_orders/OSFixture.h"

#include <QDate>
#include <QTime>

struct OrdemEmOutrosLugares {
    int os = 0;
    exq::test::OSRows::Endereco casa, velorio;
    int outraRuaDaCasa = 0;

    static OrdemEmOutrosLugares insere(exq::db::Connection& db, int solicitante, int filial)
    {
        exq::test::OSRows r(db);
        OrdemEmOutrosLugares o;
        o.casa = r.endereco(QStringLiteral("RJ"), QStringLiteral("NITERÓI"), QStringLiteral("ICARAÍ"),
                            QStringLiteral("RUA MORAES E VALE"), QStringLiteral("24220-000"));
        o.velorio = o.casa;
        o.velorio.idBairro = db.scalar(QStringLiteral("INSERT INTO tbgBairro (nmBairro, idCidade) VALUES ('INGÁ', :c) "
                                                      "RETURNING idBairro"),
                                       {{":c", o.casa.idCidade}})
                                 .toInt();
        const auto rua = [&db](const char* nome, const char* cep, int bairro) {
            return db
                .scalar(
                    QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, cdCEP, idBairro) VALUES (:n, :cep, :b) "
                                   "RETURNING idLogradouro"),
                    {{":n", QString::fromUtf8(nome)}, {":cep", QString::fromUtf8(cep)}, {":b", bairro}})
                .toInt();
        };
        o.velorio.idLogradouro = rua("RUA PRESIDENTE PEDREIRA", "24210-470", o.velorio.idBairro);
        o.outraRuaDaCasa = rua("AVENIDA ROBERTO SILVEIRA", "24230-150", o.casa.idBairro);
        const int falecido = r.pessoa(QStringLiteral("MARIA DA PENHA"));
        o.os = r.ordem({654, QDateTime(QDate(2024, 6, 2), QTime(9, 0)), solicitante, falecido, 0, filial, 0});
        db.exec(QStringLiteral("UPDATE funOS SET idLogradouroSolicitante = :casa, nnEnderecoSolicitante = '12', "
                               "idLogradouroVelorio = :vel, nnEnderecoVelorio = '40' WHERE idOS = :id"),
                {{":casa", o.casa.idLogradouro}, {":vel", o.velorio.idLogradouro}, {":id", o.os}});
        return o;
    }
};
