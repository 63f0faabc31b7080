#pragma once

#include "bank_collection/BoletoGenerators.h"
#include "bank_collection/BoletoSantander.h"
#include "bank_collection/BoletoTables.h"
#include "tests/support/DbFixture.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace exq::test {

// What the boleto generators read, written on any test's database: a parameter row by name
// (text or real), the beneficiaries of the dispatch's banks under "BOLETO ADM <BANK>" with the
// deployment's default postal code, and the sale beneficiary of the cemetery boletos under
// "BOLETO CEMITERIO SANTANDER 134" (PIX off).
void parametroDeBoleto(db::Connection& c, const QString& nome, const QVariant& texto);
void parametroRealDeBoleto(db::Connection& c, const QString& nome, double valor);
void semeiaBeneficiarios(db::Connection& c);
void semeiaCemiterioVenda(db::Connection& c);

// A session on a fresh database with what a boleto needs: an address, invoices and the
// beneficiary settings of the seven banks under "BOLETO ADM <BANK>", the clock pinned.
class BoletoTest : public SessionTest {
protected:
    void SetUp() override;

    static const QDateTime kAgora;      // the pinned server clock
    static constexpr int kUsuario = 42; // the logged user

    // A street in São Paulo with this CEP (Null: none).
    int logradouro(const QVariant& cep = QStringLiteral("01310-100"),
                   const QString& nome = QStringLiteral("Avenida Paulista"));
    int fatura(const QDate& vencimento, Money valor);
    void parametro(const QString& nome, const QVariant& texto);
    void parametroReal(const QString& nome, double valor);
    void removeParametro(const QString& nome);
    void chavePixSafra(const QVariant& valor); // Null: no value; invalid QVariant: row removed
    void setting(const char* key, const QString& value);

public:
    // The member of a dispatch bank word (" BRADESCO"...).
    using Gerador = bool (*)(const boleto::BoletoArguments&, QString&);
    struct Membro {
        const char* palavra; // " BRADESCO"
        Gerador gerar;
        const char* tabela; // "braBoleto"
    };
    static const std::vector<Membro>& bancos();

protected:
    // Runs a member for the default payer (a valid CPF) at branch 1.
    bool gera(const Membro& banco, int idFatura, int idLogradouro, QString& erro, int idFilial = 1,
              const QString& nome = QStringLiteral("Maria da Silva"));

    int contaLinhas(const QString& tabela);
    qlonglong contador(const QString& tabela);
    void fixaContador(const QString& tabela, qlonglong ultimo);
    // Every row of a boleto table, then every row of its movements, each by key, as one line:
    // "column=value" in the table's order, Null as "-", dates and times in ISO form.
    QStringList linhasGravadas(const QString& tabela);

    static const QString kCpf;  // a valid CPF
    static const QString kCnpj; // a valid CNPJ
    int idLogradouro_ = 0;
};

} // namespace exq::test
