// The boleto table and remittance-movement table of every bank, the counter each boleto table
// draws its our-numbers from, and the procedures of the tables this program generates boletos
// for: the next our-number, and the whole row with its first movement (and its PIX texts, in
// the tables that keep them).
//
// Amounts are BIGINT cents; due and document dates are whole days; flags SMALLINT 0/1.
#include "bank_collection/BoletoTables.h"
#include "platform/db/Money.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace {

using exq::boleto::BancoBoleto;
using exq::db::ProcedureCall;
using exq::db::SqlParams;

// Text is cut to its column, as a server cuts a value handed to a procedure's varchar
// parameter; WholeText is refused when longer (a PIX code cut short could not be paid).
enum class Kind { Text, WholeText, Integer, Money, Date, DateTime, Flag };

// Characters of the PIX code and of its location, in the tables that keep them.
constexpr int kPixCodeWidth = 400;
// Both widths serve the table definition and the length check in columnValue, so a text that
// passes the check fits its column. A change here does not widen a table that already exists.
constexpr int kPixUrlWidth = 100;

// One description feeds the table definition, the conversion of values and the text of the
// inserts. The name therefore serves three times: as the column, as the parameter with "@" in
// front and as the placeholder with ":" in front.
struct Column {
    QString name;
    Kind kind;
    int width = 0; // characters of a text column
};

// The columns of a boleto row after its key, as the whole-row procedure writes them.
std::vector<Column> boletoColumns(const BancoBoleto& t)
{
    // tablesDdl creates the tables from this same list, and the inserts name each entry of it. A
    // column added here without a step that adds it to existing tables makes their inserts fail.
    // Only widths depend on the bank; names, kinds and order are the same for all tables.
    std::vector<Column> columns{
        {QStringLiteral("dsLocalPagamento"), Kind::Text, 90},
        {QStringLiteral("nmCedente"), Kind::Text, 50},
        {QStringLiteral("cdCNPJCedente"), Kind::Text, 20},
        {QStringLiteral("dsAgenciaCodCedente"), Kind::Text, 30},
        // The whole account text; C6 accounts have twelve digits.
        {QStringLiteral("cdCedente"), Kind::Text, 20},
        {QStringLiteral("dsEnderecoCedente"), Kind::Text, 50},
        {QStringLiteral("dtEmissao"), Kind::DateTime},
        {QStringLiteral("dtDocumento"), Kind::Date},
        {QStringLiteral("nnDocumento"), Kind::Text, 25},
        {QStringLiteral("cdEspecieDoc"), Kind::Text, 2},
        {QStringLiteral("nnEspecieDoc"), Kind::Integer},
        {QStringLiteral("cdAceite"), Kind::Text, 1},
        {QStringLiteral("nnNossoNumero"), Kind::Text, t.nossoNumeroWidth},
        {QStringLiteral("dsNossoNumero"), Kind::Text, t.nossoNumeroTextWidth},
        {QStringLiteral("cdCarteira"), Kind::Text, t.carteiraWidth},
        {QStringLiteral("cdEspecie"), Kind::Text, 2},
        {QStringLiteral("vlDocumento"), Kind::Money},
        {QStringLiteral("dtVencimento"), Kind::Date},
        {QStringLiteral("nmSacado"), Kind::Text, 50},
        {QStringLiteral("cdCPFSacado"), Kind::Text, 15},
        {QStringLiteral("nmEnderecoSacado"), Kind::Text, 50},
        {QStringLiteral("nnEnderecoSacado"), Kind::Text, 10},
        {QStringLiteral("nmBairroSacado"), Kind::Text, 50},
        {QStringLiteral("nmCidadeSacado"), Kind::Text, 30},
        {QStringLiteral("cdUFSacado"), Kind::Text, 2},
        {QStringLiteral("cdCEPSacado"), Kind::Text, 10},
        {QStringLiteral("cdCodBarras"), Kind::Text, 50},
        {QStringLiteral("dsLinhaDigitavel"), Kind::Text, 60},
    };
    // Gives dsInstrucoes1 to dsInstrucoes6.
    for (int i = 1; i <= 6; ++i)
        columns.push_back({QStringLiteral("dsInstrucoes%1").arg(i), Kind::Text, 75});
    const std::vector<Column> rest{
        {QStringLiteral("idFilialEmite"), Kind::Integer},     {QStringLiteral("dtPago"), Kind::DateTime},
        {QStringLiteral("dtCredito"), Kind::DateTime},        {QStringLiteral("vlLiquido"), Kind::Money},
        {QStringLiteral("dtTarifa"), Kind::DateTime},         {QStringLiteral("vlTarifa"), Kind::Money},
        {QStringLiteral("dtProcessamento"), Kind::DateTime},  {QStringLiteral("idUsuarioProcessa"), Kind::Integer},
        {QStringLiteral("idFatura"), Kind::Integer},          {QStringLiteral("flImpresso"), Kind::Flag},
        {QStringLiteral("flSacadoPessoaFisica"), Kind::Flag},
    };
    columns.insert(columns.end(), rest.begin(), rest.end());
    return columns;
}

// The names in double braces are not SQL types: they stay as placeholders in the text handed to
// Migrations, since the two engines name these types differently.
QString columnType(const Column& c)
{
    switch (c.kind) {
    case Kind::Text:
    case Kind::WholeText:
        return QStringLiteral("VARCHAR(%1)").arg(c.width);
    case Kind::Integer:
        return QStringLiteral("INTEGER");
    case Kind::Money:
        return QStringLiteral("BIGINT");
    case Kind::Date:
        return QStringLiteral("{{DATE}}");
    case Kind::DateTime:
        return QStringLiteral("{{DATETIME}}");
    case Kind::Flag:
        return QStringLiteral("SMALLINT");
    }
    return {};
}

// Joins the whole schema into one text of statements separated by semicolons. The counter table
// comes first because each bank's part ends by inserting its own row there, and a boleto table
// comes before the movement table that references it.
QString tablesDdl()
{
    QString ddl = QStringLiteral("CREATE TABLE %1 (boletoTable VARCHAR(40) PRIMARY KEY, lastNumber BIGINT NOT NULL);")
                      .arg(QString::fromLatin1(exq::boleto::kOurNumberCounter));
    for (const BancoBoleto& t : exq::boleto::bancosBoleto()) {
        QStringList columns{QStringLiteral("idBoleto {{ID}}")};
        for (const Column& c : boletoColumns(t)) {
            QString definition = c.name + u' ' + columnType(c);
            // The default serves inserts that leave flImpresso out. The whole-row insert names the
            // column, so it writes the value it was given, Null included.
            if (c.name == QStringLiteral("idFatura"))
                definition += QStringLiteral(" REFERENCES cntFatura (idFatura)");
            else if (c.name == QStringLiteral("flImpresso"))
                definition += QStringLiteral(" DEFAULT 0");
            columns << definition;
        }
        // The PIX columns are added here and not in boletoColumns, so that list holds just what
        // the tables of all banks share; boletoColumnNames relies on this.
        if (t.pix)
            columns << QStringLiteral("codQrCode VARCHAR(%1)").arg(kPixCodeWidth)
                    << QStringLiteral("codUrlQrCode VARCHAR(%1)").arg(kPixUrlWidth);
        ddl += QStringLiteral("CREATE TABLE %1 (%2);").arg(t.boleto, columns.join(QStringLiteral(", ")));
        // Two boletos of a table never share an our-number, whatever wrote them.
        ddl += QStringLiteral("CREATE UNIQUE INDEX ux%1_nnNossoNumero ON %1 (nnNossoNumero);").arg(t.boleto);
        // A REFERENCES clause creates no index by itself, so a search by invoice needs this one.
        ddl += QStringLiteral("CREATE INDEX ix%1_idFatura ON %1 (idFatura);").arg(t.boleto);
        ddl += QStringLiteral("CREATE TABLE %1 (idBoletoArquivoRemessa {{ID}},"
                              " idBoleto INTEGER NOT NULL REFERENCES %2 (idBoleto),"
                              " idArquivoRemessa INTEGER, cdMovimento VARCHAR(2), dtMovimento {{DATETIME}},"
                              " idUsuarioMovimento INTEGER);")
                   .arg(t.remittance(), t.boleto);
        // The same holds for the reference from a movement to its boleto.
        ddl += QStringLiteral("CREATE INDEX ix%1_idBoleto ON %1 (idBoleto);").arg(t.remittance());
        // The counter starts after the highest number already in the table.
        ddl += QStringLiteral("INSERT INTO %1 (boletoTable, lastNumber) SELECT '%2', "
                              "COALESCE(MAX(CAST(nnNossoNumero AS BIGINT)), 0) FROM %2;")
                   .arg(QString::fromLatin1(exq::boleto::kOurNumberCounter), t.boleto);
    }
    // Drops the last semicolon. The registration below starts its own addition with one, so the
    // two texts join without an empty statement between them.
    ddl.chop(1);
    return ddl;
}

// A parameter as the column stores it; Null stays Null. Texts longer than their column are
// cut, as a server cuts a value handed to a procedure's varchar parameter.
QVariant columnValue(const QVariant& value, const Column& c)
{
    // Tested first because the conversions below would turn a missing value into an empty text, a
    // zero or a false flag, which the row could not tell from a real one.
    if (exq::db::isNull(value))
        return {};
    switch (c.kind) {
    case Kind::Text:
        // With a width of 1, "Nao" is stored as "N". No error tells the caller of the cut.
        return value.toString().left(c.width);
    case Kind::WholeText: {
        const QString text = value.toString();
        if (text.size() > c.width)
            throw exq::db::DbError(QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres; foram informados %3.")
                                       .arg(c.name)
                                       .arg(c.width)
                                       .arg(text.size()));
        return text;
    }
    case Kind::Integer: {
        bool ok = false;
        // toLongLong gives 0 for a text that is not a number, so the flag is what separates a real
        // 0 from a bad value.
        const qlonglong number = value.toLongLong(&ok);
        if (!ok)
            throw exq::db::DbError(QStringLiteral("@%1: número inválido: %2").arg(c.name, value.toString()));
        return number;
    }
    case Kind::Money:
        // A value that is already Money passes untouched, with no detour through double that could
        // round it. Other types are read as a double first.
        return value.typeId() == qMetaTypeId<exq::Money>()
                   ? value
                   : QVariant::fromValue(exq::Money::fromDouble(value.toDouble()));
    case Kind::Date: {
        const QDate date = exq::db::asDate(value);
        // A value that gives no valid date is stored as Null, unlike a bad integer, which is
        // refused.
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case Kind::DateTime: {
        const QDateTime moment = exq::db::asDateTime(value);
        return moment.isValid() ? QVariant(moment) : QVariant();
    }
    case Kind::Flag:
        return exq::db::asBool(value) ? 1 : 0;
    }
    return {};
}

// Reads the parameter by its column's name. The empty default makes a parameter the caller left
// out a Null in the row instead of an error.
QVariant columnValue(ProcedureCall& call, const Column& c)
{
    return columnValue(call.in(QLatin1Char('@') + c.name, QVariant()), c);
}

// The next our-number without a row: the generators store the whole row afterwards.
void nextNumber(ProcedureCall& call, const BancoBoleto& t)
{
    // The update both advances the counter and returns the new number. The check then refuses a
    // table without a counter row and a number wider than its column.
    call.out(QStringLiteral("nnNossoNumero"),
             exq::boleto::checkedOurNumber(
                 t, call.scalar(exq::boleto::nextNumberSql(), {{QStringLiteral(":boletoTable"), t.boleto}})));
}

// The placeholder names must match those insertSql writes into the statement; both come from the
// same column list.
SqlParams rowParams(ProcedureCall& call, const std::vector<Column>& columns)
{
    SqlParams params;
    for (const Column& c : columns)
        params.add(QLatin1Char(':') + c.name, columnValue(call, c));
    return params;
}

// The values of a movement of a boleto, its key left to the caller.
SqlParams movementParams(ProcedureCall& call)
{
    // The key is left out because the two engines get it differently: PostgreSQL takes it from the
    // boleto insert within the same statement, while on SQLite the caller adds :idBoleto once the
    // row has been stored.
    return {{QStringLiteral(":idArquivoRemessa"), call.in(QStringLiteral("@idArquivoRemessa"), QVariant())},
            {QStringLiteral(":cdMovimento"), call.in(QStringLiteral("@cdMovimento"))},
            {QStringLiteral(":dtMovimento"), exq::db::asDateTime(call.in(QStringLiteral("@dtMovimento")))},
            {QStringLiteral(":idUsuarioMovimento"), call.in(QStringLiteral("@idUsuarioMovimento"), QVariant())}};
}

// The statements that store a whole boleto row with its first movement.
struct InsertSql {
    QString server; // PostgreSQL: both rows in one statement, one round trip
    QString row;    // SQLite: the row, then
    QString first;  // its movement
};

// Prepares the texts for both engines from the column list, so the order of names and the order of
// values cannot drift apart.
InsertSql insertSql(const BancoBoleto& t, const std::vector<Column>& columns)
{
    QStringList names;
    QStringList values;
    for (const Column& c : columns) {
        names << c.name;
        values << QLatin1Char(':') + c.name;
    }
    const QString row = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING idBoleto")
                            .arg(t.boleto, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    const QString movementColumns =
        QStringLiteral("INSERT INTO %1 (idBoleto, idArquivoRemessa, cdMovimento, dtMovimento, idUsuarioMovimento) ")
            .arg(t.remittance());
    InsertSql sql;
    // The parts of one PostgreSQL statement do not see each other's changes in the tables, so the
    // movement must take the new key from what b returns and not from the boleto table. The left
    // join still gives the boleto's key when no movement came back, which lets the caller notice
    // that case. If b returns no row, the whole result is empty.
    sql.server = QStringLiteral("WITH b AS (%1), m AS (%2SELECT b.idBoleto, :idArquivoRemessa, :cdMovimento, "
                                ":dtMovimento, :idUsuarioMovimento FROM b RETURNING idBoleto, idBoletoArquivoRemessa) "
                                "SELECT b.idBoleto, m.idBoletoArquivoRemessa FROM b LEFT JOIN m ON m.idBoleto = "
                                "b.idBoleto")
                     .arg(row, movementColumns);
    sql.row = row;
    sql.first = movementColumns + QStringLiteral("VALUES (:idBoleto, :idArquivoRemessa, :cdMovimento, :dtMovimento, "
                                                 ":idUsuarioMovimento) RETURNING idBoletoArquivoRemessa");
    return sql;
}

// Stores a whole boleto row (the our-number drawn beforehand) and queues its first movement:
// both or neither, also when no transaction of the caller holds them. Retorno -1 when the row
// was not stored, and then nothing was; a row stored without its movement is an error.
void insertWithMovement(ProcedureCall& call, const BancoBoleto& t, const std::vector<Column>& columns,
                        const InsertSql& sql)
{
    exq::db::Connection& c = call.db();
    std::optional<exq::db::Transaction> own;
    // A transaction is opened only when the caller has none. Otherwise own stays empty, and
    // committing or undoing the work is left to the caller.
    if (c.transactionDepth() == 0)
        own.emplace(c);
    const SqlParams movementValues = movementParams(call);
    SqlParams params = rowParams(call, columns);
    // The PostgreSQL statement holds both inserts, so it needs the row's values and the movement's
    // values in one set.
    for (const auto& [name, value] : movementValues.items())
        params.add(name, value);
    QVariant id;
    QVariant idMovimento;
    if (c.engine() == exq::db::Engine::Postgres) {
        // The caller may ask for one generic plan to be used whatever the values are; without the
        // parameter the statement is planned for the values of this call.
        const bool planoUnico = exq::db::asBool(call.in(QString::fromLatin1(exq::boleto::kPlanoUnico), false));
        exq::db::Query q(c, sql.server, params,
                         planoUnico ? exq::db::Connection::Plan::Generic : exq::db::Connection::Plan::ForValues);
        // No row means the boleto was not stored: both ids stay Null and Retorno becomes -1.
        if (q.next()) {
            id = q.value(QStringLiteral("idBoleto"));
            idMovimento = q.value(QStringLiteral("idBoletoArquivoRemessa"));
        }
    } else {
        id = c.scalar(sql.row, params);
        // Without a key there is no boleto for a movement to refer to, so the second insert is
        // skipped.
        if (!exq::db::isNull(id)) {
            SqlParams first = movementValues;
            first.add(QStringLiteral(":idBoleto"), id);
            idMovimento = c.scalar(sql.first, first);
        }
    }
    // Thrown before the commit below, so a transaction opened here ends without being committed.
    // Inside a caller's transaction the boleto row is already written, and the caller must roll
    // back for the message to hold.
    if (!exq::db::isNull(id) && exq::db::isNull(idMovimento))
        throw exq::db::DbError(QStringLiteral("O procedimento %1 gravou o boleto sem o seu movimento de remessa; "
                                              "nada foi gravado.")
                                   .arg(t.insertProcedure()));
    call.out(QStringLiteral("idBoleto"), id);
    call.out(QStringLiteral("idBoletoArquivoRemessa"), idMovimento);
    call.setRetorno(exq::db::isNull(id) ? -1 : 1);
    // Comes last so that nothing is made permanent before the check of the movement has passed.
    if (own)
        own->commit();
}

// The columns the whole-row procedure of a table writes.
std::vector<Column> storedColumns(const BancoBoleto& t)
{
    std::vector<Column> columns = boletoColumns(t);
    // The cemetery set also keeps a sale's discount on the row (a later step adds the columns).
    if (t.descontoDeVenda) {
        // These two stay out of boletoColumns on purpose: the cemetery step adds them with ALTER
        // TABLE, which would fail if tablesDdl had already created them.
        columns.push_back({QStringLiteral("vlDesconto"), Kind::Money});
        columns.push_back({QStringLiteral("dtLimiteDesconto"), Kind::Date});
    }
    if (t.pix)
        columns.insert(columns.end(), {{QStringLiteral("codQrCode"), Kind::WholeText, kPixCodeWidth},
                                       {QStringLiteral("codUrlQrCode"), Kind::WholeText, kPixUrlWidth}});
    // storeBoletos and the registered procedure both take their columns from here, so a row has
    // the same columns by either way.
    return columns;
}

void registerProcedures(const BancoBoleto& t)
{
    // The lambda keeps its own copy of the bank's description, because it runs long after the
    // reference it was given may have gone.
    exq::db::ProcedureRegistry::add({t.nextNumberProcedure(), [t](ProcedureCall& c) { nextNumber(c, t); }});
    const std::vector<Column> columns = storedColumns(t);
    // The column list and the statement texts are built once, at registration, and kept in the
    // lambda; a call only converts and binds its values.
    exq::db::ProcedureRegistry::add(
        {t.insertProcedure(), [t, columns, insert = insertSql(t, columns)](ProcedureCall& c) {
             insertWithMovement(c, t, columns, insert);
         }});
}

// The initializer runs while the program's static objects are being set up, and true only gives
// the constant a value. Code called from here must not depend on static objects of other source
// files, whose order of initialization is not fixed.
const bool registeredBoletoTables = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261212_2152_bank_collection_boletos"),
        tablesDdl() +
            // The PIX switch of the Safra boletos, without a value until the administrator sets one.
            QStringLiteral(";INSERT INTO cntParametro (idParametro, nmParametro, dsParametro) VALUES "
                           "(9110, 'BOLETO SAFRA - Gera PIX', 'Gera o código PIX (BR Code) de cada boleto do Safra')"),
        // Numbers given by hand leave the identity behind; the next new parameter comes after them.
        QStringLiteral("SELECT setval(pg_get_serial_sequence('cntparametro', 'idparametro'), "
                       "(SELECT MAX(idParametro) FROM cntParametro))"),
    });
    for (const BancoBoleto& t : exq::boleto::bancosBoleto()) {
        // Tables, indexes and counters are created for each bank in the list, but only the banks
        // marked as generated get the two procedures.
        if (t.generated)
            registerProcedures(t);
    }
    return true;
}();

} // namespace

// The first bank can stand for all of them because only widths differ between banks. The names of
// the PIX and discount columns, which some tables have in addition, are not in the result. The
// list of banks must not be empty.
QStringList exq::boleto::boletoColumnNames()
{
    QStringList names{QStringLiteral("idBoleto")};
    for (const Column& c : boletoColumns(bancosBoleto().front()))
        names << c.name;
    return names;
}

// Advancing and reading in one statement keeps two sessions from drawing the same number: the
// second waits for the row until the first one's transaction ends. A counter at 41 becomes 42 and
// 42 is the number drawn; one that starts at 0 gives 1 first. A table without a counter row
// returns nothing, which checkedOurNumber turns into an error.
QString exq::boleto::nextNumberSql()
{
    return QStringLiteral("UPDATE %1 SET lastNumber = lastNumber + 1 WHERE boletoTable = :boletoTable "
                          "RETURNING lastNumber")
        .arg(QString::fromLatin1(kOurNumberCounter));
}

// Draws a block at once and returns its last number. With the counter at 100 and :quantos 5 it
// returns 105, and the block is 101 to 105, so the first number is the result minus :quantos plus
// 1.
QString exq::boleto::nextNumbersSql()
{
    return QStringLiteral("UPDATE %1 SET lastNumber = lastNumber + :quantos WHERE boletoTable = :boletoTable "
                          "RETURNING lastNumber")
        .arg(QString::fromLatin1(kOurNumberCounter));
}

// Right only for the numbers drawn last, with no other draw since. With 101 to 105 drawn and 106
// taken by another, giving back 5 sets the counter to 101; later draws would reach 106 again, and
// the unique index would refuse it. Giving back in the transaction that drew the block prevents
// this, as the counter row stays locked until it ends.
QString exq::boleto::givenBackNumbersSql()
{
    return QStringLiteral("UPDATE %1 SET lastNumber = lastNumber - :quantos WHERE boletoTable = :boletoTable")
        .arg(QString::fromLatin1(kOurNumberCounter));
}

// Stores many boletos that share the values of one movement and returns their keys in the order of
// the rows. Each row must bring its our-number, already drawn. No transaction is opened here,
// unlike in insertWithMovement: the caller must hold one, because a failure can show up after rows
// have been written.
QList<exq::boleto::StoredBoleto> exq::boleto::storeBoletos(exq::db::Connection& c, const BancoBoleto& t,
                                                           const QList<BoletoInputs>& rows,
                                                           const BoletoInputs& movement)
{
    const std::vector<Column> columns = storedColumns(t);
    const auto valuesOf = [&columns](const BoletoInputs& inputs, const QString& suffix, QStringList& names,
                                     SqlParams& params) {
        // Inputs are found by name, so their order does not matter. If a name comes twice the last
        // value wins, a column without an input becomes Null, and an input that matches no column
        // is not stored.
        QHash<QString, QVariant> byName;
        for (const auto& [name, value] : inputs)
            byName.insert(name, value);
        for (const Column& column : columns) {
            // The suffix keeps the placeholders of different rows apart when they share a
            // statement; a single row uses an empty one.
            names << QLatin1Char(':') + column.name + suffix;
            params.add(names.last(), columnValue(byName.value(QLatin1Char('@') + column.name), column));
        }
    };
    SqlParams movementValues;
    // Dropping the first character turns "@cdMovimento" into ":cdMovimento". The names must be
    // those the movement insert uses; only the date is converted.
    for (const auto& [name, value] : movement)
        movementValues.add(QLatin1Char(':') + name.mid(1),
                           name == QStringLiteral("@dtMovimento") ? QVariant(exq::db::asDateTime(value)) : value);
    QStringList columnNames;
    for (const Column& column : columns)
        columnNames << column.name;
    const QString movementInsert =
        QStringLiteral("INSERT INTO %1 (idBoleto, idArquivoRemessa, cdMovimento, dtMovimento, idUsuarioMovimento) ")
            .arg(t.remittance());
    QList<StoredBoleto> stored;
    if (c.engine() != exq::db::Engine::Postgres) {
        // Local: one row after another in the caller's transaction.
        const InsertSql sql = insertSql(t, columns);
        for (const BoletoInputs& row : rows) {
            QStringList names;
            SqlParams params;
            valuesOf(row, QString(), names, params);
            StoredBoleto boleto;
            // A Null key becomes 0, which skips the movement and is caught by the check at the
            // end.
            boleto.idBoleto = c.scalar(sql.row, params).toInt();
            SqlParams first = movementValues;
            first.add(QStringLiteral(":idBoleto"), boleto.idBoleto);
            boleto.idBoletoArquivoRemessa = boleto.idBoleto > 0 ? c.scalar(sql.first, first).toInt() : 0;
            stored << boleto;
        }
    } else {
        // Every row and its movement in one statement, in slices that keep within the protocol's
        // limit of bound values.
        const qsizetype perStatement = std::max<qsizetype>(1, 30000 / static_cast<qsizetype>(columns.size()));
        // A table with the 45 shared columns gets 30000 / 45 = 666 rows a statement, so 1000 rows
        // go as 666 and then 334. The movement's few values come on top, still far below
        // PostgreSQL's limit of 65535.
        for (qsizetype from = 0; from < rows.size(); from += perStatement) {
            // The movement's values are bound once for each statement, whatever the number of rows
            // in it.
            SqlParams params = movementValues;
            QStringList lines;
            const qsizetype to = std::min(rows.size(), from + perStatement);
            for (qsizetype i = from; i < to; ++i) {
                QStringList names;
                // The numbering restarts at "_0" in each slice, so slices of equal size have the
                // same statement text.
                valuesOf(rows[i], QStringLiteral("_%1").arg(i - from), names, params);
                lines << u'(' + names.join(QStringLiteral(", ")) + u')';
            }
            exq::db::Query q(
                c,
                QStringLiteral("WITH b AS (INSERT INTO %1 (%2) VALUES %3 RETURNING idBoleto, nnNossoNumero), "
                               "m AS (%4SELECT b.idBoleto, :idArquivoRemessa, :cdMovimento, :dtMovimento, "
                               ":idUsuarioMovimento FROM b RETURNING idBoleto, idBoletoArquivoRemessa) "
                               "SELECT b.idBoleto, b.nnNossoNumero, m.idBoletoArquivoRemessa FROM b "
                               "LEFT JOIN m ON m.idBoleto = b.idBoleto")
                    .arg(t.boleto, columnNames.join(QStringLiteral(", ")), lines.join(QStringLiteral(", ")),
                         movementInsert),
                params);
            // SQL does not promise that returned rows come in the order of the VALUES lines, so
            // the keys are matched by our-number, which the unique index keeps distinct within a
            // table.
            QHash<QString, StoredBoleto> byNumber;
            while (q.next())
                byNumber.insert(q.text(QStringLiteral("nnNossoNumero")),
                                {static_cast<int>(q.integer(QStringLiteral("idBoleto"))),
                                 static_cast<int>(q.integer(QStringLiteral("idBoletoArquivoRemessa")))});
            // Walks the input again to restore its order. The number is compared as it was given,
            // not as columnValue stored it, so it must already fit its column: a number that was
            // cut would not be found.
            for (qsizetype i = from; i < to; ++i) {
                QString number;
                for (const auto& [name, value] : rows[i]) {
                    if (name == QStringLiteral("@nnNossoNumero"))
                        number = value.toString();
                }
                stored << byNumber.value(number);
            }
        }
    }
    for (const StoredBoleto& boleto : stored) {
        // Checks the results of both engines. The rows are written by now, so only a rollback by
        // the caller undoes them.
        if (boleto.idBoleto <= 0 || boleto.idBoletoArquivoRemessa <= 0)
            throw exq::db::DbError(
                QStringLiteral("Os boletos da tabela %1 não foram gravados com os seus movimentos de remessa; nada "
                               "foi gravado.")
                    .arg(t.boleto));
    }
    return stored;
}

QString exq::boleto::checkedOurNumber(const BancoBoleto& table, const QVariant& lastNumber)
{
    // Null is what the update leaves when no counter row carries the table's name.
    if (exq::db::isNull(lastNumber))
        throw exq::db::DbError(QStringLiteral("A tabela %1 não tem contador de nosso número.").arg(table.boleto));
    const QString nossoNumero = QString::number(lastNumber.toLongLong());
    // With a width of 8, 99999999 passes and 100000000 is refused. Without this check columnValue
    // would cut the number to its first digits, which could belong to another boleto. For a block,
    // checking its last number is enough because it is the highest.
    if (nossoNumero.size() > table.nossoNumeroWidth)
        throw exq::db::DbError(QStringLiteral("Os nossos números da tabela %1 se esgotaram (%2 dígitos).")
                                   .arg(table.boleto)
                                   .arg(table.nossoNumeroWidth));
    return nossoNumero;
}
