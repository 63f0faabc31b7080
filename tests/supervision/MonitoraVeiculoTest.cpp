// "Monitoramento de Veículo": the vehicles used inside the window of dates and times, its
// filters and checks, and its own section of Config.ini.
#include "core/services/MaskedEdit.h"
#include "supervision/screens/ufrmMonitoraVeiculo.h"
#include "tests/supervision/MonitoresFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

namespace {

// Tests a monitor screen that lists vehicle uses, by writing rows straight into the database,
// opening the screen and comparing what its list shows. Prepara lays down the regionals, branches,
// vehicles, service and executor, and its ids feed the later helpers, so it has to run before uso.
// A test then nests novaOrdem inside uso to create an order and one vehicle use on it, and only
// afterwards opens the screen. Times are built on the fixture's pinned clock, so the expected
// texts stay fixed. The last test needs no rows and covers the window's place in the ini file.
class MonitoraVeiculo : public MonitoresTest {
protected:
    void Prepara()
    {
        norte = regional(QStringLiteral("NORTE"));
        sul = regional(QStringLiteral("SUL"));
        // SetUp created this branch with no regional. Tying it to NORTE here and the new branch to
        // SUL gives the regional filter two sides to tell apart.
        db().exec(QStringLiteral("UPDATE tbgFilial SET idRegional = :r WHERE idFilial = :f"),
                  {{":r", norte}, {":f", filialA}});
        filialSul = filial(QStringLiteral("FILIAL SUL"), true, sul);
        // The blanks around number and plate are deliberate: the list is expected to show "12 -
        // ABC1D23 - FILIAL A", without them.
        carro = veiculo(QStringLiteral(" 12 "), QStringLiteral(" ABC1D23 "), filialA);
        carroSul = veiculo(QStringLiteral("40"), QStringLiteral("XYZ9K88"), filialSul);
        servico = db().scalar(QStringLiteral("INSERT INTO funServicoPrestado (nmServicoPrestado) "
                                             "VALUES ('REMOÇÃO') RETURNING idServicoPrestado"))
                      .toInt();
        const int funcionario = db().scalar(QStringLiteral("INSERT INTO dbFolha.folFuncionario (nmFuncionario) "
                                                           "VALUES ('JOÃO MOTORISTA') RETURNING idFuncionario"))
                                    .toInt();
        // A use refers to the career, not the employee, so the executor's name is reached through
        // this row.
        carreira = db().scalar(QStringLiteral("INSERT INTO dbFolha.folCarreira (idFuncionario) VALUES (:f) "
                                              "RETURNING idCarreira"),
                               {{":f", funcionario}})
                       .toInt();
    }
    int regional(const QString& nome)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES (:n) RETURNING idRegional"),
                    {{":n", nome}})
            .toInt();
    }
    int veiculo(const QString& numero, const QString& placa, int idFilial)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO frtVeiculo (nnVeiculo, dsPlaca, idFilial) VALUES (:n, :p, :f) "
                                   "RETURNING idVeiculo"),
                    {{":n", numero}, {":p", placa}, {":f", idFilial}})
            .toInt();
    }
    struct Uso {
        // The key returned by novaOrdem, not the cdOS number shown in the list.
        int idOS = 0;
        QDateTime inicio = {}, fim = {};
        int idVeiculo = -1;  // -1: the first vehicle; 0: none
        int idCarreira = -1; // -1: the executor of the payroll catalog; 0: none
    };
    void uso(const Uso& u)
    {
        // A negative id takes the default, zero becomes a null value and a positive id passes
        // unchanged: with carro = 7, -1 gives 7, 0 gives null and 9999 stays 9999. If Prepara has
        // not run, the default is itself 0 and null is written.
        const auto chave = [](int id, int padrao) {
            const int valor = id < 0 ? padrao : id;
            return valor > 0 ? QVariant(valor) : QVariant();
        };
        db().exec(QStringLiteral("INSERT INTO funServicoPrestadoOS (idServicoPrestado, idOS, idFilialPrestadora, "
                                 "dtHrInicioVeiculo, dtHrFimVeiculo, idVeiculo, idCarreiraExecutante) "
                                 "VALUES (:s, :os, :fp, :i, :f, :v, :c)"),
                  {{":s", servico},
                   {":os", u.idOS},
                   {":fp", filialB},
                   {":i", u.inicio},
                   {":f", u.fim},
                   {":v", chave(u.idVeiculo, carro)},
                   {":c", chave(u.idCarreira, carreira)}});
    }
    // Returns the idOS for uso. The order is dated a day before the pinned clock, outside the
    // default window, so a listed row shows that the vehicle times decide and not the order's
    // date.
    int novaOrdem(int cdOS, int idFilialDestino = 0)
    {
        return ordem({.cdOS = cdOS,
                      .dtOS = agora().addDays(-1),
                      .idFilialCadastro = idFilialDestino ? idFilialDestino : filialA,
                      .idFilialDestino = idFilialDestino ? idFilialDestino : filialA});
    }
    // "Today" is the pinned date, 10/05/2026, whatever the machine's clock says.
    static QDateTime hoje(int h, int m) { return QDateTime(agora().date(), QTime(h, m)); }

    int norte = 0, sul = 0, filialSul = 0, carro = 0, carroSul = 0, servico = 0, carreira = 0;
};

} // namespace

// With the defaults (today, 00:00 to 23:59): a use inside the window is listed; one that began
// before it, one still out, one without a vehicle, and one whose executor the payroll catalog
// does not know are not.
TEST_P(MonitoraVeiculo, ListsVehicleUsesThatBeganAndEndedInsideTheWindow)
{
    Prepara();
    // No visibility row is written for this branch, so order 7, placed in it, must stay out of the
    // list although its times fit.
    const int oculta = filial(QStringLiteral("OCULTA"), false);
    uso({novaOrdem(1), hoje(8, 0), hoje(11, 30)});
    // Two hours before midnight is 09/05 at 22:00, so this use ends inside the window but starts
    // outside it.
    uso({novaOrdem(2), hoje(0, 0).addSecs(-2 * 3600), hoje(1, 0)});
    uso({novaOrdem(3), hoje(9, 0), QDateTime()});
    uso({novaOrdem(4), hoje(9, 0), hoje(10, 0), 0});
    uso({novaOrdem(5), hoje(9, 0), hoje(10, 0), -1, 9999});
    // Ends exactly on the window's last minute, which must count as inside. It is also later than
    // the pinned 15:30, so the current time is not the limit.
    uso({novaOrdem(6), hoje(23, 0), hoje(23, 59)});
    uso({novaOrdem(7, oculta), hoje(9, 0), hoje(10, 0)});
    uso({novaOrdem(8), hoje(6, 0), hoje(7, 0), -1, 0});
    auto* frm = abre<TfrmMonitoraVeiculo>();
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(frm->EdtDtInicioVeiculo->Texto(), QStringLiteral("10/05/2026"));
    EXPECT_EQ(frm->EdtHrInicioVeiculo->Texto(), QStringLiteral("00:00"));
    EXPECT_EQ(frm->EdtDtFimVeiculo->Texto(), QStringLiteral("10/05/2026"));
    EXPECT_EQ(frm->EdtHrFimVeiculo->Texto(), QStringLiteral("23:59"));
    // A fatal assertion, because first() below must not be called on an empty list.
    ASSERT_EQ(linhas(frm->LSV).size(), 2);
    EXPECT_EQ(linhas(frm->LSV).first(),
              (QStringList{"filial b", "FILIAL A", "12 - ABC1D23 - FILIAL A", "1", "10/05/2026 08:00",
                           "10/05/2026 11:30", "REMOÇÃO", "JOÃO MOTORISTA"}));
    EXPECT_EQ(coluna(frm->LSV, 3), (QStringList{"1", "6"})) << "earliest first";
}

// The regional of the order's branch, the order's branch and the vehicle's branch each narrow
// the list; choosing a regional refills the branches with its own and goes back to all.
TEST_P(MonitoraVeiculo, FiltersAndTheRegionalRefillingTheBranches)
{
    Prepara();
    uso({novaOrdem(1), hoje(8, 0), hoje(9, 0)});
    uso({novaOrdem(2, filialSul), hoje(8, 30), hoje(9, 0)});
    uso({novaOrdem(3, filialSul), hoje(8, 45), hoje(9, 0), carroSul});
    auto* frm = abre<TfrmMonitoraVeiculo>();
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(coluna(frm->LSV, 3), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(frm->cmbRegional->itemText(0), QStringLiteral("--TODAS AS REGIONAIS"));
    // The first item and the three branches inserted by the fixture and Prepara make four; the
    // fifth entry comes from outside those inserts.
    EXPECT_EQ(frm->cmbFilial->count(), 5) << "all branches, the first item besides";

    // Leaves the first item on purpose, so that finding index 0 after the regional changes proves
    // a reset.
    frm->cmbFilial->setCurrentIndex(frm->cmbFilial->findText(QStringLiteral("FILIAL A")));
    frm->cmbRegional->setCurrentIndex(frm->cmbRegional->findText(QStringLiteral("SUL")));
    frm->cmbRegionalClick();
    EXPECT_EQ(frm->cmbFilial->currentIndex(), 0);
    QStringList filiais;
    for (int i = 0; i < frm->cmbFilial->count(); ++i)
        filiais << frm->cmbFilial->itemText(i);
    EXPECT_EQ(filiais, (QStringList{"--TODAS AS FILIAIS", "FILIAL SUL"}));
    frm->btVisualizarClick();
    // Order 2 used the vehicle of FILIAL A, in NORTE, and is still listed under SUL: the regional
    // is matched against the order's branch, not the vehicle's.
    EXPECT_EQ(coluna(frm->LSV, 3), (QStringList{"2", "3"}));

    // Added to the SUL regional still in force, this drops order 2, whose vehicle belongs to
    // FILIAL A.
    frm->cmbFilialVeiculo->setCurrentIndex(frm->cmbFilialVeiculo->findText(QStringLiteral("FILIAL SUL")));
    frm->btVisualizarClick();
    EXPECT_EQ(coluna(frm->LSV, 3), QStringList{"3"});

    // The regional goes back to all first, since under SUL the branch list has no FILIAL A and
    // findText would return -1. The vehicle's branch is reset too, or order 1 would stay filtered
    // out.
    frm->cmbRegional->setCurrentIndex(0);
    frm->cmbRegionalClick();
    frm->cmbFilialVeiculo->setCurrentIndex(0);
    frm->cmbFilial->setCurrentIndex(frm->cmbFilial->findText(QStringLiteral("FILIAL A")));
    frm->btVisualizarClick();
    EXPECT_EQ(coluna(frm->LSV, 3), QStringList{"1"});
}

// "Visualizar" checks the dates, then the times, each with its message and the focus sent back;
// a timer refresh with a field that holds no date keeps the list and marks the field.
TEST_P(MonitoraVeiculo, ChecksOfVisualizarAndARefreshWithAnInvalidDate)
{
    Prepara();
    uso({novaOrdem(1), hoje(8, 0), hoje(9, 0)});
    auto* frm = abre<TfrmMonitoraVeiculo>();
    ASSERT_NE(frm, nullptr);
    // One row must be there beforehand, otherwise the later check that the list stays would prove
    // nothing.
    ASSERT_EQ(quantas(frm->LSV), 1);

    struct Caso {
        exq::MaskedEdit* campo;
        QString texto;
        QString mensagem;
    };
    const QList<Caso> casos = {
        {frm->EdtDtInicioVeiculo, QStringLiteral("31/02/2026"), QStringLiteral("Informe uma data inicial valida")},
        {frm->EdtDtFimVeiculo, QString(), QStringLiteral("Informe uma data Final valida")},
        {frm->EdtHrInicioVeiculo, QStringLiteral("25:00"), QStringLiteral("Informe uma hora inicial valida")},
        {frm->EdtHrFimVeiculo, QString(), QStringLiteral("Informe uma Hora Final valida")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        // Each case spoils one field and puts its text back at the end; a field left invalid could
        // answer for the next case with its own message.
        const QString antes = c.campo->Texto();
        c.campo->setTexto(c.texto);
        frm->btVisualizarClick();
        EXPECT_EQ(exq::test::dialogs().lastMessage(), c.mensagem);
        EXPECT_EQ(exq::test::dialogs().shown.last().icon, exq::DialogService::Icon::Error);

        frm->Timer1Timer();
        EXPECT_EQ(quantas(frm->LSV), 1) << "the list stays";
        EXPECT_TRUE(TfrmMonitoraVeiculo::Marcado(c.campo));
        c.campo->setTexto(antes);
        // With the valid text back, one refresh must be enough to leave the field unmarked.
        frm->Timer1Timer();
        EXPECT_FALSE(TfrmMonitoraVeiculo::Marcado(c.campo));
    }
    // One dialog for each of the four Visualizar calls; the eight timer refreshes in the loop add
    // none.
    EXPECT_EQ(exq::test::dialogs().shown.size(), 4) << "the timer shows nothing";
}

// Its own section: a place saved by the other monitors does not move it; its default width is
// a quarter of the client width and 140 more; "Posição padrão" gives 496; closing writes its own
// section only. The minutes control is shown, disabled.
TEST_P(MonitoraVeiculo, KeepsItsPlaceInASectionOfItsOwn)
{
    exq::TIniFile& ini = *Local->Ini;
    ini.WriteBool(QStringLiteral("BarraLateral"), QStringLiteral("PosicaoGravada"), true);
    ini.WriteInteger(QStringLiteral("BarraLateral"), QStringLiteral("Left"), 5);
    auto* frm = abre<TfrmMonitoraVeiculo>();
    ASSERT_NE(frm, nullptr);
    // With a viewport 1200 wide, for example, the width would be 300 + 140 = 440.
    EXPECT_EQ(frm->Janela()->geometry(), padrao(area->viewport()->width() / 4 + 140));
    EXPECT_FALSE(frm->UpDown1->isEnabled());
    frm->btnPosicaoPadraoClick();
    EXPECT_EQ(frm->Janela()->geometry(), padrao(496));
    // Differs from both default places, so the values read back can only come from this geometry.
    frm->Janela()->setGeometry(20, 25, 410, 380);
    frm->Close();
    // Lets events queued by the close run before the ini file is read and the screen is opened
    // again.
    QApplication::processEvents();
    // The fallbacks, false here and 0 below, differ from the expected values, so a key that was
    // not written fails the test.
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("BarraLateralVeiculo"), QStringLiteral("PosicaoGravadaVeiculo"), false));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("BarraLateralVeiculo"), QStringLiteral("Width"), 0), 410);
    // The window closed at left 20, so the 5 shows that the shared section was not overwritten.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("BarraLateral"), QStringLiteral("Left"), 0), 5);

    frm = abre<TfrmMonitoraVeiculo>();
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(frm->Janela()->geometry(), QRect(20, 25, 410, 380));
}

// TEST_P only defines the cases; they run once the suite is instantiated with its parameters.
EXQ_INSTANTIATE_DB_TEST(MonitoraVeiculo);
