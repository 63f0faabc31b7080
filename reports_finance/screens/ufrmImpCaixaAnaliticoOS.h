#pragma once

#include "reports_finance/screens/TelaPagamentos.h"

// "Caixa Analítico OS/Venda": every order and sale payment recorded in a period, grouped by the
// user who recorded it, with its method and cash flag.
class TfrmImpCaixaAnaliticoOS : public TelaPagamentos {
    Q_OBJECT
public:
    explicit TfrmImpCaixaAnaliticoOS(QWidget* parent = nullptr);

protected:
    QString Modelo() const override { return QStringLiteral("CaixaAnalitico.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;
    exq::report::ExportSettings ConfiguracaoDeExportacao() const override;
};
