#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// The one table of the banks of the boleto tables, by the bank id the branches and the boleto
// views carry: each bank's name in the views, its boleto and remittance tables, and for a
// bank the dispatch knows, its word after the parameter prefix and its generator. It serves
// the schema (the thirteen table pairs and the procedures of the banks this program generates
// for), the generators, the dispatch and the cancellation.
namespace exq::db {
class Connection;
}

namespace exq::boleto {

struct GeneratorDescription;

// Characters of the PIX texts a boleto table keeps (`pix`): the payment code and its location.
// A text the bank or the service returns longer than these is refused, never cut: a code cut
// short could not be paid.
inline constexpr int kLarguraCodigoPix = 400;
inline constexpr int kLarguraLocalPix = 100;

struct BancoBoleto {
    int idBanco = 0;               // 2 Bradesco, 3 Itaú, 4 Banco do Brasil, 5 Santander, ...
    QString nome;                  // BancoBoleto of the views, "BRADESCO"
    QString boleto;                // the boleto table, "braBoleto"
    bool pix = false;              // holds the PIX texts codQrCode and codUrlQrCode
    int nossoNumeroWidth = 11;     // characters of nnNossoNumero
    int nossoNumeroTextWidth = 25; // characters of dsNossoNumero
    int carteiraWidth = 3;         // characters of cdCarteira
    bool generated = false;        // a generator of this program writes it: its procedures exist
    QString palavra;               // the dispatch's word after the prefix, " BRADESCO"; empty: not dispatched
    // The generator of the dispatch; nullptr: not dispatched (the cemetery generators are
    // called directly by their callers).
    const GeneratorDescription& (*gerador)() = nullptr;
    bool somenteCancelamento = false; // a cancellation is always queued, nothing read (17-19)
    bool descontoDeVenda = false;     // the row also keeps a sale's discount (the cemetery set)

    // The remittance-movement table, "braBoletoArquivoRemessa".
    QString remittance() const { return boleto + QStringLiteral("ArquivoRemessa"); }
    // Draws the next our-number alone, for a row stored whole afterwards:
    // "SPIbraBoleto_ProximoNossoNumero".
    QString nextNumberProcedure() const
    {
        return QStringLiteral("SPI") + boleto + QStringLiteral("_ProximoNossoNumero");
    }
    // Stores a whole row with its first movement, both or neither, and a table with PIX columns
    // its PIX texts (@codQrCode, @codUrlQrCode; a text longer than its column is refused):
    // "SPIbraBoleto".
    QString insertProcedure() const { return QStringLiteral("SPI") + boleto; }
};

// The whole-row procedure's input that asks for the statement's one kept plan (true), where a
// batch of boletos keeps the session's plans (GenerationBatch::keepPlans); without it the
// statement is planned for its values.
inline constexpr const char* kPlanoUnico = "@planoUnico";

// The thirteen banks, in bank-id order.
const std::vector<BancoBoleto>& bancosBoleto();
// The bank of an id; nullptr for an id without boleto tables.
const BancoBoleto* bancoBoleto(int idBanco);
// The bank whose boleto table has this name; throws std::invalid_argument for an unknown one.
const BancoBoleto& bancoDaTabela(const QString& boleto);
// The bank whose generator is this description; throws std::invalid_argument for none.
const BancoBoleto& bancoDoGerador(const GeneratorDescription& description);

// The columns every boleto table has, in table order, the key first (the views of all banks).
QStringList boletoColumnNames();

// The table that keeps the last our-number drawn for each boleto table (one row per table).
inline constexpr const char* kOurNumberCounter = "boletoOurNumberCounter";

// The banks each invoice has had a boleto at (idBanco, idFatura), kept by the boleto tables'
// triggers: every pair of a boleto there is, and perhaps pairs of boletos since deleted.
inline constexpr const char* kBancoDaFatura = "boletoBancoDaFatura";

// The statement that draws the next our-number of the table bound to ":boletoTable", giving it
// in its one column, lastNumber. The counter row stays locked until the transaction ends, so a
// second workstation waits for it, and a rolled-back boleto gives its number back.
QString nextNumberSql();
// The same drawing the next ":quantos" numbers at once; lastNumber is the last of them.
QString nextNumbersSql();
// Gives the last ":quantos" numbers drawn back to the counter of ":boletoTable", in the
// transaction that drew them (its lock still held): the next boleto draws them again, as after a
// rolled-back boleto.
QString givenBackNumbersSql();

// The inputs of the whole-row procedure by name ("@nmCedente").
using BoletoInputs = QList<QPair<QString, QVariant>>;
// A stored row and its first movement.
struct StoredBoleto {
    int idBoleto = 0;
    int idBoletoArquivoRemessa = 0;
};
// Stores several whole rows of one table, each queued with the same first movement
// (@idArquivoRemessa, @cdMovimento, @dtMovimento, @idUsuarioMovimento), in the caller's
// transaction, each value as the whole-row procedure stores it: on PostgreSQL all of them in one
// statement, on SQLite one row after another. Their keys in the rows' order; throws db::DbError
// when a row or its movement was not stored (the caller undoes its transaction).
QList<StoredBoleto> storeBoletos(db::Connection& connection, const BancoBoleto& table, const QList<BoletoInputs>& rows,
                                 const BoletoInputs& movement);
// The number that statement drew (Null: the table has no counter), as the row stores it;
// throws db::DbError when it is missing or wider than the table's column, never cut.
QString checkedOurNumber(const BancoBoleto& table, const QVariant& lastNumber);

} // namespace exq::boleto
