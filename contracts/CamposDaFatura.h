#pragma once

#include "platform/db/SqlValue.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace exq::db {
class Connection;
class StoredProc;
} // namespace exq::db

namespace exq::contracts {

// The inputs of the invoice insert and update procedures (SPIcntFatura, SPUcntFatura), Null
// unless set. Amounts as exq::Money. The procedures are shared, so every call sets every
// input: fill one of these and hand it to preencheFatura.
struct CamposDaFatura {
    QVariant idContrato;
    QVariant cdReferencia;
    QVariant dtVencimento;
    QVariant dtPago;
    QVariant vlFatura;
    QVariant vlDesconto;
    QVariant vlPago;
    QVariant flPlano;
    QVariant idAcordo;
    QVariant idPessoaBaixa;
    QVariant idFilialBaixa;
    QVariant idTipoFatura;
};

// Sets every input of the procedure from `campos`, with the author's login.
void preencheFatura(db::StoredProc& sp, const CamposDaFatura& campos, const QString& nmLoginConectado);

// The statements of the invoice procedures, for a writer that runs them its own way. Inputs
// :idContrato, :cdReferencia, :dtVencimento, :dtPago, :vlFatura, :vlDesconto, :vlPago,
// :flPlano, :idAcordo, :idPessoaBaixa, :idFilialBaixa, :idTipoFatura and :nmLogin (the author),
// with :idFatura for the update; neither ends with RETURNING.
QString insercaoDaFaturaSql();
QString alteracaoDaFaturaSql();
// PostgreSQL: the start of one statement that writes an invoice and its copy, "WITH F AS (the
// insert RETURNING *), B AS (the copy of F)", with the insert's inputs and :op; the writer adds
// its own common tables over F and its SELECT.
QString insercaoComCopiaSql();
// One INSERT of several invoices, a row of its VALUES list for each of `faturas` (each row's
// inputs named with its index: ":cdReferencia0", ...; the author ":nmLogin"), added to `params`.
// Without RETURNING: PostgreSQL's writer adds "RETURNING *" inside its WITH, with the copy of
// the rows as copiaDaFaturaSql("F") writes it; SQLite's adds the columns it reads back.
QString insercaoDeFaturasSql(const QList<CamposDaFatura>& faturas, const QString& nmLogin, db::SqlParams& params);
// Writes an invoice and its copy in two statements, as SPIcntFatura does, for the engine without
// insercaoComCopiaSql's one statement: `params` the insert's inputs (extra ones are not read).
// The invoice's key, Null when none was written (and then no copy).
QVariant insereFaturaComCopia(db::Connection& conexao, const db::SqlParams& params, const QString& nmLogin);
// Those statements' inputs from `campos`, with the author's login.
db::SqlParams parametrosDaFatura(const CamposDaFatura& campos, const QString& nmLogin);
// The copy into cntFaturaBAK of the invoice rows `F` of `origem` ("cntFatura F WHERE ..." or a
// name bound to written rows), as operation :op by :nmLogin at the server's time.
QString copiaDaFaturaSql(const QString& origem);

// Several lines of one invoice in one statement (@idFatura; @idServico and @vlServico, lists of
// the same length, amounts as in SPIcntServicoFatura; @vlPago stays empty): Retorno 1 with
// every line written, or -1 with none when the invoice is not there, one of its services
// already has a line there or a service repeats.
inline constexpr const char* kSPIcntServicoFatura_Lista = "SPIcntServicoFatura_Lista";

// A removed invoice made live again (@idFatura, @nmLoginConectado): Retorno 1, or -1 when the
// invoice is not there or not removed. Its copy goes to cntFaturaBAK as a change.
inline constexpr const char* kSPUcntFatura_Reativa = "SPUcntFatura_Reativa";

} // namespace exq::contracts
