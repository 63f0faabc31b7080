#pragma once

// Rows the contract search and the waiver screen are tested on, written straight into the
// tables: persons, a residence, branches with regionals, contracts with dependants, reasons and
// waivers.
#include "platform/db/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace exq::test {

class DispensaRows {
public:
    explicit DispensaRows(db::Connection& connection) : c_(connection) {}

    int logradouro(const QString& rua, const QString& cidade, const QString& uf);
    int regional(const QString& nome);
    int filial(const QString& nome, int idRegional = 0);
    int pessoaFisica(const QString& nome, const QString& cpf = {}, const QString& nomeSocial = {});
    int pessoaJuridica(const QString& nome, const QString& cnpj);
    struct Contrato {
        QString cd;
        int titular = 0;
        int filial = 0;
        int logradouro = 0;
        QVariant idCliente = {};
        QDate adesao = QDate(2020, 3, 1);
    };
    int contrato(const Contrato& c);
    void dependente(int idContrato, int idPessoa);
    int motivo(const QString& nome, bool comissiona = false);
    struct Dispensa {
        int contrato = 0;
        int status = 1;
        int motivo = 0;
        int usuario = 0;
        QDate pedido = QDate(2026, 12, 1);
        QDateTime concluida = {};
        QString observacao = {};
    };
    int dispensa(const Dispensa& d);
    int fatura(int idContrato, const QString& referencia, const QDate& vencimento, int tipo = 2);

private:
    db::Connection& c_;
};

} // namespace exq::test
