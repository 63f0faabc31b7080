// The change text of a screen between loading a record and saving it.
#include "core/Local.h"
#include "core/NumericEdits.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Each test works on a fresh TLocal and a dialog with three named controls: it sets starting
// values, has GravaInformacoesAtuais record them, edits the controls and compares the text that
// MontaDescricaoAlteracao returns.
class History : public ::testing::Test {
protected:
    void SetUp() override
    {
        Local = new TLocal();
        exq::test::resetDialogs();
        desativado = new QCheckBox(QStringLiteral("Desativado"), &janela);
        desativado->setObjectName(QStringLiteral("chkDesativado"));
        dias = new TIntegerEdt(&janela);
        dias->setObjectName(QStringLiteral("edtQtdDias"));
        nome = new QLineEdit(&janela);
        nome->setObjectName(QStringLiteral("edtNome"));
        // The keys have to equal the object names set above, because they tie a label to its
        // control. The label, not the object name, is what the change text shows: edtQtdDias
        // appears as "Qtd. Dias Restante Aviso".
        Local->diHistoricoMensagem = {{QStringLiteral("chkDesativado"), QStringLiteral("Desativado")},
                                      {QStringLiteral("edtQtdDias"), QStringLiteral("Qtd. Dias Restante Aviso")},
                                      {QStringLiteral("edtNome"), QStringLiteral("Nome")}};
    }
    void TearDown() override
    {
        delete Local;
        Local = nullptr;
    }
    // Owns the three controls as their parent, so they are not deleted by hand. It is destroyed
    // with the fixture, after TearDown has already set Local to null.
    QDialog janela;
    QCheckBox* desativado = nullptr;
    TIntegerEdt* dias = nullptr;
    QLineEdit* nome = nullptr;
};

TEST_F(History, ListsEveryChangedControlWithOldAndNewValues)
{
    dias->setValor(3);
    nome->setText(QStringLiteral("Urna"));
    Local->GravaInformacoesAtuais(&janela);
    desativado->setChecked(true);
    dias->setValor(5);
    nome->setText(QStringLiteral("  Urna  ")); // blanks around are no change
    EXPECT_EQ(Local->MontaDescricaoAlteracao(&janela, true, true),
              QStringLiteral("Alterações: Desativado de: Desmarcado para: Marcado. "
                             "Qtd. Dias Restante Aviso de: 3 para: 5. "));
    // The second call still finds the same differences, so building the text does not use up the
    // recorded values. A false first flag only drops the "de:" part.
    EXPECT_EQ(Local->MontaDescricaoAlteracao(&janela, false, true),
              QStringLiteral("Alterações: Desativado para: Marcado. Qtd. Dias Restante Aviso para: 5. "));
}

TEST_F(History, NoChangeAndCaseChange)
{
    nome->setText(QStringLiteral("Urna"));
    Local->GravaInformacoesAtuais(&janela);
    EXPECT_EQ(Local->MontaDescricaoAlteracao(&janela, true, true),
              QStringLiteral("Não foram detectadas informações alteradas."));
    // Blanks around a text are ignored, but its case is not.
    nome->setText(QStringLiteral("URNA"));
    EXPECT_EQ(Local->MontaDescricaoAlteracao(&janela, true, true),
              QStringLiteral("Alterações: Nome de: Urna para: URNA. "));
}

TEST_F(History, MissingLabelMapOrControlShowsTheMessage)
{
    Local->diHistoricoMensagem.insert(QStringLiteral("edtInexistente"), QStringLiteral("X"));
    Local->GravaInformacoesAtuais(&janela);
    EXPECT_EQ(exq::test::dialogs().messages(),
              QStringList{QStringLiteral(
                  "Verifique se está sendo atribuido o dicionário de mensagens ao mostrar o formulário.")});
    Local->diHistoricoMensagem.clear();
    Local->GravaInformacoesAtuais(&janela);
    // The messages were not reset, so the count of 2 means that the empty map added one of its own
    // to the one for the unknown control.
    EXPECT_EQ(exq::test::dialogs().messages().size(), 2);
}

} // namespace
