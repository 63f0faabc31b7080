#include "bank_collection/BoletoUnificado.h"

#include "bank_collection/BoletoGenerators.h"
#include "bank_collection/BoletoTables.h"
#include "core/Local.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"

namespace exq::boleto {

namespace {

bool geraPeloBanco(int idBanco, const BoletoArguments& arguments, GenerationBatch* batch, QString& Erro)
{
    Erro.clear();
    const BancoBoleto* banco = bancoBoleto(idBanco);
    if (!banco || !banco->gerador)
        return false;
    BoletoArguments doBanco = arguments;
    doBanco.Prefixo += banco->palavra;
    return generateInSession(banco->gerador(), doBanco, Erro, batch);
}

} // namespace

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
    qlonglong naoEnviados = 0;
    qlonglong enviados = 0;
    qlonglong cancelamentos = 0;
};

std::optional<Situacao> leSituacao(const BancoBoleto& t, int idBoleto)
{
    const QString sql =
        QStringLiteral("SELECT B.idBoleto, COALESCE(B.flImpresso, 0) AS flImpresso,"
                       " (SELECT COUNT(*) FROM %2 M WHERE M.idBoleto = B.idBoleto AND M.cdMovimento = '01'"
                       " AND M.idArquivoRemessa IS NULL) AS qtdRegistrosNaoEnviados,"
                       " (SELECT COUNT(*) FROM %2 M WHERE M.idBoleto = B.idBoleto AND ((M.cdMovimento = '01'"
                       " AND M.idArquivoRemessa IS NOT NULL) OR M.cdMovimento = 'PX')) AS qtdRegistrosEnviados,"
                       " (SELECT COUNT(*) FROM %2 M WHERE M.idBoleto = B.idBoleto AND M.cdMovimento = '02')"
                       " AS qtdCancelamentosEnviados"
                       " FROM %1 B WHERE B.idBoleto = :idBoleto")
            .arg(t.boleto, t.remittance());
    const db::SqlParams params{{QStringLiteral(":idBoleto"), idBoleto}};
    Local->SalvaTextoSQL(sql, QStringLiteral("BoletoUnificado_CancelarBoletos.SQL"), QString(), params);
    db::Query q(DM->ADOConnection1, sql, params);
    if (!q.next())
        return std::nullopt;
    return Situacao{q.flag(QStringLiteral("flImpresso")), q.integer(QStringLiteral("qtdRegistrosNaoEnviados")),
                    q.integer(QStringLiteral("qtdRegistrosEnviados")),
                    q.integer(QStringLiteral("qtdCancelamentosEnviados"))};
}

} // namespace

void ExcluirBoletoArquivoRemessa(int idBanco, int idBoletoArquivoRemessa)
{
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
    executa(QStringLiteral("SPI_BoletoArquivoRemessa"), idBanco,
            {{QStringLiteral("@idBoleto"), idBoleto},
             {QStringLiteral("@idArquivoRemessa"), QVariant()},
             {QStringLiteral("@cdMovimento"), QStringLiteral("02")},
             {QStringLiteral("@dtMovimento"), Local->DataServidor()},
             {QStringLiteral("@idUsuarioMovimento"), Local->idUsuario}},
            QStringLiteral("O boleto %1 não existe; o cancelamento não foi incluído.").arg(idBoleto));
}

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
    if (banco->somenteCancelamento) {
        IncluirCancelamentoBoleto(idBanco, idBoleto);
        return true;
    }
    const std::optional<Situacao> s = leSituacao(*banco, idBoleto);
    if (!s)
        return false;
    if (s->impresso) {
        IncluirCancelamentoBoleto(idBanco, idBoleto);
        return true;
    }
    if (s->enviados > 0) {
        if (s->cancelamentos >= s->enviados)
            return false;
        IncluirCancelamentoBoleto(idBanco, idBoleto);
        return true;
    }
    if (s->naoEnviados <= 0)
        return false;
    // The boleto and all its waiting registrations go together, or none of them.
    ExcluirBoleto(idBanco, idBoleto);
    return true;
}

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
