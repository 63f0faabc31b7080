// The news window (once per version per workstation, through Config.ini) and the about
// window (history of versions, export of the menu's right codes).
#include "core/Local.h"
#include "shell/update/ufrmBoasVindas.h"
#include "shell/update/ufrmSobre.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using exq::test::dialogs;

namespace {

class Janelas : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // GTEST_SKIP in the base SetUp leaves only that function, so the skip has to be asked for
        // again before the database is touched.
        if (IsSkipped())
            return;
        // Closing the news window writes MensagemUltimaVersao into this section. A value left
        // there by an earlier test would make the first DeveMostrar false.
        Local->Ini->EraseSection(Local->nmSistema);
        // The version is kept twice, as four numbers and as text, and both must agree here. The
        // tests show the split: Novidades follows nnVersao3, while DeveMostrar follows Versao.
        Local->nnVersao1 = QStringLiteral("3");
        Local->nnVersao2 = QStringLiteral("2");
        Local->nnVersao3 = QStringLiteral("10");
        Local->nnVersao4 = QStringLiteral("0");
        Local->Versao = QStringLiteral("3.2.10.0");
        const int meu = sistema(Local->nmSistema);
        const int outro = sistema(QStringLiteral("OutroPrograma"));
        versao(meu, {3, 2, 9, 0}, QStringLiteral("Correções da 9"), 1);
        versao(meu, {3, 2, 10, 0}, QStringLiteral("Nova tela de óbitos"), 1);
        versao(meu, {3, 2, 10, 0}, QStringLiteral("Relatório <novo> & melhor"), 0);
        versao(meu, {3, 2, 8, 9}, QStringLiteral("Primeira linha\nSegunda linha"), 1);
        versao(meu, {3, 3, 0, 0}, QStringLiteral("Ainda não liberada"), 0);
        versao(outro, {3, 2, 10, 0}, QStringLiteral("De outro programa"), 1);
    }

    int sistema(const QString& nome)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO segSistema (nmSistema, flAtiva) VALUES (:n, 1) RETURNING idSistema"),
                    {{":n", nome}})
            .toInt();
    }
    void versao(int idSistema, QList<int> p, const QString& ds, int ativa)
    {
        db().exec(
            QStringLiteral("INSERT INTO segVersaoSistema (idSistema, nnVersao1, nnVersao2, nnVersao3, nnVersao4, "
                           "dsVersao, flAtiva) VALUES (:s, :a, :b, :c, :d, :ds, :at)"),
            {{":s", idSistema}, {":a", p[0]}, {":b", p[1]}, {":c", p[2]}, {":d", p[3]}, {":ds", ds}, {":at", ativa}});
    }
};

TEST_P(Janelas, NewsShowTheRunningVersionOncePerWorkstation)
{
    EXPECT_TRUE(TfrmBoasVindas::DeveMostrar(*Local));

    // QPointer turns null when the window is destroyed, which is how the test sees that the window
    // frees itself after closing.
    QPointer<TfrmBoasVindas> frm = new TfrmBoasVindas;
    frm->show();
    EXPECT_EQ(frm->windowTitle(), Local->nmSistema);
    EXPECT_EQ(frm->lblVersao->text(), QStringLiteral("3.2.10.0"));
    EXPECT_EQ(frm->lblTitulo->text(), QStringLiteral("Novidades desta versão"));
    EXPECT_EQ(frm->lblTitulo->palette().color(QPalette::WindowText), Local->CorSistema);
    // Both rows of this version, active or not, and nothing of other versions or programs.
    EXPECT_EQ(frm->redVersoes->toPlainText(), QStringLiteral("Nova tela de óbitos\n \nRelatório <novo> & melhor\n "));
    EXPECT_TRUE(frm->redVersoes->isReadOnly());
    EXPECT_TRUE(TfrmBoasVindas::DeveMostrar(*Local)); // only closing records it

    QTest::keyClick(frm->redVersoes, Qt::Key_Escape);
    // A deleteLater is carried out only by an event loop, and none runs here, so the pending
    // deletions are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frm.isNull()); // frees itself
    EXPECT_EQ(Local->Ini->ReadString(Local->nmSistema, QStringLiteral("MensagemUltimaVersao")),
              QStringLiteral("3.2.10.0"));
    EXPECT_FALSE(TfrmBoasVindas::DeveMostrar(*Local));

    // The next version is announced again.
    Local->Versao = QStringLiteral("3.3.0.0");
    EXPECT_TRUE(TfrmBoasVindas::DeveMostrar(*Local));
    frm = new TfrmBoasVindas;
    frm->show();
    frm->btnFechar->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frm.isNull());
    EXPECT_FALSE(TfrmBoasVindas::DeveMostrar(*Local));
}

// A version without notes has no news window to show.
TEST_P(Janelas, NewsOfAVersionWithoutNotesAreEmpty)
{
    EXPECT_EQ(TfrmBoasVindas::Novidades(),
              (QStringList{QStringLiteral("Nova tela de óbitos"), QStringLiteral(" "),
                           QStringLiteral("Relatório <novo> & melhor"), QStringLiteral(" ")}));
    Local->nnVersao3 = QStringLiteral("99");
    EXPECT_TRUE(TfrmBoasVindas::Novidades().isEmpty());
}

TEST_P(Janelas, AboutShowsIdentityAndActiveHistoryNewestFirst)
{
    QPointer<TfrmSobre> frm = new TfrmSobre;
    frm->show();
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Sobre o Programa"));
    EXPECT_FALSE(frm->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(frm->lblPrograma->text(), Local->nmSistema);
    EXPECT_EQ(frm->lblDsSistema->text(), Local->dsSistema);
    EXPECT_EQ(frm->lblVersao->text(), QStringLiteral("Versão: 3.2.10.0"));
    EXPECT_EQ(frm->lblCopyright->text(), Local->Copyright);
    EXPECT_EQ(frm->redVersoes->toPlainText().toStdString(),
              std::string("Versão 3.2.10.0\nNova tela de óbitos\n \nVersão 3.2.9.0\nCorreções da 9\n \n"
                          "Versão 3.2.8.9\nPrimeira linha\nSegunda linha\n "));
    EXPECT_TRUE(frm->btnOK->isDefault());
    frm->btnOK->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frm.isNull());
}

TEST_P(Janelas, TypingTheWordSavesTheMenuCodesOnce)
{
    QTemporaryDir pasta;
    // The name has no extension on purpose: the file is looked for below under the name with .TXT
    // added.
    const QString arquivo = pasta.filePath(QStringLiteral("tags"));
    // The window lives on the stack and no deferred deletion is delivered in this test, so the
    // same object can be closed and shown again.
    TfrmSobre frm;
    frm.ItensDoMenu = {{QStringLiteral("Ordens de Serviço"), QStringLiteral("101001")},
                       {QStringLiteral("Sair"), QStringLiteral("0")}};
    frm.show();
    // The answer must be queued before the typing, because the save dialog comes up while the keys
    // are being sent.
    dialogs().paths.enqueue(arquivo);
    QTest::keyClicks(frm.redVersoes, QStringLiteral("tag"));
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown[0].kind, QStringLiteral("save"));
    EXPECT_EQ(dialogs().shown[0].caption, QStringLiteral("Salvar Arquivo de Tags"));
    QFile f(arquivo + QStringLiteral(".TXT")); // the default extension
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("LISTA DE TAGS DA JANELA PRINCIPAL\n\nOrdens de Serviço - \t101001\nSair - \t0\n"));

    // More typing never matches again while the window stays open.
    QTest::keyClicks(frm.redVersoes, QStringLiteral("tag"));
    EXPECT_EQ(dialogs().shown.size(), 1);

    // Reopened, only the word itself counts: "xtag" does not.
    frm.close();
    frm.show();
    EXPECT_TRUE(frm.Lista.isEmpty());
    QTest::keyClicks(frm.redVersoes, QStringLiteral("xtag"));
    EXPECT_EQ(dialogs().shown.size(), 1);
}

// The TEST_P bodies above are only patterns; GoogleTest runs them once the suite is instantiated
// with its parameters.
EXQ_INSTANTIATE_DB_TEST(Janelas);

} // namespace
