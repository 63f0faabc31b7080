/*
 * Fills a fresh database with companies, branches, people, addresses, orders and invoices by plain
 * SQL, so that tests can compare report rows with known values. SetUp runs from parent to child,
 * because each insert needs the ids returned by earlier ones, and keeps in fields the ids that
 * tests later use as filters. The helpers share that state: orders find their branches by name in
 * one map, agreement instalments find their order's agreement in another, and branches, orders and
 * notes use the administrator's id. Amounts are passed in cents.
 */
#pragma once

// A small world of orders in default for the delinquency reports, on both engines, signed in as
// the first administrator of a new database, the server's clock on 15/06/2024 10:00 and
// parameter 741 at 90 days (due before 17/03/2024: more than 90 days late).
// - 5001, of "JOÃO D'ÁVILA" (SMS and phones, CPF), received and registered at CENTRO: own
//   instalments due 16/03/2024 (91 days, twice, the same value), 17/03/2024 (90 days),
//   14/06/2024 (yesterday), 15/06/2024 (today), 16/06/2024 (tomorrow), 15/06/2019 (five years
//   ago to the day), 16/06/2019 (a day later), one paid and one deleted; two notes.
// - 5002, of "MARIA D'OESTE LTDA" (no SMS, no phones, CNPJ), at D'OESTE: an own instalment
//   exactly 90 days late (not enough) and two agreement instalments, due yesterday (past its
//   day: in default at once) and tomorrow.
// - 5003, received at SUL and registered at CENTRO, 200 days late.
// - 5004, wholly at OCULTA (the user does not see it), 200 days late, with a note.
// - 5005, at CENTRO, an agreement instalment due today only: not yet in default.
#include "core/Local.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"

#include <QDate>
#include <QDateTime>
#include <QMap>

namespace exq::test {

class InadimplenciaFixture : public SessionTest {
protected:
    // The fixed day from which the delays are counted. Moving it shifts each instalment to another
    // band, since the due dates in SetUp are literals and do not follow it.
    static QDate hoje() { return {2024, 6, 15}; }

    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be tested
        // here before the database is touched.
        if (IsSkipped())
            return;
        // Must precede the branches, orders and notes: novaFilial, ordem and nota write this id as
        // the user.
        admin = EntraComoPrimeiroAdministrador(db());
        // The database clock and the application's copy of the server time are set to the same
        // instant, so that code reading either one agrees on which day is today.
        db().pinClock(QDateTime(hoje(), QTime(10, 0)));
        Local->dtServidor = QDateTime(hoje(), QTime(10, 0));
        db().exec(QStringLiteral("UPDATE cntParametro SET vlInteger = 90 WHERE idParametro = 741"));

        alfa = id(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial) VALUES ('ALFA') RETURNING idEmpresa"));
        beta = id(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial) VALUES ('BETA') RETURNING idEmpresa"));
        norte = id(QStringLiteral("INSERT INTO tbgRegional (nmRegional, flDesativada) VALUES ('NORTE', 0)"
                                  " RETURNING idRegional"));
        sul = id(QStringLiteral("INSERT INTO tbgRegional (nmRegional, flDesativada) VALUES ('SUL', 0)"
                                " RETURNING idRegional"));
        // The coordinator row refers to a natural person. With no CNPJ given, pessoa also creates
        // the tbgPessoaFisica row, even though the CPF is empty.
        const int ana = pessoa(QStringLiteral("ANA GEARE"), {});
        coordenadora =
            id(QStringLiteral("INSERT INTO tbgCoordenador (idPessoaFisica) VALUES (:p) RETURNING idCoordenador"),
               {{":p", ana}});
        admCentro = administrativa(QStringLiteral("ADM CENTRO"), alfa, norte, coordenadora);
        admOeste = administrativa(QStringLiteral("ADM OESTE"), beta, sul, 0);
        // CENTRO is the one branch with a coordinator. Filtering by her yields 5001 but not 5003,
        // which is merely registered here, so that filter follows the receiving branch.
        filial[QStringLiteral("CENTRO")] =
            novaFilial(QStringLiteral("CENTRO"), alfa, norte, admCentro, coordenadora, true);
        filial[QStringLiteral("D'OESTE")] = novaFilial(QStringLiteral("D'OESTE"), beta, sul, admOeste, 0, true);
        // SUL shares its company with CENTRO but its regional and administrative branch with
        // D'OESTE. This keeps the filters apart: company ALFA gives 5001 and 5003, regional SUL
        // gives 5002 and 5003.
        filial[QStringLiteral("SUL")] = novaFilial(QStringLiteral("SUL"), alfa, sul, admOeste, 0, true);
        // No visibility row is written for this branch, which is what keeps order 5004 out of the
        // results, even when the branch is ticked in the filter.
        filial[QStringLiteral("OCULTA")] = novaFilial(QStringLiteral("OCULTA"), alfa, norte, admCentro, 0, false);

        // The address chain goes region, state, city, neighbourhood, street, each row needing the
        // id of the one before.
        const int sp = id(QStringLiteral("INSERT INTO tbgRegiao (nmRegiao) VALUES ('SUDESTE') RETURNING idRegiao"));
        const int estado = id(QStringLiteral("INSERT INTO tbgEstado (sgEstado, nmEstado, idRegiao)"
                                             " VALUES ('SP', 'SÃO PAULO', :r) RETURNING idEstado"),
                              {{":r", sp}});
        cidade =
            id(QStringLiteral("INSERT INTO tbgCidade (nmCidade, idEstado) VALUES ('CAMPINAS', :e) RETURNING idCidade"),
               {{":e", estado}});
        outraCidade =
            id(QStringLiteral("INSERT INTO tbgCidade (nmCidade, idEstado) VALUES ('SANTOS', :e) RETURNING idCidade"),
               {{":e", estado}});
        bairro =
            id(QStringLiteral("INSERT INTO tbgBairro (nmBairro, idCidade) VALUES ('CAMBUÍ', :c) RETURNING idBairro"),
               {{":c", cidade}});
        const int bairroSantos =
            id(QStringLiteral("INSERT INTO tbgBairro (nmBairro, idCidade) VALUES ('GONZAGA', :c) RETURNING idBairro"),
               {{":c", outraCidade}});
        distrito = id(QStringLiteral("INSERT INTO tbgDistrito (nmDistrito, idCidade) VALUES ('SOUSAS', :c)"
                                     " RETURNING idDistrito"),
                      {{":c", cidade}});
        const int ruaJoao = id(QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, cdCEP, idBairro, idDistrito)"
                                              " VALUES ('RUA DAS FLORES', '13025-000', :b, :d) RETURNING idLogradouro"),
                               {{":b", bairro}, {":d", distrito}});
        // This street has no district and lies in the other city, so the city, neighbourhood and
        // district filters can each separate 5002 from the orders on the first street.
        const int ruaMaria = id(QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, cdCEP, idBairro)"
                                               " VALUES ('AV. DO MAR', '11060-000', :b) RETURNING idLogradouro"),
                                {{":b", bairroSantos}});

        // Designated initializers must follow the declaration order of Contato's fields.
        joao = pessoa(QStringLiteral("JOÃO D'ÁVILA"), {.sms = "11987654321",
                                                       .telefones = "(19) 3333-4444",
                                                       .cpf = "12345678901",
                                                       .email = "joao@exemplo.com.br"});
        maria = pessoa(QStringLiteral("MARIA D'OESTE LTDA"), {.cnpj = "11222333000181"});
        const int falecido = pessoa(QStringLiteral("FALECIDO DA SILVA"), {});
        // The contract's holder is neither the applicant nor the deceased, so a query that takes
        // its person from the contract would show a different name.
        const int titular = pessoa(QStringLiteral("TITULAR DO PLANO"), {});
        const int contrato = id(QStringLiteral("INSERT INTO cntContrato (cdContrato, idPessoa) VALUES ('C-1', :p)"
                                               " RETURNING idContrato"),
                                {{":p", titular}});

        os5001 = ordem(5001, joao, falecido, "CENTRO", "CENTRO", ruaJoao, contrato);
        // The repeated date and value must stay two rows. Seven of these eight are listed by
        // default, which gives CENTRO 70000 over 7 rows; merging the twins would give 60000 over
        // 6. The eighth, due 15/06/2019, is 1827 days late and appears only with incluir5Anos.
        for (const QDate& d : {QDate(2024, 3, 16), QDate(2024, 3, 16), QDate(2024, 3, 17), QDate(2024, 6, 14),
                               QDate(2024, 6, 15), QDate(2024, 6, 16), QDate(2019, 6, 15), QDate(2019, 6, 16)})
            parcela(os5001, d, 10000);
        // Paid, and 157 days late by its due date: it would be listed if payment were ignored. The
        // deleted one below is 156 days late. Their odd values would also show in the branch
        // total.
        parcela(os5001, QDate(2024, 1, 10), 7000, true);
        parcela(os5001, QDate(2024, 1, 11), 7100, false, true);
        // The later note is inserted first, so reading them in date order, April before May,
        // cannot come from insertion order.
        nota(os5001, QDateTime(QDate(2024, 5, 2), QTime(9, 0)), QStringLiteral("Cliente prometeu pagar"));
        nota(os5001, QDateTime(QDate(2024, 4, 1), QTime(15, 30)), QStringLiteral("Ligação sem resposta"));

        os5002 = ordem(5002, maria, falecido, "D'OESTE", "D'OESTE", ruaMaria, 0);
        parcela(os5002, QDate(2024, 3, 17), 3000);
        // The two dates and values differ to show which one a query takes. The report gives 10/06,
        // 5 days and 5500, so the invoice's date with the agreement's value; the sheet gives 10/06
        // and 5000.
        parcelaDeAcordo(os5002, QDate(2024, 6, 10), 5000, QDate(2024, 6, 14), 5500);
        parcelaDeAcordo(os5002, QDate(2024, 6, 16), 5000, QDate(2024, 6, 16), 5500);

        // Received and registered at different branches: the CENTRO filter finds it through
        // registration, while the ranking adds its 20000 to SUL.
        os5003 = ordem(5003, joao, falecido, "SUL", "CENTRO", ruaJoao, 0);
        // Exactly 200 days before 15/06/2024. With N at 90 it is in default; with N at 200 it is
        // not, as the delay must exceed N.
        parcela(os5003, QDate(2023, 11, 28), 20000);

        os5004 = ordem(5004, joao, falecido, "OCULTA", "OCULTA", ruaJoao, 0);
        parcela(os5004, QDate(2023, 11, 28), 40000);
        nota(os5004, QDateTime(QDate(2024, 5, 3), QTime(8, 0)), QStringLiteral("Nota de ordem oculta"));

        os5005 = ordem(5005, joao, falecido, "CENTRO", "CENTRO", ruaJoao, 0);
        // Once the clock and the filter's day move to 16/06/2024, this instalment is late and
        // brings 5005 into the report.
        parcelaDeAcordo(os5005, QDate(2024, 6, 15), 1000, QDate(2024, 6, 15), 1000);
    }

    // Optional details of a person; a field left null is stored as no value.
    struct Contato {
        const char* sms = nullptr;
        const char* telefones = nullptr;
        const char* cpf = nullptr;
        // Also decides the kind of person: when set, pessoa writes a legal person and ignores cpf.
        const char* cnpj = nullptr;
        const char* email = nullptr;
    };

    // A null pointer becomes an empty QVariant, whereas an empty string stays a string. The bytes
    // are read as UTF-8.
    static QVariant texto(const char* t) { return t ? QVariant(QString::fromUtf8(t)) : QVariant(); }
    // Zero stands for "no reference" and becomes an empty QVariant, so that it is not bound as a
    // foreign key of 0.
    static QVariant chave(int k) { return k ? QVariant(k) : QVariant(); }

    // Runs an insert and takes the key from its RETURNING clause. A result that does not convert
    // to a number comes out as 0.
    int id(const QString& sql, const db::SqlParams& p = {}) { return db().scalar(sql, p).toInt(); }

    // Writes the common row first, because the natural or legal person row is keyed by its id.
    int pessoa(const QString& nome, const Contato& c)
    {
        const int p =
            id(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica, cdFoneSMS, cdTelefones, dsEmail)"
                              " VALUES (:n, :f, :s, :t, :e) RETURNING idPessoa"),
               {{":n", nome},
                {":f", c.cnpj ? 0 : 1},
                {":s", texto(c.sms)},
                {":t", texto(c.telefones)},
                {":e", texto(c.email)}});
        if (c.cnpj)
            db().exec(QStringLiteral("INSERT INTO tbgPessoaJuridica (idPessoa, cdCNPJ) VALUES (:p, :c)"),
                      {{":p", p}, {":c", texto(c.cnpj)}});
        else
            db().exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa, cdCPF) VALUES (:p, :c)"),
                      {{":p", p}, {":c", texto(c.cpf)}});
        return p;
    }

    int administrativa(const QString& nome, int empresa, int regional, int coordenador)
    {
        return id(
            QStringLiteral("INSERT INTO tbgFilialAdministrativa (nmFilialAdministrativa, idEmpresa, idRegional,"
                           " idCoordenador, flDesativada) VALUES (:n, :e, :r, :c, 0) RETURNING idFilialAdministrativa"),
            {{":n", nome}, {":e", empresa}, {":r", regional}, {":c", chave(coordenador)}});
    }

    // Creates an active branch; visivel decides whether the administrator, and no other user, gets
    // a visibility row for it.
    int novaFilial(const QString& nome, int empresa, int regional, int adm, int coordenador, bool visivel)
    {
        const int f =
            id(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idEmpresa, idRegional, idFilialAdministrativa,"
                              " idCoordenador, flDesativada) VALUES (:n, :e, :r, :a, :c, 0) RETURNING idFilial"),
               {{":n", nome}, {":e", empresa}, {":r", regional}, {":a", adm}, {":c", chave(coordenador)}});
        if (visivel)
            db().exec(QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) VALUES (:u, :f)"),
                      {{":u", admin}, {":f", f}});
        return f;
    }

    // Both branches must already be in the filial map: an unknown name yields 0 instead of an
    // error. The applicant's address is stored on the order itself.
    int ordem(int cdOS, int solicitante, int falecido, const char* destino, const char* cadastro, int rua, int contrato)
    {
        return id(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idStatusOS, idPessoaSolicitante, idPessoaFalecida,"
                                 " idFilialDestino, idFilialCadastro, idLogradouroSolicitante, nnEnderecoSolicitante,"
                                 " dsComplementoEndereco, idContrato, idUsuarioCadastro, idTipoOS,"
                                 " flAtendimentoPorTelefone) VALUES (:cd, :dt, 1, :s, :f, :d, :c, :r, '12', 'FUNDOS',"
                                 " :ct, :u, 1, 0) RETURNING idOS"),
                  {{":cd", cdOS},
                   {":dt", QDateTime(QDate(2023, 10, 1), QTime(8, 0))},
                   {":s", solicitante},
                   {":f", falecido},
                   {":d", filial.value(QString::fromUtf8(destino))},
                   {":c", filial.value(QString::fromUtf8(cadastro))},
                   {":r", rua},
                   {":ct", chave(contrato)},
                   {":u", admin}});
    }

    // Creates an invoice and ties it to the order. A paid one gets payment date and full value
    // together, at noon of its due day; otherwise both stay empty. The reference comes from the
    // due month, so 16/06/2019 gives "06/2019".
    int fatura(int idOS, const QDate& vencimento, qint64 centavos, bool paga = false, bool excluida = false)
    {
        const int f = id(QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura, dtPago, vlPago,"
                                        " idTipoFatura, flExcluida) VALUES (:ref, :v, :vl, :pg, :vp, 4, :ex)"
                                        " RETURNING idFatura"),
                         {{":ref", vencimento.toString(QStringLiteral("MM/yyyy"))},
                          {":v", vencimento},
                          {":vl", QVariant::fromValue(Money::fromCents(centavos))},
                          {":pg", paga ? QVariant(QDateTime(vencimento, QTime(12, 0))) : QVariant()},
                          {":vp", paga ? QVariant::fromValue(Money::fromCents(centavos)) : QVariant()},
                          {":ex", excluida ? 1 : 0}});
        // This row is what makes the invoice an instalment of the order; an invoice without it
        // belongs to none.
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) VALUES (:f, :o)"),
                  {{":f", f}, {":o", idOS}});
        return f;
    }

    // An own instalment: an invoice that is left without an agreement.
    int parcela(int idOS, const QDate& vencimento, qint64 centavos, bool paga = false, bool excluida = false)
    {
        return fatura(idOS, vencimento, centavos, paga, excluida);
    }

    // An agreement instalment: the invoice with its own due date and value, and the agreement's.
    int parcelaDeAcordo(int idOS, const QDate& vencimento, qint64 centavos, const QDate& vencimentoAcordo,
                        qint64 centavosAcordo)
    {
        // Indexing creates a 0 entry for a new order, and the reference stores the new id back in
        // the map. The two calls for 5002 therefore share one agreement, while 5005 gets its own.
        int& acordo = acordos[idOS];
        if (!acordo)
            acordo = id(QStringLiteral("INSERT INTO funAcordoOS (idOS, dtAcordo, idStatusAcordo) VALUES (:o, :d, 1)"
                                       " RETURNING idAcordo"),
                        {{":o", idOS}, {":d", QDateTime(QDate(2024, 5, 1), QTime(9, 0))}});
        const int f = fatura(idOS, vencimento, centavos);
        // Marks the invoice as part of the agreement but leaves its own due date and value as they
        // were; the agreed ones go into the separate row below.
        db().exec(QStringLiteral("UPDATE cntFatura SET idAcordo = :a WHERE idFatura = :f"),
                  {{":a", acordo}, {":f", f}});
        db().exec(QStringLiteral("INSERT INTO funFaturaAcordoOS (idFatura, idAcordo, dtVencimento, vlFaturaAcordo)"
                                 " VALUES (:f, :a, :v, :vl)"),
                  {{":f", f},
                   {":a", acordo},
                   {":v", vencimentoAcordo},
                   {":vl", QVariant::fromValue(Money::fromCents(centavosAcordo))}});
        return f;
    }

    // The parameter texto hides the helper of the same name inside this method.
    void nota(int idOS, const QDateTime& quando, const QString& texto)
    {
        db().exec(QStringLiteral("INSERT INTO funHistoricoCobrancaOS (idOS, dsHistoricoCobranca, dtHistoricoCobranca,"
                                 " idUsuario) VALUES (:o, :t, :d, :u)"),
                  {{":o", idOS}, {":t", texto}, {":d", quando}, {":u", admin}});
    }

    // Ids of the rows, 0 until SetUp has stored them.
    int admin = 0, alfa = 0, beta = 0, norte = 0, sul = 0, coordenadora = 0, admCentro = 0, admOeste = 0;
    int cidade = 0, outraCidade = 0, bairro = 0, distrito = 0, joao = 0, maria = 0;
    int os5001 = 0, os5002 = 0, os5003 = 0, os5004 = 0, os5005 = 0;
    // Branch ids by name, accents and apostrophes included.
    QMap<QString, int> filial;
    // Agreement id by order id. GoogleTest builds a new fixture object for each test, so the map
    // starts empty.
    QMap<int, int> acordos;
};

} // namespace exq::test
