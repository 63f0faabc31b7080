// What an order's family says after the service: compliments, complaints and other remarks
// (funInformacaoExtra, each with its type, subject, branch and grade), and the after-service
// questionnaire: scripts of topics and questions (loaded by the deployment, no screen keeps
// them) and each run of it for an order (funRegistroPosServico) with its answers.
#include "core/TabelasDaOS.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
#include "service_orders/Public.h"

namespace {

using exq::db::ProcedureCall;

// The values of an extra information as the insert and the update take them. Refused (false)
// when the order, or a type, subject or branch given, does not exist, or the grade lies outside
// 0 to 10; a missing type, subject, branch or grade is stored as Null.
bool informacaoValida(ProcedureCall& c)
{
    // Looks up one given key by counting its rows. With no value given the answer depends on
    // `exigido`: a Null order refuses the whole call, while a Null type, subject or branch passes
    // without a query.
    const auto existe = [&c](const char* tabela, const char* chave, const char* parametro, bool exigido) {
        const QVariant valor = c.in(QString::fromLatin1(parametro), QVariant());
        if (exq::db::isNull(valor))
            return !exigido;
        // Table and column names cannot be bound as parameters, so they are put into the text.
        // They come only from the literals below, never from the caller, whose value is bound as
        // :id. A key that matches no row counts 0 and fails the comparison with 1.
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :id")
                            .arg(QLatin1String(tabela), QLatin1String(chave)),
                        {{":id", valor}})
                   .toInt() == 1;
    };
    // The checks stop at the first failure, so an unknown order costs one query. The table
    // declares the same four references; asking here first turns a bad key into an ordinary
    // refusal. The user is not checked, and its column has no reference either.
    if (!existe("funOS", "idOS", "@idOS", true) ||
        !existe("FunTipoInclusao", "idTipoInclusao", "@idTipoInclusao", false) ||
        !existe("funTipoAssunto", "idTipoAssunto", "@idTipoAssunto", false) ||
        !existe("tbgFilial", "idFilial", "@idFilial", false))
        return false;
    // Both ends are accepted: 0 and 10 pass, -1 and 11 are refused. No grade at all also passes,
    // which keeps "not graded" apart from a grade of 0.
    const QVariant nota = c.in(QStringLiteral("@vlNota"), QVariant());
    return exq::db::isNull(nota) || (nota.toInt() >= 0 && nota.toInt() <= 10);
}

// One set of bindings for both the insert and the update: a placeholder renamed or added here must
// change in both statements. It checks nothing itself, so informacaoValida has to run first; that
// is also why @idOS is read without a default.
exq::db::SqlParams valoresDaInformacao(ProcedureCall& c)
{
    // The empty default makes a parameter that was not sent bind as Null.
    const auto opcional = [&c](const char* nome) { return c.in(QString::fromLatin1(nome), QVariant()); };
    return {{":os", c.in(QStringLiteral("@idOS"))},   {":tipo", opcional("@idTipoInclusao")},
            {":assunto", opcional("@idTipoAssunto")}, {":cliente", opcional("@nmCliente")},
            {":ds", opcional("@dsInformacao")},       {":u", opcional("@idUsuario")},
            {":nota", opcional("@vlNota")},           {":f", opcional("@idFilial")}};
}

// Dated by the server's clock; @dtRegistro stands for that same instant.
void spiInformacaoExtra(ProcedureCall& c)
{
    if (!informacaoValida(c)) {
        c.setRetorno(-1);
        return;
    }
    // RETURNING hands back the new key from the insert itself, so no second query has to find the
    // row. @dtRegistro is not read.
    const QVariant id =
        c.scalar(QStringLiteral("INSERT INTO funInformacaoExtra (idOS, idTipoInclusao, idTipoAssunto, nmCliente, "
                                "dsInformacao, idUsuario, dtRegistro, vlNota, idFilial) VALUES (:os, :tipo, :assunto, "
                                ":cliente, :ds, :u, fnDataServidor(), :nota, :f) RETURNING idInforExtra"),
                 valoresDaInformacao(c));
    c.out(QStringLiteral("@idInforExtra"), id);
    c.setRetorno(1);
}

// The change takes the user and the server's time as the row's new registration.
void spuInformacaoExtra(ProcedureCall& c)
{
    // The same conditions as the insert, checked before anything is written, so a refused change
    // leaves the row as it was.
    if (!informacaoValida(c)) {
        c.setRetorno(-1);
        return;
    }
    exq::db::SqlParams valores = valoresDaInformacao(c);
    // The key is the one value the insert has no use for, so it is added only here.
    valores.add(QStringLiteral(":id"), c.in(QStringLiteral("@idInforExtra")));
    // Every column is rewritten, the order included. An optional parameter left out therefore
    // clears its column to Null instead of keeping the old value, and a caller must send the full
    // set.
    const int linhas = c.exec(QStringLiteral("UPDATE funInformacaoExtra SET idOS = :os, idTipoInclusao = :tipo, "
                                             "idTipoAssunto = :assunto, nmCliente = :cliente, dsInformacao = :ds, "
                                             "idUsuario = :u, dtRegistro = fnDataServidor(), vlNota = :nota, "
                                             "idFilial = :f WHERE idInforExtra = :id"),
                              valores);
    // A key that matches no row gives -1, the same code as a refused value; the caller cannot tell
    // the two apart by it.
    c.setRetorno(linhas == 1 ? 1 : -1);
}

// Retorno -1 when the row is no longer there.
void spdInformacaoExtra(ProcedureCall& c)
{
    const int linhas = c.exec(QStringLiteral("DELETE FROM funInformacaoExtra WHERE idInforExtra = :id"),
                              {{":id", c.in(QStringLiteral("@idInforExtra"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

// Opens one run of the questionnaire. The key it returns is what each later spiRespostaScript call
// must pass, so this runs first. It has no check of its own: the order rests on the table's NOT
// NULL and reference. An order may have several runs.
void spiRegistroPosServico(ProcedureCall& c)
{
    const QVariant id = c.scalar(QStringLiteral("INSERT INTO funRegistroPosServico (idOS, idUsuario, dtRegistro) "
                                                "VALUES (:os, :u, fnDataServidor()) RETURNING idRegistroPosServico"),
                                 {{":os", c.in(QStringLiteral("@idOS"))}, {":u", c.in(QStringLiteral("@idUsuario"))}});
    c.out(QStringLiteral("@idRegistroPosServico"), id);
    c.setRetorno(1);
}

// Stores one answer per call, so a run with five answers takes five calls. Run and question must
// already exist, by the table's references; the text may be Null. A repeated call adds another row
// and does not replace the earlier answer.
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

// The constant exists only so that its initializer runs while the program's static objects are
// made, registering everything below without a call from elsewhere.
const bool registeredPosServico = [] {
    // Tables are created after those they reference, so the order of the statements matters.
    // Questions hang from the script and topic pair, not from the topic: if topic 2 is in scripts
    // 1 and 5 through pairs 8 and 9, each pair has its own questions and sequence.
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
    using namespace exq::service_orders;
    // These three names come from shared constants, unlike the two literals above.
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPIfunInformacaoExtra), spiInformacaoExtra});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPUfunInformacaoExtra), spuInformacaoExtra});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPDfunInformacaoExtra), spdInformacaoExtra});
    // Both tables carry idOS themselves, so the name is enough.
    exq::ordens::RegistraTabelaDaOS(QStringLiteral("funInformacaoExtra"));
    exq::ordens::RegistraTabelaDaOS(QStringLiteral("funRegistroPosServico"));
    // Answers have no idOS and are tied to the order through their run: if run 12 belongs to order
    // 40, the answers with idRegistroPosServico 12 are that order's. Scripts, topics and questions
    // belong to no order and are not registered.
    exq::ordens::RegistraTabelaDaOS({.tabela = QStringLiteral("tbgRespostaScript"),
                                     .coluna = QStringLiteral("idRegistroPosServico"),
                                     .origem = QStringLiteral("funRegistroPosServico"),
                                     .chaveOrigem = QStringLiteral("idRegistroPosServico")});
    return true;
}();

} // namespace
