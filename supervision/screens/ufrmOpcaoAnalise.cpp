/*
 * Asks the user for one of three ways to attend the order and returns the choice as the caption of
 * the checked radio button. The caption is therefore both label and value: Opcao returns it and
 * setOpcao looks it up. Callers prepare the dialog with RemoveAnalise, setOpcao or FixaOpcao, run
 * it, and read Opcao once it closed with mrOk.
 */
#include "supervision/screens/ufrmOpcaoAnalise.h"

#include "core/Local.h"
#include "core/uClasses.h"
#include "supervision/ForaAtuacaoOS.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmOpcaoAnalise::TfrmOpcaoAnalise(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmOpcaoAnalise"));
    setWindowTitle(QStringLiteral("Opção de Análise Familiar"));
    auto* layout = new QVBoxLayout(this);
    lbl7 = new QLabel(QStringLiteral("Escolher a Forma que será Feita o Atendimento desta OS\n"
                                     "Dispensa de 12 Parcelas\n"
                                     "Pagar Valor equivalente a mensalidade vigente(Recibo Para Pagamento)\n"
                                     "Enviar Pra Análise"),
                      this);
    lbl7->setObjectName(QStringLiteral("lbl7"));
    layout->addWidget(lbl7);
    rgOpcoes = new QGroupBox(QStringLiteral("Opções de Atendimento"), this);
    rgOpcoes->setObjectName(QStringLiteral("rgOpcoes"));
    auto* opcoes = new QHBoxLayout(rgOpcoes); // three columns
    // All three buttons share rgOpcoes as parent, which makes them mutually exclusive in Qt and
    // lets FixaOpcao lock them through the group alone.
    auto opcao = [&](const char* nome, const char* legenda) {
        auto* botao = new QRadioButton(QString::fromUtf8(legenda), rgOpcoes);
        botao->setObjectName(QLatin1String(nome));
        opcoes->addWidget(botao);
        return botao;
    };
    namespace s = exq::supervision;
    rbDispensa = opcao("rbDispensa", s::kOpcaoDispensa);
    rbRecibo = opcao("rbRecibo", s::kOpcaoRecibo);
    rbAnalise = opcao("rbAnalise", s::kOpcaoAnalise);
    layout->addWidget(rgOpcoes);
    auto* botoes = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addStretch();
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
}

// Hiding keeps the option out of Opcao, and disabling keeps setOpcao from choosing it, so both are
// needed.
void TfrmOpcaoAnalise::RemoveAnalise()
{
    rbAnalise->setChecked(false);
    rbAnalise->hide();
    rbAnalise->setEnabled(false);
}

QString TfrmOpcaoAnalise::Opcao() const
{
    // isHidden is true only for a button hidden explicitly, whereas isVisible would also be false
    // for all three before the dialog is shown.
    for (const QRadioButton* botao : {rbDispensa, rbRecibo, rbAnalise})
        if (botao->isChecked() && !botao->isHidden())
            return botao->text();
    return {};
}

void TfrmOpcaoAnalise::setOpcao(const QString& opcao)
{
    // Case is ignored in the match, and a caption that matches no enabled button leaves the
    // current choice as it was.
    for (QRadioButton* botao : {rbDispensa, rbRecibo, rbAnalise})
        if (botao->isEnabled() && botao->text().compare(opcao, Qt::CaseInsensitive) == 0)
            botao->setChecked(true);
}

void TfrmOpcaoAnalise::FixaOpcao(const QString& opcao)
{
    // The choice must come before the lock: disabling the group disables its buttons too, and
    // setOpcao skips disabled ones.
    setOpcao(opcao);
    rgOpcoes->setEnabled(false);
}

void TfrmOpcaoAnalise::btnOkClick()
{
    // Without a choice the dialog stays open, so a result of mrOk implies that Opcao is not empty.
    if (Opcao().isEmpty()) {
        Local->MSG_OK(QStringLiteral("Selecione uma das Opções!"), false);
        return;
    }
    setModalResult(mrOk);
}

void TfrmOpcaoAnalise::btnCancelarClick()
{
    setModalResult(mrCancel);
}

bool TfrmOpcaoAnalise::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        btnCancelarClick();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
