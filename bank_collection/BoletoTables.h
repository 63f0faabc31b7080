#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The boleto tables of every bank and their remittance-movement tables, by the bank id the
// branches and the boleto views carry. One description serves the schema (the thirteen table
// pairs and the procedures of the banks this program generates for), the generators and the
// cancellation.
namespace exq::boleto {

// The bank ids of the banks this program generates boletos for.
inline constexpr int kBancoBradesco = 2;
inline constexpr int kBancoItau = 3;
inline constexpr int kBancoDoBrasil = 4;
inline constexpr int kBancoSantander = 5;
inline constexpr int kBancoCemiterio = 7;
inline constexpr int kBancoGrafeno = 9;
inline constexpr int kBancoSafra = 13;
inline constexpr int kBancoSofisa = 14;
inline constexpr int kBancoC6 = 15;

struct BoletoTable {
    int idBanco = 0;               // 2 Bradesco, 3 Itaú, 4 Banco do Brasil, 5 Santander, ...
    QString boleto;                // the boleto table, "braBoleto"
    bool pix = false;              // holds the PIX texts codQrCode and codUrlQrCode
    int nossoNumeroWidth = 11;     // characters of nnNossoNumero
    int nossoNumeroTextWidth = 25; // characters of dsNossoNumero
    int carteiraWidth = 3;         // characters of cdCarteira
    bool generated = false;        // a generator of this program writes it: its procedures exist

    // The remittance-movement table, "braBoletoArquivoRemessa".
    QString remittance() const { return boleto + QStringLiteral("ArquivoRemessa"); }
    // Draws the next our-number and creates the row: "SPIbraBoleto_nnNossoNumero".
    QString numberingProcedure() const { return QStringLiteral("SPI") + boleto + QStringLiteral("_nnNossoNumero"); }
    // Fills the row: "SPUbraBoleto".
    QString updateProcedure() const { return QStringLiteral("SPU") + boleto; }
    // Queues a movement: "SPIbraBoletoArquivoRemessa".
    QString movementProcedure() const { return QStringLiteral("SPI") + remittance(); }
};

// The thirteen table pairs, in bank-id order.
const std::vector<BoletoTable>& boletoTables();
// The pair of a bank id; nullptr for an id that has none.
const BoletoTable* boletoTableOfBank(int idBanco);
// The pair whose boleto table has this name; throws std::invalid_argument for an unknown one.
const BoletoTable& boletoTableNamed(const QString& boleto);

// The columns every boleto table has, in table order, the key first (the views of all banks).
QStringList boletoColumnNames();

// The PIX update of the Safra boletos (@idBoleto, @codQrCode, @codUrlQrCode).
inline constexpr const char* kSafraPixUpdate = "SPUsafraBoleto_Pix";

// The table that keeps the last our-number drawn for each boleto table (one row per table).
inline constexpr const char* kOurNumberCounter = "boletoOurNumberCounter";

} // namespace exq::boleto
