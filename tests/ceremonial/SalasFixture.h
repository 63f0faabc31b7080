#pragma once

// Wake rooms, their occupations and the visitors' entries, by the first administrator of a fresh
// database with the server's clock pinned. Rooms and occupations are written through their
// procedures; the visitors' entries, which reach the database from outside the program, are
// written straight as their feeder writes them.
#include "ceremonial/SalasVelorio.h"
#include "core/Local.h"
#include "core/frames/ufrmCad_SP.h"
#include "platform/db/Connection.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "tests/registries/AoAbrir.h"
#include "tests/service_orders/OSFixture.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/LinhasDaLista.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDateTime>
#include <QTreeWidget>
#include <functional>

class SalasTest : public exq::test::SessionTest {
protected:
    static QDateTime agora() { return QDateTime(QDate(2026, 3, 10), QTime(10, 0)); }

    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        exq::test::resetDialogs();
        db().pinClock(agora());
        idUsuario = exq::test::EntraComoPrimeiroAdministrador(db());
        filialA = linhas().filial(QStringLiteral("CENTRO"));
        filialB = linhas().filial(QStringLiteral("BAIRRO NOVO"));
    }

    exq::test::OSRows linhas() { return exq::test::OSRows(db()); }

    // An order of a deceased person (and applicant, contract, when given).
    int ordem(int cdOS, const QString& falecido, const QDateTime& dtOS = agora(), int idSolicitante = 0,
              int idContrato = 0)
    {
        return linhas().ordem({.cdOS = cdOS,
                               .dtOS = dtOS,
                               .idSolicitante = idSolicitante,
                               .idFalecido = linhas().pessoa(falecido),
                               .idContrato = idContrato});
    }
    int sala(int idFilial, int numero, const QString& descricao = QString())
    {
        exq::db::StoredProc sp(db(), QString::fromLatin1(exq::salas::kSPIfunSala));
        sp.setParam(QStringLiteral("@nnSala"), numero)
            .setParam(QStringLiteral("@dsSala"), descricao)
            .setParam(QStringLiteral("@idFilial"), idFilial);
        sp.ExecProc();
        EXPECT_EQ(sp.Retorno(), 1) << exq::db::refusalReason(sp).toStdString();
        return sp.output(QStringLiteral("idSala")).toInt();
    }
    int ocupacao(int idSala, int idOS, const QDateTime& velorio, const QVariant& desocupada = QVariant())
    {
        exq::db::StoredProc sp(db(), QString::fromLatin1(exq::salas::kSPIfunSalaOS));
        sp.setParam(QStringLiteral("@idSala"), idSala)
            .setParam(QStringLiteral("@idOS"), idOS)
            .setParam(QStringLiteral("@dtVelorio"), velorio)
            .setParam(QStringLiteral("@dtDesocupada"), desocupada);
        sp.ExecProc();
        EXPECT_EQ(sp.Retorno(), 1) << exq::db::refusalReason(sp).toStdString();
        return sp.output(QStringLiteral("idSalaOS")).toInt();
    }
    // A visitor's entry as the wake room's own service writes it.
    int visitante(int idSalaOS, const QString& nome, const QString& contato, const QString& mensagem)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO funAutoAtendimento (idSalaOS, nmPresente, dsContato, dsMsg) "
                                   "VALUES (:o, :n, :c, :m) RETURNING idAutoAtendimento"),
                    {{":o", idSalaOS}, {":n", nome}, {":c", contato}, {":m", mensagem}})
            .toInt();
    }
    int contar(const QString& sql, const exq::db::SqlParams& params = {}) { return db().scalar(sql, params).toInt(); }

    // Runs `abre`, which opens a registry lookup, and answers it with the record `chave`; false
    // when no lookup opened.
    static bool EscolheNaConsulta(int chave, const std::function<void()>& abre)
    {
        AoAbrir<TfrmCad_SP> escolhe([chave](TfrmCad_SP* tela) {
            tela->ChaveID = chave;
            tela->QRY->Close();
            tela->MontaQry(true);
            tela->QRY->Open();
            tela->btnOKClick();
        });
        abre();
        return escolhe.abriu;
    }

    // The texts of a list's rows, column by column.
    static QList<QStringList> linhasDe(const QTreeWidget* lista) { return exq::test::LinhasDaLista(lista); }

    int idUsuario = 0;
    int filialA = 0;
    int filialB = 0;
};
