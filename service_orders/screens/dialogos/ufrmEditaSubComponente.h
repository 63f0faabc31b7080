#pragma once

// "Subcomponentes": for one component line of an order, what is still available of each
// sub-component of its catalog component (plain ones, and groups of alternatives offered in
// a combo) and what the order has stored; insert, increase, decrease, remove and clear, each
// press in one transaction with its lines in the order's history.
#include "core/ufrmSimples.h"
#include "service_orders/SubComponentes.h"

#include <QString>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace exq::service_orders {

class TfrmEditaSubComponente : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmEditaSubComponente(QWidget* parent = nullptr);

    // Inputs.
    int IdComponente = 0;
    int idComponenteOs = 0;
    int IdOs = 0;
    int idStatusOS = 0;
    QString nmComponente;

    QLabel* lblTitulo;
    QTreeWidget* lsvSubComponente;
    QTreeWidget* lsvSubComponenteOs;
    QLineEdit* edtQtInsere;
    QPushButton* btnInserir;
    QLineEdit* edtQtRemove;
    QPushButton* btnRemover;
    QPushButton* Button4; // "Limpar"

    // One row of the query: a sub-component of the line's component, stored or not
    // (idGravado: its idSubComponenteOs).
    using Linha = LinhaSubComponente;
    // Reads the rows again (without rebuilding the lists).
    void MontaQry();
    const std::vector<Linha>& Linhas() const { return linhas_; }
    // Rebuilds both lists from the rows.
    void MontaListas();

    // The alternatives combo of a group entry; nullptr for a plain entry.
    QComboBox* ComboDoGrupo(QTreeWidgetItem* entrada) const;

    // Fills the available and the stored lists of a sub-component dialog from the plan: each
    // group entry gets a combo whose first entry is `escolha`, laid over its first column (it
    // moves with its row); a stored entry keeps its key in exq::KeyRole.
    static void PreencheListas(QTreeWidget* disponiveis, QTreeWidget* gravados, const PlanoSubComponentes& plano,
                               const QString& escolha);

    void btnInserirClick();
    void btnRemoverClick();
    void Button4Click();

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    struct Disponivel {
        int idSubComponente = 0;
        int idGrupoComponente = 0;
        int qtDisponivel = 0;
    };
    const Linha* linhaDoSub(int idSubComponente) const;
    const Linha* linhaGravada(int idGravado) const;
    // The typed quantity checked against the most allowed; nothing after a message.
    std::optional<int> quantidade(const QLineEdit* edit, int maximo, const QString& acimaDoMaximo) const;
    // Runs the writes of one press in a transaction; on a failure nothing stays and the
    // frame's failure text is shown. The lists are rebuilt in every case.
    template <class Escrita> void Grava(const QString& falha, Escrita escrita);
    void insere(int idSubComponente, int quantidade);
    void altera(const Linha& linha, int quantidade);
    void exclui(int idSubComponenteOs);
    void historico(const QString& texto);

    std::vector<Linha> linhas_;
    std::vector<Disponivel> disponiveis_; // one per available entry, in list order
};

} // namespace exq::service_orders
