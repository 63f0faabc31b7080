#include "bank_collection/BoletoSantander.h"

#include "bank_collection/BoletoGenerators.h"
#include "bank_collection/BoletoTables.h"

namespace exq::boleto {

const GeneratorDescription& santanderDescription()
{
    static const GeneratorDescription d = [] {
        GeneratorDescription m;
        m.banco = Banco::Santander;
        m.idBanco = kBancoSantander;
        m.documentWidth = 10;
        m.fixedCarteira = QStringLiteral("101");
        m.readsConvenio = true;
        m.diagnosisFile = QStringLiteral("BoletoSantander.sql");
        return m;
    }();
    return d;
}

bool GerarBoletoSantander(int idFatura, int idLogradouro, bool flPessoaFisica, const QString& nmSacado,
                          const QString& cdCPFSacado, const QString& nnEnderecoSacado, int idFilialEmite,
                          const QString& Prefixo, QString& Erro)
{
    GenerationEnvironment environment = sessionEnvironment();
    return generateBoleto(
        santanderDescription(),
        {idFatura, idLogradouro, flPessoaFisica, nmSacado, cdCPFSacado, nnEnderecoSacado, idFilialEmite, Prefixo},
        environment, Erro);
}

} // namespace exq::boleto
