#pragma once

// The page "Componente Venda" of the sale screen: what the sale sells from the component
// catalog, each line with its quantity, unit value, discount and the user who earns its cost
// allowance, and the sale's totals. Every change is written at once and noted in the history.
#include "platform/db/Money.h"
#include "sales/screens/HostVenda.h"

#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

// One line of the list, as stored.
struct TComponenteVenda {
    int idComponenteVenda = 0;
    int idComponente = 0;
    qint64 idVenda = 0;
    bool flNaoComissionar = false;
    int idServico = 0;
    int idUsuarioComissiona = 0;
    bool flCustoComissao = false;
    int qtComponente = 0;
    exq::Money vlComponente;
    exq::Money vlDesconto;
    QString nmComponente;
    exq::Money ValorDaLinha() const { return exq::Money::fromCents(vlComponente.cents() * qtComponente) - vlDesconto; }
};

class AbaComponentesVenda : public AbaVenda {
    Q_OBJECT
public:
    AbaComponentesVenda(QTabWidget* paginas, HostVenda& host);

    QTreeWidget* lsvComponentes = nullptr;
    QLabel* LblSubTotal = nullptr;
    QLabel* LblTotal = nullptr;
    QPushButton* btnIncluirComponente = nullptr;
    QPushButton* btnExcluirComponente = nullptr;
    QPushButton* btnGerarParcelas = nullptr;
    QPushButton* btnComissionar = nullptr;
    QPushButton* btnDesconto = nullptr;

    exq::Money vlSubTotal;
    exq::Money vlTotal;

    void MontaComponenteVenda();
    void AtualizaTotais();
    exq::Money CalculaSubTotal() const;
    void Limpa();
    // The lines as listed (the list's rows, in order).
    const std::vector<TComponenteVenda>& Linhas() const { return linhas_; }

    void btnIncluirComponenteClick();
    void btnExcluirComponenteClick();
    void btnDescontoClick();
    void btnComissionarClick();
    // "Escolher Sub-componentes" of the selected line.
    void lsvComponentesDblClick();

Q_SIGNALS:
    // "Gerar Parcelas": the instalments' page lays the total out.
    void GerarParcelas();

private:
    void MontaControles() override;
    // The selected line; none without one.
    const TComponenteVenda* Selecionada() const;
    bool InsereComponenteVenda(int idComponente, int qtComponente, int idUsuarioComissiona, exq::Money vlComponente,
                               exq::Money vlDesconto, exq::Money vlComissao);
    std::vector<TComponenteVenda> linhas_;
};
