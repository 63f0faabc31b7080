#pragma once

// The rules of plan-invoice due dates and values, apart from the database.

#include "platform/db/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace exq::contracts {

// The first due date of a run (the rules in Vencimentos.cpp). `ultimaReferenciaPaga`
// is the month of the contract's last paid plan invoice (read only with AposUltimaPaga);
// `qtdVendasDeReadesao` counts its re-admission sales (`TiposVendaReadesao`; read only when dt_Inicial and
// dt_Adesao lie less than a month apart). Throws std::invalid_argument for a due day of 0.
struct DadosDoPrimeiroVencimento {
    QDate dt_Inicial;
    QDate dt_Adesao;
    QDate MenorDataPossivel;
    int ddVencimento = 0;
    bool AposUltimaPaga = false;
};
QDate Data_inicial_para_lancamento(const DadosDoPrimeiroVencimento& d,
                                   const std::function<QString()>& ultimaReferenciaPaga,
                                   const std::function<int()>& qtdVendasDeReadesao);

// Whole months between two days as a month of 30.4375 days, truncated, without sign.
int MesesEntre(const QDate& a, const QDate& b);

// The value of one month's plan invoice: for each service, its price (old, current or new),
// times the living dependants when it is billed per dependant, counted only inside its window
// when it is temporary; plus, for every service, the living additional dependants times its
// additional-dependant rate.
struct ServicoDaFatura {
    int idServico = 0;
    Money vlServico, vlServicoAntigo, vlServicoNovo;
    Money vlDependenteAdicional, vlDependenteAdicionalAntigo, vlDependenteAdicionalNovo;
    bool flPorDependente = false;
    bool flTaxaTemporaria = false;
    QString cdRefInicio, cdRefFim;
    // For a temporary service: is the month of `vencimento` inside its window? Throws
    // std::invalid_argument when the window is not two 'mm/yyyy' months.
    bool cobradoNoMes(const QDate& vencimento) const;
};
struct Dependentes {
    int vivos = 0;
    int adicionaisVivos = 0;
};
Money Valor_de_faturas_a_gerar(const QList<ServicoDaFatura>& servicos, const Dependentes& dependentes,
                               const QDate& VencimentoAGerar, bool LancarComValorAntigo, bool LancarComValorNovo);

} // namespace exq::contracts
