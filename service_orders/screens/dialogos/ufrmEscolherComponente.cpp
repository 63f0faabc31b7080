/*
 * Lets the user choose a component with its quantity, discount, free value and seller, and hands
 * the choice back as a plain result. The request must be in Pedido before the dialog is shown,
 * because FormShow reads from it the facts about the order or sale and then loads the list. Each
 * choice in the list fetches the component's detail into escolhido_, from which the discount rules
 * compute Estado; later edits only update and recheck that state. OK validates everything together
 * and fixes the seller, commission and partner that Resultado returns. The flag ajustando_ mutes
 * the change handlers while code, not the user, alters a control.
 */
#include "service_orders/screens/dialogos/ufrmEscolherComponente.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/services/ListServices.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "core/ufrmMontaListBox.h"
#include "core/widgets/BotoesOkCancelar.h"
#include "core/widgets/MoneyEdit.h"
#include "platform/db/Query.h"
#include "service_orders/screens/ordem/ChavesOS.h"

#include <QAbstractListModel>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMdiArea>
#include <QPushButton>
#include <QVBoxLayout>

namespace exq::service_orders {

// The component combo's entries: the rows read, shown by their combo text, keyed by component.
class ModeloComponentes : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    // Keeps the pointer and copies nothing, so the vector must outlive its use here and must not
    // change while it is attached. The reset calls tell the combo to drop its old indexes and read
    // again. Null means that no list is loaded.
    void define(const std::vector<ItemComponente>* linhas)
    {
        beginResetModel();
        linhas_ = linhas;
        endResetModel();
    }
    int rowCount(const QModelIndex& pai = {}) const override
    {
        // A flat list has no children, so a valid parent gives 0. Without a list there are 0 rows,
        // an empty list gives 1 row for the notice, and 3 components give 3 rows.
        if (pai.isValid() || !linhas_)
            return 0;
        return linhas_->empty() ? 1 : static_cast<int>(linhas_->size());
    }
    QVariant data(const QModelIndex& indice, int papel) const override
    {
        if (!linhas_ || !indice.isValid())
            return {};
        // The notice row has no element behind it, so it must be answered before linhas_ is
        // indexed. It returns text only and no key.
        if (linhas_->empty())
            return papel == Qt::DisplayRole ? QVariant(QStringLiteral("Não Existem Componentes Cadastrados."))
                                            : QVariant();
        const ItemComponente& l = (*linhas_)[static_cast<size_t>(indice.row())];
        if (papel == Qt::DisplayRole || papel == Qt::EditRole)
            return l.textoCombo();
        if (papel == exq::KeyRole)
            return l.idComponente;
        return {};
    }

private:
    // Not owned: it points at the rows held by the dialog.
    const std::vector<ItemComponente>* linhas_ = nullptr;
};

namespace {

// 20 %, in hundredths.
constexpr qint64 kDescontoCerimonialEspecial = 2000;

QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QLatin1String(nome));
    return l;
}

} // namespace

// Only builds and connects the controls; nothing is read from the database, since Pedido is filled
// after construction. The object names matter beyond styling: btnOKClick uses one to find the
// control that failed validation.
TfrmEscolherComponente::TfrmEscolherComponente(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmEscolherComponente"));
    setWindowTitle(QStringLiteral("Escolha de Componente"));
    auto* layout = new QVBoxLayout(this);

    pnlEmpresa = new QWidget(this);
    pnlEmpresa->setObjectName(QStringLiteral("pnlEmpresa"));
    auto* empresa = new QVBoxLayout(pnlEmpresa);
    empresa->setContentsMargins(0, 0, 0, 0);
    empresa->addWidget(rotulo(pnlEmpresa, "lblEmpresaParceira", QStringLiteral("Selecione a Empresa Parceira")));
    cbbEmpresaParceira = new QComboBox(pnlEmpresa);
    cbbEmpresaParceira->setObjectName(QStringLiteral("cbbEmpresaParceira"));
    empresa->addWidget(cbbEmpresaParceira);
    layout->addWidget(pnlEmpresa);

    auto* grade = new QGridLayout;
    grade->addWidget(rotulo(this, "lblComponente", QStringLiteral("Componente")), 0, 0, 1, 3);
    cmbComponente = new QComboBox(this);
    cmbComponente->setObjectName(QStringLiteral("cmbComponente"));
    // The combo is the model's parent, so the model is destroyed with it.
    modelo_ = new ModeloComponentes(cmbComponente);
    cmbComponente->setModel(modelo_);
    // The catalog has about a hundred thousand entries: the combo neither measures every one for
    // its width nor lays out its list item by item.
    cmbComponente->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbComponente->setMinimumContentsLength(40);
    if (auto* lista = qobject_cast<QListView*>(cmbComponente->view()))
        lista->setUniformItemSizes(true);
    grade->addWidget(cmbComponente, 1, 0, 1, 3);
    btnBuscar = new QPushButton(QStringLiteral("..."), this);
    btnBuscar->setObjectName(QStringLiteral("btnBuscar"));
    btnBuscar->setToolTip(QStringLiteral("clique aqui para buscar um componente"));
    // Keeps the search button from becoming the dialog's automatic default, which Enter would
    // press.
    btnBuscar->setAutoDefault(false);
    grade->addWidget(btnBuscar, 1, 3);

    grade->addWidget(rotulo(this, "lblQuantidade", QStringLiteral("Quantidade")), 2, 0);
    lblDesconto = rotulo(this, "lblDesconto", QStringLiteral("Desconto"));
    grade->addWidget(lblDesconto, 2, 1);
    lblValorLivre = rotulo(this, "lblValorLivre", QStringLiteral("Valor Livre"));
    grade->addWidget(lblValorLivre, 2, 2);
    edtQuantidade = new TIntegerEdt(this);
    edtQuantidade->setObjectName(QStringLiteral("edtQuantidade"));
    grade->addWidget(edtQuantidade, 3, 0);
    EdtVlDesconto = new exq::MoneyEdit(this);
    EdtVlDesconto->setObjectName(QStringLiteral("EdtVlDesconto"));
    grade->addWidget(EdtVlDesconto, 3, 1);
    EdtValorLivre = new exq::MoneyEdit(this);
    EdtValorLivre->setObjectName(QStringLiteral("EdtValorLivre"));
    grade->addWidget(EdtValorLivre, 3, 2);

    grade->addWidget(rotulo(this, "lblUsuario", QStringLiteral("Vendido Por:")), 4, 0, 1, 3);
    cmbUsuario = new QComboBox(this);
    cmbUsuario->setObjectName(QStringLiteral("cmbUsuario"));
    grade->addWidget(cmbUsuario, 5, 0, 1, 4);
    layout->addLayout(grade);

    const exq::BotoesOkCancelar botoes = exq::AdicionaBotoesOkCancelar(this, layout);
    btnOK = botoes.ok;
    btnCancelar = botoes.cancelar;
    setFixedWidth(460);

    // The signal also fires when code moves the index, hence the test. Where the list is reloaded
    // or a search result applied, the handler is called explicitly afterwards.
    connect(cmbComponente, &QComboBox::currentIndexChanged, this, [this] {
        if (!ajustando_)
            cmbComponenteChange();
    });
    // The partner is part of the component filter, so another partner means reading the whole list
    // again.
    connect(cbbEmpresaParceira, &QComboBox::currentIndexChanged, this, [this] {
        if (!ajustando_)
            MontaComponente();
    });
    // These handlers test ajustando_ themselves, so the connections need no condition. Discount
    // and free value share one handler because both influence whether the discount is exceeded.
    connect(edtQuantidade, &TIntegerEdt::OnChange, this, [this] { edtQuantidadeChange(); });
    connect(EdtVlDesconto, &exq::MoneyEdit::OnChange, this, [this] { EdtVlDescontoChange(); });
    connect(EdtValorLivre, &exq::MoneyEdit::OnChange, this, [this] { EdtVlDescontoChange(); });
    connect(btnBuscar, &QPushButton::clicked, this, [this] { btnBuscarClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
}

TfrmEscolherComponente::~TfrmEscolherComponente() = default;

// The pointer leads into escolhido_ and is valid only until the next choice or reload resets it.
// Null means that no component is chosen.
const LinhaComponente* TfrmEscolherComponente::qry() const
{
    return escolhido_ ? &*escolhido_ : nullptr;
}

// The order of steps matters: permission, package, ceremonial flag, partner list and quantity have
// to be ready before MontaComponente, which ends by computing the discount for the first selection
// from them.
void TfrmEscolherComponente::FormShow()
{
    auto& conn = DM->ADOConnection1;
    Permissao = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM segUsuarioGrupo WHERE idGrupo = :g AND idPessoa = :p"),
                            {{":g", GrupoDescontoLivre()}, {":p", Local->idUsuario}})
                    .toInt() > 0;
    // The fragment already contains its WHERE, so the count below can append its own "AND". An
    // order takes precedence: the sale is used only when idOS is not positive.
    const QString dono = Pedido.idOS > 0 ? QStringLiteral("funComponenteOS WHERE idOS = :dono")
                                         : QStringLiteral("funComponenteVenda WHERE idVenda = :dono");
    const QVariant chaveDono = Pedido.idOS > 0 ? Pedido.idOS : Pedido.idVenda;
    // MIN over no rows yields null, which toInt() turns into 0, the same "no package" value that a
    // sale gets. With several packages the lowest key is taken.
    idComponentePacote =
        Pedido.idOS > 0
            ? conn.scalar(QStringLiteral("SELECT MIN(CO.idComponente) FROM funComponenteOS CO JOIN funComponente C ON "
                                         "C.idComponente = CO.idComponente WHERE CO.idOS = :os AND C.flPacote = 1"),
                          {{":os", Pedido.idOS}})
                  .toInt()
            : 0;
    QtdComponenteCorpoPresente =
        conn.scalar(
                QStringLiteral("SELECT COUNT(*) FROM %1 AND idComponente IN (:corpo)").arg(dono),
                {{":dono", chaveDono}, {":corpo", QVariant::fromValue(db::SqlList::of(ComponentesCorpoPresente()))}})
            .toInt();
    // The special ceremonial discount: an order with the anniversary component and none of the
    // special ones, until the day before the first anniversary of the death (server's date).
    cerimonialAniversario_ = false;
    if (Pedido.idOS > 0) {
        db::Query q(conn,
                    QStringLiteral("SELECT PF.dtFalecimento, "
                                   "(SELECT COUNT(*) FROM funComponenteOS CO WHERE CO.idOS = O.idOS AND "
                                   "CO.idComponente = :aniversario) AS qtAniversario, "
                                   "(SELECT COUNT(*) FROM funComponenteOS CO WHERE CO.idOS = O.idOS AND "
                                   "CO.idComponente IN (:especiais)) AS qtEspeciais "
                                   "FROM funOS O LEFT JOIN tbgPessoaFisica PF ON PF.idPessoa = O.idPessoaFalecida "
                                   "WHERE O.idOS = :os"),
                    {{":aniversario", ComponenteCerimonialAniversario()},
                     {":especiais", QVariant::fromValue(db::SqlList::of(ComponentesCerimonialEspecial()))},
                     {":os", Pedido.idOS}});
        // The LEFT JOIN keeps an order whose deceased person is not recorded; the date is then
        // null and the flag stays false.
        if (q.next() && !q.isNull(QStringLiteral("dtFalecimento"))) {
            const QDate falecimento = q.date(QStringLiteral("dtFalecimento"));
            // The limit is inclusive: the day before the anniversary still qualifies, the
            // anniversary itself does not. For a death on a leap day, addYears moves the
            // anniversary to the last day of February.
            cerimonialAniversario_ = q.integer(QStringLiteral("qtAniversario")) > 0 &&
                                     q.integer(QStringLiteral("qtEspeciais")) == 0 &&
                                     Local->DataServidor().date() <= falecimento.addYears(1).addDays(-1);
        }
    }

    if (Pedido.flTerceirizada)
        MontaEmpresaParceira();
    pnlEmpresa->setVisible(Pedido.flTerceirizada);
    // On the first showing no component is chosen yet, so a change signal from this assignment
    // ends at once in edtQuantidadeChange. A quantity of 0 or less in the request starts as 1.
    edtQuantidade->setValor(Pedido.Quantidade > 0 ? Pedido.Quantidade : 1);
    // Seeds the key that MontaComponente looks for when an existing component is being altered.
    idComponente = Pedido.idComponente;
    MontaComponente();
    MontaUsuario();
    adjustSize();
    setFixedHeight(sizeHint().height());
    // Without a parent the dialog is centred on the main window by hand. With the window's centre
    // at (800, 450) and a dialog of 460 by 300, whose own centre is (229, 149), the corner goes to
    // (571, 301).
    if (Local->AreaMDI && !parentWidget()) {
        const QWidget* principal = Local->AreaMDI->window();
        move(principal->geometry().center() - rect().center());
    }
}

// Filling the combo moves its index, which would start MontaComponente in the middle of the fill;
// the flag prevents that. In the query, COALESCE drops the " - " together with a missing CNPJ,
// since joining text to null gives null.
void TfrmEscolherComponente::MontaEmpresaParceira()
{
    ajustando_ = true;
    TGeral::MontaCbb(QString(), QStringLiteral("idParceira"), QStringLiteral("nmEmpresa"), cbbEmpresaParceira,
                     QStringLiteral("SELECT idParceira, nmEmpresaParceira || COALESCE(' - ' || formatarCNPJ(cdCNPJ), "
                                    "'') AS nmEmpresa FROM funEmpresaParceira ORDER BY nmEmpresaParceira"));
    ajustando_ = false;
}

// Only users without an inactivation date are offered. The first entry is the prompt, to which
// cmbComponenteChange returns the combo for a component that earns no commission.
void TfrmEscolherComponente::MontaUsuario()
{
    TGeral::MontaCbb(QStringLiteral("-- ESCOLHA UM USUÁRIO"), QStringLiteral("idPessoa"), QStringLiteral("nmUsuario"),
                     cmbUsuario,
                     QStringLiteral("SELECT U.idPessoa, U.nmLogin || ' - ' || COALESCE(P.nmPessoa, '') AS nmUsuario "
                                    "FROM segUsuario U JOIN tbgPessoa P ON P.idPessoa = U.idPessoa "
                                    "WHERE U.dtInativo IS NULL ORDER BY U.nmLogin"));
    cmbUsuario->setCurrentIndex(TGeral::RetornaIndexComboBox(cmbUsuario, Pedido.idUsuarioCadastro));
}

// Rebuilds the filter and the list, restores the selection and then runs cmbComponenteChange
// itself, because the index moved while the signals were muted.
void TfrmEscolherComponente::MontaComponente()
{
    // A reference to the member, not a local copy: cmbComponenteChange later passes the same
    // filter when it reads the chosen component's detail.
    FiltroComponentes& filtro = filtro_;
    filtro = {};
    filtro.idOS = Pedido.idOS;
    filtro.idVenda = Pedido.idVenda;
    filtro.servicos = ChavesDeServicos(Pedido.idServicos);
    filtro.alteracao = Pedido.flAlteracao;
    filtro.segundoComponente = Pedido.flSegundoComponente;
    // When a second component is requested, Pedido.idComponente carries the first one; otherwise
    // the filter gets 0.
    filtro.idPrimeiroComponente = Pedido.flSegundoComponente ? Pedido.idComponente : 0;
    filtro.idComponentePacote = idComponentePacote;
    filtro.idUsuario = Local->idUsuario;
    if (Pedido.flTerceirizada) {
        const int parceiro = TGeral::CbbChave(cbbEmpresaParceira);
        // An outsourced request without a chosen partner is marked with -1: key 7 stays 7, key 0
        // becomes -1. A request that is not outsourced leaves the field at its default.
        filtro.idParceiro = parceiro > 0 ? parceiro : -1;
    }
    const int anterior = idComponente;
    ajustando_ = true;
    // The model is detached before linhas_ is replaced, because the assignment discards the rows
    // it points at; it is attached again once the new ones are in place.
    modelo_->define(nullptr);
    linhas_ = service_orders::MontaComponente(DM->ADOConnection1, filtro);
    escolhido_.reset();
    modelo_->define(&linhas_);
    int indice = 0;
    // A new choice starts on the first row. An alteration looks for the component held before the
    // reload and falls back to the first row when the list no longer has it.
    if (Pedido.flAlteracao) {
        for (size_t i = 0; i < linhas_.size(); ++i) {
            if (linhas_[i].idComponente == anterior)
                indice = static_cast<int>(i);
        }
    }
    cmbComponente->setCurrentIndex(indice);
    ajustando_ = false;
    cmbComponenteChange();
}

// Gathers the figures the discount rules work from, letting the kind of request decide which of
// the component's discounts apply. Percentages are in hundredths.
desconto::Fontes TfrmEscolherComponente::fontes(const LinhaComponente& l) const
{
    desconto::Fontes f;
    f.vlComponente = l.vlComponente;
    f.flDescontoLiberado = l.flDescontoLiberado;
    f.flDescontoValor = l.flDescontoValor;
    f.flValorLivre = l.flValorLivre;
    f.prDescontoGrupo = l.prDescontoGrupo;
    f.prDescontoSegundoComponente = Pedido.flSegundoComponente ? l.prDescontoSegundoComponente : 0;
    // An outsourced order takes the partner's discount for the service, the package and the
    // ceremonial; a sale has no ceremonial discount.
    const bool venda = Pedido.idOS <= 0;
    // With a partner discount of 1500 (15 %), an outsourced order gets 1500 in all three sources,
    // while an outsourced sale gets 1500, 1500 and 0. The component's own service and package
    // discounts are not used in either case.
    if (Pedido.flTerceirizada) {
        f.prDescontoServico = l.prDescontoParceiro;
        f.prDescontoPacote = l.prDescontoParceiro;
        f.prDescontoCerimonialEspecial = venda ? 0 : l.prDescontoParceiro;
    } else {
        f.prDescontoServico = l.prDescontoServico;
        f.prDescontoPacote = l.prDescontoPacote;
        // Depends on the flag FormShow computed for the order, so it is 2000 or 0 regardless of
        // which component is selected; contexto() tells the rules whether the component is one of
        // the special ones.
        f.prDescontoCerimonialEspecial = !venda && cerimonialAniversario_ ? kDescontoCerimonialEspecial : 0;
    }
    return f;
}

desconto::Contexto TfrmEscolherComponente::contexto(const LinhaComponente& l) const
{
    desconto::Contexto c;
    c.comServicos = !ChavesDeServicos(Pedido.idServicos).isEmpty();
    c.segundoComponente = Pedido.flSegundoComponente;
    c.meioValor = l.idComponente == ComponenteMeioValor();
    c.cerimonialEspecial = ComponentesCerimonialEspecial().contains(l.idComponente);
    return c;
}

// Carries the computed edit into the discount field. The flag holds back the field's own signal,
// and the handler then runs once at the end, even when Estado asks for no edit and the typed value
// stays.
void TfrmEscolherComponente::aplicaEdicao()
{
    ajustando_ = true;
    if (Estado.edicao == desconto::Edicao::Limpar)
        EdtVlDesconto->Clear();
    else if (Estado.edicao == desconto::Edicao::Preencher)
        EdtVlDesconto->setValor(Estado.valorEdicao);
    ajustando_ = false;
    EdtVlDescontoChange();
}

// Runs for each selection: it drops the previous detail first, so any early return leaves qry()
// null and OK refuses to close.
void TfrmEscolherComponente::cmbComponenteChange()
{
    Estado.grupo = false;
    escolhido_.reset();
    const int indice = cmbComponente->currentIndex();
    // An empty list still shows its notice at index 0, so testing the index alone would let the
    // code read past the end of linhas_.
    if (linhas_.empty() || indice < 0)
        return;
    // The list's rows carry little more than key and text; discounts, limits and flags are read
    // only for the component chosen, which keeps loading a very long list cheap.
    escolhido_ = DetalheDoComponente(DM->ADOConnection1, filtro_, linhas_[static_cast<size_t>(indice)].idComponente);
    if (!escolhido_)
        return;
    const LinhaComponente& l = *escolhido_;
    idComponente = l.idComponente;

    // In an alteration the component, seller and quantity are fixed, leaving the discount and free
    // value to edit. Otherwise the seller combo must be enabled again explicitly, since the
    // previous component may have disabled it.
    if (Pedido.flAlteracao) {
        cmbUsuario->setEnabled(false);
        cmbComponente->setEnabled(false);
        edtQuantidade->setEnabled(false);
    } else if (l.flNaoComissionar) {
        cmbUsuario->setCurrentIndex(0);
        cmbUsuario->setEnabled(false);
    } else {
        cmbUsuario->setEnabled(true);
    }

    // Estado is replaced whole, so nothing of the previous component's discount survives. It has
    // to precede the lines below, which set up the fields from it.
    Estado = desconto::Calcula(fontes(l), contexto(l), edtQuantidade->Valor());
    EdtVlDesconto->setEnabled(Estado.edicaoHabilitada);
    lblDesconto->setText(l.idComponente == ComponenteValor() ? QStringLiteral("Valor") : QStringLiteral("Desconto"));
    EdtValorLivre->setEnabled(Estado.valorLivre);
    EdtValorLivre->setVisible(Estado.valorLivre);
    lblValorLivre->setEnabled(Estado.valorLivre);
    lblValorLivre->setVisible(Estado.valorLivre);
    // A hidden field would keep the amount typed for an earlier component, and Resultado would
    // return it; hence it is zeroed, with the handler muted.
    if (!Estado.valorLivre) {
        ajustando_ = true;
        EdtValorLivre->setValor(exq::Money());
        ajustando_ = false;
    }
    aplicaEdicao();
}

// Updates the existing Estado for the new quantity and does not compute it afresh from the
// component, so the detail is not read again.
void TfrmEscolherComponente::edtQuantidadeChange()
{
    if (ajustando_ || !qry())
        return;
    desconto::AoMudarQuantidade(Estado, edtQuantidade->Valor());
    aplicaEdicao();
}

// Handles both the discount and the free value. Estado takes in the free value first, because the
// limit test after it reads that state. The red text only warns; refusing the choice is left to
// btnOKClick.
void TfrmEscolherComponente::EdtVlDescontoChange()
{
    if (ajustando_ || !qry())
        return;
    desconto::AoMudarValorLivre(Estado, EdtValorLivre->Valor(), edtQuantidade->Valor());
    QPalette paleta = EdtVlDesconto->palette();
    paleta.setColor(QPalette::Text, desconto::Excedido(Estado, EdtVlDesconto->Valor(), Permissao) ? QColor(255, 0, 0)
                                                                                                  : QColor(Qt::black));
    EdtVlDesconto->setPalette(paleta);
}

void TfrmEscolherComponente::btnBuscarClick()
{
    if (linhas_.empty())
        return;
    // Works on the rows already loaded, so the search offers exactly the components of the combo
    // and the key it returns can be located among them.
    TfrmMontaListBox lista(this);
    lista.lblTitulo->setText(QStringLiteral("SELECIONE UM COMPONENTE"));
    lista.flFilterQry = true;
    QList<exq::lists::ItemEscolhido> itens;
    itens.reserve(static_cast<qsizetype>(linhas_.size()));
    for (const ItemComponente& l : linhas_)
        itens.append({l.idComponente, l.textoCombo()});
    lista.setLinhas(std::move(itens));
    if (lista.exec() != mrOk)
        return;
    int indice = 0;
    for (size_t i = 0; i < linhas_.size(); ++i) {
        if (linhas_[i].idComponente == lista.Chave())
            indice = static_cast<int>(i);
    }
    // The signal is muted and the handler called directly, so the detail is read once when the
    // index changes and also when the user picks the row already selected, for which Qt emits no
    // change.
    ajustando_ = true;
    cmbComponente->setCurrentIndex(indice);
    ajustando_ = false;
    cmbComponenteChange();
}

// Collects the component's detail, the controls and the facts from FormShow into one Escolha and
// has it validated as a whole. The members Resultado returns are written only after that succeeds.
void TfrmEscolherComponente::btnOKClick()
{
    const LinhaComponente* l = qry();
    if (!l) {
        Local->MSG_OK(QStringLiteral("Não Existem Componentes Cadastrados."), true);
        cmbComponente->setFocus();
        return;
    }
    desconto::Escolha e;
    e.idComponente = l->idComponente;
    e.textoCombo = cmbComponente->currentText();
    e.osParticularOuDoacao = Pedido.idTipoOS == TipoOSParticular() || Pedido.idTipoOS == TipoOSDoacao();
    e.flPlano = l->flPlano;
    e.quantidade = edtQuantidade->Valor();
    e.desconto = EdtVlDesconto->Valor();
    e.descontoQuantidade = Estado.descontoQuantidade;
    e.permissao = Permissao;
    e.semDescontoDoGrupo = Estado.semDescontoDoGrupo;
    e.nomeComponente = l->NomeComponente;
    e.vlComponente = l->vlComponente;
    // For this component the discount field is labelled "Valor" and holds an amount, so the usual
    // ceiling does not apply.
    e.descontoSemTeto = l->idComponente == ComponenteValor();
    e.vendedorEscolhido = TGeral::CbbChave(cmbUsuario) > 0;
    e.flNaoComissionar = l->flNaoComissionar;
    e.alteracao = Pedido.flAlteracao;
    e.flComponenteUnico = l->flComponenteUnico;
    e.qtdComponenteUnico = l->QtdComponenteUnico;
    e.qtdComponenteCorpoPresente = QtdComponenteCorpoPresente;
    e.flLimitaTranslado = l->flLimitaTranslado;
    e.nnQtdDe = l->nnQtdDe;
    e.nnQtdAte = l->nnQtdAte;
    // The failure names its control by object name. If a control is renamed in the constructor
    // without the validation following, the message still appears but the focus no longer moves.
    if (const auto falha = desconto::ValidaEscolha(e)) {
        Local->MSG_OK(falha->mensagem, true);
        if (auto* controle = findChild<QWidget*>(falha->controle))
            controle->setFocus();
        return;
    }
    const int vendedor = TGeral::CbbChave(cmbUsuario);
    // The prompt entry and any other key that is not positive become 0, meaning no seller. This
    // must precede the commission, whose first argument tests it.
    idUsuarioCadastro = vendedor > 0 ? vendedor : 0;
    vlComissao = desconto::ValorComissao(idUsuarioCadastro > 0, l->flCustoComissao, l->flPacote, l->vlComponente,
                                         e.quantidade, e.desconto, Pedido.vlCredito);
    const int parceiro = TGeral::CbbChave(cbbEmpresaParceira);
    // The partner is kept only for an outsourced request, so a key read from the hidden combo is
    // not returned otherwise.
    idEmpresaParceira = Pedido.flTerceirizada && parceiro > 0 ? parceiro : 0;
    setModalResult(mrOk);
}

// Once the inclusion of a second component has been requested, it has to be chosen, so leaving is
// refused with a message. Altering an existing one may be cancelled freely.
bool TfrmEscolherComponente::podeCancelar()
{
    if (Pedido.flSegundoComponente && !Pedido.flAlteracao) {
        Local->MSG_OK(QStringLiteral("Foi Escolhido Incluir o Segundo Componente, é obrigatório a Escolha do Mesmo!"),
                      true);
        return false;
    }
    return true;
}

void TfrmEscolherComponente::btnCancelarClick()
{
    if (podeCancelar())
        setModalResult(mrCancel);
}

// Closing the window follows the same rule as the Cancel button. The result is tested first so
// that a dialog already accepted is not asked again.
void TfrmEscolherComponente::closeEvent(QCloseEvent* event)
{
    if (result() != mrOk && !podeCancelar()) {
        event->ignore();
        return;
    }
    TfrmSimples::closeEvent(event);
}

// Escape is routed through btnCancelarClick so that it cannot bypass the rule for the second
// component. F4 is reported as handled and does nothing; the test ignores modifiers, so
// combinations with F4 that arrive here are swallowed too.
bool TfrmEscolherComponente::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        btnCancelarClick();
        return true;
    }
    if (event->key() == Qt::Key_F4)
        return true;
    return TfrmSimples::FormKeyDown(event);
}

// Meant to be called after OK: the quantity, discount and free value are read live from the
// fields, whereas seller, commission and partner are those btnOKClick stored. Without a chosen
// component, its fields keep their defaults.
ComponenteEscolhido TfrmEscolherComponente::Resultado() const
{
    ComponenteEscolhido r;
    if (const LinhaComponente* l = qry()) {
        r.idComponente = l->idComponente;
        r.NomeComponente = l->NomeComponente;
        r.idServico = l->idServico;
        r.vlComponente = l->vlComponente;
        r.vlAntigo = l->vlAntigo;
        r.flNotificaNAFE = l->flNotificaNAFE;
        r.flPossuiSegundoComponente = l->flPossuiSegundoComponente;
    }
    r.Quantidade = edtQuantidade->Valor();
    r.Desconto = EdtVlDesconto->Valor();
    r.ValorLivre = EdtValorLivre->Valor();
    r.idUsuarioCadastro = idUsuarioCadastro;
    r.vlComissao = vlComissao;
    r.idEmpresaParceira = idEmpresaParceira;
    return r;
}

// Pedido is assigned between construction and exec() because showing the dialog already reads it.
// Any ending other than mrOk gives nullopt, and the result is built by value before the local
// dialog is destroyed.
std::optional<ComponenteEscolhido> EscolheComponente(const PedidoComponente& pedido, QWidget* parent)
{
    TfrmEscolherComponente frm(parent);
    frm.Pedido = pedido;
    if (frm.exec() != mrOk)
        return std::nullopt;
    return frm.Resultado();
}

} // namespace exq::service_orders
