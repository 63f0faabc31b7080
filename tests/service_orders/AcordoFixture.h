#pragma once

// An order in debt as the agreement reads it: a natural-person applicant with CPF, phones and
// e-mail on a street of the address tree, the deceased, a branch with its administrative branch, a contract,
// and instalments written straight (open, deleted or paid).
#include "bank_collection/Public.h"
#include "platform/db/Money.h"
#include "platform/db/Query.h"
#include "tests/service_orders/OSFixture.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

// The texts of a column of the rows a query reads, in order.
inline QStringList ColunaDe(exq::db::Connection& c, const QString& sql, const exq::db::SqlParams& params,
                            const QString& coluna)
{
    QStringList r;
    exq::db::Query q(c, sql, params);
    while (q.next())
        r << q.text(coluna);
    return r;
}

class OSEmDebito {
public:
    explicit OSEmDebito(exq::db::Connection& c) : c_(c)
    {
        exq::test::OSRows linhas(c_);
        const auto e = linhas.endereco(QStringLiteral("SP"), QStringLiteral("CAMPINAS"), QStringLiteral("CENTRO"),
                                       QStringLiteral("RUA DAS FLORES"), QStringLiteral("13010-000"));
        rua = e.idLogradouro;
        filial = linhas.filial(QStringLiteral("FILIAL CENTRO"));
        c_.exec(QStringLiteral("UPDATE tbgFilial SET idFilialAdministrativa = 4 WHERE idFilial = :f"),
                {{":f", filial}});
        solicitante = linhas.pessoa(QStringLiteral(" MARIA DA SILVA "));
        c_.exec(QStringLiteral("UPDATE tbgPessoa SET cdTelefones = '19 3333-4444', dsEmail = 'maria@exemplo.com.br' "
                               "WHERE idPessoa = :p"),
                {{":p", solicitante}});
        c_.exec(QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = '52998224725' WHERE idPessoa = :p"),
                {{":p", solicitante}});
        falecido = linhas.pessoa(QStringLiteral("JOSÉ DA SILVA"));
        contrato = linhas.contrato(QStringLiteral("C-77"));
        os = ordem(solicitante, contrato);
    }

    // An order of the applicant, dated `dtOS`, on the street and destination branch.
    int ordem(int idSolicitante, int idContrato = 0, int filialCadastro = 0,
              const QDateTime& dtOS = QDateTime(QDate(2024, 5, 6), QTime(8, 30)))
    {
        const int id = exq::test::OSRows(c_).ordem({.cdOS = ++cdOS,
                                                    .dtOS = dtOS,
                                                    .idSolicitante = idSolicitante,
                                                    .idFalecido = falecido,
                                                    .idContrato = idContrato,
                                                    .idFilialDestino = filial});
        c_.exec(QStringLiteral("UPDATE funOS SET idLogradouroSolicitante = :r, nnEnderecoSolicitante = ' 120 ', "
                               "idFilialCadastro = :fc WHERE idOS = :os"),
                {{":r", rua}, {":fc", filialCadastro > 0 ? QVariant(filialCadastro) : QVariant()}, {":os", id}});
        return id;
    }

    // An instalment of the order through its link; paid on `pago` when it is set.
    int fatura(int idOS, const QString& referencia, const QDate& vencimento, qint64 centavos, bool excluida = false,
               const QDate& pago = {})
    {
        const int id =
            c_.scalar(QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura, flExcluida, "
                                     "dtPago, vlPago) VALUES (:r, :v, :vl, :ex, :pg, :vp) RETURNING idFatura"),
                      {{":r", referencia},
                       {":v", vencimento},
                       {":vl", QVariant::fromValue(exq::Money::fromCents(centavos))},
                       {":ex", excluida ? 1 : 0},
                       {":pg", pago.isValid() ? QVariant(QDateTime(pago, QTime(10, 0))) : QVariant()},
                       {":vp", pago.isValid() ? QVariant::fromValue(exq::Money::fromCents(centavos)) : QVariant()}})
                .toInt();
        c_.exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento) VALUES (:f, :os, 4)"),
                {{":f", id}, {":os", idOS}});
        return id;
    }

    // The applicant as the payer of the invoice's boleto, issued by the destination branch.
    exq::boleto::BoletoArguments pagador(int idFatura = 0) const
    {
        exq::boleto::BoletoArguments a;
        a.idFatura = idFatura;
        a.idLogradouro = rua;
        a.flPessoaFisica = true;
        a.nmSacado = QStringLiteral("MARIA DA SILVA");
        a.cdCPFSacado = QStringLiteral("52998224725");
        a.nnEnderecoSacado = QStringLiteral("120");
        a.idFilialEmite = filial;
        a.Prefixo = QStringLiteral("BOLETO ADM");
        return a;
    }

    int rua = 0, filial = 0, solicitante = 0, falecido = 0, contrato = 0, os = 0, cdOS = 500;

private:
    exq::db::Connection& c_;
};
