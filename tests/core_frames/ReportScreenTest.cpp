// The report screens' base on both engines, with a small screen of its own over a table of
// orders and the branches: date checks of every row, hour checks and the hour switch, the run's
// order (checks, statements, dump, template, variables, pages, preview), a missing template,
// Esc, the first show, the busy window and a database error during a run; and, over a database
// another connection reaches, the statements read off the window's thread with their progress
// line and "Cancelar".
#include "core/frames/ReportScreen.h"
#include "core/Local.h"
#include "core/frames/ContagemDaLista.h"
#include "core/services/MaskedEdit.h"
#include "core/services/ReportWorkbook.h"
#include "core/ufrmCarregando.h"
#include "core/widgets/BoundChoices.h"
#include "platform/app/IniFile.h"
#include "platform/db/BackgroundRows.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "tests/core_frames/ContaLeituras.h"
#include "tests/core_frames/LeituraSemFim.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/core_frames/TestOrders.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/DbFixture.h"
#include "tests/support/EsperaAte.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <sqlite3.h>

using exq::test::ContaLeituras;
using exq::test::dialogs;
using exq::test::FechaPrevias;
using namespace exq::reports;

namespace {

// Rows of a second band whose reading waits, at its first row, until the test lets it go on: a
// layout is caught after the pages of the rows read from the database and before its last page.
class LinhasRetidas : public exq::report::Dataset {
public:
    ~LinhasRetidas() override { solta(); }
    void open() override { pos_ = 0; }
    QStringList fields() const override { return {QStringLiteral("n")}; }
    bool next(exq::report::Row& row) override
    {
        if (pos_ == 0) {
            std::unique_lock lock(mutex_);
            vai_.wait(lock, [this] { return solta_; });
        }
        if (pos_ >= kLinhas)
            return false;
        row = {++pos_};
        return true;
    }
    std::optional<qsizetype> rowsInMemory(bool) const override { return kLinhas; }
    void solta()
    {
        const std::lock_guard lock(mutex_);
        solta_ = true;
        vai_.notify_all();
    }
    static constexpr int kLinhas = 100;

private:
    int pos_ = 0;
    std::mutex mutex_;
    std::condition_variable vai_;
    bool solta_ = false;
};

// A statement of many rows whose reading stops at a gate: the rows before `antes` come at once, the
// rest only once the test opens it (or the reading is interrupted). PostgreSQL waits at an
// advisory lock the test's connection holds; SQLite at a function of the tests, given to every
// connection opened while a gate stands, that waits until the gate opens. Up to three gates may
// stand at once (`qual` 0 to 2), each with its own statement, or two in one statement
// (`consultaDepoisDe`).
class PorteiraDaLeitura {
public:
    static constexpr int kLinhas = 2000;
    static constexpr int kAntes = 1500;

    explicit PorteiraDaLeitura(exq::db::Connection& conexao, int qual = 0) : conexao_(conexao), qual_(qual)
    {
        if (conexao_.engine() == exq::db::Engine::Postgres) {
            conexao_.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kChave + qual_));
        } else {
            const std::lock_guard lock(estado().mutex);
            estado().aberta[qual_] = false;
            sqlite3_auto_extension(reinterpret_cast<void (*)()>(&registra));
        }
    }
    ~PorteiraDaLeitura()
    {
        abre();
        if (conexao_.engine() == exq::db::Engine::Sqlite) {
            const std::lock_guard lock(estado().mutex);
            if (estado().aberta[0] && estado().aberta[1] && estado().aberta[2])
                sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&registra));
        }
    }
    PorteiraDaLeitura(const PorteiraDaLeitura&) = delete;
    PorteiraDaLeitura& operator=(const PorteiraDaLeitura&) = delete;

    // Orders numbered 1..linhas, the reading held before `antes`.
    QString consulta(int linhas = kLinhas, int antes = kAntes) const
    {
        if (conexao_.engine() == exq::db::Engine::Postgres)
            return QStringLiteral(
                       "SELECT CASE WHEN n.i < %1 THEN n.i"
                       " ELSE n.i + 0 * (SELECT count(*) FROM (SELECT pg_advisory_lock_shared(%2)) AS l) END AS cdOS,"
                       " 'CENTRO' AS nmFilial FROM generate_series(1, %3) AS n(i)")
                .arg(antes)
                .arg(kChave + qual_)
                .arg(linhas);
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                              " SELECT tst_porteira(i, %2, %3) AS cdOS, 'CENTRO' AS nmFilial FROM n")
            .arg(linhas)
            .arg(antes)
            .arg(qual_);
    }

    // Orders numbered 1..linhas, the reading held before `antesDaPrimeira` by `primeira`, then
    // before `antes` by this gate.
    QString consultaDepoisDe(const PorteiraDaLeitura& primeira, int antesDaPrimeira, int linhas, int antes) const
    {
        if (conexao_.engine() == exq::db::Engine::Postgres) {
            const QString espera =
                QStringLiteral("0 * (SELECT count(*) FROM (SELECT pg_advisory_lock_shared(%1)) AS l)");
            return QStringLiteral("SELECT CASE WHEN n.i < %1 THEN n.i WHEN n.i < %2 THEN n.i + %3"
                                  " ELSE n.i + %4 + %5 END AS cdOS, 'CENTRO' AS nmFilial"
                                  " FROM generate_series(1, %6) AS n(i)")
                .arg(antesDaPrimeira)
                .arg(antes)
                .arg(espera.arg(kChave + primeira.qual_), espera.arg(kChave + primeira.qual_),
                     espera.arg(kChave + qual_))
                .arg(linhas);
        }
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                              " SELECT tst_porteira(tst_porteira(i, %2, %3), %4, %5) AS cdOS, 'CENTRO' AS nmFilial"
                              " FROM n")
            .arg(linhas)
            .arg(antesDaPrimeira)
            .arg(primeira.qual_)
            .arg(antes)
            .arg(qual_);
    }

    void abre()
    {
        if (aberta_)
            return;
        aberta_ = true;
        if (conexao_.engine() == exq::db::Engine::Postgres) {
            conexao_.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kChave + qual_));
            return;
        }
        const std::lock_guard lock(estado().mutex);
        estado().aberta[qual_] = true;
        estado().vai.notify_all();
    }

private:
    static constexpr int kChave = 4151;
    struct Estado {
        std::mutex mutex;
        std::condition_variable vai;
        bool aberta[3] = {true, true, true};
    };
    static Estado& estado()
    {
        static Estado e;
        return e;
    }
    // tst_porteira(i, antes, qual): i, after waiting for gate `qual` from row `antes` on.
    static void porteira(sqlite3_context* contexto, int, sqlite3_value** valores)
    {
        const sqlite3_int64 i = sqlite3_value_int64(valores[0]);
        const int qual = std::clamp(sqlite3_value_int(valores[2]), 0, 2);
        if (i >= sqlite3_value_int64(valores[1])) {
            std::unique_lock lock(estado().mutex);
            estado().vai.wait(lock, [qual] { return estado().aberta[qual]; });
        }
        sqlite3_result_int64(contexto, i);
    }
    static int registra(sqlite3* banco, const char**, const void*)
    {
        return sqlite3_create_function(banco, "tst_porteira", 3, SQLITE_UTF8, nullptr, &porteira, nullptr, nullptr);
    }

    exq::db::Connection& conexao_;
    const int qual_;
    bool aberta_ = false;
};

// Orders received by the ticked branches in the period, optionally by the hour.
class TfrmTesteRelatorio : public ReportScreen {
public:
    TfrmTesteRelatorio()
    {
        EdtDtIni = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
        EdtDtFim = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
        chkHora = new QCheckBox(QStringLiteral("Filtrar por Hora"), this);
        EdtHrIni = new exq::MaskedEdit(QStringLiteral("!90:00;1;_"), this);
        EdtHrFim = new exq::MaskedEdit(QStringLiteral("!90:00;1;_"), this);
        lstFilial = new exq::CheckList(this);
        auto* layout = new QVBoxLayout(this);
        for (QWidget* w : std::initializer_list<QWidget*>{EdtDtIni, EdtDtFim, chkHora, EdtHrIni, EdtHrFim, lstFilial})
            layout->addWidget(w);
        DefineDatas(EdtDtIni, EdtDtFim, {LinhaDeDatas::A});
        connect(chkHora, &QCheckBox::toggled, this, [this](bool ligado) { HabilitaHoras(ligado, EdtHrIni, EdtHrFim); });
    }

    void Checagem(ChecagemDeDatas checagem) { DefineDatas(EdtDtIni, EdtDtFim, checagem); }

    exq::MaskedEdit* EdtDtIni;
    exq::MaskedEdit* EdtDtFim;
    QCheckBox* chkHora;
    exq::MaskedEdit* EdtHrIni;
    exq::MaskedEdit* EdtHrFim;
    exq::CheckList* lstFilial;
    QString modelo = QStringLiteral("TesteRelatorio.fr3");
    bool ocultaSegunda = true;
    int montagens = 0;
    QString filial;

    QString aguarde;                        // the busy window's text
    bool consultaInvalida = false;          // a statement the database refuses
    QString consultaLonga;                  // a statement that runs until it is interrupted
    QString consultaDasFiliais;             // with consultaLonga: a second statement, "Filiais"
    std::shared_ptr<LinhasRetidas> retidas; // bound as "Retidas" when set
    bool jaLidas = false;                   // consultaLonga's rows read by the screen before the run
    int exibicoes = 0;                      // first shows
    // The orders sorted by their branch's name, then its key: 1 read once, 2 read in parts by
    // branch.
    int porFilial = 0;
    bool aguardeNasVariaveis = false; // the busy window was up while the report was set up

    // A workbook the screen writes itself, of the orders (or of the long statement): the rows
    // it wrote, none when the reading was cancelled.
    std::optional<int> Planilha(const QString& pasta)
    {
        const auto lidas = LeLinhas(
            {{consultaLonga.isEmpty() ? QStringLiteral("SELECT cdOS FROM tstOrdem ORDER BY cdOS") : consultaLonga,
              {}}});
        if (!lidas)
            return std::nullopt;
        exq::excel::ReportWorkbook livro(QStringLiteral("Ordens"), pasta);
        exq::excel::ReportSheet folha;
        folha.columns = {{QStringLiteral("cdOS"), QStringLiteral("OS"), exq::excel::ColumnKind::Number}};
        const int escritas = livro.addSheet(folha, *lidas->front());
        livro.save();
        return escritas;
    }

protected:
    void PrimeiraExibicao() override
    {
        ++exibicoes;
        DatasDeHoje();
        lstFilial->Preenche(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial"), {},
                            QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
        HabilitaHoras(chkHora->isChecked(), EdtHrIni, EdtHrFim);
    }
    QString Modelo() const override { return modelo; }
    bool ConfereFiltros() override
    {
        return !chkHora->isChecked() || ConfereHoras(EdtHrIni, EdtHrFim, LinhaDeHoras::Padrao, true);
    }
    void ColetaFiltros() override
    {
        const QStringList marcadas = Local->RetornaValoresCheckList(lstFilial, 0);
        filial = marcadas.value(2) == QLatin1String("1") ? QStringLiteral("TODAS") : marcadas.value(1);
    }
    QString TextoAguarde() const override { return aguarde; }
    QList<Consulta> MontaConsultas() override
    {
        ++montagens;
        if (!consultaLonga.isEmpty() && !consultaDasFiliais.isEmpty())
            return {{QStringLiteral("Ordens"), QString(), {consultaLonga, {}}},
                    {QStringLiteral("Filiais"), QString(), {consultaDasFiliais, {}}}};
        if (!consultaLonga.isEmpty() && jaLidas) {
            const auto lidas = LeLinhas({{consultaLonga, {}}});
            Consulta consulta{QStringLiteral("Ordens"), QString(), {consultaLonga, {}}};
            consulta.lidas = lidas ? lidas->front() : nullptr;
            return {consulta};
        }
        if (!consultaLonga.isEmpty())
            return {{QStringLiteral("Ordens"), QString(), {consultaLonga, {}}}};
        if (consultaInvalida)
            return {{QStringLiteral("Ordens"),
                     QStringLiteral("Teste - Ordens.sql"),
                     {QStringLiteral("SELECT cdOS, nmFilial FROM tstTabelaQueNaoExiste"), {}}}};
        ReportFilter filtro;
        if (chkHora->isChecked()) {
            const auto hora = [](const exq::MaskedEdit* e) { return exq::parseDataHora(e->Texto())->time(); };
            filtro.periodo(QStringLiteral("OS.dtOS"), QDateTime(DataInicial(), hora(EdtHrIni)),
                           QDateTime(DataFinal(), hora(EdtHrFim)));
        } else {
            filtro.periodo(QStringLiteral("OS.dtOS"), DataInicial(), DataFinal());
        }
        filtro.chaves(QStringLiteral("F.idFilial"), Local->ChavesClbLista(lstFilial));
        if (porFilial == 2)
            filtro.condicao({QStringLiteral("OS.idFilialDestino = :idParte"), {}});
        if (porFilial) {
            Consulta consulta{QStringLiteral("Ordens"), QStringLiteral("Teste - Ordens.sql"),
                              filtro.comando(QStringLiteral("SELECT OS.cdOS, F.nmFilial FROM tstOrdem OS"
                                                            " JOIN tbgFilial F ON F.idFilial = OS.idFilialDestino"),
                                             QStringLiteral("ORDER BY F.nmFilial, F.idFilial, OS.cdOS"))};
            if (porFilial == 2)
                consulta.partes =
                    Partes{{QStringLiteral(
                                "SELECT idFilial FROM tbgFilial WHERE idFilial > :nada ORDER BY nmFilial, idFilial"),
                            {{":nada", 0}}},
                           QStringLiteral(":idParte")};
            return {consulta};
        }
        return {{QStringLiteral("Ordens"), QStringLiteral("Teste - Ordens.sql"),
                 filtro.comando(QStringLiteral("SELECT OS.cdOS, F.nmFilial FROM tstOrdem OS"
                                               " JOIN tbgFilial F ON F.idFilial = OS.idFilialDestino"),
                                QStringLiteral("ORDER BY OS.cdOS"))}};
    }
    void DefineVariaveis(exq::report::Report& r) override
    {
        aguardeNasVariaveis = Local->LCarregando && Local->LCarregando->isVisible();
        if (retidas)
            r.bindDataset(QStringLiteral("Retidas"), retidas);
        r.setVariable(QStringLiteral("Filial"), exq::report::Report::quoted(filial));
        r.setVariable(QStringLiteral("Periodo"),
                      exq::report::Report::quoted(TextoPeriodo(EdtDtIni->Texto(), EdtDtFim->Texto())));
    }
    void OcultaPaginas(exq::report::Report& r) override
    {
        if (ocultaSegunda)
            r.hidePage(QStringLiteral("Page2"));
    }
};

class ReportScreenTest : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        exq::test::resetDialogs();
        // The settings file outlives a test: no dump unless the test asks for one.
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        Local->dtServidor = QDateTime(QDate(2024, 3, 1), QTime(9, 30));
        exq::test::criaOrdensDeTeste(db());
        db().exec(QStringLiteral("INSERT INTO tbgFilial (nmFilial) VALUES ('CENTRO'), ('D''ÁVILA')"));
        const auto ordem = [&](int cd, const char* quando, const char* filial) {
            db().exec(QStringLiteral("INSERT INTO tstOrdem (cdOS, dtOS, idFilialDestino)"
                                     " SELECT :cd, :dt, idFilial FROM tbgFilial WHERE nmFilial = :f"),
                      {{":cd", cd},
                       {":dt", QDateTime::fromString(QString::fromLatin1(quando), QStringLiteral("dd/MM/yyyy HH:mm"))},
                       {":f", QString::fromUtf8(filial)}});
        };
        ordem(101, "01/03/2024 07:59", "CENTRO");
        ordem(102, "01/03/2024 08:00", "D'ÁVILA");
        ordem(103, "01/03/2024 18:00", "CENTRO");
        ordem(104, "02/03/2024 00:00", "D'ÁVILA");
        tela = std::make_unique<TfrmTesteRelatorio>();
        tela->show();
    }
    void TearDown() override
    {
        tela.reset();
        SessionTest::TearDown();
    }

    // Runs "Visualizar" and gives the PDF of what the preview showed (empty when none opened).
    QString executa()
    {
        FechaPrevias previas;
        tela->Visualizar();
        abertas = previas.abertas;
        paginas = previas.paginas;
        if (!abertas)
            return {};
        const QString pdf = pasta.filePath(QStringLiteral("relatorio.pdf"));
        EXPECT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
        return exq::test::report::pdfText(pdf);
    }

    // A statement read in parts by branch gives the report of the statement read once, off the
    // window's thread where another connection reaches the database, and (within a transaction)
    // on the program's connection, with two branches of one name and branches without orders;
    // its dump shows the keys' statement, then the statement run for each key.
    void confereLeituraPorPartes()
    {
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), pasta.path());
        db().exec(QStringLiteral("INSERT INTO tbgFilial (nmFilial) VALUES ('CENTRO'), ('ALTO'), ('ZONA')"));
        db().exec(QStringLiteral("INSERT INTO tstOrdem (cdOS, dtOS, idFilialDestino)"
                                 " SELECT 99, :dt, MAX(idFilial) FROM tbgFilial WHERE nmFilial = 'CENTRO'"),
                  {{":dt", QDateTime(QDate(2024, 3, 1), QTime(10, 0))}});
        tela->EdtDtFim->setTexto(QStringLiteral("02/03/2024"));
        tela->porFilial = 1;
        const QString umaVez = executa();
        ASSERT_EQ(abertas, 1);
        // CENTRO's first branch (101, 103), the second (99), then D'ÁVILA (102, 104).
        const QStringList ordens = {QStringLiteral("OS 101"), QStringLiteral("OS 103"), QStringLiteral("OS 99"),
                                    QStringLiteral("OS 102"), QStringLiteral("OS 104")};
        qsizetype onde = 0;
        for (const QString& os : ordens) {
            onde = umaVez.indexOf(os, onde);
            EXPECT_GE(onde, 0) << os.toStdString() << "\n" << umaVez.toStdString();
        }
        tela->porFilial = 2;
        EXPECT_EQ(executa(), umaVez);
        EXPECT_EQ(dialogs().messages(), QStringList());
        {
            exq::db::Transaction transacao(db());
            EXPECT_EQ(executa(), umaVez) << "read on the program's connection";
        }

        QFile dump(pasta.filePath(Local->Sistema + QStringLiteral("_Teste - Ordens.sql")));
        ASSERT_TRUE(dump.open(QIODevice::ReadOnly)) << dump.fileName().toStdString();
        const QString sql = QString::fromUtf8(dump.readAll());
        const qsizetype chaves = sql.indexOf(QStringLiteral("SELECT idFilial FROM tbgFilial WHERE idFilial > :nada"));
        const qsizetype comando = sql.indexOf(QStringLiteral("OS.idFilialDestino = :idParte"));
        EXPECT_GE(chaves, 0) << sql.toStdString();
        EXPECT_GT(comando, chaves) << sql.toStdString();
        EXPECT_TRUE(sql.contains(QStringLiteral("-- :nada = 0\n"))) << sql.toStdString();
        EXPECT_TRUE(sql.contains(QStringLiteral("-- :f1 = 2024-03-01\n"))) << sql.toStdString();
    }

    std::unique_ptr<TfrmTesteRelatorio> tela;
    QTemporaryDir pasta;
    int abertas = 0;
    int paginas = -1;
};

TEST_P(ReportScreenTest, DateChecksOfEachRowRefuseWithTheirWordingIconAndFocus)
{
    struct Caso {
        const char* nome;
        ChecagemDeDatas checagem;
        const char* inicio;
        const char* fim;
        const char* mensagem; // empty: the run goes on
        bool iconeDeErro;
        bool focoNoInicio;
    };
    const Caso casos[] = {
        {"A: an impossible start date",
         {LinhaDeDatas::A},
         "31/02/2024",
         "01/03/2024",
         "A data inicial é inválida!",
         true,
         true},
        {"A: an end date typed halfway",
         {LinhaDeDatas::A},
         "01/03/2024",
         "01/03/20",
         "A data final é inválida!",
         true,
         false},
        {"A: an empty start date", {LinhaDeDatas::A}, "", "01/03/2024", "A data inicial é inválida!", true, true},
        {"A: both dates right", {LinhaDeDatas::A}, "01/03/2024", "01/03/2024", "", true, true},
        {"B (empty passes, information icon): both empty", {LinhaDeDatas::B, true, true}, "", "", "", false, true},
        {"B: a start date typed halfway",
         {LinhaDeDatas::B, true, true},
         "1/03/2024",
         "",
         "Data inicial inválida.",
         false,
         true},
        {"C: an impossible end date",
         {LinhaDeDatas::C},
         "01/03/2024",
         "32/01/2024",
         "A data final é inválida",
         true,
         false},
        {"D: an end date typed halfway",
         {LinhaDeDatas::D},
         "01/03/2024",
         "01/0",
         "A data final digitada é inválida!",
         true,
         false},
        {"E: an empty end date", {LinhaDeDatas::E}, "01/03/2024", "", "A data final da OS é inválida", true, false},
        {"F: an impossible start date",
         {LinhaDeDatas::F, true, true},
         "29/02/2023",
         "",
         "A Data Inicial Informada é inválida.",
         false,
         true},
        {"G", {LinhaDeDatas::G, false, true}, "00/03/2024", "01/03/2024", "Data Inicial Inválida.", false, true},
        {"H", {LinhaDeDatas::H}, "01/03/2024", "01/13/2024", "A Data Final digitada é inválida!", true, false},
        {"I", {LinhaDeDatas::I}, "", "", "A Data inicial é inválida!", true, true},
        {"J",
         {LinhaDeDatas::J},
         "01/03/2024",
         "31/04/2024",
         "A data de Pagamento Final Informada é Invalida!",
         true,
         false},
        {"K (empty passes): an impossible end date",
         {LinhaDeDatas::K, true},
         "",
         "30/02/2024",
         "A data digitada é inválida!",
         true,
         false},
        {"L (empty passes, information icon)",
         {LinhaDeDatas::L, true, true},
         "31/09/2024",
         "",
         "Data inválida, verifique.",
         false,
         true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        exq::test::resetDialogs();
        tela->Checagem(caso.checagem);
        tela->EdtDtIni->setTexto(QString::fromLatin1(caso.inicio));
        tela->EdtDtFim->setTexto(QString::fromLatin1(caso.fim));
        tela->setFocus();
        const int antes = tela->montagens;
        FechaPrevias previas;
        tela->Visualizar();
        const QString mensagem = QString::fromUtf8(caso.mensagem);
        if (mensagem.isEmpty()) {
            EXPECT_EQ(dialogs().messages(), QStringList());
            EXPECT_EQ(tela->montagens, antes + 1);
            EXPECT_EQ(previas.abertas, 1);
            continue;
        }
        EXPECT_EQ(dialogs().messages(), QStringList{mensagem});
        ASSERT_FALSE(dialogs().shown.isEmpty());
        EXPECT_EQ(dialogs().shown.last().icon,
                  caso.iconeDeErro ? exq::DialogService::Icon::Error : exq::DialogService::Icon::Information);
        EXPECT_EQ(tela->focusWidget(), caso.focoNoInicio ? tela->EdtDtIni : tela->EdtDtFim);
        EXPECT_EQ(tela->montagens, antes) << "no statement is built";
        EXPECT_EQ(previas.abertas, 0);
    }
}

TEST_P(ReportScreenTest, HoursFollowTheirSwitchAndAreCheckedWhenItIsOn)
{
    EXPECT_FALSE(tela->EdtHrIni->isEnabled());
    EXPECT_TRUE(tela->EdtHrFim->isReadOnly());
    tela->chkHora->setChecked(true);
    EXPECT_TRUE(tela->EdtHrIni->isEnabled());
    EXPECT_FALSE(tela->EdtHrFim->isReadOnly());
    EXPECT_EQ(tela->EdtHrIni->palette().color(QPalette::Base),
              QApplication::palette(tela->EdtHrIni).color(QPalette::Base));

    struct Caso {
        const char* inicio;
        const char* fim;
        const char* mensagem;
        bool focoNoInicio;
    };
    const Caso recusas[] = {
        {"", "18:00", "A Hora Inicial é inválida!", true},
        {"25:00", "18:00", "A Hora Inicial é inválida!", true},
        {"08:00", "18:", "A Hora Final é inválida!", false},
    };
    for (const Caso& caso : recusas) {
        SCOPED_TRACE(caso.inicio);
        exq::test::resetDialogs();
        tela->EdtHrIni->setTexto(QString::fromLatin1(caso.inicio));
        tela->EdtHrFim->setTexto(QString::fromLatin1(caso.fim));
        EXPECT_EQ(executa(), QString());
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(caso.mensagem)});
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Error);
        EXPECT_EQ(tela->focusWidget(), caso.focoNoInicio ? tela->EdtHrIni : tela->EdtHrFim);
    }

    // 08:00 inclusive to 18:00 exclusive on the one day.
    exq::test::resetDialogs();
    tela->EdtHrIni->setTexto(QStringLiteral("08:00"));
    tela->EdtHrFim->setTexto(QStringLiteral("18:00"));
    QString texto = executa();
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_TRUE(texto.contains(QStringLiteral("OS 102"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("OS 101")));
    EXPECT_FALSE(texto.contains(QStringLiteral("OS 103")));

    // Off again: whole days, and the fields locked in the window's colour.
    tela->chkHora->setChecked(false);
    EXPECT_FALSE(tela->EdtHrIni->isEnabled());
    EXPECT_TRUE(tela->EdtHrIni->isReadOnly());
    EXPECT_EQ(tela->EdtHrIni->palette().color(QPalette::Base),
              QApplication::palette(tela->EdtHrIni).color(QPalette::Window));
    texto = executa();
    for (const char* os : {"OS 101", "OS 102", "OS 103"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(os))) << os;
    EXPECT_FALSE(texto.contains(QStringLiteral("OS 104")));
}

TEST_P(ReportScreenTest, ARunDumpsEachStatementWithItsValuesAndShowsTheVariablesAndPages)
{
    Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), pasta.path());
    Local->Nome = QStringLiteral("JOÃO D'ÁVILA");
    Local->Copyright = QStringLiteral("Funerária D'Ouro");
    Local->Versao = QStringLiteral("1.2.3.4");
    tela->EdtDtFim->setTexto(QStringLiteral("02/03/2024"));
    tela->lstFilial->item(1)->setCheckState(Qt::Checked); // D'ÁVILA

    const QString texto = executa();
    EXPECT_EQ(abertas, 1);
    EXPECT_EQ(paginas, 1) << "the second page is hidden";
    for (const QString& esperado :
         {QStringLiteral("Ordens por Filial"), QStringLiteral("Período: de 01/03/2024 a 02/03/2024"),
          QStringLiteral("Filial: D'ÁVILA"), QStringLiteral("OS 102"), QStringLiteral("OS 104"),
          QStringLiteral("Por JOÃO D'ÁVILA - Exequorio - Versão 1.2.3.4"), QStringLiteral("Funerária D'Ouro")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("OS 101")));

    QFile dump(pasta.filePath(Local->Sistema + QStringLiteral("_Teste - Ordens.sql")));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly)) << dump.fileName().toStdString();
    const QString sql = QString::fromUtf8(dump.readAll());
    EXPECT_TRUE(sql.contains(QStringLiteral("F.idFilial IN (:f3_0)"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral("-- :f1 = 2024-03-01\n"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral("-- :f2 = 2024-03-03\n"))) << sql.toStdString();
    const int davila = db().scalar(QStringLiteral("SELECT idFilial FROM tbgFilial WHERE nmFilial = :n"),
                                   {{":n", QStringLiteral("D'ÁVILA")}})
                           .toInt();
    EXPECT_TRUE(sql.contains(QStringLiteral("-- :f3_0 = %1").arg(davila))) << sql.toStdString();

    // Every branch ticked: the caption says so; the second page shown when not hidden.
    tela->lstFilial->item(0)->setCheckState(Qt::Checked);
    tela->ocultaSegunda = false;
    const QString todas = executa();
    EXPECT_EQ(paginas, 2);
    EXPECT_TRUE(todas.contains(QStringLiteral("Filial: TODAS"))) << todas.toStdString();
    EXPECT_TRUE(todas.contains(QStringLiteral("Segunda Página")));
}

TEST_P(ReportScreenTest, AStatementReadInPartsGivesTheReportOfTheStatementReadOnce)
{
    confereLeituraPorPartes();
}

TEST_P(ReportScreenTest, AMissingTemplateGivesAnEmptyPreview)
{
    tela->modelo = QStringLiteral("NaoExiste.fr3");
    FechaPrevias previas;
    tela->Visualizar();
    EXPECT_EQ(previas.abertas, 1);
    EXPECT_EQ(previas.paginas, 0);
    EXPECT_EQ(dialogs().messages(), QStringList());
}

TEST_P(ReportScreenTest, DefaultsAndListsAreSetOnTheFirstShowOnly)
{
    EXPECT_EQ(tela->exibicoes, 1);
    EXPECT_EQ(tela->lstFilial->count(), 2);
    tela->EdtDtIni->setTexto(QStringLiteral("15/02/2024"));
    tela->lstFilial->item(0)->setCheckState(Qt::Checked);
    db().exec(QStringLiteral("INSERT INTO tbgFilial (nmFilial) VALUES ('NORTE')"));

    // Hidden and shown again (minimised and restored, opened again from the menu).
    tela->hide();
    tela->show();
    EXPECT_EQ(tela->exibicoes, 1);
    EXPECT_EQ(tela->EdtDtIni->Texto(), QStringLiteral("15/02/2024"));
    EXPECT_EQ(tela->lstFilial->count(), 2);
    EXPECT_EQ(tela->lstFilial->item(0)->checkState(), Qt::Checked);
}

TEST_P(ReportScreenTest, TheBusyWindowCoversTheRunAndIsGoneBeforeThePreview)
{
    tela->aguarde = QStringLiteral("Gerando relatório...\nAguarde...");
    bool aguardeNaPrevia = true;
    FechaPrevias previas([&](exq::report::ReportPreview&) { aguardeNaPrevia = !Local->LCarregando.isNull(); });
    tela->Visualizar();
    EXPECT_EQ(previas.abertas, 1);
    EXPECT_TRUE(tela->aguardeNasVariaveis);
    EXPECT_FALSE(aguardeNaPrevia);
    EXPECT_TRUE(Local->LCarregando.isNull());
}

TEST_P(ReportScreenTest, ADatabaseErrorEndsTheRunWithAMessageAndTheScreenStaysUsable)
{
    tela->aguarde = QStringLiteral("Gerando relatório...\nAguarde...");
    tela->consultaInvalida = true;
    EXPECT_EQ(executa(), QString());
    EXPECT_EQ(abertas, 0);
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().startsWith(QStringLiteral("ACONTECEU UM ERRO")))
        << dialogs().messages().first().toStdString();
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    EXPECT_TRUE(Local->LCarregando.isNull()) << "the busy window is closed";
    EXPECT_EQ(tela->relatorio(), nullptr);
    EXPECT_TRUE(tela->isVisible());

    // The filters are as the user left them: the next run goes through.
    exq::test::resetDialogs();
    tela->consultaInvalida = false;
    const QString texto = executa();
    EXPECT_EQ(abertas, 1);
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_TRUE(texto.contains(QStringLiteral("OS 102"))) << texto.toStdString();
}

TEST_P(ReportScreenTest, EscClosesTheScreenFromAnyField)
{
    tela->EdtDtFim->setFocus();
    QTest::keyClick(tela->EdtDtFim, Qt::Key_Escape);
    EXPECT_FALSE(tela->isVisible());
}

EXQ_INSTANTIATE_DB_TEST(ReportScreenTest);

// The same screen over a database that another connection reaches on both engines (SQLite on
// disk): the statements are read off the window's thread.
class ReportScreenReadingTest : public ReportScreenTest {
protected:
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }

    // A statement that runs until it is interrupted (or for many minutes).
    QString consultaSemFim() const
    {
        if (engine() == exq::db::Engine::Postgres)
            return QStringLiteral("SELECT pg_sleep(600) AS espera");
        return QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 4000000000)"
                              " SELECT max(n) AS espera FROM c");
    }
};

// The user of a report whose statement's last rows a gate holds: the first time the preview shows,
// its page count and whether it was laid out whole are kept and the gate opened; once it is laid
// out whole, its page count and last page's texts are kept and it is closed. Never seen within a
// minute, the gate is opened so that the run ends, and the test fails with `falha`.
class UsuarioDaPrevia {
public:
    UsuarioDaPrevia(PorteiraDaLeitura& porteira, const char* falha)
    {
        usuario_.setInterval(5);
        QObject::connect(&usuario_, &QTimer::timeout, [this, &porteira] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* previa = qobject_cast<exq::report::ReportPreview*>(w);
                if (!previa || !previa->isVisible())
                    continue;
                if (antes < 0) {
                    antes = previa->pageCount();
                    lidoAntes = previa->laidOut();
                    porteira.abre();
                } else if (previa->laidOut()) {
                    depois = previa->pageCount();
                    const exq::report::RenderedDocument& doc = previa->document();
                    for (const exq::report::RenderedItem& item : doc.pages.back().items)
                        ultimaPagina << doc.textOf(item);
                    previa->reject();
                }
            }
        });
        guarda_.setSingleShot(true);
        guarda_.setInterval(60000);
        QObject::connect(&guarda_, &QTimer::timeout, [this, &porteira, falha] {
            if (antes < 0) {
                ADD_FAILURE() << falha;
                porteira.abre();
            }
        });
        usuario_.start();
        guarda_.start();
    }

    // The report's run is over: nothing more is watched.
    void para()
    {
        usuario_.stop();
        guarda_.stop();
    }

    int antes = -1, depois = -1;
    bool lidoAntes = true;
    QStringList ultimaPagina;

private:
    QTimer usuario_;
    QTimer guarda_;
};

TEST_P(ReportScreenReadingTest, CancelarInterruptsALongStatementAndLeavesTheScreenAsItWas)
{
    tela->aguarde = QStringLiteral("Gerando relatório...\nAguarde...");
    tela->consultaLonga = consultaSemFim();
    // The progress line shows while the statement runs (the window's thread turns meanwhile);
    // its "Cancelar" is pressed as the user would.
    QString textoDaLinha;
    exq::test::NaLinhaDeLeitura usuario([&](QProgressDialog& linha) {
        textoDaLinha = linha.labelText();
        auto* cancelar = linha.findChild<QPushButton*>();
        ASSERT_NE(cancelar, nullptr);
        EXPECT_EQ(cancelar->text(), QStringLiteral("Cancelar"));
        QTest::mouseClick(cancelar, Qt::LeftButton);
    });
    EXPECT_EQ(executa(), QString());
    usuario.para();

    EXPECT_EQ(textoDaLinha, QStringLiteral("Lendo os dados do relatório..."));
    EXPECT_EQ(abertas, 0);
    EXPECT_EQ(dialogs().messages(), QStringList()) << "a cancelled run says nothing";
    EXPECT_EQ(tela->relatorio(), nullptr);
    EXPECT_TRUE(Local->LCarregando.isNull()) << "the busy window is closed";
    EXPECT_TRUE(tela->isVisible());
    if (engine() == exq::db::Engine::Postgres) {
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                             " AND state = 'active' AND query LIKE '%pg_sleep(600)%'"
                                             " AND pid <> pg_backend_pid()"))
                      .toInt(),
                  0)
            << "the statement was interrupted in the database";
    }

    // The filters are as the user left them: the next run goes through.
    tela->consultaLonga.clear();
    const QString texto = executa();
    EXPECT_EQ(abertas, 1);
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_TRUE(texto.contains(QStringLiteral("OS 102"))) << texto.toStdString();
}

// Esc on the progress line stops the reading also when it reaches the line before the line is the
// active window (a loaded desk activates windows late). The line's own Esc then does not answer:
// the dialog rejects itself and hides, and with no line left nothing else could stop the reading.
TEST_P(ReportScreenReadingTest, EscStopsTheReadingAlsoBeforeTheLineIsTheActiveWindow)
{
    tela->consultaLonga = consultaSemFim();
    QPointer<QProgressDialog> vista;
    int escs = 0;
    exq::test::NaLinhaDeLeitura usuario([&](QProgressDialog& linha) {
        vista = &linha;
        ++escs;
        QApplication::setActiveWindow(tela.get());
        QTest::keyClick(&linha, Qt::Key_Escape);
    });
    // Were the reading to go on, the test fails and "Cancelar" ends it.
    QTimer guarda;
    guarda.setSingleShot(true);
    QObject::connect(&guarda, &QTimer::timeout, [&] {
        ADD_FAILURE() << "Esc left the reading running";
        if (vista)
            Q_EMIT vista->canceled();
    });
    guarda.start(30000);
    EXPECT_EQ(executa(), QString());
    guarda.stop();
    usuario.para();

    EXPECT_EQ(escs, 1);
    EXPECT_EQ(abertas, 0);
    EXPECT_EQ(dialogs().messages(), QStringList()) << "a stopped run says nothing";
    EXPECT_EQ(tela->relatorio(), nullptr);
    EXPECT_TRUE(tela->isVisible());
}

TEST_P(ReportScreenReadingTest, AStatementReadInPartsGivesTheReportOfTheStatementReadOnce)
{
    confereLeituraPorPartes();
}

TEST_P(ReportScreenReadingTest, RowsReadOffTheWindowThreadGiveTheSameReportAndPrintAgain)
{
    tela->EdtDtIni->setTexto(QStringLiteral("01/03/2024"));
    tela->EdtDtFim->setTexto(QStringLiteral("01/03/2024"));
    const QString texto = executa();
    EXPECT_EQ(abertas, 1);
    EXPECT_EQ(dialogs().messages(), QStringList());
    for (const char* os : {"OS 101", "OS 102", "OS 103"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(os))) << os << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("OS 104"))) << texto.toStdString();
    // The report kept its rows: exported once more, it gives the same text.
    const QString outro = pasta.filePath(QStringLiteral("outra.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, outro));
    EXPECT_EQ(exq::test::report::pdfText(outro), texto);
}

// Two datasets of one statement (a page and another worked out of the same rows) read it once,
// and each prints every row.
TEST_P(ReportScreenReadingTest, TwoDatasetsOfOneStatementReadItOnce)
{
    const ContaLeituras conta(db());
    tela->consultaLonga = conta.consulta();
    tela->consultaDasFiliais = conta.consulta();
    tela->modelo = QStringLiteral("TesteRelatorioDuasConsultas.fr3");
    const QString texto = executa();
    EXPECT_EQ(abertas, 1);
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_EQ(conta.vezes(), 1);
    for (const char* linha : {"OS 1", "OS 2", "OS 3"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(linha))) << linha << "\n" << texto.toStdString();
    EXPECT_EQ(texto.count(QStringLiteral("Filial CENTRO")), 3) << texto.toStdString();
}

// Rows the screen read already (a list it shows and prints) are printed as they are: the statement
// is not run again.
TEST_P(ReportScreenReadingTest, RowsTheScreenReadAlreadyArePrintedWithoutReadingAgain)
{
    const ContaLeituras conta(db());
    tela->consultaLonga = conta.consulta();
    tela->jaLidas = true;
    const QString texto = executa();
    EXPECT_EQ(abertas, 1);
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_EQ(conta.vezes(), 1);
    for (const char* linha : {"OS 1", "OS 2", "OS 3"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(linha))) << linha << "\n" << texto.toStdString();
}

TEST_P(ReportScreenReadingTest, WithinATransactionTheProgramsOwnConnectionReadsWhatItWrote)
{
    exq::db::Transaction transacao(db());
    db().exec(QStringLiteral("INSERT INTO tstOrdem (cdOS, dtOS, idFilialDestino)"
                             " SELECT 777, dtOS, idFilialDestino FROM tstOrdem WHERE cdOS = 102"));
    const QString texto = executa();
    EXPECT_EQ(abertas, 1);
    EXPECT_TRUE(texto.contains(QStringLiteral("OS 777"))) << texto.toStdString();
}

TEST_P(ReportScreenReadingTest, AStatementTheDatabaseRefusesGivesItsErrorAsOnTheProgramsConnection)
{
    QString esperado;
    try {
        db().scalar(QStringLiteral("SELECT cdOS, nmFilial FROM tstTabelaQueNaoExiste"));
    } catch (const exq::db::DbError& erro) {
        esperado = erro.text();
    }
    ASSERT_FALSE(esperado.isEmpty());
    tela->consultaInvalida = true;
    EXPECT_EQ(executa(), QString());
    EXPECT_EQ(abertas, 0);
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().contains(esperado)) << dialogs().messages().first().toStdString() << "\n"
                                                                 << esperado.toStdString();
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    EXPECT_EQ(tela->relatorio(), nullptr);
}

// A long report is laid out off the window's thread, its preview open at its first pages:
// closed at first sight (perhaps before its last page), it leaves the screen ready for the next
// run, whose preview holds the pages of the report laid out at once.
TEST_P(ReportScreenReadingTest, ALongReportIsLaidOutOffTheWindowThreadWithTheSamePages)
{
    db().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 800)"
                             " INSERT INTO tstOrdem (cdOS, dtOS, idFilialDestino)"
                             " SELECT 1000 + n.i, O.dtOS, O.idFilialDestino FROM n CROSS JOIN tstOrdem O"
                             " WHERE O.cdOS = 102"));
    tela->EdtDtIni->setTexto(QStringLiteral("01/03/2024"));
    tela->EdtDtFim->setTexto(QStringLiteral("01/03/2024"));
    {
        int vistas = 0;
        QTimer usuario;
        usuario.setInterval(5);
        QObject::connect(&usuario, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* previa = qobject_cast<exq::report::ReportPreview*>(w); previa && previa->isVisible()) {
                    ++vistas;
                    previa->reject();
                }
        });
        usuario.start();
        tela->Visualizar();
        usuario.stop();
        EXPECT_EQ(vistas, 1);
        EXPECT_EQ(dialogs().messages(), QStringList());
        ASSERT_NE(tela->relatorio(), nullptr);
        EXPECT_TRUE(tela->relatorio()->laysOutInBackground());
        EXPECT_TRUE(tela->isVisible());
    }

    QStringList ultimaPagina;
    FechaPrevias previas([&ultimaPagina](exq::report::ReportPreview& p) {
        const exq::report::RenderedDocument& doc = p.document();
        for (const exq::report::RenderedItem& item : doc.pages.back().items)
            ultimaPagina << doc.textOf(item);
    });
    tela->Visualizar();
    EXPECT_EQ(previas.abertas, 1);
    EXPECT_EQ(dialogs().messages(), QStringList());
    ASSERT_NE(tela->relatorio(), nullptr);
    const exq::report::RenderedDocument esperado = tela->relatorio()->prepare();
    ASSERT_GT(esperado.pages.size(), 10u);
    EXPECT_EQ(previas.paginas, int(esperado.pages.size()));
    QStringList esperada;
    for (const exq::report::RenderedItem& item : esperado.pages.back().items)
        esperada << esperado.textOf(item);
    EXPECT_EQ(ultimaPagina, esperada);
    EXPECT_TRUE(esperada.contains(QStringLiteral("OS 1800"))) << esperada.join(QLatin1Char('|')).toStdString();
}

// With real rows read off the window's thread, the preview opens before its last page: caught
// there (the layout held at a second band the test lets go), it shows the pages laid out so far
// with the preparation line and "Cancelar", export off; then the rest comes and the preview
// holds the report laid out at once.
TEST_P(ReportScreenReadingTest, ThePreviewOpensBeforeItsLastPageAndTheRestFollows)
{
    db().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 800)"
                             " INSERT INTO tstOrdem (cdOS, dtOS, idFilialDestino)"
                             " SELECT 1000 + n.i, O.dtOS, O.idFilialDestino FROM n CROSS JOIN tstOrdem O"
                             " WHERE O.cdOS = 102"));
    tela->EdtDtIni->setTexto(QStringLiteral("01/03/2024"));
    tela->EdtDtFim->setTexto(QStringLiteral("01/03/2024"));
    tela->modelo = QStringLiteral("TesteRelatorioRetido.fr3");
    tela->retidas = std::make_shared<LinhasRetidas>();
    int antes = -1, depois = -1;
    bool linhaAntes = false, exportaAntes = true, linhaDepois = true, exportaDepois = false;
    QStringList ultimaPagina;
    QTimer usuario;
    usuario.setInterval(5);
    QObject::connect(&usuario, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* previa = qobject_cast<exq::report::ReportPreview*>(w);
            if (!previa || !previa->isVisible())
                continue;
            auto* linha = previa->findChild<QWidget*>(QStringLiteral("pnlPreparoDasPaginas"));
            auto* exporta = previa->findChild<QWidget*>(QStringLiteral("btnExportar"));
            if (antes < 0) {
                // Held at the second band: the last page cannot be in yet.
                EXPECT_FALSE(previa->laidOut());
                antes = previa->pageCount();
                linhaAntes = linha && linha->isVisible();
                exportaAntes = exporta && exporta->isEnabled();
                tela->retidas->solta();
            } else if (previa->laidOut()) {
                depois = previa->pageCount();
                linhaDepois = linha && linha->isVisible();
                exportaDepois = exporta && exporta->isEnabled();
                const exq::report::RenderedDocument& doc = previa->document();
                for (const exq::report::RenderedItem& item : doc.pages.back().items)
                    ultimaPagina << doc.textOf(item);
                previa->reject();
            }
        }
    });
    // Never seen, the held layout would not end: it is let go, and the test fails.
    QTimer::singleShot(60000, tela.get(), [&] {
        if (antes < 0) {
            ADD_FAILURE() << "the preview never showed before its last page";
            tela->retidas->solta();
        }
    });
    usuario.start();
    tela->Visualizar();
    usuario.stop();
    EXPECT_EQ(dialogs().messages(), QStringList());
    ASSERT_NE(tela->relatorio(), nullptr);
    EXPECT_TRUE(tela->relatorio()->laysOutInBackground());
    const exq::report::RenderedDocument esperado = tela->relatorio()->prepare();
    EXPECT_GT(antes, 0);
    EXPECT_LT(antes, int(esperado.pages.size()));
    EXPECT_TRUE(linhaAntes);
    EXPECT_FALSE(exportaAntes);
    EXPECT_EQ(depois, int(esperado.pages.size()));
    EXPECT_FALSE(linhaDepois);
    EXPECT_TRUE(exportaDepois);
    QStringList esperada;
    for (const exq::report::RenderedItem& item : esperado.pages.back().items)
        esperada << esperado.textOf(item);
    EXPECT_EQ(ultimaPagina, esperada);
    EXPECT_TRUE(esperada.contains(QStringLiteral("Linha %1").arg(LinhasRetidas::kLinhas)))
        << esperada.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(esperada.contains(QStringLiteral("Página %1 de %1").arg(esperado.pages.size())))
        << esperada.join(QLatin1Char('|')).toStdString();
}

// The report is laid out from the statement's first rows: its preview shows its first pages while
// the statement's last rows are still held in the database (at a gate the test opens once it saw
// the preview), the page count growing as they come; then it holds the report laid out at once.
// Closed while the rows are held, the reading is interrupted and nothing is said.
TEST_P(ReportScreenReadingTest, ThePreviewShowsItsFirstPageBeforeTheStatementsLastRowsAreRead)
{
    PorteiraDaLeitura porteira(db());
    tela->consultaLonga = porteira.consulta();
    UsuarioDaPrevia usuario(porteira, "the preview never showed before the statement's last rows");
    tela->Visualizar();
    usuario.para();
    const int antes = usuario.antes, depois = usuario.depois;
    const bool lidoAntes = usuario.lidoAntes;
    const QStringList ultimaPagina = usuario.ultimaPagina;
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_GT(antes, 0);
    EXPECT_FALSE(lidoAntes) << "the rows after the gate were not read yet";
    ASSERT_NE(tela->relatorio(), nullptr);
    const exq::report::RenderedDocument esperado = tela->relatorio()->prepare();
    EXPECT_LT(antes, int(esperado.pages.size()));
    EXPECT_EQ(depois, int(esperado.pages.size()));
    QStringList esperada;
    for (const exq::report::RenderedItem& item : esperado.pages.back().items)
        esperada << esperado.textOf(item);
    EXPECT_EQ(ultimaPagina, esperada);
    EXPECT_TRUE(esperada.contains(QStringLiteral("OS %1").arg(PorteiraDaLeitura::kLinhas)))
        << esperada.join(QLatin1Char('|')).toStdString();
}

// A report of two statements, the second printed after the first's rows: its preview shows while
// the first statement's last rows are still held at the gate (the second statement's rows were read
// meanwhile), then it holds both, laid out at once.
TEST_P(ReportScreenReadingTest, ALaterStatementIsReadBeforeTheFirstStatementsLastRows)
{
    PorteiraDaLeitura porteira(db());
    tela->consultaLonga = porteira.consulta();
    tela->consultaDasFiliais = QStringLiteral("SELECT nmFilial FROM tbgFilial ORDER BY nmFilial");
    tela->modelo = QStringLiteral("TesteRelatorioDuasConsultas.fr3");
    UsuarioDaPrevia usuario(porteira, "the preview never showed before the first statement's last rows");
    tela->Visualizar();
    usuario.para();
    const int antes = usuario.antes;
    const QStringList ultimaPagina = usuario.ultimaPagina;
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_GT(antes, 0);
    ASSERT_NE(tela->relatorio(), nullptr);
    const exq::report::RenderedDocument esperado = tela->relatorio()->prepare();
    EXPECT_LT(antes, int(esperado.pages.size()));
    QStringList esperada;
    for (const exq::report::RenderedItem& item : esperado.pages.back().items)
        esperada << esperado.textOf(item);
    EXPECT_EQ(ultimaPagina, esperada);
    for (const QString& texto : {QStringLiteral("OS %1").arg(PorteiraDaLeitura::kLinhas),
                                 QStringLiteral("Filial CENTRO"), QStringLiteral("Filial D'ÁVILA")})
        EXPECT_TRUE(esperada.contains(texto)) << texto.toStdString() << "\n"
                                              << esperada.join(QLatin1Char('|')).toStdString();
}

// A statement printed after the first's rows (as a summary that groups every row) runs after the
// first page: the preview shows while the second statement is held at its gate before its first
// row, then holds both, laid out whole.
TEST_P(ReportScreenReadingTest, ALaterStatementRunsAfterThePreviewShowsItsFirstPage)
{
    PorteiraDaLeitura daSegunda(db(), 1);
    tela->consultaLonga = daSegunda.consulta(PorteiraDaLeitura::kLinhas, PorteiraDaLeitura::kLinhas + 1);
    tela->consultaDasFiliais = daSegunda.consulta(3, 0);
    tela->modelo = QStringLiteral("TesteRelatorioDuasConsultas.fr3");
    UsuarioDaPrevia usuario(daSegunda, "the preview never showed before the second statement's first row");
    tela->Visualizar();
    usuario.para();
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_GT(usuario.antes, 0);
    EXPECT_FALSE(usuario.lidoAntes) << "the second statement's rows were not read yet";
    ASSERT_NE(tela->relatorio(), nullptr);
    const exq::report::RenderedDocument esperado = tela->relatorio()->prepare();
    EXPECT_EQ(usuario.depois, int(esperado.pages.size()));
    QStringList esperada;
    for (const exq::report::RenderedItem& item : esperado.pages.back().items)
        esperada << esperado.textOf(item);
    EXPECT_EQ(usuario.ultimaPagina, esperada);
    int filiais = 0;
    for (const exq::report::RenderedPage& pagina : esperado.pages)
        for (const exq::report::RenderedItem& item : pagina.items)
            filiais += esperado.textOf(item) == QStringLiteral("Filial CENTRO") ? 1 : 0;
    EXPECT_EQ(filiais, 3) << "every row of the second statement";
}

// The reader turns to the statement whose rows are waited for: the second statement's last row,
// waited for from the start (as a layout waits for a summary's rows), comes while the first
// statement is still held at the gate; once the gate opens, every row of both comes. The reader
// turns between batches, so the first statement's early rows are held at a gate of their own
// until the wait for the second's last row stands: the reader meets that wait however soon its
// connection is ready (a kept one is ready at once).
TEST_P(ReportScreenReadingTest, TheReaderTurnsToTheStatementWhoseRowsAreWaitedFor)
{
    PorteiraDaLeitura porteira(db());
    PorteiraDaLeitura cedo(db(), 2);
    PorteiraDaLeitura daSegunda(db(), 1);
    const std::optional<exq::db::ConnectionSettings> conexao = exq::frames::ConexaoEmSegundoPlano();
    ASSERT_TRUE(conexao.has_value());
    const QString primeira =
        porteira.consultaDepoisDe(cedo, 150, PorteiraDaLeitura::kLinhas, PorteiraDaLeitura::kAntes);
    const QString mil = daSegunda.consulta(1000, 10);
    exq::db::BackgroundRows leitura(*conexao, {{primeira, {}}, {mil, {}}});
    auto ultima = std::async(std::launch::async, [feed = leitura.feed(1)] {
        QVector<QVariant> linha;
        return feed->row(999, linha) ? linha.value(0).toInt() : -1;
    });
    ASSERT_TRUE(exq::test::EsperaAte([&] { return leitura.feed(1)->wanted(); },
                                     QStringLiteral("the wait for the second statement's last row"),
                                     std::chrono::seconds(30)));
    cedo.abre();
    daSegunda.abre();
    // A failure guard only: read in turn, the row comes at once; read in order, never before the
    // gate opens.
    const bool veio = ultima.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    EXPECT_TRUE(veio) << "the second statement's rows waited for the first statement's last";
    EXPECT_FALSE(leitura.feed(0)->ended()) << "the first statement is held at the gate";
    porteira.abre();
    EXPECT_EQ(ultima.get(), 1000);
    QVector<QVariant> linha;
    ASSERT_TRUE(leitura.feed(0)->row(PorteiraDaLeitura::kLinhas - 1, linha));
    EXPECT_EQ(linha.value(0).toInt(), PorteiraDaLeitura::kLinhas);
    EXPECT_FALSE(leitura.feed(0)->row(PorteiraDaLeitura::kLinhas, linha));
    EXPECT_FALSE(leitura.feed(1)->row(1000, linha));
}

TEST_P(ReportScreenReadingTest, ClosingThePreviewWhileTheRowsAreStillComingInterruptsTheStatement)
{
    auto porteira = std::make_unique<PorteiraDaLeitura>(db());
    tela->consultaLonga = porteira->consulta();
    int vistas = 0;
    QTimer usuario;
    usuario.setInterval(5);
    QObject::connect(&usuario, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* previa = qobject_cast<exq::report::ReportPreview*>(w); previa && previa->isVisible()) {
                ++vistas;
                EXPECT_FALSE(previa->laidOut());
                previa->reject();
            }
    });
    QTimer::singleShot(60000, tela.get(), [&] {
        if (vistas == 0) {
            ADD_FAILURE() << "the preview never showed before the statement's last rows";
            porteira->abre();
        }
    });
    usuario.start();
    tela->Visualizar();
    usuario.stop();
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(dialogs().messages(), QStringList()) << "a closed preview says nothing";
    EXPECT_TRUE(tela->isVisible());
    if (engine() == exq::db::Engine::Postgres) {
        // The statement waiting at the gate was interrupted: no session waits for the lock.
        // (libpq's cancel request reaches the server's process on its own time.)
        const auto esperando = [&] {
            return db()
                .scalar(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory'"
                                       " AND NOT granted"))
                .toInt();
        };
        const QDeadlineTimer prazo(30000);
        while (esperando() > 0 && !prazo.hasExpired())
            QTest::qWait(10);
        EXPECT_EQ(esperando(), 0);
    }
    // The gate open (SQLite's function returns; its statement then ends interrupted), the next run
    // reads every row.
    porteira.reset();
    tela->consultaLonga.clear();
    const QString texto = executa();
    EXPECT_EQ(abertas, 1);
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_TRUE(texto.contains(QStringLiteral("OS 102"))) << texto.toStdString();
}

// A workbook a screen writes reads its rows as the report does: off the window's thread with the
// same progress line, whose "Cancelar" ends it with no file and nothing said; a statement the
// database refuses gives its error.
TEST_P(ReportScreenReadingTest, AWorkbooksRowsAreReadWithTheProgressLineAndCancelar)
{
    QTemporaryDir livros;
    tela->consultaLonga = consultaSemFim();
    {
        const exq::test::CancelaLeitura usuario;
        EXPECT_EQ(tela->Planilha(livros.path()), std::nullopt);
        EXPECT_EQ(usuario.canceladas, 1);
    }
    EXPECT_EQ(QDir(livros.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << "no file";
    EXPECT_EQ(dialogs().messages(), QStringList());

    tela->consultaLonga.clear();
    EXPECT_EQ(tela->Planilha(livros.path()), std::optional<int>(4));
    EXPECT_EQ(QDir(livros.path()).entryList(QDir::Files).size(), 1);

    tela->consultaLonga = QStringLiteral("SELECT cdOS FROM tstTabelaQueNaoExiste");
    QString esperado;
    try {
        db().scalar(tela->consultaLonga);
    } catch (const exq::db::DbError& erro) {
        esperado = erro.text();
    }
    ASSERT_FALSE(esperado.isEmpty());
    try {
        tela->Planilha(livros.path());
        ADD_FAILURE() << "the refused statement gave no error";
    } catch (const exq::db::DbError& erro) {
        EXPECT_TRUE(erro.text().contains(esperado)) << erro.text().toStdString() << "\n" << esperado.toStdString();
    }
}

EXQ_INSTANTIATE_DB_TEST(ReportScreenReadingTest);

} // namespace
