// "Grava" on the order screen: the checks shown where they belong, the insert that numbers the
// order, the update that keeps its number, a refused save that runs nothing after it, and what
// follows a save (claim notice, DPVAT note, partner company); the numbering under two saves at
// once; the released amount reset when an old out-of-area order is loaded.
#include "core/NumericEdits.h"
#include "core/services/MaskedEdit.h"
#include "core/services/ServidoresPermitidos.h"
#include "core/services/TextServices.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "service_orders/ChecagensOS.h"
#include "service_orders/screens/dialogos/DialogosOS.h"
#include "service_orders/screens/ordem/AbaOrdemServico.h"
#include "service_orders/screens/ordem/AbaRegistroObito.h"
#include "service_orders/screens/ordem/AbaSolicitante.h"
#include "service_orders/screens/ordem/CascataEndereco.h"
#include "supervision/Public.h"
#include "tests/net/TestPeers.h"
#include "tests/registries/AoAbrir.h"
#include "tests/service_orders/CadOSFixture.h"
#include "tests/service_orders/EscolhasDoObito.h"
#include "tests/service_orders/TelaDaOS.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <future>
#include <thread>

using exq::test::dialogs;
using Icon = exq::DialogService::Icon;

namespace {

// The rows a whole new order names (those of the loaded order, and the lists' rows it needs),
// and the order typed into the screen.
class GravaOS : public CargaDaOS {
protected:
    // Every id kept here is one that preenche() or doPlano() later puts on the screen, so the rows
    // have to exist before a test calls abre() and the lists are loaded.
    void SetUp() override
    {
        CargaDaOS::SetUp();
        // A skip raised in the base SetUp returns from that function alone; without this test the
        // inserts below would still run for a skipped test.
        if (IsSkipped())
            return;
        // The type for plan members (flAssociado = 1). preenche() uses tipo_, a private one, and
        // SinistroDaTela::doPlano() changes to this.
        tipoPlano_ = insere(QStringLiteral("INSERT INTO funTipoOS (nmTipoOS, flAssociado) VALUES ('PLANO', 1) "
                                           "RETURNING idTipoOS"));
        // The first entry of these lists counts as no choice: the order takes a later one.
        for (const char* nome : {"AAAA", "ZZZ"}) {
            db().exec(QStringLiteral("INSERT INTO TbgReligiao (nmReligiao) VALUES (:n)"), {{":n", nome}});
            db().exec(QStringLiteral("INSERT INTO TbgProfissao (nmProfissao) VALUES (:n)"), {{":n", nome}});
            db().exec(QStringLiteral("INSERT INTO TbgEstadoCivil (dsEstadoCivil) VALUES (:n)"), {{":n", nome}});
        }
        // MAX picks the row inserted last, 'ZZZ', because ids grow with each insert. A row added
        // to one of these tables between the loop and this point would be taken instead.
        religiao_ = insere(QStringLiteral("SELECT MAX(idReligiao) FROM TbgReligiao"));
        profissao_ = insere(QStringLiteral("SELECT MAX(idProfissao) FROM TbgProfissao"));
        estadoCivil_ = insere(QStringLiteral("SELECT MAX(idEstadoCivil) FROM TbgEstadoCivil"));
        causa_ = insere(QStringLiteral("INSERT INTO FunCausaMorte (dsCausaMorte, flNatural) VALUES ('INFARTO', 1) "
                                       "RETURNING idCausaMorte"));
        aposentadoria_ = insere(QStringLiteral("INSERT INTO tbgTipoAposentadoria (nmTipoAposentadoria) "
                                               "VALUES ('POR IDADE') RETURNING idTipoAposentadoria"));
    }
    // Runs one statement and gives its first value as a number. An INSERT therefore has to end in
    // RETURNING to yield its id; the same helper serves for COUNT and MAX, and a Null comes back
    // as 0.
    int insere(const QString& sql, const exq::db::SqlParams& p = {}) { return db().scalar(sql, p).toInt(); }

    // "Inclui" and a private order that passes every check, dated as the server's clock.
    void preenche()
    {
        // The insert has to be open before anything is typed. The ASSERT below leaves only this
        // helper when it fails, not the test that called it, so the test goes on and fails at its
        // own checks.
        frm->tbtIncluiClick();
        ASSERT_EQ(frm->Op, TOperacao::i);
        auto& e = frm->Estado;
        auto* o = frm->Ordem;
        // setChecked() does not emit Qt's clicked signal, so the click handler is called by hand
        // on the next line. The private types have to be listed before tipo_ is chosen among them.
        o->chbFlAssociado->setChecked(false);
        o->chbFlAssociadoClick();
        o->cmbTipoOS->setChave(tipo_);
        o->cmbTipoOSClick();
        // The second option; the stored order then has flAtendimentoPorTelefone = 1. An index of
        // -1 is no choice, which the screen refuses.
        o->rgTipoAtendimento->setItemIndex(1);
        auto* s = frm->Solicitante;
        // The pattern of the whole helper: the id goes into Estado first and the call after it,
        // which takes no argument, brings the matching data to the screen. With the two lines
        // swapped the call would work from the previous id.
        e.Solicitante.idSolicitante = solicitante_;
        s->RetornaSolicitante();
        e.Solicitante.idMaeSolicitante = mae_;
        s->RetornaMaeSolicitante();
        e.Solicitante.idLogradouroSolicitante = casa_.idLogradouro;
        s->RetornaEnderecoSolicitante();
        s->EdtNnEndereco->setText(QStringLiteral("100"));
        s->EdtDsComplemento->setText(QStringLiteral("AP 1"));
        e.Solicitante.idParentesco = parentesco_;
        s->MontaParentescos();
        s->edtNmContato1->setText(QStringLiteral("LUCIA"));
        s->edtTelContato1->setText(QStringLiteral("9999"));
        auto* b = frm->Obito;
        e.Obito.idPessoaFalecida = falecido_;
        b->RetornaFalecido();
        // Dates count from the database's clock, so the order passes on whatever day the tests
        // run: death yesterday at 08:15, burial today at 10:00.
        const QDate hoje = db().serverNow().date();
        b->EdtDtFalecimento->setValor(hoje.addDays(-1));
        b->EdtHrFalecimento->setTexto(QStringLiteral("08:15"));
        b->edtPeso->setValor(70.5);
        b->edtAltura->setValor(1.72);
        // Five ids of the same type go in by position: religion, profession, marital status, cause
        // of death, retirement. A swapped pair would still compile and choose the wrong rows.
        EscolhasDoObito{religiao_, profissao_, estadoCivil_, causa_, aposentadoria_}.escolheNa(*frm);
        b->edtLocalFalecimento->setText(QStringLiteral("HOSPITAL"));
        e.Obito.idEstadoCorpo = velorio_.idEstado;
        e.Obito.idCidadeCorpo = velorio_.idCidade;
        b->PosicionaLocalCorpo();
        e.Obito.idLogradouroVelorio = velorio_.idLogradouro;
        b->PosicionaEnderecoVelorio();
        b->EdtNnEnderecoVelorio->setText(QStringLiteral("5"));
        b->EdtDsComplementoVelorio->setText(QStringLiteral("SALA 2"));
        b->edtLocalVelorio->setText(QStringLiteral("PERTO DA PRAÇA"));
        e.Obito.idCemiterio = cemiterio_;
        b->MontaCemiterios();
        b->EdtDtSepultamento->setValor(hoje);
        b->EdtHrSepultamento->setTexto(QStringLiteral("10:00"));
    }
    // Forgets the earlier dialogs before the click, so that a count or a last message read
    // afterwards belongs to this save. A test that queues an answer for a question does its own
    // reset first and then clicks directly, as the DPVAT test does.
    void grava()
    {
        exq::test::resetDialogs();
        frm->tbtGravaClick();
    }
    // The orders saved by the test (the loaded one aside).
    int ordens() { return insere(QStringLiteral("SELECT COUNT(*) FROM funOS WHERE idOS <> :os"), {{":os", os_}}); }
    // Reads one column of the order the screen has loaded, found by ChaveID. A column name cannot
    // be a bound parameter, so it is put into the SQL text; pass literals only.
    QVariant campo(const char* coluna)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM funOS WHERE idOS = :id").arg(QLatin1String(coluna)),
                           {{":id", frm->ChaveID}});
    }

    int tipoPlano_ = 0, religiao_ = 0, profissao_ = 0, estadoCivil_ = 0, causa_ = 0, aposentadoria_ = 0;
};

// Adds nothing to GravaOS; it gives the tests of the plain save a suite of their own, while
// SinistroDaTela and CertidaoDaTela extend the same base with their rows and settings.
class GravaDaTela : public GravaOS {};

// Follows one private order from the click to the tables and back. Op going from i to b is the
// sign that the save went through, so it is asserted first, with the dialogs' messages as the
// explanation when it did not.
TEST_P(GravaDaTela, ANewOrderIsStoredNumberedAndLoadedBack)
{
    abre();
    preenche();
    grava();
    ASSERT_EQ(frm->Op, TOperacao::b) << dialogs().messages().join(QLatin1Char('|')).toStdString();
    ASSERT_GT(frm->ChaveID, 0);
    EXPECT_EQ(ordens(), 1);
    // Nothing in preenche() types a number: the database gives it during the insert, and the field
    // on the screen has to show that same value.
    const int numero = campo("cdOS").toInt();
    EXPECT_GT(numero, 0);
    EXPECT_EQ(frm->Ordem->EdtCdOS->text(), QString::number(numero));
    EXPECT_EQ(campo("idStatusOS").toInt(), 1);
    EXPECT_EQ(campo("idPessoaSolicitante").toInt(), solicitante_);
    EXPECT_EQ(campo("idMaeSolicitante").toInt(), mae_);
    EXPECT_EQ(campo("idPessoaFalecida").toInt(), falecido_);
    EXPECT_EQ(campo("idTipoOS").toInt(), tipo_);
    EXPECT_EQ(campo("idCemiterio").toInt(), cemiterio_);
    EXPECT_EQ(campo("idFilialCadastro").toInt(), Local->idFilialUsuario);
    EXPECT_EQ(campo("idUsuarioCadastro").toInt(), Local->idUsuario);
    // preenche() types no CPF either; it comes with the applicant chosen by id and is copied to
    // the order's own row.
    EXPECT_EQ(campo("cdCPFSolicitante").toString(), QStringLiteral("52998224725"));
    EXPECT_EQ(campo("flAtendimentoPorTelefone").toInt(), 1);
    EXPECT_EQ(campo("flOSSinistro").toInt(), 0);
    // Insert and edit differ in this column: the insert leaves Null, while
    // AnEditKeepsTheNumberAndStoresNoMotherAsNull finds 0 after an edit. A query for orders
    // without a type of deceased has to accept both.
    EXPECT_TRUE(exq::db::isNull(campo("idTipoFalecido"))) << "a new order stores no type of deceased as Null";
    EXPECT_TRUE(exq::db::isNull(campo("nmMembroCorpo")));
    EXPECT_TRUE(exq::db::isNull(campo("idLogradouroVelorio2")));
    // Date and time are typed in two fields and stored in one column; this reads the time part
    // back out of it.
    EXPECT_EQ(exq::db::asDateTime(campo("dtSepultamento")).time(), QTime(10, 0));
    // The deceased's data on the person.
    exq::db::Query p(db(),
                     QStringLiteral("SELECT idReligiao, idProfissao, idEstadoCivil, dtFalecimento, nnPeso, "
                                    "idTipoAposentadoria FROM tbgPessoaFisica WHERE idPessoa = :p"),
                     {{QStringLiteral(":p"), falecido_}});
    // These values live on the person's row, not on the order's: saving an order also updates the
    // deceased, and a later order for the same person would find them there.
    ASSERT_TRUE(p.next());
    EXPECT_EQ(p.integer(QStringLiteral("idReligiao")), religiao_);
    EXPECT_EQ(p.integer(QStringLiteral("idProfissao")), profissao_);
    EXPECT_EQ(p.integer(QStringLiteral("idEstadoCivil")), estadoCivil_);
    EXPECT_EQ(p.integer(QStringLiteral("idTipoAposentadoria")), aposentadoria_);
    EXPECT_EQ(p.date(QStringLiteral("dtFalecimento")), db().serverNow().date().addDays(-1));
    EXPECT_DOUBLE_EQ(p.value(QStringLiteral("nnPeso")).toDouble(), 70.5);
    // Loaded back: the death's time, the place and the page after a save.
    EXPECT_EQ(frm->Obito->EdtHrFalecimento->Texto(), QStringLiteral("08:15"));
    EXPECT_EQ(frm->Obito->edtLocalVelorio->text(), QStringLiteral("PERTO DA PRAÇA"));
    EXPECT_EQ(frm->Estado.Obito.idReligiao, religiao_);
    EXPECT_EQ(frm->pgcDados->currentWidget(), frm->TbsRegistroDeObito);
    EXPECT_TRUE(frm->tbtImprimir->isEnabled());
    EXPECT_FALSE(dialogs().messages().contains(QStringLiteral("Tentativa de Inserir falhou!")));
}

// A new order is not read again after its save: what the insert gave it comes with its list
// row, and the screen shows what the order read whole from the database shows.
TEST_P(GravaDaTela, AfterANewOrdersSaveTheScreenShowsWhatAFullReadingShows)
{
    abre();
    preenche();
    grava();
    ASSERT_EQ(frm->Op, TOperacao::b) << dialogs().messages().join(QLatin1Char('|')).toStdString();
    // The whole screen as one text, a line for each thing shown. As a std::string with line
    // breaks, a mismatch is printed by GoogleTest as a difference between lines.
    const std::string aposGravar = TelaDaOS(*frm).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(frm->Ordem->EdtCdOS->text(), campo("cdOS").toString());
    EXPECT_EQ(frm->Ordem->EdtStatusOS->text(),
              frm->QRY->FieldByName(QStringLiteral("nmStatusOS")).toString().trimmed());
    // Reads the order whole from the database. The text compared next was taken before this call,
    // so a field that the shorter path after an insert filled differently, or left out, shows up
    // here.
    frm->RelerOrdem();
    EXPECT_EQ(TelaDaOS(*frm).join(QLatin1Char('\n')).toStdString(), aposGravar);

    // An edit of the new order starts from it, and its save keeps it.
    frm->tbtAlteraClick();
    ASSERT_EQ(frm->Op, TOperacao::u);
    // Going into edit must not change what is shown; a field altered by the click alone would be
    // stored by the next save without the user having touched it.
    EXPECT_EQ(TelaDaOS(*frm).join(QLatin1Char('\n')).toStdString(), aposGravar);
    frm->Obito->edtLocalVelorio->setText(QStringLiteral("AO LADO DA IGREJA"));
    grava();
    ASSERT_EQ(frm->Op, TOperacao::b) << dialogs().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(campo("dsLocalVelorio").toString(), QStringLiteral("AO LADO DA IGREJA"));
    // Still one order: the second save updated the row and did not insert another.
    EXPECT_EQ(ordens(), 1);
}

// The same ChaveID, the same count of orders and the same cdOS together show that the save was an
// update that took no new number.
TEST_P(GravaDaTela, AnEditKeepsTheNumberAndStoresNoMotherAsNull)
{
    abre();
    preenche();
    grava();
    ASSERT_EQ(frm->Op, TOperacao::b);
    const int id = frm->ChaveID;
    const int numero = campo("cdOS").toInt();
    frm->tbtAlteraClick();
    ASSERT_EQ(frm->Op, TOperacao::u);
    // The applicant is a company now: no mother.
    frm->Solicitante->PgcPessoa->setCurrentWidget(frm->Solicitante->TbsPessoaJuridica);
    // An id of 0 passes here because the company page is the current one. With the person page in
    // front the same 0 is refused, as the case "mãe" of ARefusedCheckShowsWhereItBelongs shows. In
    // the table it becomes Null, not 0.
    frm->Estado.Solicitante.idMaeSolicitante = 0;
    frm->Obito->edtLocalVelorio->setText(QStringLiteral("AO LADO DA IGREJA"));
    grava();
    ASSERT_EQ(frm->Op, TOperacao::b) << dialogs().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(frm->ChaveID, id);
    EXPECT_EQ(ordens(), 1);
    EXPECT_EQ(campo("cdOS").toInt(), numero);
    EXPECT_TRUE(exq::db::isNull(campo("idMaeSolicitante")));
    EXPECT_EQ(campo("dsLocalVelorio").toString(), QStringLiteral("AO LADO DA IGREJA"));
    EXPECT_EQ(campo("idTipoFalecido").toInt(), 0) << "an edit stores the placeholder's 0";
    EXPECT_EQ(campo("idFilialCadastro").toInt(), Local->idFilialUsuario) << "the edit leaves where it was registered";
}

// The type is deleted after preenche() has chosen it, so the screen's own checks still pass and
// the refusal comes from the insert in the database.
TEST_P(GravaDaTela, ARefusedInsertRunsNothingAfterIt)
{
    // A cause flagged for DPVAT: its question would follow a save.
    db().exec(QStringLiteral("UPDATE FunCausaMorte SET flDPVAT = 1 WHERE idCausaMorte = :c"), {{":c", causa_}});
    abre();
    preenche();
    // The type chosen is gone before the save: the insert refuses it.
    db().exec(QStringLiteral("DELETE FROM funTipoOS WHERE idTipoOS = :t"), {{":t", tipo_}});
    grava();
    EXPECT_EQ(frm->Op, TOperacao::i) << "the edit stays open with what was typed";
    EXPECT_EQ(ordens(), 0);
    ASSERT_FALSE(dialogs().shown.isEmpty());
    EXPECT_TRUE(dialogs().shown.first().text.startsWith(QStringLiteral("Tentativa de Inserir falhou!")));
    // One dialog in all, the refusal itself: the DPVAT question that this cause would bring up
    // after a good save was not asked.
    EXPECT_EQ(dialogs().shown.size(), 1) << dialogs().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(insere(QStringLiteral("SELECT COUNT(*) FROM funHistoricoOS WHERE idOs <> :os"), {{":os", os_}}), 0);
    EXPECT_EQ(frm->Obito->EdtHrFalecimento->Texto(), QStringLiteral("08:15"));
}

// The mother's id is changed in Estado without RetornaMaeSolicitante(), so the page still shows
// the former mother's name. The refusal therefore goes by the ids, not by the names on the screen.
TEST_P(GravaDaTela, RepeatedPeopleStopTheSave)
{
    abre();
    preenche();
    frm->Estado.Solicitante.idMaeSolicitante = solicitante_;
    grava();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("O solicitante deve ser diferente da mãe do solicitante."));
    EXPECT_EQ(frm->Op, TOperacao::i);
    EXPECT_EQ(ordens(), 0);
}

// Every row of the checks' table names a page, a field and a label the screen has.
TEST_P(GravaDaTela, EveryCheckNamesControlsOfTheScreen)
{
    abre();
    for (const exq::service_orders::ChecagemOS& c : exq::service_orders::ChecagensOS()) {
        SCOPED_TRACE(c.numero);
        // Searches the whole tree under the data tab by object name, so a widget renamed in the
        // screen without its row in the table fails here. The ASSERT keeps the null pointer away
        // from the searches below.
        QWidget* aba = frm->pgcDados->findChild<QWidget*>(QLatin1String(c.aba));
        ASSERT_NE(aba, nullptr);
        // The search also finds widgets deeper than the tab's own pages; indexOf() gives -1 for
        // those, so a row naming an inner page as its tab is caught.
        EXPECT_NE(frm->pgcDados->indexOf(aba), -1) << "a page of the data tab";
        for (const char* nome : {c.pagina, c.campo, c.rotulo}) {
            // A row may leave out its page, field or label with a null name; only the names given
            // are looked up.
            if (nome) {
                EXPECT_NE(aba->findChild<QWidget*>(QLatin1String(nome)), nullptr) << nome;
            }
        }
    }
}

// A refused check on the screen: its message and icon, its tab and page, the focus, the red label.
TEST_P(GravaDaTela, ARefusedCheckShowsWhereItBelongs)
{
    // One broken field for each case: muda spoils an order that would otherwise pass. The page,
    // the field and the label are functions and not pointers because the table is built before
    // abre() makes the screen; a null label means that nothing is painted.
    struct Caso {
        const char* nome;
        std::function<void(TfrmCadOS&)> muda;
        QString mensagem;
        Icon icone;
        std::function<QWidget*(TfrmCadOS&)> pagina, campo, rotulo;
    };
    const QList<Caso> casos = {
        {"tipo de atendimento", [](TfrmCadOS& f) { f.Ordem->rgTipoAtendimento->setItemIndex(-1); },
         QStringLiteral("O Campo 'Tipo de Atendimento' é obrigatório!\nMarque uma das duas opções."), Icon::Information,
         [](TfrmCadOS& f) { return f.tbsPrincipal; },
         [](TfrmCadOS& f) -> QWidget* { return f.Ordem->rgTipoAtendimento; },
         [](TfrmCadOS& f) -> QWidget* { return f.Ordem->rgTipoAtendimento; }},
        {"hora do falecimento", [](TfrmCadOS& f) { f.Obito->EdtHrFalecimento->setTexto(QString()); },
         QStringLiteral("O Campo 'Hora do Falecimento' é obrigatório!\nVerifique se a hora é válida."),
         Icon::Information, [](TfrmCadOS& f) { return f.Obito->TbsFalecido; },
         [](TfrmCadOS& f) -> QWidget* { return f.Obito->EdtHrFalecimento; },
         [](TfrmCadOS& f) -> QWidget* { return f.Obito->lblHrFalecimento; }},
        {"religião", [](TfrmCadOS& f) { f.Obito->cmbReligiao->setCurrentIndex(0); },
         QStringLiteral("O Campo 'Religião' é obrigatório!"), Icon::Information,
         [](TfrmCadOS& f) { return f.Obito->TbsFalecido; },
         [](TfrmCadOS& f) -> QWidget* { return f.Obito->cmbReligiao; }, [](TfrmCadOS&) -> QWidget* { return nullptr; }},
        {"tipo de aposentadoria", [](TfrmCadOS& f) { f.Obito->cmbTipoAposentadoria->setCurrentIndex(0); },
         QStringLiteral("O Campo 'Tipo de Aposentadoria' é obrigatório!"), Icon::Information,
         [](TfrmCadOS& f) { return f.Obito->TbsFalecido; },
         [](TfrmCadOS& f) -> QWidget* { return f.Obito->cmbTipoAposentadoria; },
         [](TfrmCadOS&) -> QWidget* { return nullptr; }},
        {"cemitério", [](TfrmCadOS& f) { f.Obito->cmbCemiterio->setCurrentIndex(-1); },
         QStringLiteral("ERRO: É obrigatório a escolha do 'Cemitério' do Sepultamento."), Icon::Error,
         [](TfrmCadOS& f) { return f.TbsRegistroDeObito; },
         [](TfrmCadOS& f) -> QWidget* { return f.Obito->cmbCemiterio; },
         [](TfrmCadOS&) -> QWidget* { return nullptr; }},
        {"tipo de OS", [](TfrmCadOS& f) { f.Ordem->cmbTipoOS->setCurrentIndex(-1); },
         QStringLiteral("O Campo 'Tipo de OS' é obrigatório!"), Icon::Information,
         [](TfrmCadOS& f) { return f.tbsPrincipal; }, [](TfrmCadOS& f) -> QWidget* { return f.Ordem->cmbTipoOS; },
         [](TfrmCadOS& f) -> QWidget* { return f.Ordem->LblTipoOS1; }},
        {"mãe", [](TfrmCadOS& f) { f.Estado.Solicitante.idMaeSolicitante = 0; },
         QStringLiteral("O Campo 'Nome da Mãe do Solicitante' é obrigatório!"), Icon::Information,
         [](TfrmCadOS& f) { return f.Solicitante->TbsPessoaFisica; },
         [](TfrmCadOS& f) -> QWidget* { return f.Solicitante->edtNmMaeSolicitante; },
         [](TfrmCadOS& f) -> QWidget* { return f.Solicitante->lblNmMaeSolicitante; }},
        {"contato", [](TfrmCadOS& f) { f.Solicitante->edtTelContato1->clear(); },
         QStringLiteral("ERRO: É obrigatório Informar o Telefone de 1 Acompanhante."), Icon::Error,
         [](TfrmCadOS& f) { return f.tbsSolicitante; },
         [](TfrmCadOS& f) -> QWidget* { return f.Solicitante->edtTelContato1; },
         [](TfrmCadOS&) -> QWidget* { return nullptr; }},
        {"contrato",
         [](TfrmCadOS& f) {
             // The contract's field is switched off on purpose. The loop below expects the refused
             // field to be enabled, so the refusal has to switch it on before it can take the
             // focus.
             f.Ordem->chbFlAssociado->setChecked(true);
             f.Ordem->edtCdContrato->clear();
             f.Ordem->edtCdContrato->setEnabled(false);
         },
         QStringLiteral("Como esta OS é de associado, você deve digitar o número do contrato."), Icon::Information,
         [](TfrmCadOS& f) { return f.tbsPrincipal; }, [](TfrmCadOS& f) -> QWidget* { return f.Ordem->edtCdContrato; },
         [](TfrmCadOS& f) -> QWidget* { return f.Ordem->lblCdContrato; }},
        {"membro do corpo",
         [](TfrmCadOS& f) {
             // The state is marked directly, without MudaParaMembro(), and the part's name is
             // emptied: a body part's order without its name is what this check refuses, on that
             // page.
             f.Estado.Obito.flOSDeMembro = true;
             f.Obito->edtMembroCorpo->clear();
         },
         QStringLiteral("O Campo 'Membro do corpo' é obrigatório!"), Icon::Information,
         [](TfrmCadOS& f) { return f.Obito->TbsMembroCorpo; },
         [](TfrmCadOS& f) -> QWidget* { return f.Obito->edtMembroCorpo; },
         [](TfrmCadOS& f) -> QWidget* { return f.Obito->lblMembroCorpo; }},
        {"data do sepultamento", [](TfrmCadOS& f) { f.Obito->EdtDtSepultamento->setTexto(QString()); },
         QStringLiteral("ERRO: É obrigatório uma data válida para o campo 'Data do Sepultamento' !"), Icon::Information,
         [](TfrmCadOS& f) { return f.TbsRegistroDeObito; },
         [](TfrmCadOS& f) -> QWidget* { return f.Obito->EdtDtSepultamento; },
         [](TfrmCadOS& f) -> QWidget* { return f.Obito->lblDtSepultamento; }},
    };
    abre();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The refusal of the previous case left its insert open, and preenche() starts with a new
        // one. The first pass has nothing to abandon.
        frm->AbandonaEdicao();
        preenche();
        // Back to the first page, so that for a case on another page the change of page has to
        // come from the refusal and not from where preenche() left the tabs.
        frm->pgcDados->setCurrentIndex(0);
        caso.muda(*frm);
        grava();
        EXPECT_EQ(frm->Op, TOperacao::i);
        // Exactly one message: the first check that fails ends the save, and no second complaint
        // follows it.
        ASSERT_EQ(dialogs().shown.size(), 1);
        EXPECT_EQ(dialogs().shown.first().text, caso.mensagem);
        EXPECT_EQ(dialogs().shown.first().icon, caso.icone);
        QWidget* pagina = caso.pagina(*frm);
        // Climbs from the expected page to the form. Qt keeps a tab's pages in a stacked widget
        // inside the QTabWidget, so a page's grandparent is the tab control. For a page nested in
        // another page both levels have to be the current ones, otherwise the user would not see
        // the field.
        for (QWidget* w = pagina; w && w != frm.get(); w = w->parentWidget()) {
            QWidget* pilha = w->parentWidget();
            if (auto* abas = qobject_cast<QTabWidget*>(pilha ? pilha->parentWidget() : nullptr)) {
                EXPECT_EQ(abas->currentWidget(), w) << w->objectName().toStdString();
            }
        }
        // The field that took the focus last (the screen's window is not the active one here).
        QWidget* foco = caso.campo(*frm);
        QWidget* focado = frm->focusWidget();
        // A field made of several widgets, such as the group of service types, hands the focus to
        // one of its children, hence the test for an ancestor.
        EXPECT_TRUE(focado == foco || foco->isAncestorOf(focado))
            << (focado ? focado->objectName().toStdString() : "none");
        EXPECT_TRUE(foco->isEnabled());
        if (QWidget* rotulo = caso.rotulo(*frm)) {
            EXPECT_EQ(rotulo->palette().color(QPalette::WindowText), QColor(Qt::red));
        }
    }
    EXPECT_EQ(ordens(), 0);
}

// A list's first row is a choice like the others: with one religion, one profession and one
// marital status registered, the order takes them and saves.
TEST_P(GravaDaTela, TheOnlyRowOfAListIsAChoiceThatSaves)
{
    // Run before abre(), so the screen loads lists that are already short. All three parameters go
    // with every statement, though each names just one of them.
    for (const char* sql :
         {"DELETE FROM TbgReligiao WHERE idReligiao <> :r", "DELETE FROM TbgProfissao WHERE idProfissao <> :p",
          "DELETE FROM TbgEstadoCivil WHERE idEstadoCivil <> :e"})
        db().exec(QString::fromLatin1(sql), {{":r", religiao_}, {":p", profissao_}, {":e", estadoCivil_}});
    abre();
    preenche();
    for (exq::QueryCombo* lista : {frm->Obito->cmbReligiao, frm->Obito->cmbProfissao, frm->Obito->cmbEstadoCivil}) {
        SCOPED_TRACE(lista->objectName().toStdString());
        // The empty entry at index 0 stands for no choice, which leaves the one row at index 1. A
        // check that also took index 1 for "nothing chosen" would make this order impossible to
        // save.
        ASSERT_EQ(lista->count(), 2) << "the empty entry and the one row";
        EXPECT_EQ(lista->currentIndex(), 1);
    }
    grava();
    ASSERT_EQ(frm->Op, TOperacao::b) << dialogs().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(campo("idTipoOS").toInt(), tipo_);
    exq::db::Query p(db(),
                     QStringLiteral("SELECT idReligiao, idProfissao, idEstadoCivil FROM tbgPessoaFisica "
                                    "WHERE idPessoa = :p"),
                     {{QStringLiteral(":p"), falecido_}});
    ASSERT_TRUE(p.next());
    EXPECT_EQ(p.integer(QStringLiteral("idReligiao")), religiao_);
    EXPECT_EQ(p.integer(QStringLiteral("idProfissao")), profissao_);
    EXPECT_EQ(p.integer(QStringLiteral("idEstadoCivil")), estadoCivil_);
}

// A new order offers no choice its user did not make: the religion, profession and marital
// status on their empty entry, no cemetery and, for a private order too, no order type (the
// first by name is a donation here).
TEST_P(GravaDaTela, ANewOrderShowsNoChoiceTheUserDidNotMake)
{
    insere(QStringLiteral("INSERT INTO funTipoOS (nmTipoOS, flAssociado) VALUES ('DOAÇÃO', 0) RETURNING idTipoOS"));
    abre();
    // Loads an existing order before the insert, so that a choice left over from it would show in
    // the new one.
    mostra(os_);
    frm->tbtIncluiClick();
    ASSERT_EQ(frm->Op, TOperacao::i);
    for (exq::QueryCombo* lista : {frm->Obito->cmbReligiao, frm->Obito->cmbProfissao, frm->Obito->cmbEstadoCivil}) {
        SCOPED_TRACE(lista->objectName().toStdString());
        EXPECT_EQ(lista->currentIndex(), 0);
        EXPECT_TRUE(lista->currentText().isEmpty());
        // No choice may be given as Null or as 0; both are accepted here, and code that reads
        // Chave() has to be ready for either.
        EXPECT_TRUE(exq::db::isNull(lista->Chave()) || lista->Chave().toInt() == 0);
    }
    EXPECT_EQ(frm->Obito->cmbCemiterio->currentIndex(), -1);
    EXPECT_EQ(frm->Ordem->cmbTipoOS->currentIndex(), -1) << "plan member's types";
    // click() emits the signal that setChecked() does not, so the box's handler runs by itself and
    // lists the private types.
    frm->Ordem->chbFlAssociado->click();
    ASSERT_FALSE(frm->Ordem->chbFlAssociado->isChecked());
    // The two private types are the fixture's tipo_ and the donation added above; the plan type
    // has flAssociado = 1 and is not listed. This list has no empty entry, so no choice is index
    // -1 here and index 0 in the three lists above.
    EXPECT_EQ(frm->Ordem->cmbTipoOS->count(), 2);
    EXPECT_EQ(frm->Ordem->cmbTipoOS->currentIndex(), -1) << "private types";
    EXPECT_EQ(frm->Estado.Ordem.idTipoOS, 0);
    // isVisibleTo() tells whether the note would show if the page did, so the answer does not
    // depend on which tab is in front.
    EXPECT_FALSE(frm->Ordem->mmoJustificativa->isVisibleTo(frm->tbsPrincipal));
    frm->AbandonaEdicao();
}

// "Cancela" drops an insert or edit in which nothing was typed at once; one in which something
// was typed or chosen only when the user confirms it, as the registries ask.
TEST_P(GravaDaTela, CancelaAsksBeforeDroppingWhatWasTyped)
{
    // edicao chooses between an edit of the loaded order and a new one, muda is what the user
    // does, and pergunta says whether "Cancela" has to ask. The two cases with an empty muda guard
    // against values set by the program itself being taken for typing.
    struct Caso {
        const char* nome;
        bool edicao;
        std::function<void(TfrmCadOS&)> muda;
        bool pergunta;
    };
    const QList<Caso> casos = {
        {"a new order left as it came", false, [](TfrmCadOS&) {}, false},
        {"a new order with a contact's name", false,
         [](TfrmCadOS& f) { f.Solicitante->edtNmContato1->setText(QStringLiteral("LUCIA")); }, true},
        {"a new order with a religion chosen", false, [](TfrmCadOS& f) { f.Obito->cmbReligiao->setCurrentIndex(1); },
         true},
        {"a new order marked by telephone", false, [](TfrmCadOS& f) { f.Ordem->rgTipoAtendimento->setItemIndex(0); },
         true},
        {"an edit left as it came", true, [](TfrmCadOS&) {}, false},
        {"an edit with another burial time", true,
         [](TfrmCadOS& f) { f.Obito->EdtHrSepultamento->setTexto(QStringLiteral("11:30")); }, true},
    };
    abre();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Repeated for each case because a cancel that goes through returns to the list, as the
        // end of the loop checks.
        mostra(os_);
        if (caso.edicao)
            frm->tbtAlteraClick();
        else
            frm->tbtIncluiClick();
        const TOperacao editando = frm->Op;
        ASSERT_TRUE(editando == TOperacao::i || editando == TOperacao::u);
        caso.muda(*frm);
        // Before the answers are queued and after muda, so that the count below covers the clicks
        // on "Cancela" alone.
        exq::test::resetDialogs();
        if (caso.pergunta) {
            // "Não" keeps the work on the screen; "Sim" drops it.
            dialogs().answers.enqueue(mrNo);
            frm->tbtCancelaClick();
            ASSERT_EQ(dialogs().shown.size(), 1);
            EXPECT_EQ(dialogs().shown[0].kind, QStringLiteral("question"));
            EXPECT_EQ(dialogs().shown[0].text, QStringLiteral("Deseja cancelar as alterações?"));
            EXPECT_EQ(frm->Op, editando);
            dialogs().answers.enqueue(mrYes);
        }
        // Shared by both kinds of case. After a "Não" this is the second click and takes the
        // queued "Sim", two questions in all; with nothing typed it is the first click and must
        // ask nothing.
        frm->tbtCancelaClick();
        EXPECT_EQ(dialogs().shown.size(), caso.pergunta ? 2 : 0);
        EXPECT_EQ(frm->Op, TOperacao::b);
        EXPECT_EQ(frm->PGC->currentWidget(), frm->tbsLista);
    }
    EXPECT_EQ(ordens(), 0);
}

// After a save the labels a refusal painted red are black again.
TEST_P(GravaDaTela, ASaveTakesTheRedLabelsBack)
{
    abre();
    preenche();
    frm->Obito->EdtHrFalecimento->setTexto(QString());
    grava();
    // Asserted before the correction: without proof that the label did turn red, finding it black
    // at the end would say nothing about the save.
    ASSERT_EQ(frm->Obito->lblHrFalecimento->palette().color(QPalette::WindowText), QColor(Qt::red));
    frm->Obito->EdtHrFalecimento->setTexto(QStringLiteral("08:15"));
    grava();
    ASSERT_EQ(frm->Op, TOperacao::b);
    EXPECT_EQ(frm->Obito->lblHrFalecimento->palette().color(QPalette::WindowText), QColor(Qt::black));
}

// The row's vlTexto, '3', is the number of days a death may lie before the order. For an order of
// the 10th the limit is the 7th: a death on the 6th is refused with the limit in the message, and
// one on the 7th is saved, so the limit day itself counts as allowed.
TEST_P(GravaDaTela, DeathDateLimitsOfTheParameterRow)
{
    const int parametro = insere(QStringLiteral("INSERT INTO cntParametro (nmParametro, vlReal, vlTexto, vlInteger) "
                                                "VALUES ('LIMITES', 0, '3', 30) RETURNING idParametro"));
    // The deployment's settings keep the id of the parameter row, so the limits are found by that
    // id.
    Local->Implantacao->setValue(QStringLiteral("OrdemServico/ParametroLimitesFalecimento"), parametro);
    abre();
    preenche();
    // The limit counts back from the order's own date, so the test reads that field and does not
    // ask for the server's date.
    const QDate hoje = frm->Ordem->EdtDtOS->Valor().toDate();
    frm->Obito->EdtDtFalecimento->setValor(hoje.addDays(-4));
    grava();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("O Campo 'Data do Falecimento' está acima da Data Limite Retroativo!\nData Limite: ") +
                  hoje.addDays(-3).toString(QStringLiteral("dd/MM/yyyy")));
    frm->Obito->EdtDtFalecimento->setValor(hoje.addDays(-3));
    grava();
    EXPECT_EQ(frm->Op, TOperacao::b) << dialogs().messages().join(QLatin1Char('|')).toStdString();
}

// --- after a save ---

// A plan member's order of an insured holder, on an insured contract.
class SinistroDaTela : public GravaOS {
protected:
    void SetUp() override
    {
        GravaOS::SetUp();
        if (IsSkipped())
            return;
        // Insurance hangs on the service: flSeguro = 1 on the service, and the link below joins it
        // to contract 777, the number that doPlano() types. Without the link the contract would
        // not be an insured one.
        const int servico = insere(QStringLiteral("INSERT INTO cntServico (dsServico, flAtivo, flSeguro) "
                                                  "VALUES ('PLANO SEGURO', 1, 1) RETURNING idServico"));
        const int contrato = linhas().contrato(QStringLiteral("777"), Local->idFilialUsuario);
        db().exec(QStringLiteral("INSERT INTO cntServicoContrato (idContrato, idServico) VALUES (:c, :s)"),
                  {{":c", contrato}, {":s", servico}});
    }
    // Starts from the complete private order and turns it into a plan member's. The box and its
    // handler come before the type, because the list of types depends on the box and the plan's
    // type is not among the private ones.
    void doPlano()
    {
        preenche();
        auto* o = frm->Ordem;
        o->chbFlAssociado->setChecked(true);
        o->chbFlAssociadoClick();
        o->edtCdContrato->setText(QStringLiteral("777"));
        o->DefineFilialDestino();
        o->cmbTipoOS->setChave(tipoPlano_);
        // The type and the insured mark are written both to the controls and to Estado, since no
        // click handler is called for either of them here.
        frm->Estado.Ordem.idTipoOS = tipoPlano_;
        frm->Estado.Obito.seguradoFalecido = true;
        frm->Obito->chkSeguradoFalecido->setChecked(true);
    }
    // Counts the notices read over all orders, not just the loaded one. The tests of this class
    // save a single order, so the total is that order's.
    int avisos()
    {
        return insere(
            QStringLiteral("SELECT COUNT(*) FROM funHistoricoOS WHERE dsHistorico = 'MENSAGEM SINISTRO LIDA'"));
    }
};

TEST_P(SinistroDaTela, TheClaimNoticeShowsOnceAfterTheFirstSave)
{
    abre();
    doPlano();
    {
        // The watcher has to exist before the click, because the notice opens while the save is
        // still running. It presses the button that marks the notice as read, and abriu tells
        // whether the window came up. The block ends its life before the next save sets another.
        AoAbrir<TfrmMensagemSinistro> le([](TfrmMensagemSinistro* aviso) { aviso->btnLida->click(); });
        grava();
        EXPECT_TRUE(le.abriu);
    }
    ASSERT_EQ(frm->Op, TOperacao::b) << dialogs().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(campo("flOSSinistro").toInt(), 1);
    EXPECT_EQ(avisos(), 1);
    EXPECT_TRUE(abaVisivel(*frm, frm->tsSinistroAnexos));
    frm->tbtAlteraClick();
    {
        // The same watcher for the second save: a notice that did come back would be answered and
        // reported by abriu, and the history count below would go to 2.
        AoAbrir<TfrmMensagemSinistro> le([](TfrmMensagemSinistro* aviso) { aviso->btnLida->click(); });
        grava();
        EXPECT_FALSE(le.abriu);
    }
    EXPECT_EQ(frm->Op, TOperacao::b);
    EXPECT_EQ(avisos(), 1);
    EXPECT_TRUE(abaVisivel(*frm, frm->tsSinistroAnexos));
}

// Contract, type and insured holder are the same as in the test above; the change to a body part
// is the one difference, so it alone accounts for the missing notice and the cleared claim flag.
TEST_P(SinistroDaTela, ABodyPartNeverShowsTheClaimNotice)
{
    abre();
    doPlano();
    frm->Obito->MudaParaMembro();
    frm->Obito->edtMembroCorpo->setText(QStringLiteral("BRAÇO"));
    AoAbrir<TfrmMensagemSinistro> le([](TfrmMensagemSinistro* aviso) { aviso->btnLida->click(); });
    grava();
    ASSERT_EQ(frm->Op, TOperacao::b) << dialogs().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(le.abriu);
    EXPECT_EQ(avisos(), 0);
    EXPECT_EQ(campo("flOSSinistro").toInt(), 0);
    EXPECT_EQ(campo("idCausaMorte").toInt(), 1) << "a body part's order stores the cause it is given";
    // preenche() typed a death date of yesterday; the order of a body part stores none.
    EXPECT_TRUE(exq::db::isNull(campo("dtFalecimento")));
}

TEST_P(GravaDaTela, TheDPVATQuestionOfANewOrderStoresItsNote)
{
    db().exec(QStringLiteral("UPDATE FunCausaMorte SET flDPVAT = 1 WHERE idCausaMorte = :c"), {{":c", causa_}});
    abre();
    preenche();
    // The reset comes before the answer is queued, and the save is then clicked directly: grava()
    // would reset the dialogs once more between the two.
    exq::test::resetDialogs();
    dialogs().answers.enqueue(mrYes);
    AoAbrir<TfrmMensagemJustificativa> nota([](TfrmMensagemJustificativa* j) {
        j->mmoMsg->setPlainText(QStringLiteral("  ACIDENTE DE TRÂNSITO NA RODOVIA  "));
        j->btnConfirmarClick();
    });
    frm->tbtGravaClick();
    ASSERT_EQ(frm->Op, TOperacao::b) << dialogs().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(nota.abriu);
    // The note was typed with two spaces at each end and is stored without them.
    EXPECT_EQ(campo("dsObsDPVAT").toString(), QStringLiteral("ACIDENTE DE TRÂNSITO NA RODOVIA"));
}

TEST_P(GravaDaTela, ACompanyApplicantBecomesAPartnerOnce)
{
    const int empresa = linhas().pessoa(QStringLiteral("FUNERÁRIA PARCEIRA"), false);
    db().exec(QStringLiteral("UPDATE tbgPessoaJuridica SET cdCNPJ = '11222333000181' WHERE idPessoa = :p"),
              {{":p", empresa}});
    abre();
    // Two orders of the same company, one after the other. The first save adds the partner, the
    // second has to find it and add nothing.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        if (vez > 0)
            frm->AbandonaEdicao();
        preenche();
        // preenche() has filled in a person with a mother, so the page, the applicant's id and the
        // mother's id all have to change before the company is brought to the screen.
        frm->Solicitante->PgcPessoa->setCurrentWidget(frm->Solicitante->TbsPessoaJuridica);
        frm->Estado.Solicitante.idSolicitante = empresa;
        frm->Estado.Solicitante.idMaeSolicitante = 0;
        frm->Solicitante->RetornaPessoaJuridica();
        grava();
        ASSERT_EQ(frm->Op, TOperacao::b) << dialogs().messages().join(QLatin1Char('|')).toStdString();
    }
    exq::db::Query q(db(), QStringLiteral("SELECT nmEmpresaParceira, cdCNPJ, idLogradouro, nnEndereco FROM "
                                          "funEmpresaParceira"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("cdCNPJ")), QStringLiteral("11222333000181"));
    // The partner's address is the one filled in on the applicant's page, street and number 100,
    // so the screen's values reach the new partner's row.
    EXPECT_EQ(q.integer(QStringLiteral("idLogradouro")), casa_.idLogradouro);
    EXPECT_EQ(q.text(QStringLiteral("nnEndereco")), QStringLiteral("100"));
    EXPECT_FALSE(q.next()) << "the second order finds the partner already there";
}

// An open out-of-area order dated 181 days or more from the death has its released amount reset
// when it is loaded; 180 days keep it.
TEST_P(GravaDaTela, TheReleasedAmountOfAnOldOutOfAreaOrderIsResetOnLoad)
{
    auto r = linhas();
    // Both dates of each order are fixed, so the result does not depend on the day of the run.
    // From 10/05/2024, 181 days back is 11/11/2023, which resets the amount, and 180 days back is
    // 12/11/2023, which keeps it.
    const QDateTime dtOS(QDate(2024, 5, 10), QTime(12, 0));
    const int velha = r.ordem({901, dtOS, solicitante_, falecido_, 0, Local->idFilialUsuario, cemiterio_});
    const int nova = r.ordem({902, dtOS, solicitante_, falecido_, 0, Local->idFilialUsuario, cemiterio_});
    for (auto [id, dias] : {std::pair{velha, 181}, std::pair{nova, 180}})
        db().exec(QStringLiteral("UPDATE funOS SET flOsForaAtuacao = 1, vlLiberadoOS = 5000, idTipoOS = :t, "
                                 "dtFalecimento = :f WHERE idOS = :id"),
                  {{":t", tipo_}, {":f", dtOS.addDays(-dias)}, {":id", id}});
    abre();
    mostra(velha);
    // Read from the table and not just from the screen: merely loading the order writes to it.
    // Both sides count in cents, so the 5000 in the column equals cents() below.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT vlLiberadoOS FROM funOS WHERE idOS = :id"), {{":id", velha}}).toInt(),
              0);
    EXPECT_EQ(frm->Estado.Documentos.vlLiberadoOS.cents(), 0);
    mostra(nova);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT vlLiberadoOS FROM funOS WHERE idOS = :id"), {{":id", nova}}).toInt(),
              5000);
    EXPECT_EQ(frm->Estado.Documentos.vlLiberadoOS.cents(), 5000);
}

// A parameterised suite runs nothing until it is instantiated, so a new fixture class used with
// TEST_P needs a line of its own like these.
EXQ_INSTANTIATE_DB_TEST(GravaDaTela);
EXQ_INSTANTIATE_DB_TEST(SinistroDaTela);

// --- the death certificate ---

// The orders' bucket on the local S3 stand-in, and files to choose as certificates.
class CertidaoDaTela : public GravaOS {
protected:
    void SetUp() override
    {
        GravaOS::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(store.failure().isEmpty()) << store.failure().toStdString();
        // The server is shared between tests; emptying it keeps an object left by one test from
        // satisfying, or breaking, a check in another.
        ASSERT_TRUE(store.reset());
        using namespace exq::supervision;
        // Points the program at the test server through the same settings a deployment uses:
        // address, path-style addressing, certificate authority and key pair. They have to be in
        // place before a save uploads anything.
        for (const auto& [chave, valor] :
             {std::pair{kArmazenamentoServidor, store.endpoint()},
              std::pair{kArmazenamentoEnderecamento, QStringLiteral("caminho")},
              std::pair{kArmazenamentoCertificadoCA, store.caFile()},
              std::pair{kArmazenamentoChaveDeAcesso, QString::fromLatin1(exq::test::S3TestServer::kKeyId)},
              std::pair{kArmazenamentoChaveSecreta, QString::fromLatin1(exq::test::S3TestServer::kSecret)}})
            Local->Implantacao->setValue(QLatin1String(chave), valor);
        // As the installer writes it for a deployment whose store is that server.
        Local->Implantacao->setValue(exq::ServidoresPermitidos::kChave, QStringLiteral("127.0.0.1"));
    }
    // Writes a file into the test's temporary folder and gives its path. The QFile closes when the
    // function returns, so the content is on disk before anyone opens the path.
    QString arquivo(const QString& nome, const QByteArray& conteudo)
    {
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return caminho;
    }
    // Chooses the file on "Arquivo de Certidão de Óbito"; the name the field shows.
    QString escolhe(const QString& caminho)
    {
        // Queued first, because the click opens the file dialog and takes the path from this
        // queue. The field then shows the name for the store, not the local path.
        dialogs().paths.enqueue(caminho);
        frm->btnArquivoClick();
        return frm->Ordem->edtArquivo->text();
    }
    // The object of a stored name in the orders' folder: its content, or nothing.
    std::optional<QByteArray> objeto(const QString& nome)
    {
        // Its settings come from the server object and not from the deployment's, so it can still
        // read while chaveErrada() is in force. A read that fails for whatever reason counts as no
        // object.
        exq::net::ObjectStoreClient s3(store.settings(QStringLiteral("tarvelmic-bucket")));
        const auto r = s3.get(exq::net::objectKey(QStringLiteral("exequorio-os"), nome));
        if (!r.ok())
            return std::nullopt;
        return r.bytes;
    }
    // Names of the order's files of type 1, oldest first. Comparing the whole list also catches a
    // second row left behind by a replacement.
    QStringList certidoes(int idOS)
    {
        QStringList nomes;
        exq::db::Query q(db(),
                         QStringLiteral("SELECT nmArquivo FROM funArquivoOS WHERE idOS = :os AND idTipoArquivo = 1 "
                                        "ORDER BY idArquivoOS"),
                         {{QStringLiteral(":os"), idOS}});
        while (q.next())
            nomes << q.text(QStringLiteral("nmArquivo"));
        return nomes;
    }
    // Spoils just the secret half of the key pair, so the store refuses the program's calls. The
    // tests use it in two ways: to make an upload fail, and to show that a save makes no call at
    // all, since any call would fail it.
    void chaveErrada()
    {
        Local->Implantacao->setValue(QLatin1String(exq::supervision::kArmazenamentoChaveSecreta),
                                     QStringLiteral("segredo-errado"));
    }
    void chaveCerta()
    {
        Local->Implantacao->setValue(QLatin1String(exq::supervision::kArmazenamentoChaveSecreta),
                                     QString::fromLatin1(exq::test::S3TestServer::kSecret));
    }

    exq::test::S3TestServer& store = exq::test::S3TestServer::shared();
    // Each test has its own folder, which Qt deletes with its files when the fixture goes.
    QTemporaryDir pasta;
};

TEST_P(CertidaoDaTela, ANewOrdersCertificateIsStoredWithItsRowUnderATimeStampedName)
{
    abre();
    preenche();
    // A name with accents and spaces, so that the cleaning of the name has something to change.
    const QString local = arquivo(QStringLiteral("certidão de óbito.pdf"), QByteArrayLiteral("%PDF certidao"));
    const QString nome = escolhe(local);
    // Fifteen digits and a hyphen make 16 characters, which is why the next check takes the rest
    // from position 16: the file's own name with its special characters replaced.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{15}-")).match(nome).hasMatch()) << nome.toStdString();
    EXPECT_EQ(nome.mid(16), exq::text::TrocaCaracterEspecial(QStringLiteral("certidão de óbito.pdf"), true));
    grava();
    ASSERT_EQ(frm->Op, TOperacao::b) << dialogs().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(certidoes(frm->ChaveID), QStringList{nome});
    EXPECT_EQ(campo("flAnexoCertidao").toInt(), 1);
    // The field, the row and the object have to agree on one name; the row is the only way back
    // from an order to its object.
    EXPECT_EQ(objeto(nome), QByteArrayLiteral("%PDF certidao"));
    EXPECT_EQ(frm->Ordem->edtArquivo->text(), nome) << "loaded back from its row";
    EXPECT_EQ(frm->Estado.Ordem.nmArquivoCertidaoAnterior, nome);
}

TEST_P(CertidaoDaTela, AnEditKeepingTheFileUploadsNothingAndOneNamingAnotherReplacesIt)
{
    abre();
    preenche();
    const QString primeiro = escolhe(arquivo(QStringLiteral("primeira.pdf"), QByteArrayLiteral("1")));
    grava();
    ASSERT_EQ(frm->Op, TOperacao::b);
    const int id = frm->ChaveID;
    // The same file: the store is not called (a wrong key pair would refuse any call).
    chaveErrada();
    frm->tbtAlteraClick();
    grava();
    ASSERT_EQ(frm->Op, TOperacao::b) << dialogs().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(certidoes(id), QStringList{primeiro});
    // Another file: the new object, one row, the history; the old object goes after.
    chaveCerta();
    frm->tbtAlteraClick();
    const QString segundo = escolhe(arquivo(QStringLiteral("segunda.pdf"), QByteArrayLiteral("2")));
    // If both names were equal, the checks below could not tell the new object from the old one.
    ASSERT_NE(segundo, primeiro);
    grava();
    ASSERT_EQ(frm->Op, TOperacao::b) << dialogs().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(certidoes(id), QStringList{segundo});
    EXPECT_EQ(objeto(segundo), QByteArrayLiteral("2"));
    // The old object goes once the order names the new one; removed earlier, a failed save would
    // leave the order's row pointing at nothing.
    EXPECT_FALSE(objeto(primeiro).has_value());
    EXPECT_TRUE(historicoDe(db(), id).contains(QStringLiteral("ALTERADO CERTIDÃO DE ÓBITO")));
}

TEST_P(CertidaoDaTela, AFailedUploadStopsTheSaveAndAFailedInsertLeavesNoObject)
{
    abre();
    preenche();
    const QString nome = escolhe(arquivo(QStringLiteral("certidao.pdf"), QByteArrayLiteral("x")));
    chaveErrada();
    // No order is stored when the upload fails, so the upload has to come before the insert. The
    // insert stays open and the file stays chosen.
    grava();
    EXPECT_EQ(frm->Op, TOperacao::i);
    EXPECT_EQ(ordens(), 0);
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_TRUE(dialogs().shown.first().text.startsWith(QStringLiteral("ERRO: ")));
    EXPECT_EQ(dialogs().shown.first().icon, Icon::Error);
    EXPECT_FALSE(objeto(nome).has_value());

    // The upload goes, the insert is refused: the object is taken back.
    chaveCerta();
    db().exec(QStringLiteral("DELETE FROM funTipoOS WHERE idTipoOS = :t"), {{":t", tipo_}});
    // The same insert saved again, with no new choice of file: this time the upload has the right
    // key and the deleted type makes the insert fail.
    grava();
    EXPECT_EQ(frm->Op, TOperacao::i);
    EXPECT_EQ(ordens(), 0);
    // Counted over the whole table, since there is no order whose id could be asked for.
    EXPECT_EQ(insere(QStringLiteral("SELECT COUNT(*) FROM funArquivoOS")), 0);
    EXPECT_FALSE(objeto(nome).has_value());
}

EXQ_INSTANTIATE_DB_TEST(CertidaoDaTela);

// --- the numbering ---

// An applicant, a deceased and a type, on a database other connections open too.
class NumeracaoOS : public exq::test::SessionTest {
protected:
    // An in-memory SQLite database belongs by default to the connection that opened it; the two
    // further connections of TwoSavesAtOnceGetDistinctNumbers need a file to meet in.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        auto r = exq::test::OSRows(db());
        pessoa = r.pessoa(QStringLiteral("SOLICITANTE"));
        falecido = r.pessoa(QStringLiteral("FALECIDO"));
        tipo = db().scalar(QStringLiteral("INSERT INTO funTipoOS (nmTipoOS, flAssociado) VALUES ('T', 0) "
                                          "RETURNING idTipoOS"))
                   .toInt();
    }
    int pessoa = 0, falecido = 0, tipo = 0;
};

// One insert through the procedure, as the screen calls it, on a connection of its own.
int insereOrdem(exq::db::Connection& c, int tipo, int pessoa, int falecido)
{
    exq::db::StoredProc sp(c, QStringLiteral("SPIfunOS"));
    // The 0 asks for a number: the one given comes back through the same parameter after the call.
    sp.setParam(QStringLiteral("@cdOS"), 0)
        .setParam(QStringLiteral("@dtOS"), QDateTime(QDate(2024, 5, 10), QTime(9, 0)))
        .setParam(QStringLiteral("@idTipoOS"), tipo)
        .setParam(QStringLiteral("@idStatusOS"), 1)
        .setParam(QStringLiteral("@idPessoaSolicitante"), pessoa)
        .setParam(QStringLiteral("@idPessoaFalecida"), falecido)
        .setParam(QStringLiteral("@flOSDeMembro"), false);
    sp.ExecProc();
    // A refusal, -1, becomes 0, which is never a number given here, so callers can compare a
    // single value.
    return sp.Retorno() == -1 ? 0 : sp.output(QStringLiteral("@cdOS")).toInt();
}

TEST_P(NumeracaoOS, TwoSavesAtOnceGetDistinctNumbers)
{
    // An order numbered before: the next numbers come after it.
    exq::test::OSRows(db()).ordem({41, QDateTime(QDate(2024, 1, 1), QTime(8, 0)), pessoa, 0, 0, 0, 0, 1});
    const exq::db::ConnectionSettings banco = testDatabase().settings();
    // The first save holds its transaction open while the second one runs on another connection.
    exq::db::Connection primeira(QStringLiteral("primeira_gravacao"));
    primeira.open(banco);
    int numeroPrimeira = 0;
    // Declared outside the block on purpose. The future of std::async waits for its thread when
    // destroyed; inside the block it would go before tx, and a failure there would leave the two
    // waiting for each other. Out here the first transaction ends before that wait.
    std::future<int> segunda;
    {
        exq::db::Transaction tx(primeira);
        numeroPrimeira = insereOrdem(primeira, tipo, pessoa, falecido);
        // Settings and ids are captured by value, and the second connection is opened, used and
        // closed in its own thread, so the two threads share no connection.
        segunda = std::async(std::launch::async, [banco, tipo = tipo, pessoa = pessoa, falecido = falecido] {
            exq::db::Connection outra(QStringLiteral("segunda_gravacao"));
            outra.open(banco);
            exq::db::Transaction tx2(outra);
            const int numero = insereOrdem(outra, tipo, pessoa, falecido);
            tx2.commit();
            return numero;
        });
        // The second save waits for the first one's transaction.
        EXPECT_EQ(segunda.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
        // Ends the wait: the second save can now read the first one's number and take the next.
        tx.commit();
    }
    // get() also rethrows whatever the thread threw, so an error in the second save fails the test
    // and is not lost.
    const int numeroSegunda = segunda.get();
    // After 41 the first save takes 42 and the second 43. Had the second read the last number
    // before the first commit, both would have taken 42 and the count of distinct numbers below
    // would be 2, not 3.
    EXPECT_EQ(numeroPrimeira, 42);
    EXPECT_EQ(numeroSegunda, 43);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(DISTINCT cdOS) FROM funOS")).toInt(), 3);
}

TEST_P(NumeracaoOS, AnInsertNamingNoTypeOrPersonIsRefusedAndLeavesNothing)
{
    // tipo and falecido are the last rows inserted in their tables, so one more than either id
    // names nothing.
    EXPECT_EQ(insereOrdem(db(), tipo + 1, pessoa, falecido), 0);
    EXPECT_EQ(insereOrdem(db(), tipo, pessoa, falecido + 1), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funOS")).toInt(), 0);
    // The counter is untouched as well: a refused insert uses up no number, and the next order
    // leaves no gap.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT nnUltimoCdOS FROM funNumeracaoOS")).toInt(), 0);
}

EXQ_INSTANTIATE_DB_TEST(NumeracaoOS);

} // namespace
