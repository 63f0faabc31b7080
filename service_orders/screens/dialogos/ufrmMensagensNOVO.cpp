/*
 * Shows a contract's active messages as cards and writes the changes made to them. MontaMensagens
 * is the one place where cards come from: it reads the events, fills one TfrmMensagensNOVO_Item
 * per row, keeps them in Lista and hands each a callback that leads back to it. Switching messages
 * off and adding one go through stored procedures, after which the list is read again instead of
 * being patched in memory. The window's idContrato has to be set before it is shown, because
 * FormShow runs the first query with it. Failed writes surface as exceptions and end in
 * falhaAoGravar.
 */
#include "service_orders/screens/dialogos/ufrmMensagensNOVO.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "core/widgets/CardStack.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "service_orders/screens/ordem/ControlesOS.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// The claim desk's viewer asks its rejection reasons in it, by its class name.
EXQ_REGISTER_SCREEN(TfrmMensagensNOVO_Incluir)

namespace {

using namespace exq::service_orders::controles;

// Maps a missing key to a null parameter: null, 0 and -1 all become an empty QVariant, while 7
// passes through unchanged. The null test comes first, so toLongLong is only asked of a real
// value.
QVariant chaveOuNulo(const QVariant& valor)
{
    return exq::db::isNull(valor) || valor.toLongLong() <= 0 ? QVariant() : valor;
}

// Rewrites one event with its message switched off; the reason Null when it has none.
void desativa(const TfrmMensagensNOVO_Item& item)
{
    // The procedure takes the whole event, so every field is sent back as it was read and only
    // @flAvisar differs. A field left unfilled in the item would therefore be sent with its
    // default value.
    exq::db::StoredProc spu(DM->ADOConnection1, QStringLiteral("SPUcntEventoContrato"));
    spu.setParam(QStringLiteral("@idEventoContrato"), item.idEventoContrato)
        .setParam(QStringLiteral("@dtEvento"), item.dtEvento)
        .setParam(QStringLiteral("@dsSuma"), item.dsSuma)
        .setParam(QStringLiteral("@flAvisar"), false)
        .setParam(QStringLiteral("@idTipoEvento"), item.idTipoEvento)
        .setParam(QStringLiteral("@idContrato"), item.idContrato)
        .setParam(QStringLiteral("@idPessoa"), item.idPessoa)
        .setParam(QStringLiteral("@idMotivoCancelamento"), chaveOuNulo(item.idMotivoCancelamento));
    // A result other than 1 is turned into a DbError, so callers handle "no such event" and a
    // database failure in the same catch block.
    spu.ExecProc();
    if (spu.Retorno() != 1)
        throw exq::db::DbError(QStringLiteral("A mensagem não foi encontrada."));
}

// Shared by the three write paths of this unit. what() is read as UTF-8, which keeps the accents
// of the Portuguese texts thrown here.
void falhaAoGravar(const std::exception& erro)
{
    Local->MSG_OK(QStringLiteral("Aconteceu um erro ao tentar gravar: \n\n") + QString::fromUtf8(erro.what()), true);
}

} // namespace

// Builds the card inside `pilha`, but the item itself belongs to `parent`, so the widgets and the
// item are released separately (see LiberaCartoes). Texts stay empty until the fields are filled
// and Mostra runs; only the author is known here.
TfrmMensagensNOVO_Item::TfrmMensagensNOVO_Item(exq::CardStack* pilha, const QString& usuario, QObject* parent)
    : QObject(parent)
{
    lblDesativar = new QLabel(QStringLiteral("Desativar mensagem"));
    lblDesativar->setObjectName(QStringLiteral("lblDesativar"));
    lblDesativar->setCursor(Qt::PointingHandCursor);
    // Borrows the theme's highlight colour for the text, so the label reads as a link under light
    // and dark palettes alike.
    QPalette paleta = lblDesativar->palette();
    paleta.setColor(QPalette::WindowText, paleta.color(QPalette::Highlight));
    lblDesativar->setPalette(paleta);
    // QLabel has no clicked signal; hover and click reach this object through eventFilter.
    lblDesativar->installEventFilter(this);
    Cartao = pilha->addCard(QStringLiteral("USUÁRIO:  ") + usuario, QString(), {lblDesativar});
    lblUsuarioCadastro = Cartao->titleLabel();
    lblUsuarioCadastro->setObjectName(QStringLiteral("lblUsuarioCadastro"));
    lblMensagem = Cartao->textLabel();
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    QFont negrito = lblMensagem->font();
    negrito.setBold(true);
    lblMensagem->setFont(negrito);
    lblDtCadastro = new QLabel(Cartao->header());
    lblDtCadastro->setObjectName(QStringLiteral("lblDtCadastro"));
    lblDtCadastro->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The stretch of 1 gives the date label the spare width of the header, and its right alignment
    // then puts the date at the far edge.
    Cartao->headerLayout()->addWidget(lblDtCadastro, 1);
}

// Must run after the fields are set, as it copies them once and does not follow later changes. An
// invalid dtEvento leaves the date blank.
void TfrmMensagensNOVO_Item::Mostra()
{
    lblDtCadastro->setText(dtEvento.isValid() ? dtEvento.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString());
    lblMensagem->setText(dsSuma);
}

// Gives the label its link behaviour: underlined between Enter and Leave, and acting on the
// release of a mouse button. The release is consumed with true; other events, hover included,
// continue to the base class, so the label still handles them itself.
bool TfrmMensagensNOVO_Item::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == lblDesativar) {
        QFont fonte = lblDesativar->font();
        switch (evento->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
            fonte.setUnderline(evento->type() == QEvent::Enter);
            lblDesativar->setFont(fonte);
            break;
        case QEvent::MouseButtonRelease:
            lblDesativarClick();
            return true;
        default:
            break;
        }
    }
    return QObject::eventFilter(objeto, evento);
}

// Catches the failure here and shows it, so no exception escapes into Qt's event handling, from
// which this is reached by a click.
bool TfrmMensagensNOVO_Item::Desativa()
{
    try {
        desativa(*this);
    } catch (const std::exception& erro) {
        falhaAoGravar(erro);
        return false;
    }
    return true;
}

// Runs inside this item's own eventFilter, so the item has to survive until that returns. The zero
// timer takes its own copy of the callback and uses the window as context: the copy outlives the
// card, and the call is dropped if the window goes first.
void TfrmMensagensNOVO_Item::lblDesativarClick()
{
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja desativar essa mensagem?")) != mrYes)
        return;
    // The result is not needed: after a failure the list is rebuilt as well, which shows the
    // message still active.
    Desativa();
    // Rebuilt once this handler has returned: the rebuild releases this card.
    if (onMontaMensagens)
        QTimer::singleShot(0, this->parent(), onMontaMensagens);
}

TfrmMensagensNOVO::TfrmMensagensNOVO(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Mensagens"));
    lblTitulo = Rotulo(this, "lblTitulo", QString());
    QFont titulo = lblTitulo->font();
    titulo.setBold(true);
    titulo.setPointSize(titulo.pointSize() + 3);
    lblTitulo->setFont(titulo);
    ScrollBox1 = new exq::CardStack(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    btnNovaMensagem = Botao(this, "btnNovaMensagem", QStringLiteral("Nova Mensagem"));
    btnDesativarTodas = Botao(this, "btnDesativarTodas", QStringLiteral("Desativar Todas"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitulo);
    layout->addWidget(ScrollBox1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnNovaMensagem);
    botoes->addStretch();
    botoes->addWidget(btnDesativarTodas);
    layout->addLayout(botoes);
    resize(560, 480);
    connect(btnNovaMensagem, &QPushButton::clicked, this, [this] { btnNovaMensagemClick(); });
    connect(btnDesativarTodas, &QPushButton::clicked, this, [this] { btnDesativarTodasClick(); });

    // With no matching row the conversion to int gives 0, which triggers the message below and
    // makes Criada() return false. The lowest key wins when several kinds carry this name. New
    // messages are stored under this key.
    idtipoEvento = DM->ADOConnection1
                       .scalar(QStringLiteral("SELECT idTipoEvento FROM cntEvento WHERE dsEvento = 'Mensagem' "
                                              "ORDER BY idTipoEvento LIMIT 1"))
                       .toInt();
    if (idtipoEvento < 1)
        Local->MSG_OK(QStringLiteral("ERRO: Não foi encontrado no sistema o Tipo de Evento com o nome de 'Mensagem'! "
                                     "Entree em contato com o ZPK"),
                      true);
}

TfrmMensagensNOVO::~TfrmMensagensNOVO()
{
    LiberaCartoes();
}

// Releases both halves of each card: the items, which the window owns, and then the widgets held
// by the stack. Lista is emptied in between so that no deleted pointer stays in it.
void TfrmMensagensNOVO::LiberaCartoes()
{
    qDeleteAll(Lista);
    Lista.clear();
    ScrollBox1->clear();
}

// Reads idContrato at the moment of the call. The left joins keep an event whose person or user is
// missing; its card then has no author name. Events with the same dtEvento are ordered by the
// higher key first.
int TfrmMensagensNOVO::MontaMensagens()
{
    LiberaCartoes();
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT U.nmLogin, P.nmPessoa, EC.* FROM cntEventoContrato EC "
                                    "LEFT JOIN tbgPessoa P ON P.idPessoa = EC.idPessoa "
                                    "LEFT JOIN segUsuario U ON U.idPessoa = EC.idPessoa "
                                    "WHERE EC.idContrato = :id AND EC.flAvisar = 1 "
                                    "ORDER BY EC.dtEvento DESC, EC.idEventoContrato DESC"),
                     {{QStringLiteral(":id"), idContrato}});
    while (q.next()) {
        auto* item = new TfrmMensagensNOVO_Item(ScrollBox1, q.text(QStringLiteral("nmPessoa")).trimmed(), this);
        // These fields are not just for display: desativa sends them back to the procedure, so a
        // column added there must be loaded here too. The three QVariant keys can carry a database
        // null through unchanged.
        item->idEventoContrato = static_cast<int>(q.integer(QStringLiteral("idEventoContrato")));
        item->dtEvento = exq::db::asDateTime(q.value(QStringLiteral("dtEvento")));
        item->dsSuma = q.text(QStringLiteral("dsSuma"));
        item->flAvisar = exq::db::asBool(q.value(QStringLiteral("flAvisar")));
        item->idTipoEvento = static_cast<int>(q.integer(QStringLiteral("idTipoEvento")));
        item->idContrato = q.value(QStringLiteral("idContrato"));
        item->idPessoa = q.value(QStringLiteral("idPessoa"));
        item->idMotivoCancelamento = q.value(QStringLiteral("idMotivoCancelamento"));
        item->Mostra();
        // Captures the window and not the item, since the item is deleted by the very rebuild this
        // starts.
        item->onMontaMensagens = [this] { MontaMensagens(); };
        Lista << item;
    }
    // Portuguese needs three wordings: 0 gives "não possui mensagens", 1 the singular, and 4
    // "possui 4 mensagens".
    const auto n = Lista.size();
    if (n == 0)
        lblTitulo->setText(QStringLiteral("Este contrato não possui mensagens"));
    else if (n == 1)
        lblTitulo->setText(QStringLiteral("Este contrato possui 1 mensagem"));
    else
        lblTitulo->setText(QStringLiteral("Este contrato possui ") + QString::number(n) + QStringLiteral(" mensagens"));
    ScrollBox1->relayout();
    return static_cast<int>(n);
}

void TfrmMensagensNOVO::FormShow()
{
    MontaMensagens();
}

bool TfrmMensagensNOVO::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

// Works on the cards loaded last, so a message stored by someone else since then is left active
// and appears after the rebuild.
void TfrmMensagensNOVO::btnDesativarTodasClick()
{
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja desativar TODAS as mensagens?")) != mrYes)
        return;
    // All of them or none.
    try {
        // If one event fails, the exception skips commit, and `tx` is destroyed before the catch
        // block runs, so the transaction object is gone by the time the message box waits for the
        // user.
        exq::db::Transaction tx(DM->ADOConnection1);
        for (const TfrmMensagensNOVO_Item* item : Lista)
            desativa(*item);
        tx.commit();
    } catch (const std::exception& erro) {
        falhaAoGravar(erro);
    }
    // Runs after success and failure alike. It can be called directly here, without a timer,
    // because the click came from the window's button and not from a card about to be deleted.
    MontaMensagens();
}

// The dialog only collects the text; the write happens here, while `incluir` is still alive and
// its memo can be read. The list is rebuilt even after a cancel.
void TfrmMensagensNOVO::btnNovaMensagemClick()
{
    TfrmMensagensNOVO_Incluir incluir(this);
    CentraNaTela(&incluir, this);
    if (incluir.exec() == mrOk) {
        try {
            exq::db::StoredProc spi(DM->ADOConnection1, QStringLiteral("SPIcntEventoContrato2"));
            // The date comes from the connection and not from this machine's clock, which matters
            // because the cards are sorted by it.
            spi.setParam(QStringLiteral("@dtEvento"), DM->ADOConnection1.serverNow())
                .setParam(QStringLiteral("@dsSuma"), incluir.mmoMensagem->toPlainText())
                .setParam(QStringLiteral("@flAvisar"), true)
                .setParam(QStringLiteral("@idTipoEvento"), idtipoEvento)
                .setParam(QStringLiteral("@idContrato"), idContrato)
                .setParam(QStringLiteral("@idPessoa"), Local->idUsuario)
                .setParam(QStringLiteral("@idMotivoCancelamento"), QVariant());
            spi.ExecProc();
            if (spi.Retorno() != 1)
                throw exq::db::DbError(QStringLiteral("A mensagem não foi gravada."));
        } catch (const std::exception& erro) {
            falhaAoGravar(erro);
        }
    }
    MontaMensagens();
}

TfrmMensagensNOVO_Incluir::TfrmMensagensNOVO_Incluir(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Incluir mensagem"));
    mmoMensagem = nomeado(new QPlainTextEdit(this), "mmoMensagem");
    btnOK = Botao(this, "btnOK", QStringLiteral("OK"));
    btnCancelar = Botao(this, "btnCancelar", QStringLiteral("Cancelar"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mmoMensagem, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOK);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    resize(420, 220);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

// Trimming serves only the test, so a text of spaces or line breaks is refused while a valid one
// is stored exactly as typed. On refusal no modal result is set and the dialog stays open.
void TfrmMensagensNOVO_Incluir::btnOKClick()
{
    if (mmoMensagem->toPlainText().trimmed().isEmpty()) {
        Local->MSG_OK(QStringLiteral("Digite a mensagem."), true);
        mmoMensagem->setFocus();
        return;
    }
    setModalResult(mrOk);
}
