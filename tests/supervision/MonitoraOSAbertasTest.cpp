// "Monitoramento de Contingência": the level rule, the count in a window of days by order or
// burial date, the branches a user watches, sorting, the date checks, and the double click
// that opens the registry on the branch's row.
#include "core/services/MaskedEdit.h"
#include "supervision/Contingencia.h"
#include "supervision/screens/ufrmMonitoraOS.h"
#include "supervision/screens/ufrmMonitoraOSAbertas.h"
#include "tests/supervision/ContingenciaFixture.h"
#include "tests/support/SettingsOverrides.h"

using exq::test::dialogs;
namespace contingencia = exq::supervision::contingencia;

namespace {

class MonitoraContingencia : public ContingenciaTest {};

} // namespace

// Red from the capacity on, green below the alert count, orange between; with the alert above
// the capacity never orange; without a number no level.
TEST(ContingenciaNivel, ByCapacityAlertAndCount)
{
    struct Caso {
        std::optional<int> suporta, alerta, aberto;
        std::optional<contingencia::Nivel> nivel;
    };
    const Caso casos[] = {
        {10, 8, 0, contingencia::kVerde},    {10, 8, 7, contingencia::kVerde},     {10, 8, 8, contingencia::kLaranja},
        {10, 8, 9, contingencia::kLaranja},  {10, 8, 10, contingencia::kVermelho}, {10, 8, 25, contingencia::kVermelho},
        {5, 9, 4, contingencia::kVerde},     {5, 9, 5, contingencia::kVermelho},   {5, 9, 8, contingencia::kVermelho},
        {0, 0, 0, contingencia::kVermelho},  {10, 0, 1, contingencia::kLaranja},   {std::nullopt, 8, 3, std::nullopt},
        {10, std::nullopt, 3, std::nullopt}, {10, 8, std::nullopt, std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.suporta.value_or(-1) << "/" << c.alerta.value_or(-1) << "/"
                                        << c.aberto.value_or(-1));
        EXPECT_EQ(contingencia::NivelDaFilial(c.suporta, c.alerta, c.aberto), c.nivel);
    }
}

// On show the window runs from today to tomorrow; the count takes the orders with a burial date
// whose order date or burial date falls in it, the last minute of the last day included; either
// date left empty counts every order with a burial date.
TEST_P(MonitoraContingencia, MonitorCountsOrdersInTheWindowByOrderOrBurialDate)
{
    cadastra(filialA, 10, 6);
    coordenador({filialA});
    noGrupo(13);
    struct Caso {
        QDateTime dtOS;
        std::optional<QDateTime> sepultamento;
        bool conta;        // in the default window
        bool contaSemData; // without a window
    };
    const QList<Caso> casos = {
        {dia(-7), dia(1), true, true},                   // opened last week, buried tomorrow
        {dia(-7), dia(-1), false, true},                 // opened last week, buried yesterday
        {dia(0, 0, 0), dia(5), true, true},              // opened at today's first minute
        {dia(1, 23, 59), dia(9), true, true},            // opened at the last minute of tomorrow
        {dia(2, 0, 0), dia(2, 0, 0), false, true},       // the day after tomorrow
        {dia(-1, 23, 59), dia(-1, 23, 59), false, true}, // yesterday's last minute
        {dia(-30), dia(1, 23, 59), true, true},          // buried at tomorrow's last minute
        {dia(0), std::nullopt, false, false},            // no burial date
        {dia(1), std::nullopt, false, false},            // no burial date
    };
    int naJanela = 0, semJanela = 0;
    for (const Caso& c : casos) {
        servico(filialA, c.dtOS, c.sepultamento);
        naJanela += c.conta;
        semJanela += c.contaSemData;
    }
    auto* frm = abre<TfrmMonitoraOSAbertas>();
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Monitoramento de Contingência"));
    EXPECT_EQ(frm->EdtDtInicio->Texto(), agora().date().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(frm->EdtDtFim->Texto(), agora().date().addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
    std::optional<Linha> l = linha(frm->LSV, QStringLiteral("FILIAL A"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->numeros, (QStringList{"10", "6", QString::number(naJanela)}));
    EXPECT_EQ(l->imagem, contingencia::kVerde);

    for (exq::MaskedEdit* vazio : {frm->EdtDtInicio, frm->EdtDtFim}) {
        const QString antes = vazio->Texto();
        vazio->setTexto(QString());
        frm->btVisualizarClick();
        l = linha(frm->LSV, QStringLiteral("FILIAL A"));
        ASSERT_TRUE(l);
        EXPECT_EQ(l->numeros.last(), QString::number(semJanela));
        EXPECT_EQ(l->imagem, contingencia::kLaranja);
        vazio->setTexto(antes);
    }
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();

    // A window with no order: the branch is not listed.
    frm->EdtDtInicio->setValor(QDate(2020, 1, 1));
    frm->EdtDtFim->setValor(QDate(2020, 1, 2));
    frm->btVisualizarClick();
    EXPECT_EQ(quantas(frm->LSV), 0);
}

// Counts against the levels, by branch: green, orange, red, and an alert above the capacity that
// goes from green straight to red; the branch filter counts one branch.
TEST_P(MonitoraContingencia, MonitorMarksEachBranchAndFiltersOne)
{
    const int c = filial(QStringLiteral("FILIAL C"));
    const int d = filial(QStringLiteral("FILIAL D"));
    cadastra(filialA, 10, 8);
    cadastra(filialB, 10, 8);
    cadastra(c, 10, 8);
    cadastra(d, 5, 9);
    coordenador({filialA, filialB, c, d});
    noGrupo(73);
    servicos(filialA, 7);
    servicos(filialB, 9);
    servicos(c, 10);
    servicos(d, 5);
    auto* frm = abre<TfrmMonitoraOSAbertas>();
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(filiaisDoCombo(frm->cmbFilialPrestadora), (QStringList{"FILIAL A", "filial b", "FILIAL C", "FILIAL D"}));
    EXPECT_EQ(coluna(frm->LSV, 0), (QStringList{"FILIAL A", "filial b", "FILIAL C", "FILIAL D"}))
        << "by the branch's key";
    EXPECT_EQ(linha(frm->LSV, QStringLiteral("FILIAL A"))->imagem, contingencia::kVerde);
    EXPECT_EQ(linha(frm->LSV, QStringLiteral("filial b"))->imagem, contingencia::kLaranja);
    EXPECT_EQ(linha(frm->LSV, QStringLiteral("FILIAL C"))->imagem, contingencia::kVermelho);
    EXPECT_EQ(linha(frm->LSV, QStringLiteral("FILIAL D"))->numeros, (QStringList{"5", "9", "5"}));
    EXPECT_EQ(linha(frm->LSV, QStringLiteral("FILIAL D"))->imagem, contingencia::kVermelho);
    EXPECT_EQ(frm->idFiliaisPrestadoras, (QList<int>{filialA, filialB, c, d}));

    frm->cmbFilialPrestadora->setCurrentIndex(frm->cmbFilialPrestadora->findText(QStringLiteral("filial b")));
    frm->btVisualizarClick();
    EXPECT_EQ(coluna(frm->LSV, 0), QStringList{"filial b"});

    // The list grows with the timer.
    servicos(filialB, 1);
    frm->Timer1Timer();
    EXPECT_EQ(linha(frm->LSV, QStringLiteral("filial b"))->imagem, contingencia::kVermelho);
}

// Who watches what: a member of a group the deployment names sees every branch with a contingency
// row and a coordinator; a coordinator his own branches; a user who coordinates none nothing.
TEST_P(MonitoraContingencia, MonitorShowsTheBranchesTheUserMayWatch)
{
    const int c = filial(QStringLiteral("FILIAL C"));
    const int semCoordenador = filial(QStringLiteral("SEM COORDENADOR"));
    filial(QStringLiteral("SEM CONTINGENCIA"));
    for (int f : {filialA, filialB, c, semCoordenador})
        cadastra(f, 10, 8);
    coordenador({filialA, c}, idUsuario);
    coordenador({filialB});
    db().exec(QStringLiteral("UPDATE tbgFilial SET idCoordenador = (SELECT MIN(idCoordenador) FROM tbgCoordenador) "
                             "WHERE nmFilial = 'SEM CONTINGENCIA'"));
    for (int f : {filialA, filialB, c, semCoordenador})
        servicos(f, 1);

    exq::test::SettingsOverrides ajustes;
    struct Caso {
        QString nome;
        std::function<void()> prepara;
        QStringList filiais;
    };
    const QStringList todas = {"FILIAL A", "filial b", "FILIAL C"};
    const QList<Caso> casos = {
        {QStringLiteral("coordinator of two"), [] {}, {"FILIAL A", "FILIAL C"}},
        {QStringLiteral("group 14"), [this] { noGrupo(14); }, todas},
        {QStringLiteral("the deployment names other groups"),
         [&] { ajustes.set(contingencia::kGruposTodasAsFiliais, QStringLiteral("90, 91")); },
         {"FILIAL A", "FILIAL C"}},
        {QStringLiteral("a group the deployment names"), [this] { noGrupo(91); }, todas},
        {QStringLiteral("coordinator of none, in no such group"),
         [&] {
             ajustes.clear();
             db().exec(QStringLiteral("DELETE FROM segUsuarioGrupo WHERE idGrupo IN (14, 91)"));
             db().exec(QStringLiteral("UPDATE tbgCoordenador SET idPessoaFisica = NULL WHERE idPessoaFisica = :p"),
                       {{":p", idUsuario}});
         },
         {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome.toStdString());
        caso.prepara();
        auto* frm = abre<TfrmMonitoraOSAbertas>();
        ASSERT_NE(frm, nullptr);
        EXPECT_EQ(filiaisDoCombo(frm->cmbFilialPrestadora), caso.filiais);
        QStringList listadas = coluna(frm->LSV, 0);
        listadas.sort(Qt::CaseInsensitive);
        EXPECT_EQ(listadas, caso.filiais);
        frm->Close();
        QApplication::processEvents();
    }
}

// "Qt. Aberto" sorts as numbers, ascending; the monitor's place is the open-orders monitor's, its
// default a quarter of the work area and "Posição padrão" 488 wide.
TEST_P(MonitoraContingencia, MonitorSortsCountsAsNumbersAndSharesItsPlace)
{
    const int c = filial(QStringLiteral("FILIAL C"));
    for (int f : {filialA, filialB, c})
        cadastra(f, 100, 90);
    coordenador({filialA, filialB, c}, idUsuario);
    servicos(filialA, 10);
    servicos(filialB, 9);
    servicos(c, 11);
    auto* frm = abre<TfrmMonitoraOSAbertas>();
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(frm->Janela()->geometry(), padrao(area->viewport()->width() / 4));
    frm->LSVColumnClick(3);
    EXPECT_EQ(coluna(frm->LSV, 3), (QStringList{"9", "10", "11"}));
    frm->LSVColumnClick(0);
    EXPECT_EQ(coluna(frm->LSV, 0), (QStringList{"FILIAL A", "filial b", "FILIAL C"}));
    frm->btnPosicaoPadraoClick();
    EXPECT_EQ(frm->Janela()->geometry(), padrao(488));
    frm->UpDown1->Passo(1);
    frm->UpDown1->Passo(1);
    EXPECT_EQ(frm->Timer1->interval(), 120000) << "the minutes control sets the interval";

    frm->Janela()->setGeometry(30, 20, 400, 300);
    frm->Close();
    QApplication::processEvents();
    EXPECT_EQ(Local->Ini->ReadInteger(QStringLiteral("BarraLateral"), QStringLiteral("Width"), 0), 400);
    auto* os = abre<TfrmMonitoraOS>();
    ASSERT_NE(os, nullptr);
    EXPECT_EQ(os->Janela()->geometry(), QRect(30, 20, 400, 300));
}

// Leaving "Dt. Início": a date moves "Dt. Fim" to the next day; an empty field leaves it; a date
// that is none is refused with the focus sent back; losing the focus to another window is no exit.
// "Visualizar" checks both dates; a timer refresh with a date that is none keeps the list and marks
// the field.
TEST_P(MonitoraContingencia, MonitorChecksItsDates)
{
    cadastra(filialA, 10, 8);
    coordenador({filialA}, idUsuario);
    servicos(filialA, 2);
    auto* frm = abre<TfrmMonitoraOSAbertas>();
    ASSERT_NE(frm, nullptr);
    ASSERT_EQ(quantas(frm->LSV), 1);

    frm->EdtDtInicio->setTexto(QStringLiteral("05/03/2024"));
    sai(frm->EdtDtInicio);
    EXPECT_EQ(frm->EdtDtFim->Texto(), QStringLiteral("06/03/2024"));
    frm->EdtDtInicio->setTexto(QStringLiteral("31/12/2024"));
    sai(frm->EdtDtInicio, Qt::ActiveWindowFocusReason);
    EXPECT_EQ(frm->EdtDtFim->Texto(), QStringLiteral("06/03/2024")) << "another window took the focus";
    sai(frm->EdtDtInicio);
    EXPECT_EQ(frm->EdtDtFim->Texto(), QStringLiteral("01/01/2025"));
    frm->EdtDtInicio->setTexto(QString());
    sai(frm->EdtDtInicio);
    EXPECT_EQ(frm->EdtDtFim->Texto(), QStringLiteral("01/01/2025"));
    EXPECT_TRUE(dialogs().messages().isEmpty());
    for (const QString& invalida : {QStringLiteral("31/02/2024"), QStringLiteral("12/0")}) {
        frm->EdtDtInicio->setTexto(invalida);
        sai(frm->EdtDtInicio);
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("O Campo 'Dt. Início' é inválido!"));
        EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Information);
        EXPECT_EQ(frm->EdtDtFim->Texto(), QStringLiteral("01/01/2025"));
    }
    EXPECT_EQ(dialogs().shown.size(), 2);

    const QString hoje = agora().date().toString(QStringLiteral("dd/MM/yyyy"));
    struct Caso {
        exq::MaskedEdit* campo;
        QString mensagem;
    };
    const QList<Caso> casos = {{frm->EdtDtInicio, QStringLiteral("O Campo 'Dt. Início' é inválido!")},
                               {frm->EdtDtFim, QStringLiteral("O Campo 'Dt. Fim' é inválido!")}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        frm->EdtDtInicio->setTexto(hoje);
        frm->EdtDtFim->setTexto(hoje);
        frm->btVisualizarClick();
        ASSERT_EQ(quantas(frm->LSV), 1);
        const int antes = static_cast<int>(dialogs().shown.size());
        c.campo->setTexto(QStringLiteral("30/02/2026"));
        frm->btVisualizarClick();
        EXPECT_EQ(dialogs().shown.size(), antes + 1);
        EXPECT_EQ(dialogs().lastMessage(), c.mensagem);
        // The refresh itself only marks the field and keeps the list.
        servicos(filialA, 1);
        frm->Timer1Timer();
        EXPECT_EQ(dialogs().shown.size(), antes + 1);
        EXPECT_TRUE(TfrmMonitoraOSAbertas::Marcado(c.campo));
        EXPECT_EQ(linha(frm->LSV, QStringLiteral("FILIAL A"))->numeros.last(), QString::number(2 + (&c - &casos[0])));
        c.campo->setTexto(hoje);
        frm->Timer1Timer();
        EXPECT_FALSE(TfrmMonitoraOSAbertas::Marcado(c.campo));
        EXPECT_EQ(linha(frm->LSV, QStringLiteral("FILIAL A"))->numeros.last(), QString::number(3 + (&c - &casos[0])));
    }
}

// A double click opens the registry listing only the branch's row, and reuses an open registry.
TEST_P(MonitoraContingencia, DoubleClickOpensTheRegistryOnTheRow)
{
    cadastra(filialA, 10, 8);
    const int deB = cadastra(filialB, 6, 3);
    coordenador({filialA, filialB}, idUsuario);
    servicos(filialA, 1);
    servicos(filialB, 1);
    auto* frm = abre<TfrmMonitoraOSAbertas>();
    ASSERT_NE(frm, nullptr);
    frm->LSVDblClick();
    EXPECT_EQ(area->subWindowList().size(), 1) << "nothing chosen, nothing opens";
    for (int vez = 0; vez < 2; ++vez) {
        const LinhaDaLista item = linhaDe(frm->LSV, 0, QStringLiteral("filial b"));
        ASSERT_TRUE(item);
        escolheLinha(frm->LSV, item);
        frm->LSVDblClick();
        QList<TfrmCadContingencia*> abertas;
        for (QMdiSubWindow* janela : area->subWindowList())
            if (auto* tela = qobject_cast<TfrmCadContingencia*>(janela->widget()))
                abertas << tela;
        ASSERT_EQ(abertas.size(), 1);
        TfrmCadContingencia* tela = abertas.first();
        EXPECT_EQ(tela->ChaveID, deB);
        EXPECT_EQ(tela->PGC->currentIndex(), 0);
        ASSERT_EQ(tela->QRY->rowCount(), 1);
        EXPECT_EQ(tela->QRY->FieldByName(QStringLiteral("nmFilial")).toString(), QStringLiteral("filial b"));
    }
}

EXQ_INSTANTIATE_DB_TEST(MonitoraContingencia);
