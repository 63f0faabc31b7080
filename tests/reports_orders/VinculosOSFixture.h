/*
 * Builds a linked set of rows on top of those of FalecidosFixture and keeps the generated ids in
 * maps and fields, so that tests can refer to rows by name or order code. SetUp works from the
 * owners down: companies, coordinator and regionals, then the administrative branches, then the
 * existing branches that point to them. Users and stock places follow, then order 1004 and the os
 * map, and last the loans, observations and requests that hang on the orders. Later steps read ids
 * stored by earlier ones, so the sequence cannot be changed freely. When the base skips the test,
 * nothing is inserted and the maps and ids are not filled here.
 */
#pragma once

// What hangs on the orders of the deceased list's world (FalecidosFixture), on both engines:
// - regionals LESTE (CENTRO, SUL) and OESTE (NORTE, "SÃO JOÃO D'ALIANÇA"); administrative
//   branches "ADM CAPITAL" (LESTE, company "FUNERÁRIA LESTE", coordinator "COORD. ANA") over
//   CENTRO and SUL, and "ADM INTERIOR" (OESTE, company "FUNERÁRIA OESTE") over NORTE;
//   "SÃO JOÃO D'ALIANÇA" has none;
// - order 1004 on 01/03/2024 15:00, registered and received at SUL (outside the user's stock
//   places);
// - the signed-in user "OPERADORA" (login "operadora") holds stock places at CENTRO, NORTE and
//   "SÃO JOÃO D'ALIANÇA"; the attendant who registered every order is a user too ("atendente");
// - items lent: CADEIRA x10 and CASTIÇAL x2 with 1001, CADEIRA x5 with 1002, CASTIÇAL x1 with
//   1003, CADEIRA x3 with 1004;
// - the certificate attached to 1001 only (1002, 1003 and 1004 without);
// - observations: three on 1001 (one five lines long), one on 1003, none on 1002;
// - requests to delete: 1001 pending (01/03), 1002 answered by the attendant on 02/03
//   ("NEGADA: OS COM PARCELAS"), order 9999 (already deleted) granted on 01/03 ("OS REMOVIDA"),
//   and 1003 pending filed on 05/03.
#include "tests/reports_orders/FalecidosFixture.h"

namespace exq::test {

class VinculosOSFixture : public FalecidosFixture {
protected:
    void SetUp() override
    {
        FalecidosFixture::SetUp();
        // The skip in the base ends only the base's own SetUp, and without its branches and orders
        // there is nothing here to link to.
        if (IsSkipped())
            return;
        // The companies come first because both the administrative branches and the branches store
        // their ids.
        const int empresaLeste = insere(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial) VALUES (:n)"),
                                        {{":n", QStringLiteral("FUNERÁRIA LESTE")}}, QStringLiteral("tbgEmpresa"),
                                        QStringLiteral("idEmpresa"));
        const int empresaOeste = insere(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial) VALUES (:n)"),
                                        {{":n", QStringLiteral("FUNERÁRIA OESTE")}}, QStringLiteral("tbgEmpresa"),
                                        QStringLiteral("idEmpresa"));
        // A coordinator refers to a person, so the person is created in the same statement and its
        // id bound to the row.
        coordenador = insere(QStringLiteral("INSERT INTO tbgCoordenador (idPessoaFisica) VALUES (:p)"),
                             {{":p", pessoa(QStringLiteral("COORD. ANA"))}}, QStringLiteral("tbgCoordenador"),
                             QStringLiteral("idCoordenador"));
        for (const char* nome : {"LESTE", "OESTE"})
            regional[QString::fromLatin1(nome)] = insere(
                QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES (:n)"), {{":n", QString::fromLatin1(nome)}},
                QStringLiteral("tbgRegional"), QStringLiteral("idRegional"));
        adm[QStringLiteral("ADM CAPITAL")] =
            insere(QStringLiteral("INSERT INTO tbgFilialAdministrativa (nmFilialAdministrativa, idRegional, "
                                  "idEmpresa, idCoordenador) VALUES ('ADM CAPITAL', :r, :e, :c)"),
                   {{":r", regional[QStringLiteral("LESTE")]}, {":e", empresaLeste}, {":c", coordenador}},
                   QStringLiteral("tbgFilialAdministrativa"), QStringLiteral("idFilialAdministrativa"));
        // Unlike ADM CAPITAL, this one is given no coordinator.
        adm[QStringLiteral("ADM INTERIOR")] =
            insere(QStringLiteral("INSERT INTO tbgFilialAdministrativa (nmFilialAdministrativa, idRegional, "
                                  "idEmpresa) VALUES ('ADM INTERIOR', :r, :e)"),
                   {{":r", regional[QStringLiteral("OESTE")]}, {":e", empresaOeste}},
                   QStringLiteral("tbgFilialAdministrativa"), QStringLiteral("idFilialAdministrativa"));
        // Links a branch that already exists, so it updates instead of inserting. An empty
        // QVariant is bound as NULL, which is how a branch is left without an administrative
        // branch, company or coordinator.
        const auto lugar = [&](const char* nomeFilial, const char* nomeRegional, const QVariant& idAdm,
                               const QVariant& empresa, const QVariant& coord) {
            db().exec(QStringLiteral("UPDATE tbgFilial SET idRegional = :r, idFilialAdministrativa = :a, "
                                     "idEmpresa = :e, idCoordenador = :c WHERE idFilial = :f"),
                      {{":r", regional[QString::fromLatin1(nomeRegional)]},
                       {":a", idAdm},
                       {":e", empresa},
                       {":c", coord},
                       {":f", filial[QString::fromUtf8(nomeFilial)]}});
        };
        lugar("CENTRO", "LESTE", adm[QStringLiteral("ADM CAPITAL")], empresaLeste, coordenador);
        // SUL has no coordinator of its own although its administrative branch has one, so a
        // search through the branch and one through the administrative branch give different
        // answers.
        lugar("SUL", "LESTE", adm[QStringLiteral("ADM CAPITAL")], empresaLeste, QVariant());
        lugar("NORTE", "OESTE", adm[QStringLiteral("ADM INTERIOR")], empresaOeste, QVariant());
        // Only the regional is set. A query that required a company or an administrative branch
        // would lose this branch.
        lugar("SÃO JOÃO D'ALIANÇA", "OESTE", QVariant(), QVariant(), QVariant());

        // The attendant was already created along with the base's orders, so the id is looked up
        // instead of a second person being inserted.
        atendente = db().scalar(QStringLiteral("SELECT idPessoa FROM tbgPessoa WHERE nmPessoa = :n"),
                                {{":n", QStringLiteral("ATENDENTE D'OESTE")}})
                        .toInt();
        operadora = pessoa(QStringLiteral("OPERADORA"));
        // The person's id doubles as the user's id: the same number goes into estUsuarioLocal and
        // into the user columns of observations and requests.
        for (const auto& [id, login] : {std::pair{atendente, "atendente"}, std::pair{operadora, "operadora"}})
            db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) VALUES (:p, :l, :f)"),
                      {{":p", id}, {":l", QString::fromLatin1(login)}, {":f", filial[QStringLiteral("CENTRO")]}});
        // Every branch gets one stock place, so whether the signed-in user sees a branch depends
        // only on who holds its place.
        for (const char* nome : {"CENTRO", "NORTE", "SÃO JOÃO D'ALIANÇA", "SUL"}) {
            const int local = insere(QStringLiteral("INSERT INTO estLocal (nmLocal, idFilial) VALUES (:n, :f)"),
                                     {{":n", QStringLiteral("DEPÓSITO ") + QString::fromUtf8(nome)},
                                      {":f", filial[QString::fromUtf8(nome)]}},
                                     QStringLiteral("estLocal"), QStringLiteral("idLocal"));
            // SUL's place belongs to another user.
            db().exec(
                QStringLiteral("INSERT INTO estUsuarioLocal (idUsuario, idLocal) VALUES (:u, :l)"),
                {{":u", QString::fromUtf8(nome) == QStringLiteral("SUL") ? atendente : operadora}, {":l", local}});
        }

        const int os4 = ordem({1004, "01/03/2024 15:00", pessoa(QStringLiteral("PEDRO")), atendente, "SUL", "SUL",
                               "PARTICULAR", 0, atendente, 0, 0});
        // The first three orders come from the base and are looked up by code. The map must be
        // filled before anything below reads it, because operator[] on a missing code would
        // quietly insert 0 and the new rows would point to no order.
        os = {{1001, idDaOS(1001)}, {1002, idDaOS(1002)}, {1003, idDaOS(1003)}, {1004, os4}};
        // Without a WHERE this reaches every order, so it has to run after 1004 is created for
        // that one to be set as well.
        db().exec(QStringLiteral("UPDATE funOS SET flAnexoCertidao = CASE WHEN cdOS = 1001 THEN 1 ELSE 0 END"));

        for (const char* nome : {"CADEIRA", "CASTIÇAL"})
            item[QString::fromUtf8(nome)] = insere(
                QStringLiteral("INSERT INTO funItemAuxiliar (nmItemAuxiliar) VALUES (:n)"),
                {{":n", QString::fromUtf8(nome)}}, QStringLiteral("funItemAuxiliar"), QStringLiteral("idItemAuxiliar"));
        // Both items are spread over several orders, so sums per item differ from those per order:
        // CADEIRA 10 + 5 + 3 = 18 and CASTIÇAL 2 + 1 = 3.
        for (const auto& [cd, nome, qtd] :
             {std::tuple{1001, "CADEIRA", 10}, std::tuple{1001, "CASTIÇAL", 2}, std::tuple{1002, "CADEIRA", 5},
              std::tuple{1003, "CASTIÇAL", 1}, std::tuple{1004, "CADEIRA", 3}})
            db().exec(
                QStringLiteral("INSERT INTO funItemAuxiliarOS (idItemAuxiliar, idOS, qtdItem) VALUES (:i, :o, :q)"),
                {{":i", item[QString::fromUtf8(nome)]}, {":o", os[cd]}, {":q", qtd}});

        observacao(1001, "01/03/2024 10:30", QStringLiteral("FAMÍLIA PEDIU VELÓRIO À NOITE"));
        // A single observation whose four line breaks make five lines, for output that has to grow
        // with its text.
        observacao(1001, "01/03/2024 11:00",
                   QStringLiteral("LINHA UM\nLINHA DOIS\nLINHA TRÊS\nLINHA QUATRO\nLINHA CINCO"));
        observacao(1001, "01/03/2024 12:00", QStringLiteral("CORPO LIBERADO D'IML"));
        observacao(1003, "02/03/2024 09:30", QStringLiteral("AGUARDANDO DOCUMENTOS"));

        // Status 1 goes with no date, user or reply; the requests with status 2 carry all three.
        solicitacao(os[1001], "01/03/2024 12:00", "ERRO DE DIGITAÇÃO", 1, QVariant(), QVariant(), QVariant());
        solicitacao(os[1002], "01/03/2024 21:00", "OS EM DUPLICIDADE", 2, QDateTime(QDate(2024, 3, 2), QTime(8, 0)),
                    atendente, QStringLiteral("NEGADA: OS COM PARCELAS"));
        // 9999 is passed directly as the idOS and not through the map, since no order stands
        // behind it. A query that required the order would lose this request.
        solicitacao(9999, "01/03/2024 08:00", "CADASTRO INDEVIDO", 2, QDateTime(QDate(2024, 3, 1), QTime(9, 0)),
                    atendente, QStringLiteral("OS REMOVIDA"));
        // Filed three days after the latest of the other dates here, so a period that ends on
        // 02/03 leaves it out.
        solicitacao(os[1003], "05/03/2024 08:00", "TESTE", 1, QVariant(), QVariant(), QVariant());
    }

    // Reads the table and not the os map, so it can be used to fill that map.
    int idDaOS(int cdOS)
    {
        return db().scalar(QStringLiteral("SELECT idOS FROM funOS WHERE cdOS = :cd"), {{":cd", cdOS}}).toInt();
    }

    // Takes the order's code and finds its id in the os map, so it can be called only after the
    // map is filled. quando must follow dd/MM/yyyy HH:mm, or the QDateTime comes out invalid.
    // Every observation is signed by operadora.
    void observacao(int cdOS, const char* quando, const QString& texto)
    {
        db().exec(QStringLiteral("INSERT INTO funObservacaoOS (idOS, idUsuario, dsObservacao, dtObservacao) "
                                 "VALUES (:o, :u, :t, :d)"),
                  {{":o", os[cdOS]},
                   {":u", operadora},
                   {":t", texto},
                   {":d", QDateTime::fromString(QString::fromLatin1(quando), QStringLiteral("dd/MM/yyyy HH:mm"))}});
    }

    // Takes the idOS itself, unlike observacao, so that a request can name an order that no longer
    // exists. Every request is filed by operadora; the last three arguments are bound as given,
    // NULL while it is pending.
    void solicitacao(int idOS, const char* quando, const char* motivo, int status, const QVariant& atendida,
                     const QVariant& quemAtende, const QVariant& resposta)
    {
        db().exec(QStringLiteral("INSERT INTO funSolicitacao (idOS, dtSolicitacao, idUsuarioSolicitacao, dsMotivo, "
                                 "idStatus, dtAtendida, idUsuarioAtende, dsAtendimento) "
                                 "VALUES (:o, :d, :u, :m, :s, :da, :ua, :r)"),
                  {{":o", idOS},
                   {":d", QDateTime::fromString(QString::fromLatin1(quando), QStringLiteral("dd/MM/yyyy HH:mm"))},
                   {":u", operadora},
                   {":m", QString::fromUtf8(motivo)},
                   {":s", status},
                   {":da", atendida},
                   {":ua", quemAtende},
                   {":r", resposta}});
    }

    // Ids by name. Reading an unknown name with operator[] gives 0 and adds it to the map, so a
    // misspelt name shows up as a link to nothing and not as an error.
    QMap<QString, int> regional, adm, item;
    QMap<int, int> os; // cdOS -> idOS
    int coordenador = 0;
    int atendente = 0;
    int operadora = 0;
};

} // namespace exq::test
