#pragma once

// "Escolher Sub-componentes": for one component of a sale, the catalog sub-components still
// available (a group of alternatives as one entry with a drop-down) and those the sale holds;
// "Inserir", "Remover" and "Limpar" write at once, each press in one transaction.
#include "core/ufrmSimples.h"
#include "service_orders/Public.h"

#include <QString>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;

// What an entry of the available list stands for.
struct TSubComponente {
    bool Opcional = false;
    QComboBox* Combobox = nullptr; // a group's members; none for a sub-component by itself
    int idSubComponente = 0;       // 0 for a group
    int idGrupoComponente = 0;     // 0 for a sub-component by itself
    int qtSubComponenteVenda = 0;  // what is still available
};

class TfrmEditaSubComponenteVenda : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmEditaSubComponenteVenda(QWidget* parent = nullptr);

    qint64 idVenda = 0;
    int idComponente = 0;
    int idComponenteVenda = 0;
    QString nmComponente;
    int idStatusVenda = 0;
    // The row the next write addresses.
    int idSubComponente = 0;
    int idSubComponenteVenda = 0;

    QLabel* lblTitulo = nullptr;
    QTreeWidget* lsvSubComponente = nullptr;
    QSpinBox* edtQtInsere = nullptr;
    QPushButton* btnInserir = nullptr;
    QTreeWidget* lsvSubComponenteVenda = nullptr;
    QSpinBox* edtQtRemove = nullptr;
    QPushButton* btnRemover = nullptr;
    QPushButton* btnLimpar = nullptr;

    using Linha = exq::service_orders::LinhaSubComponente;
    // Reads the rows of the sold component again and rebuilds both lists.
    void MontaQry();
    // Its query: every catalog sub-component of the sold component (:linha) with what the sale
    // holds of it.
    static QString SqlMontaQry();
    const std::vector<Linha>& Linhas() const { return linhas_; }
    // The entries of the available list, in list order.
    const std::vector<TSubComponente>& SubComponentes() const { return subComponentes_; }

    // The first opening of a component with nothing recorded: its mandatory sub-components
    // offered by themselves go in with all that is available, in one transaction. False when
    // that failed (the failure was shown).
    bool GravaObrigatorios();

    void btnInserirClick();
    void btnRemoverClick();
    void btnLimparClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    const Linha* linhaDoSub(int id) const;
    const Linha* linhaGravada(int id) const;
    template <class Escrita> bool Grava(const QString& falha, Escrita escrita);
    void insere(int quantidade);
    void altera(const Linha& linha, int quantidade);
    void exclui();

    std::vector<Linha> linhas_;
    std::vector<TSubComponente> subComponentes_;
};
