/*
 * Decides what a waiver's reason allows, which invoices it covers and whether its variables
 * approve it. EscolheMotivo loads the rules into `Regras`, and EscolheFaturas depends on them, so
 * a reason must be chosen before invoices are. Both write QtdParcelasAbertas, the later call
 * winning. AvaliaVariaveis fills the variable list, which the pending, denied and role checks then
 * read without going back to the variable tables. The remaining checks query the database on each
 * call.
 */
#include "supervision/DecisaoDaDispensa.h"

#include "contracts/Public.h"
#include "platform/app/IntegerSetting.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/ReadOnlyCommand.h"
#include "supervision/Dispensas.h"

namespace exq::supervision::dispensa {

namespace {

// The monthly plan invoice.
constexpr int kTipoFaturaPlano = 2;

// Both queries of the variable list, the later one over the earlier.
constexpr const char* kDiagnosticoDasVariaveis = "Dispensa_MontaVariaveis.SQL";

} // namespace

// Both arguments are kept as references, so the connection and the settings must outlive this
// object.
DecisaoDaDispensa::DecisaoDaDispensa(db::Connection& conexao, const DeploymentSettings& implantacao)
    : c_(conexao), implantacao_(implantacao)
{
}

// The copy is optional: with no callback set, the queries run just the same and nothing is handed
// out.
void DecisaoDaDispensa::Diagnostico(const QString& sql, const char* arquivo, const db::SqlParams& params) const
{
    if (SalvaTextoSQL)
        SalvaTextoSQL(sql, QString::fromLatin1(arquivo), params);
}

// Resets the rules and both counts, but leaves the variable list and the roles present as they
// were.
void DecisaoDaDispensa::LimpaMotivo()
{
    Regras = RegrasDoMotivo{};
    QtdParcelasAbertas = 0;
    QtdParcelasVencidas = 0;
}

// Clears first and publishes last, so a refused or unknown reason never leaves the previous one's
// rules behind. An id below 1 or one not found also returns an empty text, so an empty return
// alone does not prove that rules were loaded; `Regras.idMotivo` stays 0 in those cases.
QString DecisaoDaDispensa::EscolheMotivo(int idMotivo, int idUsuario, bool pedindo)
{
    LimpaMotivo();
    if (idMotivo < 1)
        return {};
    const db::Dialect& d = c_.dialect();
    // Validity is judged by the database server's clock. A missing start counts as now and a
    // missing end as one day from now, so a reason with neither date is within its validity; both
    // ends are inclusive.
    db::Query q(c_,
                QStringLiteral("SELECT M.idMotivo, M.nmMotivo, M.flComissiona, M.flApenasCPD, M.flDesativado,"
                               " M.qtdParcelasAbertas, M.flAlteraCarencia, M.flAtualizarFaturas, M.flAdiantamento,"
                               " M.flDtBaixaDtAdesao,"
                               " CASE WHEN fnDataServidor() BETWEEN COALESCE(M.dtInicioVigencia, fnDataServidor())"
                               " AND COALESCE(M.dtFimVigencia, %1) THEN 0 ELSE 1 END AS ForaVigencia"
                               " FROM audMotivo M WHERE M.idMotivo = :motivo")
                    .arg(d.addDays(QStringLiteral("fnDataServidor()"), QStringLiteral("1"))),
                {{":motivo", idMotivo}});
    if (!q.next())
        return {};
    // The rules are gathered in a local copy, so the checks below can still refuse the reason with
    // the members cleared.
    RegrasDoMotivo r;
    r.idMotivo = idMotivo;
    r.nmMotivo = q.text(QStringLiteral("nmMotivo")).trimmed();
    r.Comissiona = q.flag(QStringLiteral("flComissiona"));
    r.ApenasCPD = q.flag(QStringLiteral("flApenasCPD"));
    r.MotivoDesativado = q.flag(QStringLiteral("flDesativado"));
    r.ForaVigencia = q.flag(QStringLiteral("ForaVigencia"));
    r.Adiantamento = q.flag(QStringLiteral("flAdiantamento"));
    r.AlteraCarencia = q.flag(QStringLiteral("flAlteraCarencia"));
    r.AtualizarFaturas = q.flag(QStringLiteral("flAtualizarFaturas"));
    r.DtBaixaDtAdesao = q.flag(QStringLiteral("flDtBaixaDtAdesao"));
    r.QtdParcelasAbertas = static_cast<int>(q.integer(QStringLiteral("qtdParcelasAbertas")));
    // Only a request is refused here. When an existing waiver is merely shown, a deactivated or
    // expired reason still loads, with its flags telling so.
    if (pedindo && (r.MotivoDesativado || r.ForaVigencia))
        return QString::fromUtf8(kMsgMotivoForaDaVigencia);
    if (pedindo && r.ApenasCPD && !PodePedirPEA(idUsuario))
        return QString::fromUtf8(kMsgApenasCPD);
    Regras = r;
    // Starts from the reason's own number; EscolheFaturas replaces it when the bands choose.
    QtdParcelasAbertas = r.QtdParcelasAbertas;
    return {};
}

bool DecisaoDaDispensa::PodePedirPEA(int idUsuario) const
{
    // With no group configured, or no valid user, nobody qualifies and no query is run.
    const QList<int> grupos = integerListSetting(implantacao_, QString::fromLatin1(kGruposDoCPD));
    if (grupos.isEmpty() || idUsuario < 1)
        return false;
    return c_.scalar(QStringLiteral("SELECT COUNT(idGrupo) FROM segUsuarioGrupo WHERE idGrupo IN (:grupos)"
                                    " AND idPessoa = :usuario"),
                     {{":grupos", QVariant::fromValue(db::SqlList::of(grupos))}, {":usuario", idUsuario}})
               .toInt() > 0;
}

// One band row is enough; an id below 1 answers false without a query.
bool DecisaoDaDispensa::TemFaixas(int idMotivo) const
{
    return idMotivo > 0 &&
           c_.scalar(QStringLiteral("SELECT COUNT(*) FROM audMotivoReceberDispensar WHERE idMotivo = :motivo"),
                     {{":motivo", idMotivo}})
                   .toInt() > 0;
}

// The limit is the end of the current month, not today: on 10 March an unpaid invoice due on 28
// March already counts.
int DecisaoDaDispensa::QtdAtrasadas(int idContrato) const
{
    return c_
        .scalar(QStringLiteral("SELECT COUNT(*) FROM cntFatura F WHERE F.idContrato = :contrato"
                               " AND F.flExcluida = 0 AND F.idTipoFatura = :tipo AND F.dtPago IS NULL"
                               " AND F.dtVencimento <= %1")
                    .arg(c_.dialect().endOfMonth(QStringLiteral("fnDataServidor()"))),
                {{":contrato", idContrato}, {":tipo", kTipoFaturaPlano}})
        .toInt();
}

std::optional<Faixa> DecisaoDaDispensa::FaixaDe(int idMotivo, int qtdAtrasadas, const char* diagnostico) const
{
    // Both ends of a band are inclusive. With bands 1 to 3 and 4 to 6, a count of 3 falls in the
    // first and 4 in the second; should bands overlap, the lowest key wins.
    const QString sql =
        QStringLiteral("SELECT M.qtdDispensar, M.qtdReceber FROM audMotivoReceberDispensar M"
                       " WHERE M.idMotivo = :motivo AND M.qtdAtrasoIni <= :qtd AND M.qtdAtrasoFim >= :qtd"
                       " ORDER BY M.idMotivoReceberDispensar");
    const db::SqlParams params{{":motivo", idMotivo}, {":qtd", qtdAtrasadas}};
    if (diagnostico)
        Diagnostico(sql, diagnostico, params);
    db::Query q(c_, sql, params);
    // No band for this count is told apart from a band whose counts are 0; callers here turn it
    // into zeros themselves.
    if (!q.next())
        return std::nullopt;
    return Faixa{static_cast<int>(q.integer(QStringLiteral("qtdDispensar"))),
                 static_cast<int>(q.integer(QStringLiteral("qtdReceber")))};
}

// Works from the reason kept in `Regras`. The band is looked up twice for an advance reason: first
// with the contract's overdue count, to know how many invoices to take, then with the overdue ones
// actually taken, to know how many stay to be paid.
QList<FaturaEscolhida> DecisaoDaDispensa::EscolheFaturas(int idContrato)
{
    QtdParcelasVencidas = 0;
    const bool adiantamento = Regras.Adiantamento;
    // Only an advance reason sets and binds this limit; the -1 never reaches the query.
    int limite = -1;
    if (adiantamento) {
        const Faixa faixa =
            FaixaDe(Regras.idMotivo, QtdAtrasadas(idContrato), "Dispensa_MontaFaturaVencidasA.SQL").value_or(Faixa{});
        // The limit covers the invoices to waive plus those to be paid. A band of 2 to waive and 1
        // to receive takes 3 invoices; with 2 overdue, the third is a future one. No matching band
        // gives 0 and therefore no invoices.
        limite = qMax(0, faixa.qtdDispensar + faixa.qtdReceber);
    }
    const QString fimDoMes = c_.dialect().endOfMonth(QStringLiteral("fnDataServidor()"));
    QString sql =
        QStringLiteral("SELECT F.idFatura, F.cdReferencia, F.vlFatura, F.dtVencimento,"
                       " CASE WHEN F.dtVencimento <= %1 THEN 1 ELSE 0 END AS flVencida"
                       " FROM cntFatura F WHERE F.idContrato = :contrato AND F.flExcluida = 0 AND F.dtPago IS NULL"
                       " AND F.flPlano = 1 AND F.idTipoFatura = :tipo")
            .arg(fimDoMes);
    // Without an advance, future invoices are cut off here, so the row limit is not needed.
    if (!adiantamento)
        sql += QStringLiteral(" AND F.dtVencimento <= %1").arg(fimDoMes);
    // Only a done waiver excludes an invoice; one listed in a waiver of another status is still
    // offered. The id breaks ties between equal due dates, which keeps the limited selection
    // stable.
    sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM audFaturaDispensa F2 JOIN audDispensa D2"
                          " ON F2.idDispensa = D2.idDispensa WHERE D2.idStatusDispensa = :realizada"
                          " AND F2.idFatura = F.idFatura)"
                          " ORDER BY F.dtVencimento, F.idFatura");
    db::SqlParams params{
        {":contrato", idContrato}, {":tipo", kTipoFaturaPlano}, {":realizada", contracts::kStatusDispensaRealizada}};
    if (adiantamento) {
        sql += QStringLiteral(" LIMIT :limite");
        params.add(QStringLiteral(":limite"), limite);
    }
    Diagnostico(sql, "Dispensa_MontaFaturaVencidasB.SQL", params);
    QList<FaturaEscolhida> faturas;
    db::Query q(c_, sql, params);
    while (q.next()) {
        FaturaEscolhida f;
        f.idFatura = static_cast<int>(q.integer(QStringLiteral("idFatura")));
        f.cdReferencia = q.text(QStringLiteral("cdReferencia")).trimmed();
        f.vlFatura = q.money(QStringLiteral("vlFatura"));
        f.dtVencimento = q.date(QStringLiteral("dtVencimento"));
        f.vencida = q.flag(QStringLiteral("flVencida"));
        // For a reason without advance, the query has already kept to the end of the month, so
        // each row counts; for an advance, future invoices are in the list but not in this count.
        if (!adiantamento || f.vencida)
            ++QtdParcelasVencidas;
        faturas << f;
    }
    // Replaces the reason's own number. If 2 overdue invoices were taken and the band for 2
    // receives 1, one stays to be paid; with no band, none does.
    QtdParcelasAbertas = FaixaDe(Regras.idMotivo, QtdParcelasVencidas).value_or(Faixa{}).qtdReceber;
    return faturas;
}

// Rebuilds the list from scratch. Stored outcomes win when there are any; otherwise each of the
// reason's commands is run and its result compared with the expected value.
QString DecisaoDaDispensa::AvaliaVariaveis(const ContextoDasVariaveis& x)
{
    Variaveis.clear();
    PapeisPresentes.clear();
    VariaveisCompletas = false;
    idDispensaAvaliada = x.idDispensa;
    // An executed waiver shows what was stored.
    {
        const QString sql =
            QStringLiteral("SELECT VD.idVariavelMotivo, VM.idVariavel, V.nmVariavel, VD.dsValorEncontrado,"
                           " VD.cdOperador, VD.dsValorEsperado, VD.flAprovada"
                           " FROM audVariavelDispensa VD"
                           " JOIN audVariavelMotivo VM ON VD.idVariavelMotivo = VM.idVariavelMotivo"
                           " JOIN audVariavel V ON VM.idVariavel = V.idVariavel"
                           " WHERE VD.idDispensa = :dispensa ORDER BY V.nmVariavel, VD.idVariavelDispensa");
        // The stored rows keep the value found, the operator and the expected value of that time,
        // so later changes to the reason's variables do not alter what is shown. They carry only
        // approved or failed, never a pending state.
        const db::SqlParams params{{":dispensa", x.idDispensa}};
        Diagnostico(sql, kDiagnosticoDasVariaveis, params);
        db::Query q(c_, sql, params);
        while (q.next())
            Variaveis << ItemVariavel{static_cast<int>(q.integer(QStringLiteral("idVariavelMotivo"))),
                                      static_cast<int>(q.integer(QStringLiteral("idVariavel"))),
                                      q.text(QStringLiteral("nmVariavel")).trimmed(),
                                      q.text(QStringLiteral("dsValorEncontrado")),
                                      q.text(QStringLiteral("cdOperador")),
                                      q.text(QStringLiteral("dsValorEsperado")),
                                      q.flag(QStringLiteral("flAprovada")) ? EstadoVariavel::Aprovada
                                                                           : EstadoVariavel::Reprovada};
    }
    // Returning here leaves PapeisPresentes empty, so PapelDaAutorizacao gives nullptr for stored
    // outcomes.
    if (!Variaveis.isEmpty()) {
        VariaveisCompletas = true;
        return {};
    }
    struct Comando {
        ItemVariavel item;
        QString dsComando;
        bool manual = false;
        bool especial = false;
    };
    // The commands are collected first and the block ends their query before any of them runs on
    // the same connection.
    QList<Comando> comandos;
    {
        // Manual variables sort last, so the automatic ones are evaluated before them.
        const QString sql =
            QStringLiteral("SELECT VM.idVariavelMotivo, VM.idVariavel, VM.dsValorEsperado, VM.cdOperador,"
                           " V.nmVariavel, V.dsComando, V.flAutorizacaoManual, V.flAutorizacaoEspecial"
                           " FROM audVariavelMotivo VM JOIN audVariavel V ON VM.idVariavel = V.idVariavel"
                           " WHERE VM.flDesativado = 0 AND V.flAtivo = 0 AND VM.idMotivo = :motivo"
                           " ORDER BY V.flAutorizacaoManual, V.nmVariavel, VM.idVariavelMotivo");
        const db::SqlParams params{{":motivo", x.idMotivo}};
        Diagnostico(sql, kDiagnosticoDasVariaveis, params);
        db::Query q(c_, sql, params);
        while (q.next()) {
            Comando c;
            c.item.idVariavelMotivo = static_cast<int>(q.integer(QStringLiteral("idVariavelMotivo")));
            c.item.idVariavel = static_cast<int>(q.integer(QStringLiteral("idVariavel")));
            c.item.nmVariavel = q.text(QStringLiteral("nmVariavel")).trimmed();
            c.item.operador = q.text(QStringLiteral("cdOperador"));
            c.item.esperado = q.text(QStringLiteral("dsValorEsperado"));
            c.dsComando = q.text(QStringLiteral("dsComando"));
            c.manual = q.flag(QStringLiteral("flAutorizacaoManual"));
            c.especial = q.flag(QStringLiteral("flAutorizacaoEspecial"));
            comandos << c;
        }
    }
    const int tempo = TempoDaVariavel(implantacao_);
    for (Comando& c : comandos) {
        ItemVariavel& item = c.item;
        try {
            // The command runs for manual and special variables too, so the list shows the value
            // found even when the comparison does not decide their state.
            item.encontrado =
                db::runReadOnly(c_, c.dsComando, ValoresDoComando(c.dsComando, x), QStringLiteral("resultado"), tempo)
                    .toString();
            item.estado = PassaNaComparacao(item.encontrado, item.operador, item.esperado) ? EstadoVariavel::Aprovada
                                                                                           : EstadoVariavel::Reprovada;
        } catch (const ErroDeVariavel& e) {
            // An error ends the evaluation before this item is appended, and VariaveisCompletas
            // stays false, which marks the list as partial.
            return QString::fromUtf8(kMsgErroAoAnalisar) + item.nmVariavel + QStringLiteral(": ") + e.texto();
        } catch (const db::DbError& e) {
            return QString::fromUtf8(kMsgErroAoAnalisar) + item.nmVariavel + QStringLiteral(": ") + e.text();
        }
        // The order of these steps matters: a manual variable discards the comparison, and a
        // special one then overrides both.
        if (c.manual)
            item.estado = EstadoVariavel::AprovacaoManual;
        // Without an authorisation, a user id of 0 means that nobody has answered yet and the
        // variable waits; any other id means it was answered without being granted, and the
        // variable fails.
        if (c.especial) {
            if (x.AutorizadoEspecialmente)
                item.estado = EstadoVariavel::Aprovada;
            else if (x.idUsuarioAutorizacaoEspecial == 0)
                item.estado = EstadoVariavel::AutorizacaoEspecial;
            else
                item.estado = EstadoVariavel::Reprovada;
            // The role is noted whatever state the variable got, and once only even if several
            // items share the variable.
            if (!PapeisPresentes.contains(item.idVariavel))
                PapeisPresentes << item.idVariavel;
        }
        Variaveis << item;
    }
    VariaveisCompletas = true;
    return {};
}

// Names are found by case-insensitive text search, and only the first match in this order counts.
// With contract 50, user 7 and waiver 900, a command naming ":idDispensa" gets 50 and 900, while
// one naming both ":idPessoa" and ":idDispensa" gets 7 and a null.
QList<QVariant> ValoresDoComando(const QString& dsComando, const ContextoDasVariaveis& x)
{
    // The first parameter is the contract; then the first of these the command names decides.
    QList<QVariant> valores{x.idContrato, QVariant()};
    const auto nomeia = [&](const char* parametro) {
        return dsComando.contains(QLatin1String(parametro), Qt::CaseInsensitive);
    };
    if (nomeia(":idPessoa"))
        valores[0] = x.idUsuario;
    else if (nomeia(":idContrato2"))
        valores[1] = x.idContrato;
    else if (nomeia(":idDispensa"))
        valores[1] = x.idDispensa;
    else if (nomeia(":idMotivo"))
        valores[0] = x.idMotivo;
    return valores;
}

// Both waiting states count, manual approval and special authorisation; a failed variable does
// not.
bool DecisaoDaDispensa::VariavelManualPendente() const
{
    for (const ItemVariavel& v : Variaveis)
        if (v.estado == EstadoVariavel::AprovacaoManual || v.estado == EstadoVariavel::AutorizacaoEspecial)
            return true;
    return false;
}

bool DecisaoDaDispensa::ExistemVariaveisNegadas() const
{
    // Each failed variable adds a number to the text, so an empty text means none failed.
    return !IDsNegados().isEmpty();
}

QString DecisaoDaDispensa::IDsNegados() const
{
    QStringList chaves;
    // Gives the keys that link a variable to the reason, not those of the variables themselves.
    // Items still waiting are left out.
    for (const ItemVariavel& v : Variaveis)
        if (v.estado == EstadoVariavel::Reprovada)
            chaves << QString::number(v.idVariavelMotivo);
    return chaves.join(QStringLiteral(", "));
}

// The order of kPapeisDeAutorizacao decides, not the order in which the variables were evaluated.
// The pointer refers to an entry of that table, so the caller does not own it.
const PapelDeAutorizacao* DecisaoDaDispensa::PapelDaAutorizacao() const
{
    for (const PapelDeAutorizacao& papel : kPapeisDeAutorizacao)
        if (PapeisPresentes.contains(VariavelDoPapel(implantacao_, papel)))
            return &papel;
    return nullptr;
}

bool DecisaoDaDispensa::ExistemFaturas(int idDispensa, bool algumaMarcada) const
{
    // Invoices marked on screen are enough, which lets a waiver that has no id yet pass; otherwise
    // the stored ones are counted.
    if (algumaMarcada)
        return true;
    return idDispensa > 0 &&
           c_.scalar(QStringLiteral("SELECT COUNT(*) FROM audFaturaDispensa FD WHERE FD.idDispensa = :dispensa"),
                     {{":dispensa", idDispensa}})
                   .toInt() > 0;
}

// Payment is read from the invoice itself at the time of the call, so one paid after it was added
// to the waiver is found. A waiver without an id has none.
bool DecisaoDaDispensa::ExistemFaturasPagas(int idDispensa) const
{
    return idDispensa > 0 && c_.scalar(QStringLiteral("SELECT COUNT(*) FROM audFaturaDispensa FD JOIN cntFatura F"
                                                      " ON FD.idFatura = F.idFatura WHERE F.dtPago IS NOT NULL"
                                                      " AND FD.idDispensa = :dispensa"),
                                       {{":dispensa", idDispensa}})
                                     .toInt() > 0;
}

} // namespace exq::supervision::dispensa
