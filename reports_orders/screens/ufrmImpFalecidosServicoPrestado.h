#pragma once

#include "core/frames/ReportScreen.h"

#include <QList>
#include <QString>
#include <QTime>

class QCheckBox;
class QPushButton;

namespace exq {
class CheckList;
class MaskedEdit;
class QueryCombo;
class RadioGroup;
} // namespace exq

// "Relatório de Falecidos por Serviço Prestado": every service rendered for the deceased of a
// period, from the service orders, from the component sales or both, with who executed it, the
// vehicle's plate and the age at death, and the number of listed lines per service.
class TfrmImpFalecidosServicoPrestado : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpFalecidosServicoPrestado(QWidget* parent = nullptr);

    exq::MaskedEdit* EdtDtIni;
    exq::MaskedEdit* EdtDtFim;
    QCheckBox* chbFiltrarPorHora;
    exq::MaskedEdit* EdtHrInicio;
    exq::MaskedEdit* EdtHrFim;
    QCheckBox* chkFiltrarPorHoraFalecimento;
    exq::MaskedEdit* EdtHrInicioFalecimento;
    exq::MaskedEdit* EdtHrFimFalecimento;
    exq::QueryCombo* cbbCmbCoordenador;
    exq::QueryCombo* cbbCmbEmpresa;
    exq::CheckList* chklstRegional;
    exq::CheckList* lstPrestadora;
    exq::CheckList* lstRecebedora;
    exq::CheckList* lstServicoPrestado;
    exq::QueryCombo* CmbCausaDeMorte;
    exq::RadioGroup* rgMostrarOS;
    exq::RadioGroup* rgTipo;
    QPushButton* Button1;

    void Button1Click();

    void ColetaFiltros() override;
    // The statements of a run, from the filters collected: the services (ordered for the
    // report) and their count per service over exactly the same rows.
    exq::reports::ComandoSql MontaQRY() const;
    exq::reports::ComandoSql MontaResumoServico() const;

    // The captions of the ticked regionals and providing branches ("Regional", "Filial").
    QString Regional;
    QString Filial;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("FalecidosServicoPrestado.fr3"); }
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override
    {
        return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Jpeg};
    }
    bool ConfereFiltros() override;
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;

private:
    void MontaCoordenador();
    void MontaEmpresa();
    void MontaRegional();
    void MontaFilialCadastro();
    void MontaFilialDestino();
    void MontaCausaDeMorte();
    void MontaServico();
    // The services rendered without order, of the parts "Tipo" asks for.
    exq::reports::ComandoSql Servicos() const;
    exq::reports::ComandoSql ParteOS() const;
    exq::reports::ComandoSql ParteVenda() const;
    // The conditions both parts share, on the part's date-time column D (its time of day
    // `hora`).
    exq::reports::ReportFilter Filtros(const QString& prefixo, const QString& dia, const QString& instante) const;

    // Collected at each run.
    QList<int> idRegional;
    QList<int> idFilialPrestadora;
    QList<int> idFilialRecebedora;
    QList<int> idServicoOS;
    int idCoordenador = 0;
    int idEmpresa = 0;
    int idCausaMorte = 0;
    int mostrarOS = 0;
    int tipo = 0;
    bool porHora = false;
    bool porHoraFalecimento = false;
    QTime horaInicio, horaFim, horaInicioFalecimento, horaFimFalecimento;
};
