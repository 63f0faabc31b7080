/*
 * Describes Santander to the shared generator and passes each boleto to generateInSession with
 * that description.
 */
#include "bank_collection/BoletoSantander.h"

#include "bank_collection/BoletoGenerators.h"

namespace exq::boleto {

const GeneratorDescription& santanderDescription()
{
    // One object serves the whole run: bancoDoGerador recognises the bank by this address, so a
    // copy would not match.
    static const GeneratorDescription d = [] {
        GeneratorDescription m;
        m.banco = Banco::Santander;
        m.documentWidth = 10;
        m.fixedCarteira = QStringLiteral("101");
        m.readsConvenio = true;
        m.diagnosisFile = QStringLiteral("BoletoSantander.sql");
        return m;
    }();
    return d;
}

bool GerarBoletoSantander(const BoletoArguments& arguments, QString& Erro)
{
    return generateInSession(santanderDescription(), arguments, Erro);
}

} // namespace exq::boleto
