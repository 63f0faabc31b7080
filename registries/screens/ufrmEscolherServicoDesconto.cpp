/*
 * Offers a list of services or components to tick and a discount to enter for them. One list
 * serves three sources: MontaLista picks the query from the ceremonial flag first and from the
 * chosen kind otherwise, and reloads whenever the kind changes. flValor has to be set before
 * showing, as FormShow takes the unit in the label from it. Saving writes nothing here; the form
 * closes with mrOk and the opener reads the widgets.
 */
#include "registries/screens/ufrmEscolherServicoDesconto.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/frames/CadastroComum.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/Query.h"
#include "registries/BuscaDeComponente.h"
#include "registries/screens/ListaDetalhe.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmEscolherServicoDesconto::TfrmEscolherServicoDesconto(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmEscolherServicoDesconto"));
    setWindowTitle(QStringLiteral("Escolher Serviço"));
    auto* layout = new QVBoxLayout(this);
    lblTitulo = new QLabel(QStringLiteral("Serviço"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont fonte = lblTitulo->font();
    fonte.setBold(true);
    lblTitulo->setFont(fonte);
    layout->addWidget(lblTitulo);
    rgTipo = new exq::RadioGroup(QStringLiteral("Tipo de OS "),
                                 {{QStringLiteral("Associado"), 0}, {QStringLiteral("Particular"), 1}}, this);
    rgTipo->setObjectName(QStringLiteral("rgTipo"));
    // Set before the signal is connected, so construction runs no query; the first list comes from
    // FormShow or ModoCerimonial.
    rgTipo->setItemIndex(0);
    layout->addWidget(rgTipo);
    chkMarcarTodos = new QCheckBox(QStringLiteral("Marcar  / Desmarcar Todos"), this);
    chkMarcarTodos->setObjectName(QStringLiteral("chkMarcarTodos"));
    layout->addWidget(chkMarcarTodos);
    lsvServicos = exq::registries::CriaListaDetalhe(this, QStringLiteral("lsvServicos"), {QStringLiteral("Nome")});
    layout->addWidget(lsvServicos, 1);
    auto* desconto = new QHBoxLayout;
    lblDesconto = new QLabel(QStringLiteral("Desconto ( % )"), this);
    lblDesconto->setObjectName(QStringLiteral("lblDesconto"));
    edtDesconto = new TFloatEdt(this);
    edtDesconto->setObjectName(QStringLiteral("edtDesconto"));
    desconto->addWidget(lblDesconto);
    desconto->addWidget(edtDesconto);
    desconto->addStretch(1);
    layout->addLayout(desconto);
    const auto botoes =
        exq::registries::AdicionaBotoesOkCancelar(this, layout, QStringLiteral("Gravar"), QStringLiteral("btnGravar"));
    btnGravar = botoes.ok;
    btnCancelar = botoes.cancelar;
    resize(520, 520);

    // Switching the kind rebuilds the list and drops the ticks, since the keys of one kind mean
    // nothing in the other.
    connect(rgTipo, &exq::RadioGroup::Alterado, this, [this] { MontaLista(); });
    connect(chkMarcarTodos, &QCheckBox::clicked, this,
            [this](bool marcado) { exq::registries::MarcaTodas(lsvServicos, marcado); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

// False in ceremonial mode too, where the index is -1, so a false result alone does not mean
// "Associado".
bool TfrmEscolherServicoDesconto::Particular() const
{
    return rgTipo->ItemIndex() == 1;
}

// The flag comes first because MontaLista branches on it, also when the index change below
// triggers a reload. The title is set here, as the ceremonial branch of MontaLista leaves it
// alone.
void TfrmEscolherServicoDesconto::ModoCerimonial()
{
    cerimonial_ = true;
    rgTipo->setItemIndex(-1);
    rgTipo->hide();
    lblTitulo->setText(QStringLiteral("Cerimoniais"));
    MontaLista();
}

void TfrmEscolherServicoDesconto::FormShow()
{
    lblDesconto->setText(flValor ? QStringLiteral("Desconto ( R$ )") : QStringLiteral("Desconto ( % )"));
    // In ceremonial mode the list was already built by ModoCerimonial; building it again would
    // clear ticks set since then.
    if (!cerimonial_)
        MontaLista();
}

// Each query names its columns idChave and nmChave so that one loop can read them all. The key is
// an idServico for "Associado" and an idComponente in the other two cases, so whoever reads the
// rows must know the mode.
void TfrmEscolherServicoDesconto::MontaLista()
{
    QString sql;
    exq::db::SqlParams params;
    // Tested before the kind: with the index at -1, Particular() is false and the plan services
    // would be listed instead.
    if (cerimonial_) {
        // "cerimonial" anywhere in the service's name, without regard to case and accents.
        const exq::db::SqlCondition cerimonial = exq::registries::NomeDoComponenteContem(
            DM->ADOConnection1, exq::registries::NomeDoComponente::Servico, QStringLiteral("cerimonial"),
            QStringLiteral("C"), QStringLiteral(":padrao"));
        sql = QStringLiteral("SELECT C.idComponente AS idChave, C.nmComponente AS nmChave FROM vwComponente C "
                             "WHERE C.flDesativado = 0 AND C.ComponenteDesativado = 0 AND ") +
              cerimonial.sql + QStringLiteral(" ORDER BY C.nmComponente, C.idComponente");
        // The condition's text refers to :padrao, so its parameters must travel with it to the
        // query. The alias C handed to the helper likewise has to match the one in FROM.
        params = cerimonial.params;
    } else if (Particular()) {
        // The title follows the kind here, because the user can switch back and forth while the
        // form is open.
        lblTitulo->setText(QStringLiteral("Componente"));
        sql = QStringLiteral("SELECT C.idComponente AS idChave, C.nmComponente AS nmChave FROM vwComponente C "
                             "WHERE C.flDesativado = 0 AND C.ComponenteDesativado = 0 AND C.idServico IS NOT NULL "
                             "AND C.flSalaVelorio = 1 ORDER BY C.nmComponente, C.idComponente");
    } else {
        lblTitulo->setText(QStringLiteral("Serviço"));
        sql = QStringLiteral("SELECT idServico AS idChave, dsServico AS nmChave FROM cntServico WHERE flAtivo = 1 "
                             "AND flAdministrativo = 1 AND flUnico = 1 ORDER BY dsServico, idServico");
    }
    // Emptied first, so that a reload replaces the rows instead of adding to them.
    lsvServicos->clear();
    exq::db::Query q(DM->ADOConnection1, sql, params);
    while (q.next()) {
        QTreeWidgetItem* linha = exq::registries::AdicionaLinha(lsvServicos, q.value(QStringLiteral("idChave")).toInt(),
                                                                {q.text(QStringLiteral("nmChave")).trimmed()});
        // A tree item shows a check box only once it has a check state, so even an unticked row
        // needs this call.
        linha->setCheckState(0, Qt::Unchecked);
    }
}

// Zero passes and closes with mrOk; only values below it are refused, with the focus put back on
// the field.
void TfrmEscolherServicoDesconto::btnGravarClick()
{
    // A negative discount would raise the order's price.
    if (edtDesconto->Valor() < 0) {
        Local->MSG_OK(QStringLiteral("O valor do Desconto não pode ser Negativo!"), false);
        edtDesconto->setFocus();
        return;
    }
    setModalResult(mrOk);
}

// Esc handling shared with the other forms goes first; a key it does not take falls through to the
// base class.
bool TfrmEscolherServicoDesconto::FormKeyDown(QKeyEvent* event)
{
    return exq::frames::FechaComEsc(this, event) || TfrmSimples::FormKeyDown(event);
}
