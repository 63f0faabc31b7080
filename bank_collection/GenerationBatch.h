#pragma once

#include "bank_collection/BoletoArguments.h"
#include "platform/db/Connection.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

namespace exq::boleto {

struct GeneratorDescription;

// What a generation reads besides its invoice: the beneficiary settings, the switch and the
// payer's address, as the boleto stores them (texts trimmed).
struct FixedBoletoData {
    QString dsLocalPagamento, nmCedente, cdCNPJCedente, cdAgencia, cdContaCedente, dsEnderecoCedente, cdEspecieDoc,
        cdAceite, cdCarteira, cdConvenio, cdCedente;
    QVariant nnEspecieDoc;         // an integer, or Null
    QHash<QString, QString> extra; // ExtraSetting::column -> text
    std::array<QString, 6> dsInstrucoes;
    std::optional<bool> parameterSwitch; // the description's switchParameter, when it has one
    QString nmEnderecoSacado, nmBairroSacado, nmCidadeSacado, cdUFSacado, cdCEPSacado; // CEP and UF as stored
};

// Boletos generated one after another for one payer, as a sale's instalments are: the first
// reads the settings and the address with its invoice, and each next one of the same bank,
// prefix, instruction lines and street takes them from here and reads only its invoice and the
// server's time. A batch serves one action of the user; a setting changed meanwhile reaches
// the next batch.
//
// On PostgreSQL a batch begun outside a transaction also keeps, while it lives, one plan for each
// of its boletos' statements (the read of the invoice, the store of the row): their plans depend
// on no value, and planning them anew for each boleto cost more than running them. The batch then
// ends outside a transaction as well (see Connection::GenericPlans).
class GenerationBatch {
public:
    // What a boleto with these arguments can take from an earlier one; nullptr: nothing.
    const FixedBoletoData* find(const GeneratorDescription& description, const BoletoArguments& arguments,
                                const db::Connection& connection) const;
    // Keeps what a committed boleto with these arguments read.
    void keep(const GeneratorDescription& description, const BoletoArguments& arguments,
              const db::Connection& connection, const FixedBoletoData& data);
    // Keeps one plan for each statement of the boletos that follow on this connection, when it is
    // PostgreSQL's and holds no transaction; does nothing otherwise, or when it does so already.
    void keepPlans(db::Connection& connection);
    // How the statements of a boleto on this connection are planned.
    db::Connection::Plan plan(const db::Connection& connection) const
    {
        return plans_ && plansConnection_ == &connection ? db::Connection::Plan::Generic
                                                         : db::Connection::Plan::ForValues;
    }

private:
    struct Key {
        const GeneratorDescription* description = nullptr;
        const db::Connection* connection = nullptr;
        QString prefixo;
        bool instrucoesProprias = false;
        int idLogradouro = 0;
        bool operator==(const Key& other) const;
    };
    static Key keyOf(const GeneratorDescription& description, const BoletoArguments& arguments,
                     const db::Connection& connection);
    std::optional<Key> key_;
    FixedBoletoData data_;
    const db::Connection* plansConnection_ = nullptr;
    std::optional<db::Connection::GenericPlans> plans_;
};

} // namespace exq::boleto
