#pragma once

#include "core/frames/ReportScreen.h"
#include "reports_finance/InadimplenciaOSVenda.h"

class QLabel;
class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq
namespace exq::reports {
class CascataDeFiliais;
}

// What the detailed and the summary delinquency screens of orders and sales share: the
// cascading coordinator, company, regional, administrative and receiving branch, the order or
// sale dates, and the filters they make. Each screen names its texts, dates, statement and
// template.
class TelaInadimplenciaOSVenda : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    exq::QueryCombo* CmbCoordenador;
    exq::QueryCombo* CmbEmpresa;
    exq::QueryCombo* CmbRegional;
    exq::QueryCombo* cbbFilialAdm;
    exq::QueryCombo* CmbFilialDestino;
    QPushButton* btnVisualizar;

    // The filters of the next run, as the screen stands; the server's instant read now.
    exq::reports_finance::FiltrosOSVendaInadimplentes Filtros() const;

protected:
    struct Textos {
        const char* coordenadores;
        const char* filiaisDestino;
        const char* rotuloFilialAdm;
        const char* rotuloFilialDestino;
    };
    TelaInadimplenciaOSVenda(const Textos& textos, QWidget* parent);

    // The period fields, placed by the screen.
    exq::MaskedEdit* dataInicial_ = nullptr;
    exq::MaskedEdit* dataFinal_ = nullptr;

    void PrimeiraExibicao() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;

private:
    exq::reports::CascataDeFiliais* lugares_ = nullptr;
};
