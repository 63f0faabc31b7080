#pragma once

// "Mensagens": the warning messages of a plan contract (its events with flAvisar set), one card
// each, newest first. The user adds a message or switches one or all of them off; a message
// switched off stays among the contract's events.
#include "core/ufrmSimples.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace exq {
class Card;
class CardStack;
} // namespace exq

// One message's card: the event's fields, its author and date, and its "Desativar mensagem"
// link, which switches the message off and asks the window to rebuild.
class TfrmMensagensNOVO_Item : public QObject {
    Q_OBJECT
public:
    TfrmMensagensNOVO_Item(exq::CardStack* pilha, const QString& usuario, QObject* parent = nullptr);

    int idEventoContrato = 0;
    QDateTime dtEvento;
    QString dsSuma;
    bool flAvisar = false;
    int idTipoEvento = 0;
    QVariant idContrato, idPessoa, idMotivoCancelamento;

    exq::Card* Cartao = nullptr;
    QLabel* lblDtCadastro = nullptr;
    QLabel* lblUsuarioCadastro = nullptr;
    QLabel* lblMensagem = nullptr;
    QLabel* lblDesativar = nullptr;

    // Run after this card switched its message off.
    std::function<void()> onMontaMensagens;

    // Fills the card's texts from the fields.
    void Mostra();
    // Switches the message off (the event kept with flAvisar 0); true when it was stored.
    bool Desativa();
    void lblDesativarClick();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};

class TfrmMensagensNOVO : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmMensagensNOVO(QWidget* parent = nullptr);
    ~TfrmMensagensNOVO() override;

    // False when the kind 'Mensagem' of contract events is missing: the window was closed.
    bool Criada() const { return idtipoEvento > 0; }

    int idContrato = 0;
    int idtipoEvento = 0;
    QList<TfrmMensagensNOVO_Item*> Lista;

    QLabel* lblTitulo = nullptr;
    exq::CardStack* ScrollBox1 = nullptr;
    QPushButton* btnNovaMensagem = nullptr;
    QPushButton* btnDesativarTodas = nullptr;

    // Rebuilds the cards; the number of messages.
    int MontaMensagens();
    void btnNovaMensagemClick();
    void btnDesativarTodasClick();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void LiberaCartoes();
};

// "Incluir mensagem": the text of a new message, not blank.
class TfrmMensagensNOVO_Incluir : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmMensagensNOVO_Incluir(QWidget* parent = nullptr);

    QPlainTextEdit* mmoMensagem = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancelar = nullptr;

    void btnOKClick();
};
