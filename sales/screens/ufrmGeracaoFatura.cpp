/*
 * Collects the terms for splitting a sale's total and refuses them until they are complete; it
 * computes no instalment and writes nothing to the database. The constructor builds and connects
 * the controls, and FormShow reloads the payment forms. BtnOKClick then tests the input and closes
 * with mrOk only when it all passes. The caller reads the answer afterwards through the const
 * getters, which look at the controls themselves, so the dialog must still exist at that point.
 */
#include "sales/screens/ufrmGeracaoFatura.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/uDM.h"
#include "platform/db/Query.h"
#include "sales/ChavesVenda.h"
#include "sales/screens/ControlesVenda.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

using namespace exq::sales::controles;

TfrmGeracaoFatura::TfrmGeracaoFatura(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Geração das Faturas"));
    EdtQtdParcelas = nomeado(new TIntegerEdt(this), "EdtQtdParcelas");
    EdtQtdParcelas->setValor(1);
    cmbFormaPagto = nomeado(new QComboBox(this), "cmbFormaPagto");
    EdtPrimeiroVencimento = Mascara(this, "EdtPrimeiroVencimento", exq::MaskedEdit::Tipo::Data);
    ChbEntrada = Caixa(this, "ChbEntrada", QStringLiteral("Com Entrada:"));
    EdtVlEntrada = nomeado(new TFloatEdt(this), "EdtVlEntrada");
    EdtVlEntrada->setValor(0);
    // Starts disabled to agree with the unticked box; from then on ChbEntradaClick keeps the two
    // in step.
    EdtVlEntrada->setEnabled(false);
    BtnOK = Botao(this, "BtnOK", QStringLiteral("OK"));
    BtnCancelar = Botao(this, "BtnCancelar", QStringLiteral("Cancelar"));

    auto* layout = new QVBoxLayout(this);
    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Qtd. Parcelas:"), this), 0, 0);
    campos->addWidget(EdtQtdParcelas, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Forma de Pagamento:"), this), 1, 0);
    campos->addWidget(cmbFormaPagto, 1, 1);
    campos->addWidget(new QLabel(QStringLiteral("1º Vencimento"), this), 2, 0);
    campos->addWidget(EdtPrimeiroVencimento, 2, 1);
    campos->addWidget(ChbEntrada, 3, 0);
    campos->addWidget(EdtVlEntrada, 3, 1);
    layout->addLayout(campos);
    auto* obs = new QLabel(QStringLiteral("OBS: A entrada será registrada na data da Ordem de Serviço e a forma de "
                                          "pagamento será À VISTA."),
                           this);
    obs->setWordWrap(true);
    layout->addWidget(obs);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnOK);
    botoes->addWidget(BtnCancelar);
    layout->addLayout(botoes);

    // `clicked` comes from the user's action and not from setChecked, so code that ticks the box
    // must call ChbEntradaClick itself or the amount stays disabled.
    connect(ChbEntrada, &QCheckBox::clicked, this, [this] { ChbEntradaClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });
}

void TfrmGeracaoFatura::FormShow()
{
    // Refilling also puts the choice back on the first form by name, whatever was selected before.
    MontaFormaPagamento();
    EdtQtdParcelas->setFocus();
}

void TfrmGeracaoFatura::MontaFormaPagamento()
{
    cmbFormaPagto->clear();
    QString sql = QStringLiteral("SELECT idFormaPagamento, nmFormaPagamento, flGeraNumeroDocumento, flExigeCPF "
                                 "FROM tbgFormaPagamento WHERE flDesativado = 0");
    exq::db::SqlParams params;
    // The condition and its parameter are added together, so that :restrita is bound exactly when
    // the SQL mentions it.
    if (!Local->TemDireito(kDireitoFormaRestrita)) {
        sql += QStringLiteral(" AND idFormaPagamento <> :restrita");
        params.add(QStringLiteral(":restrita"), exq::sales::FormaPagamentoRestritaVenda());
    }
    sql += QStringLiteral(" ORDER BY nmFormaPagamento");
    exq::db::Query q(DM->ADOConnection1, sql, params);
    // The id travels as the item's data, where idFormaPagamento() finds it; the visible text is
    // only the trimmed name.
    while (q.next())
        cmbFormaPagto->addItem(q.text(QStringLiteral("nmFormaPagamento")).trimmed(),
                               q.value(QStringLiteral("idFormaPagamento")));
    // An empty list leaves the index at -1, which BtnOKClick refuses.
    cmbFormaPagto->setCurrentIndex(cmbFormaPagto->count() > 0 ? 0 : -1);
}

void TfrmGeracaoFatura::ChbEntradaClick()
{
    const bool com = ChbEntrada->isChecked();
    EdtVlEntrada->setEnabled(com);
    // The colour is taken from the dialog's palette, not the field's own, because an earlier call
    // may already have overwritten the field's Base. Unticking greys the amount but does not erase
    // it, so ticking again brings the typed value back.
    QPalette cores = EdtVlEntrada->palette();
    cores.setColor(QPalette::Base, palette().color(com ? QPalette::Base : QPalette::Button));
    EdtVlEntrada->setPalette(cores);
}

void TfrmGeracaoFatura::BtnOKClick()
{
    // Shows the reason and sends the user to the field at fault. It returns void, so each check
    // can leave the handler with `return recusa(...)`; the first failure hides the later ones
    // until it is corrected.
    const auto recusa = [](const QString& texto, QWidget* campo) {
        Local->MSG_OK(texto, true);
        campo->setFocus();
    };
    if (EdtQtdParcelas->Valor() <= 0)
        return recusa(QStringLiteral("A quantidade de parcelas deve ser no mínimo 1"), EdtQtdParcelas);
    // The box is tested first because vlEntrada() is 0 while it is unticked, and a sale without a
    // down payment would otherwise be refused.
    if (ChbEntrada->isChecked() && vlEntrada() <= exq::Money())
        return recusa(QStringLiteral("O valor da entrada deve ser maior que zero"), EdtVlEntrada);
    if (cmbFormaPagto->currentIndex() < 0)
        return recusa(QStringLiteral("A forma de pagamento é obrigatória."), cmbFormaPagto);
    // Nothing is written before the due date reads as one.
    if (!PrimeiroVencimento().isValid())
        return recusa(QStringLiteral("ERRO: A data de vencimento digitada é inválida."), EdtPrimeiroVencimento);
    setModalResult(mrOk);
}

void TfrmGeracaoFatura::BtnCancelarClick()
{
    setModalResult(mrCancel);
}

bool TfrmGeracaoFatura::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        BtnCancelarClick();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

int TfrmGeracaoFatura::QtdParcelas() const
{
    return EdtQtdParcelas->Valor();
}

int TfrmGeracaoFatura::idFormaPagamento() const
{
    // 0 means that no form is chosen; after OK this cannot happen, since BtnOKClick refuses an
    // index below 0.
    return cmbFormaPagto->currentIndex() >= 0 ? cmbFormaPagto->currentData().toInt() : 0;
}

QString TfrmGeracaoFatura::nmFormaPagamento() const
{
    return cmbFormaPagto->currentText();
}

QDate TfrmGeracaoFatura::PrimeiroVencimento() const
{
    // Text that is not a valid date gives a null QDate, and that is what BtnOKClick tests before
    // accepting.
    return EdtPrimeiroVencimento->Valido() ? EdtPrimeiroVencimento->Valor().toDate() : QDate();
}

exq::Money TfrmGeracaoFatura::vlEntrada() const
{
    // The box decides, not the field: with 500.00 typed and the box then unticked, the result is
    // 0.
    return ChbEntrada->isChecked() ? exq::Money::fromDouble(EdtVlEntrada->Valor()) : exq::Money();
}
