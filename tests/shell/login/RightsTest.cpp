// Rights by operation code: the granted and denied codes of the user's groups, the one
// rights test, and the enabling pass over menu items and controls.
#include "core/Local.h"
#include "tests/shell/login/LoginFixture.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace exq;
using exq::test::Cadastro;

namespace {

constexpr qint64 kConcedido = 103110000;
constexpr qint64 kNegado = 104030005; // granted by one group, denied by another
// Denied without being granted by any of the user's groups, so it must appear among the denials
// alone.
constexpr qint64 kSoNegado = 104030002;
constexpr qint64 kNinguem = 106010000;   // no group has it
constexpr qint64 kDuasVezes = 102022000; // granted by two groups

// Sets up one user in three groups, two that grant and one that denies, plus a group the user does
// not belong to. The tests then load the rights from these rows and check the lists, the rights
// test and the enabling pass.
class Direitos : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip raised in the base SetUp returns from that function only, so it has to be checked
        // here before the database is touched.
        if (IsSkipped())
            return;
        Cadastro c(db());
        const int filial = c.filial(QStringLiteral("CENTRO"));
        exq::test::UsuarioTeste u;
        u.filiais = {filial};
        idUsuario = c.usuario(u);
        // The last argument tells a granting group (false) from a denying one (true): codes of a
        // denying group end up in Negacoes instead of Permissoes.
        const int atendentes = c.grupo(QStringLiteral("ATENDENTES"), false);
        const int gerentes = c.grupo(QStringLiteral("GERENTES"), false);
        const int bloqueio = c.grupo(QStringLiteral("BLOQUEIO"), true);
        for (int g : {atendentes, gerentes, bloqueio})
            c.membro(idUsuario, g);
        c.operacao(atendentes, kConcedido);
        c.operacao(atendentes, kNegado);
        c.operacao(atendentes, kDuasVezes);
        c.operacao(gerentes, kDuasVezes);
        c.operacao(bloqueio, kNegado);
        c.operacao(bloqueio, kSoNegado);
        // A group of another user grants what this one does not hold.
        const int outros = c.grupo(QStringLiteral("OUTROS"), false);
        c.operacao(outros, kNinguem);
    }
    // Fills the session fields directly and loads the rights, so the rights tests do not depend on
    // a password login. The id must be set first, because SelecionaOperacoes loads the lists for
    // that user.
    void entra()
    {
        Local->idUsuario = idUsuario;
        Local->Nome = QStringLiteral("MARIA DA SILVA");
        Local->SelecionaOperacoes();
    }
    int idUsuario = 0;
};

TEST_P(Direitos, GrantedAndNotDenied)
{
    entra();
    // kNegado is in both lists: loading does not subtract the denials. The denial wins later, when
    // TemDireito looks at both. kDuasVezes, granted twice, is held once in the set.
    EXPECT_EQ(Local->Permissoes, (QSet<qint64>{kConcedido, kNegado, kDuasVezes}));
    EXPECT_EQ(Local->Negacoes, (QSet<qint64>{kNegado, kSoNegado}));
    const std::vector<std::pair<qint64, bool>> casos{{0, true},        {kConcedido, true}, {kDuasVezes, true},
                                                     {kNegado, false}, {kSoNegado, false}, {kNinguem, false}};
    for (const auto& [codigo, esperado] : casos)
        EXPECT_EQ(Local->TemDireito(codigo), esperado) << codigo;
}

TEST_P(Direitos, NobodyLoggedInHoldsNothingButTagZero)
{
    Local->idUsuario = 0;
    Local->SelecionaOperacoes();
    EXPECT_TRUE(Local->Permissoes.isEmpty());
    // The cast picks the overload taking a code; a bare 0 could also be read as a null pointer to
    // a control.
    EXPECT_TRUE(Local->TemDireito(qint64(0)));
    EXPECT_FALSE(Local->TemDireito(kConcedido));
    // Lists loaded before stay, but nobody logged in still holds nothing.
    entra();
    Local->idUsuario = 0;
    Local->SelecionaOperacoes();
    EXPECT_FALSE(Local->Permissoes.isEmpty());
    EXPECT_FALSE(Local->TemDireito(kConcedido));
}

// A screen with a menu and buttons carrying right codes.
struct Tela {
    // Must stay the first member: the menu is created with its address, and members are
    // initialised in the order of declaration. The window owns the menu and, once the layout has
    // adopted them, the buttons, so nothing is deleted by hand.
    QWidget janela;
    QPushButton* concedido = new QPushButton;
    QPushButton* negado = new QPushButton;
    QPushButton* semTag = new QPushButton;
    QMenu* menu = new QMenu(&janela);
    QAction* mniConcedido = menu->addAction(QStringLiteral("Ordens de Serviço"));
    QAction* mniNinguem = menu->addAction(QStringLiteral("Parâmetros"));
    QAction* mniSemTag = menu->addAction(QStringLiteral("Sair"));
    Tela()
    {
        auto* layout = new QVBoxLayout(&janela);
        for (QPushButton* b : {concedido, negado, semTag})
            layout->addWidget(b);
        direitos::SetTag(concedido, kConcedido);
        direitos::SetTag(negado, kNegado);
        direitos::SetTag(mniConcedido, kConcedido);
        direitos::SetTag(mniNinguem, kNinguem);
        // The untagged items start disabled so that a test can tell whether the pass enabled them
        // or left them alone.
        semTag->setEnabled(false); // designed disabled
        mniSemTag->setEnabled(false);
    }
};

TEST_P(Direitos, EnablingPassFollowsTheRightsTest)
{
    entra();
    Tela t;
    // One call on the window covers both its buttons and the actions of its menu.
    Local->DesabilitaOperacoes(&t.janela);
    EXPECT_TRUE(t.concedido->isEnabled());
    EXPECT_FALSE(t.negado->isEnabled());
    EXPECT_TRUE(t.semTag->isEnabled()) << "Tag 0 is always usable, also when designed disabled";
    EXPECT_TRUE(t.mniConcedido->isEnabled());
    EXPECT_FALSE(t.mniNinguem->isEnabled());
    EXPECT_TRUE(t.mniSemTag->isEnabled());
    EXPECT_TRUE(Local->TemDireito(t.concedido));
    EXPECT_FALSE(Local->TemDireito(t.negado));
}

TEST_P(Direitos, NobodyLoggedInDisablesEveryTaggedItemAndLeavesTheRest)
{
    Tela t;
    Local->idUsuario = 0;
    // With nobody logged in the pass disables the tagged items but does not touch untagged ones.
    // This differs from the pass for a logged-in user, which enables them.
    Local->DesabilitaOperacoes(&t.janela);
    EXPECT_FALSE(t.concedido->isEnabled());
    EXPECT_FALSE(t.mniConcedido->isEnabled());
    EXPECT_FALSE(t.semTag->isEnabled()) << "untagged controls keep their design state";
    EXPECT_FALSE(t.mniSemTag->isEnabled());
}

TEST_P(Direitos, NoServerNameBypassesTheRights)
{
    entra();
    // Rights are loaded first and the connection names are set afterwards; the denied button and
    // the ungranted menu item must stay disabled all the same.
    Local->Conexao = {QStringLiteral("Antigo"), QStringLiteral("SRV-SQL2014"), QStringLiteral("dbZuzuzorodiz")};
    Local->Servidor = Local->Conexao.Servidor;
    Tela t;
    Local->DesabilitaOperacoes(&t.janela);
    EXPECT_FALSE(t.negado->isEnabled());
    EXPECT_FALSE(t.mniNinguem->isEnabled());
}

TEST_P(Direitos, BranchesOutsideTheUsersVisibilityCannotBeEntered)
{
    Cadastro c(db());
    const int outra = c.filial(QStringLiteral("SUL"));
    // Name and password are right, as the last call shows by succeeding with the same ones. The
    // refusal therefore comes from the branch, and it must leave the session logged out.
    EXPECT_FALSE(Local->Fazer_Login(QStringLiteral("maria"), QStringLiteral("Segredo#2025"), outra));
    EXPECT_FALSE(Local->Logado);
    // This row is the only change between the two attempts, so visibility has to be read again at
    // each login and not remembered from the refused one.
    db().exec(QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) VALUES (:u, :f)"),
              {{":u", idUsuario}, {":f", outra}});
    EXPECT_TRUE(Local->Fazer_Login(QStringLiteral("maria"), QStringLiteral("Segredo#2025"), outra));
}

// The TEST_P bodies above run only once the fixture is instantiated with parameters.
EXQ_INSTANTIATE_DB_TEST(Direitos);

} // namespace
