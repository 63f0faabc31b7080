// Executing and denying a waiver, and regenerating its contract's open plan invoices.
#include "bank_collection/Public.h"
#include "contracts/Public.h"
#include "platform/app/IntegerSetting.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Money.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "supervision/DecisaoDaDispensa.h"
#include "supervision/Dispensas.h"

#include <limits>
#include <memory>

namespace exq::supervision::dispensa {

namespace {

// The detail added after a stage message: a DbError gives its own text(), and anything else gives
// its what() read as UTF-8.
QString textoDoErro(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->text();
    return QString::fromUtf8(e.what());
}

} // namespace

// Has to run inside the caller's transaction and before its first write: Nega and Efetua both call
// it ahead of GravaStatus, so when the procedure answers -1 no status has been written yet. The
// caller supplies the refusal text because denying and executing word it differently.
void DecisaoDaDispensa::TravaDecisao(const DispensaADecidir& d, const char* jaRealizada)
{
    db::StoredProc sp(c_, QStringLiteral("SPUaudDispensa_TravaDecisao"));
    sp.setParam(QStringLiteral("@idDispensa"), d.idDispensa);
    sp.ExecProc();
    if (sp.Retorno() == -1)
        throw ErroDaDecisao(QString::fromUtf8(jaRealizada));
}

// Shared by both decisions, which is why the status, the conclusion time and the error text come
// from the caller. The other fields are sent again from `d`, so `d` must hold their current values
// and not just what the decision changes.
void DecisaoDaDispensa::GravaStatus(const DispensaADecidir& d, int status, const QDateTime& concluida, const char* erro)
{
    db::StoredProc sp(c_, QStringLiteral("SPUaudDispensa"));
    sp.setParam(QStringLiteral("@idDispensa"), d.idDispensa);
    sp.setParam(QStringLiteral("@dtDispensa"), d.dtDispensa);
    sp.setParam(QStringLiteral("@dtAdesao"), d.dtAdesao);
    sp.setParam(QStringLiteral("@dtConcluida"), concluida);
    sp.setParam(QStringLiteral("@dsObservacao"), d.dsObservacao);
    sp.setParam(QStringLiteral("@dsObservacaoAuditoria"), d.dsObservacaoAuditoria);
    sp.setParam(QStringLiteral("@idContrato"), d.idContrato);
    sp.setParam(QStringLiteral("@idStatusDispensa"), status);
    sp.setParam(QStringLiteral("@idMotivo"), d.idMotivo);
    sp.setParam(QStringLiteral("@idUsuario"), d.idUsuarioSolicitante);
    // An id of 0 or below goes as null, not as a key: 42 is sent as 42, 0 as null.
    sp.setParam(QStringLiteral("@idFuncionarioComissao"),
                d.idFuncionarioComissao > 0 ? QVariant(d.idFuncionarioComissao) : QVariant());
    // @idUsuario above carries the user who asked for the waiver; the one who decides it goes
    // here, so the two must not be swapped.
    sp.setParam(QStringLiteral("@idUsuarioAprovouNegou"), d.idUsuario);
    sp.ExecProc();
    if (sp.Retorno() == -1)
        throw ErroDaDecisao(QString::fromUtf8(erro));
}

// Denying writes the status alone and touches neither variables nor invoices. The time returned is
// the same one sent as @dtConcluida, so the caller can show it without reading the row again.
QDateTime DecisaoDaDispensa::Nega(const DispensaADecidir& d)
{
    const QDateTime agora = c_.serverNow();
    try {
        db::Transaction t(c_);
        TravaDecisao(d, kMsgNaoNegaRealizada);
        GravaStatus(d, contracts::kStatusDispensaNegada, agora, kMsgErroAoNegar);
        t.commit();
    } catch (const ErroDaDecisao&) {
        // A refusal already carries its whole message and passes unchanged; other failures get the
        // denial text in front of their own.
        throw;
    } catch (const std::exception& e) {
        throw ErroDaDecisao(QString::fromUtf8(kMsgErroAoNegar) + QStringLiteral(" ") + textoDoErro(e));
    }
    return agora;
}

// Everything from the status to the collection history commits together or not at all, because an
// exception at any step leaves `t` uncommitted. Regras, Variaveis and QtdParcelasAbertas must be
// set before the call: the steps read them from the object and nothing here loads them.
QDateTime DecisaoDaDispensa::Efetua(const DispensaADecidir& d)
{
    // One reading of the server's clock serves as the conclusion time, the date of the history
    // entry and the return value, so the three agree.
    const QDateTime agora = c_.serverNow();
    // Moved on as each step begins, so the last handler can tell which one failed: a database
    // error while a variable is saved comes out as kMsgErroNasVariaveis, a space and the error's
    // own text.
    QString etapa = QString::fromUtf8(kMsgErroAoEfetuar);
    try {
        db::Transaction t(c_);
        TravaDecisao(d, kMsgDispensaJaRealizada);
        GravaStatus(d, contracts::kStatusDispensaRealizada, agora, kMsgErroAoEfetuar);

        etapa = QString::fromUtf8(kMsgErroNasVariaveis);
        // Keeps what the decision was based on, one row per variable. The state is only recorded
        // here: an unapproved variable does not stop the loop, and an empty list writes no row and
        // lets the waiver go on.
        for (const ItemVariavel& v : Variaveis) {
            db::StoredProc sp(c_, QStringLiteral("SPIaudVariavelDispensa"));
            sp.setParam(QStringLiteral("@idVariavelDispensa"), QVariant());
            sp.setParam(QStringLiteral("@idVariavelMotivo"), v.idVariavelMotivo);
            sp.setParam(QStringLiteral("@idDispensa"), d.idDispensa);
            sp.setParam(QStringLiteral("@cdOperador"), v.operador);
            sp.setParam(QStringLiteral("@dsValorEsperado"), v.esperado);
            // A longer value is cut to its first 500 characters, so one of 620 loses the last 120
            // instead of being passed on whole.
            sp.setParam(QStringLiteral("@dsValorEncontrado"), v.encontrado.left(500));
            // Aprovada alone is stored as true; every other state becomes false.
            sp.setParam(QStringLiteral("@flAprovada"), v.estado == EstadoVariavel::Aprovada);
            sp.ExecProc();
            if (sp.Retorno() == -1)
                throw ErroDaDecisao(etapa);
        }

        etapa = QString::fromUtf8(kMsgErroNasFaturas);
        DispensaFaturas(d);

        // Done only under rules that ask for it, and still in the same transaction, so a failure
        // here also undoes the invoices waived just before.
        if (Regras.AlteraCarencia) {
            etapa = QStringLiteral("ERRO ao alterar a carência do contrato!");
            db::StoredProc sp(c_, QStringLiteral("SPUaudDispensa_AlteraCarencia"));
            sp.setParam(QStringLiteral("@dtDispensa"), d.dtDispensa);
            sp.setParam(QStringLiteral("@idContrato"), d.idContrato);
            sp.setParam(QStringLiteral("@idDispensa"), d.idDispensa);
            sp.setParam(QStringLiteral("@nmLoginConectado"), d.nmLogin);
            sp.ExecProc();
            if (sp.Retorno() == -1)
                throw ErroDaDecisao(etapa);
        }

        const int motivoComNota =
            integerSetting(implantacao_, QLatin1String(kMotivoExcetoCargo), 0, std::numeric_limits<int>::max());
        // Testing for above 0 keeps a waiver with no motive (0) from matching a setting that reads
        // 0. With the setting at 12, a waiver with motive 12 writes the entry and one with motive
        // 13 does not.
        if (d.idMotivo > 0 && d.idMotivo == motivoComNota) {
            etapa = QStringLiteral("ERRO ao gravar o histórico de cobrança do contrato!");
            db::StoredProc sp(c_, QStringLiteral("SPIcomHistoricoCobranca"));
            sp.setParam(QStringLiteral("@idHistoricoCobranca"), QVariant());
            sp.setParam(QStringLiteral("@idContrato"), d.idContrato);
            // A motive named "Cargo" with the observation "aprovado" is stored as "Cargo -
            // aprovado".
            sp.setParam(QStringLiteral("@dsHistoricoCobranca"),
                        Regras.nmMotivo + QStringLiteral(" - ") + d.dsObservacao);
            sp.setParam(QStringLiteral("@dtHistoricoCobranca"), agora);
            sp.setParam(QStringLiteral("@idUsuario"), d.idUsuario);
            sp.ExecProc();
            if (sp.Retorno() == -1)
                throw ErroDaDecisao(etapa);
        }
        t.commit();
    } catch (const ErroDaDecisao&) {
        throw;
    } catch (const std::exception& e) {
        throw ErroDaDecisao(etapa + QStringLiteral(" ") + textoDoErro(e));
    }
    return agora;
}

// Opens no transaction of its own and relies on the one in Efetua: when the third invoice fails,
// the exception undoes the first two as well. Each invoice is written off first, then its service
// lines are updated, and last its boleto and direct debit are cancelled.
void DecisaoDaDispensa::DispensaFaturas(const DispensaADecidir& d)
{
    QList<int> faturas;
    {
        // This order decides which invoices are waived, since the loop takes them from the front:
        // earliest due first, with idFatura settling equal due dates so that the choice is
        // repeatable.
        const QString sql = QStringLiteral("SELECT FD.idFatura FROM audFaturaDispensa FD JOIN cntFatura F"
                                           " ON FD.idFatura = F.idFatura WHERE FD.idDispensa = :dispensa"
                                           " ORDER BY F.dtVencimento, F.idFatura");
        const db::SqlParams params{{":dispensa", d.idDispensa}};
        Diagnostico(sql, "Dispensa_DispensaFaturas.SQL", params);
        db::Query q(c_, sql, params);
        while (q.next())
            faturas << static_cast<int>(q.integer(QStringLiteral("idFatura")));
    }
    // All but the QtdParcelasAbertas latest-due are waived.
    const qsizetype aDispensar = qMax<qsizetype>(0, faturas.size() - QtdParcelasAbertas);
    // Fixed once before the loop, so all the invoices of one waiver get the same payment date, be
    // it the adhesion date or the server's time.
    const QVariant dtPago = Regras.DtBaixaDtAdesao ? d.dtAdesao : QVariant(c_.serverNow());
    // With 10 invoices and QtdParcelasAbertas at 3, i runs from 0 to 6 and the last three stay
    // open. With 2 invoices, 2 - 3 gives -1, which qMax raises to 0, and nothing is waived.
    for (qsizetype i = 0; i < aDispensar; ++i) {
        const int fatura = faturas[i];
        db::StoredProc baixa(c_, QStringLiteral("SPaudDispensaFatura"));
        baixa.setParam(QStringLiteral("@idFatura"), fatura);
        baixa.setParam(QStringLiteral("@dtPago"), dtPago);
        // A default Money is the paid amount here and on each service line below, so the invoice
        // and its lines agree.
        baixa.setParam(QStringLiteral("@vlPago"), QVariant::fromValue(Money()));
        baixa.setParam(QStringLiteral("@idPessoaBaixa"), d.idUsuario);
        baixa.setParam(QStringLiteral("@idFilialBaixa"), d.idFilialUsuario);
        baixa.setParam(QStringLiteral("@nmLoginConectado"), d.nmLogin);
        baixa.ExecProc();
        if (baixa.Retorno() == -1)
            throw ErroDaDecisao(QString::fromUtf8(kMsgErroNasFaturas));

        struct Linha {
            int idServico;
            Money vlServico;
        };
        // The lines are gathered first and the query ends with its block, so the updates below do
        // not change rows that a query is still walking.
        QList<Linha> linhas;
        {
            db::Query q(c_,
                        QStringLiteral("SELECT S.idServico, SF.vlServico FROM cntServico S JOIN cntServicoFatura SF"
                                       " ON S.idServico = SF.idServico WHERE SF.idFatura = :fatura"
                                       " ORDER BY S.flIrredutivel DESC, S.nnPrioridade, S.idServico"),
                        {{":fatura", fatura}});
            while (q.next())
                linhas.append(
                    {static_cast<int>(q.integer(QStringLiteral("idServico"))), q.money(QStringLiteral("vlServico"))});
        }
        for (const Linha& l : linhas) {
            db::StoredProc sp(c_, QStringLiteral("SPUcntServicoFatura"));
            sp.setParam(QStringLiteral("@idFatura"), fatura);
            sp.setParam(QStringLiteral("@idServico"), l.idServico);
            // The line's value goes back as the cents it was read in.
            sp.setParam(QStringLiteral("@vlServico"), QVariant::fromValue(l.vlServico));
            sp.setParam(QStringLiteral("@vlPago"), QVariant::fromValue(Money()));
            sp.ExecProc();
            if (sp.Retorno() == -1)
                throw ErroDaDecisao(QString::fromUtf8(kMsgErroNasFaturas));
        }

        // Its latest boleto and latest direct debit, at whichever bank.
        db::Query ultimoBoleto(c_,
                               QStringLiteral("SELECT idBoleto, idBancoBoleto FROM vwUltimoBoletoUnificado"
                                              " WHERE idFatura = :fatura"),
                               {{":fatura", fatura}});
        // An invoice with no boleto gives no row and is passed over, as is a row whose bank id is
        // not above 0.
        if (ultimoBoleto.next()) {
            const int banco = static_cast<int>(ultimoBoleto.integer(QStringLiteral("idBancoBoleto")));
            const int id = static_cast<int>(ultimoBoleto.integer(QStringLiteral("idBoleto")));
            if (banco > 0)
                boleto::CancelarBoletoUnificadoOuLanca(banco, id);
        }
        db::Query ultimoDebito(c_,
                               QStringLiteral("SELECT idDebito, idBancoDebito FROM vwUltimoDebitoUnificado"
                                              " WHERE idFatura = :fatura"),
                               {{":fatura", fatura}});
        if (ultimoDebito.next()) {
            // A null pointer means there is no BancoDebito for that id, and the cancellation is
            // then skipped.
            if (const debito::BancoDebito* banco =
                    debito::bancoDeDebito(static_cast<int>(ultimoDebito.integer(QStringLiteral("idBancoDebito")))))
                debito::CancelarDebitoOuLanca(*banco,
                                              static_cast<int>(ultimoDebito.integer(QStringLiteral("idDebito"))));
        }
    }
}

// Finds the span of due dates of the open invoices, then lists the contract's services and hands
// both to GeraFaturas in a transaction separate from the waiver's. Database failures come back as
// Falhou, not as an exception. `geraBoleto` may be null, and it is written only when an open
// invoice was found.
Regeneracao DecisaoDaDispensa::AtualizaFaturas(int idContrato, const QString& nmLogin, TIniFile* ini, bool* geraBoleto)
{
    QDate minimo, maximo;
    // The waiver is done by now: a failure from here on is the regeneration's alone.
    try {
        const QString sql =
            QStringLiteral("SELECT MIN(F.dtVencimento) AS dtMin, MAX(F.dtVencimento) AS dtMax,"
                           " C.flGeraBoleto FROM cntFatura F JOIN cntContrato C ON F.idContrato = C.idContrato"
                           " WHERE F.idTipoFatura = 2 AND F.flExcluida = 0 AND F.dtPago IS NULL"
                           " AND F.idContrato = :contrato GROUP BY C.flGeraBoleto");
        const db::SqlParams params{{":contrato", idContrato}};
        Diagnostico(sql, "Dispensa_AtualizaFaturaAbertaA.SQL", params);
        db::Query q(c_, sql, params);
        // The GROUP BY matters here: without it the aggregates would give one row of nulls for a
        // contract with no open invoice, while with it there is no row at all.
        if (!q.next())
            return Regeneracao::SemFaturas;
        minimo = q.date(QStringLiteral("dtMin"));
        maximo = q.date(QStringLiteral("dtMax"));
        if (geraBoleto)
            *geraBoleto = q.flag(QStringLiteral("flGeraBoleto"));
    } catch (const std::exception&) {
        return Regeneracao::Falhou;
    }
    // Both limits as month references, the fallback for services without their own: a first due
    // date of 15/03/2024 gives "03/2024".
    const QString mesMinimo = minimo.toString(QStringLiteral("MM/yyyy"));
    const QString mesMaximo = maximo.toString(QStringLiteral("MM/yyyy"));
    try {
        db::Transaction t(c_);
        std::vector<std::unique_ptr<contracts::TServico>> servicos;
        // Holds plain pointers to objects that `servicos` owns, so that vector has to live until
        // GeraFaturas returns.
        QList<contracts::TServico*> ServicosAGerar;
        const QString sql =
            QStringLiteral("SELECT S.idServico, S.dtLimiteValorAntigo, S.dtInicioValorNovo, S.flTaxaTemporaria,"
                           " (SELECT MIN(SC.cdRefInicio) FROM cntServicoContrato SC WHERE SC.idContrato = :c1"
                           " AND SC.idServico = S.idServico) AS cdRefInicio,"
                           " (SELECT MAX(SC.cdRefFim) FROM cntServicoContrato SC WHERE SC.idContrato = :c2"
                           " AND SC.idServico = S.idServico) AS cdRefFim"
                           " FROM cntServico S WHERE S.flAtivo = 1 AND S.flAdministrativo = 1"
                           " AND S.idServico IN (SELECT SC.idServico FROM cntServicoContrato SC"
                           " WHERE SC.idContrato = :c3) ORDER BY S.idServico");
        const db::SqlParams params{{":c1", idContrato}, {":c2", idContrato}, {":c3", idContrato}};
        Diagnostico(sql, "Dispensa_AtualizaFaturaAbertaB.SQL", params);
        db::Query q(c_, sql, params);
        while (q.next()) {
            auto s = std::make_unique<contracts::TServico>();
            s->idServico = static_cast<int>(q.integer(QStringLiteral("idServico")));
            s->dtLimiteValorAntigo = q.dateTime(QStringLiteral("dtLimiteValorAntigo"));
            s->dtInicioValorNovo = q.dateTime(QStringLiteral("dtInicioValorNovo"));
            s->flTaxaTemporaria = q.flag(QStringLiteral("flTaxaTemporaria"));
            const QString inicio = q.text(QStringLiteral("cdRefInicio")).trimmed();
            const QString fim = q.text(QStringLiteral("cdRefFim")).trimmed();
            // With invoices due from 15/03/2024 to 20/11/2024, a service with a blank end gets
            // "11/2024", while one that ends in "08/2024" keeps it.
            s->cdRefInicio = inicio.isEmpty() ? mesMinimo : inicio;
            s->cdRefFim = fim.isEmpty() ? mesMaximo : fim;
            // The pointer is taken before the move empties `s`. Moving a unique_ptr leaves the
            // object where it is, so the pointer stays valid while the vector grows.
            ServicosAGerar << s.get();
            servicos.push_back(std::move(s));
        }
        // The limits are brought to the first of their months, so the due day plays no part:
        // 15/03/2024 and 20/11/2024 go in as 01/03/2024 and 01/11/2024.
        const bool gerou = contracts::GeraFaturas(
            contracts::SessaoDaGeracao{c_, nmLogin, ini}, idContrato, 2, QDate(minimo.year(), minimo.month(), 1),
            QDate(maximo.year(), maximo.month(), 1), true, ServicosAGerar, false, false);
        if (!gerou)
            return Regeneracao::Falhou; // the transaction rolls back as it goes
        t.commit();
        return Regeneracao::Feita;
    } catch (const std::exception&) {
        // The throw has left `t` uncommitted, so what was written in it is rolled back and the
        // waiver itself stands.
        return Regeneracao::Falhou;
    }
}

} // namespace exq::supervision::dispensa
