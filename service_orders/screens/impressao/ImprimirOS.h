#pragma once

// The order screen's "Imprimir" menu and the last wishes' notice of "Opções": each item prints
// a document of the list order (the current row of the list) from its template, or refuses with
// its message. It follows the tabs' life cycle; its page is the screen itself.
#include "platform/db/SqlValue.h"
#include "service_orders/screens/ordem/AbaOS.h"

#include <functional>

class QAction;
class QMenu;

namespace exq::report {
class Report;
}

namespace exq::supervision {
class HostDocumentosOS;
}

namespace exq::service_orders {

class ImprimirOS : public AbaOS {
    Q_OBJECT
public:
    // The screen's items this controller handles.
    struct Itens {
        QMenu* popImprimir = nullptr;
        QAction* RegistraravisodeltimosDesejos1 = nullptr;
        // The keys of the ticked lines of "Componentes" joined by ", ".
        std::function<QString()> ComponentesMarcados;
        // The open order's files, changed from the certificate's viewer.
        exq::supervision::HostDocumentosOS* ArquivosDaOS = nullptr;
    };
    ImprimirOS(QWidget* tela, HostOS& host, const TEstadoOS& estado, const Itens& itens);

    void ImprimirOrdemdeServio1Click();
    void ImprimirOrdemdeServioSemValores1Click();
    void ImprimirFichaDeAtendimento1Click();
    void FichadeAtendimentoUnificado1Click();
    void UltimosDesejos1Click();
    void RegistraravisodeltimosDesejos1Click();
    void ImprimirCertidaoDeObito1Click();
    void ReciboServioPrestadoTerceirizado1Click();
    void ContratodePrestaodeServio1Click();
    void ContratodeNovaodeDvida1Click();
    void Duplicata1Click();
    void ReciboAjudadeCustoparaFamiliares1Click();
    void ImprimirQRCode1Click();
    void MensagensVelrio1Click();
    void PulseiraFalecido1Click();

    // The deceased's last wishes (:pessoa) with the contract of an order of theirs and the logo
    // of its destination branch's company: no row when no order of theirs has a contract.
    static QString MontaUltimosDesejos();
    // The wristband of an order that is not a member's (:os): its number, the deceased and
    // the wake's address.
    static QString MontaPulseira();

private:
    bool ListaComLinhas() const;
    QVariant Campo(const char* nome) const;
    // A template loaded (a missing one is an error), its dataset bound, the variables the
    // caller sets, and the preview; a fault of the template or the data is shown.
    void Imprime(const QString& modelo, const QString& conjunto, const QString& sql, const exq::db::SqlParams& params,
                 const std::function<void(exq::report::Report&)>& variaveis = {});
    // A printout of the order that refuses with `vazio` when its query gives no row.
    void ImprimeDaOS(const QString& modelo, const QString& conjunto, const QString& sql, const QString& vazio,
                     const QString& diagnostico = {});
    Itens itens_;
};

} // namespace exq::service_orders
