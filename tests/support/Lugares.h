#pragma once

// The places of a report test: companies, regionals, administrative branches and branches, each
// branch seen by the signed-in user (segVisibilidadeFilial), as the place lists of the report
// screens show only the branches their user sees.
//   exq::test::Lugares lugares(db(), admin);
//   const int alfa = lugares.empresa("ALFA");
//   const int norte = lugares.regional("NORTE");
//   const int centro = lugares.filial("CENTRO", alfa, norte, lugares.administrativa("ADM NORTE", alfa, norte));
#include "platform/db/Connection.h"

#include <QString>

namespace exq::test {

class Lugares {
public:
    Lugares(db::Connection& db, int usuario) : db_(db), usuario_(usuario) {}

    int empresa(const QString& nome)
    {
        return id(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial) VALUES (:n) RETURNING idEmpresa"),
                  {{":n", nome}});
    }
    int regional(const QString& nome)
    {
        return id(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES (:n) RETURNING idRegional"),
                  {{":n", nome}});
    }
    int administrativa(const QString& nome, int empresa, int regional)
    {
        return id(QStringLiteral("INSERT INTO tbgFilialAdministrativa (nmFilialAdministrativa, idEmpresa, idRegional) "
                                 "VALUES (:n, :e, :r) RETURNING idFilialAdministrativa"),
                  {{":n", nome}, {":e", empresa}, {":r", regional}});
    }
    // A branch the user sees; `prestadora` when it provides services.
    int filial(const QString& nome, int empresa, int regional, int administrativa, bool prestadora = false)
    {
        const int f =
            id(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idEmpresa, idRegional, "
                              "idFilialAdministrativa, flFilialPrestadoraServico) VALUES (:n, :e, :r, :a, :p) "
                              "RETURNING idFilial"),
               {{":n", nome}, {":e", empresa}, {":r", regional}, {":a", administrativa}, {":p", prestadora ? 1 : 0}});
        db_.exec(QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) VALUES (:u, :f)"),
                 {{":u", usuario_}, {":f", f}});
        return f;
    }

private:
    int id(const QString& sql, const db::SqlParams& params) { return db_.scalar(sql, params).toInt(); }

    db::Connection& db_;
    int usuario_;
};

} // namespace exq::test
