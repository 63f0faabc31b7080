/*
 * Generates bank boletos: it reads the invoice, the payee's settings and the payer's address,
 * takes an our-number, computes the printed texts and stores the row with its registration
 * movement. generateBoleto does this for one boleto in one transaction, while generateBoletos
 * first tries a BoletoSet and falls back to one at a time. Both paths share the same SQL builders,
 * readers and compute, and differ in how they number and store. BoletoInProgress carries the data
 * from step to step, so the order matters: read, number, compute, beforeStore, store.
 * GenerationBatch remembers the settings and address of the last committed boleto, so the next one
 * with the same key reads just its invoice.
 */
#include "bank_collection/BoletoGenerator.h"

#include "bank_collection/BoletoTables.h"
#include "core/services/TextServices.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "registries/Public.h"

#include <QSet>
#include <memory>
#include <vector>

namespace exq::boleto {

namespace {

// A setting of the query: its column, the key's suffix and the column it is read from.
struct SettingColumn {
    // Serves twice in the SQL: as the alias the value is read back by and, after a colon, as the
    // placeholder that carries the key.
    QString column;
    // Joined to the arguments' Prefixo to form the parameter name looked up in cntParametro.
    QString suffix;
    bool real = false; // vlReal instead of vlTexto
};

// Replaces Prefixo in the keys of the six instruction lines when the issuing branch is
// kFilialComInstrucoesProprias; the other settings of that branch still use Prefixo.
const QString kPrefixoFilial93 = QStringLiteral("BOLETO ADM QUELMIRA");

// Both querySql and fixedParams walk this list, which keeps placeholders and values in step. The
// optional columns depend on the description, and readFixed tests the same conditions before
// reading them: a column added here under a condition needs that condition there too.
QList<SettingColumn> settingColumns(const GeneratorDescription& d)
{
    QList<SettingColumn> columns{
        {QStringLiteral("dsLocalPagamento"), QStringLiteral(" - Local de Pagamento")},
        {QStringLiteral("nmCedente"), QStringLiteral(" - Cedente")},
        {QStringLiteral("cdCNPJCedente"), QStringLiteral(" - CNPJ do Cedente")},
        {QStringLiteral("cdAgencia"), QStringLiteral(" - Cód. Agência")},
        {QStringLiteral("cdContaCedente"), QStringLiteral(" - Conta do Cedente")},
        {QStringLiteral("dsEnderecoCedente"), QStringLiteral(" - Endereço Cedente")},
        {QStringLiteral("cdEspecieDoc"), QStringLiteral(" - Espécie Doc.")},
        {QStringLiteral("nnEspecieDoc"), QStringLiteral(" - Num. Espécie Doc."), true},
        {QStringLiteral("cdAceite"), QStringLiteral(" - Aceite")},
    };
    if (d.fixedCarteira.isEmpty())
        columns.append({QStringLiteral("cdCarteira"), QStringLiteral(" - Carteira")});
    if (d.readsConvenio)
        columns.append({QStringLiteral("cdConvenio"), QStringLiteral(" - Convênio")});
    // Without a suffix no cdCedente column exists in the read, and readFixed uses the account
    // number in its place.
    if (!d.cedenteSuffix.isEmpty())
        columns.append({QStringLiteral("cdCedente"), d.cedenteSuffix});
    for (const ExtraSetting& extra : d.extraSettings)
        columns.append({extra.column, extra.suffix});
    return columns;
}

QString instructionColumn(int line)
{
    return QStringLiteral("dsInstrucoes%1").arg(line);
}

const QString kOneInvoice = QStringLiteral("F.idFatura = :idFatura");

// The one read of a generation: server time and the invoices `invoices` selects (one, or a
// set's), then, unless a boleto of the batch read them already (`fixed` false), the address,
// every setting and the switch. Each setting is the first row of its key (the table does not
// forbid a second).
QString querySql(const GeneratorDescription& d, bool fixed, const QString& invoices = kOneInvoice)
{
    QString sql = QStringLiteral("SELECT fnDataServidor() AS dtEmissao, F.idFatura, F.dtVencimento, F.vlFatura");
    // The short form has no setting or address placeholders, so fixedParams must be called with
    // the same `fixed` value; otherwise the SQL and its parameters disagree.
    if (!fixed)
        return sql + QStringLiteral(" FROM vwFaturaComAcordo F WHERE ") + invoices;
    sql += QStringLiteral(", E.nmLogradouro, E.nmBairro, E.nmCidade, E.sgEstado, E.cdCEP");
    // The two-argument arg() fills both markers in one pass. For nnEspecieDoc it yields (SELECT
    // P.vlReal ... WHERE P.nmParametro = :nnEspecieDoc ...) AS nnEspecieDoc. Being a scalar
    // subquery, a setting that does not exist comes back as Null and does not make the invoice's
    // row disappear.
    const auto subquery = [&sql](const QString& column, const QString& value) {
        sql += QStringLiteral(", (SELECT P.%1 FROM cntParametro P WHERE P.nmParametro = :%2 ORDER BY P.idParametro "
                              "LIMIT 1) AS %2")
                   .arg(value, column);
    };
    for (const SettingColumn& s : settingColumns(d))
        subquery(s.column, s.real ? QStringLiteral("vlReal") : QStringLiteral("vlTexto"));
    for (int line = 1; line <= 6; ++line)
        subquery(instructionColumn(line), QStringLiteral("vlTexto"));
    if (d.switchParameter != 0)
        sql += QStringLiteral(", (SELECT P.vlBoolean FROM cntParametro P WHERE P.idParametro = :idChave) AS flChave");
    // The invoice and the address are combined with no condition between them, so a missing
    // address empties the result just as a missing invoice does. failNotFound exists to tell the
    // two apart.
    sql += QStringLiteral(" FROM vwFaturaComAcordo F, ") + QLatin1String(registries::kVwEndereco) +
           QStringLiteral(" E WHERE ") + invoices + QStringLiteral(" AND E.idLogradouro = :idLogradouro");
    return sql;
}

// The read that also draws the next our-number, or with `draw` the next ":quantos" (the
// lastNumber column: the last drawn; Null: the table has no counter). The draw runs whether or
// not the read finds its rows.
QString drawingRead(const QString& read, const QString& draw = nextNumberSql())
{
    // The read is spliced in after its first seven characters, so it must begin with exactly
    // "SELECT ". The number is put in front as one more column, and it repeats on each row the
    // read returns.
    static const QString select = QStringLiteral("SELECT ");
    return QStringLiteral("WITH n AS (") + draw + QStringLiteral(") ") + select +
           QStringLiteral("(SELECT n.lastNumber FROM n) AS lastNumber, ") + read.mid(select.size());
}

// The values of the read but the invoice's.
db::SqlParams fixedParams(const GeneratorDescription& d, const BoletoArguments& a, bool fixed)
{
    db::SqlParams params;
    if (fixed) {
        for (const SettingColumn& s : settingColumns(d))
            params.add(QLatin1Char(':') + s.column, a.Prefixo + s.suffix);
        // The choice is between two prefixes, so two branches other than the special one share
        // their instruction lines whenever their Prefixo is the same. onePayer and the batch key
        // rely on this.
        const QString prefixoInstrucoes =
            a.idFilialEmite == kFilialComInstrucoesProprias ? kPrefixoFilial93 : a.Prefixo;
        for (int line = 1; line <= 6; ++line)
            params.add(QLatin1Char(':') + instructionColumn(line),
                       prefixoInstrucoes + QStringLiteral(" - Instrucoes%1").arg(line));
        // Bound under the same test that makes querySql write :idChave.
        if (d.switchParameter != 0)
            params.add(QStringLiteral(":idChave"), d.switchParameter);
        params.add(QStringLiteral(":idLogradouro"), a.idLogradouro);
    }
    return params;
}

db::SqlParams queryParams(const GeneratorDescription& d, const BoletoArguments& a, bool fixed)
{
    db::SqlParams params = fixedParams(d, a, fixed);
    params.add(QStringLiteral(":idFatura"), a.idFatura);
    return params;
}

// Says which of the two rows the query missed.
[[noreturn]] void failNotFound(db::Connection& c, const BoletoArguments& a)
{
    // Runs one more query, on the failure path alone: if the invoice exists, the address must be
    // the missing half.
    if (db::isNull(c.scalar(QStringLiteral("SELECT idFatura FROM vwFaturaComAcordo WHERE idFatura = :id"),
                            {{QStringLiteral(":id"), a.idFatura}})))
        throw GenerationError(QStringLiteral("A fatura %1 não foi encontrada.").arg(a.idFatura));
    throw GenerationError(
        QStringLiteral("O logradouro %1 do endereço do pagador não foi encontrado.").arg(a.idLogradouro));
}

QString settingKey(const BoletoArguments& a, const QString& suffix)
{
    return a.Prefixo + suffix;
}

QString plain(const GeneratorDescription& d, const QString& text)
{
    return d.plainTexts ? exq::text::RemoveAcento(text) : text;
}

// The server's time and the invoice.
void readInvoice(BoletoInProgress& b, db::Query& q)
{
    const GeneratorDescription& d = b.description;
    const BoletoArguments& a = b.arguments;
    // The date comes from the database server, so the issue date and the grace rule below do not
    // depend on the clock of the user's machine.
    b.dtEmissao = q.dateTime(QStringLiteral("dtEmissao"));
    // Null is refused here because the due-date factor and the bar code computed later need both
    // the date and the amount.
    if (q.isNull(QStringLiteral("dtVencimento")))
        throw GenerationError(QStringLiteral("A fatura %1 não tem data de vencimento.").arg(a.idFatura));
    if (q.isNull(QStringLiteral("vlFatura")))
        throw GenerationError(QStringLiteral("A fatura %1 não tem valor.").arg(a.idFatura));
    b.dtVencimento = q.date(QStringLiteral("dtVencimento"));
    b.vlBoleto = q.money(QStringLiteral("vlFatura"));
    // The due date ends up at least five days after today. With today the 10th, a boleto due on
    // the 12th moves to the 15th, one due on the 15th stays there, and one due on the 16th is left
    // alone.
    if (d.graceDueDate) {
        const QDate hoje = b.dtEmissao.date();
        if (b.dtVencimento.addDays(-5) <= hoje)
            b.dtVencimento = hoje.addDays(5);
    }
}

// The settings, the switch and the payer's address.
void readFixed(BoletoInProgress& b, db::Query& q)
{
    const GeneratorDescription& d = b.description;
    const BoletoArguments& a = b.arguments;
    // Settings are typed by hand, so surrounding blanks are dropped before the values reach the
    // arithmetic or the stored row.
    const auto text = [&q](const QString& column) { return q.text(column).trimmed(); };

    b.dsLocalPagamento = text(QStringLiteral("dsLocalPagamento"));
    b.nmCedente = plain(d, text(QStringLiteral("nmCedente")));
    b.cdCNPJCedente = text(QStringLiteral("cdCNPJCedente"));
    b.cdAgencia = text(QStringLiteral("cdAgencia"));
    b.cdContaCedente = text(QStringLiteral("cdContaCedente"));
    b.dsEnderecoCedente = plain(d, text(QStringLiteral("dsEnderecoCedente")));
    b.cdEspecieDoc = text(QStringLiteral("cdEspecieDoc"));
    b.cdAceite = text(QStringLiteral("cdAceite"));
    b.cdCarteira = d.fixedCarteira.isEmpty() ? text(QStringLiteral("cdCarteira")) : d.fixedCarteira;
    if (d.readsConvenio)
        b.cdConvenio = text(QStringLiteral("cdConvenio"));
    // The fallback copies cdContaCedente, which must therefore have been read already.
    b.cdCedente = d.cedenteSuffix.isEmpty() ? b.cdContaCedente : text(QStringLiteral("cdCedente"));
    for (const ExtraSetting& extra : d.extraSettings)
        b.extra.insert(extra.column, text(extra.column));
    // Lines are numbered 1 to 6 in the parameter keys and the columns, but 0 to 5 in the array.
    for (int line = 1; line <= 6; ++line)
        b.dsInstrucoes[line - 1] = text(instructionColumn(line));

    // A missing setting is accepted and leaves nnEspecieDoc at the value it had.
    if (!q.isNull(QStringLiteral("nnEspecieDoc"))) {
        const double numero = q.real(QStringLiteral("nnEspecieDoc"));
        // The column is a real, hence the check for a whole number: 2.0 passes as 2, while 2.5
        // becomes 2 in the cast, differs and is refused. The range is tested first, so the cast to
        // int cannot overflow for a large value.
        if (numero < 0 || numero > 65535 || numero != static_cast<double>(static_cast<int>(numero)))
            throw GenerationError(QStringLiteral("O parâmetro \"%1\" deve ser um número inteiro de 0 a 65535.")
                                      .arg(settingKey(a, QStringLiteral(" - Num. Espécie Doc."))));
        b.nnEspecieDoc = static_cast<int>(numero);
    }
    if (d.switchParameter != 0) {
        // The subquery gives Null both when the parameter does not exist and when it has no value.
        // Either one stops the generation, since taking it as "off" would silently pick a
        // behaviour nobody chose.
        if (q.isNull(QStringLiteral("flChave")))
            throw GenerationError(QStringLiteral("O parâmetro %1 não existe ou não tem valor: marque-o ou desmarque-o "
                                                 "no cadastro de parâmetros.")
                                      .arg(d.switchParameter));
        b.parameterSwitch = q.flag(QStringLiteral("flChave"));
    }

    b.nmEnderecoSacado = plain(d, text(QStringLiteral("nmLogradouro")));
    b.nmBairroSacado = plain(d, text(QStringLiteral("nmBairro")));
    b.nmCidadeSacado = plain(d, text(QStringLiteral("nmCidade")));
    // Stored with or without its hyphen: "60000-000" becomes "60000000", the form compared with
    // the all-zero code below.
    const QString cep = text(QStringLiteral("cdCEP")).remove(u'-');
    if (d.postalCode == PostalCodeRule::FromAddress && !cep.isEmpty() && cep != QStringLiteral("00000000")) {
        b.cdCEPSacado = cep;
        b.cdUFSacado = text(QStringLiteral("sgEstado"));
    } else {
        // The postal code and the state are replaced together, so the default code is not paired
        // with the state of the payer's address. defaultPostalCode throws when it is not
        // configured, which means that a missing default fails just the boletos that come to need
        // it.
        b.cdCEPSacado = defaultPostalCode(b.environment);
        b.cdUFSacado = QStringLiteral("CE");
    }
}

// The arithmetic's complaint about a setting names the whole key the administrator edits.
QString settingMessage(const ErroBoleto& e, const BoletoArguments& a)
{
    // Only these four names stand for an administrator's setting; a complaint about something else
    // is passed on as it is.
    static const QStringList settings{parametro::Agencia.toString(), parametro::Conta.toString(),
                                      parametro::Carteira.toString(), parametro::Convenio.toString()};
    QString message = e.mensagem();
    // The quotation marks are part of the search, so the same word elsewhere in the sentence stays
    // untouched. With Prefixo "X", a quoted name N becomes "X - N", the key under which the
    // setting is found.
    if (settings.contains(e.parametro()))
        message.replace(u'"' + e.parametro() + u'"',
                        u'"' + settingKey(a, QStringLiteral(" - ") + e.parametro()) + u'"');
    return message;
}

// Needs the settings, the invoice and nossoNumero in place. The steps feed one another: the free
// field goes into the bar code, and the bar code into the typeable line, so they cannot be
// reordered. It may throw ErroBoleto, which both callers turn into a GenerationError through
// settingMessage.
void compute(BoletoInProgress& b)
{
    const Banco banco = b.description.banco;
    const ParametrosCedente cedente = b.cedente();
    const QString fator = CalculaFatorVencimento(b.dtVencimento);
    b.dsNossoNumero = MontaNossoNumero(banco, cedente, b.nossoNumero);
    b.campoLivre = MontaCampoLivre(banco, cedente, b.nossoNumero);
    b.cdCodBarras = MontaCodigoBarras(banco, fator, b.campoLivre, b.vlBoleto);
    b.dsLinhaDigitavel = MontaLinhaDigitavel(banco, b.cdCodBarras, b.cdContaCedente);
    b.dsAgenciaCodCedente = MontaAgenciaCodCedente(banco, cedente);
    // The document number is either our-number, known only after the draw, or the invoice's id
    // brought to documentWidth with zeros.
    b.nnDocumento = b.description.documentIsOurNumber
                        ? QString::number(b.nossoNumero)
                        : exq::text::CompletaString(QString::number(b.arguments.idFatura), b.description.documentWidth,
                                                    u'0', false);
}

// Used for the instruction lines, so that an unused line is stored as Null and not as an empty
// text.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The registration movement a boleto is queued with, as the whole-row procedure takes it.
BoletoInputs movementInputs(const BoletoInProgress& b)
{
    // The movement takes the boleto's own issue time, so the row and its movement carry the same
    // server time.
    return {{QStringLiteral("@idArquivoRemessa"), b.movement.idArquivoRemessa},
            {QStringLiteral("@cdMovimento"), b.movement.cdMovimento},
            {QStringLiteral("@dtMovimento"), b.dtEmissao},
            {QStringLiteral("@idUsuarioMovimento"), b.environment.idUsuario}};
}

// The whole row as the whole-row procedure takes it, its movement apart.
BoletoInputs rowInputs(const BoletoInProgress& b, const BancoBoleto& table)
{
    // Shared by the single store and the set, so a column added here reaches both. The names are
    // the procedure's parameters and must match them.
    BoletoInputs inputs{{QStringLiteral("@dsLocalPagamento"), b.dsLocalPagamento},
                        {QStringLiteral("@nmCedente"), b.nmCedente},
                        {QStringLiteral("@cdCNPJCedente"), b.cdCNPJCedente},
                        {QStringLiteral("@dsAgenciaCodCedente"), b.dsAgenciaCodCedente},
                        {QStringLiteral("@cdCedente"), b.cdCedente},
                        {QStringLiteral("@dsEnderecoCedente"), b.dsEnderecoCedente},
                        {QStringLiteral("@dtEmissao"), b.dtEmissao},
                        {QStringLiteral("@dtDocumento"), b.dtVencimento},
                        {QStringLiteral("@nnDocumento"), b.nnDocumento},
                        {QStringLiteral("@cdEspecieDoc"), b.cdEspecieDoc},
                        {QStringLiteral("@nnEspecieDoc"), b.nnEspecieDoc},
                        {QStringLiteral("@cdAceite"), b.cdAceite},
                        {QStringLiteral("@nnNossoNumero"), QString::number(b.nossoNumero)},
                        {QStringLiteral("@dsNossoNumero"), b.dsNossoNumero},
                        {QStringLiteral("@cdCarteira"), b.cdCarteira},
                        {QStringLiteral("@cdEspecie"), QStringLiteral("R$")},
                        {QStringLiteral("@vlDocumento"), QVariant::fromValue(b.vlBoleto)},
                        {QStringLiteral("@dtVencimento"), b.dtVencimento},
                        {QStringLiteral("@nmSacado"), b.nmSacado},
                        {QStringLiteral("@cdCPFSacado"), b.cdCPFSacado},
                        {QStringLiteral("@nmEnderecoSacado"), b.nmEnderecoSacado},
                        {QStringLiteral("@nnEnderecoSacado"), b.nnEnderecoSacado},
                        {QStringLiteral("@nmBairroSacado"), b.nmBairroSacado},
                        {QStringLiteral("@nmCidadeSacado"), b.nmCidadeSacado},
                        {QStringLiteral("@cdUFSacado"), b.cdUFSacado},
                        {QStringLiteral("@cdCEPSacado"), b.cdCEPSacado},
                        {QStringLiteral("@cdCodBarras"), b.cdCodBarras},
                        {QStringLiteral("@dsLinhaDigitavel"), b.dsLinhaDigitavel},
                        {QStringLiteral("@idFilialEmite"), b.arguments.idFilialEmite},
                        {QStringLiteral("@idFatura"), b.arguments.idFatura},
                        {QStringLiteral("@flImpresso"), false},
                        {QStringLiteral("@flSacadoPessoaFisica"), b.arguments.flPessoaFisica}};
    // The six names are built from the line number, again one ahead of the array's index.
    for (int line = 1; line <= 6; ++line)
        inputs.append({QStringLiteral("@dsInstrucoes%1").arg(line), textOrNull(b.dsInstrucoes[line - 1])});
    // The QR-code pair is sent just for tables marked as having PIX.
    if (table.pix)
        inputs << QPair<QString, QVariant>{QStringLiteral("@codQrCode"), b.codQrCode}
               << QPair<QString, QVariant>{QStringLiteral("@codUrlQrCode"), b.codUrlQrCode};
    return inputs;
}

// The whole row and its registration movement, in one call.
void store(BoletoInProgress& b, const BancoBoleto& table)
{
    // Chosen here, after compute and beforeStore, so a description's movement function sees the
    // finished boleto. Without such a function the default Movement is used.
    b.movement = b.description.movement ? b.description.movement(b) : Movement{};
    db::StoredProc insert(*b.environment.connection, table.insertProcedure());
    for (const auto& [name, value] : rowInputs(b, table) + movementInputs(b))
        insert.setParam(name, value);
    // The procedure is told of the generic plan only when the boleto runs under one; otherwise the
    // parameter is left unset.
    if (b.plan() == db::Connection::Plan::Generic)
        insert.setParam(QString::fromLatin1(kPlanoUnico), true);
    runProcedure(insert);
    b.idBoleto = insert.output(QStringLiteral("idBoleto")).toInt();
    b.idBoletoArquivoRemessa = insert.output(QStringLiteral("idBoletoArquivoRemessa")).toInt();
    // Both ids must come back positive. Throwing here leaves the caller's transaction uncommitted,
    // so a row without its movement is not kept.
    if (b.idBoleto <= 0 || b.idBoletoArquivoRemessa <= 0)
        throw GenerationError(
            QStringLiteral("O procedimento %1 não devolveu o boleto e o seu movimento.").arg(table.insertProcedure()));
}

// The next our-number alone; the row follows whole once the texts are computed.
void draw(BoletoInProgress& b, const BancoBoleto& table)
{
    db::StoredProc numbering(*b.environment.connection, table.nextNumberProcedure());
    runProcedure(numbering);
    bool ok = false;
    // The number comes back as a variant and is parsed through text; a Null or a non-numeric
    // output makes ok false and is refused instead of passing as 0.
    b.nossoNumero = numbering.output(QStringLiteral("nnNossoNumero")).toString().toLongLong(&ok);
    if (!ok)
        throw GenerationError(
            QStringLiteral("O procedimento %1 não devolveu o nosso número.").arg(table.nextNumberProcedure()));
}

// The steps inside the transaction; throws on any failure.
void generateInTransaction(BoletoInProgress& b, const BancoBoleto& table)
{
    db::Connection& c = *b.environment.connection;
    // Points into the batch itself, not to a copy. It stays valid through this generation because
    // generateBoleto calls keep only after the commit.
    const FixedBoletoData* kept =
        b.environment.batch ? b.environment.batch->find(b.description, b.arguments, c) : nullptr;
    const QString sql = querySql(b.description, !kept);
    db::SqlParams params = queryParams(b.description, b.arguments, !kept);
    if (!b.description.diagnosisFile.isEmpty() && b.environment.saveSql)
        b.environment.saveSql(sql, b.description.diagnosisFile, params);
    // On the server the our-number is drawn by the read itself, one round trip fewer; the text
    // kept for diagnosis is the read alone, which can be run again by hand without drawing.
    const bool drawnByTheRead = c.engine() == db::Engine::Postgres;
    // Added after saveSql has run, so the saved parameters match the saved text, which has no
    // :boletoTable.
    if (drawnByTheRead)
        params.add(QStringLiteral(":boletoTable"), table.boleto);
    {
        // The query lives in a block of its own and is gone before the draw and the store use the
        // same connection.
        db::Query q(c, drawnByTheRead ? drawingRead(sql) : sql, params, b.plan());
        if (!q.next())
            failNotFound(c, b.arguments);
        // checkedOurNumber refuses the Null that stands for a table without a counter.
        if (drawnByTheRead)
            b.nossoNumero = checkedOurNumber(table, q.value(QStringLiteral("lastNumber"))).toLongLong();
        // The invoice is read even when the batch holds the settings, since the amount and the due
        // date belong to this boleto.
        readInvoice(b, q);
        if (kept)
            static_cast<FixedBoletoData&>(b) = *kept;
        else
            readFixed(b, q);
    }
    b.nmSacado = plain(b.description, b.arguments.nmSacado.trimmed());
    b.cdCPFSacado = b.arguments.cdCPFSacado.trimmed();
    b.nnEnderecoSacado = b.arguments.nnEnderecoSacado.trimmed();
    // A bank registration cannot be undone with the database, so it is refused while an outer
    // transaction could still roll the boleto back. The test has to wait until here because the
    // switch comes from the settings, and it must precede beforeStore and store.
    if (b.description.switchCallsTheBank && b.parameterSwitch.value_or(false) && b.insideCallersTransaction)
        throw bankCallInsideTransaction();
    // Elsewhere than on the server the number takes a separate call, made after the checks above,
    // so a boleto refused by them draws none.
    if (!drawnByTheRead)
        draw(b, table);
    try {
        compute(b);
    } catch (const ErroBoleto& e) {
        throw GenerationError(settingMessage(e, b.arguments));
    }
    // The hook runs between the texts and the store: it can still change what is written, and an
    // exception from it stops the boleto.
    if (b.description.beforeStore)
        b.description.beforeStore(b);
    store(b, table);
}

// The text of a generation's failure, as the user reads it.
QString failureText(const std::exception& failure)
{
    // The specific types are tried first because what() exists on all of them; it is the last
    // resort for failures without a text of their own.
    if (const auto* e = dynamic_cast<const GenerationError*>(&failure))
        return e->text();
    if (const auto* e = dynamic_cast<const db::DbError*>(&failure))
        return e->text();
    if (const auto* e = dynamic_cast<const ErroBoleto*>(&failure))
        return e->mensagem();
    return QString::fromStdString(failure.what());
}

// The payer's document, checked before anything is read.
QString payerDocumentError(const BoletoArguments& a)
{
    // flPessoaFisica decides which rule applies to the same field, cdCPFSacado: CPF for a person,
    // CNPJ for a company. An empty result means the document is accepted.
    if (a.flPessoaFisica && !exq::text::ValidaCPF(a.cdCPFSacado))
        return QStringLiteral("O CPF do pagador é inválido ou ausente.");
    if (!a.flPessoaFisica && !exq::text::ValidaCNPJ(a.cdCPFSacado))
        return QStringLiteral("O CNPJ do pagador é inválido ou ausente.");
    return QString();
}

// Boletos of one payer at one bank generated as one set, in one transaction: one read of the
// invoices, the settings and the address (on the server drawing a number for each as well), the
// texts computed here, and one statement storing every row with its movement. A boleto refused
// on the way (its invoice, a setting, its texts) leaves the rest to go, and its number to the next
// one, as when each has a transaction of its own: the numbers left over go back to the counter
// before the commit. Returns false, everything undone, when the set cannot say what one boleto
// at a time would (a row the read did not find, a statement refused): the caller then generates
// them one by one.
class BoletoSet {
public:
    BoletoSet(const GeneratorDescription& d, const QList<BoletoArguments>& arguments, const QList<qsizetype>& which,
              GenerationEnvironment& environment, QList<GenerationResult>& results)
        : d_(d), table_(bancoDoGerador(d)), environment_(environment), c_(*environment.connection), results_(results)
    {
        // Each entry keeps its position in the caller's list, because `which` may skip arguments
        // already refused. The boleto is held by pointer, so growth of the vector moves the
        // pointer and not the boleto.
        for (const qsizetype i : which)
            boletos_.push_back({i, std::make_unique<BoletoInProgress>(d, arguments[i], environment), QString()});
    }

    bool generate()
    {
        // The early returns below leave this transaction uncommitted, which undoes the draw as
        // well.
        db::Transaction tx(c_);
        if (!read())
            return false;
        const qint64 drawn = static_cast<qint64>(boletos_.size());
        // lastNumber_ is filled when the read drew the numbers; otherwise they are drawn now, one
        // per entry, including those the read has already refused.
        const qint64 last = lastNumber_.isValid() ? lastNumber_.toLongLong() : drawNumbers(drawn);
        // The draw returns the last number of the block. Three boletos with last = 120 start at
        // 118.
        qint64 next = last - drawn + 1;
        QList<Entry*> ready;
        for (Entry& e : boletos_) {
            if (!e.failure.isEmpty())
                continue;
            try {
                complete(*e.boleto, next);
                // Advances only after complete succeeded, so a refused boleto's number goes to the
                // next one. From 118 to 120 with the second refused, the others take 118 and 119,
                // and next stops at 120.
                ++next;
                // Pointers into boletos_ hold because the vector does not grow after the
                // constructor.
                ready << &e;
            } catch (const std::exception& failure) {
                e.failure = failureText(failure);
            }
        }
        // Written before the store. If the store then throws, generateBoletos runs the same
        // positions again and overwrites these results.
        for (const Entry& e : boletos_)
            results_[e.index] = {e.failure.isEmpty(), e.failure};
        if (ready.isEmpty())
            return true; // nothing to store: the transaction gives every number back
        // Returns the unused tail of the block. In the example above next = 120 and last = 120, so
        // one number goes back. It must happen in this transaction, before another generation can
        // draw from the counter.
        if (next <= last)
            c_.exec(givenBackNumbersSql(),
                    {{QStringLiteral(":quantos"), last - next + 1}, {QStringLiteral(":boletoTable"), table_.boleto}});
        QList<BoletoInputs> rows;
        for (const Entry* e : ready)
            rows << rowInputs(*e->boleto, table_);
        // The first boleto's movement serves for all rows, which is valid because oneMovement was
        // required and the issue time comes from a single read.
        storeBoletos(c_, table_, rows, movementInputs(*ready.first()->boleto));
        tx.commit();
        return true;
    }

    // Every boleto of the set queues the same movement (the set stores them with one).
    static bool oneMovement(const GeneratorDescription& d) { return !d.movement; }

private:
    struct Entry {
        // Position in the caller's arguments and results, not in boletos_.
        qsizetype index = 0;
        std::unique_ptr<BoletoInProgress> boleto;
        // Empty while the boleto can still go on; once filled, generate gives it no number and
        // does not store it.
        QString failure;
    };

    // The invoices, and the settings and the address once; false when a row was not found.
    bool read()
    {
        // Any entry would do for the settings and the address: onePayer has established that they
        // share them.
        const BoletoArguments& first = boletos_.front().boleto->arguments;
        QList<int> invoices;
        for (const Entry& e : boletos_)
            invoices << e.boleto->arguments.idFatura;
        const QString sql = querySql(d_, true, QStringLiteral("F.idFatura IN (:faturas)"));
        db::SqlParams params = fixedParams(d_, first, true);
        if (!d_.diagnosisFile.isEmpty() && environment_.saveSql) {
            // The file shows the invoices' keys as the list they are.
            QStringList keys;
            for (const int idFatura : invoices)
                keys << QString::number(idFatura);
            db::SqlParams shown = params;
            // Built on a copy, since the real query binds :faturas as a list value and not as this
            // text.
            shown.add(QStringLiteral(":faturas"), keys.join(QStringLiteral(", ")));
            environment_.saveSql(sql, d_.diagnosisFile, shown);
        }
        params.add(QStringLiteral(":faturas"), QVariant::fromValue(db::SqlList::of(invoices)));
        const bool drawnByTheRead = c_.engine() == db::Engine::Postgres;
        if (drawnByTheRead)
            params.add(QStringLiteral(":boletoTable"), table_.boleto)
                .add(QStringLiteral(":quantos"), static_cast<qint64>(boletos_.size()));
        db::Query q(c_, drawnByTheRead ? drawingRead(sql, nextNumbersSql()) : sql, params);
        bool fixedRead = false;
        QString fixedFailure;
        FixedBoletoData fixed;
        QSet<int> found;
        while (q.next()) {
            // The number repeats on each row, so it is taken from the first one.
            if (drawnByTheRead && !lastNumber_.isValid()) {
                // Null: the table has no counter, which the one-by-one generation says.
                if (db::isNull(q.value(QStringLiteral("lastNumber"))))
                    return false;
                lastNumber_ = q.value(QStringLiteral("lastNumber")).toLongLong();
            }
            const int idFatura = static_cast<int>(q.integer(QStringLiteral("idFatura")));
            // A second row for the same invoice is ignored, so the first one counts, as it does in
            // the single generation.
            if (found.contains(idFatura))
                continue;
            found.insert(idFatura);
            if (!fixedRead) {
                fixedRead = true;
                try {
                    // The settings and the address are the same on each row, so one reading is
                    // enough. A failure is kept aside and not thrown, because an invoice with a
                    // problem of its own must report that first.
                    readFixed(*boletos_.front().boleto, q);
                    fixed = *boletos_.front().boleto;
                } catch (const std::exception& failure) {
                    fixedFailure = failureText(failure);
                }
            }
            // No break after a match: the same invoice may have been asked for more than once, and
            // each of those entries needs its values.
            for (Entry& e : boletos_) {
                if (e.boleto->arguments.idFatura != idFatura)
                    continue;
                try {
                    readInvoice(*e.boleto, q);
                } catch (const std::exception& failure) {
                    e.failure = failureText(failure);
                }
            }
        }
        if (!fixedRead)
            return false; // neither the address nor any invoice: said one by one
        // The order of these tests gives the message the single generation would give: invoice not
        // found, then the invoice's own failure, then the settings' failure. Entries without any
        // of them receive the shared data.
        for (Entry& e : boletos_) {
            if (!found.contains(e.boleto->arguments.idFatura))
                e.failure = QStringLiteral("A fatura %1 não foi encontrada.").arg(e.boleto->arguments.idFatura);
            else if (e.failure.isEmpty() && !fixedFailure.isEmpty())
                e.failure = fixedFailure;
            else if (e.failure.isEmpty())
                static_cast<FixedBoletoData&>(*e.boleto) = fixed;
        }
        return true;
    }

    // Local: the numbers drawn after the read, in the same transaction.
    qint64 drawNumbers(qint64 count)
    {
        // The block is drawn in one statement, and the value returned is its last number, as in
        // the server's read.
        const QVariant last = c_.scalar(
            nextNumbersSql(), {{QStringLiteral(":quantos"), count}, {QStringLiteral(":boletoTable"), table_.boleto}});
        if (db::isNull(last))
            checkedOurNumber(table_, last); // throws: the table has no counter
        return last.toLongLong();
    }

    // The boleto's number, its texts and what its bank adds; throws when it is refused.
    void complete(BoletoInProgress& b, qint64 number)
    {
        // Repeats, from the number to beforeStore, the steps generateInTransaction takes after its
        // read, and a change to one is needed in the other. The PIX and transaction test is absent
        // because descriptions with afterCommit do not reach the set.
        b.nossoNumero = checkedOurNumber(table_, number).toLongLong();
        b.nmSacado = plain(d_, b.arguments.nmSacado.trimmed());
        b.cdCPFSacado = b.arguments.cdCPFSacado.trimmed();
        b.nnEnderecoSacado = b.arguments.nnEnderecoSacado.trimmed();
        try {
            compute(b);
        } catch (const ErroBoleto& e) {
            throw GenerationError(settingMessage(e, b.arguments));
        }
        if (d_.beforeStore)
            d_.beforeStore(b);
        // The default movement is right for all boletos here, as a description with a movement
        // function is not generated as a set.
        b.movement = Movement{};
    }

    // The description, environment, connection and results are held by reference and must outlive
    // the set.
    const GeneratorDescription& d_;
    const BancoBoleto& table_;
    GenerationEnvironment& environment_;
    db::Connection& c_;
    QList<GenerationResult>& results_;
    std::vector<Entry> boletos_;
    // Stays invalid until the read draws the numbers; generate uses that to decide whether to draw
    // them itself.
    QVariant lastNumber_;
};

// The arguments of a set share the payer's address, the prefix and the instruction lines.
bool onePayer(const QList<BoletoArguments>& arguments, const QList<qsizetype>& which)
{
    // `which` must not be empty; the caller checks its size before asking.
    const BoletoArguments& first = arguments[which.first()];
    for (const qsizetype i : which) {
        const BoletoArguments& a = arguments[i];
        // Of the branch, only whether it is the one with its own instructions is compared. Two
        // ordinary branches may share a set, since idFilialEmite is stored row by row.
        if (a.idLogradouro != first.idLogradouro || a.Prefixo != first.Prefixo ||
            (a.idFilialEmite == kFilialComInstrucoesProprias) != (first.idFilialEmite == kFilialComInstrucoesProprias))
            return false;
    }
    return true;
}

} // namespace

bool GenerationBatch::Key::operator==(const Key& other) const
{
    // The description and the connection are compared by address: an equal copy of a description
    // is a different key.
    return description == other.description && connection == other.connection && prefixo == other.prefixo &&
           instrucoesProprias == other.instrucoesProprias && idLogradouro == other.idLogradouro;
}

GenerationBatch::Key GenerationBatch::keyOf(const GeneratorDescription& description, const BoletoArguments& arguments,
                                            const db::Connection& connection)
{
    return {&description, &connection, arguments.Prefixo, arguments.idFilialEmite == kFilialComInstrucoesProprias,
            arguments.idLogradouro};
}

const FixedBoletoData* GenerationBatch::find(const GeneratorDescription& description, const BoletoArguments& arguments,
                                             const db::Connection& connection) const
{
    // A single entry is remembered, so payers in the order A, B, A read the settings three times.
    // The pointer returned refers to data_, which the next keep overwrites.
    return key_ && *key_ == keyOf(description, arguments, connection) ? &data_ : nullptr;
}

void GenerationBatch::keepPlans(db::Connection& connection)
{
    // Does nothing once set up, off the server, or while a transaction is open. generateBoleto
    // therefore calls it before opening its own.
    if (plans_ || connection.engine() != db::Engine::Postgres || connection.transactionDepth() > 0)
        return;
    plans_.emplace(connection);
    plansConnection_ = &connection;
}

void GenerationBatch::keep(const GeneratorDescription& description, const BoletoArguments& arguments,
                           const db::Connection& connection, const FixedBoletoData& data)
{
    // The key and the data are replaced together, so find cannot match a key with another boleto's
    // data.
    key_ = keyOf(description, arguments, connection);
    data_ = data;
}

GenerationError bankCallInsideTransaction()
{
    // Returned and not thrown, so the caller writes the throw and the refusal has one wording
    // wherever it is raised.
    return GenerationError(QStringLiteral(
        "O boleto não foi gerado: ele seria registrado no banco pela rede, e isso não pode acontecer dentro de uma "
        "transação aberta por quem pede o boleto (o banco ficaria com um boleto que a transação ainda pode "
        "desfazer). Peça o boleto depois de concluir a transação."));
}

void runProcedure(db::StoredProc& procedure)
{
    procedure.ExecProc();
    // A procedure can report failure through its return value without a database error; -1 is
    // turned into an exception so that the transaction is not committed.
    if (procedure.Retorno() == -1)
        throw GenerationError(
            QStringLiteral("O procedimento %1 não concluiu a gravação (Retorno -1).").arg(procedure.name()));
}

QString defaultPostalCode(const GenerationEnvironment& environment)
{
    const QString key = QString::fromLatin1(kDefaultPostalCodeSetting);
    // An environment without a settings reader is treated like an empty setting: both are refused
    // with the same message.
    const QString value = environment.setting ? environment.setting(key).trimmed() : QString();
    if (value.isEmpty())
        throw GenerationError(QStringLiteral("O CEP padrão dos boletos não está configurado (\"CEPPadrao\" na seção "
                                             "[Boleto] de Implantacao.ini)."));
    // Only hyphens are dropped: "60000-000" passes as 60000000, but "60.000-000" keeps its dot,
    // has nine characters and is refused.
    const QString digits = QString(value).remove(u'-');
    bool allDigits = digits.size() == 8;
    // Compares with '0' to '9' directly, so digits of other scripts are not accepted.
    for (const QChar ch : digits)
        allDigits = allDigits && ch >= u'0' && ch <= u'9';
    // All zeros is refused because readFixed treats that code as no code at all.
    if (!allDigits || digits == QStringLiteral("00000000"))
        throw GenerationError(QStringLiteral("O CEP padrão dos boletos (\"CEPPadrao\" na seção [Boleto] de "
                                             "Implantacao.ini) deve ter 8 dígitos: \"%1\".")
                                  .arg(value));
    return digits;
}

// Returns true when the boleto is stored and afterCommit, if there is one, also succeeds;
// otherwise Erro holds the reason. Erro is reset at the start, so a text left by an earlier call
// does not survive.
bool generateBoleto(const GeneratorDescription& description, const BoletoArguments& arguments,
                    GenerationEnvironment& environment, QString& Erro)
{
    Erro = payerDocumentError(arguments);
    if (!Erro.isEmpty())
        return false;

    BoletoInProgress boleto{description, arguments, environment};
    // Must be taken before this function opens its own transaction, which would otherwise count as
    // the caller's.
    boleto.insideCallersTransaction = environment.connection->transactionDepth() > 0;
    // A generation that calls the bank after its commit runs statements of its own besides.
    if (environment.batch && !description.afterCommit)
        environment.batch->keepPlans(*environment.connection);
    try {
        const BancoBoleto& banco = bancoDoGerador(description);
        db::Transaction tx(*environment.connection);
        generateInTransaction(boleto, banco);
        tx.commit();
        // Kept only after the commit, so a failed generation leaves the batch with what it had.
        if (environment.batch)
            environment.batch->keep(description, arguments, *environment.connection, boleto);
    } catch (const GenerationError& e) {
        // The transaction belongs to the try block, so it has already been undone when a handler
        // runs. The handler for std::exception has to come last, or it would take the more
        // specific ones.
        Erro = e.text();
        return false;
    } catch (const db::DbError& e) {
        Erro = e.text();
        return false;
    } catch (const ErroBoleto& e) {
        Erro = e.mensagem();
        return false;
    } catch (const std::exception& e) {
        Erro = QString::fromStdString(e.what());
        return false;
    }
    // Runs with the boleto already committed: a false from it reports a failure but does not
    // remove the row.
    return description.afterCommit ? description.afterCommit(boleto, Erro) : true;
}

QList<GenerationResult> generateBoletos(const GeneratorDescription& description,
                                        const QList<BoletoArguments>& arguments, GenerationEnvironment& environment)
{
    // One result per argument, in the same order; refused documents keep their place with their
    // message.
    QList<GenerationResult> results(arguments.size());
    QList<qsizetype> pending;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        results[i].Erro = payerDocumentError(arguments[i]);
        if (results[i].Erro.isEmpty())
            pending << i;
    }
    // A generator that calls the bank after its commit keeps one commit and one call per boleto.
    const bool asASet = pending.size() > 1 && !description.afterCommit && BoletoSet::oneMovement(description) &&
                        onePayer(arguments, pending);
    if (asASet) {
        try {
            if (BoletoSet(description, arguments, pending, environment, results).generate())
                return results;
        } catch (const std::exception&) {
            // Undone: one by one below says what each boleto meets.
        }
    }
    // Without a batch from the caller, a local one still spares repeated reads of the settings. It
    // is attached to a copy of the environment, so the caller's own is not left pointing at it.
    GenerationBatch own;
    GenerationEnvironment oneByOne = environment;
    if (!oneByOne.batch)
        oneByOne.batch = &own;
    // A failure affects its own position and the loop goes on, each boleto having its own
    // transaction. generateBoleto clears the message a failed set may have left in Erro.
    for (const qsizetype i : pending)
        results[i].generated = generateBoleto(description, arguments[i], oneByOne, results[i].Erro);
    return results;
}

} // namespace exq::boleto
