/*
 * Stores a deceased person, an order and an analysis request with plain SQL, and reads a request
 * back as a value that can be compared. A test calls ordemFora first, hands the returned id to
 * analise through Analise::idOS, lets the code under test change the request, and then compares
 * estado with the expected Estado. The branch and user ids come from MonitoresTest, so its SetUp
 * has to run before these helpers.
 */
#pragma once

// Out-of-area orders and their requests of analysis, written straight into the tables, for the
// superintendency's queue and its details; the first administrator (the requester and the
// decider) works at branch A. SQLite stays on disk so that a second workstation can open it.
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "supervision/Public.h"
#include "tests/supervision/MonitoresFixture.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <utility>

class AnaliseOSTest : public MonitoresTest {
protected:
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }

    void SetUp() override
    {
        MonitoresTest::SetUp();
        if (IsSkipped())
            return;
        // The base set-up has created both the user and branch A by now; this only ties the one to
        // the other.
        db().exec(QStringLiteral("UPDATE segUsuario SET idFilial = :f WHERE idPessoa = :u"),
                  {{":f", filialA}, {":u", idUsuario}});
    }

    // An open order of the private kind, registered at the branch given, for a deceased person.
    struct OrdemFora {
        // cdOS and idFilialCadastro have no usable default and are meant to be given by the test.
        int cdOS = 0;
        int idFilialCadastro = 0;
        // Zero stands for no contract and is stored as NULL.
        int idContrato = 0;
        QString falecido = QStringLiteral("FULANO DE TAL");
        QDate dtFalecimento = QDate(2026, 5, 9);
    };
    // The person goes in first, since the death date and the order both refer to the new idPessoa.
    // Returns the idOS.
    int ordemFora(const OrdemFora& o)
    {
        const int pessoa = db().scalar(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES (:n, 1) "
                                                      "RETURNING idPessoa"),
                                       {{":n", o.falecido}})
                               .toInt();
        db().exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa, dtFalecimento) VALUES (:p, :d)"),
                  {{":p", pessoa}, {":d", o.dtFalecimento}});
        const int os = ordem({.cdOS = o.cdOS,
                              .dtOS = QDateTime(QDate(2026, 5, 9), QTime(8, 15)),
                              .idFilialCadastro = o.idFilialCadastro,
                              .foraAtuacao = true,
                              .idTipoOS = 5});
        // The deceased and the contract are not among the values handed to ordem, so they are
        // added once the order exists.
        db().exec(QStringLiteral("UPDATE funOS SET idPessoaFalecida = :p, idContrato = :c WHERE idOS = :os"),
                  {{":p", pessoa}, {":c", o.idContrato > 0 ? QVariant(o.idContrato) : QVariant()}, {":os", os}});
        return os;
    }

    // By default a request that is not attended, not rejected and not audited. idOS must be set to
    // an existing order.
    struct Analise {
        int idOS = 0;
        // Evaluated anew for each Analise built without a date, not once for the whole fixture.
        QDateTime dtSolicitacao = agora();
        int idStatus = exq::supervision::kAnaliseNaoAtendida;
        int flPrioridade = 1;
        int flRejeitada = 0;
        QDateTime dtAtendida = {};
        QDateTime dtAuditado = {};
        QString TipoSolicitado = QStringLiteral("RECIBO PARA PAGAMENTO");
    };
    int analise(const Analise& a)
    {
        // An invalid date becomes an empty QVariant and so NULL, the state that estado reports as
        // not attended or not audited.
        const auto data = [](const QDateTime& d) { return d.isValid() ? QVariant(d) : QVariant(); };
        return db()
            .scalar(QStringLiteral("INSERT INTO funAnaliseOS (idOS, idUsuarioSolicita, dtSolicitacao, idStatus, "
                                   "dsPrioridade, flPrioridade, TipoSolicitado, idStatusFinanceiro, dtAtendida, "
                                   "flRejeitada, dtAuditado) VALUES (:os, :u, :dt, :st, 'URGENTE', :pr, :tipo, 1, "
                                   ":at, :rj, :au) RETURNING idAnalise"),
                    {{":os", a.idOS},
                     {":u", idUsuario},
                     {":dt", a.dtSolicitacao},
                     {":st", a.idStatus},
                     {":pr", a.flPrioridade},
                     {":tipo", a.TipoSolicitado},
                     {":at", data(a.dtAtendida)},
                     {":rj", a.flRejeitada},
                     {":au", data(a.dtAuditado)}})
            .toInt();
    }

public:
    // The request's columns the transitions change.
    struct Estado {
        int idStatus = 0;
        int flRejeitada = 0;
        bool atendida = false;
        QString dsSUPER = {};
        bool auditada = false;
        int idUsuarioAudita = 0;
        QString dsAuditoria = {};
        // Compares every field, so an expected Estado also catches a column that a transition
        // should have left alone.
        bool operator==(const Estado&) const = default;
    };
    // An id without a row gives the default Estado, with status 0, rather than a failure.
    Estado estado(int idAnalise)
    {
        exq::db::Query q(db(),
                         QStringLiteral("SELECT idStatus, flRejeitada, dtAtendida, dsSUPER, dtAuditado, "
                                        "idUsuarioAudita, dsAuditoria FROM funAnaliseOS WHERE idAnalise = :id"),
                         {{":id", idAnalise}});
        Estado e;
        if (!q.next())
            return e;
        e.idStatus = q.value(QStringLiteral("idStatus")).toInt();
        e.flRejeitada = q.value(QStringLiteral("flRejeitada")).toInt();
        // The two dates are reduced to whether they are set, so an expected value need not know
        // the moment of the change.
        e.atendida = !exq::db::isNull(q.value(QStringLiteral("dtAtendida")));
        e.dsSUPER = q.value(QStringLiteral("dsSUPER")).toString();
        e.auditada = !exq::db::isNull(q.value(QStringLiteral("dtAuditado")));
        e.idUsuarioAudita = q.value(QStringLiteral("idUsuarioAudita")).toInt();
        e.dsAuditoria = q.value(QStringLiteral("dsAuditoria")).toString();
        return e;
    }
};

// GoogleTest finds this by argument-dependent lookup and prints the fields in place of raw bytes.
// The type has to be public in the fixture for a free function to name it, and the function inline
// because it is defined in a header.
inline void PrintTo(const AnaliseOSTest::Estado& e, std::ostream* os)
{
    *os << "{status " << e.idStatus << ", rejeitada " << e.flRejeitada << ", atendida " << e.atendida << ", \""
        << e.dsSUPER.toStdString() << "\", auditada " << e.auditada << ", \"" << e.dsAuditoria.toStdString() << "\"}";
}
