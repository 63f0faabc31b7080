/*
 * Holds the list of banks with boleto tables and finds a bank in it by id, by table name or by
 * generator description. The list is built once, on first use, and stays constant, so the pointers
 * and references the searches hand out remain valid for the rest of the run. An unknown id gives
 * nullptr, while an unknown table or description throws.
 */
#include "bank_collection/BoletoTables.h"

#include "bank_collection/BoletoGenerators.h"
#include "bank_collection/BoletoItau.h"
#include "bank_collection/BoletoSantander.h"

#include <stdexcept>

namespace exq::boleto {

// The rows are positional, in the member order of BancoBoleto, so a member inserted or moved there
// shifts the values here. Members left off the end keep their defaults: the row of bank 6 stops
// after generated, so it has no dispatch word, a null generator and both last flags false.
const std::vector<BancoBoleto>& bancosBoleto()
{
    // id, name in the views, table, PIX columns, nnNossoNumero, dsNossoNumero, cdCarteira, generated
    // here, dispatch word, generator, only cancelled, sale discount
    static const std::vector<BancoBoleto> bancos{
        {2, QStringLiteral("BRADESCO"), QStringLiteral("braBoleto"), false, 11, 25, 2, true,
         QStringLiteral(" BRADESCO"), bradescoDescription},
        {3, QStringLiteral("ITAU"), QStringLiteral("itauBoleto"), true, 11, 25, 3, true, QStringLiteral(" ITAU"),
         itauDescription},
        {4, QStringLiteral("BANCO DO BRASIL"), QStringLiteral("bbBoleto"), false, 11, 25, 3, true,
         QStringLiteral(" BB"), bancoDoBrasilDescription},
        {5, QStringLiteral("SANTANDER"), QStringLiteral("sanBoleto"), false, 11, 25, 3, true,
         QStringLiteral(" SANTANDER"), santanderDescription},
        {6, QStringLiteral("BRADESCO CEMITERIO"), QStringLiteral("braBoletoCemiterio"), false, 11, 25, 2, false},
        {7,
         QStringLiteral("SANTANDER CEMITERIO"),
         QStringLiteral("sanBoletoCemiterio"),
         true,
         11,
         25,
         3,
         true,
         {},
         nullptr,
         false,
         true},
        {9, QStringLiteral("GRAFENO"), QStringLiteral("graBoleto"), false, 11, 25, 3, true, QStringLiteral(" GRAFENO"),
         grafenoDescription},
        {13, QStringLiteral("SAFRA"), QStringLiteral("safraBoleto"), true, 9, 9, 3, true, QStringLiteral(" SAFRA"),
         safraDescription},
        {14, QStringLiteral("SOFISA"), QStringLiteral("sofisaBoleto"), false, 12, 13, 3, true,
         QStringLiteral(" SOFISA"), sofisaDescription},
        {15, QStringLiteral("C6"), QStringLiteral("c6Boleto"), false, 10, 11, 3, true, QStringLiteral(" C6"),
         c6Description},
        {17,
         QStringLiteral("ITAU QUORVANE"),
         QStringLiteral("itauBoletoQuorvane"),
         false,
         11,
         25,
         3,
         false,
         {},
         nullptr,
         true},
        {18,
         QStringLiteral("SANTANDER QUORVANE"),
         QStringLiteral("sanBoletoQuorvane"),
         false,
         11,
         25,
         3,
         false,
         {},
         nullptr,
         true},
        {19,
         QStringLiteral("CAIXA OPCAO"),
         QStringLiteral("caixaBoletoOpcao"),
         false,
         11,
         25,
         3,
         false,
         {},
         nullptr,
         true},
    };
    return bancos;
}

const BancoBoleto* bancoBoleto(int idBanco)
{
    for (const BancoBoleto& banco : bancosBoleto()) {
        if (banco.idBanco == idBanco)
            return &banco;
    }
    return nullptr;
}

const BancoBoleto& bancoDaTabela(const QString& boleto)
{
    for (const BancoBoleto& banco : bancosBoleto()) {
        // Case is ignored but the whole name must match: "BRABOLETO" finds braBoleto, and
        // "itauBoletoQuorvane" does not stop at itauBoleto.
        if (banco.boleto.compare(boleto, Qt::CaseInsensitive) == 0)
            return banco;
    }
    throw std::invalid_argument("tabela de boletos desconhecida: " + boleto.toStdString());
}

const BancoBoleto& bancoDoGerador(const GeneratorDescription& description)
{
    for (const BancoBoleto& banco : bancosBoleto()) {
        // The null test comes first because rows outside the dispatch have no generator to call.
        // Descriptions are compared by address, not by content.
        if (banco.gerador && &banco.gerador() == &description)
            return banco;
    }
    throw std::invalid_argument("gerador de boletos sem banco na tabela de bancos");
}

} // namespace exq::boleto
