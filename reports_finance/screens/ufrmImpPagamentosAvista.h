#pragma once

#include "reports_finance/screens/TelaPagamentos.h"

class TIntegerEdt;

// "Pagamentos à Vista": the order instalments paid with a cash method at least "Acima de:" days
// after the order, with the days and the commission.
class TfrmImpPagamentosAvista : public TelaPagamentos {
    Q_OBJECT
public:
    explicit TfrmImpPagamentosAvista(QWidget* parent = nullptr);

    TIntegerEdt* edtQtDias;

protected:
    QString Modelo() const override { return QStringLiteral("PagamentosAVista.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;
    exq::report::ExportSettings ConfiguracaoDeExportacao() const override;
};
