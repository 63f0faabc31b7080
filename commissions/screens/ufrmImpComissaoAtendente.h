#pragma once

#include "commissions/ParametrosPremiacao.h"
#include "commissions/PremiacaoAtendente.h"
#include "core/frames/ReportScreen.h"

#include <QString>

class QCheckBox;
class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "Premiação por Atendente ": each attendant's premium on every instalment paid in the period
// of the orders he shares in, with the rule that gave it, and the attendants' reducer.
class TfrmImpComissaoAtendente : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpComissaoAtendente(QWidget* parent = nullptr);

    // "Zerar Redutor": enabled only for those granted it.
    static constexpr qint64 kDireitoZerarRedutor = 113052251;

    exq::MaskedEdit* edtDtIni;
    exq::MaskedEdit* edtDtFim;
    exq::QueryCombo* CmbCoordenador;
    exq::QueryCombo* CmbEmpresa;
    exq::QueryCombo* CmbRegional;
    exq::QueryCombo* cmbFilial;
    exq::QueryCombo* cmbFilialAtendente;
    exq::QueryCombo* cmbUsuario;
    QCheckBox* chkRedutor;
    QPushButton* btnVisualizar;

    // The "Redutor" variable's text of the last run.
    QString Redutor() const { return redutor_; }
    const exq::commissions::FiltroPremiacaoAtendente& Filtro() const { return filtro_; }

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("ComissaoAtendente.fr3"); }
    bool ConfereFiltros() override;
    void ColetaFiltros() override;
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;

private:
    void MontaFiliais();
    void MontaUsuarios();

    exq::commissions::FiltroPremiacaoAtendente filtro_;
    exq::commissions::ParametrosPremiacao parametros_;
    QString redutor_;
    bool zerado_ = false;
};
