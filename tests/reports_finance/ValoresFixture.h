#pragma once

// A small world of orders and sales for the value reports, on both engines, signed in as the
// first administrator of a new database ("ADMINISTRADOR"), the server's clock on 15/03/2024.
// Regionals NORTE and SUL; branches CENTRO (NORTE) and D'OESTE (SUL) provide services, SUL
// (SUL) does not, VELHA (NORTE) provides but is deactivated. Payment methods PIX, BOLETO,
// DINHEIRO and CARTÃO. Orders (registered by the administrator):
// - 7001 on 01/03/2024 at CENTRO, received at CENTRO, "Particular": one line of 1.000,00,
//   discount 100,00, fee credit 200,00; 500,00 launched by PIX and paid (net 700,00: 200,00
//   still to launch);
// - 7002 on 15/03/2024 at CENTRO, received at SUL, of a plan member: lines of 300,00; 200,00 by
//   BOLETO open (its paid amount written, no payment date), 100,00 in DINHEIRO paid, 50,00 by PIX
//   deleted, and 80,00 by BOLETO of a debt agreement, open (launched above its net total);
// - 7003 on 31/03/2024 23:00 at D'OESTE, received there, "Cremação": lines of 100,00, 150,00 by
//   PIX paid (launched over);
// - 7004 on 20/02/2024 at CENTRO, "Particular": lines of 40,00, 40,00 by CARTÃO open.
// Sales: 900 on 10/03/2024 at CENTRO for order 7002, 50,00, paid by PIX; 901 on 12/03/2024 at
// D'OESTE of no order, 80,00, of which 30,00 in DINHEIRO open.
#include "core/Local.h"
#include "platform/db/Connection.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"

#include <QDate>
#include <QDateTime>
#include <QMap>

namespace exq::test {

class ValoresFixture : public SessionTest {
protected:
    static QDate hoje() { return {2024, 3, 15}; }

    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        admin = EntraComoPrimeiroAdministrador(db());
        db().exec(QStringLiteral("UPDATE tbgPessoa SET nmPessoa = 'ADMINISTRADOR' WHERE idPessoa = :p"),
                  {{":p", admin}});
        db().pinClock(QDateTime(hoje(), QTime(10, 0)));
        Local->dtServidor = QDateTime(hoje(), QTime(10, 0));

        regional[QStringLiteral("NORTE")] = id(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('NORTE')"
                                                              " RETURNING idRegional"));
        regional[QStringLiteral("SUL")] =
            id(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('SUL') RETURNING idRegional"));
        novaFilial(QStringLiteral("CENTRO"), QStringLiteral("NORTE"), 1, 0);
        novaFilial(QStringLiteral("D'OESTE"), QStringLiteral("SUL"), 1, 0);
        novaFilial(QStringLiteral("SUL"), QStringLiteral("SUL"), 0, 0);
        novaFilial(QStringLiteral("VELHA"), QStringLiteral("NORTE"), 1, 1);

        tipo[QStringLiteral("Particular")] = novoTipo(QStringLiteral("Particular"), 0);
        tipo[QStringLiteral("Plano")] = novoTipo(QStringLiteral("Plano"), 1);
        tipo[QStringLiteral("Cremação")] = novoTipo(QStringLiteral("Cremação"), 0);
        for (const char* nome : {"PIX", "BOLETO", "DINHEIRO", "CARTÃO"})
            forma[QString::fromUtf8(nome)] =
                id(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento) VALUES (:n)"
                                  " RETURNING idFormaPagamento"),
                   {{":n", QString::fromUtf8(nome)}});
        componente = id(QStringLiteral("INSERT INTO funComponente (flItemOS) VALUES (1) RETURNING idComponente"));

        os7001 = ordem(7001, QDateTime(QDate(2024, 3, 1), QTime(9, 0)), "CENTRO", "CENTRO", "Particular");
        db().exec(QStringLiteral("UPDATE funOS SET vlDesconto = 10000, vlCreditoTaxaDoExequorio = 20000,"
                                 " vlCredito = 0 WHERE idOS = :o"),
                  {{":o", os7001}});
        linha(os7001, 1, 100000);
        parcela(os7001, 50000, "PIX", true);

        os7002 = ordem(7002, QDateTime(QDate(2024, 3, 15), QTime(10, 0)), "CENTRO", "SUL", "Plano");
        linha(os7002, 2, 15000);
        parcela(os7002, 20000, "BOLETO", false, false, true);
        parcela(os7002, 10000, "DINHEIRO", true);
        parcela(os7002, 5000, "PIX", true, true);
        const int acordo = id(QStringLiteral("INSERT INTO funAcordoOS (idOS, dtAcordo, idStatusAcordo)"
                                             " VALUES (:o, :d, 1) RETURNING idAcordo"),
                              {{":o", os7002}, {":d", QDateTime(QDate(2024, 3, 16), QTime(9, 0))}});
        const int doAcordo = parcela(os7002, 8000, "BOLETO");
        db().exec(QStringLiteral("UPDATE cntFatura SET idAcordo = :a WHERE idFatura = :f"),
                  {{":a", acordo}, {":f", doAcordo}});

        os7003 = ordem(7003, QDateTime(QDate(2024, 3, 31), QTime(23, 0)), "D'OESTE", "D'OESTE", "Cremação");
        linha(os7003, 1, 10000);
        parcela(os7003, 15000, "PIX", true);

        os7004 = ordem(7004, QDateTime(QDate(2024, 2, 20), QTime(8, 0)), "CENTRO", "CENTRO", "Particular");
        linha(os7004, 1, 4000);
        parcela(os7004, 4000, "CARTÃO");

        const qint64 v900 = venda(900, QDate(2024, 3, 10), "CENTRO", os7002, 5000);
        parcelaDeVenda(v900, 5000, "PIX", true);
        const qint64 v901 = venda(901, QDate(2024, 3, 12), "D'OESTE", 0, 8000);
        parcelaDeVenda(v901, 3000, "DINHEIRO", false);
    }

    int id(const QString& sql, const db::SqlParams& p = {}) { return db().scalar(sql, p).toInt(); }

    void novaFilial(const QString& nome, const QString& nomeRegional, int prestadora, int desativada)
    {
        filial[nome] = id(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idRegional, flFilialPrestadoraServico,"
                                         " flDesativada) VALUES (:n, :r, :p, :d) RETURNING idFilial"),
                          {{":n", nome}, {":r", regional.value(nomeRegional)}, {":p", prestadora}, {":d", desativada}});
    }

    int novoTipo(const QString& nome, int associado)
    {
        return id(QStringLiteral("INSERT INTO funTipoOS (nmTipoOS, flAssociado) VALUES (:n, :a) RETURNING idTipoOS"),
                  {{":n", nome}, {":a", associado}});
    }

    int ordem(int cdOS, const QDateTime& quando, const char* cadastro, const char* destino, const char* nomeTipo)
    {
        return id(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idStatusOS, idFilialCadastro, idFilialDestino,"
                                 " idTipoOS, idUsuarioCadastro, flOSDeMembro) VALUES (:cd, :dt, 1, :c, :d, :t, :u, 0)"
                                 " RETURNING idOS"),
                  {{":cd", cdOS},
                   {":dt", quando},
                   {":c", filial.value(QString::fromUtf8(cadastro))},
                   {":d", filial.value(QString::fromUtf8(destino))},
                   {":t", tipo.value(QString::fromUtf8(nomeTipo))},
                   {":u", admin}});
    }

    void linha(int idOS, int quantidade, qint64 unitario, int idUsuarioComissiona = 0)
    {
        db().exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente,"
                                 " vlDesconto, idUsuarioComissiona) VALUES (:o, :c, :q, :v, 0, :u)"),
                  {{":o", idOS},
                   {":c", componente},
                   {":q", quantidade},
                   {":v", unitario},
                   {":u", idUsuarioComissiona > 0 ? QVariant(idUsuarioComissiona) : QVariant()}});
    }

    // An invoice of `valor`, paid on the order's day when `paga`; `pagoSemData` writes the paid
    // amount without a payment date, as a settlement left half done.
    int fatura(qint64 valor, bool paga, bool excluida, bool pagoSemData, int tipoFatura)
    {
        return id(QStringLiteral("INSERT INTO cntFatura (vlFatura, vlPago, dtPago, idTipoFatura, flExcluida)"
                                 " VALUES (:v, :vp, :dp, :t, :ex) RETURNING idFatura"),
                  {{":v", valor},
                   {":vp", paga || pagoSemData ? QVariant(valor) : QVariant()},
                   {":dp", paga ? QVariant(QDateTime(hoje(), QTime(9, 0))) : QVariant()},
                   {":t", tipoFatura},
                   {":ex", excluida ? 1 : 0}});
    }

    int parcela(int idOS, qint64 valor, const char* nomeForma, bool paga = false, bool excluida = false,
                bool pagoSemData = false)
    {
        const int f = fatura(valor, paga, excluida, pagoSemData, 4);
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento) VALUES (:f, :o, :fp)"),
                  {{":f", f}, {":o", idOS}, {":fp", forma.value(QString::fromUtf8(nomeForma))}});
        return f;
    }

    qint64 venda(int cdVenda, const QDate& dia, const char* nomeFilial, int idOS, qint64 total)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO funVenda (cdVenda, dtVenda, idOS, idFilialVende, vlTotalVenda)"
                                   " VALUES (:cd, :dt, :os, :f, :v) RETURNING idVenda"),
                    {{":cd", cdVenda},
                     {":dt", QDateTime(dia, QTime(11, 0))},
                     {":os", idOS > 0 ? QVariant(idOS) : QVariant()},
                     {":f", filial.value(QString::fromUtf8(nomeFilial))},
                     {":v", total}})
            .toLongLong();
    }

    void parcelaDeVenda(qint64 idVenda, qint64 valor, const char* nomeForma, bool paga)
    {
        const int f = fatura(valor, paga, false, false, 7);
        db().exec(
            QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura, idFormaPagamento) VALUES (:v, :f, :fp)"),
            {{":v", idVenda}, {":f", f}, {":fp", forma.value(QString::fromUtf8(nomeForma))}});
    }

    int admin = 0, componente = 0;
    int os7001 = 0, os7002 = 0, os7003 = 0, os7004 = 0;
    QMap<QString, int> regional, filial, tipo, forma;
};

} // namespace exq::test
