/*
 * Shows the recorded history of the component in idComponente as a read-only list of date, user
 * and text. The id must be set before the form is shown, since FormShow runs the query through
 * MontaHistorico.
 */
#include "registries/screens/ufrmHistoricoComponente.h"

#include "core/frames/CadastroComum.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/db/Query.h"
#include "registries/screens/ListaDetalhe.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmHistoricoComponente::TfrmHistoricoComponente(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmHistoricoComponente"));
    setWindowTitle(QStringLiteral("Histórico Componente"));
    auto* layout = new QVBoxLayout(this);
    // Created without text; nothing in this class fills it in.
    pnlTitulo = new QLabel(this);
    pnlTitulo->setObjectName(QStringLiteral("pnlTitulo"));
    pnlTitulo->setAlignment(Qt::AlignCenter);
    QFont fonte = pnlTitulo->font();
    fonte.setBold(true);
    pnlTitulo->setFont(fonte);
    layout->addWidget(pnlTitulo);
    lsvHistorico = exq::registries::CriaListaDetalhe(
        this, QStringLiteral("lsvHistorico"),
        {QStringLiteral("Data"), QStringLiteral("Usuário"), QStringLiteral("Histórico")});
    lsvHistorico->setColumnWidth(0, 120);
    lsvHistorico->setColumnWidth(1, 160);
    layout->addWidget(lsvHistorico, 1);
    resize(760, 420);
}

void TfrmHistoricoComponente::FormShow()
{
    MontaHistorico();
}

// Can be called again to refresh: the old rows are cleared first. Lines with the same time are
// ordered by idRegistro, which keeps their sequence the same on every load.
void TfrmHistoricoComponente::MontaHistorico()
{
    lsvHistorico->clear();
    // Lines of a user whose person row is gone are not shown.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT H.idRegistro, H.dtRegistro, H.dsHistorico, P.nmPessoa "
                                    "FROM funComponenteHistorico H JOIN tbgPessoa P ON P.idPessoa = H.idUsuario "
                                    "WHERE H.idComponente = :id ORDER BY H.dtRegistro, H.idRegistro"),
                     {{QStringLiteral(":id"), idComponente}});
    while (q.next()) {
        // Each row carries idRegistro as its key. The time uses the 24-hour clock, so 2:07 in the
        // afternoon reads 14:07.
        exq::registries::AdicionaLinha(
            lsvHistorico, q.value(QStringLiteral("idRegistro")).toInt(),
            {q.dateTime(QStringLiteral("dtRegistro")).toString(QStringLiteral("dd/MM/yyyy HH:mm")),
             q.text(QStringLiteral("nmPessoa")).trimmed(), q.text(QStringLiteral("dsHistorico")).trimmed()});
    }
}

// Returns true once either handler has taken the key; the base class is asked second.
bool TfrmHistoricoComponente::FormKeyDown(QKeyEvent* event)
{
    return exq::frames::FechaComEsc(this, event) || TfrmSimples::FormKeyDown(event);
}
