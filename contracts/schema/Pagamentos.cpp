// How a settlement was paid: one payment (tbgPagamento) with the documents that made it up
// (tbgPagamentoDoc: card, transfer, PIX, cheque..., of the kinds in finTipoPagamento) and the
// invoices it pays (tbgFaturaPagamento). What the documents do not cover was paid in cash.
// Amounts are BIGINT cents.
#include "contracts/Public.h"
#include "platform/db/Money.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

namespace {

using exq::db::ProcedureCall;

// Folds every value that isNull accepts into one plain empty QVariant, so that chave, texto, valor
// and the date reads below meet a single form of absence and need not tell apart the ways a
// parameter can be null.
QVariant entrada(ProcedureCall& call, const QString& name)
{
    const QVariant value = call.in(name, QVariant());
    return exq::db::isNull(value) ? QVariant() : value;
}

// A key: empty or 0 is none.
QVariant chave(ProcedureCall& call, const QString& name)
{
    const QVariant value = entrada(call, name);
    // toLongLong gives 0 for an empty variant and for text that is not a number, so these become
    // none together with 0 and negative keys: -3 is none, 12 is kept. The value itself is
    // returned, not the converted number, so it keeps the type the caller passed.
    return value.toLongLong() > 0 ? value : QVariant();
}

// A trimmed text; a blank one is none.
QVariant texto(ProcedureCall& call, const QString& name)
{
    // A null reads as an empty string here, so null, an empty text and one of blanks alone all end
    // as NULL in the column, while " 123 " is stored as "123".
    const QString value = entrada(call, name).toString().trimmed();
    return value.isEmpty() ? QVariant() : QVariant(value);
}

// An amount: a Money as it is, a floating-point number as reais.
std::optional<exq::Money> valor(ProcedureCall& call, const QString& name)
{
    const QVariant value = entrada(call, name);
    // This test comes before any conversion, so that a missing amount stays distinct from zero:
    // the callers refuse nullopt but accept an amount of 0.
    if (exq::db::isNull(value))
        return std::nullopt;
    // The type decides, not the size of the number: a double 150.0 is taken as 150 reais, that is
    // 15000 cents, while an integer 150 goes on to asMoney and follows its rules.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return exq::Money::fromDouble(value.toDouble());
    return exq::db::asMoney(value);
}

// The null test comes first, so a key that chave turned into none answers false without running a
// query. The statement must name its placeholder :id and select a column that is never null, as
// the callers do with the table's own key; only then does a null result mean that no row was
// found.
bool existe(ProcedureCall& call, const QString& sql, const QVariant& id)
{
    return !exq::db::isNull(id) && !exq::db::isNull(call.scalar(sql, {{QStringLiteral(":id"), id}}));
}

// Writes the payment row alone. Its documents and invoice links come in by the other two
// procedures, which look up the idPagamento given back here, so this one has to run first.
void inserePagamento(ProcedureCall& call)
{
    const auto vlPagamento = valor(call, QStringLiteral("@vlPagamento"));
    const QDateTime dtPagamento = exq::db::asDateTime(entrada(call, QStringLiteral("@dtPagamento")));
    // The optional is tested before it is dereferenced, so the order of the conditions matters.
    // Money() is zero: a payment of 0 cents passes, one of -1 cent is refused.
    if (!vlPagamento || *vlPagamento < exq::Money() || !dtPagamento.isValid())
        return exq::db::refuse(call, QStringLiteral("Data ou valor do pagamento inválido."));
    // RETURNING makes the insert hand back its own key, so one scalar call both writes the row and
    // reads idPagamento. The inclusion time is taken from fnDataServidor and not from the caller,
    // and a user key of none is stored as NULL.
    const QVariant id =
        call.scalar(QStringLiteral("INSERT INTO tbgPagamento (dtPagamento, vlPagamento, idUsuario, dtInclusao) "
                                   "VALUES (:dt, :vl, :usuario, fnDataServidor()) RETURNING idPagamento"),
                    {{QStringLiteral(":dt"), dtPagamento},
                     {QStringLiteral(":vl"), QVariant::fromValue(*vlPagamento)},
                     {QStringLiteral(":usuario"), chave(call, QStringLiteral("@idUsuario"))}});
    call.out(QStringLiteral("idPagamento"), id);
    // A null key means that the insert gave no row back, and the procedure then answers -1 instead
    // of 1.
    call.setRetorno(exq::db::isNull(id) ? -1 : 1);
}

// A document of a payment that exists, of a known kind, with a value not below zero.
void insereDocumento(ProcedureCall& call)
{
    const QVariant idPagamento = chave(call, QStringLiteral("@idPagamento"));
    const QVariant idTipo = chave(call, QStringLiteral("@idFormaPagamento"));
    const auto vlPagamento = valor(call, QStringLiteral("@vlPagamento"));
    // The payment and the kind are looked up before the insert, so the caller gets a refusal that
    // says which one is missing rather than a foreign key error from tbgPagamentoDoc.
    if (!existe(call, QStringLiteral("SELECT idPagamento FROM tbgPagamento WHERE idPagamento = :id"), idPagamento))
        return exq::db::refuse(call, QStringLiteral("Pagamento não encontrado."));
    // In spite of its parameter name, the key is an idTipoPagamento of finTipoPagamento, not the
    // older form's key held in idFormaPagamentoAntiga.
    if (!existe(call, QStringLiteral("SELECT idTipoPagamento FROM finTipoPagamento WHERE idTipoPagamento = :id"),
                idTipo))
        return exq::db::refuse(call, QStringLiteral("Forma de pagamento não encontrada."));
    if (!vlPagamento || *vlPagamento < exq::Money())
        return exq::db::refuse(call, QStringLiteral("Valor do documento inválido."));
    // An absent or unreadable deposit date does not refuse the document; it is stored as NULL,
    // like a blank text or a bank key of 0. The kind's flags are not read here, so these details
    // are optional for each kind.
    const QDate dtDeposito = exq::db::asDate(entrada(call, QStringLiteral("@dtDeposito")));
    const QVariant id = call.scalar(
        QStringLiteral("INSERT INTO tbgPagamentoDoc (idPagamento, idFormaPagamento, vlPagamento, dsObservacoes, "
                       "idBancoDeposito, dtDeposito, nmDepositante, cdAUT, cd4DigitosCartao) VALUES (:pagamento, "
                       ":tipo, :vl, :obs, :banco, :dtDeposito, :depositante, :aut, :cartao) RETURNING idPagamentoDoc"),
        {{QStringLiteral(":pagamento"), idPagamento},
         {QStringLiteral(":tipo"), idTipo},
         {QStringLiteral(":vl"), QVariant::fromValue(*vlPagamento)},
         {QStringLiteral(":obs"), texto(call, QStringLiteral("@dsObservacoes"))},
         {QStringLiteral(":banco"), chave(call, QStringLiteral("@idBancoDeposito"))},
         {QStringLiteral(":dtDeposito"), dtDeposito.isValid() ? QVariant(dtDeposito) : QVariant()},
         {QStringLiteral(":depositante"), texto(call, QStringLiteral("@nmDepositante"))},
         {QStringLiteral(":aut"), texto(call, QStringLiteral("@cdAUT"))},
         {QStringLiteral(":cartao"), texto(call, QStringLiteral("@cd4DigitosCartao"))}});
    call.out(QStringLiteral("idPagamentoDoc"), id);
    call.setRetorno(exq::db::isNull(id) ? -1 : 1);
}

// Links an invoice to the payment that pays it, once.
void insereFaturaPagamento(ProcedureCall& call)
{
    const QVariant idFatura = chave(call, QStringLiteral("@idFatura"));
    const QVariant idPagamento = chave(call, QStringLiteral("@idPagamento"));
    // The invoice is looked up first, and the payment only if the invoice exists; one refusal text
    // covers both cases.
    if (!existe(call, QStringLiteral("SELECT idFatura FROM cntFatura WHERE idFatura = :id"), idFatura) ||
        !existe(call, QStringLiteral("SELECT idPagamento FROM tbgPagamento WHERE idPagamento = :id"), idPagamento))
        return exq::db::refuse(call, QStringLiteral("Fatura ou pagamento não encontrado."));
    // The test and the write are one statement. For invoice 7 and payment 3 the first call inserts
    // a row and answers 1; a repeat inserts none and answers -1, without a refusal. Invoice 7 with
    // payment 4 still goes in, since an invoice may have several payments and a payment several
    // invoices. The table's indexes are not unique, so the rule of one row per pair rests on this
    // condition.
    const int linhas =
        call.exec(QStringLiteral("INSERT INTO tbgFaturaPagamento (idFatura, idPagamento) SELECT :fatura, :pagamento "
                                 "WHERE NOT EXISTS (SELECT 1 FROM tbgFaturaPagamento WHERE idFatura = :fatura "
                                 "AND idPagamento = :pagamento)"),
                  {{QStringLiteral(":fatura"), idFatura}, {QStringLiteral(":pagamento"), idPagamento}});
    call.setRetorno(linhas > 0 ? 1 : -1);
}

// The lambda runs once, when the program's static objects are initialised; the bool exists only to
// trigger it. Within the migration the order counts: the kinds and the payments are created before
// the tables that reference them, and cntFatura has to be there already on PostgreSQL. The UPDATE
// follows the INSERT so that each of the six first kinds gets its own key as the older form's key;
// a kind added later has NULL there until it is set.
const bool registeredPagamentos = [] {
    // The kinds of payment document a settlement records. Each kind names the key of the older
    // payment-form table it stands for (idFormaPagamentoAntiga): the settlement lists only kinds
    // that name one. The first set: cards (authentication code and the card's last digits),
    // transfers, deposits and PIX (bank, date and depositor) and cheques.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1700_contracts_pagamentos"),
        QStringLiteral("CREATE TABLE finTipoPagamento ("
                       " idTipoPagamento {{ID}},"
                       " nmTipoPagamento VARCHAR(50) NOT NULL,"
                       " idFormaPagamentoAntiga INTEGER,"
                       " flExigeDadosDeposito SMALLINT NOT NULL DEFAULT 0,"
                       " flExigeDadosCartao SMALLINT NOT NULL DEFAULT 0,"
                       " flExibeNaTelaDeBaixa SMALLINT NOT NULL DEFAULT 1);"
                       "INSERT INTO finTipoPagamento (nmTipoPagamento, flExigeDadosDeposito, flExigeDadosCartao) VALUES"
                       " ('CARTÃO DE CRÉDITO', 0, 1), ('CARTÃO DE DÉBITO', 0, 1), ('TRANSFERÊNCIA BANCÁRIA', 1, 0),"
                       " ('DEPÓSITO BANCÁRIO', 1, 0), ('PIX', 1, 0), ('CHEQUE', 0, 0);"
                       "UPDATE finTipoPagamento SET idFormaPagamentoAntiga = idTipoPagamento;"
                       "CREATE TABLE tbgPagamento ("
                       " idPagamento {{ID}},"
                       " dtPagamento {{DATETIME}} NOT NULL,"
                       " vlPagamento BIGINT NOT NULL,"
                       " idUsuario INTEGER,"
                       " dtInclusao {{DATETIME}});"
                       "CREATE TABLE tbgPagamentoDoc ("
                       " idPagamentoDoc {{ID}},"
                       " idPagamento INTEGER NOT NULL REFERENCES tbgPagamento (idPagamento),"
                       " idFormaPagamento INTEGER NOT NULL REFERENCES finTipoPagamento (idTipoPagamento),"
                       " vlPagamento BIGINT NOT NULL,"
                       " dsObservacoes VARCHAR(150),"
                       " idBancoDeposito INTEGER,"
                       " dtDeposito {{DATE}},"
                       " nmDepositante VARCHAR(60),"
                       " cdAUT VARCHAR(6),"
                       " cd4DigitosCartao VARCHAR(4));"
                       "CREATE INDEX ixTbgPagamentoDoc_Pagamento ON tbgPagamentoDoc (idPagamento);"
                       "CREATE TABLE tbgFaturaPagamento ("
                       " idFaturaPagamento {{ID}},"
                       " idFatura INTEGER NOT NULL REFERENCES cntFatura (idFatura),"
                       " idPagamento INTEGER NOT NULL REFERENCES tbgPagamento (idPagamento));"
                       "CREATE INDEX ixTbgFaturaPagamento_Fatura ON tbgFaturaPagamento (idFatura);"
                       "CREATE INDEX ixTbgFaturaPagamento_Pagamento ON tbgFaturaPagamento (idPagamento)"),
    });

    // After a payment is inserted, its documents and its invoice links can be added in either
    // order, as each of those procedures checks only that the payment exists and not what the
    // other has written.
    exq::db::ProcedureRegistry::add({QString::fromLatin1(exq::contracts::kSPITbgPagamento), inserePagamento});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(exq::contracts::kSPItbgPagamentoDoc3), insereDocumento});
    exq::db::ProcedureRegistry::add(
        {QString::fromLatin1(exq::contracts::kSPITbgFaturaPagamento), insereFaturaPagamento});
    return true;
}();

} // namespace
