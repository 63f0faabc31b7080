/*
 * Works out waiting periods and the credit they lead to. The date functions yield the facts, a
 * caller puts them in SituacaoDoContrato, and DecideCredito picks the amount and type from it.
 */
#include "service_orders/Carencia.h"

#include "platform/db/SqlValue.h"

namespace exq::service_orders::carencia {

QDate Inicio(const QDate& fim, int dias)
{
    if (!fim.isValid())
        return {};
    if (dias % 30 != 0)
        return fim.addDays(-dias);
    // addMonths stops at the month's last day: 180 days before 31/08/2023 is 28/02/2023.
    return fim.addMonths(-(dias / 30));
}

int DiasDecorridos(const QDate& inicio, const QDateTime& agora)
{
    if (!inicio.isValid() || !agora.isValid())
        return 0;
    // Only the calendar date of `agora` counts, so the number changes at midnight.
    return static_cast<int>(inicio.daysTo(agora.date()));
}

bool NaFaixa(int decorridos, const QVariant& de, const QVariant& ate)
{
    if (exq::db::isNull(de) || exq::db::isNull(ate))
        return false;
    return decorridos >= de.toInt() && decorridos <= ate.toInt();
}

bool CarenciaRecente(const QDate& fimDaCarencia, const QDate& hoje)
{
    if (!fimDaCarencia.isValid() || !hoje.isValid())
        return false;
    return fimDaCarencia.daysTo(hoje) <= 45;
}

bool DispensaEmCarencia(int idMotivo, const QList<int>& motivos, const QDateTime& fimDaCarencia, const QDateTime& agora)
{
    return motivos.contains(idMotivo) && fimDaCarencia.isValid() && fimDaCarencia > agora;
}

bool UsaCreditoAtual(int anoDaOS, int anoDoServidor)
{
    return anoDaOS == anoDoServidor;
}

bool CreditoAcompanhaTipo(int anoDaOS, int anoDoServidor)
{
    return anoDaOS == anoDoServidor || anoDaOS == anoDoServidor - 1;
}

exq::Money Metade(exq::Money credito)
{
    // With integer division, 101 cents give 102 / 2 = 51, 100 give 101 / 2 = 50 and -101 give -51.
    const std::int64_t c = credito.cents();
    // Half a cent goes away from zero.
    return exq::Money::fromCents(c >= 0 ? (c + 1) / 2 : -((-c + 1) / 2));
}

Credito DecideCredito(const SituacaoDoContrato& situacao, exq::Money doTipo, exq::Money doTipoIntegral,
                      const TiposDoCredito& tipos)
{
    // The defaulting contract is tested first, so its type prevails when both situations hold.
    if (situacao.inadimplenteNaCarencia)
        return {Metade(doTipoIntegral), tipos.inadimplente};
    if (situacao.dispensaEmCarencia)
        return {Metade(doTipoIntegral), tipos.dispensa};
    return {doTipo, 0};
}

} // namespace exq::service_orders::carencia
