#pragma once

#include "bank_collection/BoletoArguments.h"
#include "bank_collection/BoletoArithmetic.h"
#include "bank_collection/GenerationBatch.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Procedures.h"
#include "platform/db/SqlValue.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// The one boleto generator of every bank, driven by a description of the bank: for one invoice
// it reads the bank's beneficiary settings, the invoice and the payer's address in one query,
// draws the table's next our-number, computes the texts, barcode and typeable line, stores the
// row and queues its registration movement, all in one transaction, or stores nothing and says
// why.
namespace exq::boleto {

// What a generation needs from the program around it.
struct GenerationEnvironment {
    db::Connection* connection = nullptr;
    int idUsuario = 0; // the movement's author
    // A deployment setting (Implantacao.ini) by key, "Boleto/CEPPadrao".
    std::function<QString(const QString& key)> setting;
    // Keeps a query's text for diagnosis under a file name; may be empty.
    std::function<void(const QString& sql, const QString& file, const db::SqlParams& params)> saveSql;
    // Records why a generation took a fall-back (a text without secrets) where the program
    // keeps its diagnostics, and tells whoever may mend it; may be empty.
    std::function<void(const QString& subject, const QString& text)> notice;
    // The batch the boleto belongs to, when the caller generates several for one payer; may be
    // null.
    GenerationBatch* batch = nullptr;
};

// A setting read with the invoice: its query column and the key's suffix after the prefix.
struct ExtraSetting {
    QString column; // "cdChavePIX"
    QString suffix; // " - Chave PIX"
};

// The registration movement a boleto is queued with.
struct Movement {
    QString cdMovimento = QStringLiteral("01");
    QVariant idArquivoRemessa; // Null: waits for a remittance file
};

struct GeneratorDescription;

// One boleto being generated: what the query read (texts trimmed), what was drawn and what was
// computed. The hooks of the description see it.
struct BoletoInProgress : FixedBoletoData {
    BoletoInProgress(const GeneratorDescription& d, const BoletoArguments& a, GenerationEnvironment& e)
        : description(d), arguments(a), environment(e)
    {
    }
    const GeneratorDescription& description;
    const BoletoArguments& arguments;
    GenerationEnvironment& environment;

    bool insideCallersTransaction = false; // the connection held a transaction when the generation began
    // Invoice, payer and the server's time (the emission and the movement's time).
    QDateTime dtEmissao;
    QDate dtVencimento;
    Money vlBoleto;
    QString nnDocumento;
    QString nmSacado, cdCPFSacado, nnEnderecoSacado;
    // Drawn and computed.
    int idBoleto = 0;
    std::int64_t nossoNumero = 0;
    QString dsNossoNumero, dsAgenciaCodCedente, campoLivre, cdCodBarras, dsLinhaDigitavel;
    Movement movement;
    // The PIX texts of a table that keeps them, stored with the row; Null: none.
    QVariant codQrCode, codUrlQrCode;
    int idBoletoArquivoRemessa = 0;

    ParametrosCedente cedente() const { return {cdAgencia, cdContaCedente, cdCarteira, cdConvenio}; }
    // How this boleto's statements are planned (the batch's kept plans, or for their values).
    db::Connection::Plan plan() const
    {
        return environment.batch ? environment.batch->plan(*environment.connection) : db::Connection::Plan::ForValues;
    }
};

enum class PostalCodeRule {
    FromAddress,   // the address's CEP without "-"; empty or "00000000": the default CEP and "CE"
    AlwaysDefault, // always the default CEP and "CE"
};

struct GeneratorDescription {
    Banco banco = Banco::Bradesco;    // the arithmetic; the bank's row (BoletoTables.h) names this description
    int documentWidth = 9;            // nnDocumento is the invoice key zero-filled to this width
    bool documentIsOurNumber = false; // ...unless the our-number sequence takes its place
    QString fixedCarteira;            // a carteira that is not a setting (Sofisa "121")
    bool readsConvenio = false;       // " - Convênio" -> cdConvenio
    QString cedenteSuffix;            // cdCedente from this key; empty: the account setting
    QList<ExtraSetting> extraSettings;
    PostalCodeRule postalCode = PostalCodeRule::FromAddress;
    bool plainTexts = false;         // beneficiary and payer names and addresses without accents
    bool graceDueDate = false;       // a due date closer than five days moves to the server date + 5
    QString diagnosisFile;           // the query's text is kept under this name; empty: not kept
    int switchParameter = 0;         // a cntParametro switch (vlBoolean) read with the query;
                                     // missing or Null fails the generation
    bool switchCallsTheBank = false; // with the switch on, afterCommit calls the bank: refused
                                     // inside a caller's transaction
    // Hooks. movement: the registration queued ("01", Null file by default). beforeStore:
    // inside the transaction once the texts are computed, before the row is stored with its
    // movement in one call; sets what only this bank keeps (the PIX texts) and throws to undo
    // everything. afterCommit: after the commit; its result is the generation's.
    std::function<Movement(const BoletoInProgress&)> movement;
    std::function<void(BoletoInProgress&)> beforeStore;
    std::function<bool(BoletoInProgress&, QString& Erro)> afterCommit;
};

// Generates the boleto of one invoice as the description says, in the tables of the bank whose
// row names the description. True when it was committed; false with the reason in Erro (and
// nothing stored) otherwise. With a batch in the environment, what an earlier boleto of the
// batch read is not read again.
bool generateBoleto(const GeneratorDescription& description, const BoletoArguments& arguments,
                    GenerationEnvironment& environment, QString& Erro);

// What the generation of one boleto of several came to: committed, or why not.
struct GenerationResult {
    bool generated = false;
    QString Erro;
};

// Generates the boletos of several invoices, as generateBoleto each, one result for each in the
// arguments' order. Those of one payer (one street, prefix and instruction lines) at a bank that
// calls nobody after its commit go as one set in one transaction: one read of their invoices,
// the settings and the address, which on PostgreSQL also draws their numbers, and one statement
// storing them all with their movements. A boleto refused on the way is left out with its reason
// and the rest go, with the numbers they would have drawn one by one. Otherwise, and when the set
// meets what only one boleto at a time can name, each is generated by itself.
QList<GenerationResult> generateBoletos(const GeneratorDescription& description,
                                        const QList<BoletoArguments>& arguments, GenerationEnvironment& environment);

// A failure of the generation, with the text for the user. Hooks throw it (or any
// std::exception) to undo the boleto.
class GenerationError : public std::runtime_error {
public:
    explicit GenerationError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// The deployment setting of the default postal code.
inline constexpr const char* kDefaultPostalCodeSetting = "Boleto/CEPPadrao";
// The default postal code (eight digits) of boletos whose payer has none; throws
// GenerationError naming the setting when it is empty or not eight digits.
QString defaultPostalCode(const GenerationEnvironment& environment);

// The refusal of a generation that would call the bank while its caller holds a transaction:
// the bank would keep a boleto the caller's rollback can still erase, and the our-number lock
// would wait for the bank's answer.
GenerationError bankCallInsideTransaction();

// Runs a procedure of the generation and fails it when the procedure answers Retorno -1.
void runProcedure(db::StoredProc& procedure);

} // namespace exq::boleto
