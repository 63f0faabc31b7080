/*
 * Holds the SQL and the bindings for writing invoices and their backup copies. A CamposDaFatura
 * reaches the database either through the stored procedures, by preencheFatura, or through the
 * statements here, by parametrosDaFatura or the batch insert. The copy statement is shared by the
 * one-statement and two-statement writers and differs only in where it reads the invoice from. The
 * same twelve fields are repeated in the bindings, the inserts, the update and the copy, so a new
 * column has to be added to each.
 */
#include "contracts/CamposDaFatura.h"

#include "platform/db/Procedures.h"

namespace exq::contracts {

// The invoice's own key is not among these inputs, so a caller that needs to pass it must set it
// separately.
void preencheFatura(db::StoredProc& sp, const CamposDaFatura& campos, const QString& nmLoginConectado)
{
    sp.setParam(QStringLiteral("@idContrato"), campos.idContrato)
        .setParam(QStringLiteral("@cdReferencia"), campos.cdReferencia)
        .setParam(QStringLiteral("@dtVencimento"), campos.dtVencimento)
        .setParam(QStringLiteral("@dtPago"), campos.dtPago)
        .setParam(QStringLiteral("@vlFatura"), campos.vlFatura)
        .setParam(QStringLiteral("@vlDesconto"), campos.vlDesconto)
        .setParam(QStringLiteral("@vlPago"), campos.vlPago)
        .setParam(QStringLiteral("@flPlano"), campos.flPlano)
        .setParam(QStringLiteral("@idAcordo"), campos.idAcordo)
        .setParam(QStringLiteral("@idPessoaBaixa"), campos.idPessoaBaixa)
        .setParam(QStringLiteral("@idFilialBaixa"), campos.idFilialBaixa)
        .setParam(QStringLiteral("@idTipoFatura"), campos.idTipoFatura)
        .setParam(QStringLiteral("@nmLoginConectado"), nmLoginConectado);
}

QString insercaoDaFaturaSql()
{
    return QStringLiteral(
        "INSERT INTO cntFatura (idContrato, cdReferencia, dtVencimento, dtPago, vlFatura, vlDesconto, vlPago, flPlano, "
        "idAcordo, idPessoaBaixa, idFilialBaixa, idTipoFatura, nmLoginInclusao, dtInclusao) VALUES (:idContrato, "
        ":cdReferencia, :dtVencimento, :dtPago, :vlFatura, :vlDesconto, :vlPago, :flPlano, :idAcordo, :idPessoaBaixa, "
        ":idFilialBaixa, :idTipoFatura, :nmLogin, fnDataServidor())");
}

// Needs at least one invoice, since an empty list would leave VALUES with nothing after it. Two
// invoices give two rows and 25 inputs: twelve for each row, ending in 0 and 1, and one login
// shared by both.
QString insercaoDeFaturasSql(const QList<CamposDaFatura>& faturas, const QString& nmLogin, db::SqlParams& params)
{
    QStringList linhas;
    for (qsizetype i = 0; i < faturas.size(); ++i) {
        const CamposDaFatura& f = faturas[i];
        const QString n = QString::number(i);
        // The flag as the procedures write it: empty is 0.
        const QVariant flPlano = !db::isNull(f.flPlano) && db::asBool(f.flPlano) ? 1 : 0;
        // This order must match the column list of the INSERT below, because the placeholders are
        // joined in the order of this array.
        const std::pair<const char*, QVariant> campos[] = {{":idContrato", f.idContrato},
                                                           {":cdReferencia", f.cdReferencia},
                                                           {":dtVencimento", f.dtVencimento},
                                                           {":dtPago", f.dtPago},
                                                           {":vlFatura", f.vlFatura},
                                                           {":vlDesconto", f.vlDesconto},
                                                           {":vlPago", f.vlPago},
                                                           {":flPlano", flPlano},
                                                           {":idAcordo", f.idAcordo},
                                                           {":idPessoaBaixa", f.idPessoaBaixa},
                                                           {":idFilialBaixa", f.idFilialBaixa},
                                                           {":idTipoFatura", f.idTipoFatura}};
        QStringList valores;
        for (const auto& [nome, valor] : campos) {
            // The placeholder in the text and the name bound are the same string, so row 1 reads
            // :idContrato1 and cannot take the value of row 0.
            valores << QLatin1String(nome) + n;
            params.add(valores.last(), valor);
        }
        linhas << QStringLiteral("(%1, :nmLogin, fnDataServidor())").arg(valores.join(QStringLiteral(", ")));
    }
    // Added once, outside the loop, because every row refers to the same name.
    params.add(QStringLiteral(":nmLogin"), nmLogin);
    return QStringLiteral(
               "INSERT INTO cntFatura (idContrato, cdReferencia, dtVencimento, dtPago, vlFatura, vlDesconto, vlPago, "
               "flPlano, idAcordo, idPessoaBaixa, idFilialBaixa, idTipoFatura, nmLoginInclusao, dtInclusao) VALUES ") +
           linhas.join(QStringLiteral(", "));
}

// The copy has to read from F: in PostgreSQL the parts of one WITH statement share a snapshot, so
// a SELECT on cntFatura there would not see the new row. RETURNING * is needed because the copy
// also reads columns the insert does not list, such as idFatura and flExcluida. The text ends
// after B, so it cannot run until the writer adds its final SELECT.
QString insercaoComCopiaSql()
{
    return QStringLiteral("WITH F AS (%1 RETURNING *), B AS (%2)")
        .arg(insercaoDaFaturaSql(), copiaDaFaturaSql(QStringLiteral("F")));
}

QVariant insereFaturaComCopia(db::Connection& conexao, const db::SqlParams& params, const QString& nmLogin)
{
    // Both texts are built on the first call and reused, which works because they hold no values,
    // only placeholders.
    static const QString fatura = insercaoDaFaturaSql() + QStringLiteral(" RETURNING idFatura");
    static const QString copia = copiaDaFaturaSql(QStringLiteral("cntFatura F WHERE F.idFatura = :id"));
    const QVariant idFatura = conexao.scalar(fatura, params);
    if (!db::isNull(idFatura))
        conexao.exec(copia, {{QStringLiteral(":op"), QStringLiteral("I")},
                             {QStringLiteral(":nmLogin"), nmLogin},
                             {QStringLiteral(":id"), idFatura}});
    return idFatura;
}

// Fits the insert as it stands. The update also needs :idFatura, which the caller must add. Fields
// left unset are bound as Null, and flPlano is passed on unchanged here, unlike in the batch
// insert, where Null becomes 0.
db::SqlParams parametrosDaFatura(const CamposDaFatura& campos, const QString& nmLogin)
{
    return {{QStringLiteral(":idContrato"), campos.idContrato},
            {QStringLiteral(":cdReferencia"), campos.cdReferencia},
            {QStringLiteral(":dtVencimento"), campos.dtVencimento},
            {QStringLiteral(":dtPago"), campos.dtPago},
            {QStringLiteral(":vlFatura"), campos.vlFatura},
            {QStringLiteral(":vlDesconto"), campos.vlDesconto},
            {QStringLiteral(":vlPago"), campos.vlPago},
            {QStringLiteral(":flPlano"), campos.flPlano},
            {QStringLiteral(":idAcordo"), campos.idAcordo},
            {QStringLiteral(":idPessoaBaixa"), campos.idPessoaBaixa},
            {QStringLiteral(":idFilialBaixa"), campos.idFilialBaixa},
            {QStringLiteral(":idTipoFatura"), campos.idTipoFatura},
            {QStringLiteral(":nmLogin"), nmLogin}};
}

// Every column is assigned, so a field left Null clears what was stored. Load the current values
// into the CamposDaFatura before changing just one of them.
QString alteracaoDaFaturaSql()
{
    return QStringLiteral("UPDATE cntFatura SET idContrato = :idContrato, cdReferencia = :cdReferencia, "
                          "dtVencimento = :dtVencimento, dtPago = :dtPago, vlFatura = :vlFatura, "
                          "vlDesconto = :vlDesconto, vlPago = :vlPago, flPlano = :flPlano, idAcordo = :idAcordo, "
                          "idPessoaBaixa = :idPessoaBaixa, idFilialBaixa = :idFilialBaixa, "
                          "idTipoFatura = :idTipoFatura, nmLoginAlteracao = :nmLogin, "
                          "dtAlteracao = fnDataServidor() WHERE idFatura = :idFatura");
}

// `origem` is appended to the SQL as it is, so it must be text fixed in the code, with values
// passed as inputs such as :id. Whatever it names has to answer to F, as the selected columns are
// all read through that name. The select list pairs with the insert's columns by position, so both
// must be changed in the same order.
QString copiaDaFaturaSql(const QString& origem)
{
    return QStringLiteral("INSERT INTO cntFaturaBAK (cdOperacao, dtSeguranca, nmUsuarioSeguranca, idFatura, "
                          "idContrato, cdReferencia, dtVencimento, dtPago, vlFatura, vlDesconto, vlPago, flPlano, "
                          "idAcordo, idPessoaBaixa, idFilialBaixa, idTipoFatura, flExcluida, idUsuarioAudita) "
                          "SELECT :op, fnDataServidor(), :nmLogin, F.idFatura, F.idContrato, F.cdReferencia, "
                          "F.dtVencimento, F.dtPago, F.vlFatura, F.vlDesconto, F.vlPago, F.flPlano, F.idAcordo, "
                          "F.idPessoaBaixa, F.idFilialBaixa, F.idTipoFatura, F.flExcluida, F.idUsuarioAudita "
                          "FROM ") +
           origem;
}

} // namespace exq::contracts
