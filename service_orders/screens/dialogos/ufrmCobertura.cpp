/*
 * Shows the coverages that belong to the plan services of an order's contract, one card each with
 * name and description. Each showing reads them again through MontaCoberturas, so idOS has to be
 * set before the form is shown. The form changes no data, and Escape closes it with mrCancel.
 */
#include "service_orders/screens/dialogos/ufrmCobertura.h"

#include "core/uClasses.h"
#include "core/uDM.h"
#include "core/widgets/CardStack.h"
#include "platform/db/Query.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace exq::service_orders {

namespace {

// Left margin of a coverage's text, and the empty band below it.
constexpr int kRecuoDoTexto = 56;
constexpr int kEspacoAbaixoDoTexto = 35;

} // namespace

TfrmCobertura::TfrmCobertura(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmCobertura"));
    setWindowTitle(QStringLiteral("Cobertura"));
    resize(560, 480);
    auto* layout = new QVBoxLayout(this);
    ScrollBox1 = new exq::CardStack(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setTextIndent(kRecuoDoTexto);
    layout->addWidget(ScrollBox1);
}

void TfrmCobertura::FormShow()
{
    MontaCoberturas();
}

void TfrmCobertura::MontaCoberturas()
{
    // Emptied first, or showing the form a second time would add the same cards again.
    ScrollBox1->clear();
    // Several services of a contract can share a coverage: if two of them lead to coverage 7, the
    // joins give two rows and DISTINCT leaves one card. Ordering by the key after the name keeps
    // coverages with equal names in a fixed order.
    db::Query q(DM->ADOConnection1,
                QStringLiteral("SELECT DISTINCT CP.idCobertura, CP.nmCobertura, CP.dsCobertura "
                               "FROM funOS O "
                               "JOIN cntServicoContrato SC ON SC.idContrato = O.idContrato "
                               "JOIN cntServico S ON S.idServico = SC.idServico "
                               "JOIN funServicoCobertura SCB ON SCB.idServico = S.idServico "
                               "JOIN funCoberturaPlano CP ON CP.idCobertura = SCB.idCobertura "
                               "WHERE O.idOS = :os AND S.flUnico = 1 AND S.flAdministrativo = 1 "
                               "ORDER BY CP.nmCobertura, CP.idCobertura"),
                {{":os", idOS}});
    while (q.next()) {
        // An empty widget of fixed height, passed to the card as extra content, makes the band
        // under the text.
        auto* espaco = new QWidget;
        espaco->setFixedHeight(kEspacoAbaixoDoTexto);
        exq::Card* card =
            ScrollBox1->addCard(q.text(QStringLiteral("nmCobertura")), q.text(QStringLiteral("dsCobertura")), {espaco});
        card->titleLabel()->setObjectName(QStringLiteral("lblNmCobertura"));
        card->textLabel()->setObjectName(QStringLiteral("lblDsObservacao"));
    }
}

bool TfrmCobertura::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

} // namespace exq::service_orders
