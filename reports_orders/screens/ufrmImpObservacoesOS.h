#pragma once

#include "core/frames/ReportScreen.h"

#include <QString>

class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "Observações OS": the observations users wrote on the orders of a period, by company,
// coordinator, administrative branch and receiving branch, grouped by administrative branch and
// branch.
class TfrmObservacoesOS : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmObservacoesOS(QWidget* parent = nullptr);

    exq::MaskedEdit* edtInicio;
    exq::MaskedEdit* edtFim;
    exq::QueryCombo* cbbEmpresa;
    exq::QueryCombo* cbbCoordenador;
    exq::QueryCombo* cbbFilialAdministrativa;
    exq::QueryCombo* cbbFilial;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();

    void ColetaFiltros() override;
    // The statement of a run, from the filters collected.
    exq::reports::ComandoSql MontaRelatorio() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("ObservacoesOS.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QString TextoAguarde() const override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override { return {}; }

private:
    void MontaEmpresas();
    void MontaCoordenadores();
    void MontaFiliaisAdministrativas();
    void MontaFiliais();

    // Collected at each run.
    int empresa_ = 0;
    int coordenador_ = 0;
    int filialAdministrativa_ = 0;
    int filial_ = 0;
};
