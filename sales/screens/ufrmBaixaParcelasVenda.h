#pragma once

// "Recibo de Parcelas da Venda": finds a sale, lists its instalments (overdue open ones in red),
// prints the receipt of the ticked paid ones and settles ticked open ones at the counter,
// oldest first, each in its own transaction. The menu item that opens it and its "Baixar" are
// created hidden; the screen is whole all the same.
#include "core/ufrmSimples.h"
#include "sales/BaixaParcelasVenda.h"

#include <QAbstractTableModel>
#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

// The sales a search found, as "Dados da Venda" lists them: code, client, day, order and total,
// newest first, each row keyed by its sale (Qt::UserRole of the first column). A search replaces
// every row in one reset.
class ModeloVendasDaBaixa : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColunas = 5;
    struct Linha {
        qint64 idVenda = 0;
        std::array<QString, kColunas> textos;
    };

    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

    void Substitui(std::vector<Linha> linhas);
    qint64 Venda(int linha) const;

private:
    std::vector<Linha> linhas_;
};

class TfrmBaixaParcelasVenda : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmBaixaParcelasVenda(QWidget* parent = nullptr);

    QComboBox* cmbLocalizaPor = nullptr;
    QLineEdit* EdtTextoLocaliza = nullptr;
    QPushButton* BtnLocalizarOS = nullptr;
    QLabel* lblQtdResultado = nullptr;
    QTabWidget* pgcBaixaParcela = nullptr;
    QWidget* tbsDadosVenda = nullptr;
    QWidget* tbsParcelas = nullptr;
    QTreeView* lsvOs = nullptr;
    QTreeWidget* lsv = nullptr;
    QPushButton* BtnBaixar = nullptr;
    QPushButton* BtnImprimir = nullptr;
    QCheckBox* chbFaturasAbertas = nullptr;
    QCheckBox* chbMarcaDesmarca = nullptr;

    // The sale chosen in the list of sales; 0 when none.
    qint64 IDVENDA = 0;
    // The instalment being settled.
    int idFatura = 0;

    void BtnLocalizarOSClick();
    void MontaParcelas();
    void BtnBaixarClick();
    void BtnImprimirClick();
    void chbMarcaDesmarcaClick();
    bool FormKeyDown(QKeyEvent* event) override;

    // The lines as listed.
    const std::vector<exq::sales::ParcelaDaBaixa>& Parcelas() const { return parcelas_; }

protected:
    void FormShow() override;

private:
    void pgcBaixaParcelaChange(int pagina);
    void lsvOsDblClick();
    std::vector<exq::sales::ParcelaDaBaixa> parcelas_;
    ModeloVendasDaBaixa* vendas_ = nullptr;
    bool trocandoPagina_ = false;
};
