// "Exclusão de Venda de Componentes": the requests listed, searched and answered; a grant deletes
// the sale and its request stays listed among the answered ones.
#include "core/frames/QueryLista.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/Procedures.h"
#include "sales/screens/ufrmExclusaoVenda.h"
#include "tests/sales/VendaFixture.h"
#include "tests/supervision/TelaDeExclusao.h"
#include "tests/support/Usuarios.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using exq::test::dialogs;

namespace {

class ExclusaoVenda : public VendaTest, protected exq::test::TelaDeExclusao<TfrmExclusaoVenda> {
protected:
    ExclusaoVenda() : TelaDeExclusao(QStringLiteral("idSolicitacaoVenda")) {}
    void TearDown() override
    {
        tela.reset();
        VendaTest::TearDown();
    }
    int solicita(qint64 idVenda, const QDateTime& quando)
    {
        exq::db::StoredProc sp(db(), QString::fromLatin1(exq::sales::kSPIfunSolicitacaoVenda));
        sp.setParam(QStringLiteral("@idVenda"), idVenda)
            .setParam(QStringLiteral("@idUsuarioSolicitacao"), Local->idUsuario)
            .setParam(QStringLiteral("@dsMotivo"), QStringLiteral("Duplicada"))
            .setParam(QStringLiteral("@dtSolicitacao"), quando)
            .setParam(QStringLiteral("@idStatus"), 1);
        sp.ExecProc();
        return sp.output(QStringLiteral("@idSolicitacaoVenda")).toInt();
    }
};

TEST_P(ExclusaoVenda, RequestsAreListedSearchedAndAnsweredOnce)
{
    exq::test::OSRows r = linhas();
    const qint64 v1 = venda(r.pessoa(QStringLiteral("Álvaro Souza")));
    const qint64 v2 = venda(r.pessoa(QStringLiteral("Bruna Alves")));
    const qint64 v3 = venda(r.pessoa(QStringLiteral("Alvarenga Lima")));
    const int s1 = solicita(v1, QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    const int s2 = solicita(v2, QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    const int s3 = solicita(v3, QDateTime(QDate(2026, 3, 3), QTime(9, 0)));

    abre();
    // Waiting ones, oldest first.
    EXPECT_EQ(listados(), (QList<int>{s2, s1, s3}));
    // "Comprador": names that begin with the text, without regard to accents.
    busca(1, QStringLiteral("alvar"));
    EXPECT_EQ(listados(), (QList<int>{s1, s3}));
    busca(1, QStringLiteral("lima"));
    EXPECT_TRUE(listados().isEmpty());
    busca(0, QString::number(valor(QStringLiteral("SELECT cdVenda FROM funVenda WHERE idVenda = :v"), {{":v", v2}})));
    EXPECT_EQ(listados(), QList<int>{s2});
    busca(0, QStringLiteral("x1"));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe um número válido."));
    busca(2, QString());
    EXPECT_EQ(listados(), (QList<int>{s2, s1, s3}));

    // A refusal needs its justification.
    mostra(s2);
    EXPECT_TRUE(tela->btnGravar->isEnabled());
    EXPECT_EQ(tela->edtMotivo->text(), QStringLiteral("Duplicada"));
    tela->rgDeferir->setItemIndex(1);
    tela->btnGravarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe o motivo do indeferimento!"));
    tela->edtIndeferir->setPlainText(QStringLiteral("Venda já paga"));
    tela->btnGravarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Solicitação Indeferida com sucesso!"));
    // The list stays empty until the next search.
    EXPECT_TRUE(listados().isEmpty());
    EXPECT_EQ(tela->PGC->currentWidget(), tela->tbsLista);

    // A grant is refused while the sale has a line, and goes through without it.
    busca(2, QString());
    const Linha l = linhaVenda(v1, componente(QStringLiteral("Urna"), 1000), 1, 1000);
    mostra(s1);
    tela->btnGravarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Tentativa de Excluir falhou!"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM funVenda WHERE idVenda = :v"), {{":v", v1}}), 1);
    db().exec(QStringLiteral("DELETE FROM funComponenteVenda WHERE idComponenteVenda = :l"), {{":l", l.id}});
    tela->btnGravarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Venda Excluída Com Sucesso!"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM funVenda WHERE idVenda = :v"), {{":v", v1}}), 0);

    // The answered ones: listed with the box, read-only, each with its answer.
    tela->chkTodas->setChecked(true);
    busca(2, QString());
    EXPECT_EQ(listados(), (QList<int>{s2, s1, s3}));
    mostra(s1);
    EXPECT_EQ(tela->rgDeferir->ItemIndex(), 0);
    EXPECT_FALSE(tela->btnGravar->isEnabled());
    mostra(s2);
    EXPECT_EQ(tela->rgDeferir->ItemIndex(), 1);
    EXPECT_EQ(tela->edtIndeferir->toPlainText(), QStringLiteral("Venda já paga"));
    EXPECT_FALSE(tela->btnGravar->isEnabled());
    EXPECT_FALSE(tela->edtIndeferir->isEnabled());
}

// The menu item is not enough: the answer tests the right again, granted by the first set-up,
// denied to the user's group, or absent for a user the set-up did not give it.
TEST_P(ExclusaoVenda, AnsweringNeedsTheRightAtTheButton)
{
    enum class Acesso { Concedido, Negado, Ausente };
    exq::test::OSRows r = linhas();
    for (const Acesso direito : {Acesso::Concedido, Acesso::Negado, Acesso::Ausente}) {
        SCOPED_TRACE(static_cast<int>(direito));
        if (direito == Acesso::Negado)
            exq::test::NegaOperacoes(db(), {TfrmExclusaoVenda::kDireito});
        if (direito == Acesso::Ausente)
            exq::test::EntraComoOutroUsuario(db(), Local->idFilialUsuario, QStringLiteral("Outra#2025"));
        const qint64 v = venda(r.pessoa(QStringLiteral("Dora %1").arg(static_cast<int>(direito))));
        const int pedido = solicita(v, QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        abre();
        mostra(pedido);
        exq::test::resetDialogs();
        tela->btnGravarClick();
        const bool concedido = direito == Acesso::Concedido;
        EXPECT_EQ(dialogs().messages(),
                  QStringList{concedido
                                  ? QStringLiteral("Venda Excluída Com Sucesso!")
                                  : QStringLiteral("Usuário sem permissão para atender solicitações de exclusão.")});
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM funVenda WHERE idVenda = :v"), {{":v", v}}),
                  concedido ? 0 : 1);
        tela.reset();
    }
}

EXQ_INSTANTIATE_DB_TEST(ExclusaoVenda);

} // namespace
