// The team follow-up on both engines: who took part as executor, assistant or attendant (an
// attendant of three careers, each service once), the period by the service's times or the
// order's date, sorting by each column's kind, the checks, a double click without the right,
// and the list printed, read once off the window's thread.
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"
#include "reports_orders/screens/ufrmAcompanhamentoEquipeServico.h"
#include "tests/core_frames/LeituraSemFim.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/reports_orders/FrotaFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Usuarios.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using exq::test::dialogs;
using exq::test::FechaPrevias;
using Tela = TfrmAcompanhamentoEquipeServico;

namespace {

class AcompanhamentoEquipe : public exq::test::FrotaFixture {
protected:
    void SetUp() override
    {
        FrotaFixture::SetUp();
        if (IsSkipped())
            return;
        equipe();
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        Local->dtServidor = QDateTime(QDate(2024, 3, 1), QTime(11, 0));
        tela = std::make_unique<Tela>();
        tela->show();
    }
    void TearDown() override
    {
        tela.reset();
        FrotaFixture::TearDown();
    }

    void membro(const QString& nome)
    {
        const int i = tela->cmbExecutante->findText(nome);
        ASSERT_GT(i, 0) << nome.toStdString();
        tela->cmbExecutante->setCurrentIndex(i);
    }
    void periodo(const char* inicio, const char* fim, int filtro)
    {
        tela->edtDtIni->setTexto(QString::fromLatin1(inicio));
        tela->edtDtFim->setTexto(QString::fromLatin1(fim));
        tela->rbFiltroData->setItemIndex(filtro);
    }
    // "cdOS service start" per row of the list, in its order.
    QStringList lista()
    {
        QStringList linhas;
        for (int i = 0; i < tela->LSV->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* l = tela->LSV->topLevelItem(i);
            linhas << l->text(Tela::CodOS) + u' ' + l->text(Tela::Servico) + u' ' + l->text(Tela::DtInicio);
        }
        return linhas;
    }
    QStringList atualiza()
    {
        tela->btnAtualizarListaClick();
        return lista();
    }
    void ordena(int coluna) { emit tela->LSV->header()->sectionClicked(coluna); }

    std::unique_ptr<Tela> tela;
};

TEST_P(AcompanhamentoEquipe, ShowsTheMonthAndTheTeam)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Acompanhamento da Equipe de Serviço"));
    EXPECT_EQ(tela->edtDtIni->Texto(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(tela->edtDtFim->Texto(), QStringLiteral("31/03/2024"));
    EXPECT_EQ(tela->rbFiltroData->ItemIndex(), 0);
    QStringList equipe;
    for (int i = 0; i < tela->cmbExecutante->count(); ++i)
        equipe << tela->cmbExecutante->itemText(i);
    // Each employee once, by the latest career.
    EXPECT_EQ(equipe,
              (QStringList{QStringLiteral("--  ESCOLHA O EXECUTANTE/AJUDANTE  --"), QStringLiteral("ANA D'ÁVILA"),
                           QStringLiteral("JOÃO D'ÁVILA"), QStringLiteral("PEDRO AJUDANTE")}));
    tela->cmbExecutante->setCurrentIndex(1);
    EXPECT_EQ(tela->cmbExecutante->Chave().toInt(), carreira.value(QStringLiteral("ANA")));
    EXPECT_EQ(tela->cmbFilialPrestadora->itemText(0), QStringLiteral("-- SEM FILTRO POR FILIAL --"));
    EXPECT_EQ(tela->CmbRegional->itemText(0), QStringLiteral("-- TODAS AS REGIONAIS --"));
}

TEST_P(AcompanhamentoEquipe, ExecutorAssistantAndAttendantEachServiceOnce)
{
    struct Caso {
        const char* membro;
        const char* inicio;
        const char* fim;
        int filtro;
        QStringList linhas;
    };
    const Caso casos[] = {
        // By the service's times: the transfer that ends on the next day is out.
        {"JOÃO D'ÁVILA", "01/03/2024", "03/03/2024", 0, {"1001 TRASLADO 01/03/2024 08:00"}},
        {"JOÃO D'ÁVILA",
         "01/03/2024",
         "04/03/2024",
         0,
         {"1001 TRASLADO 01/03/2024 08:00", "100 TRASLADO 03/03/2024 23:00"}},
        // By the order's date the order of 03/03 is in.
        {"JOÃO D'ÁVILA",
         "01/03/2024",
         "03/03/2024",
         1,
         {"1001 TRASLADO 01/03/2024 08:00", "100 TRASLADO 03/03/2024 23:00"}},
        // The assistant of one service, the executor of another.
        {"PEDRO AJUDANTE",
         "01/03/2024",
         "31/03/2024",
         0,
         {"1001 TRASLADO 01/03/2024 08:00", "100 TRASLADO 03/03/2024 12:00"}},
        // The attendant's orders, every service once although she has three careers.
        {"ANA D'ÁVILA",
         "01/03/2024",
         "03/03/2024",
         1,
         {"100 TRASLADO 03/03/2024 23:00", "100 CORTEJO 03/03/2024 10:00", "100 TRASLADO 03/03/2024 12:00"}},
        {"ANA D'ÁVILA",
         "01/02/2024",
         "03/03/2024",
         0,
         {"99 CORTEJO 28/02/2024 09:00", "100 CORTEJO 03/03/2024 10:00", "100 TRASLADO 03/03/2024 12:00"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.membro);
        SCOPED_TRACE(caso.fim);
        membro(QString::fromUtf8(caso.membro));
        periodo(caso.inicio, caso.fim, caso.filtro);
        QStringList linhas = atualiza();
        // Rows of one order come in the order of its branches and services; compare as a set.
        QStringList esperadas = caso.linhas;
        linhas.sort();
        esperadas.sort();
        EXPECT_EQ(linhas, esperadas);
    }
    EXPECT_EQ(dialogs().messages(), QStringList());

    // The place filters: the providing branch's regional and name, the order's receiving branch.
    membro(QStringLiteral("ANA D'ÁVILA"));
    periodo("01/02/2024", "31/03/2024", 1);
    tela->cmbFilialPrestadora->setCurrentIndex(tela->cmbFilialPrestadora->findText(QStringLiteral("PORTO")));
    EXPECT_EQ(atualiza(), QStringList{QStringLiteral("100 CORTEJO 03/03/2024 10:00")});
    tela->cmbFilialPrestadora->setCurrentIndex(0);
    tela->cmbFilialRecebedora->setCurrentIndex(tela->cmbFilialRecebedora->findText(QStringLiteral("CENTRO")));
    EXPECT_EQ(atualiza(), QStringList());
    tela->cmbFilialRecebedora->setCurrentIndex(0);
    tela->CmbRegional->setCurrentIndex(tela->CmbRegional->findText(QStringLiteral("SUL")));
    EXPECT_EQ(atualiza(), QStringList());
}

// A member in every role of one service (executor, assistant and attendant of its order) sees
// it once; each role keeps to the period, by the service's times or by the order's date: her
// service of March on an order of February is hers in March by its times only.
TEST_P(AcompanhamentoEquipe, EveryRoleOfOneServiceOnceAndEachRoleInThePeriod)
{
    linha({100, "CORTEJO", "BRA2E19", "PORTO", "03/03/2024 14:00", "03/03/2024 15:00", 2, "ANA", "ANA"});
    linha({99, "TRASLADO", "ABC1234", "CENTRO", "05/03/2024 08:00", "05/03/2024 09:00", 4, "ANA"});
    struct Caso {
        const char* inicio;
        const char* fim;
        int filtro;
        QStringList linhas;
    };
    const QStringList daOrdem100{
        QStringLiteral("100 CORTEJO 03/03/2024 10:00"), QStringLiteral("100 CORTEJO 03/03/2024 14:00"),
        QStringLiteral("100 TRASLADO 03/03/2024 12:00"), QStringLiteral("100 TRASLADO 03/03/2024 23:00")};
    const Caso casos[] = {
        {"01/03/2024", "31/03/2024", 0, daOrdem100 + QStringList{QStringLiteral("99 TRASLADO 05/03/2024 08:00")}},
        {"01/03/2024", "31/03/2024", 1, daOrdem100},
        {"04/03/2024", "31/03/2024", 0, {QStringLiteral("99 TRASLADO 05/03/2024 08:00")}},
        {"01/02/2024",
         "29/02/2024",
         1,
         {QStringLiteral("99 CORTEJO 28/02/2024 09:00"), QStringLiteral("99 TRASLADO 05/03/2024 08:00")}},
        {"01/02/2024", "29/02/2024", 0, {QStringLiteral("99 CORTEJO 28/02/2024 09:00")}},
    };
    membro(QStringLiteral("ANA D'ÁVILA"));
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.inicio);
        SCOPED_TRACE(caso.filtro);
        periodo(caso.inicio, caso.fim, caso.filtro);
        QStringList linhas = atualiza();
        QStringList esperadas = caso.linhas;
        linhas.sort();
        esperadas.sort();
        EXPECT_EQ(linhas, esperadas);
    }
    EXPECT_EQ(dialogs().messages(), QStringList());
}

TEST_P(AcompanhamentoEquipe, EachColumnSortsByItsKind)
{
    membro(QStringLiteral("ANA D'ÁVILA"));
    periodo("01/02/2024", "31/03/2024", 1);
    atualiza();
    const auto primeira = [&] { return lista().value(0); };
    const auto ultima = [&] { return lista().value(lista().size() - 1); };
    // Text: the services by name.
    ordena(Tela::Servico);
    EXPECT_TRUE(primeira().contains(QStringLiteral("CORTEJO"))) << primeira().toStdString();
    EXPECT_TRUE(ultima().contains(QStringLiteral("TRASLADO"))) << ultima().toStdString();
    // The order's date in time: 28/02 before 03/03, which its text would put after.
    ordena(Tela::DataOS);
    EXPECT_EQ(primeira(), QStringLiteral("99 CORTEJO 28/02/2024 09:00"));
    ordena(Tela::Servico);
    // The order number as a number: 99 before 100.
    ordena(Tela::CodOS);
    EXPECT_EQ(primeira(), QStringLiteral("99 CORTEJO 28/02/2024 09:00"));
    // Again: the other way round.
    ordena(Tela::CodOS);
    EXPECT_EQ(ultima(), QStringLiteral("99 CORTEJO 28/02/2024 09:00"));
    ordena(Tela::DtInicio);
    EXPECT_TRUE(primeira().startsWith(QStringLiteral("100 TRASLADO 03/03/2024 23:00"))) << primeira().toStdString();
    ordena(Tela::DtFim);
    // A new list keeps the sort last chosen.
    atualiza();
    EXPECT_TRUE(primeira().startsWith(QStringLiteral("100 TRASLADO 03/03/2024 23:00"))) << primeira().toStdString();
}

TEST_P(AcompanhamentoEquipe, ChecksComeFirstWithTheInformationIcon)
{
    struct Caso {
        const char* nome;
        std::function<void()> ajusta;
        const char* mensagem;
        std::function<QWidget*()> foco;
    };
    const Caso casos[] = {
        {"empty start", [&] { tela->edtDtIni->setTexto(QString()); }, "Data inicial inválida.",
         [&] { return tela->edtDtIni; }},
        {"impossible end", [&] { tela->edtDtFim->setTexto(QStringLiteral("31/02/2024")); }, "Data final inválida.",
         [&] { return tela->edtDtFim; }},
        {"nobody chosen", [] {}, "Selecione um Executante/Ajudante!", [&] { return tela->cmbExecutante; }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        for (QPushButton* botao : {tela->btnAtualizarLista, tela->btnImprimir}) {
            exq::test::resetDialogs();
            caso.ajusta();
            FechaPrevias previas;
            botao->click();
            EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(caso.mensagem)});
            EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Information);
            EXPECT_EQ(tela->focusWidget(), caso.foco());
            EXPECT_EQ(previas.abertas, 0);
            EXPECT_EQ(tela->LSV->topLevelItemCount(), 0);
            periodo("01/03/2024", "31/03/2024", 0);
        }
    }
}

TEST_P(AcompanhamentoEquipe, ADoubleClickWithoutTheRightOpensNothing)
{
    exq::test::NegaOperacoes(db(), {Tela::kDireitoOrdens});
    membro(QStringLiteral("JOÃO D'ÁVILA"));
    ASSERT_FALSE(atualiza().isEmpty());
    tela->LSVDblClick(tela->LSV->topLevelItem(0));
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("Sem permissão para abrir o Cadastro de Ordens de Serviço!")});
}

TEST_P(AcompanhamentoEquipe, PrintsTheListItBuilds)
{
    Local->Nome = QStringLiteral("OPERADORA D'ALVA");
    membro(QStringLiteral("ANA D'ÁVILA"));
    periodo("01/02/2024", "31/03/2024", 1);
    FechaPrevias previas;
    tela->btnImprimirClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    ASSERT_EQ(previas.abertas, 1);
    EXPECT_EQ(tela->LSV->topLevelItemCount(), 4) << "the list is built too";
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("equipe.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    for (const char* esperado : {"Acompanhamento da Equipe de Serviço", "ANA D'ÁVILA", "01/02/2024 até 31/03/2024",
                                 "BELTRANO", "JOÃO D'ÁVILA", "PEDRO AJUDANTE", "Serviços: 4", "OPERADORA D'ALVA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

EXQ_INSTANTIATE_DB_TEST(AcompanhamentoEquipe);

// "Atualizar Lista" reads off the window's thread (SQLite on a file a second connection opens): a
// reading that runs long shows the progress line, whose "Cancelar" interrupts it and leaves the
// list as it was.
class AcompanhamentoEquipeLido : public AcompanhamentoEquipe {
protected:
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
};

TEST_P(AcompanhamentoEquipeLido, CancelarLeavesTheListAsItWas)
{
    membro(QStringLiteral("ANA D'ÁVILA"));
    periodo("01/02/2024", "31/03/2024", 1);
    const QStringList antes = atualiza();
    ASSERT_EQ(antes.size(), 4);
    {
        const exq::test::TabelaSemFim semFim(db(), QStringLiteral("funServicoPrestadoOS"));
        exq::test::CancelaLeitura usuario;
        tela->btnAtualizarListaClick();
        EXPECT_EQ(usuario.canceladas, 1);
    }
    EXPECT_EQ(dialogs().messages(), QStringList()) << "a cancelled run says nothing";
    EXPECT_EQ(lista(), antes);
    EXPECT_EQ(atualiza(), antes);
}

// "Imprimir" reads the period as "Atualizar Lista" does and prints the rows it listed: the same
// pages as the report reading its statement itself; "Cancelar" or a statement the database refuses
// leaves the list as it was and prints nothing.
TEST_P(AcompanhamentoEquipeLido, ImprimirReadsOffTheWindowsThreadAndPrintsTheSamePages)
{
    membro(QStringLiteral("ANA D'ÁVILA"));
    periodo("01/02/2024", "31/03/2024", 1);
    const QStringList antes = atualiza();
    ASSERT_EQ(antes.size(), 4);
    // The pages without the line of the moment they were printed.
    const auto paginas = [this] {
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("equipe.pdf"));
        if (!tela->relatorio() || !tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf))
            return QStringList{QStringLiteral("(no report)")};
        QStringList linhas = exq::test::report::pdfText(pdf).split(u'\n');
        linhas.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("Impresso em")); });
        return linhas;
    };
    QStringList doComando;
    {
        FechaPrevias previas;
        tela->Visualizar();
        ASSERT_EQ(previas.abertas, 1);
        doComando = paginas();
    }
    ASSERT_TRUE(doComando.join(u'\n').contains(QStringLiteral("Serviços: 4"))) << doComando.join(u'\n').toStdString();

    // Another list on the screen: a cancelled print leaves it and shows no preview.
    periodo("01/03/2024", "31/03/2024", 1);
    const QStringList marco = atualiza();
    ASSERT_NE(marco, antes);
    periodo("01/02/2024", "31/03/2024", 1);
    {
        const exq::test::TabelaSemFim semFim(db(), QStringLiteral("funServicoPrestadoOS"));
        exq::test::CancelaLeitura usuario;
        FechaPrevias previas;
        tela->btnImprimirClick();
        EXPECT_EQ(usuario.canceladas, 1);
        EXPECT_EQ(previas.abertas, 0);
    }
    EXPECT_EQ(dialogs().messages(), QStringList()) << "a cancelled run says nothing";
    EXPECT_EQ(lista(), marco);

    // A statement the database refuses: its error, the list as it was, no preview.
    ASSERT_TRUE(exq::test::ErroSemATabela(db(), QStringLiteral("funServicoPrestadoOS"), [this] {
        FechaPrevias previas;
        tela->btnImprimirClick();
        EXPECT_EQ(previas.abertas, 0);
    }));
    EXPECT_EQ(lista(), marco);

    // Printed: the list of the period and the same pages.
    exq::test::resetDialogs();
    {
        FechaPrevias previas;
        tela->btnImprimirClick();
        EXPECT_EQ(previas.abertas, 1);
    }
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_EQ(lista(), antes);
    EXPECT_EQ(paginas(), doComando);
}

EXQ_INSTANTIATE_DB_TEST(AcompanhamentoEquipeLido);

} // namespace
