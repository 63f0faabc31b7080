/*
 * Lets the user find, confirm and store the postal code of one street. The row read on show feeds
 * a search by name that fills the list, a typed code replaces the list with the result of its own
 * lookup, and selecting a row copies its code into the field. The list is the state these paths
 * share: OK accepts only a code that it holds, so a lookup has to succeed before anything is
 * saved. idLogradouro must be set before the dialog is shown, as CadastraCep does before running
 * it modally and handing the chosen code back.
 */
#include "registries/screens/ufrmCadastraCEP.h"

#include "core/Application.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/BotoesOkCancelar.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "registries/Cep.h"
#include "registries/Public.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using exq::registries::TEndereco;

namespace {

// These values are the column indexes of lsvEnderecos, so their order must match the header labels
// and the widths set in the constructor. A new column also needs the count in the width loop
// raised.
enum Coluna { UF, Cidade, Bairro, Logradouro, Complemento, CEP };

// The street, neighbourhood and city, in bold.
QLabel* rotuloDeDados(const QString& nome, QWidget* pai)
{
    auto* rotulo = new QLabel(pai);
    rotulo->setObjectName(nome);
    rotulo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The texts come from the database; as plain text, a "<" or "&" in a name is shown literally
    // instead of being read as markup.
    rotulo->setTextFormat(Qt::PlainText);
    QFont fonte = rotulo->font();
    fonte.setBold(true);
    rotulo->setFont(fonte);
    return rotulo;
}

// A link label: its text (HTML-escaped by the caller) opens the search page.
QLabel* linkDeBusca(const QString& nome, const QString& texto, QWidget* pai)
{
    // The "#" target is only a placeholder. The label does not open it by itself but emits
    // linkActivated, and the slot connected to that decides which page to open.
    auto* link = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(texto), pai);
    link->setObjectName(nome);
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return link;
}

} // namespace

// The lookup client is built from the settings in Local before the body runs, because the body
// already asks it for the search page's address.
TfrmCadastraCEP::TfrmCadastraCEP(QWidget* parent)
    : TfrmSimples(parent), consulta_(exq::registries::ConfiguracaoCep::DaImplantacao(*Local))
{
    setWindowTitle(QStringLiteral("Cadastro de CEP"));
    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Cadastro de CEP"), this);
    titulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont fonteDoTitulo = titulo->font();
    fonteDoTitulo.setBold(true);
    fonteDoTitulo.setPointSizeF(fonteDoTitulo.pointSizeF() * 1.5);
    titulo->setFont(fonteDoTitulo);
    layout->addWidget(titulo);

    layout->addWidget(new QLabel(QStringLiteral("É necessário cadastrar o CEP do logradouro:"), this));
    lblLogradouro = rotuloDeDados(QStringLiteral("lblLogradouro"), this);
    lblBairro = rotuloDeDados(QStringLiteral("lblBairro"), this);
    lblCidade = rotuloDeDados(QStringLiteral("lblCidade"), this);
    for (QLabel* rotulo : {lblLogradouro, lblBairro, lblCidade})
        layout->addWidget(rotulo);

    layout->addWidget(new QLabel(QStringLiteral("Digite o CEP correto ou selecione na lista abaixo:"), this));
    edtCEP = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Cep, this);
    edtCEP->setObjectName(QStringLiteral("edtCEP"));
    edtCEP->installEventFilter(this);
    auto* linhaDoCep = new QHBoxLayout;
    linhaDoCep->addWidget(edtCEP);
    linhaDoCep->addStretch(1);
    layout->addLayout(linhaDoCep);

    lsvEnderecos = new QTreeWidget(this);
    lsvEnderecos->setObjectName(QStringLiteral("lsvEnderecos"));
    lsvEnderecos->setRootIsDecorated(false);
    lsvEnderecos->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvEnderecos->setSelectionMode(QAbstractItemView::SingleSelection);
    lsvEnderecos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvEnderecos->setHeaderLabels({QStringLiteral("UF"), QStringLiteral("Cidade"), QStringLiteral("Bairro"),
                                   QStringLiteral("Logradouro"), QStringLiteral("Complemento"), QStringLiteral("CEP")});
    const int larguras[] = {30, 120, 130, 200, 120, 75};
    for (int coluna = 0; coluna < 6; ++coluna)
        lsvEnderecos->setColumnWidth(coluna, larguras[coluna]);
    lsvEnderecos->installEventFilter(this);
    // This signal also fires for selections made in code, so the row that lsvEnderecosEnter picks
    // reaches edtCEP by the same route as a click.
    connect(lsvEnderecos, &QTreeWidget::itemSelectionChanged, this, [this] { lsvEnderecosSelectItem(); });
    layout->addWidget(lsvEnderecos, 1);

    // Both links open the postal service's search page; the second shows its address.
    lblBuscaCEP = linkDeBusca(QStringLiteral("lblBuscaCEP"),
                              QStringLiteral("Caso a lista acima esteja vazia clique AQUI ou acesse:"), this);
    lblEnderecoBuscaCEP =
        linkDeBusca(QStringLiteral("lblEnderecoBuscaCEP"), consulta_.PaginaDeBusca().toString().toHtmlEscaped(), this);
    for (QLabel* link : {lblBuscaCEP, lblEnderecoBuscaCEP}) {
        connect(link, &QLabel::linkActivated, this, [this] { lblBuscaCEPClick(); });
        layout->addWidget(link);
    }

    const exq::BotoesOkCancelar botoes = exq::AdicionaBotoesOkCancelar(this, layout);
    btnOK = botoes.ok;
    btnCancelar = botoes.cancelar;
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });

    // The size is set first and then frozen, so the window opens at 720 by 420 and cannot be
    // resized.
    resize(720, 420);
    setFixedSize(size());
}

// Reads the street and starts the search by name. When idLogradouro matches no row, the labels are
// blank and the kept fields empty, and BuscaPeloLogradouro then returns without asking the
// service.
void TfrmCadastraCEP::FormShow()
{
    TfrmSimples::FormShow();
    edtCEP->setFocus();
    exq::db::Query rua(DM->ADOConnection1,
                       QStringLiteral("SELECT nmLogradouro, idBairro, nmBairro, nmCidade, sgEstado FROM %1 "
                                      "WHERE idLogradouro = :id")
                           .arg(QString::fromLatin1(exq::registries::kVwEndereco)),
                       {{QStringLiteral(":id"), idLogradouro}});
    const bool achou = rua.next();
    nmLogradouro_ = achou ? rua.text("nmLogradouro").trimmed() : QString();
    // A street without a neighbourhood gives 0 here, since a null value converts to 0; btnOKClick
    // turns that back into a null parameter.
    idBairro_ = achou ? rua.value("idBairro").toInt() : 0;
    nmCidade_ = achou ? rua.text("nmCidade").trimmed() : QString();
    sgEstado_ = achou ? rua.text("sgEstado").trimmed() : QString();
    lblLogradouro->setText(nmLogradouro_);
    lblBairro->setText(achou ? rua.text("nmBairro").trimmed() : QString());
    // City "Santos" in state "SP" shows as "Santos - SP"; with no city the label stays blank
    // instead of showing a lone dash.
    lblCidade->setText(nmCidade_.isEmpty() ? QString() : nmCidade_ + QStringLiteral(" - ") + sgEstado_);
    // The search only appends rows, so those of an earlier showing must go first.
    lsvEnderecos->clear();
    BuscaPeloLogradouro();
}

void TfrmCadastraCEP::BuscaPeloLogradouro()
{
    // The first word is the kind of street (Rua, Avenida...): every other word is searched.
    QStringList palavras = nmLogradouro_.split(u' ', Qt::SkipEmptyParts);
    // "Rua Sete de Setembro" leaves "Sete", "de" and "Setembro", which means three requests. A
    // name of one word leaves nothing to search, and the test on the empty list is needed because
    // removeFirst requires an element.
    if (!palavras.isEmpty())
        palavras.removeFirst();
    // Without a city the service has nothing to search in.
    if (palavras.isEmpty() || nmCidade_.isEmpty() || sgEstado_.isEmpty())
        return;
    // One row per street, neighbourhood and city, the first one returned; sorted by that key.
    QMap<QString, TEndereco> encontrados;
    // The try block surrounds the whole loop, so the first failure skips the remaining words and
    // shows one message instead of one per word.
    try {
        for (const QString& palavra : palavras) {
            const exq::registries::RespostaCep resposta = consulta_.PorLogradouro(sgEstado_, nmCidade_, palavra);
            for (const TEndereco& e : resposta.enderecos) {
                // Complement and CEP are not part of the key: two stretches of one street with
                // different codes end up as a single row. A code left out this way can still be
                // typed into the field.
                const QString chave = e.Logradouro + e.Bairro + e.Cidade;
                if (!encontrados.contains(chave))
                    encontrados.insert(chave, e);
            }
        }
    } catch (const exq::registries::FalhaNaConsultaCep& falha) {
        // What was gathered before the failure is still shown.
        TExequorioApplication::MostraErro(QString::fromStdString(falha.what()));
    }
    for (const TEndereco& e : encontrados)
        Adiciona(e);
}

void TfrmCadastraCEP::Adiciona(const TEndereco& e)
{
    // Passing the tree as parent appends the row and gives the tree ownership, so clear() deletes
    // it.
    auto* item = new QTreeWidgetItem(lsvEnderecos);
    item->setText(UF, e.UF);
    item->setText(Cidade, e.Cidade);
    item->setText(Bairro, e.Bairro);
    item->setText(Logradouro, e.Logradouro);
    item->setText(Complemento, e.Complemento);
    item->setText(CEP, e.CEP);
}

// Compares the CEP column as exact text, punctuation included, so a row is found only if its code
// is written just as the field returns it.
bool TfrmCadastraCEP::ListaTemCep(const QString& cep) const
{
    for (int i = 0; i < lsvEnderecos->topLevelItemCount(); ++i)
        if (lsvEnderecos->topLevelItem(i)->text(CEP) == cep)
            return true;
    return false;
}

// Looks up the typed code and makes its address the only row. A blank field leaves the list alone,
// so the results of the search by street survive when the user merely passes through. A code the
// service does not know gives no message; the list just stays empty.
void TfrmCadastraCEP::edtCEPExit()
{
    const QString cep = edtCEP->Texto();
    if (exq::registries::CepEmBranco(cep))
        return;
    // Cleared before the code is checked: after an incomplete code, an unknown one or a failed
    // request the list is empty, and btnOKClick then refuses to save.
    lsvEnderecos->clear();
    if (!exq::registries::CepCompleto(cep)) {
        Local->MSG_OK(QStringLiteral("CEP incorreto"), true);
        return;
    }
    try {
        const exq::registries::RespostaCep resposta = consulta_.PorCep(cep);
        if (!resposta.naoEncontrado && !resposta.enderecos.isEmpty()) {
            TEndereco e = resposta.enderecos.first();
            // The row takes the code as typed, not as the service wrote it, so that the exact
            // comparison in ListaTemCep finds it.
            e.CEP = cep;
            Adiciona(e);
        }
    } catch (const exq::registries::FalhaNaConsultaCep& falha) {
        TExequorioApplication::MostraErro(QString::fromStdString(falha.what()));
    }
}

void TfrmCadastraCEP::lsvEnderecosSelectItem()
{
    const QList<QTreeWidgetItem*> escolhidos = lsvEnderecos->selectedItems();
    // The selection can also become empty, for instance when the list is cleared; the code in the
    // field is then kept.
    if (!escolhidos.isEmpty())
        edtCEP->setTexto(escolhidos.first()->text(CEP));
}

// Selects the first row when focus arrives with nothing selected, which also copies its code to
// edtCEP. An existing selection is kept, so coming back to the list does not jump to the top.
void TfrmCadastraCEP::lsvEnderecosEnter()
{
    if (lsvEnderecos->topLevelItemCount() == 0 || !lsvEnderecos->selectedItems().isEmpty())
        return;
    lsvEnderecos->setCurrentItem(lsvEnderecos->topLevelItem(0));
    lsvEnderecos->topLevelItem(0)->setSelected(true);
}

// Watches the field for focus leaving and the list for focus arriving. The event type is tested
// before the cast to QFocusEvent, which is valid only for focus events. The result comes from the
// base class, so handling a focus change here does not consume the event.
bool TfrmCadastraCEP::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtCEP && event->type() == QEvent::FocusOut &&
        exq::registries::SaidaDoCampo(*static_cast<QFocusEvent*>(event), *edtCEP))
        edtCEPExit();
    else if (watched == lsvEnderecos && event->type() == QEvent::FocusIn)
        lsvEnderecosEnter();
    return TfrmSimples::eventFilter(watched, event);
}

void TfrmCadastraCEP::btnOKClick()
{
    // Only a complete CEP that the list holds (found by the service) is stored.
    const QString cep = edtCEP->Texto();
    if (!exq::registries::CepCompleto(cep) || !ListaTemCep(cep)) {
        Local->MSG_OK(QStringLiteral("Digite um CEP válido!"), false);
        return;
    }
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPUtbgLogradouro2"));
    // Name and neighbourhood go back as they were read on show, next to the new code. A
    // neighbourhood id of 0 means none and is sent as null, so the procedure does not receive an
    // id of 0.
    sp.setParam(QStringLiteral("@idLogradouro"), idLogradouro)
        .setParam(QStringLiteral("@nmLogradouro"), nmLogradouro_)
        .setParam(QStringLiteral("@cdCEP"), cep)
        .setParam(QStringLiteral("@flHomologado"), false)
        .setParam(QStringLiteral("@idBairro"), idBairro_ > 0 ? QVariant(idBairro_) : QVariant())
        .setParam(QStringLiteral("@nmLoginConectado"), Local->nmLogin);
    sp.ExecProc();
    // A return of -1 counts as failure: the dialog stays open with its contents so the user can
    // retry or cancel. Any other value closes it with OK.
    if (sp.Retorno() == -1) {
        Local->MSG_OK(QStringLiteral("Tentativa de Alterar falhou!"), true);
        return;
    }
    setModalResult(mrOk);
}

void TfrmCadastraCEP::btnCancelarClick()
{
    setModalResult(mrCancel);
}

// Escape takes the same path as the cancel button and is reported as handled; other keys go to the
// base class.
bool TfrmCadastraCEP::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        btnCancelarClick();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

// Serves both links. The address comes from the lookup client, not from the link that was clicked.
void TfrmCadastraCEP::lblBuscaCEPClick()
{
    if (!exq::registries::AbreLink(consulta_.PaginaDeBusca()))
        Local->MSG_OK(QStringLiteral("Não foi possível abrir a página de busca de CEP."), true);
}

namespace exq::registries {

// Runs the dialog modally and returns the code that was stored, or no value if the user gave up.
// The text is copied out while the dialog, a local object, still exists.
std::optional<QString> CadastraCep(int idLogradouro)
{
    TfrmCadastraCEP dialogo(QApplication::activeWindow());
    dialogo.idLogradouro = idLogradouro;
    if (dialogo.exec() != mrOk)
        return std::nullopt;
    return dialogo.edtCEP->Texto();
}

} // namespace exq::registries

EXQ_REGISTER_SCREEN(TfrmCadastraCEP)
