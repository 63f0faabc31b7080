/*
 * Routes generation, cancellation, deletion and the print mark to a bank's tables by bank id.
 * Generation adds the bank's word to the prefix and gives the bank's description to the shared
 * generator. Cancellation reads the print flag and the movement counts, and destinoDe then picks
 * nothing, a queued "02" or deletion. For one boleto this is carried out by stored procedures, for
 * a list by set statements. The cancellation code opens no transaction, so a caller whose steps
 * must stand or fall together has to hold one.
 */
#include "bank_collection/BoletoUnificado.h"

#include "bank_collection/BoletoGenerators.h"
#include "bank_collection/BoletoTables.h"
#include "core/Local.h"
#include "core/uDM.h"
#include "platform/db/KeysInOrder.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"

#include <QHash>

namespace exq::boleto {

namespace {

// The shared body of both GerarBoletoUnificado overloads; batch is null for a boleto generated
// alone. Erro is emptied first, so text left from an earlier call cannot pass for a reason when
// the id has no dispatched generator, as with bank 6.
bool geraPeloBanco(int idBanco, const BoletoArguments& arguments, GenerationBatch* batch, QString& Erro)
{
    Erro.clear();
    const BancoBoleto* banco = bancoBoleto(idBanco);
    if (!banco || !banco->gerador)
        return false;
    // The caller's arguments are const, so the prefix grows in a copy. The word brings its own
    // leading space: for bank 5, "BOLETO ADM" becomes "BOLETO ADM SANTANDER".
    BoletoArguments doBanco = arguments;
    doBanco.Prefixo += banco->palavra;
    return generateInSession(banco->gerador(), doBanco, Erro, batch);
}

} // namespace

QList<GenerationResult> GerarBoletosUnificado(int idBanco, const QList<BoletoArguments>& arguments)
{
    const BancoBoleto* banco = bancoBoleto(idBanco);
    // An undispatched id still gives one default result per argument, so results and invoices keep
    // matching by position.
    if (!banco || !banco->gerador)
        return QList<GenerationResult>(arguments.size());
    QList<BoletoArguments> doBanco = arguments;
    for (BoletoArguments& a : doBanco)
        a.Prefixo += banco->palavra;
    // Taken once and shared by all the boletos of the set.
    GenerationEnvironment environment = sessionEnvironment();
    return generateBoletos(banco->gerador(), doBanco, environment);
}

bool GerarBoletoUnificado(int idBanco, const BoletoArguments& arguments, QString& Erro)
{
    return geraPeloBanco(idBanco, arguments, nullptr, Erro);
}

bool GerarBoletoUnificado(int idBanco, const BoletoArguments& arguments, GenerationBatch& batch, QString& Erro)
{
    return geraPeloBanco(idBanco, arguments, &batch, Erro);
}

namespace {

// Runs one of the generic procedures; a Retorno of -1 (the row is not there) is an error.
void executa(const QString& procedimento, int idBanco, const QList<QPair<QString, QVariant>>& parametros,
             const QString& falha)
{
    db::StoredProc sp(DM->ADOConnection1, procedimento);
    sp.setParam(QStringLiteral("@idBanco"), idBanco);
    for (const auto& [nome, valor] : parametros)
        sp.setParam(nome, valor);
    sp.ExecProc();
    if (sp.Retorno() == -1)
        throw db::DbError(falha);
}

// What the cancellation reads of a boleto: its printed flag and its movements counted.
// A registration with PIX counts as sent whatever its file id: the bank has it.
struct Situacao {
    bool impresso = false;
    // Registrations "01" with no file id, still waiting for a remittance.
    qlonglong naoEnviados = 0;
    qlonglong enviados = 0;
    // Counts each "02", whether or not a file has carried it yet.
    qlonglong cancelamentos = 0;
};

// The situation of the boletos `ids` selects (":idBoleto", or a list ":idBoletos"), by key: their
// movements read once and counted by kind, where a count per kind and boleto would read them
// three times over.
QHash<int, Situacao> leSituacoes(const BancoBoleto& t, const QString& ids, const db::SqlParams& params)
{
    // The LEFT JOIN keeps a boleto without movements: its cdMovimento is null, each CASE falls to
    // 0 and the counts are 0, whereas a boleto that does not exist gives no row. For example, a
    // "01" without a file id, a "01" in file 7 and a "02" count as 1 not sent, 1 sent and 1
    // cancellation.
    const QString sql =
        QStringLiteral("SELECT B.idBoleto, COALESCE(B.flImpresso, 0) AS flImpresso,"
                       " SUM(CASE WHEN M.cdMovimento = '01' AND M.idArquivoRemessa IS NULL THEN 1 ELSE 0 END)"
                       " AS qtdRegistrosNaoEnviados,"
                       " SUM(CASE WHEN (M.cdMovimento = '01' AND M.idArquivoRemessa IS NOT NULL)"
                       " OR M.cdMovimento = 'PX' THEN 1 ELSE 0 END) AS qtdRegistrosEnviados,"
                       " SUM(CASE WHEN M.cdMovimento = '02' THEN 1 ELSE 0 END) AS qtdCancelamentosEnviados"
                       " FROM %1 B LEFT JOIN %2 M ON M.idBoleto = B.idBoleto WHERE B.idBoleto %3"
                       " GROUP BY B.idBoleto, B.flImpresso")
            .arg(t.boleto, t.remittance(), ids);
    Local->SalvaTextoSQL(sql, QStringLiteral("BoletoUnificado_CancelarBoletos.SQL"), QString(), params);
    QHash<int, Situacao> situacoes;
    db::Query q(DM->ADOConnection1, sql, params);
    while (q.next())
        situacoes.insert(static_cast<int>(q.integer(QStringLiteral("idBoleto"))),
                         Situacao{q.flag(QStringLiteral("flImpresso")),
                                  q.integer(QStringLiteral("qtdRegistrosNaoEnviados")),
                                  q.integer(QStringLiteral("qtdRegistrosEnviados")),
                                  q.integer(QStringLiteral("qtdCancelamentosEnviados"))});
    return situacoes;
}

// Empty means that the boleto does not exist, which differs from a Situacao with its counts at 0.
std::optional<Situacao> leSituacao(const BancoBoleto& t, int idBoleto)
{
    const QHash<int, Situacao> s =
        leSituacoes(t, QStringLiteral("= :idBoleto"), {{QStringLiteral(":idBoleto"), idBoleto}});
    if (s.isEmpty())
        return std::nullopt;
    return s.begin().value();
}

// What the cancellation does to a boleto in that situation.
enum class Destino { Nada, Cancelamento, Exclusao };

// The print flag outranks the counts: a printed boleto gets a "02" whatever its movements.
// Otherwise sent registrations are balanced against cancellations: 1 sent and 0 cancelled queues
// one, 1 and 1 does nothing, 2 and 1 queues another. Deletion is chosen only when nothing was
// sent.
Destino destinoDe(const Situacao& s)
{
    if (s.impresso)
        return Destino::Cancelamento;
    if (s.enviados > 0)
        return s.cancelamentos >= s.enviados ? Destino::Nada : Destino::Cancelamento;
    // A boleto with no registration at all, sent or waiting, is left as it is.
    return s.naoEnviados > 0 ? Destino::Exclusao : Destino::Nada;
}

// The cancellation movements "02" of the boletos, queued in the order given.
void incluiCancelamentos(const BancoBoleto& t, const QList<int>& ids)
{
    if (ids.isEmpty())
        return;
    // The server's date is read once, so the movements of one call share the same dtMovimento.
    db::SqlParams params{{QStringLiteral(":dtMovimento"), Local->DataServidor()},
                         {QStringLiteral(":idUsuarioMovimento"), Local->idUsuario}};
    // The keys become rows P, with the key in column1 and the value that gives the caller's order
    // in column2.
    const QString lista = db::keysInOrder(QStringLiteral(":idBoleto"), ids, params);
    const int linhas = DM->ADOConnection1.exec(
        QStringLiteral("INSERT INTO %1 (idBoleto, idArquivoRemessa, cdMovimento, dtMovimento, idUsuarioMovimento) "
                       "SELECT B.idBoleto, NULL, '02', :dtMovimento, :idUsuarioMovimento FROM %2 P "
                       "JOIN %3 B ON B.idBoleto = P.column1 ORDER BY P.column2")
            .arg(t.remittance(), lista, t.boleto),
        params);
    // The join drops a key that has no boleto, so a count other than the list's means one is
    // missing. The other movements are already inserted by then, and undoing them is left to the
    // caller's transaction.
    if (linhas != ids.size())
        throw db::DbError(QStringLiteral("Um dos boletos não existe; o cancelamento não foi incluído."));
}

// The boletos the bank never saw, with their waiting registrations: all of them, or a throw.
void excluiBoletos(const BancoBoleto& t, const QList<int>& ids)
{
    // The keys must be distinct: a repeated one would be deleted once but counted twice in
    // ids.size(), and the call would throw.
    if (ids.isEmpty())
        return;
    const db::SqlParams params{{QStringLiteral(":ids"), QVariant::fromValue(db::SqlList::of(ids))}};
    db::Connection& c = DM->ADOConnection1;
    // The waiting registrations go first, because the next statement removes only boletos with no
    // movement left.
    c.exec(QStringLiteral("DELETE FROM %1 WHERE idBoleto IN (:ids) AND cdMovimento = '01' AND idArquivoRemessa IS NULL")
               .arg(t.remittance()),
           params);
    // Only a boleto left without movements goes; one short of the list is named after the fact
    // (the throw undoes the deletion), so a deletion that goes through asks no more.
    if (c.exec(QStringLiteral("DELETE FROM %1 WHERE idBoleto IN (:ids) AND NOT EXISTS (SELECT 1 FROM %2 M "
                              "WHERE M.idBoleto = %1.idBoleto)")
                   .arg(t.boleto, t.remittance()),
               params) == ids.size())
        return;
    // Reached only when fewer boletos were deleted than listed. A movement still there, such as a
    // "02" or a "01" already in a file, names the boleto that was held back; if there is none, a
    // listed key had no boleto.
    const QVariant outro = c.scalar(
        QStringLiteral("SELECT idBoleto FROM %1 WHERE idBoleto IN (:ids) LIMIT 1").arg(t.remittance()), params);
    if (!db::isNull(outro))
        throw db::DbError(
            QStringLiteral("O boleto %1 tem movimentos de remessa além do registro pendente e não pode ser excluído.")
                .arg(outro.toString()));
    throw db::DbError(QStringLiteral("Um dos boletos a excluir não existe."));
}

} // namespace

void ExcluirBoletoArquivoRemessa(int idBanco, int idBoletoArquivoRemessa)
{
    // A bank id without boleto tables is passed over silently, here and in the three functions
    // below, while a row that is not there throws from executa.
    if (!bancoBoleto(idBanco))
        return;
    executa(QStringLiteral("SPD_BoletoArquivoRemessa"), idBanco,
            {{QStringLiteral("@idBoletoArquivoRemessa"), idBoletoArquivoRemessa}},
            QStringLiteral("O movimento de remessa %1 não existe.").arg(idBoletoArquivoRemessa));
}

void ExcluirBoleto(int idBanco, int idBoleto)
{
    if (!bancoBoleto(idBanco))
        return;
    executa(QStringLiteral("SPD_Boleto"), idBanco, {{QStringLiteral("@idBoleto"), idBoleto}},
            QStringLiteral("O boleto %1 não existe.").arg(idBoleto));
}

void IncluirCancelamentoBoleto(int idBanco, int idBoleto)
{
    if (!bancoBoleto(idBanco))
        return;
    // The null file id leaves the "02" waiting for a remittance file.
    executa(QStringLiteral("SPI_BoletoArquivoRemessa"), idBanco,
            {{QStringLiteral("@idBoleto"), idBoleto},
             {QStringLiteral("@idArquivoRemessa"), QVariant()},
             {QStringLiteral("@cdMovimento"), QStringLiteral("02")},
             {QStringLiteral("@dtMovimento"), Local->DataServidor()},
             {QStringLiteral("@idUsuarioMovimento"), Local->idUsuario}},
            QStringLiteral("O boleto %1 não existe; o cancelamento não foi incluído.").arg(idBoleto));
}

// Once the flag is set, destinoDe chooses a queued "02" for this boleto and no longer its
// deletion.
void MarcarBoletoImpresso(int idBanco, int idBoleto)
{
    if (!bancoBoleto(idBanco))
        return;
    executa(QStringLiteral("SPU_Boleto_flImpresso"), idBanco,
            {{QStringLiteral("@idBoleto"), idBoleto}, {QStringLiteral("@flImpresso"), true}},
            QStringLiteral("O boleto %1 não existe.").arg(idBoleto));
}

bool CancelarBoletoUnificadoOuLanca(int idBanco, int idBoleto)
{
    const BancoBoleto* banco = bancoBoleto(idBanco);
    if (!banco)
        return false;
    // Nothing is read for these banks, so a boleto that does not exist surfaces as the exception
    // from IncluirCancelamentoBoleto; for the others it gives false below.
    if (banco->somenteCancelamento) {
        IncluirCancelamentoBoleto(idBanco, idBoleto);
        return true;
    }
    const std::optional<Situacao> s = leSituacao(*banco, idBoleto);
    if (!s)
        return false;
    switch (destinoDe(*s)) {
    case Destino::Nada:
        return false;
    case Destino::Cancelamento:
        IncluirCancelamentoBoleto(idBanco, idBoleto);
        return true;
    case Destino::Exclusao:
        // The boleto and all its waiting registrations go together, or none of them.
        ExcluirBoleto(idBanco, idBoleto);
        return true;
    }
    return false;
}

int CancelarBoletosUnificadosOuLanca(int idBanco, const QList<int>& idBoletos)
{
    const BancoBoleto* banco = bancoBoleto(idBanco);
    if (!banco || idBoletos.isEmpty())
        return 0;
    QList<int> cancelar;
    QList<int> excluir;
    if (banco->somenteCancelamento) {
        // Taken without a read: a key with no boleto makes incluiCancelamentos throw.
        cancelar = idBoletos;
    } else {
        const QHash<int, Situacao> situacoes =
            leSituacoes(*banco, QStringLiteral("IN (:idBoletos)"),
                        {{QStringLiteral(":idBoletos"), QVariant::fromValue(db::SqlList::of(idBoletos))}});
        for (const int id : idBoletos) {
            // A key absent from the hash has no boleto; it is skipped and not counted, and the
            // rest of the list goes on.
            const auto s = situacoes.constFind(id);
            const Destino d = s == situacoes.cend() ? Destino::Nada : destinoDe(*s);
            // A key to delete enters its list once even if the caller repeats it, because
            // excluiBoletos compares the rows deleted with the length of that list.
            if (d == Destino::Cancelamento)
                cancelar.append(id);
            else if (d == Destino::Exclusao && !excluir.contains(id))
                excluir.append(id);
        }
    }
    // Either call returns at once on an empty list. The deletions run second, so if they throw,
    // the cancellations are already inserted and only the caller's transaction can undo them.
    incluiCancelamentos(*banco, cancelar);
    excluiBoletos(*banco, excluir);
    // The sizes are the true totals, since both helpers throw unless they handled their whole
    // list. Two keys to cancel, one to delete and one that does not exist give 3.
    return static_cast<int>(cancelar.size() + excluir.size());
}

// For callers without a transaction of their own: the exception ends here as a message, so false
// may mean a failure or that nothing applied. A caller that has to roll back needs
// CancelarBoletoUnificadoOuLanca.
bool CancelarBoletoUnificado(int idBanco, int idBoleto)
{
    try {
        return CancelarBoletoUnificadoOuLanca(idBanco, idBoleto);
    } catch (const std::exception& erro) {
        Local->MSG_OK(QStringLiteral("ERRO: ") + QString::fromStdString(erro.what()), true);
        return false;
    }
}

} // namespace exq::boleto
