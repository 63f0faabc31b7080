#pragma once

// What the debt-agreement screen reads of an order: its open debt with the applicant, the
// discount table and the order's open instalments. Every value is bound; the dates the
// conditions compare with are computed once, so the order's invoices are reached through the
// index of the order's instalments.

#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "service_orders/AcordoOS.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace exq::service_orders {

// An order's open debt: its live unpaid instalments (not deleted, no payment date), the
// agreements' instalments included, summed, with the applicant, the address and the branches.
struct DebitoDaOS {
    int idOS = 0;
    QDateTime dtOS;
    int idPessoa = 0;
    QString nmPessoa;
    QString cdCPFCNPJ;
    bool flPessoaFisica = true;
    QString cdTelefones;
    QString dsEmail;
    int idLogradouroSolicitante = 0;
    QString nmLogradouro;
    QString nnEnderecoSolicitante;
    QString cdCEP;
    QString nmBairro;
    QString nmCidade;
    QString sgEstado;
    int idFilialDestino = 0;
    int idFilialAdministrativa = 0;
    int QtdContrato = 0; // the order's contract key, 0 without one
    Money vlTotalAberto;
};

// The order's open debt. Nothing when it has none, when it has an agreement in status
// kStatusAcordoAtivo (its debt is the agreement's), or when its applicant lacks a natural- or
// legal-person record or its street is not in the address tree.
std::optional<DebitoDaOS> MontaDadosAcordo(db::Connection& conexao, int idOS);

// The discount table's bands.
QList<FaixaDescontoAcordo> LeFaixasDescontoAcordo(db::Connection& conexao);

// One open instalment of the order.
struct FaturaAbertaAcordo {
    int idFatura = 0;
    QString cdReferencia;
    QDate dtVencimento;
    Money vlFatura;
};

// The parameter row of the days past its due date after which an instalment counts as overdue
// for the agreements (kept on "Parâmetro Acordo OS (Qtd. Dia Vencido)").
inline constexpr int kParametroDiasVencidosAcordo = 741;

// The days of that parameter; nothing when the row or its value is missing.
std::optional<int> DiasVencidosAcordo(db::Connection& conexao);

// The order's open instalments (live and unpaid) by due date, then reference: the debt the
// agreement replaces, overdue or still to come, all of it.
QList<FaturaAbertaAcordo> MontaFaturasAcordo(db::Connection& conexao, int idOS);

// The SQL of the two reads, with their bound values, for the benchmark's comparison.
QString SqlDadosAcordo();
QString SqlFaturasAcordo();

} // namespace exq::service_orders
