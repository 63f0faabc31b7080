// The lookup opener: the caller's fields take effect before the screen lists anything, and a
// key comes back only from a chosen row or a saved record.
#include "core/frames/LookupOpener.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "platform/db/Schema.h"
#include "registries/CadastroReferencia.h"
#include "tests/registries/RegistrySession.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using exq::registries::DescricaoCadastro;
using exq::registries::TfrmCadReferencia;

namespace {

// Describes a registry with a single field, kept in a table of its own. The object is built on the
// first call and lives until the program ends, so both the registration below, which runs before
// main, and every screen constructor can safely hold a reference to it.
const DescricaoCadastro& descricaoConsulta()
{
    static const DescricaoCadastro d = [] {
        DescricaoCadastro t;
        t.classe = QStringLiteral("TfrmCadTesteConsulta");
        t.titulo = QStringLiteral("Cadastro de Consultas");
        t.tabela = QStringLiteral("tstConsulta");
        t.chave = QStringLiteral("idTeste");
        t.colunasLista = QStringLiteral("idTeste, nmTeste");
        t.ordem = QStringLiteral("nmTeste");
        t.spi = QStringLiteral("SPItstConsulta");
        t.spu = QStringLiteral("SPUtstConsulta");
        t.spd = QStringLiteral("SPDtstConsulta");
        t.campos = {{QStringLiteral("nmTeste"), QStringLiteral("Nome")}};
        t.buscas = {{QStringLiteral("Nome"), QStringLiteral("nmTeste")}};
        t.grade = {{QStringLiteral("nmTeste"), QStringLiteral("Nome"), 200}};
        t.nomeVazio = QStringLiteral("Informe o nome!");
        return t;
    }();
    return d;
}

// The variable exists only to run this function during static initialization. The table and the
// procedures are therefore known before any test starts a session.
const bool registeredLookupOpenerTest = [] {
    exq::db::Migrations::add({QStringLiteral("20261212_1605_tests_lookup_opener"),
                              QStringLiteral("CREATE TABLE tstConsulta (idTeste {{ID}}, nmTeste VARCHAR(50))")});
    exq::registries::registraProcedimentos(descricaoConsulta());
    return true;
}();

} // namespace

// A registry with the public switches the person registries give their openers.
class TfrmCadTesteConsulta : public TfrmCadReferencia {
public:
    TfrmCadTesteConsulta() : TfrmCadReferencia(descricaoConsulta()) {}
    bool LocalizaID = false; // list only the record of ChaveID, once
    bool Inclui = false;     // open ready for a new record
    // Rows listed when FormShow ended its first listing; -1 means the screen was never shown.
    int linhasNoPrimeiroShow = -1;

    // With LocalizaID set, the usual query is replaced by one for the single key in ChaveID, and
    // PreencherCampos is not used. The switch is turned off at once, so the next listing, such as
    // a search, goes through the base class again.
    void MontaQry(bool PreencherCampos) override
    {
        if (!LocalizaID) {
            TfrmCadReferencia::MontaQry(PreencherCampos);
            return;
        }
        QRY->Clear();
        QRY->Add(QStringLiteral("SELECT idTeste, nmTeste FROM tstConsulta WHERE idTeste = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
        LocalizaID = false;
    }

protected:
    void FormShow() override
    {
        // The base class lists the rows, so it must run before they are counted. The insert starts
        // last, when the screen is completely set up.
        TfrmCadReferencia::FormShow();
        linhasNoPrimeiroShow = QRY->rowCount();
        if (Inclui)
            tbtIncluiClick();
    }
};

EXQ_REGISTER_SCREEN(TfrmCadTesteConsulta)

namespace {

using exq::test::dialogs;

// Looks for the lookup shown modally, again every 10 ms, each time as a copy of itself queued on
// the timer (a function that held itself would never be freed).
struct ProcuraConsulta {
    std::function<void(TfrmCadTesteConsulta&)> acao;
    QElapsedTimer relogio; // a copy keeps the start

    void operator()() const
    {
        // The cast gives null both when no modal window is open and when the open one is of
        // another class, so both cases simply lead to another look.
        auto* tela = dynamic_cast<TfrmCadTesteConsulta*>(QApplication::activeModalWidget());
        if (tela && tela->isVisible()) {
            // The action runs once and the search then ends without queuing another look. The
            // action itself has to close the lookup, since nothing else will do so afterwards.
            acao(*tela);
            return;
        }
        // The limit of 5 seconds counts from the first look, not from this copy. Rejecting
        // whatever dialog is open lets the blocked opener return, so the test can end with the
        // failure noted here.
        if (relogio.elapsed() > 5000) {
            ADD_FAILURE() << "the lookup was never shown";
            if (auto* dialogo = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialogo->reject();
            return;
        }
        QTimer::singleShot(10, *this);
    }
};

// Acts on the lookup once it is shown modally; a lookup that never shows is closed, so the
// test fails instead of hanging.
void quandoAberta(std::function<void(TfrmCadTesteConsulta&)> acao)
{
    // Call this before opening the lookup: the opener blocks until the screen closes, and the
    // timer fires from the event loop running meanwhile. That is also why an action may refer to
    // local variables of the test.
    ProcuraConsulta procura{std::move(acao), {}};
    procura.relogio.start();
    QTimer::singleShot(0, procura);
}

class LookupOpener : public RegistrySession {
protected:
    LookupOpener() : RegistrySession(1) {}
    int insere(const QString& nome)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO tstConsulta (nmTeste) VALUES (:n) RETURNING idTeste"), {{":n", nome}})
            .toInt();
    }
    int conta() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM tstConsulta")).toInt(); }
};

TEST_P(LookupOpener, TheCallersFieldsTakeEffectBeforeTheFirstListAndTheChosenRowIsReadable)
{
    insere(QStringLiteral("A"));
    const int b = insere(QStringLiteral("B"));
    insere(QStringLiteral("C"));
    int linhas = -1;
    bool secundaria = false;
    quandoAberta([&](TfrmCadTesteConsulta& tela) {
        linhas = tela.linhasNoPrimeiroShow;
        secundaria = tela.Secundaria;
        tela.btnOKClick();
    });
    QString nome;
    // The first function prepares the screen before it is shown; the last one reads it after the
    // choice, while the screen still exists. With three rows in the table, a LocalizaID set too
    // late would give a first list of 3 rows instead of 1.
    const std::optional<int> chave = exq::frames::AbreConsulta<TfrmCadTesteConsulta>(
        QStringLiteral("TfrmCadTesteConsulta"),
        [&](TfrmCadTesteConsulta& tela) {
            tela.ChaveID = b;
            tela.LocalizaID = true;
        },
        {}, [&](TfrmCadTesteConsulta& tela) { nome = tela.QRY->FieldByName(QStringLiteral("nmTeste")).toString(); });
    EXPECT_EQ(linhas, 1) << "LocalizaID was set before the screen listed";
    EXPECT_TRUE(secundaria);
    ASSERT_TRUE(chave.has_value());
    EXPECT_EQ(*chave, b);
    EXPECT_EQ(nome, QStringLiteral("B")) << "the list is still on the chosen row";
}

TEST_P(LookupOpener, NoKeyWhenTheLookupIsLeftWithoutChoosingOrSaving)
{
    insere(QStringLiteral("A"));
    struct Caso {
        const char* como;
        std::function<void(TfrmCadTesteConsulta&)> acao;
    };
    const Caso casos[] = {
        {"Esc",
         [](TfrmCadTesteConsulta& tela) {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             tela.FormKeyDown(&esc);
         }},
        {"OK on an empty list",
         [](TfrmCadTesteConsulta& tela) {
             // No row has this name, so OK finds nothing to choose. The screen is then closed
             // explicitly.
             tela.EdtTextoLocaliza->setText(QStringLiteral("ninguém"));
             tela.BtnLocalizaClick();
             tela.btnOKClick();
             tela.Close();
         }},
        {"a refused save",
         [](TfrmCadTesteConsulta& tela) {
             tela.tbtIncluiClick();
             tela.tbtGravaClick(); // no name: refused, the screen stays open
             EXPECT_TRUE(tela.isVisible());
             // Closing in the middle of the insert asks first.
             dialogs().answers.enqueue(mrYes);
             tela.Close();
         }},
    };
    for (const Caso& caso : casos) {
        exq::test::resetDialogs();
        // The opener must not take this old value for a choice: all three cases leave without
        // choosing, so a result of 99 would be the key of the earlier lookup.
        Local->Coringa = QStringLiteral("99"); // a key an earlier lookup left
        // Set up again for each case, because a search serves one lookup only.
        quandoAberta(caso.acao);
        const std::optional<int> chave =
            exq::frames::AbreConsulta(QStringLiteral("TfrmCadTesteConsulta"), [](TfrmSimples&) {});
        EXPECT_FALSE(chave.has_value()) << caso.como;
    }
    // Still only "A": the insert refused for its missing name wrote nothing.
    EXPECT_EQ(conta(), 1);
}

TEST_P(LookupOpener, ARecordSavedInTheLookupIsHandedBack)
{
    quandoAberta([](TfrmCadTesteConsulta& tela) {
        EXPECT_EQ(tela.Op, TOperacao::i) << "Inclui opened it ready for a new record";
        static_cast<QLineEdit*>(tela.cadastro.controleNome())->setText(QStringLiteral("NOVO"));
        // Saving is enough here: btnOKClick is not called, yet the lookup closes and its new key
        // is returned.
        tela.tbtGravaClick();
    });
    const std::optional<int> chave = exq::frames::AbreConsulta<TfrmCadTesteConsulta>(
        QStringLiteral("TfrmCadTesteConsulta"), [](TfrmCadTesteConsulta& tela) { tela.Inclui = true; });
    ASSERT_TRUE(chave.has_value());
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT nmTeste FROM tstConsulta WHERE idTeste = :k"), {{":k", *chave}}).toString(),
        QStringLiteral("NOVO"));
    EXPECT_EQ(dialogs().messages(), QStringList());
}

TEST_P(LookupOpener, ScreensThatCannotBeLookupsAreRefused)
{
    // No quandoAberta is set in this test, so a screen that did open would stay open and block.
    // Both calls have to throw before anything is shown.
    EXPECT_THROW(exq::frames::AbreConsulta(QStringLiteral("TfrmQueNaoExiste"), [](TfrmSimples&) {}), std::exception);
    // A registry of another class than the caller expects.
    EXPECT_THROW(exq::frames::AbreConsulta<TfrmCadTesteConsulta>(QStringLiteral("TfrmCadEstadoCivil"),
                                                                 [](TfrmCadTesteConsulta&) {}),
                 std::exception);
}

EXQ_INSTANTIATE_DB_TEST(LookupOpener);

} // namespace
