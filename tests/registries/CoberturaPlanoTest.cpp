// Plan coverages: their services added through the chooser and removed, each run all or none.
#include "platform/db/Money.h"
#include "registries/screens/ufrmCadCoberturaPlano.h"
#include "registries/screens/ufrmSelecionaServico.h"
#include "tests/registries/RegistrySession.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

using exq::test::dialogs;

namespace {

// Drives the plan coverage screen and its service chooser through their own click handlers, then
// checks the lists on screen and the rows left in the tables. The fixture seeds two groups of
// services and shows the screen, novaCobertura saves a coverage that services can be attached to,
// and adiciona picks services by name. The chooser is modal, so what a test does inside it is
// queued through NoSeletor before the click that opens it. Lists are compared as "name|price" text
// in display order.
QStringList textos(const QTreeWidget* lista)
{
    QStringList linhas;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        linhas << lista->topLevelItem(i)->text(0) + QLatin1Char('|') + lista->topLevelItem(i)->text(1);
    return linhas;
}

// Works the chooser once it shows, while `abre` blocks on it.
void NoSeletor(std::function<void(TfrmSelecionaServico*)> passo, std::function<void()> abre)
{
    // Set only once the steps are about to run in the chooser. Without it, a button that opened
    // nothing would skip the checks inside `passo` unnoticed.
    bool rodou = false;
    // A zero-delay timer fires from the event loop, and the chooser's own modal loop is what runs
    // it here. It has to be queued before `abre`, which does not return until the chooser closes.
    QTimer::singleShot(0, [&] {
        auto* seletor = qobject_cast<TfrmSelecionaServico*>(QApplication::activeModalWidget());
        // ASSERT leaves only this lambda, so `rodou` stays false and the check after `abre` fails
        // as well.
        ASSERT_NE(seletor, nullptr);
        rodou = true;
        passo(seletor);
    });
    abre();
    EXPECT_TRUE(rodou);
}

// Ticks rows by exact name. A name that is not in the list ticks nothing and reports nothing, so
// callers check the resulting list themselves.
void marca(QTreeWidget* lista, const QString& texto)
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (lista->topLevelItem(i)->text(0) == texto)
            lista->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

class CoberturaPlano : public RegistrySession {
protected:
    void Prepara() override
    {
        const int funeral = grupo(QStringLiteral("FUNERAL"));
        const int saude = grupo(QStringLiteral("SAÚDE"));
        servico(QStringLiteral("Urna"), 123450, funeral);
        servico(QStringLiteral("Coroa de flores"), 9900, funeral);
        servico(QStringLiteral("Consulta"), 5000, saude);
        // The inactive service is seeded to be absent: the exact list expected from the chooser
        // has no "Inativo".
        servico(QStringLiteral("Inativo"), 100, saude, false);
        frm = std::make_unique<TfrmCadCoberturaPlano>();
        frm->show();
    }
    void TearDown() override
    {
        // The screen goes first, while the session it was built in is still up.
        frm.reset();
        SessionTest::TearDown();
    }
    int grupo(const QString& nome)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO cntGrupoServico (nmGrupoServico) VALUES (:nm) RETURNING "
                                   "idGrupoServico"),
                    {{":nm", nome}})
            .toInt();
    }
    // The price is a whole number of centavos, so 123450 is shown as 1.234,50.
    int servico(const QString& nome, qint64 centavos, int idGrupo, bool ativo = true)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO cntServico (dsServico, vlServico, idGrupoServico, flAtivo) "
                                   "VALUES (:ds, :vl, :g, :at) RETURNING idServico"),
                    {{":ds", nome}, {":vl", centavos}, {":g", idGrupo}, {":at", ativo ? 1 : 0}})
            .toInt();
    }
    // A saved coverage, shown at rest on its services tab.
    void novaCobertura(const QString& nome)
    {
        frm->tbtIncluiClick();
        frm->edtNome->setText(nome);
        frm->mmoObservacao->setPlainText(QStringLiteral("Plano básico"));
        frm->tbtGravaClick();
        // A positive key shows that the insert was stored, which the services tab needs to attach
        // anything. A failed ASSERT returns from this helper only, not from the test that called
        // it.
        ASSERT_GT(frm->ChaveID, 0);
        frm->pgcDados->setCurrentWidget(frm->tbsServicos);
    }
    void adiciona(const QStringList& nomes)
    {
        NoSeletor(
            [&](TfrmSelecionaServico* s) {
                for (const QString& nome : nomes)
                    marca(s->lsvServicos, nome);
                s->btnOKClick();
            },
            [&] { frm->btnAdicionarServicoClick(); });
    }
    // Created by Prepara after the services are seeded and destroyed by TearDown, so each test
    // starts with a screen of its own.
    std::unique_ptr<TfrmCadCoberturaPlano> frm;
};

TEST_P(CoberturaPlano, ChooserNeverOffersAServiceTheCoverageHolds)
{
    novaCobertura(QStringLiteral("Cobertura Ouro"));
    NoSeletor(
        [](TfrmSelecionaServico* s) {
            EXPECT_EQ(s->cbbGrupoServico->itemText(0), QStringLiteral("-- TODOS OS GRUPOS --"));
            // The order is by name, not by insertion: "Urna" was seeded first and comes last.
            EXPECT_EQ(textos(s->lsvServicos),
                      (QStringList{QStringLiteral("Consulta|50,00"), QStringLiteral("Coroa de flores|99,00"),
                                   QStringLiteral("Urna|1.234,50")}));
            s->btnOKClick(); // nothing ticked
            EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione pelo menos um serviço na lista."));
            // The same chooser goes on after the warning, and the service ticked now has to reach
            // the coverage.
            marca(s->lsvServicos, QStringLiteral("Urna"));
            s->btnOKClick();
        },
        [&] { frm->btnAdicionarServicoClick(); });
    EXPECT_EQ(textos(frm->lsvServicos), QStringList{QStringLiteral("Urna|1.234,50")});

    NoSeletor(
        [](TfrmSelecionaServico* s) {
            EXPECT_EQ(textos(s->lsvServicos),
                      (QStringList{QStringLiteral("Consulta|50,00"), QStringLiteral("Coroa de flores|99,00")}));
            // Choosing the group and rebuilding the list are separate steps here. FUNERAL holds
            // "Urna" and "Coroa de flores", but the coverage already has the first, so the group
            // filter and the exclusion together leave one row.
            s->cbbGrupoServico->setCurrentIndex(s->cbbGrupoServico->findText(QStringLiteral("FUNERAL")));
            s->MontaServicos();
            EXPECT_EQ(textos(s->lsvServicos), QStringList{QStringLiteral("Coroa de flores|99,00")});
            // Ends the modal loop without adding anything; `abre` would otherwise keep blocking.
            s->setModalResult(mrCancel);
        },
        [&] { frm->btnAdicionarServicoClick(); });
}

TEST_P(CoberturaPlano, MarkAllThenRemoveEmptiesTheCoverageAfterOneQuestion)
{
    novaCobertura(QStringLiteral("Cobertura Prata"));
    // Nothing is ticked, so the answer is a warning and not a question, which matters for the
    // count at the end.
    frm->btnRemoverServicoClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione os serviços a serem removidos."));
    adiciona({QStringLiteral("Urna"), QStringLiteral("Consulta")});
    ASSERT_EQ(frm->lsvServicos->topLevelItemCount(), 2);
    frm->chbMarcarTodos->click();
    // The question is asked inside the click handler, so its answer must be queued beforehand.
    dialogs().answers.enqueue(mrYes);
    frm->btnRemoverServicoClick();
    EXPECT_EQ(frm->lsvServicos->topLevelItemCount(), 0);
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Serviços removidos com sucesso!"));
    // Goes through every dialog of the test, adding 1 for a question and 0 for other kinds. Two
    // services were removed, so asking once per service would give 2.
    int perguntas = 0;
    for (const auto& mostrado : dialogs().shown)
        perguntas += mostrado.kind == QStringLiteral("question");
    EXPECT_EQ(perguntas, 1);
}

TEST_P(CoberturaPlano, AddingAndRemovingAreAllOrNothing)
{
    novaCobertura(QStringLiteral("Cobertura Bronze"));
    // Another coverage holds "Urna", and a service may be in one coverage only for this test:
    // adding "Consulta" and "Urna" fails on the second and keeps neither.
    db().exec(QStringLiteral("CREATE UNIQUE INDEX tstServicoUmaCobertura ON funServicoCobertura (idServico)"));
    const int outra = db().scalar(QStringLiteral("INSERT INTO funCoberturaPlano (nmCobertura) VALUES ('Outra') "
                                                 "RETURNING idCobertura"))
                          .toInt();
    db().exec(QStringLiteral("INSERT INTO funServicoCobertura (idCobertura, idServico) SELECT :c, idServico FROM "
                             "cntServico WHERE dsServico = 'Urna'"),
              {{":c", outra}});
    adiciona({QStringLiteral("Consulta"), QStringLiteral("Urna")});
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Tentativa de Inserir falhou!"));
    // "Consulta" alone breaks no rule, so an empty list shows that its insert was undone along
    // with the failed one.
    EXPECT_EQ(frm->lsvServicos->topLevelItemCount(), 0);

    // Neither service is held by the other coverage, so the unique index lets both in.
    adiciona({QStringLiteral("Consulta"), QStringLiteral("Coroa de flores")});
    ASSERT_EQ(frm->lsvServicos->topLevelItemCount(), 2);
    // One of the two rows goes behind the screen's back: removing both fails and keeps the other.
    db().exec(QStringLiteral("DELETE FROM funServicoCobertura WHERE idServico = (SELECT idServico FROM cntServico "
                             "WHERE dsServico = 'Consulta')"));
    // The screen still lists both services, so the deleted row is ticked too and its removal finds
    // nothing to delete.
    frm->chbMarcarTodos->click();
    dialogs().answers.enqueue(mrYes);
    frm->btnRemoverServicoClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Tentativa de Excluir falhou!"));
    // "Consulta" has gone from the list although the removal failed, so the list was read again
    // from the table. "Coroa de flores" is still there because its delete was undone.
    EXPECT_EQ(textos(frm->lsvServicos), QStringList{QStringLiteral("Coroa de flores|99,00")});
}

TEST_P(CoberturaPlano, CoverageIsSavedSearchedAndDeletedWithItsServices)
{
    novaCobertura(QStringLiteral("Cobertura Família"));
    adiciona({QStringLiteral("Urna")});
    const int id = frm->ChaveID;
    frm->PGC->setCurrentWidget(frm->tbsLista);
    frm->cmbLocalizaPor->setCurrentIndex(1); // "Observação"
    // Typed without the accent and without the first word, it must still find "Plano básico".
    frm->edtTextoLocaliza->setText(QStringLiteral("basico"));
    frm->btnLocalizaClick();
    ASSERT_EQ(frm->QRY->rowCount(), 1);
    // Opening the found row has to load the same record, since the delete below acts on the
    // current key.
    frm->DBGDblClick();
    EXPECT_EQ(frm->ChaveID, id);
    dialogs().answers.enqueue(mrYes);
    frm->tbtExcluiClick();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funCoberturaPlano")).toInt(), 0);
    // This coverage was the only one, so any row left here would be a service link without its
    // coverage.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funServicoCobertura")).toInt(), 0);
}

// A coverage without a name is refused, naming the field; the insert goes on with what was
// typed, and stores nothing.
TEST_P(CoberturaPlano, CoverageWithoutANameIsRefused)
{
    frm->tbtIncluiClick();
    // Spaces alone must count as no name, so a check for an empty string would not be enough.
    frm->edtNome->setText(QStringLiteral("   "));
    frm->mmoObservacao->setPlainText(QStringLiteral("Sem nome"));
    frm->tbtGravaClick();
    // Compares the whole list of messages, so a second dialog would fail the test too.
    EXPECT_EQ(
        dialogs().messages(),
        QStringList{QStringLiteral("Tentativa de Inserir falhou!\n\nO campo \"Nome da Cobertura\" é obrigatório.")});
    EXPECT_EQ(frm->Operacao(), TOperacao::i);
    EXPECT_EQ(frm->mmoObservacao->toPlainText(), QStringLiteral("Sem nome"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funCoberturaPlano")).toInt(), 0);
}

// GoogleTest runs a TEST_P body only for the parameters instantiated for its fixture; without this
// line none of the tests above would run.
EXQ_INSTANTIATE_DB_TEST(CoberturaPlano);

} // namespace
