// The first administrator of a fresh database, signed in through the real first set-up with
// nothing granted by the test: every right code that a built screen or one of its buttons
// carries is registered, the administrator holds it, and its buttons act without a refusal.
#include "tests/support/FirstAdministrator.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/RightsServices.h"
#include "core/services/Senhas.h"
#include "core/ufrmSimples.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SenhaGuardada.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QToolButton>
#include <memory>

namespace {

class PrimeiroAdministrador : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        exq::test::resetDialogs();
        exq::test::EntraComoPrimeiroAdministrador(db());
    }
};

QList<QObject*> comCodigo(TfrmSimples* tela)
{
    QList<QObject*> lista;
    if (exq::direitos::Tag(tela) != 0)
        lista << tela;
    for (QObject* o : tela->findChildren<QObject*>())
        if (exq::direitos::Tag(o) != 0)
            lista << o;
    return lista;
}

TEST_P(PrimeiroAdministrador, HoldsEveryCodeThatABuiltScreenCarries)
{
    const QSet<qint64> registrados = exq::direitos::OperacoesRegistradas();
    for (const QString& classe : ScreenRegistry::classNames()) {
        SCOPED_TRACE(classe.toStdString());
        std::unique_ptr<TfrmSimples> tela(ScreenRegistry::create(classe));
        ASSERT_NE(tela, nullptr);
        tela->show(); // a screen applies the rights when it is shown
        for (QObject* o : comCodigo(tela.get())) {
            const qint64 codigo = exq::direitos::Tag(o);
            EXPECT_TRUE(registrados.contains(codigo)) << o->objectName().toStdString() << " " << codigo;
            EXPECT_TRUE(Local->TemDireito(codigo)) << o->objectName().toStdString() << " " << codigo;
            if (auto* w = qobject_cast<QWidget*>(o); w && w != tela.get() && w->isVisible()) {
                EXPECT_TRUE(w->isEnabled()) << o->objectName().toStdString();
            }
        }
        tela->close();
    }
}

TEST_P(PrimeiroAdministrador, EveryTaggedToolbarButtonActsWithoutARefusal)
{
    for (const QString& classe : ScreenRegistry::classNames()) {
        SCOPED_TRACE(classe.toStdString());
        QPointer<TfrmSimples> tela = ScreenRegistry::create(classe);
        ASSERT_FALSE(tela.isNull());
        tela->show();
        for (QToolButton* botao : tela->findChildren<QToolButton*>()) {
            if (exq::direitos::Tag(botao) == 0 || !botao->isVisible() || !botao->isEnabled())
                continue;
            botao->click();
            // Back at rest for the next button: the registries' Cancel button ends an insert or edit.
            if (auto* cancela = tela->findChild<QToolButton*>(QStringLiteral("tbtCancela"));
                cancela && cancela->isEnabled())
                cancela->click();
        }
        for (const QString& texto : exq::test::dialogs().messages())
            EXPECT_FALSE(texto.startsWith(QStringLiteral("Sem permissão"))) << texto.toStdString();
        exq::test::resetDialogs();
        tela->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete tela.data(); // unless it freed itself on closing
    }
}

EXQ_INSTANTIATE_DB_TEST(PrimeiroAdministrador);

// The stored form the signing-in tests keep between their processes is what the program itself
// stores: the same derivation and count (a login would not replace it), and it matches.
TEST(FormaArmazenadaGuardada, IsTheProgramsOwnStoredFormOfThePassword)
{
    const QString senha = exq::test::senhaDoPrimeiroAdministrador();
    const QString guardada = exq::test::formaArmazenadaGuardada(senha);
    EXPECT_EQ(exq::test::formaArmazenadaGuardada(senha), guardada) << "kept, not made again";
    const exq::senhas::Verificacao v = exq::senhas::Verifica(senha, guardada);
    EXPECT_TRUE(v.confere);
    EXPECT_FALSE(v.precisaAtualizar);
    const QString nova = exq::senhas::Gera(senha);
    EXPECT_EQ(guardada.section(u'$', 0, 1), nova.section(u'$', 0, 1));
    EXPECT_FALSE(exq::senhas::Verifica(QStringLiteral("Outra#Senha2026"), guardada).confere);
}

} // namespace
