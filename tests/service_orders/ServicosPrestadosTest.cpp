// The services performed for an order, on both engines from the real first set-up: the dialog's
// checks in their order, the vehicle clash, the premiums stored, the road distance against the
// local stand-in, the replaced services of a daily rate, and the tab's include, change and
// delete with their history, each one transaction.
#include "core/NumericEdits.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "service_orders/screens/dialogos/ufrmEscolherServicoDiaria.h"
#include "service_orders/screens/dialogos/ufrmEscolherServicoPrestado.h"
#include "service_orders/screens/ordem/AbaDetalhamento.h"
#include "service_orders/screens/ordem/ControlesOS.h"
#include "tests/net/TestPeers.h"
#include "tests/service_orders/CadOSFixture.h"
#include "tests/support/SettingsOverrides.h"

#include <QApplication>
#include <QClipboard>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using exq::Money;
using exq::service_orders::AbaDetalhamento;
using exq::service_orders::EquipeDaOS;
using exq::service_orders::InsereServicosPrestados;
using exq::service_orders::PessoaDaEquipe;
using exq::service_orders::ServicoPrestado;
using exq::service_orders::ServicosDoVeiculoNoPeriodo;
using exq::service_orders::TfrmEscolherServicoDiaria;
using exq::service_orders::TfrmEscolherServicoPrestado;
using exq::test::dialogs;

// Monday 14 December 2026, ten in the morning.
const QDateTime kAgora(QDate(2026, 12, 14), QTime(10, 0));

// Public: the tables of cases reach the fixture's helpers from their lambdas.
class ServicosPrestados : public CadOSFixture {
public:
    // Each group of rows leans on the one before: vehicles need a branch and a model, careers need
    // an employee, the premium band needs its kind, and the order needs the branch. The generated
    // keys are kept in members for the tests, while the careers get fixed keys that the tests
    // write as plain 1, 2 and 3.
    void SetUp() override
    {
        CadOSFixture::SetUp();
        // A skip raised in the base set-up leaves that function alone. Without this return the
        // inserts below would still run, against a database that may not be there. The derived
        // fixtures repeat the test for the same reason.
        if (IsSkipped())
            return;
        // Pinned before anything is stored, because the cases are written as offsets from this
        // instant. The limit of 72 hours ahead and the "still running" test of the tracking link
        // give the same answer on whatever day the suite runs.
        db().pinClock(kAgora);
        auto& c = db();
        filial_ = Local->idFilialUsuario;
        // The user's own branch gets a known name and the provider flag. The name is what the
        // vehicle texts and the tab's branch label are compared with.
        c.exec(QStringLiteral("UPDATE tbgFilial SET flFilialPrestadoraServico = 1, nmFilial = 'MATRIZ' "
                              "WHERE idFilial = :f"),
               {{":f", filial_}});
        // A second provider lets a test choose a branch other than the user's and see which of the
        // two was stored.
        outraFilial_ =
            c.scalar(QStringLiteral("INSERT INTO tbgFilial (nmFilial, flDesativada, flFilialPrestadoraServico) "
                                    "VALUES ('FILIAL NORTE', 0, 1) RETURNING idFilial"))
                .toInt();
        const int modelo =
            c.scalar(QStringLiteral("INSERT INTO frtModelo (nmModelo) VALUES ('FURGÃO') RETURNING idModelo")).toInt();
        // The number counts from one and the plate from zero: i = 0 gives V1 with ABC0D00, i = 1
        // gives V2 with ABC1D00. The third, i = 2, is inactive, so a test that needs a usable
        // vehicle must take index 0 or 1.
        for (int i = 0; i < 3; ++i)
            veiculos_[i] = c.scalar(QStringLiteral("INSERT INTO frtVeiculo (nnVeiculo, dsPlaca, idFilial, idModelo, "
                                                   "flInativo) VALUES (:n, :p, :f, :m, :i) RETURNING idVeiculo"),
                                    {{":n", QStringLiteral("V%1").arg(i + 1)},
                                     {":p", QStringLiteral("ABC%1D00").arg(i)},
                                     {":f", filial_},
                                     {":m", modelo},
                                     {":i", i == 2 ? 1 : 0}})
                               .toInt();
        // Careers: 1 monthly, 2 hourly on call, 3 hourly on a third of the salary, 4 ended.
        const char* nomes[] = {"ANA", "BRUNO", "CARLA", "DIEGO"};
        // Career keys are set by hand to i + 1, while the employee keys are whatever the database
        // returns, so the two must not be mixed. Choosing executor 1 means ANA, 2 BRUNO and 3
        // CARLA. DIEGO's career ended on 1 January 2026, before the pinned day.
        for (int i = 0; i < 4; ++i) {
            const int f = c.scalar(QStringLiteral("INSERT INTO dbFolha.folFuncionario (nmFuncionario) VALUES (:n) "
                                                  "RETURNING idFuncionario"),
                                   {{":n", QString::fromLatin1(nomes[i])}})
                              .toInt();
            c.exec(QStringLiteral("INSERT INTO dbFolha.folCarreira (idCarreira, idFuncionario, flPorHora, "
                                  "flTercoSalarioBase, dtFim) VALUES (:c, :f, :h, :t, :fim)"),
                   {{":c", i + 1},
                    {":f", f},
                    {":h", i == 1 || i == 2 ? 1 : 0},
                    {":t", i == 2 ? 1 : 0},
                    {":fim", i == 3 ? QVariant(QDate(2026, 1, 1)) : QVariant()}});
        }
        // The one kind here whose premium comes from distance bands. Its single band, stored next,
        // runs from 0 to 100 km with amounts in cents: a 30 km transfer pays a monthly executor
        // 5000, and 250 km finds no band.
        traslado_ = tipo(QStringLiteral("TRASLADO"), "flTraslado = 1, flExecutante = 1, flComissaoPorFaixas = 1");
        c.exec(QStringLiteral("INSERT INTO funComissaoServicoPrestado (idServicoPrestado, qtDe, qtAte, "
                              "vlComissaoExecutante, vlComissaoAjudante, vlComissaoSobreAvisoExecutante, "
                              "vlComissaoSobreAvisoAjudante) VALUES (:s, 0, 100, 5000, 2500, 7000, 3500)"),
               {{":s", traslado_}});
        // Needs a period but no route, and may be on an order once. The once-only and
        // missing-instalment refusals are tested with it.
        cortejo_ = tipo(QStringLiteral("CORTEJO"), "flExigeDataHora = 1, flExecutante = 1, flUnico = 1, "
                                                   "flAlteraStatusOS = 1, vlComissaoExecutante = 3000");
        diaria_ = tipo(QStringLiteral("DIÁRIA"), "flDiaria = 1, flExecutante = 1, vlComissaoExecutante = 9000");
        // Asks for a branch but neither an executor nor a route, which makes it the kind for
        // testing what is stored when those fields don't apply.
        tanato_ = tipo(QStringLiteral("TANATOPRAXIA"), "flExigeFilial = 1, vlCusto = 12345");
        // The kind still accepted once the order is executed or concluded. It has fixed premiums
        // for executor and helper, and since it asks for no route or period, most tests that just
        // need some stored service use it.
        liberado_ = tipo(QStringLiteral("VELÓRIO"), "flExecutante = 1, flLiberacaoStatusOS = 1, "
                                                    "vlComissaoExecutante = 1000, vlComissaoAjudante = 500");
        // The helper returns the row's key, kept in os_. The number 4711 is a different value, and
        // it is the one the tracking link carries.
        os_ = linhas().ordem({4711, kAgora.addDays(-1), 0, 0, 0, filial_, 0, 1});
        c.exec(QStringLiteral("UPDATE funOS SET idFilialCadastro = :f WHERE idOS = :os"),
               {{":f", filial_}, {":os", os_}});
    }
    // Inserts the kind by name, then applies its rules with an update. The rules are a list of
    // "column = value" pairs and must not be empty, or the SET clause would have nothing to
    // assign.
    int tipo(const QString& nome, const char* regras)
    {
        const int id = db().scalar(QStringLiteral("INSERT INTO funServicoPrestado (nmServicoPrestado) VALUES (:n) "
                                                  "RETURNING idServicoPrestado"),
                                   {{":n", nome}})
                           .toInt();
        // Column names can't be bound as parameters, so the rules are joined into the statement as
        // text. Pass literals written in this file, in plain ASCII because they are read as
        // Latin-1.
        db().exec(
            QStringLiteral("UPDATE funServicoPrestado SET %1 WHERE idServicoPrestado = :id").arg(QLatin1String(regras)),
            {{":id", id}});
        return id;
    }
    // A stored service of the order.
    int servico(int tipo, int veiculo, const QDateTime& inicio, const QDateTime& fim, int executante = 1, int os = 0)
    {
        // Written straight to the table, past the dialog's checks and without a history line, so a
        // test can start from a state of its choosing. Zero means "none" for the vehicle and the
        // executor and is stored as NULL; for the order it means the fixture's own. Each row
        // carries 10 km and a premium of 100 cents. Tests that want no period pass an invalid
        // QDateTime.
        return db()
            .scalar(
                QStringLiteral("INSERT INTO funServicoPrestadoOS (idServicoPrestado, idOS, idFilialPrestadora, "
                               "idVeiculo, dtHrInicioVeiculo, dtHrFimVeiculo, idCarreiraExecutante, "
                               "vlComissaoExecutante, qtServicoPrestado, idUsuarioCadastro, dtCadastro) VALUES "
                               "(:t, :os, :f, :v, :i, :fim, :e, 100, 10, :u, :agora) RETURNING idServicoPrestadoOS"),
                {{":t", tipo},
                 {":os", os > 0 ? os : os_},
                 {":f", filial_},
                 {":v", veiculo > 0 ? QVariant(veiculo) : QVariant()},
                 {":i", inicio},
                 {":fim", fim},
                 {":e", executante > 0 ? QVariant(executante) : QVariant()},
                 {":u", Local->idUsuario},
                 {":agora", kAgora}})
            .toInt();
    }
    // The dialog over the order, shown (its lists filled), not run.
    std::unique_ptr<TfrmEscolherServicoPrestado> dialogo(int status = 1)
    {
        // The order and its status go in before show(), which fills the lists. Tests then call
        // btnSalvarClick() themselves and read result() and the recorded messages, with no modal
        // loop to leave.
        auto d = std::make_unique<TfrmEscolherServicoPrestado>();
        d->idOS = os_;
        d->idStatusOS = status;
        d->nomeFilial = QStringLiteral("MATRIZ");
        d->show();
        return d;
    }
    // Sets the key and then calls the change handler by hand, so the kind's rules are applied
    // whether or not the combo signals a choice made from code.
    static void escolheTipo(TfrmEscolherServicoPrestado& d, int tipo)
    {
        d.cmbServico->setChave(tipo);
        d.cmbServicoChange();
    }
    // Types the period as a user would, as text in four fields. Seconds are lost: 10:00:30 would
    // become "10:00", which is why the cases move times by at least 60 seconds. The struct is
    // const but its members are pointers, so the widgets can still be changed.
    static void periodo(const TfrmEscolherServicoPrestado::Veiculo& v, const QDateTime& inicio, const QDateTime& fim)
    {
        v.EdtDtInicioVeiculo->setTexto(inicio.toString(QStringLiteral("dd/MM/yyyy")));
        v.EdtHrInicioVeiculo->setTexto(inicio.toString(QStringLiteral("HH:mm")));
        v.EdtDtFimVeiculo->setTexto(fim.toString(QStringLiteral("dd/MM/yyyy")));
        v.EdtHrFimVeiculo->setTexto(fim.toString(QStringLiteral("HH:mm")));
    }
    // A complete transfer on the first vehicle.
    void traslado(TfrmEscolherServicoPrestado& d, int veiculo, const QDateTime& inicio, const QDateTime& fim)
    {
        // The kind comes first so that its change handler has run before the route, vehicle and
        // period are filled in; anything it resets can't undo them. The 30 km lie inside the band
        // of 0 to 100, so the premium can be found on saving.
        escolheTipo(d, traslado_);
        d.V1.edtTrasladoDe->setText(QStringLiteral("Rua A"));
        d.V1.edtTrasladoPara->setText(QStringLiteral("Rua B"));
        d.V1.edtKmTraslado->setValor(30);
        d.V1.cmbExecutante->setChave(1);
        d.V1.cmbVeiculo->setChave(veiculo);
        periodo(d.V1, inicio, fim);
    }
    // Counts the rows of every order, not just os_. A test that stores a service on a second order
    // must allow for it.
    int contaServicos() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM funServicoPrestadoOS")).toInt(); }

    int filial_ = 0;
    int outraFilial_ = 0;
    // Indexes 0 and 1 are active, index 2 is retired. These are keys; the visible numbers V1 to V3
    // are separate text.
    int veiculos_[3] = {};
    int traslado_ = 0, cortejo_ = 0, diaria_ = 0, tanato_ = 0, liberado_ = 0;
    int os_ = 0;
};

TEST_P(ServicosPrestados, TheListsHoldActiveBranchesVehiclesAndRunningCareers)
{
    auto d = dialogo();
    EXPECT_EQ(d->V1.cmbPrestadora->itemText(0), QStringLiteral("-- ESCOLHA UMA FILIAL"));
    // The prompt plus the two provider branches, MATRIZ and FILIAL NORTE.
    EXPECT_EQ(d->V1.cmbPrestadora->count(), 3);
    EXPECT_EQ(d->cmbServico->itemText(0), QStringLiteral("-- ESCOLHA UM SERVIÇO --"));
    // The prompt plus the five kinds made in SetUp. Another kind added there changes this count.
    EXPECT_EQ(d->cmbServico->count(), 6);
    // The retired vehicle stays out; the text names branch, number, plate and model.
    ASSERT_EQ(d->V1.cmbVeiculo->count(), 3);
    EXPECT_EQ(d->V1.cmbVeiculo->itemText(1), QStringLiteral("MATRIZ - V1 - ABC0D00 - FURGÃO"));
    // The ended career stays out.
    ASSERT_EQ(d->V1.cmbExecutante->count(), 4);
    EXPECT_EQ(d->V1.cmbExecutante->itemText(0), QStringLiteral("--ESCOLHA O EXECUTANTE"));
    EXPECT_EQ(d->V1.cmbAjudante->itemText(0), QStringLiteral("--ESCOLHA O AJUDANTE"));
    EXPECT_EQ(d->width(), 479);
    // Ticking the box and running its click handler are two steps here, as with the kind's combo;
    // the handler is what opens the side panel and widens the dialog from 479 to 940.
    d->chkSegundoVeiculo->setChecked(true);
    d->chkSegundoVeiculoClick();
    // A child widget reports itself visible only while its window is shown, so this expectation
    // also depends on dialogo() having called show().
    EXPECT_TRUE(d->pnlLateral->isVisible());
    EXPECT_EQ(d->V2.cmbExecutante->count(), 4);
    EXPECT_EQ(d->width(), 940);
}

// The dialog stops at the first check that fails, so each row is built to pass those before it and
// fail one. A check moved ahead of another would bring up a different message in some row. New
// cases should spoil as little as possible, or they stop telling which check answered.
TEST_P(ServicosPrestados, TheChecksRefuseInTheirOrder)
{
    // The working period is 11:00 to 13:00 of the pinned day.
    const QDateTime inicio = kAgora.addSecs(3600);
    const QDateTime fim = kAgora.addSecs(3 * 3600);
    struct Caso {
        const char* nome;
        int status;
        std::function<void(ServicosPrestados&, TfrmEscolherServicoPrestado&)> prepara;
        QString mensagem;
    };
    // A transfer that would be accepted as it stands. Most rows call it and then spoil one field;
    // the executed-order row uses it untouched, so that the status alone can be what refuses it.
    // The times are captured by copy because the table keeps the lambda.
    const auto transfer = [inicio, fim](ServicosPrestados& t, TfrmEscolherServicoPrestado& d) {
        t.traslado(d, t.veiculos_[0], inicio, fim);
    };
    const std::vector<Caso> casos = {
        {"no kind", 1, [](ServicosPrestados&, TfrmEscolherServicoPrestado&) {},
         QStringLiteral("Informa o Serviço Prestado!")},
        {"executed order, kind not released", 2, transfer,
         QStringLiteral("Serviço Não Liberado Pra Inclusão quando a OS estiver definida como 'EXECUTADA' ou "
                        "'CONCLUÍDA'.")},
        {"branch required", 1, [](ServicosPrestados& t, TfrmEscolherServicoPrestado& d) { escolheTipo(d, t.tanato_); },
         QStringLiteral("Informa a Filial Prestadora do Serviço!")},
        {"no executor", 1,
         [transfer](ServicosPrestados& t, TfrmEscolherServicoPrestado& d) {
             transfer(t, d);
             // An empty QVariant takes the choice away again, after the transfer had set executor
             // 1.
             d.V1.cmbExecutante->setChave(QVariant());
         },
         QStringLiteral("Informa o Executante do Serviço!")},
        {"no origin", 1,
         [transfer](ServicosPrestados& t, TfrmEscolherServicoPrestado& d) {
             transfer(t, d);
             d.V1.edtTrasladoDe->clear();
         },
         QStringLiteral("o Campo 'DE' Não Pode estar Vazio")},
        {"no destination", 1,
         [transfer](ServicosPrestados& t, TfrmEscolherServicoPrestado& d) {
             transfer(t, d);
             // Two spaces rather than an empty text: a destination made of blanks counts as
             // missing.
             d.V1.edtTrasladoPara->setText(QStringLiteral("  "));
         },
         QStringLiteral("o Campo 'PARA' Não Pode estar Vazio")},
        {"no km", 1,
         [transfer](ServicosPrestados& t, TfrmEscolherServicoPrestado& d) {
             transfer(t, d);
             d.V1.edtKmTraslado->setValor(0);
         },
         QStringLiteral("O Campo 'KM' não pode ser Zero!")},
        {"no vehicle", 1,
         [transfer](ServicosPrestados& t, TfrmEscolherServicoPrestado& d) {
             transfer(t, d);
             d.V1.cmbVeiculo->setChave(QVariant());
         },
         QStringLiteral("Informe o veículo do Traslado!")},
        {"an impossible date", 1,
         [transfer](ServicosPrestados& t, TfrmEscolherServicoPrestado& d) {
             transfer(t, d);
             // Well formed but not in the calendar, and the start date is still good. The check
             // has to parse both dates; looking for empty fields would let this through.
             d.V1.EdtDtFimVeiculo->setTexto(QStringLiteral("31/02/2026"));
         },
         QStringLiteral("O Campo 'Dt. Início e Dt. Fim' são obrigatórios!\nVerifique se as datas são válidas.")},
        {"an empty hour", 1,
         [transfer](ServicosPrestados& t, TfrmEscolherServicoPrestado& d) {
             transfer(t, d);
             // The dates stay valid, so the message must be the one about hours, which comes after
             // the one about dates.
             d.V1.EdtHrInicioVeiculo->setTexto(QString());
         },
         QStringLiteral("O Campo 'Hr. Início e Hr. Fim' são obrigatórios!\nVerifique se as horas são válidas.")},
        {"start after end", 1,
         [inicio, fim](ServicosPrestados& t, TfrmEscolherServicoPrestado& d) {
             // The same two instants swapped: start 13:00, end 11:00.
             t.traslado(d, t.veiculos_[0], fim, inicio);
         },
         QStringLiteral("A Data Final Não pode Ser Menor que a data Inicial!")},
        {"ending 73 hours ahead", 1,
         [inicio](ServicosPrestados& t, TfrmEscolherServicoPrestado& d) {
             // From 10:00 on the 14th, 73 hours lead to 11:00 on the 17th, one hour past the
             // limit. The start is left at 11:00 on the 14th so that the order of the two dates
             // can't be the cause.
             t.traslado(d, t.veiculos_[0], inicio, kAgora.addSecs(73 * 3600));
         },
         QStringLiteral("A Data Final Não pode Ser Menor que 3 dias futuros!")},
        {"a cortege without dates", 1,
         [](ServicosPrestados& t, TfrmEscolherServicoPrestado& d) {
             // No route is filled in, and none is asked for: this kind demands a period without
             // being a transfer.
             escolheTipo(d, t.cortejo_);
             d.V1.cmbExecutante->setChave(1);
         },
         QStringLiteral("O Campo 'Dt. Início e Dt. Fim' são obrigatórios!\nVerifique se as datas são válidas.")},
        {"a cortege with instalments missing", 1,
         [inicio, fim](ServicosPrestados& t, TfrmEscolherServicoPrestado& d) {
             escolheTipo(d, t.cortejo_);
             d.V1.cmbExecutante->setChave(1);
             periodo(d.V1, inicio, fim);
             // The total is given to the dialog, not stored on the order. One real with no
             // instalment launched for it is enough to hold the cortege back; executor and period
             // are valid, so the earlier checks pass.
             d.vlTotalOS = Money::fromCents(100);
         },
         QStringLiteral("Existe Pendências de Lançamento de Parcelas pra OS!\nSomente Após lançar as Parcelas pra OS "
                        "pode se incluir o Cortejo")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Clears the recorded messages, or lastMessage() could return the text of the case before.
        // The dialog is also new for each case, so no field carries over.
        exq::test::resetDialogs();
        auto d = dialogo(c.status);
        c.prepara(*this, *d);
        d->btnSalvarClick();
        EXPECT_EQ(dialogs().lastMessage(), c.mensagem);
        // The message alone would not prove a refusal, since a dialog can warn and still accept.
        EXPECT_NE(d->result(), mrOk);
    }
    // 72 hours ahead is accepted; the concluded order takes the released kind.
    exq::test::resetDialogs();
    auto d = dialogo();
    // The other side of the limit: 72 hours exactly, 10:00 on the 17th, is still allowed. No
    // message at all may appear, which also rules out a question about the vehicle.
    traslado(*d, veiculos_[0], inicio, kAgora.addSecs(72 * 3600));
    d->btnSalvarClick();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage();
    EXPECT_EQ(d->result(), mrOk);
    // Status 3 with the kind released for it. Together with the refused transfer at status 2, this
    // shows that the kind's flag decides, not the status by itself.
    auto concluida = dialogo(3);
    escolheTipo(*concluida, liberado_);
    concluida->V1.cmbExecutante->setChave(1);
    concluida->btnSalvarClick();
    EXPECT_EQ(concluida->result(), mrOk);
}

TEST_P(ServicosPrestados, AOnceOnlyKindIsRefusedAgainExceptOnItsOwnRow)
{
    // Stored directly, so the order already has its one cortege before the dialog opens. The
    // dialog then has no row key set, which makes it an inclusion.
    const int existente = servico(cortejo_, 0, kAgora, kAgora.addSecs(3600));
    auto d = dialogo();
    escolheTipo(*d, cortejo_);
    d->V1.cmbExecutante->setChave(1);
    periodo(d->V1, kAgora, kAgora.addSecs(3600));
    d->btnSalvarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Serviço Prestado Já Existente Na OS!"));

    exq::test::resetDialogs();
    // Built here and not through dialogo(), because the row's key, kind and executor must be in
    // place before show() for the dialog to open as a change.
    auto proprio = std::make_unique<TfrmEscolherServicoPrestado>();
    proprio->idOS = os_;
    proprio->idStatusOS = 1;
    // The key of the row being changed is what keeps that row from counting as a second cortege.
    // Left out, this save would be refused like the one above.
    proprio->idServicoPrestadoOS = existente;
    proprio->idServicoPrestado = cortejo_;
    proprio->idExecutante = 1;
    periodo(proprio->V1, kAgora, kAgora.addSecs(3600));
    proprio->show();
    proprio->btnSalvarClick();
    EXPECT_EQ(proprio->result(), mrOk) << dialogs().lastMessage();
    // A change concerns one stored row, so a second vehicle is not offered. The dialog is shown at
    // this point, so the box is hidden for its own reasons.
    EXPECT_FALSE(proprio->chkSegundoVeiculo->isVisible());
}

// The first vehicle runs from 11:00 to 12:00 in all the cases. A second start at 11:00 is refused
// against the first's start, one at 12:00 against its end, and 12:01 is accepted: the second leg
// must begin strictly after the first is over.
TEST_P(ServicosPrestados, TheSecondVehicleFollowsTheFirst)
{
    const QDateTime inicio = kAgora.addSecs(3600);
    const QDateTime fim = kAgora.addSecs(2 * 3600);
    struct Caso {
        const char* nome;
        QDateTime inicio2;
        QDateTime fim2;
        // An index into veiculos_, not a key: 0 repeats the first vehicle, 1 takes the other
        // active one.
        int veiculo2;
        QString mensagem;
    };
    const Caso casos[] = {
        {"starting with the first", inicio, fim.addSecs(3600), 1,
         QStringLiteral("A Data Inicio do segundo Veiculo Não pode ser Menor que a data/hora Inicio do primeiro "
                        "veiculo!")},
        {"starting when the first ends", fim, fim.addSecs(3600), 1,
         QStringLiteral("A Data Inicio do segundo Veiculo Não pode ser Menor que a data/hora fim do primeiro "
                        "veiculo!")},
        {"the same vehicle", fim.addSecs(60), fim.addSecs(3600), 0,
         QStringLiteral("Foi definido que haverá um segundo Veíclo, Porém foi marcado o mesmo Veiculo!")},
        // Past the checks, no band holds the second vehicle's 250 km: refused, naming kind and distance.
        {"past the checks", fim.addSecs(60), fim.addSecs(3600), 1,
         QStringLiteral("Nenhuma faixa de premiação do serviço 'TRASLADO' cobre 250 km.\nConfira as faixas no "
                        "cadastro de serviços prestados.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exq::test::resetDialogs();
        auto d = dialogo();
        traslado(*d, veiculos_[0], inicio, fim);
        d->chkSegundoVeiculo->setChecked(true);
        d->chkSegundoVeiculoClick();
        d->V2.edtTrasladoDe->setText(QStringLiteral("Rua B"));
        d->V2.edtTrasladoPara->setText(QStringLiteral("Rua C"));
        // Outside the only band, 0 to 100 km, on purpose. Even the case that passes the checks
        // then ends in a refusal, so the same two expectations serve the whole table, and the text
        // proves that the second vehicle's distance was looked up by itself.
        d->V2.edtKmTraslado->setValor(250);
        d->V2.cmbExecutante->setChave(2);
        d->V2.cmbVeiculo->setChave(veiculos_[c.veiculo2]);
        periodo(d->V2, c.inicio2, c.fim2);
        d->btnSalvarClick();
        EXPECT_EQ(dialogs().lastMessage(), c.mensagem);
        EXPECT_NE(d->result(), mrOk);
    }
}

TEST_P(ServicosPrestados, AVehicleInUseElsewhereIsAskedAbout)
{
    const int outra = linhas().ordem({4712, kAgora, 0, 0, 0, filial_, 0, 1});
    const QDateTime inicio = kAgora.addSecs(3600);
    const QDateTime fim = kAgora.addSecs(3 * 3600);
    // The other order holds the first vehicle from 13:00 to 14:00.
    const int usado = servico(traslado_, veiculos_[0], fim, fim.addSecs(3600), 1, outra);
    struct Caso {
        const char* nome;
        QDateTime fim;
        bool pergunta;
    };
    const Caso casos[] = {
        {"touching end to start", fim, false},
        {"one minute of overlap", fim.addSecs(60), true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exq::test::resetDialogs();
        // Queued in both cases. Where no question is due, an unexpected one would be answered No,
        // the dialog would not save, and the last expectation would catch it.
        dialogs().answers.enqueue(mrNo);
        auto d = dialogo();
        // The new service starts at 11:00. Ending at 13:00 it only touches the stored one, which
        // is no clash; ending at 13:01 it shares one minute and is asked about.
        traslado(*d, veiculos_[0], inicio, c.fim);
        d->btnSalvarClick();
        // The list may be empty when nothing was shown, so that is tested before last() is called
        // on it.
        const bool perguntou = !dialogs().shown.isEmpty() && dialogs().shown.last().kind == QLatin1String("question");
        EXPECT_EQ(perguntou, c.pergunta);
        if (perguntou) {
            EXPECT_EQ(dialogs().shown.last().text,
                      QStringLiteral("Esse veículo já está associado a outra O.S. Deseja continuar?"));
        }
        // Without a question the save goes through; with the question answered No it doesn't. The
        // clash is a warning the user may override, not a refusal.
        EXPECT_EQ(d->result() == mrOk, !c.pergunta);
    }
    // The row being changed does not clash with itself.
    EXPECT_EQ(ServicosDoVeiculoNoPeriodo(db(), veiculos_[0], fim, fim.addSecs(3600), usado), 0);
    // The last argument is the key of a row to leave out, and 0 leaves out none. With the same
    // period, the stored row counts once here and not at all when its own key is given.
    EXPECT_EQ(ServicosDoVeiculoNoPeriodo(db(), veiculos_[0], fim, fim.addSecs(3600), 0), 1);
    EXPECT_EQ(ServicosDoVeiculoNoPeriodo(db(), veiculos_[1], fim, fim.addSecs(3600), 0), 0);
}

// The career picks the column and the kind picks the source. At 30 km the band gives 5000 and 2500
// to monthly careers, 7000 and 3500 to those on call, and nothing to a career on a third of the
// salary unless the kind is a daily rate. In the fixed case the helper is on call, so the 500 the
// kind sets for a helper is not paid.
TEST_P(ServicosPrestados, PremiumsFollowTheCareerAndTheKind)
{
    struct Caso {
        const char* nome;
        int tipo;
        int executante;
        int ajudante;
        // In cents, as Money::cents() returns them.
        qint64 vlExecutante;
        qint64 vlAjudante;
    };
    const Caso casos[] = {
        {"monthly, band", traslado_, 1, 1, 5000, 2500},
        {"on call, band", traslado_, 2, 2, 7000, 3500},
        {"third of salary, not daily", traslado_, 3, 3, 0, 0},
        {"monthly, fixed", liberado_, 1, 2, 1000, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exq::test::resetDialogs();
        auto d = dialogo();
        // A transfer won't save without route, vehicle and period, while the fixed kind needs none
        // of them. The transfer helper also sets executor 1, so the case's own executor and helper
        // must be chosen after it.
        if (c.tipo == traslado_)
            traslado(*d, veiculos_[0], kAgora.addSecs(60), kAgora.addSecs(120));
        else
            escolheTipo(*d, c.tipo);
        d->V1.cmbExecutante->setChave(c.executante);
        d->V1.cmbAjudante->setChave(c.ajudante);
        d->btnSalvarClick();
        // The premiums are read after the save. If it was refused there is nothing meaningful to
        // compare, so the test ends here and shows the dialog's message.
        ASSERT_EQ(d->result(), mrOk) << dialogs().lastMessage();
        EXPECT_EQ(d->vlComissaoExecutante.cents(), c.vlExecutante);
        EXPECT_EQ(d->vlComissaoAjudante.cents(), c.vlAjudante);
    }
}

// --- the road distance ---

class DistanciaNoDialogo : public ServicosPrestados {
protected:
    void SetUp() override
    {
        ServicosPrestados::SetUp();
        if (IsSkipped())
            return;
        // A fatal failure in SetUp keeps the test body from running, so a server that could not
        // open its port is reported as that and not as a wrong distance.
        ASSERT_TRUE(peer_.listening());
        ajustes_.set("DistanciaRodoviaria/Servico", peer_.address());
        ajustes_.set("DistanciaRodoviaria/Chave", QString::fromLatin1(exq::test::RoadDistanceTestServer::kKey));
        ajustes_.set("DistanciaRodoviaria/CertificadoCA", peer_.caFile());
        // A low limit keeps the test short should the server not answer.
        ajustes_.set("DistanciaRodoviaria/TempoLimite", QStringLiteral("1"));
        // The workstation's list of permitted servers must name the local one, or requests are
        // refused before they leave. The failure test later replaces this entry to get just that.
        ajustes_.set("Rede/ServidoresPermitidos", QStringLiteral("127.0.0.1"));
    }
    // Declared before the settings, so it is destroyed after them: the server outlives the
    // settings that point to it.
    exq::test::RoadDistanceTestServer peer_;
    exq::test::SettingsOverrides ajustes_;
};

TEST_P(DistanciaNoDialogo, LeavingARouteFieldFillsAddressesAndKilometres)
{
    auto d = dialogo();
    escolheTipo(*d, traslado_);
    // The reply must be ready before the field is left, because the exit handler asks the service
    // during the call.
    peer_.replay(QStringLiteral("campinas"));
    d->V1.edtTrasladoDe->setText(QStringLiteral("Av Paulista 1000"));
    d->V1.edtTrasladoPara->setText(QStringLiteral("Rua Barão & Jaguara, Campinas"));
    // Stands for the focus leaving the field. Both ends are already filled in, and the kilometres
    // and addresses can be read as soon as it returns.
    d->edtTrasladoParaExit();
    EXPECT_EQ(d->V1.edtKmTraslado->Valor(), 99);
    // The address as the service gave it, cut to the column's 50 characters.
    EXPECT_EQ(d->V1.edtTrasladoDe->text(),
              QStringLiteral("Av. Paulista, 1000 - Bela Vista, São Paulo - SP, 01310-100, Brasil").left(50));
    ASSERT_EQ(peer_.requests().size(), 1);
    // The country is appended to what was typed. The ampersand in the street name is there to test
    // the escaping: unescaped, it would end the parameter and the service would receive just the
    // part before it.
    EXPECT_EQ(exq::test::RoadDistanceTestServer::query(peer_.requests().first()).value(QStringLiteral("destinations")),
              QStringLiteral("Rua Barão & Jaguara, Campinas,Brasil"));

    // The second vehicle's own return box doubles its distance.
    d->chkSegundoVeiculo->setChecked(true);
    d->chkSegundoVeiculoClick();
    // The return box belongs to the second panel. The first vehicle's distance stays at 99 below,
    // so neither the box nor the second answer reaches the other panel.
    d->V2.chkIdaVinda->setChecked(true);
    peer_.replay(QStringLiteral("varios_elementos"));
    d->V2.edtTrasladoDe->setText(QStringLiteral("Campinas"));
    d->V2.edtTrasladoPara->setText(QStringLiteral("Jundiaí"));
    d->edtTrasladoPara2Exit();
    EXPECT_EQ(d->V2.edtKmTraslado->Valor(), 2);
    EXPECT_EQ(d->V1.edtKmTraslado->Valor(), 99);

    // Equal ends ask nothing.
    d->V1.edtTrasladoPara->setText(d->V1.edtTrasladoDe->text());
    d->edtTrasladoParaExit();
    // Still the two requests of the earlier steps.
    EXPECT_EQ(peer_.requests().size(), 2);
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST_P(DistanciaNoDialogo, AFailureIsShownAndTheKilometresStay)
{
    auto d = dialogo();
    escolheTipo(*d, traslado_);
    // A distance typed by hand. A failed lookup must leave it, and the two addresses, as the user
    // wrote them.
    d->V1.edtKmTraslado->setValor(42);
    d->V1.edtTrasladoDe->setText(QStringLiteral("A"));
    d->V1.edtTrasladoPara->setText(QStringLiteral("B"));
    // Two ways to fail: a success status with a body that isn't JSON, and valid JSON under an
    // error status. Checking just one of status and body would let one of them pass as an answer.
    for (const auto& [status, corpo] : {std::pair{200, QByteArray("não é json")}, std::pair{500, QByteArray("{}")}}) {
        exq::test::resetDialogs();
        peer_.answer(status, corpo);
        d->edtTrasladoParaExit();
        EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Erro ao realizar a consulta de lugares: ")));
        // The message is shown to the user, and the key is part of the request, so an error text
        // that quoted the request would give the key away.
        EXPECT_FALSE(dialogs().lastMessage().contains(QLatin1String(exq::test::RoadDistanceTestServer::kKey)));
        EXPECT_EQ(d->V1.edtKmTraslado->Valor(), 42);
        EXPECT_EQ(d->V1.edtTrasladoDe->text(), QStringLiteral("A"));
    }
    // A service on a server the workstation does not permit is never asked.
    ajustes_.set("Rede/ServidoresPermitidos", QStringLiteral("mapas.exemplo.com.br"));
    exq::test::resetDialogs();
    d->edtTrasladoParaExit();
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Erro ao realizar a consulta de lugares: ")));
    // The two requests of the loop and no third: the permission is checked before anything is
    // sent, not after the answer.
    EXPECT_EQ(peer_.requests().size(), 2);
}

// --- the tab ---

class AbaDeServicos : public ServicosPrestados {
protected:
    // The order has to be stored before the form's query is built and opened, and the query has to
    // be open before the order is shown. Tests that add services afterwards by SQL must call
    // MontaServicosPrestados() for the tab to see them.
    void SetUp() override
    {
        ServicosPrestados::SetUp();
        if (IsSkipped())
            return;
        abre();
        frm->MontaQry(false);
        frm->QRY->Open();
        mostra(os_);
    }
    // Usable once SetUp has opened the form.
    AbaDetalhamento& aba() { return *frm->Detalhamento; }
    // Makes the row both current and selected, since Qt keeps the two apart and a handler may read
    // either. The row must exist: topLevelItem() returns null past the end, and the next calls
    // would use it.
    void seleciona(int linha)
    {
        QTreeWidgetItem* item = aba().lvlTraslado->topLevelItem(linha);
        aba().lvlTraslado->setCurrentItem(item);
        item->setSelected(true);
    }
    // QVariant fields keep NULL apart from zero and from an empty text, which the test of unused
    // fields depends on.
    struct Linha {
        QVariant dsDe, dsPara, km, inicio, fim, executante, nmExecutante, ajudante, vlAjudante, veiculo, filial;
        int zerada = 0;
    };
    Linha linha(int id)
    {
        exq::db::Query q(db(), QStringLiteral("SELECT * FROM funServicoPrestadoOS WHERE idServicoPrestadoOS = :id"),
                         {{":id", id}});
        // An EXPECT, because a fatal assertion can't be used in a function that returns a value.
        // With a missing row the test is marked as failed but goes on.
        EXPECT_TRUE(q.next());
        // Filled by position, in the order the struct declares its fields. Most of them are
        // QVariant, so a swapped pair would compile without a word; change both lists together.
        return {q.value(QStringLiteral("dsDe")),
                q.value(QStringLiteral("dsPara")),
                q.value(QStringLiteral("qtServicoPrestado")),
                q.value(QStringLiteral("dtHrInicioVeiculo")),
                q.value(QStringLiteral("dtHrFimVeiculo")),
                q.value(QStringLiteral("idCarreiraExecutante")),
                q.value(QStringLiteral("nmExecutante")),
                q.value(QStringLiteral("idCarreiraAjudante")),
                q.value(QStringLiteral("vlComissaoAjudante")),
                q.value(QStringLiteral("idVeiculo")),
                q.value(QStringLiteral("idFilialPrestadora")),
                int(q.integer(QStringLiteral("flComissaoZerada")))};
    }
};

TEST_P(AbaDeServicos, ATransferWithASecondVehicleIsTwoRowsAndTwoHistoryLines)
{
    const QDateTime inicio = kAgora.addSecs(3600);
    const QDateTime fim = kAgora.addSecs(2 * 3600);
    // The button below opens the dialog and waits for it, so what to do inside it has to be
    // registered before the click.
    AoAbrir<TfrmEscolherServicoPrestado> preenche([&](TfrmEscolherServicoPrestado* d) {
        traslado(*d, veiculos_[0], inicio, fim);
        // Lower case on purpose: the list must show the route in capitals.
        d->V1.edtTrasladoDe->setText(QStringLiteral("rua a"));
        d->chkSegundoVeiculo->setChecked(true);
        d->chkSegundoVeiculoClick();
        d->V2.edtTrasladoDe->setText(QStringLiteral("rua b"));
        d->V2.edtTrasladoPara->setText(QStringLiteral("rua c"));
        d->V2.edtKmTraslado->setValor(40);
        d->V2.cmbExecutante->setChave(2);
        d->V2.cmbVeiculo->setChave(veiculos_[1]);
        // One minute after the first vehicle's end, the least gap the checks accept.
        periodo(d->V2, fim.addSecs(60), fim.addSecs(3600));
        d->btnSalvarClick();
    });
    aba().btnIncluirServicoClick();
    // Had the dialog not opened, nothing would have been filled in and the counts that follow
    // would mislead.
    ASSERT_TRUE(preenche.abriu);
    ASSERT_EQ(contaServicos(), 2) << dialogs().lastMessage();
    ASSERT_EQ(aba().lvlTraslado->topLevelItemCount(), 2);
    // The 30 km of the first vehicle and the 40 of the second.
    EXPECT_EQ(aba().txtTransladoKgTotal1->text(), QStringLiteral("70"));
    EXPECT_EQ(aba().lvlTraslado->topLevelItem(0)->text(4), QStringLiteral("RUA A"));
    EXPECT_EQ(aba().lvlTraslado->topLevelItem(1)->text(9), QStringLiteral("V2 - ABC1D00"));
    EXPECT_EQ(aba().lvlTraslado->topLevelItem(1)->text(2), QStringLiteral("BRUNO"));
    const QStringList historico = historicoDe(db(), os_);
    EXPECT_TRUE(historico.contains(QStringLiteral("INCLUSÃO DE SERVIÇO PRESTADO: TRASLADO")));
    EXPECT_TRUE(historico.contains(QStringLiteral("INCLUSÃO DE SERVIÇO PRESTADO - 2º VEICULO: TRASLADO")));
    EXPECT_EQ(aba().lblFilialPrestadora->text(), QStringLiteral("Filial Prestadora: MATRIZ"));
    // Linhas() follows the order of the list, so index 1 is the second vehicle's row.
    const int segundo = aba().Linhas()[1].idServicoPrestadoOS;
    // The test chose no branch in either panel, yet the second row is stored with the user's.
    EXPECT_EQ(linha(segundo).filial.toInt(), filial_);
    // The second executor is on call and 40 km fall in the band, hence 7000. The premium is worked
    // out for each vehicle and its own executor, not copied from the first.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT vlComissaoExecutante FROM funServicoPrestadoOS "
                                         "WHERE idServicoPrestadoOS = :id"),
                          {{":id", segundo}})
                  .toLongLong(),
              7000);
}

TEST_P(AbaDeServicos, TheSecondVehiclesFailedInsertLeavesNothing)
{
    // The second row names an order that does not exist: its insert fails after the first's.
    ServicoPrestado primeiro;
    // Filled in by hand and passed straight to the insert, because the dialog would not produce a
    // row for an order that isn't there.
    primeiro.idOS = os_;
    primeiro.idServicoPrestado = traslado_;
    primeiro.flTraslado = true;
    primeiro.idFilialPrestadora = filial_;
    primeiro.km = 10;
    primeiro.inicio = kAgora;
    primeiro.fim = kAgora.addSecs(3600);
    ServicoPrestado segundo = primeiro;
    segundo.idOS = 999999;
    // Taken beforehand, since the order may already have history. What matters is that the failed
    // call adds no line.
    const qsizetype historicoAntes = historicoDe(db(), os_).size();
    // One text per row, in the same order. The rows, their history lines and the marks on replaced
    // services share one transaction, so the first row, though inserted without trouble, must go
    // when the second fails.
    EXPECT_THROW(InsereServicosPrestados(db(), {primeiro, segundo}, {QStringLiteral("A"), QStringLiteral("B")}, {},
                                         {Local->idUsuario, kAgora}),
                 exq::db::DbError);
    EXPECT_EQ(contaServicos(), 0);
    EXPECT_EQ(historicoDe(db(), os_).size(), historicoAntes);
    // A replaced service that is not there fails the daily rate's row with it.
    EXPECT_THROW(InsereServicosPrestados(db(), {primeiro}, {QStringLiteral("A")}, {424242}, {Local->idUsuario, kAgora}),
                 exq::db::DbError);
    EXPECT_EQ(contaServicos(), 0);
}

TEST_P(AbaDeServicos, KindsThatUseNoRouteStoreNulls)
{
    AoAbrir<TfrmEscolherServicoPrestado> preenche([&](TfrmEscolherServicoPrestado* d) {
        escolheTipo(*d, tanato_);
        // A branch other than the user's, so the stored value can only have come from this choice.
        d->V1.cmbPrestadora->setChave(outraFilial_);
        // Destination and kilometres are filled in although this kind has no route. They must not
        // reach the row: the columns hold NULL, neither the typed values nor an empty text or
        // zero.
        d->V1.edtTrasladoPara->setText(QStringLiteral("IGNORADO"));
        d->V1.edtKmTraslado->setValor(15);
        // With no career chosen, the executor is a free text. It is stored in nmExecutante with
        // its capitals kept, and the list shows it where an employee's name would be.
        d->V1.edtExecutante->setText(QStringLiteral("Dr. Fulano"));
        d->btnSalvarClick();
    });
    aba().btnIncluirServicoClick();
    ASSERT_EQ(contaServicos(), 1) << dialogs().lastMessage();
    const Linha l = linha(aba().Linhas()[0].idServicoPrestadoOS);
    EXPECT_TRUE(l.dsDe.isNull());
    EXPECT_TRUE(l.dsPara.isNull());
    EXPECT_TRUE(l.km.isNull());
    EXPECT_TRUE(l.inicio.isNull());
    EXPECT_TRUE(l.fim.isNull());
    EXPECT_TRUE(l.executante.isNull());
    EXPECT_EQ(l.nmExecutante.toString(), QStringLiteral("Dr. Fulano"));
    EXPECT_TRUE(l.ajudante.isNull());
    EXPECT_TRUE(l.vlAjudante.isNull());
    EXPECT_TRUE(l.veiculo.isNull());
    EXPECT_EQ(l.filial.toInt(), outraFilial_);
    EXPECT_EQ(aba().lvlTraslado->topLevelItem(0)->text(2), QStringLiteral("Dr. Fulano"));
}

TEST_P(AbaDeServicos, AChangeWritesWhatChangedAndKeepsTheMark)
{
    const QDateTime inicio = kAgora.addSecs(3600);
    const QDateTime fim = kAgora.addSecs(2 * 3600);
    const int id = servico(traslado_, veiculos_[0], inicio, fim);
    // Gives the row a known route and the mark of a premium set to zero. The dialog's cases don't
    // touch the mark, so a save that rewrote the whole row from the dialog's fields could lose it.
    db().exec(QStringLiteral("UPDATE funServicoPrestadoOS SET dsDe = 'RUA A', dsPara = 'RUA B', flComissaoZerada = 1 "
                             "WHERE idServicoPrestadoOS = :id"),
              {{":id", id}});
    // The row was written behind the tab's back; without a reload there would be nothing to
    // select.
    aba().MontaServicosPrestados();
    struct Caso {
        const char* nome;
        std::function<void(TfrmEscolherServicoPrestado*)> muda;
        QString historico;
    };
    const Caso casos[] = {
        {"nothing", [](TfrmEscolherServicoPrestado*) {}, QStringLiteral("ALTERAÇÃO DE SERVIÇO PRESTADO: ")},
        {"destination and km",
         [](TfrmEscolherServicoPrestado* d) {
             d->V1.edtTrasladoPara->setText(QStringLiteral("RUA C"));
             d->V1.edtKmTraslado->setValor(12);
         },
         QStringLiteral("ALTERAÇÃO DE SERVIÇO PRESTADO: Translado Para. Km. Translado. ")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Selected again on each turn, so the test does not rely on a selection surviving the save
        // that went before.
        seleciona(0);
        AoAbrir<TfrmEscolherServicoPrestado> altera([&c](TfrmEscolherServicoPrestado* d) {
            c.muda(d);
            d->btnSalvarClick();
        });
        aba().btnAlterarServicoClick();
        ASSERT_TRUE(altera.abriu);
        // The line names the changed fields, each followed by a full stop and a space. With no
        // change the list is empty and the text ends after the colon, but the line is written all
        // the same. The second case starts from the row as the first left it.
        EXPECT_EQ(historicoDe(db(), os_).last(), c.historico) << dialogs().lastMessage();
    }
    EXPECT_EQ(linha(id).zerada, 1);
    EXPECT_EQ(linha(id).dsPara.toString(), QStringLiteral("RUA C"));
    // Two saves and still one row: a change updates in place.
    EXPECT_EQ(contaServicos(), 1);
}

TEST_P(AbaDeServicos, ADailyRateMarksTheReplacedServicesOnlyWithItsRow)
{
    // Three services that differ just in their executor: career 1, career 2 and none. The daily
    // rate is for career 1, so this is the row whose premium it may replace.
    const int mesmo = servico(liberado_, 0, QDateTime(), QDateTime(), 1);
    const int outro = servico(liberado_, 0, QDateTime(), QDateTime(), 2);
    const int semCarreira = servico(liberado_, 0, QDateTime(), QDateTime(), 0);
    aba().MontaServicosPrestados();
    const auto marcados = [this] {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM funServicoPrestadoOS WHERE flComissaoZerada = 1"))
            .toInt();
    };
    // Ticks every row, including those of other executors, to show that the tick alone doesn't
    // decide what gets marked.
    const auto marca = [](TfrmEscolherServicoDiaria* e) {
        for (int i = 0; i < e->lsvServicosPrestado->topLevelItemCount(); ++i)
            e->lsvServicosPrestado->topLevelItem(i)->setCheckState(0, Qt::Checked);
        e->btnOKClick();
    };
    // Cancelled at the premiums (the order is concluded only for the check): nothing marked.
    {
        AoAbrir<TfrmEscolherServicoPrestado> preenche([&](TfrmEscolherServicoPrestado* d) {
            escolheTipo(*d, diaria_);
            d->V1.cmbExecutante->setChave(1);
            // Registered inside the first hook, because the chooser opens while the service dialog
            // is saving. It must exist before btnSalvarClick() is called.
            AoAbrir<TfrmEscolherServicoDiaria> escolhe([](TfrmEscolherServicoDiaria* e) { e->btnCancelarClick(); });
            d->btnSalvarClick();
            EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Nenhum serviço foi marcado para substituição."));
            // Cancelling the chooser leaves the service dialog open, so it has to be closed too,
            // or the click on the tab's button would not return.
            d->btnCancelar->click();
        });
        aba().btnIncluirServicoClick();
        EXPECT_EQ(marcados(), 0);
    }
    // Only the employees already on the order are offered, and the chooser lists the order's rows.
    AoAbrir<TfrmEscolherServicoPrestado> preenche([&](TfrmEscolherServicoPrestado* d) {
        escolheTipo(*d, diaria_);
        EXPECT_EQ(d->V1.cmbExecutante->count(), 3); // prompt, ANA, BRUNO
        d->V1.cmbExecutante->setChave(1);
        d->cmbExecutanteClick();
        AoAbrir<TfrmEscolherServicoDiaria> escolhe([&marca](TfrmEscolherServicoDiaria* e) {
            // The chooser lists all three services of the order, whoever performed them.
            EXPECT_EQ(e->lsvServicosPrestado->topLevelItemCount(), 3);
            marca(e);
        });
        d->btnSalvarClick();
    });
    aba().btnIncluirServicoClick();
    // The three stored services and the daily rate itself.
    EXPECT_EQ(contaServicos(), 4) << dialogs().lastMessage();
    // All three were ticked, but the mark went to the service of the daily rate's own executor.
    // Those of BRUNO and of nobody keep their premiums.
    EXPECT_EQ(linha(mesmo).zerada, 1);
    EXPECT_EQ(linha(outro).zerada, 0);
    EXPECT_EQ(linha(semCarreira).zerada, 0);
}

TEST_P(AbaDeServicos, ChooserRefusesAnEmptyChoiceAndShowsMissingExecutors)
{
    servico(liberado_, 0, QDateTime(), QDateTime(), 0);
    TfrmEscolherServicoDiaria e;
    e.MontaServicos(os_, 0);
    ASSERT_EQ(e.lsvServicosPrestado->topLevelItemCount(), 1);
    // A service without an executor still gets its line, with the name left blank. A query that
    // demanded a matching career would drop it from the list.
    EXPECT_EQ(e.lsvServicosPrestado->topLevelItem(0)->text(1), QString());
    e.btnOKClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Erro: Nenhum serviço foi marcado para substituição."));
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    TfrmEscolherServicoDiaria vazia;
    // An order without services gives an empty list and not an error.
    vazia.MontaServicos(linhas().ordem({4713, kAgora, 0, 0, 0, filial_, 0, 1}), 0);
    EXPECT_EQ(vazia.lsvServicosPrestado->topLevelItemCount(), 0);
}

TEST_P(AbaDeServicos, DeletionAsksAndWritesTheHistory)
{
    // Nothing is selected yet, so the tab answers with a message and asks no question.
    aba().btnExcluirServicoClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione um Serviço Antes de Excluir."));
    servico(liberado_, 0, QDateTime(), QDateTime());
    aba().MontaServicosPrestados();
    seleciona(0);
    // Answered No, the row stays and so does the selection, which the second click uses without
    // choosing again.
    dialogs().answers.enqueue(mrNo);
    aba().btnExcluirServicoClick();
    EXPECT_EQ(contaServicos(), 1);
    dialogs().answers.enqueue(mrYes);
    aba().btnExcluirServicoClick();
    EXPECT_EQ(contaServicos(), 0);
    // The history still names the kind after the row is gone.
    EXPECT_EQ(historicoDe(db(), os_).last(), QStringLiteral("EXCLUSÃO DO SERVIÇO PRESTADO: VELÓRIO"));
    EXPECT_EQ(aba().lvlTraslado->topLevelItemCount(), 0);
    EXPECT_EQ(aba().txtTransladoKgTotal1->text(), QStringLiteral("0"));
}

TEST_P(AbaDeServicos, TheTrackingLinkNeedsATransferStillRunning)
{
    exq::test::SettingsOverrides ajustes;
    // Written without a scheme and with a closing slash. The link must gain the one and not double
    // the other.
    ajustes.set("AreaDoCliente/Endereco", QStringLiteral("cliente.exemplo.com.br/"));
    // The kind has to allow the link as well; with this set, the two halves of the test differ
    // just in the transfer's period.
    db().exec(
        QStringLiteral("UPDATE funServicoPrestado SET flGerarLinkAcompanhamento = 1 WHERE idServicoPrestado = :t"),
        {{":t", traslado_}});
    // From 08:00 to 09:00, over an hour before the pinned ten o'clock: a transfer with everything
    // but the right time.
    servico(traslado_, veiculos_[0], kAgora.addSecs(-7200), kAgora.addSecs(-3600));
    aba().MontaServicosPrestados();
    aba().btnRastreamentoDeTransladoClick();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("A OS não possui os dados necessário para geração do link de acompanhamento"));
    // From 09:59 to 11:00, under way at ten. The finished transfer is still on the order and must
    // not stand in the way.
    servico(traslado_, veiculos_[0], kAgora.addSecs(-60), kAgora.addSecs(3600));
    aba().MontaServicosPrestados();
    aba().btnRastreamentoDeTransladoClick();
    // The path ends in the order's number, 4711, and not in its key.
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("https://cliente.exemplo.com.br/AcompanhamentoVeiculo/4711"));
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Texto Copiado Para Área de Transferência!")));
}

TEST_P(AbaDeServicos, StaffFlagMarksEmployeesAlreadyOnTheOrder)
{
    servico(liberado_, 0, QDateTime(), QDateTime(), 2);
    // No WHERE is needed, as the order's single service is the only row in the table. It now has
    // career 2 as executor and career 3 as helper, and both roles must count.
    db().exec(QStringLiteral("UPDATE funServicoPrestadoOS SET idCarreiraAjudante = 3"));
    const std::vector<PessoaDaEquipe> equipe = EquipeDaOS(db(), os_);
    // Three running careers; DIEGO's has ended. Fatal, because the entries are then read by index.
    ASSERT_EQ(equipe.size(), 3u);
    EXPECT_EQ(equipe[0].nmFuncionario, QStringLiteral("ANA"));
    // A zero marks someone not yet on the order, and a key above zero someone who is. ANA has no
    // service here; BRUNO executes and CARLA helps.
    EXPECT_EQ(equipe[0].idFuncionario, 0);
    EXPECT_GT(equipe[1].idFuncionario, 0);
    EXPECT_GT(equipe[2].idFuncionario, 0);
}

// Each fixture class is a suite of its own and needs its own line: without one, its parameterised
// tests would not run on the engines. The derived fixtures take over the helpers of
// ServicosPrestados but don't run its tests again.
EXQ_INSTANTIATE_DB_TEST(ServicosPrestados);
EXQ_INSTANTIATE_DB_TEST(DistanciaNoDialogo);
EXQ_INSTANTIATE_DB_TEST(AbaDeServicos);

} // namespace
