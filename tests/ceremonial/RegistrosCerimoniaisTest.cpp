// The ceremonial registries through their screens, from the real first set-up: the
// ceremonialists (person and function once, the person registry opened to require a CPF), each
// regional's service management with the branches it covers (the lists offer what no other row
// holds, a save replaces the row's branches, two workstations never give one branch to two rows)
// and the ceremonial premium bands. Searches take the typed text literally.
#include "ceremonial/screens/ufrmCadCerimonialista.h"
#include "ceremonial/screens/ufrmCadComissaoCerimonial.h"
#include "ceremonial/screens/ufrmCadGerenteServico.h"
#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/frames/QueryLista.h"
#include "core/uClasses.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Money.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "registries/screens/ufrmCadPessoaFisica.h"
#include "tests/registries/AoAbrir.h"
#include "tests/support/DbFixture.h"
#include "tests/support/DuasEstacoes.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <mutex>

using exq::test::dialogs;

namespace {

using Icone = exq::DialogService::Icon;

// Reads the column by moving the query's current record through the rows, so afterwards the query
// stands on the last one. A test that goes on to change or delete a row has to position it again.
template <class Tela> QStringList colunaDaListaCerimonial(Tela& tela, const QString& coluna)
{
    QStringList valores;
    for (int linha = 0; linha < tela.QRY->rowCount(); ++linha) {
        tela.QRY->setRecNo(linha);
        valores << tela.QRY->FieldByName(coluna).toString().trimmed();
    }
    return valores;
}

// The search reads the option and the text when the button is clicked, so both are set first.
template <class Tela> void localizaCerimonial(Tela& tela, int opcao, const QString& texto)
{
    tela.cmbLocalizaPor->setCurrentIndex(opcao);
    tela.EdtTextoLocaliza->setText(texto);
    tela.BtnLocalizaClick();
}

// The key must be set before MontaQry(true), which builds the statement around it, and the query
// is closed first so that reopening runs the new statement. Afterwards the screen stands on that
// row, ready to change or delete.
template <class Tela> void abreNaChaveCerimonial(Tela& tela, int chave)
{
    tela.ChaveID = chave;
    tela.QRY->Close();
    tela.MontaQry(true);
    tela.QRY->Open();
}

// The ceremonialist list follows the search, not a key: the row is found in the list.
void posicionaCerimonialista(TfrmCadCerimonialista& tela, int chave)
{
    // Reopens the list first, so rows written since the last opening are there to be found.
    tela.QRY->Close();
    tela.MontaQry(true);
    tela.QRY->Open();
    for (int linha = 0; linha < tela.QRY->rowCount(); ++linha) {
        tela.QRY->setRecNo(linha);
        if (tela.QRY->FieldByName(QStringLiteral("idCerimonialista")).toInt() == chave) {
            // Moves the grid's selection as well as the query's record, so the two agree on the
            // row that a later change or deletion acts on.
            tela.dbg->setCurrentIndex(tela.QRY->index(linha, 0));
            return;
        }
    }
    // Also reached when the row exists but the list's search or its limit of rows leaves it out.
    ADD_FAILURE() << "ceremonialist " << chave << " not listed";
}

// The branches of the list as "name" or "name*" (ticked).
QStringList filiaisDaLista(const QListWidget* lista)
{
    // Keeps the list's own order, so comparing the result checks the sorting as well as the ticks.
    QStringList itens;
    for (int i = 0; i < lista->count(); ++i)
        itens << lista->item(i)->text() +
                     (lista->item(i)->checkState() == Qt::Checked ? QStringLiteral("*") : QString());
    return itens;
}

// A name that is not in the list changes nothing and reports nothing; the checks on the saved
// links have to reveal it.
void marca(QListWidget* lista, const QString& nome, bool marcada)
{
    for (int i = 0; i < lista->count(); ++i) {
        if (lista->item(i)->text() == nome)
            lista->item(i)->setCheckState(marcada ? Qt::Checked : Qt::Unchecked);
    }
}

// Each test starts signed in as the first administrator, with the rows of the first set-up already
// there, so counts and lists have to allow for those rows.
class RegistrosCerimoniais : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // Kept because the ceremonial built by a later test needs a registering user.
        administrador = exq::test::EntraComoPrimeiroAdministrador(db());
    }
    // The two-workstation tests connect again from the settings, and separate connections can
    // share an SQLite database only through a file here.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }

    int insere(const QString& sql, const exq::db::SqlParams& params = {}) { return db().scalar(sql, params).toInt(); }

    // An empty CPF is stored as null. The rows go in directly, so an invalid CPF can be planted
    // for a test to have it refused later.
    int pessoa(const QString& nome, const QString& cpf)
    {
        const int id = insere(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES (:n, 1) "
                                             "RETURNING idPessoa"),
                              {{":n", nome}});
        db().exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa, cdCPF) VALUES (:p, :c)"),
                  {{":p", id}, {":c", cpf.isEmpty() ? QVariant() : QVariant(cpf)}});
        return id;
    }
    // A user is keyed by its person, so the key returned serves both as the person's and as the
    // user's, which is what the manager, supervisor and coordinator fields take.
    int usuario(const QString& nome, const QString& login)
    {
        const int id = pessoa(nome, QString());
        db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, dsSenha) VALUES (:p, :l, 'x')"),
                  {{":p", id}, {":l", login}});
        return id;
    }
    int regional(const QString& nome)
    {
        return insere(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES (:n) RETURNING idRegional"),
                      {{":n", nome}});
    }
    // The branch gets no regional, so a service management row's link is the one connection
    // between the two.
    int filial(const QString& nome)
    {
        return insere(QStringLiteral("INSERT INTO tbgFilial (nmFilial) VALUES (:n) RETURNING idFilial"),
                      {{":n", nome}});
    }
    // Gives "regional/branch" by name, so the expected lists can be written without knowing any
    // key.
    QStringList ligacoes()
    {
        QStringList linhas;
        exq::db::Query q(db(), QStringLiteral("SELECT R.nmRegional, F.nmFilial FROM cerGerenteServicoFilial GF "
                                              "JOIN cerGerenteServico G ON G.idGerenteServico = GF.idGerenteServico "
                                              "JOIN tbgRegional R ON R.idRegional = G.idRegional "
                                              "JOIN tbgFilial F ON F.idFilial = GF.idFilial "
                                              "ORDER BY R.nmRegional, F.nmFilial"));
        while (q.next())
            linhas << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
        return linhas;
    }
    // Fills everything the save asks for except the branches, which the caller ticks in the list.
    static void preencheGerencia(TfrmCadGerenteServico& tela, int idRegional, int gerente, int supervisor,
                                 int coordenador)
    {
        tela.cbbRegional->setChave(idRegional);
        tela.cbbGerente->setChave(gerente);
        tela.cbbSupervisor->setChave(supervisor);
        tela.cbbCoordenador->setChave(coordenador);
    }

    int administrador = 0;
};

// The ceremonialist's save checks in order, each with its message, the error icon and the focus;
// a person once per function, also when a row is changed (the row itself left out); deactivating
// keeps the row listed as "Não"; a ceremonialist who worked a ceremonial is not deleted.
TEST_P(RegistrosCerimoniais, CeremonialistIsAPersonOncePerFunction)
{
    const int ana = pessoa(QStringLiteral("ANA CERIMONIAL"), QStringLiteral("52998224725"));
    // The check digits for 123456789 are 09 (the weighted sums 210 and 255 leave 1 and 2 modulo
    // 11), so a number ending in 00 is not a valid CPF.
    const int bia = pessoa(QStringLiteral("BIA SEM CPF"), QStringLiteral("12345678900"));
    TfrmCadCerimonialista tela;
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Cadastro de Cerimonialista "));
    EXPECT_EQ(tela.cmbTipoFuncao->itemText(0), QStringLiteral("--ESCOLHA UMA FUNÇÃO"));
    // The prompt and the three functions of the first set-up.
    EXPECT_EQ(tela.cmbTipoFuncao->count(), 4);

    tela.tbtIncluiClick();
    struct Caso {
        int pessoa, funcao;
        QString mensagem;
        QWidget* foco;
    };
    // Planted directly so that the third case finds Ana already registered in function 3.
    db().exec(QStringLiteral("INSERT INTO cerCerimonialista (idPessoa, idTipoFuncao) VALUES (:p, 3)"), {{":p", ana}});
    // Each case passes the checks before its own: no person, then a person without function, then
    // a pair that is taken. The message shown therefore proves the order of the checks.
    const QList<Caso> casos = {
        {0, 1, QStringLiteral("Selecione uma Pessoa!"), tela.EdtPessoa},
        {ana, 0, QStringLiteral("Selecione a Função!"), tela.cmbTipoFuncao},
        {ana, 3, QStringLiteral("Já existe um Cadastro para Pessoa Selecionada na Função Informada!"),
         tela.cmbTipoFuncao},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        exq::test::resetDialogs();
        tela.idPessoa = c.pessoa;
        // A null key puts the field back on its prompt, which the save must treat as no function
        // chosen.
        tela.cmbTipoFuncao->setChave(c.funcao > 0 ? QVariant(c.funcao) : QVariant());
        tela.tbtGravaClick();
        // Exactly one message: the save stops at the first check that fails.
        ASSERT_EQ(dialogs().shown.size(), 1);
        EXPECT_EQ(dialogs().shown[0].text, c.mensagem);
        EXPECT_EQ(dialogs().shown[0].icon, Icone::Error);
        EXPECT_EQ(tela.focusWidget(), c.foco);
    }

    // A person without a valid CPF is refused by the procedure.
    exq::test::resetDialogs();
    // The screen's own checks all pass here; the words about the failed insertion show that the
    // refusal came back from the procedure.
    tela.idPessoa = bia;
    tela.cmbTipoFuncao->setChave(1);
    tela.tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Tentativa de Inserir falhou!\n\nATENÇÃO! O número do CPF é "
                                                      "inválido!"));

    exq::test::resetDialogs();
    // The screen is still inserting after the refusals, so replacing the person is enough and no
    // new insertion has to be started. Function 1 is still chosen.
    tela.idPessoa = ana;
    tela.tbtGravaClick();
    ASSERT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    // After a successful save the screen's key is that of the new row.
    const int anaSupervisora = tela.ChaveID;
    EXPECT_GT(anaSupervisora, 0);

    // Only "Desativado" changed: accepted; moved onto the person and function of another row: refused.
    posicionaCerimonialista(tela, anaSupervisora);
    tela.tbtAlteraClick();
    EXPECT_EQ(tela.EdtPessoa->text(), QStringLiteral("ANA CERIMONIAL"));
    // The person and the function stay the same, so the duplicate check would meet this very row
    // if it did not leave it out.
    tela.chkDesativado->setChecked(true);
    tela.tbtGravaClick();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT flAtivo FROM cerCerimonialista WHERE idCerimonialista = :c"),
                          {{":c", anaSupervisora}})
                  .toInt(),
              0);
    posicionaCerimonialista(tela, anaSupervisora);
    tela.tbtAlteraClick();
    EXPECT_TRUE(tela.chkDesativado->isChecked());
    // Ana already holds function 3 through the row planted at the start, so this change would make
    // a second row for the same pair.
    tela.cmbTipoFuncao->setChave(3);
    tela.tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Já existe um Cadastro para Pessoa Selecionada na Função Informada!"));
    // Leaves the refused change, so the searches below start from a screen that is not editing.
    tela.tbtCancelaClick();

    // Deactivated rows stay listed; ordered by name, at most 20.
    for (int i = 0; i < 25; ++i) {
        // The number is padded to two digits, so the names run from "ZECA 00" to "ZECA 24" and
        // sort as text in the order they were made.
        const int p = pessoa(QStringLiteral("ZECA %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("11144477735"));
        db().exec(QStringLiteral("INSERT INTO cerCerimonialista (idPessoa, idTipoFuncao) VALUES (:p, 2)"), {{":p", p}});
    }
    tela.EdtTextoLocaliza->clear();
    tela.cmbLocalizaPor->setCurrentIndex(0);
    tela.tbtCancelaClick();
    posicionaCerimonialista(tela, anaSupervisora);
    // There are 27 rows, two of Ana and 25 of the others, so the list is cut at its limit.
    EXPECT_EQ(tela.QRY->rowCount(), 20);
    // Ana appears twice, once for each function, and the deactivated row is one of the two.
    EXPECT_EQ(colunaDaListaCerimonial(tela, QStringLiteral("nmPessoa")).mid(0, 3),
              (QStringList{"ANA CERIMONIAL", "ANA CERIMONIAL", "ZECA 00"}));

    // Worked in a ceremonial: not deleted.
    const int filialCentro = filial(QStringLiteral("CENTRO"));
    // A ceremonial needs a component, and the component a service, so the chain is built from the
    // bottom up before Ana can be linked to it.
    const int servico = insere(QStringLiteral("INSERT INTO cntServico (dsServico, flCerimonial) VALUES ('C', 1) "
                                              "RETURNING idServico"));
    const int componente = insere(
        QStringLiteral("INSERT INTO funComponente (idServico) VALUES (:s) RETURNING idComponente"), {{":s", servico}});
    const int cerimonial = insere(
        QStringLiteral("INSERT INTO cerCerimonial (idVenda, idFilial, dtCadastro, idComponente, idUsuarioCadastro) "
                       "VALUES (1, :f, '2026-12-01 10:00:00.000', :c, :u) RETURNING idCerimonial"),
        {{":f", filialCentro}, {":c", componente}, {":u", administrador}});
    db().exec(
        QStringLiteral("INSERT INTO cerCerimonialistaCerimonial (idCerimonialista, idCerimonial) VALUES (:c, :ce)"),
        {{":c", anaSupervisora}, {":ce", cerimonial}});
    exq::test::resetDialogs();
    posicionaCerimonialista(tela, anaSupervisora);
    // The confirmation is asked during the click, so the answer has to be waiting beforehand.
    dialogs().answers.enqueue(mrYes);
    tela.tbtExcluiClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Tentativa de Excluir falhou!"));
    // The message alone does not prove that the row survived, so it is counted too.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM cerCerimonialista WHERE idCerimonialista = :c"),
                          {{":c", anaSupervisora}})
                  .toInt(),
              1);
}

// The person search opens the natural-person registry requiring a valid CPF, on the row's person
// when changing it; the person chosen there is the ceremonialist's.
TEST_P(RegistrosCerimoniais, PersonSearchRequiresTheCPF)
{
    const int ana = pessoa(QStringLiteral("ANA CERIMONIAL"), QStringLiteral("52998224725"));
    TfrmCadCerimonialista tela;
    tela.show();
    tela.tbtIncluiClick();
    bool exigiuCPF = false;
    // The watcher must exist before the search button is clicked: its function runs when the
    // registry opens, acts as the user would by choosing Ana, and closes the registry with OK.
    AoAbrir<TfrmCadPessoaFisica> escolhe([&](TfrmCadPessoaFisica* pessoas) {
        // Read while the registry is open and kept in a local variable, because the check comes
        // after it has closed.
        exigiuCPF = pessoas->flCPFObrigatorio;
        pessoas->ChaveID = ana;
        pessoas->QRY->Close();
        pessoas->MontaQry(true);
        pessoas->QRY->Open();
        pessoas->btnOKClick();
    });
    tela.EdtPessoaRightButtonClick();
    // Without this the test could pass over a registry that never opened, with nothing of the
    // lambda having run.
    ASSERT_TRUE(escolhe.abriu);
    EXPECT_TRUE(exigiuCPF);
    EXPECT_EQ(tela.idPessoa, ana);
    EXPECT_EQ(tela.EdtPessoa->text(), QStringLiteral("ANA CERIMONIAL"));
}

// Searches: the name and the function contain the text taken literally; the CPF matches its
// digits whole, however typed.
TEST_P(RegistrosCerimoniais, CeremonialistSearchesTakeTheTextLiterally)
{
    // A function whose name holds both wildcard characters of LIKE, so a search that fails to
    // escape them would show.
    const int funcao = insere(QStringLiteral("INSERT INTO cerTipoFuncao (nmTipoFuncao) VALUES ('MESTRE 100%_A') "
                                             "RETURNING idTipoFuncao"));
    // ALI_BABA and ALIXBABA differ only where the underscore stands: as a wildcard it would match
    // both names, as text only the first.
    const struct {
        const char* nome;
        const char* cpf;
        int funcao;
    } linhas[] = {{"JOANA D'ARC", "52998224725", 1},
                  {"PAULO 100%", "11144477735", 1},
                  {"ALI_BABA", "12345678909", 2},
                  {"ALIXBABA", "39053344705", funcao}};
    for (const auto& l : linhas)
        db().exec(QStringLiteral("INSERT INTO cerCerimonialista (idPessoa, idTipoFuncao) VALUES (:p, :f)"),
                  {{":p", pessoa(QString::fromUtf8(l.nome), QString::fromLatin1(l.cpf))}, {":f", l.funcao}});
    TfrmCadCerimonialista tela;
    tela.show();
    struct Caso {
        int opcao;
        QString texto;
        QStringList nomes;
    };
    // Options 0, 1 and 2 search by name, function and CPF. An unescaped "%" or "_" would return
    // every name instead of one, and a bare quote must not break the statement. The CPF is found
    // with its punctuation, but its first six digits alone find nobody.
    const QList<Caso> casos = {
        {0, QStringLiteral("'"), {"JOANA D'ARC"}}, {0, QStringLiteral("%"), {"PAULO 100%"}},
        {0, QStringLiteral("_"), {"ALI_BABA"}},    {1, QStringLiteral("%_"), {"ALIXBABA"}},
        {1, QStringLiteral("coordenador"), {}},    {2, QStringLiteral("529.982.247-25"), {"JOANA D'ARC"}},
        {2, QStringLiteral("529982"), {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        localizaCerimonial(tela, c.opcao, c.texto);
        EXPECT_EQ(colunaDaListaCerimonial(tela, QStringLiteral("nmPessoa")), c.nomes);
    }
    // Searches that find nothing are silent too, such as the one for a function nobody holds.
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
}

// The management row: the save checks in order; the lists while inserting, updating and with
// "Mostrar todas"; a re-save with a branch unticked frees it; a delete takes the row's links.
TEST_P(RegistrosCerimoniais, ManagementRowsShareNoRegionalAndNoBranch)
{
    // LESTE is created without keeping its key: it stays free through the whole test and shows up
    // in the lists of regionals still on offer.
    const int norte = regional(QStringLiteral("NORTE")), sul = regional(QStringLiteral("SUL"));
    regional(QStringLiteral("LESTE"));
    for (const char* nome : {"F1", "F2", "F3", "F4"})
        filial(QString::fromLatin1(nome));
    // Two users for three roles, so at least one of them has to hold two.
    const int gil = usuario(QStringLiteral("GIL GERENTE"), QStringLiteral("gil"));
    const int sara = usuario(QStringLiteral("SARA SUPERVISORA"), QStringLiteral("sara"));
    // The first set-up's own branch is free too.
    const QString kMatriz =
        db().scalar(QStringLiteral("SELECT nmFilial FROM tbgFilial WHERE nmFilial NOT LIKE 'F_'")).toString().trimmed();

    TfrmCadGerenteServico tela;
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Cadastro de Regional de Serviço"));
    tela.tbtIncluiClick();
    // While inserting, the row has no branches of its own, so the list is empty until "Mostrar
    // todas" is ticked.
    EXPECT_TRUE(filiaisDaLista(tela.clbFiliais).isEmpty());
    EXPECT_EQ(tela.cbbGerente->itemText(0), QStringLiteral("- SELECIONE O GERENTE -"));
    // Position 0 is the prompt and a missing text gives -1, so 1 or more means the user is
    // offered, with the login after the name.
    EXPECT_GE(tela.cbbGerente->findText(QStringLiteral("GIL GERENTE - gil")), 1);
    tela.chkMostrarTodas->click();
    // All branches are free at this point. The first set-up's branch comes last because the list
    // is sorted by name.
    EXPECT_EQ(filiaisDaLista(tela.clbFiliais), (QStringList{"F1", "F2", "F3", "F4", kMatriz}));

    struct Caso {
        std::function<void()> preenche;
        QString mensagem;
        QWidget* foco;
    };
    // The cases build on one another: each fills the field the previous message asked for, so the
    // next save gets exactly one check further. They cannot be reordered.
    const QList<Caso> casos = {
        {[] {}, QStringLiteral("Informe a Regional!"), tela.cbbRegional},
        {[&] { tela.cbbRegional->setChave(norte); }, QStringLiteral("Informe as Filiais!"), tela.clbFiliais},
        {[&] { marca(tela.clbFiliais, QStringLiteral("F1"), true); }, QStringLiteral("Informe o Gerente!"),
         tela.cbbGerente},
        {[&] { tela.cbbGerente->setChave(gil); }, QStringLiteral("Informe o Supervisor!"), tela.cbbSupervisor},
        {[&] { tela.cbbSupervisor->setChave(sara); }, QStringLiteral("Informe o Coordenador!"), tela.cbbCoordenador},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        exq::test::resetDialogs();
        c.preenche();
        tela.tbtGravaClick();
        ASSERT_EQ(dialogs().shown.size(), 1);
        EXPECT_EQ(dialogs().shown[0].text, c.mensagem);
        EXPECT_EQ(dialogs().shown[0].icon, Icone::Error);
        EXPECT_EQ(tela.focusWidget(), c.foco);
    }
    // The same user may hold the three roles.
    exq::test::resetDialogs();
    // Gil becomes both manager and coordinator, which the save accepts.
    tela.cbbCoordenador->setChave(gil);
    marca(tela.clbFiliais, QStringLiteral("F2"), true);
    tela.edtEmailGerenteServico->setText(QStringLiteral("gil@exemplo"));
    tela.tbtGravaClick();
    ASSERT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    const int rowNorte = tela.ChaveID;
    EXPECT_EQ(tela.QRY->rowCount(), 1);
    EXPECT_EQ(ligacoes(), (QStringList{"NORTE/F1", "NORTE/F2"}));
    // After the save the list goes back to the row's own branches, ticked; the free ones are
    // hidden again.
    EXPECT_EQ(filiaisDaLista(tela.clbFiliais), (QStringList{"F1*", "F2*"}));

    // A second row: its regional and branches among those no row holds.
    tela.tbtIncluiClick();
    QStringList regionais;
    for (int i = 0; i < tela.cbbRegional->count(); ++i)
        regionais << tela.cbbRegional->itemText(i);
    // NORTE is gone because the first row holds it, so a regional cannot be given to two rows from
    // the screen.
    EXPECT_EQ(regionais, (QStringList{"- SELECIONE A REGIONAL -", "LESTE", "SUL"}));
    tela.chkMostrarTodas->click();
    // F1 and F2 are held by the first row and no longer offered.
    EXPECT_EQ(filiaisDaLista(tela.clbFiliais), (QStringList{"F3", "F4", kMatriz}));
    // One user in all three roles is accepted as well.
    preencheGerencia(tela, sul, sara, sara, sara);
    marca(tela.clbFiliais, QStringLiteral("F3"), true);
    tela.tbtGravaClick();
    ASSERT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();

    // Updating the first: its own branches ticked; "Mostrar todas" adds the free ones.
    abreNaChaveCerimonial(tela, rowNorte);
    tela.tbtAlteraClick();
    EXPECT_EQ(filiaisDaLista(tela.clbFiliais), (QStringList{"F1*", "F2*"}));
    EXPECT_EQ(tela.edtEmailGerenteServico->text(), QStringLiteral("gil@exemplo"));
    // The prompt, NORTE as the row's own, and LESTE. SUL is missing because the second row holds
    // it now.
    EXPECT_EQ(tela.cbbRegional->count(), 3); // its own and the free one
    tela.chkMostrarTodas->click();
    // Ticks of the row's own branches survive the change of view, and F3 is left out since it
    // belongs to SUL.
    EXPECT_EQ(filiaisDaLista(tela.clbFiliais), (QStringList{"F1*", "F2*", "F4", kMatriz}));
    // One branch leaves and another joins in a single save, so the save has to remove links as
    // well as add them.
    marca(tela.clbFiliais, QStringLiteral("F2"), false);
    marca(tela.clbFiliais, QStringLiteral("F4"), true);
    tela.tbtGravaClick();
    ASSERT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    // F1 stays, F2 is gone and F4 is new, while the other row's F3 is untouched.
    EXPECT_EQ(ligacoes(), (QStringList{"NORTE/F1", "NORTE/F4", "SUL/F3"}));
    tela.tbtIncluiClick();
    tela.chkMostrarTodas->click();
    // F2 is on offer again after being unticked, and F4 has left the free ones.
    EXPECT_EQ(filiaisDaLista(tela.clbFiliais), (QStringList{"F2", kMatriz}));
    tela.tbtCancelaClick();

    // Searches by manager and regional.
    localizaCerimonial(tela, 1, QStringLiteral("su"));
    EXPECT_EQ(colunaDaListaCerimonial(tela, QStringLiteral("Regional")), QStringList{"SUL"});
    // Option 0 searches by manager, and the quote is ordinary text that no manager's name
    // contains.
    localizaCerimonial(tela, 0, QStringLiteral("'"));
    EXPECT_TRUE(colunaDaListaCerimonial(tela, QStringLiteral("Regional")).isEmpty());

    abreNaChaveCerimonial(tela, rowNorte);
    dialogs().answers.enqueue(mrYes);
    tela.tbtExcluiClick();
    // Only the deleted row's links went with it; the other row keeps its branch.
    EXPECT_EQ(ligacoes(), QStringList{"SUL/F3"});
}

// Two workstations giving one branch to two new rows at once: one saves, the other is refused
// naming the branch; the branch sits in one row.
TEST_P(RegistrosCerimoniais, TwoWorkstationsCannotLinkOneBranchToTwoRows)
{
    // One regional for each workstation, so the two new rows can clash over the branch and nothing
    // else.
    const int regionais[] = {regional(QStringLiteral("NORTE")), regional(QStringLiteral("SUL"))};
    const int centro = filial(QStringLiteral("CENTRO"));
    const int gil = usuario(QStringLiteral("GIL GERENTE"), QStringLiteral("gil"));
    QStringList motivos;
    std::mutex mutex;
    const QStringList falhas =
        exq::test::EmDuasEstacoes(testDatabase().settings(), [&](exq::db::Connection& conn, int estacao) {
            // The row and its link form one unit: a workstation refused at the link must not leave
            // behind a management row without branches.
            exq::db::Transaction tx(conn);
            exq::db::StoredProc linha(conn, QStringLiteral("SPIcerGerenteServico2"));
            linha.setParam(QStringLiteral("@idUsuario"), gil)
                .setParam(QStringLiteral("@idRegional"), regionais[estacao - 1])
                .setParam(QStringLiteral("@idSupervisor"), gil)
                .setParam(QStringLiteral("@idCoordenador"), gil);
            linha.ExecProc();
            exq::db::StoredProc liga(conn, QStringLiteral("SPIcerGerenteServicoFilial"));
            // The link needs the key the first procedure has just produced in this same
            // transaction.
            liga.setParam(QStringLiteral("@idGerenteServico"), linha.output(QStringLiteral("@idGerenteServico")))
                .setParam(QStringLiteral("@idFilial"), centro);
            liga.ExecProc();
            // Taken only after both procedures have run. A workstation may have to wait in the
            // database for the other to commit; if it held the mutex meanwhile, the other could
            // not reach its commit.
            std::lock_guard lock(mutex);
            motivos << exq::db::refusalReason(liga);
            // The refused workstation leaves without a commit, so its new management row is not
            // kept either.
            if (liga.Retorno() != -1)
                tx.commit();
        });
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM cerGerenteServicoFilial WHERE idFilial = :f"),
                          {{":f", centro}})
                  .toInt(),
              1);
    // Either workstation may win. An empty reason sorts first, so after sorting the accepted one
    // is at 0 and the refusal at 1.
    motivos.sort();
    ASSERT_EQ(motivos.size(), 2);
    EXPECT_TRUE(motivos[0].isEmpty());
    EXPECT_TRUE(motivos[1].startsWith(QStringLiteral("A Filial \"CENTRO\" já pertence à Regional de Serviço ")))
        << motivos[1].toStdString();
}

// The premium bands: the save checks in order (information icon, focus); 0 to 0 refused, 0 to 1
// with 0 % accepted; an inverted band and one overlapping another of its function and type
// refused, bands meeting at a bound accepted; the list by function, type and
// start, at most 30 rows; a search by the start asks for a number.
TEST_P(RegistrosCerimoniais, PremiumBandsAsTheScreenChecksThem)
{
    TfrmCadComissaoCerimonial tela;
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Cadastro das  Ajuda de Custo e/ou Prêmio do Cerimonial"));
    // The prompt and the two types of the first set-up.
    EXPECT_EQ(tela.cbbTipoComissao->count(), 3);
    tela.tbtIncluiClick();
    struct Caso {
        std::function<void()> preenche;
        QString mensagem;
        QWidget* foco;
    };
    // As with the management row, the cases accumulate. A percentage of -0.01 is refused but zero
    // is let through, which the fourth case shows by getting as far as the final percentage. That
    // one is still zero and is refused in its turn; with 1 there, the start of -1 is what stops
    // the save.
    const QList<Caso> casos = {
        {[] {}, QStringLiteral("Escolha uma Função do Cerimonial!"), tela.cbbFuncaoCerimonial},
        {[&] { tela.cbbFuncaoCerimonial->setChave(1); }, QStringLiteral("Escolha o Tipo de Comissão do Cerimonial!"),
         tela.cbbTipoComissao},
        {[&] {
             tela.cbbTipoComissao->setChave(1);
             tela.edtValor->setValor(exq::Money::fromCents(-1));
         },
         QStringLiteral("Informe a Porcentagem da Ajuda de Custo!"), tela.edtValor},
        {[&] { tela.edtValor->setValor(exq::Money()); }, QStringLiteral("Informe a Porcentagem Final!"), tela.edtAte},
        {[&] {
             tela.edtAte->setValor(1);
             tela.edtDe->setValor(-1);
         },
         QStringLiteral("Informe a Porcentagem Inicial!"), tela.edtDe},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        exq::test::resetDialogs();
        c.preenche();
        tela.tbtGravaClick();
        ASSERT_EQ(dialogs().shown.size(), 1);
        EXPECT_EQ(dialogs().shown[0].text, c.mensagem);
        EXPECT_EQ(dialogs().shown[0].icon, Icone::Information);
        EXPECT_EQ(tela.focusWidget(), c.foco);
    }
    exq::test::resetDialogs();
    // Completes the first band: 0 to 1 with 0 %. It stays in the table and is one of the bands the
    // later ones are checked against.
    tela.edtDe->setValor(0);
    tela.tbtGravaClick();
    ASSERT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();

    struct Faixa {
        int funcao, tipo, de, ate;
        qint64 centesimos;
    };
    // Clears the old messages, then fills and saves a new band; what the save said is left in
    // dialogs() for the caller to check.
    const auto grava = [&](const Faixa& f) {
        exq::test::resetDialogs();
        tela.tbtIncluiClick();
        tela.cbbFuncaoCerimonial->setChave(f.funcao);
        tela.cbbTipoComissao->setChave(f.tipo);
        tela.edtDe->setValor(f.de);
        tela.edtAte->setValor(f.ate);
        tela.edtValor->setValor(exq::Money::fromCents(f.centesimos));
        tela.tbtGravaClick();
    };
    // The percentages are in hundredths, so 250 is 2.50 %. Bands 50 to 80 and 80 to 100 share the
    // bound 80 and are both accepted. The last one, 0 to 1000, belongs to another function and
    // type, so it clashes with none of them and may run past 100.
    for (const Faixa& f :
         {Faixa{1, 1, 2, 49, 250}, Faixa{1, 1, 50, 80, 0}, Faixa{1, 1, 80, 100, 205}, Faixa{3, 2, 0, 1000, 3000}}) {
        SCOPED_TRACE(f.de);
        grava(f);
        ASSERT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
        // After a save the screen shows only the band just saved.
        EXPECT_EQ(tela.QRY->rowCount(), 1);
    }
    // Each case breaks one rule. 60 to 10 runs backwards. 70 to 90 overlaps two bands, and the
    // message names the one that starts lower, 50 to 80. 0 to 1 repeats an existing band. 90 to 90
    // is a single point, yet it lies inside 80 to 100.
    const QList<std::pair<Faixa, QString>> recusadas = {
        {Faixa{1, 1, 60, 10, 100}, QStringLiteral("A Porcentagem Inicial não pode ser maior que a Final!")},
        {Faixa{1, 1, 70, 90, 100},
         QStringLiteral("O intervalo se sobrepõe à faixa de 50% a 80% desta Função e Tipo de Comissão!")},
        {Faixa{1, 1, 0, 1, 100},
         QStringLiteral("O intervalo se sobrepõe à faixa de 0% a 1% desta Função e Tipo de Comissão!")},
        {Faixa{1, 1, 90, 90, 100},
         QStringLiteral("O intervalo se sobrepõe à faixa de 80% a 100% desta Função e Tipo de Comissão!")},
    };
    for (const auto& [f, motivo] : recusadas) {
        SCOPED_TRACE(motivo.toStdString());
        grava(f);
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Tentativa de Inserir falhou!\n\n") + motivo);
        // A refused save leaves the screen inserting, so it is cancelled before the next case
        // starts a new insertion.
        tela.tbtCancelaClick();
    }
    // The first band and the four accepted after it; none of the refused ones was written.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funComissaoCerimonial")).toInt(), 5);
    // A band's own range does not stop its change; another band's does.
    const int oitenta =
        db().scalar(QStringLiteral("SELECT idComissaoCerimonial FROM funComissaoCerimonial WHERE prInicio = 80"))
            .toInt();
    exq::test::resetDialogs();
    abreNaChaveCerimonial(tela, oitenta);
    tela.tbtAlteraClick();
    EXPECT_EQ(tela.edtAte->Valor(), 100);
    // 80 to 110 overlaps the row's own stored range of 80 to 100, so acceptance shows that the row
    // is left out of the comparison.
    tela.edtAte->setValor(110);
    tela.tbtGravaClick();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    tela.tbtAlteraClick();
    // 79 to 110 enters the band of 50 to 80 by one point, where a start of 80 only touched it.
    tela.edtDe->setValor(79);
    tela.tbtGravaClick();
    EXPECT_EQ(
        dialogs().lastMessage(),
        QStringLiteral("Tentativa de Alterar falhou!\n\nO intervalo se sobrepõe à faixa de 50% a 80% desta Função e "
                       "Tipo de Comissão!"));
    tela.tbtCancelaClick();
    // The earlier change to 110 is still there and the refused one left no trace.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT prFinal FROM funComissaoCerimonial WHERE idComissaoCerimonial = :id"),
                          {{":id", oitenta}})
                  .toInt(),
              110);
    // Read directly, the column gives the hundredths: 205 for the 2.05 % the band was saved with,
    // unchanged by the edit of its end.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT prComissao FROM funComissaoCerimonial WHERE prInicio = 80")).toInt(),
              205);

    // Inserted past the screen and its checks, just to exceed the list's limit: with the five
    // saved bands there are 35 rows.
    for (int i = 0; i < 30; ++i)
        db().exec(QStringLiteral("INSERT INTO funComissaoCerimonial (idFuncaoCerimonial, idTipoComissao, prInicio, "
                                 "prFinal, prComissao) VALUES (2, 1, :i, 200, 0)"),
                  {{":i", i + 300}});
    abreNaChaveCerimonial(tela, 0);
    tela.tbtCancelaClick();
    tela.QRY->Close();
    // With false the statement is built for the list and not for a single key.
    tela.MontaQry(false);
    tela.QRY->Open();
    EXPECT_EQ(tela.QRY->rowCount(), 30);
    // The list is sorted by the function's name and not by its key: Coordenador has key 3 and
    // still comes first.
    EXPECT_EQ(colunaDaListaCerimonial(tela, QStringLiteral("nmFuncaoCerimonial")).first(),
              QStringLiteral("Coordenador de Serviço"));
    localizaCerimonial(tela, 0, QStringLiteral("gerente"));
    EXPECT_EQ(tela.QRY->rowCount(), 30);
    localizaCerimonial(tela, 0, QStringLiteral("supervisor"));
    // The starts come in numeric order, from the four bands of function 1.
    EXPECT_EQ(colunaDaListaCerimonial(tela, QStringLiteral("prInicio")), (QStringList{"0", "2", "50", "80"}));
    // Option 1 searches by type; taken as a wildcard, the percent sign would have returned every
    // band that fits the limit.
    localizaCerimonial(tela, 1, QStringLiteral("%"));
    EXPECT_EQ(tela.QRY->rowCount(), 0);
    // Option 2 looks for the exact start: 80 finds the one band, whose end is the 110 saved above.
    localizaCerimonial(tela, 2, QStringLiteral("80"));
    EXPECT_EQ(colunaDaListaCerimonial(tela, QStringLiteral("prFinal")), QStringList{"110"});
    exq::test::resetDialogs();
    // The second character is the letter O, not a zero. The search is refused before it runs, so
    // the list keeps the result of the previous one, as the last check shows.
    localizaCerimonial(tela, 2, QStringLiteral("7O"));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe um número inteiro para localizar pela Porcentagem "
                                                      "Inicial!"));
    EXPECT_EQ(colunaDaListaCerimonial(tela, QStringLiteral("prFinal")), QStringList{"110"});
}

// Two workstations saving overlapping premium bands of one function and type at once: one is
// saved, the other refused with the band it would overlap.
TEST_P(RegistrosCerimoniais, TwoWorkstationsCannotSaveOverlappingPremiumBands)
{
    QStringList motivos;
    std::mutex mutex;
    const QStringList falhas =
        exq::test::EmDuasEstacoes(testDatabase().settings(), [&](exq::db::Connection& conn, int estacao) {
            exq::db::Transaction tx(conn);
            exq::db::StoredProc sp(conn, QStringLiteral("SPIfunComissaoCerimonial"));
            sp.setParam(QStringLiteral("@idFuncaoCerimonial"), 1)
                .setParam(QStringLiteral("@idTipoComissao"), 1)
                .setParam(QStringLiteral("@prInicio"), estacao * 5)
                .setParam(QStringLiteral("@prFinal"), 20 + estacao * 5)
                .setParam(QStringLiteral("@prComissao"), QVariant::fromValue(exq::Money::fromCents(100)));
            sp.ExecProc();
            // Locked after the procedure for the same reason as with the branches: a workstation
            // waiting in the database must not keep the other from its commit.
            std::lock_guard lock(mutex);
            motivos << exq::db::refusalReason(sp);
            // Committed in both cases: a refused save wrote no band, as the count of one below
            // confirms.
            tx.commit();
        });
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funComissaoCerimonial")).toInt(), 1);
    // Sorting brings the empty reason of the accepted save to the front, whichever workstation it
    // was. The refusal's text is compared only up to the range, since that depends on who won.
    motivos.sort();
    ASSERT_EQ(motivos.size(), 2);
    EXPECT_TRUE(motivos[0].isEmpty());
    EXPECT_TRUE(motivos[1].startsWith(QStringLiteral("O intervalo se sobrepõe à faixa de ")))
        << motivos[1].toStdString();
}

EXQ_INSTANTIATE_DB_TEST(RegistrosCerimoniais);

} // namespace
