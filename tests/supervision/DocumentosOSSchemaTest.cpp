// The tables of an order's documents, claims, out-of-area services and air transfers, with the
// procedures the order screen calls on them, from the real first set-up.
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
#include "supervision/Public.h"
#include "tests/support/DbFixture.h"
#include "tests/support/DuasEstacoes.h"

#include <atomic>

namespace s = exq::supervision;
using exq::db::StoredProc;

namespace {

// Gives the tests short ways to probe columns, to call a procedure for its return code alone and
// to read one integer. Tests that also need a refusal reason or an output key build their own
// StoredProc.
class DocumentosOSSchema : public exq::test::DbTest {
protected:
    // Fails naming the column when a table lacks one the screens read.
    void temColunas(const QString& tabela, const QStringList& colunas)
    {
        for (const QString& coluna : colunas) {
            // The exception is caught inside the loop and reported with a non-fatal failure, so
            // one missing column does not hide the others.
            try {
                // The false condition lets the query succeed on an empty table while the database
                // still has to resolve both names. They are put in as text because identifiers
                // cannot be bound as parameters.
                db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(coluna, tabela));
            } catch (const std::exception& e) {
                ADD_FAILURE() << tabela.toStdString() << "." << coluna.toStdString() << ": " << e.what();
            }
        }
    }
    // Drops the refusal reason and the outputs; the result is 1 for done and -1 for refused in the
    // procedures called here.
    int retorno(const QString& procedimento, const QList<QPair<QString, QVariant>>& parametros)
    {
        StoredProc sp(db(), procedimento);
        for (const auto& [nome, valor] : parametros)
            sp.setParam(nome, valor);
        sp.ExecProc();
        return sp.Retorno();
    }
    // Also serves INSERT ... RETURNING, where the integer read is the new row's key. A null result
    // becomes 0.
    int conta(const QString& sql, const exq::db::SqlParams& params = {}) { return db().scalar(sql, params).toInt(); }
};

TEST_P(DocumentosOSSchema, TheTablesHoldTheColumnsTheOrderScreenReads)
{
    // Key names do not always follow the table's name: funStatusFinanceiro, for example, is keyed
    // by idStatusFinanceiroOS. Each name is therefore spelled as the queries use it.
    const QList<QPair<QString, QStringList>> tabelas = {
        {QStringLiteral("funArquivoOS"), {"idArquivoOS", "idOS", "nmArquivo", "dsTamanho", "idTipoArquivo"}},
        {QStringLiteral("funTipoArquivo"), {"idTipoArquivo", "nmTipoArquivo"}},
        {QStringLiteral("funAnaliseOS"),
         {"idAnalise", "idOS", "idUsuarioSolicita", "dtSolicitacao", "idStatus", "dsPrioridade", "flPrioridade",
          "TipoSolicitado", "idStatusFinanceiro", "dtAtendida", "idUsuarioAtende", "flRejeitada", "dsSUPER",
          "dtAuditado", "idUsuarioAudita", "dsAuditoria"}},
        {QStringLiteral("funStatusAnalise"), {"idStatusAnalise", "nmStatusAnalise"}},
        {QStringLiteral("funStatusFinanceiro"), {"idStatusFinanceiroOS", "nmStatusFinanceiro"}},
        {QStringLiteral("funComponenteOSForaAtuacao"),
         {"idComponenteForaAtuacao", "idOS", "nmComponente", "qtComponente", "idEmpresa", "nnNotaFiscal",
          "vlComponente", "idBanco", "cdAgencia", "cdOP", "cdConta", "cdDigito"}},
        {QStringLiteral("funDocumentoSinistro"),
         {"idDocumentoSinistro", "idOS", "idServicoDocumento", "nmArquivo", "dsTamanho", "idUsuarioRegistro",
          "dtRegistro", "idStatusDocumentoSinistro", "dsRejeicao"}},
        {QStringLiteral("funStatusDocumentoSinistro"), {"idStatusDocumentoSinistro", "nmStatus"}},
        {QStringLiteral("funAnaliseSinistro"),
         {"idAnaliseSinistro", "idOS", "idStatus", "dtAtualizado", "dsDescricao", "idUsuarioAtualiza"}},
        {QStringLiteral("funSinistroStatus"), {"idStatus", "nmStatus"}},
        {QStringLiteral("funDocumentoTrasladoAereoOS"), {"idDocumentoOs", "idOS", "idDocumento"}},
        {QStringLiteral("funDocumentoTrasladoAereo"), {"idDocumento", "nmDocumento", "idTipoDocumento"}},
        {QStringLiteral("funTipoDocumentoTrasladoAereo"), {"idTipoDocumento", "nmTipoDocumento"}},
        {QStringLiteral("cntServicoDocumento"),
         {"idServicoDocumento", "idServico", "idDocumento", "flAssegurado", "flNatural"}},
        {QStringLiteral("tbgDocumento"), {"idDocumento", "nmDocumento", "dsCaminho"}},
        {QStringLiteral("funEmpresaParceira"),
         {"idParceira", "nmEmpresaParceira", "cdCNPJ", "idLogradouro", "nnEndereco", "dsComplemento", "cdTelefones",
          "cdEmail", "nmArquivo", "idBanco", "cdAgencia", "cdOP", "cdConta", "cdDigito"}},
        {QStringLiteral("tbgEmpresa"),
         {"idEmpresa", "nmRazaoSocial", "nmFantasia", "idImagemLogomarca", "flDesativado"}},
        {QStringLiteral("tbgImagem"), {"idImagem", "Imagem"}},
        {QStringLiteral("tbgFilial"), {"idEmpresa", "cdCNPJ", "idLogradouro", "nnEndereco", "cdTelefones"}},
    };
    for (const auto& [tabela, colunas] : tabelas)
        temColunas(tabela, colunas);
}

TEST_P(DocumentosOSSchema, AFreshDatabaseNamesTheKindsAndStatusesTheProgramReliesOn)
{
    const QList<QPair<QString, QList<int>>> catalogos = {
        {QStringLiteral("SELECT nmTipoArquivo FROM funTipoArquivo WHERE idTipoArquivo = :id"), {1, 2, 3}},
        {QStringLiteral("SELECT nmStatus FROM funStatusDocumentoSinistro WHERE idStatusDocumentoSinistro = :id"),
         {1, 2, 3, 4}},
        {QStringLiteral("SELECT nmStatusAnalise FROM funStatusAnalise WHERE idStatusAnalise = :id"),
         {1, 2, 3, 4, 5, 6, 7}},
        {QStringLiteral("SELECT nmStatus FROM funSinistroStatus WHERE idStatus = :id"), {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    // A missing row gives a null that turns into an empty text, so an absent entry and a blank
    // name fail in the same way.
    for (const auto& [sql, ids] : catalogos)
        for (int id : ids)
            EXPECT_FALSE(db().scalar(sql, {{":id", id}}).toString().trimmed().isEmpty()) << sql.toStdString() << id;
    // This is the one name pinned to its exact text; the others only have to be filled in.
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT nmTipoArquivo FROM funTipoArquivo WHERE idTipoArquivo = 3")).toString(),
        QStringLiteral("ARQUIVOS DIVERSOS"));
    // A status the deployment adds is numbered after the seeded ones.
    EXPECT_GT(conta(QStringLiteral("INSERT INTO funSinistroStatus (nmStatus) VALUES ('OUTRO') RETURNING idStatus")), 8);
}

TEST_P(DocumentosOSSchema, AClaimAnalysisIsRequestedOnceAndThenOnlyResentUntilFinished)
{
    // The procedures take no date from the caller, so the clock is pinned before the first call to
    // let dtAtualizado be compared exactly.
    db().pinClock(QDateTime(QDate(2026, 12, 13), QTime(9, 30)));
    // The first request and the resend take the same three parameters, so the procedure's name is
    // an argument. The result pairs the return code with the refusal reason.
    auto pede = [&](const char* procedimento, int os, int status, int usuario) {
        StoredProc sp(db(), QString::fromLatin1(procedimento));
        sp.setParam(QStringLiteral("@idOS"), os)
            .setParam(QStringLiteral("@idStatus"), status)
            .setParam(QStringLiteral("@idUsuarioAtualiza"), usuario);
        sp.ExecProc();
        return std::make_pair(sp.Retorno(), exq::db::refusalReason(sp));
    };
    // Returns all the rows of the order instead of the first, so a duplicate analysis would show
    // as a second entry and an order never sent as an empty list.
    auto analise = [&](int os) {
        exq::db::Query q(db(),
                         QStringLiteral("SELECT idStatus, idUsuarioAtualiza, dtAtualizado FROM funAnaliseSinistro "
                                        "WHERE idOS = :os"),
                         {{":os", os}});
        QList<QVariantList> linhas;
        while (q.next())
            linhas.append({q.value(QStringLiteral("idStatus")).toInt(),
                           q.value(QStringLiteral("idUsuarioAtualiza")).toInt(),
                           exq::db::asDateTime(q.value(QStringLiteral("dtAtualizado")))});
        return linhas;
    };
    const QDateTime agora(QDate(2026, 12, 13), QTime(9, 30));
    const QDateTime depois(QDate(2026, 12, 14), QTime(8, 0));

    // Re-sending an order that was never sent changes nothing.
    EXPECT_EQ(pede(s::kSPUfunAnaliseSinistro, 40, s::kSinistroReenviado, 7).first, -1);
    // The update must not create the row it failed to find.
    EXPECT_TRUE(analise(40).isEmpty());

    EXPECT_EQ(pede(s::kSPIfunAnaliseSinistro, 40, s::kSinistroSolicitado, 7).first, 1);
    EXPECT_EQ(analise(40), (QList<QVariantList>{{s::kSinistroSolicitado, 7, agora}}));

    // A second first request (another workstation sent it meanwhile) is refused: one analysis.
    const auto [repetido, motivo] = pede(s::kSPIfunAnaliseSinistro, 40, s::kSinistroSolicitado, 8);
    // The second request comes from user 8, and its refusal has to carry a reason as well as the
    // code.
    EXPECT_EQ(repetido, -1);
    EXPECT_FALSE(motivo.isEmpty());
    EXPECT_EQ(analise(40).size(), 1);

    // The clock moves on before the resend, so the next check proves that the user and the date
    // are rewritten together with the status: 7 becomes 8 and agora becomes depois.
    db().pinClock(depois);
    EXPECT_EQ(pede(s::kSPUfunAnaliseSinistro, 40, s::kSinistroReenviado, 8).first, 1);
    EXPECT_EQ(analise(40), (QList<QVariantList>{{s::kSinistroReenviado, 8, depois}}));

    // A finished claim is not re-opened by a stale screen.
    db().exec(QStringLiteral("UPDATE funAnaliseSinistro SET idStatus = :st WHERE idOS = 40"),
              {{":st", s::kSinistroFinalizado}});
    EXPECT_EQ(pede(s::kSPUfunAnaliseSinistro, 40, s::kSinistroReenviado, 9).first, -1);
    // The direct UPDATE changed the status alone, so user 8 and depois must still be there from
    // the resend; a 9 would show that the refused call had written.
    EXPECT_EQ(analise(40), (QList<QVariantList>{{s::kSinistroFinalizado, 8, depois}}));
    // Another order is untouched by all of this.
    EXPECT_TRUE(analise(41).isEmpty());
}

// The claim desk and the card confirmation change an analysis's status and description and
// record the change; a stale caller, an analysis that is gone and an overlong text write nothing.
TEST_P(DocumentosOSSchema, AnAnalysisStatusChangeAndItsHistoryRowAreRecordedOrRefused)
{
    const QDateTime agora(QDate(2026, 12, 13), QTime(10, 15));
    db().pinClock(agora);
    // The row starts in status 6 with user 7 and a date before the pinned clock, so a change to
    // any of these can be told from the starting values.
    const int analise =
        conta(QStringLiteral("INSERT INTO funAnaliseSinistro (idOS, idStatus, dtAtualizado, "
                             "idUsuarioAtualiza, dsDescricao) VALUES (40, 6, '2026-12-01 08:00:00.000', "
                             "7, 'cartão') RETURNING idAnaliseSinistro"));
    const auto muda = [&](int id, int status, const QString& texto, QVariant anterior) {
        StoredProc sp(db(), QString::fromLatin1(s::kSPUfunAnalise_Status_descricao));
        sp.setParam(QStringLiteral("@idAnaliseSinistro"), id)
            .setParam(QStringLiteral("@idStatus"), status)
            .setParam(QStringLiteral("@dsDescricao"), texto);
        // An invalid QVariant means that the caller does not state the status it last saw. The
        // parameter is then left out, and the call has to be judged on the key and the text alone.
        if (anterior.isValid())
            sp.setParam(QStringLiteral("@idStatusAnterior"), anterior);
        sp.ExecProc();
        return std::make_pair(sp.Retorno(), exq::db::refusalReason(sp));
    };
    // The move from 6 to 5 and user 9 are fixed here; only the analysis and the text vary. The
    // third item is the new row's key, meaningful only when the first is 1.
    const auto historico = [&](int id, const QString& texto) {
        StoredProc sp(db(), QString::fromLatin1(s::kSPIfunHistoricoAnaliseSinistro));
        sp.setParam(QStringLiteral("@idAnaliseSinistro"), id)
            .setParam(QStringLiteral("@idStatusAnterior"), 6)
            .setParam(QStringLiteral("@idStatusNovo"), 5)
            .setParam(QStringLiteral("@dsHistorico"), texto)
            .setParam(QStringLiteral("@idUsuario"), 9);
        sp.ExecProc();
        return std::make_tuple(sp.Retorno(), exq::db::refusalReason(sp), sp.output(QStringLiteral("@idHistorico")));
    };
    // Reads the analysis inserted above whatever key a call was given, so a call for a missing key
    // is also shown not to have touched this row.
    const auto estado = [&] {
        exq::db::Query q(db(),
                         QStringLiteral("SELECT idStatus, dsDescricao, dtAtualizado, idUsuarioAtualiza "
                                        "FROM funAnaliseSinistro WHERE idAnaliseSinistro = :id"),
                         {{":id", analise}});
        q.next();
        return QVariantList{q.value(QStringLiteral("idStatus")).toInt(), q.value(QStringLiteral("dsDescricao")),
                            exq::db::asDateTime(q.value(QStringLiteral("dtAtualizado"))),
                            q.value(QStringLiteral("idUsuarioAtualiza")).toInt()};
    };
    const QVariantList antes = estado();
    // One character more than the 300 accepted further down.
    const QString longo(301, u'x');
    struct Recusa {
        const char* caso;
        int id;
        QString texto;
        QVariant anterior;
    };
    // Each case has one thing wrong. The second claims that the status was 4 while the row holds
    // 6; the other two state no previous status, so they must be refused for the key and for the
    // length.
    for (const Recusa& r :
         {Recusa{"analysis gone", analise + 100, QStringLiteral("ok"), {}},
          Recusa{"status moved on", analise, QStringLiteral("ok"), 4}, Recusa{"text too long", analise, longo, {}}}) {
        // The target is 5 while the row stands at 6, so even a partial write would make estado()
        // differ from the snapshot.
        const auto [retorno, motivo] = muda(r.id, 5, r.texto, r.anterior);
        EXPECT_EQ(retorno, -1) << r.caso;
        EXPECT_FALSE(motivo.isEmpty()) << r.caso;
        EXPECT_EQ(estado(), antes) << r.caso;
    }
    EXPECT_EQ(std::get<0>(historico(analise + 100, QStringLiteral("ok"))), -1);
    EXPECT_EQ(std::get<0>(historico(analise, longo)), -1);
    // Counts the whole table, so a row recorded under the missing key would be found too.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funHistoricoAnaliseSinistro")), 0);

    // The previous status given now matches the row's 6, which lets the change through.
    EXPECT_EQ(muda(analise, 5, QStringLiteral("entregue ao filho"), 6).first, 1);
    // The date moves to the pinned clock but the user stays 7, since this procedure is not told
    // who makes the change; the history row below carries user 9.
    EXPECT_EQ(estado(), (QVariantList{5, QStringLiteral("entregue ao filho"), agora, 7}));
    const QString exato(300, u'y');
    const auto [retorno, motivo, id] = historico(analise, exato);
    EXPECT_EQ(retorno, 1) << motivo.toStdString();
    exq::db::Query h(db(), QStringLiteral("SELECT idHistorico, idStatusAnterior, idStatusNovo, dsHistorico, idUsuario, "
                                          "dtHistorico FROM funHistoricoAnaliseSinistro"));
    ASSERT_TRUE(h.next());
    // The key given as output has to be that of the stored row, not merely a positive number.
    EXPECT_EQ(h.value(QStringLiteral("idHistorico")).toInt(), id.toInt());
    // dtHistorico is not among the parameters sent, so its value can be compared only because the
    // clock is pinned.
    EXPECT_EQ((QVariantList{h.value(QStringLiteral("idStatusAnterior")).toInt(),
                            h.value(QStringLiteral("idStatusNovo")).toInt(), h.value(QStringLiteral("dsHistorico")),
                            h.value(QStringLiteral("idUsuario")).toInt(),
                            exq::db::asDateTime(h.value(QStringLiteral("dtHistorico")))}),
              (QVariantList{6, 5, exato, 9, agora}));
    // A single row in the table: the refused calls left nothing behind.
    EXPECT_FALSE(h.next());
}

TEST_P(DocumentosOSSchema, AClaimDocumentIsApprovedOrRejectedWithAReasonThatFitsItsColumn)
{
    // The service has to exist before the requirement below, which takes its key with
    // MAX(idServico); on an empty table MAX would give null instead of a key.
    db().exec(QStringLiteral("INSERT INTO cntServico (dsServico) VALUES ('Plano')"));
    const int documento =
        conta(QStringLiteral("INSERT INTO tbgDocumento (nmDocumento) VALUES ('RG') RETURNING idDocumento"));
    const int exigido = conta(QStringLiteral("INSERT INTO cntServicoDocumento (idServico, idDocumento, flAssegurado, "
                                             "flNatural) SELECT MAX(idServico), :d, 1, 1 FROM cntServico "
                                             "RETURNING idServicoDocumento"),
                              {{":d", documento}});
    // The document starts in status 1, attached and not yet judged.
    const int anexado = conta(QStringLiteral("INSERT INTO funDocumentoSinistro (idOS, idServicoDocumento, nmArquivo, "
                                             "idStatusDocumentoSinistro) VALUES (50, :sd, 'x.pdf', 1) "
                                             "RETURNING idDocumentoSinistro"),
                              {{":sd", exigido}});
    // Exactly the longest reason accepted; one of the cases adds a single character to go over it.
    const QString cheio(s::kTamanhoRejeicaoDocumento, QLatin1Char('a'));
    // One call with the return code expected from it and the row expected after it. statusDepois
    // and rejeicaoDepois describe the attached document even when id names another.
    struct Caso {
        const char* nome;
        int id;
        int status;
        QVariant rejeicao;
        int retorno;
        int statusDepois;
        QVariant rejeicaoDepois;
    };
    const QVariant nulo;
    // The order matters, as all the cases work on the same row. The first four take it through 3,
    // 4, 3 and 4, and the last four are refusals that must find and leave status 4 with no reason.
    // The second sends "sobra" with an approval to show that the text is dropped.
    const QList<Caso> casos = {
        {"rejected with a reason", anexado, 3, QStringLiteral("Documento ilegível, enviar outro"), 1, 3,
         QStringLiteral("Documento ilegível, enviar outro")},
        {"approval clears the reason", anexado, 4, QStringLiteral("sobra"), 1, 4, nulo},
        {"rejection at the column's size", anexado, 3, cheio, 1, 3, cheio},
        {"approval after a full-size rejection", anexado, 4, nulo, 1, 4, nulo},
        {"too long a reason", anexado, 3, cheio + QLatin1Char('a'), -1, 4, nulo},
        {"rejection without a reason", anexado, 3, QStringLiteral("   "), -1, 4, nulo},
        {"pending is not a verdict", anexado, 2, nulo, -1, 4, nulo},
        {"a document that is gone", anexado + 100, 4, nulo, -1, 4, nulo},
    };
    for (const Caso& c : casos) {
        StoredProc sp(db(), QString::fromLatin1(s::kSPUfunDocumentoSinistro_status));
        sp.setParam(QStringLiteral("@idDocumentoSinistro"), c.id)
            .setParam(QStringLiteral("@idStatusDocumentoSinistro"), c.status)
            .setParam(QStringLiteral("@dsRejeicao"), c.rejeicao);
        sp.ExecProc();
        EXPECT_EQ(sp.Retorno(), c.retorno) << c.nome;
        if (sp.Retorno() == -1) {
            EXPECT_FALSE(exq::db::refusalReason(sp).isEmpty()) << c.nome;
        }
        // Looks up the attached document, not c.id, so the case of a missing document also checks
        // that the existing one was not changed in its place.
        exq::db::Query q(db(),
                         QStringLiteral("SELECT idStatusDocumentoSinistro, dsRejeicao FROM funDocumentoSinistro "
                                        "WHERE idDocumentoSinistro = :id"),
                         {{":id", anexado}});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(QStringLiteral("idStatusDocumentoSinistro")).toInt(), c.statusDepois) << c.nome;
        EXPECT_EQ(q.value(QStringLiteral("dsRejeicao")).toString(), c.rejeicaoDepois.toString()) << c.nome;
        // toString makes a null and an empty text equal in the line above, so the null is compared
        // separately: an approval has to leave null.
        EXPECT_EQ(q.isNull(QStringLiteral("dsRejeicao")), c.rejeicaoDepois.isNull()) << c.nome;
    }
}

TEST_P(DocumentosOSSchema, AnOrdersFilesAreRecordedAndOnlyItsOwnCertificateRemovedAsSuch)
{
    // Uses EXPECT because a fatal ASSERT can stand only in a function returning void; the keys are
    // asserted by the caller.
    auto grava = [&](int os, const QString& nome, int tipo) {
        StoredProc sp(db(), QString::fromLatin1(s::kSPIfunArquivoOS));
        sp.setParam(QStringLiteral("@idOS"), os)
            .setParam(QStringLiteral("@nmArquivo"), nome)
            .setParam(QStringLiteral("@dsTamanho"), QStringLiteral("12 KB"))
            .setParam(QStringLiteral("@idTipoArquivo"), tipo);
        sp.ExecProc();
        EXPECT_EQ(sp.Retorno(), 1);
        return sp.output(QStringLiteral("@idArquivoOS")).toInt();
    };
    const int certidao = grava(10, QStringLiteral("261213101010123-certidao.pdf"), s::kTipoArquivoCertidao);
    const int foto = grava(10, QStringLiteral("261213101010124-foto.jpg"), s::kTipoArquivoFotoFalecido);
    ASSERT_GT(certidao, 0);
    // Two different keys, so that the removals below cannot hit the wrong file by coincidence.
    ASSERT_NE(certidao, foto);

    const QString certidaoOS = QString::fromLatin1(s::kSPDfunArquivoCertidaoOS);
    // Another order's key, or a file that is not a certificate: nothing removed.
    EXPECT_EQ(retorno(certidaoOS, {{"@idArquivoOS", certidao}, {"@idOS", 11}, {"@nmLogin", "ana"}}), -1);
    // The order is right here and only the file's type is wrong, while the call before had the
    // right type and the wrong order.
    EXPECT_EQ(retorno(certidaoOS, {{"@idArquivoOS", foto}, {"@idOS", 10}, {"@nmLogin", "ana"}}), -1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funArquivoOS WHERE idOS = 10")), 2);

    EXPECT_EQ(retorno(certidaoOS, {{"@idArquivoOS", certidao}, {"@idOS", 10}, {"@nmLogin", "ana"}}), 1);
    // The general removal needs only the key and accepts a photo. Repeating it gives -1, because
    // the row is already gone.
    EXPECT_EQ(retorno(QString::fromLatin1(s::kSPDfunArquivoOS), {{"@idArquivoOS", foto}}), 1);
    EXPECT_EQ(retorno(QString::fromLatin1(s::kSPDfunArquivoOS), {{"@idArquivoOS", foto}}), -1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funArquivoOS")), 0);
}

TEST_P(DocumentosOSSchema, ARefusedAnalysisGoesBackToTheQueueClearedAndOtherwiseNothingChanges)
{
    // Order 20 has a refused request with its decision filled in, and order 21 a granted one that
    // has to come through unchanged.
    db().exec(
        QStringLiteral("INSERT INTO funAnaliseOS (idOS, idStatus, dtAtendida, dsSUPER, flRejeitada, TipoSolicitado) "
                       "VALUES (20, 4, '2026-12-01 10:00:00.000', 'sem nota', 1, 'DISPENSA'), "
                       "(21, 2, '2026-12-01 10:00:00.000', 'ok', 0, 'DISPENSA')"));
    const QString retornoAnalise = QString::fromLatin1(s::kSPUFunRetornoAnaliseOS);
    // The request is found by its order, not by its own key.
    EXPECT_EQ(retorno(retornoAnalise, {{"@idOS", 20}}), 1);
    exq::db::Query q(db(), QStringLiteral("SELECT idStatus, dtAtendida, dsSUPER, flRejeitada, TipoSolicitado "
                                          "FROM funAnaliseOS WHERE idOS = 20"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("idStatus")).toInt(), s::kAnaliseNaoAtendida);
    EXPECT_TRUE(q.value(QStringLiteral("dtAtendida")).isNull());
    EXPECT_TRUE(q.value(QStringLiteral("dsSUPER")).isNull());
    EXPECT_EQ(q.value(QStringLiteral("flRejeitada")).toInt(), 0);
    // What was asked for stays; only the answer to it is cleared.
    EXPECT_EQ(q.value(QStringLiteral("TipoSolicitado")).toString(), QStringLiteral("DISPENSA"));

    // Already back in the queue, granted, or no request at all: -1 and nothing written.
    EXPECT_EQ(retorno(retornoAnalise, {{"@idOS", 20}}), -1);
    EXPECT_EQ(retorno(retornoAnalise, {{"@idOS", 21}}), -1);
    EXPECT_EQ(retorno(retornoAnalise, {{"@idOS", 22}}), -1);
    // The return code alone would not show that the granted request kept its answer, so the status
    // and the text are read back.
    EXPECT_EQ(conta(QStringLiteral("SELECT idStatus FROM funAnaliseOS WHERE idOS = 21")), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT dsSUPER FROM funAnaliseOS WHERE idOS = 21")).toString(),
              QStringLiteral("ok"));
}

TEST_P(DocumentosOSSchema, AClaimDocumentAndAnAirTransferDocumentAreAddedAndRemoved)
{
    // The service and the document come first because the requirement needs both keys, and an
    // attached file points to the requirement rather than to the document itself.
    const int servico = db().scalar(QStringLiteral("INSERT INTO cntServico (dsServico) VALUES ('Plano') "
                                                   "RETURNING idServico"))
                            .toInt();
    const int documento = db().scalar(QStringLiteral("INSERT INTO tbgDocumento (nmDocumento, dsCaminho) "
                                                     "VALUES ('RG', 'modelo rg.pdf') RETURNING idDocumento"))
                              .toInt();
    const int exigido = db().scalar(QStringLiteral("INSERT INTO cntServicoDocumento (idServico, idDocumento, "
                                                   "flAssegurado, flNatural) VALUES (:s, :d, 1, 1) "
                                                   "RETURNING idServicoDocumento"),
                                    {{":s", servico}, {":d", documento}})
                            .toInt();
    // The same object serves three calls. Parameters keep their values between executions, so the
    // later calls set only what differs: first the file name, then the order.
    StoredProc anexa(db(), QString::fromLatin1(s::kSPIfunDocumentoSinistro2));
    anexa.setParam(QStringLiteral("@idOS"), 30)
        .setParam(QStringLiteral("@idServicoDocumento"), exigido)
        .setParam(QStringLiteral("@nmArquivo"), QStringLiteral("261213101010123-rg frente.pdf"))
        .setParam(QStringLiteral("@dsTamanho"), QStringLiteral("1 KB"))
        .setParam(QStringLiteral("@idUsuarioRegistro"), 1);
    anexa.ExecProc();
    // Read before the next execution: after the call for order 31 the same output holds that
    // order's key.
    const int anexado = anexa.output(QStringLiteral("@idDocumentoSinistro")).toInt();
    ASSERT_GT(anexado, 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT idStatusDocumentoSinistro FROM funDocumentoSinistro "
                                   "WHERE idDocumentoSinistro = :id"),
                    {{":id", anexado}}),
              s::kDocumentoSinistroAnexado);
    // The date was not passed, so the database side has to fill it in. No WHERE is needed while
    // the table holds one row.
    EXPECT_FALSE(db().scalar(QStringLiteral("SELECT dtRegistro FROM funDocumentoSinistro")).isNull());
    // A second file for the same document of the order is refused; another order's is not.
    anexa.setParam(QStringLiteral("@nmArquivo"), QStringLiteral("261213101010124-rg verso.pdf"));
    anexa.ExecProc();
    EXPECT_EQ(anexa.Retorno(), -1);
    EXPECT_FALSE(exq::db::refusalReason(anexa).isEmpty());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funDocumentoSinistro")), 1);
    anexa.setParam(QStringLiteral("@idOS"), 31);
    anexa.ExecProc();
    EXPECT_EQ(anexa.Retorno(), 1);
    // Removes the row of order 31, whose key the last execution gave; the first file is removed
    // next, by the key kept in anexado.
    EXPECT_EQ(retorno(QString::fromLatin1(s::kSPDfunDocumentoSinistro),
                      {{"@idDocumentoSinistro", anexa.output(QStringLiteral("@idDocumentoSinistro"))}}),
              1);
    EXPECT_EQ(retorno(QString::fromLatin1(s::kSPDfunDocumentoSinistro), {{"@idDocumentoSinistro", anexado}}), 1);
    // A second removal finds no row and reports -1 instead of passing as done.
    EXPECT_EQ(retorno(QString::fromLatin1(s::kSPDfunDocumentoSinistro), {{"@idDocumentoSinistro", anexado}}), -1);

    // The document row carries its type's key, so the type is inserted first.
    const int tipo = db().scalar(QStringLiteral("INSERT INTO funTipoDocumentoTrasladoAereo (nmTipoDocumento) "
                                                "VALUES ('Falecido') RETURNING idTipoDocumento"))
                         .toInt();
    const int doc = db().scalar(QStringLiteral("INSERT INTO funDocumentoTrasladoAereo (nmDocumento, idTipoDocumento) "
                                               "VALUES ('Passaporte', :t) RETURNING idDocumento"),
                                {{":t", tipo}})
                        .toInt();
    StoredProc inclui(db(), QString::fromLatin1(s::kSPIfunDocumentoTrasladoAereoOS));
    inclui.setParam(QStringLiteral("@idOS"), 30).setParam(QStringLiteral("@idDocumento"), doc);
    inclui.ExecProc();
    const int daOrdem = inclui.output(QStringLiteral("@idDocumentoOs")).toInt();
    ASSERT_GT(daOrdem, 0);
    EXPECT_EQ(retorno(QString::fromLatin1(s::kSPDfunDocumentoTrasladoAereoOS), {{"@idDocumentoOs", daOrdem}}), 1);
    EXPECT_EQ(retorno(QString::fromLatin1(s::kSPDfunDocumentoTrasladoAereoOS), {{"@idDocumentoOs", daOrdem}}), -1);
}

// Two workstations on the database: SQLite kept on disk so that both open it.
class TrasladoAereoSchema : public DocumentosOSSchema {
protected:
    // An in-memory SQLite database belongs by default to the connection that opened it, so a
    // second workstation would find an empty one.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
    // Adds an air transfer document and returns its key. The first call also creates the type,
    // which the later documents of the same test share.
    int documento(const QString& nome)
    {
        // 0 stands for a type not created yet.
        if (!tipo_)
            tipo_ = conta(QStringLiteral("INSERT INTO funTipoDocumentoTrasladoAereo (nmTipoDocumento) "
                                         "VALUES ('FALECIDO') RETURNING idTipoDocumento"));
        return conta(QStringLiteral("INSERT INTO funDocumentoTrasladoAereo (nmDocumento, idTipoDocumento) "
                                    "VALUES (:n, :t) RETURNING idDocumento"),
                     {{":n", nome}, {":t", tipo_}});
    }
    int tipo_ = 0;
};

// An order holds a document once: the second workstation is refused, naming the document; the
// same document goes to another order.
TEST_P(TrasladoAereoSchema, AnOrderHoldsADocumentOnce)
{
    const int passaporte = documento(QStringLiteral("PASSAPORTE"));
    // A second connection to the same database, so the refusal is tested against a row that
    // another connection wrote.
    exq::db::Connection outra(QStringLiteral("outraEstacao"));
    outra.open(testDatabase().settings());
    // The second item is the reason after a refusal and the new key as text after a success, so
    // one comparison can cover both the code and the message.
    auto inclui = [&](exq::db::Connection& conn, int os) {
        StoredProc sp(conn, QString::fromLatin1(s::kSPIfunDocumentoTrasladoAereoOS));
        sp.setParam(QStringLiteral("@idOS"), os).setParam(QStringLiteral("@idDocumento"), passaporte);
        sp.ExecProc();
        return std::make_pair(sp.Retorno(), sp.Retorno() == -1
                                                ? exq::db::refusalReason(sp)
                                                : sp.output(QStringLiteral("@idDocumentoOs")).toString());
    };
    const auto primeira = inclui(db(), 30);
    EXPECT_EQ(primeira.first, 1);
    EXPECT_GT(primeira.second.toInt(), 0);
    // Only the document's key was sent, so the name in the message has to come from the catalogue.
    // The text is compared word for word, and a change of wording in the procedure fails here.
    EXPECT_EQ(inclui(outra, 30), std::make_pair(-1, QStringLiteral("O documento \"PASSAPORTE\" já está na OS.")));
    EXPECT_EQ(inclui(outra, 31).first, 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funDocumentoTrasladoAereoOS WHERE idOS = 30")), 1);
    // Also a write that skips the procedure.
    EXPECT_ANY_THROW(db().exec(QStringLiteral("INSERT INTO funDocumentoTrasladoAereoOS (idOS, idDocumento) "
                                              "VALUES (30, :d)"),
                               {{":d", passaporte}}));
}

// A database that held a document twice for an order keeps its first row when the pair becomes
// unique; other orders and documents keep theirs.
TEST_P(TrasladoAereoSchema, TheUpgradeKeepsTheFirstRowOfAPairHeldTwice)
{
    // With the unique index in place the repeated pairs below could not be inserted. Dropping it
    // and creating a plain index on the order gives the table the shape the upgrade expects to
    // find.
    db().exec(QStringLiteral("DROP INDEX uxFunDocumentoTrasladoAereoOS"));
    db().exec(QStringLiteral("CREATE INDEX ixFunDocumentoTrasladoAereoOS_OS ON funDocumentoTrasladoAereoOS (idOS)"));
    const int passaporte = documento(QStringLiteral("PASSAPORTE"));
    const int certidao = documento(QStringLiteral("CERTIDÃO"));
    QList<int> linhas;
    // Positions 0, 1 and 4 hold the same pair, order 30 with the passport. Position 2 differs in
    // the document and position 3 in the order.
    for (const auto& [os, doc] : {std::pair{30, passaporte}, std::pair{30, passaporte}, std::pair{30, certidao},
                                  std::pair{31, passaporte}, std::pair{30, passaporte}})
        linhas << conta(QStringLiteral("INSERT INTO funDocumentoTrasladoAereoOS (idOS, idDocumento) VALUES (:os, :d) "
                                       "RETURNING idDocumentoOs"),
                        {{":os", os}, {":d", doc}});
    // The upgrade is looked up by its id among the program's own migrations and run again by hand,
    // so the SQL under test is the one the program carries.
    bool achou = false;
    for (const exq::db::Migration& m : exq::db::Migrations::ordered())
        if (m.id == QStringLiteral("20261213_1702_supervision_traslado_aereo_unico")) {
            achou = true;
            // Runs the statements one by one. The plain split holds only while no semicolon stands
            // inside a literal or a trigger body of this migration.
            for (const QString& comando : m.sql.split(u';', Qt::SkipEmptyParts))
                db().exec(comando);
        }
    // Stops here if the id is no longer listed; otherwise the rows would be compared without any
    // upgrade having run.
    ASSERT_TRUE(achou);
    QList<int> ficaram;
    exq::db::Query q(db(), QStringLiteral("SELECT idDocumentoOs FROM funDocumentoTrasladoAereoOS ORDER BY 1"));
    while (q.next())
        ficaram << q.value(0).toInt();
    // Of the five rows, 1 and 4 repeat the pair of row 0 and go; 0, 2 and 3 stay. The query sorts
    // by key, which matches the order of insertion.
    EXPECT_EQ(ficaram, (QList<int>{linhas[0], linhas[2], linhas[3]}));
    // Order 31 already holds the passport, so this write fails only if the upgrade has put the
    // unique index back.
    EXPECT_ANY_THROW(db().exec(QStringLiteral("INSERT INTO funDocumentoTrasladoAereoOS (idOS, idDocumento) "
                                              "VALUES (31, :d)"),
                               {{":d", passaporte}}));
}

// Two workstations adding the same documents at the same moment: each document once.
TEST_P(TrasladoAereoSchema, SimultaneousAddsKeepEachDocumentOnce)
{
    // The documents are created before the workstations start, because documento() writes on the
    // fixture's connection and sets tipo_, which the two callbacks must not share.
    QList<int> documentos;
    for (int i = 0; i < 12; ++i)
        documentos << documento(QStringLiteral("DOC %1").arg(i));
    std::atomic<int> incluidos = 0, recusados = 0;
    const QStringList falhas =
        exq::test::EmDuasEstacoes(testDatabase().settings(), [&](exq::db::Connection& conn, int) {
            for (int doc : documentos) {
                // One transaction for each document keeps every write short and lets the two
                // workstations meet again on each of the 12 documents, instead of one waiting for
                // the other's whole list.
                exq::db::Transaction tx(conn);
                StoredProc sp(conn, QString::fromLatin1(s::kSPIfunDocumentoTrasladoAereoOS));
                sp.setParam(QStringLiteral("@idOS"), 40).setParam(QStringLiteral("@idDocumento"), doc);
                sp.ExecProc();
                tx.commit();
                // Counted after the commit, so a call whose commit throws enters neither total and
                // the sums below do not match.
                ++(sp.Retorno() == 1 ? incluidos : recusados);
            }
        });
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
    // Two workstations by 12 documents make 24 calls: 12 have to be accepted and 12 refused,
    // whichever workstation wins each one.
    EXPECT_EQ(incluidos, documentos.size());
    EXPECT_EQ(recusados, documentos.size());
    // Twelve distinct documents show that none was lost, and twelve rows in all show that none is
    // held twice.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(DISTINCT idDocumento) FROM funDocumentoTrasladoAereoOS")),
              documentos.size());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funDocumentoTrasladoAereoOS")), documentos.size());
}

EXQ_INSTANTIATE_DB_TEST(DocumentosOSSchema);
// Needs its own instantiation: a TEST_P belongs to the suite it names, so the derived fixture runs
// its own tests and does not repeat those of DocumentosOSSchema.
EXQ_INSTANTIATE_DB_TEST(TrasladoAereoSchema);

} // namespace
