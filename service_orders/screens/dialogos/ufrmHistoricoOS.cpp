/*
 * Lists an order's history lines merged with the status changes of its claim analysis, newest
 * first. The opener sets idOS, which selects the rows, and cdOs, which appears only in the title
 * label, before showing. FormShow writes the label and has MontaHistorico refill the list. The
 * sort the user chooses is held in a variable shared by all instances of the window, so it
 * outlives each one.
 */
#include "service_orders/screens/dialogos/ufrmHistoricoOS.h"

#include "core/uClasses.h"
#include "core/uDM.h"
#include "core/widgets/ListViewSort.h"
#include "platform/db/Query.h"
#include "service_orders/screens/ordem/ControlesOS.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The sort of the history list lasts for the whole run, from one opening to the next.
exq::ListViewSortState ordenacao;

// The order's own lines and its claim analysis's status changes. A change without a previous
// status (the analysis's first) keeps its text.
const char* const kHistorico =
    "SELECT H.idHistoricoOs, H.dtHistorico, U.Usuario, U.nmFilial, H.dsHistorico "
    "FROM funHistoricoOS H "
    "JOIN vwUsuario U ON U.idUsuario = H.idPessoa "
    "WHERE H.idOs = :idOS "
    "UNION ALL "
    "SELECT HA.idHistorico AS idHistoricoOs, HA.dtHistorico, U.Usuario, U.nmFilial, "
    "'STATUS DE ' || COALESCE(SA.nmStatus, '') || ' PARA ' || COALESCE(SN.nmStatus, '') || ' | ' || "
    "COALESCE(HA.dsHistorico, '') AS dsHistorico "
    "FROM funHistoricoAnaliseSinistro HA "
    "JOIN funAnaliseSinistro A ON A.idAnaliseSinistro = HA.idAnaliseSinistro "
    "JOIN vwUsuario U ON U.idUsuario = HA.idUsuario "
    "LEFT JOIN funSinistroStatus SA ON SA.idStatus = HA.idStatusAnterior "
    "JOIN funSinistroStatus SN ON SN.idStatus = HA.idStatusNovo "
    "WHERE A.idOS = :idOS "
    "ORDER BY dtHistorico DESC";

} // namespace

TfrmHistoricoOS::TfrmHistoricoOS(QWidget* parent) : TfrmSimples(parent)
{
    using namespace exq::service_orders::controles;
    setWindowTitle(QStringLiteral("Histórico da OS"));
    lblOs = Rotulo(this, "lblOs", QString());
    lsvHistorico =
        SelecionaPrimeiraAoEntrar(ListaDeLinhas(this, "lsvHistorico",
                                                {QStringLiteral("Data"), QStringLiteral("Descrição"),
                                                 QStringLiteral("Usuário"), QStringLiteral("Filial Usuário")}));
    lsvHistorico->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvHistorico->setColumnWidth(0, 110);
    lsvHistorico->setColumnWidth(1, 420);
    lsvHistorico->setColumnWidth(2, 110);
    // The sort kinds go by position and must follow the order of the captions above: date,
    // description, user, branch.
    exq::EnableListViewSort(lsvHistorico,
                            {exq::SortKind::DateTime, exq::SortKind::Text, exq::SortKind::Text, exq::SortKind::Text},
                            ordenacao);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblOs);
    layout->addWidget(lsvHistorico);
    resize(800, 420);
}

void TfrmHistoricoOS::FormShow()
{
    lblOs->setText(QStringLiteral("Histórico da OS Nº ") + QString::number(cdOs));
    MontaHistorico();
}

// Clears the list first, so showing the window again does not repeat the rows.
void TfrmHistoricoOS::MontaHistorico()
{
    lsvHistorico->clear();
    // The single :idOS value serves both halves of the UNION ALL. The statement is decoded as
    // Latin-1, so its text must stay plain ASCII: an accented letter saved as UTF-8 would come out
    // as two wrong characters.
    exq::db::Query q(DM->ADOConnection1, QString::fromLatin1(kHistorico), {{QStringLiteral(":idOS"), idOS}});
    while (q.next()) {
        auto* item = new exq::SortableItem(lsvHistorico);
        const QDateTime quando = q.dateTime(QStringLiteral("dtHistorico"));
        item->setText(0, quando.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        // The date itself is kept for sorting because the displayed text would order by day first:
        // 01/02/2024 would come before 31/01/2024. It also keeps the seconds that the text drops.
        exq::SetSortValue(item, 0, quando);
        item->setData(0, Qt::UserRole, q.value(QStringLiteral("idHistoricoOs")));
        item->setText(1, q.text(QStringLiteral("dsHistorico")).trimmed());
        item->setText(2, q.text(QStringLiteral("Usuario")));
        item->setText(3, q.text(QStringLiteral("nmFilial")));
    }
}

// Escape closes with mrCancel; other keys go to the base form.
bool TfrmHistoricoOS::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
