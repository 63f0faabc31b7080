#pragma once

// A small world of deaths for the average ticket, on both engines, signed in as the first
// administrator of a new database, the server's clock on 15/03/2024.
// Companies ALFA, BETA and INATIVA (deactivated); regionals NORTE and SUL; administrative
// branches ADM CENTRO (ALFA, NORTE), ADM D'OESTE (BETA, SUL) and ADM SEM EMPRESA (NORTE); branches
// CENTRO, OESTE and AVULSA under them, in their regionals. Attendants ANA and JOSÉ SILVA (jose1)
// at CENTRO, JOSÉ SILVA (jose2) at OESTE, BRUNO at AVULSA, and INATIVO (deactivated). Orders, by
// who registered them, where they were served, their reference date and instalments:
// - 8001 by ANA, served at OESTE, died 05/03/2024 (order 06/03): 300,00 by PIX paid on 07/03 and
//   200,00 by BOLETO open; a component credited to ANA; PARTICULAR, NATURAL;
// - 8002 by jose1, served at CENTRO, died 10/03: no instalment; a component credited to jose1;
//   PLANO, ACIDENTE;
// - 8003 a member's, by jose2, served at OESTE, ordered 12/03 (died 20/02): 100,00 by PIX paid on
//   12/03 and 50,00 of a debt agreement by BOLETO paid on 13/03; PLANO, NATURAL;
// - 8004 by ANA, died 28/02 (order 01/03): out of the period;
// - 8005 a member's, by ANA, ordered 01/04 (died 30/03): out of the period;
// - 8006 by ANA, served at AVULSA, died 15/03: 100,00 by PIX open; PARTICULAR, NATURAL;
// - 8007 by BRUNO, served at CENTRO, died 16/03: no instalment; PARTICULAR, NATURAL.
#include "core/Local.h"
#include "platform/db/Connection.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"

#include <QDate>
#include <QDateTime>
#include <QMap>

namespace exq::test {

class TicketFixture : public SessionTest {
protected:
    static QDate hoje() { return {2024, 3, 15}; }

    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        EntraComoPrimeiroAdministrador(db());
        db().pinClock(QDateTime(hoje(), QTime(10, 0)));
        Local->dtServidor = QDateTime(hoje(), QTime(10, 0));

        for (const auto& [nome, desativada] : {std::pair{"ALFA", 0}, {"BETA", 0}, {"INATIVA", 1}})
            empresa[QString::fromLatin1(nome)] =
                id(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial, flDesativado) VALUES (:n, :d)"
                                  " RETURNING idEmpresa"),
                   {{":n", QString::fromLatin1(nome)}, {":d", desativada}});
        for (const char* nome : {"NORTE", "SUL"})
            regional[QString::fromLatin1(nome)] =
                id(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES (:n) RETURNING idRegional"),
                   {{":n", QString::fromLatin1(nome)}});
        administrativa(QStringLiteral("ADM CENTRO"), QStringLiteral("ALFA"), QStringLiteral("NORTE"));
        administrativa(QStringLiteral("ADM D'OESTE"), QStringLiteral("BETA"), QStringLiteral("SUL"));
        administrativa(QStringLiteral("ADM SEM EMPRESA"), QString(), QStringLiteral("NORTE"));
        novaFilial(QStringLiteral("CENTRO"), QStringLiteral("ADM CENTRO"), QStringLiteral("NORTE"));
        novaFilial(QStringLiteral("OESTE"), QStringLiteral("ADM D'OESTE"), QStringLiteral("SUL"));
        novaFilial(QStringLiteral("AVULSA"), QStringLiteral("ADM SEM EMPRESA"), QStringLiteral("NORTE"));

        atendente[QStringLiteral("ana")] = usuario(QStringLiteral("ANA"), QStringLiteral("ana"), "CENTRO");
        atendente[QStringLiteral("jose1")] = usuario(QStringLiteral("JOSÉ SILVA"), QStringLiteral("jose1"), "CENTRO");
        atendente[QStringLiteral("jose2")] = usuario(QStringLiteral("JOSÉ SILVA"), QStringLiteral("jose2"), "OESTE");
        atendente[QStringLiteral("bruno")] = usuario(QStringLiteral("BRUNO"), QStringLiteral("bruno"), "AVULSA");
        atendente[QStringLiteral("inativo")] =
            usuario(QStringLiteral("INATIVO"), QStringLiteral("inativo"), "CENTRO", true);

        db().exec(QStringLiteral("DELETE FROM funTipoOS"));
        for (const char* nome : {"PARTICULAR", "PLANO"})
            tipo[QString::fromLatin1(nome)] =
                id(QStringLiteral("INSERT INTO funTipoOS (nmTipoOS) VALUES (:n) RETURNING idTipoOS"),
                   {{":n", QString::fromLatin1(nome)}});
        for (const char* nome : {"NATURAL", "ACIDENTE"})
            causa[QString::fromLatin1(nome)] =
                id(QStringLiteral("INSERT INTO FunCausaMorte (dsCausaMorte) VALUES (:n) RETURNING idCausaMorte"),
                   {{":n", QString::fromLatin1(nome)}});
        for (const char* nome : {"PIX", "BOLETO"})
            forma[QString::fromLatin1(nome)] =
                id(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento) VALUES (:n)"
                                  " RETURNING idFormaPagamento"),
                   {{":n", QString::fromLatin1(nome)}});
        componente = id(QStringLiteral("INSERT INTO funComponente (flItemOS) VALUES (1) RETURNING idComponente"));

        const int os8001 = ordem({8001, "ana", "OESTE", 0, {2024, 3, 6}, {2024, 3, 5}, "PARTICULAR", "NATURAL"});
        parcela(os8001, 30000, "PIX", QDate(2024, 3, 7));
        parcela(os8001, 20000, "BOLETO", QDate());
        comissiona(os8001, "ana");
        const int os8002 = ordem({8002, "jose1", "CENTRO", 0, {2024, 3, 10}, {2024, 3, 10}, "PLANO", "ACIDENTE"});
        comissiona(os8002, "jose1");
        const int os8003 = ordem({8003, "jose2", "OESTE", 1, {2024, 3, 12}, {2024, 2, 20}, "PLANO", "NATURAL"});
        parcela(os8003, 10000, "PIX", QDate(2024, 3, 12));
        const int acordo = id(QStringLiteral("INSERT INTO funAcordoOS (idOS, dtAcordo, idStatusAcordo)"
                                             " VALUES (:o, :d, 1) RETURNING idAcordo"),
                              {{":o", os8003}, {":d", QDateTime(QDate(2024, 3, 12), QTime(15, 0))}});
        const int doAcordo = parcela(os8003, 5000, "BOLETO", QDate(2024, 3, 13));
        db().exec(QStringLiteral("UPDATE cntFatura SET idAcordo = :a WHERE idFatura = :f"),
                  {{":a", acordo}, {":f", doAcordo}});
        parcela(ordem({8004, "ana", "CENTRO", 0, {2024, 3, 1}, {2024, 2, 28}, "PARTICULAR", "NATURAL"}), 9900, "PIX",
                QDate());
        parcela(ordem({8005, "ana", "CENTRO", 1, {2024, 4, 1}, {2024, 3, 30}, "PARTICULAR", "NATURAL"}), 9900, "PIX",
                QDate());
        const int os8006 = ordem({8006, "ana", "AVULSA", 0, {2024, 3, 15}, {2024, 3, 15}, "PARTICULAR", "NATURAL"});
        parcela(os8006, 10000, "PIX", QDate());
        ordem({8007, "bruno", "CENTRO", 0, {2024, 3, 16}, {2024, 3, 16}, "PARTICULAR", "NATURAL"});
    }

    int id(const QString& sql, const db::SqlParams& p = {}) { return db().scalar(sql, p).toInt(); }

    void administrativa(const QString& nome, const QString& nomeEmpresa, const QString& nomeRegional)
    {
        filialAdm[nome] =
            id(QStringLiteral("INSERT INTO tbgFilialAdministrativa (nmFilialAdministrativa, idEmpresa, idRegional)"
                              " VALUES (:n, :e, :r) RETURNING idFilialAdministrativa"),
               {{":n", nome},
                {":e", nomeEmpresa.isEmpty() ? QVariant() : QVariant(empresa.value(nomeEmpresa))},
                {":r", regional.value(nomeRegional)}});
    }

    void novaFilial(const QString& nome, const QString& adm, const QString& nomeRegional)
    {
        filial[nome] = id(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idFilialAdministrativa, idRegional)"
                                         " VALUES (:n, :a, :r) RETURNING idFilial"),
                          {{":n", nome}, {":a", filialAdm.value(adm)}, {":r", regional.value(nomeRegional)}});
    }

    int pessoa(const QString& nome, const QDate& falecimento = {})
    {
        const int p = id(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES (:n, 1)"
                                        " RETURNING idPessoa"),
                         {{":n", nome}});
        db().exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa, dtFalecimento) VALUES (:p, :f)"),
                  {{":p", p}, {":f", falecimento.isValid() ? QVariant(falecimento) : QVariant()}});
        return p;
    }

    int usuario(const QString& nome, const QString& login, const char* nomeFilial, bool inativo = false)
    {
        const int p = pessoa(nome);
        db().exec(
            QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial, dtInativo) VALUES (:p, :l, :f, :i)"),
            {{":p", p},
             {":l", login},
             {":f", filial.value(QString::fromUtf8(nomeFilial))},
             {":i", inativo ? QVariant(QDateTime(QDate(2024, 1, 1), QTime(8, 0))) : QVariant()}});
        return p;
    }

    struct Ordem {
        int cdOS;
        const char* atendente;
        const char* servidaEm;
        int membro;
        QDate dia;
        QDate falecimento;
        const char* tipo;
        const char* causa;
    };
    int ordem(const Ordem& o)
    {
        const int falecido = pessoa(QStringLiteral("FALECIDO %1").arg(o.cdOS), o.falecimento);
        return id(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idStatusOS, idPessoaFalecida, idFilialCadastro,"
                                 " idFilialDestino, idTipoOS, idCausaMorte, idUsuarioCadastro, flOSDeMembro)"
                                 " VALUES (:cd, :dt, 1, :fal, :fc, :fd, :t, :c, :u, :m) RETURNING idOS"),
                  {{":cd", o.cdOS},
                   {":dt", QDateTime(o.dia, QTime(9, 0))},
                   {":fal", falecido},
                   {":fc", filial.value(QString::fromUtf8(o.servidaEm))},
                   {":fd", filial.value(QString::fromUtf8(o.servidaEm))},
                   {":t", tipo.value(QString::fromLatin1(o.tipo))},
                   {":c", causa.value(QString::fromLatin1(o.causa))},
                   {":u", atendente.value(QString::fromLatin1(o.atendente))},
                   {":m", o.membro}});
    }

    int parcela(int idOS, qint64 valor, const char* nomeForma, const QDate& pagoEm)
    {
        const int f = id(QStringLiteral("INSERT INTO cntFatura (vlFatura, vlPago, dtPago, idTipoFatura, flExcluida)"
                                        " VALUES (:v, :vp, :dp, 4, 0) RETURNING idFatura"),
                         {{":v", valor},
                          {":vp", pagoEm.isValid() ? QVariant(valor) : QVariant()},
                          {":dp", pagoEm.isValid() ? QVariant(QDateTime(pagoEm, QTime(11, 0))) : QVariant()}});
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento) VALUES (:f, :o, :fp)"),
                  {{":f", f}, {":o", idOS}, {":fp", forma.value(QString::fromLatin1(nomeForma))}});
        return f;
    }

    // A component of the order credited to the attendant.
    void comissiona(int idOS, const char* login)
    {
        db().exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente,"
                                 " vlDesconto, idUsuarioComissiona) VALUES (:o, :c, 1, 1000, 0, :u)"),
                  {{":o", idOS}, {":c", componente}, {":u", atendente.value(QString::fromLatin1(login))}});
    }

    int componente = 0;
    QMap<QString, int> empresa, regional, filialAdm, filial, atendente, tipo, causa, forma;
};

} // namespace exq::test
