// The after-service call of an order (funPosOS, one per order), its answers to the six questions
// (funRespostaPosOS, one per call and question; funPerguntaPosOS holds the questions' texts) and
// the outcome statuses (funPOSOSStatus). The call screen opens, pauses and finishes the call; the
// reason dialog stores why a call was rejected or when it was put off to.
#include "ceremonial/Public.h"
#include "core/TabelasDaOS.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

namespace {

using exq::db::ProcedureCall;

bool existe(ProcedureCall& c, const QString& sql, const QVariant& chave)
{
    return !exq::db::isNull(chave) && c.scalar(sql, {{":id", chave}}).toInt() > 0;
}

bool ordemExiste(ProcedureCall& c, const QVariant& idOS)
{
    return existe(c, QStringLiteral("SELECT COUNT(*) FROM funOS WHERE idOS = :id"), idOS);
}

// A status given must be one of the table's; Null leaves the call without one.
bool statusValido(ProcedureCall& c, const QVariant& status)
{
    return exq::db::isNull(status) ||
           existe(c, QStringLiteral("SELECT COUNT(*) FROM funPOSOSStatus WHERE idPosOSStatus = :id"), status);
}

// Opens the order's call. Two workstations may open the same order at once: the second one gets
// the call the first one made (the order's key is unique among the calls), never a second row.
// Retorno -1 when the order does not exist.
void spiPosOS(ProcedureCall& c)
{
    const QVariant idOS = c.in(QStringLiteral("@idOS"));
    if (!ordemExiste(c, idOS)) {
        c.setRetorno(-1);
        return;
    }
    c.exec(QStringLiteral("INSERT INTO funPosOS (idOS, idUsuario, dtIniciado, flAtendimento) "
                          "VALUES (:os, :u, fnDataServidor(), 1) ON CONFLICT (idOS) DO NOTHING"),
           {{":os", idOS}, {":u", c.in(QStringLiteral("@idUsuario"), QVariant())}});
    c.out(QStringLiteral("@idPosOS"),
          c.scalar(QStringLiteral("SELECT idPosOS FROM funPosOS WHERE idOS = :os"), {{":os", idOS}}));
    c.setRetorno(1);
}

// Opening, pausing and finishing: the call's user, times, open flag and status. A finish date
// given stands for the server's time when the row is written. Retorno -1 when the order has no
// call or the status is not one of the table's.
void spuPosOS(ProcedureCall& c)
{
    const QVariant status = c.in(QStringLiteral("@idPosOSStatus"), QVariant());
    if (!statusValido(c, status)) {
        c.setRetorno(-1);
        return;
    }
    const bool finalizado = !exq::db::isNull(c.in(QStringLiteral("@dtFinalizado"), QVariant()));
    const QVariant dtFinalizado = finalizado ? c.scalar(QStringLiteral("SELECT fnDataServidor()")) : QVariant();
    const int linhas = c.exec(QStringLiteral("UPDATE funPosOS SET idUsuario = :u, dtIniciado = :ini, "
                                             "dtFinalizado = :fim, flAtendimento = :fl, idPosOSStatus = :st "
                                             "WHERE idOS = :os"),
                              {{":u", c.in(QStringLiteral("@idUsuario"), QVariant())},
                               {":ini", c.in(QStringLiteral("@dtIniciado"), QVariant())},
                               {":fim", dtFinalizado},
                               {":fl", c.in(QStringLiteral("@flAtendimento")).toBool() ? 1 : 0},
                               {":st", status},
                               {":os", c.in(QStringLiteral("@idOS"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

// One answer of a call: a question answered again replaces its answer (an edit saves them all
// again). Retorno -1 for a call that does not exist, a question outside 1 to 6 or a grade
// outside 0 to 10.
void spiRespostaPosOS(ProcedureCall& c)
{
    const QVariant idPosOS = c.in(QStringLiteral("@idPosOS"));
    const int pergunta = c.in(QStringLiteral("@idPerguntaPosOS")).toInt();
    const QVariant nota = c.in(QStringLiteral("@vlNota"), QVariant());
    const bool notaValida = exq::db::isNull(nota) || (nota.toInt() >= 0 && nota.toInt() <= 10);
    if (pergunta < 1 || pergunta > 6 || !notaValida ||
        !existe(c, QStringLiteral("SELECT COUNT(*) FROM funPosOS WHERE idPosOS = :id"), idPosOS)) {
        c.setRetorno(-1);
        return;
    }
    c.exec(QStringLiteral("INSERT INTO funRespostaPosOS (idPosOS, idPerguntaPosOS, flResposta, dsObservacao, vlNota) "
                          "VALUES (:c, :p, :r, :ds, :nota) ON CONFLICT (idPosOS, idPerguntaPosOS) DO UPDATE SET "
                          "flResposta = excluded.flResposta, dsObservacao = excluded.dsObservacao, "
                          "vlNota = excluded.vlNota"),
           {{":c", idPosOS},
            {":p", pergunta},
            {":r", c.in(QStringLiteral("@flResposta")).toBool() ? 1 : 0},
            {":ds", c.in(QStringLiteral("@dsObservacao"), QVariant())},
            {":nota", exq::db::isNull(nota) ? QVariant() : QVariant(nota.toInt())}});
    c.setRetorno(1);
}

// The call's subject: a complaint type, or the subject of a call without complaint; Null takes
// it back to none (a complaint whose e-mail did not go). Retorno -1 when the order has no call
// or the subject does not exist.
void spuTipoReclamacao(ProcedureCall& c)
{
    const QVariant assunto = c.in(QStringLiteral("@idTipoAssunto"), QVariant());
    if (!exq::db::isNull(assunto) &&
        !existe(c, QStringLiteral("SELECT COUNT(*) FROM funTipoAssunto WHERE idTipoAssunto = :id"), assunto)) {
        c.setRetorno(-1);
        return;
    }
    const int linhas = c.exec(QStringLiteral("UPDATE funPosOS SET idTipoAssunto = :a WHERE idOS = :os"),
                              {{":a", assunto}, {":os", c.in(QStringLiteral("@idOS"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

// Why the call was rejected, or when it was put off to (Null for a rejection). Retorno -1 when
// the order has no call, or the reason is empty or longer than its column.
void spuReagendarRejeitar(ProcedureCall& c)
{
    const QString motivo = c.in(QStringLiteral("@dsReagendadoRejeicao"), QVariant()).toString().trimmed();
    if (motivo.isEmpty() || motivo.size() > 200) {
        c.setRetorno(-1);
        return;
    }
    const int linhas = c.exec(QStringLiteral("UPDATE funPosOS SET dtReagendado = :dt, dsReagendadoRejeicao = :ds "
                                             "WHERE idOS = :os"),
                              {{":dt", c.in(QStringLiteral("@dtReagendado"), QVariant())},
                               {":ds", motivo},
                               {":os", c.in(QStringLiteral("@idOS"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

const bool registeredPosOS = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261216_1110_ceremonial_pos_os"),
        QStringLiteral(
            "CREATE TABLE funPOSOSStatus ("
            " idPosOSStatus INTEGER PRIMARY KEY,"
            " nmStatus VARCHAR(50) NOT NULL);"
            // The outcomes the screens give meaning to: 1 concluded, 6 rejected, 7 finished
            // elsewhere, 8 rescheduled; the others are outcomes saved as chosen.
            "INSERT INTO funPOSOSStatus (idPosOSStatus, nmStatus) VALUES"
            " (1, 'Concluído'), (2, 'Pendente'), (3, 'Não Atende'), (4, 'Telefone Inválido'),"
            " (5, 'Caixa Postal'), (6, 'Rejeitado'), (7, 'Finalizado'), (8, 'Reagendado');"
            "CREATE TABLE funPosOS ("
            " idPosOS {{ID}},"
            " idOS INTEGER NOT NULL REFERENCES funOS (idOS),"
            " idUsuario INTEGER,"
            " dtIniciado {{DATETIME}},"
            " dtFinalizado {{DATETIME}},"
            " flAtendimento SMALLINT NOT NULL DEFAULT 0,"
            " idPosOSStatus INTEGER REFERENCES funPOSOSStatus (idPosOSStatus),"
            " idTipoAssunto INTEGER REFERENCES funTipoAssunto (idTipoAssunto),"
            " dtReagendado {{DATETIME}},"
            " dsReagendadoRejeicao VARCHAR(200));"
            // One call per order; the work list reads the rescheduled calls by their new date.
            "CREATE UNIQUE INDEX uxFunPosOS_OS ON funPosOS (idOS);"
            "CREATE INDEX ixFunPosOS_Reagendado ON funPosOS (dtReagendado, idOS);"
            "CREATE TABLE funRespostaPosOS ("
            " idRespostaPosOS {{ID}},"
            " idPosOS INTEGER NOT NULL REFERENCES funPosOS (idPosOS),"
            " idPerguntaPosOS INTEGER NOT NULL,"
            " flResposta SMALLINT NOT NULL DEFAULT 1,"
            " dsObservacao TEXT,"
            " vlNota INTEGER);"
            "CREATE UNIQUE INDEX uxFunRespostaPosOS_Pergunta ON funRespostaPosOS (idPosOS, idPerguntaPosOS)"),
    });
    // The fixed recipients of the complaints of after-service calls: a regional's, or every
    // regional's when it names none.
    exq::db::Migrations::add({
        QStringLiteral("20261216_1155_ceremonial_email_script"),
        QStringLiteral("CREATE TABLE tbgEmailScript ("
                       " idEmailScript {{ID}},"
                       " dsEmail VARCHAR(150) NOT NULL,"
                       " idRegional INTEGER REFERENCES tbgRegional (idRegional));"
                       "CREATE INDEX ixTbgEmailScript_Regional ON tbgEmailScript (idRegional)"),
    });
    // The questions of the call by their number, as the reports name them beside the answers.
    exq::db::Migrations::add({
        QStringLiteral("20261216_1400_ceremonial_pergunta_pos_os"),
        QStringLiteral(
            "CREATE TABLE funPerguntaPosOS ("
            " idPerguntaPosOS INTEGER PRIMARY KEY,"
            " dsPergunta VARCHAR(250) NOT NULL);"
            "INSERT INTO funPerguntaPosOS (idPerguntaPosOS, dsPergunta) VALUES"
            " (1, 'Nome Confere?'),"
            " (2, 'A - Senhor(a), em relação ao atendimento dos nossos colaboradores, o(a) senhor(a) está "
            "satisfeito(a) da forma que foi atendido(a)?'),"
            " (3, 'B - Em relação ao tempo de atendimento, o(a) senhor(a) está satisfeito(a)?'),"
            " (4, 'C - Senhor(a), em relação ao Serviço executado e a assistência prestada durante o velório, "
            "o(a) senhor(a) está satisfeito(a)?'),"
            " (5, 'D - O(a) senhor(a) consegueria citar algo em que devemos melhorar no nosso serviço e "
            "assistência?'),"
            " (6, 'E - Senhor(a), para finalizar, em uma escala de 0 a 10, qual a nota que o(a) senhor(a) "
            "atribui à qualidade do nosso serviço?')"),
    });
    using namespace exq::ceremonial;
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPIfunPosOS), spiPosOS});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPUfunPosOS), spuPosOS});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPIfunRespostaPosOS), spiRespostaPosOS});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPUPosOS_TipoReclamacao), spuTipoReclamacao});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPUfunPosOS_ReagendarRejeitar), spuReagendarRejeitar});
    exq::ordens::RegistraTabelaDaOS(QStringLiteral("funPosOS"));
    exq::ordens::RegistraTabelaDaOS({.tabela = QStringLiteral("funRespostaPosOS"),
                                     .coluna = QStringLiteral("idPosOS"),
                                     .origem = QStringLiteral("funPosOS"),
                                     .chaveOrigem = QStringLiteral("idPosOS")});
    return true;
}();

} // namespace
