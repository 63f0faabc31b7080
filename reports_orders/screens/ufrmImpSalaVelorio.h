#pragma once

#include "core/frames/ReportScreen.h"

#include <QString>

class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
class RadioGroup;
} // namespace exq
namespace exq::reports {
class CascataDeFiliais;
}

// "Relatório de Salas de Velório": every order of a period that used a wake room, as a
// component of its own or inside another component, by the receiving branch, with the same rows
// summed by order type and by room.
class TfrmImpSalaVelorio : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpSalaVelorio(QWidget* parent = nullptr);

    exq::QueryCombo* CmbRegional;
    exq::QueryCombo* cbbFilialAdm;
    exq::QueryCombo* cmbFilial;
    exq::QueryCombo* cbbSala;
    exq::MaskedEdit* edtDtIni;
    exq::MaskedEdit* edtDtFim;
    exq::RadioGroup* rgTipoOS;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();

    void ColetaFiltros() override;
    // The uses of the rooms, ordered by place, room and order type; the two summaries read the
    // same rows in their own order.
    exq::reports::ComandoSql MontaRelatorio() const;
    exq::reports::ComandoSql MontaResumoTipoOS() const;
    exq::reports::ComandoSql MontaResumoSalaVelorio() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("SalaVelorioOS.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;

private:
    void MontaSalaVelorio();
    exq::reports::ComandoSql Usos() const;
    exq::reports::ComandoSql EmOrdem(const QString& ordem) const;

    exq::reports::CascataDeFiliais* lugares_ = nullptr;
    int idRegional = 0;
    int idFilialAdm = 0;
    int idFilial = 0;
    int idSala = 0;
};
