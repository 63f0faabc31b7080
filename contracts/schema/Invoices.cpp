// Invoices (cntFatura) of every origin, the plan-service lines of a plan invoice
// (cntServicoFatura), the invoice types, and the seven procedures that write them. Amounts
// are BIGINT cents; dtVencimento is a whole day; a removed invoice keeps its row with
// flExcluida set.
//
// Each write of an invoice leaves a copy of the row as it stands after the write in
// cntFaturaBAK ('I' insert, 'U' change, 'D' removal), with the connected login and the
// server's time, in the same transaction as the write: the invoice history reads them.
#include "contracts/CamposDaFatura.h"
#include "contracts/Referencia.h"
#include "platform/db/Money.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

namespace {

using exq::db::ProcedureCall;
using exq::db::SqlParams;

// Every input of these procedures may be left empty.
QVariant entrada(ProcedureCall& call, const QString& name)
{
    return call.in(name, QVariant());
}

// An amount: a Money as it is, any other number as reais; empty stays Null.
QVariant emDinheiro(const QVariant& value, const QString& name)
{
    if (exq::db::isNull(value))
        return {};
    if (value.typeId() == qMetaTypeId<exq::Money>())
        return value;
    bool ok = false;
    const double reais = value.toDouble(&ok);
    if (!ok)
        throw exq::db::DbError(QStringLiteral("%1: valor inválido: %2").arg(name, value.toString()));
    return QVariant::fromValue(exq::Money::fromDouble(reais));
}

QVariant dinheiro(ProcedureCall& call, const QString& name)
{
    return emDinheiro(entrada(call, name), name);
}

QVariant dia(ProcedureCall& call, const QString& name)
{
    const QDate value = exq::db::asDate(entrada(call, name));
    return value.isValid() ? QVariant(value) : QVariant();
}

QVariant momento(ProcedureCall& call, const QString& name)
{
    const QDateTime value = exq::db::asDateTime(entrada(call, name));
    return value.isValid() ? QVariant(value) : QVariant();
}

QVariant bandeira(ProcedureCall& call, const QString& name)
{
    const QVariant value = entrada(call, name);
    return exq::db::isNull(value) ? 0 : (exq::db::asBool(value) ? 1 : 0);
}

// The invoice fields every insert and update writes, in parameter order.
SqlParams camposDaFatura(ProcedureCall& call)
{
    return {{QStringLiteral(":idContrato"), entrada(call, QStringLiteral("@idContrato"))},
            {QStringLiteral(":cdReferencia"), entrada(call, QStringLiteral("@cdReferencia"))},
            {QStringLiteral(":dtVencimento"), dia(call, QStringLiteral("@dtVencimento"))},
            {QStringLiteral(":dtPago"), momento(call, QStringLiteral("@dtPago"))},
            {QStringLiteral(":vlFatura"), dinheiro(call, QStringLiteral("@vlFatura"))},
            {QStringLiteral(":vlDesconto"), dinheiro(call, QStringLiteral("@vlDesconto"))},
            {QStringLiteral(":vlPago"), dinheiro(call, QStringLiteral("@vlPago"))},
            {QStringLiteral(":flPlano"), bandeira(call, QStringLiteral("@flPlano"))},
            {QStringLiteral(":idAcordo"), entrada(call, QStringLiteral("@idAcordo"))},
            {QStringLiteral(":idPessoaBaixa"), entrada(call, QStringLiteral("@idPessoaBaixa"))},
            {QStringLiteral(":idFilialBaixa"), entrada(call, QStringLiteral("@idFilialBaixa"))},
            {QStringLiteral(":idTipoFatura"), entrada(call, QStringLiteral("@idTipoFatura"))},
            {QStringLiteral(":nmLogin"), entrada(call, QStringLiteral("@nmLoginConectado"))}};
}

// The copy of the invoice row after the write; nothing when the row is not there.
void copiaDeSeguranca(ProcedureCall& call, const QVariant& idFatura, const QString& operacao)
{
    call.exec(exq::contracts::copiaDaFaturaSql(QStringLiteral("cntFatura F WHERE F.idFatura = :id")),
              {{QStringLiteral(":op"), operacao},
               {QStringLiteral(":nmLogin"), entrada(call, QStringLiteral("@nmLoginConectado"))},
               {QStringLiteral(":id"), idFatura}});
}

void insereFatura(ProcedureCall& call)
{
    const QVariant id = call.scalar(exq::contracts::insercaoDaFaturaSql() + QStringLiteral(" RETURNING idFatura"),
                                    camposDaFatura(call));
    call.out(QStringLiteral("idFatura"), id);
    call.setRetorno(exq::db::isNull(id) ? -1 : 1);
    if (!exq::db::isNull(id))
        copiaDeSeguranca(call, id, QStringLiteral("I"));
}

// An update names its row; a row that is not there answers -1. A removed invoice stays
// removed: only the removal and the reactivation procedures touch flExcluida. A write that
// settles (@dtPago given) touches only a live invoice still open, in the same statement: of two
// desks settling one invoice, the second waits for the first's row and then answers -1, and
// the first settlement's payer, branch and moment stay.
void alteraFatura(ProcedureCall& call)
{
    SqlParams params = camposDaFatura(call);
    params.add(QStringLiteral(":idFatura"), entrada(call, QStringLiteral("@idFatura")));
    params.add(QStringLiteral(":quita"), exq::db::isNull(momento(call, QStringLiteral("@dtPago"))) ? 0 : 1);
    const int linhas = call.exec(exq::contracts::alteracaoDaFaturaSql() +
                                     QStringLiteral(" AND (:quita = 0 OR (dtPago IS NULL AND flExcluida = 0))"),
                                 params);
    call.setRetorno(linhas > 0 ? 1 : -1);
    if (linhas > 0)
        copiaDeSeguranca(call, entrada(call, QStringLiteral("@idFatura")), QStringLiteral("U"));
}

// A paid invoice is not removed (-1): only an open one, checked by the statement that removes it,
// so that a settlement committed meanwhile is seen.
void excluiFatura(ProcedureCall& call)
{
    const int linhas = call.exec(QStringLiteral("UPDATE cntFatura SET flExcluida = 1, nmLoginExclusao = :nmLogin, "
                                                "dtExclusao = fnDataServidor() WHERE idFatura = :idFatura "
                                                "AND dtPago IS NULL"),
                                 {{QStringLiteral(":nmLogin"), entrada(call, QStringLiteral("@nmLoginConectado"))},
                                  {QStringLiteral(":idFatura"), entrada(call, QStringLiteral("@idFatura"))}});
    call.setRetorno(linhas > 0 ? 1 : -1);
    if (linhas > 0)
        copiaDeSeguranca(call, entrada(call, QStringLiteral("@idFatura")), QStringLiteral("D"));
}

// Only a removed invoice comes back; its removal's author and time go with the flag.
void reativaFatura(ProcedureCall& call)
{
    const int linhas = call.exec(QStringLiteral("UPDATE cntFatura SET flExcluida = 0, nmLoginExclusao = NULL, "
                                                "dtExclusao = NULL, nmLoginAlteracao = :nmLogin, "
                                                "dtAlteracao = fnDataServidor() WHERE idFatura = :idFatura "
                                                "AND flExcluida = 1"),
                                 {{QStringLiteral(":nmLogin"), entrada(call, QStringLiteral("@nmLoginConectado"))},
                                  {QStringLiteral(":idFatura"), entrada(call, QStringLiteral("@idFatura"))}});
    call.setRetorno(linhas > 0 ? 1 : -1);
    if (linhas > 0)
        copiaDeSeguranca(call, entrada(call, QStringLiteral("@idFatura")), QStringLiteral("U"));
}

SqlParams campoDaLinha(ProcedureCall& call, bool comValores)
{
    SqlParams params{{QStringLiteral(":idFatura"), entrada(call, QStringLiteral("@idFatura"))},
                     {QStringLiteral(":idServico"), entrada(call, QStringLiteral("@idServico"))}};
    if (comValores) {
        params.add(QStringLiteral(":vlServico"), dinheiro(call, QStringLiteral("@vlServico")));
        params.add(QStringLiteral(":vlPago"), dinheiro(call, QStringLiteral("@vlPago")));
    }
    return params;
}

// A line of an invoice that does not exist, or a second line of the same service on one
// invoice, is refused with -1.
void insereLinha(ProcedureCall& call)
{
    const int linhas =
        call.exec(QStringLiteral("INSERT INTO cntServicoFatura (idFatura, idServico, vlServico, vlPago) "
                                 "SELECT F.idFatura, :idServico, :vlServico, :vlPago FROM cntFatura F "
                                 "WHERE F.idFatura = :idFatura AND NOT EXISTS (SELECT 1 FROM cntServicoFatura S "
                                 "WHERE S.idFatura = :idFatura AND S.idServico = :idServico)"),
                  campoDaLinha(call, true));
    call.setRetorno(linhas > 0 ? 1 : -1);
}

// One statement for all the lines, so that they are all written or none is.
void insereLinhas(ProcedureCall& call)
{
    const QVariantList servicos = entrada(call, QStringLiteral("@idServico")).toList();
    const QVariantList valores = entrada(call, QStringLiteral("@vlServico")).toList();
    QList<qlonglong> chaves;
    for (const QVariant& servico : servicos) {
        if (exq::db::isNull(servico) || chaves.contains(servico.toLongLong()))
            break;
        chaves.append(servico.toLongLong());
    }
    if (chaves.isEmpty() || chaves.size() != servicos.size() || servicos.size() != valores.size()) {
        call.setRetorno(-1);
        return;
    }
    SqlParams params{{QStringLiteral(":idFatura"), entrada(call, QStringLiteral("@idFatura"))},
                     {QStringLiteral(":servicos"), QVariant::fromValue(exq::db::SqlList::of(chaves))}};
    QStringList linhas;
    for (qsizetype i = 0; i < chaves.size(); ++i) {
        linhas << QStringLiteral("(CAST(:s%1 AS INTEGER), CAST(:v%1 AS BIGINT))").arg(i);
        params.add(QStringLiteral(":s%1").arg(i), chaves[i]);
        params.add(QStringLiteral(":v%1").arg(i), emDinheiro(valores[i], QStringLiteral("@vlServico")));
    }
    const int escritas =
        call.exec(QStringLiteral("INSERT INTO cntServicoFatura (idFatura, idServico, vlServico, vlPago) "
                                 "SELECT F.idFatura, V.column1, V.column2, NULL FROM cntFatura F "
                                 "CROSS JOIN (VALUES %1) V WHERE F.idFatura = :idFatura AND NOT EXISTS "
                                 "(SELECT 1 FROM cntServicoFatura S WHERE S.idFatura = F.idFatura "
                                 "AND S.idServico IN (:servicos))")
                      .arg(linhas.join(QStringLiteral(", "))),
                  params);
    call.setRetorno(escritas == chaves.size() ? 1 : -1);
}

void alteraLinha(ProcedureCall& call)
{
    const int linhas = call.exec(QStringLiteral("UPDATE cntServicoFatura SET vlServico = :vlServico, vlPago = :vlPago "
                                                "WHERE idFatura = :idFatura AND idServico = :idServico"),
                                 campoDaLinha(call, true));
    call.setRetorno(linhas > 0 ? 1 : -1);
}

void excluiLinha(ProcedureCall& call)
{
    const int linhas =
        call.exec(QStringLiteral("DELETE FROM cntServicoFatura WHERE idFatura = :idFatura AND idServico = :idServico"),
                  campoDaLinha(call, false));
    call.setRetorno(linhas > 0 ? 1 : -1);
}

const bool registeredInvoices = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261212_1602_contracts_fatura"),
        QStringLiteral("CREATE TABLE cntTipoFatura ("
                       " idTipoFatura INTEGER PRIMARY KEY,"
                       " nmTipoFatura VARCHAR(60));"
                       "INSERT INTO cntTipoFatura (idTipoFatura, nmTipoFatura) VALUES"
                       " (2, 'Mensalidade do plano'), (4, 'Parcela de ordem de serviço');"
                       "CREATE TABLE cntFatura ("
                       " idFatura {{ID}},"
                       " idContrato INTEGER REFERENCES cntContrato (idContrato),"
                       " cdReferencia VARCHAR(7),"
                       " dtVencimento {{DATE}},"
                       " dtPago {{DATETIME}},"
                       " vlFatura BIGINT,"
                       " vlDesconto BIGINT,"
                       " vlPago BIGINT,"
                       " flPlano SMALLINT NOT NULL DEFAULT 0,"
                       " idAcordo INTEGER,"
                       " idPessoaBaixa INTEGER,"
                       " idFilialBaixa INTEGER,"
                       " idTipoFatura INTEGER REFERENCES cntTipoFatura (idTipoFatura),"
                       " flExcluida SMALLINT NOT NULL DEFAULT 0,"
                       " nmLoginInclusao VARCHAR(50),"
                       " dtInclusao {{DATETIME}},"
                       " nmLoginAlteracao VARCHAR(50),"
                       " dtAlteracao {{DATETIME}},"
                       " nmLoginExclusao VARCHAR(50),"
                       " dtExclusao {{DATETIME}});"
                       "CREATE INDEX ixCntFatura_contratoPlano ON cntFatura (idContrato, flPlano);"
                       "CREATE INDEX ixCntFatura_dtVencimento ON cntFatura (dtVencimento);"
                       "CREATE TABLE cntServicoFatura ("
                       " idFatura INTEGER NOT NULL REFERENCES cntFatura (idFatura),"
                       " idServico INTEGER NOT NULL REFERENCES cntServico (idServico),"
                       " vlServico BIGINT,"
                       " vlPago BIGINT,"
                       " PRIMARY KEY (idFatura, idServico))"),
    });

    // The sales' instalments.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1936_contracts_tipo_fatura_venda"),
        QStringLiteral("INSERT INTO cntTipoFatura (idTipoFatura, nmTipoFatura) VALUES (7, 'Parcela de venda')"),
    });
    // The instalments of promissory-note redemptions.
    exq::db::Migrations::add({
        QStringLiteral("20261213_2242_contracts_tipo_fatura_resgate"),
        QStringLiteral("INSERT INTO cntTipoFatura (idTipoFatura, nmTipoFatura) VALUES (16, 'Parcela de resgate de "
                       "promissória')"),
    });

    // Per contract, its paid, not removed plan invoice of the latest month (the highest key
    // when a month has two).
    const QString ordemF = exq::contracts::ordemDoMesSql(QStringLiteral("F.cdReferencia"));
    const QString ordemG = exq::contracts::ordemDoMesSql(QStringLiteral("G.cdReferencia"));
    exq::db::Views::add({QStringLiteral("vwUltimaFaturaPaga"),
                         QStringLiteral("SELECT F.idContrato, F.idFatura FROM cntFatura F "
                                        "WHERE F.flPlano = 1 AND F.flExcluida = 0 AND F.dtPago IS NOT NULL "
                                        "AND NOT EXISTS (SELECT 1 FROM cntFatura G WHERE G.idContrato = F.idContrato "
                                        "AND G.flPlano = 1 AND G.flExcluida = 0 AND G.dtPago IS NOT NULL "
                                        "AND (%1 > %2 OR (%1 = %2 AND G.idFatura > F.idFatura)))")
                             .arg(ordemG, ordemF)});

    // The auditor of an invoice (a user, set by the audit outside this program), and the copies of
    // the invoice rows the three procedures write.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1940_contracts_fatura_auditoria"),
        QStringLiteral("ALTER TABLE cntFatura ADD COLUMN idUsuarioAudita INTEGER;"
                       "CREATE TABLE cntFaturaBAK ("
                       " idBak {{ID}},"
                       " cdOperacao CHAR(1) NOT NULL,"
                       " dtSeguranca {{DATETIME}} NOT NULL,"
                       " nmUsuarioSeguranca VARCHAR(50),"
                       " idFatura INTEGER NOT NULL,"
                       " idContrato INTEGER,"
                       " cdReferencia VARCHAR(7),"
                       " dtVencimento {{DATE}},"
                       " dtPago {{DATETIME}},"
                       " vlFatura BIGINT,"
                       " vlDesconto BIGINT,"
                       " vlPago BIGINT,"
                       " flPlano SMALLINT,"
                       " idAcordo INTEGER,"
                       " idPessoaBaixa INTEGER,"
                       " idFilialBaixa INTEGER,"
                       " idTipoFatura INTEGER,"
                       " flExcluida SMALLINT,"
                       " idUsuarioAudita INTEGER);"
                       "CREATE INDEX ixCntFaturaBAK_idFatura ON cntFaturaBAK (idFatura, dtSeguranca)"),
    });
    // The copies with the names the history shows: the author's name by the login that wrote the
    // copy, the settling user, branch and auditor by their keys, the contract's code.
    exq::db::Views::add({QStringLiteral("vwCntFaturaBAK"),
                         QStringLiteral("SELECT B.idBak, B.cdOperacao, B.dtSeguranca, B.nmUsuarioSeguranca, "
                                        "UL.nmUsuario AS nmUsuarioDoLogin, B.idFatura, B.idContrato, C.cdContrato, "
                                        "B.cdReferencia, B.dtVencimento, B.dtPago, B.vlFatura, B.vlDesconto, B.vlPago, "
                                        "B.flPlano, B.idAcordo, B.idPessoaBaixa, B.idFilialBaixa, B.idTipoFatura, "
                                        "B.flExcluida, B.idUsuarioAudita, UB.nmUsuario AS UsuarioBaixa, "
                                        "FB.nmFilial AS FilialBaixa, UA.nmUsuario AS UsuarioAudita "
                                        "FROM cntFaturaBAK B "
                                        "LEFT JOIN vwUsuario UL ON UL.nmLogin = B.nmUsuarioSeguranca "
                                        "LEFT JOIN vwUsuario UB ON UB.idUsuario = B.idPessoaBaixa "
                                        "LEFT JOIN tbgFilial FB ON FB.idFilial = B.idFilialBaixa "
                                        "LEFT JOIN vwUsuario UA ON UA.idUsuario = B.idUsuarioAudita "
                                        "LEFT JOIN cntContrato C ON C.idContrato = B.idContrato")});

    // The order instalment an invoice was issued for, which the older generic boletos name
    // (tbgBoleto.idFaturaOS); Null for the invoices of other origins.
    exq::db::Migrations::add({
        QStringLiteral("20261213_2300_contracts_fatura_fatura_os"),
        QStringLiteral("ALTER TABLE cntFatura ADD COLUMN idFaturaOs INTEGER"),
    });

    // The payments recorded in a period, as the cash reports read them. Paid invoices alone: a
    // whole index of the column would offer SQLite its unpaid rows for "dtPago IS NULL", which
    // it then read for every contract instead of that contract's own invoices.
    exq::db::Migrations::add({
        QStringLiteral("20261216_1430_contracts_fatura_data_pagamento"),
        QStringLiteral("CREATE INDEX ixCntFatura_dtPago ON cntFatura (dtPago) WHERE dtPago IS NOT NULL"),
    });

    // The open invoices by due date, holding the columns that make them open: SQLite counts the
    // open invoices of a range of due dates from this index alone, and reads the late ones
    // without reading every paid invoice before them (the order delinquency report weighs the
    // two counts to choose how it finds the orders in default). PostgreSQL plans those reads
    // from its own statistics.
    exq::db::Migrations::add({
        .id = QStringLiteral("20261217_2330_contracts_fatura_aberta_vencimento"),
        .sql = QString(),
        .sqliteSql = QStringLiteral("CREATE INDEX ixCntFatura_abertaVencimento ON cntFatura "
                                    "(dtVencimento, flExcluida, dtPago) WHERE flExcluida = 0 AND dtPago IS NULL"),
    });

    // Each writes the invoice and its copy: both or neither.
    exq::db::ProcedureRegistry::add({QStringLiteral("SPIcntFatura"), insereFatura, true});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUcntFatura"), alteraFatura, true});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPDcntFatura"), excluiFatura, true});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(exq::contracts::kSPUcntFatura_Reativa), reativaFatura, true});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPIcntServicoFatura"), insereLinha});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(exq::contracts::kSPIcntServicoFatura_Lista), insereLinhas});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUcntServicoFatura"), alteraLinha});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPDcntServicoFatura"), excluiLinha});
    return true;
}();

} // namespace
