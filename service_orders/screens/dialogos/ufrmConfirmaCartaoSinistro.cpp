/*
 * Lists the insured orders whose claim card awaits confirmation of delivery and lets the user
 * finish those claims one at a time. The work runs in a fixed order: MontaQry reads the rows into
 * qryDados, MontaLista turns them into tree items and empties qryDados, and btnConfirmaClick works
 * from the selected item alone. A confirmation changes the claim's status and adds a history entry
 * in one transaction, then takes the item off the list without reading the database again.
 */
#include "service_orders/screens/dialogos/ufrmConfirmaCartaoSinistro.h"

#include "core/Local.h"
#include "core/uDM.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "service_orders/LembretesOS.h"
#include "supervision/Public.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace s = exq::supervision;

namespace {

// The hidden column that keeps the order's key.
constexpr int kColunaIdOS = 3;

// Runs one of the two procedures; false (with the reason, when it gave one) when it refused.
bool executa(exq::db::StoredProc& sp, QString& motivo)
{
    sp.ExecProc();
    // Only a return value of exactly 1 is success; any other value is a refusal. An exception from
    // ExecProc is not caught here and goes to the caller.
    if (sp.Retorno() == 1)
        return true;
    motivo = exq::db::refusalReason(sp);
    return false;
}

} // namespace

TfrmConfirmaEntregaCartaoSinistro::TfrmConfirmaEntregaCartaoSinistro(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmConfirmaEntregaCartaoSinistro"));
    setWindowTitle(QString());
    setFixedSize(633, 420);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    Panel1 = new QLabel(QStringLiteral("OS's SINISTRO AGUARDANDO CONFIRMAÇÃO DA ENTREGA DO CARTÃO AO CLIENTE"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setMinimumHeight(32);
    layout->addWidget(Panel1);
    LSV = new QTreeWidget(this);
    LSV->setObjectName(QStringLiteral("LSV"));
    LSV->setRootIsDecorated(false);
    LSV->setHeaderLabels(
        {QStringLiteral("Cód. OS"), QStringLiteral("dt. OS"), QStringLiteral("Falecido(a)"), QStringLiteral("idOS")});
    LSV->header()->resizeSection(0, 80);
    LSV->header()->resizeSection(1, 80);
    LSV->header()->resizeSection(2, 350);
    LSV->header()->setSectionsClickable(false);
    // The order's key is kept in the row without being shown.
    LSV->setColumnHidden(kColunaIdOS, true);
    LSV->setSelectionMode(QAbstractItemView::SingleSelection);
    LSV->setSelectionBehavior(QAbstractItemView::SelectRows);
    LSV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(LSV, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    btnConfirma = new QPushButton(QStringLiteral("Confirmar"), this);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnConfirma->setAutoDefault(false);
    rodape->addWidget(btnConfirma);
    layout->addLayout(rodape);
    connect(btnConfirma, &QPushButton::clicked, this, [this] { btnConfirmaClick(); });
}

bool TfrmConfirmaEntregaCartaoSinistro::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

// Reads the user's waiting claims into memory without touching the list, so a caller can learn
// whether there is anything to show before it shows the form.
bool TfrmConfirmaEntregaCartaoSinistro::MontaQry()
{
    // Cleared first so that a repeated call replaces the rows and does not add to them.
    qryDados.clear();
    const exq::db::Connection::Statement leitura =
        exq::service_orders::lembretes::LeituraCartoesSinistro(Local->idUsuario);
    exq::db::Query q(DM->ADOConnection1, leitura.sql, leitura.params);
    while (q.next())
        qryDados.append({static_cast<int>(q.integer(QStringLiteral("cdOS"))),
                         static_cast<int>(q.integer(QStringLiteral("idOS"))), q.text(QStringLiteral("nmPessoa")),
                         q.date(QStringLiteral("dtOS")),
                         static_cast<int>(q.integer(QStringLiteral("idAnaliseSinistro")))});
    return !qryDados.isEmpty();
}

void TfrmConfirmaEntregaCartaoSinistro::MontaLista()
{
    LSV->clear();
    for (const Linha& l : qryDados) {
        auto* item = new QTreeWidgetItem(LSV);
        item->setText(0, QString::number(l.cdOS));
        // The claim's key travels in the user data of the first column; btnConfirmaClick reads it
        // from there, so both must use the same column and role.
        item->setData(0, Qt::UserRole, l.idAnaliseSinistro);
        item->setText(1, l.dtOS.isValid() ? l.dtOS.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        item->setText(2, l.nmPessoa.trimmed());
        item->setText(kColunaIdOS, QString::number(l.idOS));
    }
    // After this the items are the only copy. Calling MontaLista again without a new MontaQry
    // would leave the list empty.
    qryDados.clear();
}

void TfrmConfirmaEntregaCartaoSinistro::btnConfirmaClick()
{
    QTreeWidgetItem* item = LSV->currentItem();
    // A tree can have a current item that is not selected, so both are tested before a claim is
    // changed.
    if (!item || !item->isSelected()) {
        Local->MSG_OK(QStringLiteral("Selecione a OS para Confirmar a entrega do Cartão!"), true);
        LSV->setFocus();
        return;
    }
    QString descricao;
    // Leaving the input without confirming and confirming a blank text are treated alike: the
    // message appears and nothing is stored.
    if (!Local->InputComMascara(QStringLiteral("Confirmar Entrega"), QStringLiteral("descriação"), descricao,
                                QString()) ||
        descricao.trimmed().isEmpty()) {
        Local->MSG_OK(QStringLiteral("Informe uma breve descriação!"), true);
        return;
    }
    const int idAnalise = item->data(0, Qt::UserRole).toInt();
    // The status and its history row are written together or not at all; the status only moves
    // while the claim still waits for the card.
    QString motivo;
    bool gravou = false;
    try {
        // The transaction opens before either procedure runs and is committed only after both
        // succeed; every other way out of this block leaves it uncommitted.
        exq::db::Transaction tx(DM->ADOConnection1);
        exq::db::StoredProc atualiza(DM->ADOConnection1, QString::fromLatin1(s::kSPUfunAnalise_Status_descricao));
        // The expected old status goes along with the new one, so a claim that has meanwhile moved
        // on is not finished a second time.
        atualiza.setParam(QStringLiteral("@idAnaliseSinistro"), idAnalise)
            .setParam(QStringLiteral("@idStatus"), s::kSinistroFinalizado)
            .setParam(QStringLiteral("@dsDescricao"), descricao)
            .setParam(QStringLiteral("@idStatusAnterior"), s::kSinistroCartaoEnviado);
        exq::db::StoredProc historico(DM->ADOConnection1, QString::fromLatin1(s::kSPIfunHistoricoAnaliseSinistro));
        historico.setParam(QStringLiteral("@idAnaliseSinistro"), idAnalise)
            .setParam(QStringLiteral("@idStatusAnterior"), s::kSinistroCartaoEnviado)
            .setParam(QStringLiteral("@idStatusNovo"), s::kSinistroFinalizado)
            .setParam(QStringLiteral("@idUsuario"), Local->idUsuario)
            .setParam(QStringLiteral("@dsHistorico"), descricao);
        // The second call runs only if the first succeeded, so a refused status change writes no
        // history and motivo keeps the reason of the call that refused.
        if (executa(atualiza, motivo) && executa(historico, motivo)) {
            tx.commit();
            gravou = true;
        }
    } catch (const std::exception& e) {
        // A database error ends in the same message as a refusal, with the exception's text as the
        // reason.
        motivo = QString::fromUtf8(e.what());
    }
    if (!gravou) {
        Local->MSG_OK(QStringLiteral("Erro ao Gravar os Dados") +
                          (motivo.isEmpty() ? QString() : QStringLiteral("\n") + motivo),
                      true);
        return;
    }
    // Deleting a QTreeWidgetItem also removes it from its tree, so the confirmed claim disappears
    // while the other rows stay.
    delete item;
}
