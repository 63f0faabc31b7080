// Promissory-note redemptions (funResgatePromissoria) and their instalments (funFaturaResgate,
// links to cntFatura of type 16). The code shown to users (cdResgate) comes from one counter
// row, which the update locks until the insert's transaction ends: two workstations never draw
// the same. Document numbers are the code followed by a three-digit sequence: 64 bits.
#include "sales/ResgatesPromissoria.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
#include "registries/Public.h"
#include "service_orders/Public.h"

namespace {

using exq::db::ProcedureCall;

// A text input cut to its column, as a server cuts a value handed to a varchar parameter;
// blank is Null.
QVariant texto(ProcedureCall& c, const char* nome, int largura)
{
    // Both a Null input and one of only blanks end as a Null QVariant, so the optional text
    // columns hold Null rather than an empty string.
    const QVariant v = c.in(QLatin1String(nome), QVariant());
    if (exq::db::isNull(v))
        return {};
    // The blanks go before the cut, so they don't use up the column's width: "  Rua A" at width 5
    // gives "Rua A", where cutting first would leave "Rua".
    const QString t = v.toString().trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t.left(largura));
}

// A key input; 0 or less is Null.
QVariant chave(ProcedureCall& c, const char* nome)
{
    const QVariant v = c.in(QLatin1String(nome), QVariant());
    // Text that is not a number converts to 0 and so ends as Null too: "7" gives 7, while "0",
    // "-3" and "abc" give Null. Callers can bind the result straight into SQL, where a comparison
    // with Null matches no row.
    return exq::db::isNull(v) || v.toLongLong() <= 0 ? QVariant() : QVariant(v.toLongLong());
}

// Tells whether the query finds a row for the key. The query must name its parameter :id and
// select a column that is not Null in a found row, since the selected value itself is what gets
// tested. A Null key answers false without a query.
bool existe(ProcedureCall& c, const QString& sql, const QVariant& id)
{
    return !exq::db::isNull(id) && !exq::db::isNull(c.scalar(sql, {{QStringLiteral(":id"), id}}));
}

// The values the insert and the update write; the reason when they cannot be written.
struct Campos {
    // Holds the placeholders that both statements share. The insert adds :cd and :usuario to them,
    // the update adds :id.
    exq::db::SqlParams params;
    // Empty means the values may be written.
    QString recusa;
};

// Checks date, person and branch in that order and reports the first that fails. These are the
// inputs behind the table's NOT NULL and foreign key columns, so a bad one comes back as a message
// to the user instead of a database error. The parameters are filled even on a refusal, so a
// caller has to look at recusa before using them.
Campos campos(ProcedureCall& c)
{
    Campos r;
    const QDateTime data = exq::db::asDateTime(c.in(QStringLiteral("@dtResgate"), QVariant()));
    const QVariant pessoa = chave(c, "@idPessoa");
    const QVariant filial = chave(c, "@idFilialResgate");
    if (!data.isValid())
        r.recusa = QStringLiteral("A data do resgate é obrigatória.");
    else if (!existe(c, QStringLiteral("SELECT idPessoa FROM tbgPessoa WHERE idPessoa = :id"), pessoa))
        r.recusa = QStringLiteral("O cliente do resgate não está cadastrado.");
    else if (!existe(c, QStringLiteral("SELECT idFilial FROM tbgFilial WHERE idFilial = :id"), filial))
        r.recusa = QStringLiteral("A filial do resgate não está cadastrada.");
    // The widths 50, 50 and 250 repeat the VARCHAR lengths in the migration below; a column that
    // changes its length needs the same change here.
    r.params = {{QStringLiteral(":dt"), data},
                {QStringLiteral(":pessoa"), pessoa},
                {QStringLiteral(":logr"), chave(c, "@idLogradouroReside")},
                {QStringLiteral(":nn"), texto(c, "@nnEnderecoReside", 50)},
                {QStringLiteral(":compl"), texto(c, "@dsComplementoReside", 50)},
                {QStringLiteral(":obs"), texto(c, "@dsObservacao", 250)},
                {QStringLiteral(":filial"), filial}};
    return r;
}

// Registers a redemption and hands back its key and its code. The inputs are checked before the
// counter is touched, so a refusal uses up no code and doesn't hold the counter's row.
void spiResgate(ProcedureCall& c)
{
    Campos r = campos(c);
    if (!r.recusa.isEmpty())
        return exq::db::refuse(c, r.recusa);
    // The table has a single row, seeded with 0 by the migration, hence no WHERE. Raising and
    // reading happen in one statement: the first redemption gets 1, the next 2. A separate SELECT
    // would let two inserts read the same number.
    const QVariant codigo =
        c.scalar(QStringLiteral("UPDATE funResgateNumeracao SET nnUltimo = nnUltimo + 1 RETURNING nnUltimo"));
    r.params.add(QStringLiteral(":cd"), QString::number(codigo.toLongLong()));
    r.params.add(QStringLiteral(":usuario"), chave(c, "@idUsuarioResgate"));
    const QVariant id = c.scalar(
        QStringLiteral("INSERT INTO funResgatePromissoria (cdResgate, dtResgate, idPessoa, idLogradouroReside, "
                       "nnEnderecoReside, dsComplementoReside, dsObservacao, idFilialResgate, idUsuarioResgate) "
                       "VALUES (:cd, :dt, :pessoa, :logr, :nn, :compl, :obs, :filial, :usuario) RETURNING idResgate"),
        r.params);
    c.out(QStringLiteral("@idResgate"), id);
    c.out(QStringLiteral("@cdResgate"), QString::number(codigo.toLongLong()));
    c.setRetorno(exq::db::isNull(id) ? -1 : 1);
}

// The code and the user who registered the redemption stay as the insert wrote them.
void spuResgate(ProcedureCall& c)
{
    Campos r = campos(c);
    if (!r.recusa.isEmpty())
        return exq::db::refuse(c, r.recusa);
    // A missing or zero key becomes Null, which matches no row, so the call ends in the refusal
    // below instead of changing another redemption.
    r.params.add(QStringLiteral(":id"), chave(c, "@idResgate"));
    const int linhas = c.exec(QStringLiteral("UPDATE funResgatePromissoria SET dtResgate = :dt, idPessoa = :pessoa, "
                                             "idLogradouroReside = :logr, nnEnderecoReside = :nn, "
                                             "dsComplementoReside = :compl, dsObservacao = :obs, "
                                             "idFilialResgate = :filial WHERE idResgate = :id"),
                              r.params);
    if (linhas != 1)
        return exq::db::refuse(c, QStringLiteral("O resgate não existe mais."));
    c.setRetorno(1);
}

// A redemption with live instalments stays: its invoices would be left owned by nothing.
// Links to deleted invoices go with it.
void spdResgate(ProcedureCall& c)
{
    const QVariant id = chave(c, "@idResgate");
    // The redemption's row first: an instalment written meanwhile (under the same row) waits for
    // the deletion, or the deletion for it and then counts it.
    if (c.db().engine() == exq::db::Engine::Postgres)
        c.scalar(QStringLiteral("SELECT idResgate FROM funResgatePromissoria WHERE idResgate = :id FOR UPDATE"),
                 {{QStringLiteral(":id"), id}});
    // The count comes before either DELETE, so a refused deletion leaves the links as they were.
    if (exq::sales::ParcelasVivasDoResgate(c.db(), id.toInt()) > 0)
        return exq::db::refuse(c, QString::fromUtf8(exq::sales::kResgateComParcelas));
    // The links go first because funFaturaResgate.idResgate references the redemption: in the
    // other order the foreign key would stop the second DELETE while a link remains.
    c.exec(QStringLiteral("DELETE FROM funFaturaResgate WHERE idResgate = :id"), {{QStringLiteral(":id"), id}});
    const int linhas = c.exec(QStringLiteral("DELETE FROM funResgatePromissoria WHERE idResgate = :id"),
                              {{QStringLiteral(":id"), id}});
    // A redemption that is no longer there answers -1 without a message, where the update refuses
    // with a text.
    c.setRetorno(linhas == 1 ? 1 : -1);
}

// Links an invoice to a redemption as one of its instalments. An invoice has at most one link,
// whichever redemption it belongs to.
void spiFaturaResgate(ProcedureCall& c)
{
    const QVariant resgate = chave(c, "@idResgate");
    const QVariant fatura = chave(c, "@idFatura");
    const QVariant doc = c.in(QStringLiteral("@nnDocumento"), QVariant());
    // Stays Null when the document number is missing or blank; the column allows it.
    QVariant documento;
    if (!exq::db::isNull(doc) && !doc.toString().trimmed().isEmpty()) {
        bool ok = false;
        // The number needs 64 bits: code 3000000 with sequence 001 gives 3000000001, past the
        // 32-bit limit of 2147483647. Letters or a value beyond 64 bits clear ok, and a minus sign
        // converts well, so it needs the test of its own. Zero passes.
        const qint64 numero = doc.toString().trimmed().toLongLong(&ok);
        if (!ok || numero < 0)
            return exq::db::refuse(c, QStringLiteral("Número de documento inválido: %1").arg(doc.toString()));
        documento = numero;
    }
    // Each table is pinned by its key, so the unjoined pair gives one row or none. A redemption or
    // invoice that does not exist, a Null key, or an invoice already linked all leave the SELECT
    // empty, and nothing is inserted. When two calls link the same invoice at once, both may pass
    // NOT EXISTS; the unique index on idFatura then lets only one in.
    const QVariant id = c.scalar(
        QStringLiteral("INSERT INTO funFaturaResgate (idResgate, idFatura, idFormaPagamento, nnDocumento) "
                       "SELECT R.idResgate, F.idFatura, :forma, :doc FROM funResgatePromissoria R, cntFatura F "
                       "WHERE R.idResgate = :resgate AND F.idFatura = :fatura "
                       "AND NOT EXISTS (SELECT 1 FROM funFaturaResgate X WHERE X.idFatura = :fatura) "
                       "RETURNING idFaturaResgate"),
        {{QStringLiteral(":forma"), chave(c, "@idFormaPagamento")},
         {QStringLiteral(":doc"), documento},
         {QStringLiteral(":resgate"), resgate},
         {QStringLiteral(":fatura"), fatura}});
    // No inserted row means no returned key, so the different causes share this one message.
    if (exq::db::isNull(id))
        return exq::db::refuse(c, QStringLiteral("A parcela não pôde ser ligada ao resgate."));
    c.out(QStringLiteral("@idFaturaResgate"), id);
    c.setRetorno(1);
}

// Removes the link knowing only the invoice. The unique index on idFatura means one row at most;
// -1 says the invoice had no link.
void spdFaturaResgatePorFatura(ProcedureCall& c)
{
    const int linhas = c.exec(QStringLiteral("DELETE FROM funFaturaResgate WHERE idFatura = :f"),
                              {{QStringLiteral(":f"), chave(c, "@idFatura")}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

const bool registeredResgatesPromissoria = [] {
    // The list is read newest first; each search walks its own index in that order.
    exq::db::Migrations::add({
        QStringLiteral("20261213_2240_sales_resgate_promissoria"),
        QStringLiteral("CREATE TABLE funResgatePromissoria ("
                       " idResgate {{ID}},"
                       " cdResgate VARCHAR(50) NOT NULL,"
                       " dtResgate {{DATETIME}} NOT NULL,"
                       " idPessoa INTEGER NOT NULL REFERENCES tbgPessoa (idPessoa),"
                       " idLogradouroReside INTEGER,"
                       " nnEnderecoReside VARCHAR(50),"
                       " dsComplementoReside VARCHAR(50),"
                       " dsObservacao VARCHAR(250),"
                       " idFilialResgate INTEGER NOT NULL REFERENCES tbgFilial (idFilial),"
                       " idUsuarioResgate INTEGER);"
                       "CREATE UNIQUE INDEX ixFunResgatePromissoria_codigo ON funResgatePromissoria (cdResgate);"
                       "CREATE INDEX ixFunResgatePromissoria_data ON funResgatePromissoria (dtResgate, idResgate);"
                       "CREATE INDEX ixFunResgatePromissoria_pessoa ON funResgatePromissoria (idPessoa, dtResgate);"
                       "CREATE INDEX ixFunResgatePromissoria_filial ON funResgatePromissoria "
                       "(idFilialResgate, dtResgate);"
                       "CREATE TABLE funResgateNumeracao (nnUltimo BIGINT NOT NULL);"
                       "INSERT INTO funResgateNumeracao (nnUltimo) VALUES (0);"
                       "CREATE TABLE funFaturaResgate ("
                       " idFaturaResgate {{ID}},"
                       " idResgate INTEGER NOT NULL REFERENCES funResgatePromissoria (idResgate),"
                       " idFatura INTEGER NOT NULL REFERENCES cntFatura (idFatura),"
                       " idFormaPagamento INTEGER,"
                       " nnDocumento BIGINT);"
                       "CREATE UNIQUE INDEX ixFunFaturaResgate_fatura ON funFaturaResgate (idFatura);"
                       "CREATE INDEX ixFunFaturaResgate_resgate ON funFaturaResgate (idResgate)"),
    });
    // A redemption's live instalment keeps its link: deleting one removes the invoice first.
    exq::db::Migrations::add(exq::service_orders::LigacaoDeFaturaViva(
        QStringLiteral("20261216_2304_sales_fatura_resgate_viva"), QStringLiteral("funFaturaResgate"),
        QStringLiteral("idFaturaResgate")));
    // A person who redeemed stays in the registry.
    exq::registries::RegistraColunaDePessoa(QString::fromLatin1(exq::sales::kFunResgatePromissoria),
                                            QStringLiteral("idPessoa"));
    using namespace exq::sales;
    // The two entries with true are those that write more than once: the insert raises the counter
    // and then adds the row, the delete removes the links and then the redemption. The other three
    // write with a single statement.
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPIfunResgatePromissoria), spiResgate, true});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPUfunResgatePromissoria), spuResgate});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPDfunResgatePromissoria), spdResgate, true});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPIfunFaturaResgate), spiFaturaResgate});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPDfunFaturaResgatePorFatura), spdFaturaResgatePorFatura});
    return true;
}();

} // namespace
