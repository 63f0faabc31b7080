// The first tab's controller: the order-type lock over the state and the right 103110020.
#include "service_orders/screens/ordem/AbaOrdemServico.h"
#include "core/NumericEdits.h"
#include "core/services/MaskedEdit.h"
#include "core/services/RightsServices.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/Query.h"
#include "service_orders/screens/ordem/AbaCerimonial.h"
#include "service_orders/screens/ordem/AbaComponentes.h"
#include "service_orders/screens/ordem/AbaDetalhamento.h"
#include "service_orders/screens/ordem/AbaInforExtras.h"
#include "service_orders/screens/ordem/AbaParcelas.h"
#include "service_orders/screens/ordem/AbaRegistroObito.h"
#include "service_orders/screens/ordem/AbaSolicitante.h"
#include "service_orders/screens/ordem/CascataEndereco.h"
#include "tests/registries/AoAbrir.h"
#include "tests/service_orders/CadOSFixture.h"
#include "tests/support/Usuarios.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using exq::test::dialogs;

namespace {

// Checks how the order-type combo, its caption, its background and the plan-member box react to
// the form's state and to one right, which may be granted, denied or not recorded at all. For each
// kind of right the old form is dropped, the right is changed, and a new form goes through
// browsing, inserting and updating, with confere comparing the four widgets at every stop. Denied
// and absent must give the same result. Granted comes first, because nothing here gives the right
// back once aplica has taken it away.
enum class Direito { Concedido, Negado, Ausente };

// The lock of the order type over the state and the right 103110020.
class TravaDoTipo : public BarraDaOS {
protected:
    void aplica(Direito d)
    {
        if (d == Direito::Negado)
            exq::test::NegaOperacoes(db(), {103110020});
        if (d == Direito::Ausente) {
            db().exec(QStringLiteral("DELETE FROM segOperacaoGrupo WHERE idOperacao IN "
                                     "(SELECT idOperacao FROM segOperacao WHERE cdOperacao = 103110020)"));
            // The deletion changes only the tables. The operations are selected again so that the
            // session works with the new rights before the form opens.
            Local->SelecionaOperacoes();
        }
    }
    void confere(const char* estado, const QString& legenda, bool combo, const QString& cor, bool caixa)
    {
        SCOPED_TRACE(estado);
        EXPECT_EQ(frm->Ordem->LblTipoOS1->text(), legenda);
        EXPECT_EQ(frm->Ordem->cmbTipoOS->isEnabled(), combo);
        // The colour is read from a dynamic property holding its name, so the check does not
        // depend on the palette in use.
        EXPECT_EQ(frm->Ordem->cmbTipoOS->property("CorDeFundo").toString(), cor);
        EXPECT_EQ(frm->Ordem->chbFlAssociado->isEnabled(), caixa);
    }
};

TEST_P(TravaDoTipo, FollowsTheStateAndTheRightToChooseTheType)
{
    const QString livre = QStringLiteral("Tipo de OS");
    const QString automatico = QStringLiteral("Tipo de OS (Definido automaticamente)");
    const QString bloqueado = QStringLiteral("Tipo de OS (Bloqueado para alteração)");
    const QString janela = QStringLiteral("clWindow");
    const QString face = QStringLiteral("clBtnFace");
    for (Direito d : {Direito::Concedido, Direito::Negado, Direito::Ausente}) {
        SCOPED_TRACE(static_cast<int>(d));
        // The previous form is destroyed before the rights change, and abre builds another that
        // starts under the new ones.
        frm.reset();
        aplica(d);
        abre();
        const bool pode = d == Direito::Concedido;
        EXPECT_EQ(frm->Estado.Ordem.AlteraTipoOs, pode);
        // While browsing the combo stays enabled even without the right; only the caption and the
        // grey background tell that the type is set automatically.
        confere("browse", pode ? livre : automatico, true, pode ? janela : face, true);

        frm->tbtIncluiClick();
        confere("insert, plan member", pode ? livre : automatico, pode, pode ? janela : face, true);
        // No type is taken for the user's: the prompt, or nothing until one is chosen.
        EXPECT_EQ(frm->Ordem->cmbTipoOS->currentText(),
                  pode ? QString() : QStringLiteral("Digite o contrato e escolha o falecido."));
        // Clicking the box turns the insertion from plan member to private, where the type may be
        // chosen whatever the right.
        frm->Ordem->chbFlAssociado->click();
        confere("insert, private", livre, true, janela, true);
        EXPECT_EQ(frm->Ordem->cmbTipoOS->currentIndex(), -1);
        // One type is on offer and still none is selected: the user has to pick it.
        EXPECT_EQ(frm->Ordem->cmbTipoOS->count(), 1);
        frm->AbandonaEdicao();

        mostra(ordens_[1]);
        frm->tbtAlteraClick();
        // On an existing order the box is locked together with the combo, unlike on insertion,
        // where it stays enabled.
        confere("update", pode ? livre : bloqueado, pode, pode ? janela : face, pode);
        frm->tbtCancelaClick();
    }
}

EXQ_INSTANTIATE_DB_TEST(TravaDoTipo);

} // namespace
