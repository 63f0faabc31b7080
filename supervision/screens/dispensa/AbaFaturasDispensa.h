#pragma once

#include "supervision/screens/dispensa/HostDispensa.h"

#include <QList>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Faturas": the invoices of the waiver, checked, or with "Exibir Todas as Faturas Abertas" the
// contract's open plan invoices beside them. The save writes the checks by difference.
class AbaFaturasDispensa : public AbaDispensa {
    Q_OBJECT
public:
    AbaFaturasDispensa(QTabWidget* paginas, HostDispensa& host);

    // Right that lets the invoices of a listed waiver be chosen again.
    static constexpr qint64 kDireitoGravarFaturas = 106400056;

    QGroupBox* grpFaturas = nullptr;
    QCheckBox* chkExibirTodasAsFaturas = nullptr;
    QCheckBox* chkMarcaDesmarcaTodasFaturas = nullptr;
    QTreeWidget* lvFaturas = nullptr;
    QPushButton* btnGravaFaturas = nullptr;
    // The invoices checked when the list was last loaded.
    QList<int> DetalheAntes;
    // The invoice last written.
    int idFatura = 0;

    // tsFaturasShow.
    void Mostra() override;
    // Reloads the list for the waiver and contract on screen.
    void MontaFaturas();
    void Limpa();
    // Whether some invoice of the list is checked.
    bool AlgumaMarcada() const;
    // A new waiver whose reason has delay bands: the bands choose the invoices.
    bool EscolhaPorFaixas() const;
    void chkExibirTodasAsFaturasClick();
    void chkMarcaDesmarcaTodasFaturasClick();
    // Writes the checks by difference for the waiver `chave`: inserts the newly checked,
    // deletes the newly unchecked. Every result is read: a refused write throws, so that the
    // caller's transaction writes none of them.
    void GravaEscolhas(int chave);

Q_SIGNALS:
    // "Gravar Faturas": the screen saves the waiver with its invoices.
    void GravarFaturas();

private:
    void MontaControles() override;
    void Destaca(QTreeWidgetItem* item);
    QTreeWidgetItem* NovoItem(int chave, const QStringList& colunas, bool marcada);
    void MontaEscolhaAutomatica();
};
