/*
 * Shows the band amounts of one regional or branch in editable fields and stores them once their
 * sum passes a limit. The opener fills the key, the flag, the limit, the total and the fields
 * first. Showing the window takes this row's own amounts out of the total, and confirming adds the
 * amounts now typed back in before comparing. A successful save ends with mrOk; a refused value or
 * a failed save leaves the window open with what was typed.
 */
#include "commissions/screens/ufrmEditaIntervalos.h"

#include "commissions/MetasInadimplencia.h"
#include "core/Local.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "core/widgets/MoneyEdit.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using exq::Money;
using namespace exq::commissions;

namespace {

// The fields' names, by band.
const char* const kNomes[kFaixasInadimplencia] = {"edt0anos", "edt1anos", "edt2Anos",
                                                  "edt3anos", "edt4anos", "edt5anos"};

} // namespace

TfrmEditaIntervalos::TfrmEditaIntervalos(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmEditaIntervalos"));
    setWindowTitle(QStringLiteral("Editar Intervalos Manualmente"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    lblNome = new QLabel(this);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    QFont fonte = lblNome->font();
    fonte.setBold(true);
    fonte.setPointSize(fonte.pointSize() + 4);
    lblNome->setFont(fonte);
    lblNome->setStyleSheet(QStringLiteral("color: blue"));
    layout->addWidget(lblNome);

    auto* intervalos = new QGroupBox(QStringLiteral("Intervalos"), this);
    auto* faixas = new QGridLayout(intervalos);
    // The columns run against the bands: band 5 goes in column 0 and band 0 in column 5. edtFaixas
    // stays indexed by band, so saving does not depend on the layout.
    for (int faixa = kFaixasInadimplencia - 1; faixa >= 0; --faixa) {
        const int coluna = kFaixasInadimplencia - 1 - faixa;
        faixas->addWidget(new QLabel(rotuloDaFaixa(faixa), intervalos), 0, coluna);
        auto* campo = new exq::MoneyEdit(intervalos);
        campo->setObjectName(QLatin1String(kNomes[faixa]));
        faixas->addWidget(campo, 1, coluna);
        edtFaixas[faixa] = campo;
    }
    layout->addWidget(intervalos);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnConfirmar->setAutoDefault(false);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setAutoDefault(false);
    botoes->addWidget(btnConfirmar);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);

    connect(btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

Money TfrmEditaIntervalos::somaDosCampos() const
{
    Money soma;
    for (const exq::MoneyEdit* campo : edtFaixas)
        soma += campo->Valor();
    return soma;
}

void TfrmEditaIntervalos::FormShow()
{
    TfrmSimples::FormShow();
    // With 1000 in total and 300 in this row, 700 is left for the others. The fields must hold the
    // stored amounts by now, and as each show subtracts again, VlTotal has to be set anew before
    // another one.
    VlTotal -= somaDosCampos();
}

void TfrmEditaIntervalos::btnConfirmarClick()
{
    // Checked before the sum, because a negative band could offset a large one and let the total
    // pass the limit.
    for (const exq::MoneyEdit* campo : edtFaixas)
        if (campo->Valor() < Money()) {
            Local->MSG_OK(QStringLiteral("Os valores dos intervalos não podem ser negativos!"), false);
            return;
        }
    vlNovoTotal = somaDosCampos() + VlTotal;
    // A sum equal to the limit is accepted. With 700 in the other rows and a limit of 1050, typing
    // 350 passes and 351 is refused.
    if (vlNovoTotal > Meta) {
        Local->MSG_OK(QStringLiteral("A Soma dos Intervalos Ultrapassa O Valor da Meta!"), false);
        return;
    }
    ValoresPorFaixa valores{};
    for (int faixa = 0; faixa < kFaixasInadimplencia; ++faixa)
        valores[faixa] = edtFaixas[faixa]->Valor();
    try {
        if (flRegional)
            AlteraIntervalosRegional(DM->ADOConnection1, idChave, valores);
        else
            AlteraIntervalosFilial(DM->ADOConnection1, idChave, valores);
    } catch (const std::exception&) {
        // The window keeps its modal result unset here, so the user can try again or cancel.
        Local->MSG_OK(QStringLiteral("Erro ao Alterar os Dados"), true);
        return;
    }
    Local->MSG_OK(QStringLiteral("Dados Alterados com Sucesso"), false);
    setModalResult(mrOk);
}

bool TfrmEditaIntervalos::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
