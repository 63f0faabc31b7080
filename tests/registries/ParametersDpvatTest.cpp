// The parameter registry, the overdue-days parameter screen and the DPVAT cause marking, on
// both engines: their lists, saves, the author recorded, refused and failing procedures.
#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "registries/screens/ufrmCadParametro.h"
#include "registries/screens/ufrmDefinirCausaMorteDpvat.h"
#include "registries/screens/ufrmParametroDiasAcordoOS.h"
#include "tests/registries/RegistrySession.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>

using exq::test::dialogs;

namespace {

// Shared fixture. Its helpers read and write the tables directly, so a test compares what was
// stored and not what the screen shows.
class ParametrosEDpvat : public RegistrySession {
protected:
    // The 5 is the user id that the overdue-days test later expects to find in idUsuario.
    ParametrosEDpvat() : RegistrySession(5) {}
    // The column name is spliced into the text because a placeholder can't stand for an
    // identifier; the id is bound. The result is null for a NULL column and also for a missing
    // row, which is how the delete tests see that a row is gone.
    QVariant valor(const QString& coluna, int idParametro)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM cntParametro WHERE idParametro = :id").arg(coluna),
                           {{":id", idParametro}});
    }
    // Returns the generated key. The flag is a QVariant so that a cause can also be stored with
    // NULL, which is neither 0 nor 1.
    int causa(const QString& nome, const QVariant& flDPVAT)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO FunCausaMorte (dsCausaMorte, flDPVAT) VALUES (:ds, :fl) "
                                   "RETURNING idCausaMorte"),
                    {{":ds", nome}, {":fl", flDPVAT}})
            .toInt();
    }
    QVariant flag(int idCausaMorte)
    {
        return db().scalar(QStringLiteral("SELECT flDPVAT FROM FunCausaMorte WHERE idCausaMorte = :id"),
                           {{":id", idCausaMorte}});
    }
    // sendEvent delivers the key before it returns, so the screen's reaction has already run by
    // then. Only a deferred deletion is still pending, and the tests flush that themselves.
    static void escape(QWidget* alvo)
    {
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(alvo, &tecla);
    }
};

// Keeps the order of the list, so comparing the result checks the sorting as well as the contents.
QStringList textos(const QListWidget* lista)
{
    QStringList itens;
    for (int i = 0; i < lista->count(); ++i)
        itens << lista->item(i)->text();
    return itens;
}

int marcados(const QListWidget* lista)
{
    int n = 0;
    for (int i = 0; i < lista->count(); ++i)
        n += lista->item(i)->checkState() == Qt::Checked ? 1 : 0;
    return n;
}

// The text must match exactly one item; the assertion guards first() against an empty result. A
// failed ASSERT leaves only this helper, and the calling test goes on.
void marca(QListWidget* lista, const QString& texto)
{
    const QList<QListWidgetItem*> achados = lista->findItems(texto, Qt::MatchExactly);
    ASSERT_EQ(achados.size(), 1) << texto.toStdString();
    achados.first()->setCheckState(Qt::Checked);
}

// --- schema ---

TEST_P(ParametrosEDpvat, NumberedRowsAreSeededAndNewParametersComeAfterThem)
{
    // These nine ids and the two SENHA rows make up the 11 rows the registry test counts. A newly
    // seeded row changes that number too.
    for (int numero : {571, 572, 573, 574, 741, 8915, 8979, 9044, 9239}) {
        SCOPED_TRACE(numero);
        EXPECT_FALSE(valor(QStringLiteral("nmParametro"), numero).toString().isEmpty());
        // No value until someone sets one: the readers see what a missing row gave them.
        EXPECT_TRUE(exq::db::isNull(valor(QStringLiteral("vlInteger"), numero)));
        EXPECT_TRUE(exq::db::isNull(valor(QStringLiteral("vlBoolean"), numero)));
    }
    // The password rules the login reads by name are still there.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT vlInteger FROM cntParametro WHERE nmParametro = "
                                         "'SENHA - Tamanho Minimo'"))
                  .toInt(),
              8);

    exq::db::StoredProc sp(db(), QStringLiteral("dbo.SPIcntParametro"));
    // Passes every input as null first; setting @nmParametro again afterwards replaces its null,
    // so the name is the only value given.
    for (const char* nome :
         {"nmParametro", "vlTexto", "vlReal", "vlInteger", "vlData", "vlBoolean", "vlMemo", "idUsuario"})
        sp.setParam(QLatin1Char('@') + QLatin1String(nome), QVariant());
    sp.setParam(QStringLiteral("@nmParametro"), QStringLiteral("NOVO"));
    sp.ExecProc();
    EXPECT_EQ(sp.Retorno(), 1);
    // 9239 is the highest id in the list above, so a generated key can't land on a numbered row.
    EXPECT_GT(sp.output(QStringLiteral("@idParametro")).toInt(), 9239);
}

// --- the parameter registry ---

struct Registro {
    // Owns the screen, which is destroyed with the helper at the end of the test.
    std::unique_ptr<TfrmCadParametro> frm;
    // The registry hands out a more general pointer, so the cast relies on that name being
    // registered for this class. Secundaria is set before show() because the screen has to open in
    // the right mode.
    explicit Registro(bool secundaria = false)
        : frm(static_cast<TfrmCadParametro*>(ScreenRegistry::create(QStringLiteral("TfrmCadParametro"))))
    {
        frm->Secundaria = secundaria;
        frm->show();
    }
    // Lets a test write t->member for the screen and t.preenche() for the helper.
    TfrmCadParametro* operator->() const { return frm.get(); }
    // Fills every field with fixed values except the name and the date. The tests compare against
    // these constants, such as 42 and 2.5, so changing one here means changing the expectations
    // too.
    void preenche(const QString& nome, const QString& data)
    {
        frm->edtNome->setText(nome);
        frm->edtValorTexto->setText(QStringLiteral("texto"));
        frm->edtValorReal->setValor(2.5);
        frm->edtValorInteiro->setValor(42);
        frm->edtValorData->setText(data);
        frm->chkValorBoolean->setChecked(true);
        frm->mmoValorMemo->setPlainText(QStringLiteral("linha 1\nlinha 2"));
    }
};

class RegistroDeParametros : public ParametrosEDpvat {
protected:
    // The first administrator holds the screen's and the buttons' rights through the first
    // set-up alone.
    void Prepara() override { administrador = exq::test::EntraComoPrimeiroAdministrador(db()); }
    // Id of the user logged in by Prepara. The author checks compare with it and not with the 5 of
    // the base fixture.
    int administrador = 0;
};

TEST_P(RegistroDeParametros, InsertStoresEveryTypedValueWithTheLoggedUserAsAuthor)
{
    Registro t;
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Cadastro de Parâmetros"));
    EXPECT_EQ(t->QRY->rowCount(), 11); // the seeded rows (the premium rates among them) and the password rules
    t->tbtIncluiClick();
    // Stops here if the screen did not enter insert mode, since nothing checked after that would
    // mean anything.
    ASSERT_EQ(t->Op, TOperacao::i);
    t.preenche(QStringLiteral("BOLETO - Valor Minimo"), QStringLiteral("05/03/2026"));
    t->tbtGravaClick();
    ASSERT_EQ(dialogs().messages(), QStringList());

    ASSERT_EQ(t->QRY->rowCount(), 1); // requeried on the new key
    const int chave = t->ChaveID;
    EXPECT_GT(chave, 9239);
    EXPECT_EQ(t->QRY->FieldByName(QStringLiteral("idParametro")).toInt(), chave);
    EXPECT_EQ(valor(QStringLiteral("nmParametro"), chave).toString(), QStringLiteral("BOLETO - Valor Minimo"));
    EXPECT_EQ(valor(QStringLiteral("vlTexto"), chave).toString(), QStringLiteral("texto"));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("vlReal"), chave).toDouble(), 2.5);
    EXPECT_EQ(valor(QStringLiteral("vlInteger"), chave).toInt(), 42);
    // The text is read day first: 05/03/2026 becomes 5 March at midnight, not 3 May.
    EXPECT_EQ(exq::db::asDateTime(valor(QStringLiteral("vlData"), chave)), QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    EXPECT_EQ(valor(QStringLiteral("vlBoolean"), chave).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("vlMemo"), chave).toString(), QStringLiteral("linha 1\nlinha 2"));
    EXPECT_EQ(valor(QStringLiteral("idUsuario"), chave).toInt(), administrador);
    // The table holds 1, while the list's own column holds the word for it.
    EXPECT_EQ(t->QRY->FieldByName(QStringLiteral("Valor Boolean")).toString(), QStringLiteral("Sim"));
    const QSqlRecord colunas = t->QRY->record();
    // Reads the cell through the model's display data, where the number has a decimal comma; the
    // stored value was compared as a double above.
    EXPECT_EQ(t->QRY->index(0, colunas.indexOf(QStringLiteral("Valor Real"))).data().toString(), QStringLiteral("2,5"));
    EXPECT_EQ(t->QRY->index(0, colunas.indexOf(QStringLiteral("Valor Data"))).data().toString(),
              QStringLiteral("05/03/2026"));
}

TEST_P(RegistroDeParametros, UpdateRecordsTheLoggedUserNotTheStoredAuthor)
{
    // The row exists before the screen opens. Its name sorts ahead of the seeded ones, which makes
    // it the current record, and author 77 differs from the logged user so that a replaced author
    // can be told from a kept one.
    db().exec(QStringLiteral("INSERT INTO cntParametro (idParametro, nmParametro, vlInteger, idUsuario) "
                             "VALUES (20000, 'AAA PRIMEIRO', 3, 77)"));
    Registro t;
    ASSERT_EQ(t->QRY->FieldByName(QStringLiteral("idParametro")).toInt(), 20000); // first by name
    t->tbtAlteraClick();
    ASSERT_EQ(t->Op, TOperacao::u);
    EXPECT_EQ(t->edtNome->text(), QStringLiteral("AAA PRIMEIRO"));
    EXPECT_EQ(t->edtValorInteiro->Valor(), 3);
    t->edtValorInteiro->setValor(4);
    t->tbtGravaClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_EQ(valor(QStringLiteral("vlInteger"), 20000).toInt(), 4);
    EXPECT_EQ(valor(QStringLiteral("idUsuario"), 20000).toInt(), administrador);
    // As after an insert, the list is requeried on the saved key alone.
    EXPECT_EQ(t->QRY->rowCount(), 1);
}

// A premium rate is a fraction: 0,015 typed is stored as 0.015 (1,5 %, not 2 %), and a row
// holding 0.015 shows it whole when it is opened for a change.
TEST_P(RegistroDeParametros, ARateKeepsItsThirdDecimalTypedAndLoaded)
{
    // With two decimals 0.015 would round to 0.02, so this value exposes any rounding on load or
    // save.
    db().exec(QStringLiteral("INSERT INTO cntParametro (idParametro, nmParametro, vlReal, idUsuario) "
                             "VALUES (20001, 'AAA TAXA', 0.015, 77)"));
    Registro t;
    ASSERT_EQ(t->QRY->FieldByName(QStringLiteral("idParametro")).toInt(), 20001);
    t->tbtAlteraClick();
    ASSERT_EQ(t->Op, TOperacao::u);
    EXPECT_EQ(t->edtValorReal->text(), QStringLiteral("0,015"));
    // Saved without touching the field: loading and storing alone must not alter the value.
    t->tbtGravaClick();
    ASSERT_EQ(dialogs().messages(), QStringList());
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("vlReal"), 20001).toDouble(), 0.015);

    t->tbtAlteraClick();
    ASSERT_EQ(t->Op, TOperacao::u);
    // Selecting everything makes the first typed key replace the old text instead of adding to it.
    t->edtValorReal->selectAll();
    // Real key events pass through the editor's input handling, which setValor would bypass. The
    // fourth decimal shows that the limit is not at three either.
    QTest::keyClicks(t->edtValorReal, QStringLiteral("0,0125"));
    EXPECT_EQ(t->edtValorReal->text(), QStringLiteral("0,0125"));
    t->tbtGravaClick();
    ASSERT_EQ(dialogs().messages(), QStringList());
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("vlReal"), 20001).toDouble(), 0.0125);
}

TEST_P(RegistroDeParametros, EmptyDateIsNullAndAnInvalidOneStopsTheSave)
{
    Registro t;
    t->tbtIncluiClick();
    // A null string leaves the date field blank, and the remaining fields get the usual values,
    // vlInteger 42 among them.
    t.preenche(QStringLiteral("SEM DATA"), QString());
    t->tbtGravaClick();
    ASSERT_EQ(dialogs().messages(), QStringList());
    const int chave = t->ChaveID;
    EXPECT_TRUE(exq::db::isNull(valor(QStringLiteral("vlData"), chave)));
    t->tbtAlteraClick();
    // displayText includes the mask's blanks, so this shows a field with no digit left in it.
    EXPECT_EQ(t->edtValorData->displayText(), QStringLiteral("__/__/____"));

    struct Caso {
        const char* digitado;
        const char* mensagem;
    };
    // The first text is complete but names a day that doesn't exist. The second is only partly
    // typed, and the message quotes it as the mask shows it, with the blanks filled in.
    const Caso casos[] = {{"31/02/2026", "'31/02/2026' não é uma data válida."},
                          {"12/0", "'12/0_/____' não é uma data válida."}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.digitado);
        // Clears the messages of the previous round, so each comparison sees only its own save.
        exq::test::resetDialogs();
        t->edtValorData->setText(QString::fromUtf8(caso.digitado));
        // A marker value: if a refused save wrote anything, the 42 from the insert would be gone.
        t->edtValorInteiro->setValor(99);
        t->tbtGravaClick();
        EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Aconteceu um erro ao tentar gravar: \n\n") +
                                                    QString::fromUtf8(caso.mensagem)});
        EXPECT_EQ(t->Op, TOperacao::u); // still editing
        EXPECT_EQ(valor(QStringLiteral("vlInteger"), chave).toInt(), 42);
    }
    // A blank day is no date at all, whatever follows it.
    exq::test::resetDialogs();
    // Month and year are filled in but the day is blank, so the save goes through with a null
    // date, unlike the partly typed 12/0 above.
    t->edtValorData->setText(QStringLiteral("  /03/2026"));
    t->tbtGravaClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_TRUE(exq::db::isNull(valor(QStringLiteral("vlData"), chave)));
    // The 99 from the last refused round is still in the editor and is stored only now.
    EXPECT_EQ(valor(QStringLiteral("vlInteger"), chave).toInt(), 99);
}

TEST_P(RegistroDeParametros, SearchBindsTheTypedTextAndDeleteEmptiesTheList)
{
    // The doubled quote is SQL escaping; the stored name has a single one. The rows exist before
    // the screen opens.
    db().exec(QStringLiteral("INSERT INTO cntParametro (nmParametro) VALUES ('Santa Bárbara d''Oeste'), "
                             "('SANTA BARBARA'), ('Cem % certo'), ('Cem por certo')"));
    Registro t;
    struct Caso {
        const char* texto;
        int linhas;
    };
    // Each text tests one risk. "d'Oeste" has a quote, "bárbara" must find both spellings
    // regardless of case and accent, and "%" must match only the row that contains the character.
    // "_" must find nothing, where a wildcard would match every row with a name.
    const Caso casos[] = {{"d'Oeste", 1}, {"bárbara", 2}, {"%", 1}, {"_", 0}, {"SENHA", 2}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.texto);
        t->EdtTextoLocaliza->setText(QString::fromUtf8(caso.texto));
        t->BtnLocalizaClick();
        EXPECT_EQ(t->QRY->rowCount(), caso.linhas);
    }
    t->EdtTextoLocaliza->setText(QStringLiteral("d'Oeste"));
    t->BtnLocalizaClick();
    const int chave = t->QRY->FieldByName(QStringLiteral("idParametro")).toInt();
    // The answer is queued before the click, because the confirmation takes it while the click is
    // still running.
    dialogs().answers.enqueue(mrYes);
    t->tbtExcluiClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_EQ(t->QRY->rowCount(), 0);
    // The name comes back null because the row no longer exists.
    EXPECT_TRUE(exq::db::isNull(valor(QStringLiteral("nmParametro"), chave)));
}

TEST_P(RegistroDeParametros, RefusedProceduresAreReportedAsFailures)
{
    db().exec(QStringLiteral("INSERT INTO cntParametro (idParametro, nmParametro) VALUES (20000, 'AAA SOME')"));
    Registro t;
    t->tbtAlteraClick();
    // Someone else removes the row while it is being edited.
    db().exec(QStringLiteral("DELETE FROM cntParametro WHERE idParametro = 20000"));
    t->tbtGravaClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Tentativa de Alterar falhou!")});
    // The failed update must not have created the row again.
    EXPECT_TRUE(exq::db::isNull(valor(QStringLiteral("nmParametro"), 20000)));

    db().exec(QStringLiteral("INSERT INTO cntParametro (idParametro, nmParametro) VALUES (20001, 'AAA OUTRO')"));
    // Leaves the edit that the failed save kept open before a new search is made.
    t->tbtCancelaClick();
    t->EdtTextoLocaliza->setText(QStringLiteral("AAA OUTRO"));
    t->BtnLocalizaClick();
    ASSERT_EQ(t->QRY->rowCount(), 1);
    // Removed after the search listed it, so the screen still offers a row the procedure can't
    // find.
    db().exec(QStringLiteral("DELETE FROM cntParametro WHERE idParametro = 20001"));
    exq::test::resetDialogs();
    dialogs().answers.enqueue(mrYes);
    t->tbtExcluiClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Tentativa de Excluir falhou!")});
}

TEST_P(RegistroDeParametros, WithoutTheScreenRightItOpensAsSearchOnlyLookup)
{
    // The right is taken away before the screen is built, since the screen opens according to the
    // rights held then.
    Local->Permissoes.remove(106010000);
    Registro t(true);
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Localizar Parâmetros"));
    EXPECT_TRUE(t->ToolBar1->isHidden());
    t->EdtTextoLocaliza->setText(QStringLiteral("acordo"));
    t->BtnLocalizaClick();
    // One match is needed, because OK takes the current row; its key 741 is what ends up in
    // Coringa as text.
    ASSERT_EQ(t->QRY->rowCount(), 1);
    t->btnOKClick();
    EXPECT_EQ(Local->Coringa, QStringLiteral("741"));
    EXPECT_EQ(t->result(), mrOk);
}

TEST_P(RegistroDeParametros, OpenFileReplacesTheParagraphText)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString caminho = pasta.filePath(QStringLiteral("corpo.html"));
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    // Written as UTF-8 with accents and a final line break. The expected text below keeps the
    // inner break and the accents but not the last break.
    arquivo.write(QStringLiteral("<p>Olá</p>\n<p>Até logo</p>\n").toUtf8());
    // Closing flushes the buffer; otherwise the screen could read an incomplete file.
    arquivo.close();

    Registro t;
    t->tbtIncluiClick();
    t->mmoValorMemo->setPlainText(QStringLiteral("antigo"));
    // The scripted file dialog takes one path per opening. With none queued it counts as
    // cancelled, which the second click relies on.
    dialogs().paths.enqueue(caminho);
    t->btnAbrirArquivoClick();
    EXPECT_EQ(t->mmoValorMemo->toPlainText(), QStringLiteral("<p>Olá</p>\n<p>Até logo</p>"));
    ASSERT_FALSE(dialogs().shown.isEmpty());
    EXPECT_EQ(dialogs().shown.first().caption, QStringLiteral("Abrir Arquivo"));

    t->btnAbrirArquivoClick(); // cancelled: the text stays
    EXPECT_EQ(t->mmoValorMemo->toPlainText(), QStringLiteral("<p>Olá</p>\n<p>Até logo</p>"));
    // A name inside the fresh temporary folder, so it can't exist by chance.
    dialogs().paths.enqueue(pasta.filePath(QStringLiteral("nao-existe.txt")));
    t->btnAbrirArquivoClick();
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Não foi possível abrir o arquivo")));
    EXPECT_EQ(t->mmoValorMemo->toPlainText(), QStringLiteral("<p>Olá</p>\n<p>Até logo</p>"));
}

// --- the overdue-days parameter screen ---

using DiasAcordo = ParametrosEDpvat;

TEST_P(DiasAcordo, UpdateStampsTheServerTimeAndTheLoggedUser)
{
    // The row starts with values the update has to change: vlReal 0 and the blank vlTexto must end
    // as null, vlBoolean 1 as 0, and author 77 as the logged user.
    db().exec(QStringLiteral("UPDATE cntParametro SET vlInteger = 30, vlReal = 0, vlBoolean = 1, vlTexto = '  ', "
                             "idUsuario = 77 WHERE idParametro = 741"));
    const QDateTime agora(QDate(2026, 5, 4), QTime(10, 11, 12, 345));
    // Pinned before the update so vlData can be compared exactly, down to the 345 milliseconds.
    db().pinClock(agora);
    std::unique_ptr<TfrmParametroAcordoOS> frm(new TfrmParametroAcordoOS);
    frm->show();
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Parametrização Qtd. Dias Vencidos"));
    EXPECT_EQ(frm->edtQtdDias->Valor(), 30);
    frm->edtQtdDias->setValor(45);
    frm->btnAtualizarClick();
    ASSERT_EQ(dialogs().messages(), QStringList{QStringLiteral("Informação Atualizada com Sucesso")});
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Information);
    EXPECT_EQ(valor(QStringLiteral("vlInteger"), 741).toInt(), 45);
    EXPECT_EQ(exq::db::asDateTime(valor(QStringLiteral("vlData"), 741)), agora);
    EXPECT_EQ(valor(QStringLiteral("vlBoolean"), 741).toInt(), 0);
    EXPECT_TRUE(exq::db::isNull(valor(QStringLiteral("vlReal"), 741)));
    EXPECT_TRUE(exq::db::isNull(valor(QStringLiteral("vlTexto"), 741)));
    EXPECT_EQ(valor(QStringLiteral("idUsuario"), 741).toInt(), 5);
    // The update must leave the name and the description of the parameter alone.
    EXPECT_FALSE(valor(QStringLiteral("nmParametro"), 741).toString().isEmpty());
    EXPECT_FALSE(valor(QStringLiteral("dsParametro"), 741).toString().isEmpty());
}

TEST_P(DiasAcordo, RefusesZeroNegativeAMissingRowAndARefusedUpdate)
{
    db().exec(QStringLiteral("UPDATE cntParametro SET vlInteger = 30 WHERE idParametro = 741"));
    std::unique_ptr<TfrmParametroAcordoOS> frm(new TfrmParametroAcordoOS);
    frm->show();
    // 0 is the boundary and -3 a value below it; both must be refused without reaching the table.
    for (int dias : {0, -3}) {
        exq::test::resetDialogs();
        frm->edtQtdDias->setValor(dias);
        frm->btnAtualizarClick();
        EXPECT_EQ(dialogs().messages(),
                  QStringList{QStringLiteral("A Qtd. Dias Não Pode Ser Menor Ou igual a \"ZERO\" ")});
        EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    }
    EXPECT_EQ(valor(QStringLiteral("vlInteger"), 741).toInt(), 30);

    // The row disappears after the screen read it: the procedure's refusal is a failure.
    db().exec(QStringLiteral("DELETE FROM cntParametro WHERE idParametro = 741"));
    exq::test::resetDialogs();
    frm->edtQtdDias->setValor(10);
    frm->btnAtualizarClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Ocorreu um erro ao atualizar a informação")});

    // Opened without the row: 0 is shown and nothing can be updated.
    std::unique_ptr<TfrmParametroAcordoOS> semLinha(new TfrmParametroAcordoOS);
    semLinha->show();
    // This second screen never found the row. It therefore reports that the parameter was not
    // located, while the first screen, which had read it, reports a failed update.
    EXPECT_EQ(semLinha->edtQtdDias->Valor(), 0);
    exq::test::resetDialogs();
    semLinha->edtQtdDias->setValor(10);
    semLinha->btnAtualizarClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Parâmetro Não Localizado na base de Dados")});
    // Neither attempt may insert the missing parameter.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM cntParametro WHERE idParametro = 741")).toInt(), 0);
}

TEST_P(DiasAcordo, OpensModallyAndFreesItselfWhenClosedWithEsc)
{
    // Becomes null by itself when the widget is destroyed, so it can be examined after the screen
    // is gone.
    QPointer<QWidget> vista;
    bool eraModal = false;
    QTimer espera;
    espera.setInterval(5);
    // CriaForm blocks in the modal loop until the screen closes, so the steps inside the screen
    // have to run from a timer started beforehand.
    QObject::connect(&espera, &QTimer::timeout, [&] {
        // Until the modal window is up this gives null, and the handler tries again on the next
        // tick, 5 ms later.
        auto* tela = qobject_cast<TfrmParametroAcordoOS*>(QApplication::activeModalWidget());
        if (!tela)
            return;
        // Stopped before anything else, so no further tick can run the steps a second time.
        espera.stop();
        vista = tela;
        eraModal = tela->isModal();
        tela->edtQtdDias->setValor(12);
        tela->btnAtualizarClick();
        // Closes the screen and so ends the modal loop; without it CriaForm would not return.
        escape(tela->edtQtdDias);
    });
    espera.start();
    TfrmSimples* frm = nullptr;
    Local->CriaForm(QStringLiteral("TfrmParametroAcordoOS"), frm, true);
    EXPECT_TRUE(eraModal);
    EXPECT_EQ(valor(QStringLiteral("vlInteger"), 741).toInt(), 12);
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Informação Atualizada com Sucesso")});
    // A deferred deletion waits for the event loop to process it. The test has no loop running
    // here, so it asks for those events explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vista.isNull());
}

// --- DPVAT causes ---

using CausasDpvat = ParametrosEDpvat;

TEST_P(CausasDpvat, ListsSplitTheCausesByTheirFlagInNameOrder)
{
    // Inserted out of alphabetical order, so a sorted list can't be a product of the insertion
    // order.
    causa(QStringLiteral("TRAUMATISMO"), 1);
    causa(QStringLiteral("INFARTO"), 0);
    causa(QStringLiteral("ATROPELAMENTO"), 1);
    causa(QStringLiteral("AVC"), 0);
    // A cause with a NULL flag must appear in neither list.
    causa(QStringLiteral("SEM DEFINIÇÃO"), QVariant());
    std::unique_ptr<TfrmDefinirCausaMorteDpvat> frm(new TfrmDefinirCausaMorteDpvat);
    frm->show();
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Definições de Causa Morte Como DPVAT"));
    EXPECT_EQ(textos(frm->clbNaoDefinidas), (QStringList{QStringLiteral("AVC"), QStringLiteral("INFARTO")}));
    EXPECT_EQ(textos(frm->clbDefinidas), (QStringList{QStringLiteral("ATROPELAMENTO"), QStringLiteral("TRAUMATISMO")}));
}

TEST_P(CausasDpvat, AddMovesTheTickedCausesAndMarkAllThenDelMovesEveryOneBack)
{
    // The variables follow the order of insertion, not the names: a is CAUSA C, b is CAUSA A and c
    // is CAUSA B. C and A get ticked, so a and b change and c stays 0.
    const int a = causa(QStringLiteral("CAUSA C"), 0);
    const int b = causa(QStringLiteral("CAUSA A"), 0);
    const int c = causa(QStringLiteral("CAUSA B"), 0);
    causa(QStringLiteral("CAUSA Z"), 1);
    std::unique_ptr<TfrmDefinirCausaMorteDpvat> frm(new TfrmDefinirCausaMorteDpvat);
    frm->show();

    marca(frm->clbNaoDefinidas, QStringLiteral("CAUSA C"));
    marca(frm->clbNaoDefinidas, QStringLiteral("CAUSA A"));
    frm->BTnADD->click();
    EXPECT_EQ(textos(frm->clbNaoDefinidas), QStringList{QStringLiteral("CAUSA B")});
    EXPECT_EQ(textos(frm->clbDefinidas),
              (QStringList{QStringLiteral("CAUSA A"), QStringLiteral("CAUSA C"), QStringLiteral("CAUSA Z")}));
    // The lists were rebuilt after the move, and the ticks are not carried over to the other side.
    EXPECT_EQ(marcados(frm->clbDefinidas), 0);
    EXPECT_EQ(flag(a).toInt(), 1);
    EXPECT_EQ(flag(b).toInt(), 1);
    EXPECT_EQ(flag(c).toInt(), 0);

    // Nothing ticked: the lists are only read again.
    frm->btnDEL->click();
    EXPECT_EQ(frm->clbDefinidas->count(), 3);

    frm->chkDefinidas->click();
    EXPECT_EQ(marcados(frm->clbDefinidas), 3);
    frm->btnDEL->click();
    EXPECT_EQ(frm->clbDefinidas->count(), 0);
    // The three causes moved back join CAUSA B, which never left: 3 + 1 = 4.
    EXPECT_EQ(frm->clbNaoDefinidas->count(), 4);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM FunCausaMorte WHERE flDPVAT = 1")).toInt(), 0);
    EXPECT_EQ(dialogs().messages(), QStringList());

    // Unticking "all" unticks every item, a disabled one too.
    frm->chkNaoDefinidas->click();
    // Removes only the enabled flag and keeps the others, so the item remains checkable in
    // principle but can't be ticked by the user.
    frm->clbNaoDefinidas->item(0)->setFlags(frm->clbNaoDefinidas->item(0)->flags() & ~Qt::ItemIsEnabled);
    frm->chkNaoDefinidas->click();
    EXPECT_EQ(marcados(frm->clbNaoDefinidas), 0);
    frm->chkNaoDefinidas->click();
    // The third click turns "all" on again, and the disabled item is counted among the four.
    EXPECT_EQ(marcados(frm->clbNaoDefinidas), 4);
}

TEST_P(CausasDpvat, ARefusedCauseStopsTheMoveThereWithAMessage)
{
    const int a = causa(QStringLiteral("CAUSA A"), 0);
    const int b = causa(QStringLiteral("CAUSA B"), 0);
    const int c = causa(QStringLiteral("CAUSA C"), 0);
    std::unique_ptr<TfrmDefinirCausaMorteDpvat> frm(new TfrmDefinirCausaMorteDpvat);
    frm->show();
    // Ticks all three. They are handled in list order, A, B, C, so the missing cause sits in the
    // middle and shows both what ran before the refusal and what did not run after it.
    frm->chkNaoDefinidas->click();
    // Deleted after the lists were read, so the screen still holds an item for it.
    db().exec(QStringLiteral("DELETE FROM FunCausaMorte WHERE idCausaMorte = :id"), {{":id", b}});
    frm->BTnADDClick();
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("Não foi possível atualizar a causa de morte \"CAUSA B\": ela não foi "
                                         "encontrada na base de dados.")});
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    EXPECT_EQ(flag(a).toInt(), 1);               // done before the refusal: stays done
    EXPECT_EQ(flag(c).toInt(), 0);               // after it: not run
    EXPECT_EQ(frm->clbNaoDefinidas->count(), 3); // the lists are left as they were
}

TEST_P(CausasDpvat, AFailingUpdateStopsTheMoveAndReachesTheCaller)
{
    causa(QStringLiteral("CAUSA A"), 0);
    std::unique_ptr<TfrmDefinirCausaMorteDpvat> frm(new TfrmDefinirCausaMorteDpvat);
    frm->show();
    frm->chkNaoDefinidas->click();
    // Without its table the update raises a database error, which is a different path from a
    // procedure that merely doesn't find the row.
    db().exec(QStringLiteral("ALTER TABLE FunCausaMorte RENAME TO FunCausaMorteAntiga"));
    // The handler is called directly, not through click(), so the exception reaches the test
    // without crossing Qt's signal delivery.
    EXPECT_THROW(frm->BTnADDClick(), exq::db::DbError);
    EXPECT_EQ(frm->clbNaoDefinidas->count(), 1);
    EXPECT_EQ(dialogs().messages(), QStringList());
}

TEST_P(CausasDpvat, EscClosesAndFreesTheScreen)
{
    // Not held by a unique_ptr, since the screen deletes itself on closing and a second owner
    // would delete it twice.
    QPointer<TfrmDefinirCausaMorteDpvat> frm(new TfrmDefinirCausaMorteDpvat);
    frm->show();
    escape(frm->clbNaoDefinidas);
    // The screen is hidden but the object still exists, because its deletion is deferred; that is
    // why frm can still be used here.
    EXPECT_FALSE(frm->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frm.isNull());
}

// Suites are instantiated by name. DiasAcordo and CausasDpvat are aliases of ParametrosEDpvat, yet
// each needs its own line for its tests to run.
EXQ_INSTANTIATE_DB_TEST(RegistroDeParametros);
EXQ_INSTANTIATE_DB_TEST(DiasAcordo);
EXQ_INSTANTIATE_DB_TEST(CausasDpvat);
EXQ_INSTANTIATE_DB_TEST(ParametrosEDpvat);

} // namespace
