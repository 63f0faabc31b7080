// The applicant's controller: its person lookup and its address cascade.
#include "service_orders/screens/ordem/AbaSolicitante.h"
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
#include "service_orders/screens/ordem/AbaRegistroObito.h"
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

// Drives the applicant's part of the order screen on a loaded order in edit mode, comparing what
// the widgets show with the keys held in frm->Estado.Solicitante. One case picks a person through
// the lookup, the other walks the address lists from state down to street. Both call the
// controller's handlers directly, so a list selection and the handler that stores its key are
// separate steps.
class SolicitanteDaOS : public CargaDaOS {};

TEST_P(SolicitanteDaOS, ADeadPersonIsRefusedAndTheApplicantStays)
{
    abre();
    mostra(os_);
    frm->tbtAlteraClick();
    // The applicant's lookup opens on the applicant; the user picks the deceased instead.
    EXPECT_TRUE(EscolhePessoa(falecido_, [this] { frm->Solicitante->btnSolicitanteClick(); }));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Esta pessoa já está falecida."));
    // The key and the displayed name are checked separately, because a refusal that restored only
    // one would leave the screen and the stored order disagreeing.
    EXPECT_EQ(frm->Estado.Solicitante.idSolicitante, solicitante_);
    EXPECT_EQ(frm->Solicitante->edtNmSolicitante->text(), QStringLiteral("CARLOS ALBERTO"));
    frm->tbtCancelaClick();
}

// --- the address cascades ---

TEST_P(SolicitanteDaOS, TheAddressCascadeKeepsTheStreetUntilAStreetIsChosen)
{
    abre();
    mostra(os_);
    frm->tbtAlteraClick();
    auto* cascata = frm->Solicitante->endereco;
    // A new state: the lower levels on their prompts, the stored street kept.
    cascata->estado->setCurrentIndex(cascata->estado->findText(QStringLiteral("MG")));
    EXPECT_EQ(cascata->cidade->currentText(), QStringLiteral("-- Selecione uma Cidade -"));
    EXPECT_EQ(cascata->logradouro->currentText(), QStringLiteral("-- Selecione um Logradouro -"));
    // This has to be read before the street handler runs: resetting the list to its prompt leaves
    // the key alone, and the handler below is what turns it into 0.
    EXPECT_EQ(frm->Estado.Solicitante.idLogradouroSolicitante, casa_.idLogradouro);
    // The street's prompt gives 0 and no CEP; a street gives its key and CEP.
    frm->Solicitante->cmbLogradouroSolicitanteClick();
    EXPECT_EQ(frm->Estado.Solicitante.idLogradouroSolicitante, 0);
    EXPECT_TRUE(frm->Solicitante->EdtCEPSolicitante->Vazio());
    // Index 0 is the prompt, so 1 is the first real entry. The order is city, district, street,
    // since each choice fills the list below it.
    cascata->cidade->setCurrentIndex(1);
    cascata->bairro->setCurrentIndex(1);
    cascata->logradouro->setCurrentIndex(1);
    frm->Solicitante->cmbLogradouroSolicitanteClick();
    EXPECT_EQ(frm->Estado.Solicitante.idLogradouroSolicitante, velorio_.idLogradouro);
    EXPECT_EQ(frm->Solicitante->EdtCEPSolicitante->Texto(), QStringLiteral("30130-150"));
    frm->tbtCancelaClick();
}

// GoogleTest runs no TEST_P body of a suite that is never instantiated.
EXQ_INSTANTIATE_DB_TEST(SolicitanteDaOS);

} // namespace
