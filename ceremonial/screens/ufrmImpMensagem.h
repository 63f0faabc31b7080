#pragma once

// "Impressão de Mensagens": the visitors' messages of one wake, found with "Localizar Falecido",
// ticked one by one or all, and previewed for the family ("Visualizar").
#include "core/frames/ReportScreen.h"

#include <QList>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class TfrmImpMensagem : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpMensagem(QWidget* parent = nullptr);

    QLabel* lblOs = nullptr;
    QLabel* lblFilial = nullptr;
    QLabel* lblFalecido = nullptr;
    QLabel* lblSala = nullptr;
    QTreeWidget* lvMensagens = nullptr;
    QCheckBox* chkMarcaDesmarcaTodos = nullptr;
    QPushButton* b1 = nullptr;
    QPushButton* btnVizualizar = nullptr;

    // The chosen wake, as texts.
    QString idOs;
    QString idFalecido;
    QString idSalaOS;
    // The keys of the ticked messages, each followed by ", ", closed by "0" ("12, 15, 0").
    QString idAutoAtendimentoLista;

    void btnLocalizarFalecidoClick();
    void chkMarcaDesmarcaTodosClick();
    void btnVizualizarClick();
    void MontaQRY();
    void MontaMensagens();
    void MontaMensagensSelecionadas();

protected:
    QString Modelo() const override;
    bool ConfereFiltros() override;
    void ColetaFiltros() override;
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;

private:
    // The ticked messages' keys, in list order.
    QList<int> selecionadas_;
};
