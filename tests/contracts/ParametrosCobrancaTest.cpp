// The collection parameters screen and its base: reading and writing typed parameters by
// name, the Bradesco tabs and the boleto limits, on both engines, from the real first set-up.
#include "contracts/LimitesDeBoleto.h"
#include "contracts/screens/ufrmParametros.h"
#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "platform/db/Query.h"
#include "tests/contracts/CobrancaSession.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <memory>

using exq::Money;
using exq::test::dialogs;
namespace chave = exq::contracts::chave;

namespace {

// Checks what the parameters screen stores in cntParametro and what it shows again, by working its
// controls and then reading the table with separate SQL. A typical test seeds rows, opens the
// screen with abre(), picks a tab, fills it, calls btnSalvarClick() and compares rows, messages
// and controls. The tab has to be picked before the save, because the save takes the tab on show.
// Two key prefixes tell the customer kinds apart, and their dash at the end keeps a LIKE search
// for the first from matching keys of the second. Later tests call the base's read, write and
// delete methods directly.
const QString kAssociado = QStringLiteral("BOLETO EXEQUORIO BRADESCO - ");
const QString kParticular = QStringLiteral("BOLETO EXEQUORIO BRADESCO PARTICULAR - ");

// Adds to the session the means to open the screen, look at stored rows and provoke a failing
// write. The lookups go straight to the table and not through the screen, so a mistake made alike
// in the screen's reading and writing would still show.
class ParametrosCobranca : public exq::test::CobrancaSession {
protected:
    // The caller owns the screen, and letting the pointer go destroys it. Some tests use that to
    // end one screen before opening a second, which then has no control values left over and must
    // get them from the table.
    std::unique_ptr<TfrmParametros> abre()
    {
        auto tela = std::make_unique<TfrmParametros>();
        tela->show();
        return tela;
    }
    // A column can't be a bound value in SQL, so its name is put into the text while the
    // parameter's name is bound. Use it for names stored once: with two rows of one name, nothing
    // here says which of them is read.
    QVariant coluna(const QString& nome, const QString& col)
    {
        // The column name comes from the test itself.
        return valor(QStringLiteral("SELECT %1 FROM cntParametro WHERE nmParametro = :n").arg(col), {{":n", nome}});
    }
    // The % is added here, so prefixo is given without it. A % or _ inside prefixo would act as a
    // wildcard and could count foreign keys.
    int linhas(const QString& prefixo)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM cntParametro WHERE nmParametro LIKE :p"),
                     {{":p", prefixo + QLatin1Char('%')}})
            .toInt();
    }
    // Makes the writes of one parameter fail: updates of it are skipped (the procedure then
    // answers -1) or, with `erro`, every insert or update of it raises an error.
    void falhaAoGravar(const QString& nome, bool erro)
    {
        // A trigger body takes no bound values, so nome is pasted into the text and mustn't
        // contain a quote. The trigger names are fixed, so a second call can't create them until
        // those of the first have been dropped.
        if (engine() == exq::db::Engine::Sqlite) {
            // An SQLite trigger serves one event, hence the two triggers trFalhaINSERT and
            // trFalhaUPDATE. IGNORE drops the row's write without an error, while ABORT makes the
            // statement fail.
            for (const char* evento : {"INSERT", "UPDATE"})
                db().exec(QStringLiteral("CREATE TRIGGER trFalha%1 BEFORE %1 ON cntParametro WHEN NEW.nmParametro = "
                                         "'%2' BEGIN SELECT RAISE(%3); END")
                              .arg(QString::fromLatin1(evento), nome,
                                   erro ? QStringLiteral("ABORT, 'falha simulada'") : QStringLiteral("IGNORE")));
            return;
        }
        // PostgreSQL keeps the body in a function, which has to exist before the trigger names it.
        // In a BEFORE row trigger RETURN NULL skips the row and RETURN NEW lets it through, so
        // writes of other parameters go on as usual.
        db().exec(
            QStringLiteral("CREATE FUNCTION fnFalha() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                           "IF NEW.nmParametro = '%1' THEN %2; END IF; RETURN NEW; END $$")
                .arg(nome, erro ? QStringLiteral("RAISE EXCEPTION 'falha simulada'") : QStringLiteral("RETURN NULL")));
        db().exec(QStringLiteral("CREATE TRIGGER trFalha BEFORE INSERT OR UPDATE ON cntParametro FOR EACH ROW "
                                 "EXECUTE FUNCTION fnFalha()"));
    }
    // Fills the 17 controls of a tab, eleven single ones and six instruction lines, with values
    // that pass the checks made on saving. The masked fields get bare characters and the mask
    // supplies the punctuation: 12345 is stored as 1234-5. A test that needs a bad value calls
    // this first and then spoils one field.
    static void preenche(TfrmParametros::AbaBoleto& aba)
    {
        aba.edtCdEmpresa->setValor(4321);
        aba.edtDsLocalPagamento->setText(QStringLiteral("Pagável em qualquer banco"));
        aba.edtNmCedente->setText(QStringLiteral("Funerária São José"));
        aba.edtDsEnderecoBeneficiario->setText(QStringLiteral("Rua A, 1, Centro, Itu, SP, 13300-000"));
        aba.edtCdCedente->setTexto(QStringLiteral("12345"));
        // The check digits 81 are right for the twelve digits before them. The weighted sum of the
        // twelve is 102, which leaves 3 modulo 11 and gives 11 - 3 = 8; with that 8 included the
        // sum is 120, which leaves 10 and gives 1. Ending in 82 instead makes the save refuse the
        // tab.
        aba.edtCdCNPJCedente->setTexto(QStringLiteral("11222333000181"));
        aba.edtCdAgencia->setTexto(QStringLiteral("1234"));
        aba.edtCdConta->setTexto(QStringLiteral("0012345P"));
        aba.edtCdCarteira->setTexto(QStringLiteral("09"));
        // The species number is the item's data, so the choice doesn't depend on the position or
        // the wording of the list.
        aba.cmbEspecieDoc->setCurrentIndex(aba.cmbEspecieDoc->findData(12));
        aba.cmbCdAceite->setCurrentIndex(aba.cmbCdAceite->findText(QStringLiteral("A")));
        for (int i = 0; i < 6; ++i)
            aba.edtDsInstrucoes[i]->setText(QStringLiteral("Instrução %1").arg(i + 1));
    }
};

// With no rows stored, the screen must come up with values of its own: 0 for the company number, N
// for acceptance, no species, no minimum and 12 boletos. Both customer tabs run through the same
// checks, so a default missing from one of them is noticed.
TEST_P(ParametrosCobranca, AnEmptyTableShowsTheDefaults)
{
    auto tela = abre();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Parâmetros"));
    EXPECT_EQ(tela->PGC->currentIndex(), TfrmParametros::kAbaAssociado);
    EXPECT_EQ(tela->PGC->tabText(0), QStringLiteral("Boletos - OS de Associado"));
    EXPECT_EQ(tela->PGC->tabText(1), QStringLiteral("Boletos - OS Particular"));
    EXPECT_EQ(tela->PGC->tabText(2), QStringLiteral("Limites para Boletos"));
    for (int indice : {TfrmParametros::kAbaAssociado, TfrmParametros::kAbaParticular}) {
        tela->PGC->setCurrentIndex(indice);
        // The comparison with 0 relies on kAbaAssociado being the first tab.
        TfrmParametros::AbaBoleto& aba = indice == 0 ? tela->Associado : tela->Particular;
        EXPECT_EQ(aba.edtCdEmpresa->Valor(), 0);
        EXPECT_EQ(aba.edtNmCedente->text(), QString());
        EXPECT_TRUE(aba.edtCdCedente->Vazio());
        EXPECT_EQ(aba.cmbCdAceite->currentText(), QStringLiteral("N"));
        EXPECT_EQ(aba.cmbEspecieDoc->currentIndex(), -1) << "no species";
        EXPECT_EQ(aba.cmbEspecieDoc->count(), 9);
        EXPECT_EQ(aba.edtDsInstrucoes[5]->text(), QString());
        // The tab says that the boletos read other keys, and which.
        const auto* aviso = aba.tbs->findChild<QLabel*>(QStringLiteral("lblChavesDosBoletos") +
                                                        (indice == 0 ? QString() : QStringLiteral("_Particular")));
        // This is an ASSERT because the next line follows the pointer.
        ASSERT_NE(aviso, nullptr);
        EXPECT_TRUE(aviso->text().contains(QStringLiteral("BOLETO ADM BRADESCO - Cedente"))) << aviso->text();
    }
    tela->PGC->setCurrentIndex(TfrmParametros::kAbaLimites);
    EXPECT_EQ(tela->edtVlMinimoBoletoAssociado->Valor(), Money());
    EXPECT_EQ(tela->edtVlMinimoBoletoParticularAcordo->Valor(), Money());
    // A missing maximum shows as 12, the number LeLimitesDeBoleto() also gives for a missing row.
    // The two must agree, or a payment plan would use a limit other than the one on the screen.
    for (TIntegerEdt* qtd : {tela->edtQtMaximaBoletosPorOSAssociado, tela->edtQtMaximaBoletosAssociadoAcordo,
                             tela->edtQtMaximaBoletosPorOSParticular, tela->edtQtMaximaBoletosParticularAcordo})
        EXPECT_EQ(qtd->Valor(), 12);
    // The controls carry the names the private-customer tab gives them.
    EXPECT_EQ(tela->findChild<QLineEdit*>(QStringLiteral("edtDsInstrucoes_Particular6")),
              tela->Particular.edtDsInstrucoes[5]);
    EXPECT_NE(tela->findChild<QComboBox*>(QStringLiteral("cmbEspecieDoc_Particular")), nullptr);
}

// Saves one tab, lets the screen go, checks the raw rows and then opens a new screen on them. The
// stored text keeps the mask's punctuation, so the new screen has to take 11.222.333/0001-81 back
// into the masked field without doubling or losing a character.
TEST_P(ParametrosCobranca, ABradescoTabRoundTripsWithMaskLiteralsAndSpeciesByTextAndNumber)
{
    {
        auto tela = abre();
        tela->PGC->setCurrentIndex(TfrmParametros::kAbaParticular);
        preenche(tela->Particular);
        tela->btnSalvarClick();
    }
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Parâmetros gravados."));
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Information);
    // The 17 controls give 18 rows, because the species takes two parameters: its letters in one
    // and its number in the other.
    EXPECT_EQ(linhas(kParticular), 18);
    EXPECT_EQ(linhas(kAssociado), 0) << "only the tab on show is saved";
    EXPECT_EQ(coluna(kParticular + QStringLiteral("Cód. Cedente"), QStringLiteral("vlTexto")).toString(),
              QStringLiteral("1234-5"));
    EXPECT_EQ(coluna(kParticular + QStringLiteral("CNPJ do Cedente"), QStringLiteral("vlTexto")).toString(),
              QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(coluna(kParticular + QStringLiteral("Cód. Agência"), QStringLiteral("vlTexto")).toString(),
              QStringLiteral("123-4"));
    // The account begins with zeros and ends in a letter, so it has to be kept as text; a numeric
    // column would lose both.
    EXPECT_EQ(coluna(kParticular + QStringLiteral("Conta do Cedente"), QStringLiteral("vlTexto")).toString(),
              QStringLiteral("0012345-P"));
    // The list shows "DS - Duplicata de Serv." but just the part before the dash is stored, with
    // the number 12 in a parameter of its own.
    EXPECT_EQ(coluna(kParticular + QStringLiteral("Espécie Doc."), QStringLiteral("vlTexto")).toString(),
              QStringLiteral("DS"));
    EXPECT_DOUBLE_EQ(coluna(kParticular + QStringLiteral("Num. Espécie Doc."), QStringLiteral("vlReal")).toDouble(),
                     12);
    EXPECT_DOUBLE_EQ(coluna(kParticular + QStringLiteral("Cód. Empresa"), QStringLiteral("vlReal")).toDouble(), 4321);
    EXPECT_EQ(coluna(kParticular + QStringLiteral("Aceite"), QStringLiteral("vlTexto")).toString(),
              QStringLiteral("A"));
    EXPECT_EQ(coluna(kParticular + QStringLiteral("Cedente"), QStringLiteral("idUsuario")).toInt(), Local->idUsuario);

    // Read back as written; a second save updates the same rows.
    auto tela = abre();
    tela->PGC->setCurrentIndex(TfrmParametros::kAbaParticular);
    const TfrmParametros::AbaBoleto& aba = tela->Particular;
    EXPECT_EQ(aba.edtCdEmpresa->Valor(), 4321);
    EXPECT_EQ(aba.edtNmCedente->text(), QStringLiteral("Funerária São José"));
    EXPECT_EQ(aba.edtCdCedente->Texto(), QStringLiteral("1234-5"));
    EXPECT_EQ(aba.edtCdCNPJCedente->Texto(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(aba.edtCdConta->Texto(), QStringLiteral("0012345-P"));
    EXPECT_EQ(aba.edtCdCarteira->Texto(), QStringLiteral("09"));
    EXPECT_EQ(aba.cmbEspecieDoc->currentText(), QStringLiteral("DS - Duplicata de Serv."));
    EXPECT_EQ(aba.cmbCdAceite->currentText(), QStringLiteral("A"));
    EXPECT_EQ(aba.edtDsInstrucoes[2]->text(), QStringLiteral("Instrução 3"));
    // One field changes and the count must stay at 18, so the save has to find the stored rows by
    // name and update them. Inserting would leave two rows of one name, and a later read by name
    // could meet either.
    tela->Particular.edtNmCedente->setText(QStringLiteral("Outro Nome"));
    tela->btnSalvarClick();
    EXPECT_EQ(linhas(kParticular), 18);
    EXPECT_EQ(coluna(kParticular + QStringLiteral("Cedente"), QStringLiteral("vlTexto")).toString(),
              QStringLiteral("Outro Nome"));
}

// The species is stored twice, so the two rows can disagree. Here the text says DM and the number
// says 12, and the list shows DS: the number decides.
TEST_P(ParametrosCobranca, SpeciesNumberHasTheLastWordAndAnUnknownOneIsKeptOnSave)
{
    parametro(kAssociado + QStringLiteral("Espécie Doc."), QStringLiteral("vlTexto"), QStringLiteral("DM"));
    const int numero = parametro(kAssociado + QStringLiteral("Num. Espécie Doc."), QStringLiteral("vlReal"), 12.0);
    {
        auto tela = abre();
        EXPECT_EQ(tela->Associado.cmbEspecieDoc->currentText(), QStringLiteral("DS - Duplicata de Serv."));
    }
    // No item of the list has the number 7, so nothing is selected, and the stored DM isn't used
    // as a second choice. Saving with nothing selected must leave both species rows as they were;
    // writing the empty selection would wipe values the user never touched.
    db().exec(QStringLiteral("UPDATE cntParametro SET vlReal = 7 WHERE idParametro = :id"), {{":id", numero}});
    auto tela = abre();
    EXPECT_EQ(tela->Associado.cmbEspecieDoc->currentIndex(), -1);
    tela->Associado.edtNmCedente->setText(QStringLiteral("Cedente"));
    tela->btnSalvarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Parâmetros gravados."));
    EXPECT_EQ(coluna(kAssociado + QStringLiteral("Espécie Doc."), QStringLiteral("vlTexto")).toString(),
              QStringLiteral("DM"));
    EXPECT_DOUBLE_EQ(coluna(kAssociado + QStringLiteral("Num. Espécie Doc."), QStringLiteral("vlReal")).toDouble(), 7);
    EXPECT_EQ(coluna(kAssociado + QStringLiteral("Cedente"), QStringLiteral("vlTexto")).toString(),
              QStringLiteral("Cedente"));
}

// Text typed on the first tab must not reach the table when the limits tab is saved. The limits
// tab writes its keys as a set, including those not touched: five controls are changed here, yet
// kMaximoAssociadoAcordo is stored too, with the 12 it showed.
TEST_P(ParametrosCobranca, LimitsTabWritesOnlyItsEightKeysAndTheReaderSeesThem)
{
    auto tela = abre();
    tela->Associado.edtNmCedente->setText(QStringLiteral("não gravar"));
    tela->PGC->setCurrentIndex(TfrmParametros::kAbaLimites);
    tela->edtVlMinimoBoletoAssociado->setValor(Money::fromCents(5050));
    tela->edtQtMaximaBoletosPorOSAssociado->setValor(6);
    tela->edtVlMinimoBoletoParticular->setValor(Money::fromCents(2999));
    tela->edtQtMaximaBoletosPorOSParticular->setValor(3);
    tela->edtQtMaximaBoletosParticularAcordo->setValor(24);
    tela->btnSalvarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Parâmetros gravados."));
    // This prefix finds the limit keys and not those of the other tabs, which have a further word
    // where these have the dash.
    EXPECT_EQ(linhas(QStringLiteral("BOLETO EXEQUORIO - ")), 8);
    EXPECT_EQ(linhas(kAssociado), 0);
    // Money counts in centavos and the column in reais, so 5050 centavos are stored as 50.50. The
    // counts go to vlInteger, and a reader has to ask for the column that fits the key.
    EXPECT_DOUBLE_EQ(coluna(chave::kMinimoAssociado, QStringLiteral("vlReal")).toDouble(), 50.50);
    EXPECT_EQ(coluna(chave::kMaximoParticularAcordo, QStringLiteral("vlInteger")).toInt(), 24);
    EXPECT_EQ(coluna(chave::kMaximoAssociadoAcordo, QStringLiteral("vlInteger")).toInt(), 12);

    // The flag chooses the keys: true reads the associate's limits, false the private customer's.
    // The screen held 6 and 12 for the one and 3 and 24 for the other, so reading an Acordo key by
    // mistake would give a wrong maximum.
    const auto associado = exq::contracts::LeLimitesDeBoleto(db(), true);
    EXPECT_EQ(associado.vlMinimoBoleto, Money::fromCents(5050));
    EXPECT_EQ(associado.qtMaximaBoletos, 6);
    const auto particular = exq::contracts::LeLimitesDeBoleto(db(), false);
    EXPECT_EQ(particular.vlMinimoBoleto, Money::fromCents(2999));
    EXPECT_EQ(particular.qtMaximaBoletos, 3);

    // Shown again as saved.
    tela->PGC->setCurrentIndex(TfrmParametros::kAbaAssociado);
    // Leaving the tab and coming back must show the saved figures, whether the controls were kept
    // or filled again.
    tela->PGC->setCurrentIndex(TfrmParametros::kAbaLimites);
    EXPECT_EQ(tela->edtVlMinimoBoletoParticular->Valor(), Money::fromCents(2999));
    EXPECT_EQ(tela->edtQtMaximaBoletosPorOSParticular->Valor(), 3);
}

// Impossible values are refused with a message naming the field, and nothing of the tab is
// written: a negative minimum, a maximum of no boleto, a beneficiary CNPJ that fails its check.
TEST_P(ParametrosCobranca, ImpossibleValuesAreRefusedNamingTheField)
{
    auto tela = abre();
    tela->PGC->setCurrentIndex(TfrmParametros::kAbaLimites);
    tela->edtVlMinimoBoletoAssociado->setValor(Money::fromCents(-500));
    tela->btnSalvarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("O valor mínimo do boleto não pode ser negativo."));
    // The minimum is put right first, so that the next save can fail on nothing but the count. A
    // count of 0 is just below the lowest one accepted, 1. The zero rows afterwards show that the
    // corrected minimum wasn't written on its own.
    tela->edtVlMinimoBoletoAssociado->setValor(Money::fromCents(500));
    tela->edtQtMaximaBoletosPorOSParticular->setValor(0);
    tela->btnSalvarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("A quantidade máxima de boletos deve ser de pelo menos 1."));
    EXPECT_EQ(linhas(QStringLiteral("BOLETO EXEQUORIO - ")), 0);

    tela->PGC->setCurrentIndex(TfrmParametros::kAbaAssociado);
    preenche(tela->Associado);
    // Just the last digit is wrong, and preenche() has filled the other fields with accepted
    // values. Putting that digit right on the same open screen is enough for the save to go
    // through, so a refusal doesn't cost the user the other entries.
    tela->Associado.edtCdCNPJCedente->setTexto(QStringLiteral("11222333000182"));
    tela->btnSalvarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("O campo \"CNPJ do Beneficiário\" não é um CNPJ válido."));
    EXPECT_EQ(linhas(kAssociado), 0);
    tela->Associado.edtCdCNPJCedente->setTexto(QStringLiteral("11222333000181"));
    tela->btnSalvarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Parâmetros gravados."));
}

// The reader fills gaps with defaults but doesn't correct what is stored: the lower bound of 1
// that the screen enforces on saving isn't applied here. A caller that needs at least one boleto
// has to see to that itself, as the payment plan does.
TEST_P(ParametrosCobranca, LimitsReaderDefaultsAndStoredValues)
{
    // Missing: no minimum and the count the screen shows.
    auto limites = exq::contracts::LeLimitesDeBoleto(db(), true);
    EXPECT_EQ(limites.vlMinimoBoleto, Money());
    EXPECT_EQ(limites.qtMaximaBoletos, 12);
    // Rows without a value read as missing ones; a stored 0 is given as stored.
    parametro(chave::kMinimoParticular, QStringLiteral("vlReal"), QVariant());
    parametro(chave::kMaximoParticular, QStringLiteral("vlInteger"), QVariant());
    limites = exq::contracts::LeLimitesDeBoleto(db(), false);
    EXPECT_EQ(limites.vlMinimoBoleto, Money());
    EXPECT_EQ(limites.qtMaximaBoletos, 12);
    parametro(chave::kMaximoAssociado, QStringLiteral("vlInteger"), 0);
    // Reais kept as a float are rounded to the centavo, not read as centavos.
    parametro(chave::kMinimoAssociado, QStringLiteral("vlReal"), 49.995);
    // 49.995 reais are 4999.5 centavos, which become 5000. Cutting off the fraction would give
    // 4999.
    limites = exq::contracts::LeLimitesDeBoleto(db(), true);
    EXPECT_EQ(limites.qtMaximaBoletos, 0);
    EXPECT_EQ(limites.vlMinimoBoleto, Money::fromCents(5000));
}

// A tab is saved as a unit. The failing key is the sixth instruction line, so other keys have been
// written by then and must be undone. Both kinds of failure are tried because they reach the
// screen differently, one as a result of -1 and the other as a database error.
TEST_P(ParametrosCobranca, AFailingWriteUndoesTheWholeTab)
{
    for (bool erro : {false, true}) {
        SCOPED_TRACE(erro ? "error" : "refused");
        // Clears what the round before left, since seeding the same names again would give two
        // rows of each.
        db().exec(QStringLiteral("DELETE FROM cntParametro WHERE nmParametro LIKE 'BOLETO EXEQUORIO%'"));
        const QString ultima = kAssociado + QStringLiteral("Instrucoes6");
        parametro(kAssociado + QStringLiteral("Cedente"), QStringLiteral("vlTexto"), QStringLiteral("ANTIGO"));
        parametro(ultima, QStringLiteral("vlTexto"), QStringLiteral("antiga"));
        // The trigger comes after the seeding. It stops inserts as well as updates, so set up
        // earlier it would block the row for the last key.
        falhaAoGravar(ultima, erro);
        dialogs().shown.clear();
        {
            auto tela = abre();
            preenche(tela->Associado);
            tela->btnSalvarClick();
        }
        ASSERT_EQ(dialogs().shown.size(), 1);
        // Just the start is compared, which leaves room for detail after it that may differ by
        // engine.
        EXPECT_TRUE(
            dialogs().lastMessage().startsWith(QStringLiteral("Não foi possível gravar o parâmetro '%1'.").arg(ultima)))
            << dialogs().lastMessage().toStdString();
        EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
        EXPECT_EQ(linhas(kAssociado), 2) << "the keys written before the failure are undone";
        // A row count can't reveal an update that wasn't undone, so the old text is checked as
        // well: preenche() had put another name in this field.
        EXPECT_EQ(coluna(kAssociado + QStringLiteral("Cedente"), QStringLiteral("vlTexto")).toString(),
                  QStringLiteral("ANTIGO"));
        EXPECT_EQ(coluna(ultima, QStringLiteral("vlTexto")).toString(), QStringLiteral("antiga"));
        // The next round creates its triggers under the same names, so these have to go. On
        // PostgreSQL the trigger goes first, because the function can't be dropped while a trigger
        // depends on it.
        if (engine() == exq::db::Engine::Sqlite) {
            db().exec(QStringLiteral("DROP TRIGGER trFalhaINSERT"));
            db().exec(QStringLiteral("DROP TRIGGER trFalhaUPDATE"));
        } else {
            db().exec(QStringLiteral("DROP TRIGGER trFalha ON cntParametro"));
            db().exec(QStringLiteral("DROP FUNCTION fnFalha()"));
        }
    }
}

// A parameter row has separate columns for the value types, and GravaParametro() fills the one its
// type argument names. The others must survive: 77 stays in vlInteger while the text is written,
// and the text stays while the boolean is written.
TEST_P(ParametrosCobranca, AWriteKeepsTheOtherValuesAndTheDescriptionAndRecordsTheAuthor)
{
    const QString nome = kAssociado + QStringLiteral("Cedente");
    // The row starts with 999999 as its user, so the later check on idUsuario shows that the write
    // replaced it. The id is kept to prove that the same row was updated.
    const int id = parametro(nome, QStringLiteral("vlInteger"), 77, QStringLiteral("Nome do beneficiário"), 999999);
    auto tela = abre();
    // The empty description means that the stored one stays, and nullopt that the row is sought by
    // name alone.
    EXPECT_TRUE(tela->GravaParametro(nome, QString(), std::nullopt, QStringLiteral("NOVO"), TTipoParametro::tpString));
    EXPECT_EQ(coluna(nome, QStringLiteral("vlTexto")).toString(), QStringLiteral("NOVO"));
    EXPECT_EQ(coluna(nome, QStringLiteral("vlInteger")).toInt(), 77);
    EXPECT_EQ(coluna(nome, QStringLiteral("dsParametro")).toString(), QStringLiteral("Nome do beneficiário"));
    EXPECT_EQ(coluna(nome, QStringLiteral("idUsuario")).toInt(), Local->idUsuario);
    EXPECT_EQ(coluna(nome, QStringLiteral("idParametro")).toInt(), id);
    // A description given replaces the stored one.
    EXPECT_TRUE(tela->GravaParametro(nome, QStringLiteral("Outra"), std::nullopt, true, TTipoParametro::tpBoolean));
    EXPECT_EQ(coluna(nome, QStringLiteral("dsParametro")).toString(), QStringLiteral("Outra"));
    // SQLite has no boolean type of its own, so asBool() turns either engine's value into a bool.
    EXPECT_TRUE(exq::db::asBool(coluna(nome, QStringLiteral("vlBoolean"))));
    EXPECT_EQ(coluna(nome, QStringLiteral("vlTexto")).toString(), QStringLiteral("NOVO"));
}

// A name may be stored more than once, with vlInteger telling the rows apart, so these methods
// take an optional integer next to the name. MontaQry() returns the number of rows found: 2 by
// name alone, 1 once the integer 2 is asked for too.
TEST_P(ParametrosCobranca, BaseReadsWritesAndDeletesByNameAndIntegerValue)
{
    auto tela = abre();
    const QString nome = QStringLiteral("TESTE - Faixa");
    parametro(nome, QStringLiteral("vlInteger"), 1);
    const int dois = parametro(nome, QStringLiteral("vlInteger"), 2);
    EXPECT_EQ(tela->MontaQry(nome), 2);
    EXPECT_EQ(tela->MontaQry(nome, 2), 1);
    EXPECT_EQ(tela->MontaQry(QStringLiteral("TESTE - Faixa' OR '1'='1")), 0) << "the name is a value, never SQL";

    // The integer filter picks the row a write goes to.
    EXPECT_TRUE(tela->GravaParametro(nome, QString(), 2, QStringLiteral("segunda"), TTipoParametro::tpString));
    // The check goes by row id, as a lookup by name could land on the other row.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT vlTexto FROM cntParametro WHERE idParametro = :id"), {{":id", dois}}).toString(),
        QStringLiteral("segunda"));
    EXPECT_EQ(tela->LeParametro(nome, 2, QStringLiteral("padrão"), TTipoParametro::tpString).toString(),
              QStringLiteral("segunda"));
    EXPECT_EQ(tela->LeParametro(nome, 1, QStringLiteral("padrão"), TTipoParametro::tpString).toString(),
              QStringLiteral("padrão"))
        << "an empty column gives the default";
    // A missing row ends like an empty column: the caller's default comes back.
    EXPECT_EQ(tela->LeParametro(QStringLiteral("NÃO EXISTE"), std::nullopt, 12, TTipoParametro::tpInteger).toInt(), 12);

    // SalvaParametro writes every value at once; empty arguments store Null.
    const QString outro = QStringLiteral("TESTE - Completo");
    EXPECT_TRUE(tela->SalvaParametro(outro, QStringLiteral("Descrição"), QStringLiteral("texto"), 1.5, 3,
                                     QDateTime(QDate(2025, 5, 15), QTime(10, 0)), true, QString()));
    EXPECT_EQ(coluna(outro, QStringLiteral("vlInteger")).toInt(), 3);
    EXPECT_TRUE(exq::db::isNull(coluna(outro, QStringLiteral("vlMemo"))));
    // The default is an invalid date, so a default returned by mistake can't pass for the stored
    // one.
    EXPECT_EQ(tela->LeParametro(outro, std::nullopt, QDate(), TTipoParametro::tpDateTime).toDateTime().date(),
              QDate(2025, 5, 15));
    // The integer goes from 3 to 4 and there is still one row, so here it is a value to store and
    // not a filter, as it is in GravaParametro(). The text, now empty, becomes Null: a caller has
    // to pass again whatever it wants to keep.
    EXPECT_TRUE(tela->SalvaParametro(outro, QStringLiteral("Descrição"), QString(), QVariant(), 4, QVariant(), false,
                                     QStringLiteral("memo")));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM cntParametro WHERE nmParametro = :n"), {{":n", outro}}).toInt(), 1);
    EXPECT_TRUE(exq::db::isNull(coluna(outro, QStringLiteral("vlTexto"))));
    EXPECT_EQ(coluna(outro, QStringLiteral("vlMemo")).toString(), QStringLiteral("memo"));

    // Deleting by name also compares the description, and a mismatch deletes nothing and returns
    // false. The form used further down takes a row id, which can remove one of two rows that
    // share a name.
    EXPECT_FALSE(tela->ExcluiParametro(outro, QStringLiteral("Outra descrição")));
    EXPECT_TRUE(tela->ExcluiParametro(outro, QStringLiteral("Descrição")));
    EXPECT_EQ(tela->MontaQry(outro), 0);
    EXPECT_TRUE(tela->ExcluiParametro(dois));
    EXPECT_EQ(tela->MontaQry(nome), 1);
}

// Takes the way by class name instead of constructing the screen directly. The registry hands the
// screen over as its base type, and the smart pointer takes ownership.
TEST_P(ParametrosCobranca, OpensFromTheScreenTableAndClosesOnEsc)
{
    ASSERT_TRUE(ScreenRegistry::contains(QStringLiteral("TfrmParametros")));
    EXPECT_TRUE(Local->TemDireito(101010000)) << "the first administrator holds the menu item's right";
    std::unique_ptr<TfrmSimples> tela(ScreenRegistry::create(QStringLiteral("TfrmParametros")));
    tela->show();
    ASSERT_TRUE(tela->isVisible());
    // static_cast isn't checked at run time; it holds because the name asked for is that of this
    // class.
    auto* frm = static_cast<TfrmParametros*>(tela.get());
    frm->Associado.edtNmCedente->setFocus();
    // The key goes to an edit field and not to the form, so the test also covers Esc getting from
    // a focused field to the screen.
    QTest::keyClick(frm->Associado.edtNmCedente, Qt::Key_Escape);
    EXPECT_FALSE(tela->isVisible());
    EXPECT_EQ(linhas(kAssociado), 0) << "Esc writes nothing";
}

// TEST_P only describes the tests; this instantiation creates them for the database engines.
EXQ_INSTANTIATE_DB_TEST(ParametrosCobranca);

} // namespace
