/*
 * Prepares a database for tests of the after-service screens and fills it by direct INSERTs, so a
 * test can put a call in a state without going through the procedures. Rows build on one another:
 * an order creates its persons and falls back on the branch made in SetUp, a call needs the
 * order's key, and an answer needs the call's key. Dates are counted from one fixed moment, which
 * is also the server's pinned time, so expected values can be written out in full. Calls belong to
 * the user in Local, so sign-in has to come before any call is built. One helper plants a trigger
 * that makes a chosen statement fail, for tests of what a screen does then.
 */
#pragma once

// The after-service screens' tests: a signed-in first administrator (the real first set-up), the
// server's clock pinned, a regional with its branch, and small builders of persons, orders and
// calls.
#include "ceremonial/Public.h"
#include "core/Local.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDateTime>

namespace exq::test {

// The keys of the regional and the branch are 0 until SetUp has run to its end, so derived suites
// must call this SetUp before building anything.
class PosServicoFixture : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip in the base SetUp does not end this function, so it has to leave by itself before
        // touching the database.
        if (IsSkipped())
            return;
        resetDialogs();
        // Pinned before the sign-in, so the first set-up and everything after it already run at
        // the fixed time.
        db().pinClock(agora);
        EntraComoPrimeiroAdministrador(db());
        // The regional comes first because the branch row below carries its key.
        regional = insere(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('NORTE') RETURNING idRegional"));
        // The kinds of note a call writes (1 compliment, 2 complaint) are the first set-up's own.
        filial = insere(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idRegional) VALUES ('CENTRO', :r) "
                                       "RETURNING idFilial"),
                        {{":r", regional}});
    }

    // Returns the first column of the first row as a number, so the INSERT must end in RETURNING
    // with the key.
    int insere(const QString& sql, const db::SqlParams& params = {}) { return db().scalar(sql, params).toInt(); }
    int conta(const QString& sql, const db::SqlParams& params = {}) { return db().scalar(sql, params).toInt(); }

    // A person; a natural person has a tbgPessoaFisica row, a company none.
    int pessoa(const QString& nome, bool fisica = true, const QString& telefones = {}, const QString& sms = {})
    {
        // Empty phone texts are stored as null, not as empty strings, so a person built without
        // phones has none in the database either.
        const int id = insere(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica, cdTelefones, cdFoneSMS) "
                                             "VALUES (:n, :f, :t, :s) RETURNING idPessoa"),
                              {{":n", nome},
                               {":f", fisica ? 1 : 0},
                               {":t", telefones.isEmpty() ? QVariant() : QVariant(telefones)},
                               {":s", sms.isEmpty() ? QVariant() : QVariant(sms)}});
        if (fisica)
            db().exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa) VALUES (:id)"), {{":id", id}});
        return id;
    }

    // The order's number also names its persons: cdOS 12 gives "CLIENTE 12" and "FALECIDO 12". Use
    // distinct numbers when a test tells orders apart by name.
    struct Ordem {
        int cdOS;
        QDate dia;
        int solicitante = 0; // 0: a natural person of its own
        int filialCadastro = 0;
        bool membro = false;
        bool foraAtuacao = false;
    };
    // Creates the deceased each time, and a requester only when none is given; pass an existing
    // person's key to put several orders under one requester, or a company.
    int ordem(const Ordem& o)
    {
        const int solicitante = o.solicitante ? o.solicitante : pessoa(QStringLiteral("CLIENTE %1").arg(o.cdOS));
        const int falecido = pessoa(QStringLiteral("FALECIDO %1").arg(o.cdOS));
        return insere(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idPessoaSolicitante, idPessoaFalecida, "
                                     "idFilialCadastro, flOSDeMembro, flOsForaAtuacao) "
                                     "VALUES (:cd, :dt, :s, :f, :fc, :m, :fa) RETURNING idOS"),
                      {{":cd", o.cdOS},
                       {":dt", QDateTime(o.dia, QTime(10, 0))},
                       {":s", solicitante},
                       {":f", falecido},
                       {":fc", o.filialCadastro ? o.filialCadastro : filial},
                       {":m", o.membro ? 1 : 0},
                       {":fa", o.foraAtuacao ? 1 : 0}});
    }

    // The defaults describe a call that was opened and left: no status, not in attendance, not
    // finished. Zero keys and an invalid date are written as null.
    struct Chamada {
        int status = 0; // 0: none saved
        bool emAtendimento = false;
        bool finalizada = false;
        int assunto = 0;
        QDate reagendada = {};
    };
    // Every call starts one day before the pinned time, 3 May 2026 09:30, and a finished one ends
    // an hour before it, 4 May 08:30.
    int chamada(int idOS, const Chamada& c)
    {
        return insere(QStringLiteral("INSERT INTO funPosOS (idOS, idUsuario, dtIniciado, dtFinalizado, flAtendimento, "
                                     "idPosOSStatus, idTipoAssunto, dtReagendado) "
                                     "VALUES (:os, :u, :ini, :fim, :fl, :st, :a, :re) RETURNING idPosOS"),
                      {{":os", idOS},
                       {":u", Local->idUsuario},
                       {":ini", agora.addDays(-1)},
                       {":fim", c.finalizada ? QVariant(agora.addSecs(-3600)) : QVariant()},
                       {":fl", c.emAtendimento ? 1 : 0},
                       {":st", c.status ? QVariant(c.status) : QVariant()},
                       {":a", c.assunto ? QVariant(c.assunto) : QVariant()},
                       {":re", c.reagendada.isValid() ? QVariant(QDateTime(c.reagendada, QTime(0, 0))) : QVariant()}});
    }
    // A plain INSERT: a second answer to the same question is not turned into a replacement here.
    void resposta(int idPosOS, int pergunta, bool sim, const QString& observacao, QVariant nota = {})
    {
        db().exec(QStringLiteral("INSERT INTO funRespostaPosOS (idPosOS, idPerguntaPosOS, flResposta, dsObservacao, "
                                 "vlNota) VALUES (:c, :p, :r, :o, :n)"),
                  {{":c", idPosOS}, {":p", pergunta}, {":r", sim ? 1 : 0}, {":o", observacao}, {":n", nota}});
    }
    int assunto(const QString& nome)
    {
        return insere(QStringLiteral("INSERT INTO funTipoAssunto (nmTipoAssunto) VALUES (:n) RETURNING idTipoAssunto"),
                      {{":n", nome}});
    }

    // Makes a statement on `tabela` fail (BEFORE `evento`, when `condicao` holds), on both engines.
    void falhaEm(const QString& tabela, const QString& evento, const QString& condicao)
    {
        // PostgreSQL triggers need a function to run, while SQLite takes the body inline. The
        // names are fixed, so a test can plant one such failure per database.
        if (engine() == db::Engine::Postgres) {
            db().exec(QStringLiteral("CREATE FUNCTION fnFalhaProvocada() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                     "BEGIN RAISE EXCEPTION 'falha provocada'; END $$"));
            // The three texts are filled in by one arg call, so a percent sign inside the
            // condition is not taken for another placeholder. The condition refers to the row as
            // NEW or OLD.
            db().exec(QStringLiteral("CREATE TRIGGER trFalhaProvocada BEFORE %1 ON %2 FOR EACH ROW WHEN (%3) "
                                     "EXECUTE FUNCTION fnFalhaProvocada()")
                          .arg(evento, tabela, condicao));
        } else {
            // ABORT undoes the failing statement but leaves SQLite's transaction open, whereas a
            // PostgreSQL exception makes the transaction unusable until it is rolled back. Code
            // tested with this has to cope with both.
            db().exec(QStringLiteral("CREATE TRIGGER trFalhaProvocada BEFORE %1 ON %2 WHEN %3 "
                                     "BEGIN SELECT RAISE(ABORT, 'falha provocada'); END")
                          .arg(evento, tabela, condicao));
        }
    }

    // Has to stay above agora: members are initialised in the order they are declared, and agora
    // is built from this date.
    const QDate hoje{2026, 5, 4};
    const QDateTime agora{hoje, QTime(9, 30)};
    int regional = 0;
    int filial = 0;
};

} // namespace exq::test
