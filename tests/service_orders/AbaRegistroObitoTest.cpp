// The death registration's controller: a body part's order, its registry lookups, the second
// wake's and the body's cascades, and the burial's limit.
#include "service_orders/screens/ordem/AbaRegistroObito.h"
#include "core/NumericEdits.h"
#include "core/services/MaskedEdit.h"
#include "core/services/RightsServices.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/Query.h"
#include "service_orders/screens/ordem/AbaCerimonial.h"
#include "service_orders/screens/ordem/AbaComponentes.h"
#include "service_orders/screens/ordem/AbaDetalhamento.h"
#include "service_orders/screens/ordem/AbaInforExtras.h"
#include "service_orders/screens/ordem/AbaOrdemServico.h"
#include "service_orders/screens/ordem/AbaParcelas.h"
#include "service_orders/screens/ordem/AbaSolicitante.h"
#include "service_orders/screens/ordem/CascataEndereco.h"
#include "tests/registries/AoAbrir.h"
#include "tests/service_orders/CadOSFixture.h"
#include "tests/support/PlanoSqlite.h"
#include "tests/support/Usuarios.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using exq::test::dialogs;

namespace {

class ObitoDaOS : public CargaDaOS {};

TEST_P(ObitoDaOS, AnOrderOfABodyPartShowsThePersonAndThePart)
{
    db().exec(QStringLiteral("UPDATE funOS SET flOSDeMembro = 1, nmMembroCorpo = 'PERNA ESQUERDA', "
                             "flOsForaAtuacao = 1, flComTrasladoAereo = 0 WHERE idOS = :id"),
              {{":id", os_}});
    abre();
    mostra(os_);
    EXPECT_EQ(frm->Obito->PgcMembro->currentWidget(), frm->Obito->TbsMembroCorpo);
    EXPECT_EQ(frm->Obito->EdtPessoaMembro->text(), QStringLiteral("JOSÉ DE SOUZA"));
    EXPECT_EQ(frm->Obito->edtMembroCorpo->text(), QStringLiteral("PERNA ESQUERDA"));
    // The deceased's own data is not shown for a part.
    EXPECT_TRUE(frm->Obito->EdtDtFalecimento->Vazio());
    EXPECT_DOUBLE_EQ(frm->Obito->edtPeso->Valor(), 0.0);
    EXPECT_FALSE(abaVisivel(*frm, frm->tsTrasladoAereo));
    EXPECT_TRUE(abaVisivel(*frm, frm->tsServicosForaAtuacao));
    EXPECT_FALSE(abaVisivel(*frm, frm->tsItemAuxiliar));
    EXPECT_TRUE(frm->Ordem->cbbIntermediador->isVisibleTo(frm->tbsPrincipal));
}

// --- lookups ---

// The doctor's combo lists the doctors by name; on SQLite, with no statistics gathered, the few
// doctors drive the join instead of a walk of every person in name order.
TEST_P(ObitoDaOS, TheDoctorsAreListedByNameWithoutWalkingEveryPerson)
{
    auto r = linhas();
    // Zilda's key is below Abel's, her name after his.
    const int zilda = r.pessoa(QStringLiteral("ZILDA MÉDICA"));
    for (int i = 0; i < 40; ++i)
        r.pessoa(QStringLiteral("CLIENTE %1").arg(i));
    const int abel = r.pessoa(QStringLiteral("ABEL MÉDICO"));
    for (const int medico : {zilda, abel})
        db().exec(QStringLiteral("INSERT INTO FunMedico (idPessoa, cdCRM) VALUES (:p, '1')"), {{":p", medico}});
    abre();
    mostra(os_);
    QStringList nomes;
    for (int i = 0; i < frm->Obito->cmbMedico->count(); ++i)
        nomes << frm->Obito->cmbMedico->itemText(i);
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("-- NENHUM --"), QStringLiteral("ABEL MÉDICO"),
                                  QStringLiteral("ZILDA MÉDICA")}));
    if (engine() == exq::db::Engine::Sqlite) {
        const QStringList passos = exq::test::passosDoPlano(db(), exq::service_orders::AbaRegistroObito::SqlMedicos());
        EXPECT_FALSE(exq::test::percorreAsPessoas(passos)) << passos.join(QStringLiteral(" | ")).toStdString();
    }
}

TEST_P(ObitoDaOS, ARegistryLookupGivesItsKeyBackAndCancelChangesNothing)
{
    db().exec(QStringLiteral("INSERT INTO FunCausaMorte (dsCausaMorte, flNatural) VALUES ('INFARTO', 1)"));
    const int infarto = db().scalar(QStringLiteral("SELECT MAX(idCausaMorte) FROM FunCausaMorte")).toInt();
    abre();
    mostra(os_);
    frm->tbtAlteraClick();
    {
        AoAbrir<TfrmCad_SP> escolhe([&](TfrmCad_SP* tela) {
            for (int linha = 0; linha < tela->QRY->rowCount(); ++linha) {
                tela->QRY->setRecNo(linha);
                if (tela->QRY->FieldByName(QStringLiteral("idCausaMorte")).toInt() == infarto)
                    break;
            }
            tela->btnOKClick();
        });
        frm->Obito->btnCausaMorteClick();
        EXPECT_TRUE(escolhe.abriu);
    }
    EXPECT_EQ(frm->Estado.Obito.idCausaMorte, infarto);
    EXPECT_EQ(frm->Obito->cmbCausaMorte->currentText(), QStringLiteral("INFARTO"));
    {
        AoAbrir<TfrmCad_SP> cancela([](TfrmCad_SP* tela) { tela->reject(); });
        frm->Obito->btnCausaMorteClick();
        EXPECT_TRUE(cancela.abriu);
    }
    EXPECT_EQ(frm->Estado.Obito.idCausaMorte, infarto);
    frm->tbtCancelaClick();
}

// Every field the save requires carries the mark the others carry.
TEST_P(ObitoDaOS, TheFieldsTheSaveRequiresAreMarked)
{
    abre();
    QStringList rotulos;
    for (const QLabel* rotulo : frm->Obito->TbsFalecido->findChildren<QLabel*>())
        rotulos << rotulo->text();
    for (const char* marcado : {"Tipo de Aposentadoria*", "Peso*", "Altura*", "Religião*", "Data de Nascimento*"})
        EXPECT_TRUE(rotulos.contains(QString::fromUtf8(marcado))) << marcado;
    EXPECT_EQ(frm->Obito->lblPessoaMembro->text(), QStringLiteral("Nome da Pessoa*"));
    EXPECT_EQ(frm->Obito->lblMembroCorpo->text(), QStringLiteral("Membro do corpo*"));
    EXPECT_EQ(frm->Solicitante->lblNmMaeSolicitante->text(), QStringLiteral("Nome da Mãe do Solicitante*"));
}

// "..." beside the retirement type opens its registry; the list is filled again when the
// lookup closes, with the type chosen there, or with a type registered there and not chosen.
TEST_P(ObitoDaOS, TheRetirementTypeIsPickedInItsRegistryAndItsListFollows)
{
    const auto tipo = [this](const char* nome) {
        return db()
            .scalar(QStringLiteral("INSERT INTO tbgTipoAposentadoria (nmTipoAposentadoria) VALUES (:n) "
                                   "RETURNING idTipoAposentadoria"),
                    {{":n", QString::fromUtf8(nome)}})
            .toInt();
    };
    const int idade = tipo("POR IDADE");
    abre();
    mostra(os_);
    frm->tbtAlteraClick();
    auto* lista = frm->Obito->cmbTipoAposentadoria;
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(frm->Obito->btnTipoAposentadoria->text(), QStringLiteral("..."));
    // Registered in the lookup, which is then closed without a choice.
    {
        AoAbrir<TfrmCad_SP> cancela([&](TfrmCad_SP* tela) {
            tipo("POR INVALIDEZ");
            tela->reject();
        });
        frm->Obito->btnTipoAposentadoria->click();
        EXPECT_TRUE(cancela.abriu);
    }
    EXPECT_EQ(lista->count(), 3);
    EXPECT_NE(lista->findText(QStringLiteral("POR INVALIDEZ")), -1);
    EXPECT_EQ(lista->currentIndex(), 0) << "no type was chosen";
    // Chosen in the lookup.
    {
        AoAbrir<TfrmCad_SP> escolhe([&](TfrmCad_SP* tela) {
            for (int linha = 0; linha < tela->QRY->rowCount(); ++linha) {
                tela->QRY->setRecNo(linha);
                if (tela->QRY->FieldByName(QStringLiteral("idTipoAposentadoria")).toInt() == idade)
                    break;
            }
            tela->btnOKClick();
        });
        frm->Obito->btnTipoAposentadoria->click();
        EXPECT_TRUE(escolhe.abriu);
    }
    EXPECT_EQ(frm->Estado.Obito.idTipoAposentadoria, idade);
    EXPECT_EQ(lista->currentText(), QStringLiteral("POR IDADE"));
    frm->AbandonaEdicao();
}

// The deceased's person lookup opens as the applicant's: on the search list, not on a blank
// registration form (a new person is registered from the list).
TEST_P(ObitoDaOS, TheDeceasedsLookupOpensOnTheSearchListAsTheApplicantsDoes)
{
    abre();
    frm->tbtIncluiClick();
    frm->Ordem->chbFlAssociado->click();
    ASSERT_FALSE(frm->Estado.Ordem.OSAssociado);
    struct Caso {
        const char* nome;
        std::function<void()> clica;
    };
    const QList<Caso> casos = {
        {"applicant", [this] { frm->Solicitante->btnSolicitante->click(); }},
        {"deceased", [this] { frm->Obito->btnNmPessoaFalecida->click(); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TOperacao aoAbrir = TOperacao::i;
        bool naLista = false;
        AoAbrir<TfrmCad_SP> olha([&](TfrmCad_SP* tela) {
            aoAbrir = tela->Op;
            naLista = tela->PGC->currentWidget() == tela->tbsLista;
            tela->reject();
        });
        caso.clica();
        ASSERT_TRUE(olha.abriu);
        EXPECT_EQ(aoAbrir, TOperacao::b);
        EXPECT_TRUE(naLista);
    }
    EXPECT_EQ(frm->Estado.Obito.idPessoaFalecida, 0);
    frm->AbandonaEdicao();
}

TEST_P(ObitoDaOS, TheBurialMayNotBeLaterThan72HoursAfterTheDeath)
{
    abre();
    mostra(os_);
    frm->tbtAlteraClick();
    struct Caso {
        QString sepultamento;
        bool recusa;
    };
    for (const Caso& caso : {Caso{QStringLiteral("12/05/2024"), false}, Caso{QStringLiteral("13/05/2024"), true},
                             Caso{QStringLiteral("09/05/2024"), false}}) {
        SCOPED_TRACE(caso.sepultamento.toStdString());
        exq::test::resetDialogs();
        frm->Obito->EdtDtSepultamento->setTexto(caso.sepultamento);
        frm->Obito->EdtDtSepultamentoExit();
        EXPECT_EQ(dialogs().messages().size(), caso.recusa ? 1 : 0);
        if (caso.recusa) {
            EXPECT_EQ(
                dialogs().lastMessage(),
                QStringLiteral("A Data do Sepultamento não pode ser maior que 72h a contar da Data de Falecimento!"));
        }
    }
    frm->tbtCancelaClick();
}

TEST_P(ObitoDaOS, TheWakeAndBodyCascadesKeepTheirKeysUntilChosen)
{
    abre();
    mostra(os_);
    frm->tbtAlteraClick();
    // A street the address view does not know leaves every level on its prompt.
    frm->Estado.Obito.idLogradouroVelorio2 = 999999;
    frm->Obito->PosicionaEnderecoVelorio2();
    EXPECT_EQ(frm->Obito->velorio2->estado->currentText(), QStringLiteral("---"));
    EXPECT_EQ(frm->Obito->velorio2->logradouro->currentText(), QStringLiteral("-- Selecione um Logradouro -"));
    // The body's city is cleared with a new state while its key stays until a city is chosen.
    auto* corpo = frm->Obito->corpo;
    corpo->estado->setCurrentIndex(corpo->estado->findText(QStringLiteral("SP")));
    frm->Obito->cbbEstadoCorpoClick();
    EXPECT_EQ(frm->Estado.Obito.idEstadoCorpo, casa_.idEstado);
    EXPECT_EQ(corpo->cidade->currentText(), QStringLiteral("-- Selecione uma Cidade -"));
    EXPECT_EQ(frm->Estado.Obito.idCidadeCorpo, velorio_.idCidade);
    frm->tbtCancelaClick();
}

// A birth or death date that is no date is refused on leaving the field; a real one is not.
TEST_P(ObitoDaOS, ADateThatIsNoDateIsRefusedOnTheDeathRecordTab)
{
    abre();
    mostra(os_);
    frm->tbtAlteraClick();
    frm->pgcDados->setCurrentWidget(frm->TbsRegistroDeObito);
    frm->Obito->PgcMembro->setCurrentWidget(frm->Obito->TbsFalecido);
    frm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
    // Leaving the field for the next one, as Tab does.
    const auto sai = [this](QWidget* campo) {
        campo->setFocus(Qt::TabFocusReason);
        frm->Obito->EdtHrFalecimento->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    };
    for (exq::MaskedEdit* campo : {frm->Obito->EdtDtNascimento, frm->Obito->EdtDtFalecimento}) {
        SCOPED_TRACE(campo->objectName().toStdString());
        exq::test::resetDialogs();
        campo->setTexto(QStringLiteral("31/02/2025"));
        sai(campo);
        EXPECT_EQ(dialogs().messages().size(), 1);
        EXPECT_TRUE(dialogs().lastMessage().endsWith(QStringLiteral("digitada acima é inválida!")));
        exq::test::resetDialogs();
        campo->setTexto(QStringLiteral("28/02/2025"));
        sai(campo);
        EXPECT_TRUE(dialogs().messages().isEmpty());
    }
    frm->tbtCancelaClick();
}

// Whatever the death date holds, Cancel and Esc get the user out: the date's own check runs
// only when he goes on to another field of the order, never when a message or a question
// opens over the screen or a button takes the focus.
TEST_P(ObitoDaOS, ADateThatIsNoDateNeverKeepsTheUserFromLeaving)
{
    abre();
    mostra(os_);
    frm->tbtAlteraClick();
    ASSERT_EQ(frm->Op, TOperacao::u);
    frm->pgcDados->setCurrentWidget(frm->TbsRegistroDeObito);
    frm->Obito->PgcMembro->setCurrentWidget(frm->Obito->TbsFalecido);
    frm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
    exq::MaskedEdit* data = frm->Obito->EdtDtFalecimento;
    data->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), data);
    data->setTexto(QStringLiteral("31/02/2026"));
    exq::test::resetDialogs();

    QFocusEvent janela(QEvent::FocusOut, Qt::ActiveWindowFocusReason); // a message box opening
    QApplication::sendEvent(data, &janela);
    EXPECT_TRUE(dialogs().shown.isEmpty());
    frm->Obito->btnCausaMorte->setFocus(Qt::MouseFocusReason); // a button: a lookup, Cancel
    EXPECT_TRUE(dialogs().shown.isEmpty());

    data->setFocus(Qt::TabFocusReason);
    frm->Obito->EdtHrFalecimento->setFocus(Qt::TabFocusReason); // on to the next field
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("A data de Falecimento digitada acima é inválida!")});
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), data) << "back to the date";

    // Esc asks about the changes alone; "Não" keeps the edit.
    exq::test::resetDialogs();
    dialogs().answers.enqueue(mrNo);
    QTest::keyClick(data, Qt::Key_Escape);
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown[0].text, QStringLiteral("Deseja cancelar as alterações?"));
    EXPECT_EQ(frm->Op, TOperacao::u);
    EXPECT_TRUE(frm->isVisible());

    // "Cancela" cancels.
    exq::test::resetDialogs();
    dialogs().answers.enqueue(mrYes);
    QTest::mouseClick(frm->tbtCancela, Qt::LeftButton);
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown[0].text, QStringLiteral("Deseja cancelar as alterações?"));
    EXPECT_EQ(frm->Op, TOperacao::b);
    EXPECT_EQ(frm->PGC->currentWidget(), frm->tbsLista);
}

EXQ_INSTANTIATE_DB_TEST(ObitoDaOS);

} // namespace
