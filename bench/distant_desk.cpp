// A desk far from the server: the attendant's actions, each timed and its round trips counted at
// a delaying relay on 127.0.0.1 (the test support's DelayingRelay, every chunk held half the
// round-trip time each way, TLS end to end), at 0 ms (straight to the server's TLS port), 30 ms
// and 60 ms of round-trip time, over the benchmark base's orders and persons:
//   login to the main window (its first activation's checks included), the order list, an order,
//   "Alterar" + "Gravar", 3 instalments with boletos ("Gerar Parcelas" with its two windows
//   answered), the persons' screen opened and searched for "silva" (its count included), quit.
// Each action first in the session and again (the same on a second order of the session), and
// the attendant's main job (list, order, edit and save, instalments, first in the session) with
// its goal at 30 ms: 50 round trips, 1.5 s.
//
// The floor of each action is the same reads and writes written by hand and sent as one batch:
// on PostgreSQL one simple-query message holding every statement (one round trip, one implicit
// transaction), on a connection of its own opened through the same relay; on SQLite, where there
// is no network, the same statements one after another in one transaction. The login's floor is
// opening that connection and reading the user with the rights of the user's groups; the list's,
// the newest orders with their names; the order's, the order's row, its people, its streets,
// observations, lines and instalments; the edit's, the order's and the deceased's UPDATEs with
// the list's row again; the instalments', the three invoices, their links and their boletos; the
// persons', the search's first page and its count; quitting's, closing the connection.
//
// Each round-trip time is a session of its own (a new login), with two orders of its own written
// before it. An action is over when the screen's lists have read all they read after it (the
// rest of a list, a count): its time and round trips include them.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "core/Local.h"
#include "core/frames/QueryLista.h"
#include "core/services/PrimeiroAcesso.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/db/Fold.h"
#include "platform/db/Schema.h"
#include "registries/screens/ufrmCadPessoaFisica.h"
#include "service_orders/screens/ordem/AbaParcelas.h"
#include "service_orders/screens/ordem/AbaRegistroObito.h"
#include "service_orders/screens/ordem/ufrmCadOS.h"
#include "shell/ufrmLogin.h"
#include "shell/ufrmPrincipal.h"
#include "tests/service_orders/EscolhasDoObito.h"
#include "tests/service_orders/OSFixture.h"
#include "tests/support/DelayingRelay.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace exq;
using namespace exq::db;

namespace {

const QString kSenha = QStringLiteral("Bench#2026distante");
const QString kBanco = QStringLiteral("exq_distancia");
constexpr int kDistancias[] = {0, 30, 60};

// The main window; its login dialog connects at once, without the pause that keeps its status on
// screen (the pause is the dialog's own, not the network's).
class JanelaDistante : public TfrmPrincipal {
public:
    using TfrmPrincipal::TfrmPrincipal;

protected:
    bool ExecutaLogin(TfrmLogin& frm) override
    {
        frm.EsperaAoConectarMs = 0;
        return TfrmPrincipal::ExecutaLogin(frm);
    }
};

// Answers the modal windows of an action by their titles, as the attendant does: each answer
// runs once, when its window is the active modal one. Each title has a timer of its own: a window
// opened from inside an answer is answered while the first answer's timer is still running.
class RespondeJanelas {
public:
    explicit RespondeJanelas(const std::map<QString, std::function<void(QDialog*)>>& respostas)
    {
        for (const auto& [titulo, resposta] : respostas) {
            auto timer = std::make_unique<QTimer>();
            timer->setInterval(1);
            QTimer* t = timer.get();
            QObject::connect(t, &QTimer::timeout, [t, titulo, resposta] {
                auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!d || d->windowTitle() != titulo)
                    return;
                t->stop();
                resposta(d);
            });
            t->start();
            timers_.push_back(std::move(timer));
        }
    }

private:
    std::vector<std::unique_ptr<QTimer>> timers_;
};

// A window no action answers would wait for ever: it is named and the run ends.
void vigiaJanelas()
{
    static QTimer vigia;
    static QPointer<QWidget> aberta;
    static QElapsedTimer desde;
    vigia.setInterval(500);
    QObject::connect(&vigia, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != aberta) {
            aberta = modal;
            desde.start();
        } else if (modal && desde.elapsed() > 30000) {
            std::fprintf(stderr, "a window no action answers: %s (%s)\n", qPrintable(modal->windowTitle()),
                         modal->metaObject()->className());
            std::exit(1);
        }
    });
    vigia.start();
}

// Runs the window's events until the lists have read all they read in the background (the
// rest of a list, a count on its own connection), or `pronto` says the screen is done.
void esperaListas(const std::function<bool()>& pronto = {})
{
    QElapsedTimer limite;
    limite.start();
    for (;;) {
        QApplication::processEvents();
        if (TQueryLista::ListasComRestantePendente() == 0 && (!pronto || pronto()))
            return;
        if (limite.elapsed() > 120000) {
            std::fprintf(stderr, "the screen's lists did not finish reading in 120 s\n");
            std::exit(1);
        }
        QThread::usleep(200);
    }
}

// An order with everything its screen shows and a save asks for, written straight, dated
// `quando` (later than the base's, so that it heads the list), with a line of R$ 1,000.00.
struct OrdemCompleta {
    int idOS = 0, solicitante = 0, mae = 0, falecido = 0;
    exq::test::OSRows::Endereco casa, velorio;
};

OrdemCompleta escreveOrdem(Connection& c, int cdOS, const QDateTime& quando, int idFilial, int idTipo, int idComponente)
{
    exq::test::OSRows r(c);
    OrdemCompleta o;
    o.solicitante = r.pessoa(QStringLiteral("CARLOS ALBERTO DISTANTE"));
    c.exec(QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = '52998224725', cdRG = '123456' WHERE idPessoa = :p"),
           {{":p", o.solicitante}});
    c.exec(
        QStringLiteral("UPDATE tbgPessoa SET cdTelefones = '(11) 3333-4444', dsEmail = 'c@a.com' WHERE idPessoa = :p"),
        {{":p", o.solicitante}});
    o.mae = r.pessoa(QStringLiteral("DONA ROSA DISTANTE"));
    o.falecido = r.pessoa(QStringLiteral("JOSÉ DE SOUZA DISTANTE"));
    c.exec(QStringLiteral("UPDATE tbgPessoaFisica SET dsApelido = 'ZÉ', dtNascimento = :n, dtFalecimento = :f, "
                          "nnPeso = 70.5, nnAltura = 1.72 WHERE idPessoa = :p"),
           {{":n", QDate(1950, 3, 4)}, {":f", quando.date()}, {":p", o.falecido}});
    o.casa = r.endereco(QStringLiteral("SP"), QStringLiteral("SÃO PAULO"), QStringLiteral("CENTRO"),
                        QStringLiteral("RUA DIREITA"), QStringLiteral("01002-000"));
    o.velorio = r.endereco(QStringLiteral("MG"), QStringLiteral("BELO HORIZONTE"), QStringLiteral("SAVASSI"),
                           QStringLiteral("RUA PERNAMBUCO"), QStringLiteral("30130-150"));
    const int cemiterio = r.cemiterio(QStringLiteral("CEMITÉRIO DA SAUDADE"));
    const int parentesco =
        c.scalar(QStringLiteral("INSERT INTO TbgParentesco (dsParentesco) VALUES ('FILHO') RETURNING idParentesco"))
            .toInt();
    o.idOS = r.ordem({cdOS, quando, o.solicitante, o.falecido, 0, idFilial, cemiterio});
    c.exec(QStringLiteral(
               "UPDATE funOS SET idMaeSolicitante = :mae, idLogradouroSolicitante = :casa, nnEnderecoSolicitante = "
               "'100', dsComplementoEndereco = 'AP 1', idLogradouroVelorio = :vel, nnEnderecoVelorio = '5', "
               "dsComplementoVelorio = 'SALA 2', dsLocalVelorio = 'PERTO DA PRAÇA', idParentescoSolicitante = :par, "
               "nmContato1 = 'LUCIA', cdTelefoneContato1 = '9999', idTipoOS = :tipo, dtSepultamento = :sep, "
               "flAtendimentoPorTelefone = 1, dsComentario = 'OBS 1', dsLocalFalecimento = 'HOSPITAL', "
               "idEstadoCorpo = :ec, idCidadeCorpo = :cc, idFilialCadastro = :f WHERE idOS = :id"),
           {{":mae", o.mae},
            {":casa", o.casa.idLogradouro},
            {":vel", o.velorio.idLogradouro},
            {":par", parentesco},
            {":tipo", idTipo},
            {":sep", quando.addDays(1)},
            {":ec", o.velorio.idEstado},
            {":cc", o.velorio.idCidade},
            {":f", idFilial},
            {":id", o.idOS}});
    c.exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, vlDesconto) "
                          "VALUES (:os, :c, 1, 100000, 0)"),
           {{":os", o.idOS}, {":c", idComponente}});
    return o;
}

// What every session's orders share: the order type, the line's component, the boleto's payment
// form and the deceased's registry choices; the branch issues its boletos at Bradesco.
struct Cenario {
    int idFilial = 0, idTipo = 0, idComponente = 0, idFormaBoleto = 0;
    EscolhasDoObito obito;
};

Cenario preparaCenario(Connection& c, int idFilial)
{
    Cenario k;
    k.idFilial = idFilial;
    k.idTipo =
        c.scalar(QStringLiteral("INSERT INTO funTipoOS (nmTipoOS, flAssociado) VALUES ('PARTICULAR DISTANTE', 0) "
                                "RETURNING idTipoOS"))
            .toInt();
    const int servico =
        c.scalar(QStringLiteral("INSERT INTO cntServico (dsServico, flAtivo, flAdministrativo, flUnico) "
                                "VALUES ('URNA DISTANTE', 1, 1, 1) RETURNING idServico"))
            .toInt();
    k.idComponente =
        c.scalar(QStringLiteral("INSERT INTO funComponente (idServico) VALUES (:s) RETURNING idComponente"),
                 {{":s", servico}})
            .toInt();
    k.idFormaBoleto =
        c.scalar(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento, flGeraNumeroDocumento, flExigeCPF, "
                                "flExequorio, flDesativado, qtMaximaDeParcelas) VALUES ('Boleto Bancário', 1, 0, 1, 0, "
                                "6) RETURNING idFormaPagamento"))
            .toInt();
    k.obito = EscolhasDoObito::insere(c);
    const QString p = QStringLiteral("BOLETO ADM BRADESCO - ");
    const std::pair<const char*, const char*> textos[] = {{"Local de Pagamento", "Pagável em qualquer banco"},
                                                          {"Cedente", "Funerária Exemplo Ltda"},
                                                          {"CNPJ do Cedente", "11.222.333/0001-81"},
                                                          {"Endereço Cedente", "Rua das Flores, 100"},
                                                          {"Espécie Doc.", "DM"},
                                                          {"Aceite", "N"},
                                                          {"Cód. Agência", "1234-5"},
                                                          {"Conta do Cedente", "0012345-6"},
                                                          {"Carteira", "09"}};
    for (const auto& [nome, valor] : textos)
        c.exec(QStringLiteral("INSERT INTO cntParametro (nmParametro, vlTexto) VALUES (:n, :v)"),
               {{":n", p + QString::fromUtf8(nome)}, {":v", QString::fromUtf8(valor)}});
    c.exec(QStringLiteral("INSERT INTO cntParametro (nmParametro, vlReal) VALUES (:n, 2)"),
           {{":n", p + QStringLiteral("Num. Espécie Doc.")}});
    for (int i = 1; i <= 6; ++i)
        c.exec(QStringLiteral("INSERT INTO cntParametro (nmParametro, vlTexto) VALUES (:n, 'Instrução')"),
               {{":n", p + QStringLiteral("Instrucoes%1").arg(i)}});
    c.exec(QStringLiteral("UPDATE tbgFilial SET idBanco = 2 WHERE idFilial = :f"), {{":f", idFilial}});
    return k;
}

// One measure: round trips (-1: not counted, straight to the server) and milliseconds.
struct Medida {
    std::int64_t idas = -1;
    double ms = 0;
};

// Times `acao`, counting its round trips at `relay` when there is one.
Medida mede(exq::test::DelayingRelay* relay, const std::function<void()>& acao)
{
    const std::int64_t antes = relay ? relay->roundTrips() : 0;
    QElapsedTimer t;
    t.start();
    acao();
    Medida m;
    m.ms = t.nsecsElapsed() / 1e6;
    if (relay)
        m.idas = relay->roundTrips() - antes;
    return m;
}

// The statements of a floor sent as one batch: on PostgreSQL one message (one round trip, one
// implicit transaction), on SQLite one after another in a transaction. Every row of the last
// statement is read.
void lote(Connection& c, const QStringList& comandos)
{
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    const auto falha = [&](const QString& texto) {
        std::fprintf(stderr, "floor statement failed: %s\n%s\n", qPrintable(q.lastError().text()), qPrintable(texto));
        std::exit(1);
    };
    if (c.engine() == Engine::Postgres) {
        const QString texto = comandos.join(QStringLiteral(";\n"));
        if (!q.exec(texto))
            falha(texto);
    } else {
        c.begin();
        for (const QString& comando : comandos)
            if (!q.exec(comando))
                falha(comando);
        c.commit();
    }
    while (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            q.value(i);
}

struct Linha {
    QString acao;
    Medida nossa, piso;
};

// The hand-written batches, with the keys of the session's rows pasted in (numbers the
// benchmark wrote; the one text, "silva", is a constant).
QStringList pisoDaLista()
{
    return {QStringLiteral(
        "SELECT OS.idOS, OS.cdOS, OS.dtOS, OS.idStatusOS, OS.nnVersao, S.nmPessoa AS nmSolicitante, "
        "F.nmPessoa AS nmFalecido, FL.nmFilial FROM funOS OS LEFT JOIN tbgPessoa S ON S.idPessoa = "
        "OS.idPessoaSolicitante LEFT JOIN tbgPessoa F ON F.idPessoa = OS.idPessoaFalecida LEFT JOIN tbgFilial FL ON "
        "FL.idFilial = OS.idFilialDestino ORDER BY OS.dtOS DESC, OS.idOS DESC LIMIT 26")};
}

QStringList pisoDaOrdem(const OrdemCompleta& o)
{
    const QString os = QString::number(o.idOS);
    return {
        QStringLiteral("SELECT * FROM funOS WHERE idOS = %1").arg(os),
        QStringLiteral("SELECT P.*, PF.* FROM tbgPessoa P LEFT JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa "
                       "WHERE P.idPessoa IN (%1, %2, %3)")
            .arg(o.solicitante)
            .arg(o.mae)
            .arg(o.falecido),
        QStringLiteral("SELECT L.*, B.nmBairro, C.nmCidade, C.idEstado FROM tbgLogradouro L JOIN tbgBairro B ON "
                       "B.idBairro = L.idBairro JOIN tbgCidade C ON C.idCidade = B.idCidade WHERE L.idLogradouro IN "
                       "(%1, %2)")
            .arg(o.casa.idLogradouro)
            .arg(o.velorio.idLogradouro),
        QStringLiteral("SELECT * FROM funObservacaoOS WHERE idOS = %1").arg(os),
        QStringLiteral("SELECT * FROM funComponenteOS WHERE idOS = %1").arg(os),
        QStringLiteral("SELECT FO.*, F.* FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = FO.idFatura WHERE "
                       "FO.idOS = %1")
            .arg(os),
    };
}

QStringList pisoDaEdicao(const OrdemCompleta& o, const Cenario& k, const QString& velorio)
{
    return {
        QStringLiteral("UPDATE funOS SET dsLocalVelorio = '%1' WHERE idOS = %2").arg(velorio).arg(o.idOS),
        QStringLiteral("UPDATE tbgPessoaFisica SET idReligiao = %1, idProfissao = %2, idEstadoCivil = %3, "
                       "idTipoAposentadoria = %4 WHERE idPessoa = %5")
            .arg(k.obito.religiao)
            .arg(k.obito.profissao)
            .arg(k.obito.estadoCivil)
            .arg(k.obito.aposentadoria)
            .arg(o.falecido),
        QStringLiteral("SELECT OS.idOS, OS.cdOS, OS.dtOS, OS.idStatusOS, OS.nnVersao, S.nmPessoa FROM funOS OS LEFT "
                       "JOIN tbgPessoa S ON S.idPessoa = OS.idPessoaSolicitante WHERE OS.idOS = %1")
            .arg(o.idOS),
    };
}

QStringList pisoDasParcelas(Connection& c, const OrdemCompleta& o, const Cenario& k, int lote)
{
    // Three invoices 30 days apart, their links and their boletos; on PostgreSQL one statement.
    const QString os = QString::number(o.idOS);
    const QString forma = QString::number(k.idFormaBoleto);
    const QString base = QString::number(900000000 + lote * 10);
    if (c.engine() == Engine::Postgres)
        return {QStringLiteral(
                    "WITH F AS (INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura, flPlano, idTipoFatura, "
                    "nmLoginInclusao, dtInclusao) SELECT lpad(K.k::text, 3, '0'), CURRENT_DATE + 30 * K.k, 33333, 0, "
                    "4, 'admin', now() FROM generate_series(1, 3) K(k) RETURNING idFatura, cdReferencia), "
                    "L AS (INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento) SELECT idFatura, %1, %2 FROM F) "
                    "INSERT INTO braBoleto (idFatura, nnNossoNumero, dtEmissao) SELECT idFatura, %3 + "
                    "cdReferencia::int, now() FROM F")
                    .arg(os, forma, base)};
    const QString antes = c.scalar(QStringLiteral("SELECT COALESCE(MAX(idFatura), 0) FROM cntFatura")).toString();
    return {
        QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura, flPlano, idTipoFatura, "
                       "nmLoginInclusao, dtInclusao) SELECT substr('00' || i, -3), date('now', '+' || (30 * i) || "
                       "' days'), 33333, 0, 4, 'admin', datetime('now') FROM (%1)")
            .arg(bench::numbers(c, 3)),
        QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento) SELECT idFatura, %1, %2 FROM "
                       "cntFatura WHERE idFatura > %3")
            .arg(os, forma, antes),
        QStringLiteral("INSERT INTO braBoleto (idFatura, nnNossoNumero, dtEmissao) SELECT idFatura, %1 + "
                       "CAST(cdReferencia AS INTEGER), datetime('now') FROM cntFatura WHERE idFatura > %2")
            .arg(base, antes),
    };
}

QStringList pisoDasPessoas(Connection& c)
{
    const QString busca = c.engine() == Engine::Postgres ? QStringLiteral("P.nmPessoaDobrado LIKE '%silva%'")
                                                         : QStringLiteral("fnFold(P.nmPessoa) LIKE '%silva%'");
    return {
        QStringLiteral("SELECT P.idPessoa, P.nmPessoa, PF.cdCPF, PF.dtNascimento FROM tbgPessoa P JOIN tbgPessoaFisica "
                       "PF ON PF.idPessoa = P.idPessoa WHERE %1 ORDER BY P.nmPessoa LIMIT 26")
            .arg(busca),
        QStringLiteral("SELECT COUNT(*) FROM tbgPessoa P JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa WHERE %1")
            .arg(busca),
    };
}

QStringList pisoDoLogin(int idUsuario)
{
    return {
        QStringLiteral("SELECT U.idPessoa, U.nmLogin, U.dsSenha, U.idFilial, P.nmPessoa FROM segUsuario U JOIN "
                       "tbgPessoa P ON P.idPessoa = U.idPessoa WHERE U.idPessoa = %1")
            .arg(idUsuario),
        QStringLiteral("SELECT O.cdOperacao, G.flExclusao FROM segUsuarioGrupo UG JOIN segGrupo G ON G.idGrupo = "
                       "UG.idGrupo JOIN segOperacaoGrupo OG ON OG.idGrupo = G.idGrupo JOIN segOperacao O ON "
                       "O.idOperacao = OG.idOperacao WHERE UG.idPessoa = %1")
            .arg(idUsuario),
    };
}

// Puts the order screen's list on the order and opens it in the data tab, at rest.
void abreOrdem(TfrmCadOS& frm, int idOS)
{
    bool achou = false;
    for (int linha = 0; linha < frm.QRY->rowCount() && !achou; ++linha) {
        frm.QRY->setRecNo(linha);
        achou = frm.QRY->FieldByName(QStringLiteral("idOS")).toInt() == idOS;
    }
    if (!achou) {
        std::fprintf(stderr, "order %d is not in the order list\n", idOS);
        std::exit(1);
    }
    frm.dbgDblClick();
    esperaListas();
}

void editaEGrava(TfrmCadOS& frm, const Cenario& k, const QString& velorio)
{
    frm.tbtAlteraClick();
    if (frm.Op != TOperacao::u) {
        std::fprintf(stderr, "\"Alterar\" did not start the edit\n");
        std::exit(1);
    }
    k.obito.escolheNa(frm);
    frm.Obito->edtLocalVelorio->setText(velorio);
    frm.tbtGravaClick();
    if (frm.Op != TOperacao::b) {
        std::fprintf(stderr, "\"Gravar\" did not save the order\n");
        std::exit(1);
    }
    esperaListas();
}

// "Gerar Parcelas": the plan's row of the boleto form in 3 instalments, then "Lançar".
void geraParcelas(TfrmCadOS& frm)
{
    frm.pgcDados->setCurrentWidget(frm.tbsParcelas);
    RespondeJanelas respostas({
        {QStringLiteral("Plano de Pagamento"),
         [](QDialog* p) {
             auto* linhas = p->findChild<QTreeWidget*>(QStringLiteral("lsvFormaDePagamento"));
             for (int i = 0; i < linhas->topLevelItemCount(); ++i)
                 if (linhas->topLevelItem(i)->text(0) == QStringLiteral("Boleto Bancário") &&
                     linhas->topLevelItem(i)->text(2) == QStringLiteral("3x")) {
                     linhas->setCurrentItem(linhas->topLevelItem(i));
                     p->findChild<QPushButton*>(QStringLiteral("btnVerParcelas"))->click();
                     return;
                 }
             std::fprintf(stderr, "the payment plan has no row for 3 boletos\n");
             std::exit(1);
         }},
        {QStringLiteral("Visualizar Parcelas"),
         [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("btnLancar"))->click(); }},
    });
    frm.Parcelas->btnGerarParcelasClick();
    esperaListas();
    if (frm.Parcelas->LsvParcelas->topLevelItemCount() != 3) {
        std::fprintf(stderr, "the order has %d instalments listed, not 3\n",
                     frm.Parcelas->LsvParcelas->topLevelItemCount());
        std::exit(1);
    }
}

void buscaPessoas(std::unique_ptr<TfrmCadPessoaFisica>& frm)
{
    frm = std::make_unique<TfrmCadPessoaFisica>();
    frm->show();
    esperaListas();
    frm->cmbLocalizaPor->setCurrentIndex(0);
    frm->EdtTextoLocaliza->setText(QStringLiteral("silva"));
    frm->BtnLocalizaClick();
    esperaListas([&] { return frm->lblQtdResultado->text().startsWith(QStringLiteral("Qtd.: ")); });
}

void mostraTabela(const char* engine, int rtt, const std::vector<Linha>& linhas)
{
    std::printf("%-10s %2d ms RTT  %-44s %9s %10s   %9s %10s %7s\n", engine, rtt, "action", "ours: rt", "time",
                "floor: rt", "time", "ratio");
    const auto rt = [](std::int64_t n) { return n < 0 ? QStringLiteral("-") : QString::number(n); };
    for (const Linha& l : linhas)
        std::printf("%-10s %2d ms RTT  %-44s %9s %8.0f ms   %9s %8.1f ms %6.1fx\n", engine, rtt, qPrintable(l.acao),
                    qPrintable(rt(l.nossa.idas)), l.nossa.ms, qPrintable(rt(l.piso.idas)), l.piso.ms,
                    l.piso.ms > 0 ? l.nossa.ms / l.piso.ms : 0.0);
}

void run(const char* engine, const ConnectionSettings& base)
{
    const bool pg = base.engine == Engine::Postgres;
    ConnectionSettings settings = base;
    if (!pg)
        settings = ConnectionSettings::sqlite(Local->PastaTemporaria + kBanco + QStringLiteral(".sqlite"));
    Connection& sessao = DM->ADOConnection1;
    vigiaJanelas();
    bench::BaseDeBench::Abre(sessao, settings, bench::Ordens);
    settings.database = sessao.database().databaseName(); // the copy's
    const PrimeiroAcesso primeiro = PreparaPrimeiroAcesso(sessao, kSenha);
    const int idUsuario =
        sessao.scalar(QStringLiteral("SELECT idPessoa FROM segUsuario WHERE nmLogin = :l"), {{":l", primeiro.login}})
            .toInt();
    // The user's CPF is known: the first activation does not ask for it.
    sessao.exec(QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = '39053344705' WHERE idPessoa = :p"),
                {{":p", idUsuario}});
    const Cenario cenario = preparaCenario(sessao, primeiro.idFilial);
    sessao.close();

    const int portaTls = qEnvironmentVariable("EXQ_TEST_PG_TLS").section(u':', 1).toInt();
    if (pg && portaTls == 0) {
        std::printf("%-10s skipped: the cluster has no TLS port (scripts/bench.sh starts one)\n", engine);
        return;
    }
    Connection escrita(QStringLiteral("exq_bench_distante_escrita"));
    escrita.open(settings);
    std::map<int, std::vector<Linha>> porDistancia;
    int cdOS = 990000;
    for (const int rtt : kDistancias) {
        if (!pg && rtt > 0)
            break;
        // The session's two orders, written before its login.
        // Dated now, the newest orders: both on the list's first page.
        const QDateTime agora = QDateTime::currentDateTime().addMSecs(-QTime::currentTime().msec());
        const OrdemCompleta a =
            escreveOrdem(escrita, ++cdOS, agora, cenario.idFilial, cenario.idTipo, cenario.idComponente);
        const OrdemCompleta b =
            escreveOrdem(escrita, ++cdOS, agora.addSecs(-1), cenario.idFilial, cenario.idTipo, cenario.idComponente);

        std::unique_ptr<exq::test::DelayingRelay> relay;
        int porta = base.port;
        if (pg) {
            porta = portaTls;
            if (rtt > 0) {
                relay = std::make_unique<exq::test::DelayingRelay>(portaTls, std::chrono::milliseconds(rtt));
                porta = relay->port();
            }
        }
        QStringList argumentos{QStringLiteral("exequorio"), QStringLiteral("Login=") + primeiro.login,
                               QStringLiteral("Senha=") + kSenha,
                               QStringLiteral("Filial=") + QString::number(primeiro.idFilial),
                               QStringLiteral("Database=") + (pg ? settings.database : kBanco)};
        if (pg)
            argumentos << QStringLiteral("Servidor=127.0.0.1:") + QString::number(porta);

        std::vector<Linha> linhas;
        std::unique_ptr<JanelaDistante> janela;
        std::unique_ptr<TfrmCadOS> os;
        std::unique_ptr<TfrmCadPessoaFisica> pessoas;
        exq::test::DelayingRelay* r = relay.get();
        // Ours: the program's session.
        linhas.push_back({QStringLiteral("login to the main window"),
                          mede(r,
                               [&] {
                                   janela = std::make_unique<JanelaDistante>(argumentos);
                                   // The news window was seen for this version on this workstation.
                                   Local->Ini->WriteString(Local->nmSistema, QStringLiteral("MensagemUltimaVersao"),
                                                           Local->Versao);
                                   if (!janela->Iniciado()) {
                                       std::fprintf(stderr, "the login did not reach the main window\n");
                                       std::exit(1);
                                   }
                                   janela->FormActivate();
                                   esperaListas();
                               }),
                          {}});
        linhas.push_back({QStringLiteral("open the order list (first)"),
                          mede(r,
                               [&] {
                                   os = std::make_unique<TfrmCadOS>();
                                   os->show();
                                   esperaListas();
                               }),
                          {}});
        linhas.push_back({QStringLiteral("open an order (first)"), mede(r, [&] { abreOrdem(*os, a.idOS); }), {}});
        linhas.push_back({QStringLiteral("\"Alterar\" + \"Gravar\" (first)"),
                          mede(r, [&] { editaEGrava(*os, cenario, QStringLiteral("AO LADO DA IGREJA")); }),
                          {}});
        linhas.push_back(
            {QStringLiteral("3 instalments with boletos (first)"), mede(r, [&] { geraParcelas(*os); }), {}});
        os.reset();
        linhas.push_back({QStringLiteral("open the order list (again)"),
                          mede(r,
                               [&] {
                                   os = std::make_unique<TfrmCadOS>();
                                   os->show();
                                   esperaListas();
                               }),
                          {}});
        linhas.push_back({QStringLiteral("open an order (again)"), mede(r, [&] { abreOrdem(*os, b.idOS); }), {}});
        linhas.push_back({QStringLiteral("\"Alterar\" + \"Gravar\" (again)"),
                          mede(r, [&] { editaEGrava(*os, cenario, QStringLiteral("EM FRENTE A IGREJA")); }),
                          {}});
        linhas.push_back(
            {QStringLiteral("3 instalments with boletos (again)"), mede(r, [&] { geraParcelas(*os); }), {}});
        os.reset();
        linhas.push_back({QStringLiteral("persons: open and search \"silva\" (first)"),
                          mede(r, [&] { buscaPessoas(pessoas); }),
                          {}});
        pessoas.reset();
        linhas.push_back({QStringLiteral("persons: open and search \"silva\" (again)"),
                          mede(r, [&] { buscaPessoas(pessoas); }),
                          {}});
        pessoas.reset();
        linhas.push_back({QStringLiteral("quit"),
                          mede(r,
                               [&] {
                                   janela.reset();
                                   sessao.close();
                               }),
                          {}});
        // The main window takes its session's Local with it.
        Local = new TLocal();

        // The floors: the same reads and writes by hand, each action one batch, on a connection
        // of their own through the same relay.
        ConnectionSettings pisoSettings = settings;
        if (pg) {
            pisoSettings.host = QStringLiteral("127.0.0.1");
            pisoSettings.port = porta;
            pisoSettings.rootCertificate = qEnvironmentVariable("EXQ_TEST_PG_CA");
        }
        Connection piso(QStringLiteral("exq_bench_distante_piso"));
        int lotes = rtt;
        std::vector<Medida> pisos;
        pisos.push_back(mede(r, [&] {
            piso.open(pisoSettings);
            lote(piso, pisoDoLogin(idUsuario));
        }));
        for (const OrdemCompleta* o : {&a, &b}) {
            pisos.push_back(mede(r, [&] { lote(piso, pisoDaLista()); }));
            pisos.push_back(mede(r, [&] { lote(piso, pisoDaOrdem(*o)); }));
            pisos.push_back(mede(r, [&] { lote(piso, pisoDaEdicao(*o, cenario, QStringLiteral("AO LADO"))); }));
            const QStringList parcelas = pisoDasParcelas(piso, *o, cenario, ++lotes);
            pisos.push_back(mede(r, [&] { lote(piso, parcelas); }));
        }
        for (int vez = 0; vez < 2; ++vez) {
            const QStringList busca = pisoDasPessoas(piso);
            pisos.push_back(mede(r, [&] { lote(piso, busca); }));
        }
        pisos.push_back(mede(r, [&] { piso.close(); }));
        for (std::size_t i = 0; i < linhas.size(); ++i)
            linhas[i].piso = pisos[i];
        mostraTabela(engine, rtt, linhas);
        porDistancia[rtt] = linhas;
    }
    escrita.close();

    // The attendant's main job, first in the session: list, order, edit and save, instalments.
    for (const auto& [rtt, linhas] : porDistancia) {
        Medida nossa{0, 0}, piso{0, 0};
        for (std::size_t i = 1; i <= 4; ++i) {
            nossa.idas += std::max<std::int64_t>(linhas[i].nossa.idas, 0);
            nossa.ms += linhas[i].nossa.ms;
            piso.idas += std::max<std::int64_t>(linhas[i].piso.idas, 0);
            piso.ms += linhas[i].piso.ms;
        }
        const bool contou = linhas[1].nossa.idas >= 0;
        std::printf("%-10s %2d ms RTT  main job (list, order, edit+save, instalments; first): %s round trips, %.0f ms; "
                    "floor %s, %.1f ms; %.1fx%s\n",
                    engine, rtt, contou ? qPrintable(QString::number(nossa.idas)) : "-", nossa.ms,
                    contou ? qPrintable(QString::number(piso.idas)) : "-", piso.ms,
                    piso.ms > 0 ? nossa.ms / piso.ms : 0, rtt == 30 ? " (goal: 50 round trips, 1.5 s)" : "");
    }
}

} // namespace

int main(int argc, char** argv)
{
    {
        QFile carga(QStringLiteral("/proc/loadavg"));
        if (carga.open(QIODevice::ReadOnly))
            std::printf("load: %s", carga.readLine().constData());
    }
    // The program reaches PostgreSQL with the cluster's account, over TLS checked against the
    // cluster's authority, as a branch's desk does.
    qputenv(DeploymentSettings::environmentName(QStringLiteral("PostgreSQL/Usuario")).toLatin1().constData(),
            qgetenv("EXQ_TEST_PG_USER"));
    qputenv(DeploymentSettings::environmentName(QStringLiteral("PostgreSQL/CertificadoRaiz")).toLatin1().constData(),
            qgetenv("EXQ_TEST_PG_CA"));
    qputenv(DeploymentSettings::environmentName(QStringLiteral("Boleto/CEPPadrao")).toLatin1().constData(),
            "60000-000");
    return bench::runOnEngines(argc, argv, run);
}
