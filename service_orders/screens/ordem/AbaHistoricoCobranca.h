#pragma once

// The tab "Histórico de Cobrança" of the order screen: the collection-history notes of the
// order, oldest first, and the note dialog that adds one.
#include "service_orders/screens/ordem/AbaOS.h"

class QPushButton;
class QTreeWidget;

namespace exq::service_orders {

class AbaHistoricoCobranca : public AbaOS {
    Q_OBJECT
public:
    AbaHistoricoCobranca(QWidget* pagina, HostOS& host, const TEstadoOS& estado);

    static constexpr qint64 kDireitoIncluir = 102032010;

    QTreeWidget* lvHistoricoCobranca = nullptr;
    QPushButton* btnIncluirHistoricoCobranca = nullptr;
    QPushButton* btnDadosSolicitante = nullptr;

    // The tab shown: the open order's notes.
    void tbsHistoricoCobrancaShow();
    // The notes of the order: date, text, the author's login and name; each row keeps its key.
    void MontaHistoricoCobranca(int idOS);
    // "Incluir": the note dialog for the open order; the list is read again however it closes.
    void btnIncluirHistoricoCobrancaClick();
    // The right that "Atualizar Dados Solicitante" asks (the applicant's tab acts on it).
    void DireitoDosDadosDoSolicitante(qint64 direito);

Q_SIGNALS:
    // "Atualizar Dados Solicitante" pressed: the applicant's tab opens its dialog.
    void DadosDoSolicitantePedidos(const QObject* botao);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};

} // namespace exq::service_orders
