/*
 * Lists the collection history of an order and opens the dialog that adds an entry. Showing the
 * page or closing that dialog reads the entries again from the database, so the list holds no
 * state of its own beyond the rows on screen. The button for the requester's data is only placed
 * here: its click is passed on as a signal and its right is set from outside.
 */
#include "service_orders/screens/ordem/AbaHistoricoCobranca.h"

#include "contracts/Public.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/Query.h"
#include "service_orders/screens/ordem/ControlesOS.h"
#include "service_orders/screens/ordem/HostOS.h"

#include <QEvent>
#include <QGridLayout>

namespace exq::service_orders {

using namespace controles;

namespace {

// Registers the right during static initialisation, ahead of the constructor that tags the button
// with it.
const bool registradoAbaHistoricoCobranca = [] {
    exq::direitos::RegistraOperacao(AbaHistoricoCobranca::kDireitoIncluir,
                                    QStringLiteral("Ordens de Serviço: Incluir Histórico de Cobrança"));
    return true;
}();

} // namespace

AbaHistoricoCobranca::AbaHistoricoCobranca(QWidget* pagina, HostOS& host, const TEstadoOS& estado)
    : AbaOS(pagina, host, estado)
{
    auto* grade = new QGridLayout(pagina);
    int linha = 0;
    lvHistoricoCobranca =
        SelecionaPrimeiraAoEntrar(ListaDeLinhas(pagina, "lvHistoricoCobranca",
                                                {QStringLiteral("Data"), QStringLiteral("Histórico"),
                                                 QStringLiteral("Usuário"), QStringLiteral("Nome do Usuário")}));
    lvHistoricoCobranca->setColumnWidth(0, 110);
    lvHistoricoCobranca->setColumnWidth(1, 420);
    grade->addWidget(lvHistoricoCobranca, linha++, 0, 1, 2);
    btnIncluirHistoricoCobranca = Botao(pagina, "btnIncluirHistoricoCobranca", QStringLiteral("Incl&uir"));
    exq::direitos::SetTag(btnIncluirHistoricoCobranca, kDireitoIncluir);
    grade->addWidget(btnIncluirHistoricoCobranca, linha, 0);
    btnDadosSolicitante = Botao(pagina, "btnDadosSolicitante", QStringLiteral("Atualizar Dados Solicitante"));
    grade->addWidget(btnDadosSolicitante, linha++, 1);
    grade->setRowStretch(linha, 1);
    connect(btnIncluirHistoricoCobranca, &QPushButton::clicked, this, [this] { btnIncluirHistoricoCobrancaClick(); });
    // The button itself travels with the signal, so the receiver knows which control asked.
    connect(btnDadosSolicitante, &QPushButton::clicked, this,
            [this] { Q_EMIT DadosDoSolicitantePedidos(btnDadosSolicitante); });
    pagina->installEventFilter(this);
}

// The filter watches the page, not this object, and lets the event continue to the base class.
bool AbaHistoricoCobranca::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == Pagina() && evento->type() == QEvent::Show)
        tbsHistoricoCobrancaShow();
    return AbaOS::eventFilter(objeto, evento);
}

void AbaHistoricoCobranca::tbsHistoricoCobrancaShow()
{
    MontaHistoricoCobranca(Host.idOS());
}

// The list is cleared before the id is tested, so an order without an id shows an empty list and
// not the entries of the one before.
void AbaHistoricoCobranca::MontaHistoricoCobranca(int idOS)
{
    lvHistoricoCobranca->clear();
    if (idOS <= 0)
        return;
    // The joins are inner: an entry whose user is not in vwUsuario does not appear. The id as
    // second sort key gives entries with the same date and time a fixed order.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT H.idHistoricoCobranca, H.dtHistoricoCobranca, H.dsHistoricoCobranca, "
                                    "RTRIM(U.nmLogin) AS nmLogin, RTRIM(U.nmUsuario) AS nmUsuario, OS.cdOS "
                                    "FROM funHistoricoCobrancaOS H "
                                    "JOIN vwUsuario U ON U.idUsuario = H.idUsuario "
                                    "JOIN funOS OS ON OS.idOS = H.idOS "
                                    "WHERE H.idOS = :idOS "
                                    "ORDER BY H.dtHistoricoCobranca, H.idHistoricoCobranca"),
                     {{QStringLiteral(":idOS"), idOS}});
    while (q.next()) {
        auto* item = new QTreeWidgetItem(lvHistoricoCobranca);
        item->setText(0,
                      q.dateTime(QStringLiteral("dtHistoricoCobranca")).toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        // Keeps the entry's key on the item, since no column shows it.
        item->setData(0, Qt::UserRole, q.value(QStringLiteral("idHistoricoCobranca")));
        item->setText(1, q.text(QStringLiteral("dsHistoricoCobranca")).trimmed());
        item->setText(2, q.text(QStringLiteral("nmLogin")).trimmed());
        item->setText(3, q.text(QStringLiteral("nmUsuario")).trimmed());
    }
}

// Does nothing without a saved order. The inner block destroys the dialog before the list is read
// again, and its result is not examined, so the list is reread after a cancel too.
void AbaHistoricoCobranca::btnIncluirHistoricoCobrancaClick()
{
    if (Host.idOS() <= 0)
        return;
    {
        TfrmEditaHistoricoCobranca dialogo(Host.Tela());
        dialogo.idOS = Host.idOS();
        // Preselects an option before the dialog opens.
        dialogo.rgHistorico->setItemIndex(2);
        CentraNaTela(&dialogo, Host.Tela());
        dialogo.exec();
    }
    MontaHistoricoCobranca(Host.idOS());
}

// The constructor leaves this button untagged, unlike the include button; the caller supplies the
// right.
void AbaHistoricoCobranca::DireitoDosDadosDoSolicitante(qint64 direito)
{
    exq::direitos::SetTag(btnDadosSolicitante, direito);
}

} // namespace exq::service_orders
