#include "bank_collection/BoletoTables.h"

#include <stdexcept>

namespace exq::boleto {

const std::vector<BoletoTable>& boletoTables()
{
    // idBanco, table, PIX columns, nnNossoNumero, dsNossoNumero, cdCarteira, generated here
    static const std::vector<BoletoTable> tables{
        {2, QStringLiteral("braBoleto"), false, 11, 25, 2, true},
        {3, QStringLiteral("itauBoleto"), true, 11, 25, 3, true},
        {4, QStringLiteral("bbBoleto"), false, 11, 25, 3, true},
        {5, QStringLiteral("sanBoleto"), false, 11, 25, 3, true},
        {6, QStringLiteral("braBoletoCemiterio"), false, 11, 25, 2, false},
        {7, QStringLiteral("sanBoletoCemiterio"), true, 11, 25, 3, true},
        {9, QStringLiteral("graBoleto"), false, 11, 25, 3, true},
        {13, QStringLiteral("safraBoleto"), true, 9, 9, 3, true},
        {14, QStringLiteral("sofisaBoleto"), false, 12, 13, 3, true},
        {15, QStringLiteral("c6Boleto"), false, 10, 11, 3, true},
        {17, QStringLiteral("itauBoletoQuorvane"), false, 11, 25, 3, false},
        {18, QStringLiteral("sanBoletoQuorvane"), false, 11, 25, 3, false},
        {19, QStringLiteral("caixaBoletoOpcao"), false, 11, 25, 3, false},
    };
    return tables;
}

const BoletoTable* boletoTableOfBank(int idBanco)
{
    for (const BoletoTable& table : boletoTables()) {
        if (table.idBanco == idBanco)
            return &table;
    }
    return nullptr;
}

const BoletoTable& boletoTableNamed(const QString& boleto)
{
    for (const BoletoTable& table : boletoTables()) {
        if (table.boleto.compare(boleto, Qt::CaseInsensitive) == 0)
            return table;
    }
    throw std::invalid_argument("tabela de boletos desconhecida: " + boleto.toStdString());
}

} // namespace exq::boleto
