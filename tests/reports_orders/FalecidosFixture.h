/*
 * Builds the rows a derived test works on: lookup rows first, then people, then orders and their
 * service lines. SetUp drives it: insere returns the id of each new row, the maps keep most of the
 * lookup ids under the row's name, and ordem and linha look those names up again to fill the
 * foreign keys. So branches, services and order types must exist before the first order or line
 * that names them.
 */
#pragma once

// A small world of service orders for the deceased list, on both engines:
// - order 1001 on 01/03/2024 10:00, deceased "JOSÉ D'ÁVILA" (Catholic), asked
// by an insurer,
//   registered at CENTRO and received at SUL, plan order of contract "C-100",
//   in person, not of a member, with three service lines: TRASLADO and
//   TANATOPRAXIA by CENTRO, CORTEJO by NORTE;
// - order 1002 on 01/03/2024 20:00, deceased "MARIA SEM RELIGIÃO" (no
// religion), asked by her
//   son, registered and received at NORTE, private, by telephone, of a member,
//   no service line;
// - order 1003 on 02/03/2024 09:00, deceased "ANA", one TRASLADO by "SÃO JOÃO
// D'ALIANÇA". The providing branches are CENTRO, NORTE and "SÃO JOÃO
// D'ALIANÇA"; SUL provides nothing.
#include "platform/db/Connection.h"
#include "tests/support/DbFixture.h"

#include <QDateTime>
#include <QMap>

namespace exq::test {

class FalecidosFixture : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        // Only the first element spells out std::pair; the list takes its type from it. The names
        // go through fromUtf8 because the key must match the one ordem and linha build: read as
        // Latin-1, SÃO JOÃO D'ALIANÇA would be another key and its lookup would give 0.
        for (const auto& [nome, prestadora] :
             {std::pair{"CENTRO", 1}, {"NORTE", 1}, {"SUL", 0}, {"SÃO JOÃO D'ALIANÇA", 1}})
            filial[QString::fromUtf8(nome)] = insere(QStringLiteral("INSERT INTO tbgFilial (nmFilial, "
                                                                    "flFilialPrestadoraServico) VALUES (:n, :p)"),
                                                     {{":n", QString::fromUtf8(nome)}, {":p", prestadora}},
                                                     QStringLiteral("tbgFilial"), QStringLiteral("idFilial"));
        for (const char* nome : {"TRASLADO", "CORTEJO", "TANATOPRAXIA"})
            servico[QString::fromLatin1(nome)] =
                insere(QStringLiteral("INSERT INTO funServicoPrestado (nmServicoPrestado) VALUES (:n)"),
                       {{":n", QString::fromLatin1(nome)}}, QStringLiteral("funServicoPrestado"),
                       QStringLiteral("idServicoPrestado"));
        for (const char* nome : {"CATÓLICA", "EVANGÉLICA"})
            religiao[QString::fromUtf8(nome)] =
                insere(QStringLiteral("INSERT INTO TbgReligiao (nmReligiao) VALUES (:n)"),
                       {{":n", QString::fromUtf8(nome)}}, QStringLiteral("TbgReligiao"), QStringLiteral("idReligiao"));
        // The report's own order types: those a new database starts with stay out of its lists.
        db().exec(QStringLiteral("DELETE FROM funTipoOS"));
        for (const char* nome : {"PARTICULAR", "PLANO"})
            tipo[QString::fromLatin1(nome)] =
                insere(QStringLiteral("INSERT INTO funTipoOS (nmTipoOS) VALUES (:n)"),
                       {{":n", QString::fromLatin1(nome)}}, QStringLiteral("funTipoOS"), QStringLiteral("idTipoOS"));
        const int contrato = insere(QStringLiteral("INSERT INTO cntContrato (cdContrato) VALUES ('C-100')"), {},
                                    QStringLiteral("cntContrato"), QStringLiteral("idContrato"));
        // A person row alone: its idPessoa goes into idUsuarioCadastro of the three orders, and no
        // segUsuario row is added here.
        const int atendente = pessoa(QStringLiteral("ATENDENTE D'OESTE"));
        const int seguradora = pessoa(QStringLiteral("SEGURADORA VIDA"), false);
        const int filho = pessoa(QStringLiteral("FILHO DA MARIA"));
        const int jose = falecido(QStringLiteral("JOSÉ D'ÁVILA"), religiao[QStringLiteral("CATÓLICA")]);
        const int maria = falecido(QStringLiteral("MARIA SEM RELIGIÃO"), QVariant());
        const int ana = falecido(QStringLiteral("ANA"), religiao[QStringLiteral("EVANGÉLICA")]);

        const int os1 =
            ordem({1001, "01/03/2024 10:00", jose, seguradora, "CENTRO", "SUL", "PLANO", contrato, atendente, 0, 0});
        linha(os1, "TRASLADO", "CENTRO");
        linha(os1, "CORTEJO", "NORTE");
        linha(os1, "TANATOPRAXIA", "CENTRO");
        // The id is dropped because no line hangs on this order. The 0 stands for no contract, and
        // the closing 1, 1 are telefone and membro.
        ordem({1002, "01/03/2024 20:00", maria, filho, "NORTE", "NORTE", "PARTICULAR", 0, atendente, 1, 1});
        // Of type PLANO yet with contract 0, so order type and contract can differ.
        const int os3 = ordem({1003, "02/03/2024 09:00", ana, filho, "NORTE", "NORTE", "PLANO", 0, atendente, 0, 0});
        linha(os3, "TRASLADO", "SÃO JOÃO D'ALIANÇA");
    }

    // Filled by position: two neighbouring ints swapped still compile and store the wrong value.
    // Branches and type are given by name, people and contract by id.
    struct Ordem {
        int cdOS;
        const char* quando;
        int falecido;
        int solicitante;
        const char* cadastro;
        const char* destino;
        const char* tipo;
        int contrato;
        int usuario;
        int telefone;
        int membro;
    };

    // Returns the generated idOS, which linha needs, not the cdOS passed in. The date must follow
    // dd/MM/yyyy HH:mm, or fromString yields an invalid QDateTime.
    int ordem(const Ordem& o)
    {
        return insere(
            QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idStatusOS, "
                           "idPessoaFalecida, idPessoaSolicitante,"
                           " idFilialCadastro, idFilialDestino, idTipoOS, "
                           "idContrato, idUsuarioCadastro,"
                           " flAtendimentoPorTelefone, flOSDeMembro)"
                           " VALUES (:cd, :dt, 1, :fal, :sol, :cad, :dest, :tipo, "
                           ":contrato, :usuario, :tel, :membro)"),
            {{":cd", o.cdOS},
             {":dt", QDateTime::fromString(QString::fromLatin1(o.quando), QStringLiteral("dd/MM/yyyy HH:mm"))},
             {":fal", o.falecido},
             {":sol", o.solicitante},
             {":cad", filial.value(QString::fromUtf8(o.cadastro))},
             {":dest", filial.value(QString::fromUtf8(o.destino))},
             {":tipo", tipo.value(QString::fromLatin1(o.tipo))},
             {":contrato", o.contrato ? QVariant(o.contrato) : QVariant()},
             {":usuario", o.usuario},
             {":tel", o.telefone},
             {":membro", o.membro}},
            QStringLiteral("funOS"), QStringLiteral("idOS"));
    }

    // Both names must be keys filled in SetUp, since value() gives 0 for others.
    void linha(int idOS, const char* nomeServico, const char* prestadora)
    {
        db().exec(QStringLiteral("INSERT INTO funServicoPrestadoOS (idOS, "
                                 "idServicoPrestado, idFilialPrestadora)"
                                 " VALUES (:os, :sp, :f)"),
                  {{":os", idOS},
                   {":sp", servico.value(QString::fromLatin1(nomeServico))},
                   {":f", filial.value(QString::fromUtf8(prestadora))}});
    }

    // Writes two rows under one idPessoa: the common row first, since its id keys the second, then
    // the row of a natural or legal person, picked by the same flag.
    int pessoa(const QString& nome, bool fisica = true)
    {
        const int id =
            insere(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES (:n, :f)"),
                   {{":n", nome}, {":f", fisica ? 1 : 0}}, QStringLiteral("tbgPessoa"), QStringLiteral("idPessoa"));
        db().exec(fisica ? QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa) VALUES (:id)")
                         : QStringLiteral("INSERT INTO tbgPessoaJuridica (idPessoa) VALUES (:id)"),
                  {{":id", id}});
        return id;
    }

    // Leaves fisica true, because the UPDATE needs the tbgPessoaFisica row to be there already.
    // The deceased share their dates: born on 17/05/1950 and dead on 29/02/2024, they are 73, the
    // 74th birthday being still to come.
    int falecido(const QString& nome, const QVariant& idReligiao)
    {
        const int id = pessoa(nome);
        db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET idReligiao = :r, "
                                 "dtNascimento = :n, dtFalecimento = :f"
                                 " WHERE idPessoa = :id"),
                  {{":r", idReligiao}, {":n", QDate(1950, 5, 17)}, {":f", QDate(2024, 2, 29)}, {":id", id}});
        return id;
    }

    // Reads the new id back with MAX, which holds as long as keys grow and nothing else inserts
    // into the table between the two statements. Identifiers can't be bound, so tabela and chave
    // go into the text through arg; they must name the table of the INSERT and its generated key.
    int insere(const QString& sql, const db::SqlParams& params, const QString& tabela, const QString& chave)
    {
        db().exec(sql, params);
        return db().scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(chave, tabela)).toInt();
    }

    QMap<QString, int> filial, servico, religiao, tipo;
};

} // namespace exq::test
