#pragma once

#include "core/frames/ReportScreen.h"

#include <QList>
#include <QString>

class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "Histórico de Cobrança de OS": the collection notes written on service orders in a period,
// with the order, its receiving branch, the requester's name, phones and address and the
// login of the note's author.
class TfrmImpHistoricoCobrancaOS : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpHistoricoCobrancaOS(QWidget* parent = nullptr);

    exq::QueryCombo* cbbFilialAdm;
    exq::QueryCombo* CmbFilialRecebedora;
    exq::QueryCombo* CmbUsuario;
    exq::MaskedEdit* edtDe;
    exq::MaskedEdit* edtAte;
    QPushButton* btnVisualizar;

    void MontaFiliais();
    void MontaUsuarios();
    // The statement of a run.
    exq::reports::ComandoSql MontaHistorico() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("HistoricoCobrancaOS.fr3"); }
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override
    {
        return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Jpeg};
    }
    exq::report::ExportSettings ConfiguracaoDeExportacao() const override
    {
        exq::report::ExportSettings s;
        s.pdfCreator = QStringLiteral("Exequorio");
        return s;
    }
    bool ModeloExigido() const override { return true; }
    bool ConfereFiltros() override;
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
};
