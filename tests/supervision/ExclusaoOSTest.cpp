// "Exclusão de OS": the requests to delete an order listed, searched and answered once. A grant
// deletes the order with a row of every table that goes with it, or nothing when a step fails;
// the list of those tables leaves no table with an order column unaccounted for.
#include "core/TabelasDaOS.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/DbError.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "service_orders/Public.h"
#include "supervision/Public.h"
#include "supervision/SolicitacoesOS.h"
#include "supervision/screens/exclusao/ufrmExclusaoOS.h"
#include "tests/service_orders/ComponentesFixture.h"
#include "tests/supervision/TelaDeExclusao.h"
#include "tests/support/DuasEstacoes.h"
#include "tests/support/Usuarios.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <atomic>
#include <thread>

using exq::test::dialogs;
namespace s = exq::supervision;

namespace {

const QDateTime kDia(QDate(2026, 3, 2), QTime(9, 0));

class ExclusaoOS : public ComponentesTest, protected exq::test::TelaDeExclusao<TfrmExclusaoOS> {
protected:
    ExclusaoOS() : TelaDeExclusao(QStringLiteral("idSolicitacao")) {}
    // The race between two workstations opens the database twice.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
    void TearDown() override
    {
        tela.reset();
        ComponentesTest::TearDown();
    }

    exq::test::OSRows linhas() { return exq::test::OSRows(db()); }
    qint64 valor(const QString& sql, const exq::db::SqlParams& params = {})
    {
        return db().scalar(sql, params).toLongLong();
    }

    // An order of a deceased registered at a branch.
    int ordem(int cdOS, const QString& falecido, int idFilial = 0)
    {
        const int os = linhas().ordem({cdOS, kDia.addDays(-10), 0, linhas().pessoa(falecido)});
        db().exec(QStringLiteral("UPDATE funOS SET idFilialCadastro = :f WHERE idOS = :os"),
                  {{":f", idFilial > 0 ? QVariant(idFilial) : QVariant()}, {":os", os}});
        return os;
    }
    // A request filed through its insert procedure.
    int solicita(int idOS, const QDateTime& quando = kDia, const QString& motivo = QStringLiteral("Duplicada"))
    {
        exq::db::StoredProc sp(db(), QString::fromLatin1(s::kSPIfunSolicitacao));
        sp.setParam(QStringLiteral("@idOS"), idOS)
            .setParam(QStringLiteral("@dtSolicitacao"), quando)
            .setParam(QStringLiteral("@idUsuarioSolicitacao"), Local->idUsuario)
            .setParam(QStringLiteral("@dsMotivo"), motivo);
        sp.ExecProc();
        return sp.output(QStringLiteral("@idSolicitacao")).toInt();
    }
    // The answer through the procedure, on `conn`; its Retorno and reason.
    std::pair<int, QString> responde(exq::db::Connection& conn, int idOS, int idSolicitacao, bool deferido,
                                     const QVariant& justificativa = {})
    {
        exq::db::StoredProc sp(conn, QString::fromLatin1(s::kSP_Deleta_OS));
        sp.setParam(QStringLiteral("@idOS"), idOS)
            .setParam(QStringLiteral("@idSolicitacao"), idSolicitacao)
            .setParam(QStringLiteral("@idusuario"), Local->idUsuario)
            .setParam(QStringLiteral("@nmLoginConectado"), Local->nmLogin)
            .setParam(QStringLiteral("@flDeferido"), deferido)
            .setParam(QStringLiteral("@dsJustificativa"), justificativa);
        sp.ExecProc();
        return {sp.Retorno(), exq::db::refusalReason(sp)};
    }
    int fatura(int idOS, bool excluida)
    {
        const int f = valor(QStringLiteral("INSERT INTO cntFatura (idTipoFatura, vlFatura, flExcluida, flPlano) "
                                           "VALUES (4, 1000, :ex, 0) RETURNING idFatura"),
                            {{":ex", excluida ? 1 : 0}});
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) VALUES (:f, :os)"),
                  {{":f", f}, {":os", idOS}});
        return f;
    }

    // One row in every table that goes with an order, and the rows that hang on those. The
    // referred registry rows are made once per test.
    struct Pendurada {
        const char* tabela;
        const char* insere; // binds :os and the referred keys
        const char* conta;  // the order's rows, binding :os
    };
    static const std::vector<Pendurada>& penduradas()
    {
        static const std::vector<Pendurada> lista = {
            {"funObservacaoOS", "INSERT INTO funObservacaoOS (idOS, dsObservacao) VALUES (:os, 'obs')",
             "SELECT COUNT(*) FROM funObservacaoOS WHERE idOS = :os"},
            {"funServicoPrestadoOS",
             "INSERT INTO funServicoPrestadoOS (idServicoPrestado, idOS, flComissaoZerada) VALUES (:servico, :os, 0)",
             "SELECT COUNT(*) FROM funServicoPrestadoOS WHERE idOS = :os"},
            {"funAnaliseSinistro", "INSERT INTO funAnaliseSinistro (idOS, idStatus) VALUES (:os, 1)",
             "SELECT COUNT(*) FROM funAnaliseSinistro WHERE idOS = :os"},
            {"funHistoricoAnaliseSinistro",
             "INSERT INTO funHistoricoAnaliseSinistro (idAnaliseSinistro, idStatusNovo) "
             "SELECT idAnaliseSinistro, 1 FROM funAnaliseSinistro WHERE idOS = :os",
             "SELECT COUNT(*) FROM funHistoricoAnaliseSinistro H JOIN funAnaliseSinistro A "
             "ON A.idAnaliseSinistro = H.idAnaliseSinistro WHERE A.idOS = :os"},
            {"funHistoricoOS", "INSERT INTO funHistoricoOS (dtHistorico, dsHistorico, idOs) VALUES (:dia, 'h', :os)",
             "SELECT COUNT(*) FROM funHistoricoOS WHERE idOs = :os"},
            {"funFaturaOS", "INSERT INTO funFaturaOS (idFatura, idOS) VALUES (:excluida, :os)",
             "SELECT COUNT(*) FROM funFaturaOS WHERE idOS = :os"},
            {"funInformacaoExtra", "INSERT INTO funInformacaoExtra (idOS, dsInformacao) VALUES (:os, 'x')",
             "SELECT COUNT(*) FROM funInformacaoExtra WHERE idOS = :os"},
            {"funRegistroPosServico", "INSERT INTO funRegistroPosServico (idOS) VALUES (:os)",
             "SELECT COUNT(*) FROM funRegistroPosServico WHERE idOS = :os"},
            {"tbgRespostaScript",
             "INSERT INTO tbgRespostaScript (idRegistroPosServico, idPergunta) "
             "SELECT idRegistroPosServico, :pergunta FROM funRegistroPosServico WHERE idOS = :os",
             "SELECT COUNT(*) FROM tbgRespostaScript R JOIN funRegistroPosServico P "
             "ON P.idRegistroPosServico = R.idRegistroPosServico WHERE P.idOS = :os"},
            {"funPosOS", "INSERT INTO funPosOS (idOS) VALUES (:os)", "SELECT COUNT(*) FROM funPosOS WHERE idOS = :os"},
            {"funRespostaPosOS",
             "INSERT INTO funRespostaPosOS (idPosOS, idPerguntaPosOS) SELECT idPosOS, 1 FROM funPosOS WHERE idOS = :os",
             "SELECT COUNT(*) FROM funRespostaPosOS R JOIN funPosOS P ON P.idPosOS = R.idPosOS WHERE P.idOS = :os"},
            {"funComponenteOS",
             "INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, vlDesconto, "
             "flUnirComponente, flComissao) VALUES (:os, :componente, 1, 100, 0, 0, 0)",
             "SELECT COUNT(*) FROM funComponenteOS WHERE idOS = :os"},
            {"funSubComponenteOs",
             "INSERT INTO funSubComponenteOs (idComponenteOs, idSubComponente, qtSubComponenteOs) "
             "SELECT idComponenteOs, :componente, 1 FROM funComponenteOS WHERE idOS = :os",
             "SELECT COUNT(*) FROM funSubComponenteOs S JOIN funComponenteOS C "
             "ON C.idComponenteOs = S.idComponenteOs WHERE C.idOS = :os"},
            {"funAcordoOS", "INSERT INTO funAcordoOS (idOS, idStatusAcordo) VALUES (:os, 2)",
             "SELECT COUNT(*) FROM funAcordoOS WHERE idOS = :os"},
            {"funFaturaAcordoOS",
             "INSERT INTO funFaturaAcordoOS (idFatura, idAcordo) SELECT :excluida, idAcordo FROM funAcordoOS "
             "WHERE idOS = :os",
             "SELECT COUNT(*) FROM funFaturaAcordoOS F JOIN funAcordoOS A ON A.idAcordo = F.idAcordo "
             "WHERE A.idOS = :os"},
            {"funArquivoOS", "INSERT INTO funArquivoOS (idOS, nmArquivo, idTipoArquivo) VALUES (:os, 'a.pdf', 3)",
             "SELECT COUNT(*) FROM funArquivoOS WHERE idOS = :os"},
            {"funVendaOSCreditoFuturo",
             "INSERT INTO funVendaOSCreditoFuturo (idVenda, idOS, vlCredito) VALUES (:os, :os, 100)",
             "SELECT COUNT(*) FROM funVendaOSCreditoFuturo WHERE idOS = :os"},
            {"funDocumentoSinistro",
             "INSERT INTO funDocumentoSinistro (idOS, idServicoDocumento, nmArquivo) VALUES (:os, :documento, 'd')",
             "SELECT COUNT(*) FROM funDocumentoSinistro WHERE idOS = :os"},
            {"funComponenteOSForaAtuacao",
             "INSERT INTO funComponenteOSForaAtuacao (idOS, nmComponente, qtComponente, idEmpresa, vlComponente) "
             "VALUES (:os, 'c', 1, :parceira, 100)",
             "SELECT COUNT(*) FROM funComponenteOSForaAtuacao WHERE idOS = :os"},
            {"funAnaliseOS",
             "INSERT INTO funAnaliseOS (idOS, idStatus, flPrioridade, flRejeitada) VALUES (:os, 1, 0, 0)",
             "SELECT COUNT(*) FROM funAnaliseOS WHERE idOS = :os"},
            {"funDocumentoTrasladoAereoOS",
             "INSERT INTO funDocumentoTrasladoAereoOS (idOS, idDocumento) VALUES (:os, :traslado)",
             "SELECT COUNT(*) FROM funDocumentoTrasladoAereoOS WHERE idOS = :os"},
            {"funItemAuxiliarOS", "INSERT INTO funItemAuxiliarOS (idItemAuxiliar, idOS) VALUES (:item, :os)",
             "SELECT COUNT(*) FROM funItemAuxiliarOS WHERE idOS = :os"},
            {"funProcedimentoOS", "INSERT INTO funProcedimentoOS (idOS, idProcedimento) VALUES (:os, :procedimento)",
             "SELECT COUNT(*) FROM funProcedimentoOS WHERE idOS = :os"},
            {"funObsDetalhamento", "INSERT INTO funObsDetalhamento (idOS, dsObsDetalhamento) VALUES (:os, 'd')",
             "SELECT COUNT(*) FROM funObsDetalhamento WHERE idOS = :os"},
            {"funMensagemVelorio", "INSERT INTO funMensagemVelorio (idOS, dsMensagem) VALUES (:os, 'm')",
             "SELECT COUNT(*) FROM funMensagemVelorio WHERE idOS = :os"},
            {"funHistoricoCobrancaOS",
             "INSERT INTO funHistoricoCobrancaOS (idOS, dsHistoricoCobranca, dtHistoricoCobranca) "
             "VALUES (:os, 'c', :dia)",
             "SELECT COUNT(*) FROM funHistoricoCobrancaOS WHERE idOS = :os"},
            {"funOS", "", "SELECT COUNT(*) FROM funOS WHERE idOS = :os"},
        };
        return lista;
    }
    exq::db::SqlParams referidas_;
    void criaReferidas()
    {
        const auto insere = [this](const char* sql) { return valor(QString::fromLatin1(sql)); };
        const int servico = servicoDoPlano();
        const int documento = insere("INSERT INTO tbgDocumento (nmDocumento) VALUES ('RG') RETURNING idDocumento");
        referidas_ = {
            {":servico", insere("INSERT INTO funServicoPrestado (nmServicoPrestado) VALUES ('Remoção') "
                                "RETURNING idServicoPrestado")},
            {":componente", componente(QStringLiteral("Urna"), 1000)},
            {":pergunta", insere("INSERT INTO tbgPerguntas (nmPergunta, flAberta) VALUES ('Nota?', 0) "
                                 "RETURNING idPergunta")},
            {":documento",
             valor(QStringLiteral("INSERT INTO cntServicoDocumento (idServico, idDocumento, flAssegurado, "
                                  "flNatural) VALUES (:s, :d, 1, 1) RETURNING idServicoDocumento"),
                   {{":s", servico}, {":d", documento}})},
            {":parceira", insere("INSERT INTO funEmpresaParceira (nmEmpresaParceira) VALUES ('P') "
                                 "RETURNING idParceira")},
            {":traslado", valor(QStringLiteral("INSERT INTO funDocumentoTrasladoAereo (nmDocumento, idTipoDocumento) "
                                               "VALUES ('Passaporte', :t) RETURNING idDocumento"),
                                {{":t", insere("INSERT INTO funTipoDocumentoTrasladoAereo (nmTipoDocumento) "
                                               "VALUES ('Pessoal') RETURNING idTipoDocumento")}})},
            {":item", insere("INSERT INTO funItemAuxiliar (nmItemAuxiliar) VALUES ('Vela') RETURNING idItemAuxiliar")},
            {":procedimento", insere("INSERT INTO FunProcedimento (nmProcedimento) VALUES ('Tanato') "
                                     "RETURNING idProcedimento")},
        };
    }
    int servicoDoPlano() { return servico(QStringLiteral("Plano"), 1000); }
    // The rows above for an order; its deleted instalment is the one its links name.
    void povoa(int idOS)
    {
        if (referidas_.isEmpty())
            criaReferidas();
        const int excluida = valor(QStringLiteral("INSERT INTO cntFatura (idTipoFatura, vlFatura, flExcluida, flPlano) "
                                                  "VALUES (4, 1000, 1, 0) RETURNING idFatura"));
        for (const Pendurada& p : penduradas()) {
            if (!*p.insere)
                continue;
            const QString sql = QString::fromLatin1(p.insere);
            exq::db::SqlParams params;
            for (const auto& [nome, v] : referidas_.items())
                if (sql.contains(nome))
                    params.add(nome, v);
            params.add(QStringLiteral(":os"), idOS);
            if (sql.contains(QStringLiteral(":excluida")))
                params.add(QStringLiteral(":excluida"), excluida);
            if (sql.contains(QStringLiteral(":dia")))
                params.add(QStringLiteral(":dia"), kDia);
            db().exec(sql, params);
        }
    }
    // The order's rows in each table, by table.
    QMap<QString, int> contagem(int idOS)
    {
        QMap<QString, int> n;
        for (const Pendurada& p : penduradas())
            n[QString::fromLatin1(p.tabela)] = valor(QString::fromLatin1(p.conta), {{":os", idOS}});
        return n;
    }
    struct Pedido {
        int idStatus = 0;
        bool atendida = false;
        int idUsuarioAtende = 0;
        QString dsAtendimento;
    };
    Pedido pedido(int idSolicitacao)
    {
        exq::db::Query q(db(), QStringLiteral("SELECT * FROM funSolicitacao WHERE idSolicitacao = :s"),
                         {{":s", idSolicitacao}});
        Pedido p;
        if (q.next())
            p = {int(q.integer(QStringLiteral("idStatus"))), !q.isNull(QStringLiteral("dtAtendida")),
                 int(q.integer(QStringLiteral("idUsuarioAtende"))), q.text(QStringLiteral("dsAtendimento"))};
        return p;
    }

    void grava(bool deferir, const QString& justificativa = {})
    {
        tela->rgDeferir->setItemIndex(deferir ? 0 : 1);
        tela->edtIndeferir->setPlainText(justificativa);
        tela->btnGravarClick();
    }
};

TEST_P(ExclusaoOS, EveryTableWithAnOrderColumnGoesWithTheOrderOrIsKept)
{
    EXPECT_EQ(exq::ordens::TabelasSemDestino(db()).join(u' '), QString());
    // A later migration's table that names the order and joined neither list; a view does not
    // count.
    db().execScript(QStringLiteral("CREATE TABLE funNovaDaOS (idNova INTEGER, IDOS INTEGER);"
                                   "CREATE VIEW vwNovaDaOS AS SELECT idOS FROM funOS"));
    EXPECT_EQ(exq::ordens::TabelasSemDestino(db()).join(u' '), QStringLiteral("funnovadaos"));
    // The order goes last, a row that hangs on another before that other.
    const QStringList comandos = exq::ordens::ComandosDeExclusao();
    ASSERT_FALSE(comandos.isEmpty());
    EXPECT_TRUE(comandos.last().startsWith(QStringLiteral("DELETE FROM funOS ")));
    const auto posicao = [&](const char* tabela) {
        for (int i = 0; i < comandos.size(); ++i)
            if (comandos[i].startsWith(QStringLiteral("DELETE FROM %1 ").arg(QLatin1String(tabela))))
                return i;
        return -1;
    };
    for (const auto& [filha, mae] :
         {std::pair{"funSubComponenteOs", "funComponenteOS"}, std::pair{"tbgRespostaScript", "funRegistroPosServico"},
          std::pair{"funRespostaPosOS", "funPosOS"}, std::pair{"funHistoricoAnaliseSinistro", "funAnaliseSinistro"},
          std::pair{"funFaturaAcordoOS", "funAcordoOS"}}) {
        SCOPED_TRACE(filha);
        EXPECT_GE(posicao(filha), 0);
        EXPECT_LT(posicao(filha), posicao(mae));
    }
}

TEST_P(ExclusaoOS, AGrantDeletesTheOrderWithEverythingOnItOrNothing)
{
    const int os = ordem(10, QStringLiteral("Ana"));
    const int outra = ordem(11, QStringLiteral("Bia"));
    povoa(os);
    povoa(outra);
    const QMap<QString, int> antes = contagem(os);
    for (auto it = antes.cbegin(); it != antes.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    const QMap<QString, int> daOutra = contagem(outra);
    const int pedido1 = solicita(os);
    EXPECT_EQ(pedido(pedido1).idStatus, s::kSolicitacaoPendente);

    // A row of another system that names one of the order's components makes a step fail in
    // the middle: nothing of the answer remains.
    db().execScript(QStringLiteral("CREATE TABLE tstTravaComponente (idComponenteOs INTEGER "
                                   "REFERENCES funComponenteOS (idComponenteOs))"));
    db().exec(QStringLiteral("INSERT INTO tstTravaComponente SELECT idComponenteOs FROM funComponenteOS "
                             "WHERE idOS = :os"),
              {{":os", os}});
    EXPECT_THROW(responde(db(), os, pedido1, true), exq::db::DbError);
    EXPECT_EQ(contagem(os), antes);
    EXPECT_FALSE(pedido(pedido1).atendida);
    EXPECT_EQ(pedido(pedido1).idStatus, s::kSolicitacaoPendente);

    db().exec(QStringLiteral("DELETE FROM tstTravaComponente"));
    EXPECT_EQ(responde(db(), os, pedido1, true), (std::pair<int, QString>{1, QString()}));
    for (const auto& [tabela, n] : contagem(os).asKeyValueRange())
        EXPECT_EQ(n, 0) << tabela.toStdString();
    EXPECT_EQ(contagem(outra), daOutra);
    const Pedido p = pedido(pedido1);
    EXPECT_EQ(p.idStatus, s::kSolicitacaoAtendida);
    EXPECT_TRUE(p.atendida);
    EXPECT_EQ(p.idUsuarioAtende, Local->idUsuario);
    EXPECT_EQ(p.dsAtendimento, QStringLiteral("OS REMOVIDA"));
    // A deleted invoice stays deleted; the request stays.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM cntFatura WHERE flExcluida = 1")), 2);
}

TEST_P(ExclusaoOS, AGrantIsRefusedWhileTheOrderHasLiveInstalmentsOrWriteOffs)
{
    struct Caso {
        const char* nome;
        std::function<void(int os)> prepara;
        bool recusa;
    };
    const Caso casos[] = {
        {"an open instalment", [this](int os) { fatura(os, false); }, true},
        {"a paid instalment",
         [this](int os) {
             db().exec(QStringLiteral("UPDATE cntFatura SET dtPago = :d WHERE idFatura = :f"),
                       {{":d", kDia}, {":f", fatura(os, false)}});
         },
         true},
        {"an agreement's open instalment",
         [this](int os) {
             const int acordo = valor(QStringLiteral("INSERT INTO funAcordoOS (idOS, idStatusAcordo) VALUES (:os, 1) "
                                                     "RETURNING idAcordo"),
                                      {{":os", os}});
             db().exec(QStringLiteral("INSERT INTO cntFatura (idTipoFatura, vlFatura, flExcluida, flPlano, idAcordo) "
                                      "VALUES (4, 1000, 0, 0, :a)"),
                       {{":a", acordo}});
         },
         true},
        {"items written off",
         [this](int os) {
             db().exec(QStringLiteral("INSERT INTO estMovimento (idTipoMovimento, idOS) VALUES (:t, :os)"),
                       {{":t", s::kMovimentoBaixaOS}, {":os", os}});
         },
         true},
        {"a deleted instalment alone", [this](int os) { fatura(os, true); }, false},
        {"another stock movement",
         [this](int os) {
             db().exec(QStringLiteral("INSERT INTO estMovimento (idTipoMovimento, idOS) VALUES (50, :os)"),
                       {{":os", os}});
         },
         false},
    };
    int cd = 100;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const int os = ordem(++cd, QStringLiteral("Caso"));
        caso.prepara(os);
        const int pedido1 = solicita(os);
        const auto [retorno, motivo] = responde(db(), os, pedido1, true);
        EXPECT_EQ(retorno, caso.recusa ? -1 : 1);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM funOS WHERE idOS = :os"), {{":os", os}}),
                  caso.recusa ? 1 : 0);
        EXPECT_EQ(pedido(pedido1).atendida, !caso.recusa);
        if (caso.recusa) {
            EXPECT_EQ(motivo, QString::fromUtf8(s::kOSComParcelasOuBaixas));
            // A refusal of the request is still possible.
            EXPECT_EQ(responde(db(), os, pedido1, false, QStringLiteral("Tem parcelas")).first, 1);
        }
    }
    // The stock's movements stay with the order's key.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM estMovimento")), 2);
}

TEST_P(ExclusaoOS, TwoWorkstationsAnsweringOneRequestOneWins)
{
    const int os = ordem(20, QStringLiteral("Caio"));
    povoa(os);
    const int pedido1 = solicita(os);
    std::atomic<int> aceitas = 0, jaAtendidas = 0;
    const QStringList falhas =
        exq::test::EmDuasEstacoes(testDatabase().settings(), [&](exq::db::Connection& conn, int estacao) {
            exq::db::Transaction tx(conn);
            const auto [retorno, motivo] = responde(conn, os, pedido1, estacao == 1, QStringLiteral("Não procede"));
            tx.commit();
            if (retorno == 1)
                ++aceitas;
            else if (motivo == QString::fromUtf8(s::kSolicitacaoJaAtendida))
                ++jaAtendidas;
        });
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
    EXPECT_EQ(aceitas, 1);
    EXPECT_EQ(jaAtendidas, 1);
    // The winner's answer alone: the order is gone exactly when it was the grant.
    const Pedido p = pedido(pedido1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM funOS WHERE idOS = :os"), {{":os", os}}),
              p.dsAtendimento == QStringLiteral("OS REMOVIDA") ? 0 : 1);
}

// A grant at one desk while another lays out the order's payment plan as the order screen does
// (the order's row taken, its instalments counted, three invoices and their links written), started
// together, round after round: the order goes with no live instalment left behind, or stays with
// its plan and the grant is refused; never a database error.
TEST_P(ExclusaoOS, AGrantWhilstThePlanIsGeneratedNeverLeavesLiveInstalmentsWithoutTheirOrder)
{
    const int cartao = valor(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento) VALUES ('CARTÃO') "
                                            "RETURNING idFormaPagamento"));
    int removidas = 0, comPlano = 0;
    for (int rodada = 0; rodada < 20; ++rodada) {
        SCOPED_TRACE(rodada);
        const int os = ordem(3000 + rodada, QStringLiteral("Rodada"));
        const int pedido1 = solicita(os);
        std::atomic<int> prontas = 0, planos = 0, concedidas = 0, recusadas = 0;
        const QStringList falhas =
            exq::test::EmDuasEstacoes(testDatabase().settings(), [&](exq::db::Connection& conn, int estacao) {
                ++prontas;
                while (prontas < 2)
                    std::this_thread::yield();
                if (estacao == 1) {
                    const auto [retorno, motivo] = responde(conn, os, pedido1, true);
                    if (retorno == 1)
                        ++concedidas;
                    else if (motivo == QString::fromUtf8(s::kOSComParcelasOuBaixas))
                        ++recusadas;
                    return;
                }
                exq::db::Transaction tx(conn);
                const QString ordem = conn.engine() == exq::db::Engine::Postgres
                                          ? QStringLiteral("SELECT idOS FROM funOS WHERE idOS = :os FOR UPDATE")
                                          : QStringLiteral("SELECT idOS FROM funOS WHERE idOS = :os");
                if (conn.scalar(ordem, {{":os", os}}).isNull())
                    return;
                for (int i = 1; i <= 3; ++i) {
                    exq::db::StoredProc f(conn, QStringLiteral("SPIcntFatura"));
                    f.setParam(QStringLiteral("@cdReferencia"), QStringLiteral("00%1").arg(i))
                        .setParam(QStringLiteral("@dtVencimento"), kDia.date().addMonths(i))
                        .setParam(QStringLiteral("@vlFatura"), 100)
                        .setParam(QStringLiteral("@idTipoFatura"), 4)
                        .setParam(QStringLiteral("@nmLoginConectado"), QStringLiteral("caixa"));
                    f.ExecProc();
                    exq::db::StoredProc l(conn, QString::fromLatin1(exq::service_orders::kSPIfunFaturaOS));
                    l.setParam(QStringLiteral("@idFatura"), f.output(QStringLiteral("idFatura")))
                        .setParam(QStringLiteral("@idOS"), os)
                        .setParam(QStringLiteral("@idFormaPagamento"), cartao);
                    l.ExecProc();
                    if (l.Retorno() != 1)
                        return;
                }
                tx.commit();
                ++planos;
            });
        EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
        EXPECT_EQ(concedidas + recusadas, 1);
        const int existe = valor(QStringLiteral("SELECT COUNT(*) FROM funOS WHERE idOS = :os"), {{":os", os}});
        EXPECT_EQ(existe, concedidas == 1 ? 0 : 1);
        EXPECT_EQ(planos, existe);
        // Every live instalment still has its order.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM cntFatura F WHERE F.flExcluida = 0 AND F.idTipoFatura = 4 "
                                       "AND F.idAcordo IS NULL AND NOT EXISTS (SELECT 1 FROM funFaturaOS FO "
                                       "WHERE FO.idFatura = F.idFatura)")),
                  0);
        (existe ? comPlano : removidas) += 1;
    }
    RecordProperty("removidas", removidas);
    RecordProperty("comPlano", comPlano);
}

TEST_P(ExclusaoOS, TheListShowsTheOldestWaitingRequestsAndSearchesBoundText)
{
    const int matriz = linhas().filial(QStringLiteral("Matriz Sul"));
    const int norte = linhas().filial(QStringLiteral("Norte"));
    QList<int> pendentes;
    for (int i = 0; i < TfrmExclusaoOS::kLinhasDaLista + 2; ++i)
        pendentes << solicita(ordem(1000 + i, QStringLiteral("Pessoa %1").arg(i), matriz),
                              kDia.addSecs(60 * (200 - i)));
    const int davila = solicita(ordem(77, QStringLiteral("D'Ávila Souza"), norte), kDia.addDays(-30));
    const int souza = solicita(ordem(78, QStringLiteral("Souza D'Ávila"), norte), kDia.addDays(-29));
    const int respondido = solicita(ordem(79, QStringLiteral("D'Ávila Lima"), norte), kDia.addDays(-40));
    ASSERT_EQ(responde(db(), valor(QStringLiteral("SELECT idOS FROM funOS WHERE cdOS = 79")), respondido, false,
                       QStringLiteral("Não"))
                  .first,
              1);

    abre();
    // The 100 oldest waiting ones, oldest first; the answered one is left out.
    QList<int> esperados{davila, souza};
    for (int i = pendentes.size() - 1; esperados.size() < TfrmExclusaoOS::kLinhasDaLista; --i)
        esperados << pendentes[i];
    EXPECT_EQ(listados(), esperados);

    // "Falecido": names that begin with the text, quotes and accents as typed.
    busca(1, QStringLiteral("d'avila"));
    EXPECT_EQ(listados(), QList<int>{davila});
    busca(1, QStringLiteral("%"));
    EXPECT_TRUE(listados().isEmpty());
    tela->chkTodas->setChecked(true);
    busca(1, QStringLiteral("D'Ávila"));
    EXPECT_EQ(listados(), (QList<int>{respondido, davila}));
    tela->chkTodas->setChecked(false);
    // "Filial": the branch of registration by its beginning; "OS": the number.
    busca(2, QStringLiteral("nor"));
    EXPECT_EQ(listados(), (QList<int>{davila, souza}));
    busca(0, QStringLiteral("78"));
    EXPECT_EQ(listados(), QList<int>{souza});
    exq::test::resetDialogs();
    for (const QString& texto : {QStringLiteral("7a"), QStringLiteral("78 OR 1=1"), QStringLiteral("-78")}) {
        busca(0, texto);
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe um número válido.")) << texto.toStdString();
        EXPECT_EQ(listados(), QList<int>{souza});
    }

    // The data tab shows the order and the request.
    mostra(souza);
    EXPECT_EQ(tela->edtcdOS->text(), QStringLiteral("78"));
    EXPECT_EQ(tela->edtnmFilial->text(), QStringLiteral("Norte"));
    EXPECT_EQ(tela->edtNmFalecido->text(), QStringLiteral("Souza D'Ávila"));
    EXPECT_EQ(tela->EdtDtOS->text(), kDia.addDays(-10).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(tela->edtMotivo->text(), QStringLiteral("Duplicada"));
    EXPECT_FALSE(tela->edtcdOS->isEnabled());
    EXPECT_TRUE(tela->btnGravar->isEnabled());
    EXPECT_EQ(tela->rgDeferir->ItemIndex(), 0);
    tela->btnVoltarClick();
    EXPECT_EQ(tela->PGC->currentWidget(), tela->tbsLista);
}

TEST_P(ExclusaoOS, RequestsAreAnsweredOnceOnTheScreen)
{
    const int ana = ordem(30, QStringLiteral("Ana"));
    const int bia = ordem(31, QStringLiteral("Bia"));
    const int caio = ordem(32, QStringLiteral("Caio"));
    povoa(bia);
    const int recusado = solicita(ana, kDia);
    const int deferido = solicita(bia, kDia.addSecs(60));
    const int concorrido = solicita(caio, kDia.addSecs(120));
    abre();
    EXPECT_EQ(listados(), (QList<int>{recusado, deferido, concorrido}));

    // A refusal needs its justification.
    mostra(recusado);
    exq::test::resetDialogs();
    grava(false, QStringLiteral("   "));
    EXPECT_EQ(dialogs().lastMessage(), QString::fromUtf8(s::kInformeMotivoIndeferimento));
    EXPECT_FALSE(pedido(recusado).atendida);
    grava(false, QStringLiteral("OS correta"));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Os Indeferida Com Sucesso!"));
    EXPECT_TRUE(listados().isEmpty());
    EXPECT_EQ(tela->PGC->currentWidget(), tela->tbsLista);
    EXPECT_EQ(pedido(recusado).dsAtendimento, QStringLiteral("OS correta"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM funOS WHERE idOS = :os"), {{":os", ana}}), 1);

    // A grant.
    busca(1, QStringLiteral("Bia"));
    mostra(deferido);
    grava(true);
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Os Excluída Com Sucesso!"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM funOS WHERE idOS = :os"), {{":os", bia}}), 0);
    EXPECT_EQ(pedido(deferido).dsAtendimento, QStringLiteral("OS REMOVIDA"));

    // Answered from another workstation while on screen: the second answer is refused.
    busca(1, QStringLiteral("Caio"));
    mostra(concorrido);
    ASSERT_EQ(responde(db(), caio, concorrido, false, QStringLiteral("Outro supervisor")).first, 1);
    grava(true);
    EXPECT_EQ(dialogs().lastMessage(), QString::fromUtf8(s::kSolicitacaoJaAtendida));
    EXPECT_EQ(tela->PGC->currentWidget(), tela->tbsDados);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM funOS WHERE idOS = :os"), {{":os", caio}}), 1);
    EXPECT_EQ(pedido(concorrido).dsAtendimento, QStringLiteral("Outro supervisor"));
    EXPECT_EQ(responde(db(), caio, concorrido, false, QStringLiteral("De novo")).second,
              QString::fromUtf8(s::kSolicitacaoJaAtendida));

    // The answered ones: listed with the box, read-only, each showing its answer; the granted
    // one keeps its order's key after the order is gone.
    tela->btnVoltarClick();
    tela->chkTodas->setChecked(true);
    tela->QRY->Close();
    tela->MontaQry(false);
    tela->QRY->Open();
    EXPECT_EQ(listados(), (QList<int>{recusado, deferido, concorrido}));
    mostra(recusado);
    EXPECT_EQ(tela->rgDeferir->ItemIndex(), 1);
    EXPECT_EQ(tela->edtIndeferir->toPlainText(), QStringLiteral("OS correta"));
    EXPECT_FALSE(tela->btnGravar->isEnabled());
    EXPECT_FALSE(tela->edtIndeferir->isEnabled());
    mostra(deferido);
    EXPECT_EQ(tela->rgDeferir->ItemIndex(), 0);
    EXPECT_EQ(tela->idOS, bia);
    EXPECT_FALSE(tela->btnGravar->isEnabled());
    EXPECT_EQ(tela->QRY->FieldByName(QStringLiteral("nmStatus")).toString(), QStringLiteral("ATENDIDA"));
}

// "Gravar" tests the right of "Solicitações de Exclusão de OS" again: a supervisor denied it, or
// never granted it, answers nothing and the order stays.
TEST_P(ExclusaoOS, AnsweringNeedsTheRightAtTheButton)
{
    enum class Acesso { Concedido, Negado, Ausente };
    for (const Acesso direito : {Acesso::Concedido, Acesso::Negado, Acesso::Ausente}) {
        SCOPED_TRACE(static_cast<int>(direito));
        if (direito == Acesso::Negado)
            exq::test::NegaOperacoes(db(), {TfrmExclusaoOS::kDireito});
        if (direito == Acesso::Ausente)
            exq::test::EntraComoOutroUsuario(db(), Local->idFilialUsuario, QStringLiteral("Outra#2025"));
        const int os = ordem(40 + static_cast<int>(direito), QStringLiteral("Dora"));
        const int pedido1 = solicita(os);
        abre();
        mostra(pedido1);
        exq::test::resetDialogs();
        grava(true);
        const bool concedido = direito == Acesso::Concedido;
        EXPECT_EQ(dialogs().messages(),
                  QStringList{concedido
                                  ? QStringLiteral("Os Excluída Com Sucesso!")
                                  : QStringLiteral("Usuário sem permissão para atender solicitações de exclusão.")});
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM funOS WHERE idOS = :os"), {{":os", os}}),
                  concedido ? 0 : 1);
        EXPECT_EQ(pedido(pedido1).atendida, concedido);
        tela.reset();
    }
}

EXQ_INSTANTIATE_DB_TEST(ExclusaoOS);

} // namespace
