// What the database itself refuses about the money of an instalment, whatever statement tries:
//   - a paid invoice that is not removed is never deleted nor marked removed;
//   - its amount, due date, contract and settlement (moment, amount paid, discount, settling
//     user and branch) are never rewritten; it is settled once;
//   - it opens again (dtPago back to Null) only after a reversal recorded in cntEstorno for it,
//     and each reversal opens it once: the reopening marks its reversal used (flReaberta);
//   - a reversal is recorded only for a paid invoice not removed, one at a time;
//   - a live invoice never loses the link to its order or agreement (an order deleted keeps no
//     live invoice): the invoice is removed first, then its link may go.
// The refusal's message is the one a desk reads when another changed the instalment meanwhile.
#include "platform/db/RecusaDaRegra.h"
#include "platform/db/Schema.h"
#include "service_orders/PagamentoDaParcela.h"
#include "service_orders/Public.h"

namespace exq::service_orders {

namespace {

QString mensagem()
{
    return QString::fromUtf8(kParcelaAlterada);
}

// SQLite: the statement that aborts the triggering one.
QString recusaSqlite()
{
    return QStringLiteral("SELECT RAISE(ABORT, '%1: %2');").arg(QString::fromLatin1(db::kRecusaDaRegra), mensagem());
}

// PostgreSQL: the statement that aborts the triggering one.
QString recusaPostgres()
{
    return QStringLiteral("RAISE EXCEPTION USING ERRCODE = '%1', MESSAGE = '%2';")
        .arg(QString::fromLatin1(db::kRecusaDaRegra), mensagem());
}

// The fields of a paid invoice that stay while it is paid (NEW against OLD, engine's "differs").
QString camposMudaram(const QString& difere)
{
    QStringList partes;
    for (const char* campo : {"vlFatura", "dtVencimento", "idContrato"})
        partes << QStringLiteral("NEW.%1 %2 OLD.%1").arg(QLatin1String(campo), difere);
    return partes.join(QStringLiteral(" OR "));
}

QString baixaMudou(const QString& difere)
{
    QStringList partes;
    for (const char* campo : {"dtPago", "vlPago", "vlDesconto", "idPessoaBaixa", "idFilialBaixa"})
        partes << QStringLiteral("NEW.%1 %2 OLD.%1").arg(QLatin1String(campo), difere);
    return partes.join(QStringLiteral(" OR "));
}

// Plain texts, not QString objects: the sales' steps call LigacaoDeFaturaViva while the
// program's static objects are still being made, in an order no file controls.
constexpr const char* kEstornoPendente = "SELECT 1 FROM cntEstorno E WHERE E.idFatura = %1 AND E.flReaberta = 0";
constexpr const char* kFaturaPagaViva =
    "SELECT 1 FROM cntFatura F WHERE F.idFatura = %1 AND F.dtPago IS NOT NULL AND F.flExcluida = 0";
constexpr const char* kFaturaViva = "SELECT 1 FROM cntFatura F WHERE F.idFatura = %1 AND F.flExcluida = 0";

QString comFatura(const char* sql, const char* fatura)
{
    return QString::fromLatin1(sql).arg(QLatin1String(fatura));
}

QString regrasSqlite()
{
    const QString recusa = recusaSqlite();
    QString sql =
        QStringLiteral(
            "CREATE TRIGGER trCntFatura_pagaExclusao BEFORE DELETE ON cntFatura "
            "WHEN OLD.dtPago IS NOT NULL AND OLD.flExcluida = 0 BEGIN %1 END;"
            "CREATE TRIGGER trCntFatura_pagaAlteracao BEFORE UPDATE ON cntFatura "
            "WHEN OLD.dtPago IS NOT NULL AND OLD.flExcluida = 0 AND (NEW.flExcluida <> 0 OR %2 OR CASE WHEN "
            "NEW.dtPago IS NULL THEN NOT EXISTS (%3) ELSE (%4) END) BEGIN %1 END;"
            "CREATE TRIGGER trCntFatura_reaberta AFTER UPDATE OF dtPago ON cntFatura "
            "WHEN OLD.dtPago IS NOT NULL AND OLD.flExcluida = 0 AND NEW.dtPago IS NULL BEGIN "
            "UPDATE cntEstorno SET flReaberta = 1 WHERE idEstorno = (SELECT MIN(E.idEstorno) FROM cntEstorno E "
            "WHERE E.idFatura = OLD.idFatura AND E.flReaberta = 0); END;"
            "CREATE TRIGGER trCntEstorno_faturaPaga BEFORE INSERT ON cntEstorno "
            "WHEN NOT EXISTS (%5) OR EXISTS (%6) BEGIN %1 END;")
            .arg(recusa, camposMudaram(QStringLiteral("IS NOT")), comFatura(kEstornoPendente, "OLD.idFatura"),
                 baixaMudou(QStringLiteral("IS NOT")), comFatura(kFaturaPagaViva, "NEW.idFatura"),
                 comFatura(kEstornoPendente, "NEW.idFatura"));
    return sql;
}

QString regrasPostgres()
{
    const QString recusa = recusaPostgres();
    const QString difere = QStringLiteral("IS DISTINCT FROM");
    return QStringLiteral(
               "CREATE FUNCTION fnCntFaturaPaga() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
               "IF TG_OP = 'DELETE' OR NEW.flExcluida <> 0 OR %2 THEN %1 END IF; "
               "IF NEW.dtPago IS NULL THEN "
               "UPDATE cntEstorno SET flReaberta = 1 WHERE idEstorno = (SELECT MIN(E.idEstorno) FROM cntEstorno E "
               "WHERE E.idFatura = OLD.idFatura AND E.flReaberta = 0); "
               "IF NOT FOUND THEN %1 END IF; "
               "ELSIF %3 THEN %1 END IF; "
               "RETURN NEW; END $$;"
               "CREATE TRIGGER trCntFatura_paga BEFORE UPDATE OR DELETE ON cntFatura FOR EACH ROW "
               "WHEN (OLD.dtPago IS NOT NULL AND OLD.flExcluida = 0) EXECUTE FUNCTION fnCntFaturaPaga();"
               "CREATE FUNCTION fnCntEstornoFaturaPaga() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
               "IF NOT EXISTS (%4) OR EXISTS (%5) THEN %1 END IF; RETURN NEW; END $$;"
               "CREATE TRIGGER trCntEstorno_faturaPaga BEFORE INSERT ON cntEstorno FOR EACH ROW "
               "EXECUTE FUNCTION fnCntEstornoFaturaPaga();")
        .arg(recusa, camposMudaram(difere), baixaMudou(difere), comFatura(kFaturaPagaViva, "NEW.idFatura"),
             comFatura(kEstornoPendente, "NEW.idFatura"));
}

} // namespace

db::Migration LigacaoDeFaturaViva(const QString& id, const QString& tabela, const QString& chave)
{
    // Live, and tied by no other row of the table.
    const QString sozinha = comFatura(kFaturaViva, "OLD.idFatura") +
                            QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 X WHERE X.idFatura = OLD.idFatura "
                                           "AND X.%2 <> OLD.%2)")
                                .arg(tabela, chave);
    return {id, QString(),
            QStringLiteral("CREATE FUNCTION fn%1_faturaViva() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                           "IF EXISTS (%2) THEN %3 END IF; RETURN OLD; END $$;"
                           "CREATE TRIGGER tr%1_faturaViva BEFORE DELETE ON %1 FOR EACH ROW "
                           "EXECUTE FUNCTION fn%1_faturaViva();")
                .arg(tabela, sozinha, recusaPostgres()),
            QStringLiteral("CREATE TRIGGER tr%1_faturaViva BEFORE DELETE ON %1 WHEN EXISTS (%2) BEGIN %3 END;")
                .arg(tabela, sozinha, recusaSqlite())};
}

namespace {

const bool registeredRegrasDaFaturaPaga = [] {
    // The reversals recorded so far all opened their invoices.
    db::Migrations::add({QStringLiteral("20261216_2300_service_orders_fatura_paga"),
                         QStringLiteral("ALTER TABLE cntEstorno ADD COLUMN flReaberta SMALLINT NOT NULL DEFAULT 0;"
                                        "UPDATE cntEstorno SET flReaberta = 1;"
                                        "CREATE INDEX ixCntEstorno_pendente ON cntEstorno (idFatura, flReaberta)"),
                         regrasPostgres(), regrasSqlite()});
    db::Migrations::add(LigacaoDeFaturaViva(QStringLiteral("20261216_2301_service_orders_fatura_os_viva"),
                                            QStringLiteral("funFaturaOS"), QStringLiteral("idFaturaOS")));
    db::Migrations::add(LigacaoDeFaturaViva(QStringLiteral("20261216_2302_service_orders_fatura_acordo_viva"),
                                            QStringLiteral("funFaturaAcordoOS"), QStringLiteral("idFaturaAcordo")));
    return true;
}();

} // namespace

} // namespace exq::service_orders
