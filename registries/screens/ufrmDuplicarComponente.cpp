/*
 * Offers a choice between services and items and closes with OK once a real entry is selected. The
 * type in rdbGrupo decides which query fills cbbComponente, both on show and after a change of
 * type. Nothing is written here: the opener reads the selection after OK.
 */
#include "registries/screens/ufrmDuplicarComponente.h"

#include "core/Local.h"
#include "core/frames/CadastroComum.h"
#include "core/uClasses.h"
#include "core/widgets/BoundChoices.h"
#include "registries/screens/ListaDetalhe.h"
#include "registries/screens/ListasDoCatalogo.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmDuplicarComponente::TfrmDuplicarComponente(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmDuplicarComponente"));
    setWindowTitle(QStringLiteral("Escolha do Novo Serviço"));
    auto* layout = new QVBoxLayout(this);
    auto* aviso =
        new QLabel(QStringLiteral("Deverá ser Escolhido o Serviço que será incluído todos os\n sub-componentes "
                                  "e descontos que serão duplicados"),
                   this);
    aviso->setObjectName(QStringLiteral("lblAviso"));
    // The notice is created hidden and nothing in this class shows it; an opener can find it by
    // its object name.
    aviso->hide();
    layout->addWidget(aviso);
    rdbGrupo = new exq::RadioGroup(QStringLiteral("Tipo"),
                                   {{QStringLiteral("Serviço"), 0}, {QStringLiteral("Itens"), 1}}, this);
    rdbGrupo->setObjectName(QStringLiteral("rdbGrupo"));
    // Set before Alterado is connected, so building the form runs no query; the first fill comes
    // from FormShow.
    rdbGrupo->setItemIndex(0);
    layout->addWidget(rdbGrupo);
    auto* formulario = new QFormLayout;
    cbbComponente = new QComboBox(this);
    cbbComponente->setObjectName(QStringLiteral("cbbComponente"));
    formulario->addRow(QStringLiteral("Itens ou Serviços Exequorios"), cbbComponente);
    layout->addLayout(formulario);
    const auto botoes =
        exq::registries::AdicionaBotoesOkCancelar(this, layout, QStringLiteral("Gravar"), QStringLiteral("btnGravar"));
    btnGravar = botoes.ok;
    btnCancelar = botoes.cancelar;
    resize(480, 180);

    connect(rdbGrupo, &exq::RadioGroup::Alterado, this, [this] { MontaLista(); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

void TfrmDuplicarComponente::FormShow()
{
    MontaLista();
}

// Index 1 lists the items of the logged-in user, and any other index lists the services. The combo
// box is refilled from the new query, so a choice made under the previous type has to be made
// again.
void TfrmDuplicarComponente::MontaLista()
{
    const exq::registries::ListaDoCatalogo lista = rdbGrupo->ItemIndex() == 1
                                                       ? exq::registries::ItensDoUsuario(Local->idUsuario)
                                                       : exq::registries::ServicosExequorio();
    Local->MontaCbb(QStringLiteral("-- ESCOLHA UM SERVIÇO/ITEM --"), QStringLiteral("idItemServico"),
                    QStringLiteral("ItemServico"), cbbComponente, lista.sql, lista.params);
}

void TfrmDuplicarComponente::btnGravarClick()
{
    // Index 0 is the prompt line and -1 means that nothing is selected, so both are refused and
    // focus returns to the combo box.
    if (cbbComponente->currentIndex() <= 0) {
        Local->MSG_OK(QStringLiteral("O Serviço ou Item é Obrigatório!"), true);
        cbbComponente->setFocus();
        return;
    }
    setModalResult(mrOk);
}

bool TfrmDuplicarComponente::FormKeyDown(QKeyEvent* event)
{
    // Escape is tried first here, and the base class sees the key only if it was not used to close
    // the form.
    return exq::frames::FechaComEsc(this, event) || TfrmSimples::FormKeyDown(event);
}
