// The plan-service catalog's link pages: companies, fee services, plan references, migration
// values, coverages, claim documents, branches and value-added items, each acting at once on the
// service shown, several rows written all or nothing.
#include "contracts/screens/servico/AbaServicoCoberturas.h"
#include "contracts/screens/servico/AbaServicoEmpresas.h"
#include "contracts/screens/servico/AbaServicoFiliais.h"
#include "contracts/screens/servico/AbaServicoMigracao.h"
#include "contracts/screens/servico/AbaServicoReferenciaPlano.h"
#include "contracts/screens/servico/AbaServicoSVA.h"
#include "contracts/screens/servico/AbaServicoSinistroAnexos.h"
#include "contracts/screens/servico/AbaServicoTaxaDoExequorio.h"
#include "contracts/screens/servico/ListaDeVinculos.h"
#include "contracts/screens/ufrmCadServico.h"
#include "core/ufrmEscolherItens.h"
#include "core/widgets/MoneyEdit.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "tests/contracts/CadServicoFixture.h"
#include "tests/registries/AoAbrir.h"
#include "tests/support/QtPrinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

using exq::Money;
using exq::test::dialogs;

namespace {

// Keeps the order of the rows, so comparing the result with a literal list also checks how the
// page sorts.
QStringList textos(const QTreeWidget* lista, int coluna = 0)
{
    QStringList t;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        t << lista->topLevelItem(i)->text(coluna);
    return t;
}

// Includes a leading "ESCOLHA" entry where the combo has one, so positions in the result equal the
// combo's own indexes.
QStringList itens(const QComboBox* combo)
{
    QStringList t;
    for (int i = 0; i < combo->count(); ++i)
        t << combo->itemText(i);
    return t;
}

// Sets the check box of every row with this text in the first column. A text that is not found
// changes nothing and shows only in the caller's later checks.
void marca(QTreeWidget* lista, const QString& texto, bool marcado = true)
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (lista->topLevelItem(i)->text(0) == texto)
            lista->topLevelItem(i)->setCheckState(0, marcado ? Qt::Checked : Qt::Unchecked);
}

// Replaces the selection with the rows named. Some pages remove what is selected and others what
// is ticked, so this is not interchangeable with marca.
void seleciona(QTreeWidget* lista, const QStringList& quais)
{
    lista->clearSelection();
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (quais.contains(lista->topLevelItem(i)->text(0))) {
            lista->topLevelItem(i)->setSelected(true);
            // The explicit Select flag makes the row current while adding it to the selection; the
            // plain call could drop the rows selected before it.
            lista->setCurrentItem(lista->topLevelItem(i), 0, QItemSelectionModel::Select);
        }
}

// Each test fills the tables by SQL, opens the wanted page with pagina() and works its buttons. It
// then compares the list on screen with the link table, because these pages write at once, without
// the record's own save.
class CadServicoVinculos : public exq::test::CadServicoFixture {
protected:
    void SetUp() override
    {
        CadServicoFixture::SetUp();
        if (IsSkipped())
            return;
        servico_ = servico(QStringLiteral("PLANO OURO"), grupoA_);
        tela_ = abre();
    }
    void TearDown() override
    {
        // The screen is destroyed before the base tears down the database it works on.
        tela_.reset();
        CadServicoFixture::TearDown();
    }

    // Shows the service's record and the page of the kind.
    template <class Aba> Aba* pagina(int id = 0)
    {
        // Opened again: the list reads the flags the test set.
        tela_ = abre();
        // An EXPECT and not an ASSERT, because a fatal assertion can only be used in a function
        // that returns void.
        EXPECT_TRUE(mostra(tela_.get(), id ? id : servico_));
        for (AbaServico* a : tela_->Abas)
            if (auto* aba = qobject_cast<Aba*>(a)) {
                // Setting the tab that is already current emits no change signal, so the page has
                // to be filled by hand in that case.
                if (tela_->pgcDados->currentWidget() == aba->Pagina())
                    aba->Mostra();
                else
                    tela_->pgcDados->setCurrentWidget(aba->Pagina());
                // The page goes with the screen in tela_. A later call to pagina() opens a new
                // screen, and pointers from earlier calls must not be used after it.
                return aba;
            }
        return nullptr;
    }

    // A column name cannot be a bound parameter, so it is put into the text, while the value and
    // the key are bound. An open page shows the change only when it is filled again.
    void flag(int id, const char* coluna, int valor)
    {
        db().exec(QStringLiteral("UPDATE cntServico SET %1 = :v WHERE idServico = :id").arg(QLatin1String(coluna)),
                  {{":v", valor}, {":id", id}});
    }

    // Creates a service that the reference and migration pages offer as a plan. With unico false
    // it has only one of the two flags, and the reference page must leave it out.
    int plano(const QString& nome, bool unico = true)
    {
        const int id = servico(nome, grupoA_);
        flag(id, "flAdministrativo", 1);
        flag(id, "flUnico", unico ? 1 : 0);
        return id;
    }

    // Counts the rows that are really stored, which may differ from what a page shows.
    int linhas(const QString& tabela, const QString& coluna, int id)
    {
        return conta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :id").arg(tabela, coluna), {{":id", id}});
    }

    int servico_ = 0;
    std::unique_ptr<TfrmCadServico> tela_;
};

TEST_P(CadServicoVinculos, CompaniesAddKeepsTheComboPlaceAndRemoveTakesEverySelected)
{
    for (const char* nome : {"ALFA LTDA", "BETA SA", "GAMA ME"})
        db().exec(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial) VALUES (:n)"),
                  {{":n", QString::fromLatin1(nome)}});
    // A disabled company, which must not turn up in the combo checked below.
    db().exec(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial, flDesativado) VALUES ('DESATIVADA', 1)"));
    // Opened only after the inserts, so that the combo is filled with them.
    auto* aba = pagina<AbaServicoEmpresas>();
    ASSERT_TRUE(aba);
    EXPECT_EQ(aba->lblServico->text(), QStringLiteral("PLANO OURO"));
    EXPECT_EQ(itens(aba->cmbEmpresa), (QStringList{"ALFA LTDA", "BETA SA", "GAMA ME"}));
    EXPECT_EQ(aba->cmbEmpresa->currentIndex(), 0);

    // Adding the last entry leaves the combo on the new last one; the middle one keeps its place.
    struct Caso {
        int posicao;
        QStringList combo;
        int depois;
        QStringList lista;
    };
    // Starting from ALFA, BETA, GAMA: adding position 2 takes GAMA and leaves two entries, so the
    // combo falls back to 1. Adding position 0 takes ALFA, and BETA moves up into its place.
    // Adding BETA empties the combo, whose index becomes -1. ALFA is added after GAMA yet listed
    // before it, so the list is ordered by name.
    const Caso casos[] = {
        {2, {"ALFA LTDA", "BETA SA"}, 1, {"GAMA ME"}},
        {0, {"BETA SA"}, 0, {"ALFA LTDA", "GAMA ME"}},
        {0, {}, -1, {"ALFA LTDA", "BETA SA", "GAMA ME"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.posicao);
        aba->cmbEmpresa->setCurrentIndex(c.posicao);
        aba->btnAdicionarEmpresa->click();
        EXPECT_EQ(itens(aba->cmbEmpresa), c.combo);
        EXPECT_EQ(aba->cmbEmpresa->currentIndex(), c.depois);
        EXPECT_EQ(textos(aba->lsvEmpresas), c.lista);
    }
    // An empty combo adds nothing.
    aba->btnAdicionarEmpresa->click();
    // Four clicks but three rows, so the click on the empty combo wrote nothing.
    EXPECT_EQ(linhas(QStringLiteral("cntServicoEmpresa"), QStringLiteral("idServico"), servico_), 3);

    // Clears whatever selection the additions may have left; otherwise the next click could remove
    // a company instead of asking for one.
    aba->lsvEmpresas->clearSelection();
    aba->btnRemoverEmpresa->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione uma empresa para remover."));
    seleciona(aba->lsvEmpresas, {QStringLiteral("ALFA LTDA"), QStringLiteral("GAMA ME")});
    aba->btnRemoverEmpresa->click();
    EXPECT_EQ(textos(aba->lsvEmpresas), QStringList{"BETA SA"});
    // The removed companies are offered again, in name order and not at the end.
    EXPECT_EQ(itens(aba->cmbEmpresa), (QStringList{"ALFA LTDA", "GAMA ME"}));
}

TEST_P(CadServicoVinculos, FeeServicesShowOnlyWhileTheFlagIsSetAndComeFromTheLookup)
{
    const int outro = servico(QStringLiteral("FUNERAL"), grupoA_);
    const int escolhido = servico(QStringLiteral("CREMACAO"), grupoA_);
    flag(servico_, "flTaxaDoExequorio", 1);
    // Links may repeat and may name the fee service itself.
    for (int id : {outro, outro, servico_})
        db().exec(QStringLiteral("INSERT INTO cntServicoTaxaDoExequorio (idServicoTaxa, idServico) VALUES (:t, :s)"),
                  {{":t", servico_}, {":s", id}});
    auto* aba = pagina<AbaServicoTaxaDoExequorio>();
    ASSERT_TRUE(aba);
    // The repeated link is listed twice and not merged, and the service may stand in its own list.
    EXPECT_EQ(textos(aba->lsvServicosTaxa), (QStringList{"FUNERAL", "FUNERAL", "PLANO OURO"}));
    // The fixture stores 1000 cents for every service, shown as 10,00.
    EXPECT_EQ(textos(aba->lsvServicosTaxa, 1), (QStringList{"10,00", "10,00", "10,00"}));

    {
        AoAbrir<TfrmCadServico> escolhe([&](TfrmCadServico* lookup) {
            // The lookup is a second screen of the same class, so this makes sure that the
            // function was not handed the one under test.
            EXPECT_NE(lookup, tela_.get());
            posiciona(lookup, QStringLiteral("idServico"), escolhido);
            lookup->btnOKClick();
        });
        aba->btnAdicionarServicoTaxa->click();
        EXPECT_TRUE(escolhe.abriu);
    }
    EXPECT_EQ(textos(aba->lsvServicosTaxa), (QStringList{"CREMACAO", "FUNERAL", "FUNERAL", "PLANO OURO"}));

    aba->lsvServicosTaxa->clearSelection();
    aba->btnRemoverServicoTaxa->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione um serviço para remover."));
    seleciona(aba->lsvServicosTaxa, {QStringLiteral("CREMACAO")});
    // Answers are used up in the order queued. The refusal must leave all four rows, and the same
    // selection is then removed with the second answer.
    dialogs().answers.enqueue(mrNo);
    aba->btnRemoverServicoTaxa->click();
    EXPECT_EQ(dialogs().shown.last().text, QStringLiteral("Deseja remover o serviço selecionado?"));
    EXPECT_EQ(aba->lsvServicosTaxa->topLevelItemCount(), 4);
    dialogs().answers.enqueue(mrYes);
    aba->btnRemoverServicoTaxa->click();
    EXPECT_EQ(textos(aba->lsvServicosTaxa), (QStringList{"FUNERAL", "FUNERAL", "PLANO OURO"}));

    // The flag cleared: nothing listed, the rows stay.
    flag(servico_, "flTaxaDoExequorio", 0);
    // The flag was changed in the table only, so the page has to notice it without the record
    // being opened again.
    aba->Mostra();
    EXPECT_EQ(aba->lsvServicosTaxa->topLevelItemCount(), 0);
    // The three links inserted at the start; the one added through the lookup was removed above.
    EXPECT_EQ(linhas(QStringLiteral("cntServicoTaxaDoExequorio"), QStringLiteral("idServicoTaxa"), servico_), 3);
}

TEST_P(CadServicoVinculos, ReferencesAreWrittenOnlyByGravarAndAllOrNothing)
{
    plano(QStringLiteral("PLANO A"));
    const int p2 = plano(QStringLiteral("PLANO B"));
    plano(QStringLiteral("PLANO C"));
    // Lacks flUnico, so it must stay out of the full list as well.
    plano(QStringLiteral("NAO UNICO"), false);
    db().exec(
        QStringLiteral("INSERT INTO cntServicoReferenciaPlano (idReferenciaPlano, idServicoPlano) VALUES (:s, :p)"),
        {{":s", servico_}, {":p", p2}});
    auto* aba = pagina<AbaServicoReferenciaPlano>();
    ASSERT_TRUE(aba);
    // With the box unticked the page lists only the plans already linked, and they come ticked.
    EXPECT_EQ(textos(aba->lsvPlanos), QStringList{"PLANO B"});
    EXPECT_EQ(exq::contracts::vinculos::Marcados(aba->lsvPlanos), QList<int>{p2});

    aba->chkExibirTodosPlanos->click();
    EXPECT_EQ(textos(aba->lsvPlanos), (QStringList{"PLANO A", "PLANO B", "PLANO C"}));
    // Widening the list to every plan must keep the tick on the linked one and add none.
    EXPECT_EQ(exq::contracts::vinculos::Marcados(aba->lsvPlanos), QList<int>{p2});
    aba->chkMarcarTodosPlanos->click();
    EXPECT_EQ(exq::contracts::vinculos::Marcados(aba->lsvPlanos).size(), 3);
    // Leaves A and C ticked while the table still holds B, so the save has to both delete and
    // insert.
    marca(aba->lsvPlanos, QStringLiteral("PLANO B"), false);
    // Nothing is written before "Gravar".
    EXPECT_EQ(linhas(QStringLiteral("cntServicoReferenciaPlano"), QStringLiteral("idReferenciaPlano"), servico_), 1);
    aba->btnGravarReferencia->click();
    // Saving also returns the page to its short list, which is why the box is clicked again below.
    EXPECT_FALSE(aba->chkExibirTodosPlanos->isChecked());
    EXPECT_EQ(textos(aba->lsvPlanos), (QStringList{"PLANO A", "PLANO C"}));

    // A failing insert leaves the references as they were.
    aba->chkExibirTodosPlanos->click();
    marca(aba->lsvPlanos, QStringLiteral("PLANO B"));
    // Plan B is deleted after the list was filled, so its ticked item still carries a key that no
    // longer exists. The earlier save had already dropped the reference to it.
    db().exec(QStringLiteral("DELETE FROM cntServico WHERE idServico = :id"), {{":id", p2}});
    // The error leaves through the click itself and is not turned into a message by the page.
    EXPECT_THROW(aba->btnGravarReferencia->click(), exq::db::DbError);
    exq::db::Query q(
        db(),
        QStringLiteral("SELECT S.dsServico FROM cntServicoReferenciaPlano R INNER JOIN cntServico S ON "
                       "S.idServico = R.idServicoPlano WHERE R.idReferenciaPlano = :s ORDER BY S.dsServico"),
        {{":s", servico_}});
    QStringList guardados;
    while (q.next())
        guardados << q.text(QStringLiteral("dsServico"));
    // Both references are still there, so whatever the save did before the failing insert was
    // undone.
    EXPECT_EQ(guardados, (QStringList{"PLANO A", "PLANO C"}));
    EXPECT_EQ(db().transactionDepth(), 0);

    // "Gravar" with nothing ticked deletes every reference.
    aba->chkExibirTodosPlanos->setChecked(false);
    // The refill follows the unticked box explicitly, so the list holds only the linked plans
    // before their ticks are cleared.
    aba->Mostra();
    exq::contracts::vinculos::MarcaTodos(aba->lsvPlanos, false);
    aba->btnGravarReferencia->click();
    EXPECT_EQ(linhas(QStringLiteral("cntServicoReferenciaPlano"), QStringLiteral("idReferenciaPlano"), servico_), 0);
    EXPECT_EQ(aba->lsvPlanos->topLevelItemCount(), 0);
}

TEST_P(CadServicoVinculos, MigrationsRefuseNoPlanNoValueAndASecondRowForThePlan)
{
    // The service gets the same two flags as the plans. Without them, its absence from the combo
    // would prove nothing about the page leaving out the service itself.
    flag(servico_, "flUnico", 1);
    flag(servico_, "flAdministrativo", 1);
    plano(QStringLiteral("PLANO PRATA"));
    plano(QStringLiteral("PLANO BRONZE"));
    auto* aba = pagina<AbaServicoMigracao>();
    ASSERT_TRUE(aba);
    // The service itself is not offered.
    EXPECT_EQ(itens(aba->cmbServicoMigracao), (QStringList{"-- ESCOLHA UM SERVIÇO", "PLANO BRONZE", "PLANO PRATA"}));

    struct Caso {
        int plano;
        qint64 centavos;
        QString mensagem;
        bool erro;
    };
    // Position 0 is the prompt, 1 is PLANO BRONZE and 2 is PLANO PRATA. Zero and negative values
    // get the same refusal. The last case repeats the plan with another value, so it is the plan
    // that may not repeat, whatever the amount.
    const Caso casos[] = {
        {0, 15000, QStringLiteral("Escolha um Serviço!"), false},
        {2, 0, QStringLiteral("Informe o Valor para Migração!"), false},
        {2, -100, QStringLiteral("Informe o Valor para Migração!"), false},
        {2, 15050, QStringLiteral("Serviço Incluído com Sucesso!"), false},
        {2, 20000, QStringLiteral("Erro ao Incluir Serviço!"), true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString() + std::to_string(c.centavos));
        exq::test::resetDialogs();
        aba->cmbServicoMigracao->setCurrentIndex(c.plano);
        aba->edtVlMigracao->setValor(Money::fromCents(c.centavos));
        aba->btnAdicionarMigracao->click();
        // Fatal on purpose: the lines below index the first dialog and need it to exist.
        ASSERT_EQ(dialogs().shown.size(), 1);
        EXPECT_EQ(dialogs().shown[0].text, c.mensagem);
        EXPECT_EQ(dialogs().shown[0].icon == exq::DialogService::Icon::Error, c.erro);
    }
    EXPECT_EQ(textos(aba->lsvMigracao), QStringList{"PLANO PRATA"});
    EXPECT_EQ(textos(aba->lsvMigracao, 1), QStringList{"R$ 150,50"});
    // Still 15050 cents, so the refused second row did not overwrite the first.
    EXPECT_EQ(conta(QStringLiteral("SELECT vlMigracao FROM cntServicoMigracao WHERE idServicoAntigo = :s"),
                    {{":s", servico_}}),
              15050);

    // This page removes the ticked rows, so the item is ticked and not selected.
    marca(aba->lsvMigracao, QStringLiteral("PLANO PRATA"));
    aba->btnRemoverMigracao->click();
    EXPECT_EQ(aba->lsvMigracao->topLevelItemCount(), 0);
    EXPECT_EQ(linhas(QStringLiteral("cntServicoMigracao"), QStringLiteral("idServicoAntigo"), servico_), 0);
}

TEST_P(CadServicoVinculos, CoveragesRefuseNoChoiceAndADuplicate)
{
    flag(servico_, "flSeguro", 1);
    const int tipo = insere(QStringLiteral("INSERT INTO cntTipoCobertura (nmTipoCobertura) VALUES ('Morte') RETURNING "
                                           "idTipoCobertura"));
    // 1000000 cents are the R$ 10.000,00 shown below. "Acidente" has no type, and must still be
    // offered and listed.
    db().exec(QStringLiteral("INSERT INTO cntCobertura (nmCobertura, vlCapital, qtdParcelas, qtdBeneficiario, "
                             "idTipoCobertura) VALUES ('Vida', 1000000, 12, 3, :t), ('Acidente', 250050, 1, 1, NULL)"),
              {{":t", tipo}});
    auto* aba = pagina<AbaServicoCoberturas>();
    ASSERT_TRUE(aba);
    EXPECT_EQ(itens(aba->cmbCobertura), (QStringList{"-- ESCOLHA UMA COBERTURA", "Acidente", "Vida"}));
    aba->btnAdicionarCobertura->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Escolha uma Cobertura!"));
    // Adds Vida, then Acidente, then Vida again. The combo keeps its entries after each addition,
    // so the positions stay valid and the third click is the duplicate.
    for (int i : {2, 1, 2}) {
        aba->cmbCobertura->setCurrentIndex(i);
        aba->btnAdicionarCobertura->click();
    }
    // Skips the first message, which came from the click without a choice.
    EXPECT_EQ(dialogs().messages().mid(1),
              (QStringList{"Cobertura incluída com sucesso!", "Cobertura incluída com sucesso!",
                           "Erro ao incluir a Cobertura!"}));
    EXPECT_EQ(aba->cmbCobertura->currentIndex(), 2);
    EXPECT_EQ(textos(aba->lsvCoberturas), (QStringList{"Acidente", "Vida"}));
    const QTreeWidgetItem* vida = aba->lsvCoberturas->topLevelItem(1);
    EXPECT_EQ((QStringList{vida->text(1), vida->text(2), vida->text(3), vida->text(4)}),
              (QStringList{"R$ 10.000,00", "12", "3", "Morte"}));
    marca(aba->lsvCoberturas, QStringLiteral("Vida"));
    aba->btnRemoverCobertura->click();
    EXPECT_EQ(textos(aba->lsvCoberturas), QStringList{"Acidente"});
}

TEST_P(CadServicoVinculos, ClaimDocumentsListTheirKindAndCause)
{
    // The spaces around the name are deliberate: the list must show it trimmed.
    const int rg =
        insere(QStringLiteral("INSERT INTO tbgDocumento (nmDocumento) VALUES (' RG ') RETURNING idDocumento"));
    const int laudo =
        insere(QStringLiteral("INSERT INTO tbgDocumento (nmDocumento) VALUES ('Laudo') RETURNING idDocumento"));
    // One row has both flags set and the other has neither, so each column shows both of its
    // texts: flAssegurado gives Assegurado or Beneficiário, flNatural gives Natural or Acidental.
    db().exec(QStringLiteral("INSERT INTO cntServicoDocumento (idServico, idDocumento, flAssegurado, flNatural) VALUES "
                             "(:s, :rg, 1, 1), (:s, :l, 0, 0)"),
              {{":s", servico_}, {":rg", rg}, {":l", laudo}});
    auto* aba = pagina<AbaServicoSinistroAnexos>();
    ASSERT_TRUE(aba);
    EXPECT_EQ(textos(aba->lsvDocumentos), (QStringList{"RG", "Laudo"}));
    EXPECT_EQ(textos(aba->lsvDocumentos, 1), (QStringList{"Assegurado", "Beneficiário"}));
    EXPECT_EQ(textos(aba->lsvDocumentos, 2), (QStringList{"Natural", "Acidental"}));
    aba->lsvDocumentos->clearSelection();
    aba->btnRemoverDocumento->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione um documento."));
    seleciona(aba->lsvDocumentos, {QStringLiteral("Laudo")});
    aba->btnRemoverDocumento->click();
    EXPECT_EQ(textos(aba->lsvDocumentos), QStringList{"RG"});
}

TEST_P(CadServicoVinculos, BranchesComeFromTheChooserAndGoAfterConfirming)
{
    const int adm = insere(QStringLiteral("INSERT INTO tbgFilialAdministrativa (nmFilialAdministrativa) VALUES "
                                          "('REGIONAL SUL') RETURNING idFilialAdministrativa"));
    for (const char* nome : {"CENTRO", "NORTE"})
        db().exec(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idFilialAdministrativa) VALUES (:n, :a)"),
                  {{":n", QString::fromLatin1(nome)}, {":a", adm}});
    // Counted and not assumed to be two, because the set-up may already contain branches.
    const int filiais = conta(QStringLiteral("SELECT COUNT(*) FROM tbgFilial"));
    auto* aba = pagina<AbaServicoFiliais>();
    ASSERT_TRUE(aba);
    EXPECT_EQ(aba->lsvFiliais->topLevelItemCount(), 0);

    {
        AoAbrir<TfrmEscolherItens> escolhe([&](TfrmEscolherItens* frm) {
            EXPECT_EQ(frm->lsvItens->topLevelItemCount(), filiais);
            for (int i = 0; i < frm->lsvItens->topLevelItemCount(); ++i)
                frm->lsvItens->topLevelItem(i)->setCheckState(0, Qt::Checked);
            frm->btnOK->click();
        });
        aba->btnAdicionarFilial->click();
        ASSERT_TRUE(escolhe.abriu);
    }
    EXPECT_EQ(aba->lsvFiliais->topLevelItemCount(), filiais);
    const QStringList nomes = textos(aba->lsvFiliais);
    // Looked up by name, since other branches may be listed before it. The result is -1 when it is
    // missing, so it is checked before being used as an index.
    const int centro = static_cast<int>(nomes.indexOf(QStringLiteral("CENTRO")));
    ASSERT_GE(centro, 0);
    EXPECT_EQ(aba->lsvFiliais->topLevelItem(centro)->text(1), QStringLiteral("REGIONAL SUL"));
    // Every branch linked: the choice is empty.
    {
        AoAbrir<TfrmEscolherItens> escolhe([&](TfrmEscolherItens* frm) {
            EXPECT_EQ(frm->lsvItens->topLevelItemCount(), 0);
            // The dialog has to be closed here as well, or the click that opened it would not
            // return.
            frm->reject();
        });
        aba->btnAdicionarFilial->click();
        EXPECT_TRUE(escolhe.abriu);
    }

    aba->btnRemoverFilial->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Marque na lista as filiais a serem removidas."));
    // Ticks every row and then frees one, so the removal must take several branches and spare
    // exactly CENTRO.
    aba->chkMarcarTodasFiliais->click();
    marca(aba->lsvFiliais, QStringLiteral("CENTRO"), false);
    dialogs().answers.enqueue(mrYes);
    aba->btnRemoverFilial->click();
    EXPECT_EQ(dialogs().shown.last().text, QStringLiteral("Deseja realmente remover as filiais selecionadas?"));
    EXPECT_EQ(textos(aba->lsvFiliais), QStringList{"CENTRO"});
    // The list refilled with the box ticked comes ticked.
    EXPECT_EQ(aba->lsvFiliais->topLevelItem(0)->checkState(0), Qt::Checked);
}

TEST_P(CadServicoVinculos, ValueAddedItemsSumInFourDecimalsAndShowTwo)
{
    // These amounts carry four decimals: 3333 is 0,3333 and 12345 is 1,2345.
    for (const char* nome : {"ASSIST PET", "ASSIST SAUDE", "DESCONTO FARMACIA"})
        db().exec(QStringLiteral("INSERT INTO fisSVA (dsSVA, vlCustoAtual, vlVendaAtual) VALUES (:n, 3333, 12345)"),
                  {{":n", QString::fromLatin1(nome)}});
    auto* aba = pagina<AbaServicoSVA>();
    ASSERT_TRUE(aba);
    {
        AoAbrir<TfrmEscolherItens> escolhe([&](TfrmEscolherItens* frm) {
            EXPECT_EQ(frm->windowTitle(), QStringLiteral("SVA"));
            EXPECT_EQ(frm->lsvItens->topLevelItemCount(), 3);
            for (int i = 0; i < frm->lsvItens->topLevelItemCount(); ++i)
                frm->lsvItens->topLevelItem(i)->setCheckState(0, Qt::Checked);
            frm->btnOK->click();
        });
        aba->btnAdicionarSVA->click();
        ASSERT_TRUE(escolhe.abriu);
    }
    EXPECT_EQ(textos(aba->lsvSVA), (QStringList{"ASSIST PET", "ASSIST SAUDE", "DESCONTO FARMACIA"}));
    EXPECT_EQ(textos(aba->lsvSVA, 1), (QStringList{"0,33", "0,33", "0,33"}));
    EXPECT_EQ(textos(aba->lsvSVA, 2), (QStringList{"1,23", "1,23", "1,23"}));
    // 0,9999 and 3,7035 summed exactly; the service's 10,00 less 3,7035.
    EXPECT_EQ(aba->lblVlCustoTotal->text(), QStringLiteral("1,00"));
    EXPECT_EQ(aba->lblVlVendaTotal->text(), QStringLiteral("3,70"));
    EXPECT_EQ(aba->lblVlServicoSemSVA->text(), QStringLiteral("6,30"));

    aba->btnRemoverSVA->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Marque na lista o que deve ser removido."));
    marca(aba->lsvSVA, QStringLiteral("ASSIST PET"));
    // The refusal must keep the tick on ASSIST PET. Only ASSIST SAUDE is ticked afterwards, yet
    // the confirmed removal takes both.
    dialogs().answers.enqueue(mrNo);
    aba->btnRemoverSVA->click();
    EXPECT_EQ(aba->lsvSVA->topLevelItemCount(), 3);
    marca(aba->lsvSVA, QStringLiteral("ASSIST SAUDE"));
    dialogs().answers.enqueue(mrYes);
    aba->btnRemoverSVA->click();
    EXPECT_EQ(textos(aba->lsvSVA), QStringList{"DESCONTO FARMACIA"});
    // The totals are worked out again after the removal: one item is left, at 1,2345.
    EXPECT_EQ(aba->lblVlVendaTotal->text(), QStringLiteral("1,23"));
}

} // namespace

// Tests written with TEST_P run only for the parameters an instantiation supplies, so without this
// line none of the suite would run.
EXQ_INSTANTIATE_DB_TEST(CadServicoVinculos);
