#pragma once

#include "core/frames/ReportScreen.h"

class QComboBox;
class QPushButton;

// "Serviços Prestados": the allowance values of each service, one line per distance band (the
// band's values where set, the service's own otherwise); a service without bands gives one
// line with empty bounds.
class TfrmImpServicosPrestados : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpServicosPrestados(QWidget* parent = nullptr);

    // The services with their key, names as stored.
    QComboBox* cbbServico;
    QPushButton* btnVisualizar;

    void ColetaFiltros() override;
    exq::reports::ComandoSql MontaRelatorio() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("ServicosPrestado.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report&) override {}

private:
    int servico_ = 0;
};
