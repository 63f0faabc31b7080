// The debt agreements of service orders: the agreement rows (funAcordoOS, created with the net
// total's views), their statuses, the order instalments taken into an agreement, the earlier
// invoices an agreement replaced, and the discount table by the age of the order's debt with its three procedures.
//
// The discount table keeps one row per period (the agreement reads the percentage of the order's
// age by period, which two rows would make ambiguous); its percentage is stored exactly as BIGINT
// hundredths (12,5 % is 1250), read with exq::Money as the other discount tables are.
#include "core/TabelasDaOS.h"
#include "platform/db/Money.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
#include "service_orders/Public.h"

#include <optional>

namespace {

using exq::db::ProcedureCall;

// A discount band already checked and converted for binding: days and period as int, percentage as
// Money. Both the insert and the update bind these values as they are.
struct Faixa {
    QVariant dias, periodo, percentual;
};

// The three values of the call, or nothing (refused with the reason) when one is missing or out
// of range, or when another row than `idDescontoAcordoOS` holds the period.
std::optional<Faixa> faixaDaChamada(ProcedureCall& c, const QVariant& idDescontoAcordoOS)
{
    // The checks run in the order days, period, percentage, duplicate period, and the first one
    // that fails ends the call, so the caller gets a single reason. Zero is accepted for the days
    // and for the period.
    const QVariant dias = c.in(QStringLiteral("@qtdDiasMinimo"), QVariant());
    const QVariant periodo = c.in(QStringLiteral("@nnPeriodoDivida"), QVariant());
    const QVariant percentual = c.in(QStringLiteral("@prDesconto"), QVariant());
    if (exq::db::isNull(dias) || dias.toLongLong() < 0) {
        exq::db::refuse(c, QStringLiteral("A quantidade mínima de dias não pode ser negativa!"));
        return std::nullopt;
    }
    if (exq::db::isNull(periodo) || periodo.toLongLong() < 0) {
        exq::db::refuse(c, QStringLiteral("O período não pode ser negativo!"));
        return std::nullopt;
    }
    // A missing percentage becomes -1 hundredth, which the range test below refuses with the same
    // message as a negative one. Both limits are accepted: 0 passes, and so does the maximum
    // itself, while 12,5 % is compared as 1250.
    const exq::Money pr = exq::db::isNull(percentual) ? exq::Money::fromCents(-1) : exq::db::asMoney(percentual);
    if (pr < exq::Money() || pr > exq::Money::fromCents(exq::service_orders::kPercentualMaximoDescontoAcordo)) {
        exq::db::refuse(c, QStringLiteral("O campo \"Desconto (%)\" deve estar entre 0 e 100%."));
        return std::nullopt;
    }
    // The agreement reads one band per period.
    if (!exq::db::isNull(
            c.scalar(QStringLiteral("SELECT idDescontoAcordoOS FROM funDescontoAcordoOS "
                                    "WHERE nnPeriodoDivida = :p AND idDescontoAcordoOS <> :id LIMIT 1"),
                     {{QStringLiteral(":p"), periodo.toInt()}, {QStringLiteral(":id"), idDescontoAcordoOS}}))) {
        // Looked up before the write so that the user reads this reason instead of a database
        // error from the unique index on nnPeriodoDivida, which holds the same rule in the table.
        exq::db::refuse(
            c, QStringLiteral("Já existe um desconto cadastrado para o período de %1 ano(s)!").arg(periodo.toInt()));
        return std::nullopt;
    }
    return Faixa{dias.toInt(), periodo.toInt(), QVariant::fromValue(pr)};
}

// Inserts a discount band and hands back its generated key. A new row has no key of its own to
// leave out of the duplicate check, hence the 0 passed to faixaDaChamada. When that refuses, the
// reason is already set on the call and nothing is written.
void spiDescontoAcordo(ProcedureCall& c)
{
    const auto faixa = faixaDaChamada(c, 0);
    if (!faixa)
        return;
    const QVariant id = c.scalar(QStringLiteral("INSERT INTO funDescontoAcordoOS (qtdDiasMinimo, nnPeriodoDivida, "
                                                "prDesconto) VALUES (:d, :p, :pr) RETURNING idDescontoAcordoOS"),
                                 {{QStringLiteral(":d"), faixa->dias},
                                  {QStringLiteral(":p"), faixa->periodo},
                                  {QStringLiteral(":pr"), faixa->percentual}});
    c.out(QStringLiteral("@idDescontoAcordoOS"), id);
    c.setRetorno(1);
}

// Rewrites all three values of a band, so the caller must send each of them even when only one
// changes. The row's own key goes to faixaDaChamada so that saving it with its period unchanged is
// not taken for a duplicate; moving it to a period held by another row is refused.
void spuDescontoAcordo(ProcedureCall& c)
{
    const QVariant id = c.in(QStringLiteral("@idDescontoAcordoOS"), QVariant());
    // Without a key there is no row to leave out of the duplicate check, so the call ends with -1
    // and no refusal text before the values are looked at.
    if (exq::db::isNull(id)) {
        c.setRetorno(-1);
        return;
    }
    const auto faixa = faixaDaChamada(c, id.toInt());
    if (!faixa)
        return;
    const int linhas = c.exec(QStringLiteral("UPDATE funDescontoAcordoOS SET qtdDiasMinimo = :d, nnPeriodoDivida = :p, "
                                             "prDesconto = :pr WHERE idDescontoAcordoOS = :id"),
                              {{QStringLiteral(":d"), faixa->dias},
                               {QStringLiteral(":p"), faixa->periodo},
                               {QStringLiteral(":pr"), faixa->percentual},
                               {QStringLiteral(":id"), id.toInt()}});
    // No row touched means the key does not exist, for instance because the band was deleted in
    // the meantime; the caller sees -1.
    c.setRetorno(linhas > 0 ? 1 : -1);
}

// Deletes a band by its key. A Null key needs no test of its own: in SQL an equality with Null
// matches no row, so the count is 0 and the result is -1, as for an unknown key.
void spdDescontoAcordo(ProcedureCall& c)
{
    const int linhas = c.exec(QStringLiteral("DELETE FROM funDescontoAcordoOS WHERE idDescontoAcordoOS = :id"),
                              {{QStringLiteral(":id"), c.in(QStringLiteral("@idDescontoAcordoOS"), QVariant())}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

// Gives one plain empty QVariant for whatever isNull counts as null, so that an optional input
// left out reaches the insert as Null.
QVariant entradaOuNulo(ProcedureCall& c, const char* nome)
{
    const QVariant v = c.in(QLatin1String(nome), QVariant());
    return exq::db::isNull(v) ? QVariant() : v;
}

// A new agreement of an order in status kStatusAcordoAtivo, in place of the order's open
// instalments (live, unpaid): those are removed through the invoices' own removal, with its
// audit copy, and recorded as replaced by the agreement. Refused without an order, while the
// order has an active agreement, without an open instalment, or with a discount below 0 or
// beyond the open total.
void spiAcordo(ProcedureCall& c)
{
    // The order is looked up as well as tested for Null, so an unknown key gets the readable
    // refusal and not a failed insert further down.
    const QVariant idOS = c.in(QStringLiteral("@idOS"), QVariant());
    if (exq::db::isNull(idOS) || exq::db::isNull(c.scalar(QStringLiteral("SELECT idOS FROM funOS WHERE idOS = :os"),
                                                          {{QStringLiteral(":os"), idOS}})))
        return exq::db::refuse(c, QStringLiteral("A OS do acordo não existe."));
    const exq::db::SqlParams daOS{{QStringLiteral(":os"), idOS.toInt()},
                                  {QStringLiteral(":ativo"), exq::service_orders::kStatusAcordoAtivo}};
    // Only an agreement in the active status blocks a new one; agreements of the order in another
    // status do not count.
    if (!exq::db::isNull(c.scalar(
            QStringLiteral("SELECT idAcordo FROM funAcordoOS WHERE idOS = :os AND idStatusAcordo = :ativo LIMIT 1"),
            daOS)))
        return exq::db::refuse(c, QStringLiteral("OS já Possui Acordo Cadastrado!"));
    // The open invoices are read in full before anything is written: their sum limits the
    // discount, and the list drives the removal loop. The inner block ends the query before the
    // removals change the rows it selects from.
    QList<int> abertas;
    exq::Money vlAberto;
    {
        exq::db::Query q(c.db(),
                         QStringLiteral("SELECT F.idFatura, F.vlFatura FROM funFaturaOS FO "
                                        "JOIN cntFatura F ON F.idFatura = FO.idFatura "
                                        "WHERE FO.idOS = :os AND F.flExcluida = 0 AND F.dtPago IS NULL "
                                        "ORDER BY F.idFatura"),
                         {{QStringLiteral(":os"), idOS.toInt()}});
        while (q.next()) {
            abertas << static_cast<int>(q.integer(QStringLiteral("idFatura")));
            vlAberto += q.money(QStringLiteral("vlFatura"));
        }
    }
    if (abertas.isEmpty())
        return exq::db::refuse(c, QStringLiteral("A OS não possui fatura em aberto para o acordo."));
    const QVariant desconto = c.in(QStringLiteral("@vlDesconto"), QVariant());
    // A missing discount counts as zero. The whole open amount is still accepted: with open
    // invoices of 100,00 and 50,50, a discount of 150,50 passes and 150,51 is refused.
    const exq::Money vlDesconto = exq::db::isNull(desconto) ? exq::Money() : exq::db::asMoney(desconto);
    if (vlDesconto < exq::Money() || vlDesconto > vlAberto)
        return exq::db::refuse(c, QStringLiteral("O desconto do acordo deve estar entre 0,00 e o total em aberto."));
    // An absent or unreadable date comes out invalid here, and the insert then uses the server's
    // clock, not that of the workstation.
    const QDateTime dtAcordo = exq::db::asDateTime(c.in(QStringLiteral("@dtAcordo"), QVariant()));

    // The agreement goes in before the invoices are touched because each row of
    // funFaturaSubstituidaAcordoOS references its key, which RETURNING gives back in the same
    // statement.
    const QVariant idAcordo =
        c.scalar(QStringLiteral(
                     "INSERT INTO funAcordoOS (idOS, dtAcordo, idStatusAcordo, vlDesconto, dsAcordo, dsObservacao, "
                     "idUsuario, idFuncionarioExecutante, idUsuarioGerente, idUsuarioGeare, idUsuarioSuperintendente, "
                     "idFilialExecutante) VALUES (:os, :dt, :ativo, :desconto, :ds, :obs, :usuario, :executante, "
                     ":gerente, :geare, :superintendente, :filial) RETURNING idAcordo"),
                 {{QStringLiteral(":os"), idOS.toInt()},
                  {QStringLiteral(":dt"), dtAcordo.isValid() ? QVariant(dtAcordo) : QVariant(c.db().serverNow())},
                  {QStringLiteral(":ativo"), exq::service_orders::kStatusAcordoAtivo},
                  {QStringLiteral(":desconto"), QVariant::fromValue(vlDesconto)},
                  {QStringLiteral(":ds"), entradaOuNulo(c, "@dsAcordo")},
                  {QStringLiteral(":obs"), entradaOuNulo(c, "@dsObservacao")},
                  {QStringLiteral(":usuario"), entradaOuNulo(c, "@idUsuario")},
                  {QStringLiteral(":executante"), entradaOuNulo(c, "@idFuncionarioExecutante")},
                  {QStringLiteral(":gerente"), entradaOuNulo(c, "@idUsuarioGerente")},
                  {QStringLiteral(":geare"), entradaOuNulo(c, "@idUsuarioGeare")},
                  {QStringLiteral(":superintendente"), entradaOuNulo(c, "@idUsuarioSuperintendente")},
                  {QStringLiteral(":filial"), entradaOuNulo(c, "@idFilialExecutante")}});
    // For each open invoice the removal comes first and the record of the replacement second. That
    // record has a foreign key to cntFatura, so the removal has to leave the invoice's row in
    // place, marked as excluded. The login is passed on to the removal procedure.
    for (const int idFatura : abertas) {
        exq::db::StoredProc exclui(c.db(), QStringLiteral("SPDcntFatura"));
        exclui.setParam(QStringLiteral("@idFatura"), idFatura)
            .setParam(QStringLiteral("@nmLoginConectado"), entradaOuNulo(c, "@nmLoginConectado"));
        exclui.ExecProc();
        // Any result but 1 refuses the whole agreement, naming the invoice. Unlike the refusals
        // above, this one comes after writes: the agreement row, and perhaps some replacements,
        // have been made by then, and they belong together with the rest of the call.
        if (exclui.Retorno() != 1)
            return exq::db::refuse(c, QStringLiteral("A fatura %1 da OS não pôde ser substituída.").arg(idFatura));
        c.exec(QStringLiteral("INSERT INTO funFaturaSubstituidaAcordoOS (idAcordo, idFatura) VALUES (:a, :f)"),
               {{QStringLiteral(":a"), idAcordo}, {QStringLiteral(":f"), idFatura}});
    }
    c.out(QStringLiteral("@idAcordo"), idAcordo);
    c.setRetorno(1);
}

// One instalment of an agreement: an invoice of the agreement's order, live, in no agreement yet.
void spiFaturaAcordo(ProcedureCall& c)
{
    const QVariant idFatura = c.in(QStringLiteral("@idFatura"), QVariant());
    const QVariant idAcordo = c.in(QStringLiteral("@idAcordo"), QVariant());
    if (exq::db::isNull(idFatura) || exq::db::isNull(idAcordo))
        return exq::db::refuse(c, QStringLiteral("A parcela do acordo precisa da fatura e do acordo."));
    // One query proves all the conditions: the agreement exists, the invoice is linked to the same
    // order, it is not excluded, and no agreement holds it as an instalment. Invoices replaced by
    // spiAcordo fail on flExcluida, so the instalments must be new invoices of the order.
    // Whichever condition fails, the caller gets the same refusal. The agreement's status is not
    // looked at.
    const QVariant daOS =
        c.scalar(QStringLiteral("SELECT F.idFatura FROM funAcordoOS A JOIN funFaturaOS FO ON FO.idOS = A.idOS "
                                "JOIN cntFatura F ON F.idFatura = FO.idFatura AND F.flExcluida = 0 "
                                "WHERE A.idAcordo = :a AND F.idFatura = :f "
                                "AND NOT EXISTS (SELECT 1 FROM funFaturaAcordoOS X WHERE X.idFatura = F.idFatura)"),
                 {{QStringLiteral(":a"), idAcordo.toInt()}, {QStringLiteral(":f"), idFatura.toInt()}});
    if (exq::db::isNull(daOS))
        return exq::db::refuse(
            c, QStringLiteral("A fatura %1 não é uma parcela livre da OS do acordo.").arg(idFatura.toInt()));
    // Optional: when missing it is stored as Null, and when given it is stored without being
    // compared to the invoice's own value.
    const QVariant valor = c.in(QStringLiteral("@vlFaturaAcordo"), QVariant());
    // An empty justification is kept as an empty text, never Null.
    QString justificativa = c.in(QStringLiteral("@dsJustificativa"), QVariant()).toString();
    // An absent input turns into a null QString, which Qt would bind as SQL Null; the literal is
    // empty but not null.
    if (justificativa.isNull())
        justificativa = QStringLiteral("");
    // An absent or invalid due date is stored as Null and does not refuse the instalment.
    const QDate vencimento = exq::db::asDate(c.in(QStringLiteral("@dtVencimento"), QVariant()));
    const QVariant id = c.scalar(
        QStringLiteral("INSERT INTO funFaturaAcordoOS (idFatura, idAcordo, dtVencimento, vlFaturaAcordo, "
                       "dsJustificativa) VALUES (:f, :a, :v, :vl, :j) RETURNING idFaturaAcordo"),
        {{QStringLiteral(":f"), idFatura.toInt()},
         {QStringLiteral(":a"), idAcordo.toInt()},
         {QStringLiteral(":v"), vencimento.isValid() ? QVariant(vencimento) : QVariant()},
         {QStringLiteral(":vl"), exq::db::isNull(valor) ? QVariant() : QVariant::fromValue(exq::db::asMoney(valor))},
         {QStringLiteral(":j"), justificativa}});
    c.out(QStringLiteral("@idFaturaAcordo"), id);
    c.setRetorno(1);
}

// The initialiser runs while the program's static objects are set up, and the constant exists only
// to trigger it. It registers the migrations, the tables tied to an order and the procedures. The
// second migration alters funAcordoOS and the third references it, so that table must exist before
// they are applied.
const bool registeredAcordosOS = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_0817_service_orders_fatura_acordo"),
        QStringLiteral("CREATE TABLE funFaturaAcordoOS ("
                       " idFaturaAcordo {{ID}},"
                       " idFatura INTEGER NOT NULL REFERENCES cntFatura (idFatura),"
                       " idAcordo INTEGER,"
                       " dtVencimento {{DATE}},"
                       " vlFaturaAcordo BIGINT,"
                       " dsJustificativa VARCHAR(250));"
                       "CREATE INDEX ixFunFaturaAcordoOS_Fatura ON funFaturaAcordoOS (idFatura);"
                       "CREATE INDEX ixFunFaturaAcordoOS_Acordo ON funFaturaAcordoOS (idAcordo)"),
    });
    // What an agreement records besides its order, date, status and discount: its history text
    // and observation, who registered it, the executor (as a person or as an employee with the
    // branch), the manager, the GEARE and the superintendent; and the names of the statuses.
    exq::db::Migrations::add({
        QStringLiteral("20261213_2245_service_orders_acordo_os_completo"),
        QStringLiteral("ALTER TABLE funAcordoOS ADD COLUMN dsAcordo VARCHAR(250);"
                       "ALTER TABLE funAcordoOS ADD COLUMN dsObservacao VARCHAR(250);"
                       "ALTER TABLE funAcordoOS ADD COLUMN idUsuario INTEGER;"
                       "ALTER TABLE funAcordoOS ADD COLUMN idUsuarioExecutante INTEGER;"
                       "ALTER TABLE funAcordoOS ADD COLUMN idFuncionarioExecutante INTEGER;"
                       "ALTER TABLE funAcordoOS ADD COLUMN idFilialExecutante INTEGER;"
                       "ALTER TABLE funAcordoOS ADD COLUMN idUsuarioGerente INTEGER;"
                       "ALTER TABLE funAcordoOS ADD COLUMN idUsuarioGeare INTEGER;"
                       "ALTER TABLE funAcordoOS ADD COLUMN idUsuarioSuperintendente INTEGER;"
                       "CREATE TABLE funStatusAcordo ("
                       " idStatusAcordo INTEGER PRIMARY KEY,"
                       " dsStatus VARCHAR(50) NOT NULL);"
                       "INSERT INTO funStatusAcordo (idStatusAcordo, dsStatus) VALUES (1, 'Ativo');"
                       "CREATE TABLE funDescontoAcordoOS ("
                       " idDescontoAcordoOS {{ID}},"
                       " qtdDiasMinimo INTEGER NOT NULL,"
                       " nnPeriodoDivida INTEGER NOT NULL,"
                       " prDesconto BIGINT NOT NULL);"
                       "CREATE UNIQUE INDEX uxFunDescontoAcordoOS_Periodo ON funDescontoAcordoOS (nnPeriodoDivida)"),
    });
    // The order's unpaid invoices an agreement replaced: the save marks them excluded and writes
    // one row each; deleting the agreement makes them live again from these rows.
    exq::db::Migrations::add({
        QStringLiteral("20261214_0115_service_orders_fatura_substituida_acordo"),
        QStringLiteral("CREATE TABLE funFaturaSubstituidaAcordoOS ("
                       " idAcordo INTEGER NOT NULL REFERENCES funAcordoOS (idAcordo),"
                       " idFatura INTEGER NOT NULL REFERENCES cntFatura (idFatura),"
                       " PRIMARY KEY (idAcordo, idFatura));"
                       "CREATE INDEX ixFunFaturaSubstituidaAcordoOS_Fatura ON funFaturaSubstituidaAcordoOS (idFatura)"),
    });
    // Neither this table nor the next has an idOS column: their rows belong to an order only
    // through the agreement, so each is registered with idAcordo and funAcordoOS as the way to it.
    exq::ordens::RegistraTabelaDaOS({.tabela = QStringLiteral("funFaturaAcordoOS"),
                                     .coluna = QStringLiteral("idAcordo"),
                                     .origem = QStringLiteral("funAcordoOS"),
                                     .chaveOrigem = QStringLiteral("idAcordo")});
    exq::ordens::RegistraTabelaDaOS({.tabela = QStringLiteral("funFaturaSubstituidaAcordoOS"),
                                     .coluna = QStringLiteral("idAcordo"),
                                     .origem = QStringLiteral("funAcordoOS"),
                                     .chaveOrigem = QStringLiteral("idAcordo")});
    // The names registered here are what callers use to reach the functions above. The first two
    // come from shared constants, so a rename there reaches this registration as well; the
    // discount table's three are literals and must match the callers' text.
    exq::db::ProcedureRegistry::add({QString::fromLatin1(exq::service_orders::kSPIfunAcordoOS2), spiAcordo, true});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(exq::service_orders::kSPIfunFaturaAcordoOS), spiFaturaAcordo});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPIfunDescontoAcordoOS"), spiDescontoAcordo});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUfunDescontoAcordoOS"), spuDescontoAcordo});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPDfunDescontoAcordoOS"), spdDescontoAcordo});
    return true;
}();

} // namespace
