/*
 * Loads premium rates and the late-payment day count from cntParametro and turns them into the
 * rule sets that the premium calculations take. LeParametrosPremiacao runs one query, checks each
 * requested parameter and keeps the first problem in recusa. Callers need to look at recusa before
 * using regrasAtendente or regrasVenda, which pick rates from the map and say nothing about a
 * missing one.
 */
#include "commissions/ParametrosPremiacao.h"

#include "commissions/ChavesComissao.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"

#include <QStringList>

namespace exq::commissions {

namespace {

QString semValor(int id, const QString& nome)
{
    const QString rotulo =
        nome.trimmed().isEmpty() ? QString::number(id) : QStringLiteral("%1 (%2)").arg(id).arg(nome.trimmed());
    return QStringLiteral("O parâmetro %1 não tem valor. Informe-o no cadastro de parâmetros antes de emitir "
                          "o relatório.")
        .arg(rotulo);
}

} // namespace

RegrasAtendente ParametrosPremiacao::regrasAtendente() const
{
    RegrasAtendente r;
    r.diasTolerancia = diasTolerancia;
    r.formaSemCorte1 = ChaveFormaPremiacao(FormaPremiacao::SemCorteAtraso1);
    r.formaSemCorte2 = ChaveFormaPremiacao(FormaPremiacao::SemCorteAtraso2);
    r.formaAvistaSemAviso = ChaveFormaPremiacao(FormaPremiacao::AvistaSemAviso);
    // A rate that was not read leaves its field at the default.
    if (auto i = taxas.find(kParametroPremioAvista); i != taxas.end())
        r.avista = i->second;
    if (auto i = taxas.find(kParametroPremioOutras); i != taxas.end())
        r.outras = i->second;
    return r;
}

RegrasVenda ParametrosPremiacao::regrasVenda() const
{
    auto taxa = [this](int id) {
        const auto i = taxas.find(id);
        return i == taxas.end() ? Taxa{} : i->second;
    };
    // The order must follow the fields of RegrasVenda: the four values share one type, so a swap
    // would still compile.
    return {taxa(kParametroPremioAvista), taxa(kParametroPremioOutras), taxa(kParametroPremioAvistaCerimonial),
            taxa(kParametroPremioOutrasCerimonial)};
}

ParametrosPremiacao LeParametrosPremiacao(db::Connection& conexao, std::initializer_list<int> taxas, bool comDias)
{
    // At least one parameter has to be asked for, since an empty list would produce IN (), which
    // is not valid SQL.
    QStringList chaves;
    db::SqlParams params;
    int n = 0;
    for (const int id : taxas) {
        const QString nome = QStringLiteral(":p%1").arg(n++);
        chaves << nome;
        params.add(nome, id);
    }
    if (comDias) {
        chaves << QStringLiteral(":dias");
        params.add(QStringLiteral(":dias"), kParametroDiasToleranciaAtraso);
    }
    std::map<int, std::pair<QVariant, QString>> lidos; // by parameter: its value, its name
    db::Query q(conexao,
                QStringLiteral("SELECT idParametro, vlReal, vlInteger, nmParametro FROM cntParametro "
                               "WHERE idParametro IN (%1)")
                    .arg(chaves.join(QStringLiteral(", "))),
                params);
    while (q.next()) {
        const int id = q.value(0).toInt();
        lidos[id] = {id == kParametroDiasToleranciaAtraso ? q.value(2) : q.value(1), q.value(3).toString()};
    }
    ParametrosPremiacao r;
    // A missing row and a null value are refused alike, but only an existing row can supply the
    // name for the message. The first refusal is kept; later ones do not replace it.
    auto valor = [&](int id) -> std::optional<QVariant> {
        const auto i = lidos.find(id);
        if (i == lidos.end() || i->second.first.isNull()) {
            if (r.recusa.isEmpty())
                r.recusa = semValor(id, i == lidos.end() ? QString() : i->second.second);
            return std::nullopt;
        }
        return i->second.first;
    };
    for (const int id : taxas) {
        const std::optional<QVariant> v = valor(id);
        if (!v)
            continue;
        // A stored 0.015 becomes numerador 15 with casas 3. Zero is accepted as a rate, a negative
        // value is refused.
        const std::optional<Taxa> taxa = Taxa::doValor(v->toDouble());
        if (taxa && taxa->numerador >= 0)
            r.taxas[id] = *taxa;
        else if (r.recusa.isEmpty())
            r.recusa = QStringLiteral("O parâmetro %1 tem um valor que não é uma taxa válida.").arg(id);
    }
    if (comDias)
        if (const std::optional<QVariant> v = valor(kParametroDiasToleranciaAtraso))
            r.diasTolerancia = v->toInt();
    return r;
}

} // namespace exq::commissions
