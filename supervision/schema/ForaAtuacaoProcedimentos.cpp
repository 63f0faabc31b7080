// The writes of an out-of-area order's screen: a component bought from a partner added or
// removed, and the order's request of analysis. Also the financial statuses a new request
// starts in, and the component's partner kept apart from the partner's row, so that a partner
// may leave the registry while its components stay on their orders.
#include "platform/app/DeploymentSettings.h"
#include "platform/db/Money.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "supervision/Public.h"

namespace {

using exq::db::ProcedureCall;

QString texto(const ProcedureCall& c, const char* nome)
{
    const QVariant v = c.in(QString::fromLatin1(nome), QVariant());
    return exq::db::isNull(v) ? QString() : v.toString().trimmed();
}

QVariant textoOuNulo(const ProcedureCall& c, const char* nome, int tamanho)
{
    const QString t = texto(c, nome);
    return t.isEmpty() ? QVariant() : QVariant(t.left(tamanho));
}

// A component of an open order from a registered partner, with a name, an invoice, a
// quantity and a value above 0, and either the payee's whole account or none of it.
void spiComponente(ProcedureCall& c)
{
    const int idOS = c.in(QStringLiteral("@idOS")).toInt();
    const int idEmpresa = c.in(QStringLiteral("@idEmpresa")).toInt();
    const int quantidade = c.in(QStringLiteral("@qtComponente")).toInt();
    const exq::Money valor = exq::db::asMoney(c.in(QStringLiteral("@vlComponente")));
    const QString nome = texto(c, "@nmComponente");
    const QString nota = texto(c, "@nnNotaFiscal");
    const QVariant banco = c.in(QStringLiteral("@idBanco"), QVariant());
    const bool comBanco = !exq::db::isNull(banco) && banco.toInt() > 0;
    bool recusa = nome.isEmpty() || nota.isEmpty() || quantidade <= 0 || valor.cents() <= 0;
    if (comBanco)
        for (const char* campo : {"@cdAgencia", "@cdOP", "@cdConta", "@cdDigito"})
            recusa = recusa || texto(c, campo).isEmpty();
    recusa =
        recusa ||
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM funOS WHERE idOS = :os AND idStatusOS = 1"), {{":os", idOS}})
                .toInt() == 0 ||
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM funEmpresaParceira WHERE idParceira = :e"), {{":e", idEmpresa}})
                .toInt() == 0 ||
        (comBanco &&
         c.scalar(QStringLiteral("SELECT COUNT(*) FROM funBanco WHERE idBanco = :b"), {{":b", banco}}).toInt() == 0);
    if (recusa) {
        c.setRetorno(-1);
        return;
    }
    const auto conta = [&](const char* campo, int tamanho) {
        return comBanco ? textoOuNulo(c, campo, tamanho) : QVariant();
    };
    const QVariant id =
        c.scalar(QStringLiteral("INSERT INTO funComponenteOSForaAtuacao (idOS, nmComponente, qtComponente, idEmpresa, "
                                "nnNotaFiscal, vlComponente, idBanco, cdAgencia, cdOP, cdConta, cdDigito) "
                                "VALUES (:os, :nm, :qt, :emp, :nf, :vl, :banco, :ag, :op, :conta, :dig) "
                                "RETURNING idComponenteForaAtuacao"),
                 {{":os", idOS},
                  {":nm", nome.left(150)},
                  {":qt", quantidade},
                  {":emp", idEmpresa},
                  {":nf", nota.left(50)},
                  {":vl", QVariant::fromValue(valor)},
                  {":banco", comBanco ? banco : QVariant()},
                  {":ag", conta("@cdAgencia", 50)},
                  {":op", conta("@cdOP", 5)},
                  {":conta", conta("@cdConta", 50)},
                  {":dig", conta("@cdDigito", 5)}});
    c.out(QStringLiteral("@idComponenteForaAtuacao"), id);
    c.setRetorno(1);
}

// -1 when there is no such component.
void spdComponente(ProcedureCall& c)
{
    const int linhas =
        c.exec(QStringLiteral("DELETE FROM funComponenteOSForaAtuacao WHERE idComponenteForaAtuacao = :id"),
               {{":id", c.in(QStringLiteral("@idComponenteForaAtuacao"))}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

// The order's request of analysis, waiting for the finance (status 1). An order has one: a
// second one is refused (-1), a refused one goes back through SPUFunRetornoAnaliseOS.
void spiAnalise(ProcedureCall& c)
{
    const int idOS = c.in(QStringLiteral("@idOS")).toInt();
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM funOS WHERE idOS = :os"), {{":os", idOS}}).toInt() == 0 ||
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM funAnaliseOS WHERE idOS = :os"), {{":os", idOS}}).toInt() > 0) {
        c.setRetorno(-1);
        return;
    }
    QVariant data = c.in(QStringLiteral("@dtSolicitacao"), QVariant());
    if (exq::db::isNull(data))
        data = c.scalar(QStringLiteral("SELECT fnDataServidor()"));
    const QVariant id = c.scalar(
        QStringLiteral("INSERT INTO funAnaliseOS (idOS, idUsuarioSolicita, dtSolicitacao, idStatus, dsPrioridade, "
                       "flPrioridade, TipoSolicitado, idStatusFinanceiro, flRejeitada) "
                       "VALUES (:os, :usuario, :data, :status, :motivo, :prioridade, "
                       ":tipo, 1, 0) RETURNING idAnalise"),
        {{":os", idOS},
         {":usuario", c.in(QStringLiteral("@idUsuarioSolicita"))},
         {":data", data},
         {":status", c.in(QStringLiteral("@idStatus"), exq::supervision::kAnaliseNaoAtendida)},
         {":motivo", texto(c, "@dsPrioridade").left(250)},
         {":prioridade", exq::db::asBool(c.in(QStringLiteral("@flPrioridade"), false)) ? 1 : 0},
         {":tipo", textoOuNulo(c, "@TipoSolicitado", 30)}});
    c.out(QStringLiteral("@idAnalise"), id);
    c.setRetorno(1);
}

const bool registeredForaAtuacaoProcedimentos = [] {
    exq::DeploymentSettings::seed(QLatin1String(exq::supervision::kIntermediadorSemAnalise), 1);
    // The queue joins each request to its financial status: the one a request starts in and the
    // one the finance releases it with.
    exq::db::Migrations::add({
        QStringLiteral("20261213_2240_supervision_status_financeiro"),
        QStringLiteral("INSERT INTO funStatusFinanceiro (idStatusFinanceiroOS, nmStatusFinanceiro) "
                       "SELECT 1, 'AGUARDANDO FINANCEIRO' WHERE NOT EXISTS "
                       "(SELECT 1 FROM funStatusFinanceiro WHERE idStatusFinanceiroOS = 1);"
                       "INSERT INTO funStatusFinanceiro (idStatusFinanceiroOS, nmStatusFinanceiro) "
                       "SELECT 3, 'LIBERADO PELO FINANCEIRO' WHERE NOT EXISTS "
                       "(SELECT 1 FROM funStatusFinanceiro WHERE idStatusFinanceiroOS = 3)"),
    });
    // A component keeps the key of its partner after the partner left the registry; the lists
    // show it without a company.
    exq::db::Migrations::add({
        QStringLiteral("20261213_2241_supervision_fora_atuacao_sem_fk_parceira"),
        QString(),
        QStringLiteral("ALTER TABLE funComponenteOSForaAtuacao "
                       "DROP CONSTRAINT IF EXISTS funcomponenteosforaatuacao_idempresa_fkey"),
        QStringLiteral(
            "CREATE TABLE funComponenteOSForaAtuacao_novo ("
            " idComponenteForaAtuacao {{ID}},"
            " idOS INTEGER NOT NULL,"
            " nmComponente VARCHAR(150) NOT NULL,"
            " qtComponente INTEGER NOT NULL,"
            " idEmpresa INTEGER NOT NULL,"
            " nnNotaFiscal VARCHAR(50),"
            " vlComponente BIGINT NOT NULL,"
            " idBanco INTEGER REFERENCES funBanco (idBanco),"
            " cdAgencia VARCHAR(50),"
            " cdOP VARCHAR(5),"
            " cdConta VARCHAR(50),"
            " cdDigito VARCHAR(5));"
            "INSERT INTO funComponenteOSForaAtuacao_novo (idComponenteForaAtuacao, idOS, nmComponente, "
            "qtComponente, idEmpresa, nnNotaFiscal, vlComponente, idBanco, cdAgencia, cdOP, cdConta, cdDigito) "
            "SELECT idComponenteForaAtuacao, idOS, nmComponente, qtComponente, idEmpresa, nnNotaFiscal, "
            "vlComponente, idBanco, cdAgencia, cdOP, cdConta, cdDigito FROM funComponenteOSForaAtuacao;"
            "DROP TABLE funComponenteOSForaAtuacao;"
            "ALTER TABLE funComponenteOSForaAtuacao_novo RENAME TO funComponenteOSForaAtuacao;"
            "CREATE INDEX ixFunComponenteOSForaAtuacao_OS ON funComponenteOSForaAtuacao (idOS)"),
    });
    using exq::db::ProcedureRegistry;
    namespace s = exq::supervision;
    ProcedureRegistry::add({QString::fromLatin1(s::kSPIfunComponenteOSForaAtuacao), spiComponente});
    ProcedureRegistry::add({QString::fromLatin1(s::kSPDfunComponenteOSForaAtuacao), spdComponente});
    ProcedureRegistry::add({QString::fromLatin1(s::kSPIfunAnaliseOS2), spiAnalise});
    return true;
}();

} // namespace
