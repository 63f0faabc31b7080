/*
 * Writes fixed rows through the caller's connection with plain SQL, in two independent steps that
 * can run in either order. One clears and refills the beneficiary parameters in cntParametro, so
 * running it again leaves the same set. The other inserts a state, a city and a neighbourhood,
 * each row taking the key returned by the one before, and adds new rows on every call. Neither
 * opens a transaction, so grouping the statements is up to the caller.
 */
#pragma once

// What a benchmark of boletos seeds: the beneficiary settings of the banks it issues at (the
// parameters "BOLETO ADM <BANCO> - ..."), and one street with its neighbourhood, city and state
// for the payers.
#include "platform/db/Connection.h"

#include <QStringList>

namespace exq::bench {

// Replaces the administrative beneficiary settings of Bradesco and Safra.
inline void semeiaBeneficiarios(db::Connection& c)
{
    // The pattern takes every bank's "BOLETO ADM" rows, not just those of the two banks written
    // below.
    c.exec(QStringLiteral("DELETE FROM cntParametro WHERE nmParametro LIKE 'BOLETO ADM %'"));
    // A value left out is bound as a null QVariant and stored as NULL, so each row fills vlTexto
    // or vlReal, not both.
    const auto parametro = [&c](const QString& nome, const QVariant& texto, const QVariant& real = {}) {
        c.exec(QStringLiteral("INSERT INTO cntParametro (nmParametro, vlTexto, vlReal) VALUES (:n, :t, :r)"),
               {{":n", nome}, {":t", texto}, {":r", real}});
    };
    for (const QString& banco : {QStringLiteral("BRADESCO"), QStringLiteral("SAFRA")}) {
        const QString p = QStringLiteral("BOLETO ADM ") + banco + QStringLiteral(" - ");
        parametro(p + QStringLiteral("Local de Pagamento"), QStringLiteral("Pagável em qualquer banco"));
        parametro(p + QStringLiteral("Cedente"), QStringLiteral("Funerária Exemplo Ltda"));
        parametro(p + QStringLiteral("CNPJ do Cedente"), QStringLiteral("11.222.333/0001-81"));
        parametro(p + QStringLiteral("Endereço Cedente"), QStringLiteral("Rua das Flores, 100"));
        parametro(p + QStringLiteral("Espécie Doc."), QStringLiteral("DM"));
        // The one numeric setting: vlTexto stays NULL and 2 goes to vlReal.
        parametro(p + QStringLiteral("Num. Espécie Doc."), QVariant(), 2);
        parametro(p + QStringLiteral("Aceite"), QStringLiteral("N"));
        // Six rows per bank with the same text; for i = 1 the name is "BOLETO ADM BRADESCO -
        // Instrucoes1".
        for (int i = 1; i <= 6; ++i)
            parametro(p + QStringLiteral("Instrucoes%1").arg(i), QStringLiteral("Não receber após o vencimento"));
    }
    parametro(QStringLiteral("BOLETO ADM BRADESCO - Cód. Agência"), QStringLiteral("1234-5"));
    parametro(QStringLiteral("BOLETO ADM BRADESCO - Conta do Cedente"), QStringLiteral("0012345-6"));
    parametro(QStringLiteral("BOLETO ADM BRADESCO - Carteira"), QStringLiteral("09"));
    parametro(QStringLiteral("BOLETO ADM SAFRA - Cód. Agência"), QStringLiteral("12345"));
    parametro(QStringLiteral("BOLETO ADM SAFRA - Conta do Cedente"), QStringLiteral("5551234"));
    parametro(QStringLiteral("BOLETO ADM SAFRA - Carteira"), QStringLiteral("1"));
}

// A neighbourhood of Fortaleza with its city and state; its key.
inline int semeiaBairro(db::Connection& c)
{
    // MIN without GROUP BY yields one row even when tbgRegiao is empty, so the state is still
    // inserted, with a NULL region.
    const int idEstado = c.scalar(QStringLiteral("INSERT INTO tbgEstado (sgEstado, nmEstado, idRegiao) SELECT 'CE', "
                                                 "'Ceará', MIN(idRegiao) FROM tbgRegiao RETURNING idEstado"))
                             .toInt();
    const int idCidade = c.scalar(QStringLiteral("INSERT INTO tbgCidade (nmCidade, idEstado) VALUES ('Fortaleza', :e) "
                                                 "RETURNING idCidade"),
                                  {{":e", idEstado}})
                             .toInt();
    return c
        .scalar(QStringLiteral("INSERT INTO tbgBairro (nmBairro, idCidade) VALUES ('Aldeota', :c) "
                               "RETURNING idBairro"),
                {{":c", idCidade}})
        .toInt();
}

} // namespace exq::bench
