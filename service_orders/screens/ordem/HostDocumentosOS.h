#pragma once

// What the document, claim, out-of-area and air-transfer functions of supervision get of the
// order screen: the open order, its status, the fields the list loaded for it, the cause of
// death chosen and a history writer that fails with the caller's transaction.
#include "service_orders/EstadoOS.h"
#include "supervision/Public.h"

#include <functional>

namespace exq::service_orders {

class HostOS;

class HostDocumentosDaOS final : public exq::supervision::HostDocumentosOS {
public:
    HostDocumentosDaOS(HostOS& host, const TEstadoOS& estado) : host_(host), estado_(estado) {}

    int idOS() const override;
    int idStatusOS() const override;
    // A field of the list's row when that row is the open order; Null otherwise.
    QVariant Campo(const QString& nome) const override;
    int idCausaMorte() const override;
    void GravaHistorico(const QString& descricao) override;
    QWidget* Tela() const override;
    // Runs what the screen set in AoExcluirCertidao.
    void CertidaoExcluida() override;
    std::function<void()> AoExcluirCertidao;

private:
    HostOS& host_;
    const TEstadoOS& estado_;
};

} // namespace exq::service_orders
