/*
 * Cancels a direct debit by deleting its registration or by queuing a cancellation for the bank. A
 * table of banks supplies the table and procedure names, one query counts the debit's movements,
 * and those counts decide which stored procedure runs. CancelarDebitoOuLanca holds that decision
 * and lets exceptions through; CancelarDebito turns them into a message, and the functions per
 * bank just pick a row of the table.
 */
#include "bank_collection/DebitoAutomatico.h"

#include "core/Local.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"

#include <optional>

namespace exq::debito {

const std::vector<BancoDebito>& bancosDeDebito()
{
    // Built on the first call and kept until the program ends, so the pointers bancoDeDebito
    // returns into it stay valid.
    static const std::vector<BancoDebito> bancos{
        {1, QStringLiteral("caixa"), true, QStringLiteral("DebitoCaixa_Cancelar.SQL")},
        {2, QStringLiteral("bra"), false, {}},
        {3, QStringLiteral("itau"), false, {}},
        {4, QStringLiteral("bb"), false, {}},
    };
    return bancos;
}

const BancoDebito* bancoDeDebito(int idBanco)
{
    for (const BancoDebito& banco : bancosDeDebito())
        if (banco.idBanco == idBanco)
            return &banco;
    return nullptr;
}

namespace {

// The debit's movements counted in one read: inclusions waiting and delivered, and
// cancellations whether delivered or not.
struct Situacao {
    qlonglong naoEnviados = 0;
    qlonglong enviados = 0;
    qlonglong cancelamentos = 0;
};

std::optional<Situacao> leSituacao(const BancoDebito& banco, int idDebito)
{
    // Separate subselects, not a join, so a debit without movements still gives a row, with three
    // zeros. The bank's table names are pasted into the text; the debit's key is bound as a
    // parameter.
    const QString sql =
        QStringLiteral("SELECT D.idDebito,"
                       " (SELECT COUNT(*) FROM %2 M WHERE M.idDebito = D.idDebito AND M.cdMovimento = '0'"
                       " AND M.idArquivoRemessa IS NULL) AS qtdRegistrosNaoEnviados,"
                       " (SELECT COUNT(*) FROM %2 M WHERE M.idDebito = D.idDebito AND M.cdMovimento = '0'"
                       " AND M.idArquivoRemessa IS NOT NULL) AS qtdRegistrosEnviados,"
                       " (SELECT COUNT(*) FROM %2 M WHERE M.idDebito = D.idDebito AND M.cdMovimento = '1')"
                       " AS qtdCancelamentosEnviados"
                       " FROM %1 D WHERE D.idDebito = :idDebito")
            .arg(banco.tabelaDebito(), banco.tabelaMovimento());
    const db::SqlParams params{{QStringLiteral(":idDebito"), idDebito}};
    if (!banco.arquivoDiagnostico.isEmpty())
        Local->SalvaTextoSQL(sql, banco.arquivoDiagnostico, QString(), params);
    db::Query q(DM->ADOConnection1, sql, params);
    // No row means the debit itself is gone, which the caller must tell apart from a debit whose
    // counts are zero.
    if (!q.next())
        return std::nullopt;
    return Situacao{q.integer(QStringLiteral("qtdRegistrosNaoEnviados")),
                    q.integer(QStringLiteral("qtdRegistrosEnviados")),
                    q.integer(QStringLiteral("qtdCancelamentosEnviados"))};
}

bool apagaDebito(const BancoDebito& banco, int idDebito)
{
    // The procedure's name follows the table's: for "caixa" it is SPDcaixaDebito.
    db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPD") + banco.tabelaDebito());
    sp.setParam(QStringLiteral("@idDebito"), idDebito);
    sp.ExecProc();
    return sp.Retorno() != -1;
}

bool enfileiraCancelamento(const BancoDebito& banco, int idDebito)
{
    db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPI") + banco.tabelaMovimento());
    sp.setParam(QStringLiteral("@idDebito"), idDebito)
        .setParam(QStringLiteral("@idArquivoRemessa"), QVariant())
        .setParam(QStringLiteral("@cdMovimento"), QStringLiteral("1"))
        .setParam(QStringLiteral("@dtMovimento"), Local->DataServidor())
        .setParam(QStringLiteral("@idUsuarioMovimento"), Local->idUsuario);
    sp.ExecProc();
    if (sp.Retorno() == -1)
        throw db::DbError(QStringLiteral("O cancelamento do débito %1 não foi incluído.").arg(idDebito));
    return true;
}

} // namespace

bool CancelarDebitoOuLanca(const BancoDebito& banco, int idDebito)
{
    const std::optional<Situacao> situacao = leSituacao(banco, idDebito);
    if (!situacao)
        return false;
    // With 0 delivered and 2 waiting, any bank's debit is deleted; with 0 and 0, just that of a
    // bank with apagaSemMovimento.
    if (situacao->enviados <= 0) {
        if (situacao->naoEnviados > 0 || banco.apagaSemMovimento)
            return apagaDebito(banco, idDebito);
        return false;
    }
    // Each call queues one cancellation: with 2 delivered and 1 cancelled it adds the second, and
    // the next call finds 2 against 2 and does nothing.
    if (situacao->cancelamentos < situacao->enviados)
        return enfileiraCancelamento(banco, idDebito);
    return false;
}

bool CancelarDebito(const BancoDebito& banco, int idDebito)
{
    try {
        return CancelarDebitoOuLanca(banco, idDebito);
    } catch (const std::exception& erro) {
        Local->MSG_OK(QStringLiteral("ERRO: ") + QString::fromStdString(erro.what()), true);
        return false;
    }
}

bool CancelarDebitoCaixa(int idDebito)
{
    // Dereferenced without a test, here and in the three functions below, so keys 1 to 4 must stay
    // in the table.
    return CancelarDebito(*bancoDeDebito(1), idDebito);
}

bool CancelarDebitoBradesco(int idDebito)
{
    return CancelarDebito(*bancoDeDebito(2), idDebito);
}

bool CancelarDebitoItau(int idDebito)
{
    return CancelarDebito(*bancoDeDebito(3), idDebito);
}

bool CancelarDebitoBB(int idDebito)
{
    return CancelarDebito(*bancoDeDebito(4), idDebito);
}

} // namespace exq::debito
