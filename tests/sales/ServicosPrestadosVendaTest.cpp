// The services performed for a sale: the dialog's checks in their order, a kind done once, the
// vehicle booked by another sale or an order, the second vehicle, the premiums (the band of half
// the distance, the hour rule), the road distance, and "Serviços Prestados" of the sale screen
// with its history, the second vehicle's row and the services a daily rate replaces.
#include "sales/ServicosPrestadosVenda.h"
#include "core/NumericEdits.h"
#include "core/services/MaskedEdit.h"
#include "core/uClasses.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "sales/Public.h"
#include "sales/screens/AbaDetalhamentoVenda.h"
#include "sales/screens/ServicosPrestadosVendaAba.h"
#include "sales/screens/ufrmCadVenda.h"
#include "sales/screens/ufrmEscolherServicoPrestadoVenda.h"
#include "tests/net/TestPeers.h"
#include "tests/sales/VendaFixture.h"
#include "tests/support/SettingsOverrides.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using exq::service_orders::TfrmEscolherServicoDiaria;
using exq::test::dialogs;

namespace {

// Monday 14 December 2026, ten in the morning.
const QDateTime kAgora(QDate(2026, 12, 14), QTime(10, 0));

// Seeds one branch, two vehicles, three staff, five kinds of service and one sale, and keeps the
// generated keys in members for the tests. The screen and road distance fixtures below derive from
// it and add their own set-up on top.
class ServicosVenda : public VendaTest {
public:
    void SetUp() override
    {
        VendaTest::SetUp();
        // A skip in the base set-up only returns from the base method, so this body has to stop by
        // itself; otherwise it would go on to seed the database for a skipped test.
        if (IsSkipped())
            return;
        // The tests write their periods as offsets from kAgora, so the clock is held at that same
        // instant.
        db().pinClock(kAgora);
        auto& c = db();
        filial_ = Local->idFilialUsuario;
        // The branch is marked as a provider of services, and its name is the one dialogo() hands
        // to the dialog, so the two must stay equal.
        c.exec(QStringLiteral("UPDATE tbgFilial SET flFilialPrestadoraServico = 1, nmFilial = 'MATRIZ' "
                              "WHERE idFilial = :f"),
               {{":f", filial_}});
        // Gives V1 with plate ABC0D00 and V2 with plate ABC1D00; the list of the sale screen is
        // later expected to show "V1 - ABC0D00".
        for (int i = 0; i < 2; ++i)
            veiculos_[i] = c.scalar(QStringLiteral("INSERT INTO frtVeiculo (nnVeiculo, dsPlaca, idFilial, flInativo) "
                                                   "VALUES (:n, :p, :f, 0) RETURNING idVeiculo"),
                                    {{":n", QStringLiteral("V%1").arg(i + 1)},
                                     {":p", QStringLiteral("ABC%1D00").arg(i)},
                                     {":f", filial_}})
                               .toInt();
        const char* nomes[] = {"ANA", "BRUNO", "CARLA"};
        for (int i = 0; i < 3; ++i) {
            // The employee's key is generated, while the career's key below is fixed by the loop:
            // ANA is 1, BRUNO 2, CARLA 3. The tests choose staff by these career numbers.
            const int f = c.scalar(QStringLiteral("INSERT INTO dbFolha.folFuncionario (nmFuncionario) VALUES (:n) "
                                                  "RETURNING idFuncionario"),
                                   {{":n", QString::fromLatin1(nomes[i])}})
                              .toInt();
            c.exec(QStringLiteral("INSERT INTO dbFolha.folCarreira (idCarreira, idFuncionario, flPorHora, "
                                  "flTercoSalarioBase) VALUES (:c, :f, 0, 0)"),
                   {{":c", i + 1}, {":f", f}});
        }
        // The kind's own premium is 1 cent for executor and helper, so an expected 5000 or 8000
        // can only come from the bands inserted below, not from this row.
        traslado_ = tipo(QStringLiteral("TRASLADO"), "flTraslado = 1, flExecutante = 1, flComissaoPorFaixas = 1, "
                                                     "vlComissaoExecutante = 1, vlComissaoAjudante = 1");
        // Bands of half the distance: 1 to 20 (up to 20.99) and 30 to 40.
        for (const auto& [de, ate, executante, ajudante] :
             {std::tuple{1, 20, 5000, 2500}, std::tuple{30, 40, 8000, 4000}})
            c.exec(QStringLiteral("INSERT INTO funComissaoServicoPrestado (idServicoPrestado, qtDe, qtAte, "
                                  "vlComissaoExecutante, vlComissaoAjudante) VALUES (:s, :de, :ate, :e, :a)"),
                   {{":s", traslado_}, {":de", de}, {":ate", ate}, {":e", executante}, {":a", ajudante}});
        // The once-only kind: it needs a period and an executor but no route, and pays a fixed
        // 3000 cents.
        cortejo_ = tipo(QStringLiteral("CORTEJO"),
                        "flExigeDataHora = 1, flExecutante = 1, flUnico = 1, vlComissaoExecutante = 3000");
        // A fixed 9000 cents, an amount that no band or hour rate here gives, so the daily rate's
        // row can be told from the others by its premium.
        diaria_ = tipo(QStringLiteral("DIÁRIA"), "flDiaria = 1, flExecutante = 1, vlComissaoExecutante = 9000");
        tanato_ = tipo(QStringLiteral("TANATOPRAXIA"), "flExigeFilial = 1, vlCusto = 12345");
        // As with the transfer, the kind's own premium of 1 cent stands apart from the amount
        // worked out by its rule, here the hourly rates of the next insert.
        plantao_ = tipo(QStringLiteral("PLANTÃO"), "flExigeDataHora = 1, flExecutante = 1, flComissaoPorHora = 1, "
                                                   "vlComissaoExecutante = 1");
        // Monday (2) from 08:00 to 18:00 at 12,00 an hour; 20,00 on call (not used by sales).
        c.exec(QStringLiteral("INSERT INTO funServicoPrestadoComissaoPorHora (idServicoPrestado, nnDiaSemana, "
                              "hrInicio, hrFim, vlComissao, vlComissaoSobreAviso) VALUES (:s, 2, '08:00:00', "
                              "'18:00:00', 1200, 2000)"),
               {{":s", plantao_}});
        venda_ = venda(linhas().pessoa(QStringLiteral("Cliente")));
    }
    int tipo(const QString& nome, const char* regras)
    {
        // The row is first inserted with its name alone, so flags not named in `regras` keep the
        // column defaults.
        const int id = db().scalar(QStringLiteral("INSERT INTO funServicoPrestado (nmServicoPrestado) VALUES (:n) "
                                                  "RETURNING idServicoPrestado"),
                                   {{":n", nome}})
                           .toInt();
        // `regras` is pasted into the statement as the SET list, not bound, so it must be valid
        // SQL; the callers pass literals only.
        db().exec(
            QStringLiteral("UPDATE funServicoPrestado SET %1 WHERE idServicoPrestado = :id").arg(QLatin1String(regras)),
            {{":id", id}});
        return id;
    }
    // A stored service of a sale (this one unless told).
    int servico(int tipo, int veiculo, const QDateTime& inicio, const QDateTime& fim, int executante = 1,
                qint64 venda = 0)
    {
        // Writes the row straight to the table, past the dialog's checks and without a history
        // line. A vehicle or executor of 0 becomes NULL, and a sale of 0 means venda_. The premium
        // of 100 cents and the 10 km are fixed, so a test that changes the row can see both being
        // replaced.
        return db()
            .scalar(QStringLiteral("INSERT INTO funServicoPrestadoVenda (idServicoPrestado, idVenda, "
                                   "idFilialPrestadora, idVeiculo, dtHrInicioVeiculo, dtHrFimVeiculo, "
                                   "idCarreiraExecutante, vlComissaoExecutante, qtServicoPrestado, idUsuarioCadastro, "
                                   "dtCadastro) VALUES (:t, :v, :f, :ve, :i, :fim, :e, 100, 10, :u, :agora) "
                                   "RETURNING idServicoPrestadoVenda"),
                    {{":t", tipo},
                     {":v", venda > 0 ? venda : venda_},
                     {":f", filial_},
                     {":ve", veiculo > 0 ? QVariant(veiculo) : QVariant()},
                     {":i", inicio},
                     {":fim", fim},
                     {":e", executante > 0 ? QVariant(executante) : QVariant()},
                     {":u", Local->idUsuario},
                     {":agora", kAgora}})
            .toInt();
    }
    // The dialog is shown without a modal loop, so a test can fill it, call its handlers directly
    // and read result() afterwards. The sale and the branch name are set before show().
    std::unique_ptr<TfrmEscolherServicoPrestadoVenda> dialogo()
    {
        auto d = std::make_unique<TfrmEscolherServicoPrestadoVenda>();
        d->idVenda = venda_;
        d->nomeFilial = QStringLiteral("MATRIZ");
        d->show();
        return d;
    }
    // Sets the key and then runs the change handler directly. Callers choose the kind first and
    // fill the other fields after it.
    static void escolheTipo(TfrmEscolherServicoPrestadoVenda& d, int tipo)
    {
        d.cmbServico->setChave(tipo);
        d.cmbServicoChange();
    }
    using Veiculo = TfrmEscolherServicoPrestadoVenda::Veiculo;
    // Fills the fields as text, the way a user types them. Only minutes survive the "HH:mm"
    // format, so the tests use whole minutes.
    static void periodo(const Veiculo& v, const QDateTime& inicio, const QDateTime& fim)
    {
        v.EdtDtInicioVeiculo->setTexto(inicio.toString(QStringLiteral("dd/MM/yyyy")));
        v.EdtHrInicioVeiculo->setTexto(inicio.toString(QStringLiteral("HH:mm")));
        v.EdtDtFimVeiculo->setTexto(fim.toString(QStringLiteral("dd/MM/yyyy")));
        v.EdtHrFimVeiculo->setTexto(fim.toString(QStringLiteral("HH:mm")));
    }
    // Fills everything a transfer needs for one vehicle, with ANA (1) as executor. It serves both
    // V1 and V2; a vehicle of 0 stands for none chosen.
    static void rota(const Veiculo& v, int veiculo, int km, const QDateTime& inicio, const QDateTime& fim)
    {
        v.edtTrasladoDe->setText(QStringLiteral("Rua A"));
        v.edtTrasladoPara->setText(QStringLiteral("Rua B"));
        v.edtKmTraslado->setValor(km);
        v.cmbExecutante->setChave(1);
        v.cmbVeiculo->setChave(veiculo);
        periodo(v, inicio, fim);
    }
    // The default of 30 km halves to 15, which lies in the band 1 to 20, so a test that does not
    // care about premiums is not refused for lack of a band.
    void traslado(TfrmEscolherServicoPrestadoVenda& d, int veiculo, const QDateTime& inicio, const QDateTime& fim,
                  int km = 30)
    {
        escolheTipo(d, traslado_);
        rota(d.V1, veiculo, km, inicio, fim);
    }
    QStringList historico() { return historicoVenda(venda_); }

    int filial_ = 0;
    int veiculos_[2] = {};
    int traslado_ = 0, cortejo_ = 0, diaria_ = 0, tanato_ = 0, plantao_ = 0;
    qint64 venda_ = 0;
};

// Most cases start from a transfer that would be accepted and spoil one thing, so the message must
// come from that one check. The block after the loop shows that the unspoiled form does close.
TEST_P(ServicosVenda, TheChecksRefuseInTheirOrder)
{
    // The first vehicle's period is 11:00 to 13:00 on the pinned day.
    const QDateTime inicio = kAgora.addSecs(3600);
    const QDateTime fim = kAgora.addSecs(3 * 3600);
    using Prepara = std::function<void(ServicosVenda&, TfrmEscolherServicoPrestadoVenda&)>;
    struct Caso {
        const char* nome;
        Prepara prepara;
        QString mensagem;
    };
    const Prepara transfer = [inicio, fim](ServicosVenda& t, TfrmEscolherServicoPrestadoVenda& d) {
        t.traslado(d, t.veiculos_[0], inicio, fim);
    };
    // Wraps a change so that it runs after the valid transfer has been filled in. The order
    // matters: filling the transfer later would overwrite the field just spoiled.
    const auto e = [transfer](std::function<void(TfrmEscolherServicoPrestadoVenda&)> depois) -> Prepara {
        return [transfer, depois](ServicosVenda& t, TfrmEscolherServicoPrestadoVenda& d) {
            transfer(t, d);
            depois(d);
        };
    };
    // Ticks the second vehicle and runs its handler before filling V2. That leg lasts one hour
    // over 10 km, whose half, 5, is in the first band.
    const auto segundo = [e](QDateTime inicio2, int veiculo) {
        return e([inicio2, veiculo](TfrmEscolherServicoPrestadoVenda& d) {
            d.chkSegundoVeiculo->setChecked(true);
            d.chkSegundoVeiculoClick();
            rota(d.V2, veiculo, 10, inicio2, inicio2.addSecs(3600));
        });
    };
    // A form with several gaps must tell the first failed check: the blank dialog lacks
    // everything, yet only the kind is asked for. The second vehicle must start strictly later
    // than the first ends: with an end at 13:00, a start at 13:00 is refused and one at 13:01 is
    // accepted.
    const std::vector<Caso> casos = {
        {"no kind", [](ServicosVenda&, TfrmEscolherServicoPrestadoVenda&) {},
         QStringLiteral("Informe o serviço prestado!")},
        {"branch required", [](ServicosVenda& t, TfrmEscolherServicoPrestadoVenda& d) { escolheTipo(d, t.tanato_); },
         QStringLiteral("Informe a filial prestadora do serviço!")},
        {"no executor", e([](auto& d) { d.V1.cmbExecutante->setChave(QVariant()); }),
         QStringLiteral("Informe o executante do serviço!")},
        {"no origin", e([](auto& d) { d.V1.edtTrasladoDe->clear(); }), QStringLiteral("O campo 'DE' é obrigatório")},
        {"no destination", e([](auto& d) { d.V1.edtTrasladoPara->setText(QStringLiteral("  ")); }),
         QStringLiteral("O campo 'PARA' é obrigatório")},
        {"no km", e([](auto& d) { d.V1.edtKmTraslado->setValor(0); }), QStringLiteral("O campo 'KM' é obrigatório!")},
        {"no vehicle", e([](auto& d) { d.V1.cmbVeiculo->setChave(QVariant()); }),
         QStringLiteral("Informe o veículo do traslado!")},
        {"empty start date", e([](auto& d) { d.V1.EdtDtInicioVeiculo->setTexto(QString()); }),
         QStringLiteral("O campo \"Dt. Início\" é obrigatório")},
        {"empty end hour", e([](auto& d) { d.V1.EdtHrFimVeiculo->setTexto(QString()); }),
         QStringLiteral("O campo \"Hr. Fim\" é obrigatório")},
        {"impossible end date", e([](auto& d) { d.V1.EdtDtFimVeiculo->setTexto(QStringLiteral("31/02/2026")); }),
         QStringLiteral("A data digitada no campo \"Dt. Fim\" é inválida!")},
        {"impossible start hour", e([](auto& d) { d.V1.EdtHrInicioVeiculo->setTexto(QStringLiteral("25:00")); }),
         QStringLiteral("A hora digitada no campo \"Hr. Início\" é inválida!")},
        {"start after end", [inicio, fim](ServicosVenda& t, auto& d) { t.traslado(d, t.veiculos_[0], fim, inicio); },
         QStringLiteral("A data final não pode ser menor que a data inicial!")},
        {"a cortege without dates",
         [](ServicosVenda& t, auto& d) {
             // The executor is set so that the checks get as far as the period, which this kind
             // requires although it has no route.
             escolheTipo(d, t.cortejo_);
             d.V1.cmbExecutante->setChave(1);
         },
         QStringLiteral("O campo \"Dt. Início\" é obrigatório")},
        {"second vehicle without a vehicle", segundo(fim.addSecs(60), 0),
         QStringLiteral("Informe o veículo do Traslado!")},
        {"second vehicle starting as the first ends", segundo(fim, veiculos_[1]),
         QStringLiteral(
             "A Data Inicio do segundo Veiculo Não pode ser Menor que a data/hora fim do primeiro veiculo!")},
        {"second vehicle the same", segundo(fim.addSecs(60), veiculos_[0]),
         QStringLiteral("Foi definido que haverá um segundo Veíclo, Porém foi marcado o mesmo Veiculo!")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Messages are kept between dialogs, so they are cleared here; otherwise lastMessage()
        // could be the one of the previous case.
        exq::test::resetDialogs();
        auto d = dialogo();
        c.prepara(*this, *d);
        d->btnSalvarClick();
        // The message alone would not prove a refusal, since a dialog could warn and still close;
        // both are checked.
        EXPECT_NE(d->result(), mrOk);
        EXPECT_EQ(dialogs().lastMessage(), c.mensagem);
    }
    // Complete, with a second vehicle starting a minute after the first ends, it closes.
    exq::test::resetDialogs();
    auto d = dialogo();
    // segundo() returns a preparation, which is run at once here with the fixture and the dialog.
    segundo(fim.addSecs(60), veiculos_[1])(*this, *d);
    d->btnSalvarClick();
    EXPECT_EQ(d->result(), mrOk) << dialogs().lastMessage().toStdString();
    // The test never picks a branch, so this key was filled in by the dialog, which was given only
    // the name MATRIZ.
    EXPECT_EQ(d->idFilialPrestadora, filial_);
}

TEST_P(ServicosVenda, AOnceOnlyKindIsRefusedAgainButNotOnItsOwnRow)
{
    // The stored cortege of this sale is what blocks a new one; its key is used below to open the
    // dialog as an edit of that same row.
    const int existente = servico(cortejo_, 0, kAgora, kAgora.addSecs(3600));
    // Another sale's cortege does not count.
    servico(cortejo_, 0, kAgora, kAgora.addSecs(3600), 1, venda(linhas().pessoa(QStringLiteral("Outro"))));
    // 0 is a new service and must be refused. With the stored row's key the search has to leave
    // that row out, and the other sale's cortege must not count, or the edit would be refused too.
    for (const int editado : {0, existente}) {
        SCOPED_TRACE(editado);
        exq::test::resetDialogs();
        auto d = dialogo();
        d->idServicoPrestadoVenda = editado;
        d->idServicoPrestado = editado > 0 ? cortejo_ : 0;
        escolheTipo(*d, cortejo_);
        d->V1.cmbExecutante->setChave(1);
        // The kind requires a period, so one is given; without it the dialog would stop at the
        // dates and the second pass could not close.
        periodo(d->V1, kAgora, kAgora.addSecs(60));
        d->btnSalvarClick();
        if (editado == 0)
            EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Serviço prestado já existente na venda!"));
        else
            EXPECT_EQ(d->result(), mrOk) << dialogs().lastMessage().toStdString();
    }
}

TEST_P(ServicosVenda, AVehicleBookedElsewhereIsAskedAbout)
{
    const QDateTime inicio = kAgora.addSecs(3600);
    const QDateTime fim = kAgora.addSecs(3 * 3600);
    // Books V1 for another sale from 13:00 to 14:00; the cases below are placed around these two
    // edges.
    const int daVenda = servico(traslado_, veiculos_[0], fim, fim.addSecs(3600), 1,
                                venda(linhas().pessoa(QStringLiteral("Outro Cliente"))));
    // `excluido` is the key of the sale's row to leave out of the count, 0 for none; `reservas` is
    // the number of bookings expected.
    struct Caso {
        const char* nome;
        QDateTime inicio, fim;
        int excluido;
        int reservas;
    };
    // The other sale's booking runs [fim, fim + 1h).
    const Caso casos[] = {
        {"ends as the booking starts", inicio, fim, 0, 0},
        {"one minute of overlap", inicio, fim.addSecs(60), 0, 1},
        {"starts as the booking ends", fim.addSecs(3600), fim.addSecs(7200), 0, 0},
        {"inside it", fim.addSecs(60), fim.addSecs(120), 0, 1},
        {"the booking is the row being changed", inicio, fim.addSecs(60), daVenda, 0},
    };
    // Touching periods do not overlap: 11:00 to 13:00 and 14:00 to 15:00 both count 0, while 11:00
    // to 13:01 counts 1. A comparison that let the edges meet would fail the first and third
    // cases.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(exq::sales::ReservasDoVeiculo(db(), veiculos_[0], c.inicio, c.fim, c.excluido), c.reservas);
        // The second vehicle has no booking yet, so a count above 0 would mean the search ignores
        // the vehicle.
        EXPECT_EQ(exq::sales::ReservasDoVeiculo(db(), veiculos_[1], c.inicio, c.fim, c.excluido), 0);
    }
    // An order's booking counts as a sale's; the order's key never leaves a sale's row out.
    const int os = linhas().ordem({4711, kAgora, 0, 0, 0, filial_, 0, 1});
    // The order books V2 from 11:00 to 13:00, which the dialog part below runs into.
    const int daOS = db().scalar(QStringLiteral("INSERT INTO funServicoPrestadoOS (idServicoPrestado, idOS, idVeiculo, "
                                                "dtHrInicioVeiculo, dtHrFimVeiculo) VALUES (:t, :os, :v, :i, :f) "
                                                "RETURNING idServicoPrestadoOS"),
                                 {{":t", traslado_}, {":os", os}, {":v", veiculos_[1]}, {":i", inicio}, {":f", fim}})
                         .toInt();
    // Sales and orders keep their services in separate tables with their own keys, so the same
    // number may exist in both. Passing the order's key as the excluded one must therefore still
    // count its booking.
    EXPECT_EQ(exq::sales::ReservasDoVeiculo(db(), veiculos_[1], inicio, fim, daOS), 1);

    // The dialog asks; No keeps it open, Yes closes it.
    for (const int resposta : {int(mrNo), int(mrYes)}) {
        exq::test::resetDialogs();
        // The answer is queued before saving, because the question is asked and answered inside
        // btnSalvarClick().
        dialogs().answers.enqueue(resposta);
        auto d = dialogo();
        // 11:01 to 13:00 lies within the order's booking of V2, so the question must come up.
        traslado(*d, veiculos_[1], inicio.addSecs(60), fim);
        d->btnSalvarClick();
        // Stops the test when nothing was shown, since last() needs a list that is not empty.
        ASSERT_FALSE(dialogs().shown.isEmpty());
        EXPECT_EQ(dialogs().shown.last().text,
                  QStringLiteral("Esse veículo já está associado a outra Venda ou OS. Deseja continuar?"));
        // Checks both directions at once: Yes must close with mrOk and No must not.
        EXPECT_EQ(d->result() == mrOk, resposta == mrYes);
    }
}

TEST_P(ServicosVenda, PremiumsTakeTheBandOfHalfTheDistanceOrTheHours)
{
    struct Caso {
        int km;
        qint64 executante; // -1: refused
        qint64 ajudante;
    };
    // 41 km: 20.5 is inside 1 to 20.99; 42: 21 is in no band; 60: 30 opens the second band.
    const Caso casos[] = {{2, 5000, 2500},  {1, -1, 0},       {41, 5000, 2500}, {42, -1, 0},
                          {60, 8000, 4000}, {81, 8000, 4000}, {82, -1, 0}};
    // The lower edge is 2 km, whose half is 1; 1 km gives 0.5 and is below the first band. A band
    // reaches up to the next whole number: 81 km gives 40.5 and still belongs to 30 to 40, while
    // 82 gives 41 and is refused.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.km);
        exq::test::resetDialogs();
        auto d = dialogo();
        traslado(*d, veiculos_[0], kAgora.addSecs(60), kAgora.addSecs(120), c.km);
        // A helper is chosen so that the second amount of the band is worked out as well.
        d->V1.cmbAjudante->setChave(2);
        d->btnSalvarClick();
        if (c.executante < 0) {
            EXPECT_NE(d->result(), mrOk);
            // The refusal quotes the whole distance, not the half that was looked up.
            EXPECT_TRUE(dialogs().lastMessage().contains(QStringLiteral("metade de %1 km").arg(c.km)))
                << dialogs().lastMessage().toStdString();
            // Premiums mean nothing after a refusal, so the helper's 0 in those cases is never
            // compared.
            continue;
        }
        ASSERT_EQ(d->result(), mrOk) << dialogs().lastMessage().toStdString();
        EXPECT_EQ(d->vlComissaoExecutante.cents(), c.executante);
        EXPECT_EQ(d->vlComissaoAjudante.cents(), c.ajudante);
    }
    // The hour rule at the normal rate: Monday 17:00 to 19:30 has one hour inside the rate.
    auto d = dialogo();
    escolheTipo(*d, plantao_);
    d->V1.cmbExecutante->setChave(3);
    periodo(d->V1, QDateTime(QDate(2026, 12, 14), QTime(17, 0)), QDateTime(QDate(2026, 12, 14), QTime(19, 30)));
    d->btnSalvarClick();
    ASSERT_EQ(d->result(), mrOk) << dialogs().lastMessage().toStdString();
    // One hour at 1200 cents. Paying all two and a half hours would give 3000, and the on-call
    // rate would give 2000, so either mistake shows.
    EXPECT_EQ(d->vlComissaoExecutante.cents(), 1200);
}

// --- the road distance ---

class DistanciaVenda : public ServicosVenda {
protected:
    void SetUp() override
    {
        ServicosVenda::SetUp();
        // The skip has to be tested again at each level, as the parent's early return does not end
        // this method.
        if (IsSkipped())
            return;
        ASSERT_TRUE(peer_.listening());
        // These settings lead the distance lookup to the test server on this machine: its address,
        // the key, its certificate authority file, the time limit and the permitted host.
        ajustes_.set("DistanciaRodoviaria/Servico", peer_.address());
        ajustes_.set("DistanciaRodoviaria/Chave", QString::fromLatin1(exq::test::RoadDistanceTestServer::kKey));
        ajustes_.set("DistanciaRodoviaria/CertificadoCA", peer_.caFile());
        ajustes_.set("DistanciaRodoviaria/TempoLimite", QStringLiteral("1"));
        ajustes_.set("Rede/ServidoresPermitidos", QStringLiteral("127.0.0.1"));
    }
    static QByteArray resposta(const char* texto, int metros)
    {
        // A reply with a single route. The addresses are what the dialog is expected to write over
        // the typed ones, and the distance comes twice, as text and in metres. `texto` must not
        // hold a "%2", which the second arg() would replace.
        return QStringLiteral("{\"origin_addresses\":[\"Origem, SP, Brasil\"],\"destination_addresses\":[\"Destino, "
                              "SP, Brasil\"],\"rows\":[{\"elements\":[{\"distance\":{\"text\":\"%1\",\"value\":%2},"
                              "\"status\":\"OK\"}]}],\"status\":\"OK\"}")
            .arg(QString::fromLatin1(texto))
            .arg(metros)
            .toUtf8();
    }
    // Declared before ajustes_, so it is destroyed after it: the settings that name this server go
    // while the server still exists.
    exq::test::RoadDistanceTestServer peer_;
    exq::test::SettingsOverrides ajustes_;
};

TEST_P(DistanciaVenda, LeavingARouteFieldFillsTheRouteAndWholeKilometres)
{
    struct Caso {
        const char* nome;
        QByteArray corpo;
        bool retorno;
        int km;
    };
    // Kilometres are rounded up, and before doubling: 12300 m is 12.3, becomes 13, and there and
    // back gives 26. Doubling first would give 24.6 and then 25. 850 m becomes 1. The failures
    // further down rely on the last case leaving 1 km in the field.
    const Caso casos[] = {
        {"12,3 km", resposta("12,3 km", 12300), false, 13},
        {"12,3 km there and back", resposta("12,3 km", 12300), true, 26},
        {"850 m", resposta("850 m", 850), false, 1},
    };
    auto d = dialogo();
    escolheTipo(*d, traslado_);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The reply is set before the exit handler runs, because the handler makes the request.
        peer_.answer(200, c.corpo);
        d->V1.chkIdaVinda->setChecked(c.retorno);
        // Both addresses are typed again in each round, since the previous reply replaced them.
        d->V1.edtTrasladoDe->setText(QStringLiteral("Rua das Flores, 100, Centro, Campinas, SP"));
        d->V1.edtTrasladoPara->setText(QStringLiteral("Avenida Brasil, 2000, SP"));
        d->edtTrasladoParaExit();
        EXPECT_EQ(d->V1.edtKmTraslado->Valor(), c.km);
        EXPECT_EQ(d->V1.edtTrasladoDe->text(), QStringLiteral("Origem, SP, Brasil"));
        EXPECT_EQ(d->V1.edtTrasladoPara->text(), QStringLiteral("Destino, SP, Brasil"));
    }
    // A failure is told; what was there stays and can be typed over.
    for (const auto& [status, corpo] : {std::pair{200, QByteArray("{\"rows\": [")}, std::pair{503, QByteArray("{}")}}) {
        exq::test::resetDialogs();
        // The two failures differ: a success status with JSON cut short, then an error status with
        // a well-formed body. Both must lead to the same opening of the message.
        peer_.answer(status, corpo);
        d->V1.edtTrasladoDe->setText(QStringLiteral("A"));
        d->edtTrasladoParaExit();
        EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Erro ao realizar a consulta de lugares: ")));
        // The 1 is left over from the "850 m" case, which shows that a failed lookup does not
        // clear or overwrite the distance.
        EXPECT_EQ(d->V1.edtKmTraslado->Valor(), 1);
        EXPECT_EQ(d->V1.edtTrasladoDe->text(), QStringLiteral("A"));
    }
    // Three successful lookups and two failed ones: one request for each time the field is left,
    // with no repeat after a failure.
    ASSERT_EQ(peer_.requests().size(), 5);
    const auto pedido = peer_.requests().first();
    EXPECT_EQ(pedido.method, "POST");
    EXPECT_EQ(pedido.body, "{}");
    EXPECT_TRUE(pedido.target.startsWith(exq::test::RoadDistanceTestServer::kPath));
    // The typed origin is sent with ",Brasil" added at the end.
    EXPECT_EQ(exq::test::RoadDistanceTestServer::query(pedido).value(QStringLiteral("origins")),
              QStringLiteral("Rua das Flores, 100, Centro, Campinas, SP,Brasil"));
}

// --- "Serviços Prestados" of the sale screen ---

class AbaServicosVenda : public ServicosVenda {
protected:
    void SetUp() override
    {
        ServicosVenda::SetUp();
        if (IsSkipped())
            return;
        tela = std::make_unique<TfrmCadVenda>();
        tela->show();
        // Moves the query to the fixture's sale before SetFields() is called, so that the screen
        // works on venda_ and not on whichever row it opened at.
        for (int i = 0; i < tela->QRY->rowCount(); ++i)
            if (tela->QRY->value(i, QStringLiteral("idVenda")).toLongLong() == venda_)
                tela->QRY->setRecNo(i);
        tela->SetFields();
    }
    void TearDown() override
    {
        // The screen holds a query of its own, so it is destroyed before the base class tears
        // down.
        tela.reset();
        ServicosVenda::TearDown();
    }
    ServicosPrestadosVendaAba& aba() { return *tela->Detalhamento->Servicos; }
    void seleciona(int linha)
    {
        // The line must exist, because topLevelItem() returns null outside the range and the item
        // is used unchecked; rows stored by a test need MontaServicos() first.
        QTreeWidgetItem* item = aba().lsvServicos->topLevelItem(linha);
        aba().lsvServicos->setCurrentItem(item);
        item->setSelected(true);
    }
    // Runs `prepara` on the dialog when it opens, then presses "Gravar".
    void aoAbrir(std::function<void(TfrmEscolherServicoPrestadoVenda&)> prepara)
    {
        // Has to be called before the button that opens the dialog, since that click returns only
        // after the dialog has closed.
        AoAbrirModal<TfrmEscolherServicoPrestadoVenda>([prepara](TfrmEscolherServicoPrestadoVenda* d) {
            prepara(*d);
            d->btnSalvar->click();
            // A dialog still visible after saving was refused. It is rejected here so that the
            // modal call returns and the test fails with the message instead of waiting forever.
            if (d->isVisible()) {
                ADD_FAILURE() << "refused: " << dialogs().lastMessage().toStdString();
                d->reject();
            }
        });
    }
    QVariant coluna(int id, const char* nome)
    {
        // The column name is pasted into the statement, so it must be a literal of the test; a
        // NULL column comes back as a null QVariant.
        return db().scalar(QStringLiteral("SELECT %1 FROM funServicoPrestadoVenda WHERE idServicoPrestadoVenda = :id")
                               .arg(QLatin1String(nome)),
                           {{":id", id}});
    }
    std::unique_ptr<TfrmCadVenda> tela;
};

TEST_P(AbaServicosVenda, ATransferWithASecondVehicleIsTwoRowsWithTheirHistory)
{
    const QDateTime inicio = kAgora.addSecs(3600);
    const QDateTime fim = kAgora.addSecs(2 * 3600);
    aoAbrir([this, inicio, fim](TfrmEscolherServicoPrestadoVenda& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Incluir Serviço Prestado"));
        // Half of 40 km is 20, in the first band, while the 62 km of the second vehicle give 31,
        // in the second band. The two rows must therefore carry different premiums.
        traslado(d, veiculos_[0], inicio, fim, 40);
        d.V1.cmbAjudante->setChave(2);
        d.chkSegundoVeiculo->setChecked(true);
        d.chkSegundoVeiculoClick();
        rota(d.V2, veiculos_[1], 62, fim.addSecs(60), fim.addSecs(3600));
    });
    aba().btnIncluirServicoClick();
    ASSERT_EQ(aba().Linhas().size(), 2u);
    // The total adds both legs: 40 + 62.
    EXPECT_EQ(aba().edtKmTotalTraslado->Valor(), 102);
    const TServicoPrestadoVenda primeiro = aba().Linhas()[0];
    const TServicoPrestadoVenda segundo = aba().Linhas()[1];
    // The origin was typed as "Rua A"; it is kept in capitals.
    EXPECT_EQ(primeiro.dsDe, QStringLiteral("RUA A"));
    EXPECT_EQ(primeiro.vlComissaoExecutante.cents(), 5000);
    EXPECT_EQ(primeiro.vlComissaoAjudante.cents(), 2500);
    EXPECT_EQ(primeiro.idCarreiraAjudante, 2);
    EXPECT_EQ(segundo.idVeiculo, veiculos_[1]);
    EXPECT_EQ(segundo.vlComissaoExecutante.cents(), 8000);
    // No helper was chosen for the second vehicle, so the column must be NULL and not the 4000
    // cents the band would pay one.
    EXPECT_TRUE(coluna(segundo.idServicoPrestadoVenda, "vlComissaoAjudante").isNull());
    EXPECT_EQ(segundo.idFilialPrestadora, filial_);
    // One history line for each row, in the order of the vehicles, with the second marked as such.
    EXPECT_EQ(historico(), (QStringList{QStringLiteral("INCLUSÃO DE SERVIÇO PRESTADO: TRASLADO"),
                                        QStringLiteral("INCLUSÃO DE SERVIÇO PRESTADO - 2º VEICULO: TRASLADO")}));
    EXPECT_EQ(aba().lsvServicos->topLevelItem(0)->text(2), QStringLiteral("ANA"));
    EXPECT_EQ(aba().lsvServicos->topLevelItem(0)->text(9), QStringLiteral("V1 - ABC0D00"));
}

TEST_P(ServicosVenda, AFailedRowOrMarkLeavesNothingOfTheService)
{
    // The second row names a kind that is not there: its insert fails after the first's.
    exq::sales::ServicoPrestado primeiro;
    // A complete transfer by itself, so that the failures below come only from the second row and
    // from the replaced service.
    primeiro.idServicoPrestado = traslado_;
    primeiro.flTraslado = true;
    primeiro.idFilialPrestadora = filial_;
    primeiro.km = 10;
    primeiro.idVeiculo = veiculos_[0];
    primeiro.inicio = kAgora;
    primeiro.fim = kAgora.addSecs(3600);
    exq::sales::ServicoPrestado segundo = primeiro;
    segundo.idServicoPrestado = 999999;
    const exq::sales::Autor autor{Local->idUsuario, kAgora};
    EXPECT_THROW(exq::sales::InsereServicosPrestadosVenda(db(), venda_, {primeiro, segundo},
                                                          {QStringLiteral("A"), QStringLiteral("B")}, {}, autor),
                 exq::db::DbError);
    // A replaced service that is not there fails the daily rate's row with it.
    EXPECT_THROW(
        exq::sales::InsereServicosPrestadosVenda(db(), venda_, {primeiro}, {QStringLiteral("A")}, {424242}, autor),
        exq::db::DbError);
    // Neither call may leave anything behind, not even the first row that had gone in before the
    // failure. The whole table can be counted because the fixture stores no service.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funServicoPrestadoVenda")), 0);
    EXPECT_TRUE(historico().isEmpty());
    // A kind without route keeps none, nor a vehicle.
    exq::sales::ServicoPrestado cortejo = primeiro;
    // The copy still carries the transfer's vehicle and 10 km, and an origin is added below. The
    // NULL columns checked afterwards therefore show that the values were dropped, not that they
    // were never given.
    cortejo.idServicoPrestado = cortejo_;
    cortejo.flTraslado = false;
    cortejo.flExigeDataHora = true;
    cortejo.dsDe = QStringLiteral("Rua A");
    const QList<int> chaves =
        exq::sales::InsereServicosPrestadosVenda(db(), venda_, {cortejo}, {QStringLiteral("C")}, {}, autor);
    ASSERT_EQ(chaves.size(), 1);
    exq::db::Query q(db(), QStringLiteral("SELECT * FROM funServicoPrestadoVenda WHERE idServicoPrestadoVenda = :id"),
                     {{":id", chaves[0]}});
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.isNull(QStringLiteral("dsDe")));
    EXPECT_TRUE(q.isNull(QStringLiteral("idVeiculo")));
    EXPECT_TRUE(q.isNull(QStringLiteral("qtServicoPrestado")));
    // The period stays, because this kind requires a date and hour.
    EXPECT_FALSE(q.isNull(QStringLiteral("dtHrInicioVeiculo")));
    // The only history line is that of the insert that succeeded.
    EXPECT_EQ(historico(), QStringList{QStringLiteral("C")});
}

TEST_P(AbaServicosVenda, AChangeWritesWhatChangedAppliesTheBandAndKeepsTheMark)
{
    const QDateTime inicio = kAgora.addSecs(3600);
    const QDateTime fim = kAgora.addSecs(2 * 3600);
    const int id = servico(traslado_, veiculos_[0], inicio, fim);
    // Adds what servico() does not write: the route and the mark that the premium was replaced by
    // a daily rate.
    db().exec(QStringLiteral("UPDATE funServicoPrestadoVenda SET dsDe = 'RUA A', dsPara = 'RUA B', "
                             "flComissaoZerada = 1 WHERE idServicoPrestadoVenda = :id"),
              {{":id", id}});
    // The screen was loaded in SetUp, before this row existed, so the list is built again before a
    // line is selected.
    aba().MontaServicos();
    seleciona(0);
    aoAbrir([this, fim](TfrmEscolherServicoPrestadoVenda& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Alterar Serviço Prestado "));
        // A transfer's origin is asked again; the rest came from the row.
        EXPECT_TRUE(d.V1.edtTrasladoDe->text().isEmpty());
        EXPECT_EQ(d.V1.edtTrasladoPara->text(), QStringLiteral("RUA B"));
        // A second vehicle can be added only with a new service, not when changing a stored row.
        EXPECT_FALSE(d.chkSegundoVeiculo->isVisible());
        EXPECT_EQ(d.V1.cmbVeiculo->Chave().toInt(), veiculos_[0]);
        // Three fields change: the origin from RUA A, the distance from 10 to 70 km and the end
        // from 12:00 to 12:01. The history line below must name these three and nothing else.
        d.V1.edtTrasladoDe->setText(QStringLiteral("Rua C"));
        d.V1.edtKmTraslado->setValor(70);
        d.V1.EdtHrFimVeiculo->setTexto(fim.addSecs(60).toString(QStringLiteral("HH:mm")));
    });
    aba().btnAlterarServicoClick();
    EXPECT_EQ(historico().value(0),
              QStringLiteral("ALTERAÇÃO DE SERVIÇO PRESTADO: HR. Fim. Translado De. Km. Translado. "));
    EXPECT_EQ(coluna(id, "dsDe").toString(), QStringLiteral("RUA C"));
    EXPECT_EQ(coluna(id, "vlComissaoExecutante").toLongLong(), 8000); // 35 is in the band 30 to 40
    // The dialog was not asked about this mark, so saving the change must not reset it.
    EXPECT_EQ(coluna(id, "flComissaoZerada").toInt(), 1);
    EXPECT_EQ(coluna(id, "idUsuarioCadastro").toInt(), Local->idUsuario);

    // Without a selected line.
    aba().lsvServicos->clearSelection();
    aba().btnAlterarServicoClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione o serviço que será alterado."));
}

TEST_P(AbaServicosVenda, ADailyRateMarksOnlyTheSameExecutorsServices)
{
    // One stored service for ANA (1) and one for BRUNO (2); CARLA gets none, so she must be
    // missing from the executors offered.
    const int daAna = servico(cortejo_, 0, kAgora, kAgora.addSecs(60), 1);
    const int doBruno = servico(traslado_, veiculos_[0], kAgora, kAgora.addSecs(60), 2);
    aba().MontaServicos();
    // Only staff already on the sale can be chosen for a daily rate.
    QStringList executantes;
    AoAbrirModal<TfrmEscolherServicoPrestadoVenda>([&](TfrmEscolherServicoPrestadoVenda* d) {
        escolheTipo(*d, diaria_);
        for (int i = 0; i < d->V1.cmbExecutante->count(); ++i)
            executantes << d->V1.cmbExecutante->itemText(i);
        d->V1.cmbExecutante->setChave(1);
        d->cmbExecutanteClick();
        // The chooser opens from within the save, so its handler is set before the click. It ticks
        // every service offered, and BRUNO's must still end up unmarked.
        AoAbrirModal<TfrmEscolherServicoDiaria>([](TfrmEscolherServicoDiaria* c) {
            for (int i = 0; i < c->lsvServicosPrestado->topLevelItemCount(); ++i)
                c->lsvServicosPrestado->topLevelItem(i)->setCheckState(0, Qt::Checked);
            c->btnOK->click();
        });
        d->btnSalvar->click();
    });
    aba().btnIncluirServicoClick();
    // The first entry is the prompt of the combo; the others are the staff with a service on this
    // sale.
    EXPECT_EQ(executantes,
              (QStringList{QStringLiteral("--ESCOLHA O EXECUTANTE"), QStringLiteral("ANA"), QStringLiteral("BRUNO")}));
    EXPECT_EQ(coluna(daAna, "flComissaoZerada").toInt(), 1);
    EXPECT_EQ(coluna(doBruno, "flComissaoZerada").toInt(), 0);
    // The two stored services stay in the list beside the new daily rate; a replaced service is
    // marked, not deleted.
    EXPECT_EQ(aba().Linhas().size(), 3u);
    EXPECT_EQ(aba().Linhas().back().vlComissaoExecutante.cents(), 9000);
}

TEST_P(AbaServicosVenda, ACancelledChooserSavesNothing)
{
    // Gives ANA a service on the sale, so that she can be chosen for the daily rate and the
    // chooser has something to offer.
    servico(cortejo_, 0, kAgora, kAgora.addSecs(60), 1);
    auto d = dialogo();
    escolheTipo(*d, diaria_);
    d->V1.cmbExecutante->setChave(1);
    AoAbrirModal<TfrmEscolherServicoDiaria>([](TfrmEscolherServicoDiaria* c) { c->btnCancelar->click(); });
    d->btnSalvarClick();
    EXPECT_NE(d->result(), mrOk);
    // Cancelling the chooser returns to the open dialog, so the user can still correct the entry.
    EXPECT_TRUE(d->isVisible());
}

TEST_P(AbaServicosVenda, DeletionAsksAndWritesTheHistory)
{
    servico(cortejo_, 0, kAgora, kAgora.addSecs(60));
    aba().MontaServicos();
    aba().lsvServicos->clearSelection();
    aba().btnExcluirServicoClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione o serviço a ser excluído."));
    seleciona(0);
    // With No the row must survive; the same selected line is then deleted with Yes.
    dialogs().answers.enqueue(mrNo);
    aba().btnExcluirServicoClick();
    EXPECT_EQ(aba().Linhas().size(), 1u);
    dialogs().answers.enqueue(mrYes);
    aba().btnExcluirServicoClick();
    EXPECT_TRUE(aba().Linhas().empty());
    // The history has this one line only: servico() writes none, and neither the missing selection
    // nor the No may add one.
    EXPECT_EQ(historico(), QStringList{QStringLiteral("EXCLUSÃO DO SERVIÇO PRESTADO: CORTEJO")});
}

// Parameterised tests run only for a suite that is instantiated, and a derived fixture is a suite
// of its own, so each of the three classes needs its line here.
EXQ_INSTANTIATE_DB_TEST(ServicosVenda);
EXQ_INSTANTIATE_DB_TEST(DistanciaVenda);
EXQ_INSTANTIATE_DB_TEST(AbaServicosVenda);

} // namespace
