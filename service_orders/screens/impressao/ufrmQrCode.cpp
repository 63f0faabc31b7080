/*
 * Builds and previews a card with a QR code for one order. The opener fills idOS and the burial
 * texts first; the button then has MontaCartao check the input, load the template, size its
 * objects and set its variables. The preview opens only when that returns true, and a report error
 * is shown as a message instead.
 */
#include "service_orders/screens/impressao/ufrmQrCode.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/uDM.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/db/Connection.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "service_orders/AreaDoCliente.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace exq::service_orders {

namespace {

// Report pixels per centimetre and the millimetres of a report pixel.
constexpr double kPixelsPorCentimetro = 96.0 / 2.54;
constexpr double kMilimetrosPorPixel = 25.4 / 96.0;
// The texts start this far to the right of the code, so that its quiet zone stays white.
constexpr double kAfastamentoDosTextos = 5.0;

// The parent widget owns the field and deletes it, so the pointers kept by the form need no
// cleanup.
TIntegerEdt* numero(QWidget* pai, const char* nome)
{
    auto* e = new TIntegerEdt(pai);
    e->setObjectName(QLatin1String(nome));
    return e;
}

} // namespace

TfrmQrCode::TfrmQrCode(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmQrCode"));
    setWindowTitle(QStringLiteral("Qr-Code"));
    auto* raiz = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Qr-Code para mensagem no velório"), this);
    auto* campos = new QFormLayout(grupo);
    edtLargura = numero(grupo, "edtLargura");
    edtnnFontFalecido = numero(grupo, "edtnnFontFalecido");
    edtnnFontDemais = numero(grupo, "edtnnFontDemais");
    campos->addRow(QStringLiteral("Largura e Altura( centimetros)"), edtLargura);
    campos->addRow(QStringLiteral("Tamanho da Fonte(Falecido)"), edtnnFontFalecido);
    campos->addRow(QStringLiteral("Tamanho da Fonte(Demais Campos)"), edtnnFontDemais);
    raiz->addWidget(grupo);
    btnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    raiz->addWidget(btnImprimir);
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
}

// Puts the starting sizes back, overwriting whatever was typed before.
void TfrmQrCode::FormShow()
{
    edtLargura->setValor(4);
    edtnnFontFalecido->setValor(14);
    edtnnFontDemais->setValor(12);
}

bool TfrmQrCode::FormKeyDown(QKeyEvent* event)
{
    // Escape is consumed here by returning true; other keys go on to the base form.
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

double TfrmQrCode::LadoEmMilimetros(int larguraCm)
{
    // The pixels cancel out, leaving ten millimetres per centimetre: 4 cm is about 151.18 pixels,
    // and times 25.4 / 96 that is 40 mm.
    return larguraCm * kPixelsPorCentimetro * kMilimetrosPorPixel;
}

// Both refusals come before the template is loaded, so a refused call leaves the report untouched.
// A ReportError is not handled here but passes to the caller.
bool TfrmQrCode::MontaCartao(exq::report::Report& relatorio)
{
    if (edtLargura->Valor() <= 0) {
        Local->MSG_OK(QStringLiteral("Informe a Largura!"), true);
        edtLargura->setFocus();
        return false;
    }
    const QString url = UrlDaOSNaAreaDoCliente(Local->Implantacao->text(QLatin1String(kAreaDoClienteEndereco)), idOS);
    // An empty result is treated as a missing setting, and the message names the key to configure.
    if (url.isEmpty()) {
        Local->MSG_OK(QStringLiteral("O endereço da área do cliente não está configurado na implantação (%1).")
                          .arg(QLatin1String(kAreaDoClienteEndereco)),
                      true);
        return false;
    }
    relatorio.load(QStringLiteral("QRCodeVelorio.fr3"), exq::report::MissingTemplate::Error);
    relatorio.setRecordNumber(
        DM->ADOConnection1.scalar(QStringLiteral("SELECT cdOS FROM funOS WHERE idOS = :os"), {{":os", idOS}})
            .toString());
    // Positions and sizes below all derive from this side. For a width of 4 it is 40: the code
    // fills 40 by 40 from the top left corner, and the texts start at 45 and are 80 wide.
    const double lado = LadoEmMilimetros(edtLargura->Valor());
    relatorio.object(QStringLiteral("brURL")).setLeft(0).setTop(0).setWidth(lado).setHeight(lado);
    for (const char* memo : {"lblFalecido", "lblData", "lblHorario", "lblLocal"}) {
        // qstrcmp compares the characters; comparing the pointers would not reliably match equal
        // names. The name of the deceased takes its own font size and the other three texts share
        // one.
        const bool falecido = qstrcmp(memo, "lblFalecido") == 0;
        relatorio.object(QLatin1String(memo))
            .setLeft(lado + kAfastamentoDosTextos)
            .setWidth(2 * lado)
            .setFontSize(falecido ? edtnnFontFalecido->Valor() : edtnnFontDemais->Valor());
    }
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("URL"), Report::quoted(url));
    relatorio.setVariable(QStringLiteral("Tamanho"), Report::quoted(edtLargura->text()));
    relatorio.setVariable(QStringLiteral("Data"), Report::quoted(dataSepultamento));
    relatorio.setVariable(QStringLiteral("Horario"), Report::quoted(HoraSepultamento));
    relatorio.setVariable(QStringLiteral("Local"), Report::quoted(LocalSepultamento));
    relatorio.setVariable(QStringLiteral("Falecido"), Report::quoted(Falecido));
    return true;
}

void TfrmQrCode::btnImprimirClick()
{
    exq::report::Report relatorio;
    try {
        // MontaCartao has already told the user why it refused, so no second message is needed.
        if (!MontaCartao(relatorio))
            return;
    } catch (const exq::report::ReportError& erro) {
        Local->MSG_OK(erro.message(), true);
        return;
    }
    relatorio.showPreview(this);
}

} // namespace exq::service_orders
