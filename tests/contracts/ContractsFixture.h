#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QString>

namespace exq::test {

// Rows the contract tests build on, written straight into the tables.
class ContractRows {
public:
    explicit ContractRows(db::Connection& connection) : c_(connection) {}

    int filial(const QString& nome = QStringLiteral("Matriz"));
    int contrato(const QDate& adesao, int ddVencimento, const QString& cdContrato = {});
    struct Servico {
        Money valor = {};
        Money valorAntigo = {};
        Money valorNovo = {};
        bool porDependente = false;
        Money adicional = {};
        Money adicionalAntigo = {};
        Money adicionalNovo = {};
        bool temporaria = false;
    };
    int servico(const Servico& s);
    // A dependant person; `falecimento` set makes it a dead one.
    int dependente(int idContrato, bool adicional, const QDate& falecimento = {});
    // A plan invoice written directly (paid when `pago` is valid).
    int faturaPlano(int idContrato, const QString& referencia, const QDate& vencimento, Money valor,
                    const QDateTime& pago = {}, bool excluida = false);

private:
    db::Connection& c_;
    int filial_ = 0;
};

} // namespace exq::test
