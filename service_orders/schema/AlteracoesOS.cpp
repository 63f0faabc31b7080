// Changes of a stored order made outside its edit: the status, the applicant, and the
// applicant's phone and address. The status change notes itself in the order's history in the
// same transaction (with the reason of a reopening); the screen notes the other two.
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "service_orders/Public.h"

namespace {

using exq::db::ProcedureCall;

void insereHistorico(ProcedureCall& c, const QVariant& idOS, const QVariant& idUsuario, const QString& texto)
{
    c.exec(QStringLiteral("INSERT INTO funHistoricoOS (dtHistorico, dsHistorico, idOs, idPessoa) "
                          "VALUES (fnDataServidor(), :ds, :idOs, :idPessoa)"),
           {{":ds", texto}, {":idOs", idOS}, {":idPessoa", idUsuario}});
}

// The status by its key; the reason, when given, goes into the history line.
void spuStatus(ProcedureCall& c)
{
    const QVariant idOS = c.in(QStringLiteral("@idOS"));
    const QVariant idStatus = c.in(QStringLiteral("@idStatusOS"));
    const QVariant nome =
        c.scalar(QStringLiteral("SELECT nmStatusOS FROM FunStatusOS WHERE idStatusOS = :st"), {{":st", idStatus}});
    if (nome.isNull()) {
        c.setRetorno(-1);
        return;
    }
    const int linhas = c.exec(QStringLiteral("UPDATE funOS SET idStatusOS = :st WHERE idOS = :id"),
                              {{":st", idStatus}, {":id", idOS}});
    if (linhas != 1) {
        c.setRetorno(-1);
        return;
    }
    QString texto = QStringLiteral("ALTERADO STATUS DA OS PARA ") + nome.toString().trimmed();
    const QString motivo = c.in(QStringLiteral("@dsAteracaoStatus"), QString()).toString();
    if (!motivo.isEmpty())
        texto += QStringLiteral(" MOTIVO: ") + motivo;
    insereHistorico(c, idOS, c.in(QStringLiteral("@idUsuarioConectado")), texto);
    c.setRetorno(1);
}

// A key the dialogs give as 0 or -1 when nothing is chosen: stored as Null.
QVariant chaveOuNulo(const QVariant& chave)
{
    return chave.isNull() || chave.toInt() <= 0 ? QVariant() : chave;
}

// A text the dialogs give blank when nothing is typed: stored as Null.
QVariant textoOuNulo(const QVariant& texto)
{
    return texto.isNull() || texto.toString().trimmed().isEmpty() ? QVariant() : texto;
}

// The applicant of a stored order, with what the order keeps of the applicant: address,
// mother, kinship and documents. A company has no mother, kinship or documents.
void spuSolicitante(ProcedureCall& c)
{
    const bool fisica = c.in(QStringLiteral("@flPessoaFisica"), true).toBool();
    const auto daPessoaFisica = [&c, fisica](const char* nome, bool chave) {
        if (!fisica)
            return QVariant();
        const QVariant v = c.in(QString::fromLatin1(nome), QVariant());
        return chave ? chaveOuNulo(v) : textoOuNulo(v);
    };
    const int linhas =
        c.exec(QStringLiteral("UPDATE funOS SET idPessoaSolicitante = :sol, idLogradouroSolicitante = :log, "
                              "nnEnderecoSolicitante = :nn, dsComplementoEndereco = :comp, idMaeSolicitante = :mae, "
                              "idParentescoSolicitante = :par, cdCPFSolicitante = :cpf, cdRGSolicitante = :rg, "
                              "cdTelefoneSolicitante = :tel WHERE idOS = :id"),
               {{":sol", chaveOuNulo(c.in(QStringLiteral("@idPessoaSolicitante")))},
                {":log", chaveOuNulo(c.in(QStringLiteral("@idLogradouroSolicitante")))},
                {":nn", textoOuNulo(c.in(QStringLiteral("@nnEnderecoSolicitante")))},
                {":comp", textoOuNulo(c.in(QStringLiteral("@dsComplementoEndereco")))},
                {":mae", daPessoaFisica("@idMaeSolicitante", true)},
                {":par", daPessoaFisica("@idParentescoSolicitante", true)},
                {":cpf", daPessoaFisica("@cdCPFSolicitante", false)},
                {":rg", daPessoaFisica("@cdRGSolicitante", false)},
                {":tel", daPessoaFisica("@cdTelefoneSolicitante", false)},
                {":id", c.in(QStringLiteral("@idOS"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

// The applicant's phone (the person's) and the order's address of the applicant, each when
// asked; both or neither.
void spuDadosSolicitante(ProcedureCall& c)
{
    if (c.in(QStringLiteral("@flAlteraTelefone")).toBool()) {
        const int linhas = c.exec(
            QStringLiteral("UPDATE tbgPessoa SET cdTelefones = :tel WHERE idPessoa = :p"),
            {{":tel", textoOuNulo(c.in(QStringLiteral("@cdTelefones")))}, {":p", c.in(QStringLiteral("@idPessoa"))}});
        if (linhas != 1) {
            c.setRetorno(-1);
            return;
        }
    }
    if (c.in(QStringLiteral("@flAlteraEndereco")).toBool()) {
        const QVariant logradouro = chaveOuNulo(c.in(QStringLiteral("@idLogradouroSolicitante")));
        if (logradouro.isNull()) {
            c.setRetorno(-1);
            return;
        }
        const int linhas = c.exec(QStringLiteral("UPDATE funOS SET idLogradouroSolicitante = :log, "
                                                 "nnEnderecoSolicitante = :nn, dsComplementoEndereco = :comp "
                                                 "WHERE idOS = :id"),
                                  {{":log", logradouro},
                                   {":nn", textoOuNulo(c.in(QStringLiteral("@nnEnderecoSolicitante")))},
                                   {":comp", textoOuNulo(c.in(QStringLiteral("@dsComplementoEndereco")))},
                                   {":id", c.in(QStringLiteral("@idOS"))}});
        if (linhas != 1) {
            c.setRetorno(-1);
            return;
        }
    }
    c.setRetorno(1);
}

const bool registeredAlteracoesOS = [] {
    // The statuses the order names by key (Public.h), each written only when missing.
    exq::db::Migrations::add({
        QStringLiteral("20261213_0605_service_orders_status_os"),
        QStringLiteral("INSERT INTO FunStatusOS (idStatusOS, nmStatusOS, flAtiva)"
                       " SELECT 1, 'ABERTA', 1 WHERE NOT EXISTS (SELECT 1 FROM FunStatusOS WHERE idStatusOS = 1);"
                       "INSERT INTO FunStatusOS (idStatusOS, nmStatusOS, flAtiva)"
                       " SELECT 2, 'EXECUTADA', 1 WHERE NOT EXISTS (SELECT 1 FROM FunStatusOS WHERE idStatusOS = 2);"
                       "INSERT INTO FunStatusOS (idStatusOS, nmStatusOS, flAtiva)"
                       " SELECT 3, 'CONCLUÍDA', 1 WHERE NOT EXISTS (SELECT 1 FROM FunStatusOS WHERE idStatusOS = 3)"),
        // Keys given by hand leave the identity behind; new rows come after them.
        QStringLiteral("SELECT setval(pg_get_serial_sequence('funstatusos', 'idstatusos'), "
                       "(SELECT MAX(idStatusOS) FROM FunStatusOS))"),
    });
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUfunOS_idStatus"), spuStatus, true});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUfunOS_Solicitante"), spuSolicitante});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUfunOS_DadosSolicitante"), spuDadosSolicitante, true});
    return true;
}();

} // namespace
