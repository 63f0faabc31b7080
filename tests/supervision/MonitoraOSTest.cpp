// "Monitoramento de OS" and what every side-bar monitor shares: its place and its memory in
// Config.ini, the balls and colours of its rows, sorting, the minutes control, the double
// click that opens the order, and a refresh that fails.
#include "core/DialogService.h"
#include "core/frames/ufrmCad_SP.h"
#include "supervision/screens/ufrmMonitoraOS.h"
#include "tests/supervision/MonitoresFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QTabWidget>
#include <QTimer>
#include <ctime>
#include <optional>

namespace {

class MonitoraOS : public MonitoresTest {};

// The dialog service of a test that looks at the monitor while its message is on screen.
class DialogosQueOlham final : public exq::DialogService {
public:
    explicit DialogosQueOlham(std::function<void()> aoMostrar) : aoMostrar_(std::move(aoMostrar)) {}
    int message(const QString&, const QString& text, Icon) override
    {
        textos << text;
        aoMostrar_();
        return mrOk;
    }
    int question(const QString&, const QString&) override { return mrNo; }
    std::optional<QString> input(const QString&, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    QString pickFolder(const QString&, const QString&) override { return {}; }
    QString pickOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QStringList pickOpenFiles(const QString&, const QString&, const QString&) override { return {}; }
    QString pickSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    QStringList textos;

private:
    std::function<void()> aoMostrar_;
};

} // namespace

// Without a saved place the monitor stands at the top right of the work area, as tall as it
// less 10, a quarter of its width wide; "Posição padrão" brings it back there with its own
// width; closing remembers the place, and the next opening takes it.
TEST_P(MonitoraOS, OpensAtTheRightOfTheWorkAreaAndRemembersItsPlace)
{
    auto* frm = abre<TfrmMonitoraOS>();
    ASSERT_NE(frm, nullptr);
    const int larguraCliente = area->viewport()->width();
    EXPECT_EQ(frm->Janela()->geometry(), padrao(larguraCliente / 4));
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Monitoramento de OS"));

    frm->Janela()->setGeometry(40, 30, 500, 400);
    frm->btnPosicaoPadraoClick();
    EXPECT_EQ(frm->Janela()->geometry(), padrao(621));
    EXPECT_FALSE(Local->Ini->ReadBool(QStringLiteral("BarraLateral"), QStringLiteral("PosicaoGravada"), false))
        << "nothing is written before the window closes";

    frm->Janela()->setGeometry(40, 30, 500, 400);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    frm->FormKeyDown(&esc);
    QApplication::processEvents();
    EXPECT_TRUE(area->subWindowList().isEmpty()) << "Esc closes the monitor";
    EXPECT_TRUE(Local->Ini->ReadBool(QStringLiteral("BarraLateral"), QStringLiteral("PosicaoGravada"), false));
    EXPECT_EQ(Local->Ini->ReadInteger(QStringLiteral("BarraLateral"), QStringLiteral("Width"), 0), 500);
    EXPECT_EQ(Local->Ini->ReadInteger(QStringLiteral("BarraLateral"), QStringLiteral("Left"), 0), 40);

    frm = abre<TfrmMonitoraOS>();
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(frm->Janela()->geometry(), QRect(40, 30, 500, 400));
}

// A stored date and time becomes the milliseconds of its wall clock from its digits alone:
// the same moment Qt's calendar gives, before 1970 and on leap days as well; a day that does
// not exist is no moment, and a time that cannot be keeps the day, as the general reading does.
// The day numbers count the days between two moments.
TEST(MonitorLateral, StoredMomentsAreReadFromTheirDigitsAsTheCalendarReadsThem)
{
    using exq::supervision::MonitorLateral;
    const auto ms = [](const QDate& dia, const QTime& hora) {
        return QDateTime(dia, hora, Qt::UTC).toMSecsSinceEpoch();
    };
    const struct {
        const char* texto;
        std::optional<qint64> esperado;
    } casos[] = {
        {"2024-03-05 10:20:30", ms(QDate(2024, 3, 5), QTime(10, 20, 30))},
        {"2024-03-05T10:20:30.456", ms(QDate(2024, 3, 5), QTime(10, 20, 30, 456))},
        {"1970-01-01 00:00:00.000", 0},
        {"1969-12-31 23:59:59.999", -1},
        {"1900-02-28 12:00:00", ms(QDate(1900, 2, 28), QTime(12, 0))},
        {"0001-01-01 00:00:00", ms(QDate(1, 1, 1), QTime(0, 0))},
        {"2000-02-29 23:59:59", ms(QDate(2000, 2, 29), QTime(23, 59, 59))},
        {"2024-02-29 08:00:00", ms(QDate(2024, 2, 29), QTime(8, 0))},
        {"2024-12-31 08:00:00", ms(QDate(2024, 12, 31), QTime(8, 0))},
        {"9999-12-31 23:59:59.999", ms(QDate(9999, 12, 31), QTime(23, 59, 59, 999))},
        {"2023-02-29 08:00:00", std::nullopt},
        {"1900-02-29 08:00:00", std::nullopt},
        {"2024-04-31 08:00:00", std::nullopt},
        {"2024-13-01 08:00:00", std::nullopt},
        {"2024-00-10 08:00:00", std::nullopt},
        {"0000-01-01 08:00:00", std::nullopt},
        {"2024-03-05 24:00:00", ms(QDate(2024, 3, 5), QTime(0, 0))},
        {"2024-03-05 10:60:00", ms(QDate(2024, 3, 5), QTime(0, 0))},
        {"2024-03-05 10:00:60", ms(QDate(2024, 3, 5), QTime(0, 0))},
        {"2024-03-05", ms(QDate(2024, 3, 5), QTime(0, 0))},
        {"", std::nullopt},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto);
        const QString texto = QString::fromLatin1(caso.texto);
        const std::optional<qint64> lido = MonitorLateral::MilissegundosGuardados(texto);
        EXPECT_EQ(lido, caso.esperado);
        EXPECT_EQ(MonitorLateral::MomentoGuardado(texto), caso.esperado ? QVariant(*caso.esperado) : QVariant());
        if (!lido)
            continue;
        const QDateTime momento = QDateTime::fromMSecsSinceEpoch(*lido, Qt::UTC);
        EXPECT_EQ(MonitorLateral::DiaDosMilissegundos(*lido), MonitorLateral::NumeroDoDia(momento.date()));
        EXPECT_EQ(MonitorLateral::DiaDaLinha(texto), momento.date());
        EXPECT_EQ(MonitorLateral::MomentoDaLinha(QVariant(*lido)), momento);
    }
    for (const QVariant& nulo :
         {QVariant(), QVariant(QMetaType::fromType<QString>()), QVariant(QMetaType::fromType<qlonglong>())})
        EXPECT_FALSE(MonitorLateral::MilissegundosGuardados(nulo).has_value()) << nulo.typeName();
    EXPECT_EQ(MonitorLateral::NumeroDoDia(QDate(2024, 3, 8)) - MonitorLateral::NumeroDoDia(QDate(2024, 2, 28)), 9);
}

// A whole number read is taken from any integer or flag a driver gives, and from a text through
// the general conversion; Null reads as 0.
TEST(MonitorLateral, WholeNumbersAreReadFromWhatTheDriversGive)
{
    using exq::supervision::MonitorLateral;
    const struct {
        QVariant valor;
        qint64 esperado;
    } casos[] = {
        {QVariant(qlonglong(5000000123)), 5000000123},
        {QVariant(-7), -7},
        {QVariant(7u), 7},
        {QVariant(true), 1},
        {QVariant(false), 0},
        {QVariant(QStringLiteral("42")), 42},
        {QVariant(QMetaType::fromType<qlonglong>()), 0},
        {QVariant(QMetaType::fromType<int>()), 0},
        {QVariant(QMetaType::fromType<QString>()), 0},
        {QVariant(), 0},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(MonitorLateral::Inteiro(caso.valor), caso.esperado) << caso.valor.typeName();
}

// A place saved by another monitor of the same section is where this one opens.
TEST_P(MonitoraOS, OpensWhereAnotherMonitorOfItsSectionWasClosed)
{
    exq::TIniFile& ini = *Local->Ini;
    ini.WriteBool(QStringLiteral("BarraLateral"), QStringLiteral("PosicaoGravada"), true);
    ini.WriteInteger(QStringLiteral("BarraLateral"), QStringLiteral("Width"), 636);
    ini.WriteInteger(QStringLiteral("BarraLateral"), QStringLiteral("Height"), 300);
    ini.WriteInteger(QStringLiteral("BarraLateral"), QStringLiteral("Left"), 12);
    ini.WriteInteger(QStringLiteral("BarraLateral"), QStringLiteral("Top"), 20);
    auto* frm = abre<TfrmMonitoraOS>();
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(frm->Janela()->geometry(), QRect(12, 20, 636, 300));
}

// Opening a monitor leaves the screens already open as they were: a maximised one stays
// maximised over the whole work area, a normal one keeps its place and size. The monitor
// stands at its own place at the side, in front.
TEST_P(MonitoraOS, OpeningAMonitorKeepsTheOpenScreensAsTheyWere)
{
    struct Janela {
        QMdiSubWindow* quadro;
        Qt::WindowStates estado;
        QRect lugar;
    };
    for (const char* monitor : {"TfrmMonitoraOS", "TfrmMonitoraVeiculo", "TfrmMonitoraLancamento"}) {
        for (const bool maximizada : {true, false}) {
            SCOPED_TRACE(std::string(monitor) + (maximizada ? " over a maximised screen" : " beside normal ones"));
            TfrmSimples* frm = nullptr;
            Local->CriaForm(QStringLiteral("TfrmCadPessoaFisica"), frm, false);
            ASSERT_TRUE(frm && frm->parentWidget());
            QMdiSubWindow* normal = qobject_cast<QMdiSubWindow*>(frm->parentWidget());
            normal->setGeometry(20, 30, 500, 350);
            Local->CriaForm(QStringLiteral("TfrmCadPessoaJuridica"), frm, false);
            ASSERT_TRUE(frm && frm->parentWidget());
            QMdiSubWindow* ativa = qobject_cast<QMdiSubWindow*>(frm->parentWidget());
            if (maximizada)
                ativa->showMaximized();
            else
                ativa->setGeometry(60, 70, 520, 360);
            QApplication::processEvents();
            ASSERT_EQ(ativa->isMaximized(), maximizada);
            const QList<Janela> antes{{normal, normal->windowState(), normal->geometry()},
                                      {ativa, ativa->windowState(), ativa->geometry()}};

            Local->CriaForm(QString::fromLatin1(monitor), frm, false);
            QApplication::processEvents();
            auto* aberto = qobject_cast<exq::supervision::MonitorLateral*>(frm);
            ASSERT_NE(aberto, nullptr);
            for (const Janela& j : antes) {
                SCOPED_TRACE(j.quadro->widget()->objectName().toStdString());
                EXPECT_EQ(j.quadro->windowState() & ~Qt::WindowActive, j.estado & ~Qt::WindowActive);
                EXPECT_EQ(j.quadro->geometry(), j.lugar);
            }
            EXPECT_FALSE(aberto->Janela()->isMaximized());
            EXPECT_EQ(area->activeSubWindow(), aberto->Janela());
            EXPECT_EQ(aberto->Janela()->geometry(), aberto->PosicaoPadrao(aberto->Janela()->width()));
            area->closeAllSubWindows();
            QApplication::processEvents();
            Local->Ini->EraseSection(QStringLiteral("BarraLateral"));
            Local->Ini->EraseSection(QStringLiteral("BarraLateralVeiculo"));
        }
    }
}

// Green up to three calendar days old, red after, whatever the time of day; out-of-area
// orders in blue; only orders open or executed; newest first.
TEST_P(MonitoraOS, BallsByCalendarDaysAndBlueOutOfAreaRows)
{
    struct Caso {
        int cdOS;
        QDateTime dtOS;
        int status;
        bool fora;
        int imagem; // -1: not listed
    };
    const QDate hoje = agora().date();
    const QList<Caso> casos = {
        {101, QDateTime(hoje, QTime(23, 59)), 1, false, TfrmMonitoraOS::kVerde},
        {102, QDateTime(hoje.addDays(-2), QTime(0, 0)), 2, false, TfrmMonitoraOS::kVerde},
        {103, QDateTime(hoje.addDays(-3), QTime(0, 0)), 1, true, TfrmMonitoraOS::kVerde},
        {104, QDateTime(hoje.addDays(-3), QTime(23, 59)), 1, false, TfrmMonitoraOS::kVerde},
        {105, QDateTime(hoje.addDays(-4), QTime(23, 59)), 1, false, TfrmMonitoraOS::kVermelha},
        {106, QDateTime(hoje.addDays(-40), QTime(8, 0)), 2, true, TfrmMonitoraOS::kVermelha},
        {107, QDateTime(hoje, QTime(8, 0)), 3, false, -1},
    };
    for (const Caso& c : casos)
        ordem({.cdOS = c.cdOS, .dtOS = c.dtOS, .idStatusOS = c.status, .foraAtuacao = c.fora});
    auto* frm = abre<TfrmMonitoraOS>();
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(coluna(frm->LSV, 1), (QStringList{"101", "102", "104", "103", "105", "106"}));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cdOS);
        const LinhaDaLista item = linhaDe(frm->LSV, 1, QString::number(c.cdOS));
        if (c.imagem < 0) {
            EXPECT_FALSE(item);
            continue;
        }
        ASSERT_TRUE(item);
        EXPECT_EQ(imagem(item), c.imagem);
        EXPECT_EQ(item.cor(2) == QColor(0, 0, 255), c.fora);
        EXPECT_EQ(item.text(0), c.dtOS.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        EXPECT_EQ(item.text(2), QStringLiteral("FILIAL A"));
    }
    EXPECT_EQ(linhaDe(frm->LSV, 1, QStringLiteral("102")).text(4), QStringLiteral("EXECUTADA"));
}

// The date shows the wall clock stored, whatever the workstation's time zone: in São Paulo the
// clocks went from 00:00 to 01:00 on 4 Nov 2018, and an order stored at 00:30 that day, or
// on the hour the clocks went back (17 Feb 2018, 23:00 to 23:59 twice), shows its own time.
TEST_P(MonitoraOS, DatesShowTheStoredWallClockInAZoneWithDaylightSaving)
{
    const QByteArray antes = qgetenv("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
    const struct {
        int cdOS;
        QDateTime dtOS; // as stored: the wall clock, no zone
        const char* texto;
    } casos[] = {
        {301, QDateTime(QDate(2018, 11, 4), QTime(0, 30), Qt::UTC), "04/11/2018 00:30"},
        {302, QDateTime(QDate(2018, 11, 3), QTime(23, 59), Qt::UTC), "03/11/2018 23:59"},
        {303, QDateTime(QDate(2018, 2, 17), QTime(23, 30), Qt::UTC), "17/02/2018 23:30"},
    };
    for (const auto& c : casos)
        ordem({.cdOS = c.cdOS, .dtOS = c.dtOS});
    auto* frm = abre<TfrmMonitoraOS>();
    if (antes.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", antes);
    tzset();
    ASSERT_NE(frm, nullptr);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cdOS);
        const LinhaDaLista item = linhaDe(frm->LSV, 1, QString::number(c.cdOS));
        ASSERT_TRUE(item);
        EXPECT_EQ(item.text(0), QString::fromLatin1(c.texto));
    }
    // Newest first by the stored clock.
    EXPECT_EQ(coluna(frm->LSV, 1), (QStringList{"301", "302", "303"}));
}

// An order is listed when the user sees its registering or its receiving branch, not else.
TEST_P(MonitoraOS, ListsOnlyOrdersOfBranchesTheUserSees)
{
    const int oculta = filial(QStringLiteral("OCULTA"), false);
    const QDateTime dt(agora().date(), QTime(9, 0));
    ordem({.cdOS = 1, .dtOS = dt, .idFilialCadastro = oculta, .idFilialDestino = oculta});
    ordem({.cdOS = 2, .dtOS = dt, .idFilialCadastro = oculta, .idFilialDestino = filialB});
    ordem({.cdOS = 3, .dtOS = dt, .idFilialCadastro = filialB, .idFilialDestino = oculta});
    auto* frm = abre<TfrmMonitoraOS>();
    ASSERT_NE(frm, nullptr);
    QStringList numeros = coluna(frm->LSV, 1);
    numeros.sort();
    EXPECT_EQ(numeros, (QStringList{"2", "3"}));
}

// A header click sorts ascending by that column's kind, again ascending on a second click:
// the date as a date, the number and the other texts as texts without regard to case.
TEST_P(MonitoraOS, HeaderClicksSortAscendingByTheColumnsKind)
{
    const QDate hoje = agora().date();
    ordem({.cdOS = 9, .dtOS = QDateTime(hoje.addDays(-400), QTime(10, 0)), .idFilialDestino = filialB});
    ordem({.cdOS = 10, .dtOS = QDateTime(hoje.addDays(-1), QTime(10, 0))});
    ordem({.cdOS = 11, .dtOS = QDateTime(hoje.addDays(-35), QTime(10, 0)), .idFilialDestino = filialB});
    auto* frm = abre<TfrmMonitoraOS>();
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(coluna(frm->LSV, 1), (QStringList{"10", "11", "9"})) << "the query's order, newest first";

    frm->LSV->header()->sectionClicked(0);
    EXPECT_EQ(frm->OrdenarPelaColuna, 0);
    EXPECT_EQ(coluna(frm->LSV, 1), (QStringList{"9", "11", "10"})) << "oldest first, as dates";
    frm->LSVColumnClick(0);
    EXPECT_EQ(coluna(frm->LSV, 1), (QStringList{"9", "11", "10"})) << "still ascending";

    // The number sorts as the text shown, as the other texts do ("10" before "9").
    frm->LSVColumnClick(1);
    EXPECT_EQ(coluna(frm->LSV, 1), (QStringList{"10", "11", "9"})) << "the numbers as texts";

    frm->LSVColumnClick(2);
    EXPECT_EQ(frm->OrdenarPelaColuna, 2);
    EXPECT_EQ(coluna(frm->LSV, 2).first(), QStringLiteral("FILIAL A"));
    EXPECT_EQ(coluna(frm->LSV, 2).last(), QStringLiteral("filial b")) << "without regard to case";

    // A refresh keeps the query's order until the next click; a show starts from column 0.
    frm->Timer1Timer();
    EXPECT_EQ(coluna(frm->LSV, 1), (QStringList{"10", "11", "9"}));
}

// The branches and the status are read by name at each refresh: a branch renamed shows its new
// name at the next one, on both branch columns, and a click sorts the rows by the names shown,
// whatever the order of their keys.
TEST_P(MonitoraOS, NamesAreReadAtEachRefreshAndSortAsShown)
{
    const QDate hoje = agora().date();
    ordem({.cdOS = 21, .dtOS = QDateTime(hoje, QTime(9, 0)), .idStatusOS = 2});
    ordem({.cdOS = 22, .dtOS = QDateTime(hoje, QTime(8, 0)), .idFilialDestino = filialB});
    const QString status2 =
        db().scalar(QStringLiteral("SELECT nmStatusOS FROM funStatusOS WHERE idStatusOS = 2")).toString();
    auto* frm = abre<TfrmMonitoraOS>();
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(coluna(frm->LSV, 2), (QStringList{"FILIAL A", "filial b"}));
    EXPECT_EQ(coluna(frm->LSV, 4).first(), status2);

    db().exec(QStringLiteral("UPDATE tbgFilial SET nmFilial = 'Zeta' WHERE idFilial = :f"), {{":f", filialA}});
    frm->btnAtualizarClick();
    EXPECT_EQ(coluna(frm->LSV, 2), (QStringList{"Zeta", "filial b"}));
    EXPECT_EQ(coluna(frm->LSV, 3), (QStringList{"Zeta", "Zeta"}));
    EXPECT_EQ(coluna(frm->LSV, 5), (QStringList{"False", "False"}));

    frm->LSVColumnClick(2);
    EXPECT_EQ(coluna(frm->LSV, 1), (QStringList{"22", "21"})) << "filial b before Zeta, though its key is higher";
    EXPECT_EQ(coluna(frm->LSV, 2), (QStringList{"filial b", "Zeta"}));
}

// A header click moves the chosen row with the others: it stays the current and selected one,
// and a double click opens its order.
TEST_P(MonitoraOS, SortingKeepsTheChosenRow)
{
    const QDate hoje = agora().date();
    for (int dias = 3; dias > 0; --dias)
        ordem({.cdOS = 20 + dias, .dtOS = QDateTime(hoje.addDays(-dias), QTime(10, 0))});
    const int escolhida = ordem({.cdOS = 20, .dtOS = QDateTime(hoje, QTime(10, 0))});
    auto* frm = abre<TfrmMonitoraOS>();
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(coluna(frm->LSV, 1), (QStringList{"20", "21", "22", "23"}));
    escolheLinha(frm->LSV, linhaDe(frm->LSV, 1, QStringLiteral("20")));

    frm->LSVColumnClick(0);
    EXPECT_EQ(coluna(frm->LSV, 1), (QStringList{"23", "22", "21", "20"}));
    ASSERT_TRUE(atual(frm->LSV));
    EXPECT_EQ(atual(frm->LSV).linha(), 3);
    EXPECT_TRUE(atual(frm->LSV).escolhida());
    frm->LSVDblClick();
    TfrmCad_SP* tela = nullptr;
    for (QMdiSubWindow* janela : area->subWindowList())
        if (QLatin1String(janela->widget()->metaObject()->className()) == QLatin1String("TfrmCadOS"))
            tela = qobject_cast<TfrmCad_SP*>(janela->widget());
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->ChaveID, escolhida);
}

// Each step of the minutes control sets the interval to the minutes shown before the step;
// typing changes nothing.
TEST_P(MonitoraOS, TheMinutesControlSetsTheIntervalFromTheValueBeforeTheStep)
{
    auto* frm = abre<TfrmMonitoraOS>();
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(frm->Timer1->interval(), 60000);
    EXPECT_TRUE(frm->Timer1->isActive());
    EXPECT_TRUE(frm->UpDown1->isEnabled());
    frm->UpDown1->Passo(1);
    EXPECT_EQ(frm->Timer1->interval(), 60000);
    frm->UpDown1->Passo(1);
    EXPECT_EQ(frm->Timer1->interval(), 120000);
    EXPECT_EQ(frm->EdtMinutos->text(), QStringLiteral("3"));
    frm->EdtMinutos->setText(QStringLiteral("10"));
    EXPECT_EQ(frm->Timer1->interval(), 120000);
    frm->UpDown1->Passo(-1);
    EXPECT_EQ(frm->Timer1->interval(), 180000);
    EXPECT_EQ(frm->EdtMinutos->text(), QStringLiteral("2"));
    for (int i = 0; i < 70; ++i)
        frm->UpDown1->Passo(1);
    EXPECT_EQ(frm->UpDown1->Position(), 60);
    EXPECT_EQ(frm->Timer1->interval(), 59 * 60000);
}

// A double click opens the order screen on the chosen order, a new one or the one open.
TEST_P(MonitoraOS, DoubleClickOpensTheOrderScreenOnTheChosenOrder)
{
    const QDateTime dt(agora().date(), QTime(9, 0));
    const int primeira = ordem({.cdOS = 501, .dtOS = dt});
    const int segunda = ordem({.cdOS = 502, .dtOS = dt.addSecs(60)});
    auto* frm = abre<TfrmMonitoraOS>();
    ASSERT_NE(frm, nullptr);
    const auto telasDaOS = [this] {
        QList<TfrmCad_SP*> telas;
        for (QMdiSubWindow* janela : area->subWindowList())
            if (QLatin1String(janela->widget()->metaObject()->className()) == QLatin1String("TfrmCadOS"))
                telas << qobject_cast<TfrmCad_SP*>(janela->widget());
        return telas;
    };

    frm->LSVDblClick();
    EXPECT_TRUE(telasDaOS().isEmpty()) << "nothing chosen, nothing opens";

    const auto escolhe = [frm](const QString& cdOS) {
        escolheLinha(frm->LSV, linhaDe(frm->LSV, 1, cdOS));
        frm->LSVDblClick();
    };
    escolhe(QStringLiteral("501"));
    ASSERT_EQ(telasDaOS().size(), 1);
    TfrmCad_SP* tela = telasDaOS().first();
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->ChaveID, primeira);
    EXPECT_EQ(tela->PGC->currentIndex(), 0);
    ASSERT_EQ(tela->QRY->rowCount(), 1);
    EXPECT_EQ(tela->QRY->FieldByName(QStringLiteral("idOS")).toInt(), primeira);

    escolhe(QStringLiteral("502"));
    ASSERT_EQ(telasDaOS().size(), 1) << "the open order screen is reused";
    EXPECT_EQ(telasDaOS().first(), tela);
    EXPECT_EQ(tela->ChaveID, segunda);
    ASSERT_EQ(tela->QRY->rowCount(), 1);
    EXPECT_EQ(tela->QRY->FieldByName(QStringLiteral("idOS")).toInt(), segunda);
}

// Entering the list with rows chooses the first.
TEST_P(MonitoraOS, EnteringTheListChoosesItsFirstRow)
{
    auto* frm = abre<TfrmMonitoraOS>();
    ASSERT_NE(frm, nullptr);
    frm->LSVEnter();
    EXPECT_FALSE(atual(frm->LSV));
    ordem({.cdOS = 1, .dtOS = agora()});
    ordem({.cdOS = 2, .dtOS = agora().addSecs(-60)});
    frm->Timer1Timer();
    escolheLinha(frm->LSV, LinhaDaLista(frm->LSV, 1));
    QFocusEvent entrada(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(frm->LSV, &entrada);
    ASSERT_TRUE(atual(frm->LSV));
    EXPECT_EQ(atual(frm->LSV).text(1), QStringLiteral("1"));
    EXPECT_TRUE(atual(frm->LSV).escolhida());
}

// A refresh that fails shows its error once, with the timer paused while the message is on
// screen, and keeps the rows it had; the timer then goes on.
TEST_P(MonitoraOS, AFailedRefreshPausesTheTimerWhileItsErrorIsShown)
{
    ordem({.cdOS = 77, .dtOS = agora()});
    auto* frm = abre<TfrmMonitoraOS>();
    ASSERT_NE(frm, nullptr);
    ASSERT_EQ(quantas(frm->LSV), 1);

    QList<bool> ativoDuranteAMensagem;
    auto* dialogos = new DialogosQueOlham([&] {
        ativoDuranteAMensagem << frm->Timer1->isActive();
        // A tick that comes while the message is open shows nothing more.
        frm->Timer1Timer();
    });
    auto anterior = exq::DialogService::install(std::unique_ptr<exq::DialogService>(dialogos));
    db().exec(QStringLiteral("ALTER TABLE funStatusOS RENAME TO funStatusOSFora"));
    frm->Timer1Timer();
    db().exec(QStringLiteral("ALTER TABLE funStatusOSFora RENAME TO funStatusOS"));
    const QStringList textos = dialogos->textos;
    exq::DialogService::install(std::move(anterior));

    ASSERT_EQ(textos.size(), 1);
    EXPECT_TRUE(textos.first().startsWith(QStringLiteral("ACONTECEU UM ERRO: "))) << textos.first().toStdString();
    EXPECT_EQ(ativoDuranteAMensagem, QList<bool>{false});
    EXPECT_TRUE(frm->Timer1->isActive());
    EXPECT_EQ(coluna(frm->LSV, 1), QStringList{"77"}) << "the rows of the last refresh stay";
}

// A refresh writes its rows over those the list held before: after a longer list, a shorter
// one, then a longer one again, each row shows its own order alone (texts, ball, colour and
// the date it sorts by), nothing of the order that stood in its place before, and no row
// beyond the orders listed.
TEST_P(MonitoraOS, EachRefreshShowsOnlyItsOwnOrdersWhateverTheListHeldBefore)
{
    struct Caso {
        int cdOS;
        int diasAtras;
        bool fora;
        bool deB; // received by "filial b"
    };
    const QDate hoje = agora().date();
    const auto momento = [&](const Caso& c) { return QDateTime(hoje.addDays(-c.diasAtras), QTime(8, c.cdOS)); };
    const auto status = [this](int id) {
        return db()
            .scalar(QStringLiteral("SELECT nmStatusOS FROM funStatusOS WHERE idStatusOS = :s"), {{":s", id}})
            .toString();
    };
    QMap<int, int> ids; // cdOS -> idOS
    const auto cria = [&](const Caso& c) {
        ids[c.cdOS] = ordem({.cdOS = c.cdOS,
                             .dtOS = momento(c),
                             .idStatusOS = c.cdOS % 2 ? 1 : 2,
                             .idFilialDestino = c.deB ? filialB : 0,
                             .foraAtuacao = c.fora});
    };
    const auto conclui = [&](int cdOS) {
        db().exec(QStringLiteral("UPDATE funOS SET idStatusOS = 3 WHERE idOS = :id"), {{":id", ids[cdOS]}});
    };
    // Each round: the orders it adds, those it concludes, then the orders listed, newest first.
    struct Rodada {
        QList<Caso> novas;
        QList<int> concluidas;
        QList<Caso> listadas;
    };
    const Caso a{11, 0, true, true}, b{12, 1, false, false}, c{13, 5, true, false}, d{14, 9, false, true},
        e{15, 0, false, false}, f{16, 2, true, true}, g{17, 3, false, true};
    const QList<Rodada> rodadas = {
        {{a, b, c, d}, {}, {a, b, c, d}},
        {{e}, {11, 12, 14}, {e, c}},
        {{f, g}, {}, {e, f, g, c}},
        {{}, {15, 16, 17, 13}, {}},
    };
    TfrmMonitoraOS* frm = nullptr;
    for (int r = 0; r < rodadas.size(); ++r) {
        SCOPED_TRACE(r);
        for (const Caso& nova : rodadas[r].novas)
            cria(nova);
        for (const int cdOS : rodadas[r].concluidas)
            conclui(cdOS);
        if (!frm) {
            frm = abre<TfrmMonitoraOS>();
            ASSERT_NE(frm, nullptr);
        } else {
            frm->btnAtualizarClick();
        }
        const QList<Caso>& listadas = rodadas[r].listadas;
        ASSERT_EQ(quantas(frm->LSV), listadas.size());
        for (int i = 0; i < listadas.size(); ++i) {
            const Caso& caso = listadas[i];
            SCOPED_TRACE(caso.cdOS);
            const LinhaDaLista linha(frm->LSV, i);
            const QString recebedora = caso.deB ? QStringLiteral("filial b") : QStringLiteral("FILIAL A");
            EXPECT_EQ(
                (QStringList{linha.text(0), linha.text(1), linha.text(2), linha.text(3), linha.text(4), linha.text(5)}),
                (QStringList{momento(caso).toString(QStringLiteral("dd/MM/yyyy HH:mm")), QString::number(caso.cdOS),
                             recebedora, QStringLiteral("FILIAL A"), status(caso.cdOS % 2 ? 1 : 2),
                             caso.fora ? "True" : "False"}));
            EXPECT_EQ(linha.dado(0, exq::supervision::MonitorLateral::kPapelChave).toInt(), ids[caso.cdOS]);
            EXPECT_EQ(imagem(linha), caso.diasAtras <= 3 ? TfrmMonitoraOS::kVerde : TfrmMonitoraOS::kVermelha);
            // Out of the area: blue; else the list's own colour.
            EXPECT_EQ(linha.dado(1, Qt::ForegroundRole).isValid(), caso.fora);
            EXPECT_EQ(linha.cor(1) == QColor(0, 0, 255), caso.fora);
            EXPECT_EQ(exq::supervision::MonitorLateral::MomentoDaLinha(
                          linha.dado(0, exq::supervision::MonitorLateral::kPapelOrdem))
                          .toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                      momento(caso).toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        }
        // Sorted by number, the rows of this round alone.
        frm->LSVColumnClick(1);
        QStringList numeros;
        for (const Caso& caso : listadas)
            numeros << QString::number(caso.cdOS);
        numeros.sort();
        EXPECT_EQ(coluna(frm->LSV, 1), numeros);
    }
}

EXQ_INSTANTIATE_DB_TEST(MonitoraOS);
