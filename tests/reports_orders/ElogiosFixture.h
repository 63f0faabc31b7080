/*
 * Extends an inherited set of orders with the data a report on after-service calls and customer
 * notes needs. SetUp runs in dependency order: places first, then the complaint subject, orders,
 * users, calls, answers and notes, because each insert uses keys returned or stored by the ones
 * before. The helpers take the readable order number and translate it through the os map, while
 * the keys a test may want to filter by stay in members. The rows are chosen to differ in one
 * respect at a time: with or without a call, a grade, a branch or an active user.
 */
#pragma once

// The compliments and complaints of the deceased list's orders, signed in as the first
// administrator of a fresh database:
// - regionals LESTE (administrative branch "ADM CENTRO": CENTRO and SUL) and OESTE ("ADM NORTE":
//   NORTE and "SÃO JOÃO D'ALIANÇA");
// - orders 1004 (CENTRO, 02/03/2024, no after-service call) and 1005 (SUL, 03/03/2024) beside
//   1001 to 1003;
// - calls: 1001 by ANA (concluded, answers 2 and 6 with observations, 3 blank, 4 spaces only),
//   1002 by the first CARLOS (pending), 1003 by the second CARLOS (concluded), 1005 by the
//   inactive INÁCIO (no answer);
// - notes: on 1001 three compliments (grades 4, none, 5) and two complaints (2, 1) at CENTRO; on
//   1004 a compliment without grade at CENTRO; on 1002 a compliment at NORTE (5) and one without
//   branch (7); on 1003 a complaint at "SÃO JOÃO D'ALIANÇA" (3); on 1005 a compliment at SUL (8).
#include "core/Local.h"
#include "tests/reports_orders/FalecidosFixture.h"
#include "tests/support/FirstAdministrator.h"

namespace exq::test {

class ElogiosFixture : public FalecidosFixture {
protected:
    void SetUp() override
    {
        FalecidosFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        EntraComoPrimeiroAdministrador(db());
        const int leste = regional(QStringLiteral("LESTE"));
        const int oeste = regional(QStringLiteral("OESTE"));
        const int admCentro = filialAdministrativa(QStringLiteral("ADM CENTRO"), leste);
        const int admNorte = filialAdministrativa(QStringLiteral("ADM NORTE"), oeste);
        // The first element spells out std::tuple so that the list has a type; the braced ones
        // after it convert to that type. The branches already exist, so they are updated, not
        // inserted. A name missing from filial would give key 0 instead of an error.
        for (const auto& [nome, adm, reg] : {std::tuple{"CENTRO", admCentro, leste},
                                             {"SUL", admCentro, leste},
                                             {"NORTE", admNorte, oeste},
                                             {"SÃO JOÃO D'ALIANÇA", admNorte, oeste}})
            db().exec(QStringLiteral("UPDATE tbgFilial SET idFilialAdministrativa = :a, idRegional = :r "
                                     "WHERE idFilial = :f"),
                      {{":a", adm}, {":r", reg}, {":f", filial.value(QString::fromUtf8(nome))}});
        atraso = insere(QStringLiteral("INSERT INTO funTipoAssunto (nmTipoAssunto) VALUES ('ATRASO')"), {},
                        QStringLiteral("funTipoAssunto"), QStringLiteral("idTipoAssunto"));
        // One person serves both new orders, so 1004 and 1005 differ by number, date and branch
        // and not by who is in them.
        const int falecido = pessoa(QStringLiteral("FALECIDO SEM NOME"));
        // os must be complete before the first chamada or nota: QMap::value returns 0 for an
        // unknown number, and the row would then carry order key 0.
        os[1001] = chaveDaOrdem(1001);
        os[1002] = chaveDaOrdem(1002);
        os[1003] = chaveDaOrdem(1003);
        os[1004] =
            ordem({1004, "02/03/2024 08:00", falecido, falecido, "CENTRO", "CENTRO", "PLANO", 0, falecido, 0, 0});
        os[1005] = ordem({1005, "03/03/2024 08:00", falecido, falecido, "SUL", "SUL", "PLANO", 0, falecido, 0, 0});

        ana = usuario(QStringLiteral("ANA"), QStringLiteral("ana"), false);
        // Same name, different login: the two can be told apart by key or login, and grouping by
        // name would merge the calls of 1002 and 1003.
        carlos1 = usuario(QStringLiteral("CARLOS"), QStringLiteral("carlos1"), false);
        carlos2 = usuario(QStringLiteral("CARLOS"), QStringLiteral("carlos2"), false);
        inacio = usuario(QStringLiteral("INÁCIO"), QStringLiteral("inacio"), true);
        // The only call whose key is kept, since the answers below all belong to it.
        const int chamada1001 = chamada(1001, ana, 1);
        chamada(1002, carlos1, 2);
        chamada(1003, carlos2, 1);
        chamada(1005, inacio, 3);
        resposta(chamada1001, 2, QStringLiteral("ATENDIMENTO ÓTIMO"), QVariant());
        resposta(chamada1001, 3, QString(), QVariant());
        resposta(chamada1001, 4, QStringLiteral("   "), QVariant());
        // The only answer with a grade; the other three store none.
        resposta(chamada1001, 6, QStringLiteral("NOTA ALTA"), 9);

        // Held as a QVariant because nota also accepts an empty one, for a note without a branch.
        const QVariant centro = filial.value(QStringLiteral("CENTRO"));
        // Order 1001 gets three notes of type 1 but only two grades, 4 and 5, so counting notes
        // and counting grades give different results.
        nota(1001, 1, 9, centro, 4, "EQUIPE ATENCIOSA");
        nota(1001, 1, 9, centro, QVariant(), "SALA LIMPA");
        nota(1001, 1, 9, centro, 5, "FLORES BONITAS");
        nota(1001, 2, atraso, centro, 2, "ATRASOU O CORTEJO");
        nota(1001, 2, atraso, centro, 1, "DEMOROU A CHEGAR");
        // Order 1004 has a note but no call, so a query that reaches notes through funPosOS would
        // lose it.
        nota(1004, 1, 9, centro, QVariant(), "SEM LIGAÇÃO");
        nota(1002, 1, 9, filial.value(QStringLiteral("NORTE")), 5, "BOM VELÓRIO");
        // The branch belongs to the note, not to its order: 1002 has one note at NORTE and one
        // with no branch.
        nota(1002, 1, 9, QVariant(), 7, "SEM FILIAL");
        nota(1003, 2, atraso, filial.value(QString::fromUtf8("SÃO JOÃO D'ALIANÇA")), 3, "FLORES ERRADAS");
        nota(1005, 1, 9, filial.value(QStringLiteral("SUL")), 8, "CAPELA BONITA");
    }

    int regional(const QString& nome)
    {
        return insere(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES (:n)"), {{":n", nome}},
                      QStringLiteral("tbgRegional"), QStringLiteral("idRegional"));
    }

    int filialAdministrativa(const QString& nome, int idRegional)
    {
        return insere(QStringLiteral("INSERT INTO tbgFilialAdministrativa (nmFilialAdministrativa, idRegional) "
                                     "VALUES (:n, :r)"),
                      {{":n", nome}, {":r", idRegional}}, QStringLiteral("tbgFilialAdministrativa"),
                      QStringLiteral("idFilialAdministrativa"));
    }

    int chaveDaOrdem(int cdOS)
    {
        // toInt turns an empty result into 0, so an unknown order number does not stop the set-up
        // here.
        return db().scalar(QStringLiteral("SELECT idOS FROM funOS WHERE cdOS = :cd"), {{":cd", cdOS}}).toInt();
    }

    int usuario(const QString& nome, const QString& login, bool inativo)
    {
        const int id = pessoa(nome);
        // The user row takes the person's key as idPessoa, and that same key is returned and later
        // stored as the call's idUsuario. An active user gets an empty dtInativo; an inactive one
        // gets 01/01/2024, before all the orders added here.
        db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, dsSenha, idFilial, dtInativo) "
                                 "VALUES (:id, :login, 'x', :f, :inativo)"),
                  {{":id", id},
                   {":login", login},
                   {":f", filial.value(QStringLiteral("CENTRO"))},
                   {":inativo", inativo ? QVariant(QDateTime(QDate(2024, 1, 1), QTime(0, 0))) : QVariant()}});
        return id;
    }

    int chamada(int cdOS, int idUsuario, int status)
    {
        return insere(QStringLiteral("INSERT INTO funPosOS (idOS, idUsuario, idPosOSStatus) VALUES (:os, :u, :s)"),
                      {{":os", os.value(cdOS)}, {":u", idUsuario}, {":s", status}}, QStringLiteral("funPosOS"),
                      QStringLiteral("idPosOS"));
    }

    void resposta(int idPosOS, int pergunta, const QString& observacao, const QVariant& nota)
    {
        // flResposta is 1 for every answer, so answers differ only by question, observation and
        // grade.
        db().exec(QStringLiteral("INSERT INTO funRespostaPosOS (idPosOS, idPerguntaPosOS, flResposta, dsObservacao, "
                                 "vlNota) VALUES (:c, :p, 1, :o, :n)"),
                  {{":c", idPosOS}, {":p", pergunta}, {":o", observacao}, {":n", nota}});
    }

    void nota(int cdOS, int tipoInclusao, int assunto, const QVariant& idFilial, const QVariant& vlNota,
              const char* texto)
    {
        // Every note has the same customer and the same moment, 10/03/2024 09:00, which is later
        // than the dates of orders 1004 and 1005; neither column can be used to tell notes apart.
        db().exec(QStringLiteral("INSERT INTO funInformacaoExtra (idOS, idTipoInclusao, idTipoAssunto, nmCliente, "
                                 "dsInformacao, dtRegistro, vlNota, idFilial) VALUES (:os, :t, :a, 'FAMÍLIA', :ds, "
                                 ":dt, :n, :f)"),
                  {{":os", os.value(cdOS)},
                   {":t", tipoInclusao},
                   {":a", assunto},
                   {":ds", QString::fromUtf8(texto)},
                   {":dt", QDateTime(QDate(2024, 3, 10), QTime(9, 0))},
                   {":n", vlNota},
                   {":f", idFilial}});
    }

    // Order number (cdOS) to database key (idOS), for orders 1001 to 1005.
    QMap<int, int> os;
    // Generated by the database, so tests should use this member and not a fixed number.
    int atraso = 0;
    int ana = 0, carlos1 = 0, carlos2 = 0, inacio = 0;
};

} // namespace exq::test
