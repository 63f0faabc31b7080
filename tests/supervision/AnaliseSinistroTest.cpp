// "Ordens de Serviço em Análise", the claim desk: the list by its filters and the user's
// branches, the work panel's new status with its history in one transaction (and the status
// another user changed first), the rights of its buttons and of the viewer it opens, "Ver
// Anexos" against a stand-in of the web server, and "Revisar OS" on the order screen.
#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/frames/ufrmCad_SP.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Query.h"
#include "supervision/Public.h"
#include "supervision/screens/ufrmAnaliseSinistro.h"
#include "supervision/screens/ufrmVisualizaArquivo.h"
#include "tests/core_frames/LeituraSemFim.h"
#include "tests/supervision/MonitoresFixture.h"
#include "tests/support/LinhasDaLista.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/Usuarios.h"
#include "tests/support/WebFolderStandIn.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <optional>

using exq::test::dialogs;
namespace s = exq::supervision;

namespace {

QByteArray pngDaAnalise()
{
    QImage imagem(20, 10, QImage::Format_RGB32);
    // A new QImage of a given size has undefined pixels until it is filled.
    imagem.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return bytes;
}

// Fixture with five orders, three of which the list may show. Each test opens the desk with
// abreMesa, which leaves it in mesa; the helpers below use that pointer unchecked, so they may be
// called only after a successful opening.
class AnaliseSinistro : public MonitoresTest {
protected:
    // A second connection changes the status first: SQLite on disk, so that it sees the file.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }

    void SetUp() override
    {
        MonitoresTest::SetUp();
        if (IsSkipped())
            return;
        // The regionals come before the branches that point at them. Only branches A and B are
        // moved into one, so the branch of the first set-up stays without.
        regionalNorte = regional(QStringLiteral("NORTE"));
        regionalSul = regional(QStringLiteral("SUL"));
        db().exec(QStringLiteral("UPDATE tbgFilial SET idRegional = :r WHERE idFilial = :f"),
                  {{":r", regionalNorte}, {":f", filialA}});
        db().exec(QStringLiteral("UPDATE tbgFilial SET idRegional = :r WHERE idFilial = :f"),
                  {{":r", regionalSul}, {":f", filialB}});
        // The hidden branch belongs to SUL like branch B, so choosing that regional would bring it
        // up if the user's branches were not respected.
        filialOculta = filial(QStringLiteral("FILIAL OCULTA"), false, regionalSul);

        // Oldest update first: 102, 103, 101. Never listed: 104, of a branch the user does not
        // see, and 105, a member order.
        const auto dia = [](int d, int h, int m) { return QDateTime(QDate(2026, 5, d), QTime(h, m)); };
        // The values sit on edges. Order 102 is from 23:59 on 3 May and 103 from 00:00 on 4 May,
        // to test whole-day limits; the names carry an accent, an apostrophe and a percent sign
        // for the name filter. The update dates run 2, 3 and 5 May for 102, 103 and 101, which
        // differs from the order of the codes.
        const Sinistro sinistros[] = {
            {101, dia(1, 10, 0), filialA, QStringLiteral("JOSÉ D'ÁVILA"), QDate(2026, 4, 30), 1, dia(5, 9, 0),
             QStringLiteral("Enviada")},
            {102, dia(3, 23, 59), filialB, QStringLiteral("MARIA 100% SILVA"), QDate(2026, 5, 2), 3, dia(2, 9, 0)},
            {103, dia(4, 0, 0), filialA, QStringLiteral("ANTONIO PEREIRA"), QDate(2026, 5, 3), 4, dia(3, 9, 0)},
            {104, dia(4, 8, 0), filialOculta, QStringLiteral("JOSÉ OCULTO"), {}, 1, dia(1, 9, 0)},
            {105, dia(4, 8, 0), filialA, QStringLiteral("JOSÉ MEMBRO"), {}, 1, dia(1, 9, 0), {}, true},
        };
        // Parallel to the array above: the ids of the first three are kept, those of the two
        // orders that must not be listed are dropped. A new order needs an entry in both arrays
        // and a higher loop limit.
        Criado* guardados[] = {&os101, &os102, &os103, nullptr, nullptr};
        for (int i = 0; i < 5; ++i) {
            const Criado criado = sinistro(sinistros[i]);
            if (guardados[i])
                *guardados[i] = criado;
        }
    }
    void TearDown() override
    {
        // The folder was built on the web server's object, so it is released before the server.
        pasta_.reset();
        web_.reset();
        MonitoresTest::TearDown();
    }

    int regional(const QString& nome)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES (:n) RETURNING idRegional"),
                    {{":n", nome}})
            .toInt();
    }

    // What a test chooses about one order. An invalid death date and an empty description are
    // stored as NULL, not as blank values.
    struct Sinistro {
        int cdOS = 0;
        QDateTime dtOS;
        int filial = 0;
        QString falecido;
        QDate dtFalecimento = {};
        int status = 1;
        QDateTime atualizado;
        QString descricao = {};
        bool membro = false;
    };
    struct Criado {
        int idOS = 0;
        int idAnalise = 0;
    };
    // An order of the branch with its deceased and its claim analysis.
    Criado sinistro(const Sinistro& s)
    {
        // Inside this method s is the parameter and hides the namespace alias of the same name.
        const int idOS = ordem({.cdOS = s.cdOS, .dtOS = s.dtOS, .idFilialCadastro = s.filial});
        const int pessoa = db().scalar(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES (:n, 1) "
                                                      "RETURNING idPessoa"),
                                       {{":n", s.falecido}})
                               .toInt();
        db().exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa, dtFalecimento) VALUES (:p, :d)"),
                  {{":p", pessoa}, {":d", s.dtFalecimento.isValid() ? QVariant(s.dtFalecimento) : QVariant()}});
        // The deceased and the member flag are written after ordem has created the row. The member
        // flag alone keeps 105 out of the list, since its branch is one the user sees.
        db().exec(QStringLiteral("UPDATE funOS SET idPessoaFalecida = :p, flOSDeMembro = :m WHERE idOS = :os"),
                  {{":p", pessoa}, {":m", s.membro ? 1 : 0}, {":os", idOS}});
        // dtAtualizado is set explicitly because the list is sorted by it, oldest first.
        const int analise = db().scalar(QStringLiteral("INSERT INTO funAnaliseSinistro (idOS, idStatus, dtAtualizado, "
                                                       "dsDescricao) VALUES (:os, :st, :dt, :ds) "
                                                       "RETURNING idAnaliseSinistro"),
                                        {{":os", idOS},
                                         {":st", s.status},
                                         {":dt", s.atualizado},
                                         {":ds", s.descricao.isEmpty() ? QVariant() : QVariant(s.descricao)}})
                                .toInt();
        return {idOS, analise};
    }

    // One denial at a time: the previous one's group is left first.
    void nega(const QList<qint64>& codigos)
    {
        // Only the memberships are removed. Without this, denials would add up: after "revisar
        // negado", the case "atendimento negado" would find both rights gone, though it expects
        // the first one back.
        db().exec(QStringLiteral("DELETE FROM segUsuarioGrupo WHERE idGrupo IN "
                                 "(SELECT idGrupo FROM segGrupo WHERE nmGrupo = 'BLOQUEIO')"));
        exq::test::NegaOperacoes(db(), codigos);
    }
    // Every window of the work area closed and gone, so that the next opening makes a new one.
    void fechaTudo()
    {
        // The order screen asks before it closes: answered Yes.
        for (QMdiSubWindow* janela : area->subWindowList())
            if (QLatin1String(janela->widget()->metaObject()->className()) == "TfrmCadOS")
                dialogs().answers.enqueue(mrYes);
        // The answers had to be queued above, one for each open order screen, because the question
        // is asked during this call.
        area->closeAllSubWindows();
        // The closed windows are destroyed by deferred deletion, which no event loop would carry
        // out here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(area->subWindowList().isEmpty());
        // The desk has just been destroyed with the others, so the pointer must not outlive it.
        mesa = nullptr;
    }
    // Returns the desk as well as keeping it, so that a test can assert on the opening before it
    // uses mesa.
    TfrmAnaliseSinistro* abreMesa()
    {
        mesa = abre<TfrmAnaliseSinistro>();
        return mesa;
    }
    // The order codes as the list shows them, from the top. Most tests compare this with the
    // expected rows and their order at once.
    QStringList codigos() const { return coluna(mesa->lvAnalise, TfrmAnaliseSinistro::OS); }
    // Chooses by key, not by position; key 0 picks the entry for all. Setting the index from code
    // does not emit activated, so callers that depend on the reaction to a choice trigger it
    // themselves.
    static void escolhe(QComboBox* cbb, int chave) { cbb->setCurrentIndex(Local->RetornaIndexComboBox(cbb, chave)); }
    // Makes the row both current and selected, as a click would. A failed ASSERT here leaves only
    // this helper, and the test goes on with its next line.
    void seleciona(const QString& cdOS)
    {
        QTreeWidgetItem* linha = linhaDe(mesa->lvAnalise, TfrmAnaliseSinistro::OS, cdOS);
        ASSERT_NE(linha, nullptr) << cdOS.toStdString();
        mesa->lvAnalise->setCurrentItem(linha);
        linha->setSelected(true);
    }
    // The analysis's status and description, and its history rows "anterior>novo:texto".
    QString analise(int idAnalise)
    {
        // An analysis without a description reads as "3|", a missing one as an empty string, so
        // the two cannot be confused.
        exq::db::Query q(db(),
                         QStringLiteral("SELECT idStatus, dsDescricao, idUsuarioAtualiza FROM funAnaliseSinistro "
                                        "WHERE idAnaliseSinistro = :id"),
                         {{":id", idAnalise}});
        return q.next() ? QStringLiteral("%1|%2")
                              .arg(q.integer(QStringLiteral("idStatus")))
                              .arg(q.text(QStringLiteral("dsDescricao")))
                        : QString();
    }
    // One entry per change, oldest first, such as "4>8:Encerrada pela seguradora:eu". The last
    // part is "eu" when the row carries the fixture's user and "?" otherwise.
    QStringList historico(int idAnalise)
    {
        QStringList linhas;
        exq::db::Query q(db(),
                         QStringLiteral("SELECT idStatusAnterior, idStatusNovo, dsHistorico, idUsuario "
                                        "FROM funHistoricoAnaliseSinistro WHERE idAnaliseSinistro = :id "
                                        "ORDER BY idHistorico"),
                         {{":id", idAnalise}});
        while (q.next())
            linhas << QStringLiteral("%1>%2:%3:%4")
                          .arg(q.integer(QStringLiteral("idStatusAnterior")))
                          .arg(q.integer(QStringLiteral("idStatusNovo")))
                          .arg(q.text(QStringLiteral("dsHistorico")))
                          .arg(q.integer(QStringLiteral("idUsuario")) == idUsuario ? QStringLiteral("eu")
                                                                                   : QStringLiteral("?"));
        return linhas;
    }
    // "Atendimento" on the row, an option (or none) and the memo, then "Gravar".
    void grava(const QString& cdOS, std::optional<int> opcao, const QString& obs)
    {
        // The row must be chosen first, since the list is disabled while the panel is open.
        seleciona(cdOS);
        // This button toggles: with the panel already open the click would close it, and the
        // ASSERT below would fail. Callers have to start with the panel closed.
        mesa->btnAtendimento->click();
        ASSERT_FALSE(mesa->pnlAtendimento->isHidden());
        if (opcao)
            mesa->opcoes->button(*opcao)->setChecked(true);
        else if (QAbstractButton* marcada = mesa->opcoes->checkedButton()) {
            // An exclusive QButtonGroup does not let its checked button be unchecked, so
            // exclusivity is lifted for a moment. This is needed because the panel keeps the
            // option of its previous use.
            mesa->opcoes->setExclusive(false);
            marcada->setChecked(false);
            mesa->opcoes->setExclusive(true);
        }
        mesa->edtObs->setPlainText(obs);
        mesa->btnGravar->click();
    }

    // The web server's stand-in, with a picture for each stored name.
    void servidorWeb(const QStringList& nomes)
    {
        web_ = std::make_unique<exq::test::LocalWebServer>();
        ASSERT_TRUE(web_->listening());
        pasta_ = std::make_unique<exq::test::WebFolderStandIn>(web_->server());
        for (const QString& nome : nomes) {
            // The names given here must match the nmArquivo passed to documento, or the viewer
            // asks for a picture that is not there.
            const QString caminho = pasta_->root() + QString::fromLatin1(s::kPastaDocumentosSinistro) + u'/' + nome;
            // Opening a file for writing does not create its folders.
            QDir().mkpath(QFileInfo(caminho).path());
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(pngDaAnalise());
        }
    }
    // A claim document of the order, with a status (0: none).
    int documento(int idOS, const QString& nome, bool segurado, const QString& arquivo, int status)
    {
        // A stored document hangs on a chain of rows: a service, a document type, the requirement
        // joining the two, and the file of the order. Each call makes its own chain. segurado
        // decides whether the viewer names it "Segurado" or "Beneficiário". Returns
        // idDocumentoSinistro.
        const int servico =
            db().scalar(QStringLiteral("INSERT INTO cntServico (dsServico) VALUES ('PLANO') RETURNING idServico"))
                .toInt();
        const int doc = db().scalar(QStringLiteral("INSERT INTO tbgDocumento (nmDocumento) VALUES (:n) "
                                                   "RETURNING idDocumento"),
                                    {{":n", nome}})
                            .toInt();
        const int exigido = db().scalar(QStringLiteral("INSERT INTO cntServicoDocumento (idServico, idDocumento, "
                                                       "flAssegurado, flNatural) VALUES (:s, :d, :a, 1) "
                                                       "RETURNING idServicoDocumento"),
                                        {{":s", servico}, {":d", doc}, {":a", segurado ? 1 : 0}})
                                .toInt();
        // Status 0 is written as NULL, which keeps the document out of the viewer.
        return db()
            .scalar(
                QStringLiteral("INSERT INTO funDocumentoSinistro (idOS, idServicoDocumento, nmArquivo, "
                               "idStatusDocumentoSinistro) VALUES (:os, :d, :a, :st) "
                               "RETURNING idDocumentoSinistro"),
                {{":os", idOS}, {":d", exigido}, {":a", arquivo}, {":st", status > 0 ? QVariant(status) : QVariant()}})
            .toInt();
    }
    // "Ver Anexos" with the viewer handed to `usa` while it is shown, then closed.
    bool verAnexos(const std::function<void(TfrmVisualizaArquivo*)>& usa)
    {
        // Stays false when the click opens no viewer, which callers use to tell a refusal from an
        // opening.
        bool mostrou = false;
        // Its own timer: when no viewer opens, it never fires into a later one.
        QTimer vigia;
        vigia.setSingleShot(true);
        // The viewer is modal, so the click below does not return while it is open. The timer
        // fires inside the viewer's own event loop, which is the chance to work with it. The
        // captured locals are still alive then, because this method is still waiting in the click.
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            // The cast gives null both when no modal window is up and when it is one of another
            // type.
            auto* visualizador = qobject_cast<TfrmVisualizaArquivo*>(QApplication::activeModalWidget());
            if (!visualizador)
                return;
            mostrou = true;
            // A failed ASSERT inside the callback returns from the callback only, so the viewer is
            // still closed and the click can return.
            usa(visualizador);
            visualizador->close();
        });
        // Must be started before the click; afterwards it would be too late, as the click blocks
        // until the viewer closes.
        vigia.start(0);
        mesa->btnAnexos->click();
        return mostrou;
    }

    int regionalNorte = 0, regionalSul = 0, filialOculta = 0;
    Criado os101, os102, os103;
    // Not owned: the desk lives in the work area, and fechaTudo sets this back to null.
    TfrmAnaliseSinistro* mesa = nullptr;
    // Declared before pasta_, so that it is also destroyed after it when the fixture goes without
    // TearDown having released them.
    std::unique_ptr<exq::test::LocalWebServer> web_;
    std::unique_ptr<exq::test::WebFolderStandIn> pasta_;
};

TEST_P(AnaliseSinistro, TheListShowsTheUsersInsuredOrdersOldestUpdateFirst)
{
    ASSERT_NE(abreMesa(), nullptr);
    EXPECT_EQ(mesa->windowTitle(), QStringLiteral("Ordens de Serviço em Análise"));
    EXPECT_EQ(mesa->height(), TfrmAnaliseSinistro::kAlturaLista);
    EXPECT_TRUE(mesa->pnlAtendimento->isHidden());
    EXPECT_EQ(codigos(), (QStringList{QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("101")}));
    const QTreeWidgetItem* linha = linhaDe(mesa->lvAnalise, TfrmAnaliseSinistro::OS, QStringLiteral("101"));
    ASSERT_NE(linha, nullptr);
    // The Solicitacao column shows the analysis's last update, 5 May, while DataOS shows the
    // order's own date, 1 May.
    EXPECT_EQ(linha->text(TfrmAnaliseSinistro::Solicitacao), QStringLiteral("05/05/2026"));
    EXPECT_EQ(linha->text(TfrmAnaliseSinistro::Falecido), QStringLiteral("JOSÉ D'ÁVILA"));
    EXPECT_EQ(linha->text(TfrmAnaliseSinistro::DataOS), QStringLiteral("01/05/2026"));
    EXPECT_EQ(linha->text(TfrmAnaliseSinistro::Falecimento), QStringLiteral("30/04/2026"));
    EXPECT_EQ(linha->text(TfrmAnaliseSinistro::Descricao), QStringLiteral("Enviada"));
    EXPECT_EQ(linha->text(TfrmAnaliseSinistro::ColunaIdOS).toInt(), os101.idOS);
    EXPECT_EQ(linha->text(TfrmAnaliseSinistro::ColunaIdStatus), QStringLiteral("1"));
    // The row carries the analysis id as data of its first column; the order id and the status
    // travel in hidden columns.
    EXPECT_EQ(linha->data(0, Qt::UserRole).toInt(), os101.idAnalise);
    EXPECT_FALSE(linha->icon(0).isNull());
    EXPECT_TRUE(mesa->lvAnalise->isColumnHidden(TfrmAnaliseSinistro::ColunaIdOS));
    EXPECT_TRUE(mesa->lvAnalise->isColumnHidden(TfrmAnaliseSinistro::ColunaIdStatus));
    // A selected row in the program's colour, the others white.
    EXPECT_EQ(mesa->lvAnalise->palette().color(QPalette::Inactive, QPalette::Highlight), Local->CorSistema);
    EXPECT_EQ(mesa->lvAnalise->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::white));

    // The filters: the statuses of the table, the regionals and branches the user sees.
    EXPECT_EQ(mesa->cbbStatus->count(), 9);
    EXPECT_EQ(mesa->cbbStatus->itemText(0), QStringLiteral("--TODOS OS STATUS"));
    QStringList regionais;
    for (int i = 0; i < mesa->cbbRegional->count(); ++i)
        regionais << mesa->cbbRegional->itemText(i);
    EXPECT_EQ(regionais,
              (QStringList{QStringLiteral("--TODAS AS REGIONAIS"), QStringLiteral("NORTE"), QStringLiteral("SUL")}));
    // The first set-up's branch, without a regional, is the administrator's too.
    QStringList filiais;
    for (int i = 0; i < mesa->cbbFilial->count(); ++i)
        filiais << mesa->cbbFilial->itemText(i);
    // The entry for all, branches A and B, and the branch of the first set-up. The names are
    // looked up by content, so this part does not depend on how the database sorts upper and lower
    // case.
    ASSERT_EQ(filiais.size(), 4);
    EXPECT_EQ(filiais.takeFirst(), QStringLiteral("--TODAS AS FILIAIS"));
    EXPECT_TRUE(filiais.contains(QStringLiteral("FILIAL A")));
    EXPECT_TRUE(filiais.contains(QStringLiteral("filial b")));
    EXPECT_FALSE(filiais.contains(QStringLiteral("FILIAL OCULTA")));
    escolhe(mesa->cbbRegional, regionalSul);
    // The signal a user's choice would send. It narrows the branches to those of the regional: for
    // SUL only "filial b", as the other one is hidden from the user.
    emit mesa->cbbRegional->activated(mesa->cbbRegional->currentIndex());
    filiais.clear();
    for (int i = 0; i < mesa->cbbFilial->count(); ++i)
        filiais << mesa->cbbFilial->itemText(i);
    EXPECT_EQ(filiais, (QStringList{QStringLiteral("--TODAS AS FILIAIS"), QStringLiteral("filial b")}));
    // A deactivated branch leaves the branch filter.
    db().exec(QStringLiteral("UPDATE tbgFilial SET flDesativada = 1 WHERE idFilial = :f"), {{":f", filialB}});
    // SUL is still chosen, so the refilled filter is left with nothing but the entry for all.
    mesa->cbbRegionalChange();
    EXPECT_EQ(mesa->cbbFilial->count(), 1);
}

TEST_P(AnaliseSinistro, EachFilterAloneAndCombinedKeepsItsOrders)
{
    ASSERT_NE(abreMesa(), nullptr);
    // A field left at 0 or "" means that this filter is not set, so each case names only what it
    // filters by.
    struct Caso {
        const char* nome;
        int status = 0, regional = 0, filial = 0, cdOS = 0;
        const char* falecido = "";
        const char* inicio = "";
        const char* fim = "";
        QStringList esperado;
    };
    // Turns a list of literals into the QStringList the codes are compared with, in the order
    // given.
    const auto l = [](std::initializer_list<const char*> cds) {
        QStringList r;
        for (const char* c : cds)
            r << QString::fromLatin1(c);
        return r;
    };
    // The text cases tell a plain character from a wildcard: read as a wildcard, "%" would list
    // all three orders, but as text it is found only in "MARIA 100% SILVA"; "_" is in no name. The
    // end date 03/05 keeps 102, from 23:59 that day, and drops 103, one minute later. Searching
    // "jos" finds 101 but neither the hidden 104 nor the member order 105.
    const QList<Caso> casos = {
        {.nome = "nenhum", .esperado = l({"102", "103", "101"})},
        {.nome = "status", .status = 3, .esperado = l({"102"})},
        {.nome = "regional", .regional = regionalNorte, .esperado = l({"103", "101"})},
        {.nome = "filial", .filial = filialB, .esperado = l({"102"})},
        {.nome = "regional, filial e status",
         .status = 4,
         .regional = regionalNorte,
         .filial = filialA,
         .esperado = l({"103"})},
        {.nome = "código", .cdOS = 101, .esperado = l({"101"})},
        {.nome = "código de filial oculta", .cdOS = 104, .esperado = {}},
        {.nome = "código de OS de membro", .cdOS = 105, .esperado = {}},
        {.nome = "nome com apóstrofo, sem acento", .falecido = "d'avila", .esperado = l({"101"})},
        {.nome = "nome em parte", .falecido = "jos", .esperado = l({"101"})},
        {.nome = "porcento é texto", .falecido = "%", .esperado = l({"102"})},
        {.nome = "sublinhado é texto", .falecido = "_", .esperado = {}},
        {.nome = "nome e status", .status = 3, .falecido = "silva", .esperado = l({"102"})},
        {.nome = "nome e status que não casam", .status = 1, .falecido = "silva", .esperado = {}},
        {.nome = "data inicial", .inicio = "03/05/2026", .esperado = l({"102", "103"})},
        {.nome = "data final inclui o último minuto", .fim = "03/05/2026", .esperado = l({"102", "101"})},
        {.nome = "um só dia", .inicio = "04/05/2026", .fim = "04/05/2026", .esperado = l({"103"})},
        {.nome = "período e regional",
         .regional = regionalNorte,
         .inicio = "01/05/2026",
         .fim = "03/05/2026",
         .esperado = l({"101"})},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exq::test::resetDialogs();
        // Every filter is set again in each pass, so nothing carries over from the previous case.
        mesa->MontaCbbStatus();
        escolhe(mesa->cbbStatus, c.status);
        escolhe(mesa->cbbRegional, c.regional);
        // Refills the branch filter for the regional, so it has to run before a branch is chosen;
        // the other way round the choice would be lost.
        mesa->cbbRegionalChange();
        escolhe(mesa->cbbFilial, c.filial);
        mesa->edtCodOs->setValor(c.cdOS);
        mesa->edtNome->setText(QString::fromUtf8(c.falecido));
        mesa->edtDtIni->setTexto(QString::fromLatin1(c.inicio));
        mesa->edtDtFim->setTexto(QString::fromLatin1(c.fim));
        mesa->btnAtualizar->click();
        // An empty result is not announced: the cases that list nothing expect no message either.
        EXPECT_EQ(dialogs().messages(), QStringList());
        EXPECT_EQ(codigos(), c.esperado);
    }
}

TEST_P(AnaliseSinistro, AnInvalidDateIsRefusedAndTheListStays)
{
    ASSERT_NE(abreMesa(), nullptr);
    struct Caso {
        const char* inicio;
        const char* fim;
        const char* mensagem;
    };
    // A day the month does not have, an end date that is wrong beside a good start date, and a
    // date with a place of the mask left unfilled.
    for (const Caso& c : {Caso{"31/02/2026", "", "A Data Inicial Informada é Invalida"},
                          Caso{"01/05/2026", "45/05/2026", "A Data Final Informada é Invalida"},
                          Caso{"1_/05/2026", "", "A Data Inicial Informada é Invalida"}}) {
        SCOPED_TRACE(c.inicio);
        exq::test::resetDialogs();
        // Alone, this name would reduce the list to 102. The three rows still there afterwards
        // show that no reading took place.
        mesa->edtNome->setText(QStringLiteral("silva"));
        mesa->edtDtIni->setTexto(QString::fromLatin1(c.inicio));
        mesa->edtDtFim->setTexto(QString::fromLatin1(c.fim));
        mesa->btnAtualizar->click();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(codigos(), (QStringList{QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("101")}));
        mesa->edtNome->clear();
    }
}

// The list is read off the window's thread (SQLite on a file a second connection opens): a
// reading that runs long shows the progress line, whose "Cancelar" interrupts it and leaves the
// list as it was; a statement the database refuses shows its error and leaves the list too.
TEST_P(AnaliseSinistro, CancelarOrARefusedReadingLeavesTheListAsItWas)
{
    ASSERT_NE(abreMesa(), nullptr);
    const auto linhas = [this] { return exq::test::LinhasDaLista(mesa->lvAnalise, u'|'); };
    // Whole rows are compared, not only the codes, so a row that was cleared or half refilled
    // would be noticed.
    const QStringList antes = linhas();
    ASSERT_EQ(codigos(), (QStringList{QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("101")}));
    // A reading that went through would leave only 101, so an unchanged list proves that the
    // result was not used.
    mesa->edtCodOs->setValor(101);
    {
        // Both helpers live only in this block; their destructors have run before the next reading
        // starts.
        const exq::test::TabelaSemFim semFim(db(), QStringLiteral("funAnaliseSinistro"));
        exq::test::CancelaLeitura usuario;
        mesa->btnAtualizar->click();
        EXPECT_EQ(usuario.canceladas, 1);
    }
    EXPECT_EQ(dialogs().messages(), QStringList()) << "a cancelled reading says nothing";
    EXPECT_EQ(linhas(), antes);

    ASSERT_TRUE(
        exq::test::ErroSemATabela(db(), QStringLiteral("funAnaliseSinistro"), [this] { mesa->btnAtualizar->click(); }));
    EXPECT_EQ(linhas(), antes);

    exq::test::resetDialogs();
    mesa->btnAtualizar->click();
    // The filter was set before the two failed readings and takes effect only now, which also
    // shows that the desk can read again after them.
    EXPECT_EQ(codigos(), QStringList{QStringLiteral("101")});
    mesa->edtCodOs->setValor(0);
    mesa->btnAtualizar->click();
    // Code 0 lifts the filter, and the full list comes back exactly as it was at the start.
    EXPECT_EQ(linhas(), antes);
    EXPECT_EQ(dialogs().messages(), QStringList());
}

TEST_P(AnaliseSinistro, AtendimentoOpensThePanelOnTheSelectedRowAndCancelarClosesIt)
{
    ASSERT_NE(abreMesa(), nullptr);
    EXPECT_EQ(mesa->btnAtendimento->toolTip(), QStringLiteral("Iniciar Atendimento de Análise de Sinistro"));
    // No row is selected yet, so the click asks for one and the panel stays closed.
    mesa->btnAtendimento->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Selecione a OS que deseja Fazer o Atendimento!")});
    EXPECT_TRUE(mesa->pnlAtendimento->isHidden());

    seleciona(QStringLiteral("103"));
    mesa->btnAtendimento->click();
    EXPECT_FALSE(mesa->pnlAtendimento->isHidden());
    EXPECT_EQ(mesa->height(), TfrmAnaliseSinistro::kAlturaAtendimento);
    EXPECT_EQ(mesa->lblOS->text(), QStringLiteral("Atendimento OS: 103"));
    EXPECT_EQ(mesa->btnAtendimento->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(mesa->btnAtendimento->toolTip(), QStringLiteral("Cancelar Atendimento de Análise de Sinistro"));
    // With the list disabled, the chosen row cannot change while the panel works on it.
    EXPECT_FALSE(mesa->lvAnalise->isEnabled());
    QStringList opcoes;
    for (QAbstractButton* b : mesa->opcoes->buttons())
        opcoes << b->text();
    // The buttons are compared in the order of the group; the tests address them by their ids, 0
    // for "Com Pendência" up to 4 for "Encerrado".
    EXPECT_EQ(opcoes, (QStringList{QStringLiteral("Com Pendência"), QStringLiteral("Na Seguradora"),
                                   QStringLiteral("Cartão Enviado"), QStringLiteral("Seguro Pago"),
                                   QStringLiteral("Encerrado")}));
    mesa->opcoes->button(2)->setChecked(true);
    mesa->edtObs->setPlainText(QStringLiteral("rascunho"));

    // The same button now closes the panel, and the selection goes with it, so the next use has to
    // choose a row again.
    mesa->btnAtendimento->click(); // "Cancelar"
    EXPECT_TRUE(mesa->pnlAtendimento->isHidden());
    EXPECT_EQ(mesa->height(), TfrmAnaliseSinistro::kAlturaLista);
    EXPECT_EQ(mesa->btnAtendimento->text(), QStringLiteral("Atendimento"));
    EXPECT_TRUE(mesa->lvAnalise->selectedItems().isEmpty());
    EXPECT_TRUE(mesa->lblOS->text().isEmpty());
    EXPECT_TRUE(mesa->lvAnalise->isEnabled());
    // The choice and the memo are kept for the next time.
    EXPECT_EQ(mesa->opcoes->checkedId(), 2);
    EXPECT_EQ(mesa->edtObs->toPlainText(), QStringLiteral("rascunho"));
    // Still the status from the set-up and no description: the option and the memo were never
    // written.
    EXPECT_EQ(analise(os103.idAnalise), QStringLiteral("4|"));

    // The memo holds 300 characters.
    mesa->edtObs->setPlainText(QString(310, u'x'));
    // Of the 310 characters the first 300 fit; the limit is the same constant that the stored
    // procedures are tested against below.
    EXPECT_EQ(mesa->edtObs->toPlainText().size(), s::kTamanhoDescricaoSinistro);
}

TEST_P(AnaliseSinistro, GravarWritesEachOptionsStatusWithItsHistory)
{
    ASSERT_NE(abreMesa(), nullptr);
    // Pairs of option id and status id. The two numberings differ: option 0, "Com Pendência",
    // stands for status 4, and option 3, "Seguro Pago", for status 2.
    const QList<std::pair<int, int>> opcoes = {{0, 4}, {1, 3}, {2, 6}, {3, 2}, {4, 8}};
    // Order 101 starts at status 1, and each pass starts from what the one before wrote, so the
    // history must read 1>4, 4>3, 3>6, 6>2 and 2>8.
    int anterior = 1;
    for (const auto& [opcao, status] : opcoes) {
        SCOPED_TRACE(opcao);
        exq::test::resetDialogs();
        const QString texto = QStringLiteral("Opção %1\nsegunda linha").arg(opcao);
        grava(QStringLiteral("101"), opcao, texto);
        EXPECT_EQ(dialogs().messages(), QStringList());
        EXPECT_EQ(TfrmAnaliseSinistro::StatusDaOpcao(opcao), status);
        EXPECT_EQ(analise(os101.idAnalise), QStringLiteral("%1|%2").arg(status).arg(texto));
        // The history is read oldest first, so its last entry belongs to the save just made.
        EXPECT_EQ(historico(os101.idAnalise).constLast(),
                  QStringLiteral("%1>%2:%3:eu").arg(anterior).arg(status).arg(texto));
        // Back to browsing, the list read again: the row with its new status and the server's date.
        EXPECT_TRUE(mesa->pnlAtendimento->isHidden());
        EXPECT_TRUE(mesa->lvAnalise->isEnabled());
        const QTreeWidgetItem* linha = linhaDe(mesa->lvAnalise, TfrmAnaliseSinistro::OS, QStringLiteral("101"));
        ASSERT_NE(linha, nullptr);
        EXPECT_EQ(linha->text(TfrmAnaliseSinistro::ColunaIdStatus).toInt(), status);
        EXPECT_EQ(linha->text(TfrmAnaliseSinistro::Solicitacao), QStringLiteral("10/05/2026"));
        // Being the one updated last, 101 belongs at the end of a list that starts with the oldest
        // update.
        EXPECT_EQ(codigos().constLast(), QStringLiteral("101"));
        anterior = status;
    }
    // One history entry for each save, and none on an order that was not touched.
    EXPECT_EQ(historico(os101.idAnalise).size(), opcoes.size());
    EXPECT_EQ(historico(os102.idAnalise), QStringList());
}

TEST_P(AnaliseSinistro, GravarRefusesAMissingOptionOrABlankMemoAndWritesNothing)
{
    ASSERT_NE(abreMesa(), nullptr);
    struct Caso {
        // nullopt has grava leave the group without a checked option.
        std::optional<int> opcao;
        const char* obs;
        const char* mensagem;
    };
    for (const Caso& c :
         {Caso{std::nullopt, "Documentos conferidos", "Selecione o Novo Status!"},
          Caso{1, "  \n\t ", "Informe uma breve Descrição!"}, Caso{1, "", "Informe uma breve Descrição!"}}) {
        SCOPED_TRACE(c.mensagem);
        exq::test::resetDialogs();
        // A refused save leaves the panel open, and the click in grava would then close it. It is
        // closed here first, so that grava starts from the list.
        if (!mesa->pnlAtendimento->isHidden())
            mesa->btnAtendimento->click();
        grava(QStringLiteral("102"), c.opcao, QString::fromUtf8(c.obs));
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_FALSE(mesa->pnlAtendimento->isHidden());
        // 102 keeps status 3 without a description, as in the set-up.
        EXPECT_EQ(analise(os102.idAnalise), QStringLiteral("3|"));
        EXPECT_EQ(historico(os102.idAnalise), QStringList());
    }
}

TEST_P(AnaliseSinistro, AFailingHistoryLeavesTheStatusAsItWasAndThePanelOpen)
{
    ASSERT_NE(abreMesa(), nullptr);
    // With the table renamed, the history row cannot be written. Renaming keeps the table whole,
    // so it can be put back further down.
    db().exec(QStringLiteral("ALTER TABLE funHistoricoAnaliseSinistro RENAME TO funHistoricoAnaliseSinistroFora"));
    grava(QStringLiteral("103"), 4, QStringLiteral("Encerrada pela seguradora"));
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Erro ao Gravar os Dados")});
    // The status write has to be undone along with the failed history: 103 stays at 4 and does not
    // become 8.
    EXPECT_EQ(analise(os103.idAnalise), QStringLiteral("4|"));
    EXPECT_FALSE(mesa->pnlAtendimento->isHidden());
    EXPECT_EQ(mesa->lblOS->text(), QStringLiteral("Atendimento OS: 103"));
    db().exec(QStringLiteral("ALTER TABLE funHistoricoAnaliseSinistroFora RENAME TO funHistoricoAnaliseSinistro"));

    // Put right, the same panel saves.
    exq::test::resetDialogs();
    // Clicked directly and not through grava, which would toggle the open panel shut. The option
    // and the memo are still those of the failed attempt.
    mesa->btnGravar->click();
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_EQ(analise(os103.idAnalise), QStringLiteral("8|Encerrada pela seguradora"));
    EXPECT_EQ(historico(os103.idAnalise), QStringList{QStringLiteral("4>8:Encerrada pela seguradora:eu")});
}

TEST_P(AnaliseSinistro, AStatusAnotherUserChangedFirstIsNotOverwritten)
{
    ASSERT_NE(abreMesa(), nullptr);
    seleciona(QStringLiteral("101"));
    // Opened before the other change, so the desk goes on with status 1 for this order.
    mesa->btnAtendimento->click();
    {
        // A connection of its own plays the second workstation. The block closes it before the
        // desk tries to save.
        exq::db::Connection outra(QStringLiteral("outra_estacao"));
        outra.open(testDatabase().settings());
        exq::db::StoredProc sp(outra, QString::fromLatin1(s::kSPUfunAnalise_Status_descricao));
        // This call gives no @idStatusAnterior and is accepted with return value 1, so the change
        // goes through without a check of the earlier status.
        sp.setParam(QStringLiteral("@idAnaliseSinistro"), os101.idAnalise)
            .setParam(QStringLiteral("@idStatus"), 3)
            .setParam(QStringLiteral("@dsDescricao"), QStringLiteral("Na seguradora desde ontem"));
        sp.ExecProc();
        ASSERT_EQ(sp.Retorno(), 1);
    }
    mesa->opcoes->button(0)->setChecked(true);
    mesa->edtObs->setPlainText(QStringLiteral("Falta a certidão"));
    // The desk expects status 1 but the table now holds 3, so the save is refused, the panel
    // closes and the list is read again.
    mesa->btnGravar->click();
    EXPECT_EQ(
        dialogs().messages(),
        QStringList{QStringLiteral("O status desta O.S. foi alterado por outro usuário. A lista será atualizada.")});
    EXPECT_EQ(analise(os101.idAnalise), QStringLiteral("3|Na seguradora desde ontem"));
    // Empty on both counts: the other workstation called only the status procedure, and the
    // refused save left no entry.
    EXPECT_EQ(historico(os101.idAnalise), QStringList());
    // The list shows what the other user wrote.
    EXPECT_TRUE(mesa->pnlAtendimento->isHidden());
    const QTreeWidgetItem* linha = linhaDe(mesa->lvAnalise, TfrmAnaliseSinistro::OS, QStringLiteral("101"));
    ASSERT_NE(linha, nullptr);
    EXPECT_EQ(linha->text(TfrmAnaliseSinistro::ColunaIdStatus), QStringLiteral("3"));
    EXPECT_EQ(linha->text(TfrmAnaliseSinistro::Descricao), QStringLiteral("Na seguradora desde ontem"));
}

TEST_P(AnaliseSinistro, TheStatusProceduresRefuseWhatTheirColumnsCannotHold)
{
    // One character more than the limit: 301.
    const QString longo(s::kTamanhoDescricaoSinistro + 1, u'a');
    for (const auto& [nome, parametro] : {std::pair{s::kSPUfunAnalise_Status_descricao, "@dsDescricao"},
                                          std::pair{s::kSPIfunHistoricoAnaliseSinistro, "@dsHistorico"}}) {
        SCOPED_TRACE(nome);
        exq::db::StoredProc sp(db(), QString::fromLatin1(nome));
        // The parameters of both procedures are set together, so one loop serves the two. The
        // previous status given is 3, which is what 102 has, so the refusal comes from the length
        // and not from a conflict.
        sp.setParam(QStringLiteral("@idAnaliseSinistro"), os102.idAnalise)
            .setParam(QStringLiteral("@idStatus"), 2)
            .setParam(QStringLiteral("@idStatusAnterior"), 3)
            .setParam(QStringLiteral("@idStatusNovo"), 2)
            .setParam(QStringLiteral("@idUsuario"), idUsuario)
            .setParam(QString::fromLatin1(parametro), longo);
        sp.ExecProc();
        EXPECT_EQ(sp.Retorno(), -1);
    }
    EXPECT_EQ(analise(os102.idAnalise), QStringLiteral("3|"));
    EXPECT_EQ(historico(os102.idAnalise), QStringList());
    // A vanished analysis is refused, not reported as changed.
    exq::db::StoredProc sp(db(), QString::fromLatin1(s::kSPUfunAnalise_Status_descricao));
    // No analysis has this id. The return value is -1, and the Conflito output must not be 1,
    // since otherwise the desk could not tell a vanished row from a changed one.
    sp.setParam(QStringLiteral("@idAnaliseSinistro"), 999999)
        .setParam(QStringLiteral("@idStatus"), 2)
        .setParam(QStringLiteral("@dsDescricao"), QStringLiteral("x"))
        .setParam(QStringLiteral("@idStatusAnterior"), 1);
    sp.ExecProc();
    EXPECT_EQ(sp.Retorno(), -1);
    EXPECT_NE(sp.output(QStringLiteral("Conflito")).toInt(), 1);
}

TEST_P(AnaliseSinistro, TheButtonsFollowTheirRightsGrantedDeniedOrAbsent)
{
    // prepara changes the rights before the desk is opened; the two flags are what the buttons
    // must then allow.
    struct Caso {
        const char* quem;
        std::function<void()> prepara;
        bool revisar, atendimento;
    };
    // The order matters, because the cases share one session: the administrator has to come before
    // a denial, and the change of user stays in force, so it comes last.
    const QList<Caso> casos = {
        {"administrador", [] {}, true, true},
        {"revisar negado", [&] { nega({TfrmAnaliseSinistro::kDireitoRevisarOS}); }, false, true},
        {"atendimento negado", [&] { nega({TfrmAnaliseSinistro::kDireitoAtendimento}); }, true, false},
        {"outro usuário, sem grupo",
         [&] { exq::test::EntraComoOutroUsuario(db(), filialA, QStringLiteral("Outra#Senha2026")); }, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.quem);
        c.prepara();
        exq::test::resetDialogs();
        ASSERT_NE(abreMesa(), nullptr);
        EXPECT_EQ(mesa->btnAbrirOS->isEnabled(), c.revisar);
        EXPECT_EQ(mesa->btnAtendimento->isEnabled(), c.atendimento);
        // A click that bypasses the disabled button does nothing either.
        seleciona(QStringLiteral("101"));
        // Calls the handler itself, which shows that it checks the right and does not rely on the
        // button being disabled.
        mesa->btnAtendimentoClick();
        EXPECT_EQ(mesa->pnlAtendimento->isHidden(), !c.atendimento);
        mesa->btnAbrirOSClick();
        int telasDaOS = 0;
        for (QMdiSubWindow* janela : area->subWindowList())
            telasDaOS += QLatin1String(janela->widget()->metaObject()->className()) == "TfrmCadOS";
        // The handler is held to the same rule: with the right it opens one order screen, without
        // it none.
        EXPECT_EQ(telasDaOS, c.revisar ? 1 : 0);
        // The next case needs a new desk, because the state of the buttons is checked right after
        // an opening under the new rights.
        fechaTudo();
    }
}

TEST_P(AnaliseSinistro, VerAnexosStepsThroughTheDocumentsAndTheirVerdictsAreReadAgain)
{
    // Pictures are laid down only for the two documents that have a status; the others are not
    // offered, so they need no file.
    servidorWeb({QStringLiteral("261213101010123-rg.png"), QStringLiteral("261213101010124-conta.png")});
    const int rg = documento(os101.idOS, QStringLiteral("RG"), true, QStringLiteral("261213101010123-rg.png"), 1);
    documento(os101.idOS, QStringLiteral("CONTA"), false, QStringLiteral("261213101010124-conta.png"), 1);
    // Without a status, a document is not offered.
    documento(os101.idOS, QStringLiteral("CPF"), true, QStringLiteral("261213101010125-cpf.png"), 0);
    // All of 103's documents lack a status: there is nothing to review.
    documento(os103.idOS, QStringLiteral("RG"), true, QStringLiteral("261213101010126-rg.png"), 0);
    ASSERT_NE(abreMesa(), nullptr);

    seleciona(QStringLiteral("103"));
    mesa->btnAtendimento->click();
    // The panel is open on 103, but no viewer comes up, so the empty callback is not run and a
    // message appears instead.
    EXPECT_FALSE(verAnexos([](TfrmVisualizaArquivo*) {}));
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Não Existe Anexos na OS em Atendimento!")});
    // Closes the panel, which enables the list again for the next selection.
    mesa->btnAtendimento->click();

    exq::test::resetDialogs();
    seleciona(QStringLiteral("101"));
    mesa->btnAtendimento->click();
    EXPECT_TRUE(verAnexos([&](TfrmVisualizaArquivo* v) {
        EXPECT_FALSE(v->pnlOpcoes->isHidden());
        EXPECT_FALSE(v->pnlNomeArquivo->isHidden());
        EXPECT_FALSE(v->pnlAprovacao->isHidden());
        EXPECT_TRUE(v->btnPrevious->isHidden());
        // Two of the three documents, as the CPF has no status. CONTA comes first although RG was
        // stored first.
        ASSERT_EQ(v->ListArquivo.size(), 2);
        EXPECT_EQ(v->ListArquivo[0].TipoDocumento, QStringLiteral("Beneficiário - CONTA"));
        EXPECT_EQ(v->ListArquivo[1].TipoDocumento, QStringLiteral("Segurado - RG"));
        // The entry carries the idDocumentoSinistro, which ties it to its row in the table.
        EXPECT_EQ(v->ListArquivo[1].CampoChave, rg);
        EXPECT_EQ(v->pnlNomeArquivo->text(), QStringLiteral("Beneficiário - CONTA - Anexado"));
        EXPECT_EQ(v->NomeArquivo, QStringLiteral("261213101010124-conta.png"));
        EXPECT_FALSE(v->pnlBotoes->isHidden()); // the picture was read from the server
        // Moves from entry 0 to entry 1, so the approval below concerns the RG and must leave
        // CONTA as "Anexado".
        v->btnNext->click();
        EXPECT_EQ(v->NomeArquivo, QStringLiteral("261213101010123-rg.png"));
        v->btnAprovar->click();
    }));
    // Checked after the viewer has closed, and the only message since the reset above.
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Aprovado com Sucesso")});
    // The next "Ver Anexos" reads the verdict from the database.
    EXPECT_TRUE(verAnexos([&](TfrmVisualizaArquivo* v) {
        ASSERT_EQ(v->ListArquivo.size(), 2);
        EXPECT_EQ(v->ListArquivo[1].Status, QStringLiteral("Aprovado"));
        EXPECT_EQ(v->ListArquivo[0].Status, QStringLiteral("Anexado"));
    }));
}

TEST_P(AnaliseSinistro, TheViewersVerdictsFollowTheirRightsGrantedDeniedOrAbsent)
{
    servidorWeb({QStringLiteral("261213101010123-rg.png")});
    documento(os101.idOS, QStringLiteral("RG"), true, QStringLiteral("261213101010123-rg.png"), 1);
    struct Caso {
        const char* quem;
        // Runs before the desk and the viewer are opened, so that both see the rights of the case.
        std::function<void()> prepara;
        bool aprova, reprova;
    };
    // A group that grants the desk's work but neither verdict.
    const auto soAtendimento = [&] {
        // Logs in a user who has no group yet, so the rights are exactly those granted below.
        exq::test::EntraComoOutroUsuario(db(), filialA, QStringLiteral("Outra#Senha2026"));
        const int grupo = db().scalar(QStringLiteral("INSERT INTO segGrupo (nmGrupo, flExclusao, flTodasOperacoes) "
                                                     "VALUES ('MESA', 0, 0) RETURNING idGrupo"))
                              .toInt();
        // The user is taken from Local, since the session now belongs to the new one and the
        // fixture's idUsuario still names the administrator.
        db().exec(QStringLiteral("INSERT INTO segUsuarioGrupo (idPessoa, idGrupo) VALUES (:p, :g)"),
                  {{":p", Local->idUsuario}, {":g", grupo}});
        // The group is tied to the operation's id, looked up by its code. With a code that is not
        // in segOperacao this would insert nothing.
        db().exec(QStringLiteral("INSERT INTO segOperacaoGrupo (idGrupo, idOperacao) SELECT :g, idOperacao "
                                 "FROM segOperacao WHERE cdOperacao = :c"),
                  {{":g", grupo}, {":c", TfrmAnaliseSinistro::kDireitoAtendimento}});
        // The session holds the rights it read earlier, so they are read again once the group has
        // been written.
        Local->SelecionaOperacoes();
    };
    // The change of user is not undone, so that case has to come last.
    const QList<Caso> casos = {
        {"administrador", [] {}, true, true},
        {"aprovar negado", [&] { nega({TfrmVisualizaArquivo::kDireitoAprovar}); }, false, true},
        {"reprovar negado", [&] { nega({TfrmVisualizaArquivo::kDireitoReprovar}); }, true, false},
        {"sem os códigos", soAtendimento, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.quem);
        c.prepara();
        exq::test::resetDialogs();
        ASSERT_NE(abreMesa(), nullptr);
        seleciona(QStringLiteral("101"));
        mesa->btnAtendimento->click();
        // Even the last case needs the right to "Atendimento", as the viewer is opened from the
        // panel.
        ASSERT_FALSE(mesa->pnlAtendimento->isHidden());
        EXPECT_TRUE(verAnexos([&](TfrmVisualizaArquivo* v) {
            // Here a missing right hides the button, while on the desk it disables it.
            EXPECT_EQ(v->btnAprovar->isHidden(), !c.aprova);
            EXPECT_EQ(v->btnReprovar->isHidden(), !c.reprova);
        }));
        fechaTudo();
    }
}

TEST_P(AnaliseSinistro, TheLegendCaptionsFollowTheStatusIds)
{
    ASSERT_NE(abreMesa(), nullptr);
    // Listed by status id, which starts at 1, so id 4 is found at index 3, "Com Pendência".
    const QStringList legendas = {QStringLiteral("Não Atendida"),  QStringLiteral("Seguro Pago"),
                                  QStringLiteral("Na Seguradora"), QStringLiteral("Com Pendência"),
                                  QStringLiteral("Finalizado"),    QStringLiteral("Cartão Enviado"),
                                  QStringLiteral("Revisada"),      QStringLiteral("Encerrado")};
    for (int id = 1; id <= 8; ++id) {
        EXPECT_EQ(TfrmAnaliseSinistro::Legenda(id), legendas[id - 1]) << id;
        // The labels are found by object name, so lblLegenda1 to lblLegenda8 have to keep their
        // names and their numbering by status id.
        const auto* rotulo = mesa->pnlLegenda->findChild<QLabel*>(QStringLiteral("lblLegenda%1").arg(id));
        ASSERT_NE(rotulo, nullptr) << id;
        EXPECT_EQ(rotulo->text(), legendas[id - 1]) << id;
    }
    // The ids just outside 1 to 8 give an empty caption.
    EXPECT_EQ(TfrmAnaliseSinistro::Legenda(0), QString());
    EXPECT_EQ(TfrmAnaliseSinistro::Legenda(9), QString());
}

TEST_P(AnaliseSinistro, RevisarOSListsThatOneOrderWithOrWithoutAnOpenOrderScreen)
{
    ASSERT_NE(abreMesa(), nullptr);
    // Finds the order screen by its class name and hands it out as its base class, which has the
    // fields checked below. Gives null when none is open, and reports a failure when there is more
    // than one.
    const auto telaDaOS = [&]() -> TfrmCad_SP* {
        TfrmCad_SP* achada = nullptr;
        int quantas = 0;
        for (QMdiSubWindow* janela : area->subWindowList())
            if (QLatin1String(janela->widget()->metaObject()->className()) == "TfrmCadOS") {
                achada = qobject_cast<TfrmCad_SP*>(janela->widget());
                ++quantas;
            }
        EXPECT_LE(quantas, 1);
        return achada;
    };
    // Nothing selected: nothing opens.
    mesa->btnAbrirOS->click();
    EXPECT_EQ(telaDaOS(), nullptr);

    // The first pass opens the order screen. It is not closed in between, so the second pass has
    // to reuse it and replace 102 with 101.
    for (const auto& [cdOS, idOS] :
         {std::pair{QStringLiteral("102"), os102.idOS}, std::pair{QStringLiteral("101"), os101.idOS}}) {
        SCOPED_TRACE(cdOS.toStdString());
        exq::test::resetDialogs();
        seleciona(cdOS);
        mesa->btnAbrirOS->click();
        TfrmCad_SP* os = telaDaOS();
        ASSERT_NE(os, nullptr);
        EXPECT_EQ(os->ChaveID, idOS);
        // The screen looks as if the user had searched by the first criterion with this code, and
        // it stays on its first page.
        EXPECT_EQ(os->cmbLocalizaPor->currentIndex(), 0);
        EXPECT_EQ(os->EdtTextoLocaliza->text(), cdOS);
        EXPECT_EQ(os->PGC->currentIndex(), 0);
        // Exactly one row: the result of the previous pass was replaced, not added to.
        ASSERT_EQ(os->QRY->rowCount(), 1);
        // Fields are read from the current record, so the query is placed on its first row before
        // the id is compared.
        os->QRY->setRecNo(0);
        EXPECT_EQ(os->QRY->FieldByName(QStringLiteral("idOS")).toInt(), idOS);
    }
}

} // namespace

// Makes GoogleTest run the TEST_P bodies above with the parameters of the database tests.
EXQ_INSTANTIATE_DB_TEST(AnaliseSinistro);
