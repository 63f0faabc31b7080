#pragma once

// The tab "Traslado Aéreo" of the order screen: the documents of an air transfer.
#include "service_orders/screens/ordem/AbaOS.h"
#include "service_orders/screens/ordem/HostDocumentosOS.h"

class QCheckBox;
class QPushButton;
class QTreeWidget;

namespace exq::service_orders {

class AbaTrasladoAereo : public AbaOS {
    Q_OBJECT
public:
    AbaTrasladoAereo(QWidget* pagina, HostOS& host, const TEstadoOS& estado);

    QTreeWidget* lsvDocumentosTrasladoAereo = nullptr;
    QCheckBox* chbMarcarTodosDocumentosTrasladoAereo = nullptr;
    QPushButton* btnIncluirDoc = nullptr;
    QPushButton* btnExcluirDoc = nullptr;
    QPushButton* btnImprimirTrasladoAereo = nullptr;

    // The tab shown: the order's documents, under their types.
    void tbsTrasladoAereoShow();
    void MontaDocumentosTrasladoAereo();
    // "Incluir Documento": the documents the order does not hold yet, ticked in a dialog and
    // added all together, or none.
    void btnIncluirDocClick();
    // "Marcar todos/nenhum": every row's tick as the box's.
    void chbMarcarTodosDocumentosTrasladoAereoClick();
    // "Excluir Documento": the ticked documents, never all of them.
    void btnExcluirDocClick();
    // "Imprimir Lista de Documentos".
    void btnImprimirListaDeDocumentosTrasladoAereoClick();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    HostDocumentosDaOS Documentos;
};

} // namespace exq::service_orders
