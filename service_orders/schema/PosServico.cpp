// What an order's family says after the service: compliments, complaints and other remarks
// (funInformacaoExtra, each with its type, subject, branch and grade), and the after-service
// questionnaire: scripts of topics and questions (loaded by the deployment, no screen keeps
// them) and each run of it for an order (funRegistroPosServico) with its answers.
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"

namespace {

using exq::db::ProcedureCall;

void spiRegistroPosServico(ProcedureCall& c)
{
    const QVariant id = c.scalar(QStringLiteral("INSERT INTO funRegistroPosServico (idOS, idUsuario, dtRegistro) "
                                                "VALUES (:os, :u, fnDataServidor()) RETURNING idRegistroPosServico"),
                                 {{":os", c.in(QStringLiteral("@idOS"))}, {":u", c.in(QStringLiteral("@idUsuario"))}});
    c.out(QStringLiteral("@idRegistroPosServico"), id);
    c.setRetorno(1);
}

void spiRespostaScript(ProcedureCall& c)
{
    const QVariant id =
        c.scalar(QStringLiteral("INSERT INTO tbgRespostaScript (idRegistroPosServico, idPergunta, nmResposta) "
                                "VALUES (:r, :p, :resposta) RETURNING idRespostaScript"),
                 {{":r", c.in(QStringLiteral("@idRegistroPosServico"))},
                  {":p", c.in(QStringLiteral("@idPergunta"))},
                  {":resposta", c.in(QStringLiteral("@nmResposta"))}});
    c.out(QStringLiteral("@idRespostaScript"), id);
    c.setRetorno(1);
}

const bool registered = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_0630_service_orders_pos_servico"),
        QStringLiteral("CREATE TABLE funInformacaoExtra ("
                       " idInforExtra {{ID}},"
                       " idOS INTEGER NOT NULL REFERENCES funOS (idOS),"
                       " idTipoInclusao INTEGER REFERENCES FunTipoInclusao (idTipoInclusao),"
                       " idTipoAssunto INTEGER REFERENCES funTipoAssunto (idTipoAssunto),"
                       " nmCliente VARCHAR(250),"
                       " dsInformacao TEXT,"
                       " idUsuario INTEGER,"
                       " dtRegistro {{DATETIME}},"
                       " vlNota INTEGER,"
                       " idFilial INTEGER REFERENCES tbgFilial (idFilial));"
                       "CREATE INDEX ixFunInformacaoExtra_OS ON funInformacaoExtra (idOS);"
                       // The scripts: topics of questions, each question at its place in a topic.
                       "CREATE TABLE tbgScript ("
                       " idScript {{ID}},"
                       " nmScript VARCHAR(100) NOT NULL);"
                       "CREATE TABLE tbgTopico ("
                       " idTopico {{ID}},"
                       " nmTopico VARCHAR(100) NOT NULL);"
                       "CREATE TABLE tbgTopicoScript ("
                       " idTopicoScript {{ID}},"
                       " idScript INTEGER NOT NULL REFERENCES tbgScript (idScript),"
                       " idTopico INTEGER NOT NULL REFERENCES tbgTopico (idTopico));"
                       "CREATE TABLE tbgPerguntas ("
                       " idPergunta {{ID}},"
                       " nmPergunta VARCHAR(500) NOT NULL,"
                       " flAberta SMALLINT NOT NULL DEFAULT 1);"
                       "CREATE TABLE tbgQuestionario ("
                       " idQuestionario {{ID}},"
                       " idTopicoScript INTEGER NOT NULL REFERENCES tbgTopicoScript (idTopicoScript),"
                       " idPergunta INTEGER NOT NULL REFERENCES tbgPerguntas (idPergunta),"
                       " nnSequencia INTEGER NOT NULL);"
                       "CREATE INDEX ixTbgQuestionario_Topico ON tbgQuestionario (idTopicoScript, nnSequencia);"
                       // Each run of the questionnaire for an order, and its answers.
                       "CREATE TABLE funRegistroPosServico ("
                       " idRegistroPosServico {{ID}},"
                       " idOS INTEGER NOT NULL REFERENCES funOS (idOS),"
                       " idUsuario INTEGER,"
                       " dtRegistro {{DATETIME}});"
                       "CREATE INDEX ixFunRegistroPosServico_OS ON funRegistroPosServico (idOS);"
                       "CREATE TABLE tbgRespostaScript ("
                       " idRespostaScript {{ID}},"
                       " idRegistroPosServico INTEGER NOT NULL REFERENCES funRegistroPosServico (idRegistroPosServico),"
                       " idPergunta INTEGER NOT NULL REFERENCES tbgPerguntas (idPergunta),"
                       " nmResposta TEXT);"
                       "CREATE INDEX ixTbgRespostaScript_Registro ON tbgRespostaScript (idRegistroPosServico)"),
    });
    exq::db::ProcedureRegistry::add({QStringLiteral("SPIfunRegistroPosServico"), spiRegistroPosServico});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPItbgRespostaScript"), spiRespostaScript});
    return true;
}();

} // namespace
