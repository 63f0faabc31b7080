#pragma once

// The printing screens of one service order, both built on "Localizar Ordem de Serviço":
// - "Impressão de OS" (TfrmImpOS): the order sheet, with or without its values;
// - "Imprimir Ficha de Atendimento" (TfrmImpFichaDeAtendimento): the service sheet.
// Opened from the main menu they find an order and print it, order after order ("OK" /
// "Visualizar" on the chosen row); the order screen's "Imprimir" menu uses them unseen, running
// their Monta... steps for its order and then Visualizar (ImpressaoOS.h gives one call each).
// The statements live in service_orders/ImpressaoOS.h.
#include "core/frames/ReportFilter.h"
#include "service_orders/screens/dialogos/ufrmLocalizaOS.h"

#include <memory>
#include <optional>

class QCheckBox;

namespace exq::report {
class Report;
}

class TfrmImpOS : public TfrmLocalizaOS {
    Q_OBJECT
public:
    explicit TfrmImpOS(QWidget* parent = nullptr);
    ~TfrmImpOS() override;

    QCheckBox* chkOcultaValor = nullptr; // "Não Exibir Valores"
    bool MensagemCafe = false;
    bool MensagemCafeGratidao = false;

    void MontaQryPrincipal(int idOS);
    void MontaQryComponentes(int idOS);
    void MontaQryComponentesForaAtuacao(int idOS);
    void MontaQryProcedimento(int idOS);
    void MontaQryObsDetalhamento(int idOS);
    void VerificaServicoSalaVelorio(int idOS);
    void VerificaServicoSalaVelorioGratidao(int idOS);
    // "OSForaAtuacao.fr3" for an order out of the area of operation, else "OS.fr3", previewed.
    // A template missing from the installation stops with its message.
    void Visualizar();
    // Every step for one order, in order, then Visualizar.
    void Imprime(int idOS);

    void BtnOKClick() override;

    // The report of the last preview; nullptr before the first.
    const exq::report::Report* relatorio() const { return relatorio_.get(); }

private:
    exq::reports::ComandoSql qryPrincipal, qryComponentes, qryProcedimentos, qryObs;
    int idOS_ = 0; // the order being printed, for its instalments
    bool foraAtuacao_ = false;
    QString cdOS_; // its number, which names the exported file
    std::unique_ptr<exq::report::Report> relatorio_;
};

class TfrmImpFichaDeAtendimento : public TfrmLocalizaOS {
    Q_OBJECT
public:
    explicit TfrmImpFichaDeAtendimento(QWidget* parent = nullptr);
    ~TfrmImpFichaDeAtendimento() override;

    bool flComponentesSelecionados = false;
    bool flFichaUnificada = false;
    bool MensagemCovid = false;

    // `componentes`: keys of funComponenteOS joined by ", ", left out of the principal rows;
    // empty for none (one principal row then).
    void MontaQryPrincipal(int idOS, const QString& componentes);
    void MontaQryParcelas(int idOS);
    void MontaQryObsDetalhamento(int idOS);
    void MontaQryComponentes(int idOS);
    void MontaQryComponentesForaAtuacao(int idOS);
    // `componentes`: the keys to print (all of the order's when empty).
    void MontaComponentesSelecionados(int idOS, const QString& componentes);
    // "FichaDeAtendimentoForaAtuacao.fr3" out of the area, else "FichaDeAtendimentoPersonalizado.fr3"
    // with ticked components or for the unified sheet, else "FichaDeAtendimento.fr3".
    void Visualizar();

    // The service sheet of one order ("Visualizar" on the chosen row, and the order screen's
    // "Imprimir Ficha de Atendimento" with its ticked components), and the unified sheet.
    void Imprime(int idOS, const QString& componentesMarcados);
    void ImprimeUnificada(int idOS);

    void BtnOKClick() override;

    const exq::report::Report* relatorio() const { return relatorio_.get(); }

private:
    std::optional<exq::reports::ComandoSql> qryPrincipal, qryParcelas, qryObs, qryComponentesSelecionados,
        qryComponentesOS;
    int idOS_ = 0;
    bool foraAtuacao_ = false;
    QString cdOS_; // the order's number, which names the exported file
    std::unique_ptr<exq::report::Report> relatorio_;
};
